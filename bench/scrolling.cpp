// Speed of wheel scrolling: a panorama of 10,000 rows (20 pixels each) in a
// scroll pane of 300 x 400 with its vertical bar, one wheel line (16 pixels)
// per step, each step followed by the redraw of the whole window through
// CView::Draw into a bitmap; beside cairo drawing the same visible rows
// straight into the same surface (goal: at most 1.5 times the anchor per
// step). BM_WheelStepRatio alternates the two and reports the median ratio;
// BM_WheelStepRowsRatio redraws only the panorama's part of the window (the
// bar's theme drawing left out), the share of the rows themselves.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "framework/Panorama.h"
#include "host/Graphics.h"
#include "widgets/Appearance.h"
#include "widgets/ScrollPane.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 300, kHeight = 400;
constexpr int32_t kRows = 10000, kRowHeight = 20, kUnit = 16;

const double kPalette[5][3] = {{0.9, 0.24, 0.24}, {0.24, 0.7, 0.24}, {0.24, 0.24, 0.9}, {0.94, 0.78, 0.16},
                               {0.59, 0.24, 0.67}};

class RowsPanorama : public CPanorama {
 public:
  using CPanorama::CPanorama;
  void DrawContent(const IntRect& rect) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    const int32_t first = std::max(0, rect.top / kRowHeight);
    const int32_t last = std::min(kRows - 1, (rect.bottom - 1) / kRowHeight);
    for (int32_t row = first; row <= last; ++row) {
      const double* colour = kPalette[row % 5];
      c->SetFillColor(host::RGBA{colour[0], colour[1], colour[2], 1});
      IntRect r;
      SetIntRect(r, itsFrame.left, row * kRowHeight, itsFrame.right, (row + 1) * kRowHeight);
      c->FillRect(PaneToCocoaRect(r));
    }
    EndDrawing(c);
  }
};

struct Scene {
  Scene() {
    InstallAppearanceModule();
    pane = new CScrollPane(&root, nullptr, kWidth, kHeight, 0, 0, kSizeStretches, kSizeStretches, false, true,
                           kCornerBoxNone, 0, false);
    IntRect interior;
    pane->GetInterior(&interior);
    rows = new RowsPanorama(pane, nullptr, interior.right, interior.bottom, 0, 0, kSizeStretches, kSizeStretches);
    pane->SetPanorama(rows);
    pane->SetScrollUnits(kUnit, kUnit);
    IntRect bounds;
    SetIntRect(bounds, 0, 0, interior.right, kRows * kRowHeight);
    rows->SetBounds(bounds);
    frameWidth = interior.right;
  }
  ~Scene() { InstallAppearanceServices(nullptr); }

  // One wheel line down (back to the top at the end), then the window's
  // redraw.
  void WheelStep(bool rowsOnly = false) {
    if (rows->GetPosition().v >= kRows * kRowHeight - kHeight) rows->ScrollByAndCalibrate(IntPoint{0, 0}, true, false);
    pane->DoWheelScroll(IntPoint{0, 0}, nullptr, 0, -1);
    IntRect dirty;
    SetIntRect(dirty, 0, 0, rowsOnly ? frameWidth : kWidth, kHeight);
    Draw(dirty);
  }
  // The dirty part through the view, the context clipped to it as the
  // native view does.
  void Draw(const IntRect& dirty) {
    host::GraphicsContext context(*bitmap);
    context.ClipToRect(root.ConvertToCocoaRect(dirty, true));
    root.Draw(dirty, &context);
    context.Flush();
  }
  // cairo alone: the rows visible at the next position, y-down.
  void CairoStep() {
    anchorPosition += kUnit;
    if (anchorPosition >= kRows * kRowHeight - kHeight) anchorPosition = 0;
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    const int32_t first = anchorPosition / kRowHeight;
    const int32_t last = std::min(kRows - 1, (anchorPosition + kHeight - 1) / kRowHeight);
    for (int32_t row = first; row <= last; ++row) {
      const double* colour = kPalette[row % 5];
      cairo_set_source_rgba(cr, colour[0], colour[1], colour[2], 1);
      cairo_rectangle(cr, 0, row * kRowHeight - anchorPosition, frameWidth, kRowHeight);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  benchsupport::WindowRoot root{kWidth, kHeight};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  CScrollPane* pane = nullptr;
  RowsPanorama* rows = nullptr;
  int32_t frameWidth = 0;
  int32_t anchorPosition = 0;
};

void BM_WheelStep(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.WheelStep();
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMicrosecond);

void BM_CairoRows(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.CairoStep();
}
BENCHMARK(BM_CairoRows)->Unit(benchmark::kMicrosecond);

void BM_WheelStepRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.WheelStep(); }, [&] { scene.CairoStep(); });
}
BENCHMARK(BM_WheelStepRatio)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_WheelStepRowsRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.WheelStep(true); }, [&] { scene.CairoStep(); });
}
BENCHMARK(BM_WheelStepRowsRatio)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
