/*
 * Runs the key commands through the table's dispatcher and checks both the answers and the files
 * they leave in a data folder made for the tests. Most tests make or install a key, run commands
 * that depend on it, and then compare ids, file bytes or error texts. The order of calls matters
 * within a test, since the first command that needs the key in use creates it. Some conditions
 * that the commands refuse to produce, such as a broken number book, are set up by writing to the
 * store directly.
 */
#include "keys/kommandoer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <map>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/lager.h"
#include "keys/nokkelfil.h"
#include "platform/dialoger.h"
#include "keys/nummerbok.h"
#include "keys/samarbeid.h"
#include "keys/tekster.h"
#include "keys/testhjelp.h"

namespace nivra::keys {
namespace {

using test::MedDatamappe;

// googletest builds a new fixture for each test, so the command table is filled afresh in SetUp
// and nothing registered in one test reaches the next.
class Kommandoer : public ::testing::Test, public MedDatamappe {
 protected:
  void SetUp() override { registrer_kommandoer(tabell); }
  // Through the table's own dispatcher, as the shell calls it.
  Svar kall(const std::string& navn, json args = json::object()) {
    // The answer is read straight after utfor returns, so the callback must have run by then. The
    // tests use this for commands of all three modes.
    std::optional<Svar> svar;
    utfor(tabell, Kall{navn, std::move(args)}, [&](Svar s) { svar = std::move(s); }, nullptr);
    return std::move(*svar);
  }
  // For calls expected to succeed. A failure is recorded with the command's name and error text,
  // and the test goes on with a null value instead of stopping.
  json ok(const std::string& navn, json args = json::object()) {
    auto s = kall(navn, std::move(args));
    EXPECT_TRUE(s.ok()) << navn << ": " << (s.ok() ? "" : s.feiltekst());
    return s.ok() ? *s : json();
  }
  Kommandotabell tabell;
};

// Pins the complete set of commands and the mode of each. A command added, renamed or moved to
// another mode must be changed here too.
TEST_F(Kommandoer, AllAreRegisteredAsynchronous) {
  std::vector<std::string> ventet = {"kodenokkel_alle_id", "kodenokkel_apne",     "kodenokkel_dekrypter",
                                     "kodenokkel_id",      "kodenokkel_koder",    "kodenokkel_krypter",
                                     "kodenokkel_lukk",    "kodenokkel_nummerbok", "kodenokkel_tidligere_id",
                                     "nokkelring_ma_sporre", "nummerbok_les",     "nummerbok_skriv",   "nummerbok_slipp",
                                     "samarbeid_fjern",    "samarbeid_liste"};
  for (const auto& n : ventet) EXPECT_EQ(tabell.finn(n)->modus, Modus::A) << n;
  // The key commands: the quick ones answer at once, the export's derivations go to the pool.
  std::map<std::string, Modus> nokkel = {{"pseudonym_finnes", Modus::S},         {"pseudonym_installer", Modus::S},
                                         {"pseudonym_nokkelfil_hode", Modus::S}, {"pseudonym_ord", Modus::A},
                                         {"pseudonym_importer_fil", Modus::A},   {"pseudonym_eksporter", Modus::AB},
                                         {"nummerbok_laas", Modus::AB}};
  for (const auto& [n, m] : nokkel) {
    ASSERT_TRUE(tabell.finn(n)) << n;
    EXPECT_EQ(tabell.finn(n)->modus, m) << n;
    ventet.push_back(n);
  }
  // The table is expected to give its names in sorted order, so the joined list is sorted before
  // the comparison.
  std::sort(ventet.begin(), ventet.end());
  EXPECT_EQ(tabell.navn(), ventet);
}

// The order carries the test: first the commands that must not create a key, then the check that
// no key file exists, and only then one that needs the key in use. Even an empty list of questions
// is enough for kodenokkel_koder to create it.
TEST_F(Kommandoer, EmptyListsAnswerEmptyListsAndOnlyKeyInUseCommandsCreateAKey) {
  for (const char* n : {"kodenokkel_dekrypter"}) EXPECT_EQ(ok(n, {{"sporsmal", json::array()}}), json::array());
  EXPECT_EQ(ok("kodenokkel_apne", {{"data", json::array()}}), json::array());
  EXPECT_EQ(ok("kodenokkel_alle_id"), json::array());
  EXPECT_EQ(ok("kodenokkel_tidligere_id"), json::array());
  EXPECT_EQ(ok("nokkelring_ma_sporre"), false);
  EXPECT_FALSE(fs::exists(hoved() / lager::FILNAVN));
  EXPECT_EQ(ok("kodenokkel_koder", {{"sporsmal", json::array()}}), json::array());
  EXPECT_TRUE(fs::exists(hoved() / lager::FILNAVN));
  EXPECT_EQ(ok("kodenokkel_alle_id"), json::array({ok("kodenokkel_id")}));
}

TEST_F(Kommandoer, CodesTakeTheirLengthFromTheQuestion) {
  // The first three ask for the same thing in different ways: null, 10 and no length all mean 10
  // characters.
  json sp = json::array({{{"type", "person"}, {"entityKey", "person:ola"}, {"lengde", nullptr}},
                         {{"type", "person"}, {"entityKey", "person:ola"}, {"lengde", 10}},
                         {{"type", "person"}, {"entityKey", "person:ola"}},
                         {{"type", "person"}, {"entityKey", "person:ola"}, {"lengde", 2}},
                         {{"type", "person"}, {"entityKey", "person:ola"}, {"lengde", 16}}});
  json k = ok("kodenokkel_koder", {{"sporsmal", sp}});
  ASSERT_EQ(k.size(), 5u);
  EXPECT_EQ(k[0], k[1]);
  EXPECT_EQ(k[0], k[2]);
  // A length of 2 is raised to 4.
  EXPECT_EQ(k[3].get<std::string>().size(), 4u);
  // A longer code starts with the shorter one: the first 10 of the 16 characters are the default
  // code.
  EXPECT_EQ(k[4].get<std::string>().substr(0, 10), k[0]);
  auto negativ = kall("kodenokkel_koder", {{"sporsmal", json::array({{{"type", "a"}, {"entityKey", "b"}, {"lengde", -1}}})}});
  ASSERT_FALSE(negativ.ok());
  // Only the start of the message is compared, which names the argument and the command; the
  // reason after it is left open.
  EXPECT_EQ(negativ.feiltekst().rfind("invalid args `sporsmal` for command `kodenokkel_koder`: ", 0), 0u);
  auto mangler = kall("kodenokkel_koder", {{"sporsmal", json::array({{{"type", "a"}}})}});
  // The second half of the message is the text thrown by felt_tekst, and the dispatcher adds the
  // part before it.
  EXPECT_EQ(mangler.feiltekst(), "invalid args `sporsmal` for command `kodenokkel_koder`: missing field `entityKey`");
  EXPECT_EQ(kall("kodenokkel_koder").feiltekst(),
            "invalid args `sporsmal` for command `kodenokkel_koder`: command kodenokkel_koder missing required key sporsmal");
}

TEST_F(Kommandoer, ValuesOpenWithTheKeyInUseOrACollaborationKeyAndOtherwiseGiveNull) {
  json v = ok("kodenokkel_krypter", {{"sporsmal", json::array({{{"token", "PERSON"}, {"kode", "K1"}, {"tekst", "Ola"}},
                                                              {{"token", "PERSON"}, {"kode", "K2"}, {"tekst", ""}}})}});
  ASSERT_EQ(v.size(), 2u);
  // A value made by a partner's key that is kept here as a collaboration key.
  auto partner = *Nokler::fra_rot(std::string(32, 'p'));
  ASSERT_TRUE(*legg_til_samarbeid(hoved(), Hemmelig::fra(std::string(32, 'p')), "Partner"));
  auto fremmed = *Nokler::fra_rot(std::string(32, 'f'));
  std::string med_u = v[0].get<std::string>();
  // One changed character is enough for the value to be answered with null.
  med_u[3] = 'U';
  // In order: a value from the key in use, an empty text from the same key, one from the partner's
  // key, one from a key not kept here, the first value asked for under another token, and the
  // changed one.
  json sp = json::array({{{"token", "PERSON"}, {"kode", "K1"}, {"chiffer", v[0]}},
                         {{"token", "PERSON"}, {"kode", "K2"}, {"chiffer", v[1]}},
                         {{"token", "PERSON"}, {"kode", "K9"}, {"chiffer", *partner->krypter("PERSON", "K9", "Kari")}},
                         {{"token", "PERSON"}, {"kode", "K9"}, {"chiffer", *fremmed->krypter("PERSON", "K9", "Kari")}},
                         {{"token", "FNR"}, {"kode", "K1"}, {"chiffer", v[0]}},
                         {{"token", "PERSON"}, {"kode", "K1"}, {"chiffer", med_u}}});
  // An empty text that opens is "" and not null, so the page can tell it from a value that did not
  // open.
  EXPECT_EQ(ok("kodenokkel_dekrypter", {{"sporsmal", sp}}), json::array({"Ola", "", "Kari", nullptr, nullptr, nullptr}));
}

TEST_F(Kommandoer, SealedCutOutsOpenAndOneBadItemFailsTheWholeCall) {
  json lukket = ok("kodenokkel_lukk", {{"data", json::array({base64_kod("piksler"), base64_kod("")})}});
  ASSERT_EQ(lukket.size(), 2u);
  auto fremmed = *Nokler::fra_rot(std::string(32, 'f'));
  json data = lukket;
  // Sealed with a key that is not kept here, so it is well formed but cannot be opened.
  data.push_back(base64_kod(som_tekst(*fremmed->lukk("annet"))));
  // The middle item is the base64 of no bytes, which is the empty string; only the foreign
  // envelope gives null.
  EXPECT_EQ(ok("kodenokkel_apne", {{"data", data}}), json::array({base64_kod("piksler"), "", nullptr}));
  for (const char* navn : {"kodenokkel_apne", "kodenokkel_lukk"}) {
    // Each breaks the encoding in its own way: characters outside the alphabet, no padding, one
    // padding sign where two are needed, and the URL-safe "-" in place of a standard character.
    for (const char* feil : {"ikke base64!", "cGlrc2xlcg", "cGlrc2xlcg=", "cGlr-2xlcg=="}) {
      // The first item is valid for both commands, so the refusal comes from the second and shows
      // that no partial list is returned.
      auto s = kall(navn, {{"data", json::array({lukket[0], feil})}});
      ASSERT_FALSE(s.ok()) << navn << " " << feil;
      EXPECT_EQ(s.feiltekst(), tekst::UGYLDIG_BASE64);
    }
  }
}

TEST_F(Kommandoer, NumberBookKeyIsThe64ByteKeyOfTheKeyInUse) {
  json n = ok("kodenokkel_nummerbok");
  EXPECT_EQ(n["id"], ok("kodenokkel_id"));
  // 64 bytes take 22 groups of four characters, counting the padded last one: 88 in all.
  EXPECT_EQ(n["nokkel"].get<std::string>().size(), 88u);
  EXPECT_EQ(base64_dekod(n["nokkel"].get<std::string>())->size(), 64u);
}

TEST_F(Kommandoer, ReplacedKeysAreListedAndStillOpenTheirValues) {
  std::string gammel_id = ok("kodenokkel_id");
  json v = ok("kodenokkel_krypter", {{"sporsmal", json::array({{{"token", "T"}, {"kode", "K"}, {"tekst", "gammel"}}})}});
  // has_value shows that the old key was moved aside; with no earlier key there would be nothing
  // to report.
  ASSERT_TRUE(installer_med(hoved(), Hemmelig::fra(std::string(32, 'n')), Meta{})->has_value());
  tom_minne();
  EXPECT_NE(ok("kodenokkel_id"), gammel_id);
  EXPECT_EQ(ok("kodenokkel_tidligere_id"), json::array({gammel_id}));
  // The value was made before the change, so it opens only because the replaced key is still part
  // of the set that is tried.
  EXPECT_EQ(ok("kodenokkel_dekrypter", {{"sporsmal", json::array({{{"token", "T"}, {"kode", "K"}, {"chiffer", v[0]}}})}}),
            json::array({"gammel"}));
}

TEST_F(Kommandoer, NumberBookIsReadAndReplacedAsAJsonObject) {
  EXPECT_EQ(ok("nummerbok_les"), "{}");
  EXPECT_TRUE(fs::is_directory(hoved()));
  // "versjon" stands before "bøker" on purpose useful for the comparison below: the text must come
  // back byte for byte, while writing it out from a key-sorted JSON object would change the order.
  const std::string bok = R"({"versjon":1,"bøker":{"ABCD-EFGH:nummerbok":{"versjon":1,"typer":{}}}})";
  EXPECT_EQ(ok("nummerbok_skriv", {{"json", bok}}), nullptr);
  EXPECT_EQ(ok("nummerbok_les"), bok);
  // An array, a number, broken JSON and an empty text: the first two are valid JSON but not
  // objects, and all four get the same answer.
  for (const char* feil : {"[1,2]", "7", "{ikke", ""}) {
    auto s = kall("nummerbok_skriv", {{"json", feil}});
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.feiltekst(), tekst::NUMMERBOK_IKKE_OBJEKT);
  }
  // The refused writes left the stored book as it was, and no temporary file behind.
  EXPECT_EQ(ok("nummerbok_les"), bok);
  EXPECT_FALSE(fs::exists(hoved() / "nummerbok.json.tmp"));

  // Written past nummerbok_skriv, which would refuse it, to see how reading handles a file that is
  // not an object.
  ASSERT_TRUE(skriv_atomisk(hoved() / "nummerbok.json", "[]").ok());
  EXPECT_EQ(kall("nummerbok_les").feiltekst(), tekst::NUMMERBOK_ULESELIG);
  // The byte 0xff never occurs in UTF-8, so this file fails on its encoding and gets a different
  // error from the one above.
  ASSERT_TRUE(skriv_atomisk(hoved() / "nummerbok.json", "{\"a\":\"\xff\"}").ok());
  EXPECT_EQ(kall("nummerbok_les").feiltekst(), tekst::IKKE_UTF8);
}

TEST_F(Kommandoer, NumberBookLockShutsOutASecondTakerInThisProcessAndAnotherUntilLetGo) {
  // With a wait of 0 the lock is taken at once or not at all; here it is free.
  json nr = ok("nummerbok_laas", {{"vent", 0}});
  ASSERT_TRUE(nr.is_number_integer());
  EXPECT_TRUE(fs::exists(hoved() / "nummerbok.laas"));
  // A second taker in this process waits its time out and is told in words.
  auto t0 = std::chrono::steady_clock::now();
  auto s = kall("nummerbok_laas", {{"vent", 200}});
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst(), tekst::NUMMERBOK_OPPTATT);
  // Only a lower bound is checked: the second taker must have used its whole wait, however slow
  // the machine is.
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
  // Another process is shut out too (util-linux flock, started through exec, so it holds none
  // of this process's files), and gets the lock once it is let go.
  const std::string andre = "flock -n '" + (hoved() / "nummerbok.laas").string() + "' true";
  // With -n flock gives up at once instead of waiting, so a non-zero status means the lock was
  // held.
  EXPECT_NE(std::system(andre.c_str()), 0);
  EXPECT_EQ(ok("nummerbok_slipp", {{"laas", nr}}), nullptr);
  EXPECT_EQ(std::system(andre.c_str()), 0);
  // A lock let go twice, or never taken, is refused.
  EXPECT_EQ(kall("nummerbok_slipp", {{"laas", nr}}).feiltekst(), tekst::NUMMERBOK_UKJENT_LAAS);
  // The refused release did no harm: the lock can still be taken and let go under a new number.
  json igjen = ok("nummerbok_laas", {{"vent", 1000}});
  EXPECT_EQ(ok("nummerbok_slipp", {{"laas", igjen}}), nullptr);
}

// The second argument of nummerbok::ta is the age in milliseconds after which a lock held in this
// process counts as left behind and may be taken over.
TEST_F(Kommandoer, NumberBookLockLeftByADeadPageInThisProcessIsLetGoForTheNextTaker) {
  auto forlatt = nummerbok::ta(0);
  ASSERT_TRUE(forlatt.ok());
  // Held a moment: still in use, so the next taker waits and is refused.
  EXPECT_EQ(nummerbok::ta(50, 60'000).feiltekst(), tekst::NUMMERBOK_OPPTATT);
  // The first lock is now at least 30 ms old, which is past the limit of 20 given below, so it is
  // taken over without any wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto neste = nummerbok::ta(0, 20);
  ASSERT_TRUE(neste.ok()) << neste.feiltekst();
  // The old number is dead once the lock has a new holder, so a late release from the first one
  // cannot let go of the second one's lock.
  EXPECT_EQ(nummerbok::slipp(*forlatt).feiltekst(), tekst::NUMMERBOK_UKJENT_LAAS);
  EXPECT_TRUE(nummerbok::slipp(*neste).ok());
}

TEST_F(Kommandoer, NumberBookOfExactly64MiBIsAcceptedAndOneByteMoreIsNot) {
  // The text around the filler is eight characters, six before and two after, so GRENSE - 8
  // letters make exactly GRENSE bytes. With GRENSE - 7 below, the book is one byte too long.
  std::string stor = "{\"x\":\"" + std::string(nummerbok::GRENSE - 8, 'a') + "\"}";
  ASSERT_EQ(stor.size(), nummerbok::GRENSE);
  EXPECT_TRUE(nummerbok::skriv(stor).ok());
  EXPECT_EQ(nummerbok::les()->size(), nummerbok::GRENSE);
  std::string for_stor = "{\"x\":\"" + std::string(nummerbok::GRENSE - 7, 'a') + "\"}";
  EXPECT_EQ(nummerbok::skriv(for_stor).feiltekst(), tekst::NUMMERBOK_FOR_STOR);
  // Placed on disk directly, since nummerbok::skriv refuses it; reading holds to the same limit on
  // its own.
  ASSERT_TRUE(skriv_atomisk(hoved() / "nummerbok.json", for_stor).ok());
  EXPECT_EQ(nummerbok::les().feiltekst(), tekst::NUMMERBOK_ULESELIG);
}

TEST_F(Kommandoer, CollaborationCommandsListAndRemove) {
  ASSERT_TRUE(*legg_til_samarbeid(*lager::mappe(), Hemmelig::fra(std::string(32, 'p')), "Partner"));
  std::string id = (*Nokler::fra_rot(std::string(32, 'p')))->id();
  EXPECT_EQ(ok("samarbeid_liste"), json::array({{{"id", id}, {"virksomhet", "Partner"}}}));
  EXPECT_EQ(ok("samarbeid_fjern", {{"id", id}}), json::array());
  // The key is already gone, so a second removal is an error and not a silent success.
  EXPECT_EQ(kall("samarbeid_fjern", {{"id", id}}).feiltekst(), tekst::FANT_IKKE_SAMARBEID);
  // An id shaped like a path gets the same answer as an unknown one.
  EXPECT_EQ(kall("samarbeid_fjern", {{"id", "../.."}}).feiltekst(), tekst::FANT_IKKE_SAMARBEID);
}

TEST_F(Kommandoer, KeyringProbeAsksOnlyWhenAKeyIsStored) {
  // The keyring is locked from the start, yet the first answer is false because no key is stored
  // that would need it.
  ring.laast = true;
  EXPECT_EQ(ok("nokkelring_ma_sporre"), false);
  // Run for its side effect: it creates and stores the key in use, and from then on the state of
  // the keyring decides the answer.
  ok("kodenokkel_id");
  EXPECT_EQ(ok("nokkelring_ma_sporre"), true);
  ring.laast = false;
  EXPECT_EQ(ok("nokkelring_ma_sporre"), false);
}

TEST_F(Kommandoer, RefusedKeyringIsTheAnswerAndNoKeyIsWritten) {
  ring.nekt = true;
  // The keyring's own refusal comes through unchanged as the command's error text, and creating
  // the key stops before a file is written.
  EXPECT_EQ(kall("kodenokkel_id").feiltekst(), "nektet");
  EXPECT_FALSE(fs::exists(hoved() / lager::FILNAVN));
  EXPECT_EQ(ring.tillegg, 0);
}


// --- the key commands ---------------------------------------------------------------------

std::string feil_av(const Svar& s) { return s.ok() ? "ok" : s.feiltekst(); }
// Base64 of n equal bytes: a key of the right length by default, or of a wrong length when n is
// given.
std::string b64_av(std::uint8_t fyll, std::size_t n = 32) { return base64_kod(std::string(n, char(fyll))); }

TEST_F(Kommandoer, WordsKeyIsTheKeyInUseAndInstallingItAgainChangesNothing) {
  EXPECT_EQ(ok("pseudonym_finnes"), false);
  EXPECT_FALSE(fs::exists(hoved() / lager::FILNAVN));
  EXPECT_EQ(feil_av(kall("pseudonym_ord", {{"ansvarligPassfrase", nullptr}})), tekst::INGEN_NOKKEL_ENNA);
  auto id = ok("kodenokkel_id");
  auto rot = ok("pseudonym_ord", {{"ansvarligPassfrase", nullptr}}).get<std::string>();
  // 32 bytes make 44 base64 characters.
  EXPECT_EQ(rot.size(), 44u);
  auto for_ = les_fil(hoved() / lager::FILNAVN);
  EXPECT_EQ(ok("pseudonym_installer", {{"nokkel", rot}}), nullptr);
  // Compared byte for byte, so installing the same key must not even rewrite the file.
  EXPECT_EQ(*les_fil(hoved() / lager::FILNAVN), *for_);
  EXPECT_EQ(feil_av(kall("pseudonym_installer", {{"nokkel", "!!"}})), tekst::UGYLDIG_ROTNOKKEL);
  // 31 bytes in correct base64 pass the check of the encoding and fail on the length, which has
  // its own error text.
  EXPECT_EQ(feil_av(kall("pseudonym_installer", {{"nokkel", b64_av(1, 31)}})), tekst::FEIL_LENGDE);

  // Another key: the old one is moved aside and still opens what it made.
  auto flyttet = ok("pseudonym_installer", {{"nokkel", b64_av(7)}});
  ASSERT_TRUE(flyttet.is_string());
  EXPECT_TRUE(fs::exists(fs::path(flyttet.get<std::string>()) / lager::FILNAVN));
  EXPECT_EQ(ok("pseudonym_ord", {{"ansvarligPassfrase", nullptr}}), b64_av(7));
  // The replaced key is listed by the id it had while in use.
  EXPECT_EQ(ok("kodenokkel_tidligere_id"), json::array({id}));
  // Words of the old key bring it back.
  EXPECT_TRUE(ok("pseudonym_installer", {{"nokkel", rot}}).is_string());
  // The id follows from the key alone, so the old words bring back the same id and not just a
  // working key.
  EXPECT_EQ(ok("kodenokkel_id"), id);
}

TEST_F(Kommandoer, AKeyFileExportsChecksItselfAndImportsWithItsPassphrase) {
  auto id = ok("kodenokkel_id").get<std::string>();
  const std::string pass = "en lang nok passordfrase";
  json eksport = {{"passfrase", pass}, {"nokkelId", id}, {"laget", "2026-12-15"},
                  {"sti", (rot / "nøkkel.txt").string()}, {"ansvarligPassfrase", nullptr}};
  EXPECT_FALSE(kall("pseudonym_eksporter", eksport).ok()) << "a path no save dialog gave is refused";
  EXPECT_FALSE(fs::exists(rot / "nøkkel.nivranokkel"));
  // Stands in for the user choosing these paths in the save dialog. The paths are given as chosen,
  // before the export changes the extension.
  plattform::husk_lagringssted((rot / "nøkkel.txt").string());
  plattform::husk_lagringssted((rot / "kort").string());
  auto sti = ok("pseudonym_eksporter", eksport);
  EXPECT_EQ(sti, (rot / "nøkkel.nivranokkel").string());
  // The first export made the file, and a second one to the same place must not overwrite it.
  EXPECT_EQ(feil_av(kall("pseudonym_eksporter", eksport)), tekst::FILEN_FINNES);
  auto kort = eksport;
  kort["passfrase"] = "for kort";
  kort["sti"] = (rot / "kort").string();
  EXPECT_EQ(feil_av(kall("pseudonym_eksporter", kort)), tekst::PASSFRASE_KORT);
  // The short passphrase is refused before anything is written, so no half-made file is left.
  EXPECT_FALSE(fs::exists(rot / "kort.nivranokkel"));
  EXPECT_EQ(ok("pseudonym_nokkelfil_hode", {{"sti", sti}}), (json{{"nokkelId", id}, {"laget", "2026-12-15"}}));

  // The file holds the key already in use, so nothing is moved and the role stays "eier".
  EXPECT_EQ(ok("pseudonym_importer_fil", {{"sti", sti}, {"passfrase", pass}}),
            (json{{"nokkelId", id}, {"samme", true}, {"flyttet", nullptr}, {"rolle", "eier"}}));

  // Over another key: a wrong passphrase changes nothing, the right one brings the key back.
  ok("pseudonym_installer", {{"nokkel", b64_av(9)}});
  // The bytes are kept so that the failed import below can be shown to leave the key file
  // untouched.
  auto for_ = les_fil(hoved() / lager::FILNAVN);
  EXPECT_EQ(feil_av(kall("pseudonym_importer_fil", {{"sti", sti}, {"passfrase", pass + "!"}})), tekst::FEIL_PASSFRASE);
  EXPECT_EQ(*les_fil(hoved() / lager::FILNAVN), *for_);
  auto svar = ok("pseudonym_importer_fil", {{"sti", sti}, {"passfrase", pass}});
  EXPECT_EQ(svar["samme"], false);
  EXPECT_TRUE(svar["flyttet"].is_string());
  // The imported key has the id it had before the export, although another key was in use in
  // between.
  EXPECT_EQ(ok("kodenokkel_id"), id);
}

TEST_F(Kommandoer, AMembersKeyIsNeitherReplacedNorExported) {
  ok("pseudonym_installer", {{"nokkel", b64_av(3)}});
  // The role is set directly in the store, because pseudonym_installer gives a key standard
  // metadata.
  ASSERT_TRUE(lager::skriv_meta(hoved(), Meta{"medlem", "Etaten", {}, {}}).ok());
  EXPECT_EQ(feil_av(kall("pseudonym_installer", {{"nokkel", b64_av(4)}})), tekst::MEDLEM_BYTTER_IKKE);
  // The member's key is refused for words as well as for replacement, each with its own message.
  EXPECT_EQ(feil_av(kall("pseudonym_ord", {{"ansvarligPassfrase", nullptr}})), tekst::MEDLEM_EKSPORTERER_IKKE);
}

TEST_F(Kommandoer, ACustodiansKeyFileGivesTheRoleBack) {
  auto hovedmappe = lager::mappe();
  ASSERT_TRUE(hovedmappe.ok());
  ok("pseudonym_installer", {{"nokkel", b64_av(5)}});
  auto id = ok("kodenokkel_id").get<std::string>();
  Meta ansvarlig{"ansvarlig", "Etaten", "c2FsdHNhbHRzYWx0c2FsdA==", "YXZ0cnlr"};
  // Made from the same 32 bytes of 5 as the installed key, so the import sees the same key and
  // only the metadata is new.
  auto fil = lag_nokkelfil_med(Hemmelig::fra(std::string(32, char(5))), ansvarlig, id, "2026-12-15", "passordfrase nr en", 64, 1, 1);
  ASSERT_TRUE(fil.ok());
  ASSERT_TRUE(skriv_ny_fil(rot / "a.nivranokkel", *fil).ok());
  auto svar = ok("pseudonym_importer_fil", {{"sti", (rot / "a.nivranokkel").string()}, {"passfrase", "passordfrase nr en"}});
  // Nothing is moved and the key counts as the same, yet the role changes from the standard one to
  // the one in the file.
  EXPECT_EQ(svar, (json{{"nokkelId", id}, {"samme", true}, {"flyttet", nullptr}, {"rolle", "ansvarlig"}}));
  auto n = lager::les_nokkel_med_meta(*hovedmappe);
  // The whole metadata is compared, not just the role, so the organisation and the two base64
  // fields must have been stored too.
  EXPECT_EQ((*n)->meta, ansvarlig);
  // A file whose key does not match its header's id.
  auto feil_id = lag_nokkelfil_med(Hemmelig::fra(std::string(32, char(6))), std::nullopt, id, "d", "passordfrase nr en", 64, 1, 1);
  // This file holds a key of sixes under the id of the key of fives. Its passphrase is right, so
  // it opens and is stopped only when the id is derived again.
  ASSERT_TRUE(skriv_ny_fil(rot / "b.nivranokkel", *feil_id).ok());
  EXPECT_EQ(feil_av(kall("pseudonym_importer_fil", {{"sti", (rot / "b.nivranokkel").string()}, {"passfrase", "passordfrase nr en"}})),
            tekst::NOKKELFIL_FEIL_ID);
}

}  // namespace
}  // namespace nivra::keys
