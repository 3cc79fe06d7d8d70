/*
 * Saves the state of a document element and carries it back, so that a step can be undone and
 * redone. Init and SaveElementState fill a copy of the element's own class; SwapSavedState,
 * RestoreStateTo and RestoreElementLinks bring that copy back into a live element. The flag
 * itsCopyWithLinks picks the matching modes for saving and restoring, so it has to describe the
 * copy being held.
 */
#include "document/UndoObject.h"

#include "colour/Paint.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ElementCopy.h"
#include "elements/ElementFactory.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XUndoObject)

bool IsUndoMemberKind(UndoKind kind) {
  // A new member kind has to be listed here, otherwise it answers false like a head record.
  switch (kind) {
    case kUndoLayerMember:
    case kUndoContainerMember:
    case kUndoJoinedUndone:
    case kUndoJoinedDeleted:
    case kUndoPaintReplaced:
    case kUndoSwatchMember:
      return true;
    default:
      return false;
  }
}

// Not the same list as the member kinds: kUndoContainerMember, kUndoPaintReplaced and
// kUndoSwatchMember are members, yet keep parameters only.
bool UndoKindCopiesLinks(UndoKind kind) {
  switch (kind) {
    case kUndoElementCreated:
    case kUndoElementDeleted:
    case kUndoLayerMember:
    case kUndoJoinedUndone:
    case kUndoJoinedDeleted:
    case kUndoLayerOptions:
    case kUndoLayersMerged:
    case kUndoParametersWithLinks:
      return true;
    default:
      return false;
  }
}

XElement* NewElementOfSameClass(const XElement* element) {
  if (element == nullptr) return nullptr;
  // Layers belong to the document model, above the engine's factory.
  if (element->GetClassInfo() == &XGodFather::sClassInfo) return new XGodFather();
  return CreateElementOfSameClass(element);
}

namespace {

// What a saved copy holds that no other element may see through it goes
// before the copy: its setkas, the dependants list it shares the entries
// of, and its links (so that its destructor touches nobody).
void DeleteUndoCopy(XElement* copy) {
  if (copy == nullptr) return;
  copy->DeleteSetkas();
  copy->DeleteDependantsList();
  copy->ClearLinks();
  delete copy;
}

}  // namespace

XUndoObject::XUndoObject() = default;

XUndoObject::~XUndoObject() {
  // Called from a destructor, this virtual call runs this class's own version, even for a derived
  // record.
  ClearSavedState();
  delete itsName;
  itsName = nullptr;
}

int32_t XUndoObject::CopyMode() const { return itsCopyWithLinks != 0 ? kCopyUndo : kCopyUndoParameters; }

int32_t XUndoObject::RestoreMode() const {
  return itsCopyWithLinks != 0 ? kCopyRestore : kCopyRestoreParameters;
}

// The extras count from 1 to 4, so 2 reads itsExtra[1]. The slot holds the bits of the pointer and
// owns nothing.
XElement* XUndoObject::GetExtraElement(int32_t which) const {
  return reinterpret_cast<XElement*>(static_cast<intptr_t>(itsExtra[which - 1]));
}

void XUndoObject::SetExtraElement(int32_t which, const XElement* element) {
  itsExtra[which - 1] = reinterpret_cast<intptr_t>(element);
}

void XUndoObject::ClearSavedState() {
  DeleteUndoCopy(itsSavedCopy);
  itsSavedCopy = nullptr;
  delete itsSetupCopy;
  itsSetupCopy = nullptr;
  delete itsPaintCopy;
  itsPaintCopy = nullptr;
}

void XUndoObject::Init(const XElement* state, const xGradient_or_xColor* paint, const XDocSetup* setup,
                       UndoKind kind, XElement* element, int64_t extra1, int64_t extra2, int64_t extra3,
                       int64_t extra4, int32_t nameList, int32_t nameItem) {
  // The pointers below are overwritten without a delete, so the former copies go first. The state,
  // paint and set-up passed in must therefore not be this record's own copies.
  ClearSavedState();
  if (state != nullptr) {
    itsSavedCopy = NewElementOfSameClass(state);
    if (itsSavedCopy != nullptr) {
      itsSavedCopy->UndoCopy = 1;
      // Has to come before AssignFrom, because CopyMode reads the flag.
      itsCopyWithLinks = UndoKindCopiesLinks(kind) ? 1 : 0;
      itsSavedCopy->AssignFrom(state, kDependantsCopy, CopyMode());
    }
  }
  if (setup != nullptr) {
    itsSetupCopy = new XDocSetup();
    itsSetupCopy->CopyFrom(setup);
  }
  if (paint != nullptr) itsPaintCopy = new xGradient_or_xColor(paint, true);
  itsKind = kind;
  itsElement = element;
  itsExtra[0] = extra1;
  itsExtra[1] = extra2;
  itsExtra[2] = extra3;
  itsExtra[3] = extra4;
  // ClearSavedState leaves the name alone, so a record initialised again reuses the object.
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->SetResString(nameList, nameItem);
}

void XUndoObject::SwapSavedState() {
  if (itsElement == nullptr || itsSavedCopy == nullptr) return;
  // With live state A and saved state B, the element ends with B and the copy with A; a second
  // call brings A back.
  XElement* temporary = NewElementOfSameClass(itsElement);
  if (temporary == nullptr) return;
  temporary->UndoCopy = 1;
  temporary->AssignFrom(itsElement, kDependantsCopy, CopyMode());
  itsElement->AssignFrom(itsSavedCopy, kDependantsKeep, RestoreMode());
  itsSavedCopy->AssignFrom(temporary, kDependantsCopy, CopyMode());
  DeleteUndoCopy(temporary);
}

void XUndoObject::SaveStateFrom() {
  if (itsElement == nullptr || itsSavedCopy == nullptr) return;
  // Refreshes the copy in the mode the flag already names, so that a later restore still matches.
  itsSavedCopy->AssignFrom(itsElement, kDependantsCopy, CopyMode());
}

void XUndoObject::RestoreStateTo() {
  if (itsElement == nullptr || itsSavedCopy == nullptr) return;
  itsElement->AssignFrom(itsSavedCopy, kDependantsKeep, RestoreMode());
}

void XUndoObject::SaveElementState(const XElement* element) {
  // Stays 0 on the early returns and turns 1 only once the copy with links has been taken.
  itsCopyWithLinks = 0;
  if (element == nullptr) return;
  if (itsSavedCopy == nullptr) {
    itsSavedCopy = NewElementOfSameClass(element);
    if (itsSavedCopy == nullptr) return;
    itsSavedCopy->UndoCopy = 1;
  }
  itsSavedCopy->AssignFrom(element, kDependantsCopy, kCopyUndo);
  itsCopyWithLinks = 1;
}

// The element need not be itsElement. Extra 2 must hold the former index in the ancestor by now;
// the rest comes from the copy.
void XUndoObject::RestoreElementLinks(XElement* element) {
  XElement* copy = itsSavedCopy;
  if (copy == nullptr || element == nullptr) return;
  // Parameters, then the directive and the lists that other elements keep
  // about this one, each registered again.
  element->CopyParametersFrom(copy, RestoreMode());
  element->CopyExpandedFrom(copy);
  element->itsDirective = copy->itsDirective;
  if (element->itsDirective != nullptr) element->itsDirective->AddDirectedElement(element);
  element->CopyDirectedElementsFrom(copy->itsDirectedElements);
  element->CopyImageExceptionsFrom(copy->itsImageExceptions);
  element->CopyImageReferencesFrom(copy->itsImageReferences);
  element->SetIndexInAncestor(GetExtraInt(2));
  // Its place in the drawing chain and the group tree: before the element
  // that followed the copy.
  element->UnlinkFromDrawingChain(nullptr);
  // Out of the chain it follows nothing: an old next that happens to be
  // the copy's would read as "already in place".
  element->itsNextDrawn = nullptr;
  // The chain link above is written directly, not through a method, so the change of the list rows
  // is noted here.
  NoteListRowsChanged();
  element->SetGroupParent(copy->itsGroupParent);
  element->InsertBeforeKeepGroup(copy->itsNextDrawn, nullptr);
  // Set last, once the element is back in the chain and under its group parent; a mode of 0 is not
  // passed on.
  if (copy->IsClippingMask != 0) element->SetClippingMaskMode(copy->IsClippingMask, nullptr);
  if (copy->IsKeyObject != 0) element->SetKeyObjectMode(copy->IsKeyObject, nullptr);
}
