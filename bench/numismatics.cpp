// Speed of the image-driven line widths: the rosette of 200 Curve-Cycl
// curves of Freq 60 on one Base-Circle, recalculated with numismatics over an
// 8000 x 8000 image lying below it in its layer (one even grey, and noise),
// beside the same recalculation without numismatics, the anchor. The image
// is brought up to date once, before the passes.
//
// BM_NumismaticsRatio alternates the recalculation over each image with the
// anchor pass by pass and reports the median ratios; the goal over the even
// image is at most 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/Recalc.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "images/ImageCommon.h"

namespace {

constexpr int32_t kCurves = 200;
constexpr int32_t kImageSize = 8000;
constexpr double kDegToRadFactor = 0.017453292519943295;

class BenchLayer : public XElement {
 public:
  bool IsLayer() const override { return true; }
};

// A layer holding the image and then the rosette's base with its curves.
struct Scene {
  explicit Scene(bool noisy) {
    image = new XImageCommon();
    image->AttachToAncestor(&layer, nullptr);
    image->pixels = NewBlock(int64_t(kImageSize) * kImageSize);
    auto* p = static_cast<uint8_t*>(image->pixels);
    std::mt19937 random(42);
    for (int64_t i = 0; i < int64_t(kImageSize) * kImageSize; ++i) p[i] = noisy ? uint8_t(random()) : 128;
    image->pixelLength = kImageSize * kImageSize;
    image->pixelRowBytes = kImageSize;
    image->depth = 1;
    image->pixelBounds = IntRect{0, 0, kImageSize, kImageSize};
    image->sourceResolution = 72;
    image->DetectLevelsFromPixels();
    image->BuildToneTableAndHistogram();
    image->DetectLevels(1);
    image->MarkForRecalc();
    image->UpdateIfNeeded(false);

    base = new XBase();
    base->SetKindCode(kKindBaseCircle);
    base->Width = base->Height = 80;
    base->AttachToAncestor(&layer, nullptr);
    for (int32_t i = 0; i < kCurves; ++i) {
      XCurve* curve = new XCurve();
      curve->SetKindCode(kKindCurveCycl);
      curve->Freq = 60;
      curve->RastX = 3;
      curve->RastY = 4 + 0.02 * i;
      curve->PhasaGrad = 1.8 * i;
      curve->PhasaRad = curve->PhasaGrad * kDegToRadFactor;
      curve->AttachToAncestor(base, nullptr);
      curves.push_back(curve);
    }
  }
  ~Scene() {
    for (XCurve* curve : curves) curve->DeleteSplines(false);
  }

  void SetNumismatics(bool on) {
    for (XCurve* curve : curves) {
      XNumismaticParams& n = curve->NumismaticParams;
      n.IsNumismatics = on ? 1 : 0;
      n.NumOffset = 0.5;
      n.NumLineWidth = 0.3;
    }
  }

  // Answers the segments made (-1 on a failure).
  int64_t RecalculateAll() {
    int64_t segments = 0;
    for (XCurve* curve : curves) {
      curve->DeleteSplines(false);
      if (curve->RecalcCurveItself(curve, 1, false) != kRecalcDone) return -1;
      segments += curve->PointCount;
    }
    return segments;
  }

  BenchLayer layer;
  XImageCommon* image = nullptr;
  XBase* base = nullptr;
  std::vector<XCurve*> curves;
};

Scene& EvenScene() {
  static Scene scene(false);
  return scene;
}
Scene& NoisyScene() {
  static Scene scene(true);
  return scene;
}

void Recalc(benchmark::State& state, Scene& scene, bool numismatics) {
  scene.SetNumismatics(numismatics);
  int64_t segments = 0;
  for (auto _ : state) {
    const int64_t n = scene.RecalculateAll();
    if (n < 0) {
      state.SkipWithError("recalculation failed");
      return;
    }
    segments += n;
  }
  state.counters["segments"] = benchmark::Counter(double(segments), benchmark::Counter::kIsRate);
}

void BM_RosetteWithoutNumismatics(benchmark::State& state) { Recalc(state, EvenScene(), false); }
BENCHMARK(BM_RosetteWithoutNumismatics)->Unit(benchmark::kMillisecond);

void BM_RosetteOverEvenGrey(benchmark::State& state) { Recalc(state, EvenScene(), true); }
BENCHMARK(BM_RosetteOverEvenGrey)->Unit(benchmark::kMillisecond);

void BM_RosetteOverNoise(benchmark::State& state) { Recalc(state, NoisyScene(), true); }
BENCHMARK(BM_RosetteOverNoise)->Unit(benchmark::kMillisecond);

// Pass by pass: anchor, even, noisy; the counters are the medians of
// even / anchor and noisy / anchor.
void BM_NumismaticsRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Scene& even = EvenScene();
  Scene& noisy = NoisyScene();
  auto timed = [](Scene& scene, bool on) {
    scene.SetNumismatics(on);
    const Clock::time_point t0 = Clock::now();
    const int64_t n = scene.RecalculateAll();
    benchmark::DoNotOptimize(n);
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  std::vector<double> evenRatios, noisyRatios;
  for (auto _ : state) {
    const double anchor = timed(even, false);
    evenRatios.push_back(timed(even, true) / anchor);
    noisyRatios.push_back(timed(noisy, true) / anchor);
  }
  state.counters["even_ratio"] = benchsupport::Median(evenRatios);
  state.counters["noisy_ratio"] = benchsupport::Median(noisyRatios);
}
BENCHMARK(BM_NumismaticsRatio)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
