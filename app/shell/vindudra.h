// Moving the window by its title strip. The page is drawn up to the window's top edge;
// it tells the back end where its drag areas are: whether the pointer is over one now
// (used while the window has the focus) and the rectangles of all of them and of the
// controls inside them (used while it has not). A press in the top band on a drag area
// moves the window; a double click there zooms it.
#pragma once

#include <array>
#include <vector>

#include "core/kommando.h"
#include "platform/nettvindu.h"

namespace nivra::shell::vindudra {

using Rute = std::array<double, 4>;  // left, top, width, height in page points

void dra_flater(std::vector<Rute> dra, std::vector<Rute> ikke);
void sett_over_dra(bool paa);
// In some drag rectangle and in no excluded one; right and bottom edges lie outside.
bool i_dra_flate(double px, double py);

// What a left-button press on the main window's page does.
plattform::Trykkutfall avgjor(const plattform::Trykk& t);

// dra_omraade, dra_flater.
void registrer_kommandoer(Kommandotabell& t);

void nullstill_for_test();

}  // namespace nivra::shell::vindudra
