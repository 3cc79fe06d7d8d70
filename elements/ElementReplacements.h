// Old elements and the elements that take their place, so that many links
// are re-targeted in one walk over their holders (the undo records) rather
// than one walk per element.
#pragma once

#include <unordered_map>

class XElement;

class ElementReplacements {
 public:
  // An element replaced by itself or a null old element is not kept; a
  // null new element means the entries of the old one go.
  void Add(const XElement* oldElement, XElement* newElement) {
    if (oldElement != nullptr && oldElement != newElement) itsMap[oldElement] = newElement;
  }
  bool IsEmpty() const { return itsMap.empty(); }
  // True when the element is replaced, with what takes its place.
  bool Find(const XElement* element, XElement** newElement) const {
    if (element == nullptr) return false;
    const auto found = itsMap.find(element);
    if (found == itsMap.end()) return false;
    *newElement = found->second;
    return true;
  }

 private:
  std::unordered_map<const XElement*, XElement*> itsMap;
};
