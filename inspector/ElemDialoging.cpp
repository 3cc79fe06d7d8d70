// The inspection's life cycle: taking an element (its working and
// reference copies, the tabs and setka copies), reading it again, letting
// it go, the empty state, and the path point operations the canvas asks
// for. The window is InspectorWindow.cpp; the tabs' showing and applying
// InspectorTabs.cpp.
#include "inspector/ElemDialoging.h"

#include "inspector/ToolWindowLinks.h"

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/UndoObject.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/Setka.h"
#include "foundation/WorkerPool.h"
#include "geometry/KernelServices.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "widgets/IconTextButton.h"
#include "inspector/LiveText.h"
#include "inspector/SetkaList.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "inspector/TabPath.h"
#include "inspector/TabSpecial.h"

SPIRELLE_REGISTER_CLASS(XElemDialoging, CDirector)

XElemDialoging* gElementInspector = nullptr;
int32_t gInspectedKind = kNothingInspectedKind;

namespace {

bool KernelIsInspectedElement(const XElement* element) {
  return gElementInspector != nullptr && gElementInspector->IsInspectedElement(element);
}

// Deletes a copy of a document element so that nothing it links to is
// touched: its setkas, its dependants list and its links go first.
void DeleteCopy(XElement* copy) {
  if (copy == nullptr) return;
  copy->DeleteSetkas();
  copy->DeleteDependantsList();
  copy->ClearLinks();
  delete copy;
}

}  // namespace

XElemDialoging::XElemDialoging(CBureaucrat* supervisor, int32_t autoHideSetkaList)
    : CDirector(supervisor, true), itsAutoHideSetkaList(autoHideSetkaList != 0 ? 1 : 0) {
  gElementInspector = this;
  itsSetkas = new CPtrArray<GSetka>(10, false);
  itsCurrentPathPoint = -1;
  itsPreviewPending = 0;
  itsInspectionFlag = 1;
  MakeFieldAccess();
  BuildWindow();
  InstallDocInspectorSide(this);
  KernelServices kernel;
  kernel.IsInspectedElement = KernelIsInspectedElement;
  InstallKernelServices(kernel);
  ResetInspector();
  UpdateExternalEditors();
}

XElemDialoging::~XElemDialoging() {
  // A field of the window that holds the target gives it up while the
  // window still stands (the field's supervisors are the window's panes).
  if (gCommandTarget != nullptr && gCommandTarget != this && gCommandTarget->ChainContains(this)) {
    if (itsSupervisor != nullptr) itsSupervisor->BecomeTarget();
    if (gCommandTarget != nullptr && gCommandTarget != this && gCommandTarget->ChainContains(this))
      gCommandTarget = itsSupervisor;
  }
  ResetInspector();
  DeleteFieldAccess();
  if (GetDocInspectorSide() == this) InstallDocInspectorSide(nullptr);
  // The kernel's test answers through the global, which no longer names
  // an inspector: nothing is inspected.
  if (gElementInspector == this) gElementInspector = nullptr;
  gInspectedKind = kNothingInspectedKind;
  ClearSetkaCopies();
  delete itsSetkas;
  itsSetkas = nullptr;
}

XElement* XElemDialoging::GetWorkingElement(int32_t which) { return which == 0 ? itsWorkingCopy : nullptr; }

bool XElemDialoging::IsInspectedElement(const XElement* element) const {
  return element != nullptr && (element == itsInspectedElement || element == itsWorkingCopy);
}

CDocument* XElemDialoging::GetInspectedDocument() {
  return itsInspectedElement != nullptr ? itsInspectedElement->GetDocument() : nullptr;
}

void XElemDialoging::DeleteWorkingCopy() {
  XElement* working = itsWorkingCopy;
  XElement* reference = itsReferenceCopy;
  itsWorkingCopy = itsReferenceCopy = nullptr;
  // The copies share their links and setkas' owners with the inspected
  // element: those go first, so that deleting them touches nobody.
  DeleteCopy(working);
  DeleteCopy(reference);
  itsClipMode = 0;
  itsInspectedElement = nullptr;
  itsRenamedSetka = itsCurrentSetka = nullptr;
  itsCurrentPathPoint = -1;
  itsSavedFrame[0] = itsSavedFrame[1] = 0;
  if (itsSetkaList != nullptr) itsSetkaList->HideNameField();
}

bool XElemDialoging::MakeWorkingCopy() {
  XElement* source = itsInspectedElement;
  if (source == nullptr) return false;
  // A recalculation running in the background rewrites the element's
  // splines and flags: the copies wait for it to finish (stopping it would
  // lose the canvas refresh it ends with). The wait dispatches events, which
  // may inspect another element or make copies of their own, so the copies
  // are made afresh once it is over. Jobs start only on this thread: none
  // begins while the copies are taken. (Inside a change the jobs are stopped
  // already.)
  auto* document = dynamic_cast<XDoc*>(source->GetDocument());
  if (document != nullptr && document->IsRecalcJobBusy()) {
    XJobWait wait;
    while (document->IsRecalcJobBusy()) wait.Step();
    if (itsInspectedElement != source) return itsWorkingCopy != nullptr;
  }
  DeleteCopy(itsWorkingCopy);
  DeleteCopy(itsReferenceCopy);
  itsWorkingCopy = itsReferenceCopy = nullptr;
  XElement* copy = NewElementOfSameClass(source);
  XElement* reference = NewElementOfSameClass(source);
  if (copy == nullptr || reference == nullptr) {
    delete copy;
    delete reference;
    return false;
  }
  copy->AssignFrom(source, kDependantsNone, kCopyWithLinks);
  reference->AssignFrom(source, kDependantsNone, kCopyWithLinks);
  source->CloneSplinesInto(copy, 0);
  // The copy stands for the element as it is: what the element still has to
  // do, the copy has too.
  copy->NeedsRecalc = source->NeedsRecalc;
  copy->NeedsRebuild = source->NeedsRebuild;
  copy->NeedsRedraw = source->NeedsRedraw;
  itsWorkingCopy = copy;
  itsReferenceCopy = reference;
  itsClipMode = source->GetClippingMaskMode();
  return true;
}

void XElemDialoging::ClearSetkaCopies() {
  if (itsSetkas != nullptr) itsSetkas->DeleteAll();
  itsCurrentSetka = itsRenamedSetka = nullptr;
}

void XElemDialoging::ShowNewCopies() {
  XElement* working = itsWorkingCopy;
  working->GetGlobalCenter(itsSavedFrame);
  gInspectedKind = working->TypeC;
  for (XElTab* tab : {static_cast<XElTab*>(itsGeneralTab), static_cast<XElTab*>(itsGlobCoordTab),
                      static_cast<XElTab*>(itsSpecialTab), static_cast<XElTab*>(itsPathTab)})
    tab->SetElement(working);
  // The setka copies, in the working copy's order; none is current yet.
  ClearSetkaCopies();
  if (working->itsSetkas != nullptr)
    for (int32_t i = 1; i <= working->itsSetkas->GetCount(); ++i)
      itsSetkas->Append(new GSetka(*working->itsSetkas->GetItem(i)));
  itsCurrentPathPoint = -1;
  itsSetkaGeneralTab->SetElement(working);
  itsSetkaGlobCoordTab->SetElement(working);
  itsSetkaSpecialTab->SetElement(working);
  itsSetkaPathTab->SetElement(working, itsClipMode);
  // The setka list's size and the current setka follow the setka
  // management; the last copy is the current one.
  UpdateSetkaListSize();
  itsSetkaList->Refresh();
  ApplyTabChange();
  // The last copy is the current one (nothing collected: the tabs show
  // nothing of this element yet).
  itsCurrentSetka = itsSetkas->GetCount() > 0 ? itsSetkas->GetItem(itsSetkas->GetCount()) : nullptr;
  ArrangeTabs();
  ShowCurrentSetka();
  ShowSetkaTabs();
}

bool XElemDialoging::WaitForRecalculation(XElement* element) {
  auto* document = element != nullptr ? dynamic_cast<XDoc*>(element->GetDocument()) : nullptr;
  if (document == nullptr || !document->IsRecalcJobBusy()) return true;
  const uint32_t serial = itsInspectionSerial;
  XJobWait wait;
  while (document->IsRecalcJobBusy()) wait.Step();
  return serial == itsInspectionSerial;
}

bool XElemDialoging::BeginChangeIfLayersWait(XElement* element, int32_t* token) {
  auto* document = element != nullptr ? dynamic_cast<XDoc*>(element->GetDocument()) : nullptr;
  if (document == nullptr || document->IsChangeInProgress() || document->AnyLayerNeedsUpdate() == 0) return false;
  *token = document->BeginChange();
  return true;
}

void XElemDialoging::EndBegunChange(XElement* element, bool begun, int32_t token) {
  if (!begun) return;
  auto* document = element != nullptr ? dynamic_cast<XDoc*>(element->GetDocument()) : nullptr;
  if (document != nullptr) document->EndChange(kChangeRefreshNone, token);
}

namespace {

// A container that waits for an update brings itself up to date before it
// is copied: an image group renders its members, an image merge merges its
// images, a group fits itself to its members.
void BringUpToDate(XElement* e) {
  if (!e->NeedsUpdate(true, true, true)) return;
  if (auto* group = dynamic_cast<XImageGroup*>(e)) {
    group->RenderGroup(false);
  } else if (auto* merge = dynamic_cast<XImageMerge*>(e)) {
    merge->MergeImages(false);
  } else if (auto* plain = dynamic_cast<XGroupObject*>(e)) {
    plain->FitGroupToMembers(0);
  }
}

}  // namespace

int32_t XElemDialoging::InspectElement(XElement* element, int32_t checkEntries) {
  itsInspectionFlag = 1;
  if (checkEntries != 0) {
    // An entry the window cannot give up keeps the previous inspection.
    if (!CanCloseWindow()) {
      itsPreviewPending = 0;
      return 0;
    }
    // The previous element's unsent edits go into it first.
    ApplyParameterCommand();
  }
  const uint32_t serial = ++itsInspectionSerial;
  XGPane* remembered = itsWorkingCopy != nullptr ? itsWorkingCopy->GetCanvas() : nullptr;
  XElement* changeOwner = element != nullptr ? element : itsInspectedElement;
  DeleteWorkingCopy();
  if (!WaitForRecalculation(element) || serial != itsInspectionSerial) return 1;
  int32_t token = 0;
  const bool begun = BeginChangeIfLayersWait(element, &token);
  bool shown = false;
  if (element != nullptr && !element->IsLayer()) {
    BringUpToDate(element);
    itsInspectedElement = element;
    const bool made = MakeWorkingCopy();
    if (itsInspectedElement != element) {
      // Waiting for the document's recalculation let another inspection
      // run: it stands.
      EndBegunChange(changeOwner, begun, token);
      return 1;
    }
    // The refraction-font window shows the stripes of the copy the tab
    // shows next, never those of the element read before.
    if (inspector::RefractionFontLink* window = inspector::GetRefractionFontLink()) window->ClearStripes();
    // A screen object's background pass of the element inspected before
    // has nothing left to hand to this copy.
    if (auto* doc = dynamic_cast<XDoc*>(element->GetDocument())) doc->itsScreenSyncPending = 0;
    if (made) {
      ShowNewCopies();
      shown = true;
    } else {
      DeleteWorkingCopy();
    }
  }
  if (!shown) {
    gInspectedKind = kNothingInspectedKind;
    ResetInspector();
  }
  // The canvas that showed the previous element lets go of it and its
  // handles; the one of the new element shows it (with the selection the
  // click made).
  XGPane* now = itsWorkingCopy != nullptr ? itsWorkingCopy->GetCanvas() : nullptr;
  if (itsWorkingCopy != nullptr && remembered != now) {
    if (remembered != nullptr) remembered->InvalidateUpperLayers();
    remembered = now;
  }
  if (remembered != nullptr) remembered->InvalidateUpperLayers();
  EndBegunChange(changeOwner, begun, token);
  itsPreviewPending = 0;
  return 1;
}

void XElemDialoging::EndInspection() {
  ++itsInspectionSerial;
  itsInspectionFlag = 1;
  XGPane* remembered = itsWorkingCopy != nullptr ? itsWorkingCopy->GetCanvas() : nullptr;
  DeleteWorkingCopy();
  gInspectedKind = kNothingInspectedKind;
  ResetInspector();
  if (remembered != nullptr) remembered->InvalidateUpperLayers();
  itsPreviewPending = 0;
}

void XElemDialoging::RefreshInspector() {
  const uint32_t serial = ++itsInspectionSerial;
  itsInspectionFlag = 1;
  XElement* element = itsInspectedElement;
  if (!WaitForRecalculation(element) || serial != itsInspectionSerial) return;
  int32_t token = 0;
  const bool begun = itsWorkingCopy != nullptr && BeginChangeIfLayersWait(itsWorkingCopy, &token);
  bool neededUpdate = false;
  // The screening expert shows nothing of the element while it is read
  // again (the General tab shows it anew).
  if (inspector::ScreeningExpertLink* expert = inspector::GetScreeningExpertLink()) expert->DisableControls();
  if (itsWorkingCopy != nullptr && element != nullptr && itsReferenceCopy != nullptr) {
    itsRenamedSetka = itsCurrentSetka = nullptr;
    itsCurrentPathPoint = -1;
    itsSetkaList->HideNameField();
    neededUpdate = element->NeedsUpdate(true, true, true);
    BringUpToDate(element);
    const bool made = MakeWorkingCopy();
    if (itsInspectedElement != element) {
      EndBegunChange(element, begun, token);
      return;
    }
    if (made) {
      ShowNewCopies();
    } else {
      DeleteWorkingCopy();
      gInspectedKind = kNothingInspectedKind;
      ResetInspector();
    }
  } else {
    gInspectedKind = kNothingInspectedKind;
    ResetInspector();
  }
  if (itsWorkingCopy != nullptr && !neededUpdate) RedrawOnCanvas();
  EndBegunChange(element, begun, token);
  itsPreviewPending = 0;
}

void XElemDialoging::ResetInspector() {
  DeleteWorkingCopy();
  itsInspectionFlag = 1;
  for (XElTab* tab : {static_cast<XElTab*>(itsGeneralTab), static_cast<XElTab*>(itsGlobCoordTab),
                      static_cast<XElTab*>(itsPathTab), static_cast<XElTab*>(itsSpecialTab)})
    if (tab != nullptr) tab->ClearElement();
  ClearSetkaCopies();
  if (itsSetkaList != nullptr) itsSetkaList->Refresh();
  for (XSeTab* tab : {static_cast<XSeTab*>(itsSetkaGeneralTab), static_cast<XSeTab*>(itsSetkaGlobCoordTab),
                      static_cast<XSeTab*>(itsSetkaSpecialTab), static_cast<XSeTab*>(itsSetkaPathTab)})
    if (tab != nullptr) tab->ClearSetka();
  ApplyTabChange();
  ArrangeTabs();
  ShowSetkaTabs();
  if (itsSetkaList != nullptr) {
    UpdateSetkaListSize();
    UpdateSetkaLayout();
  }
}

void XElemDialoging::UpdateTabControls() { ApplyTabChange(); }

void XElemDialoging::RedrawOnCanvas() {
  XElement* e = itsWorkingCopy != nullptr ? itsWorkingCopy : itsInspectedElement;
  XGPane* canvas = e != nullptr ? e->GetCanvas() : nullptr;
  if (canvas != nullptr) canvas->InvalidateUpperLayers();
}

void XElemDialoging::DoInspectorCommand(int32_t command) { DoCommand(command); }

bool XElemDialoging::GetSavedFrame(double out[2]) {
  if (itsInspectedElement == nullptr) return false;
  out[0] = itsSavedFrame[0];
  out[1] = itsSavedFrame[1];
  return true;
}

void XElemDialoging::SetSavedFrame(const double point[2]) {
  itsSavedFrame[0] = point[0];
  itsSavedFrame[1] = point[1];
}
