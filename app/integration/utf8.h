// Command-line arguments arrive as bytes; the job record holds text. These helpers turn
// the one into the other the way the rest of Nivra expects text to look.
#pragma once

#include <string>
#include <string_view>

namespace nivra::integration {

bool er_utf8(std::string_view bytes);

// Every byte sequence that is not UTF-8 becomes U+FFFD, one for each maximal invalid
// piece, so a path with a stray Latin-1 byte is still recognisable in a message.
std::string utf8_eller_erstatning(std::string_view bytes);

// Removes Unicode white space (not only ASCII) from both ends: a name pasted from a
// document often carries a no-break space.
std::string_view trim(std::string_view tekst);

}  // namespace nivra::integration
