// Image references: an element together with a number, kept by elements in
// lists (itsImageReferences). An element and the element it refers to keep
// matching references to each other.
#pragma once

#include <cstdint>

#include "foundation/ClassInfo.h"

template <class T>
class CPtrArray;
class XElement;

class XImageReference {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XImageReference() = default;
  // Copies element and number; the empty reference for null.
  explicit XImageReference(const XImageReference* other);
  virtual ~XImageReference();

  XImageReference(const XImageReference&) = delete;
  XImageReference& operator=(const XImageReference&) = delete;

  virtual void Set(XElement* element, int32_t number);

  // Fields, in order.
  XElement* element = nullptr;  // not owned
  int32_t number = 0;
};

// Operations on a list that owns its references. Each does nothing when the
// list, or a required element, is missing.

// Appends a new reference with the same element and number.
void AppendImageReferenceCopy(CPtrArray<XImageReference>* list, const XImageReference* reference);
void AppendImageReference(CPtrArray<XImageReference>* list, XElement* element, int32_t number);
// Removes and deletes the references to the element: with a number other
// than 0 only the first one with that number; with 0 every one.
void RemoveImageReferences(CPtrArray<XImageReference>* list, const XElement* element, int32_t number);
// True when a reference to the element has that number (any number for 0).
bool ContainsImageReference(const CPtrArray<XImageReference>* list, const XElement* element, int32_t number);
// The element of the first reference with that number; null when none.
XElement* FindImageReferenceElement(const CPtrArray<XImageReference>* list, int32_t number);
// Every reference to the old element is pointed at the new one.
void RetargetImageReferences(CPtrArray<XImageReference>* list, const XElement* oldElement, XElement* newElement);
