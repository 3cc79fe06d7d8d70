// Change marking and click selection: clicks on layer and element rows with
// their modifiers, the inspector's part in them, whether moving a layer
// changes the picture, the marking after a move in the drawing chain, and
// the follow-ups of a change.
#include <gtest/gtest.h>

#include "element_kinds/Group.h"
#include "framework/EventModifiers.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

EventModifiers Shift() {
  EventModifiers m;
  m.shift = 1;
  m.clickCount = 1;
  return m;
}

EventModifiers Clicks(int32_t count) {
  EventModifiers m;
  m.clickCount = count;
  return m;
}

class ClickSelectTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    doc->itsPanes.canvas = Token<XGPane>(1);
    bottom = AddLayer();
    top = AddLayer();
    a = Add(bottom);
    b = Add(bottom);
    c = Add(top);
    doc->SetCurrentLayer(bottom);
    doc->SelectOnly(a);
    inspector.inspected = a;
  }
  void TearDown() override {
    doc->itsPanes.canvas = nullptr;
    LayersDocTest::TearDown();
  }
  XGodFather* bottom = nullptr;
  XGodFather* top = nullptr;
  XCurve* a = nullptr;
  XCurve* b = nullptr;
  XCurve* c = nullptr;
};

TEST_F(ClickSelectTest, ALayerRowMakesTheLayerCurrentAndSelectsNothing) {
  EXPECT_EQ(doc->ClickSelect(top, nullptr), 1);
  EXPECT_EQ(doc->itsCurrentLayer, top);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(inspector.inspected, nullptr);
  EXPECT_EQ(doc->ClickSelect(top, nullptr), 0);  // already current
  EXPECT_EQ(doc->itsCurrentLayer, top);
}

TEST_F(ClickSelectTest, AClickSelectsTheElementAloneAndMakesItsLayerCurrent) {
  doc->AddToSelection(b);
  EXPECT_EQ(doc->ClickSelect(c, nullptr), 1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c}));
  EXPECT_EQ(doc->itsCurrentLayer, top);
  EXPECT_EQ(inspector.inspected, c);
  // Every click ends with the lists refreshed (the layers list when shown).
  doc->itsPanes.layersList = Token<XLayersList>(2);
  side.calls.clear();
  doc->ClickSelect(nullptr, nullptr);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(side.calls, (std::vector<std::string>{"refresh layers list"}));
  doc->itsPanes.layersList = nullptr;
}

TEST_F(ClickSelectTest, ShiftClickExtendsTheSelectionOnlyInTheCurrentLayer) {
  const EventModifiers shift = Shift();
  EXPECT_EQ(doc->ClickSelect(b, &shift), 0);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, b}));
  EXPECT_EQ(canvas.Count("upper layers"), 1);
  EXPECT_EQ(doc->ClickSelect(b, &shift), 0);  // a second time: taken out
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a}));
  EventModifiers command;
  command.command = 1;
  doc->ClickSelect(b, &command);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, b}));

  // In another layer than the current one it selects alone.
  EXPECT_EQ(doc->ClickSelect(c, &shift), 1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c}));
  EXPECT_EQ(doc->itsCurrentLayer, top);
}

TEST_F(ClickSelectTest, ShiftClickNeverExtendsWithAPlacedImageOrARelatedElement) {
  auto* image = Add<TestImage>(bottom);
  const EventModifiers shift = Shift();
  EXPECT_EQ(doc->ClickSelect(image, &shift), 0);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a}));
  // A placed image as the primary selection: nothing is added to it.
  doc->SelectOnly(image);
  doc->ClickSelect(b, &shift);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{image}));
  // A member of a selected group.
  auto* group = Add<XGroupObject>(bottom);
  XCurve* member = AddIn(bottom, group);
  doc->SelectOnly(group);
  doc->ClickSelect(member, &shift);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{group}));
  EXPECT_EQ(canvas.Count("upper layers"), 0);
}

TEST_F(ClickSelectTest, ADoubleClickOnTheSelectedElementBringsTheInspectorForward) {
  const EventModifiers one = Clicks(1);
  const EventModifiers two = Clicks(2);
  EXPECT_EQ(doc->ClickSelect(a, &one), 0);
  EXPECT_TRUE(inspector.calls.empty());
  EXPECT_EQ(doc->ClickSelect(a, &two), 0);
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"forward", "tab controls"}));
  // The selected element of a layer that is not current: the layer becomes
  // current first.
  doc->SetCurrentLayer(top);
  inspector.calls.clear();
  EXPECT_EQ(doc->ClickSelect(a, &two), 1);
  EXPECT_EQ(doc->itsCurrentLayer, bottom);
  EXPECT_TRUE(inspector.calls.empty());
}

TEST_F(ClickSelectTest, AnInspectorThatRefusesKeepsTheSelection) {
  inspector.refuses = true;
  const EventModifiers two = Clicks(2);
  EXPECT_EQ(doc->ClickSelect(b, &two), 0);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a}));
  // The double-click rule applies to the selected element.
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"inspect 1", "forward", "tab controls"}));

  // Without an inspector nothing refuses.
  InstallDocInspectorSide(nullptr);
  EXPECT_EQ(doc->ClickSelect(b, nullptr), 1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{b}));
}

TEST_F(ClickSelectTest, MakingThePrimarySelectionTwiceChangesNothing) {
  doc->SelectOnly(nullptr);
  inspector.inspected = nullptr;
  doc->MakePrimarySelection(b, 1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{b}));
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"inspect 1"}));
  doc->AddToSelection(a);
  doc->MakePrimarySelection(b, 1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{b, a}));
  EXPECT_EQ(inspector.calls.size(), 1u);
}

TEST_F(ClickSelectTest, ShowingTheDependentsOfAnElement) {
  doc->UpdateDependents(c, nullptr);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c}));
  EXPECT_EQ(doc->itsCurrentLayer, top);
  doc->UpdateDependents(top, nullptr);  // a layer: nothing but the refresh
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c}));
  doc->UpdateDependents(nullptr, nullptr);
  EXPECT_TRUE(Selection().empty());
}

// Whether moving a layer past others changes the picture: three layers with
// painted areas, the top one overlapping the bottom one, the middle one
// apart.
class HitTestLayerTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    l1 = AddLayer();
    l2 = AddLayer();
    l3 = AddLayer();
    e1 = AddLine(l1, 0, 0, 10, 10);
    e2 = AddLine(l2, 100, 100, 110, 110);
    e3 = AddLine(l3, 5, 5, 15, 15);
  }
  XGodFather *l1 = nullptr, *l2 = nullptr, *l3 = nullptr;
  XCurve *e1 = nullptr, *e2 = nullptr, *e3 = nullptr;
};

TEST_F(HitTestLayerTest, OnlyLayersPassedOverThatMeetTheMovedLayerCount) {
  EXPECT_TRUE(doc->HitTestLayer(e1, e3));       // up past l2 and l3; l3 meets l1
  EXPECT_TRUE(doc->HitTestLayer(e1, nullptr));  // to the top: the same
  EXPECT_TRUE(doc->HitTestLayer(e3, e1));       // down past l2 and l1
  EXPECT_FALSE(doc->HitTestLayer(e1, e2));      // next to each other, apart
  EXPECT_FALSE(doc->HitTestLayer(e2, e3));
  EXPECT_FALSE(doc->HitTestLayer(e1, e1));      // no move
  EXPECT_FALSE(doc->HitTestLayer(nullptr, e1));
}

// Mended: down, the layers counted were those above the other one up to the
// moved layer itself, whose own area always meets it: every move down of a
// painted layer counted as a change.
TEST_F(HitTestLayerTest, MovingDownCountsTheLayersPassedNotTheLayerItself) {
  EXPECT_FALSE(doc->HitTestLayer(e2, e1));  // next to each other, apart
  EXPECT_FALSE(doc->HitTestLayer(e3, e2));  // l3 passes l2 only
}

TEST_F(HitTestLayerTest, HiddenLayersChangeNothing) {
  // A hidden layer changes nothing, and passing over a hidden one neither.
  l3->SetLayerVisible(0);
  EXPECT_FALSE(doc->HitTestLayer(e1, e3));
  EXPECT_FALSE(doc->HitTestLayer(e3, e1));
  l3->SetLayerVisible(1);
  l2->SetLayerVisible(0);
  EXPECT_TRUE(doc->HitTestLayer(e1, e3));
}

// The marking after a move in the drawing chain.
class RecalcLinkedChainTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    layer = AddLayer();
    image = Add<TestImage>(layer);
    x = Add<TestSeveralPaths>(layer);
    y = Add<TestSeveralPaths>(layer);
    plain = Add(layer);
    formerNext = Add(layer);
  }
  XGodFather* layer = nullptr;
  TestImage* image = nullptr;
  TestSeveralPaths* x = nullptr;
  TestSeveralPaths* y = nullptr;
  XCurve* plain = nullptr;
  XCurve* formerNext = nullptr;
};

TEST_F(RecalcLinkedChainTest, AnImageMovedDownRebuildsWhatItNowLiesUnder) {
  // The image stood before formerNext and now lies at the start of the
  // chain: x and y, drawn after it now, are rebuilt.
  doc->SelectOnly(image);
  doc->RecalcLinkedChain(image, formerNext, nullptr);
  EXPECT_EQ(x->NeedsRebuild, 1);
  EXPECT_EQ(y->NeedsRebuild, 1);
  EXPECT_EQ(formerNext->NeedsRebuild, 0);
  EXPECT_EQ(inspector.inspected, image);  // the change is shown
}

TEST_F(RecalcLinkedChainTest, APathMovedPastAnImageRebuildsItself) {
  // y stood before the image (formerNext = image) and now lies after it.
  doc->RecalcLinkedChain(y, image, nullptr);
  EXPECT_EQ(y->NeedsRebuild, 1);
  EXPECT_EQ(x->NeedsRebuild, 0);
  // Nothing image-like between: nothing is rebuilt.
  doc->RecalcLinkedChain(formerNext, plain, nullptr);
  EXPECT_EQ(formerNext->NeedsRebuild, 0);
}

TEST_F(RecalcLinkedChainTest, AMoveIntoAGroupRecalculatesTheElement) {
  auto* group = Add<XGroupObject>(layer);
  plain->UnlinkFromDrawingChain(nullptr);
  plain->InsertBeforeElement(group, nullptr, true);
  plain->NeedsRecalc = 0;
  doc->RecalcLinkedChain(plain, formerNext, nullptr);
  EXPECT_EQ(plain->NeedsRecalc, 1);
}

TEST_F(LayersDocTest, FollowUpsOfAChange) {
  XGodFather* layer = AddLayer();
  XCurve* e = Add(layer);
  doc->SelectOnly(e);
  inspector.inspected = e;
  doc->CommitInspectorAndMarkChanged(e);
  EXPECT_EQ(e->NeedsRecalc, 1);
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"end", "inspect 0"}));
  EXPECT_EQ(inspector.inspected, e);

  // A drawing change drops the layer's caches, and so does a paint change
  // (the paint style applied again drops them).
  layer->itsLayerCacheA = Token<XCachedGraphics>(1);
  layer->itsLayerCacheB = Token<XCachedGraphics>(2);
  doc->MarkChangedWithImages(e, true);
  EXPECT_EQ(layer->itsLayerCacheA, nullptr);
  EXPECT_EQ(layer->itsLayerCacheB, nullptr);
  layer->itsLayerCacheA = Token<XCachedGraphics>(1);
  layer->itsLayerCacheB = Token<XCachedGraphics>(2);
  doc->MarkChangedWithImages(e, false);
  EXPECT_EQ(layer->itsLayerCacheA, nullptr);
  EXPECT_EQ(layer->itsLayerCacheB, nullptr);

  XCurve* other = Add(layer);
  doc->MarkChangedAndSelect(other);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{other}));
  EXPECT_EQ(other->NeedsRecalc, 1);

  doc->RedrawElementNow(other);
  EXPECT_EQ(other->NeedsRedraw, 1);
}

TEST_F(LayersDocTest, RefreshingTheElementsLayerNumbersItsTree) {
  XGodFather* layer = AddLayer();
  XCurve* root = Add(layer);
  auto* child = new XCurve();
  child->AttachToAncestor(root, nullptr);
  doc->itsPanes.cellsPane = Token<XSPane>(3);
  doc->RefreshElementLayer(child);
  EXPECT_EQ(root->CellColumn + 1, child->CellColumn);
  EXPECT_TRUE(side.calls.empty());  // not the current layer
  doc->SetCurrentLayer(layer);
  doc->RefreshElementLayer(child);
  EXPECT_EQ(side.calls, (std::vector<std::string>{"refresh cells"}));
  doc->itsPanes.cellsPane = nullptr;
}

}  // namespace
