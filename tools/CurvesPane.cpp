/*
 * Holds a private copy of a tone curve, draws it over a grid, and lets the mouse select, drag, add
 * and delete its points and move its two limit markers. Mouse positions turn into curve values,
 * are limited and rounded, and land in itsSelectedX and itsSelectedY, from which
 * CommitSelectedValues writes them to the curve. SelectPoint loads that pair from the curve, so it
 * has to run before the selection is edited. The supervisor hears of selections and drags through
 * the commands sent by Send, and can read the state back with GetCurve or the selection getters.
 */
#include "tools/CurvesPane.h"

#include <algorithm>
#include <cmath>

#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "framework/EventModifiers.h"
#include "framework/PopupMenu.h"
#include "host/Graphics.h"
#include "images/CorrectionSpline.h"
#include "tools/ToneCurveCommands.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/PopupPanes.h"

SPIRELLE_REGISTER_CLASS(XCurvesPane, XThemeImageWell)

using namespace tone_curve;

namespace {

constexpr double kMarkRadius = 1.5;
constexpr double kSelectedMarkRadius = 2.5;

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

}  // namespace

// The plot lies 5 units inside the pane on every side, which leaves room for marks on its edge. A
// pane 210 wide and 210 high gets itsPlotLeft 5, itsPlotWidth 200 and itsPlotBottom 205, the
// bottom being counted downward from the top of the pane.
XCurvesPane::XCurvesPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, 0, horizontalSizing, verticalSizing) {
  itsPlotBottom = height - 5;
  itsPlotLeft = 5;
  itsPlotWidth = width - 10;
  itsPlotHeight = height - 10;
  InitNumberFormat(&itsXFormat);
  InitNumberFormat(&itsYFormat);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  itsContextPopup = new XContextualPopupPane(kContextMenu, this, this);
  // The menu starts empty because DoContextClick puts in the one item that fits the place clicked.
  if (CPopupMenu* menu = itsContextPopup->GetMenu()) menu->RemoveItemsFrom(1, -1);
  itsContextPopup->Hide();
}

XCurvesPane::~XCurvesPane() = default;

// A curve with fewer than two points counts as no curve: it is neither drawn, hit nor edited. Most
// methods here rely on this test before they use itsCurve.
bool XCurvesPane::HasCurve() const { return itsCurve != nullptr && itsCurve->GetPointCount() >= 2; }

// Command 0 means that the owner wants no notice. The supervisor's handler runs inside this call
// and may call back into the pane, so state it could read must be up to date first.
void XCurvesPane::Send(CommandNumber command) {
  if (command != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(command);
}

// The curve holds fractions while the format applies to percentages, hence the factor of 100 each
// way. With a format of whole numbers 0.347 becomes 34.7, then 35, and returns as 0.35. Until
// SetGrid has received a format, values pass unrounded.
double XCurvesPane::RoundX(double x) const {
  return itsFormatFlag != 0 ? RoundToNumberFormat(&itsXFormat, x * 100) / 100 : x;
}

double XCurvesPane::RoundY(double y) const {
  return itsFormatFlag != 0 ? RoundToNumberFormat(&itsYFormat, y * 100) / 100 : y;
}

void XCurvesPane::SetToolMode(int32_t mode) { itsToolMode = mode; }

// Option wins over shift, and both override the chosen tool for this call only, without being
// stored. A negative tool mode is replaced for good by the move tool.
int32_t XCurvesPane::ModeFor(bool option, bool shift) {
  if (itsToolMode < 0) itsToolMode = kToolMove;
  if (option) return kToolDelete;
  if (shift) return kToolAdd;
  return itsToolMode;
}

// Gives drawing coordinates, where a larger y lies at a larger Y; in the pane coordinates of
// ValueToPanePoint a larger y has a smaller v. The result depends on itsFrameX and itsFrameY,
// which DrawWellContent sets at the start of each drawing.
void XCurvesPane::ValueToDrawPoint(double x, double y, double* X, double* Y) {
  *X = itsPlotWidth * x + itsPlotLeft + itsFrameX;
  *Y = itsFrameY + itsPlotBottom - itsPlotHeight + y * itsPlotHeight;
}

// Truncates to whole pane units, so a trip through PanePointToValue can lose precision. With
// itsPlotLeft 5 and itsPlotWidth 200, x 0.333 gives 71.6, so h is 71, which converts back to 0.33.
void XCurvesPane::ValueToPanePoint(double x, double y, int32_t* h, int32_t* v) {
  *h = static_cast<int32_t>(std::trunc(itsPlotLeft + itsPlotWidth * x));
  *v = static_cast<int32_t>(std::trunc(itsPlotBottom - itsPlotHeight * y));
}

// Either output may be null. Nothing is clamped: a point in the margin gives a value below 0 or
// above 1, and the callers limit it where they need to. A plot of zero size yields 0 instead of a
// division by zero.
void XCurvesPane::PanePointToValue(int32_t h, int32_t v, double* x, double* y) {
  if (x != nullptr) *x = itsPlotWidth != 0 ? static_cast<double>(h - itsPlotLeft) / itsPlotWidth : 0;
  if (y != nullptr) *y = itsPlotHeight != 0 ? static_cast<double>(itsPlotBottom - v) / itsPlotHeight : 0;
}

// The zero-to-zero marker sits on the x axis and the forced-minimum marker on the y axis, so each
// has one coordinate fixed at 0. The caller must make sure that itsCurve exists.
void XCurvesPane::MarkerPosition(int32_t index, double* x, double* y) const {
  *x = 0;
  *y = 0;
  if (index == kZeroToZeroMarker)
    *x = itsCurve->ZeroToZeroValue;
  else if (index == kForceMinimumMarker)
    *y = itsCurve->ForcedMinValue;
  else
    itsCurve->GetPoint(index, y, x);
}

// Tests a square of kHitSlop units around each mark. Points come before markers and lower indexes
// before higher ones, so where marks overlap the first point found wins. A marker can be hit only
// while its limit is switched on.
int32_t XCurvesPane::HitTestPoint(const IntPoint& point) {
  if (!HasCurve()) return kNoSelection;
  auto near = [&](double x, double y) {
    int32_t h = 0, v = 0;
    ValueToPanePoint(x, y, &h, &v);
    return std::abs(h - point.h) <= kHitSlop && std::abs(v - point.v) <= kHitSlop;
  };
  const int32_t n = itsCurve->GetPointCount();
  for (int32_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    itsCurve->GetPoint(i, &y, &x);
    if (near(x, y)) return i;
  }
  if (itsCurve->DoForceMinVal != 0 && near(0, itsCurve->ForcedMinValue)) return kForceMinimumMarker;
  if (itsCurve->ZeroToZero != 0 && near(itsCurve->ZeroToZeroValue, 0)) return kZeroToZeroMarker;
  return kNoSelection;
}

// A null format leaves the current one in place. Passing either format switches rounding on for
// both axes, and nothing here switches it off again. The steps and remainders are distances in
// drawing units, not curve values.
void XCurvesPane::SetGrid(int32_t xCount, int32_t yCount, const NumberFormat* xFormat, const NumberFormat* yFormat,
                          double xStep, double xRemainder, double yStep, double yRemainder) {
  bool changed = false;
  if (xFormat != nullptr) {
    changed |= CopyNumberFormat(&itsXFormat, xFormat);
    itsFormatFlag = 1;
  }
  if (yFormat != nullptr) {
    changed |= CopyNumberFormat(&itsYFormat, yFormat);
    itsFormatFlag = 1;
  }
  // The comparison has to come before the assignments below, or no change would be seen and the
  // pane would not be redrawn.
  changed |= xCount != itsXCount || yCount != itsYCount || xStep != itsXStep || yStep != itsYStep ||
             xRemainder != itsXRemainder || yRemainder != itsYRemainder;
  itsXCount = xCount;
  itsYCount = yCount;
  itsXStep = xStep;
  itsYStep = yStep;
  itsXRemainder = xRemainder;
  itsYRemainder = yRemainder;
  if (changed) Refresh();
}

void XCurvesPane::SetCurve(const XCorrectionSpline* curve) {
  if (itsCurve == nullptr) itsCurve = std::make_unique<XCorrectionSpline>();
  itsCurve->CopyFrom(curve, 0);
  // The old index may mean another point, or none, in the new curve. The selection is dropped
  // without a commit or a selection command, so the caller has to update whatever displays it.
  itsSelection = kNoSelection;
  Refresh();
}

void XCurvesPane::GetCurve(XCorrectionSpline* curve) {
  if (curve != nullptr && itsCurve != nullptr) curve->CopyFrom(itsCurve.get(), 0);
}

// Clears the selection even if the curve refuses the removal, and with a marker selected it does
// nothing else. The commit flag is false because the values entered for a removed point have
// nowhere to go.
void XCurvesPane::RemoveSelectedPoint() {
  if (!HasCurve()) return;
  if (itsSelection >= 0 && itsCurve->RemovePoint(itsSelection)) Refresh();
  SelectPoint(kNoSelection, false, true);
}

// FindInsertIndex gives the point to the left of x, and a negative result means there is no place
// for a new one. The limits then come from that point and the next; lo above hi means no room
// between them. On success the new point becomes the selection.
void XCurvesPane::InsertPointAt(double x, double y) {
  if (!HasCurve()) return;
  const int32_t i = itsCurve->FindInsertIndex(x);
  if (i < 0) return;
  double lo = 0, hi = 0;
  itsCurve->GetPointLimits(i, i + 1, &lo, &hi, itsFormatFlag != 0, &itsXFormat);
  if (lo > hi) return;
  x = std::max(lo, std::min(x, hi));
  x = RoundX(x);
  y = RoundY(y);
  const int32_t index = itsCurve->InsertPoint(y, x);
  if (index >= 0) {
    Refresh();
    SelectPoint(index, false, true);
  }
}

// Makes the same tests as InsertPointAt without changing the curve, so that the cursor and the
// context menu offer only what an insertion would accept. The two must be kept in step.
bool XCurvesPane::CanInsertAt(double x) {
  if (!HasCurve()) return false;
  const int32_t i = itsCurve->FindInsertIndex(x);
  if (i < 0) return false;
  double lo = 0, hi = 0;
  itsCurve->GetPointLimits(i, i + 1, &lo, &hi, itsFormatFlag != 0, &itsXFormat);
  return lo <= hi;
}

// A negative index stands for the selected point.
bool XCurvesPane::CanMovePointTo(int32_t index, double x) {
  if (itsCurve == nullptr) return false;
  return itsCurve->CanMovePointTo(index < 0 ? itsSelection : index, itsFormatFlag != 0, &itsXFormat, x);
}

int32_t XCurvesPane::FindPointAtX(double x, double* y) {
  if (!HasCurve()) return -1;
  return itsCurve->FindPointAtX(x, y);
}

// Reports a selected marker as kNoSelection, so callers can use any result of 0 or more as a point
// index.
int32_t XCurvesPane::GetSelectedPoint() { return itsSelection >= 0 ? itsSelection : kNoSelection; }

// Does not check the index against the point count; the caller must pass a valid point, a marker
// code or kNoSelection. The branches work only because the marker codes are negative, unlike point
// indexes.
void XCurvesPane::SelectPoint(int32_t index, bool commit, bool notify) {
  if (itsSelection == kNoSelection && index == kNoSelection) return;
  if (!HasCurve()) return;
  // Sent before itsSelection changes, so that the handler still finds the old point selected and
  // can store values entered for it. Markers get no commit command.
  if (commit && itsSelection >= 0) Send(itsCommitCommand);
  itsSelection = index;
  if (index >= 0) {
    itsCurve->GetPoint(index, &itsSelectedY, &itsSelectedX);
  } else if (index == kZeroToZeroMarker) {
    itsSelectedX = itsCurve->ZeroToZeroValue;
    itsSelectedY = 0;
  } else if (index == kForceMinimumMarker) {
    itsSelectedX = 0;
    itsSelectedY = itsCurve->ForcedMinValue;
  }
  if (notify) Send(itsSelectionCommand);
  Refresh();
}

// Writes the selected pair into the curve and redraws if something changed. For a marker only the
// coordinate along its axis counts. No command is sent from here; the tracking methods do that
// themselves after calling it.
void XCurvesPane::CommitSelectedValues() {
  if (itsSelection == kNoSelection || !HasCurve()) return;
  bool changed = false;
  if (itsSelection == kZeroToZeroMarker) {
    if (itsCurve->ZeroToZeroValue != itsSelectedX) {
      itsCurve->ZeroToZeroValue = itsSelectedX;
      changed = true;
    }
  } else if (itsSelection == kForceMinimumMarker) {
    if (itsCurve->ForcedMinValue != itsSelectedY) {
      itsCurve->ForcedMinValue = itsSelectedY;
      changed = true;
    }
  } else {
    changed = itsCurve->MovePoint(itsSelection, itsSelectedY, itsSelectedX);
  }
  if (changed) Refresh();
}

// Serves points only; with a marker or nothing selected it does nothing. Equal values return
// early, which also stops an owner that echoes values back from causing another redraw.
void XCurvesPane::SetSelectedValues(double x, double y) {
  if (itsSelection < 0) return;
  if (x == itsSelectedX && y == itsSelectedY) return;
  itsSelectedX = x;
  itsSelectedY = y;
  CommitSelectedValues();
}

// endFlag is 1 for the first point, 2 for the last and 0 for one between. With five points, index
// 0 gives 1, index 4 gives 2 and index 2 gives 0. On false the outputs are left untouched.
bool XCurvesPane::GetSelectedPointValues(double* x, double* y, int32_t* endFlag) {
  if (!HasCurve() || itsSelection < 0) return false;
  if (x != nullptr) *x = itsSelectedX;
  if (y != nullptr) *y = itsSelectedY;
  if (endFlag != nullptr)
    *endFlag = itsSelection == 0 ? 1 : (itsSelection == itsCurve->GetPointCount() - 1 ? 2 : 0);
  return true;
}

bool XCurvesPane::GetSelectedMarkerValue(double* value, int32_t* code) {
  if (itsSelection == kZeroToZeroMarker) {
    *value = itsSelectedX;
    *code = kZeroToZeroMarker;
    return true;
  }
  if (itsSelection == kForceMinimumMarker) {
    *value = itsSelectedY;
    *code = kForceMinimumMarker;
    return true;
  }
  return false;
}

// Steps through the points with a stop at no selection: with three points the order is none, 2, 1,
// 0, none. A selected marker counts as none, so the step from it goes to the last point.
void XCurvesPane::SelectPrevious() {
  if (!HasCurve()) return;
  const int32_t n = itsCurve->GetPointCount();
  int32_t previous = kNoSelection;
  if (itsSelection < 0)
    previous = n - 1;
  else if (itsSelection > 0)
    previous = itsSelection - 1;
  SelectPoint(previous, true, true);
}

// Runs the other way round from SelectPrevious: none, 0, 1, 2, none for three points.
void XCurvesPane::SelectNext() {
  if (!HasCurve()) return;
  const int32_t n = itsCurve->GetPointCount();
  int32_t next = kNoSelection;
  if (itsSelection < 0)
    next = 0;
  else if (itsSelection < n - 1)
    next = itsSelection + 1;
  SelectPoint(next, true, true);
}

// Gives the pane positions of the neighbouring points. The defaults of -1000 and 1000 lie far
// outside the plot, so a side without a neighbour sets no bound there.
void XCurvesPane::GetDragLimits(int32_t* leftH, int32_t* rightH) {
  double left = -1000, right = 1000;
  if (HasCurve() && itsSelection >= 0) {
    if (itsSelection > 0) itsCurve->GetPoint(itsSelection - 1, nullptr, &left);
    if (itsSelection < itsCurve->GetPointCount() - 1) itsCurve->GetPoint(itsSelection + 1, nullptr, &right);
  }
  int32_t v = 0;
  ValueToPanePoint(left, 0, leftH, &v);
  ValueToPanePoint(right, 0, rightH, &v);
}

void XCurvesPane::SetCommands(CommandNumber commit, CommandNumber selection, CommandNumber pointDrag,
                              CommandNumber markerDrag) {
  itsCommitCommand = commit;
  itsSelectionCommand = selection;
  itsPointDragCommand = pointDrag;
  itsMarkerDragCommand = markerDrag;
}

bool XCurvesPane::DoCommand(CommandNumber command, void* argument) {
  if (command == kCmdAddPoint) {
    double x = 0, y = 0;
    // The context menu's command carries no position, so the point goes where DoContextClick
    // remembered the click.
    PanePointToValue(itsRememberedClick.h, itsRememberedClick.v, &x, &y);
    InsertPointAt(x, y);
    return true;
  }
  if (command == kCmdDeletePoint) {
    if (HasCurve()) RemoveSelectedPoint();
    return true;
  }
  return XThemeImageWell::DoCommand(command, argument);
}

// Handles only adding and deleting; the move tool works through the tracking methods. The first
// and last points cannot be deleted here, and a click on an existing mark adds nothing.
void XCurvesPane::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  const int32_t hit = HitTestPoint(point);
  const int32_t mode = ModeFor(modifiers != nullptr && modifiers->option != 0,
                               modifiers != nullptr && modifiers->shift != 0);
  if (mode == kToolDelete) {
    if (HasCurve() && hit > 0 && hit < itsCurve->GetPointCount() - 1) {
      // RemoveSelectedPoint acts on the selection, so the point that was hit must be selected
      // first.
      SelectPoint(hit, true, true);
      RemoveSelectedPoint();
    }
  } else if (mode == kToolAdd) {
    if (hit == kNoSelection) {
      double x = 0, y = 0;
      PanePointToValue(point.h, point.v, &x, &y);
      InsertPointAt(x, y);
    }
  }
}

bool XCurvesPane::CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) {
  (void)point;
  if (!IsEnabledAndActive()) return false;
  const bool option = modifiers != nullptr && modifiers->option != 0;
  const bool shift = modifiers != nullptr && modifiers->shift != 0;
  // ModeFor is asked without the keys to learn the chosen tool itself. With option or shift held,
  // the press is a delete or an add, which belongs to DoClick.
  return ModeFor(false, false) == kToolMove && !option && !shift;
}

bool XCurvesPane::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  itsTracking = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect hitRect;
  GetHitRect(point, &hitRect);
  if (point.h < hitRect.left || point.h >= hitRect.right || point.v < hitRect.top || point.v >= hitRect.bottom)
    return false;
  // A press on an empty spot passes kNoSelection and so clears the selection.
  SelectPoint(HitTestPoint(point), true, true);
  if (itsSelection == kZeroToZeroMarker || itsSelection == kForceMinimumMarker ||
      (itsSelection >= 0 && HasCurve())) {
    int32_t h = 0, v = 0;
    ValueToPanePoint(itsSelectedX, itsSelectedY, &h, &v);
    // Measured again because SelectPoint sends commands, and their handlers may have changed the
    // selection or its values. Only a mark still under the mouse starts a drag.
    if (std::abs(h - point.h) <= kHitSlop && std::abs(v - point.v) <= kHitSlop) itsTracking = 1;
  }
  return itsTracking != 0;
}

// Each step writes straight into the curve, so the graph and the owner follow the drag. If
// rounding leaves the value as it was, the method returns before redrawing or sending a command.
void XCurvesPane::ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsTracking == 0 || itsCurve == nullptr) return;
  int32_t h = point.h, v = point.v;
  const int32_t top = itsPlotBottom - itsPlotHeight;
  if (itsSelection == kZeroToZeroMarker) {
    h = std::clamp(h, itsPlotLeft, itsPlotLeft + itsPlotWidth);
    double x = 0;
    PanePointToValue(h, v, &x, nullptr);
    x = RoundX(x);
    if (x == itsSelectedX) return;
    itsSelectedX = x;
    CommitSelectedValues();
    Send(itsMarkerDragCommand);
    return;
  }
  if (itsSelection == kForceMinimumMarker) {
    v = std::clamp(v, top, itsPlotBottom);
    double y = 0;
    PanePointToValue(h, v, nullptr, &y);
    y = RoundY(y);
    if (y == itsSelectedY) return;
    itsSelectedY = y;
    CommitSelectedValues();
    Send(itsMarkerDragCommand);
    return;
  }
  if (itsSelection < 0 || !HasCurve()) return;
  int32_t leftH = 0, rightH = 0;
  GetDragLimits(&leftH, &rightH);
  double lo = 0, hi = 0;
  // Two bounds apply to a dragged point: the neighbours' positions on screen, kept at least one
  // unit away, and lo and hi, the curve's own limits in x, which take the number format into
  // account.
  itsCurve->GetPointLimits(itsSelection - 1, itsSelection + 1, &lo, &hi, itsFormatFlag != 0, &itsXFormat);
  v = std::clamp(v, top, itsPlotBottom);
  h = std::min(h, rightH - 1);
  h = std::max(h, leftH + 1);
  h = std::clamp(h, itsPlotLeft, itsPlotLeft + itsPlotWidth);
  const int32_t last = itsCurve->GetPointCount() - 1;
  if (itsSelection == 0) h = itsPlotLeft;
  if (itsSelection == last) h = itsPlotLeft + itsPlotWidth;
  double x = 0, y = 0;
  PanePointToValue(h, v, &x, &y);
  // With lo above hi there is no valid range, and std::clamp must not be called with its bounds
  // reversed.
  if (lo <= hi) {
    x = std::clamp(x, lo, hi);
    x = RoundX(x);
    y = RoundY(y);
  }
  // The end points keep their inputs exactly.
  if (itsSelection == 0) x = 0;
  if (itsSelection == last) x = 1;
  // Shift holds x still for a purely vertical drag. It must be pressed after the drag has begun,
  // since CanTrackMouse refuses a press with shift already down.
  if (modifiers != nullptr && modifiers->shift != 0) x = itsSelectedX;
  if (x == itsSelectedX && y == itsSelectedY) return;
  itsSelectedX = x;
  itsSelectedY = y;
  CommitSelectedValues();
  Send(itsPointDragCommand);
}

// The end command depends on itsTracking alone, so a press and release on a mark without any
// movement sends it too.
void XCurvesPane::EndTracking(const IntPoint&, const EventModifiers*, bool cancelled) {
  if (itsTracking != 0 && !cancelled) {
    CommitSelectedValues();
    Send(itsEndDragCommand);
  }
  itsTracking = 0;
}

// Returns 0 where the current tool could do nothing, and DoMouseMoved then falls back to the
// application's usual cursor. The tests mirror those of DoClick, so the cursor promises only what
// a click would do.
int32_t XCurvesPane::CursorFor(const IntPoint& point, bool option, bool shift) {
  const int32_t hit = HitTestPoint(point);
  const int32_t mode = ModeFor(option, shift);
  if (mode == kToolDelete) {
    if (hit != kNoSelection && HasCurve() && hit != 0 && hit != itsCurve->GetPointCount() - 1) return kCursorDelete;
    return 0;
  }
  if (mode == kToolAdd) {
    double x = 0;
    PanePointToValue(point.h, point.v, &x, nullptr);
    return hit == kNoSelection && CanInsertAt(x) ? kCursorAdd : 0;
  }
  return hit != kNoSelection ? kCursorMove : 0;
}

void XCurvesPane::DoMouseMoved(const IntPoint& point, int32_t, const EventModifiers*) {
  if (!IsEnabledAndActive()) return;
  const int32_t cursor = CursorFor(point, IsModifierDown(kOptionKeyMask), IsModifierDown(kShiftKeyMask));
  if (gApplication == nullptr) return;
  if (cursor == 0 || !gApplication->SetCursorById(cursor)) gApplication->AdjustCursor(0);
}

// Offers what the current tool does not already do with a plain click: deletion on an inner point
// unless the delete tool is active, insertion on a free spot unless the add tool is. If neither
// applies, no menu appears.
void XCurvesPane::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsContextPopup == nullptr || !IsEnabledAndActive()) return;
  const int32_t hit = HitTestPoint(point);
  const int32_t mode = ModeFor(modifiers.option != 0, modifiers.shift != 0);
  CommandNumber item = 0;
  if (mode != kToolDelete && hit != kNoSelection) {
    if (HasCurve() && hit > 0 && hit < itsCurve->GetPointCount() - 1) {
      SelectPoint(hit, true, true);
      item = kCmdDeletePoint;
    }
  } else if (mode != kToolAdd && hit == kNoSelection) {
    double x = 0;
    PanePointToValue(point.h, point.v, &x, nullptr);
    if (CanInsertAt(x)) {
      // Kept for DoCommand, which runs once the item is chosen and converts this position to curve
      // values.
      itsRememberedClick = point;
      item = kCmdAddPoint;
    }
  }
  if (item == 0) return;
  CPopupMenu* menu = itsContextPopup->GetMenu();
  if (menu == nullptr) return;
  // Removes the item of the previous context click, so that the menu holds just one.
  menu->RemoveItemsFrom(1, -1);
  xCFStringHandler title;
  LookUpResString(kTexts, item == kCmdDeletePoint ? 5 : 4, &title);
  menu->InsertItem(item, &title, 9999, 0, nullptr);
  itsContextPopup->Hide();
  itsContextPopup->MoveTo(point.h, point.v, false);
  itsContextPopup->Show();
  itsContextPopup->DoClick(point, &modifiers);
  if (gCommandTarget != itsContextPopup && IsActive()) itsContextPopup->BecomeTarget();
}

void XCurvesPane::DrawWellContent() {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  const host::Rect frame = GetFrameCGRect();
  // Must be set before the grid, curve or marks are drawn, because ValueToDrawPoint adds this
  // origin to every position.
  itsFrameX = frame.x;
  itsFrameY = frame.y;
  const double inset = GetImageWellThickness();
  const host::Rect plot{frame.x + inset, frame.y + inset, frame.width - 2 * inset, frame.height - 2 * inset};
  ThemeRGBA background{}, lines{}, faded{}, selection{};
  GetThemeColor(108, &background, &look);
  GetThemeColor(106, &lines, &look);
  FadeColor(&faded, lines, IsDarkAppearance() ? 0.25 : 0.5);
  ThemeRGBA curveColour = faded;
  const bool live = IsEnabledAndActive();
  if (live)
    GetThemeColor(539, &selection, &look);
  else
    selection = faded;
  if (!IsEnabled()) {
    ThemeRGBA f2{};
    FadeColor(&f2, faded, 0.5);
    faded = f2;
    curveColour = f2;
  }
  const ThemeRGBA warning = table.alert;
  c->SaveGState();
  c->SetFillColor(ToRGBA(background));
  c->FillRect(plot);
  c->SetStrokeColor(ToRGBA(lines));
  if ((itsXStep > 0 && itsXCount > 0) || (itsYStep > 0 && itsYCount > 0)) DrawGrid(c);
  if (HasCurve()) {
    c->SetStrokeColor(ToRGBA(curveColour));
    DrawCurve(c);
    c->SetLineWidth(1.5);
    // Colour shows a point's state: faded when the pane is disabled, a hollow mark in the
    // selection colour when selected, faded when CheckPointRounding returns 1, and the alert
    // colour for any other result. The order matters, as a selected point never shows the alert
    // colour.
    auto mark = [&](int32_t index) {
      if (!IsEnabled()) {
        c->SetFillColor(ToRGBA(faded));
        c->SetStrokeColor(ToRGBA(faded));
      } else if (index == itsSelection) {
        c->SetStrokeColor(ToRGBA(selection));
        c->SetFillColor(ToRGBA(background));
      } else if (itsCurve->CheckPointRounding(index, itsFormatFlag != 0, &itsXFormat, &itsYFormat) == 1) {
        c->SetFillColor(ToRGBA(faded));
        c->SetStrokeColor(ToRGBA(faded));
      } else {
        c->SetFillColor(ToRGBA(warning));
        c->SetStrokeColor(ToRGBA(warning));
      }
      DrawPointMark(c, index);
    };
    for (int32_t i = 0; i < itsCurve->GetPointCount(); ++i) mark(i);
    if (itsCurve->DoForceMinVal != 0) mark(kForceMinimumMarker);
    if (itsCurve->ZeroToZero != 0) mark(kZeroToZeroMarker);
  }
  c->RestoreGState();
  EndDrawing(c);
}

void XCurvesPane::DrawGrid(host::GraphicsContext* c) {
  static const double kDash[2] = {2, 2};
  c->SaveGState();
  c->SetLineDash(0, kDash, 2);
  c->SetLineWidth(0.5);
  double ox = 0, oy = 0, ex = 0, ey = 0;
  ValueToDrawPoint(0, 0, &ox, &oy);
  ValueToDrawPoint(1, 1, &ex, &ey);
  auto vertical = [&](double at) {
    c->BeginPath();
    c->MoveTo(std::trunc(at) + 0.5, std::trunc(oy) + 0.5);
    c->LineTo(std::trunc(at) + 0.5, std::trunc(ey) + 0.5);
    c->StrokePath();
  };
  auto horizontal = [&](double at) {
    c->BeginPath();
    c->MoveTo(std::trunc(ox) + 0.5, std::trunc(at) + 0.5);
    c->LineTo(std::trunc(ex) + 0.5, std::trunc(at) + 0.5);
    c->StrokePath();
  };
  if (itsXStep > 0) {
    for (int32_t i = 0; i <= itsXCount; ++i) vertical(ox + i * itsXStep);
    if (itsXRemainder != 0) vertical(ox + itsXCount * itsXStep + itsXRemainder);
  }
  if (itsYStep > 0) {
    for (int32_t i = 0; i <= itsYCount; ++i) horizontal(oy + i * itsYStep);
    if (itsYRemainder != 0) horizontal(oy + itsYCount * itsYStep + itsYRemainder);
  }
  c->RestoreGState();
}

void XCurvesPane::DrawCurve(host::GraphicsContext* c) {
  if (!HasCurve()) return;
  static const double kDash[2] = {5, 3};
  // T and F are 0 when their limit is off or not positive, so the tests below need only compare
  // them with 0.
  const double T = itsCurve->ZeroToZero != 0 && itsCurve->ZeroToZeroValue > 0 ? itsCurve->ZeroToZeroValue : 0;
  const double F = itsCurve->DoForceMinVal != 0 && itsCurve->ForcedMinValue > 0 ? itsCurve->ForcedMinValue : 0;
  c->SetLineWidth(1.5);
  auto line = [&](double x0, double y0, double x1, double y1) {
    double X = 0, Y = 0;
    c->BeginPath();
    ValueToDrawPoint(x0, y0, &X, &Y);
    c->MoveTo(X, Y);
    ValueToDrawPoint(x1, y1, &X, &Y);
    c->LineTo(X, Y);
    c->StrokePath();
  };
  if (T > 0 || F > 0) {
    c->SaveGState();
    // Outlines the L-shaped area that the limits cut off: a full-height strip left of T and a
    // strip below F. With T 0.2 and F 0.1 the inner corner is (0.2, 0.1). Clipped to it, the
    // dashed path shows how the curve would run without its limits.
    const double region[6][2] = {{0, 0}, {0, 1}, {T, 1}, {T, F}, {1, F}, {1, 0}};
    c->BeginPath();
    for (int32_t i = 0; i < 6; ++i) {
      double X = 0, Y = 0;
      ValueToDrawPoint(region[i][0], region[i][1], &X, &Y);
      if (i == 0)
        c->MoveTo(X, Y);
      else
        c->LineTo(X, Y);
    }
    c->ClosePath();
    c->Clip();
    c->SetLineDash(0, kDash, 2);
    c->SetLineWidth(1);
    c->BeginPath();
    AddCurvePath(c, true);
    c->StrokePath();
    // Restoring removes the clip, which would otherwise cut the limit lines and the solid curve
    // drawn next.
    c->RestoreGState();
    c->SaveGState();
    c->SetLineDash(0, kDash, 2);
    c->SetLineWidth(1);
    if (F > 0) line(0, F, 1, F);
    if (T > 0) line(T, 0, T, 1);
    c->RestoreGState();
  }
  c->SetLineWidth(1.5);
  c->BeginPath();
  AddCurvePath(c, false);
  c->StrokePath();
}

// Adds to the path the caller has begun and leaves the stroking to it. The curve's two limit
// switches are changed for the time of the call and put back at the end, so no return may be added
// between those places.
void XCurvesPane::AddCurvePath(host::GraphicsContext* c, bool ignoreLimits) {
  if (!HasCurve()) return;
  XCorrectionSpline& curve = *itsCurve;
  const int32_t savedForce = curve.DoForceMinVal, savedZero = curve.ZeroToZero;
  double J = 0;
  if (ignoreLimits) {
    curve.DoForceMinVal = 0;
    curve.ZeroToZero = 0;
  } else if (curve.ZeroToZero != 0) {
    curve.ZeroToZero = 0;
    // J is the height at which the curve resumes at T. It is evaluated with the zero-to-zero
    // switch off, so that the result is the curve's own value there and not the cut-off one.
    J = curve.Evaluate(curve.ZeroToZeroValue);
    curve.ZeroToZero = savedZero;
  }
  const bool Z = curve.ZeroToZero != 0;
  const double T = curve.ZeroToZeroValue;
  auto to = [&](double x, double y) {
    double X = 0, Y = 0;
    ValueToDrawPoint(x, y, &X, &Y);
    c->LineTo(X, Y);
  };
  double X = 0, Y = 0, previousY = curve.Evaluate(0);
  ValueToDrawPoint(0, previousY, &X, &Y);
  c->MoveTo(X, Y);
  double p = 0;
  for (int32_t i = 1; i < curve.GetPointCount(); ++i) {
    double xi = 0, yi = 0;
    curve.GetPoint(i, &yi, &xi);
    // A step curve keeps the previous height up to the next point and then goes straight up or
    // down. From (0.5, 0.4) to (1, 1) without limits the path runs flat at 0.4 to x 1, then rises
    // to 1.
    if (curve.CurveType == kCurveStep) {
      if (Z && xi <= T) {
        yi = 0;
      } else {
        // GetPoint supplies the stored value, so the forced minimum has to be applied by hand here
        // and in the branch for smooth curves.
        if (curve.DoForceMinVal != 0) yi = std::max(yi, curve.ForcedMinValue);
        if (Z && p <= T && T < xi) {
          to(T, 0);
          to(T, J);
          to(xi, J);
          previousY = J;
        }
      }
      to(xi, previousY);
      to(xi, yi);
    } else {
      if (Z && xi <= T) {
        to(xi, 0);
      } else {
        if (curve.DoForceMinVal != 0) yi = std::max(yi, curve.ForcedMinValue);
        for (double t = p + kCurveSampleStep; t < xi; t += kCurveSampleStep) {
          if (Z && t <= T)
            to(t, 0);
          else
            to(t, curve.Evaluate(t));
          // When T falls between two samples, the path visits (T, 0) and (T, J), which draws the
          // jump as a vertical line instead of a slope from one sample to the next.
          if (Z && t <= T && t + kCurveSampleStep < xi && t + kCurveSampleStep > T) {
            to(T, 0);
            to(T, J);
          }
        }
        to(xi, yi);
      }
    }
    previousY = yi;
    p = xi;
  }
  curve.DoForceMinVal = savedForce;
  curve.ZeroToZero = savedZero;
}

// Ignores an index that is neither a marker nor an existing point. The larger radius for the
// selection is used only while the pane is enabled.
void XCurvesPane::DrawPointMark(host::GraphicsContext* c, int32_t index) {
  if (itsCurve == nullptr) return;
  if (index != kZeroToZeroMarker && index != kForceMinimumMarker &&
      (index < 0 || index >= itsCurve->GetPointCount()))
    return;
  double x = 0, y = 0;
  MarkerPosition(index, &x, &y);
  const double r = IsEnabled() && index == itsSelection ? kSelectedMarkRadius : kMarkRadius;
  double X = 0, Y = 0;
  ValueToDrawPoint(x, y, &X, &Y);
  c->BeginPath();
  c->AddEllipseInRect(host::Rect{X - r, Y - r, 2 * r, 2 * r});
  c->FillAndStrokePath(host::FillRule::kEvenOdd);
}
