#include "shell/program.h"

#include <malloc.h>
#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/filer.h"
#include "core/kommando.h"
#include "core/stegtid.h"
#include "files/fillenker.h"
#include "copies/kommandoer.h"
#include "platform/dialoger.h"
#include "platform/filvelger.h"
#include "platform/nettvindu.h"
#include "platform/meny.h"
#include "platform/startdeksel.h"
#include "shell/arbeidere.h"
#include "shell/avslutning.h"
#include "shell/hendelser.h"
#include "shell/innstillinger.h"
#include "shell/meny.h"
#include "shell/systemapning.h"
#include "shell/vindudra.h"
#include "shell/vindusplass.h"
#include "shell/kommandoliste.h"
#include "shell/nettside.h"
#include "shell/oppsett.h"
#include "shell/vakt.h"

#include "integration/kommandolinje.h"
#include "integration/kjoring.h"

namespace nivra::shell {

// How a run's JavaScriptCore collects (see main): the machine's memory it is told of, and how
// far a heap may grow past what survived the last collection, below a quarter of that memory,
// below a half, and beyond. Each is JavaScriptCore's own option, read from the environment.
constexpr std::pair<const char*, const char*> JSC_FOR_KJORING[] = {
    {"JSC_forceRAMSize", "536870912"},
    {"JSC_smallHeapGrowthFactor", "1.2"},
    {"JSC_mediumHeapGrowthFactor", "1.1"},
    {"JSC_largeHeapGrowthFactor", "1.05"},
};

namespace {

// JSON for the page, every character past ASCII written as an escape. The page's engine keeps a
// string it is handed as UTF-8 in two bytes a character as soon as one letter is not ASCII,
// and so every string parsed out of it; parsed from escapes, a text whose letters all fit in
// one byte (Norwegian without typographic dashes and quotes) is kept in one byte a letter,
// which halves its memory, and the detection's Unicode patterns run over it twice as fast.
std::string svartekst(const json& v) { return v.dump(-1, ' ', true, json::error_handler_t::replace); }

// Events from commands go to the page through the window, from whichever thread.
class Vindusskall : public Skall {
 public:
  void send_hendelse(const std::string& navn, const json& data, const std::string& vindu) override {
    plattform::send_hendelse(vindu.empty() ? "main" : vindu, navn, svartekst(data));
  }
};

struct Kontekstbygg {
  std::optional<Nettkontekst> kontekst;
  std::string feil;
};

void* bygg_kontekst(void* data) {
  auto* b = static_cast<Kontekstbygg*>(data);
  try {
    b->kontekst = innebygd_nettkontekst();
  } catch (const std::exception& e) {
    b->feil = e.what();
  }
  return nullptr;
}

// The page context is built once, on a thread with a large stack of its own.
std::optional<Nettkontekst> lag_kontekst() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  Kontekstbygg b;
  pthread_t t;
  int r = pthread_create(&t, &attr, bygg_kontekst, &b);
  pthread_attr_destroy(&attr);
  if (r != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(r));
    return std::nullopt;
  }
  pthread_join(t, nullptr);
  if (!b.kontekst) std::fprintf(stderr, "Nivra: klarte ikke å lage programmets innebygde sider: %s\n", b.feil.c_str());
  return std::move(b.kontekst);
}

// $XDG_CACHE_HOME, or ~/.cache.
fs::path bufferrot() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".cache";
}

#ifdef NIVRA_TESTKROK
// Only the end-to-end test program carries this: a script file given on its command line
// runs in the main window's page once it has loaded, and its result ends the run.
std::optional<std::string> ta_testskript(std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--test-skript") {
      auto tekst = les_fil(args[i + 1], std::uintmax_t(64) << 20);
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
      if (!tekst.ok()) {
        std::fprintf(stderr, "testskript: %s\n", tekst.feiltekst().c_str());
        std::exit(2);
      }
      return *tekst;
    }
  }
  return std::nullopt;
}

json ramme_json() {
  auto r = plattform::vindusramme("main");
  if (!r) return nullptr;
  return json{{"x", r->x}, {"y", r->y}, {"b", r->bredde}, {"h", r->hoyde}, {"maks", plattform::maksimert("main")}};
}

void registrer_testkommandoer(Kommandotabell& t) {
  // A path as if the user had chosen it in the save dialog (key files, copies).
  t.legg_til("test_lagringssted", Modus::S, [](const Kall& k) -> Svar {
    plattform::husk_lagringssted(Argumenter(k).tekst("sti"));
    return json(nullptr);
  });
  // A line on standard output, so a script can follow a run that ends without an answer.
  t.legg_til("test_logg", Modus::S, [](const Kall& k) -> Svar {
    std::printf("TESTLOGG %s\n", Argumenter(k).tekst("tekst").c_str());
    std::fflush(stdout);
    return json(nullptr);
  });
  // Every entry of the menu with its enabled state and shortcuts, as GTK holds them.
  t.legg_til("test_meny", Modus::S, [](const Kall&) -> Svar {
    json ut = json::array();
    for (const auto& p : plattform::meny::tilstand())
      ut.push_back({{"meny", p.meny}, {"id", p.id}, {"etikett", p.etikett}, {"pa", p.pa}, {"snarveier", p.snarveier}});
    return ut;
  });
  // A key press delivered to the main window as the keyboard would.
  t.legg_til("test_snarvei", Modus::S, [](const Kall& k) -> Svar {
    return json(plattform::meny::trykk_snarvei(Argumenter(k).tekst("snarvei")));
  });
  // Whether the menu is open; and the menu opened with one submenu shown, for pictures.
  t.legg_til("test_meny_apen", Modus::S, [](const Kall&) -> Svar { return json(plattform::meny::apen()); });
  t.legg_til("test_meny_vis", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    return json(plattform::meny::vis_undermeny(a.valgfri_tekst("tittel").value_or(""), a.valgfri<bool>("apne").value_or(true)));
  });
  // The next file dialog or question box is answered as a user would (-6 cancel, -4 the
  // window's cross), and where the dialogs open.
  t.legg_til("test_svar_dialog", Modus::S, [](const Kall& k) -> Svar {
    plattform::svar_neste_dialog(Argumenter(k).hent<int>("svar"));
    return json(nullptr);
  });
  t.legg_til("test_sist_mappe", Modus::S, [](const Kall&) -> Svar { return json(plattform::sist_brukte_mappe()); });
  // A folder remembered as a dialog's choice remembers it, without a dialog on the screen.
  t.legg_til("test_husk_mappe", Modus::S, [](const Kall& k) -> Svar {
    plattform::husk_brukt_mappe(Argumenter(k).tekst("mappe"));
    return json(nullptr);
  });
  t.legg_til("test_deksel", Modus::S, [](const Kall&) -> Svar { return json(plattform::har_startdeksel("main")); });
  // About opened as the menu entry opens it, and what it shows.
  t.legg_til("test_om", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    if (a.valgfri<bool>("lukk").value_or(false)) {
      plattform::meny::lukk_om();
      return json(nullptr);
    }
    if (a.valgfri<bool>("vis").value_or(false)) plattform::meny::vis_om();
    auto o = plattform::meny::om_tilstand();
    if (!o) return json(nullptr);
    return json{{"tittel", o->tittel}, {"versjon", o->versjon}, {"knapper", o->knapper}, {"ikon", o->ikon}};
  });
  t.legg_til("test_meny_velg", Modus::S, [](const Kall& k) -> Svar {
    meny::valgt(Argumenter(k).tekst("id"), k.skall);
    return json(nullptr);
  });
  t.legg_til("test_lukk", Modus::S, [](const Kall&) -> Svar {
    plattform::lukk_vindu("main");
    return json(nullptr);
  });
  t.legg_til("test_ramme", Modus::S, [](const Kall&) -> Svar { return ramme_json(); });
  t.legg_til("test_flytt", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    plattform::Vindusramme r{a.hent<int>("x"), a.hent<int>("y"), a.hent<int>("b"), a.hent<int>("h")};
    plattform::sett_ramme("main", r, false);
    return json(nullptr);
  });
  t.legg_til("test_maks", Modus::S, [](const Kall& k) -> Svar {
    plattform::maksimer("main", Argumenter(k).sann("maks"));
    return json(nullptr);
  });
  // What a left press at a point of the page would do, with the areas the page reported.
  t.legg_til("test_dra", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    plattform::Trykk tr;
    tr.px = a.hent<double>("px");
    tr.py = a.hent<double>("py");
    tr.bredde = a.hent<double>("bredde");
    tr.klikk = a.hent<int>("klikk");
    tr.aktiv = a.sann("aktiv");
    auto u = vindudra::avgjor(tr);
    return json(u == plattform::Trykkutfall::Dra ? "dra" : u == plattform::Trykkutfall::Zoom ? "zoom" : "slipp");
  });
  // The page as WebKit draws it; answered when the picture is written.
  t.legg_til("test_sidebilde", Modus::A, [](const Kall& k) -> Svar {
    auto ferdig = std::make_shared<std::promise<Status>>();
    auto svar = ferdig->get_future();
    plattform::sidebilde("main", Argumenter(k).tekst("sti"), [ferdig](Status s) { ferdig->set_value(std::move(s)); });
    auto s = svar.get();
    if (!s.ok()) return feil(s.feiltekst());
    return json(nullptr);
  });
  // The whole display, once the main window has shown its page's latest state (a grab of
  // the display server alone may still hold an earlier frame: the cover, the intro).
  t.legg_til("test_bilde", Modus::A, [](const Kall& k) -> Svar {
    auto ferdig = std::make_shared<std::promise<Status>>();
    auto svar = ferdig->get_future();
    plattform::skjermbilde_etter_ramme("main", Argumenter(k).tekst("sti"),
                                       [ferdig](Status s) { ferdig->set_value(std::move(s)); });
    auto s = svar.get();
    if (!s.ok()) return feil(s.feiltekst());
    return json(nullptr);
  });
  // Files from outside dragged over the main window (and dropped, with "slipp"), through
  // the same steps as a drag of the display server.
  t.legg_til("test_slipp", Modus::S, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto uriliste = a.tekst("uriliste");
    plattform::spill_slipp("main", uriliste, a.sann("slipp"));
    return json(nullptr);
  });
  // What another program would paste now.
  t.legg_til("test_utklipp", Modus::S, [](const Kall&) -> Svar {
    auto t = plattform::utklippstekst();
    return t ? json(*t) : json(nullptr);
  });
  // Sends an event from a worker thread, as asynchronous commands do.
  t.legg_til("test_hendelse", Modus::A, [](const Kall& k) -> Svar {
    Argumenter a(k);
    auto navn = a.tekst("navn");
    auto data = a.hent<json>("data");
    k.skall->send_hendelse(navn, data, k.vindu);
    return json(k.vindu);
  });
}
#endif

}  // namespace

int kjor_program(int argc, char** argv) {
  merk_tid("prosessen: programmet begynner");
  // Everything this process and its web processes create is private to the user unless a
  // writer sets another mode explicitly (the data folder, the web storage, temporary files).
  ::umask(077);
  // A command's large buffers (a file's bytes and their Base64, a page picture kept for the
  // picture commands, a copy on its way to disk) are mapped on their own and go back to the
  // system when freed. glibc would otherwise raise its threshold after the first such buffer
  // was freed and put the next ones in the worker threads' arenas, where what they left kept
  // the back end's peak some 30-40 MB higher over a folder of PDFs.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
#ifdef NIVRA_TESTKROK
  auto testskript = ta_testskript(args);
  // Test runs share one session bus and would hand their work to each other; only a test
  // of the second start asks for the real program's one-process rule.
  bool unik = false;
  if (auto it = std::find(args.begin(), args.end(), "--unik"); it != args.end()) {
    args.erase(it);
    unik = true;
  }
#endif

  bool skjult = false;
  {
    auto oppstart = nivra::integration::tolk_kommandolinje(args);
    if (auto* a = std::get_if<nivra::integration::Avslutt>(&oppstart)) {
      std::fwrite(a->ut.data(), 1, a->ut.size(), stdout);
      std::fflush(stdout);
      std::fwrite(a->feil.data(), 1, a->feil.size(), stderr);
      std::fflush(stderr);
      return a->kode;
    }
    skjult = std::get<nivra::integration::Vindu>(oppstart).skjult;
    if (skjult) nivra::integration::egen_svarkanal();
  }

  // The engine of a run may be handed a text of tens of megabytes. JavaScriptCore lets each of
  // its heaps grow to twice what survived the last collection while the heap is below a
  // quarter of the machine's memory, so on a machine of many gigabytes the page's and the
  // detection worker's heaps held as much garbage as live data (a 50 MB text: 2.1-2.3 GB in
  // the web process). Told the machine has 512 MB, and to let a heap grow by 20, 10 and 5 per
  // cent in the three ranges, it collects sooner: a 50 MB text 1.0 GB instead of 1.1-1.3 GB at
  // 1 GB and its own factors, a folder holding a 10 MB file some 520 MB instead of 630-720,
  // and no slower (less memory to touch). The web process inherits the settings; one set
  // already is kept, so a benchmark can measure others.
  if (skjult)
    for (const auto& [navn, verdi] : JSC_FOR_KJORING) ::setenv(navn, verdi, 0);
  // A hidden window has no one to read it aloud: the run neither loads the toolkit's bridge
  // nor has the web engine start the accessibility bus (an empty address), whose daemons
  // announce themselves on the output they inherit.
  if (skjult) {
    ::setenv("NO_AT_BRIDGE", "1", 0);
    ::setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
  }

  // A run that cannot start says so in its answer, with the code of a failed job; the
  // window's start says it on standard error. Neither has a code of its own.
  auto startfeil = [skjult](const std::string& grunn) {
    if (skjult) nivra::integration::avslutt(nivra::integration::kode::feil, "Motoren i vinduet kunne ikke starte: " + grunn);
    std::fprintf(stderr, "Klarte ikke å starte Nivra: %s\n", grunn.c_str());
  };
  auto kontekst = lag_kontekst();
  if (!kontekst) {
    startfeil("programmets innebygde sider kunne ikke lages");
    return plattform::STARTFEIL;
  }

  auto tabell = std::make_shared<Kommandotabell>();
  try {
    registrer_alle(*tabell);
#ifdef NIVRA_TESTKROK
    registrer_testkommandoer(*tabell);
#endif
  } catch (const std::exception& e) {
    startfeil(e.what());
    return plattform::STARTFEIL;
  }

  // Never destroyed: asynchronous commands may still run while the process exits.
  auto* arbeidere = new Arbeidere(std::max(2u, std::min(4u, std::thread::hardware_concurrency())));
  static Vindusskall skall;
  Arbeidsko arbeid = [arbeidere](std::function<void()> jobb) { arbeidere->legg_til(std::move(jobb)); };

  auto data = datamappe();
  fs::path buffer = bufferrot() / APP_ID;
  // The web storage lives in the data folder; both are private before WebKit makes anything.
  (void)lag_privat_mappe(data);
  (void)lag_privat_mappe(data / "webkit");
  (void)lag_privat_mappe(buffer);
  // A window the user works in opens its file dialogs where the last run left them.
  if (!skjult) innstillinger::koble_mappeminne();

  plattform::Skrivebordsvalg valg;
  valg.app_id = APP_ID;
  valg.webdata = data / "webkit";
  valg.webbuffer = buffer;
  valg.skjema = std::string(SKJEMA);
  // NIVRA_VIS_VINDU (any value, also empty) shows the engine window of a run, for looking at it.
  valg.hovedvindu.skjult = skjult && std::getenv("NIVRA_VIS_VINDU") == nullptr;
#ifdef NIVRA_TESTKROK
  valg.unik = unik;
#endif
  valg.nettsted = [k = std::move(*kontekst)](const std::string& sti) { return svar_pa(k, sti); };
  // A file's bytes for the page (a link of fil_lenke), read on a worker, and a copy's bytes
  // from the page (a link of fil_skrivelenke), taken in and written on a worker: a large
  // file must not hold the window.
  valg.nettsted_senere = [arbeid](const plattform::Nettforesporsel& f,
                                  std::function<void(plattform::Nettsvar)> ferdig) {
    if (f.sti.rfind(files::SKRIVEROT, 0) == 0) {
      // Only a post uses a link; anything else leaves it for the post.
      std::optional<files::Skrivelenke> lenke;
      if (f.metode == "POST") lenke = files::ta_skrivelenke(f.sti);
      if (!lenke) ferdig(files::skrivesvar(files::ukjent_fillenke().kropp));
      else
        arbeid([sidesti = f.sti, lenke = std::move(*lenke), les = f.les_kropp, ferdig]() mutable {
          // One byte more than the piece due is enough to tell a body too long.
          auto kropp = les(lenke.neste() + 1);
          ferdig(copies::ta_imot_fra_lenke(sidesti, std::move(lenke), std::move(kropp)));
        });
      return true;
    }
    if (f.sti.rfind(integration::SVARROT, 0) == 0) {
      // The long text of a run's answer (integration/kjoring.h), posted once.
      auto lengde = f.metode == "POST" ? integration::ta_svarlenke(f.sti) : std::nullopt;
      if (!lengde) ferdig(files::skrivesvar(files::ukjent_fillenke().kropp));
      else
        arbeid([lengde = *lengde, les = f.les_kropp, ferdig]() {
          auto kropp = les(lengde + 1);
          if (!kropp.ok() || kropp->size() != lengde) {
            ferdig(files::skrivesvar(std::string("Svaret kom ikke fram helt.")));
            return;
          }
          integration::sett_svartekst(std::move(*kropp));
          ferdig(files::skrivesvar(std::nullopt));
        });
      return true;
    }
    if (f.sti.rfind(files::LENKEROT, 0) != 0) return false;
    auto fil = files::ta_fillenke(f.sti);
    if (!fil) ferdig(files::ukjent_fillenke());
    else
      arbeid([fil = std::move(*fil), ferdig]() {
        const auto t0 = std::chrono::steady_clock::now();
        auto s = files::fillenkesvar(fil);
        if (stegtid_paa())
          Kommandoklokke::den().merk("(fillenke)", std::chrono::steady_clock::now() - t0, 0, s.kropp.size());
        ferdig(std::move(s));
      });
    return true;
  };
  valg.startfeil = startfeil;
  valg.vakt = [](const std::string& url) { return tillat_navigasjon(url); };
  valg.mottaker = [tabell, arbeid](const std::string& vindu, std::string melding, plattform::Svarkanal svar) {
    Kall kall;
    try {
      auto m = json::parse(melding);
      if (!m.is_object() || !m.contains("cmd") || !m["cmd"].is_string()) {
        svar(feil("Ugyldig melding til Nivra: kommandonavnet mangler."));
        return;
      }
      kall.navn = m["cmd"].get<std::string>();
      if (m.contains("args") && !m["args"].is_null()) kall.args = std::move(m["args"]);
    } catch (const std::exception& e) {
      svar(feil(std::string("Ugyldig melding til Nivra: ") + e.what()));
      return;
    }
    kall.vindu = vindu;
    kall.skall = &skall;
    // With the step clock on, each command's time from arrival to answer and its bytes.
    std::string klokkenavn = stegtid_paa() ? kall.navn : std::string();
    const auto t0 = std::chrono::steady_clock::now();
    const size_t inn = melding.size();
    utfor(*tabell, std::move(kall),
          [svar, klokkenavn = std::move(klokkenavn), t0, inn](Svar r) {
            std::string ut = r.ok() ? svartekst(*r) : std::string();
            if (!klokkenavn.empty())
              Kommandoklokke::den().merk(klokkenavn, std::chrono::steady_clock::now() - t0, inn,
                                         r.ok() ? ut.size() : r.feiltekst().size());
            if (r.ok())
              svar(std::move(ut));
            else
              svar(r.feil());
          },
          arbeid);
  };
  avslutning::sett_kommandolinje(skjult);
  nivra::integration::sett_rydding(&avslutning::rydd_ved_avslutning);
  avslutning::sett_omgivelser({[]() { skall.send_hendelse("avslutter", nullptr, "main"); },
                               [](int kode) { plattform::avslutt_skrivebord(kode); }});
  valg.oppsett = [skjult]() {
    // Before the menu button, so the button stays above the cover.
    if (!skjult) plattform::vis_startdeksel("main");
    merk_tid("prosessen: oppsettet begynner");
    kjor_oppsett(skjult, &skall);
    merk_tid("prosessen: oppsettet ferdig, siden lastes");
  };
  valg.vindushendelse = hendelser::vindushendelse;
  valg.slutt = hendelser::slutt;
  valg.sesjonsslutt = hendelser::sesjon_slutter;
  valg.trykk = [](const std::string& vindu, const plattform::Trykk& t) {
    return vindu == "main" ? vindudra::avgjor(t) : plattform::Trykkutfall::Slipp;
  };
  valg.slipp = [](const std::string& vindu, const plattform::Slipp& s) { hendelser::slipp(vindu, s, &skall); };
  valg.apnet = [](std::vector<plattform::Apnet> batch) {
    static const auto mottak = systemapning::systemets_mottak(&skall);
    systemapning::ta_imot(batch, mottak);
  };
  // The desktop application takes the remaining words of its command line as items to
  // open, as the file manager hands them over; a command-line run has used them already.
  if (!skjult)
    for (const auto& a : args)
      if (!a.empty() && a[0] != '-') valg.apne.push_back(a);
#ifdef NIVRA_TESTKROK
  if (testskript) {
    valg.lastet = [kode = *testskript, kjort = false](const std::string& vindu) mutable {
      if (vindu != "main" || kjort) return;
      kjort = true;
      plattform::kjor_i_side("main", kode, [](Result<std::string> r) {
        if (r.ok()) {
          std::printf("TESTSVAR %s\n", r->c_str());
          std::fflush(stdout);
          plattform::avslutt_skrivebord(0);
        } else {
          std::printf("TESTFEIL %s\n", r.feiltekst().c_str());
          std::fflush(stdout);
          plattform::avslutt_skrivebord(1);
        }
      });
    };
  }
#endif
  return plattform::kjor_skrivebord(std::move(valg));
}

}  // namespace nivra::shell
