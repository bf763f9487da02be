// The picture and PDF services (OpenCV, Tesseract, poppler) live in a module of their own,
// loaded the first time a picture or a PDF page is needed: linked into the program, their
// libraries (some two hundred with what they pull in) were loaded and bound at every start,
// a fifth of a second before main() on a command that reads no picture at all.
// The module hands the program one table of its entry points; this header is the contract
// between the two, and `Tabell::merke` refuses a module built from another version of it.
#pragma once

#include <cstddef>

#include "platform/pdfsider.h"
#include "platform/syn.h"

namespace nivra::plattform::synmodul {

inline constexpr const char* FILNAVN = "libnivra-syn.so";
inline constexpr const char* INNGANG = "nivra_syn_tabell";

// Where the module lies beside the running program: installed under lib/nivra next to bin/,
// or in the build tree's lib/nivra two folders above the programs (build/app/<part>/).
inline constexpr const char* MAPPER[] = {"../lib/nivra", "../../lib/nivra"};

struct Tabell {
  // The sizes of the table and of the records that cross it, as the module was built; a
  // module whose sizes differ from the program's was built from another version of them.
  std::size_t merke[6];
  decltype(&syn::mal_fra_hode) mal_fra_hode;
  decltype(&syn::dekod) dekod;
  decltype(&syn::grapiksler) grapiksler;
  decltype(&syn::fra_grapiksler) fra_grapiksler;
  decltype(&syn::forstorr) forstorr;
  decltype(&syn::les_tekst) les_tekst;
  decltype(&syn::finn_ansikter) finn_ansikter;
  decltype(&syn::kan_finne_ansikter) kan_finne_ansikter;
  decltype(&syn::finn_rektangler) finn_rektangler;
  decltype(&syn::sladd) sladd;
  decltype(&syn::lim_inn) lim_inn;
  decltype(&plattform::pdf_sidemaal) pdf_sidemaal;
  decltype(&plattform::pdf_tegn_side) pdf_tegn_side;
};

constexpr void sett_merke(std::size_t (&m)[6]) {
  m[0] = sizeof(Tabell);
  m[1] = sizeof(syn::Grenser);
  m[2] = sizeof(syn::Linje);
  m[3] = sizeof(syn::Sladdeordre);
  m[4] = sizeof(syn::Sladdet);
  m[5] = sizeof(Pdfbilde);
}

}  // namespace nivra::plattform::synmodul

extern "C" const nivra::plattform::synmodul::Tabell* nivra_syn_tabell();
