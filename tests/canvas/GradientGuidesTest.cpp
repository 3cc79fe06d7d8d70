// On-canvas gradient editing with a test mixer: the hit test, the guides'
// frame and pieces, and the press, drag, release and hover sequences.
#include <algorithm>

#include "tests/canvas/HandleTestSupport.h"

using namespace handle_test;

namespace {

EventModifiers Mods(bool shift, bool option, int32_t clicks = 1) {
  EventModifiers m;
  m.shift = shift;
  m.option = option;
  m.clickCount = clicks;
  return m;
}

class GradientGuidesTest : public HandleTest {
 protected:
  void SetUp() override {
    HandleTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    doc->itsTool = kToolSelect;
    ASSERT_EQ(pane->GetZoom(), 100);
  }
  IntPoint F(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  // Guides requested and drawn once, as a view drawing does.
  void Show() {
    pane->SetGradientGuidesShown(1);
    pane->DrawToolHandles(ctx.get(), 0, 0);
    pieces.clear();
    ASSERT_EQ(pane->itsHandleState[kGradientGuidesDrawn], 1);
  }
  struct Hit {
    bool on;
    int32_t stop, midpoint;
    double position;
    int32_t handle;
  };
  Hit HitAt(double x, double y) {
    Hit h{};
    xGradientObj g;
    mixer.GetGradient(&g);
    h.on = pane->HitTestGradientPoint(&g, F(x, y), &h.stop, &h.midpoint, &h.position, &h.handle);
    return h;
  }
  std::vector<double> Positions() {
    std::vector<double> out;
    for (int32_t i = 1; i <= mixer.gradient.GetStopCount(); ++i) out.push_back(mixer.gradient.GetStop(i)->itsPosition);
    return out;
  }
  void Drag(double x, double y, bool shift = false, bool option = false) {
    const EventModifiers m = Mods(shift, option);
    pane->ContinueTracking(F(x, y), &m);
  }
  XGodFather* layer = nullptr;
};

TEST_F(GradientGuidesTest, HitTestOfBandHandlesStopsAndMidpoints) {
  // Linear, width 100 along x from S = (-50, 0): stops 0.2 and 0.6, the
  // midpoint at 0.4 (x -10).
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(0, 0, 1)}});
  struct Case {
    double x, y;
    Hit want;
  };
  const Case cases[] = {
      {20, 7, {true, 0, 0, 0.7, 0}},     // 7 pixels off: on the band
      {20, 8, {false, 0, 0, -1, 0}},     // 8 pixels off: not
      {52, 0, {false, 0, 0, -1, 0}},     // beyond the far end, before its handle
      {-30, 2, {true, 1, 0, 0.2, 0}},    // the first stop
      {10, -3, {true, 2, 0, 0.6, 0}},    // the second
      {-10, 1, {true, 1, 1, 0.4, 0}},    // the midpoint after the first
      {0, 2, {true, 0, 0, -1, 1}},       // the centre handle
      {-57, 1, {true, 0, 0, -1, 2}},     // 7 beyond S
      {57, -2, {true, 0, 0, -1, 3}},     // 7 beyond E
  };
  for (const Case& c : cases) {
    const Hit h = HitAt(c.x, c.y);
    EXPECT_EQ(h.on, c.want.on) << c.x << "," << c.y;
    EXPECT_EQ(h.stop, c.want.stop) << c.x << "," << c.y;
    EXPECT_EQ(h.midpoint, c.want.midpoint) << c.x << "," << c.y;
    EXPECT_NEAR(h.position, c.want.position, 1e-9) << c.x << "," << c.y;
    EXPECT_EQ(h.handle, c.want.handle) << c.x << "," << c.y;
  }
  // Neighbours of one colour have no midpoint to grab.
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(1, 0, 0)}});
  EXPECT_EQ(HitAt(-10, 1).midpoint, 0);
  EXPECT_EQ(HitAt(-10, 1).stop, 0);
  // An object-relative gradient has no guides.
  mixer.gradient.itsIsPageRelative = 0;
  EXPECT_FALSE(HitAt(-30, 0).on);
  EXPECT_FALSE(HitAt(0, 0).on);

  // Radial, width 100, height 60: positions run from the centre to both
  // ends; the cross axis has its handles 7 beyond its ends (y +-37).
  MakeGradient(&mixer.gradient, kGradientRadial, 100, 60, 0, 0, 0, {{0.0, RGB(1, 0, 0)}, {0.5, RGB(0, 0, 1)}});
  EXPECT_NEAR(HitAt(-50, 0).position, 1, 1e-9);
  EXPECT_NEAR(HitAt(50, 0).position, 1, 1e-9);
  EXPECT_NEAR(HitAt(40, 0).position, 0.8, 1e-9);
  EXPECT_NEAR(HitAt(-40, 0).position, 0.8, 1e-9);
  EXPECT_EQ(HitAt(0, 37).handle, 4);
  EXPECT_EQ(HitAt(0, -37).handle, 5);
  // The stop at 0.5 has markers on both sides of the centre.
  EXPECT_EQ(HitAt(25, 0).stop, 2);
  EXPECT_EQ(HitAt(-25, 0).stop, 2);
}

TEST_F(GradientGuidesTest, GuidesFrameAndTheirInvalidation) {
  MakeGradient(&mixer.gradient, kGradientRadial, 100, 60, 0, 0, 0, {{0.0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
  double vx, vy;
  pane->DocumentToView(&vx, &vy, 0, 0);
  // Half the height (30) beats the 7-pixel minimum; 17 more all round for
  // the handles and the shadow.
  const IntRect want{static_cast<int32_t>(std::floor(vy - 47)), static_cast<int32_t>(std::floor(vx - 67)),
                     static_cast<int32_t>(std::ceil(vy + 47)), static_cast<int32_t>(std::ceil(vx + 67))};
  IntRect frame{1, 1, -1, -1};
  pane->GetGradientFrame(&mixer.gradient, &frame);
  EXPECT_TRUE(IntRectsEqual(frame, want));
  pane->SetGradientGuidesShown(1);
  EXPECT_TRUE(IntRectsEqual(pane->itsGradientFrame, want));
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesRequested], 1);
  pane->SetGradientGuidesShown(0);
  EXPECT_EQ(pane->itsHandleState[kGradientGuidesRequested], 0);
  EXPECT_TRUE(IsIntRectEmpty(pane->itsGradientFrame));
  // A linear gradient's lines cross the view: its frame is the visible area.
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 30, 0, 0, {{0.0, RGB(1, 0, 0)}, {1, RGB(0, 0, 1)}});
  IntRect visible;
  pane->GetVisibleViewRect(&visible);
  pane->GetGradientFrame(&mixer.gradient, &frame);
  EXPECT_TRUE(IntRectsEqual(frame, visible));
  // No guides: the frame stays as it was.
  mixer.gradient.itsPageWidth = 0;
  IntRect untouched{1, 2, 3, 4};
  pane->GetGradientFrame(&mixer.gradient, &untouched);
  EXPECT_TRUE(IntRectsEqual(untouched, (IntRect{1, 2, 3, 4})));
}

TEST_F(GradientGuidesTest, LinearGuidesDrawEndsStopsAndTheMidpoint) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  pane->DrawToolHandles(ctx.get(), 0, 0);
  double sx, sy;
  pane->DocumentToContext(&sx, &sy, ctx.get(), -50, 0, 100, 1);
  // The vertical lines across the area, by colour: black ends at S and E,
  // the stops' colours 20 and 80 from S, dashed halves at 50.
  std::vector<std::pair<double, HandlePaintRecord>> lines;
  for (const auto& r : pieces) {
    const auto c = Corners(r.path);
    if (r.op == HandlePaintRecord::kStroke && c.size() == 2 && std::fabs(c[0].x - c[1].x) < 1e-9 &&
        std::fabs(c[0].y - c[1].y) > 40)
      lines.emplace_back(c[0].x - sx, r);
  }
  ASSERT_EQ(lines.size(), 6u);
  auto colourAt = [&](double dx) {
    std::vector<host::RGBA> out;
    for (const auto& [x, r] : lines)
      if (std::fabs(x - dx) < 1e-9) out.push_back(r.stroke);
    return out;
  };
  ASSERT_EQ(colourAt(0).size(), 1u);
  EXPECT_EQ(colourAt(0)[0].red + colourAt(0)[0].green + colourAt(0)[0].blue, 0);
  ASSERT_EQ(colourAt(100).size(), 1u);
  ASSERT_EQ(colourAt(20).size(), 1u);
  EXPECT_NEAR(colourAt(20)[0].red, 1, 1e-3);
  ASSERT_EQ(colourAt(80).size(), 1u);
  EXPECT_NEAR(colourAt(80)[0].blue, 1, 1e-3);
  ASSERT_EQ(colourAt(50).size(), 2u);  // two halves from the midpoint
  for (const auto& [x, r] : lines)
    if (std::fabs(x - 50) < 1e-9) {
      EXPECT_EQ(r.dash, (std::vector<double>{6, 4}));
      EXPECT_DOUBLE_EQ(r.dashPhase, 1);
      EXPECT_NEAR(Corners(r.path)[0].y, sy, 1e-9);  // starting at the midpoint
      EXPECT_NEAR(r.stroke.red, 0.5, 1e-4);
    }
  // The midpoint marker: a triangle (three corners) on the axis at 50.
  int triangles = 0;
  for (const auto& r : pieces) {
    const auto c = Corners(r.path);
    if (c.size() == 3 && std::fabs(c[0].x - (sx + 50)) < 1e-9 && std::fabs(c[0].y - (sy - 4)) < 1e-9) ++triangles;
  }
  EXPECT_EQ(triangles, 1);
}

TEST_F(GradientGuidesTest, RadialStopAtTheCentreHasOneMarkerAndNoEllipse) {
  MakeGradient(&mixer.gradient, kGradientRadial, 100, 60, 0, 0, 0, {{0.0, RGB(1, 0, 0)}, {0.4, RGB(0, 0, 1)}});
  Show();
  pane->DrawToolHandles(ctx.get(), 0, 0);
  double cx, cy;
  pane->DocumentToContext(&cx, &cy, ctx.get(), 0, 0, 100, 1);
  // Markers: white discs of radius 4 with a disc of radius 2 in the stop's
  // colour.
  std::vector<double> markers;
  int ellipses = 0;
  for (const auto& r : pieces) {
    const Disc d = DiscOf(r);
    if (r.op == HandlePaintRecord::kFillStroke && std::fabs(d.r - 2) < 1e-9 && std::fabs(d.y - cy) < 1e-9 &&
        (r.fill.red > 0.99 || r.fill.blue > 0.99) && r.fill.green < 0.01)
      markers.push_back(d.x - cx);
    if (r.op == HandlePaintRecord::kStroke && Corners(r.path).size() == 1 && r.stroke.blue > 0.99) {
      ++ellipses;
      const host::Rect b = r.path.GetBoundingBox().Standardized();
      EXPECT_NEAR(b.width, 40, 1e-6);   // 0.4 x 100
      EXPECT_NEAR(b.height, 24, 1e-6);  // 0.4 x 60
    }
  }
  std::sort(markers.begin(), markers.end());
  ASSERT_EQ(markers.size(), 3u);
  EXPECT_NEAR(markers[0], -20, 1e-9);
  EXPECT_NEAR(markers[1], 0, 1e-9);
  EXPECT_NEAR(markers[2], 20, 1e-9);
  EXPECT_EQ(ellipses, 1);  // the red stop at 0 has none
}

TEST_F(GradientGuidesTest, ShiftClickAddsAStopButNotNextToAnother) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  const EventModifiers shift = Mods(true, false);
  EXPECT_TRUE(pane->BeginTracking(F(10, 0), &shift));
  EXPECT_EQ(mixer.modes, (std::vector<int32_t>{1}));
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.6, 0.8}));
  pane->EndTracking(F(10, 0), &shift, false);
  EXPECT_EQ(mixer.modes, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(pane->itsWorkingGradient, nullptr);

  // On a wide gradient 0.01 is 20 pixels: a shift-click 12 pixels from a
  // stop (outside its marker) adds nothing and nothing else acts.
  MakeGradient(&mixer.gradient, kGradientLinear, 2000, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.52, RGB(0, 0, 1)}});
  mixer.modes.clear();
  EXPECT_FALSE(pane->BeginTracking(F(52, 0), &shift));
  EXPECT_TRUE(mixer.modes.empty());
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.52}));
  EXPECT_EQ(pane->itsWorkingGradient, nullptr);
}

TEST_F(GradientGuidesTest, PlainClickOnTheBarDoesNothingNotEvenASelection) {
  // A ring through the point.
  auto* under = AddCircle(layer, -40, 0, 50, canvas_test::Pen(4, kPaintStroke, canvas_test::Grey(1), canvas_test::Grey(0)));
  ASSERT_EQ(pane->HitTestElementAt(F(10, 0)), under);
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  const EventModifiers plain = Mods(false, false);
  EXPECT_FALSE(pane->BeginTracking(F(10, 0), &plain));
  EXPECT_TRUE(mixer.modes.empty());
  EXPECT_EQ(pane->GetFirstSelected(), nullptr);
  // Guides not shown: the same click selects.
  pane->SetGradientGuidesShown(0);
  EXPECT_FALSE(pane->BeginTracking(F(10, 0), &plain));
  EXPECT_EQ(pane->GetFirstSelected(), under);
}

TEST_F(GradientGuidesTest, StopPulledOffVanishesComesBackAndGoesOnRelease) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0,
               {{0.2, RGB(1, 0, 0)}, {0.4, RGB(0, 1, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  const EventModifiers plain = Mods(false, false);
  ASSERT_TRUE(pane->BeginTracking(F(-10, 0), &plain));
  Drag(-10, 25);
  EXPECT_EQ(mixer.stopCounts.back(), 2);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.8}));
  Drag(-10, 10);
  EXPECT_EQ(mixer.stopCounts.back(), 3);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.4, 0.8}));
  Drag(-10, 30);
  pane->EndTracking(F(-10, 30), &plain, false);
  EXPECT_EQ(mixer.modes.back(), 2);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.8}));
  for (int32_t mode : std::vector<int32_t>(mixer.modes.begin(), mixer.modes.end() - 1)) EXPECT_EQ(mode, 1);

  // A two-stop gradient keeps its stops: nothing is handed over.
  mixer.modes.clear();
  ASSERT_TRUE(pane->BeginTracking(F(-30, 0), &plain));
  Drag(-30, 25);
  EXPECT_TRUE(mixer.modes.empty());
  pane->EndTracking(F(-30, 25), &plain, false);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.8}));
}

TEST_F(GradientGuidesTest, MidpointStopsShortOfItsStops) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.6, RGB(0, 0, 1)}});
  Show();
  const EventModifiers plain = Mods(false, false);
  ASSERT_TRUE(pane->BeginTracking(F(-10, 0), &plain));
  EXPECT_EQ(pane->itsMidpointDrag, 1);
  Drag(10, 0);  // onto the right stop
  EXPECT_DOUBLE_EQ(mixer.gradient.GetStop(1)->itsMidpoint, 0.87);
  Drag(-40, 0);  // beyond the left one
  EXPECT_DOUBLE_EQ(mixer.gradient.GetStop(1)->itsMidpoint, 0.13);
  Drag(-14, 3);  // 0.36: (0.36 - 0.2) / 0.4
  EXPECT_NEAR(mixer.gradient.GetStop(1)->itsMidpoint, 0.4, 1e-9);
  pane->EndTracking(F(-14, 3), &plain, false);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.6}));
}

TEST_F(GradientGuidesTest, OptionDragMovesACopyUntilOptionIsLetGo) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  const EventModifiers option = Mods(false, true);
  ASSERT_TRUE(pane->BeginTracking(F(-30, 0), &option));
  Drag(-10, 0, false, true);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.4, 0.8}));
  Drag(-5, 0, false, true);
  EXPECT_EQ(Positions(), (std::vector<double>{0.2, 0.45, 0.8}));
  EXPECT_NEAR(mixer.gradient.GetStop(2)->itsMidpoint, 0.5, 1e-12);
  // Option let go: the copy goes, the first stop moves.
  Drag(0, 0);
  EXPECT_EQ(Positions(), (std::vector<double>{0.5, 0.8}));
  pane->EndTracking(F(0, 0), nullptr, false);
  EXPECT_EQ(mixer.modes.back(), 2);
  EXPECT_EQ(Positions(), (std::vector<double>{0.5, 0.8}));
}

TEST_F(GradientGuidesTest, EndsTurnAndSizeTheGradientAndTheCentreMovesIt) {
  MakeGradient(&mixer.gradient, kGradientLinear, 60, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  const EventModifiers plain = Mods(false, false);
  // The far end handle lies at 30 + 7.
  ASSERT_TRUE(pane->BeginTracking(F(37, 0), &plain));
  EXPECT_EQ(pane->itsGradientHandle, 3);
  Drag(0, 57);  // 57 from the centre, straight up
  EXPECT_NEAR(mixer.gradient.itsPageWidth, 100, 1e-9);
  EXPECT_NEAR(mixer.gradient.itsAngle, 90, 1e-9);
  Drag(40, 41, true);  // with shift the angle snaps to 45
  EXPECT_NEAR(mixer.gradient.itsAngle, 45, 1e-9);
  pane->EndTracking(F(40, 41), &plain, false);
  // The start end points the other way: dragging it to the left of the
  // centre keeps angle 0.
  MakeGradient(&mixer.gradient, kGradientLinear, 60, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  ASSERT_TRUE(pane->BeginTracking(F(-37, 0), &plain));
  EXPECT_EQ(pane->itsGradientHandle, 2);
  Drag(-20, 0);
  EXPECT_NEAR(mixer.gradient.itsAngle, 0, 1e-9);
  EXPECT_NEAR(mixer.gradient.itsPageWidth, 26, 1e-9);
  // Very close to the centre the width is one pixel at least.
  Drag(-3, 0);
  EXPECT_NEAR(mixer.gradient.itsPageWidth, 1, 1e-9);
  pane->EndTracking(F(-3, 0), &plain, false);
  // The centre follows the pointer.
  Show();
  ASSERT_TRUE(pane->BeginTracking(F(1, 1), &plain));
  EXPECT_EQ(pane->itsGradientHandle, 1);
  Drag(12, -7);
  EXPECT_NEAR(mixer.gradient.itsPageCenterX, 12, 1e-9);
  EXPECT_NEAR(mixer.gradient.itsPageCenterY, -7, 1e-9);
  pane->EndTracking(F(12, -7), &plain, false);
}

TEST_F(GradientGuidesTest, DoubleClickOpensTheStopsColourAndHoverSetsTheCursor) {
  MakeGradient(&mixer.gradient, kGradientLinear, 100, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  const EventModifiers twice = Mods(false, false, 2);
  EXPECT_FALSE(pane->BeginTracking(F(30, 0), &twice));
  ASSERT_NE(mixer.shownColor, nullptr);
  EXPECT_EQ(mixer.selected, 1);
  EXPECT_TRUE(mixer.modes.empty());

  const EventModifiers plain = Mods(false, false), shift = Mods(true, false);
  auto cursorAt = [&](int32_t tool, double x, double y, const EventModifiers& m) {
    doc->itsTool = tool;
    pane->DoMouseMoved(F(x, y), 0, &m);
    return pane->GetLastCursor();
  };
  // A creation tool shows the crosshair; on the bar the guides' arrow.
  EXPECT_EQ(cursorAt(11, 10, 30, plain), kCursorCrosshair);
  EXPECT_EQ(cursorAt(11, 10, 0, plain), kCursorArrow);
  // The select tool shows the arrow; with shift on the bar (a stop would be
  // added), on a stop and on a handle the guides' crosshair.
  EXPECT_EQ(cursorAt(kToolSelect, 10, 30, plain), kCursorArrow);
  EXPECT_EQ(cursorAt(kToolSelect, 10, 0, shift), kCursorCrosshair);
  EXPECT_EQ(cursorAt(kToolSelect, 30, 0, plain), kCursorCrosshair);
  EXPECT_EQ(cursorAt(kToolSelect, 57, 0, plain), kCursorCrosshair);
}

TEST_F(GradientGuidesTest, AHandlePressIsSnappedToTheGridAndAStopPressIsNot) {
  MakeGradient(&mixer.gradient, kGradientLinear, 60, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  Show();
  pane->itsSnapToGrid = 1;
  pane->itsGridSpacing = 10;
  const EventModifiers plain = Mods(false, false);
  // The far end handle at 37: the tracked point becomes the grid point 40.
  ASSERT_TRUE(pane->BeginTracking(F(37, 1), &plain));
  EXPECT_EQ(pane->itsGradientHandle, 3);
  EXPECT_TRUE(IntPointsEqual(pane->itsTrackAnchor, F(40, 0)));
  // Dragged to 53 (snapped 50): the width is 2 x (50 - 7).
  Drag(53, 2);
  EXPECT_NEAR(mixer.gradient.itsPageWidth, 86, 1e-9);
  pane->EndTracking(F(53, 2), &plain, false);
  // A stop press keeps the pressed point.
  MakeGradient(&mixer.gradient, kGradientLinear, 60, 100, 0, 0, 0, {{0.2, RGB(1, 0, 0)}, {0.8, RGB(0, 0, 1)}});
  ASSERT_TRUE(pane->BeginTracking(F(-17, 1), &plain));
  EXPECT_EQ(pane->itsGradientHandle, 0);
  EXPECT_TRUE(IntPointsEqual(pane->itsTrackAnchor, F(-17, 1)));
  pane->EndTracking(F(-17, 1), &plain, false);
}

}  // namespace
