// The commands through which the hidden engine runs a command-line job: fetching it,
// progress, answer lines, waiting, the final answer; and the desktop window's folder reads.
#pragma once

#include "core/kommando.h"

namespace nivra::integration {

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::integration
