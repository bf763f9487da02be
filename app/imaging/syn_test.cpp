#include "imaging/syn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "core/base64.h"
#include "files/pdfvisning.h"
#include "imaging/kommandoer.h"
#include "imaging/rutefelt.h"

namespace nivra::imaging {
namespace {

namespace fs = std::filesystem;

// The generated pictures, made once for the whole program.
const fs::path& bilder() {
  static const fs::path mappe = [] {
    fs::path m = fs::temp_directory_path() / ("nivra-syn-" + std::to_string(::getpid()));
    std::string kmd = "bash '" NIVRA_KILDE "/tests/bilder/lag_bilder.sh' '" + m.string() + "'";
    if (std::system(kmd.c_str()) != 0) ADD_FAILURE() << "lag_bilder.sh failed";
    return m;
  }();
  return mappe;
}

std::string les(const std::string& navn) {
  std::ifstream f(bilder() / navn, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string alt_tekst(const json& a) {
  std::string t;
  for (const auto& l : a["tekst"]) t += l["tekst"].get<std::string>() + "\n";
  return t;
}

TEST(Skilt, FinnerNorskeSkiltnumreITekst) {
  struct Tilfelle {
    const char* tekst;
    std::optional<std::string> svar;
  } tilfeller[] = {
      {"EK 12345", "EK 12345"},
      {"ek12345", "EK 12345"},
      {"bil: DN\u00A0\u00A04321.", "DN 4321"},
      {"XEK 12345", std::nullopt},       // a letter before the pair
      {"3EK 12345", std::nullopt},       // a digit before the pair
      {"IO 12345", std::nullopt},        // I, O and Q are never used
      {"EK 123", std::nullopt},          // too few digits
      {"EK 123456", std::nullopt},       // the whole run counts
      {"EK 12345B", std::nullopt},       // a letter after the digits
      {"EK 12345-7", "EK 12345"},
      {"ſt 12345", "ST 12345"},          // full upper-case mapping
      {"Æk 1234 og EL 55555", "EL 55555"},
  };
  for (const auto& t : tilfeller) EXPECT_EQ(finn_skilt(t.tekst), t.svar) << t.tekst;
  EXPECT_EQ(skilttekst("ek-12 345 ø"), "EK12345");
}

TEST(Base64, DøraTarBareStandardalfabetetMedRiktigUtfylling) {
  EXPECT_EQ(*dekod_base64("aGk="), "hi");
  EXPECT_EQ(*dekod_base64(""), "");
  for (const char* feil : {"aGk", "aGk==", "aG=k", "a-_k", "aGk=\n"}) EXPECT_FALSE(dekod_base64(feil).ok()) << feil;
}

TEST(Bildemal, LeserStørrelsenFraHodet) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\xe0\0\0\0\x10\x08\x02", 26);
  EXPECT_EQ(bildemal(png), (std::pair<long long, long long>{480, 16}));
  std::string null_bredde = png;
  null_bredde[18] = null_bredde[19] = '\0';
  EXPECT_EQ(bildemal(null_bredde), std::nullopt);
  // JPEG: an APP0 segment to skip, a lone fill byte, then the frame with height 3 and width 5.
  std::string jpeg("\xff\xd8\xff\xe0\0\x04" "ab\xff\xff\xc0\0\x11\x08\0\x03\0\x05\x03\0\0\0", 24);
  EXPECT_EQ(bildemal(jpeg), (std::pair<long long, long long>{5, 3}));
  std::string kort_segment("\xff\xd8\xff\xe0\0\x01\0\0\0\0\0\0\0\0", 14);
  EXPECT_EQ(bildemal(kort_segment), std::nullopt);
  EXPECT_EQ(bildemal("GIF89a......"), std::nullopt);
}

TEST(Analyse, TomOgØdelagtBildeGirGrunn) {
  auto tom = analyser("");
  ASSERT_FALSE(tom.ok());
  EXPECT_EQ(tom.feiltekst(), "Bildet lar seg ikke åpne: filen er tom.");
  auto søppel = analyser("ikke et bilde i det hele tatt");
  ASSERT_FALSE(søppel.ok());
  EXPECT_EQ(søppel.feiltekst().rfind("Bildet lar seg ikke åpne", 0), 0u);
}

TEST(Analyse, KjempebildeAvvisesFørDetPakkesUt) {
  // A PNG header that claims 20,000 × 20,000 pixels; the body is never reached.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0N \0\0N \x08\x02\0\0\0", 29);
  png += std::string("\x6c\x12\xd1\x6e", 4);  // the chunk's CRC
  auto svar = analyser(png);
  ASSERT_FALSE(svar.ok());
  EXPECT_NE(svar.feiltekst().find("for stort"), std::string::npos) << svar.feiltekst();
}

TEST(Analyse, LeserBrevetMedOrdbokser) {
  auto svar = analyser(les("brev.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  const json& a = *svar;
  EXPECT_TRUE(a["stottet"].get<bool>());
  EXPECT_EQ(a["sprak"], "nor");
  const std::string t = alt_tekst(a);
  EXPECT_NE(t.find("Kari Nordmann"), std::string::npos) << t;
  EXPECT_NE(t.find("15076510013"), std::string::npos) << t;
  EXPECT_NE(t.find("Storgata 12"), std::string::npos) << t;
  for (const auto& l : a["tekst"]) {
    const std::string linje = l["tekst"];
    ASSERT_TRUE(l.contains("ord"));
    EXPECT_FALSE(l.contains("vinkel"));
    for (const auto& o : l["ord"]) {
      size_t s = o["start"], e = o["end"];
      EXPECT_LT(s, e);
      EXPECT_LE(e, linje.size());
      // Word boxes sit inside the picture and inside their line, origin at the bottom.
      EXPECT_GE(o["boks"]["x"].get<double>(), l["boks"]["x"].get<double>() - 1e-9);
      EXPECT_LE(o["boks"]["y"].get<double>() + o["boks"]["hoyde"].get<double>(), 1.0);
    }
  }
  // The name's line lies above the address line, so its y is larger.
  double navn_y = -1, adresse_y = -1;
  for (const auto& l : a["tekst"]) {
    const std::string linje = l["tekst"];
    if (linje.find("Nordmann") != std::string::npos) navn_y = l["boks"]["y"];
    if (linje.find("Storgata") != std::string::npos) adresse_y = l["boks"]["y"];
  }
  EXPECT_GT(navn_y, adresse_y);
}

// Text on grain read plain comes out as stray letters; the reading of the smoothed picture
// takes their place. A cut-off JPEG is read in the part it has, with the same boxes.
TEST(Analyse, TekstPaKornOgEtAvkuttetBildeLeses) {
  std::map<std::string, json> lest;
  for (const std::string navn : {"korn.jpg", "korn-kuttet.jpg"}) {
    auto svar = analyser(les(navn), {}, false);
    ASSERT_TRUE(svar.ok()) << svar.feiltekst();
    const std::string t = alt_tekst(*svar);
    EXPECT_NE(t.find("Kari Nordmann 15076510013"), std::string::npos) << navn << ": " << t;
    lest[navn] = *svar;
  }
  EXPECT_FALSE(lest["korn.jpg"].contains("vist"));
  ASSERT_TRUE(lest["korn-kuttet.jpg"].contains("vist"));
  EXPECT_LT(lest["korn-kuttet.jpg"]["vist"].get<double>(), 0.5);
  const auto boks = [](const json& a) {
    for (const auto& l : a["tekst"])
      if (l["tekst"].get<std::string>().find("Nordmann") != std::string::npos) return l["boks"];
    return json();
  };
  const json hel = boks(lest["korn.jpg"]), kuttet = boks(lest["korn-kuttet.jpg"]);
  ASSERT_FALSE(hel.is_null());
  ASSERT_FALSE(kuttet.is_null());
  for (const char* k : {"x", "y", "bredde", "hoyde"}) EXPECT_NEAR(hel[k].get<double>(), kuttet[k].get<double>(), 0.005) << k;
}

TEST(Analyse, OrdgrenserTellesIUtf16) {
  auto svar = analyser(les("brev.png"));
  ASSERT_TRUE(svar.ok());
  for (const auto& l : (*svar)["tekst"]) {
    const std::string linje = l["tekst"];
    if (linje.find("Fødselsnummer") == std::string::npos) continue;
    // "Fødselsnummer:" is 14 UTF-16 units although "ø" takes two bytes.
    EXPECT_EQ(l["ord"][0]["end"].get<size_t>(), 14u) << linje;
    EXPECT_EQ(l["ord"][1]["start"].get<size_t>(), 15u);
    return;
  }
  FAIL() << "no identity-number line";
}

TEST(Analyse, FinnerAnsiktetIFotoet) {
  std::string foto = les("ansikt.jpg");
  if (foto.empty()) GTEST_SKIP() << "no photo with a face (python3-skimage could not be fetched)";
  auto svar = analyser(foto);
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  ASSERT_EQ((*svar)["ansikter"].size(), 1u);
  const auto& f = (*svar)["ansikter"][0];
  // The astronaut's face sits in the upper middle of the picture.
  EXPECT_GT(f["y"].get<double>(), 0.4);
  EXPECT_LT(f["bredde"].get<double>(), 0.5);
  auto brev = analyser(les("brev.png"));
  EXPECT_TRUE((*brev)["ansikter"].empty());
}

// Faces of three sizes side by side: the search takes its scales a few at a time, so the
// small face and the large one are found in different passes and grouped together at the end,
// and OpenCV's workers, which hand in their windows in the order they finish, no longer decide
// the order of the answer.
TEST(Analyse, AnsikterITreStorrelserFinnesAlleIEnOgSammeRekkefolge) {
  if (les("ansikt.jpg").empty()) GTEST_SKIP() << "no photo with a face (python3-skimage could not be fetched)";
  const fs::path tre = bilder() / "tre-ansikter.jpg";
  std::string kmd = "convert '" + (bilder() / "ansikt.jpg").string() + "' \\( '" + (bilder() / "ansikt.jpg").string() +
                    "' -resize 60% \\) \\( '" + (bilder() / "ansikt.jpg").string() + "' -resize 140% \\) +append '" +
                    tre.string() + "'";
  ASSERT_EQ(std::system(kmd.c_str()), 0);
  const std::string bilde = les("tre-ansikter.jpg");
  auto første = analyser(bilde);
  ASSERT_TRUE(første.ok()) << første.feiltekst();
  ASSERT_EQ((*første)["ansikter"].size(), 3u);
  for (int i = 0; i < 4; i++) {
    auto igjen = analyser(bilde);
    ASSERT_TRUE(igjen.ok());
    EXPECT_EQ((*igjen)["ansikter"], (*første)["ansikter"]);
  }
}

// The verifier's reading leaves the face search out: every other key of the answer, comb fields
// and plates among them, is what the whole analysis gives.
TEST(Analyse, UtenAnsikterGirDetSammeSvaretUtenAnsiktene) {
  size_t ansikter = 0;
  for (const char* navn : {"ansikt.jpg", "foto.jpg", "brev.png", "skilt.png", "skjema.png", "skann.jpg", "skraa.png"}) {
    const std::string bilde = les(navn);
    if (bilde.empty()) continue;
    auto hel = analyser(bilde);
    auto uten = analyser(bilde, {}, false);
    ASSERT_TRUE(hel.ok() && uten.ok()) << navn;
    ansikter += (*hel)["ansikter"].size();
    json forventet = *hel;
    forventet["ansikter"] = json::array();
    EXPECT_EQ(*uten, forventet) << navn;
  }
  // Some picture had faces to leave out.
  EXPECT_GT(ansikter, 0u);
  // A picture that cannot be read fails the same way.
  EXPECT_EQ(analyser("ikke et bilde", {}, false).feiltekst(), analyser("ikke et bilde").feiltekst());
}

// The recognition engines and face classifiers are lent to one analysis at a time: six threads
// reading at once, each picture twice, give every picture the answer it gets alone.
TEST(Analyse, MangeTraderSamtidigGirSvaretBildetFarAlene) {
  std::vector<std::string> navn;
  std::map<std::string, json> alene;
  for (const char* n : {"ansikt.jpg", "brev.png", "skilt.png", "skjema.png", "korn.jpg", "brev-skraa.png"}) {
    const std::string bilde = les(n);
    if (bilde.empty()) continue;
    auto a = analyser(bilde);
    ASSERT_TRUE(a.ok()) << n << ": " << a.feiltekst();
    alene[n] = *a;
    navn.push_back(n);
  }
  ASSERT_GE(navn.size(), 4u);
  std::vector<std::vector<json>> svar(navn.size());
  std::vector<std::thread> trader;
  for (size_t t = 0; t < navn.size(); t++)
    trader.emplace_back([&, t] {
      const std::string bilde = les(navn[t]);
      for (int i = 0; i < 2; i++) {
        auto a = analyser(bilde);
        svar[t].push_back(a.ok() ? *a : json(a.feiltekst()));
      }
    });
  for (auto& t : trader) t.join();
  for (size_t t = 0; t < navn.size(); t++)
    for (const auto& s : svar[t]) EXPECT_EQ(s, alene[navn[t]]) << navn[t];
}

TEST(Analyse, SkiltetLesesEnGang) {
  auto svar = analyser(les("skilt.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  int antall = 0;
  for (const auto& l : (*svar)["tekst"])
    if (skilttekst(l["tekst"].get<std::string>()).find("EK12345") != std::string::npos) antall++;
  EXPECT_EQ(antall, 1) << svar->dump();
}

json boks_av(const json& l) { return l["boks"]; }

namespace sider = files::pdfvisning;

Svar kommando(const char* navn, json args) {
  static const Kommandotabell t = [] {
    Kommandotabell k;
    registrer_kommandoer(k);
    return k;
  }();
  Kall k;
  k.navn = navn;
  k.args = std::move(args);
  return kjor_trygt(*t.finn(navn), k);
}

std::string png_av(const json& side) {
  auto b = base64_dekod(side["bilde"].get<std::string>().substr(22));
  return b ? *b : std::string();
}

// A page the back end keeps instead of sending it to the page is read and painted from the
// same pixels: the answers are those of the PNG the page would have sent back.
TEST(Sidebilde, EnBeholdtSideLesesOgMalesSomPngenSidenVilleSendt) {
  const char* korpus = std::getenv("NIVRA_KORPUS");
  const fs::path korpuspdf = fs::path(korpus ? korpus : NIVRA_KILDE "/../shared/corpus") / "pdf" / "issue6931_reduced.pdf";
  std::vector<std::string> filer = {(bilder() / "skannet.pdf").string()};
  if (fs::exists(korpuspdf)) filer.push_back(korpuspdf.string());
  for (const auto& fil : filer) {
    for (double skala : {150.0 / 72, 200.0 / 72}) {
      auto vanlig = sider::side(fil, 0, skala, true);
      auto beholdt = sider::side(fil, 0, skala, true, true, false);
      ASSERT_TRUE(vanlig.ok() && beholdt.ok()) << fil;
      const std::string ref = (*beholdt)["bilde"];
      ASSERT_TRUE(sider::er_sidereferanse(ref)) << ref;
      EXPECT_TRUE((*beholdt)["tegn"].empty());
      EXPECT_EQ((*beholdt)["px_bredde"], (*vanlig)["px_bredde"]);
      EXPECT_EQ((*beholdt)["px_hoyde"], (*vanlig)["px_hoyde"]);
      const std::string png = png_av(*vanlig);
      // The kept PNG is uncompressed, and decodes to the very grey values the analysis reads.
      auto kept = sider::beholdt_sidebilde(ref);
      ASSERT_TRUE(kept);
      EXPECT_GT(kept->size(), png.size());
      auto a = plattform::syn::dekod(png, {}), b = plattform::syn::dekod(*kept, {});
      ASSERT_TRUE(a.ok() && b.ok());
      EXPECT_TRUE(plattform::syn::grapiksler(**a) == plattform::syn::grapiksler(**b)) << fil;

      auto lest = kommando("analyser_bilde", {{"side", ref}});
      ASSERT_TRUE(lest.ok()) << lest.feiltekst();
      EXPECT_EQ(*lest, *analyser(png)) << fil;
      // Used with success, the picture is let go.
      EXPECT_EQ(kommando("analyser_bilde", {{"side", ref}}).feiltekst(), sider::SIDEBILDET_BORTE);

      const std::string ref2 = (*sider::side(fil, 0, skala, true, true, false))["bilde"];
      const json ordre = json::parse(R"({"fyll": [{"x": 0.1, "y": 0.5, "bredde": 0.3, "hoyde": 0.1, "merke": "[Person 1]"}],
        "pikseler": [{"boks": {"x": 0.6, "y": 0.2, "bredde": 0.2, "hoyde": 0.2}, "ruter": 8}],
        "format": "jpeg", "kvalitet": 82, "utsnitt": [{"x": 16, "y": 16, "bredde": 64, "hoyde": 32}], "utsnittformat": "jpeg"})");
      auto malt = kommando("sladd_bilde", {{"side", ref2}, {"ordre", ordre}});
      ASSERT_TRUE(malt.ok()) << malt.feiltekst();
      EXPECT_EQ(*malt, *sladd(png, ordre)) << fil;
      EXPECT_EQ(kommando("sladd_bilde", {{"side", ref2}, {"ordre", ordre}}).feiltekst(), sider::SIDEBILDET_BORTE);
    }
  }
}

TEST(Sidebilde, DeEldsteGirPlassOgUkjenteReferanserSierFra) {
  std::vector<std::string> refer;
  for (size_t i = 0; i <= sider::BEHOLDTE_SIDER; i++) refer.push_back(sider::behold_sidebilde(les("brev.png")));
  EXPECT_FALSE(sider::beholdt_sidebilde(refer.front()));
  EXPECT_TRUE(sider::beholdt_sidebilde(refer.back()));
  // Once one is let go, the next picture takes its place without pushing an older one out.
  sider::slipp_sidebilde(refer.back());
  refer.push_back(sider::behold_sidebilde(les("brev.png")));
  EXPECT_TRUE(sider::beholdt_sidebilde(refer[1]));
  for (const auto& r : refer) sider::slipp_sidebilde(r);
  EXPECT_EQ(kommando("analyser_bilde", {{"side", "nivra-side:0"}}).feiltekst(), sider::SIDEBILDET_BORTE);
  EXPECT_EQ(kommando("sladd_bilde", {{"side", "nivra-side:0"}, {"ordre", json::object()}}).feiltekst(), sider::SIDEBILDET_BORTE);
}

TEST(Sladd, BoksOverNummeretTarDetUtAvBildet) {
  const std::string brev = les("brev.png");
  auto før = analyser(brev);
  ASSERT_TRUE(før.ok()) << før.feiltekst();
  json ordre = {{"fyll", json::array()}, {"format", "png"}};
  for (const auto& l : (*før)["tekst"])
    if (l["tekst"].get<std::string>().find("15076510013") != std::string::npos) ordre["fyll"].push_back(boks_av(l));
  ASSERT_EQ(ordre["fyll"].size(), 1u);
  auto sladdet = sladd(brev, ordre);
  ASSERT_TRUE(sladdet.ok()) << sladdet.feiltekst();
  EXPECT_EQ((*sladdet)["bredde"], 1600);
  EXPECT_EQ((*sladdet)["hoyde"], 700);
  auto bytes = base64_dekod((*sladdet)["data"].get<std::string>());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->rfind("\x89PNG", 0), 0u);
  auto etter = analyser(*bytes);
  ASSERT_TRUE(etter.ok());
  const std::string t = alt_tekst(*etter);
  EXPECT_EQ(t.find("15076510013"), std::string::npos) << t;
  EXPECT_NE(t.find("Kari Nordmann"), std::string::npos) << t;
}

// The form's eleven boxes are one field, read as one line of digits tied to their boxes; the
// broken pieces general recognition made of it are gone.
TEST(Rutefelt, ElleveRuterMedEtFodselsnummerBlirEnLinje) {
  auto svar = analyser(les("skjema.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  int funnet = 0;
  for (const auto& l : (*svar)["tekst"]) {
    if (l.value("kilde", "") != "rutefelt") continue;
    funnet++;
    EXPECT_EQ(l["tekst"], "15076510013");
    ASSERT_EQ(l["ord"].size(), 11u);
    // The first box starts at x 60 of 1400.
    EXPECT_NEAR(l["ord"][0]["boks"]["x"].get<double>(), 60.0 / 1400, 0.005);
  }
  EXPECT_EQ(funnet, 1) << svar->dump();
  EXPECT_FALSE(svar->contains("tvang"));
}

// The line of a number read from comb-field boxes, or nothing.
std::optional<json> rutefeltlinje(const json& svar) {
  for (const auto& l : svar["tekst"])
    if (l.value("kilde", "") == "rutefelt") return l;
  return std::nullopt;
}

// A scan fed in askew tilts the field's lines: at 3 degrees the field is found along them and
// its eleven boxes read as the number.
TEST(Rutefelt, EtSkrattFeltLesesLangsLinjene) {
  auto bilde = plattform::syn::dekod(les("skjema-skraa.png"), {});
  ASSERT_TRUE(bilde.ok());
  const auto gra = plattform::syn::grapiksler(**bilde);
  const auto felt = finn_rutefelt(gra.data(), (*bilde)->bredde(), (*bilde)->hoyde());
  ASSERT_EQ(felt.size(), 1u);
  EXPECT_EQ(felt[0].ruter.size(), 11u);
  for (const auto& r : felt[0].ruter) EXPECT_TRUE(r.fylt);
  auto svar = analyser(les("skjema-skraa.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  auto l = rutefeltlinje(*svar);
  ASSERT_TRUE(l) << svar->dump();
  EXPECT_EQ((*l)["tekst"], "15076510013");
  EXPECT_EQ((*l)["ord"].size(), 11u);
  EXPECT_FALSE(svar->contains("tvang"));
}

// Lines climbing at up to 0.07 are a tilted form's; steeper ones are strokes of writing,
// however evenly boxes stand between them (upright dividers, so only the slope differs).
TEST(Rutefelt, BrattereLinjerEnnEnSkraSkanningErIkkeEtFelt) {
  for (const auto [helling, ruter] : {std::pair{0.0, 11u}, std::pair{0.065, 11u}, std::pair{0.075, 0u}}) {
    const int W = 600, H = 200;
    std::vector<unsigned char> gra(W * H, 255);
    for (int x = 20; x <= 20 + 11 * 40 + 1; x++) {
      const int topp = static_cast<int>(std::lround(40 + helling * (x - 20)));
      const bool deler = (x - 20) % 40 < 2;
      for (int y = topp; y <= topp + 46; y++)
        if (deler || y <= topp + 2 || y >= topp + 44) gra[y * W + x] = 0;
    }
    const auto felt = finn_rutefelt(gra.data(), W, H);
    size_t funnet = 0;
    for (const auto& f : felt) funnet += f.ruter.size();
    EXPECT_EQ(funnet, ruter) << "slope " << helling;
  }
}

// Eleven boxes between two lines printed with gaps: a line worn to half its ink is still one
// line when its gaps are short, and falls apart into specks when they are longer.
TEST(Rutefelt, EnSlittLinjeHoldesSammenAvKorteGap) {
  struct Tilfelle {
    int blekk, hull;
    size_t ruter;
  };
  for (const auto [blekk, hull, ruter] : {Tilfelle{1, 0, 11}, Tilfelle{2, 2, 11}, Tilfelle{1, 2, 11}, Tilfelle{1, 3, 0}}) {
    const int W = 400, H = 120;
    std::vector<unsigned char> gra(W * H, 255);
    for (int x = 20; x <= 20 + 11 * 32 + 1; x++) {
      const bool linje = (x - 20) % (blekk + hull) < blekk;
      const bool deler = (x - 20) % 32 < 2;
      for (int y = 30; y <= 73; y++)
        if (deler || (linje && (y <= 31 || y >= 72))) gra[y * W + x] = 0;
    }
    const auto felt = finn_rutefelt(gra.data(), W, H);
    size_t funnet = 0;
    for (const auto& f : felt) funnet += f.ruter.size();
    EXPECT_EQ(funnet, ruter) << blekk << " on, " << hull << " off";
  }
}

// Boxes whose top and bottom lines are dashed are still one field of eleven boxes.
TEST(Rutefelt, StipledeLinjerErEttFelt) {
  auto svar = analyser(les("skjema-stiplet.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  auto l = rutefeltlinje(*svar);
  ASSERT_TRUE(l) << svar->dump();
  EXPECT_EQ((*l)["tekst"], "15076510013");
  ASSERT_EQ((*l)["ord"].size(), 11u);
  EXPECT_NEAR((*l)["ord"][10]["boks"]["x"].get<double>(), 860.0 / 1400, 0.005);
}

// Eight boxes, a gap, three more too short to be a line alone: the short part is found by
// following the eight-box field's lines, and the two read as one number.
TEST(Rutefelt, EtDeltFeltUtvidesTilElleveRuter) {
  auto svar = analyser(les("skjema-delt.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  auto l = rutefeltlinje(*svar);
  ASSERT_TRUE(l) << svar->dump();
  EXPECT_EQ((*l)["tekst"], "15076510013");
  ASSERT_EQ((*l)["ord"].size(), 11u);
  // The ninth digit stands in the first box after the gap.
  EXPECT_NEAR((*l)["ord"][8]["boks"]["x"].get<double>(), 490.0 / 1400, 0.005);
  EXPECT_NEAR((*l)["boks"]["bredde"].get<double>(), 580.0 / 1400, 0.005);
}

// Names in capitals and dates in boxes are read from their boxes too, all the fields' strips
// in one recognition: the letters with a space for the empty box between two names, the
// date with points, written day first also when the boxes hold the year first. Each
// character stays tied to its box; the points have none.
TEST(Rutefelt, NavnOgDatoerIRuterBlirLinjer) {
  auto svar = analyser(les("skjema-navn.png"));
  ASSERT_TRUE(svar.ok()) << svar->dump();
  std::map<std::string, std::vector<json>> linjer;
  for (const auto& l : (*svar)["tekst"])
    if (l.value("kilde", "") == "rutefelt") linjer[l["tekst"].get<std::string>()].push_back(l);
  ASSERT_EQ(linjer.size(), 3u) << svar->dump();
  ASSERT_EQ(linjer["NORDMANN"].size(), 1u);
  ASSERT_EQ(linjer["KARI ANNE"].size(), 1u);
  ASSERT_EQ(linjer["15.07.1965"].size(), 2u);
  const auto& fornavn = linjer["KARI ANNE"][0]["ord"];
  ASSERT_EQ(fornavn.size(), 8u);
  EXPECT_EQ(fornavn[4]["start"], 5);  // the A after the space
  EXPECT_NEAR(fornavn[4]["boks"]["x"].get<double>(), 360.0 / 1000, 0.005);
  // The year-first field: its day, the first characters of the line, stands in boxes 7 and 8.
  const auto& dato = linjer["15.07.1965"][1]["ord"];
  ASSERT_EQ(dato.size(), 8u);
  EXPECT_EQ(dato[2]["start"], 3);
  EXPECT_NEAR(dato[0]["boks"]["x"].get<double>(), 420.0 / 1000, 0.005);
  EXPECT_NEAR(linjer["15.07.1965"][0]["ord"][0]["boks"]["x"].get<double>(), 60.0 / 1000, 0.005);
  EXPECT_FALSE(svar->contains("tvang"));
}

// Boxes that hold no one's data: a row of printed box numbers under an empty field, and
// rows of eight digits stacked as a table's cells, which are no dates.
TEST(Rutefelt, NummereringOgRutenettGirIngenting) {
  const std::string bytes = les("skjema-rutenett.png");
  // All four rows are fields: nothing here is left out for want of finding it.
  auto bilde = plattform::syn::dekod(bytes, {});
  ASSERT_TRUE(bilde.ok());
  const auto gra = plattform::syn::grapiksler(**bilde);
  EXPECT_EQ(finn_rutefelt(gra.data(), (*bilde)->bredde(), (*bilde)->hoyde()).size(), 4u);
  auto svar = analyser(bytes);
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  EXPECT_FALSE(rutefeltlinje(*svar)) << svar->dump();
  EXPECT_FALSE(svar->contains("tvang")) << svar->dump();
}

// The form's boxes are printed apart, 10 pixels between them: the two edges on either side
// of each gap are one divider, and no box takes its neighbour's edge for ink of its own.
TEST(Rutefelt, RuterMedMellomromDelerSkillelinje) {
  auto bilde = plattform::syn::dekod(les("skjema.png"), {});
  ASSERT_TRUE(bilde.ok());
  const auto gra = plattform::syn::grapiksler(**bilde);
  const auto felt = finn_rutefelt(gra.data(), (*bilde)->bredde(), (*bilde)->hoyde());
  ASSERT_EQ(felt.size(), 1u);
  ASSERT_EQ(felt[0].ruter.size(), 11u);
  for (size_t i = 0; i < 11; i++) {
    const int venstre = 60 + 80 * static_cast<int>(i), hoyre = venstre + 70;  // the box's own edges
    EXPECT_GT(felt[0].ruter[i].ix0, venstre + 1) << i;
    EXPECT_LT(felt[0].ruter[i].ix1, hoyre - 1) << i;
    EXPECT_TRUE(felt[0].ruter[i].fylt) << i;
    EXPECT_LT(felt[0].ruter[i].bx1, hoyre - 1) << i;
  }
}

// Nine boxes of marks: no number comes of them, so the whole field is covered and unread.
TEST(Rutefelt, EtFyltFeltSomIkkeKanLesesSladdesHelt) {
  auto svar = analyser(les("skjema-uleselig.png"));
  ASSERT_TRUE(svar.ok()) << svar.feiltekst();
  ASSERT_TRUE(svar->contains("tvang")) << svar->dump();
  ASSERT_EQ((*svar)["tvang"].size(), 1u);
  const auto& t = (*svar)["tvang"][0];
  EXPECT_NEAR(t["x"].get<double>(), 60.0 / 1400, 0.01);
  EXPECT_NEAR(t["bredde"].get<double>(), 870.0 / 1400, 0.02);
  EXPECT_EQ((*svar)["ulesteFelt"].size(), 1u);
  for (const auto& l : (*svar)["tekst"]) EXPECT_NE(l.value("kilde", ""), "rutefelt");
}

TEST(Rutefelt, FodselsnummerKontrollOgTomSide) {
  EXPECT_TRUE(gyldig_fodselsnummer("15076510013"));
  EXPECT_FALSE(gyldig_fodselsnummer("15076510014"));
  EXPECT_FALSE(gyldig_fodselsnummer("1507651001"));
  // A page of nothing but white, or of dense ink, has no fields.
  std::vector<unsigned char> hvit(400 * 300, 255), svart(400 * 300, 0);
  EXPECT_TRUE(finn_rutefelt(hvit.data(), 400, 300).empty());
  EXPECT_TRUE(finn_rutefelt(svart.data(), 400, 300).empty());
}

// The pieces kept before painting, pasted back into the painted copy, give the picture the
// decoder saw: the same pixels, so the same bytes from the same encoder.
TEST(Utsnitt, BiteneLimtTilbakeGirBildetSomDetVar) {
  const std::string brev = les("brev.png");
  auto rent = sladd(brev, {{"format", "png"}});
  ASSERT_TRUE(rent.ok()) << rent.feiltekst();
  json ordre = {{"fyll", {{{"x", 0.1}, {"y", 0.2}, {"bredde", 0.3}, {"hoyde", 0.1}, {"merke", "[Person 1]"}}}},
                {"pikseler", {{{"boks", {{"x", 0.6}, {"y", 0.5}, {"bredde", 0.2}, {"hoyde", 0.3}}}, {"ruter", 4}}}},
                {"format", "png"},
                // The second area runs past the right edge: it is cut at the picture.
                {"utsnitt", {{{"x", 144}, {"y", 480}, {"bredde", 512}, {"hoyde", 96}},
                             {{"x", 944}, {"y", 128}, {"bredde", 700}, {"hoyde", 240}}}}};
  auto sladdet = sladd(brev, ordre);
  ASSERT_TRUE(sladdet.ok()) << sladdet.feiltekst();
  ASSERT_EQ((*sladdet)["utsnitt"].size(), 2u);
  EXPECT_EQ((*sladdet)["utsnitt"][1]["bredde"], 1600 - 944);
  const auto kopi = *base64_dekod((*sladdet)["data"].get<std::string>());
  ASSERT_NE(kopi, *base64_dekod((*rent)["data"].get<std::string>()));

  auto tilbake = lim_inn(kopi, (*sladdet)["utsnitt"], "png", 92);
  ASSERT_TRUE(tilbake.ok()) << tilbake.feiltekst();
  EXPECT_EQ((*tilbake)["bredde"], 1600);
  EXPECT_EQ(*base64_dekod((*tilbake)["data"].get<std::string>()), *base64_dekod((*rent)["data"].get<std::string>()));

  // A piece whose pixels do not have its rectangle's size is refused, never stretched.
  json feil = (*sladdet)["utsnitt"];
  feil[0]["bredde"] = 100;
  EXPECT_EQ(lim_inn(kopi, feil, "png", 92).feiltekst(), "Et utsnitt har feil størrelse.");
  EXPECT_FALSE(lim_inn(kopi, {{{"x", -1}, {"y", 0}, {"bredde", 1}, {"hoyde", 1}, {"data", ""}}}, "png", 92).ok());
}

TEST(Sladd, EnSkraLinjeFarVinkelenOgDekkesAvEnBoksSomFolgerDen) {
  const std::string skjev = les("brev-skraa.png");
  auto før = analyser(skjev);
  ASSERT_TRUE(før.ok()) << før.feiltekst();
  const int W = (*før)["bredde"], H = (*før)["hoyde"];
  json linje;
  for (const auto& l : (*før)["tekst"])
    if (l["tekst"].get<std::string>().find("15076510013") != std::string::npos) linje = l;
  ASSERT_FALSE(linje.is_null()) << alt_tekst(*før);
  ASSERT_TRUE(linje.contains("vinkel")) << linje.dump();
  const double v = linje["vinkel"];
  EXPECT_NEAR(v, 8.0, 1.5);
  // The line's own width and height from its upright box and the angle.
  const json& b = linje["boks"];
  const double aw = b["bredde"].get<double>() * W, ah = b["hoyde"].get<double>() * H;
  const double c = std::cos(v * M_PI / 180), s = std::sin(v * M_PI / 180);
  const double bredde = (aw * c - ah * s) / (c * c - s * s), hoyde = (ah * c - aw * s) / (c * c - s * s);
  json skraa = {{"vinkel", v},
                {"cx", (b["x"].get<double>() + b["bredde"].get<double>() / 2) * W},
                {"cy", (1 - b["y"].get<double>() - b["hoyde"].get<double>() / 2) * H},
                {"bredde", bredde + 12},
                {"hoyde", hoyde + 12}};
  json ordre = {{"fyll", {{{"x", 0}, {"y", 0}, {"bredde", 0}, {"hoyde", 0}, {"skraa", skraa}, {"merke", "[F 1]"}}}},
                {"format", "png"}};
  auto sladdet = sladd(skjev, ordre);
  ASSERT_TRUE(sladdet.ok()) << sladdet.feiltekst();
  auto etter = analyser(*base64_dekod((*sladdet)["data"].get<std::string>()));
  ASSERT_TRUE(etter.ok());
  const std::string t = alt_tekst(*etter);
  EXPECT_EQ(t.find("1507651"), std::string::npos) << t;
  // A turned box leaves the lines above and below it readable, which an upright box
  // around the turned line would cover.
  EXPECT_NE(t.find("Til Kari"), std::string::npos) << t;
  EXPECT_NE(t.find("Storgata"), std::string::npos) << t;
  auto feil = sladd(skjev, {{"fyll", {{{"x", 0}, {"y", 0}, {"bredde", 0}, {"hoyde", 0}, {"skraa", {{"vinkel", 8}}}}}}});
  EXPECT_FALSE(feil.ok());
}

// A label drawn in a box stays inside it: the dark box around it shows no white stroke, and
// the label is still drawn across the box (shrunk to fit, not left out). Wide boxes, where
// the width decides the size, and a short box, where the height does.
TEST(Sladd, MerkelappenHolderSegInnenforBoksen) {
  const std::string brev = les("brev.png");
  const int W = 1600, H = 700;
  struct Tilfelle {
    int x, y, b, h;
    const char* merke;
  };
  for (const Tilfelle& t : {Tilfelle{200, 150, 900, 104, "[Fødselsnummer 1]"}, Tilfelle{300, 320, 420, 90, "[Person 12]"},
                            Tilfelle{120, 480, 1200, 40, "[Adresse 3]"}}) {
    // A larger unlabelled box first, so a stroke past the labelled box would show on it.
    auto flate = [&](int x, int y, int b, int h, const std::string& merke) {
      return json{{"x", static_cast<double>(x) / W}, {"y", 1.0 - static_cast<double>(y + h) / H},
                  {"bredde", static_cast<double>(b) / W}, {"hoyde", static_cast<double>(h) / H}, {"merke", merke}};
    };
    const int M = 30;
    json ordre = {{"fyll", {flate(t.x - M, t.y - M, t.b + 2 * M, t.h + 2 * M, ""), flate(t.x, t.y, t.b, t.h, t.merke)}},
                  {"format", "png"}};
    auto sladdet = sladd(brev, ordre);
    ASSERT_TRUE(sladdet.ok()) << sladdet.feiltekst();
    auto bytes = base64_dekod((*sladdet)["data"].get<std::string>());
    ASSERT_TRUE(bytes);
    auto bilde = plattform::syn::dekod(*bytes, {});
    ASSERT_TRUE(bilde.ok()) << bilde.feiltekst();
    const auto grå = plattform::syn::grapiksler(**bilde);
    // The labelled box as the painter rounds it: a pixel or so either way.
    int lysUtenfor = 0, venstre = W, høyre = -1;
    for (int y = t.y - M + 2; y < t.y + t.h + M - 2; y++)
      for (int x = t.x - M + 2; x < t.x + t.b + M - 2; x++) {
        const bool lys = grå[static_cast<size_t>(y) * W + x] > 110;
        const bool inne = x >= t.x - 1 && x <= t.x + t.b && y >= t.y - 1 && y <= t.y + t.h;
        if (lys && !inne) lysUtenfor++;
        if (lys && inne) venstre = std::min(venstre, x), høyre = std::max(høyre, x);
      }
    EXPECT_EQ(lysUtenfor, 0) << t.merke;
    ASSERT_GE(høyre, 0) << t.merke << ": no label drawn";
    EXPECT_GE(venstre, t.x + 1) << t.merke;
    EXPECT_LE(høyre, t.x + t.b - 2) << t.merke;
    // Centred, and as wide as the room allows when the width decides.
    EXPECT_NEAR((venstre + høyre) / 2.0, t.x + t.b / 2.0, 4) << t.merke;
  }
}

TEST(Sladd, KopienBærerIngenMetadata) {
  const std::string foto = les("brev-foto.jpg");
  ASSERT_NE(foto.find("Kari Nordmann"), std::string::npos);
  auto sladdet = sladd(foto, {{"format", "jpeg"}});
  ASSERT_TRUE(sladdet.ok()) << sladdet.feiltekst();
  auto bytes = base64_dekod((*sladdet)["data"].get<std::string>());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->rfind("\xff\xd8", 0), 0u);
  for (const char* spor : {"Kari Nordmann", "Exif", "ns.adobe.com", "GPS"})
    EXPECT_EQ(bytes->find(spor), std::string::npos) << spor;
}

TEST(Sladd, AnsiktetPikseleresTilDetIkkeFinnesIgjen) {
  std::string foto = les("ansikt.jpg");
  if (foto.empty()) GTEST_SKIP() << "no photo with a face (python3-skimage could not be fetched)";
  auto før = analyser(foto);
  ASSERT_TRUE(før.ok());
  ASSERT_EQ((*før)["ansikter"].size(), 1u);
  json ordre = {{"pikseler", {{{"boks", (*før)["ansikter"][0]}, {"ruter", 4}}}}, {"format", "jpeg"}};
  auto sladdet = sladd(foto, ordre);
  ASSERT_TRUE(sladdet.ok()) << sladdet.feiltekst();
  auto etter = analyser(*base64_dekod((*sladdet)["data"].get<std::string>()));
  ASSERT_TRUE(etter.ok());
  EXPECT_TRUE((*etter)["ansikter"].empty()) << etter->dump();
}

TEST(Sladd, UgyldigOrdreOgKjempebildeGirGrunn) {
  const std::string brev = les("brev.png");
  for (const json& ordre : {json{{"fyll", "alt"}}, json{{"fyll", {{{"x", 0}}}}}, json{{"format", "gif"}},
                            json{{"pikseler", {{{"ruter", 4}}}}}}) {
    auto svar = sladd(brev, ordre);
    ASSERT_FALSE(svar.ok()) << ordre.dump();
    EXPECT_EQ(svar.feiltekst().rfind("Sladdeordren er ugyldig", 0), 0u) << svar.feiltekst();
  }
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0N \0\0N \x08\x02\0\0\0", 29);
  png += std::string("\x6c\x12\xd1\x6e", 4);
  auto stort = sladd(png, json::object());
  ASSERT_FALSE(stort.ok());
  EXPECT_NE(stort.feiltekst().find("for stort"), std::string::npos);
  EXPECT_EQ(sladd("", json::object()).feiltekst(), "Bildet lar seg ikke åpne: filen er tom.");
}

}  // namespace
}  // namespace nivra::imaging

TEST(Analyse, SmaaBilderForstorresForGjenkjenning) {
  // 900 × 600 is read at 1800 × 1200; 1000 × 1900 is large enough; a 1200-pixel side at 3600 / 1200.
  namespace syn = nivra::plattform::syn;
  auto lite = syn::fra_grapiksler(900, 600, std::vector<unsigned char>(900 * 600, 255));
  auto stor = syn::forstorr(*lite);
  ASSERT_TRUE(stor);
  EXPECT_EQ(stor->bredde(), 1800);
  EXPECT_EQ(stor->hoyde(), 1200);
  EXPECT_FALSE(syn::forstorr(*syn::fra_grapiksler(1000, 1900, std::vector<unsigned char>(1000 * 1900, 255))));
  auto middels = syn::forstorr(*syn::fra_grapiksler(1200, 100, std::vector<unsigned char>(1200 * 100, 255)));
  ASSERT_TRUE(middels);
  EXPECT_EQ(middels->bredde(), 2400);
  EXPECT_EQ(middels->hoyde(), 200);
}
