// Speed of cutting: a closed rosette of 1,600 cubic segments cut by a square
// cut that clips and tiles 10 by 10 (the pieces inside the square, copied
// into its hundred tiles, mirrored tiles reversed, joined where they meet).
// Reported as input segments per second, with the segments made.
//
// Anchor: the quick way with the standard library alone: the rosette
// flattened into chords (8 per segment), each chord clipped against the
// square (Liang-Barsky), the runs inside copied into the same hundred tiles.
// BM_CutRatio alternates the two and reports the median ratio, the figure to
// read on a machine shared with other work.
#include "bench/support/BenchSupport.h"
#include "geometry/Cutting.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "element_kinds/Cut.h"
#include "elements/CurveElement.h"
#include "foundation/PtrArray.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

// Both sides make some megabytes of paths per pass and free them. Kept by
// the allocator instead of being handed back to the system, the memory is
// not faulted in afresh on every pass: on a shared virtual machine those
// faults would measure the machine, not the cutting.
const bool sKeepFreedMemory = [] {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  return true;
}();

constexpr int32_t kSegments = 1600;
constexpr int32_t kTiles = 10;
constexpr double kWidth = 180;  // the square: sides at +-90

// A wavy circle, radius 100 +- 20 with seven waves, one cubic per step.
void BuildRosette(CurveDataObject* curve) {
  curve->AllocateSegments(kSegments);
  PathSegment* s = curve->GetSegments();
  const double step = 2 * std::numbers::pi / kSegments;
  auto point = [&](int i, PathPoint* p, PathPoint* d) {
    const double a = i * step, r = 100 + 20 * std::sin(7 * a), dr = 140 * std::cos(7 * a);
    *p = PathPoint{r * std::cos(a), r * std::sin(a)};
    *d = PathPoint{dr * std::cos(a) - r * std::sin(a), dr * std::sin(a) + r * std::cos(a)};
  };
  PathPoint p0, d0;
  point(0, &p0, &d0);
  for (int32_t i = 0; i < kSegments; ++i) {
    PathPoint p1, d1;
    point(i + 1 == kSegments ? 0 : i + 1, &p1, &d1);
    s[i] = PathSegment{};
    s[i].p0 = p0;
    s[i].p1 = PathPoint{p0.x + d0.x * step / 3, p0.y + d0.y * step / 3};
    s[i].p2 = PathPoint{p1.x - d1.x * step / 3, p1.y - d1.y * step / 3};
    s[i].p3 = p1;
    p0 = p1, d0 = d1;
  }
  curve->SetSegmentCount(kSegments);
  curve->SetClosed(1);
  curve->ComputeBounds(nullptr, nullptr);
  curve->ComputeControlBounds(nullptr);
}

struct Setup {
  Setup() {
    cut.SetKindCode(kKindCutSquare);
    cut.Width = kWidth;
    cut.HorizontalTiles = kTiles;
    cut.VerticalTiles = kTiles;
    cut.TilesActionTile = 1;
    cut.TilesActionClip = 1;
    cut.TilesActive = 1;
    BuildRosette(&rosette);
  }
  XCut cut;
  XCurve member;
  CurveDataObject rosette;
};

// Cuts once; answers the segments made.
int64_t CutOnce(Setup& s) {
  CPtrArray<CurveDataObject> out(10, false);
  SplinePoints path(nullptr, 0, 0, nullptr);
  CutRequest request;
  request.curve = &s.rosette;
  request.element = &s.member;
  request.cut = &s.cut;
  request.output = &out;
  path.SplitAtLineCrossings(&request);
  int64_t made = 0;
  for (int32_t i = 1; i <= out.GetCount(); ++i) made += out.GetItem(i)->GetSegmentCount();
  out.DeleteAll();
  return made;
}

// --- the anchor

struct Point {
  double x, y;
};

std::vector<Point> Flatten(const CurveDataObject& curve) {
  std::vector<Point> out;
  const PathSegment* s = curve.GetSegments();
  out.push_back({s[0].p0.x, s[0].p0.y});
  for (int32_t i = 0; i < curve.GetSegmentCount(); ++i) {
    for (int k = 1; k <= 8; ++k) {
      const double t = k / 8.0, u = 1 - t;
      out.push_back({u * u * u * s[i].p0.x + 3 * u * u * t * s[i].p1.x + 3 * u * t * t * s[i].p2.x +
                         t * t * t * s[i].p3.x,
                     u * u * u * s[i].p0.y + 3 * u * u * t * s[i].p1.y + 3 * u * t * t * s[i].p2.y +
                         t * t * t * s[i].p3.y});
    }
  }
  return out;
}

// Liang-Barsky: the part of the chord a-b inside the square, if any.
bool ClipChord(Point a, Point b, double h, Point* from, Point* to) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x + h, h - a.x, a.y + h, h - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  *from = {a.x + t0 * dx, a.y + t0 * dy};
  *to = {a.x + t1 * dx, a.y + t1 * dy};
  return true;
}

int64_t AnchorOnce(const std::vector<Point>& polyline) {
  const double h = kWidth / 2;
  std::vector<std::vector<Point>> runs;
  std::vector<Point> run;
  for (size_t i = 1; i < polyline.size(); ++i) {
    Point from, to;
    if (ClipChord(polyline[i - 1], polyline[i], h, &from, &to)) {
      if (run.empty()) run.push_back(from);
      run.push_back(to);
      if (to.x != polyline[i].x || to.y != polyline[i].y) runs.push_back(std::move(run)), run.clear();
    } else if (!run.empty()) {
      runs.push_back(std::move(run)), run.clear();
    }
  }
  if (!run.empty()) runs.push_back(std::move(run));
  std::vector<std::vector<Point>> tiles;
  int64_t made = 0;
  for (int row = 0; row < kTiles; ++row) {
    for (int column = 0; column < kTiles; ++column) {
      const bool mx = column % 2 == 1, my = row % 2 == 1;
      for (const auto& r : runs) {
        std::vector<Point> copy;
        copy.reserve(r.size());
        for (const Point& p : r)
          copy.push_back({column * kWidth + (mx ? -p.x : p.x), row * kWidth + (my ? -p.y : p.y)});
        if (mx != my) std::reverse(copy.begin(), copy.end());
        made += int64_t(copy.size()) - 1;
        tiles.push_back(std::move(copy));
      }
    }
  }
  benchmark::DoNotOptimize(tiles.data());
  return made;
}

void BM_CutRosette(benchmark::State& state) {
  Setup s;
  int64_t made = 0, segments = 0;
  for (auto _ : state) {
    made = CutOnce(s);
    segments += kSegments;
  }
  state.counters["segments"] = benchmark::Counter(double(segments), benchmark::Counter::kIsRate);
  state.counters["made_per_cut"] = benchmark::Counter(double(made));
}
BENCHMARK(BM_CutRosette)->Unit(benchmark::kMillisecond);

void BM_AnchorPolylineClip(benchmark::State& state) {
  Setup s;
  int64_t made = 0, segments = 0;
  for (auto _ : state) {
    made = AnchorOnce(Flatten(s.rosette));
    segments += kSegments;
  }
  state.counters["segments"] = benchmark::Counter(double(segments), benchmark::Counter::kIsRate);
  state.counters["chords_per_cut"] = benchmark::Counter(double(made));
}
BENCHMARK(BM_AnchorPolylineClip)->Unit(benchmark::kMillisecond);

// The two one after the other, pass by pass; the counter is the median of
// the cut's time over the anchor's.
void BM_CutRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup s;
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto a = Clock::now();
    benchmark::DoNotOptimize(CutOnce(s));
    const auto b = Clock::now();
    benchmark::DoNotOptimize(AnchorOnce(Flatten(s.rosette)));
    const auto c = Clock::now();
    ratios.push_back(std::chrono::duration<double>(b - a).count() /
                     std::chrono::duration<double>(c - b).count());
  }
  state.counters["median_ratio"] = benchsupport::Median(ratios);
}
BENCHMARK(BM_CutRatio)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace
