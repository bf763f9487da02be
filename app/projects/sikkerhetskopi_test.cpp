/*
 * Runs the backup commands end to end against a temporary data folder and a small source tree,
 * then checks both the answers and what lies on disk. Most tests make a backup through the command
 * table, disturb the key, the stored items, the record or the source, and compare the exact error
 * text. Folder listings taken afterwards show that a failed backup or restore left no half-made
 * folder behind. A few steps call the library directly, where a test must forge a sealed record or
 * choose the fallback folder itself.
 */
#include "projects/sikkerhetskopi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>

#include "core/base64.h"
#include "core/filer.h"
#include "core/kommando.h"
#include "keys/testhjelp.h"

using namespace nivra;
using namespace nivra::projects::sikkerhetskopi;

namespace {

using Filkart = std::map<std::string, std::string>;

// Every regular file below `rot`, by relative path, with its bytes.
Filkart filene(const fs::path& rot) {
  // A missing root gives an empty map, so a failed restore shows as a difference between maps and
  // not as a thrown exception. Empty folders do not appear in the map, so tests that care about
  // them must check them separately.
  Filkart ut;
  if (!fs::exists(rot)) return ut;
  for (const auto& e : fs::recursive_directory_iterator(rot))
    if (e.is_regular_file()) ut[e.path().lexically_relative(rot).generic_string()] = *les_fil(e.path());
  return ut;
}

// Lists one level, folders and hidden names included, so a staging folder left behind makes the
// comparison fail.
std::set<std::string> navn_i(const fs::path& mappe) {
  std::set<std::string> ut;
  for (const auto& e : fs::directory_iterator(mappe)) ut.insert(e.path().filename().string());
  return ut;
}

// Replaces a file that already exists. The temporary stream closes at the end of its statement, so
// the bytes are written before the next command reads them.
void skriv(const fs::path& p, const std::string& innhold) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << innhold;
}

// Gives each test its own data folder, command table and source tree. The source sits one level
// down, in "arbeid", because restores land beside it: a listing of arbeid_ then shows exactly what
// a restore made.
class Sikkerhetskopier : public ::testing::Test {
 protected:
  void SetUp() override {
    registrer_kommandoer(tabell_);
    arbeid_ = miljo_.rot / "arbeid";
    kilde_ = arbeid_ / "Saker Nordmann";
    std::string binaert;
    // All 256 byte values, including zero and bytes that are not valid UTF-8, so a copy that
    // treats contents as text would be caught. The file holds them twice, 512 bytes in all.
    for (int i = 0; i < 256; ++i) binaert += static_cast<char>(i);
    kildefiler_ = {
        {"brev til Kari Nordmann.txt", "Kari Nordmann, fødselsnummer 01010112345"},
        {"rapport/møte æøå.docx", binaert + binaert},
        {"rapport/dypt/tom.txt", ""},
        {"bilde.heic", "ukjent filtype med innhold Ola Hansen"},
    };
    for (const auto& [rel, innhold] : kildefiler_) skriv(kilde_ / rel, innhold);
  }
  // The clock is set through a free function and not through the fixture, so a fixed time would
  // otherwise carry over into the next test in the same process.
  void TearDown() override { sett_klokke_for_test(std::nullopt); }

  // Reads the answer as soon as utfor returns, so the callback must have run by then. It also
  // writes to a local variable by reference, which rules out a later call.
  Svar kall(const std::string& navn, json args = json::object()) {
    std::optional<Svar> svar;
    utfor(tabell_, Kall{navn, std::move(args)}, [&](Svar s) { svar.emplace(std::move(s)); }, nullptr);
    return std::move(*svar);
  }
  // A failed command is recorded with its error text and gives a null value, and the test goes on.
  // The error text is asked for only when there is an error.
  json verdi(const std::string& navn, json args = json::object()) {
    auto s = kall(navn, std::move(args));
    EXPECT_TRUE(s.ok()) << navn << ": " << (s.ok() ? "" : s.feiltekst());
    return s.ok() ? *s : json();
  }
  // The reverse of verdi: success is the failure here, and it gives an empty text that will not
  // match the expected message.
  std::string feiltekst(const std::string& navn, json args = json::object()) {
    auto s = kall(navn, std::move(args));
    EXPECT_FALSE(s.ok()) << navn << " skulle feilet";
    return s.ok() ? std::string() : s.feiltekst();
  }
  json alle_filer() const {
    json l = json::array();
    for (const auto& [rel, _] : kildefiler_) l.push_back(rel);
    return l;
  }
  json lag(json filer) { return verdi("sikkerhetskopi_lag", {{"root", kilde_.string()}, {"filer", std::move(filer)}}); }
  // Must match the folder the commands find for themselves through datamappe(), since tests read
  // and damage the stored files here directly.
  fs::path kopier() const { return miljo_.rot / "no.nivra.app" / "sikkerhetskopier"; }

  // Holds the temporary root and the keyring; emptying ring.poster imitates a machine that lacks
  // the wrapping key.
  keys::test::MedDatamappe miljo_;
  Kommandotabell tabell_;
  fs::path arbeid_, kilde_;
  Filkart kildefiler_;
};

TEST_F(Sikkerhetskopier, ABackupIsListedAndRestoresByteForByteBesideItsSourceEachTimeIntoANewFolder) {
  auto post = lag(alle_filer());
  EXPECT_EQ(post["navn"], "Saker Nordmann");
  EXPECT_EQ(post["kilde"], kilde_.string());
  EXPECT_EQ(post["filer"], 4);
  std::uint64_t sum = 0;
  for (const auto& [_, innhold] : kildefiler_) sum += innhold.size();
  // Counts the plain contents, not the sealed sizes: 41 + 512 + 0 + 37 = 590 bytes.
  EXPECT_EQ(post["bytes"], sum);
  EXPECT_EQ(post["kryptert"], true);
  EXPECT_FALSE(post.contains("skjult"));
  // The id is the start time in milliseconds as decimal text, as long as no other backup has taken
  // that number.
  EXPECT_EQ(post["id"], std::to_string(post["laget"].get<std::uint64_t>()));

  auto liste = verdi("sikkerhetskopi_liste");
  ASSERT_EQ(liste.size(), 1u);
  // The whole record must match, so the listing has to reveal the same name and source path that
  // the making command answered with.
  EXPECT_EQ(liste[0], post);

  // The source changes after the backup; the restore gives back what it was.
  skriv(kilde_ / "brev til Kari Nordmann.txt", "endret");
  auto ny = verdi("sikkerhetskopi_gjenopprett", {{"id", post["id"]}});
  EXPECT_EQ(ny, (arbeid_ / "Saker Nordmann (gjenopprettet)").string());
  EXPECT_EQ(filene(ny.get<std::string>()), kildefiler_);
  EXPECT_TRUE(fs::is_directory(arbeid_ / "Saker Nordmann (gjenopprettet)" / "rapport" / "dypt"));
  EXPECT_EQ(verdi("sikkerhetskopi_gjenopprett", {{"id", post["id"]}}), (arbeid_ / "Saker Nordmann (gjenopprettet) 2").string());
  EXPECT_EQ(navn_i(arbeid_), (std::set<std::string>{"Saker Nordmann", "Saker Nordmann (gjenopprettet)",
                                                     "Saker Nordmann (gjenopprettet) 2"}))
      << "no work folder is left beside them";
  EXPECT_EQ(verdi("sikkerhetskopi_liste").size(), 1u) << "a restore keeps the backup";

  EXPECT_EQ(verdi("sikkerhetskopi_slett", {{"id", post["id"]}}), json::array());
  // Deleting the last backup leaves the key file in place, ready for the next backup.
  EXPECT_EQ(navn_i(kopier()), (std::set<std::string>{"nokkel.bin", ".trackerignore"}));
}

TEST_F(Sikkerhetskopier, NothingOfTheSourceShowsInTheStoredBytesAndTheLayoutIsTheRecordedOne) {
  auto post = lag(alle_filer());
  const fs::path mappe = kopier() / post["id"].get<std::string>();
  auto lagret = filene(mappe);
  std::set<std::string> stier;
  for (const auto& [rel, _] : lagret) stier.insert(rel);
  EXPECT_EQ(stier, (std::set<std::string>{"info.json", "filer/brev til Kari Nordmann.txt.nivrakopi",
                                          "filer/rapport/møte æøå.docx.nivrakopi", "filer/rapport/dypt/tom.txt.nivrakopi",
                                          "filer/bilde.heic.nivrakopi"}));
  // Searches the whole backup folder, the key file included, for contents, the source's name and
  // path, and a piece of a relative path. Relative paths may show as file names, but not inside
  // any file.
  auto alt = filene(kopier());
  for (const auto& [rel, bytes] : alt) {
    for (const std::string& hemmelig :
         {std::string("Kari Nordmann"), std::string("01010112345"), std::string("Ola Hansen"), std::string("Saker"),
          std::string("møte"), kilde_.string(), arbeid_.string()})
      EXPECT_EQ(bytes.find(hemmelig), std::string::npos) << rel << " holds «" << hemmelig << "»";
    EXPECT_EQ(rel.find("Saker"), std::string::npos) << "the source folder's name is only in the sealed record";
  }
  for (const auto& [rel, bytes] : lagret) {
    if (rel == "info.json") continue;
    EXPECT_EQ(bytes.substr(0, 12), "NIVRA-KOPI-1") << rel;
  }
  // An empty file still costs a full envelope: 12 bytes of magic, 12 of nonce and 16 of tag make
  // 40.
  EXPECT_EQ(lagret["filer/rapport/dypt/tom.txt.nivrakopi"].size(), 40u);

  const std::string info = lagret["info.json"];
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // fixes the key order, the two-blank indent and the emptied name and source, and stops before
  // the time, which varies.
  EXPECT_EQ(info.rfind("{\n  \"id\": \"" + post["id"].get<std::string>() + "\",\n  \"navn\": \"\",\n  \"kilde\": \"\",\n  \"laget\": ", 0), 0u)
      << info;
  EXPECT_NE(info.find("\"kryptert\": true,\n  \"skjult\": \""), std::string::npos) << info;
  EXPECT_EQ(info.back(), '}');
  // Keeps just the group and other bits; none may be set, so the backup is open to its owner
  // alone.
  auto ikke_lesbar = fs::status(mappe).permissions() & (fs::perms::group_all | fs::perms::others_all);
  EXPECT_EQ(ikke_lesbar, fs::perms::none);
}

// The key file is still there but cannot be unwrapped. Listing must still work, with a label for
// the name, while a restore stops with its own message, different from the one for a missing key
// file.
TEST_F(Sikkerhetskopier, WithoutTheWrappingKeyNothingOpensAndNothingIsWritten) {
  auto post = lag(alle_filer());
  // Another user or machine: the keyring holds no item, so the backup key does not unwrap.
  miljo_.ring.poster.clear();
  auto liste = verdi("sikkerhetskopi_liste");
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(liste[0]["navn"], "Sikkerhetskopi");
  EXPECT_EQ(liste[0]["kilde"], "");
  EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", post["id"]}}),
            "Nøkkelen til sikkerhetskopiene kan ikke låses opp på denne maskinen.");
  EXPECT_EQ(navn_i(arbeid_), std::set<std::string>{"Saker Nordmann"});
}

TEST_F(Sikkerhetskopier, ALostKeyFileIsNeverReplacedByARestoreAndListingMakesNone) {
  auto post = lag(alle_filer());
  fs::remove(kopier() / "nokkel.bin");
  auto liste = verdi("sikkerhetskopi_liste");
  EXPECT_EQ(liste[0]["navn"], "Sikkerhetskopi");
  EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", post["id"]}}),
            "Nøkkelen til sikkerhetskopiene finnes ikke på denne maskinen, så sikkerhetskopien kan ikke åpnes.");
  // Checked after both the listing and the restore, so a key made by either would show here.
  EXPECT_FALSE(fs::exists(kopier() / "nokkel.bin"));
  EXPECT_EQ(navn_i(arbeid_), std::set<std::string>{"Saker Nordmann"});

  // The next backup makes a new key; the old backup's record no longer opens, and its
  // restore stops before any folder is made.
  lag(json::array({"bilde.heic"}));
  // A key file exists again and opens, so the failure has moved on to the sealed record, which was
  // made with the lost key.
  EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", post["id"]}}),
            "Sikkerhetskopien kan ikke åpnes med nøkkelen på denne maskinen, eller den er skadet eller endret.");
  EXPECT_EQ(navn_i(arbeid_), std::set<std::string>{"Saker Nordmann"});
  // The list is newest first, so the old backup is at index 1. A key was at hand but did not fit,
  // which gives the stored name and not the "Sikkerhetskopi" label.
  EXPECT_EQ(verdi("sikkerhetskopi_liste")[1]["navn"], "") << "listed with the stored, empty name";
}

TEST_F(Sikkerhetskopier, AChangedMovedOrCutItemIsRefusedAndTheRestoreWritesNothing) {
  auto post = lag(alle_filer());
  const std::string id = post["id"];
  const fs::path filer = kopier() / id / "filer";
  const fs::path brev = filer / "brev til Kari Nordmann.txt.nivrakopi";
  const std::string original = *les_fil(brev);
  // Each case pairs its damage with an undo, so the next one starts from an intact backup and
  // fails for its own reason alone.
  struct Tilfelle {
    std::string hva;
    std::function<void()> gjor, angre;
    std::string tekst;
  };
  // Byte 30 lies in the ciphertext, which starts at 12 + 12 = 24, so the tag no longer fits. 39
  // bytes is one less than the smallest possible item. The moved file is unchanged, but its path
  // is the associated data, so it does not open under another name.
  const std::vector<Tilfelle> tilfeller = {
      {"one byte changed",
       [&] {
         std::string b = original;
         b[30] = static_cast<char>(b[30] ^ 1);
         std::ofstream(brev, std::ios::binary | std::ios::trunc) << b;
       },
       [&] { std::ofstream(brev, std::ios::binary | std::ios::trunc) << original; },
       "brev til Kari Nordmann.txt i sikkerhetskopien er skadet eller endret."},
      {"cut to 39 bytes", [&] { std::ofstream(brev, std::ios::binary | std::ios::trunc) << original.substr(0, 39); },
       [&] { std::ofstream(brev, std::ios::binary | std::ios::trunc) << original; },
       "brev til Kari Nordmann.txt i sikkerhetskopien er skadet eller endret."},
      {"moved to another path", [&] { fs::rename(brev, filer / "rapport" / "flyttet.txt.nivrakopi"); },
       [&] { fs::rename(filer / "rapport" / "flyttet.txt.nivrakopi", brev); },
       "rapport/flyttet.txt i sikkerhetskopien er skadet eller endret."},
  };
  for (const auto& t : tilfeller) {
    t.gjor();
    EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", id}}), t.tekst) << t.hva;
    EXPECT_EQ(navn_i(arbeid_), std::set<std::string>{"Saker Nordmann"}) << t.hva << ": nothing written";
    t.angre();
  }
  // A stray file without the ending is left behind; the rest restores whole.
  skriv(filer / ".directory", "[Desktop Entry]");
  // Also shows that the undo steps worked: the backup that was refused three times now restores in
  // full.
  auto ny = verdi("sikkerhetskopi_gjenopprett", {{"id", id}});
  EXPECT_EQ(filene(ny.get<std::string>()), kildefiler_);
}

TEST_F(Sikkerhetskopier, PathsOutsideTheSourceAndRepeatedPathsLeaveNoBackup) {
  struct Tilfelle {
    json filer;
    std::string tekst;
  };
  // A leading "./" is refused, though a "." further in is dropped. The missing file is listed
  // after a good one, so that a failure with work already done is covered. The last case spells
  // one path in two ways; both come down to the same stored file, and the second copy meets the
  // first.
  const std::vector<Tilfelle> tilfeller = {
      {{"/etc/passwd"}, "Ugyldig filsti: /etc/passwd"},
      {{"./bilde.heic"}, "Ugyldig filsti: ./bilde.heic"},
      {{"rapport/../bilde.heic"}, "Ugyldig filsti: rapport/../bilde.heic"},
      {{"bilde.heic", ".."}, "Ugyldig filsti: .."},
      {{""}, "Ugyldig filsti: "},
      {{"bilde.heic", "finnes-ikke.txt"}, "Kunne ikke lese finnes-ikke.txt: No such file or directory (os error 2)"},
      {{"rapport/møte æøå.docx", "rapport//møte æøå.docx"},
       "Kunne ikke kopiere rapport/møte æøå.docx: File exists (os error 17)"},
  };
  for (const auto& t : tilfeller) {
    EXPECT_EQ(feiltekst("sikkerhetskopi_lag", {{"root", kilde_.string()}, {"filer", t.filer}}), t.tekst) << t.filer;
    // The key file remains because the command fetches the key before it starts to copy.
    EXPECT_EQ(navn_i(kopier()), (std::set<std::string>{"nokkel.bin", ".trackerignore"}))
        << t.filer << ": no backup, finished or half-made, remains";
  }
  EXPECT_EQ(verdi("sikkerhetskopi_liste"), json::array());

  auto post = lag(json::array({"rapport//dypt/./tom.txt"}));
  // The doubled slash and the "." are gone from the stored path, which is the normalised form.
  EXPECT_TRUE(fs::exists(kopier() / post["id"].get<std::string>() / "filer" / "rapport" / "dypt" / "tom.txt.nivrakopi"));
}

TEST_F(Sikkerhetskopier, IdsAreDigitsOnlyAndABackupStartedInTheSameMillisecondGetsTheNextOne) {
  // A clock that stands still makes both backups ask for the same id.
  sett_klokke_for_test([] { return std::uint64_t{1700000000000}; });
  auto a = lag(json::array());
  auto b = lag(json::array({"bilde.heic"}));
  EXPECT_EQ(a["id"], "1700000000000");
  EXPECT_EQ(b["id"], "1700000000001");
  // Only the id moves on to the next free number; the recorded time stays what the clock said, so
  // id and time can differ.
  EXPECT_EQ(b["laget"], 1700000000000u);
  EXPECT_EQ(a["filer"], 0);
  EXPECT_EQ(a["bytes"], 0);
  // With no files to store, the "filer" folder is not made, and a restore has to cope without it.
  EXPECT_FALSE(fs::exists(kopier() / "1700000000000" / "filer"));
  // Equal times keep the folder listing's order; both are there.
  EXPECT_EQ(verdi("sikkerhetskopi_liste").size(), 2u);

  // 25 digits is one over the limit, and the Arabic-Indic digits are digits but not ASCII. "../1"
  // would lead out of the backup folder if it were joined to a path.
  for (const std::string& id : {std::string(25, '1'), std::string(""), std::string("12a"), std::string("-1"),
                                std::string(" 1"), std::string("١٢٣"), std::string("../1")}) {
    EXPECT_EQ(feiltekst("sikkerhetskopi_slett", {{"id", id}}), "Ugyldig sikkerhetskopi.") << id;
    EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", id}}), "Ugyldig sikkerhetskopi.") << id;
  }
  // 24 digits is the longest id allowed, so it passes the check and fails on the lookup instead.
  EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", std::string(24, '9')}}), "Fant ikke sikkerhetskopien.");
  EXPECT_EQ(verdi("sikkerhetskopi_slett", {{"id", "42"}}).size(), 2u) << "an unknown id deletes nothing";

  // An empty backup restores to an empty folder.
  auto ny = verdi("sikkerhetskopi_gjenopprett", {{"id", a["id"]}});
  EXPECT_TRUE(fs::is_directory(ny.get<std::string>()));
  EXPECT_TRUE(fs::is_empty(ny.get<std::string>()));
}

TEST_F(Sikkerhetskopier, ARecordNamingAnotherPlaceIsRefusedBeforeAnyFolderIsMade) {
  auto post = lag(json::array({"bilde.heic"}));
  const fs::path mappe = kopier() / post["id"].get<std::string>();
  // The forged records are sealed with the real key, so they open properly and the check of the
  // name is all that can stop the restore.
  auto nokkel = kopinokkel(kopier());
  ASSERT_TRUE(nokkel.ok());
  for (const std::string& navn : {std::string("../x"), std::string("/tmp/x"), std::string("a/b")}) {
    // A sealed record with a name that is more than one path component.
    json skjult = {{"navn", navn}, {"kilde", kilde_.string()}};
    // The associated data must be "info", the same text the record is opened with; otherwise the
    // restore would fail earlier, with the message for a record that does not open.
    auto item = krypter(*nokkel, "info", skjult.dump());
    ASSERT_TRUE(item.ok());
    auto info = les_post(*les_fil(mappe / "info.json"));
    ASSERT_TRUE(info.ok());
    info->skjult = base64_kod(*item);
    fs::remove(mappe / "info.json");
    ASSERT_TRUE(skriv_ny(mappe / "info.json", info->som_infofil()).ok());
    EXPECT_EQ(feiltekst("sikkerhetskopi_gjenopprett", {{"id", post["id"]}}),
              "Sikkerhetskopien har et navn som ikke kan brukes som mappenavn: «" + navn + "»");
    EXPECT_EQ(navn_i(arbeid_), std::set<std::string>{"Saker Nordmann"});
    // Where "../x" would have landed: one level above arbeid_, which is the temporary root.
    EXPECT_FALSE(fs::exists(miljo_.rot / "x (gjenopprettet)"));
  }
}

TEST_F(Sikkerhetskopier, ARestoreGoesToTheFallbackFolderWhenTheSourcesParentIsGone) {
  auto post = lag(alle_filer());
  // Moves the parent together with the source, so the path in the sealed record leads nowhere.
  fs::rename(arbeid_, miljo_.rot / "flyttet");
  const fs::path reserve = miljo_.rot / "Skrivebord";
  fs::create_directories(reserve);
  // Called directly so that the test picks the fallback; the command would use the real desktop or
  // home folder.
  auto ny = kopier_ut(kopier(), post["id"].get<std::string>(), reserve);
  ASSERT_TRUE(ny.ok()) << ny.feiltekst();
  EXPECT_EQ(*ny, reserve / "Saker Nordmann (gjenopprettet)");
  EXPECT_EQ(filene(*ny), kildefiler_);
  EXPECT_EQ(navn_i(reserve), std::set<std::string>{"Saker Nordmann (gjenopprettet)"});
}

TEST_F(Sikkerhetskopier, RecordsAreReadByTheirRequiredKeysAndTheRootFolderIsNamedMappe) {
  // An unknown key is ignored, and the two optional ones may be absent: kryptert becomes false and
  // skjult stays empty.
  auto uten_kryptert = les_post(R"({"id":"1","navn":"a","kilde":"/a","laget":1,"filer":0,"bytes":0,"ekstra":true})");
  ASSERT_TRUE(uten_kryptert.ok());
  EXPECT_FALSE(uten_kryptert->kryptert);
  EXPECT_FALSE(uten_kryptert->skjult);
  EXPECT_FALSE(les_post(R"({"id":"1","navn":"a","kilde":"/a","filer":0,"bytes":0})").ok());
  // The time is unsigned, so a negative number is refused and not wrapped round to a huge one.
  EXPECT_FALSE(les_post(R"({"id":"1","navn":"a","kilde":"/a","laget":-1,"filer":0,"bytes":0})").ok());
  EXPECT_FALSE(les_post("ikke json").ok());

  auto rot = verdi("sikkerhetskopi_lag", {{"root", "/"}, {"filer", json::array()}});
  EXPECT_EQ(rot["navn"], "mappe");
}

TEST_F(Sikkerhetskopier, SpaceCountsWhatIsThereAndNamesTheFreeBytes) {
  auto p = verdi("sikkerhetskopi_plass", {{"root", kilde_.string()}, {"filer", {"bilde.heic", "borte.txt", "rapport/møte æøå.docx"}}});
  // The missing file adds nothing and is no error: 37 bytes for the picture and 512 for the
  // document.
  EXPECT_EQ(p["bytes"], 37 + 512);
  EXPECT_TRUE(p["ledig"].is_number_unsigned());
  EXPECT_EQ(feiltekst("sikkerhetskopi_plass", {{"root", kilde_.string()}, {"filer", {"../x"}}}), "Ugyldig filsti: ../x");
}

}  // namespace
