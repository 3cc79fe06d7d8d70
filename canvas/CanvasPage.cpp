// The canvas's scroll position for a point, whether the view is centred on
// a point, the conversions into a draw context's pixels, and the drawing of
// the grid, the page frame and the page sheet.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "geometry/BoundsRect.h"

namespace {

// The dashes of the canvas outline around the page and its lightening.
constexpr double kOuterFrameDashes[2] = {6, 4};
constexpr double kOuterFrameDashPhase = 1;
constexpr double kOuterFrameLightening = 0.5;
// How near the frame's centre a point counts as centred, in view pixels.
constexpr double kCentredTolerance = 1.0;

// The page inside the margin, or the whole canvas, in document units
// (top the lower edge).
xBoundsRect PageRect(const XGPane* pane, bool wholeCanvas) {
  const double inset = wholeCanvas ? 0 : pane->itsPageMargin;
  return xBoundsRect{inset - pane->itsOriginY, inset - pane->itsOriginX,
                     pane->itsCanvasHeight - inset - pane->itsOriginY,
                     pane->itsCanvasWidth - inset - pane->itsOriginX};
}

// The rectangle's four corners in the context's pixels as a closed path.
void AddCorners(const XGPane* pane, XGDrawContext* ctx, const xBoundsRect& r) {
  host::GraphicsContext* g = ctx->context;
  const double z = ctx->zoom, b = ctx->backingScale;
  double x, y;
  pane->DocumentToContext(&x, &y, ctx, r.left, r.top, z, b);
  g->MoveTo(x, y);
  pane->DocumentToContext(&x, &y, ctx, r.right, r.top, z, b);
  g->LineTo(x, y);
  pane->DocumentToContext(&x, &y, ctx, r.right, r.bottom, z, b);
  g->LineTo(x, y);
  pane->DocumentToContext(&x, &y, ctx, r.left, r.bottom, z, b);
  g->LineTo(x, y);
  g->ClosePath();
}

// The coordinate truncated to a multiple of the backing scale.
double OnScale(double c, double b) { return b > 0 ? std::trunc(c / b) * b : c; }

}  // namespace

void XGPane::GetScrollOriginForPoint(IntPoint* out, int32_t h, int32_t v, bool centre) {
  if (out == nullptr) return;
  int32_t fw = 0, fh = 0;
  GetFrameSize(&fw, &fh);
  const IntRect bounds = GetBounds();
  int32_t oh = centre ? h - fw / 2 : h;
  int32_t ov = centre ? v - fh / 2 : v;
  if (oh > bounds.right - fw) oh = bounds.right - fw;
  if (ov > bounds.bottom - fh) ov = bounds.bottom - fh;
  // A canvas narrower (or lower) than the frame is centred in it.
  if (oh < bounds.left) oh = bounds.right - bounds.left < fw ? (bounds.right - fw - bounds.left) / 2 : bounds.left;
  if (ov < bounds.top) ov = bounds.bottom - bounds.top < fh ? (bounds.bottom - fh - bounds.top) / 2 : bounds.top;
  out->h = oh;
  out->v = ov;
}

bool XGPane::IsCentredOnDocumentPoint(double x, double y) {
  double vx, vy;
  DocumentToView(&vx, &vy, x, y);
  // The frame's centre in view coordinates.
  const IntRect visible = GetVisibleRect();
  const int32_t ch = (visible.left + visible.right) / 2, cv = (visible.top + visible.bottom) / 2;
  return std::fabs(vx - ch) <= kCentredTolerance && std::fabs(vy - cv) <= kCentredTolerance;
}

void XGPane::ViewToContext(double* cx, double* cy, const XGDrawContext* ctx, double vx, double vy) const {
  const double left = ctx != nullptr ? ctx->pixelArea.left : 0;
  const double bottom = ctx != nullptr ? ctx->pixelArea.bottom : 0;
  *cx = vx - left;
  *cy = bottom - vy;
}

void XGPane::ViewRectToContext(host::Rect* out, const XGDrawContext* ctx, const IntRect& rect) const {
  double x0, y0, x1, y1;
  ViewToContext(&x0, &y0, ctx, rect.left, rect.top);
  ViewToContext(&x1, &y1, ctx, rect.right, rect.bottom);
  // From the first corner to the second; y falls from top to bottom, so the
  // rectangle is kept in its standard form (same area).
  *out = host::Rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

void XGPane::DocumentRectToContext(host::Rect* out, const XGDrawContext* ctx, const xBoundsRect& rect) const {
  const double zoom = ctx != nullptr ? ctx->zoom : itsZoom;
  const double scale = ctx != nullptr ? ctx->backingScale : 1;
  double x0, y0, x1, y1;
  DocumentToContext(&x0, &y0, ctx, rect.left, rect.top, zoom, scale);
  DocumentToContext(&x1, &y1, ctx, rect.right, rect.bottom, zoom, scale);
  *out = host::Rect{x0, y0, x1 - x0, y1 - y0};
}

void XGPane::DrawGrid(XGDrawContext* ctx) {
  if (ctx == nullptr || ctx->context == nullptr || itsShowGrid == 0 || !(itsGridSpacing > 0)) return;
  host::GraphicsContext* g = ctx->context;
  const CanvasSettings& settings = GetCanvasSettings();
  const bool dark = const_cast<XGPane*>(this)->IsDarkAppearance();
  const host::RGBA grid = dark && settings.hasDarkGuideColour ? settings.darkGuideColour : settings.guideColour;
  const host::RGBA axis{grid.red / 2, grid.green / 2, grid.blue / 2, 1};
  const double b = ctx->backingScale, z = ctx->zoom, s = itsGridSpacing;

  xBoundsRect area;
  const IntRect& p = ctx->pixelArea;
  ViewRectToDocument(&area, xBoundsRect{double(p.top), double(p.left), double(p.bottom), double(p.right)}, z / 100);
  const double firstX = std::trunc(area.left / s), lastX = std::trunc(area.right / s);
  const double firstY = std::trunc(area.top / s), lastY = std::trunc(area.bottom / s);
  // Lines denser than the context's pixels cannot be told apart; so many
  // would take the drawing with them.
  const double pixelsAcross = std::fabs(double(p.right - p.left)) * b + 2;
  const double pixelsDown = std::fabs(double(p.bottom - p.top)) * b + 2;
  if (!(lastX - firstX <= pixelsAcross) || !(lastY - firstY <= pixelsDown)) return;

  g->SaveGState();
  g->SetShouldAntialias(false);
  g->SetLineWidth(b);
  auto line = [&](double x0, double y0, double x1, double y1, bool origin) {
    g->SetStrokeColor(origin ? axis : grid);
    g->BeginPath();
    g->MoveTo(x0, y0);
    g->LineTo(x1, y1);
    g->StrokePath();
  };
  for (double i = firstX; i <= lastX; ++i) {
    double x0, y0, x1, y1;
    DocumentToContext(&x0, &y0, ctx, i * s, area.top, z, b);
    DocumentToContext(&x1, &y1, ctx, i * s, area.bottom, z, b);
    const double x = OnScale(x0, b);
    line(x, y0, x, y1, i == 0);
  }
  for (double j = firstY; j <= lastY; ++j) {
    double x0, y0, x1, y1;
    DocumentToContext(&x0, &y0, ctx, area.left, j * s, z, b);
    DocumentToContext(&x1, &y1, ctx, area.right, j * s, z, b);
    const double y = OnScale(y0, b);
    line(x0, y, x1, y, j == 0);
  }
  g->RestoreGState();
}

void XGPane::DrawPageFrame(XGDrawContext* ctx, int32_t outerFrame, int32_t antialias, double widthFactor) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  host::GraphicsContext* g = ctx->context;
  g->SaveGState();
  g->SetShouldAntialias(antialias != 0);
  g->SetBlendMode(host::BlendMode::kNormal);
  g->SetLineWidth(widthFactor * ctx->backingScale);
  g->SetStrokeColor(host::RGBA{0, 0, 0, 1});
  g->BeginPath();
  AddCorners(this, ctx, PageRect(this, false));
  g->StrokePath();
  if (outerFrame != 0 && itsPageMargin != 0) {
    const double grey = kOuterFrameLightening;
    g->SetStrokeColor(host::RGBA{grey, grey, grey, 1});
    g->SetLineDash(kOuterFrameDashPhase, kOuterFrameDashes, 2);
    g->BeginPath();
    AddCorners(this, ctx, PageRect(this, true));
    g->StrokePath();
  }
  g->RestoreGState();
}

void XGPane::DrawPageSheet(XGDrawContext* ctx, int32_t shadow) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  host::GraphicsContext* g = ctx->context;
  const double b = ctx->backingScale;
  g->SaveGState();
  g->SetShouldAntialias(false);
  g->SetLineWidth(b);
  double rgb[3] = {0, 0, 0};
  if (itsDocument != nullptr && !itsDocument->GetPageColor(rgb)) rgb[0] = rgb[1] = rgb[2] = 0;
  g->SetFillColor(host::RGBA{rgb[0], rgb[1], rgb[2], 1});
  g->BeginPath();
  AddCorners(this, ctx, PageRect(this, false));
  if (shadow != 0) g->SetShadow(itsPageShadowDX * b, itsPageShadowDY * b, itsPageShadowBlur * b);
  g->FillPath();
  g->RestoreGState();
}
