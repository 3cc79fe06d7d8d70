#include "elements/BaseSquare.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/Recalc.h"
#include "foundation/Numbers.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kSin45 = std::numbers::sqrt2 / 2;

struct CornerFields {
  int32_t type;
  double width;
  double height;
  double comp;
  double angle;
};

CornerFields FieldsOf(const XElement* e, int32_t corner) {
  switch (corner) {
    case kSquareTR:
      return {e->RoundCorners_TR_Type, e->RoundCorners_TR_Width, e->RoundCorners_TR_Height,
              e->RoundCorners_TR_Comp, e->RoundCorners_TR_Angle};
    case kSquareTL:
      return {e->RoundCorners_TL_Type, e->RoundCorners_TL_Width, e->RoundCorners_TL_Height,
              e->RoundCorners_TL_Comp, e->RoundCorners_TL_Angle};
    case kSquareBL:
      return {e->RoundCorners_BL_Type, e->RoundCorners_BL_Width, e->RoundCorners_BL_Height,
              e->RoundCorners_BL_Comp, e->RoundCorners_BL_Angle};
    default:
      return {e->RoundCorners_BR_Type, e->RoundCorners_BR_Width, e->RoundCorners_BR_Height,
              e->RoundCorners_BR_Comp, e->RoundCorners_BR_Angle};
  }
}

bool HasCornerShapes(const XElement* e) {
  if (!e->RoundCorners_Has) return false;
  for (int32_t i = 0; i < 4; ++i) {
    const CornerFields f = FieldsOf(e, i);
    if (f.width > 0 && f.height > 0) return true;
  }
  return false;
}

// Quadrant signs of the corners.
constexpr double kSignX[4] = {1, -1, -1, 1};
constexpr double kSignY[4] = {1, 1, -1, -1};
// Whether the side that leads into the corner is vertical (right or left side).
constexpr bool kInVertical[4] = {true, false, true, false};
// Sides: 0 right, 1 top, 2 left, 3 bottom. The side into and out of a corner.
constexpr int32_t kSideIn[4] = {0, 1, 2, 3};
constexpr int32_t kSideOut[4] = {1, 2, 3, 0};

// The arc of a corner of radius R and sweep fraction f' (the cut, the offset r
// of the centre from the corner along both axes).
void ArcShape(double radius, double fPrime, double* cut, double* r) {
  *cut = radius * std::sin(kPi * fPrime) / kSin45;
  *r = radius * (std::cos(kPi * fPrime) - std::sin(kPi * fPrime)) * kSin45;
}

// Cut lengths, radius and arc data of the corners, limited by the free length
// of their sides.
void BuildCornerShapes(const XElement* e, SquareGeometry* g) {
  const double a = g->A, b = g->B;
  const double sideLength[4] = {2 * b, 2 * a, 2 * b, 2 * a};
  // Cut of each corner along its vertical and its horizontal side.
  double cutV[4] = {0, 0, 0, 0}, cutH[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 4; ++i) {
    SquareCorner& c = g->Corners[i];
    const CornerFields f = FieldsOf(e, i);
    c.Type = f.type;
    // A sweep beyond a full turn has no meaning; such a corner stays sharp.
    if (f.angle == 0 || !(f.width > 0) || !(f.height > 0) || !(std::fabs(f.angle) <= 360)) continue;
    // The neighbours on the two sides of this corner (the corner before it
    // along the vertical side and the one across its horizontal side).
    const int32_t vNeighbour = (i == kSquareTR)   ? kSquareBR
                               : (i == kSquareTL) ? kSquareBL
                               : (i == kSquareBL) ? kSquareTL
                                                  : kSquareTR;
    const int32_t hNeighbour = (i == kSquareTR)   ? kSquareTL
                               : (i == kSquareTL) ? kSquareTR
                               : (i == kSquareBL) ? kSquareBR
                                                  : kSquareBL;
    const double freeV = 2 * b - cutV[vNeighbour];
    const double freeH = 2 * a - cutH[hNeighbour];
    double ov, oh;
    if (f.type != 0) {
      ov = std::min(f.height, freeV);
      oh = std::min(f.width, freeH);
      c.InnerStops = 1;  // the middle
    } else {
      const double sweep = std::fabs(f.angle) / 360;
      const double fPrime = f.angle < 0 ? sweep : 1 - sweep;
      double radius = f.width;
      double cut, r;
      ArcShape(radius, fPrime, &cut, &r);
      const double limited = std::min({cut, freeV, freeH});
      if (limited < cut) {
        const double s = std::sin(kPi * fPrime);
        radius = s > 0 ? limited * kSin45 / s : 0;
        ArcShape(radius, fPrime, &cut, &r);
        cut = limited;
      }
      ov = oh = cut;
      c.Radius = radius;
      c.Sweep = sweep;
      c.Concave = f.angle < 0;
      c.CenterX = kSignX[i] * (a + r);
      c.CenterY = kSignY[i] * (b + r);
      static constexpr double kNegativeBase[4] = {0.75, 0.5, 0.25, 0};
      static constexpr double kPositiveBase[4] = {0.75, 0, 0.25, 0.5};
      c.StartAngle =
          f.angle < 0 ? (0.25 - fPrime) * 0.5 + kNegativeBase[i] : (0.25 - fPrime) * -0.5 + kPositiveBase[i];
      const double degrees = std::fabs(f.angle);
      int32_t k = static_cast<int32_t>(std::trunc(degrees / 45));
      if (std::fmod(degrees, 45) == 0) k -= 1;
      c.InnerStops = std::max(0, k);
    }
    if (!(ov > 0) || !(oh > 0)) {  // nothing left to cut: the corner stays sharp
      c = SquareCorner{};
      c.Type = f.type;
      continue;
    }
    c.Rounded = 1;
    cutV[i] = ov;
    cutH[i] = oh;
    // Linear mode: the corner's share of the perimeter.
    const double arc = f.type == 0 ? kPi * c.Radius * c.Sweep : 0;
    c.Correction = std::max({-0.9999 * ov, -0.9999 * oh, f.comp / 100 * (arc - oh)});
  }
  for (int32_t i = 0; i < 4; ++i) {
    SquareCorner& c = g->Corners[i];
    c.CutIn = kInVertical[i] ? cutV[i] : cutH[i];
    c.CutOut = kInVertical[i] ? cutH[i] : cutV[i];
  }
  // Sides left with no length between their two corners.
  for (int32_t side = 0; side < 4; ++side) {
    const int32_t before = (side + 3) % 4;  // the corner the side leaves
    const int32_t after = side;             // the corner the side leads into
    const double used = g->Corners[before].CutOut + g->Corners[after].CutIn;
    if (used > 0 && sideLength[side] - used <= kNearlyEqualTolerance) g->ZeroSide[side] = 1;
  }
}

void AddStop(SquareGeometry* g, double u, int32_t before, int32_t after) {
  if (g->StopCount >= kSquareMaxStops) return;  // cannot happen: at most 9 stops per corner
  u -= std::floor(u);
  if (u >= 1) u = 0;
  g->Stops[g->StopCount++] = {u, before, after};
}

void AddPiece(SquareGeometry* g, int32_t kind, double u0, double u1, const double* point, double vx,
              double vy) {
  if (!(u1 - u0 > 1e-12) || g->PieceCount >= kSquareMaxPieces) return;
  SquarePiece& p = g->Pieces[g->PieceCount++];
  p.Kind = kind;
  p.U0 = u0;
  p.U1 = u1;
  if (point) {
    p.Point[0] = point[0];
    p.Point[1] = point[1];
  }
  p.Velocity[0] = vx;
  p.Velocity[1] = vy;
}

}  // namespace

void BuildSquareGeometry(const XElement* e, SquareGeometry* g) {
  *g = SquareGeometry{};
  const double a = std::max(0.0, e->Width) / 2;
  const double b = std::max(0.0, e->IsHeight ? e->Height : e->Width) / 2;
  g->A = a;
  g->B = b;
  if (!(a > 0 && b > 0) || !std::isfinite(a) || !std::isfinite(b)) return;
  const bool linear = e->SquareCorners_Linear != 0;

  g->HasCorners = HasCornerShapes(e);
  if (g->HasCorners) BuildCornerShapes(e, g);

  // Corner parameters and side speeds.
  double speedIn[4], speedOut[4];
  if (!linear) {
    const double c1 = std::atan(b / a) / kTwoPi;
    g->C[0] = c1;
    g->C[1] = 0.5 - c1;
    g->C[2] = 0.5 + c1;
    g->C[3] = 1 - c1;
    g->SpeedSide = b / c1;
    g->SpeedTop = a / (0.25 - c1);
  } else {
    const double eTR = g->Corners[kSquareTR].Correction, eTL = g->Corners[kSquareTL].Correction;
    const double eBL = g->Corners[kSquareBL].Correction, eBR = g->Corners[kSquareBR].Correction;
    double p = 2 * (2 * a + 2 * b) + 2 * (eTR + eTL + eBL + eBR);
    if (p == 0) p = 99999;
    g->C[0] = (b + eTR) / p;
    g->C[1] = g->C[0] + (2 * a + eTR + eTL) / p;
    g->C[2] = g->C[1] + (2 * b + eTL + eBL) / p;
    g->C[3] = g->C[2] + (2 * a + eBL + eBR) / p;
    g->SpeedSide = g->SpeedTop = p;
  }
  for (int32_t i = 0; i < 4; ++i) {
    speedIn[i] = kInVertical[i] ? g->SpeedSide : g->SpeedTop;
    speedOut[i] = kInVertical[i] ? g->SpeedTop : g->SpeedSide;
  }

  // Corner ranges and the points where they begin and end.
  for (int32_t i = 0; i < 4; ++i) {
    SquareCorner& c = g->Corners[i];
    const double corner[2] = {kSignX[i] * a, kSignY[i] * b};
    c.Corner = g->C[i];
    const double e1 = linear ? c.Correction : 0;
    c.Start = c.Rounded ? c.Corner - (c.CutIn + e1) / speedIn[i] : c.Corner;
    c.End = c.Rounded ? c.Corner + (c.CutOut + e1) / speedOut[i] : c.Corner;
    // Along the incoming side the cut is measured back from the corner, along
    // the outgoing side forward from it.
    const double inDir[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};  // travel along the side into corner i
    const double outDir[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    c.StartPoint[0] = corner[0] - inDir[i][0] * c.CutIn;
    c.StartPoint[1] = corner[1] - inDir[i][1] * c.CutIn;
    c.EndPoint[0] = corner[0] + outDir[i][0] * c.CutOut;
    c.EndPoint[1] = corner[1] + outDir[i][1] * c.CutOut;
  }

  // Pieces of one turn, from the right side, and the stops.
  const SquareCorner& br = g->Corners[kSquareBR];
  const double sideVelocity[4][2] = {
      {0, g->SpeedSide}, {-g->SpeedTop, 0}, {0, -g->SpeedSide}, {g->SpeedTop, 0}};
  double from = br.End - 1;
  const double* fromPoint = br.EndPoint;
  for (int32_t i = 0; i < 4; ++i) {
    const SquareCorner& c = g->Corners[i];
    const int32_t side = kSideIn[i];
    AddPiece(g, kSquareRightSide + side, from, c.Start, fromPoint, sideVelocity[side][0],
             sideVelocity[side][1]);
    AddPiece(g, kSquareCornerPiece + i, c.Start, c.End, c.StartPoint, 0, 0);
    from = c.End;
    fromPoint = c.EndPoint;
    const int32_t sideKind = kSquareRightSide + side;
    const int32_t nextKind = kSquareRightSide + kSideOut[i];
    const int32_t cornerKind = kSquareCornerPiece + i;
    if (!c.Rounded) {
      AddStop(g, c.Corner, sideKind, nextKind);
      continue;
    }
    AddStop(g, c.Start, sideKind, cornerKind);
    for (int32_t j = 1; j <= c.InnerStops; ++j)
      AddStop(g, c.Start + (c.End - c.Start) * j / (c.InnerStops + 1), cornerKind, cornerKind);
    AddStop(g, c.End, cornerKind, nextKind);
  }
  std::sort(g->Stops, g->Stops + g->StopCount,
            [](const SquareStop& x, const SquareStop& y) { return x.U < y.U; });
  // Stops that coincide (a side of length 0 between two corners) count once.
  int32_t kept = 0;
  for (int32_t i = 0; i < g->StopCount; ++i) {
    if (kept > 0 && std::fabs(g->Stops[i].U - g->Stops[kept - 1].U) <= 1e-12) {
      g->Stops[kept - 1].After = g->Stops[i].After;
      continue;
    }
    g->Stops[kept++] = g->Stops[i];
  }
  g->StopCount = kept;
  g->Valid = 1;
}

double SquareParameterAt(const XElement* e, const SquareGeometry& g, double theta) {
  double t = e->Reversed ? theta + e->RotationGrad : theta - e->RotationGrad;
  if (!std::isfinite(t)) return 0;
  if (g.A == 0) return 0;
  if (g.B == 0) return 0.25;
  const double w = std::floor(t / 360);
  t -= 360 * w;
  const double q = t / 360;
  double u;
  if (q <= g.C[0])
    u = g.A * std::tan(kTwoPi * q) / g.SpeedSide;
  else if (q <= g.C[1])
    u = 0.25 + g.B * std::tan(kTwoPi * (q - 0.25)) / g.SpeedTop;
  else if (q <= g.C[2])
    u = 0.5 + g.A * std::tan(kTwoPi * (q - 0.5)) / g.SpeedSide;
  else if (q <= g.C[3])
    u = 0.75 + g.B * std::tan(kTwoPi * (q - 0.75)) / g.SpeedTop;
  else
    u = 1 + g.A * std::tan(kTwoPi * (q - 1)) / g.SpeedSide;
  return w + u;
}

void SquareArcRange(const XElement* e, const SquareGeometry& g, double* start, double* span) {
  if (e->SquareCorners_Linear) {
    *start = e->StartT / 100;
    *span = e->DeltaT / 100;
    return;
  }
  *start = SquareParameterAt(e, g, e->StartArc);
  *span = e->DeltaArc > 0 ? SquareParameterAt(e, g, e->StartArc + e->DeltaArc) - *start : 0;
}

namespace {

// The geometry of the element: the buffers' cache (built when needed), or a
// local record.
const SquareGeometry& GeometryOf(const XElement* e, XElement_RecalcMemoryBuffers* buffers,
                                 SquareGeometry* local) {
  SquareGeometry* g = buffers && buffers->itsSquareGeometry ? buffers->itsSquareGeometry : local;
  if (!g->Valid) BuildSquareGeometry(e, g);
  return *g;
}

// The piece that holds u on the given side: side 0 the piece that ends there,
// otherwise the piece that starts there.
const SquarePiece* FindPiece(const SquareGeometry& g, double* u, int32_t side) {
  if (g.PieceCount == 0) return nullptr;
  const double first = g.Pieces[0].U0;
  const double last = g.Pieces[g.PieceCount - 1].U1;
  if (*u < first - kNearlyEqualTolerance) *u += 1;
  if (*u > last + kNearlyEqualTolerance) *u -= 1;
  if (side == kSideEnd && IsNearlyEqual(*u, first)) *u = last;
  if (side != kSideEnd && IsNearlyEqual(*u, last)) *u = first;
  if (side == kSideEnd) {
    for (int32_t i = 0; i < g.PieceCount; ++i)
      if (g.Pieces[i].U1 >= *u - kNearlyEqualTolerance) return &g.Pieces[i];
    return &g.Pieces[g.PieceCount - 1];
  }
  for (int32_t i = g.PieceCount - 1; i >= 0; --i)
    if (g.Pieces[i].U0 <= *u + kNearlyEqualTolerance) return &g.Pieces[i];
  return &g.Pieces[0];
}

void EvaluatePiece(const SquareGeometry& g, const SquarePiece& p, double u, int32_t order, double* out) {
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  if (p.Kind < kSquareCornerPiece) {
    out[0] = p.Point[0] + (u - p.U0) * p.Velocity[0];
    out[1] = p.Point[1] + (u - p.U0) * p.Velocity[1];
    if (order >= 1) {
      out[2] = p.Velocity[0];
      out[3] = p.Velocity[1];
    }
    return;
  }
  const SquareCorner& c = g.Corners[p.Kind - kSquareCornerPiece];
  if (c.Type != 0) {  // inside a bevel the point waits at its start
    out[0] = c.StartPoint[0];
    out[1] = c.StartPoint[1];
    return;
  }
  const double range = c.End - c.Start;
  const double phi = kTwoPi * ((u - c.Start) / range * c.Sweep + c.StartAngle);
  const double omega = kTwoPi * c.Sweep / range;
  const double cs = std::cos(phi), sn = std::sin(phi);
  const double sx = c.Concave ? -1 : 1;
  double f = c.Radius;
  for (int32_t k = 0; k <= order; ++k) {
    double x, y;
    switch (k & 3) {
      case 0:
        x = cs, y = sn;
        break;
      case 1:
        x = -sn, y = cs;
        break;
      case 2:
        x = -cs, y = -sn;
        break;
      default:
        x = sn, y = -cs;
        break;
    }
    out[2 * k] = sx * f * x;
    out[2 * k + 1] = f * y;
    f *= omega;
  }
  out[0] += c.CenterX;
  out[1] += c.CenterY;
}

}  // namespace

void ComposeBaseSquare(XElement* e, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                       int32_t side, double t) {
  if (order < 0 || !out) return;
  SquareGeometry local;
  const SquareGeometry& g = GeometryOf(e, buffers, &local);
  if (!g.Valid) {
    // A square without extent has no curve: no undefined values are left behind.
    std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
    return;
  }
  double start, span;
  SquareArcRange(e, g, &start, &span);
  double u = span * t + start;
  u -= std::floor(u);
  if (IsNearlyEqual(u, 0)) u = 0;
  if (IsNearlyEqual(u, 1)) u = 1;
  double m = span;
  if (e->Reversed) {
    u = 1 - u;
    m = -span;
    if (side == kSideEnd)
      side = kSideStart;
    else if (side == kSideStart)
      side = kSideEnd;
  }
  const SquarePiece* piece = FindPiece(g, &u, side);
  if (!piece) {
    std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
    return;
  }
  EvaluatePiece(g, *piece, u, order, out);
  double f = 1;
  for (int32_t k = 1; k <= order; ++k) {
    f *= m;
    out[2 * k] *= f;
    out[2 * k + 1] *= f;
  }
  e->RotateAroundCenter(out);
  e->AddCenterOffset(out);
  for (int32_t k = 1; k <= order; ++k) e->RotateAroundCenter(out + 2 * k);
}

double NextParameterBaseSquare(const XElement* e, XElement_RecalcMemoryBuffers* buffers,
                               const LineWidthRecord* lineWidth, double t) {
  if (!buffers || e->DeltaArc <= 0) return 1;
  SquareGeometry local;
  const SquareGeometry& g = GeometryOf(e, buffers, &local);
  if (!g.Valid || g.StopCount == 0) return 1;
  double start, span;
  SquareArcRange(e, g, &start, &span);
  // A range that does not move forward is one piece.
  if (!(span > 0) || !std::isfinite(span) || !std::isfinite(start)) return 1;
  double u = span * t + start;
  double w = std::floor(u);
  u -= w;
  if (u >= 1 - kNearlyEqualTolerance) {  // the end of a turn is the start of the next
    u -= 1;
    w += 1;
  }
  // The stops as the parameter meets them: mirrored when reversed.
  double stops[kSquareMaxStops] = {};
  const int32_t n = g.StopCount;
  for (int32_t i = 0; i < n; ++i) stops[i] = e->Reversed ? 1 - g.Stops[n - 1 - i].U : g.Stops[i].U;
  double next = stops[0] + 1;
  for (int32_t i = 0; i < n; ++i)
    if (stops[i] > u + kNearlyEqualTolerance) {
      next = stops[i];
      break;
    }
  double result = SnapParameterToOne((w + next - start) / span);
  if (lineWidth) result = NextParameterForLineWidth(e, lineWidth, t, result);
  return result;
}

double PeriodBaseSquare(const XElement* e) {
  return HasCornerShapes(e) ? kPi / 6 : kPi / 2;
}
