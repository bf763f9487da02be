// «Rens med Nivra» where the user's files are: two file-manager scripts (clean, revert)
// and two launchers that clean or revert the text on the clipboard, all calling this
// installation's own program; and the notices of such a run, which has no window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nivra::integration::finder {

namespace fs = std::filesystem;

// The first line after the interpreter line of every file Nivra puts here: only files
// that carry it are rewritten or removed, so a user's own script of the same name stays.
inline constexpr std::string_view MERKE = "# nivra-tjeneste: no.nivra.app";

struct Steder {
  fs::path skript;    // the file manager's scripts
  fs::path startere;  // desktop entries of the application menu
  fs::path hjelpere;  // the launchers' own scripts (Nivra's data folder)
};

struct Tjeneste {
  std::string_view navn;
  std::string_view verb;  // "rens", "tilbake", "tekst rens", "tekst tilbake"
  std::string_view fil;   // the launcher's file stem; empty for a file-manager script
};
const std::vector<Tjeneste>& tjenester();

// A word inside single quotes for /bin/sh: every apostrophe becomes '\''.
std::string sitat(std::string_view ord);

std::string filskript(std::string_view navn, std::string_view program, std::string_view verb);
std::string tekstskript(std::string_view navn, std::string_view program, std::string_view retning);
std::string starter(std::string_view navn, const fs::path& skript);

// The files of each service, in table order.
std::vector<fs::path> filer(const Steder& s, const Tjeneste& t);

// Writes, rewrites or removes the services; answers how many files changed. Files without
// the marker are never touched; every failure is silent (the next start tries again).
int installer(const Steder& s, const std::string& program, bool legg_inn);

// Whether the command line (and so the services) is allowed here: an unreadable policy
// counts as none for the installer.
bool tillatt_av_retningslinjer();

// All four in place under `s`.
bool lagt_inn(const Steder& s);

// The places of this user's desktop.
Steder steder();

// At a window start: puts the services in place, or removes them when the policy forbids
// the command line. Runs on a thread of its own.
void ved_vindusstart();

// The notices of a run from the file manager.
struct Varsel {
  std::string tekst, undertittel;
  enum class Etter { Ingenting, Vis, ApneNivra } etter = Etter::Ingenting;
  std::string vis;  // the path to show
};
Varsel startvarsel(std::string_view kilde, std::string_view verb);
// None when the answer is not JSON.
std::optional<Varsel> svarvarsel(std::string_view kilde, std::string_view svar);
std::string navn(std::string_view sti);

void varsle_start(std::string_view kilde, std::string_view verb);
void varsle_svar(std::string_view kilde, std::string_view svar);

}  // namespace nivra::integration::finder
