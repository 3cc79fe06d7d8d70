// The free path of a Base-Path: making it from computed splines and
// outlines, the edits of drawing and of the path point editor, joining,
// trimming, keeping a part, re-starting, cutting, reversing and baking the
// transform into the points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/Base.h"
#include "elements/ElementAngles.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "geometry/SplinePoints.h"

namespace {

using S = BasePathServices;

// The tolerance at which two path ends meet, and the retry of the joins.
constexpr double kEndsMeet = kNearlyEqualTolerance;
constexpr double kEndsMeetRetry = 0.001;

// The records come unfilled, so a caller must set every one before passing the block to New or
// AdoptPoints. The block is not released here.
XBasePathPoint* NewRecords(int64_t count) {
  auto* records =
      static_cast<XBasePathPoint*>(NewBlock(count * static_cast<int64_t>(sizeof(XBasePathPoint))));
  ThrowIfNull(records);
  return records;
}

// A percentage brought into 0..100 by whole steps of 100.
double WrapPercent(double s) {
  // -30 gives 70 and 250 gives 50. The ends are kept apart: 100 stays 100 and 200 gives 100, while
  // -100 gives 0.
  if (s < 0) s += 100 * std::ceil(-s / 100);
  if (s > 100) s -= 100 * (std::ceil(s / 100) - 1);
  return s;
}

// Order reversed and each point's two handles swapped.
void ReverseRecords(XBasePathPoint* points, int32_t count) {
  std::reverse(points, points + count);
  // The handle that led into a point leads out of it when the path runs the other way; without the
  // swap the curve would change its shape.
  for (int32_t i = 0; i < count; ++i) std::swap(points[i].in, points[i].out);
}

// The points of a base in document coordinates.
std::vector<XBasePathPoint> PointsInDocument(const XBase* base) {
  // The base must have a path with points, which JoinBasePaths checks first. The work is done on a
  // copy, so the base itself is not changed.
  const XBasePathPoint* points = base->GetBasePoints();
  std::vector<XBasePathPoint> out(points, points + base->GetBasePointCount());
  for (XBasePathPoint& r : out) {
    for (PathPoint* q : {&r.p, &r.in, &r.out}) {
      double v[2] = {q->x, q->y};
      base->ElementToGlobal(v);
      *q = PathPoint{v[0], v[1]};
    }
  }
  return out;
}

double Distance(const PathPoint& a, const PathPoint& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The tolerance holds for x and y separately, so the ends may be a little further apart along a
// diagonal.
bool EndsMeet(const PathPoint& a, const PathPoint& b, double tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Mode 1056: the pair of ends that lie closest, preferring ends that meet.
int32_t ChooseJoinMode(const std::vector<XBasePathPoint>& mine, const std::vector<XBasePathPoint>& theirs) {
  const double h = Distance(mine.back().p, theirs.front().p);
  const double g = Distance(mine.back().p, theirs.back().p);
  const double f = Distance(mine.front().p, theirs.back().p);
  const double e = Distance(mine.front().p, theirs.front().p);
  // When several pairs meet, the order of these tests decides. End to start comes first, the one
  // mode in which neither path is reversed.
  if (h <= kEndsMeet) return kJoinEndToStart;
  if (g <= kEndsMeet) return kJoinEndToEnd;
  if (f <= kEndsMeet) return kJoinStartToEnd;
  if (e <= kEndsMeet) return kJoinStartToStart;
  // No pair meets, so the least distance decides. With h = 5, g = 3, f = 4 and e = 6 the two ends
  // are joined. On a tie the start-to-start pair loses to any other, and f loses to g or h.
  if (std::min({f, g, h}) <= e) {
    if (std::min(g, h) > f) return kJoinStartToEnd;
    return g < h ? kJoinEndToEnd : kJoinEndToStart;
  }
  return kJoinStartToStart;
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain access

const XBasePathPoint* XBase::GetBasePoints() const {
  // This pointer is for reading. The edits that write into the records, TransformBasePoints and
  // ReverseBasePath, take theirs from GetPoints.
  return itsBasePath != nullptr ? BasePathCall(&S::ReadPoints, itsBasePath) : nullptr;
}

uint64_t XBase::GetBasePointsStamp() const {
  return itsBasePath != nullptr ? BasePathCall(&S::GetPointsStamp, itsBasePath) : 0;
}

XBasePathState XBase::GetBasePathState() const {
  return itsBasePath != nullptr ? BasePathCall(&S::GetState, itsBasePath) : XBasePathState{};
}

int32_t XBase::GetBasePointCount() const {
  return itsBasePath != nullptr ? BasePathCall(&S::GetCount, itsBasePath) : 0;
}

bool XBase::HasMoreBasePointsThan(int32_t n) const {
  return itsBasePath != nullptr && GetBasePointCount() > n;
}

bool XBase::IsBasePathClosed() const {
  return itsBasePath != nullptr && BasePathCall(&S::IsClosed, itsBasePath);
}

void XBase::SetBasePathClosed(bool closed) {
  if (itsBasePath != nullptr) BasePathCall(&S::SetClosed, itsBasePath, closed ? 1 : 0);
}

void XBase::SetBasePoint(int32_t index, const XBasePathPoint* point) {
  if (itsBasePath != nullptr) BasePathCall(&S::SetPoint, itsBasePath, index, point);
}

void XBase::GetBasePoint(int32_t index, XBasePathPoint* point) const {
  if (itsBasePath != nullptr) BasePathCall(&S::GetPoint, itsBasePath, index, point);
}

double XBase::GetBasePointPosition(int32_t index) const {
  return itsBasePath != nullptr ? BasePathCall(&S::GetPointPosition, itsBasePath, index) : 0;
}

int32_t XBase::FindBasePointIndexAtLength(double position) const {
  return itsBasePath != nullptr ? BasePathCall(&S::FindPointAtPosition, itsBasePath, position) : -1;
}

double XBase::GetBasePathMaxSegmentLength() const {
  return itsBasePath != nullptr ? BasePathCall(&S::GetMaxSegmentLength, itsBasePath) : 0;
}

double XBase::GetBasePathLength() const {
  return itsBasePath != nullptr ? BasePathCall(&S::GetTotalLength, itsBasePath) : 0;
}

void XBase::UpdateBasePathLengths() {
  if (itsBasePath != nullptr) BasePathCall(&S::UpdateLengths, itsBasePath);
}

XCustomBasePath* XBase::EnsureBasePath() {
  if (itsBasePath == nullptr) itsBasePath = BasePathCall(&S::New, nullptr, 0, 0);
  return itsBasePath;
}

void XBase::UpdateBasePath() {
  UpdateBasePathLengths();
  UpdateBasePathBounds();
}

// ---------------------------------------------------------------------------
// Size and placement

void XBase::UpdateBasePathBounds() {
  if (itsBasePath == nullptr) return;
  double centre[2], size[2];
  BasePathCall(&S::GetBounds, itsBasePath, centre, size);
  // The new reference centre takes the place of the old one: the shift
  // between them, as placed in the document, moves the element's centre so
  // that the path stays where it is.
  double now[2] = {centre[0], centre[1]};
  ElementToParent(now);
  ApplyRealTransform(now, nullptr);
  // Both centres are mapped before any placement field changes, so that their difference is
  // measured under one and the same placement.
  double before[2] = {originalCenterX, originalCenterY};
  ElementToParent(before);
  ApplyRealTransform(before, nullptr);
  // An axis without extent and without its reference flag takes no shift; its centre stays where
  // it was.
  if (Width > 0 || IsOriginalWidth != 0) CenterX += now[0] - before[0];
  if (Height > 0 || IsOriginalHeight != 0) CenterY += now[1] - before[1];
  originalCenterX = centre[0];
  originalCenterY = centre[1];
  double scaled[2] = {size[0], size[1]};
  // The vector is scaled while the old size and reference size still stand; the four fields may be
  // overwritten only afterwards.
  ScaleVectorBySize(scaled);
  Width = scaled[0];
  Height = scaled[1];
  originalWidth = size[0];
  originalHeight = size[1];
}

// Placed and reference values become equal, which fits only points that already carry their final
// coordinates; otherwise UpdateBasePathBounds is the one to use. The path is not tested here, so a
// caller must have one.
void XBase::TakeSizeFromBounds() {
  double centre[2], size[2];
  BasePathCall(&S::GetBounds, itsBasePath, centre, size);
  CenterX = originalCenterX = centre[0];
  CenterY = originalCenterY = centre[1];
  Width = originalWidth = size[0];
  Height = originalHeight = size[1];
  IsOriginalWidth = 1;
  IsOriginalHeight = 1;
}

// The neutral scale is 100 and not 0, as RealRastX and RealRastY are percentages. Call this only
// once the points hold the transform themselves, or the placement is lost.
void XBase::ResetBakedTransform() {
  SetElementAngle(this, ElementAngle::kRotation, 0);
  SetElementAngle(this, ElementAngle::kRealPovorot, 0);
  GlobCenterType = 0;
  GlobCenterX = 0;
  GlobCenterY = 0;
  RealSdvX = 0;
  RealSdvY = 0;
  RealRastX = 100;
  RealRastY = 100;
  RealSkewX = 0;
  RealSkewY = 0;
}

void XBase::TransformBasePoints() {
  if (!HasMoreBasePointsThan(1)) return;
  XBasePathPoint* points = BasePathCall(&S::GetPoints, itsBasePath);
  const int32_t count = GetBasePointCount();
  // Each record once, the closing record of a closed path included.
  for (int32_t i = 0; i < count; ++i) {
    // The handles are absolute points like the anchor, so they must go through the same mapping,
    // or the segments would be distorted.
    for (PathPoint* q : {&points[i].p, &points[i].in, &points[i].out}) {
      double v[2] = {q->x, q->y};
      ElementToParent(v);
      ApplyRealTransform(v, nullptr);
      *q = PathPoint{v[0], v[1]};
    }
  }
  // The loop above still needs the transform, so the reset has to wait until now. Left in force,
  // it would be applied a second time to points that already contain it.
  ResetBakedTransform();
  UpdateBasePathLengths();
  TakeSizeFromBounds();
}

// ---------------------------------------------------------------------------
// Making a path

void XBase::SetBasePathFromSplinePoints(const SplinePoints* spline, int32_t k, int32_t widthMode,
                                        const XElement* frame) {
  // The old path goes first: a null spline or a path k without segments leaves the element with no
  // path.
  DeleteBasePath();
  if (spline == nullptr) return;
  const PathSegment* segments = spline->GetSegments(k);
  const int32_t c = spline->GetSegmentCount(k);
  if (segments == nullptr || c <= 0) return;
  const int32_t closed = spline->IsClosed(k) != 0 ? 1 : 0;
  const double pen = widthMode != kBasePathSideWidthsOnly ? spline->GetPenThickness() : 0;
  auto width = [&](const PathSegment& s, bool start) {
    // A segment marked noWidth gets 0 in every mode, the pen included. For another one with side
    // widths 2 and 3 and a pen of 1, the modes give 0, 6 and 5.
    if (widthMode == kBasePathNoWidths || s.noWidth != 0) return 0.0;
    return (start ? s.startWidth1 + s.startWidth2 : s.endWidth1 + s.endWidth2) + pen;
  };

  // c segments need c + 1 points. Each segment gives its start point and the handle out; the
  // handle in comes from the segment before. The first point has none before it, so its handle in
  // lies on the point itself.
  XBasePathPoint* points = NewRecords(static_cast<int64_t>(c) + 1);
  for (int32_t i = 0; i < c; ++i) {
    XBasePathPoint& r = points[i];
    r = XBasePathPoint{};
    r.p = segments[i].p0;
    r.out = segments[i].p1;
    r.in = i > 0 ? segments[i - 1].p2 : segments[i].p0;
    r.width = width(segments[i], true);
  }
  XBasePathPoint& last = points[c];
  last = XBasePathPoint{};
  // The final point closes the last segment and leads nowhere, so its handle out lies on the
  // point.
  last.p = last.out = segments[c - 1].p3;
  last.in = segments[c - 1].p2;
  last.width = width(segments[c - 1], false);

  if (frame != nullptr) {
    for (int32_t i = 0; i <= c; ++i) {
      for (PathPoint* q : {&points[i].p, &points[i].in, &points[i].out}) {
        double v[2] = {q->x, q->y};
        // The placement is undone from the outside in: real transform, centre offset, rotation.
        // Another order would give other points, as these steps cannot be exchanged.
        frame->RemoveRealTransform(v, nullptr);
        frame->RemoveCenterOffset(v);
        frame->UnrotateAroundCenter(v);
        *q = PathPoint{v[0], v[1]};
      }
    }
  }
  const auto smoothness = RequireBasePathService(GetBasePathServices().UpdatePointSmoothness);
  for (int32_t i = 0; i <= c; ++i) smoothness(&points[i], &points[i]);
  if (closed != 0) {
    // A closed path holds its first point again as its last record. The two are made to agree
    // exactly in place and width, and then passed as a pair, since they are one point of the
    // curve.
    last.p = points[0].p;
    last.width = points[0].width;
    smoothness(&last, &points[0]);
  }

  XCustomBasePath* path = BasePathCall(&S::New, points, c + 1, closed);
  itsBasePath = path;
  // Duplicates go before the lengths are measured, so that the running positions belong to the
  // points that remain.
  BasePathCall(&S::RemoveDuplicatePoints, path);
  BasePathCall(&S::UpdateLengths, path);
  double centre[2], size[2];
  BasePathCall(&S::GetBounds, path, centre, size);

  // The bounds were measured on points taken out of the frame's placement, so their centre is
  // carried forward again, in the opposite order to the removal above. The real transform is
  // applied here only for a frame whose GlobCenterType is 0.
  if (frame != nullptr) {
    frame->RotateAroundCenter(centre);
    frame->AddCenterOffset(centre);
    if (frame->GlobCenterType == 0) {
      frame->SubtractGlobalCenter(centre, nullptr);
      frame->ScaleByRealScale(centre);
      frame->SkewByRealSkew(centre);
      frame->RotateByRealRotation(centre);
      frame->AddGlobalCenter(centre, nullptr);
    }
  }
  CenterX = originalCenterX = centre[0];
  CenterY = originalCenterY = centre[1];
  Width = originalWidth = size[0];
  Height = originalHeight = size[1];
  IsOriginalWidth = 1;
  IsOriginalHeight = 1;
  UpdateSummaries();
}

bool XBase::SetBasePathFromOutline(const BaseOutlineRecord* outline) {
  DeleteBasePath();
  // The pen is taken over even when no usable path follows; an element without a paint style gets
  // one first.
  if (outline != nullptr && outline->style != nullptr) {
    if (itsPaintStyle == nullptr) itsPaintStyle = new xPaintStyleObject();
    itsPaintStyle->CopyFrom(outline->style);
  }
  bool made = false;
  if (outline != nullptr && outline->points != nullptr && outline->count > 0) {
    const int32_t n = outline->count;
    XBasePathPoint* points = NewRecords(n);
    const auto smoothness = RequireBasePathService(GetBasePathServices().UpdatePointSmoothness);
    for (int32_t i = 0; i < n; ++i) {
      const BaseOutlinePoint& from = outline->points[i];
      XBasePathPoint& r = points[i];
      r = XBasePathPoint{};
      r.p = from.p;
      r.in = from.in;
      r.out = from.out;
      r.C = from.C;
      smoothness(&r, &r);
    }
    // Whether the path is closed is read from the points: the first and last must coincide. One
    // point alone would be compared with itself, hence the test for two.
    const bool closed = n >= 2 && BasePathCall(&S::MergeCoincidentPointFlags, &points[0], &points[n - 1]);
    itsBasePath = BasePathCall(&S::New, points, n, closed ? 1 : 0);
    BasePathCall(&S::RemoveDuplicatePoints, itsBasePath);
    BasePathCall(&S::UpdateLengths, itsBasePath);
    // Removing duplicates can leave fewer than two points, for instance when all lie on one spot.
    // The element then keeps its size and centre and the answer is false.
    if (GetBasePointCount() >= 2) {
      TakeSizeFromBounds();
      made = true;
    }
  }
  UpdateSummaries();
  return made;
}

// ---------------------------------------------------------------------------
// Drawing and the point editor

bool XBase::AppendBasePoint(const double point[2]) {
  XCustomBasePath* path = EnsureBasePath();
  double v[2] = {point[0], point[1]};
  // The records live in the reference frame, so the document point goes back through the
  // placement, outermost step first. The work is done on v, and the caller's point is not changed.
  RemoveRealTransform(v, nullptr);
  RemoveCenterOffset(v);
  UnrotateAroundCenter(v);
  if (!BasePathCall(&S::AppendPoint, path, v[0], v[1])) return false;
  UpdateBasePath();
  return true;
}

void XBase::ResetLastBasePoint() {
  const int32_t n = GetBasePointCount();
  if (n <= 1) return;
  // The target index comes first, then the source. With fewer than two points there is nothing to
  // copy from.
  BasePathCall(&S::CopyPoint, itsBasePath, n - 1, n - 2);
  UpdateBasePath();
}

void XBase::CloseBasePathBySnapping() {
  if (!HasMoreBasePointsThan(0)) return;
  BasePathCall(&S::CloseBySnapping, itsBasePath);
  UpdateBasePath();
}

void XBase::SubdivideBasePath() {
  if (itsBasePath == nullptr) return;
  // Lengths and bounds are renewed only when the call reports that it changed the path.
  if (BasePathCall(&S::SubdivideAll, itsBasePath)) UpdateBasePath();
}

int32_t XBase::InsertBasePoint(int32_t index, double fraction) {
  if (itsBasePath == nullptr) return -1;
  const int32_t inserted = BasePathCall(&S::InsertPoint, itsBasePath, index, fraction);
  UpdateBasePath();
  return inserted;
}

int32_t XBase::InsertBasePointAtPosition(double position) {
  if (!HasMoreBasePointsThan(1)) return -1;
  const XBasePathPoint* points = GetBasePoints();
  const int32_t n = GetBasePointCount();
  // T rises from 0 to 1 along the path, so the first point with a larger T ends the segment
  // searched for. Position 1 finds none and gives -1.
  int32_t i = 0;
  while (i < n && !(points[i].T > position)) ++i;
  if (i < 1 || i >= n) return -1;
  const double start = points[i - 1].T;
  // With T 0.25 and 0.75 at the ends of the segment, position 0.35 gives 0.2. A position on an
  // existing point gives 0 and is refused below, so callers should ask FindBasePointIndexAtLength
  // first.
  const double fraction = (position - start) / (points[i].T - start);
  if (!(fraction > 0)) return -1;
  return InsertBasePoint(i, fraction);
}

bool XBase::DeleteBasePoint(int32_t index) {
  if (itsBasePath == nullptr || !BasePathCall(&S::DeletePoint, itsBasePath, index)) return false;
  UpdateBasePath();
  return true;
}

double XBase::GetBasePathPointAt(int32_t index, double fraction) {
  return itsBasePath != nullptr ? BasePathCall(&S::GetSegmentParameterAt, itsBasePath, index, fraction) : 0;
}

int32_t XBase::ReverseBasePath() {
  if (!HasMoreBasePointsThan(0)) return Reversed;
  // The running positions now count from the other end, so the lengths have to be measured anew.
  ReverseRecords(BasePathCall(&S::GetPoints, itsBasePath), GetBasePointCount());
  UpdateBasePath();
  Reversed = Reversed != 0 ? 0 : 1;
  return Reversed;
}

void XBase::CloseBasePathByAppending() {
  if (itsBasePath == nullptr) return;
  if (BasePathCall(&S::CloseByAppending, itsBasePath)) UpdateBasePath();
}

// ---------------------------------------------------------------------------
// Trimming, joining and cutting

void XBase::TrimBasePathToRange() {
  if (!HasMoreBasePointsThan(1) || IsBasePathClosed()) return;
  // The whole path is already drawn; leaving here also spares the element the baking of its
  // transform.
  if (StartT == 0 && DeltaT == 100) return;
  TransformBasePoints();
  int32_t end;
  if (StartT + DeltaT != 100) {
    // StartT 20 and DeltaT 50 put the end at 0.7. An existing point there is used before a new one
    // is made, which avoids two points almost on top of each other.
    const double position = (StartT + DeltaT) / 100;
    end = FindBasePointIndexAtLength(position);
    if (end < 0) end = InsertBasePointAtPosition(position);
  } else {
    end = GetBasePointCount() - 1;
  }
  // A range from 0 starts at the first point, which no search by position
  // reports.
  int32_t start = -1;
  if (StartT == 0) {
    start = 0;
  } else if (StartT != 100) {
    const double position = StartT / 100;
    start = FindBasePointIndexAtLength(position);
    if (start < 0) {
      start = InsertBasePointAtPosition(position);
      // A point inserted at or before the end pushes the end up by one. With points at 0, 0.25,
      // 0.5, 0.75 and 1, the end at 0.7 gets index 3; inserting the start at 0.2 as index 1 moves
      // it to 4.
      if (start >= 0 && end >= start) ++end;
    }
  }
  // Once the cut is made, the drawn range is the whole of what is left. If KeepRange refuses,
  // StartT and DeltaT stay as they were.
  if (BasePathCall(&S::KeepRange, itsBasePath, start, end)) {
    StartT = 0;
    DeltaT = 100;
    UpdateBasePath();
  }
}

void XBase::JoinBasePaths(const XBase* other, int32_t mode) {
  if (other == nullptr || other == this || !IsBasePath() || !other->IsBasePath()) return;
  if (!HasMoreBasePointsThan(1) || !other->HasMoreBasePointsThan(1)) return;
  if (mode < kJoinEndToStart || mode > kJoinNearestEnds) return;
  // The two elements may be placed differently, so their points can be compared and put into one
  // list only in document coordinates.
  std::vector<XBasePathPoint> mine = PointsInDocument(this);
  std::vector<XBasePathPoint> theirs = PointsInDocument(other);
  if (mode == kJoinNearestEnds) mode = ChooseJoinMode(mine, theirs);
  // After these reversals every mode has become end to start: the last point of mine faces the
  // first of theirs. Start to start turns this path alone, start to end turns both.
  if (mode == kJoinStartToEnd || mode == kJoinStartToStart) {
    ReverseRecords(mine.data(), static_cast<int32_t>(mine.size()));
  }
  if (mode == kJoinEndToEnd || mode == kJoinStartToEnd) {
    ReverseRecords(theirs.data(), static_cast<int32_t>(theirs.size()));
  }

  XBasePathPoint& junction = mine.back();
  const XBasePathPoint& next = theirs.front();
  const bool merge = EndsMeet(junction.p, next.p, kEndsMeet) || EndsMeet(junction.p, next.p, kEndsMeetRetry);
  size_t from = 0;
  if (merge) {
    // The other's junction point goes; its outer handle stays.
    junction.out = next.out;
    from = 1;
  } else {
    // A straight segment bridges the gap.
    junction.out = junction.p;
    theirs.front().in = theirs.front().p;
  }
  // Paths of 4 and 3 points give 6 when the junction is merged and 7 when the gap is bridged.
  const int64_t count = static_cast<int64_t>(mine.size() + theirs.size() - from);
  XBasePathPoint* points = NewRecords(count);
  std::copy(mine.begin(), mine.end(), points);
  std::copy(theirs.begin() + static_cast<std::ptrdiff_t>(from), theirs.end(), points + mine.size());
  BasePathCall(&S::AdoptPoints, itsBasePath, points, static_cast<int32_t>(count));

  StartT = 0;
  DeltaT = 100;
  // The new records are in document coordinates, so the old placement must not act on them again.
  // The drawn range is reset as well, since its percentages referred to the old length.
  ResetBakedTransform();
  BasePathCall(&S::UpdateCornerFlags, itsBasePath);
  UpdateBasePathLengths();
  TakeSizeFromBounds();
  UpdateSummaries();
}

void XBase::KeepBasePathPart(int32_t index, int32_t mode) {
  const int32_t n = GetBasePointCount();
  // Only inner points can divide the path; at either end one part would be a single point.
  if (n <= 1 || index <= 0 || index >= n - 1) return;
  // The position must be read before the cut, because the later update measures it on the
  // shortened path.
  const double p = GetBasePointPosition(index) * 100;
  const bool firstPart = mode == 1;
  if (!BasePathCall(&S::KeepRange, itsBasePath, firstPart ? 0 : index, firstPart ? index : n - 1)) return;
  SetBasePathClosed(false);

  // The range is worked out in percent of the old path. An end above 100 means that it runs on
  // past the start of a closed path.
  const double s = WrapPercent(StartT);
  const double d = std::min(DeltaT, 100.0);
  const double end = s + d;
  if (p > 0) {
    double start = StartT, delta = DeltaT;
    if (end <= 100) {
      // The first part has length p, so values are divided by p. With p = 60, a range 30 to 80
      // becomes start 50, delta 50, and 15 to 45 becomes start 25, delta 50. A range that begins
      // at or after p has nothing left to draw.
      if (firstPart) {
        if (s >= p) {
          start = 100;
          delta = 0;
        } else if (p <= end) {
          start = s / p * 100;
          delta = 100 - start;
        } else {
          start = s / p * 100;
          delta = end / p * 100 - start;
        }
      } else if (p >= end) {
        start = 0;
        delta = 0;
      } else {
        // The second part begins at p and has length 100 - p. With p = 60, a range 70 to 90 gives
        // q = 75, start 25 and delta 50; a range 30 to 80 is cut at the front and gives start 0,
        // delta 50.
        const double q = (end - p) / (100 - p) * 100;
        if (s >= p) {
          start = (s - p) / (100 - p) * 100;
          delta = q - start;
        } else {
          start = 0;
          delta = q;
        }
      }
    } else if (firstPart) {
      start = 0;
      delta = s >= p ? 100 : s / p * 100;
    } else if (s >= p) {
      // A range that begins in the kept part and runs over the path's end now stops there: p = 60
      // and s = 80 give start 50 and delta 50.
      start = (s - p) / (100 - p) * 100;
      delta = 100 - start;
    } else {
      start = 0;
      delta = 100;
    }
    StartT = start;
    DeltaT = delta;
  }
  UpdateBasePath();
  UpdateSummaries();
}

void XBase::SetBasePathStart(int32_t index) {
  const int32_t n = GetBasePointCount();
  if (n <= 1 || index <= 0 || index >= n) return;
  const XBasePathPoint* points = GetBasePoints();
  // T is read now, while the points still have their old order and positions.
  const double position = points[index].T;
  XBasePathPoint* turned = NewRecords(n);
  int32_t k = 0;
  // With five records whose last repeats the first, index 2 gives the order 2, 3, 4, 1, 2. Record
  // 0 is left out because record 4 stands for it.
  for (int32_t j = index; j < n && k < n - 1; ++j) {
    turned[k] = points[j];
    // The last point is the first one again: the path goes on with the first
    // point's handle out.
    if (j == n - 1) turned[k].out = points[0].out;
    ++k;
  }
  for (int32_t j = 1; k < n - 1; ++j) turned[k++] = points[j];
  // The last record must repeat the new first point, so that the path still ends where it begins.
  turned[n - 1] = points[index];
  BasePathCall(&S::AdoptPoints, itsBasePath, turned, n);
  // The same stretch stays drawn although the percentages now count from another point: with the
  // new start at 0.25, StartT 70 becomes 45 and 10 becomes 85.
  StartT = WrapPercent(StartT - position * 100);
  UpdateBasePath();
}

void XBase::CutBasePathAfterPoint(int32_t index) {
  const int32_t n = GetBasePointCount();
  if (n <= 1 || index < 0 || index >= n) return;
  const double p = GetBasePointPosition(index) * 100;
  if (!BasePathCall(&S::KeepRange, itsBasePath, 0, index)) return;
  SetBasePathClosed(false);
  const double s = WrapPercent(StartT);
  const double d = std::min(DeltaT, 100.0);
  // Index 0 gives p = 0; the range is then left alone, as it could not be divided by p.
  if (p > 0) {
    if (p > s) {
      // With p = 50, s = 20 and d = 60, the range reaches past the cut and becomes start 40, delta
      // 60. With d = 20 it ends before the cut and becomes start 40, delta 40.
      StartT = s / p * 100;
      DeltaT = p <= s + d ? 100 - StartT : (s + d) / p * 100 - StartT;
    } else {
      // The drawn range began at or after the cut, so an empty range at the end is set.
      StartT = 100;
      DeltaT = 0;
    }
  }
  UpdateBasePath();
}
