// Hit tests: the outline of caps, bands and joins (edges included), the
// wide end of a variable-width outline, the tolerance rules of a path's hit
// test, steep sub-lines, and the segment and place under a point. A fake
// canvas pane maps document to view by its zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "colour/PaintStyle.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"
#include "geometry/StrokeBounds.h"
#include "tests/geometry/FakeServices.h"
#include "tests/geometry/GeometryTestSupport.h"

namespace {

using geometry_test::Cubic;
using geometry_test::FakeElement;
using geometry_test::FillPolyline;
using geometry_test::Line;

struct FakePane {
  double zoom = 100;
  bool fixedTolerance = false;
  bool fineTolerance = false;
};

const FakePane* AsPane(const XGPane* pane) {
  return reinterpret_cast<const FakePane*>(pane);
}
XGPane* AsXGPane(FakePane* pane) {
  return reinterpret_cast<XGPane*>(pane);
}

std::set<const XElement*>& Hidden() {
  static std::set<const XElement*> hidden;
  return hidden;
}
std::set<const XElement*>& Inspected() {
  static std::set<const XElement*> inspected;
  return inspected;
}

class HitTestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    geometry_test::InstallFakeServices();
    KernelServices s;
    s.GetPaneZoom = [](const XGPane* pane) { return AsPane(pane)->zoom; };
    s.DocumentToView = [](const XGPane* pane, double p[2]) {
      p[0] *= AsPane(pane)->zoom / 100;
      p[1] *= AsPane(pane)->zoom / 100;
    };
    s.ViewToDocument = [](const XGPane* pane, double p[2]) {
      p[0] /= AsPane(pane)->zoom / 100;
      p[1] /= AsPane(pane)->zoom / 100;
    };
    s.GetPaneViewOption = [](const XGPane* pane, int32_t command) {
      return command == kViewOptionFixedHitTolerance ? AsPane(pane)->fixedTolerance
                                                     : AsPane(pane)->fineTolerance;
    };
    s.IsDrawable = [](const XElement* e) { return Hidden().count(e) == 0; };
    s.IsLayerVisible = [](const XElement*) { return true; };
    s.IsInspectedElement = [](const XElement* e) { return Inspected().count(e) != 0; };
    InstallKernelServices(s);
    Hidden().clear();
    Inspected().clear();
  }

  const XElement* Element() { return reinterpret_cast<const XElement*>(&itsElement); }

  FakeElement itsElement;
  FakePane itsPane;
};

std::unique_ptr<SplinePoints> PathOf(std::initializer_list<PathSegment> segments, double thickness,
                                     int32_t cap, int32_t join, int32_t paint = kPaintStroke) {
  xPaintStyleObject pen;
  pen.itsThickness = thickness;
  pen.itsLineCap = cap;
  pen.itsLineJoin = join;
  pen.itsPaintType = paint;
  auto path = std::make_unique<SplinePoints>(nullptr, 0, 0, &pen);
  CurveDataObject* curve = new CurveDataObject();
  geometry_test::Fill(*curve, segments);
  path->SetMainCurve(curve, false);
  path->UpdateCurveBounds(1, nullptr, nullptr);
  return path;
}

TEST_F(HitTestsTest, PointsOnTheEdgesOfCapsBandsAndJoinsHit) {
  // Pen 2 (half-width 1); the path turns left at (10, 0).
  for (int32_t join : {kJoinMiter, kJoinRound, kJoinBevel}) {
    SCOPED_TRACE(join);
    auto path = PathOf({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})}, 2, kCapSquare, join);
    const PathSegment* s = path->GetSegments(1);
    // The band of the first segment: its edge y = 1 is in, beyond is out.
    EXPECT_TRUE(path->IsPointInSegmentOutline(&s[0], {5, 1}));
    EXPECT_TRUE(path->IsPointInSegmentOutline(&s[0], {5, -1}));
    EXPECT_FALSE(path->IsPointInSegmentOutline(&s[0], {5, 1.01}));
    // The square cap at the start reaches 1 beyond it and 1 to each side.
    EXPECT_TRUE(path->IsPointInCap(&s[0], true, {-1, 1}));
    EXPECT_TRUE(path->IsPointInCap(&s[0], true, {-0.5, -1}));
    EXPECT_FALSE(path->IsPointInCap(&s[0], true, {-1.01, 0}));
    EXPECT_FALSE(path->IsPointInCap(&s[0], true, {0.5, 0}));  // inside the band, not the cap
    // The join's triangle on the outer (right) side: joint (10,0), offset
    // points (10,-1) and (11,0); its long edge is in.
    EXPECT_TRUE(path->IsPointInJoin(&s[0], &s[1], {10.5, -0.5}));
    EXPECT_FALSE(path->IsPointInJoin(&s[0], &s[1], {9.2, 0.8}));  // the inner side
    // Beyond the triangle: the miter reaches its tip (11,-1), the round join
    // the circle of radius 1, the bevel nothing.
    EXPECT_EQ(path->IsPointInJoin(&s[0], &s[1], {11, -1}), join == kJoinMiter);
    EXPECT_EQ(path->IsPointInJoin(&s[0], &s[1], {10.7, -0.7}), join != kJoinBevel);
  }
  // Round and butt caps.
  auto round = PathOf({Line({0, 0}, {10, 0})}, 2, kCapRound, kJoinMiter);
  EXPECT_TRUE(round->IsPointInCap(round->GetSegments(1), false, {11, 0}));
  EXPECT_TRUE(round->IsPointInCap(round->GetSegments(1), false, {10.6, 0.6}));
  EXPECT_FALSE(round->IsPointInCap(round->GetSegments(1), false, {10.8, 0.8}));
  auto butt = PathOf({Line({0, 0}, {10, 0})}, 2, kCapButt, kJoinMiter);
  EXPECT_FALSE(butt->IsPointInCap(butt->GetSegments(1), false, {10.5, 0}));
  // No width: nothing to hit.
  PathSegment none = Line({0, 0}, {10, 0});
  none.noWidth = 1;
  EXPECT_FALSE(butt->IsPointInSegmentOutline(&none, {5, 0}));
}

TEST_F(HitTestsTest, APointInsideTheWideEndOfAVariableWidthOutlineHits) {
  // Side widths 2 and 1 at the start, 8 and 8 at the end, no pen: near the
  // end the outline is nearly 8 wide on each side.
  PathSegment s = Cubic({0, 0}, {3, 0.2}, {7, 0.2}, {10, 0});
  s.startWidth1 = 2;
  s.startWidth2 = 1;
  s.endWidth1 = s.endWidth2 = 8;
  auto path = PathOf({s}, 0, kCapButt, kJoinRound);
  const PathSegment* seg = path->GetSegments(1);
  ASSERT_GT(seg->stepCount, 1);
  EXPECT_TRUE(path->IsPointInSegmentOutline(seg, {9.8, 7}));
  EXPECT_TRUE(path->IsPointInSegmentOutline(seg, {9.8, -6.5}));
  // Near the narrow start it is about 2 wide.
  EXPECT_TRUE(path->IsPointInSegmentOutline(seg, {0.3, 1.8}));
  EXPECT_FALSE(path->IsPointInSegmentOutline(seg, {0.3, 6}));
  EXPECT_FALSE(path->IsPointInSegmentOutline(seg, {9.8, 9.5}));
}

TEST_F(HitTestsTest, TheToleranceChoosesBetweenOutlineAndNearness) {
  const XElement* e = Element();
  // A zero-width stroke is hit only when its element is the inspected one.
  auto hairline = PathOf({Line({0, 0}, {100, 0})}, 0, kCapButt, kJoinMiter);
  EXPECT_FALSE(hairline->HitTestPath({50, 1}, e, AsXGPane(&itsPane)));
  Inspected().insert(e);
  EXPECT_TRUE(hairline->HitTestPath({50, 1}, e, AsXGPane(&itsPane)));
  EXPECT_FALSE(hairline->HitTestPath({50, 6}, e, AsXGPane(&itsPane)));

  // A pen of 20 at zoom 100: the outline (half-width 10) is tested.
  auto thick = PathOf({Line({0, 0}, {100, 0})}, 20, kCapButt, kJoinMiter);
  EXPECT_TRUE(thick->HitTestPath({50, 9.5}, e, AsXGPane(&itsPane)));
  EXPECT_FALSE(thick->HitTestPath({50, 10.5}, e, AsXGPane(&itsPane)));
  // At zoom 200 the view point (100, 19) is the document point (50, 9.5).
  FakePane zoomed{200};
  EXPECT_TRUE(thick->HitTestPath({100, 19}, e, AsXGPane(&zoomed)));
  // The fixed-tolerance option: nearness within 2 view pixels only.
  FakePane fixed{100, true};
  EXPECT_FALSE(thick->HitTestPath({50, 9.5}, e, AsXGPane(&fixed)));
  EXPECT_TRUE(thick->HitTestPath({50, 1.5}, e, AsXGPane(&fixed)));
  // A fill-only pen tests nearness too.
  auto filled = PathOf({Line({0, 0}, {100, 0})}, 20, kCapButt, kJoinMiter, kPaintFill);
  EXPECT_FALSE(filled->HitTestPath({50, 9.5}, e, AsXGPane(&itsPane)));
  // An element that is not drawn is not hit.
  Hidden().insert(e);
  EXPECT_FALSE(thick->HitTestPath({50, 0}, e, AsXGPane(&itsPane)));
  // Nothing without pane or element.
  Hidden().clear();
  EXPECT_FALSE(thick->HitTestPath({50, 0}, nullptr, AsXGPane(&itsPane)));
  EXPECT_FALSE(thick->HitTestPath({50, 0}, e, nullptr));
}

TEST_F(HitTestsTest, ClosedPathsHaveNoCapsAndJoinTheirEnds) {
  auto square =
      PathOf({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10}), Line({10, 10}, {0, 10}), Line({0, 10}, {0, 0})},
             4, kCapSquare, kJoinRound);
  FakePane pane;
  // Open: the square caps at (0,0) reach its outer corner (-2,-2).
  EXPECT_TRUE(square->HitTestWidthOutline({-1.9, -1.9}, AsXGPane(&pane)));
  square->SetClosed(1, 1);
  // Closed: no caps, but the round join of the last and first segment.
  EXPECT_FALSE(square->HitTestWidthOutline({-1.9, -1.9}, AsXGPane(&pane)));
  EXPECT_TRUE(square->HitTestWidthOutline({-1.2, -1.2}, AsXGPane(&pane)));
}

TEST_F(HitTestsTest, SteepSubLinesAreHitAsReadilyAsFlatOnes) {
  auto steep = PathOf({Line({0, 0}, {1, 100})}, 0, kCapButt, kJoinMiter);
  FakePane pane;
  // 0.1 pixel beside the line at half height.
  EXPECT_TRUE(steep->IsPointNearSegment(steep->GetSegments(1), {0.6, 50}, AsXGPane(&pane), 1));
  EXPECT_FALSE(steep->IsPointNearSegment(steep->GetSegments(1), {5.6, 50}, AsXGPane(&pane), 1));
  auto flat = PathOf({Line({0, 0}, {100, 1})}, 0, kCapButt, kJoinMiter);
  EXPECT_TRUE(flat->IsPointNearSegment(flat->GetSegments(1), {50, 2.9}, AsXGPane(&pane), 1));
  EXPECT_FALSE(flat->IsPointNearSegment(flat->GetSegments(1), {50, 3.2}, AsXGPane(&pane), 1));
}

TEST_F(HitTestsTest, TheSegmentAndThePlaceUnderAPoint) {
  const XElement* e = Element();
  auto path = PathOf({Line({0, 0}, {10, 0}), Line({10, 0}, {10, 10})}, 1, kCapButt, kJoinMiter);
  FakePane pane{200};
  int32_t index = -1;
  double t = -1, fraction = -1;
  ASSERT_TRUE(path->FindSegmentAtPoint({10, 0.5}, &index, &t, e, AsXGPane(&pane)));
  EXPECT_EQ(index, 0);
  EXPECT_NEAR(t, 0.5, 1e-9);
  ASSERT_TRUE(path->FindPointOnPathAt({20, 10}, &index, &fraction, e, AsXGPane(&pane)));
  EXPECT_EQ(index, 1);
  EXPECT_NEAR(fraction, 0.5, 1e-9);
  EXPECT_NEAR(path->FindDistanceAtPoint({20, 15}, &fraction, e, AsXGPane(&pane)), 0.75, 1e-9);
  EXPECT_NEAR(fraction, (10 + 7.5) / 20, 1e-9);
  index = 7;
  EXPECT_FALSE(path->FindSegmentAtPoint({60, 60}, &index, &t, e, AsXGPane(&pane)));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(path->FindDistanceAtPoint({60, 60}, &fraction, e, AsXGPane(&pane)), -1);
}

}  // namespace
