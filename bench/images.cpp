// Speed of building gray steps: an 8000 x 8000 16-bit image resampled into
// a step of the same size at sample sizes 1, 3 and 5 (box window), on the
// calling thread alone and in bands on every processor, in megapixels of the
// step per second. The anchor is a plain loop that reads every source pixel
// once (the memory-bandwidth bound of any pass over the image).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "images/ImageCommon.h"

namespace {

constexpr int32_t kSide = 8000;

// One image for every run: 16-bit pixels at 72 dpi (one step pixel per
// source pixel), seven levels and a brightness correction, so that the
// tone and level tables are used.
XImageCommon& Image() {
  static XImageCommon* image = [] {
    auto* made = new XImageCommon();
    const int64_t rowBytes = int64_t(kSide) * 2;
    made->pixels = NewBlock(rowBytes * kSide);
    auto* p = static_cast<uint8_t*>(made->pixels);
    uint32_t seed = 12345;
    for (int64_t i = 0; i < int64_t(kSide) * kSide; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const uint32_t v = (uint32_t(i % kSide) * 8 + (seed >> 24)) & 0xFFFF;
      p[2 * i] = uint8_t(v);
      p[2 * i + 1] = uint8_t(v >> 8);
    }
    made->pixelLength = int32_t(rowBytes * kSide);
    made->pixelRowBytes = int32_t(rowBytes);
    made->depth = 2;
    made->pixelBounds = IntRect{0, 0, kSide, kSide};
    made->sourceResolution = 72;
    made->Levels = 7;
    made->Brightness = 5;
    made->DetectLevelsFromPixels();
    made->BuildToneTableAndHistogram();
    made->DetectLevels(0);
    return made;
  }();
  return *image;
}

void BM_GrayStep(benchmark::State& state) {
  XImageCommon& image = Image();
  image.SampleSize = double(state.range(0));
  image.SampleType = kSampleBox;
  const bool everyProcessor = state.range(1) != 0;
  for (auto _ : state) {
    // The step's memory is made and touched outside the measure: the pass
    // itself is what is compared with the anchor's pass.
    state.PauseTiming();
    XImage_GraySRStep step(kSide, kSide, 2, false, -kSide / 2.0, -kSide / 2.0, 1);
    std::memset(step.gray, 0, size_t(step.grayLength));
    state.ResumeTiming();
    image.PrepareStepTones(&step);
    if (everyProcessor) {
      image.RenderStepInBands(&step);
    } else {
      image.RenderPiece(&step, 0, MakeBandPosition(kSide, kSide));
    }
    XImageCommon::ReleaseStepTones(&step);
    benchmark::DoNotOptimize(step.gray);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
  state.counters["threads"] = everyProcessor ? GetProcessorCount() : 1;
}

// The anchor: every source pixel read once.
void BM_ReadEverySourcePixel(benchmark::State& state) {
  XImageCommon& image = Image();
  const auto* p = static_cast<const uint8_t*>(image.pixels);
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int32_t r = 0; r < kSide; ++r) {
      const uint8_t* row = p + int64_t(r) * image.pixelRowBytes;
      for (int32_t c = 0; c < kSide; ++c) sum += uint32_t(row[2 * c]) | uint32_t(row[2 * c + 1]) << 8;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}

BENCHMARK(BM_ReadEverySourcePixel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_GrayStep)
    ->ArgsProduct({{1, 3, 5}, {0, 1}})
    ->ArgNames({"SampleSize", "EveryProcessor"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
