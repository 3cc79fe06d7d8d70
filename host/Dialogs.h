#pragma once
// The platform's file choosers and alerts shown as sheets. A sheet is
// attached to its parent window, modal to it, and answers later from the
// main loop; without a parent the dialog runs application-modal and answers
// before the call returns. Chosen files come back as local absolute paths
// only: a location the chooser offers that is not a local file is refused.
#include <functional>
#include <string>
#include <vector>

#include "host/Alert.h"

namespace host {

class HostWindow;
class NativeView;

enum class FileDialogKind { kSave, kOpen, kChooseFolder };

struct FileDialogSpec {
  FileDialogKind kind = FileDialogKind::kOpen;
  std::string title;    // not set when empty
  std::string message;  // shown above the chooser; not shown when empty
  std::string prompt;   // the accepting button's label; the toolkit's own when empty
  std::string directory;     // the folder it opens in; the toolkit's choice when empty
  std::string proposedName;  // save: the name field
  bool multiple = false;     // open: several files may be chosen
  // Allowed extensions (without the dot), in order; empty allows any file.
  std::vector<std::string> fileTypes;
  bool canHideExtension = false;        // save with one file type
  bool dontConfirmReplacement = false;  // save: no question over an existing file
  bool canCreateFolders = false;
  NativeView* accessory = nullptr;  // save: shown below the chooser (not owned)
  // save: told the name accepted (its last component) first; it may retype
  // the chooser by it (RetypeSaveDialog) and answers true when the name
  // stands as typed. Otherwise, with allowed extensions, a name whose
  // extension is none of them takes the first (NameWithAllowedExtension),
  // and the chooser asks about replacing a file of that name before it
  // answers.
  std::function<bool(const std::string& name)> accepting;
};

struct FileDialogAnswer {
  int code = 0;  // 1 accepted, 0 cancelled
  std::vector<std::string> paths;
};

using FileDialogDone = std::function<void(const FileDialogAnswer&)>;
// The button pressed (1 to 3), or 0 when none was.
using AlertDone = std::function<void(int button)>;

// With a parent the dialog is a sheet on it and `done` runs later; without
// one it runs modally and `done` has run when the call returns. Without an
// installed platform the answer is cancelled (file dialogs) or the first
// button (alerts), given at once.
void ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done);
void ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done);

// A save chooser open now with this accessory takes new allowed extensions
// (a format chosen in the accessory); a name in its field that ends with one
// of the previous extensions takes the first new one instead. Nothing when no
// chooser shows the accessory.
void RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes);
// The name with its extension (after the last dot, compared without case)
// replaced by newType when the extension is one of oldTypes; else the name
// unchanged. An empty newType changes nothing.
std::string SwapNameExtension(const std::string& name, const std::vector<std::string>& oldTypes,
                              const std::string& newType);
// The name when its extension (after the last dot, compared without case;
// a leading dot starts no extension) is one of the types, or there are
// none; else the name with the first type added after a dot (one dot when
// the name ends with one).
std::string NameWithAllowedExtension(const std::string& name, const std::vector<std::string>& types);

}  // namespace host
