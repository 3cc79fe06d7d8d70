// The document's selection: the list and its queries, the hand-over of the
// primary selection to the inspector, the parts of the selected element
// chosen in the tool windows, and the links between the primary selection and
// another element (image exceptions, image references, clipping masks, key
// objects).
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "element_kinds/RefractionFont.h"
#include "elements/Element.h"
#include "elements/Marks.h"
#include "images/ScreenObject.h"
#include "foundation/PtrArray.h"

namespace {

// The undo step's name of a clipping-mask mode.
int32_t MaskStepName(int32_t mode) {
  // Modes 1 to 3 index the table from 0, so mode 2 takes kStepMaskModes[1]. Every other mode, 0
  // included, falls to kStepMaskOther and so cannot read outside the table.
  return mode >= 1 && mode <= 3 ? kStepMaskModes[mode - 1] : kStepMaskOther;
}

}  // namespace

// ---------------------------------------------------------------------------
// Queries.

XElement* XDoc::GetFirstSelected() const { return GetSelectedAt(0); }

// Callers count from 0 while the list counts from 1: index 0 reads item 1, and with two elements
// selected index 2 is refused. A missing list behaves like an empty one.
XElement* XDoc::GetSelectedAt(int32_t index) const {
  if (itsSelection == nullptr || index < 0 || index >= itsSelection->GetCount()) return nullptr;
  return itsSelection->GetItem(index + 1);
}

// Narrows GetSelectedRefractionStripe to stripes that have a MaskObj. The font output can be
// filled although the answer is 0, because it is set before a stripe is looked for.
int32_t XDoc::GetSelectedStripeElement(XElement** element, XElement** font) {
  if (element != nullptr) *element = nullptr;
  XRefractionFontStripe* stripe = nullptr;
  const int32_t number = GetSelectedRefractionStripe(&stripe, font);
  if (number == 0 || stripe == nullptr || stripe->MaskObj == nullptr) return 0;
  if (element != nullptr) *element = stripe->MaskObj;
  return number;
}

int32_t XDoc::GetSelectedRefractionStripe(XRefractionFontStripe** stripe, XElement** font) {
  // Outputs are cleared before the first early return, so a caller reads null rather than a stale
  // pointer when the answer is 0.
  if (stripe != nullptr) *stripe = nullptr;
  if (font != nullptr) *font = nullptr;
  XElement* primary = GetFirstSelected();
  if (primary == nullptr || !primary->IsRefractionFont()) return 0;
  // Set before the tool window is asked: 0 together with a font means that a refraction font is
  // selected but no stripe of it could be found.
  if (font != nullptr) *font = primary;
  DocToolWindowsSide* windows = GetDocToolWindowsSide();
  if (windows == nullptr || !windows->IsRefractionFontWindowOpen()) return 0;
  const int32_t number = windows->GetChosenStripe();
  if (number <= 0) return 0;
  auto* refraction = CheckedCast<XRefractionFontObject>(primary);
  XRefractionFontStripe* found = refraction != nullptr ? refraction->GetStripe(number) : nullptr;
  if (found == nullptr) return 0;
  if (stripe != nullptr) *stripe = found;
  return number;
}

// Works like GetSelectedRefractionStripe: the screen output is filled once the primary selection
// is a screen object, the dot type only when the open window's number finds an entry.
int32_t XDoc::GetSelectedScreenDotType(XScreenDotType** dotType, XElement** screen) {
  if (dotType != nullptr) *dotType = nullptr;
  if (screen != nullptr) *screen = nullptr;
  XElement* primary = GetFirstSelected();
  if (primary == nullptr || !primary->IsScreenObject()) return 0;
  if (screen != nullptr) *screen = primary;
  DocToolWindowsSide* windows = GetDocToolWindowsSide();
  if (windows == nullptr || !windows->IsScreeningExpertOpen()) return 0;
  const int32_t number = windows->GetChosenDotType();
  if (number <= 0) return 0;
  auto* object = CheckedCast<XScreenObject>(primary);
  XScreenDotType* found = object != nullptr ? object->GetDotTypeAt(number) : nullptr;
  if (found == nullptr) return 0;
  if (dotType != nullptr) *dotType = found;
  return number;
}

bool XDoc::IsSingleSelection() const { return itsSelection != nullptr && itsSelection->GetCount() == 1; }

bool XDoc::IsPairSelection() const { return itsSelection != nullptr && itsSelection->GetCount() == 2; }

bool XDoc::IsSelected(const XElement* element) const {
  return element != nullptr && itsSelection != nullptr && itsSelection->Contains(element);
}

// Starts at item 2, since item 1 is the primary selection. An element listed both first and later
// counts as secondary too.
bool XDoc::IsSecondarySelected(const XElement* element) const {
  if (element == nullptr || itsSelection == nullptr) return false;
  for (int32_t i = 2; i <= itsSelection->GetCount(); ++i)
    if (itsSelection->GetItem(i) == element) return true;
  return false;
}

bool XDoc::IsRelatedToSelection(const XElement* element) const {
  if (element == nullptr || itsSelection == nullptr) return false;
  for (int32_t i = 1; i <= itsSelection->GetCount(); ++i) {
    const XElement* s = itsSelection->GetItem(i);
    // Tested in both directions, so a group holding a selected element is related, and so is an
    // element under a selected group.
    if (s != nullptr && (s->IsUnderGroup(element) || element->IsUnderGroup(s))) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Changes.

void XDoc::ClearSelection() {
  // The list object itself is replaced, so a pointer to the old one must not be kept across this
  // call. A missing list is made here too, which lets SelectOnly append without a null test.
  delete itsSelection;
  itsSelection = new CPtrArray<XElement>(10, true);
}

void XDoc::SelectOnly(XElement* element) {
  ClearSelection();
  if (element != nullptr) itsSelection->Append(element);
}

// Items go from the end, so the primary selection at item 1 never moves.
void XDoc::KeepFirstSelected() {
  if (itsSelection == nullptr) return;
  while (itsSelection->GetCount() > 1) itsSelection->RemoveAt(itsSelection->GetCount());
}

// With nothing selected the element becomes the first, not the second. A null element only trims
// the selection to its first.
void XDoc::SelectSecond(XElement* element) {
  KeepFirstSelected();
  AddToSelection(element);
}

void XDoc::AddToSelection(XElement* element) {
  if (element != nullptr && itsSelection != nullptr) itsSelection->Append(element);
}

void XDoc::Deselect(XElement* element) {
  // The primary selection is not removed here: the next element would move into its place without
  // being handed to the inspector.
  if (element == nullptr || itsSelection == nullptr || element == GetFirstSelected()) return;
  itsSelection->Remove(element);
}

void XDoc::SelectNone(XElement* element) {
  // An element that is selected empties the whole selection, not just its own entry; one that is
  // not selected leaves the list alone.
  if (element == nullptr || IsSelected(element)) ClearSelection();
  DocInspectorSide* inspector = GetDocInspectorSide();
  // Asked separately from the selection, as the inspector may be showing an element that is not
  // selected.
  if (inspector != nullptr && (element == nullptr || inspector->GetInspectedElement() == element)) {
    inspector->EndInspection();
    // With no element the swatch selection stays as it is.
    UpdatePaintPanels(nullptr);
  }
}

// Sorts from position first to the end so that elements drawn later come earlier; 2 leaves the
// primary selection in place. With A drawn before B and B before C, the list A, B, C becomes C, B,
// A for 1 and A, C, B for 2. Nothing happens when fewer than two elements are left to sort.
void XDoc::SortSelection(int32_t first) {
  if ((first != 1 && first != 2) || itsSelection == nullptr || itsSelection->GetCount() <= first) return;
  // Neighbours are swapped while the first is drawn before the second. An
  // element listed twice is drawn "before" itself: such a pair stays, or the
  // passes would never end.
  bool swapped = true;
  // Repeats until a whole pass makes no swap, so the order IsDrawnBefore gives must be free of
  // cycles.
  while (swapped) {
    swapped = false;
    for (int32_t i = first; i < itsSelection->GetCount(); ++i) {
      XElement* a = itsSelection->GetItem(i);
      XElement* b = itsSelection->GetItem(i + 1);
      if (a != nullptr && b != nullptr && a != b && a->IsDrawnBefore(b)) {
        itsSelection->Swap(i, i + 1);
        swapped = true;
      }
    }
  }
}

bool XDoc::InspectSelection(XElement* changed) {
  XElement* primary = GetFirstSelected();
  if (primary == nullptr) return false;
  // A change matters when it is the current layer, the primary selection or something under it.
  // Any other change counts only when the primary selection itself needs an update. Null skips the
  // test and always inspects.
  if (changed != nullptr && changed != itsCurrentLayer && changed != primary && !changed->IsUnderGroup(primary) &&
      !primary->NeedsUpdate(true, true, true))
    return false;
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector != nullptr) {
    // An element already shown is only read again. A refusal by InspectElement is not looked at,
    // so the paint panels follow the primary selection and the answer is true either way.
    if (inspector->GetInspectedElement() == primary)
      inspector->RefreshInspector();
    else
      inspector->InspectElement(primary, 0);
  }
  UpdatePaintPanels(primary);
  return true;
}

// ---------------------------------------------------------------------------
// Link modes.

int32_t XDoc::GetLinkModeWith(XElement* element) {
  XElement* primary = GetFirstSelected();
  if (element == nullptr || primary == nullptr) return kLinkNone;
  // A refraction font as primary selection is settled here entirely and never reaches the image
  // exception rules below.
  if (primary->IsRefractionFont()) return GetStripeLinkMode(element);
  if (element->IsRefractionFont()) return kLinkNone;
  if (primary->IsImageMerge()) {
    const int32_t mode = GetImageMergeLinkMode(primary, element);
    // A merge goes on to the image and path rules only when the element is not one of its images.
    if (mode != kLinkNone) return mode;
  }
  XElement* image = nullptr;
  XElement* path = nullptr;
  // An exception needs one raster image and one element producing several paths; either may be the
  // primary selection. The branches sort the two into image and path, refusing an image inside a
  // merge and a pair of images.
  if (element->IsRasterImage()) {
    if (element->IsInsideImageMerge() || primary->IsRasterImage()) return kLinkNone;
    if (primary->ProducesSeveralPaths(0)) {
      image = element;
      path = primary;
    }
  } else {
    if (!primary->IsRasterImage() || primary->IsInsideImageMerge()) return kLinkNone;
    if (element->ProducesSeveralPaths(1)) {
      image = primary;
      path = element;
    }
  }
  if (image == nullptr) return kLinkNone;
  // Both must be on the same layer before their drawing order is compared.
  if (image->GetLayer() != path->GetLayer()) return kLinkNone;
  // Only an image drawn before the path can be linked; the mode then tells whether a toggle would
  // remove or add the exception. The reverse order has its own answer, so callers can tell it from
  // no link at all.
  if (image->IsDrawnBefore(path))
    return path->HasImageException(image) ? kLinkRemoveImageException : kLinkAddImageException;
  return kLinkImageDrawnAfter;
}

int32_t XDoc::GetStripeLinkMode(XElement* element) {
  XElement* stripeElement = nullptr;
  XElement* font = nullptr;
  if (GetSelectedStripeElement(&stripeElement, &font) == 0 || element == nullptr) return kLinkNone;
  // Usability is tested first, so even the stripe's present mask answers kLinkNone when it fails
  // this test.
  if (!IsUsableAsStripeMask(font, element, true)) return kLinkNone;
  return element == stripeElement ? kLinkStripeMaskIs : kLinkStripeMaskCan;
}

int32_t XDoc::GetImageMergeLinkMode(XElement* merge, XElement* element) {
  if (merge == nullptr || element == nullptr || !element->IsMergeImageOf(merge)) return kLinkNone;
  return merge->GetKeyObject() == element ? kLinkMergeKeyObject : kLinkMergeImage;
}

// ---------------------------------------------------------------------------
// Links of the primary selection.

void XDoc::ToggleImageException(XElement* element, XElement* image, bool record) {
  if (element == nullptr || image == nullptr) return;
  // The state must go back to EndChange, so the null tests return before the change begins.
  const int32_t state = BeginChange();
  if (record)
    RecordUndoForElement(nullptr, kUndoImageException, kDocStepNames, kStepImageLink, element,
                         reinterpret_cast<intptr_t>(image), 0, 0, 0);
  // Both sides hold the link and must be toggled together, or the two would disagree about it.
  element->ToggleImageException(image);
  image->ToggleImageException(element);
  element->MarkChanged(0);
  if (element->IsScreenObject()) element->MarkForRebuild(nullptr);
  // Null makes the inspector read the primary selection again whatever element was changed.
  InspectSelection(nullptr);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

void XDoc::ToggleImageReference(XElement* element, XElement* image, int32_t number, bool record) {
  if (element == nullptr) return;
  const int32_t state = BeginChange();
  // Looked up before anything changes: the undo step stores this reference, and the steps below
  // take it off.
  XElement* current = element->FindImageReference(number);
  if (record)
    RecordUndoForElement(nullptr, kUndoImageReference, kDocStepNames, kStepImageLink, element,
                         reinterpret_cast<intptr_t>(current), number, 0, 0);
  // The old reference is taken off both elements before a new one is added under the same number.
  if (current != nullptr) {
    element->ToggleImageReference(current, number);
    current->ToggleImageReference(element, number);
  }
  // Naming the current image again only removes it. If number 2 holds A, passing A or null leaves
  // it empty, while passing B replaces A with B.
  if (image != nullptr && image != current) {
    element->AddImageReference(image, number);
    image->AddImageReference(element, number);
  }
  element->MarkChanged(0);
  // The refraction-font window keeps its stripe through the inspection.
  DocToolWindowsSide* windows = GetDocToolWindowsSide();
  // Read before InspectSelection and chosen again after it, since the inspection can change the
  // window's choice. Only a recorded change restores it.
  const int32_t stripe = windows != nullptr && windows->IsRefractionFontWindowOpen() ? windows->GetChosenStripe() : 0;
  InspectSelection(nullptr);
  if (record && windows != nullptr && windows->IsRefractionFontWindowOpen()) windows->ChooseStripe(stripe);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

void XDoc::SetContainerMask(XElement* container, XElement* mask, int32_t mode, bool record) {
  if (container == nullptr) return;
  const int32_t state = BeginChange();
  // The container's own mask (the element form, asked of a member, names
  // the mask of the member's container).
  XElement* current = container->GetClippingMask();
  // The former mode goes into the undo step beside the former mask; 0 stands for no mask.
  const int32_t currentMode = current != nullptr ? current->GetClippingMaskMode() : 0;
  if (record)
    RecordUndoWithInts(nullptr, kUndoClippingMask, kDocStepNames, MaskStepName(mode), container,
                       reinterpret_cast<intptr_t>(current), mode, currentMode, 0);
  // The mode is set on the mask, not on the container. Without a new mask the current one is set
  // to 0, which releases it.
  if (mask != nullptr)
    mask->SetClippingMaskMode(mode, nullptr);
  else if (current != nullptr)
    current->SetClippingMaskMode(0, nullptr);
  int32_t refreshKind = 1;
  // A container inside another goes through the inspector commit. One that is not nested drops its
  // layer's cache instead, and then asks EndChange for refresh kind 2.
  if (container->IsInsideContainer()) {
    CommitInspectorAndMarkChanged(container);
  } else {
    XElement* layer = container->GetLayer();
    if (layer != nullptr) {
      layer->DeleteLayerCacheA();
      refreshKind = 2;
    }
    container->MarkChanged(1);
  }
  InspectSelection(nullptr);
  RefreshLayersList(nullptr);
  EndChange(refreshKind, state);
}

void XDoc::SetKeyObject(XElement* merge, XElement* keyObject, XUndoObject* undo, bool swapFirst) {
  if (merge == nullptr) return;
  const int32_t state = BeginChange();
  // Read before the change, because both the undo step and the exchange below need the former key
  // object.
  XElement* current = merge->GetKeyObject();
  // A new step is recorded only for a fresh change; taking back or redoing reuses the record
  // passed in.
  if (undo == nullptr)
    RecordUndoForElement(merge, kUndoKeyObject, kDocStepNames, kStepKeyObject, merge,
                         reinterpret_cast<intptr_t>(current), 0, 0, 0);
  // With an undo record (taking this step back or doing it again) the
  // record's saved state is exchanged with the merge's, before the change
  // when swapFirst is set and after it otherwise, and the record's first
  // extra becomes the former key object.
  if (undo != nullptr && swapFirst) undo->SwapSavedState();
  // With no new key object the current one is passed with 0 to unset it.
  if (keyObject != nullptr)
    merge->SetKeyObject(keyObject, 1);
  else
    merge->SetKeyObject(current, 0);
  if (undo != nullptr) {
    if (!swapFirst) undo->SwapSavedState();
    undo->SetExtraElement(1, current);
  }
  CommitInspectorAndMarkChanged(merge);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

int32_t XDoc::ToggleKeyObject(XElement* merge, XElement* element) {
  if (merge == nullptr || element == nullptr || !element->IsMergeImageOf(merge)) return 0;
  // Choosing the present key object again passes null and so unsets it; another image of the merge
  // takes its place. The null undo record makes this a new undo step.
  SetKeyObject(merge, merge->GetKeyObject() == element ? nullptr : element, nullptr, false);
  return 1;
}
