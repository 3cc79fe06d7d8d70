// The dialog text field and its variants with a button: reading entries
// (signs, commas, suffixes, unit words, snapping to the limits, absolute
// limits), the rule order of validation with the messages of list 133,
// untouched entries, decimals and units changed with a typed entry, the
// field leaving the target only with a valid entry; the attached button
// while the field is the target, arrow stepping, Return, live edits, the
// number-format field and the factories.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "framework/EventModifiers.h"
#include "host/Keyboard.h"
#include "host/headless/HeadlessTextEntry.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogText.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"

namespace {

using host::headless::HeadlessTextEntry;

xCFStringHandler Str(const char* text) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(text));
  return s;
}

std::string Text(CMLTEText* pane) {
  xCFStringHandler text;
  pane->GetText(&text);
  return text.GetCFString().ToUTF8();
}

class Recorder : public CBureaucrat {
 public:
  Recorder() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber command, void* = nullptr) override {
    commands.push_back(command);
    return true;
  }
  bool IsFrontmost() override { return true; }
  std::vector<CommandNumber> commands;
};

class DialogTextTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallAppearanceModule();
    InstallViewBridge();
    root = std::make_unique<TestRootView>(400, 300);
    root->CreateNSView();
    SetDefaultDecimals(4);
  }
  void TearDown() override {
    root.reset();
    InstallViewBridgeServices(nullptr);
    AppTest::TearDown();
  }
  XDialogText* Field(int32_t maximumLength = 100, bool mustNotBeEmpty = true) {
    return new XDialogText(root.get(), &supervisor, 80, 19, 20, 20, 0, 2, mustNotBeEmpty, maximumLength, 1, 1);
  }
  XDialogTextWButton* ButtonField() {
    auto* field =
        new XDialogTextWButton(root.get(), &supervisor, 80, 19, 20, 60, 0, 2, false, 100, 1, 1);
    field->SetShowsButton(true);
    return field;
  }
  // What the user does: clicks into the field, selects everything and types.
  static void Enter(CMLTEText* field, const char* text) {
    auto* entry = static_cast<HeadlessTextEntry*>(field->GetNativeEntry());
    ASSERT_NE(entry, nullptr);
    entry->Focus();
    entry->SelectRange(0, -1);
    entry->Type(text);
  }
  // Parses the text as the entry: the value and whether it was good.
  static std::pair<double, bool> Parse(XDialogText* field, const char* text) {
    Enter(field, text);
    double value = -12345;
    bool ok = false;
    field->ParseEntry(&value, &ok);
    return {value, ok};
  }
  std::string LastAlert() const { return platform.Alerts().empty() ? "" : platform.Alerts().back().message; }

  std::unique_ptr<TestRootView> root;
  Recorder supervisor;
};

TEST_F(DialogTextTest, ReadingEntries) {
  XDialogText* field = Field();
  struct Case {
    const char* text;
    double value;
    bool ok;
  };
  const Case cases[] = {
      {"--5", -5, true},    {"+-5", -5, true},    {"-+5", 5, true},         {"1,5", 1.5, true},
      {"   7", 7, true},    {"\u00A0\u00A07", 7, true}, {"12.25  ", 12.25, true}, {"0", 0, true},
      {"100001", 100001, false},  // outside the limits: written, not ok
  };
  for (const Case& c : cases) {
    const auto [value, ok] = Parse(field, c.text);
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // No number: not ok and the value is not written. A character whose
  // UTF-8 form begins with the byte 0xCA is no blank.
  for (const char* bad : {"abc", "5x", "\u02805", ""}) {
    const auto [value, ok] = Parse(field, bad);
    EXPECT_FALSE(ok) << bad;
    if (*bad != 0) {
      EXPECT_DOUBLE_EQ(value, -12345) << bad;
    }
  }
  // Set by the program: trailing line ends and blanks go; an entry longer
  // than a number can be written (255 bytes) is unreadable, not empty.
  auto set = [&](const std::string& text) {
    xCFStringHandler t;
    t.SetCFString(host::UnicodeString::FromUTF8(text));
    field->SetText(&t);
    double value = -12345;
    bool ok = false;
    field->ParseEntry(&value, &ok);
    return std::pair<double, bool>{value, ok};
  };
  // Blanks then a text. (Appended to a named string: GCC 12 wrongly reports
  // bounds in a temporary's operator+ under some sanitizers.)
  auto blanksThen = [](size_t blanks, const char* text) {
    std::string s(blanks, ' ');
    s.append(text);
    return s;
  };
  EXPECT_EQ(set("8\r\n"), (std::pair<double, bool>{8, true}));
  EXPECT_EQ(set(std::string(2, '\0') + "9 "), (std::pair<double, bool>{9, true}));
  EXPECT_EQ(set(blanksThen(254, "42")), (std::pair<double, bool>{42, true}));
  EXPECT_EQ(set("1" + std::string(255, '0')), (std::pair<double, bool>{-12345, false}));
  // The number ends at a NUL, whether the entry is short or is long only
  // through blanks around it.
  EXPECT_EQ(set(std::string("12\0" "5", 4)), (std::pair<double, bool>{12, true}));
  EXPECT_EQ(set(std::string(300, ' ') + std::string("-3\0" "7", 4) + std::string(10, ' ')),
            (std::pair<double, bool>{-3, true}));
  EXPECT_EQ(set(blanksThen(300, "--61")), (std::pair<double, bool>{-61, true}));
  // An empty entry stands for the empty value once one is set.
  field->SetEmptyValue(3);
  EXPECT_EQ(Parse(field, "  ").first, 3);
  EXPECT_TRUE(Parse(field, "").second);
}

TEST_F(DialogTextTest, ValidationRulesInOrder) {
  // A new field answers letters with error 3; with a small range an entry
  // outside it gives error 4 naming both limits.
  XDialogText* field = Field();
  EXPECT_FALSE(field->IsRangeInMessage());
  Enter(field, "letters");
  EXPECT_FALSE(field->ValidateEntry());
  EXPECT_EQ(LastAlert(), "Please enter a number.");
  field->SetRange(0, 0, 0, 100);
  EXPECT_TRUE(field->IsRangeInMessage());
  Enter(field, "150");
  EXPECT_FALSE(field->ValidateEntry());
  EXPECT_EQ(LastAlert(), "Please enter a number from 0 to 100.");
  // The failed entry is selected whole.
  int32_t start = -1, end = -1;
  field->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  Enter(field, "99.5");
  EXPECT_TRUE(field->ValidateEntry());

  // Snapping within the decimals' tolerance.
  field->SetDecimals(2, 0);
  field->SetRange(0, 0, 0, 10);
  EXPECT_EQ(Parse(field, "10.004"), std::make_pair(10.0, true));
  EXPECT_TRUE(field->ValidateEntry());
  Enter(field, "10.01");
  EXPECT_FALSE(field->ValidateEntry());

  // Absolute limits of 32-bit integers unless long range.
  field->SetRange(0, 0, 0, 1e12);
  Enter(field, "3000000000");
  EXPECT_FALSE(field->ValidateEntry());
  field->SetLongRange(true);
  EXPECT_TRUE(field->ValidateEntry());

  // Integer only.
  field->SetIntegerOnly(true);
  Enter(field, "2.5");
  EXPECT_FALSE(field->ValidateEntry());
  Enter(field, "2");
  EXPECT_TRUE(field->ValidateEntry());
  field->SetIntegerOnly(false);

  // Requires digits: 0 and 0.0 fail with error 5.
  field->SetRequiresDigits(true);
  for (const char* zero : {"0", "0.0"}) {
    Enter(field, zero);
    EXPECT_FALSE(field->ValidateEntry());
    EXPECT_EQ(LastAlert(), "Please enter a number other than zero.");
  }
  Enter(field, "10");
  EXPECT_TRUE(field->ValidateEntry());

  // The length comes before the number; an empty entry before everything
  // when allowed, and error 1 otherwise.
  XDialogText* shortField = Field(4);
  Enter(shortField, "12345");
  EXPECT_FALSE(shortField->ValidateEntry());
  EXPECT_EQ(LastAlert(), "The entry is too long: at most 4 characters are allowed.");
  Enter(shortField, "");
  EXPECT_FALSE(shortField->ValidateEntry());
  EXPECT_EQ(LastAlert(), "The field must not be empty.");
  shortField->SetRequiresDigits(true);
  shortField->SetAllowsEmpty(true);
  EXPECT_TRUE(shortField->ValidateEntry());
}

TEST_F(DialogTextTest, QuietErrorsAndRevert) {
  XDialogText* field = Field();
  field->SetValue(true, 42);
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  const size_t alerts = platform.Alerts().size();
  Enter(field, "nonsense");
  EXPECT_FALSE(field->ValidateEntry());
  EXPECT_EQ(platform.Alerts().size(), alerts);
  EXPECT_EQ(platform.BeepCount(), 1);
  EXPECT_EQ(Text(field), "42");
}

TEST_F(DialogTextTest, UntouchedEntriesDecimalsAndUnits) {
  XDialogText* field = Field();
  field->SetDecimals(2, 0);
  field->SetValue(true, 1.23456789);
  EXPECT_EQ(Text(field), "1.23");
  bool ok = false;
  EXPECT_DOUBLE_EQ(field->GetValue(&ok), 1.23456789);
  EXPECT_TRUE(ok);

  // Mode 2 keeps the typed entry and writes it anew.
  field->SetDecimals(4, 0);
  Enter(field, "2.71828");
  field->SetDecimals(2, 2);
  EXPECT_EQ(Text(field), "2.72");
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 2.71828);
  // Mode 1 shows the stored value and drops what was typed.
  Enter(field, "5");
  field->SetDecimals(3, 1);
  EXPECT_EQ(Text(field), "2.718");
  EXPECT_DOUBLE_EQ(field->GetValue(nullptr), 2.71828);

  // A duration in minutes: 2 followed by the hour word is 120 minutes.
  XDialogText* minutes = Field();
  minutes->SetTimeSpanUnit(kTimeMinute);
  xCFStringHandler hours = Str("2 ");
  hours.AppendResString(3004, 25);
  Enter(minutes, hours.GetCFString().ToUTF8().c_str());
  EXPECT_EQ(Parse(minutes, hours.GetCFString().ToUTF8().c_str()), std::make_pair(120.0, true));

  // A length shown in millimetres: "12,5 mm" is 12.5 mm in points
  // (12.5 / 25.4 x 72), the typed unit word found.
  XDialogText* length = Field();
  length->SetUnitLabelMode(true);
  length->SetDisplayUnit(kLengthMillimetre, 0);
  const auto [points, good] = Parse(length, "12,5 mm");
  EXPECT_TRUE(good);
  EXPECT_NEAR(points, 12.5 / 25.4 * 72, 1e-9);
  // Without a word the display unit counts; inches by their word.
  EXPECT_NEAR(Parse(length, "1").first, 72 / 25.4, 1e-9);
  EXPECT_NEAR(Parse(length, "1 in").first, 72, 1e-9);
  // The display unit changed in mode 1 rewrites the stored value.
  length->SetValue(true, 72);
  length->SetDisplayUnit(3, 1);
  EXPECT_EQ(Text(length), "1 in");
}

TEST_F(DialogTextTest, TargetNeedsAValidEntryAndKeysOfPercentFields) {
  XDialogText* field = Field();
  XDialogText* other = Field();
  other->MoveTo(20, 120, false);
  field->SetRange(0, 0, 0, 100);
  ASSERT_TRUE(field->BecomeTarget());
  Enter(field, "500");
  // The other field's click asks the first to resign: refused, and the
  // first stays the target with its entry selected.
  static_cast<HeadlessTextEntry*>(other->GetNativeEntry())->Click();
  EXPECT_EQ(gCommandTarget, field);
  EXPECT_EQ(LastAlert(), "Please enter a number from 0 to 100.");
  Enter(field, "50");
  static_cast<HeadlessTextEntry*>(other->GetNativeEntry())->Click();
  EXPECT_EQ(gCommandTarget, other);
  EXPECT_DOUBLE_EQ(field->GetValue(nullptr), 50);

  // A percent field takes digits and the marks of a number only.
  field->SetPercentStyle(true);
  EXPECT_TRUE(field->AcceptsKey('7', 0));
  EXPECT_TRUE(field->AcceptsKey('%', 0));
  EXPECT_TRUE(field->AcceptsKey(',', 0));
  EXPECT_FALSE(field->AcceptsKey('a', 0));
  EXPECT_TRUE(field->AcceptsKey(0xF702, host::kKeyLeftArrow));
  EXPECT_EQ(Text(field), "50%");
  EXPECT_EQ(Parse(field, "25 %"), std::make_pair(25.0, true));
  field->SetPercentStyle(false);
  EXPECT_TRUE(field->AcceptsKey('a', 0));

  // A disabled field is no target and no tab target.
  field->SetEnabled(false);
  EXPECT_FALSE(field->IsTabTarget());
  EXPECT_FALSE(field->ClickTakesTarget());
  field->SetEnabled(true);
  EXPECT_TRUE(field->ClickTakesTarget());
}

class PlainDirector : public CDirector {
 public:
  PlainDirector() : CDirector(nullptr, false) {}
};

TEST_F(DialogTextTest, AWindowClosesOnlyWithValidFields) {
  InstallWindowBridge();
  PlainDirector director;
  auto window = std::make_unique<CWindow>(IntRect{0, 0, 300, 200}, 1, false, 0, false, &director, 31);
  auto* good = new XDialogText(window.get(), window.get(), 80, 19, 10, 10, 0, 2, false, 100, 1, 1);
  auto* bad = new XDialogText(window.get(), window.get(), 80, 19, 10, 50, 0, 2, false, 100, 1, 1);
  window->Select();
  window->SetActive(true);
  bad->SetRange(0, 0, 0, 10);
  const xCFStringHandler tooBig = Str("99");
  bad->SetText(&tooBig);
  ASSERT_TRUE(window->BecomeTarget());
  // The window takes the target back, then asks every field: the second
  // fails, keeps its text selected and becomes the target.
  EXPECT_FALSE(window->CanClose());
  EXPECT_EQ(gCommandTarget, bad);
  EXPECT_EQ(LastAlert(), "Please enter a number from 0 to 10.");
  int32_t start = -1, end = -1;
  bad->GetNativeEntry()->GetSelection(&start, &end);
  EXPECT_EQ(end - start, 2);
  (void)good;
  // Leaving the invalid field is refused too; once it is valid, the window
  // closes.
  EXPECT_FALSE(window->CanClose());
  const xCFStringHandler five = Str("5");
  bad->SetText(&five);
  EXPECT_TRUE(window->CanClose());
  gCommandTarget = nullptr;
  window.reset();
  InstallWindowBridgeServices(nullptr);
}

// ---------------------------------------------------------------------------
// With a button

TEST_F(DialogTextTest, ButtonShownWhileTheTarget) {
  XDialogTextWButton* field = ButtonField();
  field->SetTargetCommand(701);
  XIconTextButton* button = field->GetAttachedButton();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->IsVisible());
  EXPECT_EQ(button->GetCommand(), kDialogTextButtonCommand);
  EXPECT_EQ(field->GetWidth(), 80);
  const int32_t total = field->GetTotalWidth();
  ASSERT_TRUE(field->BecomeTarget());
  EXPECT_TRUE(button->IsVisible());
  EXPECT_EQ(field->GetWidth(), 80 - 14);
  EXPECT_EQ(field->GetTotalWidth(), total);
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 701);
  // The button sits at the field's right end (position + width - 12).
  int32_t h = 0, v = 0;
  button->GetPosition(&h, &v);
  EXPECT_EQ(h, 20 + 80 - 12);
  EXPECT_EQ(v, 60 - 3);
  // Resigning sends the field command and hides the button again.
  ASSERT_TRUE(field->ResignTarget());
  gCommandTarget = nullptr;
  EXPECT_FALSE(button->IsVisible());
  EXPECT_EQ(field->GetWidth(), 80);
  EXPECT_EQ(supervisor.commands.back(), kDialogTextButtonCommand);

  // A total width set while the button shows is kept by field and button.
  ASSERT_TRUE(field->BecomeTarget());
  field->SetTotalWidth(120, false);
  EXPECT_EQ(field->GetTotalWidth(), 120);
  button->GetPosition(&h, &v);
  EXPECT_EQ(h, 20 + 120 - 12);
  // Hiding the field hides its button and gives the room back.
  field->Hide();
  EXPECT_FALSE(button->IsVisible());
  EXPECT_EQ(field->GetWidth(), 120);
}

TEST_F(DialogTextTest, ReturnClicksTheButtonOrSendsItsCommand) {
  XDialogTextWButton* field = ButtonField();
  field->SetReturnSendsCommand(true);
  field->SetRange(0, 0, 0, 100);
  KeyEventRecord key;
  key.firstCharacter = kCharReturn;
  EventModifiers none;
  ASSERT_TRUE(field->BecomeTarget());
  ASSERT_TRUE(field->GetAttachedButton()->IsVisible());
  supervisor.commands.clear();
  Enter(field, "12");
  // The visible button is clicked: its command comes up through the field.
  field->DoKeyDown(&key, &none);
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], kDialogTextButtonCommand);
  // An invalid entry stops the field command there.
  Enter(field, "900");
  field->DoKeyDown(&key, &none);
  EXPECT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(gCommandTarget, field);
  // With the button hidden its command is sent.
  Enter(field, "13");
  field->SetShowsButton(false);
  field->GetAttachedButton()->Hide();
  field->DoKeyDown(&key, &none);
  ASSERT_EQ(supervisor.commands.size(), 2u);
  EXPECT_EQ(supervisor.commands[1], kDialogTextButtonCommand);
  // Live: every edit sends the field command.
  field->itsLive = 1;
  Enter(field, "4");
  EXPECT_EQ(supervisor.commands.size(), 3u);
}

TEST_F(DialogTextTest, ArrowStepping) {
  XDialogTextWButton* field = ButtonField();
  field->SetArrowKeyCommand(702, true);
  field->SetRange(0, 0, -1, 60);
  ASSERT_TRUE(field->BecomeTarget());
  KeyEventRecord up, down;
  up.firstCharacter = kCharUpArrow;
  down.firstCharacter = kCharDownArrow;
  EventModifiers none, shift;
  shift.shift = 1;
  EXPECT_TRUE(field->WantsKeyDown(&up, &none));
  struct Step {
    double from;
    KeyEventRecord* key;
    EventModifiers* modifiers;
    double to;
  };
  const Step steps[] = {
      {49.6, &up, &none, 51}, {49.6, &down, &none, 49}, {2.5, &up, &none, 3},
      {10, &up, &shift, 15},  {10, &down, &shift, 5},   {59.2, &up, &shift, 60},
  };
  for (const Step& s : steps) {
    field->SetValue(true, s.from);
    supervisor.commands.clear();
    field->DoKeyDown(s.key, s.modifiers);
    EXPECT_DOUBLE_EQ(field->GetStoredValue(), s.to) << s.from;
    ASSERT_EQ(supervisor.commands.size(), 1u);
    EXPECT_EQ(supervisor.commands[0], 702);
  }
  // At the maximum nothing changes and nothing is sent.
  field->SetValue(true, 60);
  supervisor.commands.clear();
  field->DoKeyDown(&up, &none);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 60);
  EXPECT_TRUE(supervisor.commands.empty());
  // Requires digits with minimum -1: stepping down from 1 stays at 1.
  field->SetRequiresDigits(true);
  field->SetValue(true, 1);
  field->DoKeyDown(&down, &none);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 1);
  EXPECT_TRUE(supervisor.commands.empty());
  // Without the percent style or always, the arrows are not stepped.
  field->SetArrowKeyCommand(702, false);
  field->SetValue(true, 10);
  field->DoKeyDown(&up, &none);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 10);
}

TEST_F(DialogTextTest, NumberFormatFieldAndFactories) {
  auto* quill = new XQuillTextWApply(root.get(), &supervisor, 60, 19, 10, 200, 0, 2, false, 100, 1);
  quill->SetRange(0, 0, 0, 100);
  quill->ShowValue(37);
  EXPECT_EQ(Text(quill), "37");
  bool ok = false;
  Enter(quill, "150");
  quill->ParseValue(nullptr, &ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(quill->ValidateEntry());
  EXPECT_EQ(LastAlert(), "Please enter a number from 0 to 100.");
  // Revert on error: the last accepted value is back.
  EXPECT_EQ(Text(quill), "37");
  // Arrows step by the format: whole numbers by one, Shift by the format's
  // coarse step (five of them).
  ASSERT_TRUE(quill->BecomeTarget());
  KeyEventRecord up;
  up.firstCharacter = kCharUpArrow;
  EventModifiers none, shift;
  shift.shift = 1;
  quill->DoKeyDown(&up, &none);
  EXPECT_DOUBLE_EQ(quill->GetStoredValue(), 38);
  quill->DoKeyDown(&up, &shift);
  EXPECT_DOUBLE_EQ(quill->GetStoredValue(), 43);
  EXPECT_TRUE(quill->WantsKeyDown(&up, &none));
  // A new format keeps the value, shown its way.
  NumberFormat tenths;
  InitNumberFormat(&tenths);
  tenths.decimalsKind = 3;
  tenths.suffixFlag = 1;
  quill->SetValueFormat(&tenths);
  EXPECT_EQ(Text(quill), "43%");

  XDialogTextWButton* made = NewDialogTextWButton(root.get(), 70, 5, 240, kControlSizeSmall, 1);
  EXPECT_EQ(made->GetSupervisor(), root.get());
  EXPECT_EQ(made->GetMaximumLength(), 2147483647);
  XSNText* sn = NewSNText(root.get(), 70, 100, 240, kControlSizeSmall);
  EXPECT_EQ(sn->GetSupervisor(), root.get());
  EXPECT_FALSE(sn->ShowsButton());
}

TEST_F(DialogTextTest, SNTextReportsEditsAndTheEndOfEditing) {
  auto* sn = new XSNText(root.get(), &supervisor, 60, 19, 10, 200, 0, 2, false, 100, 1, 1);
  sn->SetButtonCommand(703);
  ASSERT_TRUE(sn->BecomeTarget());
  Enter(sn, "5");
  supervisor.commands.clear();
  EXPECT_TRUE(sn->DoCommand(21));
  ASSERT_EQ(supervisor.commands.size(), 1u);
  EXPECT_EQ(supervisor.commands[0], 703);
  // The end of editing (the keyboard leaves the entry) reports too.
  sn->GetNativeEntry()->Unfocus();
  EXPECT_EQ(supervisor.commands.back(), 703);
  EXPECT_EQ(supervisor.commands.size(), 2u);
}

}  // namespace
