// The desktop keyring (Secret Service) as the home of one secret per service name:
// the wrapping key of the key store. Items are generic secrets with the attributes
// "service" and "account".
//
// The keyring replaces an item with the same attributes without a word, so nothing here
// ever replaces: adding looks first, and a locked item counts as an item.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace nivra::plattform::nokkelring {

// Reads the secret of the item (service, account) into `ut`, which the caller wipes.
// Answers true when an item was found, false when there is none. A locked item is
// unlocked, which may ask the user; a refused or failed unlock is a refusal, never
// "no item". Several items with the same attributes: the oldest one counts.
Result<bool> hent(const std::string& tjeneste, const std::string& konto, std::string& ut);

// Adds the item unless one with these attributes exists, locked or not: true when it
// was added, false when one was already there.
Result<bool> legg_til(const std::string& tjeneste, const std::string& konto, const std::string& etikett,
                      std::string_view data);

// Whether reading the item now would need the user (it is locked), without asking.
// A lookup that fails counts as needing the user; no item at all does not.
bool ma_sporre(const std::string& tjeneste, const std::string& konto);

}  // namespace nivra::plattform::nokkelring
