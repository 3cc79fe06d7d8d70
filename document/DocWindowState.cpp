// The small window state the canvas, the menus and the information bar
// share: the paste question, the page colour, the tool and its button, the
// zoom shown and applied, and the four readouts.
#include <cmath>

#include "colour/ColorObj.h"
#include "document/AppStateSettings.h"
#include "document/Clipboard.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "document/DocSetup.h"
#include "document/DocViewSide.h"
#include "elements/Element.h"
#include "foundation/StringHandler.h"

namespace {

inline constexpr double kDegreesPerRadian = 57.29577951308232;

// The label of the readout item, a word separator and the value.
void SetReadoutField(CPane* field, int32_t labelItem, double value) {
  // The text is built in a fixed order, label, space, number, since each append adds at the end;
  // labelItem picks the label from the kReadoutLabelsList resource.
  xCFStringHandler text;
  text.SetResString(kReadoutLabelsList, labelItem);
  text.AppendSpace();
  text.AppendNumber(-1, true, value);
  GetDocViewSide()->SetFieldText(field, &text);
}

// A field is rewritten only when it exists and its value changed.
void UpdateReadoutField(CPane* field, double* last, int32_t labelItem, double value) {
  // The comparison is exact, so the smallest change rewrites the field and a NaN, unequal even to
  // itself, rewrites it on every call. Without a field the remembered value stays as it was.
  if (field == nullptr || *last == value) return;
  *last = value;
  SetReadoutField(field, labelItem, value);
}

bool IsCurveOrTextOnCurve(const XElement* e) { return e->IsCurve() || e->IsTextOnCurve(); }

// Not inside an artwork or a paths collection and not on a locked layer.
bool IsFreeCurveOrBase(const XElement* e) {
  return e != nullptr && (e->IsCurve() || e->IsBase()) && !e->IsInsideArtwork() && !e->IsInsidePathsCollection() &&
         !e->IsLayerLocked();
}

}  // namespace

// Zero means the command is no zoom preset, so a caller must test for it before using the result
// as a zoom.
double GetZoomPresetValue(DocCommand command) {
  if (command == kDocCmdZoomActual) return 100;
  for (const ZoomPreset& p : kZoomPresets)
    if (p.command == command) return p.zoom;
  return 0;
}

// Matches the zoom exactly, without rounding: a value slightly off a preset gives 0, which
// ShowZoom takes as no preset.
DocCommand FindZoomPresetCommand(double zoom) {
  for (const ZoomPreset& p : kZoomPresets)
    if (p.zoom == zoom) return p.command;
  return 0;
}

int32_t GetToolOfCommand(DocCommand command) {
  for (const ToolCommand& t : kToolCommands)
    if (t.command == command) return t.tool;
  return 0;
}

bool IsBeepingCommand(DocCommand command) {
  return command == kDocCmdSwapAncestors || (command >= kDocCmdStackingFirst && command <= kDocCmdStackingLast) ||
         command == kDocCmdSetSecondAncestor || command == kDocCmdZoomIn || command == kDocCmdZoomOut;
}

bool XDoc::CanPaste(int32_t restricted) {
  XElement* c = GetClipboardElement();
  if (c == nullptr) return false;
  // For these kinds restricted alone decides, and the selection plays no part.
  if (c->IsCut() || c->IsPlacedImage() || c->IsImageGroup() || c->IsImageMerge() || c->IsTextObject())
    return restricted == 0;
  // These paste whatever restricted and the selection are.
  if (c->GetLineSetMode() != 0 || c->IsRefractionFont() || c->IsScreenObject() || c->IsBase()) return true;
  if (!IsCurveOrTextOnCurve(c)) return false;
  // A curve needs a target: the first selected element must be a free curve or base. A null one
  // fails inside IsFreeCurveOrBase.
  if (!IsFreeCurveOrBase(GetFirstSelected()) || SyncLockState()) return false;
  // With a second ancestor and TypeC 4, two targets are needed. The first has passed the test
  // above, so only the other is tested here.
  if (c->itsAncestor2 != nullptr && c->TypeC == 4) return IsPairSelection() && IsFreeCurveOrBase(GetSelectedAt(1));
  return true;
}

// On false, rgb is left untouched, so the caller must supply its own colour.
bool XDoc::GetPageColor(double rgb[3]) {
  if (itsDocSetup == nullptr || itsDocSetup->itsPageColor == nullptr) return false;
  itsDocSetup->itsPageColor->GetScreenRGB(&rgb[0], &rgb[1], &rgb[2], false);
  return true;
}

XGCanvasTool XDoc::GetTool() const { return itsTool; }

void XDoc::SetTool(XGCanvasTool tool) {
  // Choosing the current tool again neither writes the setting nor invalidates the canvas layer.
  if (tool == itsTool) return;
  itsTool = tool;
  if (gAppStateSettings != nullptr) gAppStateSettings->CurrentGPaneTool = tool;
  if (itsPanes.canvas != nullptr) GetDocViewSide()->InvalidateEditedElementLayer(itsPanes.canvas);
}

// Sets the given button to 1 and the others to 0, so at most one value is on; null turns them all
// off.
void XDoc::HighlightToolButton(XIconTextButton* button) {
  for (XIconTextButton* b : itsPanes.toolButtons)
    if (b != nullptr) GetDocViewSide()->SetValue(b, b == button ? 1 : 0);
}

void XDoc::ShowPositionReadout(double x, double y) {
  UpdateReadoutField(itsPositionReadout.firstField, &itsPositionReadout.first, 1, x);
  UpdateReadoutField(itsPositionReadout.secondField, &itsPositionReadout.second, 2, y);
  // The information bar is told on every call, even when both fields were skipped as unchanged or
  // absent.
  if (itsPanes.canvas != nullptr) GetDocViewSide()->ShowOnInfoBar(itsPanes.canvas, Readout::kPosition, x, y);
}

void XDoc::ShowSizeReadout(double width, double height) {
  UpdateReadoutField(itsSizeReadout.firstField, &itsSizeReadout.first, 3, width);
  UpdateReadoutField(itsSizeReadout.secondField, &itsSizeReadout.second, 4, height);
  if (itsPanes.canvas != nullptr) GetDocViewSide()->ShowOnInfoBar(itsPanes.canvas, Readout::kSize, width, height);
}

void XDoc::ShowLengthReadout(double length) {
  UpdateReadoutField(itsLengthAngleReadout.firstField, &itsLengthAngleReadout.first, 5, length);
  if (itsPanes.canvas != nullptr) GetDocViewSide()->ShowOnInfoBar(itsPanes.canvas, Readout::kLength, length, 0);
}

void XDoc::ShowAngleReadout(double angle) {
  // The field and its remembered value are in degrees, while the information bar below gets the
  // angle in radians as passed: 1.5708 shows as about 90 in the field.
  UpdateReadoutField(itsLengthAngleReadout.secondField, &itsLengthAngleReadout.second, 6, angle * kDegreesPerRadian);
  if (itsPanes.canvas != nullptr) GetDocViewSide()->ShowOnInfoBar(itsPanes.canvas, Readout::kAngle, angle, 0);
}

void XDoc::ShowZoom(double zoom) {
  DocViewSide* side = GetDocViewSide();
  if (itsPanes.zoomField != nullptr) {
    // The limits are passed along each time, so the field follows a changed itsMinZoom or
    // itsMaxZoom.
    side->SetFieldUnit(itsPanes.zoomField, itsMinZoom, itsMaxZoom);
    side->SetFieldValue(itsPanes.zoomField, zoom);
  }
  if (itsPanes.zoomPopup != nullptr) {
    // A zoom equal to no preset selects item 0, with the zoom itself still handed over.
    const DocCommand preset = FindZoomPresetCommand(zoom);
    if (preset != 0)
      side->SelectPopupItemByCommand(itsPanes.zoomPopup, preset, zoom);
    else
      side->SetPopupCurrentItem(itsPanes.zoomPopup, 0, zoom);
  }
}

void XDoc::ZoomCanvas(bool withPoint, double x, double y, double zoom) {
  if (itsPanes.canvas == nullptr) return;
  // A NaN goes to the minimum rather than through the clamps unchanged.
  if (!(zoom >= itsMinZoom)) zoom = itsMinZoom;
  // With limits of 10 and 1000, a zoom of 5000 becomes 1000 and one of 2 has already become 10.
  if (zoom > itsMaxZoom) zoom = itsMaxZoom;
  GetDocViewSide()->SetZoom(itsPanes.canvas, withPoint, x, y, zoom);
}
