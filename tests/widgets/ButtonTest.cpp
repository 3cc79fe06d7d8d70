// The button base: each kind's click rule and value rule, the user-change
// flag, what reaches the supervisor, tracking, the saved enabled state, the
// highlight, and the painters' choice of colours by draw state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/ViewBridge.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"

namespace {

// Drives an XButton on a headless platform and reads the outcome from three places: the button's
// own getters, the Recorder that serves as its supervisor, and CountingButton's refresh count.
// Each button is enclosed in a Root view, which can pretend mid-test that its window is
// miniaturised. Input arrives by three routes: the tracking calls wrapped in Click, PerformClick,
// and DoCommand called directly. Buttons in one test share the fixture's supervisor, so a test
// that counts commands over several cases has to clear the list between them.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// A native view whose window is miniaturised.
class MiniaturizedBridge : public NativeViewBridge {
 public:
  void SetCViewObj(CView*) override {}
  CView* GetCViewObj() const override { return nullptr; }
  void SetNeedsDisplayInRect(double, double, double, double) override {}
  void Display(bool) override {}
  double GetBackingScaleFactor() override { return 1; }
  bool IsDarkAppearance() override { return false; }
  void SetAppearance(int32_t) override {}
  // Returns false and leaves the rectangle unwritten, so a caller gets no geometry from this
  // bridge.
  bool GetWindowContentRect(IntRect*) override { return false; }
  bool GetWindowFrame(IntRect*) override { return false; }
  bool IsMiniaturized() override { return true; }
};

class Root : public TestRootView {
 public:
  Root() : TestRootView(300, 200) {}
  // The flag is read on each call, so a test can miniaturise the window after the button has been
  // made. The result points at a member, so it is valid only as long as this Root.
  NativeViewBridge* GetNSView() override { return miniaturized ? &bridge : TestRootView::GetNSView(); }
  bool miniaturized = false;
  MiniaturizedBridge bridge;
};

class CountingButton : public XButton {
 public:
  // The button is 60 wide and 20 high. The tests rely on that: (5, 5) is inside it and (5, 90) is
  // far below it.
  CountingButton(CView* enclosure, CBureaucrat* supervisor, int16_t kind, CommandNumber command)
      : XButton(enclosure, supervisor, kind, command, 60, 20, 10, 10, 0, 2) {}
  // Counts the call before passing it on. Calls made while the XButton constructor runs do not
  // reach this override, so the count starts from 0 for a finished button.
  void Refresh() override {
    ++refreshes;
    XButton::Refresh();
  }
  int refreshes = 0;
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::InstallPlatform(&platform);
    InstallAppearanceModule();
    root = std::make_unique<Root>();
  }
  // The root goes while the platform is still installed, the reverse of the order in SetUp. The
  // hover globals outlive the fixture, so a pane left in them would be seen by the next test.
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    gHoverSeen = false;
    host::InstallPlatform(nullptr);
  }
  // The tests use the raw pointer and never delete it. The default command is deliberately not 0,
  // since a button with command 0 refuses tracking.
  CountingButton* Make(int16_t kind, CommandNumber command = 500) {
    return new CountingButton(root.get(), &supervisor, kind, command);
  }
  // A mouse click as the pane's tracking sees it: down and up inside.
  static void Click(XButton* b) {
    // CanTrackMouse is not asked first, so the cases with an inert kind or command 0 show that
    // these two calls refuse the click by themselves.
    b->BeginTracking(IntPoint{5, 5}, nullptr);
    b->EndTracking(IntPoint{5, 5}, nullptr, false);
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<Root> root;
  // Members are destroyed in reverse order, so supervisor would go before root if TearDown did not
  // reset root explicitly. The buttons were given this object's address.
  Recorder supervisor;
};

TEST_F(ButtonTest, ClickRulesOfEveryKind) {
  struct Case {
    int16_t kind;
    int32_t start;
    std::vector<int32_t> values;  // after each click
    size_t commands;              // reaching the supervisor
  };
  // The two three-state kinds part after 2: kButtonTriState wraps to 0, while kButtonTriStateOn
  // returns to 1 and never reaches 0 by clicks. A push button keeps value 0 yet sends a command
  // for each click. The bare 9 behaves like the inert kind.
  const Case cases[] = {
      {kButtonPush, 0, {0, 0}, 2},
      {kButtonToggle, 0, {1, 0, 1}, 3},
      {kButtonRadio, 0, {1, 1, 1}, 1},  // at 1 every click is swallowed
      {kButtonRadio, 1, {1}, 0},
      {kButtonTriState, 0, {1, 2, 0, 1}, 4},
      {kButtonTriStateOn, 0, {1, 2, 1, 2, 1}, 5},
      {kButtonPushAlt, 0, {0}, 1},
      {kButtonInert, 0, {0}, 0},  // never tracked
      {9, 0, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << c.start);
    // The recorder is shared by all cases, so commands left from the previous one would spoil the
    // count.
    supervisor.commands.clear();
    CountingButton* b = Make(c.kind);
    b->SetValue(c.start);
    for (int32_t expected : c.values) {
      Click(b);
      EXPECT_EQ(b->GetValue(), expected);
    }
    EXPECT_EQ(supervisor.commands.size(), c.commands);
    for (CommandNumber n : supervisor.commands) EXPECT_EQ(n, 500);
    // A swallowed click does not lower the flag: the radio button started at 0 sends on its first
    // click, ignores the next two and still reports a user change. Cases that sent nothing make no
    // claim about it.
    if (c.commands > 0) {
      EXPECT_TRUE(b->IsUserChange());
    }
  }
}

TEST_F(ButtonTest, SetValueRulesNeverSendACommand) {
  struct Case {
    int16_t kind;
    int32_t set;
    int32_t stored;
  };
  // The three-state kinds clamp to 2 at the top, and -1 becomes 0. For toggle and radio any
  // nonzero value counts as on, so -3 is stored as 1, not 0. The push and inert kinds stay at 0,
  // and kind 42 keeps the number as given.
  const Case cases[] = {{kButtonTriState, 5, 2},  {kButtonTriState, -1, 0}, {kButtonTriStateOn, 7, 2},
                        {kButtonToggle, 7, 1},    {kButtonRadio, -3, 1},    {kButtonToggle, 0, 0},
                        {kButtonPush, 4, 0},      {kButtonPushAlt, 4, 0},   {kButtonInert, 4, 0},
                        {42, -17, -17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " set " << c.set);
    CountingButton* b = Make(c.kind);
    // A click first, so the flag is up; SetValue clears it in every kind.
    b->PerformClick();
    supervisor.commands.clear();
    b->SetValue(c.set);
    EXPECT_EQ(b->GetValue(), c.stored);
    // The flag must drop even when the value stays the same: a toggle already stands at 1 after
    // the click, and setting 7 stores 1 again.
    EXPECT_FALSE(b->IsUserChange());
    EXPECT_TRUE(supervisor.commands.empty());
  }
}

TEST_F(ButtonTest, SetValueRefreshesOnlyOnAChange) {
  CountingButton* b = Make(kButtonTriState);
  b->SetValue(2);
  EXPECT_EQ(b->refreshes, 1);
  b->SetValue(9);  // clamps to 2: unchanged
  EXPECT_EQ(b->refreshes, 1);
}

TEST_F(ButtonTest, TrackingNeedsACommandAndAnEnabledActiveButton) {
  EXPECT_FALSE(Make(kButtonPush, 0)->CanTrackMouse(IntPoint{0, 0}, nullptr));
  EXPECT_FALSE(Make(kButtonInert)->CanTrackMouse(IntPoint{0, 0}, nullptr));
  CountingButton* b = Make(kButtonPush);
  EXPECT_TRUE(b->CanTrackMouse(IntPoint{0, 0}, nullptr));
  b->SetEnabled(false);
  EXPECT_FALSE(b->CanTrackMouse(IntPoint{0, 0}, nullptr));
  // Command 0: a click does nothing at all.
  CountingButton* none = Make(kButtonToggle, 0);
  Click(none);
  EXPECT_EQ(none->GetValue(), 0);
  EXPECT_TRUE(supervisor.commands.empty());
}

TEST_F(ButtonTest, ReleaseOutsideOrAbandonSendsNothing) {
  CountingButton* b = Make(kButtonToggle);
  b->BeginTracking(IntPoint{5, 5}, nullptr);
  EXPECT_TRUE(b->IsHighlighted());
  b->ContinueTracking(IntPoint{5, 90}, nullptr);  // dragged off the button
  EXPECT_FALSE(b->IsHighlighted());
  b->EndTracking(IntPoint{5, 90}, nullptr, false);
  EXPECT_EQ(b->GetValue(), 0);
  b->BeginTracking(IntPoint{5, 5}, nullptr);
  // The point lies inside the button, so only the last argument, which marks the tracking as
  // abandoned, holds the click back.
  b->EndTracking(IntPoint{5, 5}, nullptr, true);
  EXPECT_EQ(b->GetValue(), 0);
  EXPECT_FALSE(b->IsHighlighted());
  EXPECT_TRUE(supervisor.commands.empty());
}

TEST_F(ButtonTest, OtherCommandsGoStraightUpAndMiniaturisedWindowsIgnoreClicks) {
  CountingButton* b = Make(kButtonToggle);
  // 777 is not the button's own command 500, so it is passed up without touching the value.
  EXPECT_TRUE(b->DoCommand(777));
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 777);
  EXPECT_EQ(b->GetValue(), 0);
  supervisor.commands.clear();
  root->miniaturized = true;
  // In a miniaturised window DoCommand still returns true, though neither command goes up. A true
  // result therefore does not mean that the supervisor got it.
  EXPECT_TRUE(b->DoCommand(500));
  EXPECT_TRUE(b->DoCommand(777));
  EXPECT_EQ(b->GetValue(), 0);
  EXPECT_FALSE(b->IsUserChange());
  EXPECT_TRUE(supervisor.commands.empty());
}

TEST_F(ButtonTest, PerformClickOnlyWhenActive) {
  CountingButton* b = Make(kButtonToggle);
  b->PerformClick();
  EXPECT_EQ(b->GetValue(), 1);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  // Only the enclosing root is deactivated, and that is enough to make PerformClick do nothing.
  root->SetActive(false);
  b->PerformClick();
  EXPECT_EQ(b->GetValue(), 1);
  EXPECT_EQ(supervisor.commands.size(), 1u);
}

TEST_F(ButtonTest, SavedEnabledStateFollowsRealChanges) {
  CountingButton* b = Make(kButtonPush);
  EXPECT_TRUE(b->GetSavedEnabled());
  b->SetEnabled(false);
  EXPECT_FALSE(b->GetSavedEnabled());
  // Setting the saved state leaves the real one alone until RestoreEnabled applies it, whereas
  // SetEnabled above changed both.
  b->SetSavedEnabled(true);
  EXPECT_FALSE(b->IsEnabled());
  b->RestoreEnabled();
  EXPECT_TRUE(b->IsEnabled());
  EXPECT_TRUE(b->GetSavedEnabled());
}

TEST_F(ButtonTest, HighlightRefreshesOnlyOnChange) {
  CountingButton* b = Make(kButtonPush);
  const ThemeRGBA red{1, 0, 0, 1};
  b->SetHighlightColor(true, red);
  b->SetHighlightColor(true, red);
  EXPECT_EQ(b->refreshes, 1);
  EXPECT_EQ(b->GetHighlightState(), kHighlightCustom);
  b->SetHighlightColor(true, ThemeRGBA{1, 0, 0, 0.5});  // alpha differs
  EXPECT_EQ(b->refreshes, 2);
  b->SetDefaultHighlight();
  b->SetDefaultHighlight();
  EXPECT_EQ(b->refreshes, 3);
  // Passing false removes the highlight whatever the colour. That is the fourth refresh, so the
  // ClearHighlight below finds nothing to change and adds none.
  b->SetHighlightColor(false, red);
  EXPECT_EQ(b->GetHighlightState(), kHighlightNone);
  b->ClearHighlight();
  EXPECT_EQ(b->refreshes, 4);
  b->SetTitleDot(true);
  b->SetTitleDot(true);
  EXPECT_EQ(b->refreshes, 5);
}

TEST_F(ButtonTest, ColourSetsAreChosenByDrawState) {
  CountingButton* b = Make(kButtonToggle);
  // The first letter stands for normal, pressed or disabled, the second for unchecked or checked.
  // The red values 1 to 6 tell which colour was picked.
  const RGBColor16 nu{1, 1, 1}, nc{2, 2, 2}, pu{3, 3, 3}, pc{4, 4, 4}, du{5, 5, 5}, dc{6, 6, 6};
  EXPECT_FALSE(b->UsesCustomBody());
  // The first two factors go with the unchecked colour and the last two with the checked one,
  // which is why the checked fill below has 0.3 and 0.4. The result follows the on argument.
  EXPECT_TRUE(b->SetNormalFillColors(nu, nc, true, 0.1, 0.2, 0.3, 0.4));
  EXPECT_TRUE(b->UsesCustomBody());
  // Pressed without a pressed set: the normal set.
  b->SetHighlighted(true);
  EXPECT_EQ(b->SelectFill().colour.red, 1);
  EXPECT_TRUE(b->SetPressedFillColors(pu, pc, true, 1, 1, 1, 1));
  EXPECT_EQ(b->SelectFill().colour.red, 3);
  b->SetValue(1);
  EXPECT_EQ(b->SelectFill().colour.red, 4);
  b->SetHighlighted(false);
  const ButtonFill normalChecked = b->SelectFill();
  EXPECT_EQ(normalChecked.colour.red, 2);
  EXPECT_DOUBLE_EQ(normalChecked.a, 0.3);
  EXPECT_DOUBLE_EQ(normalChecked.b, 0.4);
  // Off clears the colours and sets the factors back to 1.
  EXPECT_FALSE(b->SetPressedFillColors(pu, pc, false, 0.5, 0.5, 0.5, 0.5));
  b->SetEnabled(false);
  EXPECT_TRUE(b->SetDisabledFillColors(du, dc, true, 1, 1, 1, 1));
  EXPECT_EQ(b->SelectFill().colour.red, 6);

  // Rings: position (state, checked) of the six.
  const RGBColor16 ring[6] = {{10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {13, 0, 0}, {14, 0, 0}, {15, 0, 0}};
  RGBColor16 out{};
  EXPECT_FALSE(b->GetRingColor(ButtonRing::outer, &out));
  b->SetOuterFrameColors(ring, true);
  ASSERT_TRUE(b->GetRingColor(ButtonRing::outer, &out));
  EXPECT_EQ(out.red, 15);  // disabled checked
  b->SetEnabled(true);
  b->SetHighlighted(true);
  b->GetRingColor(ButtonRing::outer, &out);
  EXPECT_EQ(out.red, 13);  // pressed checked
  b->SetValue(0);
  b->SetHighlighted(false);
  b->GetRingColor(ButtonRing::outer, &out);
  EXPECT_EQ(out.red, 10);

  // Knob faces: pressed face only while pressed and on.
  ButtonFaceColor face;
  EXPECT_FALSE(b->SelectFace(&face));
  b->SetFaceColorNormal(RGBColor16{20, 0, 0}, true, 1, 1);
  b->SetFaceColorPressed(RGBColor16{21, 0, 0}, true, 1, 1);
  b->SetHighlighted(true);
  ASSERT_TRUE(b->SelectFace(&face));
  EXPECT_EQ(face.colour.red, 21);
  // The test has not taken the highlight back, yet the pressed face is no longer chosen: disabled
  // is decided before pressed.
  b->SetEnabled(false);
  b->SelectFace(&face);
  EXPECT_EQ(face.colour.red, 20);  // disabled, no disabled face: the normal one
}

TEST_F(ButtonTest, MarkColourByMarkSetHighlightAndTheme) {
  CountingButton* b = Make(kButtonPush);
  AppearanceState state{};
  // Filled from the pane so that the expected theme colours are looked up under the same
  // conditions as the button's own. It is filled again below, after the button has been disabled.
  FillAppearanceStateForPane(&state, b);
  ThemeRGBA label, disabledLabel;
  GetThemeColor(kThemeLabelText, &label, &state);
  GetThemeColor(kThemeDisabledLabelText, &disabledLabel, &state);
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), label, 1e-9));
  b->SetHighlightColor(true, ThemeRGBA{0, 0, 1, 1});
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), ThemeRGBA{0, 0, 1, 1}, 1e-9));
  b->SetEnabled(false);
  // Lightened toward white by a quarter when not enabled and active.
  ThemeRGBA lightened;
  LightenColor(&lightened, ThemeRGBA{0, 0, 1, 1}, 0.25);
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), lightened, 1e-9));
  b->ClearHighlight();
  FillAppearanceStateForPane(&state, b);
  GetThemeColor(kThemeDisabledLabelText, &disabledLabel, &state);
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), disabledLabel, 1e-9));
  // The colours are in the order normal, pressed, disabled. The button is disabled here, so blue,
  // the third, is expected first, then red once enabled and green once pressed.
  b->SetMarkColors(RGBColor16{65535, 0, 0}, RGBColor16{0, 65535, 0}, RGBColor16{0, 0, 65535}, true);
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), ThemeRGBA{0, 0, 1, 1}, 1e-9));
  b->SetEnabled(true);
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), ThemeRGBA{1, 0, 0, 1}, 1e-9));
  b->SetHighlighted(true);
  EXPECT_TRUE(AreColorsClose(b->GetMarkColor(), ThemeRGBA{0, 1, 0, 1}, 1e-9));
}

TEST_F(ButtonTest, CustomColourIndexTestsHoverBeforePressed) {
  CountingButton* toggle = Make(kButtonToggle);
  CountingButton* radio = Make(kButtonRadio);
  struct Case {
    CountingButton* b;
    int32_t value;
    bool hovered, pressed, enabled;
    int32_t index;
  };
  // Unchecked gives 0 normal, 1 hovered, 2 pressed and 3 disabled, and checked adds 4. Disabled
  // wins over hover, and hover over pressed: a toggle at 1 with both gives 5. A checked radio
  // button stays at 4 under hover or press.
  const Case cases[] = {
      {toggle, 0, false, false, true, 0}, {toggle, 0, true, true, true, 1},   {toggle, 0, false, true, true, 2},
      {toggle, 0, true, false, false, 3}, {toggle, 1, false, false, true, 4}, {toggle, 1, true, true, true, 5},
      {toggle, 1, false, true, true, 6},  {toggle, 1, false, false, false, 7}, {radio, 1, true, false, true, 4},
      {radio, 1, false, true, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected " << c.index);
    // The two buttons are reused from case to case, so each input is set every time and nothing
    // carries over.
    c.b->SetEnabled(c.enabled);
    c.b->SetValue(c.value);
    c.b->SetHoverTracking(true);
    c.b->SetMouseInside(c.hovered);
    c.b->SetHighlighted(c.pressed);
    EXPECT_EQ(c.b->GetCustomColorIndex(), c.index);
  }
  // Eight entries cover the indexes 0 to 7 that GetCustomColorIndex gives above.
  const ThemeRGBA colours[8] = {};
  EXPECT_TRUE(toggle->SetCustomColorSet(true, colours));
  EXPECT_FALSE(toggle->SetCustomColorSet(false, colours));
}

}  // namespace

namespace {

// A button whose title has its width less a 10-pixel inset.
class TitledButton : public XButton {
 public:
  TitledButton(CView* enclosure, int32_t width) : XButton(enclosure, nullptr, kButtonPush, 1, width, 20, 0, 0, 0, 2) {}
  // The limit follows the current width, so it moves with each resize: 190 at width 200.
  int32_t GetTextWidthLimit() override { return GetWidth() - 10; }
};

TEST_F(ButtonTest, FitWidthToTitle) {
  auto* b = new TitledButton(root.get(), 200);
  xCFStringHandler title;
  title.SetCFString("Fit me");
  b->SetText(&title);
  const int32_t textWidth = b->GetTextWidth();
  ASSERT_GT(textWidth, 0);
  // The title has to be narrower than the limit of 190, or the grow-only call below would have a
  // reason to widen the button.
  ASSERT_LT(textWidth, 190);
  EXPECT_EQ(b->FitWidthToTitle(true), 0) << "grow only, wider than the title";
  EXPECT_EQ(b->GetWidth(), 200);
  // The result is the old width less the new one, so shrinking is positive and growing negative. A
  // title 40 wide would take the button from 200 to 50 and return 150.
  EXPECT_EQ(b->FitWidthToTitle(false), 190 - textWidth);
  EXPECT_EQ(b->GetWidth(), textWidth + 10);
  // Now too narrow: grow only grows.
  b->SetSize(textWidth, 20);
  // The width equals the text width here, 10 short of what the inset needs, so the button grows by
  // 10 and the result is -10.
  EXPECT_EQ(b->FitWidthToTitle(true), -10);
  EXPECT_EQ(b->GetWidth(), textWidth + 10);
  // The title info follows enabled and active.
  host::ThemeTextInfo info;
  b->GetTitleInfo(&info);
  EXPECT_EQ(info.state, 1);
  b->SetEnabled(false);
  b->GetThemeTextInfo(&info);
  EXPECT_EQ(info.state, 0);
}

}  // namespace
