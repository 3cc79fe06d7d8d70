// The canvas's drawing: the renderers of its page, overlay, selection and
// inspector caches with the two job bodies, the drawing-cost budget, pixel
// bounds, invalidation and refresh, and DrawContent, which decides what is
// drawn again and composes the caches into the view.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/Threads.h"
#include "host/App.h"
#include "host/Graphics.h"
#include "images/ImageCommon.h"
#include "output/PathOutput.h"
#include "platform/CachedGraphics.h"

namespace {

// The corners are inverted, right and bottom lying below left and top, so IsEmptyRect holds for
// it. The fields run top, left, bottom, right.
constexpr IntRect kEmptyRect{1, 1, -1, -1};

// Equal edges count as empty here, because a pixel rectangle of no width covers nothing.
// IsEmptyBounds below is looser: a vertical line has left equal to right in document units and
// must still count as something to draw.
bool IsEmptyRect(const IntRect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool HasStorage(const XCachedGraphics* c) { return c != nullptr && c->HasStorage(); }

bool IsEmptyBounds(const xBoundsRect& b) { return b.left > b.right || b.top > b.bottom; }

// An empty target is replaced rather than merged. Its inverted corners are real numbers and would
// leak into the minimum: merging left 100 into the start value's left 1 would give 1, not 100.
void UnionBounds(xBoundsRect* into, const xBoundsRect& b) {
  if (IsEmptyBounds(b)) return;
  if (IsEmptyBounds(*into)) {
    *into = b;
    return;
  }
  into->left = std::min(into->left, b.left);
  into->top = std::min(into->top, b.top);
  into->right = std::max(into->right, b.right);
  into->bottom = std::max(into->bottom, b.bottom);
}

// The start value for every union in this file: inverted, so that IsEmptyBounds recognises it
// until something is added.
xBoundsRect EmptyBounds() {
  xBoundsRect b;
  b.left = b.top = 1;
  b.right = b.bottom = -1;
  return b;
}

// Rectangles that merely touch give the common empty value: 0 to 10 and 10 to 20 meet with left
// and right both 10. Callers therefore never get a partly inverted result.
IntRect Intersect(const IntRect& a, const IntRect& b) {
  IntRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
  if (IsEmptyRect(r)) return kEmptyRect;
  return r;
}

// Shared edges count as enclosed. Emptiness is not tested here, so callers have to know that the
// inner rectangle holds something.
bool Encloses(const IntRect& outer, const IntRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// A monotonic clock, since its values are stored and compared across draws; a change of the wall
// clock must not stretch or cut the reuse deadline or the busy delay.
double Now() { return host::MonotonicSeconds(); }

// Null goes in and out without harm, so the result doubles as the test for an image.
XImageCommon* AsImage(XElement* e) { return e != nullptr && e->IsRasterImage() ? dynamic_cast<XImageCommon*>(e) : nullptr; }

// The visible view rectangle in document units about the page centre (top
// the lower edge), handed to the document's preview window.
void ForwardVisibleArea(XGPane* canvas, XDoc* document, const IntRect& visible) {
  const DocumentFileServices& files = GetDocumentFileServices();
  // The preview hook is optional; when it is not installed the conversion is skipped as well.
  if (files.ForwardToPreviewWindow == nullptr || document == nullptr) return;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  canvas->ViewToDocument(&x0, &y0, visible.left, visible.top);
  canvas->ViewToDocument(&x1, &y1, visible.right, visible.bottom);
  // Two opposite corners are converted and then sorted, so the rectangle is well formed whichever
  // way the document's axes run against the view's.
  files.ForwardToPreviewWindow(document,
                               xBoundsRect{std::min(y0, y1), std::min(x0, x1), std::max(y0, y1), std::max(x0, x1)});
}

}  // namespace

// ---------------------------------------------------------------------------
// Selection and the inspector's element

XElement* XGPane::GetFirstSelected() const { return itsDocument != nullptr ? itsDocument->GetFirstSelected() : nullptr; }

// Code here that walks the selection takes GetFirstSelected for index 0 and asks this from index 1
// upward until it returns null.
XElement* XGPane::GetSelectedAt(int32_t index) const {
  return itsDocument != nullptr ? itsDocument->GetSelectedAt(index) : nullptr;
}

bool XGPane::IsEditedElementHere() const { return GetEditedElementHere() != nullptr; }

// The inspector may show an element of another canvas, so the element's canvas is compared with
// this one. Null means that there is no inspector, that it shows nothing, or that its element lies
// elsewhere.
XElement* XGPane::GetEditedElementHere() const {
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector == nullptr) return nullptr;
  XElement* inspected = inspector->GetInspectedElement();
  return inspected != nullptr && inspected->GetCanvas() == this ? inspected : nullptr;
}

namespace {

// The inspector's working copy of the element on this canvas.
XElement* WorkingCopy(const XGPane* pane) {
  // This test also proves that the inspector exists, which is why the next line uses it unchecked.
  // Without a working copy the inspected element itself is used, so the result is null just when
  // nothing of this canvas is inspected.
  if (!pane->IsEditedElementHere()) return nullptr;
  XElement* working = GetDocInspectorSide()->GetWorkingElement(0);
  return working != nullptr ? working : pane->GetEditedElementHere();
}

// A context for a cache: the view options, black outlines, the zoom, the
// pass and the document area.
void PrepareCacheContext(XGPane* pane, XGDrawContext* ctx, XCachedGraphics* cache, int32_t pass, bool wantContext) {
  // The context is initialised first because all later lines write into it, and the document area
  // is brought up to date last, once options and zoom are in place. The caller has to pair this
  // with XGDrawContext::Release.
  XGDrawContext::InitForCache(ctx, cache, 0, wantContext, pane);
  pane->CopyViewOptions(ctx);
  ctx->outlineColor[0] = ctx->outlineColor[1] = ctx->outlineColor[2] = 0;
  ctx->outlineColor[3] = 1;
  ctx->zoom = pane->itsZoom;
  ctx->drawPass = pass;
  XGDrawContext::UpdateDocumentArea(ctx);
}

// Keeps the caller's draw mode and outline colour and puts them back at the end of the scope, on
// every way out. The saved mode stays readable meanwhile, so a renderer can still ask whether the
// caller wanted outlines after it has changed the holder's mode.
struct SavedLook {
  SavedLook(XGDrawContext* ctx) : ctx(ctx), mode(ctx->drawMode) { std::copy(ctx->outlineColor, ctx->outlineColor + 4, colour); }
  ~SavedLook() {
    ctx->drawMode = mode;
    std::copy(colour, colour + 4, ctx->outlineColor);
  }
  XGDrawContext* ctx;
  int32_t mode;
  double colour[4];
};

}  // namespace

// ---------------------------------------------------------------------------
// The page layer

void XGPane::RenderPageLayer(XCachedGraphics* cache) {
  // Draws the page into a cache through the same DrawPageLayer that DrawContent uses on the view
  // itself.
  if (cache == nullptr) return;
  XGDrawContext ctx;
  PrepareCacheContext(this, &ctx, cache, kDrawPassView, true);
  DrawPageLayer(&ctx);
  XGDrawContext::Release(&ctx);
}

void XGPane::DrawPageLayer(XGDrawContext* holder) {
  if (holder == nullptr) return;
  // Without a graphics context the ground is skipped, while the sheet and the grid are still
  // called with the holder.
  if (holder->context != nullptr) {
    const CanvasSettings& settings = GetCanvasSettings();
    const bool dark = const_cast<XGPane*>(this)->IsDarkAppearance();
    // The dark ground needs both a dark appearance and a dark colour in the settings; otherwise
    // the light one is used, even in dark appearance.
    const host::RGBA ground = dark && settings.hasDarkBackground ? settings.darkBackground : settings.lightBackground;
    xBoundsRect area;
    const xBoundsRect pixels{static_cast<double>(holder->pixelArea.top), static_cast<double>(holder->pixelArea.left),
                             static_cast<double>(holder->pixelArea.bottom),
                             static_cast<double>(holder->pixelArea.right)};
    // The pixel area goes through document units into context coordinates, so that the filled
    // rectangle matches the drawing transform of this holder. Zoom is a percentage: 150 becomes
    // the factor 1.5.
    ViewRectToDocument(&area, pixels, holder->zoom / 100);
    host::Rect r;
    DocumentRectToContext(&r, holder, area);
    holder->context->SaveGState();
    holder->context->SetFillColor(ground);
    holder->context->FillRect(r);
    holder->context->RestoreGState();
  }
  DrawPageSheet(holder, 1);
  // Here the grid lies beneath the elements. With gridOnTop set, DrawContent draws it later over
  // the document, overlay and selection, and drawing it here too would show it twice.
  if (!GetCanvasSettings().gridOnTop) DrawGrid(holder);
}

// ---------------------------------------------------------------------------
// The element being edited (cache 1)

int32_t XGPane::DrawOverlayElement(XGDrawContext* holder, XElement* element, int32_t inJob) {
  // Returns 0 when there is nothing to draw or the drawing ran through; another value comes from
  // the member renderer, and RenderOverlayJob turns it into a different job result.
  if (holder == nullptr || holder->context == nullptr || element == nullptr) return 0;
  SavedLook saved(holder);
  // The mode is chosen from the saved one, so an outline view gets an outline overlay and a
  // painted view a painted one.
  holder->drawMode = saved.mode == kDrawModeOutline ? kDrawModeOverlayOutline : kDrawModeOverlayPainted;
  GetOutlineColor(holder->outlineColor, element->GetLayer(), 3, false);
  return element->RenderMembersClippedBy(holder->GetTarget(), inJob != 0);
}

void XGPane::RenderOverlayLayer(XCachedGraphics* cache, XElement* element) {
  if (cache == nullptr) return;
  // A cache without storage, as after empty bounds, is not drawn into, but its image is still
  // marked dirty below.
  if (cache->HasStorage()) {
    XGDrawContext ctx;
    PrepareCacheContext(this, &ctx, cache, kDrawPassOverlayCache, true);
    DrawOverlayElement(&ctx, element, 0);
    XGDrawContext::Release(&ctx);
  }
  cache->SetImageDirty(1);
}

// The job body for the overlay cache. It returns 2 when the drawing ran through or the cache has
// no storage to draw into, and 0 when the job is incomplete or the drawing returned a non-zero
// value.
int32_t XGPane::RenderOverlayJob(XGCanvasJob* job) {
  if (job == nullptr || job->cache == nullptr) return 0;
  if (!job->cache->HasStorage()) return 2;
  XGDrawContext ctx;
  PrepareCacheContext(this, &ctx, job->cache, kDrawPassOverlayCache, true);
  const int32_t result = DrawOverlayElement(&ctx, job->element, 1);
  XGDrawContext::Release(&ctx);
  return result != 0 ? 0 : 2;
}

// ---------------------------------------------------------------------------
// The selection highlight (cache 2)

namespace {

// One selected element drawn in its roles: (mode, member mode) by outline
// view, colours of the role.
int32_t DrawSelectedElement(XGPane* pane, XGDrawContext* holder, XElement* e, const XElement* layer, int32_t role,
                            int32_t mode, int32_t memberMode, int32_t inJob) {
  // A non-zero result from one step skips the steps after it and is passed up, which is how an
  // interrupted job leaves early.
  int32_t result = 0;
  if (e->IsRasterImage()) result = pane->DrawImageElementPixels(holder, e, 0, inJob);
  if (result == 0 && e->IsGroup()) {
    if (e->GetModifyingGroupParent() != nullptr) {
      // Members owned through the modifying parent get their own mode and colour variant. Both are
      // set back right after, because the group and its own paths below must be drawn in the
      // element's mode.
      holder->drawMode = memberMode;
      pane->GetOutlineColor(holder->outlineColor, layer, role, true);
      result = e->RenderMembersOwnedBy(holder->GetTarget(), inJob != 0);
      holder->drawMode = mode;
      pane->GetOutlineColor(holder->outlineColor, layer, role, false);
    }
    if (result == 0 && !e->IsCompoundPath()) result = DrawElementInContext(holder, e, kLayerPassElement, inJob);
  }
  // The element's own paths come last, so its outline lies over the pixels or members drawn before
  // it.
  if (result == 0) result = e->EmitPaths(holder->GetTarget(), 0, 26, inJob != 0, 0);
  return result;
}

}  // namespace

// Draws the other selected elements first and the primary one last, so that the primary's
// highlight ends up on top where they overlap.
int32_t XGPane::DrawSelection(XGDrawContext* holder, XElement* primary, CPtrArray<XElement>* list, int32_t inJob) {
  if (holder == nullptr || holder->context == nullptr || primary == nullptr) return 0;
  // The colours of the whole selection come from the primary element's layer, also for list
  // elements that lie on other layers.
  const XElement* layer = primary->GetLayer();
  SavedLook saved(holder);
  const bool outline = saved.mode == kDrawModeOutline;
  int32_t result = 0;
  if (list != nullptr) {
    holder->drawMode = outline ? 10 : 8;
    GetOutlineColor(holder->outlineColor, layer, 4, false);
    // The list counts from 1. The loop ends at the first non-zero result, and the primary element
    // is then left out too.
    for (int32_t i = 1; i <= list->GetCount() && result == 0; ++i) {
      XElement* e = list->GetItem(i);
      // In a painted view a list element is drawn in mode 8 and its owned members in 9; in an
      // outline view these are 10 and 11. The primary below uses 4 and 5, or 6 and 7.
      if (e != nullptr) result = DrawSelectedElement(this, holder, e, layer, 4, outline ? 10 : 8, outline ? 11 : 9, inJob);
    }
  }
  if (result == 0) {
    holder->drawMode = outline ? 6 : 4;
    GetOutlineColor(holder->outlineColor, layer, 1, false);
    result = DrawSelectedElement(this, holder, primary, layer, 1, outline ? 6 : 4, outline ? 7 : 5, inJob);
  }
  return result;
}

void XGPane::RenderSelectionLayer(XCachedGraphics* cache, XElement* primary, CPtrArray<XElement>* list) {
  if (cache == nullptr) return;
  // As with the overlay, missing storage skips the drawing but not the dirty mark.
  if (cache->HasStorage()) {
    XGDrawContext ctx;
    PrepareCacheContext(this, &ctx, cache, kDrawPassSelectionCache, true);
    DrawSelection(&ctx, primary, list, 0);
    XGDrawContext::Release(&ctx);
  }
  cache->SetImageDirty(1);
}

// The job body for the selection cache, with the same results as RenderOverlayJob. It reads its
// elements from the job, not from the live selection.
int32_t XGPane::RenderSelectionJob(XGCanvasJob* job) {
  if (job == nullptr || job->cache == nullptr) return 0;
  if (!job->cache->HasStorage()) return 2;
  XGDrawContext ctx;
  PrepareCacheContext(this, &ctx, job->cache, kDrawPassSelectionCache, true);
  const int32_t result = DrawSelection(&ctx, job->element, job->elements, 1);
  XGDrawContext::Release(&ctx);
  return result != 0 ? 0 : 2;
}

// ---------------------------------------------------------------------------
// The inspector's element (cache 3)

void XGPane::RenderEditedElementLayer(XCachedGraphics* cache) {
  if (cache == nullptr) return;
  // The edited element is drawn directly in the caller's thread; this cache has no job body. If
  // the inspector has moved to another canvas, nothing is drawn.
  if (cache->HasStorage() && IsEditedElementHere()) {
    XGDrawContext ctx;
    PrepareCacheContext(this, &ctx, cache, kDrawPassEditedCache, true);
    DrawEditedElement(&ctx);
    XGDrawContext::Release(&ctx);
  }
  cache->SetImageDirty(1);
}

// Draws the inspector's working copy, not the element in the document, in two passes over each
// other: first the paths in the first-pass mode and colour, then the second mode with an image's
// pixels and the paths on top.
void XGPane::DrawEditedElement(XGDrawContext* holder) {
  if (holder == nullptr || holder->context == nullptr) return;
  XElement* e = WorkingCopy(this);
  if (e == nullptr) return;
  const XElement* layer = e->GetLayer();
  SavedLook saved(holder);
  const bool outline = saved.mode == kDrawModeOutline;
  holder->drawMode = outline ? kDrawModeEditedFirstOutline : kDrawModeEditedFirstPainted;
  GetOutlineColor(holder->outlineColor, layer, 2, true);
  e->EmitPaths(holder->GetTarget(), 0, 3, false, 0);
  holder->drawMode = outline ? 14 : 12;
  GetOutlineColor(holder->outlineColor, layer, 2, false);
  if (e->IsRasterImage()) DrawImageElementPixels(holder, e, 1, 0);
  e->EmitPaths(holder->GetTarget(), 0, 27, false, 0);
}

// ---------------------------------------------------------------------------
// Drawing cost

int32_t XGPane::EstimateElementDrawCost(int32_t budget, bool stopAtZero, XElement* element) {
  // A budget is counted down and what is left of it is returned, so a missing element costs
  // nothing. DrawContent starts a job instead of drawing at once when the rest is 0 or less.
  if (element == nullptr) return budget;
  return element->CountMemberPointsClippedBy(budget, stopAtZero);
}

int32_t XGPane::EstimateSelectionDrawCost(int32_t budget, bool stopAtZero, XElement* primary,
                                          CPtrArray<XElement>* list) {
  if (primary == nullptr) return budget;
  // Takes the cost of one element off the captured budget. For groups the steps follow those of
  // DrawSelectedElement, so a change to what is drawn there needs its counterpart here.
  auto count = [&](XElement* e) {
    if (e == nullptr) return;
    if (XImageCommon* image = AsImage(e)) {
      // An image costs a hundredth of its gray step total: a total of 250000 takes 2500 off the
      // budget.
      budget -= static_cast<int32_t>(image->GetGrayStepTotal() / 100);
    } else if (!e->IsGroup()) {
      budget = e->CountDownSplinePoints(budget, stopAtZero, 26, nullptr);
    } else {
      if (e->GetModifyingGroupParent() != nullptr) budget = e->CountMemberPointsOwnedBy(budget, stopAtZero);
      // Once the budget is below zero the answer is known, and counting a large group further
      // would only cost time. A rest of exactly 0 still goes on.
      if (stopAtZero && budget < 0) return;
      if (!e->IsCompoundPath()) budget = e->CountDrawableMemberPoints(budget, stopAtZero);
      if (stopAtZero && budget < 0) return;
      budget = e->CountDownSplinePoints(budget, stopAtZero, 26, nullptr);
    }
  };
  if (list != nullptr) {
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      if (stopAtZero && budget < 0) return budget;
      count(list->GetItem(i));
    }
  }
  if (stopAtZero && budget < 0) return budget;
  // The primary element is not part of the list, so it is counted separately.
  count(primary);
  return budget;
}

// ---------------------------------------------------------------------------
// Pixel bounds

namespace {

// Document bounds to view pixels: rounded outward, grown, clipped to the
// visible rect.
void BoundsToPixels(XGPane* pane, IntRect* rect, const xBoundsRect& bounds, int32_t grow) {
  xBoundsRect view;
  pane->DocumentRectToView(&view, bounds, pane->itsZoom / 100);
  // Minimum and maximum are taken first because the conversion may turn top and bottom round. View
  // edges of 10.3 and 20.6 with a growth of 1 become 9 and 22: rounded outward to 10 and 21, then
  // widened by a pixel on each side.
  IntRect r{static_cast<int32_t>(std::floor(std::min(view.top, view.bottom))) - grow,
            static_cast<int32_t>(std::floor(std::min(view.left, view.right))) - grow,
            static_cast<int32_t>(std::ceil(std::max(view.top, view.bottom))) + grow,
            static_cast<int32_t>(std::ceil(std::max(view.left, view.right))) + grow};
  IntRect visible;
  // Clipping to the visible rectangle keeps a cache from growing with the zoom beyond what the
  // view can show.
  pane->GetVisibleViewRect(&visible);
  *rect = Intersect(r, visible);
}

}  // namespace

void XGPane::GetElementPixelBounds(IntRect* rect, XElement* element) {
  if (rect == nullptr) return;
  *rect = kEmptyRect;
  // The rectangle is already set to empty at this point, so a missing element or one without
  // bounds leaves a valid empty result.
  if (element == nullptr) return;
  xBoundsRect bounds = EmptyBounds();
  // Measures the members clipped by the element, the same set that DrawOverlayElement renders.
  element->UnionMembersBoundsClippedBy(&bounds);
  if (IsEmptyBounds(bounds)) return;
  // Five pixels of margin while points are shown, one otherwise, so that marks on the edge are not
  // cut off by the cache.
  BoundsToPixels(this, rect, bounds, itsShowPoints == 1 ? 5 : 1);
}

void XGPane::GetSelectionPixelBounds(IntRect* rect, XElement* primary, CPtrArray<XElement>* list) {
  if (rect == nullptr) return;
  if (primary == nullptr) {
    *rect = kEmptyRect;
    return;
  }
  xBoundsRect bounds = EmptyBounds();
  // Adds one element to the shared bounds. A group brings its members, its own splines and, with a
  // modifying parent, the splines its layer owns, in keeping with the parts DrawSelectedElement
  // draws.
  auto add = [&](XElement* e, bool rasterRule) {
    if (e == nullptr) return;
    if (e->IsGroup()) {
      e->UnionMembersSplineBounds(&bounds, e);
      e->UnionSplineBounds(&bounds);
      if (e->GetModifyingGroupParent() != nullptr) e->UnionLayerOwnedSplineBounds(&bounds);
    } else if (e->ModifiesMembers()) {
      e->UnionSplineBounds(&bounds);
    } else {
      e->UnionSplineBounds(&bounds);
      if (rasterRule) {
        if (XImageCommon* image = AsImage(e)) {
          xBoundsRect clip;
          image->GetClipRect(&clip);
          // UnionBounds passes over an empty clip rectangle, so an image without one keeps its
          // spline bounds.
          UnionBounds(&bounds, clip);
        }
      }
    }
  };
  add(primary, true);
  if (list != nullptr)
    for (int32_t i = 1; i <= list->GetCount(); ++i) add(list->GetItem(i), false);
  if (IsEmptyBounds(bounds)) return;
  BoundsToPixels(this, rect, bounds, itsShowPoints == 1 ? 5 : 1);
}

void XGPane::GetEditedElementPixelBounds(IntRect* rect) {
  if (rect == nullptr) return;
  *rect = kEmptyRect;
  // Measured on the same copy that DrawEditedElement draws; taking the document's element would
  // give a cache of the wrong size while the two differ.
  XElement* e = WorkingCopy(this);
  if (e == nullptr) return;
  xBoundsRect bounds = EmptyBounds();
  e->UnionSplineBounds(&bounds);
  if (XImageCommon* image = AsImage(e)) {
    xBoundsRect page;
    image->GetPageRect(&page);
    // An image's page rectangle joins its splines, since its pixels are drawn into this cache as
    // well.
    UnionBounds(&bounds, page);
  }
  if (IsEmptyBounds(bounds)) return;
  xBoundsRect view;
  DocumentRectToView(&view, bounds, itsZoom / 100);
  // The margin comes to 2 pixels for a path, 5 for another element while points are shown, and 1
  // otherwise. A path keeps 2 even while points are shown.
  int32_t grow = 1;
  if (e->IsBasePath())
    grow += 1;
  else if (itsShowPoints == 1)
    grow += 4;
  IntRect r{static_cast<int32_t>(std::floor(std::min(view.top, view.bottom))) - grow,
            static_cast<int32_t>(std::floor(std::min(view.left, view.right))) - grow,
            static_cast<int32_t>(std::ceil(std::max(view.top, view.bottom))) + grow,
            static_cast<int32_t>(std::ceil(std::max(view.left, view.right))) + grow};
  // The rectangle is handed over by pointer before the clipping, so any change made to it there is
  // still cut to the visible area.
  FindHandleAt(&r);
  IntRect visible;
  GetVisibleViewRect(&visible);
  *rect = Intersect(r, visible);
}

// Reports the first selected element that is up to date, starting with the primary. Without a
// document or such an element the outputs are not written, so callers have to preset them.
void XGPane::GetSelectedElementSize(double* width, double* height, double* centre) {
  if (itsDocument == nullptr) return;
  for (int32_t i = 0;; ++i) {
    XElement* e = i == 0 ? GetFirstSelected() : GetSelectedAt(i);
    if (e == nullptr) return;
    // An element waiting for recalculation has bounds that cannot be relied on, so the next one in
    // the selection is tried.
    if (e->NeedsUpdate(true, true, true)) continue;
    xBoundsRect b = EmptyBounds();
    if (e->IsGroup())
      e->UnionMembersPaintedBounds(&b, e);
    else
      e->UnionPaintedBounds(&b);
    // Each output may be null if the caller does not want it. Bounds from 10 to 50 give a width of
    // 40 and a centre of 30.
    if (width != nullptr) *width = b.right - b.left;
    if (height != nullptr) *height = b.bottom - b.top;
    if (centre != nullptr) {
      centre[0] = (b.left + b.right) / 2;
      centre[1] = (b.top + b.bottom) / 2;
    }
    return;
  }
}

// ---------------------------------------------------------------------------
// Invalidation and refresh

void XGPane::InvalidateDocumentLayer(int32_t kind, int32_t mode) {
  // The running job draws into the document cache, so it has to end before the cache is marked.
  // Marking first would let it go on with a picture that is already outdated.
  if (itsDocument != nullptr) itsDocument->WaitCanvasJob();
  // Kinds other than none, later and full all become the changed level, which keeps the value
  // stored in the cache within the ones DrawContent tells apart.
  const int32_t level =
      kind == kCanvasKindNone || kind == kCanvasKindLater || kind == kCanvasKindFull ? kind : kCanvasKindChanged;
  if (itsDocumentCache != nullptr) itsDocumentCache->SetNeedsRedraw(level);
  if (mode == 0)
    InvalidateWholeView();
  else if (mode == 1)
    ScheduleRefresh(1);
}

// The mark stays on the cache until a DrawContent finds the overlay element up to date; until then
// the old picture remains in use.
void XGPane::InvalidateOverlayLayer() {
  if (itsOverlayCache != nullptr) itsOverlayCache->SetNeedsRedraw(1);
  InvalidateWholeView();
}

void XGPane::InvalidateSelectionLayer() {
  if (itsSelectionCache != nullptr) itsSelectionCache->SetNeedsRedraw(1);
  InvalidateWholeView();
}

void XGPane::InvalidateEditedElementLayer() {
  if (itsEditedCache != nullptr) itsEditedCache->SetNeedsRedraw(1);
  InvalidateWholeView();
}

// Marks the three caches above the document together. The document cache keeps its level, so the
// page picture itself is not rebuilt.
void XGPane::InvalidateUpperLayers() {
  for (XCachedGraphics* c : {itsOverlayCache, itsSelectionCache, itsEditedCache})
    if (c != nullptr) c->SetNeedsRedraw(1);
  InvalidateWholeView();
}

void XGPane::InvalidateWholeView() {
  IntRect aperture;
  GetAperture(&aperture);
  InvalidatePaneRect(aperture);
}

// The rectangle comes in view coordinates and is clipped in frame coordinates. A part scrolled out
// of the aperture causes no redraw.
void XGPane::InvalidatePanoramaRect(const IntRect& rect) {
  if (IsEmptyRect(rect)) return;
  IntRect aperture;
  GetAperture(&aperture);
  const IntRect r = Intersect(PanoramaToFrameRect(rect), aperture);
  if (!IsEmptyRect(r)) InvalidatePaneRect(r);
}

void XGPane::ScheduleRefresh(int32_t flag) {
  // From a worker the document posts the request to the main loop.
  if (itsDocument != nullptr) itsDocument->ScheduleCanvasRefresh(flag);
}

// On the main thread, in continuous mode, this waits until the refresh is through, handling events
// meanwhile. Otherwise it marks the cache, asks for a refresh and returns at once.
void XGPane::ForceRefresh() {
  const CanvasSettings& settings = GetCanvasSettings();
  if (settings.continuousRefresh && itsForceRefresh != 0 && settings.continuousRefreshMode && IsMainThread()) {
    if (itsDocumentCache != nullptr) itsDocumentCache->SetImageDirty(1);
    ScheduleRefresh(2);
    // Checked on every round, beginning with the document itself, because events handled while
    // waiting may change it. Job numbers start at 1, hence the index less one. The second wait
    // ends when DrawContent clears itsRefreshStopped in its last line, or on a stop.
    auto stopped = [this] {
      return itsDocument == nullptr || itsDocument->GetStopFlag() != 0 ||
             itsDocument->itsJobStop[kJobCanvasCache - 1].load(std::memory_order_acquire) != 0;
    };
    while (itsDocument != nullptr && itsDocument->GetCanvasRefreshMode() != 0 && !stopped()) PumpEventsAndYield();
    while (itsRefreshStopped != 0 && !stopped()) PumpEventsAndYield();
    return;
  }
  // Off the main thread nothing waits: the dirty mark and the request (which
  // the document posts to the main loop) are all a worker does.
  if (itsDocumentCache != nullptr) itsDocumentCache->SetImageDirty(1);
  ScheduleRefresh(1);
}

// ---------------------------------------------------------------------------
// Composition

void XGPane::ComposeCache(XCachedGraphics* cache, host::GraphicsContext* context, const host::Point& origin) {
  // A cache without storage draws nothing, so DrawContent may compose a released cache without
  // testing it first.
  if (cache == nullptr || context == nullptr || !cache->HasStorage()) return;
  IntRect bounds;
  cache->GetIntBounds(&bounds);
  host::Rect r = PaneToCocoaRect(PanoramaToFrameRect(bounds));
  // DrawContent has already moved the context by this origin, so it is taken off here. A cache at
  // 120 with the origin at 100 is drawn at 20 and lands at 120 again.
  r.x -= origin.x;
  r.y -= origin.y;
  cache->DrawToContext(context, r);
}

namespace {

struct DrawOrder {
  CanvasDrawReport* report;
  // Records what was drawn, bottom to top: the cache's number, -1 for the page drawn straight, 100
  // for the grid. Entries beyond the sixteenth are dropped.
  void Add(int32_t what) {
    if (report->orderCount < 16) report->order[report->orderCount++] = what;
  }
};

}  // namespace

// Decides what is stale, brings the overlay, selection and edited caches up to date or starts jobs
// for them, composes everything from the bottom up, and after EndDrawing tends the document cache
// and starts its job. The document picture shown is thus the one from before this pass; a later
// refresh brings the new one.
void XGPane::DrawContent(const IntRect& rect) {
  // Reset before the early returns, so a draw that does not happen reports nothing drawn.
  itsLastDraw = CanvasDrawReport{};
  if (IsEmptyRect(rect)) return;
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  CanvasDrawReport& report = itsLastDraw;
  report.drew = true;
  DrawOrder order{&report};
  XDoc* doc = itsDocument;
  const CanvasSettings& settings = GetCanvasSettings();

  // ---- Decision phase
  XElement* primary = GetFirstSelected();
  // Holds the selected elements after the primary, which is kept apart because it is drawn,
  // measured and counted in a role of its own.
  CPtrArray<XElement> selection;
  if (primary != nullptr)
    for (int32_t i = 1;; ++i) {
      XElement* e = GetSelectedAt(i);
      if (e == nullptr) break;
      selection.Append(e);
    }

  // The busy and dirty states are read once, up front, since the waits and job starts further down
  // change them and the decisions must rest on one picture.
  const bool canvasBusy = doc != nullptr && doc->IsCanvasJobBusy();
  const bool layerBusy = doc != nullptr && doc->IsRecalcJobBusy();
  const bool dirtyBefore = doc != nullptr && doc->AnyLayerCacheDirty();
  // The document cache may be touched when no layer recalculation runs, or when layer caches are
  // already dirty. If neither holds, the redraw level is not taken, the upkeep is skipped and a
  // further refresh is requested at the end.
  const bool free = !layerBusy || dirtyBefore;

  // A group counts as up to date only if its members are too.
  auto upToDate = [](XElement* e) {
    return !e->NeedsUpdate(true, true, true) && !(e->IsGroup() && e->AnyMemberNeedsUpdate(true, true, true));
  };
  // False without a primary as well, which is why the selection cache tests for a missing primary
  // separately.
  bool selectionReady = primary != nullptr && upToDate(primary);
  for (int32_t i = 1; selectionReady && i <= selection.GetCount(); ++i) selectionReady = upToDate(selection.GetItem(i));
  XElement* overlay = nullptr;
  // The overlay belongs to the element that modifies members: the primary itself, or the group
  // parent that modifies it. Null if the selection has neither.
  if (primary != nullptr) overlay = primary->ModifiesMembers() ? primary : primary->GetModifyingGroupParent();
  const bool overlayReady = overlay != nullptr && !overlay->AnyMemberNeedsUpdate(true, true, true);

  const bool editedHere = IsEditedElementHere();
  // A screen object recalculated in the background: the inspector's working
  // copy takes the finished splines before it is drawn.
  if (doc != nullptr && doc->itsScreenSyncPending != 0 && editedHere) {
    DocInspectorSide* inspector = GetDocInspectorSide();
    XElement* inspected = inspector != nullptr ? inspector->GetInspectedElement() : nullptr;
    if (inspected != nullptr && upToDate(inspected)) {
      // This has to come before the working copy is fetched below. The flag is cleared only after
      // the copy took the splines; if the element is still stale, a later draw tries again.
      inspector->SyncInspectedElement();
      doc->itsScreenSyncPending = 0;
    }
  }
  XElement* working = editedHere ? WorkingCopy(this) : nullptr;
  const bool editedReady = working != nullptr && !working->NeedsUpdate(true, true, true) &&
                           !(working->IsGroup() && working->AnyMemberNeedsUpdate(true, true, true));
  // The level stays 0 if the cache must not be touched now. The request then remains in the cache
  // instead of being lost.
  int32_t level = 0;
  // (The recalculation's worker may raise the level while this runs.)
  if (itsDocumentCache != nullptr && itsDocumentCache->NeedsRedraw() != 0 && free)
    level = itsDocumentCache->TakeNeedsRedraw();
  report.takenLevel = level;
  // Level 3 throws everything away, level 2 lets the context caches be reused, and 0 means that no
  // redraw was asked for.
  const bool full = level == 3;
  const bool reuse = level == 2;

  IntRect visible;
  GetVisibleViewRect(&visible);
  // The document's preview window learns the visible area.
  ForwardVisibleArea(this, itsDocument, visible);

  bool showDocument = false;
  bool mustRebuild = false;
  bool composedRefreshed = false;
  IntRect cache0Bounds = kEmptyRect;
  if (full) {
    // A full rebuild drops the composed cache and its deadline too, otherwise the old picture
    // could stand in for the new one.
    itsComposedUntil = 0;
    ReleaseLayerCache(itsComposedCache);
    mustRebuild = true;
  } else if (HasStorage(itsDocumentCache) && itsDocumentCache->CompareBounds(&visible) != 0) {
    showDocument = true;
    itsDocumentCache->GetIntBounds(&cache0Bounds);
    // Nothing is pending and the document picture is complete, so the composed cache is set up
    // from it again. While its deadline has not passed and its bounds still match, the existing
    // one is kept to save that work.
    if (level == 0 && !dirtyBefore && itsComposedValid.load() == 1) {
      const bool keep = HasStorage(itsComposedCache) && Now() <= itsComposedUntil.load() &&
                        itsComposedCache->CompareBounds(&cache0Bounds) != 0;
      if (!keep) SetupLayerCacheFrom(itsComposedCache, nullptr, itsDocumentCache, false, true);
      composedRefreshed = true;
    }
  } else {
    // The document cache has no storage or does not fit the visible area, so the page is drawn
    // straight into the view and the cache is rebuilt afterwards.
    mustRebuild = true;
  }
  if (mustRebuild) showDocument = false;
  bool showComposed = false;
  // The composed cache replaces the document cache just when it covers all of it; otherwise a
  // strip at the edge would go missing. At the ordinary changed level the document cache itself is
  // shown.
  if (showDocument && HasStorage(itsComposedCache) && (reuse || level == 0)) {
    IntRect b5;
    itsComposedCache->GetIntBounds(&b5);
    showComposed = Encloses(b5, cache0Bounds);
  }
  // Cache 5 stands in for a picture still being drawn: the highlight of an
  // element on a visible layer waits for the complete picture.
  const bool standingIn = showComposed && !full && !composedRefreshed;
  // With the primary on a hidden layer there is no picture of it to wait for, so its highlight is
  // taken at once.
  const bool takeSelection = !standingIn || (primary != nullptr && !primary->IsLayerVisible());

  // Caches 1, 2 and 3.
  bool overlayShown = false, selectionShown = false;
  // While the overlay element is stale the mark is left set and the old cache is shown, so the
  // next draw comes back to it.
  if (itsOverlayCache != nullptr && itsOverlayCache->NeedsRedraw() != 0 && (overlay == nullptr || overlayReady)) {
    itsOverlayCache->SetNeedsRedraw(0);
    // The job draws into this very cache. It has to finish before the cache is released or set up
    // with new bounds.
    if (doc != nullptr) doc->WaitOverlayJob();
    if (overlay == nullptr) {
      ReleaseLayerCache(itsOverlayCache);
    } else {
      IntRect bounds;
      GetElementPixelBounds(&bounds, overlay);
      const int32_t left = EstimateElementDrawCost(kCanvasDrawBudget, true, overlay);
      SetupLayerCache(true, &bounds, itsOverlayCache, nullptr, false, false);
      if (HasStorage(itsOverlayCache)) itsOverlayCache->Clear();
      // A budget used up exactly leaves 0 and also goes to the job. Without progressive drawing or
      // a document the overlay is drawn here, whatever it costs.
      if (left <= 0 && settings.progressiveDrawing && doc != nullptr) {
        XGCanvasJob job{};
        job.document = doc;
        job.cache = itsOverlayCache;
        job.element = overlay;
        doc->StartOverlayJob(&job);
        report.overlayJobStarted = true;
      } else {
        RenderOverlayLayer(itsOverlayCache, overlay);
      }
    }
  }
  // In the pass that starts the job the cache is left out, as it has just been cleared and is
  // being drawn into by the job.
  overlayShown = overlay != nullptr && !report.overlayJobStarted;

  // The mark also stays set while the composed cache stands in, so the highlight does not run
  // ahead of the picture beneath it.
  if (itsSelectionCache != nullptr && itsSelectionCache->NeedsRedraw() != 0 && (primary == nullptr || selectionReady) &&
      takeSelection) {
    itsSelectionCache->SetNeedsRedraw(0);
    if (doc != nullptr) doc->WaitSelectionJob();
    if (primary == nullptr) {
      ReleaseLayerCache(itsSelectionCache);
    } else {
      IntRect bounds;
      GetSelectionPixelBounds(&bounds, primary, &selection);
      // The same budget as for the overlay, but counted over the primary and the list together,
      // since both go into one cache.
      const int32_t left = EstimateSelectionDrawCost(kCanvasDrawBudget, true, primary, &selection);
      SetupLayerCache(true, &bounds, itsSelectionCache, nullptr, false, false);
      if (HasStorage(itsSelectionCache)) itsSelectionCache->Clear();
      if (left <= 0 && settings.progressiveDrawing && doc != nullptr) {
        XGCanvasJob job{};
        job.document = doc;
        job.cache = itsSelectionCache;
        job.element = primary;
        job.elements = &selection;
        doc->StartSelectionJob(&job);  // the document copies the list
        report.selectionJobStarted = true;
      } else {
        RenderSelectionLayer(itsSelectionCache, primary, &selection);
      }
    }
  }
  selectionShown = primary != nullptr && !report.selectionJobStarted;

  // Turns false just in the pass that releases the edited cache because nothing here is inspected
  // any more; DrawToolHandles is told below.
  bool handlesReady = true;
  if (itsEditedCache != nullptr && itsEditedCache->NeedsRedraw() != 0 && (!editedHere || editedReady)) {
    itsEditedCache->SetNeedsRedraw(0);
    if (!editedHere) {
      ReleaseLayerCache(itsEditedCache);
      handlesReady = false;
    } else {
      // The handles are placed before the bounds are taken and the cache is drawn. There is no
      // cost estimate here: the edited element is drawn within this pass.
      PlaceHandles();
      IntRect bounds;
      GetEditedElementPixelBounds(&bounds);
      SetupLayerCache(true, &bounds, itsEditedCache, nullptr, false, false);
      if (HasStorage(itsEditedCache)) itsEditedCache->Clear();
      RenderEditedElementLayer(itsEditedCache);
    }
  }

  // ---- Composition phase
  ThemeColorTable themes{};
  AppearanceState look{};
  BuildThemeColors(&themes, &look);
  const host::Rect cocoa = PaneToCocoaRect(rect);
  const IntRect viewRect = FrameToPanoramaRect(rect);
  const host::Point origin{cocoa.x, cocoa.y};
  context->SaveGState();
  // The clip uses untranslated coordinates, so it has to come before the origin is moved. The
  // matching restore stands just before EndDrawing.
  context->ClipToRect(cocoa);
  context->TranslateCTM(origin.x, origin.y);

  IntRect drawnRect = kEmptyRect;
  if (!showComposed) {
    if (showDocument) {
      ComposeCache(itsDocumentCache, context, origin);
      report.documentShown = true;
      order.Add(kCacheDocument);
      drawnRect = cache0Bounds;
    } else {
      // No cache is usable, so ground, sheet and perhaps grid go straight into the view. The
      // elements are missing from this picture until the document cache has been rebuilt.
      XGDrawContext view;
      XGDrawContext::Init(&view, context, &viewRect, nullptr, 0, this);
      CopyViewOptions(&view);
      view.drawPass = kDrawPassView;
      view.zoom = itsZoom;
      XGDrawContext::UpdateDocumentArea(&view);
      context->SaveGState();
      DrawPageLayer(&view);
      context->RestoreGState();
      XGDrawContext::Release(&view);
      report.pageStraight = true;
      order.Add(-1);
    }
  }
  if (HasStorage(itsComposedCache) && showComposed) {
    ComposeCache(itsComposedCache, context, origin);
    report.composedShown = true;
    order.Add(kCacheComposed);
    // What the composed cache covers replaces the document cache's bounds, because the page around
    // it is filled in from this rectangle.
    itsComposedCache->GetIntBounds(&drawnRect);
  }
  if (overlayShown) {
    ComposeCache(itsOverlayCache, context, origin);
    order.Add(kCacheOverlay);
  }
  if (selectionShown) {
    ComposeCache(itsSelectionCache, context, origin);
    order.Add(kCacheSelection);
  }

  XGDrawContext view;
  XGDrawContext::Init(&view, context, &viewRect, nullptr, 0, this);
  CopyViewOptions(&view);
  view.drawPass = kDrawPassView;
  view.zoom = itsZoom;
  XGDrawContext::UpdateDocumentArea(&view);
  // The outline colour is taken from the edited element's layer, so the handles drawn later match
  // its outline.
  if (working != nullptr) GetOutlineColor(view.outlineColor, working->GetLayer(), 2, false);
  // An empty rectangle means that the page was drawn straight over the whole area, and nothing is
  // left to fill.
  if (!IsEmptyRect(drawnRect) && !Encloses(drawnRect, viewRect)) {
    // The page around a cache that does not cover the drawn area.
    context->SaveGState();
    host::Rect all;
    ViewRectToContext(&all, &view, viewRect);
    host::Rect inner;
    ViewRectToContext(&inner, &view, drawnRect);
    context->BeginPath();
    context->AddRect(all);
    context->AddRect(inner);
    // Even-odd leaves out points that lie in both rectangles. With an area from 0 to 500 and a
    // cache from 100 to 400, position 50 lies in one and is painted, position 200 lies in two and
    // keeps the cache's picture.
    context->Clip(host::FillRule::kEvenOdd);
    DrawPageLayer(&view);
    context->RestoreGState();
    order.Add(-1);
  }
  // The grid comes after the document, overlay and selection but before the edited element, which
  // stays readable above it.
  if (settings.gridOnTop) {
    DrawGrid(&view);
    order.Add(100);
  }
  if (editedHere) {
    ComposeCache(itsEditedCache, context, origin);
    order.Add(kCacheEdited);
  }
  DrawPageFrame(&view, 1, 0, 1.0);
  DrawToolHandles(&view, editedHere && editedReady ? 1 : 0, handlesReady ? 1 : 0);
  XGDrawContext::Release(&view);

  if (itsMeasureState == 0)
    UpdateMeasureReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
  DrawMeasureOverlay(context, viewRect);
  DrawZoomMarquee(context, origin);

  const bool busyLayers = layerBusy || dirtyBefore;
  const bool busyDrawing = mustRebuild || level != 0 ||
                           (doc != nullptr && (doc->IsCanvasJobBusy() || doc->IsSelectionJobBusy() ||
                                               doc->IsOverlayJobBusy()));
  const double now = Now();
  IntRect frame;
  GetFrame(&frame);
  if (busyLayers || busyDrawing) {
    // Zero stands for idle. The first busy draw merely notes the time; the hint appears in a later
    // draw once the delay has passed, so short work shows none.
    if (itsBusySince == 0) {
      itsBusySince = now;
    } else if (now > itsBusySince + kBusyHintDelay) {
      // Phase 1 belongs to a running layer recalculation, 2 to other work. Phase 2 is taken only
      // from 0, so a hint that began with the recalculation does not change its kind until all is
      // idle.
      if (busyLayers && layerBusy)
        itsHintPhase = 1;
      else if (itsHintPhase == 0)
        itsHintPhase = 2;
      DrawHintBubble(context, 0, IntRect{0, 0, frame.bottom - frame.top, frame.right - frame.left});
      report.hintDrawn = true;
    }
  } else {
    itsHintPhase = 0;
    itsBusySince = 0;
  }
  context->RestoreGState();
  EndDrawing(context);

  // ---- After drawing: the document picture's upkeep and its job.
  const bool rebuildOrRender = mustRebuild || level != 0;
  bool step5Ran = false;
  // The upkeep runs for a redraw or rebuild, for dirty layers while no canvas job was busy, and
  // whenever the document picture is not marked complete.
  if (doc != nullptr && free && (rebuildOrRender || (dirtyBefore && !canvasBusy) || itsComposedValid.load() == 0)) {
    // The caches changed below may be in use by the canvas job, so it has to end first.
    doc->WaitCanvasJob();
    XElement* context9[9] = {};
    doc->GetSelectionContext(&context9[0], &context9[1], &context9[2], &context9[3], &context9[4], &context9[5],
                             &context9[6], &context9[7], &context9[8]);
    // The nine entries form three triples. A pair counts as changed if the first or second entry
    // differs: for p = 1 these are entries 3 and 4. The comparison must come before the snapshot
    // is overwritten.
    bool pairChanged[3];
    for (int32_t p = 0; p < 3; ++p)
      pairChanged[p] = context9[3 * p] != itsContextSnapshot[3 * p] || context9[3 * p + 1] != itsContextSnapshot[3 * p + 1];
    std::copy(context9, context9 + 9, itsContextSnapshot);
    const bool fromScratch = !HasStorage(itsDocumentCache) || full || mustRebuild;
    if (fromScratch) doc->ApplyToAllLayers(0);
    // Caches 0 to 2 belong to the first entry of each triple, caches 3 to 5 to the third. Cache 4
    // thus goes with pair 1 and entry 5.
    static constexpr int32_t kEntryOf[6] = {0, 3, 6, 2, 5, 8};
    for (int32_t c = 0; c < 6; ++c) {
      const bool changed = fromScratch || pairChanged[c % 3] ||
                           (itsContextShown[c] != nullptr && itsContextShown[c] != itsContextSnapshot[kEntryOf[c]]);
      if (!changed) continue;
      // The cache, the element it shows and, for 3 to 5, the drawn-by-job mark are always reset
      // together. A mark left behind would pass an empty cache off as finished.
      ReleaseLayerCache(itsContextCaches[c]);
      itsContextShown[c] = nullptr;
      if (c >= 3) itsContextDrawnByJob[c - 3] = 0;
    }
    const bool anyPair = pairChanged[0] || pairChanged[1] || pairChanged[2];
    step5Ran = rebuildOrRender || anyPair;
    bool ranRebuild = false;
    bool dirtyAfter = false;
    if (rebuildOrRender || anyPair) {
      // From here on the document picture counts as incomplete until it has been put together
      // again.
      itsComposedValid = 0;
      const bool live = IsLiveDrawing();
      bool keep[6];
      for (int32_t c = 0; c < 6; ++c) {
        // Reuse needs level 2 and storage. Caches 3 to 5 must also have been finished by the job,
        // as storage alone does not prove that they hold a picture.
        keep[c] = reuse && HasStorage(itsContextCaches[c]) && (c < 3 || itsContextDrawnByJob[c - 3] != 0);
        // Without live drawing, cache 0 is the only one that can be kept.
        if (!live && c >= 1) keep[c] = false;
      }
      // Cache 3 is composited over a document picture that begins with cache 0, so it is of no use
      // without it.
      if (!keep[0]) keep[3] = false;
      for (int32_t c = 0; c < 6; ++c) {
        if (keep[c]) continue;
        ReleaseLayerCache(itsContextCaches[c]);
        itsContextShown[c] = nullptr;
        if (c >= 3) itsContextDrawnByJob[c - 3] = 0;
      }
      if (keep[0]) {
        // The document cache is set up from cache 0, and the layer update below is given the
        // element to start from, instead of beginning with an empty page.
        SetupLayerCacheFrom(itsDocumentCache, nullptr, itsContextCaches[0], false, true);
        XElement* from = itsContextSnapshot[0] != nullptr ? itsContextSnapshot[0] : itsContextShown[0];
        if (!live) {
          doc->UpdateLayerRenderCaches(0, from, nullptr, nullptr, nullptr, nullptr, nullptr);
        } else {
          XElement* start = itsContextShown[0] != itsContextSnapshot[0] ? itsContextSnapshot[0] : itsContextShown[0];
          XElement* vector = itsContextSnapshot[3] != nullptr ? itsContextSnapshot[3] : itsContextShown[1];
          // The end is given only if cache 4 still shows entry 5; if it does not, null is passed
          // and no end is set. The raster pair below works the same way with cache 5 and entry 8.
          XElement* vectorEnd = itsContextSnapshot[5] == itsContextShown[4] ? itsContextSnapshot[4] : nullptr;
          XElement* raster = itsContextSnapshot[6] != nullptr ? itsContextSnapshot[6] : itsContextShown[2];
          XElement* rasterEnd = itsContextSnapshot[8] == itsContextShown[5] ? itsContextSnapshot[7] : nullptr;
          doc->UpdateLayerRenderCaches(1, start, vector, vectorEnd, raster, rasterEnd, nullptr);
        }
        dirtyAfter = doc->AnyLayerCacheDirty();
        if (!dirtyBefore && !dirtyAfter && HasStorage(itsContextCaches[3]) && itsContextDrawnByJob[0] != 0 &&
            itsComposedValid.load() == 0) {
          // With no layer dirty before or after the update, the finished cache 3 completes the
          // picture on the spot. The mark set here then spares the canvas job below.
          itsDocumentCache->CompositeCache(itsContextCaches[3], false);
          itsComposedValid = 1;
        }
      } else {
        // Nothing can be reused, so the cache is set up for the visible area without a source.
        // Noting the rebuild makes sure that the canvas job starts.
        SetupLayerCacheFrom(itsDocumentCache, &visible, nullptr, true, false);
        doc->UpdateLayerRenderCaches(live && !full ? 1 : 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        ranRebuild = true;
      }
      if (itsDocumentCache != nullptr) itsDocumentCache->SetImageDirty(1);
    }
    // For this long after a redraw, the decision phase may keep the composed cache rather than set
    // it up anew at each draw.
    if (level != 0) itsComposedUntil = Now() + kComposedReuseSeconds;
    const bool dirtyNow = doc->AnyLayerCacheDirty();
    if (dirtyBefore || dirtyAfter || ranRebuild || itsComposedValid.load() == 0) {
      // Layers that are still dirty mean that the picture cannot be complete yet, even if it was
      // marked so above.
      if (dirtyNow) itsComposedValid = 0;
      XGCanvasJob job{};
      job.document = doc;
      job.cache = itsDocumentCache;
      // The value 1 is a mark for the job, not the address of an element, and must never be
      // dereferenced.
      job.element = reinterpret_cast<XElement*>(1);
      doc->StartCanvasJob(&job);
      report.canvasJobStarted = true;
    }
  }

  // The redraw level may still be waiting in the cache, so another draw is requested to look at it
  // again.
  if (!free) {
    ScheduleRefresh(1);
  } else if (!report.overlayJobStarted && !report.selectionJobStarted && !report.canvasJobStarted) {
    const bool anyBusy = doc != nullptr && (doc->IsCanvasJobBusy() || doc->IsSelectionJobBusy() ||
                                            doc->IsOverlayJobBusy());
    // Asks for another draw if the upkeep changed something or a job from an earlier pass still
    // runs. With neither, nothing is requested, and the drawing comes to rest instead of calling
    // itself forever.
    if (step5Ran || anyBusy) ScheduleRefresh(anyBusy ? 1 : 0);
  }
  // Releases a ForceRefresh that waits for a draw to be completed.
  if (settings.continuousRefresh) itsRefreshStopped = 0;
}
