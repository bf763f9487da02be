/*
 * Turns bytes into base64 text and back. Both encoders share one routine and differ in alphabet
 * and padding, while the decoder reads either alphabet through one table.
 */
#include "core/base64.h"

#include <array>
#include <cstdint>

namespace nivra {

namespace {
constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string kod(std::string_view data, const char* alfabet, bool fyll) {
  std::string ut;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  ut.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    uint32_t v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
    ut += alfabet[(v >> 18) & 63];
    ut += alfabet[(v >> 12) & 63];
    ut += alfabet[(v >> 6) & 63];
    ut += alfabet[v & 63];
  }
  size_t rest = data.size() - i;
  if (rest == 1) {
    uint32_t v = uint8_t(data[i]) << 16;
    ut += alfabet[(v >> 18) & 63];
    ut += alfabet[(v >> 12) & 63];
    if (fyll) ut += "==";
  } else if (rest == 2) {
    uint32_t v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8);
    ut += alfabet[(v >> 18) & 63];
    ut += alfabet[(v >> 12) & 63];
    ut += alfabet[(v >> 6) & 63];
    if (fyll) ut += '=';
  }
  return ut;
}
}  // namespace

std::string base64_kod(std::string_view data) { return kod(data, kStd, true); }
std::string base64url_kod(std::string_view data) { return kod(data, kUrl, false); }

std::optional<std::string> base64_dekod(std::string_view t) {
  // Built once, on the first call; -1 marks bytes outside both alphabets.
  static const std::array<int8_t, 256> tabell = [] {
    std::array<int8_t, 256> a{};
    a.fill(-1);
    for (int i = 0; i < 64; ++i) {
      a[uint8_t(kStd[i])] = int8_t(i);
      a[uint8_t(kUrl[i])] = int8_t(i);
    }
    return a;
  }();
  while (!t.empty() && t.back() == '=') t.remove_suffix(1);
  // A single leftover character holds six bits, too few for a byte.
  if (t.size() % 4 == 1) return std::nullopt;
  std::string ut;
  ut.reserve(t.size() * 3 / 4);
  uint32_t acc = 0;
  int biter = 0;
  for (char c : t) {
    int v = tabell[uint8_t(c)];
    if (v < 0) return std::nullopt;
    // Older bits fall off the top of the unsigned value. For "Zg", 25 and 32 give 1632 in 12 bits;
    // shifted right by 4 that is 102, "f", and the last four bits are dropped.
    acc = (acc << 6) | uint32_t(v);
    biter += 6;
    if (biter >= 8) {
      biter -= 8;
      ut += char((acc >> biter) & 0xff);
    }
  }
  return ut;
}

}  // namespace nivra
