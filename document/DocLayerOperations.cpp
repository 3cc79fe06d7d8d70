// Layer operations: new, copied, deleted and merged layers, the release of
// the primary selected element, the names of new and copied layers, and the
// questions about the layer list.
#include <memory>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/LayerInfo.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ElementReplacements.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// Names of the steps (list 2022).
constexpr int32_t kStepNewLayerMember = 6;
constexpr int32_t kStepReleased = 38;
constexpr int32_t kStepDuplicateLayer = 39;
constexpr int32_t kStepDeleteLayer = 40;
constexpr int32_t kStepNewLayer = 45;
constexpr int32_t kStepMergeLayer = 49;
constexpr int32_t kStepMergeAll = 50;
// The suffix of a copied layer's name (list 2302).
constexpr int32_t kLayerCopySuffixItem = 3;

// A missing layer or a layer without a dependants list counts as 0, so callers can loop on the
// result without checks of their own.
int32_t TopLevelCount(const XElement* layer) {
  return layer != nullptr && layer->itsDependants != nullptr ? layer->itsDependants->GetCount() : 0;
}

// A visible layer always qualifies. An invisible one qualifies too when the shell gives no
// IncludeInvisibleLayers service or when that service answers true.
bool IsExported(const XGodFather* layer) {
  if (layer->IsLayerVisible()) return true;
  const DocumentShellServices& shell = GetDocumentShellServices();
  return shell.IncludeInvisibleLayers == nullptr || shell.IncludeInvisibleLayers();
}

// From the record under the newest one down, over the unbroken run of
// kind-9 records: the element each names (before it is re-targeted).
template <class Visit>
void ForEachMemberUnderTop(CPtrArray<XUndoObject>* stack, Visit visit) {
  if (stack == nullptr) return;
  // The list counts from 1, so GetCount() - 1 skips the newest record, which the callers have just
  // added to close the subtree's records. With five records the walk starts at 4; with one it
  // doesn't run. It stops at the first record of another kind, so records of earlier steps below
  // that stay untouched.
  for (int32_t i = stack->GetCount() - 1; i >= 1; --i) {
    XUndoObject* record = stack->GetItem(i);
    if (record == nullptr || record->itsKind != kUndoLayerMember) break;
    visit(record);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Names.

void XDoc::MakeNewLayerName(xCFStringHandler* out) {
  if (out == nullptr) return;
  // Numbers are tried from 1 upwards until no layer bears the name, so a gap is filled first: with
  // 1 and 3 taken, the result is 2. Without a layer list nothing is found and the first try
  // stands.
  for (int32_t n = 1;; ++n) {
    out->Clear();
    out->SetResString(kLayerNamesList, kLayerBaseNameItem);
    out->AppendSpace();
    out->AppendNumber(0, true, n);
    if (FindLayerByName(out) == nullptr) return;
  }
}

// Builds base, suffix and, where needed, a number. With S as the suffix, a copy of "Sky" tries
// "Sky S", then "Sky S 2", "Sky S 3" and so on. When the source already ends in the suffix, that
// is cut off and the numbers start at 2, so "Sky S" gives "Sky S 2" rather than "Sky S S".
void XDoc::MakeLayerCopyName(xCFStringHandler* out, const xCFStringHandler* sourceName) {
  if (out == nullptr) return;
  xCFStringHandler base;
  if (sourceName != nullptr) base.Assign(sourceName);
  base.TrimTrailing(true);
  xCFStringHandler suffix;
  suffix.SetResString(kLayerNamesList, kLayerCopySuffixItem);
  // A copy of a copy is numbered on from the same base.
  int32_t k = base.RemoveNumberedSuffix(suffix.GetCFString()) ? 2 : 0;
  for (;;) {
    out->Assign(&base);
    out->AppendSpace();
    out->Append(&suffix);
    if (k > 0) {
      out->AppendSpace();
      out->AppendNumber(0, true, k);
    }
    if (FindLayerByName(out) == nullptr) return;
    // The step from 0 goes to 2, since the unnumbered name counts as the first copy.
    k = k == 0 ? 2 : k + 1;
  }
}

// The walk goes up from item 1, so of several layers with the same name the one with the lowest
// index is returned.
XGodFather* XDoc::FindLayerByName(const xCFStringHandler* name) {
  if (name == nullptr || itsLayers == nullptr) return nullptr;
  xCFStringHandler layerName;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr) continue;
    layer->GetLayerName(&layerName, false);
    if (layerName.GetCFString().Equals(name->GetCFString())) return layer;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Positions.

int32_t XDoc::HasLayer(const XElement* layer) const {
  // The result is a position in the list, not a yes or no. A null layer or an empty list gives 1,
  // so a caller that needs a real membership test must use Contains instead, as MergeAllLayers
  // does.
  if (layer == nullptr || itsLayers == nullptr || itsLayers->GetCount() == 0) return 1;
  return itsLayers->GetIndexOf(layer);
}

// "Before" means one place higher in the list, which is the layer drawn above; GetLayerAfter goes
// one place lower. An element outside the listed layers gives null.
XGodFather* XDoc::GetLayerBefore(const XElement* element) {
  if (element == nullptr || itsLayers == nullptr) return nullptr;
  const int32_t index = itsLayers->GetIndexOf(element->GetLayer());
  return index > 0 ? itsLayers->GetItem(index + 1) : nullptr;
}

XGodFather* XDoc::GetLayerAfter(const XElement* element) {
  if (element == nullptr || itsLayers == nullptr) return nullptr;
  const int32_t index = itsLayers->GetIndexOf(element->GetLayer());
  // Index 1 is the bottom layer and has nothing below it, hence the test against 1 rather than 0.
  return index > 1 ? itsLayers->GetItem(index - 1) : nullptr;
}

void XDoc::InsertLayerBefore(XGodFather* layer, const XElement* neighbour) {
  if (layer == nullptr || itsLayers == nullptr || itsLayers->GetCount() == 0) return;
  if (neighbour == nullptr) {
    itsLayers->MoveToFirst(layer);
    return;
  }
  const XElement* other = neighbour->GetLayer();
  if (other == nullptr || other == layer) return;
  // A higher index lies above, so placing the layer before its neighbour means moving it behind
  // that neighbour in the list. This is a move, so the layer must already be in the list.
  itsLayers->MoveItemAfter(layer, other);
}

void XDoc::InsertLayerAfter(XGodFather* layer, const XElement* neighbour) {
  if (layer == nullptr || itsLayers == nullptr || itsLayers->GetCount() == 0) return;
  if (neighbour == nullptr) {
    itsLayers->MoveToLast(layer);
    return;
  }
  const XElement* other = neighbour->GetLayer();
  if (other == nullptr || other == layer) return;
  itsLayers->MoveItemBefore(layer, other);
}

// ---------------------------------------------------------------------------
// Counting and the flags text.

int32_t XDoc::CountLayers(bool all) {
  if (itsLayers == nullptr) return 0;
  if (all) return itsLayers->GetCount();
  int32_t count = 0;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    const XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && IsExported(layer)) ++count;
  }
  return count;
}

// True as soon as one layer that counts has at least one top-level element; empty layers are
// passed over.
bool XDoc::HasLayerMatching(bool all) {
  if (itsLayers == nullptr) return false;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    const XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && (all || IsExported(layer)) && TopLevelCount(layer) > 0) return true;
  }
  return false;
}

// Writes one digit per layer, from the top layer down: 1 for visible, 2 for preview and 4 for
// enabled, added together. A visible, enabled layer without preview gives '5'. Layers left out by
// the filter take no digit, so positions match list places only when all is true. The buffer must
// hold kLayerFlagsMaxDigits characters and the closing zero.
void XDoc::GetLayerFlagsString(char* out, bool all) {
  if (out == nullptr) return;
  int32_t length = 0;
  // Layers beyond the buffer's digits are left out rather than written
  // past its end.
  for (int32_t i = itsLayers != nullptr ? itsLayers->GetCount() : 0; i >= 1 && length < kLayerFlagsMaxDigits; --i) {
    const XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || (!all && !IsExported(layer))) continue;
    out[length++] = static_cast<char>('0' + (layer->IsLayerVisible() ? 1 : 0) + (layer->IsLayerPreview() ? 2 : 0) +
                                      (layer->IsLayerEnabled() ? 4 : 0));
  }
  out[length] = '\0';
}

// ---------------------------------------------------------------------------
// New, copied and deleted layers.

void XDoc::NewLayer() {
  if (itsLayers == nullptr) return;
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  auto* layer = new XGodFather();
  layer->SetDocument(this);
  xCFStringHandler name;
  // The name is chosen before the layer joins the list, so the search compares it with the other
  // layers only.
  MakeNewLayerName(&name);
  layer->SetLayerName(&name);
  XGodFather* previous = itsCurrentLayer;
  // The new layer goes directly above the current one, or to the top when there is no current
  // layer in the list.
  if (previous != nullptr && itsLayers->Contains(previous))
    itsLayers->InsertAfter(layer, previous);
  else
    itsLayers->Append(layer);
  SetCurrentLayer(layer);
  // Recorded after the insertion, because HasLayer must give the place the layer now has. The
  // kUndoNewLayer record follows as the newest one and carries the layer that was current before.
  RecordUndoWithInts(layer, kUndoLayerMember, kUndoStepNames, kStepNewLayerMember, layer, 0, HasLayer(layer), 0, 0);
  RecordUndoForElement(nullptr, kUndoNewLayer, kUndoStepNames, kStepNewLayer, previous, 0, 0, 0, 0);
  RefreshElementLayer(nullptr);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

// Returns null when the file services offer no such function; DuplicateLayer then adds no layer
// but still closes its change.
XGodFather* XDoc::InsertLayerRecords(XGodFather* layer) {
  const DocumentFileServices& file = GetDocumentFileServices();
  if (layer == nullptr || file.InsertLayerRecords == nullptr) return nullptr;
  return file.InsertLayerRecords(this, layer);
}

void XDoc::DuplicateLayer(XGodFather* source, bool rename, XElement* neighbour, bool above) {
  if (itsLayers == nullptr || source == nullptr) return;
  XGodFather* previous = itsCurrentLayer;
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  XGodFather* copy = InsertLayerRecords(source);
  if (copy != nullptr) {
    copy->SetDocument(this);
    if (rename) {
      xCFStringHandler sourceName, name;
      source->GetLayerName(&sourceName, false);
      MakeLayerCopyName(&name, &sourceName);
      copy->SetLayerName(&name);
    }
    // The copy is appended first because the two insert methods only move layers that are already
    // listed. If they find no other layer to place it by, it stays at the end.
    itsLayers->Append(copy);
    if (above)
      InsertLayerBefore(copy, neighbour);
    else
      InsertLayerAfter(copy, neighbour);
    RecordUndoForElement(nullptr, kUndoNewLayer, kUndoStepNames, kStepDuplicateLayer, previous, 0, 0, 0, 0);
    copy->MarkChanged(0);
    SetCurrentLayer(copy);
    RefreshElementLayer(nullptr);
    RefreshLayersList(nullptr);
  }
  EndChange(2, state);
}

void XDoc::DeleteCurrentLayer() {
  XGodFather* layer = itsCurrentLayer;
  if (itsLayers == nullptr || itsLayers->GetCount() < 2 || layer == nullptr) return;
  // The successor is chosen while the layer is still listed. It is the layer below or, for the
  // bottom layer, item 2, which exists because at least two layers are required.
  XGodFather* next = GetLayerAfter(layer);
  if (next == nullptr) next = itsLayers->GetItem(2);
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  // The subtree is recorded first and the kUndoLayerDeleted record put on top, since
  // ForEachMemberUnderTop expects exactly one newer record above the members.
  layer->RecordUndoForSubtree(&itsMarksUndo);
  RecordUndoForElement(nullptr, kUndoLayerDeleted, kUndoStepNames, kStepDeleteLayer, next, 0, 0, 0, 0);
  // Every record names the saved copies from now on, never the elements
  // about to be deleted.
  ElementReplacements replacements;
  ForEachMemberUnderTop(itsUndoStack, [&](XUndoObject* record) {
    // Records that already name a saved copy need no replacement.
    if (record->itsElement != nullptr && !record->itsElement->IsUndoCopy())
      replacements.Add(record->itsElement, record->itsSavedCopy);
  });
  // The pairs are collected first and applied afterwards, because the replacement changes the
  // itsElement fields the walk reads. It must come before the delete, or the records would keep
  // pointers to freed elements.
  ReplaceElementsInUndo(replacements);
  itsLayers->Remove(layer);
  // A pointer kept for the name edit would otherwise outlive the layer.
  if (itsLayerInNameEdit == layer) itsLayerInNameEdit = nullptr;
  delete layer;
  SetCurrentLayer(next);
  RefreshElementLayer(nullptr);
  RefreshLayersList(nullptr);
  EndChange(2, state);
}

// ---------------------------------------------------------------------------
// Merging.

namespace {

// The other layer's top-level elements join the current layer (recorded
// one by one), then the other layer itself is recorded with its place and
// leaves the list, and its drawing chain joins the current one: below the
// current layer's own elements when it lay below (after the lower layers
// merged before it, so that the list's drawing order is kept), after them
// when it lay above. The other layer is deleted.
struct MergeState {
  XGodFather* current;
  int32_t ownCount;            // the current layer's top-level elements before merging
  // Null until a lower layer with a drawing chain has been merged; empty layers leave it as it is.
  XElement* lowerTail;         // the last element of the lower layers merged so far
  // Not owned here; the merging method keeps it alive until FinishMerge returns.
  XLayerInfoObj* mergedInfo;
};

void MergeOneLayer(XDoc* doc, MergeState* merge, XGodFather* other, bool below, int32_t nameItem) {
  XGodFather* current = merge->current;
  // The merged info starts as the current layer's own, and these flags are only ever switched on:
  // the result is visible or enabled if any of the merged layers was.
  if (other->IsLayerVisible()) merge->mergedInfo->SetVisible(1);
  if (other->IsLayerEnabled()) merge->mergedInfo->SetEnabled(1);
  // Item 1 is taken each time while the count falls, so the loop ends only because moving the
  // element to the current layer takes it out of the other layer's list.
  for (int32_t i = 1; TopLevelCount(other) > 0; ++i) {
    XElement* element = other->itsDependants->GetItem(1);
    // Recorded before the move, while GetIndexInAncestor still gives the old place.
    doc->RecordUndoWithInts(element, kUndoLayerMember, kUndoStepNames, nameItem, element, 0,
                            element->GetIndexInAncestor(), 0, 0);
    element->SetAncestor(current);
    // Places run from the top down, opposite to the drawing order. With three own elements, two
    // from a lower layer take places 4 and 5; the next lower layer merged lies higher and takes 4
    // and 5 in turn, ahead of them. Elements from above go in front, from place 1.
    element->SetIndexInAncestor(below ? merge->ownCount + i : i);
  }
  doc->RecordUndoWithInts(other, kUndoLayerMember, kUndoStepNames, nameItem, other, 0, doc->HasLayer(other), 0, 0);
  // The record just added holds the saved copy of the other layer. All records are pointed to that
  // copy before the layer is deleted below.
  XUndoObject* newest = doc->itsUndoStack->GetItem(doc->itsUndoStack->GetCount());
  doc->ReplaceElementInUndo(other, newest->itsSavedCopy);
  doc->itsLayers->Remove(other);
  if (doc->itsLayerInNameEdit == other) doc->itsLayerInNameEdit = nullptr;
  XElement* first = other->itsNextDrawn;
  // The chain is cut from the layer before the delete, as its elements now belong to the current
  // layer.
  other->itsNextDrawn = nullptr;
  NoteListRowsChanged();
  if (first != nullptr) {
    XElement* last = first->GetLastDrawn();
    if (below) {
      // The first lower chain goes directly behind the current layer, later ones behind the
      // previous lower chain. With own element c, then a1 and a2 from layer 1 and b from layer 2,
      // the chain becomes current, a1, a2, b, c.
      XElement* before = merge->lowerTail != nullptr ? merge->lowerTail : current;
      last->itsNextDrawn = before->itsNextDrawn;
      before->itsNextDrawn = first;
      NoteListRowsChanged();
      merge->lowerTail = last;
    } else {
      current->AppendAsLast(first);
    }
  }
  delete other;
}

void FinishMerge(XDoc* doc, MergeState* merge, int32_t state, int32_t nameItem) {
  XGodFather* current = merge->current;
  // This record closes the step on top of the member records and is made before the new layer info
  // is set.
  doc->RecordUndoWithInts(current, kUndoLayersMerged, kUndoStepNames, nameItem, current, 0, 0, 0, 0);
  current->SetLayerInfo(merge->mergedInfo);
  // The layer's pictures are invalidated with the element thumbnails.
  current->DeleteLayerCacheA();
  current->DeleteLayerCacheB();
  doc->RefreshElementLayer(current);
  doc->RefreshLayersList(nullptr);
  doc->EndChange(2, state);
}

}  // namespace

void XDoc::MergeLayerWithNeighbour() {
  XGodFather* current = itsCurrentLayer;
  if (itsLayers == nullptr || itsLayers->GetCount() < 2 || current == nullptr) return;
  auto merged = std::make_unique<XLayerInfoObj>();
  current->GetLayerInfo(merged.get());
  XGodFather* other = GetLayerAfter(current);
  const bool below = other != nullptr;
  // The layer below is preferred; the bottom layer merges with the one above it. The return for no
  // neighbour comes before BeginChange, so no change is left open.
  if (other == nullptr) other = GetLayerBefore(current);
  if (other == nullptr) return;
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  MergeState merge{current, TopLevelCount(current), nullptr, merged.get()};
  MergeOneLayer(this, &merge, other, below, kStepMergeLayer);
  FinishMerge(this, &merge, state, kStepMergeLayer);
}

void XDoc::MergeAllLayers() {
  XGodFather* current = itsCurrentLayer;
  if (itsLayers == nullptr || itsLayers->GetCount() < 2 || current == nullptr) return;
  if (!itsLayers->Contains(current)) return;
  auto merged = std::make_unique<XLayerInfoObj>();
  current->GetLayerInfo(merged.get());
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  MergeState merge{current, TopLevelCount(current), nullptr, merged.get()};
  // The number of rounds is fixed beforehand because each merge shortens the list.
  const int32_t rounds = itsLayers->GetCount();
  bool above = false;
  // The index stays put after a merge, since the next layer moves into the freed place. With four
  // layers and the third current, items 1 and 1 are merged as lower layers, then the current layer
  // is met at 1 and the index goes to 2, where the last one is merged as lying above.
  for (int32_t round = 0, i = 1; round < rounds && i <= itsLayers->GetCount(); ++round) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == current) {
      above = true;
      ++i;
      continue;
    }
    MergeOneLayer(this, &merge, layer, !above, kStepMergeLayer);
  }
  FinishMerge(this, &merge, state, kStepMergeAll);
}

// ---------------------------------------------------------------------------
// Releasing the primary selected element.

void XDoc::ReleaseSelectedElement() {
  XElement* element = GetFirstSelected();
  // All refusals come before the selection is cleared and the change begun, so a refused call
  // leaves both as they were.
  if (element == nullptr || element->HasMarkedDependentsOfSelf() || element->IsInsideArtwork() ||
      element->IsInsidePathsCollection() || element->IsLayerLocked() || SyncLockState())
    return;
  // Fetched now because the element is gone by the time the layer is refreshed.
  XElement* layer = element->GetLayer();
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  element->RecordUndoForSubtree(&itsMarksUndo);
  RecordUndoForElement(nullptr, kUndoReleased, kUndoStepNames, kStepReleased, element, 0, 0, 0, 0);
  ElementReplacements replacements;
  ForEachMemberUnderTop(itsUndoStack, [&](XUndoObject* record) {
    XElement* member = record->itsElement;
    if (member == nullptr || member->IsUndoCopy()) return;
    // Each member is notified while it still exists and its record still names it; the replacement
    // by saved copies follows after the walk.
    member->NotifyGroupParentChanged();
    // Its preview is invalidated upwards with the element thumbnails.
    replacements.Add(member, record->itsSavedCopy);
  });
  ReplaceElementsInUndo(replacements);
  element->MarkChanged(0);
  element->NotifyGroupParentChanged();
  element->DeleteLayerCacheA();
  element->DeleteLayerCacheB();
  delete element;
  RefreshElementLayer(layer);
  RefreshLayersList(nullptr);
  // The stronger value 2 is passed only when the element's layer is visible, otherwise 1.
  EndChange(layer != nullptr && layer->IsLayerVisible() ? 2 : 1, state);
}
