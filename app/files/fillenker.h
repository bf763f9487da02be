// One-time links through which the page fetches a file's bytes from the page scheme as an
// ArrayBuffer, instead of a Base64 text inside a command answer that the page then parses
// and decodes (three copies of every file, each larger than the file). The page asks for a
// link to a path (`fil_lenke`, the same files `read_file_b64` reads); the link names only an
// unguessable token, never the path, and works once.
// Copies go the other way the same road: the page asks for a write link to a path
// (`fil_skrivelenke`, the same checks as `write_file_b64`), and posts the bytes to it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/nettvindu.h"

namespace nivra::files {

// The path below the page root under which links are served ("/.fil/<token>").
inline constexpr const char* LENKEROT = "/.fil/";
// Links not fetched are forgotten beyond this many, oldest first.
inline constexpr std::size_t MAKS_LENKER = 256;

// A new link to the path: the page-root path to fetch.
std::string lag_fillenke(const std::string& sti);

// The path of a link's page-root path, which is forgotten by asking; nothing for a path
// that is no link, one already fetched, or one forgotten.
std::optional<std::string> ta_fillenke(const std::string& sidesti);

// The scheme's answer for a link's file, read here (call it off the main thread): its bytes,
// or 404 with the text read_file_b64 gives for the same file.
plattform::Nettsvar fillenkesvar(const std::string& fil);

// The answer for a path under LENKEROT that is no live link.
plattform::Nettsvar ukjent_fillenke();

// The path below the page root under which the page posts a copy's bytes ("/.skriv/<token>").
inline constexpr const char* SKRIVEROT = "/.skriv/";
// The largest body a write link takes; a copy is never larger than what can be read.
inline constexpr std::uint64_t SKRIVEGRENSE = std::uint64_t(1) << 30;

// What a write link stands for: the path, and the number of bytes the page said it sends
// (a body of another length was cut on the way and is not written). A long copy may come in
// pieces of `del` bytes each, the last one shorter, posted one after the other to the same
// link: the page then never holds more than a piece twice over while it is sent.
struct Skrivelenke {
  std::string sti;
  std::uint64_t lengde = 0;
  // 0: the whole copy in one post.
  std::uint64_t del = 0;
  // The pieces so far.
  std::string mottatt;

  // The length the next post must have.
  std::uint64_t neste() const {
    auto rest = lengde - mottatt.size();
    return del == 0 ? rest : std::min(del, rest);
  }
};

// A new write link to the path: the page-root path to post to. Unused ones are forgotten
// beyond MAKS_LENKER, oldest first, as the read links are.
std::string lag_skrivelenke(const std::string& sti, std::uint64_t lengde, std::uint64_t del = 0);

// The write link of a page-root path, which is forgotten by asking; nothing for a path
// that is no write link, one already used, or one forgotten.
std::optional<Skrivelenke> ta_skrivelenke(const std::string& sidesti);

// Puts a link taken for one piece back under its page-root path, for the next piece.
void legg_tilbake_skrivelenke(const std::string& sidesti, Skrivelenke lenke);

// The scheme's answer to a post: a small JSON object, {"ok":true} or {"feil":"<text>"},
// the text the command would have failed with.
plattform::Nettsvar skrivesvar(const std::optional<std::string>& feiltekst);

// The answer to a piece before the last: {"mottatt":<bytes so far>}.
plattform::Nettsvar delsvar(std::uint64_t mottatt);

}  // namespace nivra::files
