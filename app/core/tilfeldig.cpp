/*
 * Draws random bytes from the kernel and spells them as hexadecimal on request; an interrupted
 * call is tried again, another error gives nullopt.
 */
#include "core/tilfeldig.h"

#include <sys/random.h>

#include <cerrno>

namespace nivra {

std::optional<std::string> tilfeldige_bytes(std::size_t n) {
  std::string ut(n, '\0');
  std::size_t fylt = 0;
  while (fylt < n) {
    ssize_t r = ::getrandom(ut.data() + fylt, n - fylt, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // One call may give fewer bytes than asked for, so the next asks for the rest.
    fylt += static_cast<std::size_t>(r);
  }
  return ut;
}

std::optional<std::string> tilfeldig_hex(std::size_t n) {
  auto b = tilfeldige_bytes(n);
  if (!b) return std::nullopt;
  static constexpr char HEX[] = "0123456789abcdef";
  std::string ut;
  ut.reserve(2 * n);
  for (unsigned char c : *b) {
    ut += HEX[c >> 4];
    ut += HEX[c & 15];
  }
  return ut;
}

}  // namespace nivra
