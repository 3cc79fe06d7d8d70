// The plain variant of image-driven widths: the samples along a path are
// condensed into ramps, and the path is rewritten shifted and widened by the
// value in force, with one cubic across each ramp.
#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/PtrArray.h"
#include "foundation/Numbers.h"
#include "geometry/ImageSampling.h"
#include "geometry/ImageWidths.h"
#include "geometry/ImageWidthsFrame.h"
#include "geometry/LineCrossings.h"
#include "geometry/SplinePoints.h"

using namespace image_widths;

// Fills r with parameters where the cubic's y turns, using its power form a t^3 + b t^2 + c t +
// y0; -1 marks an unused slot or a value too close to 0 or 1. A true cubic also gives its
// inflection in r[1]. For y = 0, 1, -1, 0 the coefficients are a = 6, b = -9, c = 3, which gives
// about 0.211, 0.5 and 0.789.
void CubicExtremaParameters(const PathPoint p[4], double r[3]) {
  r[0] = r[1] = r[2] = -1;
  const double y0 = p[0].y, y1 = p[1].y, y2 = p[2].y, y3 = p[3].y;
  const double a = -y0 + 3 * y1 - 3 * y2 + y3;
  const double b = 3 * y0 - 6 * y1 + 3 * y2;
  const double c = -3 * y0 + 3 * y1;
  auto inside = [](double t) { return t > kNearlyEqualTolerance && t < 1 - kNearlyEqualTolerance ? t : -1.0; };
  if (IsNearlyEqual(a, 0)) {
    // Without a cubic term the slope is 2b t + c, with one root. For y = 0, 1, 1, 0, b = -3 and c
    // = 3 give t = 0.5. A straight line has b near 0 as well and leaves all slots at -1.
    if (std::fabs(b) > kNearlyEqualTolerance) r[0] = inside(-c / (2 * b));
    return;
  }
  // 3a t^2 + 2b t + c = 0.
  const double disc = 4 * b * b - 12 * a * c;
  // Without two distinct real roots y has no turning point, and the inflection is left out too.
  // The negated test also catches NaN before the square root.
  if (!(disc > 0)) return;
  const double root = std::sqrt(disc);
  double t1 = (-2 * b - root) / (6 * a), t2 = (-2 * b + root) / (6 * a);
  if (t1 > t2) std::swap(t1, t2);
  r[0] = inside(t1);
  // The inflection lies midway between the two roots, so the slots stay in rising order.
  r[1] = inside(-b / (3 * a));
  r[2] = inside(t2);
}

namespace {

int32_t Direction(const WidthRamp& r) {
  return r.endValue > r.startValue ? 1 : r.endValue < r.startValue ? -1 : 0;
}

void SetStart(WidthRamp* r, double value, double distance, const PathPlace& at) {
  r->startValue = value;
  r->startDistance = distance;
  r->startT = at.t;
  r->startSegment = at.segment;
}

void SetEnd(WidthRamp* r, double value, double distance, const PathPlace& at) {
  r->endValue = value;
  r->endDistance = distance;
  r->endT = at.t;
  r->endSegment = at.segment;
}

PathPlace StartOf(const WidthRamp& r) { return PathPlace{r.startSegment, r.startT}; }
PathPlace EndOf(const WidthRamp& r) { return PathPlace{r.endSegment, r.endT}; }

WidthRamp MakeRamp(double v0, double d0, const PathPlace& at0, const ImageSampleRecord& end) {
  WidthRamp r{};
  SetStart(&r, v0, d0, at0);
  SetEnd(&r, end.value, end.distance, PathPlace{end.segment, end.t});
  return r;
}

// Joins two overlapping ramps at their meeting point X, sampled there; for
// narrow bumps the value is lowered towards the outer value.
void JoinRamps(WidthRamp* first, WidthRamp* second, double secondShift, const MainPath& path,
               ImageSampleStack* stack, double rampSum) {
  const double s1 = first->startDistance, e1 = first->endDistance;
  const double s2 = second->startDistance + secondShift, e2 = second->endDistance + secondShift;
  // A ramp without length has no slope to intersect, and two of them would make the divisor below
  // zero. It is moved onto its neighbour's near end and keeps its own values.
  if (e1 - s1 <= 0) {
    first->startDistance = first->endDistance = s2;
    first->startT = first->endT = second->startT;
    first->startSegment = first->endSegment = second->startSegment;
    return;
  }
  if (e2 - s2 <= 0) {
    second->startDistance = second->endDistance = e1 - secondShift;
    second->startT = second->endT = first->endT;
    second->startSegment = second->endSegment = first->endSegment;
    return;
  }
  // X divides the span from s1 to e2 in proportion to the two lengths, so both ramps are shortened
  // by the same factor. Ramps 0 to 10 and 6 to 12 meet at (0 * 6 + 10 * 12) / 16 = 7.5, which is
  // 0.75 of each length.
  const double x = (s1 * (e2 - s2) + (e1 - s1) * e2) / ((e1 - s1) + (e2 - s2));
  const PathPlace at = path.Locate(x);
  const PathPoint p = path.Point(at);
  double value = SampleStackAt(stack, p.x, p.y, kWidthSampleQuantum);
  if (rampSum > 0) {
    // m is the level between the ramps and y the outer level it is pulled towards; if m lies
    // between both outer levels, y is the first ramp's start. The result replaces the sampled
    // value. With m = 1, y = 0, a span of 5 and a rampSum of 10, the value becomes 0.5.
    const double m = (first->endValue + second->startValue) / 2;
    double y = second->endValue;
    if ((first->startValue - m) * (y - m) < 0) y = first->startValue;
    value = (e2 - s1) * (m - y) / rampSum + y;
  }
  SetEnd(first, value, x, at);
  // The second ramp's distances are stored without the shift, so it is taken off again; the place
  // on the path is the same for both ramps.
  SetStart(second, value, x - secondShift, at);
}

}  // namespace

// Condenses samples, expected in path order, into ramps in out and returns the value in force
// before the first of them. With fewer than three samples out stays empty and the returned value
// holds for the whole path. The stack must still be initialised, because joining ramps samples the
// images again.
double SplinePoints::BuildWorkingWidthPoints(const std::vector<ImageSampleRecord>& samples,
                                             std::vector<WidthRamp>* out, const XElement* element, int32_t,
                                             ImageSampleStack* stack) const {
  out->clear();
  const size_t n = samples.size();
  if (n == 0) return 0;
  if (n < 3) return samples[0].value;
  const XNumismaticParams p = SanitisedParams(itsNumismatics);
  const MainPath path(this, element);
  std::vector<WidthRamp>& ramps = *out;

  // 1. Grouping the samples into runs of one direction.
  double runValue = samples[0].value, runDistance = samples[0].distance;
  PathPlace runAt{samples[0].segment, samples[0].t};
  int32_t direction = 0;
  // Samples further apart than half the ramp width for the current direction belong to separate
  // runs. An unchanged value keeps the threshold of the last change.
  double threshold = p.NumStartWidth / 2;
  size_t current = 0;
  for (size_t j = 1; j < n; ++j) {
    const ImageSampleRecord& c = samples[current];
    const ImageSampleRecord& next = samples[j];
    if (next.value > c.value) threshold = p.NumStartWidth / 2;
    else if (next.value < c.value) threshold = p.NumEndWidth / 2;
    // Until a value differs from the first one the run's start moves along with the samples, so a
    // ramp begins where the change is seen and not at the path's start.
    if (direction == 0) {
      runDistance = next.distance;
      runAt = PathPlace{next.segment, next.t};
      direction = next.value > runValue ? 1 : next.value < runValue ? -1 : 0;
    } else if (next.distance - runDistance > threshold) {
      // The run ends at the sample before the distance was exceeded. With values 0, 1, 1 at 0, 10,
      // 100 and a threshold of 4, the gap of 90 closes a ramp from 0 to 1 that starts and ends at
      // 10; step 6 gives it its length.
      ramps.push_back(MakeRamp(runValue, runDistance, runAt, c));
      runValue = c.value;
      runDistance = next.distance;
      runAt = PathPlace{next.segment, next.t};
      if (next.value > c.value) direction = 1;
      else if (next.value < c.value) direction = -1;
    } else {
      const int32_t turn = next.value > c.value ? 1 : next.value < c.value ? -1 : 0;
      // A reversal within the threshold splits the run at the previous sample, so the two ramps
      // share that turning point.
      if (turn != 0 && turn != direction) {
        ramps.push_back(MakeRamp(runValue, runDistance, runAt, c));
        runValue = c.value;
        runDistance = c.distance;
        runAt = PathPlace{c.segment, c.t};
        direction = turn;
      }
    }
    current = j;
  }
  if (ramps.empty()) return samples[n - 1].value;
  // The last run is still open when the samples end; it becomes a ramp if the path closes on
  // another value than the last ramp reached.
  if (samples[n - 1].value != ramps.back().endValue) ramps.push_back(MakeRamp(runValue, runDistance, runAt, samples[n - 1]));

  // 3. Bumps narrower than the ignore width vanish.
  for (size_t i = 0; i + 1 < ramps.size();) {
    WidthRamp& a = ramps[i];
    const WidthRamp& b = ramps[i + 1];
    const int32_t da = Direction(a), db = Direction(b);
    // The index stays put after a merge, so the merged ramp is tested against its new neighbour. A
    // rise 0 to 1 at 10 and a fall back to 0 at 12, with an ignore width of 5, merge because 12 -
    // 10 < 5.
    if (da != 0 && db == -da && b.endDistance - a.startDistance < p.NumIgnoreWidth) {
      const bool returns = b.endValue == a.startValue;
      SetEnd(&a, b.endValue, b.endDistance, EndOf(b));
      // A bump that returns to its starting value shrinks to a point without change, which step 4
      // removes unless it is the first ramp.
      if (returns) SetStart(&a, a.startValue, b.endDistance, EndOf(b));
      ramps.erase(ramps.begin() + long(i) + 1);
    } else {
      ++i;
    }
  }
  // 4. Ramps without a change go, except the first.
  for (size_t i = ramps.size(); i-- > 1;)
    if (ramps[i].startValue == ramps[i].endValue) ramps.erase(ramps.begin() + long(i));
  // 5. Short neighbours of one direction become one ramp.
  for (size_t i = 0; i + 1 < ramps.size();) {
    // For two rises from 0 to 0.5 to 1 that together span less than NumStartWidth, one ramp from 0
    // to 1 remains. Ramps left apart here could overlap once step 6 lengthens them.
    WidthRamp& a = ramps[i];
    const WidthRamp& b = ramps[i + 1];
    const int32_t d = Direction(a);
    const double limit = d > 0 ? p.NumStartWidth : p.NumEndWidth;
    if (d != 0 && Direction(b) == d && b.endDistance - a.startDistance < limit) {
      SetEnd(&a, b.endValue, b.endDistance, EndOf(b));
      ramps.erase(ramps.begin() + long(i) + 1);
    } else {
      ++i;
    }
  }
  // 6. Every ramp is at least as long as its kind asks, centred on its middle.
  for (WidthRamp& r : ramps) {
    const int32_t d = Direction(r);
    if (d == 0) continue;
    const double want = d > 0 ? p.NumStartWidth : p.NumEndWidth;
    const double length = r.endDistance - r.startDistance;
    if (!(length < want)) continue;
    // A ramp at 10 with a wanted length of 8 becomes 6 to 14. Near the path's ends the distances
    // may drop below 0 or pass the length; step 9 relies on this to recognise ramps that cross the
    // seam.
    const double middle = (r.startDistance + r.endDistance) / 2;
    r.startDistance = middle - want / 2;
    r.endDistance = middle + want / 2;
    const PathPlace a = path.Locate(r.startDistance), b = path.Locate(r.endDistance);
    r.startT = a.t;
    r.startSegment = a.segment;
    r.endT = b.t;
    r.endSegment = b.segment;
  }
  const double rampSum = p.NumStartWidth + p.NumEndWidth;
  // 7, 8. Overlapping neighbours meet at one point.
  for (size_t i = 0; i + 1 < ramps.size(); ++i)
    if (ramps[i].endDistance > ramps[i + 1].startDistance)
      JoinRamps(&ramps[i], &ramps[i + 1], 0, path, stack, rampSum);
  // 9. Closed paths: ramps before the seam go to the end, and the last and
  // first ramps meet across it.
  const double length = path.Length();
  if (path.Closed() && length > 0) {
    // The counter bounds the loop even if ramps still start below 0 after the shift. On a path of
    // length 100, a ramp from -3 to 5 moves to the back as 97 to 105, which keeps the list in
    // distance order.
    size_t moved = 0;
    while (moved < ramps.size() && ramps.front().startDistance < 0) {
      WidthRamp r = ramps.front();
      ramps.erase(ramps.begin());
      r.startDistance += length;
      r.endDistance += length;
      ramps.push_back(r);
      ++moved;
    }
    // The first ramp is compared one lap later: with length 100, a last ramp ending at 105
    // overlaps a first one starting at 2, since 105 > 102. If they meet before the seam, the first
    // ramp's start distance becomes negative.
    if (ramps.size() >= 2 && ramps.back().endDistance > ramps.front().startDistance + length)
      JoinRamps(&ramps.back(), &ramps.front(), length, path, stack, rampSum);
  }
  // 10. Positions in order along the path.
  for (size_t i = 0; i < ramps.size(); ++i) {
    WidthRamp& r = ramps[i];
    // A ramp over the seam rightly ends at an earlier place than it starts, so the ordering below
    // would destroy it.
    const bool crossesSeam = path.Closed() && (r.startDistance < 0 || r.endDistance > length);
    if (crossesSeam) continue;
    // Only the places are corrected, not the distances. The start is pulled up to the previous
    // ramp's end first, as that may put it past its own end, which the next check then repairs. A
    // previous ramp over the seam gives no usable order.
    if (i > 0 && Before(StartOf(r), EndOf(ramps[i - 1])) &&
        !(path.Closed() && ramps[i - 1].endDistance > length)) {
      r.startSegment = ramps[i - 1].endSegment;
      r.startT = ramps[i - 1].endT;
    }
    if (Before(EndOf(r), StartOf(r))) {
      r.endSegment = r.startSegment;
      r.endT = r.startT;
    }
  }
  return ramps.front().startValue;
}

namespace {

// The run-in and run-out handle factors.
double HandleFactor(int32_t type, double size) {
  double f = (type == 0 || type == 4) ? 0 : type == 1 ? size * 0.5 : size * 0.75;
  // Small nonzero factors are raised to 0.01 with their sign kept, while exactly 0 stays 0 and
  // leaves the handle on its end point.
  if (f > 0 && f < 0.01) f = 0.01;
  if (f < 0 && f > -0.01) f = -0.01;
  return f;
}

// The ramp's cubic with its widths, prepared.
PathSegment RampCurve(const MainPath& path, const Shifter& shift, const WidthRamp& r, const XNumismaticParams& p) {
  // Both ends are shifted by their own values and the handles follow the main path's tangents
  // there, so the ramp can leave and join the neighbouring stretches smoothly.
  const PathPlace a = StartOf(r), b = EndOf(r);
  PathSegment s{};
  s.p0 = shift.Moved(a, r.startValue);
  s.p3 = shift.Moved(b, r.endValue);
  // Handle lengths scale with the chord: for a chord of 8, c is 6, and type 1 with size 1 has
  // factor 0.5, so each handle is 3 long.
  const double c = 0.75 * std::hypot(s.p3.x - s.p0.x, s.p3.y - s.p0.y);
  const int32_t d = Direction(r);
  double startFactor = 0, endFactor = 0;
  // Types 2 and 3 bend one end: 2 the end with the higher value, 3 the one with the lower. The
  // start and end roles are therefore swapped between rise and fall. Other types besides 1 get no
  // handles and give a straight ramp.
  if (d > 0) {
    const double f = HandleFactor(p.NumStartType, p.NumStartSize);
    if (p.NumStartType == 1 || p.NumStartType == 3) startFactor = f;
    if (p.NumStartType == 1 || p.NumStartType == 2) endFactor = f;
  } else if (d < 0) {
    const double f = HandleFactor(p.NumEndType, p.NumEndSize);
    if (p.NumEndType == 1 || p.NumEndType == 2) startFactor = f;
    if (p.NumEndType == 1 || p.NumEndType == 3) endFactor = f;
  }
  const PathPoint ta = path.Tangent(a), tb = path.Tangent(b);
  s.p1 = PathPoint{s.p0.x + ta.x * startFactor * c, s.p0.y + ta.y * startFactor * c};
  s.p2 = PathPoint{s.p3.x - tb.x * endFactor * c, s.p3.y - tb.y * endFactor * c};
  double w1, w2;
  path.Widths(a, &w1, &w2);
  // Half of the extra width goes to each side, so a value of 1 adds NumLineWidth in total.
  s.startWidth1 = w1 + r.startValue * p.NumLineWidth / 2;
  s.startWidth2 = w2 + r.startValue * p.NumLineWidth / 2;
  path.Widths(b, &w1, &w2);
  s.endWidth1 = w1 + r.endValue * p.NumLineWidth / 2;
  s.endWidth2 = w2 + r.endValue * p.NumLineWidth / 2;
  PrepareSegment(&s, nullptr, nullptr, nullptr, nullptr);
  return s;
}

PathPoint CubicPoint(const PathSegment& s, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return PathPoint{a * s.p0.x + b * s.p1.x + c * s.p2.x + d * s.p3.x, a * s.p0.y + b * s.p1.y + c * s.p2.y + d * s.p3.y};
}

PathPoint CubicDerivative(const PathSegment& s, double t) {
  const double u = 1 - t;
  return PathPoint{3 * u * u * (s.p1.x - s.p0.x) + 6 * u * t * (s.p2.x - s.p1.x) + 3 * t * t * (s.p3.x - s.p2.x),
                   3 * u * u * (s.p1.y - s.p0.y) + 6 * u * t * (s.p2.y - s.p1.y) + 3 * t * t * (s.p3.y - s.p2.y)};
}

// The piece of a cubic between two parameters.
PathSegment SubCurve(const PathSegment& s, double t0, double t1) {
  PathSegment out{};
  // A handle is a third of the derivative times the parameter span, which reproduces the cubic
  // exactly; for 0 to 1 the original handles come back. Widths stay zero here and are set by the
  // caller.
  const double f = (t1 - t0) / 3;
  const PathPoint d0 = CubicDerivative(s, t0), d1 = CubicDerivative(s, t1);
  out.p0 = CubicPoint(s, t0);
  out.p3 = CubicPoint(s, t1);
  out.p1 = PathPoint{out.p0.x + d0.x * f, out.p0.y + d0.y * f};
  out.p2 = PathPoint{out.p3.x - d1.x * f, out.p3.y - d1.y * f};
  return out;
}

// The extrema of a cubic about its own chord, in order.
std::vector<double> ExtremaCuts(const PathSegment& s) {
  PathPoint q[4] = {s.p0, s.p1, s.p2, s.p3};
  // With the chord turned onto the axis, y measures the distance from the chord, so the extrema
  // are where the curve bulges most. The work is done on a copy of the points.
  AlignSegmentToAxis(q, s.p0, s.p3);
  double r[3];
  CubicExtremaParameters(q, r);
  std::vector<double> cuts;
  for (double t : r)
    if (t > 0) cuts.push_back(t);
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

// The cut parameters of a ramp written with widths: its extrema, and one more
// before the first and after the last when the outer pieces have their own.
std::vector<double> RampCuts(const PathSegment& s) {
  std::vector<double> cuts = ExtremaCuts(s);
  if (cuts.empty()) return cuts;
  const double first = cuts.front(), last = cuts.back();
  const std::vector<double> before = ExtremaCuts(SubCurve(s, 0, first));
  // Parameters found on an outer piece are mapped back to the whole curve: with a first cut at
  // 0.2, an inner 0.5 becomes 0.1; with a last cut at 0.8, it becomes 0.9.
  if (!before.empty()) cuts.insert(cuts.begin(), before.front() * first);
  const std::vector<double> after = ExtremaCuts(SubCurve(s, last, 1));
  if (!after.empty()) cuts.push_back(last + after.back() * (1 - last));
  return cuts;
}

}  // namespace

// Reads the main path, samples the images, builds the ramps and writes the result to buffer 2 as
// constant stretches alternating with ramp curves. Returns 1 when sampling was stopped, 0 when
// there is nothing to apply, and otherwise the run's answer. Exits after the stack is set up must
// release it.
int32_t SplinePoints::CreateOfImageWorking(const XElement* element, CPtrArray<XElement>* images, bool close,
                                           bool stopFlagInUse, CDocument* document) {
  static const char kName[] = "CreateOfImageWorking";
  ClearBuffer(2);
  AllocateBuffer(2, 0);
  // The main buffer's segments and bounds as the walk reads them.
  UpdateCurveBounds(1, element, nullptr);
  const XNumismaticParams p = SanitisedParams(itsNumismatics);
  const MainPath path(this, element);
  if (path.Count() <= 0 || !IsNumismaticsActive(&p)) return 0;

  ImageSampleStack stack;
  InitImageSampleStack(&stack, images, 0, itsRange.rangeFlag, p.NumSampleSize);
  std::vector<ImageSampleRecord> samples;
  if (SampleImagesAlongPath(&samples, element, 1, &stack, stopFlagInUse, document) == 1) {
    ReleaseImageSampleStack(&stack);
    return 1;
  }
  if (samples.empty()) {
    ReleaseImageSampleStack(&stack);
    return 0;
  }
  std::vector<WidthRamp> ramps;
  // The stack is released after this call and not straight after sampling, because joining
  // overlapping ramps reads it.
  double value = BuildWorkingWidthPoints(samples, &ramps, element, 1, &stack);
  ReleaseImageSampleStack(&stack);

  ShiftedRun run(this, path, p, itsWidthMode, kName, ramps.size(), stopFlagInUse, document);
  const int32_t widthMode = run.WidthMode();
  WorkWriter& writer = run.Writer();
  const PathSegment* main = path.Segment(0);

  // The walk starts at the path's start, or, when a ramp crosses the seam of
  // a closed path, at that ramp's end with the value of the ramp after it.
  PathPlace at{0, 0};
  size_t firstRamp = 0;
  if (!ramps.empty()) {
    value = ramps.front().startValue;
    const bool frontWraps = path.Closed() && ramps.front().startDistance < 0;
    const bool backWraps = path.Closed() && ramps.back().endDistance > path.Length();
    // Starting behind the wrapping ramp lets it be written last, in one piece, instead of being
    // split at the seam.
    if (frontWraps || backWraps) {
      const size_t w = frontWraps ? 0 : ramps.size() - 1;
      at = EndOf(ramps[w]);
      at.segment = path.CheckIndex(at.segment, kName);
      value = ramps.size() > 1 ? ramps[(w + 1) % ramps.size()].startValue : ramps[w].endValue;
      if (frontWraps) firstRamp = 1;
    }
  }
  bool crossed = false;
  // When the front ramp wraps, the index runs one past the end and the modulo brings that ramp in
  // last: three ramps are written in the order 1, 2, 0.
  for (size_t i = firstRamp; i < ramps.size() + (firstRamp ? 1 : 0) && !crossed; ++i) {
    WidthRamp r = ramps[i % ramps.size()];
    r.startSegment = path.CheckIndex(r.startSegment, kName);
    r.endSegment = path.CheckIndex(r.endSegment, kName);
    const PathPlace start = StartOf(r), end = EndOf(r);
    // A ramp without change or length would write an empty curve; the walk's place and value are
    // left as they were.
    if (r.startValue == r.endValue && r.startSegment == r.endSegment && r.startT == r.endT) continue;
    const bool startsBehind = Before(start, at);
    if (!startsBehind) run.ConstantsTo(&at, &start, value);
    const PathSegment curve = RampCurve(path, run.Shift(), r, p);
    const int32_t noWidth = main[r.endSegment].noWidth;
    // In the sides mode the curve is cut at its bulges and inflection, so each piece gets widths
    // evaluated at its own ends; in other modes it is written whole.
    const std::vector<double> cuts = widthMode == kWidthModeSides ? RampCuts(curve) : std::vector<double>{};
    if (cuts.empty()) {
      writer.Write(curve, noWidth);
    } else {
      double t0 = 0;
      for (size_t c = 0; c <= cuts.size(); ++c) {
        const double t1 = c < cuts.size() ? cuts[c] : 1.0;
        // Cuts that do not advance are skipped without moving t0, so no piece is empty and none of
        // the curve is lost. The extra round after the last cut writes the rest up to 1.
        if (!(t1 > t0)) continue;
        PathSegment piece = SubCurve(curve, t0, t1);
        // Widths are read from the whole curve at the cut parameters, so neighbouring pieces agree
        // where they meet.
        EvaluateWidth(element, &curve, &piece.startWidth1, &piece.startWidth2, t0);
        EvaluateWidth(element, &curve, &piece.endWidth1, &piece.endWidth2, t1);
        writer.Write(piece, noWidth);
        t0 = t1;
      }
    }
    run.Poll();
    // Reaching a place behind the walk or the ramp's own start means the ramp has passed the seam.
    // The path is then complete, and a closing constant stretch would cover it twice.
    crossed = startsBehind || Before(end, start) || Before(end, at);
    at = end;
    value = r.endValue;
  }
  if (!crossed) {
    // A ramp ending exactly at a segment's end continues at the start of the next one, so the last
    // constant stretch does not begin with an empty piece.
    if (at.t >= 1 && at.segment < path.Count()) {
      ++at.segment;
      at.t = 0;
    }
    run.ConstantsTo(&at, nullptr, value);
  }
  run.Finish(close);
  return run.Answer();
}
