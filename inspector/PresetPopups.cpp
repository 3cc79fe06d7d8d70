/*
 * Ties preset menus to the numeric fields beside them. Small tables pair menu commands with values
 * and are searched both ways: SyncMenuWithValue goes from the field's stored value to the item to
 * mark, and the PresetValue overrides go from a chosen command to the value to write. Menus that
 * follow the inspected element retitle or rebuild their items in SyncMenuWithValue, and DoCommand
 * then takes the value from the element again or from what that last sync stored. Flags such as
 * the automatic states, the sample type and the blend mode are shared with the owner, so they have
 * to be current before a sync.
 */
#include "inspector/PresetPopups.h"

#include <algorithm>

#include "document/AppSettings.h"
#include "document/DocPanels.h"
#include "element_kinds/LineSet.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "colour/PaintStyle.h"
#include "foundation/Numbers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "inspector/FrequencyPopups.h"
#include "widgets/DialogText.h"

SPIRELLE_REGISTER_CLASS(XContrastPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XNumAnglePopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XNumStrokePopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XNumIgnoreWidthPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XSamplePopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XTimeLengthPercentsPopupPane, XPercentsPopupPane)
SPIRELLE_REGISTER_CLASS(XTransparencyPopupPane, XValuePopupPane)
SPIRELLE_REGISTER_CLASS(XDegsLineSetRangePopupPane, XDegsPopupPane)
SPIRELLE_REGISTER_CLASS(XLineSetNumPopupPane, XValuePopupPane)

using namespace preset_popups;

namespace {

// A menu command and the value it stands for. Values are compared exactly, so a field holding
// 33.3333 does not match the 33.33 entry.
struct Preset {
  int32_t command;
  double value;
};

// In the order they are matched.
constexpr Preset kContrast[] = {
    {6351, 100}, {6352, 10},    {6353, 25},  {6354, 33.33}, {6355, 50},  {6356, 75},  {6357, 150},
    {6358, 200}, {6359, 300},   {6360, 500}, {6361, 5},     {6362, 95},  {6363, 66.67}, {6364, 90},
    {6365, 0},   {6366, -10},   {6367, -25}, {6368, -33},   {6369, -50}, {6370, -75}, {6371, -100},
    {6373, -5},  {6374, 1},     {6375, 2},   {6376, 98},    {6377, 99},
};

// The contrast pairs in another order, plus 80, 70, 60, 40, 30 and 20 under 6378 to 6383. No value
// or command occurs twice in the table, so the order does not affect a result; keep it that way
// when adding entries. 6372 is left out because the length pop-up uses that command for the rest
// of the path.
constexpr Preset kTransparency[] = {
    {6351, 100}, {6352, 10},  {6353, 25},  {6354, 33.33}, {6355, 50},   {6356, 75},  {6357, 150}, {6358, 200},
    {6359, 300}, {6360, 500}, {6374, 1},   {6375, 2},     {6361, 5},    {6362, 95},  {6376, 98},  {6377, 99},
    {6363, 66.67}, {6364, 90}, {6365, 0},  {6373, -5},    {6366, -10},  {6367, -25}, {6368, -33}, {6369, -50},
    {6370, -75}, {6371, -100}, {6378, 80}, {6379, 70},    {6380, 60},   {6381, 40},  {6382, 30},  {6383, 20},
};

// The percentages of the length pop-up, in matching order.
constexpr Preset kLength[] = {
    {6351, 100}, {6352, 10},  {6353, 25},    {6354, 33.33}, {6355, 50},  {6356, 75},  {6357, 150},
    {6358, 200}, {6359, 300}, {6360, 500},   {6361, 5},     {6362, 95},  {6363, 66.67}, {6364, 90},
    {6365, 0},   {6366, -10}, {6367, -25},   {6368, -33},   {6369, -50}, {6370, -75}, {6371, -100},
};

constexpr Preset kSampleSizes[] = {{9351, 1}, {9352, 2}, {9353, 5}, {9354, 10}};

// The relative strokes in matching order and their labels.
struct Relative {
  int32_t command;
  double factor;
  const char* label;
};
// A label ends after its opening bracket; the sync adds the measure and the closing one. Order
// counts here: where the field's decimals give two factors the same text, the earlier entry gets
// the check.
constexpr Relative kRelativeStrokes[] = {
    {6401, 1, " +100% ("},     {6409, -1, " -100% ("},    {6402, 0.75, " +75% ("}, {6408, -0.75, " -75% ("},
    {6403, 0.5, " +50% ("},    {6407, -0.5, " -50% ("},   {6404, 0.25, " +25% ("}, {6406, -0.25, " -25% ("},
};

// Returns the command of the first entry with exactly this value, or 0 for none, so 0 must not be
// used as a command in a table. In kContrast, -33 gives 6368 while -33.33 gives 0.
template <size_t N>
int32_t CommandOf(const Preset (&table)[N], double value) {
  for (const Preset& p : table)
    if (p.value == value) return p.command;
  return 0;
}

// On a miss *value keeps what it held, so callers must look at the result first. A null pointer
// just asks whether the command is in the table.
template <size_t N>
bool ValueOf(const Preset (&table)[N], int32_t command, double* value) {
  for (const Preset& p : table)
    if (p.command == command) {
      if (value != nullptr) *value = p.value;
      return true;
    }
  return false;
}

// Multi-check menus whose checks only SyncMenuWithValue sets.
void KeepChecksAsSynced(CPopupMenu* menu) {
  if (menu == nullptr) return;
  menu->SetMultiCheck(true);
  menu->SetPopUpFlag(false);
  menu->SetPrepareBeforePopUp(false);
}

// The present item count serves as the insert position, which puts the new item behind the last
// one. Without a Mac menu the call does nothing.
void AppendItem(CPopupMenu* menu, CommandNumber command, const xCFStringHandler& title) {
  if (menu->GetMacMenu() != nullptr)
    menu->GetMacMenu()->InsertItem(command, &title, menu->CountItems(), 0, nullptr, nullptr);
}

void AppendSeparator(CPopupMenu* menu) {
  if (menu->GetMacMenu() != nullptr) menu->GetMacMenu()->AppendSeparator(menu->CountItems());
}

// Both units fall back to 0 while there are no application settings.
int32_t StrokeUnit() { return gAppSettings != nullptr ? gAppSettings->StrokeUnits : 0; }
int32_t LengthUnit() { return gAppSettings != nullptr ? gAppSettings->Units : 0; }

// The text as the field shows it, for pop-ups that match by displayed text instead of by stored
// value.
xCFStringHandler FieldText(XDialogText* field) {
  xCFStringHandler t;
  field->GetText(&t);
  return t;
}

}  // namespace

int32_t preset_popups::ContrastPresetCommand(double value) { return CommandOf(kContrast, value); }
bool preset_popups::ContrastPresetValue(int32_t command, double* value) { return ValueOf(kContrast, command, value); }
int32_t preset_popups::TransparencyPresetCommand(double value) { return CommandOf(kTransparency, value); }
bool preset_popups::TransparencyPresetValue(int32_t command, double* value) {
  return ValueOf(kTransparency, command, value);
}
// The two directions differ in reach: this lookup knows just kLength, while LengthPresetValue also
// accepts commands that PercentPresetValue knows. A value written through such a command may
// therefore find no item here.
int32_t preset_popups::LengthPresetCommand(double value) { return CommandOf(kLength, value); }
bool preset_popups::LengthPresetValue(int32_t command, double* value) {
  // The presets the menus may hold beyond the matched ones keep the
  // toolkit's values.
  return ValueOf(kLength, command, value) || PercentPresetValue(command, value);
}

// ---------------------------------------------------------------------------
// Contrast

XContrastPopupPane::XContrastPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  itsValueCommand = kContrastValueCommand;
}

XContrastPopupPane::~XContrastPopupPane() = default;

bool XContrastPopupPane::PresetValue(CommandNumber command, double* value) const {
  return ContrastPresetValue(command, value);
}

void XContrastPopupPane::SyncMenuWithValue() {
  int32_t command = kContrastCustomCommand;
  if (itsAutomatic != 0) {
    command = kContrastAutoCommand;
  } else if (itsValueField != nullptr) {
    // The test below is on the command, not on the value, because a contrast of 0 is itself a
    // preset (6365).
    const int32_t c = ContrastPresetCommand(itsValueField->GetStoredValue());
    if (c != 0) command = c;
  }
  SelectItemByCommand(command);
}

// ---------------------------------------------------------------------------
// Angle

XNumAnglePopupPane::XNumAnglePopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  itsValueCommand = kAngleValueCommand;
}

XNumAnglePopupPane::~XNumAnglePopupPane() = default;

bool XNumAnglePopupPane::PresetValue(CommandNumber command, double* value) const {
  return DegreePresetValue(command, value);
}

void XNumAnglePopupPane::SyncMenuWithValue() {
  int32_t command = kAngleCustomCommand;
  if (itsAutomaticAngle != 0) {
    command = kAngleAutoCommand;
  } else if (itsValueField != nullptr) {
    // As with the tables here, a result of 0 means no preset and leaves the custom item selected.
    const int32_t c = DegreePresetCommand(itsValueField->GetStoredValue());
    if (c != 0) command = c;
  }
  SelectItemByCommand(command);
}

// ---------------------------------------------------------------------------
// Relative strokes

XNumStrokePopupPane::XNumStrokePopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  // The negative-stroke item and one of the width items can be checked at the same time, which
  // needs a multi-check menu.
  KeepChecksAsSynced(itsMenu);
}

XNumStrokePopupPane::~XNumStrokePopupPane() = default;

// Takes the thickness from the effective paint style. The menu titles and the written values both
// start from this number, so they agree. Callers must have tested itsElement for null.
double XNumStrokePopupPane::StrokeThickness() const {
  xPaintStyleObject style;
  itsElement->GetEffectivePaintStyle(&style);
  return style.itsThickness;
}

void XNumStrokePopupPane::SyncMenuWithValue() {
  UncheckAllItems();
  if (itsMenu == nullptr) return;
  // The negative item is handled before the element is looked at, so it follows its flags even
  // when no element or field is linked.
  EnableMenuCommand(kStrokeNegativeCommand, itsNegativeAllowed != 0);
  if (itsNegativeAllowed != 0 && itsNegativeStroke == 1) CheckMenuCommand(kStrokeNegativeCommand);
  bool checked = false;
  if (itsElement != nullptr && itsValueField != nullptr) {
    const double w = StrokeThickness();
    const xCFStringHandler t = FieldText(itsValueField);
    const double v = itsValueField->GetStoredValue();
    for (const Relative& r : kRelativeStrokes) {
      xCFStringHandler value;
      value.AppendMeasure(StrokeUnit(), itsValueField->GetDecimals(), true, true, w * r.factor);
      xCFStringHandler title;
      title.AppendCString(r.label);
      title.Append(&value);
      title.AppendCString(")");
      SetMenuItemTitle(r.command, &title);
      // Texts are compared because the field may show fewer decimals than the product has: a
      // stroke of 0.35 at 75% is 0.2625, which no rounded entry equals as a number. With a stroke
      // of 0 the eight items all read alike, so none is checked and the zero item gets its chance.
      // The loop runs on after a match because the remaining items still need their titles.
      if (!checked && w != 0 && t.IsEqualTo(&value)) {
        CheckMenuCommand(r.command);
        checked = true;
      }
    }
    // This tests the stored number, so a tiny value that merely displays as zero leaves the zero
    // item unchecked.
    if (!checked && v == 0 && FindMenuCommand(kStrokeZeroCommand)) {
      CheckMenuCommand(kStrokeZeroCommand);
      checked = true;
    }
    for (const Relative& r : kRelativeStrokes) EnableMenuCommand(r.command, true);
    EnableMenuCommand(kStrokeZeroCommand, true);
  }
  // Just the width items count here; a checked negative item alone still leaves the menu without a
  // preselection.
  itsMenu->SetNoPreselection(!checked);
}

bool XNumStrokePopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsElement == nullptr || itsValueField == nullptr || command < 6401 || command > kStrokeNegativeCommand)
    return XArrowPopupPane::DoCommand(command, argument);
  if (command == kStrokeNegativeCommand) {
    // Without negative strokes nothing changes and nothing is sent.
    if (itsNegativeAllowed != 0) {
      // The field's value stays as it is; the command is sent so that the owner picks up the
      // toggled flag. The flag has to change before the command goes out.
      itsNegativeStroke = itsNegativeStroke == 0 ? 1 : 0;
      itsValueField->DoCommand(itsValueCommand);
    }
    return true;
  }
  // The value is computed afresh from the stroke, not read from the rounded title. For a stroke of
  // 2, 6408 has the factor -0.75 and writes -1.5. 6405 is not in the table and is written as a
  // plain 0.
  const double x = StrokeThickness();
  double factor = 0;
  for (const Relative& r : kRelativeStrokes)
    if (r.command == command) factor = r.factor;
  WriteValue(command == kStrokeZeroCommand ? 0 : x * factor);
  return true;
}

// ---------------------------------------------------------------------------
// Ignore widths

XNumIgnoreWidthPopupPane::XNumIgnoreWidthPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XValuePopupPane(menuId, a) {}

XNumIgnoreWidthPopupPane::~XNumIgnoreWidthPopupPane() = default;

// Signs are dropped before adding, so widths of opposite sign do not cancel: a start of -0.5 and
// an end of 1.5 give 0.5 for 6422, 1.5 for 6423 and 2 for 6424. The default branch takes any other
// command too, so callers check the range and the element first.
double XNumIgnoreWidthPopupPane::WidthOf(CommandNumber command) const {
  const double start = std::fabs(itsElement->NumismaticParams.NumStartWidth);
  const double end = std::fabs(itsElement->NumismaticParams.NumEndWidth);
  switch (command) {
    case 6421: return std::fabs(itsElement->NumismaticParams.NumOffset);
    case 6422: return start;
    case 6423: return end;
    default: return start + end;
  }
}

void XNumIgnoreWidthPopupPane::SyncMenuWithValue() {
  // Done before the early return, so a pop-up without an element or field does not keep an old
  // selection.
  SetCurrentItem(0);
  if (itsElement == nullptr || itsValueField == nullptr) return;
  const xCFStringHandler t = FieldText(itsValueField);
  bool found = false;
  for (CommandNumber c = kIgnoreFirstCommand; c <= kIgnoreLastCommand; ++c) {
    const double width = WidthOf(c);
    xCFStringHandler value;
    value.AppendMeasure(LengthUnit(), itsValueField->GetDecimals(), true, true, width);
    xCFStringHandler title;
    // The commands 6421 to 6424 map onto the strings 50 to 53 of the list, so the two sequences
    // must stay in step.
    title.SetResString(2400, 50 + (c - kIgnoreFirstCommand));
    title.AppendCString(" (");
    title.Append(&value);
    title.AppendCString(")");
    SetMenuItemTitle(c, &title);
    // A zero width is not matched, otherwise a field showing zero would select whichever width
    // happens to be unset. The first match wins, and the loop continues to retitle the rest.
    if (!found && width != 0 && t.IsEqualTo(&value) && FindMenuCommand(c)) {
      SelectItemByCommand(c);
      found = true;
    }
  }
}

bool XNumIgnoreWidthPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsElement == nullptr || itsValueField == nullptr || command < kIgnoreFirstCommand ||
      command > kIgnoreLastCommand)
    return XArrowPopupPane::DoCommand(command, argument);
  WriteValue(WidthOf(command));
  return true;
}

// ---------------------------------------------------------------------------
// Sample size and type

XSamplePopupPane::XSamplePopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  KeepChecksAsSynced(itsMenu);
}

XSamplePopupPane::~XSamplePopupPane() = default;

bool XSamplePopupPane::PresetValue(CommandNumber command, double* value) const {
  return ValueOf(kSampleSizes, command, value);
}

void XSamplePopupPane::SyncMenuWithValue() {
  UncheckAllItems();
  if (itsMenu == nullptr) return;
  // Types 1 to 4 check 9371 to 9374. Type 0 and anything out of range fall back to the first type
  // item, if the menu has it.
  if (itsSampleType >= 1 && itsSampleType <= 4)
    CheckMenuCommand(kSampleTypeFirstCommand + itsSampleType);
  else if (FindMenuCommand(kSampleTypeFirstCommand))
    CheckMenuCommand(kSampleTypeFirstCommand);
  // The preselection depends on the size alone, since a type item is marked whatever the field
  // holds.
  const int32_t size = itsValueField != nullptr ? CommandOf(kSampleSizes, itsValueField->GetStoredValue()) : 0;
  if (size != 0 && FindMenuCommand(size)) {
    CheckMenuCommand(size);
    itsMenu->SetNoPreselection(false);
  } else {
    itsMenu->SetNoPreselection(true);
  }
}

bool XSamplePopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField == nullptr) return XArrowPopupPane::DoCommand(command, argument);
  // Sizes are tried first, as they write into the field. A type such as 9372 just stores 2 in
  // itsSampleType, and an apply command goes on in place of the type's own.
  if (WritePreset(command)) return true;
  if (command >= kSampleTypeFirstCommand && command <= kSampleTypeLastCommand) {
    // The type is the tab's to apply; the field is not touched.
    itsSampleType = command - kSampleTypeFirstCommand;
    return XArrowPopupPane::DoCommand(kValueCommandApply, argument);
  }
  return XArrowPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Length along a base path

XTimeLengthPercentsPopupPane::XTimeLengthPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XPercentsPopupPane(menuId, a) {
  if (itsMenu != nullptr) itsMenu->SetPrepareBeforePopUp(false);
}

XTimeLengthPercentsPopupPane::~XTimeLengthPercentsPopupPane() = default;

bool XTimeLengthPercentsPopupPane::PresetValue(CommandNumber command, double* value) const {
  return LengthPresetValue(command, value);
}

// A start of 30 leaves 70, a start of -5 leaves 100. The result -1 covers a null element, one that
// is not a base path, a path without points and a closed path; callers compare with it exactly.
double XTimeLengthPercentsPopupPane::RestOfPath() const {
  const auto* base = dynamic_cast<const XBase*>(itsElement);
  if (base == nullptr || !base->IsBasePath() || !base->HasMoreBasePointsThan(0) || base->IsBasePathClosed())
    return -1;
  // A negative start counts as 0; the element is the apply's to repair.
  return 100 - std::max(base->StartT, 0.0);
}

void XTimeLengthPercentsPopupPane::SyncMenuWithValue() {
  if (itsValueField == nullptr || itsMenu == nullptr) {
    SetCurrentItem(0);
    return;
  }
  const double rest = RestOfPath();
  UncheckAllItems();
  // The items are built anew at each sync because the place of the rest item depends on the path's
  // current start.
  itsMenu->RemoveItemsFrom(1, -1);
  auto item = [&](CommandNumber command, double value) {
    xCFStringHandler title;
    title.AppendNumber(-1, true, value);
    title.AppendResString(kLabelList, kPercentText);
    AppendItem(itsMenu, command, title);
  };
  const double steps[] = {25, 50, 75, 100};
  const CommandNumber commands[] = {6353, 6355, 6356, 6351};
  double below = 0;
  for (int i = 0; i < 4; ++i) {
    // The rest gets its own item when it lies strictly between two steps. A rest of 60 goes
    // between 50 and 75; a rest of 50 equals a step and needs no item of its own. The value -1 for
    // no rest fails the first comparison, since below starts at 0.
    if (rest > below && rest < steps[i]) item(kLengthRestCommand, rest);
    item(commands[i], steps[i]);
    below = steps[i];
  }
  if (rest != -1) {
    EnableMenuCommand(6351, rest >= 100);
  } else {
    AppendSeparator(itsMenu);
    item(6358, 200);
    item(6359, 300);
    item(6360, 500);
    EnableMenuCommand(6351, true);
  }
  // With a rest of 60 the items 25 and 50 stay enabled and 75 is disabled. 6351 was settled above,
  // and the rest item is not in kLength, so this loop does not touch it.
  for (const Preset& p : kLength)
    if (p.command != 6351 && FindMenuCommand(p.command)) EnableMenuCommand(p.command, rest == -1 || rest >= p.value);
  // A preset goes before the rest item, so a rest of 50 selects the 50 item. The exact comparison
  // with rest holds after a choice of the rest item because DoCommand computes it by the same
  // expression.
  const double v = itsValueField->GetStoredValue();
  if (const int32_t c = LengthPresetCommand(v); c != 0) {
    SelectItemByCommand(c);
  } else if (rest != -1 && v == rest) {
    SelectItemByCommand(kLengthRestCommand);
  }
}

bool XTimeLengthPercentsPopupPane::DoCommand(CommandNumber command, void* argument) {
  // The value is worked out from the element's present start, not from the title. The command
  // counts as handled even when the element has no usable path; then nothing is written. The field
  // must hold the new value before the apply command is sent.
  if (itsValueField != nullptr && command == kLengthRestCommand) {
    const auto* base = dynamic_cast<const XBase*>(itsElement);
    if (base != nullptr && base->IsBasePath() && base->HasMoreBasePointsThan(0)) {
      itsValueField->SetValue(true, 100 - std::max(base->StartT, 0.0));
      itsValueField->DoCommand(kValueCommandApply);
    }
    return true;
  }
  return XPercentsPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Transparency and blend mode

XTransparencyPopupPane::XTransparencyPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XValuePopupPane(menuId, a) {
  KeepChecksAsSynced(itsMenu);
}

XTransparencyPopupPane::~XTransparencyPopupPane() = default;

bool XTransparencyPopupPane::PresetValue(CommandNumber command, double* value) const {
  return TransparencyPresetValue(command, value);
}

void XTransparencyPopupPane::SyncMenuWithValue() {
  UncheckAllItems();
  if (itsMenu == nullptr) return;
  // A mode outside 0 to 19 is shown as the first blend item; itsBlendMode itself is left
  // unchanged.
  const int32_t blend = itsBlendMode >= 1 && itsBlendMode < kBlendModeCount ? itsBlendMode : 0;
  CheckMenuCommand(kBlendFirstCommand + blend);
  int32_t preset = 0;
  // A hidden or disabled field yields no preset, so its stored value is not marked as if it were
  // in use.
  if (itsValueField != nullptr && itsValueField->IsShownOnScreen() && itsValueField->IsEnabled())
    preset = TransparencyPresetCommand(itsValueField->GetStoredValue());
  if (preset != 0 && FindMenuCommand(preset)) CheckMenuCommand(preset);
  itsMenu->SetNoPreselection(preset == 0 || !FindMenuCommand(preset));
}

bool XTransparencyPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField == nullptr) return XArrowPopupPane::DoCommand(command, argument);
  // Presets are tried before blend modes. A blend command becomes an index by subtracting the
  // first one, so 9204 stores 3.
  if (WritePreset(command)) return true;
  if (command >= kBlendFirstCommand && command < kBlendFirstCommand + kBlendModeCount) {
    // The field's current value goes with the new blend mode.
    itsBlendMode = command - kBlendFirstCommand;
    itsValueField->DoCommand(itsValueCommand);
    return true;
  }
  return XArrowPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Line-set rotation: automatic or manual, increment or range

XDegsLineSetRangePopupPane::XDegsLineSetRangePopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XDegsPopupPane(menuId, a) {}

XDegsLineSetRangePopupPane::~XDegsLineSetRangePopupPane() = default;

// Inserts items each time it runs, so a second call would add them again. The commands are stored
// before the menu is tested, because the sync reads them.
void XDegsLineSetRangePopupPane::SetRangeItems(CommandNumber value, CommandNumber automatic, CommandNumber manual,
                                               CommandNumber increment, CommandNumber range) {
  if (value != 0) SetValueCommand(value);
  itsAutomaticCommand = automatic;
  itsManualCommand = manual;
  itsIncrementCommand = increment;
  itsRangeCommand = range;
  if (itsMenu == nullptr || itsMenu->GetMacMenu() == nullptr) return;
  XMacMenu* menu = itsMenu->GetMacMenu();
  auto insert = [&](CommandNumber command, int32_t item, int32_t at) {
    xCFStringHandler title;
    title.SetResString(2403, item);
    menu->InsertItem(command, &title, at, 0, nullptr, nullptr);
  };
  // Counts the places filled at the top. With both items the order is automatic at 0, separator at
  // 1, manual at 2 and separator at 3, ahead of the angles; with one of them it is the item at 0
  // and a separator at 1.
  int32_t at = 0;
  if (automatic != 0) insert(automatic, 188, at++);
  if (manual != 0) {
    if (automatic != 0) menu->AppendSeparator(at++);
    insert(manual, 190, at++);
  }
  if (at > 0) menu->AppendSeparator(at);
  if (increment != 0) {
    menu->AppendSeparator(menu->CountItems());
    insert(increment, 195, menu->CountItems());
  }
  if (range != 0) insert(range, 196, menu->CountItems());
  // The increment or range check stands beside the check of an angle, so the menu must allow
  // several.
  if (increment != 0 || range != 0) {
    itsMenu->SetMultiCheck(true);
    itsMenu->SetPopUpFlag(false);
    itsMenu->SetNoPreselection(true);
  }
}

void XDegsLineSetRangePopupPane::SyncMenuWithValue() {
  UncheckAllItems();
  if (itsAutomatic == 1 && FindMenuCommand(itsAutomaticCommand)) {
    SelectItemByCommand(itsAutomaticCommand);
  } else {
    XDegsPopupPane::SyncMenuWithValue();
    // The manual item is the fallback for an angle that the base class found no item for.
    if (GetCheckedItem() == 0 && FindMenuCommand(itsManualCommand)) SelectItemByCommand(itsManualCommand);
  }
  // These checks come after the angle's, so that they are added to a selection already made.
  if (itsIncrementCommand != 0 && itsIncrementOrRange == 0) CheckMenuCommand(itsIncrementCommand);
  if (itsRangeCommand != 0 && itsIncrementOrRange == 1) CheckMenuCommand(itsRangeCommand);
  // The multiple-check menu opens with nothing under the pointer.
  if ((itsIncrementCommand != 0 || itsRangeCommand != 0) && itsMenu != nullptr) itsMenu->SetNoPreselection(true);
}

// ---------------------------------------------------------------------------
// Line-set number of lines

XLineSetNumPopupPane::XLineSetNumPopupPane(int16_t menuId, const ArrowPopupArgs& a) : XValuePopupPane(menuId, a) {
  // The sync removes every item, so the titles the menu came with have to be saved here, before
  // the first one. Index i belongs to command 6831 + i; an absent item leaves a null that the sync
  // steps over.
  for (int i = 0; i < 5; ++i) {
    const CommandNumber command = kLinesOneSetCommand + i;
    if (!FindMenuCommand(command)) continue;
    itsTemplates[i] = std::make_unique<xCFStringHandler>();
    GetMenuItemTitle(command, itsTemplates[i].get());
  }
  if (itsTemplates[1] != nullptr) {
    const std::string text = itsTemplates[1]->GetCFString().ToUTF8();
    // Splits the count title behind its first blank so that the sync can put another number in
    // front: a title like "2 Sets" would leave "Sets". A title without a blank, or with nothing
    // after it, gives no tail and is later used whole. A blank is one byte in UTF-8, so the cut
    // does not split a character.
    const size_t blank = text.find(' ');
    if (blank != std::string::npos && blank + 1 < text.size()) {
      itsCountTail = std::make_unique<xCFStringHandler>();
      itsCountTail->SetCFString(host::UnicodeString::FromUTF8(text.substr(blank + 1)));
    }
  }
  if (itsMenu != nullptr && itsMenu->GetMacMenu() != nullptr) itsMenu->GetMacMenu()->SetUpdateMode(3);
}

XLineSetNumPopupPane::~XLineSetNumPopupPane() = default;

void XLineSetNumPopupPane::SyncMenuWithValue() {
  // Cleared before any return, so DoCommand cannot match against suggestions of an earlier line
  // set.
  itsSuggestions.clear();
  if (itsMenu == nullptr) return;
  UncheckAllItems();
  itsMenu->RemoveItemsFrom(1, -1);
  itsMenu->SetMultiCheck(false);
  if (itsMenu->GetMacMenu() == nullptr) return;
  itsSetCount = 2;
  int32_t m = 0, setsType = 0;
  DocInspectorSide* inspector = GetDocInspectorSide();
  const auto* lines =
      dynamic_cast<const XLineSetObject*>(inspector != nullptr ? inspector->GetWorkingElement(0) : nullptr);
  if (lines != nullptr && lines->GetLineSetMode() != 0) {
    // m is the number the suggestions divide, and the count item writes one more. Seven sets with
    // a group type other than 2 give m = 6 and a count of 7; with type 2 they give m = 7 and a
    // count of 8. Without a working line set m stays 0 and the count stays 2.
    const int32_t n = lines->LinesSetsCount;
    m = lines->LinesGroupType != 2 ? n - 1 : n;
    setsType = lines->LinesSetsType;
    // 6832 writes the line set's count of sets, never fewer than one line.
    itsSetCount = std::max(1, 1 + m);
    itsUseImageTransparency = lines->UseImageTransparency != 0 ? 1 : 0;
  }
  bool any = false;
  auto append = [&](CommandNumber command, const xCFStringHandler& title, bool separatorFirst) {
    // The separator is left out while the menu is empty, so the menu does not begin with one.
    if (separatorFirst && any) AppendSeparator(itsMenu);
    AppendItem(itsMenu, command, title);
    any = true;
  };
  const auto& countTemplate = itsTemplates[1];
  const auto& divisorTemplate = itsTemplates[2];
  if (countTemplate != nullptr) {
    xCFStringHandler title;
    if (m > 0 && itsCountTail != nullptr) {
      title.AppendNumber(0, true, 1 + m);
      title.AppendCString(" ");
      title.Append(itsCountTail.get());
    } else {
      title.Assign(countTemplate.get());
    }
    append(kLinesSetCountCommand, title, false);
    // The divisor heading gets command 0, which leaves 6833 to the suggestions below it.
    if (divisorTemplate != nullptr) append(0, *divisorTemplate, true);
  } else if (divisorTemplate != nullptr) {
    append(0, *divisorTemplate, false);
  }
  if (m > 0) {
    // Offers each way to split m evenly. For m = 12 the quotients are 12, 6, 4, 3 and 2; 5 is
    // skipped because it leaves a remainder, and at 7 the quotient falls to 1 and the loop ends.
    // The exception for i = 1 keeps the single suggestion for m = 1. The limit of 100 bounds the
    // menu, so m = 1000 stops at a quotient of 10.
    for (int32_t i = 1; i <= 100; ++i) {
      const int32_t q = m / i;
      if (q <= 1 && i != 1) break;
      if (m != i * q) continue;
      auto suggestion = std::make_unique<XFreq>();
      suggestion->itsValue = q;
      suggestion->itsLabel = new xCFStringHandler();
      xCFStringHandler& label = *suggestion->itsLabel;
      label.AppendCString("  ");
      label.AppendNumber(0, true, q);
      label.AppendCString(" ");
      label.AppendResString(kLabelList, kOpenBracket);
      label.AppendNumber(0, true, i);
      label.AppendResString(kLabelList, kTimesText);
      label.AppendNumber(0, true, q);
      label.AppendResString(kLabelList, kCloseBracket);
      // The suggestions share one command and are told apart by their titles, which differ because
      // each has its own factor.
      append(kLinesDivisorCommand, label, false);
      itsSuggestions.push_back(std::move(suggestion));
    }
  }
  if (itsTemplates[3] != nullptr) {
    xCFStringHandler title;
    title.AppendCString("  ");
    title.Append(itsTemplates[3].get());
    append(kLinesCustomCommand, title, false);
    if (itsTemplates[0] != nullptr) append(kLinesOneSetCommand, *itsTemplates[0], true);
  } else if (itsTemplates[0] != nullptr) {
    append(kLinesOneSetCommand, *itsTemplates[0], true);
  }
  if (itsTemplates[4] != nullptr) append(kLinesTransparencyCommand, *itsTemplates[4], true);
  // 0 selects the line set's count, also when no line set is inspected, and -1 selects the single
  // set. Other types look for the field's value among the suggestions and otherwise count as
  // custom.
  if (setsType == 0) {
    SelectItemByCommand(kLinesSetCountCommand);
  } else if (setsType == -1) {
    SelectItemByCommand(kLinesOneSetCommand);
  } else {
    bool found = false;
    if (itsValueField != nullptr)
      for (const auto& s : itsSuggestions)
        if (IsWithinTolerance(s->itsValue, itsValueField->GetStoredValue(), 0.001)) {
          SelectItemByTitle(s->itsLabel);
          found = true;
          break;
        }
    if (!found) SelectItemByCommand(kLinesCustomCommand);
  }
  if (itsUseImageTransparency == 1 && FindMenuCommand(kLinesTransparencyCommand)) {
    // Multiple checks are allowed just while this one is set, so that it joins the selected item
    // instead of replacing it.
    itsMenu->SetMultiCheck(true);
    CheckMenuCommand(kLinesTransparencyCommand);
    itsMenu->SetMultiCheck(false);
  }
}

bool XLineSetNumPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField != nullptr) {
    switch (command) {
      case kLinesOneSetCommand: itsValueField->SetValue(true, 1); break;
      case kLinesSetCountCommand: itsValueField->SetValue(true, itsSetCount); break;
      case kLinesDivisorCommand: {
        xCFStringHandler title;
        // The command does not say which divisor was chosen, so the checked item's title is looked
        // up among the suggestions of the last sync. Without a checked item or a match the field
        // keeps its value.
        const int32_t checked = GetCheckedItem();
        if (checked > 0) itsMenu->GetItemTitle(checked, &title);
        for (const auto& s : itsSuggestions)
          if (!title.IsEmpty() && s->itsLabel->IsEqualTo(&title)) {
            itsValueField->SetValue(true, s->itsValue);
            break;
          }
        break;
      }
      case kLinesTransparencyCommand:
        itsUseImageTransparency = itsUseImageTransparency == 0 ? 1 : 0;
        if (itsMenu != nullptr) {
          // The menu's own multi-check setting is put back afterwards, so toggling the
          // transparency leaves the choice among the other items as it was.
          const bool multi = itsMenu->IsMultiCheck();
          itsMenu->SetMultiCheck(true);
          itsMenu->CheckCommand(kLinesTransparencyCommand, itsUseImageTransparency != 0 ? 0 : 2);
          itsMenu->SetMultiCheck(multi);
        }
        break;
      default: break;
    }
  }
  // Every item goes on to the tab, which sets the sets type.
  return XArrowPopupPane::DoCommand(command, argument);
}
