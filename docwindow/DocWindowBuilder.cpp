#include "docwindow/DocWindowBuilder.h"

#include <map>
#include <vector>
#include <utility>

#include "canvas/Canvas.h"
#include "colour/Paint.h"
#include "docwindow/DocIconPane.h"
#include "docwindow/DocSizeDPane.h"
#include "canvas/GraphicsWindowDirector.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ColorsList.h"
#include "docwindow/DocWindowButtons.h"
#include "docwindow/DocWindowPopups.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Decorator.h"
#include "framework/EventTimer.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "output/PaletteImport.h"
#include "framework/Director.h"
#include "framework/DocumentBridge.h"
#include "framework/Window.h"
#include "widgets/Button.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "widgets/PlacardIconButton.h"
#include "widgets/Rulers.h"
#include "widgets/ScrollPane.h"
#include "widgets/Sizer.h"
#include "widgets/WidgetPane.h"

namespace docwindow {

namespace {

// The layout commands the panes and sizers send to the document.
enum : int32_t {
  kCmdLayersAreaResized = 4209,
  kCmdRootResized = 4210,
  kCmdLeftColumnResized = 4211,
  kCmdCellsSizer = 4212,
  kCmdCanvasSizer = 4213,
  kCmdSwatchSizer = 4214,
};

// Window codes: a document window in the Window menu, at least 50 pixels
// each way, with close box, collapse box and resizing (31; the canvas's own
// window has no close box, 30).
constexpr int32_t kDocWindowStyle = 31;
constexpr int32_t kCanvasWindowStyle = 30;

// The native document's file type: list 2006 item 14.
constexpr int32_t kDocumentTypeNames = 2006;
constexpr int32_t kNativeFileTypeName = 14;

// The canvas window's title: the document's, a word separator (list 3002
// item 5) and list 2022 item 1.
constexpr int32_t kWordSeparatorList = 3002;
constexpr int32_t kWordSeparator = 5;
constexpr int32_t kCanvasWindowTitleList = 2022;
constexpr int32_t kCanvasWindowTitle = 1;

// The rulers' corner mode and scroll units of the canvas.
constexpr int32_t kCanvasScrollUnit = 30;
// The window panes' control size: small.
constexpr int32_t kLayersListControlSize = 1;
// The preview pane over the information bar, centred on the preview button
// (at 207, 21 wide) with its bottom 8 above the bar.
constexpr int32_t kPreviewPaneSize = 320;
constexpr int32_t kPreviewButtonLeft = 207;
constexpr int32_t kPreviewButtonWidth = 21;

// Every plain pane and bar made here takes the mouse.
template <class T>
T* Sensitive(T* pane) {
  pane->SetMouseSensitive(true);
  return pane;
}

XSimpleCGLine* GreyLine(bool vertical, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                        int32_t h, int32_t v, int32_t hs, int32_t vs) {
  auto* line = new XSimpleCGLine(vertical ? 1 : 0, enclosure, supervisor, width, height, h, v, hs, vs);
  line->SetGreyLine();
  return line;
}

// The four bars draw the alternative gradient look without a background.
XGradientPane* Bar(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t hs, int32_t vs) {
  auto* bar = Sensitive(new XGradientPane(enclosure, supervisor, width, height, h, v, hs, vs));
  ApplyGradientPaneLookAlt(bar);
  bar->SetDrawsBackground(false);
  return bar;
}

// A sizer between two of the window's panes: 7 thick, it keeps the
// minimum sizes given by its limits on both sides of it (kind 3) and hands
// each step of a drag to the document with its command, in the sizer's
// step; the document moves the panes and the sizer.
XSizer* MakeSizer(bool vertical, CView* enclosure, XDoc* doc, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t hs, int32_t vs, int32_t command) {
  auto* sizer = new XSizer(vertical, enclosure, doc, width, height, h, v, hs, vs, kLayersListControlSize);
  sizer->itsMode = kSizerMinimumSizes;
  sizer->itsMoveCommand = command;
  sizer->SetLookStyle(1);
  return sizer;
}

int32_t Width(CView* view) {
  IntRect r;
  view->GetFrame(&r);
  return r.right - r.left;
}

int32_t Height(CView* view) {
  IntRect r;
  view->GetFrame(&r);
  return r.bottom - r.top;
}

// Changes a pane's edges by the deltas (top, left, bottom, right), redrawn.
void Grow(CPane* pane, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (pane == nullptr) return;
  IntRect change;
  change.top = top;
  change.left = left;
  change.bottom = bottom;
  change.right = right;
  pane->ChangeSize(change, true);
}

std::map<const XDoc*, DocWindowPaneSet>& Registry() {
  static std::map<const XDoc*, DocWindowPaneSet> registry;
  return registry;
}

void BuildLeftColumn(XDoc* doc, DocWindowPaneSet& p, int32_t w, int32_t h) {
  const DocWindowLayout& L = p.layout;
  const int32_t Lw = L.layersWidth, Ew = L.cellsWidth, B = kBarHeight;
  const int32_t Lc = Ew + Lw + kSizerThickness;
  const int32_t columnSizing = L.twoWindows ? kSizeStretches : kSizeFollowsLeft;

  p.root = Sensitive(new XPane(p.window, doc, w, h, 0, 0, kSizeStretches, kSizeStretches));
  p.root->FitToEnclosureInterior(true, true);
  p.root->SetResizeCommand(kCmdRootResized);

  p.leftColumn = Sensitive(new XPane(p.root, doc, Lc, h, 0, 0, columnSizing, kSizeStretches));
  p.leftColumn->FitToEnclosureInterior(false, true);
  p.leftColumn->SetResizeCommand(kCmdLeftColumnResized);

  // The page-size pane, drawn as a bubble whose pointer hangs over the
  // button that shows it. It is made in its slot's rectangle and then takes
  // the height of its rows; the left column makes room for that height.
  auto* pageSize = new XDocSizeDPane(true, p.root, doc, Lc, kPageSizePaneHeight, 0, 0, columnSizing,
                                     kSizeScrollsWithContent);
  pageSize->SetMouseSensitive(true);
  pageSize->SetButtonOffset(kPageSizeButtonOffset);
  p.pageSizePane = pageSize;
  doc->itsPanes.pageSizePane = pageSize;

  p.layersHeader = Bar(p.leftColumn, doc, Lc, B, 0, 0, kSizeStretches, kSizeFollowsTop);
  GreyLine(false, p.layersHeader, doc, Lc, 1, 0, B - 1, kSizeStretches, kSizeFollowsBottom);

  p.layersArea = Sensitive(new XPane(p.leftColumn, doc, Lw, h - B, 0, B, kSizeFollowsLeft, kSizeStretches));
  p.layersArea->SetResizeCommand(kCmdLayersAreaResized);
  const int32_t Ls = (h - B) - L.swatchesHeight - 6;
  p.layersScroll = new CScrollPane(p.layersArea, doc, Lw, Ls, 0, 0, kSizeStretches, kSizeStretches, false, true, 0,
                                   0, false);
  // The layers list, fitted to its scroll pane, which scrolls it.
  auto* layersList = new XLayersList(doc, p.layersScroll, doc, Lw, Ls, 0, 0, kSizeStretches, kSizeStretches,
                                     kLayersListControlSize);
  layersList->FitToEnclosureInterior(true, true);
  p.layersScroll->SetPanorama(layersList);
  p.layersList = layersList;
  doc->itsPanes.layersList = layersList;

  p.swatchSizer = MakeSizer(false, p.layersArea, doc, Lw, kSizerThickness, 0, Ls, kSizeStretches, kSizeFollowsBottom,
                            kCmdSwatchSizer);
  doc->itsPanes.swatchSizer = p.swatchSizer;
  p.swatchHeader = Bar(p.layersArea, doc, Lw + 1, kSwatchHeaderHeight, 0, Ls + 6, kSizeStretches, kSizeFollowsBottom);
  GreyLine(false, p.swatchHeader, doc, Lw + 1, 1, 0, 0, kSizeStretches, kSizeFollowsBottom);
  GreyLine(false, p.swatchHeader, doc, Lw + 1, 1, 0, kSwatchHeaderHeight - 1, kSizeStretches, kSizeFollowsBottom);
  GreyLine(true, p.swatchHeader, doc, 1, 23, (Lw + 1) - 68, 2, kSizeFollowsRight, kSizeScrollsWithContent);
  const int32_t swatchTop = Ls + kSwatchPaneMinimumHeight;
  p.swatchScroll = new CScrollPane(p.layersArea, doc, Lw, (h - B) - swatchTop, 0, swatchTop, kSizeStretches,
                                   kSizeFollowsBottom, false, true, 0, 0, false);
  // The colours list over the document's swatches, scrolled by its pane.
  auto* coloursList = new XColorsList(doc, p.swatchScroll, doc, false, Lw, (h - B) - swatchTop, 0, 0,
                                      kSizeStretches, kSizeStretches, kLayersListControlSize);
  coloursList->FitToEnclosureInterior(true, true);
  p.swatchScroll->SetPanorama(coloursList);
  p.coloursList = coloursList;
  doc->itsColorsList = coloursList;
  doc->itsScrollPane = p.swatchScroll;

  // The cells side.
  p.cellsSizer = MakeSizer(true, p.leftColumn, doc, kSizerThickness, h - B, Lw, B, kSizeFollowsLeft, kSizeStretches,
                           kCmdCellsSizer);
  doc->itsPanes.cellsSizer = p.cellsSizer;
  // Its mark at the height of the swatch sizer: a grey line 7 high that
  // the swatch area keeps at its sizer.
  p.cellsSizerMark = Sensitive(GreyLine(true, p.cellsSizer, doc, 1, kSizerThickness, kSizerThickness / 2, Ls,
                                        kSizeFollowsLeft, kSizeFollowsTop));
  p.cellsArea = Sensitive(new XPane(p.leftColumn, doc, Ew, h - B, Lw + kSizerThickness, B, kSizeStretches,
                                    kSizeStretches));
  p.cellsToolbar = Sensitive(new XGradientPane(p.cellsArea, doc, Ew, B, 0, 0, kSizeStretches, kSizeFollowsTop));
  p.cellsToolbar->Hide();
  p.layersPart = Sensitive(new XPane(p.layersHeader, doc, Lw + kSizerThickness, B - 2, 0, 1,
                                     kSizeScrollsWithContent, kSizeFollowsTop));
  GreyLine(true, p.layersPart, doc, 1, B - 2, (Lw + kSizerThickness) - 4, 0, kSizeFollowsRight,
           kSizeScrollsWithContent);
  const int32_t cellsPartWidth = Lc - (Lw + kSizerThickness);
  p.cellsPart = Sensitive(new XPane(p.layersHeader, doc, cellsPartWidth, B - 2, Lw + kSizerThickness, 1,
                                    kSizeStretches, kSizeFollowsTop));
  GreyLine(true, p.cellsPart, doc, 1, B - 2, cellsPartWidth - 74, 0, kSizeFollowsRight, kSizeScrollsWithContent);

  // The element cells.
  p.cellsScroll = new CScrollPane(p.cellsArea, doc, Ew, h - B, 0, 0, kSizeStretches, kSizeStretches, true, true,
                                  L.twoWindows ? 1 : 3, 0, false);
  auto* cells = new XSPane(doc, p.cellsScroll, doc, Ew, h - B, 0, 0, kSizeStretches, kSizeStretches, 0);
  cells->FitToEnclosureInterior(true, true);
  cells->UpdateCellMetrics();
  p.cellsScroll->SetPanorama(cells);
  p.cellsPane = cells;
  doc->itsPanes.cellsPane = cells;
  // The placard button in the cells' bottom left corner (command 4203):
  // it shows and hides the layers list.
  auto* placard = new XPlacardIconButton(p.cellsScroll, doc, kButtonPush, kBezelFlat, 0, 0, kDocCmdShowLayersList,
                                         kLayersShownIcon, 0, 0, 0, kSmallControlMetric, kSmallControlMetric, 0,
                                         Height(p.cellsScroll) - kSmallControlMetric, kSizeScrollsWithContent,
                                         kSizeFollowsBottom, false, false, false, false, false);
  placard->SetHelpTextFromResource(kLayoutHelpList, kLayersShownHelp);
  placard->Hide();
  doc->itsPanes.layersShowButton = placard;
  p.placardButton = placard;

  BuildHeaderButtons(doc, p.layersPart, p.cellsPart, p.swatchHeader);

  // The swatch list's action pop-up and its pane's smallest height; its
  // controls then show the list's options and view, and a list stored
  // collapsed takes its collapsed height at once.
  BuildSwatchActions(doc, p.swatchHeader);
  doc->itsSwatchAreaPane = p.swatchHeader;
  doc->itsMinimumPaneHeight = kSwatchPaneMinimumHeight;
  doc->UpdateSwatchControls(true);
  if (doc->itsListOptions.IsCollapsed != 0) doc->OnSwatchPaneCollapsed();
}

void BuildCanvasArea(XDoc* doc, DocWindowPaneSet& p, const DocWindowOptions& options, int32_t h) {
  const DocWindowLayout& L = p.layout;
  const int32_t B = kBarHeight;
  const int32_t Lc = L.cellsWidth + L.layersWidth + kSizerThickness;
  CView* enclosure = p.root;
  int32_t x = Lc + kSizerThickness;
  int32_t areaHeight = h;
  if (L.twoWindows) {
    auto* director = new XGrWindDirector(doc);
    IntRect content;
    SetIntRect(content, 0, 0, L.canvasWidth, L.canvasHeight);
    p.canvasWindow = new CWindow(content, kWindowKindDocument, false, kSizeLimitsMin50, false, director,
                                 kCanvasWindowStyle);
    enclosure = p.canvasWindow;
    x = 0;
    areaHeight = L.canvasHeight;
  } else {
    p.canvasSizer = MakeSizer(true, p.root, doc, kSizerThickness, h, Lc, 0, kSizeFollowsLeft, kSizeStretches,
                              kCmdCanvasSizer);
    doc->itsPanes.canvasSizer = p.canvasSizer;
    p.canvasSizer->FitToEnclosureFrame(false, true);
    p.canvasSizer->itsFirstLimit = kCanvasSizerFirstLimit;
    p.canvasSizer->SetMinAfter(kCanvasSizerFirstLimit);
  }
  p.canvasArea = Sensitive(new XPane(enclosure, doc, L.canvasWidth, areaHeight, x, 0, kSizeStretches,
                                     kSizeStretches));
  p.canvasArea->FitToEnclosureFrame(false, true);
  const int32_t ah = Height(p.canvasArea), aw = Width(p.canvasArea);

  p.toolPalette = Bar(p.canvasArea, doc, kToolPaletteWidth, ah - B, 0, 0, kSizeFollowsLeft, kSizeStretches);
  GreyLine(true, p.toolPalette, doc, 1, ah - B, kToolPaletteWidth - 1, 0, kSizeFollowsLeft, kSizeStretches);
  p.rulers = new XRulerScrollPane(p.canvasArea, doc, 1, aw - kToolPaletteWidth, ah - B, kToolPaletteWidth, 0,
                                  kSizeStretches, kSizeStretches, true, true, 0, false);
  p.rulers->SetSizeBoxMode(kCornerBoxHidesWithBar, 0);
  p.infoBar = Bar(p.canvasArea, doc, aw, B, 0, ah - B, kSizeStretches, kSizeFollowsBottom);
  GreyLine(false, p.infoBar, doc, aw - (kToolPaletteWidth - 1), 1, kToolPaletteWidth - 1, 0, kSizeStretches,
           kSizeFollowsTop);
  BuildToolButtons(doc, p.toolPalette, kToolPaletteWidth);
  p.informPane = BuildInformationBar(doc, p.infoBar, aw);
  // Every tool button shows released until the tool is chosen.
  doc->HighlightToolButton(nullptr);

  // The canvas over the page set-up.
  const XDocSetup* setup = doc->itsDocSetup;
  double pageWidth = 0, pageHeight = 0;
  setup->GetOrientedSize(&pageWidth, &pageHeight);
  IntRect interior;
  p.rulers->GetInterior(&interior);
  p.canvas = new XGPane(p.rulers, p.rulers, interior.right - interior.left, interior.bottom - interior.top, 0, 0,
                        kSizeStretches, kSizeStretches, pageWidth, pageHeight, setup->itsPreviewMargins,
                        setup->itsGridSize, doc, p.informPane);
  // The document holds its canvas at once: its pane set is found by it.
  doc->itsPanes.canvas = p.canvas;
  p.canvas->FitToEnclosureInterior(true, true);
  p.rulers->SetPanorama(p.canvas);
  p.rulers->SetScrollUnits(kCanvasScrollUnit, kCanvasScrollUnit);
  p.rulers->SetRulersUnit(options.rulerUnits);
  p.rulers->SetRulersStyle(0, 1);
  p.canvas->UpdatePanoramaBounds();
  if (doc->itsDocInfo.PageZoom > 0) p.canvas->SetZoom(doc->itsDocInfo.PageZoom, false, nullptr, nullptr);

  // The document icon pane in the preview slot, centred on the preview
  // button; it sizes itself for its thumbnail, keeping its bottom edge.
  const int32_t previewLeft = kPreviewButtonLeft + kPreviewButtonWidth / 2 - kPreviewPaneSize / 2;
  auto* icon = new XDocIconPane(doc, p.canvasArea, doc, kPreviewPaneSize, kPreviewPaneSize, previewLeft,
                                ah - B - (kPreviewPaneSize + 8), kSizeFollowsLeft, kSizeFollowsBottom);
  p.previewPane = icon;
  doc->itsPanes.iconPane = icon;
}

void ApplyViewState(XDoc* doc, DocWindowPaneSet& p) {
  const DocInfoRecord& info = doc->itsDocInfo;
  XGPane* canvas = p.canvas;
  canvas->itsViewMode = info.ShowPreview;
  canvas->itsAntialias = info.ShowAntialias;
  canvas->itsOverprintPreview = info.ShowOverprint;
  canvas->itsShowGrid = info.GridVisible;
  canvas->itsShowPoints = info.NodesVisible;
  canvas->itsSnapToGrid = info.SnapToGrid;
  if (info.TopRuler == 0) p.rulers->HideTopRuler();
  if (info.BottomRuler == 0) p.rulers->HideBottomRuler();
  if (info.LeftRuler == 0) p.rulers->HideLeftRuler();
  if (info.RightRuler == 0) p.rulers->HideRightRuler();
  if (info.RulersVisible == 0) p.rulers->HideRulers();
  if (info.LayersShown == 0) {
    const int32_t delta = Width(p.layersArea) + kSizerThickness;
    p.layersArea->Hide();
    p.cellsSizer->Hide();
    p.layersPart->Hide();
    Grow(p.cellsArea, 0, -delta, 0, 0);
    Grow(p.cellsPart, 0, -delta, 0, 0);
  }
  UpdateLayersShowButton(doc);
  if (info.DocIconShown != 0)
    p.previewPane->Show();
  else
    p.previewPane->Hide();
  if (info.DocSetupShown != 0) {
    doc->itsPanes.pageSizePane->SetDocSetup(doc->itsDocSetup);
    Grow(p.leftColumn, Height(p.pageSizePane), 0, 0, 0);
    p.pageSizePane->Show();
  } else {
    p.pageSizePane->Hide();
  }
}

// A new document's first layer, current and expanded.
void AddFirstLayer(XDoc* doc) {
  auto* layer = new XGodFather();
  doc->itsCurrentLayer = layer;
  layer->SetDocument(doc);
  xCFStringHandler name;
  doc->MakeNewLayerName(&name);
  layer->SetLayerName(&name);
  layer->SetLayerExpanded(1);
  doc->itsLayers->Append(layer);
  layer->UpdateTreeNumbering(doc->itsDocInfo.SPaneAlignment);
}

// Each sizer keeps the minimum sizes of the layout on both of its sides.
void ApplySizerLimits(DocWindowPaneSet& p) {
  const std::pair<XSizer*, std::pair<int32_t, int32_t>> limits[] = {
      {p.swatchSizer, {p.swatchSizerBefore, p.swatchSizerAfter}},
      {p.cellsSizer, {p.cellsSizerBefore, p.cellsSizerAfter}},
      {p.canvasSizer, {p.canvasSizerBefore, p.canvasSizerAfter}},
  };
  for (const auto& [sizer, beforeAfter] : limits) {
    if (sizer == nullptr) continue;
    sizer->itsFirstLimit = beforeAfter.first;
    sizer->SetMinAfter(beforeAfter.second);
  }
}

void PlaceWindows(XDoc* doc, DocWindowPaneSet& p, int32_t w) {
  const DocWindowLayout& L = p.layout;
  const DocInfoRecord& info = doc->itsDocInfo;
  if (L.stored && info.OpenToView_Window_Width > 0) {
    p.window->FitOnScreen(false);
    p.window->MoveWindowTo(static_cast<int32_t>(info.OpenToView_Window_Left),
                           static_cast<int32_t>(info.OpenToView_Window_Top));
    p.window->SizeWindow(L.width, L.height, true, 0, -1, -1);
    if (p.canvasWindow != nullptr) {
      p.window->FitOnScreen(false);
      p.canvasWindow->MoveWindowTo(static_cast<int32_t>(info.OpenToView_GWindow_Left),
                                   static_cast<int32_t>(info.OpenToView_GWindow_Top));
      p.canvasWindow->SizeWindow(static_cast<int32_t>(info.OpenToView_GWindow_Width),
                                 static_cast<int32_t>(info.OpenToView_GWindow_Height), true, 0, -1, -1);
    }
  } else if (gDecorator != nullptr) {
    if (p.canvasWindow != nullptr) {
      gDecorator->StaggerWindow(p.window, 4, 1);
      gDecorator->PlaceRelativeTo(p.canvasWindow, p.window, 0, true);
    } else {
      gDecorator->StaggerWindow(p.window, 1, 1);
    }
  }

  if (p.canvasWindow == nullptr) {
    int32_t placedWidth = 0, placedHeight = 0;
    p.root->GetWindowContentSize(&placedWidth, &placedHeight);
    const int32_t share = LeftColumnShare(placedWidth, w);
    if (share != 0) {
      Grow(p.leftColumn, 0, 0, 0, share);
      Grow(p.pageSizePane, 0, 0, 0, share);
      Grow(p.canvasArea, 0, share, 0, 0);
      p.canvasSizer->Offset(share, 0, true);
    }
    p.canvasSizerBefore = CanvasSizerBeforeLimit(doc->itsPanes.pageSizePane->GetMinimumWidth());
    p.canvasSizerAfter = kCanvasMinimumWidth;
  }

  p.cellsSizerBefore = kLayersMinimumWidth;
  p.cellsSizerAfter = kCellsMinimumWidth;
  const int32_t widening = LayersWidening(Width(p.layersArea));
  if (widening > 0) {
    Grow(p.layersArea, 0, 0, 0, widening);
    Grow(p.layersPart, 0, 0, 0, widening);
    if (info.LayersShown != 0) {
      Grow(p.cellsArea, 0, widening, 0, 0);
      Grow(p.cellsPart, 0, widening, 0, 0);
    }
    p.cellsSizer->Offset(widening, 0, true);
  }
  ApplySizerLimits(p);
}

// A new document's swatches: a copy of the paint list when there is one
// (the palette file is then never opened), else what the palette file
// holds. A file that is not there is passed over without a word, and what
// the reading answers is not looked at: a palette it cannot read leaves the
// list as it was.
void TakeNewDocumentSwatches(XDoc* doc, CFileSystemObject* palette, const CPtrArray<xGradient_or_xColor>* paints) {
  if (paints != nullptr) {
    CopyPaintList(doc->itsSwatches, paints);
  } else if (palette != nullptr && palette->Exists()) {
    CDataFile file(palette);
    (void)ReadSwatchesFromFile(&file, doc->itsSwatches, true);
    file.Close();
  }
}

// With the platform-document option the document is bound to the platform
// document it was opened with, or to a new one; that object takes the
// native file type.
void BindPlatformDocument(XDoc* doc, const DocWindowPaneSet& p, NativeDocumentBridge* platformDocument) {
  if (p.window == nullptr) return;
  if (platformDocument != nullptr)
    doc->AttachNSDocument(platformDocument);
  else
    doc->MakeNSDocument();
  if (NativeDocumentBridge* bound = doc->GetPlatformDocument()) {
    xCFStringHandler type;
    type.SetResString(kDocumentTypeNames, kNativeFileTypeName);
    bound->SetFileType(&type);
  }
}

void BuildPanes(XDoc* doc, DocWindowPaneSet& p, const DocWindowOptions& options, CDataFile* reader,
                CFileSystemObject* palette, const CPtrArray<xGradient_or_xColor>* paints,
                NativeDocumentBridge* platformDocument) {
  p.layout = ComputeDocWindowLayout(doc->itsDocInfo, options.rememberWindowsSize);

  IntRect content;
  SetIntRect(content, 0, 0, p.layout.width, p.layout.height);
  p.window = new CWindow(content, kWindowKindDocument, true, kSizeLimitsMin50, true, doc, kDocWindowStyle);
  if (options.fullScreen) p.window->SetFullScreenBehavior(1);
  p.window->GetContentRect(&content);
  const int32_t w = content.right - content.left, h = content.bottom - content.top;
  if (p.layout.twoWindows == false) p.layout.canvasHeight = h;

  BuildLeftColumn(doc, p, w, h);
  BuildCanvasArea(doc, p, options, h);

  // The document's pane fields that exist so far.
  doc->itsPanes.layersScroll = p.layersScroll;
  doc->itsPanes.cellsScroll = p.cellsScroll;
  doc->itsPanes.canvasWindow = p.canvasWindow;
  doc->itsPanes.canvasArea = p.canvasArea;
  doc->itsPanes.rulers = p.rulers;
  doc->itsPanes.canvas = p.canvas;
  doc->itsPanes.pageSizeHolder = p.leftColumn;
  doc->itsPanes.canvasBackdrops[0] = p.toolPalette;
  doc->itsPanes.canvasBackdrops[1] = p.infoBar;

  ApplyViewState(doc, p);

  // The content. The new window's edited mark agrees with the document.
  // An opened document already holds its colours and layers (read before
  // the window, see bodyRead; the reader is the call site of reading it
  // here); a new document takes its swatches and its first layer.
  doc->UpdateEditorButtonIcon();
  doc->SetDirty(doc->IsDirty(), true, true);
  (void)reader;
  if (reader == nullptr && !options.bodyRead) TakeNewDocumentSwatches(doc, palette, paints);
  // A file holding no layer gets one too: every edit needs a current layer.
  if (reader == nullptr && (!options.bodyRead || doc->itsLayers->GetCount() == 0)) AddFirstLayer(doc);
  // Every element read before the window draws on its canvas and shows in
  // its lists, as elements made from records in the window would.
  for (int32_t i = 1; i <= doc->itsLayers->GetCount(); ++i) {
    doc->itsLayers->GetItem(i)->ForSelfThenEachDependant([doc, &p](XElement* e) {
      e->itsCanvas = p.canvas;
      e->itsCellsPane = doc->itsPanes.cellsPane;
      e->itsLayersList = doc->itsPanes.layersList;
    });
  }
  doc->RefreshViews();

  PlaceWindows(doc, p, w);
  // Beside the document window: a first place while the windows are not
  // yet shown, asked for again once they are (the window manager's border
  // around the document window is allowed for when it is known, see
  // PlaceCanvasWindowOnceFramed).
  int32_t canvasLeft = 0, canvasTop = 0;
  const bool canvasBeside = options.canvasBesideWindow && p.canvasWindow != nullptr && gDecorator != nullptr;
  if (canvasBeside) {
    gDecorator->PlaceRelativeTo(p.canvasWindow, p.window, 0, false);
    IntRect placed;
    p.canvasWindow->GetContentRect(&placed);
    canvasLeft = placed.left;
    canvasTop = placed.top;
  }

  const DocInfoRecord& info = doc->itsDocInfo;
  if (p.layout.stored) {
    p.canvas->ScrollToDocumentPoint(info.OpenToView_Left, info.OpenToView_Top);
    p.canvas->ClampScrollPosition(1, true);
  } else {
    p.canvas->ClampScrollPosition(0, true);
    // A window placed afresh shows its whole page, centred.
    p.canvas->FitPageOnceSized();
  }
  doc->RefreshViews();
  if (options.platformDocument) BindPlatformDocument(doc, p, platformDocument);

  p.window->ShowWindow();
  if (p.canvasWindow != nullptr) p.canvasWindow->ShowWindow();
  // A window manager places a window as it is shown; the stored place is
  // asked for again once it is there.
  if (p.layout.stored && info.OpenToView_Window_Width > 0) {
    p.window->MoveWindowTo(static_cast<int32_t>(info.OpenToView_Window_Left),
                           static_cast<int32_t>(info.OpenToView_Window_Top));
    if (p.canvasWindow != nullptr && !canvasBeside)
      p.canvasWindow->MoveWindowTo(static_cast<int32_t>(info.OpenToView_GWindow_Left),
                                   static_cast<int32_t>(info.OpenToView_GWindow_Top));
  }
  if (canvasBeside) p.canvasWindow->MoveWindowTo(canvasLeft, canvasTop);
  p.window->Select();
}

}  // namespace

DocWindowPaneSet BuildDocumentWindow(XDoc* doc, const DocWindowOptions& options, CDataFile* reader,
                                   CFileSystemObject* palette, const CPtrArray<xGradient_or_xColor>* paints,
                                   NativeDocumentBridge* platformDocument) {
  // Panes kept for an earlier document at this address are stale. The set
  // is the document's from the start: the swatch list's area and the size
  // limits reach the panes through it while the window is being built.
  Registry().erase(doc);
  DocWindowPaneSet& p = Registry()[doc];
  try {
    BuildPanes(doc, p, options, reader, palette, paints, platformDocument);
  } catch (...) {
    Registry().erase(doc);
    throw;
  }
  return p;
}

void TitleCanvasWindow(XDoc* doc) {
  DocWindowPaneSet* p = FindDocumentWindowPanes(doc);
  if (p == nullptr || p->window == nullptr || p->canvasWindow == nullptr) return;
  xCFStringHandler title;
  p->window->GetTitle(&title);
  title.AppendResString(kWordSeparatorList, kWordSeparator);
  title.AppendResString(kCanvasWindowTitleList, kCanvasWindowTitle);
  p->canvasWindow->SetTitle(&title);
}

DocWindowPaneSet* FindDocumentWindowPanes(const XDoc* document) {
  auto it = Registry().find(document);
  if (it == Registry().end()) return nullptr;
  // The document still holds these panes (its pane fields are cleared when
  // its window goes; a later document at the same address has others). The
  // entry stays: a window being built holds it until its canvas is made.
  if (document->itsPanes.canvas != it->second.canvas) return nullptr;
  return &it->second;
}

void ForgetDocumentWindowPanes(const XDoc* document) { Registry().erase(document); }

namespace {
void PlaceCanvasWindowOnceFramed(XDoc* doc);
}  // namespace

void RebuildDocumentWindows(XDoc* doc, bool own) {
  DocWindowPaneSet* found = FindDocumentWindowPanes(doc);
  if (found == nullptr || found->canvas == nullptr || own == (found->canvasWindow != nullptr)) return;
  doc->WaitUntilIdle();
  const DocWindowPaneSet old = *found;
  // The view carries over: the zoom and the point at the top left.
  double left = 0, top = 0;
  old.canvas->GetVisibleDocumentRect(&left, &top, nullptr, nullptr);
  doc->itsDocInfo.PageZoom = old.canvas->GetZoom();
  doc->itsDocInfo.TwoWindowsOn = own ? 1 : 0;
  // The windows made again keep the document window's title.
  xCFStringHandler title;
  old.window->GetTitle(&title);
  CDirector* canvasDirector = old.canvasWindow != nullptr ? old.canvasWindow->GetDirector() : nullptr;
  ForgetDocumentWindowPanes(doc);
  doc->DetachWindowPanes();
  // The canvas window goes with its director, then the document window.
  if (canvasDirector != nullptr && canvasDirector != doc)
    delete canvasDirector;
  else
    delete old.canvasWindow;
  delete old.window;
  // The wait asked the jobs to stop; with the old panes gone they may work
  // again, or the new canvas would never recalculate or draw until the
  // next edit ended a change.
  doc->SetStopFlag(0);
  DocWindowOptions options;
  options.bodyRead = true;
  options.canvasBesideWindow = own;
  const DocWindowPaneSet made = BuildDocumentWindow(doc, options, nullptr, nullptr);
  CFileSystemObject* file = doc->GetFile();
  if (file != nullptr)
    made.window->SetTitleFrom(file, true);
  else
    made.window->SetTitle(&title);
  made.canvas->ScrollToDocumentPoint(left, top);
  made.canvas->ClampScrollPosition(1, true);
  doc->MarkAllLayersForRecalc();
  doc->RefreshViews();
  if (made.canvasWindow != nullptr) {
    // The canvas's own window: the document's title and the word for the
    // drawing (placed beside the document window by the building).
    TitleCanvasWindow(doc);
    if (file != nullptr) made.canvasWindow->SetRepresentedFile(file);
    PlaceCanvasWindowOnceFramed(doc);
  }
  made.window->Select();
}

namespace {

struct PendingPlacements {
  XEventTimer timer{false};
  std::vector<std::pair<XDoc*, bool>> documents;
};

PendingPlacements& Pending() {
  // Made once and kept to the end of the process.
  static auto* pending = new PendingPlacements;
  return *pending;
}

bool IsOpenDocument(const XDoc* doc) {
  CPtrArray<CDirector>* directors = gApplication != nullptr ? gApplication->GetDirectorList() : nullptr;
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (directors->GetItem(i) == doc) return true;
  return false;
}

// The document window's frame is known only once the window manager has
// put its border around the shown window: until then the frame is the
// content's, and a window placed beside it would overlap the border. The
// canvas's window is placed beside it again once the border is there (or
// after a second without one: a window manager that draws none).
struct FramedPlacement {
  XEventTimer timer{false};
  XDoc* doc = nullptr;
  int32_t ticks = 0;
};
constexpr double kFramedPlacementInterval = 0.05;
constexpr int32_t kFramedPlacementTicks = 20;

FramedPlacement& Framed() {
  // Made once and kept to the end of the process.
  static auto* framed = new FramedPlacement;
  return *framed;
}

void RunFramedPlacement(void*, int32_t, XEventTimer*) {
  FramedPlacement& f = Framed();
  DocWindowPaneSet* p = f.doc != nullptr && IsOpenDocument(f.doc) ? FindDocumentWindowPanes(f.doc) : nullptr;
  if (p == nullptr || p->window == nullptr || p->canvasWindow == nullptr || gDecorator == nullptr) {
    f.timer.Stop();
    f.doc = nullptr;
    return;
  }
  IntPoint border{0, 0};
  p->window->GetFrameInsetSize(&border);
  if (border.h == 0 && border.v == 0 && ++f.ticks < kFramedPlacementTicks) return;
  gDecorator->PlaceRelativeTo(p->canvasWindow, p->window, 0, false);
  f.timer.Stop();
  f.doc = nullptr;
}

void PlaceCanvasWindowOnceFramed(XDoc* doc) {
  FramedPlacement& f = Framed();
  f.doc = doc;
  f.ticks = 0;
  f.timer.SetCallback(nullptr, &RunFramedPlacement, 0);
  f.timer.Install(0, kFramedPlacementInterval, kFramedPlacementInterval);
}

void RunPlacements(void*, int32_t, XEventTimer*) {
  const std::vector<std::pair<XDoc*, bool>> documents = std::move(Pending().documents);
  Pending().documents.clear();
  for (const auto& [doc, own] : documents)
    if (IsOpenDocument(doc)) RebuildDocumentWindows(doc, own);
}

}  // namespace

void PlaceCanvasWindow(XDoc* doc, bool own) {
  DocWindowPaneSet* found = FindDocumentWindowPanes(doc);
  if (found == nullptr || found->canvas == nullptr || own == (found->canvasWindow != nullptr)) return;
  PendingPlacements& pending = Pending();
  pending.documents.emplace_back(doc, own);
  pending.timer.SetCallback(nullptr, &RunPlacements, 0);
  pending.timer.Install(0, 0, -1);
}

}  // namespace docwindow
