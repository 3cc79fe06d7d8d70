// An element's preview and list thumbnail, drawn through a drawing context
// over the picture's offscreen world. The canvas is not here: the drawing
// context stands on the real screen output target over the world's own
// graphics context, with view coordinates = document coordinates x scale.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "OffscreenCanvas.h"
#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "elements/ElementServices.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"
#include "host/Graphics.h"
#include "output/GraphicsOutputPane.h"
#include "output/PathOutput.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"
#include "platform/ThumbnailImage.h"

using namespace output_test;

namespace {

// The drawing context of a picture: the shared stand-in over the picture's
// offscreen world.
using offscreen_canvas::gStop;
using offscreen_canvas::kCanvas;
using offscreen_canvas::kDocument;

// The kind of a curve's own path (painted with width by its pen).
constexpr int32_t kCurvePathKind = 1;

xPaintStyleObject StrokePen(double width, double grey) {
  xPaintStyleObject pen = Pen(width, kPaintStroke);
  xColorObj colour;
  colour.SetRGB(0, nullptr, nullptr, grey, grey, grey);
  pen.itsStrokePaint->SetColor(&colour);
  return pen;
}

// A curve element of one closed path through the points, stroked with the
// pen, on the test canvas, with nothing pending.
class Curve {
 public:
  Curve(const std::vector<PathPoint>& points, const xPaintStyleObject& pen) {
    element.itsCanvas = kCanvas;
    element.NeedsRecalc = element.NeedsRebuild = element.NeedsRedraw = 0;
    element.itsPaintStyle->CopyFrom(&pen);
    if (points.empty()) return;
    std::vector<PathSegment> segments;
    for (size_t i = 0; i < points.size(); ++i) segments.push_back(Line(points[i], points[(i + 1) % points.size()]));
    auto* compound = new CompoundSplineObject(&pen);
    SplinePoints* path = MakePath(segments, true, pen).release();
    path->SetPathKind(kCurvePathKind);
    path->ComputeStrokeBounds(0);
    compound->AppendPath(path);
    element.AppendSpline(compound);
  }
  XCurve element;
};

std::vector<PathPoint> Square(double h) { return {{-h, -h}, {h, -h}, {h, h}, {-h, h}}; }

// A rosette: r = 10 + 6 cos(7 t), sampled finely.
std::vector<PathPoint> Rosette() {
  std::vector<PathPoint> points;
  for (int i = 0; i < 700; ++i) {
    const double t = 2 * M_PI * i / 700;
    const double r = 10 + 6 * std::cos(7 * t);
    points.push_back({r * std::cos(t), r * std::sin(t)});
  }
  return points;
}

int Grey(const XThumbnailCGImage* holder, int x, int y) {
  const host::Image image = holder->CopyImage(nullptr);
  return image.ReadPixel(x, y).green;
}

class ElementPicture : public testing::Test {
 protected:
  void SetUp() override {
    offscreen_canvas::Install();
    gStop = false;
  }
  void TearDown() override { gStop = false; }
};

}  // namespace

TEST_F(ElementPicture, LayerHasNoPreviewAndAFortyEightPointThumbnail) {
  XGodFather layer;
  layer.itsCanvas = kCanvas;
  EXPECT_EQ(layer.GetPreviewImageSize(), 0);
  EXPECT_EQ(layer.GetListThumbnailSize(), 48);
  layer.XElement::RenderPreviewImage();
  EXPECT_EQ(layer.PreviewImage, nullptr);
}

TEST_F(ElementPicture, EmptyStrokeBoundsGiveABlankPicture) {
  Curve empty({}, StrokePen(1, 0));
  empty.element.RenderPreviewImage();
  ASSERT_NE(empty.element.PreviewImage, nullptr);
  EXPECT_TRUE(empty.element.PreviewImage->HasImage());
  EXPECT_EQ(empty.element.PreviewImage->IsStale(), 0);
  int width = 0, height = 0;
  ASSERT_TRUE(empty.element.PreviewImage->GetSize(&width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(Grey(empty.element.PreviewImage, 32, 32), 255);
  EXPECT_EQ(Grey(empty.element.PreviewImage, 0, 0), 255);
}

TEST_F(ElementPicture, WhiteCurveShowsOnGreyBlackCurveOnNone) {
  // A square of side 20 stroked 2 wide: stroke bounds -11 .. 11, fitted into
  // 63 pixels (scale 63 / 22) and centred: the left stroke covers columns
  // 0.5 .. 6.2 of row 32; the centre is inside, unpainted.
  const int background = int(std::lround(0.54 * 255));
  Curve white(Square(10), StrokePen(2, 1));
  white.element.RenderPreviewImage();
  ASSERT_NE(white.element.PreviewImage, nullptr);
  EXPECT_NEAR(Grey(white.element.PreviewImage, 32, 32), background, 1);
  EXPECT_GT(Grey(white.element.PreviewImage, 3, 32), 250);

  Curve black(Square(10), StrokePen(2, 0));
  black.element.RenderPreviewImage();
  ASSERT_NE(black.element.PreviewImage, nullptr);
  EXPECT_EQ(Grey(black.element.PreviewImage, 32, 32), 255);
  EXPECT_LT(Grey(black.element.PreviewImage, 3, 32), 5);

  // The list thumbnail is drawn the same way at 18 points.
  black.element.RenderListThumbnail();
  ASSERT_NE(black.element.ListThumbnail, nullptr);
  int width = 0, height = 0;
  ASSERT_TRUE(black.element.ListThumbnail->GetSize(&width, &height));
  EXPECT_EQ(width, 18);
  EXPECT_EQ(height, 18);
}

TEST_F(ElementPicture, NothingWithoutCanvasPendingUpdateOrAfterStop) {
  Curve noCanvas(Square(10), StrokePen(2, 0));
  noCanvas.element.itsCanvas = nullptr;
  noCanvas.element.EnsurePreviewImages();
  EXPECT_EQ(noCanvas.element.PreviewImage, nullptr);
  EXPECT_EQ(noCanvas.element.ListThumbnail, nullptr);

  Curve pending(Square(10), StrokePen(2, 0));
  pending.element.NeedsRecalc = 1;
  pending.element.EnsurePreviewImages();
  EXPECT_EQ(pending.element.PreviewImage, nullptr);
  EXPECT_EQ(pending.element.ListThumbnail, nullptr);
  pending.element.NeedsRecalc = 0;
  pending.element.EnsurePreviewImages();
  ASSERT_NE(pending.element.ListThumbnail, nullptr);
  EXPECT_TRUE(pending.element.ListThumbnail->HasImage());
  EXPECT_TRUE(pending.element.PreviewImage->HasImage());
  // With a recalculation pending again the pictures stay as they are.
  pending.element.NeedsRecalc = 1;
  pending.element.EnsurePreviewImages();
  EXPECT_TRUE(pending.element.ListThumbnail->HasImage());
  EXPECT_TRUE(pending.element.PreviewImage->HasImage());

  // The stop flag: the pictures are cleared and not drawn again.
  pending.element.NeedsRecalc = 0;
  gStop = true;
  pending.element.EnsurePreviewImages();
  EXPECT_FALSE(pending.element.PreviewImage->HasImage());
  EXPECT_FALSE(pending.element.ListThumbnail->HasImage());
}

TEST_F(ElementPicture, MissingThumbnailsAlongTheChain) {
  Curve a(Square(10), StrokePen(2, 0)), b(Square(5), StrokePen(1, 0)), c(Square(3), StrokePen(1, 0));
  a.element.itsNextDrawn = &b.element;
  b.element.itsNextDrawn = &c.element;
  a.element.EnsurePreviewImages();
  b.element.EnsurePreviewImages();
  // c, later in the chain, was never rendered.
  EXPECT_TRUE(a.element.AnyThumbnailMissingUp());
  EXPECT_TRUE(c.element.AnyThumbnailMissingUp());
  // EnsureThumbnail makes the missing one.
  EXPECT_TRUE(a.element.EnsureThumbnail());
  EXPECT_FALSE(a.element.AnyThumbnailMissingUp());
  // A pending update later in the chain counts as missing and fails.
  c.element.NeedsRedraw = 1;
  EXPECT_TRUE(a.element.AnyThumbnailMissingUp());
  EXPECT_FALSE(a.element.EnsureThumbnail());
  c.element.NeedsRedraw = 0;
  // Invalidating one element clears its pictures only (no containers here).
  b.element.InvalidateImagesUpwards();
  EXPECT_FALSE(b.element.ListThumbnail->HasImage());
  EXPECT_TRUE(a.element.ListThumbnail->HasImage());
  EXPECT_TRUE(a.element.AnyThumbnailMissingUp());
  EXPECT_FALSE(c.element.AnyThumbnailMissingUp());
  a.element.itsNextDrawn = b.element.itsNextDrawn = nullptr;
}

TEST_F(ElementPicture, RosetteThumbnailsAreDrawnOnAWorkerThread) {
  Curve rosette(Rosette(), StrokePen(0.5, 0));
  // The main thread reads the holders while the worker renders into them.
  rosette.element.PreviewImage = new XThumbnailCGImage();
  rosette.element.ListThumbnail = new XThumbnailCGImage();
  // The worker starts drawing once the main thread has read once, so the
  // reads overlap the drawing however the threads are scheduled.
  std::atomic<bool> reading{false};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    while (!reading) std::this_thread::yield();
    rosette.element.EnsurePreviewImages();
    done = true;
  });
  int reads = 0;
  do {
    int width = 0, height = 0;
    if (rosette.element.PreviewImage->GetSize(&width, &height)) {
      EXPECT_EQ(width, 64);
    }
    (void)rosette.element.ListThumbnail->CopyImage(nullptr);
    ++reads;
    reading = true;
  } while (!done);
  worker.join();
  EXPECT_GT(reads, 0);
  ASSERT_NE(rosette.element.PreviewImage, nullptr);
  ASSERT_NE(rosette.element.ListThumbnail, nullptr);
  EXPECT_TRUE(rosette.element.PreviewImage->HasImage());
  EXPECT_TRUE(rosette.element.ListThumbnail->HasImage());
  // The middle lies inside the inner radius 4, unpainted; the petal tip at
  // t = 0 (r = 16, the rightmost point) lies near the right edge on the
  // middle row.
  EXPECT_EQ(Grey(rosette.element.PreviewImage, 32, 32), 255);
  int darkest = 255;
  for (int x = 50; x < 64; ++x) darkest = std::min(darkest, Grey(rosette.element.PreviewImage, x, 32));
  EXPECT_LT(darkest, 128);
}

TEST_F(ElementPicture, InvalidationClimbsToTheLayer) {
  XGodFather layer;
  Curve curve(Square(10), StrokePen(2, 0));
  curve.element.itsAncestor = &layer;
  ASSERT_EQ(curve.element.GetLayer(), &layer);
  u_XGWorld world(48, 48, kWorldOpaqueRGB, true, 1);
  layer.ListThumbnail = new XThumbnailCGImage();
  layer.ListThumbnail->SetFromWorld(&world, 0, nullptr);
  curve.element.EnsurePreviewImages();
  ASSERT_TRUE(curve.element.ListThumbnail->HasImage());

  curve.element.InvalidateImagesUpwards();
  EXPECT_FALSE(curve.element.PreviewImage->HasImage());
  EXPECT_FALSE(curve.element.ListThumbnail->HasImage());
  EXPECT_FALSE(layer.ListThumbnail->HasImage());
  EXPECT_EQ(layer.ListThumbnail->IsStale(), 1);
  curve.element.itsAncestor = nullptr;
}

TEST_F(ElementPicture, BoundsOfOnePointGiveAPicture) {
  // A zero-width stroke along a line of no length: bounds of one point,
  // which no scale can fit; the picture is still made.
  Curve point({{5, 5}, {5, 5}}, StrokePen(0, 0));
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  point.element.UnionStrokeBounds(&bounds, 0);
  ASSERT_FALSE(IsBoundsRectEmpty(&bounds, 0));
  EXPECT_EQ(bounds.left, bounds.right);
  EXPECT_EQ(bounds.top, bounds.bottom);
  point.element.RenderPreviewImage();
  ASSERT_NE(point.element.PreviewImage, nullptr);
  EXPECT_TRUE(point.element.PreviewImage->HasImage());
}
