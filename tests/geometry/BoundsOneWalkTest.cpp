// The path, local and stroke bounds worked out in one walk over a path (each
// segment flattened once) against two independent definitions: the plain
// flattening of every defined segment into rectangles grown point by point,
// with the stroke as its ends, bodies and joins added one by one; and the two
// passes one after the other. Every rectangle and every prepared segment must
// be the same to the bit, over random and awkward paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

#include "colour/PaintStyle.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/RealTransformSteps.h"
#include "geometry/SplinePoints.h"
#include "geometry/StrokeBounds.h"
#include "FakeServices.h"
#include "GeometryTestSupport.h"

using namespace geometry_test;

namespace {

// The flattened points of a defined segment as the preparation defines them:
// p0 and p3 for a straight segment with its handles at the thirds and one
// step; otherwise p0 and the points of the forward differences of the cubic
// in the chosen number of steps.
std::vector<PathPoint> FlattenedPointsOf(const PathSegment& s) {
  const int32_t n = ChooseFlatteningSteps(s.p0, s.p1, s.p2, s.p3);
  if (n == 1 && HandlesAtThirds(&s)) return {s.p0, s.p3};
  const double h = 1.0 / n, h2 = h * h, h3 = h2 * h;
  const double cx = 3 * (s.p1.x - s.p0.x), cy = 3 * (s.p1.y - s.p0.y);
  const double bx = 3 * (s.p2.x - 2 * s.p1.x + s.p0.x), by = 3 * (s.p2.y - 2 * s.p1.y + s.p0.y);
  const double ax = s.p3.x - s.p0.x + 3 * (s.p1.x - s.p2.x), ay = s.p3.y - s.p0.y + 3 * (s.p1.y - s.p2.y);
  double d1x = ax * h3 + bx * h2 + cx * h, d1y = ay * h3 + by * h2 + cy * h;
  double d2x = 6 * ax * h3 + 2 * bx * h2, d2y = 6 * ay * h3 + 2 * by * h2;
  const double d3x = 6 * ax * h3, d3y = 6 * ay * h3;
  std::vector<PathPoint> points{s.p0};
  double x = s.p0.x, y = s.p0.y;
  for (int32_t i = 0; i < n; ++i) {
    x += d1x;
    y += d1y;
    points.push_back(PathPoint{x, y});
    d1x += d2x;
    d1y += d2y;
    d2x += d3x;
    d2y += d3y;
  }
  return points;
}

struct Rects {
  xBoundsRect path, local, stroke;
};

// The plain definition. toLocal maps a point into the element's frame.
template <class ToLocal>
Rects PlainBounds(const CurveDataObject& curve, const xPaintStyleObject& pen, ToLocal toLocal) {
  Rects r{{1, 1, -1, -1}, {1, 1, -1, -1}, {1, 1, -1, -1}};
  const PathSegment* s = curve.GetSegments();
  const int32_t n = curve.GetSegmentCount();
  for (int32_t i = 0; i < n; ++i) {
    if (!IsSegmentDefined(&s[i])) continue;
    for (PathPoint p : FlattenedPointsOf(s[i])) {
      ExtendBoundsByPoint(&r.path, p.x, p.y);
      toLocal(&p);
      ExtendBoundsByPoint(&r.local, p.x, p.y);
    }
  }
  // The stroke, piece by piece, of the segments as the reference pass
  // prepared them: no piece of an undefined segment, no join next to one.
  const bool closed = curve.IsClosed() != 0;
  auto defined = [&](int32_t i) { return IsSegmentDefined(&s[i]); };
  if (!closed && defined(0)) AddStrokeEndToBounds(&s[0], true, &r.stroke, &pen);
  for (int32_t i = 0; i < n; ++i) {
    if (!defined(i)) continue;
    AddStrokeSegmentToBounds(&s[i], &r.stroke, &pen);
    if (i + 1 < n && defined(i + 1)) AddStrokeJoinToBounds(&s[i], &s[i + 1], &r.stroke, &pen);
  }
  if (defined(n - 1)) {
    if (!closed) AddStrokeEndToBounds(&s[n - 1], false, &r.stroke, &pen);
    else if (defined(0)) AddStrokeJoinToBounds(&s[n - 1], &s[0], &r.stroke, &pen);
  }
  return r;
}

bool SameBits(const xBoundsRect& a, const xBoundsRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The prepared fields of two segments (the padding after them left out).
bool SameSegment(const PathSegment& a, const PathSegment& b) {
  return std::memcmp(&a, &b, offsetof(PathSegment, noWidth) + sizeof a.noWidth) == 0;
}

// A random chain of n segments at the given scale: straight and curved
// pieces, handles on their anchors, pieces of no length, loops, jumps and
// undefined pieces, with varying side widths.
void FillRandomChain(CurveDataObject& curve, std::mt19937& random, int32_t n, double scale) {
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int32_t> kind(0, 9);
  auto point = [&](PathPoint from, double reach) {
    return PathPoint{from.x + reach * scale * unit(random), from.y + reach * scale * unit(random)};
  };
  curve.AllocateSegments(n);
  PathPoint at{scale * unit(random), scale * unit(random)};
  for (int32_t i = 0; i < n; ++i) {
    PathSegment s{};
    const PathPoint end = point(at, 1);
    switch (kind(random)) {
      case 0:
      case 1: s = Line(at, end); break;
      case 2: s = Cubic(at, at, end, end); break;             // both handles on their anchors
      case 3: s = Cubic(at, at, point(at, 1), end); break;    // the first on its anchor
      case 4: s = Cubic(at, point(at, 1), end, end); break;   // the second on its anchor
      case 5: s = Cubic(at, at, at, at); break;               // no length at all
      case 6: s = Cubic(at, point(end, 2), point(at, 2), end); break;  // a loop or a cusp
      case 7:
        if (i > 0 && unit(random) > 0) {
          s = Cubic(at, at, end, end);
          s.p0 = s.p1 = point(at, 3);  // a jump: the segment starts elsewhere
        } else {
          s = Cubic(at, PathPoint{kUndefinedCoordinate, at.y}, end, end);  // undefined
        }
        break;
      default: s = Cubic(at, point(at, 0.5), point(end, 0.5), end); break;
    }
    s.startWidth1 = scale * 0.1 * (unit(random) + 1);
    s.endWidth1 = scale * 0.1 * (unit(random) + 1);
    s.startWidth2 = scale * 0.05 * unit(random);
    s.endWidth2 = scale * 0.05 * unit(random);
    s.noWidth = unit(random) > 0.8 ? 1 : 0;
    curve.GetSegments()[i] = s;
    at = s.p3;
  }
  curve.SetSegmentCount(n);
}

xPaintStyleObject RandomPen(std::mt19937& random, double scale) {
  static const double kThickness[] = {0, 0.7, 5};
  static const double kMiterLimits[] = {1, 4, 30};
  xPaintStyleObject pen;
  pen.itsThickness = kThickness[random() % 3] * scale;
  pen.itsLineJoin = static_cast<int32_t>(random() % 3) == 0 ? kJoinMiter : random() % 2 ? kJoinRound : kJoinBevel;
  pen.itsLineCap = static_cast<int32_t>(random() % 3) == 0 ? kCapButt : random() % 2 ? kCapRound : kCapSquare;
  pen.itsMiterLimit = kMiterLimits[random() % 3];
  return pen;
}

// Runs the one walk (through the element's form when mapThrough is null,
// else through the map), the two passes, and the plain definition, and
// compares them all.
template <class ToLocal>
void ExpectOneWalkEqualsBoth(CurveDataObject& curve, const xPaintStyleObject& pen, const XElement* element,
                             const PathPoint* centre, const LocalBoundsMap* mapThrough, ToLocal toLocal,
                             const char* what) {
  CurveDataObject twoPasses;
  twoPasses.CopyFrom(&curve);
  if (mapThrough) {
    twoPasses.ComputeBounds(*mapThrough);
    curve.ComputeBoundsAndStrokeBounds(*mapThrough, &pen);
  } else {
    twoPasses.ComputeBounds(element, centre);
    curve.ComputeBoundsAndStrokeBounds(element, centre, &pen);
  }
  twoPasses.ComputeStrokeBounds(&pen);
  const CurveDataBlock& one = *curve.GetCurveData();
  const CurveDataBlock& two = *twoPasses.GetCurveData();
  ASSERT_EQ(one.count, two.count) << what;
  EXPECT_TRUE(one.pathBoundsValid && one.strokeBoundsValid) << what;
  for (int32_t i = 0; i < one.count; ++i)
    ASSERT_TRUE(SameSegment(one.segments[i], two.segments[i])) << what << " segment " << i;
  EXPECT_TRUE(SameBits(one.pathBounds, two.pathBounds)) << what;
  EXPECT_TRUE(SameBits(one.localBounds, two.localBounds)) << what;
  EXPECT_TRUE(SameBits(one.strokeBounds, two.strokeBounds)) << what;
  const Rects plain = PlainBounds(curve, pen, toLocal);
  EXPECT_TRUE(SameBits(one.pathBounds, plain.path)) << what;
  EXPECT_TRUE(SameBits(one.localBounds, plain.local)) << what;
  EXPECT_TRUE(SameBits(one.strokeBounds, plain.stroke))
      << what << ": " << one.strokeBounds.left << " " << plain.stroke.left << " " << one.strokeBounds.top << " "
      << plain.stroke.top;
}

RealTransformSteps TestSteps();

class BoundsOneWalkTest : public ::testing::Test {
 protected:
  // Every element answers TestSteps for its transform steps; returns them.
  static RealTransformSteps InstallTestSteps() { return InstallSteps(TestSteps()); }
  // Every element answers the given steps.
  static RealTransformSteps InstallSteps(const RealTransformSteps& steps) {
    Installed() = steps;
    KernelServices services = GetKernelServices();
    services.GetRealTransformSteps = [](const XElement*, RealTransformSteps* out) { *out = Installed(); };
    InstallKernelServices(services);
    return steps;
  }
  static RealTransformSteps& Installed() {
    static RealTransformSteps steps{};
    return steps;
  }
  void SetUp() override {
    saved_ = GetKernelServices();
    InstallFakeServices();
  }
  // Installing only adds services; the table is put back whole (it is the
  // library's own non-const table behind the reference), so that the steps
  // service installed here does not reach the tests that follow.
  void TearDown() override { const_cast<KernelServices&>(GetKernelServices()) = saved_; }
  KernelServices saved_;
};

// The transform whose steps the elements give in the last round: scaled,
// skewed, turned and shifted.
RealTransformSteps TestSteps() {
  RealTransformSteps steps{};
  steps.Set(80, 125, 10, -5, std::cos(0.3), std::sin(0.3), 7.5, -2.25);
  return steps;
}

}  // namespace

TEST_F(BoundsOneWalkTest, RandomAndAwkwardPathsGiveTheRectanglesOfBothDefinitions) {
  std::mt19937 random(41);
  // 1e-170: squares of steps underflow to 0 though their ends differ.
  const double kScales[] = {1, 1e-6, 1e6, 1e120, 1e-150, 1e-170, 3.7};
  FakeElement shifted;
  shifted.shift = PathPoint{12.5, -40};
  shifted.globalCentre = PathPoint{3, 4};
  int32_t runs = 0;
  for (double scale : kScales) {
    for (int32_t chain = 0; chain < 12; ++chain) {
      const int32_t n = 1 + static_cast<int32_t>(random() % (chain < 4 ? 3 : 60));
      for (int32_t closed : {0, 1}) {
        const xPaintStyleObject pen = RandomPen(random, scale);
        // Without an element the local bounds are the path's own.
        CurveDataObject plain;
        FillRandomChain(plain, random, n, scale);
        plain.SetClosed(closed);
        ExpectOneWalkEqualsBoth(plain, pen, nullptr, nullptr, nullptr, [](PathPoint*) {}, "no element");
        // An element mapping every point itself (its centre taken by the walk).
        CurveDataObject mapped;
        FillRandomChain(mapped, random, n, scale);
        mapped.SetClosed(closed);
        ExpectOneWalkEqualsBoth(
            mapped, pen, AsElement(&shifted), nullptr, nullptr,
            [&](PathPoint* p) {
              p->x -= shifted.shift.x;
              p->y -= shifted.shift.y;
            },
            "shifting element");
        ++runs;
      }
    }
  }
  EXPECT_EQ(runs, 7 * 12 * 2);
}

// With the element's transform as steps (as the elements give it), the local
// rectangle takes its quick test of points that cannot move an edge.
TEST_F(BoundsOneWalkTest, ThroughTransformStepsBothFormsGiveTheRectanglesOfBothDefinitions) {
  const RealTransformSteps steps = InstallTestSteps();
  FakeElement element;
  element.globalCentre = PathPoint{-6, 9};
  const PathPoint centre{1.5, 2.5};
  std::mt19937 random(4141);
  for (double scale : {1.0, 1e-6, 1e6, 250.0}) {
    for (int32_t chain = 0; chain < 10; ++chain) {
      const int32_t n = 1 + static_cast<int32_t>(random() % 200);
      for (int32_t closed : {0, 1}) {
        const xPaintStyleObject pen = RandomPen(random, scale);
        CurveDataObject viaElement, viaMap;
        FillRandomChain(viaElement, random, n, scale);
        viaElement.SetClosed(closed);
        viaMap.CopyFrom(&viaElement);
        const double c[2] = {centre.x, centre.y};
        ExpectOneWalkEqualsBoth(
            viaElement, pen, AsElement(&element), &centre, nullptr,
            [&](PathPoint* p) {
              double v[2] = {p->x, p->y};
              steps.Remove(v, c);
              *p = PathPoint{v[0], v[1]};
            },
            "element and centre");
        const double g[2] = {element.globalCentre.x, element.globalCentre.y};
        const LocalBoundsMap map(AsElement(&element), nullptr);
        ExpectOneWalkEqualsBoth(
            viaMap, pen, nullptr, nullptr, &map,
            [&](PathPoint* p) {
              double v[2] = {p->x, p->y};
              steps.Remove(v, g);
              *p = PathPoint{v[0], v[1]};
            },
            "map about the global centre");
      }
    }
  }
}

// Rectangles already valid are kept as they are: the walk only fills what
// is missing, as the two passes do.
TEST_F(BoundsOneWalkTest, ValidRectanglesAreKept) {
  CurveDataObject curve;
  Fill(curve, {Line({0, 0}, {10, 0}), Cubic({10, 0}, {14, 3}, {14, 8}, {10, 10})});
  xPaintStyleObject pen;
  pen.itsThickness = 2;
  curve.ComputeBounds(nullptr, nullptr);
  curve.GetCurveData()->pathBounds = xBoundsRect{-7, -7, 7, 7};  // stands for a kept rectangle
  curve.ComputeBoundsAndStrokeBounds(nullptr, nullptr, &pen);
  EXPECT_TRUE(SameBits(curve.GetCurveData()->pathBounds, xBoundsRect{-7, -7, 7, 7}));
  EXPECT_TRUE(curve.GetCurveData()->strokeBoundsValid);
  // The stroke of the segments: the butt end at the origin reaches 1 either
  // side of the line; the miter below the corner at (10, 0) stays on y = -1.
  EXPECT_NEAR(curve.GetCurveData()->strokeBounds.left, 0, 1e-12);
  EXPECT_NEAR(curve.GetCurveData()->strokeBounds.top, -1, 1e-9);
  curve.GetCurveData()->strokeBounds = xBoundsRect{-3, -3, 3, 3};
  curve.SetBoundsValid(false);
  curve.ComputeBoundsAndStrokeBounds(nullptr, nullptr, &pen);
  EXPECT_TRUE(SameBits(curve.GetCurveData()->strokeBounds, xBoundsRect{-3, -3, 3, 3}));
  // The path again: the cubic's farthest x, 13 at t = 1/2 (an even number of
  // steps puts a flattened point there).
  EXPECT_NEAR(curve.GetCurveData()->pathBounds.left, 0, 1e-12);
  EXPECT_NEAR(curve.GetCurveData()->pathBounds.right, 13, 1e-9);
}

// The local rectangle's quick test answers from the images of a segment's
// control points (whose hull holds its flattened points) through the
// inverse transform: inside a rectangle that holds those images with room
// to spare, and not inside one that leaves any of them out, on every side.
TEST_F(BoundsOneWalkTest, QuickLocalTestAnswersFromTheControlPointsImages) {
  const RealTransformSteps steps = InstallTestSteps();
  FakeElement element;
  element.globalCentre = PathPoint{-6, 9};
  const LocalBoundsMap map(AsElement(&element), nullptr);
  const double g[2] = {element.globalCentre.x, element.globalCentre.y};
  std::mt19937 random(7741);
  std::uniform_real_distribution<double> unit(-1, 1);
  int32_t checked = 0;
  for (double scale : {1.0, 1e-3, 1e4}) {
    for (int32_t i = 0; i < 400; ++i) {
      PathSegment s{};
      PathPoint* points[4] = {&s.p0, &s.p1, &s.p2, &s.p3};
      for (PathPoint* p : points) *p = PathPoint{scale * unit(random), scale * unit(random)};
      xBoundsRect box{1, 1, -1, -1};
      for (PathPoint* p : points) {
        double v[2] = {p->x, p->y};
        steps.Remove(v, g);
        ExtendBoundsByPoint(&box, v[0], v[1]);
      }
      // Far more room than the test's margin (a billionth or so of the
      // coordinates, the centre and the shift, of some tens here).
      const double room = 1e-5 * (scale + 100);
      EXPECT_TRUE(map.ImagesInside(&s, box.left - room, box.top - room, box.right + room, box.bottom + room))
          << scale << " " << i;
      EXPECT_FALSE(map.ImagesInside(&s, box.left + room, box.top - room, box.right + room, box.bottom + room));
      EXPECT_FALSE(map.ImagesInside(&s, box.left - room, box.top + room, box.right + room, box.bottom + room));
      EXPECT_FALSE(map.ImagesInside(&s, box.left - room, box.top - room, box.right - room, box.bottom + room));
      EXPECT_FALSE(map.ImagesInside(&s, box.left - room, box.top - room, box.right + room, box.bottom - room));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 1200);
}

// A path of one open segment running straight with both handles on their
// anchors (the lines of line sets and stripes are such paths) has a walk of
// its own; its rectangles and prepared segment must be those of the two
// passes and of the plain definition to the bit: random lines at every
// scale, axis-parallel ones, ones of no length and lengths about the 1e-10
// at which the handles count as at the thirds, coordinates near the
// undefined marker, squares that underflow, zeros of either sign (a handle
// equal to its anchor though of the other zero), with the widths, caps,
// joins and thicknesses of lines and more.
TEST_F(BoundsOneWalkTest, OneStraightStepGivesTheRectanglesOfBothDefinitions) {
  // The test's transform; none (a font's lines as they are made); and one
  // that scales x by 0 (whose images all lie on the centre's x).
  RealTransformSteps none{}, flat{};
  none.Set(100, 100, 0, 0, 1, 0, 0, 0);
  flat.Set(0, 125, 10, -5, std::cos(0.3), std::sin(0.3), 7.5, -2.25);
  int32_t runs = 0;
  for (const RealTransformSteps& installed : {TestSteps(), none, flat}) {
    const RealTransformSteps steps = InstallSteps(installed);
    FakeElement element;
    element.globalCentre = PathPoint{-6, 9};
    const LocalBoundsMap map(AsElement(&element), nullptr);
    const double g[2] = {element.globalCentre.x, element.globalCentre.y};
    auto toLocal = [&](PathPoint* p) {
      double v[2] = {p->x, p->y};
      steps.Remove(v, g);
      *p = PathPoint{v[0], v[1]};
    };
    struct Ends {
      PathPoint a, b;
    };
    std::vector<Ends> table = {
        {{0, 0}, {0, 0}},
        {{3, 4}, {3, 4}},
        {{-0.0, 0}, {0, -0.0}},
        {{-0.0, -0.0}, {-0.0, 5}},
        {{5, -0.0}, {-0.0, -0.0}},
        {{1, 2}, {1 + 1e-10, 2}},
        {{1, 2}, {1 + 1.0000001e-10, 2}},
        {{1, 2}, {1, 2 - 2e-10}},
        {{0, 0}, {1e-10, 1e-10}},
        {{0, 0}, {0, 1e-9}},
        {{-141.73, 12.5}, {141.73, 12.5}},
        {{12.5, -141.73}, {12.5, 141.73}},
        {{-100.2, -100.2}, {100.2, 100.2}},
        {{-100.2, 100.2}, {100.2, -100.2}},
        {{2147483646.5, -2147483646.5}, {-2147483646.5, 2147483646.5}},
        {{2147483000, 0}, {2147483646, 1}},
        {{1e-160, 2e-160}, {3e-160, -1e-160}},
        {{0, 0}, {1e-170, 1e-170}},
        {{1e-300, 0}, {0, 1e-300}},
    };
    std::mt19937 random(4646);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (double scale : {1.0, 1e-6, 1e6, 1e9, 283.46, 1e-150, 1e-170}) {
      for (int32_t i = 0; i < 60; ++i) {
        const PathPoint a{scale * unit(random), scale * unit(random)};
        PathPoint b{scale * unit(random), scale * unit(random)};
        if (i % 10 == 1) b.x = a.x;
        if (i % 10 == 2) b.y = a.y;
        if (i % 10 == 3) b = PathPoint{a.x + (b.y - a.y), b.y};  // 45 degrees, as far as rounding goes
        table.push_back({a, b});
      }
    }
    static const double kThickness[] = {0, 0.15, 0.7, 5, 1e-200};
    static const int32_t kCaps[] = {kCapButt, kCapRound, kCapSquare};
    static const int32_t kJoins[] = {kJoinMiter, kJoinRound, kJoinBevel};
    for (size_t i = 0; i < table.size(); ++i) {
      const Ends& ends = table[i];
      for (int32_t variant = 0; variant < 7; ++variant) {
        xPaintStyleObject pen;
        pen.itsThickness = kThickness[(i + variant) % 5];
        pen.itsLineCap = kCaps[(i + variant) % 3];
        pen.itsLineJoin = kJoins[(i / 3 + variant) % 3];
        PathSegment s = Cubic(ends.a, ends.a, ends.b, ends.b);
        s.startWidth1 = s.startWidth2 = s.endWidth1 = s.endWidth2 = 0;
        if (variant >= 3) {
          s.startWidth1 = 0.3 * (unit(random) + 1);
          s.endWidth1 = 0.2 * (unit(random) + 1);
          s.startWidth2 = 0.1 * unit(random);
          s.endWidth2 = 0.1 * unit(random);
          s.noWidth = variant == 5 ? 1 : 0;
        }
        // Finite widths and thickness whose half-widths overflow: points of
        // infinite and NaN coordinates, the first of them among them.
        if (variant == 6) {
          pen.itsThickness = 1.5e308;
          s.startWidth1 = 1.7e308;
          s.endWidth2 = i % 2 ? 1.7e308 : -1.7e308;
        }
        // A handle holding the other zero than its anchor.
        if (variant == 2) {
          if (s.p1.x == 0) s.p1.x = std::signbit(s.p0.x) ? 0.0 : -0.0;
          if (s.p2.y == 0) s.p2.y = std::signbit(s.p3.y) ? 0.0 : -0.0;
        }
        CurveDataObject curve;
        curve.AllocateSegments(1);
        curve.GetSegments()[0] = s;
        curve.SetSegmentCount(1);
        curve.SetClosed(0);
        ExpectOneWalkEqualsBoth(curve, pen, nullptr, nullptr, &map, toLocal, "one straight step");
        ++runs;
      }
    }
  }
  EXPECT_EQ(runs, static_cast<int32_t>(3 * (19 + 7 * 60) * 7));
}
