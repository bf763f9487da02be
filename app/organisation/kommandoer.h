// The organisation's commands for the pages: the machine-wide policy.
#pragma once

#include "core/kommando.h"

namespace nivra::organisation {

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::organisation
