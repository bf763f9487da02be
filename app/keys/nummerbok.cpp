#include "keys/nummerbok.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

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
  NIVRA_PROV(l, lager::laas(fil.parent_path()));
  (void)l;
  // "nummerbok.json.tmp", synced, then renamed over the book in one step.
  const auto tmp = fil.parent_path() / "nummerbok.json.tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  ::fchmod(fd, 0600);
  auto s = skriv_alt(fd, json);
  if (s.ok() && ::fsync(fd) != 0) s = feil(os_feiltekst(errno));
  if (::close(fd) != 0 && s.ok()) s = feil(os_feiltekst(errno));
  if (!s.ok()) return s;
  if (::rename(tmp.c_str(), fil.c_str()) != 0) return feil(os_feiltekst(errno));
  int d = ::open(fil.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  return ok();
}

}  // namespace nivra::keys::nummerbok
