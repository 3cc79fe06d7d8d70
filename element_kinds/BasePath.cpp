/*
 * Holds a path as records in one owned memory block, measures it by flattening, and offers its
 * operations to the engine as a table of functions filled at start-up. A segment lies between
 * neighbouring records and takes the out-handle of the earlier and the in-handle of the later.
 * UpdateLengths stores step counts, positions and the total, which GetBounds and
 * GetMaxSegmentLength read back, so it has to run before them. Methods that write the records take
 * a new stamp from one shared counter, by which a reader notices that its derived data is out of
 * date.
 */
#include "element_kinds/BasePath.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "element_kinds/OutlineFlattening.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "geometry/BoundsRect.h"

SPIRELLE_REGISTER_CLASS(XCustomBasePath)

namespace {

constexpr double kTolerance = kNearlyEqualTolerance;

// The count a record array can back: no more than its block holds, never
// negative; 0 without an array.
int32_t CountBackedBy(const XBasePathPoint* points, int32_t count) {
  // The division drops a partial record at the end of the block. A block with room for 10 records
  // and a given count of 12 yields 10; a count of 7 yields 7.
  if (points == nullptr || count <= 0) return 0;
  const int64_t held = GetBlockSize(points) / static_cast<int64_t>(sizeof(XBasePathPoint));
  return static_cast<int32_t>(std::min<int64_t>(count, held));
}

// The start record's in-handle and the end record's out-handle play no part, so the outermost two
// handles of an open path affect neither its length nor its bounds.
FlatteningCubic SegmentCubic(const XBasePathPoint& start, const XBasePathPoint& end) {
  return FlatteningCubic{start.p, start.out, end.in, end.p};
}

}  // namespace

// ---------------------------------------------------------------------------
// Point rules

void UpdatePointSmoothness(XBasePathPoint* a, XBasePathPoint* b) {
  if (a == nullptr || b == nullptr) return;
  // With the anchor at (0,0), in-handle (-1,0) and out-handle (1,0), both vectors are (-1,0), both
  // angles are pi, and the point is smooth.
  const double ux = a->in.x - a->p.x, uy = a->in.y - a->p.y;
  // -v taken as anchor minus handle, so that a handle level with its anchor
  // gives +0 and not -0, which atan2 would turn from pi into -pi.
  const double wx = b->p.x - b->out.x, wy = b->p.y - b->out.y;
  int32_t corner = 1;
  // A handle lying on its anchor has no direction. Without this test atan2(0, 0) would give 0 for
  // both vectors, and a point with two retracted handles would pass as smooth.
  if (std::hypot(ux, uy) > kTolerance && std::hypot(wx, wy) > kTolerance) {
    corner = std::fabs(std::atan2(uy, ux) - std::atan2(wy, wx)) <= kTolerance ? 0 : 1;
  }
  a->C = corner;
  b->C = corner;
}

bool MergeCoincidentPointFlags(XBasePathPoint* first, XBasePathPoint* last) {
  if (first == nullptr || last == nullptr) return false;
  // The comparison is exact. Ends that are merely close keep their own flags, and the caller
  // learns from the false answer that nothing was merged.
  if (first->p.x != last->p.x || first->p.y != last->p.y) return false;
  const int32_t corner = first->C != 0 || last->C != 0 ? 1 : 0;
  first->C = corner;
  last->C = corner;
  return true;
}

// Neither pointer is tested for null. The same step count serves for the length and is stored in
// the end record, so GetBounds later walks the polyline that was measured here.
double MeasureBasePathSegment(const XBasePathPoint* start, XBasePathPoint* end) {
  const FlatteningCubic cubic = SegmentCubic(*start, *end);
  const int32_t n = cubic.ChooseSteps();
  end->S = n;
  return cubic.PolylineLength(n);
}

// ---------------------------------------------------------------------------
// Construction

namespace {

// The last change stamp given out, to any path on any thread.
std::atomic<uint64_t> sLastPointsStamp{0};

// fetch_add answers the value before the addition, so the first stamp is 1. Relaxed order is
// enough because the stamps only have to differ; they do not publish the records to other threads.
uint64_t NewPointsStamp() { return sLastPointsStamp.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

void XCustomBasePath::NotePointsChanged() { itsPointsStamp = NewPointsStamp(); }

XCustomBasePath::XCustomBasePath()
    : itsPoints(nullptr), itsCount(0), itsClosed(0), itsTotalLength(0), itsPointsStamp(NewPointsStamp()) {}

// Delegating first matters twice: CopyFrom starts with Clear, which reads the fields, and an
// exception from CopyFrom then runs the destructor of an already complete object.
XCustomBasePath::XCustomBasePath(const XCustomBasePath& other) : XCustomBasePath() {
  CopyFrom(&other);
}

XCustomBasePath::XCustomBasePath(XBasePathPoint* points, int32_t count, int32_t closed)
    : itsPoints(points),
      itsCount(CountBackedBy(points, count)),
      itsClosed(closed != 0 ? 1 : 0),
      itsTotalLength(0),
      itsPointsStamp(NewPointsStamp()) {}

XCustomBasePath::~XCustomBasePath() {
  DisposeBlock(itsPoints);
}

void XCustomBasePath::Clear() {
  NotePointsChanged();
  DisposeBlock(itsPoints);
  itsPoints = nullptr;
  itsCount = 0;
  itsClosed = 0;
  itsTotalLength = 0;
}

void XCustomBasePath::CopyFrom(const XCustomBasePath* other) {
  // Clear would free the very records that are to be copied. A copy onto itself therefore leaves
  // everything alone, the stamp included.
  if (other == this) return;
  Clear();  // a new stamp
  if (other == nullptr || other->itsPoints == nullptr || other->itsCount <= 0) return;
  const int64_t bytes = static_cast<int64_t>(other->itsCount) * static_cast<int64_t>(sizeof(XBasePathPoint));
  auto* copy = static_cast<XBasePathPoint*>(DuplicateBlock(other->itsPoints, bytes));
  // Clear has already run, so after a failed allocation the path is empty; its former records are
  // not restored.
  ThrowIfNull(copy);
  itsPoints = copy;
  itsCount = other->itsCount;
  itsClosed = other->itsClosed;
  itsTotalLength = other->itsTotalLength;
}

bool XCustomBasePath::IsEqual(const XCustomBasePath* other) const {
  if (other == nullptr) return false;
  // GetCount answers 0 for a missing array, so the loop below touches records only when both paths
  // have them.
  if (GetCount() != other->GetCount() || itsClosed != other->itsClosed) return false;
  for (int32_t i = 0; i < GetCount(); ++i) {
    const XBasePathPoint& a = itsPoints[i];
    const XBasePathPoint& b = other->itsPoints[i];
    // Because the test is for inequality, a NaN coordinate makes two paths differ, even a path
    // compared with itself.
    if (a.p.x != b.p.x || a.p.y != b.p.y || a.in.x != b.in.x || a.in.y != b.in.y || a.out.x != b.out.x ||
        a.out.y != b.out.y || a.C != b.C) {
      return false;
    }
  }
  return true;
}

void XCustomBasePath::AdoptPoints(XBasePathPoint* points, int32_t count) {
  NotePointsChanged();
  // The caller may hand back the array the path already owns, for instance with a smaller count.
  // Freeing it then would leave the path pointing at released memory.
  if (points != itsPoints) DisposeBlock(itsPoints);
  itsPoints = points;
  itsCount = CountBackedBy(points, count);
}

bool XCustomBasePath::IsClosed() const {
  return itsClosed != 0;
}

// The count stays as it was; the caller sets it, after filling the new record when growing.
// References into the old array must be fetched again after a success, because the block may have
// moved.
bool XCustomBasePath::ResizeRecords(int32_t count) {
  NotePointsChanged();
  SizedBlock block = itsPoints;
  if (!ResizeBlock(&block, static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(XBasePathPoint)))) {
    return false;
  }
  itsPoints = static_cast<XBasePathPoint*>(block);
  return true;
}

// ---------------------------------------------------------------------------
// Corner flags, lengths and bounds

void XCustomBasePath::RemoveDuplicatePoints() {
  NotePointsChanged();
  // With fewer than 3 records the closed flag and the corner flags also stay as they are.
  if (GetCount() < 3) return;
  // The index of the last record kept. It stays below i, so packing the records in place never
  // overwrites one that is still to be read. Anchors at x = 0, 0, 5, 0 on one line become 0, 5, 0:
  // the count is 3 and the path is closed.
  int32_t kept = 0;
  for (int32_t i = 1; i < itsCount; ++i) {
    XBasePathPoint& last = itsPoints[kept];
    const XBasePathPoint& next = itsPoints[i];
    if (std::fabs(last.p.x - next.p.x) <= kTolerance && std::fabs(last.p.y - next.p.y) <= kTolerance) {
      // The merged record keeps the in-handle of the earlier record and takes the rest of the
      // later one, so the curve arrives as it did before the pair and leaves as it did after it.
      const PathPoint in = last.in;
      const int32_t corner = last.C != 0 || next.C != 0 ? 1 : 0;
      last = next;
      last.in = in;
      last.C = corner;
    } else {
      itsPoints[++kept] = next;
    }
  }
  itsCount = kept + 1;
  // This has to come before the ends are merged, since it rewrites each flag from the record's own
  // handles and would undo the agreement of the two ends.
  UpdateCornerFlags();
  XBasePathPoint& first = itsPoints[0];
  XBasePathPoint& end = itsPoints[itsCount - 1];
  // When all records have collapsed into one, first and end are the same record and the path comes
  // out closed.
  if (first.p.x == end.p.x && first.p.y == end.p.y) {
    itsClosed = 1;
    MergeCoincidentPointFlags(&first, &end);
  } else {
    itsClosed = 0;
  }
  // Shrinking keeps the records; a failure to shrink only keeps slack.
  ResizeRecords(itsCount);
}

void XCustomBasePath::UpdateCornerFlags() {
  NotePointsChanged();
  // The two end records of a closed path are judged separately and may get different flags. A
  // caller that needs them to agree merges them afterwards, as RemoveDuplicatePoints does.
  for (int32_t i = 0; i < GetCount(); ++i) UpdatePointSmoothness(&itsPoints[i], &itsPoints[i]);
}

void XCustomBasePath::UpdateLengths() {
  NotePointsChanged();
  const int32_t n = GetCount();
  // The total length is not reset here; a path of one record keeps the value it had.
  if (n < 2) return;
  itsPoints[0].T = 0;
  double sum = 0;
  for (int32_t i = 1; i < n; ++i) {
    // In this first pass T holds the length from the start, not yet a fraction. Segments of length
    // 3 and 1 give 0, 3, 4, which the division below turns into 0, 0.75, 1 with a total of 4.
    sum += MeasureBasePathSegment(&itsPoints[i - 1], &itsPoints[i]);
    itsPoints[i].T = sum;
  }
  itsTotalLength = sum;
  // The test also keeps the division away from a zero sum. Five records at one place get the
  // positions 0, 0.25, 0.5, 0.75 and 1.
  if (sum > 0) {
    for (int32_t i = 1; i < n - 1; ++i) itsPoints[i].T /= sum;
  } else {
    // A path of no length still needs positions that rise from 0 to 1: the
    // points are spread evenly, so that no segment spans nothing.
    for (int32_t i = 1; i < n - 1; ++i) itsPoints[i].T = static_cast<double>(i) / (n - 1);
  }
  itsPoints[n - 1].T = 1;
}

void XCustomBasePath::GetBounds(double centre[2], double size[2]) const {
  centre[0] = centre[1] = 0;
  size[0] = size[1] = 0;
  if (GetCount() < 2) return;
  xBoundsRect r;
  SetBoundsRectEmpty(&r);
  for (int32_t i = 1; i < itsCount; ++i) {
    const XBasePathPoint& start = itsPoints[i - 1];
    ExtendBoundsByPoint(&r, start.p.x, start.p.y);
    // The step count comes from the last measuring. After an edit without UpdateLengths the walk
    // would use a count that was chosen for another shape.
    SegmentCubic(start, itsPoints[i]).ForEachStep(itsPoints[i].S, [&](double x, double y) {
      ExtendBoundsByPoint(&r, x, y);
    });
  }
  // A left edge of 2 and a right edge of 8 give centre 5 and size 6.
  centre[0] = (r.left + r.right) / 2;
  centre[1] = (r.top + r.bottom) / 2;
  size[0] = r.right - r.left;
  size[1] = r.bottom - r.top;
}

double XCustomBasePath::GetMaxSegmentLength() const {
  double longest = 0;
  for (int32_t i = 1; i < GetCount(); ++i) {
    // Segment lengths are not stored, so they are recovered from the positions: 0, 0.75, 1 with
    // total 4 give 3 and 1, and the answer is 3. For a path of no length the evenly spread
    // positions are multiplied by 0.
    longest = std::max(longest, (itsPoints[i].T - itsPoints[i - 1].T) * itsTotalLength);
  }
  return longest;
}

// ---------------------------------------------------------------------------
// Access

int32_t XCustomBasePath::GetCount() const {
  return itsPoints != nullptr ? itsCount : 0;
}

double XCustomBasePath::GetTotalLength() const {
  return itsPoints != nullptr ? itsTotalLength : 0;
}

double XCustomBasePath::GetMaxPointWidth() const {
  // Starting from 0 makes 0 the answer for an empty path and for one with negative widths only.
  double widest = 0;
  for (int32_t i = 0; i < GetCount(); ++i) widest = std::max(widest, itsPoints[i].width);
  return widest;
}

void XCustomBasePath::SetPoint(int32_t index, const XBasePathPoint* point) {
  NotePointsChanged();
  if (point == nullptr || index < 0 || index >= GetCount()) return;
  itsPoints[index] = *point;
  if (itsClosed == 0) return;
  // The first and last records of a closed path are one point.
  const int32_t twin = index == 0 ? itsCount - 1 : index == itsCount - 1 ? 0 : -1;
  // A closed path of a single record is its own twin and needs no second write.
  if (twin < 0 || twin == index) return;
  // The twin keeps its own T, S and C. Copying the whole record would destroy the position, which
  // is 0 at the start and 1 at the end of a measured path.
  XBasePathPoint& other = itsPoints[twin];
  other.p = point->p;
  other.in = point->in;
  other.out = point->out;
  other.width = point->width;
}

void XCustomBasePath::GetPoint(int32_t index, XBasePathPoint* point) const {
  if (point == nullptr || index < 0 || index >= GetCount()) return;
  *point = itsPoints[index];
  if (itsClosed == 0) return;
  // The segment arriving at the joint ends in the last record, and the one leaving it starts in
  // the first. In a closed path of 4 records, index 0 gets the in-handle of record 3, and index 3
  // the out-handle of record 0.
  if (index == 0) point->in = itsPoints[itsCount - 1].in;
  if (index == itsCount - 1) point->out = itsPoints[0].out;
}

double XCustomBasePath::GetPointPosition(int32_t index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return itsPoints[index].T;
}

int32_t XCustomBasePath::FindPointAtPosition(double position) const {
  for (int32_t i = 1; i < GetCount(); ++i) {
    // The first match wins, not the nearest: with positions 0.5 and 0.50005, asking for 0.50005
    // answers the index of 0.5.
    if (std::fabs(itsPoints[i].T - position) <= 1e-4) return i;
  }
  return -1;
}

void XCustomBasePath::Offset(double dx, double dy) {
  NotePointsChanged();
  for (int32_t i = 0; i < GetCount(); ++i) {
    XBasePathPoint& r = itsPoints[i];
    // Handles are stored as absolute coordinates and must move with their anchor. Lengths,
    // positions and corner flags depend on differences only, so a shift needs no new measuring.
    r.p.x += dx;
    r.p.y += dy;
    r.in.x += dx;
    r.in.y += dy;
    r.out.x += dx;
    r.out.y += dy;
  }
}

// ---------------------------------------------------------------------------
// The engine's services

namespace {

// Runs during static initialisation. Apart from NewCopy and Delete, the entries that take a path
// use it without a null test, so callers must pass a living one.
const bool sServicesInstalled = [] {
  BasePathServices s;
  s.New = [](XBasePathPoint* points, int32_t count, int32_t closed) {
    return new XCustomBasePath(points, count, closed);
  };
  s.NewCopy = [](const XCustomBasePath* other) {
    return other != nullptr ? new XCustomBasePath(*other) : new XCustomBasePath();
  };
  s.Delete = [](XCustomBasePath* path) { delete path; };
  s.CopyFrom = [](XCustomBasePath* path, const XCustomBasePath* other) { path->CopyFrom(other); };
  s.IsEqual = [](const XCustomBasePath* path, const XCustomBasePath* other) { return path->IsEqual(other); };
  s.AdoptPoints = [](XCustomBasePath* path, XBasePathPoint* points, int32_t count) {
    path->AdoptPoints(points, count);
  };
  // Handing out the records to write counts as a change of them.
  s.GetPoints = [](XCustomBasePath* path) {
    // The stamp is taken when the pointer is handed out, not when a record is written. A holder
    // that writes again after a reader has noted the stamp has to announce that change as well.
    path->NotePointsChanged();
    return path->GetCount() > 0 ? path->itsPoints : nullptr;
  };
  // Leaves the stamp alone, so that merely reading does not make others discard what they derived.
  s.ReadPoints = [](const XCustomBasePath* path) -> const XBasePathPoint* {
    return path->GetCount() > 0 ? path->itsPoints : nullptr;
  };
  s.GetPointsStamp = [](const XCustomBasePath* path) { return path->GetPointsStamp(); };
  s.GetCount = [](const XCustomBasePath* path) { return path->GetCount(); };
  s.IsClosed = [](const XCustomBasePath* path) { return path->IsClosed(); };
  s.GetState = [](const XCustomBasePath* path) {
    return XBasePathState{path->GetPointsStamp(), path->GetCount(), path->IsClosed()};
  };
  s.SetClosed = [](XCustomBasePath* path, int32_t closed) { path->SetClosed(closed); };
  s.GetTotalLength = [](const XCustomBasePath* path) { return path->GetTotalLength(); };
  s.GetMaxSegmentLength = [](const XCustomBasePath* path) { return path->GetMaxSegmentLength(); };
  s.RemoveDuplicatePoints = [](XCustomBasePath* path) { path->RemoveDuplicatePoints(); };
  s.UpdateCornerFlags = [](XCustomBasePath* path) { path->UpdateCornerFlags(); };
  s.UpdateLengths = [](XCustomBasePath* path) { path->UpdateLengths(); };
  s.GetBounds = [](const XCustomBasePath* path, double centre[2], double size[2]) {
    path->GetBounds(centre, size);
  };
  s.DeletePoint = [](XCustomBasePath* path, int32_t index) { return path->DeletePoint(index); };
  s.KeepRange = [](XCustomBasePath* path, int32_t first, int32_t last) {
    return path->KeepRange(first, last);
  };
  s.AppendPoint = [](XCustomBasePath* path, double x, double y) { return path->AppendPoint(x, y); };
  s.InsertPoint = [](XCustomBasePath* path, int32_t index, double t) { return path->InsertPoint(index, t); };
  s.SubdivideAll = [](XCustomBasePath* path) { return path->SubdivideAll(); };
  s.CloseByAppending = [](XCustomBasePath* path) { return path->CloseByAppending(); };
  s.GetSegmentParameterAt = [](XCustomBasePath* path, int32_t index, double fraction) {
    return path->GetSegmentParameterAt(index, fraction);
  };
  s.CopyPoint = [](XCustomBasePath* path, int32_t to, int32_t from) { path->CopyPoint(to, from); };
  s.CloseBySnapping = [](XCustomBasePath* path) { path->CloseBySnapping(); };
  s.SetPoint = [](XCustomBasePath* path, int32_t index, const XBasePathPoint* point) {
    path->SetPoint(index, point);
  };
  s.GetPoint = [](const XCustomBasePath* path, int32_t index, XBasePathPoint* point) {
    path->GetPoint(index, point);
  };
  s.GetPointPosition = [](const XCustomBasePath* path, int32_t index) {
    return path->GetPointPosition(index);
  };
  s.FindPointAtPosition = [](const XCustomBasePath* path, double position) {
    return path->FindPointAtPosition(position);
  };
  s.UpdatePointSmoothness = &UpdatePointSmoothness;
  s.MergeCoincidentPointFlags = &MergeCoincidentPointFlags;
  InstallBasePathServices(s);
  return true;
}();

}  // namespace

void InstallCustomBasePathServices() {
  // The table is installed at start-up; naming this function keeps the module
  // in the program.
  (void)sServicesInstalled;
}
