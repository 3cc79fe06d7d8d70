/*
 * Answers the path of one of the user's folders by its kind, from what GLib reports.
 */
#include "host/SpecialFolders.h"

#include <glib.h>

namespace host {

namespace {
// Null becomes empty, "/home/u//" becomes "/home/u", and a lone "/" stays.
std::string Trimmed(const char* path) {
  std::string s = path ? path : "";
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string BelowHome(const char* child) {
  const char* home = g_get_home_dir();
  if (!home || !*home) return {};
  return Trimmed(home) + "/" + child;
}
}  // namespace

std::string SpecialFolderPath(int kind) {
  switch (kind) {
    case kSpecialFolderPreferences:
      return Trimmed(g_get_user_config_dir());
    case kSpecialFolderAppSupport:
      return Trimmed(g_get_user_data_dir());
    case kSpecialFolderDocuments: {
      // GLib may answer null when no documents folder is configured, hence the fallback below the
      // home folder.
      const char* docs = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
      if (docs && *docs) return Trimmed(docs);
      return BelowHome("Documents");
    }
    case kSpecialFolderState:
      return Trimmed(g_get_user_state_dir());
    default:
      return {};
  }
}

}  // namespace host
