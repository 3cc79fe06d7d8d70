// The group box: where a box of a size puts its title, frame and content,
// the size that holds content of a size, and its frame drawn at probe
// pixels in the light and dark appearances.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/GroupBox.h"
#include "widgets/StringText.h"

namespace {

// A rectangle's sides (top, left, bottom, right), compared and printed as one.
using Sides = std::array<int32_t, 4>;
Sides S(const IntRect& r) {
  return {r.top, r.left, r.bottom, r.right};
}

TEST(GroupBoxLayoutTest, TitleFrameAndContentBySize) {
  // width, height, title height; title, frame and content (top, left,
  // bottom, right). The frame starts 2 below the title; the content is 8
  // inside the frame.
  struct Case {
    int32_t width, height, title;
    IntRect titleRect, frame, content;
  };
  const Case cases[] = {
      {200, 100, 20, {0, 0, 20, 200}, {22, 0, 100, 200}, {30, 8, 92, 192}},
      {200, 100, 0, {0, 0, 0, 200}, {0, 0, 100, 200}, {8, 8, 92, 192}},
      {272, 206, 20, {0, 0, 20, 272}, {22, 0, 206, 272}, {30, 8, 198, 264}},
      // Too small for its insets: an empty content rectangle, never an
      // inverted one.
      {10, 30, 20, {0, 0, 20, 10}, {22, 0, 30, 10}, {30, 8, 30, 8}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.width * 1000 + k.height);
    const GroupBoxLayout l = ComputeGroupBoxLayout(k.width, k.height, k.title);
    EXPECT_EQ(S(l.title), S(k.titleRect));
    EXPECT_EQ(S(l.frame), S(k.frame));
    EXPECT_EQ(S(l.content), S(k.content));
  }
  // The size for content of a size gives that content back.
  EXPECT_EQ(GroupBoxHeightFor(168, 20), 22 + 8 + 168 + 8);
  EXPECT_EQ(GroupBoxHeightFor(50, 0), 8 + 50 + 8);
  EXPECT_EQ(GroupBoxWidthFor(256), 272);
  for (int32_t h : {0, 1, 168}) {
    const GroupBoxLayout l = ComputeGroupBoxLayout(GroupBoxWidthFor(40), GroupBoxHeightFor(h, 17), 17);
    EXPECT_EQ(l.content.bottom - l.content.top, h);
    EXPECT_EQ(l.content.right - l.content.left, 40);
  }
}

class GroupBoxTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(200, 120);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<host::Bitmap> Capture(bool dark, const host::RGBA& background) {
    root->dark = dark;
    auto bitmap = host::Bitmap::Create(200, 120, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(background);
    c.FillRect(host::Rect{0, 0, 200, 120});
    root->Draw(MakeRect(0, 0, 200, 120), &c);
    c.Flush();
    return bitmap;
  }
  std::unique_ptr<TestRootView> root;
};

TEST_F(GroupBoxTest, TheTitleSitsAboveTheFrameAndHeldPanesInsideIt) {
  auto* box = new XGroupBox(root.get(), root.get(), 2301, 23, 0, 180, 100, 10, 10, 0, 0);
  ASSERT_NE(box->GetTitle(), nullptr);
  IntRect title;
  box->GetTitle()->GetFrame(&title);
  const int32_t th = box->GetTitleHeight();
  EXPECT_GT(th, 0);
  EXPECT_EQ(S(title), (Sides{0, 0, th, 180}));
  EXPECT_EQ(S(box->GetLayout().content), (Sides{th + 2 + 8, 8, 92, 172}));
  // No title: the frame is the whole box.
  auto* plain = new XGroupBox(root.get(), root.get(), 0, 0, 0, 60, 40, 0, 0, 0, 0);
  EXPECT_EQ(plain->GetTitle(), nullptr);
  EXPECT_EQ(S(plain->GetLayout().frame), (Sides{0, 0, 40, 60}));
}

// The frame at probe pixels: a box without title of 180 x 100 at (10, 10)
// strokes a 1-pixel line on its outermost pixels (column 10, row 10) with
// rounded corners, and tints its inside faintly.
TEST_F(GroupBoxTest, TheFrameIsDrawnAtProbePixels) {
  new XGroupBox(root.get(), root.get(), 0, 0, 0, 180, 100, 10, 10, 0, 0);
  struct Look {
    bool dark;
    host::RGBA background;
    // The line's level: the line (black at 0.25, white at 0.1) over the
    // fill, which covers half of the line's pixel (the outline runs through
    // its centre): light 255 * (1 - 0.5 * 0.04) * 0.75, dark
    // 255 * 0.5 * 0.05 * 0.9 + 255 * 0.1.
    int line;
    int inside;  // black at 0.04 over white, white at 0.05 over black
    int outside;
  };
  const Look looks[] = {{false, {1, 1, 1, 1}, 187, 245, 255}, {true, {0, 0, 0, 1}, 31, 13, 0}};
  for (const Look& look : looks) {
    SCOPED_TRACE(look.dark ? "dark" : "light");
    auto shot = Capture(look.dark, look.background);
    auto level = [&](int x, int y) { return int(shot->ReadPixel(x, y).green); };
    EXPECT_NEAR(level(10, 60), look.line, 3) << "left edge";
    EXPECT_NEAR(level(189, 60), look.line, 3) << "right edge";
    EXPECT_NEAR(level(100, 10), look.line, 3) << "top edge";
    EXPECT_NEAR(level(100, 109), look.line, 3) << "bottom edge";
    EXPECT_NEAR(level(100, 60), look.inside, 2) << "inside";
    EXPECT_EQ(level(9, 60), look.outside) << "outside";
    EXPECT_EQ(level(100, 110), look.outside) << "below";
    // The corner pixel is left out by the rounding.
    EXPECT_NEAR(level(10, 10), look.outside, 8) << "corner";
  }
  root->dark = false;
}

}  // namespace
