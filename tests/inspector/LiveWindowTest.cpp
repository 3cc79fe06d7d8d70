// The live value window and the live value field: the range the window
// builds for each field style (angles, percentages, lengths in the shown
// unit with the non-zero rule) clamped into the field's limits, the slider's
// scale by the span of whole display units, the four range buttons with the
// zero rule, the steps (shift, option, whole-step modes, wrap, the end of
// the range), the slider's 401 per move and 402 on release; the field
// connecting when it becomes the target and not when its live setting is
// cleared, committing a typed entry, refusing a bad one, stepping with the
// arrows, and leaving the window when it goes.
#include <cmath>

#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "inspector/InspectorCommands.h"
#include "tests/inspector/LiveFieldFixture.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/ThemeSlider.h"

using namespace live_test;
using namespace inspector_commands;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int32_t kMm = 2;

// A live pane whose range and value a test sets as the window would hold
// them after the user's earlier steps.
class SettableLivePane : public XLivePane {
 public:
  using XLivePane::XLivePane;
  void Hold(double minimum, double maximum, double value) {
    itsRangeMin = minimum;
    itsRangeMax = maximum;
    itsCurrentValue = value;
    UpdateDisplay();
  }
};

class LiveWindowTest : public LiveFieldTest {
 protected:
  // The range in the field's shown unit.
  double ShownMin(XLiveText* f) { return ConvertLength(1, f->GetDisplayUnit(), gLivePane->GetRangeMin()); }
  double ShownMax(XLiveText* f) { return ConvertLength(1, f->GetDisplayUnit(), gLivePane->GetRangeMax()); }
  SettableLivePane* MakeSettablePane() {
    settable = new SettableLivePane(holder->window, holder.get(), 1);
    return settable;
  }
  SettableLivePane* settable = nullptr;  // a subview of the holder's window
};

enum class Style { kPlain, kAngle1, kPercent, kPercent2, kPercent3, kMillimetres };

XLiveText* Styled(XLiveText* f, Style style) {
  switch (style) {
    case Style::kAngle1: f->SetSuffixStyleAKind(1); break;
    case Style::kPercent: f->SetPercentStyle(true); break;
    case Style::kPercent2: f->SetPercentStyleKind(2); break;
    case Style::kPercent3: f->SetPercentStyleKind(3); break;
    case Style::kMillimetres: f->SetDisplayUnit(kMm, 0); break;
    case Style::kPlain: break;
  }
  return f;
}

TEST_F(LiveWindowTest, TheRangeFollowsTheFieldsStyleValueAndLimits) {
  MakeLiveWindow();
  struct Case {
    Style style;
    bool nonZero;
    double value;               // in the shown unit
    double lowLimit, highLimit;  // in the shown unit; equal: the default limits
    double min, max;             // expected, in the shown unit
  };
  const Case cases[] = {
      {Style::kAngle1, false, 30, 0, 0, -180, 180},
      {Style::kPercent, false, 250, 0, 0, 150, 350},
      {Style::kPercent, false, -20, 0, 0, -200, 0},
      {Style::kPercent, false, 50, 0, 0, 0, 200},
      {Style::kPercent2, false, 50, 0, 0, -100, 100},
      {Style::kPercent3, false, 50, 0, 0, 0, 100},
      {Style::kMillimetres, false, 12, 0, 0, -100, 100},
      {Style::kMillimetres, true, 12, 0, 0, 0, 100},
      {Style::kMillimetres, true, -50, 0, 0, -100, 0},
      {Style::kMillimetres, false, -150, 0, 0, -250, -50},
      {Style::kMillimetres, true, -150, 0, 0, -250, -50},
      // Wider than the field's limits: clamped into them.
      {Style::kPlain, false, 10, 0, 50, 0, 50},
      {Style::kMillimetres, false, 5, 0, 15, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " value " << c.value << " non-zero " << c.nonZero);
    XLiveText* f = Styled(Field(0), c.style);
    const double toPoints = c.style == Style::kMillimetres ? kPointsPerMm : 1;
    if (c.lowLimit != c.highLimit) f->SetRange(0, 0, c.lowLimit * toPoints, c.highLimit * toPoints);
    f->SetRequiresDigits(c.nonZero);
    f->SetValue(true, c.value * toPoints);
    f->UpdateLiveWindow(true);
    ASSERT_EQ(gLivePane->GetLiveField(), f);
    EXPECT_NEAR(ShownMin(f), c.min, 1e-9);
    EXPECT_NEAR(ShownMax(f), c.max, 1e-9);
    EXPECT_NEAR(gLivePane->GetCurrentValue(), c.value * toPoints, 1e-9);
    f->UpdateLiveWindow(false);
    delete f;
  }
}

TEST_F(LiveWindowTest, TheSliderScaleFollowsTheSpanOfWholeShownUnits) {
  MakeLiveWindow();
  struct Case {
    Style style;
    double value, lowLimit, highLimit;  // shown unit; equal limits: the defaults
    double valuesPerSliderUnit;          // in points, from the span in points
    bool rangeButtonsOn;
  };
  const double span15 = 15 * kPointsPerMm, span5 = 5 * kPointsPerMm;
  const Case cases[] = {
      // An angle of kind 1 moves 2.5 degrees per slider unit; its range
      // buttons stay off.
      {Style::kAngle1, 30, 0, 0, 2.5, false},
      // Over 20 whole units: one unit per slider unit.
      {Style::kPlain, 12, 0, 0, 1, true},
      // 11 to 20: half units.
      {Style::kMillimetres, 5, 0, 15, span15 / 30, true},
      // 10 or less: tenths.
      {Style::kMillimetres, 2, 0, 5, span5 / 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " value " << c.value);
    XLiveText* f = Styled(Field(0), c.style);
    const double toPoints = c.style == Style::kMillimetres ? kPointsPerMm : 1;
    if (c.lowLimit != c.highLimit) f->SetRange(0, 0, c.lowLimit * toPoints, c.highLimit * toPoints);
    f->SetValue(true, c.value * toPoints);
    f->UpdateLiveWindow(true);
    XLivePane* p = gLivePane;
    EXPECT_NEAR(p->GetSliderScale(), c.valuesPerSliderUnit, 1e-9);
    EXPECT_NEAR(p->itsSlider->GetMinimum(), p->GetRangeMin() / c.valuesPerSliderUnit, 1e-9);
    EXPECT_NEAR(p->itsSlider->GetMaximum(), p->GetRangeMax() / c.valuesPerSliderUnit, 1e-9);
    EXPECT_NEAR(p->itsSlider->GetSliderValue(), c.value * toPoints / c.valuesPerSliderUnit, 1e-9);
    EXPECT_TRUE(p->itsSlider->IsEnabled());
    EXPECT_EQ(p->itsNarrowMinButton->IsEnabled(), c.rangeButtonsOn);
    EXPECT_EQ(p->itsNarrowMaxButton->IsEnabled(), c.rangeButtonsOn);
    // Extending stops at the field's limits.
    EXPECT_EQ(p->itsExtendMinButton->IsEnabled(), c.rangeButtonsOn && c.lowLimit == c.highLimit);
    EXPECT_EQ(p->itsExtendMaxButton->IsEnabled(), c.rangeButtonsOn && c.lowLimit == c.highLimit);
    f->UpdateLiveWindow(false);
    delete f;
  }
}

TEST_F(LiveWindowTest, WithoutAFieldEveryControlIsOffAndTheTitleIsTheWindowsOwn) {
  MakeLiveWindow();
  XLivePane* p = gLivePane;
  auto allOff = [&] {
    for (CPane* c : {static_cast<CPane*>(p->itsSlider), static_cast<CPane*>(p->itsStepUpButton),
                     static_cast<CPane*>(p->itsStepDownButton), static_cast<CPane*>(p->itsNarrowMaxButton),
                     static_cast<CPane*>(p->itsExtendMaxButton), static_cast<CPane*>(p->itsExtendMinButton),
                     static_cast<CPane*>(p->itsNarrowMinButton), static_cast<CPane*>(p->itsValueDisplay),
                     static_cast<CPane*>(p->itsMinDisplay), static_cast<CPane*>(p->itsMaxDisplay)})
      if (c->IsEnabled()) return false;
    return Text(p->itsValueDisplay).empty() && Text(p->itsMinDisplay).empty() && Text(p->itsMaxDisplay).empty();
  };
  EXPECT_TRUE(allOff());
  EXPECT_EQ(LiveTitle(), Res(2408, 1));
  XLiveText* f = Field(12);
  f->UpdateLiveWindow(true);
  EXPECT_FALSE(allOff());
  EXPECT_NE(LiveTitle(), Res(2408, 1));
  f->UpdateLiveWindow(false);
  EXPECT_TRUE(allOff());
  EXPECT_EQ(p->GetLiveField(), nullptr);
  EXPECT_EQ(LiveTitle(), Res(2408, 1));
}

TEST_F(LiveWindowTest, TheRangeButtonsWidenAndNarrowAndHoldAtZero) {
  SettableLivePane* p = MakeSettablePane();
  struct Case {
    CommandNumber command;
    double min, max, value;
    bool nonZero;
    double newMin, newMax;
  };
  const Case cases[] = {
      {kNarrowMinimum, 0, 100, 40, false, 20, 100},
      {kNarrowMaximum, 0, 100, 40, false, 0, 70},
      // The maximum grows by half the span but stops at zero for a value
      // at or below it, unless it is at zero already and zero is allowed.
      {kExtendMaximum, -100, -20, -50, false, -100, 0},
      {kExtendMaximum, -100, 0, -50, false, -100, 50},
      {kExtendMaximum, -100, 0, -50, true, -100, 0},
      {kExtendMaximum, -100, -60, -80, false, -100, -40},
      // The minimum mirrors it.
      {kExtendMinimum, 20, 100, 50, false, 0, 100},
      {kExtendMinimum, 0, 100, 50, false, -50, 100},
      {kExtendMinimum, 0, 100, 50, true, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " range " << c.min << " " << c.max);
    XLiveText* f = Field(c.value);
    f->SetRequiresDigits(c.nonZero);
    f->UpdateLiveWindow(true);
    ASSERT_EQ(p->GetLiveField(), f);
    p->Hold(c.min, c.max, c.value);
    p->DoCommand(c.command);
    EXPECT_DOUBLE_EQ(p->GetRangeMin(), c.newMin);
    EXPECT_DOUBLE_EQ(p->GetRangeMax(), c.newMax);
    EXPECT_DOUBLE_EQ(p->GetCurrentValue(), c.value);
    EXPECT_DOUBLE_EQ(p->itsSlider->GetMinimum(), c.newMin);
    f->UpdateLiveWindow(false);
    delete f;
  }
}

TEST_F(LiveWindowTest, StepsFollowTheModifiersTheStepModeAndTheEnds) {
  SettableLivePane* p = MakeSettablePane();
  struct Case {
    const char* what;
    bool up;
    uint32_t modifiers;
    bool integerOnly;
    int32_t mode;
    bool wraps;
    double highLimit;  // 0: the default limit
    double min, max, value;
    double expected, expectedMax;
  };
  const Case cases[] = {
      {"plain", true, 0, false, kLiveStepFree, false, 0, -100, 100, 12.3, 13, 100},
      {"down", false, 0, false, kLiveStepFree, false, 0, -100, 100, 12.3, 12, 100},
      {"shift: nine more", true, kShift, false, kLiveStepFree, false, 0, -100, 100, 12.3, 22, 100},
      {"shift down", false, kShift, false, kLiveStepFree, false, 0, -100, 100, 12.3, 3, 100},
      {"option: a tenth", true, kOption, false, kLiveStepFree, false, 0, -100, 100, 12.3, 12.4, 100},
      {"option on an integer field", true, kOption, true, kLiveStepFree, false, 0, -100, 100, 12.3, 13, 100},
      {"option in whole steps", true, kOption, false, kLiveStepWhole, false, 0, -100, 100, 12.3, 13, 100},
      {"option keeps the fine step", true, kOption, false, kLiveStepWholeExceptFine, false, 0, -100, 100, 12.3,
       12.4, 100},
      {"whole except fine, no option", true, 0, false, kLiveStepWholeExceptFine, false, 0, -100, 100, 12.3, 13,
       100},
      // A wrapping field goes round at the ends.
      {"wraps up", true, 0, false, kLiveStepFree, true, 0, 1, 10, 10, 1, 10},
      {"wraps down", false, 0, false, kLiveStepFree, true, 0, 1, 10, 1, 10, 10},
      // Past the maximum the range grows while the field allows it...
      {"extends", true, 0, false, kLiveStepFree, false, 0, 0, 100, 100, 101, 150},
      // ... and stops at the field's limit.
      {"held at the limit", true, kShift, false, kLiveStepFree, false, 100, 0, 100, 99.5, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XLiveText* f = Field(c.value);
    if (c.highLimit != 0) f->SetRange(0, 0, -100, c.highLimit);
    f->SetIntegerOnly(c.integerOnly);
    f->itsLiveMode = c.mode;
    f->itsWrapsAround = c.wraps ? 1 : 0;
    ASSERT_TRUE(f->BecomeTarget());
    ASSERT_EQ(p->GetLiveField(), f);
    p->Hold(c.min, c.max, c.value);
    holder->pane->commands.clear();
    gHeldModifiers = c.modifiers;
    p->DoCommand(c.up ? kStepUp : kStepDown);
    gHeldModifiers = 0;
    EXPECT_NEAR(p->GetCurrentValue(), c.expected, 1e-9);
    EXPECT_NEAR(p->GetRangeMax(), c.expectedMax, 1e-9);
    // The field takes the value and commits it.
    EXPECT_NEAR(f->GetStoredValue(), c.expected, 1e-9);
    EXPECT_EQ(holder->pane->Count(kInspectorApply), 1);
    holder->window->BecomeTarget();
    delete f;
  }
  // At the end of a range that cannot grow nothing changes and nothing is
  // sent.
  XLiveText* f = Field(100);
  f->SetRange(0, 0, 0, 100);
  ASSERT_TRUE(f->BecomeTarget());
  p->Hold(0, 100, 100);
  holder->pane->commands.clear();
  EXPECT_FALSE(p->itsExtendMaxButton->IsEnabled());
  EXPECT_FALSE(p->itsStepUpButton->IsEnabled());
  p->DoCommand(kStepUp);
  EXPECT_DOUBLE_EQ(p->GetCurrentValue(), 100);
  EXPECT_TRUE(holder->pane->commands.empty());
}

TEST_F(LiveWindowTest, TheSliderPreviewsEachMoveAndCommitsOnRelease) {
  MakeLiveWindow();
  XLiveText* f = Styled(Field(30), Style::kAngle1);
  ASSERT_TRUE(f->BecomeTarget());
  XLivePane* p = gLivePane;
  ASSERT_EQ(p->GetLiveField(), f);
  holder->pane->commands.clear();
  // Slider units are 2.5 degrees here.
  for (int32_t i = 1; i <= 20; ++i) p->SliderTracking(12 + i);
  EXPECT_EQ(holder->pane->Count(kInspectorApplyLive), 20);
  EXPECT_EQ(holder->pane->Count(kInspectorApply), 0);
  EXPECT_DOUBLE_EQ(f->GetStoredValue(), 32 * 2.5);
  // The field's text is selected after each move, so that typing replaces it.
  int32_t start = -1, end = -1;
  f->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, f->GetTextLength());
  p->SliderReleased(32);
  EXPECT_EQ(holder->pane->Count(kInspectorApply), 1);
  EXPECT_EQ(holder->pane->Count(kInspectorApplyLive), 20);
  // The field's own live command, when it has one.
  f->SetLiveCommand(465);
  p->SliderTracking(10);
  EXPECT_EQ(holder->pane->Count(465), 1);
}

TEST_F(LiveWindowTest, AFieldConnectsWhenItBecomesTheTargetUnlessItsLiveSettingIsCleared) {
  MakeLiveWindow();
  XLiveText* rotation = Field(30, 32);
  rotation->SetSuffixStyleAKind(1);
  XLiveText* quiet = Field(5, 3);
  quiet->itsLiveEnabled = 0;
  ASSERT_TRUE(rotation->BecomeTarget());
  EXPECT_EQ(gLivePane->GetLiveField(), rotation);
  // The title ends with the field's live title, after the window's own.
  const std::string title = LiveTitle(), own = Res(2408, 1), field = Res(2403, 32);
  ASSERT_FALSE(field.empty());
  EXPECT_EQ(title.rfind(own, 0), 0u) << title;
  EXPECT_GE(title.size(), own.size() + field.size());
  EXPECT_EQ(title.substr(title.size() - field.size()), field) << title;
  EXPECT_DOUBLE_EQ(gLivePane->GetRangeMin(), -180);
  // The quiet field takes the target; the window is left as it was.
  ASSERT_TRUE(quiet->BecomeTarget());
  EXPECT_EQ(gLivePane->GetLiveField(), nullptr);  // the rotation field resigned
  EXPECT_EQ(LiveTitle(), own);
  // Its resigning leaves alone what another field showed meanwhile.
  rotation->UpdateLiveWindow(true);
  ASSERT_TRUE(holder->window->BecomeTarget());
  EXPECT_EQ(gLivePane->GetLiveField(), rotation);
  EXPECT_EQ(title, LiveTitle());
  // A field that goes while connected takes itself out of the window.
  ASSERT_TRUE(rotation->BecomeTarget());
  delete rotation;
  EXPECT_EQ(gLivePane->GetLiveField(), nullptr);
  EXPECT_FALSE(gLivePane->itsSlider->IsEnabled());
}

TEST_F(LiveWindowTest, TypedEntriesCommitOrBeepAndTheArrowsStepThroughTheWindow) {
  MakeLiveWindow();
  XLiveText* f = Field(5);
  ASSERT_TRUE(f->BecomeTarget());
  RecordingPane* pane = holder->pane;
  pane->commands.clear();
  // A number and Return: 402 reaches the supervisor, the window follows.
  Type(f, "12");
  Press(f, kCharReturn);
  EXPECT_EQ(pane->Count(kInspectorApply), 1);
  EXPECT_DOUBLE_EQ(f->GetStoredValue(), 12);
  EXPECT_DOUBLE_EQ(gLivePane->GetCurrentValue(), 12);
  const std::string shown = Text(f);
  // No number: a beep, nothing sent, the last value shown again.
  const int beeps = platform.BeepCount();
  Type(f, "abc");
  Press(f, kCharReturn);
  EXPECT_EQ(platform.BeepCount(), beeps + 1);
  EXPECT_EQ(pane->Count(kInspectorApply), 1);
  EXPECT_EQ(Text(f), shown);
  EXPECT_DOUBLE_EQ(gLivePane->GetCurrentValue(), 12);
  // The arrows step through the window (range -100 to 100, scale 1) and
  // commit each step.
  struct Step {
    uint32_t modifiers;
    double expected;
  };
  for (const Step& s : {Step{0, 13}, Step{kShift, 22}, Step{kOption, 12.1}}) {
    f->SetValue(true, 12);
    gHeldModifiers = s.modifiers;
    Press(f, kCharUpArrow);
    gHeldModifiers = 0;
    EXPECT_NEAR(f->GetStoredValue(), s.expected, 1e-9) << s.modifiers;
    EXPECT_NEAR(gLivePane->GetCurrentValue(), s.expected, 1e-9) << s.modifiers;
  }
  EXPECT_EQ(pane->Count(kInspectorApply), 4);
  Press(f, kCharDownArrow);
  EXPECT_NEAR(f->GetStoredValue(), 12, 1e-9);
  // Tab goes to the supervisor.
  Press(f, kCharTab);
  ASSERT_EQ(pane->keys.size(), 1u);
  EXPECT_EQ(pane->keys[0], kCharTab);
  // A field its owner keeps out of the window: the arrow is the default
  // key handling's (the supervisor's), and nothing steps.
  XLiveText* quiet = Field(7, 3);
  quiet->itsLiveEnabled = 0;
  ASSERT_TRUE(quiet->BecomeTarget());
  pane->commands.clear();
  Press(quiet, kCharUpArrow);
  EXPECT_DOUBLE_EQ(quiet->GetStoredValue(), 7);
  EXPECT_TRUE(pane->commands.empty());
  EXPECT_EQ(pane->keys.back(), kCharUpArrow);
}

}  // namespace
