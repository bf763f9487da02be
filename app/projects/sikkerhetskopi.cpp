/*
 * Makes, lists, deletes and restores encrypted backups of chosen files. Each backup is a folder
 * with a numeric id, holding an info record and a tree of files, and one wrapped key in the folder
 * above serves them. kopier_inn and kopier_ut both build their result in a hidden folder and
 * rename it into place when it is whole, so a failure on the way leaves no half result under a
 * visible name. Each file is encrypted with its relative path as associated data, so relativ must
 * give the same path in both directions. The replaceable clock, guarded by a mutex, is the only
 * shared changing state here.
 */
#include "projects/sikkerhetskopi.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <utility>

#include "copies/utf8.h"
#include "core/base64.h"
#include "core/filer.h"
#include "keys/lager.h"
#include "platform/indeksskjerm.h"
#include "projects/sikkerhetskopi_tekster.h"
#include "projects/tekster.h"

namespace nivra::projects::sikkerhetskopi {

namespace {

using keys::Hemmelig;
using ojson = nlohmann::ordered_json;
using projects::tekst::fyll;

// 1 MiB, passed as the limit when the key file and info.json are read; the backed-up files
// themselves are read without it.
constexpr std::uintmax_t INFO_GRENSE = 1u << 20;
// OpenSSL counts in int: large files go through the cipher in pieces.
constexpr std::size_t BIT = std::size_t(1) << 30;

// Owns one cipher context. p is null when allocation fails, so users test it before the first
// call; copying is deleted because two owners would free the same context.
struct Evp {
  EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
  ~Evp() { EVP_CIPHER_CTX_free(p); }
  Evp() = default;
  Evp(const Evp&) = delete;
  Evp& operator=(const Evp&) = delete;
};

const unsigned char* u8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
// Associated data for the hidden record, where files use their relative path. Opening fails unless
// it is given the same bytes as sealing.
constexpr std::string_view INFO_AAD = "info";

std::mutex KLOKKE_LAAS;
std::optional<Klokke> KLOKKE;

// Milliseconds since the epoch, or whatever the test clock says. The test clock runs with the lock
// held, so it must not call sett_klokke_for_test. A system time before 1970 gives 0 instead of
// wrapping to a huge number.
std::uint64_t naa() {
  {
    std::lock_guard l(KLOKKE_LAAS);
    if (KLOKKE) return (*KLOKKE)();
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// lstat does not follow links, so a link whose target is gone still counts as present.
bool finnes(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// The process's umask without changing it (umask() can only be read by setting it, which
// would race with other threads creating files).
unsigned umaske() {
  std::ifstream status("/proc/self/status");
  std::string linje;
  // The value is octal, and stoul skips the whitespace before it: "Umask:\t0027" gives 027. When
  // the file or the line is absent, 022 is assumed.
  while (std::getline(status, linje))
    if (linje.rfind("Umask:", 0) == 0) return static_cast<unsigned>(std::stoul(linje.substr(6), nullptr, 8)) & 0777;
  return 022;
}

std::string vist(const fs::path& p) { return copies::utf8_erstatt(p.string()); }

// The display name of a source folder: its last component, or "mappe" when it has none.
std::string navn_av(const std::string& kilde) {
  fs::path p = fs::path(kilde).lexically_normal();
  // A trailing slash leaves the last component empty: "/data/bilder/" becomes "/data/bilder" here,
  // so the name is "bilder". The bare root has no relative part, stays as it is and ends up with
  // the substitute name.
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  std::string n = p.filename().string();
  if (n.empty() || n == "." || n == "..") return std::string(tekst::mappe_uten_navn);
  return copies::utf8_erstatt(n);
}

// Two digits per byte, high half first, so 0x3f gives "3f" and 8 random bytes give a 16-character
// name suffix.
std::string heks(const Hemmelig& h) {
  static const char* s = "0123456789abcdef";
  std::string ut;
  for (std::size_t i = 0; i < h.size(); ++i) {
    ut += s[h[i] >> 4];
    ut += s[h[i] & 15];
  }
  return ut;
}

// A folder made for work in progress and removed again unless the work is handed over.
class Byggemappe {
 public:
  explicit Byggemappe(fs::path sti) : sti_(std::move(sti)) {}
  ~Byggemappe() {
    // An empty path means the folder was handed over. Removal errors are dropped, since a
    // destructor has nobody to report them to.
    if (!sti_.empty()) {
      std::error_code ec;
      fs::remove_all(sti_, ec);
    }
  }
  Byggemappe(const Byggemappe&) = delete;
  Byggemappe& operator=(const Byggemappe&) = delete;
  const fs::path& sti() const { return sti_; }
  // Call this only once the rename has succeeded; any earlier and a failure would leave the
  // unfinished folder behind.
  void overlatt() { sti_.clear(); }

 private:
  fs::path sti_;
};

// Opens the wrapped key of the key file's contents.
Result<Hemmelig> apne_nokkel(std::string_view blob) {
  auto r = keys::lager::avdekk(blob);
  if (!r.ok()) return feil(std::string(tekst::nokkel_laases_ikke_opp));
  // The cipher is AES-256, so any other length cannot be a key, even when the unwrapping itself
  // succeeded.
  if (r->size() != 32) return feil(std::string(tekst::nokkel_skadet));
  return std::move(*r);
}

// The stored key only: a missing key file is an answer, never a reason to make one.
Result<Hemmelig> lagret_nokkel(const fs::path& mappe) {
  fs::path fil = mappe / NOKKELFIL;
  // Tested first so that a missing key gets its own message instead of a general read error.
  if (!finnes(fil)) return feil(std::string(tekst::nokkel_mangler));
  auto blob = les_fil(fil, INFO_GRENSE);
  if (!blob.ok()) return feil(fyll(tekst::kunne_ikke_lese, {NOKKELFIL, blob.feiltekst()}));
  return apne_nokkel(*blob);
}

// The hidden part opened: the record with the real name and source, or why it did not open.
Result<Sikkerhetskopi> apne_skjult(Sikkerhetskopi post, const Hemmelig& nokkel) {
  // Shared by every failure below, from a missing hidden part to bad Base64, a failed decryption
  // or JSON of the wrong shape.
  const Feil ikke = feil(std::string(tekst::post_apnes_ikke));
  if (!post.skjult) return ikke;
  auto item = base64_dekod(*post.skjult);
  if (!item) return ikke;
  auto klar = dekrypter(nokkel, INFO_AAD, *item);
  if (!klar.ok()) return ikke;
  try {
    auto j = json::parse(*klar);
    if (!j.is_object() || !j.contains("navn") || !j.contains("kilde") || !j["navn"].is_string() || !j["kilde"].is_string())
      return ikke;
    post.navn = j["navn"].get<std::string>();
    post.kilde = j["kilde"].get<std::string>();
  } catch (const std::exception&) {
    return ikke;
  }
  // An empty skjult marks the record as opened: navn and kilde now hold the real values.
  post.skjult.reset();
  return post;
}

// Counterpart of apne_skjult: encrypts name and source as one JSON text and encodes it in Base64
// so that it fits in a JSON string. Bytes that are not valid UTF-8 are replaced, so dump does not
// throw on an odd path.
Result<std::string> skjult_del(const Sikkerhetskopi& post, const Hemmelig& nokkel) {
  ojson s;
  s["navn"] = post.navn;
  s["kilde"] = post.kilde;
  std::string klar = s.dump(-1, ' ', false, json::error_handler_t::replace);
  NIVRA_PROV(item, krypter(nokkel, INFO_AAD, klar));
  return base64_kod(item);
}

// Where a restore goes: beside the source when its parent folder is still there.
fs::path maal_for(const std::string& kilde, const fs::path& reserve) {
  fs::path p = fs::path(kilde).lexically_normal();
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  // A relative path or the bare root offers no folder to restore beside. For "/data/bilder" the
  // answer is "/data" as long as that is a folder, otherwise reserve.
  if (!p.is_absolute() || !p.has_relative_path()) return reserve;
  fs::path forelder = p.parent_path();
  std::error_code ec;
  return fs::is_directory(forelder, ec) ? forelder : reserve;
}

// A hidden folder in `forelder` for a result that is not whole yet; a failure is the
// system's own text.
Result<fs::path> lag_byggemappe(const fs::path& forelder, const std::string& prefiks, unsigned modus) {
  // mkdir fails on a taken name, so a success means the folder is new and belongs to this call.
  // Only a name collision is worth another random name; other errors are returned at once.
  for (int forsok = 0; forsok < 16; ++forsok) {
    NIVRA_PROV(tilf, keys::tilfeldig(8));
    fs::path p = forelder / (prefiks + heks(tilf));
    if (::mkdir(p.c_str(), modus) == 0) return p;
    if (errno != EEXIST) return feil(os_feiltekst(errno));
  }
  return feil(os_feiltekst(EEXIST));
}

// Moves a finished folder onto a new, free name "{navn}", "{navn} 2" … "{navn} 999": the
// empty folder that claims the name is replaced by the finished one in a single rename.
Result<fs::path> flytt_til_ledig_navn(const fs::path& ferdig, const fs::path& forelder, const std::string& navn) {
  for (int n = 1; n <= 999; ++n) {
    fs::path forsok = forelder / (n == 1 ? navn : navn + " " + std::to_string(n));
    // mkdir tests and claims the name in one step. rename replaces a folder only while it is
    // empty, so files put there in the meantime make it fail instead of being lost.
    if (::mkdir(forsok.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return feil(fyll(tekst::kunne_ikke_lage, {vist(forsok), os_feiltekst(errno)}));
    }
    if (::rename(ferdig.c_str(), forsok.c_str()) != 0) {
      // Saved because rmdir may overwrite errno before the message is built.
      int e = errno;
      ::rmdir(forsok.c_str());
      return feil(fyll(tekst::kunne_ikke_lage, {vist(forsok), os_feiltekst(e)}));
    }
    synk_mappe(forelder);
    return forsok;
  }
  return feil(fyll(tekst::ikke_ledig_navn, {navn}));
}

// Leaves ut untouched when the field is absent and throws when its type is wrong, so it must be
// called inside a try block, as in les_post.
template <class T>
bool hent_felt(const json& j, const char* navn, T& ut) {
  auto it = j.find(navn);
  if (it == j.end()) return false;
  ut = it->get<T>();
  return true;
}

}  // namespace

json Sikkerhetskopi::som_json() const {
  json j = {{"id", id}, {"navn", navn}, {"kilde", kilde}, {"laget", laget}, {"filer", filer}, {"bytes", bytes}, {"kryptert", kryptert}};
  if (skjult) j["skjult"] = *skjult;
  return j;
}

// Same fields as som_json, but through ordered_json, so the file lists them in the order they are
// assigned here.
std::string Sikkerhetskopi::som_infofil() const {
  ojson j;
  j["id"] = id;
  j["navn"] = navn;
  j["kilde"] = kilde;
  j["laget"] = laget;
  j["filer"] = filer;
  j["bytes"] = bytes;
  j["kryptert"] = kryptert;
  if (skjult) j["skjult"] = *skjult;
  return j.dump(2, ' ', false, json::error_handler_t::replace);
}

// Turns the text of info.json into a record. Six fields must be present; kryptert and skjult may
// be missing or null and then keep their defaults. Wrong types and broken JSON throw inside and
// come out as a failed Result.
Result<Sikkerhetskopi> les_post(std::string_view tekst) {
  try {
    auto j = json::parse(tekst);
    if (!j.is_object()) return feil(std::string("info.json er ikke et JSON-objekt"));
    Sikkerhetskopi p;
    for (const char* felt : {"id", "navn", "kilde", "laget", "filer", "bytes"})
      if (!j.contains(felt)) return feil("info.json mangler feltet «" + std::string(felt) + "»");
    hent_felt(j, "id", p.id);
    hent_felt(j, "navn", p.navn);
    hent_felt(j, "kilde", p.kilde);
    hent_felt(j, "laget", p.laget);
    hent_felt(j, "filer", p.filer);
    hent_felt(j, "bytes", p.bytes);
    if (j.contains("kryptert") && !j["kryptert"].is_null()) hent_felt(j, "kryptert", p.kryptert);
    if (j.contains("skjult") && !j["skjult"].is_null()) p.skjult = j["skjult"].get<std::string>();
    // Converting to an unsigned type silently accepts fractions and negative numbers, so the JSON
    // values themselves are tested before p is returned. filer must fit in 32 bits: 4294967295
    // passes and 4294967296 is refused.
    if (j["laget"].is_number_float() || j["filer"].is_number_float() || j["bytes"].is_number_float() ||
        j["laget"].get<long double>() < 0 || j["filer"].get<long double>() < 0 || j["bytes"].get<long double>() < 0 ||
        j["filer"].get<long double>() > 4294967295.0L)
      return feil(std::string("info.json har et tall utenfor sitt område"));
    return p;
  } catch (const std::exception& e) {
    return feil("info.json kan ikke leses: " + std::string(e.what()));
  }
}

// Unknown free space becomes null, which keeps it apart from a full disk with 0 bytes free.
json Plass::som_json() const { return {{"bytes", bytes}, {"ledig", ledig ? json(*ledig) : json(nullptr)}}; }

// Digits only, 1 to 24 of them, so an id can contain neither a slash nor dots and the joined path
// stays directly inside the backup folder. slett and kopier_ut depend on this before they build a
// path.
bool gyldig_id(std::string_view id) {
  if (id.empty() || id.size() > 24) return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Passing nullopt brings the system clock back.
void sett_klokke_for_test(std::optional<Klokke> klokke) {
  std::lock_guard l(KLOKKE_LAAS);
  KLOKKE = std::move(klokke);
}

Result<fs::path> kopimappe(const fs::path& datamappe) {
  fs::path m = datamappe / MAPPENAVN;
  if (auto s = lag_privat_mappe(m); !s.ok()) return s.feil();
  plattform::skjerm_mot_indeksering(m);
  return m;
}

// Returns the stored key or makes the first one. A key file that is read but does not unlock gives
// a failure and no new key, because backups made with the old key could not be opened with
// another.
Result<Hemmelig> kopinokkel(const fs::path& mappe) {
  fs::path fil = mappe / NOKKELFIL;
  if (auto blob = les_fil(fil, INFO_GRENSE); blob.ok()) return apne_nokkel(*blob);
  NIVRA_PROV(ny, keys::tilfeldig(32));
  NIVRA_PROV(blob, keys::lager::beskytt(ny.view()));
  // The key is on disk before it is returned, so no backup is encrypted with a key that failed to
  // be stored.
  if (auto s = skriv_ny(fil, keys::som_tekst(blob), 0600); !s.ok()) return s.feil();
  synk_mappe(mappe);
  return std::move(ny);
}

// Unlike kopinokkel this makes no key, and it drops the reason for a failure.
std::optional<Hemmelig> nokkel_om_finnes(const fs::path& mappe) {
  auto r = lagret_nokkel(mappe);
  if (!r.ok()) return std::nullopt;
  return std::move(*r);
}

// Fills ut with MAGI, a 12-byte nonce, the ciphertext and a 16-byte tag. dekrypter_inn finds these
// at fixed offsets, which requires MAGI to be 12 bytes: 100 bytes of plaintext then give 140. The
// nonce is drawn anew on each call because GCM must not meet the same one twice under one key. ut
// is meaningful only when the status is ok.
Status krypter_inn(const Hemmelig& nokkel, std::string_view aad, std::string_view klartekst, std::string& ut) {
  NIVRA_PROV(nonce, keys::tilfeldig(12));
  const Feil feilet = feil(std::string(tekst::kryptering_feilet));
  if (nokkel.size() != 32) return feilet;
  ut.resize(MAGI.size() + 12 + klartekst.size() + 16);
  std::memcpy(ut.data(), MAGI.data(), MAGI.size());
  std::memcpy(ut.data() + MAGI.size(), nonce.data(), 12);
  auto* c = reinterpret_cast<unsigned char*>(ut.data() + MAGI.size() + 12);
  Evp x;
  int n = 0;
  bool godt = x.p && EVP_EncryptInit_ex(x.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(x.p, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
              EVP_EncryptInit_ex(x.p, nullptr, nullptr, nokkel.data(), nonce.data()) == 1 &&
              EVP_EncryptUpdate(x.p, nullptr, &n, u8(aad), static_cast<int>(aad.size())) == 1;
  // Input and output share the offset i because GCM puts out as many bytes as it takes in. 2.5 GiB
  // goes through as 1, 1 and 0.5 GiB; an empty text skips the loop and gives only header and tag.
  for (std::size_t i = 0; godt && i < klartekst.size(); i += BIT) {
    const int del = static_cast<int>(std::min(BIT, klartekst.size() - i));
    godt = EVP_EncryptUpdate(x.p, c + i, &n, u8(klartekst.substr(i)), del) == 1;
  }
  godt = godt && EVP_EncryptFinal_ex(x.p, c + klartekst.size(), &n) == 1 &&
         EVP_CIPHER_CTX_ctrl(x.p, EVP_CTRL_GCM_GET_TAG, 16, c + klartekst.size()) == 1;
  if (!godt) return feilet;
  return ok();
}

// item must not be a view into ut, which is resized and overwritten while item is still being
// read.
Status dekrypter_inn(const Hemmelig& nokkel, std::string_view aad, std::string_view item, std::string& ut) {
  const Feil skadet = feil(fyll(tekst::skadet, {copies::utf8_erstatt(aad)}));
  // 40 is 12 for MAGI, 12 for the nonce and 16 for the tag, so it is the size of an encrypted
  // empty file, and the test keeps the subtraction below from wrapping. In a 140-byte item the
  // ciphertext is the 100 bytes from offset 24 and the tag starts at 124.
  if (item.size() < 40 || item.substr(0, MAGI.size()) != MAGI || nokkel.size() != 32) return skadet;
  const std::string_view nonce = item.substr(12, 12);
  const std::string_view chiffer = item.substr(24, item.size() - 40);
  unsigned char tag[16];
  std::memcpy(tag, item.data() + item.size() - 16, 16);
  ut.resize(chiffer.size());
  auto* p = reinterpret_cast<unsigned char*>(ut.data());
  Evp x;
  int n = 0;
  bool godt = x.p && EVP_DecryptInit_ex(x.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(x.p, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) == 1 &&
              EVP_DecryptInit_ex(x.p, nullptr, nullptr, nokkel.data(), u8(nonce)) == 1 &&
              EVP_DecryptUpdate(x.p, nullptr, &n, u8(aad), static_cast<int>(aad.size())) == 1;
  for (std::size_t i = 0; godt && i < chiffer.size(); i += BIT) {
    const int del = static_cast<int>(std::min(BIT, chiffer.size() - i));
    godt = EVP_DecryptUpdate(x.p, p + i, &n, u8(chiffer.substr(i)), del) == 1;
  }
  // The final call compares the tag, which covers aad too: an item moved to another relative path
  // fails here just as a changed one does.
  godt = godt && EVP_CIPHER_CTX_ctrl(x.p, EVP_CTRL_GCM_SET_TAG, 16, tag) == 1 &&
         EVP_DecryptFinal_ex(x.p, p + chiffer.size(), &n) == 1;
  if (!godt) {
    // Nothing of a plaintext that did not authenticate is handed on.
    keys::visk(ut);
    ut.clear();
    return skadet;
  }
  return ok();
}

// Suits single items such as the hidden record; for files, kopier_inn and kopier_ut use the _inn
// forms to keep one buffer between calls.
Result<std::string> krypter(const Hemmelig& nokkel, std::string_view aad, std::string_view klartekst) {
  std::string ut;
  if (auto s = krypter_inn(nokkel, aad, klartekst, ut); !s.ok()) return s.feil();
  return ut;
}

Result<std::string> dekrypter(const Hemmelig& nokkel, std::string_view aad, std::string_view item) {
  std::string ut;
  if (auto s = dekrypter_inn(nokkel, aad, item, ut); !s.ok()) return s.feil();
  return ut;
}

// Brings a path to one normal form and refuses those that could lead out of a folder: empty,
// containing a NUL, absolute, starting with a "." component, or with ".." anywhere. Later empty
// and "." components are dropped, so "a//b/./c" gives "a/b/c", while "a/../b" is refused although
// it would stay inside.
Result<std::string> relativ(std::string_view tekst) {
  const Feil ugyldig = feil(fyll(tekst::ugyldig_filsti, {tekst}));
  if (tekst.empty() || tekst.find('\0') != std::string_view::npos) return ugyldig;
  std::string ut;
  std::size_t a = 0;
  bool forste = true;
  // The limit is inclusive so that a start at the very end still counts: "a/" yields "a" and then
  // one empty component, which is dropped.
  while (a <= tekst.size()) {
    std::size_t b = tekst.find('/', a);
    if (b == std::string_view::npos) b = tekst.size();
    std::string_view ledd = tekst.substr(a, b - a);
    if (forste && (ledd.empty() || ledd == ".")) return ugyldig;
    if (ledd == "..") return ugyldig;
    if (!ledd.empty() && ledd != ".") {
      if (!ut.empty()) ut += '/';
      ut += ledd;
    }
    forste = false;
    a = b + 1;
  }
  if (ut.empty()) return ugyldig;
  return ut;
}

// Paths in filer are relative to kilde. On an early return the two Byggemappe objects remove the
// build folder and the claimed id folder. The record returned has name and source in clear, while
// the one on disk has them only encrypted.
Result<Sikkerhetskopi> kopier_inn(const fs::path& mappe, const std::string& kilde, const std::vector<std::string>& filer,
                                  const Hemmelig& nokkel) {
  const std::uint64_t laget = naa();
  // The id folder is claimed first, so two backups started in one millisecond part ways;
  // it stays empty (and unlisted) until the finished backup is renamed onto it.
  std::uint64_t nr = laget;
  fs::path plass_for_id;
  // The id can run ahead of the time: with 1000 and 1001 taken, a backup started at 1000 gets id
  // 1002 while laget stays 1000.
  while (true) {
    plass_for_id = mappe / std::to_string(nr);
    if (::mkdir(plass_for_id.c_str(), 0700) == 0) break;
    if (errno != EEXIST) return feil(os_feiltekst(errno));
    ++nr;
  }
  Byggemappe reservert(plass_for_id);
  const std::string id = std::to_string(nr);
  // The leading dot makes the name fail gyldig_id, so les_liste passes over the folder while it is
  // being filled.
  fs::path bygg = mappe / ("." + id + ".ny");
  std::error_code ec;
  fs::remove_all(bygg, ec);  // left by a run that died with this id claimed
  if (::mkdir(bygg.c_str(), 0700) != 0) return feil(os_feiltekst(errno));
  Byggemappe under_arbeid(bygg);

  Sikkerhetskopi post;
  post.id = id;
  post.navn = navn_av(kilde);
  post.kilde = kilde;
  post.laget = laget;
  post.filer = static_cast<std::uint32_t>(filer.size());
  post.kryptert = true;
  // One buffer for the source and one for the item serve every file.
  std::string innhold, item;
  for (const auto& oppgitt : filer) {
    NIVRA_PROV(rel, relativ(oppgitt));
    fs::path maal = bygg / FILMAPPE / rel;
    fs::create_directories(maal.parent_path(), ec);
    if (ec) return feil(fyll(tekst::kunne_ikke_kopiere, {rel, os_feiltekst(ec)}));
    if (auto s = les_fil_inn(fs::path(kilde) / rel, innhold); !s.ok())
      return feil(fyll(tekst::kunne_ikke_lese, {rel, s.feiltekst()}));
    // The ending is what kopier_ut recognises encrypted files by. It is added to the file name
    // only; the associated data is rel without it.
    maal += std::string(ENDING);
    if (auto s = krypter_inn(nokkel, rel, innhold, item); !s.ok()) return s.feil();
    if (auto s = skriv_ny(maal, item, 0600); !s.ok()) return feil(fyll(tekst::kunne_ikke_kopiere, {rel, s.feiltekst()}));
    post.bytes += innhold.size();
  }

  // This copy goes to disk. It is blanked before it is written, so the real name and source stand
  // there only inside skjult.
  Sikkerhetskopi lagret = post;
  lagret.navn.clear();
  lagret.kilde.clear();
  NIVRA_PROV(skjult, skjult_del(post, nokkel));
  lagret.skjult = skjult;
  if (auto s = skriv_ny(bygg / INFOFIL, lagret.som_infofil(), 0600); !s.ok())
    return feil(fyll(tekst::kunne_ikke_kopiere, {INFOFIL, s.feiltekst()}));
  synk_mappe(bygg);
  // Both folders lie in mappe, so the rename is a single step and the backup appears whole. After
  // it neither guard may act: one path is gone and the other is the finished backup.
  if (::rename(bygg.c_str(), plass_for_id.c_str()) != 0) return feil(os_feiltekst(errno));
  under_arbeid.overlatt();
  reservert.overlatt();
  synk_mappe(mappe);
  return post;
}

// The result has no skjult in any case. Without a key, a blank name is replaced by a substitute
// text; a key that does not open the hidden part leaves name and source as they were stored.
Sikkerhetskopi avslor(Sikkerhetskopi post, const Hemmelig* nokkel) {
  if (post.skjult) {
    if (nokkel) {
      if (auto r = apne_skjult(post, *nokkel); r.ok()) return std::move(*r);
    } else if (post.navn.empty()) {
      post.navn = std::string(tekst::uten_nokkel_navn);
    }
  }
  post.skjult.reset();
  return post;
}

std::vector<Sikkerhetskopi> les_liste(const fs::path& mappe, const Hemmelig* nokkel) {
  std::vector<Sikkerhetskopi> ut;
  std::error_code ec;
  fs::directory_iterator it(mappe, ec), slutt;
  for (; !ec && it != slutt; it.increment(ec)) {
    // Only id folders: the key file, stray files and backups still being built stay out.
    if (!gyldig_id(it->path().filename().string())) continue;
    auto tekst = les_fil(it->path() / INFOFIL, INFO_GRENSE);
    // One folder without a readable record does not stop the listing. An id that a running backup
    // has claimed but not filled is skipped the same way.
    if (!tekst.ok()) continue;
    auto post = les_post(*tekst);
    if (!post.ok()) continue;
    ut.push_back(avslor(std::move(*post), nokkel));
  }
  // Newest first; backups with equal times keep the order in which the directory gave them.
  std::stable_sort(ut.begin(), ut.end(), [](const auto& a, const auto& b) { return a.laget > b.laget; });
  return ut;
}

// An invalid path fails the whole call, while a file that cannot be examined simply adds nothing
// to the sum.
Result<Plass> plass(const fs::path& mappe, const std::string& root, const std::vector<std::string>& filer) {
  Plass p;
  for (const auto& oppgitt : filer) {
    NIVRA_PROV(rel, relativ(oppgitt));
    struct stat st {};
    if (::stat((fs::path(root) / rel).c_str(), &st) == 0) p.bytes += static_cast<std::uint64_t>(st.st_size);
  }
  struct statvfs v {};
  // f_bavail counts the blocks open to ordinary users in units of f_frsize: 1000 blocks of 4096
  // bytes make 4096000. On failure ledig stays unset.
  if (::statvfs(mappe.c_str(), &v) == 0) p.ledig = static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize;
  return p;
}

Status slett(const fs::path& mappe, std::string_view id) {
  if (!gyldig_id(id)) return feil(std::string(tekst::ugyldig_id));
  fs::path m = mappe / std::string(id);
  std::error_code ec;
  // The link itself is examined, not its target, so only a real folder is removed. An id that is
  // already gone counts as deleted and gives ok.
  if (!fs::is_directory(fs::symlink_status(m, ec))) return ok();
  fs::remove_all(m, ec);
  if (ec) return feil(os_feiltekst(ec));
  return ok();
}

// Restores one backup into a new folder and returns its path. The first file that is damaged or
// cannot be read or written ends the whole restore, and the guard then removes what was built.
Result<fs::path> kopier_ut(const fs::path& mappe, std::string_view id, const fs::path& reserve) {
  if (!gyldig_id(id)) return feil(std::string(tekst::ugyldig_id));
  fs::path kopi = mappe / std::string(id);
  auto info = les_fil(kopi / INFOFIL, INFO_GRENSE);
  if (!info.ok()) return feil(std::string(tekst::fant_ikke));
  NIVRA_PROV(lagret, les_post(*info));

  // Everything that can fail without writing is settled before any folder is made: the
  // key (never a new one), the hidden record, and a name that is one path component.
  std::optional<Hemmelig> nokkel;
  Sikkerhetskopi post = lagret;
  // A backup with neither mark needs no key, and its files are copied as they are.
  if (lagret.kryptert || lagret.skjult) {
    NIVRA_PROV(k, lagret_nokkel(mappe));
    nokkel = std::move(k);
    if (lagret.skjult) {
      NIVRA_PROV(apnet, apne_skjult(lagret, *nokkel));
      post = std::move(apnet);
    }
  }
  post.skjult.reset();
  const std::string navn = fyll(tekst::gjenopprettet, {post.navn});
  // The length is given explicitly because the NUL would otherwise end the literal and go
  // untested.
  if (navn.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
    return feil(fyll(tekst::ugyldig_navn, {copies::utf8_erstatt(post.navn)}));
  const fs::path forelder = maal_for(post.kilde, reserve);

  auto bygg_r = lag_byggemappe(forelder, ".nivra-gjenoppretting-", 0700);
  // The user is told about the folder they asked for, not the hidden one it is built in.
  if (!bygg_r.ok()) return feil(fyll(tekst::kunne_ikke_lage, {vist(forelder / navn), bygg_r.feiltekst()}));
  const fs::path bygg = *bygg_r;
  Byggemappe under_arbeid(bygg);
  // A umask of 022 gives 0644, the same as for a file the user makes in the ordinary way.
  const unsigned filmodus = 0666 & ~umaske();
  const fs::path filer = kopi / FILMAPPE;
  std::error_code ec;
  std::string item, klar;
  fs::recursive_directory_iterator it(filer, fs::directory_options::skip_permission_denied, ec), slutt;
  for (; !ec && it != slutt; it.increment(ec)) {
    std::error_code sec;
    // symlink_status looks at the entry itself, so a link inside the backup is skipped and not
    // followed.
    if (!fs::is_regular_file(it->symlink_status(sec)) || sec) continue;
    std::string rel = it->path().lexically_relative(filer).generic_string();
    if (nokkel) {
      // Stray files (a file manager's own) carry no ending and are left behind.
      if (rel.size() < ENDING.size() || rel.compare(rel.size() - ENDING.size(), ENDING.size(), ENDING) != 0) continue;
      rel.resize(rel.size() - ENDING.size());
    }
    // The path comes from the disk and is checked like one from a caller, so maal stays inside
    // bygg. A top-level file named by the ending alone leaves an empty path and is refused as
    // damaged.
    auto kildesti = relativ(rel);
    if (!kildesti.ok()) return feil(fyll(tekst::skadet, {copies::utf8_erstatt(rel)}));
    fs::path maal = bygg / *kildesti;
    std::error_code dec;
    fs::create_directories(maal.parent_path(), dec);
    if (dec) return feil(fyll(tekst::kunne_ikke_lage, {vist(maal.parent_path()), os_feiltekst(dec)}));
    if (auto s = les_fil_inn(it->path(), item); !s.ok())
      return feil(fyll(tekst::kunne_ikke_lese, {copies::utf8_erstatt(*kildesti), s.feiltekst()}));
    Status s = ok();
    if (nokkel) {
      if (auto d = dekrypter_inn(*nokkel, *kildesti, item, klar); !d.ok()) return d.feil();
      s = skriv_ny(maal, klar, filmodus);
    } else {
      s = skriv_ny(maal, item, filmodus);
    }
    if (!s.ok()) return feil(fyll(tekst::kunne_ikke_skrive, {copies::utf8_erstatt(*kildesti), s.feiltekst()}));
  }
  // A missing file folder is not an error: kopier_inn creates it with the first file, so a backup
  // of no files has none and is restored as an empty folder.
  if (ec && ec != std::errc::no_such_file_or_directory)
    return feil(fyll(tekst::kunne_ikke_lese, {FILMAPPE, os_feiltekst(ec)}));
  // The restored folder is the user's own: ordinary permissions, as the umask gives them.
  ::chmod(bygg.c_str(), 0777 & ~umaske());
  synk_mappe(bygg);
  // If no name can be taken, the guard still holds bygg and removes it; overlatt comes only after
  // the move.
  NIVRA_PROV(ny, flytt_til_ledig_navn(bygg, forelder, navn));
  under_arbeid.overlatt();
  return ny;
}

}  // namespace nivra::projects::sikkerhetskopi
