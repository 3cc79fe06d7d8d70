// Handle drags through the real inspector: the canvas writes the General
// and global coordinates tabs' fields, 401 applies them to the working copy,
// the release's 402 carries the change into the document with one undo
// step; and the path point editor on a free path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/Canvas.h"
#include "document/UndoObject.h"
#include "element_kinds/Group.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/PopupPanes.h"

using namespace canvas_test;

namespace {

// The inspector with a log of the commands it receives.
class LoggingInspector : public XElemDialoging {
 public:
  using XElemDialoging::XElemDialoging;
  // Holds the commands in the order they arrive. The override stores each number before it
  // forwards it, so a command that the forwarded call sends back to this object would stand after
  // the one that caused it. Tests compare the whole list, so an extra or repeated command fails
  // them.
  std::vector<CommandNumber> log;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    log.push_back(command);
    return XElemDialoging::DoCommand(command, argument);
  }
};

// A document without an undo stack counts as zero, so a count taken before the first recorded step
// can be compared with one taken after it.
int32_t UndoCount(XDoc* doc) { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; }

class InspectorDragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<LoggingInspector>(nullptr);
  }
  // The inspector goes before the base fixture's teardown, because it still refers to elements of
  // the document that the base fixture set up.
  void TearDown() override {
    inspector.reset();
    CanvasTest::TearDown();
  }
  // Height is set equal to width, so a circle made here has a radius of half the given width: 100
  // puts its right side at x 50, where the tests start their drags.
  XBase* AddBase(int32_t kind, double width) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kind);
    base->Width = base->Height = width;
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
  XElement* Working() { return inspector->GetWorkingElement(0); }
  XTabGeneral* General() { return inspector->GetGeneralTab(); }
  double Field(XLiveText* f) { return f->GetValue(nullptr); }
  // The handle as the placement puts it, at a point of the parameter frame.
  xBooper* Handle(int32_t kind, double x, double y) {
    // A handle of that kind (the canvas handle of that number, given the kind).
    xBooper* h = pane->GetHandle(kind);
    h->kind = kind;
    h->values[0] = x;
    h->values[1] = y;
    h->SetShown(1);
    return h;
  }
  // Runs a single drag step without any mouse tracking. The handle's present values serve as the
  // start of the drag, so the handle must be placed first. No release follows, so no 402 is sent
  // and the document's element keeps its values. The result tells whether the pane took the drag.
  bool Step(xBooper* h, double x, double y, bool shift = false) {
    const double p[2] = {x, y}, a[2] = {0, 0}, sv[2] = {h->values[0], h->values[1]};
    return pane->ApplyHandleDrag(p, a, sv, 5, h, false, shift, false, false, 0);
  }

  XGodFather* layer = nullptr;
  std::unique_ptr<LoggingInspector> inspector;
};

TEST_F(InspectorDragTest, ALineByItsStartFollowsTheMouseThroughTheWorkingCopy) {
  XBase* line = AddBase(kKindBaseLine, 100);
  line->LineDefinedAs = 0;
  line->StartX = line->StartY = 0;
  SetElementAngle(line, ElementAngle::kRotation, 0);
  inspector->InspectElement(line, 0);
  XElement* w = Working();
  ASSERT_NE(w, nullptr);
  // The far end where the placement of tool 5 puts it.
  doc->SetTool(5);
  // Placed anew before each step, since the far end depends on the working copy's width and
  // rotation. After the first step it lies at about (142.3, 47.4), which is 150 along 18.43
  // degrees, and not under the mouse at (150, 50).
  auto placeFarEnd = [&] {
    pane->PlaceHandles();
    xBooper* h = pane->GetHandle(35);
    EXPECT_NEAR(h->values[0], w->StartX + w->Width * w->RotationCos, 1e-9);
    EXPECT_NEAR(h->values[1], w->StartY + w->Width * w->RotationSin, 1e-9);
    return h;
  };
  // The width is the mouse position measured along the old rotation: at 0 degrees, (150, 50) gives
  // 150. The angle comes from the mouse itself, atan2(50, 150), or 18.43 degrees.
  EXPECT_TRUE(Step(placeFarEnd(), 150, 50));
  EXPECT_DOUBLE_EQ(Field(General()->itsWidthText), 150);
  EXPECT_NEAR(Field(General()->itsRotationGradText), 18.4349488, 1e-6);
  // 401 applied the fields to the working copy, not to the element.
  EXPECT_DOUBLE_EQ(w->Width, 150);
  EXPECT_NEAR(w->RotationGrad, 18.4349488, 1e-6);
  EXPECT_DOUBLE_EQ(line->Width, 100);
  EXPECT_EQ(line->RotationGrad, 0);
  // The next step measures along the rotation the last one set.
  EXPECT_TRUE(Step(placeFarEnd(), 150, 50));
  // The mouse now lies on the line's own direction, so the same position gives its full distance
  // from the start, the root of 150² + 50², or 158.11. Repeating the step makes the line reach the
  // mouse.
  EXPECT_NEAR(Field(General()->itsWidthText), 158.1138830, 1e-6);
  EXPECT_NEAR(w->Width, 158.1138830, 1e-6);
  EXPECT_EQ(inspector->log, (std::vector<CommandNumber>{401, 401}));
}

TEST_F(InspectorDragTest, ACircleWhoseHeightFollowsItsWidthChangesBothFromEitherSide) {
  XBase* circle = AddBase(kKindBaseCircle, 100);
  circle->IsHeight = 0;
  inspector->InspectElement(circle, 0);
  // The side handle gives half the width, measured from the centre: 80 makes 160. With IsHeight at
  // 0 the height field takes the same value.
  EXPECT_TRUE(Step(Handle(18, 50, 0), 80, 0));
  EXPECT_DOUBLE_EQ(Field(General()->itsWidthText), 160);
  EXPECT_DOUBLE_EQ(Field(General()->itsHeightText), 160);
  EXPECT_DOUBLE_EQ(Working()->Width, 160);
  // The top side writes the width too.
  EXPECT_TRUE(Step(Handle(20, 0, 80), 0, 60));
  EXPECT_DOUBLE_EQ(Field(General()->itsWidthText), 120);
  EXPECT_DOUBLE_EQ(Field(General()->itsHeightText), 120);
  EXPECT_DOUBLE_EQ(Working()->Width, 120);
}

TEST_F(InspectorDragTest, AGroupFollowingItsReferenceWidthTakesItsOwnWidthFirst) {
  auto* group = Add(layer, new XGroupObject());
  group->Width = group->originalWidth = 100;
  group->Height = group->originalHeight = 50;
  group->IsOriginalWidth = 1;
  auto curve = Circle(0, 0, 50);
  const xPaintStyleObject pen = Pen(1, kPaintStroke, Grey(1), Grey(0));
  GivePaths(group, curve.get(), pen);
  inspector->InspectElement(group, 0);
  XArrowPopupPane* mode = General()->itsWidthModePopup;
  EXPECT_EQ(mode->GetCurrentCommand(), kWidthOriginalItem);
  // The inspector's copy keeps the outline the drag needs.
  EXPECT_TRUE(Step(Handle(18, 50, 0), 70, 0));
  // A width that follows the reference can't be dragged as it stands, so the drag also switches
  // the pop-up to the group's own width. That enables the field and clears the flag on the working
  // copy, and the side at 70 then gives 140.
  EXPECT_EQ(mode->GetCurrentCommand(), kWidthOwnItem);
  EXPECT_TRUE(General()->itsWidthText->IsEnabled());
  EXPECT_EQ(Working()->IsOriginalWidth, 0);
  EXPECT_DOUBLE_EQ(Working()->Width, 140);
}

TEST_F(InspectorDragTest, TheReleaseCarriesTheChangeIntoTheDocumentWithOneUndoStep) {
  XBase* circle = AddBase(kKindBaseCircle, 100);
  circle->StartArc = 0;
  circle->DeltaArc = 90;
  inspector->InspectElement(circle, 0);
  doc->SetTool(6);
  // Handles are placed after the inspection and the choice of tool, so that handle 13 has a
  // position in the frame to press on.
  pane->PlaceHandles();
  xBooper* end = pane->GetHandle(13);
  ASSERT_NE(end, nullptr);
  ASSERT_NE(end->shown, 0);
  // IntPoint takes the vertical coordinate first. Swapping the two would press somewhere other
  // than on the handle.
  const IntPoint at{static_cast<int32_t>(std::lround(end->y)), static_cast<int32_t>(std::lround(end->x))};
  // Taken before the bare press and release, so the later check for exactly one more step also
  // proves that the click without a move recorded nothing.
  const int32_t undoBefore = UndoCount(doc.get());

  // A press and release: nothing sent, nothing recorded.
  ASSERT_TRUE(pane->BeginTracking(at, nullptr));
  pane->EndTracking(at, nullptr, false);
  EXPECT_TRUE(inspector->log.empty());

  IntPoint left;
  pane->DocumentToFramePoint(&left, -100, 0);
  ASSERT_TRUE(pane->BeginTracking(at, nullptr));
  pane->ContinueTracking(left, nullptr);
  // The arc starts at 0, and a mouse straight left of the centre is at 180 degrees. Only the
  // direction matters: the point is 100 away although the radius is 50.
  EXPECT_DOUBLE_EQ(Working()->DeltaArc, 180);
  EXPECT_DOUBLE_EQ(circle->DeltaArc, 90);
  pane->EndTracking(left, nullptr, false);
  EXPECT_EQ(inspector->log, (std::vector<CommandNumber>{401, 402}));
  EXPECT_DOUBLE_EQ(circle->DeltaArc, 180);
  EXPECT_EQ(UndoCount(doc.get()), undoBefore + 1);

  // Taking it back restores the element.
  doc->Undo();
  EXPECT_DOUBLE_EQ(circle->DeltaArc, 90);
}

TEST_F(InspectorDragTest, AnElementOfAnotherWindowIsLeftAlone) {
  XBase* circle = AddBase(kKindBaseCircle, 100);
  inspector->InspectElement(circle, 0);
  auto otherRoot = std::make_unique<TestRootView>(400, 300);
  // Declared after its root view, so it is destroyed first and never outlives the view it was
  // given.
  XGPane other(otherRoot.get(), nullptr, 400, 300, 0, 0, 0, 0, 300, 200, 20, 10, doc.get(), nullptr);
  xBooper* h = other.GetHandle(18);
  h->values[0] = 50;
  const double p[2] = {80, 0}, a[2] = {0, 0}, sv[2] = {50, 0};
  // The same move from 50 to 80 widens a circle to 160 in the pane that belongs to the inspection.
  // Here the pane refuses it before any command goes out.
  EXPECT_FALSE(other.ApplyHandleDrag(p, a, sv, 5, h, false, false, false, false, 0));
  EXPECT_TRUE(inspector->log.empty());
  EXPECT_DOUBLE_EQ(Working()->Width, 100);
}

TEST_F(InspectorDragTest, GlobalCoordinateFieldsApplyTheRealTransformWhenTheyDiffer) {
  XBase* circle = AddBase(kKindBaseCircle, 100);
  inspector->InspectElement(circle, 0);
  InspectorFields* fields = inspector->GetInspectorFields();
  ASSERT_NE(fields, nullptr);
  XTabGlobCoord* tab = inspector->GetGlobCoordTab();
  EXPECT_DOUBLE_EQ(tab->itsRealRastXText->GetValue(nullptr), 100);
  // An inherited centre is locked until the pop-up makes it the element's.
  EXPECT_FALSE(tab->itsGlobCenterXText->IsEnabled());
  fields->WriteField(InspectorField::kRealSdvX, 12, true);
  fields->WriteField(InspectorField::kRealPovorotGrad, 90, true);
  // The pop-up is switched before the centre is written, because the centre field stays locked
  // while the centre is inherited.
  fields->SelectPopupItem(InspectorPopup::kGlobCenterType, kGlobCenterOwnItem);
  fields->WriteField(InspectorField::kGlobCenterX, 7, true);
  inspector->DoCommand(401);
  XElement* w = Working();
  EXPECT_DOUBLE_EQ(w->RealSdvX, 12);
  EXPECT_EQ(w->RealPovorotGrad, 90);
  // The sine and cosine are snapped exactly.
  EXPECT_EQ(w->RealPovorotCos, 0);
  // Exact comparison is meant: the library cosine of 90 degrees in radians is about 6e-17, not 0,
  // so values that weren't snapped would fail here.
  EXPECT_EQ(w->RealPovorotSin, 1);
  EXPECT_EQ(w->GlobCenterType, 1);
  EXPECT_DOUBLE_EQ(w->GlobCenterX, 7);
  EXPECT_TRUE(tab->itsGlobCenterXText->IsEnabled());
  EXPECT_DOUBLE_EQ(circle->RealSdvX, 0);
  // Applying again changes nothing: nothing is carried into the document.
  EXPECT_FALSE(inspector->ApplyToElement());
  // Two stages are told apart. ApplyToElement reports whether the fields changed the working copy,
  // and they already agree after 401. ApplyParameterCommand reports whether the document's element
  // changed, so it is true once and false when repeated.
  EXPECT_TRUE(inspector->ApplyParameterCommand());
  EXPECT_DOUBLE_EQ(circle->RealSdvX, 12);
  EXPECT_FALSE(inspector->ApplyParameterCommand());
}

class PathEditorTest : public InspectorDragTest {
 protected:
  void SetUp() override {
    InspectorDragTest::SetUp();
    director = std::make_unique<XPathDirector>(nullptr);
  }
  // The director goes first, the reverse of the order in which the two were made, while the
  // inspector and the document still exist.
  void TearDown() override {
    director.reset();
    InspectorDragTest::TearDown();
  }
  XBase* AddPath(std::initializer_list<XBasePathPoint> points, bool closed) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBasePath);
    for (const XBasePathPoint& r : points) base->AppendBasePoint(&r.p.x);
    // Appending passes positions only. Deleting index 0 drops the point that stood ahead of the
    // appended ones, so the indices match the given list and the next loop can write the full
    // records, with handles and corner flag.
    base->DeleteBasePoint(0);
    int32_t i = 0;
    for (const XBasePathPoint& r : points) base->SetBasePoint(i++, &r);
    base->SetBasePathClosed(closed);
    base->UpdateBasePathLengths();
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
  // Both handles are given as absolute positions, not as offsets from the point. A corner value of
  // 1 lets them point in unrelated directions, and 0 keeps them in one line.
  static XBasePathPoint P(double x, double y, double ax, double ay, double bx, double by, int32_t corner) {
    XBasePathPoint r{};
    r.p = {x, y};
    r.in = {ax, ay};
    r.out = {bx, by};
    r.C = corner;
    return r;
  }
  XPathPane* Pane() { return director->itsPathPane; }
  std::unique_ptr<XPathDirector> director;
};

TEST_F(PathEditorTest, OpenPathEndsShowOneHandleGroupEach) {
  XBase* path = AddPath({P(0, 0, 0, 0, 10, 10, 0), P(50, 0, 40, 5, 60, -5, 0), P(100, 0, 90, 10, 100, 0, 0)}, false);
  inspector->InspectElement(path, 0);
  inspector->SelectParameterRow(0, 0, 0, 1);
  // Rows count from 0. The first point of an open path has no segment before it and the last has
  // none after it, so each end offers one handle, and with nothing to align the corner box is
  // disabled.
  EXPECT_FALSE(Pane()->itsHandleADxText->IsEnabled());
  EXPECT_TRUE(Pane()->itsHandleBDxText->IsEnabled());
  EXPECT_FALSE(Pane()->itsCornerCheck->IsEnabled());
  inspector->SelectParameterRow(2, 0, 0, 1);
  EXPECT_TRUE(Pane()->itsHandleADxText->IsEnabled());
  EXPECT_FALSE(Pane()->itsHandleBDxText->IsEnabled());
  inspector->SelectParameterRow(1, 0, 0, 1);
  EXPECT_TRUE(Pane()->itsHandleADxText->IsEnabled());
  EXPECT_TRUE(Pane()->itsHandleBDxText->IsEnabled());
  EXPECT_TRUE(Pane()->itsCornerCheck->IsEnabled());
  // Polar entry shows length and angle of the same offsets.
  EXPECT_DOUBLE_EQ(Field(Pane()->itsHandleADxText), -10);
  EXPECT_DOUBLE_EQ(Field(Pane()->itsHandleADyText), 5);
  EXPECT_NEAR(Field(Pane()->itsHandleALengthText), std::hypot(10, 5), 1e-9);
  EXPECT_NEAR(Field(Pane()->itsHandleAAngleText), std::atan2(5, -10) * kRadToDeg, 1e-9);
  // The number shown counts from 1, so row 1 reads 2.
  EXPECT_EQ(Pane()->itsPointNumberText->GetKeptValue(), 2);
}

TEST_F(PathEditorTest, UnchangedPolarFieldsAppliedAHundredTimesChangeNothing) {
  XBase* path =
      AddPath({P(0, 0, 0, 0, 10, 3, 1), P(50, 7, 41.3, 12.9, 61.7, -4.4, 1), P(100, 0, 90, 10, 100, 0, 0)}, false);
  inspector->InspectElement(path, 0);
  inspector->SelectParameterRow(1, 0, 0, 1);
  XBasePathPoint before{};
  path->GetBasePoint(1, &before);
  const int32_t undoBefore = UndoCount(doc.get());
  // Coordinates such as 41.3 and 12.9 need not survive a trip through length and angle exactly. If
  // each apply rebuilt the handles from those fields, rounding could creep in, hence the exact
  // comparisons below and the unchanged undo count.
  for (int i = 0; i < 100; ++i) inspector->DoCommand(402);
  XBasePathPoint after{};
  path->GetBasePoint(1, &after);
  EXPECT_EQ(after.in.x, before.in.x);
  EXPECT_EQ(after.in.y, before.in.y);
  EXPECT_EQ(after.out.x, before.out.x);
  EXPECT_EQ(UndoCount(doc.get()), undoBefore);
}

TEST_F(PathEditorTest, UntickingTheCornerAlignsBothHandlesAndAHandleOnItsPointStaysFinite) {
  XBase* path = AddPath({P(0, 0, 0, 0, 10, 3, 1), P(50, 0, 60, 0, 50, -20, 1), P(100, 0, 90, 10, 100, 0, 0)}, false);
  inspector->InspectElement(path, 0);
  inspector->SelectParameterRow(1, 0, 0, 1);
  Pane()->itsCornerCheck->SetValue(0);
  // Setting the box alone changes no point. The command applies it, and straight to the document's
  // element, which is the one read back here.
  Pane()->DoCommand(701);
  XBasePathPoint r{};
  path->GetBasePoint(1, &r);
  // In at 0 degrees, out at -90: both on 45 degrees, lengths kept.
  const double c = std::sqrt(0.5);
  // Aligned handles point opposite ways. The second at -90 has its opposite at 90, and halfway
  // between that and the first at 0 is 45. So the first, 10 long, goes to 45 degrees and the
  // second, 20 long, to 225.
  EXPECT_NEAR(r.in.x, 50 + 10 * c, 1e-9);
  EXPECT_NEAR(r.in.y, 10 * c, 1e-9);
  EXPECT_NEAR(r.out.x, 50 - 20 * c, 1e-9);
  EXPECT_NEAR(r.out.y, -20 * c, 1e-9);
  EXPECT_EQ(r.C, 0);

  // The first handle typed onto its point: the other stays, nothing NaN.
  inspector->SelectParameterRow(1, 0, 0, 1);
  Pane()->DoCommand(707);
  Pane()->itsHandleADxText->SetValue(true, 0);
  Pane()->itsHandleADyText->SetValue(true, 0);
  Pane()->itsHandleADxText->BecomeTarget();
  Pane()->DoCommand(402);
  path->GetBasePoint(1, &r);
  EXPECT_EQ(r.in.x, 50);
  EXPECT_EQ(r.in.y, 0);
  // A handle lying on its point has length zero and so no direction. Aligning the other to it by
  // dividing by that length would give NaN.
  EXPECT_TRUE(std::isfinite(r.out.x) && std::isfinite(r.out.y));
  EXPECT_NEAR(r.out.x, 50 - 20 * c, 1e-9);
}

TEST_F(PathEditorTest, ThePointHandlesDragFeedsTheEditorAndTheWorkingCopy) {
  XBase* path = AddPath({P(0, 0, 0, 0, 10, 3, 1), P(50, 0, 40, 0, 60, 0, 0), P(100, 0, 90, 10, 100, 0, 0)}, false);
  inspector->InspectElement(path, 0);
  inspector->SelectParameterRow(1, 0, 0, 1);
  xBooper* point = Handle(29, 50, 0);
  EXPECT_TRUE(Step(point, 55, 20));
  EXPECT_DOUBLE_EQ(Field(Pane()->itsPointXText), 55);
  EXPECT_DOUBLE_EQ(Field(Pane()->itsPointYText), 20);
  XBasePathPoint r{};
  // The working copy of a base is itself a base, so the cast from the element pointer holds.
  static_cast<XBase*>(Working())->GetBasePoint(1, &r);
  EXPECT_NEAR(r.p.x, 55, 1e-9);
  // The handles travel with their point: it moves by 5 in x, so the outgoing one goes from 60 to
  // 65.
  EXPECT_NEAR(r.out.x, 65, 1e-9);
  // The document's element changes on the release only.
  path->GetBasePoint(1, &r);
  EXPECT_EQ(r.p.x, 50);
}

}  // namespace
