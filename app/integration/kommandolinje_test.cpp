/*
 * Drives the command-line parser in process and compares whole message texts, exit codes and job
 * fields. The fixture builds a fresh folder tree and makes it the current folder, so a relative
 * argument such as `kilde` must come back joined to that folder. Tests that call `tolk`, directly
 * or through the `jobb` helper, leave the process's job alone; those that go through
 * `tolk_kommandolinje` use arguments that store no job, except the last test, which stores one and
 * demands that none was set before it. The warnings belong to the latest `tolk`, so a test must
 * read them before it parses anything else.
 */
#include "integration/kommandolinje.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/filer.h"

namespace nivra::integration {
// Readable failures: a job prints as its JSON.
inline void PrintTo(const Jobb& j, std::ostream* os) { *os << skriv_jobb(j); }

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Spells the frame out instead of calling `bruksfeil`, so a change to its wording fails here.
// `ramme("x")` is the line "Nivra: x" followed by the pointer to the help, each ending in a line
// feed.
std::string ramme(const std::string& m) { return "Nivra: " + m + "\nSe «nivra hjelp».\n"; }

// A private folder with a source folder, a document and an out folder; the tests run
// with it as the current folder so relative paths are tried too.
class Kommandolinje : public ::testing::Test {
 protected:
  // The old current folder must be read before the switch, or TearDown would have nowhere to go
  // back to. The unnamed streams close at the end of their statements, so the files are complete
  // before a test reads them.
  void SetUp() override {
    rot_ = *lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-kl-test-");
    T = rot_.string();
    fs::create_directories(rot_ / "kilde" / "under");
    fs::create_directories(rot_ / "ut");
    std::ofstream(rot_ / "dok.txt") << "Kari Nordmann";
    std::ofstream(rot_ / "kilde" / "a.txt") << "a";
    forrige_ = fs::current_path();
    fs::current_path(rot_);
  }
  // Steps out of the folder before deleting it; otherwise the process would be left standing in a
  // removed folder, and relative paths would fail in whatever runs next.
  void TearDown() override {
    fs::current_path(forrige_);
    fs::remove_all(rot_);
  }

  // Replaces every "{T}" with the test folder.
  std::string t(std::string s) const {
    // The search goes on after the inserted path, not inside it, so the loop ends even if the
    // folder's own name held "{T}". With T = "/tmp/x", "{T}/a" becomes "/tmp/x/a" and the next
    // search starts at position 6.
    for (auto p = s.find("{T}"); p != std::string::npos; p = s.find("{T}", p + T.size())) s.replace(p, 3, T);
    return s;
  }
  // For tests that expect a good job. A usage error or a missing job is recorded as a failure with
  // its text, but the test goes on with an empty `Jobb`: the fatal ASSERT macros cannot be used in
  // a function that returns a value.
  Jobb jobb(const Args& args) const {
    auto u = tolk(args);
    if (auto* m = std::get_if<Melding>(&u)) ADD_FAILURE() << "usage error: " << m->tekst;
    if (std::holds_alternative<IngenJobb>(u)) ADD_FAILURE() << "no job";
    auto* j = std::get_if<Jobb>(&u);
    return j ? *j : Jobb{};
  }
  // Writes the bytes exactly as given, which the cases with broken UTF-8 depend on. An existing
  // file of the same name is replaced.
  void skriv(const std::string& navn, const std::string& innhold) const {
    std::ofstream(rot_ / navn, std::ios::binary) << innhold;
  }

  // `rot_` and `T` are the same folder, as a path for file operations and as text for building
  // expected messages; SetUp sets them together.
  fs::path rot_, forrige_;
  std::string T;
};

TEST_F(Kommandolinje, NoVerbStartsTheWindow) {
  // Compared with the pointer from before instead of with null, so the test also holds when a job
  // was already stored in the same process.
  const Jobb* for_ = gjeldende_jobb();
  // A verb counts only as the first word and only in its exact case: `HELP` in capitals, a bare
  // path, an empty word and an option in first place all mean the window. `-v` is here because
  // only the capital `-V` asks for the version.
  for (const Args& args : {Args{}, Args{"HJELP"}, Args{"Rens", "x"}, Args{t("{T}/dok.txt")}, Args{"-v"},
                           Args{"--ut", "x"}, Args{""}}) {
    // The empty argument list has no first element, so the failure text must not index it.
    EXPECT_TRUE(std::holds_alternative<IngenJobb>(tolk(args))) << (args.empty() ? "" : args[0]);
    auto start = tolk_kommandolinje(args);
    ASSERT_TRUE(std::holds_alternative<Vindu>(start));
    EXPECT_FALSE(std::get<Vindu>(start).skjult);
  }
  EXPECT_EQ(gjeldende_jobb(), for_);
}

TEST_F(Kommandolinje, HelpAndVersionAnswerBeforeAnyOtherArgumentOnStandardOutput) {
  // What follows a help word is not parsed: `--fort` is an unknown option after `rens`, and two
  // sources are one too many, yet both pass here with code 0.
  for (const Args& args : {Args{"hjelp"}, Args{"help"}, Args{"-h"}, Args{"--help"}, Args{"hjelp", "--fort"},
                           Args{"help", "rens", "a", "b"}}) {
    auto start = tolk_kommandolinje(args);
    auto* a = std::get_if<Avslutt>(&start);
    ASSERT_NE(a, nullptr) << args[0];
    EXPECT_EQ(a->kode, 0);
    EXPECT_EQ(a->feil, "");
    // `rfind` from position 0 can match only at the very start, which makes this a prefix test
    // that does not scan the rest of the help text.
    EXPECT_EQ(a->ut.rfind("Nivra fra kommandolinjen. Samme motor som appen, uten vindu. Ingenting går på nett.\n\nBruk:\n", 0), 0u);
    EXPECT_EQ(a->ut.back(), '\n');
    // The copies are shown in the file manager here, not in a Finder.
    EXPECT_EQ(a->ut.find("Finder"), std::string::npos);
    EXPECT_NE(a->ut.find("  --finder              Si fra med en varsling når jobben begynner og er ferdig, og vis kopiene\n"
                         "                        i filbehandleren (det «Rens med Nivra» i filbehandleren bruker).\n"),
              std::string::npos);
  }
  for (const Args& args : {Args{"versjon"}, Args{"version"}, Args{"-V"}, Args{"--version"}, Args{"-V", "--fort"}}) {
    auto start = tolk_kommandolinje(args);
    auto* a = std::get_if<Avslutt>(&start);
    ASSERT_NE(a, nullptr) << args[0];
    EXPECT_EQ(a->kode, 0);
    EXPECT_EQ(a->ut, "Nivra 0.1.0\n");
    EXPECT_EQ(a->feil, "");
  }
}

TEST_F(Kommandolinje, UsageErrorsAreFramedOnStandardErrorWithCode64) {
  struct Tilfelle {
    Args args;
    // The text without its frame; the loop adds that with `ramme`.
    std::string melding;
  };
  // The verb is reported in its canonical form, so `clean` gives «rens», while an option is quoted
  // as it was typed, so `--out` stays `--out`. `a -x c` counts as three sources because a single
  // dash starts no option, and `--ut=ut` is one unknown word because values are not split off at
  // the equals sign. When a line has several faults, only one is reported, in the order the rows
  // fix.
  const Tilfelle tilfeller[] = {
      {{"rens"}, "«rens» trenger en kilde: mappen eller dokumentet."},
      {{"clean"}, "«rens» trenger en kilde: mappen eller dokumentet."},
      {{"watch", "--ut", "ut"}, "«vakt» trenger en kilde: mappen eller dokumentet."},
      {{"rens", "a", "b"}, "«rens» tar én kilde; fikk 2."},
      {{"tilbakefør", "a", "-x", "c"}, "«tilbake» tar én kilde; fikk 3."},
      {{"rens", "kilde", "--ut"}, "--ut mangler en verdi."},
      {{"rens", "kilde", "--out"}, "--out mangler en verdi."},
      {{"rens", "kilde", "--fort"}, "ukjent valg «--fort»."},
      {{"rens", "kilde", "--", "--ut"}, "«rens» tar én kilde; fikk 2."},
      {{"rens", "kilde", "--ut=ut"}, "ukjent valg «--ut=ut»."},
      {{"rens", "--fort", "--ut"}, "ukjent valg «--fort»."},      // the first fault, left to right
      {{"rens", "a", "b", "--fort"}, "ukjent valg «--fort»."},    // options before the sources
      {{"rens", "kilde", "--Ut", "ut"}, "ukjent valg «--Ut»."},
      {{"tekst"}, "«tekst» tar «rens» eller «tilbake», og teksten på stdin."},
      {{"tekst", "vask"}, "«tekst» tar «rens» eller «tilbake», og teksten på stdin."},
      {{"tekst", "rens", "tilbake"}, "«tekst» tar «rens» eller «tilbake», og teksten på stdin."},
      {{"text", "tilbakefør"}, "«tekst» tar «rens» eller «tilbake», og teksten på stdin."},
      {{"grupper", "navn"}, "«grupper» tar ingen argumenter."},
      {{"jobb"}, "«jobb» tar én JSON-fil."},
      {{"job", "a.json", "b.json"}, "«jobb» tar én JSON-fil."},
  };
  const Jobb* for_ = gjeldende_jobb();
  for (const auto& c : tilfeller) {
    auto start = tolk_kommandolinje(c.args);
    auto* a = std::get_if<Avslutt>(&start);
    ASSERT_NE(a, nullptr) << c.melding;
    EXPECT_EQ(a->kode, 64);
    EXPECT_EQ(a->ut, "");
    EXPECT_EQ(a->feil, ramme(c.melding));
  }
  EXPECT_EQ(gjeldende_jobb(), for_) << "a usage error stores no job";
}

TEST_F(Kommandolinje, SecondsTakeAPlainUnsignedNumber) {
  struct Tilfelle {
    std::string verdi;
    // Empty marks a text that must be refused.
    std::optional<std::uint64_t> sek;
  };
  // The upper bound is 2^64 - 1: 18446744073709551615 is taken whole, and one more is refused
  // instead of wrapping to 0 or being cut to the maximum. One leading plus and leading zeros are
  // allowed; spaces, units, decimals, a minus sign and non-ASCII digits are not.
  const Tilfelle tilfeller[] = {
      {"0", 0}, {"+30", 30}, {"007", 7}, {"18446744073709551615", UINT64_MAX},
      {"", {}}, {"+", {}}, {"-", {}}, {"-1", {}}, {"1.5", {}}, {" 5", {}}, {"5s", {}}, {"++5", {}},
      {"18446744073709551616", {}}, {"99999999999999999999", {}}, {"\xD9\xA3", {}},  // Arabic-Indic three
  };
  for (const auto& c : tilfeller) {
    for (const std::string valg : {"--frist", "--timeout", "--ro", "--settle"}) {
      // Only the watch folder settles; 0 there means its standard.
      auto u = tolk({"vakt", "kilde", "--ut", "ut", valg, c.verdi});
      if (c.sek) {
        auto* j = std::get_if<Jobb>(&u);
        ASSERT_NE(j, nullptr) << valg << " " << c.verdi;
        // `frist` keeps a 0 as it is, while a `ro` of 0 is turned into 10. The value "007" gives 7
        // for both.
        if (valg == "--frist" || valg == "--timeout") EXPECT_EQ(j->frist, *c.sek);
        else EXPECT_EQ(j->ro, *c.sek == 0 ? 10 : *c.sek);
      } else {
        auto* m = std::get_if<Melding>(&u);
        ASSERT_NE(m, nullptr) << valg << " " << c.verdi;
        // The message quotes the option in the alias that was typed and the value untouched,
        // including an empty one, which shows as «».
        EXPECT_EQ(m->tekst, ramme(valg + " tar et antall sekunder, ikke «" + c.verdi + "».")) << c.verdi;
      }
    }
  }
  EXPECT_EQ(jobb({"vakt", "kilde", "--ut", "ut", "--intervall", "+7"}).intervall, 7u);
  // Zero is judged on the parsed number, not on the text, so "+0" and "000" are refused too, with
  // a message of their own that says the number must be over zero.
  for (const std::string null : {"0", "+0", "000"}) {
    auto u = tolk({"vakt", "kilde", "--ut", "ut", "--interval", null});
    ASSERT_TRUE(std::holds_alternative<Melding>(u));
    EXPECT_EQ(std::get<Melding>(u).tekst, ramme("--interval tar et antall sekunder over null, ikke «" + null + "»."));
  }
  // A value that is no number at all gets the general text, not the one about being over zero.
  auto u = tolk({"rens", "kilde", "--intervall", "x"});
  EXPECT_EQ(std::get<Melding>(u).tekst, ramme("--intervall tar et antall sekunder, ikke «x»."));
}

TEST_F(Kommandolinje, EveryOptionAndAliasSetsItsField) {
  using Sjekk = std::function<bool(const Jobb&)>;
  // `verb` stands last and has a default, so a row names it only when its option needs something
  // other than `rens kilde`.
  struct Tilfelle {
    Args valg;
    Sjekk sjekk;
    Args verb = {"rens", "kilde"};
  };
  const Args tekst = {"tekst", "rens"}, vakt = {"vakt", "kilde", "--ut", "ut"};
  // A repeated option replaces the earlier value: `lapp` then `full` gives `full`, and a second
  // `--groups` drops the first list instead of adding to it. Group names are trimmed, also of a
  // no-break space, and empty ones fall away, so " navn , ,fnr" gives navn and fnr, and "," gives
  // an empty list. `--tjeneste` switches on `ren` as well. The `--hjemmel` rows carry `svart`
  // because the option is refused without it. The last row gives no option and compares the whole
  // job, so a changed default shows there.
  const Tilfelle tilfeller[] = {
      {{"--uten-prosjekt"}, [](const Jobb& j) { return j.utenProsjekt; }},
      {{"--no-project"}, [](const Jobb& j) { return j.utenProsjekt; }},
      {{"--uten-ansikter"}, [](const Jobb& j) { return j.ansikter == false; }},
      {{"--no-faces"}, [](const Jobb& j) { return j.ansikter == false; }},
      {{"--bare-endrede"}, [](const Jobb& j) { return j.bareEndrede; }},
      {{"--changed-only"}, [](const Jobb& j) { return j.bareEndrede; }},
      {{"--prove"}, [](const Jobb& j) { return j.prove; }},
      {{"--prøve"}, [](const Jobb& j) { return j.prove; }},
      {{"--dry-run"}, [](const Jobb& j) { return j.prove; }},
      {{"--godta-vilkar"}, [](const Jobb& j) { return j.godtaVilkar; }},
      {{"--godta-vilkår"}, [](const Jobb& j) { return j.godtaVilkar; }},
      {{"--accept-terms"}, [](const Jobb& j) { return j.godtaVilkar; }},
      {{"--stille", "--quiet"}, [](const Jobb& j) { return j.stille; }},
      {{"--finder"}, [](const Jobb& j) { return j.finder; }},
      {{"--ren"}, [](const Jobb& j) { return j.ren && !j.tjeneste; }, tekst},
      {{"--plain"}, [](const Jobb& j) { return j.ren && !j.tjeneste; }, tekst},
      {{"--tjeneste"}, [](const Jobb& j) { return j.ren && j.tjeneste; }, tekst},
      {{"--service"}, [](const Jobb& j) { return j.ren && j.tjeneste; }, tekst},
      {{"--en-gang"}, [](const Jobb& j) { return j.enGang; }, vakt},
      {{"--once"}, [](const Jobb& j) { return j.enGang; }, vakt},
      {{"--ut", "ut"}, [this](const Jobb& j) { return j.ut == T + "/ut"; }},
      {{"--out", "{T}/ut"}, [this](const Jobb& j) { return j.ut == T + "/ut"; }},
      {{"--navn", "Presse"}, [](const Jobb& j) { return j.navn == "Presse"; }},
      {{"--name", "Innsyn parten"}, [](const Jobb& j) { return j.navn == "Innsyn parten"; }},
      {{"--prosjekt", "p"}, [this](const Jobb& j) { return j.prosjekt == T + "/p"; }},
      {{"--project", "p"}, [this](const Jobb& j) { return j.prosjekt == T + "/p"; }},
      {{"--kodeform", "kort"}, [](const Jobb& j) { return j.kodeform == "kort"; }},
      {{"--codes", "lapp", "--codes", "full"}, [](const Jobb& j) { return j.kodeform == "full"; }},
      {{"--kodeform", "svart", "--hjemmel", "offl. § 13"}, [](const Jobb& j) { return j.hjemmel == "offl. § 13"; }},
      {{"--codes", "svart", "--legal-basis", "standard"}, [](const Jobb& j) { return j.hjemmel == "standard"; }},
      {{"--grupper", " navn , ,fnr"}, [](const Jobb& j) { return j.grupper == std::vector<std::string>{"navn", "fnr"}; }},
      {{"--groups", ","}, [](const Jobb& j) { return j.grupper == std::vector<std::string>{}; }},
      {{"--groups", "a", "--groups", "helse\xC2\xA0"}, [](const Jobb& j) { return j.grupper == std::vector<std::string>{"helse"}; }},
      {{"--resultat", "svar.json"}, [this](const Jobb& j) { return j.resultat == T + "/svar.json"; }},
      {{"--result", "/svar.json"}, [](const Jobb& j) { return j.resultat == "/svar.json"; }},
      {{"--timeout", "+30"}, [](const Jobb& j) { return j.frist == 30; }},
      {{}, [](const Jobb& j) { return j == Jobb{.kommando = "rens", .kilde = j.kilde}; }},
  };
  for (const auto& c : tilfeller) {
    Args args = c.verb;
    // The options go after the verb's own arguments, with "{T}" filled in now because the folder
    // gets its name at run time.
    for (const auto& v : c.valg) args.push_back(t(v));
    auto j = jobb(args);
    EXPECT_TRUE(c.sjekk(j)) << args.back() << " -> " << skriv_jobb(j);
    // The `tekst` rows take their text from stdin and have no source to compare.
    if (c.verb[0] != "tekst") EXPECT_EQ(j.kilde, T + "/kilde");
  }
}

TEST_F(Kommandolinje, AValueOptionTakesTheNextArgumentWhateverItLooksLike) {
  // `--stille` is swallowed as the value of `--ut`, so it is looked up as a folder, and the error
  // names that path instead of saying the value is missing.
  auto u = tolk({"rens", "kilde", "--ut", "--stille"});
  EXPECT_EQ(std::get<Melding>(u).tekst, ramme("--ut må være en mappe som finnes: " + T + "/--stille"));
  // Here `-V` is a name and not a request for the version, since it does not stand first on the
  // line.
  EXPECT_EQ(jobb({"rens", "kilde", "--navn", "-V"}).navn, "-V");
  // One dash is no option: it is the source.
  EXPECT_EQ(std::get<Melding>(tolk({"rens", "-x"})).tekst, ramme("kilden finnes ikke: " + T + "/-x"));
}

TEST_F(Kommandolinje, AfterTwoDashesEveryWordIsAName) {
  // The file-manager scripts end their options with "--": a file named like an option is a source.
  skriv("--ut", "Kari Nordmann");
  // The file `--ut` exists, so the source check passes; had the word been read as an option, the
  // answer would have been a missing value.
  Jobb j = jobb({"rens", "--stille", "--", "--ut"});
  EXPECT_EQ(j.kilde, t("{T}/--ut"));
  EXPECT_TRUE(j.stille);
  EXPECT_FALSE(j.ut.has_value());
  // Options after "--" are names too: two sources here.
  auto u = tolk({"rens", "--", "dok.txt", "--stille"});
  auto* m = std::get_if<Melding>(&u);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->tekst, ramme("«rens» tar én kilde; fikk 2."));
  // Only the first "--" ends the options; a second one is a name.
  auto v = tolk({"rens", "--", "--"});
  ASSERT_NE(std::get_if<Melding>(&v), nullptr);
  EXPECT_EQ(std::get<Melding>(v).tekst, ramme("kilden finnes ikke: " + t("{T}/--")));
}

TEST_F(Kommandolinje, SourceAndFoldersAreCheckedBeforeAnyWindow) {
  fs::create_directories(rot_ / "andre");
  // The link's own path lies outside `kilde` but leads into it. Comparing the path texts would let
  // it through, so the row with `lenke` demands that links are followed.
  fs::create_symlink(rot_ / "kilde" / "under", rot_ / "lenke");
  // A plain file where a parent folder is needed, so that making `fil/p` fails with "Not a
  // directory".
  std::ofstream(rot_ / "fil") << "x";
  struct Tilfelle {
    Args args;
    std::string melding;
  };
  // The containment check must see through other spellings of a path: doubled slashes, `.`, a
  // trailing slash, and `andre/../kilde/under`, all of which end up in `kilde/under`. `vakt` is
  // stricter than `rens`: the two folders may not lie in each other in either direction, and it
  // answers with its own text even when they are the same folder. A name of only a no-break space
  // and a space counts as blank, as does a legal basis of a space and a tab.
  const Tilfelle tilfeller[] = {
      {{"rens", "finnes-ikke"}, "kilden finnes ikke: {T}/finnes-ikke"},
      {{"skann", "{T}/finnes-ikke"}, "kilden finnes ikke: {T}/finnes-ikke"},
      {{"rens", "kilde", "--ut", "nei"}, "--ut må være en mappe som finnes: {T}/nei"},
      {{"rens", "kilde", "--ut", "dok.txt"}, "--ut må være en mappe som finnes: {T}/dok.txt"},
      {{"rens", "kilde", "--ut", "kilde"}, "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang."},
      {{"rens", "kilde", "--ut", "kilde/under"}, "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang."},
      {{"rens", "kilde/", "--ut", "{T}//kilde/./under/"}, "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang."},
      {{"rens", "kilde", "--ut", "andre/../kilde/under"}, "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang."},
      {{"rens", "kilde", "--ut", "lenke"}, "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang."},
      {{"rens", "kilde", "--prosjekt", "kilde/nivra"}, "--prosjekt kan ikke ligge inne i kilden."},
      {{"rens", "kilde", "--prosjekt", "fil/p"}, "kunne ikke lage prosjektmappen {T}/fil/p: Not a directory (os error 20)"},
      {{"rens", "kilde", "--kodeform", "Kort"}, "--kodeform er lapp, kort, full eller svart, ikke «Kort»."},
      {{"rens", "kilde", "--kodeform", "svart", "--hjemmel", " \t"}, "--hjemmel trenger en hjemmel, eller «standard»."},
      {{"rens", "kilde", "--hjemmel", "standard"}, "--hjemmel gjelder bare --kodeform svart."},
      {{"rens", "kilde", "--kodeform", "kort", "--hjemmel", "standard"}, "--hjemmel gjelder bare --kodeform svart."},
      {{"rens", "kilde", "--uten-prosjekt", "--navn", "x"}, "--uten-prosjekt og --navn går ikke sammen."},
      {{"rens", "kilde", "--navn", "\xC2\xA0 "}, "--navn trenger et navn."},
      {{"rens", "kilde", "--uten-prosjekt", "--prosjekt", "p"}, "--uten-prosjekt og --prosjekt går ikke sammen."},
      {{"skann", "kilde", "--no-project"}, "«skann» uten prosjekt har ingen steder å legge skanningen."},
      {{"rens", "kilde", "--no-project", "--changed-only"}, "--bare-endrede trenger prosjektet: det er der forrige levering står."},
      {{"glem", "kilde", "--uten-prosjekt"}, "«glem» uten prosjekt har ingenting å glemme."},
      {{"vakt", "dok.txt", "--ut", "ut"}, "innboksen må være en mappe: {T}/dok.txt"},
      {{"vakt", "kilde"}, "«vakt» trenger --ut: utboksen kopiene legges i."},
      {{"vakt", "kilde", "--ut", "kilde"}, "innboksen og utboksen kan ikke ligge i hverandre."},
      {{"vakt", "kilde", "--ut", "kilde/under"}, "innboksen og utboksen kan ikke ligge i hverandre."},
      {{"vakt", "kilde/under", "--ut", "kilde"}, "innboksen og utboksen kan ikke ligge i hverandre."},
      {{"vakt", "kilde", "--ut", "ut", "--uten-prosjekt"}, "vaktmappen trenger prosjektene: det er der den ser hva som er levert."},
  };
  for (const auto& c : tilfeller) {
    Args args;
    // Arguments and expected message both go through `t`, so a row can name an absolute path that
    // is first known when the test runs.
    for (const auto& s : c.args) args.push_back(t(s));
    auto u = tolk(args);
    auto* m = std::get_if<Melding>(&u);
    ASSERT_NE(m, nullptr) << t(c.melding);
    EXPECT_EQ(m->tekst, ramme(t(c.melding)));
    EXPECT_EQ(m->kode, 64);
  }
  // A project folder that lies outside the source is made, with its parents, privately.
  auto j = jobb({"rens", "kilde", "--prosjekt", "p/q"});
  // The job holds the joined path as text; nothing is resolved in it.
  EXPECT_EQ(j.prosjekt, T + "/p/q");
  struct stat st {};
  ASSERT_EQ(::stat((rot_ / "p" / "q").c_str(), &st), 0);
  // The mask leaves out the file-type bits of `st_mode`, so only the permissions are compared:
  // full access for the owner and none for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A document source may have its copies and projects anywhere.
  EXPECT_EQ(jobb({"rens", "kilde/a.txt", "--ut", "kilde", "--prosjekt", "kilde/p"}).ut, T + "/kilde");
}

TEST_F(Kommandolinje, GoodJobsOfEachVerb) {
  auto vakt = jobb({"watch", "kilde", "--out", "ut", "--ro", "0"});
  EXPECT_EQ(vakt.kommando, "vakt");
  // `--ro 0` means the standard of 10, and an `intervall` that is not given is 5; the next job
  // shows that 3 and 9 are kept as they are.
  EXPECT_EQ(vakt.ro, 10u);
  EXPECT_EQ(vakt.intervall, 5u);
  auto vakt2 = jobb({"vakt", "kilde", "--ut", "ut", "--ro", "3", "--intervall", "9", "--once"});
  EXPECT_EQ(vakt2.ro, 3u);
  EXPECT_EQ(vakt2.intervall, 9u);

  // Forgetting a source that is gone is what «glem» is for; its project folder is not made.
  auto glem = jobb({"forget", "borte", "--prosjekt", "pp"});
  EXPECT_EQ(glem.kilde, T + "/borte");
  EXPECT_EQ(glem.prosjekt, T + "/pp");
  EXPECT_FALSE(fs::exists(rot_ / "pp"));

  auto tekst = jobb({"text", "clean", "--plain"});
  // Comparing the whole job also proves that a text job has no source and that `--plain` does not
  // switch on `tjeneste`.
  EXPECT_EQ(tekst, (Jobb{.kommando = "tekst", .retning = "rens", .ren = true}));
  EXPECT_EQ(jobb({"tekst", "restore", "--service"}).retning, "tilbake");
  EXPECT_EQ(jobb({"tekst", "tilbake"}).retning, "tilbake");
  // The off-by-default groups of a text are switched on for one text with --grupper.
  EXPECT_EQ(jobb({"tekst", "rens", "--grupper", "navn, helse"}).grupper, (std::vector<std::string>{"navn", "helse"}));
  EXPECT_EQ(jobb({"groups"}), Jobb{.kommando = "grupper"});

  EXPECT_EQ(jobb({"restore", "dok.txt"}).kommando, "tilbake");
  EXPECT_EQ(jobb({"scan", "kilde"}).kommando, "skann");
  auto svart = jobb({"rens", "kilde", "--kodeform", "svart", "--hjemmel", "standard", "--finder"});
  EXPECT_EQ(svart.ut, std::nullopt) << "a folder source gets no temporary copy folder";
  EXPECT_FALSE(svart.vedSiden);
}

TEST_F(Kommandolinje, FinderRunOfOneDocumentGetsAPrivateTemporaryCopyFolder) {
  auto j = jobb({"rens", "dok.txt", "--finder"});
  // Fatal on purpose, because the path is read out of `j.ut` below.
  ASSERT_TRUE(j.ut);
  EXPECT_TRUE(j.vedSiden);
  fs::path ut = *j.ut;
  EXPECT_EQ(ut.parent_path(), kjoremappe());
  // The folder's name carries the process id, so pid 4711 gives a name that begins
  // "nivra-finder-4711-". The part after it differs from run to run, so the test asks only that
  // there is something there.
  const std::string forventet = "nivra-finder-" + std::to_string(::getpid()) + "-";
  EXPECT_EQ(ut.filename().string().rfind(forventet, 0), 0u) << ut;
  EXPECT_GT(ut.filename().string().size(), forventet.size());
  struct stat st {};
  // `lstat` does not follow links, so a symbolic link to a folder would fail the check below; the
  // result must be a real folder.
  ASSERT_EQ(::lstat(ut.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The folder lies under `kjoremappe()` and not in the test folder, so TearDown does not remove
  // it.
  fs::remove_all(ut);

  // Only cleaning makes one, and only for a document.
  EXPECT_EQ(jobb({"tilbake", "dok.txt", "--finder"}).ut, std::nullopt);
  EXPECT_EQ(jobb({"rens", "dok.txt"}).ut, std::nullopt);

  // With an out folder named, none is made.
  auto med_ut = jobb({"rens", "dok.txt", "--finder", "--ut", "ut"});
  EXPECT_EQ(med_ut.ut, T + "/ut");
  // `vedSiden` marks a copy folder that is removed after the run, so it must stay off for a folder
  // the user named, or the user's own folder would go.
  EXPECT_FALSE(med_ut.vedSiden);
}

TEST_F(Kommandolinje, PathsThatAreNotUtf8AreCheckedAsBytesAndKeptAsText) {
  // The byte E5 on its own is not valid UTF-8, but it is a legal file name on Linux.
  const std::string latin1 = "bl\xE5";  // «blå» in Latin-1
  fs::create_directory(rot_ / latin1);
  auto j = jobb({"rens", latin1, "--resultat", "svar-" + latin1});
  // The source is found because the lookup uses the raw bytes. The job then holds U+FFFD (EF BF
  // BD) in place of the bad byte, so that it can be written as JSON.
  EXPECT_EQ(j.kilde, T + "/bl\xEF\xBF\xBD");
  EXPECT_EQ(j.resultat, T + "/svar-bl\xEF\xBF\xBD");
  auto json = skriv_jobb(j);
  EXPECT_NE(json.find("bl\xEF\xBF\xBD"), std::string::npos);

  // Error texts get the same replacement, both for paths and, below, for an unknown option.
  auto u = tolk({"rens", "gr\xF8nn"});
  EXPECT_EQ(std::get<Melding>(u).tekst, ramme("kilden finnes ikke: " + T + "/gr\xEF\xBF\xBDnn"));
  u = tolk({"rens", "kilde", "--\xF8"});
  EXPECT_EQ(std::get<Melding>(u).tekst, ramme("ukjent valg «--\xEF\xBF\xBD»."));
}

TEST_F(Kommandolinje, JobFileRunsThroughTheSameChecks) {
  // `clean` and the relative paths are treated as on the command line: the job ends up with `rens`
  // and absolute paths.
  skriv("god.json", t(R"({"kommando":"clean","kilde":"kilde","kodeform":"kort","stille":false,"resultat":"fra-fil.json"})"));
  // `--stille` on the line wins over the `false` in the file, while `resultat`, which the line
  // does not name, is kept from the file. The job after this one shows the opposite mix.
  auto j = jobb({"jobb", "god.json", "--stille"});
  EXPECT_EQ(j.kommando, "rens");
  EXPECT_EQ(j.kilde, T + "/kilde");
  EXPECT_EQ(j.kodeform, "kort");
  EXPECT_EQ(j.frist, 0u);
  EXPECT_TRUE(advarsler().empty());
  EXPECT_TRUE(j.stille);
  EXPECT_EQ(j.resultat, T + "/fra-fil.json");
  EXPECT_FALSE(j.godtaVilkar);

  auto j2 = jobb({"job", "god.json", "--result", "linja.json", "--accept-terms"});
  EXPECT_EQ(j2.resultat, T + "/linja.json");
  EXPECT_TRUE(j2.godtaVilkar);
  EXPECT_FALSE(j2.stille);

  // A file may not claim the temporary copy folder that is removed after the run.
  skriv("vedsiden.json", t(R"({"kommando":"rens","kilde":"{T}/kilde","ut":"{T}/ut","vedSiden":true})"));
  EXPECT_FALSE(jobb({"jobb", "vedsiden.json"}).vedSiden);
  // A job may also be a JSON array, read by position with the command first. The last value is
  // `true`, yet the job must equal one with nothing but the command set.
  skriv("grupper.json", R"(["groups",null,null,null,false,null,null,null,null,null,false,false,null,false,false,0,0,0,false,false,true])");
  EXPECT_EQ(jobb({"jobb", "grupper.json"}), Jobb{.kommando = "grupper"});

  skriv("vakt.json", R"({"kommando":"watch","kilde":"kilde","ut":"ut"})");
  // Leaving `ro` out has the same effect as `--ro 0`; an explicit `null` is refused in the table
  // below.
  EXPECT_EQ(jobb({"jobb", "vakt.json"}).ro, 10u);

  struct Tilfelle {
    std::string fil, innhold, melding;
  };
  // A job file may not hold a text job, help or another job file, and verbs are as case-sensitive
  // as on the line. Broken UTF-8 stops the reading here, unlike in arguments, where it is
  // replaced. Faults in the format name the file, but those found by the shared checks keep the
  // command line's wording, so a bad `ut` is reported as `--ut`. 1e400 is valid JSON but beyond
  // the range of a double.
  const Tilfelle tilfeller[] = {
      {"tekst.json", R"({"kommando":"tekst"})", "tekst.json: «kommando» må være rens, skann, tilbake, vakt, glem eller grupper."},
      {"hjelp.json", R"({"kommando":"help"})", "hjelp.json: «kommando» må være rens, skann, tilbake, vakt, glem eller grupper."},
      {"jobb.json", R"({"kommando":"jobb","kilde":"god.json"})", "jobb.json: «kommando» må være rens, skann, tilbake, vakt, glem eller grupper."},
      {"RENS.json", R"({"kommando":"RENS","kilde":"kilde"})", "RENS.json: «kommando» må være rens, skann, tilbake, vakt, glem eller grupper."},
      {"ro.json", R"({"kommando":"vakt","kilde":"kilde","ut":"ut","ro":null})", "ro.json er ikke en gyldig jobb: «ro» må være et helt tall fra 0 og opp"},
      {"dobbel.json", R"({"kommando":"rens","kommando":"glem"})", "dobbel.json er ikke en gyldig jobb: «kommando» står to ganger"},
      {"tom.json", "", "tom.json er ikke en gyldig jobb: ugyldig JSON ved linje 1, kolonne 1"},
      {"utenkilde.json", R"({"kommando":"rens"})", "jobben mangler «kilde»."},
      {"latin1.json", "{\"kommando\":\"rens\",\"kilde\":\"bl\xE5\"}", "kunne ikke lese latin1.json: filen er ikke UTF-8-tekst"},
      {"ut.json", R"({"kommando":"rens","kilde":"kilde","ut":"kilde"})", "--ut kan ikke ligge inne i kilden: kopiene ville blitt lest neste gang."},
      {"stort.json", R"({"kommando":"rens","kilde":"kilde","frist":1e400})", "stort.json er ikke en gyldig jobb: et tall i jobben er for stort"},
      {"ubrukt.json", R"({"kommando":"glem","kilde":"kilde","kodeform":"kort"})", "ubrukt.json: «glem» bruker ikke «kodeform»."},
  };
  for (const auto& c : tilfeller) {
    skriv(c.fil, c.innhold);
    auto u = tolk({"jobb", c.fil});
    auto* m = std::get_if<Melding>(&u);
    ASSERT_NE(m, nullptr) << c.fil;
    EXPECT_EQ(m->tekst, ramme(c.melding));
  }
  // Only what overrides the file may stand beside it on the line.
  auto linja = tolk({"jobb", "god.json", "--kodeform", "full"});
  EXPECT_EQ(std::get<Melding>(linja).tekst,
            ramme("«jobb» tar valgene fra filen; på kommandolinjen gjelder bare --stille, --resultat og --godta-vilkar, ikke --kodeform."));
  // A key this version does not know runs as before, but is named.
  skriv("ukjent.json", R"({"kommando":"rens","kilde":"kilde","merknad":"x"})");
  EXPECT_FALSE(jobb({"jobb", "ukjent.json"}).utenProsjekt);
  // Exactly one warning: the known keys give none, and those of earlier runs are gone.
  ASSERT_EQ(advarsler().size(), 1u);
  EXPECT_EQ(advarsler()[0], "Nivra: ukjent.json: «merknad» er ikke et valg Nivra kjenner, og er ikke brukt.\n");
  // A known key spelt another way was meant as that key, and is not run without it.
  for (auto [nokkel, ment] : {std::pair{"uten_prosjekt", "utenProsjekt"}, {"prøve", "prove"}, {"Kilde", "kilde"},
                              {"godta-vilkår", "godtaVilkar"}, {"bare endrede", "bareEndrede"}}) {
    // The value is `true` for each key, also for `Kilde`, where a path belongs, and the answer is
    // still about the name.
    skriv("stavefeil.json", std::string(R"({"kommando":"rens","kilde":"kilde",")") + nokkel + R"(":true})");
    auto s = tolk({"jobb", "stavefeil.json"});
    auto* m = std::get_if<Melding>(&s);
    ASSERT_NE(m, nullptr) << nokkel;
    EXPECT_EQ(m->tekst, ramme(std::string("stavefeil.json: «") + nokkel + "» er ikke et valg Nivra kjenner. Mente du «" +
                              ment + "»?"));
  }

  auto u = tolk({"jobb", "mangler.json"});
  EXPECT_EQ(std::get<Melding>(u).tekst, ramme("kunne ikke lese mangler.json: No such file or directory (os error 2)"));
  // A folder can be opened on Linux but is no job file, so the message says it is not a regular
  // file.
  u = tolk({"jobb", "kilde"});
  EXPECT_EQ(std::get<Melding>(u).tekst, ramme("kunne ikke lese kilde: Ikke en vanlig fil: «kilde»"));
}

TEST_F(Kommandolinje, AnOptionTheVerbDoesNotUseIsAUsageError) {
  struct Tilfelle {
    Args args;
    std::string melding;
  };
  // These options exist and their values are good, as with `--ut ut`, where the folder is there,
  // so the verb is the one reason for refusal. Ignoring such an option would let the user believe
  // it had worked.
  const Tilfelle tilfeller[] = {
      {{"tekst", "rens", "--kodeform", "kort"}, "«tekst» bruker ikke --kodeform."},
      {{"tilbake", "kilde", "--prove"}, "«tilbake» bruker ikke --prove."},
      {{"skann", "kilde", "--kodeform", "kort"}, "«skann» bruker ikke --kodeform."},
      {{"glem", "kilde", "--ut", "ut"}, "«glem» bruker ikke --ut."},
      {{"grupper", "--godta-vilkar"}, "«grupper» bruker ikke --godta-vilkar."},
      {{"rens", "kilde", "--en-gang"}, "«rens» bruker ikke --en-gang."},
      {{"rens", "kilde", "--ren"}, "«rens» bruker ikke --ren."},
  };
  for (const auto& c : tilfeller) {
    auto u = tolk(c.args);
    auto* m = std::get_if<Melding>(&u);
    ASSERT_NE(m, nullptr) << c.args[0];
    EXPECT_EQ(m->tekst, ramme(c.melding));
    EXPECT_EQ(m->kode, kode::bruk);
  }
}

TEST_F(Kommandolinje, ADryRunMakesNoProjectFolder) {
  // Since the folder is missing and may not be made, the job is changed to run without a project.
  // The name has to go too, because `--uten-prosjekt` and `--navn` exclude each other.
  auto j = jobb({"rens", "kilde", "--prove", "--prosjekt", "ny/under", "--navn", "Presse"});
  EXPECT_FALSE(fs::exists(rot_ / "ny"));
  EXPECT_EQ(j.prosjekt, std::nullopt);
  EXPECT_EQ(j.navn, std::nullopt);
  EXPECT_TRUE(j.utenProsjekt);
  ASSERT_EQ(advarsler().size(), 1u);
  // The run goes on, so the change is told as a warning, with the path made absolute.
  EXPECT_EQ(advarsler()[0], "Nivra: prøvekjøringen lager ikke prosjektmappen " + T + "/ny/under, og kjøres uten prosjekt.\n");
  // A folder that is there is used as it is.
  fs::create_directory(rot_ / "p");
  EXPECT_EQ(jobb({"rens", "kilde", "--prove", "--prosjekt", "p"}).prosjekt, T + "/p");
  // Also shows that the warning from the run above was cleared by the new parse.
  EXPECT_TRUE(advarsler().empty());
}

TEST_F(Kommandolinje, AbsoluttJoinsRelativePathsWithoutResolvingThem) {
  EXPECT_EQ(absolutt("/a/../b"), "/a/../b");
  // `..` is kept because dropping `a/..` as text gives the wrong folder when `a` is a symbolic
  // link: the system goes up from the link's target.
  EXPECT_EQ(absolutt("a/../b"), T + "/a/../b");
  EXPECT_EQ(absolutt("./x"), T + "/./x");
}

// The only test that stores a job (ctest runs every test in a process of its own).
TEST_F(Kommandolinje, TheJobIsStoredOnceAndNeverReplaced) {
  // The test cannot run twice in one process, for instance with `--gtest_repeat`: the stored job
  // stays, and this check would stop the second round.
  ASSERT_EQ(gjeldende_jobb(), nullptr);
  auto start = tolk_kommandolinje({"rens", "kilde", "--stille"});
  ASSERT_TRUE(std::holds_alternative<Vindu>(start));
  EXPECT_TRUE(std::get<Vindu>(start).skjult);
  ASSERT_NE(gjeldende_jobb(), nullptr);
  EXPECT_EQ(gjeldende_jobb()->kilde, T + "/kilde");
  // The refused job differs in its command, so the next line can tell that the first one is still
  // in place.
  EXPECT_FALSE(sett_jobb(Jobb{.kommando = "glem"}));
  EXPECT_EQ(gjeldende_jobb()->kommando, "rens");
}

}  // namespace
}  // namespace nivra::integration
