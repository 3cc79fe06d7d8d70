// Pending updates, marks and draw states.
#include "elements/Marks.h"

#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"

using namespace element_links;

namespace {

// The top of the ancestor tree that holds the element: the layer in a
// document. The layer heads the drawing chain as well.
XElement* RootOf(const XElement* element) {
  const XElement* x = element;
  while (x->itsAncestor != nullptr) x = x->itsAncestor;
  return const_cast<XElement*>(x);
}

// Dependants' subtrees first, then the element itself.
template <class F>
void ForEachDependantThenSelf(XElement* element, F&& fn) {
  if (element->itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *element->itsDependants;
    for (int32_t i = 1; i <= list.GetCount(); ++i) ForEachDependantThenSelf(list.GetItem(i), fn);
  }
  fn(element);
}

// Every element of the drawing chain from the element on.
template <class F>
void ForEachFromHere(XElement* element, F&& fn) {
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) fn(x);
}

// Every element of the layer's chain that lies under the group (not the
// group itself).
template <class F>
void ForEachUnder(XElement* group, F&& fn) {
  for (XElement* x = RootOf(group); x != nullptr; x = x->itsNextDrawn) {
    if (x != group && x->itsGroupParent != nullptr && IsUnderGroup(x, group)) fn(x);
  }
}

bool IsFlagged(const XElement* x) {
  return x->NeedsRecalc != 0 || x->NeedsRebuild != 0 || x->NeedsRedraw != 0;
}

bool IsPlainDrawable(const XElement* x) {
  return IsDrawable(x, 1, nullptr, 0);
}

bool PassesDrawTests(const XElement* x, int32_t filter) {
  return IsLayerVisible(x) && IsPlainDrawable(x) && PassesKindFilter(x, filter);
}

// Draw state for an element that is to be drawn again: a member of a compound
// path is drawn with its compound path; a state of 1 (changed) stays.
void SetPendingDrawState(XElement* x) {
  if (x->DrawState == 1) return;
  x->DrawState = IsInsideCompoundPath(x) ? 0 : 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Navigation.

namespace element_links {

XElement* GetLayer(const XElement* element) {
  if (element == nullptr) return nullptr;
  XElement* top = RootOf(element);
  return top->IsLayer() ? top : nullptr;
}

bool IsLayerVisible(const XElement* element) {
  const XElement* layer = GetLayer(element);
  return layer != nullptr && layer->visible != 0;
}

bool IsDrawnBefore(const XElement* element, const XElement* other) {
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (x == other) return true;
  }
  return false;
}

bool IsUnderGroup(const XElement* element, const XElement* group) {
  if (group == nullptr) return true;
  for (const XElement* p = element->itsGroupParent; p != nullptr; p = p->itsGroupParent) {
    if (p == group) return true;
  }
  return false;
}

namespace {

template <class Test>
bool AnyGroupParent(const XElement* element, Test test) {
  for (const XElement* p = element->itsGroupParent; p != nullptr; p = p->itsGroupParent) {
    if (test(p)) return true;
  }
  return false;
}

template <class Test>
XElement* TopGroupParent(const XElement* element, Test test) {
  const XElement* found = nullptr;
  for (const XElement* p = element; p != nullptr; p = p->itsGroupParent) {
    if (test(p)) found = p;
  }
  return const_cast<XElement*>(found);
}

}  // namespace

bool IsInsideContainer(const XElement* element) {
  return AnyGroupParent(element, [](const XElement* p) { return p->IsContainer(); });
}
bool IsInsideCompoundPath(const XElement* element) {
  return AnyGroupParent(element, [](const XElement* p) { return p->IsCompoundPath(); });
}
bool IsInsideImageGroup(const XElement* element) {
  return AnyGroupParent(element, [](const XElement* p) { return p->IsImageGroup(); });
}
bool IsInsideImageMerge(const XElement* element) {
  return AnyGroupParent(element, [](const XElement* p) { return p->IsImageMerge(); });
}

XElement* GetTopCutParent(const XElement* element) {
  return TopGroupParent(element, [](const XElement* p) { return p->IsGroup() || p->IsCut(); });
}
XElement* GetTopCompoundPathParent(const XElement* element) {
  return TopGroupParent(element, [](const XElement* p) { return p->IsCompoundPath(); });
}
XElement* GetTopImageGroupParent(const XElement* element) {
  return TopGroupParent(element, [](const XElement* p) { return p->IsImageGroup(); });
}
XElement* GetTopImageMergeParent(const XElement* element) {
  return TopGroupParent(element, [](const XElement* p) { return p->IsImageMerge(); });
}

bool IsVisibleInGroups(const XElement* element, int32_t scope, const XElement* stopGroup) {
  if (scope == 1 && stopGroup == nullptr && (IsInsideImageGroup(element) || IsInsideImageMerge(element))) {
    return false;
  }
  for (const XElement* p = element->itsGroupParent; p != nullptr && p != stopGroup; p = p->itsGroupParent) {
    if (p->visible == 0) return false;
  }
  return true;
}

}  // namespace element_links

bool PassesKindFilter(const XElement* element, int32_t filter) {
  if (filter == kFilterRasterImages) return element->IsRasterImage();
  if (filter == kFilterNoRasterImages) return !element->IsRasterImage();
  return true;
}

// ---------------------------------------------------------------------------
// Pending-update flags.

bool NeedsUpdate(const XElement* element, bool redraw, bool rebuild, bool recalc) {
  return (recalc && element->NeedsRecalc != 0) || (rebuild && element->NeedsRebuild != 0) ||
         (redraw && element->NeedsRedraw != 0);
}

bool NeedsNoUpdate(const XElement* element) {
  return !NeedsUpdate(element, true, true, true);
}

bool AnyNeedsUpdateFromHere(const XElement* element, int32_t filter) {
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (IsFlagged(x) && IsPlainDrawable(x) && PassesKindFilter(x, filter)) return true;
  }
  return false;
}

bool AnyNeedsUpdateFromHereAll(const XElement* element) {
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (IsFlagged(x)) return true;
  }
  return false;
}

bool AnyMemberNeedsUpdate(const XElement* group, bool redraw, bool rebuild, bool recalc) {
  bool any = false;
  ForEachUnder(const_cast<XElement*>(group), [&](XElement* x) {
    if (NeedsUpdate(x, redraw, rebuild, recalc)) any = true;
  });
  return any;
}

void ClearFlagsOf(XElement* element) {
  const bool wasFlagged = IsFlagged(element);
  element->NeedsRecalc = 0;
  element->NeedsRebuild = 0;
  element->NeedsRedraw = 0;
  if (wasFlagged && !element->IsLayer() && IsLayerVisible(element) && IsPlainDrawable(element)) {
    element->DrawState = IsInsideCompoundPath(element) ? 0 : 1;
  }
}

void ClearUpdateFlagsInLayer(XElement* element) {
  XElement* layer = GetLayer(element);
  if (layer != nullptr) ForEachDependantThenSelf(layer, ClearFlagsOf);
}

void ClearMembersUpdateFlags(XElement* group) {
  if (group->IsImageGroup() || group->IsImageMerge() || group->IsGroup()) ForEachUnder(group, ClearFlagsOf);
}

void MarkForRecalc(XElement* element) {
  if (element->NeedsRecalc != 0) return;
  element->NeedsRecalc = 1;
  element->ComputePeriod();
  element->PointCount = 0;
  NotifyGroupParentChanged(element);
  NotifyImageReferencesChanged(element);
}

void MarkForRecalcAndPropagate(XElement* element) {
  MarkForRecalc(element);
  XElement* root = RootOf(element);
  while (PropagateRecalcStep(root)) {
  }
}

bool PropagateRecalcStep(XElement* element) {
  bool changed = false;
  const bool due = (element->itsAncestor != nullptr && element->itsAncestor->NeedsRecalc != 0) ||
                   (element->itsAncestor2 != nullptr && element->itsAncestor2->NeedsRecalc != 0) ||
                   (element->itsDirective != nullptr && element->itsDirective->NeedsRecalc != 0);
  if (due && element->NeedsRecalc == 0) {
    MarkForRecalc(element);
    changed = true;
  }
  if (element->itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *element->itsDependants;
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      if (PropagateRecalcStep(list.GetItem(i))) changed = true;
    }
  }
  return changed;
}

int32_t MarkForRebuild(XElement* element, int32_t* modifiesMembers) {
  if (element->IsPlacedImage() || element->IsLayer() || element->NeedsRebuild != 0 ||
      !element->ProducesSeveralPaths(1)) {
    return 0;
  }
  element->NeedsRebuild = 1;
  if (element->ModifiesMembers()) {
    MarkForRedrawWithMembers(element);
    if (modifiesMembers != nullptr) *modifiesMembers = 1;
    return 0;
  }
  if (element->GetLineSetMode() != 0 || element->IsRefractionFont() || element->IsScreenObject()) {
    MarkForRecalc(element);
  } else {
    NotifyGroupParentChanged(element);
  }
  return 1;
}

void MarkForRebuildFromHere(XElement* element) {
  ForEachFromHere(element, [](XElement* x) { MarkForRebuild(x, nullptr); });
}

void MarkForRebuildAfter(XElement* element, const XElement* after, bool* flag) {
  bool local = false;
  bool* passed = flag != nullptr ? flag : &local;
  ForEachFromHere(element, [&](XElement* x) {
    if (*passed) MarkForRebuild(x, nullptr);
    if (x == after) *passed = true;
  });
}

void MarkForRedraw(XElement* element) {
  if (element->IsPlacedImage() || element->IsLayer()) return;
  element->NeedsRedraw = 1;
}

void MarkForRedrawWithMembers(XElement* element) {
  MarkForRedraw(element);
  NotifyGroupParentChanged(element);
  ForEachUnder(element, MarkForRedraw);
}

void MarkForRedrawWithMembersRebuild(XElement* element) {
  MarkForRedraw(element);
  NotifyGroupParentChanged(element);
  ForEachUnder(element, [](XElement* x) { MarkForRebuild(x, nullptr); });
}

void MarkRebuildsForRedraw(XElement* element) {
  XElement* layer = GetLayer(element);
  if (layer == nullptr) return;
  ForEachDependantThenSelf(layer, [](XElement* x) {
    if (x->NeedsRebuild != 0) MarkForRedraw(x);
  });
}

void ResetRedrawingSplinesInLayer(XElement* element) {
  XElement* layer = GetLayer(element);
  if (layer == nullptr) return;
  ForEachFromHere(layer, [](XElement* x) {
    if (x->NeedsRedraw == 0) return;
    DeleteSplines(x, true);
    ResetSplines(x);
  });
}

void NotifyGroupParentChanged(XElement* element) {
  XElement* group = element->itsGroupParent;
  if (group == nullptr) return;
  if (!group->IsContainer()) {
    NotifyGroupParentChanged(group);
    return;
  }
  MarkForRecalc(group);
  MarkForRedrawWithMembersRebuild(group);
  if (group->IsGroup()) MarkForRedrawWithMembers(group);
  if (group->IsImageGroup()) {
    MarkForRebuildFromHere(group);
    MarkRebuildsForRedraw(group);
  }
}

void NotifyGroupParentRebuild(XElement* element) {
  XElement* group = element->itsGroupParent;
  if (group == nullptr) return;
  if (!group->IsImageGroup()) {
    NotifyGroupParentRebuild(group);
    return;
  }
  MarkForRebuildFromHere(group);
  MarkRebuildsForRedraw(group);
}

void NotifyImageReferencesChanged(XElement* element) {
  const CPtrArray<XImageReference>* list = element->itsImageReferences;
  if (list == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* font = list->GetItem(i)->element;
    if (font != nullptr && IsUsableAsStripeMask(font, element, true)) MarkForRecalc(font);
  }
}

// ---------------------------------------------------------------------------
// Marks.

void ClearMark(XElement* element) {
  element->Mark = 0;
}

void ClearMarksRecursive(XElement* element) {
  ForEachDependantThenSelf(element, ClearMark);
}

void ClearAllMarks(XElement* element) {
  ClearMarksRecursive(RootOf(element));
}

void MarkAndPropagate(XElement* element) {
  element->Mark = 1;
  XElement* root = RootOf(element);
  while (PropagateMarkStep(root, nullptr, false)) {
  }
}

bool PropagateMarkStep(XElement* element, const XElement* excluded, bool ignoreDirective) {
  bool changed = false;
  if (element->Mark == 0 &&
      ((element->itsAncestor != nullptr && element->itsAncestor->Mark != 0) ||
       (element->itsAncestor2 != nullptr && element->itsAncestor2->Mark != 0) ||
       (!ignoreDirective && element->itsDirective != nullptr && element->itsDirective->Mark != 0))) {
    element->Mark = 1;
    changed = true;
  }
  if (element->itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *element->itsDependants;
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      XElement* child = list.GetItem(i);
      if (child != excluded && PropagateMarkStep(child, excluded, ignoreDirective)) changed = true;
    }
  }
  return changed;
}

bool MarkDescendantsOf(XElement* element, const XElement* group, bool inclusive) {
  bool marked = false;
  ForEachFromHere(RootOf(element), [&](XElement* x) {
    if ((x == group && inclusive) || (x != group && x->itsGroupParent != nullptr && IsUnderGroup(x, group))) {
      x->Mark = 1;
      marked = true;
    }
  });
  return marked;
}

void MarkImageReferences(XElement* element) {
  const CPtrArray<XImageReference>* list = element->itsImageReferences;
  if (list == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* font = list->GetItem(i)->element;
    if (font == nullptr || !IsUsableAsStripeMask(font, element, false)) continue;
    font->Mark = 1;
    if (font->IsContainer()) MarkDescendantsOf(font, font, false);
  }
}

void MarkMarkedForRecalc(XElement* element) {
  ForEachFromHere(RootOf(element), [](XElement* x) {
    if (x->Mark != 0) MarkForRecalc(x);
  });
}

void PropagateMarkToImageGroups(XElement* element) {
  ForEachDependantThenSelf(element, [](XElement* x) {
    if (x->Mark != 0 && (IsInsideImageGroup(x) || IsInsideImageMerge(x))) MarkFollowingElements(x);
  });
}

void MarkFollowingElements(XElement* element) {
  ForEachFromHere(element->itsNextDrawn, [](XElement* x) {
    if (x->ProducesSeveralPaths(1)) x->Mark = 1;
  });
}

void MarkCutParentsOfMarked(XElement* element) {
  XElement* root = RootOf(element);
  ForEachFromHere(root, [&](XElement* x) {
    if (x->Mark == 0) return;
    XElement* parent = GetTopCutParent(x);
    if (parent == nullptr || parent->Mark != 0) return;
    MarkDescendantsOf(root, parent, true);
    MarkImageReferences(parent);
  });
}

XElement* FindMarkedDrawable(XElement* element, XElement** last, int32_t scope) {
  XElement* first = nullptr;
  XElement* lastFound = nullptr;
  ForEachFromHere(element, [&](XElement* x) {
    if (x->Mark == 0 || !IsDrawable(x, scope, nullptr, 0)) return;
    if (first == nullptr) first = x;
    lastFound = x;
  });
  if (last != nullptr) *last = lastFound;
  if (first != nullptr && IsInsideCompoundPath(first)) return GetTopCompoundPathParent(first);
  return first;
}

bool HasMarkedDependents(XElement* element) {
  ClearAllMarks(element);
  element->Mark = 1;
  const bool found = PropagateMarkStep(RootOf(element), nullptr, true);
  ClearAllMarks(element);
  return found;
}

bool HasMarkedDependentsOfSelf(XElement* element) {
  ClearAllMarks(element);
  element->Mark = 1;
  PropagateMarkStep(element, nullptr, false);
  const bool found = PropagateMarkStep(RootOf(element), element, true);
  ClearAllMarks(element);
  return found;
}

bool HasLinksAcrossGroup(XElement* element, const XElement* group, bool withDirectives) {
  ClearAllMarks(element);
  XElement* root = RootOf(element);
  MarkDescendantsOf(root, group, false);
  bool found = PropagateMarkStep(root, nullptr, !withDirectives);
  if (withDirectives && !found) found = AnyMarkedDependsOnUnmarked(root);
  ClearAllMarks(element);
  return found;
}

bool DependsOn(XElement* element, const XElement* other) {
  ClearAllMarks(element);
  MarkAndPropagate(element);
  const bool found = other != nullptr && other->Mark != 0;
  ClearAllMarks(element);
  return found;
}

bool DependsOnUnmarked(const XElement* element) {
  if (element->IsLayer()) return false;
  if (element->Mark == 0) return true;
  return (element->itsAncestor != nullptr && DependsOnUnmarked(element->itsAncestor)) ||
         (element->itsAncestor2 != nullptr && DependsOnUnmarked(element->itsAncestor2)) ||
         (element->itsDirective != nullptr && DependsOnUnmarked(element->itsDirective));
}

bool AnyMarkedDependsOnUnmarked(const XElement* element) {
  for (const XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (x->Mark != 0 && DependsOnUnmarked(x)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Undo records.

namespace {

constexpr int32_t kUndoKindLinks = 9;
constexpr int32_t kUndoTextList = 2022;
constexpr int32_t kUndoTextItem = 7;

// The 1-based position in the ancestor's dependants, 0 without one.
int32_t PositionInAncestor(const XElement* element) {
  const XElement* ancestor = element->itsAncestor;
  if (ancestor == nullptr || ancestor->itsDependants == nullptr) return 0;
  return ancestor->itsDependants->GetIndexOf(element);
}

void RecordOne(MarksUndoDocument* document, XElement* element, int32_t position) {
  document->RecordUndoWithInts(element, kUndoKindLinks, kUndoTextList, kUndoTextItem, element, 0, position, 0,
                               0);
}

}  // namespace

MarksUndoDocument::~MarksUndoDocument() = default;

void RecordUndoForMarked(XElement* element, MarksUndoDocument* document) {
  if (document == nullptr) return;
  ForEachFromHere(element, [&](XElement* x) {
    if (x->Mark != 0) RecordOne(document, x, PositionInAncestor(x));
  });
}

void RecordUndoForSubtree(XElement* element, MarksUndoDocument* document) {
  if (document == nullptr) return;
  if (element->itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *element->itsDependants;
    for (int32_t i = list.GetCount(); i >= 1; --i) RecordUndoForSubtree(list.GetItem(i), document);
  }
  RecordOne(document, element,
            element->IsLayer() ? document->HasLayer(element) : PositionInAncestor(element));
}

// ---------------------------------------------------------------------------
// Drawability.

bool IsImageVisible(const XElement* element, const XElement* stopGroup) {
  if (!element->IsRasterImage() || element->visible == 0) return false;
  const XElement* parent = element->itsGroupParent;
  if (parent != nullptr && parent != stopGroup) return IsImageVisible(parent, stopGroup);
  return true;
}

bool IsDrawable(const XElement* element, int32_t scope, const XElement* stopGroup, int32_t paint) {
  if (element->visible == 0) return false;
  if (paint != 1 && !element->HasActiveMembers()) {
    xPaintStyleObject style;
    element->GetEffectivePaintStyle(&style);
    const PenPaintType type = style.itsPaintType;
    if (paint == 2 ? !(type == kPaintStroke || type == kPaintFillAndStroke) : type == kPaintNothing)
      return false;
  }
  return IsVisibleInGroups(element, scope, stopGroup);
}

bool IsUsableAsStripeMask(const XElement* font, const XElement* element, bool checkOrder) {
  if (font == nullptr || element == nullptr || !font->IsRefractionFont()) return false;
  if (GetLayer(font) != GetLayer(element)) return false;
  if (IsInsideContainer(element) || element->IsRasterImage()) return false;
  if (!(element->IsCurveOrBase() || element->IsCompoundPath() || element->IsText())) return false;
  return !checkOrder || IsDrawnBefore(element, font);
}

// ---------------------------------------------------------------------------
// Draw states.

XElement* FindFirstDrawableFrom(XElement* element, int32_t filter) {
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (PassesDrawTests(x, filter)) return x;
  }
  return nullptr;
}

bool FindPendingDrawRun(XElement* element, int32_t filter, XElement** out) {
  bool found = false;
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (!PassesDrawTests(x, filter)) continue;
    if (x->DrawState != 0) {
      if (out == nullptr) return true;
      *out = x;
      found = true;
    } else if (found) {
      break;
    }
  }
  return found;
}

void MarkRangeForDraw(XElement* element, bool fromStart, int32_t filter, const XElement* first,
                      const XElement* last) {
  bool marking = fromStart;
  for (XElement* x = element; x != nullptr; x = x->itsNextDrawn) {
    if (!marking && x == first) marking = true;
    if (marking && !x->IsLayer() && NeedsNoUpdate(x) && PassesDrawTests(x, filter)) SetPendingDrawState(x);
    if (first != nullptr && x == last) {
      if (last->itsGroupParent != nullptr && (filter == 0 || filter == 2)) {
        MarkGroupParentsForDraw(last->itsGroupParent, first);
      }
      break;
    }
  }
}

void MarkGroupParentsForDraw(XElement* element, const XElement* stop) {
  for (XElement* g = element; g != nullptr; g = g->itsGroupParent) {
    if (stop == nullptr || IsUnderGroup(stop, g)) break;
    if (g->IsCut()) SetPendingDrawState(g);
  }
}

bool NoOtherMemberPendingDraw(const XElement* group, const XElement* member) {
  const bool layer = group->IsLayer();
  for (const XElement* x = RootOf(group); x != nullptr; x = x->itsNextDrawn) {
    if (x == member || x == group) continue;
    const bool isMember = layer ? x->itsGroupParent == nullptr : x->itsGroupParent == group;
    if (isMember && x->DrawState != 0) return false;
  }
  return true;
}
