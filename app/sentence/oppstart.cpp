/*
 * Starts the search for the model folder; both start-up arguments are ignored.
 */
#include "sentence/oppstart.h"

#include "core/ressurser.h"
#include "sentence/setningsmodell.h"

namespace nivra::sentence {

namespace fs = std::filesystem;

void ved_oppstart(const fs::path&, const std::string&) { finn(ressursmappe()); }

}  // namespace nivra::sentence
