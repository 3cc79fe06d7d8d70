/*
 * Asks for a scale in per cent in a modal dialog and returns it, with 0 standing for no answer.
 * The constructor builds and lays out the window, SetLimits stores the range, and Run loads both
 * range and scale into the field before it goes modal. Meanwhile DoCommand keeps the field, the
 * preset pop-up and the OK button in step. RunScaleDialog goes through the whole sequence, from
 * making the dialog to deleting it.
 */
#include "docwindow/ScaleDialog.h"

#include <algorithm>

#include "document/DocCommands.h"
#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/Window.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"

namespace {

constexpr int32_t kTitleItem = 1, kOKItem = 2, kCancelItem = 3, kLabelItem = 4;
constexpr int32_t kLabelWidth = 80;
constexpr int32_t kPopupWidth = 15;
constexpr int32_t kPopupGap = 4;
constexpr int32_t kButtonWidth = 69;
constexpr int32_t kScaleDecimals = 3;
constexpr int16_t kPresetMenu = 206;

int32_t Left(CPane* pane) {
  int32_t left = 0, top = 0;
  pane->GetPosition(&left, &top);
  return left;
}
int32_t Right(CPane* pane) {
  return Left(pane) + pane->GetWidth();
}

void ApplyLook(void* control) {
  if (gApplication != nullptr) gApplication->ApplyLookToButton(control);
}

}  // namespace

SPIRELLE_REGISTER_CLASS(XScaleDDirector, CDialogDirector)

XScaleDDirector::XScaleDDirector(double scale) : CDialogDirector(gApplication), itsScale(scale) {
  BuildWindow();
}

XScaleDDirector::~XScaleDDirector() = default;

void XScaleDDirector::BuildWindow() {
  const int32_t cs = gApplication != nullptr ? gApplication->GetControlSize() : kControlSizeSmall;
  const int32_t marginH = GetDialogMarginH(cs), marginV = GetDialogMarginV(cs);
  // The size is a placeholder: the real one is known once the buttons have been fitted to their
  // titles, so SizeWindow and the centring come last.
  auto* window = new CWindow(IntRect{0, 0, 10, 10}, kWindowKindModal, false, kSizeLimitsNone, false, this, 0);
  window->SetTitleFromResource(kScaleDialogTexts, kTitleItem);

  itsLabel = NewStringText(window, kLabelWidth, kScaleDialogTexts, kLabelItem, marginH,
                           marginV + GetLabelBaselineShift(cs), cs, 0, false, kSizeFollowsLeft);
  // The row is chained from left to right, with each control placed from the right edge of the one
  // before, so the order of creation matters.
  itsField = NewSNText(window, GetNumberFieldWidth(cs), Right(itsLabel) + GetLabelFieldGap(cs), marginV, cs);
  itsField->SetPercentStyle(true);
  itsField->SetRevertOnError(true);
  // DoCommand answers this command by checking the entry again.
  itsField->SetArrowKeyCommand(kDialogTextButtonCommand, true);
  itsField->SetDecimals(kScaleDecimals, 0);
  ApplyLook(itsField);

  itsPopup = new XArrowPopupPane(kPresetMenu, kMenuBelowButton, kArrowDown, 1, kArrowAlone, true, window,
                                 this, kButtonPush, kBezelNone, 0, 0, 0, 0, 0, 0, 0, kPopupWidth,
                                 itsField->GetHeight(), Right(itsField) + kPopupGap, marginV,
                                 kSizeFollowsLeft, kSizeFollowsTop, 0, 0, false, false, cs);
  itsPopup->SetMouseSensitive(true);
  itsPopup->SetHelpTextFromResource(kScaleDialogPopupHelpList, kScaleDialogPopupHelpItem);
  ApplyLook(itsPopup);

  // The buttons: OK at the right margin, Cancel left of it.
  const int32_t rowRight = Right(itsPopup);
  const int32_t buttonTop = marginV + itsField->GetHeight() + GetGroupSpacingV(cs);
  const int32_t buttonHeight = GetPushButtonHeight(cs);
  // Makes a button at left 0. Its final place depends on its width after FitWidthToTitle, so both
  // buttons are moved afterwards.
  auto button = [&](int32_t item, CommandNumber command) {
    auto* b = new XIconTextButton(window, this, kButtonPush, kBezelTheme, kScaleDialogTexts, item, command, 0,
                                  0, 0, 0, kButtonWidth, buttonHeight, 0, buttonTop, kSizeFollowsLeft,
                                  kSizeFollowsTop, 0, 0, false, false, cs);
    b->FitWidthToTitle(true);
    ApplyLook(b);
    return b;
  };
  itsOKButton = button(kOKItem, kCmdOK);
  itsCancelButton = button(kCancelItem, kCmdCancel);
  const int32_t buttonsWidth =
      itsCancelButton->GetWidth() + GetPushButtonSpacing(cs) + itsOKButton->GetWidth();
  // The wider of the field row and the button row sets the content's right edge. With a margin of
  // 20, a row ending at 180 and buttons of 69 + 12 + 69 = 150, it is max(180, 170) = 180; OK then
  // starts at 111 and Cancel at 30.
  const int32_t contentRight = std::max(rowRight, marginH + buttonsWidth);
  itsOKButton->Offset(contentRight - itsOKButton->GetWidth() - Left(itsOKButton), 0, false);
  // Offset takes a distance, hence the subtraction of the present left. Cancel is placed from OK's
  // new position, so OK must be moved first.
  itsCancelButton->Offset(
      Left(itsOKButton) - GetPushButtonSpacing(cs) - itsCancelButton->GetWidth() - Left(itsCancelButton), 0,
      false);

  // contentRight already includes the left margin, so just the right one is added.
  window->SizeWindow(contentRight + marginH, buttonTop + buttonHeight + marginV, false, 0, -1, -1);
  if (gDecorator != nullptr) gDecorator->CenterWindow(window, 0, 0, 3, false);
}

// Stores the limits without touching the field; Run passes them on, so this must be called before
// it.
void XScaleDDirector::SetLimits(double minimum, double maximum) {
  itsMinimum = minimum;
  itsMaximum = maximum;
}

// A value that matches no preset yields command 0, which sets the pop-up to item 0.
void XScaleDDirector::SelectPresetOf(double value) {
  const DocCommand command = FindZoomPresetCommand(value);
  if (command != 0)
    itsPopup->SelectItemByCommand(command);
  else
    itsPopup->SetCurrentItem(0);
}

double XScaleDDirector::Run() {
  itsField->SetRange(0, 0, itsMinimum, itsMaximum);
  itsField->SetValue(true, itsScale);
  SelectPresetOf(itsScale);
  const int32_t result = RunModal(kCmdOK, false);
  if (result != kDialogOK) return 0;
  bool ok = false;
  // The entry is checked once more after OK: an invalid one returns 0, just like a cancel, and
  // itsScale keeps its former value.
  const double value = itsField->GetValue(&ok);
  if (!ok) return 0;
  if (value != itsScale) itsScale = value;
  return itsScale;
}

bool XScaleDDirector::DoCommand(CommandNumber command, void* argument) {
  // The typed-zoom command is kept away from the preset lookup and ends up with the dialog
  // director.
  if (command != kDocCmdZoomTyped) {
    const double preset = GetZoomPresetValue(command);
    // Both tests must hold: a command with a preset value but a number outside the preset range is
    // left to the code below.
    if (preset != 0 && command >= kDocCmdZoomPresetFirst && command <= kDocCmdZoomPresetLast) {
      itsField->SetValue(true, preset);
      SelectPresetOf(preset);
      return true;
    }
  }
  if (command == kDialogTextButtonCommand) {
    bool ok = false;
    const double value = itsField->GetValue(&ok);
    if (ok) {
      SelectPresetOf(value);
      itsOKButton->SetEnabled(true);
    } else {
      // An invalid entry disables OK and clears the preset, so the pop-up does not go on showing a
      // scale the field no longer holds.
      itsOKButton->SetEnabled(false);
      itsPopup->SetCurrentItem(0);
    }
    return true;
  }
  return CDialogDirector::DoCommand(command, argument);
}

namespace docwindow {

double RunScaleDialog(double zoom, double minimum, double maximum) {
  auto* dialog = new XScaleDDirector(zoom);
  dialog->SetLimits(minimum, maximum);
  // The answer is held in a local, as the dialog is gone by the time it is returned.
  const double scale = dialog->Run();
  dialog->Close(false, true);
  delete dialog;
  return scale;
}

}  // namespace docwindow
