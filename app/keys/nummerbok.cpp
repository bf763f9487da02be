/*
 * Stores the number book as a JSON file and hands out the lock that guards a read, change and
 * write of it. A caller takes a lock number with ta, reads with les, writes with skriv and gives
 * the number back to slipp. The open descriptors behind the numbers live in one map for the
 * process, guarded by a mutex. skriv does not check that the caller holds such a number.
 */
#include "keys/nummerbok.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

#include "core/filer.h"
#include "keys/krypto.h"
#include "keys/lager.h"
#include "keys/tekster.h"

namespace nivra::keys::nummerbok {

namespace {

bool er_objekt(std::string_view t) {
  auto j = nlohmann::json::parse(t, nullptr, false);
  return !j.is_discarded() && j.is_object();
}

std::mutex laaser_mutex;
struct Holdt {
  int fd;  // the open file whose flock it is
  std::chrono::steady_clock::time_point siden;
};
// Each entry owns its descriptor. Whoever takes it out of the map under the mutex must close it,
// so no descriptor is closed twice.
std::map<std::int64_t, Holdt> laaser;
std::int64_t neste_laas = 1;

}  // namespace

Result<std::int64_t> ta(int vent_ms, int foreldet_ms) {
  vent_ms = std::clamp(vent_ms, 0, LENGSTE_VENT_MS);
  {
    // The mutex is held just for this sweep, not while waiting below; otherwise slipp in another
    // thread could not release the lock being waited for.
    std::lock_guard g(laaser_mutex);
    const auto grense = std::chrono::steady_clock::now() - std::chrono::milliseconds(foreldet_ms);
    for (auto it = laaser.begin(); it != laaser.end();) {
      if (it->second.siden >= grense) {
        ++it;
        continue;
      }
      ::close(it->second.fd);
      it = laaser.erase(it);
    }
  }
  NIVRA_PROV(fil, sti());
  const auto laasfil = fil.parent_path() / "nummerbok.laas";
  // A file of its own per taker: flock locks belong to the open file, so two takers in one
  // process shut each other out just as two processes do.
  int fd = ::open(laasfil.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  const auto frist = std::chrono::steady_clock::now() + std::chrono::milliseconds(vent_ms);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    int e = errno;
    if (e == EINTR) continue;
    if (e != EWOULDBLOCK) {
      ::close(fd);
      return feil(os_feiltekst(e));
    }
    // The deadline is checked after an attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= frist) {
      ::close(fd);
      return feil(tekst::NUMMERBOK_OPPTATT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  std::lock_guard g(laaser_mutex);
  // Numbers are not reused, so a late slipp for a lock dropped as stale gets an error and cannot
  // free its successor.
  const std::int64_t nr = neste_laas++;
  laaser[nr] = Holdt{fd, std::chrono::steady_clock::now()};
  return nr;
}

Status slipp(std::int64_t laas) {
  int fd;
  {
    std::lock_guard g(laaser_mutex);
    auto it = laaser.find(laas);
    if (it == laaser.end()) return feil(tekst::NUMMERBOK_UKJENT_LAAS);
    fd = it->second.fd;
    laaser.erase(it);
  }
  ::close(fd);  // closing lets the lock go
  return ok();
}

Result<std::filesystem::path> sti() {
  NIVRA_PROV(m, lager::mappe());
  return m / "nummerbok.json";
}

Result<std::string> les() {
  NIVRA_PROV(fil, sti());
  int fd = ::open(fil.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::string("{}");
    return feil(os_feiltekst(errno));
  }
  ::close(fd);
  auto t = les_fil(fil, GRENSE);
  if (!t.ok()) {
    std::error_code ec;
    // file_size answers the largest possible number on failure, so the size counts only when ec is
    // clear.
    if (fs::file_size(fil, ec) > GRENSE && !ec) return feil(tekst::NUMMERBOK_ULESELIG);
    return t.feil();
  }
  if (!gyldig_utf8(*t)) return feil(tekst::IKKE_UTF8);
  if (!er_objekt(*t)) return feil(tekst::NUMMERBOK_ULESELIG);
  return std::move(*t);
}

Status skriv(std::string_view json) {
  if (json.size() > GRENSE) return feil(tekst::NUMMERBOK_FOR_STOR);
  if (!er_objekt(json)) return feil(tekst::NUMMERBOK_IKKE_OBJEKT);
  NIVRA_PROV(fil, sti());
  // Every writer uses the same temporary name, so this folder lock keeps two from mixing their
  // bytes in it.
  NIVRA_PROV(l, lager::laas(fil.parent_path()));
  (void)l;
  // "nummerbok.json.tmp", synced, then renamed over the book in one step.
  const auto tmp = fil.parent_path() / "nummerbok.json.tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  ::fchmod(fd, 0600);
  auto s = skriv_alt(fd, json);
  // Synced before the rename, so that a crash cannot leave the book's name on unwritten contents.
  // The first error is the one kept.
  if (s.ok() && ::fsync(fd) != 0) s = feil(os_feiltekst(errno));
  if (::close(fd) != 0 && s.ok()) s = feil(os_feiltekst(errno));
  if (!s.ok()) return s;
  if (::rename(tmp.c_str(), fil.c_str()) != 0) return feil(os_feiltekst(errno));
  // Syncing the folder makes the rename itself durable. The book is already in place, so a folder
  // that cannot be opened is no error.
  int d = ::open(fil.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return ok();
}

}  // namespace nivra::keys::nummerbok
