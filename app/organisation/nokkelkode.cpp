/*
 * Makes twelve-character codes from random bytes and brings typed ones back to the same form. Both
 * directions use the one alphabet from the header, so a code that vis_kode has split into groups
 * reads back unchanged. Typed text is walked by code point and not by byte, since a pasted blank
 * can take several bytes.
 */
#include "organisation/nokkelkode.h"

#include "organisation/tekster.h"

namespace nivra::organisation::nokkelpakke {

namespace {

// Unicode White_Space, as the code points a user may paste between the groups.
bool er_blank(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The next code point of UTF-8 text; a broken sequence reads as U+FFFD (refused later).
char32_t neste(std::string_view t, std::size_t& i) {
  auto b = static_cast<unsigned char>(t[i++]);
  if (b < 0x80) return b;
  // n is the number of bytes after the lead byte. For C2 A0 it is 1: the lead gives 2, and 2 * 64
  // + 0x20 is 0xA0. On a broken sequence i has already passed the lead byte, so the caller's loop
  // still moves on.
  std::size_t n = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
  if (n == 0 || i + n > t.size()) return 0xFFFD;
  char32_t c = b & (0x3F >> n);
  for (std::size_t k = 0; k < n; ++k) {
    auto f = static_cast<unsigned char>(t[i + k]);
    if ((f & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (f & 0x3F);
  }
  i += n;
  return c;
}

}  // namespace

keys::Hemmelig kode_fra_bytes(const std::array<std::uint8_t, 8>& bytes) {
  std::uint64_t x = 0;
  for (auto b : bytes) x = (x << 8) | b;
  keys::Hemmelig kode(KODELENGDE);
  // The shift runs from 59 down to 4, which leaves the lowest four bits unused. A first byte of
  // 0x08 sets bit 59 alone, so the code starts with "1".
  for (std::size_t k = 0; k < KODELENGDE; ++k) kode[k] = static_cast<std::uint8_t>(ALFABET[(x >> (59 - 5 * k)) & 31]);
  x = 0;
  return kode;
}

Result<keys::Hemmelig> ny_kode() {
  auto r = keys::tilfeldig(8);
  if (!r.ok()) return Feil{r.feiltekst()};
  std::array<std::uint8_t, 8> b{};
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = (*r)[i];
  auto kode = kode_fra_bytes(b);
  // These bytes give the code away as surely as the code itself.
  keys::visk(b.data(), b.size());
  return kode;
}

std::string vis_kode(std::string_view kode) {
  std::string ut;
  ut.reserve(kode.size() + 2);
  for (std::size_t i = 0; i < kode.size(); ++i) {
    if (i == 4 || i == 8) ut += '-';
    ut += kode[i];
  }
  return ut;
}

Result<keys::Hemmelig> normaliser_kode(std::string_view tekst) {
  keys::Hemmelig kode(KODELENGDE);
  std::size_t n = 0;
  bool for_lang = false;
  for (std::size_t i = 0; i < tekst.size();) {
    char32_t c = neste(tekst, i);
    if (c == '-' || er_blank(c)) continue;
    // Letters are raised first so that i, l and o also meet the replacements below.
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    if (c == 'I' || c == 'L') c = '1';
    if (c == 'O') c = '0';
    // The range test must come before the cast: U+0141 cut down to one byte would be 0x41 and pass
    // as "A".
    if (c >= 0x80 || ALFABET.find(static_cast<char>(c)) == std::string_view::npos) return Feil{std::string(tekster::kode_stemmer_ikke)};
    if (n < KODELENGDE)
      kode[n++] = static_cast<std::uint8_t>(c);
    else
      for_lang = true;
  }
  // n stops at twelve, so only for_lang can tell that there was more. The loop runs on past twelve
  // so that a wrong character later in the text is still reported before the length.
  if (n != KODELENGDE || for_lang) return Feil{std::string(tekster::kode_lengde)};
  return kode;
}

}  // namespace nivra::organisation::nokkelpakke
