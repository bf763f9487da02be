// The conversation between the PDF page service and its drawing process (`nivra-pdftegner`):
// Poppler draws in a process of its own, so a page that never ends (a shading that Poppler's
// cairo back end subdivides without bound) is stopped by ending that process, and nothing of
// Poppler's memory stays in the program. Both ends include this header; the words are plain
// bytes in this machine's order, over a socket the program made.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nivra::plattform::pdftrad {

inline constexpr const char* PROGRAM = "nivra-pdftegner";

// A request: its kind, then its fields.
enum class Art : uint8_t { sidemaal = 'I', side = 'S' };

// The first byte of every answer.
enum class Utfall : uint8_t { ok = 1, feil = 0 };

// Address space the drawing process may take: a page picture is at most 40 million pixels
// (160 MB in cairo's surface, as much again for its PNG), and a page whose drawing grows
// without bound (a mesh of ever more patches) ends in a failed allocation here, well before
// the machine is short of memory.
inline constexpr uint64_t MINNETAK = 3ull << 30;

// A drawing process that has waited this long for its next request ends itself; the program
// starts a new one for a later page (a few hundredths of a second) and never sends to one
// that has been idle for SLIPP_ETTER_MS or more, so the two never cross.
inline constexpr int STOPP_ETTER_MS = 30'000;
inline constexpr int SLIPP_ETTER_MS = 20'000;

// Appends and reads the words of the conversation.
struct Skriver {
  std::string b;
  template <class T>
  void tall(T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  void tekst(std::string_view s) {
    tall(static_cast<uint32_t>(s.size()));
    b.append(s);
  }
};

struct Leser {
  std::string_view r;
  bool brutt = false;
  template <class T>
  T tall() {
    T v{};
    if (r.size() < sizeof v) {
      brutt = true;
      return v;
    }
    std::memcpy(&v, r.data(), sizeof v);
    r.remove_prefix(sizeof v);
    return v;
  }
  std::string tekst() {
    auto n = tall<uint32_t>();
    if (brutt || r.size() < n) {
      brutt = true;
      return {};
    }
    std::string s(r.substr(0, n));
    r.remove_prefix(n);
    return s;
  }
};

}  // namespace nivra::plattform::pdftrad
