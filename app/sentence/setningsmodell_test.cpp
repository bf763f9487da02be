/*
 * Exercises the sentence model from the command layer down to the scorer and the worker split. The
 * fixture clears the process-wide folder and model around each test and gives it a private folder;
 * a generated model is written there, finn stores the folder, and commands or hent then load and
 * score. That order matters, because hent has no folder to load from until finn has run. The tests
 * at the end need no fixture: they call the weight reader and the chunking directly.
 */
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "sentence/kommandoer.h"
#include "sentence/setningsmodell.h"
#include "sentence/testmodell.h"

namespace nivra::sentence {
namespace {

namespace fs = std::filesystem;

// Written out here instead of taken from tekster.h, so a changed text there makes these tests
// fail.
const char* IKKE_MED = "Setningsmodellen er ikke med i denne utgaven.";

// Gives each test an empty root folder that plays the resource folder, with no model remembered
// from an earlier test.
class Modellmappe : public ::testing::Test {
 protected:
  void SetUp() override {
    nullstill_for_test();
    rot_ = test::ny_mappe();
  }
  void TearDown() override {
    nullstill_for_test();
    fs::remove_all(rot_);
  }
  fs::path rot_;
};

// Runs a command by name as the page would. The result of finn is dereferenced unchecked, so the
// name must be registered; leaving out args sends an empty object, which is how a missing key is
// tested.
Svar kjor(const Kommandotabell& t, const std::string& navn, json args = json::object()) {
  Kall k;
  k.navn = navn;
  k.args = std::move(args);
  return kjor_trygt(*t.finn(navn), k);
}

TEST_F(Modellmappe, UtenFilerSvarerIkkeMed) {
  Kommandotabell t;
  registrer_kommandoer(t);
  // Setup never ran: the folder counts as absent.
  EXPECT_EQ(kjor(t, "setning_status").verdi(), json(false));
  // Only one of the two files present counts as none.
  fs::create_directories(rot_ / "engine" / "setning");
  std::ofstream(rot_ / "engine" / "setning" / "tokenizer.json") << "{}";
  finn(rot_);
  EXPECT_FALSE(modellmappe());
  EXPECT_EQ(kjor(t, "setning_status").verdi(), json(false));
  // Without a model even an empty list is refused, so absence is reported before the number of
  // sentences counts.
  for (auto args : {json{{"setninger", json::array()}}, json{{"setninger", {"Han har slitt."}}}}) {
    auto s = kjor(t, "setning_poeng", args);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.feiltekst(), IKKE_MED);
  }
  nullstill_for_test();
  // With no resource folder at all, hent gives the same text as with an incomplete one.
  finn(std::nullopt);
  EXPECT_EQ(hent().feiltekst(), IKKE_MED);
}

// The first place holds the graph but no tokenizer. It must be passed over as a whole: the folder
// chosen is the one with both files, not a mix of two places.
TEST_F(Modellmappe, AndreStedBrukesNaarDetForsteManglerOrdboken) {
  ASSERT_TRUE(test::lag_modell(rot_ / "bundled" / "engine" / "setning"));
  fs::create_directories(rot_ / "engine" / "setning");
  fs::copy_file(rot_ / "bundled" / "engine" / "setning" / "norbert3-small.onnx", rot_ / "engine" / "setning" / "norbert3-small.onnx");
  finn(rot_);
  ASSERT_TRUE(modellmappe());
  EXPECT_EQ(*modellmappe(), rot_ / "bundled" / "engine" / "setning");
}

// The generated model is found, loaded once and scores through the commands; the scores
// keep the order of the sentences and agree with scoring one at a time.
TEST_F(Modellmappe, ModellenLastesEnGangOgGirPoeng) {
  ASSERT_TRUE(test::lag_modell(rot_ / "engine" / "setning"));
  finn(rot_);
  Kommandotabell t;
  registrer_kommandoer(t);
  EXPECT_EQ(kjor(t, "setning_status").verdi(), json(true));
  // The list includes an empty sentence and one of 600 characters, since both ends of the length
  // range must still give a finite score.
  std::vector<std::string> setninger = {"han har slitt med alkohol siden skilsmissen.", "møtet starter klokken ni.", "",
                                        "hun er mor til to barn", std::string(600, 'x')};
  auto s = kjor(t, "setning_poeng", {{"setninger", setninger}});
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  ASSERT_EQ(s->size(), setninger.size());
  auto a = hent(), b = hent();
  ASSERT_TRUE(a.ok() && b.ok());
  // Equal pointers show that the second request got the model already loaded, not a new copy.
  EXPECT_EQ(a->get(), b->get());
  for (size_t k = 0; k < setninger.size(); ++k) {
    auto p = (*a)->poeng(setninger[k]);
    ASSERT_TRUE(p.ok());
    EXPECT_DOUBLE_EQ((*s)[k].get<double>(), *p);
    EXPECT_TRUE(std::isfinite(*p));
  }
  // Two unlike sentences must score differently; a model that ignored its input would pass the
  // other checks.
  EXPECT_NE((*s)[0].get<double>(), (*s)[1].get<double>());
  EXPECT_EQ(kjor(t, "setning_poeng", {{"setninger", json::array()}}).verdi(), json::array());
  // The command layer rejects a missing or ill-typed key with its own text.
  EXPECT_FALSE(kjor(t, "setning_poeng").ok());
  EXPECT_FALSE(kjor(t, "setning_poeng", {{"setninger", "én"}}).ok());
  // Many threads at once share the one model and get the same scores.
  std::vector<std::thread> tr;
  // Atomic because six threads count up at once. Each compares its whole answer with the first
  // one, so a single differing score leaves the count below 6.
  std::atomic<int> like{0};
  for (int k = 0; k < 6; ++k)
    tr.emplace_back([&] {
      auto r = kjor(t, "setning_poeng", {{"setninger", setninger}});
      if (r.ok() && *r == *s) ++like;
    });
  for (auto& x : tr) x.join();
  EXPECT_EQ(like.load(), 6);
}

TEST_F(Modellmappe, EmbeddingErSnittetAvTokenvektorene) {
  ASSERT_TRUE(test::lag_modell(rot_ / "engine" / "setning"));
  finn(rot_);
  auto m = hent();
  ASSERT_TRUE(m.ok()) << m.feiltekst();
  auto e = (*m)->tall("han har");
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e->size(), 384u);
  // Tanh output: every mean lies within (-1, 1).
  for (float v : *e) EXPECT_LT(std::fabs(v), 1.0f);
  // An empty embedding adds nothing to the sum, which leaves the negated FORSKYVNING as the score.
  EXPECT_DOUBLE_EQ(lineaer_poeng({}, {}), -1.872127601556944);
}

// A damaged model gives the model's error text; the folder still counts as present, nothing
// is cached, and the repaired files load on the next request.
TEST_F(Modellmappe, SkadetModellGirFeilOgRepareresVedNesteForsok) {
  auto m = rot_ / "engine" / "setning";
  ASSERT_TRUE(test::lag_modell(m, "avkortet"));
  finn(rot_);
  Kommandotabell t;
  registrer_kommandoer(t);
  auto s = kjor(t, "setning_poeng", {{"setninger", {"Han har det vondt."}}});
  ASSERT_FALSE(s.ok());
  // rfind with start 0 can match at the front alone, so this tests the beginning of the text and
  // leaves the rest free.
  EXPECT_EQ(s.feiltekst().rfind("setningsmodellen: modellfilen er skadet", 0), 0u) << s.feiltekst();
  EXPECT_EQ(kjor(t, "setning_status").verdi(), json(true));
  // The good files go into the same folder and finn is not called again, so the remembered folder
  // has to be enough.
  ASSERT_TRUE(test::lag_modell(m, "god"));
  EXPECT_TRUE(kjor(t, "setning_poeng", {{"setninger", {"Han har det vondt."}}}).ok());
}

TEST_F(Modellmappe, FeilFormOgFeilOrdbokNevnes) {
  struct Tilfelle {
    std::string variant, begynnelse;
  };
  for (const auto& t : std::vector<Tilfelle>{{"feil-form", "setningsmodellen svarte med formen [1,"},
                                              {"ingen-sep", "ordboken mangler [SEP]"},
                                              {"ukjent-op", "setningsmodellen: operatoren «Uvanlig» støttes ikke"}}) {
    // Each variant has its own root, and the reset is needed so that the model of the previous
    // round is not scored again.
    nullstill_for_test();
    auto m = rot_ / t.variant / "engine" / "setning";
    ASSERT_TRUE(test::lag_modell(m, t.variant));
    finn(rot_ / t.variant);
    // Joins the load error and the scoring error in one result, since the variants can fail at
    // different stages: feil-form loads and fails when it scores.
    auto r = [&]() -> Result<double> {
      auto h = hent();
      if (!h) return h.feil();
      return (*h)->poeng("han har slitt");
    }();
    ASSERT_FALSE(r.ok()) << t.variant;
    EXPECT_EQ(r.feiltekst().rfind(t.begynnelse, 0), 0u) << r.feiltekst();
  }
  // Feil-form answers with the real shape: [1,4,16] for [CLS] " han" " har" [SEP].
  nullstill_for_test();
  finn(rot_ / "feil-form");
  auto h = hent();
  ASSERT_TRUE(h.ok());
  EXPECT_EQ((*h)->tall("han har").feiltekst(), "setningsmodellen svarte med formen [1,4,16]");
}

TEST(Vekter, LesesSomDoble) {
  // 384 weights of 8 bytes make 3072; dropping one byte must refuse the file instead of reading
  // 383 whole weights.
  std::string b(3072, '\0');
  double en = 0.08641779948089498;
  std::memcpy(b.data(), &en, 8);
  auto v = les_vekter(b);
  ASSERT_TRUE(v.ok());
  EXPECT_EQ((*v)[0], en);
  auto kort = les_vekter(b.substr(1));
  ASSERT_FALSE(kort.ok());
  EXPECT_EQ(kort.feiltekst(), "poengvektene skal være 3072 byte, filen har 3071");
}

TEST(Arbeidere, AntallOgBiter) {
  EXPECT_EQ(antall_arbeidere(1, 100), 1u);
  EXPECT_EQ(antall_arbeidere(0, 100), 1u);
  // The expected numbers fit half the processors, at least 1 and at most one per sentence: 16
  // gives 8, 4 gives 2, and 3 sentences hold 16 processors down to 3.
  EXPECT_EQ(antall_arbeidere(16, 3), 3u);
  EXPECT_EQ(antall_arbeidere(16, 100), 8u);
  EXPECT_EQ(antall_arbeidere(16, 0), 1u);
  EXPECT_EQ(antall_arbeidere(4, 100), 2u);
  struct Tilfelle {
    unsigned c;
    size_t n;
    std::vector<size_t> biter;
  };
  // 100 sentences on 8 workers go in chunks of 13, rounded up from 12.5: seven full chunks take 91
  // and the last takes 9. No sentences means no calls.
  for (const auto& t : std::vector<Tilfelle>{{1, 5, {5}}, {16, 3, {1, 1, 1}}, {16, 100, {13, 13, 13, 13, 13, 13, 13, 9}}, {16, 0, {}}}) {
    std::mutex l;
    std::map<std::thread::id, size_t> per_traad;
    auto r = i_biter(t.n, t.c, [&](size_t i) -> Result<double> {
      std::lock_guard g(l);
      ++per_traad[std::this_thread::get_id()];
      return static_cast<double>(i);
    });
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), t.n);
    for (size_t i = 0; i < t.n; ++i) EXPECT_EQ((*r)[i], static_cast<double>(i));
    // Thread ids come in no useful order, so the chunk sizes are compared as multisets.
    std::multiset<size_t> fikk, ventet(t.biter.begin(), t.biter.end());
    for (auto& [id, n] : per_traad) fikk.insert(n);
    EXPECT_EQ(fikk, ventet) << t.c << " prosessorer, " << t.n << " setninger";
  }
}

TEST(Arbeidere, ForsteFeilIBitrekkefolgeVinner) {
  // With chunks of 13, item 30 lies in the third chunk and item 90 in the seventh, so the error of
  // item 30 wins whichever thread finishes first.
  auto r = i_biter(100, 16, [](size_t i) -> Result<double> {
    if (i == 90) return feil("sen feil");
    if (i == 30) return feil("tidlig feil");
    return 1.0;
  });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.feiltekst(), "tidlig feil");
  // An exception in a worker must come back as the fixed text; if it left the thread function it
  // would end the process.
  auto kast = i_biter(4, 16, [](size_t i) -> Result<double> {
    if (i == 2) throw std::runtime_error("brudd");
    return 1.0;
  });
  ASSERT_FALSE(kast.ok());
  EXPECT_EQ(kast.feiltekst(), "setningsmodellen stoppet");
}

}  // namespace
}  // namespace nivra::sentence
