/*
 * Seals a 32-byte root key, with an optional membership, into a three-line text and opens it
 * again. Both directions stretch the passphrase in avled and bind the first two lines to the
 * ciphertext as additional data, so salt, nonce and header text must be settled before encryption.
 * Reading splits the text in les_hode, which needs no passphrase, and apne_nokkelfil then derives,
 * decrypts and checks the content. Two further helpers load a small file and create a new one.
 */
#include "keys/nokkelfil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/base64.h"
#include "core/filer.h"
#include "keys/jsonfelt.h"
#include "keys/tekster.h"

namespace nivra::keys {

namespace {

using ojson = nlohmann::ordered_json;

// Unicode scalar values of well-formed UTF-8 (the passphrase arrives as JSON text).
std::size_t tegn(std::string_view s) {
  // Counts the bytes that do not have the continuation form 10xxxxxx, so "å" (C3 A5) counts once.
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::optional<Filhode> hode_fra(std::string_view linje) {
  auto j = nlohmann::json::parse(linje, nullptr, false);
  // With exceptions turned off, a parse error gives a discarded value, which is not an object
  // either, so this one test covers both.
  if (!j.is_object()) return std::nullopt;
  auto k = j.find("kdf");
  if (k == j.end() || !k->is_object()) return std::nullopt;
  Filhode h;
  if (!felt_tekst(*k, "navn", h.kdf.navn) || !felt_u32(*k, "minneKib", h.kdf.minneKib) ||
      !felt_u32(*k, "runder", h.kdf.runder) || !felt_u32(*k, "parallell", h.kdf.parallell) ||
      !felt_tekst(*k, "salt", h.kdf.salt) || !felt_tekst(j, "nonce", h.nonce) || !felt_tekst(j, "nokkelId", h.nokkelId) ||
      !felt_tekst(j, "laget", h.laget))
    return std::nullopt;
  return h;
}

std::string hode_json(const Filhode& h) {
  ojson kdf = {{"navn", h.kdf.navn},
               {"minneKib", h.kdf.minneKib},
               {"runder", h.kdf.runder},
               {"parallell", h.kdf.parallell},
               {"salt", h.kdf.salt}};
  ojson o = {{"kdf", kdf}, {"nonce", h.nonce}, {"nokkelId", h.nokkelId}, {"laget", h.laget}};
  return o.dump();
}

std::string tilleggsdata(std::string_view hode) {
  std::string ad(NOKKELFIL_MAGI);
  ad += '\n';
  ad += hode;
  ad += '\n';
  return ad;
}

}  // namespace

// Encodes the decoded bytes again and compares, so a byte string has just one accepted spelling.
// The plain copies are wiped before the verdict is acted on, which clears them on refusal too.
std::optional<Hemmelig> base64_kanonisk(std::string_view t) {
  auto b = base64_dekod(t);
  if (!b) return std::nullopt;
  Hemmelig h = Hemmelig::fra(*b);
  std::string igjen = base64_kod(*b);
  bool kanonisk = igjen == t;
  visk(*b);
  visk(igjen);
  if (!kanonisk) return std::nullopt;
  return h;
}

// The costs are not checked here; lag_nokkelfil_med passes them through avled before sealing, so
// out-of-range costs give no file.
Result<Kdf> Kdf::ny(std::uint32_t minne, std::uint32_t runder, std::uint32_t parallell) {
  NIVRA_PROV(salt, tilfeldig(16));
  Kdf k;
  k.minneKib = minne;
  k.runder = runder;
  k.parallell = parallell;
  k.salt = base64_kod(salt.view());
  return k;
}

Result<Hemmelig> avled(std::string_view passfrase, const Kdf& kdf) {
  if (kdf.navn != "argon2id") return feil(tekst::NOKKELFIL_METODE);
  // These numbers may come from a file's header, so the ceilings (1048576 KiB is 1 GiB) must hold
  // before Argon2 is asked to allocate or run.
  if (kdf.minneKib > 1048576 || kdf.runder > 20 || kdf.parallell < 1 || kdf.parallell > 16)
    return feil(tekst::NOKKELFIL_URIMELIG);
  auto salt = base64_kanonisk(kdf.salt);
  if (!salt) return feil(tekst::NOKKELFIL_SKADET);
  // parallell is at most 16 by now, so 8 * parallell cannot overflow; 16 lanes need at least 128
  // KiB.
  if (kdf.runder == 0 || kdf.minneKib < 8 || kdf.minneKib < 8 * kdf.parallell) return feil(tekst::NOKKELFIL_URIMELIG);
  auto k = argon2id(passfrase, salt->view(), kdf.runder, kdf.minneKib, kdf.parallell, 32);
  if (!k.ok()) {
    std::string grunn = k.feiltekst();
    // Searching backwards from position 0 matches only a prefix; its ten characters go, and the
    // bare reason follows ARGON2_FEILET.
    if (grunn.rfind("Argon2id: ", 0) == 0) grunn.erase(0, 10);
    return feil(tekst::ARGON2_FEILET + grunn);
  }
  return std::move(*k);
}

Result<std::string> lag_nokkelfil_med(const Hemmelig& rot, const std::optional<Meta>& meta, const std::string& nokkel_id,
                                      const std::string& laget, std::string_view passfrase, std::uint32_t minne,
                                      std::uint32_t runder, std::uint32_t parallell) {
  if (tegn(passfrase) < MIN_PASSFRASE) return feil(tekst::PASSFRASE_KORT);
  if (rot.size() != 32) return feil(tekst::FEIL_LENGDE);
  NIVRA_PROV(kdf, Kdf::ny(minne, runder, parallell));
  NIVRA_PROV(nonce, tilfeldig(12));
  Filhode h{kdf, base64_kod(nonce.view()), nokkel_id, laget};
  // The same string is authenticated here and written as the start of the file below, so the two
  // cannot differ by a byte.
  const std::string ad = tilleggsdata(hode_json(h));
  NIVRA_PROV(nokkel, avled(passfrase, h.kdf));

  // The content's JSON is built by hand around the key's Base64 so that the only copies
  // of the key text are buffers wiped here.
  Hemmelig b64 = Hemmelig::fra(base64_kod(rot.view()));
  // Base64 has no character that JSON must escape, so the key text can stand between the quotes as
  // it is.
  std::string m = meta ? meta->json() : std::string();
  std::string foran = R"({"versjon":1,"nokkel":")";
  std::string bak = meta ? "\",\"meta\":" + m + "}" : std::string("\"}");
  Hemmelig innhold(foran.size() + b64.size() + bak.size());
  std::memcpy(innhold.data(), foran.data(), foran.size());
  std::memcpy(innhold.data() + foran.size(), b64.data(), b64.size());
  std::memcpy(innhold.data() + foran.size() + b64.size(), bak.data(), bak.size());

  auto c = gcm_krypter(nokkel.view(), nonce.view(), ad, innhold.view());
  if (!c.ok()) return feil(tekst::NOKKELFIL_KRYPTERING);
  return ad + base64_kod(som_tekst(*c)) + "\n";
}

Result<LestHode> les_hode(std::string_view t) {
  auto a = t.find('\n');
  std::string_view l1 = t.substr(0, a);
  std::string_view l2, rest;
  if (a != std::string_view::npos) {
    auto b = t.find('\n', a + 1);
    l2 = t.substr(a + 1, b == std::string_view::npos ? std::string_view::npos : b - a - 1);
    if (b != std::string_view::npos) rest = t.substr(b + 1);
  }
  // Checked before the header, so an unrelated file is reported as not a key file instead of a
  // damaged one.
  if (l1 != NOKKELFIL_MAGI) return feil(tekst::IKKE_NOKKELFIL);
  auto h = hode_fra(l2);
  if (!h) return feil(tekst::NOKKELFIL_SKADET);
  return LestHode{std::move(*h), tilleggsdata(l2), std::string(rest)};
}

Result<AapnetNokkelfil> apne_nokkelfil(std::string_view t, std::string_view passfrase) {
  NIVRA_PROV(lest, les_hode(t));
  NIVRA_PROV(nokkel, avled(passfrase, lest.hode.kdf));
  auto nonce = base64_kanonisk(lest.hode.nonce);
  // The closing line feed would fail the canonical Base64 check, so white space at both ends is
  // dropped first.
  std::string_view rest = lest.rest;
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
  auto chiffer = base64_kanonisk(rest);
  if (!nonce || !chiffer || nonce->size() != 12) return feil(tekst::NOKKELFIL_SKADET);
  auto klar = gcm_dekrypter(nokkel.view(), nonce->view(), lest.tilleggsdata, chiffer->view());
  // A failed tag looks the same for a wrong passphrase and for an altered header or ciphertext, so
  // they share one text.
  if (!klar) return feil(tekst::FEIL_PASSFRASE);

  auto j = nlohmann::json::parse(klar->view(), nullptr, false);
  // Wipes the key text inside the parsed tree on every return below. It is declared after j and so
  // destroyed before it, while the string still exists.
  struct Visk {
    nlohmann::json& j;
    ~Visk() {
      if (j.is_object())
        if (auto it = j.find("nokkel"); it != j.end() && it->is_string()) visk(it->get_ref<std::string&>());
    }
  } visk_json{j};
  if (!j.is_object()) return feil(tekst::NOKKELFIL_SKADET);
  auto v = j.find("versjon");
  auto n = j.find("nokkel");
  if (v == j.end() || !v->is_number_unsigned() || n == j.end() || !n->is_string()) return feil(tekst::NOKKELFIL_SKADET);
  std::optional<Meta> meta;
  if (auto m = j.find("meta"); m != j.end()) {
    meta = Meta::fra_json(m->dump());
    if (!meta) return feil(tekst::NOKKELFIL_SKADET);
  }
  // Tested after the shape of the fields, so a later version gets this text only if versjon,
  // nokkel and any meta are still readable.
  if (v->get<std::uint64_t>() != 1) return feil(tekst::NOKKELFIL_NYERE);
  const std::string& b64 = n->get_ref<const std::string&>();
  // Decoded only to prove that it is 32 bytes; the result carries the Base64 text, built before
  // visk_json wipes the string b64 refers to.
  auto rot = base64_kanonisk(b64);
  if (!rot || rot->size() != 32) return feil(tekst::NOKKELFIL_SKADET);
  return AapnetNokkelfil{std::move(lest.hode), Hemmelig::fra(b64), std::move(meta)};
}

Result<std::string> les_liten_fil(const std::filesystem::path& sti) {
  struct stat st {};
  if (::stat(sti.c_str(), &st) != 0) return feil(os_feiltekst(errno));
  // Exactly NOKKELFIL_GRENSE bytes still pass. The size is asked first so that a large file gets
  // its own text.
  if (st.st_size > static_cast<off_t>(NOKKELFIL_GRENSE)) return feil(tekst::NOKKELFIL_FOR_STOR);
  auto t = les_fil(sti, NOKKELFIL_GRENSE);
  if (!t.ok() || !gyldig_utf8(*t)) return feil(tekst::IKKE_NOKKELFIL);
  return std::move(*t);
}

Status skriv_ny_fil(const std::filesystem::path& sti, std::string_view data) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link also counts as an existing file.
  if (std::filesystem::symlink_status(sti, ec).type() != std::filesystem::file_type::not_found && !ec)
    return feil(tekst::FILEN_FINNES);
  auto s = skriv_ny(sti, data, 0600);
  if (!s.ok()) {
    // Looks again because the name may have been taken between the first check and the write.
    if (std::filesystem::exists(std::filesystem::symlink_status(sti, ec))) return feil(tekst::FILEN_FINNES);
    return s;
  }
  // A bare file name has an empty parent path, so "." is used for its folder.
  synk_mappe(sti.parent_path().empty() ? std::filesystem::path(".") : sti.parent_path());
  return ok();
}

}  // namespace nivra::keys
