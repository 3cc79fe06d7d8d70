// The on-canvas handle record, the hit tests of handles and of
// path points, the drawing areas the invalidation uses, and the point and
// angle constraints of the tools' drags (45 degrees, grid).
#include <algorithm>
#include <cmath>
#include <limits>

#include <emmintrin.h>

#include "canvas/Canvas.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/Numbers.h"

SPIRELLE_REGISTER_CLASS(xBooper)

namespace {

// Two handles whose values differ by no more than this count as one point.
constexpr double kSameValuesTolerance = 0.05;
// The half size of a handle's drawing area by kind: the direction marker,
// the spline's own points (and kinds outside the table), every other.
constexpr int32_t kMarkerAreaHalf = 7;
constexpr int32_t kSplinePointAreaHalf = 2;
constexpr int32_t kHandleAreaHalf = 20;

// The rect a handle at (x, y) answers a press in: 1 left and above to 2
// right and below, truncated toward zero, then grown by 2 every way. For
// negative positions truncation makes it lean to the right and down.
IntRect HandleHitRect(double x, double y) {
  IntRect r{static_cast<int32_t>(std::trunc(y - 1)), static_cast<int32_t>(std::trunc(x - 1)),
            static_cast<int32_t>(std::trunc(y + 2)), static_cast<int32_t>(std::trunc(x + 2))};
  InsetIntRect(r, -2, -2);
  return r;
}

XBase* AsBasePath(XElement* e) { return e != nullptr && e->IsBasePath() ? dynamic_cast<XBase*>(e) : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// The handle record

xBooper::xBooper(int32_t kind) : kind(kind) {}

xBooper::~xBooper() = default;

void xBooper::Set(int32_t k, double px, double py, double value1, double value2, double direction1,
                  double direction2) {
  kind = k;
  x = px;
  y = py;
  values[0] = value1;
  values[1] = value2;
  extra[0] = direction1;
  extra[1] = direction2;
}

void xBooper::SetShown(int32_t flag) { shown = enabled = flag; }

void xBooper::SetEnabled(int32_t flag) { enabled = flag; }

bool xBooper::HitTest(const IntPoint& p) const {
  const double h = p.h, v = p.v;
  return x - 3 < h && h < x + 3 && y - 3 < v && v < y + 3;
}

bool xBooper::HasSameValues(const xBooper* other) const {
  return other != nullptr && IsWithinTolerance(other->values[0], values[0], kSameValuesTolerance) &&
         IsWithinTolerance(other->values[1], values[1], kSameValuesTolerance);
}

bool xBooper::IsAt(double px, double py) const { return std::fabs(px - x) <= 1 && std::fabs(py - y) <= 1; }

// ---------------------------------------------------------------------------
// Hit tests and areas

xBooper* XGPane::GetHandle(int32_t number) const {
  return number >= 1 && number <= kCanvasHandleCount ? itsHandles[number - 1] : nullptr;
}

bool XGPane::HitTestHandle(const xBooper* handle, const IntPoint& framePoint) {
  if (handle == nullptr || handle->shown == 0 || handle->enabled == 0) return false;
  const IntRect r = HandleHitRect(handle->x, handle->y);
  int32_t h = framePoint.h, v = framePoint.v;
  FrameToPanoramaPoint(&h, &v);
  return IsIntPointInRect(IntPoint{v, h}, r);
}

int32_t XGPane::HitTestSplinePoint(XElement* element, const IntPoint& framePoint) {
  XBase* base = AsBasePath(element);
  if (base == nullptr || !base->HasMoreBasePointsThan(0)) return -1;
  const XBasePathPoint* points = base->GetBasePoints();
  const int32_t n = base->GetBasePointCount();
  if (points == nullptr) return -1;
  int32_t h = framePoint.h, v = framePoint.v;
  FrameToPanoramaPoint(&h, &v);
  const IntPoint p{v, h};
  // The exact view position of a point: the element's steps one by one, then
  // the view's.
  auto toView = [this, base](const PathPoint& point, double* vx, double* vy) {
    double q[2] = {point.x, point.y};
    base->ApplySizeScale(q);
    base->RotateAroundCenter(q);
    base->AddCenterOffset(q);
    base->ApplyRealTransform(q, nullptr);
    DocumentToView(vx, vy, q[0], q[1]);
  };
  // The steps together are affine: taken once as a matrix from three points,
  // they give every point's view position to within rounding. A point whose
  // approximate position lies farther than kSplineRejectReach from the
  // pointer cannot be hit (a hit needs both distances under 5: the hit rect
  // reaches from above x - 4 to below x + 5; two pixels are left for rounding), so only the few near the pointer go
  // through the exact steps and the answer is the exact one. Further
  // points check that the steps are indeed affine; when not (or when values
  // are too large for the margin to cover rounding), every point is exact.
  constexpr double kSplineRejectReach = 7;
  // The range of coordinates the matrix is used for, and what it must agree
  // to with the exact steps there.
  constexpr double kOffsetLimit = 1e9, kFactorLimit = 1e4, kPointLimit = 1e6, kProbeTolerance = 0.25;
  double ox = 0, oy = 0, ax = 0, ay = 0, bx = 0, by = 0;
  toView(PathPoint{0, 0}, &ox, &oy);
  toView(PathPoint{1, 0}, &ax, &ay);
  toView(PathPoint{0, 1}, &bx, &by);
  const double m00 = ax - ox, m10 = ay - oy, m01 = bx - ox, m11 = by - oy;
  auto approx = [&](double x, double y, double* vx, double* vy) {
    *vx = ox + m00 * x + m01 * y;
    *vy = oy + m10 * x + m11 * y;
  };
  bool affine = std::fabs(ox) < kOffsetLimit && std::fabs(oy) < kOffsetLimit;
  for (const double m : {m00, m10, m01, m11})
    if (!(std::fabs(m) < kFactorLimit)) affine = false;
  // Probes at the edges of the range the matrix is trusted in: its error
  // grows with the distance from the origin, so agreeing there to a quarter
  // pixel keeps it well inside the margin everywhere within.
  for (const PathPoint& probe : {PathPoint{kPointLimit, -0.75 * kPointLimit}, PathPoint{-0.5 * kPointLimit, kPointLimit},
                                 PathPoint{-kPointLimit, -kPointLimit}, PathPoint{317.25, -211.5}}) {
    double ex = 0, ey = 0, fx = 0, fy = 0;
    toView(probe, &ex, &ey);
    approx(probe.x, probe.y, &fx, &fy);
    if (!(std::fabs(ex - fx) <= kProbeTolerance && std::fabs(ey - fy) <= kProbeTolerance)) affine = false;
  }
  auto exactHit = [&](int32_t i) {
    double vx = 0, vy = 0;
    toView(points[i].p, &vx, &vy);
    return IsIntPointInRect(p, HandleHitRect(vx, vy));
  };
  if (!affine) {
    for (int32_t i = 0; i < n; ++i)
      if (exactHit(i)) return i;
    return -1;
  }
  // The anchors packed (every x, a copy of the last, every y, a copy of the
  // last: pairs load without a tail), read again only after the records
  // change; with whether all lie inside the range the matrix is trusted in.
  SplinePointCoordinates& packed = itsSplinePointCoordinates;
  const uint64_t stamp = base->GetBasePointsStamp();
  const size_t stride = static_cast<size_t>(n) + 1;
  if (packed.records != points || packed.stamp != stamp || packed.count != n) {
    packed.xy.resize(2 * stride);
    bool inRange = true;
    for (int32_t i = 0; i < n; ++i) {
      const double x = points[i].p.x, y = points[i].p.y;
      packed.xy[static_cast<size_t>(i)] = x;
      packed.xy[stride + static_cast<size_t>(i)] = y;
      // NaN is out of range.
      if (!(std::fabs(x) < kPointLimit && std::fabs(y) < kPointLimit)) inRange = false;
    }
    packed.xy[stride - 1] = packed.xy[stride - 2];
    packed.xy[2 * stride - 1] = packed.xy[2 * stride - 2];
    packed.records = points;
    packed.stamp = stamp;
    packed.count = n;
    packed.inRange = inRange;
  }
  const double* xs = packed.xy.data();
  const double* ys = xs + stride;
  const bool allInRange = packed.inRange;
  // Blocks of points are screened without branches; a block with any point
  // that might be hit is gone through exactly, in order.
  // Two points at a time: their x in one register, their y in another.
  const __m128d cx = _mm_set1_pd(ox - h), cy = _mm_set1_pd(oy - v);
  const __m128d f00 = _mm_set1_pd(m00), f01 = _mm_set1_pd(m01), f10 = _mm_set1_pd(m10), f11 = _mm_set1_pd(m11);
  const __m128d reach = _mm_set1_pd(kSplineRejectReach), limit = _mm_set1_pd(kPointLimit);
  const __m128d signless = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  const __m128d allSet = _mm_castsi128_pd(_mm_set1_epi64x(-1));
  constexpr int32_t kBlock = 32;
  for (int32_t start = 0; start < n; start += kBlock) {
    const int32_t end = std::min(n, start + kBlock);
    __m128d allFar = allSet;
    __m128d largest = _mm_setzero_pd();
    // Blocks are of an even count but the last, whose odd last point is
    // loaded with the copy of itself after it.
    for (int32_t i = start; i < end; i += 2) {
      const __m128d x = _mm_loadu_pd(xs + i), y = _mm_loadu_pd(ys + i);
      const __m128d dx = _mm_add_pd(_mm_add_pd(cx, _mm_mul_pd(f00, x)), _mm_mul_pd(f01, y));
      const __m128d dy = _mm_add_pd(_mm_add_pd(cy, _mm_mul_pd(f10, x)), _mm_mul_pd(f11, y));
      // Far in either direction; NaN is never far, so it goes to the exact
      // test.
      allFar = _mm_and_pd(allFar, _mm_or_pd(_mm_cmpgt_pd(_mm_and_pd(dx, signless), reach),
                                            _mm_cmpgt_pd(_mm_and_pd(dy, signless), reach)));
      if (!allInRange)
        largest = _mm_max_pd(_mm_max_pd(_mm_and_pd(x, signless), _mm_and_pd(y, signless)), largest);
    }
    // A point that may be near, or one outside the range the matrix is
    // trusted in.
    const bool candidate = _mm_movemask_pd(allFar) != 3 || _mm_movemask_pd(_mm_cmpnlt_pd(largest, limit)) != 0;
    if (!candidate) continue;
    for (int32_t i = start; i < end; ++i)
      if (exactHit(i)) return i;
  }
  return -1;
}

void XGPane::GetHandleRect(const xBooper* handle, IntRect* rect) {
  if (handle == nullptr || rect == nullptr || handle->shown == 0) return;
  const int32_t x = RoundToInt(handle->x), y = RoundToInt(handle->y);
  const int32_t k = handle->kind;
  const int32_t r = k == 33                                        ? kMarkerAreaHalf
                    : (k >= 22 && k <= 25) || k == 0 || k > 35 ? kSplinePointAreaHalf
                                                                   : kHandleAreaHalf;
  // A handle rounded to the integers' ends keeps its area inside them
  // rather than wrapping around to the other side.
  auto edge = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  };
  const IntRect area{edge(int64_t(y) - r), edge(int64_t(x) - r), edge(int64_t(y) + r), edge(int64_t(x) + r)};
  UnionIntRects(*rect, area, *rect);
}

void XGPane::GetHandlesArea(IntRect* rect) {
  if (rect == nullptr || itsHandlesPlaced == 0) return;
  // Placing again gives the handles as they stand when nothing the last
  // placement read has changed and nobody has moved a handle since; then
  // their area is the one worked out for them before.
  // (While the key holds, the element it read as edited here is the one
  // asked for below; nothing has been written since.) The key is checked
  // here even right after PlaceHandles has checked it: in between the
  // caller may have written any field (plain fields, written in many places
  // with no notice), moved a handle or shown another element, and nothing
  // short of the compare tells that it did not.
  XElement* shown = nullptr;
  const bool current = itsPlacementKey.Matches(this, &shown) && itsPlacementKey.HandlesMatch(this);
  if (!current) {
    PlaceHandles();
    shown = GetEditedElementHere();
  }
  if (shown != nullptr && shown->TypeC == kKindCutLine) {
    // A line cut's handles may lie anywhere it reaches: the whole visible
    // area is taken.
    IntRect aperture;
    GetAperture(&aperture);
    *rect = FrameToPanoramaRect(aperture);
    return;
  }
  static constexpr int32_t kAreaOrder[] = {7,  8,  9,  10, 3,  4,  5,  6,  1,  2,  26, 27, 28, 29, 30, 31, 32, 22,
                                           23, 24, 25, 18, 19, 20, 21, 14, 15, 16, 17, 11, 34, 35, 12, 13, 33};
  IntRect placed{1, 1, -1, -1};
  if (!current || !itsPlacementKey.GetKeptArea(&placed)) {
    placed = IntRect{1, 1, -1, -1};
    for (int32_t number : kAreaOrder) GetHandleRect(GetHandle(number), &placed);
    // Kept only for handles the key was found to hold for.
    if (current) itsPlacementKey.KeepArea(placed);
  }
  // Every handle's area is a real rect: united one by one into the rect or
  // first among themselves, the same (none shown leaves the rect).
  if (!IsIntRectEmpty(placed)) UnionIntRects(*rect, placed, *rect);
  if (itsExtraHandles != nullptr)
    for (int32_t i = 1; i <= itsExtraHandles->GetCount(); ++i) GetHandleRect(itsExtraHandles->GetItem(i), rect);
}

bool XGPane::IsHandleUncovered(const xBooper* handle) {
  if (handle == nullptr) return true;
  // Handle 1 and handle 3 look at handle 2 only; handle k (4 to 10) at
  // handles 2 to k - 1.
  int32_t last = 2;
  for (int32_t k = 4; k <= 10; ++k)
    if (handle == GetHandle(k)) last = k - 1;
  for (int32_t k = 2; k <= last; ++k) {
    const xBooper* before = GetHandle(k);
    if (before != nullptr && before != handle && before->shown != 0 && handle->HasSameValues(before)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Constraints of the drags

namespace {

// Onto the horizontal, vertical or diagonal line through the anchor. The
// bands are open: a point exactly on 22.5, 45, 67.5 ... degrees stays.
template <class T>
void ConstrainTo45(T ax, T ay, T* px, T* py) {
  const T dx = *px - ax, dy = *py - ay;
  const double theta = std::atan2(static_cast<double>(ay - *py), static_cast<double>(*px - ax)) * 180 / M_PI;
  if ((theta > -22.5 && theta < 22.5) || theta > 157.5 || theta < -157.5)
    *py = ay;
  else if (theta > 22.5 && theta < 45)
    *py = ay - dx;
  else if (theta > 45 && theta < 67.5)
    *px = ax - dy;
  else if ((theta > 67.5 && theta < 112.5) || (theta > -112.5 && theta < -67.5))
    *px = ax;
  else if (theta > 112.5 && theta < 135)
    *px = ax + dy;
  else if (theta > 135 && theta < 157.5)
    *py = ay + dx;
  else if (theta > -157.5 && theta < -135)
    *py = ay - dx;
  else if (theta > -135 && theta < -112.5)
    *px = ax - dy;
  else if (theta > -67.5 && theta < -45)
    *px = ax + dy;
  else if (theta > -45 && theta < -22.5)
    *py = ay + dx;
}

}  // namespace

void XGPane::ConstrainPointTo45(const IntPoint& anchor, IntPoint* point) {
  if (point == nullptr) return;
  ConstrainTo45<int32_t>(anchor.h, anchor.v, &point->h, &point->v);
}

void XGPane::ConstrainDragTo45(double* x, double* y, double anchorX, double anchorY) {
  if (x == nullptr || y == nullptr) return;
  ConstrainTo45<double>(anchorX, anchorY, x, y);
}

double XGPane::SnapAngleTo45(double angle, bool snap) {
  if (!std::isfinite(angle)) return angle;
  // The remainder of whole turns at once (a stored angle of 1e300 would
  // take forever a turn at a time), then into (-180, 180].
  double a = std::fmod(angle, 360.0);
  if (a <= -180) a += 360;
  if (a > 180) a -= 360;
  if (!snap) return a;
  if (a >= 157.5 || a < -157.5) return 180;
  if (a >= 112.5) return 135;
  if (a >= 67.5) return 90;
  if (a >= 22.5) return 45;
  if (a >= -22.5) return 0;
  if (a >= -67.5) return -45;
  if (a >= -112.5) return -90;
  return -135;
}

void XGPane::SnapToGrid(double* x, double* y) {
  if (itsSnapToGrid == 0 || !(itsGridSpacing > 0)) return;
  *x = static_cast<double>(RoundToLong(*x / itsGridSpacing)) * itsGridSpacing;
  *y = static_cast<double>(RoundToLong(*y / itsGridSpacing)) * itsGridSpacing;
}
