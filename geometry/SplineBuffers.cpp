// Access to a path's two buffers by number, their cached bounds, and the
// joining of two open paths.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "colour/PaintStyle.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "geometry/SplinePoints.h"

// Gives numbered access to a path's two curve buffers, and builds on it the cached bounds, the
// chord measures between two paths and the joining of open paths. Number 1 is the main curve, 2
// the work curve, and 0 stands for whichever holds segments, the work curve first. Readers go
// through BufferFor, so a missing buffer shows up as null, 0 or false instead of an error. Arrays
// change hands by ownership: JoinOpenPath fills a fresh one and passes it to AttachSegments, which
// disposes of the array held before.
int32_t SplinePoints::ResolveBuffer(int32_t k) const {
  if (k != 0) return k;
  if (itsWorkCurve && itsWorkCurve->HasSegments()) return 2;
  if (itsMainCurve && itsMainCurve->HasSegments()) return 1;
  return 0;
}

// An explicit 1 or 2 gives its buffer even when that holds no segments, whereas 0 skips empty
// buffers. Null therefore means an uncreated buffer, an unknown number or, for 0, two curves
// without segments.
CurveDataObject* SplinePoints::BufferFor(int32_t k) const {
  switch (ResolveBuffer(k)) {
    case 1: return itsMainCurve;
    case 2: return itsWorkCurve;
    default: return nullptr;
  }
}

CurveDataBlock* SplinePoints::GetCurveData(int32_t k) const {
  CurveDataObject* buffer = BufferFor(k);
  return buffer ? buffer->GetCurveData() : nullptr;
}

CurveDataObject* SplinePoints::GetCurveDataObject(int32_t k) const { return BufferFor(k); }

bool SplinePoints::AreBoundsValid(int32_t k) const {
  const CurveDataObject* buffer = BufferFor(k);
  return buffer && buffer->AreBoundsValid();
}

bool SplinePoints::AreStrokeBoundsValid(int32_t k) const {
  const CurveDataObject* buffer = BufferFor(k);
  return buffer && buffer->GetCurveData()->strokeBoundsValid != 0;
}

int32_t SplinePoints::IsClosed(int32_t k) const {
  const CurveDataObject* buffer = BufferFor(k);
  return buffer ? buffer->IsClosed() : 0;
}

int32_t SplinePoints::GetSegmentCount(int32_t k) const {
  const CurveDataObject* buffer = BufferFor(k);
  return buffer ? buffer->GetSegmentCount() : 0;
}

PathSegment* SplinePoints::GetSegments(int32_t k) const {
  const CurveDataObject* buffer = BufferFor(k);
  return buffer ? buffer->GetSegments() : nullptr;
}

// Unlike the setters below, this resolves 0, so the work curve is the one resized while it holds
// segments.
bool SplinePoints::ResizeSegments(int32_t k, int32_t n) {
  CurveDataObject* buffer = BufferFor(k);
  return buffer && buffer->ResizeSegments(n);
}

namespace {
// The setters take only 1 and 2: 0 is not resolved for them.
inline bool IsExplicitBuffer(int32_t k) { return k == 1 || k == 2; }
}  // namespace

void SplinePoints::SetBoundsValid(bool valid, int32_t k) {
  if (CurveDataObject* buffer = IsExplicitBuffer(k) ? BufferFor(k) : nullptr) buffer->SetBoundsValid(valid);
}

void SplinePoints::SetStrokeBoundsValid(bool valid, int32_t k) {
  if (CurveDataObject* buffer = IsExplicitBuffer(k) ? BufferFor(k) : nullptr) buffer->SetStrokeBoundsValid(valid);
}

void SplinePoints::SetClosed(int32_t closed, int32_t k) {
  if (CurveDataObject* buffer = IsExplicitBuffer(k) ? BufferFor(k) : nullptr) buffer->SetClosed(closed);
}

void SplinePoints::SetSegmentCount(int32_t n, int32_t k) {
  if (CurveDataObject* buffer = IsExplicitBuffer(k) ? BufferFor(k) : nullptr) buffer->SetSegmentCount(n);
}

void SplinePoints::SetWidthMode(int32_t mode) { itsWidthMode = mode; }
int32_t SplinePoints::GetWidthMode() const { return itsWidthMode; }

void SplinePoints::AllocateBuffer(int32_t k, int32_t n) {
  if (CurveDataObject* buffer = BufferFor(k)) {
    // The array held before belongs to the caller by now (released through
    // ClearBuffer or handed on), so it is only let go of here.
    PathSegment* array = nullptr;
    if (n >= 1) {
      // The count is widened to 64 bits before multiplying, so a large n cannot overflow a 32-bit
      // product.
      array = static_cast<PathSegment*>(NewBlock(int64_t(n) * int64_t(sizeof(PathSegment)), 0));
      ThrowIfNull(array);
    }
    buffer->AdoptSegments(array);
    return;
  }
  // A 0 that gets here matched no buffer with segments, so it does not say which curve to create.
  if (k != 1 && k != 2) return;
  auto* buffer = new CurveDataObject();
  try {
    buffer->AllocateSegments(n);
  } catch (...) {
    // The member is assigned only after the allocation succeeds, so a throw leaves it null and the
    // new object is freed here.
    delete buffer;
    throw;
  }
  (k == 1 ? itsMainCurve : itsWorkCurve) = buffer;
}

void SplinePoints::AttachSegments(int32_t k, PathSegment* array, int32_t n) {
  // Takes ownership of the array on each path through the method, so the caller must not free it
  // afterwards.
  CurveDataObject* buffer = BufferFor(k);
  if (!buffer) {
    if (k != 1 && k != 2) {
      // Ownership was handed to us and there is nowhere to put it.
      DisposeBlock(array);
      return;
    }
    buffer = new CurveDataObject();
    (k == 1 ? itsMainCurve : itsWorkCurve) = buffer;
  }
  // The buffer's own array may be handed back with a new count; disposing of it then would leave
  // the buffer holding a freed block.
  if (buffer->GetSegments() != array) DisposeBlock(buffer->GetSegments());
  buffer->AdoptSegments(array);
  buffer->SetSegmentCount(n);
}

void SplinePoints::ClearBuffer(int32_t k) {
  if (CurveDataObject* buffer = BufferFor(k)) buffer->Clear();
}

// ---------------------------------------------------------------------------
// Bounds

xBoundsRect* SplinePoints::GetPathBounds(int32_t k) {
  CurveDataBlock* d = GetCurveData(k);
  return d ? &d->pathBounds : nullptr;
}

xBoundsRect* SplinePoints::GetRotatedPathBounds(int32_t k) {
  CurveDataBlock* d = GetCurveData(k);
  if (!d) return nullptr;
  // A top greater than the bottom marks the rectangle as not worked out, so it is computed on
  // first request. A filled one is returned without comparing angles, so a change of NumAngleGrad
  // shows only once the rectangle is inverted again.
  if (d->rotatedPathBounds.top > d->rotatedPathBounds.bottom) ComputeRotatedPathBounds(k, itsNumismatics.NumAngleGrad);
  return &d->rotatedPathBounds;
}

xBoundsRect* SplinePoints::GetRotatedStrokeBounds(int32_t k) {
  CurveDataBlock* d = GetCurveData(k);
  if (!d) return nullptr;
  if (d->rotatedOutlineBounds.top > d->rotatedOutlineBounds.bottom)
    ComputeRotatedStrokeBounds(k, itsNumismatics.NumAngleGrad);
  return &d->rotatedOutlineBounds;
}

xBoundsRect* SplinePoints::GetStrokeBounds(int32_t k) {
  CurveDataBlock* d = GetCurveData(k);
  return d ? &d->strokeBounds : nullptr;
}

xBoundsRect* SplinePoints::GetPaintBounds() {
  // Without a pen the path counts as stroked, which selects the stroke bounds.
  const int32_t type = itsPen ? itsPen->itsPaintType : kPaintStroke;
  const bool stroked = type == kPaintStroke || type == kPaintFillAndStroke || type > 4;
  return stroked ? GetStrokeBounds(0) : GetPathBounds(0);
}

xBoundsRect* SplinePoints::GetTransformedBounds(int32_t k) {
  CurveDataBlock* d = GetCurveData(k);
  return d ? &d->localBounds : nullptr;
}

// ---------------------------------------------------------------------------
// Chords

namespace {

// The chord from the first start to the last end of a path's main buffer.
bool MainChord(const SplinePoints* path, PathPoint* start, PathPoint* end) {
  // Buffer 1 is named outright, so a work curve that holds segments does not alter the chord.
  const CurveDataObject* main = path ? path->GetCurveDataObject(1) : nullptr;
  if (!main || !main->HasSegments()) return false;
  *start = main->GetSegments()[0].p0;
  *end = main->GetSegments()[main->GetSegmentCount() - 1].p3;
  return true;
}

// The length of the vector from s to the point, times the sine of its angle to the chord, is the
// distance to the endless line through s and e; the sign tells the side. For a chord from (0,0) to
// (10,0) and the point (3,4), the length is 5 and the sine's magnitude 0.8, which gives 4.
double SignedChordDistance(const PathPoint& s, const PathPoint& e, const PathPoint& point) {
  const double dx = point.x - s.x, dy = point.y - s.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return 0;
  const double angle = AngleBetweenVectors(false, e.x - s.x, e.y - s.y, dx, dy) * (std::numbers::pi / 180.0);
  return length * std::sin(angle);
}

}  // namespace

double SplinePoints::GetOtherPathChordOffset(const SplinePoints* other) const {
  PathPoint s, e, os, oe;
  if (!MainChord(this, &s, &e) || !MainChord(other, &os, &oe)) return 0;
  if (std::hypot(e.x - s.x, e.y - s.y) == 0) return 0;
  const double first = SignedChordDistance(s, e, os);
  const double second = SignedChordDistance(s, e, oe);
  // The offset of larger magnitude wins and keeps its sign: 3 and -5 give -5.
  return std::fabs(first) > std::fabs(second) ? first : second;
}

double SplinePoints::GetOtherPathChordOffset_2(const SplinePoints* other) const {
  return GetOtherPathChordOffset(other);
}

double SplinePoints::GetChordAngleTo(const SplinePoints* other) const {
  PathPoint s, e, os, oe;
  if (!MainChord(this, &s, &e) || !MainChord(other, &os, &oe)) return 0;
  const double ax = e.x - s.x, ay = e.y - s.y, bx = oe.x - os.x, by = oe.y - os.y;
  // A chord of no length has no direction. The 0 returned here is also the answer for parallel
  // chords and for a missing path, so callers cannot tell these apart.
  if (std::hypot(ax, ay) == 0 || std::hypot(bx, by) == 0) return 0;
  return AngleBetweenVectors(false, ax, ay, bx, by);
}

// ---------------------------------------------------------------------------
// Joining

void SplinePoints::JoinOpenPath(const SplinePoints* other, int32_t pairing) {
  if (!other || other == this) return;
  const CurveDataObject* mine = itsMainCurve;
  const CurveDataObject* theirs = other->itsMainCurve;
  if (!mine || !mine->HasSegments() || !theirs || !theirs->HasSegments()) return;
  // The pairings name the ends that meet, this path's first: 1 is end to start, 2 end to end, 3
  // start to end, 4 start to start. 0 picks the closest pair.
  if (pairing < 0 || pairing > 4) return;
  const int32_t n = mine->GetSegmentCount(), m = theirs->GetSegmentCount();
  const PathSegment* a = mine->GetSegments();
  const PathSegment* b = theirs->GetSegments();

  if (pairing == 0) {
    const PathPoint S = a[0].p0, E = a[n - 1].p3, S2 = b[0].p0, E2 = b[m - 1].p3;
    const double d1 = std::hypot(E.x - S2.x, E.y - S2.y);
    const double d2 = std::hypot(E.x - E2.x, E.y - E2.y);
    const double d3 = std::hypot(S.x - E2.x, S.y - E2.y);
    const double d4 = std::hypot(S.x - S2.x, S.y - S2.y);
    pairing = d2 < d1 ? 2 : 1;
    // The comparisons are strict, so a tie keeps the choice made earlier. Distances d1 to d4 of 5,
    // 3, 3 and 2 give 2, then still 2, then 4.
    if (d3 < std::min(d1, d2)) pairing = 3;
    if (d4 < std::min(std::min(d1, d2), d3)) pairing = 4;
  }
  // The joint lies between the last segment of this chain and the first of the other, so a chain
  // is reversed when its meeting end is on the wrong side.
  const bool reverseMine = pairing == 3 || pairing == 4;
  const bool reverseTheirs = pairing == 2 || pairing == 3;

  // Room for both chains and a bridge.
  auto* joined = static_cast<PathSegment*>(NewBlock((int64_t(n) + m + 1) * int64_t(sizeof(PathSegment)), 0));
  ThrowIfNull(joined);
  std::memcpy(joined, a, sizeof(PathSegment) * n);
  if (reverseMine) ReverseSegments(joined, n, true);
  PathSegment* second = joined + n;
  std::memcpy(second, b, sizeof(PathSegment) * m);
  if (reverseTheirs) ReverseSegments(second, m, true);

  const PathSegment& end = joined[n - 1];
  // This must be a copy, because the bridge may overwrite that slot. The reference to the end
  // stays good, as its slot lies before the part that moves.
  const PathSegment start = second[0];
  int32_t count = n + m;
  if (std::fabs(end.p3.x - start.p0.x) > 0.001 || std::fabs(end.p3.y - start.p0.y) > 0.001) {
    // Zeroed derived fields leave the bridge at kSegmentUndefined until it is prepared.
    PathSegment bridge{};
    // Handles placed on their own end points make the bridge a straight run, and its widths lead
    // from one chain's end to the other's start.
    bridge.p0 = bridge.p1 = end.p3;
    bridge.p2 = bridge.p3 = start.p0;
    bridge.startWidth1 = end.endWidth1;
    bridge.startWidth2 = end.endWidth2;
    bridge.endWidth1 = start.startWidth1;
    bridge.endWidth2 = start.startWidth2;
    bridge.noWidth = end.noWidth;
    // The ranges overlap, hence memmove; the extra slot allocated above takes the last segment.
    std::memmove(second + 1, second, sizeof(PathSegment) * m);
    *second = bridge;
    ++count;
  }
  // This disposes of the array that a points to, so nothing may read a after it.
  AttachSegments(1, joined, count);
  CloseCurve(-1, 1, kNearlyEqualTolerance);
}
