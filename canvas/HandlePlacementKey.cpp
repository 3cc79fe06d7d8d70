// The inputs of a handle placement, compared as they stand (see the header).
#include "canvas/HandlePlacementKey.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

static_assert(HandlePlacementKey::kHandles == kCanvasHandleCount);

namespace {

// The elements a placement's transform and curve are made from: far more
// than any document nests; a deeper (or damaged) chain is never kept.
constexpr size_t kMostChainElements = 64;
// The path kinds the placement reads: the outline, the full base path.
constexpr int32_t kOutlineSplineKind = 2;
constexpr int32_t kBasePathSplineKind = 3;

bool IsTransformTool(int32_t tool) { return tool >= 21 && tool <= 25; }

bool IsTileSetCutKind(int32_t kind) {
  return kind == kKindCutSquare || kind == kKindCutLine || kind == kKindCutTriangle60 ||
         kind == kKindCutTriangle90 || kind == kKindCutHex || kind == kKindCutSquare2 ||
         (kind >= kKindCutFrameFirst && kind <= kKindCutFrameLast);
}

// The bytes kept of an element of the chain: the element part, a base's or
// a cut's whole object, or (above a base or a cut) its links only.
struct NodeBytes {
  const void* from;
  size_t size;
};

NodeBytes BytesOf(const HandlePlacementKey::ChainNode& node) {
  using Node = HandlePlacementKey::ChainNode;
  const XElement* x = node.element;
  switch (node.kind) {
    case Node::kLinks:
      break;  // kept as Links
    case Node::kBase:
      return {static_cast<const void*>(static_cast<const XBase*>(x)), sizeof(XBase)};
    case Node::kCut:
      return {static_cast<const void*>(static_cast<const XCut*>(x)), sizeof(XCut)};
    case Node::kElement:
      break;
  }
  return {static_cast<const void*>(x), sizeof(XElement)};
}

// Above a base or a cut: the element's three links.
struct Links {
  const XElement* ancestor;
  const XElement* ancestor2;
  const XElement* directive;
};

Links LinksOf(const XElement* x) { return {x->itsAncestor, x->itsAncestor2, x->itsDirective}; }

// A base path's points live outside the element: their stamp, count and
// closing stand for them.
struct BasePathState {
  uint64_t stamp;
  int64_t count, closed;
};

BasePathState BasePathOf(const XElement* x) {
  const auto* base = static_cast<const XBase*>(x);
  BasePathState s;
  s.stamp = base->GetBasePointsStamp();
  s.count = base->GetBasePointCount();
  s.closed = base->IsBasePathClosed() ? 1 : 0;
  return s;
}

uint64_t Word(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Equal bytes of a small record made of whole words, compared word by word
// in place (a NaN compares equal to itself).
template <class T>
bool SameWords(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint64_t) == 0);
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  uint64_t differ = 0;
  for (size_t i = 0; i < sizeof(T); i += sizeof(uint64_t)) differ |= Word(pa + i) ^ Word(pb + i);
  return differ == 0;
}

}  // namespace

// The records compared as words have no padding.
static_assert(sizeof(BasePathState) == 3 * sizeof(uint64_t));

// The inputs read before anything else, in the placement's own order: when
// there is no element, or it is locked or waits for an update, nothing
// further is read (stage 0 and 1); otherwise the element to place (stage 2).
XElement* HandlePlacementKey::ReadScalars(XGPane* pane, Scalars* s) {
  static_assert(sizeof(Scalars) == 18 * sizeof(uint64_t) && sizeof(Computed) == 13 * sizeof(uint64_t),
                "the records compared as words have no padding");
  DocInspectorSide* inspector = GetDocInspectorSide();
  XElement* edited = pane->GetEditedElementHere();
  XElement* working = edited != nullptr ? pane->GetWorkingCopyHere() : nullptr;
  XElement* e = working != nullptr ? working : edited;
  XDoc* doc = pane->GetDocument();
  s->inspector = inspector;
  s->edited = edited;
  s->working = working;
  s->doc = doc;
  // Every field is written on every path (no clearing of the whole record
  // first: the library's fill starts slowly).
  auto rest = [s](int64_t stage) {
    s->stage = stage;
    for (double& v : s->view) v = 0;
  };
  if (e == nullptr || doc == nullptr) {
    s->fixed = s->moving = nullptr;
    s->tool = s->point = s->creating = s->locked = s->pending = 0;
    rest(0);
    return nullptr;
  }
  s->tool = doc->GetTool();
  s->point = inspector != nullptr ? inspector->GetCurrentPathPoint() : -1;
  s->creating = pane->itsCreatingElement;
  s->fixed = pane->itsCreationFixedHandle;
  s->moving = pane->itsCreationMovingHandle;
  s->locked = e->IsEditLocked() ? 1 : 0;
  s->pending = e->NeedsUpdate(true, true, true) ? 1 : 0;
  if (s->locked != 0 || s->pending != 0) {
    rest(1);
    return nullptr;
  }
  s->stage = 2;
  pane->DocumentToView(&s->view[0], &s->view[1], 0, 0);
  pane->DocumentToView(&s->view[2], &s->view[3], 1, 0);
  pane->DocumentToView(&s->view[4], &s->view[5], 0, 1);
  return e;
}

// What the placement takes from computed paths, as it reads it.
void HandlePlacementKey::ReadComputed(XGPane* pane, XElement* e, int32_t tool, bool ownGeometry, Computed* c) {
  (void)pane;
  // Every field written on every path, as in ReadScalars.
  c->saved = c->hasMarker = c->hasBasePath = 0;
  c->frame[0] = c->frame[1] = 0;
  for (double& v : c->bounds) v = 0;
  for (double& v : c->marker) v = 0;
  if (IsTransformTool(tool)) {
    if (IsTileSetCutKind(e->TypeC)) return;
    DocInspectorSide* inspector = GetDocInspectorSide();
    double frame[2] = {0, 0};
    c->saved = inspector != nullptr && inspector->GetSavedFrame(frame) ? 1 : 0;
    c->frame[0] = frame[0], c->frame[1] = frame[1];
    xBoundsRect b{1, 1, -1, -1};
    CompoundSplineObject* compound = nullptr;
    for (SplinePoints* path = e->FindNextPathOfCategory(kOutlineSplineKind, nullptr, &compound); path != nullptr;
         path = e->IsText() ? e->FindNextPathOfCategory(kOutlineSplineKind, path, &compound) : nullptr) {
      const xBoundsRect* r = path->GetTransformedBounds(0);
      if (r != nullptr) UnionBoundsRects(&b, r, &b);
    }
    c->bounds[0] = b.top, c->bounds[1] = b.left, c->bounds[2] = b.bottom, c->bounds[3] = b.right;
    return;
  }
  // A base's and a cut's direction marker and curve ends are worked out
  // from their own fields and a base path's points (a base's formula reads no
  // other element; the transform reads the chain), all of them in the key
  // already. Other kinds answer no marker unless they say otherwise: asked.
  if (!ownGeometry) {
    double marker[4] = {0, 0, 0, 0};
    c->hasMarker = e->GetDirectionMarker(marker, marker + 2) ? 1 : 0;
    std::memcpy(c->marker, marker, sizeof marker);
  }
  if (e->IsBasePath()) {
    CompoundSplineObject* compound = nullptr;
    c->hasBasePath = e->FindNextPathOfCategory(kBasePathSplineKind, nullptr, &compound) != nullptr ? 1 : 0;
  }
}

// The element and every element it is made from, each once, breadth first
// through the links. A base or a cut reads nothing of the elements above it
// but their links (its global centre, transform, marker and curve are its
// own; its evaluation only counts the ways up through the links, refusing
// loops): above one of those, only the links are kept. False when there are
// more than are followed.
bool HandlePlacementKey::TakeChain(const XElement* e) {
  using Node = ChainNode;
  itsChain.clear();
  auto add = [&](const XElement* x) {
    if (x == nullptr) return true;
    for (const KeptNode& n : itsChain)
      if (n.node.element == x) return true;
    if (itsChain.size() == kMostChainElements) return false;
    KeptNode n;
    n.node.element = x;
    if (dynamic_cast<const XBase*>(x) != nullptr)
      n.node.kind = Node::kBase;
    else if (dynamic_cast<const XCut*>(x) != nullptr)
      n.node.kind = Node::kCut;
    itsChain.push_back(n);
    return true;
  };
  if (!add(e)) return false;
  itsOwnGeometry = itsChain.front().node.kind != Node::kElement;
  size_t at = 0;
  for (size_t next = 0; next < itsChain.size(); ++next) {
    if (next > 0 && itsOwnGeometry) itsChain[next].node.kind = Node::kLinks;
    const Node node = itsChain[next].node;
    const Links links = LinksOf(node.element);
    const NodeBytes bytes = node.kind == Node::kLinks ? NodeBytes{&links, sizeof links} : BytesOf(node);
    const size_t size = bytes.size + (node.kind == Node::kBase ? sizeof(BasePathState) : 0);
    if (itsBytes.size() < at + size) itsBytes.resize(std::max(2 * itsBytes.size(), at + size));
    std::memcpy(itsBytes.data() + at, bytes.from, bytes.size);
    if (node.kind == Node::kBase) {
      const BasePathState state = BasePathOf(node.element);
      std::memcpy(itsBytes.data() + at + bytes.size, &state, sizeof state);
    }
    itsChain[next].at = static_cast<uint32_t>(at);
    itsChain[next].size = static_cast<uint32_t>(size);
    at += size;
    const XElement* x = node.element;
    if (!add(x->itsAncestor) || !add(x->itsAncestor2) || !add(x->itsDirective)) return false;
  }
  return true;
}

// The kept elements gone through in their order: each was found through a
// link of one before it whose bytes (links included) have just compared
// equal, so it is the same element and its class is the one kept (its
// virtual table is among its bytes).
bool HandlePlacementKey::ChainMatches() const {
  for (const KeptNode& kept : itsChain) {
    const unsigned char* at = itsBytes.data() + kept.at;
    if (kept.node.kind == ChainNode::kLinks) {
      Links was;
      std::memcpy(&was, at, sizeof was);
      if (!SameWords(LinksOf(kept.node.element), was)) return false;
      continue;
    }
    const NodeBytes bytes = BytesOf(kept.node);
    if (std::memcmp(at, bytes.from, bytes.size) != 0) return false;
    if (kept.node.kind == ChainNode::kBase) {
      BasePathState was;
      std::memcpy(&was, at + bytes.size, sizeof was);
      if (!SameWords(BasePathOf(kept.node.element), was)) return false;
    }
  }
  return true;
}

bool HandlePlacementKey::Take(XGPane* pane) {
  itsValid = false;
  itsReaching = 0;
  XElement* e = ReadScalars(pane, &itsScalars);
  itsChain.clear();
  itsTaken = true;
  if (e == nullptr) return true;
  itsTaken = TakeChain(e);
  if (itsTaken) ReadComputed(pane, e, itsScalars.tool, itsOwnGeometry, &itsComputed);
  return itsTaken;
}

void HandlePlacementKey::Finish(const XGPane* pane) {
  itsValid = itsTaken;
  itsTaken = false;
  itsAreaKnown = false;
  itsPlaced = pane->itsHandleState[0];
  std::memcpy(itsPointers, pane->itsHandles, sizeof itsPointers);
  itsReachedCount = itsOthersCount = 0;
  const xBooper* block = pane->itsHandleBlock;
  bool inBlock = block != nullptr;
  for (int32_t i = 0; i < kHandles; ++i) {
    const xBooper* h = itsPointers[i];
    inBlock = inBlock && h == block + i;
    if (h == nullptr) continue;
    // The compared run, from the kind to the last direction, is the size
    // kept (a changed handle class holds no key).
    if (reinterpret_cast<const unsigned char*>(h->extra + 2) - reinterpret_cast<const unsigned char*>(&h->kind) !=
        static_cast<std::ptrdiff_t>(kHandleBytes)) {
      itsValid = false;
      return;
    }
    if ((itsReaching >> i & 1) != 0) {
      itsReached[itsReachedCount++] = static_cast<uint8_t>(i);
      std::memcpy(itsHandleBytes[i], &h->kind, kHandleBytes);
    } else {
      itsOthersShown[itsOthersCount] = Word(&h->shown);
      itsOthers[itsOthersCount++] = static_cast<uint8_t>(i);
    }
  }
  itsBlock = nullptr;
  if (inBlock && itsReachedCount > 0) {
    // From the first reached handle's kind to the last one's last
    // direction: the handles between (reached or not) come whole.
    const auto* from = reinterpret_cast<const unsigned char*>(&block[itsReached[0]].kind);
    const auto* to = reinterpret_cast<const unsigned char*>(&block[itsReached[itsReachedCount - 1]].kind) + kHandleBytes;
    itsBlock = reinterpret_cast<const unsigned char*>(block);
    itsRunFrom = static_cast<size_t>(from - itsBlock);
    itsRun.assign(from, to);
  }
}

bool HandlePlacementKey::Matches(XGPane* pane) const {
  if (!itsValid) return false;
  Scalars now;
  XElement* e = ReadScalars(pane, &now);
  if (!SameWords(now, itsScalars)) return false;
  if (e == nullptr) return true;
  if (itsChain.empty() || itsChain.front().node.element != e || !ChainMatches()) return false;
  Computed computed;
  ReadComputed(pane, e, now.tool, itsOwnGeometry, &computed);
  return SameWords(computed, itsComputed);
}

bool HandlePlacementKey::HandlesMatch(const XGPane* pane) const {
  if (!itsValid || pane->itsHandleState[0] != itsPlaced) return false;
  if (std::memcmp(pane->itsHandles, itsPointers, sizeof itsPointers) != 0) return false;
  // Every difference gathered in one word, without a branch per handle;
  // compared as bits (a NaN left in a handle compares equal to itself).
  uint64_t differ = 0;
  for (int32_t k = 0; k < itsOthersCount; ++k) differ |= Word(&itsPointers[itsOthers[k]]->shown) ^ itsOthersShown[k];
  if (itsBlock != nullptr) {
    // The reached handles side by side in the block: one run.
    return differ == 0 && std::memcmp(itsBlock + itsRunFrom, itsRun.data(), itsRun.size()) == 0;
  }
  for (int32_t k = 0; k < itsReachedCount; ++k) {
    const int32_t i = itsReached[k];
    const auto* now = reinterpret_cast<const unsigned char*>(&itsPointers[i]->kind);
    for (size_t b = 0; b < kHandleBytes; b += sizeof(uint64_t)) differ |= Word(now + b) ^ Word(itsHandleBytes[i] + b);
  }
  return differ == 0;
}
