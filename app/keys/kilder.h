// Where key sets come from: the key-store files of the key folders, through a small
// process-wide cache so that unwrapping and derivation happen once per stored key.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/result.h"
#include "keys/nokler.h"

namespace nivra::keys {

namespace fs = std::filesystem;

inline constexpr std::size_t MINNE_STORRELSE = 16;

// The key set of a key folder; nothing when the folder has no key-store file.
Result<std::optional<DeltNokler>> fra_fil(const fs::path& mappe);
// The key in use, created on first use.
Result<DeltNokler> i_bruk(const fs::path& hovedmappe);
// Every key that may open a value, in the order tried: the key in use, the collaboration
// keys, the replaced keys (newest first). Never creates a key.
Result<std::vector<DeltNokler>> alle(const fs::path& hovedmappe);

// For tests: empties the cache, and counts the unwrappings since the start.
void tom_minne();
std::size_t antall_avdekket();

}  // namespace nivra::keys
