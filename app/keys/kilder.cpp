#include "keys/kilder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <utility>

#include "core/filer.h"
#include "keys/lager.h"
#include "keys/samarbeid.h"
#include "keys/tekster.h"

namespace nivra::keys {

namespace {

// Keyed by the digest of the file's bytes, not its path: the same key in two folders
// shares one entry, and a replaced file simply misses. Bounded; the oldest goes first.
std::mutex MINNE_MUTEX;
std::deque<std::pair<Digest, DeltNokler>> MINNE;
std::atomic<std::size_t> AVDEKKET{0};

}  // namespace

void tom_minne() {
  std::lock_guard<std::mutex> l(MINNE_MUTEX);
  MINNE.clear();
}

std::size_t antall_avdekket() { return AVDEKKET.load(); }

Result<std::optional<DeltNokler>> fra_fil(const fs::path& mappe) {
  using Svar = std::optional<DeltNokler>;
  const fs::path fil = mappe / lager::FILNAVN;
  int fd = ::open(fil.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Svar{};
    return feil(os_feiltekst(errno));
  }
  ::close(fd);
  NIVRA_PROV(bytes, les_fil(fil, 1 << 20));
  const Digest d = sha256(bytes);
  {
    std::lock_guard<std::mutex> l(MINNE_MUTEX);
    for (const auto& [digest, sett] : MINNE)
      if (digest == d) return Svar(sett);
  }
  // Unwrapping may ask the keyring (and the user); the cache is not held meanwhile.
  NIVRA_PROV(nokkel, lager::fra_beskyttet(bytes));
  ++AVDEKKET;
  NIVRA_PROV(sett, Nokler::fra_rot(nokkel.rot.view()));
  std::lock_guard<std::mutex> l(MINNE_MUTEX);
  while (MINNE.size() >= MINNE_STORRELSE) MINNE.pop_front();
  MINNE.emplace_back(d, sett);
  return Svar(sett);
}

Result<DeltNokler> i_bruk(const fs::path& hoved) {
  {
    NIVRA_PROV(n, fra_fil(hoved));
    if (n) return *n;
  }
  {
    NIVRA_PROV(rot, lager::nokkel_eller_ny(hoved));
    (void)rot;  // wiped as it goes out of scope; the key set comes from the file
  }
  NIVRA_PROV(n, fra_fil(hoved));
  if (!n) return feil(tekst::FANT_IKKE_NOKKEL);
  return *n;
}

Result<std::vector<DeltNokler>> alle(const fs::path& hoved) {
  std::vector<DeltNokler> ut;
  auto egen = fra_fil(hoved);
  if (!egen.ok())
    std::fprintf(stderr, "pseudonymnøkkelen: %s\n", egen.feiltekst().c_str());
  else if (*egen)
    ut.push_back(**egen);
  for (auto liste : {samarbeid_mapper(hoved), tidligere_mapper(hoved)}) {
    if (!liste.ok()) return liste.feil();
    for (const auto& m : *liste) {
      auto n = fra_fil(m);
      if (n.ok() && *n) ut.push_back(**n);
    }
  }
  return ut;
}

}  // namespace nivra::keys
