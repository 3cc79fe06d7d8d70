// Speed of the curve recalculation, the first main road from parameters to
// paths: a rosette of 200 frequency-modulated Curve-Cycl curves of Freq 60 on
// one Base-Circle, each recalculated from its parameters into a path of the
// element's spline list. Reported as segments per second; the old paths are
// deleted before each recalculation, as the update pass does.
#include "elements/Recalc.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"

namespace {

constexpr int32_t kCurves = 200;
constexpr double kDegToRadFactor = 0.017453292519943295;

struct Rosette {
  Rosette() {
    base.reset(new XBase());
    base->SetKindCode(kKindBaseCircle);
    base->Width = 80;
    base->Height = 80;
    for (int32_t i = 0; i < kCurves; ++i) {
      XCurve* curve = new XCurve();
      curve->SetKindCode(kKindCurveCycl);
      curve->Freq = 60;
      curve->RastX = 3;
      curve->RastY = 4 + 0.02 * i;
      curve->PhasaGrad = 1.8 * i;
      curve->PhasaRad = curve->PhasaGrad * kDegToRadFactor;
      curve->IsFM = 1;
      curve->FMpA = 2;
      curve->FMpF = 3;
      curve->FMpPhGrad = 0;
      curve->FMpPhRad = 0;
      curve->itsAncestor = base.get();
      base->itsDependants->Append(curve);
      curves[i] = curve;
    }
  }
  ~Rosette() {
    for (XCurve* curve : curves) curve->DeleteSplines(false);
  }

  std::unique_ptr<XBase> base;
  XCurve* curves[kCurves] = {};
};

void BM_RecalcRosette(benchmark::State& state) {
  Rosette rosette;
  int64_t segments = 0;
  for (auto _ : state) {
    for (XCurve* curve : rosette.curves) {
      curve->DeleteSplines(false);
      if (curve->RecalcCurveItself(curve, 1, false) != kRecalcDone) {
        state.SkipWithError("recalculation failed");
        return;
      }
      segments += curve->PointCount;
    }
  }
  state.counters["segments"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.counters["segments_per_rosette"] =
      benchmark::Counter(static_cast<double>(segments) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecalcRosette)->Unit(benchmark::kMillisecond);

}  // namespace
