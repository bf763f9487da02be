// The local language-model server: found among the application's resources, started as a
// child on a private Unix socket with a per-process key, guarded by a shell that ends it
// when this process dies, polled until it answers its health check, and stopped again,
// together with servers left behind by Nivra processes that are gone.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/result.h"
#include "models/klient.h"

namespace nivra::models::motor {

struct EngineState {
  std::string phase;
  std::string detail;
  float progress = 0;
  bool available = false;
  std::optional<std::string> model;
  nlohmann::json til_json() const;
};

using Sender = std::function<void(const EngineState&)>;

void ensure_running_blocking(const Sender& send, const std::optional<std::string>& modelPath);
void rest();
EngineState resting();
EngineState status();
bool healthy();

// The private folder of this user's sockets, made and checked on first use.
Result<std::filesystem::path> socketmappe();
Result<std::filesystem::path> socket_path();
// Empty when the system gave no random bytes.
const std::string& api_key();
Result<Ende> ende();

std::optional<std::filesystem::path> motormappe();
std::optional<std::filesystem::path> model_file(const std::filesystem::path& motormappe);
bool er_gguf(const std::filesystem::path& sti);
std::string model_label();
std::uint64_t fysisk_minne_gb();
// "--ctx-size" and "--n-gpu-layers" for a model of this size on a machine of this memory.
std::pair<std::string, std::string> kontekst_og_lag(std::optional<std::uintmax_t> storrelse, std::uint64_t minne_gb);
// The id of the Nivra process whose socket a server's command line names.
std::optional<int> eier_av(const std::string& kommandolinje);
void sveip_foreldrelose();
// Log files of earlier starts older than 7 days, in the log folder.
void rydd_logger(const std::filesystem::path& mappe);

// Settings of tests: the resource folder, the data folder, the memory and the polling.
void sett_ressursmappe_for_test(std::optional<std::filesystem::path> mappe);
void sett_datamappe_for_test(std::optional<std::filesystem::path> mappe);
void sett_minne_for_test(std::optional<std::uint64_t> gb);
void sett_venting_for_test(int ganger, std::chrono::milliseconds pause);
// The process id of the held server (tests and the test program).
std::optional<int> barnets_pid();

}  // namespace nivra::models::motor
