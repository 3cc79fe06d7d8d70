// One cubic Bezier piece of a computed path, with its side widths and the
// flattening data derived from its control points.
#pragma once

#include <cstdint>

#include "geometry/BoundsRect.h"
#include "geometry/RealTransformSteps.h"

class XElement;
struct xBoundsRect;

struct PathPoint {
  double x;
  double y;
};

enum : int32_t {
  kSegmentUndefined = 0,  // not prepared, or carrying the undefined marker
  kSegmentLine = 1,
  kSegmentCubic = 2,
};

struct PathSegment {
  PathPoint p0;  // start point
  PathPoint p1;  // first handle, leaving p0
  PathPoint p2;  // second handle, arriving at p3
  PathPoint p3;  // end point
  // Derived by PrepareSegment.
  PathPoint diff1;    // forward difference of first order at t = 0
  PathPoint diff2;    // second order
  PathPoint diff3;    // third order
  PathPoint endStep;  // p3 minus the last flattened point before it
  // Extra half-widths on side 1 (along the normal (-dy, dx) of travel) and
  // side 2 (opposite), at p0 and at p3.
  double startWidth1;
  double startWidth2;
  double endWidth1;
  double endWidth2;
  double polylineLength;  // derived: sum of the flattened chords
  int32_t stepCount;      // derived: flattening steps
  int32_t kind;           // derived: kSegmentUndefined, kSegmentLine or kSegmentCubic
  int32_t noWidth;        // non-zero: the widths are ignored and count as 0
};

// A coordinate of +-2147483647.0 marks a point that a curve formula leaves
// undefined.
inline constexpr double kUndefinedCoordinate = 2147483647.0;

// The growth limit of path building.
inline constexpr int32_t kMaxPathSegments = 16000;

// (Inline: every walk over a path asks it of each segment. Only a
// coordinate of magnitude 2147483647 or more, or NaN, needs the full test.)
bool IsSegmentDefinedSlow(const PathSegment* segment);
inline bool IsSegmentDefined(const PathSegment* segment) {
  if (!segment) return false;
  const PathSegment& s = *segment;
  constexpr double kLimit = 2147483647.0;
  const bool allSmall = __builtin_fabs(s.p0.x) < kLimit && __builtin_fabs(s.p0.y) < kLimit &&
                        __builtin_fabs(s.p1.x) < kLimit && __builtin_fabs(s.p1.y) < kLimit &&
                        __builtin_fabs(s.p2.x) < kLimit && __builtin_fabs(s.p2.y) < kLimit &&
                        __builtin_fabs(s.p3.x) < kLimit && __builtin_fabs(s.p3.y) < kLimit;
  return allSmall || IsSegmentDefinedSlow(segment);
}
bool IsSegmentWidthless(const PathSegment* segment, double penThickness);
bool HasZeroStartWidth(const PathSegment* segment, double penThickness);
bool HasZeroEndWidth(const PathSegment* segment, double penThickness);

// Derives the flattening data and adds the flattened points to the rectangles
// that are given (the local one through the element's inverse global
// transform about the centre).
void PrepareSegment(PathSegment* segment, const XElement* element, xBoundsRect* pathBounds,
                    xBoundsRect* localBounds, const PathPoint* centre);

// The way points reach the local bounds: through an element's inverse global
// transform about a centre (the given one, else the element's global centre),
// worked out once for a whole path; without an element, unchanged.
class LocalBoundsMap {
 public:
  LocalBoundsMap(const XElement* element, const PathPoint* centre);
  // ExtendBoundsByTransformedPoint with the element and centre, to the bit.
  bool HasSteps() const { return itsHasSteps; }
  // The point through the element's inverse (only with HasSteps).
  void Remove(double p[2]) const { itsSteps.Remove(p, itsCentreValue); }
#if defined(__SSE2__)
  // Remove for two points, their x in x and their y in y (only with HasSteps).
  void RemoveTwo(__m128d* x, __m128d* y) const {
    itsSteps.RemoveTwo(x, y, itsCentreValue);
  }
#endif
  // Whether every point of the segment's flattening, through the inverse,
  // lies strictly inside the rectangle (non-empty): the images of the control
  // points, whose hull holds the curve, with a margin far above rounding.
  // False without steps, for a scale of 0, and wherever a NaN takes part.
  bool ImagesInside(const PathSegment* s, double left, double top, double right, double bottom) const;
  // Whether both maps have steps and every number they map by is the same
  // to the bit (then they map every point alike: with steps nothing else
  // is asked of the element).
  bool SameStepsAs(const LocalBoundsMap& other) const;
  void Extend(xBoundsRect* r, double x, double y) const {
    if (itsHasSteps) {
      double p[2] = {x, y};
      itsSteps.Remove(p, itsCentreValue);
      ExtendBoundsByPoint(r, p[0], p[1]);
    } else {
      ExtendOneByOne(r, x, y);
    }
  }

 private:
  void ExtendOneByOne(xBoundsRect* r, double x, double y) const;

  const XElement* itsElement;
  const PathPoint* itsCentre = nullptr;  // when the element maps points itself
  bool itsHasSteps = false;
  RealTransformSteps itsSteps{};
  double itsCentreValue[2] = {0, 0};
  // For ImagesInside: 100 / scale on each axis (0 when a scale is 0 or not
  // finite), and the factor of the margin.
  double itsInverseScale[2] = {0, 0};
  double itsMarginFactor = 0;
};

// PrepareSegment for a whole path: the local bounds through a map made once.
void PrepareSegment(PathSegment* segment, xBoundsRect* pathBounds, xBoundsRect* localBounds,
                    const LocalBoundsMap& map);

// The flattened points of one segment in the order its preparation walks
// them: p0 and p3 for a straight segment, else p0 and one point per step
// (none for an undefined segment).
struct FlattenedPoints {
  PathPoint points[33];
  int32_t count;
  // When hasBox: the rectangle of p3 and the points, grown from p3 through
  // them in order, a coordinate below a minimum (or above a maximum)
  // replacing it: (least x, least y, greatest x, greatest y).
  bool hasBox = false;
  double box[4];
};

// PrepareSegment with the map that also keeps the flattened points (for the
// stroke bounds worked out in the same walk). A local seed (see
// SeedLocalBounds) widens the rectangle that decides whether the points need
// mapping into the local one; the rectangles come out the same.
void PrepareSegment(PathSegment* segment, xBoundsRect* pathBounds, xBoundsRect* localBounds,
                    const LocalBoundsMap& map, FlattenedPoints* kept, const xBoundsRect* localSeed = nullptr);

// The images through the map's steps of the start points of the segments
// that start farthest out on each axis: points that preparing the whole path
// adds to its local bounds itself unless they lie strictly inside (a start
// point is a flattened point of its segment), so the rectangle is never
// larger than the final local bounds. False (and empty) without steps or
// such points.
bool SeedLocalBounds(const PathSegment* segments, int32_t n, const LocalBoundsMap& map, xBoundsRect* seed);

// Step count (1 to 32) of a cubic from the turn of its control polygon.
int32_t ChooseFlatteningSteps(const PathPoint& p0, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3);

// True when the handles lie at the thirds of the chord within 1e-10.
bool HandlesAtThirds(const PathSegment* segment);

// The flattening fields of a cubic of n steps (1 to 32): kind, step count
// and its forward differences. (Inline: the bounds of a path of one straight
// step set them up without the general walk, with the very same operations.)
inline void SetCubicDifferences(PathSegment* s, int32_t n) {
  s->kind = kSegmentCubic;
  s->stepCount = n;
  const double h = 1.0 / n, h2 = h * h, h3 = h2 * h;
  const double cx = 3 * (s->p1.x - s->p0.x), cy = 3 * (s->p1.y - s->p0.y);
  const double bx = 3 * (s->p2.x - 2 * s->p1.x + s->p0.x), by = 3 * (s->p2.y - 2 * s->p1.y + s->p0.y);
  const double ax = s->p3.x - s->p0.x + 3 * (s->p1.x - s->p2.x),
               ay = s->p3.y - s->p0.y + 3 * (s->p1.y - s->p2.y);
  s->diff1 = PathPoint{ax * h3 + bx * h2 + cx * h, ay * h3 + by * h2 + cy * h};
  s->diff2 = PathPoint{6 * ax * h3 + 2 * bx * h2, 6 * ay * h3 + 2 * by * h2};
  s->diff3 = PathPoint{6 * ax * h3, 6 * ay * h3};
}

// Angle in degrees from the first vector to the second, 0 <= a < 360, or
// folded into 0..180.
double AngleBetweenVectors(bool fold, double x1, double y1, double x2, double y2);

void ExtendBoundsByTransformedPoint(xBoundsRect* r, const XElement* element, const PathPoint* centre, double x,
                                    double y);
void ExtendBoundsBySegmentControlPoints(const PathSegment* segment, xBoundsRect* r);

// Whether segment a-b crosses segment c-d strictly inside both; s (along a-b),
// u (along c-d) and the point a + s (b - a) go to the outputs given.
bool SegmentIntersection(const PathPoint& a, const PathPoint& b, const PathPoint& c, const PathPoint& d, double* s,
                         double* u, PathPoint* point);

// A root of a t^3 + b t^2 + c t + d between low and high, whose values there are
// given; -1 when the value at a midpoint has the sign of neither end.
double BisectCubicRoot(double a, double b, double c, double d, double low, double fLow, double high, double fHigh);
