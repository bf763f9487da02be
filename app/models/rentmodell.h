// The larger language model for the thorough "Rent" track: the best model file of the
// external model folder that this machine's memory can carry, or why none fits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace nivra::models {

struct RentModell {
  std::optional<std::string> path, label, grunn;
  nlohmann::json til_json() const;
};

// (size class 1 to 3, file size in bytes; 0 when unreadable).
std::pair<int, std::uintmax_t> modellscore(const std::filesystem::path& sti);

RentModell finn_rent_modell(const std::filesystem::path& mappe, std::uint64_t minne_gb);
RentModell finn_rent_modell();

}  // namespace nivra::models
