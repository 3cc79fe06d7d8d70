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
//  - the view mapping (three probe points through DocumentToView);
//  - a byte copy of the element and of every element it is made from
//    (ancestor, second ancestor, directive, up the chains): parameters,
//    transforms, links and curve functions, with a base's and a cut's own
//    fields, and a base path's points stamp, count and closing (above a base
//    or a cut, whose geometry is all its own, only the links: its curve's
//    evaluation walks them to refuse loops);
//  - what the placement takes from computed paths, read again: the outline
//    bounds and the saved transform centre (transform tools), whether a base
//    path has its full path, and the direction marker of kinds other than
//    bases and cuts (a base's or a cut's marker and curve ends come from its
//    own fields and points, which the byte copy holds);
//  - the handles as the placement left them, so that a handle moved by
//    anyone else (a creation drag's fixed corner, a subclass) is seen.
// Equal keys give equal placements: the placement is a function of these.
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
  // Reads the inputs of a placement on the pane now, before placing; the
  // key holds nothing until Finish. False (and the key will never match)
  // when the element chain is longer than the key follows.
  bool Take(XGPane* pane);
  // After the placement has finished: the key holds, with the handles as the
  // placement left them. (A placement that throws leaves no key.)
  void Finish(const XGPane* pane);
  bool Matches(XGPane* pane) const;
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

 private:
  // A handle's placed state, packed without padding holes that would make
  // equal states compare unequal.
  struct HandleState {
    const xBooper* handle = nullptr;
    int32_t kind = 0, shown = 0, enabled = 0, unused = 0;
    double x = 0, y = 0, values[2] = {0, 0}, extra[2] = {0, 0};
  };
  static void ReadHandles(const XGPane* pane, HandleState out[]);

  bool itsValid = false;
  bool itsTaken = false;
  bool itsAreaKnown = false;
  int32_t itsPlaced = 0;
  IntRect itsArea{1, 1, -1, -1};
  std::vector<unsigned char> itsBytes;
  std::vector<ChainNode> itsChain;
  // The handles where the placement left them. While every handle is the
  // one in the pane's block of handles (as the pane makes them), the block is
  // kept as bytes and compared in one go; otherwise handle by handle.
  const xBooper* itsPointers[kHandles] = {};
  const xBooper* itsBlock = nullptr;
  std::vector<unsigned char> itsBlockBytes;
  HandleState itsHandles[kHandles];
};
