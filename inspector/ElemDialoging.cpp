#include "inspector/ElemDialoging.h"

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "foundation/WorkerPool.h"
#include "geometry/KernelServices.h"

SPIRELLE_REGISTER_CLASS(XElemDialoging, CBureaucrat)

XElemDialoging* gElementInspector = nullptr;
int32_t gInspectedKind = 0;

namespace {

bool KernelIsInspectedElement(const XElement* element) {
  return gElementInspector != nullptr && gElementInspector->IsInspectedElement(element);
}

}  // namespace

XElemDialoging::XElemDialoging(CBureaucrat* supervisor) : CBureaucrat(supervisor) {
  gElementInspector = this;
  MakeTabs();
  InstallDocInspectorSide(this);
  KernelServices kernel;
  kernel.IsInspectedElement = KernelIsInspectedElement;
  InstallKernelServices(kernel);
}

XElemDialoging::~XElemDialoging() {
  DeleteTabs();
  DeleteWorkingCopy();
  itsInspectedElement = nullptr;
  if (GetDocInspectorSide() == this) InstallDocInspectorSide(nullptr);
  // The kernel's test answers through the global, which no longer names
  // an inspector: nothing is inspected.
  if (gElementInspector == this) gElementInspector = nullptr;
  gInspectedKind = 0;
}

XElement* XElemDialoging::GetWorkingElement(int32_t which) { return which == 0 ? itsWorkingCopy : nullptr; }

bool XElemDialoging::IsInspectedElement(const XElement* element) const {
  return element != nullptr && (element == itsInspectedElement || element == itsWorkingCopy);
}

void XElemDialoging::DeleteWorkingCopy() {
  XElement* copy = itsWorkingCopy;
  if (copy == nullptr) return;
  itsWorkingCopy = nullptr;
  // The copy shares its links and setkas' owners with the inspected element:
  // they go first, so that its destructor touches nobody.
  copy->DeleteSetkas();
  copy->DeleteDependantsList();
  copy->ClearLinks();
  delete copy;
}

void XElemDialoging::MakeWorkingCopy() {
  DeleteWorkingCopy();
  XElement* source = itsInspectedElement;
  if (source == nullptr) return;
  // A recalculation running in the background rewrites the element's
  // splines and flags: the copy waits for it to finish (stopping it would
  // lose the canvas refresh it ends with). The wait dispatches events, which
  // may inspect another element or make a copy of their own, so the copy is
  // made afresh once it is over. Jobs start only on this thread: none begins
  // while the copy is taken. (Inside a change the jobs are stopped already.)
  auto* document = dynamic_cast<XDoc*>(source->GetDocument());
  if (document != nullptr && document->IsRecalcJobBusy()) {
    XJobWait wait;
    while (document->IsRecalcJobBusy()) wait.Step();
    MakeWorkingCopy();
    return;
  }
  XElement* copy = NewElementOfSameClass(source);
  if (copy == nullptr) return;
  copy->AssignFrom(source, kDependantsNone, kCopyWithLinks);
  source->CloneSplinesInto(copy, 0);
  // The copy stands for the element as it is: what the element still has to
  // do, the copy has too.
  copy->NeedsRecalc = source->NeedsRecalc;
  copy->NeedsRebuild = source->NeedsRebuild;
  copy->NeedsRedraw = source->NeedsRedraw;
  itsWorkingCopy = copy;
}

void XElemDialoging::RedrawOnCanvas() {
  XElement* e = itsWorkingCopy != nullptr ? itsWorkingCopy : itsInspectedElement;
  XGPane* canvas = e != nullptr ? e->GetCanvas() : nullptr;
  if (canvas != nullptr) canvas->InvalidateUpperLayers();
}

int32_t XElemDialoging::InspectElement(XElement* element, int32_t) {
  if (element == itsInspectedElement && (element == nullptr || itsWorkingCopy != nullptr)) return 1;
  XGPane* before = itsInspectedElement != nullptr ? itsInspectedElement->GetCanvas() : nullptr;
  itsInspectedElement = element;
  MakeWorkingCopy();
  gInspectedKind = itsWorkingCopy != nullptr ? itsWorkingCopy->TypeC : 0;
  if (itsWorkingCopy != nullptr) itsWorkingCopy->GetGlobalCenter(itsSavedFrame);
  ArrangeTabs();
  ApplyTabChange();
  // The canvas that showed the previous element lets go of it and its
  // handles; the new one shows this one.
  if (before != nullptr && (element == nullptr || element->GetCanvas() != before)) before->InvalidateUpperLayers();
  RedrawOnCanvas();
  return 1;
}

void XElemDialoging::EndInspection() { InspectElement(nullptr, 0); }

void XElemDialoging::RefreshInspector() {
  if (itsInspectedElement == nullptr) return;
  MakeWorkingCopy();
  gInspectedKind = itsWorkingCopy != nullptr ? itsWorkingCopy->TypeC : 0;
  ArrangeTabs();
  ApplyTabChange();
  RedrawOnCanvas();
}

void XElemDialoging::UpdateTabControls() { ApplyTabChange(); }

// The inspector's window comes with its tabs.
void XElemDialoging::SelectWindow() {}

void XElemDialoging::SelectParameterRow(int32_t index, int32_t, int32_t extra, int32_t force) {
  if (index == itsCurrentPathPoint && force == 0) return;
  itsCurrentPathPoint = index;
  if (itsWorkingCopy == nullptr || index < 0)
    ShowPathRange(nullptr, -1, 0);
  else
    ShowPathRange(itsWorkingCopy, index, extra);
  RedrawOnCanvas();
}

namespace {

XBase* AsFreePath(XElement* e) { return e != nullptr && e->IsBasePath() ? dynamic_cast<XBase*>(e) : nullptr; }

}  // namespace

void XElemDialoging::RemovePathPoint(int32_t index) {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr || index < 0) return;
  path->DeleteBasePoint(index);
  if (itsCurrentPathPoint >= 0) {
    const int32_t n = path->GetBasePointCount();
    const int32_t last = path->IsBasePathClosed() ? n - 2 : n - 1;
    if (itsCurrentPathPoint > last) itsCurrentPathPoint = last < 0 ? -1 : last;
  }
  ApplyTabChange();
  DoCommand(kInspectorApply);
  RedrawOnCanvas();
}

void XElemDialoging::InsertPathPoint(double position, int32_t segment, int32_t mode) {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr) return;
  int32_t made = -1;
  if (segment < 0) {
    made = path->InsertBasePointAtPosition(position);
  } else {
    const double at = mode == 2 ? path->GetBasePathPointAt(segment, position) : position;
    made = path->InsertBasePoint(segment, at);
  }
  if (made < 0) return;
  itsCurrentPathPoint = made;
  ApplyTabChange();
  DoCommand(kInspectorApply);
  RedrawOnCanvas();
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

// ArrangeTabs, ApplyTabChange and ShowPathRange are the tabs'
// (InspectorTabs.cpp).
