#pragma once

#include "core/kommando.h"

namespace nivra::copies {

// The export folders, the write guard, copies beside the source, work folders and the
// change-log save.
void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::copies
