/*
 * Decides whether the root key may be exported. The policy is asked first, then the role: an owner
 * passes at once, a custodian must give a passphrase whose Argon2id result matches the one stored
 * in the membership, and any other role is refused. The policy callback is shared by all threads
 * behind a mutex.
 */
#include "keys/eksportregel.h"

#include <mutex>

#include "keys/nokkelfil.h"
#include "keys/tekster.h"

namespace nivra::keys {

namespace {
std::mutex politikk_laas;
std::function<bool()> politikk;
}  // namespace

Result<Hemmelig> avtrykk(std::string_view passfrase, std::string_view salt) {
  auto k = argon2id(passfrase, salt, KDF_RUNDER, KDF_MINNE, KDF_PARALLELL, 32);
  if (!k.ok()) {
    std::string grunn = k.feiltekst();
    // Drops the ten characters of the prefix, so the message does not name the algorithm twice.
    if (grunn.rfind("Argon2id: ", 0) == 0) grunn.erase(0, 10);
    return feil(tekst::ARGON2_FEILET + grunn);
  }
  return std::move(*k);
}

Status sjekk_ansvarlig(const Meta& meta, const std::optional<std::string_view>& passfrase) {
  if (!meta.salt || !meta.avtrykk) return feil(tekst::ANSVARLIG_UTEN_PASSFRASE);
  if (!passfrase) return feil(tekst::SKRIV_ANSVARLIG_PASSFRASE);
  auto salt = base64_kanonisk(*meta.salt);
  auto lagret = base64_kanonisk(*meta.avtrykk);
  if (!salt || !lagret) return feil(tekst::ROLLEN_SKADET);
  NIVRA_PROV(ny, avtrykk(*passfrase, salt->view()));
  // Differences are gathered without an early exit, so the time taken does not tell where the
  // first wrong byte is. A wrong length also counts: 31 ^ 32 is 63, not 0.
  unsigned forskjell = unsigned(lagret->size() ^ 32);
  for (std::size_t i = 0; i < std::min<std::size_t>(lagret->size(), 32); ++i) forskjell |= unsigned((*lagret)[i] ^ ny[i]);
  if (forskjell != 0) return feil(tekst::FEIL_ANSVARLIG_PASSFRASE);
  return ok();
}

Status kan_eksportere_med(const Meta& meta, const std::optional<std::string_view>& passfrase, bool politikk_tillater) {
  if (!politikk_tillater) return feil(tekst::EKSPORT_AV);
  if (meta.rolle == "eier") return ok();
  if (meta.rolle == "ansvarlig") return sjekk_ansvarlig(meta, passfrase);
  return feil(tekst::MEDLEM_EKSPORTERER_IKKE);
}

Status kan_eksportere(const Meta& meta, const std::optional<std::string_view>& passfrase) {
  std::function<bool()> p;
  {
    // The callback is copied under the lock but called outside it, so it may itself call
    // sett_eksportpolitikk without deadlock.
    std::lock_guard<std::mutex> l(politikk_laas);
    p = politikk;
  }
  return kan_eksportere_med(meta, passfrase, p ? p() : true);
}

void sett_eksportpolitikk(std::function<bool()> tillater) {
  std::lock_guard<std::mutex> l(politikk_laas);
  politikk = std::move(tillater);
}

}  // namespace nivra::keys
