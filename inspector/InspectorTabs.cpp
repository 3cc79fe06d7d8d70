// The inspector's tabs: shown after every change in their fixed order,
// applied to the working copy on 401 and carried into the document with an
// undo step on 402. The canvas's drags reach the General and
// global-coordinates tabs' fields through InspectorFields.
#include <algorithm>
#include <cmath>

#include "document/Doc.h"
#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "framework/View.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/PathPane.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "inspector/TabPath.h"
#include "inspector/TabSpecial.h"
#include "inspector/SetkaTabs.h"
#include "widgets/Button.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

namespace {

// The undo step's name: "Change" (list 2022).
constexpr int32_t kUndoNames = 2022;
constexpr int32_t kUndoNameChange = 2;

// The fields of both tabs as the drags write them.
class TabFieldAccess : public InspectorFields {
 public:
  explicit TabFieldAccess(XElemDialoging* inspector) : itsInspector(inspector) {}

  void WriteField(InspectorField field, double value, bool refresh) override {
    XLiveText* f = Find(field);
    if (f == nullptr) return;
    f->SetValue(true, value);
    if (refresh) f->Refresh();
  }
  double ReadField(InspectorField field) override {
    XLiveText* f = Find(field);
    return f != nullptr ? f->GetValue(nullptr) : 0;
  }
  void SetFieldLimits(InspectorField field, double low, double high) override {
    if (XLiveText* f = Find(field)) f->SetRange(0, 0, low, high);
  }
  void UnlockField(InspectorField field) override {
    XLiveText* f = Find(field);
    if (f == nullptr) return;
    f->Show();
    f->SetEnabled(true);
    f->SetDashedFrame(false);
  }
  void SelectPopupItem(InspectorPopup popup, int32_t command) override {
    if (popup == InspectorPopup::kGlobCenterType)
      itsInspector->GetGlobCoordTab()->itsGlobCenterTypePopup->SelectItemByCommand(command);
    else
      itsInspector->GetGeneralTab()->SelectModeItem(popup, command);
  }
  void SendFieldCommand(InspectorField field) override {
    const CommandNumber command = XTabGeneral::GetFieldCommand(field);
    if (command != 0) itsInspector->GetGeneralTab()->DoCommand(command);
  }
  bool PreviewPathEdit(PathEditorPreview preview, int32_t flag, double x, double y) override {
    XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
    if (pane == nullptr) return false;
    switch (preview) {
      case PathEditorPreview::kHandleAMove: pane->PreviewHandleAMove(flag, x, y); break;
      case PathEditorPreview::kHandleBMove: pane->PreviewHandleBMove(flag, x, y); break;
      case PathEditorPreview::kHandleAPull: pane->PreviewHandleAPull(flag, x, y); break;
      case PathEditorPreview::kPointMove: pane->PreviewPointMove(x, y); break;
      case PathEditorPreview::kPointMoveAlt: pane->PreviewPointMoveAlt(x, y); break;
    }
    return true;
  }
  void LockField(InspectorField field) override {
    XLiveText* f = Find(field);
    if (f == nullptr) return;
    f->SetEnabled(false);
    f->SetDrawsEnabled(1);
    f->SetDashedFrame(true);
  }
  void ArrangeLineForm(int32_t item) override { itsInspector->GetGeneralTab()->ArrangeLineForm(item); }
  void EnableGlobalCentreFields() override {
    XTabGlobCoord* tab = itsInspector->GetGlobCoordTab();
    tab->itsGlobCenterXText->SetEnabled(true);
    tab->itsGlobCenterYText->SetEnabled(true);
    tab->itsGlobCenterXLabel->SetEnabled(true);
    tab->itsGlobCenterYLabel->SetEnabled(true);
    tab->itsGlobCenterXLabel->Refresh();
    tab->itsGlobCenterYLabel->Refresh();
  }

 private:
  XLiveText* Find(InspectorField field) {
    if (XLiveText* f = itsInspector->GetGeneralTab()->GetField(field)) return f;
    return itsInspector->GetGlobCoordTab()->GetField(field);
  }
  XElemDialoging* itsInspector;
};

}  // namespace

void XElemDialoging::MakeFieldAccess() { itsFieldAccess = new TabFieldAccess(this); }

void XElemDialoging::DeleteFieldAccess() {
  delete itsFieldAccess;
  itsFieldAccess = nullptr;
}

InspectorFields* XElemDialoging::GetInspectorFields() { return itsGeneralTab != nullptr ? itsFieldAccess : nullptr; }

void XElemDialoging::ArrangeTabs() {
  if (itsGeneralTab == nullptr) return;
  UpdateTitleAndIcon();
  // Every tab stays available for every kind; each lays out and enables its
  // own controls for the kind.
  itsGeneralTab->SetElement(itsWorkingCopy);
  itsGeneralTab->ArrangeForElement();
  itsGlobCoordTab->SetElement(itsWorkingCopy);
  itsGlobCoordTab->ArrangeForElement();
  itsSpecialTab->ArrangeForElement();
  itsPathTab->ArrangeForElement();
}

void XElemDialoging::ApplyTabChange() {
  if (itsGeneralTab == nullptr) return;
  XElement* working = itsWorkingCopy;
  CDocument* document = GetInspectedDocument();
  itsGeneralTab->ShowAllValues(working, document, itsCurrentPathPoint);
  itsGlobCoordTab->ShowValues(working);
  itsSpecialTab->ReadElement(working);
  itsPathTab->ReadElement(working, document, itsClipMode);
  // The marks of the buttons whose tabs show parts in use.
  const bool transformed = working != nullptr && working->HasRealTransform();
  const bool special = working != nullptr && (working->IsFrequencyModulationOn() || working->IsSymmetryOn() ||
                                              working->IsNumismaticsOn() || working->IsLineWidthModulationOn());
  itsGlobCoordButton->SetTitleBackdrop(transformed);
  itsSpecialButton->SetTitleBackdrop(special);
  // The path point editor follows the working copy's current point.
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  if (pane != nullptr) pane->RefreshFromSelection(working, itsCurrentPathPoint, 0);
}

void XElemDialoging::ShowSetkaTabs() {
  for (XSeTab* tab : {static_cast<XSeTab*>(itsSetkaGeneralTab), static_cast<XSeTab*>(itsSetkaGlobCoordTab),
                      static_cast<XSeTab*>(itsSetkaSpecialTab), static_cast<XSeTab*>(itsSetkaPathTab)}) {
    if (tab == nullptr) continue;
    tab->ShowSetkaValues(itsCurrentSetka);
    tab->ShowSetka();
  }
}

void XElemDialoging::ShowPathRange(XElement* element, int32_t index, int32_t extra) {
  // The General tab shows the path's closed state and lets the path point
  // editor show the point; without a free path it only turns the switch
  // off, so the editor is told of no point here.
  if (itsGeneralTab != nullptr) itsGeneralTab->ShowPathRange(element, index, extra);
  auto* base = dynamic_cast<XBase*>(element);
  const bool shown = base != nullptr && element->IsBasePath() && base->HasMoreBasePointsThan(0);
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  if (pane != nullptr && !shown) pane->RefreshFromSelection(element, index, extra);
}

bool XElemDialoging::ApplyToElement() {
  if (itsWorkingCopy == nullptr || itsGeneralTab == nullptr) return false;
  gInspectedKind = itsWorkingCopy->TypeC;
  bool changed = itsGeneralTab->ApplyValues(itsWorkingCopy, itsCurrentPathPoint);
  changed |= itsGlobCoordTab->ApplyValues(itsWorkingCopy);
  changed |= itsSpecialTab->ApplyToElement(itsWorkingCopy);
  changed |= itsPathTab->ApplyToElement(itsWorkingCopy);
  // The shown point of a free path.
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  if (pane != nullptr && itsWorkingCopy->IsBasePath() && pane->StorePoint(itsWorkingCopy, itsCurrentPathPoint)) {
    UpdateEditedPath(itsWorkingCopy);
    changed = true;
  }
  return changed;
}

void XElemDialoging::RecalculateWorkingCopy() {
  if (itsWorkingCopy == nullptr) return;
  itsWorkingCopy->MarkForRecalc();
  itsWorkingCopy->UpdateIfNeeded(false);
}

bool XElemDialoging::ApplyParameterCommand() {
  itsPreviewPending = 0;
  if (itsWorkingCopy == nullptr || itsInspectedElement == nullptr) return false;
  if (ApplyToElement()) RecalculateWorkingCopy();
  // The live steps before (401) may already have changed the working copy:
  // what counts is whether it now differs from the element.
  ElementDifference report;
  if (itsWorkingCopy->CompareParameters(itsInspectedElement, &report)) {
    ApplyTabChange();
    return false;
  }
  XElement* element = itsInspectedElement;
  auto* document = dynamic_cast<XDoc*>(element->GetDocument());
  const int32_t state = document != nullptr ? document->BeginChange() : 0;
  if (document != nullptr && itsInspectionFlag != 0)
    document->RecordUndoForElement(element, kUndoParameters, kUndoNames, kUndoNameChange, element, 0, 0, 0, 0);
  element->AssignFrom(itsWorkingCopy, kDependantsKeep, kCopyRestoreParameters);
  element->MarkForRecalcAndPropagate();
  // The reference copy holds the committed state.
  if (itsReferenceCopy != nullptr) itsReferenceCopy->AssignFrom(element, kDependantsNone, kCopyWithLinks);
  if (document != nullptr) document->EndChange(kChangeRefreshChanged, state);
  ApplyTabChange();
  RedrawOnCanvas();
  return true;
}

bool XElemDialoging::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kInspectorApplyLive:
      ++itsPreviewCommands;
      if (itsWorkingCopy != nullptr && ApplyToElement()) {
        RecalculateWorkingCopy();
        itsPreviewPending = 1;
        ApplyTabChange();
        RedrawOnCanvas();
      }
      return true;
    case kInspectorApply:
    case kInspectorApplyAfterKindChange:
    case kInspectorApplyFromField:
      ApplyParameterCommand();
      return true;
    default:
      if (DoTabCommand(command)) return true;
      if (DoPathCommand(command)) return true;
      return CDirector::DoCommand(command, argument);
  }
}

void XElemDialoging::UpdateEditedPath(XElement* element) {
  auto* path = dynamic_cast<XBase*>(element);
  if (path == nullptr) return;
  path->UpdateBasePathLengths();
  path->UpdateBasePathBounds();
}

bool XElemDialoging::DoPathCommand(CommandNumber command) {
  using namespace path_commands;
  switch (command) {
    case kMakePointCurrent:
    case kDeletePoint:
    case kInsertBefore:
    case kInsertAfter:
    case kSubdivide:
    case kReverse:
    case kSplit:
    case kMakeStart:
      break;
    default:
      return false;
  }
  auto* path = dynamic_cast<XBase*>(itsWorkingCopy);
  if (path == nullptr || !path->IsBasePath() || path->IsEditLocked()) return true;
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  const int32_t count = path->GetBasePointCount();
  const bool closed = path->IsBasePathClosed();
  int32_t current = itsCurrentPathPoint;
  if (command == kMakePointCurrent) {
    if (pane == nullptr) return true;
    const int32_t index = static_cast<int32_t>(std::lround(pane->itsPointNumberText->GetValue(nullptr))) - 1;
    if (index >= 0 && index < count) SelectParameterRow(index, 0, 0, 0);
    return true;
  }
  if (current < 0 || current >= count) {
    if (command != kSubdivide && command != kReverse) return true;
    current = -1;
  }
  switch (command) {
    case kDeletePoint:
      if (!path->DeleteBasePoint(current)) return true;
      current = std::min(current, path->GetBasePointCount() - 1);
      break;
    case kInsertBefore:
    case kInsertAfter: {
      // Halfway along the segment before (after) the point.
      int32_t segmentEnd = command == kInsertBefore ? current : current + 1;
      if (command == kInsertBefore && current == 0) {
        if (!closed) return true;
        segmentEnd = count - 1;
      }
      if (command == kInsertAfter && current == count - 1) {
        if (!closed) return true;
        segmentEnd = 1;
      }
      const int32_t made = path->InsertBasePoint(segmentEnd, path->GetBasePathPointAt(segmentEnd, 0.5));
      if (made < 0) return true;
      current = made;
      break;
    }
    case kSubdivide:
      path->SubdivideBasePath();
      if (current >= 0) current *= 2;
      break;
    case kReverse:
      path->ReverseBasePath();
      if (current >= 0) current = path->GetBasePointCount() - 1 - current;
      break;
    case kSplit:
      // Splitting makes two elements of the document's own; it waits for the
      // document's split of a free path.
      return true;
    case kMakeStart:
      if (!closed) return true;
      path->SetBasePathStart(current);
      current = 0;
      break;
    default:
      return true;
  }
  UpdateEditedPath(path);
  RecalculateWorkingCopy();
  SelectParameterRow(current, 0, 0, 1);
  ApplyParameterCommand();
  return true;
}
