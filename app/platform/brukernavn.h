// The account's real name ("Kari Nordmann"), for change-history records.
#pragma once

#include <optional>
#include <string>

namespace nivra::plattform {

// nullopt when the system does not know one.
std::optional<std::string> fullt_brukernavn();

}  // namespace nivra::plattform
