#pragma once
// The headless toplevel: a rectangle on the scripted screens with the frame
// extents the platform was given. It behaves as a desktop with a plain window
// manager would, at once and in order: Present focuses it (the window
// focused before loses focus first), hiding a focused window drops its
// focus, full screen and iconifying are reported back as state changes.
// Sizes asked by the program are taken as asked; the limits are recorded
// (they bind the user's resizing). Tests
// ask what was requested and play the desktop's part (a close request, focus
// taken by another program).
#include <string>

#include "host/Window.h"

namespace host::headless {

class HeadlessWindow : public HostWindow {
 public:
  HeadlessWindow(const WindowSpec& spec, WindowClient* client, const double extents[4]);
  ~HeadlessWindow() override;

  void SetClient(WindowClient* client) override { client_ = client; }
  void SetContent(NativeView* view) override { content_ = view; }
  void Show() override;
  void Present() override;
  void Hide() override;
  bool IsVisible() const override { return visible_; }
  bool IsFocused() const override { return focused_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  std::string GetTitle() const override { return title_; }
  void SetOpacity(double opacity) override { spec_.opacity = opacity; }
  void SetResizable(bool resizable) override { spec_.resizable = resizable; }
  bool IsResizable() const override { return spec_.resizable; }
  void SetSizeLimits(int minWidth, int minHeight, int maxWidth, int maxHeight) override;
  Rect GetContentRect() const override { return content_rect_; }
  void GetFrameExtents(double* left, double* top, double* right, double* bottom) const override;
  void MoveContentTo(double x, double y) override;
  void ResizeContent(double width, double height) override;
  void SetTransientFor(HostWindow* parent, bool modal) override;
  HostWindow* GetTransientFor() const override { return parent_; }
  void SetAppModal(bool modal) override { appModal_ = modal; }
  bool IsAppModal() const override { return appModal_; }
  void SetFullscreen(bool fullscreen) override;
  bool IsFullscreen() const override { return fullscreen_; }
  void SetIconified(bool iconified) override;
  bool IsIconified() const override { return iconified_; }
  void* Handle() const override { return nullptr; }

  // ---- For tests.
  const WindowSpec& GetSpec() const { return spec_; }
  NativeView* GetContent() const { return content_; }
  bool IsModal() const { return modal_; }
  int GetMinWidth() const { return limits_[0]; }
  int GetMinHeight() const { return limits_[1]; }
  int GetMaxWidth() const { return limits_[2]; }
  int GetMaxHeight() const { return limits_[3]; }
  // The desktop's close button.
  void SimulateCloseRequest();
  // Focus moves to another program (or to nothing).
  void SimulateFocusLoss();

 private:
  void SetFocused(bool focused);
  void ReportState();

  WindowSpec spec_;
  WindowClient* client_;
  NativeView* content_ = nullptr;
  HostWindow* parent_ = nullptr;
  Rect content_rect_;
  Rect saved_rect_;
  double extents_[4];
  int limits_[4] = {0, 0, 0, 0};
  std::string title_;
  bool visible_ = false;
  bool focused_ = false;
  bool modal_ = false;
  bool appModal_ = false;
  bool fullscreen_ = false;
  bool iconified_ = false;
};

}  // namespace host::headless
