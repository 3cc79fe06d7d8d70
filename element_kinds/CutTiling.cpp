// Cut tiling: tile counts, the mapping of a point from tile (0,0) into any
// tile, which tiles run reversed, the size and centre of the tile set, the
// transform that places the set in the document, and the corner lines of the
// tiled third frame kind.
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "element_kinds/Cut.h"
#include "element_kinds/CutKinds.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "geometry/PathSegment.h"
#include "geometry/RealTransformSteps.h"

namespace {

// Comparing the remainder with 0 also works for negative indices: in C++ -3 % 2 is -1, so a test
// for 1 would miss reversed odd columns. The 64-bit parameter lets callers pass the sum of two
// int32 indices without overflow.
bool IsEven(int64_t v) {
  return v % 2 == 0;
}

// The column (row) index with the cut's direction applied.
int64_t Directed(int32_t index, bool reversed) {
  // The index is widened before it is negated, because negating the smallest int32 would overflow.
  // With a reversed direction column 3 becomes -3, and the mappings below then lay the tiles out
  // towards negative x or y.
  return reversed ? -int64_t(index) : int64_t(index);
}

void NotImplemented(const char* message) {
  DebugMessage(message, 1, 1);
}

}  // namespace

// Both square kinds share one shape, so code that must tell them apart has to look at TypeC again,
// as the two tile count methods do. A kind not listed gives kNone, for which the dispatchers
// return 0 or false or leave the point alone.
CutShape CutShapeOf(ElementTypeCode kind) {
  switch (kind) {
    case kKindCutSquare:
    case kKindCutSquare2:
      return CutShape::kSquare;
    case kKindCutLine:
      return CutShape::kLine;
    case kKindCutTriangle60:
      return CutShape::kTriangle60;
    case kKindCutTriangle90:
      return CutShape::kTriangle90;
    case kKindCutHex:
      return CutShape::kHex;
    case kKindCutFrame1:
      return CutShape::kFrame1;
    case kKindCutFrame2:
      return CutShape::kFrame2;
    case kKindCutFrame3:
      return CutShape::kFrame3;
    case kKindCutFrame4:
      return CutShape::kFrame4;
    case kKindCutFrame5:
      return CutShape::kFrame5;
    case kKindCutFrame6:
      return CutShape::kFrame6;
    default:
      return CutShape::kNone;
  }
}

// ---------------------------------------------------------------------------
// Tile counts

int32_t XCut::GetTiledSideCount() const {
  // Only the tiled third frame has four separately tiled sides; its untiled form is a single bar
  // and counts as one side like the other cut shapes.
  switch (CutShapeOf(TypeC)) {
    case CutShape::kNone:
      return 0;
    case CutShape::kFrame3:
      return TilesActionTile != 0 ? 4 : 1;
    default:
      return 1;
  }
}

// Side -1 asks for the count over the whole set, and the size, centre and border code passes it.
// Only the third frame looks at the side. With 5 horizontal and 3 vertical tiles, its sides 0 and
// 2 answer 5 here and sides 1 and 3 answer 1, while GetTileCountAcrossSide answers 1 and 3 for the
// same pairs.
int32_t XCut::GetTileCountOnSide(int32_t side) const {
  const bool tiles = TilesActionTile != 0;
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      // The second square kind is one tile whatever TilesActionTile says, so the stored tile
      // numbers have no effect on it.
      return TypeC == kKindCutSquare2 ? 1 : (tiles ? HorizontalTiles : 1);
    case CutShape::kTriangle60:
    case CutShape::kTriangle90:
      return tiles ? HorizontalTiles : 1;
    case CutShape::kLine:
      return 1;
    case CutShape::kHex:
      return HorizontalTiles;
    case CutShape::kFrame1:
      // The bars of this frame are addressed as columns 0 to 3 of a single row, which is how
      // MapPointToTileInternal_Frame1 picks the side of the square. The count has to agree with
      // the modulus there; the same holds for the 8 of the second frame.
      return 4;
    case CutShape::kFrame2:
      return 8;
    case CutShape::kFrame3:
      // Untiled, the frame is just the bar of side 0, so sides 1 to 3 hold no tiles. Side -1 still
      // answers 1, which keeps the set one tile wide.
      if (!tiles) return side >= 1 && side <= 3 ? 0 : 1;
      if (side == -1 || side == 0 || side == 2) return HorizontalTiles;
      return side == 1 || side == 3 ? 1 : 0;
    case CutShape::kFrame4:
    case CutShape::kFrame5:
    case CutShape::kFrame6:
      return 1;
    case CutShape::kNone:
      break;
  }
  return 0;
}

// Counterpart of GetTileCountOnSide with the same meaning of side: the product of both counts for
// one side is the number of its tiles.
int32_t XCut::GetTileCountAcrossSide(int32_t side) const {
  const bool tiles = TilesActionTile != 0;
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      return TypeC == kKindCutSquare2 ? 1 : (tiles ? VerticalTiles : 1);
    case CutShape::kTriangle60:
    case CutShape::kTriangle90:
      return tiles ? VerticalTiles : 1;
    case CutShape::kLine:
      // The second row of a tiled line is its mirror image, which MapPointToTileInternal_Line
      // produces for row 1.
      return tiles ? 2 : 1;
    case CutShape::kHex:
      return VerticalTiles;
    case CutShape::kFrame1:
    case CutShape::kFrame2:
      return 1;
    case CutShape::kFrame3:
      if (!tiles) return side >= 1 && side <= 3 ? 0 : 1;
      if (side == -1 || side == 1 || side == 3) return VerticalTiles;
      return side == 0 || side == 2 ? 1 : 0;
    case CutShape::kFrame4:
    case CutShape::kFrame5:
    case CutShape::kFrame6:
      return 1;
    case CutShape::kNone:
      break;
  }
  return 0;
}

// The two parts are the two end corners of a side; CornerLine takes them as part 0 and part 1.
int32_t XCut::GetTiledPartCount(int32_t /*side*/) const {
  return TypeC == kKindCutFrame3 ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Point mapping

void XCut::MapSegmentToTile(PathSegment* segment, int32_t side, int32_t column, int32_t row) const {
  // The constants are built anew for every call, so a path with many segments for one tile is
  // cheaper to pass to MapSegmentsToTile as a whole.
  MapSegmentsToTile(segment, 1, side, column, row);
}

// Gathers what depends on the cut and the column but not on the point or the row. The result may
// serve every row of one column, but not another column, since the triangle's turn changes with
// it, and it goes stale when a field of the cut changes.
XCut::TileConstants XCut::MakeTileConstants(int32_t column) const {
  TileConstants k;
  k.skewTanX = std::tan(RealSkewX * kDegToRad);
  k.skewTanY = std::tan(RealSkewY * kDegToRad);
  // The set centre needs the size of the whole set, so it is worked out only when an axis uses it.
  // Both readers of setCentre test the centre type per axis before they subtract it.
  if (TilesCenterTypeX == 1 || TilesCenterTypeY == 1) GetXCutSetCenter(k.setCentre, 0);
  if (CutShapeOf(TypeC) == CutShape::kTriangle60) TriangleTurn(column, &k.triangleSine, &k.triangleCosine);
  // As the element's centre steps decide it.
  k.reference = IsBasePath() || IsTextObject() || IsGroup();
  // The qualified name fixes the call at compile time, so no override in a derived class would be
  // taken.
  XCut::GetTileOrigin(k.tileOrigin);
  return k;
}

namespace {

// A point as one pair of lanes: every step below is the scalar step of
// TileToLocal and LocalToTile done on x and y at once. Each lane performs
// the same IEEE operation on the same operands in the same order (a
// product negated is the product of the negated factor, x + (-y) is x - y,
// a sign flip is a flip of the sign bit), so the points come out to the bit
// as through the scalar steps.
typedef double Pair __attribute__((vector_size(16)));
// Integer lanes of the same width, because the bitwise operators that masks and sign flips need
// are not defined for vectors of double.
typedef long long PairBits __attribute__((vector_size(16)));

// Brings y beside x and x beside y, so that a rotation or skew becomes one product with the point
// plus one with its swapped copy.
inline Pair Swapped(Pair p) {
  return __builtin_shufflevector(p, p, 1, 0);
}

// A true lane is all ones and a false one all zeros, so an AND keeps or clears a whole double.
inline PairBits Mask(bool x, bool y) {
  return PairBits{x ? -1LL : 0, y ? -1LL : 0};
}

// Which lanes a conditional step applies to: a step on neither lane is
// skipped, one on both done plainly, one on a single lane blended (adding
// zero instead would turn -0 into +0).
class Lanes {
 public:
  Lanes(bool x, bool y) : itsMask(Mask(x, y)), itsKind(x && y ? kBoth : (x || y ? kOne : kNone)) {}
  // a where the step does not apply, b where it does.
  Pair Select(Pair a, Pair b) const {
    // Both arguments are computed before the call; on a lane where the step does not apply, the
    // result is simply dropped. Only the mixed case needs the mask.
    if (itsKind == kBoth) return b;
    if (itsKind == kNone) return a;
    return Pair((PairBits(a) & ~itsMask) | (PairBits(b) & itsMask));
  }
  bool Any() const { return itsKind != kNone; }

 private:
  enum Kind { kNone, kOne, kBoth };
  PairBits itsMask;
  Kind itsKind;
};

// The constants of a tile's frame, read once from the cut into locals: the
// run writes through pointers the compiler cannot tell from the cut's own
// fields, which it would otherwise load again for every point.
struct TileFrame {
  Pair centre, originalCentre;
  bool reference;
  // (c, c) and (s, -s): the rotation undone; (c, c) and (-s, s) done.
  Pair rotationCos, unrotateSin, rotateSin;
  Lanes originLanes, setCentreLanes;
  Pair origin, setCentre;
  Pair tileCos, tileSin, scale, hundredth, skew, shift;

  // The Lanes members have no default constructor and so must be set in the initialiser list. The
  // frame is a snapshot: it has to be built after the last change to the cut and from constants of
  // the same column.
  TileFrame(const XCut& cut, const XCut::TileConstants& k)
      : originLanes(cut.TilesCenterTypeX == 0, cut.TilesCenterTypeY == 0),
        setCentreLanes(cut.TilesCenterTypeX == 1, cut.TilesCenterTypeY == 1) {
    centre = Pair{cut.CenterX, cut.CenterY};
    originalCentre = Pair{cut.originalCenterX, cut.originalCenterY};
    reference = k.reference;
    // With cosine 0 and sine 1, the point (1, 0) becomes (0, -1) through unrotateSin and (0, 1)
    // through rotateSin. The opposite signs of the two lanes are what make the pair a rotation,
    // and swapping them between the vectors turns undoing into doing.
    rotationCos = Pair{cut.RotationCos, cut.RotationCos};
    unrotateSin = Pair{cut.RotationSin, -cut.RotationSin};
    rotateSin = Pair{-cut.RotationSin, cut.RotationSin};
    origin = Pair{k.tileOrigin[0], k.tileOrigin[1]};
    setCentre = Pair{k.setCentre[0], k.setCentre[1]};
    tileCos = Pair{cut.RealPovorotCos, cut.RealPovorotCos};
    tileSin = Pair{-cut.RealPovorotSin, cut.RealPovorotSin};
    scale = Pair{cut.RealRastX, cut.RealRastY};
    // The scales are percentages: 100 leaves the size as it is.
    hundredth = Pair{0.01, 0.01};
    skew = Pair{k.skewTanX, k.skewTanY};
    shift = Pair{cut.RealSdvX, cut.RealSdvY};
  }

  // TileToLocal.
  Pair ToLocal(Pair p) const {
    // When reference is set, the rotation turns about originalCentre rather than the local origin:
    // it is taken off before the turn and put back after it.
    p -= centre;
    if (reference) p -= originalCentre;
    p = rotationCos * p + unrotateSin * Swapped(p);
    if (reference) p += originalCentre;
    return p;
  }

  // LocalToTile.
  Pair ToTile(Pair p) const {
    if (reference) p -= originalCentre;
    p = rotationCos * p + rotateSin * Swapped(p);
    // Adding and then subtracting the same centre is not a no-op in floating point: the sum is
    // rounded, so small digits of p can be lost. LocalToTile has the same two steps, and dropping
    // them on one side would break the bit-for-bit agreement.
    if (reference) p += originalCentre;
    if (reference) p -= originalCentre;
    p += centre;
    // Each axis has its own pivot. With centre type 0 the origin equals the element's centre, so
    // the transform works about that centre and the last step puts it back. With type 1 the set
    // centre comes off and is not added again, so with both axes of type 1 the centre of the set
    // lands exactly on the shift.
    if (originLanes.Any()) p = originLanes.Select(p, p - origin);
    if (setCentreLanes.Any()) p = setCentreLanes.Select(p, p - setCentre);
    p = tileCos * p + tileSin * Swapped(p);
    // The two products stay separate and in this order; a factor of scale times 0.01 computed
    // beforehand could round differently from LocalToTile and TileScale.
    p = p * scale * hundredth;
    // Both lanes read the old p, as a skew needs: x must not be changed before y is derived from
    // it.
    p = p + skew * Swapped(p);
    p += shift;
    if (originLanes.Any()) p = originLanes.Select(p, p + origin);
    return p;
  }
};

inline Pair Load(const PathPoint& q) {
  return Pair{q.x, q.y};
}

inline void Store(PathPoint* q, Pair p) {
  q->x = p[0];
  q->y = p[1];
}

// Every point of a run through the element's frame, the kind's mapping and
// back; the kind's mapping chosen once for the run.
template <class KindMapping>
void MapRun(const TileFrame& frame, PathSegment* segments, int32_t count, KindMapping mapping) {
  for (int32_t i = 0; i < count; ++i) {
    PathSegment& s = segments[i];
    Store(&s.p0, frame.ToTile(mapping(frame.ToLocal(Load(s.p0)))));
    Store(&s.p1, frame.ToTile(mapping(frame.ToLocal(Load(s.p1)))));
    Store(&s.p2, frame.ToTile(mapping(frame.ToLocal(Load(s.p2)))));
    Store(&s.p3, frame.ToTile(mapping(frame.ToLocal(Load(s.p3)))));
  }
}

// A kind's scalar mapping on a pair.
template <class Scalar>
auto OnPair(Scalar scalar) {
  // The scalar mapping is copied into the returned function, but what it captured by reference is
  // not. The lambdas in MapSegmentsToTile refer to its locals, so the result must not outlive that
  // call.
  return [scalar](Pair p) {
    double q[2] = {p[0], p[1]};
    scalar(q);
    return Pair{q[0], q[1]};
  };
}

}  // namespace

void XCut::MapSegmentsToTile(PathSegment* segments, int32_t count, int32_t side, int32_t column,
                             int32_t row) const {
  // A missing or empty run is left alone before any constants are computed.
  if (segments == nullptr || count <= 0) return;
  const TileConstants k = MakeTileConstants(column);
  const TileFrame frame(*this, k);
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare: {
      // MapPointToTileInternal_Square with the tile's offsets taken once:
      // the odd directions flip the sign, then the offset is added.
      const int64_t c = Directed(column, ColumnsReversed());
      const int64_t r = Directed(row, RowsReversed());
      // For Width 10 and column 3 the offset is 30 and the x lane is flipped, so a point at x = 2
      // lands on 28, the same as in MapPointToTileInternal_Square. The two must be changed
      // together.
      const Pair offset{double(c) * Width, double(r) * EffectiveHeight()};
      // LLONG_MIN has only the sign bit set, so XOR with it negates a double, zero included, while
      // a lane of zeros leaves its value unchanged.
      const PairBits flip = Mask(!IsEven(c), !IsEven(r)) & PairBits{LLONG_MIN, LLONG_MIN};
      MapRun(frame, segments, count, [offset, flip](Pair p) { return offset + Pair(PairBits(p) ^ flip); });
      break;
    }
    // Has its own case so that the shape switch in MapInLocalFrame is not run for every point; the
    // turn was already computed with the constants.
    case CutShape::kTriangle60:
      MapRun(frame, segments, count, OnPair([&](double p[2]) {
               MapTriangle60(k.triangleSine, k.triangleCosine, p, column, row);
             }));
      break;
    // The other shapes choose their mapping again per point. With kNone the mapping does nothing,
    // yet the points still go through the element's frame and the tile transform.
    default:
      MapRun(frame, segments, count,
             OnPair([&](double p[2]) { MapInLocalFrame(k, p, side, column, row); }));
      break;
  }
}

void XCut::MapPointToTile(double p[2], int32_t side, int32_t column, int32_t row) const {
  MapPointToTile(MakeTileConstants(column), p, side, column, row);
}

// The steps of MapPointToTile written out with the tile's constants, each
// the same operations in the same order (the element's centre and rotation
// steps, the kind's mapping, the tile transform), so that every point comes
// out to the bit as through the steps themselves.
void XCut::MapPointToTile(const TileConstants& k, double p[2], int32_t side, int32_t column, int32_t row) const {
  // The kinds' mappings assume an unrotated tile (0,0) about the local origin, so the element's
  // own centre and rotation are taken off first and put back before the tile transform.
  // TileFrame::ToLocal and ToTile are the paired form of the outer two steps and must change with
  // them.
  TileToLocal(k, p);
  MapInLocalFrame(k, p, side, column, row);
  LocalToTile(k, p);
}

// (Inline: they are the body of every run of points, and used only here.)
inline void XCut::TileToLocal(const TileConstants& k, double p[2]) const {
  // Into the local frame: the centre off (a cut keeps no size scale), the
  // rotation undone.
  p[0] -= CenterX;
  p[1] -= CenterY;
  if (k.reference) {
    p[0] -= originalCenterX;
    p[1] -= originalCenterY;
  }
  {
    // Both coordinates are copied because p[0] is overwritten before p[1] is computed from the old
    // x.
    const double x = p[0], y = p[1];
    p[0] = RotationCos * x + RotationSin * y;
    p[1] = RotationCos * y - RotationSin * x;
  }
  if (k.reference) {
    p[0] += originalCenterX;
    p[1] += originalCenterY;
  }
}

void XCut::MapInLocalFrame(const TileConstants& k, double p[2], int32_t side, int32_t column, int32_t row) const {
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      XCut::MapPointToTileInternal_Square(p, side, column, row);
      break;
    case CutShape::kLine:
      XCut::MapPointToTileInternal_Line(p, side, column, row);
      break;
    case CutShape::kTriangle60:
      // The sine and cosine belong to the column the constants were made for; constants of another
      // column would turn the triangle by the wrong angle without any error.
      MapTriangle60(k.triangleSine, k.triangleCosine, p, column, row);
      break;
    case CutShape::kTriangle90:
      XCut::MapPointToTileInternal_Triangle_90(p, side, column, row);
      break;
    case CutShape::kHex:
      XCut::MapPointToTileInternal_Hex(p, side, column, row);
      break;
    case CutShape::kFrame1:
      XCut::MapPointToTileInternal_Frame1(p, side, column, row);
      break;
    case CutShape::kFrame2:
      XCut::MapPointToTileInternal_Frame2(p, side, column, row);
      break;
    case CutShape::kFrame3:
      XCut::MapPointToTileInternal_Frame3(p, side, column, row);
      break;
    case CutShape::kFrame4:
      XCut::MapPointToTileInternal_Frame4(p, side, column, row);
      break;
    case CutShape::kFrame5:
      XCut::MapPointToTileInternal_Frame5(p, side, column, row);
      break;
    case CutShape::kFrame6:
      XCut::MapPointToTileInternal_Frame6(p, side, column, row);
      break;
    case CutShape::kNone:
      break;
  }
}

inline void XCut::LocalToTile(const TileConstants& k, double p[2]) const {
  // Back: the rotation, the centre, then the tile transform.
  if (k.reference) {
    p[0] -= originalCenterX;
    p[1] -= originalCenterY;
  }
  {
    const double x = p[0], y = p[1];
    p[0] = RotationCos * x - RotationSin * y;
    p[1] = RotationSin * x + RotationCos * y;
  }
  if (k.reference) {
    p[0] += originalCenterX;
    p[1] += originalCenterY;
  }
  // Kept although it undoes the step just above: the rounding of the add and subtract is part of
  // the result, and TileFrame::ToTile repeats it.
  if (k.reference) {
    p[0] -= originalCenterX;
    p[1] -= originalCenterY;
  }
  p[0] += CenterX;
  p[1] += CenterY;
  // Relies on GetTileOrigin giving the element's centre on an axis of type 0, so this brings the
  // point back to coordinates about that centre before it is turned, scaled and skewed.
  if (TilesCenterTypeX == 0) p[0] -= k.tileOrigin[0];
  if (TilesCenterTypeY == 0) p[1] -= k.tileOrigin[1];
  if (TilesCenterTypeX == 1) p[0] -= k.setCentre[0];
  if (TilesCenterTypeY == 1) p[1] -= k.setCentre[1];
  {
    // TileRotate, TileScale, the skew, TileShift.
    const double x = p[0], y = p[1];
    p[0] = RealPovorotCos * x - RealPovorotSin * y;
    p[1] = RealPovorotCos * y + RealPovorotSin * x;
  }
  p[0] = p[0] * RealRastX * 0.01;
  p[1] = p[1] * RealRastY * 0.01;
  {
    const double x = p[0], y = p[1];
    p[0] = x + k.skewTanX * y;
    p[1] = y + k.skewTanY * x;
  }
  p[0] += RealSdvX;
  p[1] += RealSdvY;
  if (TilesCenterTypeX == 0) p[0] += k.tileOrigin[0];
  if (TilesCenterTypeY == 0) p[1] += k.tileOrigin[1];
}

// Neighbouring tiles are mirror images across their shared edge.
void XCut::MapPointToTileInternal_Square(double p[2], int32_t /*side*/, int32_t column, int32_t row) const {
  // A point on a shared edge stays where it is, which makes neighbours meet without a gap: with
  // Width 10, x = 5 goes to 10 - 5 = 5 in column 1, and x = -5 goes to -10 + 5 = -5 in column -1.
  const int64_t c = Directed(column, ColumnsReversed());
  const int64_t r = Directed(row, RowsReversed());
  p[0] = double(c) * Width + (IsEven(c) ? p[0] : -p[0]);
  p[1] = double(r) * EffectiveHeight() + (IsEven(r) ? p[1] : -p[1]);
}

// Row 1 is the mirror image across the line.
void XCut::MapPointToTileInternal_Line(double p[2], int32_t /*side*/, int32_t /*column*/, int32_t row) const {
  if (row == 1) p[1] = -p[1];
}

// Rows of triangles that alternate point-up and point-down; six triangles
// span 3W. Column c takes the triangle of tile (0,0), turned by theta and
// mirrored for the odd columns, to x centre c W / 2.
void XCut::MapPointToTileInternal_Triangle_60(double p[2], int32_t /*side*/, int32_t column,
                                              int32_t row) const {
  double sine, cosine;
  TriangleTurn(column, &sine, &cosine);
  MapTriangle60(sine, cosine, p, column, row);
}

// The turn of a column: q = c mod 6 in -5 .. 5 picks the angle.
void XCut::TriangleTurn(int32_t column, double* sine, double* cosine) const {
  // The remainder takes the sign of the column, so adding 5 gives a table index from 0 to 10. A
  // negative q has the same angle as q + 6: column 1 reversed gives q = -1 and -60 degrees, as q =
  // 5 does.
  const int64_t q = Directed(column, ColumnsReversed()) % 6;
  static constexpr double kAngle[11] = {60, -120, 180, -240, -60, 0, 60, -120, 180, -240, -60};
  const double theta = kAngle[q + 5];
  *sine = std::sin(theta * kDegToRad);
  *cosine = std::cos(theta * kDegToRad);
  // In doubles the sine of 180 degrees comes out near 1.2e-16 rather than 0, which would tilt
  // lines meant to be level, so these two angles pass through SnapToUnitValues.
  if (theta == 0 || theta == 180) {
    *sine = SnapToUnitValues(*sine);
    *cosine = SnapToUnitValues(*cosine);
  }
}

void XCut::MapTriangle60(double sine, double cosine, double p[2], int32_t column, int32_t row) const {
  const int64_t c = Directed(column, ColumnsReversed());
  const int64_t r = Directed(row, RowsReversed());
  const int64_t q = c % 6;
  const double w = Width;
  // mu is half the distance from the triangle's centre to a corner. The base lies at -mu and the
  // apex at 2 mu, and a point-down triangle in the same row has its centre mu higher, hence the
  // term added for odd columns.
  const double mu = w / (4 * kCutSin60);
  const double x = p[0], y = p[1];
  const double offset = double(q) * w / 2;
  double xs, ys;
  if (IsEven(q)) {
    xs = (x * cosine - y * sine) + offset;
    ys = y * cosine + x * sine;
  } else {
    // Column 1 keeps the right base corner (W/2, -mu) and the apex (0, 2 mu) of tile (0,0) in
    // place and sends the left base corner to (W, 2 mu), so it is the mirror image across the
    // shared slanted edge.
    xs = offset - (x * cosine + y * sine);
    ys = (y * cosine - x * sine) + mu;
  }
  // Flips the row within its own band from -mu to 2 mu. That band is 3 mu = kCutSin60 * W high,
  // the row pitch below, so row 1 touches row 0 along y = 2 mu with matching points.
  if (!IsEven(r)) ys = mu - ys;
  // c / 6 truncates towards zero, just as c % 6 keeps the sign, so both parts agree for negative
  // columns: c = -7 gives -3W from the group and -W/2 from the offset, together -7 W / 2.
  p[0] = double(c / 6) * 3 * w + xs;
  p[1] = double(r) * kCutSin60 * w + ys;
}

// Two right isosceles triangles fill a W by W square; four span 2W.
void XCut::MapPointToTileInternal_Triangle_90(double p[2], int32_t /*side*/, int32_t column,
                                              int32_t row) const {
  const int64_t c = Directed(column, ColumnsReversed());
  const int64_t r = Directed(row, RowsReversed());
  const int64_t q = c % 4;  // -3 .. 3
  const double w = Width;
  const double x = p[0], y = p[1];
  double xs = x, y0 = y;
  switch (q) {
    case 0:
      // Tile (0,0) is the lower left half of its square, and column -1 the upper right half of the
      // same square. Further left the order within a square is the other way round, since its
      // right edge is reached first: column -4 takes the upper right half of the square at -2W and
      // column -5 the lower left. That is why columns 0 and -1 are told apart from others with the
      // same remainder.
      if (c < 0) {
        xs = -y;
        y0 = -x;
      }
      break;
    case 1:
      xs = -y;
      y0 = -x;
      break;
    case 2:
      // A quarter turn into the next square, so the leg on x = W/2 is shared with column 1. Column
      // 3 then fills the rest of that square, and column 4 starts again as a copy of column 0
      // moved by 2W.
      xs = y + w;
      y0 = -x;
      break;
    case 3:
      xs = w - x;
      y0 = y;
      break;
    case -1:
      if (c == -1) {
        xs = -y;
        y0 = -x;
      }
      break;
    case -2:
      xs = -x - w;
      y0 = y;
      break;
    case -3:
      xs = y - w;
      y0 = -x;
      break;
    default:
      break;
  }
  p[0] = 2 * double(c / 4) * w + xs;
  p[1] = double(r) * w + (IsEven(r) ? y0 : -y0);
}

// Like the square but without the directions, and with Height itself as the
// row pitch.
void XCut::MapPointToTileInternal_Hex(double p[2], int32_t /*side*/, int32_t column, int32_t row) const {
  // The indices are used as they come, so the tiles grow to the right and upwards even when the
  // cut's directions are reversed.
  const int64_t j = column, i = row;
  p[0] = double(j) * Width + (IsEven(j) ? p[0] : -p[0]);
  p[1] = double(i) * Height + (IsEven(i) ? p[1] : -p[1]);
}

// The four bars of a square frame of outer size W.
void XCut::MapPointToTileInternal_Frame1(double p[2], int32_t /*side*/, int32_t column,
                                         int32_t /*row*/) const {
  const double w = Width;
  // The thickness must be limited as in GetSideInternal_Frame1, or the mitres of neighbouring bars
  // would not meet.
  const double t = std::min(EffectiveHeight(), w / 2);
  const double h = t / 2;
  const double x = p[0], y = p[1];
  // Columns 1, 2 and 3 are the right, bottom and left bars. With W = 100 and E = 10 the outer
  // corner (50, 5) of the top bar stays put in column 1, while (-50, 5) goes to (50, -95), the
  // lower right corner of the frame. Negative columns match no case and leave the point as it is.
  switch (column % 4) {
    case 1:
      p[0] = y - h + w / 2;
      p[1] = x - w / 2 + h;
      break;
    case 2:
      p[0] = -x;
      p[1] = t - w - y;
      break;
    case 3:
      p[0] = h - w / 2 - y;
      p[1] = h - w / 2 - x;
      break;
    default:
      break;
  }
}

// The eight bars of a frame of outer size 2W.
void XCut::MapPointToTileInternal_Frame2(double p[2], int32_t /*side*/, int32_t column,
                                         int32_t /*row*/) const {
  const double w = Width;
  const double t = std::min(EffectiveHeight(), w);
  const double h = t / 2;
  const double x = p[0], y = p[1];
  // Two bars make up each side, meeting at their unmitred ends, and the sides follow as top,
  // right, bottom and left. With W = 100 and E = 10 the mitred outer corner (-50, 5) goes to (150,
  // 5) in both column 1 and column 2, which is where those two sides join.
  switch (column % 8) {
    case 1:
      p[0] = w - x;
      break;
    case 2:
      p[0] = y - h + 1.5 * w;
      p[1] = h - w / 2 - x;
      break;
    case 3:
      p[0] = y - h + 1.5 * w;
      p[1] = x - 1.5 * w + h;
      break;
    case 4:
      p[0] = w - x;
      p[1] = t - 2 * w - y;
      break;
    case 5:
      p[1] = t - 2 * w - y;
      break;
    case 6:
      p[0] = h - w / 2 - y;
      p[1] = x - 1.5 * w + h;
      break;
    case 7:
      p[0] = h - w / 2 - y;
      p[1] = h - w / 2 - x;
      break;
    default:
      break;
  }
}

// A frame of tiles along the four sides of a rectangle: side 0 the bottom
// band, 1 the right, 2 the top, 3 the left, each band E thick. The reversed
// directions mirror the whole layout (X F X, Y F Y).
void XCut::MapPointToTileInternal_Frame3(double p[2], int32_t side, int32_t column, int32_t row) const {
  if (side < 0 || side > 3) return;
  const double w = Width;
  const double e = EffectiveHeight();
  const int64_t n = GetTileCountOnSide(-1);
  const int64_t m = GetTileCountAcrossSide(-1);
  const int64_t j = column, i = row;
  // Mirroring the point on the way in and again on the way out lets the formulas between them
  // describe only the layout that runs right and up.
  const bool mirrorX = ColumnsReversed(), mirrorY = RowsReversed();
  double x = mirrorX ? -p[0] : p[0];
  double y = mirrorY ? -p[1] : p[1];
  double xs = x, ys = y;
  switch (side) {
    case 0:
      xs = double(j) * w + (IsEven(j) ? x : -x);
      ys = y;
      break;
    case 1:
      // With W = 100, E = 20 and n = 3 this is 240 - y, so the outer edge y = -10 of the bar lands
      // on x = 250, the right edge of the frame, and the inner edge on 230.
      xs = (double(n) - 0.5) * w - e / 2 - y;
      // The parity continues the alternation around the corner: the end of the local tile that
      // reaches the corner on side 0 is also the one that reaches it on side 1. The m + j of side
      // 2 does the same for the upper corners, so patterns of two bands meet there in matching
      // points.
      ys = double(i) * w + w / 2 - e / 2 + (IsEven(n - i) ? x : -x);
      break;
    case 2:
      xs = double(j) * w + (IsEven(m + j) ? x : -x);
      ys = double(m) * w - e - y;
      break;
    case 3:
      xs = y + e / 2 - w / 2;
      ys = double(i) * w + w / 2 - e / 2 + (IsEven(i) ? x : -x);
      break;
    default:
      break;
  }
  p[0] = mirrorX ? -xs : xs;
  p[1] = mirrorY ? -ys : ys;
}

void XCut::MapPointToTileInternal_Frame4(double p[2], int32_t side, int32_t column, int32_t row) const {
  // The fourth, fifth and sixth frames take the square's mapping just as they take its sides, so a
  // change to the square moves their tiles too.
  MapPointToTileInternal_Square(p, side, column, row);
}

void XCut::MapPointToTileInternal_Frame5(double p[2], int32_t side, int32_t column, int32_t row) const {
  MapPointToTileInternal_Square(p, side, column, row);
}

void XCut::MapPointToTileInternal_Frame6(double p[2], int32_t side, int32_t column, int32_t row) const {
  MapPointToTileInternal_Square(p, side, column, row);
}

// ---------------------------------------------------------------------------
// Reversed tiles: those whose mapping mirrors (a negative determinant).

bool XCut::NeedsPathInvertion(int32_t side, int32_t column, int32_t row) const {
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      return NeedsPathInvertionInternal_Square(side, column, row);
    case CutShape::kLine:
      return NeedsPathInvertionInternal_Line(side, column, row);
    case CutShape::kTriangle60:
      return NeedsPathInvertionInternal_Triangle_60(side, column, row);
    case CutShape::kTriangle90:
      return NeedsPathInvertionInternal_Triangle_90(side, column, row);
    case CutShape::kHex:
      return NeedsPathInvertionInternal_Hex(side, column, row);
    case CutShape::kFrame1:
      return NeedsPathInvertionInternal_Frame1(side, column, row);
    case CutShape::kFrame2:
      return NeedsPathInvertionInternal_Frame2(side, column, row);
    case CutShape::kFrame3:
      return NeedsPathInvertionInternal_Frame3(side, column, row);
    case CutShape::kFrame4:
      return NeedsPathInvertionInternal_Frame4(side, column, row);
    case CutShape::kFrame5:
      return NeedsPathInvertionInternal_Frame5(side, column, row);
    case CutShape::kFrame6:
      return NeedsPathInvertionInternal_Frame6(side, column, row);
    case CutShape::kNone:
      break;
  }
  return false;
}

bool XCut::NeedsPathInvertionInternal_Square(int32_t /*side*/, int32_t column, int32_t row) const {
  // Each odd index mirrors one axis, and two mirrorings cancel: tile (1, 1) keeps its direction
  // while (1, 0) and (0, 1) are reversed.
  return !IsEven(Directed(column, ColumnsReversed()) + Directed(row, RowsReversed()));
}

bool XCut::NeedsPathInvertionInternal_Line(int32_t /*side*/, int32_t /*column*/, int32_t row) const {
  return row == 1;
}

bool XCut::NeedsPathInvertionInternal_Triangle_60(int32_t /*side*/, int32_t column, int32_t row) const {
  // The turn of a column does not affect handedness; only the mirroring of odd columns and the
  // flip of odd rows count.
  return !IsEven(Directed(column, ColumnsReversed()) + Directed(row, RowsReversed()));
}

bool XCut::NeedsPathInvertionInternal_Triangle_90(int32_t /*side*/, int32_t column, int32_t row) const {
  const int64_t c = Directed(column, ColumnsReversed());
  const bool e = IsEven(Directed(row, RowsReversed()));
  // Follows the cases of MapPointToTileInternal_Triangle_90 one by one. In an even row, columns 1,
  // 3, -1, -2 and -4 are mirrored, while 2, -3 and -5 are only turned or moved; an odd row
  // reverses each answer. A change to one switch needs the same change in the other.
  switch (c % 4) {
    case 1:
    case 3:
    case -2:
      return e;
    case 0:
      return c >= 0 ? !e : e;
    case 2:
    case -3:
      return !e;
    case -1:
      return c == -1 ? e : !e;
    default:
      return false;
  }
}

bool XCut::NeedsPathInvertionInternal_Hex(int32_t, int32_t, int32_t) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::NeedsPathInvertionInternal_Hex()");
  return false;
}

bool XCut::NeedsPathInvertionInternal_Frame1(int32_t, int32_t, int32_t) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::NeedsPathInvertionInternal_Frame1()");
  return false;
}

bool XCut::NeedsPathInvertionInternal_Frame2(int32_t, int32_t, int32_t) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::NeedsPathInvertionInternal_Frame2()");
  return false;
}

// The top band (side 2) is mirrored exactly when m + c is even, whichever
// way the rows run: mirroring the whole layout in y keeps every tile's
// handedness.
bool XCut::NeedsPathInvertionInternal_Frame3(int32_t side, int32_t column, int32_t row) const {
  const int64_t c = Directed(column, ColumnsReversed());
  const int64_t i = row;
  switch (side) {
    case 0:
      return !IsEven(c);
    // n + i has the same parity as the n - i in MapPointToTileInternal_Frame3. Since sides 1 and 3
    // also swap x and y in opposite senses, an even count means unmirrored on side 1 but mirrored
    // on side 3.
    case 1:
      return !IsEven(int64_t(GetTileCountOnSide(-1)) + i);
    case 2:
      return IsEven(int64_t(GetTileCountAcrossSide(-1)) + c);
    case 3:
      return IsEven(i);
    default:
      return false;
  }
}

bool XCut::NeedsPathInvertionInternal_Frame4(int32_t, int32_t, int32_t) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::NeedsPathInvertionInternal_Frame4()");
  return false;
}

bool XCut::NeedsPathInvertionInternal_Frame5(int32_t, int32_t, int32_t) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::NeedsPathInvertionInternal_Frame5()");
  return false;
}

bool XCut::NeedsPathInvertionInternal_Frame6(int32_t, int32_t, int32_t) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::NeedsPathInvertionInternal_Frame6()");
  return false;
}

// ---------------------------------------------------------------------------
// Size and centre of the tile set

double XCut::GetXCutSetWidth() const {
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      return GetXCutSetWidthInternal_Square();
    case CutShape::kLine:
      return GetXCutSetWidthInternal_Line();
    case CutShape::kTriangle60:
      return GetXCutSetWidthInternal_Triangle_60();
    case CutShape::kTriangle90:
      return GetXCutSetWidthInternal_Triangle_90();
    case CutShape::kHex:
      return GetXCutSetWidthInternal_Hex();
    case CutShape::kFrame1:
      return GetXCutSetWidthInternal_Frame1();
    case CutShape::kFrame2:
      return GetXCutSetWidthInternal_Frame2();
    case CutShape::kFrame3:
      return GetXCutSetWidthInternal_Frame3();
    case CutShape::kFrame4:
      return GetXCutSetWidthInternal_Frame4();
    case CutShape::kFrame5:
      return GetXCutSetWidthInternal_Frame5();
    case CutShape::kFrame6:
      return GetXCutSetWidthInternal_Frame6();
    case CutShape::kNone:
      break;
  }
  return 0;
}

double XCut::GetXCutSetWidthInternal_Square() const {
  return GetTileCountOnSide(-1) * Width;
}
double XCut::GetXCutSetWidthInternal_Line() const {
  // The set is one line long in both states, since a tiled line only adds its mirror image across
  // itself; its height is therefore 0.
  return Width;
}
double XCut::GetXCutSetWidthInternal_Triangle_60() const {
  // Neighbouring triangles overlap by half a width, so each one after the first adds W/2: three
  // columns span 2W.
  return Width + (GetTileCountOnSide(-1) - 1.0) * Width / 2;
}
double XCut::GetXCutSetWidthInternal_Triangle_90() const {
  // Two triangles share one square, so an odd count is rounded up: 3 and 4 columns are both 2W
  // wide. The count is widened first so that adding 1 cannot overflow.
  return double((int64_t(GetTileCountOnSide(-1)) + 1) / 2) * Width;
}
double XCut::GetXCutSetWidthInternal_Hex() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetWidthInternal_Hex()");
  return 0;
}
double XCut::GetXCutSetWidthInternal_Frame1() const {
  return Width;
}
double XCut::GetXCutSetWidthInternal_Frame2() const {
  return 2 * Width;
}
double XCut::GetXCutSetWidthInternal_Frame3() const {
  return GetTileCountOnSide(-1) * Width;
}
double XCut::GetXCutSetWidthInternal_Frame4() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetWidthInternal_Frame4()");
  return 0;
}
double XCut::GetXCutSetWidthInternal_Frame5() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetWidthInternal_Frame5()");
  return 0;
}
double XCut::GetXCutSetWidthInternal_Frame6() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetWidthInternal_Frame6()");
  return 0;
}

double XCut::GetXCutSetHeight() const {
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      return GetXCutSetHeightInternal_Square();
    case CutShape::kLine:
      return GetXCutSetHeightInternal_Line();
    case CutShape::kTriangle60:
      return GetXCutSetHeightInternal_Triangle_60();
    case CutShape::kTriangle90:
      return GetXCutSetHeightInternal_Triangle_90();
    case CutShape::kHex:
      return GetXCutSetHeightInternal_Hex();
    case CutShape::kFrame1:
      return GetXCutSetHeightInternal_Frame1();
    case CutShape::kFrame2:
      return GetXCutSetHeightInternal_Frame2();
    case CutShape::kFrame3:
      return GetXCutSetHeightInternal_Frame3();
    case CutShape::kFrame4:
      return GetXCutSetHeightInternal_Frame4();
    case CutShape::kFrame5:
      return GetXCutSetHeightInternal_Frame5();
    case CutShape::kFrame6:
      return GetXCutSetHeightInternal_Frame6();
    case CutShape::kNone:
      break;
  }
  return 0;
}

double XCut::GetXCutSetHeightInternal_Square() const {
  return GetTileCountAcrossSide(-1) * EffectiveHeight();
}
double XCut::GetXCutSetHeightInternal_Line() const {
  return 0;
}
double XCut::GetXCutSetHeightInternal_Triangle_60() const {
  // kCutSin60 * W is the height of one triangle and also the row pitch in MapTriangle60.
  return GetTileCountAcrossSide(-1) * kCutSin60 * Width;
}
double XCut::GetXCutSetHeightInternal_Triangle_90() const {
  return GetTileCountAcrossSide(-1) * Width;
}
double XCut::GetXCutSetHeightInternal_Hex() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetHeightInternal_Hex()");
  return 0;
}
double XCut::GetXCutSetHeightInternal_Frame1() const {
  return Width;
}
double XCut::GetXCutSetHeightInternal_Frame2() const {
  return 2 * Width;
}
double XCut::GetXCutSetHeightInternal_Frame3() const {
  // In the tiled frame the tiles of sides 1 and 3 lie lengthwise along y, so each row takes a full
  // W. The untiled bar is one row of thickness E.
  return GetTileCountAcrossSide(-1) * (TilesActionTile != 0 ? Width : EffectiveHeight());
}
double XCut::GetXCutSetHeightInternal_Frame4() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetHeightInternal_Frame4()");
  return 0;
}
double XCut::GetXCutSetHeightInternal_Frame5() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetHeightInternal_Frame5()");
  return 0;
}
double XCut::GetXCutSetHeightInternal_Frame6() const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetHeightInternal_Frame6()");
  return 0;
}

// Finds the centre in the cut's local frame, moves it to the anchor, then applies the element's
// rotation and centre, but not the tile transform. Anchor 0 is the plain centre, 1 to 4 are
// corners, 5 to 8 are midpoints of edges, and 9 puts the tile origin in place on axes of centre
// type 0.
void XCut::GetXCutSetCenter(double p[2], int32_t anchor) const {
  switch (CutShapeOf(TypeC)) {
    case CutShape::kSquare:
      GetXCutSetCenterInternal_Square(p);
      break;
    case CutShape::kLine:
      GetXCutSetCenterInternal_Line(p);
      break;
    case CutShape::kTriangle60:
      GetXCutSetCenterInternal_Triangle_60(p);
      break;
    case CutShape::kTriangle90:
      GetXCutSetCenterInternal_Triangle_90(p);
      break;
    case CutShape::kHex:
      GetXCutSetCenterInternal_Hex(p);
      break;
    case CutShape::kFrame1:
      GetXCutSetCenterInternal_Frame1(p);
      break;
    case CutShape::kFrame2:
      GetXCutSetCenterInternal_Frame2(p);
      break;
    case CutShape::kFrame3:
      GetXCutSetCenterInternal_Frame3(p);
      break;
    case CutShape::kFrame4:
      GetXCutSetCenterInternal_Frame4(p);
      break;
    case CutShape::kFrame5:
      GetXCutSetCenterInternal_Frame5(p);
      break;
    case CutShape::kFrame6:
      GetXCutSetCenterInternal_Frame6(p);
      break;
    case CutShape::kNone:
      return;
  }
  // The move has to come before the rotation because the set's width and height are measured along
  // the local axes. For a set of 200 by 100, anchor 1 moves the point by (-100, 50).
  if (anchor >= 1 && anchor <= 8) {
    // Per anchor: the sign of the move by half the set width, then height.
    static constexpr int kMove[8][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const double halfWidth = GetXCutSetWidth() / 2;
    const double halfHeight = GetXCutSetHeight() / 2;
    p[0] += kMove[anchor - 1][0] * halfWidth;
    p[1] += kMove[anchor - 1][1] * halfHeight;
  }
  RotateAroundCenter(p);
  AddCenterOffset(p);
  // Replaces the finished coordinates and so must come last; an axis with another centre type
  // keeps the set's centre.
  if (anchor == 9) {
    double origin[2];
    GetTileOrigin(origin);
    if (TilesCenterTypeX == 0) p[0] = origin[0];
    if (TilesCenterTypeY == 0) p[1] = origin[1];
  }
}

void XCut::GetXCutSetCenterInternal_Square(double p[2]) const {
  // Tile (0,0) is centred on the local origin, so the centre of the set is half the set less half
  // a tile away: for Width 10 and 3 columns 15 - 5 = 10, the middle of column 1. A reversed
  // direction mirrors it.
  const double x = GetXCutSetWidth() / 2 - Width / 2;
  const double y = GetXCutSetHeight() / 2 - EffectiveHeight() / 2;
  p[0] = ColumnsReversed() ? -x : x;
  p[1] = RowsReversed() ? -y : y;
}

void XCut::GetXCutSetCenterInternal_Line(double p[2]) const {
  p[0] = 0;
  p[1] = 0;
}

void XCut::GetXCutSetCenterInternal_Triangle_60(double p[2]) const {
  const double x = GetXCutSetWidth() / 2 - Width / 2;
  // The triangle's centre is not at half its height, so reversing the rows is not a mere change of
  // sign: the apex is twice as far from the centre as the base, and a downward set hangs from the
  // apex line.
  const double setHeight = GetXCutSetHeight();
  p[0] = ColumnsReversed() ? -x : x;
  // The base of row 0 lies s W / 3 below the centre of its triangle.
  p[1] = RowsReversed() ? 2 * kCutSin60 * Width / 3 - setHeight / 2 : setHeight / 2 - kCutSin60 * Width / 3;
}

void XCut::GetXCutSetCenterInternal_Triangle_90(double p[2]) const {
  const double x = GetXCutSetWidth() / 2 - Width / 2;
  const double y = GetXCutSetHeight() / 2 - Width / 2;
  p[0] = ColumnsReversed() ? -x : x;
  p[1] = RowsReversed() ? -y : y;
}

// The hexagon's set has no size: the point is left as it is.
void XCut::GetXCutSetCenterInternal_Hex(double* /*p*/) const {}

void XCut::GetXCutSetCenterInternal_Frame1(double p[2]) const {
  // The frame reaches from y = t/2 down to t/2 - W, so its centre is half way, with W = 100 and E
  // = 10 at 5 - 50 = -45. Neither direction matters, because the mapping of the bars ignores them.
  const double t = std::min(EffectiveHeight(), Width / 2);
  p[0] = 0;
  p[1] = t / 2 - Width / 2;
}

void XCut::GetXCutSetCenterInternal_Frame2(double p[2]) const {
  const double t = std::min(EffectiveHeight(), Width);
  // Tile (0,0) is the left half of the top side, so the frame runs from -W/2 to 3W/2 and is
  // centred on W/2.
  p[0] = Width / 2;
  p[1] = t / 2 - Width;
}

void XCut::GetXCutSetCenterInternal_Frame3(double p[2]) const {
  // The square's formula also holds for the tiled frame, as the set height already uses the pitch
  // W: for W = 100, E = 20 and 2 rows it gives 100 - 10 = 90, the middle of -10 and 190.
  GetXCutSetCenterInternal_Square(p);
}

void XCut::GetXCutSetCenterInternal_Frame4(double* /*p*/) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetCenterInternal_Frame4()");
}

void XCut::GetXCutSetCenterInternal_Frame5(double* /*p*/) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetCenterInternal_Frame5()");
}

void XCut::GetXCutSetCenterInternal_Frame6(double* /*p*/) const {
  NotImplemented("BWAHAHAHA!!! Not Implemented XCut::GetXCutSetCenterInternal_Frame6()");
}

// ---------------------------------------------------------------------------
// The tile transform

void XCut::ElementToTileSpace(double p[2]) const {
  // Expects a point of the local frame. Corner lines and border paths come through this one route,
  // so they land where LocalToTile puts the tiles.
  RotateAroundCenter(p);
  AddCenterOffset(p);
  ApplyTileTransform(p);
}

void XCut::TileRotate(double p[2]) const {
  const double x = p[0], y = p[1];
  p[0] = RealPovorotCos * x - RealPovorotSin * y;
  p[1] = RealPovorotCos * y + RealPovorotSin * x;
}

void XCut::TileUnrotate(double p[2]) const {
  const double x = p[0], y = p[1];
  p[0] = RealPovorotCos * x + RealPovorotSin * y;
  p[1] = RealPovorotCos * y - RealPovorotSin * x;
}

void XCut::TileScale(double p[2]) const {
  p[0] = p[0] * RealRastX * 0.01;
  p[1] = p[1] * RealRastY * 0.01;
}

void XCut::TileUnscale(double p[2]) const {
  // A scale of 0 cannot be undone; the coordinate becomes 0 instead of a division by zero.
  p[0] = RealRastX != 0 ? p[0] / RealRastX * 100 : 0;
  p[1] = RealRastY != 0 ? p[1] / RealRastY * 100 : 0;
}

void XCut::TileShift(double p[2]) const {
  p[0] += RealSdvX;
  p[1] += RealSdvY;
}

void XCut::TileUnshift(double p[2]) const {
  p[0] -= RealSdvX;
  p[1] -= RealSdvY;
}

void XCut::SubtractTileSetCenter(double p[2]) const {
  // Leaves before the set's size is computed when neither axis is centred on the set.
  if (TilesCenterTypeX != 1 && TilesCenterTypeY != 1) return;
  double centre[2] = {0, 0};
  GetXCutSetCenter(centre, 0);
  if (TilesCenterTypeX == 1) p[0] -= centre[0];
  if (TilesCenterTypeY == 1) p[1] -= centre[1];
}

void XCut::AddTileSetCenter(double p[2]) const {
  if (TilesCenterTypeX != 1 && TilesCenterTypeY != 1) return;
  double centre[2] = {0, 0};
  GetXCutSetCenter(centre, 0);
  if (TilesCenterTypeX == 1) p[0] += centre[0];
  if (TilesCenterTypeY == 1) p[1] += centre[1];
}

void XCut::AddTileOrigin(double p[2]) const {
  double origin[2];
  GetTileOrigin(origin);
  if (TilesCenterTypeX == 0) p[0] += origin[0];
  if (TilesCenterTypeY == 0) p[1] += origin[1];
}

void XCut::SubtractTileOrigin(double p[2]) const {
  double origin[2];
  GetTileOrigin(origin);
  if (TilesCenterTypeX == 0) p[0] -= origin[0];
  if (TilesCenterTypeY == 0) p[1] -= origin[1];
}

void XCut::TileSkew(double p[2]) const {
  const double tx = std::tan(RealSkewX * kDegToRad);
  const double ty = std::tan(RealSkewY * kDegToRad);
  const double x = p[0], y = p[1];
  p[0] = x + tx * y;
  p[1] = y + ty * x;
}

void XCut::TileUnskew(double p[2]) const {
  const double tx = std::tan(RealSkewX * kDegToRad);
  const double ty = std::tan(RealSkewY * kDegToRad);
  // Undoing the skew takes the opposite off-diagonal terms and a common factor, since skewing by
  // both tangents also scales the area by 1 - tx * ty; f stands in that place.
  const double f = RealTransformSteps::UnskewFactor(tx, ty);
  const double x = p[0], y = p[1];
  p[0] = f * (x - tx * y);
  p[1] = f * (y - ty * x);
}

void XCut::ApplyTileTransform(double p[2]) const {
  // The order matters: the pivot comes off first, and turning, scaling and skewing do not commute.
  // The shift follows them and so is itself neither turned nor scaled. MakeTileConstants,
  // LocalToTile and TileFrame hold the same sequence and must follow any change.
  SubtractTileOrigin(p);
  SubtractTileSetCenter(p);
  TileRotate(p);
  TileScale(p);
  TileSkew(p);
  TileShift(p);
  AddTileOrigin(p);
}

void XCut::RemoveTileTransform(double p[2]) const {
  // Undoes ApplyTileTransform from its last step to its first. The origin comes off first because
  // it was added last, and the set centre, which the forward direction never adds back, is
  // restored near the end.
  SubtractTileOrigin(p);
  TileUnshift(p);
  TileUnskew(p);
  TileUnscale(p);
  TileUnrotate(p);
  AddTileSetCenter(p);
  AddTileOrigin(p);
}

void XCut::ApplyTileLinearPart(double v[2]) const {
  // For vectors such as directions: without pivot or shift, the difference of two points maps to
  // the difference of their images.
  TileRotate(v);
  TileScale(v);
  TileSkew(v);
}

void XCut::GetTileOrigin(double out[2]) const {
  // An axis with another centre type gets 0, not the element's centre.
  out[0] = TilesCenterTypeX == 0 ? CenterX : 0;
  out[1] = TilesCenterTypeY == 0 ? CenterY : 0;
}

// ---------------------------------------------------------------------------
// Corner lines of the tiled third frame kind

namespace {

// The outer rectangle runs from x = -W/2 to (n - 1/2) W and from y = -E/2 to
// m W - E/2; every band is E thick. Part 0 and part 1 of each side, for both
// directions 0.
struct Line {
  double ax, ay, bx, by;
};

// Lines from corner to corner of a band's mitre. For W = 100, E = 20, n = 3, side 0 part 0 runs
// from (-30, 10) to (-50, -10). Neighbouring sides share a mitre and run it in opposite
// directions, as side 0 part 1 and side 1 part 0 do, so each band keeps its own direction around
// its cell.
Line MitreLine(int32_t side, int32_t part, double w, double e, double n, double m) {
  const double right = (n - 0.5) * w;
  const double top = m * w - e / 2;
  const double left = -w / 2;
  switch (side * 2 + part) {
    case 0:
      return {e + left, e / 2, left, -e / 2};
    case 1:
      return {right, -e / 2, right - e, e / 2};
    case 2:
      return {right - e, e / 2, right, -e / 2};
    case 3:
      return {right, top, right - e, top - e};
    case 4:
      return {left, top, e + left, top - e};
    case 5:
      return {right - e, top - e, right, top};
    case 6:
      return {left, -e / 2, e + left, e / 2};
    default:
      return {e + left, top - e, left, top};
  }
}

// The line across the band one pitch W in from the outer corner.
Line ExtentLine(int32_t side, int32_t part, double w, double e, double n, double m) {
  const double right = (n - 0.5) * w;
  const double left = -w / 2;
  switch (side * 2 + part) {
    // Starts on the edge where the matching mitre line ends, so CreateTiledOutline can join the
    // two into one four-sided cell. For W = 100 and E = 20 it runs from (50, -10) to (50, 10),
    // after a mitre that ended at (-50, -10).
    case 0:
      return {w / 2, -e / 2, w / 2, e / 2};
    case 1:
      return {(n - 1.5) * w, e / 2, (n - 1.5) * w, -e / 2};
    case 2:
      return {right, w - e / 2, right - e, w - e / 2};
    case 3:
      return {right - e, (m - 1) * w - e / 2, right, (m - 1) * w - e / 2};
    case 4:
      return {w / 2, m * w - 1.5 * e, w / 2, m * w - e / 2};
    case 5:
      return {(n - 1.5) * w, m * w - e / 2, (n - 1.5) * w, m * w - 1.5 * e};
    case 6:
      return {e + left, w - e / 2, left, w - e / 2};
    default:
      return {left, (m - 1) * w - e / 2, e + left, (m - 1) * w - e / 2};
  }
}

// The reversed directions mirror both tables: x mirrored with the ends
// swapped and parts 0 and 1 of sides 0 and 2 exchanged; y mirrored with the
// ends swapped.
void CornerLine(const XCut* cut, bool extent, int32_t side, int32_t part, double start[2], double end[2]) {
  const bool mirrorX = cut->ColumnsReversed(), mirrorY = cut->RowsReversed();
  // Any nonzero part counts as the second corner, so a caller may pass a column or row index.
  int32_t p = part != 0 ? 1 : 0;
  // Keeps part 0 of sides 0 and 2 at the corner with the smaller x in both directions, since
  // mirroring alone would move it to the other end.
  if (mirrorX && (side == 0 || side == 2)) p = 1 - p;
  const double n = cut->GetTileCountOnSide(-1), m = cut->GetTileCountAcrossSide(-1);
  const double w = cut->Width, e = cut->EffectiveHeight();
  Line l = extent ? ExtentLine(side, p, w, e, n, m) : MitreLine(side, p, w, e, n, m);
  // The ends are swapped because a mirroring reverses the sense of a path. If both axes are
  // mirrored the swaps cancel, as two mirrorings keep the sense.
  if (mirrorX) l = {-l.bx, l.by, -l.ax, l.ay};
  if (mirrorY) l = {l.bx, -l.by, l.ax, -l.ay};
  start[0] = l.ax;
  start[1] = l.ay;
  end[0] = l.bx;
  end[1] = l.by;
}

}  // namespace

int32_t XCut::GetTiledSideInternal_Frame3(int32_t side, int32_t part, double start[2], double end[2],
                                          int32_t* startFlag, int32_t* endFlag) const {
  const int32_t flag = TilesFrame3Cuts != 0 ? 0 : 1;
  if (startFlag != nullptr) *startFlag = flag;
  if (endFlag != nullptr) *endFlag = flag;
  // For a side outside 0 to 3 the points stay as the caller set them, though the flags are written
  // and the answer is still 1.
  if (side >= 0 && side <= 3) CornerLine(this, false, side, part, start, end);
  return 1;
}

int32_t XCut::GetTiledSideExtentInternal_Frame3(int32_t side, int32_t part, double start[2],
                                                double end[2]) const {
  if (side >= 0 && side <= 3) CornerLine(this, true, side, part, start, end);
  return 1;
}

int32_t XCut::GetTiledSide(int32_t side, int32_t part, double start[2], double end[2], int32_t* startFlag,
                           int32_t* endFlag) const {
  const CutShape shape = CutShapeOf(TypeC);
  if (shape == CutShape::kFrame3) {
    // The line is found in the local frame and carried through the tile transform, so unlike the
    // points of GetSide these need no further mapping.
    const int32_t result = GetTiledSideInternal_Frame3(side, part, start, end, startFlag, endFlag);
    if (result == 0) return 0;
    ElementToTileSpace(start);
    ElementToTileSpace(end);
    // Without TilesActionClip the answer is 3, the same value GetSide gives in that state.
    return TilesActionClip == 0 ? 3 : result;
  }
  if (shape != CutShape::kNone) return 0;
  // Reached only for a kind that is not a cut; the points the caller passed in are then mapped as
  // they stand. Other cut shapes have left with 0 and untouched points.
  ElementToTileSpace(start);
  ElementToTileSpace(end);
  return TilesActionClip == 0 ? 3 : 1;
}

int32_t XCut::GetTiledSideExtent(int32_t side, int32_t part, double start[2], double end[2]) const {
  const CutShape shape = CutShapeOf(TypeC);
  if (shape == CutShape::kFrame3) {
    const int32_t result = GetTiledSideExtentInternal_Frame3(side, part, start, end);
    if (result == 0) return 0;
    ElementToTileSpace(start);
    ElementToTileSpace(end);
    // The result is passed on as it is: this line does not switch to 3 when TilesActionClip is 0,
    // so callers should test it only against 0.
    return result;
  }
  if (shape != CutShape::kNone) return 0;
  ElementToTileSpace(start);
  ElementToTileSpace(end);
  return 1;
}
