// The application's menu: GMenu models with one action per entry, shown from a menu
// button in the main window's title strip, with keyboard shortcuts that work wherever the
// focus is in the window. Own entries are described by the caller; the standard ones
// (About, Close Window, Undo … Select All, Full Screen, Minimize, Zoom) are the platform's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"

namespace nivra::plattform::meny {

struct Punkt {
  std::string id;       // empty: a separator
  std::string etikett;
  std::string snarvei;  // GTK's notation ("<Primary><Shift>o"), or empty
  bool pa = true;
  bool undermeny = false;  // an empty submenu, filled later by sett_undermeny
};

struct Oppsett {
  std::string tittel;            // the application menu's title (the product name)
  std::vector<Punkt> program;    // own entries of the application menu, after About
  std::vector<Punkt> fil;        // own entries of "File", before Close Window
  std::string avslutt;           // id of the own quit entry, last in the application menu
  std::string avslutt_etikett;
  std::string avslutt_snarvei;
};

// Builds the menu once, into the main window; `valgt` gets the id of each own entry
// chosen (a submenu's entries as the submenu's id + ":" + the entry's id).
Status bygg(const Oppsett& o, std::function<void(const std::string&)> valgt);

void sett_pa(const std::string& id, bool pa);
Status sett_etikett(const std::string& id, const std::string& etikett);
// Replaces a submenu's entries: pairs of (entry id, label).
Status sett_undermeny(const std::string& id, const std::vector<std::pair<std::string, std::string>>& punkter);

// For the test program: every entry of the menu, in order, as
// {meny, id, etikett, pa, snarveier}; and a shortcut pressed in the main window.
struct Tilstand {
  std::string meny, id, etikett;
  bool pa = false;
  std::vector<std::string> snarveier;
};
std::vector<Tilstand> tilstand();
bool trykk_snarvei(const std::string& snarvei);
// Whether the menu is open now; and, for pictures of it, the menu opened with the submenu
// of one title open (an empty title: only the menu), or closed (apne false).
bool apen();
bool vis_undermeny(const std::string& tittel, bool apne = true);
// The About dialog as shown: its title, version line, button texts and whether its icon
// was found in the icon theme.
struct Om {
  std::string tittel, versjon;
  std::vector<std::string> knapper;
  bool ikon = false;
};
std::optional<Om> om_tilstand();
void vis_om();
void lukk_om();

}  // namespace nivra::plattform::meny
