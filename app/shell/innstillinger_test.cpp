/*
 * Checks the settings file in a fresh temporary data folder for each test: what is refused on
 * writing, what a reader gets from a file that cannot be used, and that a refused write leaves the
 * stored bytes alone. The fixture points XDG_DATA_HOME at the folder and also touches the file
 * directly, so the tests can compare the disk with what les and skriv answer. The last two tests
 * add a second writing process and the folder that the file dialogs remember.
 */
#include "shell/innstillinger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/filer.h"
#include "platform/filvelger.h"

namespace fs = std::filesystem;
namespace inn = nivra::shell::innstillinger;

namespace {

class Innstillinger : public ::testing::Test {
 protected:
  void SetUp() override {
    ::umask(022);
    std::string mal = (fs::temp_directory_path() / "nivra-inn-XXXXXX").string();
    // mkdtemp replaces the six X's in mal itself, so it needs a writable string.
    rot_ = ::mkdtemp(mal.data());
    ::setenv("XDG_DATA_HOME", rot_.c_str(), 1);
    fil_ = rot_ / "no.nivra.app" / "innstillinger.json";
  }
  void TearDown() override { fs::remove_all(rot_); }

  // Goes around skriv, so a test can put in place what skriv would refuse.
  void legg(const std::string& innhold) {
    fs::create_directories(fil_.parent_path());
    std::ofstream(fil_, std::ios::binary) << innhold;
  }
  // "<mangler>" stands for a file that cannot be read; it is not JSON, so no stored settings can
  // equal it.
  std::string innhold() {
    auto r = nivra::les_fil(fil_);
    return r.ok() ? *r : "<mangler>";
  }
  static unsigned modus(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }

  fs::path rot_, fil_;
};

// Needs n of at least 8, the length with an empty value. For 65536 and the two-byte "ø", the 6
// opening bytes and 32764 letters make 65534, and the closing two reach 65536. When a whole fill
// no longer fits, single a's take up the rest.
std::string objekt_med_lengde(size_t n, const std::string& fyll = "a") {
  // {"k":"…"} with the value padded to exactly n bytes of UTF-8.
  std::string s = "{\"k\":\"";
  while (s.size() + fyll.size() + 2 <= n) s += fyll;
  while (s.size() + 2 < n) s += "a";
  return s + "\"}";
}

}  // namespace

TEST_F(Innstillinger, UtenFilErDetTomtObjektOgForsteSkrivingLagerPrivatMappeOgFil) {
  ASSERT_FALSE(fs::exists(fil_.parent_path()));
  EXPECT_EQ(*inn::les(), "{}");
  EXPECT_EQ(modus(fil_.parent_path()), 0700u) << "en lesing lager også mappen, privat";
  ASSERT_TRUE(inn::skriv("{}").ok());
  EXPECT_EQ(innhold(), "{}");
  EXPECT_EQ(modus(fil_), 0600u);
  EXPECT_EQ(modus(fil_.parent_path()), 0700u);
  for (const auto& e : fs::directory_iterator(fil_.parent_path()))
    EXPECT_EQ(e.path(), fil_) << "ingen midlertidig fil skal bli liggende";
}

TEST_F(Innstillinger, TekstenLagresOgLesesByteForByte) {
  // The outer whitespace and the order of b before a would both be lost if the text were parsed
  // and dumped again.
  std::string t = "  \n{ \"b\": \"ø\",\n  \"a\" : 1 }\n\t";
  ASSERT_TRUE(inn::skriv(t).ok());
  EXPECT_EQ(innhold(), t);
  EXPECT_EQ(*inn::les(), t);
}

TEST_F(Innstillinger, GrensenGjelderBytesPaNoyaktigGrensen) {
  auto pa_grensen = objekt_med_lengde(65536, "ø");
  ASSERT_EQ(pa_grensen.size(), 65536u);
  ASSERT_TRUE(inn::skriv(pa_grensen).ok());
  EXPECT_EQ(*inn::les(), pa_grensen);

  auto over = objekt_med_lengde(65537);
  ASSERT_EQ(over.size(), 65537u);
  auto s = inn::skriv(over);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst(), "Innstillingene er for store.");
  EXPECT_EQ(innhold(), pa_grensen) << "en avvist skriving rører ikke filen";

  // Counted in bytes: a text of 65,536 bytes that is mostly two-byte letters is accepted,
  // one trailing space more is not.
  EXPECT_GT(pa_grensen.size(), 2 * 32000u);
  EXPECT_FALSE(inn::skriv(pa_grensen + " ").ok());

  legg(over);
  EXPECT_EQ(*inn::les(), "{}") << "en for stor fil brukes ikke";
  EXPECT_EQ(innhold(), over) << "og blir liggende som den er";
}

// Size is checked first, then the syntax, then that the text is an object. So "[]" gets past the
// parser and fails on its form, while the 65537 braces fail on size before any parsing.
TEST_F(Innstillinger, FeilFormAvvisesISinRekkefolge) {
  struct {
    std::string json;
    std::string feil;  // empty: the decoder's own message
  } tilfeller[] = {
      {"[]", "Innstillingene må være et objekt."},
      {"null", "Innstillingene må være et objekt."},
      {"\"{}\"", "Innstillingene må være et objekt."},
      {"{", ""},
      {"{} {}", ""},
      {"", ""},
      {std::string(65537, '{'), "Innstillingene er for store."},  // too big and not JSON
  };
  // A known good file, so the loop can see that no refusal touched it.
  ASSERT_TRUE(inn::skriv("{\"a\":\"1\"}").ok());
  for (auto& t : tilfeller) {
    auto s = inn::skriv(t.json);
    ASSERT_FALSE(s.ok()) << t.json.substr(0, 20);
    if (s.feiltekst().size() > 300) ADD_FAILURE() << "for lang feiltekst";
    if (t.feil.empty())
      EXPECT_NE(s.feiltekst().find("parse error"), std::string::npos) << s.feiltekst();
    else
      EXPECT_EQ(s.feiltekst(), t.feil);
    EXPECT_EQ(innhold(), "{\"a\":\"1\"}");
  }
}

TEST_F(Innstillinger, FilSomIkkeKanBrukesGirTomtObjektOgBlirLiggende) {
  // Some of these are valid JSON but no object, such as "17"; others start like an object but do
  // not parse, such as "{}x".
  for (std::string t : {"[1,2]", "null", "{\"a\":", "   ", "", "17", "{}x"}) {
    legg(t);
    EXPECT_EQ(*inn::les(), "{}") << t;
    EXPECT_EQ(innhold(), t);
  }
}

TEST_F(Innstillinger, FilSomIkkeErUtf8GirFeilIkkeTomtObjekt) {
  // Neither FF nor FE can start a UTF-8 sequence. The encoding is checked before the JSON, so this
  // gives an error and not "{}".
  legg("{\"a\":\"\xff\xfe\"}");
  auto r = inn::les();
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.feiltekst().find("UTF-8"), std::string::npos);
  // C3 announces one continuation byte, but the closing quote follows.
  legg("{\"a\":\"\xc3\"}");  // cut-off sequence
  EXPECT_FALSE(inn::les().ok());
  // ED A0 80 has the right shape for three bytes but decodes to D800, the first surrogate.
  legg("{\"a\":\"\xed\xa0\x80\"}");  // a surrogate
  EXPECT_FALSE(inn::les().ok());
}

TEST_F(Innstillinger, MappeIStedetForFilGirSystemetsFeil) {
  // With a folder at the file's path, the look at the file succeeds and the size check is passed
  // over, so the failure comes from the read itself.
  fs::create_directories(fil_);
  EXPECT_FALSE(inn::les().ok());
  EXPECT_FALSE(inn::skriv("{}").ok());
  EXPECT_TRUE(fs::is_directory(fil_));
}

// The two texts differ in length and letter, so a mix of them would equal neither.
TEST_F(Innstillinger, ToProsesserSomSkriverSamtidigEtterlaterAlltidEttHeltKart) {
  const std::string a = objekt_med_lengde(20000, "a");
  const std::string b = objekt_med_lengde(30000, "b");
  // Written before the fork, so the reader does not meet a missing file, which would read as "{}"
  // and count as a break.
  ASSERT_TRUE(inn::skriv(a).ok());
  pid_t barn[2];
  for (int i = 0; i < 2; ++i) {
    barn[i] = ::fork();
    ASSERT_GE(barn[i], 0);
    // The child must leave through _exit: returning from the test would run TearDown and delete
    // the folder the other processes still use.
    if (barn[i] == 0) {
      const std::string& min = i == 0 ? a : b;
      for (int n = 0; n < 150; ++n)
        if (!inn::skriv(min).ok()) ::_exit(1);
      ::_exit(0);
    }
  }
  int brudd = 0;
  for (int n = 0; n < 300; ++n) {
    auto r = inn::les();
    if (!r.ok() || (*r != a && *r != b)) ++brudd;
  }
  for (pid_t p : barn) {
    int st = 0;
    ::waitpid(p, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  EXPECT_EQ(brudd, 0);
  auto slutt = inn::les();
  ASSERT_TRUE(slutt.ok());
  EXPECT_TRUE(*slutt == a || *slutt == b);
  for (const auto& e : fs::directory_iterator(fil_.parent_path())) EXPECT_EQ(e.path(), fil_);
}

TEST_F(Innstillinger, MappenDialogeneBrukteHuskesTilNesteKjoringOgOverleverSidensSkriving) {
  namespace pl = nivra::plattform;
  legg(R"({"tema":"mork","sist-mappe":"/hjem/kari/Saker"})");
  // The stored folder is handed to the dialogs before the write-back callback is set, so this step
  // leaves the file as it was.
  inn::koble_mappeminne();
  EXPECT_EQ(pl::sist_brukte_mappe(), "/hjem/kari/Saker") << "dialogene åpner der forrige kjøring slapp";
  EXPECT_EQ(innhold(), R"({"tema":"mork","sist-mappe":"/hjem/kari/Saker"})") << "å lese mappen skriver ingenting";

  // Runs the callback, which reads the stored text, puts the new folder in and saves it.
  pl::husk_brukt_mappe("/hjem/kari/Tilsyn");
  auto lagret = nlohmann::json::parse(innhold());
  EXPECT_EQ(lagret["sist-mappe"], "/hjem/kari/Tilsyn");
  EXPECT_EQ(lagret["tema"], "mork") << "sidens innstillinger står";

  // The page writes the map it read at start, with the old folder or none: the new one stays.
  for (const char* side : {R"({"tema":"lys","sist-mappe":"/hjem/kari/Saker"})", R"({"tema":"lys"})"}) {
    ASSERT_TRUE(inn::skriv(side).ok());
    auto s = nlohmann::json::parse(*inn::les());
    EXPECT_EQ(s["sist-mappe"], "/hjem/kari/Tilsyn") << side;
    EXPECT_EQ(s["tema"], "lys") << side;
  }
  // A text that already holds the folder is kept byte for byte.
  std::string likt = R"({ "sist-mappe" : "/hjem/kari/Tilsyn", "tema":"lys" })";
  ASSERT_TRUE(inn::skriv(likt).ok());
  EXPECT_EQ(innhold(), likt);
  // Takes the callback away, so a folder chosen later in this process is not written to the
  // settings.
  pl::ved_husket_mappe(nullptr);
}
