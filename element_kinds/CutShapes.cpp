// Cut shapes: the sides of every cut kind, the shape outline, the corner cells
// of the tiled third frame kind, and the border around all tiles.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/Cut.h"
#include "element_kinds/CutKinds.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

namespace {

// Writes a side: start, end, both flags; answers the result.
int32_t PutSide(double start[2], double end[2], int32_t* startFlag, int32_t* endFlag, double ax, double ay,
                double bx, double by, int32_t flagStart = 1, int32_t flagEnd = 1, int32_t result = 1) {
  start[0] = ax;
  start[1] = ay;
  end[0] = bx;
  end[1] = by;
  if (startFlag != nullptr) *startFlag = flagStart;
  if (endFlag != nullptr) *endFlag = flagEnd;
  return result;
}

// A straight segment: each handle on its own end point, widths and flags 0.
void SetStraightSegment(PathSegment* segment, const double a[2], const double b[2]) {
  std::memset(segment, 0, sizeof(*segment));
  segment->p0 = {a[0], a[1]};
  segment->p1 = segment->p0;
  segment->p3 = {b[0], b[1]};
  segment->p2 = segment->p3;
}

// A new path of straight segments through the points, in the document: each
// point goes through ElementToTileSpace first. closeMode 1 adds a closing
// segment when the ends differ; -1 marks the path closed when they meet.
SplinePoints* NewStraightPath(const XCut* cut, int32_t kind, const xPaintStyleObject* pen,
                              const std::vector<std::array<double, 2>>& local, int32_t closeMode) {
  const int32_t count = static_cast<int32_t>(local.size()) - 1;
  auto path = std::make_unique<SplinePoints>(cut, std::max(count, 1), kind, pen);
  std::vector<std::array<double, 2>> points = local;
  for (auto& p : points) cut->ElementToTileSpace(p.data());
  PathSegment* segments = path->GetSegments(1);
  for (int32_t k = 0; k < count; ++k)
    SetStraightSegment(&segments[k], points[k].data(), points[k + 1].data());
  path->SetSegmentCount(std::max(count, 0), 1);
  path->CloseCurve(closeMode, 1, kNearlyEqualTolerance);
  path->UpdateBounds(cut, nullptr);
  return path.release();
}

void EffectivePen(const XCut* cut, xPaintStyleObject* pen) {
  pen->SetUnlockedCopies(true);
  cut->GetEffectivePaintStyle(pen);
}

void NotImplemented(const char* message) {
  DebugMessage(message, 1, 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Sides

int32_t XCut::GetSideCount() const {
  switch (TypeC) {
    case kKindCutLine:
      return 1;
    case kKindCutTriangle60:
    case kKindCutTriangle90:
      return 3;
    case kKindCutHex:
      return 6;
    default:
      return 4;
  }
}

int32_t XCut::GetSide(int32_t n, double start[2], double end[2], int32_t* startFlag, int32_t* endFlag) const {
  int32_t result = 0;
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      result = GetSideInternal_Square(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kLine:
      result = GetSideInternal_Line(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kTriangle60:
      result = GetSideInternal_Triangle_60(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kTriangle90:
      result = GetSideInternal_Triangle_90(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kHex:
      result = GetSideInternal_Hex(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kFrame1:
      result = GetSideInternal_Frame1(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kFrame2:
      result = GetSideInternal_Frame2(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kFrame3:
      result = GetSideInternal_Frame3(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kFrame4:
      result = GetSideInternal_Frame4(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kFrame5:
      result = GetSideInternal_Frame5(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kFrame6:
      result = GetSideInternal_Frame6(n, start, end, startFlag, endFlag);
      break;
    case CutShape::kNone:
      return 0;
  }
  if (result < 1) return result;
  RotateAroundCenter(start);
  AddCenterOffset(start);
  RotateAroundCenter(end);
  AddCenterOffset(end);
  return TilesActionClip != 0 ? result : 3;
}

// The rectangle W by E about the origin, counterclockwise from the right side.
int32_t XCut::GetSideInternal_Square(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  const double w = Width / 2, e = EffectiveHeight() / 2;
  switch (n) {
    case 0:
      return PutSide(start, end, startFlag, endFlag, w, -e, w, e);
    case 1:
      return PutSide(start, end, startFlag, endFlag, w, e, -w, e);
    case 2:
      return PutSide(start, end, startFlag, endFlag, -w, e, -w, -e);
    case 3:
      return PutSide(start, end, startFlag, endFlag, -w, -e, w, -e);
    default:
      return 1;
  }
}

// One line of length W that the cutting runs on past at both ends.
int32_t XCut::GetSideInternal_Line(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                   int32_t* endFlag) const {
  if (n != 0) return 1;
  const double w = Width / 2;
  if (ColumnsReversed()) return PutSide(start, end, startFlag, endFlag, -w, 0, w, 0, 0, 0);
  return PutSide(start, end, startFlag, endFlag, w, 0, -w, 0, 0, 0);
}

// The equilateral triangle of side W about its centre: corners at distance
// r = W / (2 s), the base at -r / 2.
int32_t XCut::GetSideInternal_Triangle_60(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                          int32_t* endFlag) const {
  const double w = Width / 2;
  const double r = Width / (2 * kCutSin60);
  switch (n) {
    case 0:
      return PutSide(start, end, startFlag, endFlag, w, -r / 2, 0, r);
    case 1:
      return PutSide(start, end, startFlag, endFlag, 0, r, -w, -r / 2);
    case 2:
      return PutSide(start, end, startFlag, endFlag, -w, -r / 2, w, -r / 2);
    default:
      return 1;
  }
}

// The lower left half of the W by W square about the origin.
int32_t XCut::GetSideInternal_Triangle_90(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                          int32_t* endFlag) const {
  const double w = Width / 2;
  switch (n) {
    case 0:
      return PutSide(start, end, startFlag, endFlag, w, -w, -w, w);
    case 1:
      return PutSide(start, end, startFlag, endFlag, -w, w, -w, -w);
    case 2:
      return PutSide(start, end, startFlag, endFlag, -w, -w, w, -w);
    default:
      return 1;
  }
}

// The hexagon W by H (Height itself), pointed at the left and right.
int32_t XCut::GetSideInternal_Hex(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                  int32_t* endFlag) const {
  const double w = Width, h = Height / 2;
  switch (n) {
    case 0:
      return PutSide(start, end, startFlag, endFlag, w / 2, 0, w / 4, h);
    case 1:
      return PutSide(start, end, startFlag, endFlag, w / 4, h, -w / 4, h);
    case 2:
      return PutSide(start, end, startFlag, endFlag, -w / 4, h, -w / 2, 0);
    case 3:
      return PutSide(start, end, startFlag, endFlag, -w / 2, 0, -w / 4, -h);
    case 4:
      return PutSide(start, end, startFlag, endFlag, -w / 4, -h, w / 4, -h);
    case 5:
      return PutSide(start, end, startFlag, endFlag, w / 4, -h, w / 2, 0);
    default:
      return 1;
  }
}

// The top bar of a square frame of outer size W, mitred at both ends and
// t = min(E, W/2) thick; when E reaches W/2 the bar is a triangle.
int32_t XCut::GetSideInternal_Frame1(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  const double w = Width, e = EffectiveHeight();
  const double t = std::min(e, w / 2);
  const bool triangle = e >= w / 2;
  switch (n) {
    case 0:
      if (triangle) return PutSide(start, end, startFlag, endFlag, 0, t / 2 - w / 2, w / 2, t / 2);
      return PutSide(start, end, startFlag, endFlag, w / 2 - t, -t / 2, w / 2, t / 2);
    case 1:
      return PutSide(start, end, startFlag, endFlag, w / 2, t / 2, -w / 2, t / 2);
    case 2:
      if (triangle) return PutSide(start, end, startFlag, endFlag, -w / 2, t / 2, 0, t / 2 - w / 2);
      return PutSide(start, end, startFlag, endFlag, -w / 2, t / 2, t - w / 2, -t / 2);
    case 3:
      if (triangle) return 0;
      return PutSide(start, end, startFlag, endFlag, t - w / 2, -t / 2, w / 2 - t, -t / 2);
    default:
      return 1;
  }
}

// A bar of length W mitred at its left end, t = min(E, W) thick; when E
// reaches W the bar is a triangle.
int32_t XCut::GetSideInternal_Frame2(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  const double w = Width, e = EffectiveHeight();
  const double t = std::min(e, w);
  const bool triangle = e >= w;
  switch (n) {
    case 0:
      if (triangle) return PutSide(start, end, startFlag, endFlag, w / 2, t / 2 - w, w / 2, t / 2);
      return PutSide(start, end, startFlag, endFlag, w / 2, -t / 2, w / 2, t / 2);
    case 1:
      return PutSide(start, end, startFlag, endFlag, w / 2, t / 2, -w / 2, t / 2);
    case 2:
      if (triangle) return PutSide(start, end, startFlag, endFlag, -w / 2, t / 2, w / 2, t / 2 - w);
      return PutSide(start, end, startFlag, endFlag, -w / 2, t / 2, t - w / 2, -t / 2);
    case 3:
      if (triangle) return 0;
      return PutSide(start, end, startFlag, endFlag, t - w / 2, -t / 2, w / 2, -t / 2);
    default:
      return 1;
  }
}

// The square's rectangle; TilesFrame3Cuts opens ends of sides 0 and 2 and
// makes sides drawn only. A value other than 0, 1, 10 and 11 (a damaged
// file) counts as 0, so the sides always have their points.
int32_t XCut::GetSideInternal_Frame3(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  const int32_t result = GetSideInternal_Square(n, start, end, startFlag, endFlag);
  if (n < 0 || n > 3) return result;
  const int32_t open = TilesActionClip != 0 ? 3 : 1;  // the answer of an opened side
  auto flags = [&](int32_t s, int32_t e) {
    if (startFlag != nullptr) *startFlag = s;
    if (endFlag != nullptr) *endFlag = e;
  };
  switch (TilesFrame3Cuts) {
    case 1:
      if (n == 0) return flags(1, 0), open;
      if (n == 1) return 3;
      if (n == 2) return flags(0, 1), open;
      return 1;
    case 10:
      if (n == 0) return flags(0, 1), open;
      if (n == 1) return 1;
      if (n == 2) return flags(1, 0), open;
      return 3;
    case 11:
      if (n == 0 || n == 2) return flags(0, 0), open;
      return 3;
    default:
      return 1;
  }
}

int32_t XCut::GetSideInternal_Frame4(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  return GetSideInternal_Square(n, start, end, startFlag, endFlag);
}

int32_t XCut::GetSideInternal_Frame5(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  return GetSideInternal_Square(n, start, end, startFlag, endFlag);
}

int32_t XCut::GetSideInternal_Frame6(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                     int32_t* endFlag) const {
  return GetSideInternal_Square(n, start, end, startFlag, endFlag);
}

// ---------------------------------------------------------------------------
// Shape outline and corner cells

SplinePoints* XCut::CreateShapeOutline() {
  const int32_t sides = GetSideCount();
  PointCount = sides;
  if (sides <= 0) return nullptr;
  xPaintStyleObject pen;
  EffectivePen(this, &pen);
  auto path = std::make_unique<SplinePoints>(this, sides, 11, &pen);
  PathSegment* segments = path->GetSegments(1);
  int32_t written = 0;
  for (int32_t n = 0; n < sides && segments != nullptr; ++n) {
    double start[2] = {0, 0}, end[2] = {0, 0};
    if (GetSide(n, start, end, nullptr, nullptr) <= 0) continue;
    SetStraightSegment(&segments[written++], start, end);
  }
  if (written < sides) path->ResizeSegments(1, std::max(written, 1));
  PointCount = written;
  path->SetSegmentCount(written, 1);
  path->CloseCurve(-1, 1, kNearlyEqualTolerance);
  return path.release();
}

SplinePoints* XCut::CreateTiledOutline(int32_t side, int32_t column, int32_t row) {
  xPaintStyleObject pen;
  EffectivePen(this, &pen);
  auto path = std::make_unique<SplinePoints>(this, 4, 12, &pen);
  int32_t part = 0;
  bool single = false;
  switch (side) {
    case 0:
      part = column;
      single = GetTileCountOnSide(0) == 1;
      break;
    case 1:
      part = row;
      single = GetTileCountAcrossSide(1) == 1;
      break;
    case 2:
      part = column;
      single = GetTileCountOnSide(2) == 1;
      break;
    case 3:
      part = row;
      single = GetTileCountAcrossSide(3) == 1;
      break;
    default:
      break;
  }
  double p0[2] = {0, 0}, p1[2] = {0, 0}, p2[2] = {0, 0}, p3[2] = {0, 0};
  int32_t written = 0;
  if (GetTiledSide(side, part, p0, p1, nullptr, nullptr) != 0) {
    // A side of one cell has a mitre at both ends; otherwise the cell ends
    // one pitch in from the corner.
    const int32_t second = single ? GetTiledSide(side, part == 0 ? 1 : 0, p2, p3, nullptr, nullptr)
                                  : GetTiledSideExtent(side, part, p2, p3);
    // (A path whose buffer could not be made has no segments to write.)
    PathSegment* s = second != 0 ? path->GetSegments(1) : nullptr;
    if (s != nullptr) {
      SetStraightSegment(&s[0], p0, p1);
      SetStraightSegment(&s[1], p1, p2);
      SetStraightSegment(&s[2], p2, p3);
      SetStraightSegment(&s[3], p3, p0);
      written = 4;
    }
  }
  path->SetSegmentCount(written, 1);
  path->CloseCurve(1, 1, kNearlyEqualTolerance);
  return path.release();
}

// ---------------------------------------------------------------------------
// Borders

int32_t XCut::CreateBorderSpline(int32_t mode) {
  xPaintStyleObject pen;
  EffectivePen(this, &pen);
  auto border = std::make_unique<CompoundSplineObject>(&pen);
  if (mode == 13) border->SetMode(kCompoundCutBorder);
  int32_t result = 0;
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      result = CreateBorderSpline_Square(border.get(), mode);
      break;
    case CutShape::kLine:
      result = CreateBorderSpline_Line(border.get(), mode);
      break;
    case CutShape::kTriangle60:
      result = CreateBorderSpline_Triangle_60(border.get(), mode);
      break;
    case CutShape::kTriangle90:
      result = CreateBorderSpline_Triangle_90(border.get(), mode);
      break;
    case CutShape::kHex:
      result = CreateBorderSpline_Hex(border.get(), mode);
      break;
    case CutShape::kFrame1:
      result = CreateBorderSpline_Frame1(border.get(), mode);
      break;
    case CutShape::kFrame2:
      result = CreateBorderSpline_Frame2(border.get(), mode);
      break;
    case CutShape::kFrame3:
      result = TilesActionTile != 0 ? CreateBorderSpline_Frame3_Tiles(border.get(), mode)
                                    : CreateBorderSpline_Frame3(border.get(), mode);
      break;
    case CutShape::kFrame4:
      result = CreateBorderSpline_Frame4(border.get(), mode);
      break;
    case CutShape::kFrame5:
      result = CreateBorderSpline_Frame5(border.get(), mode);
      break;
    case CutShape::kFrame6:
      result = CreateBorderSpline_Frame6(border.get(), mode);
      break;
    case CutShape::kNone:
      break;
  }
  if (result != 0) return result;
  AppendSpline(border.release());
  return 0;
}

namespace {

// The x range of n columns and the y range of m rows at the pitch, from the
// edges of tile (0,0) in the directions of the cut.
void ColumnRange(const XCut* cut, double n, double* xa, double* xb) {
  const double w = cut->Width;
  if (cut->ColumnsReversed()) {
    *xa = w / 2 - n * w;
    *xb = w / 2;
  } else {
    *xa = -w / 2;
    *xb = (n - 0.5) * w;
  }
}

void RowRange(const XCut* cut, double m, double pitch, double* ya, double* yb) {
  const double e = cut->EffectiveHeight();
  if (cut->RowsReversed()) {
    *ya = e / 2;
    *yb = e / 2 - m * pitch;
  } else {
    *ya = -e / 2;
    *yb = m * pitch - e / 2;
  }
}

using Points = std::vector<std::array<double, 2>>;

Points Rectangle(double xa, double ya, double xb, double yb) {
  return {{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}, {xa, ya}};
}

}  // namespace

int32_t XCut::CreateBorderSpline_Square(CompoundSplineObject* border, int32_t mode) {
  double xa, xb, ya, yb;
  const double e = EffectiveHeight();
  ColumnRange(this, GetTileCountOnSide(-1), &xa, &xb);
  // m rows of pitch E, the last ending half a pitch above its centre.
  RowRange(this, GetTileCountAcrossSide(-1), e, &ya, &yb);
  border->AppendPath(NewStraightPath(this, mode, border->itsPen, Rectangle(xa, ya, xb, yb), 1));
  return 0;
}

int32_t XCut::CreateBorderSpline_Line(CompoundSplineObject* border, int32_t mode) {
  double start[2] = {0, 0}, end[2] = {0, 0};
  GetSideInternal_Line(0, start, end, nullptr, nullptr);
  border->AppendPath(
      NewStraightPath(this, mode, border->itsPen, {{start[0], start[1]}, {end[0], end[1]}}, -1));
  return 0;
}

int32_t XCut::CreateBorderSpline_Triangle_60(CompoundSplineObject* border, int32_t mode) {
  return CreateTriangleBorder(border, mode, true);
}

int32_t XCut::CreateBorderSpline_Triangle_90(CompoundSplineObject* border, int32_t mode) {
  return CreateTriangleBorder(border, mode, false);
}

int32_t XCut::CreateBorderSpline_Hex(CompoundSplineObject*, int32_t) {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::CreateBorderSpline_Hex()");
  return 0;
}

// The square the four bars form; it depends on neither direction.
int32_t XCut::CreateBorderSpline_Frame1(CompoundSplineObject* border, int32_t mode) {
  const double w = Width;
  const double t = std::min(EffectiveHeight(), w / 2);
  border->AppendPath(
      NewStraightPath(this, mode, border->itsPen, Rectangle(-w / 2, t / 2, w / 2, t / 2 - w), 1));
  return 0;
}

int32_t XCut::CreateBorderSpline_Frame2(CompoundSplineObject*, int32_t) {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::CreateBorderSpline_Frame2()");
  return 0;
}

// The outer rectangle of the frame of tiles (rows at the pitch W) and, in
// the same compound, the rectangle E further in, reversed: the frame has a
// hole.
int32_t XCut::CreateBorderSpline_Frame3_Tiles(CompoundSplineObject* border, int32_t mode) {
  double xa, xb, ya, yb;
  const double e = EffectiveHeight();
  ColumnRange(this, GetTileCountOnSide(-1), &xa, &xb);
  RowRange(this, GetTileCountAcrossSide(-1), Width, &ya, &yb);
  border->AppendPath(NewStraightPath(this, mode, border->itsPen, Rectangle(xa, ya, xb, yb), 1));
  const double inward = ya < yb ? e : -e;
  std::unique_ptr<SplinePoints> inner(
      NewStraightPath(this, mode, border->itsPen, Rectangle(xa + e, ya + inward, xb - e, yb - inward), 1));
  if (CurveDataObject* curve = inner->GetCurveDataObject(1)) curve->Reverse();
  inner->UpdateBounds(this, nullptr);
  border->AppendPath(inner.release());
  return 0;
}

// The mitred bar alone: a trapezoid.
int32_t XCut::CreateBorderSpline_Frame3(CompoundSplineObject* border, int32_t mode) {
  double xa, xb;
  const double e = EffectiveHeight();
  ColumnRange(this, GetTileCountOnSide(-1), &xa, &xb);
  const double ya = RowsReversed() ? e / 2 : -e / 2;
  const double yb = -ya;
  border->AppendPath(NewStraightPath(this, mode, border->itsPen,
                                     {{xa, ya}, {xb, ya}, {xb - e, yb}, {xa + e, yb}, {xa, ya}}, 1));
  return 0;
}

int32_t XCut::CreateBorderSpline_Frame4(CompoundSplineObject*, int32_t) {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::CreateBorderSpline_Frame4()");
  return 0;
}

int32_t XCut::CreateBorderSpline_Frame5(CompoundSplineObject*, int32_t) {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::CreateBorderSpline_Frame5()");
  return 0;
}

int32_t XCut::CreateBorderSpline_Frame6(CompoundSplineObject*, int32_t) {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::CreateBorderSpline_Frame6()");
  return 0;
}

// ---------------------------------------------------------------------------
// The border of the triangle kinds: the outline of the union of all tiles.
//
// Every row of triangles is a trapezoid (a triangle when the row has one
// tile), and the top line of a row is the bottom line of the next, with the
// same extent. The outline therefore runs along the outer line of row 0,
// up the far ends of the rows, back along the outer line of the last row
// and down the near ends. Where the ends of two neighbouring rows lie on
// one straight line (every row of right triangles whose end is a leg), that
// end is one edge; an edge of no length (the apex of a lone triangle) is
// left out. Reversed directions trace the same union from the mirrored
// corner.

namespace {

struct RowLines {
  double yBottom, yTop;
  double bottomLeft, bottomRight;  // x extent on the bottom line
  double topLeft, topRight;        // x extent on the top line
};

}  // namespace

int32_t XCut::CreateTriangleBorder(CompoundSplineObject* border, int32_t mode, bool sixty) {
  const int32_t n = GetTileCountOnSide(-1);
  const int32_t m = GetTileCountAcrossSide(-1);
  const double w = Width;
  if (n <= 0 || m <= 0 || !std::isfinite(w)) return 0;  // no tiles, no union
  const bool rowsDown = RowsReversed();
  const bool columnsLeft = ColumnsReversed();

  // The room of the path by the rows and columns.
  int64_t capacity;
  const int64_t mm = m;
  if (sixty) {
    if (n >= 2)
      capacity = 2 * mm + 2;
    else if (rowsDown)
      capacity = mm % 2 != 0 ? 2 * mm + 1 : 2 * mm;
    else
      capacity = mm % 2 == 0 ? 2 * mm + 2 : 2 * mm + 1;
  } else {
    if (n % 2 == 0)
      capacity = 4;
    else if (n >= 3)
      capacity = mm + 3;
    else if (rowsDown)
      capacity = mm % 2 == 0 ? mm + 1 : mm + 2;
    else
      capacity = mm % 2 == 0 ? mm + 3 : mm + 2;
  }
  capacity = std::min<int64_t>(capacity, kMaxPathSegments);

  // The corners of tile (0,0), local frame.
  Points corners;
  if (sixty) {
    const double r = w / (2 * kCutSin60);
    corners = {{w / 2, -r / 2}, {0, r}, {-w / 2, -r / 2}};
  } else {
    corners = {{w / 2, -w / 2}, {-w / 2, w / 2}, {-w / 2, -w / 2}};
  }
  // The lines of row i from the tiles at both ends of the row (the columns
  // run monotonically in x, so the extents lie there).
  const double tolerance = 1e-9 * std::fabs(w);
  auto rowLines = [&](int32_t i) {
    Points mapped;
    for (int32_t j : {0, 1, n - 2, n - 1}) {
      if (j < 0 || j >= n) continue;
      for (const auto& corner : corners) {
        double p[2] = {corner[0], corner[1]};
        if (sixty)
          MapPointToTileInternal_Triangle_60(p, 0, j, i);
        else
          MapPointToTileInternal_Triangle_90(p, 0, j, i);
        mapped.push_back({p[0], p[1]});
      }
    }
    RowLines l{mapped[0][1], mapped[0][1], 0, 0, 0, 0};
    for (const auto& p : mapped) {
      l.yBottom = std::min(l.yBottom, p[1]);
      l.yTop = std::max(l.yTop, p[1]);
    }
    bool bottomSeen = false, topSeen = false;
    for (const auto& p : mapped) {
      if (std::fabs(p[1] - l.yBottom) <= tolerance) {
        l.bottomLeft = bottomSeen ? std::min(l.bottomLeft, p[0]) : p[0];
        l.bottomRight = bottomSeen ? std::max(l.bottomRight, p[0]) : p[0];
        bottomSeen = true;
      }
      if (std::fabs(p[1] - l.yTop) <= tolerance) {
        l.topLeft = topSeen ? std::min(l.topLeft, p[0]) : p[0];
        l.topRight = topSeen ? std::max(l.topRight, p[0]) : p[0];
        topSeen = true;
      }
    }
    return l;
  };
  // The line a row starts from (towards row 0's side of the stack) and the
  // one it ends on; their near and far points.
  struct Point2 {
    double x, y;
  };
  auto startNear = [&](const RowLines& l) {
    return rowsDown ? Point2{columnsLeft ? l.topRight : l.topLeft, l.yTop}
                    : Point2{columnsLeft ? l.bottomRight : l.bottomLeft, l.yBottom};
  };
  auto startFar = [&](const RowLines& l) {
    return rowsDown ? Point2{columnsLeft ? l.topLeft : l.topRight, l.yTop}
                    : Point2{columnsLeft ? l.bottomLeft : l.bottomRight, l.yBottom};
  };
  auto endNear = [&](const RowLines& l) {
    return rowsDown ? Point2{columnsLeft ? l.bottomRight : l.bottomLeft, l.yBottom}
                    : Point2{columnsLeft ? l.topRight : l.topLeft, l.yTop};
  };
  auto endFar = [&](const RowLines& l) {
    return rowsDown ? Point2{columnsLeft ? l.bottomLeft : l.bottomRight, l.yBottom}
                    : Point2{columnsLeft ? l.topLeft : l.topRight, l.yTop};
  };
  // Whether the ends of neighbouring rows continue one another in a line.
  auto straight = [&](Point2 a0, Point2 a1, Point2 b0, Point2 b1) {
    const double ax = a1.x - a0.x, ay = a1.y - a0.y, bx = b1.x - b0.x, by = b1.y - b0.y;
    const double cross = ax * by - ay * bx;
    return std::fabs(cross) <= 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by) && ax * bx + ay * by > 0;
  };

  Points local;
  bool overflow = false;
  auto add = [&](Point2 p) {
    if (overflow) return false;
    const auto& last = local.back();
    if (IsNearlyEqual(p.x, last[0]) && IsNearlyEqual(p.y, last[1])) return true;
    if (int64_t(local.size()) - 1 >= capacity) {
      overflow = true;
      return false;
    }
    local.push_back({p.x, p.y});
    return true;
  };

  const RowLines first = rowLines(0);
  const RowLines last = rowLines(m - 1);
  const bool stacked = m >= 2;
  const RowLines second = stacked ? rowLines(1) : first;
  const bool farStraight =
      !stacked || straight(startFar(first), endFar(first), startFar(second), endFar(second));
  const bool nearStraight =
      !stacked || straight(startNear(first), endNear(first), startNear(second), endNear(second));

  // A row end that is not straight takes one edge per row: more rows than
  // the path has room for cannot fit, whatever their edges measure.
  const int64_t rowLimit = std::min<int64_t>(m, capacity + 1);

  const Point2 origin = startNear(first);
  local.push_back({origin.x, origin.y});
  add(startFar(first));
  if (farStraight) {
    add(endFar(last));
  } else {
    for (int64_t k = 0; k < rowLimit && add(endFar(k == 0 ? first : rowLines(int32_t(k)))); ++k) {
    }
  }
  add(endNear(last));
  if (nearStraight) {
    add(origin);
  } else {
    for (int64_t k = 0; k < rowLimit; ++k) {
      const int32_t i = int32_t(m - 1 - k);
      if (!add(startNear(i == 0 ? first : rowLines(i)))) break;
    }
  }
  if (rowLimit < m && (!farStraight || !nearStraight)) overflow = true;

  std::unique_ptr<SplinePoints> path(NewStraightPath(this, mode, border->itsPen, local, 1));
  if (overflow) {
    DebugMessage(sixty ? "BWAHAHAHA!!! Too many points in XCut::CreateBorderSpline_Triangle_60()"
                       : "BWAHAHAHA!!! Too many points in XCut::CreateBorderSpline_Triangle_90()",
                 1, 1);
    AddSplinePoints(path.release());
  } else {
    border->AppendPath(path.release());
  }
  return 0;
}
