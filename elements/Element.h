// XElement: the base class of every drawable object of a document (guilloche
// curves, base curves, layers, groups, images, cuts, texts, line sets,
// refraction fonts and screens).
//
// One flat set of numeric parameters is shared by all kinds; each kind reads
// the ones it needs. Parameter fields are named after their native file keys
// ("%PhasaGrad:" is PhasaGrad). Fields ending in Grad hold degrees and each
// has a companion kept in step by every writer: sin/cos pairs (snapped to
// exactly -1, 0 or 1 within 1e-10), radians, or turns. The curve
// computations read the companions.
//
// The element's supervisor in the chain of command is its itsAncestor.
//
// The virtual operations are declared in the order of the class's table of
// virtual operations. Groups whose operations arrive with later parts of the
// element engine are marked "to come" at their place in the order; subclasses
// extend the table after its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "elements/CurveFunctions.h"
#include "elements/ElementKinds.h"
#include "elements/ElementWalks.h"
#include "framework/Bureaucrat.h"
#include "foundation/PooledBlocks.h"
#include "foundation/PtrArray.h"
#include "foundation/SharedInt.h"
#include "foundation/SharedPointer.h"
#include "foundation/StringHandler.h"
#include "geometry/NumismaticParams.h"

template <class T>
class CPtrArray;
class CDocument;
class CompoundSplineObject;
class ElementReplacements;
class GSetka;
class MarksUndoDocument;
class SplinePoints;
class SwatchDocument;
class XElement;
class XGDrawContext;
class XGPane;
class XImageReference;
class XLayersList;
class XSPane;
class XThreadLocker;
class XThumbnailCGImage;
class XExportSplineTask;
class PathEmitter;
class xCFStringHandler;
class xColorObj;
class xGradientObj;
class xGradient_or_xColor;
class xPaintStyleObject;
struct ElementDifference;
struct ElementExportCounts;
struct ElementExportLists;
struct ElementLinkNumbers;
struct ElementTransferRecord;
struct LineWidthRecord;
struct MemberWalkRecord;
struct PathPoint;
struct xBoundsRect;

// pi/180, the program-wide factor from degrees to radians.
inline constexpr double kDegToRad = 0.017453292519943295;
// 180/pi, from radians to degrees.
inline constexpr double kRadToDeg = 57.29577951308232;

// The three symmetry levels of a curve, in a row (level 1 first). SymPhasaTurns
// are SymPhasaGrad / 360, kept in step.
struct XSymmetryParams {
  uint8_t IsSym;
  int32_t SymType;
  double SymFreq;
  double SymPhasaGrad;
  double SymPhasaTurns;
  uint8_t SymHas_2;
  int32_t SymType_2;
  double SymFreq_2;
  double SymPhasaGrad_2;
  double SymPhasaTurns_2;
  uint8_t SymHas_3;
  int32_t SymType_3;
  double SymFreq_3;
  double SymPhasaGrad_3;
  double SymPhasaTurns_3;
};

// Line-width modulation, top then bottom. The Rad values are the Grad values
// in radians, kept in step.
struct XLineWidthModParams {
  uint8_t IsLW;
  double LWpA;
  double LWpF;
  double LWpPhRad;
  double LWpPhGrad;
  int32_t LWType;
  int32_t LWAllowNegativeStroke;
  uint8_t IsLW_Bottom;
  double LWpA_Bottom;
  double LWpF_Bottom;
  double LWpPhRad_Bottom;
  double LWpPhGrad_Bottom;
  int32_t LWType_Bottom;
  int32_t LWAllowNegativeStroke_Bottom;
};

// The computed splines of an element: head and tail of a doubly linked list of
// compounds, owned by the element.
struct XElementSplineList {
  CompoundSplineObject* head = nullptr;
  CompoundSplineObject* tail = nullptr;
};

// What elements ask of the application shell and the colour windows. The
// shell installs these; a missing member means the service is not there.
struct ElementShellServices {
  // Copies the application's current colour into out; false when none.
  bool (*GetCurrentColor)(xColorObj* out) = nullptr;
  // Hands a colour to the colour mixer while the mixer window is open.
  void (*PassColorToMixer)(const xColorObj* colour) = nullptr;
};
// Installs the members that are not null.
void InstallElementShellServices(const ElementShellServices& services);

class XElement : public CBureaucrat {
  SPIRELLE_CLASS_INFO
 public:
  // The CBureaucrat part (no supervisor yet), then SetDefaults.
  XElement();
  // Releases the masks it holds or is, leaves the drawing chain and its
  // ancestor's dependants, deletes its whole dependants tree, and makes the
  // elements that know it as directive, image exception or image reference
  // forget it; then frees what it owns.
  ~XElement() override;

  XElement(const XElement&) = delete;
  XElement& operator=(const XElement&) = delete;

  // Every element's block comes from the document pool (PooledBlocks.h) and
  // goes back to it, sized by the class deleted (the destructor is virtual).
  static void* operator new(std::size_t size) { return PooledNew(size); }
  static void operator delete(void* block, std::size_t size) noexcept { PooledDelete(block, size); }
  // A subclass aligned beyond the global allocator's own: the global
  // allocator.
  static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
  static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(block, alignment);
  }

  // Sets one block (a caller's copy) to the defaults of a new element.
  static void InitSymmetryParams(XSymmetryParams* params);
  static void InitLineWidthModParams(XLineWidthModParams* params);
  static void InitNumismaticParams(XNumismaticParams* params);

  // The radius law (RBegin, REnd, RPower) and the rounded and square corner
  // fields to the defaults of a new element; bases take the same.
  void ResetRadiusLawAndCorners();

  // Operations in the order of the table of virtual operations; the
  // CBureaucrat operations come before them.

  // Every field to the defaults of a new element, then ResetRealTransform;
  // the update lock and IsolatedRecalc are cleared. Owned objects that exist
  // already are released first, so that a reset does not leak.
  virtual void SetDefaults();
  // The real transform back to the identity about an inherited centre.
  virtual void ResetRealTransform();

  // Builds the element on its ancestor (and second ancestor): it joins the
  // ancestor's dependants, takes the ancestor's canvas and panes, and enters
  // the drawing chain where the ancestor draws a new dependant (a group or a
  // cut at the end of the chain; without such a place right after the
  // ancestor), taking the group parent of the element it follows.
  virtual void AttachToAncestor(XElement* ancestor, XElement* ancestor2);

  // The stroke paint (which = 0) or the fill paint (other values) takes the
  // application's current colour; nothing for a paint the style lacks.
  virtual void ApplyCurrentColorToPaint(int32_t which);
  // Stores the kind, resets FollowsBaseSteps, StepRule and GridPhase, installs
  // the kind's curve function set (unknown kinds keep their functions), then
  // refreshes the summaries.
  virtual void SetType(ElementTypeCode kind);

  // Transfer records (ElementRecord.h). Takes every field the record
  // carries: links given as elements directly, link numbers kept until they
  // are resolved; the kind is stored only (the caller calls SetType); the
  // companions of the angles are computed from the degrees.
  virtual void SetFromElementRecord(const ElementTransferRecord* record);
  // The inverse: links as elements (none as -1); image exceptions only with
  // all set or for a raster image; no image references from a refraction
  // font or to one; the mask modes that hold in the current container.
  virtual void FillElementRecord(ElementTransferRecord* record, bool all) const;
  // Makes the linked elements know this element again after it was taken
  // out and put back (undo): image exceptions, image references, the
  // directive, and the clipping-mask and key-object modes.
  virtual void RestoreBackLinks();
  // False where RestoreBackLinks would change nothing now (nothing in the
  // lists, links or modes it tells the others about), so that building
  // thousands of elements need not visit each again for it. A class that
  // overrides RestoreBackLinks answers true (or its own exact test).
  virtual bool HasBackLinksToRestore() const;
  // Copies every link, the canvas and panes, and copies of the image
  // exceptions and references; nothing is registered with the linked
  // elements.
  virtual void CopyLinksFrom(const XElement* other);
  // Parameters, then the links by copy mode (ElementCopyMode), Expanded and
  // the dependants list by dependants mode (ElementDependantsMode), then the
  // registrations of the copy mode with the linked elements.
  virtual void AssignFrom(const XElement* other, int32_t dependantsMode, int32_t copyMode);
  // The kind, the curve functions and every parameter group, with copies of
  // the setkas; the copy mode is handed on to the kinds' own copies.
  virtual void CopyParametersFrom(const XElement* other, int32_t copyMode);
  // Size, centre and rotation.
  virtual void CopyGeometryFrom(const XElement* other);
  // Paint style, closing, visibility, line-width and numismatics blocks.
  virtual void CopyStyleFrom(const XElement* other);
  virtual void CopyRealTransformFrom(const XElement* other);
  virtual void CopyExpandedFrom(const XElement* other);
  // True when every parameter group is exactly equal (no tolerance: a NaN
  // never compares equal), the pen allows it and the setkas are equal; what
  // differs of the pen, the paints and the kind goes to the report.
  virtual bool CompareParameters(const XElement* other, ElementDifference* report) const;

  // Leaves the old ancestor's dependants, takes the new ancestor (and
  // supervisor), and joins its dependants.
  virtual void SetAncestor(XElement* ancestor);

  // The layer at the top of the ancestor chain (this element when it is a
  // layer without an ancestor); null when the top is no layer.
  virtual XElement* GetLayer() const;

  // itsCanvas of this element and its whole dependants tree to null.
  virtual void ClearCanvasLinks();
  // Deletes the setkas and their list.
  virtual void DeleteSetkas();
  // Deletes the list object, not the dependants.
  virtual void DeleteDependantsList();
  // Every link (not the supervisor or the panes) to null; the directed
  // elements, image exceptions and image references (and pending link
  // numbers) are dropped. For an element whose links no longer mean
  // anything, before it is deleted: no other element is touched.
  virtual void ClearLinks();

  // One undo entry (undo kind 9, text 2022/7) for each marked element of the
  // drawing chain from this one, with its position in its ancestor's list.
  virtual void RecordUndoForMarked(MarksUndoDocument* document);
  // Entries for every dependant's subtree, last dependant first, then for
  // this element: its position in its ancestor's list, or for a layer the
  // document's HasLayer value.
  virtual void RecordUndoForSubtree(MarksUndoDocument* document);

  // Visits (ElementWalks.h). The callback's captures stand in for the extra
  // arguments of the "With" forms. Over the ancestor tree: every dependant's
  // subtree, then this element; this element, then every subtree.
  virtual void ForEachDependantThenSelf(ElementVisitor fn) const;
  virtual void ForSelfThenEachDependant(ElementVisitor fn) const;
  // This element and every element after it in the drawing chain.
  virtual void ForEachFromHereInDrawingOrder(ElementVisitor fn) const;
  // The element is a dependant at any depth.
  virtual bool HasDependant(const XElement* element) const;

  // Marks and pending updates (Marks.h tells how they work together). Every
  // question answered through marks clears all marks of the layer before it
  // returns.
  virtual bool HasMarkedDependents();
  virtual bool HasMarkedDependentsOfSelf();
  virtual bool HasLinksAcrossGroup(const XElement* group, bool withDirectives);
  // Marks every element of the layer whose ancestor, second ancestor or
  // directive is the element (with members, also one under it, when the
  // referring element is not itself under it) and tells whether there is
  // any. The marks stay for the caller, who clears them.
  virtual bool IsMarkedByReferenceTo(const XElement* element, bool members);
  virtual bool DependsOnUnmarked() const;
  virtual bool AnyMarkedDependsOnUnmarked() const;
  virtual bool MarkDescendantsOf(const XElement* group, bool inclusive);
  virtual bool DependsOn(const XElement* other);
  virtual void MarkImageReferences();
  virtual void ClearAllMarks();
  virtual void ClearMarksRecursive();
  virtual void ClearMark();
  virtual void MarkAndPropagate();
  // One step over the ancestor tree from this element; true when it marked
  // anything.
  virtual bool PropagateMarkStep(const XElement* excluded, bool ignoreDirective);
  virtual void MarkMarkedForRecalc();
  virtual void PropagateMarkToImageGroups();
  virtual void MarkFollowingElements();
  virtual void MarkCutParentsOfMarked();
  virtual XElement* FindMarkedDrawable(XElement** last, int32_t scope);
  virtual bool AnyNeedsUpdateFromHere(int32_t filter) const;
  virtual bool AnyNeedsUpdateFromHereAll() const;
  virtual bool NeedsUpdate(bool redraw, bool rebuild, bool recalc) const;
  virtual bool AnyMemberNeedsUpdate(bool redraw, bool rebuild, bool recalc) const;
  virtual void ClearUpdateFlagsInLayer();
  virtual void ClearMembersUpdateFlags();
  virtual void NotifyGroupParentChanged();
  virtual void NotifyImageReferencesChanged();
  virtual void MarkForRecalcAndPropagate();
  // One step over the ancestor tree from this element; true when it marked
  // anything.
  virtual bool PropagateRecalcStep();
  virtual void MarkForRecalc();

  // A container and every element under it: MarkForRecalc. Nothing for
  // other kinds.
  virtual void MarkGroupForRecalc();

  virtual void MarkForRebuildFromHere();
  virtual void MarkForRedrawWithMembersRebuild();
  virtual void MarkForRebuildAfter(const XElement* after, bool* flag);
  // 1 when it marked for recalculation, 0 otherwise; *modifiesMembers (when
  // given) is set to 1 for an element that modifies its members.
  virtual int32_t MarkForRebuild(int32_t* modifiesMembers);
  virtual void NotifyGroupParentRebuild();
  virtual void ResetRedrawingSplinesInLayer();
  virtual void MarkForRedraw();
  virtual void MarkRebuildsForRedraw();
  virtual void MarkForRedrawWithMembers();

  // The first group parent up the group tree that modifies its members.
  virtual XElement* GetModifyingGroupParent() const;
  virtual XGPane* GetCanvas() const;
  // The document of the canvas; null without one.
  virtual CDocument* GetDocument() const;

  // The icon of the kind (another one for a curve between two bases).
  virtual int32_t GetKindIconID() const;
  // Stores the kind, then SetType with it.
  virtual void SetKindCode(ElementTypeCode kind);
  // Copies the kind's name (a length-prefixed byte string) into out; nothing
  // for a kind without a name or a null out. out holds at least 256 bytes.
  virtual void GetKindName(unsigned char* out) const;

  // Kind predicates: false (or 0) here; each kind answers for itself.
  virtual bool IsLayer() const;
  virtual bool IsCurveOrBase() const;
  virtual bool IsCurve() const;
  virtual bool IsBase() const;
  virtual bool IsBasePath() const;
  virtual bool IsContainer() const;
  virtual bool IsGroup() const;
  virtual bool IsPlainGroup() const;
  virtual bool IsArtwork() const;
  virtual bool IsCompoundPath() const;
  virtual bool IsPathsCollection() const;
  virtual bool IsCut() const;
  virtual bool IsSimpleCut() const;
  virtual bool IsClosedCut() const;
  virtual bool IsRasterImage() const;
  virtual bool IsPlacedImage() const;
  virtual bool IsImageGroup() const;
  virtual bool IsImageMerge() const;
  virtual bool IsText() const;
  virtual bool IsTextObject() const;
  virtual bool IsTextOnCurve() const;
  // 0 here; a line set answers 1 or 2.
  virtual int32_t GetLineSetMode() const;
  virtual bool GetUseImageTransparency() const;
  virtual bool IsRefractionFont() const;
  virtual bool IsScreenObject() const;
  // The UndoCopy flag.
  virtual bool IsUndoCopy() const;
  virtual bool ModifiesMembers() const;
  virtual bool HasActiveMembers() const;

  // Whether the computed curve stays open whatever its closing mode.
  virtual bool IsOpenPath() const;

  // UpdateSummaries on the layer and every element after it in drawing
  // order.
  virtual void UpdateSummariesInLayer();

  // Refreshes the parameter summaries from the current parameters:
  // UpdateShortSummary, UpdateLongSummary, then UpdateExtraSummaries
  // (elements/Summaries.cpp). Each builds its text afresh and assigns it to
  // its field, making the field's string on first use.
  virtual void UpdateSummaries();
  // The summaries of an element made in bulk from records (a document
  // opened, elements pasted or put back) are made the first time they are
  // asked for: a document of thousands of elements opens without making
  // the texts only its visible cells show. MarkSummariesPending leaves them
  // to be made; MakeSummariesIfPending makes them then (UpdateSummaries from
  // the values the element has when asked), and whoever reads the four
  // fields of such an element calls it first. UpdateSummaries, and a reset
  // to the defaults, leave nothing pending. (A cache of the element's own
  // values, asked for by the cells pane on the main thread: asking for it
  // through a const element changes nothing else.)
  void MarkSummariesPending() noexcept { itsSummariesPending = 1; }
  bool AreSummariesPending() const noexcept { return itsSummariesPending != 0; }
  void MakeSummariesIfPending() const;
  // The kind's main parameter into ShortSummary.
  virtual void UpdateShortSummary();
  // The kind's geometry into LongSummary.
  virtual void UpdateLongSummary();
  // The real scale and rotation into ExtraSummaryA, the real shift and skew
  // into ExtraSummaryB.
  virtual void UpdateExtraSummaries();

  // An image group, image merge or group refreshes the summaries of its
  // layer; then its group parent does the same, upwards.
  virtual void UpdateGroupSummariesUpwards();

  // The drawing chain (DrawingOrder.h). A block is an element alone, or a
  // container from its first member (the block start) to itself.
  //
  // Takes the block out of the layer's chain: the element before the block
  // start (or this element) is joined to this element's next. Answers that
  // element, or the last element of the chain when it was not found.
  virtual XElement* UnlinkFromDrawingChain(XElement* blockStart);
  // The same walk from this element.
  virtual XElement* UnlinkAfter(XElement* target, XElement* blockStart);
  // The element after which a new dependant is drawn; null without
  // dependants.
  virtual XElement* FindDrawingPositionForDependant(const XElement* element) const;
  // Appends the block at the end of the layer's chain.
  virtual void AppendToDrawingChain(XElement* blockStart);
  // Walking from here: the block ends the chain, without a group parent.
  virtual void AppendAfterLast(XElement* element, XElement* blockStart);
  // The element whose next is this one; null when none.
  virtual XElement* GetPrevDrawn() const;
  // This element or a later one whose next is the target; null when none.
  virtual XElement* FindPrevDrawn(const XElement* target) const;
  // The last element reached from here takes the element as its next.
  virtual void AppendAsLast(XElement* element);
  // The layer's first element; the last one reached from here.
  virtual XElement* GetFirstDrawn() const;
  virtual XElement* GetLastDrawn() const;
  // Where the chain from here runs on into another layer, it is cut there
  // and that layer takes the rest.
  virtual void SplitChainAtLayerChange();
  // Inserts the block after an element (null: the layer); with takeGroup
  // the element's group parent comes along.
  virtual void InsertIntoDrawingChain(XElement* after, XElement* blockStart, bool takeGroup);
  // Inserts the block before an element and into its container: an expanded
  // container (or into set) takes it as its last member, a collapsed one
  // gets it before its first member.
  virtual void InsertBeforeElement(XElement* element, XElement* blockStart, bool into);
  virtual void InsertBeforeKeepGroup(XElement* element, XElement* blockStart);
  // Releases the mask modes held in the old container first.
  virtual void SetGroupParent(XElement* group);
  // Moves the block before the target (to the end without one) into the
  // group, then applies the non-zero mask modes.
  virtual void MoveInDrawingOrder(XElement* target, XElement* group, int32_t clippingMaskMode,
                                  int32_t keyObjectMode);
  // The stacking commands 1401 to 1404 (DrawingOrder.h), inside the group
  // parent.
  virtual void ChangeDrawingOrder(int32_t command);
  virtual bool CanChangeDrawingOrder(int32_t command) const;
  // Every element of the layer's ancestor tree that is not in the chain
  // enters it: appended at the end; or inserted before its group parent,
  // else after the last one inserted (the first after the given element).
  virtual void AppendMissingToChain();
  virtual void InsertMissingIntoChain(XElement* after);

  // other is this element or comes later in the drawing chain from it.
  virtual bool IsDrawnBefore(const XElement* other) const;

  virtual bool IsInLayerChain() const;
  // Some raster image of the layer's chain is drawable.
  virtual bool LayerHasDrawableImage() const;
  virtual bool IsFirstShownInLayer() const;
  // Group queries: "under" a group means anywhere below it in the group
  // tree. The first element of the layer's chain whose group parent is the
  // group; the first one under it.
  virtual XElement* GetFirstMemberOf(const XElement* group) const;
  virtual XElement* GetFirstMember(const XElement* group) const;
  // After this element: the next one whose group parent is the group; the
  // next one under it. Null when this element is the group.
  virtual XElement* FindNextWithGroupParent(const XElement* group) const;
  virtual XElement* GetNextMember(const XElement* group) const;
  // Back from the element before this one: the first whose group parent is
  // the group, passing over deeper members; null at an element outside the
  // group. The leaf form gives a container's first member instead.
  virtual XElement* GetPrevMemberOf(const XElement* group) const;
  virtual XElement* GetPrevLeafMemberOf(const XElement* group) const;
  // The element that stands for this one in the layers list: itself when
  // every group parent is expanded, else the collapsed group parent's.
  virtual XElement* GetNextShownInList() const;
  virtual XElement* GetShownInList() const;
  // 0 for a layer, 1 at the top, one more per group parent.
  virtual int32_t GetGroupDepth() const;
  // The elements under the group that are not containers; those of them
  // that are drawable.
  virtual int32_t CountMembers(const XElement* group) const;
  virtual int32_t CountDrawableMembers(const XElement* group, int32_t scope) const;

  // The group is one of the group parents (any depth); true for null.
  virtual bool IsUnderGroup(const XElement* group) const;

  virtual bool IsFirstInGroupParent() const;
  // No group parent, or an expanded one whose own chain is expanded.
  virtual bool IsExpandedChain() const;

  // False for scope 1 without a stop group inside an image group or merge;
  // otherwise false at the first hidden group parent below the stop group.
  virtual bool IsVisibleInGroups(int32_t scope, const XElement* stopGroup) const;
  // The layer is shown: asked of the layer, which answers for itself (an
  // element standing as a layer without an answer of its own reads its
  // visible flag).
  virtual bool IsLayerVisible() const;

  // The layer is not enabled: asked of the layer, which answers for itself.
  virtual bool IsLayerLocked() const;
  virtual bool IsDocumentLocked() const;
  // Inside an artwork or a paths collection, or in a locked layer or document.
  virtual bool IsEditLocked() const;

  virtual bool IsImageVisible(const XElement* stopGroup) const;
  // scope 1 is the plain test; paint 1 asks nothing of the paint, 2 needs a
  // stroke, any other value some paint.
  virtual bool IsDrawable(int32_t scope, const XElement* stopGroup, int32_t paint) const;

  // Bounds of the elements under the group, from the layer's chain.
  virtual void UnionMembersSplineBounds(xBoundsRect* bounds, const XElement* group) const;
  virtual void UnionMembersRotatedPathBounds(xBoundsRect* bounds, const XElement* group, double angle) const;
  virtual void UnionMembersRotatedStrokeBounds(xBoundsRect* bounds, const XElement* group, double angle) const;
  virtual void UnionMembersPaintedBounds(xBoundsRect* bounds, const XElement* group) const;
  virtual void UnionMembersDrawableBounds(xBoundsRect* bounds, const XElement* group) const;
  // Walks over the direct members of this container (for a layer: its
  // top-level elements) in chain order, descending into containers; empty
  // callbacks are skipped. 1 as soon as a callback answers 1 (or, with
  // checkStop, the document asks to stop); 0 after the whole walk.
  virtual int32_t AnyMemberMatches(ElementTest onMember, ElementTest onEnter, ElementTest onLeave,
                                   bool checkStop) const;
  // Every member; containers but compound paths are entered. With
  // includeSelf the enter and leave callbacks also run on this container.
  virtual void ForEachMemberDeep(ElementVisitor onMember, ElementVisitor onEnter, ElementVisitor onLeave,
                                 bool includeSelf) const;
  // Raster images skipped; for each other member test (empty: NeedsNoUpdate)
  // and test2, enter, inner walk and leave for a container that is not a
  // compound path, then after. 1 as soon as a test or callback answers 0 or
  // the inner walk 1 (an entering callback's non-zero answer is handed on).
  virtual int32_t WalkMembersUntilFalse(ElementTest test, ElementTest test2, ElementTest onEnter,
                                        ElementTest onLeave, ElementTest onAfter) const;
  // The drawable raster images under this container (all of a layer's),
  // with before, item and after callbacks run as above; 1 when one answers 0.
  virtual int32_t ForEachMemberWithRecord(ElementTest before, ElementTest item, ElementTest after,
                                          const MemberWalkRecord* record) const;
  // From here to the end of the chain, stopping before the group: every
  // element under the group. FindUnder stops at the first non-zero answer
  // and hands it on.
  virtual void ForEachUnder(ElementVisitor fn, const XElement* group) const;
  virtual int32_t FindUnder(ElementTest fn, const XElement* group) const;

  // The outermost group parent, this element included, that is a group or a
  // cut (respectively a compound path, an image group, an image merge).
  virtual XElement* GetTopCutParent() const;
  virtual XElement* GetTopCompoundPathParent() const;
  virtual XElement* GetTopImageGroupParent() const;
  virtual XElement* GetTopImageMergeParent() const;

  // The group parent; else the layer; else this element when it is a group.
  virtual XElement* GetParentContainer() const;
  // Masks: a container names one member as clipping mask and one as key
  // object, and that member holds the mode. The modes that hold in the
  // current container (0 when the kind cannot be one there).
  virtual int32_t GetClippingMaskMode() const;
  virtual int32_t GetKeyObjectMode() const;
  // 4 curves, bases, compound paths and texts; 2 line sets, refraction fonts
  // and screens (both 0 inside a compound path); 3 a raster image in an
  // image merge; 0 otherwise.
  virtual int32_t GetMaskKind() const;
  // A raster image inside an image merge (that merge, when one is given).
  virtual bool IsMergeImageOf(const XElement* merge) const;
  // On the member, in its parent container (nothing when a container is
  // given and differs): 0 releases this element when it is the mask; other
  // modes make it the mask, releasing a previous one.
  virtual void SetClippingMaskMode(int32_t mode, XElement* container);
  virtual void SetKeyObjectMode(int32_t mode, XElement* container);
  // On the container: the member becomes the mask with the mode; with mode 0
  // (or no member) the current mask is released.
  virtual void SetClippingMask(XElement* member, int32_t mode);
  virtual void SetKeyObject(XElement* member, int32_t mode);
  virtual XElement* GetClippingMask() const;
  virtual XElement* GetKeyObject() const;
  virtual XElement* GetContainerClippingMask() const;
  virtual XElement* GetGroupParentKeyObject() const;

  // Some group parent, up the group tree, is a container.
  virtual bool IsInsideContainer() const;
  // Some group parent is a group, an image group or an image merge.
  virtual bool IsInsideAnyGroup() const;

  virtual bool IsInsideArtwork() const;
  virtual bool IsInsidePathsCollection() const;

  // Some group parent is a compound path (an image group, an image merge).
  virtual bool IsInsideCompoundPath() const;
  virtual bool IsInsideImageGroup() const;
  virtual bool IsInsideImageMerge() const;

  // Pending updates and draw states of the canvas.
  virtual bool NeedsNoUpdate() const;
  // Asked of a group (or a layer): no element of it but the member waits to
  // be drawn.
  virtual bool NoOtherMemberPendingDraw(const XElement* member) const;
  virtual bool FindPendingDrawRun(int32_t filter, XElement** out);
  virtual void MarkRangeForDraw(bool fromStart, int32_t filter, const XElement* first, const XElement* last);
  virtual void MarkGroupParentsForDraw(const XElement* stop);
  virtual XElement* FindFirstDrawableFrom(int32_t filter);

  // The element's pictures along the drawing chain (Thumbnails.cpp).
  //
  // Containers and layers clear both pictures; then the group parent is
  // told, or, without one, the layer (unless this is the layer).
  virtual void InvalidatePreviewUpwards();
  // From here along the chain every container has a list thumbnail (made
  // when missing); then the layer's own thumbnail decides. False as soon as
  // the document asks to stop.
  virtual bool IsPreviewReady();
  // From here along the chain every element that is neither container nor
  // layer has no pending update and a list thumbnail (made when missing);
  // false at the first that fails or when the document asks to stop.
  virtual bool EnsureThumbnail();
  // On the element's layer: EnsureThumbnail, then IsPreviewReady.
  virtual bool IsLayerPreviewReady();
  // This element or one after it in the chain has a pending update or no
  // list thumbnail.
  virtual bool AnyThumbnailMissingUp() const;

  // Which parts of its paint style this element, as a group, imposes on its
  // members (EffectivePaint.h); false for every element that is not a group.
  virtual bool SharesStrokeAttributes() const;
  virtual bool SharesStrokeColor() const;
  virtual bool SharesFillAttributes() const;
  virtual bool SharesFillColor() const;
  virtual bool SharesStrokeStyle() const;
  // Up the group parents: true at the first one that shares that part.
  virtual bool GetGroupSharingStrokeAttributes() const;
  virtual bool GetGroupSharingStrokeColor() const;
  virtual bool GetGroupSharingFillAttributes() const;
  virtual bool GetGroupSharingFillColor() const;
  virtual bool GetGroupSharingStrokeStyle() const;
  // Nothing for a null style; else the element's own style, then the shared
  // parts of its group parents (the outermost applied last).
  virtual void GetEffectivePaintStyle(xPaintStyleObject* style) const;
  // Sets the own stroke and fill paints that equal old to new, where no group
  // parent dictates them. 0 unchanged, 1 changed, 2 changed kind (the answer
  // of the last change); on a change the style is applied to the splines
  // again.
  virtual int32_t ReplacePaintIfEqual(const xGradient_or_xColor* oldPaint,
                                      const xGradient_or_xColor* newPaint);

  // Rows of the layers list (cut, container and plain row heights; rows
  // only for elements whose group parents are all expanded). The offset of
  // the last row before stop from this row; the heights of the rows after
  // from (from here without one); the shown element at an offset, counted
  // back from the end of the chain.
  virtual int32_t GetListRowOffset(const XLayersList* list, const XElement* stop) const;
  virtual int32_t GetListRowHeightsBetween(const XLayersList* list, const XElement* from) const;
  virtual XElement* FindAtListOffset(int32_t offset, const XLayersList* list) const;

  // The first element of the drawing chain from this one that answers
  // UsesColor (UsesColorName).
  virtual XElement* FindUsingColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                                   int32_t scope);
  virtual XElement* FindUsingColorName(const xCFStringHandler* name, xGradient_or_xColor* out,
                                       const XElement* start, int32_t* state);
  // This element when its effective stroke or fill equals the paint, else
  // null. Unless scope is 1 only drawable elements answer. While *state is 0
  // nothing answers, and the start element sets *state to 1, so that a search
  // covers the elements after the start.
  virtual XElement* UsesColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                              int32_t scope);
  // The same by the name of the stroke or fill paint; the match goes to out.
  virtual XElement* UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out,
                                  const XElement* start, int32_t* state);
  virtual int32_t GetUsedPlatesFromHere() const;
  // The process plates (1 C, 2 M, 4 Y, 8 K) of the effective stroke colour
  // when stroked and fill colour when filled.
  virtual int32_t GetUsedPlates() const;

  // Sibling order in the ancestor's dependants (1-based; 0 without one).
  virtual int32_t GetIndexInAncestor() const;
  virtual void SetIndexInAncestor(int32_t position);
  // Among the movable siblings (curves and bases, not images, texts, line
  // sets, refraction fonts, screens or containers).
  virtual bool IsLastMovableSibling() const;
  virtual bool IsFirstMovableSibling() const;
  virtual bool MoveDownAmongSiblings();
  virtual bool MoveUpAmongSiblings();
  // Appends (an element already listed stays where it is); removes.
  virtual void AddDependant(XElement* element);
  virtual void RemoveDependant(const XElement* element);
  // The position in the ancestor's list, appending the element when it is
  // missing; 0 without an ancestor.
  virtual int32_t EnsureListedInAncestor();
  // 0 without dependants, else one more than the highest dependant.
  virtual int32_t GetSubtreeHeight() const;
  // Cells of the element-cells pane: the leaf cells of the subtree (0 for
  // elements without a cell).
  virtual int32_t GetCellSpan() const;
  virtual int32_t GetAncestorDepth() const;
  // CellColumn and CellRow of this subtree (ElementTrees.h: modes).
  virtual void UpdateTreeNumbering(int32_t mode);
  // Drawing requests to the element-cells pane (ElementServices.h).
  virtual void DrawCellLinks(XGDrawContext* context) const;
  virtual void DrawDependantCells(XGDrawContext* context) const;
  virtual void AddDependantCellsToPath(XGDrawContext* context) const;
  // Rows of the layers list from first through last; the two flags belong
  // to the caller and carry the walk across calls.
  virtual void DrawListRowsInRange(const XElement* first, const XElement* last, bool* started, bool* done,
                                   XGDrawContext* context) const;
  virtual void DrawLayersListRowIfShown(XGDrawContext* context) const;

  // On a layer: every element of its chain, and the layer, loses its
  // pictures as InvalidateImagesUpwards would clear them.
  virtual void InvalidateImagesInLayer();

  // The update pass (UpdatePass.h).
  //
  // After a paint change: a group's members (a refraction font excepted, any
  // other element itself) apply their effective paint style to their splines
  // again, and the group parents are told.
  virtual void ReapplyPaintStyle();
  // Marks the element for recalculation after an edit: mode 1 the element
  // alone (a container with everything under it); other modes also what
  // depends on it, the members of a cut and the rebuilds of an image.
  virtual void MarkChanged(int32_t mode);
  // A clipping mask of mode 1 or 2 merges its unclipped splines into one.
  virtual void MergeSplinesForClippingMask();
  // Brings the element's splines up to date from its pending-update flags,
  // with the setka series; 1 when stopped (or a worker copy failed), else 0.
  // The update lock is held throughout; an error passes through with the
  // lock released, every setka owner's parameters restored and no worker
  // copy left running.
  virtual int32_t UpdateIfNeeded(bool stopAllowed);
  // The update pass over the element's layer: placed images, then image
  // groups and merges, then every other element (containers after their
  // members). 1 when stopped or an element answered 1; the layer's flags are
  // cleared only when every pass answered 0.
  virtual int32_t UpdateLayerIfNeeded(bool stopAllowed);
  // For a group or an image group: the member pass limited to its members.
  virtual int32_t UpdateImageGroupIfNeeded(bool stopAllowed);
  // 0 here; groups, image groups and image merges recalculate themselves.
  virtual int32_t RecalcContainer(bool stopAllowed);
  // A member of a container that modifies its members is cut or clipped by
  // it again when it waits only to be drawn.
  virtual int32_t ReclipAgainst(XElement* other, bool stopAllowed);

  // The highest element up the ancestor chain, this one included, with a
  // setka that makes steps; null when none.
  virtual XElement* FindTopSetkaHolder() const;
  // The states of a series: the product of Num + 1 over the setkas with
  // steps; 1 without.
  virtual int32_t GetSetkaStepCount() const;

  // The setka series (UpdatePass.h). copies is the list of worker copies
  // (null: every state on the calling thread), threads the most copies that
  // run at once. Each answers 1 when stopped or a worker copy failed.
  //
  // On a setka holder up the ancestor chain: the states of its setka at
  // position level (from 1; the last setka is the outermost loop), each
  // running the next level down and finally the target's own series.
  virtual int32_t RecalcSetkaSteps(int32_t mode, bool stopAllowed, XElement* target, int32_t level,
                                   CPtrArray<XElement>* copies, int32_t threads);
  // The dependants on the way to the target run their series.
  virtual int32_t RecalcDependantsForSetka(int32_t mode, bool stopAllowed, XElement* target,
                                           CPtrArray<XElement>* copies, int32_t threads);
  // The element's own setkas from position level down, one curve per state.
  virtual int32_t RecalcSetkaStepsNoDependants(int32_t mode, bool stopAllowed, int32_t level,
                                               CPtrArray<XElement>* copies, int32_t threads);

  // Computes the curve and appends it to the spline list. imageElement is
  // the element whose images and document the image-driven widths use (this
  // one, or the one a worker copy was made from); mode is the path kind (3:
  // the full range, no widths, stroke only). Answers kRecalcDone,
  // kRecalcStopped or the code of an incomplete curve (Recalc.h), which is
  // also kept in RecalcError.
  virtual int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed);

  // Waits until there is room for the next state: fewer than limit worker
  // copies run, or, with the update's own list, a few states per thread wait
  // for its runners (limit 1: until every copy is in; the calling thread
  // computes waiting states itself meanwhile where it may). Finished copies
  // hand their splines over in the order of their states, so the result does
  // not depend on the number of threads. 1 when a copy was stopped or failed
  // (the states not begun are then dropped).
  virtual int32_t WaitRecalcTasks(CPtrArray<XElement>* copies, int32_t limit);
  // One state: computed here without a list; else on a new worker copy with
  // private copies of its bases, handed to the runners of the update's list
  // (or, with another list, started on a worker thread of its own).
  virtual int32_t RecalcStepCopy(int32_t mode, bool stopAllowed, CPtrArray<XElement>* copies,
                                 int32_t threads);
  // Called on a worker copy: computes it on a new thread, with owner as its
  // image element; JobState 0 while it runs, then 1 (stopped, failed or not
  // started) or 2 (done).
  virtual void StartRecalcThread(XElement* owner, int32_t mode, bool stopAllowed);

  // ReplaceLinkedElement over the dependants tree (each subtree first),
  // leaving the own dependants list as it is.
  virtual void ReplaceElementInLists(const XElement* oldElement, XElement* newElement);
  // After the link numbers of a record were resolved: the numbers that named
  // no element are dropped, so their links stay empty.
  virtual void ClearLinkPointers();
  // Every link and list entry (and setka host) that is the old element
  // becomes the new one; with no new element the entries go.
  virtual void ReplaceLinkedElement(const XElement* oldElement, XElement* newElement);
  // The same for every pair of the batch, in one walk.
  virtual void ReplaceLinkedElements(const ElementReplacements& replacements);
  // Every link that holds the number (from a record) becomes the element;
  // an ancestor takes this element at position 1 of its dependants. A base
  // link (itsAncestor, itsAncestor2, itsDirective) to an element whose bases
  // lead back to this one would close a loop: it is dropped instead, and so
  // is a next link or group parent along which this element is reached again.
  virtual void ResolveLinkNumber(int64_t number, XElement* element);
  // Counting and listing for the native file writer (ElementTrees.h).
  virtual void CountForExport(ElementExportCounts* counts, int32_t mode) const;
  virtual void CollectForExport(ElementExportLists* lists, int32_t mode) const;
  virtual XElement* FindElementAtCell(int32_t column, int32_t row, int32_t mode) const;
  // Position in the layer's chain from 1; the chain's length when absent.
  virtual int32_t GetDrawingIndex() const;

  // Coordinate transforms. Each works in place on a point or vector of two
  // doubles (x, y). Reference kinds (base paths, text objects, groups) keep
  // their geometry about (originalCenterX, originalCenterY); every other
  // element is computed about the origin.
  virtual double GetReferenceWidth() const;
  virtual double GetReferenceHeight() const;
  virtual double GetReferenceCenterX() const;
  virtual double GetReferenceCenterY() const;
  // Whether the element's geometry has collapsed to nothing, by kind.
  virtual bool HasZeroExtent() const;
  // The local curve transform: scale by (RastX, RastY), rotate by PovorotGrad,
  // shift by (SdvX, SdvY); the vector form without the shift.
  virtual void TransformPointLocal(double p[2]) const;
  virtual void TransformVectorLocal(double v[2]) const;
  virtual void RotateByRealRotation(double p[2]) const;
  virtual void UnrotateByRealRotation(double p[2]) const;
  virtual void ScaleByRealScale(double p[2]) const;
  virtual void UnscaleByRealScale(double p[2]) const;
  virtual void ShiftByRealShift(double p[2]) const;
  virtual void UnshiftByRealShift(double p[2]) const;
  // + or - the centre: the given one when not null; else the element's own
  // global centre when GlobCenterType is set; else GetGlobalCenter.
  virtual void AddGlobalCenter(double p[2], const double* centre) const;
  virtual void SubtractGlobalCenter(double p[2], const double* centre) const;
  virtual void SkewByRealSkew(double p[2]) const;
  // With a determinant within the equality tolerance of 0 the inverse
  // multiplies by RealTransformSteps::kSingularSkewFactor instead of dividing
  // by zero.
  virtual void UnskewByRealSkew(double p[2]) const;
  // The real transform about a global centre (null: the element's own rule).
  virtual void ApplyRealTransform(double p[2], const double* centre) const;
  virtual void RemoveRealTransform(double p[2], const double* centre) const;
  virtual void ApplyRealLinearPart(double v[2]) const;
  virtual void RemoveRealLinearPart(double v[2]) const;
  // The inherited or own global centre.
  virtual void GetGlobalCenter(double out[2]) const;
  virtual void ElementToGlobal(double p[2]) const;
  virtual void ApplyGroupParentTransforms(double p[2]) const;
  virtual void ElementToParent(double p[2]) const;
  virtual void ScaleAndRotateVector(double v[2], bool withSize) const;
  virtual void ScaleVectorBySize(double v[2]) const;
  virtual void ApplySizeScale(double p[2]) const;
  virtual void RemoveSizeScale(double p[2]) const;
  virtual void RotateAroundCenter(double p[2]) const;
  virtual void UnrotateAroundCenter(double p[2]) const;
  virtual void UnrotateByRotation(double v[2]) const;
  virtual void AddCenterOffset(double p[2]) const;
  virtual void RemoveCenterOffset(double p[2]) const;
  virtual void SubtractCenter(double p[2]) const;

  // Position and first derivative of the curve at t (out: 2 pairs), through
  // a buffer tree of its own; centre null means the element's own rule.
  virtual void EvaluateCurve(double* out, int32_t side, const double* centre, double t);
  // Orders 0 .. order of the curve at t into out (order + 1 pairs), through
  // the curve function set's ComposeDerivatives and then the real transform
  // about the centre (the position) and its linear part (the derivatives).
  virtual void EvaluateCurvePoint(XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                                  int32_t side, const double* centre, double t);

  // Evaluates the element's wave at t through the active symmetry levels:
  // folds t, calls the wave with the folded parameter, side and flip record,
  // then applies the flips. Defined with the symmetry levels.
  virtual void ApplySymmetry(XElement_RecalcMemoryBuffers* buffers, int32_t order, WaveFormulaFunction wave,
                             double* out, int32_t side, double t) const;
  // Stores the kind's period function's result in Period.
  virtual void ComputePeriod();

  // Curves and texts on curves: itsDirective, itsAncestor and itsAncestor2
  // become private copies (one copy when the directive is the ancestor),
  // which make their own in turn; the inverse deletes them and leaves the
  // three links null. Throws 'nilP' when an element of that class cannot be
  // made.
  virtual void CopyLinkedForThread();
  virtual void ReleaseThreadCopies();

  // Illustrator output of the element (EmitPaths in mode 1, selector 22),
  // enclosed in an Illustrator group when one of its setkas makes steps.
  virtual void WriteSetkaGroupsToAI(PathEmitter* target);

  // The number of segments to reserve for the curve (record may be null);
  // refreshes Period first.
  virtual int32_t EstimatePointCount(const LineWidthRecord* record);

  // The own fill and stroke paints in use (not dictated by a group parent)
  // of this element and every element after it become swatches.
  virtual bool AddPaintsToSwatchesFromHere(int32_t type, SwatchDocument* document);
  // Makes the paint a named swatch of the document. Type 0 every paint, 1
  // only spot colours, 2 only gradients. True when something was done.
  virtual bool AddPaintToSwatches(int32_t type, SwatchDocument* document, xGradient_or_xColor* paint);
  // This element's own fill and stroke paints in use (the part of
  // AddPaintsToSwatchesFromHere for one element); kinds with paints of their
  // own add those too.
  virtual bool AddPaintsToSwatches(int32_t type, SwatchDocument* document);
  virtual void CollectSpotColorsFromHere(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const;
  virtual void CollectSpotColors(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const;
  virtual void CollectGradientsFromHere(CPtrArray<xGradientObj>* list, bool single) const;
  virtual void CollectGradients(CPtrArray<xGradientObj>* list) const;

  // The painted bounds of every element of the layer's ancestor tree.
  virtual void UnionLayerPaintedBounds(xBoundsRect* bounds) const;

  // Clears PreviewImage (preview) and ListThumbnail (thumbnail); missing
  // holders are skipped.
  virtual void InvalidateImages(bool preview, bool thumbnail);
  // Render PreviewImage and ListThumbnail into an offscreen world through
  // the canvas's drawing context (ElementCanvasServices); nothing without a
  // canvas. An interrupted rendering leaves the holder as it was.
  virtual void RenderPreviewImage();
  virtual void RenderListThumbnail();
  // Both pictures made again, unless an update is pending here or at the
  // outermost compound path around the element (a placed image only loses
  // its thumbnail); the document's stop flag ends it early.
  virtual void EnsurePreviewImages();
  // An element that is neither container nor layer clears its pictures (a
  // placed image keeps its preview); then InvalidatePreviewUpwards.
  virtual void InvalidateImagesUpwards();

  // Sides in points of the element's two square pictures: the preview of the
  // element cells and the thumbnail of the layers list; 0 means no such
  // picture. 64 and 18 here; the kinds with other sizes answer their own.
  virtual int32_t GetPreviewImageSize() const;
  virtual int32_t GetListThumbnailSize() const;
  // Passed on to the element's layer, which owns the two canvas caches.
  virtual void DeleteLayerCacheA();
  virtual void DeleteLayerCacheB();

  // Parameter predicates.
  virtual bool SupportsFrequencyModulation() const;
  virtual bool IsFrequencyModulationOn() const;
  virtual bool HasActiveFrequencyModulation() const;
  virtual bool SupportsSymmetry() const;
  virtual bool IsSymmetryOn() const;
  virtual bool HasActiveSymmetry() const;
  virtual bool IsLineWidthModulationOn() const;
  virtual bool HasNumismaticLineWidth() const;
  virtual bool AllowsNegativeStroke() const;

  // Image exceptions: elements whose images do not act on this one, and the
  // reverse. The three reference lists are created on first use and deleted
  // as soon as a removal leaves them empty.
  virtual bool HasImageException(const XElement* other) const;
  // Removes when present, else appends; false only for null.
  virtual bool ToggleImageException(XElement* other);
  // Appends unless null or present.
  virtual void AddImageException(XElement* other);
  virtual void RemoveImageException(const XElement* other);
  // Replaces the list: every element of the given list is an exception here,
  // and this element becomes one of each of them.
  virtual void CopyImageExceptionsFrom(const CPtrArray<XElement>* list);
  // Image references, (element, number) pairs. The element of the reference
  // with that number; null when none.
  virtual XElement* FindImageReference(int32_t number) const;
  // The exact pair is in the list.
  virtual bool HasImageReference(const XElement* other, int32_t number) const;
  virtual bool ToggleImageReference(XElement* other, int32_t number);
  // Appends the pair unless null or present.
  virtual void AddImageReference(XElement* other, int32_t number);
  // Removes the references to other with that number; number 0 removes every
  // reference to other.
  virtual void RemoveImageReference(const XElement* other, int32_t number);
  // Removes every reference, and each referenced element's reference back.
  virtual void RemoveAllImageReferences();
  // False for refraction fonts; else some reference exists.
  virtual bool HasImageReferences() const;
  // Replaces the references by copies of the given ones; each referenced
  // element gets a reference back.
  virtual void CopyImageReferencesFrom(const CPtrArray<XImageReference>* list);
  // Whether this raster image (or the image group or merge that holds the
  // element) is still drawn or referenced by something drawn after it.
  virtual bool IsImageUsed() const;
  // Directed elements: those whose itsDirective is this one.
  virtual void AddDirectedElement(XElement* other);
  virtual void RemoveDirectedElement(const XElement* other);
  // Replaces the list; each element of the given list takes this element as
  // its directive.
  virtual void CopyDirectedElementsFrom(const CPtrArray<XElement>* list);
  // Whether the curve must be computed on a private copy: the
  // isolated-recalculation switch, line-width modulation, a numismatic line
  // width, or (with a clipping-mask mode of 1 or 2) a setka with a
  // start-parameter law.
  virtual bool NeedsIsolatedRecalc() const;
  // The effective paint style has a stroke paint that is a gradient.
  virtual bool HasGradientStroke() const;

  virtual bool IsNumismaticsOn() const;
  virtual bool HasNumismaticOffset() const;
  virtual bool IsNumismaticsType1() const;
  virtual bool IsNumismaticsType2() const;
  // Line sets, refraction fonts and screens always; otherwise by the
  // numismatics block (mode 0: switched on; other modes: switched on with an
  // offset or a line width).
  virtual bool ProducesSeveralPaths(int32_t mode) const;

  // Transform predicates.
  virtual bool HasRealTransform() const;
  // SdvX or PovorotGrad not 0 (SdvY is not consulted).
  virtual bool HasLocalTransform() const;
  virtual bool HasPartialRange() const;

  // False here; base curves and the line cut give a point of the curve and
  // its direction there.
  virtual bool GetDirectionMarker(double point[2], double direction[2]) const;

  // Consistency checks against stale copies: an undo copy reached as a live
  // element reports "BWAHAHAHA!!! Bad Object in XElement::Check1Object()"
  // and throws 'nilP'. An element whose bases lead back to it (a loop, which
  // no evaluation could end) answers false. CheckObjectAndLinks checks this
  // element and every element it links to; CheckObjectsFromHere every
  // element from here on.
  virtual bool Check1Object() const;
  virtual bool CheckObjectAndLinks() const;
  virtual bool CheckObjectsFromHere() const;

  // The spline list (SplineList.h): the compounds that hold the computed
  // geometry, owned through itsSplines.
  //
  // The next path of the category after the path after (from the start when
  // null), beginning at the given compound (or the list head). The compound
  // that holds it (null when none) goes to *compound.
  virtual SplinePoints* FindNextPathOfCategory(int32_t category, const SplinePoints* after,
                                               CompoundSplineObject** compound) const;
  // The first compound after the given one (from the head when null) holding
  // a path of the category; null when none.
  virtual CompoundSplineObject* FindSplineMatching(int32_t category, const CompoundSplineObject* after) const;

  // Output of the spline list (elements/SplineOutput.cpp).
  //
  // False without canvas or with a pending update; else the compounds'
  // hit tests in list order: the first true, or the last answer. A raster
  // image is asked HitTestPixels at the document point of the view point
  // instead (converted by the pane, or by the element's canvas without one).
  virtual bool HitTest(const PathPoint& point, XGPane* pane);
  // A raster image's own test at a document point: true where one of its
  // pixels lies that is not fully transparent. False here.
  virtual bool HitTestPixels(double x, double y) const;
  // -1 here (a raster image's kind answers its pixel distance and hit
  // record).
  virtual double GetHitDistance(void* hitRecord, XGPane* pane, const PathPoint& point);
  // Emits every compound into the target (draw context and stream) with the
  // canvas: plain, resumable (check stop, draw mode 0) or flushed (draw mode
  // 8) on the screen; in Illustrator or PDF output (pass 0) through
  // EmitPathsParallel. 1 when a stop flag or request stopped it.
  virtual int32_t EmitPaths(PathEmitter* target, int32_t mode, int32_t selector, bool checkStop, int32_t pass);
  // The budget less every compound's segment count of the selector; with
  // stop set it ends once the rest is negative.
  virtual int32_t CountDownSplinePoints(int32_t budget, bool stop, int32_t selector, const XElement* element) const;
  // Illustrator or PDF output in which every compound of more than 499
  // segments is formatted by its own worker task into memory, and the
  // tasks' texts are appended in the order of their compounds; compounds of
  // 499 segments or fewer are written when reached, or, behind running
  // tasks, formatted here into their own buffer and appended in their turn.
  // The output is the same on any number of processors. One compound or one
  // processor: everything in list order here.
  virtual int32_t EmitPathsParallel(PathEmitter* target, int32_t mode, int32_t selector, bool checkStop,
                                    int32_t pass);
  // Appends the texts of the finished tasks at the front of the list (no
  // text overtakes an earlier task's) and waits until at most maxRunning
  // tasks run; 0 waits for every task.
  virtual void CollectExportTasks(CPtrArray<XExportSplineTask>* tasks, int32_t maxRunning);
  virtual int32_t RenderSplinesClippedBy(PathEmitter* target, const XElement* element, bool checkStop);
  virtual int32_t RenderMembersClippedBy(PathEmitter* target, bool checkStop);
  virtual int32_t CountMemberPointsClippedBy(int32_t budget, bool stop) const;
  virtual int32_t RenderSplinesOwnedBy(PathEmitter* target, const XElement* element, bool checkStop);
  virtual int32_t RenderMembersOwnedBy(PathEmitter* target, bool checkStop);
  virtual int32_t CountMemberPointsOwnedBy(int32_t budget, bool stop) const;
  virtual int32_t CountDrawableMemberPoints(int32_t budget, bool stop) const;

  // Cut jobs (elements/CutJobs.cpp): the compounds of the spline list cut by
  // a cut, on worker threads, each job on a private copy of this element
  // whose pieces come back into this list when it is taken in.
  //
  // Cuts the compounds from *position (the list head when null or no
  // position) to the list's last one at the time of the call: markers and
  // clip-paint compounds on this thread once every job has finished, the
  // others as jobs (on this thread when there is one compound or one
  // processor, or no copy of this element's class can be made). Argument
  // non-zero polls the document's stop flag. *position receives the first
  // compound appended during the call (null when none). 1 when stopped.
  virtual int32_t CutSplinesByCutParallel(int32_t argument, XElement* cut, CompoundSplineObject** position);
  // Without a list the compound is cut here; with one a job is started on a
  // new copy and listed, then WaitCutJobs (jobs, limit) makes room for the
  // next. 1 when stopped.
  virtual int32_t QueueCutJob(int32_t argument, XElement* cut, CompoundSplineObject* compound,
                              CPtrArray<XElement>* jobs, int32_t limit);
  // Takes in the copies at the front of the list whose job has ended (their
  // compounds move to this list in the order the jobs were queued, the copy
  // is deleted) until fewer than limit jobs run and a few times limit copies
  // are listed; with limit 1 until every copy is in. True when a job stopped
  // or failed (with limit above 1 as soon as one is seen).
  virtual bool WaitCutJobs(CPtrArray<XElement>* jobs, int32_t limit);
  // On this element (a copy): JobState 0 and a worker that cuts the compound
  // with this element as target; JobState 1 when no worker can start.
  virtual void StartCutJobThread(int32_t argument, XElement* cut, CompoundSplineObject* compound);

  // Width jobs: the image-driven widths of every compound, each on a worker
  // thread working on the compound itself (its job argument and state).
  // True when a job stopped or failed.
  virtual bool RunSplineJobsParallel(int32_t flag);
  // Without a list: the compound's widths here. With one: a job is started
  // and listed while fewer than limit are listed; then, once limit or more
  // are listed, WaitSplineJobs (jobs, limit).
  virtual bool QueueSplineJob(int32_t flag, CompoundSplineObject* compound, CPtrArray<CompoundSplineObject>* jobs,
                              int32_t limit);
  // While limit or more compounds are listed, takes out those whose job
  // ended; true when one stopped or failed.
  virtual bool WaitSplineJobs(CPtrArray<CompoundSplineObject>* jobs, int32_t limit);
  // Job argument = flag, state 0, a worker started; state 1 when none can.
  virtual void SetSplineJobState(int32_t flag, CompoundSplineObject* compound);

  // Clip jobs: the compounds from *position (the head when null) to the
  // list's last one clipped by the clipper, once per setka state of the
  // clipper; then every compound of the range without a clipper (a cut's
  // of mode 1 only) takes the clipper. *position receives the first
  // compound appended during the call. 1 when stopped.
  virtual int32_t ClipSplinesBy(int32_t argument, XElement* clipper, CompoundSplineObject** position);
  // The series of the template's setka at level (the last setka the
  // outermost loop) on a group copy of the template, recursing down to
  // ClipSplinesByParallel; step numbers j + step * (Num + 1). True when
  // stopped.
  virtual bool ClipSplinesBySetkaSteps(int32_t argument, XElement* clipper, XElement* templateElement,
                                       int32_t level, CompoundSplineObject* first, CompoundSplineObject* last,
                                       int32_t step);
  // One state: the compounds of the range through the step copy, as jobs on
  // copies of this element (markers and clip paint here, after the jobs);
  // what was appended goes to a compound-path clipper under the step's key.
  // 1 when stopped.
  virtual int32_t ClipSplinesByParallel(int32_t argument, XElement* clipper, XElement* stepCopy,
                                        CompoundSplineObject* first, CompoundSplineObject* last, int32_t step);
  virtual int32_t QueueClipJob(int32_t argument, XElement* clipper, XElement* stepCopy,
                               CompoundSplineObject* compound, CPtrArray<XElement>* jobs, int32_t limit);
  // On this element (a copy): JobState 0 and a worker that clips the
  // compound into this element; JobState 1 when no worker can start.
  virtual void StartClipJobThread(int32_t argument, XElement* clipper, XElement* stepCopy,
                                  CompoundSplineObject* compound);

  // Bounds of the spline list, each in list order.
  virtual void UnionSplineBounds(xBoundsRect* bounds) const;
  virtual void UnionRotatedPathBounds(xBoundsRect* bounds, int32_t k, double angle) const;
  virtual void UnionRotatedStrokeBounds(xBoundsRect* bounds, int32_t k, double angle) const;
  virtual void UnionStrokeBounds(xBoundsRect* bounds, int32_t k) const;
  virtual void UnionPaintedBounds(xBoundsRect* bounds) const;
  // The bounds of what the clipper cut or clipped off this element; when it
  // holds none of that, the bounds of what is not withheld. For a refraction
  // font the runs between save and restore markers are left out.
  virtual void UnionBoundsClippedBy(const XElement* clipper, xBoundsRect* bounds) const;
  // UnionBoundsClippedBy (this element) over every element under this one.
  virtual void UnionMembersBoundsClippedBy(xBoundsRect* bounds) const;
  // Every compound's path bounds for the given element (as its source, or as
  // its owner when it has none).
  virtual void UnionOwnedSplineBounds(const XElement* forElement, xBoundsRect* bounds) const;
  // UnionOwnedSplineBounds (this element) over every element under this one
  // in the layer's drawing chain, then over the element itself.
  virtual void UnionLayerOwnedSplineBounds(xBoundsRect* bounds) const;
  // True as soon as the running count of visible paths exceeds 1.
  virtual bool HasSeveralVisiblePaths() const;
  virtual int32_t CountPaths() const;
  virtual int32_t GetSplineCount() const;
  // Clears the source element and the clipper of every compound.
  virtual void ResetSplines();
  // The effective paint style goes to every compound (SetPaintStyle).
  virtual void ApplyPaintStyleToSplines();
  // Selective: removes every compound made by another element's cutting and
  // every empty compound that is not a marker. Otherwise deletes every
  // compound.
  virtual void DeleteSplines(bool selective);
  // CloneForElement (target) of every compound, in order.
  virtual void CloneSplinesInto(XElement* target, int32_t argument) const;
  // Every compound of the other element moves, in order, to the end of this
  // list. Nothing when the other is null, empty or this element.
  virtual void TakeSplinesFrom(XElement* other);
  // Collects the paths of a compound (all but unjoinable kinds) into the
  // keyed compound (mode 3) of the key, made on first use with a copy of the
  // compound's pen. Nothing for null, markers, clip paint and pens of
  // thickness 0.001.
  virtual void AddOrMergeSpline(const CompoundSplineObject* compound, int32_t key);
  // For a group whose join-open-paths switch is on: the keyed compound of the
  // key joins its open paths with the group's join type and close setting.
  virtual void UpdateKeyedSpline(int32_t key);
  // The first keyed compound with the key; null when none.
  virtual CompoundSplineObject* FindSplineByKey(int32_t key) const;
  // Clipped compounds stay; markers and clip-paint compounds go; of the
  // rest, the compounds with a width-painted path are merged into the first
  // of them.
  virtual void MergeUnclippedSplines();
  // Copies the compounds' paths to the target element: into the collector
  // when one is given; else each compound becomes a new compound of the
  // target (dropped when empty), and with copy mode 2 the first one made
  // collects the paths of those that follow. True when a compound was
  // appended.
  virtual bool CopySplinesTo(XElement* target, int32_t copyMode, int32_t kind,
                             CompoundSplineObject* collector) const;
  // Null for null; else a new compound takes the path and its pen and is
  // appended. Answers the compound.
  virtual CompoundSplineObject* NewSplineFromPoints(SplinePoints* path);
  // Nothing for null; the compound gets this element as owner, leaves any
  // list it is in and is appended at the tail.
  virtual void AppendSpline(CompoundSplineObject* compound);
  // Nothing for null or for a compound owned by another element; else
  // unlinks the compound and deletes it.
  virtual void RemoveSpline(CompoundSplineObject* compound);
  // Nothing for null; the path's bounds are updated for this element about
  // the centre (null: the element's global centre), then NewSplineFromPoints.
  virtual CompoundSplineObject* AddSplinePoints(SplinePoints* path, const PathPoint* centre = nullptr);

  // -------------------------------------------------------------------------
  // Fields, in order.

  // Links (not owned).
  XElement* itsAncestor;
  XElement* itsAncestor2;
  XElement* itsDirective;
  XElement* itsNextDrawn;
  XElement* itsGroupParent;

  // State.
  int32_t Expanded;
  // The update state: the drawing reads it while the recalculation writes it.
  SharedInt32 NeedsRecalc;
  SharedInt32 NeedsRebuild;
  SharedInt32 NeedsRedraw;
  SharedInt32 DrawState;
  int32_t Mark;
  int32_t JobState;  // a worker copy: 0 running, 1 stopped or failed, 2 done (atomic access while it runs)
  int32_t CellColumn;
  int32_t CellRow;
  ElementTypeCode TypeC;
  int32_t UndoCopy;

  // Owned lists (thread-safe, block size 10).
  CPtrArray<GSetka>* itsSetkas;                       // owned with the setkas
  CPtrArray<XElement>* itsDependants;                 // owned with the dependants
  CPtrArray<XElement>* itsDirectedElements;           // null until needed
  CPtrArray<XElement>* itsImageExceptions;            // null when empty
  CPtrArray<XImageReference>* itsImageReferences;     // null when empty; owns the references
  // The setka and dependants lists SetDefaults gives the element: they come
  // with it, not as allocations of their own. A list made elsewhere is owned
  // as before; these are emptied, never deleted (DisposeList).
  CPtrArray<GSetka> itsSetkasRoom{10, true};
  CPtrArray<XElement> itsDependantsRoom{10, true};
  // Leaves a list field null: a list of its own is deleted, the element's
  // room emptied (the items are the caller's to have dealt with).
  template <class T>
  static void DisposeList(CPtrArray<T>** field, CPtrArray<T>* room) {
    if (*field == room) {
      while (room->GetCount() > 0) room->RemoveAt(room->GetCount());
      room->SetCapacity(0);
    } else {
      delete *field;
    }
    *field = nullptr;
  }

  // Masks.
  XElement* itsClippingMask;
  int32_t IsClippingMask;
  XElement* itsKeyObject;
  int32_t IsKeyObject;

  // Curve results.
  int32_t PointCount;
  double Period;
  XElementSplineList itsSplines;

  // Geometry.
  double Width;
  double originalWidth;
  int32_t IsOriginalWidth;
  double Height;
  double originalHeight;
  int32_t IsOriginalHeight;
  int32_t IsHeight;
  double CenterX;
  double originalCenterX;
  int32_t IsOriginalCenterX;
  double CenterY;
  double originalCenterY;
  int32_t IsOriginalCenterY;
  double RotationGrad;
  double RotationSin;
  double RotationCos;
  double StartX;
  double StartY;
  double EndX;
  double EndY;
  double RBegin;
  double REnd;
  double RPower;
  int32_t RoundCorners_Has;
  int32_t RoundCorners_AllSame;
  int32_t RoundCorners_TL_Type;
  double RoundCorners_TL_Width;
  double RoundCorners_TL_Height;
  double RoundCorners_TL_Comp;
  double RoundCorners_TL_Angle;
  int32_t RoundCorners_TR_Type;
  double RoundCorners_TR_Width;
  double RoundCorners_TR_Height;
  double RoundCorners_TR_Comp;
  double RoundCorners_TR_Angle;
  int32_t RoundCorners_BR_Type;
  double RoundCorners_BR_Width;
  double RoundCorners_BR_Height;
  double RoundCorners_BR_Comp;
  double RoundCorners_BR_Angle;
  int32_t RoundCorners_BL_Type;
  double RoundCorners_BL_Width;
  double RoundCorners_BL_Height;
  double RoundCorners_BL_Comp;
  double RoundCorners_BL_Angle;
  int32_t SquareCorners_Linear;
  double OffsetBase1;
  int32_t OffsetBase1Type;
  double OffsetBase2;
  int32_t OffsetBase2Type;
  int32_t IsOffsetBase2;
  double OffsetDistance;  // scratch: set by an offset boundary before its wave is evaluated

  // Wave parameters.
  double PhasaGrad;
  double PhasaRad;
  double Freq;
  double Ratio;
  double PovorotGrad;
  double PovorotSin;
  double PovorotCos;
  double RastX;
  double RastY;
  double SdvX;
  double SdvY;
  double SdvXEnd;
  double SdvYEnd;
  int32_t IsSdvXEnd;
  int32_t IsSdvYEnd;

  // Real transform, applied on top of everything.
  double RealPovorotGrad;
  double RealPovorotSin;
  double RealPovorotCos;
  double RealSdvX;
  double RealSdvY;
  double RealRastX;
  double RealRastY;
  double RealSkewX;
  double RealSkewY;
  int32_t GlobCenterType;
  double GlobCenterX;
  double GlobCenterY;

  // Frequency modulation.
  uint8_t IsFM;
  double FMpA;
  double FMpF;
  double FMpPhRad;
  double FMpPhGrad;
  int32_t FMpPhRelativeTo;

  // Symmetry, line-width modulation and numismatics blocks.
  XSymmetryParams SymmetryParams;
  XLineWidthModParams LineWidthModParams;
  XNumismaticParams NumismaticParams;

  // Paint and range.
  xPaintStyleObject* itsPaintStyle;  // owned
  int32_t Closed;
  int32_t Reversed;
  double StartT;
  double DeltaT;
  double StartArc;
  double DeltaArc;
  int32_t LineDefinedAs;
  uint8_t visible;
  // 1 while the summaries are to be made when first asked for.
  uint8_t itsSummariesPending = 0;

  // User-interface links and caches (not written to files).
  XGPane* itsCanvas;
  XSPane* itsCellsPane;
  XLayersList* itsLayersList;
  // The pictures, made by the picture jobs the first time they draw them
  // while the main thread reads them.
  SharedPointer<XThumbnailCGImage> PreviewImage;   // owned
  SharedPointer<XThumbnailCGImage> ListThumbnail;  // owned
  // The summaries (owned); of an element made from records, read only
  // after MakeSummariesIfPending.
  xCFStringHandler* ShortSummary;
  xCFStringHandler* LongSummary;
  xCFStringHandler* ExtraSummaryA;
  xCFStringHandler* ExtraSummaryB;
  // The strings the four summary fields above point into when the element
  // makes them itself (SummaryRoomFor): they come with the element, not as
  // four allocations of their own. A field given a string made elsewhere
  // owns that one as before.
  xCFStringHandler itsSummaryRoom[4];
  // The room of one of the four summary fields (null for any other field).
  xCFStringHandler* SummaryRoomFor(xCFStringHandler* const* field) {
    if (field == &ShortSummary) return &itsSummaryRoom[0];
    if (field == &LongSummary) return &itsSummaryRoom[1];
    if (field == &ExtraSummaryA) return &itsSummaryRoom[2];
    if (field == &ExtraSummaryB) return &itsSummaryRoom[3];
    return nullptr;
  }

  // Curve functions and run-time flags.
  CurveFunctionSet itsCurveFunctionSet;
  XThreadLocker* itsUpdateLock;  // owned
  int32_t IsolatedRecalc;
  // The link numbers of an element read from a record, until they are
  // resolved (ResolveLinkNumber, ClearLinkPointers); owned, null otherwise.
  ElementLinkNumbers* itsLinkNumbers;
  // Outcome of the last curve recalculation: 0, or the code of an incomplete
  // curve (an error while sampling, the segment limit) that the canvas and the
  // exporters report. Set by every recalculation.
  int32_t RecalcError = 0;

 private:
  // The first steps of the destructor: masks released, the drawing chain and
  // the ancestor left, the dependants tree deleted, and every element that
  // knows this one as directive, image exception or image reference told.
  void ReleaseLinksForDestruction();
  // Releases what SetDefaults replaces (paint style, lists, references,
  // caches, lock) and leaves the pointers null.
  void ReleaseOwnedObjects();
  // SetDefaults once what the element owned is released (or, new, while it
  // owns nothing).
  void SetDefaultFields();
};
