#include "platform/meny.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <optional>
#include <string>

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
  GtkWidget* knapp = nullptr;  // the menu button in the title strip
  std::map<std::string, Plass> plasser;       // own entries whose label may change
  std::map<std::string, GMenu*> undermenyer;  // own submenus, by id
  std::map<std::string, std::pair<std::string, bool>> underpa;  // own submenus: label, enabled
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

// GTK's menus take a submenu entry's sensitivity from no action, so an empty "Åpne nylig"
// would open onto nothing: the entry's widget is made insensitive by hand while its
// submenu's action is off. Applied again after every change, since GTK may make the
// widgets anew.
void undermenyer_i(GtkWidget* meny) {
  if (!meny || !GTK_IS_CONTAINER(meny)) return;
  GList* barn = gtk_container_get_children(GTK_CONTAINER(meny));
  for (GList* l = barn; l; l = l->next) {
    if (!GTK_IS_MENU_ITEM(l->data)) continue;
    GtkWidget* under = gtk_menu_item_get_submenu(GTK_MENU_ITEM(l->data));
    const char* e = gtk_menu_item_get_label(GTK_MENU_ITEM(l->data));
    for (const auto& [id, tilstand] : M->underpa)
      if (e && tilstand.first == e) gtk_widget_set_sensitive(GTK_WIDGET(l->data), tilstand.second);
    undermenyer_i(under);
  }
  g_list_free(barn);
}

void anvend_undermenyer() {
  if (M && M->knapp) undermenyer_i(GTK_WIDGET(gtk_menu_button_get_popup(GTK_MENU_BUTTON(M->knapp))));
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
      M->underpa[p.id] = {p.etikett, p.pa};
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

// Relabels GTK's own English button texts of a dialog (no translation is installed for a
// program that is only Norwegian): every button found under `w`.
void norske_knapper(GtkWidget* w) {
  if (GTK_IS_BUTTON(w)) {
    const char* e = gtk_button_get_label(GTK_BUTTON(w));
    std::string t = e ? e : "";
    if (t == "_Close" || t == "Close") gtk_button_set_label(GTK_BUTTON(w), "_Lukk");
    if (t == "C_redits" || t == "Credits") gtk_button_set_label(GTK_BUTTON(w), "_Takk");
    if (t == "_License" || t == "License") gtk_button_set_label(GTK_BUTTON(w), "_Lisens");
    gtk_button_set_use_underline(GTK_BUTTON(w), TRUE);
  }
  if (GTK_IS_CONTAINER(w)) {
    GList* barn = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* l = barn; l; l = l->next) norske_knapper(GTK_WIDGET(l->data));
    g_list_free(barn);
  }
  // The about dialog keeps its buttons in the header bar or the action area; both are
  // reached through the dialog's own children, the header bar through the title widget.
  if (GTK_IS_WINDOW(w))
    if (GtkWidget* topp = gtk_window_get_titlebar(GTK_WINDOW(w))) norske_knapper(topp);
}

void om(GSimpleAction*, GVariant*, gpointer) {
  static GtkWidget* apen = nullptr;
  if (apen) {
    gtk_window_present(GTK_WINDOW(apen));
    return;
  }
  GtkWidget* d = gtk_about_dialog_new();
  GtkAboutDialog* a = GTK_ABOUT_DIALOG(d);
  gtk_about_dialog_set_program_name(a, "Nivra");
  gtk_about_dialog_set_version(a, "Versjon " NIVRA_VERSJON);
  gtk_about_dialog_set_comments(a, "Lokal rensing av norske personopplysninger.\nIngenting forlater maskinen.");
  gtk_about_dialog_set_logo_icon_name(a, "no.nivra.app");
  gtk_window_set_title(GTK_WINDOW(d), "Om Nivra");
  if (GtkWindow* w = intern::vindu("main")) {
    gtk_window_set_transient_for(GTK_WINDOW(d), w);
    gtk_window_set_modal(GTK_WINDOW(d), TRUE);
  }
  gtk_window_set_destroy_with_parent(GTK_WINDOW(d), TRUE);
  g_signal_connect(d, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  g_signal_connect(d, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { apen = nullptr; }), nullptr);
  norske_knapper(d);
  apen = d;
  gtk_widget_show(d);
}

// F10 opens the menu, as in GNOME's programs; a second F10 closes it.
void vis_meny(GSimpleAction*, GVariant*, gpointer) {
  if (!M || !M->knapp) return;
  GtkToggleButton* k = GTK_TOGGLE_BUTTON(M->knapp);
  gtk_toggle_button_set_active(k, !gtk_toggle_button_get_active(k));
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

  // No desktop of this platform supplies the standard menus, so their titles and entries
  // are ours, in the language of the rest of the program. About sits in "Hjelp", where
  // GNOME's programs have it, so no menu is left empty.
  GMenu* program = g_menu_new();
  fyll(program, o.program);
  {
    GMenu* s = g_menu_new();
    fyll(s, {Punkt{o.avslutt, o.avslutt_etikett, o.avslutt_snarvei, true, false}});
    legg_seksjon(program, s);
  }
  legg_undermeny(M->linje, o.tittel.c_str(), program);

  GMenu* fil = g_menu_new();
  fyll(fil, o.fil);
  legg_seksjon(fil, seksjon_av({{"lukk", "Lukk vinduet", "<Primary>w", nullptr, G_CALLBACK(lukk), nullptr}}));
  legg_undermeny(M->linje, "Arkiv", fil);

  GMenu* rediger_ = g_menu_new();
  legg_seksjon(rediger_, seksjon_av({{"angre", "Angre", nullptr, "<Primary>z", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_UNDO},
                                     {"gjenta", "Gjør om", nullptr, "<Primary><Shift>z", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_REDO}}));
  legg_seksjon(rediger_, seksjon_av({{"klipp", "Klipp ut", nullptr, "<Primary>x", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_CUT},
                                     {"kopier", "Kopier", nullptr, "<Primary>c", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_COPY},
                                     {"lim", "Lim inn", nullptr, "<Primary>v", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_PASTE},
                                     {"alt", "Merk alt", nullptr, "<Primary>a", G_CALLBACK(rediger), WEBKIT_EDITING_COMMAND_SELECT_ALL}}));
  legg_undermeny(M->linje, "Rediger", rediger_);

  legg_undermeny(M->linje, "Vis", seksjon_av({{"fullskjerm", "Fullskjerm", "F11", nullptr, G_CALLBACK(fullskjerm), nullptr}}));

  GMenu* vindu = g_menu_new();
  legg_seksjon(vindu, seksjon_av({{"minimer", "Minimer", nullptr, nullptr, G_CALLBACK(minimer), nullptr},
                                  {"zoom", "Maksimer", nullptr, nullptr, G_CALLBACK(zoom), nullptr}}));
  legg_seksjon(vindu, seksjon_av({{"lukk", "Lukk vinduet", "<Primary>w", nullptr, G_CALLBACK(lukk), nullptr}}));
  legg_undermeny(M->linje, "Vindu", vindu);
  legg_undermeny(M->linje, "Hjelp", seksjon_av({{"om", "Om Nivra", nullptr, nullptr, G_CALLBACK(om), nullptr}}));
  {
    // Not an entry of the menu: only the key that opens it.
    GSimpleAction* a = g_simple_action_new("std-meny", nullptr);
    g_signal_connect(a, "activate", G_CALLBACK(vis_meny), nullptr);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(a));
    g_object_unref(a);
    const char* sn[] = {"F10", nullptr};
    gtk_application_set_accels_for_action(app, "app.std-meny", sn);
  }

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
  // The title strip under the button is the page's dark picture: the button takes the
  // white of the strip's own link buttons, whatever the GTK theme's colours are.
  GtkCssProvider* stil = gtk_css_provider_new();
  gtk_css_provider_load_from_data(stil,
                                  "button.nivra-meny { color: rgba(255,255,255,0.92); background: none; border: none;"
                                  " box-shadow: none; -gtk-icon-shadow: 0 1px 2px rgba(0,20,60,0.45); }"
                                  "button.nivra-meny:hover, button.nivra-meny:checked { color: #fff;"
                                  " background-color: rgba(255,255,255,0.18); }",
                                  -1, nullptr);
  GtkStyleContext* sk = gtk_widget_get_style_context(knapp);
  gtk_style_context_add_provider(sk, GTK_STYLE_PROVIDER(stil), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(sk, "nivra-meny");
  g_object_unref(stil);
  M->knapp = knapp;
  anvend_undermenyer();
  // The windows carry the program's icon (compiled in, see the shell's skrivebord folder).
  gtk_window_set_default_icon_name("no.nivra.app");
  gtk_overlay_add_overlay(lag, knapp);
  gtk_widget_show_all(knapp);
  return ok();
}

void sett_pa(const std::string& id, bool pa) {
  if (GSimpleAction* a = handling(id)) g_simple_action_set_enabled(a, pa);
  if (M && M->underpa.count(id)) M->underpa[id].second = pa;
  anvend_undermenyer();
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
  anvend_undermenyer();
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
  anvend_undermenyer();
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

void knappetekster(GtkWidget* w, std::vector<std::string>& ut) {
  if (GTK_IS_BUTTON(w) && gtk_widget_get_visible(w)) {
    const char* e = gtk_button_get_label(GTK_BUTTON(w));
    if (e) ut.push_back(e);
  }
  if (GTK_IS_CONTAINER(w)) {
    GList* barn = gtk_container_get_children(GTK_CONTAINER(w));
    for (GList* l = barn; l; l = l->next) knappetekster(GTK_WIDGET(l->data), ut);
    g_list_free(barn);
  }
  if (GTK_IS_WINDOW(w))
    if (GtkWidget* topp = gtk_window_get_titlebar(GTK_WINDOW(w))) knappetekster(topp, ut);
}

std::optional<Om> om_tilstand() {
  std::optional<Om> ut;
  GList* vinduer = gtk_window_list_toplevels();
  for (GList* l = vinduer; l; l = l->next) {
    if (!GTK_IS_ABOUT_DIALOG(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
    GtkAboutDialog* d = GTK_ABOUT_DIALOG(l->data);
    Om o;
    const char* t = gtk_window_get_title(GTK_WINDOW(d));
    o.tittel = t ? t : "";
    o.versjon = gtk_about_dialog_get_version(d) ? gtk_about_dialog_get_version(d) : "";
    const char* ikon = gtk_about_dialog_get_logo_icon_name(d);
    o.ikon = ikon && gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), ikon);
    knappetekster(GTK_WIDGET(d), o.knapper);
    ut = std::move(o);
    break;
  }
  g_list_free(vinduer);
  return ut;
}

void vis_om() { om(nullptr, nullptr, nullptr); }

void lukk_om() {
  GList* vinduer = gtk_window_list_toplevels();
  for (GList* l = vinduer; l; l = l->next)
    if (GTK_IS_ABOUT_DIALOG(l->data)) gtk_widget_destroy(GTK_WIDGET(l->data));
  g_list_free(vinduer);
}

bool apen() { return M && M->knapp && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(M->knapp)); }

bool vis_undermeny(const std::string& tittel, bool apne_) {
  if (!M || !M->knapp) return false;
  GtkToggleButton* k = GTK_TOGGLE_BUTTON(M->knapp);
  if (!apne_) {
    gtk_toggle_button_set_active(k, FALSE);
    return true;
  }
  if (!gtk_toggle_button_get_active(k)) gtk_toggle_button_set_active(k, TRUE);
  if (tittel.empty()) return true;
  GtkMenu* meny = gtk_menu_button_get_popup(GTK_MENU_BUTTON(M->knapp));
  if (!meny) return false;
  GList* barn = gtk_container_get_children(GTK_CONTAINER(meny));
  bool funnet = false;
  for (GList* l = barn; l; l = l->next) {
    if (!GTK_IS_MENU_ITEM(l->data)) continue;
    const char* e = gtk_menu_item_get_label(GTK_MENU_ITEM(l->data));
    if (e && tittel == e) {
      gtk_menu_shell_select_item(GTK_MENU_SHELL(meny), GTK_WIDGET(l->data));
      gtk_menu_shell_activate_item(GTK_MENU_SHELL(meny), GTK_WIDGET(l->data), FALSE);
      funnet = true;
      break;
    }
  }
  g_list_free(barn);
  return funnet;
}

}  // namespace nivra::plattform::meny
