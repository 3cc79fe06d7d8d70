// The screen object: a rectangular element over the raster images of its
// layer that screens the images below it into dots. It holds the screening
// settings, its ordered dot types, an optional tone curve with the table made
// from it, the sample grid of the last sampling and the dots of the last pass.
//
// Its recalculation runs the pass, RunScreeningPass (sampling over the
// element's area, ComputeScreen, EmitDots), and counts the dots it emits;
// the tests call the pass directly too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "elements/Element.h"
#include "images/ScreenPass.h"

class XCorrectionSpline;
class xImageLevel;
class xGradient_or_xColor;
class xPaintStyleObject;
class SplinePoints;
struct ScreenDotTypeRecord;

// The pass a recalculation runs: kScreenSamplesPerCell samples across a cell
// (the pass's first coarse cell), the cell no smaller than
// kScreenMinimumCellSize, never more than kScreenMaximumSamples samples.
inline constexpr int32_t kScreenSamplesPerCell = 4;
inline constexpr double kScreenMinimumCellSize = 0.05 * 72 / 25.4;
inline constexpr int64_t kScreenMaximumSamples = int64_t(16) << 20;
// The path kind of an emitted dot: the element's own painted path, drawn
// and written with its pen.
inline constexpr int32_t kScreenDotPathMode = 1;
// The sample grid of an element's area for its cell size; false (0 x 0) for
// an empty area.
bool ChooseScreenPassGrid(double width, double height, double cellSize, int64_t* columns, int64_t* rows);

// ---------------------------------------------------------------------------
// Dot types

class XScreenDotType {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XScreenDotType();
  XScreenDotType(const XScreenDotType&) = delete;
  XScreenDotType& operator=(const XScreenDotType&) = delete;
  virtual ~XScreenDotType();

  // With a source its values and paints; without one the values of a new dot
  // type and empty paints (the colour mixer's current colour is pending).
  virtual void CopyFrom(const XScreenDotType* other);
  virtual void Assign(const XScreenDotType* other);
  virtual void Reset();
  virtual bool IsEqual(const XScreenDotType* other) const;

  void ToRecord(ScreenDotTypeRecord* record) const;
  void FromRecord(const ScreenDotTypeRecord& record);

  double Position_Start = 0;
  double Position_End = 1;
  double Size_Start = 1;
  double Size_End = 1;
  int32_t Shape_Start = 0;
  int32_t Shape_End = 0;
  int32_t DoColor_Start = 0;
  int32_t DoColor_End = 0;
  xGradient_or_xColor* FillColor_Start = nullptr;  // owned, never null
  xGradient_or_xColor* FillColor_End = nullptr;    // owned, never null
};

// The shapes of dots.
enum : int32_t {
  kDotCircle = 0,
  kDotSquare = 1,
  kDotTriangle = 2,
  kDotHexagon = 3,
  kDotStar3 = 10,
  kDotStar4 = 11,
  kDotStar5 = 12,
  kDotStar6 = 13,
};

// What one dot asks of the dot geometry.
struct ScreenDotRequest {
  double positionStart = 0;
  double positionEnd = 1;
  double sizeStart = 1;
  double sizeEnd = 1;
  int32_t shapeStart = 0;
  int32_t shapeEnd = 0;
  double tone = 0;
  double size = 1;
  int64_t column = 0;
  int64_t line = 0;
  int32_t tens = 0;
  int32_t hundreds = 0;
  int32_t thousands = 0;
  int32_t gridType = 0;
};

// The outline of one dot about its centre: segments of four points.
class XScreen_DotPath {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XScreen_DotPath() = default;
  virtual ~XScreen_DotPath() = default;
  // Each segment: start, first control, second control, end (x, y pairs).
  virtual const std::vector<double>& GetPathData() const { return itsPoints; }
  int32_t SegmentCount() const { return static_cast<int32_t>(itsPoints.size() / 8); }
  // The path placed at (cx, cy), turned by (cos, sin), through the element's
  // frame and real transform; null without segments or element.
  virtual SplinePoints* CreateSplinePoints(double cx, double cy, double sine, double cosine, XElement* element,
                                           const double* transform, int32_t mode,
                                           const xPaintStyleObject* pen) const;

  std::vector<double> itsPoints;
  int32_t itsClosed = 1;
};

class XScreen_DotCache {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XScreen_DotCache() = default;
  virtual ~XScreen_DotCache() = default;
  // The cache's path for the request (replacing the previous one); null for
  // no request.
  virtual XScreen_DotPath* GetDotPath(const ScreenDotRequest* request);

 private:
  std::unique_ptr<XScreen_DotPath> itsPath;
};

// ---------------------------------------------------------------------------
// The element

// The geometry of the sample grid.
struct ScreenGridInfo {
  int64_t reserved = 0;
  int32_t cellFactor = 1;
  int64_t columns = 0;
  int64_t rows = 0;
  double stepX = 0;
  double stepY = 0;
  double originX = -0.0;
  double originY = -0.0;
  std::shared_ptr<XCorrectionSpline> curve;  // private copy
};

// One finished dot.
struct ScreenDotResult {
  int64_t column = 0;
  int64_t line = 0;
  double x = 0;  // element coordinates
  double y = 0;
  double cosine = 1;
  double sine = 0;
  double radius = 0;
  double weightTone = 0;
  double finalTone = 0;
};

class XScreenObject : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  XScreenObject();
  ~XScreenObject() override;

  void SetFromElementRecord(const ElementTransferRecord* record) override;
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  void RestoreBackLinks() override;
  bool HasBackLinksToRestore() const override;
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;
  bool IsScreenObject() const override;
  void UpdateShortSummary() override;
  void ReapplyPaintStyle() override;
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  void GetGlobalCenter(double out[2]) const override;
  // The colour operations take the enabled paints of the dot types too.
  int32_t ReplacePaintIfEqual(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) override;
  XElement* UsesColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                      int32_t scope) override;
  XElement* UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out, const XElement* start,
                          int32_t* state) override;
  int32_t GetUsedPlates() const override;
  void CollectSpotColors(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const override;
  void CollectGradients(CPtrArray<xGradientObj>* list) const override;
  // The enabled dot-type paints go to the swatches beside the element's
  // own stroke and fill.
  bool AddPaintsToSwatches(int32_t type, SwatchDocument* document) override;

  virtual void InitScreenDefaults();
  virtual void CopyScreenFrom(const XElement* other, int32_t copyMode);
  virtual void CopyScreenParametersFrom(const XElement* other);

  // --- the pass
  // A new sample grid (columns x rows tones), or empty; rows run in jobs on
  // the pool.
  virtual ScreenSampleGrid SampleImageGrid(int64_t columns, int64_t rows, double stepX, double stepY,
                                           double originX, double originY);
  virtual ScreenToneMap GetScreenTransform() const;
  virtual void ApplyScreenTransform();
  // 0 completed (the dots replaced), 1 stopped (the dots untouched). Mode 4
  // runs only the first stage of the relaxation.
  virtual int32_t ComputeScreen(int32_t mode, bool checkStop);
  virtual double ThresholdValue(int32_t mode, double x) const;
  ScreenSeedSettings MakeSeedSettings(const ScreenCellGrid& grid) const;
  // Samples the element's area (columns x rows at the steps, origin at the
  // element's lower left), computes the dots and emits them. 0 done, 1
  // stopped, -1 nothing to screen.
  int32_t RunScreeningPass(int64_t columns, int64_t rows, int32_t cellFactor, const double* transform,
                           int32_t mode);

  // The levels of the images below: null and hasImages 0 without images;
  // otherwise hasImages 1 and their levels sorted and merged (null when
  // none has levels). The caller owns the list.
  virtual CPtrArray<xImageLevel>* CollectImageLevels(int32_t* hasImages, int32_t argument);

  // --- emission
  virtual void EmitDots(const ScreenDotResult* dots, int64_t count, const double* transform,
                        const xPaintStyleObject* pen, int32_t mode);
  virtual void ScaleValues(const double* values, const ScreenGridInfo& info, const double* transform,
                           const xPaintStyleObject* pen, int32_t mode);
  virtual void EmitDot(const ScreenGridInfo& info, const double* transform, const xPaintStyleObject* pen,
                       int32_t mode, int64_t column, int64_t row, double value);
  virtual void MakeLinePath(const double* transform, const xPaintStyleObject* pen, int32_t mode, int32_t square,
                            double x, double y, double size);
  virtual void MakeDotPaths(const XScreen_DotPath* path, const double* transform, int32_t mode, double x, double y,
                            double cosine, double sine, double size, int32_t square, const xPaintStyleObject* pen,
                            const xPaintStyleObject* second);

  // --- tone table and dot types
  virtual void BuildToneTable();
  virtual double LookupTone(double x) const;
  virtual XScreenDotType* GetDotTypeAt(int32_t index) const;
  virtual bool HasColoredDotTypes() const;
  virtual int32_t FindDotTypeUsingPaint(const xGradient_or_xColor* paint) const;
  void SetDotTypesFromRecords(const std::vector<ScreenDotTypeRecord>& records);

  int32_t ScreenType;
  double ScreenResolution;
  int32_t ScreenIterations;
  double ScreenParam[6];
  int32_t Screen_DitherType;
  int32_t Screen_EDAlgorithm;
  int32_t Screen_OrderedMatrix;
  double Screen_Center_X;
  double Screen_Center_Y;
  int32_t Screen_Center_IsAbsolute;
  double Screen_AngleGrad;
  int32_t Screen_SpiralDirectionClockwise;
  int32_t ScreenScan;
  int32_t ScreenSpread;
  double Screen_Threshold;
  double Screen_CellSize;
  int32_t Screen_CellAlign_Hor;
  int32_t Screen_CellAlign_Vert;
  double Screen_WhitePercent;
  int32_t Screen_WhitePercent_DoRemove;
  double Screen_BlackPercent;
  double Screen_MinDotSize;
  int32_t Screen_MinDotSize_SameAsCell;
  double Screen_MaxDotSize;
  int32_t Screen_MaxDotSize_SameAsCell;
  int32_t GridType;
  double Screen_RandomSeed;
  int32_t Screen_RandomSeedType;
  int32_t itsReservedInt;
  int64_t itsReserved64;
  int32_t Screen_NumberOfDotsLimit;
  int32_t Screen_NumberOfDotsLimit_DoSet;
  int32_t CompensateDotSize;
  int32_t Screen_InvertImage;
  double Screen_DotGainCompensation;
  std::unique_ptr<XCorrectionSpline> itsToneCurve;
  std::unique_ptr<double[]> itsToneTable;  // 256 entries, or null
  std::vector<std::unique_ptr<XScreenDotType>> itsDotTypes;
  ScreenSampleGrid itsSampleGrid;  // empty: none
  ScreenGridInfo itsGridInfo;
  std::vector<ScreenDotResult> itsDots;
  // The settings the dots were made with.
  std::vector<double> itsSnapshot;
  int32_t itsSnapshotFlag = 0;
};
