/*
 * Edit fields that mirror their value in the shared live window. A field connects itself when it
 * becomes the target and disconnects when it resigns or is destroyed, and it sends its value again
 * after a change or an accepted entry. The live window holds one field at a time through
 * gLivePane, so disconnecting first checks that this field is the connected one. Return and Enter
 * send the field's command, and the up and down arrows are passed to the live window as steps.
 */
#include "inspector/LiveText.h"

#include "framework/EventModifiers.h"
#include "framework/View.h"
#include "inspector/LiveWindow.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XLiveText, XDialogTextWButton)

using namespace inspector_commands;

XLiveText::XLiveText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t controlSize)
    : XDialogTextWButton(enclosure, supervisor, width, height, h, v, kSizeScrollsWithContent,
                         kSizeScrollsWithContent, false, 2147483647, controlSize, 1) {
  SetQuietErrors(true);
  SetRevertOnError(true);
  SetButtonCommand(kInspectorApply);
  SetReturnSendsCommand(true);
}

XLiveText::~XLiveText() {
  // The window must never keep a field that is gone.
  if (IsLiveConnected()) UpdateLiveWindow(false);
}

bool XLiveText::IsLiveConnected() const { return gLivePane != nullptr && gLivePane->GetLiveField() == this; }

void XLiveText::SetValue(bool show, double value) {
  XDialogTextWButton::SetValue(show, value);
  // The live window is refreshed just for the target field that is already connected; setting a
  // value does not open a connection.
  if (show && gCommandTarget == this && IsLiveConnected()) UpdateLiveWindow(true);
}

void XLiveText::UpdateLiveWindow(bool on) {
  if (gLivePane == nullptr) return;
  if (on) {
    const double value = GetValue(nullptr);
    // The title is handed over by address, so it must stay alive while connected; the destructor
    // ends the connection for that reason.
    gLivePane->Connect(&itsLiveTitle, IsIntegerOnly(), itsLiveMode, IsRequiresDigits(), this, value);
  } else if (IsLiveConnected()) {
    gLivePane->Connect(nullptr, IsIntegerOnly(), itsLiveMode, IsRequiresDigits(), nullptr, kLiveNoValue);
  }
}

void XLiveText::SetLiveTitleFromResource(int32_t list, int32_t item) {
  itsLiveTitleList = list;
  itsLiveTitleItem = item;
  itsLiveTitle.SetResString(list, item);
}

void XLiveText::SetLiveCommand(CommandNumber command) { itsLiveCommand = command; }

bool XLiveText::BecomeTarget() {
  // A field that already was the target does not connect a second time.
  const bool was = gCommandTarget == this;
  const bool result = XDialogTextWButton::BecomeTarget();
  if (result && !was && gCommandTarget == this && itsLiveEnabled != 0) UpdateLiveWindow(true);
  return result;
}

bool XLiveText::ResignTarget() {
  const bool result = XDialogTextWButton::ResignTarget();
  // A refused resignation, as with an invalid entry, keeps the connection.
  if (result && itsLiveEnabled != 0) UpdateLiveWindow(false);
  return result;
}

bool XLiveText::DoCommand(CommandNumber command, void* argument) {
  // Command 0 is excluded because it stands for no command, and would otherwise match a field that
  // has none set.
  if (command == 0 || command != itsFieldCommand) return XDialogTextWButton::DoCommand(command, argument);
  // An invalid entry has beeped and shows its last accepted value again;
  // nothing reaches the supervisor or the live window.
  if (!ValidateEntry()) return true;
  XDialogTextWButton::DoCommand(command, argument);
  // The supervisor may have moved the target while handling the command, so this is tested again
  // before the field is rewritten.
  if (gCommandTarget == this) {
    // The entry becomes the stored value, shown in the field's styles.
    GetValue(nullptr);
    SetAndShowValue();
    UpdateLiveWindow(true);
  }
  return true;
}

bool XLiveText::WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key != nullptr && (key->firstCharacter == kCharUpArrow || key->firstCharacter == kCharDownArrow) &&
      IsFrontmost())
    return true;
  return XDialogTextWButton::WantsKeyDown(key, modifiers);
}

void XLiveText::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key == nullptr || !IsFrontmost()) {
    CBureaucrat::DoKeyDown(key, modifiers);
    return;
  }
  switch (key->firstCharacter) {
    case kCharReturn:
    case kCharEnter:
      if (itsReturnSendsCommand != 0)
        SendTextCommand(-1);
      else
        CBureaucrat::DoKeyDown(key, modifiers);
      return;
    case kCharTab:
    case kCharBackTab:
      if (itsSupervisor != nullptr)
        itsSupervisor->DoKeyDown(key, modifiers);
      else
        CBureaucrat::DoKeyDown(key, modifiers);
      return;
    case kCharEscape:
      CBureaucrat::DoKeyDown(key, modifiers);
      return;
    case kCharUpArrow:
    case kCharDownArrow:
      // The arrows step the value through the live window. Without a connection they travel up the
      // chain like other unhandled keys.
      if (gCommandTarget == this && IsLiveConnected())
        gLivePane->DoCommand(key->firstCharacter == kCharUpArrow ? kStepUp : kStepDown);
      else
        CBureaucrat::DoKeyDown(key, modifiers);
      return;
    default:
      if (key->event != nullptr)
        PassKeyDown(key->event);
      else
        CBureaucrat::DoKeyDown(key, modifiers);
      return;
  }
}

XLiveText* NewLiveText(CView* pane, int32_t width, int32_t list, int32_t item, int32_t controlSize) {
  // The pane is both encloser and supervisor, so it receives the field's commands. The position is
  // provisional, and the caller places the field afterwards.
  auto* field = new XLiveText(pane, pane, width, GetEditTextHeight(controlSize), 10, 10, controlSize);
  field->SetRange(0, 0, kDialogTextDefaultMinimum, kDialogTextDefaultMaximum);
  field->SetNumeric(true);
  field->SetLiveTitleFromResource(list, item);
  return field;
}
