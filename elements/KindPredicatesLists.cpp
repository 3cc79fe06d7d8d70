// The three lists by which an element refers to other elements for image
// influence and direction: image exceptions (elements whose images do not
// act on this one, and the reverse), image references ((element, number)
// pairs) and directed elements (elements whose itsDirective is this one).
// Every list is created on first use, thread-safe with block size 10, and
// deleted as soon as a removal leaves it empty, so an element without
// entries holds a null list.
#include <vector>

#include "elements/Element.h"
#include "elements/ImageRef.h"
#include "elements/ListRowsStamp.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"

namespace {

template <class T>
CPtrArray<T>* EnsureList(CPtrArray<T>** list) {
  if (*list == nullptr) *list = new CPtrArray<T>(10, true);
  return *list;
}

template <class T>
void DropIfEmpty(CPtrArray<T>** list) {
  if (*list != nullptr && (*list)->GetCount() == 0) {
    delete *list;
    *list = nullptr;
  }
}

// The items of a list, taken before the list is replaced (it may be the
// element's own).
std::vector<XElement*> Snapshot(const CPtrArray<XElement>* list) {
  std::vector<XElement*> items;
  if (list == nullptr) return items;
  for (int32_t i = 1; i <= list->GetCount(); ++i) items.push_back(list->GetItem(i));
  return items;
}

// Returns a position counted from 1, which leaves 0 free for not found. Number 0 is compared like
// any other: a search for (A,0) does not match (A,5).
int32_t FindPair(const CPtrArray<XImageReference>* list, const XElement* other, int32_t number) {
  if (list == nullptr) return 0;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const XImageReference* r = list->GetItem(i);
    if (r->element == other && r->number == number) return i;
  }
  return 0;
}

// The index must come from the current list, and the list itself is deleted when this was its last
// pair.
void RemovePairAt(XElement* element, int32_t index) {
  XImageReference* r = element->itsImageReferences->GetItem(index);
  element->itsImageReferences->RemoveAt(index);
  delete r;
  DropIfEmpty(&element->itsImageReferences);
}

// Clears this side only; RemoveAllImageReferences is the one that also removes the references
// back.
void DeleteAllReferences(XElement* element) {
  if (element->itsImageReferences == nullptr) return;
  element->itsImageReferences->DeleteAll();
  delete element->itsImageReferences;
  element->itsImageReferences = nullptr;
}

}  // namespace

bool XElement::HasImageException(const XElement* other) const {
  return itsImageExceptions != nullptr && itsImageExceptions->Contains(other);
}

void XElement::AddImageException(XElement* other) {
  if (other == nullptr || HasImageException(other)) return;
  EnsureList(&itsImageExceptions)->Append(other);
}

void XElement::RemoveImageException(const XElement* other) {
  if (itsImageExceptions == nullptr) return;
  itsImageExceptions->Remove(other);
  DropIfEmpty(&itsImageExceptions);
}

bool XElement::ToggleImageException(XElement* other) {
  if (other == nullptr) return false;
  if (HasImageException(other)) {
    RemoveImageException(other);
  } else {
    AddImageException(other);
  }
  return true;
}

void XElement::CopyImageExceptionsFrom(const CPtrArray<XElement>* list) {
  const std::vector<XElement*> items = Snapshot(list);
  delete itsImageExceptions;
  itsImageExceptions = nullptr;
  for (XElement* other : items) {
    if (other == nullptr) continue;
    AddImageException(other);
    other->AddImageException(this);
  }
}

XElement* XElement::FindImageReference(int32_t number) const {
  return FindImageReferenceElement(itsImageReferences, number);
}

bool XElement::HasImageReference(const XElement* other, int32_t number) const {
  return FindPair(itsImageReferences, other, number) != 0;
}

void XElement::AddImageReference(XElement* other, int32_t number) {
  if (other == nullptr || HasImageReference(other, number)) return;
  AppendImageReference(EnsureList(&itsImageReferences), other, number);
}

void XElement::RemoveImageReference(const XElement* other, int32_t number) {
  CPtrArray<XImageReference>* list = itsImageReferences;
  if (list == nullptr) return;
  // Going from the end, a removal shifts only entries already visited. For (A,1), (B,1), (A,2) and
  // number 0, index 3 goes first, then index 1. A number other than 0 removes every equal pair,
  // not just the first.
  for (int32_t i = list->GetCount(); i >= 1; --i) {
    const XImageReference* r = list->GetItem(i);
    if (r->element == other && (number == 0 || r->number == number)) {
      RemovePairAt(this, i);
      // Removing the last pair deletes the list and nulls the field, so the local pointer must be
      // refreshed before the next GetItem.
      list = itsImageReferences;
      if (list == nullptr) return;
    }
  }
}

bool XElement::ToggleImageReference(XElement* other, int32_t number) {
  if (other == nullptr) return false;
  // Only the exact pair toggles: with (A,1) present, toggling A with 2 adds a second pair. No
  // reference back is made or removed.
  const int32_t index = FindPair(itsImageReferences, other, number);
  if (index != 0) {
    RemovePairAt(this, index);
  } else {
    AddImageReference(other, number);
  }
  return true;
}

void XElement::RemoveAllImageReferences() {
  // Last to first. The entry leaves the list before the other element drops
  // its reference back, which for a reference to the element itself is this
  // same list.
  while (itsImageReferences != nullptr && itsImageReferences->GetCount() > 0) {
    // Read again on each pass, because the call below can shrink this list when an element refers
    // to itself.
    const int32_t last = itsImageReferences->GetCount();
    XImageReference* r = itsImageReferences->GetItem(last);
    itsImageReferences->RemoveAt(last);
    // A number of 0 removes every reference the other element has to this one. The pair is deleted
    // only afterwards because its fields are still read here.
    if (r->element != nullptr) r->element->RemoveImageReference(this, r->number);
    delete r;
  }
  // RemoveAt leaves an emptied list allocated; the field is null already if the call above dropped
  // it, and deleting null does nothing.
  delete itsImageReferences;
  itsImageReferences = nullptr;
}

void XElement::CopyImageReferencesFrom(const CPtrArray<XImageReference>* list) {
  std::vector<std::pair<XElement*, int32_t>> pairs;
  if (list != nullptr) {
    for (int32_t i = 1; i <= list->GetCount(); ++i)
      pairs.emplace_back(list->GetItem(i)->element, list->GetItem(i)->number);
  }
  DeleteAllReferences(this);
  for (const auto& [other, number] : pairs) {
    // No presence test on this side: given (B,1) twice, this list gets both, while B gets a single
    // (this,1).
    AppendImageReference(EnsureList(&itsImageReferences), other, number);
    if (other != nullptr) other->AddImageReference(this, number);
  }
}

bool XElement::HasImageReferences() const {
  // A refraction font answers false even with pairs in its list; IsImageUsed asks
  // HasImageReference directly for such elements.
  if (IsRefractionFont()) return false;
  return itsImageReferences != nullptr && itsImageReferences->GetCount() > 0;
}

bool XElement::IsImageUsed() const {
  const XElement* start = nullptr;
  if (IsRasterImage()) {
    start = this;
  } else if (IsInsideImageGroup()) {
    start = GetTopImageGroupParent();
  }
  // Tested after the group step, so an image in a group in a merge is judged by the merge's place
  // in the drawing chain.
  if (start != nullptr && start->IsInsideImageMerge()) {
    start = start->GetTopImageMergeParent();
  }
  const XElement* from = start != nullptr ? start : this;
  // The walk begins behind from. The predicate turns false at an element that uses the image: a
  // refraction font with the pair (start, 0), or another element producing several paths that does
  // not list start as an exception.
  return WalkLink(static_cast<const XElement*>(from->itsNextDrawn), &XElement::itsNextDrawn, [&](const XElement* x) {
           if (x->IsRefractionFont()) return !x->HasImageReference(start, 0);
           return !(x->ProducesSeveralPaths(1) && !x->HasImageException(start));
         }) != nullptr;
}

void XElement::AddDirectedElement(XElement* other) {
  if (other == nullptr) return;
  if (itsDirectedElements != nullptr && itsDirectedElements->Contains(other)) return;
  EnsureList(&itsDirectedElements)->Append(other);
}

void XElement::RemoveDirectedElement(const XElement* other) {
  if (itsDirectedElements == nullptr) return;
  itsDirectedElements->Remove(other);
  DropIfEmpty(&itsDirectedElements);
}

void XElement::CopyDirectedElementsFrom(const CPtrArray<XElement>* list) {
  const std::vector<XElement*> items = Snapshot(list);
  delete itsDirectedElements;
  itsDirectedElements = nullptr;
  for (XElement* other : items) {
    if (other == nullptr) continue;
    AddDirectedElement(other);
    // AddDirectedElement records one side only, so the link back is set here.
    other->itsDirective = this;
    NoteListRowsChanged();
  }
}
