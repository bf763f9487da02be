/*
 * Wraps OpenSSL and libargon2 for hashing, key derivation, key agreement and authenticated
 * encryption, with keys and plaintext it produces held in Hemmelig buffers. AES-SIV is assembled
 * here: s2v chains dbl and cmac_deler into a synthetic IV and ctr encrypts from it, while
 * decryption runs the two in the opposite order. Failures come back as a Result with an error
 * text, as nullopt from the two decrypt functions, or as exceptions from the hash, HMAC and CMAC
 * functions. The SIV functions catch what CMAC throws and turn it into their own kind of failure.
 */
#include "keys/krypto.h"

#include <argon2.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace nivra::keys {

void visk(void* p, std::size_t n) {
  if (p && n) OPENSSL_cleanse(p, n);
}

// The trailing () zeroes the new bytes. A size of 0 allocates nothing, so data() is null for an
// empty buffer.
Hemmelig::Hemmelig(std::size_t n) : data_(n ? new std::uint8_t[n]() : nullptr), n_(n) {}

Hemmelig::Hemmelig(const std::uint8_t* data, std::size_t n) : Hemmelig(n) {
  // Skipped for n = 0, where the destination, and possibly the source, is null.
  if (n) std::memcpy(data_.get(), data, n);
}

// Leaves the object empty, so running it again, or on a moved-from object, does nothing. The bytes
// must be overwritten before reset() gives up the pointer.
void Hemmelig::wipe() {
  if (data_) visk(data_.get(), n_);
  data_.reset();
  n_ = 0;
}

bool Hemmelig::operator==(const Hemmelig& o) const { return like_konstant(view(), o.view()); }

// Decodes one code point per round: the lead byte gives the number n of continuation bytes and the
// smallest value that needs that length, and c collects the payload bits. For E2 82 AC, n is 2 and
// c goes 0x2 to 0x82 to 0x20AC, which is at least 0x800 and so accepted. An empty string is valid.
bool gyldig_utf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t i = 0;
  while (i < s.size()) {
    unsigned c = p[i];
    size_t n;
    unsigned min;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, min = 0x80, c &= 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, min = 0x800, c &= 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, min = 0x10000, c &= 0x07;
    } else {
      return false;
    }
    // The sequence needs n + 1 bytes from i on. E2 82 at the end of the input has 2 left with n =
    // 2, so it is refused before p[i + 2] is read.
    if (s.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    // Refuses overlong forms (C0 AF decodes to 0x2F, below 0x80), surrogates (ED A0 80 gives
    // 0xD800) and values past the Unicode range (F4 90 80 80 gives 0x110000).
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

bool like_konstant(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp takes a single length, so unequal sizes must be settled first. Only the contents
  // are compared in constant time; a length difference returns at once.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Takes the oldest error in this thread's queue, usually the root cause, and drops the rest so
// that they cannot be reported for a later, unrelated failure.
std::string openssl_feil() {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "ukjent feil i OpenSSL";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

// Owns a cipher context for one call. The allocation can fail, so users test p before the first
// EVP call; freeing a null p is harmless.
struct CipherCtx {
  EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
  ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

using Blokk = std::array<std::uint8_t, 16>;

// Doubling in GF(2^128) with the constant 0x87 (RFC 5297 section 2.3).
Blokk dbl(const Blokk& b) {
  Blokk ut{};
  // Shifts the block left by one bit as a big-endian number, each byte taking the top bit of the
  // next. The bit that falls off the front is folded back as 0x87: a block of 80 followed by zeros
  // becomes fifteen zero bytes and 87.
  for (int i = 0; i < 15; ++i) ut[i] = std::uint8_t((b[i] << 1) | (b[i + 1] >> 7));
  ut[15] = std::uint8_t(b[15] << 1);
  if (b[0] & 0x80) ut[15] ^= 0x87;
  return ut;
}

// CMAC of a message that is the concatenation of two parts, so that S2V can XOR its
// last block without copying a secret plaintext into a new buffer.
Blokk cmac_deler(std::string_view nokkel, std::string_view a, std::string_view b) {
  // Fetched once, on the first call, and kept for the life of the process.
  static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
  if (!mac) throw std::runtime_error("CMAC mangler i OpenSSL");
  EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
  if (!ctx) throw std::runtime_error("CMAC mangler i OpenSSL");
  // Every size but 16 selects AES-256, so callers must pass 16 or 32 bytes. aes_cmac checks this,
  // and the SIV functions pass half of a 32- or 64-byte key.
  const char* cipher = nokkel.size() == 16 ? "AES-128-CBC" : "AES-256-CBC";
  OSSL_PARAM par[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, const_cast<char*>(cipher), 0),
                      OSSL_PARAM_construct_end()};
  Blokk ut{};
  size_t n = 0;
  bool ok = EVP_MAC_init(ctx, u8(nokkel), nokkel.size(), par) == 1 &&
            EVP_MAC_update(ctx, u8(a), a.size()) == 1 && EVP_MAC_update(ctx, u8(b), b.size()) == 1 &&
            EVP_MAC_final(ctx, ut.data(), &n, ut.size()) == 1 && n == 16;
  // Released before the throw below, since no destructor owns it.
  EVP_MAC_CTX_free(ctx);
  if (!ok) throw std::runtime_error("CMAC feilet: " + openssl_feil());
  return ut;
}

std::string_view sv(const Blokk& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// S2V (RFC 5297 section 2.4) over the associated data and the plaintext.
Blokk s2v(std::string_view k1, const std::vector<std::string_view>& ad, std::string_view p) {
  static const Blokk null{};
  Blokk d = cmac_deler(k1, sv(null), {});
  // Doubling before each XOR makes the order, number and boundaries of the strings count: {"a",
  // "b"} and {"ab"} give different IVs. Callers must pass the same list when decrypting.
  for (auto s : ad) {
    Blokk c = cmac_deler(k1, s, {});
    d = dbl(d);
    for (int i = 0; i < 16; ++i) d[i] ^= c[i];
  }
  Blokk t{};
  if (p.size() >= 16) {
    // T = P xorend D: only the last 16 bytes change.
    std::string_view hode = p.substr(0, p.size() - 16);
    // For a 20-byte plaintext, hode is the first 4 bytes and t the last 16 XORed with d. At
    // exactly 16 bytes hode is empty.
    for (int i = 0; i < 16; ++i) t[i] = std::uint8_t(p[p.size() - 16 + i]) ^ d[i];
    Blokk v = cmac_deler(k1, hode, sv(t));
    // t is derived from the plaintext, so it is wiped before returning.
    visk(t.data(), t.size());
    return v;
  }
  // A plaintext under 16 bytes is padded with 0x80 and zeros, and d is doubled once more to keep
  // this case apart from the one above. Fourteen bytes put 0x80 at index 14; an empty plaintext
  // puts it at index 0.
  d = dbl(d);
  std::memcpy(t.data(), p.data(), p.size());
  t[p.size()] = 0x80;
  for (int i = 0; i < 16; ++i) t[i] ^= d[i];
  Blokk v = cmac_deler(k1, sv(t), {});
  visk(t.data(), t.size());
  return v;
}

// AES-CTR from the synthetic IV with the two bits cleared; OpenSSL counts over all 128 bits.
bool ctr(std::string_view k2, const Blokk& iv, std::string_view inn, std::uint8_t* ut) {
  // Nothing to encrypt, and ut may be null here, as it is for an empty Hemmelig.
  if (inn.empty()) return true;
  // The bits are cleared in a copy, because the full IV is what gets stored and compared. CTR is
  // its own inverse, so decryption also calls this function.
  Blokk q = iv;
  q[8] &= 0x7f;
  q[12] &= 0x7f;
  CipherCtx c;
  int n = 0, m = 0;
  const EVP_CIPHER* ciph = k2.size() == 16 ? EVP_aes_128_ctr() : EVP_aes_256_ctr();
  return c.p && EVP_EncryptInit_ex(c.p, ciph, nullptr, u8(k2), q.data()) == 1 &&
         EVP_EncryptUpdate(c.p, ut, &n, u8(inn), int(inn.size())) == 1 &&
         EVP_EncryptFinal_ex(c.p, ut + n, &m) == 1 && size_t(n + m) == inn.size();
}

}  // namespace

Result<Hemmelig> tilfeldig(std::size_t n) {
  Hemmelig h(n);
  if (RAND_bytes(h.data(), int(n)) != 1) return feil(openssl_feil());
  return h;
}

// Throws instead of returning a Result, so callers can use the digest directly.
Digest sha256(std::string_view data) {
  Digest d{};
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), d.data(), &n, EVP_sha256(), nullptr) != 1 || n != 32)
    throw std::runtime_error("SHA-256 feilet: " + openssl_feil());
  return d;
}

Digest hmac_sha256(std::string_view nokkel, std::string_view melding) {
  Digest d{};
  unsigned int n = 0;
  if (!HMAC(EVP_sha256(), nokkel.data(), int(nokkel.size()), u8(melding), melding.size(), d.data(), &n) || n != 32)
    throw std::runtime_error("HMAC feilet: " + openssl_feil());
  return d;
}

Hemmelig hkdf_extract(std::string_view salt, std::string_view ikm) {
  // HMAC-SHA256(salt, IKM); no salt means a block of zeros, which HMAC pads to anyway.
  Digest d = hmac_sha256(salt, ikm);
  Hemmelig prk(d.data(), d.size());
  // The Hemmelig now has its own copy, so the one on the stack is overwritten.
  visk(d.data(), d.size());
  return prk;
}

// Uses prk directly as the HMAC key, so it should come from hkdf_extract or be equally random.
// HKDF caps the output at 255 blocks of 32 bytes, 8160 in all; a longer request fails in the
// derive call.
Result<Hemmelig> hkdf_expand(const Hemmelig& prk, std::string_view info, std::size_t lengde) {
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  if (!kdf) return feil(openssl_feil());
  EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
  // The context holds its own reference to the algorithm, so ours can go at once, before the null
  // check.
  EVP_KDF_free(kdf);
  if (!ctx) return feil(openssl_feil());
  // The parameter array stores a pointer to this variable, so it must live until the derive call
  // is done.
  int modus = EVP_KDF_HKDF_MODE_EXPAND_ONLY;
  OSSL_PARAM par[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char*>("SHA256"), 0),
      OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &modus),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(prk.data()), prk.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
      OSSL_PARAM_construct_end()};
  Hemmelig ut(lengde);
  bool ok = EVP_KDF_derive(ctx, ut.data(), lengde, par) == 1;
  EVP_KDF_CTX_free(ctx);
  if (!ok) return feil(openssl_feil());
  return ut;
}

std::array<std::uint8_t, 16> aes_cmac(std::string_view nokkel, std::string_view melding) {
  if (nokkel.size() != 16 && nokkel.size() != 32) throw std::invalid_argument("CMAC-nøkkelen må være 16 eller 32 byte");
  return cmac_deler(nokkel, melding, {});
}

Result<Bytes> siv_krypter(std::string_view nokkel, const std::vector<std::string_view>& ad, std::string_view p) {
  if (nokkel.size() != 32 && nokkel.size() != 64) return feil("AES-SIV-nøkkelen må være 32 eller 64 byte.");
  // A 32-byte key splits into two AES-128 keys, a 64-byte key into two AES-256 keys.
  const size_t h = nokkel.size() / 2;
  try {
    // The IV depends only on key, associated data and plaintext, so equal inputs give equal
    // output. It must be ready before ctr can start from it.
    Blokk v = s2v(nokkel.substr(0, h), ad, p);
    Bytes ut(16 + p.size());
    std::memcpy(ut.data(), v.data(), 16);
    if (!ctr(nokkel.substr(h), v, p, ut.data() + 16)) return feil(openssl_feil());
    return ut;
  } catch (const std::exception& e) {
    return feil(e.what());
  }
}

std::optional<Hemmelig> siv_dekrypter(std::string_view nokkel, const std::vector<std::string_view>& ad,
                                      std::string_view c) {
  if ((nokkel.size() != 32 && nokkel.size() != 64) || c.size() < 16) return std::nullopt;
  const size_t h = nokkel.size() / 2;
  Blokk v{};
  std::memcpy(v.data(), c.data(), 16);
  // S2V runs over the plaintext, so decryption has to come before the check. On a mismatch the
  // early return destroys p, which wipes the unverified bytes.
  Hemmelig p(c.size() - 16);
  try {
    if (!ctr(nokkel.substr(h), v, c.substr(16), p.data())) return std::nullopt;
    Blokk t = s2v(nokkel.substr(0, h), ad, p.view());
    if (!like_konstant(sv(t), sv(v))) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return p;
}

Result<Bytes> gcm_krypter(std::string_view nokkel, std::string_view nonce, std::string_view ad, std::string_view p) {
  if (nokkel.size() != 32 || nonce.size() != 12) return feil("AES-GCM: feil nøkkel- eller nonce-lengde");
  CipherCtx c;
  // Ciphertext is as long as the plaintext; the last 16 bytes are for the tag, written at offset
  // p.size().
  Bytes ut(p.size() + 16);
  int n = 0, m = 0;
  // The order matters: cipher, nonce length, then key and nonce, then associated data (a null
  // output marks it as such), then plaintext. The tag exists only after the final call.
  bool ok = c.p && EVP_EncryptInit_ex(c.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.p, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
            EVP_EncryptInit_ex(c.p, nullptr, nullptr, u8(nokkel), u8(nonce)) == 1 &&
            EVP_EncryptUpdate(c.p, nullptr, &n, u8(ad), int(ad.size())) == 1 &&
            EVP_EncryptUpdate(c.p, ut.data(), &n, u8(p), int(p.size())) == 1 &&
            EVP_EncryptFinal_ex(c.p, ut.data() + n, &m) == 1 &&
            EVP_CIPHER_CTX_ctrl(c.p, EVP_CTRL_GCM_GET_TAG, 16, ut.data() + p.size()) == 1;
  if (!ok) return feil(openssl_feil());
  return ut;
}

std::optional<Hemmelig> gcm_dekrypter(std::string_view nokkel, std::string_view nonce, std::string_view ad,
                                      std::string_view c) {
  if (nokkel.size() != 32 || nonce.size() != 12 || c.size() < 16) return std::nullopt;
  CipherCtx x;
  const size_t len = c.size() - 16;
  Hemmelig ut(len);
  std::array<std::uint8_t, 16> tag{};
  std::memcpy(tag.data(), c.data() + len, 16);
  // GCM has no bytes left over at the end; this just gives the final call somewhere to point.
  std::uint8_t rest[16];
  int n = 0, m = 0;
  // The expected tag must be set before the final call, which does the comparison. Until that
  // succeeds the bytes in ut are unverified, and a failure wipes them on return.
  bool ok = x.p && EVP_DecryptInit_ex(x.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(x.p, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
            EVP_DecryptInit_ex(x.p, nullptr, nullptr, u8(nokkel), u8(nonce)) == 1 &&
            EVP_DecryptUpdate(x.p, nullptr, &n, u8(ad), int(ad.size())) == 1 &&
            EVP_DecryptUpdate(x.p, ut.data(), &n, u8(c), int(len)) == 1 &&
            EVP_CIPHER_CTX_ctrl(x.p, EVP_CTRL_GCM_SET_TAG, 16, tag.data()) == 1 &&
            EVP_DecryptFinal_ex(x.p, rest, &m) == 1;
  // A failed call can leave entries in the error queue, which openssl_feil would otherwise report
  // for some later call.
  ERR_clear_error();
  if (!ok) return std::nullopt;
  return ut;
}

Result<Hemmelig> argon2id(std::string_view passord, std::string_view salt, std::uint32_t t, std::uint32_t m,
                          std::uint32_t p, std::size_t lengde, std::string_view hemmelighet,
                          std::string_view tilleggsdata) {
  Hemmelig ut(lengde);
  // argon2_context takes non-const pointers, so the inputs are copied. The passphrase and the
  // secret go into Hemmelig buffers, which are wiped on every return.
  Hemmelig pw = Hemmelig::fra(passord);
  Bytes s = som_bytes(salt);
  Hemmelig sec = Hemmelig::fra(hemmelighet);
  Bytes ad = som_bytes(tilleggsdata);
  argon2_context ctx{};
  ctx.out = ut.data();
  ctx.outlen = std::uint32_t(lengde);
  ctx.pwd = pw.data();
  ctx.pwdlen = std::uint32_t(pw.size());
  ctx.salt = s.data();
  ctx.saltlen = std::uint32_t(s.size());
  ctx.secret = sec.data();
  ctx.secretlen = std::uint32_t(sec.size());
  ctx.ad = ad.data();
  ctx.adlen = std::uint32_t(ad.size());
  ctx.t_cost = t;
  ctx.m_cost = m;
  // The number of lanes is part of the hash, so changing p changes the result; the thread count
  // only affects how the work is run.
  ctx.lanes = p;
  ctx.threads = p;
  ctx.version = ARGON2_VERSION_13;
  ctx.flags = ARGON2_DEFAULT_FLAGS;
  // The library checks the costs and lengths itself and returns a code for values outside its
  // limits.
  int r = argon2_ctx(&ctx, Argon2_id);
  if (r != ARGON2_OK) return feil(std::string("Argon2id: ") + argon2_error_message(r));
  return ut;
}

Result<Bytes> x25519_offentlig(const Hemmelig& privat) {
  // Returns null unless the key is exactly 32 bytes, so the length needs no check of its own.
  EVP_PKEY* k = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privat.data(), privat.size());
  if (!k) return feil(openssl_feil());
  Bytes ut(32);
  size_t n = ut.size();
  bool ok = EVP_PKEY_get_raw_public_key(k, ut.data(), &n) == 1 && n == 32;
  EVP_PKEY_free(k);
  if (!ok) return feil(openssl_feil());
  return ut;
}

Result<Hemmelig> x25519_felles(const Hemmelig& privat, std::string_view offentlig) {
  EVP_PKEY* k = EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, privat.data(), privat.size());
  EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, u8(offentlig), offentlig.size());
  // Any of the three objects may be null. The && chain stops at the first missing one, and the
  // frees below accept null, so all paths share one cleanup.
  EVP_PKEY_CTX* ctx = k ? EVP_PKEY_CTX_new(k, nullptr) : nullptr;
  Hemmelig ut(32);
  size_t n = 32;
  bool ok = k && peer && ctx && EVP_PKEY_derive_init(ctx) == 1 && EVP_PKEY_derive_set_peer(ctx, peer) == 1 &&
            EVP_PKEY_derive(ctx, ut.data(), &n) == 1 && n == 32;
  std::string f = ok ? "" : openssl_feil();
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(peer);
  EVP_PKEY_free(k);
  if (!ok) return feil(f);
  return ut;
}

}  // namespace nivra::keys
