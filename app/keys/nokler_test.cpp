/*
 * Checks what is derived from a root key (its id, the pseudonym codes, the reversible values and
 * the cut-out envelopes) along with the base32 form, and ties the results to the vector file
 * shared with the web side. Two fixed roots feed the tests, so everything but the envelopes made
 * by lukk comes out the same on each run. lag_vektorer builds the vector document from this
 * implementation; the last test either writes it to disk or compares it with the stored file and
 * opens the stored values again. A changed root, input or derivation therefore shows as a
 * difference from that file.
 */
#include "keys/nokler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/base64.h"
#include "keys/testhjelp.h"
#include "keys/tekster.h"

namespace nivra::keys {
namespace {

using json = nlohmann::ordered_json;
using test::hex;
using test::til_hex;

// Bytes 0 to 31 in order. The shared vectors are built from this root, so changing it means
// writing the file anew.
std::string rot_a() {
  std::string r(32, '\0');
  for (int i = 0; i < 32; ++i) r[i] = char(i);
  return r;
}
// Counts down by three from 255 to 162 (255 - 31 * 3), so it differs from rot_a in each byte and
// also covers bytes above 127.
std::string rot_b() {
  std::string r(32, '\0');
  for (int i = 0; i < 32; ++i) r[i] = char(0xff - i * 3);
  return r;
}

// The result is opened even when the expectation fails, so callers must pass a root of 32 bytes.
DeltNokler sett(const std::string& rot) {
  auto n = Nokler::fra_rot(rot);
  EXPECT_TRUE(n.ok());
  return *n;
}

TEST(Nokler, RootOfWrongLengthIsRefused) {
  // Tries both neighbours of 32, and also nothing and the double length, so neither padding nor
  // cutting a root can pass unnoticed.
  for (size_t n : {0, 31, 33, 64}) {
    auto r = Nokler::fra_rot(std::string(n, 'x'));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.feiltekst(), tekst::FEIL_LENGDE);
  }
}

TEST(Nokler, SameRootGivesSameKeySetAndIdForm) {
  auto a = sett(rot_a()), b = sett(rot_a()), c = sett(rot_b());
  EXPECT_EQ(a->id(), b->id());
  EXPECT_EQ(a->kodenokkel(), b->kodenokkel());
  EXPECT_EQ(a->sivnokkel(), b->sivnokkel());
  EXPECT_EQ(a->utsnittnokkel(), b->utsnittnokkel());
  EXPECT_EQ(a->nummerboknokkel(), b->nummerboknokkel());
  EXPECT_NE(a->id(), c->id());
  EXPECT_EQ(a->kodenokkel().size(), 64u);
  EXPECT_EQ(a->sivnokkel().size(), 64u);
  EXPECT_EQ(a->utsnittnokkel().size(), 32u);
  EXPECT_EQ(a->nummerboknokkel().size(), 64u);
  // Four code characters, a hyphen, four more; the first is a letter.
  ASSERT_EQ(a->id().size(), 9u);
  EXPECT_EQ(a->id()[4], '-');
  EXPECT_NE(std::string(FORSTE_ALFABET).find(a->id()[0]), std::string::npos);
}

TEST(Nokler, CodeLengthIsClampedAndShorterCodesArePrefixes) {
  auto n = sett(rot_a());
  struct Sak {
    std::uint64_t gitt;
    size_t lengde;
  } saker[] = {{0, 4}, {3, 4}, {4, 4}, {10, 10}, {32, 32}, {33, 32}, {100, 32}};
  for (auto s : saker) EXPECT_EQ(n->personkode("person", "person:ola nordmann", s.gitt).size(), s.lengde) << s.gitt;
  // A length cuts the same code at another place: the first 10 characters of the 16-character code
  // are the 10-character code.
  EXPECT_EQ(n->personkode("person", "person:ola nordmann", 16).substr(0, 10),
            n->personkode("person", "person:ola nordmann", 10));
}

TEST(Nokler, CodesUseOnlyTheAlphabetAndBeginWithALetter) {
  auto n = sett(rot_b());
  // 2000 codes at full length give each position many different values, so a symbol outside the
  // alphabet is likely to show.
  for (int i = 0; i < 2000; ++i) {
    std::string k = n->personkode("fnr", "fnr:" + std::to_string(i), 32);
    EXPECT_NE(std::string(FORSTE_ALFABET).find(k[0]), std::string::npos) << k;
    EXPECT_EQ(k.find_first_of("ILOU"), std::string::npos) << k;
  }
}

TEST(Nokler, ZeroBytesSeparateTypeFromEntityKey) {
  auto n = sett(rot_a());
  // Joined without a separator, both pairs would be hashed as "abc" and two different entities
  // would share a code.
  EXPECT_NE(n->personkode("ab", "c", 10), n->personkode("a", "bc", 10));
  EXPECT_NE(n->personkode("person", "x", 10), n->personkode("email", "x", 10));
}

TEST(Nokler, Base32ReadsLooselyAndRefusesWhatIsNotAnEncoding) {
  const std::string bytes = hex("00ff10abcdef01");
  const std::string t = til_base32(bytes);
  // Seven bytes are 56 bits, and (56 + 4) / 5 rounds up to 12 symbols; the 12 symbols hold 60
  // bits, four of them spare.
  EXPECT_EQ(t.size(), (bytes.size() * 8 + 4) / 5);
  auto rund = fra_base32(t);
  ASSERT_TRUE(rund);
  EXPECT_EQ(som_tekst(*rund), bytes);
  std::string lite;
  for (char c : t) lite += char(std::tolower(c));
  ASSERT_TRUE(fra_base32(lite));
  EXPECT_EQ(som_tekst(*fra_base32(lite)), bytes);
  EXPECT_EQ(fra_base32("iI1lL"), fra_base32("11111"));
  EXPECT_EQ(fra_base32("oO0"), fra_base32("000"));
  // Empty text is a valid encoding of no bytes, so it gives an empty value and not a refusal.
  EXPECT_TRUE(fra_base32("")->empty());
  for (const char* feil : {"U0", "AB-CD", "AB CD", "ÆØ", "01"}) EXPECT_FALSE(fra_base32(feil)) << feil;
  // Two symbols are ten bits: one byte and two spare bits that must be zero.
  EXPECT_TRUE(fra_base32("04"));
  // "04" is 00000 00100: the byte 1 and spare bits 00. "05" ends in 01 instead, so accepting it
  // would give one byte two spellings.
  EXPECT_FALSE(fra_base32("05"));
}

TEST(Nokler, ReversibleValuesAreDeterministicAndBoundToTokenAndCode) {
  auto n = sett(rot_a());
  auto a = n->krypter("PERSON", "K7Q2M9XB4A", "Ola Nordmann");
  auto b = n->krypter("PERSON", "K7Q2M9XB4A", "Ola Nordmann");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(*a, *b);
  // The 16-byte SIV tag and 12 bytes of text make 28 bytes, or 224 bits, which take 45 symbols.
  EXPECT_EQ(a->size(), (8 * (16 + 12) + 4) / 5);
  auto c = *fra_base32(*a);
  EXPECT_EQ(std::get<std::string>(n->dekrypter("PERSON", "K7Q2M9XB4A", som_tekst(c))), "Ola Nordmann");
  // Token, code and root are changed one at a time; each change alone must make authentication
  // fail, or a value could be moved to another pseudonym and still open.
  EXPECT_TRUE(std::holds_alternative<AapnesIkke>(n->dekrypter("FNR", "K7Q2M9XB4A", som_tekst(c))));
  EXPECT_TRUE(std::holds_alternative<AapnesIkke>(n->dekrypter("PERSON", "K7Q2M9XB4B", som_tekst(c))));
  EXPECT_TRUE(std::holds_alternative<AapnesIkke>(sett(rot_b())->dekrypter("PERSON", "K7Q2M9XB4A", som_tekst(c))));

  auto tom = n->krypter("PERSON", "K", "");
  ASSERT_TRUE(tom.ok());
  // An empty text leaves just the 16-byte tag: 128 bits in 26 symbols. It must open as an empty
  // string, distinct from AapnesIkke.
  EXPECT_EQ(tom->size(), 26u);
  EXPECT_EQ(std::get<std::string>(n->dekrypter("PERSON", "K", som_tekst(*fra_base32(*tom)))), "");
}

TEST(Nokler, EnvelopesUseFreshNoncesAndOpenOnlyWithTheirKey) {
  auto a = sett(rot_a()), b = sett(rot_b());
  auto e1 = a->lukk("piksler"), e2 = a->lukk("piksler");
  ASSERT_TRUE(e1.ok() && e2.ok());
  EXPECT_NE(*e1, *e2);
  // Magic 16, nonce 12, ciphertext as long as the text (7) and a 16-byte tag: 51 bytes.
  EXPECT_EQ(e1->size(), 16 + 12 + 7 + 16u);
  EXPECT_EQ(som_tekst(*e1).substr(0, 16), UTSNITT_MAGI);
  std::string s(som_tekst(*e1));
  EXPECT_EQ(apne_med({a}, s)->view(), "piksler");
  // The wrong key comes first here, so a failed attempt must not stop the search through the set.
  EXPECT_EQ(apne_med({b, a}, s)->view(), "piksler");
  EXPECT_FALSE(apne_med({b}, s));
  // Flips one bit in each byte after the magic, so nonce, ciphertext and tag are all shown to be
  // authenticated. The magic is tried separately below.
  for (size_t i = 16; i < s.size(); ++i) {
    std::string t = s;
    t[i] ^= 0x40;
    EXPECT_FALSE(apne_med({a}, t)) << i;
  }
  std::string annen_magi = s;
  annen_magi[0] = 'X';
  EXPECT_FALSE(apne_med({a}, annen_magi));
  // 28 bytes are the magic and the nonce with nothing behind them, too short to hold a tag.
  EXPECT_FALSE(apne_med({a}, s.substr(0, 28)));
}

// The shared vectors: the web twin is tested against the same file. Run the test with
// NIVRA_SKRIV_VEKTORER=1 to write the file from this implementation.
json lag_vektorer() {
  // ordered_json keeps fields in the order they are added, which gives the written file a stable
  // layout.
  json v;
  v["om"] =
      "Delte testvektorer for pseudonymnøkler: samme rotnøkkel skal gi samme ID, koder og reversible verdier i "
      "bakenden og i nettsiden. Bytes er heksadesimale, rotnøklene også som Base64.";
  json rotter = json::array();
  for (const auto& rot : {rot_a(), rot_b()}) {
    auto n = sett(rot);
    json r;
    r["rot"] = base64_kod(rot);
    r["rotHex"] = til_hex(rot);
    r["id"] = n->id();
    r["kode"] = til_hex(n->kodenokkel());
    r["siv"] = til_hex(n->sivnokkel());
    r["utsnitt"] = til_hex(n->utsnittnokkel());
    r["nummerbok"] = til_hex(n->nummerboknokkel());
    r["nummerbokBase64"] = base64_kod(n->nummerboknokkel());

    struct K {
      const char *type, *key;
      int lengde;
    } koder[] = {{"person", "person:ola nordmann", 10}, {"person", "person:ola nordmann", 16},
                 {"person", "person:ola nordmann", 4},  {"person", "person:ola nordmann", 32},
                 {"fnr", "fnr:01017012345", 10},        {"email", "email:kari@eksempel.no", 12},
                 {"address", "address:storgata 1, 0155 oslo", 10}, {"person", "person:bjørn æsøy", 10},
                 {"ab", "c", 10},                        {"a", "bc", 10},
                 {"person", "", 10},                     {"", "", 10}};
    json kl = json::array();
    for (const auto& k : koder)
      kl.push_back({{"type", k.type}, {"entityKey", k.key}, {"lengde", k.lengde},
                    {"kode", n->personkode(k.type, k.key, std::uint64_t(k.lengde))}});
    r["koder"] = kl;

    // The texts of 0, 16 and 17 bytes lie around the AES block size. The same text under another
    // token or code shows that both enter the result, and the last row has characters of two,
    // three and four bytes.
    struct R {
      const char *token, *kode, *tekst;
    } rev[] = {{"PERSON", "K7Q2M9XB4A", "Ola Nordmann"},
               {"PERSON", "K7Q2M9XB4A", ""},
               {"PERSON", "K7Q2M9XB4A", "sekstentegn-16b!"},
               {"PERSON", "K7Q2M9XB4A", "sytten tegn: 17b!"},
               {"FNR", "K7Q2M9XB4A", "Ola Nordmann"},
               {"PERSON", "K7Q2M9XB4B", "Ola Nordmann"},
               {"ADRESSE", "B4", "Storgata 1, 0155 Oslo – «Bjørn Æsøy» 😀"}};
    json rl = json::array();
    for (const auto& x : rev) {
      auto c = n->krypter(x.token, x.kode, x.tekst);
      rl.push_back({{"token", x.token}, {"kode", x.kode}, {"tekst", x.tekst}, {"chiffer", *c}});
    }
    r["reversible"] = rl;

    json nb = json::array();
    // The last text is 14 bytes with a zero byte inside, hence std::string with a length. The
    // literal is split because "\01" would be read as a single octal escape.
    const std::pair<std::string, std::string> nbk[] = {
        {"person", "Ola Nordmann"}, {"fnr", "01017012345"}, {"person", std::string("Ola Nordmann\0" "1", 14)}};
    for (const auto& [type, t] : nbk) nb.push_back({{"type", type}, {"tekst", t}, {"kode", n->nummerbokkode(type, t)}});
    r["nummerbokkoder"] = nb;

    // A cut-out envelope with a fixed nonce, so that both sides can open the same bytes.
    const std::string nonce = hex("000102030405060708090a0b");
    const std::string pix = "RGBA\x01\x02\x03\xff";
    // Built by hand because lukk picks a new nonce each time. The order must match what apne
    // reads: magic, nonce, then ciphertext with tag, here 16 + 12 + 8 + 16 = 52 bytes.
    auto c = gcm_krypter(n->utsnittnokkel(), nonce, UTSNITT_MAGI, pix);
    std::string env = std::string(UTSNITT_MAGI) + nonce + std::string(som_tekst(*c));
    r["utsnitt_konvolutt"] = {{"klartekst", til_hex(pix)}, {"konvolutt", base64_kod(env)}};
    rotter.push_back(r);
  }
  v["rotnokler"] = rotter;

  // Plain AES-SIV with a 64-byte key, around the lengths where S2V changes branch.
  std::string key(64, '\0');
  for (int i = 0; i < 64; ++i) key[i] = char(0x40 + i);
  json siv = json::array();
  // S2V pads a last string shorter than 16 bytes and folds its state into the end of a longer one,
  // so 15, 16 and 17 meet both branches.
  for (size_t len : {0, 1, 15, 16, 17, 32, 33}) {
    std::string p(len, '\0');
    // At length 33 the last byte is 0x81, which is not UTF-8 on its own; JSON strings could not
    // carry it, so the bytes are stored as hex.
    for (size_t i = 0; i < len; ++i) p[i] = char(0x61 + i);
    std::vector<std::string_view> ad = {"nivra-pseudonym-2", "PERSON", "K7Q2"};
    auto c = siv_krypter(key, ad, p);
    siv.push_back({{"nokkel", til_hex(key)},
                   {"ad", json::array({til_hex(ad[0]), til_hex(ad[1]), til_hex(ad[2])})},
                   {"klartekst", til_hex(p)},
                   {"ut", til_hex(*c)}});
  }
  v["siv"] = siv;

  json b32 = json::array();
  // Covers no bytes, one byte with spare bits, five bytes that fill eight symbols exactly, and
  // nine bytes. "ff" is 11111 11100, symbols 31 and 28, so it becomes "ZW".
  for (const char* h : {"", "00", "ff", "0102030405", "f0e1d2c3b4a5968778"}) {
    std::string b = hex(h);
    b32.push_back({{"bytes", h}, {"tekst", til_base32(b)}});
  }
  v["base32"] = b32;
  return v;
}

TEST(NoklerVektorer, SharedFileMatchesThisImplementation) {
  json v = lag_vektorer();
  if (const char* s = std::getenv("NIVRA_SKRIV_VEKTORER"); s && std::string(s) == "1") {
    std::ofstream(NIVRA_VEKTORFIL) << v.dump(2) << "\n";
    // Skipping keeps a writing run from counting as a passed comparison.
    GTEST_SKIP() << "skrev " << NIVRA_VEKTORFIL;
  }
  std::ifstream f(NIVRA_VEKTORFIL);
  ASSERT_TRUE(f) << NIVRA_VEKTORFIL;
  json fil = json::parse(f);
  // The whole document is compared, so a case added to lag_vektorer fails here until the file is
  // written again.
  EXPECT_EQ(fil, v);
  // The stored values open again: codes and values from the file, not from this run.
  for (const auto& r : fil["rotnokler"]) {
    // The root is taken from the file too, so this part exercises dekrypter and apne on stored
    // bytes; the comparison above covers just the producing side.
    auto n = sett(*base64_dekod(r["rot"].get<std::string>()));
    for (const auto& x : r["reversible"]) {
      auto c = fra_base32(x["chiffer"].get<std::string>());
      ASSERT_TRUE(c);
      auto d = n->dekrypter(x["token"].get<std::string>(), x["kode"].get<std::string>(), som_tekst(*c));
      EXPECT_EQ(std::get<std::string>(d), x["tekst"].get<std::string>());
    }
    auto env = base64_dekod(r["utsnitt_konvolutt"]["konvolutt"].get<std::string>());
    auto p = n->apne(*env);
    ASSERT_TRUE(p);
    EXPECT_EQ(til_hex(p->view()), r["utsnitt_konvolutt"]["klartekst"].get<std::string>());
  }
}

}  // namespace
}  // namespace nivra::keys
