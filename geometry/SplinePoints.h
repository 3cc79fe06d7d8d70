// One computed path of an element: a main chain of segments as computed, an
// optional reworked work chain, the pen that paints it, a copy of the
// element's numismatics block and the grey-value ranges of image-driven line
// sets. Buffers are addressed by number: 1 main, 2 work, 0 whichever is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ClassInfo.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/NumismaticParams.h"
#include "geometry/PathSegment.h"

class CDocument;
class PenRenewalSource;
class XCut;
class XElement;
class XGDrawContext;
class XGPane;
class xPaintStyleObject;
template <class T>
class CPtrArray;
struct CutRequest;
struct ImageSampleRecord;
struct ImageSampleStack;
struct IntersectionRecord;
struct WidthNode;
struct WidthRamp;

// One grey-value range: from <= value < to.
class ZRangeElement {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  ZRangeElement() = default;
  ZRangeElement(double from, double to) : itsFrom(from), itsTo(to) {}
  virtual ~ZRangeElement();

  double itsFrom = 0;
  double itsTo = 0;
};

struct ZRangeRecord {
  double cachedFrom;    // interval around the last looked-up value
  double cachedTo;
  int32_t cachedAnswer;  // -1: none
  double from;           // the single range, while there is at most one
  double to;
  int32_t rangeCount;
  double step;           // sampling step of line sets
  int32_t rangeFlag;
  int32_t stripeNumber;  // refraction-font stripe whose masks drive the path
  CPtrArray<ZRangeElement>* ranges;  // owned, sorted ascending; may be null
};

// Copies the ranges of source into destination (which keeps its list object);
// without a source, the defaults. Either way the lookup cache is reset.
void CopyZRange(ZRangeRecord* destination, const ZRangeRecord* source);

enum : int32_t {
  kWidthModeUniform = 0,    // only the pen thickness counts
  kWidthModeSides = 1,      // per-segment side widths
  kWidthModeSidesGaps = 2,  // side widths with gaps marked by the no-width flag
};

class SplinePoints {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  SplinePoints(const XElement* element, int32_t capacity, int32_t pathKind, const xPaintStyleObject* pen);
  // The copy: with a curve, the curve becomes the main buffer (copied when
  // asked) and there is no work buffer; without one, both buffers are copied.
  SplinePoints(const SplinePoints* other, CurveDataObject* curve, bool copyCurve, const xPaintStyleObject* pen);
  SplinePoints(const SplinePoints&) = delete;
  SplinePoints& operator=(const SplinePoints&) = delete;
  virtual ~SplinePoints();

  // Makes a path kept from an earlier computation what the first constructor
  // makes of the same arguments, reusing what it holds: no links, no work
  // buffer, the main buffer emptied as a new one is (its segment array kept
  // when it holds exactly capacity segments; not cleared, as a new one is
  // not), the pen copied into the kept pen, no grey-value ranges. With
  // `like`, a path made or renewed for the same element while the element
  // has not changed since, the element's parameters are copied from it
  // rather than asked again (the same values, to the bit).
  void Renew(const XElement* element, int32_t capacity, int32_t pathKind, const xPaintStyleObject* pen,
             const SplinePoints* like = nullptr);
  // The same with the pen given by its values taken once for many paths
  // (PenRenewalSource, its pen not null): a kept pen that holds them is left
  // unwritten. Answers whether the path's pen was left as it was (it then
  // holds what the source gives, field for field and colour for colour).
  bool Renew(const XElement* element, int32_t capacity, int32_t pathKind, const PenRenewalSource& pen,
             const SplinePoints* like = nullptr);

  // --- construction, styles and bounds
  virtual void SetMainCurve(CurveDataObject* curve, bool copy);
  virtual void SetParametersFromElement(const XElement* element, const ZRangeRecord* range);
  virtual bool IsPaintedWithWidth(const xPaintStyleObject* pen) const;
  virtual void SetPaintStyle(const xPaintStyleObject* pen);
  virtual void AssignPaintStyle(const xPaintStyleObject* pen);
  virtual void UpdateBounds(const XElement* element, const PathPoint* centre);
  // UpdateBounds with the element's mapping of local bounds made by the
  // caller about the element's global centre (for many paths of one element).
  void UpdateBounds(const LocalBoundsMap& map);
  virtual void TransformPoints(const XElement* element, bool local, bool global, const PathPoint* centre,
                               bool recompute);
  virtual void UpdateCurveBounds(int32_t k, const XElement* element, const PathPoint* centre);
  virtual bool CloseCurve(int32_t mode, int32_t k, double tolerance);
  virtual double GetMaxStrokeWidth(int32_t k) const;
  virtual bool HasVisibleWidth() const;
  virtual bool IntersectsRect(const XGDrawContext* context);
  virtual bool PointInBounds(const XGDrawContext* context, double x, double y, double tolerance) const;
  virtual void DrawPointMarks(XGDrawContext* context, XGPane* pane, int32_t selectedIndex) const;

  // --- stroke bounds, plain and in the frame rotated by the numismatic angle
  virtual void AddRotatedCapToBounds(const PathSegment* segment, bool atStart, xBoundsRect* bounds,
                                     double angle) const;
  virtual void AddRotatedJoinToBounds(const PathSegment* segment, const PathSegment* next, xBoundsRect* bounds,
                                      double angle) const;
  virtual void AddRotatedOffsetSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds, double angle) const;
  virtual void AddRotatedSegmentToBounds(const PathSegment* segment, xBoundsRect* bounds, double angle) const;
  virtual void AddRotatedPointToBounds(xBoundsRect* bounds, double x, double y, double angle) const;
  virtual void AddRotatedOffsetPointToBounds(xBoundsRect* bounds, double x, double y, double dx, double dy,
                                             double scale, double angle) const;
  virtual void ComputeRotatedPathBounds(int32_t k, double angle);
  virtual void ComputeRotatedStrokeBounds(int32_t k, double angle);
  // Buffer k's path (outline) bounds measured in the frame turned by any
  // angle, into out (emptied first); the cached rectangles hold only the
  // numismatic angle's.
  virtual void MeasureRotatedPathBounds(int32_t k, double angle, xBoundsRect* out) const;
  virtual void MeasureRotatedStrokeBounds(int32_t k, double angle, xBoundsRect* out) const;
  virtual void ComputeStrokeBounds(int32_t k);

  // --- segment evaluation, arc length and nearest point
  virtual int32_t EvaluatePoint(const PathSegment* segment, PathPoint* point, double t) const;
  virtual void EvaluateDerivative(const PathSegment* segment, PathPoint* vector, double t) const;
  virtual void EvaluateTangent(const PathSegment* segment, PathPoint* tangent, PathPoint* normal, double t) const;
  virtual void EvaluateNormal(const PathSegment* segment, PathPoint* normal, double t) const;
  virtual void EvaluateWidth(const XElement* element, const PathSegment* segment, double* side1, double* side2,
                             double t) const;
  virtual double ArcLengthAt(const PathSegment* segment, const XElement* element, double t) const;
  virtual double ParameterAtLength(const PathSegment* segment, double t0, double distance) const;
  // 0 without segments; 1 found (t, index, length along the buffer); 2 past the end.
  virtual int32_t LocateAtDistance(const XElement* element, double* t, int32_t* index, double* length, int32_t k,
                                   double distance) const;
  virtual bool IsStraightLine(int32_t k) const;
  virtual double NearestParameterOnSegment(const PathSegment* segment, const PathPoint& point, double low,
                                           double high) const;

  // --- variable-width offsets (geometry/Offsets.cpp)
  // The offset copy of a segment, prepared, with no widths and the segment's
  // no-width flag: direction 1 the side-1 edge from p0 to p3, any other
  // non-zero direction the side-2 edge from p3 to p0; 0 writes nothing. The
  // distance of an edge is half the pen plus the side's width at that end.
  virtual void MakeOffsetSegment(const XElement* element, PathSegment* out, const PathSegment* segment,
                                 int32_t direction) const;
  // which 0: p0; 1: p0 on the side-1 edge; any other: p3 on the side-2 edge.
  // A segment with the no-width flag gives p0 or p3 unmoved.
  virtual void GetOffsetEndPoint(PathPoint* point, const PathSegment* segment, int32_t which) const;

  // --- predicates of cutting (geometry/LineCrossings.cpp, Cutting.cpp)
  // Sign of (r - q) x (p - q): 1 when p, q, r turn counterclockwise (r left
  // of the line from p to q), -1 clockwise, 0 collinear.
  static int32_t Orientation(const PathPoint& p, const PathPoint& q, const PathPoint& r);
  // A parameter in [t0, t1] where the segment crosses the line segment, or -1.
  virtual double FindLineCrossingOnSegment(const PathSegment* segment, const PathPoint& lineStart,
                                           const PathPoint& lineEnd, double t0, double t1) const;
  // Merges new records into an array kept sorted by segment, then parameter:
  // two records at one place cancel when their kinds differ and become one of
  // summed multiplicity when equal. The array (null counts as empty) is
  // replaced; nothing without new records. Throws -108 without memory.
  static void AddIntersections(IntersectionRecord** array, int32_t* count, const IntersectionRecord* records,
                               int32_t newCount);

  // --- cutting by cut shapes (geometry/Cutting.cpp, geometry/Cutting.h)
  // The pieces of the request's curve inside the cut's shape, replicated over
  // its tiles into the request's output list. 1 when stopped, else 0.
  virtual int32_t SplitAtLineCrossings(const CutRequest* request) const;
  // The pieces inside the corner lines of one tiled side, appended to the
  // list (closed when their ends meet). 1 when stopped, else 0.
  virtual int32_t SplitAtLineCrossingsOfGroup(const CutRequest* request, int32_t side,
                                              CPtrArray<CurveDataObject>* list) const;
  // The walk along the curve that keeps the stretches inside, flipping at
  // every crossing record: tiled, each piece goes to the list; plain, each is
  // replicated. 1 when the replication was stopped, else 0.
  virtual int32_t MakeSplinePointsFromIntersections(const IntersectionRecord* records, int32_t count,
                                                    const CutRequest* request, int32_t side, bool tiled,
                                                    CPtrArray<CurveDataObject>* list) const;
  // 1 when the point lies inside the cut's lines (the sides, or the corner
  // lines of a tiled side): on no line's negative side for a single line, on
  // one side of all of them (or on them) for several; else -1.
  static int32_t ClassifyPointAgainstLines(const XCut* cut, const PathPoint& point, int32_t side, bool tiled);
  // A copy of the curve in every tile of the cut, joined where ends meet,
  // into the request's output list. 1 when stopped (nothing made), else 0.
  virtual int32_t ReplicateByCutTiles(const CurveDataObject* curve, const CutRequest* request) const;
  // Replaces the curves of the list by their pieces cut at one tiled side.
  // The last cut's result.
  virtual int32_t SplitCurvesAtLines(const CutRequest* request, CPtrArray<CurveDataObject>* list,
                                     int32_t side) const;
  // Joins the curves of the list whose ends meet; answers the count left.
  static int32_t JoinCurvesInList(CPtrArray<CurveDataObject>* list);

  // --- hit tests (geometry/HitTests.cpp); points from the canvas are view
  // points of its pane, the outline tests work in document units.
  virtual bool HitTestPath(const PathPoint& point, const XElement* element, XGPane* pane) const;
  virtual bool IsPointNearSegment(const PathSegment* segment, const PathPoint& point, XGPane* pane,
                                  double tolerance) const;
  // The first defined segment near the point: its index and the parameter
  // nearest to the point.
  virtual bool FindSegmentAtPoint(const PathPoint& point, int32_t* index, double* t, const XElement* element,
                                  XGPane* pane) const;
  // As FindSegmentAtPoint, with the arc length to the nearest point as a
  // fraction of the segment's polyline length.
  virtual bool FindPointOnPathAt(const PathPoint& point, int32_t* index, double* fraction,
                                 const XElement* element, XGPane* pane) const;
  // The fraction of the whole path length at the nearest point of the first
  // near segment goes to *fraction; answers the nearest parameter (-1 when
  // no segment is near).
  virtual double FindDistanceAtPoint(const PathPoint& point, double* fraction, const XElement* element,
                                     XGPane* pane) const;
  // The point lies inside the variable-width outline (caps, bands, joins).
  virtual bool HitTestWidthOutline(const PathPoint& point, XGPane* pane) const;
  virtual bool IsPointInSegmentOutline(const PathSegment* segment, const PathPoint& point) const;
  virtual bool IsPointInCap(const PathSegment* segment, bool atStart, const PathPoint& point) const;
  virtual bool IsPointInJoin(const PathSegment* segment, const PathSegment* next, const PathPoint& point) const;

  // --- image-driven line widths (geometry/ImageWidths.cpp)
  // Rebuilds the work buffer from the main one as the images below the
  // element shape it; 0, or 1 when the document asked to stop.
  virtual int32_t CreateOfImageForElement(const XElement* parameterElement, const XElement* element,
                                          const XElement* imageOwner, bool close, bool stopFlagInUse,
                                          CDocument* document);
  // The three variants (geometry/ImageWidthsPlain.cpp, ImageWidthsSmooth.cpp,
  // ImageWidthsLineSet.cpp); same answer.
  virtual int32_t CreateOfImageWorking(const XElement* element, CPtrArray<XElement>* images, bool close,
                                       bool stopFlagInUse, CDocument* document);
  virtual int32_t CreateOfImageSmooth(const XElement* element, CPtrArray<XElement>* images, bool close,
                                      bool stopFlagInUse, CDocument* document);
  virtual int32_t CreateOfImageLineSet(const XElement* element, CPtrArray<XElement>* images, bool close,
                                       bool stopFlagInUse, CDocument* document);
  // The ramps of the plain variant; answers the value in force where no ramp
  // is (geometry/ImageWidthsPlain.cpp).
  virtual double BuildWorkingWidthPoints(const std::vector<ImageSampleRecord>& samples,
                                         std::vector<WidthRamp>* ramps, const XElement* element, int32_t k,
                                         ImageSampleStack* stack) const;
  // The transition nodes of the smooth variant, and the merging of nodes on
  // one slope (NumType 2).
  virtual double BuildSmoothWidthPoints(const std::vector<ImageSampleRecord>& samples,
                                        std::vector<WidthNode>* nodes, const XElement* element, int32_t k) const;
  virtual void MergeCollinearWidthPoints(std::vector<WidthNode>* nodes) const;
  // The on/off switches of line sets; answers the last sample's value when
  // there are too few samples.
  static double BuildLineSetWidthPoints(const std::vector<ImageSampleRecord>& samples,
                                        std::vector<WidthRamp>* steps, double riseGap, double fallGap);

  // --- image sampling along paths (geometry/ImageSampling.cpp): the changes
  // of the image value along buffer k; 0, or 1 when stopped (no samples).
  virtual int32_t SampleImagesAlongPath(std::vector<ImageSampleRecord>* samples, const XElement* element,
                                        int32_t k, ImageSampleStack* stack, bool stopFlagInUse, CDocument* document);
  virtual int32_t SampleImagesForLineSet(std::vector<ImageSampleRecord>* samples, const XElement* element,
                                         int32_t k, ZRangeRecord* range, ImageSampleStack* stack,
                                         bool stopFlagInUse, CDocument* document);
  // Removes the samples inside short monotonic runs (shorter than the flat width).
  virtual void SmoothSamples(std::vector<ImageSampleRecord>* samples) const;

  // --- breaks
  virtual int32_t CheckAddSegmentsForBreaks();

  // --- joining, chords and bounds
  virtual void JoinOpenPath(const SplinePoints* other, int32_t pairing);
  virtual double GetOtherPathChordOffset(const SplinePoints* other) const;
  virtual double GetOtherPathChordOffset_2(const SplinePoints* other) const;
  virtual double GetChordAngleTo(const SplinePoints* other) const;
  virtual xBoundsRect* GetPathBounds(int32_t k);
  virtual xBoundsRect* GetRotatedPathBounds(int32_t k);
  virtual xBoundsRect* GetRotatedStrokeBounds(int32_t k);
  virtual xBoundsRect* GetStrokeBounds(int32_t k);
  virtual xBoundsRect* GetPaintBounds();
  virtual xBoundsRect* GetTransformedBounds(int32_t k);

  // --- buffers
  virtual int32_t ResolveBuffer(int32_t k) const;
  virtual CurveDataBlock* GetCurveData(int32_t k) const;
  virtual CurveDataObject* GetCurveDataObject(int32_t k) const;
  virtual bool AreBoundsValid(int32_t k) const;
  virtual bool AreStrokeBoundsValid(int32_t k) const;
  virtual int32_t IsClosed(int32_t k) const;
  virtual int32_t GetSegmentCount(int32_t k) const;
  virtual PathSegment* GetSegments(int32_t k) const;
  virtual bool ResizeSegments(int32_t k, int32_t n);
  virtual void SetBoundsValid(bool valid, int32_t k);
  virtual void SetStrokeBoundsValid(bool valid, int32_t k);
  virtual void SetWidthMode(int32_t mode);
  virtual int32_t GetWidthMode() const;
  virtual void SetClosed(int32_t closed, int32_t k);
  virtual void SetSegmentCount(int32_t n, int32_t k);
  virtual void AllocateBuffer(int32_t k, int32_t n);
  // Takes ownership of a SizedBlock of segments.
  virtual void AttachSegments(int32_t k, PathSegment* array, int32_t n);
  virtual void ClearBuffer(int32_t k);

  // True when either path is missing, or both main buffers have the same count
  // and control points within 1e-10.
  static bool IsSamePath(const SplinePoints* one, const SplinePoints* other);

  // Plain field access.
  int32_t GetPathKind() const { return itsPathKind; }
  // Compound paths give copies and cut pieces the kind of their new role.
  void SetPathKind(int32_t kind) { itsPathKind = kind; }
  double GetPenThickness() const { return itsPenThickness; }
  const xPaintStyleObject* GetPen() const { return itsPen; }
  const XNumismaticParams& GetNumismaticParams() const { return itsNumismatics; }
  const ZRangeRecord& GetRangeRecord() const { return itsRange; }
  ZRangeRecord& GetRangeRecord() { return itsRange; }

  SplinePoints* itsNext = nullptr;  // links in the list of paths of one compound path
  SplinePoints* itsPrevious = nullptr;

 private:
  // The buffer that a (resolved) number names, or null.
  CurveDataObject* BufferFor(int32_t k) const;
  void ResetRangeRecord();
  // Renew's steps before and after the pen's.
  void RenewBuffers(int32_t capacity);
  void RenewAfterPen(const XElement* element, int32_t pathKind, const SplinePoints* like);
  // Renew's pen: a copy of the given one (a default one for none).
  void RenewPen(const xPaintStyleObject* pen);
  // Frees the curves, the pen and the range list (destructor and failed construction).
  void ReleaseOwned();

  CurveDataObject* itsMainCurve = nullptr;  // owned
  CurveDataObject* itsWorkCurve = nullptr;  // owned
  int32_t itsPathKind = 0;
  int32_t itsWidthMode = kWidthModeUniform;
  double itsPenThickness = 0;
  XNumismaticParams itsNumismatics{};
  xPaintStyleObject* itsPen = nullptr;  // owned
  double itsAngleSin = 0;
  double itsAngleCos = 1;
  ZRangeRecord itsRange{};
};

// For output mode 0 (on screen) replaces the drawing context's current path
// by an empty one; nothing for Illustrator and PDF output.
void ResetScreenPath(XGDrawContext* target, int32_t outputMode);
