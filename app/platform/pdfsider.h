// PDF pages drawn natively: the size of every page, and one page drawn on white as a PNG
// picture together with the characters of its text and their boxes. Coordinates are points
// with the origin at the top left of the page as it is shown (its own rotation applied).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"

namespace nivra::plattform {

struct Sidemaal {
  float bredde = 0, hoyde = 0;
};

struct Pdftegn {
  std::string t;  // one character, UTF-8; empty when the code is not a character
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float gx = 0, gy = 0;  // the character's origin on its baseline
  float str = 0;         // font size in points
  float vinkel = 0;      // degrees, 0 up to but not including 360
  bool laget = false;    // made by the text extraction (line breaks), not drawn on the page
};

struct Pdfbilde {
  Sidemaal maal;
  uint32_t px_bredde = 0, px_hoyde = 0;
  std::string png;  // the bytes of an RGB PNG without alpha
  std::vector<Pdftegn> tegn;
};

// How a document failed to open: it needs a password, or something else went wrong (the
// library's own description in the error text).
inline constexpr const char* PDF_PASSORD = "passord";
// The drawing did not answer within its time limit and was stopped.
inline constexpr const char* PDF_FRIST = "frist";
// The drawing stopped without an answer (it ran out of memory or crashed).
inline constexpr const char* PDF_BORTE = "borte";

// The page sizes in page order; an error text (PDF_PASSORD for a password) when the file
// cannot be opened. Poppler works in a process of its own, which is ended when the answer has
// not come within `frist` (PDF_FRIST).
Result<std::vector<Sidemaal>> pdf_sidemaal(const std::filesystem::path& fil, std::chrono::milliseconds frist);

// How a page picture is encoded: compressed to travel to the page, or uncompressed for the
// back end's own use of it (the same pixels, at a tenth of the time).
enum class Pngform { komprimert, ukomprimert };

// Whether a page with this index exists is told by the empty error text "" (no such page).
// `skala` is pixels per point, already checked and limited by the caller. Without
// `merknader`, annotations and form fields are left out of the picture. Without `med_tegn`
// the characters are not listed. A page that is not drawn within `frist` is given up
// (PDF_FRIST): its drawing is stopped, not left running.
Result<Pdfbilde> pdf_tegn_side(const std::filesystem::path& fil, int side, float skala, bool merknader,
                               std::chrono::milliseconds frist, Pngform form = Pngform::komprimert,
                               bool med_tegn = true);

}  // namespace nivra::plattform
