// The write road without Base64: a one-time link made for a path the guard would write, and
// the body posted to it written through the same guard.
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "copies/kopimerke.h"
#include "copies/testhjelp.h"
#include "files/fillenker.h"

namespace nivra::copies::test {
namespace {

using Skrivelenke = Kopimappe;

// What the shell does with a post: the link taken by its page path, the body taken in.
plattform::Nettsvar post(const std::string& lenke, const Result<std::string>& kropp) {
  auto l = files::ta_skrivelenke(lenke);
  if (!l) return {404, "ingen lenke", {}};
  return ta_imot_fra_lenke(lenke, std::move(*l), kropp);
}

std::string feil_i(const plattform::Nettsvar& s) {
  auto j = json::parse(s.kropp);
  return j.contains("feil") ? j["feil"].get<std::string>() : std::string();
}

// The names in a folder, the mark and temporary files among them.
std::set<std::string> innhold(const fs::path& mappe) {
  std::set<std::string> ut;
  for (const auto& e : fs::directory_iterator(mappe)) ut.insert(e.path().filename().string());
  return ut;
}

TEST_F(Skrivelenke, SkriverKroppenEnGangGjennomVernetOgMerketFolger) {
  fs::path mappe = eksportmappe();
  std::string bytes("\x00\x01\xff\n", 4);
  auto lenke = verdi("fil_skrivelenke", {{"path", (mappe / "sub" / "a.bin").string()}, {"size", 4}}).get<std::string>();
  ASSERT_EQ(lenke.rfind(files::SKRIVEROT, 0), 0u) << lenke;
  EXPECT_EQ(lenke.find("a.bin"), std::string::npos) << "the link holds no path";
  EXPECT_EQ(files::ta_fillenke("/.fil/" + lenke.substr(std::string(files::SKRIVEROT).size())), std::nullopt)
      << "a write link is no read link";

  auto l = files::ta_skrivelenke(lenke);
  ASSERT_TRUE(l);
  EXPECT_FALSE(files::ta_skrivelenke(lenke)) << "a link works once";
  auto svar = skriv_fra_lenke(*l, bytes);
  EXPECT_EQ(svar.status, 200);
  EXPECT_EQ(json::parse(svar.kropp), (json{{"ok", true}}));
  EXPECT_EQ(les(mappe / "sub" / "a.bin"), bytes);
  EXPECT_EQ(les_kopimerke(les(mappe / ".nivra"))->filer.at("sub/a.bin"), sha256_hex(bytes));

  // A link Nivra made and then the same path again: replaced as write_file_b64 replaces it,
  // by a new file moved over the old one (a reader of the old file keeps what it read).
  int gammel = ::open((mappe / "sub" / "a.bin").c_str(), O_RDONLY);
  ASSERT_GE(gammel, 0);
  auto ny = verdi("fil_skrivelenke", {{"path", (mappe / "sub" / "a.bin").string()}, {"size", 3}}).get<std::string>();
  EXPECT_EQ(post(ny, std::string("nye")).status, 200);
  EXPECT_EQ(les(mappe / "sub" / "a.bin"), "nye");
  char buf[8] = {};
  EXPECT_EQ(::pread(gammel, buf, sizeof buf, 0), 4);
  EXPECT_EQ(std::string(buf, 4), bytes);
  ::close(gammel);
  EXPECT_EQ(innhold(mappe / "sub"), (std::set<std::string>{"a.bin"})) << "no temporary file left";

  EXPECT_EQ(post("/.skriv/" + std::string(32, '0'), std::string()).status, 404);
  for (const char* falsk : {"/.skriv/", "/.skriv/kort", "/.fil/x", "/index.html"})
    EXPECT_FALSE(files::ta_skrivelenke(falsk)) << falsk;
}

TEST_F(Skrivelenke, NekterDetWriteFileB64NekterMedSammeTekstNarLenkenLages) {
  fs::path mappe = eksportmappe();
  lag(rot_ / "annet.txt", "brukerens");
  fs::create_directory(rot_ / "hemmelig");
  fs::create_directory_symlink(rot_ / "hemmelig", mappe / "lenke");
  ASSERT_TRUE(skriv(mappe / "brev.txt", "Nivras").ok());
  lag(mappe / "brev.txt", "endret av brukeren");
  fs::path arbeid = verdi("lag_arbeidsmappe").get<std::string>();
  lag(arbeid / "alt.txt", "fra før");
  const std::string stier[] = {
      (rot_ / "annet.txt").string(),          (mappe / ".." / "annet.txt").string(), "Saker-klar/a.txt",
      (mappe / "lenke" / "a.txt").string(),   (mappe / ".nivra").string(),           (mappe / "brev.txt").string(),
      (arbeid / "alt.txt").string(),          (rot_ / "data" / "a.txt").string(),
  };
  for (const auto& p : stier) {
    auto ventet = feiltekst("write_file_b64", {{"path", p}, {"data", "eA=="}});
    ASSERT_FALSE(ventet.empty()) << p;
    EXPECT_EQ(feiltekst("fil_skrivelenke", {{"path", p}, {"size", 1}}), ventet) << p;
  }
  EXPECT_EQ(les(rot_ / "annet.txt"), "brukerens");
  EXPECT_TRUE(fs::is_empty(rot_ / "hemmelig"));
  EXPECT_EQ(les(mappe / "brev.txt"), "endret av brukeren");
  EXPECT_EQ(les(arbeid / "alt.txt"), "fra før");
  EXPECT_EQ(feiltekst("fil_skrivelenke", {{"path", (mappe / "stor.bin").string()}, {"size", files::SKRIVEGRENSE + 1}}),
            "Kopien " + (mappe / "stor.bin").string() + " er for stor til at Nivra kan skrive den.");
  EXPECT_FALSE(fs::exists(mappe / "stor.bin"));
}

TEST_F(Skrivelenke, VernetSjekkerIgjenNarKroppenKommer) {
  // What changed between the link and its use is met as the write would meet it.
  fs::path mappe = eksportmappe();
  auto brev = (mappe / "brev.txt").string();
  ASSERT_TRUE(skriv(brev, "Nivras").ok());
  auto lenke = verdi("fil_skrivelenke", {{"path", brev}, {"size", 3}}).get<std::string>();
  lag(brev, "endret av brukeren");
  auto svar = post(lenke, std::string("nye"));
  EXPECT_EQ(svar.status, 409);
  EXPECT_EQ(feil_i(svar), "brev.txt ligger alt i kopimappen og er endret etter at Nivra laget den, så den er ikke byttet ut");
  EXPECT_EQ(les(brev), "endret av brukeren");

  // A work folder released meanwhile is no place to write any more.
  fs::path arbeid = verdi("lag_arbeidsmappe").get<std::string>();
  auto a = (arbeid / "a.txt").string();
  auto lenke2 = verdi("fil_skrivelenke", {{"path", a}, {"size", 1}}).get<std::string>();
  lag(arbeid / "a.txt", "kom først");
  EXPECT_EQ(feil_i(post(lenke2, std::string("x"))),
            "a.txt finnes alt i kopimappen; to kopier fikk samme navn, og den første er beholdt");
  EXPECT_EQ(les(arbeid / "a.txt"), "kom først");
}

TEST_F(Skrivelenke, EnKroppSomIkkeKomHelFramSkriverIngenting) {
  fs::path mappe = eksportmappe();
  ASSERT_TRUE(skriv(mappe / "b.txt", "hel").ok());
  auto a = (mappe / "a.txt").string();
  auto b = (mappe / "b.txt").string();
  struct Tilfelle {
    std::string sti;
    Result<std::string> kropp;
    std::string grunn;
  };
  const Tilfelle tilfeller[] = {
      {a, std::string("kutt"), "lengden stemmer ikke"},                 // fewer bytes than announced
      {a, std::string("for mange byte"), "lengden stemmer ikke"},       // more
      {b, feil("Forbindelsen ble brutt"), "Forbindelsen ble brutt"},    // the stream failed
  };
  for (const auto& t : tilfeller) {
    auto lenke = verdi("fil_skrivelenke", {{"path", t.sti}, {"size", 10}}).get<std::string>();
    auto svar = post(lenke, t.kropp);
    EXPECT_EQ(svar.status, 409);
    EXPECT_EQ(feil_i(svar), "Kopien " + t.sti + " kom ikke hel fram til Nivra (" + t.grunn + "), og ingenting er skrevet.");
    EXPECT_FALSE(files::ta_skrivelenke(lenke)) << "a failed post used its link";
  }
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(les(b), "hel");
  EXPECT_EQ(innhold(mappe), (std::set<std::string>{".nivra", "b.txt"}));
  EXPECT_EQ(les_kopimerke(les(mappe / ".nivra"))->filer.count("a.txt"), 0u);
}

TEST_F(Skrivelenke, EnKopiIBiterSkrivesHelNarDenSisteKommerOgIkkeFor) {
  fs::path mappe = eksportmappe();
  auto a = (mappe / "a.txt").string();
  auto lenke = verdi("fil_skrivelenke", {{"path", a}, {"size", 10}, {"del", 4}}).get<std::string>();
  auto svar = post(lenke, std::string("0123"));
  EXPECT_EQ(svar.status, 200);
  EXPECT_EQ(json::parse(svar.kropp), (json{{"mottatt", 4}}));
  EXPECT_EQ(json::parse(post(lenke, std::string("4567")).kropp), (json{{"mottatt", 8}}));
  EXPECT_FALSE(fs::exists(a)) << "nothing is written before the last piece";
  EXPECT_EQ(json::parse(post(lenke, std::string("89")).kropp), (json{{"ok", true}}));
  EXPECT_EQ(les(a), "0123456789");
  EXPECT_EQ(les_kopimerke(les(mappe / ".nivra"))->filer.at("a.txt"), sha256_hex("0123456789"));
  EXPECT_EQ(post(lenke, std::string("x")).status, 404) << "the link ends with its last piece";

  // A piece of another length than the one due ends the link and writes nothing.
  auto b = (mappe / "b.txt").string();
  for (const char* feil_bit : {"01", "012345", ""}) {
    auto l = verdi("fil_skrivelenke", {{"path", b}, {"size", 10}, {"del", 4}}).get<std::string>();
    ASSERT_EQ(json::parse(post(l, std::string("0123")).kropp), (json{{"mottatt", 4}}));
    auto s = post(l, std::string(feil_bit));
    EXPECT_EQ(s.status, 409) << feil_bit;
    EXPECT_EQ(feil_i(s), "Kopien " + b + " kom ikke hel fram til Nivra (lengden stemmer ikke), og ingenting er skrevet.");
    EXPECT_EQ(post(l, std::string("4567")).status, 404) << feil_bit;
  }
  // One that failed to arrive halfway does the same.
  auto l = verdi("fil_skrivelenke", {{"path", b}, {"size", 10}, {"del", 4}}).get<std::string>();
  ASSERT_EQ(post(l, std::string("0123")).status, 200);
  EXPECT_EQ(feil_i(post(l, feil("Forbindelsen ble brutt"))),
            "Kopien " + b + " kom ikke hel fram til Nivra (Forbindelsen ble brutt), og ingenting er skrevet.");
  EXPECT_FALSE(fs::exists(b));
  // A copy no longer than a piece, and an empty one, come in one post.
  auto c = (mappe / "c.txt").string();
  EXPECT_EQ(json::parse(post(verdi("fil_skrivelenke", {{"path", c}, {"size", 3}, {"del", 4}}).get<std::string>(), std::string("abc")).kropp),
            (json{{"ok", true}}));
  auto d = (mappe / "d.txt").string();
  EXPECT_EQ(json::parse(post(verdi("fil_skrivelenke", {{"path", d}, {"size", 0}, {"del", 4}}).get<std::string>(), std::string()).kropp),
            (json{{"ok", true}}));
  EXPECT_EQ(les(c), "abc");
  EXPECT_EQ(les(d), "");
}

TEST_F(Skrivelenke, UbrukteLenkerGlemmesUtoverGrensenEldstForst) {
  fs::path mappe = eksportmappe();
  auto sti = (mappe / "a.txt").string();
  auto forste = files::lag_skrivelenke(sti, 1);
  auto andre = files::lag_skrivelenke(sti, 1);
  for (std::size_t i = 1; i < files::MAKS_LENKER; i++) (void)files::lag_skrivelenke(sti, 1);
  EXPECT_FALSE(files::ta_skrivelenke(forste));
  EXPECT_TRUE(files::ta_skrivelenke(andre));
  // The read links keep their own bound: many write links forget none of them.
  auto les_lenke = files::lag_fillenke(sti);
  for (std::size_t i = 0; i < files::MAKS_LENKER; i++) (void)files::lag_skrivelenke(sti, 1);
  EXPECT_TRUE(files::ta_fillenke(les_lenke));
}

}  // namespace
}  // namespace nivra::copies::test
