/*
 * Sends logg_lagre with a fake dialog in place of the system's and checks the answer together with
 * what ends up on disk. The fixture's fields carry both directions: a test sets svar_ before the
 * call, and the fake records the request in sett_ and counts it in spurt_.
 */
#include "copies/logglagring.h"

#include "copies/testhjelp.h"
#include "core/base64.h"

namespace nivra::copies::test {
namespace {

class Logglagring : public Kopimappe {
 protected:
  void SetUp() override {
    Kopimappe::SetUp();
    logg::sett_dialog([this](const plattform::Lagrevalg& v) -> Result<std::optional<fs::path>> {
      sett_ = v;
      ++spurt_;
      // An unset svar_ plays a user who cancels.
      if (!svar_) return std::optional<fs::path>{};
      return std::optional<fs::path>(*svar_);
    });
  }
  void TearDown() override {
    // The fake holds a pointer to this fixture, so it must be gone before the object is; an empty
    // function also brings the system's dialog back.
    logg::sett_dialog(nullptr);
    Kopimappe::TearDown();
  }
  Svar lagre(const std::string& forslag, const std::string& filtype, const std::string& data = "a;b\n") {
    return kall("logg_lagre", {{"forslag", forslag}, {"filtype", filtype}, {"data", base64_kod(data)}});
  }

  std::optional<fs::path> svar_;
  plattform::Lagrevalg sett_;
  int spurt_ = 0;
};

TEST_F(Logglagring, NekterFeilFiltypeOgDataForDialogenVises) {
  EXPECT_EQ(lagre("logg.csv", "CSV").feiltekst(), "Endringsloggen lagres som .csv eller .pdf.");
  EXPECT_EQ(lagre("logg.txt", "txt").feiltekst(), "Endringsloggen lagres som .csv eller .pdf.");
  // Calls kall directly, because the helper would encode "@@@@" into valid Base64.
  EXPECT_EQ(kall("logg_lagre", {{"forslag", "x"}, {"filtype", "csv"}, {"data", "@@@@"}}).feiltekst(),
            "Ugyldig data: ugyldig tegn ved posisjon 0");
  // Zero shows that the three refusals came before the dialog was asked.
  EXPECT_EQ(spurt_, 0);
}

TEST_F(Logglagring, DialogenFarRensetForslagOgRiktigFilter) {
  svar_ = std::nullopt;
  auto s = lagre("Saker/2024:10\\logg.pdf", "pdf");
  ASSERT_TRUE(s.ok()) << s.feiltekst();
  EXPECT_TRUE(s->is_null());
  EXPECT_EQ(sett_.tittel, "Lagre endringsloggen");
  EXPECT_EQ(sett_.forslag, "Saker202410logg.pdf");
  EXPECT_EQ(sett_.filternavn, "PDF");
  EXPECT_EQ(sett_.endelse, "pdf");
  ASSERT_TRUE(lagre("a.csv", "csv").ok());
  EXPECT_EQ(sett_.filternavn, "CSV (regneark)");
  // Both calls were answered with a cancel, so neither may leave a file behind.
  EXPECT_TRUE(fs::is_empty(rot_));
}

TEST_F(Logglagring, FiltypenBestemmerEndelsen) {
  struct Tilfelle {
    const char* valgt;
    const char* filtype;
    const char* lagret;
  };
  const Tilfelle tilfeller[] = {
      {"a.txt", "csv", "a.csv"}, {"b.CSV", "csv", "b.CSV"},        {"c", "pdf", "c.pdf"},
      {"d.csv", "pdf", "d.pdf"}, {"e.tar.gz", "csv", "e.tar.csv"},
  };
  for (const auto& t : tilfeller) {
    svar_ = rot_ / t.valgt;
    // The picked name doubles as the contents, so reading it back ties the saved file to its own
    // row.
    auto s = lagre("forslag", t.filtype, t.valgt);
    ASSERT_TRUE(s.ok()) << t.valgt << ": " << s.feiltekst();
    EXPECT_EQ(fs::path(s->get<std::string>()), rot_ / t.lagret);
    EXPECT_EQ(les(rot_ / t.lagret), t.valgt);
  }
  EXPECT_FALSE(fs::exists(rot_ / "a.txt"));
}

TEST_F(Logglagring, ErstatterBareFilenBrukerenValgte) {
  lag(rot_ / "valgt.csv", "gammel");
  svar_ = rot_ / "valgt.csv";
  ASSERT_TRUE(lagre("x", "csv", "ny").ok());
  EXPECT_EQ(les(rot_ / "valgt.csv"), "ny");

  // The user picked notat.txt; notat.csv beside it was never shown to them.
  lag(rot_ / "notat.csv", "brukerens");
  svar_ = rot_ / "notat.txt";
  EXPECT_EQ(lagre("x", "csv", "ny").feiltekst(),
            "Kunne ikke lagre " + (rot_ / "notat.csv").string() +
                ": det finnes alt en fil med det navnet, og den er ikke byttet ut");
  EXPECT_EQ(les(rot_ / "notat.csv"), "brukerens");

  // The folder does not exist, so the write fails. Just the start of the message is compared, as
  // the reason after the colon comes from the failed write.
  svar_ = rot_ / "finnes-ikke" / "logg.csv";
  auto s = lagre("x", "csv");
  EXPECT_EQ(s.feiltekst().rfind("Kunne ikke lagre " + (rot_ / "finnes-ikke" / "logg.csv").string() + ": ", 0), 0u);
}

}  // namespace
}  // namespace nivra::copies::test
