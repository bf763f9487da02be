// Desktop notifications through the session's notification service. Where none answers
// (a server, a test session) nothing is shown and the caller goes on.
#pragma once

#include <string>

namespace nivra::plattform {

// Shows one notification; answers whether the service took it.
bool varsle(const std::string& tittel, const std::string& tekst);

}  // namespace nivra::plattform
