/*
 * Fetches the wrapping key from the keyring and, when asked, creates it if it is missing.
 * innpakning works through whichever Nokkelring is in force, the desktop's or one put in by
 * bruk_nokkelring, under the service name built from the application identifier. It looks once
 * without a lock, then again under a lock file before adding anything, and each answer passes
 * through sjekk.
 */
#include "keys/innpakning.h"

#include <atomic>
#include <mutex>

#include "core/filer.h"
#include "keys/laas.h"
#include "platform/nokkelring.h"
#include "platform/plattformtekster.h"

namespace nivra::keys {

namespace {

class Systemets : public Nokkelring {
 public:
  Result<std::optional<Hemmelig>> hent(const std::string& t) override {
    std::string ut;
    auto r = plattform::nokkelring::hent(t, KONTO, ut);
    Hemmelig h = Hemmelig::fra(ut);
    // Comes before the error check so that the plain buffer is dealt with on every path out.
    visk(ut);
    if (!r.ok()) return r.feil();
    if (!*r) return std::optional<Hemmelig>{};
    return std::optional<Hemmelig>(std::move(h));
  }
  Result<bool> legg_til(const std::string& t, const Hemmelig& data) override {
    return plattform::nokkelring::legg_til(t, KONTO, ETIKETT, data.view());
  }
  bool ma_sporre(const std::string& t) override { return plattform::nokkelring::ma_sporre(t, KONTO); }
};

std::atomic<Nokkelring*> BRUKT{nullptr};
std::mutex APP_ID_MUTEX;
std::optional<std::string> APP_ID;

// Errors and a missing item pass through unchanged. An item of the wrong size becomes an error,
// not "missing", so innpakning does not go on to create a key.
Result<std::optional<Hemmelig>> sjekk(Result<std::optional<Hemmelig>> r) {
  if (!r.ok() || !*r) return r;
  if ((*r)->size() != 32) return feil(plattform::tekst::NOKKELRING_LASER_IKKE_OPP);  // the item is left alone
  return r;
}

}  // namespace

Nokkelring& systemets_nokkelring() {
  static Systemets s;
  return s;
}

void bruk_nokkelring(Nokkelring* n) { BRUKT = n; }

Nokkelring& nokkelringen() {
  Nokkelring* n = BRUKT.load();
  return n ? *n : systemets_nokkelring();
}

void sett_app_id(const std::string& id) {
  std::lock_guard<std::mutex> l(APP_ID_MUTEX);
  if (!APP_ID) APP_ID = id;
}

std::string tjeneste() {
  std::string id;
  {
    std::lock_guard<std::mutex> l(APP_ID_MUTEX);
    id = APP_ID.value_or("");
  }
  if (id.empty() || id == "no.nivra.app") return "no.nivra.pseudonym";
  return "no.nivra.pseudonym." + id;
}

Result<std::optional<Hemmelig>> innpakning(bool lag) {
  Nokkelring& ring = nokkelringen();
  const std::string t = tjeneste();
  auto forste = sjekk(ring.hent(t));
  // An error returns here as well: a refused lookup says nothing about whether a key exists.
  if (!forste.ok() || *forste || !lag) return forste;

  auto mappe = datamappe();
  if (auto s = lag_privat_mappe(mappe); !s.ok()) return s.feil();
  // The lock object lives until the function returns, so the second look, the adding and the final
  // read all happen under it.
  NIVRA_PROV(laas, Fillaas::ta(mappe / "nokkelring.laas"));
  (void)laas;
  // Another process may have created it while we waited for the lock.
  auto andre = sjekk(ring.hent(t));
  if (!andre.ok() || *andre) return andre;

  NIVRA_PROV(ny, tilfeldig(32));
  // A false answer, meaning that an item was already there, is not an error; the read below then
  // returns that item instead of the new bytes.
  NIVRA_PROV(lagt_til, ring.legg_til(t, ny));
  (void)lagt_til;
  // Use what the keyring holds now, whoever put it there.
  auto lagret = sjekk(ring.hent(t));
  if (!lagret.ok()) return lagret;
  if (!*lagret) return feil(plattform::tekst::NOKKELRING_LASER_IKKE_OPP);
  return lagret;
}

}  // namespace nivra::keys
