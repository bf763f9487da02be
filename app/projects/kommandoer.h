#pragma once

#include "core/kommando.h"

namespace nivra::projects {

// prosjekt_* (store and lock), revisjon_skriv and bruker_info.
void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::projects
