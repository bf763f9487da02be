/*
 * Checks the primitives against published test vectors, then against each other by round trips and
 * altered input. Inputs and expected values are written as hex, converted with hex and til_hex.
 * AES-SIV gets the most attention, since it is built from parts: it is also compared with
 * OpenSSL's own version over several plaintext lengths. ASSERT guards a result before it is
 * dereferenced, while EXPECT lets the remaining checks run.
 */
#include "keys/krypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "keys/testhjelp.h"

namespace nivra::keys {
namespace {

using test::hex;
using test::til_hex;

TEST(Krypto, HmacSha256MatchesRfc4231) {
  struct Sak {
    std::string nokkel, data, ut;
  } saker[] = {
      {hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      // A key longer than one block is hashed first.
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
  };
  for (const auto& s : saker) EXPECT_EQ(til_hex(hmac_sha256(s.nokkel, s.data)), s.ut);
}

// The PRK is checked apart from the output, so a failure shows which of the two stages broke. The
// 42 bytes asked for take two HMAC blocks, 32 from the first and 10 from the second, which covers
// both chaining and truncation.
TEST(Krypto, HkdfMatchesRfc5869) {
  struct Sak {
    std::string ikm, salt, info, prk, okm;
  } saker[] = {
      {hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), hex("000102030405060708090a0b0c"),
       hex("f0f1f2f3f4f5f6f7f8f9"), "077709362c2e32df0ddc3f0dc47bba6390b6c73bb50f9c3122ec844ad7c2b3e5",
       "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
      // No salt and no info, as the key set's derivation uses no salt.
      {hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), "", "",
       "19ef24a32c717b167f33a91d6f648bdf96596776afdb6377ac434c1c293ccb04",
       "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
  };
  for (const auto& s : saker) {
    Hemmelig prk = hkdf_extract(s.salt, s.ikm);
    EXPECT_EQ(til_hex(prk.view()), s.prk);
    auto okm = hkdf_expand(prk, s.info, 42);
    ASSERT_TRUE(okm.ok());
    EXPECT_EQ(til_hex(okm->view()), s.okm);
  }
}

// Each message is a prefix of one 64-byte string. Lengths 16 and 64 end on a full block, while 0
// and 40 (two blocks and 8 bytes) need padding; CMAC treats the two kinds with different subkeys.
TEST(Krypto, CmacMatchesRfc4493AndAes256Vectors) {
  const std::string m64 = hex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17"
      "ad2b417be66c3710");
  const std::string k128 = hex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::string k256 = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  struct Sak {
    // A reference, so the key strings above must outlive the table.
    const std::string& nokkel;
    size_t lengde;
    std::string ut;
  } saker[] = {
      {k128, 0, "bb1d6929e95937287fa37d129b756746"},  {k128, 16, "070a16b46b4d4144f79bdd9dd04a287c"},
      {k128, 40, "dfa66747de9ae63030ca32611497c827"}, {k128, 64, "51f0bebf7e3b9d92fc49741779363cfe"},
      {k256, 0, "028962f61b7bf89efc6b551f4667d983"},  {k256, 16, "28a7023f452e8f82bd4bf28d8c37c35c"},
  };
  for (const auto& s : saker)
    EXPECT_EQ(til_hex(aes_cmac(s.nokkel, std::string_view(m64).substr(0, s.lengde))), s.ut) << s.lengde;
}

TEST(Krypto, SivMatchesRfc5297Vectors) {
  // A.1: deterministic authenticated encryption.
  auto a1 = siv_krypter(hex("fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"),
                        {hex("101112131415161718191a1b1c1d1e1f2021222324252627")}, hex("112233445566778899aabbccddee"));
  ASSERT_TRUE(a1.ok());
  // The 14-byte plaintext takes the padded branch of s2v; the result is 16 bytes of IV and 14 of
  // ciphertext.
  EXPECT_EQ(til_hex(*a1), "85632d07c6e8f37f950acd320a2ecc9340c02b9690c4dc04daef7f6afe5c");
  // A.2: several associated-data strings, the nonce as the last of them.
  const std::string k2 = hex("7f7e7d7c7b7a79787776757473727170404142434445464748494a4b4c4d4e4f");
  const std::string ad1 = hex("00112233445566778899aabbccddeeffdeaddadadeaddadaffeeddccbbaa99887766554433221100");
  const std::string ad2 = hex("102030405060708090a0");
  const std::string nonce = hex("09f911029d74e35bd84156c5635688c0");
  // At 47 bytes this takes the other branch of s2v, where the last 16 bytes are XORed and the
  // first 31 go in unchanged.
  const std::string p2 = hex(
      "7468697320697320736f6d6520706c61696e7465787420746f20656e6372797074207573696e67205349562d414553");
  auto a2 = siv_krypter(k2, {ad1, ad2, nonce}, p2);
  ASSERT_TRUE(a2.ok());
  EXPECT_EQ(til_hex(*a2),
            "7bdb6e3b432667eb06f4d14bff2fbd0fcb900f2fddbe404326601965c889bf17dba77ceb094fa663b7a3f748ba8af829ea64ad544a27"
            "2e9c485b62a3fd5c0d");
  auto tilbake = siv_dekrypter(k2, {ad1, ad2, nonce}, som_tekst(*a2));
  ASSERT_TRUE(tilbake);
  EXPECT_EQ(tilbake->view(), p2);
}

// OpenSSL 3.0's own AES-SIV takes one data update and refuses an empty plaintext, which
// is why we build SIV ourselves; where it works it must agree with ours.
std::string openssl_siv(const std::string& nokkel, const std::vector<std::string>& ad, const std::string& p) {
  // The key holds two AES keys, so 64 bytes mean AES-256 and anything else here AES-128.
  EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, nokkel.size() == 64 ? "AES-256-SIV" : "AES-128-SIV", nullptr);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::string ut(p.size(), '\0');
  unsigned char tag[16];
  int n = 0;
  bool ok = EVP_CipherInit_ex2(ctx, c, reinterpret_cast<const unsigned char*>(nokkel.data()), nullptr, 1, nullptr) == 1;
  // One update per string, with a null output, so that each counts as a separate S2V component.
  for (const auto& a : ad)
    ok = ok && EVP_CipherUpdate(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(a.data()), int(a.size())) == 1;
  ok = ok && EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(ut.data()), &n,
                              reinterpret_cast<const unsigned char*>(p.data()), int(p.size())) == 1;
  ok = ok && EVP_CipherFinal_ex(ctx, nullptr, &n) == 1 && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, 16, tag) == 1;
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(c);
  // Six bytes can never equal a real result, which has at least the 16-byte IV, so a failure here
  // shows up as a mismatch in the test.
  if (!ok) return "feilet";
  // OpenSSL hands out the tag separately; it goes in front to match the layout of siv_krypter.
  return std::string(reinterpret_cast<char*>(tag), 16) + ut;
}

TEST(Krypto, SivAgreesWithOpenSslAndHandlesEveryLength) {
  std::string nokkel(64, '\0');
  // Multiplying by 7 modulo 256 gives 64 different bytes, so the two halves of the key differ and
  // swapping them would be noticed.
  for (int i = 0; i < 64; ++i) nokkel[i] = char(i * 7 + 3);
  const std::vector<std::string> ad = {"nivra-pseudonym-2", "PERSON", "K7Q2M9XB4A"};
  // These views point into ad, which must stay unchanged while they are used.
  const std::vector<std::string_view> adv(ad.begin(), ad.end());
  // The lengths sit around block edges: 15 is padded, 16 is the first to skip padding and leaves
  // an empty head, and 17 leaves a head of one byte. 31 to 33 do the same around the second block.
  for (size_t len : {1, 15, 16, 17, 31, 32, 33, 100}) {
    std::string p(len, '\0');
    for (size_t i = 0; i < len; ++i) p[i] = char('a' + i % 26);
    auto vaar = siv_krypter(nokkel, adv, p);
    ASSERT_TRUE(vaar.ok());
    EXPECT_EQ(til_hex(*vaar), til_hex(openssl_siv(nokkel, ad, p))) << len;
    auto tilbake = siv_dekrypter(nokkel, adv, som_tekst(*vaar));
    ASSERT_TRUE(tilbake) << len;
    EXPECT_EQ(tilbake->view(), p);
  }
  // The empty plaintext: 16 bytes of IV, and it opens to nothing.
  auto tom = siv_krypter(nokkel, adv, "");
  ASSERT_TRUE(tom.ok());
  EXPECT_EQ(tom->size(), 16u);
  auto tilbake = siv_dekrypter(nokkel, adv, som_tekst(*tom));
  ASSERT_TRUE(tilbake);
  EXPECT_TRUE(tilbake->empty());
}

TEST(Krypto, SivRefusesTamperingShortInputAndWrongKeyLength) {
  std::string nokkel(64, 'k');
  std::vector<std::string_view> ad = {"a", "b"};
  auto c = siv_krypter(nokkel, ad, "hemmelig verdi");
  ASSERT_TRUE(c.ok());
  std::string chiffer(som_tekst(*c));
  // The output is 30 bytes, 16 of IV and 14 of ciphertext. Flipping the lowest bit of each byte in
  // turn shows that both parts are covered by the check.
  for (size_t i = 0; i < chiffer.size(); ++i) {
    std::string t = chiffer;
    t[i] ^= 1;
    EXPECT_FALSE(siv_dekrypter(nokkel, ad, t)) << i;
  }
  // A changed string and a missing string must both fail, as content and number of associated-data
  // strings enter the IV.
  EXPECT_FALSE(siv_dekrypter(nokkel, {"a", "c"}, chiffer));
  EXPECT_FALSE(siv_dekrypter(nokkel, {"a"}, chiffer));
  // One byte less than the IV alone, so it is refused by the length check before any decryption.
  EXPECT_FALSE(siv_dekrypter(nokkel, ad, chiffer.substr(0, 15)));
  // 48 bytes would split into two 24-byte halves, a valid AES size but not one that siv_krypter
  // accepts.
  auto feil = siv_krypter(std::string(48, 'k'), ad, "x");
  ASSERT_FALSE(feil.ok());
  EXPECT_EQ(feil.feiltekst(), "AES-SIV-nøkkelen må være 32 eller 64 byte.");
}

TEST(Krypto, GcmMatchesNistVectorsAndRefusesTampering) {
  const std::string null32(32, '\0'), null12(12, '\0');
  // With no plaintext the output is the 16-byte tag alone.
  auto tom = gcm_krypter(null32, null12, "", "");
  ASSERT_TRUE(tom.ok());
  EXPECT_EQ(til_hex(*tom), "530f8afbc74536b9a963b4f1c4cb738b");
  auto blokk = gcm_krypter(null32, null12, "", std::string(16, '\0'));
  ASSERT_TRUE(blokk.ok());
  EXPECT_EQ(til_hex(*blokk), "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");

  auto c = gcm_krypter(null32, null12, "ad", "innhold");
  ASSERT_TRUE(c.ok());
  std::string s(som_tekst(*c));
  auto p = gcm_dekrypter(null32, null12, "ad", s);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->view(), "innhold");
  // Only the associated data differs here, which is authenticated though not part of the output.
  EXPECT_FALSE(gcm_dekrypter(null32, null12, "ae", s));
  // The last byte belongs to the tag, so this leaves the ciphertext itself intact.
  s.back() ^= 1;
  EXPECT_FALSE(gcm_dekrypter(null32, null12, "ad", s));
}

TEST(Krypto, Argon2idMatchesRfc9106) {
  // The numbers are 3 passes, 32 KiB of memory, 4 lanes and 32 bytes of output. Argon2 needs at
  // least 8 KiB per lane, so 32 is the least that 4 lanes allow.
  auto h = argon2id(std::string(32, '\x01'), std::string(16, '\x02'), 3, 32, 4, 32, std::string(8, '\x03'),
                    std::string(12, '\x04'));
  ASSERT_TRUE(h.ok()) << h.feiltekst();
  EXPECT_EQ(til_hex(h->view()), "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659");
}

// Each side combines its own private key with the other's public key, and both must reach the same
// secret.
TEST(Krypto, X25519MatchesRfc7748) {
  Hemmelig a = Hemmelig::fra(hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"));
  Hemmelig b = Hemmelig::fra(hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"));
  auto apub = x25519_offentlig(a);
  auto bpub = x25519_offentlig(b);
  ASSERT_TRUE(apub.ok() && bpub.ok());
  EXPECT_EQ(til_hex(*apub), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
  EXPECT_EQ(til_hex(*bpub), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
  auto s1 = x25519_felles(a, som_tekst(*bpub));
  auto s2 = x25519_felles(b, som_tekst(*apub));
  ASSERT_TRUE(s1.ok() && s2.ok());
  EXPECT_EQ(til_hex(s1->view()), "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742");
  EXPECT_EQ(s1->view(), s2->view());
}

TEST(Krypto, RandomBytesHaveTheAskedSizeAndDiffer) {
  for (size_t n : {8, 12, 16, 32}) {
    auto a = tilfeldig(n), b = tilfeldig(n);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a->size(), n);
    // Even at 8 bytes, two random draws match with a chance of 1 in 2^64, so a failure means the
    // source is broken.
    EXPECT_NE(a->view(), b->view());
  }
}

// The valid text mixes sequences of one to four bytes. The refused ones are a lone lead byte, an
// overlong form, a surrogate, a value above 0x10FFFF, a byte that cannot start a sequence, and a
// sequence cut short.
TEST(Krypto, Utf8CheckRefusesMalformedSequences) {
  struct Sak {
    std::string s;
    bool gyldig;
  } saker[] = {{"", true},          {"æøå €𝄞", true},      {"\xc3", false},     {"\xc0\xaf", false},
               {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"a\xffz", false}, {"\xe2\x82", false}};
  // The failure message prints hex because the malformed strings are not readable as text.
  for (const auto& s : saker) EXPECT_EQ(gyldig_utf8(s.s), s.gyldig) << test::til_hex(s.s);
}

}  // namespace
}  // namespace nivra::keys
