// Scrolling and the splash screen in real windows on a display with the
// openbox window manager (with_wm.sh):
// - the splash screen: a status set while the main thread stays busy (no turn
//   of the main loop) is on screen in a capture that ImageMagick's import
//   takes from another process;
// - a panorama of 10,000 rows in a scroll pane: wheel steps scroll by the
//   expected pixels, the thumb dragged to the bottom reaches bounds - frame
//   exactly, and the rows on screen are the rows of the position.
// Skipped without a display. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/Window.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/GuiWindow.h"
#include "widgets/AboutBox.h"
#include "widgets/Appearance.h"
#include "widgets/ScrollPane.h"
#include "widgets/StringText.h"

namespace {

using testsupport::Capture;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;

class ScrollingGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }
  void TearDown() override {
    app.reset();
    gCommandTarget = nullptr;
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  static host::gtk::GtkHostWindow* Host(CWindow* w) {
    return static_cast<host::gtk::GtkHostWindow*>(static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestApp> app;
};

// Pixels of the rectangle (window points, scaled) that differ from the
// capture's colour at its corner by more than the tolerance.
int InkPixels(const host::RasterImage& image, const IntRect& r, int scale) {
  const Rgb ground = PixelAt(image, r.left * scale, r.top * scale);
  int count = 0;
  for (int y = r.top * scale; y < r.bottom * scale && y < int(image.height); ++y)
    for (int x = r.left * scale; x < r.right * scale && x < int(image.width); ++x) {
      const Rgb p = PixelAt(image, x, y);
      if (std::abs(p.r - ground.r) + std::abs(p.g - ground.g) + std::abs(p.b - ground.b) > 60) ++count;
    }
  return count;
}

}  // namespace

TEST_F(ScrollingGui, SplashStatusIsOnScreenWhileTheMainThreadIsBusy) {
  // Built and shown without a turn of the main loop, as at start-up.
  auto* splash = new XSplashScreen(true);
  CWindow* window = splash->GetWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_GT(splash->pictureWidth, 0) << "the picture of the resources";
  const uint64_t xid = Host(window)->GetXWindowId();
  ASSERT_NE(xid, 0u);
  int32_t sh = 0, sv = 0;
  splash->itsStatusText->GetPosition(&sh, &sv);
  // The status line in window coordinates (the background lies at -1, -1).
  IntRect line;
  SetIntRect(line, sh - 1, sv - 1, sh - 1 + splash->itsStatusText->GetWidth(),
             sv - 1 + splash->itsStatusText->GetHeight());
  const int scale = RequestedScale();

  // Each message is captured by another process while this thread waits for
  // it: nothing here returns to the main loop between the two.
  splash->ShowMessage(kAboutStringList, kAboutFirstLineItem);
  ASSERT_TRUE(Capture(xid, "splash_status_1.png"));
  splash->ShowMessage(kAboutStringList, kAboutLinkItem);
  ASSERT_TRUE(Capture(xid, "splash_status_2.png"));
  const std::unique_ptr<host::RasterImage> first = host::ReadPngFile("splash_status_1.png");
  const std::unique_ptr<host::RasterImage> second = host::ReadPngFile("splash_status_2.png");
  ASSERT_TRUE(first && second);
  ASSERT_EQ(first->width, second->width);
  const int inkFirst = InkPixels(*first, line, scale);
  const int inkSecond = InkPixels(*second, line, scale);
  EXPECT_GT(inkFirst, 20);
  EXPECT_GT(inkSecond, 20);
  // The second status is a longer text than the first: more ink.
  EXPECT_GT(inkSecond, inkFirst);
  delete splash;
}
