// Undo and redo: recording, the two commands and the handlers of the simple
// element, document and swatch steps. The handlers that delete, re-create
// and move elements and layers are in DocStructuralUndo.cpp.
#include <initializer_list>
#include <vector>

#include "colour/Paint.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "elements/ElementReplacements.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

using UndoStack = CPtrArray<XUndoObject>;

UndoStack* NewUndoStack() { return new UndoStack(10, true); }

// Records are numbered from 1 with the newest last, so the top of three records is item 3. A null
// or empty stack gives null, which leaves callers a single result to test.
XUndoObject* TopOf(const UndoStack* stack) {
  return stack != nullptr && stack->GetCount() > 0 ? stack->GetItem(stack->GetCount()) : nullptr;
}

// The unbroken run of member records directly under the head, nearest
// first, for which the test holds.
template <class Test>
std::vector<XUndoObject*> MembersUnder(const UndoStack* stack, const XUndoObject* head, Test test) {
  // The result is a list of its own because callers move the records to the other stack while they
  // walk it. Walking the stack itself would shift the places under the loop.
  std::vector<XUndoObject*> members;
  if (stack == nullptr) return members;
  const int32_t at = stack->GetIndexOf(head);
  // With the head at place 5 the walk starts at 4. A head that is not on the stack starts it at
  // the last record: with 5 records, (5 + 1) - 1 = 5.
  for (int32_t i = (at > 0 ? at : stack->GetCount() + 1) - 1; i >= 1; --i) {
    XUndoObject* record = stack->GetItem(i);
    // The first record of another kind ends the run. Matching records further down belong to an
    // older step and must stay where they are.
    if (record == nullptr || !test(record->itsKind)) break;
    members.push_back(record);
  }
  return members;
}

// The cast is made only after IsLayer confirms it, so a null or ordinary element becomes null.
XGodFather* AsLayer(XElement* element) {
  return element != nullptr && element->IsLayer() ? static_cast<XGodFather*>(element) : nullptr;
}

// The record is neither copied nor deleted, so whatever its handler has just stored in it goes
// along. Append makes it the top of the other stack, which is why members have to move before
// their head.
void MoveRecord(UndoStack* from, UndoStack* to, XUndoObject* record) {
  from->Remove(record);
  to->Append(record);
}

}  // namespace

// ---------------------------------------------------------------------------
// Recording.

void XDoc::RecordUndo(const XElement* state, const xGradient_or_xColor* paint, const XDocSetup* setup, int32_t kind,
                      XElement* element, int64_t extra1, int64_t extra2, int64_t extra3, int64_t extra4,
                      int32_t nameList, int32_t nameItem) {
  // Without an undo stack nothing is recorded, the redo stack is left alone and the document is
  // not marked dirty here.
  if (itsUndoStack == nullptr) return;
  auto* record = new XUndoObject();
  // A 64-bit extra can carry an element pointer or a number, and the kind decides how each slot is
  // read. For kUndoSetAncestor, slot 1 is an element and slot 2 an index.
  record->Init(state, paint, setup, kind, element, extra1, extra2, extra3, extra4, nameList, nameItem);
  itsUndoStack->Append(record);
  // Every new step discards everything that could have been redone.
  ClearRedoStack();
  // The element of these kinds is deleted right after recording: from now
  // on every record, this one included, names its saved copy.
  if ((kind == kUndoElementDeleted || kind == kUndoJoinedDeleted || kind == kUndoWrappedInFrame) &&
      element != nullptr && !element->IsUndoCopy()) {
    // Without a saved copy (a class the element factory cannot make) the
    // records let go of the element rather than name it once deleted.
    ReplaceElementInUndo(element, record->itsSavedCopy);
  }
  SetDirty(true, true, true);
}

void XDoc::RecordUndoSimple(const XDocSetup* setup, int32_t kind, int32_t nameList, int32_t nameItem) {
  RecordUndo(nullptr, nullptr, setup, kind, nullptr, 0, 0, 0, 0, nameList, nameItem);
}

// The state to save and the element the record names are separate arguments. The two name numbers
// come before the element here but go last to RecordUndo.
void XDoc::RecordUndoForElement(XElement* state, int32_t kind, int32_t nameList, int32_t nameItem,
                                XElement* element, int64_t extra1, int64_t extra2, int64_t extra3, int64_t extra4) {
  RecordUndo(state, nullptr, nullptr, kind, element, extra1, extra2, extra3, extra4, nameList, nameItem);
}

// Only extra 1 keeps 64 bits, so an element pointer can travel in that slot alone; extras 2 to 4
// are plain numbers.
void XDoc::RecordUndoWithInts(XElement* state, int32_t kind, int32_t nameList, int32_t nameItem, XElement* element,
                              int64_t extra1, int32_t extra2, int32_t extra3, int32_t extra4) {
  RecordUndoForElement(state, kind, nameList, nameItem, element, extra1, extra2, extra3, extra4);
}

// The index goes to extra 2 and the value to extra 3, the slots the swatch handlers read. Extra 2
// is the place in TakeSwatchOut, PutSwatchBack and RestoreSwatch, so this order must not change.
void XDoc::RecordSwatchUndo(const xGradient_or_xColor* paint, int32_t undoKind, int64_t index, int64_t value,
                            int32_t textList, int32_t textItem) {
  RecordUndo(nullptr, paint, nullptr, undoKind, nullptr, 0, index, value, 0, textList, textItem);
}

void DocMarksUndo::RecordUndoWithInts(XElement* element, int32_t undoKind, int32_t textList, int32_t textItem,
                                      XElement* same, int32_t zero, int32_t position, int32_t zero2,
                                      int32_t zero3) {
  // The position lands in extra 2, since the first zero fills extra 1.
  itsDocument->RecordUndoWithInts(element, undoKind, textList, textItem, same, zero, position, zero2, zero3);
}

int32_t DocMarksUndo::HasLayer(const XElement* layer) const { return itsDocument->HasLayer(layer); }

// ---------------------------------------------------------------------------
// The stacks.

void XDoc::ClearUndoStack() {
  // A document without an undo stack keeps none, so RecordUndo goes on recording nothing.
  if (itsUndoStack == nullptr) return;
  itsUndoStack->DeleteAll();
  delete itsUndoStack;
  // The array is replaced, not just emptied, so a pointer to the old one must not be kept across
  // this call. Undo reads itsUndoStack afresh after its handler for this reason.
  itsUndoStack = NewUndoStack();
}

void XDoc::ClearRedoStack() {
  if (itsRedoStack == nullptr) return;
  itsRedoStack->DeleteAll();
  delete itsRedoStack;
  itsRedoStack = NewUndoStack();
}

// Removes only the newest kUndoLayerMember record of the element, searching down from the top.
// Records of other kinds and the redo stack are not touched; ReplaceElementInUndo is the one that
// reaches every record.
void XDoc::ForgetElementInUndo(XElement* element) {
  if (itsUndoStack == nullptr) return;
  for (int32_t i = itsUndoStack->GetCount(); i >= 1; --i) {
    XUndoObject* record = itsUndoStack->GetItem(i);
    if (record != nullptr && record->itsKind == kUndoLayerMember && record->itsElement == element) {
      itsUndoStack->RemoveAt(i);
      delete record;
      return;
    }
  }
}

namespace {

// Every record of both stacks, and the links of its saved copy, re-targeted
// through find(x, &to) (see ElementReplacements).
template <class Find, class ReplaceInCopy>
void ReplaceInRecords(std::initializer_list<UndoStack*> stacks, const Find& find, const ReplaceInCopy& inCopy) {
  // Both stacks are walked because an undone step still names its elements and may be redone.
  for (UndoStack* stack : stacks) {
    if (stack == nullptr) continue;
    for (int32_t i = stack->GetCount(); i >= 1; --i) {
      XUndoObject* record = stack->GetItem(i);
      if (record == nullptr) continue;
      // The saved copy has links of its own, which a later swap of states could bring back into
      // the element, so they must follow the replacement too.
      if (record->itsSavedCopy != nullptr) inCopy(record->itsSavedCopy);
      XElement* to = nullptr;
      if (find(record->itsElement, &to)) record->itsElement = to;
      if (find(record->GetExtraElement(1), &to)) record->SetExtraElement(1, to);
      // Extra 2 is compared as an element for these two kinds only. Elsewhere it can be a number,
      // such as the index of kUndoSetAncestor or the place of a swatch.
      if ((record->itsKind == kUndoDrawingOrder || record->itsKind == kUndoContainerMember) &&
          find(record->GetExtraElement(2), &to))
        record->SetExtraElement(2, to);
    }
  }
}

}  // namespace

// A null newElement clears the references. Handlers such as those for the ancestors and the
// directive then find no element and do nothing.
void XDoc::ReplaceElementInUndo(const XElement* oldElement, XElement* newElement) {
  ReplaceInRecords(
      {itsUndoStack, itsRedoStack},
      [oldElement, newElement](const XElement* x, XElement** to) {
        if (x != oldElement) return false;
        *to = newElement;
        return true;
      },
      [oldElement, newElement](XElement* copy) { copy->ReplaceLinkedElement(oldElement, newElement); });
}

// All pairs are handled in one pass, with each record field looked up once, so a field that has
// just received a new element is not replaced a second time.
void XDoc::ReplaceElementsInUndo(const ElementReplacements& replacements) {
  if (replacements.IsEmpty()) return;
  ReplaceInRecords(
      {itsUndoStack, itsRedoStack},
      [&replacements](const XElement* x, XElement** to) { return replacements.Find(x, to); },
      [&replacements](XElement* copy) { copy->ReplaceLinkedElements(replacements); });
}

// Lets go of the elements named by the kUndoLayerMember records directly under the top record, so
// that neither the selection nor itsCurrentLayer keeps one of them. The stack itself is only read.
void XDoc::SelectElements(CPtrArray<XUndoObject>* stack) {
  for (XUndoObject* record : MembersUnder(stack, TopOf(stack), [](int32_t kind) { return kind == kUndoLayerMember; })) {
    XElement* element = record->itsElement;
    if (element == nullptr) continue;
    if (IsSelected(element)) SelectNone(nullptr);
    if (element == itsCurrentLayer) itsCurrentLayer = nullptr;
  }
}

// On false the text is left as it was. A record without a name gives the resource string alone.
bool XDoc::GetUndoTitle(xCFStringHandler* out) const {
  const XUndoObject* top = TopOf(itsUndoStack);
  if (top == nullptr || out == nullptr) return false;
  out->SetResString(kUndoMenuTitles, kUndoMenuTitleItem);
  if (top->itsName != nullptr) out->Append(top->itsName);
  return true;
}

bool XDoc::GetRedoTitle(xCFStringHandler* out) const {
  const XUndoObject* top = TopOf(itsRedoStack);
  if (top == nullptr || out == nullptr) return false;
  out->SetResString(kUndoMenuTitles, kRedoMenuTitleItem);
  if (top->itsName != nullptr) out->Append(top->itsName);
  return true;
}

// ---------------------------------------------------------------------------
// The two commands.

void XDoc::Undo() {
  XUndoObject* record = TopOf(itsUndoStack);
  if (record == nullptr) return;
  if (!IsDirty()) SetDirty(true, true, true);
  // The record stays on its stack while the handler runs, because MembersUnder finds the members
  // of a step by the place of their head.
  RunUndoHandler(record, true);
  // A handler that deleted the stack's records leaves nothing to move.
  if (itsUndoStack->Contains(record)) MoveRecord(itsUndoStack, itsRedoStack, record);
}

void XDoc::Redo() {
  // The step undone last is on top, so steps are redone in the reverse of the order in which they
  // were undone.
  XUndoObject* record = TopOf(itsRedoStack);
  if (record == nullptr) return;
  SetDirty(true, true, true);
  RunUndoHandler(record, false);
  if (itsRedoStack->Contains(record)) MoveRecord(itsRedoStack, itsUndoStack, record);
}

// Serves both directions. Many cases swap: they apply what the record holds and store the former
// state in its place, so the same code works for the next command. The others look at undo to
// choose a direction. The result tells whether the kind was handled; Undo and Redo do not use it.
bool XDoc::RunUndoHandler(XUndoObject* record, bool undo) {
  XElement* element = record->itsElement;
  const int32_t kind = record->itsKind;
  switch (kind) {
    case kUndoParameters:
    case kUndoParametersWithLinks: {
      // The state from BeginChange has to reach the matching EndChange, so no case returns between
      // the two.
      const int32_t state = BeginChange();
      record->SwapSavedState();
      MarkChangedAndInspect(element);
      RefreshElementLayer(element);
      RefreshLayersList(nullptr);
      EndChange(1, state);
      return true;
    }
    case kUndoSetAncestor: {
      if (element == nullptr) return true;
      // Both values are read before SetAncestor changes them. Undoing a move from index 3 of A to
      // index 1 of B applies A and 3 and leaves B and 1 in the record for redo.
      XElement* ancestor = element->itsAncestor;
      const int32_t index = element->GetIndexInAncestor();
      SetAncestor(element, record->GetExtraElement(1), false, record->GetExtraInt(2));
      record->SetExtraElement(1, ancestor);
      record->SetExtraInt(2, index);
      return true;
    }
    case kUndoSetAncestor2: {
      if (element == nullptr) return true;
      XElement* ancestor2 = element->itsAncestor2;
      SetAncestor2(element, record->GetExtraElement(1), false);
      record->SetExtraElement(1, ancestor2);
      return true;
    }
    case kUndoSetDirective: {
      if (element == nullptr) return true;
      XElement* directive = element->itsDirective;
      SetDirective(element, record->GetExtraElement(1), false);
      record->SetExtraElement(1, directive);
      return true;
    }
    // Swapping twice restores the start, so the record needs no update and the direction does not
    // matter.
    case kUndoSwapAncestors:
      SwapAncestors(element, false);
      return true;
    case kUndoStackToFirst:
    case kUndoStackUp:
    case kUndoStackDown:
    case kUndoStackToLast:
      // Undo needs the old index from extra 2, while redo runs the command again. Extra 2 is
      // therefore never rewritten.
      if (undo) {
        const int32_t state = BeginChange();
        if (element != nullptr) {
          element->SetIndexInAncestor(record->GetExtraInt(2));
          CommitInspectorAndMarkChanged(element);
          RefreshElementLayer(element);
          RefreshLayersList(nullptr);
        }
        EndChange(1, state);
      } else {
        // The kind is turned into a command number, kUndoStackToFirst giving 1. This relies on the
        // four kinds being numbered in the same order as the commands.
        ChangeStackingOrder(element, kind - kUndoStackToFirst + 1, false);
      }
      return true;
    case kUndoLayerOptions: {
      const int32_t state = BeginChange();
      record->SwapSavedState();
      // The layers list shows the layer's row again.
      RefreshLayersList(element);
      XGodFather* layer = AsLayer(element);
      XGodFather* saved = AsLayer(record->itsSavedCopy);
      // After the swap the saved copy holds the former options, so differing flags mean that this
      // step switched the layer on or off.
      if (layer != nullptr && saved != nullptr && layer->IsLayerEnabled() != saved->IsLayerEnabled())
        InspectSelection(element);
      EndChange(2, state);
      return true;
    }
    case kUndoLayerOrder: {
      XGodFather* layer = AsLayer(element);
      const int32_t state = BeginChange();
      // The neighbour is read before the layer moves, as it becomes the target of the opposite
      // command and also takes part in the hit test below.
      XGodFather* above = GetLayerBefore(layer);
      InsertLayerAfter(layer, record->GetExtraElement(1));
      RefreshLayersList(nullptr);
      EndChange(HitTestLayer(layer, above) ? 2 : 1, state);
      record->SetExtraElement(1, above);
      return true;
    }
    case kUndoPageSetup: {
      if (record->itsSetupCopy == nullptr || itsDocSetup == nullptr) return true;
      const int32_t state = BeginChange();
      // A three-way swap leaves the setup just replaced in the record. ApplyPageSetup must wait
      // until itsDocSetup holds the new values.
      XDocSetup temporary;
      temporary.CopyFrom(itsDocSetup);
      itsDocSetup->CopyFrom(record->itsSetupCopy);
      record->itsSetupCopy->CopyFrom(&temporary);
      ApplyPageSetup();
      EndChange(4, state);
      return true;
    }
    case kUndoImageException:
      ToggleImageException(element, record->GetExtraElement(1), false);
      return true;
    case kUndoClippingMask: {
      if (element == nullptr) return true;
      // The container's own mask and its mode, for the opposite command.
      XElement* mask = element->GetClippingMask();
      const int32_t mode = mask != nullptr ? mask->GetClippingMaskMode() : 0;
      SetContainerMask(element, record->GetExtraElement(1), record->GetExtraInt(3), false);
      record->SetExtraElement(1, mask);
      record->SetExtraInt(3, mode);
      return true;
    }
    case kUndoKeyObject:
      // SetKeyObject receives the record itself, and true as its last argument for a redo; nothing
      // is written back to the record here.
      SetKeyObject(element, record->GetExtraElement(1), record, !undo);
      return true;
    case kUndoImageReference: {
      if (element == nullptr) return true;
      // The reference now found under the number in extra 2 is fetched before the toggle can
      // change it, then kept for the opposite command.
      XElement* reference = element->FindImageReference(record->GetExtraInt(2));
      ToggleImageReference(element, record->GetExtraElement(1), record->GetExtraInt(2), false);
      record->SetExtraElement(1, reference);
      return true;
    }
    case kUndoSwatchAdded:
    case kUndoColorAdded:
      // The direction doubles as the remove flag: undoing an addition takes the swatch out and
      // redoing it puts the swatch back. A deletion passes the opposite flag.
      UndoSwatchEdit(record, undo);
      return true;
    case kUndoSwatchDeleted:
      UndoSwatchEdit(record, !undo);
      return true;
    case kUndoColorsReplaced:
      if (undo)
        UndoType38Batch(record);
      else
        RedoType38Batch(record);
      SwatchListChanged();
      return true;
    case kUndoSwatchesRemoved:
      if (undo)
        UndoSwatchRemoval(record);
      else
        RedoSwatchRemoval(record);
      SwatchListChanged();
      return true;
    case kUndoSwatchMoved: {
      // For a swatch moved from 2 to 5, undo moves it from 5 to 2 and redo from 2 to 5. The record
      // keeps both places unchanged.
      const int32_t from = undo ? record->GetExtraInt(3) : record->GetExtraInt(2);
      const int32_t to = undo ? record->GetExtraInt(2) : record->GetExtraInt(3);
      const int32_t count = itsSwatches != nullptr ? itsSwatches->GetCount() : 0;
      // A missing list counts as 0 swatches, so this test also keeps the null pointer from being
      // used.
      if (from >= 1 && from <= count && to >= 1 && to <= count) itsSwatches->MoveItem(from, to);
      SwatchListChanged();
      return true;
    }
    case kUndoSwatchValue:
      RestoreSwatch(record);
      return true;
    default:
      // Member kinds are taken back through their heads (false); the
      // structural kinds through the structural handlers.
      return RunStructuralUndoHandler(record, undo);
  }
}

// ---------------------------------------------------------------------------
// Swatch steps. Their places are 1-based places in the list of all swatches
// (a filtered list holds copies and is made again after every change).

void XDoc::SwatchListChanged() {
  if (itsFilterText != nullptr && !itsFilterText->IsEmpty()) {
    // The filtered copies are made anew: none of the old ones stays chosen.
    itsSelectedSwatch = nullptr;
    itsRenamingSwatch = nullptr;
    RebuildFilteredSwatches();
  }
  UpdateListBounds();
  ScrollToSelectedSwatch();
  RedrawSwatchList();
}

namespace {

// The swatch at the place leaves the list and is deleted, its value kept
// in the record's paint; forgotten as the selected swatch. False when no
// swatch is there.
bool TakeSwatchOut(XDoc* doc, XUndoObject* record) {
  CPtrArray<xGradient_or_xColor>* list = doc->itsSwatches;
  const int32_t index = record->GetExtraInt(2);
  if (list == nullptr || index < 1 || index > list->GetCount()) return false;
  xGradient_or_xColor* swatch = list->GetItem(index);
  if (swatch == nullptr) return false;
  // Both pointers are dropped before the swatch is deleted, or they would go on naming freed
  // memory.
  if (doc->itsSelectedSwatch == swatch) doc->itsSelectedSwatch = nullptr;
  if (doc->itsRenamingSwatch == swatch) doc->itsRenamingSwatch = nullptr;
  // The value is saved anew at each removal, so a swatch put back later looks as it did when it
  // was last taken out.
  if (record->itsPaintCopy == nullptr)
    record->itsPaintCopy = new xGradient_or_xColor(swatch, true);
  else
    record->itsPaintCopy->CopyFrom(swatch, true);
  list->RemoveAt(index);
  delete swatch;
  return true;
}

// A copy of the record's paint goes to the record's place (the end when the
// place lies beyond it).
void PutSwatchBack(XDoc* doc, XUndoObject* record) {
  CPtrArray<xGradient_or_xColor>* list = doc->itsSwatches;
  if (list == nullptr || record->itsPaintCopy == nullptr) return;
  // The list gets its own copy because TakeSwatchOut deletes the swatch in the list, while the
  // record needs its paint again.
  auto* swatch = new xGradient_or_xColor(record->itsPaintCopy, true);
  const int32_t index = record->GetExtraInt(2);
  // In a list of 5, place 6 is appended, which suits a swatch that was last; a place below 1 is
  // appended too.
  if (index >= 1 && index <= list->GetCount())
    list->InsertAt(swatch, index);
  else
    list->Append(swatch);
}

}  // namespace

void XDoc::UndoSwatchEdit(XUndoObject* record, bool remove) {
  if (record == nullptr) return;
  if (remove) {
    CPtrArray<xGradient_or_xColor>* list = itsSwatches;
    const int32_t index = record->GetExtraInt(2);
    // Checked before anything changes, so a place outside the list leaves the selection and the
    // display alone.
    if (list == nullptr || index < 1 || index > list->GetCount()) return;
    // The selection is cleared whichever swatch it names; TakeSwatchOut alone would clear it only
    // for the swatch being removed.
    itsSelectedSwatch = nullptr;
    TakeSwatchOut(this, record);
  } else {
    PutSwatchBack(this, record);
  }
  SwatchListChanged();
}

void XDoc::RestoreSwatch(XUndoObject* record) {
  if (record == nullptr || record->itsPaintCopy == nullptr || itsSwatches == nullptr) return;
  const int32_t index = record->GetExtraInt(2);
  if (index < 1 || index > itsSwatches->GetCount()) return;
  xGradient_or_xColor* swatch = itsSwatches->GetItem(index);
  if (swatch == nullptr) return;
  // The former value is needed twice: it goes into the record, so that redo can run this same
  // code, and it tells UpdateSwatchUses what the swatch looked like before.
  xGradient_or_xColor former(swatch, true);
  swatch->CopyFrom(record->itsPaintCopy, true);
  record->itsPaintCopy->CopyFrom(&former, true);
  SwatchListChanged();
  InvalidateSwatchCell(swatch);
  // A step that came from a mixer (extra 3): that mixer follows.
  if (record->GetExtraInt(3) != 0)
    if (DocColourMixers* mixers = GetDocColourMixers()) mixers->FollowSwatch(swatch);
  UpdateSwatchUses(&former, swatch);
}

// Takes the members back nearest first and moves each across; Undo then moves the head. Members a,
// b, c under head h arrive on the redo stack as c, b, a, h, so the redo meets a first and the
// original order returns.
void XDoc::UndoType38Batch(XUndoObject* head) {
  const int32_t state = BeginChange();
  for (XUndoObject* member : MembersUnder(itsUndoStack, head, [](int32_t kind) {
         return kind == kUndoPaintReplaced || kind == kUndoSwatchMember;
       })) {
    if (member->itsKind == kUndoPaintReplaced) {
      member->SwapSavedState();
      // The swap changes the saved state only, so the element has to apply its paint style again.
      if (member->itsElement != nullptr) member->itsElement->ReapplyPaintStyle();
    } else {
      TakeSwatchOut(this, member);
    }
    MoveRecord(itsUndoStack, itsRedoStack, member);
  }
  InspectSelection(nullptr);
  EndChange(1, state);
}

void XDoc::RedoType38Batch(XUndoObject* head) {
  const int32_t state = BeginChange();
  for (XUndoObject* member : MembersUnder(itsRedoStack, head, [](int32_t kind) {
         return kind == kUndoPaintReplaced || kind == kUndoSwatchMember;
       })) {
    if (member->itsKind == kUndoPaintReplaced) {
      member->SwapSavedState();
      if (member->itsElement != nullptr) member->itsElement->ReapplyPaintStyle();
    } else {
      // The opposite of the undo: the swatch that TakeSwatchOut removed returns from the paint it
      // left in the record.
      PutSwatchBack(this, member);
    }
    MoveRecord(itsRedoStack, itsUndoStack, member);
  }
  InspectSelection(nullptr);
  EndChange(1, state);
}

// A kUndoSwatchMember under this head means the reverse of one in UndoType38Batch: undo puts the
// swatch back. Newest first matters for the places. If B and then C left A B C D, each from place
// 2, C returns first, giving A C D, then B, giving A B C D.
void XDoc::UndoSwatchRemoval(XUndoObject* head) {
  for (XUndoObject* member :
       MembersUnder(itsUndoStack, head, [](int32_t kind) { return kind == kUndoSwatchMember; })) {
    PutSwatchBack(this, member);
    MoveRecord(itsUndoStack, itsRedoStack, member);
  }
}

// Undo reversed the members on the redo stack, so they are removed here in the order first
// recorded and each place fits the list again.
void XDoc::RedoSwatchRemoval(XUndoObject* head) {
  for (XUndoObject* member :
       MembersUnder(itsRedoStack, head, [](int32_t kind) { return kind == kUndoSwatchMember; })) {
    TakeSwatchOut(this, member);
    MoveRecord(itsRedoStack, itsUndoStack, member);
  }
}
