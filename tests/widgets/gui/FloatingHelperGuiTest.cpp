// The floating helper in a real window on a display with a window manager,
// driven by xdotool: resting on a pane with a help text shows the tip a
// quarter second later 16 pixels below the pointer; over a colour well the
// tip describes its paint with a patch of the colour; over a pane that asks
// for no tip the tip goes with that move. Captures stay in the working
// folder. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/CachedImage.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/PngImage.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/Cursors.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/ColorPatch.h"
#include "widgets/ColorWell.h"
#include "widgets/ControlMetrics.h"
#include "widgets/FloatingHelper.h"
#include "widgets/WidgetPane.h"

namespace {

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

class FloatingHelperGui : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    setenv("NO_AT_BRIDGE", "1", 1);
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallCursorBridge();
    app = std::make_unique<CApplication>();
    InstallAppearanceModule();
    gCommandTarget = nullptr;
    helper = std::make_unique<XFloatingHelper>();
    InstallFloatingHelperWindow(helper.get());
  }
  void TearDown() override {
    helper.reset();
    window.reset();
    app.reset();
    gCommandTarget = nullptr;
    InstallCursorBridgeServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  void MakeWindow() {
    window = std::make_unique<CWindow>(IntRect{0, 0, 300, 200}, 1, false, 0, false, &director, 31);
    window->MoveWindowTo(200, 200);
    labelled = new XPane(window.get(), &director, 80, 40, 10, 10, 0, 0);
    const xCFStringHandler text = [] {
      xCFStringHandler t;
      t.AppendCString("Preview");
      return t;
    }();
    labelled->SetHelpText(&text);
    labelled->SetMouseSensitive(true);
    well = new XColorWell(window.get(), &director, 60, 40, 10, 110, 0, 0, 0);
    xColorObj red;
    red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
    well->SetColor(&red, 0);
    silent = new XPane(window.get(), &director, 80, 40, 100, 200, 0, 0);
    silent->SetMouseSensitive(true);
    window->Select();
    auto* host = Host(window.get());
    ASSERT_TRUE(PumpUntil([&] {
      IntRect content{0, 0, 0, 0};
      window->GetContentRect(&content);
      return host->IsMapped() && content.left == 200 && content.top == 200;
    }));
    // The window settles under the window manager.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
  }
  static host::gtk::GtkHostWindow* Host(CWindow* w) {
    return static_cast<host::gtk::GtkHostWindow*>(static_cast<XNSWindow*>(w->GetNSWindowBridge())->GetHostWindow());
  }
  static IntPoint Centre(CPane* pane) {
    IntRect frame;
    pane->GetFrame(&frame);
    return pane->PaneToGlobalPoint(IntPoint{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2});
  }
  // Moves the pointer there (from afar first, so that the move is one).
  void MoveTo(const IntPoint& p) {
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(p.h + 400) + " " + std::to_string(p.v + 300)));
    PumpUntil([] { return false; }, 0);
    ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(p.h) + " " + std::to_string(p.v)));
  }
  // Captures the tip until the capture shows what is asked (the window is
  // drawn after it is mapped); the last capture stays in the file.
  std::unique_ptr<host::RasterImage> CaptureTip(const std::string& png,
                                                const std::function<bool(const host::RasterImage&)>& shows) {
    std::unique_ptr<host::RasterImage> shot;
    PumpUntil([&] {
      CWindow* w = helper->GetWindow();
      if (w == nullptr || !testsupport::Capture(Host(w)->GetXWindowId(), png)) return false;
      shot = host::ReadPngFile(png);
      return shot != nullptr && shot->width > 8 && shot->height > 8 && shows(*shot);
    });
    return shot;
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CApplication> app;
  std::unique_ptr<XFloatingHelper> helper;
  CDirector director{nullptr, false};
  std::unique_ptr<CWindow> window;
  XPane* labelled = nullptr;
  XColorWell* well = nullptr;
  XPane* silent = nullptr;
};

TEST_F(FloatingHelperGui, ATextTipAPaintTipAndNoTip) {
  MakeWindow();
  // Over the labelled pane: the tip shows after its delay, below the
  // pointer.
  const IntPoint on = Centre(labelled);
  MoveTo(on);
  const auto moved = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return helper->GetShownText() != nullptr; })) << "the pane asked for its tip";
  EXPECT_FALSE(helper->IsShown()) << "not at once";
  ASSERT_TRUE(PumpUntil([&] { return helper->IsShown() && Host(helper->GetWindow())->IsMapped(); }));
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - moved).count();
  EXPECT_GE(waited, 0.2) << "the tip waits a quarter second";
  IntRect tip{0, 0, 0, 0};
  helper->GetWindow()->GetContentRect(&tip);
  const IntPoint last = helper->GetLastPosition();
  EXPECT_EQ(tip.top, last.v + XFloatingHelper::kBelowPointer);
  EXPECT_EQ(tip.left, last.h);
  EXPECT_LE(std::abs(last.v - on.v), 2);
  const testsupport::Rgb background = helper->GetLookMode() == XFloatingHelper::kLookOwn
                                          ? testsupport::Rgb{236, 236, 236}
                                          : testsupport::Rgb{255, 254, 210};
  auto darkPixels = [](const host::RasterImage& shot) {
    int dark = 0;
    for (int j = 0; j < shot.height; ++j)
      for (int i = 0; i < shot.width; ++i) {
        const testsupport::Rgb c = testsupport::PixelAt(shot, i, j);
        if (std::max({c.r, c.g, c.b}) < 110) ++dark;
      }
    return dark;
  };
  auto text = CaptureTip("floating_helper_text.png", [&](const host::RasterImage& shot) { return darkPixels(shot) >= 10; });
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(testsupport::Within(testsupport::PixelAt(*text, text->width - 3, text->height / 2), background, 3));
  EXPECT_GE(darkPixels(*text), 10) << "the text is drawn";

  // Over the colour well: a paint tip whose patch shows the red. The patch
  // is (text height - 2) square at the left and top margins plus 1; its
  // colour fills it inside the frame.
  MoveTo(Centre(well));
  ASSERT_TRUE(PumpUntil([&] {
    return helper->IsShown() && helper->GetShownPaint().itsColor != nullptr &&
           Host(helper->GetWindow())->IsMapped();
  }));
  const int left = helper->GetLookMode() == XFloatingHelper::kLookOwn ? 4 : 1;
  const int side = GetStaticTextHeight(0) - 2;
  const int px = left + 1 + side / 2, py = 1 + 1 + side / 2;
  auto paint = CaptureTip("floating_helper_paint.png", [&](const host::RasterImage& shot) {
    return px < shot.width && py < shot.height && testsupport::PixelAt(shot, px, py).g < 128;
  });
  ASSERT_NE(paint, nullptr);
  ASSERT_LT(px, paint->width);
  ASSERT_LT(py, paint->height);
  EXPECT_TRUE(testsupport::Within(testsupport::PixelAt(*paint, px, py), testsupport::Rgb{255, 0, 0}, 8));

  // Over a pane without a help text: the tip goes with that move.
  ASSERT_TRUE(Shell("xdotool mousemove " + std::to_string(Centre(silent).h) + " " +
                    std::to_string(Centre(silent).v)));
  EXPECT_TRUE(PumpUntil([&] { return !helper->IsShown(); }, 5));
}

}  // namespace
