#pragma once
// The headless native view: draws into a bitmap of its own (the view's size
// times its scale, premultiplied ARGB, cleared to transparent) and records
// every invalidation. Tests set the scale and the desktop's appearance.
#include <memory>
#include <vector>

#include "host/NativeView.h"

namespace host::headless {

class HeadlessNativeView : public NativeView {
 public:
  HeadlessNativeView(NativeViewClient* client, int width, int height);
  ~HeadlessNativeView() override;

  void SetClient(NativeViewClient* client) override { client_ = client; }
  int GetWidth() const override { return width_; }
  int GetHeight() const override { return height_; }
  // Makes a new cleared bitmap and reports the resize; invalidates nothing.
  void SetSize(int width, int height) override;
  void Invalidate(const Rect& rect) override;
  void Display(bool onlyIfNeeded) override;
  double GetScaleFactor() const override { return scale_; }
  bool IsDarkAppearance() const override { return forced_ >= 0 ? forced_ == 1 : desktopDark_; }
  void SetAppearance(int kind) override;
  bool GetScreenRect(Rect* rect) const override;
  void* Handle() const override { return nullptr; }

  // ---- For tests.
  // A new scale makes a new cleared bitmap and is reported to the client.
  void SetScaleFactor(double scale);
  // The desktop's appearance; a change of the effective one is reported.
  void SetDesktopDark(bool dark);
  void SetScreenOrigin(double x, double y) { screenX_ = x, screenY_ = y; }
  Bitmap& GetBitmap() { return *bitmap_; }
  // Every Invalidate, as asked (clipped to the view), in order.
  const std::vector<Rect>& GetInvalidations() const { return invalidations_; }
  void ClearInvalidations() { invalidations_.clear(); }
  // The part still to be drawn (empty when none).
  Rect GetPendingRect() const { return pending_; }
  void SetDropTypes(const std::vector<std::string>& types) override { dropTypes_ = types; }
  // Records the drag; it runs until EndDragSession.
  bool BeginDrag(const DragPayload& payload, const Image& image, double imageX, double imageY) override {
    dragPayload_ = payload;
    dragImage_ = image;
    dragImageX_ = imageX, dragImageY_ = imageY;
    ++dragsBegun_;
    return true;
  }
  const std::vector<std::string>& GetDropTypes() const { return dropTypes_; }
  int GetDragsBegun() const { return dragsBegun_; }
  const DragPayload& GetDragPayload() const { return dragPayload_; }
  const Image& GetDragImage() const { return dragImage_; }
  double GetDragImageX() const { return dragImageX_; }
  double GetDragImageY() const { return dragImageY_; }
  void EndDragSession() {
    if (client_ != nullptr) client_->NativeViewDragSessionEnded();
  }
  // A drag over the view, its leaving and its drop, as the desktop reports
  // them.
  int PostDragUpdate(const DragPayload& payload, double x, double y) {
    return client_ != nullptr ? client_->NativeViewDragUpdated(payload, x, y) : kDragOperationNone;
  }
  void PostDragExit() {
    if (client_ != nullptr) client_->NativeViewDragExited();
  }
  bool PostDrop(const DragPayload& payload, double x, double y) {
    return client_ != nullptr && client_->NativeViewDragDropped(payload, x, y);
  }
  // Synthetic events, handed to the client at once.
  void PostPointerEvent(const PointerEvent& event) {
    if (client_ != nullptr) client_->NativeViewPointerEvent(event);
  }
  void PostKeyEvent(const KeyEvent& event) {
    if (client_ != nullptr) client_->NativeViewKeyEvent(event);
  }
  // Dirty rectangles handed to the client, in order.
  const std::vector<Rect>& GetDrawnRects() const { return drawn_; }

 private:
  void MakeBitmap();
  void DrawRect(const Rect& dirty);

  NativeViewClient* client_;
  int width_, height_;
  double scale_ = 1.0;
  bool desktopDark_ = false;
  int forced_ = -1;
  double screenX_ = 0, screenY_ = 0;
  std::unique_ptr<Bitmap> bitmap_;
  std::vector<Rect> invalidations_;
  std::vector<Rect> drawn_;
  Rect pending_{0, 0, 0, 0};
  std::vector<std::string> dropTypes_;
  DragPayload dragPayload_;
  Image dragImage_;
  double dragImageX_ = 0, dragImageY_ = 0;
  int dragsBegun_ = 0;
};

}  // namespace host::headless
