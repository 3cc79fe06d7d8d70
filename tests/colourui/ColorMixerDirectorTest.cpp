// The colour mixer's window: its drawn model icons at the pixels of their
// squares, bars and grid (light and dark outlines), the icons redrawn in
// place, the mixed colour read after committing what was typed, and no
// swatch updates while the window is hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colourui/ColorMixerDirector.h"
#include "framework/ImageWrappers.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "widgets/Appearance.h"
#include "widgets/CheckBox.h"
#include "widgets/DialogTextWButton.h"

namespace {

class ColorMixerDirectorTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
    mixer = std::make_unique<XColorMixerDirector>(app.get(), kApplicationMixerButtons, true, 0);
    gColorMixer = mixer.get();
  }
  void TearDown() override {
    mixer.reset();
    EXPECT_EQ(gColorMixer, nullptr);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  // The icon's light or dark picture.
  host::Image Picture(ColorModelCode model, int32_t spot, bool dark) {
    XCachedCGImage* icon = mixer->GetModelIcon(model, spot);
    EXPECT_NE(icon, nullptr);
    if (icon == nullptr) return host::Image();
    XNSImageRef variant = icon->GetVariant(dark ? 2 : 1);
    EXPECT_TRUE(variant != nullptr);
    return variant != nullptr ? variant->BestRepresentation(1) : host::Image();
  }
  std::unique_ptr<XColorMixerDirector> mixer;
};

// The pixel at a point of the icon's space (origin bottom left, 16 high).
host::Pixel8 At(const host::Image& image, double x, double y) {
  return image.ReadPixel(int(std::floor(x)), 15 - int(std::floor(y)));
}

void ExpectColour(const host::Pixel8& p, const xColorObj& c, const char* what) {
  double r = 0, g = 0, b = 0;
  c.GetScreenRGB(&r, &g, &b, false);
  EXPECT_NEAR(p.red, r * 255, 2) << what;
  EXPECT_NEAR(p.green, g * 255, 2) << what;
  EXPECT_NEAR(p.blue, b * 255, 2) << what;
  EXPECT_EQ(p.alpha, 255) << what;
}

xColorObj CMYK(double c, double m, double y, double k) {
  xColorObj o;
  o.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  return o;
}
xColorObj RGB(double r, double g, double b) {
  xColorObj o;
  o.SetRGB(0, nullptr, nullptr, r, g, b);
  return o;
}
xColorObj Grey(double level) {
  xColorObj o;
  o.itsModel = kColorModelGray;
  o.itsTint = 1;
  o.itsComponents[3] = level;
  return o;
}
xColorObj Lab(double L, double a, double b) {
  xColorObj o;
  o.SetLab(0, nullptr, nullptr, L, a, b);
  return o;
}

// Probes inside the cells, away from the 2-point outline on the edges of
// the square from 3 to 13.
TEST_F(ColorMixerDirectorTest, IconsShowTheirModelsAtTheirSquaresBarsAndGrid) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const host::Image cmyk = Picture(kColorModelCMYK, 0, dark);
    ExpectColour(At(cmyk, 5.5, 5.5), CMYK(0, 0, 0, 1), "black at (3, 3)");
    ExpectColour(At(cmyk, 10.5, 5.5), CMYK(0, 0, 1, 0), "yellow at (8, 3)");
    ExpectColour(At(cmyk, 10.5, 10.5), CMYK(0, 1, 0, 0), "magenta at (8, 8)");
    ExpectColour(At(cmyk, 5.5, 10.5), CMYK(1, 0, 0, 0), "cyan at (3, 8)");
    const host::Image rgb = Picture(kColorModelRGB, 0, dark);
    ExpectColour(At(rgb, 4.5, 8.5), RGB(1, 0, 0), "red bar x 3..6");
    ExpectColour(At(rgb, 7.5, 8.5), RGB(0, 1, 0), "green bar x 6..10");
    ExpectColour(At(rgb, 11.5, 8.5), RGB(0, 0, 1), "blue bar x 10..13");
    const host::Image gray = Picture(kColorModelGray, 0, dark);
    for (int i : {2, 5, 8}) ExpectColour(At(gray, 3 + i + 0.5, 8.5), Grey(1 - i / 10.0), "grey line");
    const host::Image lab = Picture(kColorModelLab, 0, dark);
    for (int i : {2, 7})
      for (int j : {3, 6}) ExpectColour(At(lab, 3 + i + 0.5, 3 + j + 0.5), Lab(100, j * 25.6 - 128, i * 25.6 - 128), "lab");
    // The outline, just outside the square: black at 70 % (light) or white
    // at 50 % (dark).
    const host::Pixel8 edge = At(cmyk, 2.5, 8.5);
    EXPECT_NEAR(edge.alpha, dark ? 128 : 178, 3);
    EXPECT_NEAR(edge.red, dark ? 255 : 0, 3);
    // A spot icon is a circle of radius 5 with its outline: the square's
    // corner pixel (5.7 to 7.1 from the centre) is left nearly empty.
    const host::Image spot = Picture(kColorModelCMYK, 1, dark);
    EXPECT_LT(At(spot, 3.5, 3.5).alpha, 64);
    EXPECT_EQ(At(cmyk, 3.5, 3.5).alpha, 255);
    ExpectColour(At(spot, 6.5, 6.5), CMYK(0, 0, 0, 1), "spot black");
  }
}

// The window takes the pane's width and the height the pane asks for: the
// full height at first, the shown colour row's, the model bar's when
// collapsed (even before the window was shown on any screen).
TEST_F(ColorMixerDirectorTest, TheWindowTakesThePanesSizes) {
  XColorMixerPane* pane = mixer->GetPane();
  auto content = [&] {
    IntRect r{0, 0, 0, 0};
    mixer->GetWindow()->GetContentRect(&r);
    return IntPoint{r.bottom - r.top, r.right - r.left};
  };
  EXPECT_GT(pane->GetPaneWidth(), 100);
  EXPECT_EQ(content().h, pane->GetPaneWidth());
  EXPECT_EQ(content().v, pane->GetFullHeight());
  xColorObj grey;
  mixer->ShowColor(&grey);
  EXPECT_EQ(content().v, pane->GetWantedHeight());
  EXPECT_LT(pane->GetWantedHeight(), pane->GetFullHeight());
  pane->Collapse(false);
  EXPECT_EQ(content().v, pane->GetCollapsedHeight());
  EXPECT_EQ(content().h, pane->GetPaneWidth());
}

TEST_F(ColorMixerDirectorTest, IconsAreRebuiltInPlace) {
  XCachedCGImage* before = mixer->GetModelIcon(kColorModelRGB, 0);
  mixer->BuildModelIcons();
  EXPECT_EQ(mixer->GetModelIcon(kColorModelRGB, 0), before);
  EXPECT_EQ(mixer->GetModelIcon(4, 0), nullptr);
  // Without dark icons only the light variant is drawn.
  XColorMixerDirector::gDrawsDarkIcons = false;
  XColorMixerDirector light(nullptr, kApplicationMixerButtons, true, 0);
  XColorMixerDirector::gDrawsDarkIcons = true;
  EXPECT_TRUE(light.GetModelIcon(kColorModelRGB, 0)->GetVariant(1) != nullptr);
  EXPECT_TRUE(light.GetModelIcon(kColorModelRGB, 0)->GetVariant(2) == nullptr);
  gColorMixer = mixer.get();
}

TEST_F(ColorMixerDirectorTest, GetColorCommitsATypedValueFirst) {
  xColorObj grey = Grey(1);
  mixer->ShowColor(&grey);
  XDialogTextWButton* field = mixer->GetPane()->GetField(XColorMixerPane::kGroupGray, 0);
  xCFStringHandler typed;
  typed.AppendCString("25");
  field->SetText(&typed);
  xColorObj out;
  mixer->GetColor(&out);
  EXPECT_EQ(out.itsModel, kColorModelGray);
  EXPECT_EQ(out.itsComponents[3], 0.75);
  xGradient_or_xColor paint;
  mixer->GetPaint(&paint);
  ASSERT_NE(paint.itsColor, nullptr);
  EXPECT_EQ(paint.itsColor->itsComponents[3], 0.75);
}

TEST_F(ColorMixerDirectorTest, NoSwatchUpdatesWhileTheWindowIsHidden) {
  XColorMixerPane* pane = mixer->GetPane();
  pane->DoCommand(kMixerShowNameRow);
  pane->GetNameActiveBox()->DoCommand(kMixerNameActive);
  pane->GetAutoUpdateBox()->DoCommand(kMixerAutoUpdate);
  ASSERT_TRUE(pane->IsSwatchAutoUpdateActive());
  EXPECT_FALSE(mixer->IsSwatchAutoUpdateActive());
  mixer->ShowWindow();
  EXPECT_TRUE(mixer->IsSwatchAutoUpdateActive());
  mixer->HideWindow();
  EXPECT_FALSE(mixer->IsSwatchAutoUpdateActive());
}

}  // namespace
