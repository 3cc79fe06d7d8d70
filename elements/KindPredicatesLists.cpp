// Image exceptions, image references and directed elements.
#include "elements/KindPredicatesLists.h"

#include <vector>

#include "elements/Element.h"
#include "elements/ImageRef.h"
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

int32_t FindPair(const CPtrArray<XImageReference>* list, const XElement* other, int32_t number) {
  if (list == nullptr) return 0;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const XImageReference* r = list->GetItem(i);
    if (r->element == other && r->number == number) return i;
  }
  return 0;
}

void RemovePairAt(XElement* element, int32_t index) {
  XImageReference* r = element->itsImageReferences->GetItem(index);
  element->itsImageReferences->RemoveAt(index);
  delete r;
  DropIfEmpty(&element->itsImageReferences);
}

void DeleteAllReferences(XElement* element) {
  if (element->itsImageReferences == nullptr) return;
  element->itsImageReferences->DeleteAll();
  delete element->itsImageReferences;
  element->itsImageReferences = nullptr;
}

}  // namespace

bool HasImageException(const XElement* element, const XElement* other) {
  return element->itsImageExceptions != nullptr && element->itsImageExceptions->Contains(other);
}

void AddImageException(XElement* element, XElement* other) {
  if (other == nullptr || HasImageException(element, other)) return;
  EnsureList(&element->itsImageExceptions)->Append(other);
}

void RemoveImageException(XElement* element, const XElement* other) {
  if (element->itsImageExceptions == nullptr) return;
  element->itsImageExceptions->Remove(other);
  DropIfEmpty(&element->itsImageExceptions);
}

bool ToggleImageException(XElement* element, XElement* other) {
  if (other == nullptr) return false;
  if (HasImageException(element, other)) {
    RemoveImageException(element, other);
  } else {
    AddImageException(element, other);
  }
  return true;
}

void CopyImageExceptionsFrom(XElement* element, const CPtrArray<XElement>* list) {
  const std::vector<XElement*> items = Snapshot(list);
  delete element->itsImageExceptions;
  element->itsImageExceptions = nullptr;
  for (XElement* other : items) {
    if (other == nullptr) continue;
    AddImageException(element, other);
    AddImageException(other, element);
  }
}

XElement* FindImageReference(const XElement* element, int32_t number) {
  return FindImageReferenceElement(element->itsImageReferences, number);
}

bool HasImageReference(const XElement* element, const XElement* other, int32_t number) {
  return FindPair(element->itsImageReferences, other, number) != 0;
}

void AddImageReference(XElement* element, XElement* other, int32_t number) {
  if (other == nullptr || HasImageReference(element, other, number)) return;
  AppendImageReference(EnsureList(&element->itsImageReferences), other, number);
}

void RemoveImageReference(XElement* element, const XElement* other, int32_t number) {
  CPtrArray<XImageReference>* list = element->itsImageReferences;
  if (list == nullptr) return;
  for (int32_t i = list->GetCount(); i >= 1; --i) {
    const XImageReference* r = list->GetItem(i);
    if (r->element == other && (number == 0 || r->number == number)) {
      RemovePairAt(element, i);
      list = element->itsImageReferences;
      if (list == nullptr) return;
    }
  }
}

bool ToggleImageReference(XElement* element, XElement* other, int32_t number) {
  if (other == nullptr) return false;
  const int32_t index = FindPair(element->itsImageReferences, other, number);
  if (index != 0) {
    RemovePairAt(element, index);
  } else {
    AddImageReference(element, other, number);
  }
  return true;
}

void RemoveAllImageReferences(XElement* element) {
  // Last to first. The entry leaves the list before the other element drops
  // its reference back, which for a reference to the element itself is this
  // same list.
  while (element->itsImageReferences != nullptr && element->itsImageReferences->GetCount() > 0) {
    const int32_t last = element->itsImageReferences->GetCount();
    XImageReference* r = element->itsImageReferences->GetItem(last);
    element->itsImageReferences->RemoveAt(last);
    if (r->element != nullptr) RemoveImageReference(r->element, element, r->number);
    delete r;
  }
  delete element->itsImageReferences;
  element->itsImageReferences = nullptr;
}

void CopyImageReferencesFrom(XElement* element, const CPtrArray<XImageReference>* list) {
  std::vector<std::pair<XElement*, int32_t>> pairs;
  if (list != nullptr) {
    for (int32_t i = 1; i <= list->GetCount(); ++i)
      pairs.emplace_back(list->GetItem(i)->element, list->GetItem(i)->number);
  }
  DeleteAllReferences(element);
  for (const auto& [other, number] : pairs) {
    AppendImageReference(EnsureList(&element->itsImageReferences), other, number);
    if (other != nullptr) AddImageReference(other, element, number);
  }
}

bool HasImageReferences(const XElement* element) {
  if (element->IsRefractionFont()) return false;
  return element->itsImageReferences != nullptr && element->itsImageReferences->GetCount() > 0;
}

bool IsImageUsed(const XElement* element) {
  const XElement* start = nullptr;
  if (element->IsRasterImage()) {
    start = element;
  } else if (element_links::IsInsideImageGroup(element)) {
    start = element_links::GetTopImageGroupParent(element);
  }
  if (start != nullptr && element_links::IsInsideImageMerge(start)) {
    start = element_links::GetTopImageMergeParent(start);
  }
  const XElement* from = start != nullptr ? start : element;
  for (const XElement* x = from->itsNextDrawn; x != nullptr; x = x->itsNextDrawn) {
    if (x->IsRefractionFont()) {
      if (HasImageReference(x, start, 0)) return true;
    } else if (x->ProducesSeveralPaths(1) && !HasImageException(x, start)) {
      return true;
    }
  }
  return false;
}

void AddDirectedElement(XElement* element, XElement* other) {
  if (other == nullptr) return;
  if (element->itsDirectedElements != nullptr && element->itsDirectedElements->Contains(other)) return;
  EnsureList(&element->itsDirectedElements)->Append(other);
}

void RemoveDirectedElement(XElement* element, const XElement* other) {
  if (element->itsDirectedElements == nullptr) return;
  element->itsDirectedElements->Remove(other);
  DropIfEmpty(&element->itsDirectedElements);
}

void CopyDirectedElementsFrom(XElement* element, const CPtrArray<XElement>* list) {
  const std::vector<XElement*> items = Snapshot(list);
  delete element->itsDirectedElements;
  element->itsDirectedElements = nullptr;
  for (XElement* other : items) {
    if (other == nullptr) continue;
    AddDirectedElement(element, other);
    other->itsDirective = element;
  }
}
