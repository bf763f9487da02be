#include "keys/oppstart.h"

#include "keys/innpakning.h"

namespace nivra::keys {

void ved_oppstart(const std::filesystem::path&, const std::string& app_id) {
  // No machine binding of the key store exists in this build, so the data folder is not
  // needed here; the key folder is found from it when a command first asks.
  sett_app_id(app_id);
}

}  // namespace nivra::keys
