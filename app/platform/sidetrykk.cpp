/*
 * Prints a web view's page to a PDF through GTK's file printer. On the main thread the view is
 * looked up, the target, paper and page range are set, and the print operation is started without
 * waiting for it. A heap-allocated job then carries the callback through the signals: a failure is
 * only noted, and the finish signal, which WebKit sends in both cases, reports the result and
 * releases the operation and the job.
 */
#include "platform/sidetrykk.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/nettvindu.h"
#include "platform/vindusintern.h"

namespace nivra::plattform {

namespace {

struct Trykkjobb {
  std::function<void(Status)> ferdig;
  std::string feiltekst;
  bool feilet = false;
};

// Copies the error text, since the GError belongs to the signal. The job must outlive this call,
// because the finish signal still reads it.
void trykk_feilet(WebKitPrintOperation*, GError* f, gpointer data) {
  auto* j = static_cast<Trykkjobb*>(data);
  j->feilet = true;
  j->feiltekst = f && f->message ? f->message : "ukjent feil";
}

void trykk_ferdig(WebKitPrintOperation* op, gpointer data) {
  std::unique_ptr<Trykkjobb> j(static_cast<Trykkjobb*>(data));
  // The handlers hold the raw job pointer, which is freed when this function returns, so they are
  // disconnected first.
  g_signal_handlers_disconnect_by_data(op, data);
  g_object_unref(op);
  j->ferdig(j->feilet ? Status(feil("WebKit: " + j->feiltekst)) : ok());
}

}  // namespace

void skriv_side_som_pdf(const std::string& vindu, double bredde_pt, double hoyde_pt, const std::filesystem::path& fil,
                        std::function<void(Status)> ferdig) {
  // Captures copies, as the work may run after the caller has returned; mutable lets the callback
  // be moved into the job.
  pa_hovedtraad([=]() mutable {
    WebKitWebView* v = intern::visning(vindu);
    if (!v) {
      ferdig(feil("Vinduet " + vindu + " finnes ikke."));
      return;
    }
    GError* f = nullptr;
    gchar* uri = g_filename_to_uri(fil.c_str(), nullptr, &f);
    if (!uri) {
      std::string t = f ? f->message : "ugyldig sti";
      g_clear_error(&f);
      ferdig(feil(t));
      return;
    }
    GtkPrintSettings* ps = gtk_print_settings_new();
    gtk_print_settings_set_printer(ps, "Print to File");
    gtk_print_settings_set(ps, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(ps, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    GtkPaperSize* papir = gtk_paper_size_new_custom("nivra", "Nivra", bredde_pt, hoyde_pt, GTK_UNIT_POINTS);
    GtkPageSetup* oppsett = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(oppsett, papir);
    gtk_page_setup_set_orientation(oppsett, GTK_PAGE_ORIENTATION_PORTRAIT);
    // Margins come from the page setup only; the page's own @page margins are not used.
    for (auto sett : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin, gtk_page_setup_set_left_margin,
                      gtk_page_setup_set_right_margin})
      sett(oppsett, 0, GTK_UNIT_POINTS);
    gtk_print_settings_set_paper_size(ps, papir);
    // One rectangle is one page. GTK paginates, and a rectangle whose height in points rounds
    // a hair above the paper's spills a sliver onto a second page; only the first is printed.
    GtkPageRange forste = {0, 0};
    gtk_print_settings_set_print_pages(ps, GTK_PRINT_PAGES_RANGES);
    gtk_print_settings_set_page_ranges(ps, &forste, 1);
    WebKitPrintOperation* op = webkit_print_operation_new(v);
    webkit_print_operation_set_print_settings(op, ps);
    webkit_print_operation_set_page_setup(op, oppsett);
    g_object_unref(ps);
    g_object_unref(oppsett);
    gtk_paper_size_free(papir);
    auto* j = new Trykkjobb{std::move(ferdig), {}, false};
    g_signal_connect(op, "failed", G_CALLBACK(trykk_feilet), j);
    g_signal_connect(op, "finished", G_CALLBACK(trykk_ferdig), j);
    // Shows no dialog and returns before the printing is done; the finish handler drops the
    // reference kept in op.
    webkit_print_operation_print(op);
  });
}

}  // namespace nivra::plattform
