// The colour mixer's pane on the headless backend: shown values and the
// stored colour (whole numbers written back, halves going down, Gray as
// coverage), model switches and collapsing, spot names, the name row and
// the swatch updates it sends up the chain, the colour panel and the well.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colourui/ColorMixerPane.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "host/Panels.h"
#include "inspector/InspectorShell.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorWell.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/ThemeSlider.h"

namespace {

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  int Count(CommandNumber c) const { return int(std::count(commands.begin(), commands.end(), c)); }
  std::vector<CommandNumber> commands;
};

xCFStringHandler Text(const char* s) {
  xCFStringHandler t;
  t.AppendCString(s);
  return t;
}

double FieldValue(XDialogTextWButton* field) {
  bool ok = false;
  const double v = field->GetValue(&ok);
  EXPECT_TRUE(ok);
  return v;
}

class ColorMixerPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    root = std::make_unique<TestRootView>(600, 600);
    pane = new XColorMixerPane(root.get(), &supervisor, kApplicationMixerButtons, true, 0);
  }
  void TearDown() override {
    root.reset();
    AppTest::TearDown();
  }
  // The name row shown, the name active, auto-update on, as a person sets
  // them through the pop-up and the boxes.
  void TurnOnAutoUpdate() {
    pane->DoCommand(kMixerShowNameRow);
    pane->GetNameActiveBox()->DoCommand(kMixerNameActive);
    pane->GetAutoUpdateBox()->DoCommand(kMixerAutoUpdate);
    ASSERT_TRUE(pane->IsSwatchAutoUpdateActive());
    supervisor.commands.clear();
  }
  void Type(XDialogTextWButton* field, const char* text) {
    const xCFStringHandler t = Text(text);
    field->SetText(&t);
  }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
  XColorMixerPane* pane = nullptr;
};

TEST_F(ColorMixerPaneTest, SwitchingCMYKToRGBShowsWholeNumbersThatAreTheStoredValues) {
  xColorObj cmyk;
  cmyk.SetCMYK(0, nullptr, nullptr, 0.123, 0.456, 0.5, 0);
  pane->ShowColor(&cmyk, false, false);
  ASSERT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupCMYK);
  EXPECT_NEAR(FieldValue(pane->GetField(XColorMixerPane::kGroupCMYK, 0)), 12.3, 1e-9);
  // A click on the RGB button.
  pane->GetModelButton(1)->DoCommand(kMixerModelRGB);
  ASSERT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupRGB);
  ASSERT_EQ(pane->GetColor().itsModel, kColorModelRGB);
  for (int32_t line = 0; line < 3; ++line) {
    const double shown = FieldValue(pane->GetField(XColorMixerPane::kGroupRGB, line));
    EXPECT_EQ(shown, std::floor(shown)) << line;
    EXPECT_EQ(pane->GetColor().itsComponents[line], shown / 255) << line;
    EXPECT_EQ(pane->GetSlider(XColorMixerPane::kGroupRGB, line)->GetSliderValue(), shown) << line;
  }
  EXPECT_EQ(pane->GetModelButton(1)->GetValue(), 1);
  EXPECT_EQ(pane->GetModelButton(0)->GetValue(), 0);
}

// Whole numbers round with halves going down and are written back.
TEST_F(ColorMixerPaneTest, WholeNumbersRoundHalvesDownAndAreWrittenBack) {
  xColorObj lab;
  lab.SetLab(0, nullptr, nullptr, 50.5, -2.5, 2.5);
  pane->ShowColor(&lab, true, false);
  ASSERT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupLab);
  const struct {
    int32_t line;
    double shown;
  } expected[] = {{0, 50}, {1, -3}, {2, 2}};
  for (const auto& e : expected) {
    EXPECT_EQ(FieldValue(pane->GetField(XColorMixerPane::kGroupLab, e.line)), e.shown) << e.line;
    EXPECT_EQ(pane->GetColor().itsComponents[e.line], e.shown) << e.line;
  }
  // Without whole numbers the values stay.
  pane->ShowColor(&lab, false, false);
  EXPECT_EQ(pane->GetColor().itsComponents[1], -2.5);
}

// The Gray field is ink coverage: white shows 0, 100 typed stores black.
TEST_F(ColorMixerPaneTest, TheGrayFieldShowsCoverage) {
  xColorObj white;
  white.itsModel = kColorModelGray;
  white.itsTint = 1;
  white.itsComponents[3] = 1;
  pane->ShowColor(&white, false, false);
  ASSERT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupGray);
  XDialogTextWButton* field = pane->GetField(XColorMixerPane::kGroupGray, 0);
  EXPECT_EQ(FieldValue(field), 0);
  Type(field, "100");
  EXPECT_TRUE(pane->ReadControls());
  EXPECT_EQ(pane->GetColor().itsComponents[3], 0);
  EXPECT_FALSE(pane->ReadControls());  // nothing new
}

// The application's mixer has no Lab button, yet a Lab colour shows in the
// Lab group; clicking the pressed button collapses, clicking it again
// converts and expands.
TEST_F(ColorMixerPaneTest, ALabColourShowsItsGroupAndThePressedButtonCollapses) {
  EXPECT_FALSE(pane->GetModelButton(3)->IsVisible());
  xColorObj lab;
  lab.SetStandardColor(kPresetLabBlack);
  pane->ShowColor(&lab, false, false);
  EXPECT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupLab);

  xColorObj cmyk;
  cmyk.SetCMYK(0, nullptr, nullptr, 0.2, 0.4, 0.6, 0.1);
  pane->ShowColor(&cmyk, false, false);
  const int32_t expanded = pane->GetWantedHeight();
  pane->GetModelButton(0)->DoCommand(kMixerModelCMYK);  // pressed: off
  EXPECT_TRUE(pane->IsCollapsed());
  EXPECT_EQ(pane->GetWantedHeight(), pane->GetCollapsedHeight());
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(pane->GetModelButton(i)->GetValue(), 0) << i;
  pane->GetModelButton(0)->DoCommand(kMixerModelCMYK);  // on again
  EXPECT_FALSE(pane->IsCollapsed());
  EXPECT_EQ(pane->GetWantedHeight(), expanded);
  EXPECT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupCMYK);
  EXPECT_EQ(pane->GetColor().itsComponents[0], 0.2);
}

// Clicking the pressed button with the option key held collapses every
// floating window of the application; without it, or when not the user's
// click, only the mixer.
int gCollapsedAll = 0;
bool gOptionHeld = false;
void HeldKeys(KeyboardState& state) {
  if (gOptionHeld) state.modifiers |= kOptionKeyMask;
}

TEST_F(ColorMixerPaneTest, AnOptionClickOnThePressedButtonCollapsesEveryFloatingWindow) {
  inspector::SetFloatingWindowsCollapser([] { ++gCollapsedAll; });
  const KeyboardStateProvider saved = GetKeyboardStateProvider();
  SetKeyboardStateProvider(HeldKeys);
  gCollapsedAll = 0;
  xColorObj grey;
  pane->ShowColor(&grey, false, false);
  pane->GetModelButton(2)->DoCommand(kMixerModelGray);  // pressed, no option key
  EXPECT_TRUE(pane->IsCollapsed());
  EXPECT_EQ(gCollapsedAll, 0);
  pane->ShowColor(&grey, false, false);
  gOptionHeld = true;
  pane->Collapse(false);
  EXPECT_EQ(gCollapsedAll, 0);
  pane->ShowColor(&grey, false, false);
  pane->GetModelButton(2)->DoCommand(kMixerModelGray);
  EXPECT_EQ(gCollapsedAll, 1);
  gOptionHeld = false;
  SetKeyboardStateProvider(saved);
  inspector::SetFloatingWindowsCollapser(nullptr);
}

TEST_F(ColorMixerPaneTest, SpotNamesOfProcessInksOrEmptyAreRefused) {
  pane->itsSpotNameEditable = 1;
  xColorObj spot;
  const xCFStringHandler name = Text("Signal Red");
  spot.SetCMYK(1, nullptr, &name, 0, 1, 1, 0);
  pane->ShowColor(&spot, false, false);
  ASSERT_EQ(pane->GetShownGroup(), XColorMixerPane::kGroupSpot);
  const struct {
    const char* typed;
    int32_t alert;  // 0: accepted
  } cases[] = {{"Black", kAlertSpotNamedAsProcess}, {"Cyan", kAlertSpotNamedAsProcess}, {"", kAlertSpotWithoutName},
               {"black", 0},
               {"Black ", 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    app->alertIds.clear();
    xCFStringHandler before;
    before.Assign(pane->GetColor().itsSpotName);
    Type(pane->GetSpotNameField(), k.typed);
    pane->ReadControls();
    xCFStringHandler shown;
    pane->GetSpotNameField()->GetText(&shown);
    if (k.alert != 0) {
      EXPECT_EQ(app->alertIds, std::vector<int32_t>{k.alert});
      EXPECT_TRUE(pane->GetColor().itsSpotName->IsEqualTo(&before));
      EXPECT_TRUE(shown.IsEqualTo(&before));
    } else {
      EXPECT_TRUE(app->alertIds.empty());
      const xCFStringHandler typed = Text(k.typed);
      EXPECT_TRUE(pane->GetColor().itsSpotName->IsEqualTo(&typed));
    }
  }
}

// With the name row hidden the auto-update item is disabled and nothing is
// ever sent; shown, active and on, a released slider sends 566 once, and
// an inactive name leaves the colour without a swatch name.
TEST_F(ColorMixerPaneTest, SwatchUpdatesOnlyWithTheNameRowActiveAndAutoUpdateOn) {
  EXPECT_FALSE(pane->IsAutoUpdateItemEnabled());
  pane->itsSwatchAutoUpdate = 1;
  pane->itsNameFieldActive = 1;
  XThemeSlider* slider = pane->GetSlider(XColorMixerPane::kGroupGray, 0);
  XColorMixerPane::SliderReleased(pane, slider, 30);
  EXPECT_EQ(pane->GetColor().itsComponents[3], 0.7);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 0);
  pane->itsSwatchAutoUpdate = 0;
  pane->itsNameFieldActive = 0;

  TurnOnAutoUpdate();
  EXPECT_TRUE(pane->IsAutoUpdateItemEnabled());
  xColorObj swatch;
  const xCFStringHandler name = Text("Paper");
  swatch.SetRGB(0, nullptr, &name, 0.5, 0.5, 0.5);
  pane->ShowColor(&swatch, false, false);
  ASSERT_NE(pane->GetColor().itsSwatchName, nullptr);
  EXPECT_TRUE(pane->GetColor().itsSwatchName->IsEqualTo(&name));
  XColorMixerPane::SliderLiveChanged(pane, pane->GetSlider(XColorMixerPane::kGroupRGB, 0), 200);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 0);  // not while dragging
  XColorMixerPane::SliderReleased(pane, pane->GetSlider(XColorMixerPane::kGroupRGB, 0), 200);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 1);
  EXPECT_EQ(pane->GetColor().itsComponents[0], 200.0 / 255);
  xCFStringHandler sent;
  pane->GetSentSwatchName(&sent);
  EXPECT_TRUE(sent.IsEmpty());  // the colour's own name

  // Collapsed: no updates.
  supervisor.commands.clear();
  pane->Collapse(false);
  EXPECT_FALSE(pane->IsSwatchAutoUpdateActive());
  pane->SendSwatchUpdate(nullptr);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 0);

  // The name made inactive: no name, no updates.
  pane->ShowColor(&swatch, false, false);
  pane->GetNameActiveBox()->DoCommand(kMixerNameActive);
  EXPECT_EQ(pane->GetColor().itsSwatchName, nullptr);
  supervisor.commands.clear();
  XColorMixerPane::SliderReleased(pane, pane->GetSlider(XColorMixerPane::kGroupRGB, 0), 10);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 0);
}

// A renamed swatch: the update goes with the old name, so the document
// renames the swatch that had it.
TEST_F(ColorMixerPaneTest, ATypedSwatchNameSendsTheOldName) {
  TurnOnAutoUpdate();
  xColorObj swatch;
  const xCFStringHandler name = Text("Paper");
  swatch.SetRGB(0, nullptr, &name, 0.5, 0.5, 0.5);
  pane->ShowColor(&swatch, false, false);
  Type(pane->GetNameField(), "Card");
  pane->GetNameField()->DoCommand(kMixerFieldCommitted);
  ASSERT_GE(supervisor.Count(kMixerUpdateSwatch), 1);
  const xCFStringHandler card = Text("Card");
  EXPECT_TRUE(pane->GetColor().itsSwatchName->IsEqualTo(&card));
  // The last update (from the show after the commit) names the colour's
  // own name; the one before it, the old name.
  pane->ShowColor(&swatch, false, false);
  Type(pane->GetNameField(), "Card");
  supervisor.commands.clear();
  EXPECT_FALSE(pane->ReadControls());
  xCFStringHandler sent;
  pane->GetSentSwatchName(&sent);
  EXPECT_TRUE(sent.IsEqualTo(&name));
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 1);
}

// The colour panel: an equal colour changes nothing and sends nothing;
// another is shown and sent on. A drop on the well likewise.
TEST_F(ColorMixerPaneTest, PanelAndWellColoursEqualOrNew) {
  TurnOnAutoUpdate();
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 1, 0, 0);
  pane->ShowColor(&red, false, false);
  supervisor.commands.clear();
  host::SetSharedPanelColor(host::RGBA{1, 0, 0, 1});
  pane->DoCommand(kMixerPanelChanged);
  EXPECT_TRUE(supervisor.commands.empty());
  host::SetSharedPanelColor(host::RGBA{0, 0, 1, 1});
  pane->DoCommand(kMixerPanelChanged);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 1);
  EXPECT_EQ(pane->GetColor().itsModel, kColorModelRGB);
  EXPECT_NEAR(pane->GetColor().itsComponents[2], 1, 1e-9);

  supervisor.commands.clear();
  xColorObj green;
  green.SetRGB(0, nullptr, nullptr, 0, 1, 0);
  pane->GetWell()->SetColor(&green, 0);
  pane->DoCommand(kMixerWellDrop);
  EXPECT_EQ(supervisor.Count(kMixerUpdateSwatch), 1);
  EXPECT_EQ(pane->GetColor().itsComponents[1], 1);
  supervisor.commands.clear();
  pane->DoCommand(kMixerWellDrop);  // the same again
  EXPECT_TRUE(supervisor.commands.empty());
}

// The colour-panel button takes the shared panel and gives it back; a
// closed panel switches the button off.
TEST_F(ColorMixerPaneTest, TheColourPanelButtonTakesAndReleasesThePanel) {
  XIconTextButton* button = pane->GetColorPanelButton();
  button->DoCommand(kMixerColorPanel);  // on
  EXPECT_EQ(host::GetSharedPanelClient(host::SharedPanel::kColor), &pane->GetPanelDelegate());
  pane->DoCommand(kMixerPanelClosed);
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_NE(host::GetSharedPanelClient(host::SharedPanel::kColor), &pane->GetPanelDelegate());
}

// The appearance operation hands every control the mixer is made of to the
// application's look hook: the labels, fields and sliders of all five
// groups, the spot name's field, label and separator, the name row's boxes,
// label, field and separator, the well, the colour-panel button, the pop-up
// and the five model buttons (hidden ones too).
TEST_F(ColorMixerPaneTest, TheAppearanceHandsEveryControlToTheLookHook) {
  app->styled.clear();
  pane->ApplyAppearance();
  auto handed = [&](const CPane* control) {
    const void* p = static_cast<const void*>(control);
    return std::count(app->styled.begin(), app->styled.end(), p) == 1;
  };
  const int lines[XColorMixerPane::kGroupCount] = {4, 3, 1, 3, 1};
  int fields = 0;
  for (int32_t g = 0; g < XColorMixerPane::kGroupCount; ++g)
    for (int32_t l = 0; l < lines[g]; ++l) {
      EXPECT_TRUE(handed(pane->GetField(g, l))) << g << " " << l;
      EXPECT_TRUE(handed(pane->GetSlider(g, l))) << g << " " << l;
      ++fields;
    }
  for (int32_t i = 0; i < 5; ++i) EXPECT_TRUE(handed(pane->GetModelButton(i))) << i;
  for (const CPane* control : {static_cast<const CPane*>(pane->GetWell()),
                               static_cast<const CPane*>(pane->GetColorPanelButton()),
                               static_cast<const CPane*>(pane->GetOptionsPopup()),
                               static_cast<const CPane*>(pane->GetNameActiveBox()),
                               static_cast<const CPane*>(pane->GetAutoUpdateBox()),
                               static_cast<const CPane*>(pane->GetNameField()),
                               static_cast<const CPane*>(pane->GetSpotNameField())})
    EXPECT_TRUE(handed(control));
  // Per group line a label, a field and a slider; the spot group's name
  // title, name label, heading, separator and description; the name row's
  // two boxes, label, field and separator; well, panel button, pop-up, five
  // buttons; and the spot name field.
  EXPECT_EQ(app->styled.size(), size_t(3 * fields + 5 + 5 + 3 + 5 + 1));
}

// In the mini size the model buttons are the gradient icon buttons (in the
// other sizes placard buttons); they switch the model as the others do.
TEST_F(ColorMixerPaneTest, TheMiniSizeMakesGradientIconButtons) {
  auto* mini = new XColorMixerPane(root.get(), &supervisor, kApplicationMixerButtons, true, 2);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_NE(dynamic_cast<XPNGGradientIconButton*>(mini->GetModelButton(i)), nullptr) << i;
    EXPECT_NE(dynamic_cast<XPlacardIconButton*>(pane->GetModelButton(i)), nullptr) << i;
  }
  EXPECT_FALSE(mini->GetModelButton(3)->IsVisible());
  mini->GetModelButton(1)->DoCommand(kMixerModelRGB);
  EXPECT_EQ(mini->GetShownGroup(), XColorMixerPane::kGroupRGB);
  EXPECT_EQ(mini->GetModelButton(1)->GetValue(), 1);
  EXPECT_EQ(mini->GetModelButton(2)->GetValue(), 0);
}

// Every shown model button is wide enough for its whole title beside its
// icon in each control size (the bar's share was too narrow for "CMYK", so
// its title was cut short), and the shown buttons still fill the bar.
TEST_F(ColorMixerPaneTest, EveryModelButtonShowsItsWholeTitle) {
  for (int32_t size : {0, 1, 2}) {
    auto* mixer = new XColorMixerPane(root.get(), &supervisor, kApplicationMixerButtons, true, size);
    int32_t total = 0;
    for (int32_t i = 0; i < 5; ++i) {
      XButton* button = mixer->GetModelButton(i);
      if (!button->IsVisible()) continue;
      int32_t area = 0;
      if (auto* placard = dynamic_cast<XPlacardIconButton*>(button)) area = placard->GetTitleAreaWidth();
      if (auto* gradient = dynamic_cast<XPNGGradientIconButton*>(button)) area = gradient->GetTitleAreaWidth();
      EXPECT_GT(button->GetTextWidth(), 0) << size << " " << i;
      EXPECT_LE(button->GetTextWidth(), area) << size << " " << i;
      total += button->GetWidth();
    }
    EXPECT_EQ(total + mixer->GetOptionsPopup()->GetWidth(), mixer->GetPaneWidth()) << size;
  }
}

}  // namespace
