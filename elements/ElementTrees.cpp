// Walks over the ancestor tree, the drawing chain and the members of
// containers; sibling order among dependants; the cells of the element-cells
// pane and the rows of the layers list; replacing linked elements; counting
// and listing for the native file writer.
#include "elements/ElementTrees.h"

#include <algorithm>
#include <vector>

#include "elements/Element.h"
#include "elements/ElementRecord.h"
#include "elements/ElementReplacements.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "elements/ImageRef.h"
#include "elements/ListRowsStamp.h"
#include "elements/Setka.h"
#include "foundation/Prefetch.h"
#include "foundation/PtrArray.h"

namespace {

// The dependants of an element, taken before a walk hands them out (a
// callback may change the list).
std::vector<XElement*> DependantsOf(const XElement* element) {
  // Null entries are dropped here, so the walks need not test for them. The copy holds bare
  // pointers: it guards against a changed list, not against the deletion of an element still
  // waiting for its turn.
  std::vector<XElement*> items;
  const CPtrArray<XElement>* list = element->itsDependants;
  if (list == nullptr) return items;
  items.reserve(static_cast<size_t>(list->GetCount()));
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* d = list->GetItem(i);
    if (d != nullptr) items.push_back(d);
  }
  return items;
}

// The dependants in list order, for walks that do not change the list.
template <class Fn>
void ForEachListedDependant(const XElement* element, Fn&& fn) {
  // No copy is made, which spares the read-only recursions an allocation per element. In return fn
  // must not add, remove or move entries of this list.
  const CPtrArray<XElement>* list = element->itsDependants;
  if (list == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* d = list->GetItem(i);
    if (d != nullptr) fn(d);
  }
}

// Depth first, dependants before their ancestor. The walk does not read an element again once fn
// has had it, since the caller's copy just moves on to the next pointer.
void DependantsThenSelf(XElement* element, ElementVisitor fn, int32_t depth) {
  // A loop in the ancestor links ends here instead of exhausting the stack; what lies deeper than
  // the bound is left out without a sign to the caller.
  if (depth > kMaxTreeDepth) return;
  for (XElement* d : DependantsOf(element)) DependantsThenSelf(d, fn, depth + 1);
  fn(element);
}

// The ancestor goes first, and its dependants are copied after fn returns. Dependants that fn adds
// or takes away are therefore respected, but the element itself must outlive fn, because its list
// is read next.
void SelfThenDependants(XElement* element, ElementVisitor fn, int32_t depth) {
  if (depth > kMaxTreeDepth) return;
  fn(element);
  for (XElement* d : DependantsOf(element)) SelfThenDependants(d, fn, depth + 1);
}

// The head of the chain a container's members stand in: the layer (a layer
// heads its own chain).
const XElement* ChainHeadOf(const XElement* element) {
  return element->GetLayer();
}

// The direct members of a container in chain order: the elements whose
// group parent it is; for a layer its top-level elements.
std::vector<XElement*> DirectMembersOf(const XElement* container) {
  // The members of a container need not stand next to one another, so the layer's whole chain is
  // searched. A walk that enters nested containers repeats this search for each of them. Members
  // of a nested group name that group as parent and are left out here.
  std::vector<XElement*> members;
  const XElement* head = ChainHeadOf(container);
  if (head == nullptr) return members;
  const bool layer = container->IsLayer();
  WalkLink(head->itsNextDrawn, &XElement::itsNextDrawn, [&](XElement* x) {
    if (x != container && (layer ? x->itsGroupParent == nullptr : x->itsGroupParent == container)) {
      members.push_back(x);
    }
    return true;
  });
  return members;
}

// The kinds refused here keep their places in the dependants list but are passed over by the
// first, last, up and down questions below.
bool IsMovableSibling(const XElement* x) {
  return !x->IsRasterImage() && !x->IsTextObject() && x->GetLineSetMode() == 0 && !x->IsRefractionFont() &&
         !x->IsScreenObject() && !x->IsContainer();
}

// The row height of an element in the layers list; 0 for an element without
// a row.
int32_t RowHeight(const XElement* x, const XLayersList* list) {
  // The kinds are tested in order: a cut takes the cut row height even if it is a container too. A
  // service that is not installed gives 0, which the offset methods treat as an element without a
  // row.
  if (x->IsLayer() || !x->IsExpandedChain()) return 0;
  const ElementPaneServices& s = GetElementPaneServices();
  int32_t (*height)(const XLayersList*) = x->IsCut()         ? s.GetCutRowHeight
                                          : x->IsContainer() ? s.GetContainerRowHeight
                                                             : s.GetPlainRowHeight;
  return height != nullptr ? height(list) : 0;
}

ElementCell CellOf(const XElement* x) { return ElementCell{x->CellColumn, x->CellRow}; }

// The address of the field is taken so that the field can be cleared with the deletion. An emptied
// list then looks the same as one never made, and tests for null stay enough.
template <class T>
void DropListIfEmpty(CPtrArray<T>** list) {
  if (*list != nullptr && (*list)->GetCount() == 0) {
    delete *list;
    *list = nullptr;
  }
}

// find(x, &to) answers whether x is replaced and by what (null: the entry
// goes). One walk serves one replacement or a whole batch.
template <class Find>
void ReplaceInList(CPtrArray<XElement>* list, const Find& find) {
  if (list == nullptr) return;
  // Going backwards keeps the indices still to come valid when an entry is removed. With entries
  // A, B, B and B dropped, positions 3 and 2 go in turn and A is still found at 1.
  for (int32_t i = list->GetCount(); i >= 1; --i) {
    XElement* to = nullptr;
    if (!find(list->GetItem(i), &to)) continue;
    if (to != nullptr)
      list->SetItem(i, to);
    else
      list->RemoveAt(i);
  }
}

template <class Find>
void ReplaceInImageReferences(CPtrArray<XImageReference>* list, const Find& find) {
  if (list == nullptr) return;
  for (int32_t i = list->GetCount(); i >= 1; --i) {
    XImageReference* reference = list->GetItem(i);
    XElement* to = nullptr;
    // A null record is passed over and kept, so it still counts when the caller asks whether the
    // list has become empty.
    if (reference == nullptr || !find(reference->element, &to)) continue;
    if (to != nullptr) {
      reference->element = to;
    } else {
      // The record leaves the list before it is deleted, so the list does not hold a pointer to
      // freed memory in between.
      list->RemoveAt(i);
      delete reference;
    }
  }
}

// Every link field, the directed elements, image exceptions, image
// references, setka hosts and pending link entries (and, when asked, the
// dependants list) that hold a replaced element take its replacement. True
// when the ancestor changed (the supervisor follows it).
template <class Find>
bool ReplaceInLinks(XElement* e, const Find& find, bool dependants) {
  ReplaceInList(e->itsImageExceptions, find);
  DropListIfEmpty(&e->itsImageExceptions);
  ReplaceInImageReferences(e->itsImageReferences, find);
  if (e->itsImageReferences != nullptr && e->itsImageReferences->GetCount() == 0) {
    delete e->itsImageReferences;
    e->itsImageReferences = nullptr;
  }
  ReplaceInList(e->itsDirectedElements, find);
  DropListIfEmpty(&e->itsDirectedElements);
  // Left out when the caller itself walks down through the dependants and wants their lists to
  // stay as they are, as ReplaceElementInLists does.
  if (dependants) ReplaceInList(e->itsDependants, find);
  XElement* to = nullptr;
  if (e->itsSetkas != nullptr) {
    for (int32_t i = 1; i <= e->itsSetkas->GetCount(); ++i) {
      GSetka* setka = e->itsSetkas->GetItem(i);
      // A null replacement clears the host but keeps the setka, unlike the lists above, where the
      // entry itself goes. The pending link entries below are treated in the same way.
      if (find(setka->itsHost, &to)) setka->itsHost = to;
    }
  }
  if (e->itsLinkNumbers != nullptr) {
    for (auto& entry : e->itsLinkNumbers->itsImageExceptions) {
      if (find(entry.element, &to)) entry.element = to;
    }
    for (auto& entry : e->itsLinkNumbers->itsImageReferences) {
      if (find(entry.element, &to)) entry.element = to;
    }
  }
  bool ancestor = false;
  // The addresses of the fields are listed so that one loop can both compare and overwrite them. A
  // null replacement simply clears the link.
  for (XElement** link : {&e->itsAncestor, &e->itsAncestor2, &e->itsDirective, &e->itsNextDrawn,
                          &e->itsGroupParent, &e->itsClippingMask, &e->itsKeyObject}) {
    if (!find(*link, &to)) continue;
    // Set for a null replacement as well: the caller then hands the now empty itsAncestor to
    // SetSupervisor.
    if (link == &e->itsAncestor) ancestor = true;
    // The layers list takes its rows by following itsNextDrawn, and group membership is read from
    // itsGroupParent, so a change to either makes kept row data stale. The other links here raise
    // no such notice.
    if (link == &e->itsNextDrawn || link == &e->itsGroupParent) NoteListRowsChanged();
    *link = to;
  }
  return ancestor;
}

// The lookup of a single replacement.
auto Single(const XElement* oldElement, XElement* newElement) {
  // The old element is compared by address and not read. Null never matches, so empty fields and
  // null entries are not filled with the new element by mistake.
  return [oldElement, newElement](const XElement* x, XElement** to) {
    if (x == nullptr || x != oldElement) return false;
    *to = newElement;
    return true;
  };
}

// The lookup of a batch.
auto Batch(const ElementReplacements& replacements) {
  // The batch is held by reference and must outlive the lookup; ReplaceLinkedElements uses both
  // within a single call.
  return [&replacements](const XElement* x, XElement** to) { return replacements.Find(x, to); };
}

}  // namespace

// ---------------------------------------------------------------------------
// Visits over the ancestor tree.

void XElement::ForEachDependantThenSelf(ElementVisitor fn) const {
  DependantsThenSelf(const_cast<XElement*>(this), fn, 0);
}

void XElement::ForSelfThenEachDependant(ElementVisitor fn) const {
  SelfThenDependants(const_cast<XElement*>(this), fn, 0);
}

bool XElement::HasDependant(const XElement* element) const {
  TreeDepthGuard guard;
  if (guard.TooDeep() || element == nullptr) return false;
  // Searches the whole subtree, not just the direct dependants. The list walk cannot be broken
  // off, so once found is set the remaining entries are passed without a further descent. The
  // element the search starts from is not compared itself.
  bool found = false;
  ForEachListedDependant(this, [&](const XElement* d) {
    if (!found) found = d == element || d->HasDependant(element);
  });
  return found;
}

int32_t XElement::GetSubtreeHeight() const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return 0;
  // Starting at -1 makes an element without dependants come out as 0. For A with dependant B, and
  // B with dependant C, the answers are 0 for C, 1 for B and 2 for A.
  int32_t highest = -1;
  ForEachListedDependant(this, [&](const XElement* d) { highest = std::max(highest, d->GetSubtreeHeight()); });
  return highest + 1;
}

// Follows the ancestor tree from the layer and takes in the layer itself, whereas the UnionMembers
// methods below follow the drawing chain and can be limited to a group.
void XElement::UnionLayerPaintedBounds(xBoundsRect* bounds) const {
  const XElement* layer = GetLayer();
  if (layer != nullptr) layer->ForEachDependantThenSelf([&](XElement* x) { x->UnionPaintedBounds(bounds); });
}

// ---------------------------------------------------------------------------
// Visits over the drawing chain.

void XElement::ForEachUnder(ElementVisitor fn, const XElement* group) const {
  WalkLink(const_cast<XElement*>(this), &XElement::itsNextDrawn, [&](XElement* x) {
    // The walk ends on reaching the group, so members are found only if they stand before their
    // group in the chain. The starting element is a candidate too, which is why the callers for
    // bounds start from the layer.
    if (x == group) return false;
    if (x->IsUnderGroup(group)) fn(x);
    return true;
  });
}

int32_t XElement::FindUnder(ElementTest fn, const XElement* group) const {
  int32_t answer = 0;
  WalkLink(const_cast<XElement*>(this), &XElement::itsNextDrawn, [&](XElement* x) {
    if (x == group) return false;
    if (x->IsUnderGroup(group)) answer = fn(x);
    // Elements outside the group leave the answer at 0 and the walk goes on; the first value other
    // than 0 ends it and is returned as it is.
    return answer == 0;
  });
  return answer;
}

void XElement::DrawListRowsInRange(const XElement* first, const XElement* last, bool* started, bool* done,
                                   XGDrawContext* context) const {
  // The two flags belong to the caller, so a range begun in one call can be carried on in the
  // next. Once the last row has been drawn, further calls return here.
  if (started == nullptr || done == nullptr || *done) return;
  WalkLink(this, &XElement::itsNextDrawn, [&](const XElement* x) {
    // The order of these steps makes the range include both ends: the flag is raised before the
    // first row is drawn, and the last row is drawn before the end is tested. With first equal to
    // last, one row is drawn. A last element met before the first does not end the walk.
    if (x == first) *started = true;
    if (!*started) return true;
    x->DrawLayersListRowIfShown(context);
    if (x == last) {
      *done = true;
      return false;
    }
    return true;
  });
}

void XElement::DrawLayersListRowIfShown(XGDrawContext* context) const {
  const ElementPaneServices& s = GetElementPaneServices();
  if (itsLayersList == nullptr || s.DrawItemRow == nullptr || !IsExpandedChain()) return;
  s.DrawItemRow(itsLayersList, const_cast<XElement*>(this), context);
}

// ---------------------------------------------------------------------------
// Bounds over the members of a group.

namespace {

// The element may stand anywhere in the chain, so the search goes back to the layer. Without a
// layer fn is not called, and the bounds methods leave the caller's rectangle as it was handed in.
template <class Fn>
void ForEachUnderFromLayer(const XElement* element, const XElement* group, Fn&& fn) {
  const XElement* layer = element->GetLayer();
  if (layer != nullptr) layer->ForEachUnder(fn, group);
}

}  // namespace

void XElement::UnionMembersSplineBounds(xBoundsRect* bounds, const XElement* group) const {
  ForEachUnderFromLayer(this, group, [&](XElement* x) { x->UnionSplineBounds(bounds); });
}

void XElement::UnionMembersRotatedPathBounds(xBoundsRect* bounds, const XElement* group, double angle) const {
  ForEachUnderFromLayer(this, group, [&](XElement* x) { x->UnionRotatedPathBounds(bounds, 0, angle); });
}

void XElement::UnionMembersRotatedStrokeBounds(xBoundsRect* bounds, const XElement* group, double angle) const {
  ForEachUnderFromLayer(this, group, [&](XElement* x) { x->UnionRotatedStrokeBounds(bounds, 0, angle); });
}

void XElement::UnionMembersPaintedBounds(xBoundsRect* bounds, const XElement* group) const {
  ForEachUnderFromLayer(this, group, [&](XElement* x) { x->UnionPaintedBounds(bounds); });
}

void XElement::UnionMembersDrawableBounds(xBoundsRect* bounds, const XElement* group) const {
  ForEachUnderFromLayer(this, group, [&](XElement* x) {
    // The test lets undrawn members add nothing to the bounds; UnionMembersPaintedBounds takes
    // them all.
    if (x->IsDrawable(1, group, 0)) x->UnionPaintedBounds(bounds);
  });
}

// ---------------------------------------------------------------------------
// Walks over the direct members of a container.

int32_t XElement::AnyMemberMatches(ElementTest onMember, ElementTest onEnter, ElementTest onLeave,
                                   bool checkStop) const {
  // Returns 1 as soon as a test answers exactly 1; other values count as no match. Going too deep
  // answers 0. A requested stop also answers 1, so a caller that passes checkStop must ask the
  // document itself if it needs to tell the two apart.
  TreeDepthGuard guard;
  if (guard.TooDeep()) return 0;
  const CDocument* document = checkStop ? GetDocument() : nullptr;
  auto stopped = [&] { return checkStop && IsDocumentStopRequested(document); };
  for (XElement* m : DirectMembersOf(this)) {
    if (stopped()) return 1;
    if (onMember && onMember(m) == 1) return 1;
    // Asked again because onMember may take long; a stop requested meanwhile keeps the walk from
    // entering the container.
    if (stopped()) return 1;
    if (!m->IsContainer()) continue;
    if (onEnter && onEnter(m) == 1) return 1;
    if (m->AnyMemberMatches(onMember, onEnter, onLeave, checkStop) == 1) return 1;
    if (onLeave && onLeave(m) == 1) return 1;
  }
  return 0;
}

void XElement::ForEachMemberDeep(ElementVisitor onMember, ElementVisitor onEnter, ElementVisitor onLeave,
                                 bool includeSelf) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  XElement* self = const_cast<XElement*>(this);
  // For a group G holding A and a group H with member B, includeSelf gives this order: enter G,
  // member A, member H, enter H, member B, leave H, leave G.
  if (includeSelf && onEnter) onEnter(self);
  for (XElement* m : DirectMembersOf(this)) {
    if (onMember) onMember(m);
    // A compound path is handed to onMember as one object and its parts are not visited, unlike in
    // AnyMemberMatches, which goes into any container.
    if (!m->IsContainer() || m->IsCompoundPath()) continue;
    if (onEnter) onEnter(m);
    // Passes false because onEnter and onLeave for m are already called around this line; true
    // would call them twice.
    m->ForEachMemberDeep(onMember, onEnter, onLeave, false);
    if (onLeave) onLeave(m);
  }
  if (includeSelf && onLeave) onLeave(self);
}

int32_t XElement::WalkMembersUntilFalse(ElementTest test, ElementTest test2, ElementTest onEnter,
                                        ElementTest onLeave, ElementTest onAfter) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return 0;
  for (XElement* m : DirectMembersOf(this)) {
    // Raster images are left to ForEachMemberWithRecord, which takes nothing else.
    if (m->IsRasterImage()) continue;
    // Without a test the member's own NeedsNoUpdate decides. The results run opposite to the
    // tests: 0 from a test means failed and makes the walk return 1, while a walk that returns 0
    // has passed everything.
    const int32_t passed = test ? test(m) : (m->NeedsNoUpdate() ? 1 : 0);
    if (passed == 0) return 1;
    if (test2 && test2(m) == 0) return 1;
    if (m->IsContainer() && !m->IsCompoundPath()) {
      if (onEnter) {
        // The sense is reversed for onEnter: 0 lets the walk go into the container, and another
        // value ends this level and is returned unchanged.
        const int32_t entered = onEnter(m);
        if (entered != 0) return entered;
      }
      if (m->WalkMembersUntilFalse(test, test2, onEnter, onLeave, onAfter) == 1) return 1;
      if (onLeave && onLeave(m) == 0) return 1;
    }
    if (onAfter && onAfter(m) == 0) return 1;
  }
  return 0;
}

int32_t XElement::ForEachMemberWithRecord(ElementTest before, ElementTest item, ElementTest after,
                                          const MemberWalkRecord* record) const {
  const MemberWalkRecord selectors = record != nullptr ? *record : MemberWalkRecord{};
  const XElement* head = ChainHeadOf(this);
  if (head == nullptr) return 0;
  const bool layer = IsLayer();
  const XElement* stopGroup = layer ? nullptr : this;
  // The images are gathered before the first callback, so the callbacks may change the chain.
  // Whether an image is drawable is therefore judged for the whole set beforehand, not again at
  // its turn.
  std::vector<XElement*> images;
  WalkLink(head->itsNextDrawn, &XElement::itsNextDrawn, [&](XElement* x) {
    if (x != this && (layer || x->IsUnderGroup(this)) && x->IsRasterImage() &&
        x->IsDrawable(selectors.scope, stopGroup, selectors.paint)) {
      images.push_back(x);
    }
    return true;
  });
  for (XElement* x : images) {
    const int32_t passed = before ? before(x) : (x->NeedsNoUpdate() ? 1 : 0);
    if (passed == 0) return 1;
    if (item && item(x) == 0) return 1;
    if (after && after(x) == 0) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Sibling order.

int32_t XElement::GetIndexInAncestor() const {
  // Positions count from 1. The answer 0 stands for no ancestor, an ancestor without a list, or an
  // element its ancestor does not list.
  if (itsAncestor == nullptr || itsAncestor->itsDependants == nullptr) return 0;
  return itsAncestor->itsDependants->GetIndexOf(this);
}

void XElement::SetIndexInAncestor(int32_t position) {
  if (itsAncestor == nullptr || itsAncestor->itsDependants == nullptr) return;
  // CellRow is worked out from the sibling order but not renewed here; the cell numbers stay as
  // they were until UpdateTreeNumbering runs again.
  itsAncestor->itsDependants->MoveItemTo(this, position);
  NoteListRowsChanged();
}

// Only the list side of the link is made. The element's itsAncestor is not set here, so the caller
// must keep the two in step.
void XElement::AddDependant(XElement* element) {
  if (element == nullptr) return;
  if (itsDependants == nullptr) itsDependants = new CPtrArray<XElement>(10, true);
  // A second entry would delete the element twice.
  if (!itsDependants->Contains(element)) itsDependants->Append(element);
  NoteListRowsChanged();
}

// The element's own itsAncestor stays as it is, and a list that becomes empty is kept.
void XElement::RemoveDependant(const XElement* element) {
  if (itsDependants != nullptr && element != nullptr) itsDependants->Remove(element);
  NoteListRowsChanged();
}

int32_t XElement::EnsureListedInAncestor() {
  if (itsAncestor == nullptr) return 0;
  int32_t position = GetIndexInAncestor();
  if (position == 0) {
    itsAncestor->AddDependant(this);
    // Asked anew because the entry, and perhaps the list itself, has only just been made; an
    // appended element comes last among its siblings.
    position = GetIndexInAncestor();
  }
  return position;
}

bool XElement::IsLastMovableSibling() const {
  if (itsAncestor == nullptr || itsAncestor->itsDependants == nullptr) return false;
  const CPtrArray<XElement>& list = *itsAncestor->itsDependants;
  for (int32_t i = list.GetCount(); i >= 1; --i) {
    const XElement* x = list.GetItem(i);
    // The first movable sibling met from the end settles the answer. Among A, B and a text object,
    // B is the last, though the text follows it. An element that is not movable itself gets false.
    if (x != nullptr && IsMovableSibling(x)) return x == this;
  }
  return false;
}

bool XElement::IsFirstMovableSibling() const {
  if (itsAncestor == nullptr || itsAncestor->itsDependants == nullptr) return false;
  const CPtrArray<XElement>& list = *itsAncestor->itsDependants;
  for (int32_t i = 1; i <= list.GetCount(); ++i) {
    const XElement* x = list.GetItem(i);
    if (x != nullptr && IsMovableSibling(x)) return x == this;
  }
  return false;
}

bool XElement::MoveDownAmongSiblings() {
  const int32_t position = GetIndexInAncestor();
  // A position other than 0 proves that the ancestor and its list exist, so both are used below
  // without a test.
  if (position == 0) return false;
  const CPtrArray<XElement>& list = *itsAncestor->itsDependants;
  for (int32_t i = position + 1; i <= list.GetCount(); ++i) {
    const XElement* x = list.GetItem(i);
    if (x != nullptr && IsMovableSibling(x)) {
      // Takes the place of the next movable sibling, past any others between. With A, a text
      // object and B, A goes from position 1 straight to 3.
      SetIndexInAncestor(i);
      return true;
    }
  }
  return false;
}

bool XElement::MoveUpAmongSiblings() {
  const int32_t position = GetIndexInAncestor();
  // Covers both an unlisted element, position 0, and one that is already first.
  if (position <= 1) return false;
  const CPtrArray<XElement>& list = *itsAncestor->itsDependants;
  for (int32_t i = position - 1; i >= 1; --i) {
    const XElement* x = list.GetItem(i);
    if (x != nullptr && IsMovableSibling(x)) {
      SetIndexInAncestor(i);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Cells of the element-cells pane.

int32_t XElement::GetCellSpan() const {
  // These kinds have no cell, and 0 keeps them from taking room among their siblings. Their
  // dependants are not asked, so a whole subtree below such an element adds nothing.
  if ((IsContainer() && !IsPathsCollection()) || IsRasterImage() || IsTextObject() || GetLineSetMode() != 0 ||
      IsRefractionFont() || IsScreenObject() || IsInsideArtwork() || IsInsidePathsCollection()) {
    return 0;
  }
  TreeDepthGuard guard;
  if (guard.TooDeep()) return 1;
  int32_t span = 0;
  ForEachListedDependant(this, [&](const XElement* d) { span += d->GetCellSpan(); });
  // The span is the number of leaf places the subtree needs. Two leaves and a text object give 1 +
  // 1 + 0 = 2; an element whose dependants add nothing still needs one place for itself.
  return std::max(span, 1);
}

void XElement::UpdateTreeNumbering(int32_t mode) {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  // The kept cell extents of the cells pane follow the numbers: a number
  // that changes is noted.
  const int32_t formerColumn = CellColumn, formerRow = CellRow;
  // The destructor compares on whichever return is taken, after the final numbers are in place.
  // The zeros written below as a start thus cause no notice when the old numbers come back.
  struct NoteIfMoved {
    XElement* e;
    int32_t column, row;
    ~NoteIfMoved() {
      if (e->CellColumn != column || e->CellRow != row) NoteListRowsChanged();
    }
  } note{this, formerColumn, formerRow};
  CellColumn = 0;
  CellRow = 0;
  const int32_t span = GetCellSpan();
  // The element keeps column 0 and row 0, and the numbering does not go on to its dependants.
  if (span == 0) return;
  if (itsAncestor != nullptr) {
    // The ancestor's numbers must already be right, so the numbering works downwards; a call on a
    // subtree builds on whatever its ancestor holds at that time.
    CellColumn = itsAncestor->CellColumn + 1;
    int32_t before = 0;
    const int32_t position = GetIndexInAncestor();
    for (int32_t i = 1; i < position; ++i) {
      const XElement* sibling = itsAncestor->itsDependants->GetItem(i);
      if (sibling != nullptr) before += sibling->GetCellSpan();
    }
    // One place is two rows high, so the spans of the earlier siblings are doubled to give rows.
    before *= 2;
    if (mode == kTreeNumberingTopAligned) {
      // With the ancestor at row 0 and dependants of spans 1, 2 and 1, before is 0, 2 and 6, and
      // these are their rows. The first dependant lies level with its ancestor.
      CellRow = itsAncestor->CellRow + before;
    } else if (mode == kTreeNumberingCentred) {
      // For spans 1, 2 and 1 the ancestor's span is 4 and, at the top of the tree, its row is 3.
      // The dependants get 3 + 0 + 1 - 4 = 0, 3 + 2 + 2 - 4 = 3 and 3 + 6 + 1 - 4 = 6, so the
      // middle one lies level with the ancestor.
      CellRow = itsAncestor->CellRow + before + span - itsAncestor->GetCellSpan();
    }
  } else if (mode == kTreeNumberingCentred) {
    CellRow = span - 1;
  }
  for (XElement* d : DependantsOf(this)) d->UpdateTreeNumbering(mode);
}

XElement* XElement::FindElementAtCell(int32_t column, int32_t row, int32_t mode) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return nullptr;
  const int32_t span = GetCellSpan();
  // Leaves out subtrees that cannot reach the row. The mode must be the one the cells were
  // numbered with, since the rows a subtree covers depend on it. The limits are one row generous;
  // the exact test follows. At row 3 with span 4, rows -1 to 7 pass while the cells fill 0 to 7.
  if (mode == kTreeNumberingCentred && (row > CellRow + span || row < CellRow - span)) return nullptr;
  if (mode == kTreeNumberingTopAligned && (row < CellRow || row > CellRow + 2 * span)) return nullptr;
  // A cell covers its own row and the next one, so either of them finds the element.
  if ((row == CellRow || row == CellRow + 1) && column == CellColumn) return const_cast<XElement*>(this);
  XElement* found = nullptr;
  ForEachListedDependant(this, [&](const XElement* d) {
    if (found == nullptr) found = d->FindElementAtCell(column, row, mode);
  });
  return found;
}

void XElement::DrawCellLinks(XGDrawContext* context) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  const ElementPaneServices& s = GetElementPaneServices();
  XSPane* pane = itsCellsPane;
  // The service answers for the subtree as a whole, so nothing below this element is drawn either.
  if (pane != nullptr && s.IsCellSubtreeOutside != nullptr && s.IsCellSubtreeOutside(pane, this)) return;
  const std::vector<XElement*> dependants = DependantsOf(this);
  if (pane != nullptr) {
    // The top element and its direct dependants get no stub here; it takes an ancestor that has an
    // ancestor of its own.
    if (itsAncestor != nullptr && itsAncestor->itsAncestor != nullptr && s.DrawLinkStubAtElement != nullptr) {
      s.DrawLinkStubAtElement(pane, CellOf(this), 1, context);
    }
    if (!dependants.empty()) {
      if (s.DrawAncestorLink != nullptr) {
        for (const XElement* d : dependants) s.DrawAncestorLink(pane, CellOf(d), CellOf(this), 1, context);
      }
      if (s.DrawLinkStubAtAncestor != nullptr) s.DrawLinkStubAtAncestor(pane, CellOf(this), 1, context);
    }
    if (itsAncestor2 != nullptr && s.DrawSecondAncestorLink != nullptr) {
      s.DrawSecondAncestorLink(pane, CellOf(this), CellOf(itsAncestor2), 1, context);
    }
    if (itsDirective != nullptr && s.DrawCellLink != nullptr) {
      s.DrawCellLink(pane, CellOf(this), CellOf(itsDirective), 1, context);
    }
  }
  // Goes on even when this element has no pane, because each dependant looks at its own.
  for (const XElement* d : dependants) d->DrawCellLinks(context);
}

void XElement::DrawDependantCells(XGDrawContext* context) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  const ElementPaneServices& s = GetElementPaneServices();
  // Draws the cells of the dependants but not the cell of the element the walk starts from, which
  // is left to the caller. This element's pane is used, not the dependant's.
  for (const XElement* d : DependantsOf(this)) {
    if (itsCellsPane != nullptr && s.IsCellSubtreeOutside != nullptr && s.IsCellSubtreeOutside(itsCellsPane, d))
      continue;
    if (itsCellsPane != nullptr) {
      // The background has to come first, or it would cover the cell drawn over it.
      if (s.DrawCellBackground != nullptr) s.DrawCellBackground(itsCellsPane, CellOf(d), 1, context);
      if (s.DrawCell != nullptr) s.DrawCell(itsCellsPane, CellOf(d), 1, context);
    }
    d->DrawDependantCells(context);
  }
}

void XElement::AddDependantCellsToPath(XGDrawContext* context) const {
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  const ElementPaneServices& s = GetElementPaneServices();
  for (const XElement* d : DependantsOf(this)) {
    if (itsCellsPane != nullptr && s.IsCellSubtreeOutside != nullptr && s.IsCellSubtreeOutside(itsCellsPane, d))
      continue;
    if (itsCellsPane != nullptr && s.AddElementCellToPath != nullptr) {
      s.AddElementCellToPath(itsCellsPane, CellOf(d), 1, context);
    }
    d->AddDependantCellsToPath(context);
  }
}

// ---------------------------------------------------------------------------
// Rows of the layers list.

int32_t XElement::GetListRowOffset(const XLayersList* list, const XElement* stop) const {
  int32_t offset = 0;
  WalkLink(this, &XElement::itsNextDrawn, [&](const XElement* x) {
    // The test looks one element ahead, so the element just before stop is not added, nor is the
    // last of the chain. For a layer followed by A, B and C with rows of 20, counting from the
    // layer gives 20 with stop at C and 40 with a null stop.
    if (x->itsNextDrawn == nullptr || x->itsNextDrawn == stop) return false;
    offset += RowHeight(x, list);
    return true;
  });
  return offset;
}

int32_t XElement::GetListRowHeightsBetween(const XLayersList* list, const XElement* from) const {
  int32_t sum = 0;
  bool counting = from == nullptr;
  WalkLink(this, &XElement::itsNextDrawn, [&](const XElement* x) {
    // Adding comes before the comparison, so the row of from itself is left out. For A, B and C
    // with rows of 20 the sum is 40 after A and 60 for a null from; an element not met in the
    // chain gives 0.
    if (counting) sum += RowHeight(x, list);
    if (x == from) counting = true;
    return true;
  });
  return sum;
}

XElement* XElement::FindAtListOffset(int32_t offset, const XLayersList* list) const {
  // Backwards from the end of the chain to the layer.
  std::vector<XElement*> chain;
  const XElement* layer = GetLayer();
  const XElement* last = GetLastDrawn();
  if (layer != nullptr) {
    WalkLink(layer->itsNextDrawn, &XElement::itsNextDrawn, [&](XElement* x) {
      chain.push_back(x);
      // The element is stored before this comparison, so the last drawn one is included.
      return x != last;
    });
  } else {
    chain.push_back(const_cast<XElement*>(last));
  }
  int32_t remaining = offset;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    XElement* x = *it;
    if (x->IsLayer()) return nullptr;
    const int32_t height = RowHeight(x, list);
    // The offset is used up row by row from the end of the chain. With A, B and C of height 20,
    // offset 25 leaves 5 after C and finds B; offset 20 still finds C. Elements without a row are
    // never the answer, and an offset past the last row gives null.
    if (height > 0 && height >= remaining) return x;
    if (height < remaining) remaining -= height;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Replacing linked elements.

void XElement::ReplaceLinkedElement(const XElement* oldElement, XElement* newElement) {
  if (oldElement == nullptr || oldElement == newElement) return;
  // The supervisor is set after the whole pass, when itsAncestor already holds the replacement. A
  // null newElement drops the links to the old one.
  if (ReplaceInLinks(this, Single(oldElement, newElement), true)) SetSupervisor(itsAncestor);
}

void XElement::ReplaceLinkedElements(const ElementReplacements& replacements) {
  // The batch needs one pass over this element's lists and fields, however many replacements it
  // holds.
  if (replacements.IsEmpty()) return;
  if (ReplaceInLinks(this, Batch(replacements), true)) SetSupervisor(itsAncestor);
}

void XElement::ReplaceElementInLists(const XElement* oldElement, XElement* newElement) {
  if (oldElement == nullptr || oldElement == newElement) return;
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  // The whole subtree is treated, dependants first. Unlike ReplaceLinkedElement, the dependants
  // lists keep the old element, so the caller has to deal with its entry there.
  for (XElement* d : DependantsOf(this)) d->ReplaceElementInLists(oldElement, newElement);
  if (ReplaceInLinks(this, Single(oldElement, newElement), false)) SetSupervisor(itsAncestor);
}

// ---------------------------------------------------------------------------
// Counting and listing for the native file writer.

namespace {

// Must apply the same tests as CollectOne, so that the counts agree with the lengths of the lists
// gathered in the same mode.
void CountOne(const XElement* x, ElementExportCounts* counts) {
  ++counts->elements;
  if (x->itsSetkas != nullptr) counts->setkas += x->itsSetkas->GetCount();
  if (x->IsPlacedImage()) ++counts->images;
}

void CollectOne(XElement* x, ElementExportLists* lists) {
  lists->elements.push_back(x);
  if (x->itsSetkas != nullptr) {
    // An element's setkas are listed from its last to its first: three of them come out as 3, 2,
    // 1.
    for (int32_t i = x->itsSetkas->GetCount(); i >= 1; --i) lists->setkas.push_back(x->itsSetkas->GetItem(i));
  }
  if (x->IsPlacedImage()) lists->images.push_back(x);
}

// The marked elements of the element's layer, in chain order.
std::vector<XElement*> MarkedInLayer(const XElement* element) {
  std::vector<XElement*> marked;
  const XElement* first = element->GetFirstDrawn();
  WalkLink(first, &XElement::itsNextDrawn, [&](const XElement* x) {
    if (x->Mark != 0) marked.push_back(const_cast<XElement*>(x));
    return true;
  });
  return marked;
}

}  // namespace

void XElement::CountForExport(ElementExportCounts* counts, int32_t mode) const {
  if (counts == nullptr) return;
  if (mode != kExportTree) {
    // Here the marks decide, not the ancestor tree: the dependants of a marked element count only
    // if marked in the layer themselves. The counts are added to, not reset, which also lets the
    // recursion below sum up.
    for (const XElement* x : MarkedInLayer(this)) CountOne(x, counts);
    return;
  }
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  CountOne(this, counts);
  for (const XElement* d : DependantsOf(this)) d->CountForExport(counts, mode);
}

void XElement::CollectForExport(ElementExportLists* lists, int32_t mode) const {
  if (lists == nullptr) return;
  if (mode != kExportTree) {
    // Remembers where this call's elements begin, so that the reversal leaves earlier ones in
    // place: P already listed, then A, B and C, gives P, C, B, A. The setkas and images are not
    // reversed.
    const size_t start = lists->elements.size();
    for (XElement* x : MarkedInLayer(this)) CollectOne(x, lists);
    if (mode == kExportMarkedReversed) std::reverse(lists->elements.begin() + static_cast<std::ptrdiff_t>(start),
                                                    lists->elements.end());
    return;
  }
  TreeDepthGuard guard;
  if (guard.TooDeep()) return;
  CollectOne(const_cast<XElement*>(this), lists);
  // (Collecting changes no list: the dependants are walked where they stand.)
  // The dependants lie far apart in memory and long out of the cache: each
  // is taken from the list kCollectAhead steps before its turn and its
  // lines that its collection reads (its class, its setkas and dependants)
  // asked for then, so that the walk does not wait for each in turn.
  // (Each entry is still read from the list once, in order.)
  constexpr int32_t kCollectAhead = 4;
  const CPtrArray<XElement>* list = itsDependants;
  if (list == nullptr) return;
  const XElement* taken[kCollectAhead] = {};
  auto take = [&](int32_t i) {
    const XElement* d = list->GetItem(i);
    if (d != nullptr) {
      // The fields' addresses are formed without reading the dependant, so asking for its lines
      // does not itself wait on memory.
      PrefetchLine(d);
      PrefetchLine(&d->itsSetkas);
      PrefetchLine(&d->itsDependants);
    }
    // A null entry is stored as well; otherwise the slot would still hold an earlier dependant,
    // which would be collected twice.
    taken[i % kCollectAhead] = d;
  };
  for (int32_t i = 1; i <= kCollectAhead && i <= list->GetCount(); ++i) take(i);
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    // The slot must be read before the next take, which writes to the same one: entry 1 and entry
    // 5 both use slot 1. With six entries the first loop takes 1 to 4, turns 1 and 2 take 5 and 6,
    // and the later turns take none.
    const XElement* d = taken[i % kCollectAhead];
    if (i + kCollectAhead <= list->GetCount()) take(i + kCollectAhead);
    if (d != nullptr) d->CollectForExport(lists, mode);
  }
}
