/*
 * Sends calls through utfor against a small table and checks the answers. The helper kjor passes
 * no queue, so commands of every mode answer before it returns; one case supplies its own queue to
 * see that the asynchronous command waits. A counter raised by list_documents after decoding shows
 * whether that handler got past its arguments.
 */
#include "core/kommando.h"

#include <gtest/gtest.h>

using namespace nivra;

namespace {

// The int must outlive the table, as the handler keeps only its address.
Kommandotabell prøvetabell(int* kjort) {
  Kommandotabell t;
  t.legg_til("list_documents", Modus::S, [kjort](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    ++*kjort;
    return json::array({root});
  });
  t.legg_til("lag_eksportmappe", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto suffix = a.valgfri_tekst("suffix");
    return json(root + "|" + suffix.value_or("-"));
  });
  t.legg_til("pdf_side", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    return json(a.hent<std::uint32_t>("side"));
  });
  t.legg_til("dra_flater", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto d = a.hent<std::vector<Boks>>("dra");
    return json(d.size());
  });
  t.legg_til("nokkel_status", Modus::S, [](const Kall&) -> Svar { return json(nullptr); });
  return t;
}

Svar kjor(const Kommandotabell& t, const std::string& navn, json args) {
  std::optional<Svar> svar;
  // A null queue makes utfor call back before it returns, so the lambda may hold svar by
  // reference.
  utfor(t, Kall{navn, std::move(args)}, [&](Svar s) { svar.emplace(std::move(s)); }, nullptr);
  EXPECT_TRUE(svar.has_value()) << "every call is answered";
  return *svar;
}

}  // namespace

TEST(Kommandotabell, UkjentNavnAvvisesMedNavnet) {
  int kjort = 0;
  auto t = prøvetabell(&kjort);
  // Names must match exactly: a missing letter, another case and a leading space are all unknown.
  for (std::string navn : {"list_document", "List_documents", " list_documents"}) {
    auto s = kjor(t, navn, json::object({{"root", "/x"}}));
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.feiltekst(), "Command " + navn + " not found");
  }
  EXPECT_EQ(kjort, 0);
}

TEST(Kommandotabell, ArgumentfeilStopperKommandoen) {
  int kjort = 0;
  auto t = prøvetabell(&kjort);
  struct Tilfelle {
    const char* navn;
    json args;
    std::string begynner;
  } tilfeller[] = {
      {"list_documents", json::object(),
       "invalid args `root` for command `list_documents`: command list_documents missing required key root"},
      {"list_documents", {{"root", 5}}, "invalid args `root` for command `list_documents`: invalid type"},
      {"list_documents", {{"root", nullptr}}, "invalid args `root` for command `list_documents`: "},
      {"pdf_side", {{"side", -1}}, "invalid args `side` for command `pdf_side`: "},
      {"pdf_side", {{"side", 1.5}}, "invalid args `side` for command `pdf_side`: "},
      {"pdf_side", {{"side", 4294967296ULL}}, "invalid args `side` for command `pdf_side`: "},
      {"dra_flater", {{"dra", json::array({json::array({1, 2, 3})})}}, "invalid args `dra` for command `dra_flater`: "},
  };
  // For pdf_side, -1 is below the range of u32, 1.5 is not an integer and 4294967296 is one above
  // the highest value; the box in dra has three numbers where four are required.
  for (const auto& c : tilfeller) {
    auto s = kjor(t, c.navn, c.args);
    ASSERT_FALSE(s.ok()) << c.args.dump();
    // rfind with position 0 can match only at the start, so 0 means the answer begins with the
    // expected text.
    EXPECT_EQ(s.feiltekst().rfind(c.begynner, 0), 0u) << s.feiltekst();
  }
  EXPECT_EQ(kjort, 0);
}

TEST(Kommandotabell, ValgfrieOgOverflodigeNokler) {
  int kjort = 0;
  auto t = prøvetabell(&kjort);
  // A null optional argument counts as absent, so this call and the next both give "-" for the
  // suffix.
  EXPECT_EQ(*kjor(t, "lag_eksportmappe", {{"root", "/a"}, {"suffix", nullptr}}), json("/a|-"));
  EXPECT_EQ(*kjor(t, "lag_eksportmappe", {{"root", "/a"}}), json("/a|-"));
  EXPECT_EQ(*kjor(t, "list_documents", {{"root", "/a"}, {"annet", 1}}), json::array({"/a"}));
  EXPECT_EQ(*kjor(t, "nokkel_status", {{"hva", "som helst"}}), json(nullptr));
  // 4294967295 is the highest u32 and must still pass.
  EXPECT_EQ(*kjor(t, "pdf_side", {{"side", 4294967295ULL}}), json(4294967295ULL));
}

TEST(Kommandotabell, AsynkronKommandoGaarTilArbeidskoen) {
  int kjort = 0;
  auto t = prøvetabell(&kjort);
  std::vector<std::function<void()>> ko;
  std::optional<Svar> svar;
  utfor(t, Kall{"pdf_side", {{"side", 3}}}, [&](Svar s) { svar.emplace(std::move(s)); },
        [&](std::function<void()> f) { ko.push_back(std::move(f)); });
  EXPECT_FALSE(svar.has_value()) << "an asynchronous command answers after the handler returns";
  ASSERT_EQ(ko.size(), 1u);
  ko[0]();
  ASSERT_TRUE(svar && svar->ok());
  // The first * opens the optional, the second the Result.
  EXPECT_EQ(**svar, json(3));
}

TEST(Kommandotabell, SammeNavnToGangerStopperOppstarten) {
  Kommandotabell t;
  t.legg_til("a", Modus::S, [](const Kall&) -> Svar { return json(nullptr); });
  // EXPECT_THROW covers only the second registration; the first must succeed.
  EXPECT_THROW(t.legg_til("a", Modus::S, [](const Kall&) -> Svar { return json(nullptr); }), std::logic_error);
}
