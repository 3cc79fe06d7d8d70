/*
 * Shows the current layer's elements as a tree of cells, draws the links between them and turns
 * clicks into selection, visibility changes, inspector commands and menus. DrawContent prepares
 * the colours and the draw area and starts the layer's walks, which call back through the
 * installed services into the cell and link methods; these draw only while itsRecord is set.
 * ElementAtCell leads from a cell position back to its element. BeginTracking, ContinueTracking
 * and EndTracking share the hot item and hot part, which DrawCell reads to show a pressed part.
 */
#include "docwindow/CellsPane.h"

#include <algorithm>

#include "colour/PlatformColorBridge.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docwindow/LayersList.h"
#include "docwindow/RowGeometry.h"
#include "colour/SwatchWidgets.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/UndoObject.h"
#include "document/GodFather.h"
#include "elements/ElementTrees.h"
#include "elements/ElementWalks.h"
#include "elements/ListRowsStamp.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/ResStrings.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/CachedImage.h"
#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "host/Text.h"
#include "platform/ThumbnailImage.h"
#include "widgets/ChasingArrows.h"
#include "widgets/KeptPicture.h"
#include "widgets/ShadedBarKept.h"
#include "elements/Element.h"
#include "framework/PopupMenu.h"
#include "widgets/Appearance.h"
#include "widgets/PopupPanes.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"

SPIRELLE_REGISTER_CLASS(XSPane, CPanorama, CDragObject)

namespace {

constexpr int16_t kCellsContextMenuId = 93;
// Side of an icon box in px. A box whose left edge is r.right - 21 therefore ends 5 px inside the
// cell's right edge.
constexpr int32_t kBox = 16;
enum : int32_t {
  kImageVisible = 3001,
  kImagePressed = 2996,
  kImageSetka = 3000,
  kImageGlobalDetails = 6141,
  kImageModulation = 6142
};
// The detail rows' left edges (the global row's text follows its icon), and
// how far the icon's top lies above the row's line.
// The hover texts and the names of the modulation features.
constexpr int32_t kHoverTexts = 2404, kFeatureNames = 2400;
enum : int32_t {
  kHoverVisibilityText = 3,
  kHoverVisibilityTitle = 5,
  kHoverModulationText = 14,
  kHoverModulationTitle = 15,
  kHoverFeatureJoint = 16,
  kHoverStrokeIconTitle = 17,
  kHoverFillIconTitle = 18,
  kHoverSetkaTitle = 19,
};
enum : int32_t {
  kFeatureFrequencyModulation = 33,
  kFeatureSymmetry = 35,
  kFeatureNumismatics = 37,
  kFeatureLineWidthModulation = 40,
};
// A swatch's paint icon lies this far above its box.
constexpr int32_t kSwatchIconRise = 11;
// A pressed swatch's paint darkened by this; the dimmed text colour is the
// text colour faded by this.
constexpr double kHotSwatchDarkening = 0.33, kDimmedTextFade = 0.5;
constexpr int32_t kDetailLocalLeft = 5, kDetailGlobalLeft = 18, kDetailIconAbove = 8;


// Turns edges into origin and size: left 10 and right 113 give a width of 103.
host::Rect R(const IntRect& r) {
  return host::Rect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}
host::RGBA H(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

// One detail row's text, one line centred and truncated in the middle, in
// the small font of the pane's text handler, its line `line` px down.
void DrawDetailText(host::KeptTextLayouts* layouts, host::GraphicsContext* c, const xCFStringHandler* text,
                    int32_t left, int32_t line, int32_t width, const ThemeRGBA& colour) {
  // Made on the first call and shared by the later ones. The 10-px box starts 3 px above the line,
  // so a line at 29 takes the height from 26 to 36.
  static const host::Font font = host::Font::System(8);
  const host::Rect box{double(left), double(line - 3), double(width), 10};
  layouts->Draw(*c, text->GetCFString(), font, box.width, host::kTruncateMiddle, 1, box, host::kTextFlushCentre,
                host::kTextFlushMiddle, H(colour));
}

// Mirrors the drawing of fn top to bottom within r, because the pane draws with y down and a
// picture would otherwise stand on its head. A height y goes to 2 * r.y + r.height - y: for a box
// at 10 with height 16, 10 goes to 26 and 26 to 10.
template <class Fn>
void Upright(host::GraphicsContext* c, const host::Rect& r, Fn&& fn) {
  c->SaveGState();
  c->TranslateCTM(0, r.y * 2 + r.height);
  c->ScaleCTM(1, -1);
  fn();
  c->RestoreGState();
}

// Plain functions with the signatures the service table asks for, each handing its call to the
// pane. The drawing context they receive is ignored, since the pane draws through the context in
// itsRecord.
void ServiceAddCell(XSPane* pane, ElementCell cell, int32_t, XGDrawContext*) { pane->AddElementCellToPath(cell); }
void ServiceBackground(XSPane* pane, ElementCell cell, int32_t, XGDrawContext*) { pane->DrawCellBackground(cell); }
void ServiceCell(XSPane* pane, ElementCell cell, int32_t, XGDrawContext*) { pane->DrawCell(cell); }
void ServiceStubAtElement(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext*) {
  pane->DrawLinkStubAtElement(cell, flag);
}
void ServiceStubAtAncestor(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext*) {
  pane->DrawLinkStubAtAncestor(cell, flag);
}
void ServiceAncestorLink(XSPane* pane, ElementCell from, ElementCell to, int32_t flag, XGDrawContext*) {
  pane->DrawAncestorLink(from, to, flag);
}
void ServiceSecondLink(XSPane* pane, ElementCell from, ElementCell to, int32_t flag, XGDrawContext*) {
  pane->DrawSecondAncestorLink(from, to, flag);
}
void ServiceCellLink(XSPane* pane, ElementCell from, ElementCell to, int32_t flag, XGDrawContext*) {
  pane->DrawCellLink(from, to, flag);
}
bool ServiceSubtreeOutside(const XSPane* pane, const XElement* element) {
  return pane->IsSubtreeOutsideDrawArea(element);
}

}  // namespace

namespace docwindow {

// Each XSPane constructor calls this. The entries hold no state and get their pane with every
// call, so one table serves several panes and installing it again puts in the same functions.
void InstallCellsPaneServices() {
  ElementPaneServices s;
  s.AddElementCellToPath = &ServiceAddCell;
  s.DrawCellBackground = &ServiceBackground;
  s.DrawCell = &ServiceCell;
  s.DrawLinkStubAtElement = &ServiceStubAtElement;
  s.DrawLinkStubAtAncestor = &ServiceStubAtAncestor;
  s.DrawAncestorLink = &ServiceAncestorLink;
  s.DrawSecondAncestorLink = &ServiceSecondLink;
  s.DrawCellLink = &ServiceCellLink;
  s.IsCellSubtreeOutside = &ServiceSubtreeOutside;
  InstallElementPaneServices(s);
}

}  // namespace docwindow

CellDetailRows DetailRowsOf(bool localShown, bool globalShown, bool hasSetkas, int32_t cellWidth) {
  constexpr int32_t kSetkaColumn = 21;
  CellDetailRows rows;
  rows.local = localShown;
  rows.global = globalShown;
  rows.localLine = 29;
  rows.globalLine = localShown ? 41 : 29;
  rows.localWidth = cellWidth - 10 - (hasSetkas ? kSetkaColumn : 0);
  rows.globalWidth = cellWidth - 23 - (hasSetkas && !localShown ? kSetkaColumn : 0);
  return rows;
}

// Drawing, hover help and tracking all ask this one question, so that the modulation box answers
// the mouse only where its icon is drawn. Null counts as not modulated.
bool IsModulated(const XElement* e) {
  return e != nullptr && (e->IsFrequencyModulationOn() || e->IsSymmetryOn() || e->IsNumismaticsOn() ||
                          e->IsLineWidthModulationOn());
}

XSPane::XSPane(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
               int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t creatorValue)
    : CPanorama(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsDoc(document),
      itsCreatorValue(creatorValue) {
  docwindow::InstallCellsPaneServices();
  SetMouseSensitive(true);
  // Starting values; UpdateCellMetrics replaces them by half a cell step in each direction.
  if (auto* scroll = dynamic_cast<CScrollPane*>(enclosure)) scroll->SetScrollUnits(61, 75);
  SetClickTakesTarget(true);
  SetDragRoles(true, true, kDragOptionStored | kDragOptionDropsOnSelf | kDragOptionTracksPosition);
  itsContextPopup = new XContextualPopupPane(kCellsContextMenuId, this, this);
  itsContextPopup->SetCurrentItem(0);
  if (CPopupMenu* menu = itsContextPopup->GetMenu()) menu->SetShowsChecks(false);
  itsContextPopup->Hide();
  // The pane's list shades: a light grey behind the cells.
  const RGBColor16 shade = LightenRGBColor(RGBColor16{0, 0, 0}, kCellsPaneShade);
  const RGBColor16 shades[3] = {shade, shade, shade};
  SetThreeColorsB(shades, true);
}

XSPane::~XSPane() { ReleaseDragImage(); }

// Picks the layout of the whole pane: false runs depth down the pane and siblings across it, true
// swaps the two axes. The geometry, hit and link methods each branch on it and have to agree.
// Without a document the tree grows down.
bool XSPane::GrowsRight() const { return itsDoc != nullptr && itsDoc->itsDocInfo.SPaneDirection == 1; }

// Derives the cell size from the document's thumbnail and detail settings. The bounds of the pane
// are left as they are, so UpdateBoundsFromTree has to follow for the scroll range to fit the new
// cells.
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
    // The 33 px are 6 left of the preview, 6 right of it and the 21-px icon column: 64 + 6 + 33 =
    // 103. Each detail row shown adds 12 px of height, so both give 127, the size also used
    // without a document.
    itsCellWidth = preview + 2 * margin + 33;
    itsCellHeight = itsCellWidth + (itsDoc->itsDocInfo.LocalDetails != 0 ? 12 : 0) +
                    (itsDoc->itsDocInfo.GlobalDetails != 0 ? 12 : 0);
  }
  if (auto* scroll = dynamic_cast<CScrollPane*>(GetEnclosure()))
    scroll->SetScrollUnits((itsCellWidth + itsCellSpacingH) / 2, (itsCellHeight + itsCellSpacingV) / 2);
}

// Despite its name this is the cell's bottom right corner; CellRect subtracts the cell size from
// it. Depth counts from 1, while column counts half steps from 0, so neighbours two half steps
// apart just clear each other.
IntPoint XSPane::CellOrigin(int32_t depth, int32_t column) const {
  const int32_t stepV = itsCellHeight + itsCellSpacingV, stepH = itsCellWidth + itsCellSpacingH;
  IntPoint p;
  if (!GrowsRight()) {
    p.v = depth * stepV;
    // Multiplied before halving, so that an odd step does not add up rounding errors: column 3
    // with a step of 119 gives 178, not 3 * 59 = 177.
    p.h = stepH + column * stepH / 2;
  } else {
    p.h = depth * stepH;
    p.v = stepV + column * stepV / 2;
  }
  return p;
}

// The rough inverse of CellOrigin: the result is the depth from 1 (0 without a document), halfStep
// the half steps across. The spacing before a cell counts with the cell, so a caller still has to
// test the point against the cell's rectangle.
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

// Uses the position last stored in the element, so it is right only after the tree has been
// numbered. Null gives a rectangle with its edges reversed, which holds no point.
IntRect XSPane::CellRect(const XElement* element) const {
  IntRect r;
  SetIntRect(r, 1, 1, -1, -1);
  if (element == nullptr) return r;
  // The tree position: depth (CellColumn) and half steps (CellRow).
  const IntPoint corner = CellOrigin(element->CellColumn, element->CellRow);
  SetIntRect(r, corner.h - itsCellWidth, corner.v - itsCellHeight, corner.h, corner.v);
  return r;
}

void XSPane::InvalidateElementCell(XElement* element, const IntRect* clip) {
  if (element == nullptr) return;
  IntRect r = CellRect(element);
  if (!IntersectsDrawable(r)) return;
  // With a clip, only the part of the cell inside it is redrawn; nothing is when the two do not
  // meet.
  if (clip != nullptr && !IntersectIntRects(r, *clip, &r)) return;
  InvalidatePaneRect(r);
}

void XSPane::DrawContent(const IntRect& rect) {
  itsCellsDrawn = 0;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table;
  BuildThemeColors(&table, &look);
  docwindow::ListRowColors record;
  record.context = c;
  record.look = &table;
  record.appearanceDark = table.dark != 0 ? 1 : 0;
  // The light grey shades belong to the light appearance; the dark one keeps
  // its own background.
  itsThreeColors[1].enabled = look.dark != 0 ? 0 : 1;
  docwindow::InitListRowColors(this, &record, nullptr);
  // The pane's own coordinates, y down.
  const host::Point p0 = PaneToCocoaPoint(IntPoint{0, 0});
  // Two converted points give origin and scale together, sign included: if (0, 0) goes to (0, 500)
  // and (1, 1) to (1, 499), the scale is 1 and -1.
  const host::Point p1 = PaneToCocoaPoint(IntPoint{1, 1});
  c->SaveGState();
  c->TranslateCTM(p0.x, p0.y);
  c->ScaleCTM(p1.x - p0.x, p1.y - p0.y);
  IntRect area = rect;
  IntRect visible;
  if (IntersectIntRects(area, GetVisibleRect(), &visible)) area = visible;
  itsDrawArea = area;
  c->ClipToRect(R(area));
  c->SetFillColor(H(record.background));
  c->FillRect(R(area));
  XElement* layer = itsDoc != nullptr ? itsDoc->itsCurrentLayer : nullptr;
  if (layer != nullptr) {
    // Has to happen before the first cell or link is drawn, because ElementAtCell uses the extents
    // to pass by whole subtrees.
    if (itsSkipsOutside) KeepCellExtents(layer);
    itsSpans.clear();
    itsSpansKept = itsSkipsOutside;
    // Points at a local variable, so it is valid for the walks below only and goes back to null
    // after them. A cell or link method called outside a drawing then finds no context and
    // returns.
    itsRecord = &record;
    // The links, kept off the cells: the frame less every cell, even-odd.
    c->SaveGState();
    c->BeginPath();
    IntRect frame;
    GetFrame(&frame);
    c->AddRect(R(frame));
    layer->AddDependantCellsToPath(nullptr);
    // A point in the frame but in no cell lies in one rectangle, an odd count, and is painted; a
    // point in a cell lies in two and is kept free. The clip needs the cells added just before.
    c->Clip(host::FillRule::kEvenOdd);
    for (XElement* d : TopElements()) d->DrawCellLinks(nullptr);
    // Drawn after the other links, so that the selected element's links lie on top in the
    // selection colour. A selection in another layer has no cell here and is passed over.
    XElement* first = itsDoc->GetFirstSelected();
    if (first != nullptr && first->GetLayer() == layer) DrawAncestorLinks(first);
    c->RestoreGState();
    layer->DrawDependantCells(nullptr);
    // The last background may still be held when no cell followed it. It has to be painted before
    // itsRecord becomes null, or it would be dropped.
    FlushCellBackground();
    itsSpansKept = false;
    itsSpans.clear();
    itsRecord = nullptr;
  }
  c->RestoreGState();
  EndDrawing(c);
}

void XSPane::BackingScaleChanged() {
  if (itsDoc != nullptr) itsDoc->InvalidateAllLayerImages();
}

// ---------------------------------------------------------------------------
// Cells and links.

std::vector<XElement*> XSPane::TopElements() const {
  std::vector<XElement*> out;
  XElement* layer = itsDoc != nullptr ? itsDoc->itsCurrentLayer : nullptr;
  if (layer == nullptr || layer->itsDependants == nullptr) return out;
  // The list counts from 1. Null entries are left out, so callers can use each element without a
  // test.
  for (int32_t i = 1; i <= layer->itsDependants->GetCount(); ++i)
    if (XElement* d = layer->itsDependants->GetItem(i)) out.push_back(d);
  return out;
}

// The same geometry as CellRect, for a position instead of an element. The two must agree: cells
// and links are drawn from this one, while clicks and redraws go by the other.
IntRect XSPane::CellRectAt(ElementCell cell) const {
  const IntPoint corner = CellOrigin(cell.column, cell.row);
  IntRect r;
  SetIntRect(r, corner.h - itsCellWidth, corner.v - itsCellHeight, corner.h, corner.v);
  return r;
}

XElement* XSPane::ElementAtCell(ElementCell cell) const {
  // While the kept extents hold, a top element whose subtree has no cell at
  // the position (nor one row above it, whose cell reaches down into it) is
  // passed by: its search would find nothing.
  const bool kept = itsDoc != nullptr && itsSkipsOutside && itsCellExtentsLayer != nullptr &&
                    static_cast<const XElement*>(itsDoc->itsCurrentLayer) == itsCellExtentsLayer &&
                    GetListRowsStamp() == itsCellExtentsStamp;
  // (The layer's dependants as kept with the extents: the same list while
  // the counter stands still.)
  // In a drawing over a tree far from the walks' depth limit (so that no
  // walk is cut short in either form), the pane's own search with spans
  // counted once.
  const bool spans = kept && itsSpansKept && itsKeptDepth * 3 + 64 < kMaxTreeDepth;
  for (XElement* top : kept ? itsKeptTops : TopElements()) {
    if (kept) {
      const auto found = itsCellExtents.find(top);
      if (found != itsCellExtents.end()) {
        const CellExtent& x = found->second;
        // A cell is two half steps wide, hence the extra row: with maxRow 4 a search for row 5
        // still looks into the subtree, while one for row 6 passes it by.
        if (cell.column < x.minColumn || cell.column > x.maxColumn || cell.row < x.minRow || cell.row - 1 > x.maxRow)
          continue;
      }
    }
    for (int32_t mode : {kTreeNumberingCentred, kTreeNumberingTopAligned}) {
      XElement* e = spans ? FindCellIn(top, cell.column, cell.row, mode)
                          : top->FindElementAtCell(cell.column, cell.row, mode);
      // An element counts only when its stored position is the one asked for, whichever of the two
      // numbering modes led to it.
      if (e != nullptr && e->CellColumn == cell.column && e->CellRow == cell.row) return e;
    }
  }
  return nullptr;
}

// Adds the holes for the clip that DrawContent puts around the links. Depth counts from 1, so a
// column of 0 or less is no cell; a cell outside the draw area adds nothing, and one across its
// edge only the part inside.
void XSPane::AddElementCellToPath(ElementCell cell) {
  if (itsRecord == nullptr || itsRecord->context == nullptr || cell.column <= 0) return;
  IntRect r;
  if (!IntersectIntRects(CellRectAt(cell), itsDrawArea, &r)) return;
  itsRecord->context->AddRect(R(r));
}

// At most one background is held at a time: a second call paints the one before it first, then
// keeps its own position. DrawCell for the same position takes it over.
void XSPane::DrawCellBackground(ElementCell cell) {
  if (itsRecord == nullptr || itsRecord->context == nullptr || cell.column <= 0) return;
  const IntRect r = CellRectAt(cell);
  IntRect common;
  if (!IntersectIntRects(r, itsDrawArea, &common)) return;
  // Held for the cell drawn next, which may draw it with its bar in one
  // picture; anything else draws it first.
  FlushCellBackground();
  itsPendingBackground = cell;
  itsBackgroundPending = true;
}

void XSPane::FlushCellBackground() {
  if (!itsBackgroundPending) return;
  // Cleared before the context is tested, so without a context the held background is dropped
  // rather than kept for a later drawing.
  itsBackgroundPending = false;
  if (itsRecord != nullptr && itsRecord->context != nullptr)
    PaintCellBackground(itsRecord->context, CellRectAt(itsPendingBackground));
}

// Takes the context as an argument because it draws either straight into the pane or into a kept
// picture. Saving and restoring the state keeps the shadow from sticking to the bar, frame and
// texts drawn next.
void XSPane::PaintCellBackground(host::GraphicsContext* c, const IntRect& r) {
  c->SaveGState();
  c->SetShadowWithColor(1, -1, 3, host::RGBA{0, 0, 0, 0.33});
  c->SetFillColor(host::RGBA{0, 0, 0, 0.75});
  // Filled as a path: the shadow is then blurred over the cell's area only,
  // not over the whole update area once per cell.
  c->BeginPath();
  c->AddRect(R(r));
  c->FillPath(host::FillRule::kWinding);
  c->RestoreGState();
}

void XSPane::DrawCell(ElementCell cell) {
  // The background held for this cell, or another's to be drawn now.
  const bool background = itsBackgroundPending && itsPendingBackground.column == cell.column &&
                          itsPendingBackground.row == cell.row;
  if (!background) FlushCellBackground();
  // Each early return flushes the held background, so that none is left over for a later cell.
  if (itsRecord == nullptr || itsRecord->context == nullptr || itsDoc == nullptr || cell.column <= 0) {
    FlushCellBackground();
    return;
  }
  const IntRect r = CellRectAt(cell);
  IntRect common;
  if (!IntersectIntRects(r, itsDrawArea, &common)) {
    FlushCellBackground();
    return;
  }
  XElement* e = ElementAtCell(cell);
  if (e == nullptr || e->GetLayer() != itsDoc->itsCurrentLayer) {
    FlushCellBackground();
    return;
  }
  ++itsCellsDrawn;
  host::GraphicsContext* c = itsRecord->context;
  XElement* layer = e->GetLayer();
  docwindow::SetListRowColorsForElement(itsRecord,
                                        layer != nullptr && layer->IsLayer() ? static_cast<XGodFather*>(layer) : nullptr);
  const bool dragImage = itsRecord->forDragImage != 0;
  // A drag image shows no selection and takes the normal colours. Otherwise the first selected
  // element gets the primary set and the further selected ones the secondary set.
  const docwindow::ListRowColorSet& set = dragImage                             ? itsRecord->normal
                                          : itsDoc->GetFirstSelected() == e     ? itsRecord->primary
                                          : itsDoc->IsSecondarySelected(e) ? itsRecord->secondary
                                                                            : itsRecord->normal;
  const double shade1 = itsRecord->shadeAmount1, shade2 = itsRecord->shadeAmount2;
  // The half pixels centre the 1-px pen on whole pixels: with edges at 10 and 113 the lines run at
  // 10.5 and 112.5 and cover 10 to 11 and 112 to 113, wholly inside the cell.
  auto frame = [&](host::GraphicsContext* g) {
    g->SetLineWidth(1);
    g->SetStrokeColor(H(set.darkEdge));
    g->StrokeRect(host::Rect{r.left + 0.5, r.top + 0.5, r.right - r.left - 1.0, r.bottom - r.top - 1.0});
  };
  // Shadow, bar and frame from one kept picture where the bar is opaque
  // (inside the cell every pixel ends opaque, around it the shadow alone
  // is painted, once) and the picture stands wholly inside the area drawn
  // (a shadow cut by the area's edge is blurred from less of the cell).
  IntRect around = r;
  // A negative inset widens the rectangle, here by the reach of the shadow on each side.
  InsetIntRect(around, -kCellShadowReach, -kCellShadowReach);
  IntRect inside;
  const bool whole = IntersectIntRects(around, itsDrawArea, &inside) && inside.left == around.left &&
                     inside.top == around.top && inside.right == around.right && inside.bottom == around.bottom;
  if (itsKeepsCellPictures && background && whole && set.fill.alpha == 1) {
    // Cleared by hand, because the shadow is part of the picture here; a flush would paint it a
    // second time underneath.
    itsBackgroundPending = false;
    static KeptPictures cells(256);
    // The key has to hold everything the picture depends on: the bar's fill and shades, its
    // rectangle and the edge colour. Whatever is added to the drawing below must go into the key
    // too, or an older picture with other values would be shown. The pictures are shared by all
    // panes.
    PictureKey key;
    AddShadedBarToKey(&key, &set.fill, 1, shade1, shade2, R(r));
    key.Add(set.darkEdge.red).Add(set.darkEdge.green).Add(set.darkEdge.blue).Add(set.darkEdge.alpha);
    cells.Draw(c, R(around), key, [&](host::GraphicsContext* g) {
      PaintCellBackground(g, r);
      DrawShadedBar(g, &set.fill, 1, 0, shade1, shade2, R(r));
      frame(g);
    });
    // The pen as the frame leaves it.
    c->SetLineWidth(1);
    c->SetStrokeColor(H(set.darkEdge));
  } else {
    FlushCellBackground();
    DrawShadedBarKept(c, &set.fill, 1, 0, shade1, shade2, R(r));
    frame(c);
  }
  // The target of a drag: a 2-px frame 1 px inside the edge.
  if (itsDropTarget == e && !dragImage) {
    c->SetLineWidth(2);
    c->SetStrokeColor(H(itsRecord->markedFrameColor));
    // Centred 2 px inside the edge, the 2-px pen covers 1 to 3 px and leaves the cell's own frame
    // visible.
    c->StrokeRect(host::Rect{r.left + 2.0, r.top + 2.0, r.right - r.left - 4.0, r.bottom - r.top - 4.0});
    // Back to 1 px, because the preview's outline further down sets its colour but not its line
    // width.
    c->SetLineWidth(1);
  }
  const int32_t W = r.right - r.left;
  // Has to run before the summaries are read below. Each of them is still tested for null and for
  // an empty text.
  e->MakeSummariesIfPending();
  // A text whose glyph layout did not find its font shows its summaries
  // dimmed.
  ThemeRGBA summaryColour = set.text;
  if (docwindow::TextFontIsMissing(e)) FadeColor(&summaryColour, set.text, kDimmedTextFade);
  // The short summary under the top edge.
  if (e->ShortSummary != nullptr && !e->ShortSummary->IsEmpty() && W > 42) {
    // 21 px stay free on each side for the kind icon and the visibility box: a cell 103 wide
    // leaves 61 px for the text, while one 33 wide, without a preview, shows none.
    static const host::Font font = host::Font::System(9);
    const host::Rect box{r.left + 21.0, r.top + 6.0, W - 42.0, 13};
    itsTextLayouts.Draw(*c, e->ShortSummary->GetCFString(), font, box.width, host::kTruncateMiddle, 1, box,
                        host::kTextFlushCentre, host::kTextFlushMiddle, H(summaryColour));
  }
  // The position is the top left corner of a 16-px box. An id without a picture draws nothing.
  auto image = [&](int32_t id, int32_t left, int32_t top) {
    const XCachedCGImage* picture = CachedImage(id);
    if (picture == nullptr) return;
    const host::Rect box{double(left), double(top), double(kBox), double(kBox)};
    Upright(c, box, [&] { picture->DrawVariant(c, 0, 1, false, IsDarkAppearance(), 1, 1, box); });
  };
  // The detail rows: the local one's line 29 px below the top, the global
  // one's 12 px further down whenever the local row is shown (even empty).
  const bool hasSetkas = e->itsSetkas != nullptr && e->itsSetkas->GetCount() > 0;
  const bool localShown = itsDoc->itsDocInfo.LocalDetails != 0;
  const CellDetailRows rows = DetailRowsOf(localShown, itsDoc->itsDocInfo.GlobalDetails != 0, hasSetkas, W);
  // The local row shows LongSummary and the global row ExtraSummaryA. The colour for a missing
  // font applies to the local row and the short summary, not to the global row.
  if (rows.local && e->LongSummary != nullptr && !e->LongSummary->IsEmpty() && rows.localWidth > 0)
    DrawDetailText(&itsTextLayouts, c, e->LongSummary, r.left + kDetailLocalLeft, r.top + rows.localLine,
                   rows.localWidth, summaryColour);
  if (rows.global && e->ExtraSummaryA != nullptr && !e->ExtraSummaryA->IsEmpty()) {
    image(kImageGlobalDetails, r.left + kDetailLocalLeft, r.top + rows.globalLine - kDetailIconAbove);
    if (rows.globalWidth > 0)
      DrawDetailText(&itsTextLayouts, c, e->ExtraSummaryA, r.left + kDetailGlobalLeft, r.top + rows.globalLine, rows.globalWidth,
                     set.text);
  }
  // Kind icon, visibility box and setka mark.
  image(e->GetKindIconID(), r.left + 5, r.top + 5);
  // Set by a press on the box as well as by a drop hovering over it. The pressed image replaces
  // the visible one, so shown and hidden elements look the same while pressed; otherwise a hidden
  // element has no image here.
  const bool pressed = !dragImage && itsHotPart == kCellPartVisibility && (itsHotItem == e || itsDropTarget == e);
  if (pressed)
    image(kImagePressed, r.right - 21, r.top + 5);
  else if (e->visible != 0)
    image(kImageVisible, r.right - 21, r.top + 5);
  if (hasSetkas) image(kImageSetka, r.right - 21, r.top + 21);
  // The paint swatches, from the bottom up.
  xPaintStyleObject style;
  e->GetEffectivePaintStyle(&style);
  // Any other paint type becomes 0, which draws no swatch and leaves the lowest place to the
  // modulation icon.
  const int32_t type = style.itsPaintType >= 1 && style.itsPaintType <= 3 ? style.itsPaintType : 0;
  // A paint's symbol in its box (bottom edge given): a 9-px square filled
  // for a fill, a ring for a stroke, darkened while the box is pressed or
  // hovered by a drop; outlined in the frame colour, or dimmed for a
  // paper-white paint that overprints (it would vanish otherwise). The
  // paint's icon stands 11 px above the box.
  auto symbol = [&](const xGradient_or_xColor* paint, int32_t bottom, bool ring, int32_t part, bool overprints) {
    if (paint == nullptr) return;
    const bool hot = !dragImage && itsHotPart == part && (itsHotItem == e || itsDropTarget == e);
    // The 9-px square stands in the middle of the 16-px box, as 3.5 + 9 + 3.5 = 16, and its
    // half-pixel edges keep the 1-px outline sharp.
    const host::Rect box{r.right - 21.0 + 3.5, bottom - 16.0 + 3.5, 9, 9};
    c->SaveGState();
    c->BeginPath();
    c->AddRect(box);
    // Under the even-odd rule the inner rectangle cuts a 3-px hole into the 9-px square, which
    // leaves a ring 3 px wide.
    if (ring) c->AddRect(host::Rect{box.x + 3, box.y + 3, box.width - 6, box.height - 6});
    if (paint->IsColor() && paint->itsColor != nullptr) {
      RGBAColor rgba{0, 0, 0, 1};
      paint->itsColor->GetScreenRGBA(&rgba, false);
      ThemeRGBA fill = rgba;
      if (hot) DarkenColor(&fill, fill, kHotSwatchDarkening);
      c->SetFillColor(H(fill));
      c->FillPath(host::FillRule::kEvenOdd);
    } else if (paint->itsGradient != nullptr) {
      // A gradient has no single colour to darken, so a pressed one gets a translucent black layer
      // on top. The clip holds both to the square or ring.
      c->Clip(host::FillRule::kEvenOdd);
      paint->itsGradient->Draw(box, false, c, 0, nullptr);
      if (hot) {
        c->SetFillColor(host::RGBA{0, 0, 0, kHotSwatchDarkening});
        c->FillRect(box);
      }
    }
    // Ends the clip before the outline and the icon, which reach beyond the filled shape.
    c->RestoreGState();
    const bool paperWhite = overprints && paint->IsColor() && paint->itsColor != nullptr &&
                            paint->itsColor->IsUniformInkLevel(0);
    ThemeRGBA frame = set.darkEdge;
    if (paperWhite) FadeColor(&frame, set.text, kDimmedTextFade);
    c->SetLineWidth(1);
    c->SetStrokeColor(H(frame));
    c->StrokeRect(box);
    if (const XCachedCGImage* icon = paint->GetIcon()) {
      const host::Rect place{r.right - 21.0, bottom - 16.0 - kSwatchIconRise, double(kBox), double(kBox)};
      Upright(c, place, [&] { icon->DrawVariant(c, 0, 1, false, IsDarkAppearance(), 1, 1, place); });
    }
  };
  const int32_t lowest = r.bottom - 2;
  const bool overFill = style.itsOverprintFill != 0, overStroke = style.itsOverprintStroke != 0;
  if (type == kPaintStroke) symbol(style.itsStrokePaint, lowest, true, kCellPartLowerSwatch, overStroke);
  if (type == kPaintFill || type == kPaintFillAndStroke)
    symbol(style.itsFillPaint, lowest, false, kCellPartLowerSwatch, overFill);
  // With both paints the stroke goes 25 px above the fill: in a cell whose bottom is 127 the lower
  // box spans 109 to 125 and the upper one 84 to 100. GetCellPartRect has to report the same
  // places for clicks to meet them.
  if (type == kPaintFillAndStroke) symbol(style.itsStrokePaint, lowest - 25, true, kCellPartUpperSwatch, overStroke);
  if (IsModulated(e)) {
    // In the next box up; darkened while pressed.
    const bool hot = !dragImage && itsHotPart == kCellPartModulation && itsHotItem == e;
    c->SaveGState();
    if (hot) c->SetBlendMode(host::BlendMode::kDarken);
    // Takes the first place above the swatches. With the cell's bottom at 127 the icon's top is
    // 109 without a swatch, 84 above one and 59 above two.
    image(kImageModulation, r.right - 21, (type == 0 ? lowest : lowest - (type == 3 ? 50 : 25)) - kBox);
    c->RestoreGState();
  }
  // The preview, or the chasing arrows while it is not ready.
  int32_t preview = 64, margin = 3;
  // The same sizes as in UpdateCellMetrics, which makes room for them in the cell; a change has to
  // be made in both places. Type 3 needs no margin here, since nothing is drawn for it.
  switch (itsDoc->itsDocInfo.ThumbnailType) {
    case 1: preview = 48, margin = 2; break;
    case 2: preview = 32, margin = 1; break;
    case 3: preview = 0; break;
    default: break;
  }
  if (preview > 0) {
    const int32_t side = preview + 2 * margin;
    // The frame stands 6 px from the cell's left and bottom edges. With a preview of 64 in a cell
    // 127 high it spans 51 to 121, just below the second detail row, whose text ends at 48.
    const host::Rect outer{r.left + 6.0, r.bottom - 6.0 - side, double(side), double(side)};
    c->SetFillColor(host::RGBA{1, 1, 1, 1});
    c->FillRect(outer);
    c->SetStrokeColor(H(set.darkEdge));
    c->StrokeRect(host::Rect{outer.x - 0.5, outer.y - 0.5, outer.width + 1, outer.height + 1});
    const host::Rect inner{outer.x + margin, outer.y + margin, double(preview), double(preview)};
    // A picture that is there but out of date is not drawn; the arrows take its place.
    const XThumbnailCGImage* picture = e->PreviewImage;
    if (!e->NeedsUpdate(true, true, true) && picture != nullptr && picture->HasImage()) {
      Upright(c, inner, [&] { picture->DrawInRect(c, inner); });
    } else {
      // In the frame's colour, from the picture kept for it.
      DrawChasingArrowsKept(c, &inner, 0, kArrowsFit, H(set.darkEdge));
    }
  }
}

const XCachedCGImage* XSPane::CachedImage(int32_t id) {
  if (id == 0 || gApplication == nullptr) return nullptr;
  // The kept images came from one application object. When another has taken its place they are
  // forgotten and asked for anew.
  if (itsImagesApp != gApplication) {
    itsImages.clear();
    itsImagesApp = gApplication;
  }
  for (const KeptImage& k : itsImages)
    if (k.id == id) return k.image;
  const XCachedCGImage* image = gApplication->GetCachedImage(id);
  // A null answer is kept as well, so an id without an image is asked for only once.
  itsImages.push_back(KeptImage{id, image});
  return image;
}

void XSPane::StrokeLink(double x0, double y0, double x1, double y1, int32_t kind, bool directive) {
  if (itsRecord == nullptr || itsRecord->context == nullptr) return;
  // A line wholly outside the area being drawn is not handed to the
  // context (the clip would drop it anyway, after building its path).
  const double pen = 2;
  // Taking the larger and smaller ends first makes the test independent of the line's direction.
  // The margin of 2 px covers the pen: a vertical line at x 48 is skipped when the area starts at
  // 51, since 48 + 2 is less, but not when it starts at 50.
  if (std::max(x0, x1) + pen < itsDrawArea.left || std::min(x0, x1) - pen > itsDrawArea.right ||
      std::max(y0, y1) + pen < itsDrawArea.top || std::min(y0, y1) - pen > itsDrawArea.bottom)
    return;
  host::GraphicsContext* c = itsRecord->context;
  // A directive link has its own colour whatever its kind. Otherwise kind 2, which
  // DrawAncestorLinks passes, gives the layer's selection colour and any other kind the plain line
  // colour.
  const ThemeRGBA colour = directive ? itsRecord->linkColor : kind == 2 ? itsRecord->layerSelectionRGBA : itsRecord->lineColor;
  c->SetLineWidth(2);
  c->SetStrokeColor(H(colour));
  c->BeginPath();
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
  c->StrokePath();
}

// One of three parts of a link: from the middle of the edge that faces the ancestor halfway into
// the spacing. DrawAncestorLink runs across at that half-way line, and DrawLinkStubAtAncestor
// joins it to the ancestor's cell.
void XSPane::DrawLinkStubAtElement(ElementCell cell, int32_t kind) {
  if (cell.column <= 0) return;
  const IntRect r = CellRectAt(cell);
  const double mx = (r.left + r.right) / 2.0, my = (r.top + r.bottom) / 2.0;
  if (!GrowsRight())
    StrokeLink(mx, r.top, mx, r.top - itsCellSpacingV / 2.0, kind, false);
  else
    StrokeLink(r.left, my, r.left - itsCellSpacingH / 2.0, my, kind, false);
}

void XSPane::DrawLinkStubAtAncestor(ElementCell cell, int32_t kind) {
  if (cell.column <= 0) return;
  const IntRect r = CellRectAt(cell);
  const double mx = (r.left + r.right) / 2.0, my = (r.top + r.bottom) / 2.0;
  if (!GrowsRight())
    StrokeLink(mx, r.bottom, mx, r.bottom + itsCellSpacingV / 2.0, kind, false);
  else
    StrokeLink(r.right, my, r.right + itsCellSpacingH / 2.0, my, kind, false);
}

// The height of the cross line comes from the dependant alone, so it meets the ancestor's stub
// only when the ancestor is one level up. With cells 127 high and a spacing of 23, an ancestor
// ending at 150 and a dependant starting at 173 both give 161.5.
void XSPane::DrawAncestorLink(ElementCell dependant, ElementCell ancestor, int32_t kind) {
  if (dependant.column <= 0 || ancestor.column <= 0) return;
  const IntRect d = CellRectAt(dependant), a = CellRectAt(ancestor);
  if (!GrowsRight()) {
    const double y = d.top - itsCellSpacingV / 2.0;
    StrokeLink((d.left + d.right) / 2.0, y, (a.left + a.right) / 2.0, y, kind, false);
  } else {
    const double x = d.left - itsCellSpacingH / 2.0;
    StrokeLink(x, (d.top + d.bottom) / 2.0, x, (a.top + a.bottom) / 2.0, kind, false);
  }
}

// A single straight line, whatever number of levels lies between the two cells. The clip set in
// DrawContent keeps it off the cells it would cross.
void XSPane::DrawSecondAncestorLink(ElementCell from, ElementCell to, int32_t kind) {
  if (from.column <= 0 || to.column <= 0) return;
  const IntRect f = CellRectAt(from), t = CellRectAt(to);
  if (!GrowsRight())
    StrokeLink((f.left + f.right) / 2.0, f.top, (t.left + t.right) / 2.0, t.bottom, kind, false);
  else
    StrokeLink(f.left, (f.top + f.bottom) / 2.0, t.right, (t.top + t.bottom) / 2.0, kind, false);
}

// The same line as for a second ancestor, but marked as a directive, so StrokeLink gives it the
// link colour even for kind 2.
void XSPane::DrawCellLink(ElementCell from, ElementCell to, int32_t kind) {
  if (from.column <= 0 || to.column <= 0) return;
  const IntRect f = CellRectAt(from), t = CellRectAt(to);
  if (!GrowsRight())
    StrokeLink((f.left + f.right) / 2.0, f.top, (t.left + t.right) / 2.0, t.bottom, kind, true);
  else
    StrokeLink(f.left, (f.top + f.bottom) / 2.0, t.right, (t.top + t.bottom) / 2.0, kind, true);
}

void XSPane::DrawAncestorLinks(XElement* e) {
  if (e == nullptr || itsDoc == nullptr) return;
  const ElementCell self{e->CellColumn, e->CellRow};
  XElement* a = e->itsAncestor;
  // The layer has no cell of its own, so an element directly under it gets no link here; a second
  // ancestor is still joined below.
  if (a != nullptr && !a->IsLayer()) {
    const ElementCell up{a->CellColumn, a->CellRow};
    DrawLinkStubAtAncestor(up, 2);
    DrawAncestorLink(self, up, 2);
    DrawLinkStubAtElement(self, 2);
  }
  if (e->itsAncestor2 != nullptr) DrawSecondAncestorLink(self, ElementCell{e->itsAncestor2->CellColumn, e->itsAncestor2->CellRow}, 2);
}

// Counts one spacing before the first cell and one after each cell. Three cells 103 wide with a
// spacing of 19 need 19 + 3 * 122 = 385. Without a layer the extent is 0 by 0.
IntPoint XSPane::TreeExtent() const {
  XElement* layer = itsDoc != nullptr ? itsDoc->itsCurrentLayer : nullptr;
  if (layer == nullptr) return IntPoint{};
  const int32_t width = layer->GetCellSpan(), depth = layer->GetSubtreeHeight();
  const int32_t stepV = itsCellHeight + itsCellSpacingV, stepH = itsCellWidth + itsCellSpacingH;
  IntPoint p;
  if (!GrowsRight()) {
    p.h = itsCellSpacingH + width * stepH;
    p.v = itsCellSpacingV + depth * stepV;
  } else {
    p.v = itsCellSpacingV + width * stepV;
    p.h = itsCellSpacingH + depth * stepH;
  }
  return p;
}

// Equal bounds are not set again, and the result tells the caller whether anything changed.
bool XSPane::UpdateBoundsFromTree() {
  const IntPoint extent = TreeExtent();
  IntRect bounds;
  SetIntRect(bounds, 0, 0, extent.h, extent.v);
  const IntRect old = GetBounds();
  if (old.top == bounds.top && old.left == bounds.left && old.bottom == bounds.bottom && old.right == bounds.right)
    return false;
  SetBounds(bounds);
  return true;
}

// ---------------------------------------------------------------------------
// The mouse.

XElement* XSPane::HitElementInCurrentLayer(const IntPoint& point) const {
  int32_t half = 0;
  const int32_t index = CellAtPoint(point, &half);
  if (index <= 0) return nullptr;
  for (XElement* top : TopElements()) {
    for (int32_t mode : {kTreeNumberingCentred, kTreeNumberingTopAligned}) {
      // A cell is two half steps wide, so the point may lie in its first or second half. With a
      // step of 122 and a spacing of 19, the cell at row 1 spans 80 to 183: a point at 90 gives
      // half step 1, one at 150 gives 2 and is found by the second try. The rectangle test then
      // refuses points in the spacing.
      for (int32_t row : {half, half - 1}) {
        XElement* e = top->FindElementAtCell(index, row, mode);
        if (e != nullptr && IsIntPointInRect(point, CellRect(e))) return e;
      }
    }
  }
  return nullptr;
}

bool XSPane::GetCellPartRect(IntRect* out, int32_t part, const XElement* e) const {
  // Reversed edges first, so that an early return leaves a rectangle that holds no point.
  SetIntRect(*out, 1, 1, -1, -1);
  if (e == nullptr || itsDoc == nullptr) return false;
  const IntRect r = CellRect(e);
  docwindow::CellMeasures m{itsCellHeight, itsCellWidth};
  docwindow::CellItem cell;
  cell.v = r.top;
  cell.h = r.left;
  xPaintStyleObject style;
  e->GetEffectivePaintStyle(&style);
  cell.paintType = style.itsPaintType;
  // The names cross over here: the short fields describe the local row, whose text is LongSummary,
  // and the long fields the global row with ExtraSummaryA. Summaries are made before the texts are
  // tested for being empty.
  cell.shortShown = itsDoc->itsDocInfo.LocalDetails != 0;
  e->MakeSummariesIfPending();
  cell.shortEmpty = e->LongSummary == nullptr || e->LongSummary->IsEmpty();
  cell.longShown = itsDoc->itsDocInfo.GlobalDetails != 0;
  cell.longEmpty = e->ExtraSummaryA == nullptr || e->ExtraSummaryA->IsEmpty();
  return docwindow::CellPartRect(m, cell, part, out);
}

// Tests the parts in a fixed order and returns at the first hit. The answer holds either a title
// for a text tag, or a paint for a colour tag, or neither when nothing is to be shown.
XSPane::HoverHelp XSPane::GetHoverHelp(const IntPoint& point) const {
  HoverHelp help;
  XElement* e = HitElementInCurrentLayer(point);
  if (e == nullptr) return help;
  IntRect r;
  // The second argument moves the part's rectangle up. An icon stands 11 px above its box, so a
  // box from 109 to 125 is tested as 98 to 114. The icons are asked before the swatches, and the
  // shared strip from 109 to 114 therefore belongs to the icon.
  auto over = [&](int32_t part, int32_t up = 0) {
    if (!GetCellPartRect(&r, part, e)) return false;
    OffsetIntRect(r, 0, -up);
    return IsIntPointInRect(point, r);
  };
  if (over(kCellPartVisibility)) {
    help.title = kHoverVisibilityTitle;
    help.description = kHoverVisibilityText;
    return help;
  }
  if (e->itsSetkas != nullptr && e->itsSetkas->GetCount() > 0 && over(kCellPartSetka)) {
    help.title = kHoverSetkaTitle;
    return help;
  }
  if (IsModulated(e) && over(kCellPartModulation)) {
    help.title = kHoverModulationTitle;
    if (e->IsFrequencyModulationOn()) help.features.push_back(kFeatureFrequencyModulation);
    if (e->IsSymmetryOn()) help.features.push_back(kFeatureSymmetry);
    if (e->IsLineWidthModulationOn()) help.features.push_back(kFeatureLineWidthModulation);
    if (e->IsNumismaticsOn()) help.features.push_back(kFeatureNumismatics);
    help.description = kHoverModulationText;
    return help;
  }
  xPaintStyleObject style;
  e->GetEffectivePaintStyle(&style);
  // The paint icons above the swatches.
  if (over(kCellPartLowerSwatch, kSwatchIconRise)) {
    help.title = style.itsPaintType == kPaintStroke ? kHoverStrokeIconTitle : kHoverFillIconTitle;
    return help;
  }
  if (style.itsPaintType == kPaintFillAndStroke && over(kCellPartUpperSwatch, kSwatchIconRise)) {
    help.title = kHoverStrokeIconTitle;
    return help;
  }
  // The style is a copy: the tag gets a paint of its own.
  const xGradient_or_xColor* paint = nullptr;
  if (over(kCellPartLowerSwatch))
    paint = style.itsPaintType == kPaintStroke ? style.itsStrokePaint : style.itsFillPaint;
  else if (style.itsPaintType == kPaintFillAndStroke && over(kCellPartUpperSwatch))
    paint = style.itsStrokePaint;
  if (paint != nullptr) help.paint = std::make_shared<const xGradient_or_xColor>(paint, false);
  return help;
}

// Builds the title, the feature names with the joint text between them, and the description on a
// new line. The first name follows the title with nothing in between. Without a title the text
// stays empty.
void XSPane::ComposeHoverText(const HoverHelp& help, xCFStringHandler* out) {
  out->SetEmptyString();
  if (help.title == 0) return;
  LookUpResString(kHoverTexts, help.title, out);
  bool first = true;
  for (int32_t feature : help.features) {
    xCFStringHandler name;
    LookUpResString(kFeatureNames, feature, &name);
    if (!first) {
      xCFStringHandler joint;
      LookUpResString(kHoverTexts, kHoverFeatureJoint, &joint);
      out->Append(&joint);
    }
    out->Append(&name);
    first = false;
  }
  if (help.description != 0) {
    xCFStringHandler text;
    LookUpResString(kHoverTexts, help.description, &text);
    out->AppendCString("\n");
    out->Append(&text);
  }
}

void XSPane::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  CPanorama::DoMouseMoved(point, flag, modifiers);
  if (flag != 0 || !HasFloatingHelper() || itsDoc == nullptr || !IsEnabled() || !IsActive()) return;
  const HoverHelp help = GetHoverHelp(point);
  // The hit test works in the pane's coordinates, the floating tags in global ones.
  const IntPoint global = PaneToGlobalPoint(point);
  if (help.title != 0) {
    xCFStringHandler text;
    ComposeHoverText(help, &text);
    ShowFloatingHelpTag(&text, global, this);
  } else if (help.paint != nullptr) {
    ShowFloatingPaintTag(help.paint.get(), global, this);
  }
}

// BeginTracking relies on this test for a document that is not null.
bool XSPane::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return itsDoc != nullptr && IsActive() && IsEnabled();
}

bool XSPane::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  // Reset before any refusal, so that an EndTracking after a refused press finds nothing to do.
  itsTracking = 0;
  itsTrackedElement = nullptr;
  itsTrackedPart = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect hit;
  GetHitRect(point, &hit);
  if (!IsIntPointInRect(point, hit)) return false;
  XElement* e = HitElementInCurrentLayer(point);
  itsTrackedElement = e;
  if (e != nullptr) {
    // Only parts the element really shows become candidates, and the first one hit wins. Part 2,
    // the visibility, is left out for locked elements and those inside artwork or a paths
    // collection, so a press there selects the element instead.
    std::vector<int32_t> order;
    if (!e->IsInsideArtwork() && !e->IsInsidePathsCollection() && !e->IsLayerLocked() && !e->IsDocumentLocked())
      order.push_back(2);
    xPaintStyleObject style;
    e->GetEffectivePaintStyle(&style);
    if (style.itsPaintType >= 1 && style.itsPaintType <= 3) order.push_back(4);
    if (style.itsPaintType == 3) order.push_back(5);
    if (IsModulated(e)) order.push_back(6);
    if (itsDoc->itsDocInfo.LocalDetails != 0) order.push_back(7);
    if (itsDoc->itsDocInfo.GlobalDetails != 0) order.push_back(8);
    IntRect r;
    for (int32_t part : order) {
      if (!GetCellPartRect(&r, part, e) || !IsIntPointInRect(point, r)) continue;
      itsHotItem = e;
      itsHotPart = part;
      InvalidateElementCell(e, nullptr);
      itsTrackedPart = part;
      itsTracking = 1;
      return true;
    }
  }
  // No part was hit: the press only selects, and false says that no tracking follows. A press
  // beside the cells passes null.
  itsDoc->ClickSelect(e, modifiers);
  return false;
}

void XSPane::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (itsTracking == 0 || itsTrackedPart == 1 || itsTrackedPart == 3) return;
  IntRect r;
  if (!GetCellPartRect(&r, itsTrackedPart, itsTrackedElement)) return;
  const bool inside = IsIntPointInRect(point, r);
  // The hot part goes off when the pointer leaves the part and on again when it returns. The cell
  // is redrawn only at such a change, not with every move.
  if (inside && itsHotPart == 0) {
    itsHotItem = itsTrackedElement;
    itsHotPart = itsTrackedPart;
  } else if (!inside && itsHotPart != 0) {
    itsHotItem = nullptr;
    itsHotPart = 0;
  } else {
    return;
  }
  InvalidateElementCell(itsTrackedElement, nullptr);
}

void XSPane::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  if (itsTracking == 0) return;
  XElement* e = itsTrackedElement;
  IntRect r;
  // Decided before the hot part is cleared below: the release acts only when the pointer was last
  // over the pressed part, the tracking was not cancelled and the part still has a rectangle.
  const bool act = !cancelled && itsHotPart != 0 && GetCellPartRect(&r, itsTrackedPart, e);
  // Cleared before the action, so that a redraw it causes does not show the part as pressed.
  itsHotItem = nullptr;
  itsHotPart = 0;
  InvalidateElementCell(e, nullptr);
  itsTracking = 0;
  if (!act || e == nullptr) return;
  const int32_t clicks = modifiers != nullptr ? modifiers->clickCount : 1;
  switch (itsTrackedPart) {
    case 2: {
      // The conditions of BeginTracking are asked again, since they may have changed between press
      // and release.
      if (e->IsInsideArtwork() || e->IsInsidePathsCollection() || e->IsLayerLocked() || e->IsDocumentLocked()) return;
      const int32_t state = itsDoc->BeginChange();
      // Recorded before the flag changes, because the saved state has to hold the former
      // visibility. The value from BeginChange goes back to EndChange at the end.
      itsDoc->RecordUndoForElement(e, kUndoParameters, kUndoStepNames, 2, e, 0, 0, 0, 0);
      e->visible = e->visible != 0 ? 0 : 1;
      itsDoc->MarkChangedWithImages(e, false);
      XElement* layer = e->GetLayer();
      itsDoc->EndChange(layer != nullptr && layer->IsLayerVisible() ? kChangeRefreshFull : kChangeRefreshChanged, state);
      return;
    }
    case kCellPartLowerSwatch:
    case kCellPartUpperSwatch: {
      // A double click opens the swatch's paint in its mixer, when the
      // colour windows exist.
      if (clicks < 2) return;
      xPaintStyleObject style;
      e->GetEffectivePaintStyle(&style);
      // The lower box holds the stroke when there is only a stroke and the fill otherwise, the
      // same choice as in DrawCell. The paint belongs to the local style and lives only until this
      // block ends.
      const xGradient_or_xColor* paint =
          itsTrackedPart == kCellPartUpperSwatch || style.itsPaintType == kPaintStroke ? style.itsStrokePaint
                                                                                       : style.itsFillPaint;
      if (SwatchMixers* mixers = GetSwatchMixers(); mixers != nullptr && paint != nullptr)
        mixers->OpenPaintInMixer(paint);
      return;
    }
    case kCellPartModulation:
    case kCellPartLocalDetails:
    case kCellPartGlobalDetails: {
      // The element is selected; the inspector showing it turns to its
      // special page at once, to its General or global-coordinates tab on a
      // double click.
      itsDoc->ClickSelect(e, modifiers);
      // A single click on a detail row gives 0 and so only selects the element; a click on the
      // modulation icon sends its command at once.
      const int32_t command = itsTrackedPart == kCellPartModulation ? kInspectorSpecialPage
                              : clicks < 2                          ? 0
                              : itsTrackedPart == kCellPartLocalDetails ? kInspectorGeneralTab
                                                                        : kInspectorGlobalTab;
      DocInspectorSide* inspector = GetDocInspectorSide();
      // The click may have left the inspector with another element or none, and the command would
      // then act on the wrong one.
      if (command != 0 && inspector != nullptr && inspector->GetInspectedElement() == e)
        inspector->DoInspectorCommand(command);
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// The contextual menu.

std::vector<LayersMenuItem> XSPane::BuildContextMenu(bool option) {
  std::vector<LayersMenuItem> items;
  if (itsDoc == nullptr) return items;
  XDoc* doc = itsDoc;
  // Runs before any item is added, since the titles and states below are read from the
  // application's menus and the document as they stand now.
  doc->UpdateMenus();
  const bool locked = doc->SyncLockState();
  XElement* e = doc->GetFirstSelected();
  XElement* s = doc->GetSelectedAt(1);
  const bool editable = doc->itsCurrentLayer != nullptr && !doc->itsCurrentLayer->IsLayerLocked() && !locked;
  // Without a title item the text comes from gBartender, and a command with an empty title is left
  // out with false as the result. With one, as in add(1203, 14), the item names a text of list
  // 2022 and no title is looked up.
  auto add = [&](int32_t command, int32_t titleItem = 0) {
    if (titleItem == 0) {
      xCFStringHandler title;
      if (gBartender != nullptr) gBartender->GetCommandTitle(command, &title);
      if (title.IsEmpty()) return false;
    }
    LayersMenuItem item;
    item.command = command;
    item.titleList = titleItem != 0 ? kUndoStepNames : 0;
    item.titleItem = titleItem;
    items.push_back(item);
    return true;
  };
  auto separator = [&] { items.push_back(LayersMenuItem{}); };
  // A command that is not in the menu is passed over, so the rules below need not know which items
  // were added. An item no rule names keeps its starting state.
  auto enable = [&](int32_t command, bool on) {
    for (LayersMenuItem& item : items)
      if (item.command == command) item.enabled = on;
  };
  // Uses e without a test, so it may be called only in the branches where an element is selected.
  auto linkItems = [&] {
    add(1101);
    if (e->itsAncestor2 != nullptr) {
      add(1201);
      add(1104);
    } else {
      add(1203, 14);
      add(1204, 15);
    }
    separator();
    for (int32_t c : {1107, 1106, 1108, 1109}) add(c);
    separator();
  };
  if (e == nullptr) {
    add(1001);
    separator();
  } else if (e->IsCurveOrBase() || e->IsPathsCollection()) {
    // Kept in two variables, because a single expression with || would skip the second add once
    // the first had succeeded.
    const bool a = e->IsCurveOrBase() && add(1002);
    const bool b = add(1069);
    if (a || b) separator();
    // The option key exchanges two commands for their variants: 1005 for 1004 and 1006 for 1003.
    // The key's state is that of the click which opened the menu.
    add(option ? 1005 : 1004);
    add(option ? 1006 : 1003);
    separator();
    for (int32_t c : {18, 19, 20}) add(c);
    separator();
    if (e->IsCurve()) linkItems();
  } else if (e->IsTextOnCurve()) {
    add(1004);
    add(1003);
    separator();
    for (int32_t c : {18, 19, 20}) add(c);
    separator();
    linkItems();
  }
  add(1561);
  separator();
  add(1555);
  add(1556);
  if (doc->itsDocInfo.LayersShown == 0) {
    separator();
    add(4203);
  }

  if (e != nullptr) {
    enable(19, !e->IsContainer());
    enable(20, editable && doc->CanPaste(1));
    const bool blocked = e->IsInsideArtwork() || e->IsInsidePathsCollection() || e->IsLayerLocked() || locked;
    if (!blocked) {
      enable(1002, true);
      enable(1069, true);
      const bool sEditable = s != nullptr && !s->IsInsideArtwork() && !s->IsInsidePathsCollection() &&
                             !s->IsLayerLocked() && s->IsCurveOrBase();
      if (doc->IsPairSelection() && sEditable) {
        // The commands that join e to s stay off when e already depends on s, or when s is already
        // its ancestor.
        const bool d = e->DependsOn(s);
        enable(1101, e->GetAncestorDepth() > 1 && !d && s != e->itsAncestor && s != e->itsAncestor2);
        if (!d && e->itsAncestor2 != nullptr) enable(1201, s != e->itsAncestor && s != e->itsAncestor2);
        if (!d && e->itsAncestor2 == nullptr) enable(1203, s != e->itsAncestor);
      }
      enable(1204, e->itsDirective != nullptr && e->itsDirective != e->itsAncestor);
      enable(1104, e->itsAncestor2 != nullptr && e->itsAncestor2 != e->itsAncestor);
      enable(1004, true);
      enable(1005, true);
      const bool single = doc->IsSingleSelection();
      const bool free = single && (e->itsDependants == nullptr || e->itsDependants->GetCount() == 0) &&
                        !e->HasMarkedDependents();
      enable(18, free);
      enable(1003, free);
      // Less strict than for 1003: the dependants list may have entries, and only the narrower
      // test for marked dependents has to pass.
      enable(1006, single && !e->HasMarkedDependentsOfSelf());
      // Moving among the ancestor's dependants: not first, not last.
      const XElement* a = e->itsAncestor;
      const int32_t count = a != nullptr && a->itsDependants != nullptr ? a->itsDependants->GetCount() : 0;
      const int32_t index = e->GetIndexInAncestor();
      // The index counts from 1. The first of three dependants can use 1108 and 1109 only, the
      // last 1107 and 1106 only, and a sole dependant none of the four.
      enable(1107, count > 1 && index > 1);
      enable(1106, count > 1 && index > 1);
      enable(1108, count > 1 && index < count);
      enable(1109, count > 1 && index < count);
    }
  } else {
    enable(1001, editable);
  }
  // These four depend neither on the selection nor on a lock, so they are enabled last for every
  // case.
  for (int32_t c : {4203, 1561, 1555, 1556}) enable(c, true);
  return items;
}

void XSPane::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsDoc == nullptr || !IsActive() || !IsEnabled()) return;
  XElement* e = HitElementInCurrentLayer(point);
  // A click on the first selected element keeps the whole selection, so that commands for a pair
  // remain within reach. Any other click changes the selection first, because the menu is built
  // from it.
  if (e == nullptr || e != itsDoc->GetFirstSelected()) itsDoc->ClickSelect(e, nullptr);
  ShowListContextMenu(this, itsContextPopup, point, modifiers,
                      [&] { return BuildContextMenu(modifiers.option != 0); });
}
