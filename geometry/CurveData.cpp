/*
 * Owns a chain of four-point segments with a pair of widths at each end, and keeps it usable while
 * it is mapped, reversed, closed, joined to another chain or bridged over gaps. The segment array
 * is a sized block whose room may exceed the count, so room and count are set in separate steps.
 * Bounds are cached behind validity flags: mapping the points clears the flags, while joining and
 * bridging breaks swap in a new array and reset the whole data block. Free functions reverse and
 * bridge bare arrays, and the methods add ownership and cache upkeep. Element and cut geometry
 * comes from the kernel services.
 */
#include "geometry/CurveData.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "geometry/KernelServices.h"

SPIRELLE_REGISTER_CLASS(CurveDataObject)

namespace {

constexpr int64_t kSegmentBytes = static_cast<int64_t>(sizeof(PathSegment));

// The byte size is worked out in 64 bits because kSegmentBytes is an int64_t. Callers check the
// answer with ThrowIfNull.
PathSegment* NewSegmentArray(int64_t n) { return static_cast<PathSegment*>(NewBlock(n * kSegmentBytes, 0)); }

// Only the flags go; the rectangles keep their old values, so a reader has to look at the flag
// before using one.
inline void ClearFlags(CurveDataBlock* d) {
  d->pathBoundsValid = 0;
  d->strokeBoundsValid = 0;
  d->controlBoundsValid = 0;
}

// Tests each axis on its own, not the distance: with tolerance 0.05, a gap of 0.04 in both x and y
// still counts as meeting, though the points lie about 0.057 apart.
inline bool EndsMeet(const PathPoint& a, const PathPoint& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// One segment turned round; with exchangeSides the widths also change side,
// as they must to stay on the same geometric side of the reversed travel.
inline void TurnSegment(PathSegment* s, bool exchangeSides) {
  std::swap(s->p0, s->p3);
  std::swap(s->p1, s->p2);
  // The start widths are saved first because both branches overwrite them. For start widths (1, 2)
  // and end widths (3, 4), exchanging sides gives start (4, 3) and end (2, 1); without the
  // exchange it gives start (3, 4) and end (1, 2).
  const double sw1 = s->startWidth1, sw2 = s->startWidth2;
  if (exchangeSides) {
    s->startWidth1 = s->endWidth2;
    s->startWidth2 = s->endWidth1;
    s->endWidth1 = sw2;
    s->endWidth2 = sw1;
  } else {
    s->startWidth1 = s->endWidth1;
    s->startWidth2 = s->endWidth2;
    s->endWidth1 = sw1;
    s->endWidth2 = sw2;
  }
}

}  // namespace

// Leaves the segments pointer alone, so the caller must set or dispose of the array itself. The
// count becomes 0 and must be set again when the array holds segments.
void ResetCurveDataBlock(CurveDataBlock* d) {
  SetBoundsRectEmpty(&d->pathBounds);
  SetBoundsRectEmpty(&d->strokeBounds);
  SetBoundsRectEmpty(&d->rotatedPathBounds);
  SetBoundsRectEmpty(&d->rotatedOutlineBounds);
  SetBoundsRectEmpty(&d->localBounds);
  SetBoundsRectEmpty(&d->controlBounds);
  d->count = 0;
  ClearFlags(d);
  d->closed = 0;
}

void ReverseSegments(PathSegment* segments, int32_t count, bool exchangeSides) {
  if (!segments || count <= 0) return;
  // Reversal takes two passes: first the order of the segments, then the direction inside each
  // one. With an odd count the middle segment keeps its place but is still turned by the second
  // pass.
  for (int32_t i = 0, j = count - 1; i < j; ++i, --j) std::swap(segments[i], segments[j]);
  for (int32_t i = 0; i < count; ++i) TurnSegment(&segments[i], exchangeSides);
}

// The two arrays must not overlap: writing to[0] would destroy a source segment that is read only
// at the last step. The target needs room for count segments.
void CopySegmentsReversed(PathSegment* to, const PathSegment* from, int32_t count, bool exchangeSides) {
  if (!to || !from || count <= 0) return;
  for (int32_t i = 0; i < count; ++i) {
    to[i] = from[count - 1 - i];
    TurnSegment(&to[i], exchangeSides);
  }
}

void MapSegmentsToCutTile(const XCut* cut, PathSegment* segments, int32_t count, int32_t side, int32_t along,
                          int32_t across) {
  if (!cut || !segments || count <= 0) return;
  const KernelServices& k = GetKernelServices();
  // A service that maps the whole array in one call is preferred; without it, the single-segment
  // service becomes required and is called once per segment.
  if (k.MapSegmentsToTile != nullptr) {
    k.MapSegmentsToTile(cut, segments, count, side, along, across);
  } else {
    auto map = RequireKernelService(k.MapSegmentToTile);
    for (int32_t i = 0; i < count; ++i) map(cut, &segments[i], side, along, across);
  }
}

CurveDataObject::CurveDataObject() {
  itsData.segments = nullptr;
  ResetCurveDataBlock(&itsData);
}

CurveDataObject::~CurveDataObject() { Clear(); }

// Takes over the array, which Clear later disposes of, so it must be a block of the same kind. The
// previous pointer is overwritten without being disposed of, so call this on an object that holds
// no array. The count starts at 0 until SetSegmentCount.
void CurveDataObject::AdoptSegments(PathSegment* array) {
  itsData.segments = array;
  ResetCurveDataBlock(&itsData);
}

void CurveDataObject::Clear() {
  DisposeBlock(itsData.segments);
  itsData.segments = nullptr;
  ResetCurveDataBlock(&itsData);
}

// Gives room for n segments but leaves the count at 0, so HasSegments stays false until the caller
// fills the array and sets the count. With n of 0 or less the object just ends up empty.
void CurveDataObject::AllocateSegments(int32_t n) {
  Clear();
  if (n > 0) {
    itsData.segments = NewSegmentArray(n);
    ThrowIfNull(itsData.segments);
  }
}

void CurveDataObject::CopyFrom(const CurveDataObject* other) {
  CopyFromData(other ? &other->itsData : nullptr);
}

// The block must belong to another object, since Clear empties this one before anything is copied.
// Bounds, flags and the closed state come along with the segments.
void CurveDataObject::CopyFromData(const CurveDataBlock* block) {
  Clear();
  if (!block) return;
  PathSegment* copy = static_cast<PathSegment*>(DuplicateBlock(block->segments, 0, 0));
  if (!copy) return;
  // The assignment also brings in the source's segments pointer; the next line must replace it
  // with the copy, or two objects would dispose of the same array.
  itsData = *block;
  itsData.segments = copy;
  // Never trust a count beyond the room of the array.
  const int64_t room = GetBlockSize(copy) / kSegmentBytes;
  if (itsData.count > room) itsData.count = static_cast<int32_t>(room);
  if (itsData.count < 0) itsData.count = 0;
}

bool CurveDataObject::HasSegments() const { return itsData.segments && itsData.count > 0; }
bool CurveDataObject::AreBoundsValid() const { return itsData.pathBoundsValid != 0; }
void CurveDataObject::SetBoundsValid(bool v) { itsData.pathBoundsValid = v; }
void CurveDataObject::SetStrokeBoundsValid(bool v) { itsData.strokeBoundsValid = v; }
void CurveDataObject::SetControlBoundsValid(bool v) { itsData.controlBoundsValid = v; }

// Hands out the stored rectangle without checking its flag; ComputeControlBounds is the call that
// brings it up to date first.
void CurveDataObject::GetControlBounds(xBoundsRect* out) const {
  if (out) *out = itsData.controlBounds;
}

void CurveDataObject::ComputeControlBounds(xBoundsRect* out) {
  // Valid path bounds take precedence and are copied even when control bounds were already
  // computed. The control points are walked only when neither flag is set.
  if (itsData.pathBoundsValid) {
    itsData.controlBounds = itsData.pathBounds;
  } else if (!itsData.controlBoundsValid) {
    SetBoundsRectEmpty(&itsData.controlBounds);
    if (itsData.segments)
      for (int32_t i = 0; i < itsData.count; ++i)
        ExtendBoundsBySegmentControlPoints(&itsData.segments[i], &itsData.controlBounds);
  }
  itsData.controlBoundsValid = 1;
  if (out) *out = itsData.controlBounds;
}

void CurveDataObject::SetClosed(int32_t closed) { itsData.closed = closed; }
int32_t CurveDataObject::IsClosed() const { return itsData.closed; }
int32_t CurveDataObject::GetSegmentCount() const { return itsData.count; }
// The number is not checked against the room of the array, so allocate or resize before raising
// it.
void CurveDataObject::SetSegmentCount(int32_t n) { itsData.count = n; }
PathSegment* CurveDataObject::GetSegments() const { return itsData.segments; }

// Changes the room only, never the count: lower the count yourself when shrinking. The block may
// move, so pointers and references into the old array must be fetched again afterwards.
bool CurveDataObject::ResizeSegments(int32_t n) {
  if (n < 0) return false;
  SizedBlock block = itsData.segments;
  const bool ok = ResizeBlock(&block, n * kSegmentBytes, 0);
  itsData.segments = static_cast<PathSegment*>(block);
  return ok;
}

// The cache does not remember which element or centre it was computed for. To get bounds for
// another one, clear the flag with SetBoundsValid(false) first, or the call returns at once.
void CurveDataObject::ComputeBounds(const XElement* element, const PathPoint* centre) {
  if (itsData.pathBoundsValid) return;
  SetBoundsRectEmpty(&itsData.pathBounds);
  SetBoundsRectEmpty(&itsData.localBounds);
  PathPoint globalCentre{0, 0};
  // The element's global centre is looked up only when the caller gives none; with neither element
  // nor centre, the map is built with a null centre.
  if (!centre && element) {
    double c[2] = {0, 0};
    RequireKernelService(GetKernelServices().GetGlobalCenter)(element, c);
    globalCentre = PathPoint{c[0], c[1]};
    centre = &globalCentre;
  }
  if (itsData.segments) {
    const LocalBoundsMap map(element, centre);
    for (int32_t i = 0; i < itsData.count; ++i)
      PrepareSegment(&itsData.segments[i], &itsData.pathBounds, &itsData.localBounds, map);
  }
  itsData.pathBoundsValid = 1;
}

void CurveDataObject::ComputeBounds(const LocalBoundsMap& map) {
  if (itsData.pathBoundsValid) return;
  SetBoundsRectEmpty(&itsData.pathBounds);
  SetBoundsRectEmpty(&itsData.localBounds);
  if (itsData.segments) {
    for (int32_t i = 0; i < itsData.count; ++i)
      PrepareSegment(&itsData.segments[i], &itsData.pathBounds, &itsData.localBounds, map);
  }
  itsData.pathBoundsValid = 1;
}

// Takes the larger of the start and end width sums of each segment, then the largest over the
// chain. Widths 1 + 2 at the start and 2 + 2.5 at the end count as 4.5. Segments marked noWidth
// are skipped.
double CurveDataObject::GetMaxWidthSum() const {
  double best = 0;
  bool any = false;
  if (!itsData.segments) return 0;
  for (int32_t i = 0; i < itsData.count; ++i) {
    const PathSegment& s = itsData.segments[i];
    if (s.noWidth) continue;
    const double a = s.startWidth1 + s.startWidth2, b = s.endWidth1 + s.endWidth2;
    const double m = a > b ? a : b;
    // The any flag lets the first sum replace the initial 0 even when it is negative.
    if (!any || m > best) best = m;
    any = true;
  }
  return any ? best : 0;
}

// Exchanges the sides so that the widths stay on the same geometric side. The bounds flags are
// left as they are.
void CurveDataObject::Reverse() { ReverseSegments(itsData.segments, itsData.count, true); }

void CurveDataObject::ApplyCutTransform(const XCut* cut, int32_t side, int32_t along, int32_t across) {
  if (!cut || !HasSegments()) return;
  const KernelServices& k = GetKernelServices();
  MapSegmentsToCutTile(cut, itsData.segments, itsData.count, side, along, across);
  // Asked after mapping: where the tile calls for inversion, the chain is turned round as a whole,
  // widths included. The closed state is kept; only the bounds flags are dropped.
  if (RequireKernelService(k.NeedsPathInvertion)(cut, side, along, across)) Reverse();
  ClearFlags(&itsData);
}

void CurveDataObject::TransformPoints(const XElement* element, bool local, bool global, const PathPoint* centre) {
  if (!element) return;
  const KernelServices& k = GetKernelServices();
  // Passes the centre as an array of two doubles, which relies on x and y lying next to each other
  // in PathPoint. Null is handed on when no centre is given.
  const double* c = centre ? &centre->x : nullptr;
  auto mapPoint = [&](PathPoint& p) {
    double v[2] = {p.x, p.y};
    // The order matters: size scale, then rotation, then the centre offset, and only after these
    // the real transform. Each step works on the result of the one before. Widths are not touched.
    if (local) {
      RequireKernelService(k.ApplySizeScale)(element, v);
      RequireKernelService(k.RotateAroundCenter)(element, v);
      RequireKernelService(k.AddCenterOffset)(element, v);
    }
    if (global) RequireKernelService(k.ApplyRealTransform)(element, v, c);
    p = PathPoint{v[0], v[1]};
  };
  if (itsData.segments)
    for (int32_t i = 0; i < itsData.count; ++i) {
      PathSegment& s = itsData.segments[i];
      mapPoint(s.p0);
      mapPoint(s.p1);
      mapPoint(s.p3);
      mapPoint(s.p2);
    }
  ClearFlags(&itsData);
}

void CurveDataObject::MapControlPoints(const XElement* element) {
  if (!element) return;
  auto toGlobal = RequireKernelService(GetKernelServices().ElementToGlobal);
  if (itsData.segments)
    for (int32_t i = 0; i < itsData.count; ++i) {
      PathSegment& s = itsData.segments[i];
      for (PathPoint* p : {&s.p0, &s.p1, &s.p3, &s.p2}) {
        double v[2] = {p->x, p->y};
        toGlobal(element, v);
        *p = PathPoint{v[0], v[1]};
      }
    }
  ClearFlags(&itsData);
}

// Mode 0 marks the curve open, -1 lets the ends decide within the tolerance, and any other value
// closes it and is stored as the closed state. The tolerance serves mode -1 only; forced closing
// compares the ends with kNearlyEqualTolerance.
bool CurveDataObject::CloseCurve(int32_t mode, double tolerance) {
  if (!HasSegments()) return false;
  const PathPoint& first = itsData.segments[0].p0;
  const PathPoint& last = itsData.segments[itsData.count - 1].p3;
  if (mode == 0) {
    itsData.closed = 0;
  } else if (mode == -1) {
    itsData.closed = EndsMeet(first, last, tolerance) ? 1 : 0;
  } else {
    if (!EndsMeet(first, last, kNearlyEqualTolerance)) {
      const int32_t n = itsData.count;
      // One segment more than the bridge needs is reserved. The neighbours are looked up only
      // after this call because resizing may move the array.
      if (ResizeSegments(n + 2)) {
        const PathSegment& a = itsData.segments[n - 1];
        const PathSegment& b = itsData.segments[0];
        PathSegment bridge{};
        // Both inner points sit on the ends, which makes the bridge a straight line, and its
        // widths run from those at the chain's end to those at its start.
        bridge.p0 = bridge.p1 = a.p3;
        bridge.p2 = bridge.p3 = b.p0;
        bridge.startWidth1 = a.endWidth1;
        bridge.startWidth2 = a.endWidth2;
        bridge.endWidth1 = b.startWidth1;
        bridge.endWidth2 = b.startWidth2;
        bridge.noWidth = a.noWidth;
        itsData.segments[n] = bridge;
        itsData.count = n + 1;
      }
    }
    itsData.closed = mode;
  }
  // Only the low byte of the stored state decides the answer.
  return (itsData.closed & 0xFF) != 0;
}

bool CurveDataObject::AppendCurve(const CurveDataObject* other, double tolerance) {
  // A failed first try changes nothing, so the second can start from the same chain. Callers that
  // pass another tolerance get a single try.
  if (AppendCurveOnce(other, tolerance)) return true;
  // Ends computed separately rarely meet within 1e-10: one second try.
  if (tolerance == kNearlyEqualTolerance) return AppendCurveOnce(other, 0.001);
  return false;
}

bool CurveDataObject::AppendCurveOnce(const CurveDataObject* other, double tolerance) {
  if (!other || !HasSegments() || !other->HasSegments()) return false;
  const int32_t n = itsData.count, m = other->itsData.count;
  const PathSegment* mine = itsData.segments;
  const PathSegment* theirs = other->itsData.segments;
  const PathPoint& myStart = mine[0].p0;
  const PathPoint& myEnd = mine[n - 1].p3;
  const PathPoint& otherStart = theirs[0].p0;
  const PathPoint& otherEnd = theirs[m - 1].p3;

  bool otherFirst, reverseOther;
  // The first match wins, and this chain is never turned itself. If both starts meet, the other
  // chain is reversed and put in front, so that its former start runs into this one's start; if
  // both ends meet, it is reversed and put behind.
  if (EndsMeet(myEnd, otherStart, tolerance)) {
    otherFirst = false, reverseOther = false;
  } else if (EndsMeet(myStart, otherEnd, tolerance)) {
    otherFirst = true, reverseOther = false;
  } else if (EndsMeet(myStart, otherStart, tolerance)) {
    otherFirst = true, reverseOther = true;
  } else if (EndsMeet(myEnd, otherEnd, tolerance)) {
    otherFirst = false, reverseOther = true;
  } else {
    return false;
  }

  PathSegment* joined = NewSegmentArray(int64_t(n) + m);
  ThrowIfNull(joined);
  // With 3 own segments and 2 others, putting the other first places it at 0 to 1 and this chain
  // at 2 to 4; otherwise this chain takes 0 to 2 and the other 3 to 4.
  PathSegment* otherPart = joined + (otherFirst ? 0 : n);
  std::memcpy(joined + (otherFirst ? m : 0), mine, sizeof(PathSegment) * n);
  std::memcpy(otherPart, theirs, sizeof(PathSegment) * m);
  // Joining turns the other chain round without moving widths between sides.
  if (reverseOther) ReverseSegments(otherPart, m, false);

  // The old array may go only now, after both parts have been copied out of it.
  DisposeBlock(itsData.segments);
  itsData.segments = joined;
  ResetCurveDataBlock(&itsData);
  itsData.count = n + m;
  // The reset cleared the closed state; mode -1 sets it again from the new ends and adds no
  // segment.
  CloseCurve(-1, 0.05);
  return true;
}

// Answers a new array that the caller owns, or null when no bridge was needed, in which case
// written holds the original count. Only gaps between neighbours are filled, not one from the last
// segment back to the first.
PathSegment* BridgeSegmentBreaks(const PathSegment* segments, int32_t count, int32_t* written) {
  *written = count;
  if (!segments || count <= 1) return nullptr;
  int64_t capacity = int64_t(count) + 20;
  PathSegment* out = NewSegmentArray(capacity);
  ThrowIfNull(out);
  int64_t w = 0;
  bool inserted = false;
  // The room grows in steps of 20 segments, and the path limit is checked at
  // each step; the memory behind it grows by half at a time, so that a path
  // full of jumps is not copied over and over.
  int64_t room = capacity;
  auto ensureRoom = [&]() {
    // With 100 segments capacity and room start at 120. At w = 118 the room grows to 180 and
    // capacity to 140; the next two steps need no resize, and at w = 178 the room grows to 270.
    if (w + 2 < capacity) return;
    bool ok = w <= kMaxPathSegments;
    if (ok && capacity + 20 > room) {
      SizedBlock block = out;
      const int64_t grown = room + (room / 2 > 20 ? room / 2 : 20);
      ok = ResizeBlock(&block, grown * kSegmentBytes, 0);
      out = static_cast<PathSegment*>(block);
      if (ok) room = grown;
    }
    if (!ok) {
      // The lambda owns the cleanup: the array is disposed of before ThrowIfNull(nullptr) throws,
      // so it does not leak.
      DisposeBlock(out);
      DebugMessage("BWAHAHAHA!!! Too many points in SplinePoints::CheckAddSegmentsForBreaks()", 1, 1);
      ThrowIfNull(nullptr);
    }
    capacity += 20;
  };
  for (int32_t j = 0; j < count; ++j) {
    if (j >= 1) {
      const PathSegment& prev = segments[j - 1];
      const PathSegment& cur = segments[j];
      if (std::fabs(cur.p0.x - prev.p3.x) > kNearlyEqualTolerance || std::fabs(cur.p0.y - prev.p3.y) > kNearlyEqualTolerance) {
        // Called before each write, since a break adds two segments in one round of the loop.
        ensureRoom();
        PathSegment bridge{};
        bridge.p0 = bridge.p1 = prev.p3;
        bridge.p2 = bridge.p3 = cur.p0;
        bridge.startWidth1 = prev.endWidth1;
        bridge.startWidth2 = prev.endWidth2;
        bridge.endWidth1 = cur.startWidth1;
        bridge.endWidth2 = cur.startWidth2;
        bridge.noWidth = prev.noWidth;
        out[w++] = bridge;
        inserted = true;
      }
    }
    ensureRoom();
    out[w++] = segments[j];
  }
  if (!inserted) {
    DisposeBlock(out);
    return nullptr;
  }
  SizedBlock block = out;
  ResizeBlock(&block, w * kSegmentBytes, 0);  // trimming; keeps the block when it cannot shrink
  *written = static_cast<int32_t>(w);
  return static_cast<PathSegment*>(block);
}

// Answers the count after bridging, or 0 for an empty curve. Without breaks nothing changes; with
// them the data block is reset, so cached bounds and the closed state are gone and must be set
// again where needed.
int32_t CurveDataObject::CheckAddSegmentsForBreaks() {
  if (!HasSegments()) return 0;
  int32_t written = 0;
  PathSegment* bridged = BridgeSegmentBreaks(itsData.segments, itsData.count, &written);
  if (!bridged) return itsData.count;
  DisposeBlock(itsData.segments);
  itsData.segments = bridged;
  ResetCurveDataBlock(&itsData);
  itsData.count = written;
  return written;
}
