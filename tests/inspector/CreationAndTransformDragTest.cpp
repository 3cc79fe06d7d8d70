// Creation and transform drags through the real inspector: a creation drag
// writes the General tab's fields, 401 applies them to the working copy,
// the release carries the dragged size into the document with the one undo
// step of the creation; a transform tool's step writes the global
// coordinates tab's fields.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "canvas/CanvasSizing.h"
#include "document/UndoObject.h"
#include "element_kinds/Cut.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"
#include "framework/EventModifiers.h"
#include "inspector/ElemDialoging.h"
#include "widgets/ArrowPopupPane.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

using namespace canvas_test;

namespace {

// A document with no undo stack counts as zero steps, so the difference between two counts holds
// even when the stack first appears in between.
int32_t UndoCount(XDoc* doc) { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; }

// Walks the layer's drawing chain and compares addresses only. The element itself is not read, so
// the question can still be asked after an undo has taken it out of the layer.
bool LayerHolds(XGodFather* layer, const XElement* e) {
  for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn)
    if (x == e) return true;
  return false;
}

EventModifiers Keys(bool option, bool shift) {
  EventModifiers m;
  m.option = option;
  m.shift = shift;
  m.clickCount = 1;
  return m;
}

// Sets up one layer, made current, and a real inspector beside the canvas. A test calls Press,
// then ContinueTracking for each mouse step, then EndTracking. During the drag the values are read
// from the working copy, after the release from the element itself.
class CreationDragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
  }
  void TearDown() override {
    // The inspector goes before the base fixture takes down its own objects, the reverse of the
    // order in SetUp.
    inspector.reset();
    CanvasTest::TearDown();
  }
  // Tests give positions in document coordinates, while the tracking calls take frame points, so
  // each mouse position passes through here.
  IntPoint FrameOf(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  // A press at the start, the element made there shown in the inspector.
  XElement* Press(int32_t tool, double x, double y, const EventModifiers* keys = nullptr) {
    doc->SetTool(tool);
    EXPECT_TRUE(pane->BeginTracking(FrameOf(x, y), keys));
    // Tools up to 17 leave their new element in itsNewBase, the higher ones used here (33) in
    // itsNewCut. The result is null when the press made nothing, so callers assert on it before
    // going on.
    XElement* made = tool <= 17 ? pane->itsNewBase : pane->itsNewCut;
    if (made != nullptr && inspector->GetInspectedElement() != made) inspector->InspectElement(made, 0);
    return made;
  }
  // Asked of the inspector at each use, so no test holds a pointer to the copy from one drag step
  // to the next.
  XElement* Working() { return inspector->GetWorkingElement(0); }
  XTabGeneral* General() { return inspector->GetGeneralTab(); }

  XGodFather* layer = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

TEST_F(CreationDragTest, ABoxDragGivesTheElementItsSizeWithOneUndoStepThatTakesItBack) {
  const int32_t undoBefore = UndoCount(doc.get());
  XElement* circle = Press(12, 0, 0);
  ASSERT_NE(circle, nullptr);
  ASSERT_EQ(circle->TypeC, kKindBaseCircle);
  // Up and to the left: the fixed corner is the bottom right one.
  pane->ContinueTracking(FrameOf(-40, 20), nullptr);
  ASSERT_NE(pane->itsCreationFixedHandle, nullptr);
  // The press at (0, 0) stays put as the bottom right corner and the mouse at (-40, 20) carries
  // the top left one, which gives a width of 40 and a height of 20.
  EXPECT_EQ(pane->itsCreationFixedHandle, pane->GetHandle(kCreationHandleBottomRight));
  EXPECT_EQ(pane->itsCreationMovingHandle, pane->GetHandle(kCreationHandleTopLeft));
  EXPECT_EQ(General()->itsHeightLinkPopup->GetCurrentCommand(), kItemHeightGiven);
  EXPECT_DOUBLE_EQ(Working()->Width, 40);
  EXPECT_DOUBLE_EQ(Working()->Height, 20);
  pane->EndTracking(FrameOf(-40, 20), nullptr, false);
  EXPECT_FALSE(pane->IsTracking());
  EXPECT_TRUE(LayerHolds(layer, circle));
  // Half way between (0, 0) and (-40, 20).
  EXPECT_DOUBLE_EQ(circle->CenterX, -20);
  EXPECT_DOUBLE_EQ(circle->CenterY, 10);
  EXPECT_DOUBLE_EQ(circle->Width, 40);
  EXPECT_DOUBLE_EQ(circle->Height, 20);
  EXPECT_EQ(circle->IsHeight, 1);
  ASSERT_EQ(UndoCount(doc.get()), undoBefore + 1);
  // Items count from 1, so the count is also the index of the newest step.
  EXPECT_EQ(doc->itsUndoStack->GetItem(UndoCount(doc.get()))->itsKind, kUndoElementCreated);
  doc->Undo();
  EXPECT_FALSE(LayerHolds(layer, circle));
}

TEST_F(CreationDragTest, ShiftMakesTheBoxSquareAndLinksTheHeightUntilReleased) {
  XElement* square = Press(13, 0, 0);
  ASSERT_NE(square, nullptr);
  const EventModifiers shift = Keys(false, true);
  pane->ContinueTracking(FrameOf(-40, 20), nullptr);
  // The plain step comes first so that the height is known to be given before shift links it.
  ASSERT_EQ(Working()->IsHeight, 1);
  // Same mouse position, only the key differs: the step must still take effect.
  pane->ContinueTracking(FrameOf(-40, 20), &shift);
  EXPECT_EQ(General()->itsHeightLinkPopup->GetCurrentCommand(), kItemHeightEqualsWidth);
  EXPECT_EQ(Working()->IsHeight, 0);
  EXPECT_DOUBLE_EQ(Working()->Width, 40);
  // The longer side, 40, is used both ways, so the square runs from y 0 to 40 with its centre at
  // 20; the plain box had it at 10.
  EXPECT_DOUBLE_EQ(Working()->CenterY, 20);
  // Shift let go during the drag: the height is given again.
  pane->ContinueTracking(FrameOf(-40, 20), nullptr);
  EXPECT_EQ(General()->itsHeightLinkPopup->GetCurrentCommand(), kItemHeightGiven);
  EXPECT_EQ(Working()->IsHeight, 1);
  EXPECT_DOUBLE_EQ(Working()->Height, 20);
  EXPECT_TRUE(General()->itsHeightText->IsEnabled());
  pane->EndTracking(FrameOf(-40, 20), nullptr, false);
  EXPECT_DOUBLE_EQ(square->Height, 20);
}

TEST_F(CreationDragTest, AnOptionDragOfALineSwitchesItToItsCentreForm) {
  const EventModifiers option = Keys(true, false);
  XElement* line = Press(11, 10, 10, &option);
  ASSERT_NE(line, nullptr);
  // If the line began in form 2, the switch below would prove nothing.
  ASSERT_NE(Working()->LineDefinedAs, 2);
  pane->ContinueTracking(FrameOf(40, 50), &option);
  EXPECT_EQ(General()->itsLineDefinedAsPopup->GetCurrentCommand(), kItemLineByCentre);
  EXPECT_EQ(Working()->LineDefinedAs, 2);
  // The press is now the centre: from (10, 10) to (40, 50) is (30, 40), length 50, half of the
  // width of 100. The angle is atan(40 / 30), about 53.13 degrees.
  EXPECT_NEAR(Working()->Width, 100, 1e-9);
  EXPECT_NEAR(Working()->RotationGrad, 53.13010235415598, 1e-9);
  // A plain drag goes back to the two-point form.
  pane->ContinueTracking(FrameOf(40, 50), nullptr);
  EXPECT_EQ(Working()->LineDefinedAs, 3);
  EXPECT_DOUBLE_EQ(Working()->EndX, 40);
  EXPECT_DOUBLE_EQ(Working()->EndY, 50);
  pane->EndTracking(FrameOf(40, 50), nullptr, false);
}

TEST_F(CreationDragTest, ATriangleCutDrawnFromAVertexKeepsThatVertexAtTheStart) {
  // Tool 33 makes the 60-degree triangle, tool 34 the right-angled one.
  XElement* sixty = Press(33, 0, 0);
  ASSERT_NE(sixty, nullptr);
  ASSERT_EQ(sixty->TypeC, kKindCutTriangle60);
  pane->ContinueTracking(FrameOf(100, 0), nullptr);
  EXPECT_NEAR(Working()->Width, 100, 1e-9);
  EXPECT_NEAR(Working()->RotationGrad, 60, 1e-9);
  EXPECT_NEAR(Working()->CenterX, 50, 1e-9);
  // The drag draws one side of 100, and the centre lies 100 / (2 * sqrt(3)), about 28.87, below
  // its middle. That is 57.74 from (0, 0), the distance from centre to vertex, so the start is
  // still a vertex.
  EXPECT_NEAR(Working()->CenterY, -28.8675134595, 1e-9);
  pane->EndTracking(FrameOf(100, 0), nullptr, false);
}

class TransformDragInspectorTest : public CreationDragTest {
 protected:
  // The curve is recalculated and settled before the circle is returned, so the inspector copies
  // finished values.
  XBase* AddCircle(double width) {
    auto* base = Add(layer, new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = width;
    base->IsHeight = 1;
    base->RecalcCurveItself(base, 1, false);
    Settle(base);
    return base;
  }
  // Makes one transform step without a press or release: places the handle at (hx, hy), shows it
  // and passes the mouse point (x, y) straight to ApplyHandleDrag. The handle's place also serves
  // as both starting points. The result tells whether the step changed anything.
  bool Step(int32_t tool, int32_t kind, double hx, double hy, double x, double y, bool shift = false) {
    xBooper* h = pane->GetHandle(kind);
    h->values[0] = hx;
    h->values[1] = hy;
    h->SetShown(1);
    const double p[2] = {x, y}, a[2] = {hx, hy}, sv[2] = {hx, hy};
    return pane->ApplyHandleDrag(p, a, sv, tool, h, false, shift, false, false, 0);
  }
  XTabGlobCoord* Glob() { return inspector->GetGlobCoordTab(); }
};

TEST_F(TransformDragInspectorTest, ScalingByACornerDoublesTheCircleThroughTheWorkingCopy) {
  XBase* circle = AddCircle(100);
  inspector->InspectElement(circle, 0);
  // The corner (50, 50) dragged to (100, 100) about the centre (0, 0).
  EXPECT_TRUE(Step(21, 5, 50, 50, 100, 100));
  // The corner went from 50 to 100 from the centre, a factor of 2 on the starting size of 100.
  EXPECT_DOUBLE_EQ(Glob()->itsRealRastXText->GetValue(nullptr), 200);
  EXPECT_DOUBLE_EQ(Working()->RealRastX, 200);
  EXPECT_DOUBLE_EQ(Working()->RealRastY, 200);
  // The step reaches the working copy only; the element keeps its size.
  EXPECT_DOUBLE_EQ(circle->RealRastX, 100);
  // The same mouse again changes nothing.
  EXPECT_FALSE(Step(21, 5, 50, 50, 100, 100));
  // A quarter turn with tool 23.
  EXPECT_TRUE(Step(23, 6, 50, 0, 0, 50));
  EXPECT_DOUBLE_EQ(Working()->RealPovorotGrad, 90);
  // Compared exactly: a cosine computed from pi / 2 in floating point would leave a tiny remainder
  // instead of 0.
  EXPECT_EQ(Working()->RealPovorotCos, 0);
}

TEST_F(TransformDragInspectorTest, TheTransformCentreOfAnInheritingElementBecomesItsOwn) {
  XBase* circle = AddCircle(100);
  circle->GlobCenterType = 0;
  inspector->InspectElement(circle, 0);
  // With type 0 the centre fields start disabled, so their being enabled below is the work of the
  // drag.
  ASSERT_FALSE(Glob()->itsGlobCenterXText->IsEnabled());
  EXPECT_TRUE(Step(25, 1, 0, 0, 30, -20));
  EXPECT_EQ(Glob()->itsGlobCenterTypePopup->GetCurrentCommand(), kGlobCenterOwnItem);
  EXPECT_TRUE(Glob()->itsGlobCenterXText->IsEnabled());
  EXPECT_TRUE(Glob()->itsGlobCenterYLabel->IsEnabled());
  // The pop-up, the fields and the working copy must all change together, from type 0 to 1.
  EXPECT_EQ(Working()->GlobCenterType, 1);
  EXPECT_DOUBLE_EQ(Working()->GlobCenterX, 30);
  EXPECT_DOUBLE_EQ(Working()->GlobCenterY, -20);
}

}  // namespace
