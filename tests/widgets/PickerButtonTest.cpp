// The colour picker button with the shared colour panel (headless): taking
// and handing over the panel, colours picked written into the owner's
// colour, updates without raising, drops, the panel closed, and the
// swatch's outline by luminance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "framework/DragEntries.h"
#include "host/Panels.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"
#include "widgets/PickerButton.h"

namespace {

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

xColorObj Preset(PresetColor preset) {
  xColorObj c;
  c.SetStandardColor(preset);
  return c;
}

class PickerButtonTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(200, 60);
    first = new XPickerButton(root.get(), &supervisor, kButtonToggle, 801, 10, 10, 0, 0);
    second = new XPickerButton(root.get(), &supervisor, kButtonToggle, 802, 80, 10, 0, 0);
  }
  void TearDown() override {
    root.reset();
    host::SetSharedPanelClient(host::SharedPanel::kColor, nullptr);
    AppTest::TearDown();
  }
  std::unique_ptr<host::Bitmap> Render() {
    auto bitmap = host::Bitmap::Create(200, 60, host::PixelLayout::kPremultipliedARGB);
    host::GraphicsContext c{*bitmap};
    c.SetFillColor(host::RGBA{0.5, 0.5, 0.5, 1});
    c.FillRect(host::Rect{0, 0, 200, 60});
    root->Draw(MakeRect(0, 0, 200, 60), &c);
    c.Flush();
    return bitmap;
  }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XPickerButton* first = nullptr;
  XPickerButton* second = nullptr;
};

TEST_F(PickerButtonTest, APickerWithoutTargetTakesNothing) {
  DragEntryList* entries = nullptr;
  auto* well = new XColorWell(root.get(), &supervisor, 30, 30, 150, 10, 0, 0, 0);
  DragSession session;
  InitDragSession(&session);
  ASSERT_TRUE(well->ProvideDragData(&session, IntPoint{5, 5}, nullptr));
  entries = session.entries;
  EXPECT_FALSE(first->AcceptsDragEntries(entries));
  EXPECT_EQ(first->ReceiveDropItem(entries, 1, false, IntPoint{}), -1);
  first->SetColor(nullptr);
  EXPECT_FALSE(first->OwnsColorPanel());
  // With a target the drop is written into it and the command goes up.
  xColorObj mine = Preset(kPresetCMYKBlack);
  first->SetColor(&mine);
  EXPECT_TRUE(first->AcceptsDragEntries(entries));
  EXPECT_EQ(first->ReceiveDropItem(entries, 1, false, IntPoint{}), 0);
  const xColorObj white = Preset(kPresetCMYKPaperWhite);
  EXPECT_TRUE(mine.IsEqual(&white, false));
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{801});
  FreeDragSession(&session);
}

TEST_F(PickerButtonTest, ThePanelGoesToOnePickerAtATime) {
  xColorObj a = Preset(kPresetRGBBlack), b = Preset(kPresetRGBWhite);
  first->SetColor(&a);
  second->SetColor(&b);
  EXPECT_FALSE(first->OwnsColorPanel());  // an update never takes the panel
  first->PerformClick();
  EXPECT_EQ(first->GetValue(), 1);
  EXPECT_TRUE(first->OwnsColorPanel());
  EXPECT_TRUE(host::IsSharedPanelVisible(host::SharedPanel::kColor));
  EXPECT_LT(host::GetSharedPanelColor().red, 0.1);

  // A new colour while attached updates the panel without raising it.
  host::HideSharedPanel(host::SharedPanel::kColor);
  xColorObj grey = Preset(kPresetRGBLightGray);
  first->SetColor(&grey);
  EXPECT_FALSE(host::IsSharedPanelVisible(host::SharedPanel::kColor));
  EXPECT_GT(host::GetSharedPanelColor().red, 0.5);

  // A colour picked in the panel goes into the owner's colour.
  supervisor.commands.clear();
  platform.UserChangesPanelColor(host::RGBA{1, 0, 0, 1});
  RGBAColor screen{0, 0, 0, 0};
  grey.GetScreenRGBA(&screen, false);
  EXPECT_GT(screen.red, 0.9);
  EXPECT_LT(screen.green, 0.1);
  EXPECT_EQ(supervisor.commands, std::vector<CommandNumber>{801});

  // The second picker takes the panel; the first resigns and is unchecked.
  second->PerformClick();
  EXPECT_TRUE(second->OwnsColorPanel());
  EXPECT_EQ(first->GetValue(), 0);
  EXPECT_EQ(second->GetValue(), 1);
  // Closing the panel unchecks the second.
  platform.UserClosesPanel(host::SharedPanel::kColor);
  EXPECT_EQ(second->GetValue(), 0);
  EXPECT_FALSE(second->OwnsColorPanel());
}

TEST_F(PickerButtonTest, DarkColoursGetAWhiteOutline) {
  xColorObj dark = Preset(kPresetRGBBlack), light = Preset(kPresetRGBWhite);
  first->SetColor(&dark);
  second->SetColor(&light);
  Render();
  EXPECT_TRUE(first->LastOutlineWhite());
  EXPECT_FALSE(second->LastOutlineWhite());
}

// The panel is set to the model of the colour's space and never edits
// opacity.
TEST_F(PickerButtonTest, ThePanelModeFollowsTheColourSpace) {
  struct Case {
    PresetColor preset;
    host::ColorPanelMode mode;
  } cases[] = {{kPresetGrayBlack, host::ColorPanelMode::kGray},
               {kPresetCMYKBlack, host::ColorPanelMode::kCMYK},
               {kPresetRGBBlack, host::ColorPanelMode::kRGB}};
  for (const Case& c : cases) {
    host::SetSharedPanelShowsAlpha(true);
    xColorObj colour = Preset(c.preset);
    first->SetColor(&colour);
    if (first->GetValue() == 0) first->PerformClick();
    EXPECT_TRUE(first->OwnsColorPanel());
    EXPECT_EQ(host::GetSharedPanelColorMode(), c.mode) << int(c.preset);
    EXPECT_FALSE(host::GetSharedPanelShowsAlpha());
  }
}

// The body by bezel mode and colour sets: mode 3 (the constructor's) always
// draws the rounded body with a rounded swatch, mode 2 only while hovered,
// pressed or checked, mode 1 the themed bezel; with the colour sets the body
// and a square swatch come from them.
TEST_F(PickerButtonTest, TheBodyFollowsTheBezelModeAndColourSets) {
  using Body = XPickerButton::PickerBody;
  EXPECT_EQ(first->itsBezelMode, 3);
  EXPECT_EQ(first->itsCornerStyle, 1);
  EXPECT_TRUE(first->IsHoverTracking());
  Render();
  EXPECT_EQ(first->LastBody(), Body::rounded);
  EXPECT_TRUE(first->LastRoundSwatch());

  first->itsBezelMode = 2;
  Render();
  EXPECT_EQ(first->LastBody(), Body::none);
  EXPECT_TRUE(first->LastRoundSwatch());
  first->SetMouseInside(true);
  Render();
  EXPECT_EQ(first->LastBody(), Body::rounded);
  first->SetMouseInside(false);
  first->SetValue(1);
  Render();
  EXPECT_EQ(first->LastBody(), Body::rounded);
  first->SetValue(0);

  first->itsBezelMode = 1;
  Render();
  EXPECT_EQ(first->LastBody(), Body::theme);
  EXPECT_FALSE(first->LastRoundSwatch());

  first->itsBezelMode = 3;
  const RGBColor16 red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  const RGBColor16 reds[6] = {red, red, red, red, red, red};
  const RGBColor16 blues[6] = {blue, blue, blue, blue, blue, blue};
  first->SetOuterFrameColors(reds, true);
  auto bitmap = Render();
  EXPECT_EQ(first->LastBody(), Body::colourSets);
  EXPECT_FALSE(first->LastRoundSwatch());
  // The picker's frame is (10, 10) 40 x 21: the outer ring runs half a pixel
  // inside it, on column 10.
  EXPECT_GT(bitmap->ReadPixel(10, 20).red, 200);
  EXPECT_LT(bitmap->ReadPixel(10, 20).blue, 60);
  // With the outset ring on, the outer ring moves one pixel in and the
  // outset ring takes the edge.
  first->SetOutsetFrameColors(blues, true);
  bitmap = Render();
  EXPECT_GT(bitmap->ReadPixel(10, 20).blue, 200);
  EXPECT_LT(bitmap->ReadPixel(10, 20).red, 60);
  EXPECT_GT(bitmap->ReadPixel(11, 20).red, 200);
}

}  // namespace
