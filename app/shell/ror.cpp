#include "shell/ror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/krypto.h"
#include "keys/lager.h"

namespace nivra::shell::ror {

namespace {

// Paths are bytes; the page gets text, with U+FFFD for each byte that does not decode.
std::string som_tekst(std::string_view b) {
  std::string ut;
  ut.reserve(b.size());
  size_t i = 0;
  while (i < b.size()) {
    auto c = static_cast<unsigned char>(b[i]);
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    bool ok = n != 9 && i + n < b.size();
    unsigned cp = n == 0 ? c : n == 1 ? (c & 0x1Fu) : n == 2 ? (c & 0x0Fu) : (c & 0x07u);
    for (size_t k = 1; ok && k <= n; ++k) {
      auto f = static_cast<unsigned char>(b[i + k]);
      if ((f & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (f & 0x3Fu);
    }
    static constexpr unsigned minst[] = {0, 0x80, 0x800, 0x10000};
    if (ok && (cp < minst[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (ok) {
      ut.append(b.substr(i, n + 1));
      i += n + 1;
    } else {
      ut += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return ut;
}

// Unwraps a stored key; anything but 32 bytes is a damaged key, left as it is.
Result<keys::Hemmelig> pakk_opp(std::string_view blob) {
  auto r = keys::lager::avdekk(blob);
  if (!r.ok()) return r.feil();
  if (r->size() != 32) return feil(SKADET);
  return std::move(*r);
}

std::string b64(const keys::Hemmelig& k) { return base64_kod(k.view()); }

// The key of a legacy file in the clear, when it holds exactly a key's worth of bytes.
keys::Hemmelig gammel_nokkel(const fs::path& fil) {
  auto r = les_fil(fil, 1 << 16);
  if (!r.ok()) return {};
  keys::Hemmelig k;
  if (r->size() == 32) k = keys::Hemmelig::fra(*r);
  keys::visk(*r);
  return k;
}

void fjern_gammel(const fs::path& fil) {
  struct stat st {};
  if (::lstat(fil.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // Overwritten in place first, so the key's bytes do not simply stay behind in the
  // freed blocks; failures here never fail the call.
  int fd = ::open(fil.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    const std::string nuller(std::max<off_t>(st.st_size, 32), '\0');
    (void)skriv_alt(fd, nuller);
    (void)::fsync(fd);
    ::close(fd);
  }
  ::unlink(fil.c_str());
}

}  // namespace

Result<fs::path> mappe() {
  auto m = datamappe() / MAPPE;
  auto s = lag_privat_mappe(m);
  if (!s.ok()) return s.feil();
  return m;
}

Result<std::vector<std::string>> liste() {
  NIVRA_PROV(m, mappe());
  std::error_code ec;
  fs::directory_iterator it(m, ec);
  if (ec) return feil(os_feiltekst(ec));
  std::vector<std::string> navn;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    auto n = som_tekst(it->path().filename().native());
    if (n.size() > 5 && n.ends_with(".json")) navn.push_back(n.substr(0, n.size() - 5));
  }
  std::sort(navn.begin(), navn.end());
  return navn;
}

Result<std::string> nokkel() {
  NIVRA_PROV(m, mappe());
  const fs::path fil = m / NOKKELFIL;

  struct stat st {};
  if (::stat(fil.c_str(), &st) == 0) {
    NIVRA_PROV(blob, les_fil(fil, 1 << 20));
    NIVRA_PROV(k, pakk_opp(blob));
    // A key wrapped before the machine-bound layer was there gains it now; the same key,
    // so a failure here only leaves the older wrapping in place.
    if (auto bundet = keys::lager::bundet_paa_nytt(blob, k.view()))
      (void)skriv_atomisk(fil, keys::som_tekst(*bundet), 0600);
    return b64(k);
  }
  if (errno != ENOENT) return feil(os_feiltekst(errno));

  keys::Hemmelig k = gammel_nokkel(m / GAMMEL_NOKKELFIL);
  if (k.empty()) {
    auto ny = keys::tilfeldig(32);
    if (!ny.ok()) return ny.feil();
    k = std::move(*ny);
  }
  auto blob = keys::lager::beskytt(k.view());
  if (!blob.ok()) return blob.feil();
  // Created without replacing: when another process got there first, its key may already
  // seal stores, so that one is read back and ours is dropped.
  auto s = skriv_ny(fil, keys::som_tekst(*blob), 0600);
  if (!s.ok()) {
    if (::stat(fil.c_str(), &st) != 0) return s.feil();
    NIVRA_PROV(vinner, les_fil(fil, 1 << 20));
    NIVRA_PROV(vk, pakk_opp(vinner));
    k = std::move(vk);
  }
  fjern_gammel(m / GAMMEL_NOKKELFIL);
  return b64(k);
}

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("ror_mappe", Modus::S, [](const Kall&) -> Svar {
    NIVRA_PROV(m, mappe());
    return json(som_tekst(m.native()));
  });
  t.legg_til("list_ror", Modus::S, [](const Kall&) -> Svar {
    NIVRA_PROV(n, liste());
    return json(n);
  });
  t.legg_til("ror_nokkel", Modus::S, [](const Kall&) -> Svar {
    NIVRA_PROV(k, nokkel());
    json svar(k);
    keys::visk(k);
    return svar;
  });
}

}  // namespace nivra::shell::ror
