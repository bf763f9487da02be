#pragma once

#include "core/kommando.h"

namespace nivra::projects {

// prosjekt_* (store and lock), revisjon_skriv, bruker_info and the backups (sikkerhetskopi_*).
void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::projects
