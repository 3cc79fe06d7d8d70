// A compound path: one or more computed paths (SplinePoints) painted together
// with one pen. An element keeps its computed geometry as a doubly linked
// list of these (the element's spline list); cutting and clipping make
// further compounds linked to the element that cut them, and two marker
// modes bracket clipped runs of output with a save and a restore of the
// graphics state.
//
// The compound owns its paths, its pen and its data block. A path belongs to
// at most one compound at a time.
#pragma once

#include <cstdint>

#include "foundation/ClassInfo.h"

class CDocument;
class CompoundSplineObject;
class CurveDataObject;
class PathEmitter;
class PenRenewalSource;
class SplinePoints;
class XElement;
class XGPane;
class xPaintStyleObject;
struct PathPoint;
struct xBoundsRect;
template <class T>
class CPtrArray;

// Compound modes.
enum : int32_t {
  kCompoundPlain = 0,
  kCompoundCutBorder = 1,    // paths of a cut's border (pen taken from a path of kind 13)
  kCompoundTestedOnly = 2,   // cut even on a text-on-curve target
  kCompoundKeyed = 3,        // collected by its owner under a key
  kCompoundOutlineFill = 4,  // painted as a fill in the outline draw modes
  kCompoundSaveState = 5,    // marker: save the graphics state
  kCompoundRestoreState = 6  // marker: restore the graphics state
};

// Path selectors of NextPathFor and the selecting operations. Any other value
// selects the paths whose kind equals it.
enum : int32_t {
  kSelectCutBorderPaths = 13,  // mode-1 compounds only, then as kSelectWidthPainted
  kSelectClippedBy = 15,       // every path, when the element is the clipper
  kSelectWidthPainted = 22,    // width-painted kinds painted with width by the pen
  kSelectUnclipped = 26,       // every path, unless a linked compound has a clipper
  kSelectOutline = 27,         // outline kinds, unless a clipper is set
  kSelectOwnedBy = 33          // every path, when the element is source or (without one) owner
};

// Job states of a width job running on a compound.
enum : int32_t { kCompoundJobRunning = 0, kCompoundJobFailed = 1, kCompoundJobDone = 2 };

// Path kinds the compound tells apart (SplinePoints::GetPathKind). A curve's
// own paths carry the recalculation mode (1 to 3); the producers of the
// others fix their meaning, and the compound relies only on the sets below
// and on what pieces and copies become.
enum : int32_t {
  kPathKindMode1 = 1,
  kPathKindMode2 = 2,           // also every piece and copy of a kind without a form of its own
  kPathKindFullRange = 3,       // a curve's path over its full range (mode 3)
  kPathKindOutline = 4,
  kPathKindOutline2 = 11,
  kPathKindCutBorder = 13,      // a cut's border: its compound takes mode kCompoundCutBorder
  kPathKindFixed = 31,          // unjoinable, its pieces kPathKindFixedPiece
  kPathKindFixedPiece = 32,
  kPathKindTextTemplate = 41,   // drives the layout of a text on the curve
  kPathKindText = 42,
  kPathKindFixed2 = 51,         // unjoinable, its pieces kPathKindFixed2Piece
  kPathKindFixed2Piece = 52,
  kPathKindWidthPainted = 53,   // its copies kPathKindWidthPaintedCopy
  kPathKindWidthPainted2 = 54,  // its copies kPathKindWidthPainted2Copy
  kPathKindWidthPaintedCopy = 55,
  kPathKindWidthPainted2Copy = 56,
};

// Copy modes of CopyPathsTo and the copying constructor: every path; every
// path but the unjoinable kinds; only the width-painted kinds, as a clip
// (kPaintClip) or as a stroke.
enum : int32_t {
  kCopyAllPaths = 0,
  kCopyJoinablePaths = 1,
  kCopyWidthPaintedAsClip = 2,
  kCopyWidthPaintedAsStroke = 3,
};

// Sets of path kinds that the compound reads.
bool IsWidthPaintedPathKind(int32_t kind);  // 1, 2, 13, 53, 54, 55, 56
bool IsOutlinePathKind(int32_t kind);       // 1, 4, 11, 31, 42, 51, 53
bool IsCategory2PathKind(int32_t kind);     // 1, 4, 11, 31, 42, 51
bool IsClonablePathKind(int32_t kind);      // 1, 11, 31, 51, 53
bool IsUnjoinablePathKind(int32_t kind);    // 31, 32, 51, 52
bool IsTextPathKind(int32_t kind);          // 41, 42

// Kind of a piece made by cutting a path of the given kind, and of a
// transformed copy.
int32_t CutPieceKind(int32_t kind);
int32_t TransformedCopyKind(int32_t kind);

// What the compound asks of the layers above the kernel. The element engine
// installs the element operations when it is linked in (with the spline list,
// whose element operations these are); the hit test and text layout arrive
// with their own subsystems. A call that needs a missing service throws
// 'nilP'.
struct CompoundSplineServices {
  // XElement::GetDocument.
  CDocument* (*GetDocument)(const XElement* element) = nullptr;
  // XElement::IsCut, IsTextOnCurve, NeedsIsolatedRecalc.
  bool (*IsCut)(const XElement* element) = nullptr;
  bool (*IsTextOnCurve)(const XElement* element) = nullptr;
  bool (*NeedsIsolatedRecalc)(const XElement* element) = nullptr;
  // XElement::AppendSpline, XElement::NewSplineFromPoints and
  // AppendNewCompoundSpline (element, mode).
  void (*AppendSpline)(XElement* element, CompoundSplineObject* compound) = nullptr;
  CompoundSplineObject* (*NewSplineFromPoints)(XElement* element, SplinePoints* path) = nullptr;
  CompoundSplineObject* (*AppendNewCompoundSpline)(XElement* element, int32_t mode) = nullptr;
  // MergeSharedGroupPaint (pen, group): the paint that the group and its
  // group parents share goes into the pen.
  void (*MergeSharedGroupPaint)(xPaintStyleObject* pen, const XElement* group) = nullptr;
  // LayoutTextOnCurve (layout data, text-on-curve element, kind, stop flag in
  // use, document, path, value, receiving compound): 0 done or nothing to lay
  // out; non-zero stops the caller.
  int32_t (*LayoutTextOnCurve)(const void* layoutData, XElement* element, int32_t kind, bool stopFlagInUse,
                               CDocument* document, SplinePoints* path, int32_t value,
                               CompoundSplineObject* receiver) = nullptr;
};

// Installs the services whose pointers are non-null; the others stay.
void InstallCompoundSplineServices(const CompoundSplineServices& services);
const CompoundSplineServices& GetCompoundSplineServices();

class CompoundSplineObject {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Mode, key, links, paths and job fields zero; a new default pen, a copy of
  // the given one when given; no data block.
  explicit CompoundSplineObject(const xPaintStyleObject* pen = nullptr);
  // A compound filled from a source compound by CopyPathsTo (copy mode,
  // kind). Copy mode 2 gives paint type 4 and thickness 0.001, copy mode 3
  // paint type 1 and thickness 0.001, any other a copy of the source's pen.
  // The new compound's mode stays 0.
  CompoundSplineObject(const CompoundSplineObject* source, int32_t copyMode, int32_t kind);
  CompoundSplineObject(const CompoundSplineObject&) = delete;
  CompoundSplineObject& operator=(const CompoundSplineObject&) = delete;
  // Deletes every path, the pen and the data block.
  virtual ~CompoundSplineObject();

  // The pen of the given path (default: the first path) becomes this
  // compound's pen; mode 1 when that path's kind is 13, else 0.
  virtual void TakePaintStyleOf(const SplinePoints* path = nullptr);
  // This class's TakePaintStyleOf(path) for a path whose pen holds what the
  // source gives (renewed from it and left as it was): the compound's pen is
  // compared with the source's taken values, which answer as the path pen's.
  void TakePaintStyleOf(const SplinePoints* path, const PenRenewalSource& pathPen);
  // Keeps a copy of the block (none for null).
  virtual void SetDataBlock(const void* block);
  virtual void SetMode(int32_t mode);
  // A source element or a clipper is set.
  virtual bool IsLinked() const;

  // --- the list of paths
  virtual void DeleteAllPaths();
  // Clears the path's links and appends it at the tail (null ignored).
  virtual void AppendPath(SplinePoints* path);
  // Unlinks the path when it is in this compound; deletes it when asked.
  virtual void RemovePath(SplinePoints* path, bool deletePath);
  // Unlinks a path known to be in this compound's list (what RemovePath does
  // once it has found it), for callers that hold one without searching.
  void UnlinkPath(SplinePoints* path);
  virtual bool ContainsPath(const SplinePoints* path) const;
  virtual bool IsEmpty() const;
  // Some path has a width-painted kind.
  virtual bool HasSpecialKindPath() const;

  // --- output
  // Draws or writes all selected paths as one compound path; answers the sum
  // of the paths' emission counts. Pass: 1 fill only, 2 stroke only, 3 clip,
  // 4 and 5 the stroke run alone, anything else the whole paint.
  virtual int32_t EmitPaths(PathEmitter* target, XGPane* pane, int32_t outputMode, int32_t selector,
                            const XElement* element, int32_t pass);
  // Subtracts the segment counts of the selected paths from the number; with
  // stop set, ends as soon as the rest turns negative. Answers the rest.
  virtual int32_t CountSegmentsBefore(int32_t number, bool stop, int32_t selector,
                                      const XElement* element) const;
  virtual int32_t GetTotalSegmentCount(int32_t selector, const XElement* element) const;
  // 0 no separate stroke; 1 a separate stroke; 2 a separate stroke with
  // per-segment widths.
  virtual int32_t NeedsSeparateStroke(PathEmitter* target, int32_t outputMode, const xPaintStyleObject* pen,
                                      int32_t selector, const XElement* element) const;
  // The next selected path after the given one (from the head when null).
  // The pen is what the width-painted selector tests the paths with.
  virtual SplinePoints* NextPathFor(const SplinePoints* after, int32_t selector, const XElement* element,
                                    const xPaintStyleObject* pen) const;
  // Some selected path's paint bounds meet the target's document area.
  virtual bool AnyPathIntersects(PathEmitter* target, int32_t selector, const XElement* element,
                                 const xPaintStyleObject* pen) const;
  // 0 while a clipper is set; else the number of paths with a visible width.
  virtual int32_t CountVisiblePaths() const;
  virtual int32_t GetPathCount() const;

  // Image-driven widths of every path for the owner; stops at the first
  // non-zero answer (1: stopped) and returns it.
  virtual int32_t CreateOfImageForPaths(int32_t stopFlagChoice);

  // Cuts the compound by a cutting element (a cut) into pieces that go to the
  // target element, and makes the cutting element this compound's clipper.
  // Markers get a new marker of their mode in the target. Filled pens
  // collect every piece into one compound, stroke pens give a compound per
  // piece. Argument non-zero: the document's stop flag is polled. 1 when
  // stopped (the pieces of this compound made so far stay where they went).
  // Defined with the cutting (geometry/CompoundCutting.cpp).
  virtual int32_t LinkToElements(XElement* cutting, XElement* target, int32_t argument, CDocument* document);
  // Copies of the paths mapped through the group element, painted with the
  // paint its group parents share, into the target element. True when
  // stopped.
  virtual bool LinkToElementsForMode(XElement* target, XElement* cutting, XElement* group, int32_t argument,
                                     CDocument* document);

  // False while a clipper is set; else some path is hit.
  virtual bool HitTest(const PathPoint& point, XGPane* pane);

  // --- bounds (path bounds are those of buffer 0)
  // For the source element, or without one for the owner: unions the paths'
  // path bounds.
  virtual void GetPathBoundsFor(const XElement* element, xBoundsRect* bounds);
  // Only for the clipper (and not for a cut owner unless the mode is 1):
  // unions the path bounds and answers true.
  virtual bool GetPathBoundsIfLinked(const XElement* element, xBoundsRect* bounds);
  // Unless a clipper is set or a cut owner keeps it (mode not 1).
  virtual void GetPathBoundsUnlessLinked(xBoundsRect* bounds);
  // Nothing while a clipper is set; else the union over the paths. The angle
  // is the numismatic angle that every path keeps for itself.
  virtual void GetPathBounds(xBoundsRect* bounds);
  virtual void GetRotatedPathBounds(xBoundsRect* bounds, int32_t k, double angle);
  virtual void GetRotatedStrokeBounds(xBoundsRect* bounds, int32_t k, double angle);
  virtual void GetStrokeBounds(xBoundsRect* bounds, int32_t k);
  virtual void GetPaintBounds(xBoundsRect* bounds);

  // Transform flags: 1 the element's local steps, 2 its real transform.
  enum : int32_t { kTransformLocal = 1, kTransformGlobal = 2, kTransformAll = 3 };
  // Every path through the element's transforms about its global centre,
  // bounds recomputed.
  virtual void TransformPaths(const XElement* element, int32_t flags = kTransformAll);
  // Every path's bounds for the element.
  virtual void UpdateBounds(const XElement* element);
  // Copies the pen but keeps this compound's thickness, and its paint type
  // when that is 4, 5 or 6; every path gets the result.
  virtual void SetPaintStyle(const xPaintStyleObject* pen);
  // Clears the source element and the clipper.
  virtual void ClearLinks();
  // The first path after the given one (or from the head) of a category:
  // 1 not a text kind; 2 a category-2 kind; 3 kind 3; 4 and 5 a text kind;
  // any other the first path. Gated by the clipper (categories 0, 1 and
  // above 6) and the source element (2, 3 and 5).
  virtual SplinePoints* FindPathOfCategory(int32_t category, const SplinePoints* after) const;
  // Copies of the clonable paths as new compounds of the element (markers
  // as new markers); answers the compound made, or null.
  virtual CompoundSplineObject* CloneForElement(XElement* element) const;
  // Copies paths into another compound. Copy modes 2 and 3: width-painted
  // kinds only (nothing while a clipper is set), each taking the kind; copy
  // mode 1: all but unjoinable kinds; other modes: all.
  virtual void CopyPathsTo(CompoundSplineObject* target, int32_t copyMode, int32_t kind) const;
  // Joins the open paths into one; see the definition.
  virtual bool JoinOpenPaths(int32_t argument, bool close);
  virtual void JoinFirstPathWith(const CompoundSplineObject* other, const XElement* element,
                                 int32_t argument);
  virtual bool AreFirstPathsOpposed(const CompoundSplineObject* a, const CompoundSplineObject* b) const;
  virtual double GetFirstPathsChordOffset(const CompoundSplineObject* other) const;
  virtual double GetChordAngleTo(const CompoundSplineObject* other) const;
  // Hands every path, unlinked, to the receiver.
  virtual void MovePathsTo(CompoundSplineObject* receiver);
  // Exactly one path, and buffer k of it is open.
  virtual bool IsSingleOpenPath(int32_t k) const;
  virtual void SetOwner(XElement* element);
  virtual XElement* GetOwner() const;

  // Adds each curve of the list as a path (AddCurveAsPath) and takes it off
  // the list; stops at the first non-zero answer and returns it. Curves left
  // on the list stay the caller's.
  virtual int32_t AddCurvesFromList(CPtrArray<CurveDataObject>* curves, const SplinePoints* templatePath,
                                    int32_t kind, const XElement* parameterElement,
                                    CompoundSplineObject* collector, const xPaintStyleObject* pen,
                                    XElement* source, XElement* target, bool stopFlagInUse,
                                    CDocument* document);
  // Makes a path of the curve (which it takes over in every case) shaped
  // like the template, gives it image-driven widths and files it into the
  // collector or a new compound of the target. 1: stopped.
  virtual int32_t AddCurveAsPath(CurveDataObject* curve, const SplinePoints* templatePath, int32_t kind,
                                 const XElement* parameterElement, CompoundSplineObject* collector,
                                 const xPaintStyleObject* pen, XElement* source, XElement* target,
                                 bool stopFlagInUse, CDocument* document);
  // Same number of paths, pairwise the same path.
  virtual bool IsEqualPaths(const CompoundSplineObject* other) const;

  // Fields, in order.
  int32_t itsMode = kCompoundPlain;
  int32_t itsKey = 0;
  XElement* itsOwner = nullptr;
  XElement* itsSourceElement = nullptr;     // the cut or clipper whose cutting made this compound
  XElement* itsClipper = nullptr;           // the element that cut or clipped this compound away
  CompoundSplineObject* itsNext = nullptr;  // links in the owner's spline list
  CompoundSplineObject* itsPrevious = nullptr;
  SplinePoints* itsFirstPath = nullptr;
  SplinePoints* itsLastPath = nullptr;
  xPaintStyleObject* itsPen = nullptr;  // owned
  int32_t itsJobState = kCompoundJobRunning;
  int32_t itsJobArgument = 0;
  int32_t itsEmitted = 0;
  void* itsDataBlock = nullptr;  // SizedBlock, owned; may be null

 private:
  // The compound that AddCurveAsPath files a path into when no collector is
  // given: same pen, this mode, the source element, a copy of the data block.
  CompoundSplineObject* MakeCollector(const xPaintStyleObject* pen, XElement* source) const;
  void UnionEachPath(xBoundsRect* bounds, xBoundsRect* (*get)(SplinePoints*, int32_t), int32_t k) const;
  // Recomputes a path's image-driven widths and bounds for the owner.
  int32_t RedoWidthsAndBounds(SplinePoints* path, bool close, int32_t stopFlagChoice);
};
