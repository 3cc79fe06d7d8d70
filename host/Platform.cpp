/*
 * Connects the program to one installed platform backend: the free functions look it up on each
 * call and forward to it, or give a neutral answer when there is none. State that does not belong
 * to a backend is kept here, namely the app delegate, launch and termination progress, the stack
 * of modal loops and the panel clients. Modal loops are nested runs of the backend's main loop, so
 * a stop has to be directed to the right level. Install the platform before running loops or
 * creating timers, since without one those calls do nothing.
 */
#include "host/Platform.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "host/App.h"

namespace host {

namespace {
std::atomic<Platform*> gPlatform{nullptr};
AppDelegate* gDelegate = nullptr;
bool gTerminationPending = false;
bool gLaunched = false;

// The running modal loops, innermost last.
struct ModalRun {
  HostWindow* window;
  // Set by StopModalLoop; tells a wanted end from the backend's loop returning for another reason.
  bool stopped;
  // A main loop stop that arrived during the modal loop and is still to be passed on.
  bool mainStopAsked;
};
// Points at ModalRun objects on the stack of RunModalLoop, which removes its entry before it
// returns or rethrows.
std::vector<ModalRun*> gModalRuns;
// Starts as the thread that initializes this variable, until SetMainThread names another.
std::atomic<std::thread::id> gMainThreadId{std::this_thread::get_id()};
std::atomic<int> gOffMainThreadCalls{0};

// Main-loop, timer and window calls belong to the main thread. Debug builds
// count and report every call made elsewhere.
void NoteMainThreadCall(const char* what) {
#ifndef NDEBUG
  if (std::this_thread::get_id() == gMainThreadId.load(std::memory_order_relaxed)) return;
  gOffMainThreadCalls.fetch_add(1, std::memory_order_relaxed);
  std::fprintf(stderr, "host: %s called off the main thread\n", what);
#else
  (void)what;
#endif
}
}  // namespace

void SetMainThread() { gMainThreadId.store(std::this_thread::get_id(), std::memory_order_relaxed); }
int GetOffMainThreadCallCount() { return gOffMainThreadCalls.load(std::memory_order_relaxed); }
Clipboard::~Clipboard() = default;

// Clears the global pointer only if it still names this object, so destroying an old platform
// after a new one was installed leaves the new one in place.
Platform::~Platform() {
  Platform* self = this;
  gPlatform.compare_exchange_strong(self, nullptr);
}

// The default reports a blank keyboard, overwriting whatever the caller's snapshot held.
void Platform::ReadKeyboard(KeyboardSnapshot* state) {
  if (state != nullptr) *state = KeyboardSnapshot();
}

Image Platform::LoadFileIcon(const std::string&, int) { return Image(); }
Image Platform::LoadNamedIcon(const std::string&, int) { return Image(); }

// Stores the pointer without taking ownership. Launch and termination state start over, so the
// next RunMainLoop notifies the delegate again.
void InstallPlatform(Platform* platform) {
  gPlatform.store(platform);
  gTerminationPending = false;
  gLaunched = false;
}

Platform* GetPlatform() { return gPlatform.load(); }

void SetAppDelegate(AppDelegate* delegate) { gDelegate = delegate; }
AppDelegate* GetAppDelegate() { return gDelegate; }

void RunMainLoop() {
  NoteMainThreadCall("RunMainLoop");
  Platform* p = GetPlatform();
  if (p == nullptr) return;
  if (!gLaunched) {
    // Launching completes as the main loop starts for the first time.
    gLaunched = true;
    // The flag is already set at this point, so a main loop started from inside the delegate does
    // not repeat the notice.
    if (gDelegate != nullptr) gDelegate->WillFinishLaunching();
  }
  p->RunMainLoop();
}

void StopMainLoop() {
  NoteMainThreadCall("StopMainLoop");
  Platform* p = GetPlatform();
  if (p == nullptr) return;
  // Inside a modal loop the stop belongs to the loop outside it: remembered
  // and passed on when the modal loop ends.
  if (!gModalRuns.empty()) {
    // The outermost run gets the mark, because only when that one ends is the main loop itself
    // next in line. Inner modal loops carry on until they are stopped themselves.
    gModalRuns.front()->mainStopAsked = true;
    return;
  }
  p->StopMainLoop();
}

// Blocks until StopModalLoop ends this run. Runs may nest, and a null window gives a modal loop
// without a modal window.
void RunModalLoop(HostWindow* window) {
  Platform* p = GetPlatform();
  if (p == nullptr) return;
  ModalRun run{window, false, false};
  // The earlier state is put back afterwards, so a nested run on an already modal window doesn't
  // end the outer run's modality.
  const bool wasModal = window != nullptr && window->IsAppModal();
  if (window != nullptr) window->SetAppModal(true);
  gModalRuns.push_back(&run);
  auto restore = [&] {
    std::erase(gModalRuns, &run);
    if (window != nullptr) window->SetAppModal(wasModal);
  };
  try {
    // The nested loop ends only through StopModalLoop (or, on a test
    // backend, when nothing is left to run).
    while (!run.stopped) {
      p->RunMainLoop();
      // The backend's loop can return without this run being stopped; it is then entered again,
      // unless it has nothing left to run, where repeating would spin forever.
      if (!run.stopped && p->LoopRanDry()) break;
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  // A stop of the main loop asked meanwhile reaches the loop outside now.
  if (run.mainStopAsked) StopMainLoop();
}

// Stops the innermost run only. A second call before that run has unwound does nothing, so it
// cannot stop the loop outside by accident.
void StopModalLoop() {
  Platform* p = GetPlatform();
  if (p == nullptr || gModalRuns.empty() || gModalRuns.back()->stopped) return;
  gModalRuns.back()->stopped = true;
  // Goes straight to the backend: the free StopMainLoop would only record the request while a
  // modal run is active.
  p->StopMainLoop();
}

HostWindow* GetModalWindow() { return gModalRuns.empty() ? nullptr : gModalRuns.back()->window; }

bool IsModalLoopRunning() { return !gModalRuns.empty(); }

bool DispatchPendingEvents() {
  NoteMainThreadCall("DispatchPendingEvents");
  Platform* p = GetPlatform();
  return p ? p->DispatchPending() : false;
}

// Asks the delegate whether the program may end; without a delegate it may. Ending means stopping
// the main loop, and a request made while an answer is pending is ignored.
void RequestTermination() {
  if (gTerminationPending) return;
  int answer = gDelegate ? gDelegate->ShouldTerminate() : AppDelegate::kTerminateNow;
  // The delegate may already have replied from inside ShouldTerminate.
  switch (answer) {
    case AppDelegate::kTerminateCancel:
      gTerminationPending = false;
      break;
    case AppDelegate::kTerminateLater:
      gTerminationPending = true;
      break;
    default:
      gTerminationPending = false;
      StopMainLoop();
      break;
  }
}

// Delivers the delegate's postponed answer; a refusal clears the pending state, so termination can
// be requested again.
void ReplyToTermination(bool terminate) {
  gTerminationPending = false;
  if (terminate) StopMainLoop();
}

bool IsTerminationPending() { return gTerminationPending; }

void ActivateApp() {
  if (Platform* p = GetPlatform()) p->ActivateApp();
}

bool IsAppActive() {
  Platform* p = GetPlatform();
  return p ? p->IsAppActive() : true;
}

// False means that proc was not queued and will not run, so the caller still has to deal with
// data.
bool PostToMainLoop(void (*proc)(void*), void* data) {
  Platform* p = GetPlatform();
  return p != nullptr && proc != nullptr && p->PostToMainLoop(proc, data);
}

void NoteRecentDocument(const std::string& path) {
  if (Platform* p = GetPlatform()) p->NoteRecentDocument(path);
}

double MonotonicSeconds() {
  Platform* p = GetPlatform();
  return p ? p->Now() : 0.0;
}

const char* PlatformName() {
  Platform* p = GetPlatform();
  return p ? p->Name() : "none";
}

// Creates the timer first and arms it second; null means that no timer exists and proc will not be
// called.
PlatformTimer* InstallTimer(double firstDelay, double interval, TimerProc proc, void* data) {
  NoteMainThreadCall("InstallTimer");
  Platform* p = GetPlatform();
  if (!p) return nullptr;
  PlatformTimer* t = p->CreateTimer(proc, data);
  if (t) p->ArmTimer(t, firstDelay, interval);
  return t;
}

void SetNextFireTime(PlatformTimer* timer, double delay) {
  NoteMainThreadCall("SetNextFireTime");
  if (!timer) return;
  if (Platform* p = GetPlatform()) p->SetTimerDelay(timer, delay);
}

void RemoveTimer(PlatformTimer* timer) {
  NoteMainThreadCall("RemoveTimer");
  if (!timer) return;
  if (Platform* p = GetPlatform()) p->DestroyTimer(timer);
}

int RunAlert(const AlertSpec& alert) {
  Platform* p = GetPlatform();
  return p ? p->RunAlert(alert) : 1;
}

void Beep() {
  if (Platform* p = GetPlatform()) p->Beep();
}

// Without a platform, done runs before this function returns, with a default answer, so callers
// must be ready for an immediate callback.
void ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done) {
  if (Platform* p = GetPlatform()) return p->ShowFileDialog(spec, parent, std::move(done));
  if (done) done(FileDialogAnswer{});
}

void ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done) {
  if (Platform* p = GetPlatform()) return p->ShowAlertSheet(alert, parent, std::move(done));
  // Button 1 is also what RunAlert answers without a platform.
  if (done) done(1);
}

namespace {
// Indexed by SharedPanel's values. The clients are not owned and stay registered when another
// platform is installed.
SharedPanelClient* gPanelClients[2] = {nullptr, nullptr};
}  // namespace

void SetSharedPanelClient(SharedPanel panel, SharedPanelClient* client) { gPanelClients[int(panel)] = client; }

SharedPanelClient* GetSharedPanelClient(SharedPanel panel) { return gPanelClients[int(panel)]; }

void ShowSharedPanel(SharedPanel panel) {
  if (Platform* p = GetPlatform()) p->ShowSharedPanel(panel);
}

void HideSharedPanel(SharedPanel panel) {
  if (Platform* p = GetPlatform()) p->HideSharedPanel(panel);
}

bool IsSharedPanelVisible(SharedPanel panel) {
  Platform* p = GetPlatform();
  return p != nullptr && p->IsSharedPanelVisible(panel);
}

RGBA GetSharedPanelColor() {
  Platform* p = GetPlatform();
  return p != nullptr ? p->GetSharedPanelColor() : RGBA{};
}

void SetSharedPanelColor(const RGBA& color) {
  if (Platform* p = GetPlatform()) p->SetSharedPanelColor(color);
}

void SetSharedPanelFont(const std::string& font) {
  if (Platform* p = GetPlatform()) p->SetSharedPanelFont(font);
}

void SetSharedPanelColorMode(ColorPanelMode mode) {
  if (Platform* p = GetPlatform()) p->SetSharedPanelColorMode(mode);
}

ColorPanelMode GetSharedPanelColorMode() {
  Platform* p = GetPlatform();
  return p != nullptr ? p->GetSharedPanelColorMode() : ColorPanelMode::kRGB;
}

void SetSharedPanelShowsAlpha(bool on) {
  if (Platform* p = GetPlatform()) p->SetSharedPanelShowsAlpha(on);
}

bool GetSharedPanelShowsAlpha() {
  Platform* p = GetPlatform();
  return p != nullptr && p->GetSharedPanelShowsAlpha();
}

std::string GetSharedPanelFont() {
  Platform* p = GetPlatform();
  return p != nullptr ? p->GetSharedPanelFont() : std::string();
}

// A backend without file dialogs still answers, so a caller waiting for done is not left hanging.
void Platform::ShowFileDialog(const FileDialogSpec&, HostWindow*, FileDialogDone done) {
  if (done) done(FileDialogAnswer{});
}

void Platform::RetypeSaveDialog(NativeView*, const std::vector<std::string>&) {}

void RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes) {
  if (Platform* p = GetPlatform(); p != nullptr && accessory != nullptr) p->RetypeSaveDialog(accessory, fileTypes);
}

namespace {

// Expects extensions without their dot and ignores case. The casts matter because tolower is
// undefined for negative char values.
bool SameExtension(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Replaces the last extension only if it is one of oldTypes: with "png" listed and "pdf" as the
// new type, "plot.PNG" becomes "plot.pdf", while "notes.v2" stays. A name whose only dot comes
// first counts as having no extension.
std::string SwapNameExtension(const std::string& name, const std::vector<std::string>& oldTypes,
                              const std::string& newType) {
  const size_t dot = name.rfind('.');
  if (newType.empty() || dot == std::string::npos || dot == 0) return name;
  const std::string extension = name.substr(dot + 1);
  for (const std::string& old : oldTypes)
    if (SameExtension(extension, old)) return name.substr(0, dot + 1) + newType;
  return name;
}

// Keeps a name that already ends in a listed type and otherwise appends the first type: for "png",
// "plot.txt" becomes "plot.txt.png".
std::string NameWithAllowedExtension(const std::string& name, const std::vector<std::string>& types) {
  if (types.empty() || types.front().empty() || name.empty()) return name;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) {
    const std::string extension = name.substr(dot + 1);
    for (const std::string& type : types)
      if (SameExtension(extension, type)) return name;
  }
  // A trailing dot is reused, so "plot." becomes "plot.png" and not "plot..png".
  return name + (name.back() == '.' ? "" : ".") + types.front();
}

// The default runs the alert as a blocking one, ignores the parent window and calls done before
// returning.
void Platform::ShowAlertSheet(const AlertSpec& alert, HostWindow*, AlertDone done) {
  const int button = RunAlert(alert);
  if (done) done(button);
}

}  // namespace host
