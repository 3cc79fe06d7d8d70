/*
 * Holds a tone curve as points in 0..1 and evaluates it as a step, a polyline or a natural cubic
 * spline. The cubic form relies on second derivatives cached in the points, so code that changes a
 * point must call ComputeSecondDerivatives before Evaluate is used. Stored y values are unscaled:
 * AxisYScale is applied on the way out, and MovePoint divides it out on the way in. The writer and
 * reader at the end turn a curve into a list of points followed by optional keys, whose order both
 * must share.
 */
#include "images/CorrectionSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/Numbers.h"
#include "foundation/ScaledNumbers.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XCorrectionSpline)

namespace {

constexpr double kCurveTolerance = kNearlyEqualTolerance;

// Used in place of == where a tiny rounding difference should not make two curves count as
// different.
bool Differs(double a, double b) {
  return std::fabs(a - b) > kCurveTolerance;
}

// The slope over an interval; an interval of no width (or not a number)
// adds none.
double Slope(double y0, double y1, double h) {
  return h > 0 ? (y1 - y0) / h : 0.0;
}

}  // namespace

XCorrectionSpline::XCorrectionSpline() {
  Reset(-1);
}

XCorrectionSpline::XCorrectionSpline(const XCorrectionSpline& other) {
  CopyFrom(&other, 0);
}

// The name object belongs to this curve alone; copies allocate their own and assign the text.
XCorrectionSpline::~XCorrectionSpline() {
  delete SpotColorName;
}

// The factor that Evaluate and the point accessors apply. A scale that is zero, negative or not a
// number acts as 1, which also keeps the division in MovePoint valid.
double XCorrectionSpline::ActiveScale() const {
  return AxisYScale != 1 && AxisYScale > 0 ? AxisYScale : 1.0;
}

void XCorrectionSpline::SetNeutralPoints() {
  itsPoints.assign(2, XCorrectionPoint{});
  itsPoints[1].x = 1;
  itsPoints[1].y = 1;
}

// Presets 0, 2 and 3 give a step curve with both points at y 0.5; other values, such as -1, give
// the straight line from (0, 0) to (1, 1). The spot colour search is cleared in either case.
void XCorrectionSpline::Reset(int32_t preset) {
  CurveType = kCurveCubic;
  DoForceMinVal = 0;
  ForcedMinValue = 0;
  ZeroToZero = 0;
  ZeroToZeroValue = 0;
  AxisYScale = 1;
  SetNeutralPoints();
  if (preset == 0 || preset == 2 || preset == 3) {
    CurveType = kCurveStep;
    ZeroToZero = 1;
    itsPoints[0].y = 0.5;
    itsPoints[1].y = 0.5;
  }
  ComputeSecondDerivatives();
  ClearSpotColorSearch();
}

// The second derivatives need no test here, because they follow from the points. With ignoreSpot
// the spot colour is left out of the answer, so a neutral curve that carries a colour name still
// counts as neutral.
bool XCorrectionSpline::IsIdentity(int32_t mode, bool ignoreSpot) const {
  if (itsPoints.size() != 2 || DoForceMinVal != 0 || ForcedMinValue != 0 || ZeroToZeroValue != 0 ||
      AxisYScale != 1) {
    return false;
  }
  const XCorrectionPoint& a = itsPoints[0];
  const XCorrectionPoint& b = itsPoints[1];
  if (mode != 0) {
    if (CurveType != kCurveCubic || ZeroToZero != 0) return false;
    if (a.x != 0 || a.y != 0 || b.x != 1 || b.y != 1) return false;
  } else {
    if (CurveType != kCurveStep || ZeroToZero != 1) return false;
    if (a.x != 0.5 || a.y != 0.5 || b.x != 1 || b.y != 1) return false;
  }
  if (ignoreSpot) return true;
  return SpotColorSearch == 0 && (SpotColorName == nullptr || SpotColorName->IsEmpty());
}

void XCorrectionSpline::ClearSpotColorSearch() {
  SpotColorSearch = 0;
  if (SpotColorName == nullptr) SpotColorName = new xCFStringHandler();
  SpotColorName->Clear();
}

// A null source resets this curve. A nonzero mode copies the shape but keeps this curve's own spot
// colour. The points bring their solved second derivatives with them, so nothing is computed
// again.
void XCorrectionSpline::CopyFrom(const XCorrectionSpline* other, int32_t mode) {
  if (other == nullptr) {
    Reset(-1);
    return;
  }
  if (other == this) return;
  CurveType = other->CurveType;
  DoForceMinVal = other->DoForceMinVal;
  ForcedMinValue = other->ForcedMinValue;
  ZeroToZero = other->ZeroToZero;
  ZeroToZeroValue = other->ZeroToZeroValue;
  AxisYScale = other->AxisYScale;
  itsPoints = other->itsPoints;
  if (mode == 0) {
    SpotColorSearch = other->SpotColorSearch;
    if (SpotColorName == nullptr) SpotColorName = new xCFStringHandler();
    SpotColorName->Assign(other->SpotColorName);
  }
}

bool XCorrectionSpline::IsDifferent(const XCorrectionSpline* other) const {
  if (other == nullptr) return true;
  // Unequal point counts end the comparison here, which keeps the index into the other curve's
  // points in range below.
  if (CurveType != other->CurveType || DoForceMinVal != other->DoForceMinVal ||
      ZeroToZero != other->ZeroToZero || itsPoints.size() != other->itsPoints.size() ||
      SpotColorSearch != other->SpotColorSearch) {
    return true;
  }
  if (Differs(ForcedMinValue, other->ForcedMinValue) || Differs(ZeroToZeroValue, other->ZeroToZeroValue) ||
      Differs(AxisYScale, other->AxisYScale)) {
    return true;
  }
  for (size_t i = 0; i < itsPoints.size(); ++i) {
    const XCorrectionPoint& a = itsPoints[i];
    const XCorrectionPoint& b = other->itsPoints[i];
    if (Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.secondDerivative, b.secondDerivative))
      return true;
  }
  if (SpotColorName == nullptr) return false;
  // A missing name and an empty name on the other curve count as the same.
  const bool otherEmpty = other->SpotColorName == nullptr || other->SpotColorName->IsEmpty();
  if (otherEmpty) return !SpotColorName->IsEmpty();
  return !SpotColorName->IsEqualTo(other->SpotColorName);
}

// Takes n doubles as x, y pairs: {0, 0, 0.5, 0.7, 1, 1} with n = 6 makes three points. The reset
// comes first, so null, empty or odd input leaves a neutral curve instead of the old one. The
// order of x is not checked.
void XCorrectionSpline::SetPoints(const double* values, int32_t n) {
  Reset(-1);
  if (values == nullptr || n <= 0 || n % 2 != 0) return;
  if (n / 2 < 2) return;  // a curve needs two points: it stays neutral
  itsPoints.assign(size_t(n / 2), XCorrectionPoint{});
  for (int32_t i = 0; i < n / 2; ++i) {
    itsPoints[size_t(i)].x = values[2 * i];
    itsPoints[size_t(i)].y = values[2 * i + 1];
  }
  ComputeSecondDerivatives();
}

// Solves for the second derivatives M with one forward and one backward pass. Each inner row reads
// lower * M[i-1] + 2 * M[i] + upper * M[i+1] = rightHandSide, and both ends are held at 0. For (0,
// 0), (0.5, 0.7), (1, 1) the slopes are 1.4 and 0.6, so the middle right side is 6 * (0.6 - 1.4) /
// 1 = -4.8, its diagonal is 2, and M comes out as 0, -2.4, 0.
void XCorrectionSpline::ComputeSecondDerivatives() {
  const size_t n = itsPoints.size();
  if (n == 0) return;
  if (n == 1) {
    itsPoints[0].secondDerivative = 0;
    return;
  }
  std::vector<XCorrectionPoint>& p = itsPoints;
  p[0].upper = 0;
  p[0].rightHandSide = 0;
  p[0].diagonal = 2;
  p[0].eliminated = 0;
  for (size_t i = 1; i + 1 < n; ++i) {
    const double h0 = p[i].x - p[i - 1].x;
    const double h1 = p[i + 1].x - p[i].x;
    const double span = p[i + 1].x - p[i - 1].x;
    if (span > 0) {
      p[i].upper = h1 > 0 ? h1 / span : 0.0;
      p[i].rightHandSide = 6 * (Slope(p[i].y, p[i + 1].y, h1) - Slope(p[i - 1].y, p[i].y, h0)) / span;
    } else {
      p[i].upper = 0;
      p[i].rightHandSide = 0;
    }
  }
  // An upper of 1 makes lower 0 in the last row, so it reads 2 * M = 0 and fixes the far end
  // without a row of its own kind.
  p[n - 1].upper = 1;
  p[n - 1].rightHandSide = 0;
  // The lower coefficient 1 - c lies in 0..1 with c, so every diagonal stays
  // at 1 or more: nothing below divides by zero.
  for (size_t i = 1; i < n; ++i) {
    const double lower = 1 - p[i].upper;
    p[i].diagonal = 2 - lower * p[i - 1].upper / p[i - 1].diagonal;
    p[i].eliminated = p[i].rightHandSide - lower * p[i - 1].eliminated / p[i - 1].diagonal;
  }
  p[n - 1].secondDerivative = p[n - 1].eliminated / p[n - 1].diagonal;
  // Testing before the decrement lets the unsigned index reach 0 and stop there without wrapping
  // round.
  for (size_t i = n - 1; i-- > 0;) {
    p[i].secondDerivative = (p[i].eliminated - p[i].upper * p[i + 1].secondDerivative) / p[i].diagonal;
  }
}

// Moves the scale into the points without changing the evaluated curve, since each curve type is
// linear in y: y 0.3 with scale 2 becomes 0.6 with scale 1. A scale that ActiveScale would ignore
// is left alone.
void XCorrectionSpline::BakeAxisYScale() {
  if (AxisYScale == 1 || !(AxisYScale > 0)) return;
  for (XCorrectionPoint& point : itsPoints) point.y *= AxisYScale;
  ComputeSecondDerivatives();
  AxisYScale = 1;
}

void XCorrectionSpline::InvertValues() {
  // Mirrors the stored y, before AxisYScale is applied. To mirror the scaled curve, bake the scale
  // first.
  for (XCorrectionPoint& point : itsPoints) point.y = 1 - point.y;
  ComputeSecondDerivatives();
}

double XCorrectionSpline::Evaluate(double x) const {
  const size_t n = itsPoints.size();
  if (n < 2) return 0;
  const std::vector<XCorrectionPoint>& p = itsPoints;
  size_t i = 0;
  while (i + 1 < n - 1 && !(p[i + 1].x > x)) ++i;
  // This test comes before the forced minimum, so inputs at or below the limit give 0 even when
  // DoForceMinVal is set.
  if (ZeroToZero != 0 && x <= ZeroToZeroValue) return 0;
  const XCorrectionPoint& a = p[i];
  const XCorrectionPoint& b = p[i + 1];
  const double h = b.x - a.x;
  double value;
  if (CurveType == kCurveStep) {
    // The segment search moves on as soon as x reaches the next point, so b.y is taken only at or
    // beyond the last point; elsewhere the value of the left point holds.
    value = x >= b.x ? b.y : a.y;
  } else if (CurveType == kCurvePolyline) {
    value = h == 0 ? b.y : a.y + (b.y - a.y) * (x - a.x) / h;
  } else if (h == 0) {
    value = b.y;
  } else {
    const double A = b.x - x;
    const double B = x - a.x;
    // The cubic terms bend the straight line between the two points. On the curve (0, 0), (0.5,
    // 0.7), (1, 1) at x = 0.25, A and B are 0.25 and h is 0.5: -0.0125 from the right cubic term
    // plus 0.8 * 0.5 gives 0.3875, where a straight line gives 0.35.
    value = a.secondDerivative * A * A * A / (6 * h) + b.secondDerivative * B * B * B / (6 * h) +
            (a.y - a.secondDerivative * h * h / 6) * A / h + (b.y - b.secondDerivative * h * h / 6) * B / h;
  }
  value *= ActiveScale();
  // The minimum applies to the scaled value and is itself limited to 0..1 by the lines after it.
  if (DoForceMinVal != 0 && value <= ForcedMinValue) value = ForcedMinValue;
  if (!(value > 0)) return 0;  // a value that is not a number counts as 0
  return value < 1 ? value : 1;
}

// ---------------------------------------------------------------------------
// Point editing

bool XCorrectionSpline::RemovePoint(int32_t index) {
  const int32_t n = GetPointCount();
  // The first and last points cannot be removed, so the curve keeps its ends and at least two
  // points.
  if (n < 3 || index <= 0 || index >= n - 1) return false;
  itsPoints.erase(itsPoints.begin() + index);
  ComputeSecondDerivatives();
  return true;
}

// Takes y as GetPoint reports it: 0.6 under a scale of 2 is stored as 0.3. Returns false when the
// index is bad or nothing changes. It does not check that x stays between the neighbours;
// CanMovePointTo answers that.
bool XCorrectionSpline::MovePoint(int32_t index, double y, double x) {
  const int32_t n = GetPointCount();
  if (index < 0 || index >= n) return false;
  const double stored = y / ActiveScale();
  XCorrectionPoint& point = itsPoints[size_t(index)];
  if (point.x == x && point.y == stored) return false;
  point.x = x;
  point.y = stored;
  // In a step curve the last two points share one y, so moving either carries the other along.
  if (CurveType == kCurveStep && n >= 2) {
    if (index == n - 1) itsPoints[size_t(n - 2)].y = stored;
    if (index == n - 2) itsPoints[size_t(n - 1)].y = stored;
  }
  ComputeSecondDerivatives();
  return true;
}

bool XCorrectionSpline::GetPoint(int32_t index, double* y, double* x) const {
  if (index < 0 || index >= GetPointCount()) return false;
  const XCorrectionPoint& point = itsPoints[size_t(index)];
  // The scaled value is clamped, so a stored 0.7 under a scale of 2 is reported as 1, not 1.4.
  if (y != nullptr) *y = std::clamp(point.y * ActiveScale(), 0.0, 1.0);
  if (x != nullptr) *x = point.x;
  return true;
}

int32_t XCorrectionSpline::FindInsertIndex(double x) const {
  const int32_t n = GetPointCount();
  if (n < 2 || x <= itsPoints[0].x) return -1;
  for (const XCorrectionPoint& point : itsPoints) {
    if (point.x == x) return -1;
  }
  if (x > itsPoints[size_t(n - 1)].x) return n - 1;
  int32_t last = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (itsPoints[size_t(i)].x < x) last = i;
  }
  return last;
}

int32_t XCorrectionSpline::FindPointAtX(double x, double* y) const {
  const int32_t n = GetPointCount();
  if (n < 2) return -1;
  for (int32_t i = 0; i < n; ++i) {
    if (itsPoints[size_t(i)].x == x) {
      if (y != nullptr) GetPoint(i, y, nullptr);
      return i;
    }
  }
  return -1;
}

int32_t XCorrectionSpline::InsertPoint(double y, double x) {
  const int32_t n = GetPointCount();
  // Written as a negated test so that an x that is not a number is refused too. The ends 0 and 1
  // are excluded as well.
  if (n < 2 || !(x > 0 && x < 1)) return -1;
  const int32_t existing = FindPointAtX(x, nullptr);
  // A point already at this x is moved to the new y, because two points with the same x would
  // leave an interval of no width.
  if (existing >= 0) {
    MovePoint(existing, y, x);
    return existing;
  }
  int32_t index = n;
  for (int32_t i = 0; i < n; ++i) {
    if (itsPoints[size_t(i)].x > x) {
      index = i;
      break;
    }
  }
  XCorrectionPoint point;
  point.x = x;
  point.y = std::nan("");  // so that MovePoint always takes the new values
  itsPoints.insert(itsPoints.begin() + index, point);
  // MovePoint unscales y, keeps the last pair of a step curve equal and solves the spline again.
  MovePoint(index, y, x);
  return index;
}

bool XCorrectionSpline::GetPointLimits(int32_t left, int32_t right, double* low, double* high, bool round,
                                       const NumberFormat* format) const {
  const int32_t n = GetPointCount();
  // An index outside the list stands for the edge of the curve's range: 0 on the left, 1 on the
  // right.
  double lo = left >= 0 && left < n ? itsPoints[size_t(left)].x : 0.0;
  double hi = right >= 0 && right < n ? itsPoints[size_t(right)].x : 1.0;
  if (round && format != nullptr) {
    // Formats work in percent, so 0.25 is handed over as 25. The limits are stepped inwards from
    // the rounded neighbours, so they can cross when the neighbours are close; the result is then
    // false.
    lo = StepByNumberFormat(1, format, RoundToNumberFormat(format, lo * 100)) / 100;
    hi = StepByNumberFormat(-1, format, RoundToNumberFormat(format, hi * 100)) / 100;
  }
  if (low != nullptr) *low = lo;
  if (high != nullptr) *high = hi;
  return hi >= lo;
}

int32_t XCorrectionSpline::CheckPointRounding(int32_t index, bool round, const NumberFormat* formatX,
                                              const NumberFormat* formatY) const {
  double x = 0;
  double y = 0;
  // Two negative indices name values that are not points: -3 checks the ZeroToZero limit as an x,
  // -2 the forced minimum as a y. The other coordinate stays 0.
  if (index == -3) {
    x = ZeroToZeroValue;
  } else if (index == -2) {
    y = ForcedMinValue;
  } else if (!GetPoint(index, &y, &x)) {
    return 1;
  }
  if (!round || formatX == nullptr || formatY == nullptr) return 1;
  // The answer is 1 plus 1 when x would change by rounding and plus 2 when y would, so 4 means
  // both. An unknown index or missing format also gives 1.
  int32_t answer = 1;
  if (Differs(RoundToNumberFormat(formatX, x * 100) / 100, x)) answer += 1;
  if (Differs(RoundToNumberFormat(formatY, y * 100) / 100, y)) answer += 2;
  return answer;
}

bool XCorrectionSpline::CanMovePointTo(int32_t index, bool round, const NumberFormat* format,
                                       double x) const {
  const int32_t n = GetPointCount();
  if (index < 0 || index >= n) return false;
  // The end points may move in y but must keep x at exactly 0 and 1.
  if (index == 0) return x == 0;
  if (index == n - 1) return x == 1;
  double low = 0;
  double high = 0;
  if (!GetPointLimits(index - 1, index + 1, &low, &high, round, format)) return false;
  // x is rounded like the limits, so that both are compared on the same grid.
  if (round && format != nullptr) x = RoundToNumberFormat(format, x * 100) / 100;
  return x >= low && x <= high;
}

// ---------------------------------------------------------------------------
// Text record

namespace {

constexpr const char* kPointsEndKey = "%CurvePointsEnd";

void WriteKey(XFileReader* stream, const char* key) {
  stream->WriteText(key, 13, 0);
}

void WriteIntKey(XFileReader* stream, const char* key, int32_t value) {
  WriteKey(stream, key);
  stream->WriteNumber(' ', 0, 0, value);
}

void WriteNumberKey(XFileReader* stream, const char* key, double value) {
  WriteKey(stream, key);
  stream->WriteNumber(' ', 0, 10, value);
}

// Goes back to a reading position passed a token ago.
void ReturnTo(XFileReader* stream, int64_t position) {
  while (stream->GetReadPosition() > position) {
    // Stops at the start of the data too, so the loop ends even if the position cannot be reached.
    if (stream->ReadCharBackward() == XFileReader::kEndOfData) break;
  }
}

// Reads the next token; when it is the key, true. Otherwise the stream goes
// back to where it was, so that the next key (or the owner) can read it.
bool TakeKey(XFileReader* stream, const char* key) {
  const int64_t mark = stream->GetReadPosition();
  char token[XFileReader::kTokenLimit + 1];
  stream->ReadToken(token, 0);
  if (std::strcmp(token, key) == 0) return true;
  ReturnTo(stream, mark);
  return false;
}

}  // namespace

void WriteCorrectionSpline(XFileReader* stream, const char* ownerKey, const XCorrectionSpline* curve) {
  // A neutral line writes nothing at all, not even its owner's key or a spot colour. Below, keys
  // are written only for values that differ from the defaults the reader sets first.
  if (stream == nullptr || curve == nullptr || curve->IsIdentity(-1, true)) return;
  WriteIntKey(stream, ownerKey, curve->GetPointCount());
  for (const XCorrectionPoint& point : curve->GetPoints()) stream->WritePointArray(point.x, point.y);
  WriteKey(stream, kPointsEndKey);
  if (curve->CurveType != kCurveCubic) WriteIntKey(stream, "%CurveType:", curve->CurveType);
  if (curve->ZeroToZero != 0) WriteIntKey(stream, "%ZeroToZero:", curve->ZeroToZero);
  if (curve->DoForceMinVal != 0) WriteIntKey(stream, "%DoForceMinVal:", curve->DoForceMinVal);
  if (curve->ForcedMinValue != 0) WriteNumberKey(stream, "%ForcedMinValue:", curve->ForcedMinValue);
  if (curve->ZeroToZeroValue != 0) WriteNumberKey(stream, "%ZeroToZeroValue:", curve->ZeroToZeroValue);
  if (curve->AxisYScale != 1) WriteNumberKey(stream, "%AxisYScale:", curve->AxisYScale);
  if (curve->SpotColorSearch != 0) WriteIntKey(stream, "%SpotColorSearch:", curve->SpotColorSearch);
  stream->WriteUnicodeKey("%SpotColorNameUnicode:", curve->SpotColorName);
}

void ReadCorrectionSpline(XFileReader* stream, XCorrectionSpline* curve, int32_t count) {
  if (stream == nullptr) return;
  // Expects the owner's key and the count to have been read already. The count is checked before
  // it sizes the point list.
  if (count < 0 || count > kMaxCorrectionSplinePoints) ThrowErrorCode(kMalformedDataError);
  char token[XFileReader::kTokenLimit + 1];
  if (curve != nullptr) {
    curve->CurveType = kCurveCubic;
    curve->DoForceMinVal = 0;
    curve->ForcedMinValue = 0;
    curve->ZeroToZero = 0;
    curve->ZeroToZeroValue = 0;
    curve->AxisYScale = 1;
    curve->ClearSpotColorSearch();
    std::vector<XCorrectionPoint>& points = curve->itsPoints;
    points.assign(size_t(count), XCorrectionPoint{});
    for (XCorrectionPoint& point : points) stream->ReadPointArray(&point.x, &point.y);
    // The spline and every table built from it need increasing x.
    bool increasing = true;
    for (size_t i = 0; i < points.size(); ++i) {
      if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) increasing = false;
      if (i > 0 && !(points[i].x > points[i - 1].x)) increasing = false;
    }
    if (!increasing) {
      // Reset before throwing, so that the caller's curve is left neutral and not holding points
      // that are out of order.
      curve->Reset(-1);
      ThrowErrorCode(kMalformedDataError);
    }
    // A count of 0 or 1 is accepted but cannot form a curve, so the neutral line takes its place.
    if (points.size() < 2) curve->SetNeutralPoints();
    curve->ComputeSecondDerivatives();
    stream->ReadToken(token, 0);
    if (std::strcmp(token, kPointsEndKey) != 0) ThrowErrorCode(kMalformedDataError);
  } else {
    for (;;) {
      // Clearing the token first makes a failed read show up as an empty one, which ends the
      // skipping when the end key never comes.
      token[0] = 0;
      const int result = stream->ReadToken(token, 0);
      if (std::strcmp(token, kPointsEndKey) == 0 || (result != 0 && token[0] == 0)) break;
    }
  }

  // The optional keys, each tried in the writer's order.
  XCorrectionSpline scratch;
  // A skipped record has its optional keys read into the scratch curve, so the stream ends up past
  // them just as for a kept one. Each key is tried once, so one that appears out of order is left
  // unread.
  XCorrectionSpline* target = curve != nullptr ? curve : &scratch;
  if (TakeKey(stream, "%CurveType:")) target->CurveType = stream->ReadInt(0);
  if (TakeKey(stream, "%ZeroToZero:")) target->ZeroToZero = stream->ReadInt(0);
  if (TakeKey(stream, "%DoForceMinVal:")) {
    const double value = stream->ReadDouble(0);
    target->DoForceMinVal =
        std::isfinite(value) ? int32_t(std::clamp(value, -2147483648.0, 2147483647.0)) : 0;
  }
  if (TakeKey(stream, "%ForcedMinValue:")) target->ForcedMinValue = stream->ReadDouble(0);
  if (TakeKey(stream, "%ZeroToZeroValue:")) target->ZeroToZeroValue = stream->ReadDouble(0);
  if (TakeKey(stream, "%AxisYScale:")) target->AxisYScale = stream->ReadDouble(0);
  if (TakeKey(stream, "%SpotColorSearch:")) target->SpotColorSearch = stream->ReadInt(0);
  if (TakeKey(stream, "%SpotColorNameUnicode:")) stream->ReadUnicodeValue(target->SpotColorName, 0);
}
