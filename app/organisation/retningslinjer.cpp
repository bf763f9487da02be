/*
 * Reads the organisation's policy from a JSON file and checks it strictly. The text passes from
 * the file through a UTF-8 check to the parser, then field by field into the struct, and last
 * through the rules on values. Inside the parsing, errors are thrown as Lesefeil; tolk turns them
 * into a Result, and the file reader adds the path. The outcome is one of three: no policy, an
 * error text or a policy. The process-wide policy is read once and then kept.
 */
#include "organisation/retningslinjer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "core/filer.h"
#include "organisation/nokkelkode.h"
#include "organisation/tekster.h"

namespace nivra::organisation::retningslinjer {

namespace {

using ojson = nlohmann::ordered_json;

// Used for the error text that lists the known keys. The reading in les_felt compares names on its
// own, so a new key must be added in both places.
constexpr const char* NOKLER[] = {"versjon", "virksomhet", "alltidSkjult", "standardGrupper", "kodeform",
                                  "ansikterAlltid", "utenSkanning", "prosjekter", "glemEtterDager",
                                  "kommandolinje", "revisjonslogg", "revisjonsmappe", "rapportJson",
                                  "nokkelEksport", "nokkelkode"};

// A type of its own, so that les_felt can tell its finished messages from the parser's exceptions.
struct Lesefeil : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string kjente() {
  std::string s;
  for (const char* n : NOKLER) s += (s.empty() ? "" : ", ") + std::string(n);
  return s;
}

[[noreturn]] void typefeil(const std::string& nokkel, const char* ventet) {
  throw Lesefeil("ugyldig verdi for «" + nokkel + "»: ventet " + ventet);
}

// The parser marks only whole numbers without a minus sign as unsigned, so -1 and 1.0 are refused
// by the first test and 4294967296 by the second.
std::uint32_t tall32(const ojson& v, const std::string& n) {
  if (!v.is_number_unsigned() || v.get<std::uint64_t>() > 0xFFFFFFFFull)
    typefeil(n, "et heltall fra 0 til 4294967295");
  return static_cast<std::uint32_t>(v.get<std::uint64_t>());
}
bool flagg(const ojson& v, const std::string& n) {
  if (!v.is_boolean()) typefeil(n, "true eller false");
  return v.get<bool>();
}
// A null counts as not given, just like leaving the key out.
std::optional<std::string> valgfri_tekst(const ojson& v, const std::string& n) {
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) typefeil(n, "tekst eller null");
  return v.get<std::string>();
}
std::vector<std::string> tekster_av(const ojson& v, const std::string& n) {
  if (!v.is_array()) typefeil(n, "en liste med tekster");
  std::vector<std::string> ut;
  for (const auto& e : v) {
    if (!e.is_string()) typefeil(n, "en liste med tekster");
    ut.push_back(e.get<std::string>());
  }
  return ut;
}

// The reader's own text without the library's bracketed tag.
std::string uten_merke(std::string t) {
  if (!t.empty() && t[0] == '[') {
    auto slutt = t.find("] ");
    if (slutt != std::string::npos) t.erase(0, slutt + 2);
  }
  return t;
}

Retningslinjer les_felt(std::string_view tekst) {
  // A key given twice is an error, not a silent overwrite: the parser tells each key of
  // every object as it reads it.
  std::vector<std::set<std::string>> sett;
  // One set for each object still open, the innermost last. The same key may therefore stand in
  // two different objects, but not twice in one.
  ojson::parser_callback_t vakt = [&sett](int, ojson::parse_event_t hendelse, ojson& v) {
    if (hendelse == ojson::parse_event_t::object_start) sett.emplace_back();
    if (hendelse == ojson::parse_event_t::object_end && !sett.empty()) sett.pop_back();
    if (hendelse == ojson::parse_event_t::key && !sett.empty() && !sett.back().insert(v.get<std::string>()).second)
      throw Lesefeil("nøkkelen «" + v.get<std::string>() + "» står to ganger");
    return true;
  };
  ojson j;
  try {
    // The last two arguments make the parser throw on errors and treat comments in the file as
    // errors.
    j = ojson::parse(tekst.begin(), tekst.end(), vakt, true, false);
  } catch (const Lesefeil&) {
    // Must come before the general handler: Lesefeil is a std::exception too and would otherwise
    // be caught there and wrapped again.
    throw;
  } catch (const std::exception& e) {
    throw Lesefeil(uten_merke(e.what()));
  }
  if (!j.is_object()) throw Lesefeil("ventet et JSON-objekt med retningslinjene");
  Retningslinjer r;
  bool har_versjon = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& n = it.key();
    const ojson& v = it.value();
    if (n == "versjon") {
      r.versjon = tall32(v, n);
      har_versjon = true;
    } else if (n == "virksomhet") {
      r.virksomhet = valgfri_tekst(v, n);
    } else if (n == "alltidSkjult") {
      r.alltidSkjult = tekster_av(v, n);
    } else if (n == "standardGrupper") {
      // Null keeps the default here, whereas "alltidSkjult" above must be a list.
      if (!v.is_null()) r.standardGrupper = tekster_av(v, n);
    } else if (n == "kodeform") {
      r.kodeform = valgfri_tekst(v, n);
    } else if (n == "ansikterAlltid") {
      r.ansikterAlltid = flagg(v, n);
    } else if (n == "utenSkanning") {
      r.utenSkanning = flagg(v, n);
    } else if (n == "prosjekter") {
      r.prosjekter = flagg(v, n);
    } else if (n == "glemEtterDager") {
      r.glemEtterDager = tall32(v, n);
    } else if (n == "kommandolinje") {
      r.kommandolinje = flagg(v, n);
    } else if (n == "revisjonslogg") {
      r.revisjonslogg = flagg(v, n);
    } else if (n == "revisjonsmappe") {
      r.revisjonsmappe = valgfri_tekst(v, n);
    } else if (n == "rapportJson") {
      r.rapportJson = flagg(v, n);
    } else if (n == "nokkelEksport") {
      r.nokkelEksport = flagg(v, n);
    } else if (n == "nokkelkode") {
      if (!v.is_null()) {
        if (!v.is_string()) typefeil(n, "tekst eller null");
        // Taken by reference from the parsed value, which avoids making one more plain string of
        // the code.
        r.nokkelkode.emplace(v.get_ref<const std::string&>());
      }
    } else {
      // An error rather than a skipped field, so a misspelt key cannot quietly leave a rule out of
      // force.
      throw Lesefeil("ukjent nøkkel «" + n + "»; kjente nøkler er " + kjente());
    }
  }
  // Tracked by a flag because the struct's own value cannot show whether the file gave a version.
  if (!har_versjon) throw Lesefeil("mangler nøkkelen «versjon»");
  return r;
}

// Reads the number of following bytes from the lead byte and checks that each begins with the bits
// 10. For "Ø", C3 98, the lead gives one and 98 passes; a character cut off at the end of the text
// is refused.
bool er_utf8(std::string_view t) {
  for (std::size_t i = 0; i < t.size();) {
    auto b = static_cast<unsigned char>(t[i++]);
    if (b < 0x80) continue;
    std::size_t n = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
    if (n == 0 || i + n > t.size()) return false;
    for (std::size_t k = 0; k < n; ++k)
      if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

Utfall fra_tekst(const std::filesystem::path& sti, std::string_view tekst) {
  auto r = tolk(tekst);
  if (!r.ok()) return Feiltekst{tekster::kan_ikke_brukes(sti.string(), r.feiltekst())};
  return std::move(*r);
}

}  // namespace

Result<Retningslinjer> tolk(std::string_view tekst) {
  Retningslinjer r;
  try {
    r = les_felt(tekst);
  } catch (const Lesefeil& e) {
    return Feil{e.what()};
  }
  if (r.versjon != 1) return Feil{tekster::feil_versjon(r.versjon)};
  if (r.kodeform && *r.kodeform != "lapp" && *r.kodeform != "kort" && *r.kodeform != "full" && *r.kodeform != "svart")
    return Feil{tekster::feil_kodeform(*r.kodeform)};
  if (r.glemEtterDager < 1 || r.glemEtterDager > 365) return Feil{tekster::feil_glem_etter(r.glemEtterDager)};
  // Empty is tested first because the next test reads the first character. The path must be
  // absolute.
  if (r.revisjonsmappe && (r.revisjonsmappe->empty() || (*r.revisjonsmappe)[0] != '/'))
    return Feil{tekster::feil_revisjonsmappe(*r.revisjonsmappe)};
  // A folder for the log makes no sense with the log off, so the pair is refused instead of one
  // half being ignored.
  if (r.revisjonsmappe && !r.revisjonslogg) return Feil{std::string(tekster::revisjonsmappe_uten_logg)};
  if (r.nokkelkode) {
    // Only the verdict is kept; the normalised code is wiped when it goes out of scope.
    if (!nokkelpakke::normaliser_kode(r.nokkelkode->view()).ok()) return Feil{std::string(tekster::feil_nokkelkode)};
  }
  return r;
}

std::filesystem::path fil() { return mappe() / "retningslinjer.json"; }

Utfall les_fra(const std::filesystem::path& sti) {
  int fd = ::open(sti.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int e = errno;
    // Only a file that does not exist means no policy. One that is there but cannot be opened, for
    // instance for lack of permission, is an error and must not pass as no policy.
    if (e == ENOENT) return std::monostate{};
    return Feiltekst{tekster::kan_ikke_leses(sti.string(), os_feiltekst(e))};
  }
  std::string tekst;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before any data came; trying again loses nothing.
      if (errno == EINTR) continue;
      // Saved before the close, which may change errno.
      int e = errno;
      ::close(fd);
      return Feiltekst{tekster::kan_ikke_leses(sti.string(), os_feiltekst(e))};
    }
    if (n == 0) break;
    tekst.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!er_utf8(tekst)) return Feiltekst{tekster::kan_ikke_leses(sti.string(), "filen er ikke UTF-8-tekst")};
  // Held in a variable so the file text can be wiped before returning.
  auto ut = fra_tekst(sti, tekst);
  keys::visk(tekst);  // it may hold the key-package code
  return ut;
}

// Later changes to the file take effect at the next start. Threads that call at the same time wait
// for the first reading, and each caller gets its own copy.
Utfall gjeldende() {
  static std::once_flag en_gang;
  static Utfall LEST;
  std::call_once(en_gang, [] { LEST = les_fra(fil()); });
  return LEST;
}

// Writes the fields that can be shown, with null for those not set. The key-package code is left
// out on purpose of this list, so output built from it does not reveal the code.
nlohmann::ordered_json til_json(const Retningslinjer& r) {
  auto valgfri = [](const auto& v) { return v ? ojson(*v) : ojson(nullptr); };
  ojson j = ojson::object();
  j["versjon"] = r.versjon;
  j["virksomhet"] = valgfri(r.virksomhet);
  j["alltidSkjult"] = r.alltidSkjult;
  j["standardGrupper"] = valgfri(r.standardGrupper);
  j["kodeform"] = valgfri(r.kodeform);
  j["ansikterAlltid"] = r.ansikterAlltid;
  j["utenSkanning"] = r.utenSkanning;
  j["prosjekter"] = r.prosjekter;
  j["glemEtterDager"] = r.glemEtterDager;
  j["kommandolinje"] = r.kommandolinje;
  j["revisjonslogg"] = r.revisjonslogg;
  j["revisjonsmappe"] = valgfri(r.revisjonsmappe);
  j["rapportJson"] = r.rapportJson;
  j["nokkelEksport"] = r.nokkelEksport;
  return j;
}

// The fallback is a general title for policies that name no organisation.
std::string navn_eller_standard(const Retningslinjer& r) {
  return r.virksomhet ? *r.virksomhet : std::string("Virksomhetens retningslinjer");
}

}  // namespace nivra::organisation::retningslinjer
