// The progress arrows: the ring chosen for a rectangle, the leading spoke's
// direction by frame on pixels drawn through the view, the eight-frame
// period, the spoke colours by draw kind, and advancing only while shown.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/AppCore.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/ChasingArrows.h"

namespace {

constexpr int kW = 60, kH = 60;

bool AreSame(const ThemeRGBA& a, const ThemeRGBA& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

class ArrowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    savedVersion = gSystemVersion;
    gSystemVersion = 10.15;
    root = std::make_unique<TestRootView>(kW, kH);
  }
  void TearDown() override {
    root.reset();
    gSystemVersion = savedVersion;
    host::InstallPlatform(nullptr);
  }
  // The arrows drawn through the view on white.
  std::unique_ptr<host::Bitmap> Render() {
    auto bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext context(*bitmap);
    context.SetFillColor(host::RGBA{1, 1, 1, 1});
    context.FillRect(host::Rect{0, 0, kW, kH});
    root->Draw(MakeRect(0, 0, kW, kH), &context);
    context.Flush();
    return bitmap;
  }

  host::headless::HeadlessPlatform platform;
  double savedVersion = 0;
  std::unique_ptr<TestRootView> root;
};

TEST_F(ArrowsTest, RingByRectangle) {
  struct Case {
    double w, h;
    int32_t mode;
    double side, inner, outer, width;
  };
  const Case cases[] = {
      {20, 20, kArrowsFit, 15, 3.5, 6.5, 1.9},    {40, 40, kArrowsFit, 32, 8, 14, 3.9},
      {10, 30, kArrowsFit, 10, 2.5, 4, 1.21875},  {32, 31.5, kArrowsFit, 15, 3.5, 6.5, 1.9},
      {2, 2, kArrowsFit, 2, 0.5, 0, 0.5},         {5, 5, kArrowsSmall, 15, 3.5, 6.5, 1.9},
      {5, 5, kArrowsLarge, 32, 8, 14, 3.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " mode " << c.mode);
    const ChasingArrowsRing ring = ChooseChasingArrowsRing(host::Rect{0, 0, c.w, c.h}, c.mode);
    EXPECT_DOUBLE_EQ(ring.side, c.side);
    EXPECT_DOUBLE_EQ(ring.inner, c.inner);
    EXPECT_DOUBLE_EQ(ring.outer, c.outer);
    EXPECT_DOUBLE_EQ(ring.lineWidth, c.width);
  }
  EXPECT_DOUBLE_EQ(ChasingArrowsSpokeOpacity(0), 148 / 255.0);
  EXPECT_DOUBLE_EQ(ChasingArrowsSpokeOpacity(7), 16 / 255.0);
}

// Darkness (255 - red) at the middle of the spoke pointing at angle degrees
// (counter-clockwise from the x axis, y up) of the large ring centred in the
// 40 x 40 pane at (10, 10): centre at window (30, 30).
int Darkness(const host::Bitmap& b, double degrees) {
  const double r = 11, a = degrees * M_PI / 180;
  const int x = static_cast<int>(std::lround(30 + r * std::cos(a)));
  const int y = static_cast<int>(std::lround(30 - r * std::sin(a)));
  return 255 - b.ReadPixel(x, y).red;
}

TEST_F(ArrowsTest, LeadingSpokeTurnsClockwise) {
  auto* arrows = new XChasingArrows(root.get(), nullptr, 40, 40, 10, 10, 0, 2);
  struct Case {
    int32_t frame;
    double leading;
  };
  for (const Case& c : {Case{0, 90}, Case{2, 0}, Case{1, 45}, Case{4, 270}}) {
    SCOPED_TRACE(c.frame);
    arrows->Advance(c.frame, true);
    auto bitmap = Render();
    const int lead = Darkness(*bitmap, c.leading);
    // Black at 148/255 over white, within 3 levels.
    EXPECT_NEAR(lead, 148, 3);
    // The spoke behind it (one step counter-clockwise, k = 1) is lighter, and
    // the one ahead (k = 7) lightest.
    EXPECT_NEAR(Darkness(*bitmap, c.leading + 45), 122, 3);
    EXPECT_NEAR(Darkness(*bitmap, c.leading - 45), 16, 3);
  }
}

TEST_F(ArrowsTest, EightFramesLaterTheRingLooksTheSame) {
  auto* arrows = new XChasingArrows(root.get(), nullptr, 40, 40, 10, 10, 0, 2);
  arrows->Advance(0, true);
  auto first = Render();
  arrows->Advance(8, true);
  auto later = Render();
  arrows->Advance(3, true);
  auto other = Render();
  int differing = 0, differingOther = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const host::Pixel8 a = first->ReadPixel(x, y), b = later->ReadPixel(x, y), c = other->ReadPixel(x, y);
      if (a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha) ++differing;
      if (a.red != c.red) ++differingOther;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(differingOther, 0);
}

TEST_F(ArrowsTest, SpokeColoursAndAdvancingWhileShown) {
  auto* arrows = new XChasingArrows(root.get(), nullptr, 40, 40, 10, 10, 0, 2);
  EXPECT_TRUE(AreSame(arrows->GetSpokeColor(), ThemeRGBA{0, 0, 0, 1}));
  arrows->SetDrawKind(kArrowsByAppearance, ThemeRGBA{0, 0, 0, 1});
  EXPECT_TRUE(AreSame(arrows->GetSpokeColor(), ThemeRGBA{0, 0, 0, 1}));
  root->dark = true;
  EXPECT_TRUE(AreSame(arrows->GetSpokeColor(), ThemeRGBA{1, 1, 1, 1}));
  arrows->SetDrawKind(5, ThemeRGBA{0, 1, 0, 1});
  EXPECT_TRUE(AreSame(arrows->GetSpokeColor(), ThemeRGBA{0, 0, 0, 1}));
  arrows->SetDrawKind(kArrowsCustom, ThemeRGBA{0, 1, 0, 1});
  EXPECT_TRUE(AreSame(arrows->GetSpokeColor(), ThemeRGBA{0, 1, 0, 1}));

  arrows->Advance(-1, false);
  arrows->Advance(-1, false);
  EXPECT_EQ(arrows->GetFrameNumber(), 2);
  arrows->Hide();
  arrows->Advance(-1, false);
  arrows->Advance(7, false);
  EXPECT_EQ(arrows->GetFrameNumber(), 2);
}

}  // namespace
