#include "platform/syn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <sys/mman.h>

#include <leptonica/allheaders.h>
#include <omp.h>
#include <opencv2/freetype.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

namespace nivra::plattform::syn {

namespace {

// Large picture buffers on huge pages. A page picture's face search builds a pyramid of
// integral images (some 70 MB at 200 dpi) and the recognition several copies of the page;
// each buffer is new for every picture of another size, and faulting it in 4 KB pages cost
// more than the search itself, the more so with several analyses in one process at once (the
// faults of all threads meet in the process's page tables). Whole 2 MB pages make that
// about five hundred times fewer faults (the tail past the last whole one is faulted in small
// pages); the pixels and every result stay the same. Where the system gives no huge pages
// the advice is ignored and the buffer is an ordinary mapping.
constexpr size_t STOR_SIDE = size_t{2} << 20;
constexpr size_t STOR_GRENSE = STOR_SIDE;  // smaller blocks go to malloc as before

size_t rund_opp(size_t n, size_t til) { return (n + til - 1) / til * til; }

// A mapping of at least `n` bytes starting on a huge-page boundary; its length in `lengde`.
void* kartlegg_stor(size_t n, size_t& lengde) {
  lengde = rund_opp(n, STOR_SIDE);
  const size_t reservert = lengde + STOR_SIDE;
  void* r = mmap(nullptr, reservert, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (r == MAP_FAILED) return nullptr;
  auto* rå = static_cast<unsigned char*>(r);
  auto* start = reinterpret_cast<unsigned char*>(rund_opp(reinterpret_cast<uintptr_t>(rå), STOR_SIDE));
  if (start > rå) munmap(rå, static_cast<size_t>(start - rå));
  if (rå + reservert > start + lengde) munmap(start + lengde, static_cast<size_t>(rå + reservert - (start + lengde)));
  // Only the whole huge pages the block fills: a huge page under its last bytes would be
  // resident whole, up to 2 MB more than the block (a 150 dpi page's 2.2 MB took 4 MB).
  madvise(start, n / STOR_SIDE * STOR_SIDE, MADV_HUGEPAGE);
  return start;
}

// OpenCV's matrices: as its own allocator (64-byte aligned blocks from fastMalloc), with the
// large ones mapped as above. The block's size is known again when it is freed.
class Bildeallokator final : public cv::MatAllocator {
 public:
  cv::UMatData* allocate(int dims, const int* sizes, int type, void* data0, size_t* step, cv::AccessFlag,
                         cv::UMatUsageFlags) const override {
    size_t total = CV_ELEM_SIZE(type);
    for (int i = dims - 1; i >= 0; i--) {
      if (step) {
        if (data0 && step[i] != 0x7fffffff && step[i] != 0) {  // 0x7fffffff: OpenCV's CV_AUTOSTEP
          CV_Assert(total <= step[i]);
          total = step[i];
        } else {
          step[i] = total;
        }
      }
      total *= static_cast<size_t>(sizes[i]);
    }
    unsigned char* data = static_cast<unsigned char*>(data0);
    if (!data) {
      size_t lengde = 0;
      data = static_cast<unsigned char*>(total >= STOR_GRENSE ? kartlegg_stor(total, lengde) : cv::fastMalloc(total));
      if (!data) CV_Error(cv::Error::StsNoMem, "Ikke nok minne til bildet.");
    }
    auto* u = new cv::UMatData(this);
    u->data = u->origdata = data;
    u->size = total;
    if (data0) u->flags |= cv::UMatData::USER_ALLOCATED;
    return u;
  }
  bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override { return u != nullptr; }
  void deallocate(cv::UMatData* u) const override {
    if (!u) return;
    CV_Assert(u->urefcount == 0 && u->refcount == 0);
    if (!(u->flags & cv::UMatData::USER_ALLOCATED)) {
      if (u->size >= STOR_GRENSE) munmap(u->origdata, rund_opp(u->size, STOR_SIDE));
      else cv::fastFree(u->origdata);
      u->origdata = nullptr;
    }
    delete u;
  }
};

// Leptonica's pixel blocks (the recognition's copies of the page) are freed without their
// size. The large ones are remembered by address; every other block is malloc's, as before,
// and so is one made before these functions were set. Nothing is read outside a block, so a
// block Leptonica got elsewhere is freed as it always was.
struct StoreBlokker {
  std::mutex lås;
  std::unordered_map<void*, size_t> lengder;
};

// Never destroyed: a pix freed by another object's destructor at exit still finds it.
StoreBlokker& store_blokker() {
  static auto* b = new StoreBlokker;
  return *b;
}

void* pix_alloker(size_t n) {
  if (n < STOR_GRENSE) return std::malloc(n);
  size_t lengde = 0;
  void* b = kartlegg_stor(n, lengde);
  if (!b) return nullptr;
  auto& alle = store_blokker();
  std::lock_guard<std::mutex> l(alle.lås);
  alle.lengder.emplace(b, lengde);
  return b;
}

void pix_frigjor(void* p) {
  if (!p) return;
  size_t lengde = 0;
  {
    auto& alle = store_blokker();
    std::lock_guard<std::mutex> l(alle.lås);
    if (auto it = alle.lengder.find(p); it != alle.lengder.end()) {
      lengde = it->second;
      alle.lengder.erase(it);
    }
  }
  if (lengde) munmap(p, lengde);
  else std::free(p);
}

// Set at load time, before the analyses make any matrix or pix. A matrix keeps the allocator
// that made it, so this one is never destroyed: one freed at exit still finds it.
const bool bildeminne_satt = [] {
  cv::Mat::setDefaultAllocator(new Bildeallokator);
  setPixMemoryManager(pix_alloker, pix_frigjor);
  return true;
}();

class CvBilde final : public Bilde {
 public:
  explicit CvBilde(cv::Mat grå) : grå_(std::move(grå)) {}
  int bredde() const override { return grå_.cols; }
  int hoyde() const override { return grå_.rows; }
  const cv::Mat& grå() const { return grå_; }

 private:
  cv::Mat grå_;
};

const CvBilde& som_cv(const Bilde& b) { return static_cast<const CvBilde&>(b); }

// Debian's Tesseract is built with OpenMP; several analyses at once each spawning a thread
// per core run four times slower than one thread each. Set before the first recognition.
void en_tråd_per_lesing() {
  static std::once_flag en;
  std::call_once(en, [] { setenv("OMP_THREAD_LIMIT", "1", 0); });
  // The variable only counts when it is set before the OpenMP runtime starts, and the
  // engine asks for its own number of threads in its inner loops. No active levels makes
  // every such region this thread's alone. (Dynamic adjustment did that too, but asked the
  // kernel for the load and the memory at the start of every region, thousands of times a
  // page: a quarter of a page's recognition went to those questions.)
  omp_set_num_threads(1);
  omp_set_dynamic(0);
  omp_set_max_active_levels(0);
}

// Engines lent to one call at a time from one shelf and put back after it. A recognition
// engine costs about 140 ms to start and some megabytes to hold, and may not serve two threads
// at once; kept per thread, every pool thread that ever read a picture held one to the end of
// the run. From the shelf there are only ever as many as calls ran at once, never more than
// the threads that ask. An engine that cannot be made (its data missing) is not tried again.
template <class T>
class Hylle {
 public:
  using Lag = std::unique_ptr<T> (*)();
  explicit Hylle(Lag lag) : lag_(lag) {}

  class Lan {
   public:
    Lan(Hylle* h, std::unique_ptr<T> t) : h_(h), t_(std::move(t)) {}
    Lan(const Lan&) = delete;
    Lan& operator=(const Lan&) = delete;
    ~Lan() {
      if (t_) h_->legg_tilbake(std::move(t_));
    }
    T* get() const { return t_.get(); }
    T* operator->() const { return t_.get(); }
    T& operator*() const { return *t_; }
    explicit operator bool() const { return t_ != nullptr; }
    // Not put back: the next call makes a new one.
    void kast() { t_.reset(); }

   private:
    Hylle* h_;
    std::unique_ptr<T> t_;
  };

  // The engines on the shelf go; one still lent is left to the process's end. Called as the
  // process exits, before the libraries' own caches go (Tesseract counts what still holds
  // its dictionaries then).
  void tom() {
    std::lock_guard l(las_);
    ledige_.clear();
    stengt_ = true;
  }

  Lan lan() {
    {
      std::lock_guard l(las_);
      if (!ledige_.empty()) {
        auto t = std::move(ledige_.back());
        ledige_.pop_back();
        return Lan(this, std::move(t));
      }
      if (mangler_) return Lan(this, nullptr);
    }
    auto t = lag_();  // outside the lock: another thread may take or make one meanwhile
    if (!t) {
      std::lock_guard l(las_);
      mangler_ = true;
    }
    return Lan(this, std::move(t));
  }

 private:
  void legg_tilbake(std::unique_ptr<T> t) {
    std::lock_guard l(las_);
    if (!stengt_) ledige_.push_back(std::move(t));
    else (void)t.release();  // too late to end it safely
  }
  Lag lag_;
  std::mutex las_;
  std::vector<std::unique_ptr<T>> ledige_;
  bool mangler_ = false;
  bool stengt_ = false;
};

// Empties a shelf at the process's exit. Made once the first engine is, after the libraries'
// own caches that engine made, so it goes before them.
template <class T>
struct Tommes {
  Hylle<T>* h;
  ~Tommes() { h->tom(); }
};

Hylle<tesseract::TessBaseAPI>& motorer();

std::unique_ptr<tesseract::TessBaseAPI> lag_motor() {
  auto a = std::make_unique<tesseract::TessBaseAPI>();
  if (a->Init(nullptr, "nor", tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
  // Recognition should read what is on the page, not what a dictionary would prefer.
  a->SetVariable("load_system_dawg", "0");
  a->SetVariable("load_freq_dawg", "0");
  static Tommes<tesseract::TessBaseAPI> tommes{&motorer()};
  return a;
}

// The shelf itself is never destroyed: an engine lent while the process exits still finds it.
Hylle<tesseract::TessBaseAPI>& motorer() {
  static auto* h = new Hylle<tesseract::TessBaseAPI>(&lag_motor);
  return *h;
}

Hylle<tesseract::TessBaseAPI>::Lan motor() {
  en_tråd_per_lesing();
  return motorer().lan();
}

// The face search's classifiers, on a shelf of their own. A classifier keeps the buffers of
// the largest picture it searched (the integral images of its scales) until it goes, so after
// a large picture it is let go and loaded again for the next (a few hundredths of a second).
constexpr long long SLIPP_ANSIKTSLETER_ETTER = 1'000'000;  // pixels

Hylle<cv::CascadeClassifier>& ansiktsletere();

std::unique_ptr<cv::CascadeClassifier> lag_ansiktsleter() {
  for (const char* sti : {"/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml",
                          "/usr/share/opencv/haarcascades/haarcascade_frontalface_default.xml"}) {
    auto c = std::make_unique<cv::CascadeClassifier>();
    if (c->load(sti)) {
      static Tommes<cv::CascadeClassifier> tommes{&ansiktsletere()};
      return c;
    }
  }
  return nullptr;
}

Hylle<cv::CascadeClassifier>& ansiktsletere() {
  static auto* h = new Hylle<cv::CascadeClassifier>(&lag_ansiktsleter);
  return *h;
}

// The number of UTF-16 code units of UTF-8 text.
size_t utf16_lengde(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t l = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    n += l == 4 ? 2 : 1;
    i += l;
  }
  return n;
}

Flate normaliser(int x1, int y1, int x2, int y2, int W, int H) {
  Flate f;
  f.x = static_cast<double>(x1) / W;
  f.bredde = static_cast<double>(x2 - x1) / W;
  f.hoyde = static_cast<double>(y2 - y1) / H;
  f.y = 1.0 - static_cast<double>(y2) / H;
  return f;
}

cv::Rect piksler(const Flate& f, int W, int H) {
  int x = std::clamp(static_cast<int>(std::floor(f.x * W)), 0, W);
  int y = std::clamp(static_cast<int>(std::floor((1.0 - f.y - f.hoyde) * H)), 0, H);
  int x2 = std::clamp(static_cast<int>(std::ceil((f.x + f.bredde) * W)), 0, W);
  int y2 = std::clamp(static_cast<int>(std::ceil((1.0 - f.y) * H)), 0, H);
  return {x, y, std::max(0, x2 - x), std::max(0, y2 - y)};
}

// A monospaced bold face that draws Norwegian letters and "§"; without it labels are drawn
// in OpenCV's own ASCII lines.
cv::freetype::FreeType2* merkeskrift() {
  thread_local cv::Ptr<cv::freetype::FreeType2> ft;
  thread_local bool prøvd = false;
  if (!prøvd) {
    prøvd = true;
    for (const char* sti : {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
      try {
        auto f = cv::freetype::createFreeType2();
        f->loadFontData(sti, 0);
        ft = f;
        break;
      } catch (const cv::Exception&) {
      }
    }
  }
  return ft.get();
}

// Where the label's ink falls when drawn at size `h` from the origin (0, 0). FreeType's
// measure leaves out the side bearings of the first and last glyph, so a label sized by it
// alone ran past its box ("]" cut off at the right edge); the drawn pixels are what counts.
std::optional<cv::Rect> blekk(cv::freetype::FreeType2* ft, const std::string& merke, int h) {
  int grunn = 0;
  const cv::Size s = ft->getTextSize(merke, h, -1, &grunn);
  if (s.width <= 0 || s.height <= 0) return std::nullopt;
  const int marg = 2 * h;
  cv::Mat lerret(s.height + grunn + 2 * marg, s.width + 2 * marg, CV_8UC3, cv::Scalar(0, 0, 0));
  const cv::Point o(marg, marg + s.height);
  ft->putText(lerret, merke, o, h, cv::Scalar(255, 255, 255), -1, cv::LINE_AA, true);
  cv::Mat grå;
  cv::cvtColor(lerret, grå, cv::COLOR_BGR2GRAY);
  std::vector<cv::Point> punkt;
  cv::findNonZero(grå, punkt);
  if (punkt.empty()) return std::nullopt;
  const cv::Rect r = cv::boundingRect(punkt);
  return cv::Rect(r.x - o.x, r.y - o.y, r.width, r.height);
}

// The label centred in white, as large as the box allows (70 % of its height at most), its
// ink kept off the box's sides by 15 % of the box's height (at least 2 pixels); left out when
// it would be smaller than 7 pixels. It is drawn on the box alone, so no stroke can land
// outside it.
void skriv_merke(cv::Mat& bilde, const cv::Rect& r, const std::string& merke) {
  const cv::Rect innen = r & cv::Rect(0, 0, bilde.cols, bilde.rows);
  if (innen.width < 1 || innen.height < 1) return;
  cv::Mat flate = bilde(innen);
  const double plass = r.width - 2.0 * std::max(2.0, 0.15 * r.height), plassH = r.height - 2.0;
  if (auto* ft = merkeskrift()) {
    int grunn = 0;
    const cv::Size enhet = ft->getTextSize(merke, 100, -1, &grunn);
    const auto b100 = blekk(ft, merke, 100);
    if (enhet.height <= 0 || !b100) return;
    double høyde = std::min({0.7 * r.height * 100.0 / enhet.height, plass * 100.0 / b100->width,
                             plassH * 100.0 / b100->height});
    if (høyde < 7) return;
    int h = static_cast<int>(høyde);
    auto b = blekk(ft, merke, h);
    // The face does not scale exactly with its size: shrink until the ink fits.
    while (b && (b->width > plass || b->height > plassH) && h > 7) {
      const double del = std::min(plass / b->width, plassH / b->height);
      h = std::max(7, std::min(h - 1, static_cast<int>(h * del)));
      b = blekk(ft, merke, h);
    }
    if (!b || b->width > plass || b->height > plassH) return;
    const cv::Point p(r.x + (r.width - b->width) / 2 - b->x, r.y + (r.height - b->height) / 2 - b->y);
    ft->putText(flate, merke, p - innen.tl(), h, cv::Scalar(255, 255, 255), -1, cv::LINE_AA, true);
    return;
  }
  std::string ascii;
  for (unsigned char c : merke)
    if (c < 0x80 || c >= 0xC0) ascii.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  const int skrift = cv::FONT_HERSHEY_SIMPLEX;
  int grunn = 0;
  cv::Size enhet = cv::getTextSize(ascii, skrift, 1.0, 2, &grunn);
  double skala = std::min(0.7 * r.height / std::max(1, enhet.height), plass / std::max(1, enhet.width));
  if (skala * enhet.height < 7) return;
  const int tykk = std::max(1, static_cast<int>(std::lround(skala * 1.6)));
  cv::Size mål = cv::getTextSize(ascii, skrift, skala, tykk, &grunn);
  cv::Point p(r.x + (r.width - mål.width) / 2, r.y + (r.height + mål.height) / 2);
  cv::putText(flate, ascii, p - innen.tl(), skrift, skala, cv::Scalar(255, 255, 255), tykk, cv::LINE_AA);
}

// A turned box: the rectangle filled in its own frame, and its label drawn upright in a patch
// of the box's size that is then turned onto the picture, so the label follows the text line.
void male_skraa(cv::Mat& bilde, const Skraa& s, const cv::Scalar& farge, const std::string& merke) {
  if (!(s.bredde >= 1 && s.hoyde >= 1) || !std::isfinite(s.vinkel) || !std::isfinite(s.cx) || !std::isfinite(s.cy))
    return;
  // Image rows run downwards, so OpenCV's angle turns the other way.
  cv::RotatedRect rr(cv::Point2f(static_cast<float>(s.cx), static_cast<float>(s.cy)),
                     cv::Size2f(static_cast<float>(s.bredde), static_cast<float>(s.hoyde)), static_cast<float>(-s.vinkel));
  cv::Point2f p[4];
  rr.points(p);
  std::vector<cv::Point> hjørner;
  for (auto& q : p) hjørner.emplace_back(cvRound(q.x), cvRound(q.y));
  cv::fillConvexPoly(bilde, hjørner, farge, cv::LINE_AA);
  if (merke.empty()) return;
  const int bw = static_cast<int>(std::ceil(s.bredde)), bh = static_cast<int>(std::ceil(s.hoyde));
  if (static_cast<long long>(bw) * bh > 16'000'000) return;
  cv::Mat lapp(bh, bw, bilde.type(), farge);
  skriv_merke(lapp, cv::Rect(0, 0, bw, bh), merke);
  // The label's own pixels are those the drawing changed (the face draws only on colour pictures).
  cv::Mat forskjell, maske;
  cv::absdiff(lapp, farge, forskjell);
  cv::cvtColor(forskjell, maske, cv::COLOR_BGR2GRAY);
  // The patch's centre goes to the box's centre, turned by the box's angle.
  cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(bw / 2.0f, bh / 2.0f), s.vinkel, 1.0);
  m.at<double>(0, 2) += s.cx - bw / 2.0;
  m.at<double>(1, 2) += s.cy - bh / 2.0;
  cv::Mat turnet, turnetMaske;
  cv::warpAffine(lapp, turnet, m, bilde.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, farge);
  cv::warpAffine(maske, turnetMaske, m, bilde.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
  turnet.copyTo(bilde, turnetMaske > 40);
}

// Decodes a picture within the limits: a format whose header the caller could not read is
// checked once it is decoded, so no picture past the pixel limit goes further.
Result<cv::Mat> dekod_innenfor(std::string_view bytes, const Grenser& g, int hvordan) {
  cv::Mat bilde;
  try {
    cv::Mat rå(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<char*>(bytes.data()));
    bilde = cv::imdecode(rå, hvordan);
  } catch (const cv::Exception& e) {
    return feil(std::string("Bildet lar seg ikke åpne: ") + e.what());
  }
  if (bilde.empty()) return feil("Bildet lar seg ikke åpne: formatet er ukjent eller filen er skadet.");
  if (static_cast<long long>(bilde.cols) * bilde.rows > g.storste_piksler)
    return feil("Bildet er for stort til å leses her (" + std::to_string(bilde.cols) + " × " +
                std::to_string(bilde.rows) + " piksler).");
  return bilde;
}

}  // namespace

std::optional<std::pair<long long, long long>> mal_fra_hode(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  l_int32 format = 0, w = 0, h = 0, bps = 0, spp = 0, cmap = 0;
  setMsgSeverity(L_SEVERITY_NONE);
  if (pixReadHeaderMem(reinterpret_cast<const l_uint8*>(bytes.data()), bytes.size(), &format, &w, &h, &bps, &spp,
                       &cmap) != 0)
    return std::nullopt;
  if (w <= 0 || h <= 0) return std::nullopt;
  return std::pair<long long, long long>{w, h};
}

Result<std::unique_ptr<Bilde>> dekod(std::string_view bytes, const Grenser& g) {
  auto grå = dekod_innenfor(bytes, g, cv::IMREAD_GRAYSCALE);
  if (!grå.ok()) return feil(grå.feiltekst());
  return std::unique_ptr<Bilde>(std::make_unique<CvBilde>(std::move(*grå)));
}

std::vector<unsigned char> grapiksler(const Bilde& b) {
  const cv::Mat& grå = som_cv(b).grå();
  std::vector<unsigned char> ut(static_cast<size_t>(grå.cols) * grå.rows);
  for (int y = 0; y < grå.rows; y++) std::copy_n(grå.ptr<unsigned char>(y), grå.cols, ut.data() + static_cast<size_t>(y) * grå.cols);
  return ut;
}

std::unique_ptr<Bilde> fra_grapiksler(int bredde, int hoyde, std::vector<unsigned char> data) {
  cv::Mat m(hoyde, bredde, CV_8UC1, data.data());
  return std::make_unique<CvBilde>(m.clone());
}

std::unique_ptr<Bilde> forstorr(const Bilde& b) {
  const cv::Mat& grå = som_cv(b).grå();
  const int L = std::max(grå.cols, grå.rows);
  if (L <= 0 || L >= 1800) return nullptr;
  const double skala = std::min(2.0, 3600.0 / L);
  cv::Mat stor;
  cv::resize(grå, stor, cv::Size(static_cast<int>(std::lround(grå.cols * skala)), static_cast<int>(std::lround(grå.rows * skala))), 0, 0,
             cv::INTER_CUBIC);
  return std::make_unique<CvBilde>(std::move(stor));
}

Result<std::vector<Linje>> les_tekst(const Bilde& b, const Grenser& g, std::optional<Flate> omrade, double min_hoyde,
                                     bool en_linje) {
  const cv::Mat& grå = som_cv(b).grå();
  const int W = grå.cols, H = grå.rows;
  auto api = motor();
  if (!api) return feil("Tekstgjenkjenningen kunne ikke starte: de norske språkdataene til Tesseract mangler.");
  api->SetImage(grå.data, W, H, 1, static_cast<int>(grå.step));
  api->SetSourceResolution(300);
  cv::Rect r(0, 0, W, H);
  if (omrade) {
    r = piksler(*omrade, W, H);
    if (r.width < 3 || r.height < 3) return std::vector<Linje>{};
    api->SetRectangle(r.x, r.y, r.width, r.height);
  }
  tesseract::ETEXT_DESC tilsyn;
  tilsyn.set_deadline_msecs(g.sekunder_per_lesing * 1000);
  // The engine reads page after page for whichever call borrows it: its own mode comes back after the strip.
  const auto modus = api->GetPageSegMode();
  if (en_linje) api->SetPageSegMode(tesseract::PSM_RAW_LINE);
  const bool stoppet = api->Recognize(&tilsyn) != 0 || tilsyn.deadline_exceeded();
  api->SetPageSegMode(modus);
  if (stoppet) {
    api->Clear();
    return feil("Tekstgjenkjenningen brukte for lang tid på bildet og ble stoppet.");
  }
  std::vector<Linje> linjer;
  std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
  if (it) {
    do {
      if (it->Empty(tesseract::RIL_WORD)) continue;
      if (linjer.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
        Linje l;
        int x1, y1, x2, y2;
        if (it->BoundingBox(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2)) l.boks = normaliser(x1, y1, x2, y2, W, H);
        l.tillit = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
        int b1, c1, b2, c2;
        // Tesseract straightens a slightly turned page itself; only a clear slope is a turned line.
        if (it->Baseline(tesseract::RIL_TEXTLINE, &b1, &c1, &b2, &c2) && b2 > b1) {
          double v = std::atan2(static_cast<double>(c1 - c2), static_cast<double>(b2 - b1)) * 180.0 / CV_PI;
          if (std::abs(v) >= 1.0 && std::abs(v) <= 45.0) l.vinkel = v;
        }
        linjer.push_back(std::move(l));
      }
      std::unique_ptr<char[]> ord(it->GetUTF8Text(tesseract::RIL_WORD));
      if (!ord || !*ord.get()) continue;
      Linje& l = linjer.back();
      if (!l.tekst.empty()) l.tekst += ' ';
      size_t start = utf16_lengde(l.tekst);
      l.tekst += ord.get();
      int x1, y1, x2, y2;
      if (it->BoundingBox(tesseract::RIL_WORD, &x1, &y1, &x2, &y2))
        l.ord.push_back({start, utf16_lengde(l.tekst), normaliser(x1, y1, x2, y2, W, H)});
    } while (it->Next(tesseract::RIL_WORD));
  }
  api->Clear();
  std::erase_if(linjer, [&](const Linje& l) {
    if (l.tekst.find_first_not_of(' ') == std::string::npos) return true;
    return min_hoyde > 0 && l.boks.hoyde * H < min_hoyde * r.height;
  });
  return linjer;
}

Status kan_finne_ansikter() {
  if (!ansiktsletere().lan()) return feil("Ansiktssøket kunne ikke starte: OpenCVs ansiktsdata mangler.");
  return ok();
}

namespace {

// The face search's scales, a factor of 1.1 apart, windows from 24 pixels, and the neighbours
// a face needs, as OpenCV's search of the whole picture takes them.
constexpr double ANSIKT_SKALA = 1.1;
constexpr int ANSIKT_NABOER = 5;
constexpr int ANSIKT_MINSTE = 24;

// OpenCV's search of a picture builds the integral images of every scale at once: near six
// times the picture's pixels at 12 bytes each (130 to 250 MB for a page at 150 dpi), and with
// three analyses at once that was most of the back end's peak. Each scale's windows are judged
// on its own integral image alone, so the scales are searched a few at a time, never more
// pixels at once than the picture has (its own scale alone is that much), and the windows of
// all scales are grouped together at the end as OpenCV groups them. The scales a search takes
// are chosen by its smallest and largest window, which grow by at least a pixel a scale.
// OpenCV's workers hand in the windows in the order they finish; sorted first, the groups come
// out in one order every time.
void sok_ansikter(cv::CascadeClassifier& k, const cv::Mat& bilde, std::vector<cv::Rect>& ut, std::vector<int>& naboer) {
  const cv::Size grunn = k.getOriginalWindowSize();
  struct Skala {
    cv::Size vindu;
    double flate;
  };
  std::vector<Skala> skalaer;
  // As OpenCV lists them: every factor whose window fits, kept as a float, the windows of
  // the ones it searches made again from the float.
  for (double f = 1;; f *= ANSIKT_SKALA) {
    if (cvRound(grunn.width * f) > bilde.cols || cvRound(grunn.height * f) > bilde.rows) break;
    const float g = static_cast<float>(f);
    cv::Size v(cvRound(grunn.width * g), cvRound(grunn.height * g));
    if (v.width < ANSIKT_MINSTE || v.height < ANSIKT_MINSTE) continue;
    skalaer.push_back({v, static_cast<double>(cvRound(bilde.cols / g)) * cvRound(bilde.rows / g)});
  }
  const double tak = static_cast<double>(bilde.cols) * bilde.rows;
  std::vector<cv::Rect> alle;
  for (size_t a = 0; a < skalaer.size();) {
    size_t b = a;
    double sum = skalaer[a].flate;
    while (b + 1 < skalaer.size() && sum + skalaer[b + 1].flate <= tak) sum += skalaer[++b].flate;
    std::vector<cv::Rect> r;
    std::vector<int> n;
    // No neighbours asked: the windows come back ungrouped.
    k.detectMultiScale(bilde, r, n, ANSIKT_SKALA, 0, 0, skalaer[a].vindu, skalaer[b].vindu);
    alle.insert(alle.end(), r.begin(), r.end());
    a = b + 1;
  }
  std::sort(alle.begin(), alle.end(), [](const cv::Rect& x, const cv::Rect& y) {
    return std::tie(x.y, x.x, x.width, x.height) < std::tie(y.y, y.x, y.width, y.height);
  });
  ut = std::move(alle);
  cv::groupRectangles(ut, naboer, ANSIKT_NABOER, 0.2);
}

}  // namespace

Result<std::vector<Funnet>> finn_ansikter(const Bilde& b) {
  auto k = ansiktsletere().lan();
  if (!k) return feil("Ansiktssøket kunne ikke starte: OpenCVs ansiktsdata mangler.");
  const cv::Mat& grå = som_cv(b).grå();
  cv::Mat jevn;
  cv::equalizeHist(grå, jevn);
  std::vector<cv::Rect> r;
  std::vector<int> naboer;
  sok_ansikter(*k, jevn, r, naboer);
  if (static_cast<long long>(grå.cols) * grå.rows > SLIPP_ANSIKTSLETER_ETTER) k.kast();
  std::vector<Funnet> ut;
  for (size_t i = 0; i < r.size(); i++) {
    float tillit = std::min(1.0f, static_cast<float>(i < naboer.size() ? naboer[i] : 5) / 20.0f + 0.5f);
    ut.push_back({normaliser(r[i].x, r[i].y, r[i].x + r[i].width, r[i].y + r[i].height, grå.cols, grå.rows), tillit});
  }
  return ut;
}

std::vector<Funnet> finn_rektangler(const Bilde& b, const Rektangelvalg& v) {
  const cv::Mat& grå = som_cv(b).grå();
  const int W = grå.cols, H = grå.rows;
  cv::Mat kant;
  cv::GaussianBlur(grå, kant, cv::Size(5, 5), 0);
  cv::Canny(kant, kant, 50, 150);
  cv::dilate(kant, kant, cv::Mat());
  std::vector<std::vector<cv::Point>> omriss;
  cv::findContours(kant, omriss, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
  std::vector<Funnet> ut;
  const double lengst = std::max(W, H);
  const double cos_grense = std::cos((90.0 - v.maks_vinkelavvik) * CV_PI / 180.0);
  for (const auto& o : omriss) {
    std::vector<cv::Point> hjørner;
    cv::approxPolyDP(o, hjørner, 0.03 * cv::arcLength(o, true), true);
    if (hjørner.size() != 4 || !cv::isContourConvex(hjørner)) continue;
    double største_cos = 0;
    for (int i = 0; i < 4; i++) {
      cv::Point2d a = hjørner[i] - hjørner[(i + 1) % 4], c = hjørner[(i + 2) % 4] - hjørner[(i + 1) % 4];
      double cosv = std::abs(a.dot(c) / (std::hypot(a.x, a.y) * std::hypot(c.x, c.y) + 1e-9));
      største_cos = std::max(største_cos, cosv);
    }
    if (største_cos > cos_grense) continue;
    cv::Rect r = cv::boundingRect(hjørner);
    if (r.width <= 0 || r.width < v.min_storrelse * lengst) continue;
    double forhold = static_cast<double>(r.height) / r.width;
    if (forhold < v.min_forhold || forhold > v.maks_forhold) continue;
    // How well the outline fills its rectangle stands in for a confidence.
    float tillit = static_cast<float>(std::clamp(cv::contourArea(hjørner) / r.area(), 0.0, 1.0));
    if (tillit < v.min_tillit) continue;
    Funnet f{normaliser(r.x, r.y, r.x + r.width, r.y + r.height, W, H), tillit};
    // An outline's inner and outer edge give the same rectangle twice.
    bool samme = std::any_of(ut.begin(), ut.end(), [&](const Funnet& g) {
      return std::abs(g.boks.x - f.boks.x) < 0.01 && std::abs(g.boks.y - f.boks.y) < 0.01 &&
             std::abs(g.boks.bredde - f.boks.bredde) < 0.02 && std::abs(g.boks.hoyde - f.boks.hoyde) < 0.02;
    });
    if (!samme) ut.push_back(f);
  }
  std::sort(ut.begin(), ut.end(), [](const Funnet& a, const Funnet& b) { return a.tillit > b.tillit; });
  if (ut.size() > v.maks_antall) ut.resize(v.maks_antall);
  return ut;
}

Result<Sladdet> sladd(std::string_view bytes, const Grenser& g, const Sladdeordre& o) {
  auto dekodet = dekod_innenfor(bytes, g, cv::IMREAD_COLOR);
  if (!dekodet.ok()) return feil(dekodet.feiltekst());
  cv::Mat bilde = std::move(*dekodet);
  const int W = bilde.cols, H = bilde.rows;
  std::vector<Utsnitt> utsnitt;
  try {
    // The kept pixels come from the decoded picture itself, before any box is painted: the
    // same decoder reads the copy when it is put back, so the pieces fit it exactly.
    for (const auto& p : o.utsnitt) {
      cv::Rect r = cv::Rect(p.x, p.y, p.bredde, p.hoyde) & cv::Rect(0, 0, W, H);
      if (r.width < 1 || r.height < 1) continue;
      std::vector<uchar> del;
      std::vector<int> valg;
      if (o.utsnitt_jpeg) valg = {cv::IMWRITE_JPEG_QUALITY, 95};
      if (!cv::imencode(o.utsnitt_jpeg ? ".jpg" : ".png", bilde(r), del, valg))
        return feil("Klarte ikke å ta vare på det som sto under feltene.");
      utsnitt.push_back({{r.x, r.y, r.width, r.height}, std::string(del.begin(), del.end())});
    }
    // Faces first, so a text box lying over a face is painted over the pixelation.
    for (const auto& p : o.pikseler) {
      cv::Rect r = piksler(p.boks, W, H);
      if (r.width < 1 || r.height < 1) continue;
      const int over = std::clamp(p.ruter, 1, r.width);
      const int ned = std::clamp(static_cast<int>(std::lround(static_cast<double>(over) * r.height / r.width)), 1,
                                 r.height);
      cv::Mat del = bilde(r), liten;
      cv::resize(del, liten, cv::Size(over, ned), 0, 0, cv::INTER_AREA);
      cv::resize(liten, del, del.size(), 0, 0, cv::INTER_NEAREST);
    }
    for (const auto& f : o.fyll) {
      if (f.skraa) {
        male_skraa(bilde, *f.skraa, f.svart ? cv::Scalar(0, 0, 0) : cv::Scalar(0x23, 0x21, 0x1b), f.merke);
        continue;
      }
      cv::Rect r = piksler(f.boks, W, H);
      if (r.width < 1 || r.height < 1) continue;
      cv::rectangle(bilde, r, f.svart ? cv::Scalar(0, 0, 0) : cv::Scalar(0x23, 0x21, 0x1b), cv::FILLED);
      if (!f.merke.empty()) skriv_merke(bilde, r, f.merke);
    }
    std::vector<uchar> ut;
    std::vector<int> valg;
    if (o.jpeg) valg = {cv::IMWRITE_JPEG_QUALITY, std::clamp(o.kvalitet, 1, 100)};
    if (!cv::imencode(o.jpeg ? ".jpg" : ".png", bilde, ut, valg)) return feil("Klarte ikke å lagre det sladdede bildet.");
    return Sladdet{std::string(ut.begin(), ut.end()), W, H, std::move(utsnitt)};
  } catch (const cv::Exception& e) {
    return feil(std::string("Klarte ikke å lagre det sladdede bildet: ") + e.what());
  }
}

Result<Sladdet> lim_inn(std::string_view bytes, const Grenser& g, const std::vector<Utsnitt>& biter, bool jpeg,
                        int kvalitet) {
  auto dekodet = dekod_innenfor(bytes, g, cv::IMREAD_COLOR);
  if (!dekodet.ok()) return feil(dekodet.feiltekst());
  cv::Mat bilde = std::move(*dekodet);
  const int W = bilde.cols, H = bilde.rows;
  try {
    for (const auto& b : biter) {
      if (b.bytes.empty()) return feil("Et utsnitt har feil størrelse.");
      cv::Mat rå(1, static_cast<int>(b.bytes.size()), CV_8UC1, const_cast<char*>(b.bytes.data()));
      cv::Mat del = cv::imdecode(rå, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
      if (del.empty() || del.cols != b.rute.bredde || del.rows != b.rute.hoyde)
        return feil("Et utsnitt har feil størrelse.");
      cv::Rect mål = cv::Rect(b.rute.x, b.rute.y, del.cols, del.rows) & cv::Rect(0, 0, W, H);
      if (mål.width < 1 || mål.height < 1) continue;
      del(cv::Rect(mål.x - b.rute.x, mål.y - b.rute.y, mål.width, mål.height)).copyTo(bilde(mål));
    }
    std::vector<uchar> ut;
    std::vector<int> valg;
    if (jpeg) valg = {cv::IMWRITE_JPEG_QUALITY, std::clamp(kvalitet, 1, 100)};
    if (!cv::imencode(jpeg ? ".jpg" : ".png", bilde, ut, valg)) return feil("Klarte ikke å lagre bildet.");
    return Sladdet{std::string(ut.begin(), ut.end()), W, H, {}};
  } catch (const cv::Exception& e) {
    return feil(std::string("Klarte ikke å lagre bildet: ") + e.what());
  }
}

}  // namespace nivra::plattform::syn
