#include "organisation/kommandoer.h"

#include "keys/eksportregel.h"
#include "organisation/retningslinjer.h"

namespace nivra::organisation {

namespace {

// The policy for the interface: null without a file; a policy that cannot be used fails
// with its text, so the interface shows that instead of its screens.
Svar retningslinjer_les(const Kall&) {
  auto u = retningslinjer::gjeldende();
  if (auto* f = std::get_if<retningslinjer::Feiltekst>(&u)) return Feil{f->tekst};
  if (std::holds_alternative<std::monostate>(u)) return json(nullptr);
  // Sent as text by the bridge, so the key order survives; parsed back in order here.
  return json::parse(retningslinjer::til_json(std::get<retningslinjer::Retningslinjer>(u)).dump());
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("retningslinjer_les", Modus::S, retningslinjer_les);
  // The key export gate asks the policy in force; one that cannot be read counts as none.
  keys::sett_eksportpolitikk([] {
    auto u = retningslinjer::gjeldende();
    auto* r = std::get_if<retningslinjer::Retningslinjer>(&u);
    return !r || r->nokkelEksport;
  });
}

}  // namespace nivra::organisation
