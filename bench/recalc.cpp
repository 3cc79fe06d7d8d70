// Speed of the curve recalculation, the first main road from parameters to
// paths: a rosette of 200 frequency-modulated Curve-Cycl curves of Freq 60 on
// one Base-Circle, each recalculated from its parameters into a path of the
// element's spline list. Reported as segments per second; the old paths are
// deleted before each recalculation, as the update pass does.
//
// The anchor, BM_CurveFunctionsAlone, runs in the same process: the curve
// functions of the same rosette alone, as the recalculation calls them for
// every segment (one NextParameter and two EvaluateCurvePoint, at the start
// and at the end of the piece), without building, bounding or filing paths.
// Compare the two as a ratio within one run; BM_RecalcRatio alternates them
// and reports the median ratio.
#include "bench/support/BenchSupport.h"
#include "elements/Recalc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/SplineList.h"
#include "foundation/Numbers.h"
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

// Recalculates every curve of the rosette; answers the segments made (-1 on
// a failure).
int64_t RecalculateAll(Rosette& rosette) {
  int64_t segments = 0;
  for (XCurve* curve : rosette.curves) {
    curve->DeleteSplines(false);
    if (curve->RecalcCurveItself(curve, 1, false) != kRecalcDone) return -1;
    segments += curve->PointCount;
  }
  return segments;
}

// The curve functions of every curve, as the recalculation calls them for
// each segment; answers the segments walked.
int64_t CurveFunctionsOfAll(Rosette& rosette, double* sink) {
  int64_t segments = 0;
  for (XCurve* curve : rosette.curves) {
    double centre[2];
    curve->GetGlobalCenter(centre);
    XElement_RecalcMemoryBuffers buffers;
    buffers.PrepareFor(curve, 1);
    const NextParameterFunction next = curve->itsCurveFunctionSet.NextParameter;
    double start[4], end[4];
    for (double t0 = 0;;) {
      double t1 = next(curve, &buffers, nullptr, t0);
      if (IsGreaterOrNearlyEqual(t1, 1)) t1 = 1;
      curve->EvaluateCurvePoint(&buffers, 1, start, kSideStart, centre, t0);
      curve->EvaluateCurvePoint(&buffers, 1, end, kSideEnd, centre, t1);
      *sink += start[0] + end[1];
      ++segments;
      if (t1 == 1 || !(t1 > t0)) break;
      t0 = t1;
    }
  }
  return segments;
}

void BM_RecalcRosette(benchmark::State& state) {
  Rosette rosette;
  int64_t segments = 0;
  for (auto _ : state) {
    const int64_t n = RecalculateAll(rosette);
    if (n < 0) {
      state.SkipWithError("recalculation failed");
      return;
    }
    segments += n;
  }
  state.counters["segments"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.counters["segments_per_rosette"] =
      benchmark::Counter(static_cast<double>(segments) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RecalcRosette)->Unit(benchmark::kMillisecond);

void BM_CurveFunctionsAlone(benchmark::State& state) {
  Rosette rosette;
  for (XCurve* curve : rosette.curves) curve->ComputePeriod();
  int64_t segments = 0;
  double sink = 0;
  for (auto _ : state) segments += CurveFunctionsOfAll(rosette, &sink);
  benchmark::DoNotOptimize(&sink);
  state.counters["segments"] = benchmark::Counter(static_cast<double>(segments), benchmark::Counter::kIsRate);
  state.counters["segments_per_rosette"] =
      benchmark::Counter(static_cast<double>(segments) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CurveFunctionsAlone)->Unit(benchmark::kMillisecond);

// The two one after the other, pass by pass; the counter is the median over
// the passes of recalculation time / curve-function time, which holds up
// best on a machine shared with other work.
void BM_RecalcRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Rosette rosette;
  double sink = 0;
  RecalculateAll(rosette);  // a warm pass: periods refreshed, memory in use
  std::vector<double> ratios;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    const int64_t made = RecalculateAll(rosette);
    const Clock::time_point t1 = Clock::now();
    const int64_t walked = CurveFunctionsOfAll(rosette, &sink);
    const Clock::time_point t2 = Clock::now();
    if (made < 0 || made != walked) {
      state.SkipWithError("the recalculation and the curve functions disagree");
      return;
    }
    ratios.push_back(std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
  }
  benchmark::DoNotOptimize(&sink);
  state.counters["ratio"] = benchsupport::Median(ratios);
}
BENCHMARK(BM_RecalcRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
