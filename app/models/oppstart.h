// What the model services take from the start-up and the way out: servers and runners left
// by Nivra processes that are gone are ended at start, and this process's own at every exit.
#pragma once

#include <filesystem>
#include <string_view>

namespace nivra::models {

void ved_oppstart(const std::filesystem::path& datamappe, std::string_view app_id);

// Stops this process's language-model server and recognition child and sweeps orphans.
// Safe to repeat; never fails.
void rydd();

}  // namespace nivra::models
