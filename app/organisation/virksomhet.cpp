/*
 * Takes a machine into an organisation. opprett makes the holder of a personal key its custodian.
 * foresporsel makes an X25519 pair, seals the secret half in the folder and returns the public
 * half as text; on the custodian's machine les_foresporsel shows that text and godkjenn encrypts
 * the root key to it; back on the first machine ta_i_bruk opens the answer through les_svar,
 * compares the key id and installs the key. The sealed request file links the two halves: a new
 * request replaces it, and answers to the earlier one no longer fit.
 */
#include "organisation/virksomhet.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/eksportregel.h"
#include "keys/lager.h"
#include "keys/meta.h"
#include "keys/samarbeid.h"
#include "organisation/nokkelpakke.h"
#include "organisation/tekster.h"

namespace nivra::organisation::virksomhet {

namespace {

using ojson = nlohmann::ordered_json;
using keys::Hemmelig;

Feil tekstfeil(std::string_view t) { return feil(std::string(t)); }

// Unicode White_Space.
bool er_blank(char32_t c) {
  // Zero-width characters such as U+200B do not have this property and are therefore kept.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point at i of UTF-8 text and its length in bytes; a broken byte reads as itself.
char32_t tegn_ved(std::string_view t, std::size_t i, std::size_t& n) {
  auto b = static_cast<unsigned char>(t[i]);
  n = 1;
  if (b < 0x80) return b;
  // The lead byte tells how many bytes follow: 0xC2 one, 0xE2 two, 0xF0 three. Anything else, a
  // sequence cut short or a wrong following byte gives U+FFFD with n still 1, so callers move on
  // by one byte and, as U+FFFD is not blank, keep it.
  std::size_t ekstra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 0;
  if (ekstra == 0 || i + ekstra >= t.size()) return 0xFFFD;
  // The mask leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07. For E2 80 89 it gives 2,
  // then 0x80, then 0x2009, a thin space.
  char32_t c = b & (0x3F >> ekstra);
  for (std::size_t k = 1; k <= ekstra; ++k) {
    auto f = static_cast<unsigned char>(t[i + k]);
    if ((f & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (f & 0x3F);
  }
  n = ekstra + 1;
  return c;
}

std::string uten_blanke(std::string_view t) {
  std::string ut;
  for (std::size_t i = 0, n = 0; i < t.size(); i += n) {
    // n is at least 1 after this call, so the loop moves forward even through broken text.
    char32_t c = tegn_ved(t, i, n);
    if (!er_blank(c)) ut.append(t.substr(i, n));
  }
  return ut;
}

std::string trimmet(std::string_view t) {
  std::size_t a = 0, b = t.size(), n = 0;
  while (a < b && er_blank(tegn_ved(t, a, n))) a += n;
  // From the end: step back to the start of each code point.
  while (b > a) {
    std::size_t s = b - 1;
    while (s > a && (static_cast<unsigned char>(t[s]) & 0xC0) == 0x80) --s;
    // The code point must end exactly at b. In the bytes 20 80 the step back lands on the space,
    // but it ends one byte short; without this test the stray 0x80 would be dropped along with it.
    if (!er_blank(tegn_ved(t, s, n)) || s + n != b) break;
    b = s;
  }
  return std::string(t.substr(a, b - a));
}

std::size_t antall_tegn(std::string_view s) {
  std::size_t n = 0;
  // Counts the bytes that start a character, so "blåbær" is 6 although it takes 8 bytes.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool url_tegn(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Every key present with its kind: "v" an unsigned number, the rest texts.
bool har_felter(const nlohmann::json& j, std::initializer_list<const char*> tekster) {
  // Once this has returned true, callers can read the named fields as strings; nlohmann throws on
  // a field of another type.
  auto v = j.find("v");
  if (v == j.end() || !v->is_number_unsigned()) return false;
  for (const char* n : tekster) {
    auto it = j.find(n);
    if (it == j.end() || !it->is_string()) return false;
  }
  return true;
}

std::string tekst_ut(std::string_view prefiks, const ojson& post) { return std::string(prefiks) + base64url_kod(post.dump()); }

// The length is the caller's: 32 for public keys, 12 for the nonce. har_felter must have passed
// first, since at() and get_ref() throw on a missing or non-text field.
std::optional<Hemmelig> b64_32(const nlohmann::json& j, const char* navn, std::size_t lengde) {
  auto b = keys::base64_kanonisk(j.at(navn).get_ref<const std::string&>());
  if (!b || b->size() != lengde) return std::nullopt;
  return b;
}

// These three marks go into the control code, the key derivation and the authenticated data. Both
// machines must use the same bytes: a changed mark gives codes that differ or answers that cannot
// be opened.
constexpr std::string_view KONTROLLMERKE = "nivra-innmelding-1";
constexpr std::string_view HKDF_INFO = "nivra:innmelding:1";
constexpr std::string_view AD_MERKE = "NIVRA-INNMELDING-1";

// Both public keys go into the salt, which ties the derived key to this very pair. godkjenn and
// les_svar must pass them in the same order, the one-time key first.
Result<Hemmelig> nokkel_for(const Hemmelig& felles, std::string_view epk, std::string_view mottaker) {
  std::string salt = std::string(epk) + std::string(mottaker);
  Hemmelig prk = keys::hkdf_extract(salt, felles.view());
  return keys::hkdf_expand(prk, HKDF_INFO, 32);
}

void visk_tekst(nlohmann::json& j, const char* navn) {
  auto it = j.find(navn);
  // Works through a reference, so the JSON value's own buffer is wiped and not a copy of it.
  if (it != j.end() && it->is_string()) keys::visk(it->get_ref<std::string&>());
}

}  // namespace

Result<ojson> nokkel_status(const fs::path& mappe, const retningslinjer::Utfall& politikk) {
  NIVRA_PROV(n, keys::lager::les_nokkel_med_meta(mappe));
  ojson s;
  // A folder without a key reports the same role as one with a personal key.
  const std::string rolle = n ? n->meta.rolle : "eier";
  s["rolle"] = rolle;
  s["virksomhet"] = n && n->meta.virksomhet ? ojson(*n->meta.virksomhet) : ojson(nullptr);
  auto pakke = nokkelpakke::ventende_for(n);
  // Dropped as soon as ventende_for has used it, so the root key is not held while the rest is
  // gathered.
  n.reset();
  const auto* r = std::get_if<retningslinjer::Retningslinjer>(&politikk);
  // A policy that turns export off wins over the role. Otherwise the role decides: false for
  // "medlem", true for the others.
  s["eksport"] = (r && !r->nokkelEksport) ? false : rolle != "medlem";
  std::error_code ec;
  // With ec given, a file system error reads as "nothing waits" instead of throwing.
  s["venter"] = fs::is_regular_file(mappe / FORESPORSELFIL, ec);
  s["pakke"] = pakke ? ojson{{"virksomhet", pakke->first}, {"fra", pakke->second}, {"samarbeid", false}} : ojson(nullptr);
  ojson liste = ojson::array();
  for (const auto& k : keys::samarbeidsnokler(mappe)) liste.push_back({{"id", k.id}, {"virksomhet", k.virksomhet}});
  s["samarbeid"] = std::move(liste);
  return s;
}

Result<ojson> opprett(const fs::path& mappe, std::string_view navn_inn, std::string_view passfrase,
                      const retningslinjer::Utfall& politikk) {
  const std::string navn = trimmet(navn_inn);
  if (navn.empty()) return tekstfeil(tekster::skriv_navn);
  if (antall_tegn(passfrase) < MIN_PASSFRASE) return feil(tekster::passfrase_kort(MIN_PASSFRASE));
  {
    NIVRA_PROV(n, keys::lager::les_nokkel_med_meta(mappe));
    if (!n) return tekstfeil(tekster::ingen_nokkel_enna);
    // Copied out because reset() destroys the record it lies in.
    const std::string rolle = n->meta.rolle;
    n.reset();  // the root is not needed: the organisation's key is this very key
    if (rolle != "eier") return tekstfeil(tekster::alt_virksomhet);
  }
  // Only the salt and the derived print are stored, never the passphrase; godkjenn later has the
  // passphrase it is given checked against this record.
  NIVRA_PROV(salt, keys::tilfeldig(16));
  NIVRA_PROV(avtrykk, keys::avtrykk(passfrase, salt.view()));
  keys::Meta m;
  m.rolle = "ansvarlig";
  m.virksomhet = navn;
  m.salt = base64_kod(salt.view());
  m.avtrykk = base64_kod(avtrykk.view());
  if (auto s = keys::lager::skriv_meta(mappe, m); !s.ok()) return s.feil();
  return nokkel_status(mappe, politikk);
}

std::string kontrollkode(std::string_view offentlig) {
  auto d = keys::sha256(std::string(KONTROLLMERKE) + std::string(offentlig));
  // The first four digest bytes as a big-endian number, reduced to six digits: 00 0F 42 41 is
  // 1000001, which leaves 1 and prints as "000 001". Both machines work it out from the same
  // public key, so two people can compare it aloud.
  std::uint32_t x = (std::uint32_t(d[0]) << 24) | (std::uint32_t(d[1]) << 16) | (std::uint32_t(d[2]) << 8) | d[3];
  std::uint32_t n = x % 1000000;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03u %03u", n / 1000, n % 1000);
  return buf;
}

std::string maskinnavn() {
  // The name the desktop shows for this computer (hostname1's PrettyHostname lives in
  // /etc/machine-info), else the host name, else what the environment says.
  std::ifstream info("/etc/machine-info");
  for (std::string linje; std::getline(info, linje);) {
    if (linje.rfind("PRETTY_HOSTNAME=", 0) != 0) continue;
    std::string v = linje.substr(16);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    v = trimmet(v);
    // Invalid UTF-8 is passed over because dump(), which writes the machine name into a request,
    // throws on it.
    if (!v.empty() && keys::gyldig_utf8(v)) return v;
  }
  // One byte longer than the length given to gethostname and zeroed, so a name cut off at 256
  // bytes is still terminated.
  char buf[257] = {};
  if (::gethostname(buf, 256) == 0) {
    std::string v = trimmet(std::string(buf, ::strnlen(buf, 256)));
    if (!v.empty() && keys::gyldig_utf8(v)) return v;
  }
  if (const char* v = std::getenv("COMPUTERNAME")) return v;
  return "";
}

Result<nlohmann::json> tekst_inn(std::string_view tekst, std::string_view prefiks) {
  // Line breaks and spaces that mail or chat put into the text are removed first. Whatever stands
  // before the prefix is ignored, and the code ends at the first character outside the URL-safe
  // alphabet.
  const std::string t = uten_blanke(tekst);
  auto p = t.find(prefiks);
  if (p == std::string::npos) return tekstfeil(tekster::ikke_fra_nivra);
  std::size_t a = p + prefiks.size(), e = a;
  while (e < t.size() && url_tegn(t[e])) ++e;
  std::string_view lop(t.data() + a, e - a);
  // No Base64 text has a length of 4k + 1, since one leftover character holds only 6 bits.
  auto b = lop.size() % 4 == 1 ? std::nullopt : base64_dekod(lop);
  // Encoding again and comparing lets just one spelling through: "QQ" is the byte 0x41, while "QR"
  // differs only in unused bits and would come back as "QQ".
  if (!b || base64url_kod(*b) != lop) return tekstfeil(tekster::ikke_hel);
  // The parser silently keeps one value when a key is repeated, so the callback notes the keys of
  // the outermost object (depth 1) and a repeat refuses the whole text.
  bool dobbel = false;
  std::set<std::string> sett;
  auto j = nlohmann::json::parse(
      *b,
      [&](int dybde, nlohmann::json::parse_event_t ev, nlohmann::json& v) {
        if (ev == nlohmann::json::parse_event_t::key && dybde == 1 && v.is_string())
          if (!sett.insert(v.get<std::string>()).second) dobbel = true;
        return true;
      },
      false);
  if (j.is_discarded() || !j.is_object() || dobbel) return tekstfeil(tekster::ikke_hel);
  return j;
}

Result<Utsendt> foresporsel(const fs::path& mappe, std::string_view navn, const std::string& maskin) {
  if (auto n = keys::lager::les_nokkel_med_meta(mappe); n.ok() && *n && (*n)->meta.rolle != "eier")
    return tekstfeil(tekster::alt_virksomhet);
  NIVRA_PROV(hemmelig, keys::tilfeldig(32));
  NIVRA_PROV(pub, keys::x25519_offentlig(hemmelig));
  if (auto s = lag_privat_mappe(mappe); !s.ok()) return s.feil();
  NIVRA_PROV(forseglet, keys::lager::beskytt(hemmelig.view()));
  // The sealed secret is on disk before the text is handed out, because without it no answer could
  // be opened. It replaces the secret of any earlier request.
  if (auto s = skriv_atomisk(mappe / FORESPORSELFIL, keys::som_tekst(forseglet)); !s.ok()) return s.feil();
  ojson f = {{"v", 1}, {"navn", trimmet(navn)}, {"maskin", maskin}, {"pub", base64_kod(keys::som_tekst(pub))}};
  return Utsendt{tekst_ut(FORESPORSEL, f), kontrollkode(keys::som_tekst(pub))};
}

Result<Foresporselen> les_foresporsel(std::string_view tekst) {
  NIVRA_PROV(j, tekst_inn(tekst, FORESPORSEL));
  if (!har_felter(j, {"navn", "maskin", "pub"})) return tekstfeil(tekster::ikke_hel);
  auto pub = b64_32(j, "pub", 32);
  if (!pub) return tekstfeil(tekster::foresporsel_skadet);
  // The name and machine are the sender's own words; only the control code is worked out from the
  // key that godkjenn will encrypt to.
  return Foresporselen{j["navn"].get<std::string>(), j["maskin"].get<std::string>(), kontrollkode(pub->view())};
}

Result<std::string> godkjenn(const fs::path& mappe, std::string_view tekst, std::string_view passfrase) {
  NIVRA_PROV(n, keys::lager::les_nokkel_med_meta(mappe));
  if (!n) return tekstfeil(tekster::ingen_nokkel_her);
  if (n->meta.rolle != "ansvarlig") return tekstfeil(tekster::bare_ansvarlig_melder_inn);
  // Role and passphrase are settled before the request is even parsed.
  if (auto s = keys::sjekk_ansvarlig(n->meta, passfrase); !s.ok()) return s.feil();
  NIVRA_PROV(j, tekst_inn(tekst, FORESPORSEL));
  if (!har_felter(j, {"navn", "maskin", "pub"})) return tekstfeil(tekster::ikke_hel);
  auto pub = b64_32(j, "pub", 32);
  if (!pub) return tekstfeil(tekster::foresporsel_skadet);
  const std::string navn = n->meta.virksomhet.value_or("");

  // A new pair for each answer, so the derived key differs even when the same request is approved
  // twice.
  NIVRA_PROV(engang, keys::tilfeldig(32));
  NIVRA_PROV(epk, keys::x25519_offentlig(engang));
  NIVRA_PROV(felles, keys::x25519_felles(engang, pub->view()));
  NIVRA_PROV(nokkel, nokkel_for(felles, keys::som_tekst(epk), pub->view()));
  NIVRA_PROV(nonce, keys::tilfeldig(12));

  // The content is put together around the key's Base64 so the only copies of it are
  // buffers wiped here.
  Hemmelig rot64 = Hemmelig::fra(base64_kod(n->rot.view()));
  // Base64 has no characters that JSON must escape, so the key can be set in raw, while the name
  // goes through dump() for its quotes and escapes.
  const std::string foran = R"({"rot":")", bak = "\",\"virksomhet\":" + nlohmann::json(navn).dump() + "}";
  Hemmelig klar(foran.size() + rot64.size() + bak.size());
  std::memcpy(klar.data(), foran.data(), foran.size());
  std::memcpy(klar.data() + foran.size(), rot64.data(), rot64.size());
  std::memcpy(klar.data() + foran.size() + rot64.size(), bak.data(), bak.size());

  // The recipient's public key is authenticated with the content; les_svar builds the same bytes
  // from its own key, so the two must stay alike.
  const std::string ad = std::string(AD_MERKE) + std::string(pub->view());
  auto ct = keys::gcm_krypter(nokkel.view(), nonce.view(), ad, klar.view());
  if (!ct.ok()) return tekstfeil(tekster::kunne_ikke_kryptere);
  ojson svar = {{"v", 1},
                {"virksomhet", navn},
                {"til", j["pub"].get<std::string>()},
                {"epk", base64_kod(keys::som_tekst(epk))},
                {"nonce", base64_kod(nonce.view())},
                {"ct", base64_kod(keys::som_tekst(*ct))}};
  return tekst_ut(INNMELDING, svar);
}

Result<Svaret> les_svar(const fs::path& mappe, std::string_view tekst) {
  const fs::path fil = mappe / FORESPORSELFIL;
  auto blob = les_fil(fil, 65536);
  if (!blob.ok()) return tekstfeil(tekster::ingen_foresporsel);
  NIVRA_PROV(hemmelig, keys::lager::avdekk(*blob));
  NIVRA_PROV(j, tekst_inn(tekst, INNMELDING));
  if (!har_felter(j, {"virksomhet", "til", "epk", "nonce", "ct"})) return tekstfeil(tekster::ikke_hel);
  if (hemmelig.size() != 32) return tekstfeil(tekster::foresporsel_her_skadet);
  NIVRA_PROV(pub, keys::x25519_offentlig(hemmelig));
  // The public key is worked out again from the stored secret. Comparing before decrypting gives
  // an answer meant for another request its own message instead of a failed opening.
  if (base64_kod(keys::som_tekst(pub)) != j["til"].get<std::string>()) return tekstfeil(tekster::annen_maskin);
  auto epk = b64_32(j, "epk", 32);
  if (!epk) return tekstfeil(tekster::innmelding_skadet);
  NIVRA_PROV(felles, keys::x25519_felles(hemmelig, epk->view()));
  NIVRA_PROV(nokkel, nokkel_for(felles, epk->view(), keys::som_tekst(pub)));
  auto nonce = b64_32(j, "nonce", 12);
  auto ct = keys::base64_kanonisk(j["ct"].get<std::string>());
  if (!nonce || !ct) return tekstfeil(tekster::innmelding_skadet);
  const std::string ad = std::string(AD_MERKE) + std::string(keys::som_tekst(pub));
  // GCM checks its tag here: an altered text, another key or other authenticated data gives no
  // content at all.
  auto klar = keys::gcm_dekrypter(nokkel.view(), nonce->view(), ad, ct->view());
  if (!klar) return tekstfeil(tekster::kan_ikke_apnes);

  auto innhold = nlohmann::json::parse(klar->view(), nullptr, false);
  // Wipes the key's text inside the parsed JSON on each way out below, early returns included. It
  // is declared after innhold so that it is destroyed first, while the JSON still exists.
  struct Visk {
    nlohmann::json& j;
    ~Visk() { visk_tekst(j, "rot"); }
  } visk{innhold};
  if (!innhold.is_object()) return tekstfeil(tekster::innmelding_skadet);
  auto r = innhold.find("rot");
  auto v = innhold.find("virksomhet");
  if (r == innhold.end() || v == innhold.end() || !r->is_string() || !v->is_string())
    return tekstfeil(tekster::innmelding_skadet);
  auto rot = keys::base64_kanonisk(r->get_ref<const std::string&>());
  if (!rot) return tekstfeil(tekster::innmelding_skadet);
  if (rot->size() != 32) return tekstfeil(tekster::feil_lengde);
  // Worked out from the decrypted key itself, not taken from a field in the answer, so the
  // comparison in ta_i_bruk is about the key that would be installed.
  NIVRA_PROV(id, nokkelpakke::nokkel_id(*rot));
  return Svaret{std::move(*rot), v->get<std::string>(), id};
}

Result<ojson> ta_i_bruk(const fs::path& mappe, std::string_view tekst, std::string_view bekreftet_id,
                        const retningslinjer::Utfall& politikk) {
  // Opens the answer anew from its text; nothing is written until the id has matched.
  NIVRA_PROV(svar, les_svar(mappe, tekst));
  // The answer's seal only proves it was made for this machine's request, which anyone who
  // saw the request could do; the key id the custodian reads out proves whose key it is.
  if (svar.nokkelId != bekreftet_id) return feil(tekster::feil_nokkel_id(svar.nokkelId));
  keys::Meta m;
  m.rolle = "medlem";
  m.virksomhet = svar.virksomhet;
  NIVRA_PROV(flyttet, keys::installer_med(mappe, svar.rot, m));
  (void)flyttet;
  // Installing over a personal key moves the folder's files, this one among them, into
  // the archive; gone is gone either way.
  const fs::path fil = mappe / FORESPORSELFIL;
  // The request goes only after the key is installed, so a failed installation returns before this
  // removal. Once it is gone, the same answer cannot be opened again here.
  if (::unlink(fil.c_str()) != 0 && errno != ENOENT) return feil(os_feiltekst(errno));
  return nokkel_status(mappe, politikk);
}

}  // namespace nivra::organisation::virksomhet
