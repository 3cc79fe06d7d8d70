// Where the rest of the program meets the colour mixer: the colour models'
// icons (the mixer's while it exists), a swatch opened in the mixer, the
// document's view of the mixer (its swatch updates only while its window
// shows), the elements' current colour and the canvas's colour mixer.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/CanvasHandles.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/ColorMixerLinks.h"
#include "document/DocColours.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "framework/WindowBridge.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "widgets/Appearance.h"

namespace {

class ColorMixerLinksTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallViewBridge();
    InstallWindowBridge();
    InstallAppearanceModule();
  }
  void TearDown() override {
    RemoveColorMixerLinks();
    delete gColorMixer;
    EXPECT_EQ(gColorMixer, nullptr);
    InstallAppearanceServices(nullptr);
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
};

xColorObj Named(const char* name, double r, double g, double b) {
  xColorObj c;
  xCFStringHandler n;
  n.AppendCString(name);
  c.SetRGB(0, nullptr, &n, r, g, b);
  return c;
}

TEST_F(ColorMixerLinksTest, ModelIconsAreTheMixersWhileItExists) {
  xColorObj rgb = Named("x", 1, 0, 0);
  xColorObj spot;
  xCFStringHandler ink;
  ink.AppendCString("Ink");
  spot.SetCMYK(1, nullptr, &ink, 0, 1, 0, 0);
  MakeApplicationColorMixer(app.get(), 0);
  ASSERT_NE(gColorMixer, nullptr);
  EXPECT_EQ(rgb.GetModelIcon(), gColorMixer->GetModelIcon(kColorModelRGB, 0));
  EXPECT_EQ(spot.GetModelIcon(), gColorMixer->GetModelIcon(kColorModelCMYK, 1));
  EXPECT_EQ(rgb.GetModelIconID(), 6102);
  EXPECT_EQ(spot.GetModelIconID(), 6109);
  XCachedCGImage* mixers = gColorMixer->GetModelIcon(kColorModelRGB, 0);
  RemoveColorMixerLinks();
  EXPECT_NE(rgb.GetModelIcon(), mixers);
}

TEST_F(ColorMixerLinksTest, ASwatchOpenedInTheMixerShowsThere) {
  SwatchMixers* links = nullptr;
  MakeApplicationColorMixer(app.get(), 0);
  links = GetSwatchMixers();
  ASSERT_NE(links, nullptr);
  EXPECT_TRUE(links->ColorMixerExists());
  EXPECT_FALSE(links->GradientMixerExists());
  const xColorObj sea = Named("Sea", 0, 0.5, 1);
  xGradient_or_xColor paint;
  paint.SetColor(&sea);
  EXPECT_TRUE(links->OpenPaintInMixer(&paint));
  xColorObj shown;
  ASSERT_TRUE(links->GetColorMixerColor(&shown));
  EXPECT_EQ(shown.itsModel, kColorModelRGB);
  EXPECT_EQ(shown.itsComponents[2], 1);
  EXPECT_TRUE(gColorMixer->GetWindow()->IsNSWindowVisible()) << "the mixer comes to the front";
  // A gradient is the gradient mixer's, which is not there.
  xGradientObj gradient;
  xGradient_or_xColor ramp;
  ramp.SetGradient(&gradient);
  EXPECT_FALSE(links->OpenPaintInMixer(&ramp));
  // The canvas reaches the same mixer.
  CanvasGradientMixer* canvas = GetCanvasGradientMixer();
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->HasColorMixer());
  EXPECT_FALSE(canvas->IsEditingGradient());
  const xColorObj leaf = Named("Leaf", 0, 1, 0);
  canvas->ShowColor(&leaf);
  links->GetColorMixerColor(&shown);
  EXPECT_EQ(shown.itsComponents[1], 1);
}

// The exact condition of the document's swatch update: the window shows and
// the name row is shown, active and auto-updating; the name the update
// carries, else the colour's own swatch name.
TEST_F(ColorMixerLinksTest, TheDocumentSeesTheMixersUpdatesOnlyWhileItsWindowShows) {
  MakeApplicationColorMixer(app.get(), 0);
  DocColourMixers* doc = GetDocColourMixers();
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->MixerExists(kColorMixer));
  EXPECT_FALSE(doc->MixerExists(kGradientMixer));
  XColorMixerPane* pane = gColorMixer->GetPane();
  pane->itsNameFieldShown = pane->itsNameFieldActive = pane->itsSwatchAutoUpdate = 1;
  const xColorObj paper = Named("Paper", 0.9, 0.9, 0.8);
  gColorMixer->ShowColor(&paper);
  EXPECT_FALSE(doc->IsShowingPaint(kColorMixer)) << "hidden";
  gColorMixer->ShowWindow();
  EXPECT_TRUE(doc->IsShowingPaint(kColorMixer));
  xCFStringHandler name;
  doc->GetPaintName(kColorMixer, &name);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Paper");
  xCFStringHandler old;
  old.AppendCString("Card");
  pane->SendSwatchUpdate(&old);
  doc->GetPaintName(kColorMixer, &name);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Card");
  pane->itsNameFieldActive = 0;
  EXPECT_FALSE(doc->IsShowingPaint(kColorMixer));
  // An undone mixer step shows the swatch without sending it back.
  const xColorObj card = Named("Card", 0.5, 0.5, 0.5);
  xGradient_or_xColor swatch;
  swatch.SetColor(&card);
  doc->FollowSwatch(&swatch);
  xColorObj shown;
  doc->GetColor(&shown);
  EXPECT_EQ(shown.itsComponents[0], 0.5);
}

TEST_F(ColorMixerLinksTest, WithoutAMixerTheDefaultColourAndNoneCurrent) {
  InstallColorMixerLinks();
  DocColourMixers* doc = GetDocColourMixers();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->MixerExists(kColorMixer));
  EXPECT_FALSE(doc->IsShowingPaint(kColorMixer));
  xColorObj colour;
  doc->GetColor(&colour);
  xColorObj black;
  black.SetStandardColor(kPresetCMYKBlack);
  EXPECT_TRUE(colour.IsEqual(&black, false));
  EXPECT_FALSE(GetSwatchMixers()->ColorMixerExists());
  EXPECT_FALSE(GetCanvasGradientMixer()->HasColorMixer());
}

}  // namespace
