// The commands of the key subsystem: codes, reversible values and cut-out seals from the
// key in use (kodenokkel_*), the number book, the collaboration keys and the keyring probe.
#pragma once

#include "core/kommando.h"

namespace nivra::keys {
void registrer_kommandoer(Kommandotabell& t);
}  // namespace nivra::keys
