#include "integration/utf8.h"

#include <cstdint>

namespace nivra::integration {

namespace {

// What a lead byte asks of its sequence: its length and the range of the second byte
// (the well-formed byte table of Unicode: no overlong forms, no surrogates, at most
// U+10FFFF). Length 0 for a byte that cannot lead.
struct Ledd {
  size_t n = 0;
  unsigned char lav = 0x80, hoy = 0xBF;
};

Ledd ledd(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return {2};
  if (c >= 0xE0 && c <= 0xEF) return {3, static_cast<unsigned char>(c == 0xE0 ? 0xA0 : 0x80),
                                      static_cast<unsigned char>(c == 0xED ? 0x9F : 0xBF)};
  if (c >= 0xF0 && c <= 0xF4) return {4, static_cast<unsigned char>(c == 0xF0 ? 0x90 : 0x80),
                                      static_cast<unsigned char>(c == 0xF4 ? 0x8F : 0xBF)};
  return {};
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one. Follows the
// well-formed byte table of Unicode (no overlong forms, no surrogates, at most U+10FFFF).
size_t gyldig_lengde(std::string_view s, size_t i, char32_t* tegn = nullptr) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t igjen = s.size() - i;
  if (c < 0x80) {
    if (tegn) *tegn = c;
    return 1;
  }
  auto [n, lav, hoy] = ledd(c);
  if (n == 0) return 0;
  if (igjen < 2 || b(i + 1) < lav || b(i + 1) > hoy) return 0;
  for (size_t k = 2; k < n; ++k)
    if (igjen <= k || (b(i + k) & 0xC0) != 0x80) return 0;
  if (tegn) {
    char32_t v = c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) v = (v << 6) | (b(i + k) & 0x3F);
    *tegn = v;
  }
  return n;
}

// How many bytes of an invalid sequence belong together: the lead byte and the
// continuation bytes that were still acceptable when it broke off.
size_t ugyldig_lengde(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  auto [n, lav, hoy] = ledd(c);
  if (n == 0) return 1;
  size_t k = 1;
  if (i + k < s.size() && b(i + k) >= lav && b(i + k) <= hoy) {
    ++k;
    while (k < n && i + k < s.size() && (b(i + k) & 0xC0) == 0x80) ++k;
  }
  return k;
}

bool er_mellomrom(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

}  // namespace

bool er_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = gyldig_lengde(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string utf8_eller_erstatning(std::string_view s) {
  std::string ut;
  ut.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t n = gyldig_lengde(s, i);
    if (n > 0) {
      ut.append(s.substr(i, n));
      i += n;
    } else {
      ut.append("\xEF\xBF\xBD");
      i += ugyldig_lengde(s, i);
    }
  }
  return ut;
}

std::string_view trim(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    char32_t c = 0;
    size_t n = gyldig_lengde(s, start, &c);
    if (n == 0 || !er_mellomrom(c)) break;
    start += n;
  }
  size_t slutt = s.size();
  while (slutt > start) {
    // Step back to the start of the last character.
    size_t k = slutt - 1;
    while (k > start && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80 && slutt - k < 4) --k;
    char32_t c = 0;
    size_t n = gyldig_lengde(s, k, &c);
    if (n != slutt - k || !er_mellomrom(c)) break;
    slutt = k;
  }
  return s.substr(start, slutt - start);
}

}  // namespace nivra::integration
