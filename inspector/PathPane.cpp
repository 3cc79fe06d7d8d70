/*
 * Shows and edits one point of a path: its position, its two handles as offsets or as length and
 * angle, its corner setting and its number. RefreshFromSelection loads a point from the element,
 * converts it for display and fills the fields through ShowPointGeometry. Edits come back as
 * commands to DoCommand, which keeps the handles of a smooth point in line and passes the command
 * to the element inspector; StorePoint then turns the fields into a point and writes it if it
 * differs. The pane holds the displayed point and, apart from it, the point as the element gave
 * it, and the two must not be mixed.
 */
#include "inspector/PathPane.h"

#include <algorithm>
#include <cmath>

#include "elements/Base.h"
#include "elements/Element.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Window.h"
#include "inspector/ElemDialoging.h"
#include "inspector/PathPointGeometry.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XLivePointNumberText, XLiveText)
SPIRELLE_REGISTER_CLASS(XPathPane, XPane)
SPIRELLE_REGISTER_CLASS(XPathDirector, CDirector)

XPathDirector* gPathDirector = nullptr;

namespace {
int32_t gPaneLengthUnit = kLengthPoint;
int32_t gPaneDecimals = 4;
}  // namespace

// The format is kept outside the pane, so it can be set before a pane exists; the pane's
// constructor picks it up through RefreshFromSelection. A pane already open is reformatted at
// once.
void SetPathPaneFormat(int32_t lengthUnit, int32_t decimals) {
  gPaneLengthUnit = lengthUnit;
  gPaneDecimals = decimals;
  if (gPathDirector != nullptr && gPathDirector->itsPathPane != nullptr) gPathDirector->itsPathPane->ApplyFieldFormat();
}
int32_t GetPathPaneLengthUnit() { return gPaneLengthUnit; }
int32_t GetPathPaneDecimals() { return gPaneDecimals; }

namespace {

// The editor's texts (string list 2410).
constexpr int32_t kTexts = 2410;
constexpr int32_t kMaximumWord = 34;
// The editor's commands.
using namespace path_commands;
enum : CommandNumber {
  kOptionOff = 726,
  kOptionOn = 727,
};
// The point operation buttons, left to right, with their icons and help.
constexpr CommandNumber kPointCommands[7] = {kMakeStart,   kSplit,     kDeletePoint, kInsertBefore,
                                             kInsertAfter, kSubdivide, kReverse};
// Runs parallel to kPointCommands and itsPointButtons: one index names the command, the icon and
// the button. RefreshFromSelection finds a button by its command's place, so a new entry must go
// into all three at the same position.
constexpr int32_t kPointIcons[7] = {15041, 15051, 15001, 15011, 15021, 15031, 15061};
// The mode buttons 706 to 709 and their icons.
constexpr int32_t kModeIcons[4] = {15131, 15121, 15111, 15101};
constexpr int32_t kLabelWidth = 35;
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kNumberWidth = 55;
constexpr int32_t kIconButton = 20;
// The largest handle length.
constexpr double kMaximumHandleLength = 16384;

XLiveText* NewField(CView* pane, int32_t title, int32_t controlSize) {
  XLiveText* f = NewLiveText(pane, kFieldWidth, kTexts, title, controlSize);
  return f;
}

// Places inside the pane, in its own coordinates (a frame is in the
// window's, which differ by where the pane and its window put it). A field
// moves with its button.
void Place(CPane* view, int32_t h, int32_t v) {
  if (auto* field = dynamic_cast<XDialogTextWButton*>(view)) field->PlaceWithButton(h, v, false);
  else view->MoveTo(h, v, false);
}

int32_t RightOf(CPane* view) {
  int32_t h = 0;
  view->GetPosition(&h, nullptr);
  // A field's right edge includes its attached button. The row of point buttons is aligned on it.
  if (auto* field = dynamic_cast<XDialogTextWButton*>(view)) return h + field->GetTotalWidth();
  return h + view->GetWidth();
}

// Null stands for no element as well as for an element that is not a path, so callers need only
// one test.
XBase* AsPath(XElement* e) { return e != nullptr && e->IsBasePath() ? dynamic_cast<XBase*>(e) : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// The point number field

XLivePointNumberText::XLivePointNumberText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t h,
                                           int32_t v, int32_t controlSize)
    : XLiveText(enclosure, supervisor, width, GetEditTextHeight(controlSize), h, v, controlSize) {}

XLivePointNumberText::~XLivePointNumberText() = default;

// Switches between an editable point number and a text giving the upper limit. Calling it with the
// current mode does nothing, which keeps a repeated refresh from sending the command again.
void XLivePointNumberText::SetEditMode(bool on) {
  if ((itsEditMode != 0) == on) return;
  itsEditMode = on ? 1 : 0;
  // The flag must be changed before this call, because SetValue shows either the number or the
  // text according to it.
  SetValue(true, itsKeptValue);
  // In edit mode the number names the current point: the inspector takes it.
  if (on) XLiveText::DoCommand(GetLiveCommand());
}

void XLivePointNumberText::UpdateLiveWindow(bool on) {
  XLiveText::UpdateLiveWindow(on);
  if (itsEditMode != 0 && on) SetEditMode(true);
}

// The value is remembered in both modes, even while the field shows the text, so that switching
// edit mode on can bring it back.
void XLivePointNumberText::SetValue(bool show, double value) {
  itsKeptValue = value;
  if (itsEditMode != 0) {
    XLiveText::SetValue(show, value);
    return;
  }
  if (show) ShowKeptValue();
}

// Outside edit mode the field holds words as well as a number, which would not pass as a numeric
// entry, so it is accepted unchecked.
bool XLivePointNumberText::ValidateEntry() { return itsEditMode == 0 || XLiveText::ValidateEntry(); }

// Shows the upper limit followed by a word from the text list; the kept value itself does not
// appear. The comparison leaves a field that already has this text untouched.
void XLivePointNumberText::ShowKeptValue() {
  xCFStringHandler text;
  text.AppendNumber(0, false, GetMaximum());
  text.AppendSpace();
  text.AppendResString(kTexts, kMaximumWord);
  xCFStringHandler shown;
  GetText(&shown);
  if (!shown.IsEqualTo(&text)) SetText(&text);
}

// ---------------------------------------------------------------------------
// The pane

XPathPane::XPathPane(CView* enclosure, CBureaucrat* supervisor, int32_t h, int32_t v, int32_t controlSize)
    : XPane(enclosure, supervisor, 10, 10, h, v, kSizeFollowsLeft, kSizeFollowsTop), itsControlSize(controlSize) {
  // The distance between rows. The three columns use rows 0 to 2 and the corner box and point
  // buttons use row 3, so the places below are multiples of it.
  const int32_t row = GetEditTextHeight(controlSize) + GetRowSpacing(controlSize);
  const int32_t top = GetPaneMarginV(controlSize);
  const int32_t gap = GetControlGapH(controlSize);
  // Labels are made at 0, 0 and get their real position from Place.
  auto label = [&](int32_t item) {
    return NewStringText(this, kLabelWidth, kTexts, item, 0, 0, controlSize, 4, false, kSizeFollowsLeft);
  };
  auto iconButton = [&](CommandNumber command, int32_t icon, bool toggle) {
    auto* b = new XIconTextButton(this, this, toggle ? kButtonToggle : kButtonPush, kBezelFlat, 0, 0, command, icon,
                                  icon, icon, icon, kIconButton, kIconButton, 0, 0, kSizeFollowsLeft,
                                  kSizeFollowsTop, 0, 0, false, false, controlSize);
    return b;
  };

  // Column 1: the first handle.
  int32_t left = GetPaneMarginH(controlSize);
  itsHandleAHeading = label(3);
  Place(itsHandleAHeading, left, top);
  itsModeButtons[0] = iconButton(kHandleAPolar, kModeIcons[0], true);
  itsModeButtons[1] = iconButton(kHandleACartesian, kModeIcons[1], true);
  Place(itsModeButtons[0], left + kLabelWidth + gap, top);
  Place(itsModeButtons[1], left + kLabelWidth + gap + kIconButton, top);
  const int32_t fieldLeft = left + kLabelWidth + gap;
  itsLabels[0] = label(4);
  itsHandleADxText = NewField(this, 5, controlSize);
  itsLabels[1] = label(6);
  itsHandleADyText = NewField(this, 7, controlSize);
  itsLabels[2] = label(24);
  itsHandleALengthText = NewField(this, 25, controlSize);
  itsLabels[3] = label(26);
  itsHandleAAngleText = NewField(this, 27, controlSize);
  // Two sets share the same two rows: labels 0 and 2 go to row 1, labels 1 and 3 to row 2. They do
  // not collide because SetHandleMode shows one set and hides the other.
  for (int32_t i = 0; i < 4; ++i) Place(itsLabels[i], left, top + row * (1 + i % 2));
  Place(itsHandleADxText, fieldLeft, top + row);
  Place(itsHandleADyText, fieldLeft, top + 2 * row);
  Place(itsHandleALengthText, fieldLeft, top + row);
  Place(itsHandleAAngleText, fieldLeft, top + 2 * row);

  // Column 2: the point.
  left = fieldLeft + kFieldWidth + 2 * gap;
  itsPointHeading = label(8);
  Place(itsPointHeading, left, top);
  itsPointNumberText = new XLivePointNumberText(this, this, kNumberWidth, left + kLabelWidth + gap, top, controlSize);
  itsPointNumberText->SetNumeric(true);
  itsPointNumberText->SetIntegerOnly(true);
  itsPointNumberText->SetRequiresDigits(true);
  itsPointNumberText->SetShowMaximum(true);
  itsPointNumberText->SetButtonCommand(kMakePointCurrent);
  // The live command equals the button's command, so the point changes already while the live
  // window's slider moves.
  itsPointNumberText->SetLiveCommand(kMakePointCurrent);
  itsPointNumberText->SetLiveTitleFromResource(kTexts, 19);
  // One to one is the range while there is no path; RefreshFromSelection sets the real one from
  // the point count.
  itsPointNumberText->SetRange(0, 0, 1, 1);
  itsLabels[4] = label(9);
  itsPointXText = NewField(this, 10, controlSize);
  itsLabels[5] = label(11);
  itsPointYText = NewField(this, 12, controlSize);
  Place(itsLabels[4], left, top + row);
  Place(itsLabels[5], left, top + 2 * row);
  Place(itsPointXText, left + kLabelWidth + gap, top + row);
  Place(itsPointYText, left + kLabelWidth + gap, top + 2 * row);

  // Column 3: the second handle.
  left = left + kLabelWidth + gap + kFieldWidth + 2 * gap;
  itsHandleBHeading = label(13);
  Place(itsHandleBHeading, left, top);
  itsModeButtons[2] = iconButton(kHandleBPolar, kModeIcons[2], true);
  itsModeButtons[3] = iconButton(kHandleBCartesian, kModeIcons[3], true);
  Place(itsModeButtons[2], left + kLabelWidth + gap, top);
  Place(itsModeButtons[3], left + kLabelWidth + gap + kIconButton, top);
  itsLabels[6] = label(14);
  itsHandleBDxText = NewField(this, 15, controlSize);
  itsLabels[7] = label(16);
  itsHandleBDyText = NewField(this, 17, controlSize);
  itsLabels[8] = label(28);
  itsHandleBLengthText = NewField(this, 29, controlSize);
  itsLabels[9] = label(30);
  itsHandleBAngleText = NewField(this, 27, controlSize);
  // The same rows as in column 1. This works because the column's labels start at an even index: 6
  // and 8 go to row 1, 7 and 9 to row 2.
  for (int32_t i = 6; i < 10; ++i) Place(itsLabels[i], left, top + row * (1 + i % 2));
  Place(itsHandleBDxText, left + kLabelWidth + gap, top + row);
  Place(itsHandleBDyText, left + kLabelWidth + gap, top + 2 * row);
  Place(itsHandleBLengthText, left + kLabelWidth + gap, top + row);
  Place(itsHandleBAngleText, left + kLabelWidth + gap, top + 2 * row);

  // Formats: lengths with their unit's name, angles in degrees.
  for (XLiveText* f : {itsPointXText, itsPointYText, itsHandleADxText, itsHandleADyText, itsHandleALengthText,
                       itsHandleBDxText, itsHandleBDyText, itsHandleBLengthText})
    f->SetUnitLabelMode(true);
  // A length cannot be negative; to turn a handle round the angle has to change.
  for (XLiveText* f : {itsHandleALengthText, itsHandleBLengthText}) f->SetRange(0, 0, 0, kMaximumHandleLength);
  // True arrives as angle kind 1, for which the live window uses a range of -180 to 180.
  for (XLiveText* f : {itsHandleAAngleText, itsHandleBAngleText}) f->SetSuffixStyleA(true);

  // The corner box and the point operations below the fields.
  const int32_t bottomRow = top + 3 * row;
  itsCornerCheck = NewCheckBox(this, kButtonToggle, kTexts, 20, kCornerBox, controlSize,
                               GetPaneMarginH(controlSize), bottomRow, kSizeFollowsLeft);
  // The point buttons are set from the right edge of column 3: with 20 per button the first starts
  // at right - 140 and the last at right - 20.
  const int32_t right = RightOf(itsHandleBDxText);
  for (int32_t i = 0; i < 7; ++i) {
    itsPointButtons[i] = iconButton(kPointCommands[i], kPointIcons[i], false);
    Place(itsPointButtons[i], right - (7 - i) * kIconButton, bottomRow);
  }
  itsPaneWidth = right + GetPaneMarginH(controlSize) - 2;
  itsPaneHeight = bottomRow + GetEditTextHeight(controlSize) + GetPaneMarginV(controlSize) - 2;
  SetSize(itsPaneWidth, itsPaneHeight);

  SetHandleMode(false, kHandleCartesian);
  SetHandleMode(true, kHandleCartesian);
  // Both handles end up in polar form, with the offset fields hidden.
  SetHandleMode(false, kHandlePolar);
  SetHandleMode(true, kHandlePolar);
  // Runs last because it uses the fields and buttons made above. Without an element it disables
  // them, and it also applies the number format.
  RefreshFromSelection(nullptr, -1, 0);
}

XPathPane::~XPathPane() = default;

// Only switches what is visible. No values are converted, since ShowPointGeometry fills the offset
// fields and the polar fields alike.
void XPathPane::SetHandleMode(bool second, int32_t mode) {
  int32_t& current = second ? itsHandleBMode : itsHandleAMode;
  current = mode;
  XIconTextButton* polar = itsModeButtons[second ? 2 : 0];
  XIconTextButton* cartesian = itsModeButtons[second ? 3 : 1];
  polar->SetValue(mode == kHandlePolar ? 1 : 0);
  cartesian->SetValue(mode == kHandleCartesian ? 1 : 0);
  // Labels 0 to 3 belong to the first handle and 6 to 9 to the second, offsets before polar; 4 and
  // 5 between them are the point's own.
  const int32_t base = second ? 6 : 0;
  CPane* cart[4] = {itsLabels[base], itsLabels[base + 1], second ? itsHandleBDxText : itsHandleADxText,
                    second ? itsHandleBDyText : itsHandleADyText};
  CPane* polarViews[4] = {itsLabels[base + 2], itsLabels[base + 3],
                          second ? itsHandleBLengthText : itsHandleALengthText,
                          second ? itsHandleBAngleText : itsHandleAAngleText};
  for (CPane* v : cart) mode == kHandleCartesian ? v->Show() : v->Hide();
  for (CPane* v : polarViews) mode == kHandlePolar ? v->Show() : v->Hide();
}

// The hidden fields are switched too, so a later change of mode does not bring up fields in the
// wrong state.
void XPathPane::EnableGroup(bool second, bool enabled) {
  const int32_t base = second ? 6 : 0;
  for (int32_t i = 0; i < 4; ++i) itsLabels[base + i]->SetEnabled(enabled);
  (second ? itsHandleBHeading : itsHandleAHeading)->SetEnabled(enabled);
  itsModeButtons[second ? 2 : 0]->SetEnabled(enabled);
  itsModeButtons[second ? 3 : 1]->SetEnabled(enabled);
  XLiveText* const fields[2][4] = {
      {itsHandleADxText, itsHandleADyText, itsHandleALengthText, itsHandleAAngleText},
      {itsHandleBDxText, itsHandleBDyText, itsHandleBLengthText, itsHandleBAngleText}};
  for (XLiveText* f : fields[second ? 1 : 0]) f->SetEnabled(enabled);
}

// Expects the record in display form. It fills both forms of each handle and makes the record the
// pane's current point, from which handle edits and previews then start.
void XPathPane::ShowPointGeometry(const XBasePathPoint& record) {
  const PathPointFields f = path_point::FieldsOf(record);
  itsHandleADxText->SetValue(true, f.aDx);
  itsHandleADyText->SetValue(true, f.aDy);
  itsHandleALengthText->SetValue(true, f.aLength);
  itsHandleAAngleText->SetValue(true, f.aAngle);
  itsPointXText->SetValue(true, f.x);
  itsPointYText->SetValue(true, f.y);
  itsHandleBDxText->SetValue(true, f.bDx);
  itsHandleBDyText->SetValue(true, f.bDy);
  itsHandleBLengthText->SetValue(true, f.bLength);
  itsHandleBAngleText->SetValue(true, f.bAngle);
  itsCornerCheck->SetValue(f.corner);
  itsPoint = record;
}

// The index counts from 0, and a negative one means that no point is current. A non-zero extra
// makes the number field wrap as it does for a closed path.
void XPathPane::RefreshFromSelection(XElement* element, int32_t index, int32_t extra) {
  XBase* path = AsPath(element);
  const bool locked = element != nullptr && element->IsEditLocked();
  auto enableButton = [&](CommandNumber command, bool on) {
    for (int32_t i = 0; i < 7; ++i)
      if (kPointCommands[i] == command) itsPointButtons[i]->SetEnabled(on);
  };
  if (element == nullptr || locked || index < 0) {
    for (XLiveText* f : {itsHandleADxText, itsHandleADyText, itsHandleALengthText, itsHandleAAngleText,
                         itsPointXText, itsPointYText, itsHandleBDxText, itsHandleBDyText, itsHandleBLengthText,
                         itsHandleBAngleText})
      f->SetValue(true, 0);
    EnableGroup(false, false);
    EnableGroup(true, false);
    itsHandleAEnabled = itsHandleBEnabled = 0;
    itsLabels[4]->SetEnabled(false);
    itsLabels[5]->SetEnabled(false);
    itsPointXText->SetEnabled(false);
    itsPointYText->SetEnabled(false);
    itsCornerCheck->SetEnabled(false);
    for (CommandNumber c : {kMakeStart, kSplit, kDeletePoint, kInsertBefore, kInsertAfter}) enableButton(c, false);
    // Reversing and subdividing act on the whole path, so they stay available without a current
    // point as long as the path is not locked.
    const bool usable = path != nullptr && !locked;
    enableButton(kReverse, usable);
    enableButton(kSubdivide, usable);
  } else if (path != nullptr && path->HasMoreBasePointsThan(0) && index < path->GetBasePointCount()) {
    const int32_t count = path->GetBasePointCount();
    const bool closed = path->IsBasePathClosed();
    // Neither the first nor the last point: 1 to 3 in a path of five.
    const bool inner = index != 0 && index != count - 1;
    path->GetBasePoint(index, &itsPoint);
    // Taken before the conversion to display form. StorePoint compares against it in the element's
    // own terms to see whether anything was really edited.
    itsAppliedPoint = itsPoint;
    // A copy is converted, so that itsAppliedPoint keeps the element's values. itsPoint takes the
    // display form later, in ShowPointGeometry.
    XBasePathPoint shown = itsPoint;
    path_point::ToDisplay(element, &shown);
    itsLabels[4]->SetEnabled(true);
    itsLabels[5]->SetEnabled(true);
    itsPointXText->SetEnabled(true);
    itsPointYText->SetEnabled(true);
    // Here both handles can be edited. An open path's first point has only the outgoing handle, B,
    // and its last point only the incoming one, A; the corner box is off for them because there is
    // no pair to align.
    if (closed || inner) {
      itsCornerCheck->SetEnabled(true);
      EnableGroup(false, true);
      EnableGroup(true, true);
      itsHandleAEnabled = itsHandleBEnabled = 1;
    } else {
      itsCornerCheck->SetEnabled(false);
      if (index == 0) {
        EnableGroup(false, false);
        itsHandleAEnabled = 0;
        EnableGroup(true, true);
        itsHandleBEnabled = 1;
      }
      if (index == count - 1) {
        EnableGroup(false, true);
        itsHandleAEnabled = 1;
        EnableGroup(true, false);
        itsHandleBEnabled = 0;
      }
    }
    ShowPointGeometry(shown);
    // Deleting and splitting need points to spare. A closed path with four counted points allows
    // deleting and one with three does not; an open path needs three.
    const bool enough = closed ? count > 3 : count > 2;
    enableButton(kReverse, true);
    enableButton(kSubdivide, true);
    enableButton(kMakeStart, closed && index != 0);
    enableButton(kDeletePoint, enough);
    enableButton(kSplit, enough && inner);
    // Inserting needs a neighbour on that side. The first point of an open path has none before it
    // and the last has none after it, while a closed path has both throughout.
    enableButton(kInsertBefore, index != 0 || closed);
    enableButton(kInsertAfter, closed || index != count - 1);
  }

  // The point number.
  const bool numbered = path != nullptr && path->HasMoreBasePointsThan(0) && !locked;
  itsPointHeading->SetEnabled(numbered);
  itsPointNumberText->SetEnabled(numbered);
  bool turnedOn = false;
  if (numbered) {
    const int32_t count = path->GetBasePointCount();
    const bool wraps = path->IsBasePathClosed() || extra != 0;
    // When the number wraps, the last counted point gets no number of its own. A closed path
    // counting 5 offers 1 to 4 and steps from 4 back to 1; an open one offers 1 to 5.
    itsPointNumberText->SetRange(0, 0, 1, wraps ? count - 1 : count);
    itsPointNumberText->itsWrapsAround = wraps ? 1 : 0;
    if (index >= 0 && index < count) {
      // Has to be read before edit mode is switched on two lines below, which would hide the
      // change.
      turnedOn = !itsPointNumberText->IsEditMode();
      // The number is set first because switching edit mode on sends the command that makes the
      // numbered point current; a stale number would select the wrong point. The field counts from
      // 1, so index 0 shows as 1.
      itsPointNumberText->SetValue(true, index + 1);
      itsPointNumberText->SetEditMode(true);
    } else {
      // Edit mode goes off first, so the 1 that follows is only remembered and the field shows its
      // text instead of a number.
      itsPointNumberText->SetEditMode(false);
      itsPointNumberText->SetValue(true, 1);
    }
  } else {
    itsPointNumberText->SetRange(0, 0, 1, 1);
    itsPointNumberText->itsWrapsAround = 0;
    itsPointNumberText->SetValue(true, 1);
  }
  if (gCommandTarget == itsPointNumberText) itsPointNumberText->UpdateLiveWindow(turnedOn);
  ApplyFieldFormat();
}

// Angles take the decimals but no length unit.
void XPathPane::ApplyFieldFormat() {
  for (XLiveText* f : {itsPointXText, itsPointYText, itsHandleADxText, itsHandleADyText, itsHandleALengthText,
                       itsHandleBDxText, itsHandleBDyText, itsHandleBLengthText}) {
    f->SetDisplayUnit(gPaneLengthUnit, 1);
    f->SetDecimals(gPaneDecimals, 1);
  }
  for (XLiveText* f : {itsHandleAAngleText, itsHandleBAngleText}) f->SetDecimals(gPaneDecimals, 1);
}

// Reads only the two fields of the visible form and passes zeros for the other two, which the mode
// tells HandleFrom apart. The result is a handle belonging to the point p given, not an offset.
PathPoint XPathPane::ReadHandle(bool second, const PathPoint& p) {
  const int32_t mode = second ? itsHandleBMode : itsHandleAMode;
  XLiveText* dx = second ? itsHandleBDxText : itsHandleADxText;
  XLiveText* dy = second ? itsHandleBDyText : itsHandleADyText;
  XLiveText* length = second ? itsHandleBLengthText : itsHandleALengthText;
  XLiveText* angle = second ? itsHandleBAngleText : itsHandleAAngleText;
  if (mode == kHandleCartesian) return path_point::HandleFrom(p, mode, dx->GetValue(nullptr), dy->GetValue(nullptr), 0, 0);
  return path_point::HandleFrom(p, mode, 0, 0, length->GetValue(nullptr), angle->GetValue(nullptr));
}

// Keeps a smooth point smooth while one handle is edited. Corner points, and end points with a
// single handle, have nothing to align and are left for StorePoint to read.
void XPathPane::ReadHandleFields(bool second) {
  const bool otherExists = second ? itsHandleAEnabled != 0 : itsHandleBEnabled != 0;
  if (itsPoint.C != 0 || !otherExists) return;
  const PathPoint moved = ReadHandle(second, itsPoint.p);
  PathPoint& own = second ? itsPoint.out : itsPoint.in;
  PathPoint& other = second ? itsPoint.in : itsPoint.out;
  // An unchanged handle leaves the other one alone, so merely applying the field again does not
  // disturb it.
  if (moved.x == own.x && moved.y == own.y) return;
  // The change is made in a copy because own and other still refer to itsPoint; ShowPointGeometry
  // replaces that only when both handles are ready.
  XBasePathPoint r = itsPoint;
  (second ? r.out : r.in) = moved;
  (second ? r.in : r.out) = path_point::Opposite(r.p, moved, other);
  ShowPointGeometry(r);
}

void XPathPane::ReadInHandleFields() { ReadHandleFields(false); }

void XPathPane::ReadOutHandleFields() { ReadHandleFields(true); }

// Returns true only when the element was written. An element that is no path, an empty path or an
// index out of range gives false with nothing changed.
bool XPathPane::StorePoint(XElement* element, int32_t index) {
  XBase* path = AsPath(element);
  if (path == nullptr || !path->HasMoreBasePointsThan(0) || index < 0 || index >= path->GetBasePointCount())
    return false;
  auto take = [](double* stored, double value) {
    if (*stored != value) *stored = value;
  };
  // The position comes before the handles because ReadHandle works from itsPoint.p. A newly typed
  // position therefore takes the handles along with it.
  take(&itsPoint.p.x, itsPointXText->GetValue(nullptr));
  take(&itsPoint.p.y, itsPointYText->GetValue(nullptr));
  const PathPoint a = ReadHandle(false, itsPoint.p);
  take(&itsPoint.in.x, a.x);
  take(&itsPoint.in.y, a.y);
  const PathPoint b = ReadHandle(true, itsPoint.p);
  take(&itsPoint.out.x, b.x);
  take(&itsPoint.out.y, b.y);
  const int32_t count = path->GetBasePointCount();
  // The end points of an open path keep the corner flag they had, as their check box is disabled
  // and its state says nothing about them.
  if (path->IsBasePathClosed() || (index != 0 && index != count - 1)) itsPoint.C = itsCornerCheck->GetValue();
  // Only the copy goes back to the element's terms; itsPoint stays in display form to match the
  // fields.
  XBasePathPoint stored = itsPoint;
  path_point::FromDisplay(element, &stored);
  // Fields applied unchanged come back within rounding of what the element
  // gave: nothing is written and repeated applies never drift.
  if (path_point::SamePoint(stored, itsAppliedPoint)) return false;
  path->SetBasePoint(index, &stored);
  return true;
}

// The previews show a drag in the fields and leave the element alone. As ShowPointGeometry
// replaces itsPoint, each call starts from the result of the one before. Here the pane also tells
// whether the other handle exists.
void XPathPane::PreviewHandleAMove(int32_t flag, double x, double y) {
  ShowPointGeometry(path_point::PreviewHandleAMove(itsPoint, flag != 0, itsHandleBEnabled != 0, x, y));
}

void XPathPane::PreviewHandleBMove(int32_t flag, double x, double y) {
  ShowPointGeometry(path_point::PreviewHandleBMove(itsPoint, flag != 0, itsHandleAEnabled != 0, x, y));
}

void XPathPane::PreviewHandleAPull(int32_t flag, double x, double y) {
  ShowPointGeometry(path_point::PreviewHandleAPull(itsPoint, flag != 0, x, y));
}

void XPathPane::PreviewPointMove(double x, double y) { ShowPointGeometry(path_point::PreviewPointMove(itsPoint, x, y)); }

void XPathPane::PreviewPointMoveAlt(double x, double y) {
  ShowPointGeometry(path_point::PreviewPointMoveAlt(itsPoint, x, y));
}

void XPathPane::GetPathSettings(PathEditorSettings* settings) {
  settings->handleAMode = itsHandleAMode;
  settings->handleBMode = itsHandleBMode;
  settings->optionFlag = itsOptionFlag;
}

// A non-zero mode is taken as cartesian and zero as polar, and the flag becomes 0 or 1, so
// unexpected stored numbers still give a valid state.
void XPathPane::SetPathSettings(const PathEditorSettings& settings) {
  SetHandleMode(false, settings.handleAMode != 0 ? kHandleCartesian : kHandlePolar);
  SetHandleMode(true, settings.handleBMode != 0 ? kHandleCartesian : kHandlePolar);
  itsOptionFlag = settings.optionFlag != 0 ? 1 : 0;
}

// Only disables the controls. The values, the current point and the notes on which handles exist
// stay as they were.
void XPathPane::DisableFields() {
  EnableGroup(false, false);
  EnableGroup(true, false);
  for (CPane* v : std::initializer_list<CPane*>{itsPointHeading, itsPointNumberText, itsLabels[4], itsLabels[5],
                                                itsPointXText, itsPointYText, itsCornerCheck})
    v->SetEnabled(false);
  for (XIconTextButton* b : itsPointButtons) b->SetEnabled(false);
}

// The application's control colours apply in the dark appearance; the
// appearance hooks come with the application shell.
void XPathPane::RefreshFieldLabels() {}

// A null view matches no field, which covers a command target that is not a view.
bool XPathPane::IsHandleField(bool second, const CView* view) const {
  if (second)
    return view == itsHandleBDxText || view == itsHandleBDyText || view == itsHandleBLengthText ||
           view == itsHandleBAngleText;
  return view == itsHandleADxText || view == itsHandleADyText || view == itsHandleALengthText ||
         view == itsHandleAAngleText;
}

bool XPathPane::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kInspectorApplyLive:
    case kInspectorApply:
    case kInspectorApplyAfterKindChange:
    case kInspectorApplyFromField: {
      // The command does not say which field was edited, so the target decides. The opposite
      // handle is brought in line before the inspector hears of the change, so the fields already
      // agree by then; a position field needs no such step.
      const auto* target = dynamic_cast<const CView*>(gCommandTarget);
      if (IsHandleField(false, target))
        ReadInHandleFields();
      else if (IsHandleField(true, target))
        ReadOutHandleFields();
      if (gElementInspector != nullptr) gElementInspector->DoCommand(command);
      return true;
    }
    case kMakePointCurrent:
    case kDeletePoint:
    case kInsertBefore:
    case kInsertAfter:
    case kSubdivide:
    case kReverse:
    case kSplit:
    case kMakeStart:
      if (gElementInspector != nullptr) gElementInspector->DoCommand(command);
      return true;
    case kCornerBox: {
      const int32_t value = itsCornerCheck->GetValue();
      // Nothing is applied when the box already agrees with the point's flag.
      if (value == itsPoint.C) return true;
      // Clearing the box makes the point smooth, so its handles are aligned and shown before the
      // apply goes out. Setting it leaves the handles where they are.
      if (value == 0) ShowPointGeometry(path_point::AlignedOnMeanDirection(itsPoint));
      if (gElementInspector != nullptr) gElementInspector->DoCommand(kInspectorApply);
      return true;
    }
    case kHandleAPolar:
    case kHandleACartesian:
    case kHandleBPolar:
    case kHandleBCartesian: {
      // Relies on the numbering of the commands: both of the first handle's lie below
      // kHandleBPolar.
      const bool second = command >= kHandleBPolar;
      const int32_t mode = (command == kHandleAPolar || command == kHandleBPolar) ? kHandlePolar : kHandleCartesian;
      if ((second ? itsHandleBMode : itsHandleAMode) != mode) SetHandleMode(second, mode);
      return true;
    }
    case kOptionOff:
    case kOptionOn:
      // The flag is only recorded here; it leaves and enters the pane with the PathEditorSettings.
      itsOptionFlag = command == kOptionOn ? 1 : 0;
      return true;
    case 750:
    case 751:
    case 752:
      // The three commands reach the inspector as the same one, so it cannot tell which of them
      // was sent.
      if (gElementInspector != nullptr) gElementInspector->DoCommand(kInspectorApplyFromField);
      return true;
    default:
      return XPane::DoCommand(command, argument);
  }
}

// ---------------------------------------------------------------------------
// The director

XPathDirector::XPathDirector(CBureaucrat* supervisor) : CDirector(supervisor, true) {
  // Registered before the pane is built and cleared in the destructor only if still this one, so
  // an older director does not remove a newer one.
  gPathDirector = this;
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kWindowKindFloatingPanel, false, kSizeLimitsNone, false, this,
                             kWindowFlagCloseBox);
  window->SetTitleFromResource(kTexts, 1);
  constexpr int32_t kMargin = 4;
  itsPathPane = new XPathPane(window, this, kMargin, kMargin, 0);
  FitWindowToPane();
}

XPathDirector::~XPathDirector() {
  if (gPathDirector == this) gPathDirector = nullptr;
}

// Sizes the window from what the pane measured for itself. The limits go first, with the pane's
// size as the largest allowed, and without a window or pane nothing happens.
void XPathDirector::FitWindowToPane() {
  CWindow* window = GetWindow();
  if (window == nullptr || itsPathPane == nullptr) return;
  const int32_t w = itsPathPane->GetPaneWidth(), h = itsPathPane->GetPaneHeight();
  window->SetSizeLimits(10, 10, w, h);
  window->SizeWindow(w, h, true, 0, -1, -1);
}

void XPathDirector::GetPathSettings(PathEditorSettings* settings) {
  // Without a pane the caller's settings stay untouched, so they should hold usable values
  // beforehand.
  if (itsPathPane != nullptr) itsPathPane->GetPathSettings(settings);
}

void XPathDirector::SetPathSettings(const PathEditorSettings& settings) {
  if (itsPathPane != nullptr) itsPathPane->SetPathSettings(settings);
}

bool XPathDirector::IsFrontmost() {
  CWindow* window = GetWindow();
  if (window == nullptr || !window->IsVisible() || window->IsMiniaturized()) return false;
  if (gDesktop != nullptr && gDesktop->GetFrontFloatingWindow() == window) return true;
  // The target may be something other than a view; the cast then gives null and the window does
  // not count as frontmost.
  auto* key = dynamic_cast<CView*>(gCommandTarget);
  return key != nullptr && key->GetWindow() == window;
}
