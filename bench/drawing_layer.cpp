// Speed of the drawing layer's bulk operations, each beside an anchor that
// does the same work with the drawing library or the C library directly:
//
// - CompositeCache of a 2560 x 1600 premultiplied cache into an opaque one
//   of the same size, normal and plus-darker, beside cairo painting the same
//   pixels OVER from one image surface onto another;
// - PNG encoding of a 1024 x 1024 picture beside cairo's PNG writer on the
//   same pixels (into a sink that only counts the bytes);
// - blanking a 5120 x 3200 world beside memset of as many bytes.
//
// Each BM_*Ratio alternates ours and the anchor and reports the median
// ratio of our time to the anchor's, the figure to read on a machine shared
// with other work.
//
// Measured (release, headless, a loaded machine): compositing normal
// 1.03-1.34x (was 2.1-2.6x) and plus-darker 1.75-2.4x (was 4.75-6x): a
// composite no longer copies the whole target world into a drawing bitmap
// and back; each target pixel is converted, blended and converted back in
// one pass straight from the source's snapshot (plus-darker in 16-bit
// lanes). With eight pixels at a time (AVX2, its byte order reversed by one
// shuffle) where the processor has it: normal 1.32x -> 0.64-0.80x and
// plus-darker 2.34x -> 1.39-1.47x (the same machine, runs before and after).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/MemBlock.h"
#include "platform/CachedGraphics.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"

namespace {

constexpr int kCacheWidth = 2560, kCacheHeight = 1600;

double MedianRatio(benchmark::State& state, const std::function<void()>& ours, const std::function<void()>& anchor) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    ours();
    const auto b = Clock::now();
    anchor();
    const auto c = Clock::now();
    ratios.push_back(std::chrono::duration<double>(b - a).count() / std::chrono::duration<double>(c - b).count());
  }
  return benchsupport::Median(ratios);
}

// Two caches: an opaque grey target and a source with a translucent band.
struct Caches {
  Caches() : target(kWorldOpaqueRGB, false, 1), source(kWorldPremultipliedRGB, false, 1) {
    const IntRect rect{0, 0, kCacheHeight, kCacheWidth};
    target.Allocate(&rect, 1);
    source.Allocate(&rect, 1);
    u_XGWorldContext* context = source.GetContext();
    context->GetGraphics()->SetFillColor(host::RGBA{0.2, 0.4, 0.9, 0.6});
    context->GetGraphics()->FillRect(host::Rect{100, 100, kCacheWidth - 200.0, kCacheHeight - 200.0});
    source.ReleaseContext(&context);
    source.SetImageDirty(1);
  }
  XCachedGraphics target;
  XCachedGraphics source;
};

// The same pixels as cairo surfaces.
struct CairoSurfaces {
  CairoSurfaces() {
    target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCacheWidth, kCacheHeight);
    source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCacheWidth, kCacheHeight);
    cairo_t* cr = cairo_create(source);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.6);
    cairo_rectangle(cr, 100, 100, kCacheWidth - 200.0, kCacheHeight - 200.0);
    cairo_fill(cr);
    cairo_destroy(cr);
  }
  ~CairoSurfaces() {
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
  }
  void Paint() {
    cairo_t* cr = cairo_create(target);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
  }
  cairo_surface_t* target;
  cairo_surface_t* source;
};

void BM_CompositeCacheNormal(benchmark::State& state) {
  Caches c;
  for (auto _ : state) c.target.CompositeCache(&c.source, false);
}
BENCHMARK(BM_CompositeCacheNormal)->Unit(benchmark::kMillisecond);

void BM_CairoPaintOver(benchmark::State& state) {
  CairoSurfaces s;
  for (auto _ : state) s.Paint();
}
BENCHMARK(BM_CairoPaintOver)->Unit(benchmark::kMillisecond);

void BM_CompositeNormalRatio(benchmark::State& state) {
  Caches c;
  CairoSurfaces s;
  state.counters["median_ratio"] =
      MedianRatio(state, [&] { c.target.CompositeCache(&c.source, false); }, [&] { s.Paint(); });
}
BENCHMARK(BM_CompositeNormalRatio)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_CompositePlusDarkerRatio(benchmark::State& state) {
  Caches c;
  CairoSurfaces s;
  state.counters["median_ratio"] =
      MedianRatio(state, [&] { c.target.CompositeCache(&c.source, true); }, [&] { s.Paint(); });
}
BENCHMARK(BM_CompositePlusDarkerRatio)->Unit(benchmark::kMillisecond)->Iterations(11);

// A 1024 x 1024 picture with a gradient, so the encoder has work to do.
constexpr int kPicture = 1024;
std::vector<uint8_t> PicturePixels() {
  std::vector<uint8_t> rgba(size_t(kPicture) * kPicture * 4);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x) {
      uint8_t* p = &rgba[(size_t(y) * kPicture + size_t(x)) * 4];
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = uint8_t((x * y) >> 8);
      p[3] = 255;
    }
  return rgba;
}

cairo_status_t CountBytes(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<size_t*>(closure) += length;
  return CAIRO_STATUS_SUCCESS;
}

void BM_PngRatio(benchmark::State& state) {
  const std::vector<uint8_t> rgba = PicturePixels();
  const host::Image image = host::Image::FromRGBA(rgba.data(), kPicture, kPicture, kPicture * 4);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPicture, kPicture);
  cairo_surface_flush(surface);
  uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kPicture; ++y)
    for (int x = 0; x < kPicture; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * kPicture + size_t(x)) * 4];
      reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x] =
          0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  cairo_surface_mark_dirty(surface);
  size_t ours = 0, theirs = 0;
  state.counters["median_ratio"] = MedianRatio(
      state,
      [&] {
        SizedBlock png = EncodeCGImageToData(image, kImageFileTypePNG, 300);
        ours = size_t(GetBlockSize(png));
        DisposeBlock(png);
      },
      [&] {
        theirs = 0;
        cairo_surface_write_to_png_stream(surface, CountBytes, &theirs);
      });
  state.counters["our_bytes"] = double(ours);
  state.counters["cairo_bytes"] = double(theirs);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_PngRatio)->Unit(benchmark::kMillisecond)->Iterations(11);

void BM_BlankRatio(benchmark::State& state) {
  u_XGWorld world(5120, 3200, kWorldOpaqueRGBSkipZero, true, 1);
  std::vector<uint8_t> bytes(size_t(world.GetRowBytes()) * size_t(world.GetRows()));
  state.counters["median_ratio"] = MedianRatio(
      state,
      [&] {
        world.ClearToBlank();
        benchmark::DoNotOptimize(world.GetPixels());
      },
      [&] {
        std::memset(bytes.data(), 0xFF, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
      });
}
BENCHMARK(BM_BlankRatio)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
