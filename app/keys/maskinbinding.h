// The machine-bound layer of the key store: the small vault program nivra-raviz beside the
// executable wraps and unwraps bytes with a key that only this machine's TPM can use. One
// child process per call, the data on its standard input and the result on its output.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "keys/krypto.h"

namespace nivra::keys::lager::se {

namespace fs = std::filesystem;

// The vault program's key file in the data folder.
inline constexpr const char* NOKKELFILNAVN = "tpm.nokkel";
// Written by the vault program when the TPM positively refuses a key file as not its own.
inline constexpr std::string_view FREMMED_NOKKEL = "Nøkkelfilen hører ikke til denne TPM-en.";

// Set once at start-up; a second setting is ignored.
void sett_nokkelfil(const fs::path& sti);
std::optional<fs::path> nokkelfil();

// The vault program beside the running executable, when it is a regular file.
std::optional<fs::path> hjelper();
// Whether the vault program reports a usable TPM; asked once per process.
bool finnes();
// Runs `verb` with the key file and the data; the program's output, or the error text.
Result<Hemmelig> kjor(std::string_view verb, std::string_view data);
// The wrapped bytes; nothing when the layer is not in force; or an error text.
Result<std::optional<Bytes>> pakk(std::string_view data);

// Runs a program with one argument list and input, reading and writing at once (so input
// larger than a pipe buffer never stalls). Exit status, output and error output.
struct Utfall {
  int status = -1;  // exit status, or -1 for death by a signal
  Hemmelig ut;
  std::string feil;
};
Result<Utfall> kjor_program(const fs::path& program, const std::vector<std::string>& args, std::string_view inn);

namespace test {
// Tests point the client at a program of their own and forget the kept answers.
void bruk_hjelper(std::optional<fs::path> sti);
void glem(std::optional<fs::path> nokkelfil);
}  // namespace test

}  // namespace nivra::keys::lager::se
