/*
 * Answers a page request from the embedded files. svar_pa maps the root to the index page, refuses
 * unclean paths before any lookup, and picks the content type from the file ending. For HTML it
 * first puts nonces into the text and then builds the policy from those same nonces, so page and
 * header agree. Files and nonces come in through functions in Nettkontekst, which
 * innebygd_nettkontekst fills for the real program.
 */
#include "shell/nettside.h"


#include <array>
#include <sstream>
#include <stdexcept>

#include "core/base64.h"
#include "core/tilfeldig.h"
#include "platform/ressurser.h"

namespace nivra::shell {

namespace {

// Calls til once for each occurrence, so two placeholders get two different nonces, and adds each
// one to brukt for the policy.
std::string erstatt_alle(std::string tekst, const std::string& fra, const std::function<std::string()>& til,
                         std::vector<std::string>& brukt) {
  size_t pos = 0;
  while ((pos = tekst.find(fra, pos)) != std::string::npos) {
    std::string n = til();
    brukt.push_back(n);
    tekst.replace(pos, fra.size(), n);
    // Continues after the inserted text, so a replacement is not searched again.
    pos += n.size();
  }
  return tekst;
}

// Only plain absolute paths are looked up: no empty, "." or ".." segments, no backslashes.
bool ren_sti(const std::string& sti) {
  // The empty check comes first, since sti[0] is read next.
  if (sti.empty() || sti[0] != '/' || sti.find('\\') != std::string::npos || sti.find('\0') != std::string::npos)
    return false;
  size_t i = 1;
  // Running up to and including size() gives a trailing slash an empty last segment: "/a/" yields
  // "a" and then "", and is refused. "/" alone is refused the same way, so svar_pa must map it
  // first.
  while (i <= sti.size()) {
    size_t j = sti.find('/', i);
    if (j == std::string::npos) j = sti.size();
    std::string del = sti.substr(i, j - i);
    if (del.empty() || del == "." || del == "..") return false;
    i = j + 1;
  }
  return true;
}

}  // namespace

std::string fullfort_policy(const std::vector<std::string>& skripthasher, const std::vector<std::string>& stilnoncer,
                            const std::vector<std::string>& skriptnoncer) {
  std::string skript = "'self' 'wasm-unsafe-eval'";
  // Hashes are added as they stand and must bring their own quotes; nonces are bare and get quotes
  // and prefix here.
  for (const auto& h : skripthasher) skript += " " + h;
  for (const auto& n : skriptnoncer) skript += " 'nonce-" + n + "'";
  // Browsers that know nonces ignore 'unsafe-inline' once a nonce is listed, so it only has effect
  // for pages without a style placeholder.
  std::string stil = "'self' 'unsafe-inline'";
  for (const auto& n : stilnoncer) stil += " 'nonce-" + n + "'";
  // The command channel is WebKit's message handler, not an address. Pages may fetch only
  // the program's own embedded assets (pdf.js reads its fonts and character maps that way);
  // nothing on disk and nothing off the machine.
  return "default-src 'self'; script-src " + skript + "; style-src " + stil +
         "; img-src 'self' data: blob:; font-src 'self'; media-src 'self'; worker-src 'self' blob:; "
         "connect-src 'self'; base-uri 'self'; object-src 'none'; frame-src 'none'; child-src 'none'; "
         "form-action 'none'";
}

std::string innholdstype(const std::string& sti) {
  // The ending is what follows the last dot, in lower case: "/vinter.JPG" gives "jpg" and
  // image/jpeg. Without a dot, or with an unknown ending, the generic binary type is used.
  auto punkt = sti.rfind('.');
  std::string e = punkt == std::string::npos ? "" : sti.substr(punkt + 1);
  for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::array<std::pair<const char*, const char*>, 17> typer{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"webp", "image/webp"},
      {"gif", "image/gif"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"ttf", "font/ttf"},
      {"mp4", "video/mp4"},
      {"wasm", "application/wasm"},
      {"txt", "text/plain; charset=utf-8"},
  }};
  for (const auto& [ende, type] : typer)
    if (e == ende) return type;
  return "application/octet-stream";
}

plattform::Nettsvar svar_pa(const Nettkontekst& k, const std::string& forespurt) {
  std::string sti = forespurt == "/" || forespurt.empty() ? "/index.html" : forespurt;
  std::optional<std::string> innhold;
  // A refused path, a missing les and an unknown file all end in the same 404.
  if (ren_sti(sti) && k.les) innhold = k.les(sti);
  if (!innhold) {
    // Nothing outside the embedded table is ever served, neither from disk nor the network.
    return {404, "Ikke funnet", {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}}};
  }
  plattform::Nettsvar s;
  std::string type = innholdstype(sti);
  // With no-store a page is not reused from the cache along with its old nonce.
  s.hoder = {{"Content-Type", type}, {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}};
  if (type.rfind("text/html", 0) == 0) {
    auto nonce = k.ny_nonce ? k.ny_nonce : tilfeldig_nonce;
    // Kept apart so that a style nonce does not also permit a script.
    std::vector<std::string> stil, skript;
    std::string side = erstatt_alle(std::move(*innhold), STIL_NONCE, nonce, stil);
    side = erstatt_alle(std::move(side), SKRIPT_NONCE, nonce, skript);
    // Must follow both replacements, which fill the two lists.
    s.hoder.emplace_back("Content-Security-Policy", fullfort_policy(k.skripthasher, stil, skript));
    s.kropp = std::move(side);
  } else {
    s.kropp = std::move(*innhold);
  }
  return s;
}

std::string tilfeldig_nonce() {
  // 16 bytes become 24 Base64 characters. Without random bytes it throws rather than return a weak
  // nonce.
  auto b = tilfeldige_bytes(16);
  if (!b) throw std::runtime_error("getrandom");
  return base64_kod(*b);
}

Nettkontekst innebygd_nettkontekst() {
  Nettkontekst k;
  // Lies outside "/app", the prefix les puts before every path, so a page request does not reach
  // it.
  auto hasher = plattform::innebygd_fil("/meta/skripthasher.txt");
  if (!hasher) throw std::runtime_error("programmet mangler de innebygde sidene");
  std::istringstream inn(*hasher);
  for (std::string linje; std::getline(inn, linje);)
    if (!linje.empty()) k.skripthasher.push_back(linje);
  k.les = [](const std::string& sti) { return plattform::innebygd_fil("/app" + sti); };
  k.ny_nonce = tilfeldig_nonce;
  return k;
}

}  // namespace nivra::shell
