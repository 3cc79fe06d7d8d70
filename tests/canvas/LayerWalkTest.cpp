// The layer composition and its walks over real documents: pending updates,
// drawing states in the job's pass, clipping masks and cuts, hidden layers
// and raster images by pass; and the bitmaps and hit tests built on them.
#include <gtest/gtest.h>

#include <cstring>

#include "CanvasTestSupport.h"
#include "document/DocPanels.h"
#include "element_kinds/Group.h"
#include "foundation/FileSystemObject.h"
#include "foundation/Threads.h"
#include "host/PngImage.h"
#include "elements/ElementAngles.h"
#include "images/PlacedImage.h"
#include "platform/CachedGraphics.h"
#include "tests/support/TempDir.h"
#include "output/PathOutput.h"

using namespace canvas_test;

namespace {

// Page 300 x 200, margin 20: at 72 dpi the page bitmap's pixel (x, y) shows
// the document point (x - 150 + 0.5, 100 - y - 0.5).
int PageX(double x) { return static_cast<int>(x + 150); }
int PageY(double y) { return static_cast<int>(100 - y); }

class LayerWalkTest : public CanvasTest {
 protected:
  std::unique_ptr<u_XGWorld> Page(double dpi = 72) { return std::unique_ptr<u_XGWorld>(pane->RenderPageBitmap(dpi)); }
  int InkAt(const u_XGWorld* w, double x, double y) { return Darkness(w, PageX(x), PageY(y)); }
};

TEST_F(LayerWalkTest, PageBitmapSizesAndTheResolution) {
  XGodFather* layer = AddLayer("L");
  AddCircle(layer, 0, 0, 50, Pen(3, kPaintStroke, Grey(1), Grey(0)));
  auto at72 = Page(0);
  ASSERT_NE(at72, nullptr);
  EXPECT_EQ(at72->GetWidth(), 300);
  EXPECT_EQ(at72->GetRows(), 200);
  auto at144 = Page(144);
  ASSERT_NE(at144, nullptr);
  EXPECT_EQ(at144->GetWidth(), 600);
  EXPECT_EQ(at144->GetRows(), 400);
  // The circle's stroke is where the geometry says, at both resolutions.
  EXPECT_GT(InkAt(at72.get(), 50, 0), 100);
  EXPECT_EQ(InkAt(at72.get(), 0, 0), 0);
  EXPECT_GT(Darkness(at144.get(), 2 * (150 + 50), 2 * 100), 100);
  // Twice the resolution, four times the ink (within antialiasing).
  const double ratio = static_cast<double>(InkSum(at144.get())) / static_cast<double>(InkSum(at72.get()));
  EXPECT_NEAR(ratio, 4, 0.4);
}

TEST_F(LayerWalkTest, AFailedAllocationAnswersNone) {
  // 600 million pixels across: the row would not fit 32 bits of bytes.
  MakeCanvas(6e8, 10, 0, 0);
  AddLayer("L");
  EXPECT_EQ(pane->RenderPageBitmap(72), nullptr);
}

TEST_F(LayerWalkTest, APendingUpdateStopsTheWalk) {
  XGodFather* layer = AddLayer("L");
  XCurve* e = AddCircle(layer, 0, 0, 50, Pen(2, kPaintStroke, Grey(1), Grey(0)));
  e->NeedsRedraw = 1;
  u_XGWorld world(IntRect{20, 20, 220, 320}, kWorldOpaqueRGB, false);
  XGDrawContext ctx;
  const IntRect area{20, 20, 220, 320};
  XGDrawContext::Init(&ctx, nullptr, &area, &world, 0, pane.get());
  EXPECT_EQ(pane->ComposeLayers(&ctx, layer, kLayerPassPageBitmap, nullptr, 0), kWalkPending);
  XGDrawContext::Release(&ctx);
  // The page bitmap drawn all the same shows nothing of it.
  auto page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(InkSum(page.get()), 0);
}

TEST_F(LayerWalkTest, TheJobsPassDrawsOnlyChangedElements) {
  XGodFather* layer = AddLayer("L");
  XCurve* drawn = AddCircle(layer, -80, 0, 30, Pen(3, kPaintStroke, Grey(1), Grey(0)));
  XCurve* changed = AddCircle(layer, 80, 0, 30, Pen(3, kPaintStroke, Grey(1), Grey(0)));
  Settle(drawn, kDrawStateDrawn);
  Settle(changed, kDrawStateChanged);
  XCachedGraphics* target = pane->GetCache(kCacheDocument);
  const IntRect bounds{0, 0, 240, 340};
  target->Allocate(&bounds, 1);
  XGDrawContext holder;
  XGDrawContext::InitForCache(&holder, target, 0, false, pane.get());
  EXPECT_EQ(pane->DrawLayers(&holder, kLayerPassJob, 0, target, 1), 0);
  XGDrawContext::Release(&holder);
  // Canvas pixel of document (x, y): (x + 170, 120 - y).
  u_XGWorld* w = target->GetWorld();
  EXPECT_EQ(Darkness(w, -80 + 30 + 170, 120), 0) << "state 0 is not drawn again";
  EXPECT_GT(Darkness(w, 80 + 30 + 170, 120), 100);
  EXPECT_EQ(changed->DrawState, kDrawStateDrawn);
  // The canvas job's body completes the document picture.
  XGCanvasJob job{doc.get(), target, reinterpret_cast<XElement*>(1), nullptr};
  changed->DrawState = kDrawStateToDraw;
  EXPECT_EQ(pane->RenderCanvasJob(&job), 2);
  EXPECT_EQ(pane->itsComposedValid, 1);
  EXPECT_EQ(pane->RenderCanvasJob(&job), 2);
}

// A group clipped by a circle of mask mode 1, filled grey and stroked black
// 4 wide, over a white member larger than the mask.
class MaskTest : public LayerWalkTest {
 protected:
  XCurve* Build(PenPaintType maskType) {
    XGodFather* layer = AddLayer("L");
    auto* group = Add(layer, new XGroupObject());
    XCurve* mask = AddCircle(layer, 0, 0, 40, Pen(4, maskType, Grey(1), Grey(0.5)), group);
    XCurve* member = AddCircle(layer, 0, 0, 80, Pen(1, kPaintFill, Grey(0), Grey(0)), group);
    group->SetClippingMask(mask, 1);
    Settle(group);
    Settle(mask);
    Settle(member);
    return mask;
  }
};

TEST_F(MaskTest, FillAndStrokeMaskDrawsFillBeforeAndStrokeAfterItsMembers) {
  Build(kPaintFillAndStroke);
  auto page = Page();
  ASSERT_NE(page, nullptr);
  // The member covers the mask's fill inside: white at the centre.
  EXPECT_LT(InkAt(page.get(), 0, 0), 20);
  // The stroke comes after: black on both sides of the edge.
  EXPECT_GT(InkAt(page.get(), 39, 0.5), 150);
  EXPECT_GT(InkAt(page.get(), 41, 0.5), 150);
  // The member is clipped: paper beyond the stroke.
  EXPECT_EQ(InkAt(page.get(), 60, 0), 0);
}

TEST_F(MaskTest, FillOnlyMaskDrawsNoStroke) {
  Build(kPaintFill);
  auto page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_LT(InkAt(page.get(), 0, 0), 20);
  EXPECT_LT(InkAt(page.get(), 41.5, 0.5), 20);
  EXPECT_EQ(InkAt(page.get(), 60, 0), 0);
}

// Counts the raster pixels drawn; an element that says it is a raster image.
class CountingPane : public XGPane {
 public:
  using XGPane::XGPane;
  int32_t DrawImageElementPixels(XGDrawContext*, XElement*, int32_t, int32_t) override {
    ++rasterDraws;
    return 0;
  }
  int rasterDraws = 0;
};

class RasterStandIn : public XCurve {
 public:
  bool IsRasterImage() const override { return true; }
};

TEST_F(LayerWalkTest, HiddenLayersAndRasterImagesByPass) {
  doc->itsPanes.canvas = nullptr;
  pane = std::make_unique<CountingPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, 300, 200, 20, 10, doc.get(),
                                        nullptr);
  doc->itsPanes.canvas = pane.get();
  auto* counting = static_cast<CountingPane*>(pane.get());
  XGodFather* layer = AddLayer("L");
  AddCircle(layer, 0, 0, 50, Pen(3, kPaintStroke, Grey(1), Grey(0)));
  auto* image = Add(layer, new RasterStandIn());
  auto curve = Circle(0, 0, 10);
  GivePaths(image, curve.get(), Pen(1, kPaintFill, Grey(1), Grey(1)));
  Settle(image);

  // Pass 4 (the page bitmap) draws no raster image; pass 6 (a preview) does.
  auto page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_GT(InkSum(page.get()), 0);
  EXPECT_EQ(counting->rasterDraws, 0);
  host::Image preview;
  double zoom = 0;
  EXPECT_TRUE(pane->RenderPreviewBitmap(64, &zoom, true, 1, &preview));
  EXPECT_EQ(counting->rasterDraws, 1);

  // A hidden layer: skipped by the page bitmap and the previews, drawn by
  // the other passes (the layer's list picture).
  layer->SetLayerVisible(0);
  page = Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(InkSum(page.get()), 0);
  u_XGWorld world(IntRect{0, 0, 240, 340}, kWorldOpaqueRGB, false);
  const IntRect area{0, 0, 240, 340};
  ASSERT_NE(GetLayerPictures(), nullptr);
  EXPECT_EQ(GetLayerPictures()->ComposeLayer(&world, &area, pane.get(), layer, 100), 0);
  EXPECT_GT(InkSum(&world), 0);
}

TEST_F(LayerWalkTest, PreviewBitmapSizeAndZoom) {
  MakeCanvas(600, 400, 0, 0);
  XGodFather* layer = AddLayer("L");
  AddCircle(layer, 0, 0, 150, Pen(6, kPaintStroke, Grey(1), Grey(0)));
  host::Image image;
  double zoom = 0;
  ASSERT_TRUE(pane->RenderPreviewBitmap(101, &zoom, true, 1, &image));
  EXPECT_EQ(image.GetWidth(), 102);
  EXPECT_EQ(image.GetHeight(), 68);
  EXPECT_NEAR(zoom, 100.0 * 100 / 600, 1e-9);
  // Other kinds draw no layers but still make the picture.
  EXPECT_TRUE(pane->RenderPreviewBitmap(101, &zoom, true, 7, &image));
  EXPECT_FALSE(pane->RenderPreviewBitmap(0, &zoom, false, 1, &image));
}

// The element inspector: its inspected element and its working copy.
class TestInspector : public DocInspectorSide {
 public:
  XElement* inspected = nullptr;
  XElement* working = nullptr;
  XElement* GetInspectedElement() override { return inspected; }
  XElement* GetWorkingElement(int32_t which) override { return which == 0 ? working : nullptr; }
  int32_t InspectElement(XElement*, int32_t) override { return 0; }
  void EndInspection() override {}
  void RefreshInspector() override {}
  void UpdateTabControls() override {}
  void SelectWindow() override {}
  CBureaucrat* GetSupervisor() override { return nullptr; }
  void SetSupervisor(CBureaucrat*) override {}
};

class PathAnswer : public XCurve {
 public:
  double GetHitDistance(void*, XGPane*, const PathPoint&) override { return 0.25; }
};

TEST_F(LayerWalkTest, HitTestsSkipLockedAndHiddenLayers) {
  XGodFather* layer = AddLayer("L");
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  XCurve* below = AddCircle(layer, 0, 0, 50, Pen(4, kPaintStroke, Grey(1), Grey(0)));
  XCurve* above = AddCircle(layer, 0, 0, 50, Pen(4, kPaintStroke, Grey(1), Grey(0)));
  // View point of the document point (50, 0): (220, 120).
  EXPECT_EQ(pane->HitTestElementList(layer, 220, 120), above) << "topmost first";
  EXPECT_EQ(pane->HitTestElementList(layer, 170, 120), nullptr);
  EXPECT_EQ(pane->HitTestElementAtView(220, 120), above);
  EXPECT_EQ(pane->HitTestElementList(nullptr, 220, 120), nullptr);
  // A frame point of the scrolled, zoomed canvas.
  pane->SetZoom(400, false, nullptr, nullptr);
  pane->ScrollToDocumentPoint(20, 40);
  IntPoint frame;
  pane->DocumentToFramePoint(&frame, 50, 0);
  EXPECT_EQ(pane->HitTestElementAt(frame), above);
  pane->DocumentToFramePoint(&frame, 40, 0);
  EXPECT_EQ(pane->HitTestElementAt(frame), nullptr);
  pane->SetZoom(100, false, nullptr, nullptr);

  auto* answering = Add(layer, new PathAnswer());
  auto curve = Circle(0, 0, 5);
  GivePaths(answering, curve.get(), Pen(1, kPaintStroke, Grey(1), Grey(0)));
  EXPECT_EQ(pane->HitTestPathParameter(layer, nullptr, 220, 120), 0.25);

  // Locked: no element hit; the path parameter still answers.
  layer->SetLayerEnabled(0);
  EXPECT_EQ(pane->HitTestElementList(layer, 220, 120), nullptr);
  EXPECT_EQ(pane->HitTestPathParameter(layer, nullptr, 220, 120), 0.25);
  // Hidden: neither.
  layer->SetLayerEnabled(1);
  layer->SetLayerVisible(0);
  EXPECT_EQ(pane->HitTestElementList(layer, 220, 120), nullptr);
  EXPECT_EQ(pane->HitTestPathParameter(layer, nullptr, 220, 120), -1);
  (void)below;
}

TEST_F(LayerWalkTest, TheWorkingCopyAnswersOverADocumentElementAboveIt) {
  XGodFather* layer = AddLayer("L");
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  XCurve* inspected = AddCircle(layer, -60, 0, 20, Pen(4, kPaintStroke, Grey(1), Grey(0)));
  XCurve* top = AddCircle(layer, 0, 0, 50, Pen(4, kPaintStroke, Grey(1), Grey(0)));
  // The working copy, in a layer of the inspector's own, has moved under
  // the top element's edge.
  auto own = std::make_unique<XGodFather>();
  own->SetDocument(doc.get());
  own->SetLayerVisible(1);
  own->SetLayerEnabled(1);
  own->itsCanvas = pane.get();
  auto working = std::make_unique<XCurve>();
  working->itsCanvas = pane.get();
  working->AttachToAncestor(own.get(), nullptr);
  auto curve = Circle(30, 0, 20);
  GivePaths(working.get(), curve.get(), Pen(4, kPaintStroke, Grey(1), Grey(0)));
  Settle(working.get());
  TestInspector inspector;
  inspector.inspected = inspected;
  inspector.working = working.get();
  InstallDocInspectorSide(&inspector);
  EXPECT_EQ(pane->HitTestElementAtView(220, 120), inspected);  // document (50, 0)
  InstallDocInspectorSide(nullptr);
  EXPECT_EQ(pane->HitTestElementAtView(220, 120), top);
}

}  // namespace



namespace {

// A placed image's pixels come into the layer's picture at its place on the
// page (the raster walk and the view mapping of the draw context), and stay
// out of the page bitmap.
TEST_F(LayerWalkTest, RasterImagePixelsLandAtTheirPlace) {
  testsupport::TempDir dir;
  host::RasterImage png;
  png.width = 40;
  png.height = 30;
  png.rgba.assign(40 * 30 * 4, 255);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c) png.rgba[(static_cast<size_t>(y) * 40 + x) * 4 + c] = 0;
  const std::string path = (dir / "half.png").string();
  ASSERT_TRUE(host::WritePngFile(path, png));
  XGodFather* layer = AddLayer("L");
  auto* image = Add(layer, new XImage());
  image->Resolution = 72;
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  ASSERT_EQ(image->SetFileReference(&file, false), 0);
  image->MarkForRecalc();
  ASSERT_EQ(image->RecalcCurveItself(nullptr, 1, true), 0);
  Settle(image);
  xBoundsRect place;
  image->GetPageRect(&place);
  ASSERT_NEAR(place.right - place.left, 40, 1);

  u_XGWorld world(IntRect{0, 0, 240, 340}, kWorldOpaqueRGB, false);
  const IntRect area{0, 0, 240, 340};
  ASSERT_EQ(GetLayerPictures()->ComposeLayer(&world, &area, pane.get(), layer, 100), 0);
  // Canvas pixel of document (x, y): (x + 170, 120 - y). The left half is
  // black, the right half white.
  const double midY = (place.top + place.bottom) / 2;
  const int row = static_cast<int>(120 - midY);
  EXPECT_GT(Darkness(&world, static_cast<int>(place.left + 10 + 170), row), 200);
  EXPECT_LT(Darkness(&world, static_cast<int>(place.left + 30 + 170), row), 30);
  // Nothing outside the image.
  EXPECT_EQ(Darkness(&world, static_cast<int>(place.left - 10 + 170), row), 0);
  // Raster images are not drawn into page bitmaps.
  std::unique_ptr<u_XGWorld> page(pane->RenderPageBitmap(72));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(InkSum(page.get()), 0);
}

// A click of the select tool selects a placed image where its rotated
// frame lies, and nothing just outside it.
TEST_F(LayerWalkTest, TheSelectToolSelectsAPlacedImageInsideItsRotatedFrame) {
  testsupport::TempDir dir;
  host::RasterImage png;
  png.width = 40;
  png.height = 30;
  png.rgba.assign(40 * 30 * 4, 128);
  const std::string path = (dir / "grey.png").string();
  ASSERT_TRUE(host::WritePngFile(path, png));
  XGodFather* layer = AddLayer("L");
  auto* image = Add(layer, new XImage());
  image->Resolution = 72;
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  ASSERT_EQ(image->SetFileReference(&file, false), 0);
  // 40 x 30 units at 72 dpi, centred on (30, 10) and turned a quarter:
  // x 15..45, y -10..30 (unturned it would cover x 10..50, y -5..25).
  image->CenterX = 30;
  image->CenterY = 10;
  SetElementAngle(image, ElementAngle::kRotation, 90);
  image->MarkForRecalc();
  ASSERT_EQ(image->RecalcCurveItself(nullptr, 1, true), 0);
  Settle(image);
  doc->SetTool(kToolSelect);
  struct Probe {
    double x, y;
    bool selects;
  };
  const Probe probes[] = {
      {30, 10, true}, {30, 28, true}, {16, -8, true}, {44, 29, true},
      {30, 31, false},  // above the turned frame
      {48, 10, false},  // inside the unturned frame only
      {12, 20, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    doc->SelectNone(nullptr);
    IntPoint frame;
    pane->DocumentToFramePoint(&frame, p.x, p.y);
    EXPECT_EQ(pane->HitTestElementAt(frame), p.selects ? image : nullptr);
    pane->BeginTracking(frame, nullptr);
    pane->EndTracking(frame, nullptr, false);
    EXPECT_EQ(doc->GetFirstSelected(), p.selects ? image : nullptr);
  }
}

}  // namespace

namespace {

// Every pixel byte of two worlds of the same size (the rows' padding aside).
bool SamePixels(const u_XGWorld* a, const u_XGWorld* b) {
  if (a->GetWidth() != b->GetWidth() || a->GetRows() != b->GetRows()) return false;
  for (int32_t r = 0; r < a->GetRows(); ++r)
    if (std::memcmp(a->GetPixels() + int64_t(r) * a->GetRowBytes(), b->GetPixels() + int64_t(r) * b->GetRowBytes(),
                    size_t(a->GetWidth()) * 4) != 0)
      return false;
  return true;
}

}  // namespace

TEST_F(LayerWalkTest, APageDrawnInBandsIsTheWholePageByteForByte) {
  // Rosettes of thin and thick pens crossing every band edge, a filled
  // circle and a line of a pen that does not land on whole pixels.
  XGodFather* layer = AddLayer("L");
  for (int32_t i = 0; i < 6; ++i)
    AddRosette(layer, 30 + 11 * i, 7 + i, Pen(0.3 + 0.7 * i, kPaintStroke, Grey(0.2 + 0.15 * i), Grey(0)));
  AddCircle(layer, 60, -30, 23.3, Pen(1, kPaintFill, Grey(0), Grey(0.4)));
  AddCircle(layer, -70, 40, 17.7, Pen(2.71, kPaintFillAndStroke, Grey(0.9), Grey(0.3)));
  struct Case {
    double dpi;
    int32_t bandRows;
    bool transparent;
    bool sheet;
  };
  // Bands of one row, of odd heights, of more rows than the page, at
  // resolutions whose scale is not a whole number.
  const Case cases[] = {{72, 1, false, false},  {72, 7, true, true},    {150, 64, false, true},
                        {301, 37, true, false}, {301, 5000, false, false}, {1200.5, 211, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi, bands of " << c.bandRows << " rows");
    GetCanvasSettings().exportTransparent = c.transparent;
    GetCanvasSettings().exportPageSheet = c.sheet;
    std::unique_ptr<u_XGWorld> whole(pane->RenderPageBitmapInBands(c.dpi, 0));
    std::unique_ptr<u_XGWorld> banded(pane->RenderPageBitmapInBands(c.dpi, c.bandRows));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(banded, nullptr);
    EXPECT_GT(InkSum(whole.get()), 0);
    EXPECT_TRUE(SamePixels(whole.get(), banded.get()));
  }
  // The export's own choice of bands, with several processors and one.
  GetCanvasSettings() = CanvasSettings{};
  std::unique_ptr<u_XGWorld> whole(pane->RenderPageBitmapInBands(300, 0));
  for (int32_t processors : {1, 3, 8}) {
    SetProcessorCountOverride(processors);
    std::unique_ptr<u_XGWorld> page(pane->RenderPageBitmap(300));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(SamePixels(whole.get(), page.get())) << processors << " processors";
  }
  SetProcessorCountOverride(0);
}
