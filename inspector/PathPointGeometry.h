// The arithmetic of the path point editor on one point of a free path: its
// fields (the point, each control handle as offsets or as length and
// angle), reading handles back from those fields, keeping a smooth point's
// handles opposite, the canvas's previews, and the conversions between the
// element's coordinates and the display's. The first handle is the point's
// incoming control point, the second its outgoing one.
#pragma once

#include <cstdint>

#include "elements/BasePathServices.h"
#include "foundation/Numbers.h"

class XElement;

// Entry modes of a handle.
inline constexpr int32_t kHandlePolar = 0;
inline constexpr int32_t kHandleCartesian = 1;

// The ten numbers the editor shows for a point, and its corner flag.
struct PathPointFields {
  double aDx = 0, aDy = 0, aLength = 0, aAngle = 0;  // first handle
  double x = 0, y = 0;                                // the point
  double bDx = 0, bDy = 0, bLength = 0, bAngle = 0;  // second handle
  int32_t corner = 0;
};

namespace path_point {

// A handle this close to its point has no direction.
inline constexpr double kNoDirection = kNearlyEqualTolerance;
// Two records closer than this in every coordinate are the same point: a
// round trip through the polar fields comes back within it.
inline constexpr double kSamePoint = 1e-9;

PathPointFields FieldsOf(const XBasePathPoint& record);

// The handle at the offsets (Cartesian) or at the length and angle in
// degrees (polar) from the point p.
PathPoint HandleFrom(const PathPoint& p, int32_t mode, double dx, double dy, double length, double angle);

// The handle `other` turned to the direction opposite to `moved` about p,
// keeping its length. A moved handle on its point leaves it as it is.
PathPoint Opposite(const PathPoint& p, const PathPoint& moved, const PathPoint& other);

// Both handles onto the mean of their directions (the first's and the
// reverse of the second's), each keeping its length; the corner flag 0.
XBasePathPoint AlignedOnMeanDirection(const XBasePathPoint& record);

// The canvas's previews, from the shown record, in display coordinates.
// hasA / hasB: the first / second handle exists for the point.
XBasePathPoint PreviewHandleAMove(const XBasePathPoint& r, bool flag, bool hasB, double x, double y);
XBasePathPoint PreviewHandleBMove(const XBasePathPoint& r, bool flag, bool hasA, double x, double y);
XBasePathPoint PreviewHandleAPull(const XBasePathPoint& r, bool flag, double x, double y);
XBasePathPoint PreviewPointMove(const XBasePathPoint& r, double x, double y);
XBasePathPoint PreviewPointMoveAlt(const XBasePathPoint& r, double x, double y);

bool SamePoint(const XBasePathPoint& a, const XBasePathPoint& b);

// The record from the element's coordinates into the display's (size scale,
// rotation and offset about its centre, real transform), and back.
void ToDisplay(const XElement* element, XBasePathPoint* record);
void FromDisplay(const XElement* element, XBasePathPoint* record);

}  // namespace path_point
