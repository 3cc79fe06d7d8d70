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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/Director.h"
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

constexpr int32_t kRows = 10000, kRowHeight = 20;
// Wide enough for the document window's menu bar, which sets its least width.
constexpr int32_t kWinW = 480, kWinH = 400;
constexpr int32_t kUnit = 16;

// Row i is filled in colour i % 5 of the palette (five, so that the rows at
// position 80 differ from those at 0).
const Rgb kPalette[5] = {{230, 60, 60}, {60, 180, 60}, {60, 60, 230}, {240, 200, 40}, {150, 60, 170}};

class RowsPanorama : public CPanorama {
 public:
  using CPanorama::CPanorama;
  void DrawContent(const IntRect& rect) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    const int32_t first = std::max(0, rect.top / kRowHeight);
    const int32_t last = std::min(kRows - 1, (rect.bottom - 1) / kRowHeight);
    for (int32_t row = first; row <= last; ++row) {
      const Rgb& colour = kPalette[row % 5];
      c->SetFillColor(host::RGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1});
      IntRect r;
      SetIntRect(r, itsFrame.left, row * kRowHeight, itsFrame.right, (row + 1) * kRowHeight);
      c->FillRect(PaneToCocoaRect(r));
    }
    EndDrawing(c);
  }
};

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

// Runs xdotool with the arguments and waits for it.
bool Xdotool(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"xdotool"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv.data()), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

TEST_F(ScrollingGui, WheelAndThumbScrollATenThousandRowPanorama) {
  PlainDirector director;
  auto window = std::make_unique<CWindow>(IntRect{100, 100, 100 + kWinH, 100 + kWinW}, kWindowKindDocument, false,
                                          0, false, &director, 31);
  auto* pane = new CScrollPane(window.get(), &director, kWinW, kWinH, 0, 0, kSizeStretches, kSizeStretches, false,
                               true, kCornerBoxNone, 0, false);
  IntRect interior;
  pane->GetInterior(&interior);
  auto* rows = new RowsPanorama(pane, &director, interior.right - interior.left, interior.bottom - interior.top, 0, 0,
                                kSizeStretches, kSizeStretches);
  pane->SetPanorama(rows);
  pane->SetScrollUnits(kUnit, kUnit);
  IntRect bounds;
  SetIntRect(bounds, 0, 0, interior.right, kRows * kRowHeight);
  rows->SetBounds(bounds);
  window->Select();
  ASSERT_TRUE(PumpUntil(*platform, [&] { return Host(window.get())->IsMapped() && Host(window.get())->GetXWindowId() != 0; }));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsActive(); }));
  // The window manager may still be placing the window once it is active:
  // the pointer goes where the window has stayed for 200 ms.
  IntRect content;
  window->GetContentRect(&content);
  auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    IntRect now;
    window->GetContentRect(&now);
    if (now.left != content.left || now.top != content.top || now.right != content.right ||
        now.bottom != content.bottom) {
      content = now;
      settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    }
    return std::chrono::steady_clock::now() >= settled;
  }));
  const int scale = RequestedScale();

  // The pointer is placed relative to the window itself (its menu bar above
  // the content), never from a screen position the window manager may have
  // changed since it was last reported.
  const std::string xid = std::to_string(Host(window.get())->GetXWindowId());
  const int bar = static_cast<int>(Host(window.get())->GetMenuBarHeight());
  // Five wheel clicks down over the rows: one line each, 16 pixels.
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, "100", std::to_string(bar + 150)}));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Xdotool({"click", "5"}));
  ASSERT_TRUE(PumpUntil(*platform, [&] { return rows->GetPosition().v >= 5 * kUnit; }));
  // Nothing more arrives.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  PumpUntil(*platform, [&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_EQ(rows->GetPosition().v, 5 * kUnit);
  EXPECT_EQ(pane->GetVerticalValue(), 5 * kUnit);

  // On screen: the window's top row is content row 80 (row 4), 20 pixels
  // further down row 5.
  window->DisplayWindow(false);
  const std::string shot = "scrolling_wheel.png";
  ASSERT_TRUE(Capture(Host(window.get())->GetXWindowId(), shot));
  const std::unique_ptr<host::RasterImage> image = host::ReadPngFile(shot);
  ASSERT_TRUE(image);
  // The capture holds the window's menu bar above the content.
  EXPECT_TRUE(
      testsupport::Within(PixelAt(*image, 50 * scale, (bar + 5) * scale), kPalette[(80 + 5) / kRowHeight % 5], 8));
  EXPECT_TRUE(
      testsupport::Within(PixelAt(*image, 50 * scale, (bar + 25) * scale), kPalette[(80 + 25) / kRowHeight % 5], 8));

  // The thumb (at the bar's top) dragged far below the window: the exact
  // end of the content.
  IntRect frame;
  rows->GetFrame(&frame);
  const std::string barX = std::to_string(interior.right + 7);
  const int barY = bar + 4;
  ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, barX, std::to_string(barY), "mousedown", "1"}));
  for (int step = 1; step <= 4; ++step)
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", "--window", xid, barX, std::to_string(barY + step * 150)}));
  ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  const int32_t end = kRows * kRowHeight - (frame.bottom - frame.top);
  ASSERT_TRUE(PumpUntil(*platform, [&] { return rows->GetPosition().v == end; })) << rows->GetPosition().v;
  EXPECT_EQ(pane->GetVerticalValue(), end);
}
