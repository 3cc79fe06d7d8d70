// What the canvas draws straight into the view above its caches: the
// measuring line with its end marks and shaded box (and the readout that
// follows it), the dashed rectangle of a zoom drag, and the hint bubble
// with chasing arrows while the canvas is busy.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "host/App.h"
#include "host/Graphics.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/ChasingArrows.h"
#include "widgets/ControlMetrics.h"
#include "widgets/CursorInfoPanes.h"
#include "widgets/TextLine.h"

// Coinciding ends hide the readout, as they have no direction to report. Otherwise the two
// distances go in as absolute values while the angle keeps its sign, in radians: (0, 0) to (3, -4)
// gives 3, 4, length 5 and about -0.927.
void XGPane::UpdateMeasureReadout(double x1, double y1, double x2, double y2) {
  if (itsCursorInfoRuler == nullptr) return;
  if (x1 == x2 && y1 == y2) {
    itsCursorInfoRuler->Hide();
    return;
  }
  IntPoint frame;
  DocumentToFramePoint(&frame, x2, y2);
  const int32_t unit = GetCanvasSettings().displayUnit;
  const double dx = x2 - x1, dy = y2 - y1;
  const auto length = [unit](double v) { return ConvertLength(1, unit, v); };
  itsCursorInfoRuler->ShowMeasurement(length(x2), length(y2), length(std::fabs(dx)), length(std::fabs(dy)),
                                      length(std::sqrt(dx * dx + dy * dy)), std::atan2(dy, dx));
  itsCursorInfoRuler->PlaceNear(frame.h, frame.v, this);
}

namespace {

void AddCircle(host::GraphicsContext* g, const host::Point& c, double r) {
  g->AddEllipseInRect(host::Rect{c.x - r, c.y - r, 2 * r, 2 * r});
}

// A point on the edge counts as outside. ClipOutEnds needs the test because, under the even-odd
// rule, a circle outside the area would be added to the clip instead of cut from it.
bool StrictlyInside(const host::Rect& area, const host::Point& p) {
  return p.x > area.x && p.x < area.x + area.width && p.y > area.y && p.y < area.y + area.height;
}

// The drawing area less the end circles that lie inside it.
void ClipOutEnds(host::GraphicsContext* g, const host::Rect& area, const host::Point& s, const host::Point& e,
                 double r) {
  // A spot inside the area and one circle is enclosed twice, so even-odd drops it. The result
  // narrows the clip in force, which is why callers save the state first.
  g->BeginPath();
  g->AddRect(area);
  if (StrictlyInside(area, s)) AddCircle(g, s, r);
  if (StrictlyInside(area, e)) AddCircle(g, e, r);
  g->Clip(host::FillRule::kEvenOdd);
}

// The 3-wide stroke in the caller's colour shows as a dark rim on both sides of the 1-wide white
// ring. The restore brings back the caller's stroke for the four ticks, each 2c long and centred
// on the circle: with r = 6 and c = 2 the right one runs from p.x + 4 to p.x + 8.
void EndMark(host::GraphicsContext* g, const host::Point& p, double r, double c) {
  g->SaveGState();
  g->SetLineWidth(3);
  g->BeginPath();
  AddCircle(g, p, r);
  g->FillAndStrokePath();
  g->SetLineWidth(1);
  g->SetStrokeColor(host::RGBA{1, 1, 1, 1});
  g->BeginPath();
  AddCircle(g, p, r);
  g->StrokePath();
  g->RestoreGState();
  g->BeginPath();
  g->MoveTo(p.x - r - c, p.y);
  g->LineTo(p.x - r + c, p.y);
  g->MoveTo(p.x + r - c, p.y);
  g->LineTo(p.x + r + c, p.y);
  g->MoveTo(p.x, p.y - r - c);
  g->LineTo(p.x, p.y - r + c);
  g->MoveTo(p.x, p.y + r - c);
  g->LineTo(p.x, p.y + r + c);
  g->StrokePath();
}

}  // namespace

void XGPane::DrawMeasureOverlay(host::GraphicsContext* g, const IntRect& updateRect) {
  const double* a = itsMeasureStart;
  const double* b = itsMeasureEnd;
  if ((a[0] == b[0] && a[1] == b[1]) || g == nullptr) return;
  if (updateRect.left >= updateRect.right || updateRect.top >= updateRect.bottom) return;
  const double r = itsMeasureMarkRadius, c = itsMeasureCrossLength;
  // A view context over the update rect places document points in the
  // translated view context.
  XGDrawContext view;
  XGDrawContext::Init(&view, nullptr, &updateRect, nullptr, 0, this);
  double sx, sy, ex, ey;
  DocumentToContext(&sx, &sy, &view, a[0], a[1], itsZoom, 1);
  DocumentToContext(&ex, &ey, &view, b[0], b[1], itsZoom, 1);
  // The ends move to pixel centres, 10.7 to 10.5 for instance, so that level and upright lines and
  // the box's edges sit evenly on a pixel row or column.
  const host::Point s{std::trunc(sx) + 0.5, std::trunc(sy) + 0.5};
  const host::Point e{std::trunc(ex) + 0.5, std::trunc(ey) + 0.5};
  const host::Rect box{std::min(s.x, e.x), std::min(s.y, e.y), std::fabs(e.x - s.x), std::fabs(e.y - s.y)};
  host::Rect area;
  ViewRectToContext(&area, &view, updateRect);
  XGDrawContext::Release(&view);
  InsetCGRect(&area, -(r + 1), -(r - 1));
  // Compared after the move to pixel centres: ends at 20.2 and 20.9 both become 20.5, count as
  // level and get neither box nor shading.
  const bool diagonal = s.x != e.x && s.y != e.y;

  g->SaveGState();
  g->SetShouldAntialias(true);
  g->SetLineWidth(0.75);
  g->SaveGState();
  g->SetStrokeColor(host::RGBA{0, 0, 0, 0.75});
  g->SetFillColor(host::RGBA{0, 0, 0, 0.1});
  EndMark(g, s, r, c);
  EndMark(g, e, r, c);
  if (itsMeasureState == 0 && diagonal) {
    g->SaveGState();
    ClipOutEnds(g, area, s, e, r);
    // Area and box together under even-odd leave what surrounds the box, so the fill darkens
    // everything but the box and the end circles. Any part of the box beyond the area stays
    // excluded by the previous clip.
    g->BeginPath();
    g->AddRect(area);
    g->AddRect(box);
    g->Clip(host::FillRule::kEvenOdd);
    g->SetFillColor(host::RGBA{0, 0, 0, 0.33});
    g->FillRect(area);
    g->RestoreGState();
  }
  g->SaveGState();
  ClipOutEnds(g, area, s, e, r);
  g->BeginPath();
  g->MoveTo(s.x, s.y);
  g->LineTo(e.x, e.y);
  g->StrokePath();
  if (diagonal) {
    g->SaveGState();
    g->SetLineWidth(3);
    g->SetStrokeColor(host::RGBA{0, 0, 0, 0.5});
    g->StrokeRect(box);
    g->SetLineWidth(1);
    const double dash[2] = {3, 3};
    g->SetLineDash(1, dash, 2);
    g->SetStrokeColor(host::RGBA{1, 1, 1, 1});
    g->StrokeRect(box);
    g->RestoreGState();
  }
  g->RestoreGState();
  g->RestoreGState();
  g->RestoreGState();
}

void XGPane::DrawZoomMarquee(host::GraphicsContext* g, const host::Point& origin) {
  if (g == nullptr || itsZoomMarquee.left >= itsZoomMarquee.right || itsZoomMarquee.top >= itsZoomMarquee.bottom)
    return;
  host::Rect r = PaneToCocoaRect(PanoramaToFrameRect(itsZoomMarquee));
  r.x -= origin.x;
  r.y -= origin.y;
  // The negative outset pulls the edges in by half a unit, so the 1-wide line covers whole pixels:
  // edges at 10 and 20 become 10.5 and 19.5.
  OutsetCGRect(&r, -0.5);
  g->SaveGState();
  g->SetLineWidth(1);
  const double dash[2] = {2, 2};
  g->SetLineDash(1, dash, 2);
  g->SetStrokeColor(host::RGBA{0, 0, 0, 1});
  g->StrokeRect(r);
  g->RestoreGState();
}

void XGPane::DrawHintBubble(host::GraphicsContext* g, int32_t, const IntRect& frameRect) {
  if (g == nullptr || frameRect.left >= frameRect.right || frameRect.top >= frameRect.bottom || itsHintPhase == 0)
    return;
  const double now = host::MonotonicSeconds();
  // However late a draw comes, the arrows move one step and the wait restarts from now. Nothing
  // here asks for another draw, so the animation depends on the view being redrawn.
  if (now > itsHintStepTime + kHintStepSeconds) {
    itsHintStepTime = now;
    ++itsHintFrame;
  }
  xCFStringHandler text;
  text.SetResString(kHintStringList, itsHintPhase == 2 ? kHintTextDrawing : kHintTextLayers);
  const host::UnicodeString& words = text.GetCFString();
  const double a = GetChasingArrowsSize(1);
  TextLineStyle style;
  style.colour = host::RGBA{1, 1, 1, 0.75};
  const TextLineSize size = MeasureTextLine(words, style);
  double w = a, h = a;
  if (size.width > 0) {
    h = std::max(a, size.height);
    w = a + size.width + 5;
  }
  const int32_t frameWidth = frameRect.right - frameRect.left;
  const int32_t frameHeight = frameRect.bottom - frameRect.top;
  const double W = w + 12, H = h + 8;
  const double x = static_cast<int32_t>(frameWidth / 2) - static_cast<int32_t>(W) / 2;
  const double freeHeight = frameHeight - H;
  // m is the gap between the bubble and the frameHeight edge. With H = 30, a frame 600 high leaves
  // 570 free and the gap is 40; one 200 high leaves 170, a fifth of which is 34, so the bubble is
  // centred with a gap of 85.
  const double m = static_cast<int32_t>(freeHeight / 5) < 40 ? freeHeight / 2 : 40;
  const double cy = frameHeight - m - H / 2;
  const double y = cy - H / 2;

  g->SaveGState();
  // The inner state confines the shadow to the bubble; without its restore the arrows and words
  // would cast one too.
  g->SaveGState();
  g->SetFillColor(host::RGBA{0.5, 0.5, 0.5, 0.75});
  g->SetStrokeColor(host::RGBA{0.5, 0.5, 0.5, 0.8});
  g->SetLineWidth(1);
  g->SetShadow(2, -2, 3);
  g->BeginPath();
  AddRoundedRectToPath(g, 1, 8, host::Rect{x, y, W, H});
  g->FillAndStrokePath();
  g->RestoreGState();
  g->SetFillColor(host::RGBA{1, 1, 1, 0.75});
  g->SetStrokeColor(host::RGBA{1, 1, 1, 0.75});
  const host::Rect arrows{x + W - a - 5, cy - a / 2, a, a};
  DrawChasingArrows(g, &arrows, itsHintFrame, kArrowsFit);
  if (size.width > 0) DrawTextLine(g, words, style, x + 7, cy, 0);
  g->RestoreGState();
}
