// Text values and labels: the change protocol (measure only on change), the
// label's text rectangle and click tracking, fitting, colours, and the
// scrolling label on the headless fake clock. Text is measured with the
// pinned test fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/StringHandler.h"
#include "host/headless/HeadlessPlatform.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/StringText.h"

namespace {

// Builds labels inside a headless root view, drives them through their setters, mouse tracking and
// the fake clock, and checks return values, rectangles, colours and pixels. Three doubles watch
// from outside: this one stands in as the supervisor and logs the commands that reach it, a label
// subclass counts measurements and redraw requests, and a button logs what a linked label sends
// it. The fixture installs the platform before the root view and removes it after. The tests that
// look up theme colours also install the appearance module and take it out again as their last
// step.
class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  std::vector<CommandNumber> commands;
};

// Each override counts and then calls the base, so the label behaves as usual. While the base
// constructor runs the overrides are not yet in force, so anything measured or refreshed there
// goes uncounted and both counters start at 0.
class CountingLabel : public XStringText {
 public:
  CountingLabel(CView* enclosure, CBureaucrat* supervisor, int32_t width, XPane* button = nullptr)
      : XStringText(enclosure, supervisor, width, 20, 10, 10, 0, 2, button, false, 1, 1) {}
  void MeasureText() override {
    ++measures;
    XStringText::MeasureText();
  }
  void Refresh() override {
    ++refreshes;
    XStringText::Refresh();
  }
  int measures = 0;
  int refreshes = 0;
};

// It answers both sides of a linked click: the label can ask it for its command (77), and the
// command then arrives in its own DoCommand instead of the supervisor's. That lets a test tell
// which of the two was addressed.
class CommandButton : public XPane {
 public:
  CommandButton(CView* enclosure, CBureaucrat* supervisor) : XPane(enclosure, supervisor, 60, 20, 100, 100, 0, 2) {}
  CommandNumber GetCommand() override { return 77; }
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    received.push_back(command);
    return true;
  }
  std::vector<CommandNumber> received;
};

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(text);
  return s;
}

class StringTextTest : public ::testing::Test {
 protected:
  // The appearance module is not installed here. A test that needs theme colours installs it
  // itself and must remove it before it ends, or it stays in force for the tests that follow.
  void SetUp() override {
    host::InstallPlatform(&platform);
    root = std::make_unique<TestRootView>(400, 200);
  }
  // The root view goes first, while the platform it was built under is still installed. The
  // hovered pane is a global that outlives the fixture, so it is cleared to keep a pane of this
  // test from being seen by the next one.
  void TearDown() override {
    root.reset();
    gHoveredPane = nullptr;
    host::InstallPlatform(nullptr);
  }
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestRootView> root;
  // Members are destroyed in reverse order, so this one goes before root. The labels were given
  // its address, which is why TearDown resets root explicitly instead of leaving it to the
  // destructor.
  Recorder supervisor;
};

TEST_F(StringTextTest, ChangeProtocolMeasuresOnlyOnChange) {
  auto* label = new CountingLabel(root.get(), &supervisor, 200);
  const xCFStringHandler hello = Str("Hello");
  // The setters answer 1 when they changed something and 0 when the value was already in place.
  EXPECT_EQ(label->SetText(&hello), 1);
  EXPECT_EQ(label->measures, 1);
  const int width = label->GetTextWidth();
  EXPECT_GT(width, 0);
  const int refreshes = label->refreshes;
  // A second handler with equal characters, so the comparison has to be by content and not by
  // object.
  const xCFStringHandler again = Str("Hello");
  EXPECT_EQ(label->SetText(&again), 0);
  EXPECT_EQ(label->measures, 1);
  EXPECT_EQ(label->refreshes, refreshes);
  // A longer text measures wider; an empty one leaves the last width.
  const xCFStringHandler longer = Str("Hello, wide world");
  EXPECT_EQ(label->SetText(&longer), 1);
  EXPECT_GT(label->GetTextWidth(), width);
  const int longWidth = label->GetTextWidth();
  EXPECT_EQ(label->SetText(nullptr), 1);
  EXPECT_TRUE(label->IsTextEmpty());
  EXPECT_EQ(label->GetTextWidth(), longWidth);
  // Null over an absent text is no change, and neither is an empty handler: both count as the same
  // empty state.
  EXPECT_EQ(label->SetText(nullptr), 0);
  const xCFStringHandler empty;
  EXPECT_EQ(label->SetText(&empty), 0);
  // Settings: unchanged values answer 0 and measure nothing.
  const int measures = label->measures;
  EXPECT_EQ(label->SetThemeFont(label->GetThemeFont()), 0);
  EXPECT_EQ(label->SetTextColorId(0), 0);
  EXPECT_EQ(label->SetWrapToWidth(0), 0);
  EXPECT_EQ(label->measures, measures);
  // A new colour id takes the same path as a new text, so it costs one measurement.
  EXPECT_EQ(label->SetTextColorId(113), 1);
  EXPECT_EQ(label->measures, measures + 1);
  // Copies: an absent text copies as empty; a null destination is ignored.
  xCFStringHandler out = Str("x");
  label->CopyText(&out, 1);
  EXPECT_TRUE(out.IsEmpty());
  label->CopyText(nullptr, 1);
}

TEST_F(StringTextTest, NumbersAndLineHeights) {
  auto* label = new CountingLabel(root.get(), &supervisor, 200);
  // With false the height is that of the label's own text, hence 0 while there is none. With true
  // a built-in sample is measured, so a height is available before any text is set.
  EXPECT_EQ(label->GetLineHeight(false), 0);
  const int sample = label->GetLineHeight(true);
  EXPECT_GT(sample, 0);
  const xCFStringHandler test = Str("Test");
  label->SetText(&test);
  EXPECT_EQ(label->GetLineHeight(false), sample);
  EXPECT_GT(label->GetTextBaseline(), 0);
  EXPECT_LT(label->GetTextBaseline(), sample);
  label->SetNumber(2.5);
  xCFStringHandler out;
  label->CopyText(&out, 1);
  EXPECT_EQ(out.GetLength(), 3);  // "2.5" or "2,5", no trailing zeros
  label->SetNumber(3.0);
  label->CopyText(&out, 1);
  const xCFStringHandler three = Str("3");
  EXPECT_TRUE(out.IsEqualTo(&three));
}

// Points are given vertical first, so {5, 199} is row 5, column 199. Only the text is clickable,
// not the whole pane: a text 50 wide in this 200 wide label covers columns 150 to 199, so a press
// at 149 misses and one at 151 hits.
TEST_F(StringTextTest, RightAlignedHitRectangleAndClick) {
  auto* label = new CountingLabel(root.get(), &supervisor, 200);
  const xCFStringHandler text = Str("Click me");
  label->SetText(&text);
  label->SetAlignment(kAlignRight);
  label->SetClickCommand(4242);
  EXPECT_TRUE(label->IsMouseSensitive());
  const int w = label->GetTextWidth();
  IntRect hit;
  label->GetHitRect(IntPoint{0, 0}, &hit);
  EXPECT_EQ(hit.left, 200 - w);
  EXPECT_EQ(hit.right, 200);
  EXPECT_EQ(hit.top, 0);
  EXPECT_EQ(hit.bottom, label->GetLineHeight(false));
  // Just left of the text: no tracking, nothing sent.
  label->BeginTracking(IntPoint{5, 200 - w - 1}, nullptr);
  EXPECT_FALSE(label->IsTrackingClick());
  // Releasing after a refused press must also be harmless, since the label was not tracking.
  label->EndTracking(IntPoint{5, 200 - w - 1}, nullptr, false);
  EXPECT_TRUE(supervisor.commands.empty());
  // On the text: highlighted while inside, one command on release.
  label->BeginTracking(IntPoint{5, 200 - w + 1}, nullptr);
  EXPECT_TRUE(label->IsTrackingClick());
  EXPECT_TRUE(label->IsHighlighted());
  // Column 10 is still inside the pane but left of the text, so the highlight goes off while
  // tracking goes on. Coming back to column 199 turns it on again.
  label->ContinueTracking(IntPoint{5, 10}, nullptr);
  EXPECT_FALSE(label->IsHighlighted());
  label->ContinueTracking(IntPoint{5, 199}, nullptr);
  EXPECT_TRUE(label->IsHighlighted());
  label->EndTracking(IntPoint{5, 199}, nullptr, false);
  EXPECT_FALSE(label->IsHighlighted());
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 4242);
  // Cancelled: nothing sent.
  label->BeginTracking(IntPoint{5, 199}, nullptr);
  // The last argument cancels the click: the release is on the text, yet the count stays at 1.
  label->EndTracking(IntPoint{5, 199}, nullptr, true);
  EXPECT_EQ(supervisor.commands.size(), 1u);
}

TEST_F(StringTextTest, CentredAndLeftTextRectangles) {
  // The odd width shows the rounding. A text 40 wide starts at 161 / 2 = 80 and ends at 120, so
  // the spare pixel falls on the right.
  auto* label = new CountingLabel(root.get(), &supervisor, 201);
  const xCFStringHandler text = Str("Centre");
  label->SetText(&text);
  const int w = label->GetTextWidth();
  EXPECT_EQ(label->GetTextRect().right, w + 2);
  label->SetAlignment(kAlignCentre);
  EXPECT_EQ(label->GetTextRect().left, (201 - w) / 2);
  EXPECT_EQ(label->GetTextRect().right, (201 - w) / 2 + w);
}

// Passing a button makes the label mouse sensitive without a click command. Pressing the text
// highlights the button, and the release sends the button's own command to the button, leaving the
// supervisor out.
TEST_F(StringTextTest, LinkedButtonAndSensitivity) {
  auto* button = new CommandButton(root.get(), &supervisor);
  auto* label = new CountingLabel(root.get(), &supervisor, 200, button);
  EXPECT_TRUE(label->GetMouseSensitiveFlag());
  const xCFStringHandler text = Str("Option");
  label->SetText(&text);
  label->BeginTracking(IntPoint{5, 3}, nullptr);
  EXPECT_TRUE(button->IsHighlighted());
  label->EndTracking(IntPoint{5, 3}, nullptr, false);
  EXPECT_FALSE(button->IsHighlighted());
  ASSERT_EQ(button->received.size(), 1u);
  EXPECT_EQ(button->received[0], 77);
  EXPECT_TRUE(supervisor.commands.empty());
  // Only the click command decides the sensitivity it sets last.
  label->SetClickCommand(5);
  // Setting 0 clears the flag even though the button is still linked.
  label->SetClickCommand(0);
  EXPECT_FALSE(label->GetMouseSensitiveFlag());
}

// The second argument is the wanted width, with -1 standing for the measured text width. The
// result is the old width minus the new one, so it is positive when the label shrinks and negative
// when it grows: from w to w + 40 gives -40.
TEST_F(StringTextTest, FittingTheSizeToTheText) {
  auto* label = new CountingLabel(root.get(), &supervisor, 300);
  const xCFStringHandler text = Str("Short");
  label->SetText(&text);
  const int w = label->GetTextWidth();
  // Grow only never narrows.
  EXPECT_EQ(label->FitSizeToText(true, -1), 0);
  EXPECT_EQ(label->GetWidth(), 300);
  // Without it a left-aligned label's right edge moves to the text width.
  EXPECT_EQ(label->FitSizeToText(false, -1), 300 - w);
  EXPECT_EQ(label->GetWidth(), w);
  IntRect frame;
  label->GetFrame(&frame);
  EXPECT_EQ(frame.right - frame.left, w);
  // Grow only widens to a given width.
  EXPECT_EQ(label->FitSizeToText(true, w + 40), -40);
  EXPECT_EQ(label->GetWidth(), w + 40);
  // Centred: one pixel of margin on each side.
  auto* centred = new CountingLabel(root.get(), &supervisor, 300);
  centred->SetText(&text);
  centred->SetAlignment(kAlignCentre);
  const int dw = 300 - w;
  EXPECT_EQ(centred->FitSizeToText(false, -1), dw);
  // Each edge moves in by dw / 2 - 1. With w = 40, dw is 260 and the width becomes 300 - 129 - 129
  // = 42, the text plus 2. An odd dw loses a half in the division, so w = 39 also gives 42, the
  // text plus 3.
  EXPECT_EQ(centred->GetWidth(), 300 - (dw / 2 - 1) + (1 - dw / 2));
}

// A label fitted to its text holds the whole text: measured at its own
// width nothing is cut off (a width rounded down below the text's
// fractional width had the drawing shorten it with an ellipsis).
TEST_F(StringTextTest, ALabelFittedToItsTextIsNotShortened) {
  for (const char* words : {"\u00d7 \u221a|n \u00d7", "Auto", "per step", "il"}) {
    SCOPED_TRACE(words);
    auto* label = new CountingLabel(root.get(), &supervisor, 300);
    const xCFStringHandler text = Str(words);
    label->SetText(&text);
    label->FitSizeToText(false, -1);
    host::ThemeTextInfo info;
    label->GetThemeTextInfo(&info);
    // A width limit of 0 measures the text without cutting it, as a fraction. The fitted width
    // must be that value rounded up: 30.2 needs 31, and 30 would be too narrow.
    const double whole = text.MeasureText(&info, nullptr, nullptr, 0);
    EXPECT_GE(label->GetWidth(), whole);
    EXPECT_LT(label->GetWidth(), whole + 1);
    // Starts as true so that a measurement which left the flag untouched would fail the test.
    bool truncated = true;
    text.MeasureText(&info, &truncated, nullptr, label->GetWidth());
    EXPECT_FALSE(truncated);
  }
}

TEST_F(StringTextTest, TextColours) {
  InstallAppearanceModule();
  auto* label = new CountingLabel(root.get(), &supervisor, 200);
  AppearanceState state;
  FillAppearanceState(&state, label);
  ThemeRGBA labelColour;
  GetThemeColor(104, &labelColour, &state);
  EXPECT_TRUE(AreColorsClose(label->ChooseTextColor(), labelColour, 1e-9));
  const int before = label->refreshes;
  label->SetTextColor(true, {0.2, 0.4, 0.6, 1});
  label->SetTextColor(true, {0.2, 0.4, 0.6, 1});
  // The same colour is set twice but only the first call refreshes.
  EXPECT_EQ(label->refreshes, before + 1);
  EXPECT_TRUE(AreColorsClose(label->ChooseTextColor(), {0.2, 0.4, 0.6, 1}, 1e-9));
  // Switching the own colour off returns to the theme colour; the black passed along is not used.
  label->SetTextColor(false, {0, 0, 0, 1});
  EXPECT_EQ(label->GetColorState(), kLabelThemeColours);
  EXPECT_TRUE(AreColorsClose(label->ChooseTextColor(), labelColour, 1e-9));
  // Link mode: the link colour, the pointing hand, and the text as it stands.
  const xCFStringHandler address = Str("https://example.org");
  label->SetText(&address);
  label->SetLinkMode(true);
  EXPECT_EQ(label->GetHoverCursor(), kCursorPointingHand);
  EXPECT_EQ(label->GetLinkFlag(), 1);
  AppearanceState plain;
  // The expected link colour is looked up with a state filled from no pane, unlike the label
  // colour above, which uses the label's own state.
  FillAppearanceState(&plain, nullptr);
  ThemeRGBA link;
  GetThemeColor(113, &link, &plain);
  EXPECT_TRUE(AreColorsClose(label->ChooseTextColor(), link, 1e-9));
  xCFStringHandler shown;
  label->CopyText(&shown, 0);
  EXPECT_TRUE(shown.IsEqualTo(&address));
  label->SetLinkMode(false);
  EXPECT_EQ(label->GetHoverCursor(), -1);
  EXPECT_EQ(label->GetColorState(), kLabelThemeColours);
  // The colour set: the normal colour while enabled and active.
  const RGBColor16 normal{65535, 0, 0}, high{0, 65535, 0}, inactive{0, 0, 65535};
  EXPECT_EQ(label->SetCustomTextColors(&normal, &high, &inactive, true), 1);
  EXPECT_TRUE(AreColorsClose(label->ChooseTextColor(), {1, 0, 0, 1}, 1e-9));
  label->SetEnabled(false);
  EXPECT_TRUE(AreColorsClose(label->ChooseTextColor(), {0, 0, 1, 1}, 1e-9));
  InstallAppearanceServices(nullptr);
}

TEST_F(StringTextTest, NewStringTextFitsItsHeight) {
  // No supervisor is passed, so the enclosure takes that role. The size argument picks the font: 1
  // gives the small system font and 2 the mini one.
  auto* label = NewStringText(root.get(), 150, 0, 0, 10, 10, 1, kAlignLeft, false, 0);
  EXPECT_EQ(label->GetSupervisor(), root.get());
  EXPECT_TRUE(label->IsTextEmpty());
  EXPECT_EQ(label->GetThemeFont(), host::kThemeFontSmallSystem);
  // Fit height: the line height of the sample.
  EXPECT_EQ(label->GetHeight(), label->GetLineHeight(true));
  auto* mini = NewStringText(root.get(), 150, 0, 0, 10, 40, 2, kAlignLeft, false, 0);
  EXPECT_EQ(mini->GetThemeFont(), host::kThemeFontMiniSystem);
  EXPECT_LE(mini->GetHeight(), label->GetHeight());
}

TEST_F(StringTextTest, ScrollingLabelRestartsFromTheRightEdge) {
  auto* label = new XAutoScrollText(root.get(), &supervisor, 100, 20, 10, 10, 1);
  EXPECT_TRUE(label->IsTextEmpty());
  // Null and empty strings are dropped, so the list stays empty until a real text is added.
  label->AddString(nullptr, false);
  const xCFStringHandler empty;
  label->AddString(&empty, false);
  EXPECT_TRUE(label->HasNoStrings());
  const xCFStringHandler text = Str("About");
  label->AddString(&text, false);
  EXPECT_FALSE(label->IsTextEmpty());
  label->RestartScrolling();
  const int w = label->GetScrollTextWidth();
  ASSERT_GT(w, 0);
  // The first string starts centred, not at the right edge: 40 wide in 100 it begins at 30.
  EXPECT_EQ(label->GetStartOffset(), (100 - w) / 2);
  EXPECT_EQ(label->GetCurrentIndex(), 1);
  // The clock stops just short of the first delay and then just past it, which pins the first step
  // to that delay.
  platform.AdvanceTime(XAutoScrollText::kFirstDelay - 0.01);
  EXPECT_EQ(label->GetStepCounter(), 0);
  platform.AdvanceTime(0.02);
  EXPECT_EQ(label->GetStepCounter(), 1);
  // The string leaves after width + offset ticks; the next tick restarts it
  // from the right edge.
  const int ticksToLeave = w + (100 - w) / 2;
  // One step has already been taken, so the loop starts at 1. A text 40 wide starting at 30 needs
  // 30 + 40 = 70 steps in all. Leaving early on a counter of 0 makes a premature restart show up
  // in the check below.
  for (int i = 1; i < ticksToLeave && label->GetStepCounter() != 0; ++i)
    platform.AdvanceTime(XAutoScrollText::kStepInterval);
  EXPECT_EQ(label->GetStepCounter(), ticksToLeave);
  platform.AdvanceTime(XAutoScrollText::kStepInterval);
  EXPECT_EQ(label->GetStepCounter(), 0);
  EXPECT_EQ(label->GetStartOffset(), 100);
  EXPECT_EQ(label->GetCurrentIndex(), 1);
  // After a restart the next step comes after one ordinary interval, without the longer wait of
  // the first start.
  platform.AdvanceTime(XAutoScrollText::kStepInterval);
  EXPECT_EQ(label->GetStepCounter(), 1);
}

}  // namespace

namespace {

// A label drawn through the view equals its text drawn by the string's own
// box drawer at the label's frame, in each alignment, fitting or not.
TEST_F(StringTextTest, DrawnLabelMatchesTheBoxDrawer) {
  InstallAppearanceModule();
  struct Case {
    int32_t alignment;
    const char* text;
  } cases[] = {{kAlignLeft, "Left label"}, {kAlignRight, "Right"}, {kAlignCentre, "Centred text"},
               {kAlignLeft, "A text much too wide for its small frame"}};
  for (const Case& c : cases) {
    auto* label = new XStringText(root.get(), &supervisor, 90, 20, 30, 40, 0, 2, nullptr, false, 1, 1);
    const xCFStringHandler text = Str(c.text);
    label->SetText(&text);
    label->SetAlignment(c.alignment);
    auto drawn = host::Bitmap::Create(400, 200, host::PixelLayout::kOpaqueRGB);
    // Both bitmaps start opaque white, so the comparison sees only what was drawn.
    drawn->Fill(host::RGBA{1, 1, 1, 1});
    {
      host::GraphicsContext context(*drawn);
      root->Draw(MakeRect(0, 0, 200, 400), &context);
      context.Flush();
    }
    auto expected = host::Bitmap::Create(400, 200, host::PixelLayout::kOpaqueRGB);
    expected->Fill(host::RGBA{1, 1, 1, 1});
    {
      host::GraphicsContext context(*expected);
      // The frame is in the pane's drawing space, which the drawing bracket
      // places at the pane's position (30, 40 from the top left).
      context.TranslateCTM(30, -40);
      const host::Rect frame = label->GetFrameCGRect();
      host::ThemeTextInfo info;
      label->GetAlignedTextInfo(&info);
      const ThemeRGBA colour = label->ChooseTextColor();
      context.SetFillColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
      // The clip keeps the text that is too wide from inking beyond the frame in the expected
      // picture.
      context.ClipToRect(frame);
      // The text is placed by the middle of the frame, cut to a whole pixel: a height of 20 adds
      // 10, and so would 21.
      label->GetDisplayText()->DrawInBox(&context, &info, frame.x, frame.y + std::trunc(frame.height * 0.5),
                                         frame.width);
      context.Flush();
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const host::Pixel8 a = drawn->ReadPixel(x, y), b = expected->ReadPixel(x, y);
        // One level of difference per channel is allowed for rounding in blending.
        if (std::abs(a.red - b.red) > 1 || std::abs(a.green - b.green) > 1 || std::abs(a.blue - b.blue) > 1)
          ++differing;
        // Counting dark pixels guards against two blank bitmaps passing as equal.
        if (b.red < 128) ++inked;
      }
    EXPECT_EQ(differing, 0) << c.text;
    EXPECT_GT(inked, 10) << c.text;
    // Deleted on each pass because the next label has the same position in the same root view and
    // would otherwise be drawn over this one.
    delete label;
  }
  InstallAppearanceServices(nullptr);
}

}  // namespace
