// Speed of scroll-bar thumb dragging: 50 drags of 100 drag events each on a
// vertical scroll bar, every event mapping the mouse to a value and redrawing
// the bar through CView::Draw into a bitmap, beside cairo drawing the same
// track and thumb shapes per event directly into the same surface (goal: at
// most 1.5 times the anchor). The anchor takes its colours once and its
// thumb place from the bar's value, as a hand-written painter would.
//
// BM_ScrollBarDragRatio alternates the two and reports the median ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "widgets/Appearance.h"
#include "widgets/ThemeScrollBar.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 40, kHeight = 620;
constexpr int kLength = 600, kDrags = 50, kEvents = 100;

class Scroller : public CBureaucrat, public ScrollBarReceiver {
 public:
  Scroller() : CBureaucrat(nullptr) {}
  void DoHorizontalScroll(int16_t) override {}
  void DoVerticalScroll(int16_t) override { ++parts; }
  long parts = 0;
};

IntPoint At(int32_t h, int32_t v) { return IntPoint{v, h}; }

struct Scene {
  Scene() {
    InstallAppearanceModule();
    bar = new XThemeScrollBar(&root, &scroller, false, 0, kLength, 10, 10);
    bar->SetMinimum(0);
    bar->SetMaximum(10000);
    bar->SetViewSize(1000);
    bar->SetValue(0);
    AppearanceState s;
    FillAppearanceState(&s, bar);
    s.controlState = kStateEnabled;
    GetThemeColor(kThemeTrack, &track, &s);
    GetThemeColor(kThemeTrackLine, &line, &s);
    GetThemeColor(kThemeThumb, &thumb, &s);
    SetIntRect(dirty, 10, 10, 10 + bar->GetWidth(), 10 + kLength);
  }
  ~Scene() { InstallAppearanceServices(nullptr); }

  // One drag: grab the thumb's middle, then 100 events alternately 3 rows
  // down and 2 up, each redrawn.
  void DragOurs() {
    for (int d = 0; d < kDrags; ++d) {
      bar->SetValue(0);
      int32_t v = 20;
      bar->BeginTracking(At(7, v), nullptr);
      for (int e = 0; e < kEvents; ++e) {
        v += (e % 2 == 0) ? 3 : -2;
        bar->ContinueTracking(At(7, v), nullptr);
        host::GraphicsContext context(*bitmap);
        root.Draw(dirty, &context);
        context.Flush();
      }
      bar->EndTracking(At(7, v), nullptr, false);
    }
  }

  static void Source(cairo_t* cr, const ThemeRGBA& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

  // The same shapes (y-down): the track filled and stroked, the thumb a
  // rounded rectangle at the place of the same value sequence.
  void DragCairo() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    cairo_set_line_width(cr, 1);
    const double unit = kLength / 11000.0;
    const double thumbLength = 1000 * unit;
    for (int d = 0; d < kDrags; ++d) {
      double value = 0;
      for (int e = 0; e < kEvents; ++e) {
        value = std::clamp(value + ((e % 2 == 0) ? 3 : -2) / unit, 0.0, 10000.0);
        cairo_save(cr);
        cairo_rectangle(cr, 10, 10, 15, kLength);
        cairo_clip(cr);
        cairo_rectangle(cr, 10, 10, 15, kLength);
        Source(cr, track);
        cairo_fill_preserve(cr);
        Source(cr, line);
        cairo_stroke(cr);
        const double y = 10 + 2 + unit * value, x = 10 + 4, w = 7, h = thumbLength - 4, r = 3.5;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        Source(cr, thumb);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
      }
    }
    cairo_destroy(cr);
  }

  benchsupport::WindowRoot root{kWidth, kHeight};
  Scroller scroller;
  XThemeScrollBar* bar = nullptr;
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  ThemeRGBA track{}, line{}, thumb{};
  IntRect dirty;
};

void BM_ScrollBarDrag(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DragOurs();
}
BENCHMARK(BM_ScrollBarDrag)->Unit(benchmark::kMillisecond);

void BM_CairoScrollBarDrag(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DragCairo();
}
BENCHMARK(BM_CairoScrollBarDrag)->Unit(benchmark::kMillisecond);

void BM_ScrollBarDragRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.DragOurs(); }, [&] { scene.DragCairo(); });
}
BENCHMARK(BM_ScrollBarDragRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
