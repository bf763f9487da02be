/*
 * Runs an ONNX graph on the processor with plain loops. Plan::lag turns the names of the graph
 * into numbered slots, refuses operators missing from the table, computes at once what depends on
 * constants alone and notes when each remaining value can be dropped. Plan::kjor then walks the
 * remaining steps in order with its own slot list, so one const plan can serve several threads.
 * Each operator takes its step and a list of input pointers, null for an omitted input, and
 * returns new tensors. Operators report trouble by throwing Opfeil, which lag and kjor turn into a
 * failed Result.
 */
#include "sentence/tolk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>

namespace nivra::sentence {

namespace {

// Not derived from std::exception, so a catch of std::exception does not see it; lag and kjor each
// need their own clause for it.
struct Opfeil {
  std::string tekst;
};

// Puts the operator name first, as in "Div: ...". Being noreturn, it lets callers go on as if the
// checked condition holds.
[[noreturn]] void opfeil(const std::string& op, const std::string& tekst) { throw Opfeil{op + ": " + tekst}; }

using Inn = std::vector<const Tensor*>;
using Ut = std::vector<Tensor>;
using Opfunksjon = std::function<Ut(const Plan::Steg&, const Inn&)>;

// One output, moved in (a braced list would copy it).
Ut en(Tensor&& t) {
  Ut u;
  u.push_back(std::move(t));
  return u;
}

// ---- Helpers ------------------------------------------------------------------------------

const onnx::Attributt* attr(const Plan::Steg& s, const char* navn) {
  // Returns null for an absent attribute. The pointer goes into the node that the step owns, so it
  // is valid as long as the step is.
  auto it = s.node->attributter.find(navn);
  return it == s.node->attributter.end() ? nullptr : &it->second;
}
// The caller passes the default that applies when the graph leaves the attribute out.
int64_t attr_i(const Plan::Steg& s, const char* navn, int64_t standard) {
  auto* a = attr(s, navn);
  return a ? a->i : standard;
}
float attr_f(const Plan::Steg& s, const char* navn, float standard) {
  auto* a = attr(s, navn);
  return a ? a->f : standard;
}

// An input can be missing in two ways, a list that is too short or a null entry in it, and both
// end in the same error. Use this for inputs an operator can't do without, and valgfri for the
// rest.
const Tensor& krev(const Plan::Steg& s, const Inn& inn, size_t k) {
  if (k >= inn.size() || !inn[k]) opfeil(s.op, "inngang " + std::to_string(k) + " mangler");
  return *inn[k];
}
const Tensor* valgfri(const Inn& inn, size_t k) { return k < inn.size() ? inn[k] : nullptr; }

// Accepts -r to r-1 and returns the axis counted from the front: with rank 3, -1 becomes 2 and 3
// is refused. At rank 0 no axis fits. Callers index the form with the result unchecked.
int64_t akse(const Plan::Steg& s, int64_t a, size_t rang) {
  auto r = static_cast<int64_t>(rang);
  if (a < -r || a >= r) opfeil(s.op, "aksen " + std::to_string(a) + " passer ikke til rang " + std::to_string(r));
  return a < 0 ? a + r : a;
}

// Returns a copy, so a caller such as omform can change the numbers without touching a constant of
// the plan.
std::vector<int64_t> heltall(const Plan::Steg& s, const Tensor& t) {
  if (t.flyt()) opfeil(s.op, "venter heltall");
  return t.i;
}

// Counts elements, not axes, so the forms [] and [1] are both accepted.
double skalar_d(const Plan::Steg& s, const Tensor& t) {
  if (t.antall() != 1) opfeil(s.op, "venter én verdi, fikk formen " + formtekst(t.form));
  return t.flyt() ? t.f[0] : static_cast<double>(t.i[0]);
}

// No value of a sentence encoder comes near this many elements (the largest, the attention
// of 256 tokens, is well under a million); a graph that asks for more is refused before the
// memory is taken.
constexpr int64_t STORSTE_VERDI = int64_t{1} << 27;

// Makes a zeroed tensor, and the kernels that add into their output rely on those zeros. The limit
// is tested by division before each multiplication, so the product can't overflow: for
// [20000,20000] the second step compares 20000 with 134217728 / 20000 = 6710 and refuses. A zero
// length gives an empty tensor.
Tensor ny(Slag slag, std::vector<int64_t> form) {
  Tensor t;
  t.slag = slag;
  t.form = std::move(form);
  int64_t n = 1;
  for (auto d : t.form) {
    if (d < 0 || (d > 0 && n > STORSTE_VERDI / d)) throw Opfeil{"en verdi med formen " + formtekst(t.form) + " er for stor"};
    n *= d;
  }
  if (n > STORSTE_VERDI) throw Opfeil{"en verdi med formen " + formtekst(t.form) + " er for stor"};
  if (slag == Slag::F32) t.f.assign(static_cast<size_t>(t.antall()), 0.0f);
  else t.i.assign(static_cast<size_t>(t.antall()), 0);
  return t;
}

// Row-major strides: how far the flat index moves for one step along each axis. The form [2,3,4]
// gives [12,4,1]. The odd loop condition stops before index 0 and also copes with an empty form.
std::vector<int64_t> skritt(const std::vector<int64_t>& form) {
  std::vector<int64_t> s(form.size(), 1);
  for (size_t k = form.size(); k-- > 1;) s[k - 1] = s[k] * form[k];
  return s;
}

// The numpy broadcast of several forms.
std::vector<int64_t> kringkast(const Plan::Steg& s, const std::vector<const std::vector<int64_t>*>& former) {
  // Forms are lined up at their last axis, and a length of 1 gives way to the other length. [2,1]
  // with [3] becomes [2,3], while [2] with [3] fails. A length of 0 also replaces a 1.
  size_t rang = 0;
  for (auto* f : former) rang = std::max(rang, f->size());
  std::vector<int64_t> ut(rang, 1);
  for (auto* f : former) {
    size_t forskyv = rang - f->size();
    for (size_t k = 0; k < f->size(); ++k) {
      int64_t d = (*f)[k];
      int64_t& o = ut[forskyv + k];
      if (d == o || d == 1) continue;
      if (o == 1) o = d;
      else opfeil(s.op, "formene kan ikke kringkastes");
    }
  }
  return ut;
}

// For each element of `ut`, the offset into a tensor of form `f` broadcast to it.
std::vector<int64_t> kringkastskritt(const std::vector<int64_t>& f, const std::vector<int64_t>& ut) {
  // An axis of length 1 gets stride 0, so the same element is read again along it, as do the
  // leading axes that f lacks. For f = [3,1] inside [2,3,4] the strides are [0,1,0]. f must not
  // have more axes than ut, since the difference is unsigned.
  std::vector<int64_t> s(ut.size(), 0);
  auto egne = skritt(f);
  size_t forskyv = ut.size() - f.size();
  for (size_t k = 0; k < f.size(); ++k) s[forskyv + k] = f[k] == 1 ? 0 : egne[k];
  return s;
}

// Calls g(out index, offsets...) for every element of the broadcast form.
template <size_t N, class G>
void over_kringkast(const std::vector<int64_t>& ut, const std::array<std::vector<int64_t>, N>& sk, G g) {
  int64_t n = 1;
  for (auto d : ut) n *= d;
  if (n == 0) return;
  // teller works like an odometer with the last axis turning fastest, which keeps i in row-major
  // order. The offsets are updated by adding strides instead of being worked out anew. An empty
  // form counts as one element, so g runs once for a scalar.
  std::vector<int64_t> teller(ut.size(), 0);
  std::array<int64_t, N> pos{};
  for (int64_t i = 0; i < n; ++i) {
    g(i, pos);
    for (size_t k = ut.size(); k-- > 0;) {
      if (++teller[k] < ut[k]) {
        for (size_t j = 0; j < N; ++j) pos[j] += sk[j][k];
        break;
      }
      // The axis has been stepped ut[k] - 1 times since it was last 0, so this takes its offset
      // back to the start before the next axis to the left moves on.
      for (size_t j = 0; j < N; ++j) pos[j] -= sk[j][k] * (ut[k] - 1);
      teller[k] = 0;
    }
  }
}

// ---- Element-wise operators ---------------------------------------------------------------

template <class FF, class FI>
Ut binaer(const Plan::Steg& s, const Inn& inn, FF ff, FI fi, bool sammenligning = false) {
  // Shared body of the two-input operators: ff serves floats and fi integers. A comparison yields
  // BOOL, stored in the integer vector even when the inputs are floats. Otherwise the result is
  // BOOL when both inputs are, and I64 for other integer pairs.
  const Tensor& a = krev(s, inn, 0);
  const Tensor& b = krev(s, inn, 1);
  bool flyt = a.flyt() || b.flyt();
  if (a.flyt() != b.flyt()) opfeil(s.op, "inngangene har ulike typer");
  auto form = kringkast(s, {&a.form, &b.form});
  Slag slag = sammenligning ? Slag::BOOL : (flyt ? Slag::F32 : (a.slag == Slag::BOOL && b.slag == Slag::BOOL ? Slag::BOOL : Slag::I64));
  Tensor t = ny(slag, form);
  std::array<std::vector<int64_t>, 2> sk{kringkastskritt(a.form, form), kringkastskritt(b.form, form)};
  // Equal forms need no offsets, so both inputs are read by the same index. The result is the same
  // as on the general path below.
  if (a.form == b.form) {
    for (size_t i = 0; i < static_cast<size_t>(t.antall()); ++i) {
      if (flyt) {
        if (sammenligning) t.i[i] = ff(a.f[i], b.f[i]) != 0;
        else t.f[i] = ff(a.f[i], b.f[i]);
      } else {
        t.i[i] = fi(a.i[i], b.i[i]);
      }
    }
    return en(std::move(t));
  }
  over_kringkast<2>(form, sk, [&](int64_t i, const std::array<int64_t, 2>& p) {
    if (flyt) {
      if (sammenligning) t.i[i] = ff(a.f[p[0]], b.f[p[1]]) != 0;
      else t.f[i] = ff(a.f[p[0]], b.f[p[1]]);
    } else {
      t.i[i] = fi(a.i[p[0]], b.i[p[1]]);
    }
  });
  return en(std::move(t));
}

template <class FF, class FI>
Opfunksjon binaer_op(FF ff, FI fi, bool sammenligning = false) {
  // The functions are captured by value because the returned operator lives in the static table
  // long after this call has ended.
  return [=](const Plan::Steg& s, const Inn& inn) { return binaer(s, inn, ff, fi, sammenligning); };
}

int64_t heltallsdeling(int64_t a, int64_t b) {
  // Integer division by zero would be undefined, so it becomes an error. The quotient is cut
  // toward zero: -7 / 2 gives -3. Float division does not come through here.
  if (b == 0) throw Opfeil{"Div: deling med null"};
  return a / b;
}

template <class F>
Opfunksjon unaer_f(F f) {
  return [=](const Plan::Steg& s, const Inn& inn) {
    const Tensor& a = krev(s, inn, 0);
    if (!a.flyt()) opfeil(s.op, "venter desimaltall");
    // Works on a copy, since the input may be a constant shared by every run or a value that later
    // steps still read.
    Tensor t = a;
    for (auto& v : t.f) v = f(v);
    return en(std::move(t));
  };
}

template <class FF, class FI>
Opfunksjon unaer(FF ff, FI fi) {
  // Like unaer_f, but integers are accepted too, and the result keeps the type of the input.
  return [=](const Plan::Steg& s, const Inn& inn) {
    Tensor t = krev(s, inn, 0);
    if (t.flyt()) for (auto& v : t.f) v = ff(v);
    else for (auto& v : t.i) v = fi(v);
    return en(std::move(t));
  };
}

Ut hvor(const Plan::Steg& s, const Inn& inn) {
  const Tensor& c = krev(s, inn, 0);
  const Tensor& x = krev(s, inn, 1);
  const Tensor& y = krev(s, inn, 2);
  // The condition must be held as integers, and the two choices must both be floats or both be
  // integers.
  if (c.flyt() || x.flyt() != y.flyt()) opfeil(s.op, "inngangene har feil typer");
  auto form = kringkast(s, {&c.form, &x.form, &y.form});
  Tensor t = ny(x.slag, form);
  std::array<std::vector<int64_t>, 3> sk{kringkastskritt(c.form, form), kringkastskritt(x.form, form), kringkastskritt(y.form, form)};
  // The three inputs are broadcast together, so a single condition can choose for a whole row;
  // offsets 0, 1 and 2 belong to c, x and y.
  over_kringkast<3>(form, sk, [&](int64_t i, const std::array<int64_t, 3>& p) {
    bool v = c.i[p[0]] != 0;
    if (t.flyt()) t.f[i] = v ? x.f[p[1]] : y.f[p[2]];
    else t.i[i] = v ? x.i[p[1]] : y.i[p[2]];
  });
  return en(std::move(t));
}

// Min and Max take any number of inputs.
template <class F>
Opfunksjon flervalg(F f) {
  return [=](const Plan::Steg& s, const Inn& inn) {
    // Folds the inputs from left to right and broadcasts at each step, so the form of acc can grow
    // on the way. With a single input the result is a plain copy. binaer builds a new tensor
    // before acc is replaced, so reading acc through par is fine.
    Tensor acc = krev(s, inn, 0);
    for (size_t k = 1; k < inn.size(); ++k) {
      Inn par{&acc, &krev(s, inn, k)};
      acc = binaer(s, par, [&](float a, float b) { return f(a, b); }, [&](int64_t a, int64_t b) { return f(a, b); })[0];
    }
    return en(std::move(acc));
  };
}

Ut klipp(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  double lav = -std::numeric_limits<double>::infinity(), hoy = std::numeric_limits<double>::infinity();
  // Before opset 11 the limits are attributes; from 11 on they are optional inputs, and a limit
  // left out stays infinite on its side.
  if (s.opset < 11) {
    lav = attr_f(s, "min", -std::numeric_limits<float>::max());
    hoy = attr_f(s, "max", std::numeric_limits<float>::max());
  } else {
    if (auto* m = valgfri(inn, 1)) lav = skalar_d(s, *m);
    if (auto* m = valgfri(inn, 2)) hoy = skalar_d(s, *m);
  }
  if (t.flyt()) for (auto& v : t.f) v = static_cast<float>(std::clamp<double>(v, lav, hoy));
  else for (auto& v : t.i) v = static_cast<int64_t>(std::clamp<double>(static_cast<double>(v), lav, hoy));
  return en(std::move(t));
}

Ut kast(const Plan::Steg& s, const Inn& inn) {
  const Tensor& a = krev(s, inn, 0);
  int64_t til = attr_i(s, "to", 0);
  Tensor t;
  t.form = a.form;
  // The target types collapse into the three kinds kept here: 1, 10 and 11 all become single
  // precision, 9 becomes BOOL, and the rest of 2 to 13 except 8 become I64.
  if (til == 1 || til == 11 || til == 10) {
    t.slag = Slag::F32;
    if (a.flyt()) t.f = a.f;
    else for (auto v : a.i) t.f.push_back(static_cast<float>(v));
  } else if (til == 9) {
    t.slag = Slag::BOOL;
    if (a.flyt()) for (auto v : a.f) t.i.push_back(v != 0);
    else for (auto v : a.i) t.i.push_back(v != 0);
  } else if (til >= 2 && til <= 13 && til != 8) {
    t.slag = Slag::I64;
    // Converting an infinity or NaN to an integer is undefined in C++, so those become 0. Other
    // values lose their fraction: -2.7 gives -2.
    if (a.flyt()) for (auto v : a.f) t.i.push_back(std::isfinite(v) ? static_cast<int64_t>(v) : 0);
    else t.i = a.i;
    // Target 6 is narrowed to 32 bits and widened again, so 2147483648 wraps to -2147483648
    // although the storage is 64 bits wide.
    if (til == 6) for (auto& v : t.i) v = static_cast<int32_t>(v);
  } else {
    opfeil(s.op, "måltypen " + std::to_string(til) + " støttes ikke");
  }
  return en(std::move(t));
}

// ---- Linear algebra -----------------------------------------------------------------------

// C[m×n] += A[m×k] · B[k×n], row-major.
void matmul_kjerne(const float* A, const float* B, float* C, int64_t m, int64_t k, int64_t n) {
  // Adds to C, so the caller must hand over zeros, as ny does. Going through B row by row keeps
  // the inner loop on neighbouring memory, and a zero in A skips a whole row of B.
  for (int64_t i = 0; i < m; ++i) {
    float* c = C + i * n;
    const float* a = A + i * k;
    for (int64_t p = 0; p < k; ++p) {
      float av = a[p];
      if (av == 0.0f) continue;
      const float* b = B + p * n;
      for (int64_t j = 0; j < n; ++j) c[j] += av * b[j];
    }
  }
}

Ut matmul(const Plan::Steg& s, const Inn& inn) {
  // The inputs are read where they lie: a weight matrix is never copied per call.
  const Tensor& a = krev(s, inn, 0);
  const Tensor& b = krev(s, inn, 1);
  if (!a.flyt() || !b.flyt()) opfeil(s.op, "venter desimaltall");
  if (a.form.empty() || b.form.empty()) opfeil(s.op, "venter minst én akse");
  bool a1 = a.form.size() == 1, b1 = b.form.size() == 1;
  std::vector<int64_t> af = a.form, bf = b.form;
  // A vector on the left is treated as one row and a vector on the right as one column; the added
  // axis is taken away again at the end.
  if (a1) af.insert(af.begin(), 1);
  if (b1) bf.push_back(1);
  int64_t m = af[af.size() - 2], k = af.back();
  int64_t k2 = bf[bf.size() - 2], n = bf.back();
  if (k != k2) opfeil(s.op, "formene " + formtekst(a.form) + " og " + formtekst(b.form) + " passer ikke");
  // All axes before the last two are batch axes and broadcast: [4,8,16] times [16,32] has the
  // batches [4] and [], and gives [4,8,32].
  std::vector<int64_t> ab(af.begin(), af.end() - 2), bb(bf.begin(), bf.end() - 2);
  auto batch = kringkast(s, {&ab, &bb});
  std::vector<int64_t> form = batch;
  form.push_back(m);
  form.push_back(n);
  Tensor t = ny(Slag::F32, form);
  std::array<std::vector<int64_t>, 2> sk{kringkastskritt(ab, batch), kringkastskritt(bb, batch)};
  // The offsets count whole matrices, so they are scaled by the matrix size: m*k for a, k*n for b
  // and m*n for the result. With no batch axes this runs once.
  over_kringkast<2>(batch, sk, [&](int64_t i, const std::array<int64_t, 2>& p) {
    matmul_kjerne(a.f.data() + p[0] * m * k, b.f.data() + p[1] * k * n, t.f.data() + i * m * n, m, k, n);
  });
  // This must come before the pop_back: m is second from the end as long as n is still there. Two
  // vectors end with the form [], a scalar.
  if (a1) t.form.erase(t.form.end() - 2);
  if (b1) t.form.pop_back();
  return en(std::move(t));
}

Ut gemm(const Plan::Steg& s, const Inn& inn) {
  const Tensor& a0 = krev(s, inn, 0);
  const Tensor& b0 = krev(s, inn, 1);
  // The rank is checked first because transponert reads form[0] and form[1] directly.
  if (!a0.flyt() || !b0.flyt() || a0.form.size() != 2 || b0.form.size() != 2) opfeil(s.op, "venter to matriser");
  bool ta = attr_i(s, "transA", 0), tb = attr_i(s, "transB", 0);
  float alfa = attr_f(s, "alpha", 1), beta = attr_f(s, "beta", 1);
  auto transponert = [](const Tensor& x) {
    Tensor t = ny(Slag::F32, {x.form[1], x.form[0]});
    for (int64_t i = 0; i < x.form[0]; ++i)
      for (int64_t j = 0; j < x.form[1]; ++j) t.f[j * x.form[0] + i] = x.f[i * x.form[1] + j];
    return t;
  };
  // Computes alpha * A * B + beta * C. Transposing makes a full copy, and matmul then checks that
  // the inner lengths agree.
  Tensor a = ta ? transponert(a0) : a0, b = tb ? transponert(b0) : b0;
  Tensor mm = matmul(s, {&a, &b})[0];
  for (auto& v : mm.f) v *= alfa;
  if (auto* c = valgfri(inn, 2)) {
    Tensor skalert = *c;
    for (auto& v : skalert.f) v *= beta;
    // Adding through binaer lets C be broadcast, so a bias of form [n] is added to each row of an
    // [m,n] product.
    return binaer(s, {&mm, &skalert}, std::plus<float>(), std::plus<int64_t>());
  }
  return en(std::move(mm));
}

// ---- Normalisation and activations --------------------------------------------------------

Ut softmaks(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  if (!t.flyt()) opfeil(s.op, "venter desimaltall");
  // The meaning of the axis changed at opset 13. Before that the default is 1 and all axes from
  // there on are normalised as one; from 13 on it is the last axis alone. For [2,3,4] with axis 1,
  // opset 12 gives runs of 12 values and opset 13 gives runs of 3.
  int64_t a = akse(s, attr_i(s, "axis", s.opset >= 13 ? -1 : 1), t.form.size());
  int64_t ytre = 1, lengde = 1, indre = 1;
  for (int64_t k = 0; k < static_cast<int64_t>(t.form.size()); ++k) {
    if (k < a) ytre *= t.form[k];
    else if (k == a || s.opset < 13) lengde *= t.form[k];
    else indre *= t.form[k];
  }
  for (int64_t o = 0; o < ytre; ++o)
    for (int64_t i = 0; i < indre; ++i) {
      // Points at the first value of one run; the following ones lie indre apart, as an axis in
      // the middle is not contiguous.
      float* p = t.f.data() + o * lengde * indre + i;
      float maks = -std::numeric_limits<float>::infinity();
      for (int64_t k = 0; k < lengde; ++k) maks = std::max(maks, p[k * indre]);
      double sum = 0;
      // Subtracting the largest value first makes the highest exponent 0, so exp can't overflow
      // for finite scores. 1000 and 999 become 1 and 0.368, and after the division 0.731 and
      // 0.269.
      for (int64_t k = 0; k < lengde; ++k) sum += (p[k * indre] = std::exp(p[k * indre] - maks));
      for (int64_t k = 0; k < lengde; ++k) p[k * indre] = static_cast<float>(p[k * indre] / sum);
    }
  return en(std::move(t));
}

Ut lagnorm(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  const Tensor& skala = krev(s, inn, 1);
  const Tensor* skift = valgfri(inn, 2);
  if (!t.flyt() || !skala.flyt() || (skift && !skift->flyt())) opfeil(s.op, "venter desimaltall");
  int64_t a = akse(s, attr_i(s, "axis", -1), t.form.size());
  float eps = attr_f(s, "epsilon", 1e-5f);
  int64_t lengde = 1;
  for (size_t k = static_cast<size_t>(a); k < t.form.size(); ++k) lengde *= t.form[k];
  // With no elements in a row there is nothing to normalise, and the row count below would divide
  // by zero.
  if (lengde == 0) return en(std::move(t));
  // Scale and shift must have one value for each position in the row, or a single value shared by
  // all; the loop below picks index 0 in the second case.
  auto passer = [&](const Tensor& p) { return p.antall() == lengde || p.antall() == 1; };
  if (!passer(skala) || (skift && !passer(*skift))) opfeil(s.op, "skala og forskyvning passer ikke til formen");
  int64_t rader = t.antall() / lengde;
  for (int64_t r = 0; r < rader; ++r) {
    float* p = t.f.data() + r * lengde;
    double sum = 0;
    for (int64_t k = 0; k < lengde; ++k) sum += p[k];
    double snitt = sum / static_cast<double>(lengde);
    double var = 0;
    for (int64_t k = 0; k < lengde; ++k) var += (p[k] - snitt) * (p[k] - snitt);
    // eps goes under the root, so a row of equal values divides by a small number instead of zero:
    // each deviation is 0 and the shift alone remains. The sums are kept in double to limit
    // rounding over long rows. Ignoring eps, [1,3] has mean 2 and variance 1, and becomes -1 and
    // 1.
    double inv = 1.0 / std::sqrt(var / static_cast<double>(lengde) + eps);
    for (int64_t k = 0; k < lengde; ++k) {
      double v = (p[k] - snitt) * inv * skala.f[skala.antall() == 1 ? 0 : k];
      if (skift) v += skift->f[skift->antall() == 1 ? 0 : k];
      p[k] = static_cast<float>(v);
    }
  }
  return en(std::move(t));
}

Ut gelu(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  if (!t.flyt()) opfeil(s.op, "venter desimaltall");
  auto* a = attr(s, "approximate");
  // The tanh formula is used when the attribute asks for it by name; an absent attribute or other
  // value gives the exact form with erf.
  bool tanh = a && a->s == "tanh";
  for (auto& v : t.f) {
    double x = v;
    v = static_cast<float>(tanh ? 0.5 * x * (1 + std::tanh(0.7978845608028654 * (x + 0.044715 * x * x * x)))
                                : 0.5 * x * (1 + std::erf(x / std::sqrt(2.0))));
  }
  return en(std::move(t));
}

// ReduceMean, ReduceSum, ReduceMax, ReduceMin over the given axes.
Opfunksjon reduser(int art) {
  return [art](const Plan::Steg& s, const Inn& inn) {
    const Tensor& t = krev(s, inn, 0);
    if (!t.flyt()) opfeil(s.op, "venter desimaltall");
    std::vector<int64_t> akser;
    // The axes come from the attribute when it is there, otherwise from the optional second input,
    // which lets graphs of either style run.
    if (auto* a = attr(s, "axes")) akser = a->ints;
    else if (auto* a2 = valgfri(inn, 1)) akser = heltall(s, *a2);
    bool behold = attr_i(s, "keepdims", 1) != 0;
    // An empty list normally means all axes; this flag turns that into a plain copy.
    if (akser.empty() && attr_i(s, "noop_with_empty_axes", 0)) return en(Tensor(t));
    std::vector<bool> inn_i(t.form.size(), akser.empty());
    for (auto a : akser) inn_i[static_cast<size_t>(akse(s, a, t.form.size()))] = true;
    std::vector<int64_t> form, full;
    for (size_t k = 0; k < t.form.size(); ++k) {
      // full keeps each reduced axis with length 1 and is used while computing; form is what the
      // caller sees, where those axes go away unless keepdims is set.
      full.push_back(inn_i[k] ? 1 : t.form[k]);
      if (!inn_i[k] || behold) form.push_back(full.back());
    }
    Tensor ut = ny(Slag::F32, full);
    std::vector<double> acc(static_cast<size_t>(ut.antall()), art == 2 ? -INFINITY : art == 3 ? INFINITY : 0.0);
    // Broadcasting is used backwards here: the loop walks the input, and the reduced axes have
    // stride 0, so their elements land in the same cell. For [2,3] over axis 1, full is [2,1];
    // elements 0 to 2 go to cell 0, 3 to 5 to cell 1, and the mean divides by 6 / 2 = 3.
    std::array<std::vector<int64_t>, 1> sk{kringkastskritt(full, t.form)};
    over_kringkast<1>(t.form, sk, [&](int64_t i, const std::array<int64_t, 1>& p) {
      double v = t.f[i];
      double& a = acc[p[0]];
      a = art == 2 ? std::max(a, v) : art == 3 ? std::min(a, v) : a + v;
    });
    int64_t deler = ut.antall() ? t.antall() / ut.antall() : 1;
    for (size_t k = 0; k < acc.size(); ++k) ut.f[k] = static_cast<float>(art == 0 ? acc[k] / static_cast<double>(deler) : acc[k]);
    // Dropping axes of length 1 leaves the element count unchanged, so the data can stay as it is.
    ut.form = form;
    return en(std::move(ut));
  };
}

// ---- Shapes and data movement -------------------------------------------------------------

Ut form_op(const Plan::Steg& s, const Inn& inn) {
  const Tensor& t = krev(s, inn, 0);
  auto r = static_cast<int64_t>(t.form.size());
  // Both ends may be negative and are then clamped to the rank, so a range outside it gives an
  // empty list instead of an error. For [2,5,384], start -1 gives [384].
  int64_t start = attr_i(s, "start", 0), slutt = attr_i(s, "end", r);
  if (start < 0) start += r;
  if (slutt < 0) slutt += r;
  start = std::clamp<int64_t>(start, 0, r);
  slutt = std::clamp<int64_t>(slutt, 0, r);
  Tensor ut;
  ut.slag = Slag::I64;
  for (int64_t k = start; k < slutt; ++k) ut.i.push_back(t.form[k]);
  ut.form = {static_cast<int64_t>(ut.i.size())};
  return en(std::move(ut));
}

Ut omform(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  auto ny_form = heltall(s, krev(s, inn, 1));
  bool null_tillatt = attr_i(s, "allowzero", 0) != 0;
  int64_t kjent = 1, ukjent = -1;
  for (size_t k = 0; k < ny_form.size(); ++k) {
    // A 0 copies the length at the same place in the input, unless allowzero makes it a real zero
    // length. The copied length then takes part in the product below.
    if (ny_form[k] == 0 && !null_tillatt) {
      if (k >= t.form.size()) opfeil(s.op, "0 peker forbi formen");
      ny_form[k] = t.form[k];
    }
    if (ny_form[k] == -1) {
      if (ukjent >= 0) opfeil(s.op, "mer enn én -1");
      ukjent = static_cast<int64_t>(k);
    } else if (ny_form[k] < 0) {
      opfeil(s.op, "ugyldig form");
    } else if (__builtin_mul_overflow(kjent, ny_form[k], &kjent)) {
      opfeil(s.op, "formen er for stor");
    }
  }
  if (ukjent >= 0) {
    // The length for -1 is what remains after the known ones. Reshaping [2,6] by [0,-1,3] first
    // gives 2 for the zero, then 12 / (2 * 3) = 2, so the form is [2,2,3]. If the known product is
    // 0 there is no single answer, so it is refused.
    if (kjent == 0 || t.antall() % kjent) opfeil(s.op, "formen " + formtekst(t.form) + " går ikke opp");
    ny_form[static_cast<size_t>(ukjent)] = t.antall() / kjent;
  }
  int64_t antall = 1;
  for (auto d : ny_form)
    if (__builtin_mul_overflow(antall, d, &antall)) opfeil(s.op, "formen er for stor");
  // The data vector is kept as it is, so the new form must hold exactly as many elements;
  // otherwise later steps would index past its end.
  if (antall != t.antall()) opfeil(s.op, "formen " + formtekst(t.form) + " kan ikke bli " + formtekst(ny_form));
  t.form = ny_form;
  return en(std::move(t));
}

Ut flat(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  int64_t a = attr_i(s, "axis", 1);
  if (a < 0) a += static_cast<int64_t>(t.form.size());
  // The check is made here and not by akse because an axis equal to the rank is allowed: [2,3,4]
  // gives [1,24] for axis 0, [2,12] for 1 and [24,1] for 3.
  if (a < 0 || a > static_cast<int64_t>(t.form.size())) opfeil(s.op, "ugyldig akse");
  int64_t f = 1;
  for (int64_t k = 0; k < a; ++k) f *= t.form[k];
  t.form = {f, f ? t.antall() / f : 0};
  return en(std::move(t));
}

Ut transponer(const Plan::Steg& s, const Inn& inn) {
  const Tensor& t = krev(s, inn, 0);
  size_t r = t.form.size();
  std::vector<int64_t> perm;
  // Without perm the order of the axes is reversed.
  if (auto* a = attr(s, "perm")) perm = a->ints;
  else for (size_t k = r; k-- > 0;) perm.push_back(static_cast<int64_t>(k));
  if (perm.size() != r) opfeil(s.op, "perm passer ikke til formen");
  std::vector<bool> sett(r, false);
  std::vector<int64_t> form(r), inn_skritt = skritt(t.form), sk(r);
  for (size_t k = 0; k < r; ++k) {
    auto p = static_cast<size_t>(akse(s, perm[k], r));
    if (sett[p]) opfeil(s.op, "perm gjentar en akse");
    sett[p] = true;
    form[k] = t.form[p];
    // The output is walked in order with the input's strides rearranged. [2,3] with perm [1,0] has
    // strides [3,1] turned into [1,3], so the input is read at 0, 3, 1, 4, 2, 5.
    sk[k] = inn_skritt[p];
  }
  Tensor ut = ny(t.slag, form);
  std::array<std::vector<int64_t>, 1> skr{sk};
  over_kringkast<1>(form, skr, [&](int64_t i, const std::array<int64_t, 1>& p) {
    if (t.flyt()) ut.f[i] = t.f[p[0]];
    else ut.i[i] = t.i[p[0]];
  });
  return en(std::move(ut));
}

std::vector<int64_t> akser_fra(const Plan::Steg& s, const Inn& inn) {
  // Shared by utvid_akse and klem: the attribute wins over the second input, and an empty list
  // means that neither gave any axes.
  if (auto* a = attr(s, "axes")) return a->ints;
  if (auto* t = valgfri(inn, 1)) return heltall(s, *t);
  return {};
}

Ut utvid_akse(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  auto akser = akser_fra(s, inn);
  // The axes refer to the result, so they are checked against the larger rank. [3] with axes 0 and
  // 2 becomes [1,3,1].
  size_t r = t.form.size() + akser.size();
  std::vector<bool> ny_akse(r, false);
  for (auto a : akser) {
    auto k = static_cast<size_t>(akse(s, a, r));
    // A repeated axis would mark fewer places than r allows for, and the loop below would then
    // read past the end of the old form.
    if (ny_akse[k]) opfeil(s.op, "en akse er gitt to ganger");
    ny_akse[k] = true;
  }
  std::vector<int64_t> form;
  size_t j = 0;
  for (size_t k = 0; k < r; ++k) form.push_back(ny_akse[k] ? 1 : t.form[j++]);
  t.form = form;
  return en(std::move(t));
}

Ut klem(const Plan::Steg& s, const Inn& inn) {
  Tensor t = krev(s, inn, 0);
  auto akser = akser_fra(s, inn);
  std::vector<bool> bort(t.form.size(), false);
  // With no axes given, every axis of length 1 goes. Given axes are counted in the old form, so
  // removing one does not move the others.
  if (akser.empty())
    for (size_t k = 0; k < t.form.size(); ++k) bort[k] = t.form[k] == 1;
  for (auto a : akser) {
    auto k = static_cast<size_t>(akse(s, a, t.form.size()));
    if (t.form[k] != 1) opfeil(s.op, "kan bare fjerne akser av lengde 1");
    bort[k] = true;
  }
  std::vector<int64_t> form;
  for (size_t k = 0; k < t.form.size(); ++k)
    if (!bort[k]) form.push_back(t.form[k]);
  t.form = form;
  return en(std::move(t));
}

Ut sammenkjed(const Plan::Steg& s, const Inn& inn) {
  const Tensor& forste = krev(s, inn, 0);
  int64_t a = akse(s, attr_i(s, "axis", 0), forste.form.size());
  std::vector<int64_t> form = forste.form;
  // Starts at 0 because the loop adds the length of every input, the first one included. All other
  // lengths must agree.
  form[a] = 0;
  for (size_t k = 0; k < inn.size(); ++k) {
    const Tensor& t = krev(s, inn, k);
    if (t.form.size() != form.size() || t.flyt() != forste.flyt()) opfeil(s.op, "inngangene passer ikke sammen");
    for (size_t d = 0; d < form.size(); ++d)
      if (static_cast<int64_t>(d) != a && t.form[d] != forste.form[d]) opfeil(s.op, "inngangene passer ikke sammen");
    form[a] += t.form[a];
  }
  Tensor ut = ny(forste.slag, form);
  int64_t ytre = 1, indre = 1;
  for (int64_t d = 0; d < a; ++d) ytre *= form[d];
  for (size_t d = static_cast<size_t>(a) + 1; d < form.size(); ++d) indre *= form[d];
  int64_t pos = 0;
  // Takes one block from each input in turn for every outer index. Joining [2,1] and [2,2] on axis
  // 1 uses blocks of 1 and 2, so the output is filled row by row and pos just moves forward.
  for (int64_t o = 0; o < ytre; ++o)
    for (size_t k = 0; k < inn.size(); ++k) {
      const Tensor& t = *inn[k];
      int64_t blokk = t.form[a] * indre;
      if (t.flyt()) std::copy_n(t.f.begin() + o * blokk, blokk, ut.f.begin() + pos);
      else std::copy_n(t.i.begin() + o * blokk, blokk, ut.i.begin() + pos);
      pos += blokk;
    }
  return en(std::move(ut));
}

Ut samle(const Plan::Steg& s, const Inn& inn) {
  const Tensor& d = krev(s, inn, 0);
  auto idx = heltall(s, krev(s, inn, 1));
  const auto& idx_form = inn[1]->form;
  int64_t a = akse(s, attr_i(s, "axis", 0), d.form.size());
  int64_t lengde = d.form[a];
  // The index form replaces the chosen axis: picking with [2,3] from axis 0 of [10,4] gives
  // [2,3,4]. This is how token numbers can fetch rows from a table.
  std::vector<int64_t> form(d.form.begin(), d.form.begin() + a);
  form.insert(form.end(), idx_form.begin(), idx_form.end());
  form.insert(form.end(), d.form.begin() + a + 1, d.form.end());
  int64_t ytre = 1, indre = 1;
  for (int64_t k = 0; k < a; ++k) ytre *= d.form[k];
  for (size_t k = static_cast<size_t>(a) + 1; k < d.form.size(); ++k) indre *= d.form[k];
  Tensor ut = ny(d.slag, form);
  int64_t n = static_cast<int64_t>(idx.size());
  for (int64_t o = 0; o < ytre; ++o)
    for (int64_t j = 0; j < n; ++j) {
      // A negative index counts from the end. The range check comes before the copy, since the
      // indices may be computed while the graph runs.
      int64_t i = idx[j] < 0 ? idx[j] + lengde : idx[j];
      if (i < 0 || i >= lengde) opfeil(s.op, "indeksen " + std::to_string(idx[j]) + " ligger utenfor 0.." + std::to_string(lengde - 1));
      int64_t fra = (o * lengde + i) * indre, til = (o * n + j) * indre;
      if (d.flyt()) std::copy_n(d.f.begin() + fra, indre, ut.f.begin() + til);
      else std::copy_n(d.i.begin() + fra, indre, ut.i.begin() + til);
    }
  return en(std::move(ut));
}

Ut skiv(const Plan::Steg& s, const Inn& inn) {
  const Tensor& t = krev(s, inn, 0);
  std::vector<int64_t> starter, slutter, akser, steg;
  // Before opset 10 the bounds are attributes and the step is 1; later they are inputs, with axes
  // and steps optional.
  if (s.opset < 10) {
    if (auto* a = attr(s, "starts")) starter = a->ints;
    if (auto* a = attr(s, "ends")) slutter = a->ints;
    if (auto* a = attr(s, "axes")) akser = a->ints;
  } else {
    starter = heltall(s, krev(s, inn, 1));
    slutter = heltall(s, krev(s, inn, 2));
    if (auto* a = valgfri(inn, 3)) akser = heltall(s, *a);
    if (auto* a = valgfri(inn, 4)) steg = heltall(s, *a);
  }
  if (starter.size() != slutter.size()) opfeil(s.op, "starter og slutter passer ikke");
  if (akser.empty())
    for (size_t k = 0; k < starter.size(); ++k) akser.push_back(static_cast<int64_t>(k));
  if (steg.empty()) steg.assign(starter.size(), 1);
  if (akser.size() != starter.size() || steg.size() != starter.size()) opfeil(s.op, "aksene passer ikke");
  size_t r = t.form.size();
  std::vector<int64_t> fra(r, 0), trinn(r, 1), form = t.form;
  for (size_t k = 0; k < starter.size(); ++k) {
    auto a = static_cast<size_t>(akse(s, akser[k], r));
    int64_t d = t.form[a], st = steg[k];
    if (st == 0) opfeil(s.op, "steget er null");
    int64_t b = starter[k], e = slutter[k];
    // Negative bounds count from the end, and the clamp afterwards lets a graph use a huge end to
    // mean the rest of the axis.
    if (b < 0) b += d;
    if (e < 0) e += d;
    if (st > 0) {
      b = std::clamp<int64_t>(b, 0, d);
      e = std::clamp<int64_t>(e, 0, d);
      // Rounds up so that a last partial step still counts: from 1 to 5 by 2 is (4 + 2 - 1) / 2 =
      // 2 elements, numbers 1 and 3.
      form[a] = e > b ? (e - b + st - 1) / st : 0;
    } else {
      b = std::clamp<int64_t>(b, 0, d - 1);
      // Going backwards the end is exclusive too, so -1 after the adjustment means past the front.
      // On length 5, start 4, end -6 and step -2 give b = 4, e = -1 and (5 + 2 - 1) / 2 = 3
      // elements: 4, 2 and 0.
      e = std::clamp<int64_t>(e, -1, d - 1);
      form[a] = b > e ? (b - e - st - 1) / -st : 0;
    }
    fra[a] = b;
    trinn[a] = st;
  }
  Tensor ut = ny(t.slag, form);
  auto egne = skritt(t.form);
  int64_t start = 0;
  std::vector<int64_t> sk(r);
  for (size_t k = 0; k < r; ++k) {
    // The first element's offset is gathered in start, and the strides are multiplied by the
    // steps. They may be negative, which works because start is added to each offset.
    start += fra[k] * egne[k];
    sk[k] = trinn[k] * egne[k];
  }
  std::array<std::vector<int64_t>, 1> skr{sk};
  over_kringkast<1>(form, skr, [&](int64_t i, const std::array<int64_t, 1>& p) {
    if (t.flyt()) ut.f[i] = t.f[start + p[0]];
    else ut.i[i] = t.i[start + p[0]];
  });
  return en(std::move(ut));
}

Ut del(const Plan::Steg& s, const Inn& inn) {
  const Tensor& t = krev(s, inn, 0);
  int64_t a = akse(s, attr_i(s, "axis", 0), t.form.size());
  std::vector<int64_t> deler;
  if (auto* d = attr(s, "split")) deler = d->ints;
  else if (auto* d2 = valgfri(inn, 1)) deler = heltall(s, *d2);
  size_t n = s.ut.size();
  if (deler.empty()) {
    // Without given sizes each part gets the length divided by the number of outputs, rounded up,
    // and the last ones take what is left: 7 over 3 outputs gives 3, 3 and 1.
    int64_t lengde = t.form[a], hver = (lengde + static_cast<int64_t>(n) - 1) / static_cast<int64_t>(n);
    for (size_t k = 0; k < n; ++k) deler.push_back(std::clamp<int64_t>(lengde - hver * static_cast<int64_t>(k), 0, hver));
  }
  // The parts must cover the axis exactly, one for each output of the node.
  if (deler.size() != n || std::accumulate(deler.begin(), deler.end(), int64_t{0}) != t.form[a]) opfeil(s.op, "delene går ikke opp");
  Ut ut;
  int64_t start = 0;
  for (auto d : deler) {
    Tensor st, sl, ak;
    st.slag = sl.slag = ak.slag = Slag::I64;
    st.i = {start};
    sl.i = {start + d};
    ak.i = {a};
    st.form = sl.form = ak.form = {1};
    Plan::Steg kopi = s;
    // skiv reads its bounds from inputs from opset 10 on, so the copied step is set to 13 whatever
    // the graph uses. Its name is unchanged, so errors still name the split operator.
    kopi.opset = 13;
    ut.push_back(skiv(kopi, {&t, &st, &sl, &ak})[0]);
    start += d;
  }
  return ut;
}

Ut utvid(const Plan::Steg& s, const Inn& inn) {
  const Tensor& t = krev(s, inn, 0);
  auto maal = heltall(s, krev(s, inn, 1));
  // The target takes part in the broadcast like any other form, so a 1 in it keeps the input's
  // length: [3,1] expanded by [2,1,4] gives [2,3,4].
  auto form = kringkast(s, {&t.form, &maal});
  Tensor ut = ny(t.slag, form);
  std::array<std::vector<int64_t>, 1> sk{kringkastskritt(t.form, form)};
  over_kringkast<1>(form, sk, [&](int64_t i, const std::array<int64_t, 1>& p) {
    if (t.flyt()) ut.f[i] = t.f[p[0]];
    else ut.i[i] = t.i[p[0]];
  });
  return en(std::move(ut));
}

Ut konstant_av_form(const Plan::Steg& s, const Inn& inn) {
  auto form = heltall(s, krev(s, inn, 0));
  for (auto d : form)
    if (d < 0) opfeil(s.op, "ugyldig form");
  // The default is a float zero. Its form is empty, which counts as one element, so it passes the
  // same check as a value from the attribute, and that value also decides the type of the result.
  Tensor verdi;
  verdi.slag = Slag::F32;
  verdi.f = {0.0f};
  if (auto* a = attr(s, "value")) verdi = a->t;
  if (verdi.antall() != 1) opfeil(s.op, "verdien må være én verdi");
  Tensor ut = ny(verdi.slag, form);
  if (ut.flyt()) std::fill(ut.f.begin(), ut.f.end(), verdi.f[0]);
  else std::fill(ut.i.begin(), ut.i.end(), verdi.i[0]);
  return en(std::move(ut));
}

Ut rekke(const Plan::Steg& s, const Inn& inn) {
  const Tensor& a = krev(s, inn, 0);
  double start = skalar_d(s, a), grense = skalar_d(s, krev(s, inn, 1)), steg = skalar_d(s, krev(s, inn, 2));
  if (steg == 0) opfeil(s.op, "steget er null");
  // From 0 to 5 by 2 gives ceil(2.5) = 3 elements: 0, 2 and 4. A step pointing away from the limit
  // gives a negative count, which becomes an empty tensor. The size is checked before the count is
  // converted to an integer.
  double n = std::max(std::ceil((grense - start) / steg), 0.0);
  if (n > static_cast<double>(STORSTE_VERDI)) opfeil(s.op, "rekken er for lang");
  Tensor ut = ny(a.slag, {static_cast<int64_t>(n)});
  for (int64_t k = 0; k < static_cast<int64_t>(n); ++k) {
    if (ut.flyt()) ut.f[k] = static_cast<float>(start + steg * static_cast<double>(k));
    else ut.i[k] = static_cast<int64_t>(start) + static_cast<int64_t>(steg) * k;
  }
  return en(std::move(ut));
}

Ut konstant(const Plan::Steg& s, const Inn&) {
  Tensor t;
  // The forms are tried in a fixed order. A single number keeps an empty form, a scalar, while a
  // list becomes one axis.
  if (auto* a = attr(s, "value")) return en(Tensor(a->t));
  if (auto* a = attr(s, "value_float")) {
    t.slag = Slag::F32;
    t.f = {a->f};
  } else if (auto* a2 = attr(s, "value_floats")) {
    t.slag = Slag::F32;
    t.f = a2->floats;
    t.form = {static_cast<int64_t>(t.f.size())};
  } else if (auto* a3 = attr(s, "value_int")) {
    t.slag = Slag::I64;
    t.i = {a3->i};
  } else if (auto* a4 = attr(s, "value_ints")) {
    t.slag = Slag::I64;
    t.i = a4->ints;
    t.form = {static_cast<int64_t>(t.i.size())};
  } else {
    opfeil(s.op, "har ingen verdi");
  }
  return en(std::move(t));
}

Ut storrelse(const Plan::Steg& s, const Inn& inn) {
  Tensor t;
  t.slag = Slag::I64;
  t.i = {krev(s, inn, 0).antall()};
  return en(std::move(t));
}

// Copies its input and returns one tensor. Dropout shares it because nothing is dropped when a
// trained model is used; a second output of the node, if named, stays empty.
Ut gjennom(const Plan::Steg& s, const Inn& inn) { return en(Tensor(krev(s, inn, 0))); }

const std::map<std::string, Opfunksjon, std::less<>>& operatorer() {
  // Built on the first call and only read after that; C++ makes the first construction of a local
  // static thread-safe. It is both the list of what lag accepts and the dispatch table of
  // kjor_steg, so a new operator needs just an entry here. Pow multiplies when the exponent is
  // exactly 2, which spares a call to std::pow.
  static const std::map<std::string, Opfunksjon, std::less<>> tabell = {
      {"Add", binaer_op(std::plus<float>(), std::plus<int64_t>())},
      {"Sub", binaer_op(std::minus<float>(), std::minus<int64_t>())},
      {"Mul", binaer_op(std::multiplies<float>(), std::multiplies<int64_t>())},
      {"Div", binaer_op(std::divides<float>(), heltallsdeling)},
      {"Pow", binaer_op([](float a, float b) { return b == 2.0f ? a * a : std::pow(a, b); },
                        [](int64_t a, int64_t b) { return static_cast<int64_t>(std::pow(a, b)); })},
      {"Equal", binaer_op([](float a, float b) { return float(a == b); }, [](int64_t a, int64_t b) { return int64_t(a == b); }, true)},
      {"Less", binaer_op([](float a, float b) { return float(a < b); }, [](int64_t a, int64_t b) { return int64_t(a < b); }, true)},
      {"LessOrEqual", binaer_op([](float a, float b) { return float(a <= b); }, [](int64_t a, int64_t b) { return int64_t(a <= b); }, true)},
      {"Greater", binaer_op([](float a, float b) { return float(a > b); }, [](int64_t a, int64_t b) { return int64_t(a > b); }, true)},
      {"GreaterOrEqual", binaer_op([](float a, float b) { return float(a >= b); }, [](int64_t a, int64_t b) { return int64_t(a >= b); }, true)},
      {"And", binaer_op([](float a, float b) { return float(a && b); }, [](int64_t a, int64_t b) { return int64_t(a && b); })},
      {"Or", binaer_op([](float a, float b) { return float(a || b); }, [](int64_t a, int64_t b) { return int64_t(a || b); })},
      {"Where", hvor},
      {"Min", flervalg([](auto a, auto b) { return std::min(a, b); })},
      {"Max", flervalg([](auto a, auto b) { return std::max(a, b); })},
      {"Clip", klipp},
      {"Sqrt", unaer_f([](float v) { return std::sqrt(v); })},
      {"Reciprocal", unaer_f([](float v) { return 1.0f / v; })},
      {"Erf", unaer_f([](float v) { return std::erf(v); })},
      {"Tanh", unaer_f([](float v) { return std::tanh(v); })},
      {"Exp", unaer_f([](float v) { return std::exp(v); })},
      {"Log", unaer_f([](float v) { return std::log(v); })},
      {"Sigmoid", unaer_f([](float v) { return 1.0f / (1.0f + std::exp(-v)); })},
      {"Relu", unaer_f([](float v) { return v > 0 ? v : 0.0f; })},
      {"Floor", unaer_f([](float v) { return std::floor(v); })},
      {"Ceil", unaer_f([](float v) { return std::ceil(v); })},
      {"Neg", unaer([](float v) { return -v; }, [](int64_t v) { return -v; })},
      {"Abs", unaer([](float v) { return std::fabs(v); }, [](int64_t v) { return v < 0 ? -v : v; })},
      {"Sign", unaer([](float v) { return float((v > 0) - (v < 0)); }, [](int64_t v) { return int64_t((v > 0) - (v < 0)); })},
      {"Not", unaer([](float v) { return float(v == 0); }, [](int64_t v) { return int64_t(v == 0); })},
      {"Cast", kast},
      {"MatMul", matmul},
      {"Gemm", gemm},
      {"Softmax", softmaks},
      {"LayerNormalization", lagnorm},
      {"Gelu", gelu},
      {"ReduceMean", reduser(0)},
      {"ReduceSum", reduser(1)},
      {"ReduceMax", reduser(2)},
      {"ReduceMin", reduser(3)},
      {"Shape", form_op},
      {"Size", storrelse},
      {"Reshape", omform},
      {"Flatten", flat},
      {"Transpose", transponer},
      {"Unsqueeze", utvid_akse},
      {"Squeeze", klem},
      {"Concat", sammenkjed},
      {"Gather", samle},
      {"Slice", skiv},
      {"Split", del},
      {"Expand", utvid},
      {"ConstantOfShape", konstant_av_form},
      {"Range", rekke},
      {"Constant", konstant},
      {"Identity", gjennom},
      {"Dropout", gjennom},
  };
  return tabell;
}

Ut kjor_steg(const Plan::Steg& s, const Inn& inn) {
  // The iterator is used without a check because lag has refused every operator that is not in the
  // table.
  auto it = operatorer().find(s.op);
  return it->second(s, inn);
}

}  // namespace

Result<std::shared_ptr<const Plan>> Plan::lag(onnx::Graf graf) {
  std::shared_ptr<Plan> p(new Plan());
  std::unordered_map<std::string, int> plass;
  // Gives a name the next free slot, null until its value is known. Slots are never reused, and a
  // name given twice refers to the newest slot from then on.
  auto ny_plass = [&](const std::string& navn) {
    int k = static_cast<int>(p->konstanter_.size());
    plass[navn] = k;
    p->konstanter_.push_back(nullptr);
    return k;
  };
  for (auto& [navn, t] : graf.konstanter) p->konstanter_[static_cast<size_t>(ny_plass(navn))] = std::make_shared<const Tensor>(std::move(t));
  // The first graph input is the one kjor fills, so the graph must have at least one. The others
  // get slots so that nodes can refer to them, but they hold no value when the plan runs, and a
  // step reading one sees a missing input.
  p->inngang_ = ny_plass(graf.innganger.front());
  for (size_t k = 1; k < graf.innganger.size(); ++k) ny_plass(graf.innganger[k]);

  for (auto& n : graf.noder) {
    if (!n.domene.empty() && n.domene != "ai.onnx") return feil("operatoren «" + n.domene + "." + n.op + "» støttes ikke");
    if (!operatorer().count(n.op)) return feil("operatoren «" + n.op + "» støttes ikke");
    Steg s;
    s.op = n.op;
    s.opset = graf.opset;
    for (auto& i : n.inn) {
      // ONNX writes an omitted optional input as an empty name. -1 keeps its place in the list, so
      // the inputs after it don't shift.
      if (i.empty()) { s.inn.push_back(-1); continue; }
      auto it = plass.find(i);
      // Nodes must stand in the order they are computed: a name is known once an earlier constant,
      // input or node has made it. Registering the outputs after the inputs also refuses a node
      // that reads its own result.
      if (it == plass.end()) return feil("verdien «" + i + "» brukes før den er laget");
      s.inn.push_back(it->second);
    }
    for (auto& u : n.ut) s.ut.push_back(u.empty() ? -1 : ny_plass(u));
    // The node is owned on the heap, so the raw pointer beside it holds when the step is moved or
    // copied, as del does.
    s.eier = std::make_shared<const onnx::Node>(std::move(n));
    s.node = s.eier.get();
    p->steg_.push_back(std::move(s));
  }
  auto ut = plass.find(graf.utganger.front());
  if (ut == plass.end()) return feil("utgangen «" + graf.utganger.front() + "» lages ikke av grafen");
  p->utgang_ = ut->second;

  // Folding: a node whose inputs are all known is computed once, here.
  std::vector<Steg> igjen;
  try {
    for (auto& s : p->steg_) {
      bool kjent = true;
      Inn inn;
      for (int i : s.inn) {
        // An omitted input does not prevent folding, and a node without inputs, such as Constant,
        // is folded at once. Because the results are stored as constants straight away, a whole
        // chain of such nodes folds in this one pass.
        if (i >= 0 && !p->konstanter_[static_cast<size_t>(i)]) kjent = false;
        inn.push_back(i >= 0 ? p->konstanter_[static_cast<size_t>(i)].get() : nullptr);
      }
      if (!kjent) {
        igjen.push_back(std::move(s));
        continue;
      }
      auto res = kjor_steg(s, inn);
      for (size_t k = 0; k < s.ut.size() && k < res.size(); ++k)
        if (s.ut[k] >= 0) p->konstanter_[static_cast<size_t>(s.ut[k])] = std::make_shared<const Tensor>(std::move(res[k]));
    }
  } catch (const Opfeil& e) {
    return feil(e.tekst);
  } catch (const std::exception& e) {
    return feil(e.what());
  }
  p->steg_ = std::move(igjen);
  p->plasser_ = p->konstanter_.size();
  // Each computed value is let go after the last step that reads it.
  std::vector<int> siste(p->plasser_, -1);
  // Later steps overwrite earlier ones, so siste ends with the last reader: a value read by steps
  // 2 and 5 is dropped after 5. The numbers are those of the steps left after folding, so this
  // must come after the list is replaced. Constants are left out because the plan keeps them.
  for (size_t k = 0; k < p->steg_.size(); ++k)
    for (int i : p->steg_[k].inn)
      if (i >= 0 && !p->konstanter_[static_cast<size_t>(i)]) siste[static_cast<size_t>(i)] = static_cast<int>(k);
  p->slipp_etter_.assign(p->steg_.size(), {});
  for (size_t i = 0; i < siste.size(); ++i)
    if (siste[i] >= 0 && static_cast<int>(i) != p->utgang_ && static_cast<int>(i) != p->inngang_)
      p->slipp_etter_[static_cast<size_t>(siste[i])].push_back(static_cast<int>(i));
  return std::shared_ptr<const Plan>(p);
}

Result<Tensor> Plan::kjor(const Tensor& inngang) const {
  // Copies pointers and not tensors, so the weights are shared between runs. Computed values go
  // into this local list, and the plan itself is left unchanged.
  std::vector<std::shared_ptr<const Tensor>> v(konstanter_);
  v[static_cast<size_t>(inngang_)] = std::make_shared<const Tensor>(inngang);
  try {
    for (size_t k = 0; k < steg_.size(); ++k) {
      const Steg& s = steg_[k];
      Inn inn;
      for (int i : s.inn) inn.push_back(i >= 0 ? v[static_cast<size_t>(i)].get() : nullptr);
      auto res = kjor_steg(s, inn);
      for (size_t j = 0; j < s.ut.size() && j < res.size(); ++j)
        if (s.ut[j] >= 0) v[static_cast<size_t>(s.ut[j])] = std::make_shared<const Tensor>(std::move(res[j]));
      // Dropping values here holds memory down to what later steps still need. It must come after
      // the step has run, since inn holds bare pointers into these slots.
      for (int i : slipp_etter_[k]) v[static_cast<size_t>(i)].reset();
    }
  } catch (const Opfeil& e) {
    return feil(e.tekst);
  } catch (const std::bad_alloc&) {
    return feil("ikke nok minne");
  } catch (const std::exception& e) {
    return feil(e.what());
  }
  const auto& ut = v[static_cast<size_t>(utgang_)];
  // The slot can still be empty, for instance when it belongs to an output that its operator does
  // not produce.
  if (!ut) return feil("grafen laget ingen utgang");
  return *ut;
}

}  // namespace nivra::sentence
