// The copy mark: the hidden file ".nivra" directly inside an export folder. It names
// the project that owns the folder and the SHA-256 of every file Nivra wrote there,
// which is what lets a later run replace its own files and nobody else's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace nivra::copies {

inline constexpr std::string_view MERKEFIL = ".nivra";

struct Kopimerke {
  std::uint32_t versjon = 1;
  std::optional<std::string> prosjekt;
  // Relative path ("/" between the parts) to the lowercase hex digest; std::map keeps
  // the keys sorted by their bytes.
  std::map<std::string, std::string> filer;
  // True while the folder is being written: a folder left so by a run that was stopped
  // is not whole, and the reversal and the next run say so.
  bool uferdig = false;

  bool operator==(const Kopimerke&) const = default;
};

// Two-space pretty JSON, keys in the order versjon, prosjekt, filer (and uferdig, only
// when true), no final newline.
std::string skriv_kopimerke(const Kopimerke& m);
// nullopt for anything that is not a mark: no `versjon`, wrong types, a key twice.
std::optional<Kopimerke> les_kopimerke(std::string_view tekst);

// Lowercase hexadecimal SHA-256 (64 characters).
std::string sha256_hex(std::string_view data);

}  // namespace nivra::copies
