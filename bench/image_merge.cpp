// Speed of merging images: two 8000 x 8000 8-bit member images (their gray
// steps built once, one step pixel per document unit) composited with
// multiply into the merge's 16-bit picture at 72 dpi, the mask world, the
// copy into the merge's pixels and the level detection included; on the
// calling thread alone and in bands on every processor. The anchor is one
// pass that reads every pixel of both members (the memory-bandwidth bound of
// any pass over them).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "elements/Element.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "images/ImageCommon.h"
#include "images/ImageMerge.h"

namespace {

constexpr int32_t kSide = 8000;
char gCanvasTag;

class Layer : public XElement {
 public:
  bool IsLayer() const override { return true; }
};

XImageCommon* Member(Layer* layer, XImageMerge* merge, uint32_t seed) {
  auto* image = new XImageCommon();
  image->AttachToAncestor(layer, nullptr);
  image->UnlinkFromDrawingChain(nullptr);
  image->InsertBeforeElement(merge, nullptr, true);
  image->pixels = NewBlock(int64_t(kSide) * kSide);
  auto* p = static_cast<uint8_t*>(image->pixels);
  for (int64_t i = 0; i < int64_t(kSide) * kSide; ++i) {
    seed = seed * 1664525u + 1013904223u;
    p[i] = uint8_t((i % kSide) / 32 + (seed >> 28));
  }
  image->pixelLength = kSide * kSide;
  image->pixelRowBytes = kSide;
  image->depth = 1;
  image->pixelBounds = IntRect{0, 0, kSide, kSide};
  image->sourceResolution = 72;
  image->Resolution = 72;
  image->Levels = 64;
  image->BlendMode = 2;
  image->TransparencyValue = 1;
  image->CenterX = image->CenterY = kSide / 2.0;
  image->DetectLevelsFromPixels();
  image->BuildToneTableAndHistogram();
  image->DetectLevels(0);
  image->RecalcCurveItself(nullptr, 1, true);
  return image;
}

struct Scene {
  Layer layer;
  XImageMerge* merge = nullptr;
  XImageCommon* a = nullptr;
  XImageCommon* b = nullptr;
  Scene() {
    merge = new XImageMerge();
    merge->AttachToAncestor(&layer, nullptr);
    merge->itsCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
    merge->Resolution = 72;
    a = Member(&layer, merge, 1);
    b = Member(&layer, merge, 2);
    for (XElement* e : {static_cast<XElement*>(merge), static_cast<XElement*>(a), static_cast<XElement*>(b)})
      e->NeedsRecalc = e->NeedsRebuild = e->NeedsRedraw = 0;
  }
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void Merge() {
  Scene& s = TheScene();
  s.merge->FreePixels();
  s.merge->MergeImages(false);
  benchmark::DoNotOptimize(s.merge->pixels);
}

void ReadBoth() {
  Scene& s = TheScene();
  uint64_t sum = 0;
  for (const XImageCommon* image : {s.a, s.b}) {
    const auto* p = static_cast<const uint64_t*>(image->pixels);
    for (int64_t i = 0; i < int64_t(kSide) * kSide / 8; ++i) sum += p[i];
  }
  benchmark::DoNotOptimize(sum);
}

void BM_MergeImages(benchmark::State& state) {
  SetProcessorCountOverride(state.range(0) == 0 ? 1 : 0);
  for (auto _ : state) Merge();
  SetProcessorCountOverride(0);
  state.counters["threads"] = state.range(0) == 0 ? 1 : GetProcessorCount();
  state.counters["columns"] = TheScene().merge->GetColumns();
}
BENCHMARK(BM_MergeImages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadBothMembers(benchmark::State& state) {
  for (auto _ : state) ReadBoth();
}
BENCHMARK(BM_ReadBothMembers)->Unit(benchmark::kMillisecond);

void BM_MergeRatio(benchmark::State& state) {
  SetProcessorCountOverride(state.range(0) == 0 ? 1 : 0);
  state.counters["median_ratio"] = benchsupport::MedianRatio(state, &Merge, &ReadBoth);
  SetProcessorCountOverride(0);
}
BENCHMARK(BM_MergeRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
