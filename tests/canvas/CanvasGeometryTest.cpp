// The canvas's page geometry, zoom steps and conversions, and the pixel
// areas of its page and preview bitmaps.
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "canvas/CanvasGeometry.h"

using namespace canvas_test;

namespace {

TEST(CanvasZoomSteps, StepInAndOutWithTheDocumentsLimits) {
  struct Case {
    double zoom, minimum, maximum, in, out;
  };
  const Case cases[] = {
      {75, 3.125, 64000, 100, 50},          {100, 3.125, 64000, 150, 75},
      {64000, 1, 100000, 100, 48000},       {3.125, 1, 64000, 6.25, 100},
      {64000, 3.125, 64000, 64000, 48000},  // the maximum: zooming in changes nothing
      {3.125, 3.125, 64000, 6.25, 3.125},   // the minimum: zooming out changes nothing
      {2, 2.5, 64000, 2.5, 100},            // below the minimum: the minimum
      {70000, 3.125, 65000, 100, 65000},    // above the maximum: the maximum
      {110, 3.125, 64000, 150, 100},        // between steps
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextZoomIn(c.zoom, c.minimum, c.maximum), c.in) << c.zoom;
    EXPECT_EQ(NextZoomOut(c.zoom, c.minimum, c.maximum), c.out) << c.zoom;
  }
  EXPECT_EQ(kZoomSteps[0], 3.125);
  EXPECT_EQ(kZoomSteps[kZoomStepCount - 1], 64000);
}

TEST(CanvasGeometryMath, PageWithMarginAndConversions) {
  CanvasGeometry g;
  EXPECT_TRUE(g.SetPage(100, 50, 10, 5));
  EXPECT_EQ(g.canvasWidth, 120);
  EXPECT_EQ(g.canvasHeight, 70);
  EXPECT_EQ(g.originX, 60);
  EXPECT_EQ(g.originY, 35);
  EXPECT_FALSE(g.SetPage(100, 50, 10, 5));
  g.zoom = 200;
  const IntRect b = g.PanoramaBounds();
  EXPECT_EQ(b.right, 240);
  EXPECT_EQ(b.bottom, 140);
  // The document origin lies at the canvas centre; y grows upward.
  double vx, vy, x, y;
  g.DocumentToView(&vx, &vy, 0, 0);
  EXPECT_EQ(vx, 120);
  EXPECT_EQ(vy, 70);
  g.DocumentToView(&vx, &vy, -60, 35);
  EXPECT_EQ(vx, 0);
  EXPECT_EQ(vy, 0);
  g.ViewToDocument(&x, &y, 30, 100);
  EXPECT_EQ(x, -45);
  EXPECT_EQ(y, -15);
  xBoundsRect view, back;
  g.DocumentRectToView(&view, xBoundsRect{-10, -20, 5, 30}, 2);
  EXPECT_EQ(view.left, 80);
  EXPECT_EQ(view.right, 180);
  EXPECT_EQ(view.top, 60);
  EXPECT_EQ(view.bottom, 90);
  g.ViewRectToDocument(&back, view, 2);
  EXPECT_EQ(back.left, -20);
  EXPECT_EQ(back.right, 30);
  EXPECT_EQ(back.top, -10);
  EXPECT_EQ(back.bottom, 5);
}

TEST(CanvasBitmapAreas, PageAreaScalesWithTheResolution) {
  CanvasGeometry g;
  g.SetPage(300, 200, 20, 0);
  double s = 0;
  IntRect a = PageBitmapArea(g, 0, false, &s);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(a.left, 20);
  EXPECT_EQ(a.top, 20);
  EXPECT_EQ(a.right - a.left, 300);
  EXPECT_EQ(a.bottom - a.top, 200);
  a = PageBitmapArea(g, 144, false, &s);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(a.right - a.left, 600);
  EXPECT_EQ(a.bottom - a.top, 400);
  a = PageBitmapArea(g, 72, true, &s);
  EXPECT_EQ(a.left, 0);
  EXPECT_EQ(a.right, 340);
  EXPECT_EQ(a.bottom, 240);
  // Sides beyond 32 bits give no area, never a wrapped one.
  a = PageBitmapArea(g, 72.0 * 1e9, false, &s);
  EXPECT_TRUE(a.left >= a.right || a.top >= a.bottom);
  // A page of no width gives no area.
  g.SetPage(0, 200, 0, 0);
  a = PageBitmapArea(g, 72, false, &s);
  EXPECT_GE(a.left, a.right);
}

TEST(CanvasBitmapAreas, PreviewLayoutKeepsTheCanvasCentred) {
  PreviewBitmapLayout p = ComputePreviewLayout(600, 400, 101, true);
  EXPECT_EQ(p.width, 102);
  EXPECT_EQ(p.height, 68);
  EXPECT_NEAR(p.scale * 100, (102.0 - 2) / 600 * 100, 1e-12);
  EXPECT_NEAR(p.scale * 100, 16.67, 0.005);
  // The canvas centre (300, 200) x k lies in the middle of the area.
  EXPECT_EQ(p.area.left, static_cast<int>(300 * p.scale - 51));
  EXPECT_EQ(p.area.right - p.area.left, 102);
  EXPECT_EQ(p.area.bottom - p.area.top, 68);
  // Taller than wide: the height takes the size.
  p = ComputePreviewLayout(100, 400, 64, false);
  EXPECT_EQ(p.height, 64);
  EXPECT_EQ(p.width, 16);
  p = ComputePreviewLayout(600, 400, 0, false);
  EXPECT_EQ(p.width, 0);
}

class CanvasPaneGeometryTest : public CanvasTest {};

TEST_F(CanvasPaneGeometryTest, ConstructionAndSetCanvasGeometry) {
  MakeCanvas(100, 50, 10, 4);
  EXPECT_EQ(pane->GetZoom(), 100);
  double w, h;
  pane->GetCanvasSize(&w, &h);
  EXPECT_EQ(w, 120);
  EXPECT_EQ(h, 70);
  EXPECT_EQ(pane->itsOriginX, 60);
  EXPECT_EQ(pane->itsOriginY, 35);
  EXPECT_EQ(pane->itsGridSpacing, 4);
  for (int32_t kind = 1; kind <= kCanvasHandleCount; ++kind) {
    ASSERT_NE(pane->itsHandles[kind - 1], nullptr);
    EXPECT_EQ(pane->itsHandles[kind - 1]->kind, kind);
  }
  for (int32_t i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) EXPECT_NE(pane->GetCache(i), nullptr) << i;
  EXPECT_EQ(pane->GetCache(0)->GetKind(), 2);
  EXPECT_EQ(pane->GetCache(6)->GetKind(), 2);
  EXPECT_EQ(pane->GetCache(7)->GetKind(), 4);

  pane->SetZoom(200, false, nullptr, nullptr);
  EXPECT_EQ(pane->GetPanoramaBounds().right, 240);
  EXPECT_EQ(pane->GetPanoramaBounds().bottom, 140);
  // Unchanged values answer false but the bounds are computed again.
  pane->itsZoom = 50;
  EXPECT_FALSE(pane->SetCanvasGeometry(100, 50, 10, 4));
  EXPECT_EQ(pane->GetPanoramaBounds().right, 60);
  EXPECT_TRUE(pane->SetCanvasGeometry(100, 50, 10, 5));
  EXPECT_TRUE(pane->SetCanvasGeometry(200, 50, 10, 5));
  EXPECT_EQ(pane->itsCanvasWidth, 220);
  EXPECT_EQ(pane->itsOriginX, 110);
}

TEST_F(CanvasPaneGeometryTest, ZoomInAndOutStopAtTheDocumentsLimits) {
  doc->itsMinZoom = 25;
  doc->itsMaxZoom = 400;
  EXPECT_EQ(pane->ZoomIn(false, nullptr), 150);
  EXPECT_EQ(pane->GetZoom(), 150);
  pane->SetZoom(400, false, nullptr, nullptr);
  EXPECT_EQ(pane->ZoomIn(false, nullptr), 400);
  EXPECT_EQ(pane->GetZoom(), 400);
  pane->SetZoom(25, false, nullptr, nullptr);
  EXPECT_EQ(pane->ZoomOut(false, nullptr), 25);
  EXPECT_EQ(pane->GetZoom(), 25);
  // A zoom change asks the document picture to be drawn again in full.
  EXPECT_EQ(pane->GetCache(0)->NeedsRedraw(), 3);
}

TEST_F(CanvasPaneGeometryTest, ScrollingToAndKeepingDocumentPoints) {
  // Canvas 340 x 240 (origin 170, 120) in a frame of 400 x 300.
  pane->SetZoom(400, false, nullptr, nullptr);
  EXPECT_EQ(pane->GetPanoramaBounds().right, 1360);
  // The document point becomes the top-left corner, not the centre.
  pane->ScrollToDocumentPoint(0, 0);
  EXPECT_EQ(pane->GetPosition().h, 680);
  EXPECT_EQ(pane->GetPosition().v, 480);
  IntRect visible;
  pane->GetVisibleViewRect(&visible);
  EXPECT_EQ(visible.left, 680);
  EXPECT_EQ(visible.bottom, 780);
  double x, y, w, h;
  pane->GetVisibleDocumentRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 75);
  EXPECT_TRUE(pane->IsDocumentRectVisible(xBoundsRect{-80, 90, -70, 95}));
  EXPECT_FALSE(pane->IsDocumentRectVisible(xBoundsRect{-80, -20, -70, -5}));

  // Zooming to 200 % keeping the document point (10, 10): it lies at the
  // frame's centre, view (360, 220) less half the frame.
  const double point[2] = {10, 10};
  pane->SetZoom(200, true, point, nullptr);
  EXPECT_EQ(pane->GetPosition().h, 160);
  EXPECT_EQ(pane->GetPosition().v, 70);
  IntPoint frame;
  pane->DocumentToFramePoint(&frame, 10, 10);
  pane->FramePointToDocument(frame, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  // Without a point the frame centre's document point stays in the middle.
  pane->GetVisibleDocumentRect(&x, &y, &w, &h);
  const double cx = x + w / 2, cy = y - h / 2;
  pane->SetZoom(400, true, nullptr, nullptr);
  pane->GetVisibleDocumentRect(&x, &y, &w, &h);
  EXPECT_NEAR(x + w / 2, cx, 0.5);
  EXPECT_NEAR(y - h / 2, cy, 0.5);
  // A scroll origin is kept inside the bounds.
  IntPoint origin;
  pane->GetScrollOriginForPoint(&origin, 5, 5, true);
  EXPECT_EQ(origin.h, 0);
  EXPECT_EQ(origin.v, 0);
  pane->GetScrollOriginForPoint(&origin, 100000, 100000, false);
  EXPECT_EQ(origin.h, 1360 - 400);
  EXPECT_EQ(origin.v, 960 - 300);
}

TEST_F(CanvasPaneGeometryTest, PageSetUpChangeResizesTheCanvas) {
  // The document's page set-up change reaches the canvas through the side
  // the canvas installed.
  DocPageSetupSide* side = GetDocPageSetupSide();
  ASSERT_NE(side, nullptr);
  EXPECT_TRUE(side->SetCanvasGeometry(pane.get(), 500, 400, 30, 10));
  EXPECT_EQ(pane->itsCanvasWidth, 560);
  EXPECT_EQ(pane->itsCanvasHeight, 460);
}

TEST_F(CanvasPaneGeometryTest, ContextConversionsPutTheAreaAtTheOrigin) {
  // Canvas 340 x 240, origin (170, 120); a context over the view area from
  // (100, 50) to (200, 150) at scale 2: y grows upward from the area's
  // bottom.
  XGDrawContext ctx;
  const IntRect area{50, 100, 150, 200};
  XGDrawContext::Init(&ctx, nullptr, &area, nullptr, 0, pane.get());
  ctx.backingScale = 2;
  double cx, cy;
  pane->DocumentToContext(&cx, &cy, &ctx, -70, 70, 100, 2);  // view (100, 50)
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 200);
  // View points convert without the backing scale.
  pane->ViewToContext(&cx, &cy, &ctx, 200, 150);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 0);
  // The document area of the context: view (100..200, 50..150) at 100 %.
  EXPECT_EQ(ctx.documentArea.left, -70);
  EXPECT_EQ(ctx.documentArea.right, 30);
  EXPECT_EQ(ctx.documentArea.top, -30);
  EXPECT_EQ(ctx.documentArea.bottom, 70);
  XGDrawContext::Release(&ctx);
}

}  // namespace
