/*
 * Registers every command into a fresh table and runs some by name, comparing the answers with
 * exact texts. A value is compared as its JSON dump and a failure as its error text, so both fit
 * one string.
 */
#include "shell/kommandoliste.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace nivra;

TEST(Kommandoliste, OppstartenRegistrererHvertNavnEnGang) {
  Kommandotabell t;
  // Kommandotabell::legg_til throws on a name registered twice.
  ASSERT_NO_THROW(shell::registrer_alle(t));
  EXPECT_NE(t.finn("innstillinger_les"), nullptr);
  EXPECT_NE(t.finn("innstillinger_skriv"), nullptr);
  for (const auto& n : t.navn()) EXPECT_FALSE(n.empty());
}

TEST(Kommandoliste, UkjentOgFeilArgumentGirSkalletsTekster) {
  // The data home points to a folder named by process id before registration, so parallel runs do
  // not share it.
  auto mappe = std::filesystem::temp_directory_path() / ("nivra-kl-" + std::to_string(::getpid()));
  ::setenv("XDG_DATA_HOME", mappe.c_str(), 1);
  Kommandotabell t;
  shell::registrer_alle(t);
  struct {
    const char* navn;
    json args;
    const char* svar;
  } tilfeller[] = {
      {"innstillinger_le", json::object(), "Command innstillinger_le not found"},
      {"Innstillinger_les", json::object(), "Command Innstillinger_les not found"},
      {"innstillinger_skriv", json::object(),
       "invalid args `json` for command `innstillinger_skriv`: command innstillinger_skriv missing required key json"},
      {"innstillinger_skriv", json{{"JSON", "{}"}},
       "invalid args `json` for command `innstillinger_skriv`: command innstillinger_skriv missing required key json"},
  };
  for (auto& c : tilfeller) {
    std::string fikk;
    // The answer is read right after utfor returns, so it must have arrived by then.
    utfor(t, Kall{c.navn, c.args}, [&](Svar s) { fikk = s.ok() ? s->dump() : s.feiltekst(); }, nullptr);
    EXPECT_EQ(fikk, c.svar) << c.navn;
  }
  // Arguments nobody asks for are ignored; a command without arguments takes any object.
  std::string fikk;
  utfor(t, Kall{"innstillinger_les", json{{"ekstra", 1}}}, [&](Svar s) { fikk = s.ok() ? s->dump() : s.feiltekst(); },
        nullptr);
  EXPECT_EQ(fikk, "\"{}\"");
  std::filesystem::remove_all(mappe);
}
