// The machine's image analysis: decoding a picture, recognising its text with word boxes,
// finding faces and the rectangles a licence plate may sit in. Tesseract and OpenCV stay
// behind this header. Every rectangle is normalised to the picture with its origin at the
// bottom left (x, y of the lower-left corner, width and height in 0..1).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace nivra::plattform::syn {

struct Flate {
  double x = 0, y = 0, bredde = 0, hoyde = 0;
};

struct Ord {
  // Offsets into the line's text in UTF-16 code units, as the page counts them.
  size_t start = 0, end = 0;
  Flate boks;
};

struct Linje {
  std::string tekst;
  Flate boks;
  float tillit = 0;
  std::vector<Ord> ord;
  // The baseline's angle in degrees, counter-clockwise as the picture is seen (0: level).
  double vinkel = 0;
};

struct Funnet {
  Flate boks;
  float tillit = 0;
};

struct Grenser {
  // Pixels a decoded picture may hold; a larger one is refused before it is decoded.
  long long storste_piksler = 60'000'000;
  // Time one recognition pass may take before it is stopped.
  int sekunder_per_lesing = 60;
};

class Bilde {
 public:
  virtual ~Bilde() = default;
  virtual int bredde() const = 0;
  virtual int hoyde() const = 0;
};

// Width and height from the header alone (any format the decoder knows), or nothing.
std::optional<std::pair<long long, long long>> mal_fra_hode(std::string_view bytes);

// Decodes the bytes (EXIF orientation applied) within the limits; an error text in Norwegian.
Result<std::unique_ptr<Bilde>> dekod(std::string_view bytes, const Grenser& g);

// Pixels of 4 bytes (blue, green, red, unused: cairo's RGB24 in memory) as an RGB PNG without
// compression or filters, for a picture that stays in the process: a copy and two checksums
// to make, and a copy to read, where a compressed one takes a tenth of a second a page; it
// decodes to the very same pixels. `rad` is the distance between rows in bytes. Empty for a
// picture without pixels.
std::string png_uten_komprimering(const unsigned char* bgrx, int bredde, int hoyde, size_t rad);

// The decoded picture's grey values, row by row (W × H bytes, 0 black, 255 white).
std::vector<unsigned char> grapiksler(const Bilde& b);

// A picture made of grey values (W × H bytes, row by row), for recognising a cut-out strip.
std::unique_ptr<Bilde> fra_grapiksler(int bredde, int hoyde, std::vector<unsigned char> data);

// A small picture enlarged for recognition: with L its longer side, by min(2, 3600 / L) when
// L is under 1800 pixels (smooth, bicubic); null when it is large enough as it is. Recognition
// reads small print at that size far better, and its boxes are normalised, so they fit either.
std::unique_ptr<Bilde> forstorr(const Bilde& b);

// Text lines in reading order, optionally only inside `omrade` and only lines at least
// `min_hoyde` of the region high. Fails when recognition cannot start or runs out of time.
// With `en_linje` the picture is read as one raw line of characters (a comb field's strip),
// with no layout analysis that could split it.
Result<std::vector<Linje>> les_tekst(const Bilde& b, const Grenser& g, std::optional<Flate> omrade = std::nullopt,
                                     double min_hoyde = 0, bool en_linje = false);

// Frontal faces in the whole picture.
Result<std::vector<Funnet>> finn_ansikter(const Bilde& b);

// Whether the face search can start on this thread (its data is installed); the reason when not,
// the same that `finn_ansikter` fails with.
Status kan_finne_ansikter();

struct Rektangelvalg {
  double min_forhold = 0.12, maks_forhold = 0.45;  // height / width
  double min_storrelse = 0.01;                      // of the larger side
  size_t maks_antall = 30;
  double maks_vinkelavvik = 25;                     // degrees from a right angle
  double min_tillit = 0.2;
};

// Four-cornered, nearly right-angled outlines such as a plate's frame, best first.
std::vector<Funnet> finn_rektangler(const Bilde& b, const Rektangelvalg& v);

// What a cleaned copy of a picture is painted with: solid boxes over text, and regions
// (faces, the user's blurs) pixelated into `ruter` cells across.
struct Pikselering {
  Flate boks;
  int ruter = 4;
};

// A rectangle turned with its text line: centre, width and height in pixels (origin top left)
// and the angle in degrees, counter-clockwise as the picture is seen.
struct Skraa {
  double vinkel = 0, cx = 0, cy = 0, bredde = 0, hoyde = 0;
};

// A box painted solid, with its label (UTF-8) centred in white when it fits.
struct Fyll {
  Flate boks;
  std::string merke;
  bool svart = false;  // pure black (black redaction) instead of the labelled boxes' dark grey
  std::optional<Skraa> skraa;  // painted turned instead of upright
};

// A pixel rectangle, origin at the top left.
struct Piksel {
  int x = 0, y = 0, bredde = 0, hoyde = 0;
};

// A rectangle of a picture with its pixels encoded on their own.
struct Utsnitt {
  Piksel rute;
  std::string bytes;
};

struct Sladdeordre {
  std::vector<Fyll> fyll;
  std::vector<Pikselering> pikseler;
  bool jpeg = false;  // else PNG
  int kvalitet = 92;
  // Areas whose pixels are kept before anything is painted (the encrypted cut-outs of a
  // pseudonymised copy), encoded as PNG, or as JPEG at quality 95 when `utsnitt_jpeg`.
  std::vector<Piksel> utsnitt;
  bool utsnitt_jpeg = false;
};

struct Sladdet {
  std::string bytes;
  int bredde = 0, hoyde = 0;
  std::vector<Utsnitt> utsnitt;
};

// The picture decoded in colour (EXIF orientation applied, as the analysis sees it), painted
// and encoded anew. The encoder writes pixels only: no EXIF, XMP, ICC or text chunks survive.
Result<Sladdet> sladd(std::string_view bytes, const Grenser& g, const Sladdeordre& o);

// The picture with the pieces pasted back in the given order (each clipped at the edges),
// encoded anew as PNG or as JPEG at `kvalitet`. A piece whose decoded size is not its
// rectangle's fails with "Et utsnitt har feil størrelse.". The answer's size is the
// decoded picture's, so the caller can compare it with the size the pieces were cut from.
Result<Sladdet> lim_inn(std::string_view bytes, const Grenser& g, const std::vector<Utsnitt>& biter, bool jpeg,
                        int kvalitet);

}  // namespace nivra::plattform::syn
