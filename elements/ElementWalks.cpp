#include "elements/ElementWalks.h"

#include <array>
#include <unordered_set>
#include <vector>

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

bool WouldCloseAncestorLoop(const XElement* element, const XElement* candidate) {
  if (element == nullptr || candidate == nullptr) return false;
  if (candidate == element) return true;
  auto links = [](const XElement* x) {
    return std::array<const XElement*, 3>{x->itsAncestor, x->itsAncestor2, x->itsDirective};
  };
  // Most candidates link nowhere yet (a layer's records are linked from the
  // last to the first, and an element's ancestors come before it).
  const auto first = links(candidate);
  if (first[0] == nullptr && first[1] == nullptr && first[2] == nullptr) return false;
  std::vector<const XElement*> pending{candidate};
  std::unordered_set<const XElement*> seen{candidate};
  while (!pending.empty()) {
    const XElement* x = pending.back();
    pending.pop_back();
    for (const XElement* next : links(x)) {
      if (next == nullptr) continue;
      if (next == element) return true;
      if (seen.insert(next).second) pending.push_back(next);
    }
  }
  return false;
}

TreeDepthGuard::TreeDepthGuard() { ++tTreeDepth; }

TreeDepthGuard::~TreeDepthGuard() { --tTreeDepth; }

bool TreeDepthGuard::TooDeep() const { return tTreeDepth > kMaxTreeDepth; }
