// Hit tests: whether a point of the canvas touches a path, the segment and
// the place under it, and the point-in-outline tests of paths drawn with
// widths. Canvas points arrive in view coordinates of the pane; the pane
// converts them (the canvas's services in KernelServices.h).
#include <algorithm>
#include <cmath>

#include "colour/PaintStyle.h"
#include "foundation/Numbers.h"
#include "geometry/CurveData.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"
#include "geometry/StrokeBounds.h"

namespace {

inline PathPoint Plus(const PathPoint& a, const PathPoint& b) {
  return PathPoint{a.x + b.x, a.y + b.y};
}
inline PathPoint Minus(const PathPoint& a, const PathPoint& b) {
  return PathPoint{a.x - b.x, a.y - b.y};
}
inline PathPoint Scaled(const PathPoint& v, double f) {
  return PathPoint{v.x * f, v.y * f};
}
inline double Norm(const PathPoint& v) {
  return std::hypot(v.x, v.y);
}
// Exact comparison, without slack. The cap and join tests use it to notice a control point lying
// on its end point, where the difference of the two gives no direction.
inline bool Same(const PathPoint& a, const PathPoint& b) {
  return a.x == b.x && a.y == b.y;
}

// A point on an edge counts as inside; this much rounding is forgiven
// (document units).
constexpr double kEdgeSlack = 1e-9;

// Inside the convex polygon (either orientation), edges included.
bool InConvexPolygon(const PathPoint* corners, int n, const PathPoint& p) {
  // Counts the edges that have the point to their left and to their right. A point is outside when
  // both counts are above zero, which is why the orientation does not matter. For the square (0,0)
  // (2,0) (2,2) (0,2), the point (1,1) lies at +1 from all four edges and is inside; (3,1) lies at
  // -1 from the edge x = 2 and at a positive distance from others, so it is outside.
  int positive = 0, negative = 0;
  for (int i = 0; i < n; ++i) {
    const PathPoint& a = corners[i];
    const PathPoint& b = corners[(i + 1) % n];
    const double length = Norm(Minus(b, a));
    // Repeated corners give an edge without direction; skipping it avoids a division by zero. If
    // all corners coincide no edge votes and the answer is true, so callers must rule that case
    // out.
    if (length == 0) continue;
    // The cross product divided by the edge length is the signed distance to the edge's line, so
    // the slack is a true distance however long the edge is.
    const double distance = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
    if (distance > kEdgeSlack) ++positive;
    if (distance < -kEdgeSlack) ++negative;
  }
  return positive == 0 || negative == 0;
}

bool InTriangle(const PathPoint& a, const PathPoint& b, const PathPoint& c, const PathPoint& p) {
  const PathPoint corners[3] = {a, b, c};
  return InConvexPolygon(corners, 3, p);
}

// Unit vector a quarter turn from v: (1,0) gives (0,1). A zero vector gives a zero normal, which
// callers can test for.
inline PathPoint LeftNormal(const PathPoint& v) {
  const double n = Norm(v);
  return n > 0 ? PathPoint{-v.y / n, v.x / n} : PathPoint{0, 0};
}

// The segment ready for evaluation and flattening: one not prepared is
// prepared on a copy.
const PathSegment* Prepared(const PathSegment* s, PathSegment* storage) {
  // The result may point into storage, so storage must live as long as the result is used. The
  // path's own segment stays unchanged. A segment that is not defined comes back as it is,
  // unprepared.
  if (s->kind != kSegmentUndefined || !IsSegmentDefined(s)) return s;
  *storage = *s;
  PrepareSegment(storage, nullptr, nullptr, nullptr, nullptr);
  return storage;
}

// The flattened points of a prepared segment: p0, then one point per step.
template <class Visit>
void ForEachFlattenedPoint(const PathSegment* s, Visit visit) {
  // A line yields its two ends. A kind other than line or cubic yields no point at all, so the
  // tests built on this walk find no hit there.
  if (s->kind == kSegmentLine) {
    visit(s->p0);
    visit(s->p3);
    return;
  }
  if (s->kind != kSegmentCubic) return;
  // Forward differences: each point costs additions alone. The update order matters, since p needs
  // d1 before d1 takes d2, and d1 needs d2 before d2 takes d3. With p = 0, d1 = 1, d2 = 6, d3 = 6
  // the values run 0, 1, 8, 27. A cubic yields stepCount + 1 points.
  PathPoint p = s->p0, d1 = s->diff1, d2 = s->diff2;
  const PathPoint d3 = s->diff3;
  visit(p);
  for (int32_t i = 0; i < s->stepCount; ++i) {
    p = Plus(p, d1);
    visit(p);
    d1 = Plus(d1, d2);
    d2 = Plus(d2, d3);
  }
}

const KernelServices& Services() {
  return GetKernelServices();
}

PathPoint ToView(const XGPane* pane, const PathPoint& p) {
  double v[2] = {p.x, p.y};
  RequireKernelService(Services().DocumentToView)(pane, v);
  return PathPoint{v[0], v[1]};
}

PathPoint ToDocument(const XGPane* pane, const PathPoint& p) {
  double v[2] = {p.x, p.y};
  RequireKernelService(Services().ViewToDocument)(pane, v);
  return PathPoint{v[0], v[1]};
}

bool ViewOption(const XGPane* pane, int32_t command) {
  return RequireKernelService(Services().GetPaneViewOption)(pane, command);
}

bool DrawableInVisibleLayer(const XElement* element) {
  return RequireKernelService(Services().IsDrawable)(element) &&
         RequireKernelService(Services().IsLayerVisible)(element);
}

// The tolerance (pixels) of the near-segment tests for a pen of the given
// thickness: half the pen's width on screen, 1 while the fixed-tolerance
// option is on, at least 1 unless the fine option is on; 1 for an element
// that is not drawn.
double SegmentTolerance(const XElement* element, const XGPane* pane, double thickness) {
  // At zoom 200 a pen of thickness 6 gives 200 / 100 * 6 * 0.5 = 6 pixels. The lines below
  // override this in order, so the last one, for an element that is not drawn, wins over both view
  // options.
  double tolerance = RequireKernelService(Services().GetPaneZoom)(pane) / 100 * thickness * 0.5;
  if (ViewOption(pane, kViewOptionFixedHitTolerance)) tolerance = 1;
  if (tolerance < 1 && !ViewOption(pane, kViewOptionFineHitTolerance)) tolerance = 1;
  if (!DrawableInVisibleLayer(element)) tolerance = 1;
  return tolerance;
}

}  // namespace

bool SplinePoints::IsPointNearSegment(const PathSegment* segment, const PathPoint& point, XGPane* pane,
                                      double tolerance) const {
  if (!segment || !pane || !IsSegmentDefined(segment)) return false;
  // Callers pass tolerances down to 1 or less; here they are raised to at least 2, so the thinnest
  // stroke can still be picked.
  tolerance = std::max(tolerance, 2.0);
  // A cubic stays within the hull of its control points, so their box in view coordinates can rule
  // out a distant point before the segment is prepared and flattened.
  const PathPoint corners[4] = {ToView(pane, segment->p0), ToView(pane, segment->p1),
                                ToView(pane, segment->p2), ToView(pane, segment->p3)};
  double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
  for (const PathPoint& c : corners) {
    left = std::min(left, c.x), right = std::max(right, c.x);
    top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  }
  // One unit wider than the boxes of the sub-lines below, so this early exit rejects nothing that
  // they would accept.
  const double grow = 1 + tolerance;
  if (point.x < left - grow || point.x > right + grow || point.y < top - grow || point.y > bottom + grow)
    return false;

  PathSegment storage;
  const PathSegment* s = Prepared(segment, &storage);
  bool hit = false, first = true;
  PathPoint previous{0, 0};
  ForEachFlattenedPoint(s, [&](const PathPoint& documentPoint) {
    const PathPoint p = ToView(pane, documentPoint);
    // The first point has no sub-line behind it and just sets previous. The walk cannot be broken
    // off, so after a hit the remaining points pass without being tested.
    if (!first && !hit) {
      const double l = std::min(previous.x, p.x) - tolerance, r = std::max(previous.x, p.x) + tolerance;
      const double t = std::min(previous.y, p.y) - tolerance, b = std::max(previous.y, p.y) + tolerance;
      if (point.x >= l && point.x <= r && point.y >= t && point.y <= b) {
        // For an upright sub-line the box is already the band around it. This branch also catches
        // two equal points, so the length divided by below is not zero.
        if (previous.x == p.x) {
          hit = true;
        } else {
          // Measured across the sub-line, so that a steep one is hit as
          // readily as a flat one (for a flat one this is the distance in y).
          const PathPoint d = Minus(p, previous);
          // From (0,0) to (3,4), the point (4,3) gives |3 * 3 - 4 * 4| / 5 = 1.4, a hit for
          // tolerance 2, whose limit is 4. The box test before it keeps the hit from running on
          // past the sub-line's ends.
          const double across =
              std::fabs(d.x * (point.y - previous.y) - d.y * (point.x - previous.x)) / Norm(d);
          hit = across < 2 + tolerance;
        }
      }
    }
    previous = p;
    first = false;
  });
  return hit;
}

bool SplinePoints::HitTestPath(const PathPoint& point, const XElement* element, XGPane* pane) const {
  const CurveDataObject* buffer = GetCurveDataObject(0);
  if (!pane || !element || !buffer || !buffer->HasSegments()) return false;
  const xPaintStyleObject* pen = GetPen();
  const int32_t paint = pen ? pen->itsPaintType : kPaintNothing;
  const double thickness = GetPenThickness();
  const bool fills = paint == kPaintFill || paint == kPaintFillAndStroke;

  // A stroke of no width is hit only where the inspector shows its element.
  if (GetWidthMode() == kWidthModeUniform && thickness == 0 && !fills) {
    auto inspected = Services().IsInspectedElement;
    // Without the service no element counts as inspected, so an unfilled path of zero width is not
    // hit.
    if (!inspected || !inspected(element)) return false;
  } else if (!DrawableInVisibleLayer(element)) {
    return false;
  }

  // Varying widths have no single thickness to measure; the 2 is above the threshold of 1 below
  // and so leads to the outline test, unless an option or the paint resets it to 1.
  double tolerance = GetWidthMode() != kWidthModeUniform
                         ? 2
                         : RequireKernelService(Services().GetPaneZoom)(pane) / 100 * thickness * 0.5;
  if (ViewOption(pane, kViewOptionFixedHitTolerance)) tolerance = 1;
  if (tolerance < 1 && !ViewOption(pane, kViewOptionFineHitTolerance)) tolerance = 1;
  if (DrawableInVisibleLayer(element)) {
    // A path that is filled but not stroked shows no pen width, so its thickness must not lead to
    // the outline test.
    if (paint == kPaintFill) tolerance = 1;
    tolerance = std::max(tolerance, 1.0);
  } else {
    tolerance = 1;
  }

  // Above 1 the stroke's real shape is tested, in document units. At 1 the distance to the centre
  // line decides. At zoom 100, thickness 4 gives 2 and takes the outline; thickness 1 gives 0.5,
  // raised to 1, and takes the segments.
  if (tolerance > 1) return HitTestWidthOutline(point, pane);
  const PathSegment* segs = buffer->GetSegments();
  for (int32_t i = 0; i < buffer->GetSegmentCount(); ++i) {
    if (IsSegmentDefined(&segs[i]) && IsPointNearSegment(&segs[i], point, pane, tolerance)) return true;
  }
  return false;
}

bool SplinePoints::FindSegmentAtPoint(const PathPoint& point, int32_t* index, double* t,
                                      const XElement* element, XGPane* pane) const {
  const CurveDataObject* buffer = GetCurveDataObject(0);
  if (!pane || !element || !buffer || !buffer->HasSegments()) return false;
  const double tolerance = SegmentTolerance(element, pane, GetPenThickness());
  const PathSegment* segs = buffer->GetSegments();
  for (int32_t i = 0; i < buffer->GetSegmentCount(); ++i) {
    // The first segment in path order that is near enough wins, even if a later one lies closer.
    if (!IsSegmentDefined(&segs[i]) || !IsPointNearSegment(&segs[i], point, pane, tolerance)) continue;
    PathSegment storage;
    // The hit is decided in view coordinates, but the segment is stored in document units, so the
    // point is converted before the nearest parameter is sought. Both outputs are optional and
    // stay untouched on a miss.
    const double nearest =
        NearestParameterOnSegment(Prepared(&segs[i], &storage), ToDocument(pane, point), 0, 1);
    if (index) *index = i;
    if (t) *t = nearest;
    return true;
  }
  return false;
}

bool SplinePoints::FindPointOnPathAt(const PathPoint& point, int32_t* index, double* fraction,
                                     const XElement* element, XGPane* pane) const {
  int32_t i = 0;
  double t = 0;
  if (!FindSegmentAtPoint(point, &i, &t, element, pane)) return false;
  PathSegment storage;
  const PathSegment* s = Prepared(&GetCurveDataObject(0)->GetSegments()[i], &storage);
  if (index) *index = i;
  // The share of this segment's length, not of the whole path. It differs from t where the curve
  // runs at uneven speed; a segment without length falls back to t.
  if (fraction) *fraction = s->polylineLength > 0 ? ArcLengthAt(s, element, t) / s->polylineLength : t;
  return true;
}

double SplinePoints::FindDistanceAtPoint(const PathPoint& point, double* fraction, const XElement* element,
                                         XGPane* pane) const {
  int32_t index = 0;
  double t = 0;
  // A miss answers -1 and leaves fraction alone. A hit returns the parameter on the segment found;
  // the position along the whole path goes out through fraction.
  if (!FindSegmentAtPoint(point, &index, &t, element, pane)) return -1;
  const CurveDataObject* buffer = GetCurveDataObject(0);
  const PathSegment* segs = buffer->GetSegments();
  double total = 0, before = 0;
  for (int32_t i = 0; i < buffer->GetSegmentCount(); ++i) {
    if (!IsSegmentDefined(&segs[i])) continue;
    PathSegment storage;
    const PathSegment* s = Prepared(&segs[i], &storage);
    // Whole segments before the hit count in full and the hit one up to t. With lengths 10, 20, 10
    // and a hit at length 10 of the second, before is 20, total 40 and the fraction 0.5. Undefined
    // segments add nothing to either.
    if (i < index) before += s->polylineLength;
    if (i == index) before += ArcLengthAt(s, element, t);
    total += s->polylineLength;
  }
  if (fraction) *fraction = total > 0 ? before / total : 0;
  return t;
}

bool SplinePoints::HitTestWidthOutline(const PathPoint& point, XGPane* pane) const {
  const CurveDataObject* buffer = GetCurveDataObject(0);
  if (!pane || !buffer || !buffer->HasSegments()) return false;
  const PathPoint p = ToDocument(pane, point);
  const PathSegment* segs = buffer->GetSegments();
  const int32_t n = buffer->GetSegmentCount();
  const bool closed = buffer->IsClosed() != 0;
  // An open path has caps at its two ends; a closed one has a join from the last segment to the
  // first instead, tested after the loop.
  if (!closed && IsSegmentDefined(&segs[0]) && IsPointInCap(&segs[0], true, p)) return true;
  for (int32_t i = 0; i < n; ++i) {
    if (!IsSegmentDefined(&segs[i])) continue;
    if (IsPointInSegmentOutline(&segs[i], p)) return true;
    if (i + 1 < n && IsSegmentDefined(&segs[i + 1]) && IsPointInJoin(&segs[i], &segs[i + 1], p)) return true;
  }
  const PathSegment& last = segs[n - 1];
  if (!IsSegmentDefined(&last)) return false;
  if (closed) return IsSegmentDefined(&segs[0]) && IsPointInJoin(&last, &segs[0], p);
  return IsPointInCap(&last, false, p);
}

bool SplinePoints::IsPointInCap(const PathSegment* segment, bool atStart, const PathPoint& point) const {
  if (!segment || segment->noWidth) return false;
  const double half = GetPenThickness() / 2;
  // The narrower side sets the cap's reach, whereas joins and bodies use the wider one. Side
  // widths 3 and 5 with a pen of 2 give 3 + 1 = 4.
  const double r = atStart ? std::min(std::fabs(segment->startWidth1), std::fabs(segment->startWidth2)) + half
                           : std::min(std::fabs(segment->endWidth1), std::fabs(segment->endWidth2)) + half;
  if (r == 0) return false;
  PathSegment storage;
  const PathSegment* s = Prepared(segment, &storage);
  // The direction out of the path at that end.
  PathPoint end, out;
  if (atStart) {
    end = s->p0;
    // With p1 on p0 the handle shows no direction, so the first flattening step, reversed, stands
    // in. The differences exist only on a prepared segment, hence the copy above.
    out = Same(s->p1, s->p0) ? Scaled(s->diff1, -1) : Minus(s->p0, s->p1);
  } else {
    end = s->p3;
    out = Same(s->p2, s->p3) ? s->endStep : Minus(s->p3, s->p2);
  }
  const double length = Norm(out);
  const int32_t cap = GetPen() ? GetPen()->itsLineCap : kCapButt;
  // Butt caps add nothing beyond the body. Round caps, and ends whose direction cannot be found,
  // go on to the disc test at the bottom.
  if (length > 0 && cap != kCapRound) {
    if (cap != kCapSquare) return false;
    // The point is measured along and across the outward direction. With r = 4, the end at (10,0)
    // and out along +x, (13,-4) gives 3 and -4 and is inside; (15,0) gives 5 along and is outside.
    const PathPoint u = Scaled(out, 1 / length), n{-u.y, u.x};
    const PathPoint d = Minus(point, end);
    const double along = d.x * u.x + d.y * u.y, across = d.x * n.x + d.y * n.y;
    return along >= -kEdgeSlack && along <= r + kEdgeSlack && std::fabs(across) <= r + kEdgeSlack;
  }
  return Norm(Minus(point, end)) <= r + kEdgeSlack;
}

bool SplinePoints::IsPointInJoin(const PathSegment* segment, const PathSegment* next,
                                 const PathPoint& point) const {
  if (!segment || !next || segment->noWidth || next->noWidth) return false;
  const double a =
      std::max(std::fabs(segment->endWidth1), std::fabs(segment->endWidth2)) + GetPenThickness() / 2;
  if (a == 0) return false;
  PathSegment storage1, storage2;
  const PathSegment* s = Prepared(segment, &storage1);
  const PathSegment* t = Prepared(next, &storage2);
  const PathPoint joint = s->p3;
  // When the handle lies on the joint, a point one final step back serves as the arrival; the
  // departure mirrors this with the first step.
  const PathPoint arrival = Same(s->p2, joint) ? Minus(joint, s->endStep) : s->p2;
  const PathPoint departure = Same(t->p1, t->p0) ? Plus(t->p0, t->diff1) : t->p1;
  const xPaintStyleObject* pen = GetPen();
  const int32_t join = pen ? pen->itsLineJoin : kJoinMiter;
  const double miterLimit = pen ? pen->itsMiterLimit : kDefaultMiterLimit;
  PathPoint corner{0, 0};
  const int32_t side = JoinCornerVector(join, &corner, arrival, joint, departure, miterLimit);
  // No outer side means no corner to fill, so the bodies of the two segments are left to decide.
  if (side == 0) return false;

  // The outer offset points of the arriving and the departing direction
  // (side 1, to the left of travel, is outside for -1).
  const double outward = side < 0 ? a : -a;
  // With a joint at (0,0), travel turning from +x to +y and outward = -2, in is (0,-2) and out is
  // (2,0): the two ends of the gap on the outer side.
  const PathPoint in = Plus(joint, Scaled(LeftNormal(Minus(joint, arrival)), outward));
  const PathPoint out = Plus(joint, Scaled(LeftNormal(Minus(departure, joint)), outward));
  if (IsNearlyEqual(in.x, out.x) && IsNearlyEqual(in.y, out.y)) return false;
  // This bevel triangle belongs to every join kind; the switch adds what miter and round joins
  // cover beyond it.
  if (InTriangle(joint, in, out, point)) return true;
  switch (join) {
    case kJoinMiter:
      return InTriangle(in, out, Plus(joint, Scaled(corner, a)), point);
    case kJoinRound:
      return Norm(Minus(point, joint)) <= a + kEdgeSlack;
    default:
      return false;
  }
}

bool SplinePoints::IsPointInSegmentOutline(const PathSegment* segment, const PathPoint& point) const {
  if (!segment || segment->noWidth || !IsSegmentDefined(segment)) return false;
  const double half = GetPenThickness() / 2;
  const double start = std::max(std::fabs(segment->startWidth1), std::fabs(segment->startWidth2));
  const double end = std::max(std::fabs(segment->endWidth1), std::fabs(segment->endWidth2));
  // The widest side at either end bounds the outline.
  const double margin = std::max(start, end) + half;
  if (margin == 0) return false;
  double left = segment->p0.x, right = left, top = segment->p0.y, bottom = top;
  for (const PathPoint& c : {segment->p1, segment->p2, segment->p3}) {
    left = std::min(left, c.x), right = std::max(right, c.x);
    top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  }
  if (point.x < left - margin || point.x > right + margin || point.y < top - margin ||
      point.y > bottom + margin)
    return false;

  PathSegment storage;
  const PathSegment* s = Prepared(segment, &storage);
  // Must match the number of sub-lines the walk visits, since the width grows once for each: a
  // line yields two points, so one step.
  const int32_t steps = s->kind == kSegmentLine ? 1 : s->stepCount;
  if (steps <= 0) return false;
  // Each sub-line is a band whose half-width runs from the start's widest
  // side to the end's, step by step, so that the band reaches the full
  // width at the wide end.
  const double growth = (end - start) / steps;
  const double miterLimit = GetPen() ? GetPen()->itsMiterLimit : kDefaultMiterLimit;
  double width = start + half;
  int32_t index = 0;
  PathPoint before{0, 0}, previous{0, 0};
  bool hit = false;
  ForEachFlattenedPoint(s, [&](const PathPoint& p) {
    if (hit) return;
    if (index > 0) {
      const double widthBefore = width;
      width += growth;
      const PathPoint normal = LeftNormal(Minus(p, previous));
      const PathPoint from = Scaled(normal, widthBefore), to = Scaled(normal, width);
      // The corners go round the band, out on one side and back on the other; the polygon test
      // needs this order.
      const PathPoint band[4] = {Plus(previous, from), Plus(p, to), Minus(p, to), Minus(previous, from)};
      // Two equal points give a zero normal and four equal corners, for which the polygon test
      // would accept any point.
      if (normal.x != 0 || normal.y != 0) hit = InConvexPolygon(band, 4, point);
      // A joint needs two sub-lines, so it is tested from the third point on, when before holds a
      // real point.
      if (!hit && index > 1) {
        // The outer corner at the joint with the sub-line before, up to the
        // tip along the bisector.
        PathPoint bisector{0, 0};
        const int32_t side = JoinCornerVector(kJoinRound, &bisector, before, previous, p, miterLimit);
        if (side != 0) {
          // The joint lies at previous, so the half-width from before this step's growth applies
          // to both offsets and to the tip.
          const double outward = side < 0 ? widthBefore : -widthBefore;
          const PathPoint o1 = Plus(previous, Scaled(LeftNormal(Minus(previous, before)), outward));
          const PathPoint o2 = Plus(previous, Scaled(LeftNormal(Minus(p, previous)), outward));
          const PathPoint tip = Plus(previous, Scaled(bisector, widthBefore));
          hit = InTriangle(previous, o1, tip, point) || InTriangle(previous, tip, o2, point);
        }
      }
      // Must take the old previous before the next statement overwrites it, or the joint test
      // would lose the sub-line behind it.
      before = previous;
    }
    previous = p;
    ++index;
  });
  return hit;
}
