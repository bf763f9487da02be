// Small helpers shared by the key tests.
#pragma once

#include <string>
#include <string_view>

namespace nivra::keys::test {

// Spaces are dropped first, so "0a ff" becomes the two bytes 10 and 255. An odd last digit is left
// out, and a pair such as "zz" makes std::stoi throw.
inline std::string hex(std::string_view h) {
  std::string ut;
  std::string rent;
  for (char c : h)
    if (c != ' ') rent += c;
  for (size_t i = 0; i + 1 < rent.size(); i += 2) ut.push_back(char(std::stoi(rent.substr(i, 2), nullptr, 16)));
  return ut;
}

inline std::string til_hex(std::string_view b) {
  static const char* s = "0123456789abcdef";
  std::string ut;
  // Unsigned, since a negative char would give a negative index after the shift; 0xAF picks
  // entries 10 and 15, giving "af".
  for (unsigned char c : b) {
    ut += s[c >> 4];
    ut += s[c & 15];
  }
  return ut;
}

// Views the container's memory as bytes, so its elements must be contiguous and one byte wide. The
// inner call picks the string_view overload above, not this template again.
template <class C>
std::string til_hex(const C& c) {
  return til_hex(std::string_view(reinterpret_cast<const char*>(c.data()), c.size()));
}

}  // namespace nivra::keys::test

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "keys/innpakning.h"
#include "keys/kilder.h"

namespace nivra::keys::test {

// A keyring in memory that can refuse, fail, or hold an item of the wrong size.
class FalskNokkelring : public Nokkelring {
 public:
  Result<std::optional<Hemmelig>> hent(const std::string& t) override {
    std::lock_guard<std::mutex> l(m);
    // Counted before the refusal, so refused reads count too.
    ++lesninger;
    if (nekt) return feil("nektet");
    auto it = poster.find(t);
    // A missing item is a success holding an empty optional, distinct from the failure above.
    if (it == poster.end()) return std::optional<Hemmelig>{};
    return std::optional<Hemmelig>(Hemmelig::fra(it->second));
  }
  Result<bool> legg_til(const std::string& t, const Hemmelig& data) override {
    std::lock_guard<std::mutex> l(m);
    ++tillegg;
    // A duplicate keeps the old value and answers false, though the attempt has been counted.
    if (poster.count(t)) return false;
    poster[t] = std::string(data.view());
    return true;
  }
  bool ma_sporre(const std::string&) override { return laast; }

  std::mutex m;
  std::map<std::string, std::string> poster;
  bool nekt = false;
  bool laast = false;
  int lesninger = 0;
  int tillegg = 0;
};

// A private data folder and a fake keyring for one test.
class MedDatamappe {
 public:
  MedDatamappe() {
    char mal[] = "/tmp/nivra-keys-test.XXXXXX";
    rot = ::mkdtemp(mal);
    ::setenv("XDG_DATA_HOME", rot.c_str(), 1);
    tom_minne();
    bruk_nokkelring(&ring);
  }
  ~MedDatamappe() {
    // Detached while `ring` still exists; members are destroyed after this body.
    bruk_nokkelring(nullptr);
    tom_minne();
    std::error_code ec;
    std::filesystem::remove_all(rot, ec);
  }
  std::filesystem::path hoved() const { return rot / "no.nivra.app" / "pseudonym"; }
  std::filesystem::path rot;
  FalskNokkelring ring;
};

}  // namespace nivra::keys::test
