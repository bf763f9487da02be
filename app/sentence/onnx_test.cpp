#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sentence/onnx.h"
#include "sentence/testmodell.h"
#include "sentence/tolk.h"

namespace nivra::sentence {
namespace {

std::string les(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class Testmodell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mappe_ = new std::filesystem::path(test::ny_mappe());
    ASSERT_TRUE(test::lag_modell(*mappe_));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*mappe_);
    delete mappe_;
  }
  static std::string bytes() { return les(*mappe_ / "norbert3-small.onnx"); }
  static std::filesystem::path* mappe_;
};
std::filesystem::path* Testmodell::mappe_ = nullptr;

// The interpreter's output on the generated encoder matches what ONNX Runtime computed for
// the same model and ids (recorded in testdata/referanse.json by testdata/referanse.mjs).
TEST_F(Testmodell, SvarerSomOnnxRuntime) {
  auto graf = onnx::les(bytes());
  ASSERT_TRUE(graf.ok()) << graf.feiltekst();
  EXPECT_EQ(graf->opset, 17);
  auto plan = Plan::lag(std::move(*graf));
  ASSERT_TRUE(plan.ok()) << plan.feiltekst();
  auto ref = nlohmann::json::parse(les(NIVRA_REFERANSE));
  ASSERT_GE(ref["tilfeller"].size(), 3u);
  for (const auto& t : ref["tilfeller"]) {
    Tensor inn;
    inn.slag = Slag::I64;
    inn.i = t["ider"].get<std::vector<int64_t>>();
    inn.form = {1, static_cast<int64_t>(inn.i.size())};
    auto ut = (*plan)->kjor(inn);
    ASSERT_TRUE(ut.ok()) << ut.feiltekst();
    EXPECT_EQ(ut->form, t["form"].get<std::vector<int64_t>>());
    auto forventet = t["verdier"].get<std::vector<double>>();
    ASSERT_EQ(ut->f.size(), forventet.size());
    double storst = 0;
    for (size_t k = 0; k < forventet.size(); ++k) storst = std::max(storst, std::fabs(ut->f[k] - forventet[k]));
    EXPECT_LT(storst, 1e-4) << "ids " << t["ider"].dump();
  }
}

// The operators the encoder does not use (Gemm, Flatten, Split, Slice backwards, Expand,
// Softmax over the first axis, ConstantOfShape, the reductions, Where and friends), on a
// second generated graph, against ONNX Runtime's output for it.
TEST(Operatorer, SvarerSomOnnxRuntime) {
  auto m = test::ny_mappe();
  ASSERT_TRUE(test::lag_modell(m, "operatorer"));
  auto graf = onnx::les(les(m / "norbert3-small.onnx"));
  std::filesystem::remove_all(m);
  ASSERT_TRUE(graf.ok()) << graf.feiltekst();
  auto plan = Plan::lag(std::move(*graf));
  ASSERT_TRUE(plan.ok()) << plan.feiltekst();
  auto ref = nlohmann::json::parse(les(NIVRA_REFERANSE_OPERATORER));
  for (const auto& t : ref["tilfeller"]) {
    Tensor inn;
    inn.slag = Slag::I64;
    inn.i = t["ider"].get<std::vector<int64_t>>();
    inn.form = {1, static_cast<int64_t>(inn.i.size())};
    auto ut = (*plan)->kjor(inn);
    ASSERT_TRUE(ut.ok()) << ut.feiltekst();
    EXPECT_EQ(ut->form, t["form"].get<std::vector<int64_t>>());
    auto forventet = t["verdier"].get<std::vector<double>>();
    ASSERT_EQ(ut->f.size(), forventet.size());
    for (size_t k = 0; k < forventet.size(); ++k) EXPECT_NEAR(ut->f[k], forventet[k], 1e-4) << "ids " << t["ider"].dump() << " verdi " << k;
  }
}

// A file cut anywhere, or bytes that are no model at all, give an error text and no crash.
TEST_F(Testmodell, SkadetFilGirFeiltekst) {
  auto b = bytes();
  for (size_t kutt : {size_t{0}, size_t{1}, size_t{7}, b.size() / 3, b.size() / 2, b.size() - 1}) {
    auto g = onnx::les(std::string_view(b).substr(0, kutt));
    if (g.ok()) {
      auto p = Plan::lag(std::move(*g));
      EXPECT_FALSE(p.ok()) << "kuttet ved " << kutt;
    } else {
      EXPECT_FALSE(g.feiltekst().empty());
    }
  }
  std::string stoy(4096, '\0');
  for (size_t k = 0; k < stoy.size(); ++k) stoy[k] = static_cast<char>((k * 2654435761u) >> 13);
  EXPECT_FALSE(onnx::les(stoy).ok());
  // A length that points past the end of the file.
  std::string lang = "\x3a\xff\xff\xff\x0f";
  auto g = onnx::les(lang);
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.feiltekst(), "modellfilen er skadet: et felt er lengre enn filen");
}

TEST_F(Testmodell, UkjentOperatorNevnesVedNavn) {
  auto m = test::ny_mappe();
  ASSERT_TRUE(test::lag_modell(m, "ukjent-op"));
  auto g = onnx::les(les(m / "norbert3-small.onnx"));
  ASSERT_TRUE(g.ok());
  auto p = Plan::lag(std::move(*g));
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.feiltekst(), "operatoren «Uvanlig» støttes ikke");
  std::filesystem::remove_all(m);
}

// A graph that asks for an enormous value is refused before the memory is taken.
TEST(Operatorer, EnormVerdiAvvises) {
  auto m = test::ny_mappe();
  ASSERT_TRUE(test::lag_modell(m, "for-stor"));
  auto g = onnx::les(les(m / "norbert3-small.onnx"));
  std::filesystem::remove_all(m);
  ASSERT_TRUE(g.ok()) << g.feiltekst();
  auto p = Plan::lag(std::move(*g));
  ASSERT_FALSE(p.ok());
  EXPECT_EQ(p.feiltekst(), "en verdi med formen [100000,100000,100] er for stor");
}

// An index outside the embedding table is an error of the run, not a read out of bounds.
TEST_F(Testmodell, IdUtenforTabellenGirFeil) {
  auto g = onnx::les(bytes());
  ASSERT_TRUE(g.ok());
  auto p = Plan::lag(std::move(*g));
  ASSERT_TRUE(p.ok());
  Tensor inn;
  inn.slag = Slag::I64;
  inn.i = {2, 999999, 3};
  inn.form = {1, 3};
  auto ut = (*p)->kjor(inn);
  ASSERT_FALSE(ut.ok());
  EXPECT_NE(ut.feiltekst().find("Gather"), std::string::npos) << ut.feiltekst();
}

}  // namespace
}  // namespace nivra::sentence
