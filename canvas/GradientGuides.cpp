// On-canvas gradient editing. While the gradient mixer edits a gradient
// placed relative to the page, the canvas shows its geometry over the
// document (a bar along the axis showing the gradient, a line or an ellipse
// per stop, markers for the stops and midpoints, handles at the ends of the
// axes and at the centre) and lets the mouse edit it. The canvas works on a
// private copy and hands every change to the mixer; applying the gradient
// to the document is the mixer's business.
//
// Geometry, in document space (y up): u = (cos a, sin a), n = (-sin a,
// cos a); the axis runs from S = C - (w/2) u to E = C + (w/2) u. A position
// t lies at S + t w u on a linear gradient and at C +- t (w/2) u on a radial
// one. The draw context's y axis points up too; view pixels grow downward.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/PlatformColorBridge.h"
#include "document/Doc.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "framework/EventModifiers.h"
#include "geometry/BoundsRect.h"
#include "platform/RectConversions.h"

namespace canvas_handles {
void PaintPiece(XGDrawContext* ctx, const CanvasHandleStyle& style, const HandlePaintRecord& rec);
void SetLineState(XGDrawContext* ctx, const host::RGBA& colour, double width, double phase, bool dashed);
host::Path Circle(double x, double y, double r);
}  // namespace canvas_handles
using namespace canvas_handles;

namespace {

constexpr double kPi = std::numbers::pi;
// Screen pixels of the guides.
constexpr double kBandReach = 7.5;          // the bar's half width, and how far off it a press still hits
constexpr double kEndHandleDistance = 7;    // the end handles beyond the axis ends
constexpr double kStopReach = 5;            // a stop's or midpoint's marker is hit within this
constexpr double kPullOffDistance = 20;     // a stop dragged further off the axis is pulled off
constexpr double kStopTolerance = 0.01;     // no second stop this close to another
constexpr double kMidpointMin = 0.13;
constexpr double kMidpointMax = 0.87;
constexpr double kLineWidth = 0.5;

// The guide geometry of a gradient in document units.
struct Guide {
  bool radial = false;
  double angle = 0;  // degrees
  double ux = 1, uy = 0, nx = 0, ny = 1;
  double cx = 0, cy = 0, sx = 0, sy = 0, ex = 0, ey = 0;
  double w = 0, h = 0;
};

// False for a gradient that has no guides.
bool GuideOf(const xGradientObj* g, Guide* out) {
  if (g == nullptr || g->itsIsPageRelative == 0 || !(g->itsPageWidth > 0)) return false;
  Guide d;
  d.radial = g->itsType != kGradientLinear;
  d.angle = g->itsAngle;
  const double a = g->itsAngle * kPi / 180;
  d.ux = std::cos(a);
  d.uy = std::sin(a);
  d.nx = -d.uy;
  d.ny = d.ux;
  d.w = g->itsPageWidth;
  d.h = g->itsPageHeight;
  d.cx = g->itsPageCenterX;
  d.cy = g->itsPageCenterY;
  d.sx = d.cx - d.w / 2 * d.ux;
  d.sy = d.cy - d.w / 2 * d.uy;
  d.ex = d.cx + d.w / 2 * d.ux;
  d.ey = d.cy + d.w / 2 * d.uy;
  *out = d;
  return true;
}

// The projection of a document point: along and across the axis from S,
// and its position on the gradient.
struct Projection {
  double along = 0, across = 0, position = 0;
};
Projection Project(const Guide& d, double px, double py) {
  Projection p;
  const double dx = px - d.sx, dy = py - d.sy;
  p.along = dx * d.ux + dy * d.uy;
  p.across = dx * d.nx + dy * d.ny;
  p.position = d.radial ? std::fabs(p.along - d.w / 2) / (d.w / 2) : p.along / d.w;
  return p;
}

host::RGBA ScreenColour(const xColorObj* c) {
  RGBAColor rgba{0, 0, 0, 1};
  c->GetScreenRGBA(&rgba, false);
  return host::RGBA{rgba.red, rgba.green, rgba.blue, 1};
}

RGBColor16 ScreenColour16(const xColorObj* c) {
  double rgb[3] = {0, 0, 0};
  c->GetScreenRGB(&rgb[0], &rgb[1], &rgb[2], false);
  RGBColor16 out{};
  RGBToRGBColor16(rgb, &out);
  return out;
}

// The midpoint's colour: each 16-bit channel the truncated sum of the two
// halves.
RGBColor16 Average16(const RGBColor16& a, const RGBColor16& b) {
  auto avg = [](uint16_t x, uint16_t y) { return static_cast<uint16_t>(std::trunc(x / 2.0 + y / 2.0)); };
  return RGBColor16{avg(a.red, b.red), avg(a.green, b.green), avg(a.blue, b.blue)};
}

const host::RGBA kBlack{0, 0, 0, 1};
const host::RGBA kWhite{1, 1, 1, 1};

// The guides in the context's pixels.
struct ContextGuide {
  double sx, sy, ex, ey, cx, cy;  // S, E, C
  double ux, uy, nx, ny;
  double scale;  // document length to context pixels
};

void Shape(XGDrawContext* ctx, const CanvasHandleStyle& style, host::Path path, const host::RGBA& fill, bool shadow,
           bool filled = true) {
  HandlePaintRecord rec;
  rec.op = filled ? HandlePaintRecord::kFillStroke : HandlePaintRecord::kStroke;
  rec.path = std::move(path);
  rec.fill = fill;
  rec.stroke = kBlack;
  rec.lineWidth = kLineWidth;
  rec.shadow = shadow;
  PaintPiece(ctx, style, rec);
}

void LinePiece(XGDrawContext* ctx, const CanvasHandleStyle& style, double x0, double y0, double x1, double y1,
               const host::RGBA& colour, bool shadow) {
  HandlePaintRecord rec;
  rec.op = HandlePaintRecord::kStroke;
  rec.path.MoveTo(x0, y0);
  rec.path.LineTo(x1, y1);
  rec.stroke = colour;
  rec.lineWidth = kLineWidth;
  rec.shadow = shadow;
  PaintPiece(ctx, style, rec);
}

// A quadrilateral along (u, n) of a context guide with corners kept a
// quarter pixel off whole numbers.
host::Path Band(const ContextGuide& g, double x0, double y0, double x1, double y1, double before, double after,
                double half) {
  const double pts[4][2] = {{x0 - before * g.ux - half * g.nx, y0 - before * g.uy - half * g.ny},
                            {x1 + after * g.ux - half * g.nx, y1 + after * g.uy - half * g.ny},
                            {x1 + after * g.ux + half * g.nx, y1 + after * g.uy + half * g.ny},
                            {x0 - before * g.ux + half * g.nx, y0 - before * g.uy + half * g.ny}};
  host::Path p;
  for (int i = 0; i < 4; ++i) {
    const double x = KeepQuarterOffInteger(pts[i][0]), y = KeepQuarterOffInteger(pts[i][1]);
    if (i == 0)
      p.MoveTo(x, y);
    else
      p.LineTo(x, y);
  }
  p.Close();
  return p;
}

// A triangle with its apex at `apex` along the direction (dx, dy) from the
// place and its base across at `base`, of the half width.
host::Path Triangle(double x, double y, double dx, double dy, double apex, double base, double half) {
  const double px = -dy, py = dx;
  host::Path p;
  p.MoveTo(x + apex * dx, y + apex * dy);
  p.LineTo(x + base * dx + half * px, y + base * dy + half * py);
  p.LineTo(x + base * dx - half * px, y + base * dy - half * py);
  p.Close();
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Showing the guides and their frame

void XGPane::SetGradientGuidesShown(int32_t on) {
  IntRect frame{1, 1, -1, -1};
  const bool drawn = itsHandleState[kGradientGuidesDrawn] != 0;
  if (on == 0) {
    itsHandleState[kGradientGuidesRequested] = 0;
    if (drawn) InvalidatePanoramaRect(itsGradientFrame);
  } else {
    itsHandleState[kGradientGuidesRequested] = 1;
    CanvasGradientMixer* mixer = GetCanvasGradientMixer();
    if (mixer != nullptr && mixer->IsEditingGradient()) {
      auto copy = std::make_unique<xGradientObj>();
      mixer->GetGradient(copy.get());
      GetGradientFrame(copy.get(), &frame);
    }
    IntRect area = frame;
    if (drawn) UnionIntRects(frame, itsGradientFrame, area);
    InvalidatePanoramaRect(area);
  }
  itsGradientFrame = frame;
}

void XGPane::GetGradientFrame(const xGradientObj* gradient, IntRect* frame) {
  Guide d;
  if (frame == nullptr || !GuideOf(gradient, &d)) return;
  if (!d.radial) {
    // The stop lines of a linear gradient cross the whole view.
    IntRect aperture;
    GetAperture(&aperture);
    *frame = FrameToPanoramaRect(aperture);
    return;
  }
  // The shadow's offset and blur and the end handles lie within e.
  const double m = std::max(d.h / 2 * itsZoom / 100, kEndHandleDistance);
  const double e = 17;
  double sx, sy, ex, ey;
  DocumentToView(&sx, &sy, d.sx, d.sy);
  DocumentToView(&ex, &ey, d.ex, d.ey);
  // The axis directions on the screen (view y grows downward).
  const double ux = d.ux, uy = -d.uy, nx = d.nx, ny = -d.ny;
  xBoundsRect b;
  SetBoundsRectEmpty(&b);
  for (int side : {-1, 1}) {
    ExtendBoundsByPoint(&b, sx - e * ux + side * (m + e) * nx, sy - e * uy + side * (m + e) * ny);
    ExtendBoundsByPoint(&b, ex + e * ux + side * (m + e) * nx, ey + e * uy + side * (m + e) * ny);
  }
  BoundsRectToIntRect(frame, true, b);
}

// ---------------------------------------------------------------------------
// Drawing

void XGPane::DrawGradientGuides(XGDrawContext* ctx, const xGradientObj* gradient) {
  Guide d;
  if (ctx == nullptr || !GuideOf(gradient, &d) || gradient->GetStopCount() == 0 || IsIntRectEmpty(ctx->pixelArea))
    return;
  const CanvasHandleStyle& style = itsHandleStyle;
  host::GraphicsContext* gc = ctx->context;
  ContextGuide g{};
  DocumentToContext(&g.sx, &g.sy, ctx, d.sx, d.sy, ctx->zoom, ctx->backingScale);
  DocumentToContext(&g.ex, &g.ey, ctx, d.ex, d.ey, ctx->zoom, ctx->backingScale);
  DocumentToContext(&g.cx, &g.cy, ctx, d.cx, d.cy, ctx->zoom, ctx->backingScale);
  g.ux = d.ux, g.uy = d.uy, g.nx = d.nx, g.ny = d.ny;
  g.scale = ctx->zoom / 100 * ctx->backingScale;
  const double wPx = d.w * g.scale, hPx = d.h * g.scale;
  host::Rect area;
  ViewRectToContext(&area, ctx, ctx->pixelArea);
  ThemeColorTable themes;
  const ThemeRGBA sel = GetThemeColors(&themes)->theme535;
  const host::RGBA selected{sel.red, sel.green, sel.blue, 1};
  const bool dropOnBar = itsDropFlag >= 0 && itsDropFlag <= 1;
  const int32_t count = gradient->GetStopCount();

  // The places of a position: one on a linear gradient, two on a radial
  // one (only one at the centre).
  auto places = [&](double t, double out[2][2]) {
    if (!d.radial) {
      out[0][0] = g.sx + t * wPx * g.ux;
      out[0][1] = g.sy + t * wPx * g.uy;
      return 1;
    }
    const double r = t * wPx / 2;
    out[0][0] = g.cx + r * g.ux;
    out[0][1] = g.cy + r * g.uy;
    out[1][0] = g.cx - r * g.ux;
    out[1][1] = g.cy - r * g.uy;
    return t == 0 ? 1 : 2;
  };
  // The line of a position: across the whole area (linear), or its
  // ellipse (radial).
  auto positionLine = [&](double t, const host::RGBA& colour, bool dashed, int32_t halves) {
    if (gc != nullptr) gc->SaveGState();
    SetLineState(ctx, colour, kLineWidth, 1, dashed);
    if (!d.radial) {
      double at[2][2];
      places(t, at);
      DrawAngledLines(ctx, d.angle + 90, at[0][0], at[0][1], area, halves);
    } else {
      DrawRotatedEllipse(ctx, d.angle, t * wPx / 2, g.cx, g.cy, d.w, d.h);
    }
    if (gc != nullptr) gc->RestoreGState();
  };

  // 1. The bar, and 2. the inner bar showing the gradient itself.
  Shape(ctx, style, Band(g, g.sx, g.sy, g.ex, g.ey, 2, 2, 9.5), dropOnBar || itsDropTarget != 0 ? selected : kWhite,
        true);
  const host::Path inner = Band(g, g.sx, g.sy, g.ex, g.ey, 0, 0, kBandReach);
  if (gc != nullptr) {
    xBoundsRect bounds;
    gradient->GetPageBounds(&bounds);
    host::Rect page;
    DocumentRectToContext(&page, ctx, bounds);
    gc->SaveGState();
    gc->BeginPath();
    gc->AddPath(inner);
    gradient->Draw(page, true, gc, 0, nullptr);
    gc->RestoreGState();
  }
  Shape(ctx, style, inner, kBlack, false, false);

  // 3. Where a dragged colour would make a new stop.
  if (dropOnBar && itsDropTarget == 0) positionLine(itsDropFlag, selected, false, 0);

  // 4. Open ends.
  const xGradientColorPoint* first = gradient->GetStop(1);
  const xGradientColorPoint* last = gradient->GetStop(count);
  if (!d.radial) {
    if (first->itsPosition > 0) positionLine(0, kBlack, false, 0);
    if (last->itsPosition < 1) positionLine(1, kBlack, false, 0);
  } else if (last->itsPosition < 1) {
    positionLine(1, kBlack, false, 0);
  }

  // 5. The stops, their markers and the midpoints.
  for (int32_t i = 1; i <= count; ++i) {
    const xGradientColorPoint* stop = gradient->GetStop(i);
    const host::RGBA c = ScreenColour(stop);
    if (!d.radial || stop->itsPosition > 0) positionLine(stop->itsPosition, c, false, 0);
    double at[2][2];
    const int n = places(stop->itsPosition, at);
    for (int k = 0; k < n; ++k) {
      Shape(ctx, style, Circle(at[k][0], at[k][1], 4), i == itsDropTarget ? selected : kWhite, false);
      Shape(ctx, style, Circle(at[k][0], at[k][1], 2), c, false);
    }
    const xGradientColorPoint* next = i < count ? gradient->GetStop(i + 1) : nullptr;
    if (next == nullptr || stop->IsEqual(next, false)) continue;
    const double q = stop->itsPosition + stop->itsMidpoint * (next->itsPosition - stop->itsPosition);
    const RGBColor16 m16 = Average16(ScreenColour16(stop), ScreenColour16(next));
    double mr, mg, mb;
    RGBColorToDoubles(m16, &mr, &mg, &mb);
    const host::RGBA m{mr, mg, mb, 1};
    positionLine(q, m, true, 1);
    const int nm = places(q, at);
    for (int k = 0; k < nm; ++k) {
      const double x = at[k][0], y = at[k][1];
      LinePiece(ctx, style, x - kBandReach * g.nx, y - kBandReach * g.ny, x + kBandReach * g.nx,
                y + kBandReach * g.ny, IsDarkRGBColor16(&m16) ? kWhite : kBlack, false);
      Shape(ctx, style, Triangle(x, y, g.nx, g.ny, -4, 4, 4.6188), kWhite, false);
      Shape(ctx, style, Triangle(x, y, g.nx, g.ny, -1.1132, 2.5566, 2.1188), m, false);
    }
  }

  // 6. The end handles, filled with the colour at their end.
  const host::RGBA firstColour = ScreenColour(first), lastColour = ScreenColour(last);
  auto endHandle = [&](double ax, double ay, double dx, double dy, double beyond, const host::RGBA& fill) {
    const double hx = ax + beyond * dx, hy = ay + beyond * dy;
    LinePiece(ctx, style, ax, ay, hx, hy, kBlack, true);
    Shape(ctx, style, Triangle(hx, hy, dx, dy, 6.5, 0, 6.5), fill, true);
    Shape(ctx, style, Circle(hx, hy, 2.5), kWhite, false);
  };
  endHandle(g.sx, g.sy, -g.ux, -g.uy, kEndHandleDistance, d.radial ? lastColour : firstColour);
  endHandle(g.ex, g.ey, g.ux, g.uy, kEndHandleDistance, lastColour);
  if (d.radial) {
    endHandle(g.cx + hPx / 2 * g.nx, g.cy + hPx / 2 * g.ny, g.nx, g.ny, kEndHandleDistance, lastColour);
    endHandle(g.cx - hPx / 2 * g.nx, g.cy - hPx / 2 * g.ny, -g.nx, -g.ny, kEndHandleDistance, lastColour);
  }

  // 7. The centre handle: four grey arrowheads and a dot.
  const double dirs[4][2] = {{g.ux, g.uy}, {g.nx, g.ny}, {-g.ux, -g.uy}, {-g.nx, -g.ny}};
  for (const auto& dir : dirs)
    Shape(ctx, style, Triangle(g.cx, g.cy, dir[0], dir[1], 8.5, 4.5, 4), host::RGBA{0.75, 0.75, 0.75, 1}, true);
  Shape(ctx, style, Circle(g.cx, g.cy, 2.5), kWhite, false);
}

// ---------------------------------------------------------------------------
// Hit test

bool XGPane::HitTestGradientPoint(const xGradientObj* gradient, const IntPoint& framePoint, int32_t* stopIndex,
                                  int32_t* midpointFlag, double* position, int32_t* handle) {
  if (stopIndex != nullptr) *stopIndex = 0;
  if (midpointFlag != nullptr) *midpointFlag = 0;
  if (position != nullptr) *position = -1;
  if (handle != nullptr) *handle = 0;
  Guide d;
  if (!GuideOf(gradient, &d)) return false;
  const double z = itsZoom / 100;
  bool result = false;

  // On the band along the axis.
  double mx, my;
  FramePointToDocument(framePoint, &mx, &my);
  const Projection p = Project(d, mx, my);
  if (std::fabs(p.across) * z <= kBandReach && p.position >= 0 && p.position <= 1) {
    if (position != nullptr) *position = p.position;
    result = true;
  }

  // The handles, in view pixels.
  int32_t vh = framePoint.h, vv = framePoint.v;
  FrameToPanoramaPoint(&vh, &vv);
  auto near = [&](double tx, double ty, double reach) {
    return std::fabs(vh - tx) < reach && std::fabs(vv - ty) < reach;
  };
  const double s = d.uy, c = d.ux;  // sin a, cos a
  double vsx, vsy, vex, vey, vcx, vcy;
  DocumentToView(&vsx, &vsy, d.sx, d.sy);
  DocumentToView(&vex, &vey, d.ex, d.ey);
  DocumentToView(&vcx, &vcy, d.cx, d.cy);
  const double reach = itsMarkerRadius + 1;
  const double off = kEndHandleDistance;
  int32_t part = 0;
  if (near(vcx, vcy, reach)) {
    part = 1;
  } else if (near(vsx - off * c, vsy + off * s, reach)) {
    part = 2;
  } else if (near(vex + off * c, vey - off * s, reach)) {
    part = 3;
  } else if (d.radial) {
    double ax, ay, bx, by;
    DocumentToView(&ax, &ay, d.cx - s * d.h / 2, d.cy + c * d.h / 2);
    DocumentToView(&bx, &by, d.cx + s * d.h / 2, d.cy - c * d.h / 2);
    if (near(ax - off * s, ay - off * c, reach))
      part = 4;
    else if (near(bx + off * s, by + off * c, reach))
      part = 5;
  }

  // The stops and the midpoints between them; the first hit wins.
  int32_t found = 0, foundMidpoint = 0;
  const int32_t count = gradient->GetStopCount();
  auto hitAt = [&](double t) {
    if (!d.radial) return near(vsx + c * d.w * t * z, vsy - s * d.w * t * z, kStopReach);
    const double r0 = d.w / 2 * (1 + t) * z, r1 = d.w / 2 * (1 - t) * z;
    return near(vsx + c * r0, vsy - s * r0, kStopReach) || near(vsx + c * r1, vsy - s * r1, kStopReach);
  };
  for (int32_t i = 1; i <= count && found == 0; ++i) {
    const xGradientColorPoint* stop = gradient->GetStop(i);
    if (hitAt(stop->itsPosition)) {
      found = i;
      break;
    }
    // A midpoint between two stops of one colour is not there to hit (the
    // colours are compared only under the pointer: it is the dearer test).
    const xGradientColorPoint* next = i < count ? gradient->GetStop(i + 1) : nullptr;
    if (next == nullptr) continue;
    if (hitAt(stop->itsPosition + (next->itsPosition - stop->itsPosition) * stop->itsMidpoint) &&
        !stop->IsEqual(next, false)) {
      found = i;
      foundMidpoint = 1;
    }
  }
  if (midpointFlag != nullptr) *midpointFlag = foundMidpoint;
  if (part != 0) {
    if (handle != nullptr) *handle = part;
    if (stopIndex != nullptr) *stopIndex = 0;
    if (position != nullptr) *position = -1;
    return true;
  }
  if (stopIndex != nullptr) *stopIndex = found;
  return result;
}

// ---------------------------------------------------------------------------
// Press, drag, release and hover

void XGPane::ClearGradientPress() {
  itsWorkingGradient.reset();
  itsGradientHandle = 0;
  itsCurrentStop = nullptr;
  itsOriginalStop = nullptr;
  itsMidpointDrag = 0;
}

int32_t XGPane::BeginGradientPress(const IntPoint& point, const EventModifiers* modifiers) {
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (itsHandleState[kGradientGuidesRequested] == 0 || itsHandleState[kGradientGuidesDrawn] == 0 ||
      mixer == nullptr || !mixer->IsEditingGradient())
    return -1;
  ClearGradientPress();
  itsWorkingGradient = std::make_unique<xGradientObj>();
  mixer->GetGradient(itsWorkingGradient.get());
  xGradientObj* g = itsWorkingGradient.get();
  int32_t k = 0;
  double position = -1;
  if (!HitTestGradientPoint(g, point, &k, &itsMidpointDrag, &position, &itsGradientHandle)) {
    ClearGradientPress();
    return -1;
  }
  const int32_t count = g->GetStopCount();
  if (modifiers == nullptr || modifiers->clickCount < 2) {
    double p[2];
    FramePointToDocument(point, &p[0], &p[1]);
    IntPoint tracked = point;
    if (itsGradientHandle != 0 && itsSnapToGrid != 0) {
      SnapToGrid(&p[0], &p[1]);
      DocumentToFramePoint(&tracked, p[0], p[1]);
    }
    ShowPointReadout(p[0], p[1]);
    if (itsGradientHandle == 0) {
      if (k >= 1 && k <= count) {
        itsCurrentStop = g->GetStop(k);
      } else if (k == 0 && modifiers != nullptr && modifiers->shift != 0) {
        Guide d;
        GuideOf(g, &d);
        const double t = std::clamp(Project(d, p[0], p[1]).position, 0.0, 1.0);
        if (g->itsStops != nullptr && g->FindStopAt(t, kStopTolerance) == nullptr) {
          xColorObj colour;
          g->GetColorAt(&colour, false, t);
          auto* stop = new xGradientColorPoint(1, &colour, t, 0.5);
          g->itsStops->Append(stop);
          itsCurrentStop = stop;
          g->SortStops();
          mixer->SetGradient(g, 1);
        }
      }
      // A plain click on the bar, or a shift-click next to a stop: nothing,
      // and no tool acts either.
      if (itsCurrentStop == nullptr) {
        ClearGradientPress();
        return 0;
      }
    }
    itsTrackAnchor = tracked;
    return 1;
  }
  // A double click on a stop opens its colour in the colour mixer.
  if (itsGradientHandle == 0 && itsMidpointDrag == 0 && k >= 1 && k <= count && mixer->HasColorMixer()) {
    mixer->ShowColor(g->GetStop(k));
    mixer->SelectColorMixerWindow();
  }
  ClearGradientPress();
  return 0;
}

bool XGPane::ContinueGradientDrag(const IntPoint& pressed, const EventModifiers* modifiers) {
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (mixer == nullptr || itsWorkingGradient == nullptr || (itsGradientHandle == 0 && itsCurrentStop == nullptr))
    return false;
  xGradientObj* g = itsWorkingGradient.get();
  Guide d;
  if (!GuideOf(g, &d)) return true;
  const bool shift = modifiers != nullptr && modifiers->shift != 0;
  const bool option = modifiers != nullptr && modifiers->option != 0;
  IntPoint point = pressed;
  double a[2], p[2];
  bool changed = false;
  if (itsGradientHandle == 1) {
    // The centre follows the pointer.
    if (shift) ConstrainPointTo45(itsTrackAnchor, &point);
    FramePointToDocument(itsTrackAnchor, &a[0], &a[1]);
    FramePointToDocument(point, &p[0], &p[1]);
    SnapToGrid(&a[0], &a[1]);
    SnapToGrid(&p[0], &p[1]);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    changed = g->itsPageCenterX != p[0] || g->itsPageCenterY != p[1];
    g->itsPageCenterX = p[0];
    g->itsPageCenterY = p[1];
  } else if (itsGradientHandle >= 2) {
    // The ends turn the gradient and set its width or height.
    FramePointToDocument(itsTrackAnchor, &a[0], &a[1]);
    FramePointToDocument(point, &p[0], &p[1]);
    SnapToGrid(&a[0], &a[1]);
    SnapToGrid(&p[0], &p[1]);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    const double cx = d.cx, cy = d.cy;
    double angle = itsGradientHandle == 2 ? std::atan2(cy - p[1], cx - p[0]) : std::atan2(p[1] - cy, p[0] - cx);
    angle = angle * 180 / kPi;
    if (itsGradientHandle == 4) angle -= 90;
    if (itsGradientHandle == 5) angle += 90;
    angle = SnapAngleTo45(angle, shift);
    const double k = 100 / itsZoom;
    const double r = std::hypot(p[0] - cx, p[1] - cy);
    const double size = std::max(2 * (r - kEndHandleDistance * k), k);
    double& target = itsGradientHandle <= 3 ? g->itsPageWidth : g->itsPageHeight;
    changed = g->itsAngle != angle || target != size;
    g->itsAngle = angle;
    target = size;
  } else if (itsMidpointDrag != 0) {
    const int32_t i = g->itsStops->GetIndexOf(itsCurrentStop);
    const xGradientColorPoint* next = g->GetStop(i + 1);
    if (i < 1 || next == nullptr || !(next->itsPosition > itsCurrentStop->itsPosition)) return true;
    FramePointToDocument(itsTrackAnchor, &a[0], &a[1]);
    FramePointToDocument(point, &p[0], &p[1]);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    const double t = Project(d, p[0], p[1]).position;
    const double m = std::clamp((t - itsCurrentStop->itsPosition) / (next->itsPosition - itsCurrentStop->itsPosition),
                                kMidpointMin, kMidpointMax);
    changed = itsCurrentStop->itsMidpoint != m;
    itsCurrentStop->itsMidpoint = m;
  } else {
    FramePointToDocument(itsTrackAnchor, &a[0], &a[1]);
    FramePointToDocument(point, &p[0], &p[1]);
    ShowDragReadout(a[0], a[1], p[0], p[1]);
    const Projection pr = Project(d, p[0], p[1]);
    const double distance = std::fabs(pr.across) * itsZoom / 100;
    if (distance > kPullOffDistance) {
      // Pulled off: the stop leaves the mixer's gradient but stays here, so
      // that bringing it back during the same drag restores it. A gradient
      // keeps at least two stops.
      if (g->GetStopCount() >= 3 && itsCurrentStop->itsInUse == 1) {
        itsCurrentStop->itsInUse = 0;
        g->SortStops();
        changed = true;
      }
    } else {
      if (itsCurrentStop->itsInUse == 0) {
        itsCurrentStop->itsInUse = 1;
        changed = true;
      }
      const double t = std::clamp(pr.position, 0.0, 1.0);
      if (!option) {
        if (itsOriginalStop != nullptr) {
          // Option released during a copy drag: the copy goes and the stop
          // it came from moves instead.
          g->itsStops->Remove(itsCurrentStop);
          delete itsCurrentStop;
          itsCurrentStop = itsOriginalStop;
          itsOriginalStop = nullptr;
          changed = true;
        }
        if (itsCurrentStop->itsPosition != t) changed = true;
        itsCurrentStop->itsPosition = t;
      } else if (itsOriginalStop == nullptr) {
        if (g->FindStopAt(t, kStopTolerance) == nullptr) {
          auto* copy = new xGradientColorPoint(1, itsCurrentStop, t, 0.5);
          g->itsStops->Append(copy);
          itsOriginalStop = itsCurrentStop;
          itsCurrentStop = copy;
          changed = true;
        }
      } else {
        if (itsCurrentStop->itsPosition != t) changed = true;
        itsCurrentStop->itsPosition = t;
      }
      if (changed) g->SortStops();
    }
  }
  if (changed) mixer->SetGradient(g, 1);
  return true;
}

bool XGPane::EndGradientPress() {
  if (itsWorkingGradient == nullptr) return false;
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (mixer != nullptr) mixer->SetGradient(itsWorkingGradient.get(), 2);
  if (itsMeasureStart[0] != itsMeasureEnd[0] || itsMeasureStart[1] != itsMeasureEnd[1])
    ShowDragReadout(itsMeasureStart[0], itsMeasureStart[1], itsMeasureEnd[0], itsMeasureEnd[1]);
  ClearGradientPress();
  return true;
}

bool XGPane::GradientHover(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsDocument == nullptr) return false;
  const int32_t t = GetEffectiveTool(itsDocument->GetTool(), modifiers);
  if (t == kToolMeasure || t == kToolZoom || t == kToolHand) return false;
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (itsHandleState[kGradientGuidesRequested] == 0 || itsHandleState[kGradientGuidesDrawn] == 0 ||
      mixer == nullptr || !mixer->IsEditingGradient())
    return false;
  auto copy = std::make_unique<xGradientObj>();
  mixer->GetGradient(copy.get());
  int32_t stop = 0, midpoint = 0, handle = 0;
  double position = -1;
  if (!HitTestGradientPoint(copy.get(), point, &stop, &midpoint, &position, &handle)) return false;
  const bool shift = modifiers != nullptr && modifiers->shift != 0;
  SetCanvasCursor(stop == 0 && handle == 0 && !shift ? kCursorArrow : kCursorCrosshair);
  return true;
}
