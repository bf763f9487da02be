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

// One post to a write link taken by its page-root path: a piece before the last is kept and
// the link put back for the next (answered {"mottatt":n}); the last, or a whole copy, is
// written as skriv_fra_lenke writes it. A piece of another length than the next one due,
// or one that failed to arrive, writes nothing and ends the link. Off the main thread.
plattform::Nettsvar ta_imot_fra_lenke(const std::string& sidesti, files::Skrivelenke lenke, Result<std::string> kropp);

}  // namespace nivra::copies
