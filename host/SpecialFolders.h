#pragma once
// The user's folders in place of Preferences, Application Support and
// Documents: the XDG configuration folder, the XDG data folder and the XDG
// documents folder (each falling back to the conventional folder below the
// home folder); and the XDG state folder, for what a program keeps of its
// own runs that is neither a setting nor a document. Paths are UTF-8 without a trailing '/'; empty when no home
// folder can be found.
#include <string>

namespace host {

enum SpecialFolderKind : int {
  kSpecialFolderPreferences = 0,  // $XDG_CONFIG_HOME or ~/.config
  kSpecialFolderAppSupport = 1,   // $XDG_DATA_HOME or ~/.local/share
  kSpecialFolderDocuments = 2,    // XDG documents folder or ~/Documents
  kSpecialFolderState = 3,        // $XDG_STATE_HOME or ~/.local/state
};

// The folder of that kind (not created); empty for an unknown kind.
std::string SpecialFolderPath(int kind);

}  // namespace host
