#include "platform/meny.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>

#include "platform/vindusintern.h"

namespace nivra::plattform::meny {

namespace {

struct Plass {
  GMenu* seksjon;
  int indeks;
  std::string snarvei;
};

struct Menytilstand {
  GMenu* linje = nullptr;
  std::map<std::string, Plass> plasser;       // own entries whose label may change
  std::map<std::string, GMenu*> undermenyer;  // own submenus, by id
  std::function<void(const std::string&)> valgt;
  std::vector<std::string> egne;
};
Menytilstand* M = nullptr;

GSimpleAction* handling(const std::string& navn) {
  GtkApplication* app = intern::app();
  if (!app) return nullptr;
  GAction* a = g_action_map_lookup_action(G_ACTION_MAP(app), navn.c_str());
  return a && G_IS_SIMPLE_ACTION(a) ? G_SIMPLE_ACTION(a) : nullptr;
}

void egen_valgt(GSimpleAction* a, GVariant*, gpointer) {
  if (M && M->valgt) M->valgt(g_action_get_name(G_ACTION(a)));
}

void undervalg(GSimpleAction*, GVariant* mal, gpointer) {
  if (M && M->valgt && mal && g_variant_is_of_type(mal, G_VARIANT_TYPE_STRING)) M->valgt(g_variant_get_string(mal, nullptr));
}

void bytt_tilstand(GSimpleAction* a, GVariant* v, gpointer) { g_simple_action_set_state(a, v); }

// A run of entries between separators is one section of the model.
void fyll(GMenu* meny, const std::vector<Punkt>& punkter) {
  GtkApplication* app = intern::app();
  GMenu* seksjon = g_menu_new();
  auto avslutt_seksjon = [&]() {
    if (g_menu_model_get_n_items(G_MENU_MODEL(seksjon)) > 0) g_menu_append_section(meny, nullptr, G_MENU_MODEL(seksjon));
    g_object_unref(seksjon);
    seksjon = g_menu_new();
  };
  for (const auto& p : punkter) {
    if (p.id.empty()) {
      avslutt_seksjon();
      continue;
    }
    M->egne.push_back(p.id);
    if (p.undermeny) {
      // The submenu's own action only says whether it can be opened.
      GSimpleAction* a = g_simple_action_new_stateful(p.id.c_str(), nullptr, g_variant_new_boolean(FALSE));
      g_signal_connect(a, "change-state", G_CALLBACK(bytt_tilstand), nullptr);
      g_simple_action_set_enabled(a, p.pa);
      g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
      g_object_unref(a);
      GSimpleAction* v = g_simple_action_new((p.id + "-punkt").c_str(), G_VARIANT_TYPE_STRING);
      g_signal_connect(v, "activate", G_CALLBACK(undervalg), nullptr);
      g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(v));
      g_object_unref(v);
      GMenu* under = g_menu_new();
      GMenuItem* i = g_menu_item_new_submenu(p.etikett.c_str(), G_MENU_MODEL(under));
      g_menu_item_set_attribute(i, "submenu-action", "s", ("app." + p.id).c_str());
      g_menu_append_item(seksjon, i);
      g_object_unref(i);
      M->undermenyer[p.id] = under;  // kept for the process
      continue;
    }
    GSimpleAction* a = g_simple_action_new(p.id.c_str(), nullptr);
    g_signal_connect(a, "activate", G_CALLBACK(egen_valgt), nullptr);
    g_simple_action_set_enabled(a, p.pa);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
    g_object_unref(a);
    if (!p.snarvei.empty()) {
      const char* sn[] = {p.snarvei.c_str(), nullptr};
      gtk_application_set_accels_for_action(app, ("app." + p.id).c_str(), sn);
    }
    GMenuItem* i = g_menu_item_new(p.etikett.c_str(), ("app." + p.id).c_str());
    M->plasser[p.id] = {seksjon, g_menu_model_get_n_items(G_MENU_MODEL(seksjon)), p.snarvei};
    g_menu_append_item(seksjon, i);
    g_object_unref(i);
  }
  avslutt_seksjon();
  g_object_unref(seksjon);
}

// --- the platform's standard entries --------------------------------------------------

void rediger(GSimpleAction*, GVariant*, gpointer kommando) {
  if (WebKitWebView* v = intern::visning("main")) webkit_web_view_execute_editing_command(v, static_cast<const char*>(kommando));
}

void om(GSimpleAction*, GVariant*, gpointer) {
  GtkWindow* w = intern::vindu("main");
  gtk_show_about_dialog(w, "program-name", "Nivra", "comments", "Lokal rensing av norske personopplysninger",
                        "logo-icon-name", "no.nivra.app", nullptr);
}

void lukk(GSimpleAction*, GVariant*, gpointer) {
  if (GtkWindow* w = intern::vindu("main")) gtk_window_close(w);
}

void minimer(GSimpleAction*, GVariant*, gpointer) {
  if (GtkWindow* w = intern::vindu("main")) gtk_window_iconify(w);
}

void zoom(GSimpleAction*, GVariant*, gpointer) {
  GtkWindow* w = intern::vindu("main");
  if (!w) return;
  if (gtk_window_is_maximized(w))
    gtk_window_unmaximize(w);
  else
    gtk_window_maximize(w);
}

void fullskjerm(GSimpleAction*, GVariant*, gpointer) {
  GtkWindow* w = intern::vindu("main");
  GdkWindow* gw = w ? gtk_widget_get_window(GTK_WIDGET(w)) : nullptr;
  if (!gw) return;
  if (gdk_window_get_state(gw) & GDK_WINDOW_STATE_FULLSCREEN)
    gtk_window_unfullscreen(w);
  else
    gtk_window_fullscreen(w);
}

struct Standard {
  const char* navn;
  const char* etikett;
  const char* snarvei;  // bound to the action
  const char* vist;     // shown only: the page handles these keys itself
  GCallback kall;
  const char* data;
};

void standard(GMenu* seksjon, const Standard& s) {
  GtkApplication* app = intern::app();
  std::string navn = std::string("std-") + s.navn;
  if (!g_action_map_lookup_action(G_ACTION_MAP(app), navn.c_str())) {
    GSimpleAction* a = g_simple_action_new(navn.c_str(), nullptr);
    g_signal_connect(a, "activate", s.kall, const_cast<char*>(s.data));
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
    g_object_unref(a);
    if (s.snarvei) {
      const char* sn[] = {s.snarvei, nullptr};
      gtk_application_set_accels_for_action(app, ("app." + navn).c_str(), sn);
    }
  }
  GMenuItem* i = g_menu_item_new(s.etikett, ("app." + navn).c_str());
  if (s.vist) g_menu_item_set_attribute(i, "accel", "s", s.vist);
  g_menu_append_item(seksjon, i);
  g_object_unref(i);
}

GMenu* seksjon_av(std::initializer_list<Standard> punkter) {
  GMenu* s = g_menu_new();
  for (const auto& p : punkter) standard(s, p);
  return s;
}

void legg_seksjon(GMenu* meny, GMenu* s) {
  g_menu_append_section(meny, nullptr, G_MENU_MODEL(s));
  g_object_unref(s);
}

void legg_undermeny(GMenu* linje, const char* tittel, GMenu* under) {
  g_menu_append_submenu(linje, tittel, G_MENU_MODEL(under));
  g_object_unref(under);
}

void les_modell(GMenuModel* m, const std::string& meny, std::vector<Tilstand>& ut) {
  GtkApplication* app = intern::app();
  for (int i = 0, n = g_menu_model_get_n_items(m); i < n; ++i) {
    if (GMenuModel* s = g_menu_model_get_item_link(m, i, G_MENU_LINK_SECTION)) {
      les_modell(s, meny, ut);
      g_object_unref(s);
      continue;
    }
    Tilstand t;
    t.meny = meny;
    g_autofree char* etikett = nullptr;
    g_autofree char* handling_ = nullptr;
    g_autofree char* undervalg_ = nullptr;
    g_menu_model_get_item_attribute(m, i, G_MENU_ATTRIBUTE_LABEL, "s", &etikett);
    g_menu_model_get_item_attribute(m, i, G_MENU_ATTRIBUTE_ACTION, "s", &handling_);
    g_menu_model_get_item_attribute(m, i, "submenu-action", "s", &undervalg_);
    t.etikett = etikett ? etikett : "";
    GVariant* mal = g_menu_model_get_item_attribute_value(m, i, G_MENU_ATTRIBUTE_TARGET, nullptr);
    std::string navn = handling_ ? handling_ : undervalg_ ? undervalg_ : "";
    if (navn.rfind("app.", 0) == 0) navn = navn.substr(4);
    t.id = mal && g_variant_is_of_type(mal, G_VARIANT_TYPE_STRING) ? g_variant_get_string(mal, nullptr) : navn;
    t.pa = !navn.empty() && g_action_group_get_action_enabled(G_ACTION_GROUP(app), navn.c_str());
    if (handling_) {
      g_autofree char* detaljert = g_action_print_detailed_name(handling_, mal);
      g_auto(GStrv) sn = gtk_application_get_accels_for_action(app, detaljert);
      for (char** s = sn; s && *s; ++s) t.snarveier.push_back(*s);
    }
    if (mal) g_variant_unref(mal);
    GMenuModel* under = g_menu_model_get_item_link(m, i, G_MENU_LINK_SUBMENU);
    ut.push_back(std::move(t));
    if (under) {
      les_modell(under, meny.empty() ? ut.back().etikett : meny + "/" + ut.back().etikett, ut);
      g_object_unref(under);
    }
  }
}

}  // namespace

Status bygg(const Oppsett& o, std::function<void(const std::string&)> valgt) {
  GtkApplication* app = intern::app();
  GtkOverlay* lag = intern::overlegg("main");
  if (!app || !lag) return feil("hovedvinduet finnes ikke");
  if (M) return feil("menyen er bygd allerede");
  M = new Menytilstand();  // lives as long as the process
  M->valgt = std::move(valgt);
  M->linje = g_menu_new();

  // The application menu: About, the own entries, and the own quit entry last.
  GMenu* program = g_menu_new();
  legg_seksjon(program, seksjon_av({{"om", "About Nivra", nullptr, nullptr, G_CALLBACK(om), nullptr}}));
  fyll(program, o.program);
  {
    GMenu* s = g_menu_new();
    fyll(s, {Punkt{o.avslutt, o.avslutt_etikett, o.avslutt_snarvei, true, false}});
    legg_seksjon(program, s);
  }
  legg_undermeny(M->linje, o.tittel.c_str(), program);

  GMenu* fil = g_menu_new();
  fyll(fil, o.fil);
  legg_seksjon(fil, seksjon_av({{"lukk", "Close Window", "<Primary>w", nullptr, G_CALLBACK(lukk), nullptr}}));
  legg_undermeny(M->linje, "File", fil);

  GMenu* rediger_ = g_menu_new();
  legg_seksjon(rediger_, seksjon_av({{"angre", "Undo", nullptr, "<Primary>z", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_UNDO},
                                     {"gjenta", "Redo", nullptr, "<Primary><Shift>z", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_REDO}}));
  legg_seksjon(rediger_, seksjon_av({{"klipp", "Cut", nullptr, "<Primary>x", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_CUT},
                                     {"kopier", "Copy", nullptr, "<Primary>c", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_COPY},
                                     {"lim", "Paste", nullptr, "<Primary>v", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_PASTE},
                                     {"alt", "Select All", nullptr, "<Primary>a", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_SELECT_ALL}}));
  legg_undermeny(M->linje, "Edit", rediger_);

  legg_undermeny(M->linje, "View", seksjon_av({{"fullskjerm", "Full Screen", "F11", nullptr, G_CALLBACK(fullskjerm), nullptr}}));

  GMenu* vindu = g_menu_new();
  legg_seksjon(vindu, seksjon_av({{"minimer", "Minimize", nullptr, nullptr, G_CALLBACK(minimer), nullptr},
                                  {"zoom", "Zoom", nullptr, nullptr, G_CALLBACK(zoom), nullptr}}));
  legg_seksjon(vindu, seksjon_av({{"lukk", "Close Window", "<Primary>w", nullptr, G_CALLBACK(lukk), nullptr}}));
  legg_undermeny(M->linje, "Window", vindu);
  legg_undermeny(M->linje, "Help", g_menu_new());

  // Shown from a button where the page leaves room for window buttons, so the page keeps
  // the whole window.
  GtkWidget* knapp = gtk_menu_button_new();
  gtk_menu_button_set_use_popover(GTK_MENU_BUTTON(knapp), FALSE);
  gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(knapp), G_MENU_MODEL(M->linje));
  gtk_button_set_image(GTK_BUTTON(knapp), gtk_image_new_from_icon_name("open-menu-symbolic", GTK_ICON_SIZE_BUTTON));
  gtk_button_set_relief(GTK_BUTTON(knapp), GTK_RELIEF_NONE);
  gtk_widget_set_tooltip_text(knapp, "Meny");
  gtk_widget_set_halign(knapp, GTK_ALIGN_START);
  gtk_widget_set_valign(knapp, GTK_ALIGN_START);
  gtk_widget_set_margin_start(knapp, 14);
  gtk_widget_set_margin_top(knapp, 12);
  gtk_widget_set_can_focus(knapp, FALSE);
  gtk_overlay_add_overlay(lag, knapp);
  gtk_widget_show_all(knapp);
  return ok();
}

void sett_pa(const std::string& id, bool pa) {
  if (GSimpleAction* a = handling(id)) g_simple_action_set_enabled(a, pa);
}

Status sett_etikett(const std::string& id, const std::string& etikett) {
  if (!M) return feil("menyen er ikke bygd");
  auto it = M->plasser.find(id);
  if (it == M->plasser.end()) return feil("ukjent menypunkt " + id);
  // Entries of a menu model do not change; the entry is replaced in its place.
  GMenuItem* i = g_menu_item_new(etikett.c_str(), ("app." + id).c_str());
  g_menu_remove(it->second.seksjon, it->second.indeks);
  g_menu_insert_item(it->second.seksjon, it->second.indeks, i);
  g_object_unref(i);
  return ok();
}

Status sett_undermeny(const std::string& id, const std::vector<std::pair<std::string, std::string>>& punkter) {
  if (!M) return feil("menyen er ikke bygd");
  auto it = M->undermenyer.find(id);
  if (it == M->undermenyer.end()) return feil("ukjent undermeny " + id);
  g_menu_remove_all(it->second);
  for (const auto& [pid, navn] : punkter) {
    GMenuItem* i = g_menu_item_new(navn.c_str(), nullptr);
    g_menu_item_set_action_and_target_value(i, ("app." + id + "-punkt").c_str(), g_variant_new_string(pid.c_str()));
    g_menu_append_item(it->second, i);
    g_object_unref(i);
  }
  return ok();
}

std::vector<Tilstand> tilstand() {
  std::vector<Tilstand> ut;
  if (M) les_modell(G_MENU_MODEL(M->linje), "", ut);
  return ut;
}

bool trykk_snarvei(const std::string& snarvei) {
  GtkWindow* w = intern::vindu("main");
  GdkWindow* gw = w ? gtk_widget_get_window(GTK_WIDGET(w)) : nullptr;
  guint tast = 0;
  GdkModifierType mod{};
  gtk_accelerator_parse(snarvei.c_str(), &tast, &mod);
  if (!gw || tast == 0) return false;
  GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
  e->key.window = GDK_WINDOW(g_object_ref(gw));
  e->key.send_event = TRUE;
  e->key.time = GDK_CURRENT_TIME;
  e->key.state = mod;
  e->key.keyval = tast;
  GdkKeymapKey* nokler = nullptr;
  gint n = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_window_get_display(gw)), tast, &nokler, &n) && n > 0)
    e->key.hardware_keycode = static_cast<guint16>(nokler[0].keycode);
  g_free(nokler);
  GdkSeat* sete = gdk_display_get_default_seat(gdk_window_get_display(gw));
  if (sete) gdk_event_set_device(e, gdk_seat_get_keyboard(sete));
  gtk_main_do_event(e);
  gdk_event_free(e);
  return true;
}

}  // namespace nivra::plattform::meny
