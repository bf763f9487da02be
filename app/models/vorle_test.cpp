/*
 * Drives the runner child through its life against a throwaway folder: status read from the files
 * on disk, start, one question per line, timeouts and stop. The fixture puts a test program where
 * the runner's Python is expected, and a JSON setup where its script would lie, so a test chooses
 * how the child behaves. The child and the time limits live in the module and outlast a test, so
 * set-up sets the limits again and tear-down stops the child. The last test goes through the
 * command table instead of calling the module directly.
 */
#include "models/vorle.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "models/barn.h"
#include "models/kommandoer.h"
#include "models/ressurser.h"

namespace fs = std::filesystem;
using namespace nivra::models;
using nlohmann::json;

namespace {

void skriv(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
std::string les(const fs::path& p) {
  std::ifstream i(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(i)), std::istreambuf_iterator<char>());
}

// An external model folder with the test runner as the runner's Python.
class Vorle : public ::testing::Test {
 protected:
  // mkdtemp writes the final name into its argument, so the template has to be a writable array.
  // The limits are set back here because the timeout test shortens them.
  void SetUp() override {
    char mal[] = "/tmp/nivra-vorle.XXXXXX";
    m = ::mkdtemp(mal);
    sett_ekstern_modellmappe_for_test(m);
    vorle::sett_tidsgrenser_for_test(std::chrono::seconds(10), std::chrono::seconds(10));
  }
  // The child goes first, since its program and setup lie in the folder being removed. This also
  // ends a child left running when an ASSERT leaves a test early.
  void TearDown() override {
    vorle::stopp();
    fs::remove_all(m);
  }
  // One byte of weights is enough for status to count them as in place; nothing here loads a
  // model.
  void vekter() {
    fs::create_directories(m / "vorle-pii-ner-no");
    skriv(m / "vorle-pii-ner-no" / "pytorch_model.bin", "x");
    skriv(m / "vorle-pii-ner-no" / "tokenizer.json", "{}");
  }
  // copy_file throws when the target exists, so the program is copied once and later calls only
  // rewrite the setup. That lets a test change the child's behaviour between two starts.
  void loper(const json& oppsett) {
    fs::create_directories(m / "vorle-kjor" / "bin");
    if (!fs::exists(m / "vorle-kjor" / "bin" / "python3"))
      fs::copy_file(NIVRA_VORLEPROVE, m / "vorle-kjor" / "bin" / "python3");
    skriv(m / "vorle-kjor.py", oppsett.dump());
  }
  fs::path m;
};

}  // namespace

TEST_F(Vorle, StatusFolgerDelenePaDisken) {
  EXPECT_EQ(vorle::status().til_json(),
            (json{{"available", false}, {"label", nullptr}, {"detalj", "VORLE-vektene ligger ikke på den eksterne disken."}}));
  // Missing weights are not a failure: start succeeds and hands back a status that says
  // unavailable.
  auto s = vorle::start();
  ASSERT_TRUE(s.ok());
  EXPECT_FALSE(s->available);
  EXPECT_FALSE(s->label);
  vekter();
  EXPECT_EQ(vorle::status().til_json(),
            (json{{"available", false},
                  {"label", "vorle-pii-ner-no-v1.0.0"},
                  {"detalj", "Vektene er på plass, men løperen (vorle-kjor) mangler."}}));
  loper(json::object());
  auto klar = vorle::status();
  EXPECT_TRUE(klar.available);
  EXPECT_EQ(klar.detalj.rfind("VORLE norsk PII-NER er klar. ", 0), 0u) << klar.detalj;
  EXPECT_EQ(klar.detalj.substr(klar.detalj.size() - 13), ", Apache 2.0.");
}

TEST_F(Vorle, KorteTeksterOgFinnForStart) {
  // The blanks are trimmed before counting. Seven characters give an empty result even with no
  // child running, while eight pass the length rule and reach the check for a child.
  auto r = vorle::finn("  1234567 \n");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->empty());
  r = vorle::finn("12345678");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.feiltekst(), "VORLE kjører ikke.");
}

TEST_F(Vorle, StartFinnOgSvarlinjer) {
  vekter();
  // Each key under "svar" is a word found in one of the texts asked below, and its value is the
  // raw line that comes back for it.
  loper({{"miljo", (m / "miljo.txt").string()},
         {"svar",
          {{"treff", R"({"funn":[{"type":"email","text":""},{"text":"x@y.no"},{"type":"email","text":"a@b.no"}]})"},
           {"poeng", R"({"funn":[{"type":"phone_e164","text":"+47 912 34 567","score":0.5},{"type":"x","text":"y","score":1}]})"},
           {"uten", R"({"annet":1})"},
           {"rot", "ikke json"}}}});
  auto s = vorle::start();
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_TRUE(s->available);
  auto pid = vorle::barnets_pid();
  ASSERT_TRUE(pid);
  ASSERT_TRUE(vorle::start().ok());
  EXPECT_EQ(vorle::barnets_pid(), pid);  // no second child

  auto r = vorle::finn("Her er treff");
  ASSERT_TRUE(r.ok()) << r.feiltekst();
  // Two of the three finds are dropped, one for its empty text and one for its missing type. A
  // find without a score is kept and shows null.
  EXPECT_EQ(vorle::til_json(*r), json::parse(R"([{"type":"email","text":"a@b.no","score":null}])"));
  // One line is one question, so the line break inside this text must not split the request. The
  // whole number 1 is also accepted as a score.
  r = vorle::finn("Med poeng\nog linjeskift");
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->size(), 2u);
  EXPECT_FLOAT_EQ(*(*r)[0].score, 0.5f);
  EXPECT_FLOAT_EQ(*(*r)[1].score, 1.0f);
  // Valid JSON without "funn" means no hits, whereas the line after it, which is not JSON, is a
  // failure.
  r = vorle::finn("Svar uten funn");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->empty());
  r = vorle::finn("Svar som er rot");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.feiltekst().rfind("VORLE-svar: ", 0), 0u) << r.feiltekst();

  // The runner's environment: only what it needs, offline, and who started it.
  auto miljo = les(m / "miljo.txt");
  for (const char* v : {"HF_HUB_OFFLINE=1\n", "TRANSFORMERS_OFFLINE=1\n", "HF_HUB_DISABLE_TELEMETRY=1\n",
                        "TOKENIZERS_PARALLELISM=false\n"})
    EXPECT_NE(miljo.find(v), std::string::npos) << v;
  EXPECT_NE(miljo.find("NIVRA_VORLE_DIR=" + (m / "vorle-pii-ner-no").string() + "\n"), std::string::npos);
  EXPECT_EQ(miljo.find("XDG_RUNTIME_DIR="), std::string::npos);

  vorle::stopp();
  EXPECT_FALSE(vorle::barnets_pid());
  // Signal 0 only probes. A child that has ended but not been waited for would still answer, so
  // this also shows that stopp reaped it.
  EXPECT_NE(::kill(*pid, 0), 0);
}

TEST_F(Vorle, EnLoperUtenKlarLinjeDrepes) {
  vekter();
  // A first line that is not the ready line ends the start, and the user sees that line with its
  // blanks trimmed.
  loper({{"forste", "  laster fortsatt  "}});
  auto s = vorle::start();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst(), "VORLE startet ikke pent: laster fortsatt");
  EXPECT_FALSE(vorle::barnets_pid());
}

TEST_F(Vorle, VentingenHarTidsgrense) {
  vekter();
  loper({{"sov", 3000}});
  vorle::sett_tidsgrenser_for_test(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
  auto s = vorle::start();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst(), "VORLE svarte ikke: tidsgrensen gikk ut");
  // The new setup drops the delay, which also shows that a start can follow one that timed out.
  // The question below contains the word that makes the runner keep silent.
  loper({{"stille", "STILLE"}});
  ASSERT_TRUE(vorle::start().ok());
  auto pid = vorle::barnets_pid();
  auto r = vorle::finn("en STILLE tekst");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.feiltekst(), "VORLE svarte ikke: tidsgrensen gikk ut");
  // A late answer would belong to the next text: the child is gone.
  EXPECT_FALSE(vorle::barnets_pid());
  EXPECT_NE(::kill(*pid, 0), 0);
  EXPECT_EQ(vorle::finn("en annen tekst").feiltekst(), "VORLE kjører ikke.");
}

TEST_F(Vorle, StoppLarEnLevendeNivrasLoperVaere) {
  vekter();
  loper(json::object());
  // Two runners as other Nivra processes left them: one whose Nivra lives, one whose is gone.
  Barnevalg levende_eier{"/bin/sleep", {"30"}};
  auto eier = start_barn(levende_eier);
  ASSERT_TRUE(eier.ok());
  auto dod = start_barn({"/bin/true", {}});
  ASSERT_TRUE(dod.ok());
  // Waiting for it matters: an unreaped process keeps its pid, and would still look alive as an
  // owner.
  dod->drep_og_vent();
  // Starts a runner whose NIVRA_FORELDER names the given owner, the one thing that differs between
  // the two. The write end of its input is handed back open, so the runner does not meet end of
  // input before the test closes it.
  auto loper_for = [&](pid_t e) {
    int inn[2];
    EXPECT_EQ(::pipe(inn), 0);
    Barnevalg v{(m / "vorle-kjor" / "bin" / "python3").string(), {(m / "vorle-kjor.py").string()}};
    v.miljo = {{"NIVRA_FORELDER", std::to_string(e)}};
    v.inn = inn[0];
    auto b = start_barn(v);
    ::close(inn[0]);
    EXPECT_TRUE(b.ok());
    return std::make_pair(*b, inn[1]);
  };
  auto [spart, fd1] = loper_for(eier->pid);
  auto [foreldrelos, fd2] = loper_for(dod->pid);
  // The children need a moment to become the runner program before stopp looks for them, and the
  // shorter wait afterwards lets the ended one be noticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  vorle::stopp();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(*spart.har_endt());
  EXPECT_TRUE(*foreldrelos.har_endt());
  spart.drep_og_vent();
  eier->drep_og_vent();
  ::close(fd1);
  ::close(fd2);
}

TEST_F(Vorle, KommandoeneSvarerJson) {
  nivra::Kommandotabell t;
  registrer_kommandoer(t);
  nivra::Kall k{"vorle_status"};
  EXPECT_EQ(nivra::kjor_trygt(*t.finn("vorle_status"), k).verdi()["detalj"],
            "VORLE-vektene ligger ikke på den eksterne disken.");
  k = {"vorle_finn", json::object()};
  EXPECT_FALSE(nivra::kjor_trygt(*t.finn("vorle_finn"), k).ok());
  // A number is refused, not turned into the text "5", and both bad calls come back as failed
  // results.
  k = {"vorle_finn", {{"text", 5}}};
  EXPECT_FALSE(nivra::kjor_trygt(*t.finn("vorle_finn"), k).ok());
  k = {"finn_rent_modell"};
  EXPECT_EQ(nivra::kjor_trygt(*t.finn("finn_rent_modell"), k).verdi(),
            (json{{"path", nullptr}, {"label", nullptr}, {"grunn", nullptr}}));
}
