/*
 * Runs the file commands through the real command table, against a fresh temporary folder and a
 * fake desktop that logs what it is asked. Most checks compare whole Norwegian error texts, since
 * these are what the user reads, so a changed wording must be changed here too. Some state lives
 * outside the fixture, such as links, remembered save places and pending paths, and is shared by
 * the tests of one process.
 */
#include "files/kommandoer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include <gtest/gtest.h>

#include "core/base64.h"
#include "core/filer.h"
#include "files/fillenker.h"
#include "platform/dialoger.h"

using namespace nivra;
namespace fs = std::filesystem;

namespace {

// What the fake desktop answers and what it was asked: `hovedtraad` is its answer about the main
// thread, `valgt` what the pickers return, and `kall` the requests in the order they came.
struct Falskt {
  bool hovedtraad = true;
  std::vector<std::string> valgt;
  std::vector<std::string> kall;
};

// The callbacks hold a reference to `f`, so a test can change the answers after the commands are
// registered, and `f` must outlive them. They are listed in the order of the members of
// Skrivebord.
files::Skrivebord falskt(Falskt& f) {
  return files::Skrivebord{
      [&f] { return f.hovedtraad; },
      [&f](const std::string& t) -> std::optional<std::string> {
        f.kall.push_back("mappe:" + t);
        // An empty choice plays the user cancelling the dialog.
        if (f.valgt.empty()) return std::nullopt;
        return f.valgt[0];
      },
      [&f](const std::string& t, const std::string& k) {
        f.kall.push_back("valg:" + t + "|" + k);
        return f.valgt;
      },
      [&f](const std::string& s) -> Status {
        f.kall.push_back("vis:" + s);
        return ok();
      },
      [&f](const std::string& s) -> Status {
        f.kall.push_back("apne:" + s);
        return ok();
      }};
}

class Kommandoer : public ::testing::Test {
 protected:
  void SetUp() override {
    rot_ = *lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-kommando-");
    files::registrer_kommandoer(t_, falskt(f_));
  }
  void TearDown() override { fs::remove_all(rot_); }

  // Reads the answer as soon as utfor returns, so the callback must have run by then, also for
  // read_file_b64, which is registered with another mode than the rest.
  Svar kjor(const std::string& navn, json args = json::object()) {
    std::optional<Svar> svar;
    utfor(t_, Kall{navn, std::move(args)}, [&](Svar s) { svar.emplace(std::move(s)); }, nullptr);
    return *svar;
  }
  // For commands that must fail. An unexpected success is recorded with the command's name and
  // gives an empty text, as there is no error to read.
  std::string feiltekst(const std::string& navn, json args) {
    auto s = kjor(navn, std::move(args));
    EXPECT_FALSE(s.ok()) << navn;
    return s.ok() ? "" : s.feiltekst();
  }
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path is returned.
  fs::path fil(const std::string& navn, const std::string& innhold) {
    std::ofstream(rot_ / navn, std::ios::binary) << innhold;
    return rot_ / navn;
  }
  // Sorted, since a directory is listed in no fixed order. Temporary files a save left behind
  // would show up here.
  std::vector<std::string> filnavn() {
    std::vector<std::string> ut;
    for (auto& e : fs::directory_iterator(rot_)) ut.push_back(e.path().filename().string());
    std::sort(ut.begin(), ut.end());
    return ut;
  }

  fs::path rot_;
  // Declared before the table, whose commands refer to it, and therefore destroyed after it.
  Falskt f_;
  Kommandotabell t_;
};

TEST_F(Kommandoer, ListingChecksItsArgumentsAtTheDoor) {
  EXPECT_EQ(feiltekst("list_documents", json::object()),
            tekst_ugyldige_argumenter("root", "list_documents", tekst_mangler_nokkel("list_documents", "root")));
  // A number where a text is wanted: the exact wording is left open, but the argument must be
  // named.
  EXPECT_NE(feiltekst("list_documents", {{"root", 5}}).find("root"), std::string::npos);
  fil("a.txt", "hei");
  // An argument the command does not know is ignored.
  auto s = kjor("list_documents", {{"root", rot_.string()}, {"ekstra", true}});
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->size(), 1u);
  EXPECT_EQ((*s)[0]["relative"], "a.txt");
  EXPECT_EQ((*s)[0]["size"], 3);
  EXPECT_EQ(feiltekst("list_ukjente", {{"root", (rot_ / "borte").string()}}), "Mappen finnes ikke.");
}

TEST_F(Kommandoer, ReadFileGivesBase64OfRegularFilesOnly) {
  // The length is given because the text begins with a zero byte, at which a plain C string would
  // end. The nine bytes also hold an invalid UTF-8 byte and a two-byte letter.
  std::string bytes("\x00\xff Bj\xc3\xb8rn", 9);
  auto p = fil("a.bin", bytes);
  auto s = kjor("read_file_b64", {{"path", p.string()}});
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->get<std::string>(), base64_kod(bytes));

  const std::string borte = (rot_ / "borte.txt").string();
  EXPECT_EQ(feiltekst("read_file_b64", {{"path", borte}}),
            "Kunne ikke lese " + borte + ": No such file or directory (os error 2)");

  // A FIFO and a device must answer at once, not wait for a writer or read forever.
  auto fifo = rot_ / "ror";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nothing writes to the FIFO, so an ordinary blocking open of it would never return.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(feiltekst("read_file_b64", {{"path", fifo.string()}}), "Kunne ikke lese " + fifo.string() + ": Ikke en vanlig fil: «ror»");
  EXPECT_EQ(feiltekst("read_file_b64", {{"path", "/dev/zero"}}), "Kunne ikke lese /dev/zero: Ikke en vanlig fil: «zero»");
  EXPECT_NE(feiltekst("read_file_b64", {{"path", rot_.string()}}).find("Kunne ikke lese "), std::string::npos);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  // A limit of 4 against a file of 9 bytes tests the size refusal without a huge file.
  auto stor = files::read_file_b64(p.string(), 4);
  EXPECT_EQ(stor.feiltekst(), "Kunne ikke lese " + p.string() + ": Filen er for stor: «a.bin»");
}

TEST_F(Kommandoer, FileLinksNameATokenNotThePathAndWorkOnce) {
  std::string bytes("\x00\xff Bj\xc3\xb8rn", 9);
  auto p = fil("a b.bin", bytes);
  auto s = kjor("fil_lenke", {{"path", p.string()}});
  ASSERT_TRUE(s.ok());
  auto lenke = s->get<std::string>();
  ASSERT_EQ(lenke.rfind(files::LENKEROT, 0), 0u);
  // "/.fil/" is 6 characters and the token 32, so a link is 38 long.
  EXPECT_EQ(lenke.size(), std::string(files::LENKEROT).size() + 32);
  EXPECT_EQ(lenke.find("a b"), std::string::npos);
  EXPECT_NE(kjor("fil_lenke", {{"path", p.string()}})->get<std::string>(), lenke) << "every link its own token";

  auto sti = files::ta_fillenke(lenke);
  ASSERT_TRUE(sti);
  EXPECT_EQ(*sti, p.string());
  EXPECT_FALSE(files::ta_fillenke(lenke)) << "a link works once";
  // In turn: a path outside the root, an empty token, a token of the wrong length, one of the
  // right length that was never given out, and a used link with one character too many.
  const std::vector<std::string> falske = {"/index.html", "/.fil/", "/.fil/../a.bin", "/.fil/" + std::string(32, '0'), lenke + "0"};
  for (const auto& falsk : falske)
    EXPECT_FALSE(files::ta_fillenke(falsk)) << falsk;

  auto svar = files::fillenkesvar(*sti);
  EXPECT_EQ(svar.status, 200);
  EXPECT_EQ(svar.kropp, bytes);
  // The same refusals as read_file_b64, with its texts.
  auto fifo = rot_ / "ror";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& f : {fifo.string(), (rot_ / "borte").string()}) {
    auto nei = files::fillenkesvar(f);
    EXPECT_EQ(nei.status, 404);
    // Asks the command for its text instead of repeating it, so the two ways of reading a file
    // cannot drift apart.
    EXPECT_EQ(nei.kropp, feiltekst("read_file_b64", {{"path", f}}));
  }
  EXPECT_EQ(files::ukjent_fillenke().status, 404);

  // Links never fetched are forgotten, oldest first, beyond the limit.
  auto forste = files::lag_fillenke(p.string());
  // 256 newer links fill the book, which pushes `forste` out whatever the book held before.
  for (std::size_t i = 0; i < files::MAKS_LENKER; i++) (void)files::lag_fillenke(p.string());
  EXPECT_FALSE(files::ta_fillenke(forste));
}

TEST_F(Kommandoer, SaveTextFileRefusesOtherPathsAndReplacesInOneStep) {
  const std::string avvist = "Nivra lagrer bare .txt, .docx, .doc, .nivraord og .csv her.";
  EXPECT_EQ(feiltekst("lagre_tekstfil", {{"sti", "relativ.txt"}, {"b64", base64_kod("x")}}), avvist);
  EXPECT_EQ(feiltekst("lagre_tekstfil", {{"sti", (rot_ / "a.pdf").string()}, {"b64", base64_kod("x")}}), avvist);
  // A file named just "txt" has no dot and so no extension.
  EXPECT_EQ(feiltekst("lagre_tekstfil", {{"sti", (rot_ / "txt").string()}, {"b64", base64_kod("x")}}), avvist);
  EXPECT_TRUE(filnavn().empty());

  // An upper-case extension passes the type check, so the next refusal is about the place.
  auto md = rot_ / "Notat.MD";
  const std::string ikke_valgt = "Nivra lagrer bare der du selv har valgt i lagringsvinduet. Velg stedet på nytt.";
  EXPECT_EQ(feiltekst("lagre_tekstfil", {{"sti", md.string()}, {"b64", base64_kod("x")}}), ikke_valgt);
  EXPECT_TRUE(filnavn().empty()) << "a path no save dialog returned is never written";
  // Plays the save dialog having returned this path. Both saves below rest on this one call, so a
  // remembered place is not used up by the first.
  plattform::husk_lagringssted(md.string());
  ASSERT_TRUE(kjor("lagre_tekstfil", {{"sti", md.string()}, {"b64", base64_kod("første")}}).ok());
  EXPECT_EQ(*les_fil(md), "første");
  ::chmod(md.c_str(), 0640);
  ASSERT_TRUE(kjor("lagre_tekstfil", {{"sti", md.string()}, {"b64", base64_kod("andre")}}).ok());
  EXPECT_EQ(*les_fil(md), "andre");
  struct stat st {};
  ::stat(md.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";

  EXPECT_EQ(feiltekst("lagre_tekstfil", {{"sti", md.string()}, {"b64", "ikke base64!"}}),
            "Innholdet som skulle lagres, er ikke gyldig Base64.");
  // The failed save left the earlier content whole.
  EXPECT_EQ(*les_fil(md), "andre");

  // The place is remembered but its folder is missing, so the save gets as far as the file system
  // and fails there.
  auto inni = rot_ / "mangler" / "a.txt";
  plattform::husk_lagringssted(inni.string());
  EXPECT_EQ(feiltekst("lagre_tekstfil", {{"sti", inni.string()}, {"b64", base64_kod("x")}}),
            "Kunne ikke lagre " + inni.string() + ": No such file or directory (os error 2)");
  EXPECT_EQ(filnavn(), std::vector<std::string>{"Notat.MD"}) << "no temporary file is left behind";
}

TEST_F(Kommandoer, RevealAndOpenCheckThePathBeforeTheDesktopIsAsked) {
  const std::string borte = (rot_ / "borte.pdf").string();
  EXPECT_EQ(feiltekst("vis_i_finder", {{"sti", borte}}), "Finner ikke " + borte);
  auto a = fil("a.txt", "x");
  EXPECT_TRUE(kjor("vis_i_finder", {{"sti", a.string()}}).ok());

  EXPECT_EQ(feiltekst("open_export_dir", {{"path", a.string()}}), "Ikke en mappe: " + a.string());
  fs::create_directories(rot_ / "Mail.app");
  // The detour "/./" shows that a refusal quotes the path as it was given. The folder is empty, so
  // its name alone makes it a package.
  const std::string pakke = rot_.string() + "/./Mail.app";
  EXPECT_EQ(feiltekst("open_export_dir", {{"path", pakke}}), "Pakker åpnes ikke: " + pakke);
  fs::create_directories(rot_ / "eksport");
  EXPECT_TRUE(kjor("open_export_dir", {{"path", rot_.string() + "/./eksport/"}}).ok());
  // Two entries: the refused paths never reached the desktop, and the opened folder came with
  // "/./" and the last slash resolved away.
  EXPECT_EQ(f_.kall, (std::vector<std::string>{"vis:" + a.string(), "apne:" + fs::canonical(rot_ / "eksport").string()}));
}

TEST_F(Kommandoer, PickersAnswerPathsOrNothingAndOnlyOnTheMainThread) {
  // Neither path exists; the picker's answer is passed on without a look at the disk.
  f_.valgt = {"/home/a/Rapport.docx", "/home/a/Mappe"};
  auto s = kjor("velg_mappe_eller_dokumenter", {{"tittel", "Velg dokumenter"}});
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(*s, json(f_.valgt));
  ASSERT_TRUE(kjor("velg_mappe_eller_dokumenter", {{"tittel", "T"}, {"knapp", "Rens"}}).ok());
  // Without `knapp` the button is called "Velg".
  EXPECT_EQ(f_.kall, (std::vector<std::string>{"valg:Velg dokumenter|Velg", "valg:T|Rens"}));

  f_.valgt.clear();
  // A cancelled choice is an empty array here, but null from pick_folder.
  EXPECT_EQ(*kjor("velg_mappe_eller_dokumenter", {{"tittel", "T"}}), json::array());
  EXPECT_EQ(*kjor("pick_folder"), json(nullptr));

  f_.hovedtraad = false;
  EXPECT_EQ(feiltekst("velg_mappe_eller_dokumenter", {{"tittel", "T"}}), "Valget må vises på hovedtråden.");
}

TEST_F(Kommandoer, PendingOpenedPathsAreHandedOverOnce) {
  // Two batches, to show that the second is added after the first and does not replace it.
  files::legg_til_apne_ventende({"/a/1.docx"});
  files::legg_til_apne_ventende({"/a/2.pdf", "/a/mappe"});
  EXPECT_EQ(*kjor("apne_ventende"), json({"/a/1.docx", "/a/2.pdf", "/a/mappe"}));
  EXPECT_EQ(*kjor("apne_ventende"), json::array());

  // Nothing is waiting yet, which is null and not an empty text.
  EXPECT_EQ(*kjor("egne_ventende"), json(nullptr));
  files::sett_egne_ventende("/a/ord.nivraord");
  EXPECT_EQ(*kjor("egne_ventende"), json("/a/ord.nivraord"));
  EXPECT_EQ(*kjor("egne_ventende"), json(nullptr));
}

}  // namespace
