#pragma once
// The running application as the platform sees it: the main loop, the
// application delegate that answers termination requests and activation
// changes, and a monotonic clock. All of it belongs to the main thread
// unless said otherwise.
#include <string>

namespace host {

class HostWindow;

// What the platform tells the application. The application object installs
// one with SetAppDelegate.
class AppDelegate {
 public:
  virtual ~AppDelegate() = default;
  // Answers to a termination request.
  enum : int { kTerminateCancel = 0, kTerminateNow = 1, kTerminateLater = 2 };
  // Asked when the user, the session or a signal (SIGTERM, SIGINT) asks the
  // program to end. Later means the application answers afterwards through
  // ReplyToTermination.
  virtual int ShouldTerminate() = 0;
  virtual void DidBecomeActive() {}
  virtual void DidResignActive() {}
  // Told once, when the main loop starts for the first time.
  virtual void WillFinishLaunching() {}
  // A file handed to the program (command line, file manager); true when the
  // application took it.
  virtual bool OpenFile(const std::string& /*path*/) { return false; }
};

void SetAppDelegate(AppDelegate* delegate);
AppDelegate* GetAppDelegate();

// Runs the main loop until it is stopped (termination answered "now" or
// ReplyToTermination(true)). Without a platform it returns at once.
void RunMainLoop();
// Ends the innermost RunMainLoop once control returns to it.
void StopMainLoop();
// Dispatches the events and timers that are due, without waiting. True when
// something ran. Used by waits on the main thread.
bool DispatchPendingEvents();

// A modal loop: a nested main loop over a modal window (null for none) that
// runs until StopModalLoop, with timers, redraws and the window's events
// going on meanwhile; the window is application-modal while it runs. A stop
// of the main loop asked while the modal loop runs (a termination answered
// "now") does not end the modal loop: it is passed to the loop outside once
// the modal loop has ended. On the headless backend the loop also returns
// when nothing is left to fire (a test can never hang).
void RunModalLoop(HostWindow* window);
// Ends the innermost modal loop once control returns to it; nothing when no
// modal loop runs.
void StopModalLoop();
// The window of the innermost running modal loop (null when none runs or it
// has no window); IsModalLoopRunning tells whether one runs at all.
HostWindow* GetModalWindow();
bool IsModalLoopRunning();

// Asks the application delegate whether to terminate (as a signal or the
// quit command does) and acts on the answer. A request that comes while an
// earlier one waits for its late answer is ignored. Without a delegate the
// loop stops.
void RequestTermination();
// The late answer to a termination request: true stops the main loop, false
// cancels the request. Safe to call when nothing is pending (true still
// stops the loop).
void ReplyToTermination(bool terminate);
// True while a termination request waits for its late answer.
bool IsTerminationPending();

// Application activity (the application is the one the user works in).
void ActivateApp();
bool IsAppActive();

// Queues proc(data) to run once on the main thread at the next turn of the
// main loop (or of a wait that dispatches events). The one main-loop call a
// worker thread may make; false without a platform.
bool PostToMainLoop(void (*proc)(void*), void* data);

// Notes a document (an absolute path) in the desktop's list of recently used
// files, as the platform's document controller would; nothing without a
// platform or on the headless one.
void NoteRecentDocument(const std::string& path);

// The main thread (the one that ran the static initialisers, or the caller
// of SetMainThread). Debug builds count every main-loop, timer or window
// call made on another thread and report it on stderr.
void SetMainThread();
int GetOffMainThreadCallCount();

// Seconds of a monotonic clock (the headless backend's clock is fake).
double MonotonicSeconds();

// Name of the installed backend ("headless", "gtk"), "none" without one.
const char* PlatformName();

}  // namespace host
