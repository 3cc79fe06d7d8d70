// The spline kernel's hot paths on a path at the segment limit: building it
// segment by segment, bounding it (preparation, path and stroke bounds) and
// flattening it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "colour/PaintStyle.h"
#include "geometry/SplinePoints.h"

namespace {

// Times four passes over a synthetic wavy spiral held in a SplinePoints. BuildRosette writes cubic
// segments straight into the path's buffer, and each benchmark builds its own path, so no state
// passes between them. Only BM_BuildPath times the building; the others build once before their
// loop. The bounds passes clear a valid flag on each iteration, while BM_Flatten reads differences
// and step counts that BuildRosette leaves unset, so UpdateCurveBounds must run before it.
constexpr int32_t kSegments = 16000;

// A guilloche-like rosette: each segment a quarter-turn arc of a wavy circle.
void BuildRosette(SplinePoints& path) {
  path.ClearBuffer(1);
  path.AllocateBuffer(1, kSegments);
  PathSegment* s = path.GetSegments(1);
  const double step = 2 * std::numbers::pi / 400;
  auto point = [&](int i, double* x, double* y, double* dx, double* dy) {
    const double a = i * step, r = 100 + 20 * std::sin(7 * a) + i * 0.01;
    // The derivative of r by the angle: 20 * 7 gives 140, and i = a / step turns the drift i *
    // 0.01 into 0.01 / step. With 400 segments a turn, the radius drifts by 4 a turn over 40
    // turns.
    const double dr = 140 * std::cos(7 * a) + 0.01 / step;
    *x = r * std::cos(a);
    *y = r * std::sin(a);
    *dx = dr * std::cos(a) - r * std::sin(a);
    *dy = dr * std::sin(a) + r * std::cos(a);
  };
  double x0, y0, dx0, dy0;
  point(0, &x0, &y0, &dx0, &dy0);
  for (int32_t i = 0; i < kSegments; ++i) {
    double x1, y1, dx1, dy1;
    point(i + 1, &x1, &y1, &dx1, &dy1);
    PathSegment& seg = s[i];
    seg = PathSegment{};
    seg.p0 = PathPoint{x0, y0};
    // A cubic's inner points lie a third of the end derivative, scaled by the step, from its ends.
    // Neighbours share point and derivative, so the joins are smooth.
    seg.p1 = PathPoint{x0 + dx0 * step / 3, y0 + dy0 * step / 3};
    seg.p2 = PathPoint{x1 - dx1 * step / 3, y1 - dy1 * step / 3};
    seg.p3 = PathPoint{x1, y1};
    // Widths run 0, 0.2, 0.4, 0.6, 0.8 and repeat, constant within a segment but jumping at each
    // join.
    seg.startWidth1 = seg.endWidth1 = 0.2 * (i % 5);
    x0 = x1, y0 = y1, dx0 = dx1, dy0 = dy1;
  }
  path.SetSegmentCount(kSegments, 1);
}

xPaintStyleObject RoundPen() {
  xPaintStyleObject pen;
  pen.itsThickness = 0.3;
  pen.itsLineJoin = 1;
  pen.itsLineCap = 1;
  return pen;
}

void BM_BuildPath(benchmark::State& state) {
  const xPaintStyleObject pen = RoundPen();
  SplinePoints path(nullptr, 0, 0, &pen);
  for (auto _ : state) {
    BuildRosette(path);
    benchmark::DoNotOptimize(path.GetSegments(1));
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_BuildPath)->Unit(benchmark::kMicrosecond);

void BM_PathBounds(benchmark::State& state) {
  const xPaintStyleObject pen = RoundPen();
  SplinePoints path(nullptr, 0, 0, &pen);
  BuildRosette(path);
  for (auto _ : state) {
    path.SetBoundsValid(false, 1);
    path.UpdateCurveBounds(1, nullptr, nullptr);
    benchmark::DoNotOptimize(path.GetPathBounds(1)->right);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_PathBounds)->Unit(benchmark::kMicrosecond);

void BM_StrokeBounds(benchmark::State& state) {
  const xPaintStyleObject pen = RoundPen();
  SplinePoints path(nullptr, 0, 0, &pen);
  BuildRosette(path);
  // Done before the loop so that only the stroke bounds are timed.
  path.UpdateCurveBounds(1, nullptr, nullptr);
  path.SetWidthMode(kWidthModeSides);
  for (auto _ : state) {
    path.SetStrokeBoundsValid(false, 1);
    path.ComputeStrokeBounds(1);
    benchmark::DoNotOptimize(path.GetStrokeBounds(1)->right);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_StrokeBounds)->Unit(benchmark::kMicrosecond);

// Flattening as the emitters walk it: every prepared segment stepped by its
// forward differences.
void BM_Flatten(benchmark::State& state) {
  const xPaintStyleObject pen = RoundPen();
  SplinePoints path(nullptr, 0, 0, &pen);
  BuildRosette(path);
  path.UpdateCurveBounds(1, nullptr, nullptr);
  const PathSegment* segs = path.GetSegments(1);
  int64_t points = 0;
  for (auto _ : state) {
    double sx = 0, sy = 0;
    for (int32_t i = 0; i < kSegments; ++i) {
      const PathSegment& s = segs[i];
      double x = s.p0.x, y = s.p0.y, d1x = s.diff1.x, d1y = s.diff1.y, d2x = s.diff2.x, d2y = s.diff2.y;
      for (int32_t k = 0; k < s.stepCount; ++k) {
        x += d1x;
        y += d1y;
        // The order matters: each difference is used before it is advanced. For a cube from 0 with
        // differences 1, 6, 6, x becomes 1, 8, 27.
        d1x += d2x;
        d1y += d2y;
        d2x += s.diff3.x;
        d2y += s.diff3.y;
        sx += x;
        sy += y;
      }
      points += s.stepCount;
    }
    benchmark::DoNotOptimize(sx + sy);
  }
  // Already summed over all iterations, so not multiplied by them.
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_Flatten)->Unit(benchmark::kMicrosecond);

}  // namespace
