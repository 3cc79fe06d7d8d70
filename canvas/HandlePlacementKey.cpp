// The inputs of a handle placement, compared as they stand (see the header).
#include "canvas/HandlePlacementKey.h"

#include <algorithm>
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

// Element copies are of a size known when compiling, which the compiler
// copies in place with a slow-starting string instruction; through a pointer
// they take the library's vector copy.
constexpr size_t kLargeCopy = 256;
void* (*volatile gLargeCopy)(void*, const void*, size_t) = &std::memcpy;

// Writes the key's bytes into a buffer, or compares them with a buffer
// written before, stopping at the first difference.
class Writer {
 public:
  // Writing into out (kept between calls: no allocation once it has grown).
  explicit Writer(std::vector<unsigned char>* out) : out(out) {}
  // Comparing with kept.
  explicit Writer(const std::vector<unsigned char>& kept) : kept(&kept) {}
  ~Writer() {
    if (out != nullptr) out->resize(at);
  }
  void Bytes(const void* p, size_t n) {
    if (out != nullptr) {
      if (at + n > out->size()) out->resize(std::max(2 * out->size(), at + n));
      if (n >= kLargeCopy)
        gLargeCopy(out->data() + at, p, n);
      else
        std::memcpy(out->data() + at, p, n);
    } else if (same && (at + n > kept->size() || std::memcmp(kept->data() + at, p, n) != 0)) {
      same = false;
    }
    at += n;
  }
  // Called a few dozen times a comparison: inlined at each, where the
  // size is known.
  template <class T>
  [[gnu::always_inline]] void Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Of a size known here: copied or compared in place, without a call.
    if (out == nullptr && at + sizeof v <= kept->size()) {
      if (same) same = std::memcmp(kept->data() + at, &v, sizeof v) == 0;
      at += sizeof v;
      return;
    }
    Bytes(&v, sizeof v);
  }
  // Comparing: every byte so far equal, and all of the kept ones read.
  bool Same() const { return same && at == kept->size(); }
  // Comparing and already different: the rest need not be read.
  bool Differs() const { return out == nullptr && !same; }

 private:
  std::vector<unsigned char>* out = nullptr;
  const std::vector<unsigned char>* kept = nullptr;
  size_t at = 0;
  bool same = true;
};

bool IsTransformTool(int32_t tool) { return tool >= 21 && tool <= 25; }

bool IsTileSetCutKind(int32_t kind) {
  return kind == kKindCutSquare || kind == kKindCutLine || kind == kKindCutTriangle60 ||
         kind == kKindCutTriangle90 || kind == kKindCutHex || kind == kKindCutSquare2 ||
         (kind >= kKindCutFrameFirst && kind <= kKindCutFrameLast);
}

void WriteNode(Writer* w, const HandlePlacementKey::ChainNode& node) {
  const XElement* x = node.element;
  w->Value(x);
  if (node.kind == HandlePlacementKey::ChainNode::kLinks) {
    w->Value(x->itsAncestor);
    w->Value(x->itsAncestor2);
    w->Value(x->itsDirective);
    return;
  }
  w->Bytes(x, sizeof(XElement));
  if (node.kind == HandlePlacementKey::ChainNode::kBase) {
    const auto* base = static_cast<const XBase*>(x);
    w->Bytes(reinterpret_cast<const unsigned char*>(base) + sizeof(XElement), sizeof(XBase) - sizeof(XElement));
    w->Value(base->GetBasePointsStamp());
    w->Value(base->GetBasePointCount());
    w->Value(base->IsBasePathClosed());
  } else if (node.kind == HandlePlacementKey::ChainNode::kCut) {
    const auto* cut = static_cast<const XCut*>(x);
    w->Bytes(reinterpret_cast<const unsigned char*>(cut) + sizeof(XElement), sizeof(XCut) - sizeof(XElement));
  }
}

// The element and every element it is made from, each once, breadth first:
// its bytes (the element part and a base's or a cut's own fields) and a base
// path's points stamp, count and closing. A base or a cut reads nothing of the
// elements above it but their links (its global centre, transform, marker
// and curve are its own; its evaluation only counts the ways up through the
// links, refusing loops): above one of those, only the links are kept. Writing, the elements are found
// through the links and kept in nodes; false when there are more than are
// followed. Comparing, the kept elements are gone through in their order:
// each was found through a link of one before it whose bytes (links
// included) have just compared equal, so it is the same element and its
// class is the one kept (its virtual table is among its bytes).
bool WriteChain(Writer* w, const XElement* e, std::vector<HandlePlacementKey::ChainNode>* nodes,
                const std::vector<HandlePlacementKey::ChainNode>* kept) {
  using Node = HandlePlacementKey::ChainNode;
  if (kept != nullptr) {
    if (kept->empty() || kept->front().element != e) {
      w->Value(static_cast<const XElement*>(nullptr));
      return true;
    }
    for (const Node& node : *kept) {
      if (w->Differs()) return true;
      WriteNode(w, node);
    }
    w->Value(kept->size());
    return true;
  }
  nodes->clear();
  auto add = [&](const XElement* x) {
    if (x == nullptr) return true;
    for (const Node& n : *nodes)
      if (n.element == x) return true;
    if (nodes->size() == kMostChainElements) return false;
    Node n;
    n.element = x;
    if (dynamic_cast<const XBase*>(x) != nullptr)
      n.kind = Node::kBase;
    else if (dynamic_cast<const XCut*>(x) != nullptr)
      n.kind = Node::kCut;
    nodes->push_back(n);
    return true;
  };
  if (!add(e)) return false;
  const bool ownGeometry = nodes->front().kind != Node::kElement;
  for (size_t next = 0; next < nodes->size(); ++next) {
    if (next > 0 && ownGeometry) (*nodes)[next].kind = Node::kLinks;
    const Node node = (*nodes)[next];
    WriteNode(w, node);
    const XElement* x = node.element;
    if (!add(x->itsAncestor) || !add(x->itsAncestor2) || !add(x->itsDirective)) return false;
  }
  w->Value(nodes->size());
  return true;
}

bool Write(XGPane* pane, Writer* w, std::vector<HandlePlacementKey::ChainNode>* nodes,
           const std::vector<HandlePlacementKey::ChainNode>* kept) {
  DocInspectorSide* inspector = GetDocInspectorSide();
  XElement* edited = pane->GetEditedElementHere();
  XElement* working = edited != nullptr ? pane->GetWorkingCopyHere() : nullptr;
  XElement* e = working != nullptr ? working : edited;
  XDoc* doc = pane->GetDocument();
  w->Value(inspector);
  w->Value(edited);
  w->Value(working);
  w->Value(doc);
  if (e == nullptr || doc == nullptr) return true;
  const int32_t tool = doc->GetTool();
  w->Value(tool);
  w->Value(inspector != nullptr ? inspector->GetCurrentPathPoint() : -1);
  w->Value(pane->itsCreatingElement);
  w->Value(pane->itsCreationFixedHandle);
  w->Value(pane->itsCreationMovingHandle);
  const bool locked = e->IsEditLocked(), pending = e->NeedsUpdate(true, true, true);
  w->Value(locked);
  w->Value(pending);
  if (locked || pending) return true;
  double view[6];
  pane->DocumentToView(&view[0], &view[1], 0, 0);
  pane->DocumentToView(&view[2], &view[3], 1, 0);
  pane->DocumentToView(&view[4], &view[5], 0, 1);
  w->Value(view);
  if (w->Differs() || !WriteChain(w, e, nodes, kept)) return false;
  // Already different: the computed values need not be evaluated.
  if (w->Differs()) return true;
  // What the placement takes from computed paths, as it reads it.
  if (IsTransformTool(tool)) {
    if (IsTileSetCutKind(e->TypeC)) return true;
    double frame[2] = {0, 0};
    const bool saved = inspector != nullptr && inspector->GetSavedFrame(frame);
    w->Value(saved);
    w->Value(frame);
    xBoundsRect b{1, 1, -1, -1};
    CompoundSplineObject* compound = nullptr;
    for (SplinePoints* path = e->FindNextPathOfCategory(kOutlineSplineKind, nullptr, &compound); path != nullptr;
         path = e->IsText() ? e->FindNextPathOfCategory(kOutlineSplineKind, path, &compound) : nullptr) {
      const xBoundsRect* r = path->GetTransformedBounds(0);
      if (r != nullptr) UnionBoundsRects(&b, r, &b);
    }
    w->Value(b);
    return true;
  }
  // A base's and a cut's direction marker and curve ends are worked out
  // from their own fields and a base path's points (a base's formula reads no
  // other element; the transform reads the chain), all of them in the key
  // already. Other kinds answer no marker unless they say otherwise: asked.
  // The element's class as the chain found it (comparing: kept, and the
  // element's bytes, its class's table among them, have just compared equal).
  const std::vector<HandlePlacementKey::ChainNode>* chain = kept != nullptr ? kept : nodes;
  const bool ownGeometry =
      !chain->empty() && chain->front().element == e
          ? chain->front().kind != HandlePlacementKey::ChainNode::kElement
          : dynamic_cast<const XBase*>(e) != nullptr || dynamic_cast<const XCut*>(e) != nullptr;
  if (!ownGeometry) {
      double marker[4] = {0, 0, 0, 0};
    const bool hasMarker = e->GetDirectionMarker(marker, marker + 2);
    w->Value(hasMarker);
    w->Value(marker);
  }
  if (e->IsBasePath()) {
    CompoundSplineObject* compound = nullptr;
    w->Value(e->FindNextPathOfCategory(kBasePathSplineKind, nullptr, &compound) != nullptr);
  }
  return true;
}

}  // namespace

void HandlePlacementKey::ReadHandles(const XGPane* pane, HandleState out[]) {
  for (int32_t i = 0; i < kCanvasHandleCount; ++i) {
    const xBooper* h = pane->itsHandles[i];
    HandleState& s = out[i];
    s.handle = h;
    if (h == nullptr) continue;
    s.kind = h->kind, s.shown = h->shown, s.enabled = h->enabled;
    s.x = h->x, s.y = h->y;
    s.values[0] = h->values[0], s.values[1] = h->values[1];
    s.extra[0] = h->extra[0], s.extra[1] = h->extra[1];
  }
}

bool HandlePlacementKey::Take(XGPane* pane) {
  itsValid = false;
  Writer w(&itsBytes);
  itsTaken = Write(pane, &w, &itsChain, nullptr);
  return itsTaken;
}

void HandlePlacementKey::Finish(const XGPane* pane) {
  itsValid = itsTaken;
  itsTaken = false;
  itsAreaKnown = false;
  itsPlaced = pane->itsHandleState[0];
  std::memcpy(itsPointers, pane->itsHandles, sizeof itsPointers);
  const xBooper* block = pane->itsHandleBlock;
  bool inBlock = block != nullptr;
  for (int32_t i = 0; i < kHandles && inBlock; ++i) inBlock = itsPointers[i] == block + i;
  itsBlock = inBlock ? block : nullptr;
  if (inBlock) {
    // The whole block as it stands (the handles' class and padding
    // included: a difference there only places again).
    itsBlockBytes.resize(sizeof(xBooper) * kHandles);
    std::memcpy(itsBlockBytes.data(), static_cast<const void*>(block), itsBlockBytes.size());
  } else {
    ReadHandles(pane, itsHandles);
  }
}

bool HandlePlacementKey::Matches(XGPane* pane) const {
  if (!itsValid) return false;
  Writer w(itsBytes);
  return Write(pane, &w, nullptr, &itsChain) && w.Same();
}

bool HandlePlacementKey::HandlesMatch(const XGPane* pane) const {
  if (!itsValid || pane->itsHandleState[0] != itsPlaced) return false;
  if (std::memcmp(itsPointers, pane->itsHandles, sizeof itsPointers) != 0) return false;
  // The same handles, all in the block kept: its bytes compared at once.
  if (itsBlock != nullptr)
    return std::memcmp(static_cast<const void*>(itsBlock), itsBlockBytes.data(), itsBlockBytes.size()) == 0;
  // Every difference gathered in one word, without a branch per field (the
  // handles are read side by side). Compared as bits: a NaN left in a
  // handle compares equal to itself.
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  uint64_t differ = 0;
  for (int32_t i = 0; i < kHandles; ++i) {
    const xBooper* h = pane->itsHandles[i];
    const HandleState& s = itsHandles[i];
    if (h != s.handle) return false;
    if (h == nullptr) continue;
    differ |= static_cast<uint64_t>(static_cast<uint32_t>(h->kind ^ s.kind) | static_cast<uint32_t>(h->shown ^ s.shown) |
                                    static_cast<uint32_t>(h->enabled ^ s.enabled));
    differ |= (bits(h->x) ^ bits(s.x)) | (bits(h->y) ^ bits(s.y));
    differ |= (bits(h->values[0]) ^ bits(s.values[0])) | (bits(h->values[1]) ^ bits(s.values[1]));
    differ |= (bits(h->extra[0]) ^ bits(s.extra[0])) | (bits(h->extra[1]) ^ bits(s.extra[1]));
  }
  return differ == 0;
}
