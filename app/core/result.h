// Errors are values inside the back end and texts at its edge: a command either
// gives its value or one plain Norwegian text that the page shows unchanged.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace nivra {

struct Feil {
  std::string tekst;
};

inline Feil feil(std::string tekst) { return Feil{std::move(tekst)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T verdi) : v_(std::move(verdi)) {}
  Result(Feil f) : v_(std::move(f)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& verdi() & { return std::get<0>(v_); }
  const T& verdi() const& { return std::get<0>(v_); }
  T&& verdi() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }

  const std::string& feiltekst() const { return std::get<1>(v_).tekst; }
  Feil feil() const { return std::get<1>(v_); }

 private:
  std::variant<T, Feil> v_;
};

// A result without a value.
struct Ingenting {};
using Status = Result<Ingenting>;
inline Status ok() { return Ingenting{}; }

}  // namespace nivra

// Passes a failure on to the caller: NIVRA_PROV(x, f()) declares x or returns f()'s error.
#define NIVRA_PROV(navn, uttrykk)                  \
  auto navn##_resultat = (uttrykk);                \
  if (!navn##_resultat.ok()) return navn##_resultat.feil(); \
  auto& navn = *navn##_resultat
