// Pending updates, marks and draw states of elements.
//
// An edit of one element has to reach every element that depends on it:
// dependants in the ancestor tree, elements that take it as directive, the
// group or cut that holds it, refraction fonts that use it as a stripe mask,
// and elements drawn after it whose output it clips or screens. Each element
// carries three pending-update flags (NeedsRecalc, NeedsRebuild,
// NeedsRedraw), a temporary Mark for set computations over a layer, and the
// canvas DrawState (0 nothing pending, 1 changed, 2 to be redrawn, 3 partly
// drawn). Every question answered through marks clears all marks of the layer
// before it returns.
//
// These are element operations; each takes the element first.
#pragma once

#include <cstdint>

class XElement;

// Kind filters of the walks: 1 keeps only raster images, 2 everything but
// raster images, any other value every element.
enum : int32_t {
  kFilterAll = 0,
  kFilterRasterImages = 1,
  kFilterNoRasterImages = 2,
};
bool PassesKindFilter(const XElement* element, int32_t filter);

// --- pending-update flags

bool NeedsUpdate(const XElement* element, bool redraw, bool rebuild, bool recalc);
bool NeedsNoUpdate(const XElement* element);
bool AnyNeedsUpdateFromHere(const XElement* element, int32_t filter);
bool AnyNeedsUpdateFromHereAll(const XElement* element);
bool AnyMemberNeedsUpdate(const XElement* group, bool redraw, bool rebuild, bool recalc);
void ClearUpdateFlagsInLayer(XElement* element);
void ClearMembersUpdateFlags(XElement* group);
// The shared step of the two clearing operations.
void ClearFlagsOf(XElement* element);

void MarkForRecalc(XElement* element);
void MarkForRecalcAndPropagate(XElement* element);
// One step over the ancestor tree from element; true when it marked anything.
bool PropagateRecalcStep(XElement* element);
// 1 when it marked for recalculation, 0 otherwise; *modifiesMembers (when
// given) is set to 1 for an element that modifies its members.
int32_t MarkForRebuild(XElement* element, int32_t* modifiesMembers);
void MarkForRebuildFromHere(XElement* element);
void MarkForRebuildAfter(XElement* element, const XElement* after, bool* flag);
void MarkForRedraw(XElement* element);
void MarkForRedrawWithMembers(XElement* element);
void MarkForRedrawWithMembersRebuild(XElement* element);
void MarkRebuildsForRedraw(XElement* element);
void ResetRedrawingSplinesInLayer(XElement* element);
void NotifyGroupParentChanged(XElement* element);
void NotifyGroupParentRebuild(XElement* element);
void NotifyImageReferencesChanged(XElement* element);

// --- marks

void ClearMark(XElement* element);
void ClearMarksRecursive(XElement* element);
void ClearAllMarks(XElement* element);
void MarkAndPropagate(XElement* element);
// One step over the ancestor tree from element; true when it marked anything.
bool PropagateMarkStep(XElement* element, const XElement* excluded, bool ignoreDirective);
bool MarkDescendantsOf(XElement* element, const XElement* group, bool inclusive);
void MarkImageReferences(XElement* element);
void MarkMarkedForRecalc(XElement* element);
void PropagateMarkToImageGroups(XElement* element);
void MarkFollowingElements(XElement* element);
void MarkCutParentsOfMarked(XElement* element);
XElement* FindMarkedDrawable(XElement* element, XElement** last, int32_t scope);

// Questions answered through marks.
bool HasMarkedDependents(XElement* element);
bool HasMarkedDependentsOfSelf(XElement* element);
bool HasLinksAcrossGroup(XElement* element, const XElement* group, bool withDirectives);
bool DependsOn(XElement* element, const XElement* other);
bool DependsOnUnmarked(const XElement* element);
bool AnyMarkedDependsOnUnmarked(const XElement* element);

// --- undo records over marks and subtrees

// What the two undo operations need of the document. The document adapts
// its undo recording to this until the document model is built.
class MarksUndoDocument {
 public:
  virtual ~MarksUndoDocument();
  // One undo entry (element, undo kind, text list, text item, element, 0,
  // position, 0, 0).
  virtual void RecordUndoWithInts(XElement* element, int32_t undoKind, int32_t textList, int32_t textItem,
                                  XElement* same, int32_t zero, int32_t position, int32_t zero2,
                                  int32_t zero3) = 0;
  // The value recorded for a layer.
  virtual int32_t HasLayer(const XElement* layer) const = 0;
};

// One entry (undo kind 9, text 2022/7) for each marked element of the
// drawing chain from the element, with its position in its ancestor's list.
void RecordUndoForMarked(XElement* element, MarksUndoDocument* document);
// Entries for every dependant's subtree, last dependant first, then for the
// element: its position in its ancestor's list, or for a layer the document's
// HasLayer value.
void RecordUndoForSubtree(XElement* element, MarksUndoDocument* document);

// --- drawability

bool IsImageVisible(const XElement* element, const XElement* stopGroup);
// scope 1 is the plain test; paint 1 asks nothing of the paint, 2 needs a
// stroke, any other value some paint.
bool IsDrawable(const XElement* element, int32_t scope, const XElement* stopGroup, int32_t paint);
bool IsUsableAsStripeMask(const XElement* font, const XElement* element, bool checkOrder);

// --- draw states

XElement* FindFirstDrawableFrom(XElement* element, int32_t filter);
bool FindPendingDrawRun(XElement* element, int32_t filter, XElement** out);
void MarkRangeForDraw(XElement* element, bool fromStart, int32_t filter, const XElement* first,
                      const XElement* last);
void MarkGroupParentsForDraw(XElement* element, const XElement* stop);
bool NoOtherMemberPendingDraw(const XElement* group, const XElement* member);

// --- what the marks read of the element trees and links
//
// Navigation over the ancestor tree, the drawing chain and the group tree as
// the marks need it. These walk the link fields directly; they belong to the
// element's link and tree operations and go over to them when those are
// built, which is why they live in a namespace of their own.
namespace element_links {

// The layer at the top of the element's ancestor chain; null when the top is
// no layer.
XElement* GetLayer(const XElement* element);
// The layer is shown (the layer keeps it in its visible flag).
bool IsLayerVisible(const XElement* element);
// other is this element or comes later in the drawing chain from it.
bool IsDrawnBefore(const XElement* element, const XElement* other);
// The group is one of the element's group parents (any depth); true for null.
bool IsUnderGroup(const XElement* element, const XElement* group);
bool IsInsideContainer(const XElement* element);
bool IsInsideCompoundPath(const XElement* element);
bool IsInsideImageGroup(const XElement* element);
bool IsInsideImageMerge(const XElement* element);
// The outermost group parent, this element included, that is a group or a cut
// (respectively a compound path, an image group, an image merge).
XElement* GetTopCutParent(const XElement* element);
XElement* GetTopCompoundPathParent(const XElement* element);
XElement* GetTopImageGroupParent(const XElement* element);
XElement* GetTopImageMergeParent(const XElement* element);
// False for scope 1 without a stop group inside an image group or merge;
// otherwise false at the first hidden group parent below the stop group.
bool IsVisibleInGroups(const XElement* element, int32_t scope, const XElement* stopGroup);

}  // namespace element_links
