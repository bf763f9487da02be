#include "copies/kommandoer.h"

#include "copies/data.h"
#include "copies/logglagring.h"
#include "copies/utf8.h"
#include "copies/tekster.h"
#include "copies/vern.h"
#include "core/kommandorad.h"

namespace nivra::copies {

namespace {

// Paths may hold bytes that are not UTF-8; the page gets a text it can show.
json som_tekst(const std::filesystem::path& p) { return json(utf8_erstatt(p.string())); }

Svar tekst_eller_feil(const Result<std::filesystem::path>& r) {
  if (!r.ok()) return r.feil();
  return som_tekst(*r);
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) {
  t.legg_til("lag_eksportmappe", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto suffix = a.valgfri_tekst("suffix");
    auto navn = a.valgfri_tekst("navn");
    return tekst_eller_feil(vern::lag_eksportmappe(root, suffix, navn));
  });
  t.legg_til("lag_uferdig_eksportmappe", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto suffix = a.valgfri_tekst("suffix");
    auto navn = a.valgfri_tekst("navn");
    auto r = vern::lag_uferdig_eksportmappe(root, suffix, navn);
    if (!r.ok()) return r.feil();
    return json{{"sti", som_tekst(r->sti)}, {"navn", r->ferdig_navn}, {"uferdige", r->uferdige}};
  });
  t.legg_til("fullfor_eksportmappe", Modus::S,
             tekstkommando([](const std::string& sti) { return tekst_eller_feil(vern::fullfor_eksportmappe(sti)); },
                           "sti"));
  t.legg_til("forkast_eksportmappe", Modus::S,
             tekstkommando([](const std::string& sti) { return vern::forkast_eksportmappe(sti); }, "sti"));
  t.legg_til("kopimappe_uferdig", Modus::S, tekstkommando([](const std::string& sti) {
               return Svar(json(vern::er_uferdig(std::filesystem::path(sti))));
             }, "sti"));
  t.legg_til("gjenbruk_eksportmappe", Modus::S,
             tekstkommando([](const std::string& sti, const std::string& kilde, const std::string& prosjekt) {
               return tekst_eller_feil(vern::gjenbruk_eksportmappe(sti, kilde, prosjekt));
             }, "sti", "kilde", "prosjekt"));
  t.legg_til("merk_kopimappe", Modus::S,
             tekstkommando([](const std::string& sti, const std::string& prosjekt) {
               return vern::merk_kopimappe(sti, prosjekt);
             }, "sti", "prosjekt"));
  // Writes of copies can be large; on a worker, so the window keeps answering. The folder
  // registry they check is guarded by its own locks.
  t.legg_til("write_file_b64", Modus::A, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto path = a.tekst("path");
    auto data = a.tekst("data");
    NIVRA_PROV(bytes, dekod_data(data));
    return som_svar(vern::skriv(path, bytes));
  });
  // The same write without Base64: a one-time link the page posts the bytes to, made only
  // for a path the guard would write now; the guard looks again when the bytes arrive. On a
  // worker: the look reads a copy Nivra wrote before to compare its digest, and it can be large.
  t.legg_til("fil_skrivelenke", Modus::A, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto path = a.tekst("path");
    auto lengde = a.hent<std::uint64_t>("size");
    auto del = a.valgfri<std::uint64_t>("del").value_or(0);
    if (lengde > files::SKRIVEGRENSE) return feil(tekst::fyll(tekst::for_stor, path));
    if (auto s = vern::kan_skrive(path); !s.ok()) return s.feil();
    return json(files::lag_skrivelenke(path, lengde, del));
  });
  t.legg_til("write_text_file", Modus::A,
             tekstkommando([](const std::string& path, const std::string& text) { return vern::skriv(path, text); },
                           "path", "text"));
  t.legg_til("legg_ved_siden", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto kopi = a.tekst("kopi");
    auto original = a.tekst("original");
    auto merke = a.valgfri_tekst("merke");
    auto stamme = a.valgfri_tekst("stamme");
    return tekst_eller_feil(vern::legg_ved_siden(kopi, original, merke, stamme));
  });
  t.legg_til("lag_arbeidsmappe", Modus::S,
             [](const Kall&) -> Svar { return tekst_eller_feil(vern::lag_arbeidsmappe()); });
  t.legg_til("slipp_arbeidsmappe", Modus::S,
             tekstkommando([](const std::string& sti) { return vern::slipp_arbeidsmappe(sti); }, "sti"));
  t.legg_til("logg_lagre", Modus::AB, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto forslag = a.tekst("forslag");
    auto filtype = a.tekst("filtype");
    auto data = a.tekst("data");
    auto r = logg::lagre(forslag, filtype, data);
    if (!r.ok()) return r.feil();
    if (!*r) return json(nullptr);
    return som_tekst(**r);
  });
}

plattform::Nettsvar skriv_fra_lenke(const files::Skrivelenke& lenke, const Result<std::string>& kropp) {
  if (!kropp.ok()) return files::skrivesvar(tekst::fyll(tekst::kropp_brutt, lenke.sti, kropp.feiltekst()));
  if (kropp->size() != lenke.lengde)
    return files::skrivesvar(tekst::fyll(tekst::kropp_brutt, lenke.sti, tekst::kropp_lengde));
  auto s = vern::skriv(lenke.sti, *kropp);
  if (!s.ok()) return files::skrivesvar(s.feiltekst());
  return files::skrivesvar(std::nullopt);
}

plattform::Nettsvar ta_imot_fra_lenke(const std::string& sidesti, files::Skrivelenke lenke, Result<std::string> kropp) {
  if (!kropp.ok()) return skriv_fra_lenke(lenke, kropp);
  if (kropp->size() != lenke.neste())
    return files::skrivesvar(tekst::fyll(tekst::kropp_brutt, lenke.sti, tekst::kropp_lengde));
  // A copy in one post is written from its body as it came.
  if (lenke.mottatt.empty() && kropp->size() == lenke.lengde) return skriv_fra_lenke(lenke, kropp);
  if (lenke.mottatt.empty()) lenke.mottatt.reserve(lenke.lengde);
  lenke.mottatt += *kropp;
  if (lenke.mottatt.size() < lenke.lengde) {
    auto mottatt = lenke.mottatt.size();
    files::legg_tilbake_skrivelenke(sidesti, std::move(lenke));
    return files::delsvar(mottatt);
  }
  Result<std::string> hele(std::move(lenke.mottatt));
  lenke.mottatt.clear();
  return skriv_fra_lenke(lenke, hele);
}

}  // namespace nivra::copies
