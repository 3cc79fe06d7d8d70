// The drawing chain of a layer: a singly linked list through itsNextDrawn
// that starts at the layer element and ends with a null link. Later elements
// are drawn later, in front. The members of a container stand before it; a
// container's block runs from its first member to itself and moves whole.
#include "elements/DrawingOrder.h"

#include <vector>

#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ElementWalks.h"
#include "foundation/PtrArray.h"

namespace {

// Calls fn on each element from start to the end of the chain until fn
// answers false; answers that element or null.
template <class Element, class Fn>
Element* WalkChain(Element* start, Fn&& fn) {
  return WalkLink(start, &XElement::itsNextDrawn, std::forward<Fn>(fn));
}

// The element of the chain from start whose next is the target; null.
XElement* FindPredecessor(XElement* start, const XElement* target) {
  if (target == nullptr) return nullptr;
  return WalkChain(start, [&](XElement* x) { return x->itsNextDrawn != target; });
}

// The elements of the layer's chain after the layer, in order.
std::vector<XElement*> ChainOf(const XElement* layer) {
  std::vector<XElement*> chain;
  if (layer == nullptr) return chain;
  WalkChain(layer->itsNextDrawn, [&](XElement* x) {
    chain.push_back(x);
    return true;
  });
  return chain;
}

}  // namespace

XElement* GetBlockStart(const XElement* element) {
  if (element == nullptr) return nullptr;
  if (element->IsContainer()) {
    XElement* first = element->GetFirstMember(element);
    if (first != nullptr) return first;
  }
  return const_cast<XElement*>(element);
}

// ---------------------------------------------------------------------------
// Walks.

XElement* XElement::GetFirstDrawn() const {
  const XElement* layer = GetLayer();
  return layer != nullptr ? layer->itsNextDrawn : nullptr;
}

XElement* XElement::GetLastDrawn() const {
  return LastAlongLink(const_cast<XElement*>(this), &XElement::itsNextDrawn);
}

XElement* XElement::GetPrevDrawn() const {
  XElement* layer = GetLayer();
  return layer != nullptr ? layer->FindPrevDrawn(this) : nullptr;
}

XElement* XElement::FindPrevDrawn(const XElement* target) const {
  return FindPredecessor(const_cast<XElement*>(this), target);
}

bool XElement::IsDrawnBefore(const XElement* other) const {
  return WalkChain(this, [&](const XElement* x) { return x != other; }) != nullptr;
}

bool XElement::IsInLayerChain() const {
  const XElement* layer = GetLayer();
  return layer != nullptr && layer->IsDrawnBefore(this);
}

void XElement::ForEachFromHereInDrawingOrder(ElementVisitor fn) const {
  WalkChain(const_cast<XElement*>(this), [&](XElement* x) {
    fn(x);
    return true;
  });
}

int32_t XElement::GetDrawingIndex() const {
  // Counting stops at this element; without it the whole chain is counted.
  int32_t index = 0;
  const XElement* layer = GetLayer();
  if (layer == nullptr) return 0;
  WalkChain(layer->itsNextDrawn, [&](const XElement* x) {
    ++index;
    return x != this;
  });
  return index;
}

bool XElement::LayerHasDrawableImage() const {
  const XElement* layer = GetLayer();
  if (layer == nullptr) return false;
  return WalkChain(layer, [](const XElement* x) { return !(x->IsRasterImage() && x->IsDrawable(1, nullptr, 0)); }) !=
         nullptr;
}

// ---------------------------------------------------------------------------
// Unlinking and appending.

XElement* XElement::UnlinkFromDrawingChain(XElement* blockStart) {
  XElement* layer = GetLayer();
  return layer != nullptr ? layer->UnlinkAfter(this, blockStart) : nullptr;
}

XElement* XElement::UnlinkAfter(XElement* target, XElement* blockStart) {
  if (target == nullptr) return nullptr;
  const XElement* start = blockStart != nullptr ? blockStart : target;
  XElement* last = this;
  XElement* predecessor = WalkChain(this, [&](XElement* x) {
    last = x;
    return x->itsNextDrawn != start;
  });
  if (predecessor == nullptr) return last;
  predecessor->itsNextDrawn = target->itsNextDrawn;
  NoteListRowsChanged();
  return predecessor;
}

void XElement::AppendToDrawingChain(XElement* blockStart) {
  XElement* layer = GetLayer();
  if (layer != nullptr) layer->AppendAfterLast(this, blockStart);
}

void XElement::AppendAfterLast(XElement* element, XElement* blockStart) {
  if (element == nullptr) return;
  XElement* last = GetLastDrawn();
  // A block that already ends the chain stays where it is: linking it after
  // itself would close the chain into a loop.
  if (last != element) {
    last->itsNextDrawn = blockStart != nullptr ? blockStart : element;
    element->itsNextDrawn = nullptr;
    NoteListRowsChanged();
  }
  element->SetGroupParent(nullptr);
}

void XElement::AppendAsLast(XElement* element) {
  XElement* last = GetLastDrawn();
  if (element != nullptr && last != element) {
    last->itsNextDrawn = element;
    NoteListRowsChanged();
  }
}

// ---------------------------------------------------------------------------
// Inserting.

void XElement::InsertIntoDrawingChain(XElement* after, XElement* blockStart, bool takeGroup) {
  if (after == nullptr) after = GetLayer();
  if (after == nullptr || after == this) return;
  XElement* start = blockStart != nullptr ? blockStart : this;
  if (after->itsNextDrawn != start) {
    itsNextDrawn = after->itsNextDrawn;
    after->itsNextDrawn = start;
    NoteListRowsChanged();
    if (takeGroup) SetGroupParent(after->itsGroupParent);
  } else if (takeGroup) {
    SetGroupParent(nullptr);
  }
}

void XElement::InsertBeforeKeepGroup(XElement* element, XElement* blockStart) {
  if (element != nullptr && itsNextDrawn == element) return;
  XElement* previous = element != nullptr ? element->GetPrevDrawn() : nullptr;
  if (previous == nullptr) {
    AppendToDrawingChain(blockStart);
    return;
  }
  InsertIntoDrawingChain(previous, blockStart, false);
}

void XElement::InsertBeforeElement(XElement* element, XElement* blockStart, bool into) {
  XElement* target = element;
  XElement* group = element != nullptr ? element->itsGroupParent : nullptr;
  if (element != nullptr && element->IsContainer()) {
    if (into || element->Expanded != 0) {
      group = element;
    } else {
      XElement* first = element->GetFirstMember(element);
      if (first != nullptr) target = first;
    }
  }
  XElement* previous = target != nullptr ? target->GetPrevDrawn() : nullptr;
  if (previous == nullptr) {
    AppendToDrawingChain(blockStart);
    return;
  }
  InsertIntoDrawingChain(previous, blockStart, false);
  SetGroupParent(group);
}

void XElement::SplitChainAtLayerChange() {
  const XElement* layer = GetLayer();
  WalkChain(this, [&](XElement* x) {
    XElement* next = x->itsNextDrawn;
    if (next == nullptr) return false;
    XElement* nextLayer = next->GetLayer();
    if (nextLayer == layer) return true;
    if (nextLayer != nullptr) nextLayer->itsNextDrawn = next;
    x->itsNextDrawn = nullptr;
    NoteListRowsChanged();
    return false;
  });
}

void XElement::InsertMissingIntoChain(XElement* after) {
  XElement* layer = GetLayer();
  if (layer == nullptr) return;
  XElement* lastInserted = after;
  layer->ForSelfThenEachDependant([&](XElement* x) {
    if (x == layer || x->IsInLayerChain()) return;
    XElement* group = x->itsGroupParent;
    if (group != nullptr && group->IsInLayerChain()) {
      x->InsertBeforeElement(group, nullptr, true);
      return;
    }
    x->InsertIntoDrawingChain(lastInserted, nullptr, true);
    lastInserted = x;
  });
}

void XElement::AppendMissingToChain() {
  XElement* layer = GetLayer();
  if (layer == nullptr) return;
  layer->ForEachDependantThenSelf([&](XElement* x) {
    if (x != layer && !x->IsInLayerChain()) x->AppendToDrawingChain(nullptr);
  });
}

// ---------------------------------------------------------------------------
// Moving blocks.

namespace {

// What every move does before the block is placed anew: the group parent is
// told, the pictures of the containers above and of the layer go stale, the
// layer's two caches are dropped, and the block leaves the chain.
XElement* StartMove(XElement* element) {
  element->NotifyGroupParentChanged();
  element->InvalidatePreviewUpwards();
  element->DeleteLayerCacheA();
  element->DeleteLayerCacheB();
  XElement* blockStart = GetBlockStart(element);
  element->UnlinkFromDrawingChain(blockStart);
  return blockStart;
}

}  // namespace

void XElement::MoveInDrawingOrder(XElement* target, XElement* group, int32_t clippingMaskMode,
                                  int32_t keyObjectMode) {
  XElement* blockStart = StartMove(this);
  XElement* previous = target != nullptr && target != this ? target->GetPrevDrawn() : nullptr;
  if (previous != nullptr) {
    InsertIntoDrawingChain(previous, blockStart, true);
    SetGroupParent(group);
  } else {
    AppendToDrawingChain(blockStart);
  }
  if (clippingMaskMode != 0) SetClippingMaskMode(clippingMaskMode, nullptr);
  if (keyObjectMode != 0) SetKeyObjectMode(keyObjectMode, nullptr);
}

namespace {

// The element a stacking command places the element against; null when the
// command has nothing to do.
XElement* StackingTarget(const XElement* element, int32_t command) {
  XElement* group = element->itsGroupParent;
  XElement* target = nullptr;
  switch (command) {
    case kCommandBringToFront:
      if (group == nullptr) return element->itsNextDrawn != nullptr ? element->GetLayer() : nullptr;
      return element->itsNextDrawn != group ? group : nullptr;
    case kCommandBringForward:
      target = element->FindNextWithGroupParent(group);
      break;
    case kCommandSendBackward:
      target = element->GetPrevLeafMemberOf(group);
      if (target != nullptr && target->IsLayer()) target = nullptr;
      break;
    case kCommandSendToBack:
      target = element->GetFirstMember(group);
      if (target != nullptr && target->IsUnderGroup(element)) target = nullptr;
      break;
    default:
      return nullptr;
  }
  return target != element ? target : nullptr;
}

}  // namespace

bool XElement::CanChangeDrawingOrder(int32_t command) const { return StackingTarget(this, command) != nullptr; }

void XElement::ChangeDrawingOrder(int32_t command) {
  XElement* target = StackingTarget(this, command);
  if (target == nullptr) return;
  XElement* group = itsGroupParent;
  // Placing the block may pass it through another container for a moment;
  // the mask roles it holds in its own group survive the move.
  const int32_t clippingMaskMode = GetClippingMaskMode();
  const int32_t keyObjectMode = GetKeyObjectMode();
  XElement* blockStart = StartMove(this);
  switch (command) {
    case kCommandBringToFront:
      if (group == nullptr) {
        AppendToDrawingChain(blockStart);
      } else {
        // Just before the group: its last member, whether the group is
        // expanded or not.
        InsertBeforeElement(group, blockStart, true);
      }
      break;
    case kCommandBringForward:
      InsertIntoDrawingChain(target, blockStart, true);
      break;
    default:  // backward and to the back
      InsertBeforeElement(target, blockStart, false);
      break;
  }
  SetGroupParent(group);
  if (clippingMaskMode != 0 && GetClippingMaskMode() == 0) SetClippingMaskMode(clippingMaskMode, nullptr);
  if (keyObjectMode != 0 && GetKeyObjectMode() == 0) SetKeyObjectMode(keyObjectMode, nullptr);
}

// ---------------------------------------------------------------------------
// Group members in the chain.

XElement* XElement::GetFirstMemberOf(const XElement* group) const {
  return WalkChain(GetFirstDrawn(), [&](const XElement* x) { return x->itsGroupParent != group; });
}

XElement* XElement::GetFirstMember(const XElement* group) const {
  return WalkChain(GetFirstDrawn(), [&](const XElement* x) { return x == group || !x->IsUnderGroup(group); });
}

bool XElement::IsFirstInGroupParent() const { return GetFirstMemberOf(itsGroupParent) == this; }

XElement* XElement::FindNextWithGroupParent(const XElement* group) const {
  if (this == group) return nullptr;
  return WalkChain(itsNextDrawn, [&](const XElement* x) { return x->itsGroupParent != group; });
}

XElement* XElement::GetNextMember(const XElement* group) const {
  if (this == group) return nullptr;
  return WalkChain(itsNextDrawn, [&](const XElement* x) { return x == group || !x->IsUnderGroup(group); });
}

XElement* XElement::GetPrevMemberOf(const XElement* group) const {
  const XElement* layer = GetLayer();
  if (layer == nullptr) return nullptr;
  // Backwards over the chain up to this element (the layer heads it).
  std::vector<XElement*> chain;
  chain.push_back(const_cast<XElement*>(layer));
  bool found = false;
  WalkChain(layer->itsNextDrawn, [&](XElement* x) {
    if (x == this) {
      found = true;
      return false;
    }
    chain.push_back(x);
    return true;
  });
  if (!found) return nullptr;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    XElement* x = *it;
    if (x->itsGroupParent == group) return x;
    if (x == group || !x->IsUnderGroup(group)) return nullptr;
  }
  return nullptr;
}

XElement* XElement::GetPrevLeafMemberOf(const XElement* group) const {
  XElement* previous = GetPrevMemberOf(group);
  if (previous != nullptr && previous->IsContainer()) return GetBlockStart(previous);
  return previous;
}

XElement* XElement::GetNextShownInList() const {
  return itsNextDrawn != nullptr ? itsNextDrawn->GetShownInList() : nullptr;
}

bool XElement::IsFirstShownInLayer() const {
  const XElement* layer = GetLayer();
  return layer != nullptr && layer->GetNextShownInList() == this;
}

int32_t XElement::CountMembers(const XElement* group) const {
  int32_t count = 0;
  for (XElement* x : ChainOf(GetLayer())) {
    if (x != group && x->IsUnderGroup(group) && !x->IsContainer()) ++count;
  }
  return count;
}

int32_t XElement::CountDrawableMembers(const XElement* group, int32_t scope) const {
  int32_t count = 0;
  for (XElement* x : ChainOf(GetLayer())) {
    if (x != group && x->IsUnderGroup(group) && !x->IsContainer() && x->IsDrawable(scope, group, 0)) ++count;
  }
  return count;
}

XElement* XElement::FindDrawingPositionForDependant(const XElement* element) const {
  if (itsDependants == nullptr || itsDependants->GetCount() == 0) return nullptr;
  const bool image = element != nullptr && element->IsRasterImage();
  // The element drawn last among this one and the dependants that pass.
  auto lastDrawnOf = [&](auto passes) {
    XElement* last = const_cast<XElement*>(this);
    bool any = false;
    for (int32_t i = 1; i <= itsDependants->GetCount(); ++i) {
      XElement* d = itsDependants->GetItem(i);
      if (d == nullptr || !passes(d)) continue;
      any = true;
      if (d != last && last->IsDrawnBefore(d)) last = d;
    }
    return std::pair<XElement*, bool>(last, any);
  };
  if (image) return lastDrawnOf([](const XElement* d) { return d->IsRasterImage(); }).first;
  auto [last, any] = lastDrawnOf([](const XElement* d) { return !d->IsPlacedImage(); });
  if (any) return last;
  return lastDrawnOf([](const XElement* d) { return d->IsPlacedImage(); }).first;
}
