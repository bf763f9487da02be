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
  // A pseudonymised copy put back: the kept pieces pasted into the picture they were cut from.
  t.legg_til("lim_utsnitt", Modus::AB, [](const Kall& k) -> Svar {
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
