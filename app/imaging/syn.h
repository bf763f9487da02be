// The image analysis the folder reader and the copy writer use: text lines with word boxes,
// faces and Norwegian licence plates, as one JSON record per picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/kommando.h"
#include "core/result.h"
#include "platform/syn.h"

namespace nivra::imaging {

// The whole analysis of one picture's bytes (`Bildeanalyse`), or a Norwegian reason. Without
// `ansikter` the face search is left out and the answer lists no faces: everything else (text,
// plates, comb fields, size, failures) is the same as the whole analysis gives. For a reader
// that looks only at the text, such as the copy verifier.
Result<json> analyser(std::string_view bytes, const plattform::syn::Grenser& g = {}, bool ansikter = true);

// A cleaned copy of one picture (`sladd_bilde`): the order's boxes painted, faces
// pixelated, the picture encoded anew without metadata. The order is the command's JSON:
// {"fyll": [box], "pikseler": [{"boks": box, "ruter": n}], "format": "png" | "jpeg"} with
// boxes normalised as the analysis gives them.
// With "utsnitt" (pixel rectangles {x, y, bredde, hoyde}, origin top left) the answer also
// holds "utsnitt": each rectangle with "data", its pixels before painting as Base64 PNG (or
// JPEG with "utsnittformat": "jpeg").
Result<json> sladd(std::string_view bytes, const json& ordre, const plattform::syn::Grenser& g = {});

// The picture with the pieces ({x, y, bredde, hoyde, data}) pasted back in list order and
// encoded anew as "png" or "jpeg" (`lim_utsnitt`): {data, bredde, hoyde}.
Result<json> lim_inn(std::string_view bytes, const json& biter, const std::string& format, int kvalitet,
                     const plattform::syn::Grenser& g = {});

// Width and height of a PNG or JPEG from its header bytes alone.
std::optional<std::pair<long long, long long>> bildemal(std::string_view bytes);

// The overlapping tiles a face search over a W × H picture looks through (normalised boxes).
std::vector<plattform::syn::Flate> ruter(long long bredde, long long hoyde);

// A plate number ("AB 12345") found in recognised text, or nothing.
std::optional<std::string> finn_skilt(std::string_view tekst);

// The text reduced to ASCII letters and digits, the letters upper-cased.
std::string skilttekst(std::string_view tekst);

// Strict standard Base64: padding exactly as the length needs it.
Result<std::string> dekod_base64(std::string_view tekst);

// The JSON of a text line, with `ord` left out when it has no words.
json tekstboks_json(const plattform::syn::Linje& l);

}  // namespace nivra::imaging
