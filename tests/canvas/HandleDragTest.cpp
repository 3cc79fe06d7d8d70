// Handle drags of tools 5 and 6: the arc and range arithmetic, and drag
// sequences on real elements whose inspector applies the written fields
// (here a small inspector of the test's own that writes them into the
// element, as the inspector's apply does, and places the dragged handle).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "canvas/HandleDrag.h"
#include "document/DocPanels.h"
#include "elements/ElementAngles.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/TextObject.h"
#include "framework/EventModifiers.h"
#include "tests/canvas/CanvasTestSupport.h"

namespace {

using canvas_test::CanvasTest;
using F = InspectorField;

// The fields as the drags write them, and an inspector that applies them.
class RecordingInspector : public canvas_test::OneElementInspector, public InspectorFields {
 public:
  std::map<F, double> values;
  std::vector<std::pair<F, bool>> writes;  // field, refreshed
  std::vector<int32_t> commands;
  std::vector<std::pair<InspectorPopup, int32_t>> popups;
  std::vector<F> unlocked, fieldCommands;
  std::vector<std::pair<F, double>> upperLimits;
  std::vector<std::pair<PathEditorPreview, int32_t>> previews;
  bool hasPathEditor = true;
  // Called after each 401 so that the test can place handles again.
  std::function<void()> afterApply;

  InspectorFields* GetInspectorFields() override { return this; }
  void DoInspectorCommand(int32_t command) override {
    commands.push_back(command);
    if (command != 401 || shown == nullptr) return;
    for (auto [f, v] : values) {
      switch (f) {
        case F::kWidth: shown->Width = v; break;
        case F::kHeight: shown->Height = v; break;
        case F::kCenterX: shown->CenterX = v; break;
        case F::kCenterY: shown->CenterY = v; break;
        case F::kREnd: shown->REnd = v; break;
        case F::kRBegin: shown->RBegin = v; break;
        case F::kStartArc: shown->StartArc = v; break;
        case F::kDeltaArc: shown->DeltaArc = v; break;
        case F::kRotationGrad:
          shown->RotationGrad = v;
          shown->RotationCos = std::cos(v * kDegToRad);
          shown->RotationSin = std::sin(v * kDegToRad);
          break;
        default: break;
      }
    }
    if (afterApply) afterApply();
  }

  void WriteField(F field, double value, bool refresh) override {
    values[field] = value;
    writes.emplace_back(field, refresh);
  }
  double ReadField(F field) override { return values.count(field) ? values[field] : 0; }
  void SetFieldLimits(F field, double, double high) override { upperLimits.emplace_back(field, high); }
  void UnlockField(F field) override { unlocked.push_back(field); }
  void SelectPopupItem(InspectorPopup popup, int32_t command) override { popups.emplace_back(popup, command); }
  void SendFieldCommand(F field) override { fieldCommands.push_back(field); }
  bool PreviewPathEdit(PathEditorPreview preview, int32_t flag, double, double) override {
    if (!hasPathEditor) return false;
    previews.emplace_back(preview, flag);
    return true;
  }
};

class HandleDragTest : public canvas_test::OneLayerTest<RecordingInspector> {
 protected:
  // A base of the kind, computed, shown in the inspector.
  XBase* AddBase(int32_t kind, double width, double height) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kind);
    base->Width = width;
    base->Height = height;
    Recompute(base);
    inspector.shown = base;
    return base;
  }
  void Recompute(XElement* e) {
    e->DeleteSplines(false);
    e->RecalcCurveItself(e, 1, false);
    canvas_test::Settle(e);
  }
  IntPoint FrameOf(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  // The step a continuing drag makes with the mouse at (x, y).
  bool Step(int32_t tool, xBooper* h, double x, double y, bool option = false, bool shift = false) {
    const double p[2] = {x, y}, a[2] = {0, 0}, sv[2] = {h->values[0], h->values[1]};
    return pane->ApplyHandleDrag(p, a, sv, tool, h, option, shift, false, false, 0);
  }
  xBooper* Handle(int32_t kind, double x, double y) {
    // A handle of that kind (the canvas handle of that number, given the kind).
    xBooper* h = pane->GetHandle(kind);
    h->kind = kind;
    h->values[0] = x;
    h->values[1] = y;
    h->shown = h->enabled = 1;
    return h;
  }

};

TEST(HandleDragArithmetic, ArcStartAndDeltaWrapIntoAFullTurn) {
  using namespace handle_drag;
  // Mouse angle, start of the arc -> length of the arc.
  const struct {
    double a, startArc, delta;
  } cases[] = {
      {10, 30, 340}, {30, 30, 360}, {90, 30, 60}, {-10, 30, 320}, {-90, -30, 300}, {170, -30, 200}, {30, 0, 30},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ArcDeltaFromAngle(c.a, c.startArc), c.delta) << c.a << " " << c.startArc;
  EXPECT_DOUBLE_EQ(ArcStartFromAngle(-90), 270);
  EXPECT_DOUBLE_EQ(ArcStartFromAngle(45), 45);
  EXPECT_DOUBLE_EQ(ArcStartFromAngle(180), 180);
}

TEST(HandleDragArithmetic, RangeLengthOnOpenAndClosedPaths) {
  using namespace handle_drag;
  EXPECT_DOUBLE_EQ(RangeDeltaFromPlace(70, 20, false), 50);
  // Before the start: an open path gives nothing, a closed one wraps.
  EXPECT_DOUBLE_EQ(RangeDeltaFromPlace(10, 20, false), 0);
  EXPECT_DOUBLE_EQ(RangeDeltaFromPlace(10, 20, true), 90);
  // A start below 0 cannot make a range over the whole path.
  EXPECT_DOUBLE_EQ(RangeDeltaFromPlace(95, -10, false), 5);
}

TEST_F(HandleDragTest, ArcHandlesOfACircleFollowTheMouseAngle) {
  XBase* circle = AddBase(kKindBaseCircle, 100, 100);
  circle->StartArc = 30;
  circle->DeltaArc = 90;
  xBooper* start = Handle(12, 0, 0);
  xBooper* end = Handle(13, 0, 0);
  const double c10[2] = {100 * std::cos(10 * kDegToRad), 100 * std::sin(10 * kDegToRad)};
  const double c30[2] = {100 * std::cos(30 * kDegToRad), 100 * std::sin(30 * kDegToRad)};

  // The arc end at 10 degrees: the arc runs on round from its start.
  EXPECT_TRUE(Step(6, end, c10[0], c10[1]));
  EXPECT_NEAR(inspector.values[F::kDeltaArc], 340, 1e-9);
  EXPECT_EQ(inspector.commands, std::vector<int32_t>{401});
  // Onto the start: a full circle, never nothing.
  EXPECT_TRUE(Step(6, end, c30[0], c30[1]));
  EXPECT_DOUBLE_EQ(inspector.values[F::kDeltaArc], 360);
  // The same value again writes nothing and sends nothing.
  inspector.writes.clear();
  EXPECT_FALSE(Step(6, end, c30[0], c30[1]));
  EXPECT_TRUE(inspector.writes.empty());
  EXPECT_EQ(inspector.commands.size(), 2u);

  // Option swaps the roles: the end handle moves the start.
  EXPECT_TRUE(Step(6, end, 0, -100, true));
  EXPECT_DOUBLE_EQ(inspector.values[F::kStartArc], 270);
  EXPECT_DOUBLE_EQ(circle->StartArc, 270);
  // A reversed circle negates the mouse angle: at 90 degrees it is the
  // start already.
  circle->Reversed = 1;
  EXPECT_FALSE(Step(6, start, 0, 100));
  EXPECT_TRUE(Step(6, start, 0, -100));
  EXPECT_DOUBLE_EQ(inspector.values[F::kStartArc], 90);
  // Shift snaps the angle.
  circle->Reversed = 0;
  EXPECT_TRUE(Step(6, start, 100, 30, false, true));
  EXPECT_DOUBLE_EQ(inspector.values[F::kStartArc], 0);
}

TEST_F(HandleDragTest, RangeHandlesOfAFreePathKeepTheRangeOnAnOpenPathAndWrapOnAClosedOne) {
  auto* path = Add(layer, new XBase());
  path->SetKindCode(kKindBasePath);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}}) {
    const double p[2] = {x, y};
    path->AppendBasePoint(p);
  }
  path->DeleteBasePoint(0);
  path->UpdateBasePathLengths();
  auto full = [&] {
    path->DeleteSplines(false);
    path->RecalcCurveItself(path, 1, false);
    path->RecalcCurveItself(path, 3, false);
    canvas_test::Settle(path);
  };
  full();
  inspector.shown = path;
  if (path->FindNextPathOfCategory(3, nullptr, nullptr) == nullptr) GTEST_SKIP() << "no full-range path";
  path->StartT = 10;
  path->DeltaT = 30;
  xBooper* start = Handle(12, 0, 0);
  xBooper* end = Handle(13, 0, 0);
  // The range start acts on the press already: 80 per cent of the way (the
  // path is 200 long), the length cut to what is left.
  const double p[2] = {100, 60}, sv[2] = {0, 0};
  EXPECT_TRUE(pane->ApplyHandleDrag(p, p, sv, 6, start, false, false, false, false, 1));
  EXPECT_NEAR(inspector.values[F::kStartT], 80, 1e-6);
  EXPECT_NEAR(inspector.values[F::kDeltaT], 20, 1e-6);
  ASSERT_FALSE(inspector.upperLimits.empty());
  EXPECT_NEAR(inspector.upperLimits.back().second, 20, 1e-6);
  // Closed, the range end before the start wraps past the path's start.
  path->SetBasePathClosed(true);
  path->UpdateBasePathLengths();
  full();
  path->StartT = 50;
  const double q[2] = {50, 0};
  EXPECT_TRUE(Step(6, end, q[0], q[1]));
  // The place of (50, 0) as the path measures it, before the start.
  PathPoint view{};
  pane->DocumentToView(&view.x, &view.y, q[0], q[1]);
  double fraction = 0;
  ASSERT_GE(path->FindNextPathOfCategory(3, nullptr, nullptr)->FindDistanceAtPoint(view, &fraction, path, pane.get()),
            0);
  ASSERT_LT(100 * fraction, 50);
  EXPECT_NEAR(inspector.values[F::kDeltaT], 100 * fraction + 100 - 50, 1e-9);
}

TEST_F(HandleDragTest, APressOnAHandleChangesNothingAndTheReleaseSends402OnlyAfterAChange) {
  XBase* circle = AddBase(kKindBaseCircle, 100, 100);
  circle->StartArc = 0;
  circle->DeltaArc = 90;
  doc->SetTool(6);
  // The press places the handles; the arc's end is where the placement puts
  // it.
  pane->PlaceHandles();
  xBooper* end = pane->GetHandle(13);
  ASSERT_NE(end, nullptr);
  ASSERT_NE(end->shown, 0);
  const IntPoint at{static_cast<int32_t>(std::lround(end->y)), static_cast<int32_t>(std::lround(end->x))};

  // A press and a release without a move: nothing at all.
  ASSERT_TRUE(pane->BeginTracking(at, nullptr));
  EXPECT_TRUE(inspector.writes.empty());
  pane->EndTracking(at, nullptr, false);
  EXPECT_TRUE(inspector.commands.empty());

  // A drag: 401 per step, one 402 on the release.
  ASSERT_TRUE(pane->BeginTracking(at, nullptr));
  pane->ContinueTracking(FrameOf(-100, 0), nullptr);
  EXPECT_DOUBLE_EQ(inspector.values[F::kDeltaArc], 180);
  pane->ContinueTracking(FrameOf(0, -100), nullptr);
  EXPECT_DOUBLE_EQ(inspector.values[F::kDeltaArc], 270);
  pane->EndTracking(FrameOf(0, -100), nullptr, false);
  EXPECT_EQ(inspector.commands, (std::vector<int32_t>{401, 401, 402}));

  // A drag that starts off the handles (on the outline) applies at once.
  inspector.commands.clear();
  pane->StartHandleDrag(6, pane->GetHandle(12), FrameOf(-100, 0), nullptr, 1);
  EXPECT_DOUBLE_EQ(inspector.values[F::kStartArc], 180);
  EXPECT_EQ(inspector.commands, std::vector<int32_t>{401});
}

TEST_F(HandleDragTest, AnotherWindowsElementOrAMissingOutlineStopsTheStep) {
  XBase* circle = AddBase(kKindBaseCircle, 100, 100);
  xBooper* start = Handle(12, 0, 0);
  // The inspector's element lives on another canvas.
  circle->itsCanvas = nullptr;
  layer->itsCanvas = nullptr;
  EXPECT_FALSE(Step(6, start, 0, 100));
  layer->itsCanvas = pane.get();
  circle->itsCanvas = pane.get();
  // No computed outline.
  circle->DeleteSplines(false);
  EXPECT_FALSE(Step(6, start, 0, 100));
  EXPECT_TRUE(inspector.writes.empty());
  EXPECT_TRUE(inspector.commands.empty());
}

TEST_F(HandleDragTest, LineByItsStartFollowsTheMouseWithTheRotationTheLastStepSet) {
  XBase* line = AddBase(kKindBaseLine, 100, 0);
  line->LineDefinedAs = 0;
  line->StartX = line->StartY = 0;
  line->RotationGrad = 0, line->RotationCos = 1, line->RotationSin = 0;
  Recompute(line);
  xBooper* far = Handle(35, 100, 0);
  // The inspector re-places the far end after each apply.
  inspector.afterApply = [&] {
    far->values[0] = line->StartX + line->Width * line->RotationCos;
    far->values[1] = line->StartY + line->Width * line->RotationSin;
  };
  EXPECT_TRUE(Step(5, far, 150, 50));
  EXPECT_DOUBLE_EQ(inspector.values[F::kWidth], 150);
  EXPECT_NEAR(inspector.values[F::kRotationGrad], 18.4349488, 1e-6);
  EXPECT_TRUE(Step(5, far, 150, 50));
  EXPECT_NEAR(inspector.values[F::kWidth], 158.1138830, 1e-6);
  EXPECT_NEAR(inspector.values[F::kRotationGrad], 18.4349488, 1e-6);
  // The initial call of a press does nothing.
  const double p[2] = {10, 10}, s[2] = {far->values[0], far->values[1]};
  EXPECT_FALSE(pane->ApplyHandleDrag(p, p, s, 5, far, false, false, false, false, 1));
}

TEST_F(HandleDragTest, CircleSidesFollowTheHeightLinkAndCornersSnapWithShift) {
  XBase* circle = AddBase(kKindBaseCircle, 100, 100);
  circle->IsHeight = 0;
  xBooper* right = Handle(18, 50, 0);
  EXPECT_TRUE(Step(5, right, 80, 10));
  EXPECT_DOUBLE_EQ(inspector.values[F::kWidth], 160);
  // The height follows the width, written without a refresh.
  EXPECT_DOUBLE_EQ(inspector.values[F::kHeight], 160);
  EXPECT_EQ(inspector.writes.back(), std::make_pair(F::kHeight, false));
  // The top side changes the width field too.
  xBooper* top = Handle(20, 0, 80);
  inspector.writes.clear();
  EXPECT_TRUE(Step(5, top, 5, 60));
  EXPECT_DOUBLE_EQ(inspector.values[F::kWidth], 120);
  EXPECT_DOUBLE_EQ(inspector.values[F::kHeight], 120);
  // With its own height the top side writes the height alone.
  circle->IsHeight = 1;
  inspector.writes.clear();
  EXPECT_TRUE(Step(5, top, 5, 40));
  EXPECT_EQ(inspector.writes, (std::vector<std::pair<F, bool>>{{F::kHeight, true}}));
  // A corner at 45 degrees dragged to 70 degrees: 25 degrees, snapped with
  // shift to 45... (the nearest multiple of 45).
  xBooper* corner = Handle(14, 60, 60);
  const double m[2] = {100 * std::cos(70 * kDegToRad), 100 * std::sin(70 * kDegToRad)};
  EXPECT_TRUE(Step(5, corner, m[0], m[1]));
  EXPECT_NEAR(inspector.values[F::kRotationGrad], 25, 1e-9);
  EXPECT_TRUE(Step(5, corner, m[0], m[1], false, true));
  EXPECT_DOUBLE_EQ(inspector.values[F::kRotationGrad], 45);
}

TEST_F(HandleDragTest, AGroupFollowingItsReferenceWidthSwitchesThePopupFirst) {
  auto* group = Add(layer, new XGroupObject());
  group->Width = 100;
  group->Height = 50;
  group->IsOriginalWidth = 1;
  // The group's outline, as its computation would give it.
  auto curve = canvas_test::Circle(0, 0, 50);
  auto pen = canvas_test::Pen(1, kPaintStroke, canvas_test::Grey(1), canvas_test::Grey(0));
  auto* outline = new SplinePoints(group, 0, 1, &pen);
  outline->SetMainCurve(curve.get(), true);
  outline->UpdateBounds(group, nullptr);
  group->NewSplineFromPoints(outline);
  inspector.shown = group;
  xBooper* right = Handle(18, 50, 0);
  EXPECT_TRUE(Step(5, right, 70, 0));
  ASSERT_EQ(inspector.popups.size(), 1u);
  EXPECT_EQ(inspector.popups[0], std::make_pair(InspectorPopup::kWidthMode, 455));
  EXPECT_EQ(inspector.unlocked, std::vector<F>{F::kWidth});
  EXPECT_DOUBLE_EQ(inspector.values[F::kWidth], 140);
  EXPECT_EQ(inspector.values.count(F::kHeight), 0u);
}

TEST_F(HandleDragTest, ASpiralEndPulledThroughTheCentreChangesTheRadiusNotTheRotation) {
  XBase* spiral = AddBase(kKindBaseSpiral, 100, 100);
  spiral->Freq = 3;
  spiral->RBegin = 10;
  spiral->REnd = 100;
  Recompute(spiral);
  ASSERT_NE(spiral->FindNextPathOfCategory(2, nullptr, nullptr), nullptr);
  xBooper* outer = Handle(35, 100, 0);
  // Beyond the centre: the radius turns negative and the rotation stays.
  EXPECT_TRUE(Step(5, outer, -40, 5));
  EXPECT_DOUBLE_EQ(inspector.values[F::kREnd], -40);
  EXPECT_EQ(inspector.values.count(F::kRotationGrad), 0u);
  // On the same side the rotation follows the mouse.
  spiral->REnd = 100;
  EXPECT_TRUE(Step(5, outer, 80, 80));
  EXPECT_DOUBLE_EQ(inspector.values[F::kREnd], 80);
  EXPECT_NEAR(inspector.values[F::kRotationGrad], 45, 1e-9);
}

TEST_F(HandleDragTest, TrianglesAndSplinesTakeTheirSidesVerticesAndPoints) {
  auto* triangle = Add(layer, new XCut());
  triangle->SetKindCode(kKindCutTriangle60);
  triangle->Width = triangle->Height = 60;
  auto curve = canvas_test::Circle(0, 0, 30);
  const xPaintStyleObject pen = canvas_test::Pen(1, kPaintStroke, canvas_test::Grey(1), canvas_test::Grey(0));
  canvas_test::GivePaths(triangle, curve.get(), pen);
  inspector.shown = triangle;
  // A slanted side's midpoint: four times the distance across.
  EXPECT_TRUE(Step(5, Handle(18, 15, 0), 30, 7));
  EXPECT_DOUBLE_EQ(inspector.values[F::kWidth], 120);
  EXPECT_DOUBLE_EQ(inspector.values[F::kHeight], 120);
  // The base's midpoint: 2 sqrt(3) times the distance below the centre.
  EXPECT_TRUE(Step(5, Handle(21, 0, -10), 3, -25));
  EXPECT_NEAR(inspector.values[F::kWidth], 2 * std::sqrt(3.0) * 25, 1e-12);
  // A vertex turns it.
  EXPECT_TRUE(Step(5, Handle(20, 0, 30), -30, 0));
  EXPECT_NEAR(inspector.values[F::kRotationGrad], 90, 1e-12);
  // The right-angled triangle takes its top side as a width.
  triangle->SetKindCode(kKindCutTriangle90);
  triangle->RotationGrad = 0, triangle->RotationCos = 1, triangle->RotationSin = 0;
  EXPECT_TRUE(Step(5, Handle(20, 0, 30), 4, 35));
  EXPECT_DOUBLE_EQ(inspector.values[F::kWidth], 70);

  XBase* spline = AddBase(kKindBaseSpline, 100, 100);
  inspector.values.clear();
  EXPECT_TRUE(Step(5, Handle(23, 0, 0), 12, -7));
  // The mouse goes through the element's (identity) real transform about
  // its global centre: equal within rounding.
  EXPECT_NEAR(inspector.values[F::kSdvX], 12, 1e-12);
  EXPECT_NEAR(inspector.values[F::kSdvY], -7, 1e-12);
  EXPECT_TRUE(Step(5, Handle(25, 0, 0), 40, 41));
  EXPECT_NEAR(inspector.values[F::kEndX], 40, 1e-12);
  EXPECT_FALSE(Step(5, Handle(11, 0, 0), 40, 41));
  (void)spline;
}

TEST_F(HandleDragTest, ATextsSideHandleChangesItsFontSizeThroughTheFieldsOwnCommand) {
  auto* text = Add(layer, new XTextObject());
  text->TextFontSize = 10;
  text->Width = 30;
  text->Height = 12;
  auto curve = canvas_test::Circle(0, 0, 15);
  const xPaintStyleObject pen = canvas_test::Pen(1, kPaintStroke, canvas_test::Grey(1), canvas_test::Grey(0));
  canvas_test::GivePaths(text, curve.get(), pen);
  inspector.shown = text;
  // Twice 10 across of 30: two thirds of the size, to two decimals.
  EXPECT_TRUE(Step(5, Handle(18, 15, 0), 10, 3));
  EXPECT_DOUBLE_EQ(inspector.values[F::kFontSize], 6.67);
  EXPECT_EQ(inspector.fieldCommands, std::vector<F>{F::kFontSize});
  EXPECT_TRUE(inspector.commands.empty());
  EXPECT_EQ(inspector.values.count(F::kWidth), 0u);
  // The top side scales by the height.
  EXPECT_TRUE(Step(5, Handle(20, 0, 6), 2, 9));
  EXPECT_DOUBLE_EQ(inspector.values[F::kFontSize], 15);
  EXPECT_TRUE(inspector.commands.empty());
}

TEST_F(HandleDragTest, ACentreDraggedWithShiftStaysOnA45DegreeLineThroughItsStart) {
  AddBase(kKindBaseSquare, 100, 100);
  xBooper* centre = Handle(11, 0, 0);
  const double p[2] = {30, 4}, a[2] = {0, 0}, sv[2] = {0, 0};
  EXPECT_TRUE(pane->ApplyHandleDrag(p, a, sv, 5, centre, false, true, false, false, 0));
  EXPECT_DOUBLE_EQ(inspector.values[F::kCenterX], 30);
  EXPECT_DOUBLE_EQ(inspector.values[F::kCenterY], 0);
}

TEST_F(HandleDragTest, APathsPointHandleFeedsThePathEditorsPreviews) {
  XBase* path = AddBase(kKindBasePath, 100, 100);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {50.0, 50.0}, {100.0, 0.0}}) {
    const double p[2] = {x, y};
    path->AppendBasePoint(p);
  }
  path->DeleteBasePoint(0);
  Recompute(path);
  if (path->FindNextPathOfCategory(2, nullptr, nullptr) == nullptr) GTEST_SKIP() << "no outline computed";
  xBooper* point = Handle(29, 50, 50);
  const double p[2] = {60, 60}, a[2] = {50, 50}, sv[2] = {50, 50};
  // Option: the pull acts on the press already.
  EXPECT_TRUE(pane->ApplyHandleDrag(p, a, sv, 5, point, true, false, false, false, 1));
  EXPECT_EQ(pane->GetLastCursor(), kCursorCrosshair);
  // Without keys the press does nothing, the move moves the point.
  EXPECT_FALSE(pane->ApplyHandleDrag(p, a, sv, 5, point, false, false, false, false, 1));
  EXPECT_TRUE(pane->ApplyHandleDrag(p, a, sv, 5, point, false, false, true, false, 0));
  EXPECT_TRUE(pane->ApplyHandleDrag(p, a, sv, 5, point, false, false, false, true, 0));
  EXPECT_TRUE(pane->ApplyHandleDrag(p, a, sv, 5, point, false, false, false, false, 0));
  const std::vector<std::pair<PathEditorPreview, int32_t>> expected = {
      {PathEditorPreview::kHandleAPull, 1},
      {PathEditorPreview::kHandleAMove, 0},
      {PathEditorPreview::kHandleBMove, 0},
      {PathEditorPreview::kPointMoveAlt, 0},
  };
  EXPECT_EQ(inspector.previews, expected);
  EXPECT_EQ(inspector.commands, (std::vector<int32_t>(4, 401)));
  // Without a path editor nothing happens.
  inspector.hasPathEditor = false;
  EXPECT_FALSE(pane->ApplyHandleDrag(p, a, sv, 5, point, false, false, false, false, 0));
}

}  // namespace
