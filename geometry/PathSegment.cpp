#include "geometry/PathSegment.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <numbers>

#include "foundation/Numbers.h"
#include "geometry/BoundsRect.h"
#include "geometry/KernelServices.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Length of a vector. Plain sqrt: document coordinates are far from the
// range where the squares overflow, and this runs for every flattened step.
inline double Length(double x, double y) { return std::sqrt(x * x + y * y); }

constexpr double kTolerance = kNearlyEqualTolerance;

inline bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

// A coordinate carries the undefined marker when, truncated towards zero to a
// 32-bit integer, it is +-2147483647; values outside the 32-bit range (and
// NaN) do not count.
inline bool IsUndefinedCoordinate(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  const int32_t t = static_cast<int32_t>(v);
  return t == 2147483647 || t == -2147483647;
}

// Whether the lines a-b and c-d are parallel within 1e-10 of the sine of
// their angle (a line of no length counts as parallel to everything).
// Squares compared first: where they differ from the tolerance by far more
// than the rounding of either form (a millionth against about 1e-15), both
// forms answer alike and no square root is taken.
inline bool NearlyParallel(const PathPoint& a, const PathPoint& b, const PathPoint& c, const PathPoint& d) {
  const double ux = b.x - a.x, uy = b.y - a.y, vx = d.x - c.x, vy = d.y - c.y;
  const double cross = ux * vy - uy * vx;
  const double product = (ux * ux + uy * uy) * (vx * vx + vy * vy), crossSquared = cross * cross;
  if (product > 1e-200 && product < 1e200 && crossSquared > 1e-200 && crossSquared < 1e200) {
    const double bound = kTolerance * kTolerance * product;
    if (crossSquared > bound * (1 + 1e-6)) return false;
    if (crossSquared < bound * (1 - 1e-6)) return true;
  }
  const double lengths = Length(ux, uy) * Length(vx, vy);
  return !(std::fabs(cross) > kTolerance * lengths);
}

}  // namespace

bool IsSegmentDefinedSlow(const PathSegment* s) {
  if (!s) return false;
  const double v[8] = {s->p0.x, s->p0.y, s->p1.x, s->p1.y, s->p2.x, s->p2.y, s->p3.x, s->p3.y};
  for (double c : v)
    if (!(std::fabs(c) < 2147483647.0) && IsUndefinedCoordinate(c)) return false;
  return true;
}

bool IsSegmentWidthless(const PathSegment* s, double pen) {
  if (s->noWidth) return true;
  return Near(s->startWidth1 + s->startWidth2 + pen, 0) && Near(s->endWidth1 + s->endWidth2 + pen, 0);
}

bool HasZeroStartWidth(const PathSegment* s, double pen) {
  return s->noWidth || Near(s->startWidth1 + s->startWidth2 + pen, 0);
}

bool HasZeroEndWidth(const PathSegment* s, double pen) {
  return s->noWidth || Near(s->endWidth1 + s->endWidth2 + pen, 0);
}

bool HandlesAtThirds(const PathSegment* s) {
  const double ax = s->p1.x - s->p0.x, ay = s->p1.y - s->p0.y;
  return Near(ax, s->p3.x - s->p2.x) && Near(3 * ax, s->p3.x - s->p0.x) && Near(ay, s->p3.y - s->p2.y) &&
         Near(3 * ay, s->p3.y - s->p0.y);
}

double AngleBetweenVectors(bool fold, double x1, double y1, double x2, double y2) {
  double a = (std::atan2(y2, x2) - std::atan2(y1, x1)) * (180.0 / std::numbers::pi);
  if (a < 0) a += 360;
  else if (a >= 360) a -= 360;
  if (a >= 360) a = 0;
  if (fold && a > 180) a = 360 - a;
  return a;
}

void LocalBoundsMap::ExtendOneByOne(xBoundsRect* r, double x, double y) const {
  ExtendBoundsByTransformedPoint(r, itsElement, itsCentre, x, y);
}

void ExtendBoundsByTransformedPoint(xBoundsRect* r, const XElement* element, const PathPoint* centre, double x,
                                    double y) {
  if (!r) return;
  if (element) {
    double p[2] = {x, y};
    const double* c = centre ? &centre->x : nullptr;
    RequireKernelService(GetKernelServices().RemoveRealTransform)(element, p, c);
    x = p[0];
    y = p[1];
  }
  ExtendBoundsByPoint(r, x, y);
}

void ExtendBoundsBySegmentControlPoints(const PathSegment* s, xBoundsRect* r) {
  if (!r || !IsSegmentDefined(s)) return;
  ExtendBoundsByPoint(r, s->p0.x, s->p0.y);
  ExtendBoundsByPoint(r, s->p1.x, s->p1.y);
  ExtendBoundsByPoint(r, s->p2.x, s->p2.y);
  ExtendBoundsByPoint(r, s->p3.x, s->p3.y);
}

namespace {

// SegmentIntersection's body, inline where the step count asks it (twice a
// segment) with what that needs of it.
inline bool Intersect(const PathPoint& A, const PathPoint& B, const PathPoint& C, const PathPoint& D, double* sOut,
                      double* uOut, PathPoint* point) {
  double s, u;
  if (D.x != C.x) {
    const double k = (D.y - C.y) / (D.x - C.x);
    s = ((A.y - C.y) - (A.x - C.x) * k) / (k * (B.x - A.x) - (B.y - A.y));
    u = ((A.x - C.x) + (B.x - A.x) * s) / (D.x - C.x);
  } else if (B.x != A.x) {
    s = (C.x - A.x) / (B.x - A.x);
    u = ((B.y - A.y) * s + (A.y - C.y)) / (D.y - C.y);
  } else {
    if (A.x != C.x) return false;
    s = u = 0;
    if (sOut) *sOut = s;
    if (uOut) *uOut = u;
    if (point) *point = A;
    const double abMax = A.y > B.y ? A.y : B.y, abMin = A.y < B.y ? A.y : B.y;
    if (C.y > abMax && D.y > abMax) return false;
    if (C.y < abMin && D.y < abMin) return false;
    return true;
  }
  if (sOut) *sOut = s;
  if (uOut) *uOut = u;
  if (point) *point = PathPoint{A.x + s * (B.x - A.x), A.y + s * (B.y - A.y)};
  return s > 0 && s < 1 && u > 0 && u < 1;
}

}  // namespace

bool SegmentIntersection(const PathPoint& A, const PathPoint& B, const PathPoint& C, const PathPoint& D, double* sOut,
                         double* uOut, PathPoint* point) {
  return Intersect(A, B, C, D, sOut, uOut, point);
}

namespace {

// The angles at which the step count below changes, in degrees, with a
// stand-in angle inside each interval between them.
constexpr double kTurnThresholds[] = {30, 60, 135, 145, 160, 170, 178};
constexpr double kTurnStandIns[] = {15, 45, 97.5, 140, 152.5, 165, 174, 179};

const double* TurnThresholdCosines() {
  static const double cosines[7] = {
      std::cos(kTurnThresholds[0] * std::numbers::pi / 180), std::cos(kTurnThresholds[1] * std::numbers::pi / 180),
      std::cos(kTurnThresholds[2] * std::numbers::pi / 180), std::cos(kTurnThresholds[3] * std::numbers::pi / 180),
      std::cos(kTurnThresholds[4] * std::numbers::pi / 180), std::cos(kTurnThresholds[5] * std::numbers::pi / 180),
      std::cos(kTurnThresholds[6] * std::numbers::pi / 180)};
  return cosines;
}

// The folded angle between two vectors (AngleBetweenVectors with fold), or a
// stand-in from the same interval between the thresholds when the angle lies
// clearly inside one: its cosine, from the dot product, then differs from the
// thresholds' by more than 1e-9, which is an angle of more than 5e-8 degrees,
// far beyond the rounding of either way of working it out (below 1e-12
// degrees). Every decision of the step count is then the same. Near a
// threshold, and for vectors of no, overflowing or denormal length, the
// angle itself is worked out.
double TurnAngle(double x1, double y1, double x2, double y2) {
  const double lengths = (x1 * x1 + y1 * y1) * (x2 * x2 + y2 * y2);
  if (lengths > 1e-280 && lengths < 1e280) {
    // The cosine's comparisons made on the dot product against the bounds
    // times the lengths (no division): they differ from the quotient's by
    // a few units of the last place, far inside the 1e-9.
    const double dot = x1 * x2 + y1 * y2, root = std::sqrt(lengths);
    const double* thresholds = TurnThresholdCosines();
    // The cosines fall as the angle grows, and so do the products with the
    // positive root: the thresholds the angle lies beyond are the first
    // ones, and counting them all is the band (without a branch per band).
    // (An eighth bound of minus infinity, below every product, pads the
    // pairs.)
    static const double* const below = [thresholds] {
      alignas(16) static double values[8];
      for (int32_t k = 0; k < 7; ++k) values[k] = thresholds[k] - 1e-9;
      values[7] = -std::numeric_limits<double>::infinity();
      return values;
    }();
#if defined(__SSE2__)
    const __m128d d = _mm_set1_pd(dot), r = _mm_set1_pd(root);
    // (Each pair's mask counted as two bits: no population count
    // instruction is assumed.)
    auto count = [&](const double* pair) {
      const int m = _mm_movemask_pd(_mm_cmplt_pd(d, _mm_mul_pd(_mm_load_pd(pair), r)));
      return (m & 1) + (m >> 1);
    };
    const int32_t band = count(below) + count(below + 2) + count(below + 4) + count(below + 6);
#else
    int32_t band = 0;
    for (int32_t k = 0; k < 7; ++k) band += dot < below[k] * root ? 1 : 0;
#endif
    if (band == 7 || dot > (thresholds[band] + 1e-9) * root) return kTurnStandIns[band];
  }
  return AngleBetweenVectors(true, x1, y1, x2, y2);
}

}  // namespace

int32_t ChooseFlatteningSteps(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3) {
  const bool startOnHandle = p0.x == p1.x && p0.y == p1.y;
  const bool endOnHandle = p3.x == p2.x && p3.y == p2.y;
  if (startOnHandle && endOnHandle) return 1;
  PathPoint a = p1, b = p2;
  if (startOnHandle) a = p2;
  else if (endOnHandle) b = p1;

  const double angle = TurnAngle(p0.x - a.x, p0.y - a.y, p3.x - b.x, p3.y - b.y);
  if (angle > 60) {
    // Parallel lines do not meet. Exactly parallel ones give 0/0 or x/0, but
    // nearly collinear ones (the handles of every straight segment) give
    // rounding noise as parameters, so lines within 1e-10 (relative sine) of
    // parallel are taken as parallel.
    double s = std::numeric_limits<double>::quiet_NaN(), u = s;
    if (!NearlyParallel(p0, a, p3, b)) {
      if (Intersect(p0, a, p3, b, &s, &u, nullptr)) return 32;
      if ((std::isfinite(s) && s < 0) || (std::isfinite(u) && u < 0)) return 32;
    }
    if (!NearlyParallel(p0, p3, a, b)) {
      u = std::numeric_limits<double>::quiet_NaN();
      if (Intersect(p0, p3, a, b, nullptr, &u, nullptr)) return 20;
      if ((u > -0.5 && u < 0) || (u > 1 && u < 1.5)) return 20;
    }
  }
  if (angle >= 178) return 1;
  if (angle >= 170) return 2;
  if (angle >= 160) return 4;
  if (angle >= 145) return 8;
  if (angle >= 135) return 12;
  if (angle >= 60) return 16;
  if (angle >= 30) return 20;
  return 32;
}

LocalBoundsMap::LocalBoundsMap(const XElement* element, const PathPoint* centre) : itsElement(element) {
  if (!element) return;
  const KernelServices& k = GetKernelServices();
  if (!k.GetRealTransformSteps) {
    // Without the steps the element maps every point itself.
    itsCentre = centre;
    return;
  }
  k.GetRealTransformSteps(element, &itsSteps);
  if (centre) {
    itsCentreValue[0] = centre->x;
    itsCentreValue[1] = centre->y;
  } else {
    RequireKernelService(k.GetGlobalCenter)(element, itsCentreValue);
  }
  itsHasSteps = true;
  const RealTransformSteps& t = itsSteps;
  if (t.scaleX != 0 && t.scaleY != 0) {
    itsInverseScale[0] = 100 / t.scaleX;
    itsInverseScale[1] = 100 / t.scaleY;
    // How far the inverse can stretch a distance: the margin is a billionth
    // of the largest value it handles times that.
    const double smaller = std::fabs(t.scaleX) < std::fabs(t.scaleY) ? std::fabs(t.scaleX) : std::fabs(t.scaleY);
    itsMarginFactor = (std::fabs(t.unskew) * (1 + std::fabs(t.tanX) + std::fabs(t.tanY)) * 100 / smaller + 1) * 1e-9;
  }
}

bool LocalBoundsMap::SameStepsAs(const LocalBoundsMap& other) const {
  static_assert(sizeof(RealTransformSteps) == 11 * sizeof(double));  // no padding to compare
  return itsHasSteps && other.itsHasSteps && std::memcmp(&itsSteps, &other.itsSteps, sizeof itsSteps) == 0 &&
         std::memcmp(itsCentreValue, other.itsCentreValue, sizeof itsCentreValue) == 0 &&
         std::memcmp(itsInverseScale, other.itsInverseScale, sizeof itsInverseScale) == 0 &&
         std::memcmp(&itsMarginFactor, &other.itsMarginFactor, sizeof itsMarginFactor) == 0;
}

bool LocalBoundsMap::ImagesInside(const PathSegment* s, double left, double top, double right, double bottom) const {
  if (!itsHasSteps || !(itsMarginFactor > 0)) return false;
  const RealTransformSteps& t = itsSteps;
  const double cx = itsCentreValue[0], cy = itsCentreValue[1];
  auto larger = [](double a, double b) { return a > b ? a : b; };
#if defined(__SSE2__)
  // The inverse's steps with products for its quotients, within the margin
  // of the steps themselves, with each point as one register (x, y): the
  // same operations lane by lane and the rectangle of the images growing
  // with the same comparisons as the scalar form below.
  {
    const __m128d centre = _mm_set_pd(cy, cx), shift = _mm_set_pd(t.shiftY, t.shiftX);
    const __m128d cosine = _mm_set1_pd(t.cosine), sine = _mm_set1_pd(t.sine), flip = _mm_set_pd(-1.0, 1.0);
    const __m128d tangents = _mm_set_pd(t.tanY, t.tanX), unskew = _mm_set1_pd(t.unskew);
    const __m128d inverse = _mm_set_pd(itsInverseScale[1], itsInverseScale[0]);
    auto image = [&](const PathPoint& q) {
      const __m128d w = _mm_sub_pd(_mm_sub_pd(_mm_loadu_pd(&q.x), centre), shift);  // (u, v)
      const __m128d turned = _mm_add_pd(_mm_mul_pd(cosine, w),
                                        _mm_mul_pd(_mm_mul_pd(sine, _mm_shuffle_pd(w, w, 1)), flip));  // (ux, uy)
      const __m128d unsheared =
          _mm_sub_pd(turned, _mm_mul_pd(tangents, _mm_shuffle_pd(turned, turned, 1)));
      return _mm_add_pd(_mm_mul_pd(_mm_mul_pd(unskew, unsheared), inverse), centre);
    };
    const __m128d i0 = image(s->p0), i1 = image(s->p1), i2 = image(s->p2), i3 = image(s->p3);
    __m128d lo = i0, hi = i0;
    lo = _mm_min_pd(i1, lo);
    hi = _mm_max_pd(i1, hi);
    lo = _mm_min_pd(i2, lo);
    hi = _mm_max_pd(i2, hi);
    lo = _mm_min_pd(i3, lo);
    hi = _mm_max_pd(i3, hi);
    double reach = 0;
    reach = larger(reach, larger(std::fabs(s->p0.x), std::fabs(s->p0.y)));
    reach = larger(reach, larger(std::fabs(s->p1.x), std::fabs(s->p1.y)));
    reach = larger(reach, larger(std::fabs(s->p2.x), std::fabs(s->p2.y)));
    reach = larger(reach, larger(std::fabs(s->p3.x), std::fabs(s->p3.y)));
    const double magnitude =
        reach + larger(std::fabs(cx), std::fabs(cy)) + larger(std::fabs(t.shiftX), std::fabs(t.shiftY));
    const double d = itsMarginFactor * (magnitude + 1) + 1e-9 * larger(std::fabs(cx), std::fabs(cy));
    double l[2], h[2];
    _mm_storeu_pd(l, lo);
    _mm_storeu_pd(h, hi);
    return l[0] - d > left && h[0] + d < right && l[1] - d > top && h[1] + d < bottom;
  }
#else
  // The inverse's steps with products for its quotients: within the margin
  // of the steps themselves.
  auto image = [&](const PathPoint& q, double* x, double* y) {
    const double u = q.x - cx - t.shiftX, v = q.y - cy - t.shiftY;
    const double ux = t.cosine * u + t.sine * v, uy = t.cosine * v - t.sine * u;
    *x = t.unskew * (ux - t.tanX * uy) * itsInverseScale[0] + cx;
    *y = t.unskew * (uy - t.tanY * ux) * itsInverseScale[1] + cy;
  };
  double minX, minY;
  image(s->p0, &minX, &minY);
  double maxX = minX, maxY = minY;
  for (const PathPoint* q : {&s->p1, &s->p2, &s->p3}) {
    double x, y;
    image(*q, &x, &y);
    minX = x < minX ? x : minX;
    maxX = x > maxX ? x : maxX;
    minY = y < minY ? y : minY;
    maxY = y > maxY ? y : maxY;
  }
  double reach = 0;
  for (const PathPoint* q : {&s->p0, &s->p1, &s->p2, &s->p3})
    reach = larger(reach, larger(std::fabs(q->x), std::fabs(q->y)));
  const double magnitude =
      reach + larger(std::fabs(cx), std::fabs(cy)) + larger(std::fabs(t.shiftX), std::fabs(t.shiftY));
  const double d = itsMarginFactor * (magnitude + 1) + 1e-9 * larger(std::fabs(cx), std::fabs(cy));
  // (Written so that a NaN anywhere answers false.)
  return minX - d > left && maxX + d < right && minY - d > top && maxY + d < bottom;
#endif
}

// The flattening of a defined segment, each flattened point handed to add.
template <class Add>
void FlattenForBounds(PathSegment* s, Add add);

#if defined(__SSE2__)
// FlattenForBounds with each point as one register (x, y): the same
// operations lane by lane, so the same points, differences and length to
// the bit (the chords' square roots two at a time, added in order).
template <class Add>
void FlattenForBoundsPacked(PathSegment* s, Add add);
#endif

void PrepareSegment(PathSegment* s, const XElement* element, xBoundsRect* pathBounds, xBoundsRect* localBounds,
                    const PathPoint* centre) {
  const bool mapped = localBounds != nullptr && IsSegmentDefined(s);
  PrepareSegment(s, pathBounds, localBounds, LocalBoundsMap(mapped ? element : nullptr, centre));
}

namespace {

// Nothing kept of the flattened points.
struct KeepNothing {
  static constexpr bool kPacked = false;
  void operator()(double, double) const {}
};

// Each flattened point written to the next place of a segment's record.
struct KeepPoints {
  static constexpr bool kPacked = true;
  FlattenedPoints* kept;
  void operator()(double x, double y) const { kept->points[kept->count++] = PathPoint{x, y}; }
#if defined(__SSE2__)
  // Where the next point goes (each one stored as a register, (x, y)), and
  // the points up to a cursor kept.
  PathPoint* Cursor() const {
    static_assert(sizeof(PathPoint) == 2 * sizeof(double));
    return kept->points + kept->count;
  }
  void PutUpTo(const PathPoint* to) const { kept->count = static_cast<int32_t>(to - kept->points); }
  void PutBox(__m128d boxMin, __m128d boxMax) const {
    _mm_storeu_pd(kept->box, boxMin);
    _mm_storeu_pd(kept->box + 2, boxMax);
    kept->hasBox = true;
  }
#endif
};

// PrepareSegment, each flattened point also handed to keep before it goes
// to the rectangles.
template <class Keep>
void PrepareSegmentKeeping(PathSegment* s, xBoundsRect* pathBounds, xBoundsRect* localBounds,
                           const LocalBoundsMap& map, Keep keep, const xBoundsRect* localSeed = nullptr) {
  (void)localSeed;  // (only the packed form below tests against it)
  if (!IsSegmentDefined(s)) {
    s->diff1 = s->diff2 = s->diff3 = s->endStep = PathPoint{0, 0};
    s->polylineLength = 0;
    s->stepCount = 0;
    s->kind = kSegmentUndefined;
    return;
  }
  // The rectangles grow as copies in registers and are put back at the end
  // (the same rectangles as growing them in place), unless they are one and
  // the same.
  if (pathBounds != nullptr && pathBounds == localBounds) {
    FlattenForBounds(s, [&](double x, double y) {
      keep(x, y);
      ExtendBoundsByPoint(pathBounds, x, y);
      map.Extend(localBounds, x, y);
    });
    return;
  }
#if defined(__SSE2__)
  if (pathBounds != nullptr && localBounds != nullptr && map.HasSteps()) {
    PackedBounds path(*pathBounds), local(*localBounds);
    // Where no point can move an edge of the local rectangle, it stays as
    // it is (the same to the bit) and the points need no inverse.
    // A seed widens the rectangle tested against (an edge where it holds no
    // number stays the grown rectangle's).
    xBoundsRect test = *localBounds;
    if (localSeed != nullptr) {
      test.left = localSeed->left < test.left ? localSeed->left : test.left;
      test.top = localSeed->top < test.top ? localSeed->top : test.top;
      test.right = localSeed->right > test.right ? localSeed->right : test.right;
      test.bottom = localSeed->bottom > test.bottom ? localSeed->bottom : test.bottom;
    }
    if (!local.empty && map.ImagesInside(s, test.left, test.top, test.right, test.bottom)) {
      if constexpr (Keep::kPacked) {
        // The rectangle of the segment's own points comes along (the stroke
        // tests its body against it).
        __m128d boxMin = _mm_loadu_pd(&s->p3.x), boxMax = boxMin;
        PathPoint* to = keep.Cursor();
        if (path.empty) {
          FlattenForBoundsPacked(s, [&](__m128d p) {
            _mm_storeu_pd(&(to++)->x, p);
            path.Add(p);
            boxMin = _mm_min_pd(p, boxMin);
            boxMax = _mm_max_pd(p, boxMax);
          });
        } else {
          // (The rectangle is not empty: each point only grows it.)
          __m128d pathMin = path.mins, pathMax = path.maxs;
          FlattenForBoundsPacked(s, [&](__m128d p) {
            _mm_storeu_pd(&(to++)->x, p);
            pathMin = _mm_min_pd(p, pathMin);
            pathMax = _mm_max_pd(p, pathMax);
            boxMin = _mm_min_pd(p, boxMin);
            boxMax = _mm_max_pd(p, boxMax);
          });
          path.mins = pathMin;
          path.maxs = pathMax;
        }
        keep.PutUpTo(to);
        keep.PutBox(boxMin, boxMax);
      } else {
        FlattenForBounds(s, [&](double x, double y) {
          keep(x, y);
          path.Add(x, y);
        });
      }
      path.Store(pathBounds);
      return;
    }
    FlattenForBounds(s, [&](double x, double y) {
      keep(x, y);
      path.Add(x, y);
      double p[2] = {x, y};
      map.Remove(p);
      local.Add(p[0], p[1]);
    });
    path.Store(pathBounds);
    local.Store(localBounds);
    return;
  }
#endif
  xBoundsRect path = pathBounds ? *pathBounds : xBoundsRect{1, 1, -1, -1};
  xBoundsRect local = localBounds ? *localBounds : xBoundsRect{1, 1, -1, -1};
  FlattenForBounds(s, [&](double x, double y) {
    keep(x, y);
    if (pathBounds) ExtendBoundsByPoint(&path, x, y);
    if (localBounds) map.Extend(&local, x, y);
  });
  if (pathBounds) *pathBounds = path;
  if (localBounds) *localBounds = local;
}

}  // namespace

void PrepareSegment(PathSegment* s, xBoundsRect* pathBounds, xBoundsRect* localBounds, const LocalBoundsMap& map) {
  PrepareSegmentKeeping(s, pathBounds, localBounds, map, KeepNothing{});
}

void PrepareSegment(PathSegment* s, xBoundsRect* pathBounds, xBoundsRect* localBounds, const LocalBoundsMap& map,
                    FlattenedPoints* kept, const xBoundsRect* localSeed) {
  kept->count = 0;
  kept->hasBox = false;
  PrepareSegmentKeeping(s, pathBounds, localBounds, map, KeepPoints{kept}, localSeed);
}

bool SeedLocalBounds(const PathSegment* segments, int32_t n, const LocalBoundsMap& map, xBoundsRect* seed) {
  *seed = xBoundsRect{1, 1, -1, -1};
  if (!map.HasSteps() || n < 3) return false;
  int32_t extremes[4] = {0, 0, 0, 0};  // least x, greatest x, least y, greatest y
  for (int32_t i = 1; i < n; ++i) {
    const PathPoint& p = segments[i].p0;
    if (p.x < segments[extremes[0]].p0.x) extremes[0] = i;
    if (p.x > segments[extremes[1]].p0.x) extremes[1] = i;
    if (p.y < segments[extremes[2]].p0.y) extremes[2] = i;
    if (p.y > segments[extremes[3]].p0.y) extremes[3] = i;
  }
  bool any = false;
  for (int32_t i : extremes) {
    if (!IsSegmentDefined(&segments[i])) continue;
    double p[2] = {segments[i].p0.x, segments[i].p0.y};
    map.Remove(p);
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) continue;
    ExtendBoundsByPoint(seed, p[0], p[1]);
    any = true;
  }
  return any;
}

// The segment's flattening fields for its chosen step count: a line when
// one step does and the handles sit at the thirds (answers false: its two
// end points are all there is to walk), else a cubic with its forward
// differences (answers true). Both walks of the bounds start from these.
static bool SetUpFlattening(PathSegment* s) {
  const int32_t n = ChooseFlatteningSteps(s->p0, s->p1, s->p2, s->p3);
  if (n == 1 && HandlesAtThirds(s)) {
    s->kind = kSegmentLine;
    s->stepCount = 1;
    s->diff1 = s->endStep = PathPoint{s->p3.x - s->p0.x, s->p3.y - s->p0.y};
    s->diff2 = s->diff3 = PathPoint{0, 0};
    s->polylineLength = Length(s->diff1.x, s->diff1.y);
    return false;
  }
  SetCubicDifferences(s, n);
  return true;
}

template <class Add>
void FlattenForBounds(PathSegment* s, Add add) {
  if (!SetUpFlattening(s)) {
    add(s->p0.x, s->p0.y);
    add(s->p3.x, s->p3.y);
    return;
  }
  const int32_t n = s->stepCount;

  double x = s->p0.x, y = s->p0.y;
  double d1x = s->diff1.x, d1y = s->diff1.y, d2x = s->diff2.x, d2y = s->diff2.y;
  const double d3x = s->diff3.x, d3y = s->diff3.y;
  double length = 0, lastX = x, lastY = y;
  add(x, y);
  for (int32_t i = 0; i < n; ++i) {
    lastX = x;
    lastY = y;
    x += d1x;
    y += d1y;
    add(x, y);
    length += Length(x - lastX, y - lastY);
    d1x += d2x;
    d1y += d2y;
    d2x += d3x;
    d2y += d3y;
  }
  s->polylineLength = length;
  s->endStep = PathPoint{s->p3.x - lastX, s->p3.y - lastY};
}

#if defined(__SSE2__)
template <class Add>
void FlattenForBoundsPacked(PathSegment* s, Add add) {
  if (!SetUpFlattening(s)) {
    add(_mm_loadu_pd(&s->p0.x));
    add(_mm_loadu_pd(&s->p3.x));
    return;
  }
  const int32_t n = s->stepCount;

  __m128d p = _mm_loadu_pd(&s->p0.x), last = p;
  __m128d d1 = _mm_loadu_pd(&s->diff1.x), d2 = _mm_loadu_pd(&s->diff2.x);
  const __m128d d3 = _mm_loadu_pd(&s->diff3.x);
  // Each step answers its chord's squared length (x * x + y * y, as Length
  // takes it) in the low lane; the roots are taken two steps at a time as
  // the walk goes and added in order.
  auto step = [&] {
    last = p;
    p = _mm_add_pd(p, d1);
    add(p);
    const __m128d chord = _mm_sub_pd(p, last);
    const __m128d both = _mm_mul_pd(chord, chord);
    d1 = _mm_add_pd(d1, d2);
    d2 = _mm_add_pd(d2, d3);
    return _mm_add_sd(both, _mm_unpackhi_pd(both, both));
  };
  add(p);
  double length = 0;
  int32_t i = 0;
  for (; i + 1 < n; i += 2) {
    const __m128d first = step();
    const __m128d second = step();
    const __m128d roots = _mm_sqrt_pd(_mm_unpacklo_pd(first, second));
    length += _mm_cvtsd_f64(roots);
    length += _mm_cvtsd_f64(_mm_unpackhi_pd(roots, roots));
  }
  if (i < n) length += std::sqrt(_mm_cvtsd_f64(step()));
  s->polylineLength = length;
  double lastPoint[2];
  _mm_storeu_pd(lastPoint, last);
  s->endStep = PathPoint{s->p3.x - lastPoint[0], s->p3.y - lastPoint[1]};
}
#endif

double BisectCubicRoot(double a, double b, double c, double d, double low, double fLow, double high, double fHigh) {
  // The interval halves each turn; the cap only matters for coefficients so
  // large that no double comes within 1e-10 of a root, where the interval
  // stops shrinking and the best midpoint is the answer.
  double best = (low + high) / 2, bestValue = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 200; ++i) {
    const double m = (low + high) / 2;
    const double v = ((a * m + b) * m + c) * m + d;
    if (IsNearlyEqual(v, 0)) return m;
    if (std::fabs(v) < bestValue) {
      bestValue = std::fabs(v);
      best = m;
    }
    if (fLow * v > 0) {
      if (m == low) break;
      low = m;
      fLow = v;
    } else if (fHigh * v > 0) {
      if (m == high) break;
      high = m;
      fHigh = v;
    } else {
      return -1;
    }
  }
  return best;
}
