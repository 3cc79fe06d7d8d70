/*
 * Adds, finds, removes and redirects (element, number) pairs in lists that own the pair objects
 * but not the elements they point to. Scans run from index 1 to GetCount, and lookups settle on
 * the first match. Number 0 matches every number when removing or testing, yet
 * FindImageReferenceElement compares it as a plain value.
 */
#include "elements/ImageRef.h"

#include "foundation/PtrArray.h"

SPIRELLE_REGISTER_CLASS(XImageReference)

XImageReference::XImageReference(const XImageReference* other) {
  if (other != nullptr) {
    element = other->element;
    number = other->number;
  }
}

XImageReference::~XImageReference() = default;

void XImageReference::Set(XElement* e, int32_t n) {
  element = e;
  number = n;
}

// A source whose element is null is still copied, unlike in AppendImageReference, which refuses a
// null element.
void AppendImageReferenceCopy(CPtrArray<XImageReference>* list, const XImageReference* reference) {
  if (list == nullptr || reference == nullptr) return;
  list->Append(new XImageReference(reference));
}

void AppendImageReference(CPtrArray<XImageReference>* list, XElement* element, int32_t number) {
  if (list == nullptr || element == nullptr) return;
  auto* reference = new XImageReference();
  reference->Set(element, number);
  list->Append(reference);
}

void RemoveImageReferences(CPtrArray<XImageReference>* list, const XElement* element, int32_t number) {
  if (list == nullptr || element == nullptr) return;
  // With (A,1), (A,2), (B,1) and number 0, slot 1 is emptied twice before i steps past B.
  for (int32_t i = 1; i <= list->GetCount();) {
    XImageReference* reference = list->GetItem(i);
    if (reference != nullptr && reference->element == element && (number == 0 || reference->number == number)) {
      list->RemoveAt(i);
      delete reference;
      if (number != 0) return;
      continue;  // the next entry moved into slot i
    }
    ++i;
  }
}

bool ContainsImageReference(const CPtrArray<XImageReference>* list, const XElement* element, int32_t number) {
  if (list == nullptr || element == nullptr) return false;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const XImageReference* reference = list->GetItem(i);
    if (reference != nullptr && reference->element == element && (number == 0 || reference->number == number))
      return true;
  }
  return false;
}

XElement* FindImageReferenceElement(const CPtrArray<XImageReference>* list, int32_t number) {
  if (list == nullptr) return nullptr;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const XImageReference* reference = list->GetItem(i);
    // A match holding a null element also yields null, so null does not prove that the number is
    // absent.
    if (reference != nullptr && reference->number == number) return reference->element;
  }
  return nullptr;
}

void RetargetImageReferences(CPtrArray<XImageReference>* list, const XElement* oldElement, XElement* newElement) {
  if (list == nullptr || oldElement == nullptr) return;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XImageReference* reference = list->GetItem(i);
    // A null newElement is stored as is, and pairs that become equal are not merged.
    if (reference != nullptr && reference->element == oldElement) reference->element = newElement;
  }
}
