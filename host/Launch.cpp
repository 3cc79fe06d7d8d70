/*
 * Opens files with other programs through GIO and GLib, and finds the desktop entries that
 * describe those programs. The opening functions check their paths first, then hand over to the
 * installed FileOpener if there is one, and only otherwise start something. The lookups return the
 * entry file's path, which OpenFileWithDesktopEntry accepts, or an empty string.
 */
#include "host/Launch.h"

#include <gio/gio.h>
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace host {

namespace {

// Atomic, and loaded once per call, so the null test and the call use the same pointer.
std::atomic<FileOpener> gOpener{nullptr};

// Tests existence only, following symbolic links; a directory passes too.
bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

bool IsExecutable(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int LaunchDefault(const std::string& path) {
  // Needs an absolute path, which the caller has checked, and escapes special characters.
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return -1;
  const gboolean ok = g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
  g_free(uri);
  return ok ? 0 : -1;
}

int LaunchProgram(const std::string& path, const std::string& application) {
  // argv[0] is the program itself, then the path as one argument, so spaces need no quoting. The
  // casts only satisfy GLib's signature.
  gchar* argv[] = {const_cast<gchar*>(application.c_str()), const_cast<gchar*>(path.c_str()), nullptr};
  // Without the do-not-reap flag GLib collects the child itself, so no process id is kept. Success
  // means the program started, not that it opened the file.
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

std::string FindDesktopApplication(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos) return std::string();
  std::string name = id;
  const std::string suffix = ".desktop";
  // The suffix is added only when absent: "org.example.App" and "org.example.App.desktop" look up
  // the same entry.
  if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    name += suffix;
  GDesktopAppInfo* info = g_desktop_app_info_new(name.c_str());
  if (info == nullptr) return std::string();
  const char* file = g_desktop_app_info_get_filename(info);
  // The name belongs to info, so it is copied before the unref.
  std::string result = file != nullptr ? file : "";
  g_object_unref(info);
  return result;
}

std::string FindDefaultApplicationForExtension(const std::string& extension) {
  if (extension.empty() || extension.find('/') != std::string::npos) return std::string();
  const std::string sample = "file." + extension;
  gboolean uncertain = FALSE;
  // No content is passed, so the type comes from the name alone: "txt" is asked as "file.txt".
  gchar* type = g_content_type_guess(sample.c_str(), nullptr, 0, &uncertain);
  if (type == nullptr) return std::string();
  std::string result;
  if (GAppInfo* app = g_app_info_get_default_for_type(type, FALSE)) {
    // Only desktop entries have a file to name; another sort of GAppInfo leaves the result empty.
    if (G_IS_DESKTOP_APP_INFO(app)) {
      const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app));
      if (file != nullptr) result = file;
    }
    g_object_unref(app);
  }
  g_free(type);
  return result;
}

int OpenFileWithDesktopEntry(const std::string& path, const std::string& desktopFile) {
  if (!IsFile(path) || path[0] != '/' || !IsFile(desktopFile) || desktopFile[0] != '/') return -1;
  if (const FileOpener opener = gOpener.load()) return opener(path, desktopFile);
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(desktopFile.c_str());
  if (info == nullptr) return -1;
  GFile* file = g_file_new_for_path(path.c_str());
  GList* files = g_list_append(nullptr, file);
  const gboolean ok = g_app_info_launch(G_APP_INFO(info), files, nullptr, nullptr);
  // Frees the list nodes only; the GFile in it has its own reference to drop.
  g_list_free(files);
  g_object_unref(file);
  g_object_unref(info);
  return ok ? 0 : -1;
}

void SetFileOpener(FileOpener opener) { gOpener.store(opener); }

}  // namespace host
