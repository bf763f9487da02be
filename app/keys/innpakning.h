// The wrapping key of the key store: 32 random bytes kept as one item in the user's
// keyring, never on disk in the clear.
#pragma once

#include <optional>
#include <string>

#include "core/result.h"
#include "keys/krypto.h"

namespace nivra::keys {

// The keyring as the key store sees it; the desktop's Secret Service in the program,
// a small fake in tests.
class Nokkelring {
 public:
  virtual ~Nokkelring() = default;
  // The item's bytes, no item, or an error text (a refused unlock is an error).
  virtual Result<std::optional<Hemmelig>> hent(const std::string& tjeneste) = 0;
  // true when added, false when an item was already there; never replaces.
  virtual Result<bool> legg_til(const std::string& tjeneste, const Hemmelig& data) = 0;
  virtual bool ma_sporre(const std::string& tjeneste) = 0;
};

inline constexpr const char* KONTO = "innpakningsnøkkel";
inline constexpr const char* ETIKETT = "Nivra – pseudonymnøkkel";

// The desktop's keyring.
Nokkelring& systemets_nokkelring();
// Tests put their fake here; nullptr gives the desktop's keyring back.
void bruk_nokkelring(Nokkelring* n);
Nokkelring& nokkelringen();

// The application identifier, set once at start-up; a second setting is ignored.
void sett_app_id(const std::string& id);
// "no.nivra.pseudonym", or with ".{id}" for any identifier other than "no.nivra.app",
// so that a development build never touches the shipped build's key.
std::string tjeneste();

// The 32-byte wrapping key; with `lag`, created when missing. Creation happens under a
// lock file in the data folder and only after a second look finds no item, so two
// processes starting at once end with one key, and a failed or refused lookup never
// leads to a new key that would orphan the stored one.
Result<std::optional<Hemmelig>> innpakning(bool lag);

}  // namespace nivra::keys
