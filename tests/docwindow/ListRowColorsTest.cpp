// The list row colours: the light look's defaults, the pane's fill setting,
// the selection sets derived once per change of layer, a null layer keeping
// them, and a secondary fill too close to the normal fill pushed away.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "colour/ColorObj.h"
#include "docwindow/ListRowColors.h"
#include "document/GodFather.h"
#include "framework/Pane.h"
#include "framework/Panorama.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

using namespace docwindow;

::testing::AssertionResult Near(const ThemeRGBA& got, double r, double g, double b, double a) {
  const double e = 1e-9;
  if (std::abs(got.red - r) < e && std::abs(got.green - g) < e && std::abs(got.blue - b) < e &&
      std::abs(got.alpha - a) < e)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.red << ", " << got.green << ", " << got.blue << ", "
                                       << got.alpha << ") want (" << r << ", " << g << ", " << b << ", " << a << ")";
}

class ListRowColorsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = std::make_unique<TestRootView>(400, 300);
    pane = std::make_unique<CPanorama>(root.get(), nullptr, 200, 100, 0, 0, 0, 0);
    colours.look = &look;
  }
  void TearDown() override {
    pane.reset();
    root.reset();
    AppTest::TearDown();
  }
  static std::unique_ptr<XGodFather> Layer(double r, double g, double b, double sr, double sg, double sb) {
    auto layer = std::make_unique<XGodFather>();
    xColorObj selection, secondary;
    selection.SetRGB(0, nullptr, nullptr, r, g, b);
    secondary.SetRGB(0, nullptr, nullptr, sr, sg, sb);
    layer->SetLayerSelectionColor(&selection);
    layer->SetLayerSecondarySelectionColor(&secondary);
    return layer;
  }

  std::unique_ptr<TestRootView> root;
  std::unique_ptr<CPanorama> pane;
  ThemeColorTable look;
  ListRowColors colours;
};

TEST_F(ListRowColorsTest, LightLookDefaults) {
  look.dark = 0;
  InitListRowColors(pane.get(), &colours, nullptr);
  EXPECT_TRUE(Near(colours.normal.fill, 0.9, 0.9, 0.9, 1));
  EXPECT_EQ(colours.shadeAmount1, 0);
  EXPECT_EQ(colours.shadeAmount2, 0.3);
  EXPECT_TRUE(Near(colours.normal.text, 0, 0, 0, 0.9));
  EXPECT_TRUE(Near(colours.normal.mark, 0, 0, 0, 0.7));
  // Edges: the fill darkened by 0.33 and lightened by 0.8.
  EXPECT_TRUE(Near(colours.normal.darkEdge, 0.9 * 0.67, 0.9 * 0.67, 0.9 * 0.67, 1));
  EXPECT_TRUE(Near(colours.normal.lightEdge, 0.98, 0.98, 0.98, 1));
  // Shaded: fill darkened by 0.1, edges by 0.05.
  EXPECT_TRUE(Near(colours.shaded.fill, 0.81, 0.81, 0.81, 1));
  EXPECT_TRUE(Near(colours.shaded.darkEdge, 0.9 * 0.67 * 0.95, 0.9 * 0.67 * 0.95, 0.9 * 0.67 * 0.95, 1));
  // Lines: black lightened by 0.45; links: green darkened by 0.25.
  EXPECT_TRUE(Near(colours.lineColor, 0.45, 0.45, 0.45, 1));
  EXPECT_TRUE(Near(colours.linkColor, 0, 0.75, 0, 1));
  EXPECT_TRUE(Near(colours.dragFrameLight, 1, 1, 1, 0.5));
  EXPECT_EQ(colours.madeFor, nullptr);
  EXPECT_EQ(colours.derivations, 0);
}

TEST_F(ListRowColorsTest, DarkLookAndTheFillSetting) {
  look.dark = 1;
  InitListRowColors(pane.get(), &colours, nullptr);
  EXPECT_TRUE(Near(colours.normal.fill, 0.25, 0.25, 0.25, 1));
  EXPECT_EQ(colours.shadeAmount2, 0.05);
  // A dark fill: white text at alpha 0.95, white mark at 0.5.
  EXPECT_TRUE(Near(colours.normal.text, 1, 1, 1, 0.95));
  EXPECT_TRUE(Near(colours.normal.mark, 1, 1, 1, 0.5));
  EXPECT_TRUE(Near(colours.shaded.fill, 0.25 * 0.75, 0.25 * 0.75, 0.25 * 0.75, 1));

  // With the pane's fill setting every shaded amount is 0.07, whatever the
  // look.
  const RGBColor16 half{32768, 32768, 32768};
  pane->SetGradientSpecA(half, half, true, 0.2, 0.4, 1, 1);
  InitListRowColors(pane.get(), &colours, nullptr);
  const double f = 32768.0 / 65535.0;
  EXPECT_TRUE(Near(colours.normal.fill, f, f, f, 1));
  EXPECT_EQ(colours.shadeAmount1, 0.2);
  EXPECT_EQ(colours.shadeAmount2, 0.4);
  EXPECT_TRUE(Near(colours.shaded.fill, f * 0.93, f * 0.93, f * 0.93, 1));
  const double edge = f * 0.1 * 0.93;  // dark edge: fill darkened by 0.9, then 0.07
  EXPECT_TRUE(Near(colours.shaded.darkEdge, edge, edge, edge, 1));
}

TEST_F(ListRowColorsTest, OneDerivationPerChangeOfLayer) {
  look.dark = 0;
  const auto red = Layer(1, 0, 0, 0, 0, 1);
  const auto green = Layer(0, 1, 0, 1, 1, 0);
  InitListRowColors(pane.get(), &colours, red.get());
  EXPECT_EQ(colours.derivations, 1);
  const ThemeRGBA P = colours.layerSelectionRGBA;
  // Light fill, light appearance: the primary fill is P lightened by 0.5.
  EXPECT_TRUE(Near(colours.primary.fill, P.red + (1 - P.red) * 0.5, P.green + (1 - P.green) * 0.5,
                   P.blue + (1 - P.blue) * 0.5, P.alpha));
  EXPECT_TRUE(Near(colours.layerColorDark, P.red * 0.75, P.green * 0.75, P.blue * 0.75, P.alpha));
  // Two rows of the same layer: no second derivation.
  SetListRowColorsForElement(&colours, red.get());
  SetListRowColorsForElement(&colours, red.get());
  EXPECT_EQ(colours.derivations, 1);
  SetListRowColorsForElement(&colours, green.get());
  EXPECT_EQ(colours.derivations, 2);
  EXPECT_EQ(colours.madeFor, green.get());
  // A null layer keeps the green sets and forgets the layer.
  const ThemeRGBA kept = colours.primary.fill;
  SetListRowColorsForElement(&colours, nullptr);
  EXPECT_EQ(colours.madeFor, nullptr);
  EXPECT_TRUE(Near(colours.primary.fill, kept.red, kept.green, kept.blue, kept.alpha));
  SetListRowColorsForElement(&colours, green.get());
  EXPECT_EQ(colours.derivations, 3);
}

TEST_F(ListRowColorsTest, ASecondaryFillCloseToTheNormalFillIsPushedDarker) {
  look.dark = 0;
  // Lightened by 0.5, grey 0.8 lands on the normal fill's 0.9.
  const auto layer = Layer(1, 0, 0, 0.8, 0.8, 0.8);
  InitListRowColors(pane.get(), &colours, layer.get());
  const ThemeRGBA S = colours.layerSecondaryRGBA;
  const double g[3] = {S.red + (1 - S.red) * 0.5, S.green + (1 - S.green) * 0.5, S.blue + (1 - S.blue) * 0.5};
  for (double v : g) ASSERT_LT(std::abs(v - 0.9), 0.05) << "the fixture's secondary colour is close to the fill";
  EXPECT_TRUE(Near(colours.secondary.fill, g[0] * 0.85, g[1] * 0.85, g[2] * 0.85, S.alpha));
  // Its edges follow the pushed fill.
  EXPECT_TRUE(Near(colours.secondary.darkEdge, g[0] * 0.85 * 0.67, g[1] * 0.85 * 0.67, g[2] * 0.85 * 0.67, S.alpha));

  // A secondary colour far from the fill stays as derived.
  const auto blue = Layer(1, 0, 0, 0, 0, 1);
  SetListRowColorsForElement(&colours, blue.get());
  const ThemeRGBA B = colours.layerSecondaryRGBA;
  EXPECT_TRUE(Near(colours.secondary.fill, B.red + (1 - B.red) * 0.5, B.green + (1 - B.green) * 0.5,
                   B.blue + (1 - B.blue) * 0.5, B.alpha));
}

}  // namespace
