// Creating elements by command and with the canvas's tools, and putting the
// selection into a new container.
#include <cstdint>
#include <vector>

#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "document/LayerRecords.h"
#include "document/UndoObject.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "element_kinds/TextObject.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementReplacements.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "images/ScreenObject.h"

namespace {

// Names of the creation steps (list 2022).
constexpr int32_t kStepNewBase = 3;
constexpr int32_t kStepNewCurve = 4;
constexpr int32_t kStepContainerMember = 20;
// The name of each WrapSelection kind's step.
constexpr int32_t kWrapStepNames[] = {60, 59, 59, 115, 93, 116};

constexpr int32_t kStepPathsBuilt = 82;
constexpr int32_t kStepPathBase = 58;
// The alert before building many paths (list 2022: message, informative
// text; list 3010: the buttons).
constexpr int32_t kManyPathsMessage = 100;
constexpr int32_t kManyPathsInformative = 101;
constexpr int32_t kAlertButtonsList = 3010;
constexpr int32_t kAlertButtonBuild = 4;
constexpr int32_t kAlertButtonCancel = 2;
// Paths beyond this many are built only when the user agrees.
constexpr size_t kPathsWithoutAlert = 100;
// The path kind whose paths become bases: every path but text previews.
constexpr int32_t kPathCategoryDrawn = 1;

// The paint side of a new element: its stroke, or for a text its fill.
constexpr int32_t kPaintSideStroke = 0;
constexpr int32_t kPaintSideFill = 1;

// The names of the creation steps of texts, line sets, refraction fonts and
// screen objects (list 2022).
constexpr int32_t kStepNewText = 94;
constexpr int32_t kStepNewTextOnCurve = 97;
constexpr int32_t kStepNewLineSet = 109;
constexpr int32_t kStepNewRefractionFont = 112;
constexpr int32_t kStepNewScreenObject = 119;

// The fixed pen widths (millimetres) of new line sets and screen objects,
// and of new refraction fonts, whichever the set-up's default weight.
constexpr double kLineSetPenMillimetres = 0.1;
constexpr double kScreenPenMillimetres = 0.1;
constexpr double kRefractionPenMillimetres = 0.055;

// The canvas tools of the line set, refraction font and screen object.
constexpr XGCanvasTool kToolLineSet = 41;
constexpr XGCanvasTool kToolRefractionFont = 42;
constexpr XGCanvasTool kToolScreenObject = 43;

void SetPenMillimetres(XElement* element, double millimetres) {
  if (element->itsPaintStyle != nullptr)
    element->itsPaintStyle->itsThickness = ConvertLength(kLengthMillimetre, kLengthPoint, millimetres);
}

// The second ancestor of a curve or a text on a curve made on the primary
// selection: the second of exactly two selected elements when that is a
// curve or base that can be edited; otherwise none.
XElement* SecondAncestorOfPair(XDoc* document) {
  if (!document->IsPairSelection()) return nullptr;
  XElement* candidate = document->GetSelectedAt(1);
  if (candidate != nullptr && candidate->IsCurveOrBase() && !candidate->IsInsideArtwork() &&
      !candidate->IsInsidePathsCollection() && !candidate->IsLayerLocked())
    return candidate;
  return nullptr;
}

// The element's own frame for a point of the document.
void IntoElementFrame(const XElement* element, double p[2]) { element->RemoveRealTransform(p, nullptr); }

// The cut kind of each cut tool (31 to 37).
ElementTypeCode CutKindOfTool(XGCanvasTool tool) {
  switch (tool) {
    case 31:
      return kKindCutLine;
    case 32:
      return kKindCutSquare;
    case 33:
      return kKindCutTriangle60;
    case 34:
      return kKindCutTriangle90;
    case 35:
      return kKindCutFrame1;
    case 36:
      return kKindCutFrame2;
    case 37:
      return kKindCutFrame3;
    default:
      return kKindNone;
  }
}

bool SelectionPasses(const XDoc* document, bool rasterImages) {
  if (document->itsCurrentLayer == nullptr || document->itsSelection == nullptr ||
      document->itsSelection->GetCount() == 0)
    return false;
  for (int32_t i = 1; i <= document->itsSelection->GetCount(); ++i) {
    XElement* e = document->itsSelection->GetItem(i);
    if (e == nullptr || e->IsInsideArtwork() || e->IsInsidePathsCollection() || e->IsLayerLocked() ||
        const_cast<XDoc*>(document)->SyncLockState())
      return false;
    if (e->IsRasterImage() != rasterImages) return false;
  }
  return true;
}

// One path an element produces, with its sub-path number: the place of the
// compound that holds it, so that the paths of one compound (one compound
// path) share it.
struct ProducedPath {
  const SplinePoints* path;
  int32_t subPath;
};

std::vector<ProducedPath> ProducedPaths(const XElement* element) {
  std::vector<ProducedPath> out;
  int32_t number = 0;
  for (const CompoundSplineObject* c = element->itsSplines.head; c != nullptr; c = c->itsNext, ++number) {
    for (const SplinePoints* p = c->FindPathOfCategory(kPathCategoryDrawn, nullptr); p != nullptr;
         p = c->FindPathOfCategory(kPathCategoryDrawn, p)) {
      out.push_back({p, number});
    }
  }
  return out;
}

}  // namespace

XElement* XDoc::CreateBaseInRect(XGCanvasTool tool, double x, double y) {
  XGodFather* layer = itsCurrentLayer;
  if (layer == nullptr || layer->IsLayerLocked() || SyncLockState()) return nullptr;
  const int32_t state = BeginChange();
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  double p[2] = {x, y};
  IntoElementFrame(base, p);
  switch (tool) {
    case 11:
      base->SetKindCode(kKindBaseLine);
      base->LineDefinedAs = 3;
      base->StartX = base->EndX = p[0];
      base->StartY = base->EndY = p[1];
      break;
    case 12:
    case 13:
      base->SetKindCode(tool == 12 ? kKindBaseCircle : kKindBaseSquare);
      base->CenterX = p[0];
      base->CenterY = p[1];
      base->Width = base->Height = 0;
      break;
    case 14:
      base->SetKindCode(kKindBaseSpiral);
      base->CenterX = p[0];
      base->CenterY = p[1];
      base->RBegin = 0;
      base->RPower = 0;
      break;
    case 15:
      base->SetKindCode(kKindBaseSpline);
      base->StartX = base->EndX = base->RastX = base->SdvX = p[0];
      base->StartY = base->EndY = base->RastY = base->SdvY = p[1];
      break;
    case 16:
      base->SetKindCode(kKindBasePath);
      base->AppendBasePoint(p);
      break;
    default:
      break;
  }
  AddColorFromPanel(base, kPaintSideStroke);
  MarkChangedAndSelect(base);
  RefreshElementLayer(base);
  RefreshLayersList(nullptr);
  EndChange(1, state);
  return base;
}

int32_t XDoc::NewBaseElement() {
  XGodFather* layer = itsCurrentLayer;
  if (layer == nullptr) return 0;
  const int32_t state = BeginChange();
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  AddColorFromPanel(base, kPaintSideStroke);
  RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, kStepNewBase, base, 0, 0, 0, 0);
  MarkChangedAndSelect(base);
  RefreshElementLayer(base);
  RefreshLayersList(nullptr);
  EndChange(1, state);
  return 1;
}

int32_t XDoc::NewCurveElement() {
  XElement* ancestor = GetFirstSelected();
  if (ancestor == nullptr) return 0;
  XElement* second = SecondAncestorOfPair(this);
  const int32_t state = BeginChange();
  auto* curve = new XCurve();
  curve->AttachToAncestor(ancestor, second);
  AddColorFromPanel(curve, kPaintSideStroke);
  RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, kStepNewCurve, curve, 0, 0, 0, 0);
  MarkChangedAndSelect(curve);
  RefreshElementLayer(curve);
  RefreshLayersList(nullptr);
  EndChange(1, state);
  return 1;
}

namespace {

// The creation by command of an element on an ancestor: attached, painted
// on its side, given its fixed pen width (millimetres, when above 0), laid
// out when it is a text, recorded (undo kind 5 with the step's name),
// marked and selected.
int32_t CreateByCommand(XDoc* document, XElement* element, XElement* ancestor, XElement* second, int32_t side,
                        double penMillimetres, int32_t stepName) {
  const int32_t state = document->BeginChange();
  element->AttachToAncestor(ancestor, second);
  document->AddColorFromPanel(element, side);
  if (penMillimetres > 0) SetPenMillimetres(element, penMillimetres);
  if (element->IsText()) {
    if (auto* text = dynamic_cast<XTextCommon*>(element)) text->BuildGlyphLinesHook();
  }
  document->RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, stepName, element, 0, 0, 0, 0);
  document->MarkChangedAndSelect(element);
  document->RefreshElementLayer(element);
  document->RefreshLayersList(nullptr);
  document->EndChange(1, state);
  return 1;
}

}  // namespace

int32_t XDoc::NewTextObject() {
  if (itsCurrentLayer == nullptr) return 0;
  return CreateByCommand(this, new XTextObject(), itsCurrentLayer, nullptr, kPaintSideFill, 0, kStepNewText);
}

int32_t XDoc::NewTextOnCurve() {
  XElement* ancestor = GetFirstSelected();
  if (ancestor == nullptr) return 0;
  XElement* second = SecondAncestorOfPair(this);
  return CreateByCommand(this, new XTextOnCurve(), ancestor, second, kPaintSideFill, 0, kStepNewTextOnCurve);
}

int32_t XDoc::NewLineSet() {
  if (itsCurrentLayer == nullptr) return 0;
  return CreateByCommand(this, new XLineSetObject(), itsCurrentLayer, nullptr, kPaintSideStroke,
                         kLineSetPenMillimetres, kStepNewLineSet);
}

int32_t XDoc::NewRefractionFont() {
  if (itsCurrentLayer == nullptr) return 0;
  return CreateByCommand(this, new XRefractionFontObject(), itsCurrentLayer, nullptr, kPaintSideStroke,
                         kRefractionPenMillimetres, kStepNewRefractionFont);
}

int32_t XDoc::NewScreenObject() {
  if (itsCurrentLayer == nullptr) return 0;
  return CreateByCommand(this, new XScreenObject(), itsCurrentLayer, nullptr, kPaintSideStroke,
                         kScreenPenMillimetres, kStepNewScreenObject);
}

namespace {

// The canvas's creation of a line set, refraction font or screen object at
// a document point: none without a current layer, on a locked one or in a
// locked file; the element's own tool puts its centre at the point with no
// size (another tool keeps the defaults). No undo step.
XElement* CreateFramedInRect(XDoc* document, XElement* element, XGCanvasTool tool, XGCanvasTool ownTool,
                             double penMillimetres, double x, double y) {
  XGodFather* layer = document->itsCurrentLayer;
  if (layer == nullptr || layer->IsLayerLocked() || document->SyncLockState()) {
    delete element;
    return nullptr;
  }
  const int32_t state = document->BeginChange();
  element->AttachToAncestor(layer, nullptr);
  double p[2] = {x, y};
  IntoElementFrame(element, p);
  if (tool == ownTool) {
    element->CenterX = p[0];
    element->CenterY = p[1];
    element->Width = element->Height = 0;
  }
  document->AddColorFromPanel(element, kPaintSideStroke);
  SetPenMillimetres(element, penMillimetres);
  document->MarkChangedAndSelect(element);
  document->RefreshElementLayer(element);
  document->RefreshLayersList(nullptr);
  document->EndChange(1, state);
  return element;
}

}  // namespace

XElement* XDoc::CreateLineSetInRect(XGCanvasTool tool, double x, double y) {
  return CreateFramedInRect(this, new XLineSetObject(), tool, kToolLineSet, kLineSetPenMillimetres, x, y);
}

XElement* XDoc::CreateRefractionFontInRect(XGCanvasTool tool, double x, double y) {
  return CreateFramedInRect(this, new XRefractionFontObject(), tool, kToolRefractionFont,
                            kRefractionPenMillimetres, x, y);
}

XElement* XDoc::CreateScreenObjectInRect(XGCanvasTool tool, double x, double y) {
  return CreateFramedInRect(this, new XScreenObject(), tool, kToolScreenObject, kScreenPenMillimetres, x, y);
}

XElement* XDoc::CreateCutInRect(XGCanvasTool tool, double x, double y) {
  // A cut is made on a locked layer too.
  XGodFather* layer = itsCurrentLayer;
  if (layer == nullptr) return nullptr;
  const int32_t state = BeginChange();
  auto* cut = new XCut();
  cut->AttachToAncestor(layer, nullptr);
  double p[2] = {x, y};
  IntoElementFrame(cut, p);
  const ElementTypeCode kind = CutKindOfTool(tool);
  if (kind != kKindNone) {
    cut->SetKindCode(kind);
    cut->CenterX = p[0];
    cut->CenterY = p[1];
    cut->Width = cut->Height = 0;
  }
  AddColorFromPanel(cut, kPaintSideStroke);
  MarkChangedAndSelect(cut);
  RefreshElementLayer(cut);
  RefreshLayersList(nullptr);
  EndChange(1, state);
  return cut;
}

bool XDoc::CanWrapSelection() { return SelectionPasses(this, false); }

bool XDoc::CanWrapSelection2() { return SelectionPasses(this, true); }

void XDoc::WrapSelection(int32_t kind) {
  XGodFather* layer = itsCurrentLayer;
  if (layer == nullptr || kind < kWrapGroup || kind > kWrapImageMerge) return;
  XElement* primary = GetFirstSelected();
  const bool images = kind == kWrapImageGroup || kind == kWrapImageMerge;
  if (primary != nullptr && !(images ? CanWrapSelection2() : CanWrapSelection())) return;
  static constexpr ElementTypeCode kContainerKinds[] = {kKindGroup,       kKindNone,       kKindCutFrame3,
                                                         kKindCutLine,     kKindGroupImage, kKindImageMerge};
  XElement* container = nullptr;
  if (kind == kWrapCut) {
    container = new XCut();
  } else {
    container = NewElementOfKind(kContainerKinds[kind]);
    if (container == nullptr) return;
    if (kind != kWrapGroup) container->SetKindCode(kContainerKinds[kind]);
  }
  const int32_t state = BeginChange();
  SortSelection(2);
  primary = GetFirstSelected();
  container->AttachToAncestor(layer, nullptr);
  AddColorFromPanel(container, kPaintSideStroke);
  const int32_t stepName = kWrapStepNames[kind];
  if (primary == nullptr) {
    RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, stepName, container, 0, 0, 0, 0);
    if (kind == kWrapImageGroup) container->MarkGroupForRecalc();
    MarkChangedAndSelect(container);
    RefreshElementLayer(container);
    RefreshLayersList(nullptr);
    EndChange(1, state);
    return;
  }
  XElement* place = kind == kWrapImageGroup ? primary->GetTopImageGroupParent() : primary;
  if (place != nullptr) container->MoveInDrawingOrder(place, place->itsGroupParent, 0, 0);
  std::vector<XElement*> members;
  for (int32_t i = 1; i <= itsSelection->GetCount(); ++i) members.push_back(itsSelection->GetItem(i));
  for (XElement* e : members) {
    if (e == nullptr || e == container) continue;
    // Its place (the element drawn after it, its group parent and its mask
    // modes), which taking the step back returns it to.
    RecordUndoForElement(e, kUndoContainerMember, kUndoStepNames, kStepContainerMember, e,
                         reinterpret_cast<intptr_t>(e->itsNextDrawn), reinterpret_cast<intptr_t>(e->itsGroupParent),
                         e->GetClippingMaskMode(), e->GetKeyObjectMode());
    e->NotifyGroupParentChanged();
    e->InvalidatePreviewUpwards();
    // Into the container after the members before it (a container moves
    // with its own members).
    e->MoveInDrawingOrder(container, container, 0, 0);
  }
  RecordUndoForElement(nullptr, kUndoContainerMade, kUndoStepNames, stepName, container, 0, 0, 0, 0);
  container->MarkGroupForRecalc();
  MarkChangedAndSelect(container);
  RefreshElementLayer(container);
  RefreshLayersList(nullptr);
  container->DeleteLayerCacheA();
  container->DeleteLayerCacheB();
  EndChange(1, state);
}

void XDoc::NewCompoundFromSelection() {
  size_t count = 0;
  {
    const int32_t state = BeginChange();
    if (XElement* element = GetFirstSelected()) count = ProducedPaths(element).size();
    EndChange(0, state);
  }
  if (count > kPathsWithoutAlert) {
    xCFStringHandler message, informative, build, cancel, number;
    message.SetResString(kUndoStepNames, kManyPathsMessage);
    number.AppendNumber(0, false, static_cast<double>(count));
    message.ReplaceAll(host::UnicodeString::FromUTF8("^1"), number.GetCFString(), false);
    informative.SetResString(kUndoStepNames, kManyPathsInformative);
    build.SetResString(kAlertButtonsList, kAlertButtonBuild);
    cancel.SetResString(kAlertButtonsList, kAlertButtonCancel);
    if (RunAlertDialog(kAlertKindWarning, &message, &informative, &build, &cancel, nullptr) != 1) return;
  }
  BuildPathsFromSelection();
}

void XDoc::BuildPathsFromSelection() {
  const int32_t state = BeginChange();
  XGodFather* layer = itsCurrentLayer;
  XElement* source = GetFirstSelected();
  if (layer == nullptr || source == nullptr) {
    EndChange(1, state);
    return;
  }
  XElement* anchor = source->GetTopCutParent();
  if (anchor == nullptr) anchor = source;
  const std::vector<ProducedPath> paths = ProducedPaths(source);
  auto newGroup = [&](ElementTypeCode kind) {
    auto* group = new XGroupObject();
    group->AttachToAncestor(layer, nullptr);
    if (kind != kKindGroup) group->SetKindCode(kind);
    group->CopyStyleFrom(source);
    RecordUndoWithInts(group, kUndoLayerMember, kUndoStepNames, kStepPathBase, group, 0, 0, 0, 0);
    return group;
  };
  XElement* outer = nullptr;
  if (!paths.empty() && source->FindSplineMatching(kPathCategoryDrawn, nullptr) != nullptr) {
    outer = newGroup(kKindGroup);
    outer->MoveInDrawingOrder(anchor->itsNextDrawn, anchor->itsGroupParent, 0, 0);
  }
  XElement* compound = nullptr;
  XElement* previous = nullptr;
  int32_t previousSubPath = -1;
  int32_t built = 0;
  for (const ProducedPath& produced : paths) {
    auto* base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->CopyGeometryFrom(source);
    base->CopyStyleFrom(source);
    base->SetKindCode(kKindBasePath);
    base->SetBasePathFromSplinePoints(produced.path, 1, kBasePathNoWidths, nullptr);
    base->MarkForRecalcAndPropagate();
    RecordUndoWithInts(base, kUndoLayerMember, kUndoStepNames, kStepPathBase, base, 0, 0, 0, 0);
    const bool sameCompound = previous != nullptr && produced.subPath == previousSubPath;
    if (!sameCompound) compound = nullptr;
    if (sameCompound && compound == nullptr) {
      // The second path of a compound: the compound path takes the first.
      compound = newGroup(kKindCompoundPath);
      if (outer != nullptr)
        compound->MoveInDrawingOrder(outer, outer, 0, 0);
      else
        compound->MoveInDrawingOrder(anchor->itsNextDrawn, anchor->itsGroupParent, 0, 0);
      previous->MoveInDrawingOrder(compound, compound, 0, 0);
    }
    if (compound != nullptr)
      base->MoveInDrawingOrder(compound, compound, 0, 0);
    else if (outer != nullptr)
      base->MoveInDrawingOrder(outer, outer, 0, 0);
    previous = base;
    previousSubPath = produced.subPath;
    ++built;
  }
  RecordUndoForElement(nullptr, kUndoDuplicate, kUndoStepNames, built > 0 ? kStepPathsBuilt : kStepPathBase, source,
                       0, 0, 0, 0);
  layer->UpdateSummariesInLayer();
  RefreshElementLayer(layer);
  RefreshLayersList(nullptr);
  EndChange(1, state);
}

// ---------------------------------------------------------------------------
// Releasing and deleting containers.

namespace {

constexpr int32_t kStepUngroup = 61;
constexpr int32_t kStepDeleteContainer = 62;
constexpr int32_t kStepDuplicateContainer = 63;

int32_t PlaceAmongDependants(const XElement* element) {
  const XElement* ancestor = element->itsAncestor;
  if (ancestor == nullptr || ancestor->itsDependants == nullptr) return 0;
  return ancestor->itsDependants->GetIndexOf(element);
}

}  // namespace

bool XDoc::CanRemoveElement(XElement* element) {
  if (element == nullptr) return true;
  const bool referred = element->IsMarkedByReferenceTo(element, false);
  element->ClearAllMarks();
  return !referred;
}

void XDoc::UngroupContainer() {
  XElement* container = GetFirstSelected();
  if (container == nullptr || !container->IsContainer() || container->IsInsideArtwork() ||
      container->IsInsidePathsCollection() || container->IsLayerLocked() || SyncLockState())
    return;
  const int32_t state = BeginChange();
  const bool shares = container->SharesStrokeAttributes() || container->SharesStrokeColor() ||
                      container->SharesFillAttributes() || container->SharesFillColor() ||
                      container->SharesStrokeStyle();
  if (shares || container->IsCompoundPath()) container->MarkGroupForRecalc();
  if (container->ModifiesMembers()) container->MarkForRedrawWithMembers();
  XElement* outer = container->itsGroupParent;
  // The last member first, each put right after the container: the members
  // end up after it in their own order.
  for (XElement* member = container->GetPrevMemberOf(container); member != nullptr;
       member = container->GetPrevMemberOf(container)) {
    RecordUndoForElement(member, kUndoContainerMember, kUndoStepNames, kStepContainerMember, member,
                         reinterpret_cast<intptr_t>(member->itsNextDrawn),
                         reinterpret_cast<intptr_t>(member->itsGroupParent), member->GetClippingMaskMode(),
                         member->GetKeyObjectMode());
    member->NotifyGroupParentChanged();
    member->InvalidatePreviewUpwards();
    member->MoveInDrawingOrder(container->itsNextDrawn, outer, 0, 0);
    // At the chain's end the move appends without a group parent.
    if (member->itsGroupParent != outer) member->SetGroupParent(outer);
  }
  RecordUndoWithInts(container, kUndoWrappedInFrame, kUndoStepNames, kStepUngroup, container, 0,
                     PlaceAmongDependants(container), 0, 0);
  DeleteElement(container);
  EndChange(2, state);
}

int32_t XDoc::DeleteContainer(XElement* container) {
  if (container == nullptr || !CanRemoveElement(container)) return 1;
  // What lies under the container goes with it: an element outside that
  // depends on one of them would keep a link to a deleted element.
  const bool membersReferred = container->IsMarkedByReferenceTo(container, true);
  container->ClearAllMarks();
  if (membersReferred) return 1;
  XElement* layer = container->GetLayer();
  if (layer == nullptr) return 1;
  SelectNone(nullptr);
  const int32_t state = BeginChange();
  layer->ClearAllMarks();
  layer->MarkDescendantsOf(container, false);
  layer->RecordUndoForMarked(&itsMarksUndo);
  container->RecordUndoForSubtree(&itsMarksUndo);
  layer->ClearAllMarks();
  RecordUndoForElement(nullptr, kUndoRemovedFromLayer, kUndoStepNames, kStepDeleteContainer, container, 0, 0, 0,
                       0);
  // From now on the records name the saved copies, never what is deleted.
  ElementReplacements replacements;
  for (int32_t i = itsUndoStack->GetCount() - 1; i >= 1; --i) {
    XUndoObject* record = itsUndoStack->GetItem(i);
    if (record == nullptr || record->itsKind != kUndoLayerMember) break;
    if (record->itsElement != nullptr && !record->itsElement->IsUndoCopy())
      replacements.Add(record->itsElement, record->itsSavedCopy);
  }
  ReplaceElementsInUndo(replacements);
  auto remove = [](XElement* e) {
    e->MarkChanged(0);
    e->NotifyGroupParentChanged();
    e->InvalidatePreviewUpwards();
    delete e;
  };
  // Dependants before what they stand on: each pass deletes what nothing
  // depends on any more, the container last.
  for (bool deleted = true; deleted;) {
    deleted = false;
    for (XElement* e = layer->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) {
      if (e == container || !e->IsUnderGroup(container)) continue;
      if (e->itsDependants != nullptr && e->itsDependants->GetCount() > 0) continue;
      remove(e);
      deleted = true;
      break;
    }
  }
  remove(container);
  layer->DeleteLayerCacheA();
  layer->DeleteLayerCacheB();
  RefreshElementLayer(layer);
  RefreshLayersList(nullptr);
  EndChange(layer->IsLayerVisible() ? 2 : 1, state);
  return 1;
}

void XDoc::DuplicateContainer(XElement* container) {
  if (container == nullptr || !container->IsContainer()) return;
  XElement* layer = container->GetLayer();
  if (layer == nullptr) return;
  const int32_t state = BeginChange();
  XElement* first = nullptr;
  XElement* copy = CopyContainerThroughRecords(this, container, &first);
  if (copy != nullptr) {
    copy->InsertIntoDrawingChain(container, first, false);
    layer->ClearAllMarks();
    layer->MarkDescendantsOf(copy, true);
    layer->MarkMarkedForRecalc();
    layer->ClearAllMarks();
    RecordUndoForElement(nullptr, kUndoRecordsInserted, kUndoStepNames, kStepDuplicateContainer, container, 0, 0,
                         0, 0);
    MarkChangedAndSelect(copy);
    RefreshElementLayer(copy);
    RefreshLayersList(nullptr);
  }
  EndChange(1, state);
}
