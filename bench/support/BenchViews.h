#pragma once
// A window root for the drawing benches: visible, shown, active, its frame
// and content the given size in window units.
#include <cstdint>

#include "foundation/Toolbox.h"
#include "framework/View.h"

namespace benchsupport {

class WindowRoot : public CView {
 public:
  WindowRoot(int32_t width, int32_t height) : CView(nullptr, nullptr), width_(width), height_(height) {
    itsActive = true;
  }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, width_, height_); }
  void GetAperture(IntRect* r) override { GetFrame(r); }
  void GetRootContentSize(int32_t* w, int32_t* h) override {
    if (w != nullptr) *w = width_;
    if (h != nullptr) *h = height_;
  }

 private:
  int32_t width_, height_;
};

}  // namespace benchsupport
