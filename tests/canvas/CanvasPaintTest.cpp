// The canvas's coordinate spaces and page drawing, the painting of paths by
// draw mode and paint type (probed in the pixels of image surfaces), the
// frames gradients are laid over, the layer caches' set-up and raster
// pixels written straight into a context's world. Expected values are
// worked out here from the conversions' definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "colour/Gradient.h"
#include "foundation/FileSystemObject.h"
#include "host/PngImage.h"
#include "images/PlacedImage.h"
#include "output/PathOutput.h"
#include "platform/CachedGraphics.h"
#include "tests/support/TempDir.h"

using namespace canvas_test;

namespace {

class CanvasPaintTest : public CanvasTest {
 protected:
  // A world of w x h view pixels at the backing scale and a context over
  // it for the area {0, 0, h, w}, painting at the zoom in the mode.
  struct Surface {
    std::unique_ptr<u_XGWorld> world;
    XGDrawContext ctx;
  };
  std::unique_ptr<Surface> MakeSurface(int w, int h, double zoom, double scale, int32_t mode,
                                       int32_t kind = kWorldOpaqueRGB) {
    auto s = std::make_unique<Surface>();
    const IntRect pixels{0, 0, static_cast<int32_t>(h * scale), static_cast<int32_t>(w * scale)};
    s->world = std::make_unique<u_XGWorld>(pixels, kind, false);
    const IntRect area{0, 0, h, w};
    XGDrawContext::Init(&s->ctx, nullptr, &area, s->world.get(), 0, pane.get());
    XGDrawContext::SetParams(&s->ctx, mode, 1, 0, 0, kDrawPassPlain, zoom, pane.get());
    s->ctx.backingScale = scale;
    return s;
  }
  // Brings what the context drew into the world.
  static void Finish(Surface* s) { XGDrawContext::Release(&s->ctx); }
  static std::vector<int> Rgb(const u_XGWorld* world, int x, int y) {
    const uint8_t* p = world->GetPixels() + static_cast<size_t>(y) * world->GetRowBytes() + static_cast<size_t>(x) * 4;
    return {p[1], p[2], p[3]};
  }
  // A closed polygon of document points as the context's path.
  void Polygon(XGDrawContext* ctx, const std::vector<PathPoint>& points, bool close = true) {
    pane->PathMoveTo(ctx, points[0]);
    for (size_t i = 1; i < points.size(); ++i) pane->PathLineTo(ctx, points[i]);
    if (close) XGDrawContext::CloseSubpath(ctx);
  }
  // The document point at the world pixel (x, y) of a context over the
  // canvas's view area from (0, 0): view = pixel / scale.
  void Pixel(int* x, int* y, double dx, double dy, double zoom, double scale) {
    double vx, vy;
    pane->DocumentToViewAtScale(&vx, &vy, dx, dy, zoom / 100);
    *x = static_cast<int>(std::floor(vx * scale));
    *y = static_cast<int>(std::floor(vy * scale));
  }
};

// ---------------------------------------------------------------------------
// Coordinates

TEST_F(CanvasPaintTest, ConversionsRoundTripAndPairTheRectangleFields) {
  const PathPoint points[] = {{-123.5, 77.25}, {-0.001, -999.75}, {250, -40}, {0, 0}};
  for (double zoom : {25.0, 100.0, 400.0}) {
    pane->itsZoom = zoom;
    for (const PathPoint& p : points) {
      double vx, vy, x, y;
      pane->DocumentToView(&vx, &vy, p.x, p.y);
      EXPECT_DOUBLE_EQ(vx, (p.x + 170) * zoom / 100);
      EXPECT_DOUBLE_EQ(vy, (120 - p.y) * zoom / 100);
      pane->ViewToDocument(&x, &y, vx, vy);
      EXPECT_NEAR(x, p.x, 1e-9) << zoom;
      EXPECT_NEAR(y, p.y, 1e-9) << zoom;
    }
    // A document rect (top the lower edge): its (left, top) corner gives
    // the view rect's left and bottom, (right, bottom) its right and top.
    const xBoundsRect doc{-50.5, -300, 12.25, -10};
    xBoundsRect view, back;
    pane->DocumentRectToView(&view, doc, zoom / 100);
    double l, b, r, t;
    pane->DocumentToViewAtScale(&l, &b, doc.left, doc.top, zoom / 100);
    pane->DocumentToViewAtScale(&r, &t, doc.right, doc.bottom, zoom / 100);
    EXPECT_EQ(view.left, l);
    EXPECT_EQ(view.bottom, b);
    EXPECT_EQ(view.right, r);
    EXPECT_EQ(view.top, t);
    EXPECT_LT(view.top, view.bottom);
    pane->ViewRectToDocument(&back, view, zoom / 100);
    EXPECT_NEAR(back.top, doc.top, 1e-9);
    EXPECT_NEAR(back.left, doc.left, 1e-9);
    EXPECT_NEAR(back.bottom, doc.bottom, 1e-9);
    EXPECT_NEAR(back.right, doc.right, 1e-9);
  }
  // A frame point turns into the truncated view point and back.
  pane->itsZoom = 100;
  IntPoint frame;
  pane->DocumentToFramePoint(&frame, -0.6, 0.6);  // view (169.4, 119.4)
  double x, y;
  pane->FramePointToDocument(frame, &x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, 1);
}

TEST_F(CanvasPaintTest, TheContextsYRisesFromTheAreasBottomEdge) {
  // Area from view (100, 50) to (200, 150); the canvas origin at view
  // (170, 120).
  for (double scale : {1.0, 2.0}) {
    XGDrawContext ctx;
    const IntRect area{50, 100, 150, 200};
    XGDrawContext::Init(&ctx, nullptr, &area, nullptr, 0, pane.get());
    ctx.backingScale = scale;
    double cx, cy;
    pane->DocumentToContext(&cx, &cy, &ctx, -70, -30, 100, scale);  // view (100, 150): bottom left
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    pane->DocumentToContext(&cx, &cy, &ctx, 30, 70, 100, scale);  // view (200, 50): top right
    EXPECT_EQ(cx, 100 * scale);
    EXPECT_EQ(cy, 100 * scale);
    // At zoom 200 the same document point is twice as far from the origin.
    pane->DocumentToContext(&cx, &cy, &ctx, 0, 0, 200, scale);  // view (340, 240)
    EXPECT_EQ(cx, (340 - 100) * scale);
    EXPECT_EQ(cy, (150 - 240) * scale);
    host::Rect r;
    pane->DocumentRectToContext(&r, &ctx, xBoundsRect{-30, -70, 70, 30});
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 100 * scale);
    EXPECT_EQ(r.height, 100 * scale);
    // View points take no backing scale.
    pane->ViewToContext(&cx, &cy, &ctx, 100, 150);
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 0);
    XGDrawContext::Release(&ctx);
  }
}

TEST_F(CanvasPaintTest, ScrollOriginsCentreANarrowCanvasAndKeepInsideAWideOne) {
  // A 600 x 400 frame over a canvas 400 x 300 (page 360 x 260, margin 20).
  doc->itsPanes.canvas = nullptr;
  pane = std::make_unique<XGPane>(root.get(), nullptr, 600, 400, 0, 0, 0, 0, 360, 260, 20, 10, doc.get(), nullptr);
  doc->itsPanes.canvas = pane.get();
  IntPoint origin;
  pane->GetScrollOriginForPoint(&origin, 0, 0, false);
  EXPECT_EQ(origin.h, -100);
  EXPECT_EQ(origin.v, -50);
  pane->GetScrollOriginForPoint(&origin, 200, 150, true);
  EXPECT_EQ(origin.h, -100);
  EXPECT_EQ(origin.v, -50);
  // At 400 % (1600 x 1200) the point is kept inside the bounds.
  pane->SetZoom(400, false, nullptr, nullptr);
  pane->GetScrollOriginForPoint(&origin, 1500, 20, false);
  EXPECT_EQ(origin.h, 1000);
  EXPECT_EQ(origin.v, 20);
  pane->GetScrollOriginForPoint(&origin, 100, 100, true);
  EXPECT_EQ(origin.h, 0);
  EXPECT_EQ(origin.v, 0);
}

TEST_F(CanvasPaintTest, CentredOnAPointWithinOnePixelInclusive) {
  pane->SetZoom(400, false, nullptr, nullptr);
  pane->ScrollToDocumentPoint(-50, 50);
  const IntRect visible = pane->GetVisibleRect();
  const double ch = (visible.left + visible.right) / 2, cv = (visible.top + visible.bottom) / 2;
  auto at = [&](double dh, double dv) {
    double x, y;
    pane->ViewToDocument(&x, &y, ch + dh, cv + dv);
    return pane->IsCentredOnDocumentPoint(x, y);
  };
  EXPECT_TRUE(at(0, 0));
  EXPECT_TRUE(at(1.0, 0));
  EXPECT_TRUE(at(-1.0, 1.0));
  EXPECT_FALSE(at(1.01, 0));
  EXPECT_FALSE(at(0, -1.01));
}

// ---------------------------------------------------------------------------
// The page

TEST_F(CanvasPaintTest, GridLinesInTheGuideColourAndTheOriginLineHalved) {
  GetCanvasSettings().guideColour = host::RGBA{0.6, 0.8, 1, 1};
  pane->itsShowGrid = 1;
  auto column = [&](u_XGWorld* world, int x) { return Rgb(world, x, 60); };
  for (double spacing : {0.0, -1.0}) {
    pane->itsGridSpacing = spacing;
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
    pane->DrawGrid(&s->ctx);
    Finish(s.get());
    EXPECT_EQ(InkSum(s->world.get()), 0) << spacing;
  }
  pane->itsGridSpacing = 10;
  auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  pane->DrawGrid(&s->ctx);
  Finish(s.get());
  // Document x = 0 is view x 170, x = 10 view x 180; each line is one
  // column wide on one side of the line's position.
  auto lineAt = [&](int x) { return column(s->world.get(), x) != std::vector<int>{255, 255, 255} ? x : x - 1; };
  const int origin = lineAt(170), tenth = lineAt(180);
  EXPECT_EQ(tenth - origin, 10);
  const std::vector<int> axis = column(s->world.get(), origin);
  const std::vector<int> grid = column(s->world.get(), tenth);
  EXPECT_NEAR(grid[0], 153, 1);
  EXPECT_NEAR(grid[1], 204, 1);
  EXPECT_NEAR(grid[2], 255, 1);
  EXPECT_NEAR(axis[0], 77, 1);
  EXPECT_NEAR(axis[1], 102, 1);
  EXPECT_NEAR(axis[2], 128, 1);
  // Between the lines: paper.
  EXPECT_EQ(column(s->world.get(), origin + 5), (std::vector<int>{255, 255, 255}));
}

TEST_F(CanvasPaintTest, TheDashedCanvasOutlineNeedsAMargin) {
  // Margin 20: the canvas edge (view x 0..340) dashed in grey, the page
  // edge (view x 20) solid black.
  auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  pane->DrawPageFrame(&s->ctx, 1, 0, 2.0);
  Finish(s.get());
  int grey = 0, paper = 0;
  for (int y = 0; y < 240; ++y) {
    const std::vector<int> c = Rgb(s->world.get(), 0, y);
    if (c[0] < 160 && c[0] > 100) ++grey;
    if (c[0] == 255) ++paper;
  }
  EXPECT_GT(grey, 60);   // dashes 6 long
  EXPECT_GT(paper, 40);  // gaps 4 long
  EXPECT_EQ(Rgb(s->world.get(), 20, 100), (std::vector<int>{0, 0, 0}));
  // Margin 0: only the page's outline.
  MakeCanvas(300, 200, 0, 10);
  auto bare = MakeSurface(300, 200, 100, 1, kDrawModePaint);
  pane->DrawPageFrame(&bare->ctx, 1, 0, 2.0);
  Finish(bare.get());
  for (int y = 0; y < 200; ++y) EXPECT_NE(Rgb(bare->world.get(), 1, y)[0], 127) << y;
  EXPECT_EQ(Rgb(bare->world.get(), 0, 100), (std::vector<int>{0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(CanvasPaintTest, LineWidthsByModeZoomScaleAndQuality) {
  xPaintStyleObject pen = Pen(1, kPaintStroke, Grey(1), Grey(0));
  auto width = [&](int32_t mode, double zoom, double scale, int32_t quality, double thickness, PenPaintType type) {
    auto s = MakeSurface(10, 10, zoom, scale, mode);
    s->ctx.quality = quality;
    pen.itsThickness = thickness;
    pen.itsPaintType = type;
    const double w = pane->ApplyLineStyle(&s->ctx, &pen, true);
    Finish(s.get());
    return w;
  };
  EXPECT_EQ(width(kDrawModePaint, 50, 2, 0, 1, kPaintStroke), 1);
  EXPECT_EQ(width(kDrawModePaintQuality, 100, 1, 1, 0.1, kPaintStroke), 0.5);
  EXPECT_EQ(width(kDrawModePaintQuality, 100, 1, 2, 0.1, kPaintStroke), 0.4);
  EXPECT_EQ(width(kDrawModePaintQuality, 100, 1, 3, 0.1, kPaintStroke), 0.2);
  EXPECT_DOUBLE_EQ(width(kDrawModePaintQuality, 100, 1, 0, 0.1, kPaintStroke), 0.1);
  EXPECT_EQ(width(kDrawModePaintMinimumPixel, 10, 2, 0, 1, kPaintStroke), 2);
  EXPECT_EQ(width(kDrawModePaintMinimumPixel, 400, 2, 0, 1, kPaintFillAndStroke), 8);
  EXPECT_EQ(width(kDrawModePaintMinimumPixel, 400, 2, 0, 1, kPaintFill), 2);
  EXPECT_EQ(width(8, 100, 2, 0, 5, kPaintStroke), 1);
  GetCanvasSettings().widerSelectionOutlines = true;
  EXPECT_EQ(width(8, 100, 2, 0, 5, kPaintStroke), 2);
  EXPECT_EQ(width(kDrawModeOutline, 100, 2, 0, 5, kPaintStroke), 1);

  // The 1-point stroke at zoom 50 and scale 2 covers one pixel column.
  auto s = MakeSurface(100, 50, 50, 2, kDrawModePaint);
  pen.itsThickness = 1;
  pen.itsPaintType = kPaintStroke;
  // Document x of view x 25.25 at zoom 50: pixel x 50.5, a pixel's centre;
  // the line runs through the whole height.
  const double x = 25.25 / 0.5 - 170;
  Polygon(&s->ctx, {{x, -100}, {x, 300}}, false);
  pane->DrawContextPath(&s->ctx, nullptr, 0, 0, &pen);
  Finish(s.get());
  int dark = 0;
  for (int c = 40; c < 60; ++c) dark += Darkness(s->world.get(), c, 50) > 128;
  EXPECT_EQ(dark, 1);
  EXPECT_GT(Darkness(s->world.get(), 50, 50), 200);
}

TEST_F(CanvasPaintTest, WithoutTheElementsJoinsEveryPathHasRoundJoins) {
  // A sharp V 20 points wide: a miter join reaches far past the corner, a
  // round one only half the width.
  xPaintStyleObject pen = Pen(20, kPaintStroke, Grey(1), Grey(0));
  pen.itsLineJoin = 0;
  pen.itsMiterLimit = 100;
  auto tip = [&](bool own) {
    GetCanvasSettings().elementJoinsAndCaps = own;
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
    Polygon(&s->ctx, {{-40, 60}, {0, -40}, {40, 60}}, false);
    pane->DrawContextPath(&s->ctx, nullptr, 0, 0, &pen);
    Finish(s.get());
    int x, y;
    Pixel(&x, &y, 0, -60, 100, 1);  // 20 below the corner
    return Darkness(s->world.get(), x, y);
  };
  EXPECT_GT(tip(true), 200);
  EXPECT_EQ(tip(false), 0);
}

TEST_F(CanvasPaintTest, ClippingMasksByTypeAndRule) {
  // A self-crossing star: its centre is inside by the non-zero rule, outside
  // by the even-odd rule.
  std::vector<PathPoint> star;
  for (int i = 0; i < 5; ++i) {
    const double a = M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back({80 * std::cos(a), 80 * std::sin(a)});
  }
  auto centreAfterClip = [&](PenPaintType type) {
    xPaintStyleObject pen = Pen(1, type, Grey(1), Grey(1));
    pen.itsFillRule = 1;  // even-odd
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
    s->ctx.context->SaveGState();
    Polygon(&s->ctx, star);
    pane->DrawContextPath(&s->ctx, nullptr, 0, 0, &pen);
    EXPECT_FALSE(s->ctx.hasPath);
    s->ctx.context->SetFillColor(host::RGBA{0, 0, 0, 1});
    s->ctx.context->FillRect(host::Rect{0, 0, 340, 240});
    s->ctx.context->RestoreGState();
    Finish(s.get());
    int x, y;
    Pixel(&x, &y, 0, 0, 100, 1);
    const int centre = Darkness(s->world.get(), x, y);
    Pixel(&x, &y, 0, 70, 100, 1);  // in the top point
    EXPECT_GT(Darkness(s->world.get(), x, y), 200) << type;
    Pixel(&x, &y, 150, 100, 100, 1);  // outside the star
    EXPECT_EQ(Darkness(s->world.get(), x, y), 0) << type;
    return centre;
  };
  EXPECT_EQ(centreAfterClip(kPaintClip), 0);
  EXPECT_GT(centreAfterClip(kPaintSeparateStroke), 200);
}

// A gradient that remembers the frames it was laid over.
class RecordingGradient : public xGradientObj {
 public:
  void Draw(const host::Rect& rect, bool axis, host::GraphicsContext* context, int32_t fillMode,
            ShadingCache* cache) const override {
    frames.push_back(rect);
    objectModes.push_back(axis);
    xGradientObj::Draw(rect, axis, context, fillMode, cache);
  }
  mutable std::vector<host::Rect> frames;
  mutable std::vector<bool> objectModes;
};

TEST_F(CanvasPaintTest, GradientFramesFollowTheKindAndTheAngle) {
  XGodFather* layer = AddLayer("G");
  // A triangle whose bounds change with the angle they are measured at.
  const std::vector<PathPoint> corners = {{-60, -20}, {80, -20}, {10, 50}};
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(3);
  for (int i = 0; i < 3; ++i) {
    const PathPoint a = corners[i], b = corners[(i + 1) % 3];
    PathSegment seg{};
    seg.p0 = {a.x, a.y};
    seg.p3 = {b.x, b.y};
    seg.p1 = {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3};
    seg.p2 = {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3};
    curve->GetSegments()[i] = seg;
  }
  curve->SetSegmentCount(3);
  curve->SetClosed(1);
  xPaintStyleObject pen = Pen(1, kPaintFill, Grey(1), Grey(0.5));
  auto* e = Add(layer, new XCurve());
  GivePaths(e, curve.get(), pen);

  auto frameFor = [&](GradientType type, double angle, XElement* element) {
    auto* gradient = new RecordingGradient();
    xColorObj black = Grey(1), white = Grey(0);
    gradient->SetDefaultFromColor(&black, false);
    gradient->itsType = type;
    gradient->itsAngle = angle;
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
    Polygon(&s->ctx, corners);
    pane->FillPathWithGradient(&s->ctx, element, gradient, false, false);
    Finish(s.get());
    EXPECT_EQ(gradient->frames.size(), 1u);
    const host::Rect r = gradient->frames.empty() ? host::Rect{} : gradient->frames[0];
    EXPECT_EQ(gradient->objectModes.empty() ? false : bool(gradient->objectModes[0]), element != nullptr);
    delete gradient;
    (void)white;
    return r;
  };
  // Context pixel of a document point over the area from view (0, 0) to
  // (340, 240): (x + 170, y + 120), y up.
  auto expectFrame = [](const host::Rect& r, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(r.x, x0 + 170, 1e-6);
    EXPECT_NEAR(r.y, y0 + 120, 1e-6);
    EXPECT_NEAR(r.width, x1 - x0, 1e-6);
    EXPECT_NEAR(r.height, y1 - y0, 1e-6);
  };
  // Radial, whatever its angle: the plain bounds.
  expectFrame(frameFor(kGradientRadial, 30, e), -60, -20, 80, 50);
  // Linear at 30 degrees: the bounds in the frame turned by 30 degrees,
  // their corners turned back about their centre.
  const double a = 30 * M_PI / 180;
  double minU = 1e9, maxU = -1e9, minV = 1e9, maxV = -1e9;
  for (const PathPoint& p : corners) {
    const double u = p.x * std::cos(-a) - p.y * std::sin(-a), v = p.x * std::sin(-a) + p.y * std::cos(-a);
    minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
  }
  const double cu = (minU + maxU) / 2, cv = (minV + maxV) / 2;
  auto back = [&](double u, double v, double* x, double* y) {
    *x = cu + (u - cu) * std::cos(a) - (v - cv) * std::sin(a);
    *y = cv + (u - cu) * std::sin(a) + (v - cv) * std::cos(a);
  };
  double x0, y0, x1, y1;
  back(minU, minV, &x0, &y0);
  back(maxU, maxV, &x1, &y1);
  expectFrame(frameFor(kGradientLinear, 30, e), x0, y0, x1, y1);
  // 390 degrees is 30.
  expectFrame(frameFor(kGradientLinear, 390, e), x0, y0, x1, y1);
  // Without an element: the page (300 x 200 around the origin).
  expectFrame(frameFor(kGradientLinear, 30, nullptr), -150, -100, 150, 100);
}

TEST_F(CanvasPaintTest, AGradientStrokePaintsTheStrokeNotTheInterior) {
  xPaintStyleObject pen = Pen(6, kPaintStroke, Grey(1), Grey(0));
  pen.itsStrokePaint->itsGradient = new xGradientObj();
  xColorObj black = Grey(1);
  pen.itsStrokePaint->itsGradient->SetDefaultFromColor(&black, false);
  pen.itsStrokePaint->DisposeColor();
  ASSERT_NE(pen.itsStrokePaint->GetGradientPlacement(), 0);
  XGodFather* layer = AddLayer("S");
  auto* e = AddCircle(layer, 0, 0, 60, pen);
  auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  pane->PathMoveTo(&s->ctx, {60, 0});
  for (int i = 1; i <= 64; ++i) pane->PathLineTo(&s->ctx, {60 * std::cos(2 * M_PI * i / 64), 60 * std::sin(2 * M_PI * i / 64)});
  pane->DrawContextPath(&s->ctx, e, 1, 0, &pen);
  Finish(s.get());
  int x, y;
  Pixel(&x, &y, 0, 0, 100, 1);
  EXPECT_EQ(Darkness(s->world.get(), x, y), 0);  // the interior stays paper
  Pixel(&x, &y, 0, 60, 100, 1);
  int ring = 0;
  for (int dy = -2; dy <= 2; ++dy) ring = std::max(ring, Darkness(s->world.get(), x, y + dy));
  EXPECT_GT(ring, 100);  // the stroke shows the gradient
  Pixel(&x, &y, 0, 75, 100, 1);
  EXPECT_EQ(Darkness(s->world.get(), x, y), 0);
}

TEST_F(CanvasPaintTest, PaintingByTypeOverprintOutlinesAndGreyWorlds) {
  const std::vector<PathPoint> square = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  int cx, cy;
  Pixel(&cx, &cy, 0, 0, 100, 1);
  // A fill that overprints darkens what lies below in overprint preview,
  // and covers it otherwise.
  for (int32_t preview : {0, 1}) {
    xPaintStyleObject pen = Pen(1, kPaintFill, Grey(0), Grey(0));
    xColorObj cyan;
    cyan.SetRGB(0, nullptr, nullptr, 0, 1, 1);
    pen.itsFillPaint->SetColor(&cyan);
    pen.itsOverprintFill = 1;
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
    s->ctx.overprintPreview = preview;
    s->ctx.context->SetFillColor(host::RGBA{1, 0, 0, 1});
    s->ctx.context->FillRect(host::Rect{0, 0, 340, 240});
    Polygon(&s->ctx, square);
    pane->DrawContextPath(&s->ctx, nullptr, 0, 0, &pen);
    Finish(s.get());
    const std::vector<int> c = Rgb(s->world.get(), cx, cy);
    if (preview == 1)
      EXPECT_LT(c[0] + c[1] + c[2], 40) << "darkened";
    else
      EXPECT_LT(c[0], 40) << "covered";
  }
  // A stroke given as its outline is filled in the stroke's colour.
  {
    xPaintStyleObject pen = Pen(1, kPaintStroke, Grey(1), Grey(0));
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
    Polygon(&s->ctx, square);
    pane->DrawContextPath(&s->ctx, nullptr, 0, PaintWidthOutline, &pen);
    Finish(s.get());
    EXPECT_GT(Darkness(s->world.get(), cx, cy), 200);
  }
  // Mode 13: a fill in the outline colour; mode 8: the outline stroked.
  for (int32_t mode : {13, 8}) {
    xPaintStyleObject pen = Pen(1, kPaintFill, Grey(0), Grey(0));
    auto s = MakeSurface(340, 240, 100, 1, mode);
    s->ctx.outlineColor[0] = 0, s->ctx.outlineColor[1] = 0, s->ctx.outlineColor[2] = 1;
    Polygon(&s->ctx, square);
    pane->DrawContextPath(&s->ctx, nullptr, 0, 0, &pen);
    Finish(s.get());
    const std::vector<int> centre = Rgb(s->world.get(), cx, cy);
    if (mode == 13) {
      EXPECT_EQ(centre, (std::vector<int>{0, 0, 255}));
    } else {
      EXPECT_EQ(centre, (std::vector<int>{255, 255, 255}));
      int ex, ey;
      Pixel(&ex, &ey, -50, 0, 100, 1);
      const std::vector<int> edge0 = Rgb(s->world.get(), ex, ey), edge1 = Rgb(s->world.get(), ex - 1, ey);
      EXPECT_TRUE(edge0[0] < 200 || edge1[0] < 200);
      EXPECT_TRUE(edge0[2] == 255 && edge1[2] == 255);
    }
  }
  // A grey world receives the grey level of the colour.
  {
    xPaintStyleObject pen = Pen(1, kPaintFill, Grey(0), Grey(0.5));
    auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint, kWorldGray8White);
    ASSERT_NE(s->ctx.context, nullptr);
    Polygon(&s->ctx, square);
    pane->DrawContextPath(&s->ctx, nullptr, 0, 0, &pen);
    Finish(s.get());
    const uint8_t level = s->world->GetPixels()[static_cast<size_t>(cy) * s->world->GetRowBytes() + cx];
    EXPECT_NEAR(level, 127.5, 1.5);
  }
}

TEST_F(CanvasPaintTest, OutlineColoursByMode) {
  XGodFather* layer = AddLayer("C");
  double rgba[4];
  pane->GetOutlineColor(rgba, layer, 0, false);
  EXPECT_EQ(std::vector<double>(rgba, rgba + 4), (std::vector<double>{0, 0, 0, 1}));
  pane->GetOutlineColor(rgba, layer, 3, false);
  EXPECT_NEAR(rgba[0], 0.66, 1e-12);
  EXPECT_NEAR(rgba[2], 0.66, 1e-12);
  pane->GetOutlineColor(rgba, layer, 0, true);
  EXPECT_NEAR(rgba[1], 0.5, 1e-12);
  xColorObj selection;
  ASSERT_TRUE(layer->GetLayerSelectionColor(&selection));
  double r, g, b;
  selection.GetScreenRGB(&r, &g, &b, false);
  pane->GetOutlineColor(rgba, layer, 1, false);
  EXPECT_NEAR(rgba[0], r, 1e-9);
  EXPECT_NEAR(rgba[1], g, 1e-9);
  EXPECT_NEAR(rgba[2], b, 1e-9);
  pane->GetOutlineColor(rgba, layer, 1, true);
  EXPECT_NEAR(rgba[0], r + (1 - r) * 0.5, 1e-9);
  // Without a layer: black.
  pane->GetOutlineColor(rgba, nullptr, 1, false);
  EXPECT_EQ(rgba[0] + rgba[1] + rgba[2], 0);
}

// ---------------------------------------------------------------------------
// Caches and raster pixels

TEST_F(CanvasPaintTest, CachesAreReleasedAndNeedARectangle) {
  XCachedGraphics cache(2, false, 1);
  XCachedGraphics source(2, false, 1);
  const IntRect rect{0, 0, 30, 40};
  pane->SetupLayerCacheFrom(&cache, &rect, nullptr, false, false);
  EXPECT_TRUE(cache.HasStorage());
  pane->ReleaseLayerCache(&cache);
  EXPECT_FALSE(cache.HasStorage());
  // No rect and no source: released, nothing allocated.
  pane->SetupLayerCacheFrom(&cache, &rect, nullptr, false, false);
  pane->SetupLayerCache(true, nullptr, &cache, nullptr, true, true);
  EXPECT_FALSE(cache.HasStorage());
  // The source's bounds when no rect is given, its picture composited.
  pane->SetupLayerCacheFrom(&source, &rect, nullptr, true, false);
  pane->SetupLayerCache(true, nullptr, &cache, &source, false, true);
  IntRect bounds;
  cache.GetIntBounds(&bounds);
  EXPECT_EQ(bounds.right, 40);
  EXPECT_EQ(bounds.bottom, 30);
}

// An image whose drawing throws.
class ThrowingImage : public XImage {
 public:
  int32_t DrawStepsThreaded(bool, const xPixelBufferInfo*, int64_t, int64_t, int32_t, double, double, double,
                            const ImageViewMapping*, bool) override {
    throw std::runtime_error("no pixels today");
  }
};

class CanvasImagePixelsTest : public CanvasPaintTest {
 protected:
  template <class T = XImage>
  T* PlaceImage() {
    host::RasterImage png;
    png.width = 40;
    png.height = 30;
    png.rgba.assign(40 * 30 * 4, 0);
    for (size_t i = 3; i < png.rgba.size(); i += 4) png.rgba[i] = 255;  // black, opaque
    const std::string path = (dir / "black.png").string();
    EXPECT_TRUE(host::WritePngFile(path, png));
    XGodFather* layer = AddLayer("I");
    auto* image = Add(layer, new T());
    image->Resolution = 72;
    CFileSystemObject file;
    file.SetFromPOSIXPath(path.c_str());
    EXPECT_EQ(image->SetFileReference(&file, false), 0);
    image->MarkForRecalc();
    EXPECT_EQ(image->RecalcCurveItself(nullptr, 1, true), 0);
    Settle(image);
    return image;
  }
  testsupport::TempDir dir;
};

TEST_F(CanvasImagePixelsTest, VisiblePartStopFlagAndTint) {
  XImage* image = PlaceImage();
  xBoundsRect place;
  image->GetPageRect(&place);
  int x, y;
  Pixel(&x, &y, (place.left + place.right) / 2, (place.top + place.bottom) / 2, 100, 1);

  // Painting: the image's pixels at their place.
  auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  EXPECT_EQ(pane->DrawImageElementPixels(&s->ctx, image, 1, 0), 0);
  Finish(s.get());
  EXPECT_GT(Darkness(s->world.get(), x, y), 200);

  // Out of the view: nothing drawn, 0.
  auto away = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  away->ctx.pixelArea = IntRect{1000, 1000, 1240, 1340};
  XGDrawContext::UpdateDocumentArea(&away->ctx);
  EXPECT_EQ(pane->DrawImageElementPixels(&away->ctx, image, 1, 1), 0);
  Finish(away.get());
  EXPECT_EQ(InkSum(away->world.get()), 0);

  // The document asked to stop: 1, nothing drawn; without the check it draws.
  doc->SetStopFlag(1);
  auto stopped = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  EXPECT_EQ(pane->DrawImageElementPixels(&stopped->ctx, image, 1, 1), 1);
  Finish(stopped.get());
  EXPECT_EQ(InkSum(stopped->world.get()), 0);
  doc->SetStopFlag(0);

  // Mode 2 tints the pixels with the outline colour.
  auto tinted = MakeSurface(340, 240, 100, 1, kDrawModeOverlayPainted);
  tinted->ctx.outlineColor[0] = 1, tinted->ctx.outlineColor[1] = 0, tinted->ctx.outlineColor[2] = 0;
  pane->DrawImageElementPixels(&tinted->ctx, image, 1, 0);
  Finish(tinted.get());
  const std::vector<int> c = Rgb(tinted->world.get(), x, y);
  EXPECT_GT(c[0], 200);
  EXPECT_LT(c[1], 80);
  EXPECT_LT(c[2], 80);
}

TEST_F(CanvasImagePixelsTest, AThrowingDrawLeavesThePixelsClosedAndTheContextOpen) {
  ThrowingImage* image = PlaceImage<ThrowingImage>();
  auto s = MakeSurface(340, 240, 100, 1, kDrawModePaint);
  ASSERT_NE(s->ctx.worldContext, nullptr);
  // Drawn before: it reaches the world.
  s->ctx.context->SetFillColor(host::RGBA{0, 0, 0, 1});
  s->ctx.context->FillRect(host::Rect{0, 0, 10, 10});
  EXPECT_EQ(pane->DrawImageElementPixels(&s->ctx, image, 1, 0), 0);
  // The context is open again over the pixels and draws on.
  ASSERT_NE(s->ctx.worldContext, nullptr);
  ASSERT_NE(s->ctx.context, nullptr);
  s->ctx.context->SetFillColor(host::RGBA{0, 0, 0, 1});
  s->ctx.context->FillRect(host::Rect{330, 230, 10, 10});
  Finish(s.get());
  EXPECT_GT(Darkness(s->world.get(), 5, 235), 200);
  EXPECT_GT(Darkness(s->world.get(), 335, 5), 200);
}

}  // namespace
