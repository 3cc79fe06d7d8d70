// Speed of the curve recalculation, the first main road from parameters to
// paths: a rosette of 200 frequency-modulated Curve-Cycl curves of Freq 60 on
// one Base-Circle, each recalculated from its parameters into a path of the
// element's spline list. Reported as segments per second; the old paths are
// deleted before each recalculation, as the update pass does.
//
// The anchor, BM_CurveFunctionsAlone, runs in the same process: the curve
// functions of the same rosette alone, exactly the calls the recalculation
// makes (one EvaluateCurvePoint at each curve's start, then one NextParameter
// and one EvaluateCurvePoint per segment), without building, bounding or
// filing paths. BM_RecalcRatio counts the calls of both sides (NextParameter
// through a counting stand-in, evaluations through the recalculation's own
// count, which also counts the evaluation of the base inside each curve
// point: two a point here), stops when they differ, reports the calls per
// segment, then alternates the two and reports the median ratio.
#include "bench/support/BenchSupport.h"
#include "elements/Recalc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <utility>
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

// The curve functions of every curve, as the recalculation calls them: one
// EvaluateCurvePoint at the start of the curve, then for each segment one
// NextParameter and one EvaluateCurvePoint at its end (a segment starts with
// what the one before it evaluated at its end). Answers the segments walked.
int64_t CurveFunctionsOfAll(Rosette& rosette, double* sink) {
  int64_t segments = 0;
  for (XCurve* curve : rosette.curves) {
    double centre[2];
    curve->GetGlobalCenter(centre);
    XElement_RecalcMemoryBuffers buffers;
    buffers.PrepareFor(curve, 1);
    const NextParameterFunction next = curve->itsCurveFunctionSet.NextParameter;
    double start[4], end[4];
    curve->EvaluateCurvePoint(&buffers, 1, start, kSideStart, centre, 0);
    *sink += start[0];
    for (double t0 = 0;;) {
      double t1 = next(curve, &buffers, nullptr, t0);
      if (!(t1 > t0)) break;
      if (t1 >= 1 || IsGreaterOrNearlyEqual(t1, 1)) t1 = 1;
      curve->EvaluateCurvePoint(&buffers, 1, end, kSideEnd, centre, t1);
      *sink += end[1];
      ++segments;
      if (t1 == 1) break;
      t0 = t1;
    }
  }
  return segments;
}

// Counting the curve-function calls of one pass of each side: NextParameter
// through a counting stand-in (nothing compares that function), the
// evaluations by the recalculation's own count of EvaluateCurvePoint.
struct CallCounts {
  int64_t next = 0;
  int64_t evaluations = 0;
};
int64_t gNextCalls = 0;
NextParameterFunction gNext = nullptr;

double CountedNext(const XElement* element, XElement_RecalcMemoryBuffers* buffers, const LineWidthRecord* record,
                   double t) {
  ++gNextCalls;
  return gNext(element, buffers, record, t);
}

template <class Pass>
CallCounts CountOnePass(Rosette& rosette, Pass pass) {
  gNext = rosette.curves[0]->itsCurveFunctionSet.NextParameter;
  for (XCurve* curve : rosette.curves) curve->itsCurveFunctionSet.NextParameter = &CountedNext;
  gNextCalls = 0;
  const int64_t evaluationsBefore = GetCurvePointEvaluationCount();
  pass();
  const CallCounts counts{gNextCalls, GetCurvePointEvaluationCount() - evaluationsBefore};
  for (XCurve* curve : rosette.curves) curve->itsCurveFunctionSet.NextParameter = gNext;
  return counts;
}

// The calls of one pass of the recalculation and of one of the anchor.
std::pair<CallCounts, CallCounts> CountCalls(Rosette& rosette) {
  const CallCounts recalc = CountOnePass(rosette, [&] { RecalculateAll(rosette); });
  double sink = 0;
  const CallCounts anchor = CountOnePass(rosette, [&] { CurveFunctionsOfAll(rosette, &sink); });
  return {recalc, anchor};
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
  const auto [recalcCalls, anchorCalls] = CountCalls(rosette);
  if (recalcCalls.next != anchorCalls.next || recalcCalls.evaluations != anchorCalls.evaluations) {
    std::fprintf(stderr, "recalc %lld next %lld evaluations, anchor %lld next %lld evaluations\n",
                 static_cast<long long>(recalcCalls.next), static_cast<long long>(recalcCalls.evaluations),
                 static_cast<long long>(anchorCalls.next), static_cast<long long>(anchorCalls.evaluations));
    state.SkipWithError("the anchor makes other curve-function calls than the recalculation");
    return;
  }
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
  const double segments = static_cast<double>(RecalculateAll(rosette));
  state.counters["next_per_segment"] = static_cast<double>(recalcCalls.next) / segments;
  state.counters["evaluations_per_segment"] = static_cast<double>(recalcCalls.evaluations) / segments;
}
BENCHMARK(BM_RecalcRatio)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
