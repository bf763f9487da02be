// Keys beside the key in use: collaboration keys of other organisations
// ("samarbeid-{id without hyphen}") and every key that was installed over
// ("erstattet-{milliseconds}"), each in a key folder of its own inside the main one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "keys/krypto.h"
#include "keys/meta.h"

namespace nivra::keys {

namespace fs = std::filesystem;

struct Samarbeidsnokkel {
  std::string id;
  std::string virksomhet;
};

// Whether a text has the form of a key id: four code characters, a hyphen, four more,
// the first a letter. Only such a text may name a folder.
bool er_nokkel_id(std::string_view id);

// Installs a key over the key in use; answers the archive folder when the old key was
// moved away.
Result<std::optional<std::string>> installer_med(const fs::path& mappe, const Hemmelig& rot, const Meta& meta);
Result<bool> legg_til_samarbeid(const fs::path& hovedmappe, const Hemmelig& rot, const std::string& virksomhet);
// Nothing for a text that is not a key id.
std::optional<fs::path> samarbeid_mappe(const fs::path& hovedmappe, std::string_view id);
Result<std::vector<fs::path>> samarbeid_mapper(const fs::path& hovedmappe);
Result<std::vector<fs::path>> tidligere_mapper(const fs::path& hovedmappe);
std::vector<Samarbeidsnokkel> samarbeidsnokler(const fs::path& hovedmappe);
Result<std::vector<Samarbeidsnokkel>> samarbeid_liste();
Result<std::vector<Samarbeidsnokkel>> samarbeid_fjern(std::string_view id);

}  // namespace nivra::keys
