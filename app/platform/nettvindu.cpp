/*
 * Runs the desktop shell on GTK and WebKitGTK: windows that each hold one web view, pages served
 * through a private URI scheme, and a message channel between page and program. kjor_skrivebord
 * fills the one shared state T, then GTK's main loop drives everything through signals; the first
 * activation or open builds the main window. Behaviour is supplied by the callbacks in
 * Skrivebordsvalg, which the signal handlers look up in T. Windows are found by label, and work
 * from other threads must pass through pa_hovedtraad, since GTK and WebKit objects belong to the
 * main thread.
 */
#include "platform/nettvindu.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
// Xlib names a macro Status, which is our own result type here.
#undef Status
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "core/stegtid.h"
#include "platform/vindusintern.h"

namespace nivra::plattform {

namespace {

// One window and its page. Signal handlers get a plain pointer to this struct, so it must stay at
// one address from lag_vindu until vindu_borte erases it. The widget pointers own nothing here:
// GTK keeps the widgets until the window is destroyed.
struct Vindu {
  std::string etikett;
  GtkWidget* vindu = nullptr;
  GtkWidget* overlegg = nullptr;
  bool drar = false;  // a press of ours started a window drag; its release is ours too
  WebKitWebView* visning = nullptr;
  WebKitUserContentManager* innhold = nullptr;
};

// State for the whole run, used on the main thread. The windows are held by unique_ptr so that
// adding or erasing one label leaves the pointers to the others, which GTK signals carry, valid.
struct Tilstand {
  Skrivebordsvalg valg;
  GtkApplication* app = nullptr;
  WebKitWebContext* kontekst = nullptr;
  std::map<std::string, std::unique_ptr<Vindu>> vinduer;
  // Set by avslutt_skrivebord and returned by kjor_skrivebord when the main loop itself reports 0.
  int kode = 0;
  // Turns true at the start of start_vindu and stays so; it keeps a second activation from
  // building a second main window, and apne_vindu refuses until it is set.
  bool startet = false;
};

// Null until kjor_skrivebord has a display to work with, and then points at a static there, so it
// outlives the main loop. Functions that may be called earlier test it first.
Tilstand* T = nullptr;

// An empty label means the main window. The pointer is valid only until that window is destroyed,
// so posted work should carry the label and look it up again when it runs, as the functions below
// do.
Vindu* finn_vindu(const std::string& etikett) {
  if (!T) return nullptr;
  auto it = T->vinduer.find(etikett.empty() ? "main" : etikett);
  return it == T->vinduer.end() ? nullptr : it->second.get();
}

// --- the page scheme ---------------------------------------------------------------

void fullfor_skjema(WebKitURISchemeRequest* req, Nettsvar s) {
  // The body is handed over, not copied: a file's bytes can be large.
  auto* kropp = new std::string(std::move(s.kropp));
  // GBytes owns the string from here and deletes it when its last reference goes. The stream takes
  // a reference of its own, so the bytes last as long as WebKit is reading, even after the unref
  // calls at the end.
  GBytes* bytes = g_bytes_new_with_free_func(
      kropp->data(), kropp->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, kropp);
  GInputStream* strom = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(strom, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(resp, static_cast<guint>(s.status), nullptr);
  // Content-Type must travel in the headers: once headers are set, the response's own
  // content type is ignored, and strict MIME checks then refuse scripts.
  SoupMessageHeaders* hoder = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Replace, not append: a header name given twice keeps the last value.
  for (const auto& [n, v] : s.hoder) soup_message_headers_replace(hoder, n.c_str(), v.c_str());
  // The response takes over the header object, so it is not released here.
  webkit_uri_scheme_response_set_http_headers(resp, hoder);
  webkit_uri_scheme_request_finish_with_response(req, resp);
  g_object_unref(resp);
  g_object_unref(strom);
  g_bytes_unref(bytes);
}

// The body of a posted request, read whole on whichever thread asks; the stream is let go on
// the main thread, where WebKit made it.
struct Kropp {
  GInputStream* strom = nullptr;
  ~Kropp() {
    if (strom) pa_hovedtraad([s = strom]() { g_object_unref(s); });
  }
};

// Blocks until the stream ends, fails or has given `grense` bytes. Reaching the limit is not an
// error: the text is cut there, so a result of exactly `grense` bytes may be incomplete. A missing
// stream gives an empty text, and a read error discards what was read.
Result<std::string> les_kropp(GInputStream* strom, std::uint64_t grense) {
  std::string ut;
  if (!strom) return ut;
  std::string bit(std::size_t(1) << 20, '\0');
  for (;;) {
    GError* f = nullptr;
    gssize n = g_input_stream_read(strom, bit.data(), bit.size(), nullptr, &f);
    if (n < 0) {
      std::string t = f ? f->message : "lesefeil";
      g_clear_error(&f);
      return feil(t);
    }
    if (n == 0) return ut;
    // ut is never longer than grense here, so the unsigned subtraction cannot wrap. With grense 10
    // and reads of 4, 4 and 4 bytes, plass is 10, 6 and 2, and the last read adds just 2 bytes
    // before the return.
    auto plass = grense - ut.size();
    ut.append(bit.data(), static_cast<std::size_t>(std::min<std::uint64_t>(plass, static_cast<std::uint64_t>(n))));
    if (ut.size() >= grense) return ut;
  }
}

// Answers one page request. nettsted_senere is offered it first and may answer later from any
// thread; if it declines by returning false, nettsted answers at once, and without that callback
// the page gets a 404.
void svar_skjema(WebKitURISchemeRequest* req, gpointer) {
  const char* p = webkit_uri_scheme_request_get_path(req);
  std::string sti = p ? p : "/";
  if (T && T->valg.nettsted_senere) {
    // Taken before the request is offered, since the answer may arrive on another thread before
    // nettsted_senere returns. Exactly one unref must match it: in the answer closure, or below
    // when the request is declined. A callback that returns true must therefore answer once, and
    // one that returns false must not answer.
    g_object_ref(req);
    Nettforesporsel f;
    f.sti = sti;
    if (const char* m = webkit_uri_scheme_request_get_http_method(req)) f.metode = m;
    auto kropp = std::make_shared<Kropp>();
    if (f.metode == "POST") kropp->strom = webkit_uri_scheme_request_get_http_body(req);
    f.les_kropp = [kropp](std::uint64_t grense) { return les_kropp(kropp->strom, grense); };
    bool senere = T->valg.nettsted_senere(f, [req, kropp](Nettsvar s) mutable {
      // Behind a shared pointer, so that copies of the closure share the body instead of
      // duplicating it.
      auto delt = std::make_shared<Nettsvar>(std::move(s));
      pa_hovedtraad([req, delt, kropp = std::move(kropp)]() mutable {
        fullfor_skjema(req, std::move(*delt));
        kropp.reset();
        g_object_unref(req);
      });
    });
    if (senere) return;
    g_object_unref(req);
  }
  fullfor_skjema(req, T && T->valg.nettsted ? T->valg.nettsted(sti) : Nettsvar{404, "Ikke funnet", {}});
}

// --- the command channel -----------------------------------------------------------

struct Ventende {
  WebKitScriptMessageReply* svar;
  JSCContext* js;
};

// Success resolves the page's promise with a string, failure rejects it with the error text. Runs
// on the main thread, once per message.
void send_svar(const std::shared_ptr<Ventende>& v, Result<std::string> r) {
  if (r.ok()) {
    JSCValue* verdi = jsc_value_new_string(v->js, r->c_str());
    webkit_script_message_reply_return_value(v->svar, verdi);
    g_object_unref(verdi);
  } else {
    webkit_script_message_reply_return_error_message(v->svar, r.feiltekst().c_str());
  }
  webkit_script_message_reply_unref(v->svar);
  g_object_unref(v->js);
  // Marks the message as answered. The channel in melding_mottatt tests this, so a second answer
  // is dropped instead of using references already released.
  v->svar = nullptr;
}

// Passes a page's message to valg.mottaker with the label of its window and a channel for the
// answer. Returning TRUE tells WebKit that the reply is taken care of, also when it comes later.
gboolean melding_mottatt(WebKitUserContentManager*, JSCValue* verdi, WebKitScriptMessageReply* svar, gpointer data) {
  // The calling window is the one whose content manager the message came on.
  auto* vindu = static_cast<Vindu*>(data);
  auto v = std::make_shared<Ventende>(Ventende{webkit_script_message_reply_ref(svar),
                                               JSC_CONTEXT(g_object_ref(jsc_value_get_context(verdi)))});
  // May be called from any thread and copied freely, because each copy shares v. The test of
  // v->svar runs on the main thread, so two threads answering at once cannot both get through.
  auto kanal = [v](Result<std::string> r) {
    auto delt = std::make_shared<Result<std::string>>(std::move(r));
    pa_hovedtraad([v, delt]() {
      if (v->svar) send_svar(v, std::move(*delt));
    });
  };
  if (!jsc_value_is_string(verdi)) {
    kanal(feil("Meldingen til Nivra må være tekst."));
    return TRUE;
  }
  char* tekst = jsc_value_to_string(verdi);
  std::string melding = tekst ? tekst : "";
  g_free(tekst);
  if (T && T->valg.mottaker)
    T->valg.mottaker(vindu->etikett, std::move(melding), kanal);
  else
    kanal(feil("Nivra tar ikke imot kommandoer ennå."));
  return TRUE;
}

// --- the navigation guard and the opener --------------------------------------------

bool er_utadrettet(const char* uri) {
  g_autofree char* skjema = g_uri_parse_scheme(uri);
  if (!skjema) return false;
  std::string s = skjema;
  return s == "http" || s == "https" || s == "mailto" || s == "tel";
}

// Decides each navigation. Answers to loads (the response type) return FALSE and get WebKit's
// default treatment. The rest ends in one of three ways: handed to the system, allowed because
// valg.vakt says yes, or stopped and logged. Without a vakt callback, no page can be loaded.
gboolean avgjor(WebKitWebView*, WebKitPolicyDecision* beslutning, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(beslutning);
  WebKitNavigationAction* handling = webkit_navigation_policy_decision_get_navigation_action(nav);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(handling));
  if (!uri) uri = "";
  // A user's click on a web, mail or phone link meant for a new window (or with Ctrl or
  // Shift held) goes to the system's handler; the window itself never leaves its pages.
  guint mod = webkit_navigation_action_get_modifiers(handling);
  // A Ctrl-click on an https link arrives as an ordinary navigation, but the modifier makes ny
  // true and the link goes out to the system. The same link clicked without a modifier and without
  // a new-window target falls through to valg.vakt.
  bool ny = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || (mod & (GDK_CONTROL_MASK | GDK_SHIFT_MASK));
  if (ny && webkit_navigation_action_is_user_gesture(handling) &&
      webkit_navigation_action_get_navigation_type(handling) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_get_mouse_button(handling) == 1 && er_utadrettet(uri)) {
    // The view must drop the navigation even if the launch below fails; otherwise the outside page
    // would load in the window.
    webkit_policy_decision_ignore(beslutning);
    GError* f = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &f)) {
      std::fprintf(stderr, "Nivra: kunne ikke åpne %s: %s\n", uri, f ? f->message : "");
      g_clear_error(&f);
    }
    return TRUE;
  }
  // New-window requests are excluded here, so even an address vakt would accept does not open a
  // window.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && T && T->valg.vakt && T->valg.vakt(uri)) {
    webkit_policy_decision_use(beslutning);
    return TRUE;
  }
  webkit_policy_decision_ignore(beslutning);
  std::fprintf(stderr, "Nivra: stanset navigasjon til %s\n", uri);
  std::fflush(stderr);
  return TRUE;
}

GtkWidget* ny_visning(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // pages open no windows of their own
}

// TRUE suppresses WebKit's context menu. Development builds keep it, as it leads to the inspector
// that lag_vindu switches on under the same macro.
gboolean ingen_hurtigmeny(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
#ifdef NIVRA_UTVIKLING
  return FALSE;
#else
  return TRUE;
#endif
}

// Called for every finished load, so valg.lastet must bear being called several times for one
// window, for instance after nettmotor_stoppet has reloaded the page.
void last_endret(WebKitWebView*, WebKitLoadEvent hendelse, gpointer data) {
  if (hendelse != WEBKIT_LOAD_FINISHED || !T || !T->valg.lastet) return;
  T->valg.lastet(static_cast<Vindu*>(data)->etikett);
}

// Last stop for a window, whichever way it was closed. valg.vindushendelse hears of it while the
// entry is still in the map, so a lookup by label still works inside that callback.
void vindu_borte(GtkWidget*, gpointer data) {
  if (!T) return;
  auto* v = static_cast<Vindu*>(data);
  if (T->valg.vindushendelse) T->valg.vindushendelse(v->etikett, Vindushendelse::Odelagt);
  auto it = T->vinduer.find(v->etikett);
  // Read before the erase, which frees v and its label.
  bool hoved = v->etikett == "main";
  if (it != T->vinduer.end() && it->second.get() == v) T->vinduer.erase(it);
  // The main window is the application: a hidden helper window left behind (the print
  // window) must not keep the process alive once it is gone.
  if (hoved) g_application_quit(G_APPLICATION(T->app));
}

// Reloading starts a new web process. The window, its handlers and the injected script remain, but
// the page's own script state is lost.
void nettmotor_stoppet(WebKitWebView* visning, WebKitWebProcessTerminationReason grunn, gpointer data) {
  auto* v = static_cast<Vindu*>(data);
  std::fprintf(stderr, "Nivra: nettmotoren i vinduet %s stoppet (%s); siden lastes på nytt\n", v->etikett.c_str(),
               grunn == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "for mye minne" : "krasj");
  webkit_web_view_reload(visning);
}

// TRUE keeps the window open: the vindushendelse callback has refused or postponed the closing.
// FALSE lets GTK destroy it, which leads to vindu_borte.
gboolean lukk_bedt(GtkWidget*, GdkEvent*, gpointer data) {
  auto* v = static_cast<Vindu*>(data);
  if (T && T->valg.vindushendelse && T->valg.vindushendelse(v->etikett, Vindushendelse::LukkBedt)) return TRUE;
  return FALSE;
}

// Serves both configure-event and window-state-event, so moving, resizing, maximizing and
// minimizing are all reported as Flyttet. FALSE lets GTK's own handling go on, which it needs to
// keep its idea of the window's size.
gboolean ramme_endret(GtkWidget*, GdkEvent*, gpointer data) {
  auto* v = static_cast<Vindu*>(data);
  if (T && T->valg.vindushendelse) T->valg.vindushendelse(v->etikett, Vindushendelse::Flyttet);
  return FALSE;
}

// Presses on the page's title strip move or zoom the window; everything else goes to the page.
gboolean knapp_ned(GtkWidget* w, GdkEventButton* e, gpointer data) {
  auto* v = static_cast<Vindu*>(data);
  if (e->button != 1 || !T || !T->valg.trykk) return FALSE;
  // The window manager may take the pointer during a drag and keep the release for itself.
  // Clearing the flag on each new press stops a leftover one from swallowing the release of a
  // later click that belongs to the page.
  if (e->type == GDK_BUTTON_PRESS) v->drar = false;
  Trykk t;
  t.px = e->x;
  t.py = e->y;
  t.bredde = gtk_widget_get_allocated_width(w);
  // Two quick presses reach this handler as press, press, double press, so valg.trykk sees klikk
  // 1, 1 and 2. The double press comes in addition to the second plain one.
  t.klikk = e->type == GDK_2BUTTON_PRESS ? 2 : e->type == GDK_3BUTTON_PRESS ? 3 : 1;
  t.aktiv = gtk_window_is_active(GTK_WINDOW(v->vindu));
  // A double click arrives as a press and then a double press; the plain press of a
  // double click has already started a drag, which the window manager ends on release.
  switch (T->valg.trykk(v->etikett, t)) {
    case Trykkutfall::Slipp:
      return FALSE;
    case Trykkutfall::Zoom:
      if (gtk_window_is_maximized(GTK_WINDOW(v->vindu)))
        gtk_window_unmaximize(GTK_WINDOW(v->vindu));
      else
        gtk_window_maximize(GTK_WINDOW(v->vindu));
      return TRUE;
    case Trykkutfall::Dra:
      v->drar = true;
      gtk_window_begin_move_drag(GTK_WINDOW(v->vindu), static_cast<gint>(e->button), static_cast<gint>(e->x_root),
                                 static_cast<gint>(e->y_root), e->time);
      return TRUE;
  }
  return FALSE;
}

// Keeps the page from seeing a release whose press it never got. Other releases pass through.
gboolean knapp_opp(GtkWidget*, GdkEventButton* e, gpointer data) {
  auto* v = static_cast<Vindu*>(data);
  if (e->button != 1 || !v->drar) return FALSE;
  v->drar = false;
  return TRUE;
}

// A hidden window's page must keep full speed: WebKit otherwise clamps its timers to 1 s.
void uten_struping(WebKitSettings* innst) {
  gsize n = 0;
  WebKitFeatureList* liste = webkit_settings_get_all_features();
  n = webkit_feature_list_get_length(liste);
  // Looked up by name, so a WebKit that lacks the feature leaves the settings as they are. The
  // entries belong to the list and must not be used after the unref below.
  for (gsize i = 0; i < n; ++i) {
    WebKitFeature* f = webkit_feature_list_get(liste, i);
    if (g_strcmp0(webkit_feature_get_identifier(f), "HiddenPageDOMTimerThrottling") == 0)
      webkit_settings_set_feature_enabled(innst, f, FALSE);
  }
  webkit_feature_list_unref(liste);
}

// Builds a window with its page view and files it under its label, but neither shows the window
// nor loads a page; the caller does both. Needs T->app and T->kontekst, and a label not in use,
// since an existing entry would be overwritten.
Vindu* lag_vindu(const Vinduvalg& v) {
  auto vindu = std::make_unique<Vindu>();
  vindu->etikett = v.etikett;
  vindu->innhold = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(vindu->innhold, "nivra", nullptr);
  // The part after "::" must equal the name registered on the line above, or the messages never
  // reach the handler.
  g_signal_connect(vindu->innhold, "script-message-with-reply-received::nivra", G_CALLBACK(melding_mottatt),
                   vindu.get());

  WebKitSettings* innst = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(innst, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(innst, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(innst, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(innst, FALSE);
  webkit_settings_set_zoom_text_only(innst, FALSE);
  // The page's copy buttons write the clipboard; only our own page runs here (the policy
  // allows no outside script), and reading the clipboard from script stays off.
  webkit_settings_set_javascript_can_access_clipboard(innst, TRUE);
#ifdef NIVRA_UTVIKLING
  webkit_settings_set_enable_developer_extras(innst, TRUE);
#endif
  if (v.skjult) uten_struping(innst);
  if (!v.forskript.empty()) {
    WebKitUserScript* skript =
        webkit_user_script_new(v.forskript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(vindu->innhold, skript);
    webkit_user_script_unref(skript);
  }

  // The context and the content manager can be set only while the view is being made, hence
  // g_object_new with properties.
  vindu->visning = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", T->kontekst, "user-content-manager",
                                                vindu->innhold, "settings", innst, nullptr));
  g_object_unref(innst);
  g_signal_connect(vindu->visning, "decide-policy", G_CALLBACK(avgjor), nullptr);
  g_signal_connect(vindu->visning, "create", G_CALLBACK(ny_visning), nullptr);
  g_signal_connect(vindu->visning, "context-menu", G_CALLBACK(ingen_hurtigmeny), nullptr);
  g_signal_connect(vindu->visning, "load-changed", G_CALLBACK(last_endret), vindu.get());

  vindu->vindu = gtk_application_window_new(T->app);
  gtk_window_set_title(GTK_WINDOW(vindu->vindu), v.tittel.c_str());
  gtk_window_set_default_size(GTK_WINDOW(vindu->vindu), v.bredde, v.hoyde);
  GdkGeometry g{};
  g.min_width = v.min_bredde;
  g.min_height = v.min_hoyde;
  gtk_window_set_geometry_hints(GTK_WINDOW(vindu->vindu), nullptr, &g, GDK_HINT_MIN_SIZE);
  // The page lies in an overlay, so that native controls of the title strip (the menu
  // button) can sit above it where the page leaves room for window buttons.
  vindu->overlegg = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(vindu->overlegg), GTK_WIDGET(vindu->visning));
  gtk_container_add(GTK_CONTAINER(vindu->vindu), vindu->overlegg);
  gtk_widget_show(vindu->overlegg);
  g_signal_connect(vindu->vindu, "delete-event", G_CALLBACK(lukk_bedt), vindu.get());
  g_signal_connect(vindu->vindu, "configure-event", G_CALLBACK(ramme_endret), vindu.get());
  g_signal_connect(vindu->vindu, "window-state-event", G_CALLBACK(ramme_endret), vindu.get());
  // Connected before the view's own handlers, so a press that moves the window never
  // reaches the page.
  g_signal_connect(vindu->visning, "button-press-event", G_CALLBACK(knapp_ned), vindu.get());
  g_signal_connect(vindu->visning, "button-release-event", G_CALLBACK(knapp_opp), vindu.get());
  // A page that closes itself closes its window.
  g_signal_connect_swapped(vindu->visning, "close", G_CALLBACK(gtk_widget_destroy), vindu->vindu);
  g_signal_connect(vindu->visning, "web-process-terminated", G_CALLBACK(nettmotor_stoppet), vindu.get());
  // Before the view's own drop handling: the page is never told a dropped file's path.
  intern::folg_slipp(vindu->visning, v.etikett);
  g_signal_connect(vindu->vindu, "destroy", G_CALLBACK(vindu_borte), vindu.get());
  // A hidden window is never mapped: the view alone is shown, so the page runs.
  gtk_widget_show(GTK_WIDGET(vindu->visning));
  // Creates the underlying GdkWindow without mapping it, so that arbeidsflate, vindusramme and
  // minimert have something to ask even for a hidden window.
  gtk_widget_realize(vindu->vindu);
  Vindu* p = vindu.get();
  T->vinduer[v.etikett] = std::move(vindu);
  return p;
}

Apnet som_apnet(GFile* f) {
  Apnet a;
  g_autofree char* uri = g_file_get_uri(f);
  a.uri = uri ? uri : "";
  a.fil = g_file_has_uri_scheme(f, "file");
  if (a.fil) {
    g_autofree char* sti = g_file_get_path(f);
    if (sti) a.sti = sti;
  }
  return a;
}

void lever_apnet(GFile** filer, gint n) {
  if (!T->valg.apnet || n <= 0) return;
  std::vector<Apnet> ut;
  for (gint i = 0; i < n; ++i) ut.push_back(som_apnet(filer[i]));
  T->valg.apnet(std::move(ut));
}

// Runs once, from whichever of aktiver and apne comes first. startet is set before valg.oppsett is
// called, so oppsett may open further windows with apne_vindu.
void start_vindu() {
  T->startet = true;
  merk_tid("prosessen: vinduet lages");
  Vindu* hoved = lag_vindu(T->valg.hovedvindu);
  // After the main window exists but before it is shown or its page loads, so whatever the
  // callback adds is there from the first picture and the first script.
  if (T->valg.oppsett) T->valg.oppsett();
  if (!T->valg.hovedvindu.skjult) gtk_widget_show(hoved->vindu);
  webkit_web_view_load_uri(hoved->visning, T->valg.hovedvindu.side.c_str());
  // What this start was given on its command line waits for the page in the shell's store.
  if (!T->valg.apne.empty()) {
    std::vector<GFile*> filer;
    for (const auto& a : T->valg.apne) filer.push_back(g_file_new_for_commandline_arg(a.c_str()));
    lever_apnet(filer.data(), static_cast<gint>(filer.size()));
    for (auto* f : filer) g_object_unref(f);
  }
}

// The first activation builds the main window; later ones, such as a second start with no files,
// bring it to the front. A hidden main window is left hidden.
void aktiver(GtkApplication*, gpointer) {
  if (T->startet) {
    if (Vindu* v = finn_vindu("main"); v && !T->valg.hovedvindu.skjult) gtk_window_present(GTK_WINDOW(v->vindu));
    return;
  }
  start_vindu();
}

// Items from the file manager or forwarded by a second start of Nivra.
void apne(GApplication*, GFile** filer, gint n, gchar*, gpointer) {
  // An open can come before any activation, so the window is made here if need be and before the
  // items are delivered.
  if (!T->startet) start_vindu();
  lever_apnet(filer, n);
  if (Vindu* v = finn_vindu("main"); v && !T->valg.hovedvindu.skjult) gtk_window_present(GTK_WINDOW(v->vindu));
}

// Log-out asks every application first; one that must flush its work holds the session.
void sesjon_slutter(GtkApplication* app, gpointer) {
  if (!T || !T->valg.sesjonsslutt) return;
  auto grunn = T->valg.sesjonsslutt();
  if (!grunn) return;
  Vindu* v = finn_vindu("main");
  gtk_application_inhibit(app, v ? GTK_WINDOW(v->vindu) : nullptr, GTK_APPLICATION_INHIBIT_LOGOUT, grunn->c_str());
}

// Comes when the main loop has ended but still inside g_application_run, so valg.slutt has
// finished before kjor_skrivebord returns.
void slutter(GApplication*, gpointer) {
  if (T && T->valg.slutt) T->valg.slutt();
}

gboolean kjor_funksjon(gpointer data) {
  auto* f = static_cast<std::function<void()>*>(data);
  (*f)();
  return G_SOURCE_REMOVE;
}

void slett_funksjon(gpointer data) { delete static_cast<std::function<void()>*>(data); }

void hendelse_levert(GObject* kilde, GAsyncResult* res, gpointer) {
  GError* f = nullptr;
  JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(kilde), res, &f);
  if (v) g_object_unref(v);
  g_clear_error(&f);  // a page that is not listening yet loses the event; nothing to do
}

}  // namespace

// Runs f on the thread of the default main loop. Called from another thread, it queues f and
// returns; called on the main thread while the loop runs there, it runs f at once, before
// returning. Callers must therefore not hold a lock that f needs, nor count on f being delayed.
void pa_hovedtraad(std::function<void()> f) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, kjor_funksjon, new std::function<void()>(std::move(f)),
                             slett_funksjon);
}

bool finnes_vindu(const std::string& etikett) { return finn_vindu(etikett) != nullptr; }

// Main thread only, as it builds widgets directly. An empty label is looked up as "main", so it is
// refused while the main window exists.
Status apne_vindu(const Vinduvalg& v) {
  if (!T || !T->startet) return feil("Skallet er ikke startet.");
  if (finn_vindu(v.etikett)) return feil("Vinduet " + v.etikett + " finnes allerede.");
  Vindu* ny = lag_vindu(v);
  if (!v.skjult) gtk_widget_show(ny->vindu);
  webkit_web_view_load_uri(ny->visning, v.side.c_str());
  return ok();
}

// May be called from any thread. An event for a window that is gone by the time it is delivered is
// dropped silently. The payload reaches the page as a string of JSON, which the page has to parse
// itself.
void send_hendelse(const std::string& vindu, const std::string& navn, const std::string& json) {
  pa_hovedtraad([vindu, navn, json]() {
    Vindu* v = finn_vindu(vindu);
    if (!v) return;
    GVariantDict d;
    g_variant_dict_init(&d, nullptr);
    g_variant_dict_insert(&d, "navn", "s", navn.c_str());
    g_variant_dict_insert(&d, "data", "s", json.c_str());
    // Passed as arguments, so nothing of the payload is ever spliced into script text.
    webkit_web_view_call_async_javascript_function(
        v->visning, "if (typeof __nivraHendelse === 'function') __nivraHendelse(navn, data);", -1,
        g_variant_dict_end(&d), nullptr, nullptr, nullptr, hendelse_levert, nullptr);
  });
}

namespace {
struct Skriptsvar {
  std::function<void(Result<std::string>)> svar;
};
// Frees the job on both paths and answers once. The result is JSON text: a script returning 1 + 1
// gives "2", one returning the string a gives the letter with its quotes, and one that returns
// nothing gives "null".
void skript_ferdig(GObject* kilde, GAsyncResult* res, gpointer data) {
  std::unique_ptr<Skriptsvar> s(static_cast<Skriptsvar*>(data));
  GError* f = nullptr;
  JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(kilde), res, &f);
  if (!v) {
    std::string t = f ? f->message : "ukjent feil";
    g_clear_error(&f);
    s->svar(feil(t));
    return;
  }
  char* json = jsc_value_is_undefined(v) ? nullptr : jsc_value_to_json(v, 0);
  std::string ut = json ? json : "null";
  g_free(json);
  g_object_unref(v);
  s->svar(ut);
}
}  // namespace

// The code is run as the body of an async function, so it needs `return` to give a value and may
// use await. svar is called on the main thread, also when the window does not exist.
void kjor_i_side(const std::string& vindu, const std::string& kode, std::function<void(Result<std::string>)> svar) {
  pa_hovedtraad([vindu, kode, svar]() mutable {
    Vindu* v = finn_vindu(vindu);
    if (!v) {
      svar(feil("Vinduet " + vindu + " finnes ikke."));
      return;
    }
    webkit_web_view_call_async_javascript_function(v->visning, kode.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   skript_ferdig, new Skriptsvar{std::move(svar)});
  });
}

// Gives the monitor's area without panels and docks, in device pixels. GDK counts in scaled units,
// so at scale 2 a work area of 1280 x 773 at (0, 27) becomes 2560 x 1546 at (0, 54).
std::optional<Arbeidsflate> arbeidsflate(const std::string& vindu) {
  Vindu* v = finn_vindu(vindu);
  if (!v) return std::nullopt;
  GdkWindow* gw = gtk_widget_get_window(v->vindu);
  GdkDisplay* d = gdk_display_get_default();
  if (!gw || !d) return std::nullopt;
  GdkMonitor* m = gdk_display_get_monitor_at_window(d, gw);
  if (!m) return std::nullopt;
  GdkRectangle r{};
  gdk_monitor_get_workarea(m, &r);
  int s = gdk_monitor_get_scale_factor(m);
  if (s < 1) s = 1;
  return Arbeidsflate{static_cast<double>(s), r.x * s, r.y * s, r.width * s, r.height * s};
}

// The size goes to GTK in its own units, while the position is in device pixels and is divided by
// the scale: (301, 120) at scale 2 becomes (150, 60), rounded towards zero.
void sett_vindusplass(const std::string& vindu, int bredde, int hoyde, std::optional<std::pair<int, int>> pos) {
  Vindu* v = finn_vindu(vindu);
  if (!v) return;
  gtk_window_resize(GTK_WINDOW(v->vindu), bredde, hoyde);
  if (pos) {
    int s = gtk_widget_get_scale_factor(v->vindu);
    if (s < 1) s = 1;
    gtk_window_move(GTK_WINDOW(v->vindu), pos->first / s, pos->second / s);
  }
}

namespace {
int skala(GtkWidget* w) { return std::max(1, gtk_widget_get_scale_factor(w)); }
}  // namespace

// The frame in device pixels, the counterpart of sett_ramme: 800 x 600 in GTK's units at scale 2
// is returned as 1600 x 1200, and sett_ramme divides it back to 800 x 600.
std::optional<Vindusramme> vindusramme(const std::string& vindu) {
  Vindu* v = finn_vindu(vindu);
  if (!v || !gtk_widget_get_realized(v->vindu)) return std::nullopt;
  int s = skala(v->vindu);
  Vindusramme r;
  gtk_window_get_position(GTK_WINDOW(v->vindu), &r.x, &r.y);
  gtk_window_get_size(GTK_WINDOW(v->vindu), &r.bredde, &r.hoyde);
  r.x *= s;
  r.y *= s;
  r.bredde *= s;
  r.hoyde *= s;
  return r;
}

bool maksimert(const std::string& vindu) {
  Vindu* v = finn_vindu(vindu);
  return v && gtk_window_is_maximized(GTK_WINDOW(v->vindu));
}

bool minimert(const std::string& vindu) {
  Vindu* v = finn_vindu(vindu);
  GdkWindow* gw = v ? gtk_widget_get_window(v->vindu) : nullptr;
  return gw && (gdk_window_get_state(gw) & GDK_WINDOW_STATE_ICONIFIED);
}

// Whole monitors, panels included, unlike arbeidsflate. Each one is multiplied by its own scale
// factor.
std::vector<Skjermramme> skjermer() {
  std::vector<Skjermramme> ut;
  GdkDisplay* d = gdk_display_get_default();
  if (!d) return ut;
  for (int i = 0, n = gdk_display_get_n_monitors(d); i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(d, i);
    if (!m) continue;
    GdkRectangle r{};
    gdk_monitor_get_geometry(m, &r);
    int s = std::max(1, gdk_monitor_get_scale_factor(m));
    ut.push_back({r.x * s, r.y * s, r.width * s, r.height * s});
  }
  return ut;
}

// Asked at run time too, since a build with X11 support may be running on Wayland, where a program
// cannot place its own windows.
bool kan_plassere() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* d = gdk_display_get_default();
  return d && GDK_IS_X11_DISPLAY(d);
#else
  return false;
#endif
}

// A frame without a positive width and height leaves the size alone, and the position is skipped
// where the platform does not allow it. Maximizing comes last, so that the size above is requested
// for the ordinary, unmaximized window.
void sett_ramme(const std::string& vindu, const Vindusramme& r, bool maks) {
  Vindu* v = finn_vindu(vindu);
  if (!v) return;
  int s = skala(v->vindu);
  if (r.bredde > 0 && r.hoyde > 0) gtk_window_resize(GTK_WINDOW(v->vindu), r.bredde / s, r.hoyde / s);
  if (kan_plassere()) gtk_window_move(GTK_WINDOW(v->vindu), r.x / s, r.y / s);
  if (maks) gtk_window_maximize(GTK_WINDOW(v->vindu));
}

void maksimer(const std::string& vindu, bool maks) {
  pa_hovedtraad([vindu, maks]() {
    Vindu* v = finn_vindu(vindu);
    if (!v) return;
    if (maks)
      gtk_window_maximize(GTK_WINDOW(v->vindu));
    else
      gtk_window_unmaximize(GTK_WINDOW(v->vindu));
  });
}

// Waits for the program that owns the clipboard and runs the main loop meanwhile, so other
// handlers may run, and windows may vanish, before this returns. Nothing is returned when the
// clipboard holds no text.
std::optional<std::string> utklippstekst() {
  gchar* t = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!t) return std::nullopt;
  std::string ut(t);
  g_free(t);
  return ut;
}

// Takes the whole screen from the root window, not just the shell's own windows. Needs the main
// thread and returns when the file is written or has failed.
Status skjermbilde(const std::filesystem::path& png) {
  GdkWindow* rot = gdk_get_default_root_window();
  if (!rot) return feil("ingen skjerm");
  GdkPixbuf* b = gdk_pixbuf_get_from_window(rot, 0, 0, gdk_window_get_width(rot), gdk_window_get_height(rot));
  if (!b) return feil("skjermen kunne ikke leses");
  GError* f = nullptr;
  bool ok_ = gdk_pixbuf_save(b, png.c_str(), "png", &f, nullptr);
  g_object_unref(b);
  if (!ok_) {
    std::string t = f ? f->message : "ukjent feil";
    g_clear_error(&f);
    return feil(t);
  }
  return ok();
}

namespace {
// One picture waiting for a painted frame. The job travels as a raw pointer from
// skjermbilde_etter_ramme through siden_tegnet to ta_skjermbilde, which frees it. signal and frist
// are nonzero only while their handler is armed.
struct Rammejobb {
  std::filesystem::path png;
  std::function<void(Status)> svar;
  GdkFrameClock* klokke = nullptr;
  gulong signal = 0;
  guint frist = 0;
};
gboolean ta_skjermbilde(gpointer data) {
  std::unique_ptr<Rammejobb> j(static_cast<Rammejobb*>(data));
  // Waits until the display server has handled what was drawn so far, so the picture includes the
  // new frame.
  gdk_display_sync(gdk_display_get_default());
  j->svar(skjermbilde(j->png));
  return G_SOURCE_REMOVE;
}
// The window painted, or did not within the time (hidden, minimised): take the picture next.
void ramme_slutt(Rammejobb* j) {
  if (j->signal) g_signal_handler_disconnect(j->klokke, j->signal);
  if (j->frist) g_source_remove(j->frist);
  if (j->klokke) g_object_unref(j->klokke);
  j->signal = 0;
  j->frist = 0;
  j->klokke = nullptr;
  g_idle_add(ta_skjermbilde, j);
}
void etter_maling(GdkFrameClock*, gpointer data) { ramme_slutt(static_cast<Rammejobb*>(data)); }
gboolean ramme_frist(gpointer data) {
  auto* j = static_cast<Rammejobb*>(data);
  // The timer ends by itself through the return value below; zeroing its id keeps ramme_slutt from
  // removing it as well.
  j->frist = 0;
  ramme_slutt(j);
  return G_SOURCE_REMOVE;
}
// The script's result is collected and discarded: the picture is taken even if the script failed.
// Without a frame clock there is no paint to wait for, so the job goes straight to the idle call.
void siden_tegnet(GObject* kilde, GAsyncResult* res, gpointer data) {
  intern::slutt_skriptkall(kilde, res);
  auto* j = static_cast<Rammejobb*>(data);
  GtkWidget* topp = gtk_widget_get_toplevel(GTK_WIDGET(kilde));
  GdkWindow* w = topp ? gtk_widget_get_window(topp) : nullptr;
  GdkFrameClock* klokke = w ? gdk_window_get_frame_clock(w) : nullptr;
  if (!klokke) {
    g_idle_add(ta_skjermbilde, j);
    return;
  }
  j->klokke = GDK_FRAME_CLOCK(g_object_ref(klokke));
  // Connected before the redraw is requested, so that the paint it causes is not missed. The timer
  // of 1000 ms covers a window that does not paint.
  j->signal = g_signal_connect(klokke, "after-paint", G_CALLBACK(etter_maling), j);
  j->frist = g_timeout_add(1000, ramme_frist, j);
  gtk_widget_queue_draw(topp);
}

struct Bildejobb {
  std::filesystem::path png;
  std::function<void(Status)> svar;
};
void bilde_ferdig(GObject* kilde, GAsyncResult* res, gpointer data) {
  std::unique_ptr<Bildejobb> j(static_cast<Bildejobb*>(data));
  GError* f = nullptr;
  cairo_surface_t* flate = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(kilde), res, &f);
  if (!flate) {
    std::string t = f ? f->message : "ukjent feil";
    g_clear_error(&f);
    j->svar(feil(t));
    return;
  }
  cairo_status_t st = cairo_surface_write_to_png(flate, j->png.c_str());
  cairo_surface_destroy(flate);
  j->svar(st == CAIRO_STATUS_SUCCESS ? ok() : Status(feil(cairo_status_to_string(st))));
}
}  // namespace

// Pictures the visible part of the page as WebKit renders it, without window frame or native
// controls; skjermbilde reads the screen instead. The answer comes on the main thread.
void sidebilde(const std::string& vindu, const std::filesystem::path& png, std::function<void(Status)> svar) {
  pa_hovedtraad([vindu, png, svar]() mutable {
    Vindu* v = finn_vindu(vindu);
    if (!v) {
      svar(feil("Vinduet " + vindu + " finnes ikke."));
      return;
    }
    webkit_web_view_get_snapshot(v->visning, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                                 bilde_ferdig, new Bildejobb{png, std::move(svar)});
  });
}

void skjermbilde_etter_ramme(const std::string& vindu, const std::filesystem::path& png, std::function<void(Status)> svar) {
  pa_hovedtraad([vindu, png, svar]() mutable {
    Vindu* v = finn_vindu(vindu);
    if (!v) {
      svar(skjermbilde(png));
      return;
    }
    // The first animation callback runs before a frame is drawn, the second before the next one,
    // so when the promise resolves a whole frame with the page's latest changes has gone through.
    // The named script world keeps the call apart from the page's own globals.
    webkit_web_view_call_async_javascript_function(
        v->visning, "return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));", -1,
        nullptr, "nivra-bilde", nullptr, nullptr, siden_tegnet, new Rammejobb{png, std::move(svar)});
  });
}

void lukk_vindu(const std::string& vindu) {
  pa_hovedtraad([vindu]() {
    // Goes the same way as the user's close button, through lukk_bedt, so the closing can be
    // refused.
    if (Vindu* v = finn_vindu(vindu)) gtk_window_close(GTK_WINDOW(v->vindu));
  });
}

namespace intern {
// These give other platform code the raw GTK objects. They are borrowed, null when the window does
// not exist, and should be fetched anew rather than kept, since a window can be destroyed between
// two calls.
GtkApplication* app() { return T ? T->app : nullptr; }
GtkWindow* vindu(const std::string& etikett) {
  Vindu* v = finn_vindu(etikett);
  return v ? GTK_WINDOW(v->vindu) : nullptr;
}
WebKitWebView* visning(const std::string& etikett) {
  Vindu* v = finn_vindu(etikett);
  return v ? v->visning : nullptr;
}
GtkOverlay* overlegg(const std::string& etikett) {
  Vindu* v = finn_vindu(etikett);
  return v ? GTK_OVERLAY(v->overlegg) : nullptr;
}
void lever_slipp(const std::string& etikett, const Slipp& s) {
  if (T && T->valg.slipp) T->valg.slipp(etikett, s);
}
// A finished script call has to be collected even when nobody wants the value, or the result or
// the error would leak.
void slutt_skriptkall(GObject* kilde, GAsyncResult* res) {
  GError* f = nullptr;
  if (JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(kilde), res, &f))
    g_object_unref(v);
  g_clear_error(&f);
}
}  // namespace intern

// With kode 3 the loop is told to quit, g_application_run returns 0, and kjor_skrivebord then
// returns 3. The windows are not asked first, as no delete-event is sent.
void avslutt_skrivebord(int kode) {
  pa_hovedtraad([kode]() {
    if (!T) return;
    T->kode = kode;
    g_application_quit(G_APPLICATION(T->app));
  });
}

namespace {
// Returns the exit code, so that callers can report and leave in one statement.
int startfeil(const Skrivebordsvalg& valg, const std::string& grunn) {
  if (valg.startfeil) valg.startfeil(grunn);
  else std::fprintf(stderr, "Klarte ikke å starte Nivra: %s\n", grunn.c_str());
  return STARTFEIL;
}
}  // namespace

// Runs the application from start to exit and returns the process's exit code. Blocks until the
// loop ends, and must be called on the thread that is to be the main thread.
int kjor_skrivebord(Skrivebordsvalg valg) {
  // Without a display GTK would abort the process; a start that cannot show its window
  // ends with the start-failure text instead.
  if (!gtk_init_check(nullptr, nullptr)) return startfeil(valg, "fant ingen skjerm å vise vinduet på (er DISPLAY satt?)");
  static Tilstand tilstand;
  T = &tilstand;
  // valg is empty after the move; everything below has to read T->valg.
  T->valg = std::move(valg);
  // The desktop application is one process per user: a second start hands what it was
  // given to the running one and ends. A command-line run is a process of its own.
  bool unik = T->valg.unik && !T->valg.hovedvindu.skjult;
  T->app = gtk_application_new(T->valg.app_id.c_str(), unik ? G_APPLICATION_HANDLES_OPEN : G_APPLICATION_NON_UNIQUE);
  if (!T->app) return startfeil(T->valg, "programmet kunne ikke lages");
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", T->valg.webdata.c_str(), "base-cache-directory", T->valg.webbuffer.c_str(), nullptr);
  T->kontekst = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(T->kontekst, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Registered on the context before any view is made from it, so that the first page load already
  // finds its handler.
  webkit_web_context_register_uri_scheme(T->kontekst, T->valg.skjema.c_str(), svar_skjema, nullptr, nullptr);
  WebKitSecurityManager* sikkerhet = webkit_web_context_get_security_manager(T->kontekst);
  webkit_security_manager_register_uri_scheme_as_secure(sikkerhet, T->valg.skjema.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(sikkerhet, T->valg.skjema.c_str());

  g_signal_connect(T->app, "activate", G_CALLBACK(aktiver), nullptr);
  g_signal_connect(T->app, "open", G_CALLBACK(apne), nullptr);
  g_signal_connect(T->app, "shutdown", G_CALLBACK(slutter), nullptr);
  if (!T->valg.hovedvindu.skjult) {
    g_object_set(T->app, "register-session", TRUE, nullptr);
    g_signal_connect(T->app, "query-end", G_CALLBACK(sesjon_slutter), nullptr);
  }
  if (unik) {
    GError* f = nullptr;
    // Registering early, before g_application_run, is what reveals whether another process already
    // has the application id; the branch below can then leave without building a window.
    if (!g_application_register(G_APPLICATION(T->app), nullptr, &f)) {
      std::string grunn = f ? f->message : "programmet kunne ikke registreres";
      g_clear_error(&f);
      return startfeil(T->valg, grunn);
    }
    if (g_application_get_is_remote(G_APPLICATION(T->app))) {
      std::vector<GFile*> filer;
      for (const auto& a : T->valg.apne) filer.push_back(g_file_new_for_commandline_arg(a.c_str()));
      if (filer.empty())
        g_application_activate(G_APPLICATION(T->app));
      else
        g_application_open(G_APPLICATION(T->app), filer.data(), static_cast<gint>(filer.size()), "");
      for (auto* fil : filer) g_object_unref(fil);
      if (GDBusConnection* c = g_application_get_dbus_connection(G_APPLICATION(T->app)))
        g_dbus_connection_flush_sync(c, nullptr, nullptr);
      return 0;
    }
  }
  char navn[] = "nivra";
  // GTK gets the program name alone. Files from the command line are taken from T->valg.apne in
  // start_vindu, so they are not opened twice.
  char* argv[] = {navn, nullptr};
  merk_tid("prosessen: GTK og nettmotoren satt opp");
  int status = g_application_run(G_APPLICATION(T->app), 1, argv);
  return status != 0 ? status : T->kode;
}

}  // namespace nivra::plattform
