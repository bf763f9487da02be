/*
 * Checks a byte string for valid UTF-8 by decoding each character and testing its value, stopping
 * at the first fault; an empty string is valid.
 */
#pragma once

#include <string_view>

namespace nivra::projects {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
inline bool gyldig_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int n;
    unsigned min;
    unsigned kp;
    if ((c & 0xE0) == 0xC0) { n = 1; kp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { n = 2; kp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { n = 3; kp = c & 0x07; min = 0x10000; }
    else return false;
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      kp = (kp << 6) | (d & 0x3F);
    }
    // The minimum for each length catches overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (kp < min || kp > 0x10FFFF || (kp >= 0xD800 && kp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace nivra::projects
