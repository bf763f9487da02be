// The model services' commands: the language-model server (`engine_status`, `engine_start`,
// `engine_stop`, `engine_generate`), the larger-model finder (`finn_rent_modell`) and the
// entity-recognition child (`vorle_status`, `vorle_start`, `vorle_stop`, `vorle_finn`).
#pragma once

#include "core/kommando.h"

namespace nivra::models {

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::models
