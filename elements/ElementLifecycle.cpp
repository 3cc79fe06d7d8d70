// How an element is built on its ancestor, how it goes away, and how one
// element takes over another's values: to duplicate it, to keep undo copies,
// to put them back, and to make private worker copies.
#include <utility>
#include <vector>

#include "colour/PaintStyle.h"
#include "elements/ElementAngles.h"
#include "elements/ElementCopy.h"
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"
#include "elements/ImageRef.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"

namespace {

// A snapshot of the list without its null entries. Callers loop over it while the calls they make
// may change the list itself. List positions run from 1 to GetCount().
std::vector<XElement*> ItemsOf(const CPtrArray<XElement>* list) {
  std::vector<XElement*> items;
  if (list == nullptr) return items;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XElement* x = list->GetItem(i);
    if (x != nullptr) items.push_back(x);
  }
  return items;
}

// The same kind of snapshot for references. An entry whose element is null is kept as a pair, so
// callers test the element before they use it.
std::vector<std::pair<XElement*, int32_t>> ReferencesOf(const CPtrArray<XImageReference>* list) {
  std::vector<std::pair<XElement*, int32_t>> pairs;
  if (list == nullptr) return pairs;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const XImageReference* r = list->GetItem(i);
    if (r != nullptr) pairs.emplace_back(r->element, r->number);
  }
  return pairs;
}

// A new list with the same entries; null for a missing or empty list.
CPtrArray<XElement>* CopyElementList(const CPtrArray<XElement>* list) {
  // Emptiness is judged after the nulls are dropped, so a list of nothing but null entries also
  // gives null.
  const std::vector<XElement*> items = ItemsOf(list);
  if (items.empty()) return nullptr;
  auto* copy = new CPtrArray<XElement>(10, true);
  for (XElement* x : items) copy->Append(x);
  return copy;
}

// Takes the address of the pointer so that it can be set to null: later code reads null as "no
// references" and may call this again.
void DeleteReferences(CPtrArray<XImageReference>** list) {
  if (*list == nullptr) return;
  (*list)->DeleteAll();
  delete *list;
  *list = nullptr;
}

// The image exceptions and references of the element learn about it.
void TellImageExceptions(XElement* element) {
  for (XElement* x : ItemsOf(element->itsImageExceptions)) x->AddImageException(element);
}

void TellImageReferences(XElement* element) {
  for (const auto& [other, number] : ReferencesOf(element->itsImageReferences)) {
    if (other != nullptr) other->AddImageReference(element, number);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction.

void XElement::AttachToAncestor(XElement* ancestor, XElement* ancestor2) {
  // The ancestor links are stored even when the ancestor is null; such an element then stays out
  // of the dependants, the panes and the drawing chain.
  itsAncestor = ancestor;
  SetSupervisor(ancestor);
  itsAncestor2 = ancestor2;
  if (ancestor == nullptr) return;
  // Looked up before AddDependant, while the ancestor does not yet count this element among its
  // dependants. Groups and cuts go after the last drawn element of the ancestor, other kinds where
  // the ancestor finds a place for them.
  XElement* position =
      IsGroup() || IsCut() ? ancestor->GetLastDrawn() : ancestor->FindDrawingPositionForDependant(this);
  // The first dependant of an element is drawn right after it (for a layer:
  // at the start of its chain).
  if (position == nullptr) position = ancestor;
  ancestor->AddDependant(this);
  itsCanvas = ancestor->itsCanvas;
  itsCellsPane = ancestor->itsCellsPane;
  itsLayersList = ancestor->itsLayersList;
  InsertIntoDrawingChain(position, nullptr, true);
}

// Takes the element out of everything that points to it, in an order where each step still finds
// the links it needs: mask roles first, then the drawing chain, the ancestor, the dependants, and
// last the directive and image lists.
void XElement::ReleaseLinksForDestruction() {
  // Mask roles: the members this container names, and its own role in its
  // container.
  if (itsClippingMask != nullptr) SetClippingMask(itsClippingMask, 0);
  // Finds the container through the group parent or the layer, so it must run while those links
  // still stand.
  if (IsClippingMask != 0) SetClippingMaskMode(0, nullptr);
  if (itsKeyObject != nullptr) SetKeyObject(itsKeyObject, 0);
  if (IsKeyObject != 0) SetKeyObjectMode(0, nullptr);
  NoteListRowsChanged();
  UnlinkFromDrawingChain(nullptr);
  // Members still in the chain take the container's own group parent: every
  // later walk up the group tree would reach the deleted container.
  if (const XElement* layer = GetLayer(); layer != nullptr) {
    // Walks from the layer over what is still drawn, after this element has left the chain. With
    // group A inside B inside C, deleting B leaves A with C as its group parent.
    layer->ForEachFromHereInDrawingOrder([&](XElement* x) {
      if (x->itsGroupParent == this) x->itsGroupParent = itsGroupParent;
    });
  }
  if (itsAncestor != nullptr) itsAncestor->RemoveDependant(this);
  // The whole dependants tree goes; each one leaves the chain itself.
  while (itsDependants != nullptr && itsDependants->GetCount() > 0) {
    // The entry leaves the list before it is deleted, so the list never holds a deleted element.
    // The count is read again each round because a deletion may itself change the list.
    const int32_t last = itsDependants->GetCount();
    XElement* dependant = itsDependants->GetItem(last);
    itsDependants->RemoveAt(last);
    delete dependant;
  }
  // A directed element that has since taken another directive keeps it; the pointer is cleared
  // only where it still names this element.
  for (XElement* x : ItemsOf(itsDirectedElements)) {
    if (x->itsDirective == this) x->itsDirective = nullptr;
  }
  if (itsDirective != nullptr) itsDirective->RemoveDirectedElement(this);
  for (XElement* x : ItemsOf(itsImageExceptions)) {
    if (x != this) x->RemoveImageException(this);
  }
  // Removed by element and number together, since the same element can be referenced under several
  // numbers.
  for (const auto& [other, number] : ReferencesOf(itsImageReferences)) {
    if (other != nullptr && other != this) other->RemoveImageReference(this, number);
  }
}

// ---------------------------------------------------------------------------
// Copying.

void XElement::CopyLinksFrom(const XElement* other) {
  // Copies the links one way: the elements linked to are not told, so the drawing chain and the
  // containers still lead to the other element. Dependants and directed elements are left to
  // AssignFrom.
  if (other == nullptr || other == this) return;
  itsAncestor = other->itsAncestor;
  SetSupervisor(itsAncestor);
  itsAncestor2 = other->itsAncestor2;
  itsDirective = other->itsDirective;
  itsNextDrawn = other->itsNextDrawn;
  itsGroupParent = other->itsGroupParent;
  NoteListRowsChanged();
  itsClippingMask = other->itsClippingMask;
  itsKeyObject = other->itsKeyObject;
  itsCanvas = other->itsCanvas;
  itsCellsPane = other->itsCellsPane;
  itsLayersList = other->itsLayersList;
  // The lists belong to the element that holds them, so this one drops its own and builds new
  // ones; sharing the pointer would have both elements delete the same list.
  delete itsImageExceptions;
  itsImageExceptions = CopyElementList(other->itsImageExceptions);
  DeleteReferences(&itsImageReferences);
  if (other->itsImageReferences != nullptr && other->itsImageReferences->GetCount() > 0) {
    itsImageReferences = new CPtrArray<XImageReference>(10, true);
    for (int32_t i = 1; i <= other->itsImageReferences->GetCount(); ++i) {
      AppendImageReferenceCopy(itsImageReferences, other->itsImageReferences->GetItem(i));
    }
  }
}

// Takes over the values that shape and paint the element, and its setkas, but no link to another
// element. Copying from null or from itself does nothing; without the second test the setkas would
// be deleted before they were read.
void XElement::CopyParametersFrom(const XElement* other, int32_t /*copyMode*/) {
  if (other == nullptr || other == this) return;
  TypeC = other->TypeC;
  itsCurveFunctionSet = other->itsCurveFunctionSet;
  CopyGeometryFrom(other);
  StartX = other->StartX;
  StartY = other->StartY;
  EndX = other->EndX;
  EndY = other->EndY;
  OffsetBase1 = other->OffsetBase1;
  OffsetBase1Type = other->OffsetBase1Type;
  OffsetBase2 = other->OffsetBase2;
  OffsetBase2Type = other->OffsetBase2Type;
  IsOffsetBase2 = other->IsOffsetBase2;
  PhasaGrad = other->PhasaGrad;
  Freq = other->Freq;
  Ratio = other->Ratio;
  SymmetryParams = other->SymmetryParams;
  IsFM = other->IsFM;
  FMpA = other->FMpA;
  FMpF = other->FMpF;
  FMpPhGrad = other->FMpPhGrad;
  FMpPhRelativeTo = other->FMpPhRelativeTo;
  Reversed = other->Reversed;
  StartT = other->StartT;
  DeltaT = other->DeltaT;
  StartArc = other->StartArc;
  DeltaArc = other->DeltaArc;
  LineDefinedAs = other->LineDefinedAs;
  PovorotGrad = other->PovorotGrad;
  CopyStyleFrom(other);
  CopyRealTransformFrom(other);
  RastX = other->RastX;
  RastY = other->RastY;
  SdvX = other->SdvX;
  SdvY = other->SdvY;
  SdvXEnd = other->SdvXEnd;
  SdvYEnd = other->SdvYEnd;
  IsSdvXEnd = other->IsSdvXEnd;
  IsSdvYEnd = other->IsSdvYEnd;
  RBegin = other->RBegin;
  REnd = other->REnd;
  RPower = other->RPower;
  RoundCorners_Has = other->RoundCorners_Has;
  RoundCorners_AllSame = other->RoundCorners_AllSame;
  RoundCorners_TL_Type = other->RoundCorners_TL_Type;
  RoundCorners_TL_Width = other->RoundCorners_TL_Width;
  RoundCorners_TL_Height = other->RoundCorners_TL_Height;
  RoundCorners_TL_Comp = other->RoundCorners_TL_Comp;
  RoundCorners_TL_Angle = other->RoundCorners_TL_Angle;
  RoundCorners_TR_Type = other->RoundCorners_TR_Type;
  RoundCorners_TR_Width = other->RoundCorners_TR_Width;
  RoundCorners_TR_Height = other->RoundCorners_TR_Height;
  RoundCorners_TR_Comp = other->RoundCorners_TR_Comp;
  RoundCorners_TR_Angle = other->RoundCorners_TR_Angle;
  RoundCorners_BR_Type = other->RoundCorners_BR_Type;
  RoundCorners_BR_Width = other->RoundCorners_BR_Width;
  RoundCorners_BR_Height = other->RoundCorners_BR_Height;
  RoundCorners_BR_Comp = other->RoundCorners_BR_Comp;
  RoundCorners_BR_Angle = other->RoundCorners_BR_Angle;
  RoundCorners_BL_Type = other->RoundCorners_BL_Type;
  RoundCorners_BL_Width = other->RoundCorners_BL_Width;
  RoundCorners_BL_Height = other->RoundCorners_BL_Height;
  RoundCorners_BL_Comp = other->RoundCorners_BL_Comp;
  RoundCorners_BL_Angle = other->RoundCorners_BL_Angle;
  SquareCorners_Linear = other->SquareCorners_Linear;
  Period = other->Period;
  PointCount = other->PointCount;
  // The setkas: copies of the other's, in order, driving this element.
  DeleteSetkas();
  // Set even when the other element has no setkas, so itsSetkas is not null after a copy.
  itsSetkas = &itsSetkasRoom;
  if (other->itsSetkas != nullptr) {
    for (int32_t i = 1; i <= other->itsSetkas->GetCount(); ++i) {
      auto* copy = new GSetka(*other->itsSetkas->GetItem(i));
      // The copy must drive this element, not the one it was copied from.
      copy->itsHost = this;
      copy->itsHostNumber = -1;
      itsSetkas->Append(copy);
    }
  }
  // Companions are computed afresh from the degrees, never copied stale.
  SyncAngleCompanions(this);
  // Comes last, when the parameters, setkas and angle companions are in place.
  UpdateSummaries();
}

// The size and centre values travel with their original values and flags, so that no flag ends up
// describing a value from before the copy.
void XElement::CopyGeometryFrom(const XElement* other) {
  if (other == nullptr || other == this) return;
  Width = other->Width;
  originalWidth = other->originalWidth;
  IsOriginalWidth = other->IsOriginalWidth;
  Height = other->Height;
  originalHeight = other->originalHeight;
  IsOriginalHeight = other->IsOriginalHeight;
  IsHeight = other->IsHeight;
  CenterX = other->CenterX;
  originalCenterX = other->originalCenterX;
  IsOriginalCenterX = other->IsOriginalCenterX;
  CenterY = other->CenterY;
  originalCenterY = other->originalCenterY;
  IsOriginalCenterY = other->IsOriginalCenterY;
  // Goes through SetElementAngle because companion values belong to the degrees; a caller that
  // copies the geometry alone needs no separate sync.
  SetElementAngle(this, ElementAngle::kRotation, other->RotationGrad);
}

void XElement::CopyStyleFrom(const XElement* other) {
  if (other == nullptr || other == this) return;
  // Without a paint style on the other side this element keeps its own; one is created here only
  // when there is something to copy into it.
  if (other->itsPaintStyle != nullptr) {
    if (itsPaintStyle == nullptr) itsPaintStyle = new xPaintStyleObject();
    itsPaintStyle->CopyFrom(other->itsPaintStyle);
  }
  Closed = other->Closed;
  visible = other->visible;
  LineWidthModParams = other->LineWidthModParams;
  NumismaticParams = other->NumismaticParams;
  // The parameter blocks were copied whole, so their degrees are already the new ones; setting
  // each angle to its own degrees brings its companions into line.
  SetElementAngle(this, ElementAngle::kLineWidthPhase, LineWidthModParams.LWpPhGrad);
  SetElementAngle(this, ElementAngle::kLineWidthPhaseBottom, LineWidthModParams.LWpPhGrad_Bottom);
  SetElementAngle(this, ElementAngle::kNumismaticAngle, NumismaticParams.NumAngleGrad);
}

void XElement::CopyRealTransformFrom(const XElement* other) {
  if (other == nullptr || other == this) return;
  SetElementAngle(this, ElementAngle::kRealPovorot, other->RealPovorotGrad);
  RealSdvX = other->RealSdvX;
  RealSdvY = other->RealSdvY;
  RealRastX = other->RealRastX;
  RealRastY = other->RealRastY;
  RealSkewX = other->RealSkewX;
  RealSkewY = other->RealSkewY;
  GlobCenterType = other->GlobCenterType;
  GlobCenterX = other->GlobCenterX;
  GlobCenterY = other->GlobCenterY;
}

void XElement::CopyExpandedFrom(const XElement* other) {
  if (other == nullptr) return;
  Expanded = other->Expanded;
  // Whether a group is expanded decides which rows the list shows, see GetShownInList.
  NoteListRowsChanged();
}

// Runs in a fixed order: parameters, links, expanded state, dependants list, and then what the
// mode adds. Registration comes last because it works through the links that CopyLinksFrom has
// just set. Assigning from null or from itself does nothing.
void XElement::AssignFrom(const XElement* other, int32_t dependantsMode, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  CopyParametersFrom(other, copyMode);
  if (copyMode != kCopyParametersOnly) {
    // Must come before CopyLinksFrom, which deletes the present reference list without telling the
    // elements in it.
    if ((copyMode == kCopyRestore || copyMode == kCopyRestoreParameters) && IsRefractionFont()) {
      RemoveAllImageReferences();
    }
    CopyLinksFrom(other);
  }
  CopyExpandedFrom(other);
  if (dependantsMode != kDependantsKeep) {
    // The new list is filled before the old one is disposed of. It holds the same dependants as
    // the other element's list, not copies of them.
    auto* list = new CPtrArray<XElement>(10, true);
    if (dependantsMode == kDependantsCopy) {
      for (XElement* x : ItemsOf(other->itsDependants)) list->Append(x);
    }
    DisposeList(&itsDependants, &itsDependantsRoom);
    itsDependants = list;
  }
  switch (copyMode) {
    case kCopyUndo:
      // Only the values are kept: the container's mask and key object pointers stay as they are,
      // so the live element keeps its role.
      IsClippingMask = other->IsClippingMask;
      IsKeyObject = other->IsKeyObject;
      delete itsDirectedElements;
      itsDirectedElements = CopyElementList(other->itsDirectedElements);
      break;
    case kCopyRestore:
      IsClippingMask = other->IsClippingMask;
      IsKeyObject = other->IsKeyObject;
      // The flag is already set; this call brings the container into line through the restored
      // group parent. A nonzero mode displaces another member's mask, and 0 clears the container's
      // pointer if it still names this element.
      SetClippingMaskMode(IsClippingMask, nullptr);
      SetKeyObjectMode(IsKeyObject, nullptr);
      if (itsDirective != nullptr) itsDirective->AddDirectedElement(this);
      CopyDirectedElementsFrom(other->itsDirectedElements);
      TellImageExceptions(this);
      TellImageReferences(this);
      break;
    case kCopyNewElement:
      if (itsDirective != nullptr) itsDirective->AddDirectedElement(this);
      // Fonts are taken out of the element's own list before TellImageReferences reads it, so they
      // never hear of the new element. The loop runs over a snapshot, so removing entries skips
      // none.
      for (const auto& [x, number] : ReferencesOf(itsImageReferences)) {
        if (x != nullptr && x->IsRefractionFont()) RemoveImageReferences(itsImageReferences, x, number);
      }
      TellImageExceptions(this);
      TellImageReferences(this);
      break;
    case kCopyRestoreParameters:
      TellImageReferences(this);
      break;
    default:
      break;
  }
  // The removal above can leave an empty list; null is the form that HasBackLinksToRestore takes
  // as nothing to do.
  if (itsImageReferences != nullptr && itsImageReferences->GetCount() == 0) DeleteReferences(&itsImageReferences);
}

// Tests the same five things that RestoreBackLinks acts on; a link added to one belongs in the
// other.
bool XElement::HasBackLinksToRestore() const {
  // (A list left empty tells no one anything; an empty one kept counts as
  // something to restore, which is only a needless call.)
  return itsImageExceptions != nullptr || itsImageReferences != nullptr || itsDirective != nullptr ||
         IsClippingMask != 0 || IsKeyObject != 0;
}

// Registers the element with those it already links to, without copying anything. Unlike
// kCopyRestore it passes no zero mask mode, so an element without a role leaves its container's
// mask and key object alone.
void XElement::RestoreBackLinks() {
  TellImageExceptions(this);
  const bool font = IsRefractionFont();
  for (const auto& [other, number] : ReferencesOf(itsImageReferences)) {
    // A reference to a refraction font is announced only when this element is such a font itself.
    if (other != nullptr && (font || !other->IsRefractionFont())) other->AddImageReference(this, number);
  }
  if (itsDirective != nullptr) itsDirective->AddDirectedElement(this);
  if (IsClippingMask != 0) SetClippingMaskMode(IsClippingMask, nullptr);
  if (IsKeyObject != 0) SetKeyObjectMode(IsKeyObject, nullptr);
}
