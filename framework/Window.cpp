/*
 * Implements the window as the root of a view tree, backed by a native window that the installed
 * bridge services create. Geometry is read from the native side in y-up screen coordinates,
 * flipped into global ones and truncated to integers; moving and sizing take the way back.
 * Showing, selecting and activating drive the native window and then tell the director, which also
 * adopts the window at construction and is asked to close it. Size limits, the title and the items
 * in the window and dock menus are kept in step from here. Without a native window, queries give
 * neutral answers and actions on it are skipped.
 */
#include "framework/Window.h"

#include <algorithm>
#include <cmath>

#include "foundation/FileSystemObject.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/MacMenu.h"
#include "framework/Director.h"
#include "framework/EventModifiers.h"
#include "framework/DragObject.h"
#include "framework/Pane.h"
#include "host/Keyboard.h"

SPIRELLE_REGISTER_CLASS(CWindow, CView)

// ---- Bridge services.

NativeWindowBridge::~NativeWindowBridge() = default;

namespace {
WindowBridgeServices gWindowBridge;
int32_t gWindowTabbing = 0;

// Rounds toward zero, so 10.9 gives 10 and -10.9 gives -10. The value has to fit an int32_t, since
// a conversion out of range is undefined.
int32_t Trunc(double value) { return int32_t(std::trunc(value)); }

// Without a getScreens service the list is empty, and the functions built on it then see no
// screens: the bounds are a zero rectangle and the screen look-ups answer -1.
std::vector<NativeScreen> Screens() {
  return gWindowBridge.getScreens != nullptr ? gWindowBridge.getScreens() : std::vector<NativeScreen>{};
}

// The top edge (y-up) of the union of the screens.
double ScreensTop() {
  // This is the height from which the y axis is flipped. With one screen at y 0 and height 900 it
  // is 900; a second one standing on top of it with height 1000 makes it 1900, which shifts the
  // global coordinates of every window. It is therefore computed anew on each call and not kept.
  host::Rect bounds;
  GetScreensBounds(&bounds);
  return bounds.y + bounds.height;
}

}  // namespace

void InstallWindowBridgeServices(const WindowBridgeServices* services) {
  gWindowBridge = services != nullptr ? *services : WindowBridgeServices{};
}

const WindowBridgeServices& GetWindowBridgeServices() { return gWindowBridge; }

void SetAllowsWindowTabbing(bool /*allow*/) {
  // The desktop has no automatic window tabbing to switch on: the flag is
  // cleared and stays so.
  gWindowTabbing = 0;
}

int32_t IsWindowTabbingOn() { return gWindowTabbing; }

// ---- Screens.

void GetScreensBounds(host::Rect* bounds) {
  if (bounds == nullptr) return;
  // Starts as a zero rectangle, which is also the answer when there are no screens.
  IntRect u{0, 0, 0, 0};
  bool any = false;
  for (const NativeScreen& s : Screens()) {
    IntRect r;
    r.left = Trunc(s.frame.x);
    r.bottom = Trunc(s.frame.y);
    r.right = Trunc(s.frame.x + s.frame.width);
    r.top = Trunc(s.frame.y + s.frame.height);
    // Joined as y-up rectangles: top is the larger edge.
    if (!any) {
      // The first screen replaces the zero rectangle instead of being joined with it; otherwise a
      // lone screen beginning at x 1920 would give bounds reaching back to 0.
      u = r;
      any = true;
    } else {
      u.left = std::min(u.left, r.left);
      u.bottom = std::min(u.bottom, r.bottom);
      u.right = std::max(u.right, r.right);
      u.top = std::max(u.top, r.top);
    }
  }
  *bounds = host::Rect{double(u.left), double(u.bottom), double(u.right) - u.left, double(u.top) - u.bottom};
}

// Flips a y-up rectangle about the top of the screens. The right edge comes from the truncated
// left one and the top from the truncated bottom, which keeps whole sizes exact. With the screens'
// top at 900, x 100.6, y 200.5, width 300.5 and height 400 give left 100, right 400 (from 400.5),
// bottom 699 (from 699.5) and top 299.
IntRect CocoaScreenRectToGlobal(const host::Rect& rect) {
  const double top = ScreensTop();
  IntRect r;
  r.left = Trunc(rect.x);
  r.right = Trunc(r.left + rect.width);
  r.bottom = Trunc(top - rect.y);
  r.top = Trunc(r.bottom - rect.height);
  return r;
}

// Both edges count as inside, so a point on the border shared by two screens belongs to the one
// listed first. The answer is a 0-based index into the screen list, or -1 when no screen holds the
// point.
int32_t FindScreenAtCocoaPoint(const host::Point& point) {
  const std::vector<NativeScreen> screens = Screens();
  for (size_t i = 0; i < screens.size(); ++i) {
    const host::Rect& f = screens[i].frame;
    if (point.x >= f.x && point.x <= f.x + f.width && point.y >= f.y && point.y <= f.y + f.height)
      return int32_t(i);
  }
  return -1;
}

// Undoes the flip of CocoaScreenRectToGlobal for one point: with the screens' top at 900, a global
// v of 100 is looked up at y 800.
int32_t FindScreenAtGlobalPoint(const IntPoint& point) {
  return FindScreenAtCocoaPoint(host::Point{double(point.h), ScreensTop() - point.v});
}

int32_t GetFirstScreen() { return Screens().empty() ? -1 : 0; }

CWindow* GetCWindowOfNSWindow(NativeWindowBridge* window) {
  return window != nullptr ? window->GetCWindow() : nullptr;
}

// ---- Construction.

CWindow::CWindow(const IntRect& contentRect, CWindowKind kind, bool inWindowMenu, int32_t sizeLimitKind,
                 bool checkBeforeClose, CDirector* director, WindowStyleFlags styleFlags)
    : CView(nullptr, director), itsKind(kind) {
  SetMouseSensitive(true);
  // This test relies on the order of the kind constants: a kind added between the two ends also
  // becomes floating and always active. For such windows IsActive answers true whatever itsActive
  // holds.
  if (kind >= kWindowKindFloatingPanel && kind <= kWindowKindHelper) {
    itsFloating = itsAlwaysActive = true;
    itsFloatingBehavior = 1;
  } else if (kind == kWindowKindModal || kind == kWindowKindSplash) {
    itsRaised = true;
  }
  itsResizeAnimationMode = 1;
  itsInWindowMenu = inWindowMenu;
  itsCheckBeforeClose = checkBeforeClose;
  // Without a director the constructor stops here: the window has its flags but no native window,
  // menu item, background kinds or size limits.
  if (director == nullptr) return;

  uint32_t mask = 0;
  // The title bar is the one part named by its absence: empty style flags give a titled window
  // with no close box, collapse box or resizing.
  if ((styleFlags & kWindowFlagNoTitleBar) == 0) mask |= kWindowStyleTitled;
  if (styleFlags & kWindowFlagCloseBox) mask |= kWindowStyleClosable;
  if (styleFlags & kWindowFlagCollapseBox) mask |= kWindowStyleMiniaturizable;
  if (styleFlags & kWindowFlagResizable) mask |= kWindowStyleResizable;

  // The content's left edge and a provisional height of 100 from the bottom
  // of the screens; the window is placed by its owner before it is shown.
  const host::Rect content{double(contentRect.left), 100.0, double(contentRect.right) - contentRect.left,
                           double(contentRect.bottom) - contentRect.top};
  bool panel = false;
  if (kind == kWindowKindSheet) {
    panel = true;
    mask |= kWindowStyleDocModal;
  } else if (kind == kWindowKindHUDPanel) {
    panel = true;
    mask |= kWindowStyleUtility | kWindowStyleHUD;
  } else if (kind == kWindowKindFloatingPanel) {
    panel = true;
    mask |= kWindowStyleUtility;
  }
  // Stays null when no service is installed, which is why the later uses in this constructor test
  // it again.
  if (gWindowBridge.createWindow != nullptr) itsNSWindow = gWindowBridge.createWindow(this, panel, mask, content);
  // Kinds not named here, sheets among them, keep the level the bridge gave them.
  if (itsNSWindow != nullptr) {
    if (kind == kWindowKindFloatingPanel || kind == kWindowKindHUDPanel) {
      itsNSWindow->SetLevel(kWindowLevelFloating);
      if (kind == kWindowKindHUDPanel) itsNSWindow->SetMovableByBackground(false);
    } else if (kind == kWindowKindHelper) {
      itsNSWindow->SetLevel(kWindowLevelStatus);
    } else if (kind == kWindowKindModal) {
      itsNSWindow->SetLevel(kWindowLevelModalPanel);
    } else if (kind == kWindowKindSplash) {
      itsNSWindow->SetLevel(kWindowLevelFloating);
    }
  }

  // Background and transparency.
  switch (kind) {
    case kWindowKindDialogLike:
    case kWindowKindModal:
      SetBackgroundKinds(kBackgroundDialogActive, kBackgroundDialogInactive);
      break;
    case kWindowKindFloatingPanel:
    case kWindowKindHUDPanel:
      SetBackgroundKinds(kBackgroundPanelActive, kBackgroundPanelInactive);
      break;
    case kWindowKindSheet:
      SetBackgroundKinds(kBackgroundSheet, kBackgroundSheet);
      SetOpaque(false);
      SetAlpha(0.95);
      break;
    case kWindowKindHelper:
      SetBackgroundKinds(kBackgroundWindow, kBackgroundWindow);
      SetOpaque(false);
      // The program always draws its own controls here.
      SetAlpha(0.95);
      break;
    case kWindowKindSplash:
      SetBackgroundKinds(kBackgroundWindow, kBackgroundWindow);
      SetOpaque(false);
      SetAlpha(0.98);
      break;
    default:
      SetBackgroundKinds(kBackgroundWindow, kBackgroundWindow);
      break;
  }

  // Adoption comes before the test for a native view, so a view made during adoption is kept and
  // not made a second time. Otherwise the director prepares the window first and the view is
  // created and attached after that.
  director->AdoptWindow(this);
  if (GetOwnNSView() == nullptr) {
    director->PrepareWindow(this);
    CreateNSView(false);
    if (itsNSWindow != nullptr) itsNSWindow->SetContentView(GetOwnNSView());
  }
  // Passing 1 asks for a number of its own from the counter. As long as the native title is empty
  // the item reads "X"; SetTitle renames it later.
  if (inWindowMenu) AddToWindowMenu(1);

  GetBackingScaleFactor();
  HideWindow(0);

  // The value -1 means no limit. The minimum-only kind thus ends with a minimum of 50 by 50 and no
  // maximum, while the first kind pins both to 50.
  int32_t minSize = -1, maxSize = -1;
  if (sizeLimitKind == kSizeLimitsAll50) minSize = maxSize = 50;
  if (sizeLimitKind == kSizeLimitsMin50) minSize = 50;
  if (sizeLimitKind == kSizeLimitsMax50) maxSize = 50;
  itsMinHeight = itsMinWidth = minSize;
  itsMaxHeight = itsMaxWidth = maxSize;
  // Has to be read before SetSizeLimits writes to the native window, because these defaults are
  // what it puts back for a maximum of -1. Read afterwards, they could be this window's own limit.
  if (itsNSWindow != nullptr) itsNSWindow->GetContentMaxSize(&itsDefaultMaxWidth, &itsDefaultMaxHeight);
  SetSizeLimits(itsMinWidth, itsMinHeight, itsMaxWidth, itsMaxHeight);

  SetFullScreenBehavior(2);
}

// The order matters. The native view is detached first, so that drawing and events no longer reach
// a window being taken apart. Subviews go while this object is still a CWindow, since virtual
// calls made from the base destructor would no longer arrive at the overrides here. The native
// window goes last, after the menus and the director have let go.
CWindow::~CWindow() {
  NativeViewBridge* content = itsNSView;
  if (content != nullptr) content->SetCViewObj(nullptr);
  if (IsNSWindowVisible()) HideWindow(0);
  if (itsSubviews != nullptr) {
    // Goes from the last item to the first, so that removing one does not shift the 1-based
    // positions still to be visited. Each subview leaves the list before it is deleted.
    for (int32_t i = itsSubviews->GetCount(); i >= 1; --i) {
      auto* sub = static_cast<CView*>(itsSubviews->GetItem(i));
      itsSubviews->RemoveAt(i);
      delete sub;
    }
    delete itsSubviews;
    // Cleared so that the base destructor, which deletes the subviews too, finds none left.
    itsSubviews = nullptr;
  }
  if (itsAutomaticCommand && itsWindowMenuCommand != 0) RemoveWindowMenuItems();
  if (CDirector* director = GetDirector(); director != nullptr && director->OwnsWindow(this))
    director->ForgetWindow(this);
  if (itsNSWindow != nullptr) {
    // The content view belongs to the view side, and the base destructor releases it later; it is
    // taken out first so that deleting the native window does not involve it. Clearing the back
    // pointer keeps the native window from calling into this object while it goes.
    itsNSWindow->SetContentView(nullptr);
    itsNSWindow->SetCWindow(nullptr);
    delete itsNSWindow;
    itsNSWindow = nullptr;
  }
}

// Every use has to allow for null, as a window can be built without a director.
CDirector* CWindow::GetDirector() const { return CheckedCast<CDirector>(GetSupervisor()); }

// The order is minimum height, minimum width, maximum height, maximum width, whereas SetSizeLimits
// takes each width before its height. A value of -1 means no limit.
void CWindow::GetSizeLimits(int32_t limits[4]) const {
  limits[0] = itsMinHeight, limits[1] = itsMinWidth, limits[2] = itsMaxHeight, limits[3] = itsMaxWidth;
}

// ---- Native objects.

CWindow* CWindow::GetWindowController() { return itsHasController ? this : nullptr; }

// The window is its own controller: this only sets the flag that makes GetWindowController answer
// the window instead of null.
CWindow* CWindow::MakeWindowController() {
  itsHasController = true;
  return this;
}

void CWindow::SetCompanionWindow(CWindow* window) { itsCompanion = window; }

// ---- Closing.

void CWindow::DoCloseBox() {
  // Only a window built with checkBeforeClose is asked first. The closing itself is left to the
  // director, so without one a click on the close box has no effect.
  if (itsCheckBeforeClose && !CanClose()) return;
  if (CDirector* director = GetDirector()) director->CloseWindow(this);
}

namespace {
EntryValidationHook gEntryValidationHook = nullptr;
}  // namespace

void InstallEntryValidationHook(EntryValidationHook hook) { gEntryValidationHook = hook; }

// Not a pure query: a window in the command chain becomes the command target here, and a refusal
// of that change already keeps it open. With subviews present, the validation hook has the last
// word. A window outside the chain may close without these steps.
bool CWindow::CanClose() {
  if (!IsInCommandChain()) return true;
  if (!BecomeTarget()) return false;
  if (CountSubviews() == 0) return true;
  return gEntryValidationHook == nullptr || gEntryValidationHook(this);
}

// ---- Sheets and full screen.

bool CWindow::HasSheet(bool visibleOnly) { return GetSheet(visibleOnly) != nullptr; }

// Answers null as well when the attached native sheet has no CWindow behind it. With visibleOnly
// false, a sheet that is attached but not on screen counts too.
CWindow* CWindow::GetSheet(bool visibleOnly) {
  if (itsNSWindow == nullptr) return nullptr;
  NativeWindowBridge* sheet = itsNSWindow->GetAttachedSheet();
  if (sheet == nullptr || (visibleOnly && !sheet->IsVisible())) return nullptr;
  return GetCWindowOfNSWindow(sheet);
}

bool CWindow::CanFullScreen() {
  return itsNSWindow != nullptr && itsNSWindow->RespondsToToggleFullScreen() &&
         (itsNSWindow->GetCollectionBehavior() & kCollectionFullScreenPrimary) != 0;
}

// CanFullScreen also covers the null test, so it has to stay on the left of the condition.
bool CWindow::IsFullScreen() { return CanFullScreen() && (itsNSWindow->GetStyleMask() & kWindowStyleFullScreen) != 0; }

void CWindow::SetFullScreenBehavior(int32_t mode) {
  if (itsNSWindow == nullptr || !itsNSWindow->RespondsToToggleFullScreen()) return;
  const uint32_t bit = mode == 1 ? kCollectionFullScreenPrimary : kCollectionFullScreenNone;
  itsNSWindow->SetCollectionBehavior(itsNSWindow->GetCollectionBehavior() | bit);
}

void CWindow::ToggleFullScreen() {
  if (CanFullScreen()) itsNSWindow->ToggleFullScreen();
}

void CWindow::SetUserFlag(bool flag) { itsUserFlag = flag; }
bool CWindow::GetUserFlag() { return itsUserFlag; }

void CWindow::SetSharedWindowValue(int32_t value) {
  if (gApplication != nullptr) gApplication->SetSharedWindowValue(value);
}

int32_t CWindow::GetSharedWindowValue() { return gApplication != nullptr ? gApplication->GetSharedWindowValue() : 0; }

void CWindow::SetDefaultButtonId(int32_t id) { itsDefaultButtonId = id; }

namespace {
DialogButtonHooks gDialogButtonHooks;
}  // namespace

void InstallDialogButtonHooks(const DialogButtonHooks* hooks) {
  gDialogButtonHooks = hooks != nullptr ? *hooks : DialogButtonHooks{};
}

CPane* CWindow::FindPaneById(int32_t id) {
  // The panes found by id are the buttons, whose command is the id.
  return gDialogButtonHooks.findButton != nullptr ? gDialogButtonHooks.findButton(this, id) : nullptr;
}

// Turns keys into dialog actions for the front window: Tab moves between targets, Return or Enter
// presses the default button, Escape or Command-period the cancel button. Keys that find no use
// here go on to the inherited handler, as do all keys when the window is not frontmost.
void CWindow::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key == nullptr || !IsFrontmost()) {
    CView::DoKeyDown(key, modifiers);
    return;
  }
  const EventModifiers none;
  const EventModifiers& m = modifiers != nullptr ? *modifiers : none;
  const uint16_t c = key->firstCharacter;
  if (c == kCharTab || c == kCharBackTab) {
    // A plain Tab goes forward; Shift-Tab and the back-tab character go backward. With Option,
    // Command or Control and no Shift, the key is passed on. It is also passed on when there is no
    // target to move to.
    if ((m.shift || (!m.option && !m.command && !m.control)) && TabToNextTarget(!m.shift && c == kCharTab)) return;
    CView::DoKeyDown(key, modifiers);
    return;
  }
  int32_t id = 0;
  if (c == kCharEnter || c == kCharReturn) {
    id = itsDefaultButtonId;
  } else if (key->keyCode == host::kKeyEscape || (c == '.' && m.command)) {
    id = kCancelButtonId;
  }
  // An id of 0 stands for no button, so a window without a default button lets Return through to
  // the inherited handler.
  CPane* pane = id != 0 ? FindPaneById(id) : nullptr;
  if (pane == nullptr) {
    CView::DoKeyDown(key, modifiers);
    return;
  }
  // A disabled or inactive button takes the key and does nothing.
  if (pane->IsEnabledAndActive() && gDialogButtonHooks.performClick != nullptr) gDialogButtonHooks.performClick(pane);
}

void CWindow::GetContentBounds(IntRect* rect) { GetContentRect(rect); }

bool CWindow::IsMainWindow() { return itsNSWindow != nullptr && itsNSWindow->IsMainWindow(); }
bool CWindow::IsKeyWindow() { return itsNSWindow != nullptr && itsNSWindow->IsKeyWindow(); }
bool CWindow::IsFloating() { return itsFloating; }
bool CWindow::IsRaisedLevel() { return itsRaised; }
bool CWindow::AllowsTabbing() { return itsInWindowMenu; }
// Read from the native style mask and not from itsKind, so a window of the sheet kind that has no
// native window does not count as a sheet.
bool CWindow::IsSheet() { return itsNSWindow != nullptr && (itsNSWindow->GetStyleMask() & kWindowStyleDocModal) != 0; }
void CWindow::SetFloatingFlag(bool floating) { itsFloating = floating; }

// ---- Title.

void CWindow::SetTitleFrom(CFileSystemObject* file, bool alsoRepresentedFile) {
  if (file == nullptr) return;
  xCFStringHandler name;
  file->GetNameForDisplay(&name);
  SetTitle(&name);
  if (alsoRepresentedFile) SetRepresentedFile(file);
}

void CWindow::SetTitle(const xCFStringHandler* title) {
  // An empty title is ignored, so a title can be replaced but not cleared through this call. The
  // shared value lives in the application: while it is non-zero, no window changes its title here.
  if (GetSharedWindowValue() != 0 || title == nullptr || title->IsEmpty()) return;
  if (itsNSWindow != nullptr) itsNSWindow->SetTitle(title->GetCFString().ToUTF8());
  // The menu items hold their own copy of the name, so they are renamed together with the native
  // window. The dock menu has an item under the same command number.
  if (itsWindowMenuCommand != 0) {
    if (gBartender != nullptr) gBartender->SetCommandTitleFrom(itsWindowMenuCommand, title);
    if (XMacMenu* dock = gApplication != nullptr ? gApplication->GetDockMenu() : nullptr)
      dock->SetCommandTitle(itsWindowMenuCommand, title);
  }
}

void CWindow::SetTitleFromResource(int32_t listId, int32_t item) {
  xCFStringHandler title;
  title.SetResString(listId, item);
  SetTitle(&title);
}

// The text is read back from the native window and is empty when there is none. The return value
// is 0 in all cases and says nothing about success.
int32_t CWindow::GetTitle(xCFStringHandler* title) {
  if (title == nullptr) return 0;
  title->Clear();
  if (itsNSWindow != nullptr) title->SetCFString(host::UnicodeString::FromUTF8(itsNSWindow->GetTitle()));
  return 0;
}

bool CWindow::IsPointInWindow(const IntPoint& globalPoint, bool useFrame) {
  // The zero start matters: without a native window the calls below leave the rectangle as it is,
  // and an empty one contains no point. The far edges are exclusive, so neighbouring windows do
  // not both claim a border point.
  IntRect r{0, 0, 0, 0};
  if (useFrame)
    GetWindowFrame(&r);
  else
    GetContentRect(&r);
  return globalPoint.h >= r.left && globalPoint.h < r.right && globalPoint.v >= r.top && globalPoint.v < r.bottom;
}

// ---- Showing and selecting.

bool CWindow::IsNSWindowVisible() { return itsNSWindow != nullptr && itsNSWindow->IsVisible(); }

// Brings a hidden window on screen without activating it. One that is already visible is not moved
// forward; Select does that.
void CWindow::ShowWindow() {
  if (itsNSWindow == nullptr || itsNSWindow->IsVisible()) return;
  itsNSWindow->OrderFront();
  Refresh();
}

// Falls back to ShowWindow when this window lacks the sheet style or either side has no native
// window. Only the path that really attaches a sheet activates it as well.
void CWindow::ShowAsSheet(CWindow* parent) {
  if (!IsSheet()) {
    ShowWindow();
    return;
  }
  if (IsNSWindowVisible()) return;
  if (itsNSWindow != nullptr && parent != nullptr && parent->itsNSWindow != nullptr) {
    itsNSWindow->BeginSheetOn(parent->itsNSWindow);
    Refresh();
    Activate();
    return;
  }
  ShowWindow();
}

// Passing 1 orders the window out even if it already counts as hidden; other values skip a hidden
// one. A sheet has to end its session with the parent before it is ordered out.
void CWindow::HideWindow(int32_t force) {
  if (itsNSWindow == nullptr) return;
  if (force != 1 && !itsNSWindow->IsVisible()) return;
  if (IsSheet()) itsNSWindow->EndSheet();
  itsNSWindow->OrderOut();
  // A hidden window should not go on receiving commands, so the director takes over. This applies
  // only when the window itself is the target, not when one of its panes is.
  if (gCommandTarget == this) {
    if (CDirector* director = GetDirector()) director->BecomeTarget();
  }
}

void CWindow::NotifyShown(bool shown) {
  (void)shown;
  if (CDirector* director = GetDirector()) director->WindowShownChanged();
}

// Brings the window forward with the highest status it can take, then activates it and moves its
// director to the front. A floating window is offered key status only and is never made the main
// window, so the document window behind it stays main.
void CWindow::Select() {
  if (itsNSWindow == nullptr) return;
  // Noted before any ordering, because afterwards the window counts as visible and the refresh for
  // a newly shown one would be missed.
  const bool wasVisible = itsNSWindow->IsVisible();
  if (itsFloating) {
    if (itsNSWindow->CanBecomeKeyWindow()) {
      if (!itsNSWindow->IsKeyWindow()) itsNSWindow->MakeKeyAndOrderFront();
    } else {
      itsNSWindow->OrderFront();
    }
  } else if (itsNSWindow->CanBecomeMainWindow()) {
    if (!itsNSWindow->IsMainWindow()) {
      itsNSWindow->OrderFront();
      itsNSWindow->MakeMainWindow();
      if (itsNSWindow->CanBecomeKeyWindow() && !itsNSWindow->IsKeyWindow()) itsNSWindow->MakeKeyWindow();
    }
  } else if (itsNSWindow->CanBecomeKeyWindow()) {
    if (!itsNSWindow->IsKeyWindow()) {
      itsNSWindow->OrderFront();
      itsNSWindow->MakeKeyWindow();
    }
  } else {
    itsNSWindow->OrderFront();
  }
  // The companion is ordered directly beneath this window, so it has to follow after this one has
  // its new place. A negative window number means there is nothing to order it against. It is
  // refreshed only if this made it appear.
  if (itsCompanion != nullptr && itsCompanion->itsNSWindow != nullptr && itsNSWindow->GetWindowNumber() >= 0) {
    const bool companionVisible = itsCompanion->itsNSWindow->IsVisible();
    itsCompanion->itsNSWindow->OrderBelow(itsNSWindow);
    if (!companionVisible) itsCompanion->Refresh();
  }
  if (!wasVisible) Refresh();
  Activate();
  if (gApplication != nullptr) {
    if (CDirector* director = GetDirector()) gApplication->MoveDirectorToFront(director);
  }
}

// Does nothing for a window that is both active and in the command chain; an active one outside
// the chain goes through the steps again, so that the director hears of it.
void CWindow::Activate() {
  if (IsActive() && IsInCommandChain()) return;
  CDirector* director = GetDirector();
  // While the director has a sheet, the window behind it must not become active; the application
  // takes the commands instead.
  if (director != nullptr && director->HasSheet()) {
    if (gApplication != nullptr) gApplication->BecomeTarget();
    return;
  }
  Refresh();
  itsActive = true;
  if (director != nullptr) director->WindowActivated();
}

// The director can veto this: an answer of 0 from WindowDeactivated leaves the window active. For
// an always-active window the call still reaches the director if it is in the command chain, but
// IsActive goes on answering true.
void CWindow::Deactivate() {
  if ((itsActive && !itsAlwaysActive) || IsInCommandChain()) {
    CDirector* director = GetDirector();
    if (director == nullptr || director->WindowDeactivated() != 0) {
      itsActive = false;
      Refresh();
    }
  }
}

// The answer tells whether the click may go on to the panes. A click on an inactive window is
// spent on activating it and gives false, even if the window is active on return; the next one
// gives the mouse-sensitive flag.
bool CWindow::ActivateForClick() {
  if (IsActive()) {
    if (IsKeyWindow()) Select();
    return GetMouseSensitiveFlag();
  }
  if (IsKeyWindow())
    Select();
  else
    Activate();
  return false;
}

void CWindow::DisplayWindow(bool onlyIfNeeded) {
  if (itsNSWindow != nullptr) itsNSWindow->Display(onlyIfNeeded);
}

// ---- Geometry.

bool CWindow::IsResizable() { return itsNSWindow != nullptr && (itsNSWindow->GetStyleMask() & kWindowStyleResizable) != 0; }

void CWindow::SetResizable(bool resizable) {
  // Writing the style mask is skipped when it would change nothing. Only the resizable bit is
  // touched, and the other style bits are carried over.
  if (itsNSWindow == nullptr || IsResizable() == resizable) return;
  const uint32_t mask = itsNSWindow->GetStyleMask();
  itsNSWindow->SetStyleMask(resizable ? mask | kWindowStyleResizable : mask & ~uint32_t(kWindowStyleResizable));
}

bool CWindow::CanZoom() { return !itsFloating && IsResizable(); }

void CWindow::Zoom() {
  // CanZoom is true only with a native window, since IsResizable tests for one; the call below
  // depends on that.
  if (CanZoom()) itsNSWindow->PerformZoom();
}

// Works out the largest content that fits the screen inside the window's frame, then applies the
// own limits. On a screen area of 1440 by 875 with a title bar of 22 and no other insets, 1440 by
// 853 is available; a maximum width of 1000 gives 1000 by 853, and a maximum of -1 leaves the
// available size.
void CWindow::GetMaxContentSize(IntPoint* maxSize, IntPoint* minSize) {
  IntRect screen{0, 0, 0, 0}, insets{0, 0, 0, 0};
  GetScreenRect(&screen);
  GetFrameInsets(&insets);
  const int32_t availWidth = screen.right - screen.left - insets.left - insets.right;
  const int32_t availHeight = screen.bottom - screen.top - insets.top - insets.bottom;
  const int32_t maxWidth = (itsMaxWidth == -1 || itsMaxWidth > availWidth) ? availWidth : itsMaxWidth;
  const int32_t maxHeight = (itsMaxHeight == -1 || itsMaxHeight > availHeight) ? availHeight : itsMaxHeight;
  // IntPoint takes v before h, so the height comes first here.
  if (maxSize != nullptr) *maxSize = IntPoint{maxHeight, maxWidth};
  if (minSize != nullptr) {
    // A set minimum is held down to the maximum just found, so the two cannot cross on a small
    // screen. The value -1 is passed through as no limit, and callers have to expect it.
    minSize->h = itsMinWidth == -1 ? -1 : std::min(itsMinWidth, maxWidth);
    minSize->v = itsMinHeight == -1 ? -1 : std::min(itsMinHeight, maxHeight);
  }
}

void CWindow::SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) {
  // Stored first, because GetMaxContentSize reads these members.
  itsMinWidth = minWidth, itsMinHeight = minHeight, itsMaxWidth = maxWidth, itsMaxHeight = maxHeight;
  IntPoint maxSize, minSize;
  GetMaxContentSize(&maxSize, &minSize);
  // New limits drop the standard size, so SetStandardSize has to be called after this and not
  // before.
  itsStandardWidth = itsStandardHeight = 0;
  if (itsNSWindow == nullptr) return;
  // No minimum becomes 0, and no maximum becomes the native window's own default noted at
  // construction. A given maximum goes through the screen: 2000 on a 1440 wide screen without side
  // insets is set as 1440.
  itsNSWindow->SetContentMinSize(minSize.h == -1 ? 0 : minSize.h, minSize.v == -1 ? 0 : minSize.v);
  itsNSWindow->SetContentMaxSize(maxWidth == -1 ? itsDefaultMaxWidth : maxSize.h,
                                 maxHeight == -1 ? itsDefaultMaxHeight : maxSize.v);
}

void CWindow::SetStandardSize(int32_t width, int32_t height) {
  itsStandardWidth = width;
  itsStandardHeight = height;
}

// Computes the content rectangle, in global coordinates, for the window's standard size. It starts
// from the present top-left corner, is pushed into the area where it sticks out, and is cut at the
// far edges if it still does not fit. The window itself is not changed.
void CWindow::GetStandardFrame(IntRect* result, const IntRect* area) {
  IntPoint maxSize, minSize;
  GetMaxContentSize(&maxSize, &minSize);
  // A standard size counts only when it is positive and within the maximum; 0, the value after
  // SetSizeLimits, selects the maximum.
  int32_t width = (itsStandardWidth > 0 && itsStandardWidth <= maxSize.h) ? itsStandardWidth : maxSize.h;
  int32_t height = (itsStandardHeight > 0 && itsStandardHeight <= maxSize.v) ? itsStandardHeight : maxSize.v;
  IntRect a{0, 0, 0, 0};
  if (area != nullptr)
    a = *area;
  else
    GetScreenContentRect(&a);
  width = std::min(width, a.right - a.left);
  height = std::min(height, a.bottom - a.top);
  IntRect content{0, 0, 0, 0};
  GetContentRect(&content);
  // The minimum is applied after the area, so the size may exceed the area again; the clipping at
  // the end then takes the excess off. A minimum of -1 has no effect here.
  width = std::max(width, minSize.h);
  height = std::max(height, minSize.v);
  IntRect r{content.top, content.left, content.top + height, content.left + width};
  if (content.left < a.left) {
    r.left += a.left - content.left;
    r.right += a.left - content.left;
  }
  if (content.top < a.top) {
    r.top += a.top - content.top;
    r.bottom += a.top - content.top;
  }
  if (r.right > a.right) {
    // Moves left by the overhang, but no further than the near edge. In an area from 0 to 1000, a
    // rectangle from 700 to 1100 moves by 100 to 600..1000. One from 700 to 1800 moves by 700, not
    // 800, and the remaining 100 are clipped below.
    const int32_t move = std::min(r.right - a.right, r.left - a.left);
    r.left -= move, r.right -= move;
  }
  if (r.bottom > a.bottom) {
    const int32_t move = std::min(r.bottom - a.bottom, r.top - a.top);
    r.top -= move, r.bottom -= move;
  }
  if (r.top < a.top) {
    r.bottom += a.top - r.top;
    r.top = a.top;
  }
  r.right = std::min(r.right, a.right);
  r.bottom = std::min(r.bottom, a.bottom);
  if (result != nullptr) *result = r;
}

// The point is where the content's top-left corner goes, while the native call places the frame's
// corner in y-up coordinates. With a title bar of 22 and the screens' top at 900, v 100 puts the
// frame at 78 and passes y 822.
void CWindow::MoveWindowTo(int32_t h, int32_t v) {
  if (itsNSWindow == nullptr) return;
  IntRect insets;
  GetFrameInsets(&insets);
  const int32_t frameV = v - insets.top;
  const int32_t frameH = h - insets.left;
  itsNSWindow->SetFrameTopLeftPoint(frameH, ScreensTop() - frameV);
}

// Sizes are content sizes, and -1 keeps the present one. For minMode and maxMode, 0 applies the
// limit in any case, -1 only if the window has one set, and other values ignore it. A width of 30
// with a minimum of 50 thus becomes 50 under 0 or -1 and stays 30 otherwise.
void CWindow::SizeWindow(int32_t width, int32_t height, bool fitOnScreen, int32_t animation, int32_t minMode,
                         int32_t maxMode) {
  IntPoint maxSize, minSize;
  GetMaxContentSize(&maxSize, &minSize);
  int32_t curWidth = 0, curHeight = 0;
  GetWindowContentSize(&curWidth, &curHeight);
  auto bound = [](int32_t value, int32_t current, int32_t minimum, int32_t maximum, int32_t minLimit,
                  int32_t maxLimit, int32_t minMode, int32_t maxMode) {
    if (value == -1) return current;
    if (minMode == 0 || (minMode == -1 && minLimit != -1)) value = std::max(value, minimum);
    // Applied after the minimum, so the maximum wins. Without an own maximum, mode 0 still holds
    // the value to what fits on the screen, while mode -1 lets a larger one pass.
    if (maxMode == 0 || (maxMode == -1 && maxLimit != -1)) value = std::min(value, maximum);
    return value;
  };
  const int32_t newWidth = bound(width, curWidth, minSize.h, maxSize.h, itsMinWidth, itsMaxWidth, minMode, maxMode);
  const int32_t newHeight =
      bound(height, curHeight, minSize.v, maxSize.v, itsMinHeight, itsMaxHeight, minMode, maxMode);
  if ((newWidth != curWidth || newHeight != curHeight) && itsNSWindow != nullptr) {
    host::Rect frame = itsNSWindow->GetFrame();
    const double dw = double(newWidth) - curWidth, dh = double(newHeight) - curHeight;
    frame.width += dw;
    frame.height += dh;
    // The native origin is the bottom-left corner, so it moves down by the growth to hold the top
    // edge in place. A frame at y 300 with height 400 that grows by 50 goes to y 250 and height
    // 450, and its top stays at 700.
    frame.y -= dh;
    if (animation != 0) {
      // Holds the requested mode only while SetFrame runs, then returns to 1, the value set at
      // construction.
      itsResizeAnimationMode = animation;
      itsNSWindow->SetFrame(frame, true, true);
      itsResizeAnimationMode = 1;
    } else {
      itsNSWindow->SetFrame(frame, true, false);
    }
    Refresh();
  }
  if (fitOnScreen) FitOnScreen(false);
}

void CWindow::FitOnScreen(bool shrink) {
  IntRect s{0, 0, 0, 0}, w{0, 0, 0, 0};
  GetScreenRect(&s);
  GetWindowFrame(&w);
  IntPoint origin{0, 0};
  GetContentOrigin(&origin);
  // Gives the shift along one axis, with the near edge taking precedence. On a screen from 0 to
  // 1000, a window at 800..1100 gets -100. One at 50..1200 would need -200 and lose its near edge,
  // so it gets -50 and sticks out at the far side. One at -30..500 gets 30.
  auto move = [](int32_t sNear, int32_t sFar, int32_t wNear, int32_t wFar) {
    const int32_t over = std::min(0, sFar - wFar);
    return wNear + over >= sNear ? over : sNear - wNear;
  };
  const int32_t dv = move(s.top, s.bottom, w.top, w.bottom);
  const int32_t dh = move(s.left, s.right, w.left, w.right);
  // The shift was found for the frame but applies to the content origin just as well, since both
  // move together.
  MoveWindowTo(origin.h + dh, origin.v + dv);
  if (shrink) {
    // Read again because the move changed it; what still sticks out now is only what does not fit.
    // The resize passes false for fitOnScreen, which keeps the two methods from calling each other
    // in a loop.
    GetWindowFrame(&w);
    const int32_t overBottom = std::max(0, w.bottom - s.bottom);
    const int32_t overRight = std::max(0, w.right - s.right);
    if (overBottom > 0 || overRight > 0) {
      int32_t width = 0, height = 0;
      GetWindowContentSize(&width, &height);
      SizeWindow(width - overRight, height - overBottom, false, 0, -1, -1);
    }
  }
}

void CWindow::ConstrainToScreen() {
  IntRect s{0, 0, 0, 0}, w{0, 0, 0, 0};
  GetScreenRect(&s);
  GetWindowFrame(&w);
  if (w.top >= s.top && w.left >= s.left && w.bottom <= s.bottom && w.right <= s.right) return;
  // The top is settled before the height, so that the title bar is on the screen. For a screen
  // from 25 to 900 and a frame from 0 to 950, the move gives 25 to 975, and the step below then
  // takes 75 off the content height, as far as a set minimum allows.
  if (w.top < s.top) {
    IntRect insets;
    GetFrameInsets(&insets);
    IntPoint origin;
    GetContentOrigin(&origin);
    MoveWindowTo(origin.h, s.top + insets.top);
    // The bottom edge moved too, so the test below needs the fresh frame.
    GetWindowFrame(&w);
  }
  if (w.bottom > s.bottom) {
    int32_t width = 0, height = 0;
    GetWindowContentSize(&width, &height);
    SizeWindow(width, height - (w.bottom - s.bottom), false, 0, -1, -1);
  }
}

// ---- Document state and look.

void CWindow::SetDocumentEdited(bool edited) {
  if (itsNSWindow != nullptr) itsNSWindow->SetDocumentEdited(edited);
}

bool CWindow::IsDocumentEdited() { return itsNSWindow != nullptr && itsNSWindow->IsDocumentEdited(); }

// Answers -1 for a file that does not exist or gives no path. A null file or a missing native
// window gives 0, although nothing is set then.
int32_t CWindow::SetRepresentedFile(CFileSystemObject* file) {
  if (file == nullptr) return 0;
  if (!file->Exists()) return -1;
  if (itsNSWindow == nullptr) return 0;
  std::string path;
  const bool ok = file->GetPathString(&path);
  if (ok && !path.empty()) {
    // Access to the file spans only the native call, and it is ended only if it really began, so
    // the two calls stay paired.
    const bool began = file->BeginAccess();
    itsNSWindow->SetRepresentedFilename(path);
    if (began) file->EndAccess();
  }
  return ok ? 0 : -1;
}

// Like the setters below, this keeps no copy of the value: without a native window it is lost and
// not applied later.
void CWindow::SetOpaque(bool opaque) {
  if (itsNSWindow != nullptr) itsNSWindow->SetOpaque(opaque);
}
void CWindow::SetAlpha(double alpha) {
  if (itsNSWindow != nullptr) itsNSWindow->SetAlpha(alpha);
}
void CWindow::SetHasShadow(bool shadow) {
  if (itsNSWindow != nullptr) itsNSWindow->SetHasShadow(shadow);
}
void CWindow::SetMovableByBackground(bool movable) {
  if (itsNSWindow != nullptr) itsNSWindow->SetMovableByBackground(movable);
}
// Maps the 16-bit components to the native range from 0 to 1: 65535 becomes 1.0 and 13107 becomes
// 0.2.
void CWindow::SetBackgroundColor(const RGBColor16& colour, bool use) {
  if (itsNSWindow != nullptr)
    itsNSWindow->SetBackgroundColor(colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, use);
}

// Answers 0, 0 without a native window, because the content rectangle then keeps its zero start.
// GlobalToContent and ContentToGlobal leave their point unchanged in that case.
void CWindow::GetContentOrigin(IntPoint* origin) {
  IntRect r{0, 0, 0, 0};
  GetContentRect(&r);
  if (origin != nullptr) *origin = IntPoint{r.top, r.left};
}

void CWindow::GetContentRect(IntRect* rect) {
  if (rect != nullptr) GetWindowContentRect(rect);
}

void CWindow::GetFrameInsets(IntRect* insets) {
  if (insets == nullptr) return;
  if (itsNSWindow != nullptr) {
    const host::Rect frame = itsNSWindow->GetFrame();
    const host::Rect content = itsNSWindow->ContentRectForFrameRect(frame);
    // In y-up coordinates the top edge is y plus height. A frame at y 100 with height 422 around a
    // content at y 100 with height 400 gives a top inset of 22 and a bottom inset of 0.
    insets->top = Trunc((frame.y + frame.height) - (content.y + content.height));
    insets->left = Trunc(content.x - frame.x);
    insets->bottom = Trunc(content.y - frame.y);
    insets->right = Trunc((frame.x + frame.width) - (content.x + content.width));
    return;
  }
  // Reached without a native window. CWindow's own versions of the two calls then leave the
  // rectangles at zero, and the insets come out as 0.
  IntRect frame{0, 0, 0, 0}, content{0, 0, 0, 0};
  GetWindowFrame(&frame);
  GetWindowContentRect(&content);
  insets->top = content.top - frame.top;
  insets->left = content.left - frame.left;
  insets->bottom = frame.bottom - content.bottom;
  insets->right = frame.right - content.right;
}

// Despite the name this is the offset from the frame's top-left corner to the content's; the
// bottom and right insets play no part in it.
void CWindow::GetFrameInsetSize(IntPoint* size) {
  IntRect insets{0, 0, 0, 0};
  GetFrameInsets(&insets);
  if (size != nullptr) *size = IntPoint{insets.top, insets.left};
}

void CWindow::GlobalToContent(IntPoint* point) {
  if (point == nullptr) return;
  IntPoint origin;
  GetContentOrigin(&origin);
  point->v -= origin.v;
  point->h -= origin.h;
}

void CWindow::ContentToGlobal(IntPoint* point) {
  if (point == nullptr) return;
  IntPoint origin;
  GetContentOrigin(&origin);
  point->v += origin.v;
  point->h += origin.h;
}

void CWindow::GetWindowContentRect(IntRect* rect) {
  // The output stays untouched without a native window, so callers preset their rectangle, mostly
  // to zero.
  if (rect == nullptr || itsNSWindow == nullptr) return;
  *rect = CocoaScreenRectToGlobal(itsNSWindow->ContentRectForFrameRect(itsNSWindow->GetFrame()));
}

void CWindow::GetWindowContentSize(int32_t* width, int32_t* height) {
  // A content size of whole pixels keeps its width and height through the
  // conversion to global rectangles wherever the window lies (each edge is
  // truncated from a whole distance away from the other), so the screens
  // need not be looked up for it, as they are for every refresh.
  constexpr double kWholeSizeLimit = 1 << 30;
  double w = 0, h = 0;
  // The limit keeps the later casts within int32_t, and a value that is not a number fails the
  // comparison. A size such as 400.5 is not whole and takes the inherited way.
  auto whole = [](double v) { return v == std::floor(v) && std::fabs(v) < kWholeSizeLimit; };
  if (itsNSWindow != nullptr && itsNSWindow->GetContentSize(&w, &h) && whole(w) && whole(h)) {
    if (width != nullptr) *width = int32_t(w);
    if (height != nullptr) *height = int32_t(h);
    return;
  }
  CView::GetWindowContentSize(width, height);
}

void CWindow::GetWindowFrame(IntRect* rect) {
  if (rect == nullptr || itsNSWindow == nullptr) return;
  *rect = CocoaScreenRectToGlobal(itsNSWindow->GetFrame());
}

void CWindow::GetScreenRect(IntRect* rect) {
  // With no screens the output is left untouched, so callers preset it.
  const std::vector<NativeScreen> screens = Screens();
  if (screens.empty()) return;
  int32_t index = itsNSWindow != nullptr ? itsNSWindow->GetScreenIndex() : -1;
  // A window on no known screen is measured against the first one.
  if (index < 0 || size_t(index) >= screens.size()) index = 0;
  const bool full = IsFullScreen();
  // In full screen the window may cover the whole frame; otherwise only the visible part of the
  // screen counts.
  const host::Rect& r = full ? screens[size_t(index)].frame : screens[size_t(index)].visibleFrame;
  if (rect != nullptr) *rect = CocoaScreenRectToGlobal(r);
}

// The area the content may take so that the frame around it stays on the screen, with a margin of
// 2 at the top and left and 1 at the bottom and right. A screen area from 25 to 900 with a title
// bar of 22 gives a content from 49 to 899.
void CWindow::GetScreenContentRect(IntRect* rect) {
  IntRect screen{0, 0, 0, 0}, insets{0, 0, 0, 0};
  GetScreenRect(&screen);
  GetFrameInsets(&insets);
  if (rect == nullptr) return;
  rect->top = screen.top + insets.top + 2;
  rect->left = screen.left + insets.left + 2;
  rect->bottom = screen.bottom - insets.bottom - 1;
  rect->right = screen.right - insets.right - 1;
}

// ---- Window menu.

namespace {

// Whether a command is one of the windows' own items (drawn from the
// counter).
bool IsWindowItemCommand(int32_t command) {
  // The upper end is exclusive, because gNextWindowMenuCommand is the number the next window will
  // get and no item carries it yet.
  return command >= kFirstWindowMenuCommand && command < gNextWindowMenuCommand;
}

// Puts the window's item at the end of the menu: its title updated when it
// is there, else appended after a separator that parts the window items from
// the menu's own ones (in the dock menu only when it has items).
void PlaceWindowItem(XMacMenu* menu, int32_t command, const xCFStringHandler* title, bool dock) {
  if (menu == nullptr) return;
  // Menu positions are counted from 1, and 0 means the command is not in the menu.
  if (menu->IndexOfCommand(command) != 0) {
    menu->SetCommandTitle(command, title);
    return;
  }
  const int32_t count = menu->CountItems();
  // Looking at the last item keeps the separator single: the first window's item is set apart from
  // the menu's own ones, and a second window finds a window item at the end and is simply
  // appended.
  if ((!dock || count > 0) && !IsWindowItemCommand(menu->CommandAt(count))) menu->AppendSeparator(6000);
  menu->InsertItem(command, title, 6000, 0, nullptr, nullptr);
}

}  // namespace

// Both callers test itsAutomaticCommand first, so only items numbered from the counter are
// removed. An item under a command chosen by the caller stays in the menu.
void CWindow::RemoveWindowMenuItems() {
  // The item and a separator it would leave trailing.
  if (gBartender != nullptr) {
    int32_t index = 0;
    XMacMenu* window = gBartender->GetMenuById(kWindowMenuId);
    if (window != nullptr && (index = window->IndexOfCommand(itsWindowMenuCommand)) != 0) window->RemoveItem(index, 3);
  }
  if (XMacMenu* dock = gApplication != nullptr ? gApplication->GetDockMenu() : nullptr)
    dock->RemoveCommand(itsWindowMenuCommand, 3);
}

// Passing 0 gives up the item, 1 takes the next number from the counter, and any other value uses
// that command as it is. An automatic item from an earlier call is removed first, while the old
// number is still stored, as it would otherwise stay behind in the menus.
void CWindow::AddToWindowMenu(int32_t command) {
  if (command == itsWindowMenuCommand) return;
  if (itsAutomaticCommand && itsWindowMenuCommand != 0) RemoveWindowMenuItems();
  if (command == 0) {
    itsWindowMenuCommand = 0;
    itsAutomaticCommand = false;
    return;
  }
  if (command == 1) {
    itsWindowMenuCommand = gNextWindowMenuCommand++;
    itsAutomaticCommand = true;
  } else {
    itsWindowMenuCommand = command;
    itsAutomaticCommand = false;
  }
  xCFStringHandler title;
  GetTitle(&title);
  if (title.IsEmpty()) title.AppendCString("X");
  if (gBartender != nullptr) PlaceWindowItem(gBartender->GetMenuById(kWindowMenuId), itsWindowMenuCommand, &title, false);
  PlaceWindowItem(gApplication != nullptr ? gApplication->GetDockMenu() : nullptr, itsWindowMenuCommand, &title, true);
}

int32_t CWindow::GetWindowMenuCommand() { return itsWindowMenuCommand; }

void CWindow::UpdateWindowMenuItem() {
  if (itsWindowMenuCommand == 0) return;
  const bool active = gDesktop != nullptr ? gDesktop->IsAppActive() : !gAppInactive;
  const bool modal = gDesktop != nullptr && gDesktop->IsModalRunning();
  // This only ever enables the item; with the program inactive or a modal session running, its
  // state is left as it is.
  if (gBartender != nullptr && active && !modal) gBartender->EnableCommand(itsWindowMenuCommand);
  // Being miniaturised hides the edited state: the mark is 2 for a miniaturised window, edited or
  // not, then 1 for an edited one and 0 for the rest.
  const int16_t mark = IsMiniaturized() ? 2 : IsDocumentEdited() ? 1 : 0;
  if (gBartender != nullptr) gBartender->SetCommandMark(itsWindowMenuCommand, mark);
  if (XMacMenu* dock = gApplication != nullptr ? gApplication->GetDockMenu() : nullptr)
    dock->SetCommandMark(itsWindowMenuCommand, mark);
}

// Gives the main window's item its own marks, 3 or 4 when edited. They overwrite what
// UpdateWindowMenuItem sets and the reverse, so of the two calls the later one decides.
void CWindow::MarkWindowMenuItemCurrent() {
  if (itsWindowMenuCommand == 0 || !IsMainWindow()) return;
  const int16_t mark = IsDocumentEdited() ? 4 : 3;
  if (gBartender != nullptr) gBartender->SetCommandMark(itsWindowMenuCommand, mark);
  if (XMacMenu* dock = gApplication != nullptr ? gApplication->GetDockMenu() : nullptr)
    dock->SetCommandMark(itsWindowMenuCommand, mark);
}

// ---- Miniaturising.

void CWindow::SetMiniaturized(bool miniaturized) {
  // Also ensures there is a native window for the calls below.
  if (!CanMiniaturize()) return;
  const bool now = itsNSWindow->IsMiniaturized();
  if (now && !miniaturized)
    itsNSWindow->Deminiaturize();
  else if (!now && miniaturized)
    itsNSWindow->Miniaturize();
}

bool CWindow::CanMiniaturize() {
  return !itsFloating && itsNSWindow != nullptr && (itsNSWindow->GetStyleMask() & kWindowStyleMiniaturizable) != 0;
}

bool CWindow::IsMiniaturized() { return itsNSWindow != nullptr && itsNSWindow->IsMiniaturized(); }

void CWindow::FlagHook() {}

// dragEntries has to point to a DragEntryList, as it is cast without a check. A window with a
// sheet attached, visible or not, takes no drops.
CView* CWindow::FindDropTarget(void* dragEntries, const IntPoint& windowPoint) {
  if (HasSheet(false)) return nullptr;
  const auto* entries = static_cast<const DragEntryList*>(dragEntries);
  // The first pass descends without regard to the keeps-... flags, the second lets them stop it. A
  // larger target is thus tried only when the first view found is no enabled pane with a drag
  // object that accepts the entries.
  for (int32_t pass = 0; pass < 2; ++pass) {
    CView* view = FindDragObjectAt(windowPoint, false, pass);
    auto* pane = CheckedCast<CPane>(view);
    CDragObject* drag = DragObjectOf(view);
    if (pane != nullptr && drag != nullptr && pane->IsEnabled() && drag->AcceptsDragEntries(entries)) return pane;
  }
  return nullptr;
}

bool CWindow::IsClosable() { return itsNSWindow != nullptr && (itsNSWindow->GetStyleMask() & kWindowStyleClosable) != 0; }

// ---- Tabs: inert, the framework's tabbing flag stays 0.

bool CWindow::CanUseTabs() {
  return IsWindowTabbingOn() != 0 && !itsFloating && !itsRaised && !IsSheet() && AllowsTabbing();
}
int32_t CWindow::GetTabCount() { return 0; }
// Answers null and not an empty list, so the result needs a test before use.
CPtrArray<CWindow>* CWindow::CopyTabbedWindows() { return nullptr; }
bool CWindow::HasTabs() { return GetTabCount() > 0; }
bool CWindow::HasSeveralTabs() { return GetTabCount() > 1; }
void CWindow::SelectNextTab() {}
void CWindow::SelectPreviousTab() {}
void CWindow::MoveTabToNewWindow() {}
bool CWindow::CanMergeAllWindows() { return false; }
void CWindow::MergeAllWindows() {}
void CWindow::SetTabBarVisible(bool show) {
  // CanUseTabs is false as long as the tabbing flag is 0, so the tab bar is not toggled.
  if (CanUseTabs() && HasTabs() != show) ToggleTabBar();
}
void CWindow::ToggleTabBar() {}
void CWindow::ToggleTabOverview() {}
void CWindow::NewWindowForTab() { DoCommand(kCommandNewWindowForTab); }
void CWindow::AddTabbedWindow(CWindow* /*other*/) {}
CWindow* CWindow::FindTabbedWindow() { return nullptr; }

// ---- View overrides.

bool CWindow::IsVisible() { return IsNSWindowVisible(); }
bool CWindow::IsActive() { return itsAlwaysActive || itsActive; }
// Asks only whether a native window exists, so a hidden window answers true here; IsVisible is the
// one that follows the screen.
bool CWindow::IsShownOnScreen() { return itsNSWindow != nullptr; }

// Marks the whole content for drawing before the inherited steps run.
void CWindow::Refresh() {
  IntRect aperture;
  GetAperture(&aperture);
  InvalidateRect(aperture);
  CView::Refresh();
}

// In window coordinates, so the near corner is 0, 0 and the size is that of the content, without
// the title bar. The outer frame in global coordinates comes from GetWindowFrame.
void CWindow::GetFrame(IntRect* frame) {
  if (frame == nullptr) return;
  int32_t width = 0, height = 0;
  GetWindowContentSize(&width, &height);
  *frame = IntRect{0, 0, height, width};
}

void CWindow::GetInterior(IntRect* interior) { GetFrame(interior); }
void CWindow::GetAperture(IntRect* aperture) { GetFrame(aperture); }

bool CWindow::ContainsPoint(const IntPoint& windowPoint) {
  IntRect r;
  GetFrame(&r);
  // The far edges are exclusive: a content 400 wide contains h from 0 to 399.
  return windowPoint.h >= r.left && windowPoint.h < r.right && windowPoint.v >= r.top && windowPoint.v < r.bottom;
}

bool CWindow::AcceptsFirstMouse(void*) { return true; }

// ---- View titles.

namespace {
bool GetViewTitle(CView* view, host::UnicodeString* title) {
  CWindow* window = view != nullptr ? view->GetWindow() : nullptr;
  if (window == nullptr || title == nullptr || window->GetNSWindowBridge() == nullptr) return false;
  *title = host::UnicodeString::FromUTF8(window->GetNSWindowBridge()->GetTitle());
  return true;
}

// Goes through SetTitle, so the menu items are renamed too. True means that a window was found,
// not that the title changed: an empty one is still ignored there.
bool SetViewTitle(CView* view, const host::UnicodeString& title) {
  CWindow* window = view != nullptr ? view->GetWindow() : nullptr;
  if (window == nullptr) return false;
  xCFStringHandler text;
  text.SetCFString(title);
  window->SetTitle(&text);
  return true;
}
}  // namespace

// Gives the view layer access to titles through function pointers, so that it need not know
// CWindow.
void InstallWindowTitleHooks() {
  ViewTitleHooks hooks;
  hooks.getTitle = &GetViewTitle;
  hooks.setTitle = &SetViewTitle;
  InstallViewTitleHooks(hooks);
}
