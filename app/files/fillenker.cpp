#include "files/fillenker.h"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "files/tilgang.h"
#include "core/filer.h"
#include "core/tilfeldig.h"

namespace nivra::files {

namespace {

std::mutex LAS;
// Token and path, oldest first.
std::deque<std::pair<std::string, std::string>> LENKER;

std::string nytt_token() {
  auto t = tilfeldig_hex(16);
  if (!t) throw std::runtime_error("getrandom");
  return *t;
}

}  // namespace

std::string lag_fillenke(const std::string& sti) {
  auto token = nytt_token();
  std::lock_guard las(LAS);
  LENKER.emplace_back(token, sti);
  while (LENKER.size() > MAKS_LENKER) LENKER.pop_front();
  return std::string(LENKEROT) + token;
}

std::optional<std::string> ta_fillenke(const std::string& sidesti) {
  std::string rot = LENKEROT;
  if (sidesti.rfind(rot, 0) != 0) return std::nullopt;
  auto token = sidesti.substr(rot.size());
  if (token.size() != 32) return std::nullopt;
  std::lock_guard las(LAS);
  for (auto it = LENKER.begin(); it != LENKER.end(); ++it) {
    if (it->first != token) continue;
    auto sti = std::move(it->second);
    LENKER.erase(it);
    return sti;
  }
  return std::nullopt;
}

namespace {

plattform::Nettsvar tekstsvar(std::string tekst) {
  return {404, std::move(tekst), {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-store"}}};
}

}  // namespace

plattform::Nettsvar fillenkesvar(const std::string& fil) {
  auto innhold = les_fil(fil, LESEGRENSE);
  if (!innhold) return tekstsvar("Kunne ikke lese " + fil + ": " + innhold.feiltekst());
  return {200,
          std::move(*innhold),
          {{"Content-Type", "application/octet-stream"}, {"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}}};
}

plattform::Nettsvar ukjent_fillenke() { return tekstsvar("Lenken til filen er brukt eller finnes ikke."); }

}  // namespace nivra::files
