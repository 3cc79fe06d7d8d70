/*
 * Does the arithmetic behind editing one path point: a position with two handles, all three held
 * as absolute coordinates. Fields come out of a record as offsets, lengths and angles, and a
 * handle goes back in from either form. The preview functions take a record by const reference and
 * return a changed copy, so the caller decides whether to keep the result. Conversion to and from
 * display coordinates goes through the element's own transforms.
 */
#include "inspector/PathPointGeometry.h"

#include <cmath>

#include "elements/Element.h"

namespace path_point {

namespace {

double Length(const PathPoint& p, const PathPoint& h) { return std::hypot(h.x - p.x, h.y - p.y); }

double AngleDegrees(const PathPoint& p, const PathPoint& h) { return std::atan2(h.y - p.y, h.x - p.x) * kRadToDeg; }

void Apply(const XElement* e, PathPoint* p) {
  double v[2] = {p->x, p->y};
  e->ApplySizeScale(v);
  e->RotateAroundCenter(v);
  e->AddCenterOffset(v);
  e->ApplyRealTransform(v, nullptr);
  p->x = v[0], p->y = v[1];
}

// Undoes Apply step by step in reverse order; a step added to or moved in one must be mirrored in
// the other, or points drift on each round trip.
void Remove(const XElement* e, PathPoint* p) {
  double v[2] = {p->x, p->y};
  e->RemoveRealTransform(v, nullptr);
  e->RemoveCenterOffset(v);
  e->UnrotateAroundCenter(v);
  e->RemoveSizeScale(v);
  p->x = v[0], p->y = v[1];
}

void MoveAll(XBasePathPoint* r, double dx, double dy) {
  for (PathPoint* q : {&r->p, &r->in, &r->out}) q->x += dx, q->y += dy;
}

}  // namespace

PathPointFields FieldsOf(const XBasePathPoint& r) {
  PathPointFields f;
  f.aDx = r.in.x - r.p.x;
  f.aDy = r.in.y - r.p.y;
  f.aLength = Length(r.p, r.in);
  f.aAngle = AngleDegrees(r.p, r.in);
  f.x = r.p.x;
  f.y = r.p.y;
  f.bDx = r.out.x - r.p.x;
  f.bDy = r.out.y - r.p.y;
  f.bLength = Length(r.p, r.out);
  f.bAngle = AngleDegrees(r.p, r.out);
  f.corner = r.C;
  return f;
}

// Any mode other than kHandleCartesian is read as polar, with the angle in degrees: from (1, 1),
// length 2 at 90 gives (1, 3).
PathPoint HandleFrom(const PathPoint& p, int32_t mode, double dx, double dy, double length, double angle) {
  if (mode == kHandleCartesian) return PathPoint{p.x + dx, p.y + dy};
  const double a = angle * kDegToRad;
  return PathPoint{p.x + length * std::cos(a), p.y + length * std::sin(a)};
}

// Keeps the other handle's own length and takes only the direction from the moved one: with p at
// (0, 0), moved (3, 4) and other 10 long, the result is (-6, -8).
PathPoint Opposite(const PathPoint& p, const PathPoint& moved, const PathPoint& other) {
  const double m = Length(p, moved);
  // A handle on its point gives no direction to follow.
  if (m <= kNoDirection) return other;
  const double r = Length(p, other);
  return PathPoint{p.x - r * (moved.x - p.x) / m, p.y - r * (moved.y - p.y) / m};
}

XBasePathPoint AlignedOnMeanDirection(const XBasePathPoint& record) {
  XBasePathPoint r = record;
  r.C = 0;
  const double ra = Length(r.p, r.in), rb = Length(r.p, r.out);
  const double alpha = std::atan2(r.in.y - r.p.y, r.in.x - r.p.x);
  // Measured from out towards p, the reverse of alpha, so the two angles agree when the handles
  // already lie opposite. With alpha 90 and beta 0 the mean is 45: in goes to 45 degrees and out
  // to 225, each keeping its length.
  double beta = std::atan2(r.p.y - r.out.y, r.p.x - r.out.x);
  // Directions either side of the half turn (179 and -179 degrees) mean
  // 180, not 0: the second is brought within a half turn of the first.
  if (beta - alpha > M_PI)
    beta -= 2 * M_PI;
  else if (alpha - beta > M_PI)
    beta += 2 * M_PI;
  const double m = (alpha + beta) / 2;
  r.in = PathPoint{r.p.x + ra * std::cos(m), r.p.y + ra * std::sin(m)};
  r.out = PathPoint{r.p.x - rb * std::cos(m), r.p.y - rb * std::sin(m)};
  return r;
}

// The flag turns the point into a corner, which leaves out where it is; out follows only while C
// is 0 and hasB is set.
XBasePathPoint PreviewHandleAMove(const XBasePathPoint& record, bool flag, bool hasB, double x, double y) {
  XBasePathPoint r = record;
  r.in = PathPoint{x, y};
  if (flag)
    r.C = 1;
  else if (r.C == 0 && hasB)
    r.out = Opposite(r.p, r.in, r.out);
  return r;
}

XBasePathPoint PreviewHandleBMove(const XBasePathPoint& record, bool flag, bool hasA, double x, double y) {
  XBasePathPoint r = record;
  r.out = PathPoint{x, y};
  if (flag)
    r.C = 1;
  else if (r.C == 0 && hasA)
    r.in = Opposite(r.p, r.out, r.in);
  return r;
}

// Mirrors in through p at equal length: p (10, 10) pulled to (13, 14) puts in at (7, 6). With the
// flag both handles collapse onto p and C is left as it was.
XBasePathPoint PreviewHandleAPull(const XBasePathPoint& record, bool flag, double x, double y) {
  XBasePathPoint r = record;
  if (flag) {
    r.in = r.out = r.p;
    return r;
  }
  r.out = PathPoint{x, y};
  r.C = 0;
  r.in = PathPoint{2 * r.p.x - x, 2 * r.p.y - y};
  return r;
}

// The target is where out lands, not p: with p (0, 0), out (5, 0) and target (8, 1), everything
// shifts by (3, 1).
XBasePathPoint PreviewPointMove(const XBasePathPoint& record, double x, double y) {
  XBasePathPoint r = record;
  MoveAll(&r, x - r.out.x, y - r.out.y);
  return r;
}

XBasePathPoint PreviewPointMoveAlt(const XBasePathPoint& record, double x, double y) {
  XBasePathPoint r = record;
  MoveAll(&r, x - r.p.x, y - r.p.y);
  return r;
}

// The tolerance applies to each coordinate separately, while C must match exactly.
bool SamePoint(const XBasePathPoint& a, const XBasePathPoint& b) {
  auto near = [](const PathPoint& u, const PathPoint& v) {
    return std::fabs(u.x - v.x) <= kSamePoint && std::fabs(u.y - v.y) <= kSamePoint;
  };
  return near(a.p, b.p) && near(a.in, b.in) && near(a.out, b.out) && a.C == b.C;
}

void ToDisplay(const XElement* e, XBasePathPoint* r) {
  Apply(e, &r->in);
  Apply(e, &r->out);
  Apply(e, &r->p);
}

void FromDisplay(const XElement* e, XBasePathPoint* r) {
  Remove(e, &r->p);
  Remove(e, &r->in);
  Remove(e, &r->out);
}

}  // namespace path_point
