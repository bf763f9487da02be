/*
 * Derives two keys from one local key, seals JSON values into a three-line text, opens such text
 * again, and computes a short keyed fingerprint. bok_nokler comes first: the BokNokler it returns
 * is passed to the sealing, opening and fingerprint calls, with segl used for the cipher and
 * avtrykk for the fingerprint, so neither key serves both uses. forsegl and apne are mirror images
 * and must agree on the order of the lines and on the tag lying last in the third. Deriving and
 * sealing report failures with OpenSSL's own text, whereas apne gives no reason.
 */
#include "projects/segl.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <memory>

#include "core/base64.h"

namespace nivra::projects::segl {

namespace {

constexpr std::string_view MAGI = "NIVRA-RAVIZ-1";

// Takes the oldest entry off this thread's OpenSSL error queue and appends it to hva; with an
// empty queue hva stands alone.
std::string openssl_feil(std::string_view hva) {
  unsigned long e = ERR_get_error();
  char buf[256] = {};
  if (e) ERR_error_string_n(e, buf, sizeof buf);
  return std::string(hva) + (e ? std::string(": ") + buf : std::string());
}

bool hkdf(std::string_view nokkel, std::string_view info, unsigned char* ut, size_t lengde) {
  EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
  if (!kdf) return false;
  EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
  // The context holds its own reference to the algorithm, so kdf can be released before the null
  // check and needs no cleanup on either path.
  EVP_KDF_free(kdf);
  if (!ctx) return false;
  char digest[] = "SHA256";
  OSSL_PARAM p[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(nokkel.data()), nokkel.size()),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(""), 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()), info.size()),
      OSSL_PARAM_construct_end(),
  };
  bool ok = EVP_KDF_derive(ctx, ut, lengde, p) == 1;
  EVP_KDF_CTX_free(ctx);
  return ok;
}

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

}  // namespace

// The arrays lie inside the object, so a move copies their bytes; wiping the source leaves one
// live copy of the keys.
BokNokler::BokNokler(BokNokler&& o) noexcept : segl(o.segl), avtrykk(o.avtrykk) {
  OPENSSL_cleanse(o.segl.data(), o.segl.size());
  OPENSSL_cleanse(o.avtrykk.data(), o.avtrykk.size());
}

BokNokler::~BokNokler() {
  OPENSSL_cleanse(segl.data(), segl.size());
  OPENSSL_cleanse(avtrykk.data(), avtrykk.size());
}

Result<BokNokler> bok_nokler(std::string_view lokal_nokkel) {
  if (lokal_nokkel.size() != 32) return feil("Den lokale nøkkelen har feil form.");
  BokNokler n;
  // If the second derivation fails, the destructor of n wipes the key already made by the first.
  if (!hkdf(lokal_nokkel, "nivra:bok:aes", n.segl.data(), n.segl.size()) ||
      !hkdf(lokal_nokkel, "nivra:bok:avtrykk", n.avtrykk.data(), n.avtrykk.size()))
    return feil(openssl_feil("Kunne ikke avlede nøklene til lageret"));
  return n;
}

Result<std::string> tilfeldig(size_t n) {
  std::string ut(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(ut.data()), static_cast<int>(n)) != 1)
    return feil(openssl_feil("Tilfeldighetskilden svarte ikke"));
  return ut;
}

Result<std::string> forsegl(const BokNokler& n, const nlohmann::ordered_json& verdi) {
  NIVRA_PROV(iv, tilfeldig(12));
  // With strict, dump throws on a string that is not valid UTF-8 instead of altering it, so
  // callers can meet an exception as well as a failed Result.
  std::string klar = verdi.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
  // GCM output is as long as its input, and the 16 extra bytes take the tag: 20 bytes of JSON give
  // 36 bytes, with the tag from offset 20.
  std::string ut(klar.size() + 16, '\0');
  Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0, slutt = 0;
  auto* u = reinterpret_cast<unsigned char*>(ut.data());
  // The order matters: the vector length is set before the vector is handed over, and the tag
  // exists only after the final call.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, n.segl.data(), reinterpret_cast<const unsigned char*>(iv.data())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), u, &len, reinterpret_cast<const unsigned char*>(klar.data()), static_cast<int>(klar.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), u + len, &slutt) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, u + klar.size()) != 1)
    return feil(openssl_feil("Kunne ikke forsegle"));
  OPENSSL_cleanse(klar.data(), klar.size());
  return std::string(MAGI) + "\n" + base64_kod(iv) + "\n" + base64_kod(ut) + "\n";
}

std::optional<nlohmann::ordered_json> apne(const BokNokler& n, std::string_view tekst) {
  if (!tekst.starts_with(std::string(MAGI) + "\n")) return std::nullopt;
  auto linje = [&](size_t nr) -> std::string_view {
    size_t a = 0;
    for (size_t i = 0; i < nr; ++i) {
      a = tekst.find('\n', a);
      if (a == std::string_view::npos) return {};
      ++a;
    }
    size_t b = tekst.find('\n', a);
    return tekst.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a);
  };
  // Forgiving Base64 of the web side: ASCII whitespace dropped, padding optional; the
  // shared decoder also takes the URL-safe letters, which no seal ever holds.
  auto dekod = [](std::string_view s) -> std::optional<std::string> {
    std::string rent;
    for (char c : s) {
      if (c == ' ' || c == '\t' || c == '\f' || c == '\r') continue;
      if (c == '-' || c == '_') return std::nullopt;
      rent += c;
    }
    return base64_dekod(rent);
  };
  auto iv = dekod(linje(1));
  auto data = dekod(linje(2));
  // Data shorter than the tag is refused here, which also keeps the subtraction below from
  // wrapping around.
  if (!iv || !data || iv->empty() || data->size() < 16) return std::nullopt;
  size_t klar_lengde = data->size() - 16;
  std::string klar(klar_lengde, '\0');
  Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  int len = 0, slutt = 0;
  auto* d = reinterpret_cast<unsigned char*>(data->data());
  auto* k = reinterpret_cast<unsigned char*>(klar.data());
  // The plaintext is written before it is verified; the final call compares the tag, so klar means
  // nothing until ok is true.
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv->size()), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, n.segl.data(), reinterpret_cast<const unsigned char*>(iv->data())) == 1 &&
            EVP_DecryptUpdate(ctx.get(), k, &len, d, static_cast<int>(klar_lengde)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, d + klar_lengde) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), k + len, &slutt) == 1;
  // Clears what a failed opening left in the queue, so that a later openssl_feil does not report
  // it as its own cause.
  ERR_clear_error();
  if (!ok) return std::nullopt;
  auto j = nlohmann::ordered_json::parse(klar, nullptr, false);
  OPENSSL_cleanse(klar.data(), klar.size());
  if (j.is_discarded()) return std::nullopt;
  return j;
}

// The same text under the same keys gives the same fingerprint, so fingerprints can be compared
// where seals, with their fresh vectors, cannot.
std::string bok_avtrykk(const BokNokler& n, std::string_view tekst) {
  unsigned char mac[32];
  unsigned int len = 0;
  HMAC(EVP_sha256(), n.avtrykk.data(), static_cast<int>(n.avtrykk.size()),
       reinterpret_cast<const unsigned char*>(tekst.data()), tekst.size(), mac, &len);
  return base64_kod(std::string_view(reinterpret_cast<const char*>(mac), 16));
}

}  // namespace nivra::projects::segl
