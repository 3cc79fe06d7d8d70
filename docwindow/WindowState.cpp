#include "docwindow/WindowState.h"

#include "canvas/Canvas.h"
#include "docwindow/DocWindowBuilder.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "foundation/PtrArray.h"
#include "framework/Pane.h"
#include "framework/Window.h"
#include "widgets/DecorativePanes.h"
#include "widgets/Rulers.h"
#include "widgets/ScrollPane.h"

namespace docwindow {

namespace {

bool gRememberWindowsSize = true;

int32_t Width(CView* view) {
  if (view == nullptr) return 0;
  IntRect r;
  view->GetFrame(&r);
  return r.right - r.left;
}

int32_t Height(CView* view) {
  if (view == nullptr) return 0;
  IntRect r;
  view->GetFrame(&r);
  return r.bottom - r.top;
}

bool Shown(CPane* pane) { return pane != nullptr && pane->IsVisible(); }

void ClearOpenToView(DocInfoRecord& info) {
  info.OpenToView_Has = 0;
  for (double* v : {&info.OpenToView_Left, &info.OpenToView_Top, &info.OpenToView_Width, &info.OpenToView_Height,
                    &info.OpenToView_Window_Width, &info.OpenToView_Window_Height, &info.OpenToView_Window_Top,
                    &info.OpenToView_Window_Left, &info.OpenToView_GWindow_Width, &info.OpenToView_GWindow_Height,
                    &info.OpenToView_GWindow_Top, &info.OpenToView_GWindow_Left, &info.OpenToView_LayersWidth,
                    &info.OpenToView_SwatchesHeight})
    *v = 0;
}

}  // namespace

void SetRememberWindowsSize(bool on) { gRememberWindowsSize = on; }
bool RemembersWindowsSize() { return gRememberWindowsSize; }

void StoreDocumentWindowState(XDoc* doc) {
  if (doc == nullptr) return;
  DocInfoRecord& info = doc->itsDocInfo;
  // 1. The swatch list.
  info.SwatchListView = doc->itsListOptions.ViewType;
  info.SwatchListIsCollapsed = doc->itsListOptions.IsCollapsed;
  info.SwatchLastListHeight = doc->itsListOptions.LastListHeight;
  // 3. The current layer, from 1.
  info.SelectedLayer = 0;
  for (int32_t i = 1; doc->itsLayers != nullptr && i <= doc->itsLayers->GetCount(); ++i)
    if (doc->itsLayers->GetItem(i) == doc->itsCurrentLayer && doc->itsCurrentLayer != nullptr) info.SelectedLayer = i;

  DocWindowPaneSet* p = FindDocumentWindowPanes(doc);
  ClearOpenToView(info);
  if (p == nullptr || p->window == nullptr || p->canvas == nullptr) return;
  // 2. The icon and page-size panes.
  info.DocIconShown = Shown(p->previewPane) ? 1 : 0;
  info.DocSetupShown = Shown(p->pageSizePane) ? 1 : 0;
  // 4. The canvas's switches.
  XGPane* canvas = p->canvas;
  info.PageZoom = canvas->GetZoom();
  info.ShowPreview = canvas->itsViewMode;
  info.ShowAntialias = canvas->itsAntialias;
  info.ShowOverprint = canvas->itsOverprintPreview;
  info.GridVisible = canvas->itsShowGrid;
  info.NodesVisible = canvas->itsShowPoints;
  info.SnapToGrid = canvas->itsSnapToGrid;
  // 5. The rulers.
  info.RulersVisible = info.TopRuler = info.BottomRuler = info.LeftRuler = info.RightRuler = 0;
  if (XRulerScrollPane* rulers = p->rulers) {
    info.RulersVisible = rulers->AreRulersShown() != 0 ? 1 : 0;
    info.TopRuler = rulers->IsTopRulerShown() != 0 ? 1 : 0;
    info.BottomRuler = rulers->IsBottomRulerShown() != 0 ? 1 : 0;
    info.LeftRuler = rulers->IsLeftRulerShown() != 0 ? 1 : 0;
    info.RightRuler = rulers->IsRightRulerShown() != 0 ? 1 : 0;
  }
  // 6. The frames to open to.
  IntRect content{};
  p->window->GetContentRect(&content);
  IntRect canvasContent{};
  if (p->canvasWindow != nullptr) p->canvasWindow->GetContentRect(&canvasContent);
  if (gRememberWindowsSize) {
    info.OpenToView_Has = 1;
    canvas->GetVisibleDocumentRect(&info.OpenToView_Left, &info.OpenToView_Top, &info.OpenToView_Width,
                                   &info.OpenToView_Height);
    info.OpenToView_Window_Width = content.right - content.left;
    info.OpenToView_Window_Height = content.bottom - content.top;
    info.OpenToView_Window_Top = content.top;
    info.OpenToView_Window_Left = content.left;
    if (p->canvasWindow != nullptr) {
      info.OpenToView_GWindow_Width = canvasContent.right - canvasContent.left;
      info.OpenToView_GWindow_Height = canvasContent.bottom - canvasContent.top;
      info.OpenToView_GWindow_Top = canvasContent.top;
      info.OpenToView_GWindow_Left = canvasContent.left;
    } else {
      // The building takes the canvas's width from these in one window too
      // (the cells get the rest): without them a reopened window would
      // give the canvas's share to the cells.
      info.OpenToView_GWindow_Width = Width(p->canvasArea);
      info.OpenToView_GWindow_Height = Height(p->canvasArea);
    }
    if (Shown(p->layersArea)) info.OpenToView_LayersWidth = Width(p->layersArea);
    // The swatch header and list: what the layers area keeps below the
    // layers list and its sizer.
    info.OpenToView_SwatchesHeight = Height(p->swatchHeader) + Height(p->swatchScroll);
    // A full-screen window of one window keeps a pixel less of each width
    // (the frame the screen does not show).
    if (p->canvasWindow == nullptr && p->window->IsFullScreen() && info.OpenToView_Window_Height > 0) {
      info.OpenToView_Window_Width -= 1;
      info.OpenToView_Width -= 1;
    }
  }
  // 7. The canvas area's size and origin (not stored in the file).
  if (p->canvasWindow != nullptr) {
    info.CanvasAreaWidth = canvasContent.right - canvasContent.left;
    info.CanvasAreaHeight = canvasContent.bottom - canvasContent.top;
    info.CanvasAreaLeft = canvasContent.left;
    info.CanvasAreaTop = canvasContent.top;
  } else {
    info.CanvasAreaWidth = p->rulers != nullptr ? Width(p->rulers) - 2 : content.right - content.left;
    info.CanvasAreaHeight = content.bottom - content.top;
    info.CanvasAreaLeft =
        content.left + Width(p->layersArea) + Width(p->cellsSizer) + Width(p->cellsArea) + Width(p->canvasSizer) - 4;
    info.CanvasAreaTop = content.top;
  }
}

}  // namespace docwindow
