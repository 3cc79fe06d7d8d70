#pragma once
// The interface a platform backend implements. Exactly one backend is
// installed at start-up by a registration call (the program installs the gtk
// backend, unit tests the headless one); the free functions of App.h,
// Timer.h and Alert.h forward to it. Backends live in their own libraries:
// spirelle_host_headless (host/headless/) and spirelle_host_gtk (host/gtk/).
#include <memory>
#include <string>

#include "host/Alert.h"
#include "host/Clipboard.h"
#include "host/Cursor.h"
#include "host/Dialogs.h"
#include "host/Graphics.h"
#include "host/Keyboard.h"
#include "host/Menu.h"
#include "host/NativeView.h"
#include "host/Panels.h"
#include "host/TextEntry.h"
#include "host/Timer.h"
#include "host/Window.h"

namespace host {

class Platform {
 public:
  virtual ~Platform();
  virtual const char* Name() const = 0;

  // Main loop.
  virtual void RunMainLoop() = 0;
  virtual void StopMainLoop() = 0;
  virtual bool DispatchPending() = 0;
  virtual double Now() = 0;
  // Whether the last RunMainLoop returned because nothing was left to run
  // (a test backend's safety); a real loop only returns when stopped.
  virtual bool LoopRanDry() const { return false; }
  // Runs proc(data) once on the main thread at the next turn of the main
  // loop. Safe from any thread; false when nothing can be queued.
  virtual bool PostToMainLoop(void (*proc)(void*), void* data) { (void)proc; (void)data; return false; }

  // Timers (see Timer.h for the contract). ArmTimer must be thread-safe.
  virtual PlatformTimer* CreateTimer(TimerProc proc, void* data) = 0;
  virtual void ArmTimer(PlatformTimer* timer, double delay, double interval) = 0;
  virtual void SetTimerDelay(PlatformTimer* timer, double delay) = 0;
  virtual void DestroyTimer(PlatformTimer* timer) = 0;

  // Alerts.
  virtual int RunAlert(const AlertSpec& alert) = 0;
  virtual void Beep() = 0;
  // File choosers and alert sheets (Dialogs.h). The defaults: a file dialog
  // is cancelled at once; an alert runs modally through RunAlert and answers
  // at once, parent or not.
  virtual void ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done);
  virtual void ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done);
  // The open save chooser showing the accessory takes new types (Dialogs.h);
  // nothing by default.
  virtual void RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes);

  // Activity.
  virtual void ActivateApp() = 0;
  virtual bool IsAppActive() = 0;

  // The keys held down and the modifier state now; callable from any
  // thread. The default has nothing down.
  virtual void ReadKeyboard(KeyboardSnapshot* state);
  // The desktop's icon of a file, size pixels square; none when the desktop
  // has none (the default).
  virtual Image LoadFileIcon(const std::string& path, int size);
  // The desktop icon theme's icon of the name, size pixels square; none
  // when the theme has none (the default).
  virtual Image LoadNamedIcon(const std::string& name, int size);
  // Notes the file (an absolute path) in the desktop's list of recently
  // used documents; nothing by default.
  virtual void NoteRecentDocument(const std::string& path) { (void)path; }
  // A new native view of that size drawing through the client (owned by
  // the caller); null when the backend has none (the default).
  virtual NativeView* CreateNativeView(NativeViewClient* client, int width, int height) {
    (void)client, (void)width, (void)height;
    return nullptr;
  }
  // A new native text entry over the view (owned by the caller; it must go
  // before the view): one line, or more with multiLine. Null when the
  // backend has none (the default).
  virtual TextEntry* CreateTextEntry(NativeView* view, bool multiLine, TextEntryClient* client) {
    (void)view, (void)multiLine, (void)client;
    return nullptr;
  }
  // A new hidden toplevel (owned by the caller); null when the backend has
  // none (the default).
  virtual HostWindow* CreateWindow(const WindowSpec& spec, WindowClient* client) {
    (void)spec, (void)client;
    return nullptr;
  }
  // The desktop's screens, the first one first; none by default.
  virtual std::vector<ScreenInfo> GetScreens() { return {}; }

  // Menus (Menu.h). Shows the menu over the request's frame and waits
  // (running the loop) until it closes: the chosen item's 0-based index, -1
  // when dismissed. The default shows nothing and answers -1.
  virtual int32_t PopUpMenu(const PopUpRequest& request) {
    (void)request;
    return -1;
  }
  // Closes every pop-up menu shown now (each PopUpMenu then answers -1, as
  // dismissed); nothing when none is shown.
  virtual void ClosePopUpMenus() {}
  // The height of the menu bar shown on the document windows; 0 without one.
  virtual double MenuBarHeight() { return 0; }
  // Hides the program (its windows iconified); nothing by default.
  virtual void HideApplication() {}
  // The shared panels (Panels.h); none by default: never shown.
  virtual void ShowSharedPanel(SharedPanel panel) { (void)panel; }
  virtual void HideSharedPanel(SharedPanel panel) { (void)panel; }
  virtual bool IsSharedPanelVisible(SharedPanel panel) {
    (void)panel;
    return false;
  }
  virtual RGBA GetSharedPanelColor() { return RGBA{}; }
  virtual void SetSharedPanelColor(const RGBA& color) { (void)color; }
  virtual std::string GetSharedPanelFont() { return {}; }
  virtual void SetSharedPanelFont(const std::string& font) { (void)font; }
  virtual void SetSharedPanelColorMode(ColorPanelMode mode) { panelColorMode_ = mode; }
  virtual ColorPanelMode GetSharedPanelColorMode() { return panelColorMode_; }
  virtual void SetSharedPanelShowsAlpha(bool on) { panelShowsAlpha_ = on; }
  virtual bool GetSharedPanelShowsAlpha() { return panelShowsAlpha_; }
  // Makes the cursor the program's current one: shown at once over the
  // program's window under the pointer and again whenever the pointer
  // enters one of its native views. Null is the desktop's default arrow.
  virtual void SetCursor(std::shared_ptr<const Cursor> cursor) { cursor_ = std::move(cursor); }
  const std::shared_ptr<const Cursor>& GetCursor() const { return cursor_; }
  // The desktop's clipboard (owned by the backend); null when the backend
  // has none (the default).
  virtual Clipboard* GetClipboard() { return nullptr; }

 private:
  std::shared_ptr<const Cursor> cursor_;
  ColorPanelMode panelColorMode_ = ColorPanelMode::kRGB;
  bool panelShowsAlpha_ = true;
};

// Installs the backend (not owned; it must outlive its use). Null uninstalls.
// Installing another backend drops a pending termination request.
void InstallPlatform(Platform* platform);
Platform* GetPlatform();

}  // namespace host
