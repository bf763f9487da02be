// Shared by the platform's own GTK files only: the live GTK objects behind a window label.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace nivra::plattform::intern {

GtkApplication* app();
GtkWindow* vindu(const std::string& etikett);
WebKitWebView* visning(const std::string& etikett);
// The layer above the page, where native controls of the title strip sit.
GtkOverlay* overlegg(const std::string& etikett);

}  // namespace nivra::plattform::intern
