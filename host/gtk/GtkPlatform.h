#pragma once
#include <memory>
// The GTK 3 backend: the GLib main loop of the default main context, timers
// as GLib sources, SIGTERM and SIGINT turned into termination requests, and
// alerts as GTK message dialogs. Plain gtk_init, no application object (no
// D-Bus needed).
//
// Without a display (or when asked for none) the loop, timers and signals
// still work on GLib alone; alerts are then not shown and answer 1.
//
// With a display the backend sees every event before GTK does: key presses
// and releases keep the keyboard state, and the modifier state of key and
// pointer events keeps the modifiers (focus leaving the program's windows
// lets go of every key, whose release it would not see).
#include "host/Platform.h"

namespace host::gtk {

class GtkPlatform : public Platform {
 public:
  // withDisplay: open the display (gtk_init_check with the given arguments,
  // which GTK may consume). HasDisplay() tells whether that succeeded.
  GtkPlatform(bool withDisplay, int* argc = nullptr, char*** argv = nullptr);
  ~GtkPlatform() override;

  bool HasDisplay() const { return hasDisplay_; }

  const char* Name() const override { return "gtk"; }

  void RunMainLoop() override;
  void StopMainLoop() override;
  bool DispatchPending() override;
  double Now() override;
  bool PostToMainLoop(void (*proc)(void*), void* data) override;

  PlatformTimer* CreateTimer(TimerProc proc, void* data) override;
  void ArmTimer(PlatformTimer* timer, double delay, double interval) override;
  void SetTimerDelay(PlatformTimer* timer, double delay) override;
  void DestroyTimer(PlatformTimer* timer) override;

  int RunAlert(const AlertSpec& alert) override;
  // GtkFileChooserDialog and GtkMessageDialog; with a parent they are
  // transient for it, modal to it and destroyed with it, answering from
  // their response signal; without one they run modally. Only local files
  // are offered and answered. (GtkDialogs.cpp)
  void ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done) override;
  void RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes) override;
  void ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done) override;
  // One GtkColorChooserDialog and one GtkFontChooserDialog, made on first
  // use, non-modal, hidden (never destroyed) when closed. (GtkDialogs.cpp)
  void ShowSharedPanel(SharedPanel panel) override;
  void HideSharedPanel(SharedPanel panel) override;
  bool IsSharedPanelVisible(SharedPanel panel) override;
  RGBA GetSharedPanelColor() override;
  void SetSharedPanelColor(const RGBA& color) override;
  std::string GetSharedPanelFont() override;
  void SetSharedPanelFont(const std::string& font) override;
  // The chooser has no colour models: the mode replaces its palettes with
  // one of grey steps, process-colour tints or hues; opacity is its
  // use-alpha setting.
  void SetSharedPanelColorMode(ColorPanelMode mode) override;
  void SetSharedPanelShowsAlpha(bool on) override;
  void Beep() override;

  void ActivateApp() override;
  bool IsAppActive() override;

  void ReadKeyboard(KeyboardSnapshot* state) override;
  // The icon theme's icon of the file's content type.
  Image LoadFileIcon(const std::string& path, int size) override;
  // The icon theme's icon of the name.
  Image LoadNamedIcon(const std::string& name, int size) override;
  void NoteRecentDocument(const std::string& path) override;
  // The CLIPBOARD selection (GtkClipboardHost.h); null without a display.
  Clipboard* GetClipboard() override;
  // A GtkNativeView (host/gtk/GtkNativeView.h); null without a display.
  NativeView* CreateNativeView(NativeViewClient* client, int width, int height) override;
  // A GtkTextEntry over a GtkNativeView (null over any other view).
  TextEntry* CreateTextEntry(NativeView* view, bool multiLine, TextEntryClient* client) override;
  // A GtkHostWindow (host/gtk/GtkWindow.h); null without a display.
  HostWindow* CreateWindow(const WindowSpec& spec, WindowClient* client) override;
  // The monitors' geometry and work area, the primary one first.
  std::vector<ScreenInfo> GetScreens() override;
  // A GtkMenu popped up at the frame with a nested loop until it closes.
  int32_t PopUpMenu(const PopUpRequest& request) override;
  // Cancels the pop-ups' GtkMenus (their nested loops end).
  void ClosePopUpMenus() override;
  double MenuBarHeight() override;
  // Iconifies the program's visible toplevels.
  void HideApplication() override;
  // The cursor theme's named cursor or a picture cursor, set on the
  // program's window under the pointer.
  void SetCursor(std::shared_ptr<const Cursor> cursor) override;

  // Automation for tests and scripted runs: answers the alert that is
  // currently shown with that button (1 to 3). False when none is shown.
  static bool AnswerFrontAlert(int button);
  // Text of the alert currently shown (message), empty when none.
  static const char* FrontAlertMessage();
  // Puts a key press or release of the named key (a key name of the
  // desktop, such as "space" or "Control_L") on the event queue, with the
  // modifiers held before it (the program's modifier bits), addressed to a
  // hidden window of the backend; or the loss of focus of that window.
  // False without a display or for an unknown key name.
  bool PostKeyEvent(bool press, const char* keyName, uint32_t modifiersBefore);
  bool PostFocusOut();
  // Shows a small window at (x, y) of size 80 x 80 that is a drag source of
  // the files (as "text/uri-list") for another program's tests, and runs
  // the main loop until a drag from it ended or the seconds passed. True
  // when a drag ended with a drop.
  bool RunFileDragSource(const std::vector<std::string>& paths, int x, int y, double seconds);
  // The same for any payload (its item 1: one drag target per entry's
  // type), the window titled as given.
  bool RunDragSource(const DragPayload& payload, const std::string& title, int x, int y, double seconds);

 private:
  bool hasDisplay_ = false;
  bool stopPending_ = false;
  unsigned signalSources_[2] = {0, 0};
  void* eventWindow_ = nullptr;  // the hidden window of posted events
  std::unique_ptr<Clipboard> clipboard_;
};

// Shows the program's current cursor over the GdkWindow (a native view's
// window the pointer entered).
void ApplyCurrentCursor(void* gdkWindow);

// The program's modifier bits of a GDK modifier state.
uint32_t ModifiersOfGdkState(unsigned state);
// The program's key code of a GdkEventKey (-1 for keys it does not name).
int32_t KeyCodeOfGdkKeyEvent(const void* gdkEventKey);

}  // namespace host::gtk
