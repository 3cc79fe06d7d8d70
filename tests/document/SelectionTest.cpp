// The selection: its list and queries, the inspector's hand-over, sorting by
// drawing order, the link modes between the primary selection and another
// element, and the four link operations with their undo steps.
#include <gtest/gtest.h>

#include "element_kinds/Group.h"
#include "elements/ImageRef.h"
#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

class SelectionTest : public LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    layer = AddLayer();
    for (XCurve*& e : elements) e = Add(layer);
  }
  void Select(std::initializer_list<XElement*> items) {
    doc->ClearSelection();
    for (XElement* e : items) doc->AddToSelection(e);
  }

  XGodFather* layer = nullptr;
  XCurve* elements[4] = {};  // in drawing order
};

TEST_F(SelectionTest, PositionsCountFromZeroAndEndAtTheCount) {
  auto [a, b, c, d] = elements;
  EXPECT_EQ(doc->GetFirstSelected(), nullptr);
  EXPECT_EQ(doc->GetSelectedAt(0), nullptr);
  Select({b, a, c});
  EXPECT_EQ(doc->GetSelectedAt(0), doc->GetFirstSelected());
  EXPECT_EQ(doc->GetSelectedAt(0), b);
  EXPECT_EQ(doc->GetSelectedAt(2), c);
  EXPECT_EQ(doc->GetSelectedAt(3), nullptr);
  EXPECT_EQ(doc->GetSelectedAt(-1), nullptr);
  EXPECT_FALSE(doc->IsSingleSelection());
  EXPECT_FALSE(doc->IsPairSelection());
  EXPECT_TRUE(doc->IsSecondarySelected(c));
  EXPECT_FALSE(doc->IsSecondarySelected(b));
  EXPECT_FALSE(doc->IsSelected(d));
  doc->SelectOnly(d);
  EXPECT_TRUE(doc->IsSingleSelection());
  doc->AddToSelection(nullptr);
  doc->SelectSecond(a);
  EXPECT_TRUE(doc->IsPairSelection());
  EXPECT_EQ(Selection(), (std::vector<XElement*>{d, a}));
}

TEST_F(SelectionTest, DeselectKeepsThePrimaryAndTakesOneOccurrence) {
  auto [a, b, c, d] = elements;
  Select({a, b, c, b});
  doc->Deselect(a);
  doc->Deselect(nullptr);
  doc->Deselect(d);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, b, c, b}));
  doc->Deselect(b);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, c, b}));
  // The primary selection listed again as a secondary one stays too.
  Select({a, b, a});
  doc->Deselect(a);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, b, a}));
}

TEST_F(SelectionTest, SelectSecondWithFourLeavesThePrimaryAndTheNewOne) {
  auto [a, b, c, d] = elements;
  Select({c, a, b, d});
  doc->SelectSecond(a);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c, a}));
  doc->SelectSecond(nullptr);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c}));
}

TEST_F(SelectionTest, SelectNoneEndsTheInspectionOfTheElementEvenWhenNotSelected) {
  auto [a, b, c, d] = elements;
  Select({a, c});
  inspector.inspected = b;
  doc->SelectNone(b);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, c}));
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"end"}));

  // Selected: cleared; an inspector showing another element goes on.
  inspector.calls.clear();
  inspector.inspected = d;
  doc->SelectNone(c);
  EXPECT_TRUE(Selection().empty());
  EXPECT_TRUE(inspector.calls.empty());

  // None: cleared and the inspection ends.
  Select({a});
  doc->SelectNone(nullptr);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"end"}));
}

TEST_F(SelectionTest, SortingPutsTheElementsDrawnLaterFirst) {
  auto [a, b, c, d] = elements;
  Select({b, a, d, c});
  doc->SortSelection(1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{d, c, b, a}));

  Select({a, b, c, d});
  doc->SortSelection(2);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, d, c, b}));

  // Other positions, and lists not longer than the position, stay.
  for (int32_t position : {3, 0, -1}) {
    Select({a, b, c, d});
    doc->SortSelection(position);
    EXPECT_EQ(Selection(), (std::vector<XElement*>{a, b, c, d})) << position;
  }
  Select({a, b});
  doc->SortSelection(2);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, b}));

  // An element of another layer is drawn neither before nor after: it keeps
  // its place among the others.
  XCurve* other = Add(AddLayer());
  Select({a, other, b});
  doc->SortSelection(1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{a, other, b}));
}

// Mended: an element listed twice is drawn "before" itself, and the passes
// swapped the pair for ever.
TEST_F(SelectionTest, SortingEndsWithAnElementListedTwice) {
  auto [a, b, c, d] = elements;
  Select({a, b, a, c});
  doc->SortSelection(1);
  EXPECT_EQ(Selection(), (std::vector<XElement*>{c, b, a, a}));
}

TEST_F(SelectionTest, InspectingTheSelectionAfterAChange) {
  auto [a, b, c, d] = elements;
  EXPECT_FALSE(doc->InspectSelection(nullptr));  // nothing selected
  Select({a});
  EXPECT_TRUE(doc->InspectSelection(nullptr));
  EXPECT_EQ(inspector.inspected, a);
  EXPECT_TRUE(doc->InspectSelection(a));  // shown already: read again
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"inspect 0", "refresh"}));

  // A change of an unrelated element does not concern the inspector...
  inspector.calls.clear();
  EXPECT_FALSE(doc->InspectSelection(b));
  EXPECT_TRUE(inspector.calls.empty());
  // ... unless the primary selection waits for an update, or the changed
  // element is the current layer.
  a->NeedsRecalc = 1;
  EXPECT_TRUE(doc->InspectSelection(b));
  a->NeedsRecalc = 0;
  doc->SetCurrentLayer(layer);
  EXPECT_TRUE(doc->InspectSelection(layer));
  EXPECT_EQ(inspector.calls, (std::vector<std::string>{"refresh", "refresh"}));
}

// Link modes, with an image drawn before a path element of several paths
// and one drawn after it, a merge of two images, a plain curve and a font.
class LinkModeTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    imageBefore = Add<TestImage>(layer);
    path = Add<TestSeveralPaths>(layer);
    imageAfter = Add<TestImage>(layer);
    // New images are drawn with the other images, first: this one goes
    // after the path.
    imageAfter->UnlinkFromDrawingChain(nullptr);
    imageAfter->InsertIntoDrawingChain(path, nullptr, false);
    merge = Add<TestMerge>(layer);
    keyImage = AddIn<TestImage>(layer, merge);
    mergedImage = AddIn<TestImage>(layer, merge);
    merge->SetKeyObject(keyImage, 1);
    font = Add<TestFont>(layer);
    otherLayerImage = Add<TestImage>(AddLayer());
  }
  int32_t ModeOf(XElement* primary, XElement* element) {
    doc->SelectOnly(primary);
    return doc->GetLinkModeWith(element);
  }
  TestImage* imageBefore = nullptr;
  TestSeveralPaths* path = nullptr;
  TestImage* imageAfter = nullptr;
  TestMerge* merge = nullptr;
  TestImage* keyImage = nullptr;
  TestImage* mergedImage = nullptr;
  TestFont* font = nullptr;
  TestImage* otherLayerImage = nullptr;
};

TEST_F(LinkModeTest, EveryModeOfThePrimarySelectionWithAnotherElement) {
  XElement* plain = elements[0];
  struct Case {
    const char* what;
    XElement* primary;
    XElement* element;
    int32_t mode;
  };
  const Case kCases[] = {
      {"nothing selected", nullptr, imageBefore, 0},
      {"no element", path, nullptr, 0},
      {"image drawn before the path", path, imageBefore, 1},
      {"the same pair the other way", imageBefore, path, 1},
      {"image drawn after the path", path, imageAfter, 7},
      {"image primary, path drawn before it", imageAfter, path, 7},
      {"a path of one path", plain, imageBefore, 0},
      {"image primary, a path of one path", imageBefore, plain, 0},
      {"two images", imageBefore, imageAfter, 0},
      {"an image of another layer", path, otherLayerImage, 0},
      {"an image inside a merge", path, keyImage, 0},
      {"a merged image as primary", keyImage, path, 0},
      {"the merge's key object", merge, keyImage, 5},
      {"another merged image", merge, mergedImage, 6},
      {"an image outside the merge", merge, imageBefore, 0},
      {"a refraction font", path, font, 0},
      {"a font selected, no stripe chosen", font, path, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(ModeOf(c.primary, c.element), c.mode) << c.what;

  // The exception of the pair turns mode 1 into 2.
  path->ToggleImageException(imageBefore);
  EXPECT_EQ(ModeOf(path, imageBefore), 2);
  EXPECT_EQ(ModeOf(imageBefore, path), 2);
}

TEST_F(LinkModeTest, MergeLinkModesAndTheKeyObjectToggle) {
  EXPECT_EQ(doc->GetImageMergeLinkMode(merge, keyImage), 5);
  EXPECT_EQ(doc->GetImageMergeLinkMode(merge, mergedImage), 6);
  EXPECT_EQ(doc->GetImageMergeLinkMode(merge, imageBefore), 0);
  EXPECT_EQ(doc->GetImageMergeLinkMode(nullptr, keyImage), 0);

  EXPECT_EQ(doc->ToggleKeyObject(merge, imageBefore), 0);
  EXPECT_TRUE(doc->undoSteps.empty());
  EXPECT_EQ(doc->ToggleKeyObject(merge, mergedImage), 1);
  EXPECT_EQ(merge->GetKeyObject(), mergedImage);
  EXPECT_EQ(doc->GetImageMergeLinkMode(merge, keyImage), 6);
  EXPECT_EQ(doc->ToggleKeyObject(merge, mergedImage), 1);
  EXPECT_EQ(merge->GetKeyObject(), nullptr);
  ASSERT_EQ(doc->undoSteps.size(), 2u);
  const TestDoc::UndoStep& step = doc->undoSteps[0];
  EXPECT_EQ(step.kind, 41);
  EXPECT_EQ(step.nameList, 2022);
  EXPECT_EQ(step.nameItem, 117);
  EXPECT_EQ(step.element, merge);
  EXPECT_EQ(step.state, merge);  // the merge's state is kept
  EXPECT_EQ(step.extras[0], reinterpret_cast<intptr_t>(keyImage));
  EXPECT_EQ(doc->undoSteps[1].extras[0], reinterpret_cast<intptr_t>(mergedImage));
}

TEST_F(LinkModeTest, AnImageExceptionIsToggledOnBothSides) {
  doc->ToggleImageException(path, imageBefore, true);
  EXPECT_TRUE(path->HasImageException(imageBefore));
  EXPECT_TRUE(imageBefore->HasImageException(path));
  EXPECT_EQ(path->NeedsRecalc, 1);  // marked changed
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].kind, 39);
  EXPECT_EQ(doc->undoSteps[0].nameItem, 105);
  EXPECT_EQ(doc->undoSteps[0].element, path);
  EXPECT_EQ(doc->undoSteps[0].extras[0], reinterpret_cast<intptr_t>(imageBefore));
  EXPECT_FALSE(doc->IsChangeInProgress());

  doc->ToggleImageException(path, imageBefore, false);
  EXPECT_FALSE(path->HasImageException(imageBefore));
  EXPECT_FALSE(imageBefore->HasImageException(path));
  EXPECT_EQ(doc->undoSteps.size(), 1u);
  doc->ToggleImageException(path, nullptr, true);
  EXPECT_EQ(doc->undoSteps.size(), 1u);
}

TEST_F(LinkModeTest, AnImageReferenceOfANumberIsReplacedOnBothSides) {
  path->AddImageReference(imageBefore, 3);
  imageBefore->AddImageReference(path, 3);
  toolWindows.fontWindowOpen = true;
  toolWindows.stripe = 4;

  doc->ToggleImageReference(path, imageAfter, 3, true);
  EXPECT_EQ(path->FindImageReference(3), imageAfter);
  EXPECT_TRUE(imageAfter->HasImageReference(path, 3));
  EXPECT_FALSE(imageBefore->HasImageReference(path, 3));
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].kind, 42);
  EXPECT_EQ(doc->undoSteps[0].extras[0], reinterpret_cast<intptr_t>(imageBefore));
  EXPECT_EQ(doc->undoSteps[0].extras[1], 3);
  EXPECT_EQ(toolWindows.chosenStripes, (std::vector<int32_t>{4}));  // chosen again after the inspection

  // The current reference given again: it goes and does not come back.
  doc->ToggleImageReference(path, imageAfter, 3, false);
  EXPECT_EQ(path->FindImageReference(3), nullptr);
  EXPECT_FALSE(imageAfter->HasImageReference(path, 3));
  EXPECT_EQ(toolWindows.chosenStripes.size(), 1u);
}

TEST_F(SelectionTest, ContainerMaskStepsAreNamedByTheirMode) {
  auto* group = Add<XGroupObject>(layer);
  XCurve* first = AddIn(layer, group);
  XCurve* second = AddIn(layer, group);
  layer->itsLayerCacheA = Token<XCachedGraphics>(1);

  const std::pair<int32_t, int32_t> kNames[] = {{1, 107}, {2, 108}, {3, 118}, {4, 106}, {0, 106}};
  for (auto [mode, name] : kNames) {
    doc->undoSteps.clear();
    doc->SetContainerMask(group, first, mode, true);
    ASSERT_EQ(doc->undoSteps.size(), 1u) << mode;
    EXPECT_EQ(doc->undoSteps[0].kind, 40);
    EXPECT_EQ(doc->undoSteps[0].nameList, 2022);
    EXPECT_EQ(doc->undoSteps[0].nameItem, name) << mode;
    EXPECT_EQ(doc->undoSteps[0].element, group);
  }

  // The step keeps the former mask, the new mode and the former mask's mode.
  doc->SetContainerMask(group, first, 2, false);
  doc->undoSteps.clear();
  doc->SetContainerMask(group, second, 1, true);
  EXPECT_EQ(group->GetClippingMask(), second);
  EXPECT_EQ(second->GetClippingMaskMode(), 1);
  EXPECT_EQ(first->GetClippingMaskMode(), 0);
  ASSERT_EQ(doc->undoSteps.size(), 1u);
  EXPECT_EQ(doc->undoSteps[0].extras[0], reinterpret_cast<intptr_t>(first));
  EXPECT_EQ(doc->undoSteps[0].extras[1], 1);
  EXPECT_EQ(doc->undoSteps[0].extras[2], 2);
  // A container of the layer itself: the layer's first cache went.
  EXPECT_EQ(layer->itsLayerCacheA, nullptr);
  EXPECT_EQ(pictures.deletedCaches, (std::vector<XCachedGraphics*>{Token<XCachedGraphics>(1)}));

  // Without a member the mask is released.
  doc->SetContainerMask(group, nullptr, 1, false);
  EXPECT_EQ(group->GetClippingMask(), nullptr);
  EXPECT_EQ(second->GetClippingMaskMode(), 0);
  doc->SetContainerMask(nullptr, first, 1, true);
  EXPECT_EQ(doc->undoSteps.size(), 1u);
}

}  // namespace
