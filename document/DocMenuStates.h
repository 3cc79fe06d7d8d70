#pragma once
// The enabling, checks and titles one menu update decides for the commands
// of a document. Every command starts disabled and unchecked at each update;
// the document fills this record, which the menu bar then takes (and tests
// read).
#include <cstdint>
#include <map>
#include <string>

struct MenuCommandState {
  bool enabled = false;
  bool disabled = false;  // disabled over the framework's own enabling
  int32_t checked = -1;  // -1 untouched, else 0 or 1
  // A title from a resource list item (list 0: none), followed by the text
  // when there is one; with list 0 and a text, the text is the whole title.
  int32_t titleList = 0;
  int32_t titleItem = 0;
  bool hasTitleText = false;
  std::string titleText;  // UTF-8
};

class CBartender;
class DocMenuStates;
// The menu bar takes the states: enabled ones are enabled, explicitly
// disabled ones disabled, checks and titles set. Nothing without a bar.
void ApplyMenuStates(const DocMenuStates& states, CBartender* bartender);

class DocMenuStates {
 public:
  void Enable(int32_t command) { itsStates[command].enabled = true; }
  // Disabled even when the framework's own update enabled it.
  void Disable(int32_t command) {
    itsStates[command].enabled = false;
    itsStates[command].disabled = true;
  }
  void Check(int32_t command, bool checked) { itsStates[command].checked = checked ? 1 : 0; }
  void Title(int32_t command, int32_t list, int32_t item) {
    MenuCommandState& s = itsStates[command];
    s.titleList = list;
    s.titleItem = item;
    s.hasTitleText = false;
    s.titleText.clear();
  }
  void Title(int32_t command, int32_t list, int32_t item, const std::string& text) {
    Title(command, list, item);
    itsStates[command].hasTitleText = true;
    itsStates[command].titleText = text;
  }

  bool IsEnabled(int32_t command) const {
    auto it = itsStates.find(command);
    return it != itsStates.end() && it->second.enabled;
  }
  bool IsChecked(int32_t command) const {
    auto it = itsStates.find(command);
    return it != itsStates.end() && it->second.checked == 1;
  }
  // The state of the command (a disabled, untouched one when not named).
  MenuCommandState Get(int32_t command) const {
    auto it = itsStates.find(command);
    return it != itsStates.end() ? it->second : MenuCommandState{};
  }
  const std::map<int32_t, MenuCommandState>& All() const { return itsStates; }
  void Clear() { itsStates.clear(); }

 private:
  std::map<int32_t, MenuCommandState> itsStates;
};
