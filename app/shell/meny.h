// The application's own menu entries: what they are called, their shortcuts and when they
// are enabled. Choosing one sends its id to the page ("meny"); the own quit entry starts
// the quit handshake. The page keeps the entries in step with what is open through four
// commands; the menu keeps nothing on disk.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/kommando.h"
#include "core/result.h"

namespace nivra::shell::meny {

// The live menu as the commands change it; the platform's menu unless a test puts a fake.
struct Menyflate {
  virtual ~Menyflate() = default;
  virtual void sett_pa(const std::string& id, bool pa) = 0;
  virtual Status sett_etikett(const std::string& id, const std::string& etikett) = 0;
  virtual Status sett_nylige(const std::vector<std::pair<std::string, std::string>>& punkter) = 0;
};

// The label of the "export this file" entry for a number of chosen files.
std::string eksportetikett(std::uint64_t antall);

// Builds the menu once into the main window (a shown window only) and installs it.
Status bygg(Skall* skall);

// What choosing an entry does: the quit entry quits or starts the handshake, the other own
// entries go to the page, anything else is ignored.
void valgt(const std::string& id, Skall* skall);

// meny_tilstand, meny_prosjekt, meny_utvalg, meny_nylige. Without a built menu they answer
// null and change nothing.
void registrer_kommandoer(Kommandotabell& t);

void sett_flate_for_test(Menyflate* f);

}  // namespace nivra::shell::meny
