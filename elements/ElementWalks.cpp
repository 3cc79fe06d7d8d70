#include "elements/ElementWalks.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elements/Element.h"

namespace {

// Levels of the recursion over the ancestor tree running on this thread.
// Worker threads recalculate private copies at the same time, so the count
// is the thread's own.
thread_local int32_t tTreeDepth = 0;

// The k-th base of an element (0 to 2), null when there is none.
const XElement* BaseOf(const XElement* x, int32_t k) {
  switch (k) {
    case 0:
      return x->itsAncestor;
    case 1:
      return x->itsAncestor2;
    default:
      return x->itsDirective != x->itsAncestor ? x->itsDirective : nullptr;
  }
}

constexpr int32_t kBaseLinks = 3;

bool HasABase(const XElement* x) {
  for (int32_t k = 0; k < kBaseLinks; ++k)
    if (BaseOf(x, k) != nullptr) return true;
  return false;
}

}  // namespace

bool BasesReach(const XElement* from, const XElement* target) {
  if (from == nullptr || target == nullptr) return false;
  // An element that stands on no base reaches itself alone (the usual
  // case: a base on the layer, asked about as each link to it is resolved
  // while a layer is read).
  if (from == target) return true;
  if (!HasABase(from)) return false;
  // Depth first with a list of its own: a chain of any length is walked
  // without recursion, and each element once. The elements met stay in
  // arrays on the stack while they are few (a base on the layer, the usual
  // case: every link resolved while a layer is read asks this), and move to
  // a hash set and a growing list past that.
  constexpr size_t kFew = 16;
  const XElement* seenFew[kFew];
  size_t seenCount = 0;
  std::unordered_set<const XElement*> seenMore;
  auto firstMeeting = [&](const XElement* x) {
    if (seenMore.empty()) {
      for (size_t i = 0; i < seenCount; ++i) {
        if (seenFew[i] == x) return false;
      }
      if (seenCount < kFew) {
        seenFew[seenCount++] = x;
        return true;
      }
      seenMore.insert(seenFew, seenFew + seenCount);
    }
    return seenMore.insert(x).second;
  };
  // (The pending elements are never more than those met: the list outgrows
  // its array only once the set has.)
  const XElement* pendingFew[kFew];
  size_t pendingCount = 0;
  std::vector<const XElement*> pendingMore;
  auto push = [&](const XElement* x) {
    if (pendingMore.empty() && pendingCount < kFew)
      pendingFew[pendingCount++] = x;
    else
      pendingMore.push_back(x);
  };
  firstMeeting(from);
  push(from);
  while (pendingCount > 0 || !pendingMore.empty()) {
    const XElement* x = nullptr;
    if (!pendingMore.empty()) {
      x = pendingMore.back();
      pendingMore.pop_back();
    } else {
      x = pendingFew[--pendingCount];
    }
    if (x == target) return true;
    for (int32_t k = 0; k < kBaseLinks; ++k) {
      const XElement* base = BaseOf(x, k);
      if (base != nullptr && firstMeeting(base)) push(base);
    }
  }
  return false;
}

bool StandsOnBaseLoop(const XElement* element) {
  if (element == nullptr) return false;
  for (int32_t k = 0; k < kBaseLinks; ++k) {
    if (BasesReach(BaseOf(element, k), element)) return true;
  }
  return false;
}

int64_t CountBasePaths(const XElement* element, int64_t limit) {
  if (element == nullptr) return 0;
  // Bases that stand on nothing themselves (a base formula or a path of
  // points on its layer, the usual case): each adds its one way, and the
  // element met as its own base is a loop. The walk below answers the same
  // after building its tables; limits so low that one of its early answers
  // could apply take the walk.
  if (limit >= kBaseLinks + 1) {
    int64_t ways = 1;
    bool shallow = true;
    for (int32_t k = 0; k < kBaseLinks && shallow; ++k) {
      const XElement* base = BaseOf(element, k);
      if (base == nullptr) continue;
      if (base == element) return -1;
      shallow = BaseOf(base, 0) == nullptr && BaseOf(base, 1) == nullptr && BaseOf(base, 2) == nullptr;
      ++ways;
    }
    if (shallow) return ways;
  }
  const int64_t over = limit + 1;
  // The ways up from each element finished so far; kOpen while its own
  // bases are still being counted (meeting it again then is a loop).
  constexpr int64_t kOpen = -1;
  std::unordered_map<const XElement*, int64_t> counted;
  struct Level {
    const XElement* element;
    int32_t next;  // the base to look at next
    int64_t ways;  // the element's own way plus those of its bases so far
  };
  std::vector<Level> stack{{element, 0, 1}};
  counted[element] = kOpen;
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next < kBaseLinks) {
      const XElement* base = BaseOf(level.element, level.next++);
      if (base == nullptr) continue;
      const auto found = counted.find(base);
      if (found == counted.end()) {
        // Every element on the stack adds at least its own way to the first.
        if (static_cast<int64_t>(stack.size()) >= over) return over;
        counted[base] = kOpen;
        stack.push_back({base, 0, 1});
      } else if (found->second == kOpen) {
        return -1;
      } else {
        level.ways = std::min(over, level.ways + found->second);
        if (level.ways == over) return over;
      }
      continue;
    }
    const int64_t ways = level.ways;
    counted[level.element] = ways;
    stack.pop_back();
    if (stack.empty()) return ways;
    Level& below = stack.back();
    below.ways = std::min(over, below.ways + ways);
    if (below.ways == over) return over;
  }
  return 0;
}

XElement* GetTreeRoot(const XElement* element) {
  if (element == nullptr) return nullptr;
  // The usual trees are short (a layer, an element on its layer): a chain
  // that ends within two steps runs into no loop, and its end is the root.
  XElement* up = element->itsAncestor;
  if (up == nullptr) return const_cast<XElement*>(element);
  if (up->itsAncestor == nullptr) return up;
  return LastAlongLink(const_cast<XElement*>(element), &XElement::itsAncestor);
}

TreeDepthGuard::TreeDepthGuard() { ++tTreeDepth; }

TreeDepthGuard::~TreeDepthGuard() { --tTreeDepth; }

bool TreeDepthGuard::TooDeep() const { return tTreeDepth > kMaxTreeDepth; }
