#include "docwindow/CellsPane.h"

#include "colour/PlatformColorBridge.h"
#include "document/Doc.h"
#include "elements/Element.h"
#include "framework/PopupMenu.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"

SPIRELLE_REGISTER_CLASS(XSPane, CPanorama, CDragObject)

namespace {

constexpr int16_t kCellsContextMenuId = 93;

}  // namespace

XSPane::XSPane(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
               int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t creatorValue)
    : CPanorama(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsDoc(document),
      itsCreatorValue(creatorValue) {
  SetMouseSensitive(true);
  if (auto* scroll = dynamic_cast<CScrollPane*>(enclosure)) scroll->SetScrollUnits(61, 75);
  SetClickTakesTarget(true);
  SetDragRoles(true, true, kDragOptionStored | kDragOptionDropsOnSelf | kDragOptionTracksPosition);
  itsContextPopup = new XContextualPopupPane(kCellsContextMenuId, this, this);
  itsContextPopup->SetCurrentItem(0);
  if (CPopupMenu* menu = itsContextPopup->GetMenu()) menu->SetShowsChecks(false);
  itsContextPopup->Hide();
  // The list shades: a light grey.
  const RGBColor16 grey = LightenRGBColor(RGBColor16{0, 0, 0}, 0.95);
  const RGBColor16 three[3] = {grey, grey, grey};
  SetThreeColorsA(three, true);
}

XSPane::~XSPane() { ReleaseDragImage(); }

bool XSPane::GrowsRight() const { return itsDoc != nullptr && itsDoc->itsDocInfo.SPaneDirection == 1; }

void XSPane::UpdateCellMetrics() {
  Refresh();
  if (itsDoc == nullptr) {
    itsCellWidth = 103;
    itsCellHeight = 127;
  } else {
    int32_t preview = 64, margin = 3;
    switch (itsDoc->itsDocInfo.ThumbnailType) {
      case 1: preview = 48, margin = 2; break;
      case 2: preview = 32, margin = 1; break;
      case 3: preview = 0, margin = 0; break;
      default: break;
    }
    itsCellWidth = preview + 2 * margin + 33;
    itsCellHeight = itsCellWidth + (itsDoc->itsDocInfo.LocalDetails != 0 ? 12 : 0) +
                    (itsDoc->itsDocInfo.GlobalDetails != 0 ? 12 : 0);
  }
  if (auto* scroll = dynamic_cast<CScrollPane*>(GetEnclosure()))
    scroll->SetScrollUnits((itsCellWidth + itsCellSpacingH) / 2, (itsCellHeight + itsCellSpacingV) / 2);
}

IntPoint XSPane::CellOrigin(int32_t depth, int32_t column) const {
  const int32_t stepV = itsCellHeight + itsCellSpacingV, stepH = itsCellWidth + itsCellSpacingH;
  IntPoint p;
  if (!GrowsRight()) {
    p.v = depth * stepV;
    p.h = stepH + column * stepH / 2;
  } else {
    p.h = depth * stepH;
    p.v = stepV + column * stepV / 2;
  }
  return p;
}

int32_t XSPane::CellAtPoint(const IntPoint& point, int32_t* halfStep) const {
  if (itsDoc == nullptr) return 0;
  const int32_t stepV = itsCellHeight + itsCellSpacingV, stepH = itsCellWidth + itsCellSpacingH;
  int32_t index = 0, half = 0;
  if (!GrowsRight()) {
    index = point.v / stepV + 1;
    half = 2 * point.h / stepH;
  } else {
    index = point.h / stepH + 1;
    half = 2 * point.v / stepV;
  }
  if (halfStep != nullptr) *halfStep = half;
  return index;
}

IntRect XSPane::CellRect(const XElement* element) const {
  IntRect r;
  SetIntRect(r, 1, 1, -1, -1);
  if (element == nullptr) return r;
  // The tree position: depth (CellRow) and column in half steps (CellColumn).
  const IntPoint corner = CellOrigin(element->CellRow, element->CellColumn);
  SetIntRect(r, corner.h - itsCellWidth, corner.v - itsCellHeight, corner.h, corner.v);
  return r;
}

void XSPane::InvalidateElementCell(XElement* element, const IntRect* clip) {
  if (element == nullptr) return;
  IntRect r = CellRect(element);
  if (!IntersectsDrawable(r)) return;
  if (clip != nullptr && !IntersectIntRects(r, *clip, &r)) return;
  InvalidatePaneRect(r);
}

void XSPane::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table;
  BuildThemeColors(&table, &look);
  const host::Rect area = PaneToCocoaRect(rect);
  c->ClipToRect(area);
  c->SetFillColor(host::RGBA{table.textBackground.red, table.textBackground.green, table.textBackground.blue,
                             table.textBackground.alpha});
  c->FillRect(area);
  EndDrawing(c);
}

void XSPane::BackingScaleChanged() {
  if (itsDoc != nullptr) itsDoc->InvalidateAllLayerImages();
}
