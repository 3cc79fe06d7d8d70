// The drawing of the canvas's on-canvas handles: one family of glyphs that
// share a look (a half-transparent body in the layer's colour with a thin
// outline and a soft shadow, and a small dot at the handle's exact place),
// the connectors and frames between handles, the point marks of paths, the
// angle guide of a line cut, the per-tool handle pass, and the two line
// primitives the guides are drawn with. Where the handles are is decided by
// the handle placement; this file only reads what it leaves in them.
//
// The draw context's y axis points up, as in document coordinates, so a
// handle's angle runs counter-clockwise from the x axis.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "host/Graphics.h"
#include "widgets/Appearance.h"

namespace {

// Null turns recording off. The list belongs to whoever installed it and must outlive its
// installation, since pieces are appended to it during every paint.
std::vector<HandlePaintRecord>* gRecorder = nullptr;
// Read by the gradient part of DrawToolHandles, which leaves the guides out when it is null.
// Nothing here deletes it.
CanvasGradientMixer* gMixer = nullptr;

constexpr double kPi = std::numbers::pi;
// Marks an absent angle and is compared exactly, so it must be stored unrounded. Angles are in
// radians, and a real arc tangent lies between -pi and pi, so it cannot collide with this value.
constexpr double kNoAngle = -100;
// Dashed lines: 6 on, 4 off.
constexpr double kDash[2] = {6, 4};

// A null handle counts as hidden, which lets the glyph methods take the result of GetHandle
// without a check of their own. Only the exact value 1 shows a handle.
bool Shown(const xBooper* h) { return h != nullptr && h->shown == 1; }
// Does not test for null, so it has to follow a successful Shown. Most glyphs fall back to a plain
// dot when it is false.
bool WithAngle(const xBooper* h) { return h->enabled == 1 && h->extra[0] != kNoAngle; }

// The state the next line primitive strokes with, for the recorder (the
// primitives stroke with the context's current state).
HandlePaintRecord gLine;

void Record(const HandlePaintRecord& rec) {
  if (gRecorder != nullptr) gRecorder->push_back(rec);
}

}  // namespace

void InstallCanvasGradientMixer(CanvasGradientMixer* mixer) { gMixer = mixer; }
CanvasGradientMixer* GetCanvasGradientMixer() { return gMixer; }
void SetHandlePaintRecorder(std::vector<HandlePaintRecord>* list) { gRecorder = list; }

// Shared with the gradient guides (GradientGuides.cpp).
namespace canvas_handles {

// One piece painted in its own graphics state.
void PaintPiece(XGDrawContext* ctx, const CanvasHandleStyle& style, const HandlePaintRecord& rec) {
  // Recorded before the context is tested, so a recorder receives the piece even when there is no
  // graphics context to paint into.
  Record(rec);
  host::GraphicsContext* g = ctx->context;
  if (g == nullptr) return;
  // The save and restore pair keeps this piece's shadow, dash and colours away from the next one,
  // and from the line primitives, which stroke with whatever state is current.
  g->SaveGState();
  g->SetShouldAntialias(true);
  // Shadow and dash are set in both cases, because the saved state may already carry either one
  // from the caller.
  if (rec.shadow)
    g->SetShadow(style.shadowOffset[0], style.shadowOffset[1], style.shadowBlur);
  else
    g->ClearShadow();
  g->SetLineWidth(rec.lineWidth);
  if (rec.dash.empty())
    g->SetLineDash(0, nullptr, 0);
  else
    g->SetLineDash(rec.dashPhase, rec.dash.data(), static_cast<int>(rec.dash.size()));
  g->SetFillColor(rec.fill);
  g->SetStrokeColor(rec.stroke);
  g->BeginPath();
  g->AddPath(rec.path);
  if (rec.op == HandlePaintRecord::kFill)
    g->FillPath();
  else if (rec.op == HandlePaintRecord::kStroke)
    g->StrokePath();
  else
    g->FillAndStrokePath();
  g->RestoreGState();
}

// Sets the colour, width and dash that the line primitives stroke with.
void SetLineState(XGDrawContext* ctx, const host::RGBA& colour, double width, double phase, bool dashed) {
  // Starting from an empty record drops the dash left by an earlier call. It is filled before the
  // context test so that recording works without a context.
  gLine = HandlePaintRecord{};
  gLine.op = HandlePaintRecord::kStroke;
  gLine.stroke = colour;
  gLine.lineWidth = width;
  if (dashed) {
    gLine.dashPhase = phase;
    gLine.dash.assign(kDash, kDash + 2);
  }
  // Unlike PaintPiece, this changes the context in place and restores nothing. Callers put their
  // own SaveGState and RestoreGState around it and the strokes that follow.
  host::GraphicsContext* g = ctx->context;
  if (g == nullptr) return;
  g->SetShouldAntialias(true);
  g->ClearShadow();
  g->SetStrokeColor(colour);
  g->SetLineWidth(width);
  if (dashed)
    g->SetLineDash(phase, kDash, 2);
  else
    g->SetLineDash(0, nullptr, 0);
}

// Strokes the path with the context's current state.
void StrokeWithState(XGDrawContext* ctx, const host::Path& path) {
  HandlePaintRecord rec = gLine;
  rec.path = path;
  // With a context, colour and width are read back from it, so the record shows what is really
  // stroked even if they were changed since SetLineState. Dash and phase still come from the last
  // SetLineState.
  if (ctx->context != nullptr) {
    rec.stroke = ctx->context->GetStrokeColor();
    rec.lineWidth = ctx->context->GetLineWidth();
  }
  Record(rec);
  if (ctx->context == nullptr) return;
  ctx->context->BeginPath();
  ctx->context->AddPath(path);
  ctx->context->StrokePath();
}

// A circle path.
host::Path Circle(double x, double y, double r) {
  host::Path p;
  p.AddEllipseInRect(host::Rect{x - r, y - r, 2 * r, 2 * r});
  return p;
}

// Appends an arc of radius r about (cx, cy) from angle a0 to a1 (either
// way) as cubic pieces of at most a quarter turn; a line leads to its start
// when the path has a current point.
void AppendArc(host::Path* path, double cx, double cy, double r, double a0, double a1) {
  const double sweep = a1 - a0;
  // The small subtraction keeps rounding from adding a piece: a half turn divides to 2 and gives
  // two pieces, even if the quotient comes out a hair above 2. A zero sweep still gives one piece,
  // so the division below is valid.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-12)));
  const double step = sweep / pieces;
  // The control arm length, as a fraction of the radius, that makes a cubic follow a circular arc;
  // about 0.5523 for a quarter turn. It takes the sign of the step, so clockwise arcs need no
  // separate case.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
  // An empty path has no current point to ask for, so the arc then opens a new subpath.
  const std::optional<host::Point> current = path->IsEmpty() ? std::nullopt : path->GetCurrentPoint();
  // When the path already ends at the arc's start, within 1e-9, no line is added. Arcs appended
  // one after another therefore join without a zero-length segment, as the two halves in
  // DrawRotatedEllipse do.
  if (!current)
    path->MoveTo(sx, sy);
  else if (std::hypot(current->x - sx, current->y - sy) > 1e-9)
    path->LineTo(sx, sy);
  for (int i = 0; i < pieces; ++i) {
    const double b0 = a0 + i * step, b1 = b0 + step;
    const double c0 = std::cos(b0), s0 = std::sin(b0), c1 = std::cos(b1), s1 = std::sin(b1);
    // Each control point lies on the tangent at its end of the piece: forward from the start along
    // (-s0, c0), and back from the end along (s1, -c1). Neighbouring pieces therefore meet without
    // a corner.
    path->CurveTo(cx + r * (c0 - k * s0), cy + r * (s0 + k * c0), cx + r * (c1 + k * s1), cy + r * (s1 - k * c1),
                  cx + r * c1, cy + r * s1);
  }
}

host::RGBA ToRGBA(const double c[4]) { return host::RGBA{c[0], c[1], c[2], c[3]}; }

}  // namespace canvas_handles

using namespace canvas_handles;

namespace {

// The glyph frame of a handle: its place in context pixels and the unit
// vectors of its angle (u) and of the angle plus a quarter turn (n).
struct GlyphFrame {
  double x = 0, y = 0;
  double ux = 1, uy = 0, nx = 0, ny = 1;
  // Maps a glyph point, a along the handle's direction and b to its left, into the context. At a
  // quarter turn u is (0, 1) and n is (-1, 0), so the glyph point (2, 1) lands at (x - 1, y + 2).
  void At(double a, double b, double* px, double* py) const {
    *px = x + a * ux + b * nx;
    *py = y + a * uy + b * ny;
  }
  void MoveTo(host::Path* p, double a, double b) const {
    double px, py;
    At(a, b, &px, &py);
    p->MoveTo(px, py);
  }
  void LineTo(host::Path* p, double a, double b) const {
    double px, py;
    At(a, b, &px, &py);
    p->LineTo(px, py);
  }
};

// The handle's frame; centred: each coordinate moved to a pixel centre.
GlyphFrame FrameOf(const XGPane* pane, const XGDrawContext* ctx, const xBooper* h, bool centred, double angle) {
  GlyphFrame f;
  // Handles are kept in view coordinates. Only the place is converted; glyph offsets are added
  // afterwards, so their sizes are in context units.
  pane->ViewToContext(&f.x, &f.y, ctx, h->x, h->y);
  // Meant for upright shapes: a line one pixel wide that runs through pixel centres covers one row
  // instead of blurring over two. Turned glyphs gain nothing from it and keep the exact place.
  if (centred) {
    f.x = RoundToPixelCenter(f.x);
    f.y = RoundToPixelCenter(f.y);
  }
  f.ux = std::cos(angle);
  f.uy = std::sin(angle);
  f.nx = -f.uy;
  f.ny = f.ux;
  return f;
}

// A closed polygon through the glyph points (a, b).
host::Path Polygon(const GlyphFrame& f, std::initializer_list<std::pair<double, double>> points) {
  host::Path p;
  bool first = true;
  for (const auto& [a, b] : points) {
    if (first)
      f.MoveTo(&p, a, b);
    else
      f.LineTo(&p, a, b);
    first = false;
  }
  p.Close();
  return p;
}

// Lightens the context's outline colour by the style's amount. The outline colour's own alpha is
// dropped and the style's stroke alpha takes its place.
void StrokeColour(const XGDrawContext* ctx, const CanvasHandleStyle& s, double out[4]) {
  ThemeRGBA in{ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], ctx->outlineColor[3]};
  ThemeRGBA c{};
  LightenColor(&c, in, s.strokeLighten);
  out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = s.strokeAlpha;
}

// The same derivation as StrokeColour with the fill's lightening and alpha, so body and outline
// stay shades of one colour.
void FillColour(const XGDrawContext* ctx, const CanvasHandleStyle& s, double out[4]) {
  ThemeRGBA in{ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], ctx->outlineColor[3]};
  ThemeRGBA c{};
  LightenColor(&c, in, s.fillLighten);
  out[0] = c.red, out[1] = c.green, out[2] = c.blue, out[3] = s.fillAlpha;
}

// A glyph body: filled in the fill colour (its alpha scaled by alphaFactor),
// outlined in the stroke colour, with the shadow.
void Body(XGDrawContext* ctx, const CanvasHandleStyle& s, host::Path path, double alphaFactor = 1) {
  double fill[4], stroke[4];
  FillColour(ctx, s, fill);
  StrokeColour(ctx, s, stroke);
  // Only the fill fades; the outline keeps its full stroke alpha. With a factor of 0.25, a fill
  // alpha of 0.5 becomes 0.125.
  fill[3] *= alphaFactor;
  HandlePaintRecord rec;
  rec.op = HandlePaintRecord::kFillStroke;
  rec.path = std::move(path);
  rec.fill = ToRGBA(fill);
  rec.stroke = ToRGBA(stroke);
  rec.lineWidth = s.glyphLineWidth;
  rec.shadow = s.glyphShadow != 0;
  PaintPiece(ctx, s, rec);
}

}  // namespace

// ---------------------------------------------------------------------------
// Dots

void XGPane::DrawHandleDisc(XGDrawContext* ctx, const double colour[4], double x, double y, int32_t filled) {
  const CanvasHandleStyle& s = itsHandleStyle;
  HandlePaintRecord rec;
  rec.shadow = s.dotShadow != 0;
  if (filled != 0) {
    // The factor is a step and not proportional to the scale: a radius of 2 becomes 3 at a backing
    // scale of 2 and also at 3. The open dot below has no such factor.
    const double r = s.filledDotRadius * (ctx->backingScale > 1 ? 1.5 : 1);
    rec.op = HandlePaintRecord::kFill;
    rec.path = Circle(x, y, r);
    rec.fill = ToRGBA(colour);
  } else {
    // The given colour goes to the rim here, while the inside takes the style's inner colour at
    // full opacity and hides whatever lies under the dot.
    rec.op = HandlePaintRecord::kFillStroke;
    rec.path = Circle(x, y, s.openDotRadius);
    rec.fill = host::RGBA{s.openDotInner[0], s.openDotInner[1], s.openDotInner[2], 1};
    rec.stroke = ToRGBA(colour);
    rec.lineWidth = s.dotLineWidth;
  }
  PaintPiece(ctx, s, rec);
}

// An open dot in either size. The small one borrows the filled dot's radius but not the backing
// scale factor that DrawHandleDisc applies to it. The place is already in context coordinates.
void XGPane::DrawPointDot(XGDrawContext* ctx, const double colour[4], double x, double y, int32_t small) {
  const CanvasHandleStyle& s = itsHandleStyle;
  HandlePaintRecord rec;
  rec.op = HandlePaintRecord::kFillStroke;
  rec.path = Circle(x, y, small != 0 ? s.filledDotRadius : s.openDotRadius);
  rec.fill = host::RGBA{s.openDotInner[0], s.openDotInner[1], s.openDotInner[2], 1};
  rec.stroke = ToRGBA(colour);
  rec.lineWidth = s.dotLineWidth;
  rec.shadow = s.dotShadow != 0;
  PaintPiece(ctx, s, rec);
}

// ---------------------------------------------------------------------------
// Glyphs

void XGPane::DrawPointHandle(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  // The angle is irrelevant for a round dot, so zero is passed and only the pixel-centred place is
  // used.
  const GlyphFrame f = FrameOf(this, ctx, h, true, 0);
  double c[4];
  StrokeColour(ctx, itsHandleStyle, c);
  DrawHandleDisc(ctx, c, f.x, f.y, 1);
}

// Uses the exact place, unlike DrawPointHandle. A handle that carries an angle becomes a filled
// disc and ignores the size flag; one without becomes an open dot, small or large.
void XGPane::DrawPointHandleValue(XGDrawContext* ctx, const xBooper* h, int32_t small) {
  if (!Shown(h)) return;
  const GlyphFrame f = FrameOf(this, ctx, h, false, 0);
  double c[4];
  StrokeColour(ctx, itsHandleStyle, c);
  if (WithAngle(h))
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
  else
    DrawPointDot(ctx, c, f.x, f.y, small != 0 ? 1 : 0);
}

// A cross and a circle in one path, stroked and never filled, so the artwork under the centre
// stays visible.
void XGPane::DrawCentreHandle(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  const GlyphFrame f = FrameOf(this, ctx, h, true, 0);
  double c[4];
  StrokeColour(ctx, s, c);
  // Replaces the stroke alpha that StrokeColour has just set, so the centre mark's strength can be
  // chosen apart from the other outlines.
  c[3] = s.centreAlpha;
  // The arms reach beyond the circle: a size of 4 gives a cross 20 across around a circle 8
  // across.
  const double arm = 2.5 * s.size;
  host::Path p;
  p.MoveTo(f.x - arm, f.y);
  p.LineTo(f.x + arm, f.y);
  p.MoveTo(f.x, f.y - arm);
  p.LineTo(f.x, f.y + arm);
  p.AddEllipseInRect(host::Rect{f.x - s.size, f.y - s.size, 2 * s.size, 2 * s.size});
  HandlePaintRecord rec;
  rec.op = HandlePaintRecord::kStroke;
  rec.path = std::move(p);
  rec.stroke = ToRGBA(c);
  rec.lineWidth = s.dotLineWidth;
  rec.shadow = s.dotShadow != 0;
  PaintPiece(ctx, s, rec);
}

void XGPane::DrawPlusHandle(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  const GlyphFrame f = FrameOf(this, ctx, h, true, 0);
  if (WithAngle(h)) {
    // An arrow size of 4 gives arms reaching 9 from the centre and 2 thick. The frame was made
    // with angle zero, so the plus stays upright and the handle's angle only decides whether it
    // appears.
    const double r = s.arrowSize * 4.5 / 2, w = 1;
    Body(ctx, s,
         Polygon(f, {{w, w}, {w, r}, {-w, r}, {-w, w}, {-r, w}, {-r, -w}, {-w, -w}, {-w, -r}, {w, -r}, {w, -w},
                     {r, -w}, {r, w}}));
  }
  double c[4];
  StrokeColour(ctx, s, c);
  // Painted after the body so that it lies on top; the glyphs below keep the same order.
  DrawPointDot(ctx, c, f.x, f.y, 1);
}

void XGPane::DrawHandleGlyphA(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  const GlyphFrame f = FrameOf(this, ctx, h, false, 0);
  double c[4];
  StrokeColour(ctx, s, c);
  if (!WithAngle(h)) {
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
    return;
  }
  // Right, up, left and down, whatever the handle's angle.
  const double o = s.arrowOffset, a = s.fourWayHeadSize;
  // Each head has its base at the arrow offset and its tip one head size further out. An offset of
  // 6 and a head size of 5 give a base at 6, a tip at 11 and a half width of 5.
  for (int i = 0; i < 4; ++i) {
    const GlyphFrame d = FrameOf(this, ctx, h, false, i * kPi / 2);
    Body(ctx, s, Polygon(d, {{o, -a}, {o + a, 0}, {o, a}}));
  }
  DrawPointDot(ctx, c, f.x, f.y, 0);
}

void XGPane::DrawHandleGlyphB(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  double c[4];
  StrokeColour(ctx, s, c);
  if (!WithAngle(h)) {
    const GlyphFrame f = FrameOf(this, ctx, h, false, 0);
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
    return;
  }
  const double a = s.arrowSize, half = s.shaftWidth / 2;
  // The arrow runs beside the handle, not through it. With an arrow size of 4 the shaft goes from
  // -9 to 5, the head from 5 to 9, and the axis lies 8 to the side, which leaves room for the dot
  // between the two arrows.
  const double tail = -a * 4.5 / 2, headBase = a * 2.5 / 2, tip = a * 4.5 / 2, side = 2 * a;
  // The second arrow is the first turned half round: it lies on the other
  // side and points the other way.
  for (int i = 0; i < 2; ++i) {
    // Half a turn sends each glyph point (a, b) to (-a, -b), so one list of corners serves both
    // arrows.
    const GlyphFrame f = FrameOf(this, ctx, h, false, h->extra[0] + i * kPi);
    Body(ctx, s,
         Polygon(f, {{tail, side - half},
                     {headBase, side - half},
                     {headBase, side - a},
                     {tip, side},
                     {headBase, side + a},
                     {headBase, side + half},
                     {tail, side + half}}));
  }
  const GlyphFrame f = FrameOf(this, ctx, h, false, 0);
  DrawPointDot(ctx, c, f.x, f.y, 0);
}

void XGPane::DrawDoubleArrowHandle(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  double c[4];
  StrokeColour(ctx, s, c);
  // The angle is read only when it is present; otherwise the marker value would be used as a real
  // angle.
  const GlyphFrame f = FrameOf(this, ctx, h, false, WithAngle(h) ? h->extra[0] : 0);
  if (!WithAngle(h)) {
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
    return;
  }
  const double z = s.size;
  // Two heads on one axis, pointing away from each other. A size of 4 puts their bases at 4 and -4
  // and their tips at 8 and -8, and the gap between them holds the dot.
  Body(ctx, s, Polygon(f, {{z, -z}, {2 * z, 0}, {z, z}}));
  Body(ctx, s, Polygon(f, {{-z, z}, {-2 * z, 0}, {-z, -z}}));
  DrawPointDot(ctx, c, f.x, f.y, 0);
}

void XGPane::DrawCurvedArrowHandle(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  double c[4];
  StrokeColour(ctx, s, c);
  const GlyphFrame f = FrameOf(this, ctx, h, false, 0);
  if (!WithAngle(h)) {
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
    return;
  }
  // Fifteen degrees. It is the inset of the arc from the ends of a wide range, and twice it is the
  // angle that each arrow head takes up.
  const double hh = kPi / 12;
  double t1 = h->extra[0], t2 = h->extra[1];
  // With one angle only, a range of 108 degrees to each side of it is assumed. That is 216 degrees
  // in all, so the wide case below applies and the arc reaches 93 degrees to each side.
  if (t2 == kNoAngle) {
    t2 = t1 + 0.6 * kPi;
    t1 = t1 - 0.6 * kPi;
  }
  // Makes the range run counter-clockwise across zero: 300 to 60 degrees becomes 300 to 420, a
  // range of 120 degrees.
  if (t2 < t1) t2 += 2 * kPi;
  const double d = t2 - t1;
  double a, b;
  // Below half a turn the arc is a fixed 120 degrees about the middle of the range, however narrow
  // the range is, so there is always a shaft between the heads: 300 to 420 gives 300 to 420, while
  // 0 to 90 gives -15 to 105. Wider ranges are followed with the inset, so 0 to 270 gives 15 to
  // 255.
  if (d < kPi) {
    const double m = (t1 + t2) / 2;
    a = m - kPi / 3;
    b = m + kPi / 3;
  } else {
    a = t1 + hh;
    b = t2 - hh;
  }
  const double o = s.arrowOffset, A = s.arrowSize, w = s.shaftWidth;
  // The shaft is centred on radius o + A and each head base spans A to either side of it. With o =
  // 6, A = 4 and w = 2 the shaft lies between 9 and 11, the head base between 6 and 14, and the
  // tip at 11.2.
  const double outer = o + A + w / 2, inner = o + A - w / 2, headOut = o + 2 * A, tipR = o + 1.3 * A;
  auto at = [&](double r, double phi, double* px, double* py) {
    *px = f.x + r * std::cos(phi);
    *py = f.y + r * std::sin(phi);
  };
  double px, py;
  host::Path p;
  // The outline is one loop: along the outer edge to b, round the head there, back along the inner
  // edge to a, and round the second head. The order matters, because AppendArc draws the line from
  // the current point to the start of its arc.
  AppendArc(&p, f.x, f.y, outer, a + 2 * hh, b - 2 * hh);
  at(headOut, b - 2 * hh, &px, &py);
  p.LineTo(px, py);
  at(tipR, b, &px, &py);
  p.LineTo(px, py);
  at(o, b - 2 * hh, &px, &py);
  p.LineTo(px, py);
  AppendArc(&p, f.x, f.y, inner, b - 2 * hh, a + 2 * hh);
  at(o, a + 2 * hh, &px, &py);
  p.LineTo(px, py);
  at(tipR, a, &px, &py);
  p.LineTo(px, py);
  at(headOut, a + 2 * hh, &px, &py);
  p.LineTo(px, py);
  p.Close();
  Body(ctx, s, std::move(p));
  DrawPointDot(ctx, c, f.x, f.y, 0);
}

void XGPane::DrawDirectionHandle(XGDrawContext* ctx, const xBooper* h, int32_t faint) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  double c[4];
  StrokeColour(ctx, s, c);
  const GlyphFrame f = FrameOf(this, ctx, h, false, WithAngle(h) ? h->extra[0] : 0);
  if (!WithAngle(h)) {
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
    return;
  }
  // The faint form differs in three ways: its own size, a quarter of the fill alpha and the small
  // dot.
  const double z = faint != 0 ? s.faintDirectionSize : s.directionSize;
  // The triangle's base runs through the handle's place and its tip lies z ahead, so the dot sits
  // on the middle of the base.
  Body(ctx, s, Polygon(f, {{0, -z}, {z, 0}, {0, z}}), faint != 0 ? 0.25 : 1);
  DrawPointDot(ctx, c, f.x, f.y, faint != 0 ? 1 : 0);
}

// Outgoing ends look exactly like a full-strength direction handle; incoming ends get a bar
// instead, so the two can be told apart.
void XGPane::DrawSplineHandleOut(XGDrawContext* ctx, const xBooper* h) { DrawDirectionHandle(ctx, h, 0); }

void XGPane::DrawSplineHandleIn(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  double c[4];
  StrokeColour(ctx, s, c);
  const GlyphFrame f = FrameOf(this, ctx, h, false, WithAngle(h) ? h->extra[0] : 0);
  if (!WithAngle(h)) {
    DrawHandleDisc(ctx, c, f.x, f.y, 1);
    return;
  }
  // The bar stands across the handle's direction. A direction size of 8 makes it 4 thick and 16
  // long, centred on the handle.
  const double z = s.directionSize, q = z / 4;
  Body(ctx, s, Polygon(f, {{-q, -z}, {q, -z}, {q, z}, {-q, z}}));
  DrawPointDot(ctx, c, f.x, f.y, 0);
}

void XGPane::DrawHandleGlyphC(XGDrawContext* ctx, const xBooper* h) {
  // Without an angle nothing is drawn at all, where the other angled glyphs fall back to a dot.
  if (!Shown(h) || !WithAngle(h)) return;
  const CanvasHandleStyle& s = itsHandleStyle;
  const GlyphFrame f = FrameOf(this, ctx, h, false, h->extra[0]);
  // An arrow head with a notched back. Its length is fixed, from -8 to 4.5 along the direction,
  // and only its width follows the style's size. The handle's place lies inside it, and no dot is
  // added.
  Body(ctx, s, Polygon(f, {{-8, -s.size}, {4.5, 0}, {-8, s.size}, {-3, 0}}));
}

// ---------------------------------------------------------------------------
// Lines between handles, point marks and guides

void XGPane::DrawHandleConnector(XGDrawContext* ctx, const xBooper* a, const xBooper* b, int32_t solid) {
  // Both ends must be shown, so a hidden handle also takes its connector away.
  if (!Shown(a) || !Shown(b)) return;
  double ax, ay, bx, by;
  ViewToContext(&ax, &ay, ctx, a->x, a->y);
  ViewToContext(&bx, &by, ctx, b->x, b->y);
  HandlePaintRecord rec;
  rec.op = HandlePaintRecord::kStroke;
  rec.path.MoveTo(ax, ay);
  rec.path.LineTo(bx, by);
  // The plain outline colour with its own alpha, not the lightened shade that the glyphs use.
  rec.stroke = ToRGBA(ctx->outlineColor);
  rec.lineWidth = 1;
  if (solid == 0) rec.dash.assign(kDash, kDash + 2);
  PaintPiece(ctx, itsHandleStyle, rec);
}

// Handles 28 and 30 are joined to 29 by solid lines; the pairs 26 and 27, and 31 and 32, by dashed
// ones. To be called before the glyphs, so that they cover the line ends.
void XGPane::DrawHandleConnectors(XGDrawContext* ctx) {
  DrawHandleConnector(ctx, GetHandle(26), GetHandle(27), 0);
  DrawHandleConnector(ctx, GetHandle(28), GetHandle(29), 1);
  DrawHandleConnector(ctx, GetHandle(30), GetHandle(29), 1);
  DrawHandleConnector(ctx, GetHandle(31), GetHandle(32), 0);
}

void XGPane::DrawHandlePolygon(XGDrawContext* ctx, int32_t group) {
  // The frame joins four consecutive handle numbers in order, 3 to 6 or 14 to 17, so they must be
  // placed in turn around the shape or the sides would cross.
  const int32_t first = group == 2 ? 3 : 14;
  const xBooper* h[4];
  for (int i = 0; i < 4; ++i) {
    h[i] = GetHandle(first + i);
    // All four corners are checked before any path is built, so one missing handle means no frame
    // rather than a partial one.
    if (h[i] == nullptr) return;
    // The bounding frame of the transform tools is drawn through hidden
    // corners too; the frame of handles 14 to 17 only through shown ones.
    if (group != 2 && h[i]->shown != 1) return;
  }
  HandlePaintRecord rec;
  rec.op = HandlePaintRecord::kStroke;
  for (int i = 0; i < 4; ++i) {
    const GlyphFrame f = FrameOf(this, ctx, h[i], true, 0);
    if (i == 0)
      rec.path.MoveTo(f.x, f.y);
    else
      rec.path.LineTo(f.x, f.y);
  }
  rec.path.Close();
  rec.stroke = ToRGBA(ctx->outlineColor);
  rec.lineWidth = 1;
  PaintPiece(ctx, itsHandleStyle, rec);
}

void XGPane::DrawHandleMarker(XGDrawContext* ctx, const double point[2], int32_t mode) {
  if (ctx == nullptr || point == nullptr) return;
  double x, y;
  // The point is in document coordinates, unlike the handles, which are kept in view coordinates.
  DocumentToContext(&x, &y, ctx, point[0], point[1], ctx->zoom, ctx->backingScale);
  // Takes the outline colour unlightened and fully opaque, whatever its own alpha.
  const double c[4] = {ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], 1};
  // Mode 0 is a small open dot and 1 a large open one. Mode -1 is a filled dot that depends on the
  // draw mode, and any other value is a filled dot drawn unconditionally.
  if (mode == 0) {
    DrawPointDot(ctx, c, x, y, 1);
  } else if (mode == 1) {
    DrawPointDot(ctx, c, x, y, 0);
  } else if (mode == -1) {
    // The marks path emission leaves show only on the outline modes of the
    // selection and the edited element.
    if (ctx->drawMode >= 8 && ctx->drawMode <= 15) DrawHandleDisc(ctx, c, x, y, 1);
  } else {
    DrawHandleDisc(ctx, c, x, y, 1);
  }
}

void XGPane::DrawAngleGuide(XGDrawContext* ctx, XElement* element) {
  if (element == nullptr) return;
  double point[2] = {0, 0}, direction[2] = {0, 0};
  if (!element->GetDirectionMarker(point, direction)) return;
  const double angle = SafeAtan2(direction[1], direction[0]);
  // Tested in radians, before the conversion to degrees below; after it the marker could not be
  // recognised.
  if (angle == kNoAngle) return;
  double x, y;
  DocumentToContext(&x, &y, ctx, point[0], point[1], ctx->zoom, ctx->backingScale);
  host::Rect area;
  ViewRectToContext(&area, ctx, ctx->pixelArea);
  // SetLineState alters the context in place, so this pair must enclose it and the stroke. A
  // return added between them would leave the state stack unbalanced.
  if (ctx->context != nullptr) ctx->context->SaveGState();
  SetLineState(ctx, host::RGBA{ctx->outlineColor[0], ctx->outlineColor[1], ctx->outlineColor[2], itsHandleStyle.strokeAlpha},
               itsHandleStyle.glyphLineWidth, 1, true);
  DrawAngledLines(ctx, angle * 180 / kPi, x, y, area, 0);
  if (ctx->context != nullptr) ctx->context->RestoreGState();
}

void XGPane::DrawGuideLine(XGDrawContext* ctx, const xBooper* h) {
  if (!Shown(h)) return;
  double x, y;
  ViewToContext(&x, &y, ctx, h->x, h->y);
  host::Rect area;
  ViewRectToContext(&area, ctx, ctx->pixelArea);
  if (ctx->context != nullptr) ctx->context->SaveGState();
  SetLineState(ctx, host::RGBA{0, 0, 0, 1}, itsHandleStyle.glyphLineWidth, 1, true);
  // The slope is fixed at 45 degrees; the handle supplies only the point that the line passes
  // through.
  DrawAngledLines(ctx, 45, x, y, area, 0);
  if (ctx->context != nullptr) ctx->context->RestoreGState();
}

// ---------------------------------------------------------------------------
// Line primitives

void XGPane::DrawAngledLines(XGDrawContext* ctx, double angle, double px, double py, const host::Rect& rect,
                             int32_t halves) {
  if (ctx == nullptr) return;
  // Turns negative widths and heights round, so that x0 <= x1 and y0 <= y1, which the range tests
  // below depend on.
  const host::Rect r = rect.Standardized();
  const double x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
  const double a = angle * kPi / 180;
  const double s = std::sin(a), c = std::cos(a);
  // Each segment is stroked as a path of its own. With halves on, every segment starts at the
  // given point, so a dash pattern runs outward from it.
  auto segment = [&](double ax, double ay, double bx, double by) {
    host::Path p;
    p.MoveTo(ax, ay);
    p.LineTo(bx, by);
    StrokeWithState(ctx, p);
  };
  // A line parallel to an axis: v is the coordinate along it, w across;
  // emit maps (along, across) back to (x, y).
  auto straight = [&](double across, double lo, double hi, double pAcross, double pAlong, bool vertical) {
    auto emit = [&](double a0, double a1) {
      if (vertical)
        segment(pAcross, a0, pAcross, a1);
      else
        segment(a0, pAcross, a1, pAcross);
    };
    (void)across;
    // Without halves the line crosses the whole rect. With them the point is the start of each
    // stroke even when it lies outside, and only the far ends are held to the rect.
    if (halves == 0) {
      emit(lo, hi);
    } else if (pAlong <= lo) {
      emit(pAlong, hi);
    } else if (pAlong >= hi) {
      emit(pAlong, lo);
    } else {
      emit(pAlong, lo);
      emit(pAlong, hi);
    }
  };
  // Lines parallel to an axis are taken out first, because the general case divides by both the
  // cosine and the sine.
  if (std::fabs(c) < kNearlyEqualTolerance) {
    if (px < x0 || px > x1) return;
    straight(px, y0, y1, px, py, true);
    return;
  }
  if (std::fabs(s) < kNearlyEqualTolerance) {
    if (py < y0 || py > y1) return;
    straight(py, x0, x1, py, px, false);
    return;
  }
  // The parameters t of the points P + t (c, s) inside the rect.
  double ta = (x0 - px) / c, tb = (x1 - px) / c;
  // Intersects the ranges of t allowed by the two pairs of sides. For a rect from 0 to 10 both
  // ways and the point (5, 5) at 45 degrees, each range is about -7.07 to 7.07, and the ends are
  // (0, 0) and (10, 10).
  double t0 = std::min(ta, tb), t1 = std::max(ta, tb);
  ta = (y0 - py) / s;
  tb = (y1 - py) / s;
  t0 = std::max(t0, std::min(ta, tb));
  t1 = std::min(t1, std::max(ta, tb));
  // An empty intersection means the line misses the rect. From (20, 0) at 45 degrees with the same
  // rect, x allows about -28.3 to -14.1 and y allows 0 to 14.1, so t0 is 0 and t1 is -14.1.
  if (t0 > t1) return;
  auto at = [&](double t, double* x, double* y) {
    *x = px + t * c;
    *y = py + t * s;
  };
  double ax, ay, bx, by;
  if (halves == 0) {
    at(t0, &ax, &ay);
    at(t1, &bx, &by);
    segment(ax, ay, bx, by);
  } else if (t0 >= 0) {
    // Here t0 >= 0 and t0 <= t1, so this holds only when both are zero: the line touches the rect
    // just at the point itself and has no length to draw.
    if (t1 <= 0) return;
    at(t1, &bx, &by);
    segment(px, py, bx, by);
  } else if (t1 <= 0) {
    // The rect lies entirely behind the point, so the far end is the one with the smaller
    // parameter.
    at(t0, &ax, &ay);
    segment(px, py, ax, ay);
  } else {
    // The point lies within the crossing, so two strokes leave it in opposite directions.
    at(t0, &ax, &ay);
    segment(px, py, ax, ay);
    at(t1, &bx, &by);
    segment(px, py, bx, by);
  }
}

void XGPane::DrawRotatedEllipse(XGDrawContext* ctx, double angle, double radius, double x, double y, double width,
                                double height) {
  if (ctx == nullptr) return;
  // The scale across the axis; a degenerate side keeps a sliver so that the
  // path stays a path.
  double sx = 1, sy = 1;
  // The radius sets the half axis along the angle, while width and height matter only through
  // their ratio. A radius of 10 with width 20 and height 10 gives half axes of 10 and 5; if both
  // sides are zero the result is a circle.
  if (std::fabs(height) < kNearlyEqualTolerance)
    sy = std::fabs(width) < kNearlyEqualTolerance ? 1 : 0.0001;
  else if (std::fabs(width) < kNearlyEqualTolerance)
    sx = 0.0001;
  else
    sy = height / width;
  // The path is made in the ellipse's own frame and carried to the
  // context's, so that the stroke keeps the context's line width.
  host::Path p;
  AppendArc(&p, 0, 0, radius, 0, kPi);
  AppendArc(&p, 0, 0, radius, kPi, 2 * kPi);
  p.Close();
  // Scaling has to come first, while the axes still match the ellipse's own; after the rotation it
  // would skew the shape. The angle is in degrees and (x, y) is the centre.
  const host::AffineTransform t = host::AffineTransform::Scaling(sx, sy)
                                      .Then(host::AffineTransform::Rotation(angle * kPi / 180))
                                      .Then(host::AffineTransform::Translation(x, y));
  p.Transform(t);
  StrokeWithState(ctx, p);
}

// ---------------------------------------------------------------------------
// The handle pass

void XGPane::DrawToolHandles(XGDrawContext* ctx, int32_t drawHandles, int32_t handlesReady) {
  if (ctx == nullptr) return;
  if (drawHandles != 0) {
    DocInspectorSide* inspector = GetDocInspectorSide();
    // The working copy is looked up only when there is an inspector, so a non-null working copy
    // also implies a usable inspector in pathMarks below.
    XElement* working = inspector != nullptr ? GetWorkingCopyHere() : nullptr;
    // Outside the placement test below, because the guide takes its place from the element and not
    // from the handles.
    if (working != nullptr && working->TypeC == kKindCutLine) DrawAngleGuide(ctx, working);
    if (itsHandleState[kHandlesPlaced] != 0 && handlesReady != 0 && itsDocument != nullptr) {
      const int32_t tool = itsDocument->GetTool();
      auto pathMarks = [&] {
        if (working == nullptr || !working->IsBasePath()) return;
        CompoundSplineObject* compound = nullptr;
        SplinePoints* path = working->FindNextPathOfCategory(3, nullptr, &compound);
        if (path != nullptr) path->DrawPointMarks(ctx, this, inspector->GetCurrentPathPoint());
      };
      auto pathHandles = [&] {
        // Connectors go first and the handles over them. Handle 29, where the two solid connectors
        // meet, is drawn after the arms 28 and 30 so that its dot stays on top.
        DrawHandleConnectors(ctx);
        DrawPointHandleValue(ctx, GetHandle(26), 1);
        DrawDirectionHandle(ctx, GetHandle(27), 1);
        DrawDirectionHandle(ctx, GetHandle(28), 0);
        DrawDirectionHandle(ctx, GetHandle(30), 0);
        DrawDirectionHandle(ctx, GetHandle(31), 1);
        DrawPointHandleValue(ctx, GetHandle(32), 1);
        DrawPointHandleValue(ctx, GetHandle(29), 0);
        DrawHandleGlyphA(ctx, GetHandle(11));
      };
      auto threeWay = [&](int32_t kind) {
        xBooper* h = GetHandle(kind);
        // Hover is tested before press, so a handle that is both shows the arrows. A null handle
        // reaches DrawPointHandle, which ignores it.
        if (h != nullptr && h == itsHoveredHandle)
          DrawDoubleArrowHandle(ctx, h);
        else if (h != nullptr && h == itsPressedHandle)
          DrawPlusHandle(ctx, h);
        else
          DrawPointHandle(ctx, h);
      };
      auto splineEnds = [&] {
        DrawSplineHandleIn(ctx, GetHandle(12));
        DrawSplineHandleOut(ctx, GetHandle(13));
        DrawHandleGlyphC(ctx, GetHandle(33));
      };
      const bool creating = (tool >= 11 && tool <= 15) || (tool >= 31 && tool <= 37) || (tool >= 41 && tool <= 43);
      // In each branch the frame or the path marks are drawn first, so that the handles cover
      // them. The named tools are tested before the numeric ranges of creating, so they win if a
      // number fits both.
      if (tool == kToolParameterHandles) {
        DrawHandlePolygon(ctx, 1);
        for (int32_t k = 14; k <= 17; ++k) DrawCurvedArrowHandle(ctx, GetHandle(k));
        for (int32_t k = 18; k <= 21; ++k) DrawDoubleArrowHandle(ctx, GetHandle(k));
        DrawDirectionHandle(ctx, GetHandle(34), 0);
        DrawDirectionHandle(ctx, GetHandle(35), 0);
        pathMarks();
        pathHandles();
        DrawHandleGlyphC(ctx, GetHandle(33));
      } else if (tool == kToolPathHandles || tool == kToolSplitPath) {
        pathMarks();
        splineEnds();
      } else if (tool == kToolNewPath || tool == kToolEditPath) {
        pathMarks();
        pathHandles();
        splineEnds();
      } else if (creating) {
        DrawHandlePolygon(ctx, 1);
        for (int32_t k = 14; k <= 17; ++k) threeWay(k);
        // These stay plain dots even under the pointer; only handles 14 to 17, 11, 34 and 35
        // change their look here.
        for (int32_t k = 18; k <= 21; ++k) DrawPointHandle(ctx, GetHandle(k));
        threeWay(11);
        for (int32_t k : {34, 35}) {
          xBooper* h = GetHandle(k);
          // The same three states as threeWay, but hovering shows a single arrow, as these handles
          // have one direction.
          if (h != nullptr && h == itsHoveredHandle)
            DrawDirectionHandle(ctx, h, 0);
          else if (h != nullptr && h == itsPressedHandle)
            DrawPlusHandle(ctx, h);
          else
            DrawPointHandle(ctx, h);
        }
        splineEnds();
      } else if (IsBoundsTransformTool(tool)) {
        DrawHandlePolygon(ctx, 2);
        for (int32_t k = 3; k <= 10; ++k) {
          xBooper* h = GetHandle(k);
          // When skewing, handles 3 to 6 get the double arrow and 7 to 10 the pair of side arrows.
          // Scaling and rotating use one glyph for all eight, and the remaining bounds tools use
          // the four-way arrows.
          if (tool == kToolScale || (tool == kToolSkew && k <= 6))
            DrawDoubleArrowHandle(ctx, h);
          else if (tool == kToolSkew)
            DrawHandleGlyphB(ctx, h);
          else if (tool == kToolRotate)
            DrawCurvedArrowHandle(ctx, h);
          else
            DrawHandleGlyphA(ctx, h);
        }
        DrawCentreHandle(ctx, GetHandle(1));
        DrawHandleGlyphA(ctx, GetHandle(2));
      }
    }
  }

  // The gradient guides, whatever the flags say.
  itsHandleState[kGradientGuidesDrawn] = 0;
  // Flag and frame are reset before the conditions are tested, so a pass that draws no guides does
  // not leave the previous frame behind.
  itsGradientFrame = IntRect{1, 1, -1, -1};
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (itsHandleState[kGradientGuidesRequested] != 0 && mixer != nullptr && mixer->IsEditingGradient()) {
    // A temporary that the mixer fills in; it is freed when this block ends. The frame is computed
    // from it before drawing, and the flag is set only once the guides have been drawn.
    auto gradient = std::make_unique<xGradientObj>();
    mixer->GetGradient(gradient.get());
    GetGradientFrame(gradient.get(), &itsGradientFrame);
    DrawGradientGuides(ctx, gradient.get());
    itsHandleState[kGradientGuidesDrawn] = 1;
  }
}
