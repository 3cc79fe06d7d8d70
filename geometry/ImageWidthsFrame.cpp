/*
 * Walks a path's main buffer and writes shifted, widened pieces of it into buffer 2. A run builds
 * the main-path view first, then a shifted run that refers to it and owns the writer, so the view
 * must outlive the run. Distances become a segment and parameter, constant pieces are computed
 * between two such places, and the writer filters and stores them. Finishing comes last, because
 * it sets the width mode and closes what was written. A stop request only changes the answer; the
 * walk still completes.
 */
#include "geometry/ImageWidthsFrame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"

namespace image_widths {

namespace {

double Finite(double v) { return std::isfinite(v) ? v : 0; }

bool IsFinitePoint(const PathPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Exact comparison on purpose: a segment counts as a point only when its coordinates are
// identical, so a very short piece is kept.
bool SamePoint(const PathPoint& a, const PathPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

XNumismaticParams SanitisedParams(const XNumismaticParams& in) {
  XNumismaticParams p = in;
  for (double* v : {&p.NumOffset, &p.NumLineWidth, &p.NumTolerance, &p.NumAngleRad, &p.NumAngleGrad,
                    &p.NumStartWidth, &p.NumStartSize, &p.NumEndWidth, &p.NumEndSize, &p.NumIgnoreWidth,
                    &p.NumFlatWidth, &p.NumSampleSize})
    *v = Finite(*v);
  // Lengths along a path are not negative.
  p.NumStartWidth = std::max(p.NumStartWidth, 0.0);
  p.NumEndWidth = std::max(p.NumEndWidth, 0.0);
  p.NumFlatWidth = std::max(p.NumFlatWidth, 0.0);
  return p;
}

// Without an installed stop service the answer is false, so a run then goes to its end.
bool StopRequested(bool inUse, const CDocument* document) {
  if (!inUse) return false;
  auto stop = GetKernelServices().IsStopRequested;
  return stop && stop(document);
}

// Keeps a pointer to the segments of buffer 1, so that buffer must not be reallocated while this
// object is in use. A missing buffer leaves count and length at 0.
MainPath::MainPath(const SplinePoints* path, const XElement* element) : itsPath(path), itsElement(element) {
  const CurveDataObject* main = path->GetCurveDataObject(1);
  if (!main) return;
  itsSegments = main->GetSegments();
  itsCount = itsSegments ? main->GetSegmentCount() : 0;
  itsClosed = main->IsClosed() != 0;
  // One non-finite length would spoil the sum and every distance derived from it, so such a
  // segment adds nothing.
  for (int32_t i = 0; i < itsCount; ++i)
    if (std::isfinite(itsSegments[i].polylineLength)) itsLength += itsSegments[i].polylineLength;
  itsStraight = path->IsStraightLine(1);
}

double MainPath::Wrap(double d) const {
  if (!(itsLength > 0) || !std::isfinite(d)) return 0;
  double w = std::fmod(d, itsLength);
  if (w < 0) w += itsLength;
  // Adding the length to a tiny negative remainder can round up to the length itself; returning 0
  // then keeps the range half-open. With length 10, -1 gives 9 and 10 gives 0.
  return w < itsLength ? w : 0;
}

PathPlace MainPath::Locate(double d) const {
  if (itsCount <= 0) return PathPlace{0, 0};
  if (!std::isfinite(d)) d = 0;
  // The full length therefore means the start on a closed path, but the end on an open one.
  if (itsClosed) d = Wrap(d);
  else d = std::clamp(d, 0.0, itsLength);
  // On a straight path the parameter is simply the share of the length: distance 3 of 12 gives t =
  // 0.25 in segment 0.
  if (itsStraight) return PathPlace{0, itsLength > 0 ? std::clamp(d / itsLength, 0.0, 1.0) : 0};
  double t = 0;
  int32_t index = 0;
  itsPath->LocateAtDistance(itsElement, &t, &index, nullptr, 1, d);
  return PathPlace{std::clamp(index, 0, itsCount - 1), std::clamp(t, 0.0, 1.0)};
}

PathPoint MainPath::Point(const PathPlace& at) const {
  PathPoint p{0, 0};
  itsPath->EvaluatePoint(Segment(at.segment), &p, at.t);
  return p;
}

PathPoint MainPath::Derivative(const PathPlace& at) const {
  PathPoint p{0, 0};
  itsPath->EvaluateDerivative(Segment(at.segment), &p, at.t);
  return p;
}

PathPoint MainPath::Tangent(const PathPlace& at) const {
  PathPoint p{0, 0};
  itsPath->EvaluateTangent(Segment(at.segment), &p, nullptr, at.t);
  return p;
}

PathPoint MainPath::Normal(const PathPlace& at) const {
  PathPoint p{0, 0};
  itsPath->EvaluateNormal(Segment(at.segment), &p, at.t);
  return p;
}

void MainPath::Widths(const PathPlace& at, double* side1, double* side2) const {
  itsPath->EvaluateWidth(itsElement, Segment(at.segment), side1, side2, at.t);
}

int32_t MainPath::CheckIndex(int32_t index, const char* operation) const {
  if (index < 0) {
    const std::string message = std::string("BWAHAHAHA!!! Bad CPCounter in SplinePoints::") + operation + "()";
    DebugMessage(message.c_str(), index, 0);
    return itsCount - 1;
  }
  return index < itsCount ? index : itsCount - 1;
}

WorkWriter::WorkWriter(SplinePoints* path, const char* operation, int32_t capacity, bool allowNegativeStroke)
    : itsPath(path), itsOperation(operation), itsAllowNegative(allowNegativeStroke) {
  // The lowest side width allowed is minus half the pen thickness: a thickness of 2 lets a side go
  // down to -1.
  itsMinimumWidth = -path->GetPenThickness() / 2;
  itsCapacity = std::clamp(capacity, 1, kMaxImageWidthSegments);
  path->AllocateBuffer(2, itsCapacity);
  path->SetSegmentCount(0, 2);
}

void WorkWriter::Write(PathSegment s, int32_t noWidth) {
  if (!IsFinitePoint(s.p0) || !IsFinitePoint(s.p1) || !IsFinitePoint(s.p2) || !IsFinitePoint(s.p3)) return;
  for (double* w : {&s.startWidth1, &s.startWidth2, &s.endWidth1, &s.endWidth2}) {
    *w = Finite(*w);
    if (!itsAllowNegative && *w < itsMinimumWidth) *w = itsMinimumWidth;
  }
  s.noWidth = noWidth;
  PathSegment* segs = itsPath->GetSegments(2);
  // A point segment is dropped only if it repeats the previous end in both place and widths. One
  // that changes a width is kept, since it carries a jump. The widths were clamped above, so the
  // stored values are compared.
  if (itsCount > 0) {
    const PathSegment& previous = segs[itsCount - 1];
    const bool point = SamePoint(s.p0, s.p1) && SamePoint(s.p0, s.p2) && SamePoint(s.p0, s.p3);
    if (point && s.startWidth1 == s.endWidth1 && s.startWidth2 == s.endWidth2 && SamePoint(s.p0, previous.p3) &&
        s.startWidth1 == previous.endWidth1 && s.startWidth2 == previous.endWidth2)
      return;
  }
  if (itsCount >= itsCapacity) {
    const int32_t grown = itsCapacity + kImageWidthGrowth;
    if (itsCount >= kMaxImageWidthSegments || !itsPath->ResizeSegments(2, grown)) {
      const std::string message = std::string("BWAHAHAHA!!! Too many points in SplinePoints::") + itsOperation + "()";
      DebugMessage(message.c_str(), 1, 1);
      ThrowIfNull(nullptr);  // the out-of-memory error
    }
    itsCapacity = grown;
    // Resizing may move the storage, so the pointer is fetched again before the write below.
    segs = itsPath->GetSegments(2);
  }
  // Runs after the widths and the flag have their final values and before the copy into the
  // buffer.
  PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  segs[itsCount++] = s;
  itsPath->SetSegmentCount(itsCount, 2);
}

void WorkWriter::Finish(int32_t widthMode, bool close, int32_t mainClosed) {
  itsPath->SetSegmentCount(itsCount, 2);
  itsPath->SetWidthMode(widthMode);
  itsPath->CloseCurve(close ? -1 : mainClosed, 2, kNearlyEqualTolerance);
}

// The capacity is summed in 64 bits and capped before narrowing. With 10 main segments and 4
// places it is 58, or 18 in width mode 0. The writer's initialiser reads the width mode, so that
// member must stay declared before the writer.
ShiftedRun::ShiftedRun(SplinePoints* path, const MainPath& main, const XNumismaticParams& p, int32_t pathWidthMode,
                       const char* operation, size_t places, bool stopFlagInUse, const CDocument* document)
    : itsMain(main),
      itsLineWidth(p.NumLineWidth),
      itsWidthMode(p.NumLineWidth == 0 ? pathWidthMode : kWidthModeSides),
      itsWriter(path, operation,
                int32_t(std::min<int64_t>(int64_t(main.Count()) + int64_t(places) * (itsWidthMode == 0 ? 2 : 12),
                                          kMaxImageWidthSegments)),
                p.NumAllowNegativeStroke != 0),
      itsShift{&main, p.NumOffset, p.NumAngleType == 1, std::cos(p.NumAngleRad), std::sin(p.NumAngleRad)},
      itsStopFlagInUse(stopFlagInUse),
      itsDocument(document) {}

// The answer latches: once it is 1 the document is not asked again.
void ShiftedRun::Poll() {
  if (itsAnswer == 0 && StopRequested(itsStopFlagInUse, itsDocument)) itsAnswer = 1;
}

// From segment 0, t 0.5 to segment 2, t 0.25 this writes 0.5 to 1, then the whole of segment 1,
// then 0 to 0.25. If the target lies in an earlier segment the loop does not run at all.
void ShiftedRun::ConstantsTo(PathPlace* at, const PathPlace* to, double value) {
  const PathSegment* main = itsMain.Segment(0);
  const int32_t last = to ? to->segment : itsMain.Count() - 1;
  while (at->segment <= last && at->segment < itsMain.Count()) {
    const double endT = (to && at->segment == to->segment) ? to->t : 1.0;
    // Skips empty pieces, such as when the walk already stands at a segment's end.
    if (endT > at->t) {
      itsWriter.Write(ConstantPiece(itsMain, itsShift, at->segment, at->t, endT, value, itsLineWidth),
                      main[at->segment].noWidth);
      Poll();
    }
    if (to && at->segment == to->segment) {
      at->t = std::max(at->t, endT);
      return;
    }
    ++at->segment;
    at->t = 0;
  }
}

void ShiftedRun::Finish(bool close) { itsWriter.Finish(itsWidthMode, close, itsMain.Closed() ? 1 : 0); }

// Cuts a cubic out of the source between t0 and t1: the handles are the end derivatives times a
// third of the parameter span, so 0.25 to 0.75 gives 1/6.
PathSegment ConstantPiece(const MainPath& path, const Shifter& shift, int32_t segment, double t0, double t1,
                          double value, double lineWidth) {
  const PathPlace a{segment, t0}, b{segment, t1};
  const PathPoint p0 = path.Point(a), p3 = path.Point(b);
  const PathPoint d0 = path.Derivative(a), d3 = path.Derivative(b);
  const PathPoint n0 = shift.Direction(a), n3 = shift.Direction(b);
  const double s = value * shift.offset;
  const double span = (t1 - t0) / 3;
  double scale0 = 1, scale3 = 1;
  // Where the two shift lines meet, the handles shrink or grow with the
  // distance from the meeting point, as an offset curve does.
  const double cross = n0.x * n3.y - n0.y * n3.x;
  // Parallel directions have no meeting point, so the scales stay 1. A fixed shift angle always
  // ends up here, as both directions are equal.
  if (std::fabs(cross) > kNearlyEqualTolerance && s != 0) {
    const double dx = p3.x - p0.x, dy = p3.y - p0.y;
    const double u = (dx * n3.y - dy * n3.x) / cross;  // p0 + u n0 is the meeting point
    const double v = (dx * n0.y - dy * n0.x) / cross;  // p3 + v n3
    // With the meeting point 10 away, a shift of 2 towards it gives 0.8 and away from it 1.2. A
    // shift beyond the meeting point gives a negative factor, which turns the handle round.
    auto factor = [s](double along) {
      const double d = std::fabs(along);
      if (!(d > kNearlyEqualTolerance)) return 1.0;
      const bool shiftSide = (along > 0) == (s > 0);
      return shiftSide ? (d - std::fabs(s)) / d : (d + std::fabs(s)) / d;
    };
    scale0 = factor(u);
    scale3 = factor(v);
  }
  PathSegment out{};
  out.p0 = PathPoint{p0.x + s * n0.x, p0.y + s * n0.y};
  out.p3 = PathPoint{p3.x + s * n3.x, p3.y + s * n3.y};
  out.p1 = PathPoint{out.p0.x + d0.x * span * scale0, out.p0.y + d0.y * span * scale0};
  out.p2 = PathPoint{out.p3.x - d3.x * span * scale3, out.p3.y - d3.y * span * scale3};
  double w1, w2;
  path.Widths(a, &w1, &w2);
  // Each side takes half of the widening: value 0.5 with line width 4 adds 1 per side, 2 in all.
  out.startWidth1 = w1 + value * lineWidth / 2;
  out.startWidth2 = w2 + value * lineWidth / 2;
  path.Widths(b, &w1, &w2);
  out.endWidth1 = w1 + value * lineWidth / 2;
  out.endWidth2 = w2 + value * lineWidth / 2;
  return out;
}

}  // namespace image_widths
