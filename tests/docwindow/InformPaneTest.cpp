// The information bar's labels (written only when a value changes, NaN
// always, angles in degrees, placed in a row from the margin) and the ruler
// corners' fill and lines at the pixels the sides facing the rulers give,
// fainter in an inactive window, made by the ruler scroll pane once
// installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "docwindow/InformPane.h"
#include "docwindow/RulerCorner.h"
#include "foundation/StringHandler.h"
#include "framework/AppearanceServices.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/Rulers.h"
#include "widgets/StringText.h"

namespace {

std::string TextOf(XStringText* label) {
  xCFStringHandler text;
  label->CopyText(&text, 1);
  return text.GetCFString().ToUTF8();
}

void Mark(XStringText* label) {
  xCFStringHandler text;
  text.AppendCString("untouched");
  label->SetText(&text);
}

class InformPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(900, 60);
    bar = new XGInformPane(root.get(), nullptr, 900, 25, 0, 10, 0, 0);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  std::string Caption(int32_t item) {
    xCFStringHandler text;
    text.SetResString(kInformCaptionList, item);
    return text.GetCFString().ToUTF8();
  }
  std::unique_ptr<TestRootView> root;
  XGInformPane* bar = nullptr;
};

TEST_F(InformPaneTest, LabelsSitInARowFromTheMarginCentredInTheBar) {
  const int32_t size = kInformControlSize;
  const int32_t gaps[6] = {0, GetLabelFieldGap(size), GetGroupSpacingH(size), GetLabelFieldGap(size),
                           GetGroupSpacingH(size), GetLabelFieldGap(size)};
  int32_t x = GetDialogMarginH(size);
  for (int32_t item = 1; item <= 6; ++item) {
    XStringText* label = bar->GetLabel(item);
    ASSERT_NE(label, nullptr);
    IntRect frame;
    label->GetFrame(&frame);
    int32_t h = 0, v = 0;
    label->GetPosition(&h, &v);
    x += gaps[item - 1] + (item > 1 ? kInformLabelWidth : 0);
    EXPECT_EQ(h, x) << item;
    EXPECT_EQ(frame.right - frame.left, kInformLabelWidth);
    EXPECT_EQ(v, (25 - GetStaticTextHeight(size)) / 2);
    // A bare caption at first.
    EXPECT_EQ(TextOf(label), Caption(item));
  }
  EXPECT_EQ(bar->GetLabel(0), nullptr);
  EXPECT_EQ(bar->GetLabel(7), nullptr);
}

TEST_F(InformPaneTest, OnlyChangedValuesAreWrittenAndNaNAlways) {
  XStringText* x = bar->GetLabel(1);
  XStringText* y = bar->GetLabel(2);
  // 0 equals the initial last value: the bare caption stays.
  bar->ShowPosition(0, 12.5);
  EXPECT_EQ(TextOf(x), Caption(1));
  EXPECT_EQ(TextOf(y), Caption(2) + " 12.5");
  // The same position again rewrites nothing.
  Mark(x), Mark(y);
  bar->ShowPosition(0, 12.5);
  EXPECT_EQ(TextOf(x), "untouched");
  EXPECT_EQ(TextOf(y), "untouched");
  // y alone.
  bar->ShowPosition(0, -3);
  EXPECT_EQ(TextOf(x), "untouched");
  EXPECT_EQ(TextOf(y), Caption(2) + " -3");
  // Not a number: written every time.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  bar->ShowSize(nan, 4);
  Mark(bar->GetLabel(3));
  bar->ShowSize(nan, 4);
  EXPECT_NE(TextOf(bar->GetLabel(3)), "untouched");
  EXPECT_EQ(TextOf(bar->GetLabel(4)), Caption(4) + " 4");
  bar->ShowLengthValue(7.25);
  EXPECT_EQ(TextOf(bar->GetLabel(5)), Caption(5) + " 7.25");
  // Radians in, degrees shown.
  bar->ShowAngleValue(M_PI / 2);
  EXPECT_EQ(TextOf(bar->GetLabel(6)), Caption(6) + " 90");
}

// ---------------------------------------------------------------------------
// Ruler corners

constexpr int kSide = 20;

class RulerCornerTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(5 * (kSide + 2) + 10, kSide + 10);
  }
  void TearDown() override {
    InstallRulerCornerServices(nullptr);
    root.reset();
    AppTest::TearDown();
  }
  // The corner at (h, 5) drawn over white; the bitmap's rows from the top.
  std::unique_ptr<host::Bitmap> Draw(XRulerCorner* corner) {
    auto bitmap = host::Bitmap::Create(root->width, root->height, host::PixelLayout::kPremultipliedARGB);
    {
      host::GraphicsContext g(*bitmap);
      g.SetFillColor(host::RGBA{1, 1, 1, 1});
      g.FillRect(host::Rect{0, 0, double(root->width), double(root->height)});
      root->Draw(MakeRect(0, 0, root->width, root->height), &g);
    }
    (void)corner;
    return bitmap;
  }
  // The colour over white, then the second colour over that.
  static host::Pixel8 Over(const ThemeRGBA& top, const ThemeRGBA* below = nullptr) {
    double r = 1, g = 1, b = 1;
    for (const ThemeRGBA* c : {below, &top}) {
      if (c == nullptr) continue;
      r = c->red * c->alpha + r * (1 - c->alpha);
      g = c->green * c->alpha + g * (1 - c->alpha);
      b = c->blue * c->alpha + b * (1 - c->alpha);
    }
    return host::Pixel8{uint8_t(std::lround(r * 255)), uint8_t(std::lround(g * 255)), uint8_t(std::lround(b * 255)),
                        255};
  }
  static ::testing::AssertionResult Near(const host::Pixel8& got, const host::Pixel8& want) {
    if (std::abs(got.red - want.red) <= 2 && std::abs(got.green - want.green) <= 2 &&
        std::abs(got.blue - want.blue) <= 2)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.red) << ", " << int(got.green) << ", "
                                         << int(got.blue) << ") want (" << int(want.red) << ", " << int(want.green)
                                         << ", " << int(want.blue) << ")";
  }
  std::unique_ptr<TestRootView> root;
};

TEST_F(RulerCornerTest, FillAndTheTwoSidesFacingTheRulers) {
  XRulerCorner* corners[5];
  for (int32_t c = 0; c < 5; ++c) {
    corners[c] = new XRulerCorner(root.get(), nullptr, c, kSide, kSide, 5 + c * (kSide + 2), 5, 0, 0);
    corners[c]->SetActive(true);
  }
  AppearanceState state;
  FillAppearanceStateForPane(&state, corners[0]);
  ASSERT_EQ(state.windowActive, 1);
  ThemeRGBA fillTheme, lineTheme, fill, line;
  GetThemeColor(kRulerCornerFillColour, &fillTheme, &state);
  GetThemeColor(kRulerCornerLineColour, &lineTheme, &state);
  FadeColor(&fill, fillTheme, 0.25);
  FadeColor(&line, lineTheme, 0.25);
  const host::Pixel8 plain = Over(fill), lined = Over(line, &fill);
  auto bitmap = Draw(corners[0]);
  // Pixel (x, y) of corner c from its top left.
  auto at = [&](int c, int x, int y) { return bitmap->ReadPixel(5 + c * (kSide + 2) + x, 5 + y); };
  const int last = kSide - 1, mid = kSide / 2;
  // Corner 0: the right side and the bottom; corner 1 the left side and the
  // bottom; corner 2 the top and the right side; corner 3 the left side and
  // the top.
  struct Probe {
    int corner, x, y;
    bool line;
  };
  const Probe probes[] = {
      {0, last, mid, true}, {0, mid, last, true}, {0, 0, mid, false}, {0, mid, 0, false}, {0, mid, mid, false},
      {1, 0, mid, true},    {1, mid, last, true}, {1, last, mid, false}, {1, mid, 0, false},
      {2, mid, 0, true},    {2, last, mid, true}, {2, 0, mid, false},   {2, mid, last, false},
      {3, 0, mid, true},    {3, mid, 0, true},    {3, last, mid, false}, {3, mid, last, false},
      {4, 0, mid, false},   {4, last, mid, false}, {4, mid, 0, false},   {4, mid, last, false},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(Near(at(p.corner, p.x, p.y), p.line ? lined : plain))
        << "corner " << p.corner << " at " << p.x << ", " << p.y;
  // Corner 1's bottom line runs to the right edge; corner 0's stops half a
  // pixel inside its left edge.
  EXPECT_TRUE(Near(at(1, last, last), lined));
  EXPECT_FALSE(Near(at(0, 0, last), lined));
  EXPECT_FALSE(Near(at(0, 0, last), plain));

  // Inactive: the lines faded by 0.75, fainter.
  root->SetActive(false);
  for (XRulerCorner* c : corners) c->SetActive(false);
  FillAppearanceStateForPane(&state, corners[0]);
  ASSERT_EQ(state.windowActive, 0);
  GetThemeColor(kRulerCornerFillColour, &fillTheme, &state);
  GetThemeColor(kRulerCornerLineColour, &lineTheme, &state);
  FadeColor(&fill, fillTheme, 0.25);
  FadeColor(&line, lineTheme, 0.75);
  auto faint = Draw(corners[0]);
  const host::Pixel8 faded = faint->ReadPixel(5 + last, 5 + mid);
  EXPECT_TRUE(Near(faded, Over(line, &fill)));
  const int activeDarkness = 3 * 255 - lined.red - lined.green - lined.blue;
  const int inactiveDarkness = 3 * 255 - faded.red - faded.green - faded.blue;
  EXPECT_LT(inactiveDarkness, activeDarkness);
}

TEST_F(RulerCornerTest, OwnColoursComeFromTheRulerAndTheScrollPaneMakesFourCorners) {
  auto* corner = new XRulerCorner(root.get(), nullptr, 0, kSide, kSide, 5, 5, 0, 0);
  EXPECT_EQ(corner->itsUseOwnColors, 0);
  const RGBColor16 lightGrey = LightenRGBColor(RGBColor16{0, 0, 0}, 0.95);
  EXPECT_EQ(corner->itsFillColor.red, lightGrey.red);
  corner->itsUseOwnColors = 1;
  corner->itsFillColor = RGBColor16{65535, 0, 0};
  corner->itsLineColor = RGBColor16{0, 0, 65535};
  auto bitmap = Draw(corner);
  EXPECT_TRUE(Near(bitmap->ReadPixel(5 + 2, 5 + 2), host::Pixel8{255, 0, 0, 255}));
  EXPECT_TRUE(Near(bitmap->ReadPixel(5 + kSide - 1, 5 + 10), host::Pixel8{0, 0, 255, 255}));

  InstallRulerCorners();
  auto* rulers = new XRulerScrollPane(root.get(), nullptr, 1, 100, 80, 0, 0, 0, 0, true, true, 0, false);
  int corners = 0;
  for (int32_t code = 0; code < 4; ++code) {
    auto* made = dynamic_cast<XRulerCorner*>(rulers->GetCorner(code));
    ASSERT_NE(made, nullptr) << code;
    EXPECT_EQ(made->itsCorner, code);
    ++corners;
  }
  EXPECT_EQ(corners, 4);
}

}  // namespace
