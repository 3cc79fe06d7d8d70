// Widgets in a real window, light and dark: a panel of bezels and labels on
// the pane background, drawn through the gtk backend's drawing area,
// captured with ImageMagick's import and checked at probe pixels computed
// here from the painters' geometry and the theme colours (the desktop
// theme's named colours where it has them). Needs a display; skipped
// without one. The captures stay in the working folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/StringHandler.h"
#include "host/gtk/GtkNativeView.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "tests/framework/ViewTestSupport.h"
#include "tests/support/GuiWindow.h"
#include "widgets/Appearance.h"
#include "widgets/StringText.h"

namespace {

using testsupport::Capture;
using testsupport::DisplayForTests;
using testsupport::PixelAt;
using testsupport::PumpUntil;
using testsupport::RequestedScale;
using testsupport::Rgb;
using testsupport::Within;

// Colour c over the opaque ground g, 8-bit.
Rgb Over(const ThemeRGBA& c, const ThemeRGBA& g) {
  auto ch = [&](double a, double b) { return int(std::lround((a * c.alpha + b * (1 - c.alpha)) * 255)); };
  return {ch(c.red, g.red), ch(c.green, g.green), ch(c.blue, g.blue)};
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

// A square bezel filling the pane.
class BezelPane : public XPane {
 public:
  using XPane::XPane;
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    AppearanceState s;
    FillAppearanceState(&s, this);
    s.controlState = kStateEnabled;
    DrawSquareBezel(c, GetFrameCGRect(), &s);
    EndDrawing(c);
    ++draws;
  }
  int draws = 0;
};

// A pane that tracks hovering with the delay timer: blue, red when hovered.
class HoverPane : public XPane {
 public:
  HoverPane(CView* enclosure, int32_t h, int32_t v) : XPane(enclosure, nullptr, 30, 30, h, v, 0, 2) {
    SetMouseSensitive(true);
    SetHoverTracking(true);
    SetHoverTimer(true);
  }
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    c->SetFillColor(IsHovered() ? host::RGBA{1, 0, 0, 1} : host::RGBA{0, 0, 1, 1});
    c->FillRect(GetFrameCGRect());
    EndDrawing(c);
    ++draws;
  }
  int draws = 0;
};

class WidgetWindow : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallAppearanceModule();
    host::gtk::GtkNativeView::SetDesktopPrefersDark(GetParam());
    root = std::make_unique<TestRootView>(240, 120);
    root->fixedContentSize = false;
    ground = new GroundPane(root.get(), nullptr, 240, 120, 0, 0, 0, 2);
    bezel = new BezelPane(root.get(), nullptr, 60, 30, 20, 20, 0, 2);
    label = new XStringText(root.get(), nullptr, 120, 20, 100, 25, 0, 2, nullptr, false, 0, 1);
    hover = new HoverPane(root.get(), 20, 80);
    xCFStringHandler text;
    text.SetCFString("Label WWW");
    label->SetText(&text);
    root->CreateNSView();
    auto* bridge = static_cast<XNSView*>(root->GetOwnNSView());
    ASSERT_NE(bridge, nullptr);
    view = static_cast<host::gtk::GtkNativeView*>(bridge->GetHostView());
    window = std::make_unique<host::gtk::NativeViewWindow>(view, "widgets");
    window->Show();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return window->IsMapped() && bezel->draws > 0 && ground->draws > 0; }));
    ASSERT_EQ(root->IsDarkAppearance(), GetParam());
    // Draw once more after the appearance is settled.
    const int draws = bezel->draws;
    ground->Refresh();
    bezel->Refresh();
    label->Refresh();
    ASSERT_TRUE(PumpUntil(*platform, [&] { return bezel->draws > draws; }));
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

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<host::gtk::NativeViewWindow> window;
  host::gtk::GtkNativeView* view = nullptr;
  GroundPane* ground = nullptr;
  BezelPane* bezel = nullptr;
  XStringText* label = nullptr;
  HoverPane* hover = nullptr;
};

TEST_P(WidgetWindow, BezelsAndLabelsAtTheirProbePixels) {
  const bool dark = GetParam();
  const int s = RequestedScale();
  const std::string path = std::string("widget_window_") + (dark ? "dark" : "light") + "_scale" +
                           std::to_string(s) + ".png";
  ASSERT_TRUE(Capture(window->GetXWindowId(), path)) << "import failed";
  std::unique_ptr<host::RasterImage> image = host::ReadPngFile(path);
  ASSERT_NE(image, nullptr);
  ASSERT_GE(image->width, 240 * s);

  AppearanceState look;
  FillAppearanceState(&look, bezel);
  ASSERT_EQ(look.dark != 0, dark);
  look.controlState = kStateEnabled;
  ThemeRGBA groundColour;
  GetThemeColor(kThemePaneBackground, &groundColour, &look);
  auto device = [&](double x, double y) { return PixelAt(*image, int(x * s), int(y * s)); };
  // The ground away from everything.
  EXPECT_TRUE(Within(device(5.5, 100.5), Over(groundColour, {0, 0, 0, 1}), 3)) << "ground";

  // The bezel's face: the pane (20, 20, 60 x 30) less the outset and half a
  // line on each side, a ramp of rows from the top. Row i from the face's
  // top has the amount start + (i - 1) * step.
  BevelColors set;
  MakeBevelColors(&set, &look, kBevelSquare, 0.03, 0);
  const double lw = look.backingScale > 1 ? 0.5 : 1;
  const double outset = look.backingScale > 1 ? -0.75 : -0.5;
  const double inset = -outset + lw / 2;
  const double faceTop = 20 + inset, faceHeight = 30 - 2 * inset;
  const double step = (set.endAmount - set.startAmount) / (faceHeight - 2);
  const ThemeRGBA g = groundColour;
  for (int i : {3, 10, 20}) {
    // The rows lie on whole units of the y-up space: the first whole row
    // below the face's top edge is row 1.
    const double rowTop = std::ceil(faceTop) + i - 1;
    const double amount = set.startAmount + (i - 1) * step;
    ThemeRGBA shade = set.face;
    if (amount > 0)
      LightenColor(&shade, set.face, amount);
    else
      DarkenColor(&shade, set.face, -amount);
    EXPECT_TRUE(Within(device(50.5, rowTop + 0.5), Over(shade, g), 3)) << "face row " << i;
  }
  // The label: some text pixel is far from the ground, and its right end
  // is plain ground.
  const Rgb groundRgb = Over(groundColour, {0, 0, 0, 1});
  int inked = 0;
  for (int y = 25 * s; y < 45 * s; ++y)
    for (int x = 100 * s; x < (100 + label->GetTextWidth()) * s; ++x) {
      const Rgb p = PixelAt(*image, x, y);
      if (std::abs(p.r - groundRgb.r) > 60) ++inked;
    }
  EXPECT_GT(inked, 10) << "the label's text was drawn";
  EXPECT_TRUE(Within(device(218.5, 35.5), groundRgb, 3)) << "beyond the text";
}

TEST_P(WidgetWindow, HoveredLookOnlyAfterTheDelay) {
  const int s = RequestedScale();
  const auto moved = std::chrono::steady_clock::now();
  // One mouse-moved event over the pane, as the view bridge dispatches it.
  BeginMouseMovedHover();
  hover->DoMouseMoved(IntPoint{5, 5}, 0, nullptr);
  EndMouseMovedHover();
  EXPECT_EQ(gHoveredPane, hover);
  EXPECT_FALSE(hover->IsHovered());
  const std::string before = std::string("widget_hover_before_") + (GetParam() ? "dark" : "light") + ".png";
  ASSERT_TRUE(Capture(window->GetXWindowId(), before));
  std::unique_ptr<host::RasterImage> image = host::ReadPngFile(before);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(Within(PixelAt(*image, 35 * s, 95 * s), {0, 0, 255}, 3)) << "not hovered yet";
  const int draws = hover->draws;
  ASSERT_TRUE(PumpUntil(*platform, [&] { return hover->IsHovered() && hover->draws > draws; }));
  EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - moved).count(), kHoverDelay);
  const std::string after = std::string("widget_hover_after_") + (GetParam() ? "dark" : "light") + ".png";
  ASSERT_TRUE(Capture(window->GetXWindowId(), after));
  image = host::ReadPngFile(after);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(Within(PixelAt(*image, 35 * s, 95 * s), {255, 0, 0}, 3)) << "hovered";
  // Leaving: the next unclaimed move takes the look away at once.
  BeginMouseMovedHover();
  EndMouseMovedHover();
  EXPECT_FALSE(hover->IsHovered());
  EXPECT_EQ(gHoveredPane, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Appearances, WidgetWindow, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
