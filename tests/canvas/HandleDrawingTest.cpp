// The handle glyphs, dots, frames, point marks and the per-tool handle pass,
// read back from the recorded pieces and from the bitmap's pixels.
#include <algorithm>
#include <numbers>
#include <set>

#include "tests/canvas/HandleTestSupport.h"

using namespace handle_test;

namespace {

constexpr double kPi = std::numbers::pi;

// The angle of a point about a centre, brought into (-pi, pi] around ref.
double AngleNear(const host::Point& p, double cx, double cy, double ref) {
  double a = std::atan2(p.y - cy, p.x - cx);
  while (a - ref > kPi) a -= 2 * kPi;
  while (a - ref <= -kPi) a += 2 * kPi;
  return a;
}

class HandleDrawingTest : public HandleTest {};

TEST_F(HandleDrawingTest, PointHandleIsADiscOnThePixelCentreBelowHalfwayPoints) {
  // View (100, 200) is context (100, 200) here: whole numbers go down to the
  // pixel centre below them.
  struct Case {
    double scale, vx, vy, cx, cy, r;
  };
  const Case cases[] = {
      {1, 100, 200, 99.5, 199.5, 2},
      {1, 100.3, 200.7, 100.5, 199.5, 2},  // context y = 400 - 200.7 = 199.3
      {2, 100, 200, 99.5, 199.5, 3},  // view points reach the context unscaled
  };
  for (const Case& c : cases) {
    NewContext(c.scale);
    pane->DrawPointHandle(ctx.get(), Place(20, c.vx, c.vy));
    ASSERT_EQ(pieces.size(), 1u);
    const HandlePaintRecord& dot = pieces[0];
    EXPECT_EQ(dot.op, HandlePaintRecord::kFill);
    EXPECT_FALSE(dot.shadow);
    const Disc d = DiscOf(dot);
    EXPECT_NEAR(d.x, c.cx, 1e-9) << c.vx;
    EXPECT_NEAR(d.y, c.cy, 1e-9) << c.vy;
    EXPECT_NEAR(d.r, c.r, 1e-9) << c.scale;
    // The stroke colour: the outline colour (red), opaque.
    EXPECT_DOUBLE_EQ(dot.fill.red, 1);
    EXPECT_DOUBLE_EQ(dot.fill.alpha, 1);
  }
  // Pixels of the scale-1 disc at (99.5, 199.5), radius 2: the pixel under
  // the centre is covered, one beyond the radius is clear, and nothing
  // shows down and right where a shadow would fall.
  NewContext(1);
  pane->DrawPointHandle(ctx.get(), Place(20, 100, 200));
  EXPECT_EQ(AlphaAt(99, 199), 255);
  EXPECT_EQ(AlphaAt(102, 199), 0);
  EXPECT_EQ(AlphaAt(101, 196), 0);
  EXPECT_EQ(AlphaAt(103, 195), 0);
}

TEST_F(HandleDrawingTest, CurvedArrowArcsAndTipsFollowTheAngles) {
  struct Case {
    double a1, a2;
    double arcFrom, arcTo;  // angles of the outer arc's ends
  };
  const double h = kPi / 12;
  const Case cases[] = {
      {0, -100, -0.35 * kPi, 0.35 * kPi},
      {0, 1, 0.5 - kPi / 6, 0.5 + kPi / 6},
      {0, 4, kPi / 4, 4 - kPi / 4},
      // Below the first: the second angle goes a turn further, and the
      // arrow runs the long way round, its tips π/12 inside the angles.
      {1, 0.5, 1 + 3 * h, 0.5 + 2 * kPi - 3 * h},
  };
  for (const Case& c : cases) {
    pieces.clear();
    pane->DrawCurvedArrowHandle(ctx.get(), Place(14, 200, 200, c.a1, c.a2));
    ASSERT_EQ(pieces.size(), 2u);  // the body, then the open dot
    const HandlePaintRecord& body = pieces[0];
    EXPECT_TRUE(body.shadow);
    EXPECT_FALSE(pieces[1].shadow);
    EXPECT_NEAR(DiscOf(pieces[1]).r, 2.5, 1e-9);
    const auto& el = body.path.GetElements();
    ASSERT_GT(el.size(), 4u);
    // The outline starts on the outer arc (radius 9) at its first end.
    const host::Point start = el[0].points[0];
    EXPECT_NEAR(std::hypot(start.x - 200, start.y - 200), 9, 1e-9);
    const double mid = (c.arcFrom + c.arcTo) / 2;
    EXPECT_NEAR(AngleNear(start, 200, 200, mid), c.arcFrom, 1e-9) << c.a1 << " " << c.a2;
    // The points at the tips' radius (9.55) are the two tips, each π/6
    // beyond its arc end.
    std::vector<double> tips;
    for (const host::Point& p : Corners(body.path))
      if (std::fabs(std::hypot(p.x - 200, p.y - 200) - 9.55) < 1e-9) tips.push_back(AngleNear(p, 200, 200, mid));
    ASSERT_EQ(tips.size(), 2u);
    std::sort(tips.begin(), tips.end());
    EXPECT_NEAR(tips[0], c.arcFrom - kPi / 6, 1e-9);
    EXPECT_NEAR(tips[1], c.arcTo + kPi / 6, 1e-9);
    // The outer arc's far end: the last point of the arc before the line
    // out to the head's base at radius 12.
    for (size_t i = 1; i < el.size(); ++i) {
      if (el[i].op != host::Path::Op::kLineTo) continue;
      const host::Point prev = el[i - 1].op == host::Path::Op::kCurveTo ? el[i - 1].points[2] : el[i - 1].points[0];
      EXPECT_NEAR(std::hypot(prev.x - 200, prev.y - 200), 9, 1e-9);
      EXPECT_NEAR(AngleNear(prev, 200, 200, mid), c.arcTo, 1e-9);
      break;
    }
  }
  // Counter-clockwise in the context (y up): a single angle of π/2 points
  // the arrow's middle up, above the handle.
  pieces.clear();
  pane->DrawCurvedArrowHandle(ctx.get(), Place(14, 200, 200, kPi / 2));
  const host::Point start = pieces[0].path.GetElements()[0].points[0];
  EXPECT_NEAR(start.x, 200 + 9 * std::cos(0.15 * kPi), 1e-9);
  EXPECT_NEAR(start.y, 200 + 9 * std::sin(0.15 * kPi), 1e-9);
}

TEST_F(HandleDrawingTest, GlyphsWithoutAngleFallBack) {
  // The dart draws nothing when disabled or without an angle.
  pane->DrawHandleGlyphC(ctx.get(), Place(33, 50, 50, 0.3, -100, false));
  pane->DrawHandleGlyphC(ctx.get(), Place(33, 50, 50, -100));
  EXPECT_TRUE(pieces.empty());
  // The others draw a filled dot.
  for (auto draw : {&XGPane::DrawHandleGlyphA, &XGPane::DrawHandleGlyphB, &XGPane::DrawDoubleArrowHandle,
                    &XGPane::DrawCurvedArrowHandle, &XGPane::DrawSplineHandleIn, &XGPane::DrawSplineHandleOut}) {
    pieces.clear();
    (pane.get()->*draw)(ctx.get(), Place(3, 50, 50, 0.3, -100, false));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].op, HandlePaintRecord::kFill);
    EXPECT_NEAR(DiscOf(pieces[0]).r, 2, 1e-9);
  }
  // With its angle the four-way handle draws four shadowed heads, right,
  // up, left and down, not turned by the angle, then an open dot.
  pieces.clear();
  pane->DrawHandleGlyphA(ctx.get(), Place(3, 100, 300, 0.3));  // context (100, 100)
  ASSERT_EQ(pieces.size(), 5u);
  const double tips[4][2] = {{108.5, 100}, {100, 108.5}, {91.5, 100}, {100, 91.5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(pieces[i].shadow);
    EXPECT_EQ(pieces[i].op, HandlePaintRecord::kFillStroke);
    EXPECT_DOUBLE_EQ(pieces[i].fill.alpha, 0.5);
    EXPECT_DOUBLE_EQ(pieces[i].lineWidth, 0.5);
    const auto pts = Corners(pieces[i].path);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].x, tips[i][0], 1e-9);
    EXPECT_NEAR(pts[1].y, tips[i][1], 1e-9);
  }
  EXPECT_FALSE(pieces[4].shadow);
  EXPECT_NEAR(DiscOf(pieces[4]).r, 2.5, 1e-9);
  // A hidden or missing handle draws nothing.
  pieces.clear();
  xBooper* hidden = Place(4, 10, 10, 0.3);
  hidden->shown = 0;
  pane->DrawDoubleArrowHandle(ctx.get(), hidden);
  pane->DrawPointHandle(ctx.get(), nullptr);
  EXPECT_TRUE(pieces.empty());
}

TEST_F(HandleDrawingTest, ParallelArrowsAndDirectionTriangleTurnWithTheAngle) {
  // At angle π/2 (straight up in the context), the first arrow lies 7
  // pixels along n = (-1, 0) and points up to +7.875.
  pane->DrawHandleGlyphB(ctx.get(), Place(7, 100, 300, kPi / 2));
  ASSERT_EQ(pieces.size(), 3u);
  auto tipOf = [](const HandlePaintRecord& r) { return Corners(r.path)[3]; };
  EXPECT_NEAR(tipOf(pieces[0]).x, 93, 1e-9);
  EXPECT_NEAR(tipOf(pieces[0]).y, 107.875, 1e-9);
  EXPECT_NEAR(tipOf(pieces[1]).x, 107, 1e-9);
  EXPECT_NEAR(tipOf(pieces[1]).y, 92.125, 1e-9);
  // The faint triangle: smaller, a quarter of the fill's alpha, small dot.
  pieces.clear();
  pane->DrawDirectionHandle(ctx.get(), Place(34, 100, 300, 0), 1);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(Corners(pieces[0].path)[1].x, 105.5, 1e-9);
  EXPECT_DOUBLE_EQ(pieces[0].fill.alpha, 0.125);
  EXPECT_NEAR(DiscOf(pieces[1]).r, 2, 1e-9);
}

TEST_F(HandleDrawingTest, GlyphShadowIsBlurredAndDotsHaveNone) {
  // A double arrow pointing right at context (100, 100): its right head's
  // tip is at x 110. The shadow falls 2 right and 2 down, blurred over
  // several pixels: beyond the tip its alpha fades in steps.
  pane->DrawDoubleArrowHandle(ctx.get(), Place(18, 100, 300, 0));
  std::set<int> levels;
  for (int x = 109; x <= 116; ++x) levels.insert(AlphaAt(x, 97));
  levels.erase(0);
  EXPECT_GE(levels.size(), 3u) << "a hard copy would give one level";
  // Nothing far beyond the blur.
  EXPECT_EQ(AlphaAt(120, 97), 0);
}

TEST_F(HandleDrawingTest, FramesConnectorsAndCentreHandle) {
  // Polygon 1 needs all of 14 to 17 shown; polygon 2 draws through hidden
  // corners.
  for (int k = 0; k < 4; ++k) Place(14 + k, 10 + 20 * k, 20);
  pane->GetHandle(16)->shown = 0;
  pane->DrawHandlePolygon(ctx.get(), 1);
  EXPECT_TRUE(pieces.empty());
  for (int k = 0; k < 4; ++k) Place(3 + k, 10 + 20 * k, 20);
  pane->GetHandle(5)->shown = 0;
  pane->DrawHandlePolygon(ctx.get(), 2);
  ASSERT_EQ(pieces.size(), 1u);
  const auto corners = Corners(pieces[0].path);
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_DOUBLE_EQ(corners[0].x, 9.5);  // pixel-centred
  EXPECT_DOUBLE_EQ(corners[0].y, 379.5);
  EXPECT_DOUBLE_EQ(pieces[0].lineWidth, 1);

  // Connectors: 26-27 dashed, 28-29 and 30-29 solid, 31-32 dashed.
  pieces.clear();
  for (int k = 26; k <= 32; ++k) Place(k, 5 * k, 50);
  pane->DrawHandleConnectors(ctx.get());
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[0].dash, (std::vector<double>{6, 4}));
  EXPECT_TRUE(pieces[1].dash.empty());
  EXPECT_TRUE(pieces[2].dash.empty());
  EXPECT_EQ(pieces[3].dash, (std::vector<double>{6, 4}));

  // The centre handle: stroked only at alpha 0.66, cross of 25 pixels and a
  // circle of radius 5, even when disabled.
  pieces.clear();
  pane->DrawCentreHandle(ctx.get(), Place(1, 100, 300, -100, -100, false));
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].op, HandlePaintRecord::kStroke);
  EXPECT_DOUBLE_EQ(pieces[0].stroke.alpha, 0.66);
  const host::Rect b = pieces[0].path.GetBoundingBox().Standardized();
  EXPECT_NEAR(b.width, 25, 1e-9);
  EXPECT_NEAR(b.x, 99.5 - 12.5, 1e-9);
}

TEST_F(HandleDrawingTest, PointMarksByModeAndDrawMode) {
  const double p[2] = {0, 0};
  // Mode -1 (path emission) draws only in draw modes 8 to 15.
  for (int32_t mode = 0; mode <= 17; ++mode) {
    pieces.clear();
    ctx->drawMode = mode;
    pane->DrawHandleMarker(ctx.get(), p, -1);
    EXPECT_EQ(pieces.size(), mode >= 8 && mode <= 15 ? 1u : 0u) << mode;
  }
  // Modes 0 and 1: open dots of radius 2 and 2.5, in any draw mode.
  ctx->drawMode = 0;
  pieces.clear();
  pane->DrawHandleMarker(ctx.get(), p, 0);
  pane->DrawHandleMarker(ctx.get(), p, 1);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(DiscOf(pieces[0]).r, 2, 1e-9);
  EXPECT_NEAR(DiscOf(pieces[1]).r, 2.5, 1e-9);
  EXPECT_EQ(pieces[1].op, HandlePaintRecord::kFillStroke);
  EXPECT_DOUBLE_EQ(pieces[1].fill.red, 1);  // white inside
  EXPECT_DOUBLE_EQ(pieces[1].fill.green, 1);
  // The document point lands where the canvas's conversion puts it.
  double x, y;
  pane->DocumentToContext(&x, &y, ctx.get(), 0, 0, ctx->zoom, 1);
  EXPECT_NEAR(DiscOf(pieces[0]).x, x, 1e-9);
  EXPECT_NEAR(DiscOf(pieces[0]).y, y, 1e-9);
}

TEST_F(HandleDrawingTest, ToolPassDrawsByToolAndKeepsGuidesWithoutHandles) {
  pane->itsHandleState[kHandlesPlaced] = 1;
  for (int k = 1; k <= kCanvasHandleCount; ++k) Place(k, 20 + 9 * k, 100);
  pane->GetHandle(2)->extra[0] = -100;  // handle 2 without angle: a filled dot
  // Tool 25 draws nothing.
  doc->itsTool = 25;
  pane->DrawToolHandles(ctx.get(), 1, 1);
  EXPECT_TRUE(pieces.empty());
  // Tools 21 to 24: the centre handle 1 and handle 2 come last.
  for (int32_t tool = 21; tool <= 24; ++tool) {
    pieces.clear();
    doc->itsTool = tool;
    pane->DrawToolHandles(ctx.get(), 1, 1);
    ASSERT_GE(pieces.size(), 3u) << tool;
    const HandlePaintRecord& centre = pieces[pieces.size() - 2];
    EXPECT_DOUBLE_EQ(centre.stroke.alpha, 0.66) << tool;
    const Disc last = DiscOf(pieces.back());
    EXPECT_NEAR(last.x, 20 + 9 * 2, 1e-9) << tool;  // a four-way handle's dot is not pixel-centred
    EXPECT_EQ(pieces.back().op, HandlePaintRecord::kFill);
    // The first piece is the bounding frame.
    EXPECT_EQ(Corners(pieces[0].path).size(), 4u);
  }
  // handlesReady 0 or drawHandles 0: no handles.
  pieces.clear();
  pane->DrawToolHandles(ctx.get(), 1, 0);
  pane->DrawToolHandles(ctx.get(), 0, 1);
  EXPECT_TRUE(pieces.empty());
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesDrawn], 0);
  // The gradient guides draw whatever the flags say, while requested and
  // the mixer edits a page-relative gradient.
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  pane->SetGradientGuidesShown(1);
  pane->DrawToolHandles(ctx.get(), 0, 0);
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesDrawn], 1);
  EXPECT_FALSE(pieces.empty());
  // A mixer no longer editing: nothing drawn, the flag down.
  mixer.editing = false;
  pieces.clear();
  pane->DrawToolHandles(ctx.get(), 0, 0);
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesDrawn], 0);
  EXPECT_TRUE(pieces.empty());
}

TEST_F(HandleDrawingTest, CreationToolsShowPressedAsPlusAndHoveredAsDoubleArrow) {
  pane->itsHandleState[kHandlesPlaced] = 1;
  for (int k = 1; k <= kCanvasHandleCount; ++k) Place(k, 20 + 9 * k, 100, 0.5);
  for (int k = 1; k <= kCanvasHandleCount; ++k)
    if (k < 14 || k > 17) pane->GetHandle(k)->shown = 0;
  pane->itsPressedHandle = pane->GetHandle(15);
  pane->itsHoveredHandle = pane->GetHandle(16);
  doc->itsTool = 11;
  pane->DrawToolHandles(ctx.get(), 1, 1);
  // Frame; 14 a dot; 15 a plus body and its small open dot; 16 two heads
  // and an open dot; 17 a dot.
  ASSERT_EQ(pieces.size(), 1u + 1 + 2 + 3 + 1);
  EXPECT_EQ(pieces[1].op, HandlePaintRecord::kFill);
  EXPECT_EQ(Corners(pieces[2].path).size(), 12u);  // the plus
  EXPECT_NEAR(DiscOf(pieces[3]).r, 2, 1e-9);
  EXPECT_EQ(Corners(pieces[4].path).size(), 3u);  // a head
  EXPECT_EQ(pieces[7].op, HandlePaintRecord::kFill);
}

TEST_F(HandleDrawingTest, AngledLinesAreClippedToTheArea) {
  const host::Rect area{0, 0, 100, 50};
  auto segments = [&] {
    std::vector<std::pair<host::Point, host::Point>> out;
    for (const auto& r : pieces) {
      const auto c = Corners(r.path);
      out.emplace_back(c[0], c[1]);
    }
    pieces.clear();
    return out;
  };
  // Horizontal through a point left of the area, with halves: from the
  // point to the far edge.
  pane->DrawAngledLines(ctx.get(), 0, -20, 10, area, 1);
  auto s = segments();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_DOUBLE_EQ(s[0].first.x, -20);
  EXPECT_DOUBLE_EQ(s[0].second.x, 100);
  EXPECT_DOUBLE_EQ(s[0].second.y, 10);
  // Inside with halves: two pieces from the point; without: one across.
  pane->DrawAngledLines(ctx.get(), 90, 30, 20, area, 1);
  s = segments();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_DOUBLE_EQ(s[0].second.y, 0);
  EXPECT_DOUBLE_EQ(s[1].second.y, 50);
  pane->DrawAngledLines(ctx.get(), 45, 50, 25, area, 0);
  s = segments();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s[0].first.x, 25, 1e-9);
  EXPECT_NEAR(s[0].first.y, 0, 1e-9);
  EXPECT_NEAR(s[0].second.x, 75, 1e-9);
  EXPECT_NEAR(s[0].second.y, 50, 1e-9);
  // A line that misses the area, or a vertical one beside it: nothing.
  pane->DrawAngledLines(ctx.get(), 45, 200, 0, area, 0);
  pane->DrawAngledLines(ctx.get(), 90, 150, 0, area, 0);
  EXPECT_TRUE(segments().empty());
  // The ellipse: semi-axes radius and radius x height / width, turned; a
  // zero height keeps a sliver.
  pane->DrawRotatedEllipse(ctx.get(), 90, 10, 50, 50, 100, 40);
  ASSERT_EQ(pieces.size(), 1u);
  host::Rect b = pieces[0].path.GetBoundingBox().Standardized();
  EXPECT_NEAR(b.width, 8, 1e-6);
  EXPECT_NEAR(b.height, 20, 1e-6);
  pieces.clear();
  pane->DrawRotatedEllipse(ctx.get(), 0, 10, 50, 50, 100, 0);
  b = pieces[0].path.GetBoundingBox().Standardized();
  EXPECT_NEAR(b.width, 20, 1e-6);
  EXPECT_NEAR(b.height, 0.002, 1e-6);
}

}  // namespace

namespace {

// The path's point marks come back through the kernel's canvas marker: the
// inspector's current point as the larger open dot, the others smaller,
// and an open path's end once more.
TEST_F(HandleDrawingTest, PathMarksOfTheEditedPathComeThroughTheKernel) {
  XGodFather* layer = AddLayer("one");
  doc->itsCurrentLayer = layer;
  auto* base = Add(layer, new XBase());
  base->SetKindCode(kKindBasePath);
  ASSERT_TRUE(base->IsBasePath());
  CurveDataObject curve;
  curve.AllocateSegments(2);
  PathSegment s0{}, s1{};
  s0.p0 = {0, 0};
  s0.p1 = {10, 0};
  s0.p2 = {20, 0};
  s0.p3 = {30, 0};
  s1.p0 = s0.p3;
  s1.p1 = {30, 10};
  s1.p2 = {30, 20};
  s1.p3 = {30, 30};
  curve.GetSegments()[0] = s0;
  curve.GetSegments()[1] = s1;
  curve.SetSegmentCount(2);
  curve.SetClosed(0);
  const xPaintStyleObject pen = canvas_test::Pen(1, kPaintStroke, canvas_test::Grey(1), canvas_test::Grey(0));
  *base->itsPaintStyle = pen;
  auto* path = new SplinePoints(base, 0, 3, &pen);
  path->SetMainCurve(&curve, true);
  base->NewSplineFromPoints(path);
  inspector.shown = base;
  inspector.current = 1;
  pane->itsHandleState[kHandlesPlaced] = 1;
  doc->itsTool = kToolPathHandles;
  pane->DrawToolHandles(ctx.get(), 1, 1);
  ASSERT_EQ(pieces.size(), 3u);  // points 0 and 1, and the open end
  const double radii[3] = {2, 2.5, 2};
  const double xs[3] = {0, 30, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(DiscOf(pieces[i]).r, radii[i], 1e-9) << i;
    double x, y;
    pane->DocumentToContext(&x, &y, ctx.get(), xs[i], i == 2 ? 30 : 0, ctx->zoom, 1);
    EXPECT_NEAR(DiscOf(pieces[i]).x, x, 1e-9) << i;
    EXPECT_NEAR(DiscOf(pieces[i]).y, y, 1e-9) << i;
  }
}

}  // namespace

namespace {

// An element answering a fixed point and direction, as a line cut does.
class MarkerAnswer : public XCurve {
 public:
  double point[2] = {0, 0}, direction[2] = {1, 1};
  bool GetDirectionMarker(double p[2], double d[2]) const override {
    p[0] = point[0], p[1] = point[1];
    d[0] = direction[0], d[1] = direction[1];
    return true;
  }
};

TEST_F(HandleDrawingTest, AngleGuideRunsAlongTheDirectionAcrossTheArea) {
  MarkerAnswer e;
  e.direction[0] = 1;
  e.direction[1] = 1;  // 45 degrees, counter-clockwise with y up
  pane->DrawAngleGuide(ctx.get(), &e);
  ASSERT_EQ(pieces.size(), 1u);
  const auto c = Corners(pieces[0].path);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_NEAR((c[1].y - c[0].y) / (c[1].x - c[0].x), 1, 1e-9);
  double x, y;
  pane->DocumentToContext(&x, &y, ctx.get(), 0, 0, ctx->zoom, 1);
  EXPECT_NEAR(c[0].y - c[0].x, y - x, 1e-9);  // through the point
  EXPECT_DOUBLE_EQ(pieces[0].lineWidth, 0.5);
  EXPECT_EQ(pieces[0].dash, (std::vector<double>{6, 4}));
  EXPECT_DOUBLE_EQ(pieces[0].dashPhase, 1);
  EXPECT_DOUBLE_EQ(pieces[0].stroke.red, 1);  // the outline colour
  // No direction: no guide.
  pieces.clear();
  e.direction[0] = e.direction[1] = 1e-12;
  pane->DrawAngleGuide(ctx.get(), &e);
  EXPECT_TRUE(pieces.empty());
}

}  // namespace
