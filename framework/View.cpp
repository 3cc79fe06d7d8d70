/*
 * Keeps a tree of views and answers questions about it by walking: up through itsEnclosure for
 * window, native view, scale and draw context, down through itsSubviews for drawing, hit testing,
 * tab order and refresh. Mouse and drag look-ups share FindSubviewAt, which searches a long
 * subview list through a cached grid that is valid for one value of the global layout stamp.
 * Adding or removing a subview moves that stamp, and so must other changes of layout or
 * visibility, through NoteViewLayoutChanged. Native views, theme colours and event hooks are
 * reached through tables of functions installed at run time, which may be empty.
 */
#include "framework/View.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/AppCore.h"
#include "framework/AppearanceServices.h"
#include "framework/DragObject.h"
#include "framework/Pane.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CView, CBureaucrat)

// One count for the whole view tree (views live on the main thread): any
// layout change anywhere makes every grid stale, which keeps the rule simple.
namespace {
// Starts at 1 so that the 0 in a fresh index matches no layout.
uint64_t gViewLayoutStamp = 1;
}  // namespace

// Must be called after a subview's rectangle, origin or visibility changes. A grid stores these as
// they were when it was built, and otherwise only a different subview count would show that it is
// stale.
void NoteViewLayoutChanged() { ++gViewLayoutStamp; }

// The window rectangles of a view's subviews in list order, bucketed into a
// grid of cells; each cell lists, in list order, the subviews whose rectangle
// reaches it. Rectangles spanning many cells are kept aside in `wide` and
// tried at every look-up. Answers exactly what the walk from the front
// answers: the last subview in list order that is visible and contains the
// point.
struct SubviewHitIndex {
  uint64_t stamp = 0;     // the layout the grid was built for (0: none)
  uint64_t seenStamp = 0;  // the layout of the previous look-up
  uint64_t refusedStamp = 0;  // a layout whose subviews cannot be gridded
  int32_t count = 0;
  // A hidden or empty subview keeps its place here with an all-zero rectangle, so positions in
  // rects and views stay in step with the list.
  std::vector<IntRect> rects;  // window rectangles, list order (index 0 = item 1)
  std::vector<CView*> views;
  IntRect bounds;
  int32_t columns = 0, rows = 0, cellWidth = 1, cellHeight = 1;
  // Cell c owns the items from cellStart[c] up to but not including cellStart[c + 1]; the one
  // extra entry closes the last cell.
  std::vector<int32_t> cellStart;  // columns * rows + 1 offsets into cellItems
  std::vector<int32_t> cellItems;
  // Positions in rects, in ascending order; the look-up relies on that order to stop early.
  std::vector<int32_t> wide;
};

namespace {

// Fewer subviews than this are walked as they stand.
constexpr int32_t kHitGridMinimum = 64;
// A rectangle over more cells than this goes to the list tried every time.
constexpr int64_t kHitGridWideCells = 16;

// Left and top edges belong to the rectangle, right and bottom do not, so two rectangles sharing
// an edge never both contain a point on it.
inline bool InWindowRect(const IntPoint& p, const IntRect& r) {
  return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

// Builds the grid when every subview is a pane (whose visibility and point
// test cannot be overridden); answers false otherwise.
bool BuildHitIndex(CPtrArray<CView>* subviews, SubviewHitIndex* index) {
  // On a false return the index is left half filled. The caller then sets its stamp to 0, which
  // keeps the look-up away from it.
  const int32_t n = subviews->GetCount();
  index->rects.clear();
  index->views.clear();
  index->rects.reserve(size_t(n));
  index->views.reserve(size_t(n));
  bool any = false;
  IntRect bounds;
  for (int32_t i = 1; i <= n; ++i) {
    CView* view = subviews->GetItem(i);
    auto* pane = CheckedCast<CPane>(view);
    if (pane == nullptr) return false;
    IntRect r{0, 0, 0, 0};
    if (pane->IsVisible()) {
      IntRect aperture;
      int32_t oh = 0, ov = 0;
      pane->GetHitArea(&aperture, &oh, &ov);
      // local = window + origin, so the window rectangle is the aperture
      // moved back by the origin.
      const int64_t left = int64_t(aperture.left) - oh, right = int64_t(aperture.right) - oh;
      // The subtraction is done in 64 bits because an aperture edge minus an origin can leave the
      // 32-bit range. A subview that does not fit makes the whole list fall back to the plain
      // walk.
      const int64_t top = int64_t(aperture.top) - ov, bottom = int64_t(aperture.bottom) - ov;
      if (left < INT32_MIN || right > INT32_MAX || top < INT32_MIN || bottom > INT32_MAX) return false;
      // The members are given in the order top, left, bottom, right.
      r = IntRect{int32_t(top), int32_t(left), int32_t(bottom), int32_t(right)};
      if (r.left < r.right && r.top < r.bottom) {
        if (!any) {
          bounds = r;
          any = true;
        } else {
          bounds.left = std::min(bounds.left, r.left);
          bounds.top = std::min(bounds.top, r.top);
          bounds.right = std::max(bounds.right, r.right);
          bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
      } else {
        // A rectangle without area can contain no point, so it is reduced to the same zero form as
        // a hidden subview and both passes below skip it by left >= right.
        r = IntRect{0, 0, 0, 0};
      }
    }
    index->rects.push_back(r);
    index->views.push_back(view);
  }
  index->bounds = any ? bounds : IntRect{0, 0, 0, 0};
  const int64_t width = int64_t(index->bounds.right) - index->bounds.left;
  const int64_t height = int64_t(index->bounds.bottom) - index->bounds.top;
  // About two rectangles to a cell, the cells as square as the bounds allow.
  const double cells = std::max(1.0, n / 2.0);
  const double aspect = width > 0 && height > 0 ? double(width) / double(height) : 1.0;
  // For 64 subviews in bounds of 800 by 400, cells is 32 and aspect 2, so there are sqrt(64) = 8
  // columns and 32 / 8 = 4 rows, each cell 100 by 100.
  index->columns = int32_t(std::clamp(std::sqrt(cells * aspect), 1.0, 1024.0));
  index->rows = int32_t(std::clamp(cells / index->columns, 1.0, 1024.0));
  // Rounded up so that the columns together cover the full width: 801 over 8 columns gives 101,
  // and 8 * 101 = 808. The minimum of 1 keeps the later divisions valid when nothing is visible.
  index->cellWidth = int32_t(std::max<int64_t>(1, (width + index->columns - 1) / index->columns));
  index->cellHeight = int32_t(std::max<int64_t>(1, (height + index->rows - 1) / index->rows));
  const size_t cellCount = size_t(index->columns) * size_t(index->rows);
  index->cellStart.assign(cellCount + 1, 0);
  index->cellItems.clear();
  index->wide.clear();
  // Gives the first and last column and row that a rectangle touches. The right and bottom edges
  // are exclusive, hence the - 1: with cells 100 wide, a rectangle from 0 to 200 from the left
  // bound touches columns 0 and 1, not 2.
  auto span = [index](const IntRect& r, int32_t* c0, int32_t* c1, int32_t* r0, int32_t* r1) {
    *c0 = int32_t((int64_t(r.left) - index->bounds.left) / index->cellWidth);
    *c1 = int32_t((int64_t(r.right) - 1 - index->bounds.left) / index->cellWidth);
    *r0 = int32_t((int64_t(r.top) - index->bounds.top) / index->cellHeight);
    *r1 = int32_t((int64_t(r.bottom) - 1 - index->bounds.top) / index->cellHeight);
    *c1 = std::min(*c1, index->columns - 1);
    *r1 = std::min(*r1, index->rows - 1);
  };
  // Two passes: count per cell, then fill in list order.
  std::vector<bool> isWide(size_t(n), false);
  for (int32_t i = 0; i < n; ++i) {
    const IntRect& r = index->rects[size_t(i)];
    if (r.left >= r.right) continue;
    int32_t c0, c1, r0, r1;
    span(r, &c0, &c1, &r0, &r1);
    // A span of 4 by 4 cells is still entered in the grid; 5 by 4 makes 20 and goes to the wide
    // list. This limits the grid to 16 entries for one subview.
    if (int64_t(c1 - c0 + 1) * (r1 - r0 + 1) > kHitGridWideCells) {
      isWide[size_t(i)] = true;
      index->wide.push_back(i);
      continue;
    }
    // Counts are stored one place to the right of their cell, so that the running sum below turns
    // them directly into start offsets.
    for (int32_t row = r0; row <= r1; ++row)
      for (int32_t column = c0; column <= c1; ++column) ++index->cellStart[size_t(row) * index->columns + column + 1];
  }
  // Counts of 2, 0 and 3 stand here as 0, 2, 0, 3 and become the offsets 0, 2, 2, 5.
  for (size_t c = 1; c <= cellCount; ++c) index->cellStart[c] += index->cellStart[c - 1];
  index->cellItems.assign(size_t(index->cellStart[cellCount]), 0);
  // A working copy of the start offsets, advanced as cells are filled, while cellStart itself must
  // stay unchanged for the look-up.
  std::vector<int32_t> fill(index->cellStart.begin(), index->cellStart.end() - 1);
  for (int32_t i = 0; i < n; ++i) {
    const IntRect& r = index->rects[size_t(i)];
    // Must skip exactly what the counting pass skipped, or the entries would run over into the
    // next cell.
    if (r.left >= r.right || isWide[size_t(i)]) continue;
    int32_t c0, c1, r0, r1;
    span(r, &c0, &c1, &r0, &r1);
    for (int32_t row = r0; row <= r1; ++row)
      for (int32_t column = c0; column <= c1; ++column)
        index->cellItems[size_t(fill[size_t(row) * index->columns + column]++)] = i;
  }
  index->count = n;
  return true;
}

CView* LookUpHitIndex(const SubviewHitIndex& index, const IntPoint& p) {
  // Rejecting points outside the bounds first keeps the differences below from being negative, and
  // also answers the case with no visible subview, whose bounds are empty.
  if (!InWindowRect(p, index.bounds)) return nullptr;
  const auto column = int32_t((int64_t(p.h) - index.bounds.left) / index.cellWidth);
  const auto row = int32_t((int64_t(p.v) - index.bounds.top) / index.cellHeight);
  int32_t found = -1;
  if (column < index.columns && row < index.rows) {
    const size_t cell = size_t(row) * index.columns + column;
    // Runs backwards because a cell's items ascend in list order: the first match is the frontmost
    // one in this cell.
    for (int32_t k = index.cellStart[cell + 1] - 1; k >= index.cellStart[cell]; --k) {
      const int32_t i = index.cellItems[size_t(k)];
      if (InWindowRect(p, index.rects[size_t(i)])) {
        found = i;
        break;
      }
    }
  }
  // A wide subview matters only when it lies in front of the one found in the cell. With found =
  // 40 and wide holding 3, 25 and 57, only 57 is tested.
  for (auto it = index.wide.rbegin(); it != index.wide.rend() && *it > found; ++it)
    if (InWindowRect(p, index.rects[size_t(*it)])) {
      found = *it;
      break;
    }
  return found < 0 ? nullptr : index.views[size_t(found)];
}

ViewBridgeServices gViewBridge;
AppearanceServices gAppearance;

// Toward zero, clamped to the integer range.
int32_t Trunc(double value) {
  // Only NaN differs from itself. It and values out of range are handled before the cast, which
  // would be undefined for them.
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return int32_t(std::trunc(value));
}

// The walk of the tab-target search.
struct TabSearch {
  // May be null, or a view outside the searched tree; foundCurrent then stays false, next stays
  // null and previous ends as the last target.
  CView* current;
  bool foundCurrent = false;
  CView* first = nullptr;
  CView* last = nullptr;
  CView* next = nullptr;
  CView* previous = nullptr;

  // Visits a view before its own subviews, in list order. A subview not shown on screen is skipped
  // with everything below it. For targets A, B, C and current B the result is first A, last C,
  // next C, previous A.
  void Visit(CView* view) {
    CPtrArray<CView>* subviews = view->GetSubviews();
    if (subviews == nullptr) return;
    subviews->ForEach([this](void* item) {
      auto* sub = static_cast<CView*>(item);
      if (!sub->IsShownOnScreen()) return;
      if (sub->IsTabTarget()) {
        if (first == nullptr) first = sub;
        last = sub;
        // Tested before foundCurrent is set for this subview, so the current target cannot be
        // taken as its own successor.
        if (next == nullptr && foundCurrent) next = sub;
        if (sub == current)
          foundCurrent = true;
        else if (!foundCurrent)
          previous = sub;
      }
      Visit(sub);
    });
  }
};

}  // namespace

NativeViewBridge::~NativeViewBridge() = default;

// Copies the table as a whole; null puts back an empty one, after which no native views are
// created.
void InstallViewBridgeServices(const ViewBridgeServices* services) {
  gViewBridge = services != nullptr ? *services : ViewBridgeServices{};
}

const ViewBridgeServices& GetViewBridgeServices() { return gViewBridge; }

namespace {
ViewEventHooks gViewEventHooks;
}

// Unlike the service tables, hooks are merged: a null member leaves the hook already installed in
// place, so several callers can each supply a part. A hook cannot be removed this way.
void InstallViewEventHooks(const ViewEventHooks* hooks) {
  if (hooks == nullptr) return;
  if (hooks->beginMouseMovedHover != nullptr) gViewEventHooks.beginMouseMovedHover = hooks->beginMouseMovedHover;
  if (hooks->endMouseMovedHover != nullptr) gViewEventHooks.endMouseMovedHover = hooks->endMouseMovedHover;
  if (hooks->resetFloatingHelpers != nullptr) gViewEventHooks.resetFloatingHelpers = hooks->resetFloatingHelpers;
  if (hooks->noteMouseMoved != nullptr) gViewEventHooks.noteMouseMoved = hooks->noteMouseMoved;
  if (hooks->checkMouseMoved != nullptr) gViewEventHooks.checkMouseMoved = hooks->checkMouseMoved;
}

const ViewEventHooks& GetViewEventHooks() { return gViewEventHooks; }

void InstallAppearanceServices(const AppearanceServices* services) {
  gAppearance = services != nullptr ? *services : AppearanceServices{};
}

const AppearanceServices& GetAppearanceServices() { return gAppearance; }

void FillAppearanceState(AppearanceState* state, CPane* pane) {
  if (state == nullptr) return;
  // An installed service fills the state alone; what follows is the fallback without one.
  if (gAppearance.fillAppearanceState != nullptr) {
    gAppearance.fillAppearanceState(state, pane);
    return;
  }
  *state = AppearanceState{};
  state->systemVersion = gSystemVersion;
  if (pane == nullptr) {
    state->windowActive = 1;
    return;
  }
  CView* window = pane->GetWindowView();
  // The activity of the window view counts when there is one, so a pane that is itself inactive in
  // an active window still gets 1.
  state->windowActive = (window != nullptr ? window : pane)->IsActive() ? 1 : 0;
  state->dark = pane->IsDarkAppearance() ? 1 : 0;
  state->backingScale = pane->GetBackingScaleFactor();
}

// ---------------------------------------------------------------------------

CView::CView(CView* enclosure, CBureaucrat* supervisor) : CBureaucrat(supervisor), itsEnclosure(enclosure) {}

CView::~CView() {
  if (itsSubviews != nullptr) {
    // Each entry is cleared before its view goes, so that the view's own
    // removal from this list finds nothing.
    for (int32_t i = itsSubviews->GetCount(); i >= 1; --i) {
      auto* sub = static_cast<CView*>(itsSubviews->GetItem(i));
      // Subviews are owned by their enclosure and deleted from the last to the first, so a removal
      // does not shift the items still to come.
      itsSubviews->RemoveAt(i);
      if (sub != nullptr) {
        sub->itsEnclosure = nullptr;
        delete sub;
      }
    }
    delete itsSubviews;
    itsSubviews = nullptr;
  }
  delete itsHitIndex;
  itsHitIndex = nullptr;
  // Besides unlinking, this moves the layout stamp. The enclosure's grid holds plain pointers, and
  // the new stamp keeps it from returning this view after deletion.
  if (itsEnclosure != nullptr) itsEnclosure->RemoveSubview(this);
  if (itsNSView != nullptr) {
    // The native view's pointer back is cleared first, so that its own destruction cannot reach
    // this half-destroyed view.
    itsNSView->SetCViewObj(nullptr);
    delete itsNSView;
    itsNSView = nullptr;
  }
  if (itsDragTypes != nullptr) {
    // The strings were allocated by AddDragType and belong to this view, so they are deleted
    // before the list that holds them.
    itsDragTypes->DeleteAll();
    delete itsDragTypes;
  }
}

// The base answers false here and in IsShownOnScreen, so hit testing and the tab search pass over
// a view whose class does not answer otherwise.
bool CView::IsVisible() { return false; }

// One inactive view on the way up makes everything below it inactive, whatever the lower views'
// own flags say.
bool CView::IsActive() {
  if (!itsActive) return false;
  return itsEnclosure != nullptr ? itsEnclosure->IsActive() : true;
}

bool CView::IsShownOnScreen() { return false; }

bool CView::IsDrawnActive() {
  switch (itsActivityMode) {
    case kActivityFollowsView:
      return IsActive();
    case kActivityAlways:
      return true;
    case kActivityAsEnclosure:
      return itsEnclosure != nullptr ? itsEnclosure->IsDrawnActive() : IsActive();
    default:
      return false;
  }
}

void CView::CreateNSView(bool addFiller) {
  if (itsNSView != nullptr || gViewBridge.createNativeView == nullptr) return;
  itsNSView = gViewBridge.createNativeView(this, addFiller);
}

// Finds the nearest native view going up, which several views may share; null when none exists up
// to the root.
NativeViewBridge* CView::GetNSView() {
  if (itsNSView != nullptr) return itsNSView;
  return itsEnclosure != nullptr ? itsEnclosure->GetNSView() : nullptr;
}

CView* CView::GetNSViewOwner() {
  if (itsNSView != nullptr) return this;
  return itsEnclosure != nullptr ? itsEnclosure->GetNSViewOwner() : nullptr;
}

CWindow* CView::GetWindow() { return itsEnclosure != nullptr ? itsEnclosure->GetWindow() : nullptr; }

CView* CView::GetWindowView() { return itsEnclosure != nullptr ? itsEnclosure->GetWindowView() : nullptr; }

bool CView::IsInWindow(CWindow* window) { return window != nullptr && GetWindow() == window; }

CView* CView::GetKeyLoopRoot() {
  if (itsKeyLoopRoot) return this;
  return itsEnclosure != nullptr ? itsEnclosure->GetKeyLoopRoot() : nullptr;
}

// Set only while Draw runs, so outside a drawing pass this climbs to the root and answers null.
host::GraphicsContext* CView::GetDrawContext() {
  if (itsDrawContext != nullptr) return itsDrawContext;
  return itsEnclosure != nullptr ? itsEnclosure->GetDrawContext() : nullptr;
}

double CView::GetBackingScale() {
  if (itsBackingScale != 0) return itsBackingScale;
  return itsEnclosure != nullptr ? itsEnclosure->GetBackingScale() : 0;
}

void CView::BackingScaleChanged() {}
bool CView::WantsScaleChangeNotice() { return false; }

bool CView::IsDrawingOffscreen() {
  if (itsDrawingOffscreen) return true;
  return itsEnclosure != nullptr && itsEnclosure->IsDrawingOffscreen();
}

double CView::GetBackingScaleFactor() {
  // A scale of 0 means not yet known. The native view is then asked, and its answer is kept in the
  // window view, where other views of the window find it by climbing.
  double s = GetBackingScale();
  if (s == 0) {
    NativeViewBridge* native = GetNSView();
    if (native != nullptr) s = native->GetBackingScaleFactor();
    if (s > 0) {
      CView* window = GetWindowView();
      if (window != nullptr && window->itsBackingScale == 0) window->itsBackingScale = s;
    }
  }
  // Reduced to two values: 1.5 gives 1 and 3 gives 2.
  return s < 2.0 ? 1.0 : 2.0;
}

bool CView::IsDarkAppearance() {
  if (itsNSView != nullptr) {
    // A negative value means the appearance was never read. It is read now without a refresh,
    // since the question may come in the middle of drawing.
    if (itsAppearance < 0) AppearanceDidChange(false);
    return itsAppearance == 1;
  }
  return itsEnclosure != nullptr && itsEnclosure->IsDarkAppearance();
}

void CView::SetAppearance(int32_t kind) {
  NativeViewBridge* native = GetNSView();
  // Acts on the nearest native view, so the change also reaches other views that share it.
  if (native != nullptr) native->SetAppearance(kind == 1 ? 1 : 0);
}

void CView::AppearanceDidChange(bool refresh) {
  NativeViewBridge* native = GetNSView();
  const int32_t dark = native != nullptr && native->IsDarkAppearance() ? 1 : 0;
  if (dark == itsAppearance) return;
  itsAppearance = dark;
  // System colours are marked stale before the refresh and the broadcast, so that whoever reacts
  // to those does not pick up the old colours.
  if (gAppearance.markSystemColorsStale != nullptr) gAppearance.markSystemColorsStale();
  if (refresh) Refresh();
  BroadcastAppearanceChange();
}

void CView::BroadcastAppearanceChange() {
  AppearanceChanged();
  if (itsSubviews == nullptr) return;
  itsSubviews->ForEach([](void* item) { static_cast<CView*>(item)->BroadcastAppearanceChange(); });
}

void CView::AppearanceChanged() {}

void CView::InvalidateRect(const IntRect& rect) {
  // A view without a native view of its own does nothing here; the request is not passed up to the
  // enclosure.
  if (itsNSView == nullptr) return;
  itsNSView->SetNeedsDisplayInRect(rect.left, rect.top, double(rect.right) - rect.left,
                                   double(rect.bottom) - rect.top);
}

void CView::Draw(const IntRect& rect, host::GraphicsContext* context) {
  if (IsIntRectEmpty(rect)) return;
  // Lets subviews find the context through GetDrawContext for the length of this pass.
  itsDrawContext = context;
  const int depth = context != nullptr ? context->GetGStateDepth() : 0;
  try {
    if (context != nullptr) {
      const double scale = context->GetUserSpaceToDeviceTransform().a;
      // The horizontal scale of the context's transform is remembered, so GetBackingScale follows
      // the surface being drawn on.
      if (scale != itsBackingScale) itsBackingScale = scale;
      // A pane drawn offscreen draws itself directly; otherwise this view paints its background
      // and then its panes in list order, later ones on top.
      CPane* self = itsDrawingOffscreen ? CheckedCast<CPane>(this) : nullptr;
      if (self != nullptr) {
        self->DrawPane(rect);
      } else {
        DrawBackground(rect, context);
        if (itsSubviews != nullptr) {
          itsSubviews->ForEach([&rect](void* item) {
            auto* view = static_cast<CView*>(item);
            auto* pane = CheckedCast<CPane>(view);
            // A pane with its own native view is not drawn into this context.
            if (pane == nullptr || pane->itsNSView != nullptr || !pane->IsShownOnScreen()) return;
            IntRect part;
            if (IntersectIntRects(pane->PaneToWindowRect(pane->GetDrawableRect()), rect, &part))
              pane->DrawPane(part);
          });
        }
      }
    }
  } catch (...) {
    // A failed drawing leaves this pass incomplete; the next one starts over.
    // Brackets the failure left open are closed, so that the caller gets its
    // context back as it gave it.
    while (context->GetGStateDepth() > depth) context->RestoreGState();
  }
  itsDrawContext = nullptr;
}

void CView::DrawBackground(const IntRect& rect, host::GraphicsContext* context) {
  const int32_t kind = IsActive() ? itsBackgroundKinds[0] : itsBackgroundKinds[1];
  if (kind == kBackgroundNone || context == nullptr) return;
  context->SaveGState();
  const host::Rect r = ConvertToCocoaRect(rect, true);
  if (kind == kBackgroundClear) {
    context->ClearRect(r);
  } else {
    AppearanceState state;
    // Passing no pane takes the general state; the dark flag is then set from this view, which
    // need not be a pane.
    FillAppearanceState(&state, nullptr);
    state.dark = IsDarkAppearance() ? 1 : 0;
    ThemeRGBA colour{0, 0, 0, 0};
    if (gAppearance.getBackgroundKindColor != nullptr && gAppearance.getBackgroundKindColor(kind, &colour, state)) {
      context->SetFillColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
      context->FillRect(r);
    }
  }
  context->RestoreGState();
}

void CView::DrawInContext(const IntRect* rect, host::GraphicsContext* context, bool frameIt) {
  if (rect == nullptr || context == nullptr) return;
  itsDrawingOffscreen = true;
  context->SaveGState();
  // Moves the rectangle's lower left corner to the context's origin. With a root height of 500 and
  // a rectangle with left 20 and bottom 300, the flipped y is 200, and the shift is -20, -200.
  context->TranslateCTM(-double(rect->left), double(rect->bottom) - GetRootContentHeight());
  Draw(*rect, context);
  if (frameIt) {
    context->SaveGState();
    host::Rect r = ConvertToCocoaRect(*rect, true);
    // Moved in by half a unit so that the line of width 1 lies inside the rectangle.
    r.x += 0.5, r.y += 0.5, r.width -= 1, r.height -= 1;
    context->SetLineWidth(1);
    context->SetStrokeColor(host::RGBA{0, 0, 0, 0.5});
    context->StrokeRect(r);
    context->RestoreGState();
  }
  context->RestoreGState();
  itsDrawingOffscreen = false;
}

void CView::Refresh() { RefreshNativeViews(); }

void CView::RefreshNativeViews() {
  RefreshNativeView();
  if (itsSubviews == nullptr) return;
  itsSubviews->ForEach([](void* item) { static_cast<CView*>(item)->RefreshNativeViews(); });
}

void CView::RefreshNativeView() {}

void CView::GetOrigin(int32_t* h, int32_t* v) {
  if (h != nullptr) *h = 0;
  if (v != nullptr) *v = 0;
}

// The base leaves the rectangle as it was, so callers should set it beforehand.
void CView::GetFrame(IntRect*) {}
void CView::GetInterior(IntRect* interior) { GetFrame(interior); }
void CView::GetAperture(IntRect*) {}
bool CView::ContainsPoint(const IntPoint&) { return false; }

void CView::SetMouseSensitive(bool sensitive) { itsMouseSensitive = sensitive; }
bool CView::GetMouseSensitiveFlag() { return itsMouseSensitive; }
void CView::ReservedHook() {}
bool CView::IsMouseSensitive() { return GetMouseSensitiveFlag(); }

bool CView::AcceptsFirstMouse(void* event) {
  return itsEnclosure != nullptr && itsEnclosure->AcceptsFirstMouse(event);
}

void CView::SetClickTakesTarget(bool takes) { itsClickTakesTarget = takes; }
bool CView::ClickTakesTarget() { return itsClickTakesTarget && IsShownOnScreen(); }
void CView::SetIsTabTarget(bool isTarget) { itsTabTarget = isTarget; }
bool CView::IsTabTarget() { return itsTabTarget && ClickTakesTarget(); }

CView* CView::FindNextTabTarget(CView* current) {
  if (itsSubviews == nullptr) return nullptr;
  TabSearch search{current};
  search.Visit(this);
  // Wraps around: after the last target, or when the current one was not met, the first is taken.
  return search.next != nullptr ? search.next : search.first;
}

CView* CView::FindPreviousTabTarget(CView* current) {
  if (itsSubviews == nullptr) return nullptr;
  TabSearch search{current};
  search.Visit(this);
  return search.previous != nullptr ? search.previous : search.last;
}

namespace {
TextPaneSelectHook gTextPaneSelectHook = nullptr;
}  // namespace

void InstallTextPaneSelectHook(TextPaneSelectHook hook) { gTextPaneSelectHook = hook; }

bool CView::TabToNextTarget(bool forward) {
  // The current target is a view when it is a tab target at all; anything
  // else (a director, the application) counts as none.
  CView* current = dynamic_cast<CView*>(gCommandTarget);
  CView* found = forward ? FindNextTabTarget(current) : FindPreviousTabTarget(current);
  if (found == nullptr) return false;
  // A target that is already current counts as success without being asked again, which happens
  // when it is the sole tab target. A refusal by BecomeTarget ends the attempt; no further target
  // is tried.
  if (found != gCommandTarget && !found->BecomeTarget()) return false;
  if (gTextPaneSelectHook != nullptr) gTextPaneSelectHook(found);
  return true;
}

CView* CView::SelectFirstTabTarget() {
  CView* found = FindNextTabTarget(nullptr);
  if (found == nullptr) {
    if (!IsTabTarget()) return nullptr;
    found = this;
  }
  if (IsActive() && (found == gCommandTarget || found->BecomeTarget()) && gTextPaneSelectHook != nullptr)
    gTextPaneSelectHook(found);
  // The view found is returned even when this view is inactive or the target refused, so a result
  // does not prove that the command target changed.
  return found;
}

void CView::DoContextClick(const IntPoint&, const EventModifiers&) {}

void CView::AddSubview(CView* view) {
  if (view == nullptr) return;
  if (itsSubviews == nullptr) itsSubviews = new CPtrArray<CView>(10, true);
  // The list now owns the view. A view that sits in another enclosure must be removed from it
  // first, because only the link up is overwritten here.
  itsSubviews->Append(view);
  view->itsEnclosure = this;
  NoteViewLayoutChanged();
}

void CView::RemoveSubview(CView* view) {
  if (view == nullptr || itsSubviews == nullptr) return;
  // Keeps a view belonging to another enclosure from losing its link. A removed view is not
  // deleted; it passes back to the caller.
  if (!itsSubviews->Contains(view)) return;
  itsSubviews->Remove(view);
  view->itsEnclosure = nullptr;
  NoteViewLayoutChanged();
}

CView* CView::FindSubviewAt(const IntPoint& windowPoint) {
  if (itsSubviews == nullptr) return nullptr;
  const int32_t count = itsSubviews->GetCount();
  if (count >= kHitGridMinimum) {
    if (itsHitIndex == nullptr) itsHitIndex = new SubviewHitIndex;
    SubviewHitIndex& index = *itsHitIndex;
    // A grid is built only once the layout has held still since the previous
    // look-up, so a layout changing at every event costs no rebuilds.
    if ((index.stamp != gViewLayoutStamp || index.count != count) && index.seenStamp == gViewLayoutStamp &&
        index.refusedStamp != gViewLayoutStamp) {
      const bool built = BuildHitIndex(itsSubviews, &index);
      index.stamp = built ? gViewLayoutStamp : 0;
      if (!built) index.refusedStamp = gViewLayoutStamp;
    }
    // Noted after the test above. When the stamp moves from 5 to 7, the first look-up finds
    // seenStamp 5, walks the list and notes 7; the second finds 7 and builds the grid.
    index.seenStamp = gViewLayoutStamp;
    if (index.stamp == gViewLayoutStamp && index.count == count) {
      CView* hit = LookUpHitIndex(index, windowPoint);
      // An insensitive view in front still blocks the point: the views behind it are not tried, in
      // the grid or in the walk.
      if (hit == nullptr || !hit->IsMouseSensitive()) return nullptr;
      return hit;
    }
  }
  IntPoint point = windowPoint;
  auto* hit = static_cast<CView*>(itsSubviews->FindLastMatching(
      [](void* item, void* value) {
        auto* view = static_cast<CView*>(item);
        return view->IsVisible() && view->ContainsPoint(*static_cast<IntPoint*>(value));
      },
      &point));
  if (hit == nullptr || !hit->IsMouseSensitive()) return nullptr;
  return hit;
}

CPane* CView::HitTest(const IntPoint& windowPoint, int32_t eventKind) {
  // The point stays in window coordinates at each level. The deepest view reached answers, or null
  // when it is not a pane.
  CView* sub = FindSubviewAt(windowPoint);
  if (sub != nullptr && (eventKind != kHitScrollWheel || !sub->itsKeepsScrollWheel))
    return sub->HitTest(windowPoint, eventKind);
  return CheckedCast<CPane>(this);
}

void CView::LocalToWindow(int32_t* h, int32_t* v) {
  int32_t oh = 0, ov = 0;
  GetOrigin(&oh, &ov);
  if (h != nullptr) *h -= oh;
  if (v != nullptr) *v -= ov;
}

CView* CView::FindView(ViewPredicate predicate, void* value) {
  if (predicate == nullptr) return nullptr;
  if (predicate(this, value)) return this;
  if (itsSubviews == nullptr) return nullptr;
  CView* found = nullptr;
  itsSubviews->ForEach([&](void* item) {
    // ForEach runs through the whole list, so once a view is found the remaining subviews are
    // merely passed over.
    if (found == nullptr) found = static_cast<CView*>(item)->FindView(predicate, value);
  });
  return found;
}

bool CView::IsMiniaturized() {
  NativeViewBridge* native = GetNSView();
  return native != nullptr && native->IsMiniaturized();
}

void CView::GetWindowContentRect(IntRect* rect) {
  // Inside a window, the window's own answer (from its native window).
  if (CView* window = GetWindowView(); window != nullptr && window != this && CheckedCast<CWindow>(window) != nullptr)
    return window->GetWindowContentRect(rect);
  NativeViewBridge* native = GetNSView();
  if (rect == nullptr || native == nullptr) return;
  native->GetWindowContentRect(rect);
}

void CView::GetWindowFrame(IntRect* rect) {
  if (CView* window = GetWindowView(); window != nullptr && window != this && CheckedCast<CWindow>(window) != nullptr)
    return window->GetWindowFrame(rect);
  NativeViewBridge* native = GetNSView();
  if (rect == nullptr || native == nullptr) return;
  native->GetWindowFrame(rect);
}

void CView::GetWindowContentSize(int32_t* width, int32_t* height) {
  IntRect r;
  GetWindowContentRect(&r);
  if (width != nullptr) *width = r.right - r.left;
  if (height != nullptr) *height = r.bottom - r.top;
}

void CView::GetRootContentSize(int32_t* width, int32_t* height) {
  // Climbs to the root, so the vertical flips in the conversions below use one common height
  // throughout the tree.
  if (itsEnclosure != nullptr)
    itsEnclosure->GetRootContentSize(width, height);
  else
    GetWindowContentSize(width, height);
}

int32_t CView::GetRootContentHeight() {
  int32_t height = 0;
  GetRootContentSize(nullptr, &height);
  return height;
}

IntPoint CView::ConvertFromCocoaPoint(const host::Point& point, bool flip) {
  IntPoint p;
  p.h = Trunc(point.x);
  // With a root height of 500, y = 120.5 becomes 379.5 and then 379, since fractions are dropped
  // toward zero.
  p.v = flip ? Trunc(GetRootContentHeight() - point.y) : Trunc(point.y);
  return p;
}

host::Rect CView::ConvertToCocoaRect(const IntRect& rect, bool flip) {
  host::Rect r;
  r.x = rect.left;
  r.width = double(rect.right) - rect.left;
  r.height = double(rect.bottom) - rect.top;
  // Cocoa measures y upwards to the lower edge, so the bottom is what is flipped: bottom 60 under
  // a height of 500 gives y = 440.
  r.y = flip ? double(GetRootContentHeight()) - rect.bottom : double(rect.top);
  return r;
}

IntRect CView::ConvertFromCocoaRect(const host::Rect& rect, bool flip) {
  IntRect r;
  r.left = Trunc(rect.x);
  // Computed from the truncated left edge so that a whole width survives: x = 10.7 and width 20
  // give 10 to 30.
  r.right = Trunc(double(r.left) + rect.width);
  if (flip) {
    r.bottom = Trunc(GetRootContentHeight() - rect.y);
    r.top = Trunc(double(r.bottom) - rect.height);
  } else {
    r.top = Trunc(rect.y);
    r.bottom = Trunc(double(r.top) + rect.height);
  }
  return r;
}

host::Rect CView::ConvertPaneRectToCocoa(const IntRect& rect, bool flip) { return ConvertToCocoaRect(rect, flip); }

namespace {
// Without the service the top counts as 0, and the screen conversions merely negate the vertical
// axis.
double ScreensTop() { return gViewBridge.getScreensTop != nullptr ? gViewBridge.getScreensTop() : 0; }
}  // namespace

IntRect CView::ConvertFromScreenRect(const host::Rect& rect) {
  const double top = ScreensTop();
  IntRect r;
  r.left = Trunc(rect.x);
  r.right = Trunc(double(r.left) + rect.width);
  // Flipped against the top of the screens rather than the window's content height; the top edge
  // follows from the truncated bottom, which preserves a whole height.
  r.bottom = Trunc(top - rect.y);
  r.top = Trunc(double(r.bottom) - rect.height);
  return r;
}

host::Rect CView::ConvertToScreenRect(const IntRect& rect) {
  host::Rect r;
  r.x = rect.left;
  r.width = double(rect.right) - rect.left;
  r.height = double(rect.bottom) - rect.top;
  r.y = ScreensTop() - rect.bottom;
  return r;
}

void CView::SetBackgroundKinds(int32_t activeKind, int32_t inactiveKind) {
  itsBackgroundKinds[0] = activeKind;
  itsBackgroundKinds[1] = inactiveKind;
}

void CView::GetBackgroundKinds(int32_t* activeKind, int32_t* inactiveKind) const {
  if (activeKind != nullptr) *activeKind = itsBackgroundKinds[0];
  if (inactiveKind != nullptr) *inactiveKind = itsBackgroundKinds[1];
}

CView* CView::FindDragObjectAt(const IntPoint& windowPoint, bool source, int32_t passThrough) {
  CView* sub = FindSubviewAt(windowPoint);
  if (sub != nullptr) {
    const bool keeps = source ? sub->itsKeepsDragSource : sub->itsKeepsDropTarget;
    // The subview's answer is final, even null: this view is not offered instead. Only passThrough
    // 1 together with the subview's matching keep flag stops the descent and lets this view
    // answer.
    if (!(passThrough == 1 && keeps)) return sub->FindDragObjectAt(windowPoint, source, passThrough);
  }
  return HasDragRole(source) ? this : nullptr;
}

bool CView::HasDragRole(bool source) {
  const CDragObject* drag = DragObjectOf(this);
  return drag != nullptr && drag->HasDragObjectRole(source);
}

void CView::AddDragType(const xCFStringHandler* type) {
  // Works on its own copy, so the list can own and later delete it; an empty type is discarded
  // before a list is created.
  auto* text = new xCFStringHandler(type);
  if (text->IsEmpty()) {
    delete text;
    return;
  }
  if (itsDragTypes == nullptr) itsDragTypes = new CPtrArray<xCFStringHandler>(10, true);
  itsDragTypes->Append(text);
  // The native view is told after the list is complete. Types added before a native view exists
  // are just stored.
  if (itsNSView != nullptr) itsNSView->DragTypesChanged();
}

void CView::AddDragType(const char* type) {
  auto* text = new xCFStringHandler;
  // Null and empty text both leave the string empty, and it is dropped below.
  if (type != nullptr && type[0] != 0) text->AppendCString(type);
  if (text->IsEmpty()) {
    delete text;
    return;
  }
  if (itsDragTypes == nullptr) itsDragTypes = new CPtrArray<xCFStringHandler>(10, true);
  itsDragTypes->Append(text);
  if (itsNSView != nullptr) itsNSView->DragTypesChanged();
}
