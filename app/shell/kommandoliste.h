// Every command of the program, registered once at start-up.
#pragma once

#include "core/kommando.h"

namespace nivra::shell {

// Registers the shell's own commands and those of every subsystem built into this program.
// A name registered twice throws (and stops the start).
void registrer_alle(Kommandotabell& t);

}  // namespace nivra::shell
