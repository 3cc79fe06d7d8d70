// The inspector's commit: the tabs collected into the working copy, the live
// preview of the working copy, the commit into the document element with its
// undo entry (a paint-only update, a full recalculation or nothing, by what
// differs from the reference copy), and the operations on the points of a
// free path, each followed by a commit.
#include <algorithm>
#include <cmath>

#include "canvas/Canvas.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/Setka.h"
#include "images/ImageGroup.h"
#include "images/ImageMerge.h"
#include "images/ScreenObject.h"
#include "inspector/ElemDialoging.h"
#include "inspector/PathPane.h"
#include "inspector/SetkaTabs.h"
#include "inspector/TabGeneral.h"
#include "inspector/TabGlobCoord.h"
#include "inspector/TabPath.h"
#include "inspector/TabSpecial.h"
#include "inspector/ToolWindowLinks.h"
#include "widgets/Button.h"

namespace {

// The undo entry's name: "Change" (list 2022).
constexpr int32_t kUndoNames = 2022;
constexpr int32_t kUndoNameChange = 2;

// The redraw kinds the commit hands to the document's EndChange.
constexpr int32_t kRedrawNone = kChangeRefreshNone;
constexpr int32_t kRedrawFull = kChangeRefreshFull;
constexpr int32_t kRedrawAfterWork = kChangeRefreshAfterWork;
constexpr int32_t kRedrawCanvasFull = kChangeRefreshCanvasFull;

// The command after which the Path tab lays itself out again.
constexpr CommandNumber kPathTabRearrange = 40101;

XDoc* DocumentOf(const XElement* e) { return e != nullptr ? dynamic_cast<XDoc*>(e->GetDocument()) : nullptr; }

// The working copy's setkas are to be replaced by the inspector's copies:
// the current one changed, the lists differ in length, or at some position
// the two differ in name or in content (two setkas of one name whose order
// changed are told apart by their laws).
bool SetkaCopiesDiffer(const XElement* working, const CPtrArray<GSetka>* copies, bool currentChanged) {
  if (currentChanged) return true;
  const int32_t own = working->itsSetkas != nullptr ? working->itsSetkas->GetCount() : 0;
  const int32_t ours = copies != nullptr ? copies->GetCount() : 0;
  if (own != ours) return true;
  for (int32_t i = 1; i <= ours; ++i) {
    const GSetka* a = working->itsSetkas->GetItem(i);
    const GSetka* b = copies->GetItem(i);
    xCFStringHandler na, nb;
    a->GetName(&na);
    b->GetName(&nb);
    if (!na.IsEqualTo(&nb)) return true;
    int32_t note = 0;
    if (!a->IsEqual(b, &note) || note != 0) return true;
  }
  return false;
}

}  // namespace

bool XElemDialoging::ApplyToElement() {
  if (itsWorkingCopy == nullptr || itsGeneralTab == nullptr) {
    if (itsGlobCoordButton != nullptr) itsGlobCoordButton->SetTitleBackdrop(false);
    if (itsSpecialButton != nullptr) itsSpecialButton->SetTitleBackdrop(false);
    return false;
  }
  XElement* working = itsWorkingCopy;
  gInspectedKind = working->TypeC;
  bool changed = itsGeneralTab->ApplyValues(working, itsCurrentPathPoint);
  changed |= itsGlobCoordTab->ApplyValues(working);
  changed |= itsSpecialTab->ApplyToElement(working);
  changed |= itsPathTab->ApplyToElement(working);
  // The shown point of a free path.
  XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
  if (pane != nullptr && working->IsBasePath() && pane->StorePoint(working, itsCurrentPathPoint)) {
    UpdateEditedPath(working);
    changed = true;
  }
  // The setka tabs go into the current setka; the copies go back into the
  // working copy when they differ from its own.
  const bool setkaChanged = ApplySetkaValues();
  if (SetkaCopiesDiffer(working, itsSetkas, setkaChanged)) {
    working->DeleteSetkas();
    if (itsSetkas->GetCount() > 0) {
      working->itsSetkas = new CPtrArray<GSetka>(itsSetkas->GetCount(), false);
      for (int32_t i = 1; i <= itsSetkas->GetCount(); ++i) working->itsSetkas->Append(new GSetka(*itsSetkas->GetItem(i)));
    }
    changed = true;
  }
  const bool transformed = working->HasRealTransform();
  const bool special = working->IsFrequencyModulationOn() || working->IsSymmetryOn() || working->IsNumismaticsOn() ||
                       working->IsLineWidthModulationOn();
  itsGlobCoordButton->SetTitleBackdrop(transformed);
  itsSpecialButton->SetTitleBackdrop(special);
  return changed;
}

void XElemDialoging::PreviewChanges() {
  ++itsPreviewCommands;
  if (itsWorkingCopy == nullptr || itsReferenceCopy == nullptr) return;
  ApplyToElement();
  ElementDifference d;
  ClearElementDiffFlags(&d);
  const bool equal = itsWorkingCopy->CompareParameters(itsReferenceCopy, &d);
  // A change of the paint alone is not previewed; once a preview ran, the
  // following ones recalculate even when the copy is back at the committed
  // state, so that the canvas returns to it.
  if ((!equal || itsPreviewPending != 0) && itsWorkingCopy->GetCanvas() != nullptr && d.PenDiffers == 0) {
    RecalcAndRefresh();
    itsPreviewPending = 1;
    ApplyTabChange();
  }
}

void XElemDialoging::RecalcWorkingCopy() {
  XElement* working = itsWorkingCopy;
  if (working == nullptr || working->GetCanvas() == nullptr) return;
  // The element's own update pass: its curve and its setka series, on the
  // worker threads as the document does.
  working->MarkForRecalc();
  working->UpdateIfNeeded(false);
  if (dynamic_cast<XScreenObject*>(working) != nullptr)
    if (XDoc* doc = DocumentOf(working)) doc->itsScreenSyncPending = 1;
}

void XElemDialoging::RecalcAndRefresh() {
  XElement* working = itsWorkingCopy;
  if (working == nullptr) return;
  XDoc* doc = DocumentOf(working);
  int32_t token = 0;
  const bool begun = doc != nullptr && !doc->IsChangeInProgress() && doc->AnyLayerNeedsUpdate() != 0;
  if (begun) token = doc->BeginChange();
  RecalcWorkingCopy();
  working->GetGlobalCenter(itsSavedFrame);
  if (begun) doc->EndChange(kRedrawNone, token);
  if (XGPane* canvas = working->GetCanvas()) canvas->InvalidateEditedElementLayer();
}

void XElemDialoging::SyncInspectedElement() {
  XElement* element = itsInspectedElement;
  XElement* working = itsWorkingCopy;
  if (element == nullptr || working == nullptr) return;
  working->DeleteSplines(false);
  element->CloneSplinesInto(working, 0);
  auto* screen = dynamic_cast<XScreenObject*>(working);
  if (screen != nullptr && dynamic_cast<XScreenObject*>(element) != nullptr) screen->CopyScreenParametersFrom(element);
  // The screening expert shows the synchronised object (its dot count).
  if (screen != nullptr)
    if (inspector::ScreeningExpertLink* link = inspector::GetScreeningExpertLink()) link->ShowScreenObject(working);
  if (XGPane* canvas = working->GetCanvas()) canvas->InvalidateEditedElementLayer();
}

int32_t XElemDialoging::ApplyChanges(CommandNumber command) {
  itsLastCommit = CommitReport{};
  XElement* working = itsWorkingCopy;
  XElement* element = itsInspectedElement;
  if (working == nullptr || element == nullptr || itsReferenceCopy == nullptr) return 1;
  ApplyToElement();
  ElementDifference d;
  ClearElementDiffFlags(&d);
  bool equal = working->CompareParameters(itsReferenceCopy, &d);
  // A kind change reshapes the element: it is recalculated and recorded,
  // never left without an update.
  if (d.KindDiffers != 0) equal = false;
  const int32_t undoKind = !equal && d.ImageDiffers != 0 ? kUndoParametersWithLinks : kUndoParameters;
  itsPreviewPending = 0;
  if ((equal && d.PenDiffers == 0 && d.SetkaNoteDiffers == 0) || working->GetCanvas() == nullptr) {
    if (command == kPathTabRearrange) {
      itsPathTab->ArrangeForElement();
      itsSetkaPathTab->ShowSetka();
    }
    return 1;
  }
  XDoc* doc = DocumentOf(element);
  const bool outer = doc != nullptr && doc->IsChangeInProgress();
  int32_t token = 0;
  if (doc != nullptr && !outer) token = doc->BeginChange();

  // The update path.
  const bool imageContainer = (element->IsInsideImageGroup() || element->IsInsideImageMerge()) && element->IsImageUsed();
  enum { kPaintPath = 1, kFullPath = 2, kNoUpdate = 3 };
  const int32_t path = equal && d.PenDiffers != 0 && !imageContainer ? kPaintPath : !equal || imageContainer ? kFullPath
                                                                                                             : kNoUpdate;
  // The undo entry keeps the element's state before the commit (the record
  // takes a copy of its own).
  const bool record = itsInspectionFlag != 0 && doc != nullptr &&
                      (d.PenDiffers != 0 || path == kFullPath || d.SetkaNoteDiffers != 0);
  if (record) doc->RecordUndoForElement(element, undoKind, kUndoNames, kUndoNameChange, element, 0, 0, 0, 0);

  element->AssignFrom(working, kDependantsKeep, kCopyRestoreParameters);
  itsReferenceCopy->AssignFrom(element, kDependantsNone, kCopyWithLinks);

  int32_t redraw = kRedrawAfterWork;
  bool drawn = false;
  bool recalculated = false;
  if (path == kPaintPath) {
    const bool strokedMask = (itsClipMode == 1 || itsClipMode == 2) &&
                             (working->itsPaintStyle->itsPaintType == kPaintStroke ||
                              working->itsPaintStyle->itsPaintType == kPaintFillAndStroke);
    if (d.StrokeStyleDiffers != 0 || d.PaintTypeDiffers != 0 || strokedMask) {
      RecalcWorkingCopy();
      working->GetGlobalCenter(itsSavedFrame);
      element->MarkChanged(1);
      recalculated = true;
      if (d.PaintTypeDiffers != 0) {
        element->ReapplyPaintStyle();
        redraw = element->IsLayerVisible() ? kRedrawFull : kRedrawAfterWork;
      }
    } else {
      element->ReapplyPaintStyle();
      working->ReapplyPaintStyle();
      if (element->IsLayerVisible()) {
        redraw = kRedrawFull;
        drawn = true;
      }
    }
  } else if (path == kFullPath) {
    element->MarkChanged(d.CutDiffers);
    if (auto* group = dynamic_cast<XImageGroup*>(element)) {
      group->RenderGroup(false);
      working->AssignFrom(element, kDependantsNone, kCopyWithLinks);
      ApplyTabChange();
      ShowCurrentSetka();
    } else if (auto* merge = dynamic_cast<XImageMerge*>(element)) {
      merge->MergeImages(false);
      working->AssignFrom(element, kDependantsNone, kCopyWithLinks);
      ApplyTabChange();
      ShowCurrentSetka();
    }
    RecalcWorkingCopy();
    working->GetGlobalCenter(itsSavedFrame);
    if (doc != nullptr) doc->RefreshElementLayer(element);
    recalculated = true;
  }
  if (d.PaintsDiffer != 0 && doc != nullptr) doc->UpdatePaintPanels(element);

  itsLastCommit.path = path;
  itsLastCommit.recorded = record;
  itsLastCommit.recalculated = recalculated;
  itsLastCommit.undoKind = record ? undoKind : 0;
  if (doc != nullptr && !outer) {
    if (redraw == kRedrawAfterWork && !drawn) {
      if (XGPane* canvas = working->GetCanvas()) {
        canvas->InvalidateEditedElementLayer();
        canvas->InvalidateSelectionLayer();
        if (element->ModifiesMembers() || element->GetModifyingGroupParent() != nullptr)
          canvas->InvalidateOverlayLayer();
      }
      if (doc->GetFirstSelected() != nullptr) {
        XElement* context[9] = {};
        const bool found = doc->GetSelectionContext(&context[0], &context[1], &context[2], &context[3], &context[4],
                                                    &context[5], &context[6], &context[7], &context[8]);
        bool any = false;
        for (XElement* e : context) any |= e != nullptr;
        if (!found || !any) redraw = d.GroupDiffers != 0 ? kRedrawCanvasFull : kRedrawNone;
      }
    }
    doc->EndChange(redraw, token);
    itsLastCommit.redrawKind = redraw;
  }
  ApplyTabChange();
  RedrawOnCanvas();
  if (command == kPathTabRearrange) {
    itsPathTab->ArrangeForElement();
    itsSetkaPathTab->ShowSetka();
  }
  return 1;
}

bool XElemDialoging::ApplyParameterCommand() {
  ApplyChanges(kInspectorApply);
  return itsLastCommit.path != 0;
}

// ---------------------------------------------------------------------------
// Base-path points

namespace {

XBase* AsFreePath(XElement* e) { return e != nullptr && e->IsBasePath() ? dynamic_cast<XBase*>(e) : nullptr; }

}  // namespace

void XElemDialoging::SelectPathPoint(int32_t index, bool applyPrevious, int32_t showMode, bool force) {
  if (index == itsCurrentPathPoint && !force) return;
  // The point fields of the previous point go into the copy first.
  if (applyPrevious && itsCurrentPathPoint >= 0 && itsWorkingCopy != nullptr) {
    XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
    if (pane != nullptr && itsWorkingCopy->IsBasePath() && pane->StorePoint(itsWorkingCopy, itsCurrentPathPoint))
      UpdateEditedPath(itsWorkingCopy);
  }
  itsCurrentPathPoint = index;
  if (itsWorkingCopy == nullptr || index < 0)
    ShowPathRange(nullptr, -1, 0);
  else
    ShowPathRange(itsWorkingCopy, index, showMode);
  RedrawOnCanvas();
}

void XElemDialoging::SelectParameterRow(int32_t index, int32_t, int32_t extra, int32_t force) {
  SelectPathPoint(index, false, extra, force != 0);
}

void XElemDialoging::DeletePathPoint(int32_t index) {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr || index < 0) return;
  if (!path->DeleteBasePoint(index)) return;
  if (itsCurrentPathPoint >= 0) {
    // A closed path's repeated closing point is never the selected one.
    const int32_t n = path->GetBasePointCount();
    const int32_t last = path->IsBasePathClosed() ? n - 2 : n - 1;
    if (itsCurrentPathPoint > last) itsCurrentPathPoint = last < 0 ? -1 : last;
  }
  UpdateEditedPath(path);
  ApplyTabChange();
  ApplyChanges(kInspectorApply);
}

void XElemDialoging::RemovePathPoint(int32_t index) { DeletePathPoint(index); }

int32_t XElemDialoging::InsertPathPointAt(int32_t index, int32_t mode, double fraction) {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr) return -1;
  int32_t made = -1;
  if (index < 0) {
    made = path->InsertBasePointAtPosition(fraction);
  } else {
    const double at = mode == 2 ? path->GetBasePathPointAt(index, fraction) : fraction;
    made = path->InsertBasePoint(index, at);
  }
  if (made < 0) return made;
  itsCurrentPathPoint = made;
  UpdateEditedPath(path);
  ApplyTabChange();
  ApplyChanges(kInspectorApply);
  return made;
}

void XElemDialoging::InsertPathPoint(double position, int32_t segment, int32_t mode) {
  InsertPathPointAt(segment, mode, position);
}

bool XElemDialoging::SetPathStartPoint(int32_t index) {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr) return false;
  const bool closed = path->IsBasePathClosed();
  if (closed && index > 0 && index < path->GetBasePointCount()) {
    path->SetBasePathStart(index);
    itsCurrentPathPoint = 0;
    UpdateEditedPath(path);
    ApplyTabChange();
    ApplyChanges(kInspectorApply);
  }
  return closed;
}

void XElemDialoging::ReversePath() {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr) return;
  path->ReverseBasePath();
  if (itsCurrentPathPoint >= 0) itsCurrentPathPoint = path->GetBasePointCount() - 1 - itsCurrentPathPoint;
  UpdateEditedPath(path);
  ApplyTabChange();
  ApplyChanges(kInspectorApply);
}

void XElemDialoging::SubdividePath() {
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr) return;
  path->SubdivideBasePath();
  itsCurrentPathPoint = -1;
  UpdateEditedPath(path);
  ApplyTabChange();
  ApplyChanges(kInspectorApply);
}

void XElemDialoging::SplitAtPathPoint(int32_t index) {
  XElement* element = itsInspectedElement;
  XDoc* doc = DocumentOf(element);
  if (doc == nullptr || AsFreePath(element) == nullptr) return;
  // The split replaces the element's path: the inspection ends first, so
  // that no copy of the old path is committed over it.
  EndInspection();
  doc->SplitElement(element, index, 0, 1, 0);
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
    case kMakePointCurrent: {
      XPathPane* pane = gPathDirector != nullptr ? gPathDirector->itsPathPane : nullptr;
      XBase* path = AsFreePath(itsWorkingCopy);
      if (pane == nullptr || path == nullptr) return true;
      bool parsed = true;
      const double n = pane->itsPointNumberText->GetValue(&parsed);
      const int32_t index = static_cast<int32_t>(std::lround(n)) - 1;
      if (parsed && index >= 0 && index < path->GetBasePointCount()) SelectPathPoint(index, false, 0, false);
      return true;
    }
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
  XBase* path = AsFreePath(itsWorkingCopy);
  if (path == nullptr || path->IsEditLocked()) return true;
  const int32_t count = path->GetBasePointCount();
  const bool closed = path->IsBasePathClosed();
  const int32_t current = itsCurrentPathPoint;
  const bool pointSelected = current >= 0 && current < count;
  switch (command) {
    case kDeletePoint:
      if (pointSelected) DeletePathPoint(current);
      break;
    case kInsertBefore:
    case kInsertAfter: {
      if (!pointSelected) break;
      // At the middle parameter of the segment before (after) the point; the segment
      // before the first point of a closed path is its closing segment.
      int32_t segmentEnd = command == kInsertBefore ? current : current + 1;
      if (command == kInsertBefore && current == 0) {
        if (!closed) break;
        segmentEnd = count - 1;
      }
      if (command == kInsertAfter && current == count - 1) {
        if (!closed) break;
        segmentEnd = 1;
      }
      InsertPathPointAt(segmentEnd, 1, 0.5);
      break;
    }
    case kSubdivide: SubdividePath(); break;
    case kReverse: ReversePath(); break;
    case kSplit:
      if (pointSelected) SplitAtPathPoint(current);
      break;
    case kMakeStart:
      if (pointSelected) SetPathStartPoint(current);
      break;
    default: break;
  }
  return true;
}
