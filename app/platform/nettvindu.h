// The desktop web-view shell: the application, its windows, the page scheme that serves
// the embedded pages, the command channel from the pages, events to the pages and the
// navigation guard. The rest of the back end sees only these plain types.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/result.h"
#include "platform/slipp.h"

namespace nivra::plattform {

// One answer of the page scheme.
struct Nettsvar {
  int status = 200;
  std::string kropp;
  std::vector<std::pair<std::string, std::string>> hoder;  // Content-Type among them
};
using Nettsted = std::function<Nettsvar(const std::string& sti)>;
// A request of the page scheme whose answer comes later: its path and method, and its body
// (a copy's bytes posted by the page), read whole when asked. `les_kropp` may be called once,
// from any thread (the body can be large: read it off the main thread); it stops after
// `grense` bytes, and a request without a body reads as empty.
struct Nettforesporsel {
  std::string sti;
  std::string metode = "GET";
  std::function<Result<std::string>(std::uint64_t grense)> les_kropp;
};
// Answers of the page scheme that come later, made off the main thread (a file's bytes read
// or written): true when the request is one of them, and `ferdig` is then called once, from
// any thread.
using SenereNettsted = std::function<bool(const Nettforesporsel& f, std::function<void(Nettsvar)> ferdig)>;

// Answers one page message exactly once; may be called from any thread.
using Svarkanal = std::function<void(Result<std::string>)>;
// A page message: the label of the window whose channel it came on, and its text.
using Meldingsmottaker = std::function<void(const std::string& vindu, std::string melding, Svarkanal svar)>;
// Allow or refuse a navigation of a page to `url`.
using Navigasjonsvakt = std::function<bool(const std::string& url)>;

// The work area of a monitor, in physical pixels, and its scale.
struct Arbeidsflate {
  double skala = 1;
  int x0 = 0, y0 = 0, bredde = 0, hoyde = 0;
};

struct Vinduvalg {
  std::string etikett = "main";
  std::string tittel = "Nivra";
  std::string side = "app://main/index.html";
  int bredde = 1100, hoyde = 720;          // logical points
  int min_bredde = 900, min_hoyde = 600;
  bool skjult = false;                     // a command-line run: never shown, never throttled
  std::string forskript;                   // runs in the page before the page's own scripts
};

// What happened to a window, for the shell's window-event handler.
enum class Vindushendelse { Flyttet, LukkBedt, Odelagt };
// Answers true to stop a close that was asked for (LukkBedt); ignored otherwise.
using Vindusmottaker = std::function<bool(const std::string& vindu, Vindushendelse h)>;

// One item handed to the application from outside (file manager, a second start, a link).
struct Apnet {
  std::optional<std::string> sti;  // the local path, when the item is a file URL that has one
  std::string uri;                 // the whole URI
  bool fil = false;                // the URI's scheme is "file"
};
using Apningsmottaker = std::function<void(std::vector<Apnet>)>;

// A left-button press on a window's page, for the title-strip dragging.
struct Trykk {
  double px = 0, py = 0;  // in the page's points, origin top left
  double bredde = 0;      // the page's width
  int klikk = 1;          // 1, 2 or 3 (double and triple clicks)
  bool aktiv = false;     // the window has the keyboard focus
};
enum class Trykkutfall { Slipp, Dra, Zoom };
using Trykkmottaker = std::function<Trykkutfall(const std::string& vindu, const Trykk& t)>;

struct Skrivebordsvalg {
  std::string app_id = "no.nivra.app";
  std::filesystem::path webdata;   // the web view's storage
  std::filesystem::path webbuffer; // its cache
  std::string skjema = "app";      // the page scheme
  Nettsted nettsted;
  SenereNettsted nettsted_senere;
  Meldingsmottaker mottaker;
  Navigasjonsvakt vakt;
  Vinduvalg hovedvindu;
  // Runs once on the main thread after the main window exists and before the first event.
  std::function<void()> oppsett;
  // Called when a window's page has finished loading (label).
  std::function<void(const std::string&)> lastet;
  // Window events of every window; the handler tells windows apart by label.
  Vindusmottaker vindushendelse;
  // Items opened from outside; on the main thread, after the main window exists.
  Apningsmottaker apnet;
  // The items given on this start's command line: handed to a running Nivra when there
  // is one (this process then ends), else opened here once the window exists.
  std::vector<std::string> apne;
  // One process per user: a second start hands its items over. Off for runs that must
  // stay apart (command-line runs; the test program unless it is asked for).
  bool unik = true;
  // Left-button presses on the pages (see Trykk).
  Trykkmottaker trykk;
  // Files dragged from outside over a window's page: entering, leaving, dropped.
  Slippmottaker slipp;
  // The event loop is ending.
  std::function<void()> slutt;
  // The desktop session is about to end (log-out): a text answers that the session must
  // wait, with the reason shown to the user; nothing lets it end.
  std::function<std::optional<std::string>()> sesjonsslutt;
  // The application could not start (no display, for one): told the reason without the
  // "Klarte ikke å starte Nivra: " before it; without it the reason goes to standard error.
  std::function<void(const std::string&)> startfeil;
};

// What a start that failed ends with: 1, the failure of the program's documented exit codes.
inline constexpr int STARTFEIL = 1;

// Runs the application until it quits; returns the exit status.
int kjor_skrivebord(Skrivebordsvalg valg);

// Whether a window with this label exists (main thread).
bool finnes_vindu(const std::string& etikett);
// Opens one more window of the application and loads its page (main thread). A window with
// `skjult` set is never mapped: it cannot be seen, clicked or focused, and its page still
// runs unthrottled.
Status apne_vindu(const Vinduvalg& v);

// Runs `f` on the main loop's thread (at once when already there).
void pa_hovedtraad(std::function<void()> f);

// Sends a named back-end event with a JSON payload to the page of one window.
void send_hendelse(const std::string& vindu, const std::string& navn, const std::string& json);

// Runs `kode` as the body of an async function in a window's page; the answer is the
// result as JSON text, or the page's error message.
void kjor_i_side(const std::string& vindu, const std::string& kode, std::function<void(Result<std::string>)> svar);

// The work area of the monitor the window is on; none when it cannot be told.
std::optional<Arbeidsflate> arbeidsflate(const std::string& vindu);
// Sets the window's content size (logical points) and outer position (physical pixels).
void sett_vindusplass(const std::string& vindu, int bredde, int hoyde, std::optional<std::pair<int, int>> pos);

// The main window's place: outer position and content size in physical pixels.
struct Vindusramme {
  int x = 0, y = 0, bredde = 0, hoyde = 0;
};
struct Skjermramme {
  int x = 0, y = 0, bredde = 0, hoyde = 0;  // a monitor's full frame, physical pixels
};
std::optional<Vindusramme> vindusramme(const std::string& vindu);
bool maksimert(const std::string& vindu);
bool minimert(const std::string& vindu);
std::vector<Skjermramme> skjermer();
// Whether windows can be placed by position here (X11 yes, Wayland no: only size and
// maximised state are restored there).
bool kan_plassere();
// Sets content size and position (physical pixels) and, when asked, maximises.
void sett_ramme(const std::string& vindu, const Vindusramme& r, bool maks);
void maksimer(const std::string& vindu, bool maks);
// Asks the window to close as the user's close button would.
void lukk_vindu(const std::string& vindu);

// A picture of the whole screen as PNG; the test program keeps the start as an artefact.
Status skjermbilde(const std::filesystem::path& png);
// The same once the window has shown its page's latest state: the page has drawn two frames
// and the window has painted one after them, so a grab of the display does not show an
// earlier frame that the display server still holds. Answers on the main thread.
void skjermbilde_etter_ramme(const std::string& vindu, const std::filesystem::path& png, std::function<void(Status)> svar);
// A picture of one window's page as WebKit draws it, as PNG; answers on the main thread.
void sidebilde(const std::string& vindu, const std::filesystem::path& png, std::function<void(Status)> svar);

// The clipboard's text as the desktop sees it (what another program would paste), or none.
std::optional<std::string> utklippstekst();

// Ends the event loop; kjor_skrivebord answers `kode`.
void avslutt_skrivebord(int kode);

}  // namespace nivra::plattform
