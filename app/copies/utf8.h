/*
 * Copies a byte string one UTF-8 sequence at a time, so the result is valid UTF-8 even where the
 * input is not.
 */
#pragma once

#include <string>
#include <string_view>

namespace nivra::copies {

// File names are bytes; texts shown to the user are UTF-8, with U+FFFD for what is not.
inline std::string utf8_erstatt(std::string_view s) {
  std::string ut;
  ut.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Number of continuation bytes to follow; 9 marks a byte that cannot start a sequence.
    size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 9;
    bool gyldig = n != 9;
    unsigned kp = n == 0 ? c : n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; gyldig && k <= n; ++k) {
      if (i + k >= s.size()) {
        gyldig = false;
        break;
      }
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) {
        gyldig = false;
        break;
      }
      kp = (kp << 6) | (d & 0x3F);
    }
    static constexpr unsigned minst[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past U+10FFFF: C0 AF decodes to 0x2F, below
    // the 0x80 two bytes require.
    if (gyldig && (kp < minst[n] || kp > 0x10FFFF || (kp >= 0xD800 && kp <= 0xDFFF))) gyldig = false;
    if (gyldig) {
      ut.append(s.substr(i, n + 1));
      i += n + 1;
    } else {
      ut += "\xEF\xBF\xBD";
      // Only one byte is skipped, so E2 82 41 gives two replacements and keeps the "A".
      ++i;
    }
  }
  return ut;
}

}  // namespace nivra::copies
