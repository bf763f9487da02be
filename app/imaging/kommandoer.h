// The image analysis command.
#pragma once

#include "core/kommando.h"

namespace nivra::imaging {

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::imaging
