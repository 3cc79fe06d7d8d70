#include "host/Launch.h"

#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace host {

namespace {

std::atomic<FileOpener> gOpener{nullptr};

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int LaunchDefault(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return -1;
  const gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  g_free(uri);
  return ok ? 0 : -1;
}

int LaunchProgram(const std::string& path, const std::string& application) {
  gchar* argv[] = {const_cast<gchar*>(application.c_str()), const_cast<gchar*>(path.c_str()), nullptr};
  const gboolean ok = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr,
                                    nullptr);
  return ok ? 0 : -1;
}

}  // namespace

int OpenFileWithDefaultApplication(const std::string& path) { return OpenFileWithApplication(path, std::string()); }

int OpenFileWithApplication(const std::string& path, const std::string& application) {
  if (!IsFile(path) || path[0] != '/') return -1;
  if (!application.empty() && (application[0] != '/' || !IsExecutable(application))) return -1;
  if (const FileOpener opener = gOpener.load()) return opener(path, application);
  return application.empty() ? LaunchDefault(path) : LaunchProgram(path, application);
}

void SetFileOpener(FileOpener opener) { gOpener.store(opener); }

}  // namespace host
