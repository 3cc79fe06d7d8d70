// One computed path as a chain of cubic segments, with cached bounds behind
// validity flags.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/ClassInfo.h"
#include "geometry/BoundsRect.h"
#include "geometry/PathSegment.h"

class CDocument;
class XElement;
class XCut;
class xPaintStyleObject;
struct IntersectionRecord;

// The curve data of one path, copied as a unit.
struct CurveDataBlock {
  xBoundsRect pathBounds;            // bounds of all flattened points
  xBoundsRect strokeBounds;          // bounds of the stroked outline with pen and widths
  xBoundsRect rotatedPathBounds;     // path bounds in the frame rotated by the numismatic angle
  xBoundsRect rotatedOutlineBounds;  // outline bounds in that frame
  xBoundsRect localBounds;           // flattened points mapped back through the owner's global transform
  xBoundsRect controlBounds;         // bounds of all control points
  PathSegment* segments;             // SizedBlock, owned; may hold more room than count
  int32_t count;
  int32_t pathBoundsValid;  // path and local bounds are current
  int32_t strokeBoundsValid;
  int32_t controlBoundsValid;
  int32_t closed;
};

// What the stroke rectangles read of a pen: its thickness, join, cap and
// miter limit; for no pen 0, a miter join, a butt cap and the default limit.
struct StrokeBoundsPen {
  double thickness;
  int32_t join;
  int32_t cap;
  double miterLimit;
};
StrokeBoundsPen StrokeBoundsPenOf(const xPaintStyleObject* pen);
// The same values, the numbers compared bit for bit (-0 and 0 apart, a NaN
// the same only as a NaN of the same bits: the same bits give the same
// rectangles).
inline bool SameStrokeBoundsPen(const StrokeBoundsPen& a, const StrokeBoundsPen& b) {
  return std::memcmp(&a.thickness, &b.thickness, sizeof(double)) == 0 && a.join == b.join && a.cap == b.cap &&
         std::memcmp(&a.miterLimit, &b.miterLimit, sizeof(double)) == 0;
}

// Empties all six rectangles and clears count and the four flags; the segment
// pointer is left alone.
void ResetCurveDataBlock(CurveDataBlock* block);

class CurveDataObject {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  CurveDataObject();
  CurveDataObject(const CurveDataObject&) = delete;
  CurveDataObject& operator=(const CurveDataObject&) = delete;

  virtual ~CurveDataObject();

  // Takes ownership of an array without freeing the old one; the caller then
  // sets the count.
  virtual void AdoptSegments(PathSegment* array);
  virtual void Clear();
  // Clear, then room for n segments (not cleared); throws -108 on failure.
  virtual void AllocateSegments(int32_t n);
  virtual void CopyFrom(const CurveDataObject* other);
  virtual void CopyFromData(const CurveDataBlock* block);
  virtual bool HasSegments() const;
  virtual bool AreBoundsValid() const;
  virtual void SetBoundsValid(bool valid);
  virtual void SetStrokeBoundsValid(bool valid);
  virtual void SetControlBoundsValid(bool valid);
  virtual void GetControlBounds(xBoundsRect* out) const;
  virtual void ComputeControlBounds(xBoundsRect* out);
  virtual void SetClosed(int32_t closed);
  virtual int32_t IsClosed() const;
  virtual int32_t GetSegmentCount() const;
  virtual void SetSegmentCount(int32_t n);
  virtual PathSegment* GetSegments() const;
  virtual bool ResizeSegments(int32_t n);
  // Prepares every segment and fills path and local bounds, unless valid.
  virtual void ComputeBounds(const XElement* element, const PathPoint* centre);
  // The same with the element's mapping of local bounds made by the caller
  // (for many paths of one element).
  void ComputeBounds(const LocalBoundsMap& map);
  virtual void ComputeStrokeBounds(const xPaintStyleObject* pen);
  // ComputeBounds then ComputeStrokeBounds, the same rectangles to the bit;
  // while neither is valid, in one walk that flattens each segment once.
  void ComputeBoundsAndStrokeBounds(const XElement* element, const PathPoint* centre, const xPaintStyleObject* pen);
  void ComputeBoundsAndStrokeBounds(const LocalBoundsMap& map, const xPaintStyleObject* pen);
  virtual double GetMaxWidthSum() const;
  virtual void Reverse();
  virtual void ApplyCutTransform(const XCut* cut, int32_t side, int32_t along, int32_t across);
  virtual void TransformPoints(const XElement* element, bool local, bool global, const PathPoint* centre);
  virtual bool AppendCurve(const CurveDataObject* other, double tolerance);
  virtual bool CloseCurve(int32_t mode, double tolerance);
  virtual int32_t CheckAddSegmentsForBreaks();
  // The crossings of the chain with the line from lineStart to lineEnd
  // (geometry/LineCrossings.h), each record carrying the line number, in
  // the order of the chain; a crossing at a joint of two segments (or at the
  // seam of a closed chain) gives one record or none. The limits drop roots
  // before the line's start or beyond its end. Nothing happens (0, outputs
  // untouched) without segments or while the stored control bounds are
  // empty: callers compute them first. The records (a SizedBlock the caller
  // frees) and their count go out when both outputs are given. 1 when the
  // document's stop flag was seen set (checked after every segment while
  // checkStop is set; the search still runs to the end), else 0.
  virtual int32_t FindIntersections(IntersectionRecord** records, int32_t* count, const PathPoint& lineStart,
                                    const PathPoint& lineEnd, int32_t lineNumber, bool limitStart,
                                    bool limitEnd, bool checkStop, const CDocument* document) const;
  virtual void MapControlPoints(const XElement* element);

  CurveDataBlock* GetCurveData() { return &itsData; }
  const CurveDataBlock* GetCurveData() const { return &itsData; }

 private:
  bool AppendCurveOnce(const CurveDataObject* other, double tolerance);

  CurveDataBlock itsData;
};

// Writes the chain of segments with a straight bridge inserted wherever a
// segment does not start where the previous one ended (beyond 1e-10 in x or
// y). Returns a new SizedBlock trimmed to *written segments, or null when
// nothing had to be inserted. Growth beyond the path limit reports itself and
// throws -108.
PathSegment* BridgeSegmentBreaks(const PathSegment* segments, int32_t count, int32_t* written);

// Reverses a chain in place: segment order, p0/p3, p1/p2 and the start and end
// widths; exchangeSides also swaps side 1 and side 2 within each width pair.
void ReverseSegments(PathSegment* segments, int32_t count, bool exchangeSides);
// The segments copied into to[0 .. count) as ReverseSegments leaves them
// reversed in place; the arrays must not overlap.
void CopySegmentsReversed(PathSegment* to, const PathSegment* from, int32_t count, bool exchangeSides);

// The points of the segments through the cut's mapping into tile (side,
// along, across), as ApplyCutTransform maps them (without its reversal).
void MapSegmentsToCutTile(const XCut* cut, PathSegment* segments, int32_t count, int32_t side, int32_t along,
                          int32_t across);
