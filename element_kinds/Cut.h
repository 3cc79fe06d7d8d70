// XCut: the cut element, a container that gives its members a shape to be cut
// by and a pattern of tiles to be repeated in. Eleven kinds: the square (3001,
// and 3101 which never tiles), the line (3002), two triangles (3010, 3011),
// the hexagon (3020) and six frame kinds (3201 to 3206).
//
// The cut's own splines are guide outlines: its shape, a copy of the shape in
// every tile, and the border around all tiles (painted with the cut's pen).
// The spline kernel replicates the members into the tiles through
// MapSegmentToTile and NeedsPathInvertion, and cuts them along the sides and
// the corner lines the cut reports.
//
// Coordinates: a cut's shape is computed in its local frame (origin at the
// shape's reference point, before rotation); RotationGrad and (CenterX,
// CenterY) place it in the document. The Real group of the element holds
// the transform of the whole tile set, which the cut's own outline never
// takes: the real-transform operations of the element do nothing for a cut,
// and the tile set goes through the cut's own tile transform instead.
//
// Notation in the comments: W is Width; E the effective height (Height when
// IsHeight is set, else Width); H Height itself; n and m the tile counts of
// side -1 (columns and rows of the whole set); hd and vd the two direction
// fields, of which only the value 1 reverses a direction.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "elements/Element.h"
#include "elements/SplineList.h"
#include "geometry/KernelServices.h"

class CompoundSplineObject;
class SplinePoints;
struct ElementTransferRecord;
struct PathSegment;

// sin(60 degrees): the row pitch of the equilateral triangles is s * W.
inline constexpr double kCutSin60 = 0.8660254037844387;

// kMaxCutTiles (geometry/KernelServices.h) bounds the tiles one cut draws
// and replicates its members into; a cut that would need more draws its
// shape and border without tiles and reports the shortfall in RecalcError.

class XCut : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element part, then InitCutDefaults.
  XCut();
  ~XCut() override;

  // --- XElement operations the cut answers for itself

  // The base record operation, then the fifteen tile fields.
  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  // The base copy, then CopyTilesFrom, then UpdateSummaries.
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // The base comparison; against another cut the tile fields too (a
  // difference in TilesActive always counts; with tiles off the report's
  // cut word is set).
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;

  bool IsContainer() const override;
  bool IsCut() const override;
  // Selective: the base deletion. Otherwise every compound leaves the list
  // and is kept for the next recalculation's outlines (a drag recalculates
  // the cut at every step); one that cannot serve is deleted when reached.
  void DeleteSplines(bool selective) override;
  // Kinds 3001, 3002, 3010 and 3011.
  bool IsSimpleCut() const override;
  // Every kind but the line.
  bool IsClosedCut() const override;
  // TilesActive.
  bool ModifiesMembers() const override;
  bool HasActiveMembers() const override;
  // The base answer, or a stored tile-set mode (width, height, centre or
  // rotation type) that is not 0.
  bool HasRealTransform() const override;
  // (CenterX, CenterY).
  void GetGlobalCenter(double out[2]) const override;
  // 0: the cut's outlines are built from its sides, not sampled.
  int32_t EstimatePointCount(const LineWidthRecord* record) override;
  // The line cut only: the point one tenth of the way along its line and the
  // line's direction (end minus start).
  bool GetDirectionMarker(double point[2], double direction[2]) const override;

  // The cut's own points never take the real transform (it belongs to the
  // tile set): all fourteen do nothing.
  void RotateByRealRotation(double p[2]) const override;
  void UnrotateByRealRotation(double p[2]) const override;
  void ScaleByRealScale(double p[2]) const override;
  void UnscaleByRealScale(double p[2]) const override;
  void ShiftByRealShift(double p[2]) const override;
  void UnshiftByRealShift(double p[2]) const override;
  void AddGlobalCenter(double p[2], const double* centre) const override;
  void SubtractGlobalCenter(double p[2], const double* centre) const override;
  void SkewByRealSkew(double p[2]) const override;
  void UnskewByRealSkew(double p[2]) const override;
  void ApplyRealTransform(double p[2], const double* centre) const override;
  void RemoveRealTransform(double p[2], const double* centre) const override;
  void ApplyRealLinearPart(double v[2]) const override;
  void RemoveRealLinearPart(double v[2]) const override;

  // The guide outlines and the border, appended in this order: the shape
  // outline (path kind 11), one outline per tile (kind 12) by side, row and
  // column, then the border compound (mode 1). A cut that would need more
  // than kMaxCutTiles tiles draws no tile outlines and answers
  // kRecalcPointLimit, also kept in RecalcError.
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;

  // --- the cut's own operations, in the order of its table

  // Width and Height 100, rotation 0, kind 3001, tile fields to their
  // defaults.
  virtual void InitCutDefaults();
  // The fifteen tile fields of another cut; nothing for any other element.
  virtual void CopyTilesFrom(const XElement* other);

  // Whether the copy in tile (side, column, row) runs reversed (the tile is
  // a mirror image of tile (0,0)); the kernel then reverses the copy.
  virtual bool NeedsPathInvertion(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Square(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Line(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Triangle_60(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Triangle_90(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Hex(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Frame1(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Frame2(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Frame3(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Frame4(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Frame5(int32_t side, int32_t column, int32_t row) const;
  virtual bool NeedsPathInvertionInternal_Frame6(int32_t side, int32_t column, int32_t row) const;

  // The four points of a segment (start, both handles, end) through
  // MapPointToTile.
  virtual void MapSegmentToTile(PathSegment* segment, int32_t side, int32_t column, int32_t row) const;
  // What a tile's mapping computes once for all its points: the tangents of
  // the tile skew, the set centre and the turn of a triangle column.
  struct TileConstants {
    double skewTanX = 0;
    double skewTanY = 0;
    double setCentre[2] = {0, 0};
    double triangleSine = 0;
    double triangleCosine = 1;
    // The element's own frame: a reference kind turns about its original
    // centre.
    bool reference = false;
    double tileOrigin[2] = {0, 0};
  };
  TileConstants MakeTileConstants(int32_t column) const;
  // Segments through MapPointToTile, the tile's constants computed once: the
  // points come out exactly as one by one.
  void MapSegmentsToTile(PathSegment* segments, int32_t count, int32_t side, int32_t column, int32_t row) const;
  void MapPointToTile(const TileConstants& k, double p[2], int32_t side, int32_t column, int32_t row) const;
  // Its three stages: into the local frame, the kind's mapping, back out
  // through the element's and the tile transform.
  void TileToLocal(const TileConstants& k, double p[2]) const;
  void MapInLocalFrame(const TileConstants& k, double p[2], int32_t side, int32_t column, int32_t row) const;
  void LocalToTile(const TileConstants& k, double p[2]) const;
  // The sine and cosine of a triangle column's turn, and the triangle
  // mapping with them.
  void TriangleTurn(int32_t column, double* sine, double* cosine) const;
  void MapTriangle60(double sine, double cosine, double p[2], int32_t column, int32_t row) const;
  // A document point of tile (0,0) to the same place in the tile: into the
  // local frame, the kind's mapping, then ElementToTileSpace.
  virtual void MapPointToTile(double p[2], int32_t side, int32_t column, int32_t row) const;
  // The kinds' mappings, local frame to local frame.
  virtual void MapPointToTileInternal_Square(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Line(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Triangle_60(double p[2], int32_t side, int32_t column,
                                                  int32_t row) const;
  virtual void MapPointToTileInternal_Triangle_90(double p[2], int32_t side, int32_t column,
                                                  int32_t row) const;
  virtual void MapPointToTileInternal_Hex(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Frame1(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Frame2(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Frame3(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Frame4(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Frame5(double p[2], int32_t side, int32_t column, int32_t row) const;
  virtual void MapPointToTileInternal_Frame6(double p[2], int32_t side, int32_t column, int32_t row) const;

  // Tile counts; side -1 asks for the counts of the whole set.
  virtual int32_t GetTiledSideCount() const;
  // Columns along a side.
  virtual int32_t GetTileCountOnSide(int32_t side) const;
  // Rows across a side.
  virtual int32_t GetTileCountAcrossSide(int32_t side) const;
  // Corner lines per side: 2 for the third frame kind, else 0.
  virtual int32_t GetTiledPartCount(int32_t side) const;
  // The mitre line of part 0 or 1 of a side of the third frame kind, in the
  // document: 0 for the other kinds of the table; else 3 (drawn, does not
  // cut) while the clip action is off, the line's own result with it. The
  // flags may be null.
  virtual int32_t GetTiledSide(int32_t side, int32_t part, double start[2], double end[2], int32_t* startFlag,
                               int32_t* endFlag) const;
  // The line that closes a corner cell of the third frame kind on its inner
  // side, in the document.
  virtual int32_t GetTiledSideExtent(int32_t side, int32_t part, double start[2], double end[2]) const;
  // The same in the local frame (part 0, or any other value for part 1).
  virtual int32_t GetTiledSideInternal_Frame3(int32_t side, int32_t part, double start[2], double end[2],
                                              int32_t* startFlag, int32_t* endFlag) const;
  virtual int32_t GetTiledSideExtentInternal_Frame3(int32_t side, int32_t part, double start[2],
                                                    double end[2]) const;

  // Sides of the shape (CutShapes.cpp).
  virtual int32_t GetSideCount() const;
  // Side n in the document (rotated and centred, no tile transform): 0 or
  // less, no side; otherwise 3 while the clip action is off, else the
  // kind's result (1 cuts, 3 drawn only). The flags may be null.
  virtual int32_t GetSide(int32_t n, double start[2], double end[2], int32_t* startFlag,
                          int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Square(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Line(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                       int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Triangle_60(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                              int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Triangle_90(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                              int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Hex(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                      int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Frame1(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Frame2(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Frame3(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Frame4(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Frame5(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;
  virtual int32_t GetSideInternal_Frame6(int32_t n, double start[2], double end[2], int32_t* startFlag,
                                         int32_t* endFlag) const;

  // A new closed path (kind 11) of the shape's sides, with the effective
  // pen; null when the kind has no sides. The caller owns it.
  virtual SplinePoints* CreateShapeOutline();
  // A new closed four-segment path (kind 12) of one corner cell of the
  // third frame kind, in the document. The caller owns it.
  virtual SplinePoints* CreateTiledOutline(int32_t side, int32_t column, int32_t row);
  // The border around all tiles: a new compound with the effective pen
  // (mode 1 when mode is 13), filled by the kind's member and appended to
  // the element. Answers the member's result (0).
  virtual int32_t CreateBorderSpline(int32_t mode);
  // The members build their paths with the mode as path kind, in the
  // document, and append them to the compound.
  virtual int32_t CreateBorderSpline_Square(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Line(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Triangle_60(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Triangle_90(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Hex(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame1(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame2(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame3_Tiles(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame3(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame4(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame5(CompoundSplineObject* border, int32_t mode);
  virtual int32_t CreateBorderSpline_Frame6(CompoundSplineObject* border, int32_t mode);

  // A reference point of the tile set in the document: the set's centre,
  // moved by half the set size for anchors 1 to 8; anchor 9 gives the pivot
  // of the tile transform.
  virtual void GetXCutSetCenter(double p[2], int32_t anchor) const;
  // The kinds' set centres relative to tile (0,0), local frame.
  virtual void GetXCutSetCenterInternal_Square(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Line(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Triangle_60(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Triangle_90(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Hex(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Frame1(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Frame2(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Frame3(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Frame4(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Frame5(double p[2]) const;
  virtual void GetXCutSetCenterInternal_Frame6(double p[2]) const;
  // The size of the whole tile set.
  virtual double GetXCutSetWidth() const;
  virtual double GetXCutSetWidthInternal_Square() const;
  virtual double GetXCutSetWidthInternal_Line() const;
  virtual double GetXCutSetWidthInternal_Triangle_60() const;
  virtual double GetXCutSetWidthInternal_Triangle_90() const;
  virtual double GetXCutSetWidthInternal_Hex() const;
  virtual double GetXCutSetWidthInternal_Frame1() const;
  virtual double GetXCutSetWidthInternal_Frame2() const;
  virtual double GetXCutSetWidthInternal_Frame3() const;
  virtual double GetXCutSetWidthInternal_Frame4() const;
  virtual double GetXCutSetWidthInternal_Frame5() const;
  virtual double GetXCutSetWidthInternal_Frame6() const;
  virtual double GetXCutSetHeight() const;
  virtual double GetXCutSetHeightInternal_Square() const;
  virtual double GetXCutSetHeightInternal_Line() const;
  virtual double GetXCutSetHeightInternal_Triangle_60() const;
  virtual double GetXCutSetHeightInternal_Triangle_90() const;
  virtual double GetXCutSetHeightInternal_Hex() const;
  virtual double GetXCutSetHeightInternal_Frame1() const;
  virtual double GetXCutSetHeightInternal_Frame2() const;
  virtual double GetXCutSetHeightInternal_Frame3() const;
  virtual double GetXCutSetHeightInternal_Frame4() const;
  virtual double GetXCutSetHeightInternal_Frame5() const;
  virtual double GetXCutSetHeightInternal_Frame6() const;

  // Local frame to the document: rotation, centre, then the tile transform.
  virtual void ElementToTileSpace(double p[2]) const;
  // The steps of the tile transform, each in place on one point.
  virtual void TileRotate(double p[2]) const;
  virtual void TileUnrotate(double p[2]) const;
  virtual void TileScale(double p[2]) const;
  // A scale of 0 gives 0 on that axis.
  virtual void TileUnscale(double p[2]) const;
  virtual void TileShift(double p[2]) const;
  virtual void TileUnshift(double p[2]) const;
  // The set centre of anchor 0, on the axes whose centre type is 1.
  virtual void SubtractTileSetCenter(double p[2]) const;
  virtual void AddTileSetCenter(double p[2]) const;
  // The tile origin, on the axes whose centre type is 0.
  virtual void AddTileOrigin(double p[2]) const;
  virtual void SubtractTileOrigin(double p[2]) const;
  virtual void TileSkew(double p[2]) const;
  // A singular skew (1 - tan a tan b within the equality tolerance of 0)
  // multiplies by RealTransformSteps::kSingularSkewFactor.
  virtual void TileUnskew(double p[2]) const;
  virtual void ApplyTileTransform(double p[2]) const;
  virtual void RemoveTileTransform(double p[2]) const;
  virtual void ApplyTileLinearPart(double v[2]) const;
  // (CenterX when TilesCenterTypeX is 0, else 0; the same for y).
  virtual void GetTileOrigin(double out[2]) const;

  // --- fields (the record keeps them in its own order)
  int32_t TilesActive;
  int32_t HorizontalTiles;
  int32_t VerticalTiles;
  int32_t HorizontalTilesDirection;
  int32_t VerticalTilesDirection;
  int32_t TilesActionTile;
  int32_t TilesActionClip;
  int32_t TilesFrame3Cuts;
  double TilesSetWidth;
  double TilesSetHeight;
  int32_t TilesSetWidthType;
  int32_t TilesSetHeightType;
  int32_t TilesCenterTypeX;
  int32_t TilesCenterTypeY;
  int32_t TilesRotateType;

  // The effective height: Height when IsHeight is set, else Width.
  double EffectiveHeight() const { return IsHeight != 0 ? Height : Width; }
  // Only 1 reverses a direction.
  bool ColumnsReversed() const { return HorizontalTilesDirection == 1; }
  bool RowsReversed() const { return VerticalTilesDirection == 1; }

 private:
  // Path kind 12 copies of the shape outline, one per tile, and the corner
  // cells of the third frame kind.
  void AddTileOutlines(const SplinePoints* shape, const xPaintStyleObject* pen);
  // The compounds DeleteSplines kept (their paths are not reused).
  SpareSplines itsSpares;
  // The union of the triangle tiles as one closed path (Triangle60 when
  // sixty is set, else Triangle90).
  int32_t CreateTriangleBorder(CompoundSplineObject* border, int32_t mode, bool sixty);
};

// The number of tiles the cut's recalculation walks (every tiled side's
// columns times rows; counts below 0 count as 0). Null gives 0.
int64_t CountCutTiles(const XCut* cut);

// The older key "%TilesLineAction:" of the native file: 1 makes a clipping
// cut that does not tile, any other value a tiling cut that does not clip.
void ReadLegacyTilesLineAction(ElementTransferRecord* record, int32_t value);
