// The gate every way the root key leaves the machine passes (the 24 words, key files):
// the organisation's policy, then the role in the key's membership. The custodian proves
// the role with a passphrase whose Argon2id imprint lies in the membership.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "keys/krypto.h"
#include "keys/meta.h"

namespace nivra::keys {

// Argon2id (64 MiB, 3 passes, 1 lane) of the passphrase exactly as typed.
Result<Hemmelig> avtrykk(std::string_view passfrase, std::string_view salt);
Status sjekk_ansvarlig(const Meta& meta, const std::optional<std::string_view>& passfrase);
Status kan_eksportere_med(const Meta& meta, const std::optional<std::string_view>& passfrase, bool politikk_tillater);
// With the policy in force, as the organisation subsystem reports it.
Status kan_eksportere(const Meta& meta, const std::optional<std::string_view>& passfrase);

// The organisation subsystem says whether the machine's policy allows key export; without
// it (a build without that subsystem) there is no policy.
void sett_eksportpolitikk(std::function<bool()> tillater);

}  // namespace nivra::keys
