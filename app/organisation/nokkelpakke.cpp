/*
 * Makes, finds, opens and installs key packages: a fixed prefix, a readable header, a dot and the
 * sealed root key. les judges the form without a code, apne adds the code and checks the contents
 * against the header, and lag_av builds a package and opens it again. A package from a link waits
 * in one locked slot in memory, which merk fills and the glem functions empty. velg chooses
 * between that slot and IT's file, and ta_i_bruk_i lets the present key's role decide between
 * replacing, adding and refusing.
 */
#include "organisation/nokkelpakke.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/jsonfelt.h"
#include "keys/eksportregel.h"
#include "keys/nokler.h"
#include "keys/samarbeid.h"
#include "organisation/tekster.h"

namespace nivra::organisation::nokkelpakke {

namespace {

using ojson = nlohmann::ordered_json;
using keys::Hemmelig;

Feil odelagt() { return feil(std::string(tekster::pakke_odelagt)); }

bool url_tegn(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// base64url without padding, and only in its one canonical spelling (spare bits zero).
std::optional<std::string> b64url_streng(std::string_view t) {
  for (char c : t)
    if (!url_tegn(c)) return std::nullopt;
  // One character left over carries six bits, less than a byte, so no encoding has this length.
  if (t.size() % 4 == 1) return std::nullopt;
  auto b = base64_dekod(t);
  if (!b) return std::nullopt;
  // "QQ" and "QR" both carry the byte "A" and differ only in spare bits. Encoding again gives
  // "QQ", so "QR" is refused and a package has just one spelling.
  if (base64url_kod(*b) != t) {
    keys::visk(*b);
    return std::nullopt;
  }
  return b;
}

using keys::felt_tekst;
using keys::felt_u32;

// The ordered type keeps the fields as written here. This exact text goes into the package and is
// also bound to the sealing, so it is made once and reused.
std::string hode_json(const Hode& h) {
  ojson kdf = {{"navn", h.kdf.navn},
               {"minneKib", h.kdf.minneKib},
               {"runder", h.kdf.runder},
               {"parallell", h.kdf.parallell},
               {"salt", h.kdf.salt}};
  ojson o = {{"v", h.v}, {"virksomhet", h.virksomhet}, {"nokkelId", h.nokkelId}, {"kdf", kdf}, {"nonce", h.nonce}};
  return o.dump();
}

// The header exactly: five keys, none twice, none unknown; a version other than 1 is named
// as such before anything else is judged, since a newer header may be shaped otherwise.
Result<Hode> hode_fra(std::string_view json_tekst) {
  // The parser would quietly keep one of two equal names, so the callback collects the names at
  // the top level itself.
  bool dobbel = false;
  std::set<std::string> sett;
  auto j = nlohmann::json::parse(
      json_tekst,
      [&](int dybde, nlohmann::json::parse_event_t e, nlohmann::json& verdi) {
        if (e == nlohmann::json::parse_event_t::key && dybde == 1 && verdi.is_string())
          if (!sett.insert(verdi.get<std::string>()).second) dobbel = true;
        return true;
      },
      false);
  // The last argument to parse turns exceptions off, so bad JSON arrives here as a discarded
  // value.
  if (j.is_discarded() || !j.is_object() || dobbel) return odelagt();
  Hode h;
  if (auto v = j.find("v"); v != j.end() && v->is_number_unsigned() && v->get<std::uint64_t>() != 1)
    return feil(std::string(tekster::pakke_nyere));
  if (j.size() != 5) return odelagt();
  auto k = j.find("kdf");
  if (k == j.end() || !k->is_object()) return odelagt();
  if (!felt_u32(j, "v", h.v) || !felt_tekst(j, "virksomhet", h.virksomhet) || !felt_tekst(j, "nokkelId", h.nokkelId) ||
      !felt_tekst(j, "nonce", h.nonce) || !felt_tekst(*k, "navn", h.kdf.navn) ||
      !felt_u32(*k, "minneKib", h.kdf.minneKib) || !felt_u32(*k, "runder", h.kdf.runder) ||
      !felt_u32(*k, "parallell", h.kdf.parallell) || !felt_tekst(*k, "salt", h.kdf.salt))
    return odelagt();
  if (h.v != 1) return feil(std::string(tekster::pakke_nyere));
  return h;
}

std::mutex fra_lenke_laas;
// The latest package that came by link, in canonical text. It is kept only in memory and is read
// and changed only under the lock above.
std::optional<std::string> FRA_LENKE;

}  // namespace

Result<std::string> nokkel_id(const Hemmelig& rot) {
  // The id follows from the root key alone, so whoever holds the key can work it out and compare
  // it with a header.
  NIVRA_PROV(n, keys::Nokler::fra_rot(rot.view()));
  return n->id();
}

Result<Lest> les(std::string_view t) {
  if (t.size() < MAGI.size() || t.substr(0, MAGI.size()) != MAGI) return feil(std::string(tekster::ingen_pakke));
  std::string_view rest = t.substr(MAGI.size());
  auto punkt = rest.find('.');
  if (punkt == std::string_view::npos) return odelagt();
  auto hode_b = b64url_streng(rest.substr(0, punkt));
  if (!hode_b) return odelagt();
  auto forseglet = b64url_streng(rest.substr(punkt + 1));
  if (!forseglet) return odelagt();
  NIVRA_PROV(hode, hode_fra(*hode_b));
  auto nonce = keys::base64_kanonisk(hode.nonce);
  // 48 bytes is the 32-byte key and a 16-byte GCM tag, so anything shorter cannot hold a key.
  if (!nonce || nonce->size() != 12 || forseglet->size() < 48) return odelagt();
  // The header is kept as the bytes that arrived. Writing it out again from the fields could give
  // other bytes, and apne needs the very ones that were sealed.
  return Lest{std::move(hode), std::move(*hode_b), std::move(*forseglet)};
}

// The code's form is judged first, so a mistyped length gets its own text before any key
// derivation is done.
Result<Apnet> apne(std::string_view t, std::string_view kode_tekst) {
  NIVRA_PROV(kode, normaliser_kode(kode_tekst));
  NIVRA_PROV(lest, les(t));
  auto nokkel = keys::avled(kode.view(), lest.hode.kdf);
  if (!nokkel.ok()) return odelagt();
  auto nonce = keys::base64_kanonisk(lest.hode.nonce);
  if (!nonce || nonce->size() != 12) return odelagt();
  // Prefix and header are authenticated along with the sealed part. Changing the organisation's
  // name in the readable header makes the decryption below fail.
  const std::string ad = std::string(MAGI) + lest.hode_json;
  auto klar = keys::gcm_dekrypter(nokkel->view(), nonce->view(), ad, lest.forseglet);
  // GCM cannot tell a wrong code from altered bytes, so both give the same text.
  if (!klar) return feil(std::string(tekster::kode_stemmer_ikke));
  if (klar->size() < 33) return odelagt();
  auto meta = keys::Meta::fra_json(klar->view().substr(32));
  // The contents must be a plain member key for the organisation the header names. lag_av sets
  // neither salt nor avtrykk, so their presence means something else was sealed.
  if (!meta || meta->rolle != "medlem" || !meta->virksomhet || *meta->virksomhet != lest.hode.virksomhet || meta->salt ||
      meta->avtrykk)
    return odelagt();
  Hemmelig rot(klar->data(), 32);
  NIVRA_PROV(id, nokkel_id(rot));
  // The user may have been shown the header's id before typing the code, so it must belong to the
  // key that came out.
  if (id != lest.hode.nokkelId) return odelagt();
  return Apnet{std::move(rot), std::move(*meta), std::move(lest.hode)};
}

Result<Laget> lag_av(const Hemmelig& rot, const std::string& virksomhet, std::uint32_t minne, std::uint32_t runder) {
  if (rot.size() != 32) return feil(std::string(tekster::feil_lengde));
  NIVRA_PROV(kode, ny_kode());
  NIVRA_PROV(id, nokkel_id(rot));
  NIVRA_PROV(kdf, keys::Kdf::ny(minne, runder, keys::KDF_PARALLELL));
  NIVRA_PROV(nonce, keys::tilfeldig(12));
  // The header has to be complete, with salt and nonce, before anything is sealed, because its
  // text goes into the encryption below.
  Hode h{1, virksomhet, id, kdf, base64_kod(nonce.view())};
  const std::string hj = hode_json(h);

  keys::Meta medlem;
  // The receiver becomes a member, whatever role the maker has. apne refuses any other role.
  medlem.rolle = "medlem";
  medlem.virksomhet = virksomhet;
  const std::string m = medlem.json();
  // Key first, then the metadata as JSON; apne splits the two at byte 32.
  Hemmelig klar(rot.size() + m.size());
  std::memcpy(klar.data(), rot.data(), rot.size());
  std::memcpy(klar.data() + rot.size(), m.data(), m.size());

  NIVRA_PROV(nokkel, keys::avled(kode.view(), h.kdf));
  auto chiffer = keys::gcm_krypter(nokkel.view(), nonce.view(), std::string(MAGI) + hj, klar.view());
  if (!chiffer.ok()) return feil(std::string(tekster::pakke_kryptering));
  std::string pakke = std::string(MAGI) + base64url_kod(hj) + "." + base64url_kod(keys::som_tekst(*chiffer));

  // What was made must open with its own code to this very key.
  NIVRA_PROV(apnet, apne(pakke, kode.view()));
  if (!(apnet.rot == rot)) return feil(std::string(tekster::pakke_kontroll));
  return Laget{std::move(pakke), vis_kode(kode.view())};
}

Result<Laget> lag(const fs::path& mappe, std::string_view passfrase, const retningslinjer::Utfall& politikk) {
  NIVRA_PROV(n, keys::lager::les_nokkel_med_meta(mappe));
  if (!n) return feil(std::string(tekster::ingen_nokkel_her));
  const auto* r = std::get_if<retningslinjer::Retningslinjer>(&politikk);
  // The role is judged before the passphrase, so a member is told who may share instead of being
  // told about a passphrase.
  if (n->meta.rolle != "ansvarlig") return feil(std::string(tekster::bare_ansvarlig_deler));
  if (auto s = keys::kan_eksportere_med(n->meta, passfrase, !r || r->nokkelEksport); !s.ok()) return s.feil();
  // The name goes into both the header and the sealed metadata, and the receiver sees it before
  // opening, so a key without one cannot be shared.
  if (!n->meta.virksomhet || n->meta.virksomhet->empty()) return feil(std::string(tekster::mangler_navn));
  return lag_av(n->rot, *n->meta.virksomhet);
}

// ---- Intake ----

std::optional<Spenn> finn_spenn(std::string_view t) {
  // The prefix is split around its one letter outside ASCII. That letter may stand as the two
  // bytes C3 98 or, in a link, as %C3%98 with either case of the C.
  static constexpr std::string_view FORAN = "NIVRA-N", BAK = "KKELPAKKE-1.";
  for (std::size_t p = t.find(FORAN); p != std::string_view::npos; p = t.find(FORAN, p + 1)) {
    std::size_t q = p + FORAN.size();
    if (t.substr(q, 2) == "\xC3\x98") {
      q += 2;
    } else if (t.size() >= q + 6 && t[q] == '%' && (t[q + 1] == 'C' || t[q + 1] == 'c') && t.substr(q + 2, 4) == "3%98") {
      q += 6;
    } else {
      // Not a prefix after all, so the search goes on one character further and a real package
      // later in the text is still found.
      continue;
    }
    if (t.substr(q, BAK.size()) != BAK) continue;
    // The run takes in package characters and dots, then gives back the dots at its end. Where a
    // sentence closes with "AAA.BBB." right after the prefix, the run is "AAA.BBB".
    std::size_t r = q + BAK.size(), e = r;
    while (e < t.size() && (url_tegn(t[e]) || t[e] == '.')) ++e;
    while (e > r && t[e - 1] == '.') --e;
    return Spenn{p, e, t.substr(r, e - r)};
  }
  return std::nullopt;
}

std::optional<std::string> finn_pakke(std::string_view t) {
  auto s = finn_spenn(t);
  // Without a dot there is only a header and no sealed part. The usual prefix is put back below,
  // so a percent-encoded link and a pasted package give equal text.
  if (!s || s->lop.find('.') == std::string_view::npos) return std::nullopt;
  return std::string(MAGI) + std::string(s->lop);
}

std::optional<std::string> ventende() {
  std::lock_guard l(fra_lenke_laas);
  return FRA_LENKE;
}

void glem_ventende() {
  std::lock_guard l(fra_lenke_laas);
  FRA_LENKE.reset();
}

void glem_ventende_om(std::string_view t) {
  std::lock_guard l(fra_lenke_laas);
  // The comparison and the reset share one lock, so a different link that arrives in the meantime
  // is not lost.
  if (FRA_LENKE && *FRA_LENKE == t) FRA_LENKE.reset();
}

// Only a package that can be read takes the slot; a bad link leaves the one already waiting in
// place. The reading is done before the lock is taken, and the name returned is the header's.
std::optional<std::string> merk(std::string_view t) {
  auto p = finn_pakke(t);
  if (!p) return std::nullopt;
  auto lest = les(*p);
  if (!lest.ok()) return std::nullopt;
  {
    std::lock_guard l(fra_lenke_laas);
    FRA_LENKE = *p;
  }
  return lest->hode.virksomhet;
}

// A missing file, one that is too large and one that is not UTF-8 all count as no package, so
// trouble with IT's file never shows as a failure here.
std::optional<std::string> fra_it_i(const fs::path& politikkmappe) {
  const fs::path sti = politikkmappe / IT_FILNAVN;
  struct stat st {};
  if (::stat(sti.c_str(), &st) != 0) return std::nullopt;
  if (st.st_size < 0 || std::uintmax_t(st.st_size) > IT_GRENSE) return std::nullopt;
  auto t = les_fil(sti, IT_GRENSE);
  if (!t.ok() || !keys::gyldig_utf8(*t)) return std::nullopt;
  return finn_pakke(*t);
}

std::optional<std::string> fra_it() { return fra_it_i(retningslinjer::fil().parent_path()); }

// Takes the first usable candidate, link before IT, and an unreadable link does not block IT's
// package. Without a key any readable package will do. With one, only the role "eier" gives way,
// and not to a package holding the key it already has.
std::optional<Valgt> velg_blant(const Gjeldende& g, const std::optional<std::string>& lenke,
                                const std::optional<std::string>& it) {
  std::pair<const std::optional<std::string>*, const char*> kandidater[] = {{&lenke, "lenke"}, {&it, "it"}};
  for (auto [tekst, kilde] : kandidater) {
    if (!*tekst) continue;
    auto lest = les(**tekst);
    if (!lest.ok()) continue;
    if (g) {
      if (g->meta.rolle != "eier") continue;
      auto id = nokkel_id(g->rot);
      if (id.ok() && *id == lest->hode.nokkelId) continue;
    }
    return Valgt{**tekst, std::move(lest->hode), kilde};
  }
  return std::nullopt;
}

std::optional<Valgt> velg(const Gjeldende& g) { return velg_blant(g, ventende(), fra_it()); }

std::optional<std::pair<std::string, std::string>> ventende_for(const Gjeldende& g) {
  auto v = velg(g);
  if (!v) return std::nullopt;
  return std::pair{v->hode.virksomhet, v->kilde};
}

bool trengs_som_samarbeid(const fs::path& mappe, const Gjeldende& g, std::string_view id) {
  // With no key, or with the role "eier", a package can become the machine's own key, so there is
  // no need for a collaboration.
  if (!g || g->meta.rolle == "eier") return false;
  for (const auto& s : keys::samarbeidsnokler(mappe))
    if (s.id == id) return false;
  return true;
}

// ---- Taking into use ----

Result<bool> ta_i_bruk_i(const fs::path& mappe, std::string_view pakke, std::string_view kode, bool oppstart,
                         const std::optional<std::string>& som) {
  // The header alone supplies the id and name that the choices below compare, so some cases end
  // without the code being tried. The result is true when a key was put in place, and false when
  // there was nothing to do.
  NIVRA_PROV(lest, les(pakke));
  // Nothing is written before the package has opened with its code.
  auto installer = [&]() -> Result<bool> {
    NIVRA_PROV(a, apne(pakke, kode));
    // A pending enrolment request stays pending: the key store moves every file of the
    // folder aside when it replaces a key, so the request is put back.
    const fs::path foresporsel = mappe / "foresporsel.bin";
    // Read before the install, because afterwards the file is no longer at this path.
    auto ventende_foresporsel = les_fil(foresporsel, 65536);
    NIVRA_PROV(flyttet, keys::installer_med(mappe, a.rot, a.meta));
    std::error_code ec;
    if (flyttet && ventende_foresporsel.ok() && !fs::exists(foresporsel, ec))
      (void)skriv_ny(foresporsel, *ventende_foresporsel);
    return true;
  };
  auto legg_til = [&]() -> Result<bool> {
    NIVRA_PROV(a, apne(pakke, kode));
    return keys::legg_til_samarbeid(mappe, a.rot, lest.hode.virksomhet);
  };
  auto gjeldende = keys::lager::les_nokkel_med_meta(mappe);

  if (som == "samarbeid") {
    // Starting up never adds collaboration keys; that takes a user's choice.
    if (oppstart) return false;
    // An own key that cannot be read does not stop a collaboration key from being added, since the
    // comparison is then skipped.
    if (gjeldende.ok() && *gjeldende) {
      NIVRA_PROV(id, nokkel_id((*gjeldende)->rot));
      if (id == lest.hode.nokkelId) return feil(std::string(tekster::egen_nokkel));
    }
    return legg_til();
  }
  if (!gjeldende.ok()) {
    // With nobody there to ask, an unreadable key is reported and left alone. When the user has
    // asked for it, the package is installed in its place.
    if (oppstart) return gjeldende.feil();
    return installer();
  }
  if (!*gjeldende) return installer();
  const auto& g = **gjeldende;
  NIVRA_PROV(id, nokkel_id(g.rot));
  // The key is here already, and this is settled before the role and the code. It is also why a
  // later start with the same IT package changes nothing.
  if (id == lest.hode.nokkelId) return false;
  const std::string egen = g.meta.virksomhet.value_or("");
  // A "medlem" who made no choice gets the package as a collaboration key beside the own one. If
  // the same user chose "medlem", or this is a start-up, the case falls through to the refusals,
  // so the own key is not replaced. Only "eier" is.
  if (g.meta.rolle != "eier" && !som && !oppstart) return legg_til();
  if (g.meta.rolle == "eier") return installer();
  if (g.meta.rolle == "ansvarlig") return feil(tekster::ansvarlig_byttes_ikke(egen));
  return feil(tekster::har_alt_nokkelen(egen));
}

std::optional<std::string> ved_oppstart_med(const retningslinjer::Utfall& politikk, const std::optional<std::string>& it,
                                            const Result<fs::path>& mappe) {
  const auto* r = std::get_if<retningslinjer::Retningslinjer>(&politikk);
  // A policy that failed to load counts here as one without a code, so nothing is installed on its
  // account.
  if (!r || !r->nokkelkode || !it || !mappe.ok()) return std::nullopt;
  auto u = ta_i_bruk_i(*mappe, *it, r->nokkelkode->view(), true, std::nullopt);
  if (!u.ok()) return tekster::it_ikke_tatt_i_bruk(u.feiltekst());
  // Nothing is reported when nothing changed, so the line appears at the start that installed the
  // key and not at the ones after it.
  if (*u) return std::string(tekster::it_tatt_i_bruk);
  return std::nullopt;
}

void ved_oppstart() {
  // Each input only when the one before it is there: without a code in the policy the key
  // folder is not even looked for.
  auto politikk = retningslinjer::gjeldende();
  const auto* r = std::get_if<retningslinjer::Retningslinjer>(&politikk);
  if (!r || !r->nokkelkode) return;
  auto it = fra_it();
  if (!it) return;
  // The outcome is only a line on stderr, so a package that cannot be used does not stop the
  // program from starting.
  if (auto linje = ved_oppstart_med(politikk, it, keys::lager::mappe())) std::fprintf(stderr, "%s\n", linje->c_str());
}

}  // namespace nivra::organisation::nokkelpakke
