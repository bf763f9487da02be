// What the model services need to know about the machine's processes and memory, read from
// /proc and sysconf: the processes whose command line holds a text, one process's command
// line and environment, whether a process still exists, and the physical memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nivra::plattform {

// Every process but this one whose command line (arguments joined by blanks) contains
// `bit`, in ascending id order; empty when /proc cannot be read.
std::vector<pid_t> prosesser_med(const std::string& bit);

// The command line of a process, arguments joined by blanks; none when it is gone or
// unreadable.
std::optional<std::string> kommandolinje(pid_t pid);

// One variable of a process's environment; none when it is not set or cannot be read
// (another user's process).
std::optional<std::string> miljovariabel(pid_t pid, const std::string& navn);

// A null signal reaches the process, or it exists under another user.
bool finnes(pid_t pid);

// The machine's physical memory in bytes; 0 when it cannot be read.
std::uint64_t fysisk_minne();

}  // namespace nivra::plattform
