// Base-Square (kind 903): a rectangle used as a base curve, centred at the
// origin, starting at the middle of its right side and running
// counter-clockwise. Its corners can be bevelled or rounded (each corner with
// its own size), and the curve parameter runs either by polar angle (the
// point at parameter u is the point of the rectangle seen under the angle
// 2 pi u from the centre, between the corners) or by length.
//
// The geometry is built once per evaluation into a SquareGeometry held by the
// recalculation buffers; ComposeBaseSquare and NextParameterBaseSquare read it.
// The member functions of the kind table (ComposeBaseSquare,
// NextParameterBaseSquare, PeriodBaseSquare) are declared in CurveFunctions.h.
#pragma once

#include <cstdint>

class XElement;

// Corners in the order the curve meets them.
enum : int32_t {
  kSquareTR = 0,
  kSquareTL = 1,
  kSquareBL = 2,
  kSquareBR = 3,
};

// Piece kinds of the stop list: 1 to 4 the sides (right, top, left, bottom),
// 5 to 8 the corners TR, TL, BL, BR.
enum : int32_t {
  kSquareRightSide = 1,
  kSquareTopSide = 2,
  kSquareLeftSide = 3,
  kSquareBottomSide = 4,
  kSquareCornerPiece = 5,  // + corner index
};

struct SquareCorner {
  int32_t Type = 0;       // 0 arc, other values bevel
  int32_t Rounded = 0;    // the corner is cut (bevel or arc)
  double Start = 0;       // parameter where its range begins
  double Corner = 0;      // its corner parameter c
  double End = 0;         // parameter where its range ends
  double CutIn = 0;       // cut length along the side that leads into the corner
  double CutOut = 0;      // cut length along the side that leaves it
  double Radius = 0;      // arc radius
  double Sweep = 0;       // arc sweep, turns
  double StartAngle = 0;  // arc start angle, turns
  double CenterX = 0;
  double CenterY = 0;
  int32_t Concave = 0;
  int32_t InnerStops = 0;         // split points inside the range
  double Correction = 0;          // linear mode: the corner's share of the perimeter correction
  double StartPoint[2] = {0, 0};  // where the range begins on the incoming side
  double EndPoint[2] = {0, 0};    // where the range ends on the outgoing side
};

// One stop of the sampling walk: a parameter and the kinds of the pieces that
// precede and follow it.
struct SquareStop {
  double U = 0;
  int32_t Before = 0;
  int32_t After = 0;
};

// One piece of the outline: a side run at constant speed from a point, or a
// corner range.
struct SquarePiece {
  int32_t Kind = 0;  // kSquareRightSide .. kSquareBottomSide, or kSquareCornerPiece + corner
  double U0 = 0;
  double U1 = 0;
  double Point[2] = {0, 0};     // side: the point at U0
  double Velocity[2] = {0, 0};  // side: derivative with respect to u
};

inline constexpr int32_t kSquareMaxStops = 48;
inline constexpr int32_t kSquareMaxPieces = 8;

struct SquareGeometry {
  int32_t Valid = 0;           // built
  int32_t HasCorners = 0;      // corner shapes were built
  double A = 0;                // half width
  double B = 0;                // half height
  double SpeedTop = 0;         // parameter-to-length factor of the top and bottom sides
  double SpeedSide = 0;        // of the right and left sides
  double C[4] = {0, 0, 0, 0};  // corner parameters c1 .. c4 (TR, TL, BL, BR)
  SquareCorner Corners[4];
  int32_t ZeroSide[4] = {0, 0, 0, 0};  // right, top, left, bottom: left with length 0
  // With corners: the stops of one turn in ascending order, from 0 up to (not
  // including) 1, and the pieces of one turn in order from the right side.
  int32_t StopCount = 0;
  SquareStop Stops[kSquareMaxStops];
  int32_t PieceCount = 0;
  SquarePiece Pieces[kSquareMaxPieces];
};

// Builds the geometry of the element's square (corner parameters, corner
// shapes, pieces and stops); Valid stays 0 when the half sizes are not both
// positive.
void BuildSquareGeometry(const XElement* element, SquareGeometry* geometry);

// The parameter (turns) of the point of the square seen under the polar angle
// theta (degrees), counting whole turns.
double SquareParameterAt(const XElement* element, const SquareGeometry& geometry, double theta);

// The used range: start and span of the parameter u for t = 0..1.
void SquareArcRange(const XElement* element, const SquareGeometry& geometry, double* start, double* span);
