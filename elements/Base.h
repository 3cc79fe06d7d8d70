// XBase: the element class of the base curves, Base-Line (101), Base-Circle
// (102), Base-Spiral (103), Base-Square (903), Base-Spline (904) and Base-Path
// (950). A base is the rail on which guilloche curves are laid. A Base-Path
// also owns a free path (XCustomBasePath of the element kinds, reached through
// BasePathServices), kept in the element's reference frame about
// (originalCenterX, originalCenterY).
//
// Every editing operation on the free path does nothing when the element has
// no path (or too few points) and answers -1 or false where it answers an
// index or a flag. "Update" below means UpdateBasePathLengths, then
// UpdateBasePathBounds.
#pragma once

#include "elements/BasePathServices.h"
#include "elements/Element.h"

class SplinePoints;

// One point of an outline handed to a Base-Path (a path imported from
// artwork): anchor and handles, and its corner flag as the outline gives it.
struct BaseOutlinePoint {
  PathPoint p;
  PathPoint in;
  PathPoint out;
  int32_t C;
};

// An outline: its points, their count and the pen it was painted with (may
// be null).
struct BaseOutlineRecord {
  const BaseOutlinePoint* points = nullptr;
  int32_t count = 0;
  const xPaintStyleObject* style = nullptr;
};

// Join modes of JoinBasePaths: which ends of this path and the other meet.
enum : int32_t {
  kJoinEndToStart = 1052,
  kJoinEndToEnd = 1053,
  kJoinStartToEnd = 1054,
  kJoinStartToStart = 1055,
  kJoinNearestEnds = 1056,
};

// How a Base-Line is given (LineDefinedAs): from its start point, from its
// end point or about its centre, each with its length and angle; or by its
// two end points.
enum : int32_t {
  kLineFromStart = 0,
  kLineFromEnd = 1,
  kLineAboutCentre = 2,
  kLineByEndPoints = 3,
};

// Width modes of SetBasePathFromSplinePoints.
enum : int32_t {
  kBasePathNoWidths = 0,        // every point width 0
  kBasePathWidthsWithPen = 1,   // side widths plus the pen thickness
  kBasePathSideWidthsOnly = 2,  // side widths alone
};

class XBase : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element defaults, then the base defaults: a Base-Circle of 100 by 100.
  XBase();
  // Deletes the base path, then the element part.
  ~XBase() override;

  // The element part, then the free path from the record's copy: copied into
  // the existing path, or a new copy, or the path deleted when the record
  // has none.
  void SetFromElementRecord(const ElementTransferRecord* record) override;
  // The element part, then the record's path becomes a copy of the free path
  // (or none).
  void FillElementRecord(ElementTransferRecord* record, bool all) const override;
  // The element part, then CopyBasePathFrom, then UpdateSummaries.
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // The element comparison; when it finds no difference and both elements
  // are Base-Paths, their paths must be equal too (two without a path are).
  bool CompareParameters(const XElement* other, ElementDifference* report) const override;

  // For a new kind other than Base-Path the free path is deleted; a Base-Line
  // is first normalised to its centre form. Then the element operation.
  void SetKindCode(ElementTypeCode kind) override;

  bool IsCurveOrBase() const override;
  bool IsBase() const override;
  bool IsBasePath() const override;

  // The six base kinds state their own main value: the line's length, the
  // circle's and square's width (and height), the spiral's frequency and
  // radius law, the spline's length, the free path's point count; other
  // kinds leave it to the element.
  void UpdateShortSummary() override;

  // The element's own global centre (GlobCenterType set), else by kind: the
  // middle of start and end (Base-Spline, Base-Line between its points), the
  // start or end point (Base-Line from or to a point), the centre otherwise.
  void GetGlobalCenter(double out[2]) const override;

  // A point of the curve and the curve's direction there, at a parameter that
  // depends on the kind; false (nothing filled) for other kinds.
  bool GetDirectionMarker(double point[2], double direction[2]) const override;

  // Its own operations, in order.

  // The base defaults, ending with the kind Base-Circle.
  virtual void InitBaseDefaults();
  // A copy of the other's free path when the other is a base with one;
  // otherwise this path is deleted.
  virtual void CopyBasePathFrom(const XElement* other);
  // A new free path from path k of a computed spline, with the point widths
  // of the width mode, taken into the frame of the frame element (when
  // given); centre and size follow the path's bounds.
  virtual void SetBasePathFromSplinePoints(const SplinePoints* spline, int32_t k, int32_t widthMode,
                                           const XElement* frame);
  // A new free path from an outline, with the outline's pen; false when no
  // path of at least 2 points came of it.
  virtual bool SetBasePathFromOutline(const BaseOutlineRecord* outline);
  // A document point appended to the path (one is made when there is none);
  // false when the point was refused.
  virtual bool AppendBasePoint(const double point[2]);
  // The second-last point copied onto the last.
  virtual void ResetLastBasePoint();
  virtual void CloseBasePathBySnapping();
  virtual void SubdivideBasePath();
  // A point that splits the segment before the index at the Bezier parameter;
  // its index or -1.
  virtual int32_t InsertBasePoint(int32_t index, double fraction);
  // A point at a running position (0..1) in the segment that holds it; its
  // index or -1.
  virtual int32_t InsertBasePointAtPosition(double position);
  virtual bool DeleteBasePoint(int32_t index);
  // The Bezier parameter of the segment before the index at which the
  // sub-curve from its start has the given fraction of its length.
  virtual double GetBasePathPointAt(int32_t index, double fraction);
  // Bakes the element transform into the points (document coordinates) and
  // resets it.
  virtual void TransformBasePoints();
  // Cuts an open path to its drawn range StartT .. StartT + DeltaT.
  virtual void TrimBasePathToRange();
  // This path takes the other base's points (the other is not changed); the
  // mode chooses which ends meet.
  virtual void JoinBasePaths(const XBase* other, int32_t mode);
  // Keeps the points up to the index (mode 1) or from it on (other modes),
  // opens the path and remaps the drawn range.
  virtual void KeepBasePathPart(int32_t index, int32_t mode);
  // Rotates the point list so that the point comes first.
  virtual void SetBasePathStart(int32_t index);
  // Keeps the points up to the index, opens the path and remaps the range.
  virtual void CutBasePathAfterPoint(int32_t index);
  virtual double GetBasePointPosition(int32_t index) const;
  // The point at a running position (within 1e-4, never the first); -1.
  virtual int32_t FindBasePointIndexAtLength(double position) const;
  // Reverses the points and toggles Reversed, so that the evaluated curve
  // keeps its direction; answers the new Reversed.
  virtual int32_t ReverseBasePath();
  virtual void CloseBasePathByAppending();
  virtual double GetBasePathMaxSegmentLength() const;
  virtual double GetBasePathLength() const;
  virtual void UpdateBasePathLengths();
  // Size and centre from the path's bounds, the element's placement kept.
  virtual void UpdateBasePathBounds();
  virtual bool IsBasePathClosed() const;
  virtual void SetBasePathClosed(bool closed);
  virtual bool HasMoreBasePointsThan(int32_t n) const;
  virtual int32_t GetBasePointCount() const;
  virtual void SetBasePoint(int32_t index, const XBasePathPoint* point);
  virtual void GetBasePoint(int32_t index, XBasePathPoint* point) const;

  // The point array of the free path (null without points), for evaluation.
  const XBasePathPoint* GetBasePoints() const;
  // The change stamp of the free path's records (0 without a path): a value
  // never given before at every change of them, so that what is derived from
  // the records may be kept under it.
  uint64_t GetBasePointsStamp() const;
  // The stamp, the point count and the closing of the free path at once (all
  // zero without a path), as XBase itself answers them: GetBasePointCount
  // and IsBasePathClosed of a class that answers otherwise are not asked.
  XBasePathState GetBasePathState() const;

  // The free path of a Base-Path, owned; null for the other kinds.
  XCustomBasePath* itsBasePath = nullptr;

 private:
  void DeleteBasePath();
  // The path, made empty when there is none.
  XCustomBasePath* EnsureBasePath();
  // UpdateBasePathLengths, then UpdateBasePathBounds.
  void UpdateBasePath();
  // Centre, reference centre, size and reference size from the path's
  // bounds, both reference flags set.
  void TakeSizeFromBounds();
  // Rotation, real transform and global centre back to the identity.
  void ResetBakedTransform();
  // While the element is a Base-Line: Width, rotation and centre from the way
  // the line is defined, Height = Width.
  void NormaliseBaseLine();
};
