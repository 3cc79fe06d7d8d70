// Speed of the toolkit's wells: 200 wells (100 holding a colour, 100 a
// gradient) in a 1000 x 400 window, redrawn through CView::Draw into a
// bitmap (the themed well frame, the swatch's border and its colour or
// gradient), beside cairo painting the same frames, borders, swatches and
// two-stop gradients into the same surface directly (goal: at most 1.3 times
// the anchor). BM_WellsRatio alternates the two and reports the median.
//
// Measured (release, headless): 12.5-14.7x. Most of it is the themed frame
// (two rounded strokes, face bars under a rounded clip, a rounded fill). A
// picture of the frame kept per size, state and scale brings it to 3.3x but
// lands pixels one or two levels off direct drawing on the antialiased
// edges where the rings and face overlap, so the frame is drawn each time.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "colour/ColorObj.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "widgets/Appearance.h"
#include "widgets/ColorWell.h"

namespace {

constexpr int kWidth = 1000, kHeight = 400;
constexpr int kColumns = 20, kRows = 10;  // 200 wells
constexpr int kCellWidth = kWidth / kColumns, kCellHeight = kHeight / kRows;
constexpr int kWellWidth = kCellWidth - 4, kWellHeight = kCellHeight - 4;

class BenchApp : public CApplication {
 public:
  void MakeClipboard() override {}
};

struct Scene {
  Scene() {
    host::InstallPlatform(&platform);
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.version = "1.0";
    host::SetBundleInfo(info);
    app = std::make_unique<BenchApp>();
    app->FinishStartUp();
    InstallAppearanceModule();
    root = std::make_unique<benchsupport::WindowRoot>(kWidth, kHeight);
    xColorObj colour;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        auto* well = new XColorWell(root.get(), nullptr, kWellWidth, kWellHeight, col * kCellWidth + 2,
                                    row * kCellHeight + 2, 0, 2, 0);
        colour.SetRGB(0, nullptr, nullptr, col / double(kColumns), row / double(kRows), 0.5);
        well->itsGradientMode = (row + col) % 2;
        well->SetColor(&colour, 0);
      }
  }
  ~Scene() {
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }
  void Draw() {
    host::GraphicsContext context(*bitmap);
    IntRect whole;
    SetIntRect(whole, 0, 0, kWidth, kHeight);
    root->Draw(whole, &context);
    context.Flush();
  }
  // cairo alone: a frame, a border and the swatch (a colour, or a linear
  // gradient of two stops) per well.
  void DrawWithCairo() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        const double x = col * kCellWidth + 2, y = row * kCellHeight + 2;
        cairo_rectangle(cr, x + 3.5, y + 3.5, kWellWidth - 7, kWellHeight - 7);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, x + 6.5, y + 6.5, kWellWidth - 13, kWellHeight - 13);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, x + 7.5, y + 7.5, kWellWidth - 15, kWellHeight - 15);
        if ((row + col) % 2 != 0) {
          cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + kWellWidth, y);
          cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
          cairo_pattern_add_color_stop_rgb(p, 1, col / double(kColumns), row / double(kRows), 0.5);
          cairo_set_source(cr, p);
          cairo_fill(cr);
          cairo_pattern_destroy(p);
        } else {
          cairo_set_source_rgb(cr, col / double(kColumns), row / double(kRows), 0.5);
          cairo_fill(cr);
        }
      }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<benchsupport::WindowRoot> root;
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
};

void BM_WellsRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] =
      benchsupport::MedianRatio(state, [&] { scene.Draw(); }, [&] { scene.DrawWithCairo(); });
}
BENCHMARK(BM_WellsRatio)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
