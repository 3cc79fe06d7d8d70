// A scroll bar and the progress arrows in a real window, light and dark:
// the thumb is dragged through the bar's own tracking operations (the view
// bridge passes no mouse events yet), the scroll pane's side counts the
// thumb parts, and the capture is checked at probe pixels computed here from
// the appearance module's thumb geometry and the theme colours. Needs a
// display; skipped without one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/ChasingArrows.h"
#include "widgets/ThemeScrollBar.h"
#include "widgets/WaitSheet.h"
#include "framework/Application.h"

namespace {

constexpr int kWinW = 240, kWinH = 200;

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;
using testsupport::Within;

ThemeRGBA Over(const ThemeRGBA& c, const ThemeRGBA& g) {
  return ThemeRGBA{c.red * c.alpha + g.red * (1 - c.alpha), c.green * c.alpha + g.green * (1 - c.alpha),
                   c.blue * c.alpha + g.blue * (1 - c.alpha), 1};
}
Rgb ToRgb(const ThemeRGBA& c) {
  return {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)), int(std::lround(c.blue * 255))};
}

// The pane background, flat in theme colour 528.
class GroundPane : public XPane {
 public:
  using XPane::XPane;
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    AppearanceState s;
    FillAppearanceState(&s, this);
    ThemeRGBA ground;
    GetThemeColor(kThemePaneBackground, &ground, &s);
    DrawShadedBar(c, &ground, 0, 0, 0, 0, GetFrameCGRect());
    EndDrawing(c);
    ++draws;
  }
  int draws = 0;
};

class Scroller : public CBureaucrat, public ScrollBarReceiver {
 public:
  Scroller() : CBureaucrat(nullptr) {}
  void DoHorizontalScroll(int16_t part) override { parts.push_back(part); }
  void DoVerticalScroll(int16_t part) override { parts.push_back(part); }
  std::vector<int16_t> parts;
};

class CountingBar : public XThemeScrollBar {
 public:
  using XThemeScrollBar::XThemeScrollBar;
  void DrawContent(const IntRect& rect) override {
    XThemeScrollBar::DrawContent(rect);
    ++draws;
  }
  int draws = 0;
};

class ControlsWindow : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    root = std::make_unique<TestRootView>(kWinW, kWinH);
    root->fixedContentSize = false;
    ground = new GroundPane(root.get(), nullptr, kWinW, kWinH, 0, 0, 0, 2);
    bar = new CountingBar(root.get(), &scroller, false, 0, 150, 200, 10);
    bar->SetMinimum(0);
    bar->SetMaximum(1000);
    bar->SetViewSize(200);
    bar->SetValue(0);
    arrows = new XChasingArrows(root.get(), nullptr, 32, 32, 40, 40, 0, 2);
    arrows->SetDrawKind(kArrowsByAppearance, ThemeRGBA{0, 0, 0, 1});
    root->CreateNSView();
    auto* bridge = static_cast<XNSView*>(root->GetOwnNSView());
    ASSERT_NE(bridge, nullptr);
    view = static_cast<host::gtk::GtkNativeView*>(bridge->GetHostView());
    window = std::make_unique<host::gtk::NativeViewWindow>(view, "controls");
    window->Show();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsMapped() && bar->draws > 0 && ground->draws > 0; }));
    ASSERT_EQ(root->IsDarkAppearance(), GetParam());
    const int draws = bar->draws;
    ground->Refresh();
    bar->Refresh();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return bar->draws > draws; }));
  }
  void TearDown() override {
    window.reset();
    root.reset();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(false);
    InstallAppearanceServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    platform.reset();
  }
  // The thumb's middle in window units, from the painter's own geometry.
  host::Point ThumbMiddle() {
    PlatformTrackRecord record;
    bar->GetTrackDrawInfo(&record);
    TrackDrawInfo info;
    ClearTrackDrawInfo(&info);
    info.horizontal = 0;
    info.small = record.kind;
    info.enabled = 1;
    info.thumbKind = record.enableState;
    info.track = record.bounds;
    bar->GetThumbBounds(&record, &info.thumb);
    AppearanceState s;
    FillAppearanceState(&s, bar);
    const host::Rect thumb = ScrollBarThumbRect(info, s);
    const IntRect pane = bar->CocoaToPaneRect(thumb);
    const IntRect win = bar->PaneToWindowRect(pane);
    return host::Point{(win.left + win.right) / 2.0, (win.top + win.bottom) / 2.0};
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<host::gtk::NativeViewWindow> window;
  host::gtk::GtkNativeView* view = nullptr;
  GroundPane* ground = nullptr;
  CountingBar* bar = nullptr;
  XChasingArrows* arrows = nullptr;
  Scroller scroller;
};

TEST_P(ControlsWindow, DraggedThumbMovesByTheMappingAndIsDrawnThere) {
  const bool dark = GetParam();
  const int s = RequestedScale();
  const host::Point start = ThumbMiddle();
  // Near the top of the bar at the minimum.
  EXPECT_LT(start.y, 10 + 150 / 2);
  // Grab the thumb and drag it down 40 rows in steps of 5.
  const IntPoint grab{static_cast<int32_t>(start.y) - 10, 7};
  bar->BeginTracking(grab, nullptr);
  ASSERT_TRUE(bar->IsTracking());
  // Positions along the bar of the thumb at the minimum and maximum: the
  // proportional formula with unit = 150 / (1000 + 200).
  const double unit = 150.0 / 1200.0;
  const double range = unit * 1000.0;  // thumb 25 long, longer than the bar is thick
  int changes = 0;
  int32_t previous = bar->GetValue();
  for (int step = 1; step <= 8; ++step) {
    bar->ContinueTracking(IntPoint{grab.v + step * 5, 7}, nullptr);
    if (bar->GetValue() != previous) ++changes;
    previous = bar->GetValue();
  }
  bar->EndTracking(IntPoint{grab.v + 40, 7}, nullptr, false);
  // Each step adds 5 / range of the range, truncated at every step.
  double expected = 0;
  for (int step = 1; step <= 8; ++step) {
    const double position = unit * static_cast<int32_t>(expected);
    expected = static_cast<int32_t>(1000.0 * (position + 5) / range);
  }
  EXPECT_EQ(bar->GetValue(), static_cast<int32_t>(expected));
  EXPECT_EQ(static_cast<int>(scroller.parts.size()), changes);
  for (int16_t part : scroller.parts) EXPECT_EQ(part, kPartThumb);

  const int draws = bar->draws;
  bar->Refresh();
  arrows->Advance(2, true);
  ASSERT_TRUE(PumpUntil(*platform, [&] { return bar->draws > draws; }));
  const std::string path = std::string("controls_window_") + (dark ? "dark" : "light") + "_scale" +
                           std::to_string(s) + ".png";
  ASSERT_TRUE(Capture(window->GetXWindowId(), path)) << "import failed";
  std::unique_ptr<host::RasterImage> image = host::ReadPngFile(path);
  ASSERT_NE(image, nullptr);
  ASSERT_GE(image->width, kWinW * s);

  AppearanceState look;
  FillAppearanceState(&look, bar);
  ASSERT_EQ(look.dark != 0, dark);
  look.controlState = kStateEnabled;
  ThemeRGBA groundColour, track, thumb;
  GetThemeColor(kThemePaneBackground, &groundColour, &look);
  GetThemeColor(kThemeTrack, &track, &look);
  GetThemeColor(kThemeThumb, &thumb, &look);
  const ThemeRGBA groundPixel = Over(groundColour, ThemeRGBA{0, 0, 0, 1});
  const ThemeRGBA trackPixel = Over(track, groundPixel);
  const ThemeRGBA thumbPixel = Over(thumb, trackPixel);
  auto device = [&](double x, double y) { return PixelAt(*image, int(x * s), int(y * s)); };
  const host::Point now = ThumbMiddle();
  // The thumb (25 long) is longer than the bar is thick: it moves by unit per value.
  EXPECT_NEAR(now.y - start.y, unit * bar->GetValue(), 1.0);
  EXPECT_TRUE(Within(device(now.x, now.y), ToRgb(thumbPixel), 3)) << "the thumb where the value puts it";
  EXPECT_TRUE(Within(device(start.x, start.y - 8), ToRgb(trackPixel), 3)) << "the track where it was";
  EXPECT_TRUE(Within(device(5.5, 190.5), ToRgb(groundPixel), 3)) << "ground";
  // The arrows at frame 2: the leading spoke points right, black or white
  // by appearance at opacity 148/255 over the ground.
  const ThemeRGBA spoke{dark ? 1.0 : 0.0, dark ? 1.0 : 0.0, dark ? 1.0 : 0.0, 148 / 255.0};
  EXPECT_TRUE(Within(device(40 + 16 + 11, 40 + 16), ToRgb(Over(spoke, groundPixel)), 4)) << "leading spoke";
}

// The wait sheet's content in the window, turned by the real main loop's
// timer: frames come at the 0.2 s interval, pause while the application is
// busy (as in a pop-up's nested loop), and a second show does not add ticks.
TEST_P(ControlsWindow, WaitSheetArrowsStepOnTheMainLoop) {
  CApplication app;
  XWaitSheetContent sheet(root.get(), 0, 0);
  XChasingArrows* arrows = sheet.GetArrows();
  std::vector<double> times;
  int32_t seen = arrows->GetFrameNumber();
  auto watch = [&] {
    if (arrows->GetFrameNumber() != seen) {
      seen = arrows->GetFrameNumber();
      times.push_back(platform->Now());
    }
  };
  ASSERT_TRUE(sheet.ShowSheet());
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    watch();
    return times.size() >= 3;
  }));
  EXPECT_FALSE(sheet.ShowSheet()) << "shown once";
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    watch();
    return times.size() >= 5;
  }));
  // The pump notices a frame when it next runs, late by however long the
  // machine kept it: the span of the frames is what the timer sets (a late
  // notice shortens one gap and lengthens the next). Ticks added by the
  // second show, or frames at every dispatch, would halve it or less.
  EXPECT_GE(times.back() - times.front(), 0.2 * double(times.size() - 1) - 0.1) << "frames came too fast";
  // Busy: no frame for half a second of pumping.
  app.SetMouseTracking(true);
  const size_t before = times.size();
  const double until = platform->Now() + 0.5;
  PumpUntil(*platform, [&] {
    watch();
    return platform->Now() >= until;
  });
  EXPECT_EQ(times.size(), before) << "no frame while busy";
  app.SetMouseTracking(false);
  ASSERT_TRUE(PumpUntil(*platform, [&] {
    watch();
    return times.size() > before;
  }));
  sheet.StopArrows();
  EXPECT_FALSE(arrows->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Appearances, ControlsWindow, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
