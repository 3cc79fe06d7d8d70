// The canvas's creation drags: sizing a new element from the drag (the rules
// of CanvasSizing.h, written into the inspector's fields and applied) and
// drawing a free path click by click.
#include <cmath>

#include "canvas/Canvas.h"
#include "canvas/CanvasSizing.h"
#include "document/DocPanels.h"
#include "document/InspectorFields.h"
#include "elements/Base.h"
#include "elements/BasePathServices.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "framework/EventModifiers.h"

namespace {

bool Held(const EventModifiers* m, uint8_t EventModifiers::*key) { return m != nullptr && m->*key != 0; }

XBase* AsPath(XElement* e) { return e != nullptr && e->IsBasePath() ? dynamic_cast<XBase*>(e) : nullptr; }

// The path's last point, both its control points with it, onto a document
// point: the point that follows the mouse between clicks when no path point
// editor previews it.
void MoveLastPointTo(XBase* path, const double d[2]) {
  const int32_t n = path->GetBasePointCount();
  if (n < 1) return;
  double v[2] = {d[0], d[1]};
  path->RemoveRealTransform(v, nullptr);
  path->RemoveCenterOffset(v);
  path->UnrotateAroundCenter(v);
  XBasePathPoint last{};
  path->GetBasePoint(n - 1, &last);
  last.p = last.in = last.out = PathPoint{v[0], v[1]};
  path->SetBasePoint(n - 1, &last);
  path->UpdateBasePathLengths();
  path->UpdateBasePathBounds();
}

}  // namespace

void XGPane::SizeNewElement(int32_t tool, const double p[2], const double anchor[2], XElement* element, bool option,
                            bool shift) {
  if (tool >= 11 && tool <= 15)
    SizeNewBase(element, option, shift, p[0], p[1], anchor[0], anchor[1]);
  else if (tool >= 31 && tool <= 37)
    SizeNewCut(element, option, shift, p[0], p[1], anchor[0], anchor[1]);
  else if (tool == 41)
    SizeNewLineSet(element, option, shift, p[0], p[1], anchor[0], anchor[1]);
  else if (tool == 42)
    SizeNewRefractionFont(element, option, shift, p[0], p[1], anchor[0], anchor[1]);
  else if (tool == 43)
    SizeNewScreenObject(element, option, shift, p[0], p[1], anchor[0], anchor[1]);
}

namespace {

// The General tab's fields set as the record says; the height is set first,
// its link and lock follow, then it is shown again where the rule says.
void WriteCreationValues(InspectorFields* f, const CreationSizeValues& v) {
  auto write = [f](InspectorField field, const DragFieldValue& value) {
    if (value.set) f->WriteField(field, value.value, value.refresh);
  };
  write(InspectorField::kCenterX, v.centreX);
  write(InspectorField::kCenterY, v.centreY);
  write(InspectorField::kWidth, v.width);
  if (v.height.set) f->WriteField(InspectorField::kHeight, v.height.value, false);
  write(InspectorField::kRotationGrad, v.rotation);
  write(InspectorField::kStartX, v.startX);
  write(InspectorField::kStartY, v.startY);
  write(InspectorField::kEndX, v.endX);
  write(InspectorField::kEndY, v.endY);
  write(InspectorField::kRastX, v.rastX);
  write(InspectorField::kRastY, v.rastY);
  write(InspectorField::kREnd, v.rEnd);
  if (v.heightLinkItem != 0) f->SelectPopupItem(InspectorPopup::kHeightLink, v.heightLinkItem);
  if (v.heightFieldLocked == 0) f->UnlockField(InspectorField::kHeight);
  if (v.heightFieldLocked == 1) f->LockField(InspectorField::kHeight);
  if (v.height.set && v.height.refresh) f->WriteField(InspectorField::kHeight, v.height.value, true);
  if (v.lineModeItem != 0) {
    f->SelectPopupItem(InspectorPopup::kLineDefinedAs, v.lineModeItem);
    f->ArrangeLineForm(v.lineModeItem);
  }
}

// One sizing step for an element the operation serves.
bool SizeNew(XGPane* pane, CreationSizing family, XElement* element, bool option, bool shift, double x, double y,
             double startX, double startY) {
  if (element == nullptr || CreationSizingOfKind(element->TypeC) != family) return false;
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector == nullptr || pane->GetEditedElementHere() != element) return false;
  XElement* working = inspector->GetWorkingElement(0);
  InspectorFields* fields = inspector->GetInspectorFields();
  if (working == nullptr || fields == nullptr) return false;
  // Both points in the element's parameter frame.
  double c[2] = {x, y}, s[2] = {startX, startY};
  working->RemoveRealTransform(c, nullptr);
  working->RemoveRealTransform(s, nullptr);
  CreationSizeValues values;
  if (!ComputeCreationSize(working->TypeC, working->IsHeight, working->LineDefinedAs, option, shift, c, s, &values))
    return false;
  // The handles that follow the drag; a fixed corner that changes first
  // takes the old one's place on the screen, so that it does not jump.
  if (values.movingHandle != 0) pane->itsCreationMovingHandle = pane->GetHandle(values.movingHandle);
  if (values.fixedHandle != 0) {
    xBooper* fixed = pane->GetHandle(values.fixedHandle);
    xBooper* old = pane->itsCreationFixedHandle;
    if (fixed != nullptr && old != nullptr && fixed != old) {
      fixed->x = old->x;
      fixed->y = old->y;
    }
    pane->itsCreationFixedHandle = fixed;
  }
  WriteCreationValues(fields, values);
  inspector->DoInspectorCommand(kInspectorApplyLive);
  return true;
}

}  // namespace

bool XGPane::SizeNewBase(XElement* element, bool option, bool shift, double x, double y, double startX,
                         double startY) {
  return SizeNew(this, CreationSizing::kBase, element, option, shift, x, y, startX, startY);
}

bool XGPane::SizeNewCut(XElement* element, bool option, bool shift, double x, double y, double startX,
                        double startY) {
  return SizeNew(this, CreationSizing::kCut, element, option, shift, x, y, startX, startY);
}

bool XGPane::SizeNewLineSet(XElement* element, bool option, bool shift, double x, double y, double startX,
                            double startY) {
  return SizeNew(this, CreationSizing::kLineSet, element, option, shift, x, y, startX, startY);
}

bool XGPane::SizeNewRefractionFont(XElement* element, bool option, bool shift, double x, double y, double startX,
                                   double startY) {
  return SizeNew(this, CreationSizing::kRefractionFont, element, option, shift, x, y, startX, startY);
}

bool XGPane::SizeNewScreenObject(XElement* element, bool option, bool shift, double x, double y, double startX,
                                 double startY) {
  return SizeNew(this, CreationSizing::kScreenObject, element, option, shift, x, y, startX, startY);
}

int32_t XGPane::AddPointToEditedPath(const double d[2], XElement* element, const IntPoint& point,
                                     const EventModifiers* modifiers) {
  DocInspectorSide* inspector = GetDocInspectorSide();
  XElement* working = inspector != nullptr ? inspector->GetWorkingElement(0) : nullptr;
  if (element == nullptr || GetEditedElementHere() != element || working == nullptr) return kPathFinish;
  XBase* path = AsPath(working);
  const int32_t previous = itsPathClickState;
  itsPathClickState = itsMovedWithoutButton == 0 ? 1 : 0;
  // The path point editor previews in document coordinates, as its fields
  // show the points.
  InspectorFields* fields = inspector->GetInspectorFields();
  auto preview = [&](PathEditorPreview which, int32_t flag) {
    return fields != nullptr && fields->PreviewPathEdit(which, flag, d[0], d[1]);
  };
  int32_t result = kPathGoOn;
  const int32_t count = path != nullptr ? path->GetBasePointCount() : 0;
  // The last point onto the mouse; true when the editor previewed it (its
  // fields then hold the point until the inspector applies them).
  auto followMouse = [&] {
    if (count >= 1) inspector->SelectParameterRow(count - 1, 0, 0, 0);
    if (preview(PathEditorPreview::kPointMoveAlt, 0)) return true;
    if (path != nullptr) MoveLastPointTo(path, d);
    return false;
  };
  if (previous == itsPathClickState) {
    if (itsPathClickState == 1) {
      // The button is still held on the point just placed: the last point
      // follows the one before it. A path of fewer than two points has no
      // point before its last to copy.
      if (path != nullptr && count >= 2) {
        path->ResetLastBasePoint();
        inspector->SelectParameterRow(count - 2, 0, 1, 0);
      }
      if (Held(modifiers, &EventModifiers::control))
        preview(PathEditorPreview::kPointMove, 0);
      else if (Held(modifiers, &EventModifiers::option))
        preview(PathEditorPreview::kHandleBMove, 1);
      else if (count == 2)
        preview(PathEditorPreview::kHandleBMove, 0);
      else
        preview(PathEditorPreview::kHandleAPull, 0);
    } else {
      followMouse();
    }
  } else if (itsPathClickState == 1) {
    if (Held(modifiers, &EventModifiers::command)) {
      result = kPathFinish;
    } else if (HitTestSplinePoint(working, point) == 0) {
      if (path != nullptr) path->CloseBasePathBySnapping();
      inspector->SelectParameterRow(0, 0, 0, 0);
      result = kPathClosed;
    } else if (path != nullptr) {
      // The press fixes the point where it is made. Moves arrive merged
      // while the main loop is busy: when none came since the button went
      // up, the point that follows the mouse still sits where it was left.
      if (followMouse()) inspector->DoInspectorCommand(kInspectorApplyLive);
      if (path->AppendBasePoint(d)) inspector->SelectParameterRow(path->GetBasePointCount() - 2, 0, 1, 1);
    }
  }
  if (previous == 0 && itsPathClickState == 0)
    SetCanvasCursor(HitTestSplinePoint(working, point) == 0 ? kCursorClosePath : kCursorDrawPath);
  else
    SetCanvasCursor(kCursorDrawPath);
  inspector->DoInspectorCommand(kInspectorApplyLive);
  return result;
}
