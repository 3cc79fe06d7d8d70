/*
 * Checks that a path names an executable regular file and starts it through GLib without waiting
 * for it to end.
 */
#include "host/Process.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // Directories can pass the X_OK test too, hence the regular-file check.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

bool SpawnDetached(const std::string& path) {
  if (!IsExecutableFile(path)) return false;
  gchar* argv[] = {const_cast<gchar*>(path.c_str()), nullptr};
  GError* error = nullptr;
  gboolean ok = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                              &error);
  if (error) g_error_free(error);
  return ok != FALSE;
}

}  // namespace host
