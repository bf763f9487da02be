/*
 * Keeps two books in memory of one-time links, one for files the page reads and one for files it
 * writes, and builds the answers sent back for them. Making a link stores a value under a new
 * random token. Asking for the link takes the value out, so a write link must be put back while
 * more pieces are to come. Each book guards its entries with its own lock.
 */
#include "files/fillenker.h"

#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "files/tilgang.h"
#include "core/filer.h"
#include "core/kommando.h"
#include "core/tilfeldig.h"

namespace nivra::files {

namespace {

// Throws when the kernel gives no bytes, so no link is made with an empty token.
std::string nytt_token() {
  auto t = tilfeldig_hex(16);
  if (!t) throw std::runtime_error("getrandom");
  return *t;
}

// One-time tokens under one page-root path, each standing for a value, oldest first.
template <class Verdi>
class Lenkebok {
 public:
  explicit Lenkebok(const char* rot) : rot_(rot) {}

  std::string lag(Verdi v) {
    auto token = nytt_token();
    legg(token, std::move(v));
    return rot_ + token;
  }

  // Puts a value taken back under its token, as the newest.
  void legg_tilbake(const std::string& sidesti, Verdi v) {
    // A path outside this root is dropped silently, and the value with it.
    if (sidesti.rfind(rot_, 0) == 0) legg(sidesti.substr(rot_.size()), std::move(v));
  }

  std::optional<Verdi> ta(const std::string& sidesti) {
    if (sidesti.rfind(rot_, 0) != 0) return std::nullopt;
    auto token = sidesti.substr(rot_.size());
    // Sixteen bytes in hexadecimal are 32 characters, so another length cannot be a token.
    if (token.size() != 32) return std::nullopt;
    std::lock_guard las(las_);
    for (auto it = lenker_.begin(); it != lenker_.end(); ++it) {
      if (it->first != token) continue;
      // Moved out and erased under one lock: of two simultaneous requests for a link, one gets the
      // value and the other nothing.
      auto v = std::move(it->second);
      lenker_.erase(it);
      return v;
    }
    return std::nullopt;
  }

 private:
  // Takes the lock itself, and the mutex is not recursive, so a caller must not hold it.
  void legg(std::string token, Verdi v) {
    std::lock_guard las(las_);
    lenker_.emplace_back(std::move(token), std::move(v));
    while (lenker_.size() > MAKS_LENKER) lenker_.pop_front();
  }

  std::string rot_;
  std::mutex las_;
  std::deque<std::pair<std::string, Verdi>> lenker_;
};

// One book for the whole run, made at the first call. The write links have another, so a read
// token opens nothing there.
Lenkebok<std::string>& leselenker() {
  static Lenkebok<std::string> b(LENKEROT);
  return b;
}

Lenkebok<Skrivelenke>& skrivelenker() {
  static Lenkebok<Skrivelenke> b(SKRIVEROT);
  return b;
}

}  // namespace

std::string lag_fillenke(const std::string& sti) { return leselenker().lag(sti); }

std::optional<std::string> ta_fillenke(const std::string& sidesti) { return leselenker().ta(sidesti); }

std::string lag_skrivelenke(const std::string& sti, std::uint64_t lengde, std::uint64_t del) {
  return skrivelenker().lag(Skrivelenke{sti, lengde, del, {}});
}

std::optional<Skrivelenke> ta_skrivelenke(const std::string& sidesti) { return skrivelenker().ta(sidesti); }

void legg_tilbake_skrivelenke(const std::string& sidesti, Skrivelenke lenke) {
  skrivelenker().legg_tilbake(sidesti, std::move(lenke));
}

plattform::Nettsvar skrivesvar(const std::optional<std::string>& feiltekst) {
  // The text can quote a path with bytes that are not UTF-8; a plain dump throws on those, so they
  // are replaced below.
  json svar = feiltekst ? json{{"feil", *feiltekst}} : json{{"ok", true}};
  return {feiltekst ? 409 : 200,
          svar.dump(-1, ' ', false, json::error_handler_t::replace),
          {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}}};
}

plattform::Nettsvar delsvar(std::uint64_t mottatt) {
  return {200, json{{"mottatt", mottatt}}.dump(), {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}}};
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
