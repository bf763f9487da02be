// The PDF page service: `pdf_info` (the size of every page) and `pdf_side` (one page drawn as
// a PNG picture with its characters), so that the desk can lay a text layer exactly over the
// picture. The work runs on the worker pool; the drawing itself is the platform's.
#pragma once

#include <cstdint>
#include <string>

#include "core/kommando.h"

namespace nivra::files::pdfvisning {

// The largest picture drawn for one page, in pixels, and the largest scale asked for.
inline constexpr double PIKSELTAK = 40'000'000;
inline constexpr double STORSTE_SKALA = 8;

// The scale a page is drawn at: the asked one, lowered so the picture stays within the budget.
float virkelig_skala(float skala, float bredde, float hoyde);
// Whether a scale may be asked for: finite, above 0 and at most 8.
bool gyldig_skala(double skala);

Svar info(const std::string& sti);
Svar side(const std::string& sti, int64_t side, double skala, bool merknader);

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::files::pdfvisning
