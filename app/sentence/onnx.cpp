/*
 * Turns the bytes of an ONNX model into a Graf by walking the nested protocol-buffer messages. les
 * reads the outer message and passes the graph's bytes to graf, which in turn calls node,
 * attributt and tensor, each with a Leser limited to its own slice. Fields nobody needs are
 * skipped but still bounds-checked. Damage found at any depth is thrown as Skadet and becomes an
 * error text in les, so the functions between need no error handling. Names and numbers are copied
 * out, so the graph does not depend on the input bytes afterwards.
 */
#include "sentence/onnx.h"

#include <cstring>
#include <set>

namespace nivra::sentence {

// Writes a shape for error texts: {1, 3} becomes "[1,3]", and a shape without dimensions "[]".
std::string formtekst(const std::vector<int64_t>& form) {
  std::string s = "[";
  for (size_t k = 0; k < form.size(); ++k) {
    if (k) s += ",";
    s += std::to_string(form[k]);
  }
  return s + "]";
}

}  // namespace nivra::sentence

namespace nivra::sentence::onnx {

namespace {

// A damaged file stops the reading at once; the text says what was wrong.
struct Skadet {
  std::string grunn;
};

[[noreturn]] void skadet(std::string grunn) { throw Skadet{std::move(grunn)}; }

// One protocol-buffer message: a cursor over its bytes.
class Leser {
 public:
  explicit Leser(std::string_view b) : b_(b) {}
  bool slutt() const { return p_ >= b_.size(); }

  // Seven bits per byte, lowest group first, and a set high bit means more follows: the bytes AC
  // 02 give 0x2C + (2 << 7) = 300. At most ten bytes are read.
  uint64_t varint() {
    uint64_t v = 0;
    for (int skift = 0; skift < 64; skift += 7) {
      if (p_ >= b_.size()) skadet("et tall slutter før tiden");
      auto c = static_cast<uint8_t>(b_[p_++]);
      v |= static_cast<uint64_t>(c & 0x7f) << skift;
      if (!(c & 0x80)) return v;
    }
    skadet("et tall er for langt");
  }
  std::string_view bit(size_t n) {
    // p_ stays at or below the size, so the subtraction cannot wrap; testing p_ + n instead could
    // overflow for a huge n.
    if (n > b_.size() - p_) skadet("et felt er lengre enn filen");
    auto s = b_.substr(p_, n);
    p_ += n;
    return s;
  }
  uint32_t fast32() {
    auto s = bit(4);
    uint32_t v;
    // Copied rather than cast, because the four bytes may lie at any alignment.
    std::memcpy(&v, s.data(), 4);
    return v;
  }
  // The next field's number and wire type.
  std::pair<uint32_t, int> felt() {
    // The low three bits are the wire type and the rest is the field number: 0x3A is 58, so field
    // 7 with wire type 2.
    uint64_t n = varint();
    if ((n >> 3) == 0 || (n >> 3) > 0xffffffffu) skadet("ugyldig feltnummer");
    return {static_cast<uint32_t>(n >> 3), static_cast<int>(n & 7)};
  }
  std::string_view lengde() { return bit(varint_storrelse()); }
  // Skips a field by reading it, so a cut-off field is caught even when its content is not used.
  // Without a known wire type the length is unknown and reading cannot go on.
  void hopp(int wire) {
    switch (wire) {
      case 0: varint(); break;
      case 1: bit(8); break;
      case 2: lengde(); break;
      case 5: bit(4); break;
      default: skadet("ukjent felttype " + std::to_string(wire));
    }
  }

 private:
  size_t varint_storrelse() {
    uint64_t n = varint();
    // Compared while still 64 bits wide, so the cast cannot shrink a huge length to a small one.
    // bit() then checks against what is left.
    if (n > b_.size()) skadet("et felt er lengre enn filen");
    return static_cast<size_t>(n);
  }
  std::string_view b_;
  size_t p_ = 0;
};

void forvent(int wire, int ventet) {
  if (wire != ventet) skadet("et felt har feil type");
}

// Repeated integers come packed (one length-delimited run) or one by one.
void ints(Leser& l, int wire, std::vector<int64_t>& ut) {
  // Both forms append, so the values of a field that comes in several pieces are gathered in file
  // order.
  if (wire == 2) {
    Leser p(l.lengde());
    while (!p.slutt()) ut.push_back(static_cast<int64_t>(p.varint()));
  } else {
    forvent(wire, 0);
    ut.push_back(static_cast<int64_t>(l.varint()));
  }
}

float som_float(uint32_t v) {
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

void floats(Leser& l, int wire, std::vector<float>& ut) {
  if (wire == 2) {
    auto s = l.lengde();
    // Checked first, so each fast32 in the loop finds its four bytes.
    if (s.size() % 4) skadet("en tallrekke har feil lengde");
    Leser p(s);
    while (!p.slutt()) ut.push_back(som_float(p.fast32()));
  } else {
    forvent(wire, 5);
    ut.push_back(som_float(l.fast32()));
  }
}

// The largest number of values one tensor may have; it keeps the product of the dimensions far
// inside int64_t.
constexpr int64_t STORSTE_ANTALL = int64_t{1} << 31;

// Gathers the fields first and interprets them afterwards, since the type may come after the data
// in the file. The name goes to navn unless that is null.
Tensor tensor(std::string_view b, std::string* navn) {
  Leser l(b);
  int type = 0;
  std::vector<int64_t> dims, heltall;
  std::vector<float> fl;
  std::string_view raw;
  // har_raw tells an empty raw field from an absent one; when it is set, the raw bytes are used
  // and the value lists are ignored.
  bool har_raw = false, ekstern = false;
  while (!l.slutt()) {
    auto [n, w] = l.felt();
    switch (n) {
      case 1: ints(l, w, dims); break;
      case 2: forvent(w, 0); type = static_cast<int>(l.varint()); break;
      case 4: floats(l, w, fl); break;
      case 5: ints(l, w, heltall); break;  // int32_data, also bool, int8, int16, uint8
      case 7: ints(l, w, heltall); break;  // int64_data
      case 8: forvent(w, 2); if (navn) *navn = std::string(l.lengde()); else l.lengde(); break;
      case 9: forvent(w, 2); raw = l.lengde(); har_raw = true; break;
      case 14: forvent(w, 0); ekstern = l.varint() == 1; break;
      default: l.hopp(w);
    }
  }
  if (ekstern) skadet("tensoren har data i en annen fil, og det støttes ikke");
  Tensor t;
  t.form = dims;
  int64_t antall = 1;
  for (auto d : dims) {
    // Divides before multiplying, so the product cannot overflow: with antall 65536 and d 65536
    // the limit is 2^31 / 65536 = 32768, and the form is refused. A zero dimension is allowed and
    // gives zero values.
    if (d < 0 || (d > 0 && antall > STORSTE_ANTALL / d)) skadet("en tensor har en ugyldig form");
    antall *= d;
  }
  // Ties the values to the form, so code that indexes by the form stays inside them. A tensor
  // without dimensions needs exactly one value.
  auto sjekk = [&](size_t har) {
    if (har != static_cast<size_t>(antall)) skadet("en tensor har " + std::to_string(har) + " verdier for formen " + formtekst(dims));
  };
  switch (type) {
    case 1: {  // FLOAT
      t.slag = Slag::F32;
      if (har_raw) {
        if (raw.size() % 4) skadet("en tensor har feil lengde");
        t.f.resize(raw.size() / 4);
        std::memcpy(t.f.data(), raw.data(), raw.size());
      } else {
        t.f = std::move(fl);
      }
      sjekk(t.f.size());
      break;
    }
    case 11: {  // DOUBLE, kept in single precision
      t.slag = Slag::F32;
      if (!har_raw) skadet("en tensor med doble tall mangler data");
      if (raw.size() % 8) skadet("en tensor har feil lengde");
      for (size_t k = 0; k < raw.size(); k += 8) {
        double d;
        std::memcpy(&d, raw.data() + k, 8);
        t.f.push_back(static_cast<float>(d));
      }
      sjekk(t.f.size());
      break;
    }
    case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 12: case 13: {
      t.slag = type == 9 ? Slag::BOOL : Slag::I64;
      if (har_raw) {
        size_t bredde = (type == 2 || type == 3 || type == 9) ? 1 : (type == 4 || type == 5) ? 2 : (type == 6 || type == 12) ? 4 : 8;
        if (raw.size() % bredde) skadet("en tensor har feil lengde");
        // Integers are widened to int64_t through a temporary of their own width and sign: the
        // byte FF becomes 255 as type 2 but -1 as type 3.
        for (size_t k = 0; k < raw.size(); k += bredde) {
          const auto* p = reinterpret_cast<const unsigned char*>(raw.data() + k);
          int64_t v = 0;
          switch (type) {
            case 2: case 9: v = p[0]; break;
            case 3: v = static_cast<int8_t>(p[0]); break;
            case 4: { uint16_t u; std::memcpy(&u, p, 2); v = u; break; }
            case 5: { int16_t u; std::memcpy(&u, p, 2); v = u; break; }
            case 6: { int32_t u; std::memcpy(&u, p, 4); v = u; break; }
            case 12: { uint32_t u; std::memcpy(&u, p, 4); v = u; break; }
            default: std::memcpy(&v, p, 8);
          }
          t.i.push_back(type == 9 ? (v != 0) : v);
        }
      } else {
        t.i = std::move(heltall);
        // A negative value may be stored as its 32-bit pattern: 4294967295 becomes -1 through the
        // cast, while a value already sign-extended to 64 bits is unchanged.
        if (type == 6 || type == 5 || type == 3)
          for (auto& v : t.i) v = static_cast<int32_t>(v);
      }
      sjekk(t.i.size());
      break;
    }
    default:
      skadet("tensortypen " + std::to_string(type) + " støttes ikke");
  }
  return t;
}

Attributt attributt(std::string_view b) {
  Leser l(b);
  Attributt a;
  while (!l.slutt()) {
    auto [n, w] = l.felt();
    switch (n) {
      case 1: forvent(w, 2); a.navn = std::string(l.lengde()); break;
      case 2: forvent(w, 5); a.f = som_float(l.fast32()); break;
      case 3: forvent(w, 0); a.i = static_cast<int64_t>(l.varint()); break;
      case 4: forvent(w, 2); a.s = std::string(l.lengde()); break;
      case 5: forvent(w, 2); a.t = tensor(l.lengde(), nullptr); break;
      case 7: floats(l, w, a.floats); break;
      case 8: ints(l, w, a.ints); break;
      case 20: forvent(w, 0); a.type = static_cast<int>(l.varint()); break;
      default: l.hopp(w);
    }
  }
  return a;
}

Node node(std::string_view b) {
  Leser l(b);
  Node nd;
  while (!l.slutt()) {
    auto [n, w] = l.felt();
    switch (n) {
      case 1: forvent(w, 2); nd.inn.emplace_back(l.lengde()); break;
      case 2: forvent(w, 2); nd.ut.emplace_back(l.lengde()); break;
      case 4: forvent(w, 2); nd.op = std::string(l.lengde()); break;
      case 5: {
        forvent(w, 2);
        auto a = attributt(l.lengde());
        // The key is copied from a.navn before the assignment moves a. A repeated name keeps the
        // last attribute.
        nd.attributter[a.navn] = std::move(a);
        break;
      }
      case 7: forvent(w, 2); nd.domene = std::string(l.lengde()); break;
      default: l.hopp(w);
    }
  }
  return nd;
}

// Takes just the name from a graph input or output and skips the rest; without a name the result
// is empty.
std::string verdinavn(std::string_view b) {
  Leser l(b);
  std::string navn;
  while (!l.slutt()) {
    auto [n, w] = l.felt();
    if (n == 1 && w == 2) navn = std::string(l.lengde());
    else l.hopp(w);
  }
  return navn;
}

void graf(std::string_view b, Graf& g) {
  Leser l(b);
  std::vector<std::string> innganger;
  while (!l.slutt()) {
    auto [n, w] = l.felt();
    switch (n) {
      case 1: forvent(w, 2); g.noder.push_back(node(l.lengde())); break;
      case 5: {
        forvent(w, 2);
        std::string navn;
        auto t = tensor(l.lengde(), &navn);
        g.konstanter[navn] = std::move(t);
        break;
      }
      case 11: forvent(w, 2); innganger.push_back(verdinavn(l.lengde())); break;
      case 12: forvent(w, 2); g.utganger.push_back(verdinavn(l.lengde())); break;
      case 15: skadet("grafen har glisne tensorer, og det støttes ikke");
      default: l.hopp(w);
    }
  }
  // Waits until all fields are read, because an initialiser may also be listed as an input and may
  // come later in the file. What remains is what the caller must supply.
  for (auto& i : innganger)
    if (!g.konstanter.count(i)) g.innganger.push_back(i);
}

}  // namespace

Result<Graf> les(std::string_view bytes) {
  try {
    Leser l(bytes);
    Graf g;
    bool har_graf = false;
    while (!l.slutt()) {
      auto [n, w] = l.felt();
      if (n == 7) {
        forvent(w, 2);
        graf(l.lengde(), g);
        har_graf = true;
      } else if (n == 8) {
        forvent(w, 2);
        Leser o(l.lengde());
        std::string domene;
        int64_t versjon = 0;
        while (!o.slutt()) {
          auto [on, ow] = o.felt();
          if (on == 1 && ow == 2) domene = std::string(o.lengde());
          else if (on == 2 && ow == 0) versjon = static_cast<int64_t>(o.varint());
          else o.hopp(ow);
        }
        // The default domain can be written in two ways; versions for other domains are passed
        // over.
        if (domene.empty() || domene == "ai.onnx") g.opset = versjon;
      } else {
        l.hopp(w);
      }
    }
    // An empty file gets through the loop without an error and is refused here.
    if (!har_graf) return feil("filen har ingen graf");
    if (g.innganger.empty()) return feil("grafen har ingen inngang");
    if (g.utganger.empty()) return feil("grafen har ingen utgang");
    return g;
  } catch (const Skadet& s) {
    return feil("modellfilen er skadet: " + s.grunn);
  }
}

}  // namespace nivra::sentence::onnx
