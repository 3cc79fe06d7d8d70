#include "framework/DialogDirector.h"

#include "foundation/AppServices.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CDialogDirector, CDirector)

CDialogDirector::CDialogDirector(CBureaucrat* supervisor) : CDirector(supervisor, false) {}

bool CDialogDirector::DoCommand(CommandNumber command, void* argument) {
  if (itsWindow == nullptr || itsWindow->IsMiniaturized()) return CDirector::DoCommand(command, argument);
  switch (command) {
    case kCmdQuit:
      if (itsQuitCommandEnds == 0) return CDirector::DoCommand(command, argument);
      itsResult = kDialogQuit;
      EndDialog();
      return true;
    case kCmdOK:
      // An entry field holding an invalid value keeps the dialog open.
      if (!CanCloseWindow()) return true;
      itsResult = kDialogOK;
      EndDialog();
      return true;
    case kCmdCancel:
      itsResult = kDialogCancel;
      EndDialog();
      return true;
    default:
      return CDirector::DoCommand(command, argument);
  }
}

int32_t CDialogDirector::Close(bool quitting, bool /*closeWithoutAsking*/) {
  if (itsWindow != nullptr && !itsWindow->IsActive()) itsWindow->Select();
  EndDialog();
  itsResult = quitting ? kDialogCancel : kDialogClosedByBox;
  // Modal dialogs stay with their maker, which reads the result.
  if (itsWindow == nullptr || itsWindow->IsRaisedLevel()) return kCloseClosed;
  // The dialog is gone, so the walk that closed it hears "closed": its own
  // result 4 (the close box) would read as "busy with a sheet", and Close
  // All would wait for a resume that no sheet ever sends. While quitting
  // the quit pass takes the cancel result as closed.
  const int32_t answer = quitting ? int32_t(kDialogCancel) : int32_t(kCloseClosed);
  return DeleteSelf() ? answer : kCloseRefused;
}

int32_t CDialogDirector::RunModal(int32_t defaultButtonId, bool quitCommandEnds) {
  if (itsWindow != nullptr) {
    itsWindow->SetDefaultButtonId(defaultButtonId);
    itsWindow->Select();
  }
  SelectFirstTarget();
  itsResult = kDialogRunning;
  itsQuitCommandEnds = quitCommandEnds ? 1 : 0;
  const WindowBridgeServices& bridge = GetWindowBridgeServices();
  NativeWindowBridge* native = itsWindow != nullptr ? itsWindow->GetNSWindowBridge() : nullptr;
  if (native != nullptr && bridge.runModal != nullptr) {
    itsModalRunning = 1;
    struct Reset {
      int32_t* flag;
      ~Reset() { *flag = 0; }
    } reset{&itsModalRunning};
    bridge.runModal(native);
  }
  return itsResult;
}

void CDialogDirector::ShowModeless() {
  itsParentWindow = nullptr;
  itsResult = kDialogRunning;
  if (itsWindow != nullptr) itsWindow->Select();
  SelectFirstTarget();
  UpdateMenus();
}

void CDialogDirector::BeginSheet(CWindow* parent) {
  if (parent == nullptr) return;
  itsParentWindow = parent;
  DeactivateWindowOrDesktop(parent);
  if (itsWindow != nullptr) itsWindow->ShowAsSheet(parent);
  SelectFirstTarget();
  itsResult = kDialogRunning;
  UpdateMenus();
}

void CDialogDirector::EndDialog() {
  if (itsModalRunning != 0) {
    const WindowBridgeServices& bridge = GetWindowBridgeServices();
    if (bridge.stopModal != nullptr) bridge.stopModal();
  }
  // The platform's hidden-application state has no counterpart here: the
  // window is hidden as usual.
  if (itsWindow != nullptr) itsWindow->HideWindow(0);
  CWindow* parent = itsParentWindow;
  itsParentWindow = nullptr;
  ActivateWindowOrDesktop(parent);
}
