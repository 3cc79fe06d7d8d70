/*
 * Runs timers, posted actions and dialogs on a fake clock that moves only when entries fire or a
 * test advances it. Timers and posted actions share one list; AdvanceTime, DispatchPending and
 * RunMainLoop pick the next due entry and pass it to FireEntry, which drops the mutex around the
 * callback so that it can call back in. Dialogs with a parent wait as sheets until a test answers
 * them, while those without one are answered at once by a handler or a default. Requests are
 * recorded for tests to inspect.
 */
#include "host/headless/HeadlessPlatform.h"

#include "host/headless/HeadlessTextEntry.h"

#include "host/headless/HeadlessNativeView.h"
#include "host/headless/HeadlessTextEntry.h"

#include <algorithm>
#include <limits>

#include "host/App.h"

namespace host {
// A timer or a scripted action of the headless loop.
struct PlatformTimer {
  TimerProc proc = nullptr;
  void* data = nullptr;
  std::function<void()> action;  // scripted actions only
  double due = -1.0;             // fake time of the next fire; negative: never
  // Negative: the timer fires once and then stays in the list unarmed.
  double interval = -1.0;
  uint64_t order = 0;            // arming order, breaks ties between equal times
  bool dead = false;             // removed while firing
};
}  // namespace host

namespace host::headless {

// Adds nothing to PlatformTimer, so the pointer CreateTimer returns is the list entry itself.
struct HeadlessPlatform::Entry : PlatformTimer {};

namespace {
// Ends a call that would otherwise never return, such as AdvanceTime with a timer repeating at
// interval 0, which is due again at the same fake time after each fire.
constexpr int kMaxFiresPerCall = 1000000;
}

HeadlessPlatform::HeadlessPlatform() = default;

HeadlessPlatform::~HeadlessPlatform() {
  // Uninstalls only itself; another platform installed since then stays.
  if (GetPlatform() == this) InstallPlatform(nullptr);
  for (Entry* e : entries_) delete e;
}

double HeadlessPlatform::Now() {
  std::lock_guard lock(mutex_);
  return now_;
}

PlatformTimer* HeadlessPlatform::CreateTimer(TimerProc proc, void* data) {
  auto* e = new Entry;
  e->proc = proc;
  e->data = data;
  std::lock_guard lock(mutex_);
  entries_.push_back(e);
  return e;
}

void HeadlessPlatform::ArmTimer(PlatformTimer* timer, double delay, double interval) {
  std::lock_guard lock(mutex_);
  // Negative and NaN values mean "never" (delay) and "once" (interval).
  timer->interval = interval >= 0 ? interval : -1.0;
  // Due times are absolute: a delay of 2 asked at time 3 is due at 5. The new order puts a
  // re-armed timer behind others due at the same time.
  timer->due = delay >= 0 ? now_ + delay : -1.0;
  timer->order = ++order_;
}

// Moves the next fire only; the interval set by ArmTimer stays.
void HeadlessPlatform::SetTimerDelay(PlatformTimer* timer, double delay) {
  std::lock_guard lock(mutex_);
  timer->due = delay >= 0 ? now_ + delay : -1.0;
  timer->order = ++order_;
}

void HeadlessPlatform::DestroyTimer(PlatformTimer* timer) {
  std::lock_guard lock(mutex_);
  auto it = std::find(entries_.begin(), entries_.end(), timer);
  // The pointer is only compared until it is found in the list, so a timer already removed is
  // ignored.
  if (it == entries_.end()) return;
  Entry* e = *it;
  entries_.erase(it);
  // A timer may destroy itself from its own proc; FireEntry still holds the entry then and frees
  // it afterwards.
  if (std::find(firing_.begin(), firing_.end(), e) != firing_.end())
    e->dead = true;  // freed when its fire returns
  else
    delete e;
}

bool HeadlessPlatform::PostToMainLoop(void (*proc)(void*), void* data) {
  // Queued even with no delay, so proc runs from a later dispatch and not inside this call.
  Post([proc, data] { proc(data); }, 0);
  return true;
}

void HeadlessPlatform::Post(std::function<void()> action, double delay) {
  auto* e = new Entry;
  e->action = std::move(action);
  std::lock_guard lock(mutex_);
  e->due = now_ + (delay < 0 ? 0 : delay);
  e->order = ++order_;
  entries_.push_back(e);
}

// Gives the earliest entry due by limit, or null. With equal times the one armed first wins:
// orders 4 and 7, both due at 2, fire as 4, then 7. The caller holds the mutex.
HeadlessPlatform::Entry* HeadlessPlatform::NextDue(double limit) {
  Entry* best = nullptr;
  for (Entry* e : entries_) {
    if (e->due < 0 || e->due > limit) continue;
    // A timer whose proc is still running is passed over, so a loop nested in that proc cannot
    // enter it again.
    if (std::find(firing_.begin(), firing_.end(), e) != firing_.end()) continue;
    if (!best || e->due < best->due || (e->due == best->due && e->order < best->order)) best = e;
  }
  return best;
}

// Called with the mutex held once; releases it around the call.
void HeadlessPlatform::FireEntry(Entry* e) {
  // The clock jumps forward to the due time and never back; an overdue entry fires at the present
  // time.
  if (e->due > now_) now_ = e->due;
  ++fires_;
  if (e->action) {
    // A scripted action runs once.
    entries_.erase(std::find(entries_.begin(), entries_.end(), e));
    // Moved out and its entry freed before the call, so a loop nested in the action cannot find
    // and run it again.
    std::function<void()> action = std::move(e->action);
    delete e;
    mutex_.unlock();
    try {
      action();
    } catch (...) {
      // The caller's lock releases the mutex as the exception unwinds, so it has to be held again
      // first.
      mutex_.lock();
      throw;
    }
    mutex_.lock();
    return;
  }
  // Re-armed before the call, so that the proc can overrule it with SetTimerDelay or ArmTimer. A
  // fire at 2 with interval 0.5 is next due at 2.5.
  e->due = e->interval >= 0 ? now_ + e->interval : -1.0;
  e->order = ++order_;
  firing_.push_back(e);
  TimerProc proc = e->proc;
  void* data = e->data;
  auto finished = [&] {
    firing_.erase(std::find(firing_.begin(), firing_.end(), e));
    if (e->dead) delete e;
  };
  // The mutex is recursive, so this frees it for other threads only because it is held exactly
  // once here.
  mutex_.unlock();
  try {
    if (proc) proc(data);
  } catch (...) {
    mutex_.lock();
    finished();
    throw;
  }
  mutex_.lock();
  finished();
}

void HeadlessPlatform::AdvanceTime(double seconds) {
  std::unique_lock lock(mutex_);
  // Negative and NaN count as no time; entries already due still fire.
  double target = now_ + (seconds > 0 ? seconds : 0);
  for (int n = 0; n < kMaxFiresPerCall; ++n) {
    Entry* e = NextDue(target);
    if (!e) break;
    FireEntry(e);
  }
  // With a timer due at 3, advancing from 0 to 5 steps the clock to 3 and then to 5. A callback
  // that advanced time further itself is not undone.
  if (now_ < target) now_ = target;
}

bool HeadlessPlatform::DispatchPending() {
  std::unique_lock lock(mutex_);
  // Only what is due now; entries armed by these fires for "now" wait for the
  // next pass, so that a timer re-arming itself with delay 0 cannot spin.
  uint64_t lastOrder = order_;
  bool any = false;
  for (int n = 0; n < kMaxFiresPerCall; ++n) {
    Entry* best = nullptr;
    for (Entry* e : entries_) {
      if (e->due < 0 || e->due > now_ || e->order > lastOrder) continue;
      if (std::find(firing_.begin(), firing_.end(), e) != firing_.end()) continue;
      if (!best || e->due < best->due || (e->due == best->due && e->order < best->order)) best = e;
    }
    if (!best) break;
    FireEntry(best);
    any = true;
  }
  return any;
}

void HeadlessPlatform::RunMainLoop() {
  std::unique_lock lock(mutex_);
  // A stop asked for while no loop ran makes the next run return at once, firing nothing.
  if (stopPending_) {
    stopPending_ = false;
    return;
  }
  ++loopDepth_;
  stopRequested_ = false;
  ranDry_ = false;
  // An exception thrown by a fire leaves the loop (as it leaves a platform
  // loop) with the loop state restored.
  struct DepthGuard {
    HeadlessPlatform* p;
    ~DepthGuard() {
      // Cleared on leaving, so a stop that ended a nested loop does not end the outer one too.
      p->stopRequested_ = false;
      --p->loopDepth_;
    }
  } guard{this};
  // The limit is in fake time and fixed at entry: starting at 10 with a limit of 5, entries due
  // after 15 are left unfired.
  double limit = now_ + loopTimeLimit_;
  for (int n = 0; n < kMaxFiresPerCall && !stopRequested_; ++n) {
    Entry* e = NextDue(limit);
    if (!e) {
      // Tells a loop that had nothing left to fire within its limit from one that was stopped.
      ranDry_ = true;
      break;
    }
    FireEntry(e);
  }
}

void HeadlessPlatform::StopMainLoop() {
  std::lock_guard lock(mutex_);
  if (loopDepth_ > 0)
    stopRequested_ = true;
  else
    stopPending_ = true;
}

int HeadlessPlatform::RunAlert(const AlertSpec& alert) {
  alerts_.push_back(alert);
  // The handler comes before queued answers, which are used up in the order queued; with neither,
  // the answer is 1.
  if (alertHandler) return alertHandler(alert);
  if (answers_.empty()) return 1;
  int answer = answers_.front();
  answers_.erase(answers_.begin());
  return answer;
}

namespace {

// An accepted save chooser's answer as the chooser gives it: the owner told
// the name first (it may retype the chooser, which is looked up again
// after); unless the owner takes it as it stands, the name held to the
// allowed extensions the chooser has then.
void AcceptSaveName(const std::function<FileDialogSpec*()>& chooser, FileDialogAnswer* answer) {
  if (chooser()->kind != FileDialogKind::kSave || answer->code != 1 || answer->paths.empty()) return;
  std::string& path = answer->paths[0];
  const size_t slash = path.rfind('/');
  // The folder keeps its slash: "/a/b.txt" splits into "/a/" and "b.txt", and a bare name has an
  // empty folder.
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = path.substr(folder.size());
  // Copied, because the spec may change or move in memory during the call, for instance when
  // another sheet is opened.
  const auto accepting = chooser()->accepting;
  if (accepting && accepting(name)) return;
  path = folder + NameWithAllowedExtension(name, chooser()->fileTypes);
}

}  // namespace

void HeadlessPlatform::ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done) {
  fileDialogs_.push_back(spec);
  // A sheet only waits here; done is called later, from AnswerFileSheet.
  if (parent != nullptr) {
    Sheet sheet;
    sheet.file = spec;
    sheet.parent = parent;
    sheet.fileDone = std::move(done);
    sheets_.push_back(std::move(sheet));
    return;
  }
  // The handler sees the chooser as it stands: a change made while it is
  // "open" (RetypeSaveDialog) shows in it.
  FileDialogSpec live = spec;
  // Kept and put back, so that a chooser opened from within the handler gives way to this one
  // again. It is put back before done runs.
  FileDialogSpec* outer = modalFile_;
  modalFile_ = &live;
  FileDialogAnswer answer;
  if (fileDialogHandler) answer = fileDialogHandler(live);
  AcceptSaveName([&live] { return &live; }, &answer);
  modalFile_ = outer;
  if (done) done(answer);
}

void HeadlessPlatform::RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes) {
  FileDialogSpec* chooser = nullptr;
  if (modalFile_ != nullptr && modalFile_->accessory == accessory) chooser = modalFile_;
  for (Sheet& sheet : sheets_)
    if (!sheet.isAlert && sheet.file.accessory == accessory) chooser = &sheet.file;
  // Open choosers are matched by accessory view; no match, or one that does not save, changes
  // nothing.
  if (chooser == nullptr || chooser->kind != FileDialogKind::kSave) return;
  // The name is changed first, since the swap needs the old types that the next step overwrites.
  chooser->proposedName =
      SwapNameExtension(chooser->proposedName, chooser->fileTypes, fileTypes.empty() ? std::string() : fileTypes[0]);
  chooser->fileTypes = fileTypes;
  chooser->canHideExtension = fileTypes.size() == 1;
  retypes_.push_back(*chooser);
}

void HeadlessPlatform::ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done) {
  if (parent == nullptr) {
    // Without a parent the alert is answered before this returns, done included.
    const int button = RunAlert(alert);
    if (done) done(button);
    return;
  }
  Sheet sheet;
  sheet.isAlert = true;
  sheet.alert = alert;
  sheet.parent = parent;
  sheet.alertDone = std::move(done);
  sheets_.push_back(std::move(sheet));
}

void HeadlessPlatform::AnswerFileSheet(int index, FileDialogAnswer answer) {
  // Accepted while the sheet is still open, so that a retype reaches it.
  AcceptSaveName([this, index] { return &sheets_.at(size_t(index)).file; }, &answer);
  // Taken out of the list before done is called, so that done may open or answer other sheets.
  // Sheets behind it move down one index.
  Sheet sheet = sheets_.at(size_t(index));
  sheets_.erase(sheets_.begin() + index);
  if (sheet.fileDone) sheet.fileDone(answer);
}

void HeadlessPlatform::AnswerAlertSheet(int index, int button) {
  // A bad index throws here, before any sheet is removed.
  Sheet sheet = sheets_.at(size_t(index));
  sheets_.erase(sheets_.begin() + index);
  if (sheet.alertDone) sheet.alertDone(button);
}

void HeadlessPlatform::UserChangesPanelColor(const RGBA& color) {
  // Stored before the client is told, so that a client reading the colour back gets the new one.
  panelColor_ = color;
  if (SharedPanelClient* client = GetSharedPanelClient(SharedPanel::kColor))
    client->SharedPanelChanged(SharedPanel::kColor);
}

void HeadlessPlatform::UserChangesPanelFont(const std::string& font) {
  panelFont_ = font;
  if (SharedPanelClient* client = GetSharedPanelClient(SharedPanel::kFont)) client->SharedPanelChanged(SharedPanel::kFont);
}

void HeadlessPlatform::UserClosesPanel(SharedPanel panel) {
  panelVisible_[int(panel)] = false;
  if (SharedPanelClient* client = GetSharedPanelClient(panel)) client->SharedPanelClosedByUser(panel);
}

void HeadlessPlatform::QueueAlertAnswer(int button) { answers_.push_back(button); }

void HeadlessPlatform::Beep() { ++beeps_; }

void HeadlessPlatform::ActivateApp() {
  // Counts each request, even when the app is already active and SetActive reports nothing.
  ++activations_;
  SetActive(true);
}

bool HeadlessPlatform::IsAppActive() { return active_; }

void HeadlessPlatform::SetActive(bool active) {
  if (active_ == active) return;
  // Set before the delegate is told, so IsAppActive already gives the new state inside its
  // callbacks.
  active_ = active;
  if (AppDelegate* d = GetAppDelegate()) {
    if (active)
      d->DidBecomeActive();
    else
      d->DidResignActive();
  }
}

int HeadlessPlatform::TimerCount() const {
  std::lock_guard lock(mutex_);
  // Posted actions share the list but are not timers, so they are left out.
  return int(std::count_if(entries_.begin(), entries_.end(), [](Entry* e) { return !e->action; }));
}

int HeadlessPlatform::ArmedTimerCount() const {
  std::lock_guard lock(mutex_);
  // A one-shot timer that has fired still exists but is not armed, so it counts in TimerCount and
  // not here.
  return int(std::count_if(entries_.begin(), entries_.end(),
                           [](Entry* e) { return !e->action && e->due >= 0; }));
}

}  // namespace host::headless

namespace host::headless {

NativeView* HeadlessPlatform::CreateNativeView(NativeViewClient* client, int width, int height) {
  return new HeadlessNativeView(client, width, height);
}

TextEntry* HeadlessPlatform::CreateTextEntry(NativeView* view, bool multiLine, TextEntryClient* client) {
  return new HeadlessTextEntry(view, multiLine, client);
}

void HeadlessPlatform::ReadKeyboard(KeyboardSnapshot* state) {
  if (state == nullptr) return;
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  *state = keyboard_;
}

void HeadlessPlatform::SetKeyboard(const KeyboardSnapshot& state) {
  std::lock_guard<std::recursive_mutex> hold(mutex_);
  keyboard_ = state;
}

int32_t HeadlessPlatform::PopUpMenu(const PopUpRequest& request) {
  // Recorded before the checks, so a request without a menu is kept too.
  popUps_.push_back(request);
  if (request.menu == nullptr) return -1;
  int32_t chosen = popUpHandler ? popUpHandler(request) : -1;
  // A handler's index outside the menu counts as no choice: with 3 items only 0 to 2 pass.
  if (chosen < 0 || chosen >= request.menu->Count()) return -1;
  MenuItem* item = request.menu->ItemAt(chosen);
  // A disabled item or a separator cannot be chosen.
  if (item == nullptr || item->IsSeparator() || !item->IsEnabled()) return -1;
  return chosen;
}

}  // namespace host::headless
