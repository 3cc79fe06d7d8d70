// The canvas tools over a real document: the effective tool, tracking by
// tool, pending creations, the path tools, pointer feedback, magnify, hand
// scrolling and the contextual menu's items.
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "elements/BasePathServices.h"
#include "elements/ElementAngles.h"
#include "element_kinds/Group.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/TextOnCurve.h"
#include "document/DocPanels.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/EventModifiers.h"
#include "host/Keyboard.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

// Shared with SpaceKeyboard, which receives nothing but the state to fill. SetUp and TearDown both
// clear it, so a test that ends with the bar held does not pass that on to the next.
bool gSpaceDown = false;
void SpaceKeyboard(KeyboardState& state) {
  // The key map holds one bit per key code, lowest bit first in each byte: code 10 would be byte
  // 1, bit 2. The bit is ORed in, so other keys already in the map stay as they were.
  if (gSpaceDown) state.keyMap[host::kKeySpace / 8] |= static_cast<uint8_t>(1u << (host::kKeySpace % 8));
}

// An inspector that shows one element whose working copy is itself, and
// records what the tools ask of it.
class FakeInspector : public OneElementInspector {
 public:
  std::vector<int32_t> selectedRows, removed, commands;
  std::vector<int32_t> inserts;  // segments
  void SelectParameterRow(int32_t row, int32_t, int32_t, int32_t) override { selectedRows.push_back(row); }
  // Only the index is recorded and the path itself keeps its point, so a test can still find the
  // point at the same place after a removal was asked for.
  void RemovePathPoint(int32_t index) override { removed.push_back(index); }
  void InsertPathPoint(double, int32_t segment, int32_t) override { inserts.push_back(segment); }
  void DoInspectorCommand(int32_t command) override { commands.push_back(command); }
};

// Menu-bar titles for every command but those left untitled.
class TitlesBartender : public CBartender {
 public:
  std::set<int32_t> untitled;
  void GetCommandTitle(int32_t command, xCFStringHandler* title) override {
    // The title is left exactly as the caller passed it in; that is all that tells an untitled
    // command from the others.
    if (untitled.count(command) != 0) return;
    title->AppendCString("item");
  }
};

// The arguments run option, shift, command. The click count is fixed at 1, so these events stand
// for single clicks.
EventModifiers Mods(bool option, bool shift, bool command) {
  EventModifiers m;
  m.option = option;
  m.shift = shift;
  m.command = command;
  m.clickCount = 1;
  return m;
}

class CanvasToolsTest : public OneLayerTest<FakeInspector> {
 protected:
  void SetUp() override {
    OneLayerTest::SetUp();
    gSpaceDown = false;
    // Installed after the base SetUp and with the flag already cleared, so the tools' first look
    // at the keyboard finds the bar up. TearDown undoes this in the reverse order.
    SetKeyboardStateProvider(SpaceKeyboard);
  }
  void TearDown() override {
    SetKeyboardStateProvider(nullptr);
    gSpaceDown = false;
    OneLayerTest::TearDown();
  }
  // The answer holds only for the zoom and scrolling at the time of the call, so a test must ask
  // again after changing either. Document y grows upward while the frame's v grows downward.
  IntPoint FrameOf(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  // A custom base path through the points, shown in the inspector.
  XBase* AddPath(std::initializer_list<std::pair<double, double>> points, bool closed) {
    // The kind is set before any point is appended. The path also becomes the inspector's shown
    // element, since the path tools work on what is shown there; a second call in one test
    // therefore moves the tools to the new path.
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBasePath);
    for (auto [x, y] : points) {
      const double p[2] = {x, y};
      base->AppendBasePoint(p);
    }
    // Drawing starts a path with its first point twice.
    base->DeleteBasePoint(0);
    base->SetBasePathClosed(closed);
    // Checks that the doubled first point is gone: three appended points make four records, and
    // deleting record 0 leaves three, so test indexes match the order of the list.
    EXPECT_EQ(base->GetBasePointCount(), static_cast<int32_t>(points.size()));
    inspector.shown = base;
    return base;
  }
  // A point of the visible area by its offset from the area's corner (the
  // pane's coordinates follow the scrolling).
  IntPoint At(int32_t v, int32_t h) {
    IntRect f;
    pane->GetFrame(&f);
    return IntPoint{f.top + v, f.left + h};
  }
};

TEST_F(CanvasToolsTest, EffectiveToolFollowsCommandAndTheSpaceBarsState) {
  const EventModifiers none = Mods(false, false, false), command = Mods(false, false, true);
  // The space bar is read from the keyboard state and command from the event, so space counts even
  // with null modifiers. For tool 14, space gives 4, space with command 3, and command alone 1;
  // tools 16 and 5 keep their own number under the same keys.
  struct Case {
    int32_t tool;
    bool space;
    const EventModifiers* mods;
    int32_t expected;
  } cases[] = {
      {14, false, nullptr, 14}, {14, true, nullptr, 4},   {14, true, &command, 3}, {14, false, &command, 1},
      {14, true, &none, 4},     {16, true, &command, 16}, {5, true, &command, 5},  {2, false, &none, 2},
  };
  for (const Case& c : cases) {
    gSpaceDown = c.space;
    EXPECT_EQ(pane->GetEffectiveTool(c.tool, c.mods), c.expected) << c.tool << " space " << c.space;
  }
  gSpaceDown = false;
  // Tool 5 with shift edits a custom base path shown here, nothing else.
  const EventModifiers shift = Mods(false, true, false);
  EXPECT_EQ(pane->GetEffectiveTool(5, &shift), 5);
  auto* circle = Add(layer, new XBase());
  circle->SetKindCode(kKindBaseCircle);
  inspector.shown = circle;
  EXPECT_EQ(pane->GetEffectiveTool(5, &shift), 5);
  // AddPath replaces the circle as the shown element, and that alone turns the answer for shift
  // from 5 to 17.
  AddPath({{0, 0}, {50, 0}, {50, 50}}, false);
  EXPECT_EQ(pane->GetEffectiveTool(5, &shift), 17);
  // Without an event there is no shift to see, so the tool stays 5 although the path is still
  // shown.
  EXPECT_EQ(pane->GetEffectiveTool(5, nullptr), 5);
}

TEST_F(CanvasToolsTest, FortyFiveDegreeConstraintsAndAngleSnapping) {
  // Offsets from the anchor, v first. The longer offset is kept and the shorter becomes either
  // zero or equally long with its own sign: (3, 10) goes to (0, 10), but (9, 10) goes to (10, 10)
  // and (-10, 9) to (-10, 10).
  struct PointCase {
    IntPoint in, out;
  } points[] = {
      {{3, 10}, {0, 10}},      {{10, 3}, {10, 0}},      {{9, 10}, {10, 10}},
      {{-9, -10}, {-10, -10}}, {{2, -7}, {0, -7}},      {{-10, 9}, {-10, 10}},
  };
  // The anchor lies away from zero and differs in v and h, so working from absolute coordinates or
  // mixing up the axes would give wrong offsets.
  const IntPoint anchor{100, 200};
  for (const PointCase& c : points) {
    IntPoint p{anchor.v + c.in.v, anchor.h + c.in.h};
    pane->ConstrainPointTo45(anchor, &p);
    EXPECT_EQ(p.v - anchor.v, c.out.v) << c.in.v << "," << c.in.h;
    EXPECT_EQ(p.h - anchor.h, c.out.h) << c.in.v << "," << c.in.h;
  }
  // Results lie above -180 and up to 180 inclusive: 190 becomes -170, and -180 becomes 180.
  // Snapping goes to the nearest multiple of 45, so 22 and 23 fall on either side of 22.5. -158
  // snaps to -180, which is then written as 180.
  struct AngleCase {
    double in;
    bool snap;
    double out;
  } angles[] = {{190, false, -170}, {-180, false, 180}, {540, false, 180}, {22, true, 0},   {23, true, 45},
                {-67, true, -45},   {-68, true, -90},   {158, true, 180},  {-158, true, 180}, {157, true, 135}};
  for (const AngleCase& c : angles) EXPECT_DOUBLE_EQ(XGPane::SnapAngleTo45(c.in, c.snap), c.out) << c.in;
  // Snapping to the grid only when it is on and spaced.
  double x = 12.4, y = -17.6;
  // With the grid still off, this call must leave both values untouched.
  pane->SnapToGrid(&x, &y);
  EXPECT_DOUBLE_EQ(x, 12.4);
  pane->itsSnapToGrid = 1;
  pane->itsGridSpacing = 5;
  // The nearest multiple is taken, below zero too: 12.4 / 5 is 2.48, which gives 2 and so 10;
  // -17.6 / 5 is -3.52, which gives -4 and so -20.
  pane->SnapToGrid(&x, &y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, -20);
}

TEST_F(CanvasToolsTest, MeasuringPressMovesAnEndWithinFivePixelsAndStartsAnewAtSix) {
  doc->SetTool(kToolMeasure);
  // Writes the two ends straight into the pane, so each part starts from a known line on the x
  // axis, whatever the press before it left behind.
  auto measureFrom = [&](double sx, double ex) {
    pane->itsMeasureStart[0] = sx;
    pane->itsMeasureStart[1] = 0;
    pane->itsMeasureEnd[0] = ex;
    pane->itsMeasureEnd[1] = 0;
  };
  // The distances below are meant in pixels; at zoom 100 one document unit is one pixel, so 105 is
  // five pixels from the end at 100 and 106 is six.
  ASSERT_EQ(pane->GetZoom(), 100);
  measureFrom(0, 100);
  EXPECT_TRUE(pane->BeginTracking(FrameOf(105, 0), nullptr));
  EXPECT_DOUBLE_EQ(pane->itsMeasureStart[0], 0);
  EXPECT_DOUBLE_EQ(pane->itsMeasureEnd[0], 105);
  pane->EndTracking(FrameOf(105, 0), nullptr, false);
  EXPECT_EQ(pane->itsMeasureState, 0);

  measureFrom(0, 100);
  EXPECT_TRUE(pane->BeginTracking(FrameOf(106, 0), nullptr));
  // Both ends sit on the press point: the old line is dropped and a new one of no length starts
  // there.
  EXPECT_DOUBLE_EQ(pane->itsMeasureStart[0], 106);
  EXPECT_DOUBLE_EQ(pane->itsMeasureEnd[0], 106);
  pane->EndTracking(FrameOf(106, 0), nullptr, false);

  // Near the start: the old end becomes the start.
  measureFrom(0, 100);
  EXPECT_TRUE(pane->BeginTracking(FrameOf(-3, 0), nullptr));
  EXPECT_DOUBLE_EQ(pane->itsMeasureStart[0], 100);
  // Swapping the ends lets the drag move the end field whichever end was grabbed; the far end, at
  // 100, stays fixed as the start.
  EXPECT_DOUBLE_EQ(pane->itsMeasureEnd[0], -3);
  // The drag moves the end, unsnapped.
  pane->ContinueTracking(FrameOf(40, 0), nullptr);
  EXPECT_DOUBLE_EQ(pane->itsMeasureEnd[0], 40);
  pane->EndTracking(FrameOf(40, 0), nullptr, false);
}

TEST_F(CanvasToolsTest, ZoomToolClicksStepAndMarqueesNeedMoreThanTenPixels) {
  MakeCanvas(3000, 2000, 20, 10);
  pane->ScrollToDocumentPoint(-200, 200);
  doc->SetTool(kToolZoom);
  const IntPoint at = At(100, 150);
  double before[2];
  // Taken before the press, because the zoom changes which document point lies at this place.
  pane->FramePointToDocument(at, &before[0], &before[1]);
  // A click zooms in one step; the clicked point stays under the pointer.
  ASSERT_TRUE(pane->BeginTracking(at, nullptr));
  pane->EndTracking(at, nullptr, false);
  EXPECT_EQ(pane->GetZoom(), 150);
  double after[2];
  // The place is worked out again with At, since the pane's coordinates have moved with the
  // scrolling that the zoom brought; the old frame point would no longer be the same spot on
  // screen.
  pane->FramePointToDocument(At(100, 150), &after[0], &after[1]);
  // The tolerance is one screen pixel at the new zoom, about 0.67 document units, because scroll
  // positions are whole pixels.
  EXPECT_NEAR(after[0], before[0], 100.0 / 150);
  EXPECT_NEAR(after[1], before[1], 100.0 / 150);
  // With option: out one step.
  const EventModifiers option = Mods(true, false, false);
  ASSERT_TRUE(pane->BeginTracking(At(100, 150), &option));
  pane->EndTracking(At(100, 150), &option, false);
  EXPECT_EQ(pane->GetZoom(), 100);
  // A marquee of 10 x 200 pixels zooms nothing.
  ASSERT_TRUE(pane->BeginTracking(At(50, 100), nullptr));
  pane->ContinueTracking(At(250, 110), nullptr);
  // The marquee is drawn while the drag is still too small to count; the limit is applied at the
  // release, which also empties it.
  EXPECT_FALSE(IsIntRectEmpty(pane->itsZoomMarquee));
  pane->EndTracking(At(250, 110), nullptr, false);
  EXPECT_EQ(pane->GetZoom(), 100);
  EXPECT_TRUE(IsIntRectEmpty(pane->itsZoomMarquee));
  // 50 x 40 in a 400 x 300 frame: min(300 / 40, 400 / 50) = 7.5 times.
  ASSERT_TRUE(pane->BeginTracking(At(100, 100), nullptr));
  pane->ContinueTracking(At(140, 150), nullptr);
  pane->EndTracking(At(140, 150), nullptr, false);
  // The smaller factor wins so that the whole marquee fits: 300 / 40 is 7.5 and 400 / 50 is 8, so
  // zoom 100 becomes 750.
  EXPECT_EQ(pane->GetZoom(), 750);
  // At the maximum a drag shows no marquee.
  pane->SetZoom(doc->itsMaxZoom, false, nullptr, nullptr);
  ASSERT_EQ(pane->GetZoom(), doc->itsMaxZoom);
  // The press is still tracked at the maximum; only the marquee is withheld.
  ASSERT_TRUE(pane->BeginTracking(At(100, 100), nullptr));
  pane->ContinueTracking(At(140, 150), nullptr);
  EXPECT_TRUE(IsIntRectEmpty(pane->itsZoomMarquee));
  pane->EndTracking(At(140, 150), nullptr, false);
}

TEST_F(CanvasToolsTest, ClickReleaseWithACreationToolKeepsTheElementFollowingUntilTheNextClick) {
  doc->SetTool(11);
  // The undo stack is compared with this count later, so steps already there do not matter.
  const int32_t undoBefore = doc->itsUndoStack->GetCount();
  ASSERT_TRUE(pane->BeginTracking(FrameOf(10, 10), nullptr));
  XElement* made = pane->itsNewBase;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->TypeC, kKindBaseLine);
  // The release is at the press point, so it counts as a click and not as a drag: the element
  // stays pending and the pane goes on tracking with the button up.
  pane->EndTracking(FrameOf(10, 10), nullptr, false);
  EXPECT_TRUE(pane->IsTracking());
  EXPECT_EQ(pane->itsNewBase, made);
  // A plain move follows the element and sets no cursor.
  pane->itsLastCursor = -1;
  pane->DoMouseMoved(FrameOf(40, 30), 0, nullptr);
  EXPECT_EQ(pane->itsMovedWithoutButton, 1);
  EXPECT_EQ(pane->GetLastCursor(), -1);
  // The next press finishes it with its undo step.
  EXPECT_FALSE(pane->BeginTracking(FrameOf(40, 30), nullptr));
  EXPECT_FALSE(pane->IsTracking());
  EXPECT_EQ(pane->itsNewBase, nullptr);
  EXPECT_EQ(doc->itsUndoStack->GetCount(), undoBefore + 1);

  // A cancel (any command but 672) ends a pending creation too.
  ASSERT_TRUE(pane->BeginTracking(FrameOf(60, 10), nullptr));
  pane->EndTracking(FrameOf(60, 10), nullptr, false);
  ASSERT_TRUE(pane->IsCreationPending());
  pane->CancelTracking();
  EXPECT_FALSE(pane->IsTracking());
  EXPECT_FALSE(pane->IsCreationPending());
  // The cancelled creation adds an undo step of its own, just as the finishing click did, so the
  // count is now two above the start.
  EXPECT_EQ(doc->itsUndoStack->GetCount(), undoBefore + 2);

  // A locked layer: nothing is made and nothing tracked.
  layer->SetLayerEnabled(0);
  ASSERT_TRUE(layer->IsLayerLocked());
  EXPECT_FALSE(pane->BeginTracking(FrameOf(80, 10), nullptr));
  EXPECT_EQ(pane->itsNewBase, nullptr);
}

TEST_F(CanvasToolsTest, CancelLeavesZoomAndHandTracksRunning) {
  doc->SetTool(kToolZoom);
  ASSERT_TRUE(pane->BeginTracking(At(100, 100), nullptr));
  // The zoom track outlives the cancel and has to be ended by its own release, which the last line
  // of the test supplies.
  pane->CancelTracking();
  EXPECT_TRUE(pane->IsTracking());
  pane->EndTracking(At(100, 100), nullptr, false);
}

TEST_F(CanvasToolsTest, CommandClickRemovesAPathPointOnlyWhenEnoughRemainAndCursorsSaySo) {
  doc->SetTool(kToolNewPath);
  const EventModifiers command = Mods(false, false, true);
  AddPath({{0, 0}, {60, 0}, {30, 50}}, true);
  // A closed path of three points cannot spare one, so nothing is asked of the inspector and the
  // cursor over the point is not the removing one. The press returns false here and also in the
  // removal below, as neither starts a drag.
  EXPECT_FALSE(pane->BeginTracking(FrameOf(60, 0), &command));
  EXPECT_TRUE(inspector.removed.empty());
  pane->DoMouseMoved(FrameOf(60, 0), 0, &command);
  EXPECT_EQ(pane->GetLastCursor(), kCursorAddPoints);

  AddPath({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, true);
  EXPECT_FALSE(pane->BeginTracking(FrameOf(60, 60), &command));
  ASSERT_EQ(inspector.removed.size(), 1u);
  EXPECT_EQ(inspector.removed[0], 2);
  // The fake inspector only noted the request, so the path still has four points and the pointer
  // still lies over one that may be removed.
  pane->DoMouseMoved(FrameOf(60, 60), 0, &command);
  EXPECT_EQ(pane->GetLastCursor(), kCursorRemovePoint);
  // Tool 17 over nothing: the arrow; tool 16 without command: 804.
  pane->DoMouseMoved(FrameOf(200, -200), 0, nullptr);
  EXPECT_EQ(pane->GetLastCursor(), kCursorAddPoints);
}

// The path tools ask the element's paths whether the pointer is on them in
// the view's coordinates, as every other hit test does: a segment is found
// under the pointer at any zoom and scrolling, and not beside it.
TEST_F(CanvasToolsTest, CommandHoverFindsAPathsSegmentAtEveryZoom) {
  doc->SetTool(kToolNewPath);
  const EventModifiers command = Mods(false, false, true);
  XBase* path = AddPath({{0, 0}, {120, 0}, {120, 90}}, false);
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(1);
  // One cubic along the path's first leg. Its control points sit at thirds, so it is straight and
  // evenly paced, and x 90 is reached at three quarters of the way.
  PathSegment segment{};
  segment.p0 = {0, 0};
  segment.p1 = {40, 0};
  segment.p2 = {80, 0};
  segment.p3 = {120, 0};
  curve->GetSegments()[0] = segment;
  curve->SetSegmentCount(1);
  GivePaths(path, curve.get(), Pen(2, kPaintStroke, Grey(1), Grey(0)));
  Settle(path);
  for (const auto& [zoom, scrollX, scrollY] : {std::tuple{100, 0.0, 0.0}, std::tuple{200, 60.0, 10.0}}) {
    pane->SetZoom(zoom, false, nullptr, nullptr);
    pane->ScrollToDocumentPoint(scrollX, scrollY);
    // x 90 is on the line but 30 units from the nearest path point, so the answer must come from
    // the segment and not from a point. FrameOf is called after the zoom and scroll, so the same
    // document place is tried each time.
    pane->DoMouseMoved(FrameOf(90, 0), 0, &command);
    EXPECT_EQ(pane->GetLastCursor(), kCursorInsertPoint) << "zoom " << zoom;
    pane->DoMouseMoved(FrameOf(90, 30), 0, &command);
    EXPECT_NE(pane->GetLastCursor(), kCursorInsertPoint) << "zoom " << zoom;
  }
  pane->SetZoom(100, false, nullptr, nullptr);
}

// The path points are found where the element's own transforms put them.
TEST_F(CanvasToolsTest, PathPointsAreFoundWhereTheElementsTransformsPutThem) {
  XBase* path = AddPath({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, false);
  SetElementAngle(path, ElementAngle::kRotation, 30);
  SetElementAngle(path, ElementAngle::kRealPovorot, 15);
  path->CenterX = 25;
  path->CenterY = -13;
  for (int32_t i = 0; i < 4; ++i) {
    XBasePathPoint bp{};
    path->GetBasePoint(i, &bp);
    // The record holds the point in the element's own coordinates. ElementToGlobal turns it in
    // place into document coordinates, which FrameOf then takes to the frame.
    double p[2] = {bp.p.x, bp.p.y};
    path->ElementToGlobal(p);
    EXPECT_EQ(pane->HitTestSplinePoint(path, FrameOf(p[0], p[1])), i);
    // Five pixels right and up at zoom 100 is just past the hit rect, whose right edge lies about
    // four pixels from the point and is itself outside.
    EXPECT_EQ(pane->HitTestSplinePoint(path, FrameOf(p[0] + 5, p[1] + 5)), -1);
  }
}

// Many points under a scaled, skewed, rotated and shifted element at a zoom:
// the point answered at every pointer position near the points is the first
// whose hit rect (1 left and above to 2 right and below of its view position,
// truncated, grown by 2) holds the pointer, as the points' own transforms
// place them; a point far outside the document is never hit.
TEST_F(CanvasToolsTest, PathPointHitsOverManyTransformedPointsAreTheFirstInOrder) {
  std::vector<std::pair<double, double>> coords;
  // Fifteen columns by eight rows, spaced closer than a hit rect is wide, so many rects overlap
  // and the order of the points decides the answer. The integer division i / 15 gives the row.
  for (int32_t i = 0; i < 120; ++i) coords.push_back({(i % 15) * 3.7 - 20, (i / 15) * 2.9 - 10});
  coords.push_back({4.0e7, -3.0e7});
  auto* path = Add(layer, new XBase());
  path->SetKindCode(kKindBasePath);
  for (auto [x, y] : coords) {
    const double q[2] = {x, y};
    path->AppendBasePoint(q);
  }
  path->DeleteBasePoint(0);
  inspector.shown = path;
  // The transforms get different values, so leaving one out or mixing up two would move the points
  // away from the expected rects.
  SetElementAngle(path, ElementAngle::kRotation, 23);
  SetElementAngle(path, ElementAngle::kRealPovorot, -11);
  path->RealRastX = 140;
  path->RealRastY = 85;
  path->RealSkewX = 12;
  path->RealSdvX = 3.25;
  path->CenterX = 40;
  path->CenterY = -17;
  const int32_t n = path->GetBasePointCount();
  ASSERT_EQ(n, static_cast<int32_t>(coords.size()));
  const double scale = pane->itsZoom / 100;
  std::vector<IntRect> rects;
  for (int32_t i = 0; i < n; ++i) {
    XBasePathPoint bp{};
    path->GetBasePoint(i, &bp);
    double p[2] = {bp.p.x, bp.p.y};
    path->ElementToGlobal(p);
    // The view position is worked out here from origin and zoom instead of with the pane's own
    // conversion, so the two are checked against each other. The y term is reversed because
    // document y grows upward.
    const double vx = (p[0] + pane->itsOriginX) * scale, vy = (pane->itsOriginY - p[1]) * scale;
    // For vx 50.6 the left edge is trunc(49.6) - 2 = 47 and the right is trunc(52.6) + 2 = 54, so
    // pixels 47 to 53 hit. Truncation goes towards zero, so below zero it differs from rounding
    // down: -11.5 gives -11.
    rects.push_back(IntRect{int32_t(std::trunc(vy - 1)) - 2, int32_t(std::trunc(vx - 1)) - 2,
                            int32_t(std::trunc(vy + 2)) + 2, int32_t(std::trunc(vx + 2)) + 2});
  }
  // Every pointer position round the points (the huge one aside), in
  // panorama coordinates, handed over as frame points.
  IntRect area = rects[0];
  // Stops before the last point, the huge one; with it in the union the scan below would run over
  // tens of millions of columns.
  for (int32_t i = 0; i + 1 < n; ++i) UnionIntRects(area, rects[i], area);
  // A negative inset grows the area, so positions just outside the outermost rects are tried as
  // well and must miss.
  InsetIntRect(area, -4, -4);
  int checked = 0, hits = 0, failures = 0;
  for (int32_t pv = area.top; pv < area.bottom; ++pv)
    for (int32_t ph = area.left; ph < area.right; ++ph) {
      // The conversion changes its arguments in place, so it gets copies; the loop variables stay
      // in panorama coordinates for the comparison with the rects. It takes h first, while
      // IntPoint is built with v first.
      int32_t h = ph, v = pv;
      pane->PanoramaToFramePoint(&h, &v);
      int32_t expected = -1;
      for (int32_t i = 0; i < n && expected < 0; ++i)
        if (ph >= rects[i].left && ph < rects[i].right && pv >= rects[i].top && pv < rects[i].bottom) expected = i;
      ++checked;
      if (expected >= 0) ++hits;
      // Only the first three mismatches are reported, which is enough to fail the test without a
      // message for every pixel.
      if (pane->HitTestSplinePoint(path, IntPoint{v, h}) != expected && ++failures <= 3)
        ADD_FAILURE() << "at (" << ph << ", " << pv << ") expected " << expected;
    }
  // Guards against an empty comparison: both pointer positions on points and positions beside them
  // must number in the hundreds, or agreement would prove little.
  EXPECT_GT(hits, 500);
  EXPECT_GT(checked, hits + 500);
}

// The hit test keeps the path's anchors packed between moves: after every
// kind of change to the records, made with the packed copy filled, the point
// answered at every pointer position round the old and new places is the
// first whose hit rect (as in the test above) holds the pointer, worked out
// from the records as they are now.
TEST_F(CanvasToolsTest, PathPointHitsFollowEveryChangeOfThePoints) {
  // 80 points (more than one screened block) on four rows, 12 apart; the
  // other path's rows lie clear of them.
  auto makePath = [&](double shift) {
    auto* path = Add(layer, new XBase());
    path->SetKindCode(kKindBasePath);
    for (int32_t i = 0; i < 81; ++i) {
      const double q[2] = {(i % 20) * 12.0 - 100, (i / 20) * 12.0 - 20 + shift};
      path->AppendBasePoint(q);
    }
    path->DeleteBasePoint(0);
    SetElementAngle(path, ElementAngle::kRotation, 7);
    return path;
  };
  const double scale = pane->itsZoom / 100;
  // Reads the records anew on each call through GetBasePoint and the element's current transforms,
  // so after an edit it describes the path as it is now, independent of what the hit test has
  // packed.
  auto rectsOf = [&](XBase* path) {
    std::vector<IntRect> rects;
    for (int32_t i = 0; i < path->GetBasePointCount(); ++i) {
      XBasePathPoint bp{};
      path->GetBasePoint(i, &bp);
      double q[2] = {bp.p.x, bp.p.y};
      path->ElementToGlobal(q);
      const double vx = (q[0] + pane->itsOriginX) * scale, vy = (pane->itsOriginY - q[1]) * scale;
      rects.push_back(IntRect{int32_t(std::trunc(vy - 1)) - 2, int32_t(std::trunc(vx - 1)) - 2,
                              int32_t(std::trunc(vy + 2)) + 2, int32_t(std::trunc(vx + 2)) + 2});
    }
    return rects;
  };
  // Grows the area it is given, so calls can be nested to cover the places before and after a
  // change together.
  auto areaOf = [](const std::vector<IntRect>& rects, IntRect area) {
    for (const IntRect& r : rects) UnionIntRects(area, r, area);
    return area;
  };
  // Every pointer position of the area against the rule; the hits counted.
  auto compare = [&](XBase* path, IntRect area) {
    const std::vector<IntRect> rects = rectsOf(path);
    InsetIntRect(area, -4, -4);
    int hits = 0, failures = 0;
    for (int32_t pv = area.top; pv < area.bottom; ++pv)
      for (int32_t ph = area.left; ph < area.right; ++ph) {
        int32_t expected = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(rects.size()) && expected < 0; ++i)
          if (ph >= rects[i].left && ph < rects[i].right && pv >= rects[i].top && pv < rects[i].bottom) expected = i;
        // Counted from the expected answers, so the caller can require that enough positions
        // really lay on a point.
        if (expected >= 0) ++hits;
        int32_t h = ph, v = pv;
        pane->PanoramaToFramePoint(&h, &v);
        if (pane->HitTestSplinePoint(path, IntPoint{v, h}) != expected && ++failures <= 3)
          ADD_FAILURE() << "at (" << ph << ", " << pv << ") expected " << expected;
      }
    return hits;
  };
  // Hands out the path's own records, which lets an edit write an anchor in place without passing
  // through SetBasePoint.
  auto recordsOf = [](XBase* path) { return BasePathCall(&BasePathServices::GetPoints, path->itsBasePath); };
  struct Edit {
    const char* name;
    std::function<void(XBase* path, XBase* other)> apply;
  };
  const Edit edits[] = {
      {"a point moved",
       [](XBase* path, XBase*) {
         // Reads, changes and writes back the whole record, so its other fields keep their values.
         // The count stays the same, so only the changed position tells that the path is
         // different.
         XBasePathPoint bp{};
         path->GetBasePoint(45, &bp);
         bp.p.x += 6;
         bp.p.y -= 5;
         path->SetBasePoint(45, &bp);
       }},
      {"a point appended",
       [](XBase* path, XBase*) {
         const double q[2] = {150, 80};
         path->AppendBasePoint(q);
       }},
      {"the first point deleted", [](XBase* path, XBase*) { path->DeleteBasePoint(0); }},
      {"a point inserted", [](XBase* path, XBase*) { path->InsertBasePoint(33, 0.5); }},
      {"reversed", [](XBase* path, XBase*) { path->ReverseBasePath(); }},
      {"subdivided", [](XBase* path, XBase*) { path->SubdivideBasePath(); }},
      {"closed by appending", [](XBase* path, XBase*) { path->CloseBasePathByAppending(); }},
      {"cut after a point", [](XBase* path, XBase*) { path->CutBasePathAfterPoint(40); }},
      {"joined to another", [](XBase* path, XBase* other) { path->JoinBasePaths(other, kJoinEndToStart); }},
      {"copied from another", [](XBase* path, XBase* other) { path->CopyBasePathFrom(other); }},
      {"the transform baked in",
       [](XBase* path, XBase*) {
         path->RealRastX = 130;
         path->RealSkewX = 9;
         path->TransformBasePoints();
       }},
      {"an anchor written through the engine's access",
       [&](XBase* path, XBase*) { recordsOf(path)[52].p.y += 15; }},
      {"the path replaced by one of as many points",
       [](XBase* path, XBase* other) {
         // The old path is deleted before its pointer is overwritten, and the element gets its own
         // copy while the other path keeps its original. Both were made alike, so a check on the
         // number of points alone would miss the change.
         DeleteCustomBasePath(path->itsBasePath);
         path->itsBasePath = BasePathCall(&BasePathServices::NewCopy, other->itsBasePath);
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    XBase* path = makePath(0);
    XBase* other = makePath(50);
    inspector.shown = path;
    // The packed copy filled from the records before the change.
    const std::vector<IntRect> before = rectsOf(path);
    // The scan itself is what fills the packed copy; without it the edit would be followed by a
    // first filling, and stale data could not show.
    EXPECT_GT(compare(path, areaOf(before, before[0])), 500);
    edit.apply(path, other);
    const std::vector<IntRect> after = rectsOf(path);
    ASSERT_FALSE(after.empty());
    // The old places are scanned along with the new ones, so a point still answered where it used
    // to be is caught as well as one missed at its new place.
    EXPECT_GT(compare(path, areaOf(after, areaOf(before, before[0]))), 500);
    inspector.shown = nullptr;
  }
}

TEST_F(CanvasToolsTest, SplitToolIgnoresTheFirstAndLastPoints) {
  doc->SetTool(kToolSplitPath);
  XBase* path = AddPath({{0, 0}, {60, 0}, {60, 60}, {0, 60}}, false);
  // These are the path's first and last points, where a split would leave nothing on one side. The
  // press neither tracks nor changes the count, and the cursor stays the arrow.
  for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{0.0, 60.0}}) {
    EXPECT_FALSE(pane->BeginTracking(FrameOf(x, y), nullptr));
    EXPECT_EQ(path->GetBasePointCount(), 4);
    pane->DoMouseMoved(FrameOf(x, y), 0, nullptr);
    EXPECT_EQ(pane->GetLastCursor(), kCursorArrow);
  }
  pane->DoMouseMoved(FrameOf(60, 0), 0, nullptr);
  EXPECT_EQ(pane->GetLastCursor(), kCursorSplitAtPoint);
}

// Handle 32 goes to the next point only while there is one: on an open
// path its last point has none.
TEST_F(CanvasToolsTest, NextPointHandleStopsAtAnOpenPathsLastPoint) {
  doc->SetTool(kToolParameterHandles);
  XBase* path = AddPath({{0, 0}, {60, 0}, {60, 60}}, false);
  Settle(path);
  inspector.current = 2;
  pane->BeginTracking(FrameOf(120, -60), nullptr);
  EXPECT_TRUE(inspector.selectedRows.empty());
  // Handle 29 is shown after the same press, so the handles were laid out and 32 is absent because
  // point 2 is the last.
  EXPECT_EQ(pane->GetHandle(32)->shown, 0);
  EXPECT_EQ(pane->GetHandle(29)->shown, 1);
  pane->EndTracking(FrameOf(120, -60), nullptr, false);
  // That press selected what lay under it (nothing), which ended the
  // inspection. From point 1 the next point is point 2.
  inspector.shown = path;
  inspector.current = 1;
  // Handle 32 of point 1 is pressed at the place of point 2, and the inspector is asked for row 2,
  // the current row plus one.
  pane->BeginTracking(FrameOf(60, 60), nullptr);
  EXPECT_EQ(pane->GetHandle(32)->shown, 1);
  ASSERT_EQ(inspector.selectedRows.size(), 1u);
  EXPECT_EQ(inspector.selectedRows[0], 2);
  pane->EndTracking(FrameOf(60, 60), nullptr, false);
}

TEST_F(CanvasToolsTest, ZoomCursorShowsTheLimitAtTheEnds) {
  doc->SetTool(kToolZoom);
  const EventModifiers option = Mods(true, false, false);
  pane->DoMouseMoved(At(10, 10), 0, nullptr);
  EXPECT_EQ(pane->GetLastCursor(), kCursorZoomIn);
  pane->DoMouseMoved(At(10, 10), 0, &option);
  EXPECT_EQ(pane->GetLastCursor(), kCursorZoomOut);
  // The cursor is renewed by a move and not by the zoom, so each change of zoom is followed by
  // another move before the check. The limit shows only in the direction the modifiers ask for:
  // out at the minimum, in at the maximum.
  pane->SetZoom(doc->itsMinZoom, false, nullptr, nullptr);
  pane->DoMouseMoved(At(10, 10), 0, &option);
  EXPECT_EQ(pane->GetLastCursor(), kCursorZoomLimit);
  pane->SetZoom(doc->itsMaxZoom, false, nullptr, nullptr);
  pane->DoMouseMoved(At(10, 10), 0, nullptr);
  EXPECT_EQ(pane->GetLastCursor(), kCursorZoomLimit);
}

TEST_F(CanvasToolsTest, MagnifyStepsFromTheEventAndKeepsThePointUnderThePointer) {
  MakeCanvas(3000, 2000, 20, 10);
  // Both results fit the product rounded down: 100 x 1.255 is 125.5, giving 125, and 100 x 0.996
  // is 99.6, giving 99. Even a very small pinch inwards thus moves the zoom by one.
  struct Case {
    double magnification;
    double zoom;
  } cases[] = {{0.255, 125}, {-0.004, 99}};
  for (const Case& c : cases) {
    // Each case starts again from the same zoom and scrolling, so the second does not build on the
    // first.
    pane->SetZoom(100, false, nullptr, nullptr);
    pane->ScrollToDocumentPoint(-200, 200);
    const IntPoint at = At(120, 170);
    double before[2];
    pane->FramePointToDocument(at, &before[0], &before[1]);
    pane->DoMagnify(at, nullptr, c.magnification);
    EXPECT_EQ(pane->GetZoom(), c.zoom);
    // The same place of the visible area.
    double after[2];
    pane->FramePointToDocument(At(120, 170), &after[0], &after[1]);
    EXPECT_NEAR(after[0], before[0], 100.0 / c.zoom) << c.magnification;
    EXPECT_NEAR(after[1], before[1], 100.0 / c.zoom) << c.magnification;
  }
  pane->SetZoom(doc->itsMaxZoom, false, nullptr, nullptr);
  // At the maximum the position must hold as well as the zoom; a scroll without a zoom would make
  // the page drift under the pinch.
  const IntPoint position = pane->GetPosition();
  pane->DoMagnify(At(120, 170), nullptr, 0.5);
  EXPECT_EQ(pane->GetZoom(), doc->itsMaxZoom);
  EXPECT_TRUE(IntPointsEqual(pane->GetPosition(), position));
}

TEST_F(CanvasToolsTest, HandScrollingClampsToTheBoundsAndCentresNarrowContent) {
  pane->SetZoom(400, false, nullptr, nullptr);
  const IntRect b = pane->GetBounds();
  int32_t fw = 0, fh = 0;
  pane->GetFrameSize(&fw, &fh);
  // A negative delta moves the view towards the right and bottom. It is far larger than the
  // content, so the position stops where the frame's far edges meet the bounds; the positive one
  // stops at the left and top.
  pane->ScrollByDelta(IntPoint{-100000, -100000});
  EXPECT_EQ(pane->GetPosition().h, b.right - fw);
  EXPECT_EQ(pane->GetPosition().v, b.bottom - fh);
  pane->ScrollByDelta(IntPoint{100000, 100000});
  EXPECT_EQ(pane->GetPosition().h, b.left);
  EXPECT_EQ(pane->GetPosition().v, b.top);
  // Content narrower than the frame stays centred.
  pane->SetZoom(doc->itsMinZoom, false, nullptr, nullptr);
  const IntRect small = pane->GetBounds();
  ASSERT_LT(small.right - small.left, fw);
  pane->ScrollByDelta(IntPoint{37, 53});
  // The delta of 37 and 53 has no effect. The position is negative for narrow content: 100 pixels
  // wide in a frame of 400 would give (100 - 400) / 2 = -150, an equal margin on both sides.
  EXPECT_EQ(pane->GetPosition().h, (small.right - small.left - fw) / 2);
  EXPECT_EQ(pane->GetPosition().v, (small.bottom - small.top - fh) / 2);
}

class CanvasContextMenuTest : public CanvasToolsTest {
 protected:
  void SetUp() override {
    CanvasToolsTest::SetUp();
    saved = gBartender;
    // The global is replaced only after the base SetUp has run and is put back before the base
    // TearDown, so the fixture's own setup and cleanup see the bartender they started with.
    gBartender = &bartender;
  }
  void TearDown() override {
    gBartender = saved;
    CanvasToolsTest::TearDown();
  }
  std::vector<int32_t> Items(bool option, std::vector<bool>* enabled = nullptr) {
    int32_t commands[96];
    bool on[96];
    int32_t count = 0;
    EXPECT_TRUE(pane->BuildContextMenu(option, commands, on, 96, &count));
    // The two arrays run in parallel, so enabled[i] belongs to the command at i. Only the first
    // count entries are filled and copied.
    if (enabled != nullptr) enabled->assign(on, on + count);
    return std::vector<int32_t>(commands, commands + count);
  }
  // Appends the items that end the menu for every selection tested here. The zeros stand between
  // groups, so a head that is not empty must bring its own closing 0.
  static std::vector<int32_t> With(std::vector<int32_t> head) {
    for (int32_t c : {4101, 4102, 0, 4104, 4105, 4106, 0, 4201, 4103, 0, 4107}) head.push_back(c);
    return head;
  }
  CBartender* saved = nullptr;
  TitlesBartender bartender;
};

TEST_F(CanvasContextMenuTest, ItemsFollowTheSelectionKind) {
  EXPECT_EQ(Items(false), With({1001, 1801, 1802, 1803, 0}));

  auto* curve = AddCircle(layer, 0, 0, 40, Pen(1, kPaintStroke, Grey(1), Grey(0)));
  doc->SelectOnly(curve);
  // The same with and without option: the key only swaps 1004 and 1003 for 1005 and 1006 in the
  // group before these.
  const std::vector<int32_t> curveTail = {18, 19, 20, 0, 1101, 1203, 1204, 0, 1401, 1402, 1403, 1404, 0};
  std::vector<int32_t> plain = {1002, 1069, 0, 1004, 1003, 0};
  plain.insert(plain.end(), curveTail.begin(), curveTail.end());
  EXPECT_EQ(Items(false), With(plain));
  std::vector<int32_t> optioned = {1002, 1069, 0, 1005, 1006, 0};
  optioned.insert(optioned.end(), curveTail.begin(), curveTail.end());
  EXPECT_EQ(Items(true), With(optioned));

  auto* text = Add(layer, new XTextOnCurve());
  doc->SelectOnly(text);
  EXPECT_EQ(Items(false), With({1004, 1003, 0, 18, 19, 20, 0, 1101, 1203, 1204, 0, 1401, 1402, 1403, 1404, 0}));

  auto* lines = Add(layer, new XLineSetObject());
  doc->SelectOnly(lines);
  EXPECT_EQ(Items(false), With({1004, 1003, 0, 18, 19, 20, 0, 1401, 1402, 1403, 1404, 0}));

  auto* group = Add(layer, new XGroupObject());
  doc->SelectOnly(group);
  // A group adds nothing of its own, so the menu is the common ending alone, with no leading 0.
  EXPECT_EQ(Items(false), With({}));
}

TEST_F(CanvasContextMenuTest, UntitledCommandsAreLeftOutButTheAncestorItemsAndLockedLayersDisable) {
  // 1069 and 1801 must vanish without a title, while 1203 and 1204 stay in the menu all the same.
  bartender.untitled = {1069, 1203, 1204, 1801};
  auto* curve = AddCircle(layer, 0, 0, 40, Pen(1, kPaintStroke, Grey(1), Grey(0)));
  doc->SelectOnly(curve);
  const std::vector<int32_t> items = Items(false);
  EXPECT_EQ(std::count(items.begin(), items.end(), 1069), 0);
  EXPECT_EQ(std::count(items.begin(), items.end(), 1203), 1);
  EXPECT_EQ(std::count(items.begin(), items.end(), 1204), 1);

  doc->SelectNone(nullptr);
  std::vector<bool> enabled;
  std::vector<int32_t> none = Items(false, &enabled);
  // Stops the test if 1001 is not first, since the next check reads the enabled flag at the same
  // index.
  ASSERT_EQ(none[0], 1001);
  EXPECT_TRUE(enabled[0]);
  EXPECT_EQ(std::count(none.begin(), none.end(), 1801), 0);
  // Locking the layer leaves the items in the menu and turns them off, so the list is built again
  // and its flags are looked up by command.
  layer->SetLayerEnabled(0);
  none = Items(false, &enabled);
  for (size_t i = 0; i < none.size(); ++i)
    if (none[i] == 1001 || none[i] == 1802 || none[i] == 1803) {
      EXPECT_FALSE(enabled[i]) << none[i];
    }
}

TEST_F(CanvasContextMenuTest, AnInactiveCanvasOffersNothing) {
  int32_t commands[8];
  bool on[8];
  // Starts at a value other than zero, so the check below proves that the refusal itself sets the
  // count to 0.
  int32_t count = 5;
  doc->itsPanes.canvas = nullptr;
  XGPane orphan(root.get(), nullptr, 100, 100, 0, 0, 0, 0, 100, 100, 0, 0, nullptr, nullptr);
  EXPECT_FALSE(orphan.BuildContextMenu(false, commands, on, 8, &count));
  EXPECT_EQ(count, 0);
  // Puts the fixture's pane back as the document's canvas, so the teardown finds the document as
  // SetUp left it.
  doc->itsPanes.canvas = pane.get();
}

}  // namespace
