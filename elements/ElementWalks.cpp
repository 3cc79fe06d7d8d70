#include "elements/ElementWalks.h"

#include "elements/Element.h"

namespace {

// Levels of the recursion over the ancestor tree running on this thread.
// Worker threads recalculate private copies at the same time, so the count
// is the thread's own.
thread_local int32_t tTreeDepth = 0;

}  // namespace

XElement* GetTreeRoot(const XElement* element) {
  if (element == nullptr) return nullptr;
  return LastAlongLink(const_cast<XElement*>(element), &XElement::itsAncestor);
}

TreeDepthGuard::TreeDepthGuard() { ++tTreeDepth; }

TreeDepthGuard::~TreeDepthGuard() { --tTreeDepth; }

bool TreeDepthGuard::TooDeep() const { return tTreeDepth > kMaxTreeDepth; }
