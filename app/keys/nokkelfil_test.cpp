/*
 * Checks key files from sealing to opening, the helpers that read and create files, and the rule
 * for who may export. Most key file tests start from the valid text that fil builds at low cost
 * from the fixed key in rot. They then damage that text, or seal content of their own under its
 * header, and compare the resulting error text. Expected texts come from the shared constants, so
 * a test shows which check refused the input and not merely that one did.
 */
#include "keys/nokkelfil.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/base64.h"
#include "keys/eksportregel.h"
#include "keys/tekster.h"

namespace nivra::keys {
namespace {

// Cheap parameters: the format is the same, the tests stay fast.
constexpr std::uint32_t M = 64, T = 1, P = 1;
const std::string PASS = "riktig hest batteri";

Hemmelig rot() {
  Hemmelig r(32);
  // Gives 32 different bytes, from 1 up to 31 * 7 + 1 = 218, so a shifted or swapped byte would
  // show.
  for (int i = 0; i < 32; ++i) r[i] = std::uint8_t(i * 7 + 1);
  return r;
}

std::string fil(const std::optional<Meta>& meta = std::nullopt, std::string_view pass = PASS) {
  auto f = lag_nokkelfil_med(rot(), meta, "K7Q2-AB3C", "2026-12-15", pass, M, T, P);
  // The expectation does not stop the test; on failure the caller goes on with an empty string,
  // which is no key file.
  EXPECT_TRUE(f.ok()) << (f.ok() ? "" : f.feiltekst());
  return f.ok() ? *f : std::string();
}

std::string feil_av(const Result<AapnetNokkelfil>& r) { return r.ok() ? "ok" : r.feiltekst(); }

TEST(Nokkelfil, RoundTripsAndTheHeaderIsReadWithoutThePassphrase) {
  const std::string f = fil();
  // The first line has 17 characters but 18 bytes, since Ø takes two in UTF-8; the line feed makes
  // 19.
  ASSERT_EQ(f.substr(0, 19), "NIVRA-NØKKELFIL-1\n");
  EXPECT_EQ(std::count(f.begin(), f.end(), '\n'), 3);
  auto h = les_hode(f);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->hode.nokkelId, "K7Q2-AB3C");
  EXPECT_EQ(h->hode.laget, "2026-12-15");
  EXPECT_EQ(h->hode.kdf.minneKib, M);
  // Pins the order of the header's fields: kdf comes first, and navn is first within it.
  EXPECT_EQ(f.substr(19, f.find('\n', 19) - 19).substr(0, 24), R"({"kdf":{"navn":"argon2id)");
  auto a = apne_nokkelfil(f, PASS);
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  EXPECT_EQ(a->nokkel_b64.view(), base64_kod(rot().view()));
  EXPECT_FALSE(a->meta);
  EXPECT_EQ(feil_av(apne_nokkelfil(f, PASS + "x")), tekst::FEIL_PASSFRASE);
}

TEST(Nokkelfil, MembershipTravelsOnlyWhenGiven) {
  // The key file does not interpret salt or avtrykk, so the comparison shows that all four fields
  // come back unchanged.
  Meta m{"ansvarlig", "Etaten", "c2FsdA==", "YXZ0cnlraw=="};
  auto a = apne_nokkelfil(fil(m), PASS);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a->meta, m);
}

TEST(Nokkelfil, PassphraseLengthCountsCharactersNotBytes) {
  EXPECT_EQ(lag_nokkelfil_med(rot(), {}, "A", "d", "elleve tegn", M, T, P).feiltekst(), tekst::PASSFRASE_KORT);
  // These 11 characters take 14 bytes, so a byte count would have let the passphrase through.
  EXPECT_TRUE(lag_nokkelfil_med(rot(), {}, "A", "d", "blåbærsyltø", M, T, P).ok() == false);  // 11 characters
  EXPECT_TRUE(lag_nokkelfil_med(rot(), {}, "A", "d", "blåbærsyltøy", M, T, P).ok());         // 12
  // The passphrase is long enough here, so the refusal comes from the 31-byte key.
  EXPECT_EQ(lag_nokkelfil_med(Hemmelig(31), {}, "A", "d", PASS, M, T, P).feiltekst(), tekst::FEIL_LENGDE);
}

TEST(Nokkelfil, ChangedOrDamagedFilesGiveTheirTexts) {
  const std::string f = fil();
  // Changes the first match in a copy and leaves f as it was. The text must occur in f, because
  // replace throws when find returns npos.
  auto bytt = [&](const std::string& fra, const std::string& til) {
    std::string g = f;
    g.replace(g.find(fra), fra.size(), til);
    return g;
  };
  // The expected texts follow the order of the checks. A changed id still parses, so only the tag
  // catches it and the text is that of a wrong passphrase. A changed cost also breaks the tag, but
  // avled refuses it before decryption. Space after the ciphertext is neither authenticated nor
  // kept, so those files open.
  struct Tilfelle {
    std::string navn, tekst, ventet;
  } tilfeller[] = {
      {"header id changed", bytt("K7Q2-AB3C", "K7Q2-AB3D"), tekst::FEIL_PASSFRASE},
      {"header broken", bytt("\"nokkelId\"", "\"nokkelId"), tekst::NOKKELFIL_SKADET},
      {"CR LF", bytt("NIVRA-NØKKELFIL-1\n", "NIVRA-NØKKELFIL-1\r\n"), tekst::IKKE_NOKKELFIL},
      {"other first line", "HALLO\n" + f.substr(19), tekst::IKKE_NOKKELFIL},
      {"method", bytt("argon2id", "scrypt"), tekst::NOKKELFIL_METODE},
      {"memory", bytt("\"minneKib\":64", "\"minneKib\":1048577"), tekst::NOKKELFIL_URIMELIG},
      {"passes", bytt("\"runder\":1", "\"runder\":21"), tekst::NOKKELFIL_URIMELIG},
      {"lanes", bytt("\"parallell\":1", "\"parallell\":0"), tekst::NOKKELFIL_URIMELIG},
      {"zero passes", bytt("\"runder\":1", "\"runder\":0"), tekst::NOKKELFIL_URIMELIG},
      {"ciphertext not Base64", f.substr(0, f.size() - 3) + "*\n", tekst::NOKKELFIL_SKADET},
      {"extra space after", f + "  \n", "ok"},
      {"no final line feed", f.substr(0, f.size() - 1), "ok"},
  };
  for (const auto& t : tilfeller) EXPECT_EQ(feil_av(apne_nokkelfil(t.tekst, PASS)), t.ventet) << t.navn;
}

TEST(Nokkelfil, BoundsAreCheckedBeforeAnyDerivation) {
  Kdf k;
  k.salt = "AAAAAAAAAAAAAAAAAAAAAA==";
  k.minneKib = 1048576;
  k.runder = 20;
  k.parallell = 16;
  // Accepted by the check; the derivation would then run, so only the refusals run here.
  k.minneKib = 1048577;
  // One KiB above the ceiling, while passes and lanes stand exactly at theirs.
  EXPECT_EQ(avled(PASS, k).feiltekst(), tekst::NOKKELFIL_URIMELIG);
  k.minneKib = 100;
  // 8 × 16 is 128, so 100 KiB is refused although each number is within its own range.
  k.parallell = 16;  // under 8 × lanes
  EXPECT_EQ(avled(PASS, k).feiltekst(), tekst::NOKKELFIL_URIMELIG);
  k.parallell = 1;
  k.salt = "QUJD";  // 3 bytes: Argon2 itself refuses it
  // Only the start is compared, because the reason from Argon2 follows it.
  EXPECT_EQ(avled(PASS, k).feiltekst().rfind(tekst::ARGON2_FEILET, 0), 0u);
  // The extra padding sign makes the Base64 non-canonical, so this stops at the salt check and
  // does not reach Argon2.
  k.salt = "QUJD=";
  EXPECT_EQ(avled(PASS, k).feiltekst(), tekst::NOKKELFIL_SKADET);
}

TEST(Nokkelfil, ContentVersionAndKeyAreChecked) {
  // A file of a later version, sealed the same way.
  auto h = les_hode(fil());
  ASSERT_TRUE(h.ok());
  auto nokkel = avled(PASS, h->hode.kdf);
  auto nonce = base64_kanonisk(h->hode.nonce);
  // Seals any content under the file's own key, nonce and header, so it passes authentication and
  // reaches the checks made after decryption.
  auto lag = [&](std::string_view innhold) {
    auto c = gcm_krypter(nokkel->view(), nonce->view(), h->tilleggsdata, innhold);
    return h->tilleggsdata + base64_kod(som_tekst(*c)) + "\n";
  };
  const std::string b64 = base64_kod(rot().view());
  EXPECT_EQ(feil_av(apne_nokkelfil(lag(R"({"versjon":2,"nokkel":")" + b64 + "\"}"), PASS)), tekst::NOKKELFIL_NYERE);
  // Valid Base64, but for 3 bytes and not 32, so the length check on the decoded key refuses it.
  EXPECT_EQ(feil_av(apne_nokkelfil(lag(R"({"versjon":1,"nokkel":"QUJD"})"), PASS)), tekst::NOKKELFIL_SKADET);
  EXPECT_EQ(feil_av(apne_nokkelfil(lag("ikke json"), PASS)), tekst::NOKKELFIL_SKADET);
}

TEST(Nokkelfil, SmallFilesAndNewFiles) {
  // mkdtemp writes the folder's name over the X characters, so this must be a writable array and
  // not a literal.
  char mal[] = "/tmp/nivra-nokkelfil-test.XXXXXX";
  std::filesystem::path d = ::mkdtemp(mal);
  auto skriv = [&](const char* navn, std::size_t n, char c = 'a') {
    std::ofstream(d / navn, std::ios::binary) << std::string(n, c);
    return d / navn;
  };
  // 65536 is the limit itself and passes; one byte more is refused.
  EXPECT_TRUE(les_liten_fil(skriv("akkurat", 65536)).ok());
  EXPECT_EQ(les_liten_fil(skriv("for-stor", 65537)).feiltekst(), tekst::NOKKELFIL_FOR_STOR);
  // The byte 0xFF does not occur in UTF-8, so the file is refused as text.
  EXPECT_EQ(les_liten_fil(skriv("binar", 10, '\xff')).feiltekst(), tekst::IKKE_NOKKELFIL);
  EXPECT_FALSE(les_liten_fil(d / "mangler").ok());
  EXPECT_TRUE(skriv_ny_fil(d / "ny.nivranokkel", "innhold").ok());
  EXPECT_EQ(skriv_ny_fil(d / "ny.nivranokkel", "annet").feiltekst(), tekst::FILEN_FINNES);
  // The refused second write must leave the first content in place.
  EXPECT_EQ(*les_liten_fil(d / "ny.nivranokkel"), "innhold");
  std::filesystem::remove_all(d);
}

TEST(Eksportregel, PolicyThenRole) {
  EXPECT_TRUE(kan_eksportere_med(Meta{}, std::nullopt, true).ok());
  // With export turned off even the default role is refused.
  EXPECT_EQ(kan_eksportere_med(Meta{}, std::nullopt, false).feiltekst(), tekst::EKSPORT_AV);
  Meta medlem{"medlem", "Etaten", {}, {}};
  // A member is refused outright, without being asked for a passphrase.
  EXPECT_EQ(kan_eksportere_med(medlem, std::nullopt, true).feiltekst(), tekst::MEDLEM_EKSPORTERER_IKKE);
  Meta uten{"ansvarlig", "Etaten", {}, {}};
  EXPECT_EQ(kan_eksportere_med(uten, std::string_view("x"), true).feiltekst(), tekst::ANSVARLIG_UTEN_PASSFRASE);
  const std::string salt(16, 's');
  auto a = avtrykk("custodian passphrase", salt);
  ASSERT_TRUE(a.ok());
  // avtrykk is given the raw salt, while the record holds salt and result as Base64.
  Meta ansvarlig{"ansvarlig", "Etaten", base64_kod(salt), base64_kod(a->view())};
  EXPECT_EQ(kan_eksportere_med(ansvarlig, std::nullopt, true).feiltekst(), tekst::SKRIV_ANSVARLIG_PASSFRASE);
  EXPECT_EQ(kan_eksportere_med(ansvarlig, std::string_view("feil"), true).feiltekst(), tekst::FEIL_ANSVARLIG_PASSFRASE);
  EXPECT_TRUE(kan_eksportere_med(ansvarlig, std::string_view("custodian passphrase"), true).ok());
  // A damaged record gets its own text, so it is not mistaken for a wrong passphrase.
  ansvarlig.salt = "ikke base64";
  EXPECT_EQ(kan_eksportere_med(ansvarlig, std::string_view("x"), true).feiltekst(), tekst::ROLLEN_SKADET);
}

}  // namespace
}  // namespace nivra::keys
