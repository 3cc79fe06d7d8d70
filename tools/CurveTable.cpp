/*
 * Shows a tone curve's points as rows of number, input and output, under a header that supplies
 * the column ends. The table edits its own copy: SetCurve copies in, GetCurve copies out, and the
 * supervisor hears of changes through two commands. Clicks, keys and menu commands meet in
 * SelectRow, which keeps the selection, and in one cell editor that is moved over the cell being
 * edited. Values are shown and typed as a hundred times the curve's own, and the curve's calls
 * take y before x.
 */
#include "tools/CurveTable.h"

#include <algorithm>
#include <cmath>

#include "colour/SwatchWidgets.h"
#include "foundation/AppServices.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "images/CorrectionSpline.h"
#include "inspector/ControlColors.h"
#include "platform/ATSUITextHandler.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"

SPIRELLE_REGISTER_CLASS(XCurveTableInformPane, XPane)
SPIRELLE_REGISTER_CLASS(XCurveTableScrollPane, CScrollPane)
SPIRELLE_REGISTER_CLASS(XCurveTablePane, CPanorama)

using namespace tone_curve;

namespace {

// Only the width the editor is created with; PlaceCellEditor fits it to the column each time.
constexpr int32_t kCellEditorWidth = 100;
// The header splits the width to the right of this between input and output, and a table without a
// header uses it directly.
constexpr int32_t kNumberColumnEnd = 20;
constexpr double kTablePoints = 9;

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

int32_t TitleInsetH(int32_t controlSize) {
  int32_t h = 0, v = 0;
  GetTitleInset(controlSize, &h, &v);
  return h;
}

// Item 0 makes a button without a title: the text group is then passed as 0 too, as for the corner
// above the scroll bar.
XIconTextButton* HeaderButton(XCurveTableInformPane* pane, int32_t item, int32_t width, int32_t height, int32_t h,
                              int32_t controlSize) {
  return new XIconTextButton(pane, pane, kButtonTriState, kBezelTheme, item != 0 ? kTexts : 0, item, 0, 0, 0, 0, 0,
                             width, height, h, 0, kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false,
                             controlSize);
}

}  // namespace

// ---------------------------------------------------------------------------
// The header

XCurveTableInformPane::XCurveTableInformPane(CView* enclosure, CBureaucrat* supervisor, int32_t width,
                                             int32_t height, int32_t h, int32_t v, int32_t controlSize)
    : XPane(enclosure, supervisor, width, height, h, v, kSizeFollowsLeft, kSizeFollowsTop) {
  // The corner takes the scroll bar's width and the two value columns share the rest. With width
  // 200 and a bar of 15, the output column ends at 183 and the input column at 20 + trunc(163 *
  // 0.5) = 101.
  const int32_t bar = GetScrollBarWidth(controlSize);
  itsOutputEnd = width - bar - 2;
  itsInputEnd = kNumberColumnEnd + static_cast<int32_t>(std::trunc((itsOutputEnd - kNumberColumnEnd) * 0.5));
  itsNumberButton = HeaderButton(this, 18, itsNumberEnd + 2, height, 0, controlSize);
  // Neighbours overlap by one unit so that their borders coincide: this button runs to itsInputEnd
  // + 2 while the output button begins at itsInputEnd + 1.
  itsInputButton = HeaderButton(this, 17, itsInputEnd - itsNumberEnd + 1, height, itsNumberEnd + 1, controlSize);
  itsOutputButton = HeaderButton(this, 16, itsOutputEnd - itsInputEnd + 1, height, itsInputEnd + 1, controlSize);
  itsCornerButton = HeaderButton(this, 0, bar + 2, height, itsOutputEnd + 1, controlSize);
  itsCornerButton->SetSizing(kSizeFollowsRight, kSizeFollowsTop);
  SetMouseSensitive(true);
}

XCurveTableInformPane::~XCurveTableInformPane() = default;

void XCurveTableInformPane::AdjustForScrollBar(bool hidden) {
  // The changes below are relative to the present sizes, so a repeated call with the same state
  // must do nothing or the columns would shift twice.
  if ((itsBarHidden != 0) == hidden) return;
  itsBarHidden = hidden ? 1 : 0;
  // Shares the corner's space between the two value columns. With a corner of 17, g is 8: hiding
  // the bar moves the output end by 16 and the input end by 8, and each of the two buttons grows
  // by 8. Showing it again subtracts the same amounts.
  const int32_t f = itsCornerButton->GetWidth();
  const int32_t g = f / 2;
  const int32_t sign = hidden ? 1 : -1;
  // The corner goes before the output button grows into its place, and comes back only after that
  // button has shrunk.
  if (hidden) itsCornerButton->Hide();
  itsOutputEnd += sign * (f - 1);
  itsInputEnd += sign * g;
  itsInputButton->SetSize(itsInputButton->GetWidth() + sign * g, itsInputButton->GetHeight());
  itsOutputButton->SetSize(itsOutputButton->GetWidth() + sign * (f - 1 - g), itsOutputButton->GetHeight());
  itsOutputButton->Offset(sign * g, 0, false);
  if (!hidden) itsCornerButton->Show();
  Refresh();
  // The table draws its column lines at the header's column ends, so it must be redrawn along with
  // the header.
  if (itsTable != nullptr) itsTable->Refresh();
}

// A click on the header first makes the table the command target. If the target doesn't change,
// because the present one holds on, the click is dropped.
void XCurveTableInformPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsTable == nullptr) return;
  if (gCommandTarget != itsTable) itsTable->BecomeTarget();
  if (gCommandTarget == itsTable) XPane::DoClick(point, modifiers);
}

// ---------------------------------------------------------------------------
// The scroll pane

XCurveTableScrollPane::XCurveTableScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t width,
                                             int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                             int32_t verticalSizing, XCurveTableInformPane* header)
    : CScrollPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing, false, true, 0, 0,
                  true),
      itsHeader(header) {}

XCurveTableScrollPane::~XCurveTableScrollPane() = default;

// Despite the method's name, true hides the bar. The header is told only of a real change and
// receives the same sense of the flag.
bool XCurveTableScrollPane::SetVerticalBarShown(bool hide) {
  const bool changed = CScrollPane::SetVerticalBarShown(hide);
  if (changed && itsHeader != nullptr) itsHeader->AdjustForScrollBar(hide);
  return changed;
}

// ---------------------------------------------------------------------------
// The table

XCurveTablePane::XCurveTablePane(CScrollPane* scrollPane, int32_t width, int32_t height, int32_t h, int32_t v,
                                 int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize)
    : CPanorama(scrollPane, scrollPane, width, height, h, v, horizontalSizing, verticalSizing),
      itsRowHeight(GetEditTextHeight(controlSize)),
      itsControlSize(controlSize) {
  InitNumberFormat(&itsXFormat);
  InitNumberFormat(&itsYFormat);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  if (scrollPane != nullptr) {
    scrollPane->SetPanorama(this);
    // One vertical scroll unit is one row.
    scrollPane->SetScrollUnits(10, itsRowHeight);
  }
  itsContextPopup = new XContextualPopupPane(kContextMenu, this, this);
  // Empties the popup's menu; DoContextClick fills it anew for the row that was clicked.
  if (CPopupMenu* menu = itsContextPopup->GetMenu()) menu->RemoveItemsFrom(1, -1);
  itsContextPopup->Hide();
  // One editor serves all cells. The table is its supervisor as well as its enclosure, so the two
  // apply commands set below arrive in this class's DoCommand.
  itsCellEditor = new XQuillTextWApply(this, this, kCellEditorWidth, GetEditTextHeight(controlSize), 0, 0,
                                       kSizeFollowsLeft, kSizeFollowsTop, true, 20, controlSize);
  itsCellEditor->SetRange(0, 0, 0, 100);
  itsCellEditor->SetRevertOnError(true);
  // This command applies the value and closes the editor, while the arrow key's command applies it
  // and leaves the editor open.
  itsCellEditor->SetButtonCommand(kCmdCellApplyEnd);
  itsCellEditor->SetReturnSendsCommand(true);
  itsCellEditor->SetArrowKeyCommand(kCmdCellApplyStep, true);
  itsCellEditor->SetShowsButton(false);
  itsCellEditor->SetValueFormat(&itsXFormat);
  itsCellEditor->Hide();
}

XCurveTablePane::~XCurveTablePane() = default;

// A curve with fewer than two points counts as none. Code behind this check can therefore rely on
// the first and the last row being different.
bool XCurveTablePane::HasCurve() const { return itsCurve != nullptr && itsCurve->GetPointCount() >= 2; }

// Command 0 means that none was set, and then nothing is sent.
void XCurveTablePane::Send(CommandNumber command) {
  if (command != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(command);
}

void XCurveTablePane::ColumnBounds(int32_t* numberEnd, int32_t* inputEnd, int32_t* outputEnd) const {
  // The header's ends win because they move with the scroll bar. Without a header the rest of the
  // width is halved: 180 wide gives an input end of 20 + 160 / 2 = 100.
  if (itsHeader != nullptr) {
    *numberEnd = itsHeader->GetNumberColumnEnd();
    *inputEnd = itsHeader->GetInputColumnEnd();
    *outputEnd = itsHeader->GetOutputColumnEnd();
    return;
  }
  *numberEnd = kNumberColumnEnd;
  *outputEnd = itsWidth;
  *inputEnd = kNumberColumnEnd + (itsWidth - kNumberColumnEnd) / 2;
}

// A null format leaves that column as it is. Passing either one sets itsFormatFlag, which from
// then on makes drawing, inserting and moving points use the formats; nothing in this class's code
// here clears it.
void XCurveTablePane::SetFormats(const NumberFormat* xFormat, const NumberFormat* yFormat) {
  bool changed = false;
  if (xFormat != nullptr) {
    changed |= CopyNumberFormat(&itsXFormat, xFormat);
    itsFormatFlag = 1;
  }
  if (yFormat != nullptr) {
    changed |= CopyNumberFormat(&itsYFormat, yFormat);
    itsFormatFlag = 1;
  }
  if (changed) {
    itsCellEditor->SetValueFormat(&itsXFormat);
    Refresh();
  }
}

void XCurveTablePane::SetCurve(const XCorrectionSpline* curve) {
  // The open edit and the selection refer to rows of the old curve, so both are dropped. The
  // selection command isn't sent, so a caller that shows the selected point must update itself.
  EndCellEdit();
  if (itsCurve == nullptr) itsCurve = std::make_unique<XCorrectionSpline>();
  itsCurve->CopyFrom(curve, 0);
  itsSelectedRow = -1;
  UpdateBounds();
  Refresh();
}

// Leaves the caller's curve untouched when the table hasn't been given one yet.
void XCurveTablePane::GetCurve(XCorrectionSpline* curve) {
  if (curve != nullptr && itsCurve != nullptr) curve->CopyFrom(itsCurve.get(), 0);
}

void XCurveTablePane::SetCommands(CommandNumber commit, CommandNumber selection) {
  itsCommitCommand = commit;
  itsSelectionCommand = selection;
}

// Both ends are included, and a negative first row means no row, which lets SelectRow pass -1
// freely. Row 2 at a height of 18 covers 36 to 54.
void XCurveTablePane::RefreshRows(int32_t from, int32_t to) {
  if (from < 0) return;
  if (to < from) to = from;
  IntRect r;
  SetIntRect(r, 0, from * itsRowHeight, itsWidth, (to + 1) * itsRowHeight);
  InvalidatePaneRect(r);
}

// The panorama's height follows the number of points, so this must run whenever a point is added
// or removed. Equal bounds aren't set again.
void XCurveTablePane::UpdateBounds() {
  const int32_t rows = HasCurve() ? itsCurve->GetPointCount() : 0;
  IntRect bounds;
  SetIntRect(bounds, 0, 0, itsWidth, rows * itsRowHeight);
  const IntRect now = GetBounds();
  if (now.left != bounds.left || now.top != bounds.top || now.right != bounds.right || now.bottom != bounds.bottom)
    SetBounds(bounds);
}

// Scrolls by the least distance that brings the row into view. With rows of 20 and 0 to 100
// visible, row 5 ends at 120 and moves the view by 20; a row already in view moves nothing.
void XCurveTablePane::ScrollToSelection() {
  if (itsSelectedRow < 0) return;
  const IntRect visible = GetVisibleRect();
  if (visible.bottom <= visible.top) return;
  const int32_t top = itsSelectedRow * itsRowHeight, bottom = top + itsRowHeight;
  if (bottom > visible.bottom)
    ScrollBy(true, false, false, 0, bottom - visible.bottom);
  else if (top < visible.top)
    ScrollBy(true, false, false, 0, top - visible.top);
}

// Closes the editor without applying what was typed; ApplyCell is what stores a value. An
// itsEditedRow of -1 means that no edit is open.
void XCurveTablePane::EndCellEdit() {
  if (itsEditedRow < 0) return;
  itsCellEditor->Hide();
  itsEditedRow = -1;
}

void XCurveTablePane::EditCell(int32_t row, int32_t column) {
  if (!IsEnabledAndActive() || !HasCurve()) return;
  // SelectRow closes a previous edit and may limit the row to the last one. The edited row is
  // therefore set afterwards, and from itsSelectedRow instead of the argument.
  SelectRow(row, true, true, false, true);
  if (itsSelectedRow < 0) return;
  itsEditedRow = itsSelectedRow;
  itsEditedColumn = column;
  PlaceCellEditor(true);
}

// Expects itsEditedRow and itsEditedColumn to be set, column 0 being the input and anything else
// the output. The editor is fitted between the column's ends less a gap on each side.
void XCurveTablePane::PlaceCellEditor(bool selectAll) {
  if (itsCellEditor == nullptr || itsEditedRow < 0 || !HasCurve()) return;
  int32_t numberEnd = 0, inputEnd = 0, outputEnd = 0;
  ColumnBounds(&numberEnd, &inputEnd, &outputEnd);
  const int32_t gap = GetSmallGapH(itsControlSize);
  int32_t left = 0, right = 0;
  if (itsEditedColumn == 0) {
    left = numberEnd + gap;
    right = inputEnd - gap + 1;
  } else {
    left = inputEnd + gap;
    right = outputEnd - gap;
  }
  const int32_t bottom = (itsEditedRow + 1) * itsRowHeight + GetIconButtonOffset(itsControlSize) - 1;
  double x = 0, y = 0;
  itsCurve->GetPoint(itsEditedRow, &y, &x);
  // Hidden during the move so that the old value doesn't appear over the new cell. The column's
  // format goes in before the value that is to be shown in it.
  itsCellEditor->Hide();
  itsCellEditor->SetSize(right - left, itsCellEditor->GetHeight());
  itsCellEditor->MoveTo(left, bottom - itsCellEditor->GetHeight(), false);
  itsCellEditor->SetValueFormat(itsEditedColumn == 0 ? &itsXFormat : &itsYFormat);
  itsCellEditor->ShowValue((itsEditedColumn == 0 ? x : y) * 100);
  itsCellEditor->Show();
  if (gCommandTarget != itsCellEditor) itsCellEditor->BecomeTarget();
  if (selectAll) itsCellEditor->SelectAllText(true);
}

// The one place where the user's selection changes. A row past the end becomes the last one and -1
// clears the selection. Choosing the row that is already selected does nothing unless force is
// set.
void XCurveTablePane::SelectRow(int32_t row, bool commit, bool notify, bool force, bool endEdit) {
  if (endEdit) EndCellEdit();
  // With nothing selected and nothing to select no command goes out, not even with force.
  if (itsSelectedRow == -1 && row == -1) return;
  if (!HasCurve()) return;
  const int32_t n = itsCurve->GetPointCount();
  if (row >= n) row = n - 1;
  if (row == itsSelectedRow && !force) return;
  // Sent while itsSelectedRow is still the old row, so a receiver that asks for the selected point
  // gets the one being left. The selection command at the end goes out once the new row is in
  // place.
  if (commit && itsSelectedRow >= 0) Send(itsCommitCommand);
  const int32_t previous = itsSelectedRow;
  itsSelectedRow = row;
  if (row >= 0) ScrollToSelection();
  RefreshRows(previous, previous);
  RefreshRows(row, row);
  if (notify) Send(itsSelectionCommand);
}

// For values set from outside the table: the point moves and its row is redrawn, but no command is
// sent back. A move the curve refuses redraws nothing.
void XCurveTablePane::SetSelectedValues(double x, double y) {
  EndCellEdit();
  if (itsSelectedRow < 0 || !HasCurve()) return;
  if (itsCurve->MovePoint(itsSelectedRow, y, x)) RefreshRows(itsSelectedRow, itsSelectedRow);
}

// The end flag tells which values are fixed: 1 for the first point, 2 for the last, 0 between.
// With four points, rows 0 to 3 give 1, 0, 0, 2.
bool XCurveTablePane::GetSelectedPointValues(double* x, double* y, int32_t* endFlag) {
  if (!HasCurve() || itsSelectedRow < 0) return false;
  itsCurve->GetPoint(itsSelectedRow, y, x);
  if (endFlag != nullptr)
    *endFlag = itsSelectedRow == 0 ? 1 : (itsSelectedRow == itsCurve->GetPointCount() - 1 ? 2 : 0);
  return true;
}

void XCurveTablePane::RemoveSelectedRow() {
  EndCellEdit();
  if (HasCurve() && itsSelectedRow >= 0) itsCurve->RemovePoint(itsSelectedRow);
  // Clears the selection without the commit command, since the point that would be committed has
  // just been taken out, but still tells the supervisor that the selection changed.
  SelectRow(-1, false, true, false, true);
  UpdateBounds();
  Refresh();
}

// Puts the point into the interval between points i and i + 1. Nothing happens when x belongs to
// no interval or when the interval has no room left.
void XCurveTablePane::InsertPointAt(double x, double y) {
  EndCellEdit();
  if (!HasCurve()) return;
  const int32_t i = itsCurve->FindInsertIndex(x);
  if (i < 0) return;
  double lo = 0, hi = 0;
  itsCurve->GetPointLimits(i, i + 1, &lo, &hi, itsFormatFlag != 0, &itsXFormat);
  if (lo > hi) return;
  // Pulls x into the free range: with limits 0.31 and 0.39 an x of 0.5 becomes 0.39.
  x = std::max(lo, std::min(x, hi));
  if (itsFormatFlag != 0) {
    // Rounding is done on the shown scale. With a format of one decimal, 0.3337 becomes 33.37,
    // then 33.4, then 0.334.
    x = RoundToNumberFormat(&itsXFormat, x * 100) / 100;
    y = RoundToNumberFormat(&itsYFormat, y * 100) / 100;
  }
  const int32_t index = itsCurve->InsertPoint(y, x);
  // Needs force: a point inserted before selected row 3 gets index 3 itself, and without force
  // SelectRow would take it for no change and send nothing.
  if (index >= 0) SelectRow(index, false, true, true, true);
  UpdateBounds();
  Refresh();
}

// A negative row stands for the selected one.
bool XCurveTablePane::CanMovePointTo(int32_t row, double x) {
  if (itsCurve == nullptr) return false;
  return itsCurve->CanMovePointTo(row < 0 ? itsSelectedRow : row, itsFormatFlag != 0, &itsXFormat, x);
}

int32_t XCurveTablePane::RowAtPoint(int32_t v) {
  // Negative positions are turned away before the division, because -5 / 18 is 0 in integers and
  // would pass for the first row.
  if (!HasCurve() || itsRowHeight <= 0 || v < 0) return -1;
  const int32_t row = v / itsRowHeight;
  return row < itsCurve->GetPointCount() ? row : -1;
}

void XCurveTablePane::ApplyCell(bool endEdit) {
  if (itsCellEditor == nullptr || itsEditedRow < 0 || !HasCurve()) return;
  const int32_t row = itsEditedRow;
  const int32_t last = itsCurve->GetPointCount() - 1;
  const bool input = itsEditedColumn == 0;
  // The first and last points keep their input, so an edit of it there is not applied.
  if (!(input && (row == 0 || row == last))) {
    double x = 0, y = 0;
    itsCurve->GetPoint(row, &y, &x);
    bool ok = false;
    const double value = itsCellEditor->ApplyEnteredValue(&ok);
    if (endEdit) itsCellEditor->Hide();
    if (ok) {
      // Back from the shown scale: a typed 45 is stored as 0.45.
      const double v = value / 100;
      bool refused = false;
      if (input) {
        // A new input must leave the point between its neighbours as the curve judges it. A
        // refused value beeps and changes neither the point nor the selection, and no command
        // follows.
        if (!itsCurve->CanMovePointTo(row, itsFormatFlag != 0, &itsXFormat, v)) {
          Beep();
          refused = true;
        } else {
          x = v;
        }
      } else {
        y = v;
      }
      if (!refused && itsCurve->MovePoint(row, y, x)) {
        RefreshRows(row, row);
        // The edit stays open for an arrow step.
        const int32_t keepRow = itsEditedRow;
        // The row is normally selected already, so force is what makes the selection command go
        // out and tell the supervisor of the new value.
        SelectRow(row, false, true, true, endEdit);
        if (!endEdit) itsEditedRow = keepRow;
      }
    }
  }
  if (endEdit) EndCellEdit();
}

// Serves the context menu and the cell editor alike. A command of the table's own counts as
// handled even if it can do nothing at the moment, so it doesn't travel on.
bool XCurveTablePane::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kCmdDeletePoint:
      if (HasCurve()) RemoveSelectedRow();
      return true;
    case kCmdInsertBefore:
    case kCmdInsertAfter: {
      if (!HasCurve() || itsSelectedRow < 0) return true;
      const int32_t other = command == kCmdInsertBefore ? itsSelectedRow - 1 : itsSelectedRow + 1;
      // There is no interval before the first point or after the last one.
      if (other < 0 || other >= itsCurve->GetPointCount()) return true;
      double xa = 0, xb = 0;
      itsCurve->GetPoint(other, nullptr, &xa);
      itsCurve->GetPoint(itsSelectedRow, nullptr, &xb);
      // The new point goes halfway to the neighbour and takes its output from the curve itself, so
      // it lies on the line already drawn. Neighbours at 0.2 and 0.4 give an input of 0.3.
      const double xm = (xa + xb) / 2;
      InsertPointAt(xm, itsCurve->Evaluate(xm));
      return true;
    }
    case kCmdCellApplyEnd:
      ApplyCell(true);
      return true;
    case kCmdCellApplyStep:
      ApplyCell(false);
      return true;
    default:
      return CPanorama::DoCommand(command, argument);
  }
}

void XCurveTablePane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  if (!IsEnabledAndActive() || !HasCurve()) return;
  // A click below the last row gives -1 and so clears the selection.
  SelectRow(RowAtPoint(point.v), true, true, false, true);
  // One click only selects; a double click on a value goes on to open the editor.
  if (modifiers == nullptr || modifiers->clickCount <= 1 || itsSelectedRow < 0) return;
  int32_t numberEnd = 0, inputEnd = 0, outputEnd = 0;
  ColumnBounds(&numberEnd, &inputEnd, &outputEnd);
  const int32_t last = itsCurve->GetPointCount() - 1;
  if (point.h >= numberEnd && point.h < inputEnd) {
    // The inputs of the end rows are fixed, so no editor opens there.
    if (itsSelectedRow == 0 || itsSelectedRow == last) return;
    itsEditedColumn = 0;
  } else if (point.h >= inputEnd && point.h <= outputEnd) {
    itsEditedColumn = 1;
  } else {
    return;
  }
  itsEditedRow = itsSelectedRow;
  PlaceCellEditor(false);
}

// Builds the menu for the clicked row. The row is selected first because the menu's commands act
// on itsSelectedRow.
void XCurveTablePane::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsContextPopup == nullptr || !IsEnabledAndActive()) return;
  const int32_t row = RowAtPoint(point.v);
  if (row < 0 || !HasCurve()) return;
  itsContextPopup->Hide();
  CPopupMenu* menu = itsContextPopup->GetMenu();
  if (menu == nullptr) return;
  menu->RemoveItemsFrom(1, -1);
  SelectRow(row, true, true, false, true);
  if (itsSelectedRow < 0) return;
  const int32_t last = itsCurve->GetPointCount() - 1;
  const bool round = itsFormatFlag != 0;
  auto add = [&](CommandNumber command, int32_t item) {
    xCFStringHandler title;
    LookUpResString(kTexts, item, &title);
    menu->InsertItem(command, &title, 9999, 0, nullptr);
  };
  int32_t items = 0;
  // End points can't be deleted, so the item is left out for them.
  if (itsSelectedRow != 0 && itsSelectedRow != last) {
    add(kCmdDeletePoint, 5);
    ++items;
  }
  // Insertion is offered only where there is an interval on that side and the curve reports room
  // in it, counting the rounding to the input format.
  if (itsSelectedRow != 0 && itsCurve->GetPointLimits(itsSelectedRow - 1, itsSelectedRow, nullptr, nullptr, round,
                                                      &itsXFormat)) {
    add(kCmdInsertBefore, 14);
    ++items;
  }
  if (itsSelectedRow != last && itsCurve->GetPointLimits(itsSelectedRow, itsSelectedRow + 1, nullptr, nullptr,
                                                         round, &itsXFormat)) {
    add(kCmdInsertAfter, 15);
    ++items;
  }
  if (items == 0) return;
  // The popup is moved to the pointer and handed the same click, so the menu opens where the user
  // clicked.
  itsContextPopup->MoveTo(point.h, point.v, false);
  itsContextPopup->Show();
  itsContextPopup->DoClick(point, &modifiers);
  if (gCommandTarget != itsContextPopup && IsActive()) itsContextPopup->BecomeTarget();
}

// Tab goes through the cells that can be edited, and a row of -1 means leaving the table. With
// four points the forward order is output 0, input 1, output 1, input 2, output 2, output 3, then
// out.
void XCurveTablePane::NextTabCell(bool backward, int32_t* row, int32_t* column) const {
  const int32_t L = HasCurve() ? itsCurve->GetPointCount() - 1 : -1;
  const int32_t r = itsEditedRow;
  *row = -1;
  *column = 1;
  if (L < 0) return;
  // With no edit open Tab starts at the first row and back Tab at the last, in the output column
  // because an end row's input is fixed.
  if (r < 0) {
    *row = backward ? L : 0;
    return;
  }
  if (!backward) {
    if (itsEditedColumn == 0) {
      *row = r;
    } else if (r < L) {
      *row = r + 1;
      *column = r + 1 == L ? 1 : 0;
    }
    return;
  }
  if (itsEditedColumn == 0) {
    *row = r - 1;
    *column = r - 1 == 0 ? 1 : 0;
  } else if (r > 0) {
    if (r < L) {
      *row = r;
      *column = 0;
    } else {
      *row = L - 1;
      *column = L - 1 == 0 ? 1 : 0;
    }
  }
}

void XCurveTablePane::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  const uint16_t ch = key != nullptr ? key->firstCharacter : 0;
  if (IsEnabledAndActive() && HasCurve()) {
    const int32_t last = itsCurve->GetPointCount() - 1;
    if (ch == kCharUpArrow) {
      // With nothing selected, Up starts at the last row and Down at the first. At the end of the
      // table the key is used up without effect.
      if (itsSelectedRow != 0) SelectRow(itsSelectedRow < 0 ? last : itsSelectedRow - 1, true, true, false, true);
      return;
    }
    if (ch == kCharDownArrow) {
      if (itsSelectedRow != last) SelectRow(itsSelectedRow < 0 ? 0 : itsSelectedRow + 1, true, true, false, true);
      return;
    }
    if (ch == 8 || ch == kCharBackspace) {
      DoCommand(kCmdDeletePoint);
      return;
    }
  }
  if ((ch == kCharReturn || ch == kCharEnter) && itsCellEditor != nullptr && HasCurve()) {
    // During an edit Return reaching the table closes the editor without applying; otherwise it
    // opens the selected row.
    if (itsEditedRow >= 0) {
      EndCellEdit();
      return;
    }
    if (itsSelectedRow >= 0) {
      const int32_t last = itsCurve->GetPointCount() - 1;
      itsEditedRow = itsSelectedRow;
      // End rows open on their output, the only value of theirs that can change.
      itsEditedColumn = (itsSelectedRow == 0 || itsSelectedRow == last) ? 1 : 0;
      PlaceCellEditor(true);
      return;
    }
  }
  if (ch == kCharTab || ch == kCharBackTab) {
    // Tab together with command, option or control but without shift isn't used for moving between
    // cells and goes on to the base class.
    const bool held = modifiers != nullptr && (modifiers->command != 0 || modifiers->option != 0 ||
                                               modifiers->control != 0) &&
                      (modifiers->shift == 0);
    if (!held && itsCellEditor != nullptr) {
      int32_t row = -1, column = 1;
      NextTabCell(ch == kCharBackTab, &row, &column);
      // Past the last cell the edit and the selection end. The key then falls through to the base
      // class; it is used up only when a cell was opened.
      if (row < 0) {
        EndCellEdit();
        SelectRow(-1, true, true, false, true);
      } else {
        EditCell(row, column);
      }
      if (itsEditedRow >= 0) return;
    }
  }
  CPanorama::DoKeyDown(key, modifiers);
}

void XCurveTablePane::ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) {
  // The editor sits over one particular cell, so scrolling ends the edit. The table takes the
  // target back first, so that a hidden editor isn't left holding it.
  if (itsCellEditor != nullptr && gCommandTarget == itsCellEditor) {
    BecomeTarget();
    EndCellEdit();
  }
  CPanorama::ScrollBy(refresh, flag1, flag2, dh, dv);
}

// Draws in two passes, bands and lines first and text second, so that no band or line covers the
// text of a neighbouring row.
void XCurveTablePane::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  ThemeRGBA background{}, text{}, band{}, lines{}, selection{}, disabled{};
  GetThemeColor(108, &background, &look);
  GetThemeColor(106, &text, &look);
  FadeColor(&band, text, 0.95);
  FadeColor(&lines, text, 0.5);
  FadeColor(&disabled, text, 0.5);
  if (IsEnabledAndActive())
    GetThemeColor(539, &selection, &look);
  else
    selection = text;
  const ThemeRGBA warning = table.alert;
  c->SaveGState();
  c->SetFillColor(ToRGBA(background));
  c->FillRect(PaneToCocoaRect(rect));
  if (HasCurve()) {
    int32_t numberEnd = 0, inputEnd = 0, outputEnd = 0;
    ColumnBounds(&numberEnd, &inputEnd, &outputEnd);
    const int32_t inset = TitleInsetH(itsControlSize);
    const int32_t n = itsCurve->GetPointCount();
    // Limits the work to the rows the dirty rectangle touches: 40 to 75 at a height of 18 gives
    // rows 2 to 4. The max with 1 avoids dividing by zero.
    const int32_t first = std::max(0, rect.top / std::max(1, itsRowHeight));
    const int32_t lastRow = std::min(n - 1, rect.bottom / std::max(1, itsRowHeight));
    c->SetLineWidth(0.5);
    XATSUITextHandler writer;
    writer.SetFontCode(XATSUITextHandler::kDefaultFontCode, kTablePoints);
    for (int32_t row = first; row <= lastRow; ++row) {
      const int32_t top = row * itsRowHeight;
      IntRect numberCell;
      SetIntRect(numberCell, 0, top, numberEnd, top + itsRowHeight);
      c->SetFillColor(ToRGBA(band));
      c->FillRect(PaneToCocoaRect(numberCell));
      c->SetStrokeColor(ToRGBA(lines));
      const host::Point a = PaneToCocoaPoint(IntPoint{top, 0});
      const host::Point b = PaneToCocoaPoint(IntPoint{top, itsWidth});
      c->BeginPath();
      // Half the line width of 0.5, so the stroke lies entirely on one side of the row's edge.
      c->MoveTo(a.x, a.y - 0.25);
      c->LineTo(b.x, b.y - 0.25);
      c->StrokePath();
    }
    for (int32_t at : {numberEnd, inputEnd}) {
      const host::Point a = PaneToCocoaPoint(IntPoint{rect.top, at});
      // The column lines stop below the last row drawn and don't run on into empty space.
      const host::Point b = PaneToCocoaPoint(IntPoint{(lastRow + 1) * itsRowHeight, at});
      c->BeginPath();
      c->MoveTo(a.x + 0.25, a.y);
      c->LineTo(b.x + 0.25, b.y);
      c->StrokePath();
    }
    const bool enabled = IsEnabled();
    // The end rows' inputs are fixed: their mark follows the input's text.
    const XCachedCGImage* fixedMark = gApplication != nullptr ? gApplication->GetCachedImage(kImageFixedInput) : nullptr;
    double markWidth = 0, markHeight = 0;
    if (fixedMark != nullptr) fixedMark->GetSize(&markWidth, &markHeight);
    for (int32_t row = first; row <= lastRow; ++row) {
      const int32_t top = row * itsRowHeight;
      double x = 0, y = 0;
      itsCurve->GetPoint(row, &y, &x);
      // Results 2 and 4 put the input in the alert colour, 3 and 4 the output. A selected row
      // keeps the selection colour instead.
      const int32_t rounding = itsCurve->CheckPointRounding(row, itsFormatFlag != 0, &itsXFormat, &itsYFormat);
      // Draws one text in a cell and returns the width it takes up, at most the cell's own, so
      // that the mark can be placed behind it. A disabled table overrides whatever colour is
      // passed.
      auto cell = [&](const xCFStringHandler& s, int32_t left, int32_t right, const ThemeRGBA& colour,
                      int32_t alignment) {
        const ThemeRGBA& use = enabled ? colour : disabled;
        writer.SetText(&s);
        writer.SetRGBColor(0, use.red, use.green, use.blue, use.alpha);
        writer.SetAlignment(alignment);
        double w = 0, h = 0;
        writer.GetTextSize(&w, &h);
        const host::Point p = PaneToCocoaPoint(IntPoint{top + itsRowHeight, left});
        // Centres the text by half the height left over: a row of 18 and a text of 12 raise it by
        // 3 from the row's bottom.
        writer.Draw(c, p.x, p.y + (itsRowHeight - h) / 2, right - left);
        return std::min(w, double(right - left));
      };
      const bool selected = row == itsSelectedRow;
      xCFStringHandler s;
      // Rows count from 0 inside and from 1 on screen.
      s.AppendNumber(0, false, row + 1);
      cell(s, inset, numberEnd - inset, selected ? selection : text, host::kTextFlushCentre);
      s.Clear();
      if (itsFormatFlag != 0)
        s.AppendFormattedNumber(&itsXFormat, true, x * 100);
      else
        s.AppendNumber(5, true, x * 100);
      const bool fixed = fixedMark != nullptr && (row == 0 || row == n - 1);
      // Keeps the mark's width plus 4 free at the column's end in place of the usual inset. With a
      // mark of 8 and an inset of 5, the text ends 5 + 7 = 12 before inputEnd.
      const int32_t inputRight = inputEnd - inset - (fixed ? int32_t(markWidth) + 4 - inset : 0);
      const double written = cell(s, numberEnd + inset, inputRight,
                                  selected ? selection : ((rounding == 2 || rounding == 4) ? warning : text),
                                  host::kTextFlushLeft);
      if (fixed) {
        // The written width is rounded up and a gap of 2 added, so the mark never touches the
        // digits.
        const int32_t markLeft = numberEnd + inset + int32_t(std::ceil(written)) + 2;
        const int32_t markTop = top + (itsRowHeight - int32_t(markHeight)) / 2;
        IntRect box;
        SetIntRect(box, markLeft, markTop, markLeft + int32_t(markWidth), markTop + int32_t(markHeight));
        fixedMark->DrawVariant(c, 0, enabled ? 1 : 0, false, inspector::IsDarkAppearance(), 1, 1,
                               PaneToCocoaRect(box));
      }
      s.Clear();
      if (itsFormatFlag != 0)
        s.AppendFormattedNumber(&itsYFormat, true, y * 100);
      else
        s.AppendNumber(5, true, y * 100);
      cell(s, inputEnd + inset, outputEnd - inset,
           selected ? selection : ((rounding == 3 || rounding == 4) ? warning : text), host::kTextFlushLeft);
    }
  }
  c->RestoreGState();
  EndDrawing(c);
}
