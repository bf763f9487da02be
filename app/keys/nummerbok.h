// The number book: one JSON file of numbers handed out per key, kept for the web side,
// which owns its structure. The back end only checks that it is a JSON object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/result.h"

namespace nivra::keys::nummerbok {

inline constexpr std::size_t GRENSE = 64u << 20;  // 64 MiB

Result<std::filesystem::path> sti();
// The file's text unchanged, "{}" when there is none.
Result<std::string> les();
Status skriv(std::string_view json);

// Runs that hand out numbers and labels read the books, give out what is new and write them
// back; two of them doing that at once would give one number to two people. Each such step
// holds this lock: an flock on "nummerbok.laas" beside the book, so it holds across processes
// and is let go by the kernel when a process dies. `ta` waits at most `vent` milliseconds and
// then answers NUMMERBOK_OPPTATT; it answers a number that `slipp` takes.
inline constexpr int STANDARD_VENT_MS = 60'000;
inline constexpr int LENGSTE_VENT_MS = 300'000;
// What a page does under the lock takes a moment. A lock this process has held for longer was
// left by a page that died under it (the run's page is then loaded again in the same process),
// and is let go before the next taker here waits.
inline constexpr int FORELDET_MS = 45'000;
Result<std::int64_t> ta(int vent_ms, int foreldet_ms = FORELDET_MS);
Status slipp(std::int64_t laas);

}  // namespace nivra::keys::nummerbok
