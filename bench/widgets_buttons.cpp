// Speed of redrawing a tool palette: 40 icon-and-text buttons (flat framed
// bodies, always drawn, and a 16-point icon with a 2x representation) on a
// window of backing scale 2, redrawn through CView::Draw into a bitmap,
// beside cairo painting the same rounded bodies (fill and stroke) and the
// same 2x pictures directly into the same surface (goal: at most 1.5 times
// the anchor). The anchor takes its colours and its picture surfaces once,
// as a hand-written painter would.
//
// BM_ToolPaletteRatio alternates the two and reports the median ratio.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "framework/ImageWrappers.h"
#include "widgets/Appearance.h"
#include "widgets/IconTextButton.h"

namespace {

using benchsupport::MedianRatio;

constexpr int kColumns = 2, kRows = 20, kButton = 28, kIcon = 16;
constexpr int kWidth = kColumns * kButton, kHeight = kRows * kButton;
constexpr int kScale = 2, kRedraws = 20;

// The window at backing scale 2.
class RetinaRoot : public benchsupport::WindowRoot {
 public:
  using WindowRoot::WindowRoot;
  double GetBackingScaleFactor() override { return kScale; }
};

// A picture of 32 x 32 pixels: a disc on a transparent ground.
std::vector<uint8_t> Disc(int size, uint8_t red) {
  std::vector<uint8_t> rgba(size_t(size) * size * 4, 0);
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (std::hypot(x + 0.5 - r, y + 0.5 - r) > r - 1) continue;
      uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
      p[0] = red;
      p[1] = 80;
      p[2] = 160;
      p[3] = 255;
    }
  return rgba;
}

struct Scene {
  Scene() {
    InstallAppearanceModule();
    for (int i = 0; i < kColumns * kRows; ++i) {
      const uint8_t red = uint8_t(40 + i * 5);
      const std::vector<uint8_t> small = Disc(kIcon, red), large = Disc(kIcon * kScale, red);
      const host::Image one = host::Image::FromRGBA(small.data(), kIcon, kIcon, kIcon * 4);
      const host::Image two = host::Image::FromRGBA(large.data(), kIcon * 2, kIcon * 2, kIcon * 8);
      icons.push_back(std::make_unique<XCGNSImage>(one, two, host::Image(), host::Image()));
      // Premultiplied ARGB for cairo, made once.
      const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kIcon * 2);
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIcon * 2, kIcon * 2);
      cairo_surface_flush(s);
      uint8_t* data = cairo_image_surface_get_data(s);
      for (int y = 0; y < kIcon * 2; ++y)
        for (int x = 0; x < kIcon * 2; ++x) {
          const uint8_t* p = &large[(size_t(y) * kIcon * 2 + x) * 4];
          uint32_t* q = reinterpret_cast<uint32_t*>(data + y * stride) + x;
          const uint32_t a = p[3];
          *q = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
      cairo_surface_mark_dirty(s);
      surfaces.push_back(s);
      auto* b = new XIconTextButton(&root, nullptr, 0, kBezelFlatFramed, 0, 0, 1000 + i, 0, 0, 0, 0, kButton,
                                    kButton, (i % kColumns) * kButton, (i / kColumns) * kButton, 0, 2, 3, 0, false,
                                    false, 0);
      b->SetCornerStyle(1);
      b->InstallIcons(icons.back().get(), nullptr, nullptr, nullptr);
      buttons.push_back(b);
    }
    AppearanceState s;
    FillAppearanceState(&s, buttons[0]);
    s.controlState = kStateEnabled;
    GetThemeColor(315, &fill, &s);
    GetThemeColor(316, &stroke, &s);
    SetIntRect(dirty, 0, 0, kWidth, kHeight);
  }
  ~Scene() {
    for (cairo_surface_t* s : surfaces) cairo_surface_destroy(s);
    InstallAppearanceServices(nullptr);
  }

  void DrawOurs() {
    for (int n = 0; n < kRedraws; ++n) {
      host::GraphicsContext context(*bitmap);
      context.ScaleCTM(kScale, kScale);
      root.Draw(dirty, &context);
      context.Flush();
    }
  }

  static void Source(cairo_t* cr, const ThemeRGBA& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

  // The same (y-down): each body a rounded rectangle on pixel centres,
  // filled and stroked at 0.5, and its picture centred at half scale.
  void DrawCairo() {
    for (int n = 0; n < kRedraws; ++n) {
      cairo_t* cr = cairo_create(static_cast<cairo_surface_t*>(bitmap->Surface()));
      cairo_scale(cr, kScale, kScale);
      for (int i = 0; i < kColumns * kRows; ++i) {
        const double x0 = (i % kColumns) * kButton, y0 = (i / kColumns) * kButton;
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, kButton, kButton);
        cairo_clip(cr);
        const double x = x0 + 0.5, y = y0 + 0.5, w = kButton - 1, h = kButton - 1, r = 4;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        Source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 0.5);
        Source(cr, stroke);
        cairo_stroke(cr);
        const double ix = x0 + (kButton - kIcon) / 2, iy = y0 + (kButton - kIcon) / 2;
        cairo_translate(cr, ix, iy);
        cairo_scale(cr, 1.0 / kScale, 1.0 / kScale);
        cairo_set_source_surface(cr, surfaces[size_t(i)], 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      cairo_destroy(cr);
      cairo_surface_flush(static_cast<cairo_surface_t*>(bitmap->Surface()));
    }
  }

  RetinaRoot root{kWidth, kHeight};
  std::vector<std::unique_ptr<XCGNSImage>> icons;
  std::vector<cairo_surface_t*> surfaces;
  std::vector<XIconTextButton*> buttons;
  std::unique_ptr<host::Bitmap> bitmap =
      host::Bitmap::Create(kWidth * kScale, kHeight * kScale, host::PixelLayout::kOpaqueRGB);
  ThemeRGBA fill{}, stroke{};
  IntRect dirty;
};

void BM_ToolPalette(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawOurs();
}
BENCHMARK(BM_ToolPalette)->Unit(benchmark::kMillisecond);

void BM_CairoToolPalette(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawCairo();
}
BENCHMARK(BM_CairoToolPalette)->Unit(benchmark::kMillisecond);

void BM_ToolPaletteRatio(benchmark::State& state) {
  Scene scene;
  state.counters["ratio"] = MedianRatio(state, [&] { scene.DrawOurs(); }, [&] { scene.DrawCairo(); });
}
BENCHMARK(BM_ToolPaletteRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
