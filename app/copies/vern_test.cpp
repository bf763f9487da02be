/*
 * Runs the export-folder guard against real directories, links, permissions and processes on a
 * POSIX system. Most steps call a command by name with JSON arguments through the fixture's kall,
 * verdi and feiltekst, which give the result, its value or its error text. A test first gets a
 * registered folder, since writes elsewhere are refused, and then checks both the answer and what
 * is left on disk. The fixture aliases share one class and serve to group the tests by subject.
 * Registrations and the output-folder source are process state, so the order of calls inside a
 * test matters.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "copies/kopimerke.h"
#include "copies/testhjelp.h"

namespace nivra::copies::test {
namespace {

using Eksportmapper = Kopimappe;
using Skrivevern = Kopimappe;
using Gjenbruk = Kopimappe;
using VedSiden = Kopimappe;
using Arbeidsmapper = Kopimappe;

// Keeps the permission bits together with setuid, setgid and sticky, so a match with 0700 also
// rules those out. If stat fails, the zeroed struct gives 0, which fails a comparison with 0600 or
// 0700.
unsigned rettigheter(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// The rows share one parent folder and run in order. Each call really creates its folder, so a
// later row with the same base name gets the next number; moving a row changes the expected names.
TEST_F(Eksportmapper, NavnFraSuffiksOgNavnMedLedigNavnSok) {
  fs::path saker = kilde();
  struct Tilfelle {
    json root, suffix, navn;
    const char* ventet;
  };
  // A suffix with a space, an empty one and null all fall back to "klar", which is why they end as
  // "Saker-klar", "Saker-klar 2" and "Saker-klar 3". A name that is a path or ".." falls back to
  // the source's own name. A trailing slash or a closing ".." still means the folder Saker, while
  // a file as root gets its export folder beside the file, with the extension kept in the name.
  const Tilfelle tilfeller[] = {
      {saker.string(), "sladdet", nullptr, "Saker-sladdet"},
      {saker.string(), "to ord", nullptr, "Saker-klar"},
      {saker.string(), "", nullptr, "Saker-klar 2"},
      {saker.string(), nullptr, nullptr, "Saker-klar 3"},
      {saker.string(), "tilbake", "a/b", "Saker-tilbake"},
      {saker.string(), "tilbake", "..", "Saker-tilbake 2"},
      {saker.string(), "tilbake", "a\\b", "Saker-tilbake 3"},
      {saker.string(), "ren", "Notat", "Notat-ren"},
      {(saker / "").string(), "x1", nullptr, "Saker-x1"},
      {(saker / "brev.txt" / "..").string(), "x2", nullptr, "Saker-x2"},
      {(saker / "brev.txt").string(), "klar", nullptr, "Saker/brev.txt-klar"},
  };
  for (const auto& t : tilfeller) {
    json args = {{"root", t.root}, {"suffix", t.suffix}, {"navn", t.navn}};
    auto sti = verdi("lag_eksportmappe", args);
    ASSERT_TRUE(sti.is_string()) << args.dump();
    EXPECT_EQ(fs::path(sti.get<std::string>()), rot_ / t.ventet) << args.dump();
    EXPECT_TRUE(fs::is_directory(rot_ / t.ventet));
  }
  // A call without the optional keys is the same as null.
  EXPECT_EQ(fs::path(verdi("lag_eksportmappe", {{"root", saker.string()}}).get<std::string>()), rot_ / "Saker-klar 4");
  // Nothing is written into the folder before the first file.
  EXPECT_TRUE(fs::is_empty(rot_ / "Saker-klar"));
}

// The plain name counts as the first, then come " 2" to " 999". The loop takes them all, so the
// search must stop with an error that names the base without a number.
TEST_F(Eksportmapper, GirOppEtter999Navn) {
  fs::path saker = kilde();
  fs::create_directory(rot_ / "Saker-klar");
  for (int n = 2; n <= 999; ++n) fs::create_directory(rot_ / ("Saker-klar " + std::to_string(n)));
  EXPECT_EQ(feiltekst("lag_eksportmappe", {{"root", saker.string()}}), "Fant ikke et ledig navn for Saker-klar.");
}

TEST_F(Eksportmapper, UtenSkriverettVedKildenSvarerDetMedRad) {
  // sysfs refuses new folders even to root, like a folder the user may not write in.
  EXPECT_EQ(feiltekst("lag_eksportmappe", {{"root", "/sys/Saker"}}),
            "Nivra får ikke lage kopimappen ved siden av mappen: der er det ikke lov å skrive. Flytt dokumentet inn "
            "i en mappe (eller mappen til et sted du kan lagre filer), og prøv igjen.");
  // In a command-line run the output folder was named by the user: the plain failure.
  vern::sett_utmappekilde([] { return std::optional<fs::path>("/sys"); });
  // The folder name still comes from the source, while the place comes from the job, hence
  // /sys/Saker-klar.
  auto t = feiltekst("lag_eksportmappe", {{"root", kilde().string()}});
  // The text after the colon is the system's own, so the test compares just the start: rfind with
  // position 0 can match nowhere else.
  EXPECT_EQ(t.rfind("Kunne ikke lage /sys/Saker-klar: ", 0), 0u) << t;
}

TEST_F(Eksportmapper, KommandolinjejobbensUtmappeBrukesOgBareDensBarnGjenbrukes) {
  fs::path saker = kilde();
  fs::path ut = rot_ / "ut";
  fs::create_directory(ut);
  // The lambda holds its own copy of the path, so it does not depend on the local variable when
  // the guard calls it later.
  vern::sett_utmappekilde([ut] { return std::optional<fs::path>(ut); });
  fs::path mappe = verdi("lag_eksportmappe", {{"root", saker.string()}}).get<std::string>();
  EXPECT_EQ(mappe, ut / "Saker-klar");
  ASSERT_TRUE(verdi("merk_kopimappe", {{"sti", mappe.string()}, {"prosjekt", "p"}}).is_null());

  // A marked folder beside the source is not the job's.
  fs::create_directory(rot_ / "Saker-klar");
  // This mark is valid and names the right project, which leaves the folder's place as the one
  // reason to refuse it.
  lag(rot_ / "Saker-klar" / ".nivra", R"({"versjon":1,"prosjekt":"p"})");
  EXPECT_EQ(feiltekst("gjenbruk_eksportmappe",
                      {{"sti", (rot_ / "Saker-klar").string()}, {"kilde", saker.string()}, {"prosjekt", "p"}}),
            "Kopimappen ligger ikke ved siden av kilden.");
  EXPECT_EQ(
      fs::path(verdi("gjenbruk_eksportmappe", {{"sti", mappe.string()}, {"kilde", saker.string()}, {"prosjekt", "p"}})
                   .get<std::string>()),
      mappe);
}

TEST_F(Skrivevern, NekterAltUtenforDenRegistrerteMappen) {
  fs::path mappe = eksportmappe();
  lag(rot_ / "annet.txt", "brukerens");
  // The refused forms are a sibling file, a ".." that leaves the folder, a ".." that comes back
  // into it, a "." part, the folder itself with and without a trailing slash, a relative path, a
  // folder whose name merely begins the same way, and the data folder outside "ror". The third
  // would resolve to a legal place, but the guard refuses the ".." part instead of resolving it.
  const std::string utenfor[] = {
      (rot_ / "annet.txt").string(),
      (mappe / ".." / "annet.txt").string(),
      (mappe / ".." / "Saker-klar" / "a.txt").string(),
      (mappe / "." / "a.txt").string(),
      mappe.string(),
      (mappe / "").string(),
      "Saker-klar/a.txt",
      (mappe.string() + "-x/a.txt"),
      (rot_ / "data" / "a.txt").string(),
  };
  for (const auto& p : utenfor) {
    EXPECT_EQ(feiltekst("write_text_file", {{"path", p}, {"text", "x"}}),
              "Nivra skriver bare i sin egen eksportmappe, ikke til " + p + ".");
  }
  EXPECT_EQ(les(rot_ / "annet.txt"), "brukerens");
  EXPECT_FALSE(fs::exists(rot_ / "Saker-klar" / "a.txt"));
  // This path does lie inside the folder, so it meets a rule of its own. The mark decides which
  // files may be replaced, so a page that could write it could claim files Nivra never wrote.
  EXPECT_EQ(feiltekst("write_text_file", {{"path", (mappe / ".nivra").string()}, {"text", "{}"}}),
            "Det navnet er Nivras eget.");
  EXPECT_FALSE(fs::exists(mappe / ".nivra"));
}

// Part by part the path lies below the export folder, so a check of the text alone would let it
// through. The link would carry the write into the other folder, which must stay empty.
TEST_F(Skrivevern, EnLenkeIKopimappenForerIkkeSkrivingenUt) {
  fs::path mappe = eksportmappe();
  fs::create_directory(rot_ / "hemmelig");
  fs::create_directory_symlink(rot_ / "hemmelig", mappe / "lenke");
  std::string p = (mappe / "lenke" / "a.txt").string();
  EXPECT_EQ(feiltekst("write_text_file", {{"path", p}, {"text", "x"}}),
            "Nivra skriver bare i sin egen eksportmappe, ikke til " + p + ".");
  EXPECT_TRUE(fs::is_empty(rot_ / "hemmelig"));
}

TEST_F(Skrivevern, ByttesUtBareNarMerketViserAtFilenErUendret) {
  fs::path mappe = eksportmappe();
  fs::path brev = mappe / "brev.txt";
  // The second write is allowed because the file on disk still has the checksum the first one put
  // in the mark. The mark must then hold the checksum of "andre", or a third write would be
  // refused.
  ASSERT_TRUE(skriv(brev, "første").ok());
  ASSERT_TRUE(skriv(brev, "andre").ok());
  EXPECT_EQ(les(brev), "andre");
  EXPECT_EQ(les_kopimerke(les(mappe / ".nivra"))->filer.at("brev.txt"), sha256_hex("andre"));

  // Changes the file without going through the guard, so its checksum no longer matches the mark.
  lag(brev, "endret av brukeren");
  EXPECT_EQ(skriv(brev, "tredje").feiltekst(),
            "brev.txt ligger alt i kopimappen og er endret etter at Nivra laget den, så den er ikke byttet ut");
  EXPECT_EQ(les(brev), "endret av brukeren");

  // A file Nivra never wrote there is not Nivra's to replace.
  lag(mappe / "fremmed.txt", "x");
  EXPECT_FALSE(skriv(mappe / "fremmed.txt", "y").ok());
  EXPECT_EQ(les(mappe / "fremmed.txt"), "x");
  // No temporary file is left beside the copies.
  for (const auto& e : fs::directory_iterator(mappe))
    EXPECT_TRUE(e.path().filename() == ".nivra" || e.path().extension() == ".txt") << e.path();
}

TEST_F(Skrivevern, UndermapperLagesOgMerketFolgerHverFilByteForByte) {
  fs::path mappe = eksportmappe();
  ASSERT_TRUE(skriv(mappe / "sub" / "dypere" / "a.txt", "A").ok());
  // "AAEC" gives the bytes 00 01 02 and "/w==" gives ff, so the data has both a zero byte and one
  // that is not valid UTF-8.
  ASSERT_TRUE(kall("write_file_b64", {{"path", (mappe / "b.bin").string()}, {"data", "AAEC/w=="}}).ok());
  // The length is given because the literal starts with a zero byte; without it the string would
  // be empty.
  EXPECT_EQ(les(mappe / "b.bin"), std::string("\x00\x01\x02\xff", 4));
  ASSERT_TRUE(verdi("merk_kopimappe", {{"sti", (mappe / "").string()}, {"prosjekt", "prosjekt-7"}}).is_null());
  // Compares the whole mark: fixed key order, no newline at the end, paths relative to the folder
  // with "/" between parts, and files sorted by path. b.bin comes first although it was written
  // last.
  EXPECT_EQ(les(mappe / ".nivra"),
            "{\n  \"versjon\": 1,\n  \"prosjekt\": \"prosjekt-7\",\n  \"filer\": {\n    \"b.bin\": \"" +
                sha256_hex(std::string("\x00\x01\x02\xff", 4)) + "\",\n    \"sub/dypere/a.txt\": \"" + sha256_hex("A") +
                "\"\n  }\n}");
  // The source folder was not made by the guard, so it can't be marked as a copy folder.
  EXPECT_EQ(feiltekst("merk_kopimappe", {{"sti", (rot_ / "Saker").string()}, {"prosjekt", "p"}}),
            "Ikke en kopimappe Nivra har laget nå.");
}

// Each write adds a checksum to the same mark file. If two threads read the mark, added their own
// entry and wrote it back without taking turns, one entry would be lost even though both files
// exist.
TEST_F(Skrivevern, SamtidigeSkrivingerMisterIkkeNoenSjekksum) {
  fs::path mappe = eksportmappe();
  std::vector<std::thread> trader;
  // t is captured by value because the loop changes it while the started threads still use it.
  for (int t = 0; t < 8; ++t)
    trader.emplace_back([&, t] {
      for (int n = 0; n < 20; ++n) {
        // Thread and round number together make each name unique, so no write meets a file another
        // thread made. The last one is "7-19.txt".
        std::string navn = std::to_string(t) + "-" + std::to_string(n) + ".txt";
        EXPECT_TRUE(skriv(mappe / navn, navn).ok());
      }
    });
  for (auto& t : trader) t.join();
  auto merke = les_kopimerke(les(mappe / ".nivra"));
  ASSERT_TRUE(merke);
  // 8 threads with 20 files each give 160 entries.
  EXPECT_EQ(merke->filer.size(), 160u);
  EXPECT_EQ(merke->filer.at("7-19.txt"), sha256_hex("7-19.txt"));
}

TEST_F(Skrivevern, UgyldigBase64SkriverIngenting) {
  fs::path mappe = eksportmappe();
  struct Tilfelle {
    const char* data;
    const char* ventet;
  };
  // "AAE" has three characters, not a multiple of four. "-" belongs to the URL-safe alphabet,
  // which this command refuses. In "AAB=" and "AB==" the B stands for 1, so bits that padding
  // should leave at zero are set. "AA AA===" is eight characters long and passes the length check,
  // so the space is what stops it. base64_dekod is more lenient and takes the first two and the
  // two with leftover bits.
  const Tilfelle tilfeller[] = {
      {"AAE", "Ugyldig data: lengden går ikke opp i fire"},  {"AA-_", "Ugyldig data: ugyldig tegn ved posisjon 2"},
      {"A=AA", "Ugyldig data: ugyldig tegn ved posisjon 1"}, {"AAB=", "Ugyldig data: ugyldig utfylling"},
      {"AB==", "Ugyldig data: ugyldig utfylling"},           {"AA AA===", "Ugyldig data: ugyldig tegn ved posisjon 2"},
  };
  for (const auto& t : tilfeller)
    EXPECT_EQ(feiltekst("write_file_b64", {{"path", (mappe / "x.bin").string()}, {"data", t.data}}), t.ventet)
        << t.data;
  // Refused data must not leave even an empty file, so decoding has to succeed before anything is
  // created.
  EXPECT_FALSE(fs::exists(mappe / "x.bin"));
  // Empty text is valid base64 for zero bytes and is not an error.
  EXPECT_TRUE(kall("write_file_b64", {{"path", (mappe / "tom.bin").string()}, {"data", ""}}).ok());
}

TEST_F(Skrivevern, EnSkrivingSomFeilerHalveisEtterlaterIngenFilOgForesIkkeIMerket) {
  fs::path mappe = eksportmappe();
  ASSERT_TRUE(skriv(mappe / "liten.txt", "ok").ok());
  // The file-size limit makes the write fail partway through, as a full disk would.
  auto gammel = ::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored first because its default action ends the process; when it is ignored,
  // write fails with an error instead.
  rlimit for_{};
  ::getrlimit(RLIMIT_FSIZE, &for_);
  rlimit lav = for_;
  // Lowers the soft limit to 1000 bytes, so a file of 5000 fails partway. The hard limit is left
  // as it was, which lets the process raise the soft one again.
  lav.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &lav);
  auto s = skriv(mappe / "stor.txt", std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &for_);
  ::signal(SIGXFSZ, gammel);
  // The limit and the signal handler are restored before the first check, because a failed ASSERT
  // leaves the test at once and later tests would otherwise run under the limit.
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.feiltekst().rfind("Kunne ikke skrive stor.txt: ", 0), 0u) << s.feiltekst();
  EXPECT_FALSE(fs::exists(mappe / "stor.txt"));
  // Looks through the whole folder, so a half-written temporary file under another name is found
  // too.
  for (const auto& e : fs::directory_iterator(mappe))
    EXPECT_TRUE(e.path().filename() == ".nivra" || e.path().filename() == "liten.txt") << e.path();
  EXPECT_EQ(les_kopimerke(les(mappe / ".nivra"))->filer.count("stor.txt"), 0u);
}

// The store folder follows other rules than an export folder: a second write replaces the first
// with no mark to allow it, missing folders are made as 0700 and files as 0600.
TEST_F(Skrivevern, LagringsmappenRorSkrivesOverPrivat) {
  fs::path fil = rot_ / "data" / "ror" / "mottakere" / "a.bok";
  ASSERT_TRUE(skriv(fil, "en").ok());
  ASSERT_TRUE(skriv(fil, "to").ok());
  EXPECT_EQ(les(fil), "to");
  EXPECT_EQ(rettigheter(fil), 0600u);
  EXPECT_EQ(rettigheter(fil.parent_path()), 0700u);
  EXPECT_FALSE(fs::exists(fil.parent_path() / ".nivra"));
}

// Goes through the conditions for reuse one by one. Each step mends what stopped the previous call
// or breaks one thing, so the error text shows which condition was met.
TEST_F(Gjenbruk, TarTilbakeEnMerketMappeBareForSittProsjekt) {
  fs::path saker = kilde();
  auto gjenbruk = [&](const fs::path& sti, const std::string& prosjekt = "p", const fs::path& k = {}) {
    return kall("gjenbruk_eksportmappe",
                {{"sti", sti.string()}, {"kilde", (k.empty() ? saker : k).string()}, {"prosjekt", prosjekt}});
  };
  // Made directly on disk, so the guard has not registered it and writes stay refused until a
  // reuse is accepted.
  fs::path mappe = rot_ / "Saker-klar";
  fs::create_directory(mappe);
  EXPECT_EQ(gjenbruk(rot_ / "borte").feiltekst(), "Kopimappen finnes ikke lenger.");
  // The link points to a folder that does exist, yet it is answered as missing: a link is not
  // accepted in place of the folder.
  fs::create_directory_symlink(mappe, rot_ / "lenke");
  EXPECT_EQ(gjenbruk(rot_ / "lenke").feiltekst(), "Kopimappen finnes ikke lenger.");
  EXPECT_EQ(gjenbruk(saker).feiltekst(), "Kopimappen ligger ikke ved siden av kilden.");
  fs::create_directories(rot_ / "dypt" / "Saker-klar");
  EXPECT_EQ(gjenbruk(rot_ / "dypt" / "Saker-klar").feiltekst(), "Kopimappen ligger ikke ved siden av kilden.");
  EXPECT_EQ(gjenbruk(mappe).feiltekst(), "Kopimappen har ikke Nivras merke.");
  // Without "versjon" the file does not count as a mark at all, even though the project is right.
  lag(mappe / ".nivra", R"({"prosjekt":"p","filer":{}})");
  EXPECT_EQ(gjenbruk(mappe).feiltekst(), "Kopimappen har ikke Nivras merke.");
  // This one is a valid mark, but a missing project matches no project.
  lag(mappe / ".nivra", R"({"versjon":1})");
  EXPECT_EQ(gjenbruk(mappe).feiltekst(), "Kopimappen hører til et annet prosjekt.");
  lag(mappe / ".nivra", R"({"versjon":1,"prosjekt":"q"})");
  EXPECT_EQ(gjenbruk(mappe).feiltekst(), "Kopimappen hører til et annet prosjekt.");
  EXPECT_FALSE(skriv(mappe / "a.txt", "x").ok());  // refusals register nothing

  // Accepted: the mark read from disk decides what may be replaced.
  lag(mappe / "kjent.txt", "gammel");
  lag(mappe / "ukjent.txt", "brukerens");
  // Lists kjent.txt with the checksum of its present content and leaves ukjent.txt out, so one may
  // be replaced and the other not.
  lag(mappe / ".nivra", R"({"versjon":1,"prosjekt":"p","filer":{"kjent.txt":")" + sha256_hex("gammel") + "\"}}");
  ASSERT_TRUE(gjenbruk(mappe / "").ok());
  EXPECT_TRUE(skriv(mappe / "kjent.txt", "ny").ok());
  EXPECT_EQ(les(mappe / "kjent.txt"), "ny");
  EXPECT_FALSE(skriv(mappe / "ukjent.txt", "ny").ok());
  EXPECT_EQ(les(mappe / "ukjent.txt"), "brukerens");
}

using Uferdig = Kopimappe;

// Follows folders through their whole life: made under a temporary name, written to, then either
// finished under a final name or thrown away. The guard's registration has to follow each change
// of name.
TEST_F(Uferdig, MappenHeterIkkeFerdigTilDenFullforesOgGjenkjennesEtterpa) {
  fs::path saker = kilde();
  auto lag_uferdig = [&] { return verdi("lag_uferdig_eksportmappe", {{"root", saker.string()}, {"suffix", "klar"}}); };
  auto u = lag_uferdig();
  fs::path tmp = u["sti"].get<std::string>();
  EXPECT_EQ(tmp, rot_ / "Saker-klar (ikke ferdig)");
  EXPECT_EQ(u["navn"], "Saker-klar");
  EXPECT_EQ(u["uferdige"], json::array());
  // The mark says so from the start, and after every copy.
  EXPECT_TRUE(les_kopimerke(les(tmp / ".nivra"))->uferdig);
  ASSERT_TRUE(skriv(tmp / "brev.txt", "første").ok());
  EXPECT_TRUE(les_kopimerke(les(tmp / ".nivra"))->uferdig);
  // Written again before the folder is done (the report is), and into a subfolder: the mark
  // is written whole only at the finish, and it must know both as they were last written.
  ASSERT_TRUE(skriv(tmp / "brev.txt", "kopi").ok());
  ASSERT_TRUE(skriv(tmp / "under" / "notat.txt", "notat").ok());
  EXPECT_TRUE(verdi("kopimappe_uferdig", {{"sti", tmp.string()}}).get<bool>());
  EXPECT_FALSE(fs::exists(rot_ / "Saker-klar"));

  // A second run beside a folder left unfinished names it, and picks names of its own.
  auto u2 = lag_uferdig();
  EXPECT_EQ(fs::path(u2["sti"].get<std::string>()), rot_ / "Saker-klar (ikke ferdig 2)");
  EXPECT_EQ(u2["uferdige"], json::array({"Saker-klar (ikke ferdig)"}));
  // Taken back into use it is not.
  EXPECT_EQ(feiltekst("gjenbruk_eksportmappe", {{"sti", tmp.string()}, {"kilde", saker.string()}, {"prosjekt", "p"}}),
            "Kopimappen ble ikke ferdig da den ble laget, og Nivra bruker den ikke igjen.");

  // Finished: the final name, a mark without the flag, and writes follow the folder.
  fs::path ferdig = verdi("fullfor_eksportmappe", {{"sti", tmp.string()}}).get<std::string>();
  // The planned name was still free, so the second unfinished folder beside it did not push this
  // one to a number.
  EXPECT_EQ(ferdig, rot_ / "Saker-klar");
  EXPECT_FALSE(fs::exists(tmp));
  auto merke = les_kopimerke(les(ferdig / ".nivra"));
  ASSERT_TRUE(merke);
  EXPECT_FALSE(merke->uferdig);
  EXPECT_EQ(merke->filer.at("brev.txt"), sha256_hex("kopi"));
  EXPECT_EQ(merke->filer.at("under/notat.txt"), sha256_hex("notat"));
  // brev.txt was written twice but has one entry, and the mark does not list itself.
  EXPECT_EQ(merke->filer.size(), 2u);
  // The key is left out of a finished mark, not written as false.
  EXPECT_EQ(les(ferdig / ".nivra").find("uferdig"), std::string::npos);
  EXPECT_TRUE(skriv(ferdig / "rapport.txt", "r").ok());
  // The old path lost its registration with the rename; a late write there must not bring the
  // unfinished folder back.
  EXPECT_FALSE(skriv(tmp / "sen.txt", "x").ok());
  EXPECT_FALSE(verdi("kopimappe_uferdig", {{"sti", ferdig.string()}}).get<bool>());
  // A finished folder can't be finished again, or it would be given a new name.
  EXPECT_FALSE(kall("fullfor_eksportmappe", {{"sti", ferdig.string()}}).ok());

  // The second one's planned name is taken by now: it gets the next free one.
  fs::path tmp2 = u2["sti"].get<std::string>();
  EXPECT_EQ(fs::path(verdi("fullfor_eksportmappe", {{"sti", tmp2.string()}}).get<std::string>()), rot_ / "Saker-klar 2");

  // Thrown away: gone, with what was in it, and no longer writable.
  auto u3 = lag_uferdig();
  fs::path tmp3 = u3["sti"].get<std::string>();
  ASSERT_TRUE(skriv(tmp3 / "a.txt", "a").ok());
  ASSERT_TRUE(kall("forkast_eksportmappe", {{"sti", tmp3.string()}}).ok());
  EXPECT_FALSE(fs::exists(tmp3));
  EXPECT_FALSE(skriv(tmp3 / "a.txt", "a").ok());
  EXPECT_FALSE(kall("forkast_eksportmappe", {{"sti", ferdig.string()}}).ok()) << "only unfinished folders";
  EXPECT_TRUE(fs::exists(ferdig));
}

TEST_F(VedSiden, LeggerKopienVedDokumentetMedLedigNavn) {
  fs::path mappe = eksportmappe();
  fs::path original = rot_ / "Saker" / "report.docx";
  lag(original, "original");
  ::chmod(original.c_str(), 0600);
  // Each call writes kopi.bin anew. That works because a successful move takes the file out of the
  // export folder, so the next write meets no earlier copy.
  auto legg = [&](const std::string& innhold, json merke = nullptr, json stamme = nullptr, fs::path orig = {}) {
    fs::path kopi = mappe / "kopi.bin";
    EXPECT_TRUE(skriv(kopi, innhold).ok());
    return kall("legg_ved_siden", {{"kopi", kopi.string()},
                                   {"original", (orig.empty() ? original : orig).string()},
                                   {"merke", merke},
                                   {"stamme", stamme}});
  };
  auto a = legg("en");
  ASSERT_TRUE(a.ok()) << a.feiltekst();
  // The extension comes from the document, not from the copy, which is called kopi.bin.
  EXPECT_EQ(fs::path(a->get<std::string>()), rot_ / "Saker" / "report (Nivra).docx");
  EXPECT_FALSE(fs::exists(mappe / "kopi.bin"));
  // A stem of blanks counts as none, so the document's own stem is used. The name is taken by now,
  // and the number goes inside the parentheses.
  auto b = legg("to", "Nivra", "   ");
  ASSERT_TRUE(b.ok()) << b.feiltekst();
  EXPECT_EQ(fs::path(b->get<std::string>()), rot_ / "Saker" / "report (Nivra 2).docx");
  EXPECT_EQ(les(rot_ / "Saker" / "report (Nivra).docx"), "en");
  EXPECT_EQ(les(rot_ / "Saker" / "report (Nivra 2).docx"), "to");
  // The original was set to 0600 above, and the copy beside it must not be open to more users than
  // that.
  EXPECT_EQ(rettigheter(rot_ / "Saker" / "report (Nivra).docx"), 0600u);
  EXPECT_EQ(les(original), "original");

  fs::path uten = rot_ / "Saker" / "brev";
  lag(uten, "x");
  // Blanks around the given stem are trimmed, and a document without an extension gives a copy
  // without one.
  auto c = legg("tre", "tilbakeført", " Svar ", uten);
  ASSERT_TRUE(c.ok()) << c.feiltekst();
  EXPECT_EQ(fs::path(c->get<std::string>()), rot_ / "Saker" / "Svar (tilbakeført)");
  auto d = legg("fire", "tilbakeført", nullptr, uten);
  ASSERT_TRUE(d.ok()) << d.feiltekst();
  EXPECT_EQ(fs::path(d->get<std::string>()), rot_ / "Saker" / "brev (tilbakeført)");
}

TEST_F(VedSiden, NekterUkjentMerkeStiSomNavnOgKopierUtenforNivrasMapper) {
  fs::path mappe = eksportmappe();
  fs::path kopi = mappe / "kopi.txt";
  ASSERT_TRUE(skriv(kopi, "k").ok());
  fs::path original = rot_ / "Saker" / "brev.txt";
  lag(rot_ / "løs.txt", "l");
  struct Tilfelle {
    json kopi, original, merke, stamme;
    std::string ventet;
  };
  // The mark is case-sensitive, and an empty one is not the same as null. Blanks around ".." do
  // not hide it from the stem check. The copy is refused when it lies outside the folder, directly
  // or through "..", before its content matters, while a missing copy or document is answered with
  // its path.
  const Tilfelle tilfeller[] = {
      {kopi.string(), original.string(), "nivra", nullptr, "Ukjent merke «nivra»."},
      {kopi.string(), original.string(), "", nullptr, "Ukjent merke «»."},
      {kopi.string(), original.string(), nullptr, "a/b", "Navnet kan ikke være en sti."},
      {kopi.string(), original.string(), nullptr, " .. ", "Navnet kan ikke være en sti."},
      {kopi.string(), original.string(), nullptr, "a\\b", "Navnet kan ikke være en sti."},
      {(rot_ / "løs.txt").string(), original.string(), nullptr, nullptr, "Kopien ligger ikke i Nivras kopimappe."},
      {(mappe / ".." / "løs.txt").string(), original.string(), nullptr, nullptr,
       "Kopien ligger ikke i Nivras kopimappe."},
      {(mappe / "borte.txt").string(), original.string(), nullptr, nullptr,
       "Finner ikke " + (mappe / "borte.txt").string()},
      {kopi.string(), (rot_ / "Saker" / "borte.txt").string(), nullptr, nullptr,
       "Finner ikke " + (rot_ / "Saker" / "borte.txt").string()},
  };
  for (const auto& t : tilfeller)
    EXPECT_EQ(feiltekst("legg_ved_siden",
                        {{"kopi", t.kopi}, {"original", t.original}, {"merke", t.merke}, {"stamme", t.stamme}}),
              t.ventet);
  EXPECT_EQ(les(kopi), "k");
  EXPECT_EQ(les(rot_ / "løs.txt"), "l");
  // The source folder still has its single file, so none of the refused calls left a copy there.
  EXPECT_EQ(std::distance(fs::directory_iterator(rot_ / "Saker"), fs::directory_iterator()), 1);
}

TEST_F(Arbeidsmapper, ErNyePrivateOgSlippesHelt) {
  fs::path a = verdi("lag_arbeidsmappe").get<std::string>();
  fs::path b = verdi("lag_arbeidsmappe").get<std::string>();
  EXPECT_NE(a, b);
  for (const auto& m : {a, b}) {
    EXPECT_EQ(m.parent_path(), fs::path(kjoremappe()).lexically_normal());
    EXPECT_EQ(m.filename().string().rfind("nivra-arbeid-", 0), 0u);
    EXPECT_EQ(rettigheter(m), 0700u);
  }
  ASSERT_TRUE(skriv(a / "under" / "gjenopprettet.txt", "Kari").ok());
  EXPECT_EQ(rettigheter(a / "under" / "gjenopprettet.txt"), 0600u);
  // A work folder has no mark to show who wrote a file, so a second write to the same name is
  // refused and the first content stays.
  EXPECT_EQ(skriv(a / "under" / "gjenopprettet.txt", "igjen").feiltekst(),
            "gjenopprettet.txt finnes alt i kopimappen; to kopier fikk samme navn, og den første er beholdt");
  EXPECT_EQ(les(a / "under" / "gjenopprettet.txt"), "Kari");
  EXPECT_FALSE(fs::exists(a / ".nivra"));

  // The name has the right beginning, but the guard never made this folder. Release deletes a
  // folder with its content, so it must go by the registration and not by the name.
  fs::path ukjent = rot_ / "nivra-arbeid-1";
  fs::create_directory(ukjent);
  EXPECT_EQ(feiltekst("slipp_arbeidsmappe", {{"sti", ukjent.string()}}), "Ikke en av Nivras arbeidsmapper.");
  EXPECT_TRUE(fs::exists(ukjent));

  ASSERT_TRUE(verdi("slipp_arbeidsmappe", {{"sti", a.string()}}).is_null());
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(feiltekst("slipp_arbeidsmappe", {{"sti", a.string()}}), "Ikke en av Nivras arbeidsmapper.");
  // A released folder is gone for good: a late write must not bring it back under a
  // known name.
  EXPECT_FALSE(skriv(a / "sent.txt", "Kari").ok());
  EXPECT_FALSE(fs::exists(a));
  // A trailing slash still finds the registered folder.
  ASSERT_TRUE(verdi("slipp_arbeidsmappe", {{"sti", (b / "").string()}}).is_null());
  EXPECT_FALSE(fs::exists(b));
}

// Cleanup at exit can be seen only from outside the process, so a child makes the folder and the
// parent looks for it afterwards. The pipe carries the folder's path back.
TEST_F(Arbeidsmapper, EnArbeidsmappeSomIkkeBleSluppetFjernesNarProsessenSlutter) {
  int ror[2];
  ASSERT_EQ(::pipe(ror), 0);
  pid_t barn = ::fork();
  ASSERT_GE(barn, 0);
  if (barn == 0) {
    auto m = vern::lag_arbeidsmappe();
    std::string sti = m.ok() ? m->string() : "";
    if (m.ok()) (void)vern::skriv((*m / "gjenopprettet.txt").string(), "Kari Nordmann");
    (void)!::write(ror[1], sti.data(), sti.size());
    ::close(ror[1]);
    // std::exit runs exit handlers and static destructors, which _exit would skip along with any
    // cleanup tied to them.
    std::exit(0);
  }
  ::close(ror[1]);
  std::string sti;
  char buf[512];
  // read returns 0 once every write end is closed, so the parent closed its own before this loop;
  // otherwise it would wait forever.
  for (ssize_t n; (n = ::read(ror[0], buf, sizeof buf)) > 0;) sti.append(buf, static_cast<size_t>(n));
  ::close(ror[0]);
  // The child closes the pipe before it exits, so the end of the data does not mean that cleanup
  // is done. Waiting for the child does.
  int status = 0;
  ::waitpid(barn, &status, 0);
  // An empty path means the child got no folder. It must fail here, since the check below would
  // pass for a path that does not exist.
  ASSERT_FALSE(sti.empty());
  EXPECT_FALSE(fs::exists(sti)) << sti;
}

}  // namespace
}  // namespace nivra::copies::test
