// Speed of the gradient mixer's ramp during a drag: one move of a stop on a
// ramp of 50 stops, as the ramp does it (the tracking step, the 674 to its
// supervisor, which publishes the gradient: the stable sort, the copy and the
// shown gradient rebuilt; then the ramp drawn: the gradient's fill, the
// lines, the 50 stop markers and 49 midpoint triangles with their blurred
// shadows) beside the same work done directly: std::stable_sort of the same
// stops and cairo drawing the same ramp (101 samples of the ramp's colours,
// the shadows as each shape's coverage box-blurred and painted black at one
// third through it), into the same bitmap. BM_GradientRampDragRatio reports
// the median ratio of the two (goal: at most 1.5) and how far the pictures
// are apart (pixels_off: the share of pixels more than 2 levels apart).
//
// Measured (release, headless, a machine shared with other builds): ratio
// 1.04 to 1.08 over six runs, pixels_off 0 (largest difference 1 level);
// both sides spend most of a move (about 5 ms each) on the 99 blurred
// shadows. The first picture differed on 7 % of the pixels: the ramp's
// shadowed shapes were filled and stroked in one drawing call, which casts a
// shadow for the fill and another for the stroke; the ramp now fills over
// one shadow and strokes without one, as the anchor does.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/BenchViews.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colourui/GradientControl.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Bureaucrat.h"
#include "host/Bundle.h"
#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "widgets/Appearance.h"

namespace {

constexpr int kWidth = 1014, kHeight = 40;
constexpr int kStops = 50;
constexpr double kRampLeft = 7, kRampTop = 10, kRampWidth = 1000, kRampHeight = 16;

class BenchApp : public CApplication {
 public:
  void MakeClipboard() override {}
};

// The mixer's part: it publishes on every command.
class Publisher : public CBureaucrat {
 public:
  Publisher() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber, void* = nullptr) override {
    if (ramp != nullptr) ramp->PublishGradient(&published);
    return true;
  }
  XGradientControl* ramp = nullptr;
  xGradientObj published;
};

struct AnchorStop {
  double position;
  double rgb[3];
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
    ramp = new XGradientControl(root.get(), &publisher, kWidth, 34, 0, 0, 0, 2, true);
    publisher.ramp = ramp;
    xGradientObj g;
    g.DeleteStops();
    g.itsStops = new CPtrArray<xGradientColorPoint>();
    for (int i = 0; i < kStops; ++i) {
      xColorObj c;
      c.SetRGB(0, nullptr, nullptr, (i % 5) / 4.0, (i % 7) / 6.0, (i % 3) / 2.0);
      g.itsStops->Append(new xGradientColorPoint(1, &c, i / double(kStops - 1), 0.5));
      AnchorStop s{i / double(kStops - 1), {0, 0, 0}};
      c.GetScreenRGB(&s.rgb[0], &s.rgb[1], &s.rgb[2], false);
      anchor.push_back(s);
    }
    ramp->SetGradient(&g, 0);
    bitmap = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
    // The drag: the stop at index 20 is pressed on its marker.
    const double x = kRampLeft + anchor[20].position * kRampWidth;
    ramp->BeginTracking(IntPoint{int32_t(kRampTop - 3), int32_t(std::lround(x))}, nullptr);
  }
  ~Scene() {
    root.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }

  // One move of ours: the tracking step (which publishes) and the drawing.
  void Ours(int step) {
    const double t = 0.3 + 0.2 * (step % 2);
    ramp->ContinueTracking(IntPoint{int32_t(kRampTop + 8), int32_t(std::lround(kRampLeft + t * kRampWidth))}, nullptr);
    bitmap->Fill(host::RGBA{0.9, 0.9, 0.9, 1});
    host::GraphicsContext c(*bitmap);
    ramp->DrawRamp(&c, kHeight, true, ThemeRGBA{0.2, 0.4, 0.9, 1});
    c.Flush();
  }

  // The same move done directly.
  void Anchor(int step, cairo_surface_t* surface) {
    const double t = 0.3 + 0.2 * (step % 2);
    moved[0] = std::lround(t * kRampWidth) / kRampWidth;
    // The dragged stop at its new place, the list sorted stably and copied.
    std::vector<AnchorStop> sorted = anchor;
    sorted[20].position = moved[0];
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AnchorStop& a, const AnchorStop& b) { return a.position < b.position; });
    published = sorted;
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_paint(cr);
    const double left = kRampLeft, top = kRampTop, bottom = kRampTop + kRampHeight;
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, left - 0.5, top - 0.5, kRampWidth + 1, kRampHeight + 1);
    cairo_stroke(cr);
    // The fill: 101 samples of the ramp's colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(left + 0.5, 0, left + kRampWidth - 0.5, 0);
    size_t k = 0;
    for (int i = 0; i <= 100; ++i) {
      const double s = i / 100.0;
      while (k + 1 < sorted.size() && sorted[k + 1].position <= s) ++k;
      double rgb[3];
      if (s <= sorted.front().position || k + 1 >= sorted.size()) {
        for (int j = 0; j < 3; ++j) rgb[j] = (s <= sorted.front().position ? sorted.front() : sorted.back()).rgb[j];
      } else {
        const AnchorStop &a = sorted[k], &b = sorted[k + 1];
        const double f = b.position > a.position ? (s - a.position) / (b.position - a.position) : 0;
        for (int j = 0; j < 3; ++j) rgb[j] = a.rgb[j] + (b.rgb[j] - a.rgb[j]) * f;
      }
      cairo_pattern_add_color_stop_rgb(p, s, rgb[0], rgb[1], rgb[2]);
    }
    cairo_rectangle(cr, left + 0.5, top + 0.5, kRampWidth - 1, kRampHeight - 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    auto vertical = [&](double x, bool white) {
      cairo_set_line_width(cr, 0.5);
      cairo_set_source_rgb(cr, white ? 1 : 0, white ? 1 : 0, white ? 1 : 0);
      cairo_move_to(cr, x, top + 0.5);
      cairo_line_to(cr, x, bottom - 0.5);
      cairo_stroke(cr);
    };
    auto dark = [](const double* rgb) { return rgb[0] < 0.4 && rgb[1] < 0.4 && rgb[2] < 0.4; };
    // A shape filled and stroked over its blurred shadow.
    auto shadowed = [&](auto path, double r, double g, double b) {
      // The group (and so the blur) only as large as the shape's pixels.
      cairo_save(cr);
      path();
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      cairo_path_extents(cr, &x1, &y1, &x2, &y2);
      cairo_new_path(cr);
      cairo_rectangle(cr, std::floor(x1) - 3, std::floor(y1) - 3, std::ceil(x2) - std::floor(x1) + 6,
                      std::ceil(y2) - std::floor(y1) + 6);
      cairo_clip(cr);
      cairo_push_group(cr);
      path();
      cairo_set_source_rgb(cr, r, g, b);
      cairo_fill(cr);
      cairo_pattern_t* group = cairo_pop_group(cr);
      cairo_restore(cr);
      cairo_surface_t* gs = nullptr;
      cairo_pattern_get_surface(group, &gs);
      double gx = 0, gy = 0;
      cairo_surface_get_device_offset(gs, &gx, &gy);
      cairo_surface_t* mask = Blur(gs, 3);
      // Group pixel (i, j) lies at (i - gx, j - gy); the shadow 2 right and
      // 2 down.
      cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / 3);
      cairo_mask_surface(cr, mask, -gx - 3 + 2, -gy - 3 + 2);
      cairo_surface_destroy(mask);
      cairo_set_source(cr, group);
      cairo_paint(cr);
      cairo_pattern_destroy(group);
      path();
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_line_width(cr, 0.5);
      cairo_stroke(cr);
    };
    // A circle of four Bézier quarters.
    auto circle = [&](double cx, double cy, double r) {
      const double k = 0.5522847498307936 * r;
      cairo_move_to(cr, cx + r, cy);
      cairo_curve_to(cr, cx + r, cy + k, cx + k, cy + r, cx, cy + r);
      cairo_curve_to(cr, cx - k, cy + r, cx - r, cy + k, cx - r, cy);
      cairo_curve_to(cr, cx - r, cy - k, cx - k, cy - r, cx, cy - r);
      cairo_curve_to(cr, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
      cairo_close_path(cr);
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
      const AnchorStop& s = sorted[i];
      const double x = left + s.position * kRampWidth, y = top - 3;
      vertical(x, dark(s.rgb));
      shadowed([&] { circle(x, y, 5); }, 1, 1, 1);
      circle(x, y, 3);
      cairo_set_source_rgb(cr, s.rgb[0], s.rgb[1], s.rgb[2]);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
      if (i + 1 == sorted.size()) continue;
      const AnchorStop& n = sorted[i + 1];
      if (s.rgb[0] == n.rgb[0] && s.rgb[1] == n.rgb[1] && s.rgb[2] == n.rgb[2]) continue;
      const double xm = left + kRampWidth * (s.position + (n.position - s.position) * 0.5), apex = bottom - 4;
      double mean[3];
      for (int j = 0; j < 3; ++j) mean[j] = (s.rgb[j] + n.rgb[j]) / 2;
      vertical(xm, dark(mean));
      shadowed(
          [&] {
            cairo_move_to(cr, xm, apex);
            cairo_line_to(cr, xm - 5.7735027, apex + 10);
            cairo_line_to(cr, xm + 5.7735027, apex + 10);
            cairo_close_path(cr);
          },
          1, 1, 1);
      cairo_move_to(cr, xm, apex + 2 * 1.4433756709481287);
      cairo_line_to(cr, xm - 3.2735027, apex + 10 - 1.4433756709481287);
      cairo_line_to(cr, xm + 3.2735027, apex + 10 - 1.4433756709481287);
      cairo_close_path(cr);
      cairo_set_source_rgb(cr, mean[0], mean[1], mean[2]);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }

  // The group's coverage box-blurred with the radius, on a grid wider by it.
  static cairo_surface_t* Blur(cairo_surface_t* group, int radius) {
    cairo_surface_t* image = cairo_surface_map_to_image(group, nullptr);
    const int gw = cairo_image_surface_get_width(image), gh = cairo_image_surface_get_height(image);
    const int gs = cairo_image_surface_get_stride(image);
    const uint8_t* gd = cairo_image_surface_get_data(image);
    const int w = gw + 2 * radius, h = gh + 2 * radius;
    std::vector<uint32_t> across(size_t(w) * size_t(h), 0);
    for (int j = 0; j < gh; ++j) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(gd + size_t(j) * size_t(gs));
      uint32_t* out = across.data() + size_t(j + radius) * size_t(w);
      for (int i = 0; i < w; ++i) {
        uint32_t sum = 0;
        for (int d = -radius; d <= radius; ++d) {
          const int x = i - radius + d;
          if (x >= 0 && x < gw) sum += row[x] >> 24;
        }
        out[i] = sum;
      }
    }
    cairo_surface_unmap_image(group, image);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    uint8_t* md = cairo_image_surface_get_data(mask);
    const int ms = cairo_image_surface_get_stride(mask);
    const uint32_t area = uint32_t(2 * radius + 1) * uint32_t(2 * radius + 1);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        uint32_t sum = 0;
        for (int d = -radius; d <= radius; ++d) {
          const int y = j + d;
          if (y >= 0 && y < h) sum += across[size_t(y) * size_t(w) + size_t(i)];
        }
        md[size_t(j) * size_t(ms) + size_t(i)] = uint8_t((sum + area / 2) / area);
      }
    cairo_surface_mark_dirty(mask);
    return mask;
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<benchsupport::WindowRoot> root;
  Publisher publisher;
  XGradientControl* ramp = nullptr;
  std::vector<AnchorStop> anchor, published;
  double moved[1] = {0};
  std::unique_ptr<host::Bitmap> bitmap;
};

void BM_GradientRampDragRatio(benchmark::State& state) {
  Scene scene;
  std::unique_ptr<host::Bitmap> other = host::Bitmap::Create(kWidth, kHeight, host::PixelLayout::kOpaqueRGB);
  int step = 0, anchorStep = 0;
  state.counters["ratio"] = benchsupport::MedianRatio(
      state, [&] { scene.Ours(step++); },
      [&] { scene.Anchor(anchorStep++, static_cast<cairo_surface_t*>(other->Surface())); });
  // The same move on both sides, then the pictures compared.
  scene.Ours(0);
  scene.Anchor(0, static_cast<cairo_surface_t*>(other->Surface()));
  double off = 0;
  int largest = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const host::Pixel8 a = scene.bitmap->ReadPixel(x, y), b = other->ReadPixel(x, y);
      const int d = std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
      largest = std::max(largest, d);
      if (d > 2) off += 1;
    }
  state.counters["pixels_off"] = off / double(kWidth * kHeight);
  state.counters["largest_off"] = largest;
  state.counters["published_stops"] = scene.publisher.published.GetStopCount();
}
BENCHMARK(BM_GradientRampDragRatio)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
