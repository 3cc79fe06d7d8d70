/*
 * Links pop-up menus of preset numbers to numeric fields, in both directions. On a click,
 * SyncMenuWithValue reads the field, turns its number into a menu command through a preset table
 * and marks that item before the menu opens. On a choice, DoCommand takes the table the other way,
 * from command to number, writes the number into the field and has the field send the value
 * command. Stroke widths come from an installed service instead of a table and are matched by name
 * and width. The subclasses differ mainly in their table and in what they mark when nothing
 * matches.
 */
#include "widgets/ValuePopups.h"

#include <iterator>

#include "foundation/Numbers.h"
#include "framework/PopupMenu.h"
#include "widgets/DialogText.h"

SPIRELLE_REGISTER_CLASS(XValuePopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XDegsPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XPercentsPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XSpecialPercentsPopupPane, XPercentsPopupPane)
SPIRELLE_REGISTER_CLASS(XMiterLimitPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XStrokesPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XFontPointsPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XTextRepeatsPopUpPane, XValuePopupPane)

namespace {

// One menu item and the number it stands for. The tables are searched from the top in both
// directions, so a repeated command or value would only ever find its first row.
struct Preset {
  int32_t command;
  double value;
};

// Degrees, in table order.
constexpr Preset kDegrees[] = {
    {6200, 0},    {6201, 180},  {6202, -180}, {6203, 90},   {6204, -90},  {6205, 60},   {6206, -60},
    {6207, 45},   {6208, -45},  {6209, 30},   {6210, -30},  {6211, 20},   {6212, -20},  {6213, 10},
    {6214, -10},  {6215, 120},  {6216, -120}, {6217, 150},  {6218, -150}, {6219, 135},  {6220, -135},
    {6221, 225},  {6222, 270},  {6223, 315},  {6224, 360},  {6225, 720},  {6226, 1080}, {6227, 1440},
    {6228, 1800},
};

// Percentages, in table order (6372 is none).
constexpr Preset kPercents[] = {
    {6351, 100},  {6352, 10},     {6353, 25},  {6354, 33.33}, {6355, 50},  {6356, 75},  {6357, 150},
    {6358, 200},  {6359, 300},    {6360, 500}, {6361, 5},     {6362, 95},  {6363, 66.67}, {6364, 90},
    {6365, 0},    {6366, -10},    {6367, -25}, {6368, -33.33}, {6369, -50}, {6370, -75}, {6371, -100},
    {6373, -5},   {6374, 1},      {6375, 2},   {6376, 98},    {6377, 99},  {6378, 80},  {6379, 70},
    {6380, 60},   {6381, 40},     {6382, 30},  {6383, 20},    {6384, 0.1}, {6385, 0.5}, {6386, 2.5},
};

// Miter limits: the value written; recognised as well, with 3.8637 for 6303.
constexpr Preset kMiters[] = {
    {6301, 10}, {6302, 4}, {6303, 3.863708}, {6304, 11.4737}, {6305, 5.7588}, {6306, 2.6131}, {6307, 2},
    {6308, 1.4142},
};
constexpr double kMiter6303Short = 3.8637;

// Font sizes, in table order.
constexpr Preset kFontSizes[] = {
    {6517, 0.25}, {6518, 0.5}, {6519, 0.75}, {6501, 1},   {6502, 2},   {6503, 3},   {6504, 4},
    {6505, 5},    {6506, 6},   {6507, 7},    {6508, 8},   {6509, 9},   {6510, 10},  {6511, 11},
    {6512, 12},   {6513, 13},  {6514, 14},   {6520, 18},  {6521, 24},  {6522, 36},  {6523, 48},
    {6524, 64},   {6525, 72},  {6526, 96},   {6527, 144},
};

// The comparison is exact: 33.33 finds 6354, while 33.3333 finds nothing. Zero can mean "no
// preset" because no table uses it as a command.
template <size_t N>
int32_t CommandOf(const Preset (&table)[N], double value) {
  for (const Preset& p : table)
    if (p.value == value) return p.command;
  return 0;
}

// On a miss the output is left untouched, so callers must test the result before using it. A null
// output turns the call into a plain membership test.
template <size_t N>
bool ValueOf(const Preset (&table)[N], int32_t command, double* value) {
  for (const Preset& p : table)
    if (p.command == command) {
      if (value != nullptr) *value = p.value;
      return true;
    }
  return false;
}

// Dereferences the field at once; each caller checks for null first.
double StoredValue(const XDialogText* field) { return field->GetStoredValue(); }

// Borrowed, never deleted here. It is null until a service is installed, so each user tests it.
StrokePresetsServices* gStrokePresets = nullptr;

}  // namespace

int32_t DegreePresetCommand(double value) { return CommandOf(kDegrees, value); }
int32_t PercentPresetCommand(double value) { return CommandOf(kPercents, value); }
int32_t MiterPresetCommand(double value) {
  // Tested apart from the table because 3.8637 does not equal the table's 3.863708. Both select
  // 6303, but choosing 6303 writes 3.863708.
  if (value == kMiter6303Short) return 6303;
  return CommandOf(kMiters, value);
}
int32_t FontSizePresetCommand(double value) { return CommandOf(kFontSizes, value); }
bool DegreePresetValue(int32_t command, double* value) { return ValueOf(kDegrees, command, value); }
bool PercentPresetValue(int32_t command, double* value) { return ValueOf(kPercents, command, value); }
bool MiterPresetValue(int32_t command, double* value) { return ValueOf(kMiters, command, value); }
bool FontSizePresetValue(int32_t command, double* value) { return ValueOf(kFontSizes, command, value); }

// ---------------------------------------------------------------------------
// The base

XValuePopupPane::XValuePopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XArrowPopupPane(menuId, a.menuPlacement, a.arrowOrientation, a.arrowSize, a.arrowPlacement, a.menuFont,
                      a.enclosure, a.supervisor, a.buttonKind, a.bezelMode, a.titleList, a.titleItem, a.command,
                      a.icons[0], a.icons[1], a.icons[2], a.icons[3], a.width, a.height, a.h, a.v,
                      a.horizontalSizing, a.verticalSizing, a.themeCode, a.adornment, a.rounded, a.iconAboveTitle,
                      a.controlSize) {}

XValuePopupPane::~XValuePopupPane() = default;

void XValuePopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

// The -1 is resolved once, at this call, so the field has to be linked beforehand. Linking another
// field later does not change the command kept here.
void XValuePopupPane::SetValueCommand(CommandNumber command) {
  itsValueCommand = command == -1 && itsValueField != nullptr ? itsValueField->GetFieldCommand() : command;
}

// A pop-up that keeps this default, as the stroke and text-repeat ones do, never writes through
// WritePreset.
bool XValuePopupPane::PresetValue(CommandNumber, double*) const { return false; }

void XValuePopupPane::WriteValue(double value) {
  if (itsValueField == nullptr) return;
  // The number goes in before the command is sent, so whoever handles the command finds the new
  // value in the field.
  itsValueField->SetValue(true, value);
  itsValueField->DoCommand(itsValueCommand);
}

bool XValuePopupPane::WritePreset(CommandNumber command) {
  double value = 0;
  if (itsValueField == nullptr || !PresetValue(command, &value)) return false;
  WriteValue(value);
  return true;
}

// A command that is no preset, or any command while no field is linked, goes on to the arrow
// pop-up's own handling.
bool XValuePopupPane::DoCommand(CommandNumber command, void* argument) {
  if (WritePreset(command)) return true;
  return XArrowPopupPane::DoCommand(command, argument);
}

void XValuePopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  // Done at every click, since the field may have been edited since the menu was last open.
  SyncMenuWithValue();
  XArrowPopupPane::DoClick(point, modifiers);
}

// ---------------------------------------------------------------------------
// Degrees

XDegsPopupPane::XDegsPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {}

XDegsPopupPane::~XDegsPopupPane() = default;

bool XDegsPopupPane::PresetValue(CommandNumber command, double* value) const {
  return DegreePresetValue(command, value);
}

void XDegsPopupPane::SetRangeMode(bool on, CommandNumber range1, CommandNumber range2, CommandNumber range3) {
  // A call that keeps the mode also keeps the old range commands. To replace them, switch the mode
  // off and on again.
  if ((itsRangeMode != 0) == on) return;
  itsRangeMode = on ? 1 : 0;
  if (itsMenu != nullptr) {
    // Range mode needs several checks at once, one for the range item and one for the degree
    // preset, so multiple check and the pop-up flag are set opposite to each other.
    itsMenu->SetMultiCheck(on);
    itsMenu->SetPopUpFlag(!on);
  }
  const CommandNumber given[3] = {range1, range2, range3};
  // Stays true after the first 0, so the kept commands have no gaps: 5, 0, 7 is stored as 5, 0, 0.
  // DoCommand relies on this when it takes an empty second slot to mean a single range.
  bool ended = false;
  for (int i = 0; i < 3; ++i) {
    ended = ended || given[i] == 0;
    itsRangeCommands[i] = ended ? 0 : given[i];
  }
  // Clears the choice made under the previous mode; an owner that wants a range marked sets it
  // after this call.
  itsSelectedRange = 0;
}

void XDegsPopupPane::SyncMenuWithValue() {
  const int32_t c = itsValueField != nullptr ? DegreePresetCommand(StoredValue(itsValueField)) : 0;
  if (itsRangeMode == 0) {
    // A degree preset may be missing from this particular menu, so it is looked up before being
    // selected. Without a match no item stays current.
    if (c != 0 && FindMenuCommand(c))
      SelectItemByCommand(c);
    else
      SetCurrentItem(0);
    return;
  }
  // In this mode checks are added one by one, so those of the last opening are removed first.
  UncheckAllItems();
  if (itsMenu == nullptr) return;
  if (FindMenuCommand(itsSelectedRange)) CheckMenuCommand(itsSelectedRange);
  if (c != 0 && FindMenuCommand(c)) {
    CheckMenuCommand(c);
    // Preselection depends on the degree preset alone; a checked range item does not count.
    itsMenu->SetNoPreselection(false);
  } else {
    itsMenu->SetNoPreselection(true);
  }
}

bool XDegsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (WritePreset(command)) return true;
  if (itsValueField != nullptr) {
    if (command != 0 && command == itsRangeCommands[0]) {
      // A single range works as a switch: choosing it twice selects it and then returns to 0. With
      // two or three ranges, choosing the selected one again leaves it selected.
      if (itsRangeCommands[1] == 0)
        itsSelectedRange = itsSelectedRange == command ? 0 : command;
      else
        itsSelectedRange = command;
      // The field's number has not changed; the command is sent so that its handler can pick up
      // the new range selection.
      itsValueField->DoCommand(itsValueCommand);
      return true;
    }
    // Unused slots hold 0, so command 0 must be kept from matching them.
    if (command != 0 && (command == itsRangeCommands[1] || command == itsRangeCommands[2])) {
      itsSelectedRange = command;
      itsValueField->DoCommand(itsValueCommand);
      return true;
    }
  }
  // Skips the value pop-up's DoCommand, whose preset lookup has already failed above.
  return XArrowPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Percentages

XPercentsPopupPane::XPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {}

XPercentsPopupPane::~XPercentsPopupPane() = default;

bool XPercentsPopupPane::PresetValue(CommandNumber command, double* value) const {
  return PercentPresetValue(command, value);
}

void XPercentsPopupPane::SyncMenuWithValue() {
  // With a hidden or disabled field the menu keeps its present mark instead of being cleared.
  if (itsValueField == nullptr || !itsValueField->IsShownOnScreen() || !itsValueField->IsEnabled()) return;
  const int32_t c = PercentPresetCommand(StoredValue(itsValueField));
  if (c != 0)
    SelectItemByCommand(c);
  else
    SetCurrentItem(0);
}

XSpecialPercentsPopupPane::XSpecialPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XPercentsPopupPane(menuId, a) {}

XSpecialPercentsPopupPane::~XSpecialPercentsPopupPane() = default;

void XSpecialPercentsPopupPane::SetSpecialCommands(CommandNumber special, CommandNumber leave) {
  itsSpecialCommand = special;
  itsLeaveCommand = leave;
}

void XSpecialPercentsPopupPane::SyncMenuWithValue() {
  // Unlike the parent, this clears the mark when the field is absent or not visible, and still
  // follows a disabled field.
  if (itsValueField == nullptr || !itsValueField->IsVisible()) {
    SetCurrentItem(0);
    return;
  }
  const int32_t c = PercentPresetCommand(StoredValue(itsValueField));
  if (c != 0)
    SelectItemByCommand(c);
  else
    SetCurrentItem(0);
}

bool XSpecialPercentsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField == nullptr) return XPercentsPopupPane::DoCommand(command, argument);
  if (command != 0 && command == itsSpecialCommand) {
    // The special item writes no number; the field only passes the command on.
    itsValueField->DoCommand(command);
    return true;
  }
  // Sent before the parent handles the choice. For 6355 the field sends the leave command first,
  // then receives 50 and sends the value command.
  itsValueField->DoCommand(itsLeaveCommand);
  return XPercentsPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Miter limits and stroke widths

StrokePresetsServices::~StrokePresetsServices() = default;
// Replaces the pointer without deleting the earlier service; null uninstalls it.
void InstallStrokePresetsServices(StrokePresetsServices* services) { gStrokePresets = services; }
StrokePresetsServices* GetStrokePresetsServices() { return gStrokePresets; }

XMiterLimitPopupPane::XMiterLimitPopupPane(const ArrowPopupArgs& a) : XValuePopupPane(kMiterMenuId, a) {}

XMiterLimitPopupPane::~XMiterLimitPopupPane() = default;

bool XMiterLimitPopupPane::PresetValue(CommandNumber command, double* value) const {
  return MiterPresetValue(command, value);
}

void XMiterLimitPopupPane::SyncMenuWithValue() {
  // A missing field counts as no match, so the mark is cleared.
  const int32_t c = itsValueField != nullptr ? MiterPresetCommand(StoredValue(itsValueField)) : 0;
  if (c != 0)
    SelectItemByCommand(c);
  else
    SetCurrentItem(0);
}

XStrokesPopupPane::XStrokesPopupPane(bool sharedMenu, bool withEditItem, const ArrowPopupArgs& a)
    : XValuePopupPane(kStrokesMenuId, a), itsSharedMenu(sharedMenu) {
  StrokePresetsServices* presets = GetStrokePresetsServices();
  // The service must be installed before the pane is built; otherwise an own menu stays unfilled
  // until FillStrokesMenu is called. The shared menu arrives already filled, so withEditItem has
  // no effect on it.
  if (presets != nullptr) {
    if (sharedMenu)
      ReplaceMenu(presets->GetSharedStrokesMenu(), false);
    else if (itsMenu != nullptr)
      presets->BuildStrokesMenu(itsMenu, withEditItem);
  }
  // Comes after the replacement above so that the size is set on the menu actually in use.
  if (itsMenu != nullptr && a.menuFont) itsMenu->SetControlSize(GetThemeFont() == host::kThemeFontSystem ? 0 : 1);
}

XStrokesPopupPane::~XStrokesPopupPane() = default;  // the arrow pop-up deletes only an own menu

void XStrokesPopupPane::FillStrokesMenu(bool withEditItem) {
  StrokePresetsServices* presets = GetStrokePresetsServices();
  if (itsMenu != nullptr && presets != nullptr) presets->BuildStrokesMenu(itsMenu, withEditItem);
}

void XStrokesPopupPane::SyncMenuWithValue() {
  StrokePresetsServices* presets = GetStrokePresetsServices();
  if (itsValueField != nullptr && presets != nullptr && presets->CountStrokePresets() > 0) {
    const double v = StoredValue(itsValueField);
    for (int32_t i = 1; i <= presets->CountStrokePresets(); ++i) {
      xCFStringHandler name;
      double width = 0;
      presets->GetStrokePreset(i, &name, &width);
      // Stroke presets share one command, so the item is selected by title. A field holding 1.0004
      // matches a width of 1, and the earliest preset within tolerance wins.
      if (IsWithinTolerance(width, v, 0.001)) {
        SelectItemByTitle(&name);
        return;
      }
    }
  }
  // Reached without a field, service or presets, and when no width is close enough.
  SetCurrentItem(0);
}

bool XStrokesPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (command != kStrokePresetCommand) return XValuePopupPane::DoCommand(command, argument);
  StrokePresetsServices* presets = GetStrokePresetsServices();
  xCFStringHandler title;
  // The command does not tell which preset was chosen, so the checked item's title is looked up
  // among the preset names. With nothing checked the title stays empty and no value is written.
  const int32_t checked = GetCheckedItem();
  if (checked > 0) itsMenu->GetItemTitle(checked, &title);
  if (itsValueField != nullptr && presets != nullptr && presets->CountStrokePresets() > 0 && !title.IsEmpty()) {
    for (int32_t i = 1; i <= presets->CountStrokePresets(); ++i) {
      xCFStringHandler name;
      double width = 0;
      presets->GetStrokePreset(i, &name, &width);
      if (name.IsEqualTo(&title)) {
        WriteValue(width);
        break;
      }
    }
  }
  // The preset command counts as handled even when no width was written.
  return true;
}

// ---------------------------------------------------------------------------
// Font sizes and text repeats

XFontPointsPopupPane::XFontPointsPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {}

XFontPointsPopupPane::~XFontPointsPopupPane() = default;

bool XFontPointsPopupPane::PresetValue(CommandNumber command, double* value) const {
  return FontSizePresetValue(command, value);
}

void XFontPointsPopupPane::SyncMenuWithValue() {
  if (itsValueField == nullptr) {
    SetCurrentItem(0);
    return;
  }
  // While the tab item is current it is kept, whatever number the field holds.
  if (GetCurrentCommand() == kFontSizeTabCommand) return;
  int32_t c = FontSizePresetCommand(StoredValue(itsValueField));
  // A size outside the table, such as 15, selects the "other" item; so does a table size that this
  // menu does not contain.
  if (c == 0) c = kFontSizeOtherCommand;
  SelectItemByCommand(FindMenuCommand(c) ? c : kFontSizeOtherCommand);
}

XTextRepeatsPopUpPane::XTextRepeatsPopUpPane(int16_t menuId, const ArrowPopupArgs& a)
    : XValuePopupPane(menuId, a) {}

XTextRepeatsPopUpPane::~XTextRepeatsPopUpPane() = default;

void XTextRepeatsPopUpPane::SyncMenuWithValue() {
  if (itsValueField == nullptr) {
    SetCurrentItem(0);
    return;
  }
  const CommandNumber current = GetCurrentCommand();
  // The field's number plays no part here. The first and last items stay current once chosen, and
  // any other state falls back to the default item.
  if (current == kTextRepeatFirst || current == kTextRepeatLast) return;
  SelectItemByCommand(kTextRepeatDefault);
}
