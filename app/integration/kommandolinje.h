// The command line of `nivra`: the one program is the desktop application and a
// command-line tool. Everything that can be checked without the web engine is checked
// here, before any window exists, so a wrong command line never starts the engine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "integration/jobb.h"

namespace nivra::integration {

// What main() does next.
struct Avslutt {  // print `ut` to stdout, `feil` to stderr, exit with `kode`
  int kode;
  std::string ut;
  std::string feil;
};
struct Vindu {  // go on to the window; `skjult` = a command-line run (hidden window)
  bool skjult;
};
using Oppstart = std::variant<Avslutt, Vindu>;

// argv without argv[0]. A job is stored as this process's job (`gjeldende_jobb`).
Oppstart tolk_kommandolinje(const std::vector<std::string>& args);

// The parser's own outcome, without side effects on the process.
struct IngenJobb {};  // no verb: the desktop application
struct Melding {      // help, version or a usage error; the text ends in a line feed
  std::string tekst;
  int kode;
};
using Utfall = std::variant<IngenJobb, Melding, Jobb>;

Utfall tolk(const std::vector<std::string>& args);

// The canonical verb of a word (exact and case-sensitive), or nothing.
std::optional<std::string> kommando(std::string_view ord);

// A usage error in its frame, with exit code 64.
Melding bruksfeil(std::string_view melding);
// The warnings of the last `tolk` whose job goes on (each line ends in a line feed).
const std::vector<std::string>& advarsler();

// The path unchanged when absolute, else joined to the current folder without
// resolving "." or ".."; unchanged when the current folder cannot be read.
std::string absolutt(std::string_view sti);

// Why the job's answer may not be written to its `resultat` file now, or nothing: it never
// replaces a source file, never goes inside a source folder and never into a copy folder
// Nivra made (one that holds the copy mark), however the path is written.
std::optional<std::string> resultat_nektes(const Jobb& jobb);

// The job of this process: set once, before the window, and only read afterwards.
// `sett_jobb` answers false (and changes nothing) when a job is already set.
bool sett_jobb(Jobb jobb);
const Jobb* gjeldende_jobb();

}  // namespace nivra::integration
