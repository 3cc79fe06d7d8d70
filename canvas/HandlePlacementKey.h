#pragma once
// What one handle placement was made from, kept beside the placement so that
// asking for the handles again (PlaceHandles at each press and drag step,
// GetHandlesArea, which places them again before uniting their areas) places
// nothing when placing would give the handles as they stand.
//
// The key holds the inputs by value, never a counter that writers must
// remember to bump: an element's parameters are plain fields written in many
// places, so a stamp that one forgotten writer leaves standing would leave
// handles at old places. What the placement reads is compared as it stands:
//  - the inspector, the element placed on, the inspected element and its
//    working copy, the document and its tool, the current path point, the
//    creation state and its two handles, the lock and pending-update
//    answers;
//  - the view mapping: on a pane of the canvas's own class its zoom and
//    origin, the only inputs of its DocumentToView (and the inspector's
//    answers read directly, as its GetEditedElementHere and
//    GetWorkingCopyHere read them); on a pane of any other class, which may
//    map and answer in its own way, three probe points through its
//    DocumentToView and its own answers;
//  - a byte copy of the element and of every element it is made from
//    (ancestor, second ancestor, directive, up the chains): parameters,
//    transforms, links and curve functions, with a base's and a cut's own
//    fields, and a base path's points stamp, count and closing (above a base
//    or a cut, whose geometry is all its own, only the links: its curve's
//    evaluation walks them to refuse loops); of the placed element only the
//    fields the placement reads where that has been read through, for a
//    base path under the parameter tool and a square or triangle tile set
//    under the transform tools (FieldFormOf names what each reads);
//  - what the placement takes from computed paths, read again: the outline
//    bounds and the saved transform centre (transform tools), whether a base
//    path has its full path, and the direction marker of kinds other than
//    bases and cuts (a base's or a cut's marker and curve ends come from its
//    own fields and points, which the byte copy holds);
//  - the handles as the placement left them, so that a handle moved by
//    anyone else (a creation drag's fixed corner, a subclass) is seen: every
//    handle's shown and enabled flags (placing hides every handle first),
//    and the whole placed state of each handle the placement wrote (it notes
//    each one it reaches). A handle it did not reach keeps whatever else it
//    holds whether or not the placement is made again. (Once a handle other
//    than the pane's own is in place, whose hiding may write more, every
//    handle is compared whole.)
// Equal keys give equal placements: the placement is a function of these.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/Toolbox.h"

class XElement;
class XGPane;
class xBooper;

class HandlePlacementKey {
 public:
  // The canvas's handle count (checked where both are known).
  static constexpr int32_t kHandles = 35;
  // Matches and HandlesMatch together, reading the inputs once: true when
  // the kept placement holds; otherwise the inputs of a placement on the
  // pane now are taken, before placing (the caller places and then calls
  // Finish; the key holds nothing until then, and never when the element
  // chain is longer than the key follows), and the answer is false.
  bool HoldsOrTake(XGPane* pane);
  // After the placement has finished: the key holds, with the handles as the
  // placement left them. (A placement that throws leaves no key.)
  void Finish(const XGPane* pane);
  // With shown, also the element edited on the pane as it was read (null
  // when the key has nothing to compare).
  bool Matches(XGPane* pane, XElement** shown = nullptr) const;
  bool HandlesMatch(const XGPane* pane) const;
  void Clear() {
    itsValid = false;
    itsAreaKnown = false;
  }
  // The handles' area (GetHandleRect of each, united in GetHandlesArea's
  // order, starting from an empty rect) as worked out once for this
  // placement: true and the area while it is kept. It is kept only while the
  // key holds and the handles match (the caller checks both), and a new
  // placement forgets it. A handle's area is a function of the handle alone.
  bool GetKeptArea(IntRect* out) const {
    if (!itsValid || !itsAreaKnown) return false;
    *out = itsArea;
    return true;
  }
  void KeepArea(const IntRect& area) {
    itsArea = area;
    itsAreaKnown = itsValid;
  }
  // An element of the chain the key was taken over, with the part of its
  // class that is kept beside the element part.
  struct ChainNode {
    // kLinks: only the element's links are kept (above a base or a cut).
    enum Kind : int32_t { kElement, kBase, kCut, kLinks };
    const XElement* element = nullptr;
    Kind kind = kElement;
  };

  // The placement notes each handle it reaches (by number, 1 to kHandles)
  // between HoldsOrTake and Finish: those are the handles whose whole state the
  // key compares.
  void NoteHandleReached(int32_t number) { itsReaching |= uint64_t{1} << (number - 1); }

 private:
  // What every check reads besides the elements' bytes (the pointers, the
  // tool and the path point, the creation state, the lock and update
  // answers, the view mapping, what is taken from computed paths), one word
  // each in the order read: kept, or compared as they are read.
  static constexpr size_t kMostWords = 32;
  // Of those the scalars (ReadScalars), read before the rest: 17 at most.
  static constexpr size_t kMostScalarWords = 20;
  template <bool kKeep>
  struct Words;
  struct ScalarWords;
  // The bytes of a handle the key compares: from its kind to its last
  // direction (64 bytes, its padding included).
  static constexpr size_t kHandleBytes = 64;
  // Kept bytes sit in whole 64-byte lines, each copy at the same place
  // within a line as the bytes it is compared with: a compare then reads
  // both sides in step (half as many of its loads straddle two lines).
  struct alignas(64) Line {
    unsigned char bytes[64];
  };
  static constexpr size_t kLine = sizeof(Line);
  // The first place from at where a copy of the bytes at from sits as they
  // do within a line.
  static size_t InStep(size_t at, const void* from) {
    return at + ((reinterpret_cast<uintptr_t>(from) - at) & (kLine - 1));
  }
  // An element of the chain: where its bytes sit in itsBytes, and how many.
  struct KeptNode {
    ChainNode node;
    uint32_t at = 0, size = 0;
  };
  // The scalars into out, compared with kept: their count and every
  // difference gathered.
  static XElement* ReadScalars(XGPane* pane, const uint64_t* kept, uint64_t* out, size_t* count, uint64_t* differ,
                               int32_t* tool, XElement** shown);
  template <class W>
  static void ReadComputed(XElement* e, int32_t tool, bool ownGeometry, W* w);
  void TakeRead(XElement* e, int32_t tool, const uint64_t* words, size_t n);
  bool RestMatches(XElement* e, int32_t tool, size_t scalars) const;
  bool TakeChain(const XElement* e, int32_t tool);
  ChainNode::Kind KindOf(const XElement* x);
  bool ChainMatches() const;

  // The fields of the placed element that a placement of one of the forms
  // read field by field reads (see FieldFormOf), with the pieces they are
  // compared in; null when the key keeps the element's bytes whole.
  struct FieldForm;
  static const FieldForm* FieldFormOf(const XElement* e, int32_t tool);
  const FieldForm* itsFieldForm = nullptr;
  bool SameFieldRuns(const unsigned char* kept, const XElement* x) const;

  bool itsValid = false;
  bool itsTaken = false;
  bool itsAreaKnown = false;
  bool itsOwnGeometry = false;
  int32_t itsPlaced = 0;
  IntRect itsArea{1, 1, -1, -1};
  uint64_t itsWords[kMostWords] = {};
  size_t itsScalarWords = 0, itsWordCount = 0;
  std::vector<Line> itsBytes;
  std::vector<KeptNode> itsChain;
  // The kinds of the classes met last, by their table pointer.
  struct KnownClass {
    uint64_t table = 0;
    ChainNode::Kind kind = ChainNode::kElement;
  };
  static constexpr size_t kKnownClasses = 4;
  KnownClass itsKnownClasses[kKnownClasses] = {};
  size_t itsNextKnownClass = 0;
  // The handles as the placement left them.
  uint64_t itsReaching = 0;
  // The pane's handle pointers, kept from itsPointerSlots[itsPointersAt] on,
  // in step with the pane's array (see Line).
  static constexpr size_t kPointerSlack = kLine / sizeof(void*) - 1;
  const xBooper* itsPointerSlots[kHandles + kPointerSlack] = {};
  size_t itsPointersAt = 0;
  const xBooper* const* Pointers() const { return itsPointerSlots + itsPointersAt; }
  // Slot indexes of the handles the placement reached, and how many others
  // there are (null slots in neither).
  uint8_t itsReached[kHandles] = {};
  int32_t itsReachedCount = 0, itsOthersCount = 0;
  alignas(8) unsigned char itsHandleBytes[kHandles][kHandleBytes] = {};
  // While every handle is the one at its place in the pane's block of
  // handles (as the pane makes them): the block, and the run of it from the
  // first handle reached to the last, kept whole (compared at once), from
  // itsRunAt in itsRun.
  const unsigned char* itsBlock = nullptr;
  size_t itsRunFrom = 0, itsRunAt = 0, itsRunSize = 0;
  std::vector<Line> itsRun;
  // In the pane's block: the slots of the run's first handle and of the one
  // after its last, and the others' flags as they were, by slot.
  int32_t itsRunFirst = 0, itsRunEnd = 0;
  uint64_t itsBlockFlags[kHandles] = {};
  bool itsBlockFlagsZero = false;
  // Otherwise the others' shown and enabled flags, where they sit and as
  // they were.
  const unsigned char* itsOthersAt[kHandles] = {};
  uint64_t itsOthersShown[kHandles] = {};
};
