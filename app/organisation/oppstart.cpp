/*
 * Passes the start-up call on to the key-package step, which needs neither argument.
 */
#include "organisation/oppstart.h"

#include "organisation/nokkelpakke.h"

namespace nivra::organisation {

void ved_oppstart(const std::filesystem::path&, const std::string&) { nokkelpakke::ved_oppstart(); }

}  // namespace nivra::organisation
