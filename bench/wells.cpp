// Speed of the toolkit's wells: 200 wells (100 holding a colour, 100 a
// gradient) in a 1000 x 400 window, redrawn through CView::Draw into a
// bitmap (the themed well frame, the swatch's border and its colour or
// gradient), beside cairo painting frames, borders, swatches and two-stop
// gradients into the same surface directly (goal: at most 1.3 times the
// anchor). BM_WellsRatio's anchor paints plain rectangular frames;
// BM_WellsRatioSameFrames's paints the wells' own themed frames (rounded
// rings filled and stroked, the face under a rounded clip, each well in its
// frame's clip) in their colours, and reports how far its picture is from
// the wells' (pixels_off: the share of pixels more than 2 levels apart, on
// the rounded corners and the gradients' colours). Each alternates the two
// and reports the median ratio.
//
// Both sides paint the window's background first, as a window does under
// its views.
//
// Measured (release, headless, on a loaded machine): before the frame's
// outlines were shared and its unshaded face filled at once, 11.5-14.5x the
// plain frames and 1.48-1.53x the same frames; after, 10.9-13.0x and
// 1.33-1.38x. Each well now keeps its themed frame as a picture of its
// pixels over the opaque colour under it, served only where that gives the
// bytes of direct drawing (over a half-transparent or mixed background the
// frame is drawn directly), and the gradient's cairo pattern is kept with
// its samples: in one run, 10.7x -> 5.0x the plain frames and 1.25x ->
// 0.60x the same frames (before: the same bench with the frame drawn
// directly). What is left against the plain frames is the swatch border,
// the view walk and the clip per well.
//
// A profile (callgrind, instructions) then showed otherwise: the 56 wells on
// the window's edge never used the kept frame (its picture reached a pixel
// past the bitmap), and the gradient swatches' 101-stop patterns cost more
// than the rest of the well. With the picture cut to the bitmap and the
// gradient swatch kept as a picture as well, instructions per redraw went
// from 3.4 to 1.10 times the plain-frames anchor's (50.4M -> 16.3M against
// 14.9M); in three alternated runs on a loaded machine (wall clock) the
// plain-frames ratio went from 8.0-9.6x to 2.1-2.6x and the same-frames
// ratio from 0.58-0.73x to 0.15-0.37x. What is left per well: the kept
// pictures' checks of the pixels under them and their copies, the border's
// stroke, the clips.
// Wall clock against counted instructions (nearly equal, yet twice the
// time) pointed at memory: each well copied in two pictures (the frame's
// and, at the time, the gradient swatch's) through the drawing library
// after checking the pixels under them one word at a time, and the frame
// pictures alone were about 1.5 MB, read at every redraw. Now the check
// compares four words at a time without a branch per word, the picture's
// rows are copied straight into the bitmap, a picture holds each run of
// equal rows once, the keys are compared in place (no vectors built per
// draw), and a colour well keeps its whole content (the swatch's border,
// the colour or gradient, the drop ring) as one picture over the frame's
// face in place of a stroke, a fill or a second picture. In 12 runs
// alternated with the previous binary on a machine loaded by other builds
// (load average 13 to 33): plain-frames ratio 2.1-2.8x before (with
// outliers at 6.0-8.7x) -> 1.17-1.47x (the last five 1.17-1.30x), the
// same-frames ratio 0.08-0.39x -> 0.05-0.25x. Counted (callgrind, 41
// redraws): the views' drawing per redraw 16.1M -> 9.3M instructions, its
// simulated first-level instruction misses 336K -> 125K and data read
// misses 87K -> 55K.
//
// Which anchor is which: the goal is written against cairo painting the
// same swatches, gradients and frames; BM_WellsRatioSameFrames is that
// anchor (the same rounded themed frames, rings and face in the same
// colours, the swatch's border, the colour or the gradient's colour to
// white across the swatch; its pixels differ from the wells' on the
// rounded corners' smoothing and the gradients' stops, reported as
// pixels_off). BM_WellsRatio's anchor is plainer and does less: its frames
// are two plain rectangles stroked, its gradients run white to the colour
// with two stops across the whole well (the wells': 101 samples across
// the swatch), and its colours are the raw values where the wells show
// their screen values. The notes have tracked the 1.3 goal against it, as
// the harder of the two.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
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
#include "widgets/ControlMetrics.h"
#include "widgets/ImageWell.h"

namespace {

constexpr int kWidth = 1000, kHeight = 400;
constexpr int kColumns = 20, kRows = 10;  // 200 wells
constexpr int kCellWidth = kWidth / kColumns, kCellHeight = kHeight / kRows;
constexpr int kWellWidth = kCellWidth - 4, kWellHeight = kCellHeight - 4;
constexpr double kBackground[3] = {0.93, 0.93, 0.93};  // the window's background

class BenchApp : public CApplication {
 public:
  void MakeClipboard() override {}
};

// The colour well's swatch border as the well reads it.
class BorderReader : public XColorWell {
 public:
  using XColorWell::XColorWell;
  ThemeRGBA Border(const AppearanceState& look) { return SwatchBorderColour(look, false, true); }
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
    XColorWell* first = nullptr;
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        auto* well = new XColorWell(root.get(), nullptr, kWellWidth, kWellHeight, col * kCellWidth + 2,
                                    row * kCellHeight + 2, 0, 2, 0);
        colour.SetRGB(0, nullptr, nullptr, col / double(kColumns), row / double(kRows), 0.5);
        well->itsGradientMode = (row + col) % 2;
        well->SetColor(&colour, 0);
        if (first == nullptr) first = well;
      }
    // The frame's and the border's colours as the first well draws them.
    AppearanceState look{};
    FillAppearanceStateForPane(&look, first);
    look.controlState = kWellNormal;
    MakeBevelColors(&frame, &look, kBevelImageWell, 0, 0);
    border = static_cast<BorderReader*>(first)->Border(look);
  }
  ~Scene() {
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }
  void Draw() {
    host::GraphicsContext context(*bitmap);
    // The window's background first, as a window draws it under its views.
    context.SetFillColor(host::RGBA{kBackground[0], kBackground[1], kBackground[2], 1});
    context.FillRect(host::Rect{0, 0, double(kWidth), double(kHeight)});
    IntRect whole;
    SetIntRect(whole, 0, 0, kWidth, kHeight);
    root->Draw(whole, &context);
    context.Flush();
  }
  // cairo alone: a frame, a border and the swatch (a colour, or a linear
  // gradient of two stops) per well.
  void DrawWithCairo() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    cairo_set_source_rgb(cr, kBackground[0], kBackground[1], kBackground[2]);
    cairo_paint(cr);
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

  // cairo alone painting the same themed frames as the wells (the outer
  // rounded ring filled and stroked, the face under the inner rounded
  // outline, the inner ring, the swatch's border) in the frame's colours,
  // read once from the appearance, with the swatches as above. Rounded
  // corners are built with cairo's arcs, so edge pixels may differ by a
  // level from the wells' tangent arcs; the work is the same.
  void DrawSameFramesWithCairo() {
    cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
    cairo_set_source_rgb(cr, kBackground[0], kBackground[1], kBackground[2]);
    cairo_paint(cr);
    const double t = GetImageWellThickness(0), inset = GetWellContentInset();
    auto source = [&](const ThemeRGBA& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); };
    auto rounded = [&](double x, double y, double w, double h, double r) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
      cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
      cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
      cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
      cairo_close_path(cr);
    };
    cairo_set_line_width(cr, 1);
    for (int row = 0; row < kRows; ++row)
      for (int col = 0; col < kColumns; ++col) {
        const double x = col * kCellWidth + 2, y = row * kCellHeight + 2;
        const double ix = x + t, iy = y + t, iw = kWellWidth - 2 * t, ih = kWellHeight - 2 * t;
        // Each well draws inside its own frame.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, kWellWidth, kWellHeight);
        cairo_clip(cr);
        rounded(x, y, kWellWidth, kWellHeight, 6);
        source(frame.ring2);
        cairo_fill_preserve(cr);
        source(frame.ring1);
        cairo_stroke(cr);
        cairo_save(cr);
        rounded(ix, iy, iw, ih, 4);
        cairo_clip(cr);
        source(frame.face);
        cairo_rectangle(cr, ix, iy, iw, ih);
        cairo_fill(cr);
        cairo_restore(cr);
        rounded(ix, iy, iw, ih, 4);
        source(frame.ring3);
        cairo_stroke(cr);
        cairo_rectangle(cr, x + inset - 0.5, y + inset - 0.5, kWellWidth - 2 * inset + 1, kWellHeight - 2 * inset + 1);
        source(border);
        cairo_stroke(cr);
        cairo_rectangle(cr, x + inset + 0.5, y + inset + 0.5, kWellWidth - 2 * inset - 1, kWellHeight - 2 * inset - 1);
        if ((row + col) % 2 != 0) {
          cairo_pattern_t* p = cairo_pattern_create_linear(x + inset + 0.5, y, x + kWellWidth - inset - 0.5, y);
          cairo_pattern_add_color_stop_rgb(p, 0, col / double(kColumns), row / double(kRows), 0.5);
          cairo_pattern_add_color_stop_rgb(p, 1, 1, 1, 1);
          cairo_set_source(cr, p);
          cairo_fill(cr);
          cairo_pattern_destroy(p);
        } else {
          cairo_set_source_rgb(cr, col / double(kColumns), row / double(kRows), 0.5);
          cairo_fill(cr);
        }
        cairo_restore(cr);
      }
    cairo_destroy(cr);
    cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<benchsupport::WindowRoot> root;
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  BevelColors frame{};
  ThemeRGBA border{0, 0, 0, 1};
};

void BM_WellsRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] =
      benchsupport::MedianRatio(state, [&] { scene.Draw(); }, [&] { scene.DrawWithCairo(); });
}
BENCHMARK(BM_WellsRatio)->Unit(benchmark::kMillisecond)->Iterations(40);

// The same wells beside cairo painting the same themed frames.
void BM_WellsRatioSameFrames(benchmark::State& state) {
  Scene scene;
  // How far the two pictures are apart: the share of pixels with a channel
  // more than 2 levels off, and the largest difference.
  scene.Draw();
  const std::vector<uint8_t> ours(scene.bitmap->GetData(),
                                  scene.bitmap->GetData() + scene.bitmap->GetStride() * kHeight);
  scene.DrawSameFramesWithCairo();
  int off = 0, largest = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int d = 0;
      for (int k = 0; k < 3; ++k) {
        const size_t i = size_t(y) * scene.bitmap->GetStride() + size_t(x) * 4 + k;
        d = std::max(d, std::abs(int(ours[i]) - int(scene.bitmap->GetData()[i])));
      }
      largest = std::max(largest, d);
      off += d > 2 ? 1 : 0;
    }
  state.counters["pixels_off"] = off / double(kWidth * kHeight);
  state.counters["largest_off"] = largest;
  state.counters["ratio"] =
      benchsupport::MedianRatio(state, [&] { scene.Draw(); }, [&] { scene.DrawSameFramesWithCairo(); });
}
BENCHMARK(BM_WellsRatioSameFrames)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
