#include "widgets/ValuePopups.h"

#include <iterator>

#include "document/DocPanels.h"
#include "elements/Element.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "widgets/DialogText.h"

SPIRELLE_REGISTER_CLASS(XDegsPopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XPercentsPopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XSpecialPercentsPopupPane, XPercentsPopupPane)
SPIRELLE_REGISTER_CLASS(XFreq)
SPIRELLE_REGISTER_CLASS(XFreqsPopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XFMFreqsPopupPane, XFreqsPopupPane)
SPIRELLE_REGISTER_CLASS(XFMAmpPopupPane, XFreqsPopupPane)
SPIRELLE_REGISTER_CLASS(XSymFreqsPopupPane, XFreqsPopupPane)
SPIRELLE_REGISTER_CLASS(XMiterLimitPopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XStrokesPopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XFontPointsPopupPane, XArrowPopupPane)
SPIRELLE_REGISTER_CLASS(XTextRepeatsPopUpPane, XArrowPopupPane)

#define ARROW_POPUP_ARGS(menu, a)                                                                                 \
  menu, a.menuPlacement, a.arrowOrientation, a.arrowSize, a.arrowPlacement, a.menuFont, a.enclosure,             \
      a.supervisor, a.buttonKind, a.bezelMode, a.titleList, a.titleItem, a.command, a.icons[0], a.icons[1],       \
      a.icons[2], a.icons[3], a.width, a.height, a.h, a.v, a.horizontalSizing, a.verticalSizing, a.themeCode,     \
      a.adornment, a.rounded, a.iconAboveTitle, a.controlSize

namespace {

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

template <size_t N>
int32_t CommandOf(const Preset (&table)[N], double value) {
  for (const Preset& p : table)
    if (p.value == value) return p.command;
  return 0;
}

template <size_t N>
bool ValueOf(const Preset (&table)[N], int32_t command, double* value) {
  for (const Preset& p : table)
    if (p.command == command) {
      if (value != nullptr) *value = p.value;
      return true;
    }
  return false;
}

double StoredValue(const XDialogText* field) { return field->GetStoredValue(); }

// Writes the value into the field and sends the command through the field's
// chain.
void WriteValue(XDialogText* field, double value, CommandNumber command) {
  field->SetValue(true, value);
  field->DoCommand(command);
}

CommandNumber ResolveValueCommand(CommandNumber command, XDialogText* field) {
  if (command == -1 && field != nullptr) return field->GetFieldCommand();
  return command;
}

StrokePresetsServices* gStrokePresets = nullptr;

}  // namespace

int32_t DegreePresetCommand(double value) { return CommandOf(kDegrees, value); }
int32_t PercentPresetCommand(double value) { return CommandOf(kPercents, value); }
int32_t MiterPresetCommand(double value) {
  if (value == kMiter6303Short) return 6303;
  return CommandOf(kMiters, value);
}
int32_t FontSizePresetCommand(double value) { return CommandOf(kFontSizes, value); }
bool DegreePresetValue(int32_t command, double* value) { return ValueOf(kDegrees, command, value); }
bool PercentPresetValue(int32_t command, double* value) { return ValueOf(kPercents, command, value); }
bool MiterPresetValue(int32_t command, double* value) { return ValueOf(kMiters, command, value); }
bool FontSizePresetValue(int32_t command, double* value) { return ValueOf(kFontSizes, command, value); }

// ---------------------------------------------------------------------------
// Degrees

XDegsPopupPane::XDegsPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(menuId, a)) {}

XDegsPopupPane::~XDegsPopupPane() = default;

void XDegsPopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

void XDegsPopupPane::SetValueCommand(CommandNumber command) {
  itsValueCommand = ResolveValueCommand(command, itsValueField);
}

void XDegsPopupPane::SetRangeMode(bool on, CommandNumber range1, CommandNumber range2, CommandNumber range3) {
  if ((itsRangeMode != 0) == on) return;
  itsRangeMode = on ? 1 : 0;
  if (itsMenu != nullptr) {
    itsMenu->SetMultiCheck(on);
    itsMenu->SetPopUpFlag(!on);
  }
  const CommandNumber given[3] = {range1, range2, range3};
  bool ended = false;
  for (int i = 0; i < 3; ++i) {
    ended = ended || given[i] == 0;
    itsRangeCommands[i] = ended ? 0 : given[i];
  }
  itsSelectedRange = 0;
}

void XDegsPopupPane::SyncMenuWithValue() {
  const int32_t c = itsValueField != nullptr ? DegreePresetCommand(StoredValue(itsValueField)) : 0;
  if (itsRangeMode == 0) {
    if (c != 0 && FindMenuCommand(c))
      SelectItemByCommand(c);
    else
      SetCurrentItem(0);
    return;
  }
  UncheckAllItems();
  if (itsMenu == nullptr) return;
  if (FindMenuCommand(itsSelectedRange)) CheckMenuCommand(itsSelectedRange);
  if (c != 0 && FindMenuCommand(c)) {
    CheckMenuCommand(c);
    itsMenu->SetNoPreselection(false);
  } else {
    itsMenu->SetNoPreselection(true);
  }
}

bool XDegsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (itsValueField != nullptr) {
    double value = 0;
    if (DegreePresetValue(command, &value)) {
      WriteValue(itsValueField, value, itsValueCommand);
      return true;
    }
    if (command != 0 && command == itsRangeCommands[0]) {
      if (itsRangeCommands[1] == 0)
        itsSelectedRange = itsSelectedRange == command ? 0 : command;
      else
        itsSelectedRange = command;
      itsValueField->DoCommand(itsValueCommand);
      return true;
    }
    if (command != 0 && (command == itsRangeCommands[1] || command == itsRangeCommands[2])) {
      itsSelectedRange = command;
      itsValueField->DoCommand(itsValueCommand);
      return true;
    }
  }
  return XArrowPopupPane::DoCommand(command, argument);
}

void XDegsPopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  SyncMenuWithValue();
  XArrowPopupPane::DoClick(point, modifiers);
}

// ---------------------------------------------------------------------------
// Percentages

XPercentsPopupPane::XPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(menuId, a)) {}

XPercentsPopupPane::~XPercentsPopupPane() = default;

void XPercentsPopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

void XPercentsPopupPane::SetValueCommand(CommandNumber command) {
  itsValueCommand = ResolveValueCommand(command, itsValueField);
}

void XPercentsPopupPane::SyncMenuWithValue() {
  if (itsValueField == nullptr || !itsValueField->IsShownOnScreen() || !itsValueField->IsEnabled()) return;
  const int32_t c = PercentPresetCommand(StoredValue(itsValueField));
  if (c != 0)
    SelectItemByCommand(c);
  else
    SetCurrentItem(0);
}

bool XPercentsPopupPane::WritePreset(CommandNumber command) {
  double value = 0;
  if (itsValueField == nullptr || !PercentPresetValue(command, &value)) return false;
  WriteValue(itsValueField, value, itsValueCommand);
  return true;
}

bool XPercentsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (WritePreset(command)) return true;
  return XArrowPopupPane::DoCommand(command, argument);
}

void XPercentsPopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  SyncMenuWithValue();
  XArrowPopupPane::DoClick(point, modifiers);
}

XSpecialPercentsPopupPane::XSpecialPercentsPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XPercentsPopupPane(menuId, a) {}

XSpecialPercentsPopupPane::~XSpecialPercentsPopupPane() = default;

void XSpecialPercentsPopupPane::SetSpecialCommands(CommandNumber special, CommandNumber leave) {
  itsSpecialCommand = special;
  itsLeaveCommand = leave;
}

void XSpecialPercentsPopupPane::SyncMenuWithValue() {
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
    itsValueField->DoCommand(command);
    return true;
  }
  itsValueField->DoCommand(itsLeaveCommand);
  return XPercentsPopupPane::DoCommand(command, argument);
}

// ---------------------------------------------------------------------------
// Frequencies

namespace {

// Labels: numbers with the default decimals, trailing zeros dropped.
void AppendLabelNumber(xCFStringHandler* label, double value) { label->AppendNumber(-1, true, value); }

// The separators of the labels: brackets, times and divided by.
constexpr int32_t kLabelList = 3002;
constexpr int32_t kOpenBracket = 3, kCloseBracket = 4, kTimes = 10, kDividedBy = 17;

// The curve kinds whose parameters the frequency pop-ups consult.
bool IsConsultedKind(int32_t kind) {
  return (kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 8) || (kind >= 10 && kind <= 22) || kind == 99 ||
         kind == 103;
}

}  // namespace

XFreq::~XFreq() { delete itsLabel; }

XFreqsPopupPane::XFreqsPopupPane(const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(kFrequencyMenuId, a)), itsMenuFont(a.menuFont) {
  // The menu is made anew, empty, when suggestions come.
  ReplaceMenu(nullptr, true);
  itsSuggestions = new CPtrArray<XFreq>(10);
}

XFreqsPopupPane::~XFreqsPopupPane() {
  if (itsSuggestions != nullptr) {
    itsSuggestions->DeleteAll();
    delete itsSuggestions;
  }
}

XFMFreqsPopupPane::~XFMFreqsPopupPane() = default;
XFMAmpPopupPane::~XFMAmpPopupPane() = default;
XSymFreqsPopupPane::~XSymFreqsPopupPane() = default;

void XFreqsPopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

bool XFreqsPopupPane::EnsureMenu() {
  if (itsMenu == nullptr) {
    try {
      auto* menu = new CPopupMenu(kFrequencyMenuId, this, false);
      if (itsMenuFont) menu->SetControlSize(GetThemeFont() == host::kThemeFontSystem ? 0 : 1);
      ReplaceMenu(menu, true);
    } catch (const CException&) {
      return false;
    }
  }
  return itsMenu != nullptr && itsSuggestions != nullptr;
}

void XFreqsPopupPane::ClearSuggestions() {
  if (itsSuggestions != nullptr) {
    itsSuggestions->DeleteAll();
    delete itsSuggestions;
  }
  itsSuggestions = new CPtrArray<XFreq>(10);
  if (itsMenu != nullptr) itsMenu->RemoveItemsFrom(1, -1);
  itsCurrentItem = 0;
}

void XFreqsPopupPane::SeparateGroup() {
  const int32_t n = itsMenu->CountItems();
  if (n > 0) itsMenu->GetMacMenu()->AppendSeparator(n);
}

void XFreqsPopupPane::AddSuggestion(double value, const xCFStringHandler& label) {
  auto* suggestion = new XFreq;
  suggestion->itsValue = value;
  suggestion->itsLabel = new xCFStringHandler(label);
  itsSuggestions->Append(suggestion);
  itsMenu->GetMacMenu()->InsertItem(kFrequencySuggestionCommand, &label, itsMenu->CountItems(), 0, nullptr,
                                    nullptr);
}

void XFreqsPopupPane::AddMultiplesOf(double value) {
  if (!EnsureMenu() || !(value > 1)) return;
  SeparateGroup();
  for (int32_t i = 1; i <= 5; ++i) {
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, i * value);
    if (i >= 2) {
      label.AppendSpace();
      label.AppendResString(kLabelList, kOpenBracket);
      AppendLabelNumber(&label, value);
      label.AppendResString(kLabelList, kTimes);
      AppendLabelNumber(&label, i);
      label.AppendResString(kLabelList, kCloseBracket);
    }
    AddSuggestion(i * value, label);
  }
  itsCurrentItem = 0;
}

void XFreqsPopupPane::AddSuggestionsFor(double value) {
  if (!EnsureMenu() || !(value > 1)) return;
  SeparateGroup();
  int32_t last = 0;
  for (int32_t d : {5, 4, 3, 2}) {
    const int32_t g = RoundToInt(value / d);
    if (g < 2 || g == last) continue;
    last = g;
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, g);
    label.AppendSpace();
    label.AppendResString(kLabelList, kOpenBracket);
    AppendLabelNumber(&label, value);
    label.AppendResString(kLabelList, kDividedBy);
    AppendLabelNumber(&label, d);
    label.AppendResString(kLabelList, kCloseBracket);
    AddSuggestion(g, label);
  }
  // The multiples follow the divisors in the same group.
  for (int32_t i = 1; i <= 5; ++i) {
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, i * value);
    if (i >= 2) {
      label.AppendSpace();
      label.AppendResString(kLabelList, kOpenBracket);
      AppendLabelNumber(&label, value);
      label.AppendResString(kLabelList, kTimes);
      AppendLabelNumber(&label, i);
      label.AppendResString(kLabelList, kCloseBracket);
    }
    AddSuggestion(i * value, label);
  }
  itsCurrentItem = 0;
}

void XFreqsPopupPane::AddWholeNumbers() {
  if (!EnsureMenu()) return;
  SeparateGroup();
  for (int32_t n = 1; n <= 10; ++n) {
    xCFStringHandler label;
    label.SetEmptyString();
    AppendLabelNumber(&label, n);
    AddSuggestion(n, label);
  }
  itsCurrentItem = 0;
}

bool XFreqsPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  *value = ancestor->Freq;
  return true;
}

bool XFMFreqsPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  *value = ancestor->FMpF;
  return true;
}

bool XFMAmpPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  *value = ancestor->FMpA;
  return true;
}

bool XSymFreqsPopupPane::AncestorValue(const XElement* ancestor, double* value) {
  if (ancestor == nullptr || !IsConsultedKind(int32_t(ancestor->TypeC))) return false;
  if (ancestor->SymmetryParams.IsSym == 0 || !(ancestor->SymmetryParams.SymFreq > 1)) return false;
  *value = ancestor->SymmetryParams.SymFreq;
  return true;
}

void XFreqsPopupPane::AddAncestorFrequencies(double value) {
  DocInspectorSide* inspector = GetDocInspectorSide();
  XElement* copy = inspector != nullptr ? inspector->GetWorkingElement(0) : nullptr;
  if (copy == nullptr) return;
  const XElement* a1 = copy->itsAncestor;
  const XElement* a2 = copy->itsAncestor2;
  double v1 = 0, v2 = 0;
  const bool first = AncestorValue(a1, &v1);
  if (first && v1 != value) AddMultiplesOf(v1);
  if (AncestorValue(a2, &v2) && v2 != value && (a1 == nullptr || !first || v2 != v1)) AddMultiplesOf(v2);
}

bool XFreqsPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (command != kFrequencySuggestionCommand) return XArrowPopupPane::DoCommand(command, argument);
  xCFStringHandler title;
  const int32_t checked = GetCheckedItem();
  if (checked > 0) itsMenu->GetItemTitle(checked, &title);
  if (itsValueField != nullptr && itsSuggestions != nullptr && itsSuggestions->GetCount() > 0 &&
      !title.IsEmpty()) {
    for (int32_t i = 1; i <= itsSuggestions->GetCount(); ++i) {
      XFreq* suggestion = itsSuggestions->GetItem(i);
      if (suggestion != nullptr && suggestion->itsLabel != nullptr && suggestion->itsLabel->IsEqualTo(&title)) {
        WriteValue(itsValueField, suggestion->itsValue, kValueCommandApply);
        break;
      }
    }
  }
  return true;
}

void XFreqsPopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  ClearSuggestions();
  if (itsValueField != nullptr) {
    const double v = StoredValue(itsValueField);
    if (v > 1) AddSuggestionsFor(v);
    AddAncestorFrequencies(v);
    AddWholeNumbers();
    const XFreq* current = nullptr;
    for (int32_t i = 1; i <= itsSuggestions->GetCount() && current == nullptr; ++i) {
      const XFreq* suggestion = itsSuggestions->GetItem(i);
      if (suggestion != nullptr && IsWithinTolerance(suggestion->itsValue, v, 0.001)) current = suggestion;
    }
    if (current != nullptr)
      SelectItemByTitle(current->itsLabel);
    else
      SetCurrentItem(0);
  } else {
    SetCurrentItem(0);
  }
  XArrowPopupPane::DoClick(point, modifiers);
}

// ---------------------------------------------------------------------------
// Miter limits and stroke widths

StrokePresetsServices::~StrokePresetsServices() = default;
void InstallStrokePresetsServices(StrokePresetsServices* services) { gStrokePresets = services; }
StrokePresetsServices* GetStrokePresetsServices() { return gStrokePresets; }

XMiterLimitPopupPane::XMiterLimitPopupPane(const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(kMiterMenuId, a)) {}

XMiterLimitPopupPane::~XMiterLimitPopupPane() = default;

void XMiterLimitPopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

bool XMiterLimitPopupPane::DoCommand(CommandNumber command, void* argument) {
  double value = 0;
  if (itsValueField != nullptr && MiterPresetValue(command, &value)) {
    WriteValue(itsValueField, value, kValueCommandApply);
    return true;
  }
  return XArrowPopupPane::DoCommand(command, argument);
}

void XMiterLimitPopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  const int32_t c = itsValueField != nullptr ? MiterPresetCommand(StoredValue(itsValueField)) : 0;
  if (c != 0)
    SelectItemByCommand(c);
  else
    SetCurrentItem(0);
  XArrowPopupPane::DoClick(point, modifiers);
}

XStrokesPopupPane::XStrokesPopupPane(bool sharedMenu, bool withEditItem, const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(kStrokesMenuId, a)), itsSharedMenu(sharedMenu) {
  StrokePresetsServices* presets = GetStrokePresetsServices();
  if (presets != nullptr) {
    if (sharedMenu)
      ReplaceMenu(presets->GetSharedStrokesMenu(), false);
    else if (itsMenu != nullptr)
      presets->BuildStrokesMenu(itsMenu, withEditItem);
  }
  if (itsMenu != nullptr && a.menuFont) itsMenu->SetControlSize(GetThemeFont() == host::kThemeFontSystem ? 0 : 1);
}

XStrokesPopupPane::~XStrokesPopupPane() = default;  // the arrow pop-up deletes only an own menu

void XStrokesPopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

void XStrokesPopupPane::FillStrokesMenu(bool withEditItem) {
  StrokePresetsServices* presets = GetStrokePresetsServices();
  if (itsMenu != nullptr && presets != nullptr) presets->BuildStrokesMenu(itsMenu, withEditItem);
}

void XStrokesPopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  StrokePresetsServices* presets = GetStrokePresetsServices();
  bool found = false;
  if (itsValueField != nullptr && presets != nullptr && presets->CountStrokePresets() > 0) {
    const double v = StoredValue(itsValueField);
    for (int32_t i = 1; i <= presets->CountStrokePresets() && !found; ++i) {
      xCFStringHandler name;
      double width = 0;
      presets->GetStrokePreset(i, &name, &width);
      if (IsWithinTolerance(width, v, 0.001)) {
        SelectItemByTitle(&name);
        found = true;
      }
    }
  }
  if (!found) SetCurrentItem(0);
  XArrowPopupPane::DoClick(point, modifiers);
}

bool XStrokesPopupPane::DoCommand(CommandNumber command, void* argument) {
  if (command != kStrokePresetCommand) return XArrowPopupPane::DoCommand(command, argument);
  StrokePresetsServices* presets = GetStrokePresetsServices();
  xCFStringHandler title;
  const int32_t checked = GetCheckedItem();
  if (checked > 0) itsMenu->GetItemTitle(checked, &title);
  if (itsValueField != nullptr && presets != nullptr && presets->CountStrokePresets() > 0 && !title.IsEmpty()) {
    for (int32_t i = 1; i <= presets->CountStrokePresets(); ++i) {
      xCFStringHandler name;
      double width = 0;
      presets->GetStrokePreset(i, &name, &width);
      if (name.IsEqualTo(&title)) {
        WriteValue(itsValueField, width, kValueCommandApply);
        break;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Font sizes and text repeats

XFontPointsPopupPane::XFontPointsPopupPane(int16_t menuId, const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(menuId, a)) {}

XFontPointsPopupPane::~XFontPointsPopupPane() = default;

void XFontPointsPopupPane::SetValueField(XDialogText* field) { itsValueField = field; }

void XFontPointsPopupPane::SetValueCommand(CommandNumber command) {
  itsValueCommand = ResolveValueCommand(command, itsValueField);
}

void XFontPointsPopupPane::SyncMenuWithValue() {
  if (itsValueField == nullptr) {
    SetCurrentItem(0);
    return;
  }
  if (GetCurrentCommand() == kFontSizeTabCommand) return;
  int32_t c = FontSizePresetCommand(StoredValue(itsValueField));
  if (c == 0) c = kFontSizeOtherCommand;
  SelectItemByCommand(FindMenuCommand(c) ? c : kFontSizeOtherCommand);
}

bool XFontPointsPopupPane::DoCommand(CommandNumber command, void* argument) {
  double size = 0;
  if (itsValueField != nullptr && FontSizePresetValue(command, &size)) {
    WriteValue(itsValueField, size, itsValueCommand);
    return true;
  }
  return XArrowPopupPane::DoCommand(command, argument);
}

void XFontPointsPopupPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  SyncMenuWithValue();
  XArrowPopupPane::DoClick(point, modifiers);
}

XTextRepeatsPopUpPane::XTextRepeatsPopUpPane(int16_t menuId, const ArrowPopupArgs& a)
    : XArrowPopupPane(ARROW_POPUP_ARGS(menuId, a)) {}

XTextRepeatsPopUpPane::~XTextRepeatsPopUpPane() = default;

void XTextRepeatsPopUpPane::SetValueField(XDialogText* field) { itsValueField = field; }

void XTextRepeatsPopUpPane::SetValueCommand(CommandNumber command) {
  itsValueCommand = ResolveValueCommand(command, itsValueField);
}

void XTextRepeatsPopUpPane::SyncMenuWithValue() {
  if (itsValueField == nullptr) {
    SetCurrentItem(0);
    return;
  }
  const CommandNumber current = GetCurrentCommand();
  if (current == kTextRepeatFirst || current == kTextRepeatLast) return;
  SelectItemByCommand(kTextRepeatDefault);
}

void XTextRepeatsPopUpPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  SyncMenuWithValue();
  XArrowPopupPane::DoClick(point, modifiers);
}
