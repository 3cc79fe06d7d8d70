#include "host/DragData.h"

#include <glib.h>

namespace host {

std::string FilePathOfUri(std::string_view uri) {
  std::string text(uri);
  gchar* host = nullptr;
  gchar* path = g_filename_from_uri(text.c_str(), &host, nullptr);
  // A file of another machine is not a local path.
  const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0;
  g_free(host);
  if (path == nullptr || !local) {
    g_free(path);
    return {};
  }
  std::string result(path);
  g_free(path);
  return result;
}

std::vector<std::string> FilePathsOfUriList(std::string_view list) {
  std::vector<std::string> paths;
  // Lines end with CR LF (or LF); a NUL ends the text early.
  std::string text(list.substr(0, list.find('\0')));
  gchar** uris = g_uri_list_extract_uris(text.c_str());
  if (uris == nullptr) return paths;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    std::string path = FilePathOfUri(*uri);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  g_strfreev(uris);
  return paths;
}

std::string UriListOfPaths(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& path : paths) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri == nullptr) continue;
    list += uri;
    list += "\r\n";
    g_free(uri);
  }
  return list;
}

}  // namespace host
