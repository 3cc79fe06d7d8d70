/*
 * Holds the expert window's values apart from its controls and carries them both ways: showing
 * fills rows and controls from a screen object, applying writes them back and reports whether the
 * object changed. A choice made in a control arrives at DoCommand or DoRowCommand, is stored, and
 * goes out through Forward to the callback given at construction. Two guards keep this from
 * running in circles: while itsLoading is above zero Forward sends nothing, and while
 * itsForwarding is set ShowScreenObject and ShowDotCount return at once.
 */
#include "tools/ScreeningExpertCore.h"

#include <utility>

#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "docfile/Preferences.h"
#include "images/CorrectionSpline.h"
#include "images/ScreenObject.h"
#include "images/ScreenPass.h"
#include "inspector/InspectorCommands.h"

namespace screening {

namespace {

// Both ends belong to the range.
bool InRange(CommandNumber command, int32_t first, int32_t last) {
  return command >= first && command <= last;
}

// The General tab's screen-type items, which reach this window's table too.
bool IsScreenTypeItem(CommandNumber c) {
  return InRange(c, 7301, 7303) || c == 7314 || c == 7321;
}

}  // namespace

// --- Rows

DotTypeRow::DotTypeRow() : paints(std::make_unique<XScreenDotType>()) {}

// Each row owns its paints, so a copy gets an XScreenDotType of its own and takes the contents
// over with Assign. A field added to the row must be added here and in operator= as well.
DotTypeRow::DotTypeRow(const DotTypeRow& other)
    : startPercent(other.startPercent),
      endPercent(other.endPercent),
      startSize(other.startSize),
      endSize(other.endSize),
      startShapeCommand(other.startShapeCommand),
      endShapeCommand(other.endShapeCommand),
      startColour(other.startColour),
      endColour(other.endColour),
      paints(std::make_unique<XScreenDotType>()),
      enabled(other.enabled),
      removeShown(other.removeShown),
      selected(other.selected) {
  paints->Assign(other.paints.get());
}

// The paints are assigned into the object this row already has; its pointer stays the same.
DotTypeRow& DotTypeRow::operator=(const DotTypeRow& other) {
  if (this == &other) return *this;
  startPercent = other.startPercent;
  endPercent = other.endPercent;
  startSize = other.startSize;
  endSize = other.endSize;
  startShapeCommand = other.startShapeCommand;
  endShapeCommand = other.endShapeCommand;
  startColour = other.startColour;
  endColour = other.endColour;
  paints->Assign(other.paints.get());
  enabled = other.enabled;
  removeShown = other.removeShown;
  selected = other.selected;
  return *this;
}

DotTypeRow::~DotTypeRow() = default;

// Fills a row from a dot type and always drops the row's selection. Without a dot type the row
// falls back to its defaults and is disabled.
void ShowDotTypeInRow(DotTypeRow* row, const XScreenDotType* d, bool severalRows) {
  row->removeShown = severalRows;
  row->selected = false;
  if (d == nullptr) {
    *row = DotTypeRow();
    // Set a second time because the assignment of a fresh row has just overwritten it.
    row->removeShown = severalRows;
    row->enabled = false;
    return;
  }
  // The dot type keeps positions as fractions, the row as per cent: 0.25 is shown as 25, and
  // ApplyRowToDotType turns 25 back into 0.25.
  row->startPercent = d->Position_Start * 100;
  row->endPercent = d->Position_End * 100;
  row->startSize = d->Size_Start;
  row->endSize = d->Size_End;
  row->startShapeCommand = CommandForStartShape(d->Shape_Start);
  row->endShapeCommand = CommandForEndShape(d->Shape_End);
  row->startColour = d->DoColor_Start != 0;
  // An end colour counts only together with a start colour: a dot type with DoColor_Start 0 and
  // DoColor_End 1 shows both boxes off.
  row->endColour = row->startColour && d->DoColor_End != 0;
  row->paints->Assign(d);
  row->enabled = true;
}

// The reverse of ShowDotTypeInRow. It can also change the row, which is why the row is not const
// and the views are shown again after an apply.
void ApplyRowToDotType(DotTypeRow* row, XScreenDotType* d) {
  d->Position_Start = row->startPercent * 0.01;
  d->Position_End = row->endPercent * 0.01;
  d->Size_Start = row->startSize;
  d->Size_End = row->endSize;
  d->Shape_Start = StartShapeForCommand(row->startShapeCommand);
  d->Shape_End = EndShapeForCommand(row->endShapeCommand);
  // Must be read before the next line overwrites the flag; it tells a start colour just switched
  // off from one that was off already.
  const bool wasOn = d->DoColor_Start != 0;
  d->DoColor_Start = row->startColour ? 1 : 0;
  // Switching the start colour off takes the end colour with it in the row too, so switching it on
  // again later does not bring the end colour back by itself.
  if (wasOn && !row->startColour) row->endColour = false;
  d->DoColor_End = row->startColour && row->endColour ? 1 : 0;
  // Both paints are copied even when their flags are off, so a paint is kept while its box is
  // unchecked.
  d->FillColor_Start->CopyFrom(row->paints->FillColor_Start, false);
  d->FillColor_End->CopyFrom(row->paints->FillColor_End, false);
}

// --- The core

ScreeningExpertCore::ScreeningExpertCore(std::function<bool(CommandNumber)> forward,
                                         std::function<void()> layout)
    : itsForward(std::move(forward)),
      itsLayout(std::move(layout)),
      itsClock([] { return GetDateTimeNumber(); }) {
  itsRows.emplace_back();
  // Runs the layout callback while the core is still being constructed, so whatever that callback
  // uses must be ready before.
  ShowScreenObject(nullptr);
}

ScreeningExpertCore::~ScreeningExpertCore() = default;

// The visible rows follow from the grid, dither and seed kind alone. The layout comes last, since
// it has to find the new visibility.
void ScreeningExpertCore::UpdateVisibility() {
  itsVisibility =
      ComputeRowVisibility(itsControls.gridCommand, itsControls.ditherCommand, itsControls.seedKindCommand);
  if (itsLayout) itsLayout();
}

void ScreeningExpertCore::ShowScreenObject(const XScreenObject* object) {
  // An apply sent out by Forward may lead back here; reloading then would overwrite the values
  // being applied.
  if (itsForwarding != 0) return;
  // A count rather than a flag, because ShowDotTypes raises and lowers it again inside this call.
  ++itsLoading;
  if (itsShowCurve) itsShowCurve(object != nullptr ? object->itsToneCurve.get() : nullptr);
  // The assignment below replaces all control values, so the last seed button is saved across it.
  // It survives a change of object but becomes 0 when there is none.
  const int32_t lastButton = itsControls.lastSeedButton;
  itsControls = ShowScreenValues(object);
  itsHasObject = object != nullptr;
  itsDotCount = object != nullptr ? object->itsReserved64 : -1;
  itsControls.lastSeedButton = object != nullptr ? lastButton : 0;
  ShowDotTypes(object);
  UpdateVisibility();
  ShowViews();
  --itsLoading;
}

// Refreshes only the dot count and whether there is an object; rows and control values stay as
// they are. A count of -1 stands for no object.
void ScreeningExpertCore::ShowDotCount(const XScreenObject* object) {
  if (itsForwarding != 0) return;
  itsHasObject = object != nullptr;
  itsDotCount = object != nullptr ? object->itsReserved64 : -1;
  ++itsLoading;
  ShowViews();
  --itsLoading;
}

// Without an edited curve a default-constructed spline is applied, so the object's curve does not
// simply stay as it was.
bool ScreeningExpertCore::ApplyToneCurve(XScreenObject* object) {
  if (object == nullptr) return false;
  const XCorrectionSpline neutral;
  return ApplyToneCurveTo(itsEditedCurve != nullptr ? *itsEditedCurve : neutral, object);
}

bool ScreeningExpertCore::ApplyToScreenObject(XScreenObject* object) {
  if (object == nullptr) return false;
  // Has to come first: it brings what the views hold into the values that the steps below write to
  // the object.
  if (itsReadViews) itsReadViews();
  bool changed = ApplyToneCurve(object);
  // The call stands to the left of the || so that it runs even when an earlier part has already
  // changed something. The same goes for the dot types below.
  changed = ApplyScreenValues(&itsControls, object, itsClock()) || changed;
  changed = ApplyDotTypes(object) || changed;
  UpdateVisibility();
  ++itsLoading;
  ShowViews();
  --itsLoading;
  return changed;
}

// Matches the number of rows to the object's dot types, then refills every row. Three dot types
// give three rows with remove buttons, one gives a single row without; no object gives one
// disabled row.
void ScreeningExpertCore::ShowDotTypes(const XScreenObject* object) {
  const size_t n = object != nullptr ? object->itsDotTypes.size() : 0;
  if (n > itsRows.size()) {
    itsRows.resize(n);
  } else if (n < itsRows.size()) {
    itsRows.resize(n);
  }
  if (object == nullptr && itsRows.empty()) itsRows.emplace_back();
  ++itsLoading;
  for (size_t i = 0; i < itsRows.size(); ++i) {
    // The index is good for itsDotTypes because with an object there are exactly n rows by now.
    ShowDotTypeInRow(&itsRows[i], object != nullptr ? object->itsDotTypes[i].get() : nullptr, n > 1);
  }
  --itsLoading;
}

// Writes row i into dot type i. With two dot types and three rows a third is appended, with one
// row the second is dropped; either counts as a change even if no value differs.
bool ScreeningExpertCore::ApplyDotTypes(XScreenObject* object) {
  if (object == nullptr) return false;
  auto& types = object->itsDotTypes;
  bool changed = types.size() != itsRows.size();
  while (types.size() < itsRows.size()) types.push_back(std::make_unique<XScreenDotType>());
  types.resize(itsRows.size());
  for (size_t i = 0; i < itsRows.size(); ++i) {
    // The row is written straight into the dot type, so a copy of the old state is needed to tell
    // whether anything changed.
    XScreenDotType before;
    before.Assign(types[i].get());
    ApplyRowToDotType(&itsRows[i], types[i].get());
    changed = changed || !before.IsEqual(types[i].get());
  }
  return changed;
}

void ScreeningExpertCore::EnableControls() {
  itsEnabled = true;
  ++itsLoading;
  ShowViews();
  --itsLoading;
}

void ScreeningExpertCore::DisableControls() {
  // The inspector's re-reading during an apply this window forwarded leaves
  // the values that caused it (the show that follows is held back too).
  if (itsForwarding != 0) {
    // Only the flag changes; the views are not refreshed on this path.
    itsEnabled = false;
    return;
  }
  ShowDotTypes(nullptr);
  ShowScreenObject(nullptr);
  // ShowScreenObject has shown the views with the old flag, so they are shown once more after it
  // is cleared.
  itsEnabled = false;
  ++itsLoading;
  ShowViews();
  --itsLoading;
}

// Puts a copy right behind row index (from 0) and selects it: duplicating row 0 of A, B gives A,
// A, B with the second A selected.
void ScreeningExpertCore::DuplicateRow(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= itsRows.size()) return;
  // Copied before the insert, which may move the rows to new storage.
  DotTypeRow copy(itsRows[static_cast<size_t>(index)]);
  copy.enabled = true;
  itsRows.insert(itsRows.begin() + index + 1, std::move(copy));
  for (DotTypeRow& row : itsRows) row.removeShown = true;
  // The copy also took over the selected flag of its source; this leaves it on the new row alone.
  SelectRow(index + 1);
  if (itsLayout) itsLayout();
}

void ScreeningExpertCore::RemoveRow(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= itsRows.size()) return;
  itsRows.erase(itsRows.begin() + index);
  // A single remaining row has no remove button.
  if (itsRows.size() == 1) itsRows[0].removeShown = false;
  if (itsLayout) itsLayout();
}

// Entry k of the order is the old index of the row that moves to place k: 2, 0, 1 turns A, B, C
// into C, A, B. Layout and forwarding are left to kCmdDotRowsReordered.
void ScreeningExpertCore::ReorderRows(const std::vector<int32_t>& order) {
  if (order.size() != itsRows.size()) return;
  std::vector<DotTypeRow> reordered;
  reordered.reserve(order.size());
  // The whole order is checked before a row is moved, so one with a wrong size, a bad index or a
  // duplicate leaves the rows untouched.
  std::vector<bool> taken(order.size(), false);
  for (int32_t i : order) {
    if (i < 0 || static_cast<size_t>(i) >= itsRows.size() || taken[static_cast<size_t>(i)]) return;
    taken[static_cast<size_t>(i)] = true;
  }
  for (int32_t i : order) reordered.push_back(std::move(itsRows[static_cast<size_t>(i)]));
  itsRows = std::move(reordered);
}

// Takes an index from 0 and clears all other rows; an index that fits no row, such as -1, clears
// the selection. Returns whether any flag changed.
bool ScreeningExpertCore::SelectRow(int32_t index) {
  bool changed = false;
  for (size_t i = 0; i < itsRows.size(); ++i) {
    const bool now = static_cast<int32_t>(i) == index;
    changed = changed || itsRows[i].selected != now;
    itsRows[i].selected = now;
  }
  return changed;
}

// Counts from 1, unlike SelectRow: after SelectRow(1) this returns 2, and 0 means no selection.
int32_t ScreeningExpertCore::GetSelectedDotTypeIndex() const {
  for (size_t i = 0; i < itsRows.size(); ++i) {
    if (itsRows[i].selected) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

bool ScreeningExpertCore::Forward(CommandNumber command) {
  // A command caused by filling the controls is swallowed but still reported as handled.
  if (itsLoading != 0) return true;
  itsForwarding = 1;
  if (itsForward) itsForward(command);
  itsForwarding = 0;
  return true;
}

// Stores the choice a command stands for and forwards one apply. Commands that carry no value of
// their own are dealt with first; false means the command is not handled here.
bool ScreeningExpertCore::DoCommand(CommandNumber c) {
  const bool loading = itsLoading != 0;
  if (c == kCmdSectionToggled) {
    if (itsLayout) itsLayout();
    return true;
  }
  if (c == kInspectorApplyLive || c == kInspectorApply || c == kInspectorApplyAfterKindChange ||
      c == kInspectorApplyFromField || InRange(c, kCmdDotTypesChanged, kCmdDotTypeChosen)) {
    return Forward(c);
  }
  if (c == kCmdDotRowsReordered) {
    if (itsLayout) itsLayout();
    return Forward(kCmdDotTypesChanged);
  }
  // Returns before any of the stores below, so controls being filled cannot alter the values they
  // are filled from.
  if (loading) {
    // Filling the controls: nothing reaches the inspector.
    return InRange(c, kCmdScanFirst, kCmdScanLast) || InRange(c, kCmdAlignFirst, kCmdAlignLast) ||
           IsScreenTypeItem(c) || InRange(c, kCmdSpreadFirst, kCmdSpreadFirst + 2) ||
           InRange(c, kCmdSeedKindCounter, kCmdSeedFromClock) ||
           InRange(c, kCmdErrorDiffusionFirst, kCmdErrorDiffusionLast) ||
           InRange(c, kCmdGridFirst, kCmdGridLast) || InRange(c, kCmdDitherNone, kCmdDitherErrorDiffusion) ||
           InRange(c, kCmdCentreRelative, 7445) || InRange(c, kCmdMatrixFirst, kCmdMatrixLast);
  }
  if (InRange(c, kCmdScanFirst, kCmdScanLast)) {
    itsControls.scan = ChooseScanItem(itsControls.scan, c);
  } else if (InRange(c, kCmdAlignFirst, kCmdAlignLast)) {
    itsControls.alignment = ChooseAlignItem(itsControls.alignment, c);
  } else if (InRange(c, kCmdSpreadFirst, kCmdSpreadFirst + 2)) {
    itsControls.spreadCommand = c;
  } else if (c == kCmdSeedKindCounter || c == kCmdSeedKindClock) {
    itsControls.seedKindCommand = c;
  } else if (c == kCmdNewRandomDither || c == kCmdSeedFromClock) {
    // Only noted here; ApplyToScreenObject passes it on to ApplyScreenValues together with the
    // clock's value.
    itsControls.lastSeedButton = c;
  } else if (InRange(c, kCmdErrorDiffusionFirst, kCmdErrorDiffusionLast)) {
    itsControls.errorDiffusionCommand = c;
  } else if (InRange(c, kCmdGridFirst, kCmdGridLast)) {
    itsControls.gridCommand = c;
  } else if (InRange(c, kCmdDitherNone, kCmdDitherErrorDiffusion)) {
    itsControls.ditherCommand = c;
  } else if (c == kCmdCentreRelative || c == kCmdCentreAbsolute) {
    itsControls.centreKindCommand = c;
  } else if (c == kCmdSpiralCounter || c == kCmdSpiralClockwise) {
    itsControls.spiralCommand = c;
  } else if (InRange(c, kCmdMatrixFirst, kCmdMatrixLast)) {
    itsControls.matrixCommand = c;
  } else if (!IsScreenTypeItem(c)) {
    return false;  // the director's base handles the rest
  }
  // Screen-type items arrive here with nothing stored. Visibility is not recomputed either, even
  // after a new grid or dither; ApplyToScreenObject does that.
  return Forward(kInspectorApply);
}

// Handles a command from the row at index, counted from 0. The row list is changed before the
// command goes out, so whoever applies it finds the new rows.
bool ScreeningExpertCore::DoRowCommand(int32_t index, CommandNumber c) {
  if (index < 0 || static_cast<size_t>(index) >= itsRows.size()) return false;
  if (InRange(c, kCmdShapeFirst, kCmdShapeLast)) {
    itsRows[static_cast<size_t>(index)].startShapeCommand = c;
    return DoCommand(kCmdDotTypesChanged);
  }
  switch (c) {
    case kCmdDotTypesChanged:
    case kCmdDotPaintDropped:
      return DoCommand(kCmdDotTypesChanged);
    case kCmdAddDotType:
      DuplicateRow(index);
      return DoCommand(kCmdDotTypesChanged);
    case kCmdRemoveDotType:
      RemoveRow(index);
      return DoCommand(kCmdDotTypesChanged);
    case kCmdDotColourBox:
      // The changed rows go out first and the switch after them; the result is that of the second
      // command.
      DoCommand(kCmdDotTypesChanged);
      return DoCommand(kCmdDotColourSwitched);
    case kCmdOpenStartPaint:
    case kCmdOpenEndPaint:
      // Opening a paint changes no value, so nothing is forwarded, and the command counts as
      // handled even if no mixer could be opened.
      OpenRowPaint(index, c == kCmdOpenEndPaint);
      return true;
    default:
      return false;
  }
}

// Hands over the row's own paint, not the one in the screen object. Returns false for a bad index
// or when there are no mixers.
bool ScreeningExpertCore::OpenRowPaint(int32_t index, bool endPaint) {
  if (index < 0 || static_cast<size_t>(index) >= itsRows.size()) return false;
  SwatchMixers* mixers = GetSwatchMixers();
  if (mixers == nullptr) return false;
  const XScreenDotType& paints = *itsRows[static_cast<size_t>(index)].paints;
  return mixers->OpenPaintInMixer(endPaint ? paints.FillColor_End : paints.FillColor_Start);
}

// --- Section states

void ScreeningExpertCore::GetSectionStates(ScreeningExpertSettings* s) const {
  // The slots run grid, range, dither, extra, dots. SetSectionStates uses the same order, and
  // IsExpanded and SetExpanded index by the value of ExpertSection, so all of them must agree.
  s->Visible_Grid = itsExpanded[0] ? 1 : 0;
  s->Visible_Range = itsExpanded[1] ? 1 : 0;
  s->Visible_Dither = itsExpanded[2] ? 1 : 0;
  s->Visible_Extra = itsExpanded[3] ? 1 : 0;
  s->Visible_Dots = itsExpanded[4] ? 1 : 0;
}

void ScreeningExpertCore::SetSectionStates(const ScreeningExpertSettings& s) {
  itsExpanded[0] = s.Visible_Grid != 0;
  itsExpanded[1] = s.Visible_Range != 0;
  itsExpanded[2] = s.Visible_Dither != 0;
  itsExpanded[3] = s.Visible_Extra != 0;
  itsExpanded[4] = s.Visible_Dots != 0;
  // One layout after all five states are set, not one for each.
  if (itsLayout) itsLayout();
}

bool ScreeningExpertCore::IsExpanded(ExpertSection section) const {
  return itsExpanded[static_cast<size_t>(section)];
}

void ScreeningExpertCore::SetExpanded(ExpertSection section, bool expanded) {
  itsExpanded[static_cast<size_t>(section)] = expanded;
  if (itsLayout) itsLayout();
}

// --- Values handed over by the General tab

void ScreeningExpertCore::ReceiveGeneralTabValue(SharedValue which, double value) {
  int32_t h = 0;
  int32_t v = 0;
  // Both directions are kept in one alignment value, so they are taken apart first; a new
  // horizontal value can then be joined with the present vertical one, and the other way round.
  AlignmentForChecks(itsControls.alignment, &h, &v);
  // The cast drops any fraction: 2.9 becomes 2.
  const auto whole = static_cast<int32_t>(value);
  switch (which) {
    case SharedValue::kScanCode:
      itsControls.scan = ScanChecksForCode(whole);
      break;
    case SharedValue::kSpread:
      itsControls.spreadCommand = CommandForSpread(whole);
      break;
    case SharedValue::kSeed:
      itsControls.seed = value;
      break;
    case SharedValue::kSeedKind:
      // Only 1 selects the clock; any other number selects the counter.
      itsControls.seedKindCommand = whole == 1 ? kCmdSeedKindClock : kCmdSeedKindCounter;
      break;
    case SharedValue::kThreshold:
      itsControls.threshold = value;
      break;
    case SharedValue::kCellSize:
      itsControls.cellSize = value;
      break;
    case SharedValue::kAlignHorizontal:
      itsControls.alignment = AlignChecksFor(whole, v);
      break;
    case SharedValue::kAlignVertical:
      itsControls.alignment = AlignChecksFor(h, whole);
      break;
    case SharedValue::kWhitePercent:
      itsControls.whitePercent = value;
      break;
    case SharedValue::kBlackPercent:
      itsControls.blackPercent = value;
      break;
  }
  // Needed because a new seed kind can change which rows are visible. The value is only shown, not
  // forwarded.
  UpdateVisibility();
  ++itsLoading;
  ShowViews();
  --itsLoading;
}

}  // namespace screening
