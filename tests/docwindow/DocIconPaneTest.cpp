// The document icon pane over a real document and canvas (headless, fake
// clock): its size from the thumbnail, the frame of the canvas's view, the
// navigation that scrolls the canvas, and the refresh timer with its
// arrows.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "docwindow/DocIconPane.h"
#include "document/Doc.h"
#include "platform/ThumbnailImage.h"
#include "framework/EventTimer.h"
#include "tests/canvas/CanvasTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ChasingArrows.h"

namespace {

host::Image Picture(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 200);
  return host::Image::FromRGBA(rgba.data(), w, h, w * 4);
}

class DocIconPaneTest : public canvas_test::CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    icon = new XDocIconPane(doc.get(), root.get(), nullptr, 100, 100, 10, 400, 0, 0);
  }
  void TearDown() override {
    delete icon;
    CanvasTest::TearDown();
  }
  // The pane's frame in window coordinates.
  IntRect Frame() {
    IntRect f;
    icon->GetFrame(&f);
    return icon->PaneToWindowRect(f);
  }
  // The thumbnail frame and the view's frame in pane coordinates.
  void Rects(IntRect* thumbnail, IntRect* preview) {
    host::Rect t{0, 0, 0, 0}, p{0, 0, 0, 0};
    icon->GetThumbnailFrame(&t);
    icon->GetPreviewRect(&p);
    *thumbnail = icon->CocoaToPaneRect(t);
    *preview = icon->CocoaToPaneRect(p);
  }
  XDocIconPane* icon = nullptr;
};

TEST_F(DocIconPaneTest, SizedForTheThumbnailKeepingTheBottomEdge) {
  // Before the first image: a 640 x 640 image shown at 320, margins of 3
  // and one pixel more in height.
  IntRect f = Frame();
  EXPECT_EQ(f.right - f.left, 326);
  EXPECT_EQ(f.bottom - f.top, 327);
  EXPECT_EQ(f.bottom, 500);  // constructed 100 high at 400
  EXPECT_EQ(f.left, 10);
  EXPECT_FALSE(icon->HasThumbnail());
  // The same size: nothing moves.
  icon->SetThumbnail(Picture(640, 640), 50);
  EXPECT_TRUE(icon->HasThumbnail());
  EXPECT_TRUE(IntRectsEqual(Frame(), f));
  // A new size: 640 x 480 shown at 320 x 240, the bottom kept.
  icon->SetThumbnail(Picture(640, 480), 50);
  f = Frame();
  EXPECT_EQ(f.right - f.left, 326);
  EXPECT_EQ(f.bottom - f.top, 247);
  EXPECT_EQ(f.bottom, 500);
  // The arrows stay centred.
  IntRect a;
  icon->GetArrows()->GetFrame(&a);
  a = icon->GetArrows()->PaneToWindowRect(a);
  EXPECT_EQ(a.left - f.left, (326 - 32) / 2);
  EXPECT_EQ(a.top - f.top, (247 - 32) / 2);
  // Its drawable bounds: the pointer below and the shadow all round.
  IntRect d;
  ASSERT_TRUE(icon->GetDrawBounds(&d));
  d = icon->PaneToWindowRect(d);
  EXPECT_EQ(d.top, f.top - 25);
  EXPECT_EQ(d.bottom, f.bottom + 10 + 25);
  EXPECT_EQ(d.right, f.right + 25);
}

TEST_F(DocIconPaneTest, ClickingTheThumbnailCentresTheViewAndDraggingScrollsAlong) {
  pane->SetZoom(400, false, nullptr, nullptr);
  pane->ScrollToDocumentPoint(-60, 40);
  // The thumbnail shows the page at 50 per cent: a document unit is a
  // quarter of a pane pixel at 320 for 640.
  icon->SetThumbnail(Picture(640, 640), 50);
  icon->SetDocumentBounds(xBoundsRect{-20, -40, 20, 40});
  IntRect thumb, preview;
  Rects(&thumb, &preview);
  EXPECT_EQ(thumb.right - thumb.left, 320);
  EXPECT_EQ(preview.right - preview.left, 20);  // 80 x 0.25
  EXPECT_EQ(preview.bottom - preview.top, 10);
  ASSERT_TRUE(icon->CanTrackMouse(IntPoint{0, 0}, nullptr));
  // A click 12 right and 7 below the frame's centre: the view moves there,
  // by the factor zoom / scale x 2 = 16 view pixels per pane pixel.
  const IntPoint centre{(preview.top + preview.bottom) / 2, (preview.left + preview.right) / 2};
  const IntPoint click{centre.v + 7, centre.h + 12};
  const IntPoint before = pane->GetPosition();
  EXPECT_TRUE(icon->BeginTracking(click, nullptr));
  IntPoint after = pane->GetPosition();
  EXPECT_EQ(after.h - before.h, 12 * 16);
  EXPECT_EQ(after.v - before.v, 7 * 16);
  EXPECT_EQ(icon->GetLastCursor(), kIconPaneCursorGrab);
  // Dragging 3 left and 2 up scrolls back by as much.
  icon->ContinueTracking(IntPoint{click.v - 2, click.h - 3}, nullptr);
  const IntPoint dragged = pane->GetPosition();
  EXPECT_EQ(dragged.h - after.h, -3 * 16);
  EXPECT_EQ(dragged.v - after.v, -2 * 16);
  icon->EndTracking(IntPoint{click.v - 2, click.h - 3}, nullptr, false);
  EXPECT_FALSE(icon->IsTracking());
  // A press off the thumbnail does not track.
  EXPECT_FALSE(icon->BeginTracking(IntPoint{thumb.bottom + 2, thumb.left + 5}, nullptr));
}

TEST_F(DocIconPaneTest, NothingToNavigateWithoutScaleOrWhenTheWholePageShows) {
  icon->SetThumbnail(Picture(640, 640), 0);
  icon->SetDocumentBounds(xBoundsRect{-20, -40, 20, 40});
  host::Rect untouched{1, 2, 3, 4};
  icon->GetPreviewRect(&untouched);
  EXPECT_DOUBLE_EQ(untouched.x, 1);  // no frame at scale 0
  EXPECT_FALSE(icon->CanTrackMouse(IntPoint{0, 0}, nullptr));
  EXPECT_FALSE(icon->BeginTracking(IntPoint{160, 160}, nullptr));
  // The view's frame covering the whole thumbnail: no tracking, the cursor
  // left to the widget's default.
  icon->SetThumbnail(Picture(640, 640), 50);
  icon->SetDocumentBounds(xBoundsRect{-1000, -1000, 1000, 1000});
  EXPECT_FALSE(icon->CanTrackMouse(IntPoint{0, 0}, nullptr));
  icon->DoMouseMoved(IntPoint{160, 160}, 0, nullptr);
  EXPECT_EQ(icon->GetLastCursor(), -1);
}

TEST_F(DocIconPaneTest, TheTimerShowsAPendingImageAndStopsWhenTheJobEnds) {
  XEventTimer* timer = icon->GetRefreshTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->IsStopped());
  // While the preview job runs the arrows turn at every tick.
  doc->itsJobBusy[kJobPreviewImage - 1] = 1;
  icon->StartRefreshTimer();
  platform.AdvanceTime(0.25);
  EXPECT_TRUE(icon->GetArrows()->IsVisible());
  const int32_t frame = icon->GetArrows()->GetFrameNumber();
  platform.AdvanceTime(0.2);
  EXPECT_NE(icon->GetArrows()->GetFrameNumber(), frame);
  // The job ends without an image: the timer stops and the arrows hide
  // instead of turning for ever.
  doc->itsJobBusy[kJobPreviewImage - 1] = 0;
  platform.AdvanceTime(0.2);
  EXPECT_TRUE(timer->IsStopped());
  EXPECT_FALSE(icon->GetArrows()->IsVisible());
  // A pending image is shown at the next tick, and the timer stops.
  doc->itsJobBusy[kJobPreviewImage - 1] = 1;
  icon->SetPendingImage(Picture(320, 640), 30);
  icon->StartRefreshTimer();
  EXPECT_FALSE(icon->HasThumbnail());
  platform.AdvanceTime(0.25);
  EXPECT_TRUE(icon->HasThumbnail());
  EXPECT_FALSE(icon->HasPendingImage());
  EXPECT_DOUBLE_EQ(icon->GetCanvasScale(), 30);
  EXPECT_TRUE(timer->IsStopped());
  const IntRect f = Frame();
  EXPECT_EQ(f.right - f.left, 160 + 6);  // 320 x 640 shown at 160 x 320
  EXPECT_EQ(f.bottom - f.top, 327);
  doc->itsJobBusy[kJobPreviewImage - 1] = 0;
}

}  // namespace

namespace {

// The pane drawn through the view on white.
std::unique_ptr<host::Bitmap> Render(CView* root, int w, int h) {
  auto bitmap = host::Bitmap::Create(w, h, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context(*bitmap);
  context.SetFillColor(host::RGBA{1, 1, 1, 1});
  context.FillRect(host::Rect{0, 0, double(w), double(h)});
  IntRect all;
  SetIntRect(all, 0, 0, w, h);
  root->Draw(all, &context);
  context.Flush();
  return bitmap;
}

bool SamePixel(const host::Bitmap& a, const host::Bitmap& b, int x, int y) {
  const host::Pixel8 p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
  return p.red == q.red && p.green == q.green && p.blue == q.blue;
}

// The frame of the view is stroked along the preview rectangle only with a
// canvas scale; at scale 0 the picture is the one without any bounds.
TEST_F(DocIconPaneTest, TheViewsFrameIsDrawnOnlyWithAScale) {
  // The theme's colours (the frame's is the selected-content colour).
  InstallAppearanceModule();
  icon->SetThumbnail(Picture(640, 640), 0);
  const auto none = Render(root.get(), 800, 600);
  icon->SetDocumentBounds(xBoundsRect{-20, -40, 20, 40});
  const auto zero = Render(root.get(), 800, 600);
  icon->SetThumbnail(Picture(640, 640), 50);
  const auto framed = Render(root.get(), 800, 600);
  IntRect thumb, preview;
  Rects(&thumb, &preview);
  const IntRect w = icon->PaneToWindowRect(preview);
  const int x = w.left, y = (w.top + w.bottom) / 2;
  EXPECT_FALSE(SamePixel(*framed, *zero, x, y)) << "no frame at " << x << "," << y;
  for (int dx = -2; dx <= 2; ++dx) EXPECT_TRUE(SamePixel(*none, *zero, x + dx, y));
  // Inside the frame the thumbnail shows the same in all three.
  EXPECT_TRUE(SamePixel(*framed, *zero, (w.left + w.right) / 2, y));
  InstallAppearanceServices(nullptr);
}

// Where the document meets the pane: the canvas's drawing hands it the
// area it shows, the preview job's image waits for the next tick, and a
// refresh draws the thumbnail again at once.
TEST_F(DocIconPaneTest, TheDocumentHandsItsThumbnailAndItsViewToThePane) {
  docwindow::InstallIconPaneHandOver();
  doc->itsPanes.iconPane = icon;
  // The canvas (400 x 300 at 100 per cent) shows more than its 340 x 240:
  // its whole view, 400 x 300 units about the page's centre, page inside.
  Render(root.get(), 800, 600);
  const xBoundsRect b = icon->GetDocumentBounds();
  EXPECT_NEAR(b.right - b.left, 400, 1e-9);
  EXPECT_NEAR(b.bottom - b.top, 300, 1e-9);
  EXPECT_LE(b.left, -150);
  EXPECT_GE(b.right, 150);
  EXPECT_LE(b.top, -100);
  EXPECT_GE(b.bottom, 100);

  // The preview job renders on a worker; its image is shown at the tick
  // after it, at the scale of a 640-pixel picture of the 340-unit canvas
  // (a pixel kept on each side).
  icon->StartRefreshTimer();
  doc->StartPreviewJob();
  doc->WaitPreviewJob();
  EXPECT_TRUE(icon->HasPendingImage());
  EXPECT_FALSE(icon->HasThumbnail());
  platform.AdvanceTime(0.2);
  EXPECT_TRUE(icon->HasThumbnail());
  EXPECT_FALSE(icon->HasPendingImage());
  EXPECT_NEAR(icon->GetCanvasScale(), 638.0 / 340 * 100, 1e-9);
  EXPECT_TRUE(icon->GetRefreshTimer()->IsStopped());
  ASSERT_NE(doc->itsPreviewImage, nullptr);
  EXPECT_TRUE(doc->itsPreviewImage->HasImage());

  // A refresh: the holder is cleared, the pane's thumbnail drawn again at
  // once and its timer armed; with no job to come the next tick stops it.
  GetDocumentFileServices().UpdatePreviewWindow(doc.get(), -1);
  EXPECT_FALSE(doc->itsPreviewImage->HasImage());
  EXPECT_TRUE(icon->HasThumbnail());
  EXPECT_FALSE(icon->GetRefreshTimer()->IsStopped());
  platform.AdvanceTime(0.2);
  EXPECT_TRUE(icon->GetRefreshTimer()->IsStopped());
  EXPECT_FALSE(icon->GetArrows()->IsVisible());

  doc->itsPanes.iconPane = nullptr;
  ResetDocumentFileServices();
  InstallCanvasServices();
}

}  // namespace
