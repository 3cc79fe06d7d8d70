// The well base: the themed frame unless the normal fill or the outer ring
// is set, the fills chosen by state, the rings, and the content hook after
// the frame (never without a drawing context).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ImageWell.h"

namespace {

constexpr int kW = 120, kH = 80;

class CountingWell : public XThemeImageWell {
 public:
  using XThemeImageWell::XThemeImageWell;
  int contentCalls = 0;
  void DrawWellContent() override { ++contentCalls; }
};

const RGBColor16 kRed{65535, 0, 0}, kGreen{0, 65535, 0}, kBlue{0, 0, 65535};

class ImageWellTest : public ::testing::Test {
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
  // A well of 60 x 40 at (20, 20): the inside runs from (23, 23) to (77, 57).
  CountingWell* Make() { return new CountingWell(root.get(), nullptr, 60, 40, 20, 20, 1, 0, 0); }
  std::unique_ptr<host::Bitmap> Render() {
    auto bitmap = host::Bitmap::Create(kW, kH, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{1, 1, 1, 1});
    c.FillRect(host::Rect{0, 0, kW, kH});
    root->Draw(MakeRect(0, 0, kW, kH), &c);
    c.Flush();
    return bitmap;
  }
  static bool Same(const host::Bitmap& a, const host::Bitmap& b) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const host::Pixel8 p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
        if (p.red != q.red || p.green != q.green || p.blue != q.blue || p.alpha != q.alpha) return false;
      }
    return true;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
};

TEST_F(ImageWellTest, OnlyTheInsetRingKeepsTheThemedFrame) {
  CountingWell* well = Make();
  auto themed = Render();
  EXPECT_EQ(well->contentCalls, 1);
  EXPECT_EQ(well->SetInsetFrameColors(kRed, kRed, kRed, 1), 1);
  auto inset = Render();
  EXPECT_TRUE(Same(*themed, *inset));
  EXPECT_EQ(well->contentCalls, 2);
  // With the outer ring on, the custom drawing shows both rings: the outer
  // one on the inside's edge (x 23), the inset one a pixel further in.
  well->SetOuterFrameColors(kGreen, kGreen, kGreen, 1);
  auto custom = Render();
  const host::Pixel8 outer = custom->ReadPixel(23, 40), ring = custom->ReadPixel(24, 40);
  EXPECT_GT(outer.green, 200);
  EXPECT_LT(outer.red, 60);
  EXPECT_GT(ring.red, 200);
  EXPECT_LT(ring.green, 60);
}

TEST_F(ImageWellTest, FillsFollowTheState) {
  CountingWell* well = Make();
  well->SetNormalFillColor(kRed, 1, 1.0, 1.0);
  auto normal = Render();
  EXPECT_GT(normal->ReadPixel(50, 40).red, 200);
  // Disabled without a disabled fill: the normal fill.
  well->SetEnabled(false);
  EXPECT_EQ(well->GetWellState(), kWellDisabled);
  auto disabled = Render();
  EXPECT_TRUE(Same(*normal, *disabled));
  well->SetDisabledFillColor(kBlue, 1, 1.0, 1.0);
  EXPECT_GT(Render()->ReadPixel(50, 40).blue, 200);
  // Highlighted (a drop pending) takes the selected fill when it is on.
  well->SetEnabled(true);
  well->SetWellHighlighted(true);
  EXPECT_EQ(well->GetWellState(), kWellHighlighted);
  EXPECT_GT(Render()->ReadPixel(50, 40).red, 200);
  well->SetSelectedFillColor(kGreen, 1, 1.0, 1.0);
  EXPECT_GT(Render()->ReadPixel(50, 40).green, 200);
}

TEST_F(ImageWellTest, SwitchingOffResetsAndBoundsGrowByTheThickness) {
  CountingWell* well = Make();
  well->SetNormalFillColor(kRed, 1, 0.5, 0.25);
  EXPECT_EQ(well->GetNormalFill().startAmount, 0.5);
  well->SetNormalFillColor(kRed, 0, 0.5, 0.25);
  EXPECT_EQ(well->GetNormalFill().on, 0);
  EXPECT_EQ(well->GetNormalFill().startAmount, 1.0);
  EXPECT_EQ(well->GetNormalFill().endAmount, 1.0);
  EXPECT_EQ(well->GetNormalFill().colour.red, 0);
  well->SetOutsetFrameColors(kRed, kGreen, kBlue, 1);
  EXPECT_EQ(well->SetOutsetFrameColors(kRed, kGreen, kBlue, 0), 0);
  EXPECT_EQ(well->GetOutsetRing().highlighted.green, 0);
  EXPECT_EQ(well->GetOutsetRing().disabled.blue, 0);
  IntRect bounds;
  ASSERT_TRUE(well->GetDrawBounds(&bounds));
  IntRect frame;
  well->GetFrame(&frame);
  EXPECT_EQ(bounds.left, frame.left - 3);
  EXPECT_EQ(bounds.bottom, frame.bottom + 3);
  // Without a drawing context the content hook is not called.
  well->DrawContent(IntRect{});
  EXPECT_EQ(well->contentCalls, 0);
}

}  // namespace
