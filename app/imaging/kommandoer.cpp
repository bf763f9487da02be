#include "imaging/kommandoer.h"

#include <exception>

#include "imaging/syn.h"

namespace nivra::imaging {

void registrer_kommandoer(Kommandotabell& t) {
  // Recognition takes a second or more per page: on the blocking pool, several at a time
  // up to the analysis limit.
  t.legg_til("analyser_bilde", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto data = a.tekst("data");
    auto bytes = dekod_base64(data);
    if (!bytes) return bytes.feil();
    try {
      return analyser(*bytes);
    } catch (const std::exception& e) {
      return feil(std::string("Bildelesingen stoppet uventet: ") + e.what());
    }
  });
  // A picture's cleaned copy: painted and encoded anew, on the blocking pool like the analysis.
  t.legg_til("sladd_bilde", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto bytes = dekod_base64(a.tekst("data"));
    if (!bytes) return bytes.feil();
    auto ordre = a.hent<json>("ordre");
    try {
      return sladd(*bytes, ordre);
    } catch (const std::exception& e) {
      return feil(std::string("Sladdingen av bildet stoppet uventet: ") + e.what());
    }
  });
}

}  // namespace nivra::imaging
