// Serves the embedded pages under the shell's own scheme: exact paths only, the file's
// content type, and on HTML pages the completed content-security policy with a fresh
// style nonce per response.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/nettvindu.h"

namespace nivra::shell {

// The placeholders the start page carries where the shell puts a fresh nonce.
inline constexpr const char* STIL_NONCE = "%NIVRA_STIL_NONCE%";
inline constexpr const char* SKRIPT_NONCE = "%NIVRA_SKRIPT_NONCE%";

struct Nettkontekst {
  // 'sha256-…' sources of every embedded script, computed when the pages were built.
  std::vector<std::string> skripthasher;
  // An embedded page file by its path below the page root ("/index.html").
  std::function<std::optional<std::string>(const std::string&)> les;
  // Fresh nonces; tests put a predictable one in.
  std::function<std::string()> ny_nonce;
};

// The policy with the script hashes and the nonces of one response filled in.
std::string fullfort_policy(const std::vector<std::string>& skripthasher, const std::vector<std::string>& stilnoncer,
                            const std::vector<std::string>& skriptnoncer);

std::string innholdstype(const std::string& sti);

plattform::Nettsvar svar_pa(const Nettkontekst& k, const std::string& sti);

// The context of the program's own pages: hashes from the build, files from the resources.
Nettkontekst innebygd_nettkontekst();

// A random nonce: 16 bytes from the system, Base64.
std::string tilfeldig_nonce();

}  // namespace nivra::shell
