// Layers: the layer information, the layer element's own answers, and where
// the layer meets the element engine (visibility, locks, caches, counts,
// list rows) and the drawing services (the list thumbnail).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/GodFather.h"
#include "document/LayerInfo.h"
#include "elements/CurveElement.h"
#include "elements/DrawingOrder.h"
#include "elements/ElementServices.h"
#include "elements/ElementTrees.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"
#include "tests/document/DocFixture.h"

namespace {

using namespace doc_test;

// Compares the whole colour, not just its components: it must also be RGB, no spot colour, at full
// tint and without a swatch name.
void ExpectRGB(const xColorObj& c, double r, double g, double b) {
  EXPECT_EQ(c.itsModel, kColorModelRGB);
  EXPECT_EQ(c.itsIsSpot, 0);
  EXPECT_DOUBLE_EQ(c.itsComponents[0], r);
  EXPECT_DOUBLE_EQ(c.itsComponents[1], g);
  EXPECT_DOUBLE_EQ(c.itsComponents[2], b);
  EXPECT_EQ(c.itsTint, 1);
  EXPECT_EQ(c.itsSwatchName, nullptr);
}

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.AppendCString(text);
  return s;
}

// Texts come from the application's string tables.
class LayerInfoTest : public AppTest {};
class LayerTest : public AppTest {};

// The layer here stands alone, without a document, so these values come from its constructor.
TEST_F(LayerInfoTest, ANewLayerHasTheDefaultSwitchesColoursAndName) {
  XGodFather layer;
  EXPECT_TRUE(layer.IsLayerVisible());
  EXPECT_TRUE(layer.IsLayerPreview());
  EXPECT_TRUE(layer.IsLayerEnabled());
  EXPECT_TRUE(layer.IsLayerPrinting());
  EXPECT_FALSE(layer.IsLayerExpanded());
  EXPECT_FALSE(layer.IsLayerDimmed());
  EXPECT_FALSE(layer.LayerHasMultiLayerMasks());

  xCFStringHandler name;
  layer.GetLayerName(&name, false);
  EXPECT_EQ(Text(name), "Layer 1");  // base name, word separator, "1"

  xColorObj c;
  ASSERT_TRUE(layer.GetLayerLiveColor(&c));
  ExpectRGB(c, 1, 0.3, 0.3);
  ASSERT_TRUE(layer.GetLayerSelectionColor(&c));
  ExpectRGB(c, 0.3, 0.5, 1);
  ASSERT_TRUE(layer.GetLayerSecondarySelectionColor(&c));
  ExpectRGB(c, 0.6, 0.6, 0.6);

  // The layer as an element.
  EXPECT_EQ(layer.TypeC, 1000);
  EXPECT_TRUE(layer.IsLayer());
  // This field belongs to the layer as an element and is 0, although IsLayerVisible answered true
  // above. That answer comes from the layer information, so the two must not be mixed up.
  EXPECT_EQ(layer.visible, 0);
  EXPECT_EQ(layer.itsDocument, nullptr);
  EXPECT_EQ(layer.GetPreviewImageSize(), 0);
  // The side of the square, in points, that RenderListThumbnail makes; the thumbnail tests below
  // expect 48 by 48.
  EXPECT_EQ(layer.GetListThumbnailSize(), 48);
  EXPECT_EQ(layer.RecalcCurveItself(nullptr, 0, false), 0);
  EXPECT_EQ(layer.EstimatePointCount(nullptr), 0);
  EXPECT_EQ(std::string(layer.GetClassInfo()->name), "XGodFather");
  EXPECT_TRUE(IsKindOf<XElement>(&layer));
}

// Changes one field of each sort, a switch, the name and a colour, then compares with a fresh
// object. IsDifferent looks at the other fields too, so a Reset that disturbed one of them would
// also show.
TEST_F(LayerInfoTest, ResetBringsBackTheDefaultsOfAChangedInfo) {
  XLayerInfoObj info;
  info.SetEnabled(0);
  info.SetDimmed(1);
  xCFStringHandler other = Str("Guides");
  info.SetName(&other);
  xColorObj blue;
  blue.SetRGB(0, nullptr, nullptr, 0, 0, 1);
  info.SetLiveColor(&blue);
  info.Reset();
  XLayerInfoObj fresh;
  EXPECT_FALSE(info.IsDifferent(&fresh));
}

TEST_F(LayerInfoTest, IsDifferentComparesEveryFlagColourAndTheName) {
  XLayerInfoObj a;
  XLayerInfoObj copy;
  copy.CopyFrom(&a);
  EXPECT_FALSE(a.IsDifferent(&copy));
  // Null counts as no difference, so a true answer means there were two objects to compare.
  EXPECT_FALSE(a.IsDifferent(nullptr));

  // Each entry changes one thing in a fresh object, so a difference can come from that field
  // alone. A field added to the layer information needs an entry here, or a comparison that leaves
  // it out goes unnoticed.
  const std::vector<std::pair<const char*, void (*)(XLayerInfoObj*)>> kChanges = {
      {"expanded", [](XLayerInfoObj* i) { i->SetExpanded(1); }},
      {"enabled", [](XLayerInfoObj* i) { i->SetEnabled(0); }},
      {"visible", [](XLayerInfoObj* i) { i->SetVisible(0); }},
      {"preview", [](XLayerInfoObj* i) { i->SetPreview(0); }},
      {"printing", [](XLayerInfoObj* i) { i->SetPrinting(0); }},
      {"dimmed", [](XLayerInfoObj* i) { i->SetDimmed(1); }},
      {"multi-layer masks", [](XLayerInfoObj* i) { i->SetHasMultiLayerMasks(1); }},
      {"selection colour",
       [](XLayerInfoObj* i) {
         xColorObj c;
         c.SetGray(0, nullptr, nullptr, 0.5);
         i->SetSelectionColor(&c);
       }},
      {"name",
       [](XLayerInfoObj* i) {
         xCFStringHandler n = Str("Layer 2");
         i->SetName(&n);
       }},
      {"missing colour",
       [](XLayerInfoObj* i) {
         delete i->itsSecondarySelectionColor;
         // The pointer must be cleared after the delete, or the destructor would delete the colour
         // a second time.
         i->itsSecondarySelectionColor = nullptr;
       }},
  };
  for (const auto& [what, change] : kChanges) {
    XLayerInfoObj b;
    change(&b);
    EXPECT_TRUE(a.IsDifferent(&b)) << what;
    // Asked both ways round, because a missing colour can be on either side of the comparison.
    EXPECT_TRUE(b.IsDifferent(&a)) << what;
    XLayerInfoObj c;
    // The copy has to carry absence as well: for the missing colour, c starts with a colour of its
    // own and must end up without one.
    c.CopyFrom(&b);
    EXPECT_FALSE(c.IsDifferent(&b)) << what;
  }

  // A missing name equals an empty one; a swatch name alone is no difference.
  XLayerInfoObj empty, missing;
  xCFStringHandler none;
  empty.SetName(&none);
  delete missing.itsName;
  missing.itsName = nullptr;
  EXPECT_FALSE(empty.IsDifferent(&missing));
  XLayerInfoObj named;
  named.itsLiveColor->SetSwatchNameC("Red");
  EXPECT_FALSE(a.IsDifferent(&named));
}

TEST_F(LayerInfoTest, TheNameIsAppendedWhenAsked) {
  XGodFather layer;
  xCFStringHandler text = Str("Top: ");
  layer.GetLayerName(&text, true);
  EXPECT_EQ(Text(text), "Top: Layer 1");
  // With false the text is replaced: "Top: Layer 1" becomes "Layer 1", not "Top: Layer 1Layer 1".
  layer.GetLayerName(&text, false);
  EXPECT_EQ(Text(text), "Layer 1");
  layer.GetLayerName(nullptr, true);  // nothing for null

  xCFStringHandler name = Str("Guilloche");
  layer.SetLayerName(&name);
  // A null name is ignored, so the name set just before is the one read back.
  layer.SetLayerName(nullptr);
  layer.GetLayerName(&text, false);
  EXPECT_EQ(Text(text), "Guilloche");
}

TEST_F(LayerInfoTest, InfoIsCopiedInAndOutAndSwitchesForward) {
  XGodFather layer;
  XLayerInfoObj info;
  info.SetPrinting(0);
  info.SetHasMultiLayerMasks(1);
  layer.SetLayerInfo(&info);
  EXPECT_FALSE(layer.IsLayerPrinting());
  EXPECT_TRUE(layer.LayerHasMultiLayerMasks());
  // The layer copies the values into its own object, so the caller keeps its info and may let it
  // go out of scope.
  EXPECT_NE(layer.itsLayerInfo, &info);

  layer.SetLayerExpanded(1);
  layer.SetLayerEnabled(0);
  layer.SetLayerVisible(0);
  layer.SetLayerPreview(0);
  XLayerInfoObj out;
  layer.GetLayerInfo(&out);
  EXPECT_EQ(out.IsExpanded(), 1);
  EXPECT_EQ(out.IsEnabled(), 0);
  EXPECT_EQ(out.IsVisible(), 0);
  EXPECT_EQ(out.IsPreview(), 0);
  // Printing was switched off through SetLayerInfo and must survive the four single switches set
  // after it.
  EXPECT_EQ(out.IsPrinting(), 0);

  xColorObj green;
  green.SetRGB(0, nullptr, nullptr, 0, 1, 0);
  layer.SetLayerLiveColor(&green);
  xColorObj got;
  layer.GetLayerLiveColor(&got);
  EXPECT_TRUE(got.IsEqual(&green, true));

  // Without information every getter answers false and setters do nothing.
  delete layer.itsLayerInfo;
  layer.itsLayerInfo = nullptr;
  EXPECT_FALSE(layer.IsLayerVisible());
  EXPECT_FALSE(layer.IsLayerEnabled());
  EXPECT_FALSE(layer.GetLayerLiveColor(&got));
  layer.SetLayerVisible(1);
  layer.SetLayerLiveColor(&green);
  EXPECT_EQ(layer.itsLayerInfo, nullptr);
  layer.SetLayerInfo(&info);  // made anew
  EXPECT_FALSE(layer.IsLayerPrinting());
}

// A layer by inheritance but with class information of its own, so its class is not exactly
// XGodFather.
class SubLayer : public XGodFather {
  SPIRELLE_CLASS_INFO
};
SPIRELLE_REGISTER_CLASS(SubLayer, XGodFather)

class LayerLike : public XElement {
 public:
  // Answers true without being an XGodFather. Code that cast on the strength of IsLayer alone
  // would read layer information that this object does not have.
  bool IsLayer() const override { return true; }
};

TEST_F(LayerInfoTest, CopyLayerFromTakesOnlyAnotherPlainLayer) {
  XGodFather source;
  source.SetLayerEnabled(0);
  xCFStringHandler name = Str("Source");
  source.SetLayerName(&name);

  SubLayer sub;
  sub.SetLayerEnabled(0);
  LayerLike like;
  XCurve curve;
  // The casts give the list one common element type. The source that is a real layer is disabled,
  // so had it been copied, the target would no longer be enabled.
  for (const XElement* other : {static_cast<const XElement*>(&sub), static_cast<const XElement*>(&like),
                                static_cast<const XElement*>(&curve), static_cast<const XElement*>(nullptr)}) {
    XGodFather target;
    target.CopyLayerFrom(other);
    EXPECT_TRUE(target.IsLayerEnabled());
  }

  XGodFather target;
  target.CopyLayerFrom(&source);
  EXPECT_FALSE(target.IsLayerEnabled());
  xCFStringHandler got;
  target.GetLayerName(&got, false);
  EXPECT_EQ(Text(got), "Source");

  // A parameter copy of a layer brings its information along.
  XGodFather copy;
  copy.CopyParametersFrom(&source, 0);
  EXPECT_FALSE(copy.itsLayerInfo->IsDifferent(source.itsLayerInfo));
  EXPECT_EQ(copy.TypeC, 1000);
}

// The layer's switches reach the elements of the layer.
TEST_F(LayerTest, ElementsFollowTheLayersVisibleAndEnabledSwitches) {
  XGodFather layer;
  auto* curve = new XCurve();
  curve->AttachToAncestor(&layer, nullptr);
  // The child hangs from the curve, not from the layer, so its answers must be found by going up
  // through its parent.
  auto* child = new XCurve();
  child->AttachToAncestor(curve, nullptr);
  EXPECT_TRUE(child->IsLayerVisible());
  EXPECT_FALSE(child->IsLayerLocked());
  EXPECT_FALSE(child->IsEditLocked());

  layer.SetLayerVisible(0);
  EXPECT_FALSE(curve->IsLayerVisible());
  EXPECT_FALSE(child->IsLayerVisible());
  EXPECT_EQ(layer.FindFirstDrawableFrom(kFilterAll), nullptr);  // nothing drawable on a hidden layer
  layer.SetLayerVisible(1);
  EXPECT_EQ(layer.FindFirstDrawableFrom(kFilterAll), curve);  // the layer itself is never drawn

  layer.SetLayerEnabled(0);
  // Locked is the reverse of enabled. The layer gives this answer for itself as well as for the
  // elements below it.
  EXPECT_TRUE(layer.IsLayerLocked());
  EXPECT_TRUE(child->IsLayerLocked());
  EXPECT_TRUE(child->IsEditLocked());
}

TEST_F(LayerTest, TheLayerCountsItselfAndEveryElementForTheFile) {
  XGodFather layer;
  auto* a = new XCurve();
  a->AttachToAncestor(&layer, nullptr);
  auto* b = new XCurve();
  b->AttachToAncestor(&layer, nullptr);
  auto* c = new XCurve();
  c->AttachToAncestor(a, nullptr);
  ElementExportCounts counts{9, 9, 9};  // set to 0 first
  layer.CountForExport(&counts, kExportTree);
  // The four are the layer, a, b and c. As c sits inside a, the count has to go down the whole
  // tree.
  EXPECT_EQ(counts.elements, 4);
  EXPECT_EQ(counts.setkas, 0);
  EXPECT_EQ(counts.images, 0);
}

TEST_F(LayerTest, ALayerHasNoPaintOfItsOwn) {
  XGodFather layer;
  // The style is set to paint both fill and stroke, so the empty answers below cannot come from a
  // style that paints nothing.
  layer.itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  int32_t state = 1;
  EXPECT_EQ(layer.UsesColor(layer.itsPaintStyle->itsStrokePaint, nullptr, &state, 1), nullptr);
  xGradient_or_xColor out;
  xCFStringHandler name = Str("Black");
  EXPECT_EQ(layer.UsesColorName(&name, &out, nullptr, &state), nullptr);
  EXPECT_EQ(layer.GetUsedPlates(), 0);
  CPtrArray<xColorObj> spots(10, true);
  layer.CollectSpotColors(&spots, 1, false);
  EXPECT_EQ(spots.GetCount(), 0);
}

// With a document: the panes, the caches and the pictures.
class LayerWithDocTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    doc = new TestDoc();
    layer = new XGodFather();
    // The document's list now holds the layer, and TearDown deletes just the document. A test that
    // deletes the layer itself must first take it out of the list.
    doc->itsLayers->Append(layer);
  }
  void TearDown() override {
    delete doc;
    DocTest::TearDown();
  }

  // An element of the layer that paints a straight line between the points
  // (a fill-only pen: its painted bounds are its path bounds).
  XCurve* AddLine(double x0, double y0, double x1, double y1) {
    auto* curve = new XCurve();
    curve->AttachToAncestor(layer, nullptr);
    xPaintStyleObject pen;
    pen.itsPaintType = kPaintFill;
    auto* path = new SplinePoints(curve, 0, 0, &pen);
    // The order matters: make room for one segment, write it, then set the count to one. The
    // segment pointer is usable only once the buffer is there.
    path->AllocateBuffer(1, 1);
    PathSegment s{};
    s.p0 = PathPoint{x0, y0};
    // The inner control points lie at one and two thirds of the way, which makes the cubic a
    // straight line. For (0, 0) to (100, 10) they are about (33.3, 3.3) and (66.7, 6.7), so the
    // bounds are those of the end points.
    s.p1 = PathPoint{x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3};
    s.p2 = PathPoint{x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3};
    s.p3 = PathPoint{x1, y1};
    path->GetSegments(1)[0] = s;
    path->SetSegmentCount(1, 1);
    curve->AddSplinePoints(path);
    return curve;
  }

  TestDoc* doc = nullptr;
  XGodFather* layer = nullptr;
};

TEST_F(LayerWithDocTest, SetDocumentTakesTheDocumentsCanvasAndPanes) {
  // Three different tokens, so that a pane stored in the wrong field would be noticed.
  doc->itsPanes.canvas = Token<XGPane>(1);
  doc->itsPanes.cellsPane = Token<XSPane>(2);
  doc->itsPanes.layersList = Token<XLayersList>(3);
  layer->SetDocument(doc);
  EXPECT_EQ(layer->itsDocument, doc);
  EXPECT_EQ(layer->GetDocument(), doc);
  EXPECT_EQ(layer->itsCanvas, doc->itsPanes.canvas);
  EXPECT_EQ(layer->itsCellsPane, doc->itsPanes.cellsPane);
  EXPECT_EQ(layer->itsLayersList, doc->itsPanes.layersList);

  layer->SetDocument(nullptr);  // the panes stay
  EXPECT_EQ(layer->itsDocument, nullptr);
  EXPECT_EQ(layer->itsCanvas, doc->itsPanes.canvas);
  // The tokens are cleared from the layer and the document before the fixture deletes them.
  layer->itsCanvas = nullptr;
  layer->itsCellsPane = nullptr;
  layer->itsLayersList = nullptr;
  doc->itsPanes = DocWindowPanes{};
}

TEST_F(LayerWithDocTest, CachesAreDeletedByTheLayerAndDroppedWhenElementsMove) {
  XCurve* a = AddLine(0, 0, 1, 1);
  XCurve* b = AddLine(0, 0, 2, 2);
  XCachedGraphics* cacheA = Token<XCachedGraphics>(1);
  XCachedGraphics* cacheB = Token<XCachedGraphics>(2);
  layer->itsLayerCacheA = cacheA;
  layer->itsLayerCacheAMark = 1;
  layer->DeleteLayerCacheA();
  EXPECT_EQ(layer->itsLayerCacheA, nullptr);
  EXPECT_EQ(layer->itsLayerCacheAMark, 0);
  // The cache went to the picture services exactly once; the pointer and the mark were cleared
  // along with it.
  EXPECT_EQ(pictures.deletedCaches, (std::vector<XCachedGraphics*>{cacheA}));

  // An element passes the request to its layer.
  layer->itsLayerCacheB = cacheB;
  layer->itsLayerCacheBMark = 1;
  a->DeleteLayerCacheB();
  EXPECT_EQ(layer->itsLayerCacheB, nullptr);
  EXPECT_EQ(layer->itsLayerCacheBMark, 0);

  // Restacking an element drops both caches.
  layer->itsLayerCacheA = cacheA;
  layer->itsLayerCacheB = cacheB;
  pictures.deletedCaches.clear();
  // b was added after a and so is drawn after it. Sent to the back, it becomes the first element
  // drawn after the layer, which is what itsNextDrawn shows.
  b->ChangeDrawingOrder(kCommandSendToBack);
  EXPECT_EQ(layer->itsNextDrawn, b);
  EXPECT_EQ(pictures.deletedCaches, (std::vector<XCachedGraphics*>{cacheA, cacheB}));
  EXPECT_EQ(layer->itsLayerCacheA, nullptr);
  EXPECT_EQ(layer->itsLayerCacheB, nullptr);

  // The destructor deletes what is left.
  layer->itsLayerCacheA = cacheA;
  pictures.deletedCaches.clear();
  // The layer must leave the list before it is deleted, and the member is cleared, so that
  // TearDown does not meet a deleted layer.
  doc->itsLayers->Remove(layer);
  delete layer;
  layer = nullptr;
  // Cache B was already null, and no deletion is asked for a null cache.
  EXPECT_EQ(pictures.deletedCaches, (std::vector<XCachedGraphics*>{cacheA}));
}

TEST_F(LayerWithDocTest, AnEmptyLayersThumbnailIsTheBlankSquare) {
  layer->RenderListThumbnail();  // no canvas: nothing
  EXPECT_TRUE(pictures.worlds.empty());

  layer->itsCanvas = Token<XGPane>(1);
  layer->RenderListThumbnail();
  ASSERT_EQ(pictures.worlds.size(), 1u);
  const FakePictures::World& w = pictures.worlds[0];
  EXPECT_EQ(w.width, 48);
  EXPECT_EQ(w.height, 48);
  EXPECT_EQ(w.format, 2);
  EXPECT_TRUE(w.clear);
  EXPECT_EQ(w.scale, 1);  // no layers list: scale 1
  ASSERT_EQ(pictures.snapshots.size(), 1u);
  EXPECT_EQ(pictures.snapshots[0].first, layer);
  EXPECT_EQ(pictures.snapshots[0].second, 0);
  EXPECT_TRUE(pictures.composed.empty());  // nothing is drawn
  // The world is a temporary: it is deleted once the snapshot has been taken from it.
  EXPECT_EQ(pictures.deletedWorlds, 1);

  // At the layers list's backing scale.
  layer->itsLayersList = Token<XLayersList>(2);
  layer->RenderListThumbnail();
  EXPECT_EQ(pictures.worlds[1].scale, 2);
  layer->itsCanvas = nullptr;
  layer->itsLayersList = nullptr;

  // Without the drawing services nothing happens.
  InstallLayerPictures(nullptr);
  // The canvas is set again so that the services are the one thing missing; without it the call
  // would return early, as at the start of this test.
  layer->itsCanvas = Token<XGPane>(1);
  layer->RenderListThumbnail();
  EXPECT_EQ(pictures.worlds.size(), 2u);
  layer->itsCanvas = nullptr;
}

TEST_F(LayerWithDocTest, AWideLayerIsCentredVerticallyAndKeptWhenIncomplete) {
  AddLine(0, 0, 100, 10);
  layer->itsCanvas = Token<XGPane>(1);

  layer->RenderListThumbnail();
  // Scale: the smaller of 47/10 and 47/100. The view rectangle (0, 0, 4.7,
  // 47) taken outward is (0, 0, 5, 47), 42 wider than high: 21 above and
  // below.
  ASSERT_EQ(pictures.composed.size(), 1u);
  const IntRect& r = pictures.composed[0];
  // The rectangle (0, 0, 5, 47) is in the order top, left, bottom, right. The spare 42 is split in
  // two: top 0 - 21 = -21 and bottom 5 + 21 = 26, which makes it 47 both ways.
  EXPECT_EQ(r.top, -21);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 26);
  EXPECT_EQ(r.right, 47);
  // The zoom is in percent: the scale 0.47 times 100.
  EXPECT_DOUBLE_EQ(pictures.zooms[0], 47);
  ASSERT_EQ(pictures.snapshots.size(), 1u);  // complete: the new thumbnail

  // A composition that does not complete keeps the previous thumbnail.
  pictures.composeResult = 1;
  layer->RenderListThumbnail();
  EXPECT_EQ(pictures.composed.size(), 2u);
  EXPECT_EQ(pictures.snapshots.size(), 1u);
  // The world is deleted on this path too, though no snapshot was taken from it.
  EXPECT_EQ(pictures.deletedWorlds, 2);
  layer->itsCanvas = nullptr;
}

TEST_F(LayerWithDocTest, ATallLayerIsCentredHorizontally) {
  AddLine(10, 20, 13, 50);  // 3 wide, 30 high
  layer->itsCanvas = Token<XGPane>(1);
  layer->RenderListThumbnail();
  // Scale 47/30: the view (31.33, 15.67, 78.33, 20.37) outward is
  // (31, 15, 79, 21): 48 high, 6 wide, 21 either side.
  ASSERT_EQ(pictures.composed.size(), 1u);
  const IntRect& r = pictures.composed[0];
  EXPECT_EQ(r.top, 31);
  EXPECT_EQ(r.bottom, 79);
  // Left is 15 - 21 = -6 and right 21 + 21 = 42, so the square is 48 wide like its height. It is
  // 48 and not 47 because rounding outward moved both the top and the bottom edge.
  EXPECT_EQ(r.left, 15 - 21);
  EXPECT_EQ(r.right, 21 + 21);
  EXPECT_DOUBLE_EQ(pictures.zooms[0], 4700.0 / 30);
  layer->itsCanvas = nullptr;
}

// Mended: a layer that paints only a point has bounds of no extent; the
// fitted scale would be infinite. It is drawn at 100% instead.
TEST_F(LayerWithDocTest, ALayerOfNoExtentIsDrawnAtFullSize) {
  AddLine(5, 5, 5, 5);
  layer->itsCanvas = Token<XGPane>(1);
  layer->RenderListThumbnail();
  ASSERT_EQ(pictures.zooms.size(), 1u);
  EXPECT_EQ(pictures.zooms[0], 100);
  // At 100% the point stays at (5, 5). Width and height are both 0, so the centring has nothing to
  // share out and moves neither edge.
  EXPECT_EQ(pictures.composed[0].top, 5);
  EXPECT_EQ(pictures.composed[0].left, 5);
  layer->itsCanvas = nullptr;
}

// The row callback captures nothing and reports through this list, so the list must be emptied
// before each new range.
std::vector<const XElement*> gDrawnRows;

TEST_F(LayerWithDocTest, ARangeOfListRowsRunsThroughTheExpandedLayerToItsOwnRow) {
  ElementPaneServices services;
  services.DrawItemRow = [](XLayersList*, XElement* element, XGDrawContext*) { gDrawnRows.push_back(element); };
  InstallElementPaneServices(services);
  XCurve* a = AddLine(0, 0, 1, 1);
  XCurve* b = AddLine(0, 0, 1, 1);
  for (XElement* x : {static_cast<XElement*>(layer), static_cast<XElement*>(a), static_cast<XElement*>(b)})
    x->itsLayersList = Token<XLayersList>(1);

  // Expanded: the chain first (from b on), then the layer, where the range ends.
  layer->SetLayerExpanded(1);
  // The two flags carry the state of the range from one call to the next: started once the first
  // row has been met, done once the last has been drawn.
  bool started = false, done = false;
  gDrawnRows.clear();
  layer->DrawListRowsInRange(b, layer, &started, &done, nullptr);
  // a comes before b in the chain, so it is passed over while the range has not started. The
  // layer's own row comes after those of its elements.
  EXPECT_EQ(gDrawnRows, (std::vector<const XElement*>{b, layer}));
  EXPECT_TRUE(done);

  // Collapsed: the layer's row alone; a range that has ended draws nothing.
  layer->SetLayerExpanded(0);
  // A new range needs both flags reset; with done left true nothing would be drawn, as the second
  // call below shows.
  started = done = false;
  gDrawnRows.clear();
  layer->DrawListRowsInRange(layer, layer, &started, &done, nullptr);
  EXPECT_EQ(gDrawnRows, (std::vector<const XElement*>{layer}));
  layer->DrawListRowsInRange(layer, layer, &started, &done, nullptr);
  EXPECT_EQ(gDrawnRows.size(), 1u);
  for (XElement* x : {static_cast<XElement*>(layer), static_cast<XElement*>(a), static_cast<XElement*>(b)})
    x->itsLayersList = nullptr;
}

}  // namespace
