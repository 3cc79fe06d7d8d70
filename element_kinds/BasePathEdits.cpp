// The edits of a free base path: append, insert by splitting a segment,
// delete, keep a range, subdivide, the two closings, copying a point, and the
// arc-length search within a segment. An edit whose new record array cannot be
// allocated changes nothing and answers its failure value.
#include <algorithm>
#include <cmath>

#include "element_kinds/BasePath.h"
#include "element_kinds/OutlineFlattening.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"

namespace {

constexpr double kTolerance = kNearlyEqualTolerance;

// The arc-length search halves its bracket at most this many times; a bracket
// of 1e-10 is reached after about 34 halvings.
constexpr int32_t kMaxBisectionSteps = 200;

XBasePathPoint* NewRecords(int64_t count) {
  return static_cast<XBasePathPoint*>(NewBlock(count * static_cast<int64_t>(sizeof(XBasePathPoint))));
}

bool SameAnchor(const XBasePathPoint& a, const XBasePathPoint& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y;
}

PathPoint Towards(const PathPoint& anchor, const PathPoint& handle, double k) {
  return {anchor.x + k * (handle.x - anchor.x), anchor.y + k * (handle.y - anchor.y)};
}

// A record whose anchor and both handles lie at one place.
XBasePathPoint RetractedAt(double x, double y, double width, int32_t corner) {
  XBasePathPoint r{};
  r.p = r.in = r.out = PathPoint{x, y};
  r.width = width;
  r.C = corner;
  return r;
}

}  // namespace

int32_t XCustomBasePath::SegmentEndFor(int32_t index) const {
  const int32_t n = GetCount();
  if (n < 2 || index < 0 || index > n) return -1;
  if (index == 0) return itsClosed != 0 ? n - 1 : 1;
  if (index == n) return itsClosed != 0 ? 1 : n - 1;
  return index;
}

bool XCustomBasePath::AppendPoint(double x, double y) {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (n == 0) {
    XBasePathPoint* records = NewRecords(2);
    if (records == nullptr) return false;
    records[0] = records[1] = RetractedAt(x, y, 0, 0);
    DisposeBlock(itsPoints);
    itsPoints = records;
    itsCount = 2;
    itsClosed = 0;
    return true;
  }
  // Clicking again on the point just placed adds nothing. A path of a single
  // record (only made by adopting one) compares with that record.
  const XBasePathPoint& fixed = itsPoints[n >= 2 ? n - 2 : 0];
  if (fixed.p.x == x && fixed.p.y == y) return false;
  const double width = itsPoints[n - 1].width;
  if (!ResizeRecords(n + 1)) return false;
  itsPoints[n] = RetractedAt(x, y, width, 0);
  itsPoints[n].T = 1;
  itsCount = n + 1;
  return true;
}

int32_t XCustomBasePath::InsertPoint(int32_t index, double t) {
  NotePointsChanged();
  const int32_t c = SegmentEndFor(index);
  // Outside 0..1 the split would no longer follow the curve.
  if (c < 0 || !(t >= 0 && t <= 1)) return -1;
  const int32_t n = itsCount;
  const XBasePathPoint& a = itsPoints[c - 1];
  const XBasePathPoint& b = itsPoints[c];
  const FlatteningCubic cubic{a.p, a.out, b.in, b.p};
  const PathPoint at = cubic.At(t);
  const PathPoint d = cubic.DerivativeAt(t);

  XBasePathPoint* records = NewRecords(static_cast<int64_t>(n) + 1);
  if (records == nullptr) return -1;
  std::copy(itsPoints, itsPoints + c, records);
  std::copy(itsPoints + c, itsPoints + n, records + c + 1);
  records[c - 1].out = Towards(a.p, a.out, t);
  XBasePathPoint& middle = records[c];
  middle = XBasePathPoint{};
  middle.p = at;
  middle.in = PathPoint{at.x - t * d.x / 3, at.y - t * d.y / 3};
  middle.out = PathPoint{at.x + (1 - t) * d.x / 3, at.y + (1 - t) * d.y / 3};
  middle.width = a.width + t * (b.width - a.width);
  middle.T = a.T + t * (b.T - a.T);
  middle.C = 0;
  records[c + 1].in = Towards(b.p, b.in, 1 - t);

  DisposeBlock(itsPoints);
  itsPoints = records;
  itsCount = n + 1;
  return c;
}

bool XCustomBasePath::DeletePoint(int32_t index) {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (n == 0 || index < 0 || index >= n) return false;
  const bool closed = itsClosed != 0;
  if (n < (closed ? 4 : 3)) return false;

  if (closed && (index == 0 || index == n - 1)) {
    // The closing point goes: records 1 .. n - 2 remain, and the path is
    // closed again on the first of them.
    const int32_t remaining = n - 2;
    std::copy(itsPoints + 1, itsPoints + n - 1, itsPoints);
    XBasePathPoint& first = itsPoints[0];
    XBasePathPoint& last = itsPoints[remaining - 1];
    if (SameAnchor(first, last)) {
      MergeCoincidentPointFlags(&first, &last);
      itsCount = remaining;
      ResizeRecords(remaining);
      return true;
    }
    // Growing back by one record within the old block never fails.
    XBasePathPoint closing = first;
    closing.out = closing.p;
    itsPoints[remaining] = closing;
    UpdatePointSmoothness(&itsPoints[remaining], &itsPoints[0]);
    itsCount = remaining + 1;
    ResizeRecords(itsCount);
    return true;
  }

  std::copy(itsPoints + index + 1, itsPoints + n, itsPoints + index);
  itsCount = n - 1;
  ResizeRecords(itsCount);
  return true;
}

bool XCustomBasePath::KeepRange(int32_t first, int32_t last) {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (n < 2 || first < 0 || last <= first || last >= n) return false;
  const int32_t kept = last - first + 1;
  std::copy(itsPoints + first, itsPoints + last + 1, itsPoints);
  itsPoints[0].in = itsPoints[0].p;
  itsPoints[kept - 1].out = itsPoints[kept - 1].p;
  itsCount = kept;
  ResizeRecords(kept);
  return true;
}

bool XCustomBasePath::SubdivideAll() {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (n < 2) return false;
  XBasePathPoint* records = NewRecords(2 * static_cast<int64_t>(n) - 1);
  if (records == nullptr) return false;
  for (int32_t i = 0; i < n; ++i) {
    const XBasePathPoint& old = itsPoints[i];
    if (i > 0) {
      const XBasePathPoint& before = itsPoints[i - 1];
      const FlatteningCubic cubic{before.p, before.out, old.in, old.p};
      const PathPoint at = cubic.At(0.5);
      const PathPoint d = cubic.DerivativeAt(0.5);
      XBasePathPoint& middle = records[2 * i - 1];
      middle = XBasePathPoint{};
      middle.p = at;
      middle.in = PathPoint{at.x - d.x / 6, at.y - d.y / 6};
      middle.out = PathPoint{at.x + d.x / 6, at.y + d.y / 6};
      middle.width = (before.width + old.width) / 2;
      middle.T = (before.T + old.T) / 2;
      middle.C = 0;
    }
    XBasePathPoint& kept = records[2 * i];
    kept = old;
    kept.in = Towards(old.p, old.in, 0.5);
    kept.out = Towards(old.p, old.out, 0.5);
  }
  DisposeBlock(itsPoints);
  itsPoints = records;
  itsCount = 2 * n - 1;
  return true;
}

bool XCustomBasePath::CloseByAppending() {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (n == 0) return false;
  XBasePathPoint& first = itsPoints[0];
  if (SameAnchor(first, itsPoints[n - 1])) {
    MergeCoincidentPointFlags(&first, &itsPoints[n - 1]);
    itsClosed = 1;
    return false;
  }
  if (!ResizeRecords(n + 1)) return false;
  const XBasePathPoint& start = itsPoints[0];
  XBasePathPoint closing = RetractedAt(start.p.x, start.p.y, start.width, start.C);
  closing.T = 1;
  itsPoints[n] = closing;
  // The closing segment is a straight line.
  itsPoints[n - 1].out = itsPoints[n - 1].p;
  itsCount = n + 1;
  itsClosed = 1;
  return true;
}

double XCustomBasePath::GetSegmentParameterAt(int32_t index, double fraction) {
  NotePointsChanged();
  const int32_t c = SegmentEndFor(index);
  if (c < 0) return 0;
  const double length = MeasureBasePathSegment(&itsPoints[c - 1], &itsPoints[c]);
  if (!(length > 0)) return 0;
  const double f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
  const double target = f * length;
  const XBasePathPoint& a = itsPoints[c - 1];
  const XBasePathPoint& b = itsPoints[c];
  const FlatteningCubic cubic{a.p, a.out, b.in, b.p};
  double t = f, low = 0, high = 1;
  for (int32_t step = 0; step < kMaxBisectionSteps; ++step) {
    // The part of the segment from 0 to t, by the split of InsertPoint.
    const PathPoint at = cubic.At(t);
    const PathPoint d = cubic.DerivativeAt(t);
    const FlatteningCubic part{a.p, Towards(a.p, a.out, t), PathPoint{at.x - t * d.x / 3, at.y - t * d.y / 3},
                               at};
    const double measured = part.PolylineLength(part.ChooseSteps());
    if (std::fabs(measured - target) <= kTolerance) return t;
    if (high - low <= kTolerance) return t;
    if (target < measured)
      high = t;
    else
      low = t;
    t = (low + high) / 2;
  }
  return t;
}

void XCustomBasePath::CopyPoint(int32_t to, int32_t from) {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (to < 0 || from < 0 || to >= n || from >= n || to == from) return;
  const XBasePathPoint& source = itsPoints[from];
  XBasePathPoint& target = itsPoints[to];
  target.p = target.in = target.out = source.p;
  target.width = source.width;
}

void XCustomBasePath::CloseBySnapping() {
  NotePointsChanged();
  const int32_t n = GetCount();
  if (n < 3) return;
  const XBasePathPoint& first = itsPoints[0];
  XBasePathPoint& last = itsPoints[n - 1];
  last.p = last.in = last.out = first.p;
  last.width = first.width;
  UpdatePointSmoothness(&last, &itsPoints[0]);
  itsClosed = 1;
}
