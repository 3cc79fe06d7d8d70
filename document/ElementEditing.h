#pragma once
// Element editing helpers shared by the document's editing operations.
#include <cstdint>

class XElement;

// A new element of exactly the element's class with a copy of it, built on
// the same ancestor: registered with its directive, image exceptions and
// image references, without dependants, mask modes or directed elements,
// and in no drawing chain. Null when the class cannot be made.
XElement* CloneElement(const XElement* element);
// The item of list 2022 that names a duplicate of the element's kind.
int32_t DuplicateStepName(const XElement* element);
// A drawn range as a split of a closed path takes it: the length at most
// 100 percent, the start from 0 up to (not including) 100.
void NormaliseDrawnRange(XElement* element);
