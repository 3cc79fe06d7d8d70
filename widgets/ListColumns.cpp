/*
 * Runs the header row above a list: column buttons that can be clicked to sort, dragged, or
 * resized at the right edge, an optional filler after the last one, and a scroll pane that shifts
 * the row along with the list. A resize step travels from the column's ContinueTracking, which
 * stores itsResizeDelta and sends itsResizeCommand to its supervisor, to the bar's DoCommand,
 * which finds the column by that command and spreads the step over the columns to its right.
 * Column positions include the bar's itsScrollOffset, which the scroll pane updates when it
 * calibrates. After a layout or a resize step the list, if set, refits its bounds and is
 * refreshed.
 */
#include "widgets/ListColumns.h"

#include <algorithm>

#include "foundation/OfferedItems.h"
#include "foundation/PtrArray.h"
#include "framework/DragEntries.h"
#include "framework/Application.h"

SPIRELLE_REGISTER_CLASS(XSizerListButton, XIconTextButton, CDragObject)
SPIRELLE_REGISTER_CLASS(XListInfoBar, XPane, CDragObject)
SPIRELLE_REGISTER_CLASS(XListScrollPane, CScrollPane)

namespace {
// SetSortDirection shows the first for kSortAscending and the second for any other direction.
constexpr uint16_t kAdornmentSortDown = 1;
constexpr uint16_t kAdornmentSortUp = 256;
// The horizontal sizing that marks a filler as elastic: StretchFiller acts on this value alone,
// and SetFillerHidden leaves such a filler as it is.
constexpr int32_t kStretchingSizing = 5;
// An elastic filler keeps this width even where it then runs past the bar's right end.
constexpr int32_t kFillerMinimumWidth = 20;
}  // namespace

// ---------------------------------------------------------------------------
// Column header

XSizerListButton::XSizerListButton(CView* enclosure, CBureaucrat* supervisor, CView* limitView, int16_t buttonKind,
                                   int32_t bezelMode, int32_t titleList, int32_t titleItem, CommandNumber command,
                                   int32_t normalIcon, int32_t highlightedIcon, int32_t checkedIcon,
                                   int32_t checkedHighlightedIcon, int32_t width, int32_t height, int32_t h,
                                   int32_t v, int32_t horizontalSizing, int32_t verticalSizing, uint8_t,
                                   int32_t themeCode, uint16_t adornment, bool rounded)
    : XIconTextButton(enclosure, supervisor, buttonKind, bezelMode, titleList, titleItem, command, normalIcon,
                      highlightedIcon, checkedIcon, checkedHighlightedIcon, width, height, h, v, horizontalSizing,
                      verticalSizing, themeCode, adornment, rounded, false, 1),
      itsLimitView(limitView) {
  SetWrapToWidth(1);
  // Drop-target searches descend into the column; it is a drag source and
  // target.
  itsKeepsDropTarget = true;
  SetDragRoles(true, true, 0);
}

XSizerListButton::~XSizerListButton() = default;

int32_t XSizerListButton::GetColumnKind() { return itsColumnKind; }
void XSizerListButton::SetColumnKind(int32_t kind) { itsColumnKind = kind; }
int32_t XSizerListButton::GetSortDirection() { return itsSortDirection; }

// The adornment follows the direction here, so a change of direction has to come through this
// method for the header to show it.
void XSizerListButton::SetSortDirection(int32_t direction) {
  itsSortDirection = direction;
  SetAdornment(direction == kSortAscending ? kAdornmentSortDown : kAdornmentSortUp);
}

void XSizerListButton::ToggleSortDirection() {
  SetSortDirection(itsSortDirection == kSortAscending ? kSortDescending : kSortAscending);
}

// The last pixel inside the column, not the first one after it: at 0 with width 100 this is 99.
// LayoutColumns starts the next column on that pixel.
int32_t XSizerListButton::GetRightEdge() {
  int32_t h = 0, v = 0;
  GetPosition(&h, &v);
  return h + GetWidth() - 1;
}

// A column without a resize command has no resize zone, so its whole width stays open to clicks
// and drags.
bool XSizerListButton::InResizeZone(const IntPoint& point) const {
  return itsResizeCommand != 0 && point.h > itsWidth - kColumnResizeZone;
}

// Keeps drags out of the resize zone. Both tests are strict, so a point exactly kColumnResizeZone
// short of the width neither resizes nor drags, and falls to the plain button.
bool XSizerListButton::CanDrag(const IntPoint& point) {
  return itsCanDrag != 0 && IsEnabled() && IsActive() &&
         (itsResizeCommand == 0 || point.h < GetWidth() - kColumnResizeZone);
}

bool XSizerListButton::CanStartDrag(const IntPoint& point, const EventModifiers*) { return CanDrag(point); }

// Offers the column's kind, puts the offer's record into the session as a drag entry, then makes
// the picture. Fails on a null session or when no entry could be added; without a drawing context
// the drag still goes ahead, only without a picture.
bool XSizerListButton::BeginColumnDrag(DragSession* session, const IntPoint& point) {
  if (session == nullptr) return false;
  // The registry keeps the column's kind; the column itself is recognised
  // by the source it was offered from (IsOfferedFrom), never followed.
  OfferRecord record{};
  OfferItem(OfferedKind::kListColumn, std::make_shared<const int32_t>(itsColumnKind), this, &record);
  if (AddDragEntry(&session->entries, 0, nullptr, kListColumnDragType, &record, sizeof record) == 0) return false;
  if (host::GraphicsContext* context = BeginDragImage(itsFrame)) {
    const host::Rect frame = GetFrameCGRect();
    // DrawButton draws at the frame's place in the enclosure; the shift brings the frame's corner
    // to the origin of the drag image.
    context->TranslateCTM(-frame.x, -frame.y);
    DrawButton(context);
    EndDragImage(session, true, itsFrame.left - point.h, itsFrame.top - point.v);
  }
  return true;
}

bool XSizerListButton::ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers*) {
  return BeginColumnDrag(session, point);
}

// Besides answering, this decides the kind of tracking: itsResizing is set for a press in the
// resize zone and cleared otherwise. BeginTracking and the methods after it branch on that flag,
// so this call has to come first.
bool XSizerListButton::CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) {
  itsResizing = 0;
  if (!IsActive() || !IsEnabled()) return false;
  if (InResizeZone(point)) {
    itsResizing = 1;
    return true;
  }
  return XIconTextButton::CanTrackMouse(point, modifiers);
}

bool XSizerListButton::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  itsColumnTracking = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  if (itsResizing == 0) {
    itsColumnTracking = XIconTextButton::BeginTracking(point, modifiers) ? 1 : 0;
    return itsColumnTracking != 0;
  }
  IntRect limit{0, 0, 0, 0};
  if (itsLimitView != nullptr) itsLimitView->GetFrame(&limit);
  EnclosureToPaneRect(&limit);
  // Left and right are replaced by width limits in the pane's own coordinates, where a pointer
  // position is also a width. ContinueTracking takes 3 of the 6 pixels back: with a minimum of 40
  // the left is 34 and the pointer counts down to 37. A maximum of -1 means none, and the limit
  // view's right edge is used.
  limit.left = itsMinimumWidth - 6;
  limit.right = itsMaximumWidth != -1 ? itsMaximumWidth + 6 : limit.right + 6;
  itsLimitRect = limit;
  itsTrackStartPoint = point;
  itsColumnTracking = 1;
  return true;
}

void XSizerListButton::ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsColumnTracking == 0) return;
  if (itsResizing == 0) {
    XIconTextButton::ContinueTracking(point, modifiers);
    return;
  }
  int32_t x = std::min(point.h, itsLimitRect.right - 3);
  // Applied last, so the lower limit wins should the two ever cross.
  x = std::max(x, itsLimitRect.left + 3);
  if (x == itsTrackStartPoint.h) return;
  // The delta must be stored before the command goes out, since the bar's DoCommand reads it from
  // the column.
  itsResizeDelta = x - itsTrackStartPoint.h;
  if (itsSupervisor != nullptr) itsSupervisor->DoCommand(itsResizeCommand);
  // The start moves along, so each delta covers one step: a pointer going from 95 to 100 to 103
  // sends 5 and then 3, not 8. IntPoint takes v first.
  itsTrackStartPoint = IntPoint{point.v, x};
}

// A resize was already carried out step by step, so its end just clears the flag, whether
// abandoned or not.
void XSizerListButton::EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool abandon) {
  if (itsColumnTracking != 0 && itsResizing == 0) XIconTextButton::EndTracking(point, modifiers, abandon);
  itsColumnTracking = 0;
}

void XSizerListButton::DoMouseMoved(const IntPoint& point, int32_t, const EventModifiers*) {
  if (gApplication != nullptr) gApplication->AdjustCursor(InResizeZone(point) ? kCursorResizeLeftRight : 0);
}

// ---------------------------------------------------------------------------
// Header bar

XListInfoBar::XListInfoBar(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                           int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  SetMouseSensitive(true);
  itsColumns = new CPtrArray<XSizerListButton>(10);
}

XListInfoBar::~XListInfoBar() {
  // Setting the pointer to null afterwards makes CountColumns answer 0 and GetColumn null for any
  // later call.
  if (itsColumns != nullptr) {
    // The buttons are subviews as well: each leaves this bar as it goes.
    for (int32_t i = itsColumns->GetCount(); i >= 1; --i) delete itsColumns->GetItem(i);
    delete itsColumns;
    itsColumns = nullptr;
  }
}

// Calls f on each column from left to right, skipping null entries, and then on the filler if
// there is one. This keeps the filler's look and scroll position in step with the columns.
template <class F>
void XListInfoBar::ForColumnsAndFiller(F f) {
  for (int32_t i = 1; i <= CountColumns(); ++i)
    if (XSizerListButton* column = itsColumns->GetItem(i)) f(column);
  if (itsFiller != nullptr) f(itsFiller);
}

int32_t XListInfoBar::CountColumns() { return itsColumns != nullptr ? itsColumns->GetCount() : 0; }
CPane* XListInfoBar::GetColumn(int32_t index) {
  return itsColumns != nullptr ? itsColumns->GetItem(index) : nullptr;
}
int32_t XListInfoBar::GetColumnLeft(int32_t index) {
  CPane* column = GetColumn(index);
  int32_t h = 0, v = 0;
  if (column != nullptr) column->GetPosition(&h, &v);
  return h;
}
int32_t XListInfoBar::GetColumnWidth(int32_t index) {
  CPane* column = GetColumn(index);
  return column != nullptr ? column->GetWidth() : 0;
}

void XListInfoBar::SetColumnsNormalFillColors(const RGBColor16& c, bool on, double a, double b) {
  ForColumnsAndFiller([&](XButton* button) { button->SetNormalFillColors(c, c, on, a, b, a, b); });
}
void XListInfoBar::SetColumnsPressedFillColors(const RGBColor16& c, bool on, double a, double b) {
  ForColumnsAndFiller([&](XButton* button) { button->SetPressedFillColors(c, c, on, a, b, a, b); });
}
void XListInfoBar::SetColumnsDisabledFillColors(const RGBColor16& c, bool on, double a, double b) {
  ForColumnsAndFiller([&](XButton* button) { button->SetDisabledFillColors(c, c, on, a, b, a, b); });
}
void XListInfoBar::SetColumnsOuterFrameColors(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d,
                                              bool on) {
  // The button takes two colours for each state; both of a pair get the same one here.
  const RGBColor16 colours[6] = {n, n, p, p, d, d};
  ForColumnsAndFiller([&](XButton* button) { button->SetOuterFrameColors(colours, on); });
}
void XListInfoBar::SetColumnsOutsetFrameColors(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d,
                                               bool on) {
  const RGBColor16 colours[6] = {n, n, p, p, d, d};
  ForColumnsAndFiller([&](XButton* button) { button->SetOutsetFrameColors(colours, on); });
}
void XListInfoBar::SetColumnsInsetFrameColors(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d,
                                              bool on) {
  const RGBColor16 colours[6] = {n, n, p, p, d, d};
  ForColumnsAndFiller([&](XButton* button) { button->SetInsetFrameColors(colours, on); });
}
void XListInfoBar::SetColumnsMarkColors(const RGBColor16& n, const RGBColor16& p, const RGBColor16& d, bool on) {
  ForColumnsAndFiller([&](XButton* button) { button->SetMarkColors(n, p, d, on); });
}

void XListInfoBar::SetScrollOffset(int32_t offset) {
  if (offset == itsScrollOffset) return;
  // A larger offset moves the columns left: from 0 to 30 gives -30. The moves themselves ask for
  // no redraw; the single Refresh below covers them all.
  const int32_t dh = itsScrollOffset - offset;
  ForColumnsAndFiller([&](XButton* button) { button->Offset(dh, 0, false); });
  itsScrollOffset = offset;
  Refresh();
}

// Hands the filler's width to the last column and takes it back: with a filler of 20, a last
// column of 100 becomes 120 when hidden and 100 when shown. Nothing checks the present state, so
// calls must alternate; XListScrollPane calls it only when the bar's state really changed.
void XListInfoBar::SetFillerHidden(bool hidden) {
  if (itsFiller == nullptr || CountColumns() == 0) return;
  int32_t horizontal = 0, vertical = 0;
  itsFiller->GetSizing(&horizontal, &vertical);
  if (horizontal == kStretchingSizing) return;
  XSizerListButton* last = itsColumns->GetItem(CountColumns());
  const int32_t width = itsFiller->GetWidth();
  if (hidden) {
    itsFiller->Hide();
    last->ChangeSize(IntRect{0, 0, 0, width}, true);
  } else {
    last->ChangeSize(IntRect{0, 0, 0, -width}, true);
    itsFiller->Show();
  }
}

void XListInfoBar::LayoutColumns() {
  if (CountColumns() == 0) return;
  // Starts left of the bar by the scrolled amount, to agree with the positions SetScrollOffset
  // leaves.
  int32_t x = -itsScrollOffset;
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    column->MoveTo(x, 0, true);
    // Neighbours share one pixel: a column at 0 with width 100 puts the next at 99.
    x = column->GetRightEdge();
  }
  if (itsFiller != nullptr) {
    itsFiller->MoveTo(x, 0, true);
    StretchFiller();
  }
  if (itsList != nullptr) {
    itsList->AdjustBoundsToItems();
    itsList->Refresh();
  }
}

void XListInfoBar::StretchFiller() {
  if (itsFiller == nullptr) return;
  int32_t horizontal = 0, vertical = 0;
  itsFiller->GetSizing(&horizontal, &vertical);
  if (horizontal != kStretchingSizing) return;
  int32_t h = 0, v = 0;
  itsFiller->GetPosition(&h, &v);
  // In a bar 300 wide, a filler at 250 becomes 50 wide, while one at 290 gets the minimum of 20.
  const int32_t wanted = std::max(GetWidth() - h, kFillerMinimumWidth);
  if (wanted != itsFiller->GetWidth()) itsFiller->ChangeSize(IntRect{0, 0, 0, wanted - itsFiller->GetWidth()}, true);
}

XSizerListButton* XListInfoBar::ColumnOfKind(int32_t kind) {
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    if (column != nullptr && column->GetColumnKind() == kind) return column;
  }
  return nullptr;
}

// Places count from 1, so 0 means that no column has this kind.
int32_t XListInfoBar::IndexOfColumnKind(int32_t kind) {
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    if (column != nullptr && column->GetColumnKind() == kind) return i;
  }
  return 0;
}

// A direction of -1 keeps the one the column already has. Only the column of this kind gets the
// value 1. If there is none, all are set to 0 and the kind is still remembered, but the list is
// not sorted.
void XListInfoBar::SetSortColumn(int32_t kind, int32_t direction) {
  if (kind == itsSortColumnKind && direction == -1) return;
  XSizerListButton* target = ColumnOfKind(kind);
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    if (column != nullptr) column->SetValue(column == target ? 1 : 0);
  }
  itsSortColumnKind = kind;
  if (target == nullptr) return;
  if (direction != -1) target->SetSortDirection(direction);
  if (itsList != nullptr) {
    itsList->SortAndRedraw();
    itsList->SetSortAscending(target->GetSortDirection());
  }
}

// Finds the column a drop at the point would go before: the first whose middle lies right of it.
// With widths 100 and 80, a point at 60 is past the first middle (50) and gives the second column.
// Null means past the last middle. Columns skipped by draggableOnly still use up their width.
XSizerListButton* XListInfoBar::ColumnAtPosition(const IntPoint& point, bool draggableOnly) {
  int32_t x = point.h + itsScrollOffset;
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    if (column == nullptr) continue;
    const bool counts = !draggableOnly || column->itsCanDrag != 0;
    if (counts && column->GetWidth() * 0.5 > x) return column;
    x -= column->GetWidth();
  }
  return nullptr;
}

void XListInfoBar::DrawOverColumns(host::GraphicsContext*) {}

bool XListInfoBar::DoCommand(CommandNumber command, void* argument) {
  // A click on a column header: the sort column.
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    // Zero means that a column has no such command, so a zero command must match nothing, here and
    // in the resize loop.
    if (column == nullptr || command == 0 || column->GetCommand() != command) continue;
    if (column->GetColumnKind() == itsSortColumnKind) {
      column->ToggleSortDirection();
      if (itsList != nullptr) itsList->SetSortAscending(column->GetSortDirection());
    } else {
      SetSortColumn(column->GetColumnKind(), -1);
    }
    return true;
  }
  // A resize step of a column's right edge.
  for (int32_t i = 1; i <= CountColumns(); ++i) {
    XSizerListButton* column = itsColumns->GetItem(i);
    if (column == nullptr || command == 0 || column->itsResizeCommand != command) continue;
    // Finds the first column of this kind, so kinds have to be unique in the bar for p to be this
    // column's own place.
    const int32_t p = IndexOfColumnKind(column->GetColumnKind());
    if (p == 0) return true;
    int32_t d = column->itsResizeDelta;
    const int32_t w = column->GetWidth();
    if (itsClampToBar != 0) {
      // Space to keep free on the right: the minimum widths of the later columns plus a visible
      // filler's present width. In a bar of 400 with minimums 50 and 60 and a filler of 20, room
      // is 130, and a column at 0 with width 100 can grow by at most 170.
      int32_t room = 0;
      for (int32_t j = p + 1; j <= CountColumns(); ++j) {
        const int32_t minimum = itsColumns->GetItem(j)->itsMinimumWidth;
        if (minimum >= 0) room += minimum;
      }
      if (itsFiller != nullptr && itsFiller->IsVisible()) room += itsFiller->GetWidth();
      int32_t left = 0, top = 0;
      column->GetPosition(&left, &top);
      if (d >= 1) d = std::min(d, GetWidth() - room - left - w);
      if (w + d < column->itsMinimumWidth)
        d = column->itsMinimumWidth - w;
      else if (column->itsMaximumWidth != -1 && w + d > column->itsMaximumWidth)
        d = column->itsMaximumWidth - w;
    }
    if (d == 0) return true;
    column->ChangeSize(IntRect{0, 0, 0, d}, true);
    XSizerListButton* prev = column;
    for (int32_t j = p + 1; j <= CountColumns() && d != 0; ++j) {
      XSizerListButton* next = itsColumns->GetItem(j);
      // The flag sits on the left neighbour: if set, the next column takes up as much of d as its
      // limits allow and the rest goes on to the right; if not, the column just moves by d.
      if (prev->itsNextColumnAbsorbs != 0) {
        const int32_t width = next->GetWidth();
        // t is the part absorbed. With d 30, width 60 and minimum 40, t is 20: the left edge moves
        // by 30, the right by 10, and 10 is passed on. For a shrinking step, d -30 and maximum 80
        // give t -20, and -10 is passed on.
        int32_t t = d;
        if (d >= 1) {
          if (width - d < next->itsMinimumWidth) t = width - next->itsMinimumWidth;
        } else if (next->itsMaximumWidth != -1 && width - d > next->itsMaximumWidth) {
          t = width - next->itsMaximumWidth;
        }
        next->ChangeSize(IntRect{0, d, 0, d - t}, true);
        d -= t;
      } else {
        next->Offset(d, 0, true);
      }
      prev = next;
    }
    // Whatever no column absorbed shifts the filler, and an elastic one then fits itself to the
    // bar's end again.
    if (d != 0 && itsFiller != nullptr) {
      itsFiller->Offset(d, 0, true);
      StretchFiller();
    }
    if (itsList != nullptr) {
      itsList->AdjustBoundsToItems();
      itsList->Refresh();
    }
    return true;
  }
  return CBureaucrat::DoCommand(command, argument);
}

void XListInfoBar::ChangeSize(const IntRect& change, bool refresh) {
  // The base must go first, as StretchFiller measures against the bar's new width.
  XPane::ChangeSize(change, refresh);
  StretchFiller();
}

void XListInfoBar::DrawPane(const IntRect& rect) {
  CPane::DrawPane(rect);
  // Comes after CPane's drawing so that whatever DrawOverColumns paints lies on top of it.
  if (host::GraphicsContext* context = BeginDrawing()) {
    DrawOverColumns(context);
    EndDrawing(context);
  }
}

// Without a list the click goes straight through; if the list refuses to become the target, the
// click is dropped.
void XListInfoBar::DoClick(const IntPoint& point, const EventModifiers* modifiers) {
  // A click on the header makes the list the command target.
  if (itsList == nullptr || gCommandTarget == itsList || itsList->BecomeTarget()) CPane::DoClick(point, modifiers);
}

// ---------------------------------------------------------------------------
// Scroll pane

XListScrollPane::XListScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                 int32_t v, int32_t horizontalSizing, int32_t verticalSizing, bool horizontalBar,
                                 bool verticalBar, int32_t cornerBoxMode, int32_t barKind, bool autoHide,
                                 XListInfoBar* infoBar)
    : CScrollPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing, horizontalBar,
                  verticalBar, cornerBoxMode, barKind, autoHide),
      itsInfoBar(infoBar) {}

XListScrollPane::~XListScrollPane() = default;

void XListScrollPane::Calibrate() {
  if (GetPanorama() == nullptr) return;
  CScrollPane::Calibrate();
  // Comes after the base's calibration, so that the header takes over the position the panorama
  // ends up with.
  ScrollInfoBar();
}

// Passes the flag on to the filler only when the base reports a change, which keeps
// SetFillerHidden from resizing the last column twice in the same direction.
bool XListScrollPane::SetVerticalBarShown(bool hide) {
  const bool changed = CScrollPane::SetVerticalBarShown(hide);
  if (changed && itsInfoBar != nullptr) itsInfoBar->SetFillerHidden(hide);
  return changed;
}

// Only the horizontal position counts. SetScrollOffset ignores an unchanged value, so repeated
// calls cost no redraw.
void XListScrollPane::ScrollInfoBar() {
  CPanorama* panorama = GetPanorama();
  if (panorama == nullptr || itsInfoBar == nullptr) return;
  int32_t h = 0, v = 0;
  panorama->GetPositionInBounds(&h, &v);
  itsInfoBar->SetScrollOffset(h);
}
