/*
 * Runs the life of an organisation key through the public calls, with two key folders playing two
 * machines: a becomes the custodian and b the colleague. Enrolment goes opprett on a, foresporsel
 * on b, godkjenn on a, then les_svar and ta_i_bruk on b, and nothing but text passes between the
 * folders. After several refusals the tests read the stored role again, because a failed step must
 * leave the machine's own key in place. Refusals are told apart by their error text.
 */
#include "organisation/virksomhet.h"

#include <gtest/gtest.h>

#include "core/base64.h"
#include "keys/eksportregel.h"
#include "keys/lager.h"
#include "keys/samarbeid.h"
#include "keys/testhjelp.h"
#include "organisation/nokkelpakke.h"
#include "organisation/tekster.h"

namespace nivra::organisation::virksomhet {
namespace {

using keys::Hemmelig;
using keys::Meta;
namespace fs = std::filesystem;

// Stands for no policy at all; the status then reports export as allowed for an owner or a
// custodian.
const retningslinjer::Utfall INGEN = std::monostate{};
// 14 characters, so it clears the minimum of 12.
const std::string PASS = "lang nok frase";

// The same letter gives the same 32 bytes, so a test can name a key by its letter and compare it
// or its id later.
Hemmelig rot_av(char c) { return Hemmelig::fra(std::string(32, c)); }

// Two machines, each a key folder of its own in one private data folder.
class Virksomhet : public ::testing::Test, public keys::test::MedDatamappe {
 protected:
  void SetUp() override {
    a = rot / "a";
    b = rot / "b";
    // The folders start with different keys, so finding 'a' in b later proves that enrolment
    // replaced b's own.
    ASSERT_TRUE(keys::lager::skriv_ny_nokkel_med(lag(a), rot_av('a'), Meta{}).ok());
    ASSERT_TRUE(keys::lager::skriv_ny_nokkel_med(lag(b), rot_av('b'), Meta{}).ok());
  }
  static fs::path lag(const fs::path& p) {
    fs::create_directories(p);
    return p;
  }
  // Reads the folder anew on each call, so it sees what the call under test stored. The folder
  // must already hold a key, since the result is dereferenced unchecked.
  Meta meta(const fs::path& m) { return (*keys::lager::les_nokkel_med_meta(m))->meta; }
  Hemmelig rot_i(const fs::path& m) { return std::move(keys::lager::les_nokkel_med_meta(m).verdi()->rot); }
  fs::path a, b;
};

// The rows cover a name of nothing but white space, a passphrase of 11 characters (6 + 1 + 4), and
// one whose length depends on what is counted.
TEST_F(Virksomhet, CreationChecksNameAndPassphraseAndHappensOnce) {
  struct Tilfelle {
    std::string navn, pass, ventet;
  } tilfeller[] = {
      {" \u3000 ", PASS, std::string(tekster::skriv_navn)},
      {"Etaten", "elleve tegn", "Passordfrasen må være minst 12 tegn."},
      // Six characters outside the BMP are twelve UTF-16 units but six characters.
      {"Etaten", "\U0001F511\U0001F511\U0001F511\U0001F511\U0001F511\U0001F511", "Passordfrasen må være minst 12 tegn."},
  };
  for (const auto& t : tilfeller) EXPECT_EQ(opprett(a, t.navn, t.pass, INGEN).feiltekst(), t.ventet) << t.navn;
  // The refused attempts must not have touched the stored record.
  EXPECT_TRUE(meta(a).er_standard());
  EXPECT_EQ(opprett(rot / "tom", "Etaten", PASS, INGEN).feiltekst(), tekster::ingen_nokkel_enna);

  // The no-break space and the plain spaces around the name are trimmed off; the one inside it
  // stays, as the expected status shows.
  auto s = opprett(a, "\u00A0 Øst kommune ", PASS, INGEN);
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_EQ(s->dump(), R"({"rolle":"ansvarlig","virksomhet":"Øst kommune","eksport":true,"venter":false,"pakke":null,"samarbeid":[]})");
  EXPECT_TRUE(rot_i(a) == rot_av('a')) << "nøkkelen er den samme";
  EXPECT_EQ(meta(a).salt->size(), 24u);
  EXPECT_EQ(meta(a).avtrykk->size(), 44u);
  EXPECT_EQ(opprett(a, "Igjen", PASS, INGEN).feiltekst(), tekster::alt_virksomhet);
  EXPECT_TRUE(keys::sjekk_ansvarlig(meta(a), std::string_view(PASS)).ok());
  // The passphrase is not trimmed as the name is: one leading space makes it a different phrase.
  EXPECT_EQ(keys::sjekk_ansvarlig(meta(a), std::string_view(" " + PASS)).feiltekst(), "Feil passordfrase.");
}

TEST_F(Virksomhet, TheStatusOfAFreshMachineAndThePolicysExportSwitch) {
  // A folder without a key is no error here; it reads as an owner with no organisation.
  auto s = nokkel_status(rot / "tom", INGEN);
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->dump(), R"({"rolle":"eier","virksomhet":null,"eksport":true,"venter":false,"pakke":null,"samarbeid":[]})");
  auto uten = *retningslinjer::tolk(R"({"versjon":1,"nokkelEksport":false})");
  EXPECT_EQ((*nokkel_status(a, uten))["eksport"], false);
  // A policy that could not be read does not switch export off; only a policy that was read and
  // says so does, as in the case above.
  EXPECT_EQ((*nokkel_status(a, retningslinjer::Feiltekst{"ødelagt"}))["eksport"], true);
  ASSERT_TRUE(keys::legg_til_samarbeid(a, rot_av('s'), "Partner").ok());
  auto id = *nokkelpakke::nokkel_id(rot_av('s'));
  EXPECT_EQ((*nokkel_status(a, INGEN))["samarbeid"].dump(), R"([{"id":")" + id + R"(","virksomhet":"Partner"}])");
}

TEST_F(Virksomhet, AColleagueIsEnrolledByRequestAndAnswerAfterTheCheckCode) {
  ASSERT_TRUE(opprett(a, "Etaten", PASS, INGEN).ok());
  auto f = foresporsel(b, "  Kari Nordmann ", "kari-pc");
  ASSERT_TRUE(f.ok()) << f.feiltekst();
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // prefix.
  EXPECT_EQ(f->tekst.rfind(FORESPORSEL, 0), 0u);
  EXPECT_EQ((*nokkel_status(b, INGEN))["venter"], true);
  // Three digits, a space and three digits make 7, with the space at index 3.
  ASSERT_EQ(f->kontrollkode.size(), 7u);
  EXPECT_EQ(f->kontrollkode[3], ' ');

  // Pasted through a mail program: a greeting, line breaks and indentation, a full stop.
  std::string sendt = "Hei!\n\n  " + f->tekst.substr(0, 30) + "\n    " + f->tekst.substr(30) + ".\n";
  auto lest = les_foresporsel(sendt);
  ASSERT_TRUE(lest.ok()) << lest.feiltekst();
  EXPECT_EQ(lest->navn, "Kari Nordmann");
  EXPECT_EQ(lest->maskin, "kari-pc");
  EXPECT_EQ(lest->kontrollkode, f->kontrollkode) << "begge maskinene viser samme kode";

  EXPECT_EQ(godkjenn(a, sendt, "feil frase her").feiltekst(), "Feil passordfrase.");
  // The phrase is right but the folder is not the custodian's, so the role decides and the text
  // differs from that of a wrong phrase.
  EXPECT_EQ(godkjenn(b, sendt, PASS).feiltekst(), tekster::bare_ansvarlig_melder_inn);
  auto svar = godkjenn(a, sendt, PASS);
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  EXPECT_EQ(svar->rfind(INNMELDING, 0), 0u);

  // One ciphertext byte changed, the Base64 of the same length: the seal refuses it.
  auto j = *tekst_inn(*svar, INNMELDING);
  auto ct = *base64_dekod(j["ct"].get<std::string>());
  // Flipping one bit in the decoded bytes keeps the length and the JSON valid, so only the
  // authentication of the ciphertext can fail.
  ct[0] ^= 1;
  j["ct"] = base64_kod(ct);
  const std::string tuklet = std::string(INNMELDING) + base64url_kod(j.dump());
  const std::string id_a = *nokkelpakke::nokkel_id(rot_av('a'));
  EXPECT_EQ(ta_i_bruk(b, tuklet, id_a, INGEN).feiltekst(), tekster::kan_ikke_apnes);
  EXPECT_EQ(meta(b).rolle, "eier");

  // The answer shows its key id first; one that is not the custodian's is never installed.
  auto vist = les_svar(b, *svar);
  ASSERT_TRUE(vist.ok()) << vist.feiltekst();
  EXPECT_EQ(vist->nokkelId, id_a);
  EXPECT_EQ(vist->virksomhet, "Etaten");
  const std::string annen = *nokkelpakke::nokkel_id(rot_av('x'));
  // The answer opens, but the id the user confirmed belongs to key 'x'. The error names the id
  // actually found, and the pending secret stays on disk so the same answer can still be installed
  // below.
  EXPECT_EQ(ta_i_bruk(b, *svar, annen, INGEN).feiltekst(), tekster::feil_nokkel_id(id_a));
  EXPECT_EQ(meta(b).rolle, "eier");
  EXPECT_TRUE(fs::exists(b / FORESPORSELFIL));

  auto s = ta_i_bruk(b, *svar, id_a, INGEN);
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_EQ((*s)["rolle"], "medlem");
  EXPECT_EQ((*s)["virksomhet"], "Etaten");
  EXPECT_EQ((*s)["venter"], false);
  // No policy is given here, so it is the member role that turns export off.
  EXPECT_EQ((*s)["eksport"], false);
  EXPECT_TRUE(rot_i(b) == rot_av('a'));
  EXPECT_FALSE(meta(b).salt);
  EXPECT_EQ(keys::tidligere_mapper(b)->size(), 1u) << "den personlige nøkkelen er lagt til side";
  // Installing used up the pending request, so the same answer cannot be installed twice.
  EXPECT_EQ(ta_i_bruk(b, *svar, id_a, INGEN).feiltekst(), tekster::ingen_foresporsel);
  EXPECT_EQ(foresporsel(b, "Kari", "").feiltekst(), tekster::alt_virksomhet);
}

TEST_F(Virksomhet, AnAnswerOpensOnlyForTheRequestItWasMadeFor) {
  ASSERT_TRUE(opprett(a, "Etaten", PASS, INGEN).ok());
  auto forste = *foresporsel(b, "Kari", "");
  auto svar = *godkjenn(a, forste.tekst, PASS);
  (void)*foresporsel(b, "Kari", "");
  // The second request has replaced the pending secret in b, so the answer to the first is now
  // addressed to a key this machine no longer holds.
  const std::string id_a = *nokkelpakke::nokkel_id(rot_av('a'));
  EXPECT_EQ(ta_i_bruk(b, svar, id_a, INGEN).feiltekst(), tekster::annen_maskin);
  EXPECT_EQ(meta(b).rolle, "eier");
  // With no pending request the answer is refused for that reason, before any question of whom it
  // was meant for.
  EXPECT_EQ(ta_i_bruk(rot / "tom", svar, id_a, INGEN).feiltekst(), tekster::ingen_foresporsel);
}

TEST_F(Virksomhet, BrokenTextsAreNamedForWhatIsWrong) {
  auto f = *foresporsel(b, "Kari", "");
  auto j = *tekst_inn(f.tekst, FORESPORSEL);
  // Copies the valid request and changes one field, so a row fails for that field alone.
  auto med = [&](const char* n, nlohmann::json v) {
    auto k = j;
    k[n] = v;
    return std::string(FORESPORSEL) + base64url_kod(k.dump());
  };
  // White space is removed before decoding, so the letters of a trailing greeting run into the
  // record and spoil it. The prefix must match in case. A pub of 31 bytes is one short of an
  // X25519 key and counts as damaged, while a missing field counts as an incomplete text.
  struct Tilfelle {
    const char* hva;
    std::string tekst, ventet;
  } tilfeller[] = {
      {"ord etter teksten", f.tekst + " Hilsen Kari", std::string(tekster::ikke_hel)},
      {"små bokstaver i forleddet", "nivra-forespørsel-" + f.tekst.substr(FORESPORSEL.size()),
       std::string(tekster::ikke_fra_nivra)},
      {"avkortet", f.tekst.substr(0, f.tekst.size() - 7), std::string(tekster::ikke_hel)},
      {"pub på 31 byte", med("pub", base64_kod(std::string(31, 'p'))), std::string(tekster::foresporsel_skadet)},
      {"uten maskin", [&] { auto k = j; k.erase("maskin"); return std::string(FORESPORSEL) + base64url_kod(k.dump()); }(),
       std::string(tekster::ikke_hel)},
  };
  for (const auto& t : tilfeller) EXPECT_EQ(les_foresporsel(t.tekst).feiltekst(), t.ventet) << t.hva;
  // The check code follows the key alone.
  EXPECT_NE(les_foresporsel(med("pub", base64_kod(std::string(32, 'q'))))->kontrollkode, f.kontrollkode);
  // A new name leaves the code unchanged, so comparing codes confirms the key and not the name
  // shown beside it.
  EXPECT_EQ(les_foresporsel(med("navn", "Ola"))->kontrollkode, f.kontrollkode);
}

}  // namespace
}  // namespace nivra::organisation::virksomhet
