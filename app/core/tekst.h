// Filling the "{}" places of the Norwegian texts every subsystem answers with.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace nivra {

// Fills each "{}" of `mal` with the next value, in order; a value that itself holds "{}" is
// never filled again, and places beyond the last value stay as they are.
inline std::string fyll(std::string_view mal, std::initializer_list<std::string_view> verdier) {
  std::string ut;
  auto it = verdier.begin();
  for (size_t i = 0; i < mal.size(); ++i) {
    if (mal[i] == '{' && i + 1 < mal.size() && mal[i + 1] == '}' && it != verdier.end()) {
      ut += *it++;
      ++i;
    } else {
      ut += mal[i];
    }
  }
  return ut;
}

}  // namespace nivra
