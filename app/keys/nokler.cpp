/*
 * Derives separate keys from one 32-byte root and uses them for short codes, encrypted values and
 * sealed envelopes. Nokler::fra_rot does the derivation once; the const methods then only read the
 * keys, and the destructor wipes them. Codes pass through melding, an HMAC and kode_av, so a
 * change in one of these changes the codes. Encrypted values leave as Base32 text, envelopes as
 * raw bytes.
 */
#include "keys/nokler.h"

#include <cstring>

#include "keys/tekster.h"

namespace nivra::keys {

namespace {

// The zero bytes mark where the parts end: without them "ab" with "c" and "a" with "bc" would give
// the same message.
std::string melding(std::string_view a, std::string_view b) {
  std::string m = "nivra-pseudonym-1";
  m.push_back('\0');
  m.append(a);
  m.push_back('\0');
  m.append(b);
  return m;
}

}  // namespace

// The first character uses byte 0 modulo 22; the rest take five bits each from byte 1 on. Bytes FF
// 00 there give the indices 31, 28 and 0, with one bit left over. A 32-byte digest is enough for
// 50 characters.
std::string kode_av(const Digest& d, std::size_t lengde) {
  std::string ut;
  if (lengde == 0) return ut;
  ut.reserve(lengde);
  ut.push_back(FORSTE_ALFABET[d[0] % 22]);
  std::uint32_t acc = 0;
  int biter = 0;
  for (size_t i = 1; i < d.size() && ut.size() < lengde; ++i) {
    acc = (acc << 8) | d[i];
    biter += 8;
    while (biter >= 5 && ut.size() < lengde) {
      biter -= 5;
      ut.push_back(KODEALFABET[(acc >> biter) & 31]);
    }
    // Keeps just the unused bits, at most four, so acc never grows past 12 bits.
    acc &= (1u << biter) - 1;
  }
  return ut;
}

std::string til_base32(std::string_view b) {
  std::string ut;
  // Rounds up: one byte needs two characters.
  ut.reserve((b.size() * 8 + 4) / 5);
  std::uint32_t acc = 0;
  int biter = 0;
  for (unsigned char c : b) {
    acc = (acc << 8) | c;
    biter += 8;
    while (biter >= 5) {
      biter -= 5;
      ut.push_back(KODEALFABET[(acc >> biter) & 31]);
    }
    acc &= (1u << biter) - 1;
  }
  // The last bits are filled with zeros on the right, so the single byte FF gives the indices 31
  // and 28.
  if (biter > 0) ut.push_back(KODEALFABET[(acc << (5 - biter)) & 31]);
  return ut;
}

std::optional<Bytes> fra_base32(std::string_view t) {
  Bytes ut;
  ut.reserve(t.size() * 5 / 8);
  std::uint32_t acc = 0;
  int biter = 0;
  for (char ch : t) {
    char c = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c == 'I' || c == 'L') v = 1;
    else if (c == 'O') v = 0;
    else {
      // The range test also keeps a zero byte from matching the terminator of the alphabet in
      // strchr.
      const char* p = (c >= 'A' && c <= 'Z' && c != 'U') ? std::strchr(KODEALFABET, c) : nullptr;
      if (!p) return std::nullopt;
      v = int(p - KODEALFABET);
    }
    acc = (acc << 5) | std::uint32_t(v);
    biter += 5;
    if (biter >= 8) {
      biter -= 8;
      ut.push_back(std::uint8_t(acc >> biter));
      acc &= (1u << biter) - 1;
    }
  }
  // More than four bits left means a surplus character, as with a lone one; nonzero fill bits
  // would give the same bytes a second spelling.
  if (biter > 4 || acc != 0) return std::nullopt;
  return ut;
}

Result<DeltNokler> Nokler::fra_rot(std::string_view rot) {
  if (rot.size() != 32) return feil(tekst::FEIL_LENGDE);
  Hemmelig prk = hkdf_extract({}, rot);
  std::shared_ptr<Nokler> n(new Nokler());
  auto ut = [&](const char* info, std::uint8_t* mal, size_t len) -> Status {
    NIVRA_PROV(h, hkdf_expand(prk, info, len));
    std::memcpy(mal, h.data(), len);
    return ok();
  };
  Hemmelig idnokkel(64);
  // Every label gives its own key, and changing a label changes what is derived under it. All five
  // calls run before the loop looks at the first status.
  for (auto s : {ut("nivra:pseudonym:kode", n->kode_.data(), 64), ut("nivra:pseudonym:id", idnokkel.data(), 64),
                 ut("nivra:pseudonym:siv", n->siv_.data(), 64), ut("nivra:pseudonym:utsnitt", n->utsnitt_.data(), 32),
                 ut("nivra:pseudonym:nummerbok", n->nummerbok_.data(), 64)}) {
    if (!s.ok()) return s.feil();
  }
  Digest d = hmac_sha256(idnokkel.view(), "id");
  std::string k = kode_av(d, 8);
  visk(d.data(), d.size());
  // Eight characters split by a hyphen, nine in all.
  n->id_ = k.substr(0, 4) + "-" + k.substr(4, 4);
  return DeltNokler(std::move(n));
}

Nokler::~Nokler() {
  visk(kode_.data(), kode_.size());
  visk(siv_.data(), siv_.size());
  visk(utsnitt_.data(), utsnitt_.size());
  visk(nummerbok_.data(), nummerbok_.size());
}

std::string Nokler::personkode(std::string_view type, std::string_view entity_key, std::uint64_t lengde) const {
  // Out-of-range lengths are clamped, not refused: 2 becomes 4 and 40 becomes 32.
  std::uint64_t l = lengde < 4 ? 4 : (lengde > 32 ? 32 : lengde);
  return kode_av(hmac_sha256(sv(kode_), melding(type, entity_key)), l);
}

std::string Nokler::nummerbokkode(std::string_view type, std::string_view tekst) const {
  return kode_av(hmac_sha256(sv(nummerbok_), melding(type, tekst)), 10);
}

// token and kode are bound to the ciphertext, so dekrypter must be given the same two. It also
// expects raw bytes, so this Base32 text has to be decoded first.
Result<std::string> Nokler::krypter(std::string_view token, std::string_view kode, std::string_view verdi) const {
  auto c = siv_krypter(sv(siv_), {"nivra-pseudonym-2", token, kode}, verdi);
  if (!c.ok()) return feil(tekst::KRYPTERING_FEILET);
  return til_base32(som_tekst(*c));
}

Dekryptert Nokler::dekrypter(std::string_view token, std::string_view kode, std::string_view chiffer) const {
  auto p = siv_dekrypter(sv(siv_), {"nivra-pseudonym-2", token, kode}, chiffer);
  if (!p) return AapnesIkke{};
  // Reached only when the value opened, which keeps content that is not text apart from a failure
  // to open.
  if (!gyldig_utf8(p->view())) return IkkeTekst{};
  return std::string(p->view());
}

Result<Bytes> Nokler::lukk(std::string_view klartekst) const {
  NIVRA_PROV(nonce, tilfeldig(12));
  auto c = gcm_krypter(sv(utsnitt_), nonce.view(), UTSNITT_MAGI, klartekst);
  if (!c.ok()) return feil(tekst::UTSNITT_FEILET);
  Bytes ut;
  // 28 is 16 bytes of UTSNITT_MAGI plus the 12-byte nonce, the offsets that apne cuts at.
  ut.reserve(28 + c->size());
  ut.insert(ut.end(), UTSNITT_MAGI.begin(), UTSNITT_MAGI.end());
  ut.insert(ut.end(), nonce.data(), nonce.data() + 12);
  ut.insert(ut.end(), c->begin(), c->end());
  return ut;
}

std::optional<Hemmelig> Nokler::apne(std::string_view k) const {
  // The length test comes first and guarantees that the cuts below stay inside the text.
  if (k.size() < 29 || k.substr(0, 16) != UTSNITT_MAGI) return std::nullopt;
  return gcm_dekrypter(sv(utsnitt_), k.substr(16, 12), UTSNITT_MAGI, k.substr(28));
}

// A set with the wrong key fails authentication and the next is tried; an empty list gives
// nothing.
std::optional<Hemmelig> apne_med(const std::vector<DeltNokler>& sett, std::string_view konvolutt) {
  for (const auto& n : sett)
    if (auto p = n->apne(konvolutt)) return p;
  return std::nullopt;
}

}  // namespace nivra::keys
