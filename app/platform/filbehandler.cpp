/*
 * Finds the user's script and launcher folders and the running program's own path, and starts that
 * program anew. The folders are only named here, not created.
 */
#include "platform/filbehandler.h"

#include <glib.h>
#include <unistd.h>

#include <climits>

namespace nivra::plattform {

namespace fs = std::filesystem;

fs::path filbehandlerskript() { return fs::path(g_get_user_data_dir()) / "nautilus" / "scripts"; }

fs::path startermappe() { return fs::path(g_get_user_data_dir()) / "applications"; }

std::optional<std::string> eget_program() {
  char buf[PATH_MAX + 1];
  // readlink writes no terminating NUL, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return std::nullopt;
  std::string sti(buf, static_cast<std::size_t>(n));
  // The kernel marks a program whose file is gone; scripts must not point at that.
  constexpr std::string_view borte = " (deleted)";
  // The strict comparison requires something before the 10-character mark.
  if (sti.size() > borte.size() && sti.compare(sti.size() - borte.size(), borte.size(), borte) == 0)
    return std::nullopt;
  if (sti.empty() || sti.front() != '/') return std::nullopt;
  return sti;
}

void apne_nivra() {
  auto program = eget_program();
  if (!program) return;
  // argv points into program, which must outlive the spawn call.
  gchar* argv[] = {program->data(), nullptr};
  GError* e = nullptr;
  auto flagg = static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL | G_SPAWN_STDIN_FROM_DEV_NULL);
  if (!g_spawn_async(nullptr, argv, nullptr, flagg, nullptr, nullptr, nullptr, &e)) g_clear_error(&e);
}

}  // namespace nivra::plattform
