#include "shell/innstillinger.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "core/filer.h"
#include "platform/filvelger.h"

namespace nivra::shell::innstillinger {

namespace {

bool er_objekttekst(const std::string& t) {
  auto i = t.find_first_not_of(" \t\r\n");
  return i != std::string::npos && t[i] == '{';
}

bool gyldig_utf8(const std::string& s) {
  size_t i = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  while (i < s.size()) {
    unsigned char c = p[i];
    size_t n;
    unsigned min;
    unsigned cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, min = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size() || (p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The folder a dialog of this run remembered; empty until one did.
std::string husket;

// The text with the remembered folder in it, when a dialog of this run chose one that the text lacks.
std::string med_husket_mappe(const std::string& tekst) {
  if (husket.empty()) return tekst;
  try {
    json o = json::parse(tekst);
    if (!o.is_object()) return tekst;
    auto it = o.find(SIST_MAPPE);
    if (it != o.end() && it->is_string() && it->get<std::string>() == husket) return tekst;
    o[SIST_MAPPE] = husket;
    return o.dump();
  } catch (const json::exception&) {
    return tekst;
  }
}

}  // namespace

Result<std::filesystem::path> sti() {
  auto mappe = datamappe();
  auto s = lag_privat_mappe(mappe);
  if (!s.ok()) return s.feil();
  return mappe / "innstillinger.json";
}

Result<std::string> les() {
  NIVRA_PROV(fil, sti());
  struct stat st {};
  if (::stat(fil.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::string("{}");
    return feil(os_feiltekst(errno));
  }
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > GRENSE) return std::string("{}");
  // A little headroom, so a file that grew since the look above is still read and refused
  // by size below rather than failing the call.
  auto tekst = les_fil(fil, 4 * GRENSE);
  if (!tekst.ok()) return tekst.feil();
  if (tekst->size() > GRENSE) return std::string("{}");
  if (!gyldig_utf8(*tekst)) return feil("Innstillingsfilen er ikke gyldig UTF-8-tekst.");
  if (!er_objekttekst(*tekst) || !json::accept(*tekst)) return std::string("{}");
  return std::move(*tekst);
}

Status skriv(const std::string& tekst) {
  if (tekst.size() > GRENSE) return feil("Innstillingene er for store.");
  // Checked without building the document; the text is stored as it came, not re-serialised.
  if (!json::accept(tekst)) {
    try {
      json ignorert = json::parse(tekst);
      (void)ignorert;
    } catch (const json::parse_error& e) {
      return feil(e.what());
    }
    return feil("Innstillingene er ikke gyldig JSON.");
  }
  if (!er_objekttekst(tekst)) return feil("Innstillingene må være et objekt.");
  auto ut = med_husket_mappe(tekst);
  if (ut.size() > GRENSE) return feil("Innstillingene er for store.");
  NIVRA_PROV(fil, sti());
  // A temporary name unique to this process, then one rename: two processes saving at
  // once each leave a whole file, never a mix of both.
  return skriv_atomisk(fil, ut, 0600);
}

void koble_mappeminne() {
  husket.clear();
  if (auto t = les(); t.ok()) {
    try {
      json o = json::parse(*t);
      if (auto it = o.find(SIST_MAPPE); it != o.end() && it->is_string()) plattform::husk_brukt_mappe(it->get<std::string>());
    } catch (const json::exception&) {
      // An unreadable file counts as no stored folder.
    }
  }
  plattform::ved_husket_mappe([](const std::string& mappe) {
    husket = mappe;
    auto t = les();
    // The page's settings as they stand, with the folder put in; a failed write only costs
    // the next run its starting folder, and the page's next write brings it along anyway.
    auto s = skriv(t.ok() ? *t : std::string("{}"));
    if (!s.ok()) std::fprintf(stderr, "Nivra: mappen ble ikke husket: %s\n", s.feiltekst().c_str());
  });
}

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("innstillinger_les", Modus::S, [](const Kall&) -> Svar {
    auto r = les();
    if (!r.ok()) return r.feil();
    return json(*r);
  });
  t.legg_til("innstillinger_skriv", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto tekst = a.tekst("json");
    auto s = skriv(tekst);
    if (!s.ok()) return s.feil();
    return json(nullptr);
  });
}

}  // namespace nivra::shell::innstillinger
