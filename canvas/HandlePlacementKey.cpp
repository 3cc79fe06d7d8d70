// The inputs of a handle placement, compared as they stand (see the header).
#include "canvas/HandlePlacementKey.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/CurveFunctions.h"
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

// Words of an element that other threads write while the canvas places
// handles, and so are not read as plain bytes: the update state, which the
// recalculation's worker clears over the whole layer (its four words are
// read one by one as the atomics they are), and the lock words of the lists
// the element holds in itself, which every reader of a list changes (left
// out: they say nothing of the element).
struct UpdateState {
  int32_t words[4];
};
static_assert(sizeof(SharedInt32) == sizeof(int32_t));

UpdateState UpdateStateOf(const XElement* x) {
  return {{x->NeedsRecalc, x->NeedsRebuild, x->NeedsRedraw, x->DrawState}};
}

// Where those words lie in an element's kept bytes, in order: the update
// state (its four fields follow one another) and the two lock words.
struct SharedWords {
  size_t state, setkasLock, dependantsLock;
};

SharedWords SharedWordsOf(const XElement* x, const NodeBytes& bytes) {
  const auto at = [&bytes](const void* p) {
    return static_cast<size_t>(static_cast<const unsigned char*>(p) - static_cast<const unsigned char*>(bytes.from));
  };
  SharedWords w{at(&x->NeedsRecalc), at(x->itsSetkasRoom.LockWord()), at(x->itsDependantsRoom.LockWord())};
  assert(w.state + sizeof(UpdateState) <= w.setkasLock && w.setkasLock < w.dependantsLock &&
         w.dependantsLock + CVoidPtrArray::kLockWordSize <= bytes.size);
  return w;
}

// The runs of plain bytes between those words: from each start to each end.
struct PlainRuns {
  size_t from[4], to[4];
};

PlainRuns PlainRunsOf(const SharedWords& w, size_t size) {
  constexpr size_t kLock = CVoidPtrArray::kLockWordSize;
  return {{0, w.state + sizeof(UpdateState), w.setkasLock + kLock, w.dependantsLock + kLock},
          {w.state, w.setkasLock, w.dependantsLock, size}};
}

void KeepElementBytes(unsigned char* kept, const XElement* x, const NodeBytes& bytes) {
  const auto* from = static_cast<const unsigned char*>(bytes.from);
  const SharedWords w = SharedWordsOf(x, bytes);
  const PlainRuns runs = PlainRunsOf(w, bytes.size);
  for (int i = 0; i < 4; ++i) std::memcpy(kept + runs.from[i], from + runs.from[i], runs.to[i] - runs.from[i]);
  const UpdateState state = UpdateStateOf(x);
  std::memcpy(kept + w.state, &state, sizeof state);
}

bool SameElementBytes(const unsigned char* kept, const XElement* x, const NodeBytes& bytes) {
  const auto* from = static_cast<const unsigned char*>(bytes.from);
  const SharedWords w = SharedWordsOf(x, bytes);
  const PlainRuns runs = PlainRunsOf(w, bytes.size);
  for (int i = 0; i < 4; ++i)
    if (std::memcmp(kept + runs.from[i], from + runs.from[i], runs.to[i] - runs.from[i]) != 0) return false;
  // The state's two words compared in place (no call for so few bytes).
  const UpdateState state = UpdateStateOf(x);
  uint64_t now[2], was[2];
  static_assert(sizeof now == sizeof state);
  std::memcpy(now, &state, sizeof now);
  std::memcpy(was, kept + w.state, sizeof was);
  return ((now[0] ^ was[0]) | (now[1] ^ was[1])) == 0;
}

uint64_t Word(const void* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The flags of the handles of a block before slot end, and from slot from
// to the block's end, every bit set in any of them gathered. Each handle's
// word sits at a fixed place from the first one's, so each is read by one
// instruction of its own, the walk entered at the first handle wanted (no
// count kept, no index worked out), into two gatherings in turn (not one
// long chain of them).
constexpr int32_t kBlockHandles = 35;
static_assert(kBlockHandles == kCanvasHandleCount);

#define SPIRELLE_BLOCK_FLAG(slot) \
  gathered[(slot) & 1] |= Word(flags + (slot) * sizeof(xBooper))

uint64_t FlagsBefore(const unsigned char* flags, int32_t end) {
  uint64_t gathered[2] = {0, 0};
  // From the last handle wanted down to the first.
#define SPIRELLE_BEFORE(slot) \
  case (slot) + 1:            \
    SPIRELLE_BLOCK_FLAG(slot); \
    [[fallthrough]]
  switch (end) {
    SPIRELLE_BEFORE(34); SPIRELLE_BEFORE(33); SPIRELLE_BEFORE(32); SPIRELLE_BEFORE(31); SPIRELLE_BEFORE(30);
    SPIRELLE_BEFORE(29); SPIRELLE_BEFORE(28); SPIRELLE_BEFORE(27); SPIRELLE_BEFORE(26); SPIRELLE_BEFORE(25);
    SPIRELLE_BEFORE(24); SPIRELLE_BEFORE(23); SPIRELLE_BEFORE(22); SPIRELLE_BEFORE(21); SPIRELLE_BEFORE(20);
    SPIRELLE_BEFORE(19); SPIRELLE_BEFORE(18); SPIRELLE_BEFORE(17); SPIRELLE_BEFORE(16); SPIRELLE_BEFORE(15);
    SPIRELLE_BEFORE(14); SPIRELLE_BEFORE(13); SPIRELLE_BEFORE(12); SPIRELLE_BEFORE(11); SPIRELLE_BEFORE(10);
    SPIRELLE_BEFORE(9); SPIRELLE_BEFORE(8); SPIRELLE_BEFORE(7); SPIRELLE_BEFORE(6); SPIRELLE_BEFORE(5);
    SPIRELLE_BEFORE(4); SPIRELLE_BEFORE(3); SPIRELLE_BEFORE(2); SPIRELLE_BEFORE(1); SPIRELLE_BEFORE(0);
    default:
      break;
  }
#undef SPIRELLE_BEFORE
  return gathered[0] | gathered[1];
}

uint64_t FlagsFrom(const unsigned char* flags, int32_t from) {
  uint64_t gathered[2] = {0, 0};
#define SPIRELLE_FROM(slot) \
  case (slot):              \
    SPIRELLE_BLOCK_FLAG(slot); \
    [[fallthrough]]
  switch (from) {
    SPIRELLE_FROM(0); SPIRELLE_FROM(1); SPIRELLE_FROM(2); SPIRELLE_FROM(3); SPIRELLE_FROM(4);
    SPIRELLE_FROM(5); SPIRELLE_FROM(6); SPIRELLE_FROM(7); SPIRELLE_FROM(8); SPIRELLE_FROM(9);
    SPIRELLE_FROM(10); SPIRELLE_FROM(11); SPIRELLE_FROM(12); SPIRELLE_FROM(13); SPIRELLE_FROM(14);
    SPIRELLE_FROM(15); SPIRELLE_FROM(16); SPIRELLE_FROM(17); SPIRELLE_FROM(18); SPIRELLE_FROM(19);
    SPIRELLE_FROM(20); SPIRELLE_FROM(21); SPIRELLE_FROM(22); SPIRELLE_FROM(23); SPIRELLE_FROM(24);
    SPIRELLE_FROM(25); SPIRELLE_FROM(26); SPIRELLE_FROM(27); SPIRELLE_FROM(28); SPIRELLE_FROM(29);
    SPIRELLE_FROM(30); SPIRELLE_FROM(31); SPIRELLE_FROM(32); SPIRELLE_FROM(33); SPIRELLE_FROM(34);
    default:
      break;
  }
#undef SPIRELLE_FROM
  return gathered[0] | gathered[1];
}
#undef SPIRELLE_BLOCK_FLAG

// How each value read is written as a word, for both kinds of word record
// below (each gives Put(uint64_t)).
template <class Record>
struct PutsAsWords {
  void Put(const void* p) { Self().Put(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
  void Put(int32_t v) { Self().Put(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  void Put(bool v) { Self().Put(uint64_t{v ? 1u : 0u}); }
  void Put(double v) { Self().Put(Word(&v)); }

 private:
  Record& Self() { return static_cast<Record&>(*this); }
};

}  // namespace

// The records compared as words have no padding.
static_assert(sizeof(BasePathState) == 3 * sizeof(uint64_t));

// Words read one after another: kept (kKeep), or compared with those kept,
// every difference gathered in one word (a NaN compares equal to itself).
template <bool kKeep>
struct HandlePlacementKey::Words : PutsAsWords<HandlePlacementKey::Words<kKeep>> {
  std::conditional_t<kKeep, uint64_t*, const uint64_t*> kept;
  size_t n = 0;
  uint64_t differ = 0;
  // More were read than are kept (the key is never taken from such a read).
  bool over = false;
  void Put(uint64_t v) {
    // Never past the kept words: a read that goes on further than the kept
    // one already differs in its count.
    if (n == kMostWords) {
      differ = 1;
      over = true;
      return;
    }
    if constexpr (kKeep) {
      kept[n] = v;
    } else {
      differ |= v ^ kept[n];
    }
    ++n;
  }
  using PutsAsWords<Words>::Put;
};

// The scalars as words, written one after another into an array of the
// caller's and compared with the kept ones as they come, every difference
// gathered in one word (they are fewer than kMostScalarWords, and the kept
// words more: no bound is checked).
struct HandlePlacementKey::ScalarWords : PutsAsWords<HandlePlacementKey::ScalarWords> {
  uint64_t* out;
  const uint64_t* kept;
  size_t n = 0;
  uint64_t differ = 0;
  void Put(uint64_t v) {
    out[n] = v;
    differ |= v ^ kept[n];
    ++n;
  }
  using PutsAsWords<ScalarWords>::Put;
};

// The inputs read before anything else, in the placement's own order: when
// there is no element, or it is locked or waits for an update, nothing
// further is read; otherwise the element to place.
XElement* HandlePlacementKey::ReadScalars(XGPane* pane, const uint64_t* kept, uint64_t* out, size_t* count,
                                          uint64_t* differ, int32_t* tool, XElement** shown) {
  // The count and the difference are kept apart from the calls made
  // between the reads (which might otherwise write them): they stay in
  // registers.
  ScalarWords words{{}, out, kept};
  ScalarWords* w = &words;
  auto done = [&](XElement* e) {
    *count = words.n;
    *differ = words.differ;
    return e;
  };
  DocInspectorSide* inspector = GetDocInspectorSide();
  // A pane of the canvas's own class is asked for its edited element without
  // a virtual call, and its working copy is then the inspector's (as its
  // GetWorkingCopyHere answers once the element is edited here, asking for
  // that element a second time); it maps a document point by its zoom and
  // origin alone (XGPane::DocumentToView), which are read below. A pane of
  // another class may answer otherwise: it is asked.
  const bool ownClass = typeid(*pane) == typeid(XGPane);
  XElement* edited = nullptr;
  XElement* working = nullptr;
  if (ownClass) {
    edited = pane->XGPane::GetEditedElementHere();
    working = edited != nullptr ? inspector->GetWorkingElement(0) : nullptr;
  } else {
    edited = pane->GetEditedElementHere();
    working = edited != nullptr ? pane->GetWorkingCopyHere() : nullptr;
  }
  XElement* e = working != nullptr ? working : edited;
  *shown = edited;
  XDoc* doc = pane->GetDocument();
  w->Put(inspector);
  w->Put(edited);
  w->Put(working);
  w->Put(doc);
  if (e == nullptr || doc == nullptr) return done(nullptr);
  *tool = doc->GetTool();
  w->Put(*tool);
  w->Put(inspector != nullptr ? inspector->GetCurrentPathPoint() : -1);
  w->Put(pane->itsCreatingElement);
  w->Put(pane->itsCreationFixedHandle);
  w->Put(pane->itsCreationMovingHandle);
  const bool locked = e->IsEditLocked(), pending = e->NeedsUpdate(true, true, true);
  w->Put(locked);
  w->Put(pending);
  if (locked || pending) return done(nullptr);
  if (ownClass) {
    w->Put(pane->itsZoom);
    w->Put(pane->itsOriginX);
    w->Put(pane->itsOriginY);
    return done(e);
  }
  double view[6];
  pane->DocumentToView(&view[0], &view[1], 0, 0);
  pane->DocumentToView(&view[2], &view[3], 1, 0);
  pane->DocumentToView(&view[4], &view[5], 0, 1);
  for (double v : view) w->Put(v);
  return done(e);
}

// What the placement takes from computed paths, as it reads it.
template <class W>
void HandlePlacementKey::ReadComputed(XElement* e, int32_t tool, bool ownGeometry, W* w) {
  if (IsTransformTool(tool)) {
    if (IsTileSetCutKind(e->TypeC)) return;
    DocInspectorSide* inspector = GetDocInspectorSide();
    double frame[2] = {0, 0};
    w->Put(inspector != nullptr && inspector->GetSavedFrame(frame));
    w->Put(frame[0]);
    w->Put(frame[1]);
    xBoundsRect b{1, 1, -1, -1};
    CompoundSplineObject* compound = nullptr;
    for (SplinePoints* path = e->FindNextPathOfCategory(kOutlineSplineKind, nullptr, &compound); path != nullptr;
         path = e->IsText() ? e->FindNextPathOfCategory(kOutlineSplineKind, path, &compound) : nullptr) {
      const xBoundsRect* r = path->GetTransformedBounds(0);
      if (r != nullptr) UnionBoundsRects(&b, r, &b);
    }
    w->Put(b.top);
    w->Put(b.left);
    w->Put(b.bottom);
    w->Put(b.right);
    return;
  }
  // A base's and a cut's direction marker and curve ends are worked out
  // from their own fields and a base path's points (a base's formula reads no
  // other element; the transform reads the chain), all of them in the key
  // already. Other kinds answer no marker unless they say otherwise: asked.
  if (!ownGeometry) {
    double marker[4] = {0, 0, 0, 0};
    w->Put(e->GetDirectionMarker(marker, marker + 2));
    for (double v : marker) w->Put(v);
  }
  if (e->IsBasePath()) {
    CompoundSplineObject* compound = nullptr;
    w->Put(e->FindNextPathOfCategory(kBasePathSplineKind, nullptr, &compound) != nullptr);
  }
}

// The placements that read few of the element's fields, and those fields.
// Each form is an exact class (its table pointer, the first word, is among
// the runs), kinds and tools, all compared again at every check (the tool
// among the scalars, the kind and the class in the runs), so a key taken
// over a form is checked over the same form. Reading the placement for each:
//  - a base path (XBase itself, kind Base-Path, evaluated by ComposeBasePath:
//    the curve function set is in the runs) under tool 5: the zero-extent
//    test (the kind alone), the rotation's sine and cosine, the global
//    transform (the real fields; the base's global centre: GlobCenterType,
//    GlobCenterX/Y, the kind, LineDefinedAs, StartX/Y, EndX/Y, CenterX/Y),
//    the point mapping (ApplySizeScale, RotateAroundCenter, AddCenterOffset:
//    Width, Height, their reference values and flags, the reference centre,
//    the centre, the rotation), the points (the path's stamp, count and
//    closing, kept after the element's bytes, and its pointer) and the
//    direction marker, a curve evaluation at a fixed fraction: the links
//    (the loop refusal counts the ways up through them), ComposeBasePath
//    (Reversed, StartT, DeltaT, the points, ElementToParent, and
//    ScaleAndRotateVector: RotationGrad with the size and rotation fields),
//    then the real transform about the global centre;
//  - a tile-set cut of the square or triangle shapes (XCut itself) under the
//    transform tools: the zero-extent test (Width, Height), the rotation's
//    sine and cosine, the cut's empty global transform, the tile set's
//    frame points (the tile counts, directions and action, Width, Height,
//    IsHeight, the centre, the reference centre, the rotation, the centre
//    types) and the tile transform (the real rotation, scale, skew and
//    shift, the centre types, the centre).
// Everything else a placement reads of them is read again at every check:
// the lock and pending-update answers, whether the element is edited here,
// and its computed paths (ReadComputed). The runs never reach the words
// other threads write (the update state, the lists' lock words, the
// recalculation's count, period and error). A placement that comes to read
// more of these elements must have it added here; the key's field test
// changes every other value word of them and fails on one left out.
//
// A form's runs: exactly the fields' bytes, from the element's start; and
// the pieces of 16, 8 and 4 bytes they are compared in (a run's last piece
// ends with it, overlapping the one before): a fixed count of loads for the
// form.
// The offsets are the class's, the same for every element of it.
struct HandlePlacementKey::FieldForm {
  struct Run {
    uint32_t from = 0, to = 0;
  };
  static constexpr size_t kMostRuns = 8, kMostPieces = 48;
  size_t runCount = 0;
  Run runs[kMostRuns] = {};
  size_t count16 = 0, count8 = 0, count4 = 0;
  uint16_t pieces16[kMostPieces] = {}, pieces8[2 * kMostRuns] = {}, pieces4[2 * kMostRuns] = {};

  FieldForm(const XElement* e, bool path) {
    const auto* base = reinterpret_cast<const unsigned char*>(e);
    auto run = [&](const void* first, const void* last, size_t lastSize) {
      assert(runCount < kMostRuns);
      Run& r = runs[runCount++];
      r.from = static_cast<uint32_t>(static_cast<const unsigned char*>(first) - base);
      r.to = static_cast<uint32_t>(static_cast<const unsigned char*>(last) - base + lastSize);
      assert(r.to > r.from && (r.to - r.from) % 4 == 0);
    };
    // The class (the table pointer at the object's start), the links (with
    // the supervisor between them, which the main thread alone writes), the
    // kind.
    run(base, &e->itsDirective, sizeof e->itsDirective);
    run(&e->TypeC, &e->TypeC, sizeof e->TypeC);
    if (path) {
      run(&e->Width, &e->EndY, sizeof e->EndY);
      run(&e->RealPovorotGrad, &e->GlobCenterY, sizeof e->GlobCenterY);
      run(&e->Closed, &e->LineDefinedAs, sizeof e->LineDefinedAs);
      run(&e->itsCurveFunctionSet, &e->itsCurveFunctionSet, sizeof e->itsCurveFunctionSet);
      const auto* b = static_cast<const XBase*>(e);
      run(&b->itsBasePath, &b->itsBasePath, sizeof b->itsBasePath);
    } else {
      run(&e->Width, &e->RotationCos, sizeof e->RotationCos);
      run(&e->RealPovorotGrad, &e->RealSkewY, sizeof e->RealSkewY);
      const auto* c = static_cast<const XCut*>(e);
      run(&c->TilesActive, &c->TilesRotateType, sizeof c->TilesRotateType);
    }
#ifndef NDEBUG
    const NodeBytes bytes{e, path ? sizeof(XBase) : sizeof(XCut)};
    const SharedWords w = SharedWordsOf(e, bytes);
    for (size_t i = 0; i < runCount; ++i) {
      const size_t from = runs[i].from, to = runs[i].to;
      assert(to <= bytes.size);
      assert(to <= w.state || from >= w.state + sizeof(UpdateState));
      assert(to <= w.setkasLock || from >= w.setkasLock + CVoidPtrArray::kLockWordSize);
      assert(to <= w.dependantsLock || from >= w.dependantsLock + CVoidPtrArray::kLockWordSize);
      // The recalculation's own fields.
      for (const auto& [field, size] : {std::pair<const void*, size_t>{&e->PointCount, sizeof e->PointCount},
                                        {&e->Period, sizeof e->Period},
                                        {&e->itsSplines, sizeof e->itsSplines},
                                        {&e->RecalcError, sizeof e->RecalcError}}) {
        const size_t at = static_cast<size_t>(static_cast<const unsigned char*>(field) - base);
        assert(to <= at || from >= at + size);
      }
    }
#endif
    for (size_t i = 0; i < runCount; ++i) {
      const uint32_t from = runs[i].from, to = runs[i].to;
      uint16_t* pieces = pieces4;
      size_t* count = &count4;
      uint32_t size = 4;
      if (to - from >= 16) {
        pieces = pieces16, count = &count16, size = 16;
      } else if (to - from >= 8) {
        pieces = pieces8, count = &count8, size = 8;
      }
      for (uint32_t b = from;; b += size) {
        const uint32_t at = std::min(b, to - size);
        assert(*count < (size == 16 ? kMostPieces : 2 * kMostRuns));
        pieces[(*count)++] = static_cast<uint16_t>(at);
        if (at + size >= to) break;
      }
    }
  }
};

const HandlePlacementKey::FieldForm* HandlePlacementKey::FieldFormOf(const XElement* e, int32_t tool) {
  const int32_t kind = e->TypeC;
  if (tool == kToolParameterHandles && kind == kKindBasePath && typeid(*e) == typeid(XBase) &&
      e->itsCurveFunctionSet.ComposeDerivatives == &ComposeBasePath) {
    static const FieldForm path(e, true);
    return &path;
  }
  if (IsTransformTool(tool) &&
      (kind == kKindCutSquare || kind == kKindCutSquare2 || kind == kKindCutTriangle60 ||
       kind == kKindCutTriangle90) &&
      typeid(*e) == typeid(XCut)) {
    static const FieldForm cut(e, false);
    return &cut;
  }
  return nullptr;
}

// The kept runs against the element's, piece by piece, every difference
// gathered (a NaN compares equal to itself).
bool HandlePlacementKey::SameFieldRuns(const unsigned char* kept, const XElement* x) const {
  const FieldForm& form = *itsFieldForm;
  const auto* now = reinterpret_cast<const unsigned char*>(x);
  auto load16 = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  auto piece = [&](size_t i) {
    const uint16_t b = form.pieces16[i];
    return _mm_xor_si128(load16(now + b), load16(kept + b));
  };
  // Entered at the last piece and down to the first (no count kept), into
  // two gatherings in turn.
  __m128i gathered[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  static_assert(FieldForm::kMostPieces == 48);
#define SPIRELLE_FIELD_PIECE(i)                                 \
  case (i) + 1:                                                 \
    gathered[(i) & 1] = _mm_or_si128(gathered[(i) & 1], piece(i)); \
    [[fallthrough]]
  switch (form.count16) {
    SPIRELLE_FIELD_PIECE(47); SPIRELLE_FIELD_PIECE(46); SPIRELLE_FIELD_PIECE(45); SPIRELLE_FIELD_PIECE(44);
    SPIRELLE_FIELD_PIECE(43); SPIRELLE_FIELD_PIECE(42); SPIRELLE_FIELD_PIECE(41); SPIRELLE_FIELD_PIECE(40);
    SPIRELLE_FIELD_PIECE(39); SPIRELLE_FIELD_PIECE(38); SPIRELLE_FIELD_PIECE(37); SPIRELLE_FIELD_PIECE(36);
    SPIRELLE_FIELD_PIECE(35); SPIRELLE_FIELD_PIECE(34); SPIRELLE_FIELD_PIECE(33); SPIRELLE_FIELD_PIECE(32);
    SPIRELLE_FIELD_PIECE(31); SPIRELLE_FIELD_PIECE(30); SPIRELLE_FIELD_PIECE(29); SPIRELLE_FIELD_PIECE(28);
    SPIRELLE_FIELD_PIECE(27); SPIRELLE_FIELD_PIECE(26); SPIRELLE_FIELD_PIECE(25); SPIRELLE_FIELD_PIECE(24);
    SPIRELLE_FIELD_PIECE(23); SPIRELLE_FIELD_PIECE(22); SPIRELLE_FIELD_PIECE(21); SPIRELLE_FIELD_PIECE(20);
    SPIRELLE_FIELD_PIECE(19); SPIRELLE_FIELD_PIECE(18); SPIRELLE_FIELD_PIECE(17); SPIRELLE_FIELD_PIECE(16);
    SPIRELLE_FIELD_PIECE(15); SPIRELLE_FIELD_PIECE(14); SPIRELLE_FIELD_PIECE(13); SPIRELLE_FIELD_PIECE(12);
    SPIRELLE_FIELD_PIECE(11); SPIRELLE_FIELD_PIECE(10); SPIRELLE_FIELD_PIECE(9); SPIRELLE_FIELD_PIECE(8);
    SPIRELLE_FIELD_PIECE(7); SPIRELLE_FIELD_PIECE(6); SPIRELLE_FIELD_PIECE(5); SPIRELLE_FIELD_PIECE(4);
    SPIRELLE_FIELD_PIECE(3); SPIRELLE_FIELD_PIECE(2); SPIRELLE_FIELD_PIECE(1); SPIRELLE_FIELD_PIECE(0);
    default:
      break;
  }
#undef SPIRELLE_FIELD_PIECE
  const __m128i differ = _mm_or_si128(gathered[0], gathered[1]);
  uint64_t rest = 0;
  for (size_t i = 0; i < form.count8; ++i) rest |= Word(now + form.pieces8[i]) ^ Word(kept + form.pieces8[i]);
  for (size_t i = 0; i < form.count4; ++i) {
    uint32_t a, b;
    std::memcpy(&a, now + form.pieces4[i], sizeof a);
    std::memcpy(&b, kept + form.pieces4[i], sizeof b);
    rest |= a ^ b;
  }
  const bool same = rest == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff;
#ifndef NDEBUG
  // The pieces answer as the runs compared whole would (debug builds, where
  // the key's tests change every word of the forms' elements).
  bool plain = true;
  for (size_t i = 0; i < form.runCount; ++i)
    plain = plain && std::memcmp(now + form.runs[i].from, kept + form.runs[i].from,
                                 form.runs[i].to - form.runs[i].from) == 0;
  assert(same == plain);
#endif
  return same;
}

// The element and every element it is made from, each once, breadth first
// through the links. A base or a cut reads nothing of the elements above it
// but their links (its global centre, transform, marker and curve are its
// own; its evaluation only counts the ways up through the links, refusing
// loops): above one of those, only the links are kept. False when there are
// more than are followed.
bool HandlePlacementKey::TakeChain(const XElement* e, int32_t tool) {
  using Node = ChainNode;
  itsChain.clear();
  itsFieldForm = nullptr;
  auto add = [&](const XElement* x) {
    if (x == nullptr) return true;
    for (const KeptNode& n : itsChain)
      if (n.node.element == x) return true;
    if (itsChain.size() == kMostChainElements) return false;
    KeptNode n;
    n.node.element = x;
    n.node.kind = KindOf(x);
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
    // Links are compared word by word: only an element's bytes are put in
    // step with it.
    if (node.kind != Node::kLinks) at = InStep(at, bytes.from);
    const size_t lines = (at + size + kLine - 1) / kLine;
    if (itsBytes.size() < lines) itsBytes.resize(std::max(2 * itsBytes.size(), lines));
    unsigned char* kept = itsBytes.front().bytes;
    if (node.kind == Node::kLinks) {
      std::memcpy(kept + at, bytes.from, bytes.size);
    } else if (next == 0 && (itsFieldForm = FieldFormOf(node.element, tool)) != nullptr) {
      // The placed element read field by field: only those runs kept, each
      // where it sits in the element's bytes.
      for (size_t i = 0; i < itsFieldForm->runCount; ++i) {
        const FieldForm::Run r = itsFieldForm->runs[i];
        std::memcpy(kept + at + r.from, static_cast<const unsigned char*>(bytes.from) + r.from, r.to - r.from);
      }
    } else {
      KeepElementBytes(kept + at, node.element, bytes);
    }
    if (node.kind == Node::kBase) {
      const BasePathState state = BasePathOf(node.element);
      std::memcpy(kept + at + bytes.size, &state, sizeof state);
    }
    itsChain[next].at = static_cast<uint32_t>(at);
    itsChain[next].size = static_cast<uint32_t>(size);
    at += size;
    const XElement* x = node.element;
    if (!add(x->itsAncestor) || !add(x->itsAncestor2) || !add(x->itsDirective)) return false;
  }
  return true;
}

namespace {

// A path state against the one kept at at, word by word in place.
bool SameStateAt(const unsigned char* at, const BasePathState& now) {
  return ((now.stamp ^ Word(at + offsetof(BasePathState, stamp))) |
          (static_cast<uint64_t>(now.count) ^ Word(at + offsetof(BasePathState, count))) |
          (static_cast<uint64_t>(now.closed) ^ Word(at + offsetof(BasePathState, closed)))) == 0;
}

bool SameBasePathAt(const unsigned char* at, const XElement* x) { return SameStateAt(at, BasePathOf(x)); }

// The same for a base of the class XBase itself (the placed element of a
// field form, whose class the form has just compared): its state asked in
// one call, as its own count and closing answer.
bool SamePlainBasePathAt(const unsigned char* at, const XElement* x) {
  const XBasePathState now = static_cast<const XBase*>(x)->GetBasePathState();
  return SameStateAt(at, BasePathState{now.stamp, now.count, now.closed ? 1 : 0});
}

}  // namespace

// The kept elements gone through in their order: each was found through a
// link of one before it whose bytes (links included) have just compared
// equal, so it is the same element and its class is the one kept (its
// virtual table is among its bytes). The placed element, first, is read
// field by field when it has a field form.
bool HandlePlacementKey::ChainMatches() const {
  const unsigned char* bytes0 = itsBytes.empty() ? nullptr : itsBytes.front().bytes;
  const KeptNode* kept = itsChain.data();
  const KeptNode* const end = kept + itsChain.size();
  if (kept != end && itsFieldForm != nullptr) {
    const unsigned char* at = bytes0 + kept->at;
    if (!SameFieldRuns(at, kept->node.element)) return false;
    if (kept->node.kind == ChainNode::kBase && !SamePlainBasePathAt(at + sizeof(XBase), kept->node.element))
      return false;
    ++kept;
  }
  for (; kept != end; ++kept) {
    const unsigned char* at = bytes0 + kept->at;
    if (kept->node.kind == ChainNode::kLinks) {
      // Each link against its kept word in place (a copy of the links made
      // first would be read back before its writing has settled).
      const XElement* x = kept->node.element;
      const uint64_t differ = (Word(at + offsetof(Links, ancestor)) ^ reinterpret_cast<uintptr_t>(x->itsAncestor)) |
                              (Word(at + offsetof(Links, ancestor2)) ^ reinterpret_cast<uintptr_t>(x->itsAncestor2)) |
                              (Word(at + offsetof(Links, directive)) ^ reinterpret_cast<uintptr_t>(x->itsDirective));
      if (differ != 0) return false;
      continue;
    }
    const NodeBytes bytes = BytesOf(kept->node);
    if (!SameElementBytes(at, kept->node.element, bytes)) return false;
    if (kept->node.kind == ChainNode::kBase && !SameBasePathAt(at + bytes.size, kept->node.element)) return false;
  }
  return true;
}

// Whether an element is a base, a cut or neither is a matter of its class
// alone, and its class of the table pointer at its start (the same for every
// object of one class, different for each class): the answers for the
// classes met last are kept, so that a drag step, which takes the key over
// the same elements again, asks the type system nothing.
HandlePlacementKey::ChainNode::Kind HandlePlacementKey::KindOf(const XElement* x) {
  using Node = ChainNode;
  uint64_t table;
  std::memcpy(&table, static_cast<const void*>(x), sizeof table);
  for (const KnownClass& known : itsKnownClasses)
    if (known.table == table && known.table != 0) return known.kind;
  Node::Kind kind = Node::kElement;
  if (dynamic_cast<const XBase*>(x) != nullptr)
    kind = Node::kBase;
  else if (dynamic_cast<const XCut*>(x) != nullptr)
    kind = Node::kCut;
  itsKnownClasses[itsNextKnownClass] = KnownClass{table, kind};
  itsNextKnownClass = (itsNextKnownClass + 1) % kKnownClasses;
  return kind;
}

// The key taken from the n scalars just read (nothing has been written
// since).
void HandlePlacementKey::TakeRead(XElement* e, int32_t tool, const uint64_t* words, size_t n) {
  itsValid = false;
  itsReaching = 0;
  itsChain.clear();
  std::memcpy(itsWords, words, n * sizeof(uint64_t));
  Words<true> w{{}, itsWords};
  w.n = n;
  itsScalarWords = w.n;
  itsTaken = w.differ == 0;
  if (e != nullptr && itsTaken) {
    itsTaken = TakeChain(e, tool);
    if (itsTaken) ReadComputed(e, tool, itsOwnGeometry, &w);
  }
  itsWordCount = w.n;
  itsTaken = itsTaken && w.differ == 0;
}

bool HandlePlacementKey::HoldsOrTake(XGPane* pane) {
  // The scalars are read once: compared with the kept ones and, when the
  // key does not hold, kept (reading changes nothing).
  uint64_t seen[kMostScalarWords];
  size_t n = 0;
  uint64_t differ = 0;
  int32_t tool = 0;
  XElement* shown = nullptr;
  XElement* e = ReadScalars(pane, itsWords, seen, &n, &differ, &tool, &shown);
  if (itsValid && differ == 0 && n == itsScalarWords && RestMatches(e, tool, n) && HandlesMatch(pane)) return true;
  TakeRead(e, tool, seen, n);
  return false;
}

void HandlePlacementKey::Finish(const XGPane* pane) {
  itsValid = itsTaken;
  itsTaken = false;
  itsAreaKnown = false;
  itsPlaced = pane->itsHandleState[0];
  static_assert(sizeof pane->itsHandles == kHandles * sizeof(const xBooper*));
  itsPointersAt = (InStep(reinterpret_cast<uintptr_t>(itsPointerSlots), pane->itsHandles) -
                   reinterpret_cast<uintptr_t>(itsPointerSlots)) /
                  sizeof(const xBooper*);
  const xBooper** pointers = itsPointerSlots + itsPointersAt;
  std::memcpy(pointers, pane->itsHandles, sizeof pane->itsHandles);
  itsReachedCount = itsOthersCount = 0;
  const xBooper* block = pane->itsHandleBlock;
  bool inBlock = block != nullptr;
  for (int32_t i = 0; i < kHandles && inBlock; ++i) inBlock = pointers[i] == block + i;
  // The pane's own handles are plain xBooper, whose SetShown writes the two
  // flags only: an unreached one is changed by placing in its flags alone.
  // A handle put in place of one of them may hide itself otherwise: then
  // every handle is compared whole.
  const uint64_t reached = inBlock ? itsReaching : ~uint64_t{0};
  for (int32_t i = 0; i < kHandles; ++i) {
    const xBooper* h = pointers[i];
    if (h == nullptr) continue;
    // The compared run, from the kind to the last direction, is the size
    // kept (a changed handle class holds no key).
    if (reinterpret_cast<const unsigned char*>(h->extra + 2) - reinterpret_cast<const unsigned char*>(&h->kind) !=
        static_cast<std::ptrdiff_t>(kHandleBytes)) {
      itsValid = false;
      return;
    }
    if ((reached >> i & 1) != 0) {
      itsReached[itsReachedCount++] = static_cast<uint8_t>(i);
      // In the pane's block the run below holds them.
      if (!inBlock) std::memcpy(itsHandleBytes[i], &h->kind, kHandleBytes);
    } else if (inBlock) {
      itsBlockFlags[i] = Word(&h->shown);
    } else {
      itsOthersAt[itsOthersCount] = reinterpret_cast<const unsigned char*>(&h->shown);
      itsOthersShown[itsOthersCount] = Word(&h->shown);
      ++itsOthersCount;
    }
  }
  itsBlock = nullptr;
  if (inBlock) {
    // From the first reached handle's kind to the last one's last
    // direction: the handles between (reached or not) come whole. The
    // handles before and after it are the others, their flags at one
    // stride from the first handle's (with none reached, all of them).
    itsBlock = reinterpret_cast<const unsigned char*>(block);
    itsRunFirst = itsReachedCount > 0 ? itsReached[0] : kHandles;
    itsRunEnd = itsReachedCount > 0 ? itsReached[itsReachedCount - 1] + 1 : kHandles;
    uint64_t others = 0;
    for (int32_t i = 0; i < itsRunFirst; ++i) others |= itsBlockFlags[i];
    for (int32_t i = itsRunEnd; i < kHandles; ++i) others |= itsBlockFlags[i];
    itsBlockFlagsZero = others == 0;
    itsRunFrom = itsRunAt = itsRunSize = 0;
    if (itsReachedCount > 0) {
      const auto* from = reinterpret_cast<const unsigned char*>(&block[itsRunFirst].kind);
      const auto* to = reinterpret_cast<const unsigned char*>(&block[itsRunEnd - 1].kind) + kHandleBytes;
      itsRunFrom = static_cast<size_t>(from - itsBlock);
      itsRunAt = InStep(0, from);
      itsRunSize = static_cast<size_t>(to - from);
      const size_t lines = (itsRunAt + itsRunSize + kLine - 1) / kLine;
      if (itsRun.size() < lines) itsRun.resize(lines);
      std::memcpy(itsRun.front().bytes + itsRunAt, from, itsRunSize);
    }
  }
}

bool HandlePlacementKey::Matches(XGPane* pane, XElement** shown) const {
  XElement* edited = nullptr;
  if (shown == nullptr) shown = &edited;
  *shown = nullptr;
  if (!itsValid) return false;
  uint64_t seen[kMostScalarWords];
  size_t n = 0;
  uint64_t differ = 0;
  int32_t tool = 0;
  XElement* e = ReadScalars(pane, itsWords, seen, &n, &differ, &tool, shown);
  return differ == 0 && n == itsScalarWords && RestMatches(e, tool, n);
}

// With the scalars read the same: whether the element's chain and what the
// placement takes from computed paths (read after the scalars) are too.
bool HandlePlacementKey::RestMatches(XElement* e, int32_t tool, size_t scalars) const {
  if (e == nullptr) return itsChain.empty();
  if (itsChain.empty() || itsChain.front().node.element != e || !ChainMatches()) return false;
  Words<false> w{{}, itsWords};
  w.n = scalars;
  ReadComputed(e, tool, itsOwnGeometry, &w);
  return w.differ == 0 && w.n == itsWordCount;
}

bool HandlePlacementKey::HandlesMatch(const XGPane* pane) const {
  if (!itsValid || pane->itsHandleState[0] != itsPlaced) return false;
  const xBooper* const* pointers = Pointers();
  if (std::memcmp(pane->itsHandles, pointers, sizeof pane->itsHandles) != 0) return false;
  // Every difference gathered in one word, without a branch per handle;
  // compared as bits (a NaN left in a handle compares equal to itself).
  uint64_t differ = 0;
  // (The handles are the ones kept: their flags sit where they were.)
  if (itsBlock != nullptr) {
    // The others before and after the run, their flags where the block
    // puts them.
    const auto* flags = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const xBooper*>(itsBlock)->shown);
    if (itsBlockFlagsZero) {
      // All of them were hidden (as placing leaves them): none may be
      // anything but zero now.
      differ = FlagsBefore(flags, itsRunFirst) | FlagsFrom(flags, itsRunEnd);
    } else {
      for (int32_t i = 0; i < itsRunFirst; ++i) differ |= Word(flags + i * sizeof(xBooper)) ^ itsBlockFlags[i];
      for (int32_t i = itsRunEnd; i < kHandles; ++i) differ |= Word(flags + i * sizeof(xBooper)) ^ itsBlockFlags[i];
    }
    // The reached handles side by side in the block: one run.
    return differ == 0 &&
           (itsRunSize == 0 || std::memcmp(itsBlock + itsRunFrom, itsRun.front().bytes + itsRunAt, itsRunSize) == 0);
  }
  for (int32_t k = 0; k < itsOthersCount; ++k) differ |= Word(itsOthersAt[k]) ^ itsOthersShown[k];
  for (int32_t k = 0; k < itsReachedCount; ++k) {
    const int32_t i = itsReached[k];
    const auto* now = reinterpret_cast<const unsigned char*>(&pointers[i]->kind);
    for (size_t b = 0; b < kHandleBytes; b += sizeof(uint64_t)) differ |= Word(now + b) ^ Word(itsHandleBytes[i] + b);
  }
  return differ == 0;
}
