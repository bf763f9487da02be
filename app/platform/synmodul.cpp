// The module's one exported entry: the table of its services (see synmodul.h).
#include "platform/synmodul.h"

namespace {

using namespace nivra::plattform;

synmodul::Tabell lag_tabell() {
  // Zeroed first, so an entry of `Tabell` not set below stays null; the loader compares only
  // `merke`, not each pointer, before calls go through the table.
  synmodul::Tabell t{};
  synmodul::sett_merke(t.merke);
  t.mal_fra_hode = &syn::mal_fra_hode;
  t.dekod = &syn::dekod;
  t.grapiksler = &syn::grapiksler;
  t.fra_grapiksler = &syn::fra_grapiksler;
  t.forstorr = &syn::forstorr;
  t.les_tekst = &syn::les_tekst;
  t.finn_ansikter = &syn::finn_ansikter;
  t.kan_finne_ansikter = &syn::kan_finne_ansikter;
  t.finn_rektangler = &syn::finn_rektangler;
  t.sladd = &syn::sladd;
  t.lim_inn = &syn::lim_inn;
  t.pdf_sidemaal = &pdf_sidemaal;
  t.pdf_tegn_side = &pdf_tegn_side;
  return t;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const synmodul::Tabell* nivra_syn_tabell() {
  // Built once, on the first call, and kept in static storage, so the loader can hold on to the
  // pointer while the module stays loaded.
  static const synmodul::Tabell t = lag_tabell();
  return &t;
}
