// The document window's layout commands: the sizers' drags, the columns
// giving room to a pane below its minimum width after a resize, and showing
// or hiding the layers list and the page-size pane.
#include <algorithm>

#include "docwindow/CellsPane.h"
#include "docwindow/DocSizeDPane.h"
#include "docwindow/DocWindowBuilder.h"
#include "widgets/Sizer.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "document/DocCommands.h"
#include "document/DocSetup.h"
#include "document/DocViewSide.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "widgets/ControlMetrics.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/DecorativePanes.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"

namespace docwindow {

namespace {

IntRect WindowFrame(CPane* pane) {
  IntRect r;
  pane->GetFrame(&r);
  return pane->PaneToWindowRect(r);
}
int32_t Width(CPane* pane) {
  const IntRect r = WindowFrame(pane);
  return r.right - r.left;
}
int32_t Height(CPane* pane) {
  const IntRect r = WindowFrame(pane);
  return r.bottom - r.top;
}

// The pane's edges move by the deltas, redrawn.
void Grow(CPane* pane, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (pane == nullptr) return;
  IntRect change;
  change.top = top;
  change.left = left;
  change.bottom = bottom;
  change.right = right;
  pane->ChangeSize(change, true);
}

// The layers column and the cells trade d pixels across the cells sizer.
void MoveCellsSplit(DocWindowPaneSet& p, int32_t d) {
  Grow(p.layersArea, 0, 0, 0, d);
  Grow(p.layersPart, 0, 0, 0, d);
  Grow(p.cellsArea, 0, d, 0, 0);
  Grow(p.cellsPart, 0, d, 0, 0);
  p.cellsSizer->Offset(d, 0, true);
}

// The left column and the canvas trade d pixels across the canvas sizer.
void MoveCanvasSplit(DocWindowPaneSet& p, int32_t d) {
  Grow(p.leftColumn, 0, 0, 0, d);
  Grow(p.pageSizePane, 0, 0, 0, d);
  Grow(p.canvasArea, 0, d, 0, 0);
  p.canvasSizer->Offset(d, 0, true);
}

// The swatch area's top moves by d: the layers scroll grows at its bottom,
// the header and sizer move, the swatch list loses d at its top.
void MoveSwatchSplit(DocWindowPaneSet& p, int32_t d) {
  Grow(p.layersScroll, 0, 0, d, 0);
  Grow(p.swatchScroll, d, 0, 0, 0);
  p.swatchHeader->Offset(0, d, true);
  p.swatchSizer->Offset(0, d, true);
}

// The mark in the cells sizer stands at the swatch sizer's top.
void PlaceSizerMark(DocWindowPaneSet& p) {
  if (p.cellsSizerMark == nullptr) return;
  const int32_t d = WindowFrame(p.swatchSizer).top - WindowFrame(p.cellsSizerMark).top;
  if (d != 0) p.cellsSizerMark->Offset(0, d, true);
}

// A sizer's drag: the distance the command carries, else the step of the
// sizer while the user drags it (it sends its command with no distance).
int32_t DragStep(XSizer* sizer, int32_t d) {
  if (d != 0 || sizer == nullptr || !sizer->IsTracking()) return d;
  return sizer->itsStep;
}

// Tells the dragged sizer how far the panes and it really moved, so that it
// keeps the pointer's place on the bar.
void TakeStep(XSizer* sizer, int32_t taken) {
  if (sizer != nullptr && sizer->IsTracking()) sizer->itsStep = taken;
}

void ToggleLayersList(XDoc* doc, DocWindowPaneSet& p) {
  const int32_t delta = Width(p.layersArea) + Width(p.cellsSizer);
  if (doc->itsDocInfo.LayersShown != 0) {
    doc->itsDocInfo.LayersShown = 0;
    p.layersArea->Hide();
    p.cellsSizer->Hide();
    p.layersPart->Hide();
    Grow(p.cellsArea, 0, -delta, 0, 0);
    Grow(p.cellsPart, 0, -delta, 0, 0);
  } else {
    doc->itsDocInfo.LayersShown = 1;
    Grow(p.cellsArea, 0, delta, 0, 0);
    Grow(p.cellsPart, 0, delta, 0, 0);
    p.layersArea->Show();
    p.cellsSizer->Show();
    p.layersPart->Show();
  }
  UpdateLayersShowButton(doc);
  doc->RefreshViews();
  DoDocumentLayoutCommand(doc, kDocCmdLayoutLayersList, 0);
}

void TogglePageSizePane(XDoc* doc, DocWindowPaneSet& p) {
  const int32_t height = Height(p.pageSizePane);
  if (p.pageSizePane->IsVisible()) {
    p.pageSizePane->Hide();
    doc->itsDocInfo.DocSetupShown = 0;
    Grow(p.leftColumn, -height, 0, 0, 0);
  } else {
    if (doc->itsPanes.pageSizePane != nullptr) doc->itsPanes.pageSizePane->SetDocSetup(doc->itsDocSetup);
    doc->itsDocInfo.DocSetupShown = 1;
    p.pageSizePane->Show();
    Grow(p.leftColumn, height, 0, 0, 0);
  }
  for (int32_t i = 0; i < kBarButtonCount; ++i)
    if (kBarButtonCommands[i] == kDocCmdShowPageSizePane && doc->itsPanes.barButtons[i] != nullptr)
      GetDocViewSide()->SetValue(doc->itsPanes.barButtons[i], doc->itsDocInfo.DocSetupShown);
  doc->RefreshViews();
}

}  // namespace

void UpdateLayersShowButton(XDoc* doc) {
  XPlacardIconButton* button = doc->itsPanes.layersShowButton;
  if (button == nullptr) return;
  const bool shown = doc->itsDocInfo.LayersShown != 0;
  button->SetIcons(shown ? kLayersShownIcon : kLayersHiddenIcon, 0, 0, 0);
  button->SetHelpTextFromResource(kLayoutHelpList, shown ? kLayersShownHelp : kLayersHiddenHelp);
}

bool DoDocumentLayoutCommand(XDoc* doc, int32_t command, int32_t d) {
  DocWindowPaneSet* found = FindDocumentWindowPanes(doc);
  if (found == nullptr) return false;
  DocWindowPaneSet& p = *found;
  switch (command) {
    case kDocCmdLayoutFirst: {  // 4209: the layers area changed size
      const int32_t e = p.swatchSizerBefore - Height(p.layersScroll);
      if (e > 0) {
        MoveSwatchSplit(p, e);
        doc->UpdateForPaneHeight();
      }
      PlaceSizerMark(p);
      doc->RefreshViews();
      return true;
    }
    case kDocCmdLayoutFirst + 1: {  // 4210: the root pane changed size
      if (p.canvasSizer == nullptr || p.canvasArea == nullptr || p.canvasWindow != nullptr) return true;
      const int32_t e = p.canvasSizerAfter - Width(p.canvasArea);
      if (e <= 0) return true;
      const int32_t give = std::min(e, Width(p.leftColumn) - p.canvasSizerBefore);
      if (give >= 1) MoveCanvasSplit(p, -give);
      return true;
    }
    case kDocCmdLayoutLayersList: {  // 4211: the left column changed size
      const int32_t e = p.cellsSizerAfter - Width(p.cellsArea);
      if (e <= 0 || doc->itsDocInfo.LayersShown == 0) return true;
      const int32_t give = std::min(e, Width(p.layersArea) - p.cellsSizerBefore);
      if (give >= 1) MoveCellsSplit(p, -give);
      return true;
    }
    case kDocCmdLayoutFirst + 3:  // 4212: the cells sizer dragged
      d = DragStep(p.cellsSizer, d);
      TakeStep(p.cellsSizer, d);
      if (d == 0) return true;
      MoveCellsSplit(p, d);
      doc->RefreshViews();
      return true;
    case kDocCmdLayoutFirst + 4:  // 4213: the canvas sizer dragged
      d = DragStep(p.canvasSizer, d);
      if (d == 0 || p.canvasArea == nullptr || p.canvasSizer == nullptr) {
        TakeStep(p.canvasSizer, 0);
        return true;
      }
      TakeStep(p.canvasSizer, d);
      MoveCanvasSplit(p, d);
      doc->RefreshViews();
      return true;
    case kDocCmdLayoutLast: {  // 4214: the swatch sizer dragged
      d = DragStep(p.swatchSizer, d);
      const IntRect area = WindowFrame(p.layersArea);
      const int32_t room = (area.bottom - area.top) - kSwatchPaneMinimumHeight - (WindowFrame(p.swatchSizer).top - area.top);
      const int32_t move = std::min(d, room);
      TakeStep(p.swatchSizer, move);
      if (move == 0) return true;
      MoveSwatchSplit(p, move);
      PlaceSizerMark(p);
      doc->UpdateForPaneHeight();
      doc->RefreshViews();
      return true;
    }
    case kDocCmdShowLayersList:
      ToggleLayersList(doc, p);
      return true;
    case kDocCmdShowPageSizePane:
      TogglePageSizePane(doc, p);
      return true;
    case kDocCmdCanvasInWindow:  // 4107: the canvas into a window of its own, or back
      PlaceCanvasWindow(doc, p.canvasWindow == nullptr);
      return true;
    case kDocCmdCanvasBack:  // 4204: back beside the panes
      PlaceCanvasWindow(doc, false);
      return true;
    default:
      return false;
  }
}

bool GetDocumentSwatchArea(XDoc* doc, SwatchAreaMetrics* out) {
  DocWindowPaneSet* p = FindDocumentWindowPanes(doc);
  if (p == nullptr || p->swatchSizer == nullptr || p->layersArea == nullptr || p->layersScroll == nullptr) return false;
  const IntRect area = WindowFrame(p->layersArea);
  out->contentHeight = area.bottom - area.top;
  out->sizerTop = WindowFrame(p->swatchSizer).top - area.top;
  out->layersScrollHeight = Height(p->layersScroll);
  out->layersMinimum = p->swatchSizerBefore;
  return true;
}

void MoveDocumentSwatchArea(XDoc* doc, int32_t d) {
  DocWindowPaneSet* p = FindDocumentWindowPanes(doc);
  if (p == nullptr || p->swatchSizer == nullptr || d == 0) return;
  MoveSwatchSplit(*p, d);
  PlaceSizerMark(*p);
}

void UpdateDocumentWindowLimits(XDoc* doc) {
  DocWindowPaneSet* found = FindDocumentWindowPanes(doc);
  if (found == nullptr || found->window == nullptr) return;
  DocWindowPaneSet& p = *found;
  WindowMinimumInput in;
  in.twoWindows = p.canvasWindow != nullptr;
  in.canvasSizerBefore = p.canvasSizerBefore;
  in.canvasSizerAfter = p.canvasSizerAfter;
  in.cellsSizerBefore = p.cellsSizerBefore;
  in.cellsSizerAfter = p.cellsSizerAfter;
  in.swatchSizerBefore = p.swatchSizerBefore;
  in.swatchSizerAfter = p.swatchSizerAfter;
  if (p.pageSizePane != nullptr && p.pageSizePane->IsVisible()) in.pageSizeHeight = Height(p.pageSizePane);
  if (XDocSizeDPane* pane = doc->itsPanes.pageSizePane) in.pageSizeMinimumWidth = pane->GetMinimumWidth();
  const WindowMinimum minimum = ComputeWindowMinimum(in);
  // The window is told only of a change (each one reaches the desktop).
  int32_t limits[4];
  p.window->GetSizeLimits(limits);
  const bool changed = limits[0] != minimum.height || limits[1] != minimum.width || limits[2] != -1 || limits[3] != -1;
  if (changed) p.window->SetSizeLimits(minimum.width, minimum.height, -1, -1);
  if (in.twoWindows && p.cellsPane != nullptr && p.layersList != nullptr) {
    auto* cells = static_cast<XSPane*>(p.cellsPane);
    const int32_t width = ComputeStandardWidth(cells->GetCellWidth() + kCellSpacing, cells->TreeExtent().h,
                                               Width(p.layersList), GetScrollBarWidth(0));
    p.window->SetStandardSize(width, kStandardSizeLimit);
  }
}

}  // namespace docwindow
