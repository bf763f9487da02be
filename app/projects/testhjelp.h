// Shared by the project tests: a private data folder and calls through the command table.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/filer.h"
#include "core/kommando.h"
#include "projects/kommandoer.h"
#include "projects/prosjekt.h"

namespace nivra::projects::test {

// A file that cannot be read gives a marker text instead of a failure, so a test can compare the
// result directly.
inline std::string les(const fs::path& p) {
  auto r = les_fil(p);
  return r.ok() ? *r : std::string("<mangler>");
}

class Prosjektmappe : public ::testing::Test {
 protected:
  void SetUp() override {
    auto m = lag_midlertidig_mappe(fs::temp_directory_path(), "nivra-prosjekt-test-");
    ASSERT_TRUE(m.ok());
    data_ = *m;
    registrer_kommandoer(tabell_);
    // Clears a root left by an earlier test before the new folder is set, since this state lives
    // outside the fixture.
    prosjekt::nullstill_rot();
    prosjekt::sett_datamappe(data_);
  }
  void TearDown() override {
    // Runs before the folder is deleted, so nothing is still held inside it.
    prosjekt::slipp_alle();
    prosjekt::nullstill_rot();
    prosjekt::sett_klokke_for_test(std::nullopt);
    std::error_code ec;
    // The error-code form keeps a failed removal from throwing out of the teardown.
    fs::remove_all(data_, ec);
  }

  Svar kall(const std::string& navn, json args = json::object()) {
    std::optional<Svar> svar;
    // The command must answer before utfor returns: svar is a local captured by reference and is
    // read on the next line.
    utfor(tabell_, Kall{navn, std::move(args)}, [&](Svar s) { svar.emplace(std::move(s)); }, nullptr);
    return std::move(*svar);
  }
  // The error text of a call that must fail.
  std::string feiltekst(const std::string& navn, json args) {
    auto s = kall(navn, std::move(args));
    EXPECT_FALSE(s.ok()) << navn << " skulle feilet";
    return s.ok() ? std::string() : s.feiltekst();
  }
  json verdi(const std::string& navn, json args = json::object()) {
    auto s = kall(navn, std::move(args));
    EXPECT_TRUE(s.ok()) << navn << ": " << (s.ok() ? "" : s.feiltekst());
    return s.ok() ? *s : json();
  }
  fs::path prosjekter() const { return data_ / "prosjekter"; }

  fs::path data_;
  Kommandotabell tabell_;
};

}  // namespace nivra::projects::test
