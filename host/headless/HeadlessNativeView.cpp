/*
 * Draws the client's content into a bitmap and gathers what needs redrawing in view units.
 * Invalidate grows one pending rectangle; Display takes it and hands it to DrawRect, which calls
 * the client with a y-up context. A new size or scale replaces the bitmap, so earlier drawing is
 * gone until the next Display.
 */
#include "host/headless/HeadlessNativeView.h"

#include <algorithm>
#include <cmath>

namespace host::headless {

namespace {

// The smallest whole-unit rectangle holding both (an empty one adds nothing).
Rect UnionOf(const Rect& a, const Rect& b) {
  // Without this the empty pending rectangle at 0,0 would stretch every union to the origin.
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

HeadlessNativeView::HeadlessNativeView(NativeViewClient* client, int width, int height)
    : client_(client), width_(std::max(width, 0)), height_(std::max(height, 0)) {
  MakeBitmap();
}

HeadlessNativeView::~HeadlessNativeView() = default;

void HeadlessNativeView::MakeBitmap() {
  // At least one pixel, so a view of zero size still has a bitmap. Halves round up: 101 units at
  // scale 1.5 give 152 pixels.
  const int w = std::max(1, int(std::lround(width_ * scale_)));
  const int h = std::max(1, int(std::lround(height_ * scale_)));
  bitmap_ = Bitmap::Create(w, h, PixelLayout::kPremultipliedARGB);
}

void HeadlessNativeView::SetSize(int width, int height) {
  const int oldWidth = width_, oldHeight = height_;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pending_ = {0, 0, 0, 0};
  MakeBitmap();
  // The client hears only of a real change, and after the new bitmap exists; setting the same size
  // still replaces the bitmap.
  if (client_ != nullptr && (width_ != oldWidth || height_ != oldHeight))
    client_->NativeViewResized(oldWidth, oldHeight);
}

void HeadlessNativeView::Invalidate(const Rect& rect) {
  // Whole device pixels, as a toolkit's region would hold them, within the view.
  const Rect r = rect.Standardized();
  // Edges round outwards: x 1.2 with width 2.5 covers 1 to 4.
  const double x0 = std::max(0.0, std::floor(r.x)), y0 = std::max(0.0, std::floor(r.y));
  const double x1 = std::min(double(width_), std::ceil(r.x + r.width));
  const double y1 = std::min(double(height_), std::ceil(r.y + r.height));
  if (x1 <= x0 || y1 <= y0) return;
  const Rect clipped{x0, y0, x1 - x0, y1 - y0};
  invalidations_.push_back(clipped);
  pending_ = UnionOf(pending_, clipped);
}

void HeadlessNativeView::Display(bool onlyIfNeeded) {
  Rect dirty = pending_;
  if (!onlyIfNeeded) dirty = {0, 0, double(width_), double(height_)};
  // Emptied before drawing, so that what the client invalidates while it draws is kept for the
  // next Display.
  pending_ = {0, 0, 0, 0};
  if (dirty.width <= 0 || dirty.height <= 0) return;
  DrawRect(dirty);
}

void HeadlessNativeView::DrawRect(const Rect& dirty) {
  drawn_.push_back(dirty);
  if (client_ == nullptr) return;
  // A y-down device context scaled to the view's units, as a toolkit gives
  // one, clipped to the dirty part; then the flip to y-up.
  GraphicsContext context(*bitmap_, false);
  if (!context.IsValid()) return;
  context.ScaleCTM(scale_, scale_);
  context.ClipToRect(dirty);
  context.ClearRect(dirty);
  context.SaveGState();
  // Maps y to height minus y: in a view 100 high, the client's y of 10 lands 90 below the top.
  context.TranslateCTM(0, height_);
  context.ScaleCTM(1, -1);
  client_->DrawNativeView(context, dirty);
  context.RestoreGState();
  context.Flush();
}

void HeadlessNativeView::SetAppearance(int kind) {
  const bool before = IsDarkAppearance();
  // 1 forces dark and -1 follows the desktop; any other kind forces light.
  forced_ = kind == 1 ? 1 : kind == -1 ? -1 : 0;
  if (IsDarkAppearance() != before && client_ != nullptr) client_->NativeViewAppearanceChanged();
}

void HeadlessNativeView::SetDesktopDark(bool dark) {
  const bool before = IsDarkAppearance();
  desktopDark_ = dark;
  if (IsDarkAppearance() != before && client_ != nullptr) client_->NativeViewAppearanceChanged();
}

void HeadlessNativeView::SetScaleFactor(double scale) {
  // Written as a negated test so that NaN is refused along with zero and negative scales.
  if (!(scale > 0) || scale == scale_) return;
  scale_ = scale;
  MakeBitmap();
  if (client_ != nullptr) client_->NativeViewScaleChanged(scale_);
}

bool HeadlessNativeView::GetScreenRect(Rect* rect) const {
  if (rect != nullptr) *rect = {screenX_, screenY_, double(width_), double(height_)};
  return true;
}

}  // namespace host::headless
