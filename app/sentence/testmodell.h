// The tests' sentence model: made by testdata/lag_modell.mjs in a private folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace nivra::sentence::test {

inline std::filesystem::path ny_mappe() {
  char mal[] = "/tmp/nivra-setning-XXXXXX";
  return ::mkdtemp(mal);
}

// Writes the model files of `variant` into `mappe`; false when the script failed.
inline bool lag_modell(const std::filesystem::path& mappe, const std::string& variant = "god") {
  std::string k = std::string("'") + NIVRA_NODE + "' '" + NIVRA_LAG_MODELL + "' '" + mappe.string() + "' " + variant;
  return std::system(k.c_str()) == 0;
}

}  // namespace nivra::sentence::test
