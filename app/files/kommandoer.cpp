/*
 * Binds the names the page calls to the file functions. Each command reads its arguments by name,
 * calls one function and turns the result into JSON, passing a failure on as the command's error.
 * The commands that need the desktop share one set of desktop services, which a test can swap for
 * its own.
 */
#include "files/kommandoer.h"

#include <memory>

#include "files/fillenker.h"
#include "files/liste.h"
#include "files/pdfvisning.h"
#include "files/utskrift.h"

namespace nivra::files {

namespace {

// Success becomes JSON null: these commands have nothing to tell beyond having worked.
Svar svar(Status s) {
  if (!s) return s.feil();
  return json(nullptr);
}

}  // namespace

void registrer_kommandoer(Kommandotabell& t) { registrer_kommandoer(t, systemets_skrivebord()); }

void registrer_kommandoer(Kommandotabell& t, Skrivebord skrivebord) {
  // The commands outlive this call, so each one that needs the desktop holds a share of it; a
  // reference to the parameter would dangle once registration returns.
  auto sb = std::make_shared<const Skrivebord>(std::move(skrivebord));
  pdfvisning::registrer_kommandoer(t);
  utskrift::registrer_kommandoer(t);

  t.legg_til("list_documents", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto filer = list_documents(root);
    if (!filer) return filer.feil();
    json ut = json::array();
    for (const auto& f : *filer) ut.push_back(til_json(f));
    return ut;
  });
  t.legg_til("list_ukjente", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto root = a.tekst("root");
    auto navn = list_ukjente(root);
    if (!navn) return navn.feil();
    return json(*navn);
  });
  // A large file takes long to read and encode: on a worker, so the window keeps answering.
  t.legg_til("read_file_b64", Modus::A, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto path = a.tekst("path");
    auto b64 = read_file_b64(path);
    if (!b64) return b64.feil();
    return json(std::move(*b64));
  });
  // The same files as read_file_b64, fetched by the page from the scheme as bytes; the
  // reading is the scheme's, on a worker.
  t.legg_til("fil_lenke", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    // The path is not looked at here. A missing file gets a link too, and the error comes when the
    // link is fetched.
    return json(lag_fillenke(a.tekst("path")));
  });
  t.legg_til("lagre_tekstfil", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto sti = a.tekst("sti");
    auto b64 = a.tekst("b64");
    return svar(lagre_tekstfil(sti, b64));
  });
  t.legg_til("vis_i_finder", Modus::S, [sb](const Kall& k) -> Svar {
    Argumenter a(k);
    return svar(vis_i_finder(*sb, a.tekst("sti")));
  });
  t.legg_til("open_export_dir", Modus::S, [sb](const Kall& k) -> Svar {
    Argumenter a(k);
    return svar(open_export_dir(*sb, a.tekst("path")));
  });
  t.legg_til("pick_folder", Modus::S, [sb](const Kall&) -> Svar {
    // Off the main thread the answer is null, the same as for a cancelled dialog.
    if (!sb->pa_hovedtraden()) return json(nullptr);
    auto valgt = sb->velg_mappe("Velg mappe");
    // JSON text must be UTF-8 while a path may hold other bytes, so these are replaced; such a
    // path no longer names the folder on disk.
    return valgt ? json(utf8_lossy(*valgt)) : json(nullptr);
  });
  t.legg_til("velg_mappe_eller_dokumenter", Modus::S, [sb](const Kall& k) -> Svar {
    Argumenter a(k);
    auto tittel = a.tekst("tittel");
    auto knapp = a.valgfri_tekst("knapp");
    auto valgt = velg_mappe_eller_dokumenter(*sb, tittel, knapp);
    if (!valgt) return valgt.feil();
    return json(*valgt);
  });
  t.legg_til("apne_ventende", Modus::S, [](const Kall&) -> Svar {
    // Asking empties the queue: a second call answers an empty array until more paths arrive.
    json ut = json::array();
    for (const auto& p : apne_ventende()) ut.push_back(utf8_lossy(p));
    return ut;
  });
  t.legg_til("egne_ventende", Modus::S, [](const Kall&) -> Svar {
    auto sti = egne_ventende();
    return sti ? json(utf8_lossy(*sti)) : json(nullptr);
  });
}

}  // namespace nivra::files
