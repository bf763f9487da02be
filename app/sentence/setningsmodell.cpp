/*
 * Scores sentences with an ONNX encoder: a sentence is split into pieces, mapped to vocabulary
 * ids, run through the plan, averaged to one vector and weighted into one number. finn settles the
 * model folder once, and hent answers with an error as long as no folder is found. The first
 * successful hent loads the model and keeps it for later requests. The folder and the model have a
 * mutex each, while the loaded model is const and shared by the threads that poeng_for starts.
 */
#include "sentence/setningsmodell.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include "sentence/tekster.h"

namespace nivra::sentence {

namespace fs = std::filesystem;

namespace {

// Expects a code point no higher than 0x10FFFF and does not check it. 0x120 becomes the bytes C4
// A0.
void legg_til_utf8(std::string& ut, uint32_t c) {
  if (c < 0x80) {
    ut += static_cast<char>(c);
  } else if (c < 0x800) {
    ut += static_cast<char>(0xc0 | (c >> 6));
    ut += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    ut += static_cast<char>(0xe0 | (c >> 12));
    ut += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    ut += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    ut += static_cast<char>(0xf0 | (c >> 18));
    ut += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    ut += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    ut += static_cast<char>(0x80 | (c & 0x3f));
  }
}

// Keeps the place in the text, so pieces are cut from the original bytes and invalid ones survive
// unchanged.
struct Tegn {
  uint32_t c;
  size_t fra, lengde;  // bytes in the text
};

// Decodes UTF-8; a byte that starts no valid sequence stands alone (as U+FFFD's class).
std::vector<Tegn> tegn(std::string_view s) {
  std::vector<Tegn> ut;
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // 0 marks a byte that cannot start a sequence: a continuation byte, or F8 and above.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    bool gyldig = n > 0 && i + n <= s.size();
    for (size_t k = 1; gyldig && k < n; ++k) {
      auto f = static_cast<unsigned char>(s[i + k]);
      if ((f & 0xc0) != 0x80) gyldig = false;
      else c = (c << 6) | (f & 0x3f);
    }
    if (!gyldig) {
      ut.push_back({0xfffd, i, 1});
      // Moves one byte only, so a valid character right after a broken one is still found.
      ++i;
      continue;
    }
    ut.push_back({c, i, n});
    i += n;
  }
  return ut;
}

enum class Klasse { Blank, Bokstav, Tall, Annet };

// The order matters where properties overlap: "Ⅻ" is both numeric and alphabetic, and counts as a
// number because that test comes first.
Klasse klasse(uint32_t c) {
  auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_WHITE_SPACE)) return Klasse::Blank;
  bool tall = u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
  if (tall) return Klasse::Tall;
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return Klasse::Bokstav;
  return Klasse::Annet;
}

}  // namespace

// ---- Tokenizer ------------------------------------------------------------------------------

std::vector<std::string> forhandsdel(std::string_view tekst) {
  // Joined together, the pieces give the text back byte for byte, and each round uses at least one
  // character.
  auto t = tegn(tekst);
  std::vector<Klasse> k;
  for (auto& x : t) k.push_back(klasse(x.c));
  std::vector<std::string> ut;
  size_t n = t.size(), i = 0;
  auto bit = [&](size_t a, size_t b) {
    size_t fra = t[a].fra, til = b < n ? t[b].fra : tekst.size();
    ut.emplace_back(tekst.substr(fra, til - fra));
  };
  while (i < n) {
    // Tried before the general rule, which would split "'s" in two. Only lower case counts, and
    // only where a piece starts: "!'s" becomes "!'" and "s", since the apostrophe is taken by the
    // run of signs.
    if (t[i].c == '\'' && i + 1 < n) {
      auto c1 = t[i + 1].c;
      if (c1 == 's' || c1 == 't' || c1 == 'm' || c1 == 'd') {
        bit(i, i + 2);
        i += 2;
        continue;
      }
      if (i + 2 < n) {
        auto c2 = t[i + 2].c;
        if ((c1 == 'l' && c2 == 'l') || (c1 == 'r' && c2 == 'e') || (c1 == 'v' && c2 == 'e')) {
          bit(i, i + 3);
          i += 3;
          continue;
        }
      }
    }
    size_t start = i, j = i;
    // A single space joins the run after it; a tab or other blank does not.
    if (t[i].c == ' ' && i + 1 < n && k[i + 1] != Klasse::Blank) j = i + 1;
    if (k[j] != Klasse::Blank) {
      Klasse kl = k[j];
      size_t e = j + 1;
      while (e < n && k[e] == kl) ++e;
      bit(start, e);
      i = e;
      continue;
    }
    size_t e = i;
    while (e < n && k[e] == Klasse::Blank) ++e;
    // Leaves the last blank for the next round, where a space joins its word: "  word" becomes " "
    // and " word". Blanks at the end of the text stay together.
    if (e < n && e - i > 1) --e;
    bit(i, e);
    i = e;
  }
  return ut;
}

Result<Ordbok> Ordbok::fra_json(std::string_view tekst) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(tekst);
  } catch (const std::exception& e) {
    return feil(std::string(tekst::ORDBOKEN) + e.what());
  }
  const nlohmann::json* v = nullptr;
  if (j.is_object() && j.contains("model") && j["model"].is_object() && j["model"].contains("vocab")) v = &j["model"]["vocab"];
  if (!v || !v->is_object()) return feil(tekst::INGEN_ORDLISTE);
  Ordbok o;
  for (auto it = v->begin(); it != v->end(); ++it) {
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // int64_t range must be skipped rather than wrapped.
    if (it->is_number_unsigned()) {
      auto u = it->get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) continue;
      o.ord[it.key()] = static_cast<int64_t>(u);
    } else if (it->is_number_integer()) {
      o.ord[it.key()] = it->get<int64_t>();
    }
  }
  for (auto [navn, felt] : {std::pair{"[UNK]", &o.ukjent}, std::pair{"[CLS]", &o.start}, std::pair{"[SEP]", &o.slutt}}) {
    auto it = o.ord.find(navn);
    if (it == o.ord.end()) return feil(std::string(tekst::ORDBOKEN_MANGLER) + navn);
    *felt = it->second;
  }
  // Visible bytes keep their own code point and the other 68 get new ones from 256 in byte order:
  // 0 becomes U+0100, the space U+0120 and 173 U+0143. No two bytes share a character, so the
  // mapping loses nothing.
  uint32_t neste = 256;
  for (int b = 0; b < 256; ++b) {
    bool synlig = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174 && b <= 255);
    std::string s;
    legg_til_utf8(s, synlig ? static_cast<uint32_t>(b) : neste++);
    o.bytekart[static_cast<size_t>(b)] = std::move(s);
  }
  return o;
}

std::vector<int64_t> Ordbok::biter(std::string_view setning) const {
  std::string tekst;
  // Gives the first word the leading space that words inside the sentence already have, so both
  // find the same entry. An empty sentence becomes one space.
  if (setning.empty() || setning.front() != ' ') tekst = " ";
  tekst += setning;
  std::vector<int64_t> ider{start};
  for (const auto& bit : forhandsdel(tekst)) {
    // Counts bytes before mapping, leading space included: a word of 99 ASCII letters passes, one
    // of 100 does not.
    if (bit.size() > 100) {
      ider.push_back(ukjent);
      continue;
    }
    // Mapped characters: one per byte; `kant[k]` is where character k starts.
    std::string kartlagt;
    // A mapped character takes one or two bytes, so positions in the piece must be translated: "
    // a" gives 0, 2 and the end 3. The end entry is needed when e equals n.
    std::vector<size_t> kant;
    for (unsigned char b : bit) {
      kant.push_back(kartlagt.size());
      kartlagt += bytekart[b];
    }
    kant.push_back(kartlagt.size());
    size_t n = bit.size(), pos = 0, forste = ider.size();
    bool ok = true;
    while (pos < n) {
      size_t lengst = 0;
      int64_t id = 0;
      // The longest match wins: if " han" is in the vocabulary but nothing longer fits, " hanna"
      // takes it first and continues at "na".
      for (size_t e = n; e > pos; --e) {
        auto it = ord.find(kartlagt.substr(kant[pos], kant[e] - kant[pos]));
        if (it != ord.end()) {
          lengst = e - pos;
          id = it->second;
          break;
        }
      }
      if (!lengst) {
        ok = false;
        break;
      }
      ider.push_back(id);
      pos += lengst;
    }
    if (!ok) {
      // Removes the ids this piece has already added, so a piece that fails halfway becomes one
      // unknown and not a mix.
      ider.resize(forste);
      ider.push_back(ukjent);
    }
  }
  // Cuts to one below the limit, so the end token has room even in a long sentence.
  if (ider.size() > STORSTE_ANTALL_BITER - 1) ider.resize(STORSTE_ANTALL_BITER - 1);
  ider.push_back(slutt);
  return ider;
}

// ---- Model ----------------------------------------------------------------------------------

namespace {

Result<std::string> les_fil(const fs::path& sti) {
  std::ifstream f(sti, std::ios::binary);
  if (!f) return feil(std::string("kan ikke åpne «") + sti.filename().string() + "»: " + std::strerror(errno));
  std::ostringstream s;
  s << f.rdbuf();
  if (f.bad()) return feil(std::string("kan ikke lese «") + sti.filename().string() + "»");
  return s.str();
}

}  // namespace

Result<std::array<double, BREDDE>> les_vekter(std::string_view bytes) {
  // The size must match exactly before the copy, which reads BREDDE doubles without looking at the
  // length.
  if (bytes.size() != BREDDE * 8)
    return feil("poengvektene skal være " + std::to_string(BREDDE * 8) + " byte, filen har " + std::to_string(bytes.size()));
  std::array<double, BREDDE> v{};
  std::memcpy(v.data(), bytes.data(), BREDDE * 8);  // the machine is little-endian, like the file
  // A single NaN weight would make each score NaN.
  for (double d : v)
    if (!std::isfinite(d)) return feil("poengvektene har en verdi som ikke er et tall");
  return v;
}

Result<std::shared_ptr<const Setningsmodell>> Setningsmodell::last(const fs::path& mappe) {
  auto ordtekst = les_fil(mappe / ORDBOKFIL);
  if (!ordtekst) return feil(tekst::ORDBOKEN + ordtekst.feiltekst());
  // Passed on without a prefix, since the texts from fra_json already name the vocabulary.
  NIVRA_PROV(ordbok, Ordbok::fra_json(*ordtekst));
  auto graf_bytes = les_fil(mappe / MODELLFIL);
  if (!graf_bytes) return feil(tekst::MODELLEN + graf_bytes.feiltekst());
  auto graf = onnx::les(*graf_bytes);
  if (!graf) return feil(tekst::MODELLEN + graf.feiltekst());
  auto plan = Plan::lag(std::move(*graf));
  if (!plan) return feil(tekst::MODELLEN + plan.feiltekst());
  auto vektbytes = les_fil(mappe / VEKTFIL);
  if (!vektbytes) return feil(tekst::MODELLEN + vektbytes.feiltekst());
  auto vekter = les_vekter(*vektbytes);
  if (!vekter) return feil(tekst::MODELLEN + vekter.feiltekst());
  return std::shared_ptr<const Setningsmodell>(std::make_shared<Setningsmodell>(std::move(ordbok), *plan, *vekter));
}

Result<std::vector<float>> Setningsmodell::tall(std::string_view setning) const {
  auto ider = ordbok_.biter(setning);
  // Taken before ider is moved away. It is at least one, because biter ends with the end token, so
  // the mean below cannot divide by zero.
  auto n = static_cast<int64_t>(ider.size());
  Tensor inn;
  inn.slag = Slag::I64;
  inn.form = {1, n};
  inn.i = std::move(ider);
  auto ut = plan_->kjor(inn);
  if (!ut) return feil(tekst::MODELLEN + ut.feiltekst());
  const Tensor& t = *ut;
  // The sum below indexes by n and BREDDE, so any other form must stop here.
  if (!t.flyt() || t.form != std::vector<int64_t>{1, n, static_cast<int64_t>(BREDDE)}) return feil(tekst::FORMEN + formtekst(t.form));
  std::vector<float> e(BREDDE, 0.0f);
  // Token k has its numbers from k * BREDDE. The start and end tokens count in the mean too.
  for (int64_t k = 0; k < n; ++k)
    for (size_t d = 0; d < BREDDE; ++d) e[d] += t.f[static_cast<size_t>(k) * BREDDE + d];
  for (auto& v : e) v /= static_cast<float>(n);
  return e;
}

double lineaer_poeng(const std::vector<float>& e, const std::array<double, BREDDE>& vekter) {
  double s = 0;
  for (size_t i = 0; i < std::min(e.size(), BREDDE); ++i) s += static_cast<double>(e[i]) * vekter[i];
  return s - FORSKYVNING;
}

Result<double> Setningsmodell::poeng(std::string_view setning) const {
  NIVRA_PROV(e, tall(setning));
  return lineaer_poeng(e, vekter_);
}

// Uses half the processors, at most 8 and no more than there are sentences: 16 processors and 3
// sentences give 3, 6 processors and 100 sentences also 3. The result is at least 1, as i_biter
// divides by it.
unsigned antall_arbeidere(unsigned c, size_t n) {
  if (c < 2) return 1;
  return static_cast<unsigned>(std::min<size_t>({c / 2, std::max<size_t>(n, 1), 8}));
}

unsigned tilgjengelige_prosessorer() {
  cpu_set_t sett;
  // Counts the processors this thread may run on, which can be fewer than the machine has.
  if (sched_getaffinity(0, sizeof sett, &sett) == 0) {
    int n = CPU_COUNT(&sett);
    if (n > 0) return static_cast<unsigned>(n);
  }
  unsigned h = std::thread::hardware_concurrency();
  return h ? h : 1;
}

// Calls en from several threads at once, so en must tolerate that. The results come back in index
// order.
Result<std::vector<double>> i_biter(size_t n, unsigned prosessorer, const std::function<Result<double>(size_t)>& en) {
  unsigned w = antall_arbeidere(prosessorer, n);
  // Rounded up, so fewer blocks than workers may be needed: 5 sentences and 4 workers give blocks
  // of 2 and three threads. The minimum of 1 keeps the division below valid when n is 0.
  size_t k = std::max<size_t>((n + w - 1) / w, 1);
  struct Bit {
    std::vector<double> poeng;
    std::optional<std::string> feil;
  };
  size_t antall = n ? (n + k - 1) / k : 0;
  // Full size before the first thread starts, so no element moves, and each thread writes to its
  // own element without a lock.
  std::vector<Bit> biter(antall);
  std::vector<std::thread> traader;
  std::optional<std::string> startfeil;
  for (size_t b = 0; b < antall; ++b) {
    try {
      traader.emplace_back([&, b] {
        // An exception that left the thread would end the whole process.
        try {
          for (size_t i = b * k; i < std::min(n, (b + 1) * k); ++i) {
            auto p = en(i);
            if (!p) {
              biter[b].feil = p.feiltekst();
              return;
            }
            biter[b].poeng.push_back(*p);
          }
        } catch (...) {
          biter[b].feil = tekst::STOPPET;
        }
      });
    } catch (const std::system_error& e) {
      startfeil = std::string(tekst::MODELLEN) + e.what();
      break;
    }
  }
  // Also needed when a thread failed to start: the others use these locals, and destroying an
  // unjoined thread ends the process.
  for (auto& t : traader) t.join();
  if (startfeil) return feil(*startfeil);
  std::vector<double> ut;
  ut.reserve(n);
  // Going through the blocks in order makes the reported error the one from the earliest block,
  // whichever thread failed first.
  for (auto& b : biter) {
    if (b.feil) return feil(*b.feil);
    ut.insert(ut.end(), b.poeng.begin(), b.poeng.end());
  }
  return ut;
}

Result<std::vector<double>> Setningsmodell::poeng_for(const std::vector<std::string>& setninger) const {
  return i_biter(setninger.size(), tilgjengelige_prosessorer(), [&](size_t i) { return poeng(setninger[i]); });
}

// ---- The process-wide folder and model ---------------------------------------------------

namespace {

std::mutex MAPPE_LAAS;
// Tells "not searched yet" from "searched and found nothing".
bool MAPPE_SATT = false;
std::optional<fs::path> MAPPE;

std::mutex LASTET;
std::shared_ptr<const Setningsmodell> MODELL;

}  // namespace

bool har_filene(const fs::path& mappe) {
  std::error_code ec;
  // With an error code, a path that cannot be examined counts as missing instead of throwing.
  return fs::is_regular_file(mappe / MODELLFIL, ec) && fs::is_regular_file(mappe / ORDBOKFIL, ec);
}

void finn(const std::optional<fs::path>& ressursmappe) {
  std::lock_guard l(MAPPE_LAAS);
  if (MAPPE_SATT) return;  // set once
  // Set before the test for a missing folder, so a call without one also settles the answer for
  // the process.
  MAPPE_SATT = true;
  if (!ressursmappe) return;
  for (const auto& steder : {fs::path("engine") / "setning", fs::path("bundled") / "engine" / "setning",
                             fs::path("resources") / "engine" / "setning"}) {
    auto m = *ressursmappe / steder;
    if (har_filene(m)) {
      MAPPE = m;
      return;
    }
  }
}

std::optional<fs::path> modellmappe() {
  std::lock_guard l(MAPPE_LAAS);
  return MAPPE;
}

Result<std::shared_ptr<const Setningsmodell>> hent() {
  auto mappe = modellmappe();
  if (!mappe) return feil(tekst::IKKE_MED);
  // Held during the whole load, so simultaneous first requests wait and share one model instead of
  // each loading its own.
  std::lock_guard l(LASTET);
  if (MODELL) return MODELL;
  // A failed load leaves nothing behind, so the next request tries again.
  auto m = Setningsmodell::last(*mappe);
  if (!m) return m.feil();
  MODELL = *m;
  return MODELL;
}

void nullstill_for_test() {
  std::lock_guard a(MAPPE_LAAS);
  std::lock_guard b(LASTET);
  MAPPE_SATT = false;
  MAPPE.reset();
  // Drops just this reference; a caller that still holds the model keeps it alive.
  MODELL.reset();
}

}  // namespace nivra::sentence
