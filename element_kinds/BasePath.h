// XCustomBasePath: the editable cubic Bezier path that a free-drawn base path
// (a Base-Path element) keeps. An array of point records (XBasePathPoint,
// elements/BasePathServices.h), each with an anchor, an incoming and an
// outgoing handle, a width, a normalised position along the path, a
// flattening step count and a corner flag.
//
// The path measures its own length by flattening, gives the bounds of the
// flattened curve, finds Bezier parameters for arc-length fractions, and
// offers the edits of drawing and of the path point editor. The element that
// owns a path calls UpdateLengths after every edit: the edits themselves do
// not keep positions, step counts or the total length up to date.
//
// A closed path keeps a closing record: its last record lies on its first.
// GetPoint, SetPoint, DeletePoint, InsertPoint and GetSegmentParameterAt treat
// index 0 and index count - 1 of a closed path as one point.
//
// Indexes are 0-based; an index outside 0 .. count - 1 (or a missing record
// array) makes an operation do nothing and answer its failure value. A point
// array handed over is a SizedBlock; its count is taken no larger than the
// records the block holds.
//
// The module installs the engine's base-path services (BasePathServices)
// when the program starts, with this class.
#pragma once

#include <cstdint>

#include "elements/BasePathServices.h"
#include "foundation/ClassInfo.h"

class XCustomBasePath {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // The empty path: no records, open, length 0.
  XCustomBasePath();
  // An empty path, then CopyFrom.
  XCustomBasePath(const XCustomBasePath& other);
  // Takes the record array (a SizedBlock, owned from then on), the count and
  // the closed flag; total length 0.
  XCustomBasePath(XBasePathPoint* points, int32_t count, int32_t closed);
  XCustomBasePath& operator=(const XCustomBasePath&) = delete;
  // Frees the record array.
  virtual ~XCustomBasePath();

  // Frees the records; count 0, open, total length 0.
  virtual void Clear();
  // Clear, then (when the other has records) a copy of its records, count,
  // closed flag and total length. A failed allocation throws -108.
  virtual void CopyFrom(const XCustomBasePath* other);
  // Counts and closed flags equal and every pair of records equal in anchor,
  // handles and corner flag, exactly (width, position and step count are not
  // compared). False for null; true for two empty paths.
  virtual bool IsEqual(const XCustomBasePath* other) const;
  // Frees the current array and takes the given one and count; the closed
  // flag and the total length stay.
  virtual void AdoptPoints(XBasePathPoint* points, int32_t count);
  virtual bool IsClosed() const;
  // Merges each record into the one kept before it when their anchors lie
  // within 1e-10; recomputes the corner flags; the path is closed exactly when
  // its ends meet. Needs 3 records.
  virtual void RemoveDuplicatePoints();
  // Every record's corner flag from its own handles.
  virtual void UpdateCornerFlags();
  // Positions, step counts and total length from measuring every segment.
  virtual void UpdateLengths();
  // Centre and size of the bounds of the flattened curve (with the step
  // counts of the last measuring); both 0 with fewer than 2 records.
  virtual void GetBounds(double centre[2], double size[2]) const;
  virtual bool DeletePoint(int32_t index);
  virtual bool KeepRange(int32_t first, int32_t last);
  virtual bool AppendPoint(double x, double y);
  // Splits the segment before the index at the Bezier parameter t without
  // changing the curve; the new record's index, or -1.
  virtual int32_t InsertPoint(int32_t index, double t);
  // Splits every segment at its middle.
  virtual bool SubdivideAll();
  virtual bool CloseByAppending();
  // The Bezier parameter of the segment before the index at which the
  // sub-curve from its start has the given fraction of its length; 0 on bad
  // arguments or a segment of length 0.
  virtual double GetSegmentParameterAt(int32_t index, double fraction);
  virtual void CopyPoint(int32_t to, int32_t from);
  virtual void CloseBySnapping();
  virtual int32_t GetCount() const;
  virtual double GetTotalLength() const;
  virtual double GetMaxPointWidth() const;
  virtual void SetPoint(int32_t index, const XBasePathPoint* point);
  virtual void GetPoint(int32_t index, XBasePathPoint* point) const;
  virtual double GetPointPosition(int32_t index) const;
  // The first index from 1 on whose position lies within 1e-4; -1 when none.
  virtual int32_t FindPointAtPosition(double position) const;
  virtual void Offset(double dx, double dy);

  // Plain member access: the closed flag as a file reader sets it, and the
  // largest segment length of the last measuring.
  void SetClosed(int32_t closed) {
    NotePointsChanged();
    itsClosed = closed != 0 ? 1 : 0;
  }
  double GetMaxSegmentLength() const;

  // The change stamp of the records: a new value, never given before to any
  // path, at every change (and on making the path), so that a reader may keep
  // what it derived from the records under the stamp it read. Every writer
  // of the records calls NotePointsChanged, those writing itsPoints directly
  // included.
  uint64_t GetPointsStamp() const { return itsPointsStamp; }
  void NotePointsChanged();

  // Fields, in order.
  XBasePathPoint* itsPoints;  // owned SizedBlock; null when the path is empty
  int32_t itsCount;
  int32_t itsClosed;  // 1 closed, 0 open
  double itsTotalLength;

 private:
  uint64_t itsPointsStamp;

  // The end record of the segment that an index of InsertPoint and
  // GetSegmentParameterAt names; -1 for a bad index or fewer than 2 records.
  int32_t SegmentEndFor(int32_t index) const;
  // Replaces the records by a new array of the given count (a SizedBlock);
  // false when it cannot be allocated (nothing changes).
  bool ResizeRecords(int32_t count);
};

// The corner rule on a pair of records (a record alone is the pair of itself
// with itself): u = a's in-handle - a's anchor, v = b's out-handle - b's
// anchor. When u or v is at most 1e-10 long both become corners; otherwise both
// are smooth when the direction of u and the direction of -v (atan2, not
// wrapped) differ by at most 1e-10, else corners.
void UpdatePointSmoothness(XBasePathPoint* a, XBasePathPoint* b);
// True when the two anchors are exactly equal; then either corner flag set
// sets both.
bool MergeCoincidentPointFlags(XBasePathPoint* first, XBasePathPoint* last);

// The length of one segment measured by flattening; its step count goes to
// the end record.
double MeasureBasePathSegment(const XBasePathPoint* start, XBasePathPoint* end);

// Installs the engine's base-path services; done once at start-up by this
// module. A program calls it to be sure the module is linked in.
void InstallCustomBasePathServices();
