/*
 * Answers which windows are open, in what order and of what category, and switches their
 * activation when the application or a dialog takes over. Native windows come from two bridge
 * services, a front-to-back list and a plain window list; Matching filters them by visibility,
 * category and tabbing, and the finders for framework windows build on it. Nothing found is
 * stored: every query walks the windows afresh, so an index or count holds only until windows
 * open, close or change order. The state kept here is the application-active flag, which the
 * dialog hooks at the end switch as well.
 */
#include "framework/Desktop.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Decorator.h"
#include "framework/Director.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"

SPIRELLE_REGISTER_CLASS(CDesktop, CBureaucrat)

namespace {

// Resource texts of the desktop.
constexpr int32_t kUntitledList = 3001, kUntitledIndex = 1;

// Each service is a function pointer that may be null, so callers test it before use.
const WindowBridgeServices& Bridge() { return GetWindowBridgeServices(); }

// On screen: shown and not miniaturised (a miniaturised window leaves the
// screen's list).
bool OnScreen(NativeWindowBridge* w) { return w != nullptr && w->IsVisible() && !w->IsMiniaturized(); }

// Without the service the list is empty, so walks find nothing and counts are 0.
std::vector<NativeWindowBridge*> FrontToBack() {
  return Bridge().frontToBack != nullptr ? Bridge().frontToBack() : std::vector<NativeWindowBridge*>{};
}

std::vector<NativeWindowBridge*> WindowList() {
  return Bridge().windowList != nullptr ? Bridge().windowList() : std::vector<NativeWindowBridge*>{};
}

// The framework windows of a walk that match, after the given window
// (everything up to and including it skipped).
std::vector<CWindow*> Matching(const std::vector<NativeWindowBridge*>& walk, bool visibleOnly, int32_t category,
                               bool onlyTabbable, CWindow* after) {
  std::vector<CWindow*> out;
  // With no window to start after, the walk counts as already past it and matching begins at the
  // first window.
  bool passed = after == nullptr;
  for (NativeWindowBridge* native : walk) {
    // Visibility is tested before the search for the starting window. If that window is hidden in
    // a visible-only walk, it is never met and the result is empty.
    if (visibleOnly && !OnScreen(native)) continue;
    CWindow* w = GetCWindowOfNSWindow(native);
    if (w == nullptr) continue;
    // The starting window is recognised before the category test, so it may itself belong to
    // another category.
    if (!passed) {
      passed = w == after;
      continue;
    }
    if (!CDesktop::MatchesCategory(w, category)) continue;
    if (onlyTabbable && !w->AllowsTabbing()) continue;
    out.push_back(w);
  }
  return out;
}

// The direction also decides visibility: front to back covers windows on screen only, while the
// other walk includes hidden and miniaturised ones.
std::vector<CWindow*> Walk(bool frontToBack, bool onlyTabbable, int32_t category) {
  return frontToBack ? Matching(FrontToBack(), true, category, onlyTabbable, nullptr)
                     : Matching(WindowList(), false, category, onlyTabbable, nullptr);
}

bool FrameContains(NativeWindowBridge* native, const IntPoint& point) {
  // The help window (the floating helper's tip) lets the pointer through to
  // the window under it.
  if (const CWindow* w = GetCWindowOfNSWindow(native); w != nullptr && w->GetKind() == kWindowKindHelper)
    return false;
  // Converts the frame to the global coordinates the point uses. Right and bottom edges are
  // excluded, so a point on the border between two adjoining windows belongs to just one of them.
  const IntRect r = CocoaScreenRectToGlobal(native->GetFrame());
  return point.h >= r.left && point.h < r.right && point.v >= r.top && point.v < r.bottom;
}

}  // namespace

// gApplication is read at construction, so the application has to be set before the desktop is
// made.
CDesktop::CDesktop() : CBureaucrat(gApplication) {}

CDesktop::~CDesktop() = default;

// Combines the native level and style with the framework's own flags. A window without a native
// one is judged as normal level with no style bits. A window can fall outside the specific
// categories: one at the floating level that is neither floating, raised nor a sheet by the
// framework's flags matches just kWindowsAny.
bool CDesktop::MatchesCategory(CWindow* window, int32_t category) {
  if (window == nullptr) return false;
  NativeWindowBridge* native = window->GetNSWindowBridge();
  const int32_t level = native != nullptr ? native->GetLevel() : kWindowLevelNormal;
  const uint32_t mask = native != nullptr ? native->GetStyleMask() : 0;
  switch (category) {
    case kWindowsDocument:
    case kWindowsDocument2:
    case kWindowsDocument3:
      return level == kWindowLevelNormal && !window->IsFloating() && !window->IsRaisedLevel() && !window->IsSheet();
    case kWindowsFloating:
      return (level == kWindowLevelFloating || (mask & kWindowStyleUtility) != 0) && window->IsFloating();
    case kWindowsModal:
    case kWindowsModal8:
      // A raised window qualifies at any native level, but sheets and document-modal windows do
      // not.
      return (level == kWindowLevelModalPanel || window->IsRaisedLevel()) && !window->IsSheet() &&
             (mask & kWindowStyleDocModal) == 0;
    case kWindowsSheet:
      return window->IsSheet();
    case kWindowsAny:
      return true;
    default:
      // An unknown category matches nothing, so walks with it come back empty.
      return false;
  }
}

// ---- Walks.

CWindow* CDesktop::FindNextWindow(int32_t category, CWindow* after) {
  // Looks strictly behind the given window, so passing each result back in steps through the
  // category from front to back.
  const std::vector<CWindow*> found = Matching(FrontToBack(), true, category, false, after);
  return found.empty() ? nullptr : found.front();
}

// Also returns native windows that have no framework window, which FindNextWindow leaves out.
NativeWindowBridge* CDesktop::FindNextNSWindow(NativeWindowBridge* after) {
  bool passed = after == nullptr;
  for (NativeWindowBridge* native : FrontToBack()) {
    if (!OnScreen(native)) continue;
    if (!passed) {
      passed = native == after;
      continue;
    }
    return native;
  }
  return nullptr;
}

CWindow* CDesktop::FindPreviousWindow(int32_t category, bool visibleOnly, CWindow* after) {
  // Follows the order of the window list, not the stacking order, and still takes the first match
  // after the given window.
  const std::vector<CWindow*> found = Matching(WindowList(), visibleOnly, category, false, after);
  return found.empty() ? nullptr : found.front();
}

// Numbers start at 1. Use the same flags and category as in CountWindows, otherwise the index
// refers to a different sequence.
CWindow* CDesktop::GetWindowAt(int32_t n, bool frontToBack, bool onlyTabbable, int32_t category) {
  if (n <= 0) return nullptr;
  const std::vector<CWindow*> found = Walk(frontToBack, onlyTabbable, category);
  return size_t(n) <= found.size() ? found[size_t(n) - 1] : nullptr;
}

int32_t CDesktop::CountWindows(bool frontToBack, bool onlyTabbable, int32_t category) {
  return int32_t(Walk(frontToBack, onlyTabbable, category).size());
}

// Applies the same on-screen test as CountNSWindows, so valid numbers run from 1 to that count.
NativeWindowBridge* CDesktop::GetNSWindowAt(int32_t n) {
  if (n <= 0) return nullptr;
  int32_t i = 0;
  for (NativeWindowBridge* native : FrontToBack())
    if (OnScreen(native) && ++i == n) return native;
  return nullptr;
}

int32_t CDesktop::CountNSWindows() {
  int32_t n = 0;
  for (NativeWindowBridge* native : FrontToBack())
    if (OnScreen(native)) ++n;
  return n;
}

// ---- Special windows.

CWindow* CDesktop::GetTopWindow(bool includeFloating) {
  // Modal windows come before floating ones, and those before documents. A sheet on the window
  // found is returned in its place.
  CWindow* w = GetFrontModalWindow();
  if (w == nullptr && includeFloating) w = GetFrontFloatingWindow();
  if (w == nullptr) w = GetFrontDocumentWindow();
  if (w != nullptr) {
    if (CWindow* sheet = w->GetSheet(false)) return sheet;
  }
  return w;
}

CWindow* CDesktop::GetFrontDocumentWindow() { return FindNextWindow(kWindowsDocument3, nullptr); }

CWindow* CDesktop::GetSecondDocumentWindow() {
  CWindow* front = GetFrontDocumentWindow();
  // A null starting window would mean the front of the walk, so the second search runs only when a
  // front window exists.
  return front != nullptr ? FindNextWindow(kWindowsDocument3, front) : nullptr;
}

CWindow* CDesktop::GetFrontFloatingWindow() { return FindNextWindow(kWindowsFloating, nullptr); }

CWindow* CDesktop::GetFrontModalWindow() { return FindNextWindow(kWindowsModal, nullptr); }

CWindow* CDesktop::GetKeyWindow() {
  return Bridge().keyWindow != nullptr ? GetCWindowOfNSWindow(Bridge().keyWindow()) : nullptr;
}

CWindow* CDesktop::GetMainWindow() {
  return Bridge().mainWindow != nullptr ? GetCWindowOfNSWindow(Bridge().mainWindow()) : nullptr;
}

CWindow* CDesktop::FindDocumentWindowWithSheet() {
  // Looks at visible windows only, while HasDocumentWithSheet also takes in hidden and
  // miniaturised ones.
  for (CWindow* w : Walk(true, false, kWindowsDocument3))
    if (w->HasSheet(true)) return w;
  return nullptr;
}

CWindow* CDesktop::FindVisibleDirectorWindow() {
  for (CWindow* w : Walk(true, false, kWindowsAny)) {
    CDirector* director = w->GetDirector();
    // Decided by the director: it must have a sheet and not be busy with navigation. Windows
    // without a director are passed over.
    if (director != nullptr && director->HasSheet() && !director->IsNavigationBusy()) return w;
  }
  return nullptr;
}

CWindow* CDesktop::FindWindowByMenuCommand(int32_t command) {
  // Command 0 is refused up front, as it would match any document window whose command is 0.
  if (command == 0) return nullptr;
  for (CWindow* w : Walk(false, false, kWindowsDocument3))
    if (w->GetWindowMenuCommand() == command) return w;
  return nullptr;
}

CWindow* CDesktop::FindWindowByTitle(const xCFStringHandler* title) {
  if (title == nullptr || title->IsEmpty()) return nullptr;
  // Hidden and miniaturised documents are searched too, so MakeUniqueWindowTitle does not reuse
  // their titles.
  for (CWindow* w : Walk(false, false, kWindowsDocument3)) {
    xCFStringHandler candidate;
    w->GetTitle(&candidate);
    if (candidate.IsEqualTo(title)) return w;
  }
  return nullptr;
}

// The class name must equal the supervisor's own class name, so a derived class is not found under
// its base's name. A null or empty name accepts any supervisor that casts to a director.
CDirector* CDesktop::FindDirectorByClass(const char* className, bool mustBeDirty, bool frontToBack) {
  const bool anyDirector = className == nullptr || className[0] == '\0';
  for (CWindow* w : Walk(frontToBack, false, kWindowsAny)) {
    CBureaucrat* supervisor = w->GetSupervisor();
    if (supervisor == nullptr) continue;
    CDirector* director = nullptr;
    if (anyDirector) {
      director = CheckedCast<CDirector>(supervisor);
    } else if (std::strcmp(supervisor->GetClassInfo()->name, className) == 0) {
      director = CheckedCast<CDirector>(supervisor);
    }
    if (director == nullptr) continue;
    if (mustBeDirty && !director->IsDirty()) continue;
    return director;
  }
  return nullptr;
}

bool CDesktop::HasDocumentWithSheet() {
  for (CWindow* w : Walk(false, false, kWindowsDocument3))
    if (w->HasSheet(true)) return true;
  return false;
}

// Asks for a native modal window first, then for a visible window of the modal category, which
// also catches raised windows shown without one.
bool CDesktop::IsModalRunning() {
  if (Bridge().modalWindow != nullptr && Bridge().modalWindow() != nullptr) return true;
  return FindPreviousWindow(kWindowsModal, true, nullptr) != nullptr;
}

// With "Report" and "Report 2" open, the base "Report" gives "Report 3". The title is not
// reserved: until a window carries it, another call returns the same one.
void CDesktop::MakeUniqueWindowTitle(xCFStringHandler* out, const xCFStringHandler* base) {
  xCFStringHandler root;
  if (base != nullptr && !base->IsEmpty())
    root.Assign(base);
  else
    root.SetResString(kUntitledList, kUntitledIndex);
  xCFStringHandler candidate(&root);
  for (int32_t number = 2; FindWindowByTitle(&candidate) != nullptr; ++number) {
    // Starts again from the root each time, otherwise the numbers would pile up as in "Report 2
    // 3".
    candidate.Assign(&root);
    candidate.AppendSpace();
    candidate.AppendCString(std::to_string(number).c_str());
  }
  if (out != nullptr) out->Assign(&candidate);
}

void CDesktop::ConstrainAllWindows() {
  for (CWindow* w : Walk(true, false, kWindowsDocument3)) w->ConstrainToScreen();
  for (CWindow* w : Walk(true, false, kWindowsFloating)) w->ConstrainToScreen();
}

void CDesktop::UpdateWindowMenuItems() {
  for (CWindow* w : Walk(false, false, kWindowsDocument3)) w->UpdateWindowMenuItem();
}

bool CDesktop::CanMiniaturizeAny() {
  for (CWindow* w : Walk(true, false, kWindowsDocument3))
    if (w->CanMiniaturize() && !w->IsMiniaturized()) return true;
  return false;
}

void CDesktop::MiniaturizeAll(bool miniaturize) {
  // A window the desktop miniaturises at once leaves the visible list: the
  // count shrinks and the index stays on the next window.
  int32_t n = CountWindows(true, false, kWindowsDocument3);
  // Each pass either lowers n or raises i, so the loop ends. With three windows of which the first
  // cannot be miniaturised, i moves to 2, the second leaves, and the third is then found at index
  // 2.
  for (int32_t i = 1; i <= n;) {
    CWindow* w = GetWindowAt(i, true, false, kWindowsDocument3);
    if (w == nullptr) break;
    if (w->CanMiniaturize()) w->SetMiniaturized(miniaturize);
    if (w->IsMiniaturized())
      --n;
    else
      ++i;
  }
}

void CDesktop::StaggerWindows() {
  const int32_t n = CountWindows(true, true, kWindowsDocument);
  if (n <= 0 || gDecorator == nullptr) return;
  gDecorator->ResetStagger();
  // Goes from the back window to the front one, so the frontmost gets the last stagger position
  // and earlier title bars stay visible behind it. Code 3 is kStaggerAtMost in both directions.
  // The indexes hold as long as placing a window leaves the stacking order alone.
  for (int32_t i = n; i >= 1; --i)
    if (CWindow* w = GetWindowAt(i, true, true, kWindowsDocument)) gDecorator->StaggerWindow(w, 3, 3);
}

// ---- Point lookups.

bool CDesktop::FindWindowAtPoint(const IntPoint& point, CWindow* stop, CWindow** out) {
  // The result can be true with a null window, when the native window under the point has no
  // framework window. Callers must check both.
  if (out != nullptr) *out = nullptr;
  const int32_t count = CountNSWindows();
  for (int32_t n = 1; n <= count; ++n) {
    NativeWindowBridge* native = GetNSWindowAt(n);
    if (native == nullptr) break;
    CWindow* w = GetCWindowOfNSWindow(native);
    // The stop window is tested before the point, so neither it nor anything behind it is
    // reported.
    if (stop != nullptr && w == stop) return false;
    if (FrameContains(native, point)) {
      if (out != nullptr) *out = w;
      return true;
    }
  }
  return false;
}

NativeWindowBridge* CDesktop::FindNSWindowAtPoint(const IntPoint& point, NativeWindowBridge* stop) {
  const int32_t count = CountNSWindows();
  for (int32_t n = 1; n <= count; ++n) {
    NativeWindowBridge* native = GetNSWindowAt(n);
    if (native == nullptr) break;
    if (FrameContains(native, point)) return native;
    // Here the stop window is tested after the point, so it can itself be the result, unlike in
    // FindWindowAtPoint.
    if (stop != nullptr && native == stop) return nullptr;
  }
  return nullptr;
}

// ---- Activation.

void CDesktop::AppActivated() {
  // The flag makes repeated calls harmless to the window state: the front document is activated
  // once per change.
  if (itsAppActive) return;
  itsAppActive = true;
  // The shell's floating helper builds its window again here once it
  // exists.
  CWindow* w = GetFrontDocumentWindow();
  if (w == nullptr) return;
  // An attached sheet is activated in place of its window.
  if (CWindow* sheet = w->GetSheet(true)) w = sheet;
  if (!w->IsActive()) w->Activate();
}

void CDesktop::AppDeactivated() {
  if (!itsAppActive) return;
  itsAppActive = false;
  // The shell's floating helper closes its window here once it exists.
  DeactivateOtherWindows(nullptr);
}

// Also false while a dialog has suspended the desktop, since DeactivateForDialog without a window
// goes through AppDeactivated.
bool CDesktop::IsAppActive() const { return itsAppActive; }

void CDesktop::DeactivateOtherWindows(CWindow* keep) {
  // When the window to keep is floating, the documents stay active beside it. With null, every
  // visible document window is deactivated.
  if (keep != nullptr && keep->IsFloating()) return;
  for (CWindow* w : Walk(true, false, kWindowsDocument3)) {
    if (w == keep) continue;
    if (keep != nullptr && w->IsFloating()) continue;
    w->Deactivate();
  }
}

// Does nothing until a hook has been installed.
void ResetFloatingHelpers() {
  // The shell's floating helper (the help texts of panes) installs the
  // settling itself: its timer stops, a shown help text hides, the hovered
  // pane leaves its hovered state. The view bridge calls the same hook
  // before clicks, wheels and keys.
  if (auto reset = GetViewEventHooks().resetFloatingHelpers) reset();
}

// ---- Suspending and resuming the desktop around dialogs and sheets.

namespace {

// With a window, just that one is deactivated and the application becomes the target. Without one,
// the whole desktop is suspended, and the target is remembered first so that the one restored
// later is the target from before the windows were deactivated.
void DeactivateForDialog(CWindow* window) {
  if (window != nullptr) {
    window->Deactivate();
    if (gApplication != nullptr) gApplication->BecomeTarget();
    return;
  }
  if (gApplication != nullptr) gApplication->RememberCommandTarget();
  if (gDesktop != nullptr) gDesktop->AppDeactivated();
  if (gBartender != nullptr) gBartender->UpdateMenuBar();
  // The cursor is set again here (CApplication::AdjustCursor) once the
  // cursors show on screen.
}

// Undoes DeactivateForDialog and must get the same kind of argument, because the command target is
// remembered and restored only in the case without a window.
void ActivateAfterDialog(CWindow* window) {
  if (window != nullptr) {
    // The window is reactivated only if it is still the front one of its category, so a window
    // that came forward meanwhile is not overridden.
    if (gDesktop != nullptr && (window == gDesktop->GetFrontDocumentWindow() ||
                                window == gDesktop->GetFrontFloatingWindow() ||
                                window == gDesktop->GetFrontModalWindow()))
      window->Activate();
    return;
  }
  // Windows come first and the command target last, so the restored target is what remains after
  // activation.
  if (gDesktop != nullptr) gDesktop->AppActivated();
  if (gBartender != nullptr) gBartender->UpdateMenuBar();
  if (gApplication != nullptr) gApplication->RestoreCommandTarget();
}

}  // namespace

// Installs both functions together, since each relies on the other having run for the same dialog.
void InstallFrameworkDesktopActivation() {
  DesktopActivationHooks hooks;
  hooks.deactivate = &DeactivateForDialog;
  hooks.activate = &ActivateAfterDialog;
  InstallDesktopActivationHooks(hooks);
}
