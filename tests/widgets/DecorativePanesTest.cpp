// The decorative panes: the gradient pane's bands against the same shaded
// bars drawn straight onto a bitmap, lines by appearance, the simple line's
// adjustments, the blurred shadow of the shadowed line, the separator's
// orientation and colours, the list box's draw bounds, the dotted box's
// refresh rule and the plain picture's double click, checked at probe
// pixels of bitmaps drawn through the view.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "foundation/AppCore.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"

namespace {

constexpr int kW = 120, kH = 60;

struct Canvas {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
  host::GraphicsContext context{*bitmap};
  Canvas() {
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kW, kH});
  }
  host::Pixel8 At(int x, int y) {
    context.Flush();
    return bitmap->ReadPixel(x, y);
  }
};

bool SamePixel(const host::Pixel8& a, const host::Pixel8& b, int tolerance = 1) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}
bool IsWhite(const host::Pixel8& p) { return p.red == 255 && p.green == 255 && p.blue == 255; }

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

class DecorativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(kW, kH);
  }
  void TearDown() override {
    root.reset();
    host::InstallPlatform(nullptr);
  }
  std::unique_ptr<Canvas> Render() {
    auto canvas = std::make_unique<Canvas>();
    root->Draw(MakeRect(0, 0, kW, kH), &canvas->context);
    return canvas;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(DecorativeTest, GradientBandsByModeAndHeight) {
  struct Case {
    int32_t mode, band, height;
    // Expected fills in pane rows from the top (y down): direction, first row, rows.
    std::vector<std::array<int, 3>> fills;
  };
  const Case cases[] = {
      {0, 10, 10, {{0, 0, 10}}},
      {0, 10, 8, {{0, 0, 8}}},
      {0, 10, 30, {{0, 20, 10}, {2, 0, 20}}},  // band at the bottom, flat above
      {1, 10, 30, {{1, 0, 10}, {2, 10, 20}}},  // band at the top, flat below
      {2, 10, 20, {{2, 0, 20}}},               // exactly twice: one symmetric ramp
      {2, 10, 30, {{1, 0, 10}, {0, 20, 10}, {2, 10, 10}}},
      {1, -1, 30, {{1, 0, 30}}},
      {5, 10, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " band " << c.band << " height " << c.height);
    auto* pane = new XGradientPane(root.get(), nullptr, 100, c.height, 10, 5, 0, 2);
    pane->SetBandMode(c.mode, 0, false);
    pane->SetBandHeight(c.band);
    pane->SetShadeStart(false, 0.3, 0);
    pane->SetShadeEnd(false, 0.8, 0);
    pane->SetShadeFlag(0);
    const ThemeRGBA base{0.2, 0.3, 0.6, 1};
    pane->SetBaseColors(&base, nullptr);
    XGradientPane::Fill fills[3];
    const int n = pane->CollectFills(false, fills);
    ASSERT_EQ(n, static_cast<int>(c.fills.size()));
    // Pane rows from the top to the y-up frame: y = (kH - 5 - height) + height - first - rows.
    const double frameY = kH - c.height;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(fills[i].direction, c.fills[i][0]);
      EXPECT_DOUBLE_EQ(fills[i].rect.y, frameY + c.height - c.fills[i][1] - c.fills[i][2]);
      EXPECT_DOUBLE_EQ(fills[i].rect.height, c.fills[i][2]);
      EXPECT_DOUBLE_EQ(fills[i].start, 0.3);
      // A flat area keeps the start amount; bands run to the end amount.
      EXPECT_DOUBLE_EQ(fills[i].end, (c.fills[i][0] == 2 && n > 1) ? 0.3 : 0.8);
    }
    // The pane's pixels equal the same bars drawn straight onto a bitmap in
    // window space (the bitmap's context is y up).
    auto drawn = Render();
    Canvas expected;
    for (const auto& f : c.fills) {
      const double top = 5 + f[1];
      const host::Rect r{10, kH - top - f[2], 100, double(f[2])};
      const bool flat = f[0] == 2 && !(c.fills.size() == 1);
      DrawShadedBar(&expected.context, &base, f[0], 0, 0.3, flat ? 0.3 : 0.8, r);
    }
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (!SamePixel(drawn->At(x, y), expected.At(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
    delete pane;
  }
}

TEST_F(DecorativeTest, GradientLinesByAppearanceAndNoBackground) {
  auto* pane = new XGradientPane(root.get(), nullptr, 100, 30, 10, 10, 0, 2);
  const ThemeRGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
  pane->SetBaseColors(&white, nullptr);
  pane->SetShadeStart(false, 0, 0);
  pane->SetShadeEnd(false, 0, 0);
  pane->SetShadeFlag(0);
  pane->SetBottomLine(&red, nullptr, true);   // light only; the largest y: the top row on screen
  pane->SetTopLine(nullptr, &blue, true);     // dark only; the bottom row on screen
  {
    auto c = Render();
    EXPECT_TRUE(SamePixel(c->At(50, 10), host::Pixel8{255, 0, 0, 255}));
    EXPECT_TRUE(IsWhite(c->At(50, 39)));
    EXPECT_TRUE(IsWhite(c->At(50, 11)));
  }
  root->dark = true;
  {
    auto c = Render();
    EXPECT_TRUE(IsWhite(c->At(50, 10)));
    EXPECT_TRUE(SamePixel(c->At(50, 39), host::Pixel8{0, 0, 255, 255}));
  }
  root->dark = false;
  pane->SetDrawsBackground(false);
  {
    auto c = Render();
    EXPECT_TRUE(IsWhite(c->At(50, 10)));
  }
}

TEST_F(DecorativeTest, NullBaseColoursClearTheDarkFlag) {
  auto* pane = new XGradientPane(root.get(), nullptr, 100, 30, 0, 0, 0, 2);
  const ThemeRGBA green{0, 1, 0, 1};
  pane->SetBaseColors(&green, &green);
  EXPECT_TRUE(pane->UsesDarkBase());
  pane->SetBaseColors(nullptr, nullptr);
  EXPECT_FALSE(pane->UsesDarkBase());
}

TEST_F(DecorativeTest, GradientLookOfTheApplication) {
  auto* pane = new XGradientPane(root.get(), nullptr, 100, 30, 0, 0, 0, 2);
  ApplyGradientPaneLook(pane);
  XGradientPane::Fill fills[3];
  ASSERT_EQ(pane->CollectFills(true, fills), 1);
  EXPECT_DOUBLE_EQ(fills[0].start, GetLightModeGray93()) << "light values in both appearances";
  EXPECT_EQ(fills[0].direction, 0);
  ApplyGradientPaneLookAlt(pane);
  pane->CollectFills(false, fills);
  EXPECT_DOUBLE_EQ(fills[0].end, GetLightModeGray90());
}

TEST_F(DecorativeTest, SimpleLineAdjustmentsAndPlace) {
  auto* line = new XSimpleCGLine(0, root.get(), nullptr, 80, 3, 10, 20, 0, 2);
  ThemeRGBA expected;
  LightenColor(&expected, ThemeRGBA{0, 0, 0, 1}, 0.5159);
  EXPECT_TRUE(AreColorsClose(line->LineColor(), expected, 1e-12));
  {
    auto c = Render();
    // On the frame's top row (window row 20), not below it.
    EXPECT_NEAR(c->At(40, 20).red, expected.red * 255, 1.5);
    EXPECT_TRUE(IsWhite(c->At(40, 21)));
    EXPECT_TRUE(IsWhite(c->At(40, 19)));
  }
  line->itsLightLighten = 1.5;  // as 1: white
  EXPECT_TRUE(AreColorsClose(line->LineColor(), ThemeRGBA{1, 1, 1, 1}, 1e-12));
  line->SetGreyLine();
  EXPECT_TRUE(AreColorsClose(line->LineColor(), ThemeRGBA{0, 0, 0, 0.25}, 1e-12));
  root->dark = true;
  EXPECT_TRUE(AreColorsClose(line->LineColor(), ThemeRGBA{1, 1, 1, 0.1}, 1e-12));
  line->itsIgnoreDark = 1;
  EXPECT_TRUE(AreColorsClose(line->LineColor(), ThemeRGBA{0, 0, 0, 0.25}, 1e-12));
}

TEST_F(DecorativeTest, ShadowedLineHasABlurredShadow) {
  new XShadowedLine(root.get(), nullptr, 100, 20, 0, 10, 20, 0, 2);
  auto c = Render();
  // The visible lower part of the thick line, then a shadow that fades over
  // several rows (a plain offset copy would end in one hard step).
  std::vector<int> darkness;
  for (int row = 20; row < 30; ++row) darkness.push_back(255 - c->At(50, row).red);
  EXPECT_GT(darkness[0], 60);
  int fading = 0;
  for (size_t i = 1; i < darkness.size(); ++i) {
    EXPECT_LE(darkness[i], darkness[i - 1] + 1) << "row " << i;
    if (darkness[i] > 0 && darkness[i] < darkness[0] - 5) ++fading;
  }
  EXPECT_GE(fading, 2) << "at least two rows of soft shadow";
  EXPECT_EQ(darkness.back(), 0);
}

TEST_F(DecorativeTest, DottedBoxRefreshesOnlyOnChange) {
  struct Box : XDottedLineBox {
    using XDottedLineBox::XDottedLineBox;
    void Refresh() override {
      ++refreshes;
      XDottedLineBox::Refresh();
    }
    int refreshes = 0;
  };
  auto* box = new Box(root.get(), nullptr, 50, 30, 10, 10, 0, 2);
  box->SetSides(true, false, true, false);
  box->SetSides(true, false, true, false);
  EXPECT_EQ(box->refreshes, 1);
  auto c = Render();
  // Left side at alpha 0.87 of grey 0.5 over white.
  EXPECT_NEAR(c->At(10, 25).red, (0.87 * 0.5 + 0.13) * 255, 2);
  EXPECT_TRUE(IsWhite(c->At(58, 25)));  // no right side
}

TEST_F(DecorativeTest, SeparatorOrientationAndStates) {
  auto* square = new XThemeSeparator(root.get(), nullptr, 20, 20, 10, 10, 0, 2);
  EXPECT_TRUE(square->IsVertical());
  AppearanceState look{};
  FillAppearanceStateForPane(&look, square);
  look.controlState = 1;
  ThemeRGBA ink;
  GetThemeColor(500, &ink, &look);
  {
    auto c = Render();
    // Vertical line centred at x + w - 1.5: window column 28.
    const double expected = (ink.red * ink.alpha + (1 - ink.alpha)) * 255;
    EXPECT_NEAR(c->At(28, 20).red, expected, 2);
    EXPECT_TRUE(IsWhite(c->At(20, 20)));
  }
  // Custom colours: inactive wins over pressed.
  square->SetFirstLineColors(RGBColor16{65535, 0, 0}, RGBColor16{0, 65535, 0}, RGBColor16{0, 0, 65535}, true);
  square->SetHighlighted(true);
  EXPECT_EQ(square->SeparatorState(), 2);
  root->SetActive(false);
  EXPECT_EQ(square->SeparatorState(), 0);
  {
    auto c = Render();
    const host::Pixel8 p = c->At(28, 20);
    EXPECT_GT(p.blue, p.red);
    EXPECT_GT(p.blue, p.green);
  }
}

TEST_F(DecorativeTest, ListBoxDrawBounds) {
  auto* box = new XThemeListBox(root.get(), nullptr, 200, 100, 10, 10, 0, 2);
  const double saved = gSystemVersion;
  gSystemVersion = 10.15;
  IntRect frame;
  box->GetFrame(&frame);
  IntRect r = box->UnclippedDrawBounds();
  EXPECT_EQ(r.top, frame.top - 5);
  EXPECT_EQ(r.left, frame.left - 6);
  EXPECT_EQ(r.bottom, frame.bottom + 6);
  EXPECT_EQ(r.right, frame.right + 6);
  gSystemVersion = 0;
  r = box->UnclippedDrawBounds();
  EXPECT_EQ(r.left, frame.left - 5);
  EXPECT_EQ(r.bottom, frame.bottom + 5);
  gSystemVersion = saved;
}

TEST_F(DecorativeTest, PictureDoubleClickSendsOnce) {
  auto* picture = new XPNGPlainPicture(nullptr, root.get(), &supervisor, 20, 20, 0, 0, 0, 2);
  picture->DoClick(IntPoint{5, 5}, 2);
  EXPECT_TRUE(supervisor.commands.empty()) << "no command set";
  picture->itsDoubleClickCommand = 321;
  picture->DoClick(IntPoint{5, 5}, 1);
  EXPECT_TRUE(supervisor.commands.empty());
  picture->DoClick(IntPoint{5, 5}, 2);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{321}));
  picture->SetEnabled(false);
  picture->DoClick(IntPoint{5, 5}, 2);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  // Without an image nothing is drawn.
  auto c = Render();
  EXPECT_TRUE(IsWhite(c->At(10, 10)));
}

}  // namespace

namespace {

TEST_F(DecorativeTest, PlacardFillsWithTheTrackColour) {
  auto* placard = new XThemePlacard(root.get(), nullptr, 40, 20, 10, 10, 0, 2);
  AppearanceState look{};
  FillAppearanceStateForPane(&look, placard);
  look.controlState = 1;
  ThemeRGBA fill;
  GetThemeColor(kThemeTrack, &fill, &look);
  auto c = Render();
  const double expected = (fill.red * fill.alpha + (1 - fill.alpha)) * 255;
  EXPECT_NEAR(c->At(30, 20).red, expected, 2);
  EXPECT_TRUE(IsWhite(c->At(30, 40)));
}

}  // namespace
