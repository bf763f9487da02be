// Rows of the command table whose handler decodes a few required texts and answers what one
// function returns: `tekstkommando(f, "a", "b")` decodes "a", then "b" (so a missing argument
// is named as a hand-written handler would name it) and passes them to f, and `som_svar`
// turns what f returns into the answer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "core/kommando.h"

namespace nivra {

// A failure answers its text; a status answers null; an absent value answers null.
inline Svar som_svar(const Status& s) {
  if (!s.ok()) return s.feil();
  return json(nullptr);
}

template <class T>
Svar som_svar(const Result<std::optional<T>>& r) {
  if (!r.ok()) return r.feil();
  return *r ? json(**r) : json(nullptr);
}

template <class T>
Svar som_svar(const Result<T>& r) {
  if (!r.ok()) return r.feil();
  return json(*r);
}

template <class F, class... Navn>
Behandler tekstkommando(F f, Navn... navn) {
  return [f = std::move(f), navn = std::array<const char*, sizeof...(Navn)>{navn...}](const Kall& k) -> Svar {
    Argumenter a(k);
    std::array<std::string, sizeof...(Navn)> v;
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = a.tekst(navn[i]);
    return std::apply([&](const auto&... x) { return som_svar(f(x...)); }, v);
  };
}

}  // namespace nivra
