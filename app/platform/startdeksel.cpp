#include "platform/startdeksel.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>

#include "platform/vindusintern.h"

namespace nivra::plattform {

namespace {

// The page's intro colour (#0d1824), so the hand-over to the page's own cover is seamless.
constexpr GdkRGBA NATT{13 / 255.0, 24 / 255.0, 36 / 255.0, 1.0};

constexpr const char* STIL =
    ".nivra-deksel { background-color: #0d1824; }"
    ".nivra-deksel label { color: rgba(255,255,255,0.92); font-family: Literata, 'Iowan Old Style', Georgia, serif;"
    " font-style: italic; font-size: 60px; letter-spacing: -1px; }"
    ".nivra-deksel spinner { color: rgba(255,255,255,0.6); }";

std::map<std::string, GtkWidget*> DEKSLER;

struct Deksel {
  std::string vindu;
  GtkWidget* flate;
  gulong signal;
  WebKitWebView* visning;
};

void fjern(Deksel* d) {
  DEKSLER.erase(d->vindu);
  if (d->signal) g_signal_handler_disconnect(d->visning, d->signal);
  gtk_widget_destroy(d->flate);
  delete d;
}

void tegnet(GObject* kilde, GAsyncResult* res, gpointer data) {
  intern::slutt_skriptkall(kilde, res);
  fjern(static_cast<Deksel*>(data));
}

// A loaded page is not yet a painted one: the web engine may take seconds more on a busy
// machine before its first frame, and without the cover the window shows its bare grey.
// Two animation frames of the page mean one frame has been drawn.
void last_endret(WebKitWebView* visning, WebKitLoadEvent hendelse, gpointer data) {
  if (hendelse != WEBKIT_LOAD_FINISHED) return;
  auto* d = static_cast<Deksel*>(data);
  g_signal_handler_disconnect(visning, d->signal);
  d->signal = 0;
  webkit_web_view_call_async_javascript_function(
      visning, "return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true))));", -1,
      nullptr, "nivra-deksel", nullptr, nullptr, tegnet, d);
}

void stil(GtkWidget* w, GtkCssProvider* p) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(w), GTK_STYLE_PROVIDER(p),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

void vis_startdeksel(const std::string& vindu) {
  GtkOverlay* lag = intern::overlegg(vindu);
  WebKitWebView* visning = intern::visning(vindu);
  if (!lag || !visning || DEKSLER.count(vindu)) return;
  // What the view shows before its first paint of the page, and between pages.
  webkit_web_view_set_background_color(visning, &NATT);

  GtkCssProvider* p = gtk_css_provider_new();
  gtk_css_provider_load_from_data(p, STIL, -1, nullptr);
  GtkWidget* flate = gtk_event_box_new();
  gtk_style_context_add_class(gtk_widget_get_style_context(flate), "nivra-deksel");
  stil(flate, p);
  GtkWidget* kolonne = gtk_box_new(GTK_ORIENTATION_VERTICAL, 22);
  gtk_widget_set_halign(kolonne, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(kolonne, GTK_ALIGN_CENTER);
  GtkWidget* merke = gtk_label_new("Nivra");
  stil(merke, p);
  GtkWidget* tegn = gtk_spinner_new();
  stil(tegn, p);
  gtk_widget_set_size_request(tegn, 18, 18);
  gtk_spinner_start(GTK_SPINNER(tegn));
  gtk_box_pack_start(GTK_BOX(kolonne), merke, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(kolonne), tegn, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(flate), kolonne);
  g_object_unref(p);
  gtk_overlay_add_overlay(lag, flate);
  gtk_widget_show_all(flate);

  auto* d = new Deksel{vindu, flate, 0, visning};
  d->signal = g_signal_connect(visning, "load-changed", G_CALLBACK(last_endret), d);
  DEKSLER[vindu] = flate;
}

bool har_startdeksel(const std::string& vindu) { return DEKSLER.count(vindu) > 0; }

}  // namespace nivra::plattform
