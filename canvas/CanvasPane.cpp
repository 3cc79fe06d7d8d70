// The canvas pane: construction, geometry and zoom, the conversions, the
// path callbacks and the painting of paths by draw mode, the page, and the
// layer caches' set-up.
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
#include "images/ImageCommon.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "widgets/CursorInfoPanes.h"
#include "widgets/PopupPanes.h"

SPIRELLE_REGISTER_CLASS(XGPane, CPanorama)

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

// The outline colour of role 3 before its lightening, and how much.
constexpr double kRole3Colour[3] = {0, 0, 1};
constexpr double kRole3Lightening = 0.66;
constexpr double kMemberLightening = 0.5;

// The grid's colours in the dark and light appearance.
constexpr host::RGBA kGridColourLight{0.8, 0.8, 0.9, 1};
constexpr host::RGBA kGridColourDark{0.35, 0.35, 0.4, 1};
// The page sheet's shadow and the page frame's colours.
constexpr double kPageShadowOffset = 2;
constexpr double kPageShadowBlur = 3;
constexpr host::RGBA kPageShadowColour{0, 0, 0, 0.35};
constexpr host::RGBA kPageFrameColour{0.55, 0.55, 0.55, 1};

void Lighten(double rgb[3], double amount) {
  for (int i = 0; i < 3; ++i) rgb[i] += (1 - rgb[i]) * amount;
}

host::RGBA ScreenColourOf(const xGradient_or_xColor* paint) {
  xColorObj color;
  if (paint->itsGradient != nullptr)
    paint->itsGradient->GetColorAt(&color, false, 0.5);
  else
    paint->CopyColorTo(&color);
  host::RGBA rgba;
  color.GetScreenRGB(&rgba.red, &rgba.green, &rgba.blue, false);
  rgba.alpha = 1;
  return rgba;
}

host::FillRule RuleOf(const xPaintStyleObject* pen) {
  return pen->itsFillRule == 0 ? host::FillRule::kWinding : host::FillRule::kEvenOdd;
}

bool IsPaintingMode(int32_t mode) {
  return mode == kDrawModePaint || mode == kDrawModePaintMinimumPixel || mode == kDrawModePaintQuality;
}

// The modes whose outlines may follow the backing scale.
bool IsSelectionOutlineMode(int32_t mode) {
  return mode == 4 || mode == 5 || mode == 8 || mode == 9 || mode == 12 || mode == 13;
}

// The path's box in context pixels, kept by the path callbacks for the
// gradients laid over it.
struct PathBox {
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  void Add(double x, double y) {
    if (!any) {
      minX = maxX = x, minY = maxY = y, any = true;
      return;
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
};
thread_local PathBox tPathBox;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

XGPane::XGPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing, double pageWidth, double pageHeight, double margin,
               double gridSpacing, XDoc* document, XGInformPane* informPane)
    : CPanorama(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsDocument(document),
      itsInformPane(informPane) {
  // Pending (window state of the document): XDoc::ShowZoom(100).
  CanvasGeometry g;
  g.SetPage(pageWidth, pageHeight, margin, gridSpacing);
  itsGridSpacing = g.gridSpacing;
  itsPageMargin = g.margin;
  itsCanvasWidth = g.canvasWidth;
  itsCanvasHeight = g.canvasHeight;
  itsOriginX = g.originX;
  itsOriginY = g.originY;
  SetMouseSensitive(true);
  for (int32_t i = 0; i < kCanvasHandleCount; ++i) {
    auto* handle = new xBooper(kCanvasHandleCreationOrder[i]);
    itsHandles[handle->kind - 1] = handle;
  }
  itsDocumentCache = NewCache(kCacheKinds[0]);
  itsOverlayCache = NewCache(kCacheKinds[1]);
  itsSelectionCache = NewCache(kCacheKinds[2]);
  itsEditedCache = NewCache(kCacheKinds[3]);
  itsComposedCache = NewCache(kCacheKinds[5]);
  for (int32_t i = 0; i < 6; ++i) itsContextCaches[i] = NewCache(kCacheKinds[6 + i]);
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
  for (xBooper*& handle : itsHandles) {
    delete handle;
    handle = nullptr;
  }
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
  return changed;
}

void XGPane::UpdatePanoramaBounds() {
  SetBounds(GetGeometry().PanoramaBounds());
  // Pending (the ruler scroll pane, the window's size limits): the rulers'
  // zero point (origin x zoom / 100) and their synchronisation; the
  // window's limits to the document's minimum window size.
}

void XGPane::ChangeSize(const IntRect& change, bool refresh) {
  CPanorama::ChangeSize(change, refresh);
  ClampScrollPosition(1, true);
}

void XGPane::BackingScaleChanged() { InvalidateDocumentLayer(3, 0); }

void XGPane::AppearanceChanged() { InvalidateDocumentLayer(3, 0); }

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
  double vx, vy;
  DocumentToView(&vx, &vy, x, y);
  ScrollByAndCalibrate(IntPoint{static_cast<int32_t>(vy), static_cast<int32_t>(vx)}, true, true);
}

void XGPane::GetScrollOriginForPoint(IntPoint* out, int32_t h, int32_t v, bool centre) {
  if (out == nullptr) return;
  int32_t fw = 0, fh = 0;
  GetFrameSize(&fw, &fh);
  int32_t oh = centre ? h - fw / 2 : h;
  int32_t ov = centre ? v - fh / 2 : v;
  const IntRect b = GetBounds();
  oh = std::max(std::min(oh, b.right - fw), b.left);
  ov = std::max(std::min(ov, b.bottom - fh), b.top);
  out->h = oh;
  out->v = ov;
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
  const double minimum = itsDocument != nullptr ? itsDocument->itsMinZoom : kMinimumZoom;
  const double maximum = itsDocument != nullptr ? itsDocument->itsMaxZoom : kMaximumZoom;
  if (itsZoom == maximum) return maximum;
  const double zoom = NextZoomIn(itsZoom, minimum, maximum);
  SetZoom(zoom, keepPoint, point, nullptr);
  return zoom;
}

double XGPane::ZoomOut(bool keepPoint, const double* point) {
  const double minimum = itsDocument != nullptr ? itsDocument->itsMinZoom : kMinimumZoom;
  const double maximum = itsDocument != nullptr ? itsDocument->itsMaxZoom : kMaximumZoom;
  if (itsZoom == minimum) return minimum;
  const double zoom = NextZoomOut(itsZoom, minimum, maximum);
  SetZoom(zoom, keepPoint, point, nullptr);
  return zoom;
}

void XGPane::SetZoom(double zoom, bool keepPoint, const double* point, const IntRect*) {
  if (zoom == itsZoom) return;
  // The frame centre in panorama coordinates, scaled to the new zoom: the
  // same document point.
  const IntRect visible = GetVisibleRect();
  const double ratio = zoom / itsZoom;
  const double centreH = (visible.left + visible.right) / 2.0 * ratio;
  const double centreV = (visible.top + visible.bottom) / 2.0 * ratio;
  // Pending (overlays): AnimateZoomRect, which does nothing on the canvas.
  itsZoom = zoom;
  // Pending (the ruler scroll pane, the window state): the rulers' scale
  // zoom x 0.01 and XDoc::ShowZoom.
  UpdatePanoramaBounds();
  InvalidateDocumentLayer(3, 0);
  if (!keepPoint) return;
  double th = centreH, tv = centreV;
  if (point != nullptr) DocumentToView(&th, &tv, point[0], point[1]);
  IntPoint origin;
  GetScrollOriginForPoint(&origin, static_cast<int32_t>(th), static_cast<int32_t>(tv), true);
  ScrollByAndCalibrate(origin, true, false);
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

void XGPane::ViewToContext(double* cx, double* cy, const XGDrawContext* ctx, double vx, double vy) const {
  const double scale = ctx != nullptr ? ctx->backingScale : 1;
  const double left = ctx != nullptr ? ctx->pixelArea.left : 0;
  const double bottom = ctx != nullptr ? ctx->pixelArea.bottom : 0;
  *cx = (vx - left) * scale;
  *cy = (bottom - vy) * scale;
}

void XGPane::ViewRectToContext(host::Rect* out, const XGDrawContext* ctx, const IntRect& rect) const {
  double x0, y0, x1, y1;
  ViewToContext(&x0, &y0, ctx, rect.left, rect.bottom);
  ViewToContext(&x1, &y1, ctx, rect.right, rect.top);
  *out = host::Rect{x0, y0, x1 - x0, y1 - y0};
}

void XGPane::DocumentRectToContext(host::Rect* out, const XGDrawContext* ctx, const xBoundsRect& rect) const {
  const double zoom = ctx != nullptr ? ctx->zoom : itsZoom;
  const double scale = ctx != nullptr ? ctx->backingScale : 1;
  double x0, y0, x1, y1;
  DocumentToContext(&x0, &y0, ctx, rect.left, rect.top, zoom, scale);
  DocumentToContext(&x1, &y1, ctx, rect.right, rect.bottom, zoom, scale);
  *out = host::Rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// ---------------------------------------------------------------------------
// Path callbacks and painting

void XGPane::PathMoveTo(XGDrawContext* ctx, const PathPoint& p) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  double x, y;
  DocumentToContext(&x, &y, ctx, p.x, p.y, ctx->zoom, ctx->backingScale);
  if (!ctx->hasPath) tPathBox.any = false;
  tPathBox.Add(x, y);
  ctx->context->MoveTo(x, y);
  ctx->hasPath = true;
}

void XGPane::PathLineTo(XGDrawContext* ctx, const PathPoint& p) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  double x, y;
  DocumentToContext(&x, &y, ctx, p.x, p.y, ctx->zoom, ctx->backingScale);
  if (!ctx->hasPath) tPathBox.any = false;
  tPathBox.Add(x, y);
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
  if (!ctx->hasPath) tPathBox.any = false;
  tPathBox.Add(x1, y1), tPathBox.Add(x2, y2), tPathBox.Add(x, y);
  ctx->context->CurveTo(x1, y1, x2, y2, x, y);
  ctx->hasPath = true;
}

double XGPane::ApplyLineStyle(XGDrawContext* ctx, const xPaintStyleObject* pen, bool stroke) {
  if (ctx == nullptr || ctx->context == nullptr) return 0;
  host::GraphicsContext* g = ctx->context;
  const int32_t mode = ctx->drawMode;
  const double scale = ctx->backingScale;
  double width;
  if (IsPaintingMode(mode)) {
    const double thickness = pen != nullptr ? std::fabs(pen->itsThickness) : 1;
    width = ctx->zoom / 100 * scale * thickness;
    if (mode == kDrawModePaintMinimumPixel) {
      const bool strokes = pen != nullptr && pen->PaintsStroke();
      width = strokes ? std::max(width, scale) : scale;
    } else if (mode == kDrawModePaintQuality) {
      static constexpr double kMinimum[4] = {0, 0.5, 0.4, 0.2};
      if (ctx->quality >= 1 && ctx->quality <= 3) width = std::max(width, kMinimum[ctx->quality]);
    }
    if (pen != nullptr) {
      g->SetLineJoin(static_cast<host::LineJoin>(pen->itsLineJoin >= 0 && pen->itsLineJoin <= 2 ? pen->itsLineJoin : 0));
      g->SetLineCap(static_cast<host::LineCap>(pen->itsLineCap >= 0 && pen->itsLineCap <= 2 ? pen->itsLineCap : 0));
      g->SetMiterLimit(pen->itsMiterLimit);
    }
    const bool overprints =
        pen != nullptr && ctx->overprintPreview != 0 && (stroke ? pen->itsOverprintStroke : pen->itsOverprintFill) != 0;
    g->SetBlendMode(overprints ? host::BlendMode::kDarken : host::BlendMode::kNormal);
  } else {
    width = 1;
    if (IsSelectionOutlineMode(mode) && GetCanvasSettings().widerSelectionOutlines) width = scale;
    const host::RGBA outline{ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], ctx->outlineColor[3]};
    g->SetStrokeColor(outline);
    g->SetFillColor(outline);
    g->SetLineJoin(host::LineJoin::kMiter);
    g->SetLineCap(host::LineCap::kButt);
    g->SetBlendMode(mode == kDrawModeOverlayPainted || mode == kDrawModeOverlayOutline ? host::BlendMode::kDarken
                                                                                        : host::BlendMode::kNormal);
  }
  g->SetLineWidth(width);
  return width;
}

void XGPane::DrawContextPath(XGDrawContext* ctx, XElement*, int32_t closed, int32_t kind,
                             const xPaintStyleObject* pen) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  host::GraphicsContext* g = ctx->context;
  if (pen == nullptr || !ctx->hasPath) {
    XGDrawContext::ResetPath(ctx);
    return;
  }
  if (closed != 0) g->ClosePath();
  const int32_t mode = ctx->drawMode;
  const int32_t type = pen->itsPaintType;
  const bool clipType = type == kPaintClip || type == kPaintSeparateStroke;

  if (clipType && mode != kDrawModeOutline) {
    // A clipping mask clips instead of drawing.
    g->Clip(type == kPaintClip ? RuleOf(pen) : host::FillRule::kWinding);
    XGDrawContext::ResetPath(ctx);
    return;
  }
  if (!IsPaintingMode(mode)) {
    ApplyLineStyle(ctx, pen, true);
    const bool fills = pen->PaintsFill();
    if ((mode == kDrawModeEditedFirstPainted || mode == kDrawModeEditedFirstOutline) && fills)
      g->FillPath(RuleOf(pen));
    else
      g->StrokePath();
    g->SetBlendMode(host::BlendMode::kNormal);
    XGDrawContext::ResetPath(ctx);
    return;
  }

  const PathBox box = tPathBox;
  const host::Rect rect{box.minX, box.minY, box.maxX - box.minX, box.maxY - box.minY};
  auto fillWith = [&](const xGradient_or_xColor* paint, host::FillRule rule) {
    if (paint == nullptr) return;
    ApplyLineStyle(ctx, pen, false);
    if (paint->itsGradient != nullptr) {
      paint->itsGradient->Draw(rect, true, g, rule == host::FillRule::kEvenOdd ? 1 : 0, nullptr);
      g->BeginPath();
    } else {
      g->SetFillColor(ScreenColourOf(paint));
      g->FillPath(rule);
    }
  };
  auto strokeWith = [&](const xGradient_or_xColor* paint) {
    if (paint == nullptr) return;
    ApplyLineStyle(ctx, pen, true);
    g->SetStrokeColor(ScreenColourOf(paint));
    g->StrokePath();
  };
  switch (type) {
    case kPaintStroke:
    case kPaintOutline:
      if (kind == PaintWidthOutline)
        fillWith(pen->itsStrokePaint, host::FillRule::kWinding);
      else if (kind != PaintPenOnly)
        strokeWith(pen->itsStrokePaint);
      break;
    case kPaintFill:
      fillWith(pen->itsFillPaint, RuleOf(pen));
      break;
    case kPaintFillAndStroke:
      if (pen->itsFillPaint != nullptr && pen->itsStrokePaint != nullptr && pen->itsFillPaint->itsGradient == nullptr &&
          (ctx->overprintPreview == 0 || pen->itsOverprintFill == pen->itsOverprintStroke)) {
        ApplyLineStyle(ctx, pen, true);
        g->SetFillColor(ScreenColourOf(pen->itsFillPaint));
        g->SetStrokeColor(ScreenColourOf(pen->itsStrokePaint));
        g->FillAndStrokePath(RuleOf(pen));
      } else {
        // A gradient fill consumes the path: the compound strokes apart.
        fillWith(pen->itsFillPaint, RuleOf(pen));
      }
      break;
    case kPaintClip:
    case kPaintSeparateStroke:
      // Only in outline view (mode 1) does a mask show as a line.
      strokeWith(pen->itsStrokePaint != nullptr ? pen->itsStrokePaint : pen->itsFillPaint);
      break;
    default:
      break;
  }
  g->SetBlendMode(host::BlendMode::kNormal);
  XGDrawContext::ResetPath(ctx);
}

void XGPane::GetOutlineColor(double rgba[4], const XElement* layer, int32_t role, bool member) const {
  rgba[0] = rgba[1] = rgba[2] = 0;
  rgba[3] = 1;
  if (role == 3) {
    for (int i = 0; i < 3; ++i) rgba[i] = kRole3Colour[i];
    Lighten(rgba, kRole3Lightening);
  } else if (role == 1 || role == 2 || role == 4) {
    const auto* godFather = dynamic_cast<const XGodFather*>(layer);
    xColorObj colour;
    bool got = false;
    if (godFather != nullptr) {
      if (role == 1) got = godFather->GetLayerSelectionColor(&colour);
      if (role == 2) got = godFather->GetLayerLiveColor(&colour);
      if (role == 4) got = godFather->GetLayerSecondarySelectionColor(&colour);
    }
    if (got) colour.GetScreenRGB(&rgba[0], &rgba[1], &rgba[2], false);
  }
  if (member) Lighten(rgba, kMemberLightening);
}

// ---------------------------------------------------------------------------
// The page

namespace {

xBoundsRect PageRect(const XGPane* pane) {
  const double w = pane->itsCanvasWidth - 2 * pane->itsPageMargin;
  const double h = pane->itsCanvasHeight - 2 * pane->itsPageMargin;
  return xBoundsRect{-h / 2, -w / 2, h / 2, w / 2};
}

}  // namespace

void XGPane::DrawPageSheet(XGDrawContext* ctx, int32_t flag) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  host::GraphicsContext* g = ctx->context;
  host::Rect page;
  DocumentRectToContext(&page, ctx, PageRect(this));
  host::RGBA colour{1, 1, 1, 1};
  if (itsDocument != nullptr && itsDocument->itsDocSetup != nullptr && itsDocument->itsDocSetup->itsPageColor != nullptr)
    itsDocument->itsDocSetup->itsPageColor->GetScreenRGB(&colour.red, &colour.green, &colour.blue, false);
  g->SaveGState();
  if (flag != 0) {
    const double s = ctx->backingScale;
    g->SetShadowWithColor(kPageShadowOffset * s, -kPageShadowOffset * s, kPageShadowBlur * s, kPageShadowColour);
  }
  g->SetFillColor(colour);
  g->FillRect(page);
  g->RestoreGState();
}

void XGPane::DrawPageFrame(XGDrawContext* ctx, int32_t a, int32_t b, double width) {
  if (ctx == nullptr || ctx->context == nullptr || a == 0) return;
  host::GraphicsContext* g = ctx->context;
  host::Rect page;
  DocumentRectToContext(&page, ctx, PageRect(this));
  const double w = width * ctx->backingScale;
  // On pixel centres: the frame lies just outside the page.
  const host::Rect frame{page.x - w / 2, page.y - w / 2, page.width + w, page.height + w};
  g->SaveGState();
  g->SetBlendMode(host::BlendMode::kNormal);
  g->SetStrokeColor(b != 0 ? host::RGBA{0, 0, 0, 1} : kPageFrameColour);
  g->SetLineWidth(w);
  g->StrokeRect(frame);
  g->RestoreGState();
}

void XGPane::DrawGrid(XGDrawContext* ctx) {
  if (ctx == nullptr || ctx->context == nullptr || itsShowGrid == 0 || !(itsGridSpacing > 0)) return;
  host::GraphicsContext* g = ctx->context;
  const xBoundsRect area = ctx->documentArea;
  const double step = itsGridSpacing;
  // Lines too dense to tell apart are not drawn.
  const double pixels = step * ctx->zoom / 100 * ctx->backingScale;
  if (!(pixels >= 2)) return;
  g->SaveGState();
  g->SetShouldAntialias(false);
  g->SetStrokeColor(GetCanvasSettings().darkCanvas ? kGridColourDark : kGridColourLight);
  g->SetLineWidth(ctx->backingScale);
  g->BeginPath();
  for (double x = std::ceil(area.left / step) * step; x <= area.right; x += step) {
    double x0, y0, x1, y1;
    DocumentToContext(&x0, &y0, ctx, x, area.top, ctx->zoom, ctx->backingScale);
    DocumentToContext(&x1, &y1, ctx, x, area.bottom, ctx->zoom, ctx->backingScale);
    // One-pixel lines sit on pixel centres.
    x0 = std::floor(x0) + 0.5;
    g->MoveTo(x0, y0);
    g->LineTo(x0, y1);
  }
  for (double y = std::ceil(area.top / step) * step; y <= area.bottom; y += step) {
    double x0, y0, x1, y1;
    DocumentToContext(&x0, &y0, ctx, area.left, y, ctx->zoom, ctx->backingScale);
    DocumentToContext(&x1, &y1, ctx, area.right, y, ctx->zoom, ctx->backingScale);
    y0 = std::floor(y0) + 0.5;
    g->MoveTo(x0, y0);
    g->LineTo(x1, y0);
  }
  g->StrokePath();
  g->RestoreGState();
}

int32_t XGPane::DrawImageElementPixels(XGDrawContext* ctx, XElement* element, int32_t, int32_t inJob) {
  if (ctx == nullptr || element == nullptr || ctx->world == nullptr || !element->IsRasterImage()) return 0;
  auto* image = dynamic_cast<XImageCommon*>(element);
  if (image == nullptr) return 0;
  u_XGWorld* world = ctx->world;
  if (!world->HasPixels()) return 0;
  // What the open context drew comes into the world first; the pixels are
  // written straight; the context is opened again over them.
  const bool wasOpen = ctx->worldContext != nullptr;
  XGDrawContext::CloseWorldContext(ctx);
  xPixelBufferInfo info;
  world->GetPixelInfo(&info);
  int32_t result = 0;
  if (info.bitsPerPixel == 32 && info.data != nullptr) {
    // Pixel (c, r) shows the view point area.left + (c + 0.5) / scale,
    // area.top + (r + 0.5) / scale.
    const double scale = ctx->backingScale > 0 ? ctx->backingScale : 1;
    const double f = ctx->zoom / 100;
    ImageViewMapping mapping;
    double x0, y0;
    ViewToDocumentAtScale(&x0, &y0, ctx->pixelArea.left + 0.5 / scale, ctx->pixelArea.top + 0.5 / scale, f);
    mapping.originX = x0;
    mapping.originY = y0;
    mapping.columnStepX = 1 / (scale * f);
    mapping.columnStepY = 0;
    mapping.rowStepX = 0;
    mapping.rowStepY = -1 / (scale * f);
    const int32_t rows = info.rows;
    const int32_t columns = world->GetWidth();
    result = image->DrawStepsThreaded(false, &info, 0, MakeBandPosition(rows, columns), 0, 1, 1, 1, &mapping,
                                      inJob != 0);
  }
  world->EndPixelAccess(&info);
  if (wasOpen) XGDrawContext::ReopenWorldContext(ctx);
  return result;
}

// ---------------------------------------------------------------------------
// Caches

void XGPane::SetupLayerCache(bool allocate, const IntRect* rect, XCachedGraphics* target, XCachedGraphics* source,
                             bool drawPage, bool composite) {
  if (target == nullptr) return;
  target->ReleaseAll();
  if (!allocate) return;
  IntRect r{1, 1, -1, -1};
  if (rect != nullptr)
    r = *rect;
  else if (source != nullptr)
    source->GetIntBounds(&r);
  if (r.left >= r.right || r.top >= r.bottom) return;
  // A pane outside any window has no backing scale yet: one pixel a point.
  const double scale = GetBackingScale();
  target->Allocate(&r, scale > 0 ? scale : 1);
  if (drawPage) {
    XGDrawContext ctx;
    XGDrawContext::InitForCache(&ctx, target, 0, true, this);
    CopyViewOptions(&ctx);
    ctx.zoom = itsZoom;
    ctx.drawPass = kDrawPassView;
    XGDrawContext::UpdateDocumentArea(&ctx);
    // The canvas's ground, the page sheet and (unless it lies on top) the grid.
    DrawPageLayer(&ctx);
    XGDrawContext::Release(&ctx);
    target->SetImageDirty(1);
  }
  if (source != nullptr && composite && source->HasStorage()) target->CompositeCache(source, false);
}

void XGPane::SetupLayerCacheFrom(XCachedGraphics* target, const IntRect* rect, XCachedGraphics* source,
                                 bool drawPage, bool composite) {
  if (target == nullptr) return;
  SetupLayerCache(true, rect, target, source, drawPage, composite);
}

void XGPane::ReleaseLayerCache(XCachedGraphics* cache) {
  if (cache == nullptr) return;
  SetupLayerCache(false, nullptr, cache, nullptr, false, false);
}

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

void XGCanvasOutputPane::DrawHandleMarker(const PathPoint& p, int32_t) {
  XGDrawContext* ctx = itsContext;
  if (ctx->context == nullptr || ctx->pane == nullptr) return;
  double x, y;
  ctx->pane->DocumentToContext(&x, &y, ctx, p.x, p.y, ctx->zoom, ctx->backingScale);
  // A mark 4 pixels wide, apart from the path being built.
  const double half = 2 * ctx->backingScale;
  ctx->context->SaveGState();
  ctx->context->SetFillColor(host::RGBA{ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], 1});
  ctx->context->FillRect(host::Rect{x - half, y - half, 2 * half, 2 * half});
  ctx->context->RestoreGState();
}
