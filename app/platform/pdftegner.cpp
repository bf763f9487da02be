// The drawing process of the PDF page service: Poppler opens, measures and draws pages here,
// one request at a time from the program on its standard input, each answered on its standard
// output (platform/pdftrad.h). The program ends this process when a page overruns its time
// limit; this process ends itself when the program is gone or has sent nothing for a while.
#include <cairo.h>
#include <glib.h>
#include <malloc.h>
#include <poll.h>
#include <poppler.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pdfsider.h"
#include "platform/pdftrad.h"
#include "platform/syn.h"

namespace {

using namespace nivra::plattform;
using pdftrad::Leser;
using pdftrad::Skriver;

// A document, closed when it goes.
struct Dok {
  PopplerDocument* d = nullptr;
  Dok() = default;
  Dok(const Dok&) = delete;
  Dok& operator=(const Dok&) = delete;
  ~Dok() {
    if (d) g_object_unref(d);
  }
};

// Opens the file; the error text PDF_PASSORD for a password, else the library's own words.
bool apne(const std::string& sti, Dok& dok, std::string& feil) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(sti, ec);
  if (ec) {
    feil = ec.message();
    return false;
  }
  GError* f = nullptr;
  gchar* uri = g_filename_to_uri(abs.c_str(), nullptr, &f);
  if (!uri) {
    feil = f ? f->message : "ugyldig sti";
    g_clear_error(&f);
    return false;
  }
  dok.d = poppler_document_new_from_file(uri, nullptr, &f);
  g_free(uri);
  if (!dok.d) {
    bool passord = f && f->domain == POPPLER_ERROR && f->code == POPPLER_ERROR_ENCRYPTED;
    feil = passord ? PDF_PASSORD : f ? f->message : "ukjent feil";
    g_clear_error(&f);
    return false;
  }
  return true;
}

cairo_status_t skriv_png(void* mal, const unsigned char* data, unsigned int n) {
  static_cast<std::string*>(mal)->append(reinterpret_cast<const char*>(data), n);
  return CAIRO_STATUS_SUCCESS;
}

// Code points of a UTF-8 text, in order; a broken sequence counts as one empty character.
std::vector<std::string> tegn_av(const char* tekst) {
  std::vector<std::string> ut;
  const char* p = tekst;
  while (p && *p) {
    const char* neste = g_utf8_find_next_char(p, nullptr);
    if (!neste) neste = p + std::strlen(p);
    gunichar c = g_utf8_get_char_validated(p, neste - p);
    ut.emplace_back(c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) ? std::string() : std::string(p, neste));
    p = neste;
  }
  return ut;
}

std::vector<Pdftegn> tegn_pa(PopplerPage* side) {
  std::vector<Pdftegn> ut;
  gchar* tekst = poppler_page_get_text(side);
  PopplerRectangle* bokser = nullptr;
  guint n = 0;
  if (!tekst || !poppler_page_get_text_layout(side, &bokser, &n)) {
    g_free(tekst);
    return ut;
  }
  auto tegn = tegn_av(tekst);
  std::vector<float> storrelse(n, 0.f);
  GList* attr = poppler_page_get_text_attributes(side);
  for (GList* l = attr; l; l = l->next) {
    auto* a = static_cast<PopplerTextAttributes*>(l->data);
    for (int i = std::max(0, a->start_index); i <= a->end_index && i < static_cast<int>(n); ++i)
      storrelse[i] = static_cast<float>(a->font_size);
  }
  poppler_page_free_text_attributes(attr);
  size_t antall = std::min<size_t>(n, tegn.size());
  ut.reserve(antall);
  for (size_t i = 0; i < antall; ++i) {
    const auto& b = bokser[i];
    Pdftegn t;
    t.t = tegn[i];
    t.x0 = static_cast<float>(std::min(b.x1, b.x2));
    t.x1 = static_cast<float>(std::max(b.x1, b.x2));
    t.y0 = static_cast<float>(std::min(b.y1, b.y2));
    t.y1 = static_cast<float>(std::max(b.y1, b.y2));
    // The library gives no origin: the bottom left of the box stands for it.
    t.gx = t.x0;
    t.gy = t.y1;
    t.str = storrelse[i];
    t.laget = t.t == "\n" || t.t == "\r";
    ut.push_back(std::move(t));
  }
  g_free(bokser);
  g_free(tekst);
  return ut;
}

void uten_merknader(PopplerPage* side) {
  GList* liste = poppler_page_get_annot_mapping(side);
  for (GList* l = liste; l; l = l->next) poppler_page_remove_annot(side, static_cast<PopplerAnnotMapping*>(l->data)->annot);
  poppler_page_free_annot_mapping(liste);
}

// An answer: its words, and a page's picture after them, written as they stand.
struct Svar {
  std::string hode;
  std::string bilde;
};

Svar feilsvar(std::string_view tekst) {
  Skriver s;
  s.tall(pdftrad::Utfall::feil);
  s.tekst(tekst);
  return {std::move(s.b), {}};
}

Svar sidemaal(const std::string& sti) {
  Dok dok;
  std::string f;
  if (!apne(sti, dok, f)) return feilsvar(f);
  Skriver s;
  s.tall(pdftrad::Utfall::ok);
  std::vector<Sidemaal> maal;
  int n = poppler_document_get_n_pages(dok.d);
  for (int i = 0; i < n; ++i) {
    PopplerPage* p = poppler_document_get_page(dok.d, i);
    if (!p) break;
    double b = 0, h = 0;
    poppler_page_get_size(p, &b, &h);
    g_object_unref(p);
    maal.push_back({static_cast<float>(b), static_cast<float>(h)});
  }
  s.tall(static_cast<uint32_t>(maal.size()));
  for (const auto& m : maal) {
    s.tall(m.bredde);
    s.tall(m.hoyde);
  }
  return {std::move(s.b), {}};
}

// The page's answer: its measures and characters first, the picture last, so the program can
// keep the picture's bytes where they arrived.
Svar side(const std::string& sti, int nr, float skala, bool merknader, Pngform form, bool med_tegn) {
  Dok dok;
  std::string f;
  if (!apne(sti, dok, f)) return feilsvar(f);
  // The empty text: no page with this index.
  if (nr < 0 || nr >= poppler_document_get_n_pages(dok.d)) return feilsvar("");
  PopplerPage* p = poppler_document_get_page(dok.d, nr);
  if (!p) return feilsvar("");
  double b = 0, h = 0;
  poppler_page_get_size(p, &b, &h);
  int pb = std::max(1, static_cast<int>(std::lround(b * skala)));
  int ph = std::max(1, static_cast<int>(std::lround(h * skala)));
  if (!merknader) uten_merknader(p);
  cairo_surface_t* flate = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pb, ph);
  cairo_t* cr = cairo_create(flate);
  // Poppler does not paint the paper.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, skala, skala);
  poppler_page_render(p, cr);
  cairo_destroy(cr);
  cairo_surface_flush(flate);
  cairo_status_t st = cairo_surface_status(flate);
  std::vector<Pdftegn> tegn;
  if (st == CAIRO_STATUS_SUCCESS && med_tegn) tegn = tegn_pa(p);
  g_object_unref(p);
  std::string png;
  if (st == CAIRO_STATUS_SUCCESS && form == Pngform::ukomprimert) {
    png = syn::png_uten_komprimering(cairo_image_surface_get_data(flate), cairo_image_surface_get_width(flate),
                                     cairo_image_surface_get_height(flate),
                                     static_cast<size_t>(cairo_image_surface_get_stride(flate)));
    if (png.empty()) st = CAIRO_STATUS_WRITE_ERROR;
  } else if (st == CAIRO_STATUS_SUCCESS) {
    st = cairo_surface_write_to_png_stream(flate, skriv_png, &png);
  }
  const auto px_b = static_cast<uint32_t>(cairo_image_surface_get_width(flate));
  const auto px_h = static_cast<uint32_t>(cairo_image_surface_get_height(flate));
  cairo_surface_destroy(flate);
  if (st != CAIRO_STATUS_SUCCESS) return feilsvar(cairo_status_to_string(st));
  Skriver s;
  s.b.reserve(64 + tegn.size() * 40);
  s.tall(pdftrad::Utfall::ok);
  s.tall(static_cast<float>(b));
  s.tall(static_cast<float>(h));
  s.tall(px_b);
  s.tall(px_h);
  s.tall(static_cast<uint32_t>(tegn.size()));
  for (const auto& t : tegn) {
    s.tekst(t.t);
    for (float v : {t.x0, t.y0, t.x1, t.y1, t.gx, t.gy, t.str, t.vinkel}) s.tall(v);
    s.tall(static_cast<uint8_t>(t.laget));
  }
  s.tall(static_cast<uint64_t>(png.size()));
  return {std::move(s.b), std::move(png)};
}

// Waits up to the idle time for the program's next bytes; false when it is gone or silent.
bool vent_pa_inndata() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    int r = ::poll(&p, 1, pdftrad::STOPP_ETTER_MS);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

bool les_alt(void* mal, size_t n) {
  auto* p = static_cast<char*>(mal);
  while (n) {
    ssize_t r = ::read(STDIN_FILENO, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool skriv_alt(std::string_view s) {
  while (!s.empty()) {
    ssize_t r = ::write(STDOUT_FILENO, s.data(), s.size());
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    s.remove_prefix(static_cast<size_t>(r));
  }
  return true;
}

// Ends this process as soon as the program's end of the socket closes, also while a page is
// being drawn and no request is read. (The parent-death signal follows the thread that started
// this process, and the program's threads come and go.)
void vakt() {
  pollfd p{STDIN_FILENO, POLLRDHUP, 0};
  for (;;) {
    int r = ::poll(&p, 1, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) ::_exit(0);
  }
}

}  // namespace

int main() {
  // The program's other descriptors, inherited past its close-on-exec marks, are not ours.
  ::close_range(3, ~0u, 0);
  rlimit tak{pdftrad::MINNETAK, pdftrad::MINNETAK};
  ::setrlimit(RLIMIT_AS, &tak);
  std::thread(vakt).detach();
  for (;;) {
    if (!vent_pa_inndata()) return 0;
    uint64_t n = 0;
    if (!les_alt(&n, sizeof n) || n > (1u << 20)) return 0;
    std::string foresporsel(n, '\0');
    if (!les_alt(foresporsel.data(), n)) return 0;
    Leser l{foresporsel};
    auto art = l.tall<pdftrad::Art>();
    std::string sti = l.tekst();
    Svar svar;
    if (art == pdftrad::Art::sidemaal && !l.brutt) {
      svar = sidemaal(sti);
    } else if (art == pdftrad::Art::side) {
      auto nr = l.tall<int32_t>();
      auto skala = l.tall<float>();
      auto merknader = l.tall<uint8_t>();
      auto form = l.tall<uint8_t>();
      auto med_tegn = l.tall<uint8_t>();
      if (l.brutt) return 1;
      svar = side(sti, nr, skala, merknader != 0, form ? Pngform::ukomprimert : Pngform::komprimert, med_tegn != 0);
    } else {
      return 1;
    }
    uint64_t lengde = svar.hode.size() + svar.bilde.size();
    if (!skriv_alt({reinterpret_cast<const char*>(&lengde), sizeof lengde}) || !skriv_alt(svar.hode) ||
        !skriv_alt(svar.bilde))
      return 0;
    // A large page's heap goes back to the system before the process waits again.
    svar = {};
    ::malloc_trim(0);
  }
}
