#include "platform/slipp.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/nettvindu.h"
#include "platform/vindusintern.h"

namespace nivra::plattform {

namespace {

constexpr const char* NOKKEL = "nivra-slipp";

// One view's drag from outside, from the first motion that carries files until it leaves
// or is dropped. The handlers below are connected before WebKit's own, so a drag taken
// here never reaches the page: WebKit would otherwise load a dropped file as the page.
struct Dra {
  std::string etikett;
  GdkDragContext* kontekst = nullptr;  // our reference; none for a played drag
  bool henter = false;                 // the paths are asked for and not here yet
  bool kjent = false;                  // the paths are here
  bool slippes = false;                // dropped before the paths arrived
  bool inne = false;                   // the page was told that files are over it
  guint ut = 0;                        // the leave, held back in case a drop follows
  std::vector<std::string> stier;
  // A drag that ended while its paths were asked for: their late arrival is ours too, and
  // must not reach WebKit, which never asked.
  GdkDragContext* sen = nullptr;
};

GdkAtom urilisten() { return gdk_atom_intern_static_string("text/uri-list"); }

bool har_uriliste(GdkDragContext* k) {
  for (GList* l = gdk_drag_context_list_targets(k); l; l = l->next)
    if (GDK_POINTER_TO_ATOM(l->data) == urilisten()) return true;
  return false;
}

// Never a move: the source would delete the originals once the drop succeeded.
GdkDragAction som_kopi(GdkDragContext* k) {
  GdkDragAction a = gdk_drag_context_get_actions(k);
  if (a & GDK_ACTION_COPY) return GDK_ACTION_COPY;
  if (a & GDK_ACTION_LINK) return GDK_ACTION_LINK;
  return static_cast<GdkDragAction>(0);
}

void glem(Dra* d) {
  if (d->ut) g_source_remove(d->ut);
  if (d->kontekst) g_object_unref(d->kontekst);
  d->kontekst = nullptr;
  d->henter = d->kjent = d->slippes = d->inne = false;
  d->ut = 0;
  d->stier.clear();
}

// Ends the drag being followed; the page hides what it showed for it.
void avslutt(Dra* d) {
  bool inne = d->inne;
  if (d->henter && d->kontekst) {
    if (d->sen) g_object_unref(d->sen);
    d->sen = d->kontekst;
    d->kontekst = nullptr;
  }
  glem(d);
  if (inne) intern::lever_slipp(d->etikett, {Slipptype::Ut, {}});
}

void ta_over(Dra* d, GdkDragContext* k) {
  avslutt(d);
  if (k) d->kontekst = GDK_DRAG_CONTEXT(g_object_ref(k));
}

void inn(Dra* d) {
  if (d->ut) g_source_remove(d->ut);
  d->ut = 0;
  if (d->inne || d->stier.empty()) return;
  d->inne = true;
  intern::lever_slipp(d->etikett, {Slipptype::Inn, d->stier});
}

gboolean ut_na(gpointer data) {
  auto* d = static_cast<Dra*>(data);
  d->ut = 0;
  avslutt(d);
  return G_SOURCE_REMOVE;
}

// GTK reports a leave just before every drop; held back to the next idle moment, it is
// cancelled by the drop that follows and sent when the drag really went elsewhere.
void forlat(Dra* d) {
  if (!d->ut) d->ut = g_idle_add(ut_na, d);
}

void slipp(Dra* d, GdkDragContext* k, guint tid) {
  auto stier = std::move(d->stier);
  if (k) gtk_drag_finish(k, !stier.empty(), FALSE, tid);
  glem(d);
  if (!stier.empty()) intern::lever_slipp(d->etikett, {Slipptype::Slipp, std::move(stier)});
}

void svar_status(Dra* d, GdkDragContext* k, guint tid) {
  gdk_drag_status(k, d->stier.empty() ? static_cast<GdkDragAction>(0) : som_kopi(k), tid);
}

bool var(Dra* d, GdkDragContext* k) { return d->kontekst && d->kontekst == k; }

gboolean over(GtkWidget* w, GdkDragContext* k, gint, gint, guint tid, gpointer data) {
  auto* d = static_cast<Dra*>(data);
  if (!var(d, k)) {
    // A drag inside the window (a link or picture of the page) and one without files
    // (text) are the page's, as WebKit handles them.
    if (gtk_drag_get_source_widget(k) || !har_uriliste(k)) return FALSE;
    ta_over(d, k);
  }
  if (!d->kjent) {
    // The status is given when the paths arrive: only local files are taken.
    if (!d->henter) {
      d->henter = true;
      gtk_drag_get_data(w, k, urilisten(), tid);
    }
    return TRUE;
  }
  svar_status(d, k, tid);
  inn(d);
  return TRUE;
}

void forlatt(GtkWidget* w, GdkDragContext* k, guint, gpointer data) {
  auto* d = static_cast<Dra*>(data);
  if (!var(d, k)) return;
  g_signal_stop_emission_by_name(w, "drag-leave");
  forlat(d);
}

gboolean slippet(GtkWidget* w, GdkDragContext* k, gint, gint, guint tid, gpointer data) {
  auto* d = static_cast<Dra*>(data);
  if (!var(d, k)) return FALSE;
  if (d->ut) g_source_remove(d->ut);
  d->ut = 0;
  if (d->kjent) {
    slipp(d, k, tid);
    return TRUE;
  }
  d->slippes = true;
  if (!d->henter) {
    d->henter = true;
    gtk_drag_get_data(w, k, urilisten(), tid);
  }
  return TRUE;
}

void mottatt(GtkWidget* w, GdkDragContext* k, gint, gint, GtkSelectionData* sd, guint, guint tid, gpointer data) {
  auto* d = static_cast<Dra*>(data);
  if (!var(d, k)) {
    if (d->sen && d->sen == k) {
      g_signal_stop_emission_by_name(w, "drag-data-received");
      g_object_unref(d->sen);
      d->sen = nullptr;
    }
    return;
  }
  g_signal_stop_emission_by_name(w, "drag-data-received");
  d->henter = false;
  d->kjent = true;
  const guchar* b = gtk_selection_data_get_data(sd);
  gint n = gtk_selection_data_get_length(sd);
  std::string tekst = b && n > 0 ? std::string(reinterpret_cast<const char*>(b), static_cast<size_t>(n)) : "";
  // A source that offers only to move its files is refused.
  if (som_kopi(k)) d->stier = lokale_stier(tekst);
  if (d->slippes) {
    slipp(d, k, tid);
    return;
  }
  svar_status(d, k, tid);
  inn(d);
}

Dra* dra_for(const std::string& vindu) {
  WebKitWebView* v = intern::visning(vindu);
  return v ? static_cast<Dra*>(g_object_get_data(G_OBJECT(v), NOKKEL)) : nullptr;
}

}  // namespace

std::vector<std::string> lokale_stier(const std::string& uriliste) {
  std::vector<std::string> ut;
  g_auto(GStrv) urier = g_uri_list_extract_uris(uriliste.c_str());
  const char* denne = g_get_host_name();
  for (char** u = urier; u && *u; ++u) {
    g_autofree char* vert = nullptr;
    g_autofree char* sti = g_filename_from_uri(*u, &vert, nullptr);
    if (!sti || !*sti) continue;
    // A file of another machine (a network share named by host) is not a path here.
    if (vert && *vert && g_ascii_strcasecmp(vert, "localhost") != 0 && g_ascii_strcasecmp(vert, denne) != 0) continue;
    ut.emplace_back(sti);
  }
  return ut;
}

void spill_slipp(const std::string& vindu, const std::string& uriliste, bool slipp_) {
  pa_hovedtraad([vindu, uriliste, slipp_]() {
    Dra* d = dra_for(vindu);
    if (!d) return;
    // A drop goes on from a played drag that entered and has not left; else it enters first.
    if (!slipp_ || d->kontekst || !d->kjent) {
      ta_over(d, nullptr);
      d->kjent = true;
      d->stier = lokale_stier(uriliste);
      inn(d);
    }
    if (!slipp_) return;
    forlat(d);
    if (d->ut) g_source_remove(d->ut);
    d->ut = 0;
    slipp(d, nullptr, 0);
  });
}

namespace intern {

void folg_slipp(WebKitWebView* visning, const std::string& etikett) {
  auto* d = new Dra;
  d->etikett = etikett;
  g_object_set_data_full(G_OBJECT(visning), NOKKEL, d, [](gpointer p) {
    auto* d = static_cast<Dra*>(p);
    glem(d);
    if (d->sen) g_object_unref(d->sen);
    delete d;
  });
  g_signal_connect(visning, "drag-motion", G_CALLBACK(over), d);
  g_signal_connect(visning, "drag-leave", G_CALLBACK(forlatt), d);
  g_signal_connect(visning, "drag-drop", G_CALLBACK(slippet), d);
  g_signal_connect(visning, "drag-data-received", G_CALLBACK(mottatt), d);
}

}  // namespace intern

}  // namespace nivra::plattform
