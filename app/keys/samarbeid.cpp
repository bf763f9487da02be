/*
 * Manages key folders inside the main key folder: it installs a key over the one in use, and adds,
 * lists and removes collaboration keys. A collaboration folder's name is built from the key's id,
 * and er_nokkel_id checks that text before it becomes part of a path. Changes run under lager's
 * folder lock, and while it is held the key files are written through lager::ulast. Replaced files
 * are moved to an archive folder and not deleted.
 */
#include "keys/samarbeid.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/filer.h"
#include "keys/lager.h"
#include "keys/laas.h"
#include "keys/nokler.h"
#include "keys/tekster.h"

namespace nivra::keys {

namespace {

bool er_utf8_navn(const fs::path& p) { return gyldig_utf8(p.filename().native()); }

// A main folder that does not exist gives an empty list. Names that are not UTF-8 and entries that
// are not folders are left out.
Result<std::vector<fs::path>> mapper_med(const fs::path& hoved, std::string_view prefiks) {
  std::vector<fs::path> ut;
  std::error_code ec;
  fs::directory_iterator it(hoved, ec);
  if (ec) {
    if (ec == std::errc::no_such_file_or_directory) return ut;
    return feil(os_feiltekst(ec));
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return feil(os_feiltekst(ec));
    const fs::path& p = it->path();
    const std::string navn = p.filename().native();
    std::error_code e2;
    if (er_utf8_navn(p) && navn.rfind(prefiks, 0) == 0 && fs::is_directory(p, e2)) ut.push_back(p);
  }
  std::sort(ut.begin(), ut.end());
  return ut;
}

std::string id_uten_bindestrek(std::string_view id) {
  std::string ut;
  for (char c : id)
    if (c != '-') ut += c;
  return ut;
}

}  // namespace

bool er_nokkel_id(std::string_view id) {
  if (id.size() != 9 || id[4] != '-') return false;
  // strchr also finds the terminating zero, so a zero byte in first place passes here; the loop
  // starts at 0 and refuses it.
  if (!std::strchr(FORSTE_ALFABET, id[0])) return false;
  for (size_t i = 0; i < 9; ++i) {
    if (i == 4) continue;
    // The alphabet holds neither '/' nor '.', so an accepted id cannot lead out of the main
    // folder. Lower case is refused as well.
    if (id[i] == '\0' || !std::strchr(KODEALFABET, id[i])) return false;
  }
  return true;
}

std::optional<fs::path> samarbeid_mappe(const fs::path& hoved, std::string_view id) {
  if (!er_nokkel_id(id)) return std::nullopt;
  return hoved / ("samarbeid-" + id_uten_bindestrek(id));
}

Result<std::vector<fs::path>> samarbeid_mapper(const fs::path& hoved) { return mapper_med(hoved, "samarbeid-"); }

Result<std::vector<fs::path>> tidligere_mapper(const fs::path& hoved) {
  NIVRA_PROV(ut, mapper_med(hoved, "erstattet-"));
  // Archive names are milliseconds; the newest comes first. Sorting by number, not by
  // text, keeps that true when the count of digits grows.
  std::stable_sort(ut.begin(), ut.end(), [](const fs::path& a, const fs::path& b) {
    auto na = a.filename().native(), nb = b.filename().native();
    if (na.size() != nb.size()) return na.size() > nb.size();
    return na > nb;
  });
  return ut;
}

// Answers an archive path only when files were moved. With no key stored it just writes; with the
// same key it writes the membership if that differs, and otherwise nothing.
Result<std::optional<std::string>> installer_med(const fs::path& mappe, const Hemmelig& rot, const Meta& meta) {
  using Svar = std::optional<std::string>;
  if (rot.size() != 32) return feil(tekst::FEIL_LENGDE);
  NIVRA_PROV(l, lager::laas(mappe));
  (void)l;
  // A failed read matches neither case below and goes on to the archive, so a damaged store is
  // kept and not written over.
  auto lest = lager::les_nokkel_med_meta(mappe);
  if (lest.ok() && !*lest) {
    if (auto s = lager::ulast::skriv_ny_nokkel_med(mappe, rot, meta); !s.ok()) return s.feil();
    return Svar{};
  }
  if (lest.ok() && (*lest)->rot == rot) {
    if ((*lest)->meta == meta) return Svar{};
    if (auto s = lager::ulast::skriv_meta(mappe, meta); !s.ok()) return s.feil();
    return Svar{};
  }
  // Another key, or one that cannot be read at all: move every plain file aside.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  const fs::path arkiv = mappe / ("erstattet-" + std::to_string(ms < 0 ? 0 : ms));
  // mkdir fails if the name exists, so two installs in the same millisecond cannot mix their files
  // in one archive.
  if (::mkdir(arkiv.c_str(), 0700) != 0) return feil(os_feiltekst(errno));
  std::error_code ec;
  // Names are gathered before anything moves, since renaming during the walk would change the
  // folder being read. Subfolders, the new archive among them, are not regular files and stay.
  std::vector<fs::path> filer;
  for (fs::directory_iterator it(mappe, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    if (it->path().filename() == LAASFIL) continue;  // the lock we hold stays
    if (fs::is_regular_file(it->path(), e2)) filer.push_back(it->path());
  }
  // A broken walk stops here, before the first move. The new key is written after every rename has
  // succeeded.
  if (ec) return feil(os_feiltekst(ec));
  for (const auto& f : filer) {
    if (::rename(f.c_str(), (arkiv / f.filename()).c_str()) != 0) return feil(os_feiltekst(errno));
  }
  if (auto s = lager::ulast::skriv_ny_nokkel_med(mappe, rot, meta); !s.ok()) return s.feil();
  return Svar(arkiv.string());
}

// Answers false when nothing was added: the key is the one in use, or its folder already holds a
// key file. In the latter case the stored virksomhet is left as it was.
Result<bool> legg_til_samarbeid(const fs::path& hoved, const Hemmelig& rot, const std::string& virksomhet) {
  if (rot.size() != 32) return feil(tekst::FEIL_LENGDE);
  if (auto egen = lager::les_nokkel_med_meta(hoved); egen.ok() && *egen && (*egen)->rot == rot) return false;
  NIVRA_PROV(sett, Nokler::fra_rot(rot.view()));
  fs::path mappe = *samarbeid_mappe(hoved, sett->id());
  // samarbeid_fjern takes the same lock on the main folder, so adding and removing cannot overlap,
  // and the existence check below holds until the key is written.
  NIVRA_PROV(l, lager::laas(hoved));
  (void)l;
  std::error_code ec;
  if (fs::exists(mappe / lager::FILNAVN, ec)) return false;
  if (auto s = lag_privat_mappe(mappe); !s.ok()) return s.feil();
  Meta m;
  m.rolle = "medlem";
  m.virksomhet = virksomhet;
  if (auto s = lager::ulast::skriv_ny_nokkel_med(mappe, rot, m); !s.ok()) return s.feil();
  return true;
}

std::vector<Samarbeidsnokkel> samarbeidsnokler(const fs::path& hoved) {
  std::vector<Samarbeidsnokkel> ut;
  auto mapper = samarbeid_mapper(hoved);
  if (!mapper.ok()) return ut;
  for (const auto& m : *mapper) {
    auto n = lager::les_nokkel_med_meta(m);
    // One unreadable folder must not hide the others, so it is passed over. The id is derived from
    // the stored root, not read from the folder name.
    if (!n.ok() || !*n) continue;
    auto sett = Nokler::fra_rot((*n)->rot.view());
    if (!sett.ok()) continue;
    ut.push_back({(*sett)->id(), (*n)->meta.virksomhet.value_or("")});
  }
  return ut;
}

Result<std::vector<Samarbeidsnokkel>> samarbeid_liste() {
  NIVRA_PROV(hoved, lager::mappe());
  return samarbeidsnokler(hoved);
}

Result<std::vector<Samarbeidsnokkel>> samarbeid_fjern(std::string_view id) {
  NIVRA_PROV(hoved, lager::mappe());
  // A text that is not a key id names no collaboration folder, and so nothing is removed.
  auto mappe = samarbeid_mappe(hoved, id);
  std::error_code ec;
  if (!mappe || !fs::is_directory(*mappe, ec)) return feil(tekst::FANT_IKKE_SAMARBEID);
  {
    NIVRA_PROV(l, lager::laas(hoved));
    (void)l;
    // remove_all takes a link away without following it into its target.
    fs::remove_all(*mappe, ec);
    if (ec) return feil(os_feiltekst(ec));
  }
  return samarbeidsnokler(hoved);
}

}  // namespace nivra::keys
