// The file commands: listing, reading and saving files, the pickers, revealing files
// and folders, and the paths opened from the file manager.
#pragma once

#include "core/kommando.h"
#include "files/tilgang.h"

namespace nivra::files {

void registrer_kommandoer(Kommandotabell& t);
// The same commands on other desktop services (tests).
void registrer_kommandoer(Kommandotabell& t, Skrivebord skrivebord);

}  // namespace nivra::files
