// Shared by the platform's own GTK files only: the live GTK objects behind a window label.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "platform/slipp.h"

namespace nivra::plattform::intern {

GtkApplication* app();
GtkWindow* vindu(const std::string& etikett);
WebKitWebView* visning(const std::string& etikett);
// The layer above the page, where native controls of the title strip sit.
GtkOverlay* overlegg(const std::string& etikett);

// Follows drags of files from outside over a window's view (slipp.cpp).
void folg_slipp(WebKitWebView* visning, const std::string& etikett);
// Hands what the drag did to the shell's receiver, when there is one (nettvindu.cpp).
void lever_slipp(const std::string& etikett, const Slipp& s);
// Ends an asynchronous script call whose answer is not used: frees the answer and the error.
void slutt_skriptkall(GObject* kilde, GAsyncResult* res);

}  // namespace nivra::plattform::intern
