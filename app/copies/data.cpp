/*
 * Turns Base64 text into bytes in two stages: a scan of characters, length and leftover bits that
 * can name the fault, then base64_dekod for the decoding itself.
 */
#include "copies/data.h"

#include "copies/tekster.h"
#include "core/base64.h"

namespace nivra::copies {

namespace {

int verdi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

Feil ugyldig(std::string_view grunn) { return feil(tekst::fyll(tekst::ugyldig_data, grunn)); }

}  // namespace

Result<std::string> dekod_data(std::string_view b64) {
  for (size_t i = 0; i < b64.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(b64[i]);
    // A '=' passes in the last two places, given a length divisible by four, and one in the second
    // last place needs another after it.
    bool utfylling =
        c == '=' && i + 2 >= b64.size() && b64.size() % 4 == 0 && (i + 1 == b64.size() || b64[i + 1] == '=');
    if (verdi(c) < 0 && !utfylling) return ugyldig(tekst::fyll(tekst::b64_tegn, std::to_string(i)));
  }
  if (b64.size() % 4 != 0) return ugyldig(tekst::b64_lengde);
  if (!b64.empty()) {
    // Canonical: the bits the padding leaves over must be zero.
    size_t fyll = b64.back() == '=' ? (b64[b64.size() - 2] == '=' ? 2 : 1) : 0;
    if (fyll > 0) {
      // "QQ==" passes: Q is 16, whose low four bits are zero. "QR==" is refused, since R is 17.
      int siste = verdi(static_cast<unsigned char>(b64[b64.size() - 1 - fyll]));
      if ((fyll == 2 && (siste & 0x0F)) || (fyll == 1 && (siste & 0x03))) return ugyldig(tekst::b64_utfylling);
    }
  }
  auto ut = base64_dekod(b64);
  if (!ut) return ugyldig(tekst::b64_utfylling);
  return std::move(*ut);
}

}  // namespace nivra::copies
