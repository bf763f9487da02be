#include "platform/pdfsider.h"

#include "platform/syn.h"

#include <cairo.h>
#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace nivra::plattform {

namespace {

// Poppler keeps process-wide state (fonts, the error callback); one call at a time.
std::mutex POPPLER;

struct Dok {
  PopplerDocument* d = nullptr;
  Dok() = default;
  Dok(Dok&& o) noexcept : d(std::exchange(o.d, nullptr)) {}
  Dok& operator=(Dok&&) = delete;
  ~Dok() {
    if (d) g_object_unref(d);
  }
};

Result<Dok> apne(const std::filesystem::path& fil) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(fil, ec);
  if (ec) return feil(ec.message());
  GError* f = nullptr;
  gchar* uri = g_filename_to_uri(abs.c_str(), nullptr, &f);
  if (!uri) {
    std::string t = f ? f->message : "ugyldig sti";
    g_clear_error(&f);
    return feil(t);
  }
  Dok dok;
  dok.d = poppler_document_new_from_file(uri, nullptr, &f);
  g_free(uri);
  if (!dok.d) {
    bool passord = f && f->domain == POPPLER_ERROR && f->code == POPPLER_ERROR_ENCRYPTED;
    std::string t = passord ? PDF_PASSORD : f ? f->message : "ukjent feil";
    g_clear_error(&f);
    return feil(t);
  }
  return dok;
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

}  // namespace

Result<std::vector<Sidemaal>> pdf_sidemaal(const std::filesystem::path& fil) {
  std::lock_guard<std::mutex> las(POPPLER);
  NIVRA_PROV(dok, apne(fil));
  std::vector<Sidemaal> ut;
  int n = poppler_document_get_n_pages(dok.d);
  for (int i = 0; i < n; ++i) {
    PopplerPage* s = poppler_document_get_page(dok.d, i);
    if (!s) break;
    double b = 0, h = 0;
    poppler_page_get_size(s, &b, &h);
    g_object_unref(s);
    ut.push_back({static_cast<float>(b), static_cast<float>(h)});
  }
  return ut;
}

Result<Pdfbilde> pdf_tegn_side(const std::filesystem::path& fil, int side, float skala, bool merknader, Pngform form,
                               bool med_tegn) {
  // Poppler is held only while it draws and lists the characters; the PNG of a large page takes
  // as long again to encode, and pages of other files are drawn meanwhile.
  std::unique_lock<std::mutex> las(POPPLER);
  NIVRA_PROV(dok, apne(fil));
  if (side < 0 || side >= poppler_document_get_n_pages(dok.d)) return feil("");
  PopplerPage* s = poppler_document_get_page(dok.d, side);
  if (!s) return feil("");
  double b = 0, h = 0;
  poppler_page_get_size(s, &b, &h);
  Pdfbilde ut;
  ut.maal = {static_cast<float>(b), static_cast<float>(h)};
  int pb = std::max(1, static_cast<int>(std::lround(b * skala)));
  int ph = std::max(1, static_cast<int>(std::lround(h * skala)));
  if (!merknader) uten_merknader(s);
  cairo_surface_t* flate = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pb, ph);
  cairo_t* cr = cairo_create(flate);
  // Poppler does not paint the paper.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, skala, skala);
  poppler_page_render(s, cr);
  cairo_destroy(cr);
  cairo_surface_flush(flate);
  cairo_status_t st = cairo_surface_status(flate);
  if (st == CAIRO_STATUS_SUCCESS && med_tegn) ut.tegn = tegn_pa(s);
  g_object_unref(s);
  g_object_unref(std::exchange(dok.d, nullptr));
  las.unlock();
  if (st == CAIRO_STATUS_SUCCESS && form == Pngform::ukomprimert) {
    ut.png = syn::png_uten_komprimering(cairo_image_surface_get_data(flate), cairo_image_surface_get_width(flate),
                                        cairo_image_surface_get_height(flate),
                                        static_cast<size_t>(cairo_image_surface_get_stride(flate)));
    if (ut.png.empty()) st = CAIRO_STATUS_WRITE_ERROR;
  } else if (st == CAIRO_STATUS_SUCCESS) {
    st = cairo_surface_write_to_png_stream(flate, skriv_png, &ut.png);
  }
  ut.px_bredde = static_cast<uint32_t>(cairo_image_surface_get_width(flate));
  ut.px_hoyde = static_cast<uint32_t>(cairo_image_surface_get_height(flate));
  cairo_surface_destroy(flate);
  if (st != CAIRO_STATUS_SUCCESS) return feil(cairo_status_to_string(st));
  return ut;
}

}  // namespace nivra::plattform
