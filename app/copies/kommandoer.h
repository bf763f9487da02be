#pragma once

#include <string>

#include "core/kommando.h"
#include "files/fillenker.h"
#include "platform/nettvindu.h"

namespace nivra::copies {

// The export folders, the write guard, copies beside the source, work folders and the
// change-log save.
void registrer_kommandoer(Kommandotabell& t);

// Writes the body posted to a write link (`fil_skrivelenke`) through the same guard as
// `write_file_b64`, all or nothing: a body that failed to arrive, or arrived with another
// length than the link was made for, writes nothing. The answer is the scheme's JSON status.
// Call it off the main thread: the body can be large.
plattform::Nettsvar skriv_fra_lenke(const files::Skrivelenke& lenke, const Result<std::string>& kropp);

}  // namespace nivra::copies
