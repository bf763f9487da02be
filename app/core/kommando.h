// The command table: the one door from the web pages into the back end.
// Each subsystem declares its commands in one place with a registration function;
// arguments are decoded once, at the door, and a failure is a text that names the
// command and the key.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace nivra {

using json = nlohmann::json;

// S answers before the handler returns; A runs on a worker; AB runs on a worker and
// hands its heavy part to the blocking pool. With our own pool the two asynchronous
// modes share the same threads; the mode still says where long work may go.
enum class Modus { S, A, AB };

// What the shell offers commands: the calling window and events to the page.
// The shell implements it; tests use a small fake.
class Skall {
 public:
  virtual ~Skall() = default;
  // Sends a named event with a JSON payload to the page of one window ("main" when empty).
  virtual void send_hendelse(const std::string& navn, const json& data, const std::string& vindu = "main") = 0;
};

struct Kall {
  std::string navn;
  json args = json::object();
  // The label of the window whose content manager the message came on ("main",
  // "utskrift"); never a field the page sends.
  std::string vindu = "main";
  Skall* skall = nullptr;
};

using Svar = Result<json>;
using Behandler = std::function<Svar(const Kall&)>;

struct Kommando {
  std::string navn;
  Modus modus = Modus::S;
  Behandler kjor;
};

class Kommandotabell {
 public:
  // A name registered twice is a programming error and stops the start-up.
  void legg_til(Kommando k);
  void legg_til(std::string navn, Modus modus, Behandler kjor) {
    legg_til(Kommando{std::move(navn), modus, std::move(kjor)});
  }
  const Kommando* finn(std::string_view navn) const;
  std::vector<std::string> navn() const;
  size_t storrelse() const { return kommandoer_.size(); }

 private:
  std::map<std::string, Kommando, std::less<>> kommandoer_;
};

// Texts of the table itself.
std::string tekst_ukjent_kommando(std::string_view navn);
std::string tekst_ugyldige_argumenter(std::string_view nokkel, std::string_view kommando, std::string_view grunn);
std::string tekst_mangler_nokkel(std::string_view kommando, std::string_view nokkel);

// Thrown while decoding; the dispatcher turns it into the command's error answer.
struct Argumentfeil {
  std::string tekst;
};

using Boks = std::array<double, 4>;

// Decodes the arguments of one call in the order the command asks for them.
// The first argument that fails ends the call before the command runs.
class Argumenter {
 public:
  explicit Argumenter(const Kall& kall) : kall_(kall) {}

  std::string tekst(const char* nokkel) const { return hent<std::string>(nokkel); }
  std::optional<std::string> valgfri_tekst(const char* nokkel) const { return valgfri<std::string>(nokkel); }
  bool sann(const char* nokkel) const { return hent<bool>(nokkel); }

  template <class T>
  T hent(const char* nokkel) const {
    auto it = kall_.args.find(nokkel);
    if (!kall_.args.is_object() || it == kall_.args.end())
      throw Argumentfeil{tekst_ugyldige_argumenter(nokkel, kall_.navn, tekst_mangler_nokkel(kall_.navn, nokkel))};
    if (it->is_null()) throw Argumentfeil{tekst_ugyldige_argumenter(nokkel, kall_.navn, "invalid type: null")};
    return dekod<T>(nokkel, *it);
  }

  template <class T>
  std::optional<T> valgfri(const char* nokkel) const {
    if (!kall_.args.is_object()) return std::nullopt;
    auto it = kall_.args.find(nokkel);
    if (it == kall_.args.end() || it->is_null()) return std::nullopt;
    return dekod<T>(nokkel, *it);
  }

  // A record decoded by the caller's own function, which throws Argumentfeil::grunn texts
  // as std::runtime_error; the text is wrapped in the table's frame.
  template <class F>
  auto post(const char* nokkel, F&& dekoder) const {
    json v = hent<json>(nokkel);
    try {
      return dekoder(v);
    } catch (const std::exception& e) {
      throw Argumentfeil{tekst_ugyldige_argumenter(nokkel, kall_.navn, e.what())};
    }
  }

 private:
  template <class T>
  T dekod(const char* nokkel, const json& v) const;

  const Kall& kall_;
};

// Runs one call: unknown names answer "Command {} not found"; decoding errors and
// command failures answer their text; everything is answered exactly once.
// `arbeid` runs asynchronous commands (the shell's pool, marshalling the answer back
// to the main loop); it may be null, and then every command runs where it is called.
using Svarfunksjon = std::function<void(Svar)>;
using Arbeidsko = std::function<void(std::function<void()>)>;
void utfor(const Kommandotabell& tabell, Kall kall, Svarfunksjon svar, const Arbeidsko& arbeid);

// Runs a command's handler and turns decoding errors and stray exceptions into texts.
Svar kjor_trygt(const Kommando& k, const Kall& kall);

}  // namespace nivra
