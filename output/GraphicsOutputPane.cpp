/*
 * Draws paths into a host graphics context. The path calls pass each point on to the context and
 * also widen a bounding box, which DrawContextPath needs to lay a gradient over the path.
 * DrawContextPath paints what was built so far as the pen asks and then resets, so path and box
 * always start afresh together for the next path.
 */
#include "output/GraphicsOutputPane.h"

#include <cmath>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "host/Graphics.h"

namespace {

// The colour a paint shows on screen; a gradient shows its middle colour
// where it cannot be laid over an area (strokes).
host::RGBA ScreenColorOf(const xGradient_or_xColor* paint) {
  xColorObj color;
  if (paint->itsGradient)
    paint->itsGradient->GetColorAt(&color, false, 0.5);
  else
    paint->CopyColorTo(&color);
  host::RGBA rgba;
  color.GetScreenRGB(&rgba.red, &rgba.green, &rgba.blue, false);
  return rgba;
}

host::FillRule RuleOf(const xPaintStyleObject* pen) {
  return pen->itsFillRule == 0 ? host::FillRule::kWinding : host::FillRule::kEvenOdd;
}

}  // namespace

GraphicsOutputPane::GraphicsOutputPane(host::GraphicsContext* context, double pageWidth, double pageHeight)
    : itsContext(context), itsPageWidth(pageWidth), itsPageHeight(pageHeight) {}

GraphicsOutputPane::~GraphicsOutputPane() = default;

void GraphicsOutputPane::GetPageSize(double* width, double* height) const {
  if (width) *width = itsPageWidth;
  if (height) *height = itsPageHeight;
}

void GraphicsOutputPane::Extend(const PathPoint& p) {
  // The first point sets the box instead of widening it, so the origin is not drawn in: (10, 20)
  // and then (4, 30) give x 4 to 10 and y 20 to 30.
  if (!itsHasPoints) {
    itsMinX = itsMaxX = p.x;
    itsMinY = itsMaxY = p.y;
    itsHasPoints = true;
    return;
  }
  itsMinX = std::fmin(itsMinX, p.x), itsMaxX = std::fmax(itsMaxX, p.x);
  itsMinY = std::fmin(itsMinY, p.y), itsMaxY = std::fmax(itsMaxY, p.y);
}

void GraphicsOutputPane::PathMoveTo(const PathPoint& p) {
  Extend(p);
  itsContext->MoveTo(p.x, p.y);
}

void GraphicsOutputPane::PathLineTo(const PathPoint& p) {
  Extend(p);
  itsContext->LineTo(p.x, p.y);
}

void GraphicsOutputPane::PathCurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p) {
  // Control points count too, so the box may be larger than the curve but never cuts it. From (0,
  // 0) over (0, 40) and (100, 40) to (100, 0) the box is 40 high, while the curve reaches only 30.
  Extend(c1), Extend(c2), Extend(p);
  itsContext->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}

void GraphicsOutputPane::CloseSubpath() {
  itsContext->ClosePath();
}

void GraphicsOutputPane::ResetPath() {
  itsContext->BeginPath();
  // The old limits stay in place; clearing the flag is enough, as the next point overwrites them.
  itsHasPoints = false;
}

void GraphicsOutputPane::SaveState() {
  itsContext->SaveGState();
}
void GraphicsOutputPane::RestoreState() {
  itsContext->RestoreGState();
}

void GraphicsOutputPane::GetDocumentArea(xBoundsRect* area) const {
  if (area) *area = itsArea;
}

void GraphicsOutputPane::DrawHandleMarker(const PathPoint& p, int32_t) {
  // A small square of 4 device pixels, drawn apart from the path.
  const double scale = itsZoom / 100 * itsBackingScale;
  // At zoom 200 and backing scale 2 the scale is 4, so half is 0.5 and the side is 1 unit, or 4
  // device pixels. A scale of 0 would divide by zero and takes 2 units instead.
  const double half = scale > 0 ? 2 / scale : 2;
  itsContext->SaveGState();
  itsContext->SetFillColor(host::RGBA{0, 0, 0, 1});
  itsContext->FillRect(host::Rect{p.x - half, p.y - half, 2 * half, 2 * half});
  itsContext->RestoreGState();
  ++itsMarkers;
}

void GraphicsOutputPane::DrawContextPath(XElement*, int32_t closed, PathPaintKind kind,
                                         const xPaintStyleObject* pen) {
  host::GraphicsContext* g = itsContext;
  if (!pen) {
    // Without a pen the path is dropped unpainted, so that its points do not join the next one.
    ResetPath();
    return;
  }
  if (closed) g->ClosePath();
  g->SetLineWidth(std::fabs(pen->itsThickness));
  // A join or cap outside 0 to 2 becomes 0 before the cast, so the host enum gets no value beyond
  // that range.
  g->SetLineJoin(
      static_cast<host::LineJoin>(pen->itsLineJoin >= 0 && pen->itsLineJoin <= 2 ? pen->itsLineJoin : 0));
  g->SetLineCap(
      static_cast<host::LineCap>(pen->itsLineCap >= 0 && pen->itsLineCap <= 2 ? pen->itsLineCap : 0));
  g->SetMiterLimit(pen->itsMiterLimit);
  // Covers the points of the path only; the line width is not added.
  const host::Rect box{itsMinX, itsMinY, itsMaxX - itsMinX, itsMaxY - itsMinY};

  // An area painted with a paint: a gradient is laid over the path's box.
  auto fillWith = [&](const xGradient_or_xColor* paint, host::FillRule rule) {
    if (!paint) return;
    if (paint->itsGradient) {
      paint->itsGradient->Draw(box, true, g, rule == host::FillRule::kEvenOdd ? 1 : 0, nullptr);
      // After a gradient the path is emptied, so nothing later in this call could stroke it.
      g->BeginPath();
    } else {
      g->SetFillColor(ScreenColorOf(paint));
      g->FillPath(rule);
    }
  };
  auto strokeWith = [&](const xGradient_or_xColor* paint) {
    if (!paint) return;
    g->SetStrokeColor(ScreenColorOf(paint));
    g->StrokePath();
  };

  switch (pen->itsPaintType) {
    case kPaintStroke:
    case 6:
      // PaintWidthOutline fills the path with the stroke paint, by the winding rule whatever the
      // pen's own rule is. PaintPenOnly paints nothing here.
      if (kind == PaintWidthOutline)
        fillWith(pen->itsStrokePaint, host::FillRule::kWinding);
      else if (kind != PaintPenOnly)
        strokeWith(pen->itsStrokePaint);
      break;
    case kPaintFill:
      fillWith(pen->itsFillPaint, RuleOf(pen));
      break;
    case kPaintFillAndStroke:
      // Fill and stroke are painted in one call, since a separate fill could use up the path
      // before the stroke. Without a stroke paint the other branch just fills.
      if (pen->itsFillPaint && pen->itsStrokePaint && !pen->itsFillPaint->itsGradient) {
        g->SetFillColor(ScreenColorOf(pen->itsFillPaint));
        g->SetStrokeColor(ScreenColorOf(pen->itsStrokePaint));
        g->FillAndStrokePath(RuleOf(pen));
      } else {
        // A gradient fill consumes the path: as in file output, a gradient
        // fill paints no stroke (the compound path strokes apart).
        fillWith(pen->itsFillPaint, RuleOf(pen));
      }
      break;
    case 4:
    case 5:
      // The clip is not undone here, so it holds for later drawing until the caller's
      // RestoreState; a SaveState must come before it. Type 5 ignores the pen's fill rule.
      g->Clip(pen->itsPaintType == 4 ? RuleOf(pen) : host::FillRule::kWinding);
      break;
    default:
      break;
  }
  // Reached for each paint type, also those that paint nothing, so no points are left over for the
  // next path.
  ResetPath();
}
