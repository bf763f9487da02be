/* The yardstick for Nivra's start-up: a bare WebKitGTK window that serves the same built
 * pages from a folder under the same scheme, answers the page's commands with "{}", and
 * once the page has loaded runs the same probe script as the measured program. It prints
 * "TESTSVAR <json>" and exits, like the test program does. */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <stdio.h>
#include <string.h>

/* Both are set once in main before the page loads and only read by the callbacks: mappe borrows
   argv, while skript is a heap buffer kept until the process exits. */
static const char* mappe;
static char* skript;

static void skjema(WebKitURISchemeRequest* req, gpointer d) {
  (void)d;
  const char* sti = webkit_uri_scheme_request_get_path(req);
  if (!sti || strcmp(sti, "/") == 0) sti = "/index.html";
  char* fil = g_build_filename(mappe, sti, NULL);
  gchar* innhold = NULL;
  gsize n = 0;
  if (!g_file_get_contents(fil, &innhold, &n, NULL)) {
    GError* f = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "ikke funnet");
    webkit_uri_scheme_request_finish_error(req, f);
    g_error_free(f);
    g_free(fil);
    return;
  }
  const char* type = g_str_has_suffix(sti, ".html") ? "text/html" : g_str_has_suffix(sti, ".js") ? "text/javascript" : "application/octet-stream";
  /* The stream takes over innhold and releases it with g_free, so only the path is freed here. */
  GInputStream* s = g_memory_input_stream_new_from_data(innhold, (gssize)n, g_free);
  webkit_uri_scheme_request_finish(req, s, (gint64)n, type);
  g_object_unref(s);
  g_free(fil);
}

static gboolean melding(WebKitUserContentManager* m, JSCValue* v, WebKitScriptMessageReply* svar, gpointer d) {
  (void)m; (void)d;
  /* The reply is a string of four characters, quotes included: parsed once as JSON it gives the
     string {}, parsed again an empty object. */
  JSCValue* ut = jsc_value_new_string(jsc_value_get_context(v), "\"{}\"");
  webkit_script_message_reply_return_value(svar, ut);
  g_object_unref(ut);
  return TRUE;
}

/* Ends the process from inside the main loop. A script that fails gives no value, and the line
   then reads "TESTSVAR null", still with status 0. */
static void ferdig(GObject* k, GAsyncResult* r, gpointer d) {
  (void)d;
  JSCValue* v = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(k), r, NULL);
  char* j = v ? jsc_value_to_json(v, 0) : NULL;
  printf("TESTSVAR %s\n", j ? j : "null");
  fflush(stdout);
  exit(0);
}

static void lastet(WebKitWebView* w, WebKitLoadEvent e, gpointer d) {
  (void)d;
  /* The signal fires at several stages of a load. The script runs as a function body, so it must
     use return to hand back a value, and a returned promise is awaited. */
  if (e == WEBKIT_LOAD_FINISHED)
    webkit_web_view_call_async_javascript_function(w, skript, -1, NULL, NULL, NULL, NULL, ferdig, NULL);
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "bruk: %s SIDEMAPPE SKRIPT [BREDDExHØYDE]\n", argv[0]);
    return 2;
  }
  mappe = argv[1];
  if (!g_file_get_contents(argv[2], &skript, NULL, NULL)) return 2;
  gtk_init(NULL, NULL);
  WebKitWebContext* ctx = webkit_web_context_new_ephemeral();
  webkit_web_context_register_uri_scheme(ctx, "app", skjema, NULL, NULL);
  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(ucm, "nivra", NULL);
  g_signal_connect(ucm, "script-message-with-reply-received::nivra", G_CALLBACK(melding), NULL);
  GtkWidget* vindu = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  int bredde = 1100, hoyde = 720;
  /* Both numbers must be read: "1280x800" gives 2 and is used, "1280" gives 1 and ends the run. */
  if (argc == 4 && sscanf(argv[3], "%dx%d", &bredde, &hoyde) != 2) return 2;
  gtk_window_set_default_size(GTK_WINDOW(vindu), bredde, hoyde);
  /* The context and the content manager can only be set at construction, hence g_object_new with
     properties. */
  GtkWidget* w = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, "user-content-manager", ucm, NULL));
  g_signal_connect(w, "load-changed", G_CALLBACK(lastet), NULL);
  gtk_container_add(GTK_CONTAINER(vindu), w);
  gtk_widget_show_all(vindu);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(w), "app://main/index.html");
  gtk_main();
  return 0;
}
