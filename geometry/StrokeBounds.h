// Conservative rectangles covered by a stroked path: offset points of the
// flattened segments, corner points at joins and the extent of caps.
#pragma once

#include <cstdint>

#include "geometry/PathSegment.h"

struct xBoundsRect;
class xPaintStyleObject;

enum : int32_t { kJoinMiter = 0, kJoinRound = 1, kJoinBevel = 2 };
enum : int32_t { kCapButt = 0, kCapRound = 1, kCapSquare = 2 };

// Adds (x + dx * distance, y + dy * distance).
void ExtendBoundsByOffsetPoint(xBoundsRect* bounds, double x, double y, double dx, double dy, double distance);

// The outward corner direction at c between the neighbours a and b; +1 or -1
// for the side outside the turn (-1: side 1, +1: side 2), 0 when there is
// none. A round join gives the unit direction, a miter join the direction
// times the miter ratio when the miter limit is above it; otherwise zero.
int32_t JoinCornerVector(int32_t join, PathPoint* vector, const PathPoint& a, const PathPoint& c,
                         const PathPoint& b, double miterLimit);

void AddStrokeEndToBounds(const PathSegment* segment, bool atStart, xBoundsRect* bounds,
                          const xPaintStyleObject* pen);
void AddStrokeSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds, const xPaintStyleObject* pen);
void AddStrokeJoinToBounds(const PathSegment* segment, const PathSegment* next, xBoundsRect* bounds,
                           const xPaintStyleObject* pen);
