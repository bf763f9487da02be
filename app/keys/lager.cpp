/*
 * Keeps a root key and its membership in one encrypted file per folder. Writing joins the two,
 * seals them with AES-256-GCM under the keyring's wrapping key and adds the machine-bound layer
 * when the vault program offers it; reading peels the layers off in reverse. Loading can itself
 * rewrite the file, because one without the outer layer is wrapped again once that layer is
 * available. The functions in `ulast` expect the caller to hold the folder's lock, while their
 * namesakes outside take it first.
 */
#include "keys/lager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/filer.h"
#include "keys/innpakning.h"
#include "keys/maskinbinding.h"
#include "keys/tekster.h"
#include "platform/plattformtekster.h"

namespace nivra::keys::lager {

namespace {

Result<std::optional<std::string>> les_fil_om_den_finnes(const fs::path& sti) {
  int fd = ::open(sti.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Only a missing file counts as "no key". Any other open error is returned, so an unreadable
    // store is not mistaken for a first use.
    if (errno == ENOENT) return std::optional<std::string>{};
    return feil(os_feiltekst(errno));
  }
  ::close(fd);
  NIVRA_PROV(innhold, les_fil(sti, 1 << 20));
  return std::optional<std::string>(std::move(innhold));
}

// Writes through the ".ny" sibling, syncs, and renames over the key-store file.
Status erstatt(const fs::path& mappe, std::string_view blob) {
  const fs::path ny = mappe / NY_FILNAVN;
  // The mode here applies only when open creates the file; the fchmod below covers a leftover
  // sibling. O_NOFOLLOW makes the open fail if the sibling is a symbolic link.
  int fd = ::open(ny.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return feil(os_feiltekst(errno));
  ::fchmod(fd, 0600);
  auto s = skriv_alt(fd, blob);
  // Synced before the rename, so the real name does not come to point at content still on its way
  // to disk. The first error is the one kept.
  if (s.ok() && ::fsync(fd) != 0) s = feil(os_feiltekst(errno));
  if (::close(fd) != 0 && s.ok()) s = feil(os_feiltekst(errno));
  if (s.ok() && ::rename(ny.c_str(), (mappe / FILNAVN).c_str()) != 0) s = feil(os_feiltekst(errno));
  if (!s.ok()) {
    ::unlink(ny.c_str());
    return s;
  }
  // The rename changes the directory, which the file's own fsync does not cover.
  synk_mappe(mappe);
  return ok();
}

}  // namespace

Result<fs::path> mappe() {
  fs::path m = datamappe() / "pseudonym";
  if (auto s = lag_privat_mappe(m); !s.ok()) return s.feil();
  return m;
}

Result<Fillaas> laas(const fs::path& mappe) { return Fillaas::ta(mappe / LAASFIL); }

Result<Bytes> beskytt(std::string_view data) {
  // Protecting may create the wrapping key (true); opening passes false.
  NIVRA_PROV(nokkel, innpakning(true));
  if (!nokkel) return feil(plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  NIVRA_PROV(nonce, tilfeldig(12));
  auto c = gcm_krypter(nokkel->view(), nonce.view(), MAGI, data);
  if (!c.ok()) return feil(tekst::NOKKEL_KRYPTERING_FEILET);
  Bytes ut;
  ut.reserve(MAGI.size() + 12 + c->size());
  ut.insert(ut.end(), MAGI.begin(), MAGI.end());
  ut.insert(ut.end(), nonce.data(), nonce.data() + 12);
  ut.insert(ut.end(), c->begin(), c->end());
  // The machine-bound layer around it, when the vault program reports a TPM.
  auto bundet = se::pakk(som_tekst(ut));
  // A failed wrap is an error and does not fall back to the keyring layer alone; an empty result
  // means the layer is not in force.
  if (!bundet.ok()) return bundet.feil();
  if (!*bundet) return ut;
  Bytes fil(SE_MAGI.begin(), SE_MAGI.end());
  fil.insert(fil.end(), (*bundet)->begin(), (*bundet)->end());
  return fil;
}

bool bundet(std::string_view blob) { return blob.size() >= SE_MAGI.size() && blob.substr(0, SE_MAGI.size()) == SE_MAGI; }

std::optional<Bytes> bundet_paa_nytt(std::string_view blob, std::string_view data) {
  // The vault program is asked last, since that may start a process.
  if (bundet(blob) || !se::nokkelfil() || !se::finnes()) return std::nullopt;
  auto ny = beskytt(data);
  // beskytt can also succeed without the layer, so its result is checked before it counts as an
  // upgrade.
  if (!ny.ok() || !bundet(som_tekst(*ny))) return std::nullopt;
  return std::move(*ny);
}

namespace {

Result<Hemmelig> avdekk_indre(std::string_view blob) {
  // 47 is the smallest possible blob: 19 bytes of first line, 12 of nonce and a 16-byte tag around
  // empty content.
  if (blob.size() < 47 || blob.substr(0, MAGI.size()) != MAGI) return feil(tekst::SKADET);
  NIVRA_PROV(nokkel, innpakning(false));
  if (!nokkel) return feil(plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  auto p = gcm_dekrypter(nokkel->view(), blob.substr(19, 12), MAGI, blob.substr(31));
  // A wrong wrapping key and an altered byte both end as a failed tag check, so they share one
  // text.
  if (!p) return feil(plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  return std::move(*p);
}

// Makes a keyring-layer file machine-bound as soon as that is possible; best effort, the
// old file stays when anything fails.
void oppgrader(const fs::path& mappe, std::string_view fil, const Nokkel& n) {
  if (bundet(fil) || !se::nokkelfil() || !se::finnes()) return;
  auto blob = beskyttet_innhold(n.rot, n.meta);
  if (!blob.ok() || !bundet(som_tekst(*blob))) return;
  (void)erstatt(mappe, som_tekst(*blob));
}

}  // namespace

Result<Hemmelig> avdekk(std::string_view blob) {
  if (!bundet(blob)) return avdekk_indre(blob);
  NIVRA_PROV(indre, se::kjor("pakk-opp", blob.substr(SE_MAGI.size())));
  return avdekk_indre(indre.view());
}

Result<Bytes> beskyttet_innhold(const Hemmelig& rot, const Meta& meta) {
  // A default membership is stored as no bytes at all.
  // {"rolle":"medlem","virksomhet":"Kommunen","avtrykk":"a"} adds 56, giving 88 bytes of content
  // and a keyring layer of 19 + 12 + 88 + 16 = 135.
  std::string m = meta.er_standard() ? std::string() : meta.json();
  Hemmelig innhold(rot.size() + m.size());
  std::memcpy(innhold.data(), rot.data(), rot.size());
  if (!m.empty()) std::memcpy(innhold.data() + rot.size(), m.data(), m.size());
  return beskytt(innhold.view());
}

Result<Nokkel> fra_beskyttet(std::string_view blob) {
  NIVRA_PROV(innhold, avdekk(blob));
  if (innhold.size() < 32) return feil(tekst::SKADET);
  Nokkel n{Hemmelig(innhold.data(), 32), Meta{}};
  // Exactly 32 bytes means the default membership; whatever follows must parse as JSON.
  if (innhold.size() > 32) {
    auto m = Meta::fra_json(innhold.view().substr(32));
    if (!m) return feil(tekst::SKADET_META);
    n.meta = std::move(*m);
  }
  return n;
}

Result<std::optional<Nokkel>> les_nokkel_med_meta(const fs::path& mappe) {
  NIVRA_PROV(fil, les_fil_om_den_finnes(mappe / FILNAVN));
  if (!fil) return std::optional<Nokkel>{};
  NIVRA_PROV(n, fra_beskyttet(*fil));
  // The key is already open here, so a failed upgrade does not affect the result.
  oppgrader(mappe, *fil, n);
  return std::optional<Nokkel>(std::move(n));
}

namespace ulast {

Status skriv_ny_nokkel_med(const fs::path& mappe, const Hemmelig& rot, const Meta& meta) {
  NIVRA_PROV(blob, beskyttet_innhold(rot, meta));
  // Written beside and linked into place: an existing key-store file is never replaced.
  if (auto s = skriv_ny(mappe / FILNAVN, som_tekst(blob), 0600); !s.ok()) return s;
  synk_mappe(mappe);
  return ok();
}

Status skriv_meta(const fs::path& mappe, const Meta& meta) {
  NIVRA_PROV(n, les_nokkel_med_meta(mappe));
  if (!n) return feil(tekst::INGEN_NOKKEL_HER);
  // The root key goes back in unchanged; only the membership is new.
  NIVRA_PROV(blob, beskyttet_innhold(n->rot, meta));
  return erstatt(mappe, som_tekst(blob));
}

}  // namespace ulast

Status skriv_ny_nokkel_med(const fs::path& mappe, const Hemmelig& rot, const Meta& meta) {
  NIVRA_PROV(l, laas(mappe));
  (void)l;
  return ulast::skriv_ny_nokkel_med(mappe, rot, meta);
}

Status skriv_meta(const fs::path& mappe, const Meta& meta) {
  NIVRA_PROV(l, laas(mappe));
  (void)l;
  return ulast::skriv_meta(mappe, meta);
}

// Looks once without the lock, then again under it before creating anything. A read error returns
// at either look, so a damaged store never leads to a new key.
Result<Hemmelig> nokkel_eller_ny(const fs::path& mappe) {
  {
    NIVRA_PROV(n, les_nokkel_med_meta(mappe));
    if (n) return std::move(n->rot);
  }
  NIVRA_PROV(l, laas(mappe));
  (void)l;
  // Another thread or process may have created it while we waited.
  NIVRA_PROV(n, les_nokkel_med_meta(mappe));
  if (n) return std::move(n->rot);
  NIVRA_PROV(rot, tilfeldig(32));
  if (auto s = ulast::skriv_ny_nokkel_med(mappe, rot, Meta{}); !s.ok()) return s.feil();
  return std::move(rot);
}

}  // namespace nivra::keys::lager
