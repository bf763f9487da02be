// The host of bench/jsc.sh: runs one script in a fresh JavaScriptCore context with three
// functions of its own: skriv (a line to standard error), naa (milliseconds, monotonic), topp
// (the process's peak memory in MB) and minne (its resident memory now, in MB), MB (the first
// argument) as a number and STEG (the second, or an empty string).
#include <jsc/jsc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
static void skriv(const char* s) { fprintf(stderr, "%s\n", s); }
static double naa(void) { struct timespec t; clock_gettime(CLOCK_MONOTONIC, &t); return t.tv_sec * 1000.0 + t.tv_nsec / 1e6; }
static double felt(const char* navn) { FILE* f = fopen("/proc/self/status", "r"); char l[256]; double r = 0; size_t n = strlen(navn); while (fgets(l, sizeof l, f)) if (!strncmp(l, navn, n)) r = atof(l + n) / 1024; fclose(f); return r; }
static double rss(void) { return felt("VmHWM:"); }
static double naaRss(void) { return felt("VmRSS:"); }
int main(int argc, char** argv) {
  gchar* kode; gsize n;
  if (!g_file_get_contents(argv[1], &kode, &n, NULL)) return 1;
  JSCContext* c = jsc_context_new();
  JSCValue* g = jsc_context_get_global_object(c);
  jsc_value_object_set_property(g, "skriv", jsc_value_new_function(c, "skriv", G_CALLBACK(skriv), NULL, NULL, G_TYPE_NONE, 1, G_TYPE_STRING));
  jsc_value_object_set_property(g, "naa", jsc_value_new_function(c, "naa", G_CALLBACK(naa), NULL, NULL, G_TYPE_DOUBLE, 0));
  jsc_value_object_set_property(g, "topp", jsc_value_new_function(c, "topp", G_CALLBACK(rss), NULL, NULL, G_TYPE_DOUBLE, 0));
  jsc_value_object_set_property(g, "minne", jsc_value_new_function(c, "minne", G_CALLBACK(naaRss), NULL, NULL, G_TYPE_DOUBLE, 0));
  jsc_value_object_set_property(g, "STEG", jsc_value_new_string(c, argc > 3 ? argv[3] : ""));
  jsc_value_object_set_property(g, "MB", jsc_value_new_number(c, argc > 2 ? atof(argv[2]) : 1));
  JSCValue* r = jsc_context_evaluate(c, kode, n);
  JSCException* e = jsc_context_get_exception(c);
  if (e) { fprintf(stderr, "unntak: %s\n", jsc_exception_report(e)); return 2; }
  (void)r; return 0;
}
