// Panoramas: scrolling with truncation and sticky subviews, the panorama's
// frame resizing, clamping with centring, the bottom questions, auto-scroll
// and its timing on a fake clock, the scrolling keys and what they ask of the
// scroll pane, and the list colours.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Panorama.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

// Drives a panorama through scrolling, resizing, clamping, auto-scroll and keys, and compares the
// result with exact positions. TestPanorama opens the inner geometry, counts refreshes and
// replaces the clock; FakeScroller takes the place of the scroll pane, supplies units, bars and
// sizes, and records the calls it gets. A test usually builds the panorama, attaches the scroller,
// sets the bounds, scrolls to a start and only then clears the counters, so that the setup is not
// counted. Scrolling moves the frame and the origin together, which is why the window place stays
// put while the position changes. At takes h first, because IntPoint stores v first.
IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

class TestPanorama : public CPanorama {
 public:
  TestPanorama(CView* enclosure, int32_t width, int32_t height, int32_t h = 0, int32_t v = 0)
      : CPanorama(enclosure, nullptr, width, height, h, v, kSizeFollowsLeft, kSizeFollowsTop) {}
  // Counts the call and still runs the real refresh, so the counter does not change what the
  // panorama does.
  void Refresh() override {
    ++refreshes;
    CPanorama::Refresh();
  }
  // Timed auto-scroll reads this instead of a real clock, so a test decides how much time passes
  // between two events.
  double CurrentSeconds() override { return now; }
  IntRect Frame() const { return itsFrame; }
  IntRect Aperture() const { return itsAperture; }
  IntPoint Origin() const { return IntPoint{itsOriginV, itsOriginH}; }

  int refreshes = 0;
  double now = 1000;
};

// Stands in for the scroll pane: records what the panorama asks of it.
class FakeScroller : public PanoramaScroller {
 public:
  // The calls are only counted; nothing is passed back to the panorama, so its position comes from
  // its own code alone.
  void AdjustScrollBars() override { ++adjusts; }
  void Calibrate() override { ++calibrations; }
  // Writes through both pointers without a test, so the caller must pass two valid ones.
  void GetScrollUnits(int32_t* h, int32_t* v) override {
    *h = unitH;
    *v = unitV;
  }
  bool HasHorizontalBar() override { return horizontal; }
  bool HasVerticalBar() override { return vertical; }
  void DoVerticalScroll(int16_t part) override { parts.push_back(part); }
  // The deltas are kept as doubles, which lets a test see whether fractions survive. The point and
  // the modifiers are dropped.
  void DoWheelScroll(const IntPoint&, const EventModifiers*, double deltaX, double deltaY) override {
    wheels.push_back({deltaX, deltaY});
  }
  // These sizes are the scroller's own record and are not read from the panorama; they are zero
  // until a test fills them in.
  void GetRecordedSizes(int32_t* bw, int32_t* bh, int32_t* fw, int32_t* fh) override {
    *bw = boundsW;
    *bh = boundsH;
    *fw = frameW;
    *fh = frameH;
  }
  int adjusts = 0, calibrations = 0;
  int32_t unitH = 1, unitV = 1;
  // Both bars are present by default, since a direction without a bar does not take part in
  // auto-scrolling.
  bool horizontal = true, vertical = true;
  std::vector<int16_t> parts;
  std::vector<std::pair<double, double>> wheels;
  int32_t boundsW = 0, boundsH = 0, frameW = 0, frameH = 0;
};

// The frame is in scrolled coordinates, so its raw numbers change with each scroll that moves it.
// Converted to the window they show where the pane really stands.
IntRect WindowRectOf(CPane* pane) {
  IntRect frame;
  pane->GetFrame(&frame);
  return pane->PaneToWindowRect(frame);
}

void ExpectRect(const IntRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, bottom);
}

}  // namespace

TEST(Panorama, StartsWithBoundsAsFrameAndPositionAtTheirCorner) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 120, 80, 10, 20);
  ExpectRect(p->GetBounds(), 0, 0, 120, 80);
  // The position is a place in the bounds, so it is (0, 0) even though the pane stands at (10, 20)
  // in its enclosure.
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(0, 0)));
  int32_t units[2] = {0, 0};
  // No scroll pane is attached, and the units fall back to 1 in both directions.
  p->GetScrollUnits(&units[0], &units[1]);
  EXPECT_EQ(units[0], 1);
  EXPECT_EQ(units[1], 1);
  EXPECT_TRUE(CheckedCast<CPane>(static_cast<CView*>(p)) != nullptr);
}

TEST(Panorama, ScrollByTruncatesAndMovesFrameApertureOriginAndPosition) {
  struct Case {
    double dh, dv;
    int32_t frameLeft, frameTop;  // the frame's corner after the scroll
    int32_t positionH, positionV;
  };
  const Case cases[] = {
      {0.6, -0.6, 0, 0, 0, 0},      // both truncate to 0: nothing moves
      {10, 25, 10, 25, 10, 25},     // whole pixels
      {3.9, 7.2, 3, 7, 3, 7},       // truncated toward zero
      {-2.7, -1.5, -2, -1, -2, -1}, // negative deltas truncate toward zero too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dh << ", " << c.dv);
    TestRootView root(400, 300);
    auto* p = new TestPanorama(&root, 100, 50, 10, 20);
    // Only the difference is checked later, because the origin does not start at zero: the pane
    // stands at (10, 20), which already puts it at (-10, -20).
    const IntPoint origin = p->Origin();
    p->ScrollBy(false, false, false, c.dh, c.dv);
    ExpectRect(p->Frame(), c.frameLeft, c.frameTop, c.frameLeft + 100, c.frameTop + 50);
    ExpectRect(p->Aperture(), c.frameLeft, c.frameTop, c.frameLeft + 100, c.frameTop + 50);
    EXPECT_EQ(p->GetPosition().h, c.positionH);
    EXPECT_EQ(p->GetPosition().v, c.positionV);
    // Frame and origin must move by the same amount. For a scroll of 10 the frame's left is 10 and
    // the origin -10 + 10 = 0, so the window place is still 10.
    EXPECT_EQ(p->Origin().h - origin.h, c.frameLeft);
    EXPECT_EQ(p->Origin().v - origin.v, c.frameTop);
    // The pane keeps its window place whatever it scrolled.
    ExpectRect(WindowRectOf(p), 10, 20, 110, 70);
    // The first flag of ScrollBy was false, so nothing was redrawn even where the content moved.
    EXPECT_EQ(p->refreshes, 0);
  }
}

TEST(Panorama, StickySubviewsMoveWithTheContentOthersKeepTheirWindowPlace) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 200, 100, 10, 20);
  auto* sticky = new FillPane(p, 30, 10, 5, 40, kSizeScrollsWithContent, kSizeScrollsWithContent);
  auto* fixed = new FillPane(p, 30, 10, 50, 40, kSizeFollowsLeft, kSizeFollowsTop);
  ExpectRect(WindowRectOf(sticky), 15, 60, 45, 70);
  ExpectRect(WindowRectOf(fixed), 60, 60, 90, 70);

  // A scroll of (4, 30) takes the sticky pane from (15, 60) to (11, 30) in the window; the other
  // one stays at (60, 60).
  p->ScrollBy(true, false, false, 4, 30);
  EXPECT_EQ(p->refreshes, 1);
  // The sticky pane is where the content point (5, 40) now is on screen.
  const IntPoint contentCorner = p->PaneToWindowPoint(At(5, 40));
  ExpectRect(WindowRectOf(sticky), contentCorner.h, contentCorner.v, contentCorner.h + 30, contentCorner.v + 10);
  ExpectRect(WindowRectOf(sticky), 11, 30, 41, 40);
  ExpectRect(WindowRectOf(fixed), 60, 60, 90, 70);
}

TEST(Panorama, ResizingMovesEachFrameSideAndKeepsTheOrigin) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 50);
  p->ScrollBy(false, false, false, 20, 30);
  const IntPoint origin = p->Origin();
  IntRect change;
  change.right = 15;
  change.bottom = 10;
  p->ChangeSize(change, false);
  // The frame was 20 to 120 across and 30 to 80 down after the scroll; only the far sides take the
  // change, giving 135 and 90.
  ExpectRect(p->Frame(), 20, 30, 135, 90);
  EXPECT_TRUE(IntPointsEqual(p->Origin(), origin));
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(20, 30)));
  EXPECT_EQ(p->GetWidth(), 115);
  EXPECT_EQ(p->GetHeight(), 60);

  // A change of the near sides moves the position with them.
  change = IntRect{};
  change.left = -5;
  change.top = 4;
  p->ResizeFrame(change);
  ExpectRect(p->Frame(), 15, 34, 135, 90);
  // The position follows the frame's near corner: 20 - 5 = 15 and 30 + 4 = 34. The origin stays,
  // so the content does not shift in the window.
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(15, 34)));
  EXPECT_TRUE(IntPointsEqual(p->Origin(), origin));
}

TEST(Panorama, ClampScrollPosition) {
  struct Case {
    const char* name;
    IntRect bounds;  // left, top, right, bottom given below
    int32_t frameW, frameH;
    IntPoint start;
    int32_t keepInside;
    bool centreSmall;
    IntPoint expected;
    int refreshes;
  };
  auto bounds = [](int32_t right, int32_t bottom) { return MakeRect(0, 0, right, bottom); };
  // Centring puts the position at half of content less frame: (100 - 300) / 2 = -100, negative
  // because the content is narrower. Past the end, the limit is content less frame, 1000 - 200 =
  // 800. Halves truncate toward zero: (1001 - 200) / 2 = 400 and (100 - 201) / 2 = -50. With
  // keepInside 0 even content larger than the frame is centred.
  const Case cases[] = {
      {"narrow content centred", bounds(100, 1000), 300, 200, At(0, 0), 1, true, At(-100, 0), 1},
      {"narrow content without centring", bounds(100, 1000), 300, 200, At(0, 0), 1, false, At(0, 0), 0},
      {"beyond the bottom", bounds(300, 1000), 300, 200, At(0, 900), 1, false, At(0, 800), 1},
      {"inside stays", bounds(1000, 1000), 300, 200, At(50, 60), 1, true, At(50, 60), 0},
      {"other flag centres", bounds(1000, 1001), 300, 200, At(0, 0), 0, false, At(350, 400), 1},
      {"centring rounds toward zero", bounds(100, 100), 300, 201, At(0, 0), 1, true, At(-100, -50), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRootView root(400, 300);
    auto* p = new TestPanorama(&root, c.frameW, c.frameH);
    FakeScroller scroller;
    p->SetScrollPane(&scroller);
    p->SetBounds(c.bounds);
    p->ScrollBy(false, false, false, c.start.h, c.start.v);
    // The start scroll and the new bounds belong to the setup; clearing both counters here leaves
    // only what the clamp does.
    p->refreshes = 0;
    scroller.calibrations = 0;
    p->ClampScrollPosition(c.keepInside, c.centreSmall);
    EXPECT_EQ(p->GetPosition().h, c.expected.h);
    EXPECT_EQ(p->GetPosition().v, c.expected.v);
    EXPECT_EQ(p->refreshes, c.refreshes);
    EXPECT_EQ(scroller.calibrations, c.refreshes);  // the bars follow every change
  }
}

TEST(Panorama, TopBottomAndTheBottomQuestions) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 300);
  p->SetBounds(MakeRect(0, 0, 400, 1000));
  struct Case {
    int32_t v;
    int32_t atBottom;
  };
  // The frame is 300 high in content of 1000, so 700 shows the last full page and still answers 0.
  // From 701 the frame reaches past the end, answer 1; at 1001 it lies wholly beyond the content,
  // answer 2.
  for (const Case& c : {Case{0, 0}, Case{700, 0}, Case{701, 1}, Case{1000, 1}, Case{1001, 2}}) {
    // Despite its name, the call takes the position to reach and not a distance: the cases run one
    // after another on the same panorama and do not add up.
    p->ScrollByAndCalibrate(At(0, c.v), false, false);
    EXPECT_EQ(p->IsAtBottom(), c.atBottom) << c.v;
  }
  p->ScrollByAndCalibrate(At(0, 690), false, false);
  // At 690 the frame ends at 990, 10 short of the bottom. The distance asked for is inclusive, so
  // 10 is near and 9 is not.
  EXPECT_FALSE(p->IsNearBottom(9));
  EXPECT_TRUE(p->IsNearBottom(10));

  p->ScrollByAndCalibrate(At(40, 100), false, false);
  p->refreshes = 0;
  p->ScrollToBottom(true);
  // Only the vertical position changes, to 1000 - 300 = 700; the 40 across is kept. ScrollToTop
  // below also takes the horizontal one back to 0.
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(40, 700)));
  EXPECT_EQ(p->refreshes, 1);
  p->ScrollToBottom(true);  // already there: no refresh
  EXPECT_EQ(p->refreshes, 1);
  p->ScrollToTop(false);
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(0, 0)));
  EXPECT_EQ(p->refreshes, 2);

  int32_t h = 0, below = 0;
  p->ScrollByAndCalibrate(At(25, 600), false, false);
  p->GetScrollExtent(&h, &below);
  EXPECT_EQ(h, 25);
  // What is left below the frame: 1000 - 600 - 300 = 100.
  EXPECT_EQ(below, 100);
  ExpectRect(p->GetVisibleRect(), 25, 600, 125, 900);
  // A partial overlap is enough: the frame shows 600 to 900, and the rectangle begins at 890. One
  // that begins at 900 only touches the edge and does not count.
  EXPECT_TRUE(p->IsRectVisible(MakeRect(0, 890, 30, 950)));
  EXPECT_FALSE(p->IsRectVisible(MakeRect(0, 900, 30, 950)));
}

TEST(Panorama, FrameAndPanoramaPointsRoundTrip) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 80);
  // Bounds that do not start at zero make frame and panorama coordinates differ; with a zero
  // corner the conversion would change nothing and the test would prove little.
  p->SetBounds(MakeRect(-50, -20, 500, 500));
  p->ScrollBy(false, false, false, 30, 40);
  int32_t h = 7, v = 9;
  // The point is converted in place: h becomes 7 + 30 - 80 = -43 and v becomes 9 + 40 - 60 = -11.
  p->FrameToPanoramaPoint(&h, &v);
  // frame left 30 less the position in the bounds (30 + 50 = 80)
  EXPECT_EQ(h, 7 + 30 - 80);
  EXPECT_EQ(v, 9 + 40 - 60);
  p->PanoramaToFramePoint(&h, &v);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(v, 9);
  const IntRect r = p->PanoramaToFrameRect(p->FrameToPanoramaRect(MakeRect(1, 2, 3, 4)));
  ExpectRect(r, 1, 2, 3, 4);
  const IntPoint centre = p->GetFrameCenter();
  EXPECT_EQ(centre.h, (30 + 130) / 2);
  EXPECT_EQ(centre.v, (40 + 120) / 2);
}

TEST(Panorama, AutoScrollToMovesAtMostOneUnitAndStopsAtTheBounds) {
  struct Case {
    int32_t unit;
    int32_t startH;
    int32_t expectedH;
    bool scrolled;
  };
  // The mouse 5 pixels left of the frame, margin 0.
  const Case cases[] = {
      {1, 50, 49, true},   // one unit
      {16, 50, 34, true},  // one larger unit
      {16, 3, 0, true},    // never past the left edge
      {16, 0, 0, false},   // already there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " from " << c.startH);
    TestRootView root(400, 300);
    auto* p = new TestPanorama(&root, 100, 80, 20, 20);
    FakeScroller scroller;
    scroller.unitH = c.unit;
    p->SetScrollPane(&scroller);
    p->SetBounds(MakeRect(0, 0, 1000, 80));
    p->ScrollBy(false, false, false, c.startH, 0);
    scroller.calibrations = 0;
    // Read after the scroll, because the mouse point has to be given in the same scrolled
    // coordinates as the frame.
    IntRect frame = p->Frame();
    const IntPoint left = At(frame.left - 5, frame.top + 10);
    // The third argument asks about the vertical direction and the fourth about the horizontal
    // one; the point lies 10 below the frame's top, so only the horizontal question can be true.
    EXPECT_TRUE(p->IsOutsideFrame(left, 0, false, true));
    EXPECT_FALSE(p->IsOutsideFrame(left, 0, true, false));  // only the asked direction counts
    EXPECT_EQ(p->AutoScrollTo(left, 0, true, true), c.scrolled);
    EXPECT_EQ(p->GetPosition().h, c.expectedH);
    EXPECT_EQ(p->GetPosition().v, 0);
    // The bars are brought up to date only when something moved; a call that returns false leaves
    // them alone.
    EXPECT_EQ(scroller.calibrations, c.scrolled ? 1 : 0);
  }
}

TEST(Panorama, AutoScrollHeldStillQuickensFromTwoTenthsOfASecond) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 100);
  FakeScroller scroller;
  p->SetScrollPane(&scroller);
  // The content is exactly as wide as the frame, so only the vertical direction has room to
  // scroll.
  p->SetBounds(MakeRect(0, 0, 100, 1000));
  // The mouse held 5 pixels below the frame: the same window point each
  // event, seen in the panorama's scrolled coordinates.
  const IntPoint window = At(50, 105);
  std::vector<double> stepTimes;
  auto event = [&](double t) {
    p->now = 1000 + t;
    const int32_t before = p->GetPosition().v;
    // Converted anew for each event: every scroll shifts the origin, so a pane point kept from
    // before would look like a mouse that had moved and would re-arm the timer.
    p->AutoScrollTimed(p->WindowToPanePoint(window));
    if (p->GetPosition().v != before) stepTimes.push_back(t);
  };
  event(0);  // arms, no scroll
  EXPECT_TRUE(p->IsAutoScrollArmed());
  EXPECT_DOUBLE_EQ(p->GetAutoScrollInterval(), 0.2);
  // Events every 0.01 s, half a step off the intervals so that no time
  // lands on a boundary.
  for (int i = 0; i < 60; ++i) event(i * 0.01 + 0.005);
  // An ASSERT, because the checks below read five entries and must not run on a shorter list.
  ASSERT_GE(stepTimes.size(), 5u);
  // Steps after 0.2, then 0.15, 0.1 and 0.05 s; then at every event.
  EXPECT_NEAR(stepTimes[0], 0.205, 1e-9);
  // The steps fall at 0.205, 0.365, 0.475, 0.535 and 0.545 s: each wait is shorter than the one
  // before until the spacing of the events is the limit.
  EXPECT_NEAR(stepTimes[1] - stepTimes[0], 0.16, 1e-9);
  EXPECT_NEAR(stepTimes[2] - stepTimes[1], 0.11, 1e-9);
  EXPECT_NEAR(stepTimes[3] - stepTimes[2], 0.06, 1e-9);
  EXPECT_NEAR(stepTimes[4] - stepTimes[3], 0.01, 1e-9);
  // The unit is 1 and the scroll began at 0, so the position equals the number of steps taken.
  EXPECT_EQ(p->GetPosition().v, int32_t(stepTimes.size()));

  // Moving the mouse re-arms at 0.2 s without scrolling; coming back inside
  // disarms.
  const int32_t v = p->GetPosition().v;
  // A full second is longer than any of the intervals, so if the moved mouse did not re-arm the
  // timer, the next call would scroll.
  p->now += 1;
  p->AutoScrollTimed(p->WindowToPanePoint(At(50, 108)));
  EXPECT_EQ(p->GetPosition().v, v);
  EXPECT_DOUBLE_EQ(p->GetAutoScrollInterval(), 0.2);
  p->AutoScrollTimed(p->WindowToPanePoint(At(50, 50)));
  EXPECT_FALSE(p->IsAutoScrollArmed());

  // Without bars (no scroll pane) nothing is outside in any direction.
  auto* lone = new TestPanorama(&root, 100, 100, 200, 0);
  lone->AutoScrollTimed(lone->WindowToPanePoint(At(250, 150)));
  EXPECT_FALSE(lone->IsAutoScrollArmed());
}

TEST(Panorama, ScrollKeys) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 300);
  p->SetBounds(MakeRect(0, 0, 250, 1000));
  p->ScrollBy(false, false, false, 20, 100);
  // Without a scroll pane the four keys do nothing; Begin and other keys are
  // not the panorama's.
  for (uint16_t key : {kKeyCharHome, kKeyCharEnd, kKeyCharPageUp, kKeyCharPageDown}) {
    // True means the key was taken, not that something scrolled. Begin and letters return false
    // below and are left to the caller.
    EXPECT_TRUE(p->DoScrollKey(key));
    EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(20, 100)));
  }
  EXPECT_FALSE(p->DoScrollKey(kKeyCharBegin));
  EXPECT_FALSE(p->DoScrollKey('a'));

  FakeScroller scroller;
  // Given the same numbers as the panorama's bounds and frame, so that End lands on the true far
  // corner.
  scroller.boundsW = 250;
  scroller.boundsH = 1000;
  scroller.frameW = 100;
  scroller.frameH = 300;
  p->SetScrollPane(&scroller);
  p->refreshes = 0;
  p->DoScrollKey(kKeyCharEnd);  // the sizes the scroll pane recorded
  // End goes to the far corner in both directions: 250 - 100 = 150 across and 1000 - 300 = 700
  // down.
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(150, 700)));
  EXPECT_EQ(p->refreshes, 1);
  EXPECT_EQ(scroller.adjusts, 1);
  EXPECT_EQ(scroller.calibrations, 1);
  p->DoScrollKey(kKeyCharHome);
  EXPECT_TRUE(IntPointsEqual(p->GetPosition(), At(0, 0)));
  p->DoScrollKey(kKeyCharPageDown);
  p->DoScrollKey(kKeyCharPageUp);
  // Paging is left to the scroll pane, which gets part 23 for a page down and 22 for a page up, in
  // the order the keys came.
  EXPECT_EQ(scroller.parts, (std::vector<int16_t>{23, 22}));
  // One adjustment for each of the four keys, including the two that only pass a part on.
  EXPECT_EQ(scroller.adjusts, 4);

  // The fractions reach the scroll pane as they are; ScrollBy would have truncated 0.5 to 0.
  p->DoScrollWheel(At(0, 0), nullptr, 0.5, -1.5);
  ASSERT_EQ(scroller.wheels.size(), 1u);
  EXPECT_EQ(scroller.wheels[0].second, -1.5);
}

TEST(Panorama, ListColoursFollowTheEnabledAndActiveState) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 100);
  ThemeColorTable theme;
  ListColorTable table;
  // The first request builds the panorama's own table, marks it as built and copies it into the
  // caller's.
  p->GetListColors(&table, &theme);
  EXPECT_EQ(p->itsListColorsBuilt, 1);
  EXPECT_EQ(table.selectionShade[0], -0.1);
  EXPECT_EQ(table.selectionShade[1], 0.1);
  EXPECT_EQ(table.selectedText.red, 1);
  EXPECT_EQ(table.selectedMark.green, 0.8);
  EXPECT_EQ(p->itsListColors.selectedMark.green, 0.8);  // the own table holds the copy

  // Built once: a disabled panorama keeps the built values until rebuilt.
  p->SetEnabled(false);
  ListColorTable again;
  p->GetListColors(&again, &theme);
  EXPECT_EQ(again.selectionShade[0], -0.1);
  // Called directly, the build runs even though the table is marked as built. For a disabled
  // panorama the shades shrink from 0.1 to 0.025 and the mark takes the theme's alert colour. The
  // first and the last argument may be null.
  p->BuildListColors(nullptr, &theme, nullptr);
  EXPECT_EQ(p->itsListColors.selectionShade[0], -0.025);
  EXPECT_EQ(p->itsListColors.selectionShade[1], 0.025);
  EXPECT_EQ(p->itsListColors.selectedMark.red, theme.alert.red);
  EXPECT_EQ(p->itsListColors.selectedMark.green, theme.alert.green);
}

TEST(Panorama, ColourRecordsStoreWhenEnabledAndResetWhenNot) {
  TestRootView root(400, 300);
  auto* p = new TestPanorama(&root, 100, 100);
  const RGBColor16 red{65535, 0, 0}, blue{0, 0, 65535};
  // The B record is index 1 of the array and the C records further down are index 2. The result
  // repeats the flag passed in.
  EXPECT_TRUE(p->SetGradientSpecB(red, blue, true, 0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(p->itsGradientSpecs[1].enabled, 1);
  EXPECT_EQ(p->itsGradientSpecs[1].colour2.blue, 65535);
  EXPECT_EQ(p->itsGradientSpecs[1].value4, 0.4);
  // The same colours and values are passed again, but with the flag off they are not stored: the
  // colours go back to 0 and the values to 1.0.
  EXPECT_FALSE(p->SetGradientSpecB(red, blue, false, 0.1, 0.2, 0.3, 0.4));
  EXPECT_EQ(p->itsGradientSpecs[1].colour1.red, 0);
  EXPECT_EQ(p->itsGradientSpecs[1].value1, 1.0);
  // This record was not enabled before, and turning it off still leaves 1.0 in its values, not the
  // 0.5 passed in.
  EXPECT_FALSE(p->SetColorWithValuesC(red, false, 0.5, 0.5));
  EXPECT_EQ(p->itsColorsWithValues[2].value2, 1.0);
  // Blue stands at the odd indexes, so the last entry, index 5, shows whether all six were copied.
  const RGBColor16 six[6] = {red, blue, red, blue, red, blue};
  EXPECT_TRUE(p->SetSixColorsC(six, true));
  EXPECT_EQ(p->itsSixColors[2].colours[5].blue, 65535);
  EXPECT_FALSE(p->SetSixColorsC(six, false));
  EXPECT_EQ(p->itsSixColors[2].colours[5].blue, 0);
}
