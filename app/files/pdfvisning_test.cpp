#include "files/pdfvisning.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "core/base64.h"
#include "files/utskrift.h"

using namespace nivra;
using namespace nivra::files;
namespace fs = std::filesystem;

namespace {

// The objects, numbered from 1 in order, as a PDF with a correct cross-reference table.
std::string pdf_av(const std::vector<std::string>& obj) {
  std::string ut = "%PDF-1.4\n";
  std::vector<size_t> steder;
  for (size_t i = 0; i < obj.size(); ++i) {
    steder.push_back(ut.size());
    ut += std::to_string(i + 1) + " 0 obj\n" + obj[i] + "\nendobj\n";
  }
  size_t xref = ut.size();
  ut += "xref\n0 " + std::to_string(obj.size() + 1) + "\n0000000000 65535 f \n";
  for (auto s : steder) {
    char linje[32];
    std::snprintf(linje, sizeof linje, "%010zu 00000 n \n", s);
    ut += linje;
  }
  ut += "trailer\n<< /Size " + std::to_string(obj.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
        "\n%%EOF\n";
  return ut;
}

// A small PDF written by hand: one page of A4 per entry, each with the given line of text in
// Helvetica (none for an empty page), and a correct cross-reference table.
std::string lag_pdf(const std::vector<std::string>& sider) {
  std::vector<std::string> obj;
  std::string kids;
  size_t n = sider.size();
  for (size_t i = 0; i < n; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  obj.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  obj.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
  obj.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (size_t i = 0; i < n; ++i) {
    std::string innhold = sider[i].empty() ? "" : "BT /F1 12 Tf 72 770 Td (" + sider[i] + ") Tj ET";
    obj.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                  std::to_string(5 + 2 * i) + " 0 R >>");
    obj.push_back("<< /Length " + std::to_string(innhold.size()) + " >>\nstream\n" + innhold + "\nendstream");
  }
  return pdf_av(obj);
}

// One page painted with a function shading whose matrix mirrors it: Poppler's cairo back end
// steps through the shading's domain with a negative step and never finishes the page (pdf.js's
// function_based_shading.pdf does the same), while its memory grows by a gigabyte every few
// seconds.
std::string lag_skyggepdf() {
  const std::string funksjon = "{ 0 }";
  const std::string innhold = "/Sh1 sh";
  std::vector<std::string> obj = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Shading << /Sh1 5 0 R >> >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(innhold.size()) + " >>\nstream\n" + innhold + "\nendstream",
      "<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 1 0 1] /Matrix [-200 0 0 200 200 0] /Function 6 0 R >>",
      "<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] /Length " + std::to_string(funksjon.size()) +
          " >>\nstream\n" + funksjon + "\nendstream",
  };
  return pdf_av(obj);
}

// A call that must answer in time: one that hangs ends the test program with a failure, since
// the thread it hangs in cannot be stopped.
template <class F>
auto innen(std::chrono::seconds frist, F f) {
  auto svar = std::async(std::launch::async, f);
  if (svar.wait_for(frist) != std::future_status::ready) {
    ADD_FAILURE() << "svarte ikke på " << frist.count() << " sekunder";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  return svar.get();
}

struct Mappe {
  fs::path sti;
  Mappe() {
    std::string mal = (fs::temp_directory_path() / "nivra-pdfvisning-XXXXXX").string();
    sti = mkdtemp(mal.data());
  }
  ~Mappe() { fs::remove_all(sti); }
  std::string fil(const std::string& navn, const std::string& innhold) const {
    std::ofstream(sti / navn, std::ios::binary) << innhold;
    return (sti / navn).string();
  }
};

std::string tekst_av(const json& tegn) {
  std::string s;
  for (const auto& t : tegn) s += t["t"].get<std::string>();
  return s;
}

}  // namespace

TEST(PdfVisning, skala_godtas_bare_over_null_og_til_og_med_atte) {
  struct Tilfelle {
    double skala;
    bool gyldig;
  } tilfeller[] = {{8, true}, {8.0001, false}, {0, false}, {-1, false}, {NAN, false}, {INFINITY, false}, {0.01, true}};
  for (auto t : tilfeller) EXPECT_EQ(pdfvisning::gyldig_skala(t.skala), t.gyldig) << t.skala;
  // A bad scale is named before the file is looked at, even when there is no file.
  auto s = pdfvisning::side("/finnes/ikke.pdf", 0, 8.0001, true);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst(), "Ugyldig skala 8.0001");
}

TEST(PdfVisning, store_sider_tegnes_innenfor_pikselbudsjettet) {
  EXPECT_FLOAT_EQ(pdfvisning::virkelig_skala(8, 595, 842), 8);  // A4 is never limited
  EXPECT_NEAR(pdfvisning::virkelig_skala(8, 3000, 3000), 2.108, 0.001);
  EXPECT_FLOAT_EQ(pdfvisning::virkelig_skala(2, 0, 0), 2);
}

TEST(PdfVisning, info_og_side_gir_sider_bilde_og_tegn_som_ikke_avhenger_av_skalaen) {
  Mappe m;
  auto sti = m.fil("to.pdf", lag_pdf({"Ola Nordmann", ""}));
  auto info = pdfvisning::info(sti);
  ASSERT_TRUE(info.ok()) << info.feiltekst();
  ASSERT_EQ((*info)["sider"].size(), 2u);
  EXPECT_EQ((*info)["sider"][0]["bredde"], 595);
  EXPECT_EQ((*info)["sider"][0]["hoyde"], 842);

  auto en = pdfvisning::side(sti, 0, 1, true);
  auto to = pdfvisning::side(sti, 0, 2, true);
  ASSERT_TRUE(en.ok()) << en.feiltekst();
  ASSERT_TRUE(to.ok());
  EXPECT_EQ((*en)["px_bredde"], 595);
  EXPECT_EQ((*to)["px_bredde"], 1190);
  EXPECT_EQ((*to)["px_hoyde"], 1684);
  EXPECT_EQ((*en)["tegn"], (*to)["tegn"]);
  EXPECT_NE(tekst_av((*en)["tegn"]).find("Ola Nordmann"), std::string::npos);
  // The text stands 72 points in from the left, its baseline 72 points below the top.
  const auto& o = (*en)["tegn"][0];
  EXPECT_EQ(o["t"], "O");
  EXPECT_NEAR(o["x0"].get<double>(), 72, 1.5);
  EXPECT_LT(o["y0"].get<double>(), 72);
  EXPECT_NEAR(o["y1"].get<double>(), 72, 4);
  EXPECT_NEAR(o["str"].get<double>(), 12, 0.01);

  std::string bilde = (*en)["bilde"];
  ASSERT_EQ(bilde.rfind("data:image/png;base64,", 0), 0u);
  auto png = base64_dekod(bilde.substr(22));
  ASSERT_TRUE(png && png->size() > 33);
  // Colour type 2: RGB without alpha.
  EXPECT_EQ(png->substr(1, 3), "PNG");
  EXPECT_EQ(static_cast<unsigned char>((*png)[25]), 2);

  auto tom = pdfvisning::side(sti, 1, 1, false);
  ASSERT_TRUE(tom.ok());
  EXPECT_TRUE((*tom)["tegn"].empty());
  EXPECT_EQ((*tom)["px_hoyde"], 842);
}

TEST(PdfVisning, feil_gir_tekstene_siden_viser) {
  Mappe m;
  auto sti = m.fil("en.pdf", lag_pdf({"x"}));
  auto forbi = pdfvisning::side(sti, 1, 1, true);
  ASSERT_FALSE(forbi.ok());
  EXPECT_EQ(forbi.feiltekst(), "PDF-en har ingen side 2");
  auto skadet = pdfvisning::info(m.fil("skadet.pdf", "%PDF-1.4\nikke noe her\n"));
  ASSERT_FALSE(skadet.ok());
  EXPECT_EQ(skadet.feiltekst().rfind("Poppler: ", 0), 0u) << skadet.feiltekst();
  auto borte = pdfvisning::side(m.sti / "borte.pdf", 0, 1, true);
  ASSERT_FALSE(borte.ok());
  EXPECT_EQ(borte.feiltekst().rfind("Poppler: ", 0), 0u);
  EXPECT_FALSE(pdfvisning::side(sti, int64_t{1} << 31, 1, true).ok());
}

TEST(PdfVisning, en_side_som_aldri_blir_ferdig_stoppes_og_de_neste_tegnes) {
  using namespace std::chrono_literals;
  Mappe m;
  auto skygge = m.fil("skygge.pdf", lag_skyggepdf());
  auto vanlig = m.fil("vanlig.pdf", lag_pdf({"Ola Nordmann"}));
  // Opening and measuring the file is quick; only drawing its page never ends.
  auto info = innen(20s, [&] { return pdfvisning::info(skygge, 2s); });
  ASSERT_TRUE(info.ok()) << info.feiltekst();
  const auto t0 = std::chrono::steady_clock::now();
  auto side = innen(30s, [&] { return pdfvisning::side(skygge, 0, 150.0 / 72, true, true, false, 2s); });
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 10s);
  ASSERT_FALSE(side.ok());
  EXPECT_EQ(side.feiltekst(), "Siden ble ikke tegnet på 2 sekunder, og tegningen er stoppet.");
  // The drawing is stopped, not left holding the library: the next files' pages are drawn,
  // several at once as before.
  std::vector<std::future<Svar>> neste;
  for (int i = 0; i < 4; i++)
    neste.push_back(std::async(std::launch::async, [&] { return pdfvisning::side(vanlig, 0, 1, true, false, true, 10s); }));
  for (auto& n : neste) {
    ASSERT_EQ(n.wait_for(30s), std::future_status::ready);
    auto s = n.get();
    ASSERT_TRUE(s.ok()) << s.feiltekst();
    EXPECT_NE(tekst_av(s->at("tegn")).find("Ola Nordmann"), std::string::npos);
  }
  // Asked for again (the copy and its check ask after the reader), the page is refused at
  // once; at a smaller scale it is tried again.
  const auto t1 = std::chrono::steady_clock::now();
  auto igjen = innen(30s, [&] { return pdfvisning::side(skygge, 0, 2.5, true, false, true, 2s); });
  EXPECT_LT(std::chrono::steady_clock::now() - t1, 500ms);
  ASSERT_FALSE(igjen.ok());
  EXPECT_EQ(igjen.feiltekst(), side.feiltekst());
  const auto t2 = std::chrono::steady_clock::now();
  auto mindre = innen(30s, [&] { return pdfvisning::side(skygge, 0, 1, true, false, true, 1s); });
  EXPECT_GE(std::chrono::steady_clock::now() - t2, 1s);
  EXPECT_EQ(mindre.feiltekst(), "Siden ble ikke tegnet på 1 sekunder, og tegningen er stoppet.");
}

TEST(PdfVisning, passordbeskyttet_pdf_sier_det_fra_begge_kommandoene) {
  const char* korpus = std::getenv("NIVRA_KORPUS");
  fs::path fil = fs::path(korpus ? korpus : NIVRA_KILDE "/../shared/corpus") / "pdf" / "issue3371.pdf";
  if (!fs::exists(fil)) GTEST_SKIP() << "uten korpus: " << fil;
  auto info = pdfvisning::info(fil.string());
  auto side = pdfvisning::side(fil.string(), 0, 1, true);
  ASSERT_FALSE(info.ok());
  ASSERT_FALSE(side.ok());
  EXPECT_EQ(info.feiltekst(), "PDF-en er passordbeskyttet.");
  EXPECT_EQ(side.feiltekst(), "PDF-en er passordbeskyttet.");
}

TEST(PdfVisning, en_side_fra_korpuset_tegnes_i_to_skalaer_med_de_samme_tegnene) {
  const char* korpus = std::getenv("NIVRA_KORPUS");
  fs::path fil = fs::path(korpus ? korpus : NIVRA_KILDE "/../shared/corpus") / "pdf" / "issue6931_reduced.pdf";
  if (!fs::exists(fil)) GTEST_SKIP() << "uten korpus: " << fil;
  auto info = pdfvisning::info(fil.string());
  ASSERT_TRUE(info.ok()) << info.feiltekst();
  ASSERT_FALSE((*info)["sider"].empty());
  double b = (*info)["sider"][0]["bredde"].get<double>();
  auto en = pdfvisning::side(fil.string(), 0, 1, true);
  auto halvannen = pdfvisning::side(fil.string(), 0, 1.5, true);
  ASSERT_TRUE(en.ok()) << en.feiltekst();
  ASSERT_TRUE(halvannen.ok()) << halvannen.feiltekst();
  EXPECT_NEAR((*en)["px_bredde"].get<double>(), b, 1);
  EXPECT_NEAR((*halvannen)["px_bredde"].get<double>(), b * 1.5, 1);
  // The characters are in points whatever the scale, and hold the page's names.
  EXPECT_EQ((*en)["tegn"], (*halvannen)["tegn"]);
  EXPECT_NE(tekst_av((*en)["tegn"]).find("Karin Schwarz"), std::string::npos) << tekst_av((*en)["tegn"]);
  auto png = base64_dekod((*halvannen)["bilde"].get<std::string>().substr(22));
  ASSERT_TRUE(png && png->size() > 1000);
}

TEST(Utskrift, bare_de_tre_utskriftshendelsene_kan_sendes_og_utklippet_er_bare_tall) {
  for (const char* n : {"utskrift-klar", "utskrift-jobb", "utskrift-svar"}) EXPECT_TRUE(utskrift::tillatt_hendelse(n));
  for (const char* n : {"meny", "avslutter", "engine", ""}) EXPECT_FALSE(utskrift::tillatt_hendelse(n));
  auto s = utskrift::utklipp({10, 1123.5, 794, 1066});
  EXPECT_NE(s.find("left: -10px"), std::string::npos);
  EXPECT_NE(s.find("top: -1123.5px"), std::string::npos);
  EXPECT_NE(s.find("width: 794px"), std::string::npos);
}

TEST(Utskrift, pdf_lages_bare_i_utskriftsvinduet) {
  Kommandotabell t;
  utskrift::registrer_kommandoer(t);
  Kall k{"utskrift_pdf", json{{"sider", json::array()}}, "main", nullptr};
  auto s = kjor_trygt(*t.finn("utskrift_pdf"), k);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst(), "Bare utskriftsvinduet lager PDF.");
  k.vindu = "utskrift";
  auto tom = kjor_trygt(*t.finn("utskrift_pdf"), k);
  ASSERT_TRUE(tom.ok());
  EXPECT_EQ(*tom, json::array());
}
