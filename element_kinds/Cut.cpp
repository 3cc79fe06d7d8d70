// The cut element: its parameters, records, copies and comparison, the
// element operations it answers for itself, and its recalculation. The
// tiling is in CutTiling.cpp, the sides, shapes and borders in CutShapes.cpp.
#include "element_kinds/Cut.h"

#include <memory>
#include <utility>

#include "colour/PaintStyle.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "elements/SplineList.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"
#include "geometry/CompoundSpline.h"
#include "geometry/KernelServices.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

SPIRELLE_REGISTER_CLASS(XCut, XElement)

namespace {

// The kernel cuts the members of a cut along its sides and copies them into
// its tiles through these. Installed here, with the class, so that no cut
// can reach the kernel before they are in place.
const bool sCutKernelServicesInstalled = [] {
  // The entries only forward to the cut and do not test it for null. Side, column and row keep
  // this order throughout; AddTileOutlines below passes its loop variables the same way.
  KernelServices k;
  k.MapSegmentToTile = [](const XCut* cut, PathSegment* segment, int32_t side, int32_t column, int32_t row) {
    cut->MapSegmentToTile(segment, side, column, row);
  };
  k.MapSegmentsToTile = [](const XCut* cut, PathSegment* segments, int32_t count, int32_t side, int32_t column,
                           int32_t row) { cut->MapSegmentsToTile(segments, count, side, column, row); };
  k.NeedsPathInvertion = [](const XCut* cut, int32_t side, int32_t column, int32_t row) {
    return cut->NeedsPathInvertion(side, column, row);
  };
  k.GetCutSideCount = [](const XCut* cut) { return cut->GetSideCount(); };
  k.GetCutSide = [](const XCut* cut, int32_t side, double start[2], double end[2], int32_t* limitStart,
                    int32_t* limitEnd) { return cut->GetSide(side, start, end, limitStart, limitEnd); };
  k.GetCutTiledSideCount = [](const XCut* cut) { return cut->GetTiledSideCount(); };
  k.GetCutTileCountOnSide = [](const XCut* cut, int32_t side) { return cut->GetTileCountOnSide(side); };
  k.GetCutTileCountAcrossSide = [](const XCut* cut, int32_t side) {
    return cut->GetTileCountAcrossSide(side);
  };
  k.GetCutTiledPartCount = [](const XCut* cut, int32_t side) { return cut->GetTiledPartCount(side); };
  k.GetCutTiledSide = [](const XCut* cut, int32_t side, int32_t part, double start[2], double end[2],
                         int32_t* limitStart, int32_t* limitEnd) {
    return cut->GetTiledSide(side, part, start, end, limitStart, limitEnd);
  };
  k.IsCornerCutFrame = [](const XCut* cut) { return cut->TypeC == kKindCutFrame3; };
  // Gives the kernel a cut from a general element. The result has to be tested for null before
  // use, as CopyTilesFrom does with the same cast.
  k.AsCut = [](const XElement* element) { return CheckedCast<const XCut>(element); };
  InstallKernelServices(k);
  return true;
}();

// The guide outlines are drawn thin and never painted.
constexpr double kGuideThickness = 0.001;

}  // namespace

XCut::XCut() {
  (void)sCutKernelServicesInstalled;
  // The class name fixes the call to this version. A class derived from XCut has to set its own
  // defaults in its own constructor.
  XCut::InitCutDefaults();
}

XCut::~XCut() = default;

void XCut::InitCutDefaults() {
  Width = 100;
  Height = 100;
  RotationGrad = 0;
  // Sine and cosine are stored beside the angle and have to agree with it: 0 degrees goes with 0
  // and 1. Changing one of the three alone would leave the cut with two different rotations.
  RotationSin = 0;
  RotationCos = 1;
  // The qualified call goes straight to the base version and bypasses any override of SetType.
  XElement::SetType(kKindCutSquare);
  // Tiling starts switched off with one tile each way. The fifteen tiling fields from here on
  // appear again in both record methods, in CopyTilesFrom and in CompareParameters; a new one has
  // to be added in all five places, or it is lost in a copy or missed in a comparison.
  TilesActive = 0;
  HorizontalTiles = 1;
  VerticalTiles = 1;
  HorizontalTilesDirection = 0;
  VerticalTilesDirection = 0;
  TilesActionTile = 0;
  TilesActionClip = 0;
  TilesFrame3Cuts = 0;
  TilesSetWidth = 0;
  TilesSetHeight = 0;
  TilesSetWidthType = 0;
  TilesSetHeightType = 0;
  TilesCenterTypeX = 0;
  TilesCenterTypeY = 0;
  TilesRotateType = 0;
}

// ---------------------------------------------------------------------------
// Records, copies and comparison

void XCut::SetFromElementRecord(const ElementTransferRecord* r) {
  // The base receives the record before the null test below, so a null record still reaches it;
  // only the tiling part is skipped.
  XElement::SetFromElementRecord(r);
  if (r == nullptr) return;
  TilesActive = r->TilesActive;
  // Tile counts are taken over without a range check. Zero and negative values are dealt with when
  // tiles are counted, and too large ones in RecalcCurveItself.
  HorizontalTiles = r->HorizontalTiles;
  VerticalTiles = r->VerticalTiles;
  HorizontalTilesDirection = r->HorizontalTilesDirection;
  VerticalTilesDirection = r->VerticalTilesDirection;
  TilesActionTile = r->TilesActionTile;
  TilesActionClip = r->TilesActionClip;
  TilesFrame3Cuts = r->TilesFrame3Cuts;
  TilesSetWidth = r->TilesSetWidth;
  TilesSetWidthType = r->TilesSetWidthType;
  TilesSetHeight = r->TilesSetHeight;
  TilesSetHeightType = r->TilesSetHeightType;
  TilesCenterTypeX = r->TilesCenterTypeX;
  TilesCenterTypeY = r->TilesCenterTypeY;
  TilesRotateType = r->TilesRotateType;
}

void XCut::FillElementRecord(ElementTransferRecord* r, bool all) const {
  // The flag goes to the base alone; the tiling fields are written whatever its value.
  XElement::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->TilesActive = TilesActive;
  r->HorizontalTiles = HorizontalTiles;
  r->VerticalTiles = VerticalTiles;
  r->HorizontalTilesDirection = HorizontalTilesDirection;
  r->VerticalTilesDirection = VerticalTilesDirection;
  r->TilesActionTile = TilesActionTile;
  r->TilesActionClip = TilesActionClip;
  r->TilesFrame3Cuts = TilesFrame3Cuts;
  r->TilesSetWidth = TilesSetWidth;
  r->TilesSetWidthType = TilesSetWidthType;
  r->TilesSetHeight = TilesSetHeight;
  r->TilesSetHeightType = TilesSetHeightType;
  r->TilesCenterTypeX = TilesCenterTypeX;
  r->TilesCenterTypeY = TilesCenterTypeY;
  r->TilesRotateType = TilesRotateType;
}

// Turns the single value into two separate flags, exactly one of which is set: 1 gives clipping
// without tiling, any other value, such as 0 or 2, gives tiling without clipping.
void ReadLegacyTilesLineAction(ElementTransferRecord* record, int32_t value) {
  if (record == nullptr) return;
  record->TilesActionTile = value == 1 ? 0 : 1;
  record->TilesActionClip = value == 1 ? 1 : 0;
}

void XCut::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  // The copy mode governs the base part only. Tiling is copied in each mode, provided the other
  // element is a cut too; otherwise this cut keeps its own tiling.
  XElement::CopyParametersFrom(other, copyMode);
  CopyTilesFrom(other);
  // Comes last, so that whatever it works out already sees the copied tiling values.
  UpdateSummaries();
}

void XCut::CopyTilesFrom(const XElement* other) {
  const XCut* cut = CheckedCast<const XCut>(other);
  // The cast is tested here because callers may pass any element. Nothing has been changed at this
  // point.
  if (cut == nullptr || cut == this) return;
  TilesActive = cut->TilesActive;
  HorizontalTiles = cut->HorizontalTiles;
  VerticalTiles = cut->VerticalTiles;
  HorizontalTilesDirection = cut->HorizontalTilesDirection;
  VerticalTilesDirection = cut->VerticalTilesDirection;
  TilesActionTile = cut->TilesActionTile;
  TilesActionClip = cut->TilesActionClip;
  TilesFrame3Cuts = cut->TilesFrame3Cuts;
  TilesSetWidth = cut->TilesSetWidth;
  TilesSetHeight = cut->TilesSetHeight;
  TilesSetWidthType = cut->TilesSetWidthType;
  TilesSetHeightType = cut->TilesSetHeightType;
  TilesCenterTypeX = cut->TilesCenterTypeX;
  TilesCenterTypeY = cut->TilesCenterTypeY;
  TilesRotateType = cut->TilesRotateType;
}

bool XCut::CompareParameters(const XElement* other, ElementDifference* report) const {
  // Runs first and unconditionally, so the report gets the base differences even when the tiling
  // alone already decides the answer.
  const bool base = XElement::CompareParameters(other, report);
  const XCut* cut = CheckedCast<const XCut>(other);
  // Against an element that is not a cut there is no tiling to compare, and the base answer
  // stands.
  if (cut == nullptr) return base;
  if (TilesActive != cut->TilesActive) return false;
  if (TilesActive == 0 && report != nullptr) report->CutDiffers = 1;
  // Doubles compare with ==, so a NaN never compares equal.
  return base && HorizontalTiles == cut->HorizontalTiles && VerticalTiles == cut->VerticalTiles &&
         HorizontalTilesDirection == cut->HorizontalTilesDirection &&
         VerticalTilesDirection == cut->VerticalTilesDirection && TilesActionTile == cut->TilesActionTile &&
         TilesActionClip == cut->TilesActionClip && TilesFrame3Cuts == cut->TilesFrame3Cuts &&
         TilesSetWidth == cut->TilesSetWidth && TilesSetWidthType == cut->TilesSetWidthType &&
         TilesSetHeight == cut->TilesSetHeight && TilesSetHeightType == cut->TilesSetHeightType &&
         TilesCenterTypeX == cut->TilesCenterTypeX && TilesCenterTypeY == cut->TilesCenterTypeY &&
         TilesRotateType == cut->TilesRotateType;
}

// ---------------------------------------------------------------------------
// Kind questions and element operations

bool XCut::IsContainer() const {
  return true;
}
bool XCut::IsCut() const {
  return true;
}

bool XCut::IsSimpleCut() const {
  // Lists the simple kinds by name, so a new kind counts as not simple until it is added here.
  return TypeC == kKindCutSquare || TypeC == kKindCutLine || TypeC == kKindCutTriangle60 ||
         TypeC == kKindCutTriangle90;
}

bool XCut::IsClosedCut() const {
  // The reverse holds here: every kind except the line counts as closed, a newly added one
  // included.
  return TypeC != kKindCutLine;
}

bool XCut::ModifiesMembers() const {
  // Depends on the switch alone, not on the tile counts: a cut set to 3 by 3 tiles with
  // TilesActive 0 answers false, and one with a single tile and the switch on answers true.
  return TilesActive != 0;
}
bool XCut::HasActiveMembers() const {
  return TilesActive != 0;
}

bool XCut::HasRealTransform() const {
  // Only the type fields are consulted, not the sizes: a TilesSetWidth of 50 with type 0 adds
  // nothing. TilesActive is not consulted either, so these settings count even while tiling is
  // off.
  return XElement::HasRealTransform() || TilesSetWidthType != 0 || TilesSetHeightType != 0 ||
         TilesCenterTypeX != 0 || TilesCenterTypeY != 0 || TilesRotateType != 0;
}

void XCut::GetGlobalCenter(double out[2]) const {
  out[0] = CenterX;
  out[1] = CenterY;
}

int32_t XCut::EstimatePointCount(const LineWidthRecord* /*record*/) {
  return 0;
}

bool XCut::GetDirectionMarker(double point[2], double direction[2]) const {
  // For other kinds both output arrays keep what the caller had in them.
  if (TypeC != kKindCutLine) return false;
  double start[2] = {0, 0};
  double end[2] = {0, 0};
  GetSide(0, start, end, nullptr, nullptr);
  // The marker runs from the end of side 0 to its start unless the columns are reversed. For a
  // side from (0,0) to (100,0) this gives direction (-100,0) and point (90,0); with reversed
  // columns, (100,0) and (10,0).
  if (!ColumnsReversed()) {
    std::swap(start[0], end[0]);
    std::swap(start[1], end[1]);
  }
  direction[0] = end[0] - start[0];
  direction[1] = end[1] - start[1];
  // The point lies a tenth of the way along the side. The direction is not normalised; its length
  // is that of the side.
  point[0] = start[0] + 0.1 * direction[0];
  point[1] = start[1] + 0.1 * direction[1];
  return true;
}

// This and the following functions leave the point as it is. Forward and backward versions are
// both empty and so remain inverse to each other; giving one of a pair a body without the other
// would make points drift on each round trip.
void XCut::RotateByRealRotation(double* /*p*/) const {}
void XCut::UnrotateByRealRotation(double* /*p*/) const {}
void XCut::ScaleByRealScale(double* /*p*/) const {}
void XCut::UnscaleByRealScale(double* /*p*/) const {}
void XCut::ShiftByRealShift(double* /*p*/) const {}
void XCut::UnshiftByRealShift(double* /*p*/) const {}
void XCut::AddGlobalCenter(double* /*p*/, const double* /*centre*/) const {}
void XCut::SubtractGlobalCenter(double* /*p*/, const double* /*centre*/) const {}
void XCut::SkewByRealSkew(double* /*p*/) const {}
void XCut::UnskewByRealSkew(double* /*p*/) const {}
void XCut::ApplyRealTransform(double* /*p*/, const double* /*centre*/) const {}
void XCut::RemoveRealTransform(double* /*p*/, const double* /*centre*/) const {}
void XCut::ApplyRealLinearPart(double* /*v*/) const {}
void XCut::RemoveRealLinearPart(double* /*v*/) const {}

// ---------------------------------------------------------------------------
// Recalculation

int64_t CountCutTiles(const XCut* cut) {
  if (cut == nullptr) return 0;
  int64_t total = 0;
  const int32_t sides = cut->GetTiledSideCount();
  for (int32_t s = 0; s < sides; ++s) {
    const int64_t rows = cut->GetTileCountAcrossSide(s);
    const int64_t columns = cut->GetTileCountOnSide(s);
    // Both counts are tested, not just the product, because -2 rows by -3 columns would otherwise
    // add 6 tiles. Two sides with 4 by 5 and 2 by 3 tiles give 26.
    if (rows > 0 && columns > 0) total += rows * columns;  // each below 2^31: no overflow
  }
  return total;
}

void XCut::AddTileOutlines(const SplinePoints* shape, const xPaintStyleObject* pen) {
  const int32_t sides = GetTiledSideCount();
  for (int32_t s = 0; s < sides; ++s) {
    const int32_t rows = GetTileCountAcrossSide(s);
    const int32_t columns = GetTileCountOnSide(s);
    for (int32_t i = 0; i < rows; ++i) {
      for (int32_t j = 0; j < columns; ++j) {
        // With 4 rows and 5 columns these are the tiles (0,0), (0,4), (3,0) and (3,4). In a single
        // row the first and last tile are corners, and a lone tile is one as well.
        const bool corner =
            TypeC == kKindCutFrame3 && (i == 0 || i == rows - 1) && (j == 0 || j == columns - 1);
        std::unique_ptr<SplinePoints> path;
        if (corner) {
          // The outline is made for this very tile, so no transform follows in this branch. Note
          // the argument order: the column j comes before the row i, although the rows form the
          // outer loop.
          path.reset(CreateTiledOutline(s, j, i));
          if (path == nullptr || path->GetSegmentCount(1) <= 0) continue;
          path->SetPaintStyle(pen);
        } else {
          // Skips only this tile, because a corner tile later in the loops can be drawn without
          // the shape.
          if (shape == nullptr) continue;
          // Each tile needs its own copy, since the transform below changes the curve in place and
          // would otherwise add up from tile to tile.
          path = std::make_unique<SplinePoints>(shape, nullptr, true, pen);
          path->SetPathKind(12);
          CurveDataObject* curve = path->GetCurveDataObject(1);
          if (curve == nullptr || !curve->HasSegments()) continue;
          curve->ApplyCutTransform(this, s, j, i);
          path->CloseCurve(-1, 1, kNearlyEqualTolerance);
        }
        // Has to follow the transform, or the bounds would describe the untransformed shape.
        path->UpdateBounds(this, nullptr);
        // The path is released only after this call has returned, so if it throws, the unique_ptr
        // still frees the path.
        itsSpares.NewSplineFromPoints(this, path.get());
        path.release();  // the compound's now
      }
    }
  }
}

void XCut::DeleteSplines(bool selective) {
  // The selective case is left wholly to the base. In the other case the splines go to itsSpares,
  // the same object that RecalcCurveItself asks for new splines.
  if (selective) {
    XElement::DeleteSplines(true);
    return;
  }
  itsSpares.KeepSplinesOf(this);
}

int32_t XCut::RecalcCurveItself(const XElement* /*imageElement*/, int32_t /*mode*/, bool /*stopAllowed*/) {
  RecalcError = kRecalcDone;
  // The guide pen: the cut's own style, never painted.
  xPaintStyleObject pen;
  pen.SetUnlockedCopies(true);
  GetEffectivePaintStyle(&pen);
  // Set after GetEffectivePaintStyle, which fills the pen and would overwrite these two values if
  // it ran later.
  pen.itsPaintType = kPaintNothing;
  pen.itsThickness = kGuideThickness;

  std::unique_ptr<SplinePoints> shape(CreateShapeOutline());
  // A borrowed pointer, used only within this call. It stays null when the shape is missing or has
  // no segments, and then AddTileOutlines can draw corner tiles only.
  const SplinePoints* shapePath = nullptr;
  if (shape != nullptr && shape->GetSegmentCount(1) > 0) {
    shape->SetPaintStyle(&pen);
    shape->UpdateBounds(this, nullptr);
    // The element takes the shape; the tile copies are made from it.
    itsSpares.NewSplineFromPoints(this, shape.get());
    shapePath = shape.release();
  }

  // Tile counts come from the document: a set that asks for more tiles than
  // one cut can hold draws no tiles, and says so.
  const bool tooManyTiles = CountCutTiles(this) > kMaxCutTiles;
  if (tooManyTiles) {
    DebugMessage("BWAHAHAHA!!! Too many points in XCut::RecalcCurveItself()", 1, 1);
  } else {
    AddTileOutlines(shapePath, &pen);
  }

  // The border is made even when the tiles were left out, so a cut over the limit still shows its
  // shape and border.
  const int32_t answer = CreateBorderSpline(13);
  // The limit error takes precedence over the border's answer, which is dropped in that case. It
  // is stored in RecalcError as well as returned, replacing the success value set at the start.
  if (tooManyTiles) {
    RecalcError = kRecalcPointLimit;
    return kRecalcPointLimit;
  }
  return answer;
}
