// The links and the sibling order of one element: its ancestor, second
// ancestor and directive, and its place among its ancestor's dependants.
// The commands, the lists and the undo handlers call these.
#include "document/Doc.h"
#include "document/UndoObject.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "foundation/PtrArray.h"

namespace {

// Names of the steps (list 2022).
constexpr int32_t kStepSetAncestor = 12;
constexpr int32_t kStepSetAncestor2 = 13;
constexpr int32_t kStepSetDirective = 14;
constexpr int32_t kStepClearDirective = 15;
constexpr int32_t kStepSwapAncestors = 28;
// Stacking operations 1 to 4: their undo kinds are 14 to 17.
constexpr int32_t kStepStacking[4] = {33, 29, 30, 34};

}  // namespace

// A null element returns before BeginChange, so no change bracket is left open. Every path past
// that point must reach EndChange with the state BeginChange gave.
void XDoc::SetAncestor(XElement* element, XElement* ancestor, bool record, int32_t position) {
  if (element == nullptr) return;
  const int32_t state = BeginChange();
  // Recorded before the link moves, because the step keeps the old ancestor and the old place
  // under it.
  if (record)
    RecordUndoWithInts(nullptr, kUndoSetAncestor, kUndoStepNames, kStepSetAncestor, element,
                       reinterpret_cast<intptr_t>(element->itsAncestor), element->GetIndexInAncestor(), 0, 0);
  element->SetAncestor(ancestor);
  // Set after the new link, since the place counts among the new ancestor's dependants. Places
  // start at 1; 0 or less leaves the element where SetAncestor put it.
  if (position >= 1) element->SetIndexInAncestor(position);
  CommitInspectorAndMarkChanged(element);
  RefreshElementLayer(element);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

void XDoc::SetAncestor2(XElement* element, XElement* ancestor2, bool record) {
  if (element == nullptr) return;
  const int32_t state = BeginChange();
  if (record)
    RecordUndoForElement(nullptr, kUndoSetAncestor2, kUndoStepNames, kStepSetAncestor2, element,
                         reinterpret_cast<intptr_t>(element->itsAncestor2), 0, 0, 0);
  // A plain field write, so the changed list rows have to be noted separately.
  element->itsAncestor2 = ancestor2;
  NoteListRowsChanged();
  CommitInspectorAndMarkChanged(element);
  RefreshElementLayer(element);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

// The undo step carries no former links: swapping a second time exchanges the same two back. With
// no second ancestor, the element ends up without an ancestor and the old one becomes its second.
void XDoc::SwapAncestors(XElement* element, bool record) {
  if (element == nullptr) return;
  const int32_t state = BeginChange();
  if (record)
    RecordUndoForElement(nullptr, kUndoSwapAncestors, kUndoStepNames, kStepSwapAncestors, element, 0, 0, 0, 0);
  XElement* former = element->itsAncestor;
  element->SetAncestor(element->itsAncestor2);
  element->itsAncestor2 = former;
  NoteListRowsChanged();
  CommitInspectorAndMarkChanged(element);
  RefreshElementLayer(element);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

void XDoc::SetDirective(XElement* element, XElement* directive, bool record) {
  // Setting the directive it already has ends here, so it adds no undo step and does not enter the
  // element twice with its directive.
  if (element == nullptr || element->itsDirective == directive) return;
  const int32_t state = BeginChange();
  XElement* former = element->itsDirective;
  if (record)
    RecordUndoForElement(nullptr, kUndoSetDirective, kUndoStepNames,
                         directive != nullptr ? kStepSetDirective : kStepClearDirective, element,
                         reinterpret_cast<intptr_t>(former), 0, 0, 0);
  // The link is kept on both sides: the former directive drops the element and the new one adds
  // it. A null directive only clears.
  if (former != nullptr) former->RemoveDirectedElement(element);
  element->itsDirective = directive;
  NoteListRowsChanged();
  if (directive != nullptr) directive->AddDirectedElement(element);
  CommitInspectorAndMarkChanged(element);
  RefreshElementLayer(element);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

void XDoc::ChangeStackingOrder(XElement* element, int32_t operation, bool record) {
  if (element == nullptr || element->itsAncestor == nullptr) return;
  const int32_t state = BeginChange();
  // Operation 3, for example, records the undo kind kUndoStackToFirst + 2 and the step name
  // kStepStacking[2], which is 30. Any other number changes nothing.
  if (operation >= 1 && operation <= 4) {
    if (record)
      RecordUndoWithInts(nullptr, kUndoStackToFirst + operation - 1, kUndoStepNames, kStepStacking[operation - 1],
                         element, 0, element->GetIndexInAncestor(), 0, 0);
    bool moved = true;
    switch (operation) {
      case 1:
        element->SetIndexInAncestor(1);
        break;
      case 2:
        moved = element->MoveUpAmongSiblings();
        break;
      case 3:
        moved = element->MoveDownAmongSiblings();
        break;
      default: {
        const CPtrArray<XElement>* siblings = element->itsAncestor->itsDependants;
        // Places start at 1, so the count is the last place: 5 with five dependants.
        element->SetIndexInAncestor(siblings != nullptr ? siblings->GetCount() : 1);
        break;
      }
    }
    if (moved) {
      CommitInspectorAndMarkChanged(element);
      RefreshElementLayer(element);
      RefreshLayersList(nullptr);
    }
  }
  // Reached even when nothing moved, since jobs refuse to start while the change is open.
  EndChange(1, state);
}
