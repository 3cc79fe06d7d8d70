#include "framework/DocNavigation.h"

#include "foundation/AppServices.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "host/Alert.h"

SPIRELLE_REGISTER_CLASS(XDocNavigation)

namespace {

// The alert texts of the framework.
constexpr int32_t kAlertTextList = 3009;

NavSheetPresenter* gSheetPresenter = nullptr;

std::string ResText(int32_t item) {
  xCFStringHandler text;
  text.SetResString(kAlertTextList, item);
  return text.GetCFString().ToUTF8();
}

// Before-name text, the owner's proposed name, after-name text.
std::string MessageWithName(XDocNavigation* owner, int32_t before, int32_t after) {
  xCFStringHandler name;
  owner->GetProposedFileName(&name);
  return ResText(before) + name.GetCFString().ToUTF8() + ResText(after);
}

// The steps common to every alert: the sheet window asked for (kind of the
// pending code, request id 1), the nesting count up, the pending state set,
// the window deactivated. Answers the sheet window (null: modal).
CWindow* BeginAlert(XDocNavigation* owner, int32_t code, int32_t useParent) {
  CWindow* window = useParent == 1 ? owner->GetSheetParentWindow(code, 1) : nullptr;
  // Without a presenter a sheet cannot be shown: the alert runs modally.
  if (gSheetPresenter == nullptr) window = nullptr;
  ++owner->itsSheetNesting;
  owner->itsPendingCode = code;
  owner->itsRunningAsSheet = window != nullptr ? 1 : 0;
  owner->itsAlertParameter = 0;
  owner->itsSheetWindow = window;
  owner->DeactivateSheetWindow();
  return window;
}

// The answer of an alert by its pending code, through the owner's hooks;
// answers the alert result.
int32_t DeliverAnswer(XDocNavigation* owner, int32_t code, int32_t button) {
  switch (code) {
    case kNavSaveChangesAlert:
      if (button == 1) {
        owner->itsDeferredAction = 1;
        owner->SaveChangesAnswered(kNavAnswerSave);
        return kNavResultFirst;
      }
      if (button == 3) {
        owner->itsDeferredAction = 1;
        owner->SaveChangesAnswered(kNavAnswerDontSave);
        return kNavResultThird;
      }
      if (button == 2) {
        owner->ClearPending();
        if (gApplication != nullptr) gApplication->CancelQuit();
      }
      owner->SaveChangesAnswered(kNavAnswerCancelled);
      return kNavResultSecond;
    case kNavRevertAlert:
      owner->RevertAnswered(button == 1 ? kNavAnswerConfirmed : kNavAnswerCancelled);
      return button == 1 ? kNavResultFirst : kNavResultSecond;
    default:
      return kNavResultUnknown;
  }
}

// The answer, then the end of the sheet. The pending action comes last: it
// may delete the owner.
int32_t FinishAlert(XDocNavigation* owner, int32_t button) {
  const int32_t result = DeliverAnswer(owner, owner->itsPendingCode, button);
  owner->EndSheet();
  owner->ReactivateSheetWindow();
  owner->RunPendingAction();
  return result;
}

int32_t ShowAlert(XDocNavigation* owner, int32_t code, int32_t useParent, NavAlertTexts texts) {
  CWindow* window = BeginAlert(owner, code, useParent);
  if (window != nullptr) {
    gSheetPresenter->ShowAlertSheet(owner, texts, window);
    return kNavResultSheet;
  }
  host::AlertSpec alert;
  alert.kind = host::kAlertCritical;
  alert.message = std::move(texts.message);
  alert.informative = std::move(texts.informative);
  alert.buttons = std::move(texts.buttons);
  return FinishAlert(owner, host::RunAlert(alert));
}

void DeferralTick(void* data, int32_t, XEventTimer* timer) {
  auto* owner = static_cast<XDocNavigation*>(data);
  if (owner == nullptr) return;
  if (owner->itsDeferTimer == timer) owner->itsDeferTimer = nullptr;
  timer->Stop();
  delete timer;
  // A true answer may have closed (deleted) the owner.
  if (owner->ProceedAfterSheet() && gApplication != nullptr) gApplication->ResumeQuit();
}

}  // namespace

NavSheetPresenter::~NavSheetPresenter() = default;

void InstallNavSheetPresenter(NavSheetPresenter* presenter) { gSheetPresenter = presenter; }

XDocNavigation::XDocNavigation() = default;

XDocNavigation::~XDocNavigation() {
  delete itsDeferTimer;
  itsDeferTimer = nullptr;
}

bool XDocNavigation::CanRunSheet() { return true; }

void XDocNavigation::EndSheet() { --itsSheetNesting; }

void XDocNavigation::RunPendingAction() {
  if (itsSheetNesting != 0) return;
  itsPendingCode = kNavNothingPending;
  itsRunningAsSheet = 0;
  itsAlertParameter = 0;
  itsSheetWindow = nullptr;
  // ProceedAfterSheet may delete this object: nothing of it is read after.
  if (itsDeferredAction != 0 && ProceedAfterSheet() && gApplication != nullptr) gApplication->ResumeQuit();
}

void XDocNavigation::ReactivateSheetWindow() { ActivateWindowOrDesktop(itsSheetWindow); }

void XDocNavigation::DeactivateSheetWindow() { DeactivateWindowOrDesktop(itsSheetWindow); }

void XDocNavigation::ClearPending() { itsDeferredAction = 0; }

void XDocNavigation::GetProposedFileName(xCFStringHandler*) {}

CWindow* XDocNavigation::GetSheetParentWindow(int32_t, int32_t) { return nullptr; }

CView* XDocNavigation::GetAccessoryView(int32_t, int32_t) { return nullptr; }

void XDocNavigation::SaveChangesAnswered(int32_t) {}

void XDocNavigation::RevertAnswered(int32_t) {}

void XDocNavigation::ConfirmAnswered(int32_t) {}

bool XDocNavigation::AllowsDeferral() { return true; }

bool XDocNavigation::OpenChosenFile(CFileSystemObject*, int32_t) { return false; }

bool XDocNavigation::PrepareOpenRequest(xCFStringHandler*, int32_t, int32_t) { return false; }

void XDocNavigation::JobsAlertAnswered(int32_t, int32_t) {}

bool XDocNavigation::ProceedAfterSheet() { return true; }

void XDocNavigation::MakeDeferTimer() {
  if (itsDeferTimer != nullptr) return;
  itsDeferTimer = new XEventTimer(true);
  itsDeferTimer->SetCallback(this, &DeferralTick, 0);
  itsDeferTimer->Install(0, -1, -1);
}

void XDocNavigation::ScheduleDeferred(double delay) {
  if (itsDeferTimer != nullptr) itsDeferTimer->SetNextFireTime(delay);
}

bool XDocNavigation::IsSheetRunning() const { return itsSheetNesting > 0 && itsRunningAsSheet != 0; }

bool XDocNavigation::IsSaveOrAlertRunning() const {
  return IsSheetRunning() && (itsPendingCode == kNavSaveSheet || itsPendingCode == kNavSaveChangesAlert);
}

void XDocNavigation::AlertSheetEnded(int32_t button) { FinishAlert(this, button); }

int32_t RunSaveChangesAlert(XDocNavigation* owner, bool /*quitting*/, int32_t kind, int32_t useParent) {
  if (owner == nullptr) return kNavResultSecond;
  NavAlertTexts texts;
  texts.buttons = {ResText(kind == kNavKindDocumentWithoutFile ? 7 : 6), ResText(2), ResText(3)};
  texts.message = kind == kNavKindPreferences ? MessageWithName(owner, 10, 11) : MessageWithName(owner, 8, 9);
  texts.informative = ResText(12);
  return ShowAlert(owner, kNavSaveChangesAlert, useParent, std::move(texts));
}

void RunRevertAlert(XDocNavigation* owner, int32_t kind, int32_t useParent) {
  if (owner == nullptr) return;
  NavAlertTexts texts;
  texts.buttons = {ResText(13), ResText(2)};
  texts.message = kind == kNavKindPreferences ? MessageWithName(owner, 16, 17) : MessageWithName(owner, 14, 15);
  texts.informative = ResText(18);
  ShowAlert(owner, kNavRevertAlert, useParent, std::move(texts));
}
