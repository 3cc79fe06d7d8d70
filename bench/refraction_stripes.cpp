// Stripe lines of a refraction font: a 100 x 100 mm font of twenty stripes
// (5 mm each, lines 0.11 mm apart at 45, -45 and 0 degrees in turn), every
// stripe's lines made by CreateStripeLines into paths of the element, beside
// a plain loop that makes the same clipped segments into a vector (the
// anchor: the arithmetic no construction can avoid). Goal: at most 3 times
// the anchor. Ratios runs each side beside its anchor pass by pass and
// reports the median ratio. Each pass ends with DeleteSplines(false), as a
// recalculation starts with it: from the second pass on the font makes its
// lines over the compounds and paths it kept.
// StripeLineObjectBytes is a reference figure beside the same anchor (no
// goal): one read and write of each cache line of the objects the lines are
// made of (compound, its pen, path, its pen, buffer, segment block), walked
// in the font's order after the same deletion and plain loop, with nothing
// worked out; what any construction keeping those objects pays in memory
// alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "colour/PaintStyle.h"
#include "element_kinds/RefractionFont.h"
#include "foundation/Numbers.h"
#include "foundation/Prefetch.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kStripes = 20;
const double kHalf = ConvertLength(kLengthMillimetre, kLengthPoint, 50);
const double kBand = ConvertLength(kLengthMillimetre, kLengthPoint, 5);
const double kDistance = ConvertLength(kLengthMillimetre, kLengthPoint, 0.11);
constexpr double kAngles[3] = {45, -45, 0};

StripeLineRequest Request(int stripe, xPaintStyleObject* pen) {
  StripeLineRequest r;
  r.pathKind = 1;
  r.hx = r.hy = kHalf;
  r.bandTop = kHalf - stripe * kBand;
  r.bandBottom = r.bandTop - kBand;
  r.angle = kAngles[stripe % 3];
  r.distance = kDistance;
  r.pen1 = pen;
  return r;
}

double MakeStripeLines(XRefractionFontObject* font, size_t* paths) {
  xPaintStyleObject pen;
  pen.itsThickness = 0.15;
  const auto t0 = Clock::now();
  for (int i = 0; i < kStripes; ++i) {
    const StripeLineRequest r = Request(i, &pen);
    font->CreateStripeLines(&r);
  }
  const auto t1 = Clock::now();
  *paths = static_cast<size_t>(font->GetSplineCount());
  font->DeleteSplines(false);
  return Seconds(t0, t1);
}

struct Segment {
  double x0, y0, x1, y1;
};

// The same lines: rectangle clip (the first miss ends), band clip (a miss
// skips), segments into a vector.
double PlainLoop(std::vector<Segment>* out) {
  out->clear();
  const auto t0 = Clock::now();
  for (int i = 0; i < kStripes; ++i) {
    const double top = kHalf - i * kBand, bottom = top - kBand;
    const double a = kAngles[i % 3] * 0.017453292519943295;
    double dx = std::cos(a), dy = std::sin(a);
    if (std::fabs(dx) < 1e-10) dx = 0;
    if (std::fabs(dy) < 1e-10) dy = 0;
    const double sx = -kDistance * dy, sy = kDistance * dx;
    auto line = [&](double k) {
      const double px = k * sx, py = k * sy;
      double t0r, t1r;
      if (dx != 0 && dy != 0) {
        const double xa = (kHalf - px) / dx, xb = (-kHalf - px) / dx;
        const double ya = (kHalf - py) / dy, yb = (-kHalf - py) / dy;
        const double xmin = std::min(xa, xb), xmax = std::max(xa, xb);
        const double ymin = std::min(ya, yb), ymax = std::max(ya, yb);
        if (!(ymax > xmin && xmax > ymin)) return false;
        const double ba = (top - py) / dy, bb = (bottom - py) / dy;
        const double bmin = std::min(ba, bb), bmax = std::max(ba, bb);
        if (!(bmax > xmin && xmax > bmin)) return true;
        t0r = std::max(xmin, bmin);
        t1r = std::min(xmax, bmax);
      } else {
        if (!(-kHalf < py && py < kHalf)) return false;
        if (!(bottom < py && py < top)) return true;
        t0r = (-kHalf - px) / dx;
        t1r = (kHalf - px) / dx;
      }
      out->push_back({px + t0r * dx, py + t0r * dy, px + t1r * dx, py + t1r * dy});
      return true;
    };
    if (!line(0)) continue;
    for (int k = 1;; ++k) {
      if (!line(k) || !line(-k)) break;
    }
  }
  const auto t1 = Clock::now();
  benchmark::DoNotOptimize(out->data());
  return Seconds(t0, t1);
}

void StripeLineRatios(benchmark::State& state) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  std::vector<Segment> segments;
  size_t paths = 0;
  MakeStripeLines(&font, &paths);
  PlainLoop(&segments);
  std::vector<double> ratio, lines, plain;
  for (auto _ : state) {
    const double a = MakeStripeLines(&font, &paths);
    const double b = PlainLoop(&segments);
    lines.push_back(a * 1e3);
    plain.push_back(b * 1e3);
    ratio.push_back(a / b);
  }
  state.counters["paths"] = static_cast<double>(paths);
  state.counters["segments"] = static_cast<double>(segments.size());
  state.counters["stripe_lines_ms"] = benchsupport::Median(lines);
  state.counters["plain_loop_ms"] = benchsupport::Median(plain);
  state.counters["lines_over_plain"] = benchsupport::Median(ratio);
}

// The bytes of each object of a line: where it starts and how long it is
// (a segment block with the length kept just before its segments).
struct ObjectBytes {
  std::uintptr_t at;
  std::size_t size;
};

void CollectObjectBytes(const XRefractionFontObject& font, std::vector<ObjectBytes>* out) {
  out->clear();
  auto add = [&](const void* object, std::size_t size) {
    if (object != nullptr) out->push_back({reinterpret_cast<std::uintptr_t>(object), size});
  };
  for (const CompoundSplineObject* c = font.itsSplines.head; c != nullptr; c = c->itsNext) {
    add(c, sizeof(CompoundSplineObject));
    add(c->itsPen, sizeof(xPaintStyleObject));
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      add(p, sizeof(SplinePoints));
      add(p->GetPen(), sizeof(xPaintStyleObject));
      const CurveDataObject* curve = p->GetCurveDataObject(1);
      if (curve == nullptr) continue;
      add(curve, sizeof(CurveDataObject));
      if (const PathSegment* s = curve->GetSegments(); s != nullptr)
        add(reinterpret_cast<const unsigned char*>(s) - 16, 16 + sizeof(PathSegment));
    }
  }
}

// Each cache line of the objects read and written back once.
double TouchObjectBytes(const std::vector<ObjectBytes>& objects) {
  constexpr std::uintptr_t kLine = 64;
  // Asked for a few objects ahead, as the construction asks for its lines
  // ahead: the walk then waits on memory's rate, not on each line in turn.
  constexpr std::size_t kAhead = 24;
  const auto t0 = Clock::now();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i + kAhead < objects.size()) {
      const ObjectBytes& next = objects[i + kAhead];
      for (std::uintptr_t at = next.at; at < next.at + next.size; at = (at & ~(kLine - 1)) + kLine)
        PrefetchLineForWrite(at);
    }
    const ObjectBytes& o = objects[i];
    for (std::uintptr_t at = o.at; at < o.at + o.size; at = (at & ~(kLine - 1)) + kLine) {
      auto* byte = reinterpret_cast<volatile unsigned char*>(at);
      *byte = *byte;
    }
  }
  const auto t1 = Clock::now();
  return Seconds(t0, t1);
}

void StripeLineObjectBytes(benchmark::State& state) {
  XRefractionFontObject font;
  font.CenterX = font.CenterY = 0;
  std::vector<Segment> segments;
  std::vector<ObjectBytes> objects;
  size_t paths = 0;
  std::vector<double> ratio, touched, bytes;
  for (auto _ : state) {
    // The lines made and deleted as a ratio pass makes them (untimed), the
    // plain loop, then the kept objects' bytes.
    xPaintStyleObject pen;
    pen.itsThickness = 0.15;
    for (int i = 0; i < kStripes; ++i) {
      const StripeLineRequest r = Request(i, &pen);
      font.CreateStripeLines(&r);
    }
    paths = static_cast<size_t>(font.GetSplineCount());
    CollectObjectBytes(font, &objects);
    double n = 0;
    for (const ObjectBytes& o : objects) n += static_cast<double>(o.size);
    bytes.push_back(n);
    font.DeleteSplines(false);
    const double b = PlainLoop(&segments);
    const double a = TouchObjectBytes(objects);
    touched.push_back(a * 1e3);
    ratio.push_back(a / b);
  }
  state.counters["paths"] = static_cast<double>(paths);
  state.counters["object_bytes"] = benchsupport::Median(bytes);
  state.counters["touch_ms"] = benchsupport::Median(touched);
  state.counters["touch_over_plain"] = benchsupport::Median(ratio);
}

}  // namespace

BENCHMARK(StripeLineRatios)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(StripeLineObjectBytes)->Iterations(20)->Unit(benchmark::kMillisecond);
