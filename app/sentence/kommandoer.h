// The sentence model's commands: `setning_status` (are the model files there) and
// `setning_poeng` (score a list of sentences).
#pragma once

#include "core/kommando.h"

namespace nivra::sentence {

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::sentence
