// Speed of pane drawing: a 1280 x 800 window of 2,000 small panes, each
// filling its frame and stroking its edge inside its drawing bracket, drawn
// through CView::Draw into a bitmap, beside cairo drawing the same
// rectangles into the same surface directly (goal: at most 1.3 times the
// anchor). Then a 20 x 20 dirty rectangle (clipped as the native view clips
// it) beside the whole redraw (goal: at most 5% of it). BM_CairoBracketRatio
// shows what a saved, clipped and restored state per rectangle costs cairo
// itself.
//
// Each BM_*Ratio alternates the two and reports the median ratio, the figure
// to read on a machine shared with other work.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "framework/Pane.h"
#include "host/Graphics.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kColumns = 50, kRows = 40;  // 2,000 panes
constexpr int kCellWidth = kWidth / kColumns, kCellHeight = kHeight / kRows;
constexpr int kPaneWidth = kCellWidth - 4, kPaneHeight = kCellHeight - 4;

class CellPane : public CPane {
 public:
  CellPane(CView* enclosure, int32_t h, int32_t v) : CPane(enclosure, nullptr, kPaneWidth, kPaneHeight, h, v, 0, 2) {}
  void DrawContent(const IntRect&) override {
    host::GraphicsContext* c = BeginDrawing();
    if (c == nullptr) return;
    const host::Rect r = PaneToCocoaRect(itsFrame);
    c->SetFillColor(host::RGBA{0.9, 0.9, 0.8, 1});
    c->FillRect(r);
    c->SetStrokeColor(host::RGBA{0.2, 0.2, 0.3, 1});
    c->SetLineWidth(1);
    c->StrokeRect(host::Rect{r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1});
    EndDrawing(c);
  }
};

struct Scene {
  Scene() {
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) new CellPane(&root, col * kCellWidth + 2, row * kCellHeight + 2);
  }
  // The panes' drawing through the view, the context clipped to the dirty
  // part as the native view does.
  void Draw(const IntRect& dirty) {
    host::GraphicsContext context(*bitmap);
    context.ClipToRect(root.ConvertToCocoaRect(dirty, true));
    root.Draw(dirty, &context);
    context.Flush();
  }
  // cairo alone: the same rectangles (y-down) on the same surface; with
  // bracket, each inside a saved state clipped to its rectangle, as the
  // panes' drawing bracket does (the share of the ratio the bracket costs).
  void DrawWithCairo(bool bracket = false) {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        const double x = col * kCellWidth + 2, y = row * kCellHeight + 2;
        if (bracket) {
          cairo_save(cr);
          cairo_rectangle(cr, x, y, kPaneWidth, kPaneHeight);
          cairo_clip(cr);
        }
        cairo_rectangle(cr, x, y, kPaneWidth, kPaneHeight);
        cairo_set_source_rgba(cr, 0.9, 0.9, 0.8, 1);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 0.5, y + 0.5, kPaneWidth - 1, kPaneHeight - 1);
        cairo_set_source_rgba(cr, 0.2, 0.2, 0.3, 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        if (bracket) cairo_restore(cr);
      }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  benchsupport::WindowRoot root{kWidth, kHeight};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
};

IntRect Whole() {
  IntRect r;
  SetIntRect(r, 0, 0, kWidth, kHeight);
  return r;
}

void BM_PaneRedraw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.Draw(Whole());
}
BENCHMARK(BM_PaneRedraw)->Unit(benchmark::kMillisecond);

void BM_CairoRedraw(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawWithCairo();
}
BENCHMARK(BM_CairoRedraw)->Unit(benchmark::kMillisecond);

void BM_PaneRedrawRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.Draw(Whole()); }, [&] { scene.DrawWithCairo(); });
}
BENCHMARK(BM_PaneRedrawRatio)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_CairoBracketRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.DrawWithCairo(true); }, [&] { scene.DrawWithCairo(); });
}
BENCHMARK(BM_CairoBracketRatio)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_DirtyRectangleRatio(benchmark::State& state) {
  Scene scene;
  IntRect dirty;
  SetIntRect(dirty, 630, 390, 650, 410);
  state.counters["ratio"] = MedianRatio(state, [&] { scene.Draw(dirty); }, [&] { scene.Draw(Whole()); });
}
BENCHMARK(BM_DirtyRectangleRatio)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
