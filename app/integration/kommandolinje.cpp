#include "integration/kommandolinje.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/filer.h"
#include "integration/kjoring.h"
#include "integration/tekster.h"
#include "integration/utf8.h"

namespace nivra::integration {

namespace fs = std::filesystem;

namespace {

// ---- Verbs and options ----

struct Verb {
  std::string_view ord;
  std::string_view kanonisk;
};

constexpr Verb VERB[] = {
    {"rens", "rens"},       {"clean", "rens"},       {"skann", "skann"},     {"scan", "skann"},
    {"vakt", "vakt"},       {"watch", "vakt"},       {"tilbake", "tilbake"}, {"restore", "tilbake"},
    {"tilbakefør", "tilbake"}, {"glem", "glem"},     {"forget", "glem"},     {"tekst", "tekst"},
    {"text", "tekst"},      {"grupper", "grupper"},  {"groups", "grupper"},  {"jobb", "jobb"},
    {"job", "jobb"},        {"hjelp", "hjelp"},      {"help", "hjelp"},      {"-h", "hjelp"},
    {"--help", "hjelp"},    {"versjon", "versjon"},  {"version", "versjon"}, {"-V", "versjon"},
    {"--version", "versjon"},
};

enum class Valg {
  Ut, Navn, Prosjekt, Kodeform, Hjemmel, Grupper, Resultat, Frist, Ro, Intervall,
  UtenProsjekt, UtenAnsikter, BareEndrede, Prove, GodtaVilkar, Stille, Finder, Ren, Tjeneste, EnGang,
};

struct Valgnavn {
  std::string_view navn;
  Valg valg;
  bool tar_verdi;
};

constexpr Valgnavn VALG[] = {
    {"--ut", Valg::Ut, true},
    {"--out", Valg::Ut, true},
    {"--navn", Valg::Navn, true},
    {"--name", Valg::Navn, true},
    {"--prosjekt", Valg::Prosjekt, true},
    {"--project", Valg::Prosjekt, true},
    {"--kodeform", Valg::Kodeform, true},
    {"--codes", Valg::Kodeform, true},
    {"--hjemmel", Valg::Hjemmel, true},
    {"--legal-basis", Valg::Hjemmel, true},
    {"--grupper", Valg::Grupper, true},
    {"--groups", Valg::Grupper, true},
    {"--resultat", Valg::Resultat, true},
    {"--result", Valg::Resultat, true},
    {"--frist", Valg::Frist, true},
    {"--timeout", Valg::Frist, true},
    {"--ro", Valg::Ro, true},
    {"--settle", Valg::Ro, true},
    {"--intervall", Valg::Intervall, true},
    {"--interval", Valg::Intervall, true},
    {"--uten-prosjekt", Valg::UtenProsjekt, false},
    {"--no-project", Valg::UtenProsjekt, false},
    {"--uten-ansikter", Valg::UtenAnsikter, false},
    {"--no-faces", Valg::UtenAnsikter, false},
    {"--bare-endrede", Valg::BareEndrede, false},
    {"--changed-only", Valg::BareEndrede, false},
    {"--prove", Valg::Prove, false},
    {"--prøve", Valg::Prove, false},
    {"--dry-run", Valg::Prove, false},
    {"--godta-vilkar", Valg::GodtaVilkar, false},
    {"--godta-vilkår", Valg::GodtaVilkar, false},
    {"--accept-terms", Valg::GodtaVilkar, false},
    {"--stille", Valg::Stille, false},
    {"--quiet", Valg::Stille, false},
    {"--finder", Valg::Finder, false},
    {"--ren", Valg::Ren, false},
    {"--plain", Valg::Ren, false},
    {"--tjeneste", Valg::Tjeneste, false},
    {"--service", Valg::Tjeneste, false},
    {"--en-gang", Valg::EnGang, false},
    {"--once", Valg::EnGang, false},
};

const Valgnavn* finn_valg(std::string_view arg) {
  for (const auto& v : VALG)
    if (v.navn == arg) return &v;
  return nullptr;
}

// A decimal unsigned 64-bit number with an optional leading "+"; nothing else.
std::optional<std::uint64_t> sekunder(std::string_view v) {
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    auto siffer = static_cast<std::uint64_t>(c - '0');
    if (n > (UINT64_MAX - siffer) / 10) return std::nullopt;
    n = n * 10 + siffer;
  }
  return n;
}

std::vector<std::string> grupper_av(std::string_view verdi) {
  std::vector<std::string> ut;
  std::size_t start = 0;
  while (true) {
    auto komma = verdi.find(',', start);
    auto bit = trim(verdi.substr(start, komma == std::string_view::npos ? std::string_view::npos : komma - start));
    if (!bit.empty()) ut.emplace_back(bit);
    if (komma == std::string_view::npos) break;
    start = komma + 1;
  }
  return ut;
}

// What the option scan gives: the job's option fields (paths still as bytes) and the
// positional arguments in order.
struct Skann {
  Jobb valg;
  std::vector<std::string> posisjonelle;
};

std::variant<Skann, Melding> skann_valg(const std::vector<std::string>& args) {
  Skann s;
  Jobb& j = s.valg;
  bool bare_navn = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" every word is a name, so a file called "--ut" is never taken for an option.
    if (!bare_navn && arg == "--") {
      bare_navn = true;
      continue;
    }
    if (bare_navn || arg.rfind("--", 0) != 0) {
      s.posisjonelle.push_back(arg);
      continue;
    }
    const Valgnavn* v = finn_valg(arg);
    if (!v) return bruksfeil(tekster::ukjent_valg(utf8_eller_erstatning(arg)));
    std::string verdi;
    if (v->tar_verdi) {
      if (i + 1 >= args.size()) return bruksfeil(tekster::mangler_verdi(arg));
      verdi = args[++i];
    }
    auto tall = [&](std::uint64_t& felt, bool null_ok) -> std::optional<Melding> {
      auto n = sekunder(verdi);
      if (!n) return bruksfeil(tekster::ikke_sekunder(arg, utf8_eller_erstatning(verdi)));
      if (*n == 0 && !null_ok) return bruksfeil(tekster::ikke_sekunder_over_null(arg, utf8_eller_erstatning(verdi)));
      felt = *n;
      return std::nullopt;
    };
    std::optional<Melding> galt;
    switch (v->valg) {
      case Valg::Ut: j.ut = verdi; break;
      case Valg::Prosjekt: j.prosjekt = verdi; break;
      case Valg::Resultat: j.resultat = verdi; break;
      case Valg::Navn: j.navn = utf8_eller_erstatning(verdi); break;
      case Valg::Kodeform: j.kodeform = utf8_eller_erstatning(verdi); break;
      case Valg::Hjemmel: j.hjemmel = utf8_eller_erstatning(verdi); break;
      case Valg::Grupper: j.grupper = grupper_av(utf8_eller_erstatning(verdi)); break;
      case Valg::Frist: galt = tall(j.frist, true); break;
      case Valg::Ro: galt = tall(j.ro, true); break;
      case Valg::Intervall: galt = tall(j.intervall, false); break;
      case Valg::UtenProsjekt: j.utenProsjekt = true; break;
      case Valg::UtenAnsikter: j.ansikter = false; break;
      case Valg::BareEndrede: j.bareEndrede = true; break;
      case Valg::Prove: j.prove = true; break;
      case Valg::GodtaVilkar: j.godtaVilkar = true; break;
      case Valg::Stille: j.stille = true; break;
      case Valg::Finder: j.finder = true; break;
      case Valg::Ren: j.ren = true; break;
      case Valg::Tjeneste: j.ren = true; j.tjeneste = true; break;
      case Valg::EnGang: j.enGang = true; break;
    }
    if (galt) return *galt;
  }
  return s;
}

// ---- Which verb uses which option ----

// An option a verb has no use for is refused: run quietly the other way, `tekst rens
// --kodeform full` would write labels the user did not ask for, and `tilbake --prove` would
// write. The options that have a message of their own further on (`--uten-prosjekt` with
// `skann` or `glem`) count as used here, so that message is the one shown.
struct Bruk {
  std::string_view valg;    // as on the command line
  std::string_view nokkel;  // as in a job file
  bool (*satt)(const Jobb&);
  std::string_view verb;    // the verbs that use it, blank-separated
};

constexpr std::string_view ALLE = "rens skann vakt tilbake glem tekst grupper";

const Bruk BRUK[] = {
    {"--ut", "ut", [](const Jobb& j) { return j.ut.has_value(); }, "rens vakt tilbake"},
    {"--prosjekt", "prosjekt", [](const Jobb& j) { return j.prosjekt.has_value(); }, "rens skann vakt glem"},
    {"--uten-prosjekt", "utenProsjekt", [](const Jobb& j) { return j.utenProsjekt; }, "rens skann vakt glem"},
    {"--navn", "navn", [](const Jobb& j) { return j.navn.has_value(); }, "rens skann vakt glem"},
    {"--kodeform", "kodeform", [](const Jobb& j) { return j.kodeform.has_value(); }, "rens vakt"},
    {"--hjemmel", "hjemmel", [](const Jobb& j) { return j.hjemmel.has_value(); }, "rens vakt"},
    {"--grupper", "grupper", [](const Jobb& j) { return j.grupper.has_value(); }, "rens vakt tekst"},
    {"--uten-ansikter", "ansikter", [](const Jobb& j) { return j.ansikter.has_value(); }, "rens vakt"},
    {"--bare-endrede", "bareEndrede", [](const Jobb& j) { return j.bareEndrede; }, "rens vakt"},
    {"--prove", "prove", [](const Jobb& j) { return j.prove; }, "rens vakt"},
    {"--resultat", "resultat", [](const Jobb& j) { return j.resultat.has_value(); }, ALLE},
    {"--godta-vilkar", "godtaVilkar", [](const Jobb& j) { return j.godtaVilkar; }, "rens skann vakt tilbake tekst"},
    {"--stille", "stille", [](const Jobb& j) { return j.stille; }, ALLE},
    {"--frist", "frist", [](const Jobb& j) { return j.frist != 0; }, ALLE},
    {"--ro", "ro", [](const Jobb& j) { return j.ro != 0; }, "vakt"},
    {"--intervall", "intervall", [](const Jobb& j) { return j.intervall != 0; }, "vakt"},
    {"--en-gang", "enGang", [](const Jobb& j) { return j.enGang; }, "vakt"},
    {"--finder", "finder", [](const Jobb& j) { return j.finder; }, "rens tilbake tekst"},
    {"--ren", "ren", [](const Jobb& j) { return j.ren; }, "tekst"},
    {"--tjeneste", "tjeneste", [](const Jobb& j) { return j.tjeneste; }, "tekst"},
};

bool bruker(std::string_view verbliste, std::string_view verb) {
  std::size_t start = 0;
  while (start <= verbliste.size()) {
    auto slutt = verbliste.find(' ', start);
    if (slutt == std::string_view::npos) slutt = verbliste.size();
    if (verbliste.substr(start, slutt - start) == verb) return true;
    start = slutt + 1;
  }
  return false;
}

// The first option set in `j` that `verb` does not use.
const Bruk* ubrukt(const Jobb& j, std::string_view verb) {
  for (const auto& b : BRUK)
    if (b.satt(j) && !bruker(b.verb, verb)) return &b;
  return nullptr;
}

// On the line of `jobb` only what overrides the file may stand.
const Bruk* ubrukt_med_jobbfil(const Jobb& j) {
  for (const auto& b : BRUK)
    if (b.satt(j) && b.nokkel != "stille" && b.nokkel != "resultat" && b.nokkel != "godtaVilkar") return &b;
  return nullptr;
}

// ---- Paths ----

// The named parts of a path the way a path comparison sees them: repeated and trailing
// slashes and "." parts do not count; ".." does.
std::vector<std::string_view> deler(std::string_view sti) {
  std::vector<std::string_view> ut;
  if (!sti.empty() && sti.front() == '/') ut.emplace_back("/");
  std::size_t start = 0;
  while (start <= sti.size()) {
    auto slutt = sti.find('/', start);
    if (slutt == std::string_view::npos) slutt = sti.size();
    auto del = sti.substr(start, slutt - start);
    if (!del.empty() && del != ".") ut.push_back(del);
    start = slutt + 1;
  }
  return ut;
}

bool starter_med(std::string_view sti, std::string_view forelder) {
  auto a = deler(sti), b = deler(forelder);
  if (b.size() > a.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether `sti` is `forelder` or lies inside it: by the written parts, and also by
// where the two really are, so that ".." or a symbolic link cannot lead a copy folder
// back into the source it was made from.
bool ligger_i(const std::string& sti, const std::string& forelder) {
  if (starter_med(sti, forelder)) return true;
  std::error_code e1, e2;
  auto a = fs::weakly_canonical(sti, e1);
  auto b = fs::weakly_canonical(forelder, e2);
  return !e1 && !e2 && starter_med(a.native(), b.native());
}

enum class Art { Ingen, Mappe, Fil, Annet };

Art art(const std::string& sti) {
  struct stat st {};
  if (::stat(sti.c_str(), &st) != 0) return Art::Ingen;
  if (S_ISDIR(st.st_mode)) return Art::Mappe;
  if (S_ISREG(st.st_mode)) return Art::Fil;
  return Art::Annet;
}

// Creates a folder with its missing parents; new ones are private to the user, an
// existing folder the user named keeps its permissions.
Status lag_mappe(const std::string& mappe) {
  fs::path del;
  for (const auto& bit : fs::path(mappe)) {
    del /= bit;
    if (bit.empty() || del == del.root_path()) continue;
    if (::mkdir(del.c_str(), 0700) != 0 && errno != EEXIST) return feil(os_feiltekst(errno));
  }
  if (art(mappe) != Art::Mappe) return feil(os_feiltekst(ENOTDIR));
  return ok();
}

std::string vis(const std::string& sti) { return utf8_eller_erstatning(sti); }

// Whether a first word that is no verb is something the window takes: an item to open (a
// path, a link such as a key package's "nivra://"), an option of the toolkit, or a verb
// written in other letters (verbs are case-sensitive, and "HJELP" has always opened the
// window). A bare word that names nothing here is a mistyped verb: the window would open
// on nothing, and a run without a screen would wait for it for ever.
bool til_vinduet(const std::string& ord) {
  if (ord.empty() || ord.front() == '-' || ord.find('/') != std::string::npos) return true;
  auto kolon = ord.find(':');
  if (kolon != std::string::npos && kolon > 0 && std::isalpha(static_cast<unsigned char>(ord.front()))) return true;
  std::string smaa;
  for (char c : ord) smaa += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (kommando(smaa)) return true;
  struct stat st {};
  return ::lstat(ord.c_str(), &st) == 0;
}

// The copy folder Nivra made that holds `sti`, found by its mark, or nothing.
std::optional<std::string> kopimappe_rundt(const std::string& sti) {
  std::error_code ec;
  for (const fs::path& p : {fs::path(sti), fs::weakly_canonical(sti, ec)}) {
    if (p.empty()) continue;
    for (fs::path m = p.parent_path(); !m.empty(); m = m.parent_path()) {
      std::error_code e;
      if (fs::is_regular_file(m / ".nivra", e)) return m.string();
      if (m == m.root_path()) break;
    }
  }
  return std::nullopt;
}

// What a job that goes on is told on standard error before it starts: keys of a job file
// that were not used, a dry run's project folder that was not made.
std::vector<std::string> ADVARSLER;

// ---- Checks that do not need the web engine ----

std::optional<std::string> normaliser(Jobb& j) {
  if (j.kommando == "tekst" || j.kommando == "grupper") return std::nullopt;

  if (!j.kilde) return std::string(tekster::mangler_kilde);
  // An empty path would be joined to the current folder below, and the folder the command
  // was started from would be read and written beside.
  if (j.kilde->empty()) return tekster::trenger_kilde(j.kommando);
  for (auto [felt, valg] : {std::pair{&j.ut, "--ut"}, {&j.prosjekt, "--prosjekt"}, {&j.resultat, "--resultat"}})
    if (*felt && (*felt)->empty()) return tekster::tom_sti(valg);
  j.kilde = absolutt(*j.kilde);
  const std::string& kilde = *j.kilde;
  if (j.resultat) j.resultat = absolutt(*j.resultat);

  if (j.kommando == "glem") {
    if (j.utenProsjekt) return std::string(tekster::glem_uten_prosjekt);
    if (j.prosjekt) j.prosjekt = absolutt(*j.prosjekt);
    return resultat_nektes(j);  // the source may be long gone: that is what forgetting is for
  }

  const Art kildeart = art(kilde);
  if (kildeart == Art::Ingen) return tekster::kilden_finnes_ikke(vis(kilde));
  // A device or a pipe is no document: read, it would never end.
  if (kildeart == Art::Annet) return tekster::verken_mappe_eller_fil(vis(kilde));
  const bool kilde_er_mappe = kildeart == Art::Mappe;
  // Before anything is made: the answer never goes over a source file or a copy.
  if (auto nei = resultat_nektes(j)) return nei;

  j.vedSiden = false;
  if (j.finder && j.kommando == "rens" && kildeart == Art::Fil && !j.ut) {
    // A fresh private folder with an unpredictable name: a fixed name in a shared
    // temporary folder could be made beforehand by another user, and the copy of the
    // document would land where they can read it.
    auto mappe = lag_midlertidig_mappe(kjoremappe(), "nivra-finder-" + std::to_string(::getpid()) + "-");
    if (!mappe) return tekster::midlertidig_mappe(mappe.feiltekst());
    j.ut = mappe->string();
    j.vedSiden = true;
  }

  if (j.ut) {
    j.ut = absolutt(*j.ut);
    if (art(*j.ut) != Art::Mappe) return tekster::ut_ikke_mappe(vis(*j.ut));
    // The watch folder says the same in its own words below.
    if (kilde_er_mappe && j.kommando != "vakt" && ligger_i(*j.ut, kilde)) return std::string(tekster::ut_i_kilden);
  }

  if (j.prosjekt) {
    j.prosjekt = absolutt(*j.prosjekt);
    if (kilde_er_mappe && ligger_i(*j.prosjekt, kilde)) return std::string(tekster::prosjekt_i_kilden);
    if (j.prove && art(*j.prosjekt) != Art::Mappe) {
      // A dry run writes nothing, so it makes no folder either: it runs without a project.
      ADVARSLER.push_back(tekster::prove_uten_prosjektmappe(vis(*j.prosjekt)));
      j.prosjekt.reset();
      j.navn.reset();
      j.utenProsjekt = true;
    } else if (auto s = lag_mappe(*j.prosjekt); !s) {
      return tekster::prosjektmappe(vis(*j.prosjekt), s.feiltekst());
    }
  }

  if (j.kodeform && *j.kodeform != "lapp" && *j.kodeform != "kort" && *j.kodeform != "full" &&
      *j.kodeform != "svart")
    return tekster::ukjent_kodeform(*j.kodeform);

  if (j.hjemmel) {
    if (trim(*j.hjemmel).empty()) return std::string(tekster::tom_hjemmel);
    if (j.kodeform != "svart") return std::string(tekster::hjemmel_uten_svart);
  }

  if (j.utenProsjekt && j.navn) return std::string(tekster::uten_prosjekt_navn);
  if (j.navn && trim(*j.navn).empty()) return std::string(tekster::tomt_navn);
  if (j.utenProsjekt && j.prosjekt) return std::string(tekster::uten_prosjekt_prosjekt);

  if (j.kommando == "vakt") {
    if (!kilde_er_mappe) return tekster::innboks_ikke_mappe(vis(kilde));
    if (!j.ut) return std::string(tekster::vakt_uten_ut);
    if (ligger_i(*j.ut, kilde) || ligger_i(kilde, *j.ut)) return std::string(tekster::vakt_i_hverandre);
    if (j.utenProsjekt) return std::string(tekster::vakt_uten_prosjekt);
    if (j.ro == 0) j.ro = 10;
    if (j.intervall == 0) j.intervall = 5;
  }

  if (j.kommando == "skann" && j.utenProsjekt) return std::string(tekster::skann_uten_prosjekt);
  if (j.bareEndrede && j.utenProsjekt) return std::string(tekster::bare_endrede_uten_prosjekt);
  return std::nullopt;
}

// Paths were kept as the bytes the system gave until every check had used them; the
// record holds text.
void som_tekst(Jobb& j) {
  for (auto* felt : {&j.kilde, &j.ut, &j.prosjekt, &j.resultat})
    if (*felt) **felt = utf8_eller_erstatning(**felt);
}

// A job is a few keys; a file larger than this is no job, and is not read into memory.
constexpr std::uintmax_t JOBBFIL_GRENSE = std::uintmax_t(1) << 20;

// A key written the way people write words: lower case, without "-", "_" or blanks, and
// with æ, ø and å as the record's own keys spell them (ae, o, a).
std::string nokkelform(std::string_view nokkel) {
  std::string ut;
  for (std::size_t i = 0; i < nokkel.size(); ++i) {
    auto c = static_cast<unsigned char>(nokkel[i]);
    if (c == 0xC3 && i + 1 < nokkel.size()) {
      auto d = static_cast<unsigned char>(nokkel[i + 1]);
      const char* bytt = (d == 0xA6 || d == 0x86) ? "ae" : (d == 0xB8 || d == 0x98) ? "o" : (d == 0xA5 || d == 0x85) ? "a" : nullptr;
      if (bytt) {
        ut += bytt;
        ++i;
        continue;
      }
    }
    if (c == '-' || c == '_' || c == ' ' || c == '.') continue;
    ut += static_cast<char>(std::tolower(c));
  }
  return ut;
}

// The record's key that an unknown key is another spelling of, or nothing.
std::optional<std::string> ment_nokkel(std::string_view ukjent) {
  const std::string form = nokkelform(ukjent);
  if (form.empty()) return std::nullopt;
  static const auto nokler = jobb_til_json(Jobb{});
  for (const auto& [k, _] : nokler.items())
    if (nokkelform(k) == form) return k;
  return std::nullopt;
}

std::variant<Jobb, Melding> les_jobbfil(const std::string& fil, const Jobb& linja) {
  const std::string navn = vis(fil);
  auto innhold = les_fil(fil, JOBBFIL_GRENSE);
  if (!innhold) return bruksfeil(tekster::kunne_ikke_lese(navn, innhold.feiltekst()));
  if (!er_utf8(*innhold)) return bruksfeil(tekster::kunne_ikke_lese(navn, tekster::ikke_utf8));
  std::vector<std::string> ukjente;
  auto lest = les_jobb(*innhold, &ukjente);
  if (!lest) return bruksfeil(tekster::ugyldig_jobb(navn, lest.feiltekst()));
  Jobb j = std::move(*lest);
  auto verb = kommando(j.kommando);
  if (!verb || *verb == "tekst" || *verb == "jobb" || *verb == "hjelp" || *verb == "versjon")
    return bruksfeil(tekster::jobb_kommando(navn));
  j.kommando = *verb;
  if (const Bruk* b = ubrukt(j, j.kommando)) return bruksfeil(tekster::jobb_bruker_ikke(navn, j.kommando, b->nokkel));
  // A key this version does not know is not used (a file may be written for a newer one),
  // but one that is a known key written another way ("prøve", "uten_prosjekt") was meant as
  // that key: run without it, a dry run would write and a run without a project remember.
  for (const auto& u : ukjente)
    if (auto ment = ment_nokkel(u)) return bruksfeil(tekster::stavet_nokkel(navn, utf8_eller_erstatning(u), *ment));
  for (const auto& u : ukjente) ADVARSLER.push_back(tekster::ukjent_nokkel(navn, utf8_eller_erstatning(u)));
  // Only a run made here may have a temporary copy folder that is removed at the end;
  // a file that says so could otherwise have a folder of the user's removed.
  j.vedSiden = false;
  if (linja.stille) j.stille = true;
  if (linja.resultat) j.resultat = linja.resultat;
  if (linja.godtaVilkar) j.godtaVilkar = true;
  return j;
}

std::atomic<const Jobb*> JOBB{nullptr};

}  // namespace

std::optional<std::string> resultat_nektes(const Jobb& j) {
  if (!j.resultat) return std::nullopt;
  const std::string& r = *j.resultat;
  if (j.kilde && !j.kilde->empty() && j.kommando != "tekst" && j.kommando != "grupper") {
    const Art a = art(*j.kilde);
    if (a == Art::Mappe && ligger_i(r, *j.kilde)) return std::string(tekster::resultat_i_kilden);
    if (a != Art::Ingen && a != Art::Mappe && ligger_i(r, *j.kilde)) return std::string(tekster::resultat_er_kilden);
  }
  if (auto m = kopimappe_rundt(r)) return tekster::resultat_i_kopimappe(vis(*m));
  return std::nullopt;
}

std::optional<std::string> kommando(std::string_view ord) {
  for (const auto& v : VERB)
    if (v.ord == ord) return std::string(v.kanonisk);
  return std::nullopt;
}

Melding bruksfeil(std::string_view melding) { return Melding{tekster::ramme(melding), kode::bruk}; }

std::string absolutt(std::string_view sti) {
  if (!sti.empty() && sti.front() == '/') return std::string(sti);
  std::error_code ec;
  auto her = fs::current_path(ec);
  if (ec) return std::string(sti);
  return (her / fs::path(std::string(sti))).string();
}

Utfall tolk(const std::vector<std::string>& args) {
  if (args.empty()) return IngenJobb{};
  auto verb = kommando(args[0]);
  if (!verb) {
    if (til_vinduet(args[0])) return IngenJobb{};
    return bruksfeil(tekster::verken_verb_eller_fil(utf8_eller_erstatning(args[0])));
  }
  if (*verb == "hjelp") return Melding{tekster::hjelp(), kode::ok};
  if (*verb == "versjon") return Melding{std::string(tekster::versjon), kode::ok};

  auto skann = skann_valg(args);
  if (auto* m = std::get_if<Melding>(&skann)) return *m;
  auto& [valg, pos] = std::get<Skann>(skann);

  Jobb j;
  ADVARSLER.clear();
  if (*verb == "jobb") {
    if (pos.size() != 1) return bruksfeil(tekster::jobb_bruk);
    if (const Bruk* b = ubrukt_med_jobbfil(valg)) return bruksfeil(tekster::jobb_valg(b->valg));
    auto fra_fil = les_jobbfil(pos[0], valg);
    if (auto* m = std::get_if<Melding>(&fra_fil)) return *m;
    j = std::move(std::get<Jobb>(fra_fil));
  } else {
    if (const Bruk* b = ubrukt(valg, *verb)) return bruksfeil(tekster::bruker_ikke(*verb, b->valg));
    j = std::move(valg);
    j.kommando = *verb;
    if (*verb == "tekst") {
      if (pos.size() != 1) return bruksfeil(tekster::tekst_bruk);
      if (pos[0] == "rens" || pos[0] == "clean") j.retning = "rens";
      else if (pos[0] == "tilbake" || pos[0] == "restore") j.retning = "tilbake";
      else return bruksfeil(tekster::tekst_bruk);
    } else if (*verb == "grupper") {
      if (!pos.empty()) return bruksfeil(tekster::grupper_bruk);
    } else {
      if (pos.empty()) return bruksfeil(tekster::trenger_kilde(*verb));
      if (pos.size() > 1) return bruksfeil(tekster::en_kilde(*verb, pos.size()));
      j.kilde = pos[0];
    }
  }

  if (auto galt = normaliser(j)) return bruksfeil(*galt);
  som_tekst(j);
  return j;
}

bool sett_jobb(Jobb jobb) {
  auto* ny = new Jobb(std::move(jobb));
  const Jobb* ingen = nullptr;
  if (JOBB.compare_exchange_strong(ingen, ny)) return true;  // lives as long as the process
  delete ny;
  return false;
}

const Jobb* gjeldende_jobb() { return JOBB.load(); }

const std::vector<std::string>& advarsler() { return ADVARSLER; }

Oppstart tolk_kommandolinje(const std::vector<std::string>& args) {
  Utfall utfall;
  try {
    utfall = tolk(args);
  } catch (const std::exception& e) {
    // Nothing the user types may take the program down: what was not foreseen is a usage error too.
    utfall = bruksfeil(tekster::uventet_feil(e.what()));
  }
  if (std::holds_alternative<IngenJobb>(utfall)) return Vindu{false};
  if (auto* m = std::get_if<Melding>(&utfall)) {
    if (m->kode == kode::ok) return Avslutt{m->kode, m->tekst, ""};
    return Avslutt{m->kode, "", m->tekst};
  }
  auto& jobb = std::get<Jobb>(utfall);
  for (const auto& a : ADVARSLER) std::fwrite(a.data(), 1, a.size(), stderr);
  if (jobb.kommando == "tekst" && !jobb.tekst) {
    std::string inn;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, stdin)) > 0;) inn.append(buf, n);
    if (!er_utf8(inn)) {
      sett_jobb(std::move(jobb));
      avslutt(kode::bruk, tekster::stdin_ikke_utf8);
    }
    jobb.tekst = std::move(inn);
  }
  sett_jobb(std::move(jobb));
  start_kjoring();
  return Vindu{true};
}

}  // namespace nivra::integration
