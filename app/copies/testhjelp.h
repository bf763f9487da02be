// Shared by the copy tests: a private scratch folder, a data folder of its own and
// calls through the command table, as the page makes them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "copies/kommandoer.h"
#include "copies/vern.h"
#include "core/filer.h"

namespace nivra::copies::test {

// An unreadable file yields a marker text, so a comparison fails with a visible value instead of
// stopping the test.
inline std::string les(const fs::path& p) {
  auto r = les_fil(p);
  return r.ok() ? *r : std::string("<mangler>");
}
// Makes missing parent folders first and overwrites a file already there.
inline void lag(const fs::path& p, const std::string& innhold) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << innhold;
}

class Kopimappe : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-kopi-test-");
    ASSERT_TRUE(m.ok());
    rot_ = *m;
    // The guard keeps its lists in process globals, so folders registered by an earlier test would
    // otherwise still be writable here.
    vern::glem_alt_for_test();
    vern::sett_datamappe(rot_ / "data");
    // Without an output folder source, export folders are placed beside their source, and so
    // inside rot_.
    vern::sett_utmappekilde(nullptr);
    registrer_kommandoer(tabell_);
  }
  void TearDown() override {
    vern::glem_alt_for_test();
    vern::sett_datamappe(std::nullopt);
    vern::sett_utmappekilde(nullptr);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the teardown.
    fs::remove_all(rot_, ec);
  }

  // Relies on utfor calling back before it returns, since the answer is read straight afterwards.
  Svar kall(const std::string& navn, json args = json::object()) {
    std::optional<Svar> svar;
    utfor(
        tabell_, Kall{navn, std::move(args)}, [&](Svar s) { svar.emplace(std::move(s)); }, nullptr);
    return std::move(*svar);
  }
  std::string feiltekst(const std::string& navn, json args) {
    auto s = kall(navn, std::move(args));
    EXPECT_FALSE(s.ok()) << navn << " skulle feilet: " << args.dump();
    return s.ok() ? std::string() : s.feiltekst();
  }
  json verdi(const std::string& navn, json args = json::object()) {
    auto s = kall(navn, args);
    EXPECT_TRUE(s.ok()) << navn << " " << args.dump() << ": " << (s.ok() ? "" : s.feiltekst());
    // After a failed expectation the test runs on with a null value.
    return s.ok() ? *s : json();
  }
  // A source folder "Saker" with one letter, and its fresh export folder.
  fs::path kilde() {
    lag(rot_ / "Saker" / "brev.txt", "Hei Kari\n");
    return rot_ / "Saker";
  }
  // Each call asks for a new folder: while "Saker-klar" exists, the next becomes "Saker-klar 2".
  fs::path eksportmappe(const std::string& suffix = "klar") {
    return verdi("lag_eksportmappe", {{"root", kilde().string()}, {"suffix", suffix}, {"navn", nullptr}})
        .get<std::string>();
  }
  Svar skriv(const fs::path& p, const std::string& tekst) {
    return kall("write_text_file", {{"path", p.string()}, {"text", tekst}});
  }

  fs::path rot_;
  Kommandotabell tabell_;
};

}  // namespace nivra::copies::test
