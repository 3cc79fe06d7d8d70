// Services over all layers: bounds, the layer caches (dropping, the dirty
// test, what a selection change keeps), the selection context, and the hit
// tests from the top layer down.
#include <gtest/gtest.h>

#include "tests/document/DocTestKinds.h"

namespace {

using namespace doc_test;

using LayerServicesTest = LayersDocTest;

// The hidden line reaches 200 across and 300 down, so if it leaked into the bounds, right and
// bottom would no longer be 10 and 20.
TEST_F(LayerServicesTest, HiddenLayersNeverCountInTheBounds) {
  XGodFather* shown = AddLayer();
  XGodFather* hidden = AddLayer();
  AddLine(shown, 0, 0, 10, 20);
  AddLine(hidden, 100, 100, 200, 300);
  hidden->SetLayerVisible(0);
  EXPECT_TRUE(doc->RecalcBounds());
  xBoundsRect bounds;
  doc->GetBounds(&bounds);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.bottom, 20);
  EXPECT_EQ(bounds.right, 10);
  double width = 0, height = 0, centre[2] = {};
  // The size comes from the bounds above: right minus left is 10, bottom minus top is 20, and the
  // centre is given x first, as (5, 10).
  ASSERT_TRUE(doc->GetBoundsSize(&width, &height, centre));
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(centre[0], 5);
  EXPECT_EQ(centre[1], 10);
  // The outputs are optional; with none wanted, the return value still tells whether there are
  // bounds.
  EXPECT_TRUE(doc->GetBoundsSize(nullptr, nullptr, nullptr));

  shown->SetLayerVisible(0);
  EXPECT_FALSE(doc->RecalcBounds());
  doc->GetBounds(&bounds);
  // With nothing visible the rectangle is inverted: top and left 1, bottom and right -1. That
  // keeps "no bounds" distinct from a point at the origin, which would read 0, 0, 0, 0.
  EXPECT_EQ(bounds.top, 1);
  EXPECT_EQ(bounds.left, 1);
  EXPECT_EQ(bounds.bottom, -1);
  EXPECT_EQ(bounds.right, -1);
  EXPECT_FALSE(doc->GetBoundsSize(&width, &height, centre));
}

TEST_F(LayerServicesTest, DroppingEveryCacheLeavesNone) {
  for (int i = 0; i < 3; ++i) {
    XGodFather* layer = AddLayer();
    // Layer i holds tokens 2i and 2i + 1, so three layers hold six distinct caches, 0 to 5.
    layer->itsLayerCacheA = Token<XCachedGraphics>(2 * i);
    layer->itsLayerCacheB = Token<XCachedGraphics>(2 * i + 1);
    layer->itsLayerCacheAMark = layer->itsLayerCacheBMark = 1;
  }
  doc->DropLayerCaches(false);
  doc->itsLayers->ForEach([](XGodFather* layer) {
    EXPECT_EQ(layer->itsLayerCacheA, nullptr);
    EXPECT_EQ(layer->itsLayerCacheB, nullptr);
    EXPECT_EQ(layer->itsLayerCacheAMark, 0);
  });
  // Clearing the pointers is not enough: both caches of each layer must also have reached the
  // picture services for deletion.
  EXPECT_EQ(pictures.deletedCaches.size(), 6u);
}

TEST_F(LayerServicesTest, SelectiveDroppingFollowsWhatWaitsInTheLayer) {
  // Cache A goes with curves and cache B with images. A waiting element costs the layer the cache
  // of its own kind, and cache B also goes when the layer has no image to put in it.
  struct Case {
    const char* what;
    bool curve, image, curvePending, imagePending;
    bool keepsA, keepsB;
  };
  const Case kCases[] = {
      {"a curve waits", true, true, true, false, false, true},
      {"an image waits", true, true, false, true, true, false},
      {"nothing waits, no image", true, false, false, false, true, false},
      {"nothing waits, an image", true, true, false, false, true, true},
  };
  for (const Case& c : kCases) {
    XGodFather* layer = AddLayer();
    if (c.curve) Add(layer)->NeedsRecalc = c.curvePending ? 1 : 0;
    if (c.image) Add<TestImage>(layer)->NeedsRecalc = c.imagePending ? 1 : 0;
    layer->itsLayerCacheA = Token<XCachedGraphics>(0);
    layer->itsLayerCacheB = Token<XCachedGraphics>(1);
    doc->DropLayerCaches(true);
    EXPECT_EQ(layer->itsLayerCacheA != nullptr, c.keepsA) << c.what;
    EXPECT_EQ(layer->itsLayerCacheB != nullptr, c.keepsB) << c.what;
    // Remove does not delete the layer, so the test does. Each case then runs with its own layer
    // alone in the document, and no deleted layer stays in the list.
    doc->itsLayers->Remove(layer);
    delete layer;
  }
}

TEST_F(LayerServicesTest, ACacheIsDirtyWithStorageAndItsMarkOrWhenElementsWaitToBeDrawn) {
  XGodFather* layer = AddLayer();
  XCurve* curve = Add(layer);
  XCachedGraphics* cache = Token<XCachedGraphics>(1);
  layer->itsLayerCacheB = cache;
  layer->itsLayerCacheBMark = 1;
  EXPECT_FALSE(doc->AnyLayerCacheDirty());  // no storage
  // The fake services treat a cache as having storage when it is in this list. The mark was
  // already 1, so storage alone turns the answer to true.
  pictures.storedCaches = {cache};
  EXPECT_TRUE(doc->AnyLayerCacheDirty());
  layer->itsLayerCacheBMark = 0;
  EXPECT_FALSE(doc->AnyLayerCacheDirty());
  // Both marks are clear here, so the answer comes from the waiting element alone.
  curve->DrawState = 2;
  EXPECT_TRUE(doc->AnyLayerCacheDirty());
  layer->SetLayerVisible(0);  // its elements are not drawn
  EXPECT_FALSE(doc->AnyLayerCacheDirty());
  layer->itsLayerCacheB = nullptr;
}

TEST_F(LayerServicesTest, ASelectionChangeKeepsTheCachesItCanAndDrawsTheRest) {
  XGodFather* shown = AddLayer();
  XGodFather* hidden = AddLayer();
  XCurve* e1 = Add(shown);
  XCurve* e2 = Add(hidden);
  hidden->SetLayerVisible(0);
  // Gives the two layers tokens 0 to 3, all with storage. It resets neither the marks nor
  // DrawState, so these carry over from one stage to the next.
  auto giveCaches = [&] {
    int n = 0;
    pictures.storedCaches.clear();
    for (XGodFather* l : {shown, hidden}) {
      l->itsLayerCacheA = Token<XCachedGraphics>(n++);
      l->itsLayerCacheB = Token<XCachedGraphics>(n++);
      pictures.storedCaches.push_back(l->itsLayerCacheA);
      pictures.storedCaches.push_back(l->itsLayerCacheB);
    }
  };

  // Kept where they may be: marked to be brought up to date when shown.
  giveCaches();
  // True asks for the caches to be kept; the null layers and elements name no changed range.
  doc->RefreshLayerSelection(true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(shown->itsLayerCacheA, nullptr);
  EXPECT_EQ(shown->itsLayerCacheAMark, 1);
  EXPECT_EQ(shown->itsLayerCacheBMark, 1);
  EXPECT_NE(hidden->itsLayerCacheA, nullptr);
  // The hidden layer keeps its caches without a mark, and since the caches are kept, no element is
  // set to be drawn again.
  EXPECT_EQ(hidden->itsLayerCacheAMark, 0);
  EXPECT_EQ(e1->DrawState, 0);

  // Not to be kept: dropped, and the shown layer's elements drawn again.
  doc->RefreshLayerSelection(false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (XGodFather* l : {shown, hidden}) {
    EXPECT_EQ(l->itsLayerCacheA, nullptr);
    EXPECT_EQ(l->itsLayerCacheB, nullptr);
  }
  EXPECT_EQ(e1->DrawState, 2);
  // The hidden layer lost its caches as well, but its element is not set to be drawn.
  EXPECT_EQ(e2->DrawState, 0);

  // An element of the shown layer changed: its first cache goes, its image
  // cache stays, and the element's range is drawn again. The walk from the
  // shown layer ends there.
  e1->DrawState = 0;
  giveCaches();
  doc->RefreshLayerSelection(true, shown, shown, e1, e1, nullptr, nullptr);
  EXPECT_EQ(shown->itsLayerCacheA, nullptr);
  EXPECT_NE(shown->itsLayerCacheB, nullptr);
  EXPECT_EQ(e1->DrawState, 2);
  EXPECT_EQ(hidden->itsLayerCacheAMark, 0);
  EXPECT_NE(hidden->itsLayerCacheA, nullptr);

  // A layer with an update waiting never keeps the cache of that kind.
  giveCaches();
  // The waiting element is a curve, so cache A goes even though keeping was asked for, while the
  // image cache stays.
  e1->NeedsRecalc = 1;
  doc->RefreshLayerSelection(true, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(shown->itsLayerCacheA, nullptr);
  EXPECT_NE(shown->itsLayerCacheB, nullptr);
  hidden->itsLayerCacheA = hidden->itsLayerCacheB = shown->itsLayerCacheB = nullptr;
}

TEST_F(LayerServicesTest, WithoutASelectionTheContextIsEmpty) {
  AddLayer();
  // The outputs start out non-null, so finding null afterwards proves that the call wrote them and
  // did not just leave them alone.
  XElement* outputs[9];
  for (XElement*& o : outputs) o = Token<XElement>(1);
  EXPECT_FALSE(doc->GetSelectionContext(&outputs[0], &outputs[1], &outputs[2], &outputs[3], &outputs[4], &outputs[5],
                                        &outputs[6], &outputs[7], &outputs[8]));
  for (XElement* o : outputs) EXPECT_EQ(o, nullptr);
  EXPECT_FALSE(doc->GetSelectionContext(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr));
}

TEST_F(LayerServicesTest, TheContextOfASelectedCurve) {
  XGodFather* layer = AddLayer();
  // This plain layer lies below the image layer. A search for a plain layer that began at the
  // bottom would wrongly give it as output 2.
  XGodFather* plainBelowImages = AddLayer();
  XGodFather* imageLayer = AddLayer();
  XGodFather* plainAbove = AddLayer();
  XCurve* selected = Add(layer);
  XCurve* after = Add(layer);
  Add(plainBelowImages);
  Add<TestImage>(imageLayer);
  Add(plainAbove);
  doc->SelectOnly(selected);

  XElement* o[9];
  EXPECT_TRUE(doc->GetSelectionContext(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &o[8]));
  EXPECT_EQ(o[0], layer);
  EXPECT_EQ(o[1], imageLayer);  // the highest layer with an image
  EXPECT_EQ(o[2], plainAbove);  // the first plain layer after it
  EXPECT_EQ(o[3], selected);    // the first element the change reaches
  EXPECT_EQ(o[4], selected);
  EXPECT_EQ(o[5], after);
  EXPECT_EQ(o[6], nullptr);
  EXPECT_EQ(o[8], nullptr);
  EXPECT_EQ(selected->Mark, 0);  // no marks left behind

  // A selected image is its own image container; the next image follows.
  auto* image = Add<TestImage>(layer);
  auto* nextImage = Add<TestImage>(layer);
  doc->SelectOnly(image);
  // Outputs that are not wanted may be null one by one, also when there is a selection.
  EXPECT_TRUE(doc->GetSelectionContext(&o[0], nullptr, nullptr, &o[3], nullptr, nullptr, &o[6], &o[7], &o[8]));
  EXPECT_EQ(o[6], image);
  EXPECT_EQ(o[7], image);
  EXPECT_EQ(o[8], nextImage);
}

// Three layers, from the bottom up: bottom, hidden and locked, with one curve in each. The canvas
// answers a hit with the curve of the layer it was asked about, so the element returned tells
// which layer was hit, whatever the coordinates.
class HitLayerTest : public LayerServicesTest {
 protected:
  void SetUp() override {
    LayerServicesTest::SetUp();
    doc->itsPanes.canvas = Token<XGPane>(1);
    bottom = AddLayer();
    hidden = AddLayer();
    locked = AddLayer();
    for (XGodFather* l : {bottom, hidden, locked}) firstOf[l] = Add(l);
    hidden->SetLayerVisible(0);
    locked->SetLayerEnabled(0);
    bottom->SetLayerPreview(0);
    canvas.hit = [this](XElement* layer) { return firstOf[layer]; };
  }
  void TearDown() override {
    doc->itsPanes.canvas = nullptr;
    LayerServicesTest::TearDown();
  }
  XGodFather *bottom = nullptr, *hidden = nullptr, *locked = nullptr;
  std::map<XElement*, XElement*> firstOf;
};

TEST_F(HitLayerTest, SkipsHiddenAndDisabledLayersAndRestoresTheOutlineSwitch) {
  EXPECT_EQ(doc->HitLayerAt(5, 5), firstOf[bottom]);
  // Only the bottom layer was asked, as outlines (it is not in preview).
  EXPECT_EQ(canvas.outlineSwitchDuringHits, (std::vector<int32_t>{1}));
  EXPECT_EQ(canvas.outlineSwitch, 0);

  bottom->SetLayerPreview(1);
  canvas.outlineSwitchDuringHits.clear();
  doc->HitLayerAt(5, 5);
  EXPECT_EQ(canvas.outlineSwitchDuringHits, (std::vector<int32_t>{0}));

  // The bottom layer is now in preview, so the switch is 0 during the hit. Finding 1 afterwards
  // shows that the earlier value is put back, not just cleared.
  canvas.outlineSwitch = 1;
  doc->HitLayerAt(5, 5);
  EXPECT_EQ(canvas.outlineSwitch, 1);

  // The top layer first once it may be hit.
  locked->SetLayerEnabled(1);
  EXPECT_EQ(doc->HitLayerAt(5, 5), firstOf[locked]);

  doc->itsPanes.canvas = nullptr;
  EXPECT_EQ(doc->HitLayerAt(5, 5), nullptr);
}

TEST_F(HitLayerTest, PathParametersFromTheTopLayerDown) {
  // -1 means no hit on that layer. 0.25 has an exact binary form, so comparing for equality is
  // sound.
  canvas.hitParameter = [this](XElement* layer) { return layer == bottom ? 0.25 : -1; };
  EXPECT_EQ(doc->HitPathParameterAt(1, 0, 0), 0.25);
  bottom->SetLayerEnabled(0);
  EXPECT_EQ(doc->HitPathParameterAt(1, 0, 0), -1);
}

TEST_F(LayerServicesTest, MarkingCheckingAndNumberingEveryLayer) {
  EXPECT_TRUE(doc->CheckAllLayers());
  EXPECT_EQ(doc->AnyLayerNeedsUpdate(), 0);
  XGodFather* first = AddLayer();
  XGodFather* second = AddLayer();
  XCurve* a = Add(first);
  XCurve* b = Add(second);
  auto* child = new XCurve();
  child->AttachToAncestor(b, nullptr);
  EXPECT_TRUE(doc->CheckAllLayers());
  EXPECT_EQ(doc->AnyLayerNeedsUpdate(), 0);
  doc->MarkAllLayersForRecalc();
  EXPECT_EQ(a->NeedsRecalc, 1);
  // The mark reaches elements nested inside others, not just those directly in the layer.
  EXPECT_EQ(child->NeedsRecalc, 1);
  EXPECT_EQ(doc->AnyLayerNeedsUpdate(), 1);

  doc->RenumberAllLayers();
  // The column grows by one for each level of nesting. Comparing with the parent keeps the test
  // independent of the column where a layer's elements start.
  EXPECT_EQ(child->CellColumn, b->CellColumn + 1);

  // An undo copy standing in a layer is a damaged document.
  b->UndoCopy = 1;
  EXPECT_ANY_THROW(doc->CheckAllLayers());
  // The copy flag is taken back so that the fixture takes down an undamaged document.
  b->UndoCopy = 0;
}

}  // namespace
