// The optional entity-recognition child: a runner with its own Python environment and
// weights on the external model disk, spoken to one JSON line at a time.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace nivra::models::vorle {

struct VorleStatus {
  bool available = false;
  std::optional<std::string> label;
  std::string detalj;
  nlohmann::json til_json() const;
};

struct VorleRatreff {
  std::string type, text;
  std::optional<float> score;
};
nlohmann::json til_json(const std::vector<VorleRatreff>& treff);

VorleStatus status();
Result<VorleStatus> start();
Result<std::vector<VorleRatreff>> finn(const std::string& text);
void stopp();

// The hits of one answer line.
Result<std::vector<VorleRatreff>> tolk_svar(const std::string& linje);

// Tests shorten the waits for the ready line and for an answer.
void sett_tidsgrenser_for_test(std::chrono::milliseconds klar, std::chrono::milliseconds svar);
std::optional<int> barnets_pid();

}  // namespace nivra::models::vorle
