// The handle record, the hit tests of handles and path points, the drawing
// areas, the drag constraints (45 degrees, angle and grid snapping) and the
// readouts.
#include <cmath>
#include <limits>

#include "document/DocPanels.h"
#include "elements/ElementAngles.h"
#include "foundation/Numbers.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

class ReadoutDoc : public XDoc {
 public:
  double position[2] = {}, size[2] = {}, length = -1, angle = -1;
  void ShowPositionReadout(double x, double y) override { position[0] = x, position[1] = y; }
  void ShowSizeReadout(double w, double h) override { size[0] = w, size[1] = h; }
  void ShowLengthReadout(double l) override { length = l; }
  void ShowAngleReadout(double a) override { angle = a; }
};

class CanvasHandlesTest : public CanvasTest {
 protected:
  // The frame point of a view point (the pane's coordinates follow the
  // scrolling).
  IntPoint FrameAt(int32_t h, int32_t v) {
    pane->PanoramaToFramePoint(&h, &v);
    return IntPoint{v, h};
  }
};

TEST_F(CanvasHandlesTest, HandleRecordKeepsItsFlagsAndComparesWithinTolerances) {
  xBooper h(14);
  EXPECT_EQ(h.kind, 14);
  EXPECT_EQ(h.x, 0);
  EXPECT_EQ(h.shown, 1);
  EXPECT_EQ(h.enabled, 1);
  EXPECT_EQ(h.extra[0], -100);
  EXPECT_EQ(h.extra[1], -100);
  h.SetShown(0);
  h.Set(15, 10, 20, 1.5, 2.5, 0.25, -100);
  EXPECT_EQ(h.kind, 15);
  EXPECT_EQ(h.shown, 0);  // Set leaves the flags
  EXPECT_EQ(h.enabled, 0);
  h.SetShown(1);
  h.SetEnabled(0);
  EXPECT_EQ(h.shown, 1);
  EXPECT_EQ(h.enabled, 0);
  // Values within 0.05 (a binary-exact step of it) count as the same point.
  xBooper other(2);
  other.Set(2, 0, 0, 1.5 + 0.046875, 2.5 - 0.046875, -100, -100);
  EXPECT_TRUE(h.HasSameValues(&other));
  other.values[0] = 1.5 + 0.0625;
  EXPECT_FALSE(h.HasSameValues(&other));
  EXPECT_FALSE(h.HasSameValues(nullptr));
  EXPECT_TRUE(h.IsAt(11, 19));
  EXPECT_FALSE(h.IsAt(11.01, 20));
  // The record's own test is strict on both sides.
  EXPECT_TRUE(h.HitTest(IntPoint{22, 12}));
  EXPECT_FALSE(h.HitTest(IntPoint{20, 13}));
  EXPECT_FALSE(h.HitTest(IntPoint{17, 10}));
}

TEST_F(CanvasHandlesTest, CanvasHitTestTruncatesTowardZeroAndSkipsHiddenOrDisabledHandles) {
  xBooper* h = pane->GetHandle(11);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pane->GetHandle(0), nullptr);
  EXPECT_EQ(pane->GetHandle(36), nullptr);
  struct Case {
    double at;
    int32_t first, last;  // hit for h and v from first to last
  } cases[] = {{10.9, 7, 13}, {-0.5, -3, 2}};
  for (const Case& c : cases) {
    h->Set(11, c.at, c.at, 0, 0, -100, -100);
    h->SetShown(1);
    for (int32_t v = c.first - 2; v <= c.last + 2; ++v)
      for (int32_t hh = c.first - 2; hh <= c.last + 2; ++hh) {
        const bool inside = v >= c.first && v <= c.last && hh >= c.first && hh <= c.last;
        EXPECT_EQ(pane->HitTestHandle(h, FrameAt(hh, v)), inside) << c.at << ": " << hh << "," << v;
      }
  }
  const IntPoint centre = FrameAt(0, 0);
  EXPECT_TRUE(pane->HitTestHandle(h, centre));
  h->SetEnabled(0);
  EXPECT_FALSE(pane->HitTestHandle(h, centre));
  h->SetShown(0);
  EXPECT_FALSE(pane->HitTestHandle(h, centre));
  EXPECT_FALSE(pane->HitTestHandle(nullptr, centre));
}

TEST_F(CanvasHandlesTest, DrawingAreasByKindRoundHalvesDownAndGatherEveryHandle) {
  struct Case {
    int32_t kind;
    int32_t side;
  } cases[] = {{33, 15}, {14, 41}, {12, 41}, {22, 5}, {25, 5}, {0, 5}, {36, 5}};
  for (const Case& c : cases) {
    xBooper h(c.kind);
    h.Set(c.kind, 100.5, -20.5, 0, 0, -100, -100);
    IntRect r{1, 1, -1, -1};
    pane->GetHandleRect(&h, &r);
    EXPECT_EQ(r.right - r.left + 1, c.side) << c.kind;
    EXPECT_EQ(r.bottom - r.top + 1, c.side) << c.kind;
    // Halves go down: 100.5 is 100, -20.5 is -21.
    EXPECT_EQ((r.left + r.right) / 2, 100) << c.kind;
    EXPECT_EQ((r.top + r.bottom) / 2, -21) << c.kind;
    h.SetShown(0);
    IntRect none{1, 1, -1, -1};
    pane->GetHandleRect(&h, &none);
    EXPECT_TRUE(IsIntRectEmpty(none));
  }
  // The area of all handles: nothing while no placement holds; it places
  // the handles again and gathers the extra ones too.
  pane->itsExtraHandles = new CPtrArray<xBooper>(4, true);
  auto* extra = new xBooper(40);
  extra->Set(40, 300, 250, 0, 0, -100, -100);
  pane->itsExtraHandles->Append(extra);
  pane->itsExtraHandles->Append(new xBooper(41));
  IntRect r{10, 10, 20, 20};
  pane->GetHandlesArea(&r);
  EXPECT_EQ(r.bottom, 20);
  pane->itsHandlesPlaced = 1;
  pane->GetHandlesArea(&r);
  // No element here: the placement hid the 35; the extra handles count.
  EXPECT_EQ(pane->itsHandlesPlaced, 0);
  EXPECT_EQ(r.top, -2);
  EXPECT_EQ(r.left, -2);
  EXPECT_EQ(r.bottom, 252);
  EXPECT_EQ(r.right, 302);
  // The canvas deletes its extra handles with it (the leak checker watches).
}

// A handle's area is centred on its position rounded as RoundToInt rounds
// (halves down), for positions near zero, near the largest the area takes
// its plain way and beyond, and for NaN.
TEST_F(CanvasHandlesTest, DrawingAreasRoundEveryPositionAsRoundToIntDoes) {
  const double positions[] = {0.0,
                              -0.0,
                              0.5,
                              -0.5,
                              1.5,
                              -1.5,
                              2.4999999999999996,
                              -2.5000000000000004,
                              0.49999999999999994,
                              -0.49999999999999994,
                              -7.0,
                              -7.25,
                              123456.5,
                              -123456.5,
                              999999999.5,
                              -999999999.5,
                              1e9,
                              -1e9,
                              1e9 + 0.5,
                              -1e9 - 0.5,
                              2147483000.5,
                              -2147483000.75,
                              std::numeric_limits<double>::quiet_NaN()};
  for (double x : positions) {
    xBooper h(33);
    h.Set(33, x, -x, 0, 0, -100, -100);
    IntRect r{1, 1, -1, -1};
    pane->GetHandleRect(&h, &r);
    // Kind 33 reaches 7 pixels each way.
    const int32_t rx = RoundToInt(x), ry = RoundToInt(-x);
    EXPECT_EQ(r.top, ry - 7) << x;
    EXPECT_EQ(r.left, rx - 7) << x;
    EXPECT_EQ(r.bottom, ry + 7) << x;
    EXPECT_EQ(r.right, rx + 7) << x;
  }
}

// Past the integers' ends the position rounds to the end and the area
// stops there (a wrapped area would reach to the other side).
TEST_F(CanvasHandlesTest, DrawingAreasAtTheIntegersEndsStopThere) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  for (double x : {3e9, 2147483647.0, std::numeric_limits<double>::infinity()}) {
    xBooper h(33);
    h.Set(33, x, -x, 0, 0, -100, -100);
    IntRect r{1, 1, -1, -1};
    pane->GetHandleRect(&h, &r);
    EXPECT_EQ(r.left, kMax - 7) << x;
    EXPECT_EQ(r.right, kMax) << x;
    EXPECT_EQ(r.top, kMin) << x;
    EXPECT_EQ(r.bottom, RoundToInt(-x) + 7) << x;
  }
}

TEST_F(CanvasHandlesTest, ExtraHandlesAreDeletedUnderOneWriteLock) {
  CPtrArray<xBooper> list(2, true);
  for (int32_t i = 0; i < 5; ++i) list.Append(new xBooper(i));
  EXPECT_GT(list.GetCapacity(), 2);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 2);
  // The list is free again afterwards.
  list.Append(new xBooper(1));
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(CanvasHandlesTest, FortyFiveDegreeBandsAngleSnappingAndGrid) {
  struct PointCase {
    double px, py, ex, ey;
  } points[] = {
      {10, -4, 10, 0},     // 21.8 degrees: onto the horizontal
      {10, -5, 10, -10},   // 26.6 degrees: onto the diagonal
      {10, -10, 10, -10},  // exactly 45 degrees: unchanged
      {4, -10, 0, -10},    // 68.2: onto the vertical
      {-10, -5, -10, -10}, // 153.4: onto the diagonal through (-10, -10)
      {-10, 4, -10, 0},    // -158.2: onto the horizontal
      {5, 10, 10, 10},     // -63.4: the other diagonal
  };
  for (const PointCase& c : points) {
    IntPoint p{static_cast<int32_t>(c.py), static_cast<int32_t>(c.px)};
    pane->ConstrainPointTo45(IntPoint{0, 0}, &p);
    EXPECT_EQ(p.h, c.ex) << c.px << "," << c.py;
    EXPECT_EQ(p.v, c.ey) << c.px << "," << c.py;
    // Document points, y upward: the same rule about a moved anchor.
    double x = c.px + 3.5, y = c.py - 1.25;
    pane->ConstrainDragTo45(&x, &y, 3.5, -1.25);
    EXPECT_DOUBLE_EQ(x, c.ex + 3.5) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(y, c.ey - 1.25) << c.px << "," << c.py;
  }
  struct AngleCase {
    double in;
    bool snap;
    double out;
  } angles[] = {{-200, true, 180}, {22.5, true, 45},  {-22.5, true, 0},    {540, true, 180},
                {-200, false, 160}, {-180, false, 180}, {157.5, true, 180}, {-157.5, true, -135},
                {67.5, true, 90},   {-67.5, true, -45}, {1e300, false, 0}, {-1e300, true, 0}};
  for (const AngleCase& c : angles) EXPECT_DOUBLE_EQ(XGPane::SnapAngleTo45(c.in, c.snap), c.out) << c.in;
  EXPECT_TRUE(std::isnan(XGPane::SnapAngleTo45(std::nan(""), true)));
  EXPECT_EQ(XGPane::SnapAngleTo45(std::numeric_limits<double>::infinity(), true),
            std::numeric_limits<double>::infinity());
  pane->itsSnapToGrid = 1;
  pane->itsGridSpacing = 10;
  struct GridCase {
    double x, y, ex, ey;
  } grid[] = {{15, -15, 10, -20}, {25, -25, 20, -30}, {14.9, 5.1, 10, 10}};
  for (const GridCase& c : grid) {
    double x = c.x, y = c.y;
    pane->SnapToGrid(&x, &y);
    EXPECT_DOUBLE_EQ(x, c.ex);
    EXPECT_DOUBLE_EQ(y, c.ey);
  }
  pane->itsGridSpacing = 0;
  double x = 15, y = 15;
  pane->SnapToGrid(&x, &y);
  EXPECT_EQ(x, 15);
}

TEST_F(CanvasHandlesTest, ReadoutsShowTheEndOfADragInTheLengthUnit) {
  ReadoutDoc readouts;
  XDoc* own = pane->itsDocument;
  pane->itsDocument = &readouts;
  GetCanvasSettings().displayUnit = 2;  // millimetres
  const double mm = 25.4 / 72;
  pane->ShowDragReadout(10, 20, 10 + 72, 20 - 36);
  EXPECT_NEAR(readouts.position[0], 82 * mm, 1e-9);
  EXPECT_NEAR(readouts.position[1], -16 * mm, 1e-9);
  EXPECT_NEAR(readouts.size[0], 72 * mm, 1e-9);
  EXPECT_NEAR(readouts.size[1], 36 * mm, 1e-9);
  EXPECT_NEAR(readouts.length, std::hypot(72, 36) * mm, 1e-9);
  EXPECT_DOUBLE_EQ(readouts.angle, std::atan2(-36, 72));  // radians, unconverted
  pane->ShowPointReadout(72, 144);
  EXPECT_NEAR(readouts.position[0], 25.4, 1e-9);
  EXPECT_NEAR(readouts.position[1], 50.8, 1e-9);
  EXPECT_EQ(readouts.size[0], 0);
  EXPECT_EQ(readouts.length, 0);
  EXPECT_EQ(readouts.angle, 0);
  pane->itsDocument = own;
}

}  // namespace
