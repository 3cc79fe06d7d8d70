#pragma once
// What the program's dialogs show, read from the toolkit's widgets, for the
// tests that drive the real program: the texts of the message dialogs (the
// alerts and the question sheets) and the name field of the file choosers
// on screen, with their X windows for captures.
#include <cstdint>
#include <string>
#include <vector>

namespace host::gtk {

struct ShownDialog {
  uint64_t xid = 0;           // 0 before the dialog is realised
  bool fileChooser = false;
  std::string message;        // a message dialog's text
  std::string informative;    // and its secondary text
  std::string name;           // a save chooser's name field
  std::vector<std::string> buttons;  // the labels of a message dialog's buttons
};

// The dialogs shown now (mapped toplevel dialogs), the newest last.
std::vector<ShownDialog> ShownDialogs();

}  // namespace host::gtk
