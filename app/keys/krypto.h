// The cryptographic primitives of the key subsystem, over OpenSSL 3 and libargon2.
// Everything secret lives in a Hemmelig, which overwrites its bytes when it goes away.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace nivra::keys {

using Bytes = std::vector<std::uint8_t>;

// A heap buffer of secret bytes, wiped on release. Move-only, and a move hands over the
// buffer itself, so no copy of the secret is left behind in the moved-from object.
class Hemmelig {
 public:
  Hemmelig() = default;
  explicit Hemmelig(std::size_t n);
  Hemmelig(const std::uint8_t* data, std::size_t n);
  static Hemmelig fra(std::string_view s) {
    return Hemmelig(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
  ~Hemmelig() { wipe(); }
  Hemmelig(Hemmelig&& o) noexcept : data_(std::move(o.data_)), n_(o.n_) { o.n_ = 0; }
  Hemmelig& operator=(Hemmelig&& o) noexcept {
    if (this != &o) {
      wipe();
      data_ = std::move(o.data_);
      n_ = o.n_;
      o.n_ = 0;
    }
    return *this;
  }
  Hemmelig(const Hemmelig&) = delete;
  Hemmelig& operator=(const Hemmelig&) = delete;
  Hemmelig kopi() const { return Hemmelig(data(), n_); }

  std::uint8_t* data() { return data_.get(); }
  const std::uint8_t* data() const { return data_.get(); }
  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_.get()), n_}; }
  std::uint8_t& operator[](std::size_t i) { return data_[i]; }
  std::uint8_t operator[](std::size_t i) const { return data_[i]; }
  bool operator==(const Hemmelig& o) const;

 private:
  void wipe();
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t n_ = 0;
};

// Overwrites a buffer with zeros in a way the compiler cannot drop.
void visk(void* p, std::size_t n);
inline void visk(std::string& s) { visk(s.data(), s.size()); }
inline void visk(Bytes& b) { visk(b.data(), b.size()); }

inline std::string_view som_tekst(const Bytes& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
inline Bytes som_bytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

using Digest = std::array<std::uint8_t, 32>;

// N bytes from the system's random source; the error is the source's own text.
Result<Hemmelig> tilfeldig(std::size_t n);

Digest sha256(std::string_view data);
Digest hmac_sha256(std::string_view nokkel, std::string_view melding);

// HKDF-SHA256 (RFC 5869): extract with a salt (empty = no salt), expand with an info label.
Hemmelig hkdf_extract(std::string_view salt, std::string_view ikm);
Result<Hemmelig> hkdf_expand(const Hemmelig& prk, std::string_view info, std::size_t lengde);

// AES-CMAC (RFC 4493) with a 16- or 32-byte AES key.
std::array<std::uint8_t, 16> aes_cmac(std::string_view nokkel, std::string_view melding);

// AES-SIV (RFC 5297) built from CMAC and AES-CTR, with a 32- or 64-byte key: the first
// half keys S2V, the second CTR. Output: the 16-byte synthetic IV, then the ciphertext.
// Any plaintext works, the empty one included.
Result<Bytes> siv_krypter(std::string_view nokkel, const std::vector<std::string_view>& ad, std::string_view klartekst);
// The plaintext, or nothing when the input is shorter than 16 bytes or does not authenticate.
std::optional<Hemmelig> siv_dekrypter(std::string_view nokkel, const std::vector<std::string_view>& ad,
                                      std::string_view chiffer);

// AES-256-GCM with a 12-byte nonce; output is ciphertext followed by the 16-byte tag.
Result<Bytes> gcm_krypter(std::string_view nokkel, std::string_view nonce, std::string_view ad, std::string_view klartekst);
std::optional<Hemmelig> gcm_dekrypter(std::string_view nokkel, std::string_view nonce, std::string_view ad,
                                      std::string_view chiffer_med_tag);

// Argon2id (RFC 9106) raw hash, for passphrase keys.
Result<Hemmelig> argon2id(std::string_view passord, std::string_view salt, std::uint32_t t_kost, std::uint32_t m_kib,
                          std::uint32_t parallell, std::size_t lengde, std::string_view hemmelighet = {},
                          std::string_view tilleggsdata = {});

// X25519 (RFC 7748): the public key of a private key, and the shared secret with a peer.
Result<Bytes> x25519_offentlig(const Hemmelig& privat);
Result<Hemmelig> x25519_felles(const Hemmelig& privat, std::string_view offentlig);

// Equality over all bytes without an early exit.
bool like_konstant(std::string_view a, std::string_view b);

// Whether a byte string is well-formed UTF-8 (no overlong forms, no surrogates).
bool gyldig_utf8(std::string_view s);

}  // namespace nivra::keys
