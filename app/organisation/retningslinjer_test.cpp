/*
 * Checks the policy reader on three levels: tolk on literal texts for defaults, ranges and exact
 * messages, les_fra on a real file in a temporary folder for the missing, accepted, refused and
 * unreadable outcomes, and the built-in path. til_json and navn_eller_standard are checked on the
 * records these give. gjeldende() is not called, since it keeps its first outcome for the whole
 * process and would tie the result to a policy on the machine running the tests.
 */
#include "organisation/retningslinjer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "core/filer.h"

using namespace nivra::organisation::retningslinjer;

namespace {

// Folds both outcomes into one string, so that accepted and refused texts can be compared in the
// same way; "(godtatt)" stands for acceptance.
std::string feil_av(std::string_view tekst) {
  auto r = tolk(tekst);
  return r.ok() ? std::string("(godtatt)") : r.feiltekst();
}

}  // namespace

TEST(Retningslinjer, BareVersjonGirStandardene) {
  auto r = tolk(R"({"versjon": 1})");
  ASSERT_TRUE(r.ok()) << r.feiltekst();
  EXPECT_TRUE(r->alltidSkjult.empty());
  EXPECT_EQ(r->glemEtterDager, 30u);
  EXPECT_TRUE(r->utenSkanning && r->prosjekter && r->kommandolinje && r->nokkelEksport);
  EXPECT_FALSE(r->ansikterAlltid || r->revisjonslogg || r->rapportJson);
  EXPECT_FALSE(r->virksomhet || r->standardGrupper || r->kodeform || r->revisjonsmappe || r->nokkelkode);
  // Compared as one whole string, so the key order, the nulls and the absence of nokkelkode are
  // all pinned. A key added to til_json must be added here too.
  EXPECT_EQ(til_json(*r).dump(),
            R"({"versjon":1,"virksomhet":null,"alltidSkjult":[],"standardGrupper":null,"kodeform":null,)"
            R"("ansikterAlltid":false,"utenSkanning":true,"prosjekter":true,"glemEtterDager":30,"kommandolinje":true,)"
            R"("revisjonslogg":false,"revisjonsmappe":null,"rapportJson":false,"nokkelEksport":true})");
}

TEST(Retningslinjer, ReglerOgFeiltekster) {
  // Both ends of a range are tried from each side: glemEtterDager takes 1 and 365 but not 0 and
  // 366. Null is accepted for the optional fields tried here, and refused for prosjekter and
  // alltidSkjult, which have defaults of their own.
  struct {
    const char* tekst;
    const char* feil;  // null: accepted; "" : any reader error naming the text below
    // Must be set when feil is "", because it then goes to std::string::find, which cannot take
    // null.
    const char* inneholder;
  } tilfeller[] = {
      {"{}", "", "versjon"},
      {R"({"versjon": 2})", "«versjon» er 2, men denne Nivra kjenner bare versjon 1.", nullptr},
      {R"({"versjon": 1, "kodeForm": "kort"})", "", "kodeForm"},
      {R"({"versjon": 1, "kodeform": "Kort"})", "«kodeform» er lapp, kort, full eller svart, ikke «Kort».", nullptr},
      {R"({"versjon": 1, "kodeform": "svart"})", nullptr, nullptr},
      {R"({"versjon": 1, "glemEtterDager": 0})", "«glemEtterDager» må være mellom 1 og 365, ikke 0.", nullptr},
      {R"({"versjon": 1, "glemEtterDager": 366})", "«glemEtterDager» må være mellom 1 og 365, ikke 366.", nullptr},
      {R"({"versjon": 1, "glemEtterDager": 1})", nullptr, nullptr},
      {R"({"versjon": 1, "glemEtterDager": 365})", nullptr, nullptr},
      {R"({"versjon": 1, "glemEtterDager": -3})", "", "glemEtterDager"},
      {R"({"versjon": 1, "revisjonslogg": true, "revisjonsmappe": "delt/revisjon"})",
       "«revisjonsmappe» må være en hel sti, ikke «delt/revisjon».", nullptr},
      {R"({"versjon": 1, "revisjonsmappe": "/srv/revisjon"})", "«revisjonsmappe» er satt, men «revisjonslogg» er ikke på.",
       nullptr},
      {R"({"versjon": 1, "revisjonslogg": true, "revisjonsmappe": "/srv/revisjon"})", nullptr, nullptr},
      {R"({"versjon": 1, "nokkelkode": "ab1c de0f gh2j"})", nullptr, nullptr},
      {R"({"versjon": 1, "nokkelkode": "AB1C-DE0F-GH2"})",
       "«nokkelkode» er ikke en nøkkelkode fra Nivra (12 tegn, XXXX-XXXX-XXXX).", nullptr},
      {R"({"versjon": 1, "virksomhet": null, "kodeform": null, "standardGrupper": null})", nullptr, nullptr},
      {R"({"versjon": 1, "prosjekter": null})", "", "prosjekter"},
      {R"({"versjon": 1, "alltidSkjult": null})", "", "alltidSkjult"},
      {R"({"versjon": 1, "versjon": 1})", "", "to ganger"},
      {R"({"versjon": 1} x)", "", "line 1"},
      {R"({"versjon": 1, "alltidSkjult": ["navn", 3]})", "", "alltidSkjult"},
      {R"([1])", "", "objekt"},
      {R"({"versjon": 1.0})", "", "versjon"},
      {R"({"versjon": 1, "alltidSkjult": ["ukjent"], "standardGrupper": []})", nullptr, nullptr},
  };
  for (const auto& t : tilfeller) {
    auto f = feil_av(t.tekst);
    if (!t.feil)
      EXPECT_EQ(f, "(godtatt)") << t.tekst;
    else if (*t.feil)
      EXPECT_EQ(f, t.feil) << t.tekst;
    else
      EXPECT_NE(f.find(t.inneholder), std::string::npos) << t.tekst << " → " << f;
  }
}

TEST(Retningslinjer, KodenHoldesSomSkrevetMenSkrivesAldriUt) {
  auto r = tolk(R"({"versjon": 1, "nokkelkode": "ab1c de0f gh2j"})");
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->nokkelkode);
  // The spaces and lower case survive: the check accepts this spelling without rewriting it to
  // XXXX-XXXX-XXXX.
  EXPECT_EQ(r->nokkelkode->view(), "ab1c de0f gh2j");
  // Goes through Hemmeligtekst's copy constructor, which gives the copy a buffer of its own.
  Retningslinjer kopi = *r;
  EXPECT_EQ(kopi.nokkelkode->view(), "ab1c de0f gh2j");
  EXPECT_EQ(til_json(*r).dump().find("nokkelkode"), std::string::npos);
  EXPECT_EQ(til_json(*r).dump().find("ab1c"), std::string::npos);
}

TEST(Retningslinjer, FilenLesesMedStiIFeilteksten) {
  auto mappe = nivra::lag_midlertidig_mappe(std::filesystem::temp_directory_path(), "nivra-retningslinjer-");
  ASSERT_TRUE(mappe.ok());
  auto sti = *mappe / "retningslinjer.json";
  // A missing file is not an error; it gives the empty alternative.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(les_fra(sti)));

  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // les_fra opens the file.
  std::ofstream(sti) << R"({"versjon": 1, "virksomhet": "Etaten", "kommandolinje": false})";
  auto u = les_fra(sti);
  ASSERT_TRUE(std::holds_alternative<Retningslinjer>(u));
  EXPECT_FALSE(std::get<Retningslinjer>(u).kommandolinje);
  EXPECT_EQ(navn_eller_standard(std::get<Retningslinjer>(u)), "Etaten");

  std::ofstream(sti, std::ios::trunc) << R"({"versjon": 3})";
  u = les_fra(sti);
  ASSERT_TRUE(std::holds_alternative<Feiltekst>(u));
  // The file could be read but its content is refused, hence "kan ikke brukes" with tolk's own
  // message after the colon.
  EXPECT_EQ(std::get<Feiltekst>(u).tekst, "Virksomhetens retningslinjer for Nivra (" + sti.string() +
                                              ") kan ikke brukes: «versjon» er 3, men denne Nivra kjenner bare versjon 1.");

  // The byte 0xFF never occurs in valid UTF-8, so this counts as unreadable ("kan ikke leses").
  // Only the start of the message is compared.
  std::ofstream(sti, std::ios::trunc) << "{\"versjon\": 1, \"virksomhet\": \"\xff\"}";
  u = les_fra(sti);
  ASSERT_TRUE(std::holds_alternative<Feiltekst>(u));
  EXPECT_EQ(std::get<Feiltekst>(u).tekst.rfind("Virksomhetens retningslinjer for Nivra (" + sti.string() + ") kan ikke leses: ", 0),
            0u);

  std::filesystem::remove(sti);
  // Something that exists but cannot be read as a file must give an error, not pass for "no
  // policy".
  std::filesystem::create_directory(sti);  // a folder in the file's place
  u = les_fra(sti);
  ASSERT_TRUE(std::holds_alternative<Feiltekst>(u));
  EXPECT_NE(std::get<Feiltekst>(u).tekst.find("kan ikke leses"), std::string::npos);
  std::filesystem::remove_all(*mappe);
}

TEST(Retningslinjer, MappenErFastNaarProgrammetBygges) {
  EXPECT_EQ(fil(), mappe() / "retningslinjer.json");
  EXPECT_TRUE(mappe().is_absolute());
}
