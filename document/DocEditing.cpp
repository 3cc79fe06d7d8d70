// Element editing that changes the tree rather than parameters: the copy of
// an element, splitting and joining base paths, and duplicating an element.
// Each runs in the change bracket and records its undo steps.
#include <algorithm>
#include <unordered_set>

#include "document/Doc.h"
#include "document/ElementEditing.h"
#include "document/LayerRecords.h"
#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ElementCopy.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"

namespace {

// Names of the steps (list 2022).
constexpr int32_t kStepParameters = 2;
constexpr int32_t kStepElementAdded = 6;
constexpr int32_t kStepJoinedDeleted = 7;
constexpr int32_t kStepSplit = 68;
constexpr int32_t kStepJoin = 69;
constexpr int32_t kStepSetkaExpansion = 27;
constexpr int32_t kStepDeepDuplicate = 37;

// A missing list counts as no dependants, so callers need no null check of their own. Null for the
// element itself is not handled.
int32_t DependantCount(const XElement* element) {
  return element->itsDependants != nullptr ? element->itsDependants->GetCount() : 0;
}

// Null covers three cases at once: no element, an element that is no base, and a base without path
// data. Joining and splitting therefore need a single test before they touch the path.
XBase* AsBasePath(XElement* element) {
  if (element == nullptr || !element->IsBase()) return nullptr;
  auto* base = static_cast<XBase*>(element);
  return base->itsBasePath != nullptr ? base : nullptr;
}

// The element of the tree drawn last (the place after which the next copy
// goes); the element itself when none of its tree is in the chain.
XElement* LastDrawnOfTree(XElement* top) {
  // The tree is gathered into a set first, so one walk along the layer's chain is enough. Each hit
  // overwrites the one before, which leaves the hit furthest along the chain.
  std::unordered_set<const XElement*> tree;
  top->ForSelfThenEachDependant([&](XElement* x) { tree.insert(x); });
  XElement* last = top;
  XElement* layer = top->GetLayer();
  for (XElement* x = layer != nullptr ? layer->itsNextDrawn : nullptr; x != nullptr; x = x->itsNextDrawn) {
    if (tree.count(x) != 0) last = x;
  }
  return last;
}

}  // namespace

// The copy leaves out the dependants and comes back outside the drawing chain, so the caller must
// insert it. Null means there was no source or no new element of its class, and callers have to
// test for it.
XElement* CloneElement(const XElement* element) {
  if (element == nullptr) return nullptr;
  XElement* clone = NewElementOfSameClass(element);
  if (clone == nullptr) return nullptr;
  clone->AssignFrom(element, kDependantsNone, kCopyNewElement);
  // The copy is in no chain until its caller places it.
  clone->itsNextDrawn = nullptr;
  NoteListRowsChanged();
  // Cleared first so that SetAncestor starts from an element without an ancestor, whatever
  // AssignFrom left in the field.
  clone->itsAncestor = nullptr;
  clone->SetAncestor(element->itsAncestor);
  return clone;
}

// The first test that holds decides, so the order matters for an element that answers yes to more
// than one. An element that passes none gets the general name for an added element.
int32_t DuplicateStepName(const XElement* element) {
  if (element->IsBase()) return 75;
  if (element->IsTextOnCurve()) return 99;
  if (element->IsTextObject()) return 96;
  if (element->GetLineSetMode() != 0) return 111;
  if (element->IsRefractionFont()) return 114;
  if (element->IsScreenObject()) return 121;
  if (element->IsPlacedImage()) return 79;
  if (element->IsCurve()) return 77;
  return kStepElementAdded;
}

// Caps DeltaT at 100 and brings StartT into the range from 0 up to but not including 100 by whole
// turns: 250 becomes 50, and -30 becomes 70.
void NormaliseDrawnRange(XElement* element) {
  element->DeltaT = std::min(element->DeltaT, 100.0);
  while (element->StartT >= 100) element->StartT -= 100;
  while (element->StartT < 0) element->StartT += 100;
}

// ---------------------------------------------------------------------------
// Join.

void XDoc::JoinElements(XElement* first, XElement* second, int32_t mode) {
  XBase* a = AsBasePath(first);
  XBase* b = AsBasePath(second);
  // The second element is deleted: one that others depend on would take
  // them along, so such a join is refused.
  if (a == nullptr || b == nullptr || a == b || DependantCount(b) > 0) return;
  if (IsSelected(a)) SelectNone(nullptr);
  if (IsSelected(b)) SelectNone(nullptr);
  const int32_t state = BeginChange();
  // Both records are made before the trimming below, which changes the two paths.
  RecordUndoWithInts(a, kUndoLayerMember, kUndoStepNames, kStepParameters, a, 0, a->GetIndexInAncestor(), 0, 0);
  RecordUndoWithInts(b, kUndoLayerMember, kUndoStepNames, kStepParameters, b, 0, b->GetIndexInAncestor(), 0, 0);
  a->TrimBasePathToRange();
  b->TrimBasePathToRange();
  a->JoinBasePaths(b, mode);
  // Recording kind 12 re-targets every record to the saved copy of b.
  RecordUndoWithInts(b, kUndoJoinedDeleted, kUndoStepNames, kStepJoinedDeleted, b, 0, b->GetIndexInAncestor(), 0, 0);
  // From here b must not be used. Its path has already gone into a, and its deletion record has
  // been made.
  DeleteElement(b);
  a->MarkForRecalcAndPropagate();
  RecordUndoForElement(nullptr, kUndoJoin, kUndoStepNames, kStepJoin, nullptr, 0, 0, 0, 0);
  MakePrimarySelection(a, 1);
  RefreshElementLayer(a);
  RefreshLayersList(nullptr);
  EndChange(2, state);
}

// ---------------------------------------------------------------------------
// Split.

void XDoc::SplitElement(XElement* element, int32_t index, int32_t followReversal, int32_t mode, double w) {
  XBase* e = AsBasePath(element);
  if (e == nullptr) return;
  const int32_t state = BeginChange();
  // Every early exit after BeginChange has to go through this, or the change bracket would stay
  // open.
  auto nothing = [&] {
    RefreshElementLayer(nullptr);
    RefreshLayersList(nullptr);
    EndChange(2, state);
  };
  int32_t d = index;
  const int32_t count = e->GetBasePointCount();
  // With w at 0 the split falls on an existing point, and an end point leaves nothing to divide.
  // With 5 points, d of 0 or 4 stops here.
  if (w == 0 && (d == 0 || d == count - 1)) return nothing();
  if (followReversal != 0 && e->Reversed == 1) {
    w = 1 - w;
    d = count - d;
  }
  // The state before the split, for its record.
  XUndoObject before;
  // Taken before a point is inserted or the path is opened, since both alter e. The records
  // further down use this saved copy for the old state.
  before.SaveElementState(e);
  if (w != 0) {
    // In mode 2, w is first converted for the segment at d; in the other modes it already is the
    // fraction.
    const double fraction = mode == 2 ? e->GetBasePathPointAt(d, w) : w;
    const int32_t inserted = e->InsertBasePoint(d, fraction);
    if (inserted < 0) return nothing();
    d = inserted;
  }
  // An open path has nothing before its first point to split off. A closed one goes on, because it
  // is opened next.
  if (d <= 0 && !e->IsBasePathClosed()) return nothing();
  if (e->IsBasePathClosed()) {
    e->SetBasePathClosed(false);
    NormaliseDrawnRange(e);
    // For example, StartT 80 with DeltaT 40 reaches 120, so the range crosses the path's start.
    if (e->StartT + e->DeltaT > 100) {
      // The drawn range runs over the start: the path is turned so that it
      // starts where the range does.
      const int32_t j = e->FindBasePointIndexAtLength(e->StartT / 100);
      if (j >= 0) {
        // The position is read before SetBasePathStart, which changes what index j refers to.
        e->StartT = 100 * e->GetBasePointPosition(j);
        e->SetBasePathStart(j);
        if (d == j) {
          // Splitting at the range's start only opened the path.
          RecordUndoWithInts(before.itsSavedCopy, kUndoParameters, kUndoStepNames, kStepParameters, e, 0, 0, 0, 0);
          CommitInspectorAndMarkChanged(e);
          return nothing();
        }
        const int32_t points = e->GetBasePointCount();
        // Point numbers now count from j, so d must follow. With 6 points and j at 4, d of 5
        // becomes 1, and d of 2 becomes 3.
        d = d > j ? d - j : d - j - 1 + points;
      } else {
        // No existing point lies at the range's start, so one is inserted there to turn the path
        // to. If that fails as well, the path stays unturned and d keeps its value.
        const int32_t k = e->InsertBasePointAtPosition(e->StartT / 100);
        if (k >= 0) {
          e->StartT = 100 * e->GetBasePointPosition(k);
          e->SetBasePathStart(k);
          const int32_t points = e->GetBasePointCount();
          d = d >= k ? d - k + 1 : d - k + points - 2;
        }
      }
    }
  }
  // Cloned only after the path is opened and turned, so that d means the same point in both
  // elements when each keeps its part.
  XElement* piece = CloneElement(e);
  if (piece == nullptr) return nothing();
  piece->InsertIntoDrawingChain(e, nullptr, false);
  e->KeepBasePathPart(d, 1);
  static_cast<XBase*>(piece)->KeepBasePathPart(d, 2);
  e->MarkForRecalcAndPropagate();
  piece->MarkForRecalcAndPropagate();
  RecordUndoWithInts(before.itsSavedCopy, kUndoLayerMember, kUndoStepNames, kStepParameters, e, 0,
                     e->GetIndexInAncestor(), 0, 0);
  // The piece is recorded once it is in place, as the record takes its index in the ancestor.
  RecordUndoWithInts(piece, kUndoLayerMember, kUndoStepNames, kStepElementAdded, piece, 0,
                     piece->GetIndexInAncestor(), 0, 0);
  RecordUndoForElement(nullptr, kUndoSplit, kUndoStepNames, kStepSplit, nullptr, 0, 0, 0, 0);
  MakePrimarySelection(piece, 1);
  RefreshElementLayer(piece);
  RefreshLayersList(nullptr);
  EndChange(2, state);
}

// ---------------------------------------------------------------------------
// Duplicate.

void XDoc::DuplicateSelection(XElement* element, int32_t simple) {
  if (element == nullptr) return;
  // With simple at 1 the element is copied alone, even if others depend on it. With 0, dependants
  // lead to the tree copy below; another value with dependants does nothing.
  if (simple == 1 || DependantCount(element) == 0) {
    const int32_t state = BeginChange();
    XElement* copy = CloneElement(element);
    if (copy != nullptr) {
      copy->InsertIntoDrawingChain(element, nullptr, false);
      RecordUndoForElement(copy, kUndoElementCreated, kUndoStepNames, DuplicateStepName(copy), copy, 0,
                           copy->GetIndexInAncestor(), 0, 0);
      MarkChangedAndSelect(copy);
      RefreshElementLayer(copy);
      RefreshLayersList(nullptr);
    }
    EndChange(1, state);
    return;
  }
  if (simple != 0) return;
  // The element with everything built on it, through its records.
  const int32_t state = BeginChange();
  XElement* copy = CopyTreeThroughRecords(this, element);
  if (copy != nullptr) {
    // The copy may bring several elements, so this places those not yet in the chain rather than
    // just the top one.
    copy->InsertMissingIntoChain(element);
    RecordUndoForElement(nullptr, kUndoDuplicate, kUndoStepNames, kStepDeepDuplicate, element, 0, 0, 0, 0);
    MarkChangedAndSelect(copy);
    RefreshElementLayer(copy);
    RefreshLayersList(nullptr);
  }
  EndChange(1, state);
}

// ---------------------------------------------------------------------------
// Setka expansion.

void XDoc::CopyElementToLayer(XElement* element, int32_t k) {
  if (element == nullptr) return;
  const int32_t state = BeginChange();
  const int32_t setkas = element->itsSetkas != nullptr ? element->itsSetkas->GetCount() : 0;
  // k counts from 1. Out of range it gives no Setka, and then no copies are made.
  GSetka* setka = k >= 1 && k <= setkas ? element->itsSetkas->GetItem(k) : nullptr;
  if (setka != nullptr && setka->Num >= 1) {
    const bool container = element->IsContainer();
    const bool plain = DependantCount(element) == 0 && !container;
    XElement* layer = element->GetLayer();
    setka->CaptureBaseValues();
    XElement* previous = element;
    // The element itself stands for one state, so 5 states make 4 copies.
    const int32_t copies = setka->GetStateCount() - 1;
    for (int32_t i = 0; i < copies; ++i) {
      // The step is applied before the copy is taken, so each copy is made from the element as
      // that step leaves it.
      setka->ApplyStep();
      setka->NextStep();
      XElement* first = nullptr;
      XElement* copy = plain       ? CloneElement(element)
                       : container ? CopyContainerThroughRecords(this, element, &first)
                                   : CopyTreeThroughRecords(this, element);
      // The Setka has already moved on, so a failed copy does not shift the steps of the later
      // ones.
      if (copy == nullptr) continue;
      // The copy stands for a single state, so its own Setka k is removed from the list and
      // deleted here. Its other Setkas stay.
      if (copy->itsSetkas != nullptr && k <= copy->itsSetkas->GetCount()) {
        GSetka* own = copy->itsSetkas->GetItem(k);
        copy->itsSetkas->RemoveAt(k);
        delete own;
      }
      if (plain) {
        copy->InsertIntoDrawingChain(previous, nullptr, false);
        copy->MarkForRecalcAndPropagate();
        RecordUndoWithInts(copy, kUndoLayerMember, kUndoStepNames, kStepElementAdded, copy, 0,
                           copy->GetIndexInAncestor(), 0, 0);
        previous = copy;
      } else if (container) {
        copy->InsertIntoDrawingChain(previous, first, false);
        if (layer != nullptr) {
          // Marks are shared working state of the layer: old ones would be recalculated too, and
          // leftover ones would disturb the next user.
          layer->ClearAllMarks();
          layer->MarkDescendantsOf(copy, true);
          layer->MarkMarkedForRecalc();
          layer->ClearAllMarks();
        }
        previous = copy;
      } else {
        copy->InsertMissingIntoChain(previous);
        copy->MarkForRecalcAndPropagate();
        // The next copy must follow this whole tree. Going by the top element alone could put it
        // among the dependants.
        previous = LastDrawnOfTree(copy);
      }
    }
    setka->ApplyStepWithChangeDetection();
  }
  RecordUndoForElement(element, kUndoSetkaExpansion, kUndoStepNames, kStepSetkaExpansion, element, 0, 0, 0, 0);
  RefreshElementLayer(element);
  RefreshLayersList(nullptr);
  EndChange(2, state);
}
