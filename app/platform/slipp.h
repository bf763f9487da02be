// Files dragged onto a window from outside (the file manager, the desktop). The page itself
// never learns the paths of a drop, so the window follows the drag and tells the shell:
// when files enter the window, when the drag leaves it, and the paths when they are dropped.
// Only local files count; a dragged link or text is left to the page, and nothing dropped
// ever moves or deletes the originals (a drop is always taken as a copy).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nivra::plattform {

enum class Slipptype { Inn, Ut, Slipp };

struct Slipp {
  Slipptype type = Slipptype::Inn;
  std::vector<std::string> stier;  // local paths, in the order the source gave them
};
// On the main thread; the label of the window the drag is over.
using Slippmottaker = std::function<void(const std::string& vindu, const Slipp& s)>;

// The local paths of a text/uri-list: file URIs of this machine (no host, "localhost" or this
// host's name) in order; comment lines, other schemes, other hosts and bad URIs left out.
std::vector<std::string> lokale_stier(const std::string& uriliste);

// Plays a drag of `uriliste` from outside over a window's page through the same steps as a
// real one: the files enter, and with `slipp` the drag leaves the page and the files are
// dropped. For the test program, which cannot drive a drag of the display server.
void spill_slipp(const std::string& vindu, const std::string& uriliste, bool slipp);

}  // namespace nivra::plattform
