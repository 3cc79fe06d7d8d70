/*
 * Ties one window to the chain of command: commands and menu updates are answered from the state
 * of itsWindow, and what the director cannot handle goes up to CBureaucrat. The window pointer may
 * be null, so the methods test it before use. Activation moves the command target to the director
 * and deactivation hands it to the supervisor. Closing runs from CloseWindow through Close to
 * DeleteSelf, which deletes the object, so callers must not touch a director after a successful
 * close. itsTemporarilyHidden, shared by the show, hide and placement methods, separates a window
 * hidden by HideOrRestore from one hidden otherwise.
 */
#include "framework/Director.h"

#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/EventModifiers.h"
#include "framework/FrameworkCommands.h"
#include "framework/Window.h"
#include "host/Keyboard.h"

SPIRELLE_REGISTER_CLASS(CDirector, CBureaucrat)

namespace {
// The titles of the full-screen command.
constexpr int32_t kFullScreenTitles = 3001, kEnterFullScreen = 15, kLeaveFullScreen = 16;
}  // namespace

CDirector::CDirector(CBureaucrat* supervisor, bool floating)
    : CBureaucrat(supervisor), itsFloating(floating) {
  // Without a supervisor, or before the application object exists, the director enters neither
  // list.
  if (supervisor != nullptr && gApplication != nullptr) {
    if (floating)
      gApplication->AddFloatingDirector(this);
    else
      gApplication->AddDirector(this);
  }
}

CDirector::~CDirector() {
  // Only a window supervised by this director is deleted with it; another one is left alone. The
  // call resolves to CDirector's own OwnsWindow here, since derived parts are already destroyed.
  if (itsWindow != nullptr && OwnsWindow(itsWindow)) {
    CWindow* window = itsWindow;
    // Cleared before the delete, so that anything the window's destructor calls back finds a
    // director without a window instead of one half destroyed.
    itsWindow = nullptr;
    delete window;
  }
  if (gApplication != nullptr) {
    // Whatever this director still supervised falls back to the
    // application rather than keep a supervisor that is gone.
    gApplication->ReleaseSupervisedDirectors(this);
    gApplication->UnregisterDirector(this);
  }
}

void CDirector::Notify(CBureaucrat*, NoticeCode, intptr_t, intptr_t, intptr_t) {}

bool CDirector::IsFrontmost() {
  return itsWindow != nullptr && (itsWindow->IsMainWindow() || itsWindow->IsKeyWindow());
}

bool CDirector::LeaveFullScreenOnEscape(int32_t keyCode) {
  if (keyCode != host::kKeyEscape || itsWindow == nullptr || !itsWindow->IsFullScreen()) return false;
  itsWindow->ToggleFullScreen();
  return true;
}

void CDirector::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  // A null record skips the Escape test but is still passed up the chain.
  if (key != nullptr && LeaveFullScreenOnEscape(key->keyCode)) return;
  CBureaucrat::DoKeyDown(key, modifiers);
}

// Returning true ends the command here. A case whose condition fails breaks out of the switch
// instead, so the supervisor chain still gets the command.
bool CDirector::DoCommand(CommandNumber command, void* argument) {
  CWindow* w = itsWindow;
  switch (command) {
    case kCmdClose:
      if (w != nullptr && w->IsClosable() && !w->IsFloating()) {
        w->DoCloseBox();
        return true;
      }
      break;
    case kCmdMinimize:
      if (w != nullptr && w->CanMiniaturize()) {
        w->SetMiniaturized(true);
        return true;
      }
      break;
    case kCmdZoom:
      if (w != nullptr && w->CanZoom() && !w->IsMiniaturized()) {
        w->Zoom();
        return true;
      }
      break;
    case kCmdFullScreen:
      if (w != nullptr && w->CanFullScreen()) {
        w->ToggleFullScreen();
        return true;
      }
      break;
    case kCmdNextTab:
    case kCmdPreviousTab:
    case kCmdMoveTabToNewWindow:
      if (w != nullptr && w->HasSeveralTabs()) {
        if (command == kCmdNextTab)
          w->SelectNextTab();
        else if (command == kCmdPreviousTab)
          w->SelectPreviousTab();
        else
          w->MoveTabToNewWindow();
        return true;
      }
      break;
    case kCmdMergeAllWindows:
      if (w != nullptr && w->CanMergeAllWindows()) {
        w->MergeAllWindows();
        return true;
      }
      break;
    case kCmdToggleTabBar:
      // The command counts as handled even with several tabs, when nothing changes. Otherwise
      // HasTabs must be read before the toggle: with no bar shown the application is told true,
      // and then the bar appears.
      if (w != nullptr && w->CanUseTabs()) {
        // With several tabs the bar cannot be hidden. Otherwise the
        // application's switch takes the state the bar is toggled to, so
        // the next new window shows it the same way.
        if (!w->HasSeveralTabs()) {
          if (gApplication != nullptr) gApplication->SetTabBarShown(!w->HasTabs());
          w->ToggleTabBar();
        }
        return true;
      }
      break;
    case kCmdShowAllTabs:
      if (w != nullptr && w->CanUseTabs()) {
        w->ToggleTabOverview();
        return true;
      }
      break;
    default:
      break;
  }
  return CBureaucrat::DoCommand(command, argument);
}

void CDirector::UpdateMenus() {
  // The chain goes first, so what this director sets for its own window is applied after the
  // settings of its supervisors.
  CBureaucrat::UpdateMenus();
  if (gDesktop != nullptr && (gDesktop->IsModalRunning() || !gDesktop->IsAppActive())) return;
  CWindow* w = itsWindow;
  if (w == nullptr || w->IsFloating() || !w->IsNSWindowVisible() || gBartender == nullptr) return;
  CBartender& bar = *gBartender;
  const bool fullScreen = w->IsFullScreen();
  if (!HasSheet() && w->IsClosable()) bar.EnableCommand(kCmdClose);
  if (w->CanZoom() && !w->IsMiniaturized() && !fullScreen) bar.EnableCommand(kCmdZoom);
  if (w->CanMiniaturize() && !fullScreen) bar.EnableCommand(kCmdMinimize);
  // The window's Window-menu item (and its dock-menu item) shows it current.
  if (w->IsMainWindow()) w->MarkWindowMenuItemCurrent();
  if (w->CanFullScreen()) {
    // The title names what the command would do next: string 16 while in full screen, string 15
    // otherwise.
    bar.SetCommandTitleFromResource(kCmdFullScreen, kFullScreenTitles, fullScreen ? kLeaveFullScreen : kEnterFullScreen);
    bar.EnableCommand(kCmdFullScreen);
  }
  if (w->HasSeveralTabs()) {
    bar.EnableCommand(kCmdNextTab);
    bar.EnableCommand(kCmdPreviousTab);
    bar.EnableCommand(kCmdMoveTabToNewWindow);
  }
  if (w->CanUseTabs()) {
    // With several tabs the item is not enabled here, matching DoCommand, which leaves the bar
    // alone then; the check mark is still brought up to date.
    if (!w->HasSeveralTabs()) bar.EnableCommand(kCmdToggleTabBar);
    bar.SetCommandChecked(kCmdToggleTabBar, w->HasTabs());
    bar.EnableCommand(kCmdShowAllTabs);
  }
  if (w->CanMergeAllWindows()) bar.EnableCommand(kCmdMergeAllWindows);
}

void CDirector::SelectFirstTarget() {
  if (itsWindow != nullptr) itsWindow->SelectFirstTabTarget();
}

void CDirector::AppDeactivated() {}
void CDirector::AppActivated() {}

int32_t CDirector::Close(bool /*quitting*/, bool /*closeWithoutAsking*/) {
  // No question is asked and both arguments are ignored; a refusal here means only that a deletion
  // is already under way.
  return DeleteSelf() ? kCloseClosed : kCloseRefused;
}

bool CDirector::DeleteSelf() {
  if (itsClosing) return false;
  // Set before the dialogs are closed, so a call that comes back here during that step answers
  // false instead of deleting the object twice.
  itsClosing = true;
  // The dialogs this director supervises close with it (a document's
  // dialog acts on the document); they close first, while this director is
  // still whole.
  if (gApplication != nullptr) gApplication->CloseSupervisedDialogs(this);
  // The object must come from new, and no member may be used after this line.
  delete this;
  return true;
}

// The mark is stored even when the window is not told. Clearing it never cancels a quit, since
// only a true value reaches that test.
void CDirector::SetDirty(bool dirty, bool updateWindow) {
  itsDirty = dirty;
  if (updateWindow && itsWindow != nullptr) itsWindow->SetDocumentEdited(dirty);
  // New changes while a save question is on screen end a pending quit.
  if (dirty && gDesktop != nullptr && gDesktop->HasDocumentWithSheet() && gApplication != nullptr)
    gApplication->CancelQuit();
}

bool CDirector::IsDirty() const { return itsDirty; }

bool CDirector::CanCloseWindow() { return itsWindow == nullptr || itsWindow->CanClose(); }

void CDirector::SupervisorWillChange(CBureaucrat*) {}
void CDirector::SupervisorChanged() {}

bool CDirector::HasSheet() { return itsWindow != nullptr && itsWindow->HasSheet(true); }

void CDirector::HideWindow() {
  if (itsWindow == nullptr) return;
  itsWindow->HideWindow(0);
  itsTemporarilyHidden = 0;
}

void CDirector::ShowWindow() {
  if (itsWindow == nullptr) return;
  itsWindow->ShowWindow();
  itsTemporarilyHidden = 0;
}

// Goes through the virtual methods, so overrides take part and the temporary mark is cleared
// either way.
void CDirector::ToggleWindowShown() {
  if (itsWindow == nullptr) return;
  if (itsWindow->IsNSWindowVisible())
    HideWindow();
  else
    ShowWindow();
}

// Works as a pair of calls: the first hides and sets the mark, the second shows and clears it.
// After HideWindow the mark is 0, so a call here leaves the window hidden.
void CDirector::HideOrRestore() {
  if (itsWindow == nullptr) return;
  if (itsWindow->IsNSWindowVisible()) {
    itsWindow->HideWindow(0);
    itsTemporarilyHidden = 1;
  } else if (itsTemporarilyHidden != 0) {
    itsWindow->ShowWindow();
    itsTemporarilyHidden = 0;
  }
}

int32_t CDirector::IsTemporarilyHidden() const { return itsTemporarilyHidden; }

void CDirector::SelectWindow() {
  if (itsWindow != nullptr) itsWindow->Select();
  // Cleared even without a window, unlike in HideWindow and ShowWindow, which return early.
  itsTemporarilyHidden = 0;
}

void CDirector::MoveWindowTo(const IntPoint& point) {
  if (itsWindow != nullptr) itsWindow->MoveWindowTo(point.h, point.v);
  SelectWindow();
}

void CDirector::GetWindowPlacement(CWindowPlacement* placement) {
  if (placement == nullptr) return;
  placement->anchored = false;
  placement->positionInitialized = true;
  if (itsWindow == nullptr) {
    placement->hidden = true;
    placement->top = placement->left = placement->height = placement->width = 0;
    return;
  }
  placement->hidden = !itsWindow->IsNSWindowVisible();
  IntPoint origin{0, 0};
  itsWindow->GetContentOrigin(&origin);
  placement->top = origin.v;
  placement->left = origin.h;
  if (itsWindow->IsResizable()) {
    int32_t width = 0, height = 0;
    itsWindow->GetWindowContentSize(&width, &height);
    placement->width = width;
    placement->height = height;
  } else {
    // A size of 0 makes SetWindowPlacement skip the sizing, so a fixed 300 by 200 window is only
    // moved when restored.
    placement->width = placement->height = 0;
  }
}

void CDirector::SetWindowPlacement(CWindowPlacement* placement) {
  if (placement == nullptr || itsWindow == nullptr) return;
  if (placement->positionInitialized) {
    itsWindow->MoveWindowTo(placement->left, placement->top);
    const bool resizable = itsWindow->IsResizable();
    if (resizable && placement->width > 0 && placement->height > 0)
      itsWindow->SizeWindow(placement->width, placement->height, false, 0, -1, -1);
    // Comes after the move and the sizing, because the fit has to judge the final frame.
    itsWindow->FitOnScreen(resizable);
  }
  if (placement->hidden)
    itsWindow->HideWindow(0);
  else
    itsWindow->Select();
  // Written back into the caller's record: one that came in without a position leaves marked as
  // having one.
  placement->positionInitialized = true;
  itsTemporarilyHidden = 0;
}

void CDirector::GetStaggerOffset(IntPoint* offset) {
  if (offset == nullptr) return;
  if (itsWindow != nullptr)
    itsWindow->GetFrameInsetSize(offset);
  else
    *offset = IntPoint{20, 20};
  // Added to the vertical part only: without a window and with a menu bar 24 high, the offset is
  // 20 across and 44 down.
  if (gBartender != nullptr) offset->v += gBartender->GetMenuBarHeight();
}

bool CDirector::IsNavigationBusy() { return false; }

void CDirector::PrepareWindow(CWindow*) {}
void CDirector::WindowShownChanged() {}

void CDirector::WindowActivated() {
  // A director already in the command chain leaves the current target as it is, so activation does
  // not take the target from an object below it.
  if (itsWindow == nullptr || itsWindow->IsFloating() || IsInCommandChain() || HasSheet()) return;
  BecomeTarget();
}

int32_t CDirector::WindowDeactivated() {
  // Only a target that is this very director is handed on; with another target, or without a
  // supervisor, the answer is 1 and the target stays.
  if (gCommandTarget == this) return GetSupervisor() != nullptr ? int32_t(GetSupervisor()->BecomeTarget()) : 1;
  return 1;
}

void CDirector::CloseWindow(CWindow* window) {
  if (window == nullptr) return;
  // Takes in every window passed to a floating director, not just its own. Once the application no
  // longer runs, the normal closing below applies.
  if (itsFloating && gApplication != nullptr && gApplication->IsRunning()) {
    window->HideWindow(0);
    return;
  }
  if (window != itsWindow) {
    delete window;
    // With a window of its own the director lives on; without one, the deleted window was its last
    // reason to stay and it closes too.
    if (itsWindow != nullptr) return;
  }
  // A deleted director is not touched again.
  if (Close(false, false) == 0) itsTemporarilyHidden = 0;
}

bool CDirector::OwnsWindow(CWindow* window) { return window != nullptr && window->GetSupervisor() == this; }

// OwnsWindow answers false for null, which keeps the second test from reaching a missing window.
bool CDirector::IsWindowActive() { return OwnsWindow(itsWindow) && itsWindow->IsActive(); }
