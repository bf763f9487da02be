/*
 * Looks up a command by name, runs it here or through a work queue, and hands its value or error
 * text to the callback. utfor does the lookup and chooses where to run; kjor_trygt calls the
 * handler and turns exceptions into error answers. The handler reads its arguments through
 * Argumenter, whose dekod picks a conversion by the wanted type; a mismatch is thrown as a
 * runtime_error, rethrown as Argumentfeil with the key and command name, and ends as text in
 * kjor_trygt.
 */
#include "core/kommando.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace nivra {

void Kommandotabell::legg_til(Kommando k) {
  // The name is copied first because k is moved into the table, and both the key and the error
  // text still need it.
  std::string navn = k.navn;
  if (!kommandoer_.emplace(navn, std::move(k)).second)
    throw std::logic_error("Nivra: kommandoen " + navn + " er registrert to ganger");
}

const Kommando* Kommandotabell::finn(std::string_view navn) const {
  // The map compares with std::less<>, so the lookup needs no std::string. The pointer returned
  // stays valid when more commands are added, since map nodes do not move.
  auto it = kommandoer_.find(navn);
  return it == kommandoer_.end() ? nullptr : &it->second;
}

std::vector<std::string> Kommandotabell::navn() const {
  std::vector<std::string> ut;
  ut.reserve(kommandoer_.size());
  for (const auto& [n, _] : kommandoer_) ut.push_back(n);
  return ut;
}

std::string tekst_ukjent_kommando(std::string_view navn) {
  return "Command " + std::string(navn) + " not found";
}

std::string tekst_ugyldige_argumenter(std::string_view nokkel, std::string_view kommando, std::string_view grunn) {
  return "invalid args `" + std::string(nokkel) + "` for command `" + std::string(kommando) + "`: " + std::string(grunn);
}

std::string tekst_mangler_nokkel(std::string_view kommando, std::string_view nokkel) {
  return "command " + std::string(kommando) + " missing required key " + std::string(nokkel);
}

namespace {

std::string typenavn(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean `" + v.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string: return "string " + v.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

[[noreturn]] void feil_type(const json& v, const char* ventet) {
  throw std::runtime_error("invalid type: " + typenavn(v) + ", expected " + ventet);
}

std::string som_tekst(const json& v) {
  if (!v.is_string()) feil_type(v, "a string");
  return v.get<std::string>();
}

// The JSON library stores an integer as unsigned or signed, so each kind has its own range check.
// Floating point is refused even when whole: 3.0 does not pass as 3.
template <class I>
I som_heltall(const json& v, const char* ventet) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    // For std::uint32_t the highest value is 4294967295, so 4294967296 is refused instead of
    // wrapping to 0.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
      throw std::runtime_error("invalid value: integer `" + v.dump() + "`, expected " + ventet);
    return static_cast<I>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    // The lower bound is compared signed, so -1 fails for unsigned types, whose lowest value is 0.
    // The upper bound is compared unsigned and only for positive i, because a negative number cast
    // to unsigned would become huge.
    if (i < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
        (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<I>::max())))
      throw std::runtime_error("invalid value: integer `" + v.dump() + "`, expected " + ventet);
    return static_cast<I>(i);
  }
  feil_type(v, ventet);
}

double som_tall(const json& v) {
  if (!v.is_number()) feil_type(v, "a number");
  return v.get<double>();
}

Boks som_boks(const json& v) {
  if (!v.is_array()) feil_type(v, "an array of four numbers");
  if (v.size() != 4)
    throw std::runtime_error("invalid length " + std::to_string(v.size()) + ", expected an array of length 4");
  Boks b{};
  for (size_t i = 0; i < 4; ++i) b[i] = som_tall(v[i]);
  return b;
}

}  // namespace

// The branch is chosen at compile time, and one bad element in a list fails the whole argument. A
// helper's bare reason gets its key and command only in the catch at the end: side = -1 for
// pdf_side gives "invalid args `side` for command `pdf_side`: invalid value: integer `-1`,
// expected u32".
template <class T>
T Argumenter::dekod(const char* nokkel, const json& v) const {
  try {
    if constexpr (std::is_same_v<T, std::string>) {
      return som_tekst(v);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) feil_type(v, "a boolean");
      return v.get<bool>();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
      return som_heltall<std::uint32_t>(v, "u32");
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      return som_heltall<std::uint64_t>(v, "u64");
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      return som_heltall<std::int32_t>(v, "i32");
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      return som_heltall<std::int64_t>(v, "i64");
    } else if constexpr (std::is_same_v<T, float>) {
      return static_cast<float>(som_tall(v));
    } else if constexpr (std::is_same_v<T, double>) {
      return som_tall(v);
    } else if constexpr (std::is_same_v<T, json>) {
      return v;
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      if (!v.is_array()) feil_type(v, "a sequence");
      std::vector<std::string> ut;
      for (const auto& e : v) ut.push_back(som_tekst(e));
      return ut;
    } else if constexpr (std::is_same_v<T, std::vector<Boks>>) {
      if (!v.is_array()) feil_type(v, "a sequence");
      std::vector<Boks> ut;
      for (const auto& e : v) ut.push_back(som_boks(e));
      return ut;
    } else if constexpr (std::is_same_v<T, std::vector<std::pair<std::string, std::string>>>) {
      if (!v.is_array()) feil_type(v, "a sequence");
      std::vector<std::pair<std::string, std::string>> ut;
      for (const auto& e : v) {
        if (!e.is_array()) feil_type(e, "a tuple of size 2");
        if (e.size() != 2)
          throw std::runtime_error("invalid length " + std::to_string(e.size()) + ", expected a tuple of size 2");
        ut.emplace_back(som_tekst(e[0]), som_tekst(e[1]));
      }
      return ut;
    } else {
      static_assert(sizeof(T) == 0, "no decoder for this argument type");
    }
  } catch (const std::runtime_error& e) {
    throw Argumentfeil{tekst_ugyldige_argumenter(nokkel, kall_.navn, e.what())};
  }
}

// The template body is visible only in this file, while hent and valgfri in the header call it
// from elsewhere. A new argument type therefore needs both a branch above and a line here, or
// linking fails.
template std::string Argumenter::dekod<std::string>(const char*, const json&) const;
template bool Argumenter::dekod<bool>(const char*, const json&) const;
template std::uint32_t Argumenter::dekod<std::uint32_t>(const char*, const json&) const;
template std::uint64_t Argumenter::dekod<std::uint64_t>(const char*, const json&) const;
template std::int32_t Argumenter::dekod<std::int32_t>(const char*, const json&) const;
template std::int64_t Argumenter::dekod<std::int64_t>(const char*, const json&) const;
template float Argumenter::dekod<float>(const char*, const json&) const;
template double Argumenter::dekod<double>(const char*, const json&) const;
template json Argumenter::dekod<json>(const char*, const json&) const;
template std::vector<std::string> Argumenter::dekod<std::vector<std::string>>(const char*, const json&) const;
template std::vector<Boks> Argumenter::dekod<std::vector<Boks>>(const char*, const json&) const;
template std::vector<std::pair<std::string, std::string>>
Argumenter::dekod<std::vector<std::pair<std::string, std::string>>>(const char*, const json&) const;

Svar kjor_trygt(const Kommando& k, const Kall& kall) {
  try {
    return k.kjor(kall);
  } catch (const Argumentfeil& e) {
    // Argumentfeil does not derive from std::exception, so it needs its own catch, and its text
    // goes out unchanged.
    return feil(e.tekst);
  } catch (const std::exception& e) {
    // A fault inside a command must not take the process down; the page gets a text.
    return feil(std::string("Intern feil i ") + kall.navn + ": " + e.what());
  }
}

void utfor(const Kommandotabell& tabell, Kall kall, Svarfunksjon svar, const Arbeidsko& arbeid) {
  const Kommando* k = tabell.finn(kall.navn);
  if (!k) {
    svar(feil(tekst_ukjent_kommando(kall.navn)));
    return;
  }
  if (k->modus == Modus::S || !arbeid) {
    svar(kjor_trygt(*k, kall));
    return;
  }
  // The queued task owns the call and the callback, since utfor may have returned when it runs. It
  // holds only a pointer to the command, so the table must outlive the queued work.
  arbeid([k, kall = std::move(kall), svar = std::move(svar)]() mutable { svar(kjor_trygt(*k, kall)); });
}

}  // namespace nivra
