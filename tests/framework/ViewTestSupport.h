#pragma once
// A root view standing in for a window (the windows come later: it is
// visible, shown, active, with a fixed content size and its own aperture),
// and a pane that fills a part of its frame in one colour and counts its
// drawing.
#include <stdexcept>
#include <vector>

#include "framework/Pane.h"
#include "host/Graphics.h"

class TestRootView : public CView {
 public:
  TestRootView(int32_t width, int32_t height) : CView(nullptr, nullptr), width(width), height(height) {
    itsActive = true;
  }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { SetIntRect(*r, 0, 0, width, height); }
  void GetAperture(IntRect* r) override { GetFrame(r); }
  void GetRootContentSize(int32_t* w, int32_t* h) override {
    if (!fixedContentSize) return CView::GetRootContentSize(w, h);
    if (w != nullptr) *w = width;
    if (h != nullptr) *h = height;
  }
  CView* GetWindowView() override { return this; }
  bool IsDarkAppearance() override { return GetOwnNSView() != nullptr ? CView::IsDarkAppearance() : dark; }

  int32_t width, height;
  bool dark = false;
  // Off: the content size comes from the native view, as a window's does.
  bool fixedContentSize = true;
};

class FillPane : public CPane {
 public:
  FillPane(CView* enclosure, int32_t width, int32_t height, int32_t h, int32_t v, int32_t hSizing = 0,
           int32_t vSizing = 2)
      : CPane(enclosure, nullptr, width, height, h, v, hSizing, vSizing) {
    fill = itsFrame;
  }
  void DrawContent(const IntRect& rect) override {
    ++draws;
    drawnRects.push_back(rect);
    if (throws) throw std::runtime_error("drawing failed");
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    c->SetFillColor(colour);
    c->FillRect(PaneToCocoaRect(fill));
    EndDrawing(c);
  }
  void Refresh() override {
    ++refreshes;
    CPane::Refresh();
  }
  void SetKeepsScrollWheel(bool keeps) { itsKeepsScrollWheel = keeps; }

  host::RGBA colour{1, 0, 0, 1};
  IntRect fill;
  int draws = 0;
  int refreshes = 0;
  bool throws = false;
  std::vector<IntRect> drawnRects;
};

inline IntRect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IntRect r;
  SetIntRect(r, left, top, right, bottom);
  return r;
}
