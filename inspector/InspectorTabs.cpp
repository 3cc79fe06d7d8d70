// The inspector's tabs: shown after every change in their fixed order (the
// collecting and the commit are InspectorCommit.cpp). The canvas's drags
// reach the General and global-coordinates tabs' fields through
// InspectorFields.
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
  // A field that neither tab has reads as 0, the same as a field that holds 0. The parse result is
  // not asked for, so a caller learns nothing of an unreadable entry.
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
  // A command of 0 means that the field has none. The command goes to the General tab, even for a
  // field that Find would take from the global-coordinates tab.
  void SendFieldCommand(InspectorField field) override {
    const CommandNumber command = XTabGeneral::GetFieldCommand(field);
    if (command != 0) itsInspector->GetGeneralTab()->DoCommand(command);
  }
  // The result tells whether there is a path point editor to show the preview, not whether
  // anything in it changed. The two point moves ignore flag.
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
  // Unlike UnlockField, this does not show a hidden field; it only changes how the field looks and
  // whether it can be edited.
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
  // The General tab is asked first, so its field wins if both tabs have one for the same
  // identifier. Neither tab pointer is tested, so the tabs must exist before any field is reached.
  XLiveText* Find(InspectorField field) {
    if (XLiveText* f = itsInspector->GetGeneralTab()->GetField(field)) return f;
    return itsInspector->GetGlobCoordTab()->GetField(field);
  }
  // Not owned: the inspector creates this object with itself as the argument and deletes it in
  // DeleteFieldAccess.
  XElemDialoging* itsInspector;
};

}  // namespace

void XElemDialoging::MakeFieldAccess() { itsFieldAccess = new TabFieldAccess(this); }

void XElemDialoging::DeleteFieldAccess() {
  delete itsFieldAccess;
  itsFieldAccess = nullptr;
}

// The access object can exist before the tabs do. Null is returned until then, because its methods
// use the General tab without a test.
InspectorFields* XElemDialoging::GetInspectorFields() { return itsGeneralTab != nullptr ? itsFieldAccess : nullptr; }

void XElemDialoging::ArrangeTabs() {
  // The General tab stands for all of them: once it exists, the others are used without a test of
  // their own. ApplyCustomLook and ApplyTabChange follow the same rule.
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

void XElemDialoging::ApplyCustomLook() {
  if (itsGeneralTab == nullptr) return;
  itsGeneralTab->ApplyControlColors();
  itsSpecialTab->ApplyCustomLook();
  itsPathTab->ApplyCustomLook();
}

// Refills the four tabs from the working copy, then sets the button marks and the path point
// editor. The working copy may be null: it is passed on as it is, and both marks go off.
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

// Values are filled in before ShowSetka is called on the same tab. A null current setka is passed
// on too, so that the tabs stop showing the former one. SetCurrentSetka calls this after each
// switch.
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
  // True only for a base path with at least one base point. A null element makes the cast give
  // null, so the test of base also guards the call on element.
  const bool shown = base != nullptr && element->IsBasePath() && base->HasMoreBasePointsThan(0);
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  // Only the case that the General tab leaves out is handled here, which keeps the editor from
  // being refreshed twice for one point.
  if (pane != nullptr && !shown) pane->RefreshFromSelection(element, index, extra);
}

