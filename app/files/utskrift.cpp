/*
 * Turns rectangles of a hidden window's page into PDFs and relays the events around that work. The
 * window must be opened first; it then asks for its own PDFs, and for each rectangle a print
 * stylesheet is put into the page, the page is printed to a temporary file, and the file is read
 * back and returned as Base64 in the order asked for. The stylesheet is state shared by the whole
 * page, so rectangles are handled strictly one after another.
 */
#include "files/utskrift.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/base64.h"
#include "files/visningstekster.h"
#include "platform/nettvindu.h"
#include "platform/sidetrykk.h"

namespace nivra::files::utskrift {

namespace fs = std::filesystem;

namespace {

// The limit is per wait, not per rectangle: clipping and printing may take a minute each.
constexpr auto MINUTT = std::chrono::seconds(60);
// CSS pixels at 96 per inch to points.
constexpr double PT_PER_PX = 0.75;

std::string tall(double v) {
  std::ostringstream s;
  // The default of six digits would shorten 12345.678 to 12345.7 and shift the clip.
  s.precision(10);
  s << v;
  return s.str();
}

// A private work folder of the print window's own, removed whole when the call ends.
struct Arbeidsmappe {
  fs::path sti;
  ~Arbeidsmappe() {
    std::error_code ec;
    if (!sti.empty()) fs::remove_all(sti, ec);
  }
};

Result<std::unique_ptr<Arbeidsmappe>> lag_arbeidsmappe() {
  std::error_code ec;
  fs::path rot = fs::temp_directory_path(ec);
  if (ec) rot = "/tmp";
  std::string mal = (rot / "nivra-utskrift-XXXXXX").string();
  if (!mkdtemp(mal.data())) return feil(std::string(visningstekst::ingen_arbeidsmappe) + std::strerror(errno));
  // Held by pointer so that one owner deletes the folder; a copied Arbeidsmappe would remove it
  // while still in use.
  auto m = std::make_unique<Arbeidsmappe>();
  m->sti = mal;  // mkdtemp makes it 0700
  return m;
}

// Returns nothing only on timeout; a failed operation still arrives as a value. The future is
// spent after a successful wait.
template <class T>
std::optional<T> vent(std::future<T>& f) {
  if (f.wait_for(MINUTT) != std::future_status::ready) return std::nullopt;
  return f.get();
}

// One rectangle to one PDF: clip the page to it, print, read the file back.
Result<std::string> en_side(const std::array<double, 4>& r, const fs::path& fil) {
  // The callback shares ownership of the promise because it may fire after the wait has given up
  // and this function has returned.
  auto klippet = std::make_shared<std::promise<Result<std::string>>>();
  auto kf = klippet->get_future();
  plattform::kjor_i_side(VINDU, utklipp(r), [klippet](Result<std::string> s) { klippet->set_value(std::move(s)); });
  auto k = vent(kf);
  if (!k) return feil(std::string(visningstekst::ett_minutt));
  if (!k->ok()) return feil("WebKit: " + k->feiltekst());

  // Printing starts only once the clip is confirmed, or the sheet could show the previous
  // rectangle.
  auto trykt = std::make_shared<std::promise<Status>>();
  auto tf = trykt->get_future();
  plattform::skriv_side_som_pdf(VINDU, r[2] * PT_PER_PX, r[3] * PT_PER_PX, fil,
                                [trykt](Status s) { trykt->set_value(std::move(s)); });
  auto t = vent(tf);
  if (!t) return feil(std::string(visningstekst::ett_minutt));
  if (!t->ok()) return t->feil();
  std::ifstream inn(fil, std::ios::binary);
  // A file that cannot be opened also reads as empty, so the check below covers both cases.
  std::string pdf((std::istreambuf_iterator<char>(inn)), std::istreambuf_iterator<char>());
  std::error_code ec;
  fs::remove(fil, ec);
  if (pdf.empty()) return feil(std::string(visningstekst::ingen_pdf));
  return pdf;
}

}  // namespace

bool tillatt_hendelse(const std::string& navn) {
  return navn == "utskrift-klar" || navn == "utskrift-jobb" || navn == "utskrift-svar";
}

// The rectangle sets the sheet's size and the content is shifted by its negated corner: {10, 1123,
// 794, 1123} gives a 794 by 1123 px body with left -10px and top -1123px, and the overflow is
// hidden. One stylesheet is kept on the page's window object and its text replaced, so clips never
// pile up.
std::string utklipp(const std::array<double, 4>& r) {
  // Only numbers enter the script text; they come out of the argument decoder as doubles.
  std::string b = tall(r[2]) + "px", h = tall(r[3]) + "px", x = tall(-r[0]) + "px", y = tall(-r[1]) + "px";
  return "let s = window.__nivraUtklipp;"
         "if (!s) { s = new CSSStyleSheet(); window.__nivraUtklipp = s; }"
         "if (!document.adoptedStyleSheets.includes(s)) document.adoptedStyleSheets = [...document.adoptedStyleSheets, s];"
         "s.replaceSync('@media print { html, body { width: " + b + " !important; height: " + h +
         " !important; min-height: 0 !important; overflow: hidden !important; margin: 0 !important; padding: 0 !important; }"
         " body > * { position: relative !important; left: " + x + " !important; top: " + y +
         " !important; } }');"
         "return true;";
}

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("utskrift_apne", Modus::S, [](const Kall&) -> Svar {
    // False means the window was already there, so asking again does no harm.
    if (plattform::finnes_vindu(VINDU)) return json(false);
    plattform::Vinduvalg v;
    v.etikett = VINDU;
    v.tittel = "Nivra";
    v.side = "app://main/index.html";
    v.bredde = 1400;
    v.hoyde = 1000;
    v.min_bredde = 1400;
    v.min_hoyde = 1000;
    v.skjult = true;
    v.forskript = FORSKRIPT;
    auto s = plattform::apne_vindu(v);
    if (!s) return s.feil();
    return json(true);
  });
  t.legg_til("utskrift_pdf", Modus::A, [](const Kall& k) -> Svar {
    if (k.vindu != VINDU) return feil(std::string(visningstekst::bare_utskriftsvinduet));
    Argumenter a(k);
    auto sider = a.hent<std::vector<Boks>>("sider");
    json ut = json::array();
    if (sider.empty()) return ut;
    NIVRA_PROV(mappe, lag_arbeidsmappe());
    for (size_t i = 0; i < sider.size(); ++i) {
      auto pdf = en_side(sider[i], mappe->sti / ("side-" + std::to_string(i) + ".pdf"));
      // One failed rectangle fails the whole call, and the finished pages are dropped; the work
      // folder goes on every way out.
      if (!pdf) return pdf.feil();
      ut.push_back(base64_kod(*pdf));
    }
    return ut;
  });
  t.legg_til("utskrift_send", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto navn = a.tekst("hendelse");
    auto data = a.valgfri<json>("data").value_or(json(nullptr));
    auto til = a.valgfri_tekst("til");
    if (!tillatt_hendelse(navn)) return feil(std::string(visningstekst::ukjent_hendelse) + navn);
    // Invalid UTF-8 is replaced instead of making dump throw.
    auto tekst = data.dump(-1, ' ', false, json::error_handler_t::replace);
    if (til) {
      plattform::send_hendelse(*til, navn, tekst);
    } else {
      // Without a named receiver both windows get the event, the sender included if it is one of
      // them.
      for (const char* v : {"main", VINDU}) plattform::send_hendelse(v, navn, tekst);
    }
    return json(nullptr);
  });
}

}  // namespace nivra::files::utskrift
