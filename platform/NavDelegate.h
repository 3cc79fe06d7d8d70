#pragma once
// XNSMyNavDelegate: the sheet presenter of the navigation mix-in. Alerts
// and file choosers are the platform's dialogs (host/Dialogs.h): on a
// window they are sheets, attached and modal to it, answering later; with
// no window they run modally and answer at once. One presenter serves every
// owner: what the platform keeps per owner (the replace question turned
// off for one save panel) travels with each panel.
//
// An alert's buttons are reported as the codes 1000, 1001 and 1002 (first
// to third) and mapped back to the mix-in's buttons. A save panel asked not
// to confirm replacement has the chooser's overwrite question turned off,
// so the owner receives exactly the name typed.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/DocNavigation.h"

class XNSMyNavDelegate : public NavSheetPresenter {
 public:
  XNSMyNavDelegate();
  ~XNSMyNavDelegate() override;

  void ShowAlertSheet(XDocNavigation* owner, const NavAlertTexts& texts, CWindow* window) override;
  void ShowPanelSheet(XDocNavigation* owner, const host::FileDialogSpec& spec, CView* accessory, CWindow* window,
                      NavSheetContext* context) override;
  void OwnerGone(XDocNavigation* owner) override;
  bool HasSheetOn(const CWindow* window) const override;

  // The return code of an alert's button (1 to 3), 0 for none.
  static int32_t ButtonCode(int button);
  // The mix-in's button (1 to 3, 0 for none) of a return code.
  static int32_t ButtonOfCode(int32_t code);

 private:
  struct Sheet;
  std::vector<std::shared_ptr<Sheet>> itsSheets;
  void Forget(const std::shared_ptr<Sheet>& sheet);
};

// Installs one presenter for the program (InstallNavSheetPresenter); the
// second call does nothing. UninstallNavDelegate removes and deletes it.
void InstallNavDelegate();
void UninstallNavDelegate();
