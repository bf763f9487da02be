// A lock across threads and processes on one file (flock). Every change of a key folder
// and the creation of the keyring's wrapping key happen while such a lock is held, so two
// processes starting at once can never both create a key.
#pragma once

#include <filesystem>

#include "core/result.h"

namespace nivra::keys {

class Fillaas {
 public:
  // Blocks until the lock on `sti` (created 0600 when missing) is ours.
  static Result<Fillaas> ta(const std::filesystem::path& sti);
  Fillaas(Fillaas&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fillaas& operator=(Fillaas&&) = delete;
  Fillaas(const Fillaas&) = delete;
  ~Fillaas();

 private:
  explicit Fillaas(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The lock file of a key folder; it stays in the folder and is never moved or read.
inline constexpr const char* LAASFIL = ".laas";

}  // namespace nivra::keys
