// Walks over the three structures that tie the elements of a layer together:
// the ancestor tree (itsAncestor up, itsDependants down), the drawing chain
// (itsNextDrawn) and the group tree (itsGroupParent up).
//
// Links come from files, and a damaged or crafted file can close any of them
// into a loop. Every walk here ends on such a loop: a walk along one link
// detects the loop (it stops within a few rounds of it, visiting each element
// of the loop at most three times) and also stops after kMaxLinkWalkSteps
// steps; recursion over dependants stops below kMaxTreeDepth levels.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

class XElement;

// The longest walk along one link.
inline constexpr int32_t kMaxLinkWalkSteps = 1 << 24;
// The deepest recursion over the ancestor tree. Real trees are a few levels
// deep; a loop through itsDependants meets this bound.
inline constexpr int32_t kMaxTreeDepth = 2048;

// A non-owning reference to something callable, for the walks' callbacks (a
// lambda with its captures stands in for the arguments the walks hand on).
// The callable must outlive the call that receives the reference.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  // An empty reference, for a callback that is not given.
  FunctionRef() = default;

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef> &&
                                              std::is_invocable_r_v<R, F&, Args...>>>
  FunctionRef(F&& callable) {  // NOLINT(google-explicit-constructor): used like a function parameter
    using D = std::decay_t<F>;
    if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
      // A plain function: its pointer is kept (function pointers convert to
      // one another and back without loss).
      itsTarget.function = reinterpret_cast<void (*)()>(static_cast<D>(callable));
      itsCall = [](Target t, Args... args) -> R {
        return reinterpret_cast<D>(t.function)(std::forward<Args>(args)...);
      };
    } else {
      itsTarget.object = const_cast<void*>(static_cast<const void*>(&callable));
      itsCall = [](Target t, Args... args) -> R {
        return (*static_cast<std::remove_reference_t<F>*>(t.object))(std::forward<Args>(args)...);
      };
    }
  }

  explicit operator bool() const { return itsCall != nullptr; }
  R operator()(Args... args) const { return itsCall(itsTarget, std::forward<Args>(args)...); }

 private:
  union Target {
    void* object;
    void (*function)();
  };
  Target itsTarget{nullptr};
  R (*itsCall)(Target, Args...) = nullptr;
};

// The callbacks of the element walks.
using ElementVisitor = FunctionRef<void(XElement*)>;
using ElementTest = FunctionRef<int32_t(XElement*)>;

// Walks from start along one link field, calling fn on each element until fn
// answers false or the link ends; a loop ends the walk. Answers the element
// at which fn answered false, or null.
template <class Element, class Fn>
Element* WalkLink(Element* start, XElement* XElement::*link, Fn&& fn) {
  // Brent's loop detection: a marker element jumps to the walker at every
  // power of two steps; meeting it again means the walk runs in a loop.
  Element* marker = start;
  int32_t power = 1;
  int32_t sinceMarker = 0;
  int32_t steps = 0;
  for (Element* x = start; x != nullptr && steps < kMaxLinkWalkSteps; ++steps) {
    if (!fn(x)) return x;
    x = x->*link;
    if (x == marker) break;
    if (++sinceMarker == power) {
      marker = x;
      power *= 2;
      sinceMarker = 0;
    }
  }
  return nullptr;
}

// The last element reached from start along the link (start itself when its
// link is null); on a loop, the element at which the walk stopped.
template <class Element>
Element* LastAlongLink(Element* start, XElement* XElement::*link) {
  Element* last = start;
  WalkLink(start, link, [&](Element* x) {
    last = x;
    return true;
  });
  return last;
}

// Whether the walk from start along the link runs into a loop (a damaged
// structure) instead of ending.
template <class Element>
bool RunsIntoLoop(Element* start, XElement* XElement::*link) {
  Element* marker = start;
  int32_t power = 1;
  int32_t sinceMarker = 0;
  for (Element* x = start; x != nullptr;) {
    x = x->*link;
    if (x == marker) return x != nullptr;
    if (++sinceMarker == power) {
      marker = x;
      power *= 2;
      sinceMarker = 0;
    }
  }
  return false;
}

// The bases of an element: the elements its curve is built on, its
// itsAncestor, its itsAncestor2 and its itsDirective when that differs from
// itsAncestor (an evaluation runs through each of them). Followed upward
// they must end: resolving the links of records never closes them into a
// loop, the consistency check reports a loop, and the recalculation refuses
// an element whose bases loop or branch too widely.

// The most ways up through the bases that one evaluation may run (each way is
// one evaluation of the base it reaches, per point of the curve, and one
// node of the evaluation's scratch buffers). A curve between two curves,
// each between two bases, has 11; only a damaged structure reaches this.
inline constexpr int64_t kMaxBasePaths = 256;

// Whether target is reached from `from` (from itself included) along the
// bases, followed upward.
bool BasesReach(const XElement* from, const XElement* target);

// Whether the element's bases, followed upward, lead back to it.
bool StandsOnBaseLoop(const XElement* element);

// The number of ways up from the element through its bases, the element's
// own included (1 without bases): limit + 1 for any number above limit, -1
// when the bases run into a loop before that. Visits at most limit + 1
// elements.
int64_t CountBasePaths(const XElement* element, int64_t limit);

// The top of the ancestor tree that holds the element (the element itself
// without an ancestor): the layer in a document.
XElement* GetTreeRoot(const XElement* element);


// Holds one level of a recursion over the ancestor tree for the running
// thread; TooDeep says the recursion must not go further down.
class TreeDepthGuard {
 public:
  TreeDepthGuard();
  ~TreeDepthGuard();
  TreeDepthGuard(const TreeDepthGuard&) = delete;
  TreeDepthGuard& operator=(const TreeDepthGuard&) = delete;
  bool TooDeep() const;
};
