/*
 * Writes and reads the mark as JSON and computes SHA-256 digests as hex. The writer builds its
 * text by hand, so key order and line breaks are fixed, and leaves the quoting of strings to the
 * JSON library. The reader accepts other layouts, checks the types field by field and returns
 * nothing at the first mismatch.
 */
#include "copies/kopimerke.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace nivra::copies {

namespace {

using json = nlohmann::json;

// Texts from paths may carry bytes that are not UTF-8; the mark stays valid JSON.
std::string som_json(const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string skriv_kopimerke(const Kopimerke& m) {
  std::string ut = "{\n  \"versjon\": " + std::to_string(m.versjon);
  if (m.prosjekt) ut += ",\n  \"prosjekt\": " + som_json(*m.prosjekt);
  ut += ",\n  \"filer\": ";
  if (m.filer.empty()) {
    ut += "{}";
  } else {
    ut += "{";
    bool forste = true;
    for (const auto& [navn, hex] : m.filer) {
      // The comma goes before an entry, not after it, so none trails the last one.
      ut += forste ? "\n    " : ",\n    ";
      forste = false;
      ut += som_json(navn) + ": " + som_json(hex);
    }
    ut += "\n  }";
  }
  // Left out when false; the reader then keeps the field's default, so the mark still reads back
  // equal.
  if (m.uferdig) ut += ",\n  \"uferdig\": true";
  ut += "\n}";
  return ut;
}

std::optional<Kopimerke> les_kopimerke(std::string_view tekst) {
  // The parser keeps the last of two equal keys; a mark with a key twice is refused,
  // so a hand-edited mark cannot say two things about one file.
  bool dobbel = false;
  // One set of seen keys per open object, innermost last: the same name in two different objects
  // is no duplicate, while {"a":"h","a":"i"} sets dobbel.
  std::vector<std::set<std::string>> nokler;
  json::parser_callback_t vakt = [&](int, json::parse_event_t hendelse, json& verdi) {
    switch (hendelse) {
      case json::parse_event_t::object_start:
        nokler.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!nokler.empty()) nokler.pop_back();
        break;
      case json::parse_event_t::key:
        if (!nokler.empty() && !nokler.back().insert(verdi.get<std::string>()).second) dobbel = true;
        break;
      default:
        break;
    }
    return true;
  };
  // The final false turns exceptions off: malformed or empty text comes back as a discarded value.
  json j = json::parse(tekst.begin(), tekst.end(), vakt, false);
  if (dobbel || j.is_discarded() || !j.is_object()) return std::nullopt;

  Kopimerke m;
  auto v = j.find("versjon");
  // The range is checked before the cast below, which would turn 4294967296 into 0.
  if (v == j.end() || !v->is_number_unsigned() || v->get<std::uint64_t>() > 0xFFFFFFFFu) return std::nullopt;
  m.versjon = static_cast<std::uint32_t>(v->get<std::uint64_t>());
  // An explicit null counts as a missing key, here and for the two fields below.
  if (auto p = j.find("prosjekt"); p != j.end() && !p->is_null()) {
    if (!p->is_string()) return std::nullopt;
    m.prosjekt = p->get<std::string>();
  }
  if (auto f = j.find("filer"); f != j.end() && !f->is_null()) {
    if (!f->is_object()) return std::nullopt;
    for (auto it = f->begin(); it != f->end(); ++it) {
      if (!it.value().is_string()) return std::nullopt;
      m.filer[it.key()] = it.value().get<std::string>();
    }
  }
  if (auto u = j.find("uferdig"); u != j.end() && !u->is_null()) {
    if (!u->is_boolean()) return std::nullopt;
    m.uferdig = u->get<bool>();
  }
  return m;
}

std::string sha256_hex(std::string_view data) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), d, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string ut;
  ut.reserve(n * 2);
  // Two digits per byte, high half first: 0xBA becomes "ba".
  for (unsigned i = 0; i < n; ++i) {
    ut += hex[d[i] >> 4];
    ut += hex[d[i] & 15];
  }
  return ut;
}

}  // namespace nivra::copies
