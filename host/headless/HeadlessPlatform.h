#pragma once
// The in-memory platform backend. Time is a fake clock that only moves when
// the loop or the test moves it; alerts are answered from a script and
// recorded; activity changes are made by the test. Install it with
// host::InstallPlatform(&platform) and uninstall before it is destroyed (its
// destructor does that too).
//
// The main loop (RunMainLoop) fires timers and scripted actions in time
// order, jumping the clock to each, until StopMainLoop; it also returns when
// nothing is left armed ("ran dry") or when the fake clock passes the loop's
// time limit, so that a test can never hang.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/Platform.h"
#include "host/headless/HeadlessClipboard.h"

namespace host::headless {

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  const char* Name() const override { return "headless"; }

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
  void Beep() override;
  // Without a parent a file dialog is answered by fileDialogHandler
  // (cancelled when unset) and an alert as RunAlert answers; with one the
  // sheet stays open until the test answers it.
  void ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done) override;
  void ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done) override;
  // The open save sheet, or the modal chooser being answered, that shows
  // the accessory takes the types and the swapped name; each change is
  // recorded (the chooser as it stands after it).
  void RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes) override;
  const std::vector<FileDialogSpec>& FileDialogRetypes() const { return retypes_; }

  void ActivateApp() override;
  bool IsAppActive() override;

  void ReadKeyboard(KeyboardSnapshot* state) override;
  // A HeadlessNativeView (host/headless/HeadlessNativeView.h).
  NativeView* CreateNativeView(NativeViewClient* client, int width, int height) override;
  // A HeadlessTextEntry (host/headless/HeadlessTextEntry.h).
  TextEntry* CreateTextEntry(NativeView* view, bool multiLine, TextEntryClient* client) override;
  // A HeadlessWindow (host/headless/HeadlessWindow.h).
  HostWindow* CreateWindow(const WindowSpec& spec, WindowClient* client) override;
  std::vector<ScreenInfo> GetScreens() override { return screens_; }
  // The in-memory clipboard (HeadlessClipboard.h).
  Clipboard* GetClipboard() override { return &clipboard_; }
  HeadlessClipboard& GetHeadlessClipboard() { return clipboard_; }
  // Pop-up menus: recorded, and answered by popUpHandler when it is set
  // (it may act while the menu is "up"), else dismissed (-1).
  int32_t PopUpMenu(const PopUpRequest& request) override;
  double MenuBarHeight() override { return menuBarHeight_; }
  void HideApplication() override { ++hides_; }
  // Documents noted for the desktop's recent store: only recorded here.
  void NoteRecentDocument(const std::string& path) override { notedRecentDocuments.push_back(path); }
  std::vector<std::string> notedRecentDocuments;
  void ShowSharedPanel(SharedPanel panel) override { panelVisible_[int(panel)] = true; }
  void HideSharedPanel(SharedPanel panel) override { panelVisible_[int(panel)] = false; }
  bool IsSharedPanelVisible(SharedPanel panel) override { return panelVisible_[int(panel)]; }
  RGBA GetSharedPanelColor() override { return panelColor_; }
  void SetSharedPanelColor(const RGBA& color) override { panelColor_ = color; }
  std::string GetSharedPanelFont() override { return panelFont_; }
  void SetSharedPanelFont(const std::string& font) override { panelFont_ = font; }

  // The user changes the panel's colour or font (its client hears of it),
  // or closes the panel by hand.
  void UserChangesPanelColor(const RGBA& color);
  void UserChangesPanelFont(const std::string& font);
  void UserClosesPanel(SharedPanel panel);

  // The screens the program sees (none at first).
  void SetScreens(std::vector<ScreenInfo> screens) { screens_ = std::move(screens); }
  // The decorations the next windows get (a window manager's frame).
  void SetFrameExtents(double left, double top, double right, double bottom) {
    frameExtents_[0] = left, frameExtents_[1] = top, frameExtents_[2] = right, frameExtents_[3] = bottom;
  }

  // ---- Test controls

  // The keyboard the program reads from now on.
  void SetKeyboard(const KeyboardSnapshot& state);

  // Moves the clock forward, firing in time order everything that comes due.
  void AdvanceTime(double seconds);
  // Runs `action` on the main loop `delay` seconds from now (fake time).
  void Post(std::function<void()> action, double delay = 0.0);
  // Fake seconds a RunMainLoop may run before it returns (default one day).
  void SetLoopTimeLimit(double seconds) { loopTimeLimit_ = seconds; }

  // Alert answers, used in order; when none is queued the answer is 1.
  void QueueAlertAnswer(int button);
  // Called instead of the queue when set (it may act inside the alert).
  std::function<int(const AlertSpec&)> alertHandler;
  const std::vector<AlertSpec>& Alerts() const { return alerts_; }
  int BeepCount() const { return beeps_; }

  // File dialogs: every one shown is recorded (sheets too); modal ones are
  // answered by the handler.
  std::function<FileDialogAnswer(const FileDialogSpec&)> fileDialogHandler;
  const std::vector<FileDialogSpec>& FileDialogs() const { return fileDialogs_; }
  // The sheets open now, the oldest first.
  struct Sheet {
    bool isAlert = false;
    AlertSpec alert;
    FileDialogSpec file;
    HostWindow* parent = nullptr;
    FileDialogDone fileDone;
    AlertDone alertDone;
  };
  int OpenSheetCount() const { return int(sheets_.size()); }
  const Sheet& OpenSheet(int index) const { return sheets_.at(size_t(index)); }
  // Ends the open sheet at the index with the answer (it leaves the list
  // before its answer runs).
  void AnswerFileSheet(int index, FileDialogAnswer answer);
  void AnswerAlertSheet(int index, int button);

  // The pop-up answer: the 0-based index chosen, -1 to dismiss.
  std::function<int32_t(const PopUpRequest&)> popUpHandler;
  const std::vector<PopUpRequest>& PopUps() const { return popUps_; }
  // Closing the shown pop-ups: counted (a scripted pop-up has ended by the
  // time anything else runs).
  void ClosePopUpMenus() override { ++popUpCloses_; }
  int PopUpCloses() const { return popUpCloses_; }
  void SetMenuBarHeight(double height) { menuBarHeight_ = height; }
  int HideCount() const { return hides_; }

  // Changes activity and tells the application delegate, as the platform
  // does when the user switches applications.
  void SetActive(bool active);
  int ActivateCount() const { return activations_; }

  int TimerCount() const;       // installed timers
  int ArmedTimerCount() const;  // installed timers that will fire
  int FireCount() const { return fires_; }
  bool LoopRanDry() const override { return ranDry_; }
  int LoopDepth() const { return loopDepth_; }

 private:
  struct Entry;
  Entry* NextDue(double limit);
  void FireEntry(Entry* e);

  mutable std::recursive_mutex mutex_;
  double now_ = 0.0;
  uint64_t order_ = 0;
  std::vector<Entry*> entries_;
  std::vector<Entry*> firing_;
  double loopTimeLimit_ = 86400.0;
  int loopDepth_ = 0;
  bool stopRequested_ = false;
  bool stopPending_ = false;
  bool ranDry_ = false;
  int fires_ = 0;

  KeyboardSnapshot keyboard_;

  std::vector<int> answers_;
  std::vector<AlertSpec> alerts_;
  int beeps_ = 0;
  std::vector<FileDialogSpec> fileDialogs_;
  std::vector<FileDialogSpec> retypes_;
  FileDialogSpec* modalFile_ = nullptr;  // the modal chooser while its handler answers
  std::vector<Sheet> sheets_;
  bool active_ = true;
  std::vector<ScreenInfo> screens_;
  HeadlessClipboard clipboard_;
  double frameExtents_[4] = {0, 0, 0, 0};
  int activations_ = 0;
  std::vector<PopUpRequest> popUps_;
  int popUpCloses_ = 0;
  double menuBarHeight_ = 0;
  int hides_ = 0;
  bool panelVisible_[2] = {false, false};
  RGBA panelColor_{};
  std::string panelFont_;
};

}  // namespace host::headless
