// The scale dialog over the headless desktop: the preset matching the scale
// shown, the entry checked on the field's command (OK available only for a
// scale within the range, the matching preset current), and the modal run
// answering the accepted scale or 0.
#include <gtest/gtest.h>

#include <string>

#include "docwindow/ScaleDialog.h"
#include "foundation/StringHandler.h"
#include "tests/platform/DesktopFixture.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"

namespace {

using namespace desktoptest;

// Drives a real scale dialog through its modal loop and checks the preset, the OK button and the
// answered scale. A test makes a dialog, hands RunWith the user's steps, and reads the results
// once the loop has ended. The fixture holds one dialog by raw pointer: Make doesn't free the
// previous one, so a test that makes several deletes each first, and TearDown deletes the last.
class ScaleDialogTest : public DesktopTest {
 protected:
  void TearDown() override {
    delete dialog;
    DesktopTest::TearDown();
  }
  XScaleDDirector* Make(double scale) {
    dialog = new XScaleDDirector(scale);
    return dialog;
  }
  // Setting the text is followed by the field's command, sent by hand, because the entry is
  // checked on that command.
  void Type(const char* text) {
    xCFStringHandler t;
    t.AppendCString(text);
    dialog->GetField()->SetText(&t);
    dialog->DoCommand(kDialogTextButtonCommand);
  }
  int32_t PresetShown() { return dialog->GetPopup()->GetCurrentCommand(); }
  // Runs the dialog; the action runs inside the modal loop.
  double RunWith(const std::function<void()>& action) {
    // Posted before Run, which returns only when the modal loop ends; the action must therefore
    // finish with OK or Cancel.
    platform.Post(action, 0.5);
    return dialog->Run();
  }
  XScaleDDirector* dialog = nullptr;
};

TEST_F(ScaleDialogTest, OpeningSelectsThePresetEqualToTheScaleOrNone) {
  struct Case {
    double scale;
    int32_t preset;
  };
  // 0 stands for no matching preset: 99.999 doesn't count as 100.
  const Case cases[] = {{100, 5105}, {110, 0}, {3.125, 5114}, {150, 5128}, {64000, 5123}, {99.999, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Make(c.scale);
    // -1 is no expected value, so an action that never ran can't pass for "no preset".
    int32_t shown = -1;
    EXPECT_EQ(RunWith([&] {
                shown = PresetShown();
                dialog->DoCommand(kCmdCancel);
              }),
              0);
    EXPECT_EQ(shown, c.preset);
    delete dialog;
    // Cleared because TearDown would otherwise delete the last dialog a second time.
    dialog = nullptr;
  }
}

TEST_F(ScaleDialogTest, TheFieldsCommandChecksTheEntryAgainstTheRange) {
  struct Case {
    const char* typed;
    double minimum, maximum;  // 0, 0: the dialog's own range
    int32_t preset;
    bool okEnabled;
  };
  // Both ends of the dialog's own range are accepted: 3.125 and 64000 pass, 3.1 and 64001 don't.
  const Case cases[] = {
      {"150", 0, 0, 5128, true},     {"151", 0, 0, 0, true},      {"3.1", 0, 0, 0, false},
      {"64001", 0, 0, 0, false},     {"3.125", 0, 0, 5114, true}, {"64000", 0, 0, 5123, true},
      {"abc", 0, 0, 0, false},       {"5", 10, 1000, 0, false},   {"2000", 10, 1000, 0, false},
      {"800", 10, 1000, 5108, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Make(100);
    if (c.maximum != 0) dialog->SetLimits(c.minimum, c.maximum);
    bool enabled = false;
    int32_t preset = -1;
    RunWith([&] {
      Type(c.typed);
      enabled = dialog->GetOKButton()->IsEnabled();
      preset = PresetShown();
      dialog->DoCommand(kCmdCancel);
    });
    EXPECT_EQ(enabled, c.okEnabled);
    EXPECT_EQ(preset, c.preset);
    delete dialog;
    dialog = nullptr;
  }
}

TEST_F(ScaleDialogTest, APresetFillsTheFieldAndLeavesOKAsItWas) {
  Make(100);
  // Starts as the opposite of the expected value, so the check fails if the action never runs.
  bool enabledAfterPreset = true;
  double shown = 0;
  int32_t preset = 0;
  RunWith([&] {
    // An entry below the range turns OK off; the preset then puts 400 in the field, yet OK stays
    // off.
    Type("3.1");
    dialog->DoCommand(5107);  // 400 %
    bool ok = false;
    shown = dialog->GetField()->GetValue(&ok);
    enabledAfterPreset = dialog->GetOKButton()->IsEnabled();
    preset = PresetShown();
    dialog->DoCommand(kCmdCancel);
  });
  EXPECT_DOUBLE_EQ(shown, 400);
  EXPECT_EQ(preset, 5107);
  EXPECT_FALSE(enabledAfterPreset);
}

TEST_F(ScaleDialogTest, OKAnswersTheScaleAndCancelAnswersZero) {
  Make(100);
  EXPECT_DOUBLE_EQ(RunWith([&] { dialog->DoCommand(kCmdOK); }), 100);  // unchanged
  delete dialog;
  Make(100);
  EXPECT_DOUBLE_EQ(RunWith([&] {
                     Type("250");
                     dialog->DoCommand(kCmdOK);
                   }),
                   250);
  EXPECT_DOUBLE_EQ(dialog->GetScale(), 250);
  delete dialog;
  Make(100);
  EXPECT_DOUBLE_EQ(RunWith([&] {
                     Type("250");
                     dialog->DoCommand(kCmdCancel);
                   }),
                   0);
  // The typed 250 is dropped on Cancel, and the dialog keeps its opening scale.
  EXPECT_DOUBLE_EQ(dialog->GetScale(), 100);
}

}  // namespace
