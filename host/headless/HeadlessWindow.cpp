/*
 * Models toplevel windows as plain state changes that call the client at once. A file-wide list
 * holds the living windows: constructors add to it, destructors remove from it, and Present
 * searches it for the window that must give up focus. Focus changes go through SetFocused, and
 * full screen and iconified changes through ReportState, both of which store the new state before
 * calling the client.
 */
#include "host/headless/HeadlessWindow.h"

#include <algorithm>
#include <vector>

#include "host/Platform.h"
#include "host/headless/HeadlessPlatform.h"

namespace host::headless {

namespace {
// The program's headless toplevels, to move focus between them.
std::vector<HeadlessWindow*>& Windows() {
  static std::vector<HeadlessWindow*> windows;
  return windows;
}
}  // namespace

HeadlessWindow::HeadlessWindow(const WindowSpec& spec, WindowClient* client, const double extents[4])
    : spec_(spec), client_(client), content_rect_(spec.content) {
  // An undecorated window has no frame, so its extents are zero whatever the platform was given.
  for (int i = 0; i < 4; ++i) extents_[i] = spec.decorated ? extents[i] : 0;
  Windows().push_back(this);
}

HeadlessWindow::~HeadlessWindow() {
  client_ = nullptr;
  // Windows that were transient for this one forget it, so GetTransientFor cannot return a
  // destroyed parent.
  for (HeadlessWindow* w : Windows())
    if (w->parent_ == this) w->parent_ = nullptr;
  std::erase(Windows(), this);
}

void HeadlessWindow::Show() { visible_ = true; }

void HeadlessWindow::Present() {
  visible_ = true;
  // Restoring comes before focusing, so the client hears of the state change first.
  if (iconified_) SetIconified(false);
  if (focused_) return;
  for (HeadlessWindow* w : Windows())
    if (w != this && w->focused_) w->SetFocused(false);
  SetFocused(true);
}

void HeadlessWindow::Hide() {
  visible_ = false;
  if (focused_) SetFocused(false);
}

void HeadlessWindow::SetFocused(bool focused) {
  focused_ = focused;
  if (client_ != nullptr) client_->WindowFocusChanged(focused);
}

void HeadlessWindow::SimulateCloseRequest() {
  if (client_ != nullptr) client_->WindowCloseRequested();
}

void HeadlessWindow::SimulateFocusLoss() {
  if (focused_) SetFocused(false);
}

void HeadlessWindow::SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) {
  limits_[0] = minWidth, limits_[1] = minHeight, limits_[2] = maxWidth, limits_[3] = maxHeight;
}

void HeadlessWindow::GetFrameExtents(double* left, double* top, double* right, double* bottom) const {
  if (left != nullptr) *left = extents_[0];
  if (top != nullptr) *top = extents_[1];
  if (right != nullptr) *right = extents_[2];
  if (bottom != nullptr) *bottom = extents_[3];
}

void HeadlessWindow::MoveContentTo(double x, double y) {
  content_rect_.x = x;
  content_rect_.y = y;
}

void HeadlessWindow::ResizeContent(double width, double height) {
  // A content rectangle is at least 1 by 1: asking for 0 by 300 gives 1 by 300.
  content_rect_.width = std::max(width, 1.0);
  content_rect_.height = std::max(height, 1.0);
}

void HeadlessWindow::SetTransientFor(HostWindow* parent, bool modal) {
  parent_ = parent;
  // Modal needs a parent; clearing the parent clears it too.
  modal_ = parent != nullptr && modal;
}

void HeadlessWindow::SetFullscreen(bool fullscreen) {
  if (fullscreen == fullscreen_) return;
  fullscreen_ = fullscreen;
  if (fullscreen) {
    // The whole frame of the screen the window lies on (the first one).
    saved_rect_ = content_rect_;
    Platform* platform = GetPlatform();
    const std::vector<ScreenInfo> screens = platform != nullptr ? platform->GetScreens() : std::vector<ScreenInfo>{};
    // With no screens the rectangle stays as it was, and leaving full screen still restores the
    // saved one.
    if (!screens.empty()) content_rect_ = screens.front().frame;
  } else {
    content_rect_ = saved_rect_;
  }
  ReportState();
}

void HeadlessWindow::SetIconified(bool iconified) {
  if (iconified == iconified_) return;
  iconified_ = iconified;
  // An iconified window cannot keep focus. Restoring it does not give the focus back; Present does
  // that.
  if (iconified && focused_) SetFocused(false);
  ReportState();
}

void HeadlessWindow::ReportState() {
  if (client_ != nullptr) client_->WindowStateChanged(fullscreen_, iconified_);
}

HostWindow* HeadlessPlatform::CreateWindow(const WindowSpec& spec, WindowClient* client) {
  return new HeadlessWindow(spec, client, frameExtents_);
}

}  // namespace host::headless
