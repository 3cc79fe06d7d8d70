/*
 * Carries out the framework's window requests on a host toplevel and turns the host's notices back
 * into calls on the CWindow. Two lists and two pointers are shared by all windows here: the
 * front-to-back order, the list of live windows, and the key and main window. A request to take
 * key only presents the toplevel; the state changes when WindowFocusChanged comes back and runs
 * BecomeKey, which may go on to BecomeMain. Rectangles are flipped between y-up and the host's
 * y-down on the way in and out. InstallWindowBridge hands the free functions at the end to the
 * framework.
 */
#include "platform/XNSWindow.h"

#include <algorithm>

#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/Platform.h"
#include "platform/XNSView.h"

namespace {

// The platform's own maximum content size: no limit worth the name.
constexpr double kNoMaximum = 100000.0;

// Index 0 is the frontmost window. The pointers are not owned, so the destructor has to take its
// window out.
std::vector<XNSWindow*>& Order() {
  static std::vector<XNSWindow*> order;
  return order;
}
// Windows in the order they were made, hidden ones included. The constructor adds and the
// destructor erases, which keeps the pointers valid.
std::vector<XNSWindow*>& All() {
  static std::vector<XNSWindow*> all;
  return all;
}
// Null when no window of the program has key. gMain is separate because a window that cannot be
// main may take key while another stays main.
XNSWindow* gKey = nullptr;
XNSWindow* gMain = nullptr;

std::vector<host::ScreenInfo> HostScreens() {
  host::Platform* platform = host::GetPlatform();
  return platform != nullptr ? platform->GetScreens() : std::vector<host::ScreenInfo>{};
}

// The flip edge: the bottom of the first screen, y-down.
double FlipEdge() {
  const std::vector<host::ScreenInfo> screens = HostScreens();
  // Without a screen the edge is 0, and the flip then only mirrors about y = 0.
  return screens.empty() ? 0.0 : screens.front().frame.y + screens.front().frame.height;
}

// A rectangle's y is its top edge in y-down and its bottom edge in y-up, so the height enters the
// flip. With edge 1080, y 100 and height 300 become 1080 - 400 = 680. The formula is its own
// inverse: 680 and 300 give 100 again, so both directions share it.
host::Rect ToNative(const host::Rect& r, double edge) { return host::Rect{r.x, edge - (r.y + r.height), r.width, r.height}; }
host::Rect FromNative(const host::Rect& r, double edge) { return host::Rect{r.x, edge - (r.y + r.height), r.width, r.height}; }

host::WindowSpec SpecFor(const CWindow* window, bool panel, uint32_t mask, const host::Rect& content) {
  host::WindowSpec spec;
  // Document windows carry the program's menu bar, when it has one.
  spec.menuBar = !panel && window != nullptr && window->GetKind() == kWindowKindDocument && host::GetMainMenu();
  spec.content = FromNative(content, FlipEdge());
  spec.decorated = (mask & kWindowStyleTitled) != 0;
  spec.closable = (mask & kWindowStyleClosable) != 0;
  spec.miniaturizable = (mask & kWindowStyleMiniaturizable) != 0;
  spec.resizable = (mask & kWindowStyleResizable) != 0;
  // The utility bit counts for panels only; a plain window with that bit goes on to the modal
  // test.
  if (panel && (mask & kWindowStyleUtility) != 0) {
    spec.hint = host::WindowTypeHint::kUtility;
    spec.keepAbove = true;
  } else if ((mask & kWindowStyleDocModal) != 0) {
    spec.hint = host::WindowTypeHint::kDialog;
  }
  // The helper window (the program's tooltip) stays above, leaves the
  // focus where it is and lets the pointer through to the pane under it.
  if (window != nullptr && window->GetKind() == kWindowKindHelper) {
    // Set last so that the tooltip hint replaces one chosen from the style mask above.
    spec.hint = host::WindowTypeHint::kTooltip;
    spec.keepAbove = true;
    spec.passive = true;
  }
  return spec;
}

}  // namespace

XNSWindow::XNSWindow(CWindow* window, bool panel, uint32_t styleMask, const host::Rect& content)
    : itsCWindow(window), itsPanel(panel), itsStyleMask(styleMask), itsMaxWidth(kNoMaximum), itsMaxHeight(kNoMaximum) {
  host::Platform* platform = host::GetPlatform();
  // With no platform itsHost stays null. The object still exists and is listed, which is why the
  // methods test itsHost before using it.
  if (platform != nullptr) itsHost.reset(platform->CreateWindow(SpecFor(window, panel, styleMask, content), this));
  All().push_back(this);
}

// Both ends of a sheet link are cut so that neither window keeps a dangling pointer. Key and main
// are cleared directly, not through ResignKey and ResignMain, so the CWindow gets no Deactivate
// while its native window goes away.
XNSWindow::~XNSWindow() {
  if (itsSheetParent != nullptr) itsSheetParent->itsSheet = nullptr;
  if (itsSheet != nullptr) itsSheet->itsSheetParent = nullptr;
  // Detached first, so that no notice from the host reaches this object while it is being taken
  // down.
  if (itsHost) itsHost->SetClient(nullptr);
  std::erase(Order(), this);
  std::erase(All(), this);
  if (gKey == this) gKey = nullptr;
  if (gMain == this) gMain = nullptr;
  itsCWindow = nullptr;
  itsHost.reset();
}

void XNSWindow::SetContentView(NativeViewBridge* view) {
  if (!itsHost) return;
  // A null view, or a bridge of another class, gives null here and sets null as the content.
  auto* native = dynamic_cast<XNSView*>(view);
  itsHost->SetContent(native != nullptr ? native->GetHostView() : nullptr);
}

// ---- Order, key and main.

bool XNSWindow::IsVisible() { return itsHost && itsHost->IsVisible(); }

void XNSWindow::ToFront() {
  // Erased before it is inserted, so a window is never listed twice.
  std::erase(Order(), this);
  Order().insert(Order().begin(), this);
}

void XNSWindow::OrderFront() {
  if (!itsHost) return;
  itsHost->Show();
  ToFront();
}

void XNSWindow::OrderOut() {
  if (!itsHost) return;
  itsHost->Hide();
  std::erase(Order(), this);
  // Key goes before main on purpose. For a window that is both, ResignKey sees it is still main
  // and sends nothing, and ResignMain then sends the one Deactivate. In the reverse order both
  // would send it.
  if (gKey == this) ResignKey();
  if (gMain == this) ResignMain();
}

void XNSWindow::MakeKeyAndOrderFront() {
  OrderFront();
  MakeKeyWindow();
}

void XNSWindow::MakeKeyWindow() {
  if (!itsHost || !CanBecomeKeyWindow()) return;
  ToFront();
  // The desktop reports the focus (at once on the headless backend, later
  // on a real one), which makes the window key.
  itsHost->Present();
}

void XNSWindow::MakeMainWindow() {
  if (CanBecomeMainWindow()) BecomeMain();
}

bool XNSWindow::IsKeyWindow() { return gKey == this; }
bool XNSWindow::IsMainWindow() { return gMain == this; }

// The CWindow's own answer wins: 0 refuses and 1 allows. Another value, or no CWindow, leaves the
// decision to the style mask.
bool XNSWindow::CanBecomeKeyWindow() {
  if (itsCWindow != nullptr && itsCWindow->GetCanBecomeKey() == 0) return false;
  if (itsCWindow != nullptr && itsCWindow->GetCanBecomeKey() == 1) return true;
  // The platform's answer: a window with a title bar or a resize edge.
  return (itsStyleMask & (kWindowStyleTitled | kWindowStyleResizable)) != 0;
}

bool XNSWindow::CanBecomeMainWindow() {
  if (itsCWindow != nullptr && itsCWindow->GetCanBecomeMain() == 0) return false;
  if (itsCWindow != nullptr && itsCWindow->GetCanBecomeMain() == 1) return true;
  // Panels never become main; windows that can be key can.
  if (itsPanel) return false;
  return (itsStyleMask & (kWindowStyleTitled | kWindowStyleResizable)) != 0;
}

void XNSWindow::BecomeKey() {
  if (gKey == this) return;
  // Done while the old key window may still be main, so it is not deactivated yet. If this window
  // can be main, BecomeMain below deactivates it; if not, as with a floating panel, the old main
  // window stays active.
  if (gKey != nullptr) gKey->ResignKey();
  gKey = this;
  ToFront();
  if (CanBecomeMainWindow()) BecomeMain();
  // Needed besides BecomeMain, which returns early for a window that is already main and is not
  // called for one that cannot be.
  if (itsCWindow != nullptr && !itsPanel) itsCWindow->Activate();
}

// The pointer is cleared before Deactivate, so code called from there no longer sees this window
// as key.
void XNSWindow::ResignKey() {
  if (gKey == this) gKey = nullptr;
  if (itsCWindow == nullptr || itsPanel) return;
  // A window that stays main stays active.
  if (CanBecomeMainWindow() && IsMainWindow()) return;
  itsCWindow->Deactivate();
}

void XNSWindow::BecomeMain() {
  if (gMain == this) return;
  if (gMain != nullptr) gMain->ResignMain();
  gMain = this;
  if (itsCWindow != nullptr && !itsPanel) itsCWindow->Activate();
}

void XNSWindow::ResignMain() {
  if (gMain == this) gMain = nullptr;
  if (itsCWindow != nullptr && !itsPanel) itsCWindow->Deactivate();
}

void XNSWindow::OrderBelow(NativeWindowBridge* other) {
  auto* below = dynamic_cast<XNSWindow*>(other);
  if (!itsHost) return;
  itsHost->Show();
  // Erased before the search, since erasing afterwards would invalidate the iterator. With the
  // order A, B, placing C below A gives A, C, B. When the other window is null or not listed, this
  // one goes to the back.
  std::erase(Order(), this);
  auto at = std::find(Order().begin(), Order().end(), below);
  Order().insert(at == Order().end() ? at : at + 1, this);
}

// The position in the front-to-back list, from 0, or -1 when not listed. It changes whenever
// windows are reordered, so it is no lasting identifier.
int32_t XNSWindow::GetWindowNumber() {
  const auto& order = Order();
  auto at = std::find(order.begin(), order.end(), this);
  return at == order.end() ? -1 : int32_t(at - order.begin());
}

void XNSWindow::Display(bool onlyIfNeeded) {
  if (itsCWindow != nullptr && itsCWindow->GetOwnNSView() != nullptr) itsCWindow->GetOwnNSView()->Display(onlyIfNeeded);
}

// ---- Look and state.

void XNSWindow::SetTitle(const std::string& title) {
  if (itsHost) itsHost->SetTitle(title);
}

std::string XNSWindow::GetTitle() { return itsHost ? itsHost->GetTitle() : std::string(); }

void XNSWindow::SetLevel(int32_t level) { itsLevel = level; }

void XNSWindow::SetAlpha(double alpha) {
  itsAlpha = alpha;
  if (itsHost) itsHost->SetOpacity(alpha);
}

void XNSWindow::SetBackgroundColor(double red, double green, double blue, bool use) {
  itsUsesBackground = use;
  // With use false the last colour is kept and only the flag changes.
  if (use) itsBackground[0] = red, itsBackground[1] = green, itsBackground[2] = blue;
}

uint32_t XNSWindow::GetStyleMask() {
  // The full-screen bit comes from the state last reported by the host, never from the stored
  // mask.
  return itsFullscreen ? itsStyleMask | kWindowStyleFullScreen : itsStyleMask & ~uint32_t(kWindowStyleFullScreen);
}

void XNSWindow::SetStyleMask(uint32_t mask) {
  itsStyleMask = mask & ~uint32_t(kWindowStyleFullScreen);
  // Of the style bits, only resizing is passed on to an existing toplevel; the others are read
  // when it is created.
  if (itsHost) itsHost->SetResizable((mask & kWindowStyleResizable) != 0);
}

// ---- Geometry.

host::Rect XNSWindow::GetFrame() {
  if (!itsHost) return {};
  return FrameRectForContentRect(ToNative(itsHost->GetContentRect(), FlipEdge()));
}

bool XNSWindow::GetContentSize(double* width, double* height) {
  if (!itsHost || width == nullptr || height == nullptr) return false;
  const host::Rect content = itsHost->GetContentRect();
  double l = 0, t = 0, r = 0, b = 0;
  itsHost->GetFrameExtents(&l, &t, &r, &b);
  // The frame's size and back, as GetFrame and ContentRectForFrameRect do.
  const double frameWidth = content.width + l + r, frameHeight = content.height + t + b;
  *width = frameWidth - l - r;
  *height = frameHeight - t - b;
  return true;
}

host::Rect XNSWindow::ContentRectForFrameRect(const host::Rect& frame) {
  double l = 0, t = 0, r = 0, b = 0;
  if (itsHost) itsHost->GetFrameExtents(&l, &t, &r, &b);
  // In y-up the origin is the lower-left corner, so y moves by the bottom extent and the top one
  // only shortens the height. With a top extent of 30 and no others, a frame 330 high at y 200
  // holds content 300 high at y 200.
  return host::Rect{frame.x + l, frame.y + b, frame.width - l - r, frame.height - t - b};
}

host::Rect XNSWindow::FrameRectForContentRect(const host::Rect& content) {
  double l = 0, t = 0, r = 0, b = 0;
  if (itsHost) itsHost->GetFrameExtents(&l, &t, &r, &b);
  return host::Rect{content.x - l, content.y - b, content.width + l + r, content.height + t + b};
}

void XNSWindow::SetFrameTopLeftPoint(double x, double y) {
  if (!itsHost) return;
  double l = 0, t = 0, r = 0, b = 0;
  itsHost->GetFrameExtents(&l, &t, &r, &b);
  // The host places the content, not the frame, by its top-left corner in y-down. With edge 1080,
  // y 1000 and a top extent of 30, the content top lands at 1080 - 1000 + 30 = 110.
  itsHost->MoveContentTo(x + l, FlipEdge() - y + t);
}

void XNSWindow::SetFrame(const host::Rect& frame, bool /*display*/, bool /*animate*/) {
  if (!itsHost) return;
  const host::Rect content = FromNative(ContentRectForFrameRect(frame), FlipEdge());
  itsHost->MoveContentTo(content.x, content.y);
  itsHost->ResizeContent(content.width, content.height);
}

void XNSWindow::ApplySizeLimits() {
  if (!itsHost) return;
  // The host takes 0 as no maximum, so a stored limit of 100000 or more is sent as 0. Other limits
  // lose their fraction: 640.9 becomes 640.
  itsHost->SetSizeLimits(int(itsMinWidth), int(itsMinHeight), itsMaxWidth >= kNoMaximum ? 0 : int(itsMaxWidth),
                         itsMaxHeight >= kNoMaximum ? 0 : int(itsMaxHeight));
}

void XNSWindow::SetContentMinSize(double width, double height) {
  itsMinWidth = width;
  itsMinHeight = height;
  ApplySizeLimits();
}

void XNSWindow::SetContentMaxSize(double width, double height) {
  itsMaxWidth = width;
  itsMaxHeight = height;
  ApplySizeLimits();
}

void XNSWindow::GetContentMaxSize(double* width, double* height) {
  if (width != nullptr) *width = itsMaxWidth;
  if (height != nullptr) *height = itsMaxHeight;
}

int32_t XNSWindow::GetScreenIndex() {
  if (!itsHost) return -1;
  const host::Rect c = itsHost->GetContentRect();
  const std::vector<host::ScreenInfo> screens = HostScreens();
  int32_t best = -1;
  double bestArea = 0;
  for (size_t i = 0; i < screens.size(); ++i) {
    const host::Rect& f = screens[i].frame;
    const double w = std::min(c.x + c.width, f.x + f.width) - std::max(c.x, f.x);
    const double h = std::min(c.y + c.height, f.y + f.height) - std::max(c.y, f.y);
    // The screen with the largest overlap wins, and a tie keeps the earlier one. A window 400 wide
    // with 100 on screen 0 and 300 on screen 1 gives 1. Touching edges do not count, and a window
    // off all screens gives -1.
    if (w > 0 && h > 0 && w * h > bestArea) best = int32_t(i), bestArea = w * h;
  }
  return best;
}

host::Rect XNSWindow::StandardFrame(const host::Rect& defaultFrame) {
  if (itsCWindow == nullptr) return defaultFrame;
  // The CWindow works in its own coordinates, so the area is converted in and its answer converted
  // out, then widened from content to frame.
  const IntRect area = itsCWindow->ConvertFromScreenRect(defaultFrame);
  IntRect result{0, 0, 0, 0};
  itsCWindow->GetStandardFrame(&result, &area);
  return FrameRectForContentRect(itsCWindow->ConvertToScreenRect(result));
}

void XNSWindow::PerformZoom() {
  if (!itsHost) return;
  const std::vector<NativeScreen> screens = GetNativeScreens();
  if (screens.empty()) return;
  // A window off all screens (-1) zooms on the first one. The index fits this list because both
  // follow the host's screen order.
  const int32_t index = std::max(GetScreenIndex(), 0);
  SetFrame(StandardFrame(screens[size_t(index)].visibleFrame), true, false);
}

double XNSWindow::AnimationResizeTime(double platformTime) {
  if (itsCWindow == nullptr) return platformTime;
  const CWindowKind kind = itsCWindow->GetKind();
  // A platform time of 0.2 s becomes 0.15 s here; a plain window's 0.5 s is cut to 0.2 s below.
  if (kind == kWindowKindDialogLike || kind == kWindowKindFloatingPanel) return platformTime * 0.75;
  if (kind == kWindowKindPlain) return std::min(platformTime, 0.2);
  return platformTime;
}

// ---- Sheets, full screen, miniaturising.

void XNSWindow::BeginSheetOn(NativeWindowBridge* parent) {
  auto* p = dynamic_cast<XNSWindow*>(parent);
  if (p == nullptr || !itsHost || !p->itsHost) return;
  // A parent holds one sheet at a time, so a second window is turned away without a notice.
  // Repeating the call for the attached sheet is allowed.
  if (p->itsSheet != nullptr && p->itsSheet != this) return;
  p->itsSheet = this;
  itsSheetParent = p;
  itsHost->SetTransientFor(p->itsHost.get(), true);
  OrderFront();
  MakeKeyWindow();
}

// Only the link to the parent is undone. The window is not hidden here; that takes OrderOut.
void XNSWindow::EndSheet() {
  if (itsSheetParent == nullptr) return;
  itsSheetParent->itsSheet = nullptr;
  itsSheetParent = nullptr;
  if (itsHost) itsHost->SetTransientFor(nullptr, false);
}

void XNSWindow::ToggleFullScreen() {
  // Only a request: itsFullscreen changes when the host reports the new state in
  // WindowStateChanged. Miniaturize and Deminiaturize work the same way with itsIconified.
  if (itsHost) itsHost->SetFullscreen(!itsFullscreen);
}

bool XNSWindow::IsMiniaturized() { return itsIconified; }

void XNSWindow::Miniaturize() {
  if (itsHost) itsHost->SetIconified(true);
}

void XNSWindow::Deminiaturize() {
  if (itsHost) itsHost->SetIconified(false);
}

// ---- Desktop notices.

void XNSWindow::WindowCloseRequested() {
  // Asked, never closed here: the director closes the window if it agrees.
  if (itsCWindow != nullptr) itsCWindow->DoCloseBox();
}

void XNSWindow::WindowFocusChanged(bool focused) {
  if (focused)
    BecomeKey();
  else if (gKey == this)
    ResignKey();
}

void XNSWindow::WindowStateChanged(bool fullscreen, bool iconified) {
  itsIconified = iconified;
  if (fullscreen != itsFullscreen) {
    // Sent before the field changes, so GetStyleMask still gives the old state during this call
    // and the new one during SetUserFlag.
    if (itsCWindow != nullptr) itsCWindow->NotifyShown(fullscreen);
    itsFullscreen = fullscreen;
    if (itsCWindow != nullptr) itsCWindow->SetUserFlag(fullscreen);
  }
}

std::vector<XNSWindow*> XNSWindow::FrontToBack() { return Order(); }
XNSWindow* XNSWindow::GetKeyWindow() { return gKey; }
XNSWindow* XNSWindow::GetMainWindow() { return gMain; }

// ---- Services.

std::vector<NativeScreen> GetNativeScreens() {
  std::vector<NativeScreen> out;
  const std::vector<host::ScreenInfo> screens = HostScreens();
  const double edge = FlipEdge();
  for (const host::ScreenInfo& s : screens) out.push_back(NativeScreen{ToNative(s.frame, edge), ToNative(s.workArea, edge)});
  return out;
}

namespace {

NativeWindowBridge* CreateWindow(CWindow* window, bool panel, uint32_t styleMask, const host::Rect& content) {
  // The caller owns the new window; the lists here only refer to it.
  return new XNSWindow(window, panel, styleMask, content);
}

std::vector<NativeWindowBridge*> OnScreenFrontToBack() {
  // A copy, so a caller may reorder or close windows while walking it.
  std::vector<NativeWindowBridge*> out;
  for (XNSWindow* w : Order())
    if (w->IsVisible() && !w->IsMiniaturized()) out.push_back(w);
  return out;
}

std::vector<NativeWindowBridge*> WindowList() { return std::vector<NativeWindowBridge*>(All().begin(), All().end()); }

NativeWindowBridge* KeyWindow() { return XNSWindow::GetKeyWindow(); }
NativeWindowBridge* MainWindow() { return XNSWindow::GetMainWindow(); }

void RunModal(NativeWindowBridge* window) {
  auto* native = dynamic_cast<XNSWindow*>(window);
  // A null window, or one of another class, runs the loop with no window given.
  host::RunModalLoop(native != nullptr ? native->GetHostWindow() : nullptr);
}

void StopModal() { host::StopModalLoop(); }

NativeWindowBridge* ModalWindow() {
  host::HostWindow* modal = host::GetModalWindow();
  // Tested first because a window without a host toplevel also answers null and would match in the
  // loop.
  if (modal == nullptr) return nullptr;
  for (XNSWindow* w : All())
    if (w->GetHostWindow() == modal) return w;
  return nullptr;
}

double ScreensTopForViews() {
  host::Rect bounds;
  GetScreensBounds(&bounds);
  return bounds.y + bounds.height;
}

}  // namespace

void InstallWindowBridge() {
  WindowBridgeServices services;
  services.createWindow = &CreateWindow;
  services.getScreens = &GetNativeScreens;
  services.frontToBack = &OnScreenFrontToBack;
  services.windowList = &WindowList;
  services.keyWindow = &KeyWindow;
  services.mainWindow = &MainWindow;
  services.runModal = &RunModal;
  services.stopModal = &StopModal;
  services.modalWindow = &ModalWindow;
  InstallWindowBridgeServices(&services);
  // The installed services are read, one entry is changed and the set is put back, so the view
  // bridge's other entries survive.
  ViewBridgeServices views = GetViewBridgeServices();
  views.getScreensTop = &ScreensTopForViews;
  InstallViewBridgeServices(&views);
  InstallWindowTitleHooks();
}
