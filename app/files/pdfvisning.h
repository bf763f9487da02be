// The PDF page service: `pdf_info` (the size of every page) and `pdf_side` (one page drawn as
// a PNG picture with its characters), so that the desk can lay a text layer exactly over the
// picture. The work runs on the worker pool; the drawing itself is the platform's.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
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

// How long Poppler may work on one request (opening a document, or drawing one page) before
// it is stopped: far beyond any real page at the scales asked for (a second or two), and below
// the page's own limit of 120 seconds, so the reader hears the reason from here.
inline constexpr std::chrono::milliseconds SIDEFRIST{60'000};

Svar info(const std::string& sti, std::chrono::milliseconds frist = SIDEFRIST);
// With `behold` the picture stays in the back end for the picture commands, and `bilde` is its
// reference ("nivra-side:" and a number) instead of the PNG: a page the back end paints or
// reads itself never travels to the page and back. Without `med_tegn` the list is empty.
// A page that overran its time limit once is refused at once when it is asked for again at
// the same or a larger scale (the reader, the copy and its check each ask for it).
Svar side(const std::string& sti, int64_t side, double skala, bool merknader, bool behold = false, bool med_tegn = true,
          std::chrono::milliseconds frist = SIDEFRIST);

// The page pictures kept for the picture commands, each a PNG by its reference. A picture is
// let go once a command used it with success; beyond a bound the oldest give way.
inline constexpr size_t BEHOLDTE_SIDER = 24;
inline constexpr size_t BEHOLDTE_BYTE = 768u * 1024 * 1024;
// A picture kept this long was never used with success (its command failed or never came):
// it goes when the next one is kept. Every reader and copy uses its page within seconds.
inline constexpr std::chrono::minutes BEHOLDTE_ALDER{5};
std::string behold_sidebilde(std::string png);
// The picture of a reference, or null when none is kept under it.
std::shared_ptr<const std::string> beholdt_sidebilde(const std::string& referanse);
void slipp_sidebilde(const std::string& referanse);
// Whether a picture command's argument names a kept page picture rather than holding one.
bool er_sidereferanse(const std::string& tekst);
// The answer to a reference that names no kept picture.
inline constexpr const char* SIDEBILDET_BORTE = "Sidebildet er ikke lenger i Nivra. Les filen på nytt.";

void registrer_kommandoer(Kommandotabell& t);

}  // namespace nivra::files::pdfvisning
