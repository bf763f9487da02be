#include "imaging/kommandoer.h"

#include <malloc.h>

#include <exception>
#include <memory>

#include "files/pdfvisning.h"
#include "imaging/syn.h"

namespace nivra::imaging {

namespace {

namespace sider = files::pdfvisning;

// The picture a command is given: its bytes in Base64 ("data"), or a page picture the back end
// keeps ("side", a reference `pdf_side` gave with "behold"), let go once used with success.
struct Bildekilde {
  std::shared_ptr<const std::string> bytes;
  std::string side;
  void brukt() const {
    if (!side.empty()) sider::slipp_sidebilde(side);
  }
};

Result<Bildekilde> bildekilde(const Argumenter& a) {
  if (auto side = a.valgfri_tekst("side")) {
    auto bytes = sider::beholdt_sidebilde(*side);
    if (!bytes) return feil(sider::SIDEBILDET_BORTE);
    return Bildekilde{std::move(bytes), *side};
  }
  auto bytes = dekod_base64(a.tekst("data"));
  if (!bytes) return bytes.feil();
  return Bildekilde{std::make_shared<const std::string>(std::move(*bytes)), {}};
}

// A picture's analysis or painting makes and frees pictures of tens of megabytes on the worker
// thread it runs on; glibc keeps what was freed in that thread's arena for the thread's next
// allocation, and four workers' arenas held some 170 MB that nothing used through a run. The
// free pages go back to the system when the command is done (a few milliseconds).
struct GiTilbake {
  GiTilbake() = default;
  GiTilbake(const GiTilbake&) = delete;
  GiTilbake& operator=(const GiTilbake&) = delete;
  ~GiTilbake() { ::malloc_trim(0); }
};

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  // Recognition takes a second or more per page: on the blocking pool, several at a time
  // up to the analysis limit. "ansikter": false leaves the face search out (the verifier reads text).
  t.legg_til("analyser_bilde", Modus::AB, [](const Kall& k) -> Svar {
    GiTilbake frigjor;
    Argumenter a(k);
    auto kilde = bildekilde(a);
    if (!kilde) return kilde.feil();
    auto ansikter = a.valgfri<bool>("ansikter").value_or(true);
    try {
      auto svar = analyser(*kilde->bytes, {}, ansikter);
      if (svar) kilde->brukt();
      return svar;
    } catch (const std::exception& e) {
      return feil(std::string("Bildelesingen stoppet uventet: ") + e.what());
    }
  });
  // A picture's cleaned copy: painted and encoded anew, on the blocking pool like the analysis.
  // Both take the picture as "data" or as a page picture the back end keeps ("side").
  t.legg_til("sladd_bilde", Modus::AB, [](const Kall& k) -> Svar {
    GiTilbake frigjor;
    Argumenter a(k);
    auto kilde = bildekilde(a);
    if (!kilde) return kilde.feil();
    auto ordre = a.hent<json>("ordre");
    try {
      auto svar = sladd(*kilde->bytes, ordre);
      if (svar) kilde->brukt();
      return svar;
    } catch (const std::exception& e) {
      return feil(std::string("Sladdingen av bildet stoppet uventet: ") + e.what());
    }
  });
  // A pseudonymised copy put back: the kept pieces pasted into the picture they were cut from.
  t.legg_til("lim_utsnitt", Modus::AB, [](const Kall& k) -> Svar {
    GiTilbake frigjor;
    Argumenter a(k);
    auto bytes = dekod_base64(a.tekst("data"));
    if (!bytes) return bytes.feil();
    auto biter = a.hent<json>("biter");
    auto format = a.tekst("format");
    int kvalitet = static_cast<int>(a.valgfri<double>("kvalitet").value_or(92));
    try {
      return lim_inn(*bytes, biter, format, kvalitet);
    } catch (const std::exception& e) {
      return feil(std::string("Utsnittene kunne ikke settes inn: ") + e.what());
    }
  });
}

}  // namespace nivra::imaging
