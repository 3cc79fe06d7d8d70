// The canvas's tools 41 to 43 through the document's creation and the real
// inspector: the press makes a line set, refraction font or screen object
// at the point, the drag sizes it as a box, the release carries the size
// into the document with the one undo step of the creation, which takes it
// back.
#include <gtest/gtest.h>

#include <memory>

#include "document/UndoObject.h"
#include "elements/ElementKinds.h"
#include "inspector/ElemDialoging.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

bool LayerHolds(XGodFather* layer, const XElement* e) {
  for (XElement* x = layer->itsNextDrawn; x != nullptr; x = x->itsNextDrawn)
    if (x == e) return true;
  return false;
}

class FramedKindCreationDragTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = AddLayer("one");
    doc->itsCurrentLayer = layer;
    inspector = std::make_unique<XElemDialoging>(nullptr);
  }
  void TearDown() override {
    inspector.reset();
    CanvasTest::TearDown();
  }
  IntPoint FrameOf(double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  }
  int32_t UndoCount() const { return doc->itsUndoStack != nullptr ? doc->itsUndoStack->GetCount() : 0; }

  XGodFather* layer = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
};

TEST_F(FramedKindCreationDragTest, EachToolMakesItsKindSizedByTheDragWithOneUndoStep) {
  struct Row {
    int32_t tool;
    ElementTypeCode kind;
    XElement* XGPane::*made;
  };
  const Row rows[] = {{41, kKindLinesSet, &XGPane::itsNewLineSet},
                      {42, kKindRefractionFont, &XGPane::itsNewRefractionFont},
                      {43, kKindScreenObject, &XGPane::itsNewScreenObject}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tool);
    const int32_t undoBefore = UndoCount();
    doc->SetTool(row.tool);
    ASSERT_TRUE(pane->BeginTracking(FrameOf(0, 0), nullptr));
    XElement* made = (*pane).*row.made;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TypeC, row.kind);
    EXPECT_TRUE(LayerHolds(layer, made));
    if (inspector->GetInspectedElement() != made) inspector->InspectElement(made, 0);
    // Up and to the left: a box of 40 by 20 whose centre is half way.
    pane->ContinueTracking(FrameOf(-40, 20), nullptr);
    pane->EndTracking(FrameOf(-40, 20), nullptr, false);
    EXPECT_EQ((*pane).*row.made, nullptr);
    EXPECT_DOUBLE_EQ(made->CenterX, -20);
    EXPECT_DOUBLE_EQ(made->CenterY, 10);
    EXPECT_DOUBLE_EQ(made->Width, 40);
    EXPECT_DOUBLE_EQ(made->Height, 20);
    ASSERT_EQ(UndoCount(), undoBefore + 1);
    EXPECT_EQ(doc->itsUndoStack->GetItem(UndoCount())->itsKind, kUndoElementCreated);
    doc->Undo();
    EXPECT_FALSE(LayerHolds(layer, made));
  }
}

TEST_F(FramedKindCreationDragTest, OnALockedLayerThePressMakesNothing) {
  layer->SetLayerEnabled(0);
  for (int32_t tool : {41, 42, 43}) {
    doc->SetTool(tool);
    pane->BeginTracking(FrameOf(0, 0), nullptr);
    EXPECT_EQ(pane->itsNewLineSet, nullptr);
    EXPECT_EQ(pane->itsNewRefractionFont, nullptr);
    EXPECT_EQ(pane->itsNewScreenObject, nullptr);
    pane->EndTracking(FrameOf(0, 0), nullptr, false);
  }
  EXPECT_EQ(layer->itsNextDrawn, nullptr);
}

}  // namespace
