/*
 * Puts up alerts and file dialogs through the host and routes each answer back to the
 * XDocNavigation that asked. Every open sheet has a shared record, held by both the delegate's
 * list and the host callback, so the callback can still read it after it leaves the list. An owner
 * that goes away first is reported through OwnerGone, which clears it from its records, and a late
 * answer then finds a null owner and is dropped.
 */
#include "platform/NavDelegate.h"

#include <algorithm>
#include <utility>

#include "framework/View.h"
#include "framework/Window.h"
#include "host/Dialogs.h"
#include "platform/XNSWindow.h"

namespace {

constexpr int32_t kFirstButtonCode = 1000;

// Null results for a null window and also for a bridge that is not an XNSWindow.
host::HostWindow* HostWindowOf(CWindow* window) {
  if (window == nullptr) return nullptr;
  auto* native = dynamic_cast<XNSWindow*>(window->GetNSWindowBridge());
  return native != nullptr ? native->GetHostWindow() : nullptr;
}

host::NativeView* HostViewOf(CView* view) {
  if (view == nullptr) return nullptr;
  NativeViewBridge* native = view->GetOwnNSView();
  return native != nullptr ? native->GetHostView() : nullptr;
}

XNSMyNavDelegate* gNavDelegate = nullptr;

}  // namespace

// One open sheet: its owner (null once the owner is gone) and the accessory
// it shows (owned, deleted when the sheet ends).
struct XNSMyNavDelegate::Sheet {
  XDocNavigation* owner = nullptr;
  const CWindow* window = nullptr;  // the parent, only compared; null when modal
  CView* accessory = nullptr;
  NavSheetContext* context = nullptr;
};

XNSMyNavDelegate::XNSMyNavDelegate() = default;

XNSMyNavDelegate::~XNSMyNavDelegate() {
  for (auto& sheet : itsSheets) sheet->owner = nullptr;
}

// Button 2 becomes 1001, and ButtonOfCode turns 1001 back into 2. Anything outside 1 to 3 becomes
// 0 both ways, so an unexpected host answer such as 4 reaches the owner as 0.
int32_t XNSMyNavDelegate::ButtonCode(int button) {
  return button >= 1 && button <= 3 ? kFirstButtonCode + button - 1 : 0;
}

int32_t XNSMyNavDelegate::ButtonOfCode(int32_t code) {
  return code >= kFirstButtonCode && code <= kFirstButtonCode + 2 ? code - kFirstButtonCode + 1 : 0;
}

void XNSMyNavDelegate::Forget(const std::shared_ptr<Sheet>& sheet) {
  itsSheets.erase(std::remove(itsSheets.begin(), itsSheets.end(), sheet), itsSheets.end());
}

void XNSMyNavDelegate::ShowAlertSheet(XDocNavigation* owner, const NavAlertTexts& texts, CWindow* window) {
  host::AlertSpec alert;
  alert.kind = host::kAlertCritical;
  alert.message = texts.message;
  alert.informative = texts.informative;
  alert.buttons = texts.buttons;
  auto sheet = std::make_shared<Sheet>();
  sheet->owner = owner;
  sheet->window = window;
  itsSheets.push_back(sheet);
  host::ShowAlertSheet(alert, HostWindowOf(window), [this, sheet](int button) {
    Forget(sheet);
    if (sheet->owner != nullptr) sheet->owner->AlertSheetEnded(ButtonOfCode(ButtonCode(button)));
  });
}

void XNSMyNavDelegate::ShowPanelSheet(XDocNavigation* owner, const host::FileDialogSpec& spec, CView* accessory,
                                      CWindow* window, NavSheetContext* context) {
  // A copy, because the accessory and the name check are replaced below while the caller's spec is
  // const.
  host::FileDialogSpec shown = spec;
  // Only a save dialog shows the accessory; for other kinds it stays hidden but is still deleted
  // when the dialog ends.
  shown.accessory = spec.kind == host::FileDialogKind::kSave ? HostViewOf(accessory) : nullptr;
  auto sheet = std::make_shared<Sheet>();
  // The owner hears of the name only while it is there.
  if (spec.accepting) {
    shown.accepting = [sheet, accepting = spec.accepting](const std::string& name) {
      return sheet->owner != nullptr && accepting(name);
    };
  }
  sheet->owner = owner;
  sheet->accessory = accessory;
  sheet->context = context;
  sheet->window = window;
  itsSheets.push_back(sheet);
  const bool save = spec.kind == host::FileDialogKind::kSave;
  host::ShowFileDialog(shown, HostWindowOf(window), [this, sheet, save](const host::FileDialogAnswer& answer) {
    Forget(sheet);
    // The dialog has let go of the accessory: it goes after the answer.
    std::unique_ptr<CView> accessory(sheet->accessory);
    // The context changes hands exactly once: to the owner with the answer, or freed here when the
    // owner is gone.
    if (sheet->owner != nullptr)
      sheet->owner->PanelSheetEnded(save, answer, sheet->context);
    else
      FreeNavSheetContext(sheet->context);
  });
}

// A null window matches nothing, otherwise it would match the records of modal dialogs.
bool XNSMyNavDelegate::HasSheetOn(const CWindow* window) const {
  for (const auto& sheet : itsSheets)
    if (window != nullptr && sheet->window == window) return true;
  return false;
}

// The records stay listed, so HasSheetOn still reports the window as occupied until the host ends
// the sheet.
void XNSMyNavDelegate::OwnerGone(XDocNavigation* owner) {
  for (auto& sheet : itsSheets)
    if (sheet->owner == owner) sheet->owner = nullptr;
}

void InstallNavDelegate() {
  if (gNavDelegate != nullptr) return;
  gNavDelegate = new XNSMyNavDelegate;
  InstallNavSheetPresenter(gNavDelegate);
}

void UninstallNavDelegate() {
  if (gNavDelegate == nullptr) return;
  // The presenter is withdrawn before the delete so that it never points to a destroyed delegate.
  InstallNavSheetPresenter(nullptr);
  delete gNavDelegate;
  gNavDelegate = nullptr;
}
