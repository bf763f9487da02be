#include "keys/oppstart.h"

#include "keys/innpakning.h"
#include "keys/maskinbinding.h"

namespace nivra::keys {

void ved_oppstart(const std::filesystem::path& datamappe, const std::string& app_id) {
  sett_app_id(app_id);
  // Without a data folder there is nowhere to keep the TPM's key file: the machine-bound
  // layer then stays off for this run.
  std::error_code ec;
  if (std::filesystem::is_directory(datamappe, ec)) lager::se::sett_nokkelfil(datamappe / lager::se::NOKKELFILNAVN);
}

}  // namespace nivra::keys
