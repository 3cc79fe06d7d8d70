// Panes in a real window: a toplevel of the gtk backend whose drawing area
// calls CView::Draw. The window is captured with ImageMagick's import and
// checked at probe pixels computed here from the panes' geometry; the device
// scale is the one GTK was started with (CTest runs this program once as it
// is and once with GDK_SCALE=2). Needs a display (scripts/test.sh runs the
// tests under xvfb-run); skipped without one. The captures stay in the
// working folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/GuiWindow.h"

namespace {

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;

// Within 8 of each channel (the capture goes through the X server's visual).
bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8; }

constexpr Rgb kRed{255, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 255};

class PaneWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    root = std::make_unique<TestRootView>(200, 120);
    root->fixedContentSize = false;
    // A white ground, a pane with a red 10 x 10 square at its pane (0, 0),
    // and a blue pane elsewhere.
    ground = new FillPane(root.get(), 200, 120, 0, 0);
    ground->colour = host::RGBA{1, 1, 1, 1};
    square = new FillPane(root.get(), 50, 40, 30, 20);
    square->fill = MakeRect(0, 0, 10, 10);
    other = new FillPane(root.get(), 30, 30, 150, 60);
    other->colour = host::RGBA{0, 0, 1, 1};
    root->CreateNSView();
    auto* bridge = static_cast<XNSView*>(root->GetOwnNSView());
    ASSERT_NE(bridge, nullptr);
    view = static_cast<host::gtk::GtkNativeView*>(bridge->GetHostView());
    ASSERT_NE(view, nullptr);
    window = std::make_unique<host::gtk::NativeViewWindow>(view, "panes");
    window->Show();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsMapped() && other->draws > 0 && square->draws > 0; }));
  }
  void TearDown() override {
    window.reset();
    root.reset();
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    platform.reset();
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<host::gtk::NativeViewWindow> window;
  host::gtk::GtkNativeView* view = nullptr;
  FillPane* ground = nullptr;
  FillPane* square = nullptr;
  FillPane* other = nullptr;
};

}  // namespace

TEST_F(PaneWindow, TheSquareAppearsAtThePanesTopLeft) {
  const int s = RequestedScale();
  EXPECT_EQ(root->GetBackingScaleFactor(), double(s));
  EXPECT_EQ(root->GetBackingScale(), double(s)) << "learnt from the drawing context";
  const std::string path = "pane_window_scale" + std::to_string(s) + ".png";
  ASSERT_TRUE(Capture(window->GetXWindowId(), path)) << "import failed";
  std::unique_ptr<host::RasterImage> image = host::ReadPngFile(path);
  ASSERT_NE(image, nullptr);
  ASSERT_GE(image->width, 200 * s);
  ASSERT_GE(image->height, 120 * s);
  // The square: window units 30..39 by 20..29, s device pixels each.
  EXPECT_TRUE(Near(PixelAt(*image, 30 * s, 20 * s), kRed));
  EXPECT_TRUE(Near(PixelAt(*image, 40 * s - 1, 30 * s - 1), kRed));
  EXPECT_TRUE(Near(PixelAt(*image, 40 * s, 30 * s - 1), kWhite));
  EXPECT_TRUE(Near(PixelAt(*image, 40 * s - 1, 30 * s), kWhite));
  EXPECT_TRUE(Near(PixelAt(*image, 30 * s - 1, 20 * s), kWhite));
  EXPECT_TRUE(Near(PixelAt(*image, 30 * s, 20 * s - 1), kWhite));
  // Not mirrored: the rest of the square's pane (its lower part) is white.
  EXPECT_TRUE(Near(PixelAt(*image, 30 * s, 59 * s), kWhite));
  // The blue pane at 150..179 by 60..89.
  EXPECT_TRUE(Near(PixelAt(*image, 150 * s, 60 * s), kBlue));
  EXPECT_TRUE(Near(PixelAt(*image, 180 * s - 1, 90 * s - 1), kBlue));
  EXPECT_TRUE(Near(PixelAt(*image, 180 * s, 90 * s - 1), kWhite));
}

TEST_F(PaneWindow, AnInvalidatedPaneRedrawsOnlyItsArea) {
  const int squareDraws = square->draws, otherDraws = other->draws, viewDraws = view->GetDrawCount();
  ground->drawnRects.clear();
  square->Refresh();
  ASSERT_TRUE(PumpUntil(*platform, [&] { return square->draws > squareDraws; }));
  EXPECT_EQ(other->draws, otherDraws) << "the blue pane is not drawn again";
  EXPECT_EQ(view->GetDrawCount(), viewDraws + 1);
  ASSERT_FALSE(ground->drawnRects.empty());
  const IntRect r = ground->drawnRects.back();
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 80);
  EXPECT_EQ(r.bottom, 60);

  // Moving the square redraws it at its new place, and only the two areas.
  square->MoveTo(100, 20, true);
  ASSERT_TRUE(PumpUntil(*platform, [&] { return square->draws > squareDraws + 1; }));
  EXPECT_EQ(other->draws, otherDraws);
  const std::string path = "pane_window_moved_scale" + std::to_string(RequestedScale()) + ".png";
  ASSERT_TRUE(Capture(window->GetXWindowId(), path));
  std::unique_ptr<host::RasterImage> image = host::ReadPngFile(path);
  ASSERT_NE(image, nullptr);
  const int s = RequestedScale();
  EXPECT_TRUE(Near(PixelAt(*image, 100 * s, 20 * s), kRed));
  EXPECT_TRUE(Near(PixelAt(*image, 30 * s, 20 * s), kWhite)) << "the old place was drawn again";
}

TEST_F(PaneWindow, TheDesktopsDarkPreferenceReachesThePanes) {
  struct Watcher : FillPane {
    using FillPane::FillPane;
    int changes = 0;
    void AppearanceChanged() override { ++changes; }
  };
  auto* watcher = new Watcher(root.get(), 10, 10, 0, 0);
  host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
  const bool before = watcher->IsDarkAppearance();
  const int changes = watcher->changes;
  host::gtk::GtkNativeView::SetDesktopPrefersDark(!before);
  ASSERT_TRUE(PumpUntil(*platform, [&] { return watcher->changes > changes; }));
  EXPECT_NE(watcher->IsDarkAppearance(), before);
  AppearanceState look;
  FillAppearanceState(&look, watcher);
  EXPECT_EQ(look.dark != 0, !before) << "the look context follows";
  host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
}

// Refreshes queued before one draw are all drawn by it, however many; the
// same area refreshed again after that draw is drawn again.
TEST_F(PaneWindow, EveryQueuedRefreshIsDrawnAndAgainAfterADraw) {
  auto pumpDraw = [&](int after) { return PumpUntil(*platform, [&] { return view->GetDrawCount() > after; }); };
  // Twice before a draw: one draw of the square's pane.
  int draws = view->GetDrawCount();
  int squareDraws = square->draws;
  square->Refresh();
  square->Refresh();
  ASSERT_TRUE(pumpDraw(draws));
  EXPECT_EQ(square->draws, squareDraws + 1);
  // Once more after that draw: drawn again.
  draws = view->GetDrawCount();
  squareDraws = square->draws;
  square->Refresh();
  ASSERT_TRUE(pumpDraw(draws));
  EXPECT_EQ(square->draws, squareDraws + 1);

  // 150 small areas, more than are queued one by one: each lies inside
  // what the ground's drawings since then covered.
  ground->drawnRects.clear();
  draws = view->GetDrawCount();
  std::vector<IntRect> asked;
  for (int i = 0; i < 150; ++i) {
    const IntRect r = MakeRect((i * 37) % 190, (i * 23) % 110, (i * 37) % 190 + 3, (i * 23) % 110 + 2);
    asked.push_back(r);
    root->InvalidateRect(r);
  }
  ASSERT_TRUE(pumpDraw(draws));
  for (const IntRect& r : asked) {
    bool covered = false;
    for (const IntRect& d : ground->drawnRects)
      covered = covered || (r.left >= d.left && r.top >= d.top && r.right <= d.right && r.bottom <= d.bottom);
    EXPECT_TRUE(covered) << r.left << ", " << r.top;
  }
}
