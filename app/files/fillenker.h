// One-time links through which the page fetches a file's bytes from the page scheme as an
// ArrayBuffer, instead of a Base64 text inside a command answer that the page then parses
// and decodes (three copies of every file, each larger than the file). The page asks for a
// link to a path (`fil_lenke`, the same files `read_file_b64` reads); the link names only an
// unguessable token, never the path, and works once.
#pragma once

#include <cstddef>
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

}  // namespace nivra::files
