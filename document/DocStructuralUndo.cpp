// The undo and redo handlers that delete, re-create and move elements and
// layers. They keep one rule with the recording side: before a live element
// is deleted every record that names it is re-targeted to a saved copy, and
// as soon as an element is made again from a copy every record that names
// the copy is re-targeted to it. So no record ever names a deleted element,
// and a record's saved copy links only to live elements or to other
// records' copies.
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "elements/ElementReplacements.h"
#include "elements/ListRowsStamp.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"

namespace {

using UndoStack = CPtrArray<XUndoObject>;

// The unbroken run of records of the kind directly under the head, nearest
// first (the stack's top stands for the head when the head is not on it).
std::vector<XUndoObject*> MembersOfKind(const UndoStack* stack, const XUndoObject* head, UndoKind kind) {
  std::vector<XUndoObject*> members;
  if (stack == nullptr) return members;
  const int32_t at = stack->GetIndexOf(head);
  for (int32_t i = (at > 0 ? at : stack->GetCount() + 1) - 1; i >= 1; --i) {
    XUndoObject* record = stack->GetItem(i);
    if (record == nullptr || record->itsKind != kind) break;
    members.push_back(record);
  }
  return members;
}

// The n records directly under the head, nearest first; fewer when the
// stack runs out or holds an empty entry.
std::vector<XUndoObject*> RecordsUnder(const UndoStack* stack, const XUndoObject* head, int32_t n) {
  std::vector<XUndoObject*> records;
  if (stack == nullptr) return records;
  const int32_t at = stack->GetIndexOf(head);
  if (at < 1) return records;
  for (int32_t i = at - 1; i >= 1 && static_cast<int32_t>(records.size()) < n; --i) {
    XUndoObject* record = stack->GetItem(i);
    if (record == nullptr) break;
    records.push_back(record);
  }
  return records;
}

void MoveAll(UndoStack* from, UndoStack* to, const std::vector<XUndoObject*>& records) {
  for (XUndoObject* record : records) {
    from->Remove(record);
    to->Append(record);
  }
}

bool IsLive(const XElement* element) { return element != nullptr && !element->IsUndoCopy(); }

int32_t DependantCount(const XElement* element) {
  return element->itsDependants != nullptr ? element->itsDependants->GetCount() : 0;
}

// The second ancestor a re-created element is built on: only curves and
// texts on curves keep one.
XElement* SecondAncestorFor(const XElement* copy) {
  return copy->IsCurve() || copy->IsTextOnCurve() ? copy->itsAncestor2 : nullptr;
}

// An element made anew is out of every drawing chain and follows nothing,
// so that the chain passes place it.
void TakeOutOfChain(XElement* element) {
  element->UnlinkFromDrawingChain(nullptr);
  element->itsNextDrawn = nullptr;
  NoteListRowsChanged();
}

XGodFather* NewLayerFor(XDoc* doc) {
  auto* layer = new XGodFather();
  layer->SetDocument(doc);
  layer->itsNextDrawn = nullptr;
  NoteListRowsChanged();
  return layer;
}

// The record's element takes the saved state; the drawing chain and the
// group parent stay the element's own (the copy's are those of another
// moment and are placed by the chain passes).
void RestoreStateKeepingChain(XUndoObject* record) {
  XElement* element = record->itsElement;
  if (element == nullptr) return;
  XElement* next = element->itsNextDrawn;
  XElement* group = element->itsGroupParent;
  record->RestoreStateTo();
  element->itsNextDrawn = next;
  element->itsGroupParent = group;
  NoteListRowsChanged();
}

void DropCaches(XElement* element) {
  if (element == nullptr) return;
  element->DeleteLayerCacheA();
  element->DeleteLayerCacheB();
}

}  // namespace

// ---------------------------------------------------------------------------
// Deleting an element.

void XDoc::DeleteElement(XElement* element) {
  if (element == nullptr || element->IsLayer() || DependantCount(element) > 0) return;
  SelectNone(element);
  if (element->ModifiesMembers()) element->MarkForRedrawWithMembers();
  if (element->IsRasterImage()) {
    element->MarkForRebuildFromHere();
    if (XElement* layer = element->GetLayer()) layer->MarkForRedraw();
  }
  XElement* layer = element->GetLayer();
  XElement* group = element->itsGroupParent;
  RefreshElementLayer(element);
  RefreshLayersList(nullptr);
  element->MarkChanged(0);
  element->NotifyGroupParentChanged();
  element->InvalidatePreviewUpwards();
  DropCaches(element);
  delete element;
  if (layer != nullptr) RefreshElementLayer(layer);
  if (group != nullptr) group->UpdateGroupSummariesUpwards();
}

// ---------------------------------------------------------------------------
// Removal, re-insertion and position exchange.

void XDoc::UndoElementState(XUndoObject* record) {
  XElement* element = record != nullptr ? record->itsElement : nullptr;
  // An element others still depend on stays, and so do the records naming it.
  if (!IsLive(element) || DependantCount(element) > 0) return;
  record->SaveElementState(element);
  record->SetExtraInt(2, element->GetIndexInAncestor());
  ReplaceElementInUndo(element, record->itsSavedCopy);
  DeleteElement(element);
}

namespace {

// Re-insertion's first three steps: a new element of the copy's class on
// the copy's ancestor, with the copy's parameters, links and place; every
// record then names it. Null when the copy cannot be re-inserted.
XElement* ReinsertFromCopy(XDoc* doc, XUndoObject* record) {
  XElement* copy = record != nullptr ? record->itsSavedCopy : nullptr;
  // An element that was never taken away is not made a second time.
  if (copy == nullptr || IsLive(record->itsElement)) return nullptr;
  // Layers come back through the layer batches, never one by one.
  if (copy == nullptr || copy->IsLayer() || copy->itsAncestor == nullptr) return nullptr;
  // An ancestor that is itself only a copy has nothing to build on.
  if (copy->itsAncestor->IsUndoCopy()) return nullptr;
  XElement* second = SecondAncestorFor(copy);
  if (second != nullptr && second->IsUndoCopy()) second = nullptr;
  XElement* element = NewElementOfSameClass(copy);
  if (element == nullptr) return nullptr;
  element->AttachToAncestor(copy->itsAncestor, second);
  record->RestoreElementLinks(element);
  doc->ReplaceElementInUndo(copy, element);
  return element;
}

}  // namespace

XElement* XDoc::UndoInsertRemove(XUndoObject* record, int32_t mode) {
  const int32_t state = BeginChange();
  XElement* element = ReinsertFromCopy(this, record);
  if (mode == 1) UndoContainerBatch(record);
  if (mode == 2) RedoContainerBatch(record);
  if (element != nullptr) {
    CommitInspectorAndMarkChanged(element);
    RefreshElementLayer(element);
    RefreshLayersList(nullptr);
  }
  EndChange(1, state);
  return element;
}

void XDoc::UndoReparent(XUndoObject* record, bool recalculate) {
  XElement* element = record != nullptr ? record->itsElement : nullptr;
  if (!IsLive(element)) return;
  XElement* formerNext = element->itsNextDrawn;
  XElement* formerGroup = element->itsGroupParent;
  const int32_t formerMask = element->GetClippingMaskMode();
  const int32_t formerKey = element->GetKeyObjectMode();
  element->MoveInDrawingOrder(record->GetExtraElement(1), record->GetExtraElement(2), record->GetExtraInt(3),
                              record->GetExtraInt(4));
  if (recalculate) {
    RecalcLinkedChain(element, formerNext, formerGroup);
  } else if (element->itsGroupParent != nullptr && element->itsGroupParent != formerGroup) {
    element->itsGroupParent->UpdateGroupSummariesUpwards();
  }
  record->SetExtraElement(1, formerNext);
  record->SetExtraElement(2, formerGroup);
  record->SetExtraInt(3, formerMask);
  record->SetExtraInt(4, formerKey);
}

void XDoc::UndoContainerBatch(XUndoObject* head) {
  const std::vector<XUndoObject*> members = MembersOfKind(itsUndoStack, head, kUndoContainerMember);
  for (XUndoObject* member : members) UndoReparent(member, true);
  MoveAll(itsUndoStack, itsRedoStack, members);
}

void XDoc::RedoContainerBatch(XUndoObject* head) {
  const std::vector<XUndoObject*> members = MembersOfKind(itsRedoStack, head, kUndoContainerMember);
  for (XUndoObject* member : members) UndoReparent(member, true);
  MoveAll(itsRedoStack, itsUndoStack, members);
}

// ---------------------------------------------------------------------------
// Taking back added elements.

namespace {

void TakeBack(XDoc* doc, UndoStack* from, UndoStack* to, XUndoObject* head, bool redoSide) {
  const std::vector<XUndoObject*> members = MembersOfKind(from, head, kUndoLayerMember);
  {
    // The trees are propagated once, before anything is deleted.
    RecalcPropagationBatch batch;
    for (XUndoObject* member : members) {
      XElement* element = member->itsElement;
      if (!IsLive(element)) continue;
      if (redoSide) element->MarkChanged(0);
      element->NotifyGroupParentChanged();
      element->InvalidatePreviewUpwards();
      member->SaveElementState(element);
      member->SetExtraInt(2, element->IsLayer() ? doc->HasLayer(element) : element->GetIndexInAncestor());
    }
  }
  // A layer taken back together with everything in its drawing chain has
  // that chain dissolved at once: otherwise each deletion would walk the
  // chain to unlink itself and to hand its members another group parent.
  std::unordered_set<const XElement*> leaving;
  for (XUndoObject* member : members)
    if (IsLive(member->itsElement)) leaving.insert(member->itsElement);
  for (XUndoObject* member : members) {
    XElement* layer = member->itsElement;
    if (!IsLive(layer) || !layer->IsLayer()) continue;
    // Whole when every element of the chain leaves; a chain longer than the
    // batch (or one that loops) is left to the deletions.
    bool whole = true;
    size_t steps = 0;
    for (XElement* x = layer->itsNextDrawn; x != nullptr && whole; x = x->itsNextDrawn)
      whole = leaving.count(x) != 0 && ++steps <= leaving.size();
    if (!whole) continue;
    for (XElement* x = layer->itsNextDrawn; x != nullptr;) {
      XElement* next = x->itsNextDrawn;
      x->itsNextDrawn = nullptr;
      // Leaving its group parent, a member gives up its clipping-mask and
      // key-object roles there: deleted after this, it could no longer
      // reach the container, which would go on naming a deleted element.
      x->SetGroupParent(nullptr);
      x = next;
    }
    layer->itsNextDrawn = nullptr;
    NoteListRowsChanged();
  }
  // Dependants go before their ancestors: a pass deletes what nothing
  // depends on any more, until a pass deletes nothing. The records of a
  // pass are re-targeted to the saved copies in one walk.
  for (bool deleted = true; deleted;) {
    deleted = false;
    std::vector<XElement*> leaves;
    ElementReplacements replacements;
    for (XUndoObject* member : members) {
      XElement* element = member->itsElement;
      if (!IsLive(element) || DependantCount(element) > 0 || member->itsSavedCopy == nullptr) continue;
      leaves.push_back(element);
      replacements.Add(element, member->itsSavedCopy);
    }
    doc->ReplaceElementsInUndo(replacements);
    for (XElement* element : leaves) {
      if (element->IsLayer()) {
        auto* layer = static_cast<XGodFather*>(element);
        doc->itsLayers->Remove(layer);
        if (doc->itsCurrentLayer == layer) doc->itsCurrentLayer = nullptr;
        if (doc->itsLayerInNameEdit == layer) doc->itsLayerInNameEdit = nullptr;
        delete layer;
      } else {
        // Deleted outright: its notices went out above, and the head's
        // handler refreshes the layer once for the whole batch (a refresh
        // per element would renumber the layer once per element).
        DropCaches(element);
        delete element;
      }
      deleted = true;
    }
  }
  MoveAll(from, to, members);
}

}  // namespace

void XDoc::UndoLayerMoveGroup(XUndoObject* head) { TakeBack(this, itsUndoStack, itsRedoStack, head, false); }

void XDoc::RedoLayerMoveGroup(XUndoObject* head) { TakeBack(this, itsRedoStack, itsUndoStack, head, true); }

// ---------------------------------------------------------------------------
// Re-creating elements.

namespace {

void PlaceLayer(XDoc* doc, XGodFather* layer, int32_t position) {
  CPtrArray<XGodFather>* list = doc->itsLayers;
  if (!list->Contains(layer)) list->Append(layer);
  const int32_t at = list->GetIndexOf(layer);
  if (position >= 1 && position <= list->GetCount() && position != at) list->MoveItem(at, position);
}

void Recreate(XDoc* doc, UndoStack* from, UndoStack* to, XUndoObject* head, bool undoSide) {
  const std::vector<XUndoObject*> members = MembersOfKind(from, head, kUndoLayerMember);
  std::vector<XUndoObject*> made;
  // 1. New elements, each waiting for its ancestor, second ancestor. The
  // records of a pass name the new elements after one walk, so an element
  // made in a pass is built on in the next.
  for (bool any = true; any;) {
    any = false;
    ElementReplacements replacements;
    for (XUndoObject* member : members) {
      XElement* copy = member->itsSavedCopy;
      if (copy == nullptr || member->itsElement != copy) continue;
      XElement* element = nullptr;
      if (copy->IsLayer()) {
        element = NewLayerFor(doc);
      } else {
        XElement* ancestor = copy->itsAncestor;
        if (ancestor == nullptr || ancestor->IsUndoCopy()) continue;
        XElement* second = SecondAncestorFor(copy);
        if (second != nullptr && second->IsUndoCopy()) continue;
        element = NewElementOfSameClass(copy);
        if (element == nullptr) continue;
        element->AttachToAncestor(ancestor, second);
        TakeOutOfChain(element);
      }
      replacements.Add(copy, element);
      made.push_back(member);
      any = true;
    }
    doc->ReplaceElementsInUndo(replacements);
  }
  // Building a dependant on an element that is out of every chain links it
  // after that element all the same: nothing made here is in a chain yet.
  for (XUndoObject* member : made) {
    if (!member->itsElement->IsLayer()) member->itsElement->itsNextDrawn = nullptr;
  }
  NoteListRowsChanged();
  // 2. State and position, in increasing order on the undo side so that
  // each element finds the ones before it in place.
  for (XUndoObject* member : made) RestoreStateKeepingChain(member);
  auto putAtPosition = [doc](XUndoObject* member) {
    XElement* element = member->itsElement;
    if (element->IsLayer())
      PlaceLayer(doc, static_cast<XGodFather*>(element), member->GetExtraInt(2));
    else
      element->SetIndexInAncestor(member->GetExtraInt(2));
  };
  if (undoSide) {
    int32_t last = 0;
    for (XUndoObject* member : made) last = std::max(last, member->GetExtraInt(2));
    for (int32_t position = 1; position <= last; ++position) {
      for (XUndoObject* member : made) {
        if (member->GetExtraInt(2) == position) putAtPosition(member);
      }
    }
  } else {
    for (XUndoObject* member : made) putAtPosition(member);
  }
  // 3. The drawing chain: each goes before the element that followed its
  // copy, once that one is in a chain. A member whose follower is made in
  // this batch waits for it and is placed right after it is, so that a
  // whole chain is placed in one walk rather than one element per pass.
  std::unordered_map<const XElement*, std::vector<XUndoObject*>> waitingFor;
  std::unordered_set<const XElement*> madeHere;
  for (XUndoObject* member : made) madeHere.insert(member->itsElement);
  std::deque<XUndoObject*> ready;
  for (XUndoObject* member : made) {
    if (member->itsElement->IsLayer()) continue;
    const XElement* follower = member->itsSavedCopy->itsNextDrawn;
    if (follower != nullptr && madeHere.count(follower) != 0 && !follower->IsLayer())
      waitingFor[follower].push_back(member);
    else
      ready.push_back(member);
  }
  auto place = [&](XUndoObject* member) {
    XElement* element = member->itsElement;
    XElement* copy = member->itsSavedCopy;
    XElement* follower = copy->itsNextDrawn;
    if (follower != nullptr && !follower->IsUndoCopy() && !follower->IsLayer() && follower->IsInLayerChain()) {
      element->SetGroupParent(copy->itsGroupParent);
      element->InsertBeforeKeepGroup(follower, nullptr);
    } else if (!element->IsInLayerChain()) {
      // Nothing followed it, or what followed is not coming back: the end
      // of its layer's chain.
      element->AppendToDrawingChain(nullptr);
      element->SetGroupParent(copy->itsGroupParent);
    }
  };
  while (!ready.empty()) {
    XUndoObject* member = ready.front();
    ready.pop_front();
    place(member);
    const auto found = waitingFor.find(member->itsElement);
    if (found == waitingFor.end()) continue;
    for (XUndoObject* next : found->second) ready.push_back(next);
    waitingFor.erase(found);
  }
  // Followers that never came (a loop of successors): the end of the chain.
  for (auto& [follower, members] : waitingFor) {
    for (XUndoObject* member : members) {
      if (!member->itsElement->IsInLayerChain()) member->itsElement->AppendToDrawingChain(nullptr);
    }
  }
  {
    RecalcPropagationBatch batch;
    for (XUndoObject* member : made) member->itsElement->MarkForRecalcAndPropagate();
  }
  bool anyLayer = false;
  for (XUndoObject* member : made) {
    if (member->itsElement->IsLayer()) {
      member->itsElement->UpdateTreeNumbering(doc->itsDocInfo.SPaneAlignment);
      anyLayer = true;
    }
  }
  if (!undoSide && !anyLayer && !made.empty()) {
    if (XElement* layer = made.front()->itsElement->GetLayer()) layer->UpdateTreeNumbering(doc->itsDocInfo.SPaneAlignment);
  }
  for (XUndoObject* member : made) member->itsElement->UpdateGroupSummariesUpwards();
  MoveAll(from, to, members);
}

}  // namespace

void XDoc::UndoLayerMoveBatch(XUndoObject* head) { Recreate(this, itsUndoStack, itsRedoStack, head, true); }

void XDoc::RedoLayerMoveBatch(XUndoObject* head) { Recreate(this, itsRedoStack, itsUndoStack, head, false); }

// ---------------------------------------------------------------------------
// Layer un-merge and re-merge.

namespace {

// After elements moved between the surviving layer and the layers rebuilt
// around it, the one chain they were drawn in is dealt out again: each
// element goes to the chain of its own layer, keeping the order.
void DealOutChain(XGodFather* survivor, const std::vector<XGodFather*>& layers) {
  std::vector<XElement*> order;
  for (XElement* x = survivor->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) order.push_back(x);
  std::vector<XGodFather*> all = layers;
  all.push_back(survivor);
  std::vector<XElement*> tails(all.begin(), all.end());
  for (XGodFather* layer : all) layer->itsNextDrawn = nullptr;
  for (XElement* x : order) {
    x->itsNextDrawn = nullptr;
    const XElement* own = x->GetLayer();
    const auto found = std::find(all.begin(), all.end(), own);
    const size_t which = found != all.end() ? static_cast<size_t>(found - all.begin()) : all.size() - 1;
    tails[which]->itsNextDrawn = x;
    tails[which] = x;
  }
  NoteListRowsChanged();
}

}  // namespace

void XDoc::UndoLayerMove(XUndoObject* head, XGodFather* survivor) {
  const std::vector<XUndoObject*> members = MembersOfKind(itsUndoStack, head, kUndoLayerMember);
  if (survivor == nullptr) {
    MoveAll(itsUndoStack, itsRedoStack, members);
    return;
  }
  std::vector<XGodFather*> rebuilt;
  XGodFather* layer = nullptr;
  for (XUndoObject* member : members) {
    XElement* element = member->itsElement;
    if (element == nullptr) continue;
    if (element->IsLayer()) {
      if (!element->IsUndoCopy()) continue;
      layer = NewLayerFor(this);
      ReplaceElementInUndo(element, layer);
      RestoreStateKeepingChain(member);
      layer->itsNextDrawn = nullptr;
      NoteListRowsChanged();
      PlaceLayer(this, layer, member->GetExtraInt(2));
      rebuilt.push_back(layer);
    } else if (layer != nullptr && IsLive(element)) {
      member->SetExtraInt(2, element->GetIndexInAncestor());
      element->SetAncestor(layer);
      element->SetIndexInAncestor(1);
    }
  }
  DealOutChain(survivor, rebuilt);
  for (XGodFather* r : rebuilt) {
    r->UpdateTreeNumbering(itsDocInfo.SPaneAlignment);
    r->InvalidateImagesUpwards();
    DropCaches(r);
  }
  MoveAll(itsUndoStack, itsRedoStack, members);
}

void XDoc::RedoLayerMove(XUndoObject* head, XGodFather* survivor) {
  const std::vector<XUndoObject*> members = MembersOfKind(itsRedoStack, head, kUndoLayerMember);
  if (survivor == nullptr) {
    MoveAll(itsRedoStack, itsUndoStack, members);
    return;
  }
  // Layers below the survivor are drawn before its own elements, each after
  // the lower ones merged before it; layers above come after them.
  XElement* lowerTail = nullptr;
  for (XUndoObject* member : members) {
    XElement* element = member->itsElement;
    if (!IsLive(element)) continue;
    if (element->IsLayer()) {
      auto* layer = static_cast<XGodFather*>(element);
      member->SaveStateFrom();
      const int32_t position = HasLayer(layer);
      const bool below = position < HasLayer(survivor);
      member->SetExtraInt(2, position);
      ReplaceElementInUndo(layer, member->itsSavedCopy);
      itsLayers->Remove(layer);
      if (itsCurrentLayer == layer) itsCurrentLayer = nullptr;
      if (itsLayerInNameEdit == layer) itsLayerInNameEdit = nullptr;
      XElement* first = layer->itsNextDrawn;
      layer->itsNextDrawn = nullptr;
      NoteListRowsChanged();
      if (first != nullptr) {
        XElement* last = first->GetLastDrawn();
        if (below) {
          XElement* before = lowerTail != nullptr ? lowerTail : survivor;
          last->itsNextDrawn = before->itsNextDrawn;
          before->itsNextDrawn = first;
          lowerTail = last;
          NoteListRowsChanged();
        } else {
          survivor->AppendAsLast(first);
        }
      }
      delete layer;
    } else {
      element->SetAncestor(survivor);
      element->SetIndexInAncestor(member->GetExtraInt(2));
    }
  }
  MoveAll(itsRedoStack, itsUndoStack, members);
}

// ---------------------------------------------------------------------------
// Split and join.

void XDoc::UndoSplit(XUndoObject* head) {
  const std::vector<XUndoObject*> under = RecordsUnder(itsUndoStack, head, 2);
  if (under.size() < 2) return;
  XUndoObject* piece = under[0];
  XUndoObject* former = under[1];
  if (IsSelected(piece->itsElement)) SelectNone(nullptr);
  // The piece is copied and deleted: no job may still be reading it.
  const int32_t state = BeginChange();
  UndoElementState(piece);
  former->SwapSavedState();
  if (former->itsElement != nullptr) {
    CommitInspectorAndMarkChanged(former->itsElement);
    RefreshElementLayer(former->itsElement);
    RefreshLayersList(nullptr);
  }
  EndChange(1, state);
  MoveAll(itsUndoStack, itsRedoStack, {piece, former});
}

void XDoc::RedoSplit(XUndoObject* head) {
  const std::vector<XUndoObject*> under = RecordsUnder(itsRedoStack, head, 2);
  if (under.size() < 2) return;
  XUndoObject* former = under[0];
  XUndoObject* piece = under[1];
  const int32_t state = BeginChange();
  former->SwapSavedState();
  XElement* element = ReinsertFromCopy(this, piece);
  if (former->itsElement != nullptr) former->itsElement->MarkForRecalcAndPropagate();
  if (element != nullptr) {
    element->MarkForRecalcAndPropagate();
    MakePrimarySelection(element, 0);
    RefreshElementLayer(element);
    RefreshLayersList(nullptr);
  }
  EndChange(1, state);
  MoveAll(itsRedoStack, itsUndoStack, {former, piece});
}

void XDoc::UndoJoin(XUndoObject* head) {
  const std::vector<XUndoObject*> under = RecordsUnder(itsUndoStack, head, 3);
  if (under.size() < 3) return;
  XUndoObject* deleted = under[0];
  XUndoObject* second = under[1];
  XUndoObject* first = under[2];
  const int32_t state = BeginChange();
  XElement* element = ReinsertFromCopy(this, deleted);
  deleted->itsKind = kUndoJoinedUndone;
  second->SwapSavedState();
  first->SwapSavedState();
  for (XElement* x : {second->itsElement, first->itsElement, element}) {
    if (IsLive(x)) x->MarkForRecalcAndPropagate();
  }
  MakePrimarySelection(first->itsElement, 0);
  InspectSelection(first->itsElement);
  if (element != nullptr) {
    RefreshElementLayer(element);
    RefreshLayersList(nullptr);
  }
  EndChange(1, state);
  MoveAll(itsUndoStack, itsRedoStack, {deleted, second, first});
}

void XDoc::RedoJoin(XUndoObject* head) {
  const std::vector<XUndoObject*> under = RecordsUnder(itsRedoStack, head, 3);
  if (under.size() < 3) return;
  XUndoObject* first = under[0];
  XUndoObject* second = under[1];
  XUndoObject* deleted = under[2];
  if (IsSelected(deleted->itsElement)) SelectNone(nullptr);
  const int32_t state = BeginChange();
  first->SwapSavedState();
  second->SwapSavedState();
  UndoElementState(deleted);
  deleted->itsKind = kUndoJoinedDeleted;
  MakePrimarySelection(first->itsElement, 0);
  CommitInspectorAndMarkChanged(first->itsElement);
  RefreshElementLayer(first->itsElement);
  RefreshLayersList(nullptr);
  EndChange(1, state);
  MoveAll(itsRedoStack, itsUndoStack, {first, second, deleted});
}

// ---------------------------------------------------------------------------
// The table of the structural kinds.

bool XDoc::RunStructuralUndoHandler(XUndoObject* record, bool undo) {
  XElement* element = record->itsElement;
  UndoStack* stack = undo ? itsUndoStack : itsRedoStack;
  auto refresh = [this](XElement* x) {
    RefreshElementLayer(x);
    RefreshLayersList(nullptr);
  };
  switch (record->itsKind) {
    case kUndoElementCreated: {
      const int32_t state = BeginChange();
      UndoElementState(record);
      EndChange(2, state);
      // An element others came to depend on stays, and the step with it.
      if (!IsLive(record->itsElement)) record->itsKind = kUndoElementDeleted;
      return true;
    }
    case kUndoElementDeleted:
      if (UndoInsertRemove(record, 0) != nullptr) record->itsKind = kUndoElementCreated;
      return true;
    case kUndoDrawingOrder: {
      const int32_t state = BeginChange();
      UndoReparent(record, true);
      RefreshLayersList(nullptr);
      EndChange(2, state);
      return true;
    }
    case kUndoSetkaExpansion:
      if (undo) {
        SelectElements(stack);
        const int32_t state = BeginChange();
        record->SwapSavedState();
        UndoLayerMoveGroup(record);
        CommitInspectorAndMarkChanged(element);
        refresh(element);
        DropCaches(element);
        EndChange(2, state);
      } else {
        const int32_t state = BeginChange();
        RedoLayerMoveBatch(record);
        record->SwapSavedState();
        CommitInspectorAndMarkChanged(element);
        refresh(element);
        EndChange(1, state);
      }
      return true;
    case kUndoDuplicate:
    case kUndoRecordsInserted:
      if (undo) {
        SelectElements(stack);
        const int32_t state = BeginChange();
        UndoLayerMoveGroup(record);
        refresh(element);
        DropCaches(element);
        EndChange(2, state);
      } else {
        const int32_t state = BeginChange();
        RedoLayerMoveBatch(record);
        refresh(element);
        EndChange(2, state);
      }
      return true;
    case kUndoNewLayer:
      if (undo) {
        SelectElements(stack);
        const int32_t state = BeginChange();
        UndoLayerMoveGroup(record);
        SetCurrentLayer(static_cast<XGodFather*>(element != nullptr && element->IsLayer() ? element : nullptr));
        refresh(nullptr);
        EndChange(2, state);
      } else {
        const int32_t state = BeginChange();
        RedoLayerMoveBatch(record);
        RefreshViews();
        RefreshLayersList(nullptr);
        EndChange(2, state);
      }
      return true;
    case kUndoLayerDeleted:
      if (undo) {
        const int32_t state = BeginChange();
        UndoLayerMoveBatch(record);
        RefreshViews();
        RefreshLayersList(nullptr);
        EndChange(2, state);
      } else {
        SelectElements(stack);
        const int32_t state = BeginChange();
        RedoLayerMoveGroup(record);
        SetCurrentLayer(static_cast<XGodFather*>(element != nullptr && element->IsLayer() ? element : nullptr));
        refresh(nullptr);
        EndChange(2, state);
      }
      return true;
    case kUndoImport: {
      SelectNone(nullptr);
      const int32_t state = BeginChange();
      if (undo)
        UndoLayerMoveGroup(record);
      else
        RedoLayerMoveBatch(record);
      SetCurrentLayer(static_cast<XGodFather*>(element != nullptr && element->IsLayer() ? element : nullptr));
      MarkAllLayersForRecalc();
      refresh(nullptr);
      EndChange(2, state);
      return true;
    }
    case kUndoReleased:
    case kUndoRemovedFromLayer:
      if (undo) {
        const int32_t state = BeginChange();
        UndoLayerMoveBatch(record);
        refresh(record->itsElement);
        EndChange(2, state);
      } else {
        SelectElements(stack);
        const int32_t state = BeginChange();
        XElement* layer = element != nullptr ? element->GetLayer() : nullptr;
        RedoLayerMoveGroup(record);
        refresh(layer);
        DropCaches(layer);
        EndChange(layer != nullptr && layer->IsLayerVisible() ? 2 : 1, state);
      }
      return true;
    case kUndoLayersMerged: {
      auto* layer = static_cast<XGodFather*>(element != nullptr && element->IsLayer() ? element : nullptr);
      SelectElements(stack);
      const int32_t state = BeginChange();
      // The layer's drawing chain belongs to the merge, not to its saved
      // options: the exchange leaves it.
      auto swapOptions = [record, layer] {
        if (layer == nullptr) return;
        XElement* first = layer->itsNextDrawn;
        record->SwapSavedState();
        layer->itsNextDrawn = first;
        NoteListRowsChanged();
      };
      if (undo) {
        swapOptions();
        UndoLayerMove(record, layer);
      } else {
        RedoLayerMove(record, layer);
        swapOptions();
      }
      if (layer != nullptr) {
        layer->InvalidateImagesUpwards();
        DropCaches(layer);
        SetCurrentLayer(layer);
      }
      refresh(layer);
      EndChange(2, state);
      return true;
    }
    case kUndoContainerMade:
      if (undo) {
        const int32_t state = BeginChange();
        UndoContainerBatch(record);
        UndoElementState(record);
        EndChange(2, state);
      } else {
        UndoInsertRemove(record, 2);
      }
      return true;
    case kUndoWrappedInFrame:
      if (undo) {
        UndoInsertRemove(record, 1);
      } else {
        const int32_t state = BeginChange();
        if (IsLive(element)) {
          // A container's members are drawn through it again (recalculating
          // one that shares nothing with them costs only time).
          element->MarkGroupForRecalc();
          if (element->ModifiesMembers()) element->MarkForRedrawWithMembers();
        }
        RedoContainerBatch(record);
        UndoElementState(record);
        EndChange(2, state);
      }
      return true;
    case kUndoSplit:
      if (undo)
        UndoSplit(record);
      else
        RedoSplit(record);
      return true;
    case kUndoJoin:
      if (undo)
        UndoJoin(record);
      else
        RedoJoin(record);
      return true;
    default:
      return false;
  }
}
