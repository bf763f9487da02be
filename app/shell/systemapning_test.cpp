/*
 * Runs batches through ta_imot, with real files where the content matters, and checks the events
 * sent, the texts searched for a key package and the paths left waiting. The fixture takes the
 * callbacks from systemets_mottak without a shell and replaces two of them with recorders, so the
 * folder test is still the real one. The waiting paths outlive a test case, so SetUp reads both
 * stores before anything else; reading the opened paths also empties them.
 */
#include "shell/systemapning.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/filer.h"
#include "files/tilgang.h"

using namespace nivra;
namespace sa = nivra::shell::systemapning;
using plattform::Apnet;

namespace {

class Systemapning : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-apning-test-");
    ASSERT_TRUE(m.ok());
    rot_ = *m;
    (void)files::apne_ventende();
    (void)files::egne_ventende();
    mottak_ = sa::systemets_mottak(nullptr);
    mottak_.send = [this](const std::string& n, const json& d) { sendt_.emplace_back(n, d); };
    // The text is logged before it is searched, so a test can also see what was looked through
    // without a find.
    mottak_.nokkelpakke = [this](std::string_view t) -> std::optional<std::string> {
      lest_.emplace_back(t);
      if (t.find("NIVRA-NØKKELPAKKE-1.") != std::string_view::npos) return std::string("Eksempel kommune");
      return std::nullopt;
    };
  }
  void TearDown() override { fs::remove_all(rot_); }
  // Describes a file under rot_ without creating it. Document types are told by name alone, so
  // only tests that need a folder or some content write to the disk.
  Apnet fil(const std::string& navn) {
    auto p = (rot_ / navn).string();
    return Apnet{p, "file://" + p, true};
  }
  void skriv(const std::string& navn, const std::string& innhold) { std::ofstream(rot_ / navn) << innhold; }
  fs::path rot_;
  sa::Mottak mottak_;
  std::vector<std::pair<std::string, json>> sendt_;
  std::vector<std::string> lest_;
};

TEST_F(Systemapning, EnBunkeMedMappeOgStorePdfGirEnHendelseUtenOdt) {
  fs::create_directory(rot_ / "mappe");
  skriv("brev.odt", "ingen pakke her");
  // RAPPORT.PDF does not exist on the disk, yet its extension makes it a document. The type of
  // brev.odt is not in the list, so its content goes to the key package check.
  sa::ta_imot({fil("mappe"), fil("RAPPORT.PDF"), fil("brev.odt")}, mottak_);
  json venter = {fil("mappe").sti.value(), fil("RAPPORT.PDF").sti.value()};
  ASSERT_EQ(sendt_.size(), 1u);
  EXPECT_EQ(sendt_[0].first, "apne-stier");
  EXPECT_EQ(sendt_[0].second, venter);
  EXPECT_EQ(json(files::apne_ventende()), venter);
  EXPECT_EQ(lest_, std::vector<std::string>{"ingen pakke her"});  // the ODT file was only looked through
}

TEST_F(Systemapning, NyBunkeErstatterDenSomVenter) {
  sa::ta_imot({fil("a.txt")}, mottak_);
  sa::ta_imot({fil("b.docx"), fil("c.xlsx")}, mottak_);
  // This read empties the store, so the last expectation shows that the third batch put nothing
  // back.
  EXPECT_EQ(json(files::apne_ventende()), json({fil("b.docx").sti.value(), fil("c.xlsx").sti.value()}));
  sendt_.clear();
  sa::ta_imot({fil("ukjent.bin")}, mottak_);  // nothing readable: the store stays, nothing is sent
  EXPECT_TRUE(sendt_.empty());
  EXPECT_TRUE(files::apne_ventende().empty());
}

TEST_F(Systemapning, EgneMerkingerMedStoreBokstaverGaarTilSinEgenPlass) {
  sa::ta_imot({fil("Mine.NIVRAORD")}, mottak_);
  ASSERT_EQ(sendt_.size(), 1u);
  EXPECT_EQ(sendt_[0], (std::pair<std::string, json>{"egne-fil", fil("Mine.NIVRAORD").sti.value()}));
  EXPECT_EQ(files::egne_ventende(), fil("Mine.NIVRAORD").sti);
  EXPECT_TRUE(files::apne_ventende().empty());
}

TEST_F(Systemapning, NokkelpakkeIFilOgLenkeTilbys) {
  skriv("pakke.nivrapakke", "Hei!\nNIVRA-NØKKELPAKKE-1.abc\n");
  // The second item has no path and is not marked as a file, so its address is the text that gets
  // searched.
  sa::ta_imot({fil("pakke.nivrapakke"), Apnet{std::nullopt, "nivra://pakke/NIVRA-NØKKELPAKKE-1.xyz", false}}, mottak_);
  ASSERT_EQ(sendt_.size(), 2u);
  EXPECT_EQ(sendt_[0], (std::pair<std::string, json>{"nokkelpakke-tilbud", {{"virksomhet", "Eksempel kommune"}}}));
  EXPECT_EQ(sendt_[1].first, "nokkelpakke-tilbud");
}

TEST_F(Systemapning, StorUkjentFilLesesIkkeEtterPakke) {
  // The marker comes after 65537 other bytes, so it would be found if the size limit did not stop
  // the read.
  skriv("film.mkv", std::string(sa::PAKKEGRENSE + 1, 'x') + "NIVRA-NØKKELPAKKE-1.abc");
  skriv("ugyldig.dat", std::string("NIVRA-NØKKELPAKKE-1.\xff\xfe"));
  sa::ta_imot({fil("film.mkv"), fil("ugyldig.dat"), fil("borte.dat")}, mottak_);
  EXPECT_TRUE(sendt_.empty());
  EXPECT_EQ(lest_, (std::vector<std::string>{"", "", ""}));  // too large, not UTF-8, missing
}

TEST_F(Systemapning, StiSomIkkeErUtf8NaarSidenMedErstatningstegn) {
  // The byte e5 opens a three-byte UTF-8 sequence, but "p" follows, so it alone is replaced by
  // U+FFFD, written as ef bf bd below.
  Apnet a{std::string("/tmp/r\xe5pport.pdf"), "file:///tmp/r%E5pport.pdf", true};
  sa::ta_imot({a}, mottak_);
  ASSERT_EQ(sendt_.size(), 1u);
  EXPECT_EQ(sendt_[0].second, json({"/tmp/r\xef\xbf\xbdpport.pdf"}));
}

TEST(Dokumenttyper, EndelsenAvgjorUtenHensynTilStoreBokstaver) {
  for (auto s : {"a.txt", "b.PDF", "c.Docx", "d.potm", "e.MBOX", "/x.y/f.csv"}) EXPECT_TRUE(sa::er_dokumenttype(s)) << s;
  // The list is matched whole: "a.doc" fails although docx and docm are in it.
  for (auto s : {"a.odt", "pdf", ".pdf", "/mappe.pdf/fil", "a.nivraord", "a.doc"}) EXPECT_FALSE(sa::er_dokumenttype(s)) << s;
}

}  // namespace
