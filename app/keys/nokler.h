// The key set: everything that hides a value behind a pseudonym is derived from one
// 32-byte root key. The web side has a twin of this derivation that must agree byte for
// byte; tests/vectors/nokler.json holds the values both sides are checked against.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "keys/krypto.h"

namespace nivra::keys {

inline constexpr const char* KODEALFABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr const char* FORSTE_ALFABET = "ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::string_view UTSNITT_MAGI{"NIVRA-UTSNITT-1\n", 16};

// Code of a 32-byte digest: a first letter from 22, then 5-bit groups of the rest.
std::string kode_av(const Digest& d, std::size_t lengde);
// Crockford base32 without padding; reading folds case and takes I, L as 1 and O as 0.
std::string til_base32(std::string_view bytes);
std::optional<Bytes> fra_base32(std::string_view tekst);

// What opening a reversible value gave.
struct IkkeTekst {};
struct AapnesIkke {};
using Dekryptert = std::variant<std::string, IkkeTekst, AapnesIkke>;

class Nokler {
 public:
  static Result<std::shared_ptr<const Nokler>> fra_rot(std::string_view rot);
  ~Nokler();
  Nokler(const Nokler&) = delete;
  Nokler& operator=(const Nokler&) = delete;

  const std::string& id() const { return id_; }
  // The length is clamped to 4..32.
  std::string personkode(std::string_view type, std::string_view entity_key, std::uint64_t lengde) const;
  // The number-book code: the same algorithm keyed with the number-book key, length 10.
  std::string nummerbokkode(std::string_view type, std::string_view tekst) const;
  Result<std::string> krypter(std::string_view token, std::string_view kode, std::string_view verdi) const;
  Dekryptert dekrypter(std::string_view token, std::string_view kode, std::string_view chiffer) const;
  Result<Bytes> lukk(std::string_view klartekst) const;
  std::optional<Hemmelig> apne(std::string_view konvolutt) const;

  std::string_view kodenokkel() const { return sv(kode_); }
  std::string_view sivnokkel() const { return sv(siv_); }
  std::string_view utsnittnokkel() const { return sv(utsnitt_); }
  std::string_view nummerboknokkel() const { return sv(nummerbok_); }

 private:
  Nokler() = default;
  template <std::size_t N>
  static std::string_view sv(const std::array<std::uint8_t, N>& a) {
    return {reinterpret_cast<const char*>(a.data()), N};
  }
  std::string id_;
  std::array<std::uint8_t, 64> kode_{};
  std::array<std::uint8_t, 64> siv_{};
  std::array<std::uint8_t, 32> utsnitt_{};
  std::array<std::uint8_t, 64> nummerbok_{};
};

using DeltNokler = std::shared_ptr<const Nokler>;

// Opens a cut-out envelope with the first key set that authenticates it.
std::optional<Hemmelig> apne_med(const std::vector<DeltNokler>& sett, std::string_view konvolutt);

}  // namespace nivra::keys
