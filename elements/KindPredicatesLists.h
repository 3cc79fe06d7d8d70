// The three lists by which an element refers to other elements for image
// influence and direction: image exceptions (elements whose images do not
// act on this one, and the reverse), image references ((element, number)
// pairs) and directed elements (elements whose itsDirective is this one).
// Every list is created on first use, thread-safe with block size 10, and
// deleted as soon as a removal leaves it empty, so an element without
// entries holds a null list.
//
// These are element operations; each takes the element first.
#pragma once

#include <cstdint>

template <class T>
class CPtrArray;
class XElement;
class XImageReference;

// --- image exceptions
bool HasImageException(const XElement* element, const XElement* other);
// Appends unless null or present.
void AddImageException(XElement* element, XElement* other);
void RemoveImageException(XElement* element, const XElement* other);
// Removes when present, else appends; false only for null.
bool ToggleImageException(XElement* element, XElement* other);
// Replaces the list: every element of the given list is an exception here,
// and this element becomes one of each of them.
void CopyImageExceptionsFrom(XElement* element, const CPtrArray<XElement>* list);

// --- image references
// The element of the reference with that number; null when none.
XElement* FindImageReference(const XElement* element, int32_t number);
// The exact pair is in the list.
bool HasImageReference(const XElement* element, const XElement* other, int32_t number);
// Appends the pair unless null or present.
void AddImageReference(XElement* element, XElement* other, int32_t number);
// Removes the references to other with that number; number 0 removes every
// reference to other.
void RemoveImageReference(XElement* element, const XElement* other, int32_t number);
bool ToggleImageReference(XElement* element, XElement* other, int32_t number);
// Removes every reference, and each referenced element's reference back.
void RemoveAllImageReferences(XElement* element);
// Replaces the references by copies of the given ones; each referenced
// element gets a reference back.
void CopyImageReferencesFrom(XElement* element, const CPtrArray<XImageReference>* list);
// False for refraction fonts; else some reference exists.
bool HasImageReferences(const XElement* element);
// Whether this raster image (or the image group or merge that holds the
// element) is still drawn or referenced by something drawn after it.
bool IsImageUsed(const XElement* element);

// --- directed elements
void AddDirectedElement(XElement* element, XElement* other);
void RemoveDirectedElement(XElement* element, const XElement* other);
// Replaces the list; each element of the given list takes this element as
// its directive.
void CopyDirectedElementsFrom(XElement* element, const CPtrArray<XElement>* list);
