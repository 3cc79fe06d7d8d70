// The canvas pane: construction, geometry and zoom, the conversions and the
// path callbacks. The painting of paths is CanvasPaint.cpp's, the page's
// drawing CanvasPage.cpp's, the caches' set-up CanvasCaches.cpp's.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/OutputPaneCanvas.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "framework/Window.h"
#include "images/ImageCommon.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "widgets/CursorInfoPanes.h"
#include "widgets/PopupPanes.h"
#include "widgets/Rulers.h"

SPIRELLE_REGISTER_CLASS(XGPane, CPanorama, CDragObject)

const int32_t kCanvasHandleCreationOrder[kCanvasHandleCount] = {7,  8,  9,  10, 3,  4,  5,  6,  1,  2,  26, 27,
                                                                28, 29, 30, 31, 32, 22, 23, 24, 25, 18, 19, 20,
                                                                21, 14, 15, 16, 17, 34, 35, 11, 12, 13, 33};

CanvasSettings& GetCanvasSettings() {
  static CanvasSettings settings;
  return settings;
}

void InitDrawWalkState(XGDrawWalkState* state) {
  if (state != nullptr) *state = XGDrawWalkState{};
}

namespace {

// The kinds of the caches, by index (slot 4 holds no cache).
constexpr int32_t kCacheKinds[12] = {2, 4, 4, 4, 0, 2, 2, 4, 4, 4, 4, 4};

bool IsPaintingMode(int32_t mode) {
  return mode == kDrawModePaint || mode == kDrawModePaintMinimumPixel || mode == kDrawModePaintQuality;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

namespace {

// The rulers around the canvas: its scroll pane once it is installed there,
// or the scroll pane it is made in; none for a canvas in another view.
XRulerScrollPane* RulersOf(XGPane* pane) {
  if (auto* rulers = dynamic_cast<XRulerScrollPane*>(pane->GetScrollPane())) return rulers;
  return dynamic_cast<XRulerScrollPane*>(pane->GetEnclosure());
}

}  // namespace

XGPane::XGPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing, double pageWidth, double pageHeight, double margin,
               double gridSpacing, XDoc* document, XGInformPane* informPane)
    : CPanorama(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsDocument(document),
      itsInformPane(informPane) {
  if (itsDocument != nullptr) itsDocument->ShowZoom(100);
  CanvasGeometry g;
  g.SetPage(pageWidth, pageHeight, margin, gridSpacing);
  itsGridSpacing = g.gridSpacing;
  itsPageMargin = g.margin;
  itsCanvasWidth = g.canvasWidth;
  itsCanvasHeight = g.canvasHeight;
  itsOriginX = g.originX;
  itsOriginY = g.originY;
  SetMouseSensitive(true);
  // A drop target for colours dragged onto the gradient guides.
  SetDragRoles(false, true, kDragOptionTracksPosition);
  itsHandleBlock = new xBooper[kCanvasHandleCount];
  for (int32_t i = 0; i < kCanvasHandleCount; ++i) {
    xBooper* handle = itsHandleBlock + (kCanvasHandleCreationOrder[i] - 1);
    handle->kind = kCanvasHandleCreationOrder[i];
    handle->SetShown(0);  // nothing placed yet
    itsHandles[handle->kind - 1] = handle;
  }
  itsDocumentCache = NewCache(kCacheKinds[0]);
  itsOverlayCache = NewCache(kCacheKinds[1]);
  itsSelectionCache = NewCache(kCacheKinds[2]);
  itsEditedCache = NewCache(kCacheKinds[3]);
  itsComposedCache = NewCache(kCacheKinds[5]);
  for (int32_t i = 0; i < 6; ++i) itsContextCaches[i] = NewCache(kCacheKinds[6 + i]);
  // The rulers start at scale 1 (the zoom of 100) with their 0 at the
  // origin; the bounds below put them in step with the scroll position.
  if (XRulerScrollPane* rulers = RulersOf(this)) rulers->SetRulersScale(1.0);
  UpdatePanoramaBounds();
  // The readouts float over the canvas: the ruler readout, then the
  // position readout. Then the contextual pop-up (menu 93), with no item
  // chosen and hidden until a context click fills and shows it.
  itsCursorInfoRuler = new XCursorInfoPane_Ruler(this, this, 0, 0, 0, 0, 4, 4);
  itsCursorInfoXY = new XCursorInfoPane_XY(this, this, 0, 0, 0, 0, 4, 4);
  itsContextualPopup = new XContextualPopupPane(kCanvasContextMenuId, this, this);
  itsContextualPopup->SetCurrentItem(0);
  itsContextualPopup->Hide();
}

XGPane::~XGPane() {
  for (XCachedGraphics* cache : {itsDocumentCache, itsOverlayCache, itsSelectionCache, itsEditedCache,
                                 itsComposedCache})
    delete cache;
  for (XCachedGraphics*& cache : itsContextCaches) {
    delete cache;
    cache = nullptr;
  }
  for (XElement*& e : itsContextShown) e = nullptr;
  for (XElement*& e : itsContextSnapshot) e = nullptr;
  if (itsExtraHandles != nullptr) {
    itsExtraHandles->DeleteAll();
    delete itsExtraHandles;
    itsExtraHandles = nullptr;
  }
  for (int32_t i = 0; i < kCanvasHandleCount; ++i) {
    // A handle put in place of the block's one is deleted on its own.
    if (itsHandles[i] != itsHandleBlock + i) delete itsHandles[i];
    itsHandles[i] = nullptr;
  }
  delete[] itsHandleBlock;
  itsHandleBlock = nullptr;
}

XCachedGraphics* XGPane::NewCache(int32_t kind) const {
  return new XCachedGraphics(kind, false, const_cast<XGPane*>(this)->GetBackingScale());
}

XCachedGraphics* XGPane::GetCache(int32_t index) const {
  switch (index) {
    case kCacheDocument:
      return itsDocumentCache;
    case kCacheOverlay:
      return itsOverlayCache;
    case kCacheSelection:
      return itsSelectionCache;
    case kCacheEdited:
      return itsEditedCache;
    case kCacheComposed:
      return itsComposedCache;
    default:
      return index >= 6 && index <= 11 ? itsContextCaches[index - 6] : nullptr;
  }
}

void XGPane::CopyViewOptions(XGDrawContext* ctx) const {
  ctx->drawMode = itsViewMode;
  ctx->antialias = itsAntialias;
  ctx->overprintPreview = itsOverprintPreview;
  ctx->showPoints = itsShowPoints;
}

// ---------------------------------------------------------------------------
// Geometry and zoom

CanvasGeometry XGPane::GetGeometry() const {
  CanvasGeometry g;
  g.zoom = itsZoom;
  g.canvasWidth = itsCanvasWidth;
  g.canvasHeight = itsCanvasHeight;
  g.originX = itsOriginX;
  g.originY = itsOriginY;
  g.margin = itsPageMargin;
  g.gridSpacing = itsGridSpacing;
  return g;
}

void XGPane::GetCanvasSize(double* width, double* height) const {
  if (width != nullptr) *width = itsCanvasWidth;
  if (height != nullptr) *height = itsCanvasHeight;
}

bool XGPane::SetCanvasGeometry(double pageWidth, double pageHeight, double margin, double gridSpacing) {
  CanvasGeometry g = GetGeometry();
  const bool changed = g.SetPage(pageWidth, pageHeight, margin, gridSpacing);
  itsGridSpacing = g.gridSpacing;
  itsPageMargin = g.margin;
  itsCanvasWidth = g.canvasWidth;
  itsCanvasHeight = g.canvasHeight;
  itsOriginX = g.originX;
  itsOriginY = g.originY;
  UpdatePanoramaBounds();
  ClampScrollPosition(0, true);
  if (changed) ViewMappingChanged();
  return changed;
}

void XGPane::UpdatePanoramaBounds() {
  SetBounds(GetGeometry().PanoramaBounds());
  // The rulers' 0 lies at the origin at this zoom.
  if (XRulerScrollPane* rulers = RulersOf(this)) {
    const double factor = itsZoom / 100;
    rulers->SetRulersZeroPoint(itsOriginX * factor, itsOriginY * factor);
    rulers->SyncRulersToScroll(0);
  }
  // Pending (the window's size limits): the window's limits to the
  // document's minimum window size.
}

void XGPane::ChangeSize(const IntRect& change, bool refresh) {
  CPanorama::ChangeSize(change, refresh);
  ClampScrollPosition(1, true);
  FitPageIfSized();
}

void XGPane::FitPageOnceSized() {
  itsFitPageWhenSized = true;
  FitPageIfSized();
}

void XGPane::FitPageIfSized() {
  if (!itsFitPageWhenSized || itsDocument == nullptr) return;
  int32_t w = 0, h = 0;
  GetFrameSize(&w, &h);
  if (w <= 0 || h <= 0) return;
  // The window's own view has the size the window system gives the window.
  if (CWindow* window = GetWindow()) {
    int32_t cw = 0, ch = 0;
    window->GetWindowContentSize(&cw, &ch);
    IntRect frame;
    window->GetFrame(&frame);
    if (frame.right - frame.left != cw || frame.bottom - frame.top != ch) return;
  }
  itsFitPageWhenSized = false;
  itsDocument->FitPage(false);
  ClampScrollPosition(0, true);
}

void XGPane::BackingScaleChanged() { InvalidateDocumentLayer(kCanvasKindFull, 0); }

void XGPane::AppearanceChanged() { InvalidateDocumentLayer(kCanvasKindFull, 0); }

void XGPane::GetVisibleViewRect(IntRect* rect) {
  if (rect != nullptr) *rect = GetVisibleRect();
}

void XGPane::GetVisibleDocumentRect(double* x, double* y, double* width, double* height) {
  IntRect r;
  GetVisibleViewRect(&r);
  double left, top, right, bottom;
  ViewToDocument(&left, &top, r.left, r.top);
  ViewToDocument(&right, &bottom, r.right, r.bottom);
  if (x != nullptr && y != nullptr) {
    *x = left;
    *y = top;
  }
  if (width != nullptr && height != nullptr) {
    *width = right - left;
    *height = top - bottom;
  }
}

void XGPane::ScrollToDocumentPoint(double x, double y) {
  itsFitPageWhenSized = false;
  double vx, vy;
  DocumentToView(&vx, &vy, x, y);
  ScrollByAndCalibrate(IntPoint{static_cast<int32_t>(vy), static_cast<int32_t>(vx)}, true, true);
}

bool XGPane::IsDocumentRectVisible(const xBoundsRect& rect) {
  xBoundsRect view;
  DocumentRectToView(&view, rect, itsZoom / 100);
  const IntRect r{static_cast<int32_t>(std::floor(view.top)), static_cast<int32_t>(std::floor(view.left)),
                  static_cast<int32_t>(std::ceil(view.bottom)), static_cast<int32_t>(std::ceil(view.right))};
  return IsRectVisible(r);
}

void XGPane::FramePointToDocument(const IntPoint& framePoint, double* x, double* y) {
  int32_t h = framePoint.h, v = framePoint.v;
  FrameToPanoramaPoint(&h, &v);
  ViewToDocument(x, y, h, v);
}

void XGPane::DocumentToFramePoint(IntPoint* out, double x, double y) {
  if (out == nullptr) return;
  double vx, vy;
  DocumentToView(&vx, &vy, x, y);
  int32_t h = static_cast<int32_t>(vx), v = static_cast<int32_t>(vy);
  PanoramaToFramePoint(&h, &v);
  out->h = h;
  out->v = v;
}

double XGPane::ZoomIn(bool keepPoint, const double* point) {
  const double zoom = SteppedZoom(true);
  SetZoom(zoom, keepPoint, point, nullptr);
  return zoom;
}

double XGPane::ZoomOut(bool keepPoint, const double* point) {
  const double zoom = SteppedZoom(false);
  SetZoom(zoom, keepPoint, point, nullptr);
  return zoom;
}

void XGPane::SetZoom(double zoom, bool keepPoint, const double* point, const IntRect* rect) {
  // The canvas job reads the zoom while it draws the document layer: it is
  // stopped first (the layer is drawn again at the new zoom below). The wait
  // dispatches events, so nothing is read before it.
  if (itsDocument != nullptr && zoom != itsZoom) itsDocument->WaitCanvasJob();
  itsFitPageWhenSized = false;
  if (zoom == itsZoom) return;
  // The frame centre in panorama coordinates, scaled to the new zoom: the
  // same document point.
  const IntRect visible = GetVisibleRect();
  const double ratio = zoom / itsZoom;
  const double centreH = (visible.left + visible.right) / 2.0 * ratio;
  const double centreV = (visible.top + visible.bottom) / 2.0 * ratio;
  // The zoom's animation hook: from the visible rectangle to the given
  // one, or to the one visible after zooming about the frame centre.
  if (rect != nullptr) {
    AnimateZoomRect(true, *rect, visible);
  } else {
    // In the present coordinates: the same centre, the frame shrunk (or
    // grown) by the ratio.
    const double midH = (visible.left + visible.right) / 2.0, midV = (visible.top + visible.bottom) / 2.0;
    const double halfH = (visible.right - visible.left) / 2.0 / ratio;
    const double halfV = (visible.bottom - visible.top) / 2.0 / ratio;
    const IntRect after{static_cast<int32_t>(midV - halfV), static_cast<int32_t>(midH - halfH),
                        static_cast<int32_t>(midV + halfV), static_cast<int32_t>(midH + halfH)};
    AnimateZoomRect(zoom > itsZoom, visible, after);
  }
  itsZoom = zoom;
  if (XRulerScrollPane* rulers = RulersOf(this)) rulers->SetRulersScale(zoom * 0.01);
  if (itsDocument != nullptr) itsDocument->ShowZoom(zoom);
  UpdatePanoramaBounds();
  InvalidateDocumentLayer(kCanvasKindFull, 0);
  ViewMappingChanged();
  if (!keepPoint) return;
  double th = centreH, tv = centreV;
  if (point != nullptr) DocumentToView(&th, &tv, point[0], point[1]);
  CentreOnViewPoint(th, tv);
}

void XGPane::CentreOnViewPoint(double h, double v) {
  IntPoint origin;
  GetScrollOriginForPoint(&origin, static_cast<int32_t>(std::lround(h)), static_cast<int32_t>(std::lround(v)), true);
  ScrollByAndCalibrate(origin, true, false);
}

void XGPane::CentreOnDocumentPoint(double x, double y) {
  double h = 0, v = 0;
  DocumentToView(&h, &v, x, y);
  CentreOnViewPoint(h, v);
}

void XGPane::ViewMappingChanged() {
  // The highlight, the inspector's element and its handles were drawn (and
  // the handles placed) in view pixels of the old mapping: all of them are
  // drawn again, and the handles placed again now, so that a press finds
  // them where they will be drawn.
  InvalidateUpperLayers();
  PlaceHandles();
}

// ---------------------------------------------------------------------------
// Conversions

void XGPane::ViewToDocument(double* x, double* y, double vx, double vy) const {
  ViewToDocumentAtScale(x, y, vx, vy, itsZoom / 100);
}

void XGPane::ViewToDocumentAtScale(double* x, double* y, double vx, double vy, double factor) const {
  *x = vx / factor - itsOriginX;
  *y = itsOriginY - vy / factor;
}

void XGPane::DocumentToView(double* vx, double* vy, double x, double y) const {
  DocumentToViewAtScale(vx, vy, x, y, itsZoom / 100);
}

void XGPane::DocumentToViewAtScale(double* vx, double* vy, double x, double y, double factor) const {
  *vx = (x + itsOriginX) * factor;
  *vy = (itsOriginY - y) * factor;
}

void XGPane::ViewRectToDocument(xBoundsRect* out, const xBoundsRect& rect, double factor) const {
  GetGeometry().ViewRectToDocument(out, rect, factor);
}

void XGPane::DocumentRectToView(xBoundsRect* out, const xBoundsRect& rect, double factor) const {
  GetGeometry().DocumentRectToView(out, rect, factor);
}

void XGPane::DocumentToContext(double* cx, double* cy, const XGDrawContext* ctx, double x, double y, double zoom,
                               double backingScale) const {
  const double f = zoom / 100;
  const double vx = (x + itsOriginX) * f;
  const double vy = (itsOriginY - y) * f;
  const double left = ctx != nullptr ? ctx->pixelArea.left : 0;
  const double bottom = ctx != nullptr ? ctx->pixelArea.bottom : 0;
  *cx = (vx - left) * backingScale;
  *cy = (bottom - vy) * backingScale;
}

// ---------------------------------------------------------------------------
// Path callbacks (the painting is CanvasPaint.cpp's)

void XGPane::PathMoveTo(XGDrawContext* ctx, const PathPoint& p) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  double x, y;
  DocumentToContext(&x, &y, ctx, p.x, p.y, ctx->zoom, ctx->backingScale);
  ctx->context->MoveTo(x, y);
  ctx->hasPath = true;
}

void XGPane::PathLineTo(XGDrawContext* ctx, const PathPoint& p) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  double x, y;
  DocumentToContext(&x, &y, ctx, p.x, p.y, ctx->zoom, ctx->backingScale);
  ctx->context->LineTo(x, y);
  ctx->hasPath = true;
}

void XGPane::PathCurveTo(XGDrawContext* ctx, const PathPoint& c1, const PathPoint& c2, const PathPoint& p) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  double x1, y1, x2, y2, x, y;
  const double zoom = ctx->zoom, scale = ctx->backingScale;
  DocumentToContext(&x1, &y1, ctx, c1.x, c1.y, zoom, scale);
  DocumentToContext(&x2, &y2, ctx, c2.x, c2.y, zoom, scale);
  DocumentToContext(&x, &y, ctx, p.x, p.y, zoom, scale);
  ctx->context->CurveTo(x1, y1, x2, y2, x, y);
  ctx->hasPath = true;
}

// ---------------------------------------------------------------------------
// Caches

bool XGPane::IsLiveDrawing() const { return GetCanvasSettings().progressiveDrawing; }

// ---------------------------------------------------------------------------
// The canvas as the pane of screen path output

void XGCanvasOutputPane::GetPageSize(double* width, double* height) const {
  const XGPane* pane = itsContext->pane;
  const double w = pane != nullptr ? pane->itsCanvasWidth - 2 * pane->itsPageMargin : 0;
  const double h = pane != nullptr ? pane->itsCanvasHeight - 2 * pane->itsPageMargin : 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void XGCanvasOutputPane::PathMoveTo(const PathPoint& p) {
  if (itsContext->pane != nullptr) itsContext->pane->PathMoveTo(itsContext, p);
}

void XGCanvasOutputPane::PathLineTo(const PathPoint& p) {
  if (itsContext->pane != nullptr) itsContext->pane->PathLineTo(itsContext, p);
}

void XGCanvasOutputPane::PathCurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p) {
  if (itsContext->pane != nullptr) itsContext->pane->PathCurveTo(itsContext, c1, c2, p);
}

void XGCanvasOutputPane::CloseSubpath() { XGDrawContext::CloseSubpath(itsContext); }

void XGCanvasOutputPane::ResetPath() { XGDrawContext::ResetPath(itsContext); }

void XGCanvasOutputPane::SaveState() { XGDrawContext::SaveGState(itsContext); }

void XGCanvasOutputPane::RestoreState() { XGDrawContext::RestoreGState(itsContext); }

void XGCanvasOutputPane::DrawContextPath(XElement* element, int32_t closed, PathPaintKind kind,
                                         const xPaintStyleObject* pen) {
  if (itsContext->pane != nullptr) itsContext->pane->DrawContextPath(itsContext, element, closed, kind, pen);
}

int32_t XGCanvasOutputPane::GetDrawMode() const { return itsContext->drawMode; }

int32_t XGCanvasOutputPane::GetPointMarkFlags() const {
  return itsContext->showPoints != 0 && !IsPaintingMode(itsContext->drawMode) ? 1 : 0;
}

void XGCanvasOutputPane::GetDocumentArea(xBoundsRect* area) const {
  if (area != nullptr) *area = itsContext->documentArea;
}

double XGCanvasOutputPane::GetZoomPercent() const { return itsContext->zoom; }

double XGCanvasOutputPane::GetBackingScale() const { return itsContext->backingScale; }

void XGCanvasOutputPane::DrawHandleMarker(const PathPoint& p, int32_t highlight) {
  XGDrawContext* ctx = itsContext;
  if (ctx->pane == nullptr) return;
  const double point[2] = {p.x, p.y};
  ctx->pane->DrawHandleMarker(ctx, point, highlight);
}
