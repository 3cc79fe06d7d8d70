// The ruler's choice of ticks, worked out by hand from the rule: start at
// 10 intervals of 10 per cent, coarsen by the smallest prime dividing the
// count until the ticks are 10 pixels apart, one interval below 3 pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/EventModifiers.h"
#include "host/Graphics.h"
#include "widgets/Appearance.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "tools/QuillRuler.h"

namespace {

NumberFormat PerCent() {
  NumberFormat f;
  InitNumberFormat(&f);
  f.decimalsKind = 4;
  f.suffixFlag = 1;
  return f;
}

std::string Text(const xCFStringHandler& s) {
  char buffer[64] = {};
  s.GetCString(buffer, sizeof buffer, host::TextEncoding::kUTF8);
  return buffer;
}

}  // namespace

TEST(QuillRulerScale, LengthsGiveTheCoarsenedTicks) {
  struct Case {
    double length;
    int32_t count;
    double spacing;
    double step;
  } cases[] = {
      {200, 10, 20, 10},  // 20 px apart already
      {90, 5, 18, 20},    // 9 px -> by 2
      {40, 2, 20, 50},    // 4 px -> by 2 (8 px) -> 5 replaces 2
      {10, 1, 10, 100},   // 1 -> 2 -> 5 px (step 50) -> 10 px? one interval
      {2, 1, 2, 100},     // below 3 collapses to one
  };
  for (const Case& c : cases) {
    const QuillRulerScale s = ComputeQuillRulerScale(PerCent(), c.length);
    EXPECT_EQ(s.count, c.count) << c.length;
    EXPECT_DOUBLE_EQ(s.spacing, c.spacing) << c.length;
    EXPECT_DOUBLE_EQ(s.valueStep, c.step) << c.length;
    EXPECT_DOUBLE_EQ(s.remainder, 0) << c.length;
  }
}

class QuillRulerTest : public AppTest {};

TEST_F(QuillRulerTest, LabelsAndClicks) {
  TestRootView root(300, 100);
  struct Recorder : CBureaucrat {
    Recorder() : CBureaucrat(nullptr) {}
    std::vector<CommandNumber> got;
    bool DoCommand(CommandNumber c, void*) override {
      got.push_back(c);
      return true;
    }
  } supervisor;
  XQuillRuler ruler(&root, &supervisor, 4, kQuillRulerHorizontal, 0, 200, 10, 210, 15, 0, 0, 0, 2);
  const NumberFormat f = PerCent();
  ruler.Configure(&f, 90);
  xCFStringHandler label;
  const char* expected[] = {"0", "20", "40", "60", "80", "100"};
  ASSERT_EQ(ruler.GetTickCount(), 5);
  for (int32_t i = 0; i <= 5; ++i) {
    ruler.GetTickLabel(i, &label);
    EXPECT_EQ(Text(label), expected[i]);
  }
  // Without a command a click does nothing; with one a click sends it, a
  // disabled ruler stays silent.
  EventModifiers click;
  click.clickCount = 1;
  ruler.DoClick(IntPoint{5, 5}, &click);
  EXPECT_TRUE(supervisor.got.empty());
  EXPECT_FALSE(ruler.IsMouseSensitive());
  ruler.SetClickCommand(15071);
  EXPECT_TRUE(ruler.IsMouseSensitive());
  ruler.DoClick(IntPoint{5, 5}, &click);
  ruler.SetEnabled(false);
  ruler.DoClick(IntPoint{5, 5}, &click);
  EXPECT_EQ(supervisor.got, std::vector<CommandNumber>{15071});
}

// The vertical ruler's labels read from bottom to top: 0 at the bottom
// tick, 100 (three digits, the longest label) at the top one. Drawn on a
// bitmap, the ink of the top label reaches further along the ruler than
// that of the bottom one.
TEST_F(QuillRulerTest, VerticalLabelsRunFromBottomToTop) {
  InstallAppearanceModule();
  TestRootView root(40, 220);
  XQuillRuler ruler(&root, nullptr, 4, kQuillRulerVertical, 0, 190, 10, 15, 204, 10, 8, 0, 2);
  NumberFormat f = PerCent();
  f.suffixFlag = 0;
  ruler.Configure(&f, 190);
  ASSERT_EQ(ruler.GetTickCount(), 10);
  auto bitmap = host::Bitmap::Create(40, 220, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext c{*bitmap};
    root.Draw(IntRect{0, 0, 220, 40}, &c);
    c.Flush();
  }
  // The ruler's rows 8..212 (y down); the labels lie left of the ticks
  // (columns 10..19); ticks at 4 + 19 i pixels from the bottom.
  auto inkRows = [&](int32_t fromBottom) {
    int rows = 0;
    for (int32_t d = -9; d <= 9; ++d) {
      const int32_t y = 212 - (fromBottom + d);
      bool ink = false;
      for (int32_t x = 10; x < 19; ++x) {
        const host::Pixel8 p = bitmap->ReadPixel(x, y);
        ink |= p.red < 200;
      }
      rows += ink ? 1 : 0;
    }
    return rows;
  };
  const int bottom = inkRows(4), top = inkRows(4 + 190);
  EXPECT_GT(bottom, 0);
  EXPECT_GT(top, bottom + 2) << "the longest label is not at the top";
}
