// Pending updates, marks and draw states.
#include "elements/Marks.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"

namespace {

// The top of the ancestor tree that holds the element: the layer in a
// document. The layer heads the drawing chain as well.
XElement* RootOf(const XElement* element) { return GetTreeRoot(element); }

// Every element of the drawing chain from the element on (none from null).
void ForEachFrom(const XElement* element, ElementVisitor fn) {
  if (element != nullptr) element->ForEachFromHereInDrawingOrder(fn);
}

// Calls test on the element and each one after it in the chain; true as
// soon as one answers true.
template <class Test>
bool AnyFromHere(const XElement* element, Test test) {
  // WalkLink goes on while its callback answers true, so the test is negated: the walk stops at
  // the first element that passes and returns it, or null when the chain runs out.
  return WalkLink(element, &XElement::itsNextDrawn, [&](const XElement* x) { return !test(x); }) != nullptr;
}

// Every element of the layer's chain that lies under the group (not the
// group itself).
void ForEachMemberUnder(const XElement* group, ElementVisitor fn) {
  if (group != nullptr) RootOf(group)->ForEachUnder(fn, group);
}

bool IsFlagged(const XElement* x) {
  return x->NeedsRecalc != 0 || x->NeedsRebuild != 0 || x->NeedsRedraw != 0;
}

// With paint 0 an element whose effective paint type is kPaintNothing fails, unless it has active
// members; hidden elements fail in any case.
bool IsPlainDrawable(const XElement* x) {
  return x->IsDrawable(1, nullptr, 0);
}

bool PassesDrawTests(const XElement* x, int32_t filter) {
  return x->IsLayerVisible() && IsPlainDrawable(x) && PassesKindFilter(x, filter);
}

// Draw state for an element that is to be drawn again: a member of a compound
// path is drawn with its compound path; a state of 1 (changed) stays.
void SetPendingDrawState(XElement* x) {
  if (x->DrawState == 1) return;
  x->DrawState = x->IsInsideCompoundPath() ? 0 : 2;
}

}  // namespace

bool PassesKindFilter(const XElement* element, int32_t filter) {
  if (filter == kFilterRasterImages) return element->IsRasterImage();
  if (filter == kFilterNoRasterImages) return !element->IsRasterImage();
  return true;
}

// ---------------------------------------------------------------------------
// Pending-update flags.

bool XElement::NeedsUpdate(bool redraw, bool rebuild, bool recalc) const {
  // Flags the caller does not ask about are ignored, so three false arguments give false whatever
  // is pending.
  return (recalc && NeedsRecalc != 0) || (rebuild && NeedsRebuild != 0) || (redraw && NeedsRedraw != 0);
}

bool XElement::NeedsNoUpdate() const {
  return !NeedsUpdate(true, true, true);
}

// A flagged element that is not drawable, or that the filter drops, does not count here;
// AnyNeedsUpdateFromHereAll counts it.
bool XElement::AnyNeedsUpdateFromHere(int32_t filter) const {
  return AnyFromHere(this, [&](const XElement* x) {
    return IsFlagged(x) && IsPlainDrawable(x) && PassesKindFilter(x, filter);
  });
}

bool XElement::AnyNeedsUpdateFromHereAll() const { return AnyFromHere(this, IsFlagged); }

// The group's own flags are not asked, and an element without members gives false.
bool XElement::AnyMemberNeedsUpdate(bool redraw, bool rebuild, bool recalc) const {
  bool any = false;
  ForEachMemberUnder(this, [&](XElement* x) {
    if (x->NeedsUpdate(redraw, rebuild, recalc)) any = true;
  });
  return any;
}

// The old flags are read before they are cleared, because the draw state changes just for an
// element that had something pending. Such an element becomes 1 (changed), or 0 inside a compound
// path; an unflagged or hidden one keeps its state.
void ClearFlagsOf(XElement* element) {
  const bool wasFlagged = IsFlagged(element);
  element->NeedsRecalc = 0;
  element->NeedsRebuild = 0;
  element->NeedsRedraw = 0;
  if (wasFlagged && !element->IsLayer() && element->IsLayerVisible() && IsPlainDrawable(element)) {
    element->DrawState = element->IsInsideCompoundPath() ? 0 : 1;
  }
}

void XElement::ClearUpdateFlagsInLayer() {
  XElement* layer = GetLayer();
  if (layer != nullptr) layer->ForEachDependantThenSelf(ClearFlagsOf);
}

// The group's own flags stay as they are, and for other kinds of element nothing happens.
void XElement::ClearMembersUpdateFlags() {
  if (IsImageGroup() || IsImageMerge() || IsGroup()) ForEachMemberUnder(this, ClearFlagsOf);
}

// The flag is set before the notifications and tested first, which ends the recursion when a group
// or font leads back here. Setting PointCount to 0 makes the point estimate of curves built on
// this element work from its parameters instead of its outdated segment count.
void XElement::MarkForRecalc() {
  if (NeedsRecalc != 0) return;
  NeedsRecalc = 1;
  ComputePeriod();
  PointCount = 0;
  NotifyGroupParentChanged();
  NotifyImageReferencesChanged();
}

namespace {

thread_local RecalcPropagationBatch* tBatch = nullptr;

// One pass may mark an element after its user was already visited, so passes repeat until one
// marks nothing. Say B comes before D in the tree and has D as directive: pass 1 marks D, pass 2
// marks B, pass 3 finds nothing. Each repeat needs a newly set flag, so the loop ends.
void Propagate(XElement* root) {
  while (root->PropagateRecalcStep()) {
  }
}

}  // namespace

// Batches on a thread form a stack through itsOuter, so they must end in the reverse order of
// their making.
RecalcPropagationBatch::RecalcPropagationBatch() : itsOuter(tBatch) { tBatch = this; }

// An inner batch propagates its own trees when it ends and hands nothing to the outer one. The
// roots are plain pointers and must still be alive here.
RecalcPropagationBatch::~RecalcPropagationBatch() {
  tBatch = itsOuter;
  for (XElement* root : itsRoots) Propagate(root);
}

RecalcPropagationBatch* RecalcPropagationBatch::Current() { return tBatch; }

void RecalcPropagationBatch::NoteTree(XElement* root) {
  if (std::find(itsRoots.begin(), itsRoots.end(), root) == itsRoots.end()) itsRoots.push_back(root);
}

// Inside a batch the dependants do not carry the flag yet when this returns; code that reads their
// flags has to wait until the batch has ended.
void XElement::MarkForRecalcAndPropagate() {
  MarkForRecalc();
  XElement* root = RootOf(this);
  if (RecalcPropagationBatch* batch = RecalcPropagationBatch::Current(); batch != nullptr) {
    batch->NoteTree(root);
    return;
  }
  Propagate(root);
}

// A single pass, the element before its dependants, so a mark runs down a whole line of ancestors
// at once. Links through itsAncestor2 or itsDirective may point to elements visited later and need
// another pass, which Propagate gives. Beyond the depth limit a branch is left unmarked.
bool XElement::PropagateRecalcStep() {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return false;
  bool changed = false;
  const bool due = (itsAncestor != nullptr && itsAncestor->NeedsRecalc != 0) ||
                   (itsAncestor2 != nullptr && itsAncestor2->NeedsRecalc != 0) ||
                   (itsDirective != nullptr && itsDirective->NeedsRecalc != 0);
  // Only a newly set flag counts as a change; reporting elements already marked would keep
  // Propagate looping for ever.
  if (due && NeedsRecalc == 0) {
    MarkForRecalc();
    changed = true;
  }
  if (itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *itsDependants;
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      if (list.GetItem(i)->PropagateRecalcStep()) changed = true;
    }
  }
  return changed;
}

// Answers 1 when the flag was newly set on an element that does not modify its members.
// modifiesMembers is set to 1 but never to 0, so the caller must initialise it. The flag is set
// before anything is notified, since the group's answer is to call this again on its members.
int32_t XElement::MarkForRebuild(int32_t* modifiesMembers) {
  if (IsPlacedImage() || IsLayer() || NeedsRebuild != 0 || !ProducesSeveralPaths(1)) {
    return 0;
  }
  NeedsRebuild = 1;
  if (ModifiesMembers()) {
    MarkForRedrawWithMembers();
    if (modifiesMembers != nullptr) *modifiesMembers = 1;
    return 0;
  }
  // MarkForRecalc notifies the group parent itself, so the direct notification is needed just in
  // the other branch.
  if (GetLineSetMode() != 0 || IsRefractionFont() || IsScreenObject()) {
    MarkForRecalc();
  } else {
    NotifyGroupParentChanged();
  }
  return 1;
}

void XElement::MarkForRebuildFromHere() {
  ForEachFrom(this, [](XElement* x) { x->MarkForRebuild(nullptr); });
}

// The flag is tested before it is set, so the element "after" is not marked itself, only those
// drawn later. A caller's flag keeps its value between calls and so carries the state from one
// chain to the next; if it is true at the start, marking begins with the first element.
void XElement::MarkForRebuildAfter(const XElement* after, bool* flag) {
  bool local = false;
  bool* passed = flag != nullptr ? flag : &local;
  ForEachFrom(this, [&](XElement* x) {
    if (*passed) x->MarkForRebuild(nullptr);
    if (x == after) *passed = true;
  });
}

void XElement::MarkForRedraw() {
  if (IsPlacedImage() || IsLayer()) return;
  NeedsRedraw = 1;
}

void XElement::MarkForRedrawWithMembers() {
  MarkForRedraw();
  NotifyGroupParentChanged();
  ForEachMemberUnder(this, [](XElement* x) { x->MarkForRedraw(); });
}

// Unlike MarkForRedrawWithMembers, the members go through MarkForRebuild, which passes over those
// that do not produce several paths.
void XElement::MarkForRedrawWithMembersRebuild() {
  MarkForRedraw();
  NotifyGroupParentChanged();
  ForEachMemberUnder(this, [](XElement* x) { x->MarkForRebuild(nullptr); });
}

// The rebuild flags are read and left set; the whole layer is covered, whichever element this is
// called on.
void XElement::MarkRebuildsForRedraw() {
  XElement* layer = GetLayer();
  if (layer == nullptr) return;
  layer->ForEachDependantThenSelf([](XElement* x) {
    if (x->NeedsRebuild != 0) x->MarkForRedraw();
  });
}

void XElement::ResetRedrawingSplinesInLayer() {
  XElement* layer = GetLayer();
  if (layer == nullptr) return;
  ForEachFrom(layer, [](XElement* x) {
    if (x->NeedsRedraw == 0) return;
    x->DeleteSplines(true);
    x->ResetSplines();
  });
}

// Climbs past group parents that are not containers to the nearest one that is, and marks that
// one. Its own MarkForRecalc then carries the change further up.
void XElement::NotifyGroupParentChanged() {
  XElement* group = itsGroupParent;
  // Each step notifies the group parents again by more than one road; on a
  // group tree closed into a loop that would never end.
  TreeDepthGuard guard;
  if (group == nullptr || guard.TooDeep() || RunsIntoLoop(this, &XElement::itsGroupParent)) return;
  if (!group->IsContainer()) {
    group->NotifyGroupParentChanged();
    return;
  }
  group->MarkForRecalc();
  group->MarkForRedrawWithMembersRebuild();
  // The rebuild above leaves out members that do not produce several paths; this call marks those
  // for redraw too.
  if (group->IsGroup()) group->MarkForRedrawWithMembers();
  // An image group affects what is drawn after it, so everything from it on is rebuilt. The
  // rebuild flags have to be set first, because MarkRebuildsForRedraw picks its elements by them.
  if (group->IsImageGroup()) {
    group->MarkForRebuildFromHere();
    group->MarkRebuildsForRedraw();
  }
}

// Looks for the nearest image group above and leaves the groups in between unmarked.
void XElement::NotifyGroupParentRebuild() {
  XElement* group = itsGroupParent;
  TreeDepthGuard guard;
  if (group == nullptr || guard.TooDeep() || RunsIntoLoop(this, &XElement::itsGroupParent)) return;
  if (!group->IsImageGroup()) {
    group->NotifyGroupParentRebuild();
    return;
  }
  group->MarkForRebuildFromHere();
  group->MarkRebuildsForRedraw();
}

// The order check is on: a font is recalculated only when this element is drawn before it.
void XElement::NotifyImageReferencesChanged() {
  const CPtrArray<XImageReference>* list = itsImageReferences;
  if (list == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* font = list->GetItem(i)->element;
    if (font != nullptr && IsUsableAsStripeMask(font, this, true)) font->MarkForRecalc();
  }
}

// ---------------------------------------------------------------------------
// Marks.

void XElement::ClearMark() {
  Mark = 0;
}

void XElement::ClearMarksRecursive() {
  ForEachDependantThenSelf([](XElement* x) { x->ClearMark(); });
}

void XElement::ClearAllMarks() {
  RootOf(this)->ClearMarksRecursive();
}

// Marks that are already set stay and spread as well, so a caller that wants this element's
// dependants alone clears all marks first, as DependsOn does.
void XElement::MarkAndPropagate() {
  Mark = 1;
  XElement* root = RootOf(this);
  while (root->PropagateMarkStep(nullptr, false)) {
  }
}

// The mark counterpart of PropagateRecalcStep. The excluded element is skipped together with its
// whole subtree, but it is compared with dependants only, not with the element the call starts on.
bool XElement::PropagateMarkStep(const XElement* excluded, bool ignoreDirective) {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return false;
  bool changed = false;
  if (Mark == 0 && ((itsAncestor != nullptr && itsAncestor->Mark != 0) ||
                    (itsAncestor2 != nullptr && itsAncestor2->Mark != 0) ||
                    (!ignoreDirective && itsDirective != nullptr && itsDirective->Mark != 0))) {
    Mark = 1;
    changed = true;
  }
  if (itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *itsDependants;
    for (int32_t i = 1; i <= list.GetCount(); ++i) {
      XElement* child = list.GetItem(i);
      if (child != excluded && child->PropagateMarkStep(excluded, ignoreDirective)) changed = true;
    }
  }
  return changed;
}

// Adds to the marks already there, and answers true when the group has a member even if that
// member was marked before.
bool XElement::MarkDescendantsOf(const XElement* group, bool inclusive) {
  bool marked = false;
  ForEachFrom(RootOf(this), [&](XElement* x) {
    if ((x == group && inclusive) || (x != group && x->itsGroupParent != nullptr && x->IsUnderGroup(group))) {
      x->Mark = 1;
      marked = true;
    }
  });
  return marked;
}

// Drawing order is not checked here, unlike in NotifyImageReferencesChanged, so a font drawn
// before this element is marked too.
void XElement::MarkImageReferences() {
  const CPtrArray<XImageReference>* list = itsImageReferences;
  if (list == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* font = list->GetItem(i)->element;
    if (font == nullptr || !IsUsableAsStripeMask(font, this, false)) continue;
    font->Mark = 1;
    if (font->IsContainer()) font->MarkDescendantsOf(font, false);
  }
}

void XElement::MarkMarkedForRecalc() {
  ForEachFrom(RootOf(this), [](XElement* x) {
    if (x->Mark != 0) x->MarkForRecalc();
  });
}

void XElement::PropagateMarkToImageGroups() {
  ForEachDependantThenSelf([](XElement* x) {
    if (x->Mark != 0 && (x->IsInsideImageGroup() || x->IsInsideImageMerge())) x->MarkFollowingElements();
  });
}

void XElement::MarkFollowingElements() {
  ForEachFrom(itsNextDrawn, [](XElement* x) {
    if (x->ProducesSeveralPaths(1)) x->Mark = 1;
  });
}

// Once a cut is marked with its members, later members find it marked and skip the work, so each
// cut is handled once.
void XElement::MarkCutParentsOfMarked() {
  XElement* root = RootOf(this);
  ForEachFrom(root, [&](XElement* x) {
    if (x->Mark == 0) return;
    XElement* parent = x->GetTopCutParent();
    if (parent == nullptr || parent->Mark != 0) return;
    root->MarkDescendantsOf(parent, true);
    parent->MarkImageReferences();
  });
}

// A first hit inside a compound path is answered as its topmost compound path, while *last
// receives the element found itself, or null when there is none.
XElement* XElement::FindMarkedDrawable(XElement** last, int32_t scope) {
  XElement* first = nullptr;
  XElement* lastFound = nullptr;
  ForEachFrom(this, [&](XElement* x) {
    if (x->Mark == 0 || !x->IsDrawable(scope, nullptr, 0)) return;
    if (first == nullptr) first = x;
    lastFound = x;
  });
  if (last != nullptr) *last = lastFound;
  if (first != nullptr && first->IsInsideCompoundPath()) return first->GetTopCompoundPathParent();
  return first;
}

// Only this element is marked, so one pass is enough: anything it marks has a marked ancestor or
// second ancestor. Directives are ignored. Marks set before the call are lost.
bool XElement::HasMarkedDependents() {
  ClearAllMarks();
  Mark = 1;
  const bool found = RootOf(this)->PropagateMarkStep(nullptr, true);
  ClearAllMarks();
  return found;
}

// First marks what depends on this element within its own subtree, directives included. The second
// pass leaves that subtree out, so it answers whether an element elsewhere has one of the marked
// elements as ancestor or second ancestor.
bool XElement::HasMarkedDependentsOfSelf() {
  ClearAllMarks();
  Mark = 1;
  PropagateMarkStep(nullptr, false);
  const bool found = RootOf(this)->PropagateMarkStep(this, true);
  ClearAllMarks();
  return found;
}

// The first pass asks whether an outside element builds on a member. If it finds none it has set
// no mark, so the marks are still exactly the members, and the second question, whether a member
// builds on something outside, can rely on them.
bool XElement::HasLinksAcrossGroup(const XElement* group, bool withDirectives) {
  ClearAllMarks();
  XElement* root = RootOf(this);
  root->MarkDescendantsOf(group, false);
  bool found = root->PropagateMarkStep(nullptr, !withDirectives);
  if (withDirectives && !found) found = root->AnyMarkedDependsOnUnmarked();
  ClearAllMarks();
  return found;
}

// The marks stay set on return and show the direct users that were found; they are not spread to
// further dependants. A null element still clears the marks.
bool XElement::IsMarkedByReferenceTo(const XElement* element, bool members) {
  ClearAllMarks();
  if (element == nullptr) return false;
  auto within = [element, members](const XElement* x) {
    return x == element || (members && x != nullptr && x->IsUnderGroup(element));
  };
  bool found = false;
  ForEachFrom(RootOf(this), [&](XElement* x) {
    // Links between elements of the set itself do not count.
    if (within(x)) return;
    for (const XElement* base : {x->itsAncestor, x->itsAncestor2, x->itsDirective}) {
      if (base != nullptr && within(base)) {
        x->Mark = 1;
        found = true;
        return;
      }
    }
  });
  return found;
}

// The mark spreads from this element to what is built on it, so true means that other depends on
// this element, directly or through others, or is this element itself.
bool XElement::DependsOn(const XElement* other) {
  ClearAllMarks();
  MarkAndPropagate();
  const bool found = other != nullptr && other->Mark != 0;
  ClearAllMarks();
  return found;
}

// The element itself is asked too, so an unmarked start gives true at once.
bool XElement::DependsOnUnmarked() const {
  // Up through the bases, each element once: bases shared by several roads
  // would otherwise be asked once per road, which doubles with every level.
  std::unordered_set<const XElement*> seen;
  std::vector<const XElement*> pending{this};
  while (!pending.empty()) {
    const XElement* x = pending.back();
    pending.pop_back();
    // Layers are passed over before their mark is asked; otherwise an unmarked layer at the top
    // would make every element built on it answer true.
    if (x->IsLayer()) continue;
    if (x->Mark == 0) return true;
    for (const XElement* base : {x->itsAncestor, x->itsAncestor2, x->itsDirective}) {
      if (base != nullptr && seen.insert(base).second) pending.push_back(base);
    }
  }
  return false;
}

bool XElement::AnyMarkedDependsOnUnmarked() const {
  // The mark is tested first because DependsOnUnmarked answers true for any unmarked element that
  // is not a layer.
  return AnyFromHere(this, [](const XElement* x) { return x->Mark != 0 && x->DependsOnUnmarked(); });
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

// Positions are read from the ancestors' lists as they stand, so this belongs before the edit that
// changes those lists.
void XElement::RecordUndoForMarked(MarksUndoDocument* document) {
  if (document == nullptr) return;
  ForEachFrom(this, [&](XElement* x) {
    if (x->Mark != 0) RecordOne(document, x, PositionInAncestor(x));
  });
}

// Dependants are recorded last to first and before the element: with dependants A and B the order
// is B, A, element. For a layer the position slot holds the document's HasLayer value instead.
void XElement::RecordUndoForSubtree(MarksUndoDocument* document) {
  TreeDepthGuard guard;
  if (document == nullptr || guard.TooDeep()) return;
  if (itsDependants != nullptr) {
    const CPtrArray<XElement>& list = *itsDependants;
    for (int32_t i = list.GetCount(); i >= 1; --i) list.GetItem(i)->RecordUndoForSubtree(document);
  }
  RecordOne(document, this, IsLayer() ? document->HasLayer(this) : PositionInAncestor(this));
}

// ---------------------------------------------------------------------------
// Drawability.

bool XElement::IsImageVisible(const XElement* stopGroup) const {
  // The recursion asks the same of each group parent, so all of them below stopGroup must be
  // visible raster images; stopGroup itself is not asked.
  if (!IsRasterImage() || visible == 0) return false;
  const XElement* parent = itsGroupParent;
  TreeDepthGuard guard;
  if (parent != nullptr && parent != stopGroup && !guard.TooDeep()) return parent->IsImageVisible(stopGroup);
  return true;
}

// With paint 1 the paint is not looked at, with 2 a stroke is required, and otherwise anything but
// kPaintNothing will do. A visible element that has a fill alone passes the paint test for 0 and
// fails it for 2. Elements with active members skip this test.
bool XElement::IsDrawable(int32_t scope, const XElement* stopGroup, int32_t paint) const {
  if (visible == 0) return false;
  if (paint != 1 && !HasActiveMembers()) {
    xPaintStyleObject style;
    GetEffectivePaintStyle(&style);
    const PenPaintType type = style.itsPaintType;
    if (paint == 2 ? !(type == kPaintStroke || type == kPaintFillAndStroke) : type == kPaintNothing)
      return false;
  }
  return IsVisibleInGroups(scope, stopGroup);
}

bool IsUsableAsStripeMask(const XElement* font, const XElement* element, bool checkOrder) {
  if (font == nullptr || element == nullptr || !font->IsRefractionFont()) return false;
  if (font->GetLayer() != element->GetLayer()) return false;
  if (element->IsInsideContainer() || element->IsRasterImage()) return false;
  if (!(element->IsCurveOrBase() || element->IsCompoundPath() || element->IsText())) return false;
  return !checkOrder || element->IsDrawnBefore(font);
}

// ---------------------------------------------------------------------------
// Draw states.

XElement* XElement::FindFirstDrawableFrom(int32_t filter) {
  return WalkLink(this, &XElement::itsNextDrawn, [&](const XElement* x) { return !PassesDrawTests(x, filter); });
}

// Finds the first run of pending elements and stores its last one in *out. Elements that fail the
// draw tests are skipped without ending the run: states 0, 2, 1, 0, 2 give the third element.
// Without out the walk stops at the first pending one; when none is found, *out is left untouched.
bool XElement::FindPendingDrawRun(int32_t filter, XElement** out) {
  bool found = false;
  WalkLink(this, &XElement::itsNextDrawn, [&](XElement* x) {
    if (!PassesDrawTests(x, filter)) return true;
    if (x->DrawState == 0) return !found;  // the run ends at the first one not pending
    found = true;
    if (out == nullptr) return false;
    *out = x;
    return true;
  });
  return found;
}

// Both ends are included. With a null first the test for last is off and the walk runs to the end
// of the chain. Elements with pending updates are left out; ClearFlagsOf sets their draw state
// when their flags are cleared.
void XElement::MarkRangeForDraw(bool fromStart, int32_t filter, const XElement* first, const XElement* last) {
  bool marking = fromStart;
  WalkLink(this, &XElement::itsNextDrawn, [&](XElement* x) {
    if (!marking && x == first) marking = true;
    if (marking && !x->IsLayer() && x->NeedsNoUpdate() && PassesDrawTests(x, filter)) SetPendingDrawState(x);
    if (first != nullptr && x == last) {
      if (last->itsGroupParent != nullptr && (filter == 0 || filter == 2)) {
        last->itsGroupParent->MarkGroupParentsForDraw(first);
      }
      return false;
    }
    return true;
  });
}

// Climbs until a group also holds stop, so just the cuts that hold the end of the range but not
// its start become pending. A null stop marks nothing.
void XElement::MarkGroupParentsForDraw(const XElement* stop) {
  WalkLink(this, &XElement::itsGroupParent, [&](XElement* g) {
    if (stop == nullptr || stop->IsUnderGroup(g)) return false;
    if (g->IsCut()) SetPendingDrawState(g);
    return true;
  });
}

// Only direct members count: for a layer those without a group parent, for a group those whose
// itsGroupParent is this one. Any draw state but 0 is pending.
bool XElement::NoOtherMemberPendingDraw(const XElement* member) const {
  const bool layer = IsLayer();
  return !AnyFromHere(RootOf(this), [&](const XElement* x) {
    if (x == member || x == this) return false;
    const bool isMember = layer ? x->itsGroupParent == nullptr : x->itsGroupParent == this;
    return isMember && x->DrawState != 0;
  });
}
