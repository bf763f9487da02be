// Comb fields of scanned forms: rows of printed boxes with one character in each, found by
// their lines in the pixels, since general recognition reads the box lines as strokes and
// breaks the characters apart. Pixel geometry, origin top left.
#pragma once

#include <string>
#include <vector>

namespace nivra::imaging {

struct Rute {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;   // divider centre to divider centre, line to line
  int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;  // inside the dividers and lines
  bool har_blekk = false;
  int bx0 = 0, bx1 = 0, by0 = 0, by1 = 0;  // the ink inside (when there is any)
  bool fylt = false;
};

struct Rutefelt {
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  std::vector<Rute> ruter;
  int rutehoyde = 0;
};

// The fields of a grey picture (W × H bytes, row by row): boxes between two level lines,
// divided by evenly spaced strokes, at least four of them.
std::vector<Rutefelt> finn_rutefelt(const unsigned char* gra, int W, int H);

// Fields in one row read as one sequence of boxes, left to right.
std::vector<std::vector<Rutefelt>> grupper_rutefelt(std::vector<Rutefelt> felt);

// Eleven digits that form a valid national identity number or D-number.
bool gyldig_fodselsnummer(const std::string& sifre);

}  // namespace nivra::imaging
