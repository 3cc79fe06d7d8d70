/*
 * Keeps a column of stripe panes stacked in a scrolled list and lets the user reorder them by
 * dragging. Layout, hit testing and selection walk the same pane array, whose order is the order
 * on screen. During a drag, TrackDrop turns the record into one of the list's own panes,
 * FindDropPlace picks a neighbour and a side, and ShowInsertionMark invalidates the band that
 * DrawPane later paints. The drop target and the before flag are the only tracking state. A drop
 * reorders the array and sends the drop command, while selection is recomputed from the command
 * chain whenever a pane reports a possible change.
 */
#include "tools/RefractionFontList.h"

#include <memory>
#include <vector>

#include "foundation/OfferedItems.h"
#include "framework/DragEntries.h"
#include "platform/DrawingPrimitives.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontPane.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"
#include "widgets/ScrollPane.h"

SPIRELLE_REGISTER_CLASS(XRefractionFontListPane, CPanorama)

using namespace refraction_font;

namespace {
// The panes tint their selected background from the same theme entry, so the mark and the
// selection share a colour.
constexpr int32_t kMarkColour = 535;
constexpr int32_t kListControlSize = 1;
constexpr int32_t kButtonSide = 16;
}  // namespace

XRefractionFontListPane::XRefractionFontListPane(CView* scrollPane, CBureaucrat* supervisor, int32_t width,
                                                 int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                                 int32_t verticalSizing, CommandNumber dropCommand)
    : CPanorama(scrollPane, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsDropCommand(dropCommand) {
  if (auto* scroller = dynamic_cast<CScrollPane*>(scrollPane)) scroller->SetScrollUnits(10, 19);
  SetMouseSensitive(true);
  // A drop target only: the panes are the sources of their own drags.
  SetDragRoles(false, true, kDragOptionDropsOnSelf | kDragOptionTracksPosition);
}

// This body runs before the base destructors, so the list is still a whole view while the panes go
// and delete the buttons they placed in it.
XRefractionFontListPane::~XRefractionFontListPane() {
  if (itsRowPanes != nullptr) itsRowPanes->DeleteAll();
}

// Restacks the panes from the top after a change of order, number or height. The gap goes between
// panes but not after the last one, which is followed by the bottom space instead. Visibility is
// not asked, so a hidden pane that is still in the array keeps its room.
void XRefractionFontListPane::ArrangeRows() {
  int32_t y = kFirstPaneTop;
  if (itsRowPanes != nullptr) {
    const int32_t count = itsRowPanes->GetCount();
    for (int32_t i = 1; i <= count; ++i) {
      XRefractionFontPane* pane = itsRowPanes->GetItem(i);
      pane->PlaceAt(0, y, true);
      y += pane->GetHeight();
      if (i < count) y += kPaneGap;
    }
  }
  if (itsBox != nullptr) itsBox->SetSides(false, false, false, false);
  const IntRect bounds{0, 0, y + kBottomSpace, GetWidth()};
  const IntRect current = GetBounds();
  // The bounds are set only when they differ, so a restack that leaves the total height alone does
  // not disturb them.
  if (current.top != bounds.top || current.left != bounds.left || current.bottom != bounds.bottom ||
      current.right != bounds.right)
    SetBounds(bounds);
  // Must follow the new bounds: a shorter list can leave the old scroll position beyond its end.
  ClampScrollPosition(1, false);
  RaiseVisibleRows();
}

int32_t XRefractionFontListPane::IndexOfRow(const XRefractionFontPane* pane) const {
  if (itsRowPanes == nullptr || pane == nullptr) return -1;
  // FindOffset counts from 0 and GetItem from 1, so these results may be compared with each other
  // but not passed to GetItem unchanged.
  return itsRowPanes->FindOffset(pane);
}

// Uses up the distance from the first pane's top, pane by pane. If heights are 100 and the gap is
// 10, an offset of 105 fails the first pane, becomes 105 - 100 - 10 = -5 and lands in the second,
// which is how a gap goes to the pane below it. An offset above the first pane is negative and
// yields the first pane.
XRefractionFontPane* XRefractionFontListPane::RowAtPoint(int32_t v, bool useLast) const {
  if (itsRowPanes == nullptr) return nullptr;
  int32_t t = v - kFirstPaneTop;
  const int32_t count = itsRowPanes->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    XRefractionFontPane* pane = itsRowPanes->GetItem(i);
    if (pane->GetHeight() >= t) return pane;
    t -= pane->GetHeight();
    if (i < count) t -= kPaneGap;
  }
  return useLast && count > 0 ? itsRowPanes->GetItem(count) : nullptr;
}

// Adds up heights and gaps the way ArrangeRows does, without reading the panes' positions, so it
// agrees with the screen only after a restack. Either output pointer may be null.
int32_t XRefractionFontListPane::GetRowTop(const XRefractionFontPane* pane, int32_t* height, int32_t* width) const {
  int32_t h = 0, w = GetWidth();
  if (itsRowPanes == nullptr || itsRowPanes->GetCount() == 0) {
    if (height != nullptr) *height = 0;
    if (width != nullptr) *width = w;
    return kEmptyListHeight;
  }
  const int32_t count = itsRowPanes->GetCount();
  if (pane == nullptr) pane = itsRowPanes->GetItem(count);
  int32_t y = kFirstPaneTop;
  for (int32_t i = 1; i <= count; ++i) {
    XRefractionFontPane* p = itsRowPanes->GetItem(i);
    if (p == pane) {
      if (height != nullptr) *height = p->GetHeight();
      if (width != nullptr) *width = p->GetWidth();
      return y;
    }
    // The gap is added after the last pane too, so a pane that is not in the list gets the top it
    // would have if it were appended.
    y += p->GetHeight() + kPaneGap;
  }
  // Not in the list: the place after the last pane.
  if (height != nullptr) *height = h;
  if (width != nullptr) *width = w;
  return y;
}

// Reads the flag stored in each pane, not the command chain, so the answer is as fresh as the last
// kCmdSelectionMayChange.
int32_t XRefractionFontListPane::GetSelectedRow() const {
  if (itsRowPanes == nullptr) return 0;
  for (int32_t i = 1; i <= itsRowPanes->GetCount(); ++i)
    if (itsRowPanes->GetItem(i)->IsSelectedRow()) return i;
  return 0;
}

void XRefractionFontListPane::SelectRow(int32_t n) {
  if (itsRowPanes == nullptr || n < 1 || n > itsRowPanes->GetCount()) return;
  // No flag is set here: the pane takes the command target and reports back with
  // kCmdSelectionMayChange, and that command updates the flags.
  itsRowPanes->GetItem(n)->BecomeTarget();
}

// Goes from the last pane to the first because each one is moved to the front of the subviews. For
// A, B, C the front reads C, then B C, then A B C, which is the row order again. Hidden panes are
// not moved and end up behind the visible ones.
void XRefractionFontListPane::RaiseVisibleRows() {
  CPtrArray<CView>* subviews = GetSubviews();
  if (itsRowPanes == nullptr || subviews == nullptr) return;
  for (int32_t i = itsRowPanes->GetCount(); i >= 1; --i) {
    XRefractionFontPane* pane = itsRowPanes->GetItem(i);
    if (pane->IsVisible() && subviews->Contains(static_cast<CView*>(pane)))
      subviews->MoveToFirst(static_cast<CView*>(pane));
  }
}

XRefractionFontPane* XRefractionFontListPane::FindDraggedPane(const void* bytes, size_t length) const {
  // The record names the pane by a token this process handed out; the pane
  // itself is looked up among this list's panes, never followed.
  auto held = FindOfferedItem(bytes, length, OfferedKind::kStripePane);
  if (held == nullptr || itsRowPanes == nullptr) return nullptr;
  const auto* item = static_cast<const StripePaneDragItem*>(held.get());
  // The pane stored its enclosure when it made the offer, so a pane offered from another list is
  // refused here.
  if (item->list != static_cast<const CView*>(this)) return nullptr;
  for (int32_t i = 1; i <= itsRowPanes->GetCount(); ++i)
    if (itsRowPanes->GetItem(i) == item->pane) return itsRowPanes->GetItem(i);
  return nullptr;
}

// One matching item anywhere in the drag is enough to accept it, although TrackDrop reads only the
// first item for the mark.
bool XRefractionFontListPane::IsOwnRowDrag(const DragEntryList* entries) {
  const int32_t count = GetDragItemCount(entries);
  for (int32_t item = 1; item <= count; ++item) {
    const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kStripePaneDragType);
    if (bytes != nullptr && FindDraggedPane(bytes->data(), bytes->size()) != nullptr) return true;
  }
  return false;
}

void XRefractionFontListPane::BeginDropTracking() {
  itsDropTarget = nullptr;
  itsInsertBefore = false;
}

void XRefractionFontListPane::EndDropTracking() {
  // The old band is worked out from itsDropTarget, so it has to be invalidated before the target
  // is cleared. ReceiveDropItem calls this ahead of the reordering, while the rows still lie where
  // the mark was drawn.
  ShowInsertionMark(false, itsInsertBefore);
  itsDropTarget = nullptr;
}

// Returns true only when the drop would change the order, and leaves both outputs alone otherwise.
// With rows A, B, C and A dragged, the upper half of B gives ti 1 and di 0, which is A's present
// place and so false; the lower half of B gives a move after B.
bool XRefractionFontListPane::FindDropPlace(const XRefractionFontPane* dragged, int32_t v,
                                            XRefractionFontPane** target, bool* before) const {
  if (itsRowPanes == nullptr || itsRowPanes->GetCount() == 0) return false;
  XRefractionFontPane* t = RowAtPoint(v, true);
  if (t == nullptr) t = itsRowPanes->GetItem(1);
  if (t == dragged) return false;
  int32_t height = 0;
  const int32_t top = GetRowTop(t, &height, nullptr);
  const int32_t ti = IndexOfRow(t), di = IndexOfRow(dragged);
  // A position in the gap above the pane makes the difference negative and counts as the upper
  // half; one below the last pane counts as the lower half. For top 100 and height 51 the half is
  // 25, so 124 is upper and 125 lower.
  const bool upper = v - top < height / 2;
  // The gaps next to the dragged pane are where it is already.
  if (upper && ti == di + 1) return false;
  if (!upper && di == ti + 1) return false;
  *target = t;
  *before = upper;
  return true;
}

// Moves the mark only when the gap under the pointer changes, since this runs again and again
// during a drag. Without a pane record the row under the pointer is marked on the side last used.
void XRefractionFontListPane::TrackDropOf(const XRefractionFontPane* dragged, bool hasRecord, int32_t v) {
  if (itsRowPanes == nullptr || itsRowPanes->GetCount() == 0) return;
  XRefractionFontPane* target = nullptr;
  bool before = itsInsertBefore;
  bool mark = false;
  if (!hasRecord) {
    target = RowAtPoint(v, true);
    if (target == nullptr) target = itsRowPanes->GetItem(1);
    mark = true;
  } else {
    mark = FindDropPlace(dragged, v, &target, &before);
  }
  if (mark && itsDropTarget != nullptr) {
    if (target == itsDropTarget && before == itsInsertBefore) return;
    // After pane k and before pane k + 1 name the same gap.
    const int32_t ni = IndexOfRow(target), ci = IndexOfRow(itsDropTarget);
    // The stored target and side stay as they are, so the line does not jump between the two
    // heights that GetInsertionMarkLine gives for one gap.
    if (!before && itsInsertBefore && ci == ni + 1) return;
    if (before && !itsInsertBefore && ni == ci + 1) return;
  }
  if (!mark && itsDropTarget == nullptr) return;
  // Erasing also clears the target, which is what remains when there is no new place to mark. The
  // new target must be stored before the mark is shown, because the band is computed from it.
  ShowInsertionMark(false, itsInsertBefore);
  if (mark) {
    itsDropTarget = target;
    ShowInsertionMark(true, before);
  }
}

int32_t XRefractionFontListPane::TrackDrop(const DragEntryList* entries, const IntPoint& point) {
  if (itsRowPanes == nullptr) return kDragAcceptGeneric;
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, 1, kStripePaneDragType);
  XRefractionFontPane* dragged = bytes != nullptr ? FindDraggedPane(bytes->data(), bytes->size()) : nullptr;
  TrackDropOf(dragged, bytes != nullptr, point.v);
  // The answer is the same over a place that would move nothing; DropRowOf turns such a drop down
  // later with -1.
  return kDragAcceptGeneric;
}

int16_t XRefractionFontListPane::DropRowOf(XRefractionFontPane* dragged, int32_t v) {
  if (itsRowPanes == nullptr || dragged == nullptr || IndexOfRow(dragged) < 0) return -1;
  XRefractionFontPane* target = nullptr;
  bool before = false;
  if (!FindDropPlace(dragged, v, &target, &before)) return -1;
  // Only the array order changes here, not the panes' frames. The drop command announces the new
  // order, and a command number of 0 announces nothing.
  if (before)
    itsRowPanes->MoveItemBefore(dragged, target);
  else
    itsRowPanes->MoveItemAfter(dragged, target);
  if (itsDropCommand != 0) DoCommand(itsDropCommand);
  Refresh();
  return 0;
}

int16_t XRefractionFontListPane::DropRow(const DragEntryList* entries, int32_t item, const IntPoint& point) {
  if (itsRowPanes == nullptr) return 0;
  const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kStripePaneDragType);
  if (bytes == nullptr) return -1;
  // Tracking has already ended by now, so the place is worked out again from the drop point and
  // not taken from the mark.
  return DropRowOf(FindDraggedPane(bytes->data(), bytes->size()), point.v);
}

int32_t XRefractionFontListPane::GetInsertionMarkLine() const {
  if (itsDropTarget == nullptr) return 0;
  int32_t height = 0;
  const int32_t top = GetRowTop(itsDropTarget, &height, nullptr);
  // For a pane with top 200 and height 100 the line is at 197 before it and at 299 after it.
  return itsInsertBefore ? top - 3 : top + height - 1;
}

// Draws nothing itself: it invalidates the band around the line, and DrawPane paints or omits the
// mark depending on itsDropTarget. When switching off, the before argument is ignored and the
// stored side locates the old band.
void XRefractionFontListPane::ShowInsertionMark(bool on, bool before) {
  if (on) itsInsertBefore = before;
  if (itsDropTarget == nullptr) return;
  int32_t height = 0, width = 0;
  GetRowTop(itsDropTarget, &height, &width);
  const int32_t y = GetInsertionMarkLine();
  const int32_t m = GetPaneMarginH(kListControlSize);
  const int32_t right = width + 6 - 2 * m;
  ++itsMarkRedraws;
  if (y >= 20) {
    // Leave out the add button that sits in the gap.
    const int32_t gapLeft = (width - m - kButtonSide) / 2;
    // The hole matches where PlaceRowButtons puts the add button. For width 300 and margin 10,
    // gapLeft is (300 - 10 - 16) / 2 = 137, so the strips run from 3 to 137 and from 153 to 300 +
    // 6 - 20 = 286.
    InvalidatePaneRect(IntRect{y - 3, 3, y + 6, gapLeft});
    InvalidatePaneRect(IntRect{y - 3, gapLeft + kButtonSide, y + 6, right});
  } else {
    InvalidatePaneRect(IntRect{y - 3, 3, y + 6, right});
  }
  if (!on) itsDropTarget = nullptr;
}

void XRefractionFontListPane::DrawInsertionMark(host::GraphicsContext* context) {
  if (context == nullptr || itsDropTarget == nullptr) return;
  int32_t height = 0, width = 0;
  GetRowTop(itsDropTarget, &height, &width);
  const int32_t y = GetInsertionMarkLine();
  const int32_t m = GetPaneMarginH(kListControlSize);
  const host::Rect r = PaneToCocoaRect(IntRect{y, 3, y + 3, width + 6 - 2 * m});
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeRGBA c{};
  GetThemeColor(kMarkColour, &c, &look);
  const double lineY = r.y + r.height - 2;
  context->SaveGState();
  context->SetLineWidth(2);
  context->SetStrokeColor(host::RGBA{c.red, c.green, c.blue, c.alpha});
  context->BeginPath();
  // The ring is 6 wide around r.x + 4 and spans r.x + 1 to r.x + 7, so the line below starts at
  // its right edge and does not cross it.
  context->AddEllipseInRect(host::Rect{r.x + 4 - 3, lineY - 3, 6, 6});
  context->StrokePath();
  context->BeginPath();
  context->MoveTo(r.x + 7, lineY);
  context->LineTo(r.x + r.width - 1, lineY);
  context->StrokePath();
  context->RestoreGState();
}

bool XRefractionFontListPane::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    // Recomputes each pane's flag from the command chain, so it may be sent at any time. Moving
    // from one pane to another changes two flags but sends a single kCmdSelectionChanged, and no
    // change sends none.
    case kCmdSelectionMayChange: {
      if (itsRowPanes == nullptr) return true;
      bool changed = false;
      for (int32_t i = 1; i <= itsRowPanes->GetCount(); ++i) {
        XRefractionFontPane* pane = itsRowPanes->GetItem(i);
        const bool selected = pane->IsInCommandChain();
        if (selected != pane->IsSelectedRow()) {
          pane->SetSelected(selected);
          pane->Refresh();
          changed = true;
        }
      }
      if (changed && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(kCmdSelectionChanged, nullptr);
      return true;
    }
    // Sent by a pane just before it renders its drag image and followed by kCmdRestoreButtons.
    // Both reach every row, as the buttons are views of this list and a neighbour's may lie over
    // the pane.
    case kCmdHideButtonsForImage:
      if (itsRowPanes != nullptr) itsRowPanes->ForEach([](XRefractionFontPane* p) { p->HideButtonsForDragImage(); });
      return true;
    case kCmdRestoreButtons:
      if (itsRowPanes != nullptr)
        itsRowPanes->ForEach([](XRefractionFontPane* p) { p->RestoreButtonsAfterDragImage(); });
      return true;
    default:
      return CPanorama::DoCommand(command, argument);
  }
}

bool XRefractionFontListPane::BecomeTarget() {
  const bool became = CPanorama::BecomeTarget();
  // Panes that dropped out of the command chain when the list took the target lose their selected
  // look here. A click on the list's empty area clears the selection this way.
  DoCommand(kCmdSelectionMayChange);
  return became;
}

void XRefractionFontListPane::DoClick(const IntPoint&, const EventModifiers*) { BecomeTarget(); }

void XRefractionFontListPane::ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) {
  if (itsRowPanes != nullptr) {
    XRefractionFontPane* edited = itsRowPanes->FindFirst([](XRefractionFontPane* p) { return p->IsInCommandChain(); });
    // A field being edited inside a pane resigns to its pane first.
    if (edited != nullptr && gCommandTarget != edited) edited->BecomeTarget();
  }
  CPanorama::ScrollBy(refresh, flag1, flag2, dh, dv);
}

void XRefractionFontListPane::DrawPane(const IntRect& rect) {
  CPanorama::DrawPane(rect);
  if (itsDropTarget == nullptr) return;
  // Runs after the inherited drawing so that the mark lies on top of it.
  if (host::GraphicsContext* context = BeginDrawing()) {
    DrawInsertionMark(context);
    EndDrawing(context);
  }
}

bool XRefractionFontListPane::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  *bounds = itsFrame;
  bounds->top -= 5;
  bounds->left -= 5;
  bounds->bottom += 5;
  bounds->right += 5;
  return true;
}
