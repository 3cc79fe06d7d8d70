// Where a path crosses a straight line: the roots of a cubic segment against
// the line, piece by monotone piece, and the crossing records of a whole
// chain with the rules that merge the two records a crossing at a segment
// joint gives. Cutting divides paths along the sides of a cut with these.
//
// The frame of a line: its start is the origin and its direction the
// positive x axis; the positive side is y > 0 there, the side to which the
// normal (-dy, dx) of the line's direction points.
#pragma once

#include <cstdint>

#include "geometry/PathSegment.h"

// Kinds of a crossing record.
enum : int32_t {
  kCrossingUp = 1,          // from the negative to the positive side
  kCrossingDown = -1,       // from the positive to the negative side
  kTouchFromPositive = 2,   // touches the line from the positive side
  kTouchFromNegative = -2,  // touches the line from the negative side
};

// One crossing of a path with a line (kept in SizedBlock arrays).
struct IntersectionRecord {
  int32_t line;     // the number of the line (cut side) crossed, from the caller
  int32_t kind;     // kCrossingUp, kCrossingDown, kTouchFromPositive or kTouchFromNegative
  int32_t count;    // multiplicity: 1 when made, summed when equal records merge
  int32_t segment;  // index (from 0) of the crossing segment
  double t;         // parameter of the crossing on that segment, 0..1
};

// Moves the four points into the frame of the line from origin to direction
// point; returns the line's length. A line of no length only moves them.
double AlignSegmentToAxis(PathPoint points[4], const PathPoint& origin, const PathPoint& direction);

// One root of an aligned segment: t -1 when there is none (kind -1, or 0 when
// a limit dropped it).
struct CubicCrossing {
  double t;
  int32_t kind;
};

// Up to three crossings of a segment in the frame of a line with the x axis,
// in ascending order of t (those without a root first). With limitStart a
// root whose x lies before the line's start by more than 1e-10 is dropped,
// with limitEnd one beyond lineLength by more than 1e-10.
void FindCubicCrossings(const PathPoint aligned[4], bool limitStart, bool limitEnd, double lineLength,
                        CubicCrossing results[3]);

// The kind one crossing at a segment joint gets from the record at the end of
// the segment before (earlier) and the one at the start of the next (later);
// 0 when the path turns back there and nothing is recorded.
int32_t CombineJointCrossings(int32_t earlier, int32_t later);
