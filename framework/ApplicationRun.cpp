// The running life of the application object: the run loop, error alerts,
// the start-up timer, and the cooperative quit and close-all procedures
// that close directors one at a time and poll from a main-loop timer while
// a question waits for its answer.
#include <string>

#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/Bundle.h"
#include "host/Process.h"
#include "host/ResourcesDir.h"

namespace {
constexpr double kQuitPollSeconds = 0.2;
}  // namespace

// ---------------------------------------------------------------------------
// Run

void CApplication::Run() {
  try {
    if (itsLoopEntered == 0) {
      try {
        if (gDesktop == nullptr) Initialize();
        itsRunning = 1;
        StartUp();
      } catch (const CException& e) {
        ReportError(&e);
        itsRunning = 0;
      }
    }
    if (itsRunning == 0) return;
    itsLoopEntered = 1;
    if (itsRunning != 0) host::RunMainLoop();
  } catch (const CException& e) {
    ReportError(&e);
  } catch (int32_t code) {
    CException e(0, code, 0, 0);
    ReportError(&e);
  } catch (...) {
    CException e(0, kParameterError, 0, 0);
    ReportError(&e);
  }
}

void CApplication::StartUp() {}

int32_t CApplication::OpenFile(CFileSystemObject*, int32_t, void*) { return 0; }


// ---------------------------------------------------------------------------
// Errors

void CApplication::ReportError(const CException* exception) {
  if (exception == nullptr || exception->GetKind() == -1) return;
  if (gAppInactive) {
    Beep();
    return;
  }
  ShowErrorAlert(exception->GetCode(), exception->GetStringListID(), exception->GetStringIndex());
}

void CApplication::ShowErrorAlert(ErrorCode code, int32_t listId, int32_t index) {
  xCFStringHandler message;
  if (itsLoopEntered != 0) {
    message.SetResString(kStrListErrorAlert, 2);
  } else {
    // The error happened during start-up: name the program.
    message.SetResString(kStrListErrorAlert, 1);
    if (itsAppName != nullptr) message.Append(itsAppName);
    message.AppendResString(kStrListSeparators, 5);
  }
  message.AppendResString(kStrListErrorAlert, 3);
  xCFStringHandler own;
  LoadResString(&own, listId, index);
  if (!own.IsEmpty())
    message.Append(&own);
  else
    message.AppendResString(kStrListErrorAlert, 5);

  xCFStringHandler informative;
  informative.SetResString(kStrListErrorAlert, 4);
  informative.AppendNumber(0, false, double(code));

  // A critical alert with one button (the alert routine's default title).
  RunAlertDialog(kAlertKindCritical, &message, &informative, nullptr, nullptr, nullptr);
}

void CApplication::GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message,
                                          xCFStringHandler* informative, int32_t alertId,
                                          const xCFStringHandler* value1,
                                          const xCFStringHandler*, const xCFStringHandler*) {
  if (alertId == 1001) {
    if (kind) *kind = 0;
    if (message) message->SetResString(kStrListAppAlerts, 5);
    if (informative) {
      informative->SetResString(kStrListAppAlerts, 6);
      if (value1 != nullptr) informative->Append(value1);
    }
  } else if (alertId == 1000) {
    if (kind) *kind = 0;
    if (message) message->SetResString(kStrListAppAlerts, 4);
  }
}

void CApplication::ErrorHook(int32_t, int32_t, const xCFStringHandler*, const xCFStringHandler*,
                             const xCFStringHandler*) {}

// ---------------------------------------------------------------------------
// Splash screen and timers

void CApplication::CloseSplashScreen() {
  if (itsStartUpTimer != nullptr) {
    XEventTimer* timer = itsStartUpTimer;
    itsStartUpTimer = nullptr;
    timer->Stop();
    if (itsEventTimers != nullptr) itsEventTimers->Remove(timer);
    delete timer;
  }
  if (itsSplashScreen != nullptr) {
    CDirector* splash = itsSplashScreen;
    itsSplashScreen = nullptr;
    delete splash;
  }
}

void CApplication::WillFinishLaunching() {
  if (itsSplashScreen == nullptr) CloseSplashScreen();
}

void CApplication::StartTimers() {
  if (itsEventTimers == nullptr) return;
  auto* timer = new XEventTimer(true);
  timer->SetCallback(this, &CApplication::StartUpTick, 0);
  // Two seconds after the start: a splash fired at the loop's first turn
  // was hidden before it had ever reached the screen.
  timer->Install(0, 2.0, 2.0);
  itsEventTimers->Append(timer);
  itsStartUpTimer = timer;
}

void CApplication::StartUpTick(void* userData, int32_t, XEventTimer*) {
  auto* app = static_cast<CApplication*>(userData);
  if (app == nullptr) return;
  CDirector* splash = app->itsSplashScreen;
  if (splash == nullptr) return;
  // A splash screen whose window is visible is hidden at this tick and
  // deleted at the next; one without a visible window is deleted at once.
  if (CWindow* window = splash->GetWindow(); window != nullptr && window->IsNSWindowVisible()) {
    splash->HideWindow();
    return;
  }
  app->CloseSplashScreen();
}

void CApplication::QuitTick(void* userData, int32_t, XEventTimer*) {
  auto* app = static_cast<CApplication*>(userData);
  if (app == nullptr) return;
  if (app->itsQuit.waitingForAnswer || app->itsQuit.finalHookPending || app->itsQuit.resumed)
    app->ProcessQuit(true);
}

void CApplication::CloseAllTick(void* userData, int32_t, XEventTimer*) {
  auto* app = static_cast<CApplication*>(userData);
  if (app == nullptr) return;
  if (app->itsCloseAll.waitingForAnswer || app->itsCloseAll.resumed) app->CloseAllWindows(true, true);
}

void CApplication::ActivationTick(void* userData, int32_t, XEventTimer*) {
  // Activates the window held as user data, or lets the desktop resume.
  ActivateWindowOrDesktop(static_cast<CWindow*>(userData));
}

void CApplication::MenuUpdateTick(void*, int32_t, XEventTimer*) {
  // Keys and the menus' look follow the chain without a menu being opened.
  // A menu that is up is left as its own update made it.
  if (gAppInactive || gCommandTarget == nullptr || gBartender == nullptr) return;
  if (gBartender->IsUpdateDeferred()) return;
  gBartender->UpdateMenuBar();
}

// ---------------------------------------------------------------------------
// Termination

void CApplication::PrepareTermination() {
  ReleaseTerminationPool();
  // Older systems needed a clean-up scope kept while a termination is
  // answered; this platform needs none.
}

void CApplication::ReleaseTerminationPool() { itsTerminationPoolKept = false; }

bool CApplication::AnyQuitFlag() const {
  return itsQuit.waitingForAnswer || itsQuit.windowNeedsAttention || itsQuit.finalHookPending ||
         itsQuit.resumed;
}

bool CApplication::AnyCloseAllFlag() const {
  return itsCloseAll.waitingForAnswer || itsCloseAll.windowNeedsAttention || itsCloseAll.resumed;
}

bool CApplication::ModalOtherThanTheSplash() const {
  if (gDesktop == nullptr || !gDesktop->IsModalRunning()) return false;
  CWindow* splashWindow = itsSplashScreen != nullptr ? itsSplashScreen->GetWindow() : nullptr;
  for (CWindow* w = gDesktop->FindPreviousWindow(kWindowsModal, true, nullptr); w != nullptr;
       w = gDesktop->FindPreviousWindow(kWindowsModal, true, w))
    if (w != splashWindow) return true;
  // A modal run of its own (an alert) with no modal window listed.
  return splashWindow == nullptr || !splashWindow->IsNSWindowVisible();
}

int32_t CApplication::ProcessQuit(bool resume) {
  if (itsQuitTimer != nullptr) itsQuitTimer->Stop();
  const uint8_t wasRunning = itsRunning;
  enum class Next { kCloseLoop, kDecide, kFinish } next = Next::kCloseLoop;
  bool force = false;

  if (wasRunning == 0) {
    next = Next::kFinish;
  } else {
    itsRunning = 0;
    itsQuit = QuitFlags();
    if (!resume) {
      // A running modal window cancels the quit; a document window showing
      // a sheet is brought forward and the quit waits for it.
      if (ModalOtherThanTheSplash()) {
        itsRunning = 1;
        next = Next::kDecide;
      } else if (gDesktop != nullptr && gDesktop->HasDocumentWithSheet()) {
        itsRunning = 1;
        if (CWindow* w = gDesktop->FindVisibleDirectorWindow()) {
          w->Select();
        } else {
          itsQuit.windowNeedsAttention = 1;
          if (CWindow* sheetWindow = gDesktop->FindDocumentWindowWithSheet()) sheetWindow->Select();
        }
        next = Next::kDecide;
      } else {
        // The documents still open record themselves as they close.
        ClearRememberedDocuments();
        int32_t answer = ConfirmQuit(CountDirtyDocuments());
        if (answer == 0) {
          itsRunning = 1;
          next = Next::kDecide;
        } else {
          force = answer == 2;
        }
      }
    }
  }

  if (next == Next::kCloseLoop) {
    // The splash is not a director the quit can close one by one: it goes
    // first, or it would stay the top window the loop below comes back to.
    if (itsSplashScreen != nullptr) CloseSplashScreen();
    for (CDirector* d = GetActiveDirector(true); d != nullptr && next == Next::kCloseLoop;
         d = GetActiveDirector(true)) {
      if (d->HasSheet()) {
        itsRunning = 1;
        itsQuit.windowNeedsAttention = 1;
        next = Next::kDecide;
        break;
      }
      int32_t r = d->Close(true, force);
      if (r == kCloseBusyWithSheet) {
        itsRunning = 1;
        itsQuit.windowNeedsAttention = 1;
        next = Next::kDecide;
      } else if (r == kCloseQuestionShown) {
        itsRunning = 1;
        itsQuit.waitingForAnswer = 1;
        next = Next::kDecide;
      } else if (r == kCloseRefused) {
        itsRunning = 1;
        next = Next::kDecide;
      } else if (itsRunning != 0) {
        next = Next::kDecide;
      }
    }
  }

  if (next == Next::kCloseLoop) {
    // No director is left.
    if (itsRunning != 0) {
      next = Next::kDecide;
    } else {
      itsRunning = 1;
      itsQuit.finalHookPending = 1;
      if (QuitHook()) {
        itsRunning = 0;
        itsQuit.finalHookPending = 0;
        next = Next::kFinish;
      } else {
        next = Next::kDecide;
      }
    }
  }

  if (next == Next::kDecide) {
    if ((itsQuit.waitingForAnswer || itsQuit.finalHookPending || itsQuit.resumed) &&
        itsQuitTimer != nullptr)
      itsQuitTimer->SetNextFireTime(kQuitPollSeconds);
    if (itsQuit.waitingForAnswer || itsQuit.windowNeedsAttention || itsQuit.finalHookPending)
      return kQuitLater;
    ReleaseTerminationPool();
    host::ReplyToTermination(false);
    return kQuitCancel;
  }

  // Finish.
  if (wasRunning != 0) {
    RefreshAuxiliary(0);
    SaveSettings(itsSettingsKind, 3);
  }
  CloseDirectorListAtFinish(itsDirectors);
  CloseDirectorListAtFinish(itsFloatingDirectors);
  if (itsEventTimers != nullptr) {
    for (int32_t i = 1; i <= itsEventTimers->GetCount(); ++i)
      if (XEventTimer* t = itsEventTimers->GetItem(i)) t->Stop();
  }
  ReleaseTerminationPool();
  host::ReplyToTermination(true);
  return kQuitNow;
}

// Closes the list's directors from the last towards the first, stopping at
// the first answer other than "closed" (a document answers 2, so the walk
// ends at the first document). A closed director leaves the list, which is
// deleted with its last entry: the list is looked up again each time.
void CApplication::CloseDirectorListAtFinish(CPtrArray<CDirector>* list) {
  bool floating = list == itsFloatingDirectors;
  if (list == nullptr) return;
  for (int32_t i = list->GetCount(); i >= 1; --i) {
    CPtrArray<CDirector>* current = floating ? itsFloatingDirectors : itsDirectors;
    if (current == nullptr || i > current->GetCount()) break;
    CDirector* d = current->GetItem(i);
    if (d == nullptr) continue;
    if (d->Close(true, true) != kCloseClosed) break;
  }
}

bool CApplication::QuitHook() { return true; }

int32_t CApplication::ConfirmQuit(int32_t) { return 1; }

void CApplication::ResumeQuit() {
  if (itsQuit.windowNeedsAttention) {
    itsQuit.resumed = 1;
    if (itsQuitTimer != nullptr) itsQuitTimer->SetNextFireTime(0);
  } else if (itsCloseAll.windowNeedsAttention) {
    itsCloseAll.resumed = 1;
    if (itsCloseAllTimer != nullptr) itsCloseAllTimer->SetNextFireTime(0);
  }
}

void CApplication::CancelQuit() {
  itsRunning = 1;
  if (AnyQuitFlag()) {
    ReleaseTerminationPool();
    host::ReplyToTermination(false);
    if (itsQuitTimer != nullptr) itsQuitTimer->Stop();
  }
  itsQuit = QuitFlags();
  if (AnyCloseAllFlag() && itsCloseAllTimer != nullptr) itsCloseAllTimer->Stop();
  itsCloseAll = CloseAllFlags();
}

void CApplication::CloseAllWindows(bool resume, bool dirtyFirst) {
  if (itsCloseAllTimer != nullptr) itsCloseAllTimer->Stop();
  if (itsRunning != 1 || AnyQuitFlag()) return;
  itsCloseAll = CloseAllFlags();
  bool arm = false;
  bool decide = false;
  if (!resume && gDesktop != nullptr) {
    if (ModalOtherThanTheSplash()) {
      decide = true;
    } else if (gDesktop->HasDocumentWithSheet()) {
      if (CWindow* w = gDesktop->FindVisibleDirectorWindow()) {
        w->Select();
      } else {
        itsCloseAll.windowNeedsAttention = 1;
        if (CWindow* sheetWindow = gDesktop->FindDocumentWindowWithSheet()) sheetWindow->Select();
      }
      decide = true;
    }
  }
  CDirector* d = decide ? nullptr : GetActiveDirector(dirtyFirst);
  if (d == nullptr && !decide) return;
  while (d != nullptr && !decide) {
    if (d->HasSheet()) {
      itsCloseAll.windowNeedsAttention = 1;
      decide = true;
      break;
    }
    int32_t r = d->Close(false, false);
    if (r == kCloseRefused) {
      decide = true;
    } else if (r == kCloseBusyWithSheet) {
      itsCloseAll.windowNeedsAttention = 1;
      decide = true;
    } else if (r == kCloseQuestionShown) {
      itsCloseAll.waitingForAnswer = 1;
      arm = true;
      decide = true;
    } else {
      d = GetActiveDirector(dirtyFirst);
      if (d == nullptr) return;
    }
  }
  if (!arm && !itsCloseAll.waitingForAnswer && !itsCloseAll.resumed) return;
  if (itsCloseAllTimer != nullptr) itsCloseAllTimer->SetNextFireTime(kQuitPollSeconds);
}

void CApplication::RefreshAuxiliary(int32_t) {}

void CApplication::SaveSettings(int32_t, int32_t) {}

bool CApplication::Relaunch(bool launch) {
  std::string path = host::SafeJoin(host::ResourcesDir(), "AppRestarter.app");
  if (path.empty() || !host::IsExecutableFile(path)) return false;
  if (launch) host::SpawnDetached(path);
  return true;
}
