#pragma once
// XDoc: one open drawing with its page set-up, its layers of elements, its
// selection, its undo and redo stacks, its swatch list, its window and panes,
// its tools and readouts, and the timers and flags of its background jobs. It
// is the command target above the canvas and the panes of its window; what
// it does not handle goes on to the application.
//
// Four bases: CDocument (the framework's document director), the swatch list
// (XColorsDoc_MixIn), the receiver of dropped and opened files
// (XFileReceiver) and the sheets and panels (XDocNavigation).
//
// The window is not built by the constructor: a new or opened document builds
// it once its information is read. Until a window exists every pane pointer
// is null, and every operation that draws or updates a pane tests it.
//
// The virtual operations follow the document's table order; the operations of
// parts not built yet stand as "To come" comments at their places.
#include <atomic>
#include <cstdint>

#include "colour/SwatchList.h"
#include "document/DocInfoRecord.h"
#include "elements/EffectivePaint.h"
#include "framework/DocNavigation.h"
#include "framework/Document.h"
#include "framework/OpenFileType.h"
#include "geometry/BoundsRect.h"

template <class T>
class CPtrArray;
class CPane;
class CScrollPane;
class CView;
class CWindow;
class XArrowPopupPane;
class XDialogTextWButton;
class XDoc;
class XDocSetup;
class XDocSizeDPane;
class XElement;
class XEventTimer;
class XGPane;
class XGodFather;
class XGradientPane;
class XIconTextButton;
class XLayersList;
class XPane;
class XPlacardIconButton;
class XRulerScrollPane;
class XSPane;
class XSimpleCGLine;
class XSizer;
class XThumbnailCGImage;
class XUndoObject;
class XWaitSheetDirector;
class xColorObj;
class xGradientObj;

// The document's background jobs.
using DocJobKind = int32_t;
inline constexpr DocJobKind kJobCanvasCache = 1;
inline constexpr DocJobKind kJobSelectionCache = 2;
inline constexpr DocJobKind kJobOverlayCache = 3;
inline constexpr DocJobKind kJobThumbnails = 4;
inline constexpr DocJobKind kJobPreviewImage = 5;
inline constexpr DocJobKind kJobRecalcAll = 6;
inline constexpr DocJobKind kJobExport = 7;
inline constexpr int32_t kDocJobCount = 7;
inline constexpr int32_t kStoppableJobCount = 6;  // jobs 1 to 6 take stop requests

// Canvas tools.
using XGCanvasTool = int32_t;
inline constexpr XGCanvasTool kToolSelect = 1;
inline constexpr XGCanvasTool kToolMeasure = 2;
inline constexpr XGCanvasTool kToolZoom = 3;
inline constexpr XGCanvasTool kToolHand = 4;
// The tools of the document's 24 tool buttons, in button order: zoom,
// measure, hand, select, the two parameter-handle tools, the drawing tools,
// the cut tools, the line set, refraction font and screen tools, and the
// transform tools.
inline constexpr int32_t kToolButtonCount = 24;
inline constexpr XGCanvasTool kToolButtonOrder[kToolButtonCount] = {3,  2,  4,  1,  5,  6,  11, 12, 13, 14, 16, 18,
                                                                    31, 32, 33, 34, 37, 41, 42, 43, 21, 22, 23, 24};

// Zoom limits in per cent.
inline constexpr double kMinimumZoom = 3.125;
inline constexpr double kMaximumZoom = 64000;

// Timers of a document are parked at this delay while idle.
inline constexpr double kParkedTimerDelay = 86400;

// The export formats of the save panel's accessory: format number (the
// index), the command of its pop-up item and the item of its file-name
// extension in the extensions list.
struct ExportFormatEntry {
  int32_t command;
  int32_t extensionItem;
};
inline constexpr int32_t kExportFormatCount = 7;
inline constexpr ExportFormatEntry kExportFormats[kExportFormatCount] = {
    {30001, 11},  // 0 Illustrator
    {30002, 7},   // 1 PDF
    {30003, 3},   // 2 TIFF
    {30004, 25},  // 3 JPEG
    {30005, 39},  // 4 JPEG 2000
    {30006, 19},  // 5 PNG
    {30007, 29},  // 6 BMP
};
inline constexpr int32_t kExtensionsList = 3008;
inline constexpr int32_t kPanelTextsList = 2007;
inline constexpr int32_t kExportFormatTitleItem = 33;
// The save panel's sheet kind and the request id of an export.
inline constexpr int32_t kSheetKindSavePanel = 1;
inline constexpr int32_t kExportRequestId = 11;

// The buttons of the document window's button bar, by their commands; the
// pair 1003 and 1004 stands twice, for elements in general and for paths.
inline constexpr int32_t kBarButtonCount = 22;
inline constexpr int32_t kBarButtonCommands[kBarButtonCount] = {5003, 5,    501,  1501, 1031, 1020, 1008, 1070,
                                                                1801, 1802, 1803, 1003, 1004, 1001, 1002, 1069,
                                                                1003, 1004, 1101, 1201, 1203, 1204};
// The fit buttons: commands 5201, 5202, 5203, 5205 and 5206.
inline constexpr int32_t kFitButtonCount = 5;

// The panes and controls of the document's window. The window owns them; the
// document only points at them (null while there is no window).
struct DocWindowPanes {
  XDocSizeDPane* pageSizePane;
  XPane* pageSizeHolder;
  XGradientPane* sideBackdrop;
  XPane* sidePanes[4];
  XArrowPopupPane* layersActionPopup;  // commands 1503 to 1506
  CScrollPane* layersScroll;
  XLayersList* layersList;
  XPlacardIconButton* layersShowButton;  // command 4203
  XPane* cellsHolder;
  XGradientPane* cellsBackdrop;
  CScrollPane* cellsScroll;
  XSPane* cellsPane;
  XIconTextButton* barButtons[kBarButtonCount];  // by kBarButtonCommands
  XSizer* swatchSizer;
  XSimpleCGLine* separatorLine;
  XSizer* cellsSizer;
  XSizer* canvasSizer;
  // The canvas's window of its own (only while the canvas has one).
  CWindow* canvasWindow;
  XPane* canvasArea;
  XRulerScrollPane* rulers;
  XGPane* canvas;
  XGradientPane* canvasBackdrops[2];
  XIconTextButton* zoomOutButton;  // command 5002
  XDialogTextWButton* zoomField;
  XArrowPopupPane* zoomPopup;  // items 5102 to 5128
  XIconTextButton* zoomInButton;  // command 5001
  XIconTextButton* fitButtons[kFitButtonCount];
  XIconTextButton* previewButton;  // command 5208
  XIconTextButton* toolButtons[kToolButtonCount];  // by kToolButtonOrder
};

// One readout of the information bar: two text fields and the values last
// shown in them (a field is rewritten only when its value changes).
struct DocReadout {
  CPane* firstField = nullptr;
  CPane* secondField = nullptr;
  double first = 0;
  double second = 0;
};

// The elements' questions about the document's swatches, answered through
// its swatch list.
class DocSwatchDocument final : public SwatchDocument {
 public:
  explicit DocSwatchDocument(XDoc* document) : itsDocument(document) {}
  bool HasColorList() const override;
  const xGradient_or_xColor* FindSwatchEqualTo(const xGradient_or_xColor* paint) const override;
  const xGradient_or_xColor* FindSwatchNamed(const xCFStringHandler* name) const override;
  void MakeUniqueSwatchName(xGradient_or_xColor* paint) const override;
  // A copy with the paint's name at the end of the swatches; its 1-based
  // place in the list shown.
  int32_t AppendSwatch(const xGradient_or_xColor* paint) override;
  void RecordUndoForElement(XElement* element, int32_t undoKind, int32_t textList, int32_t textItem) override;
  void RecordSwatchUndoAt(const xGradient_or_xColor* swatch, int32_t code, int32_t index, int32_t value,
                          int32_t textList, int32_t textItem) override;

 private:
  XDoc* itsDocument;
};

class XDoc : public CDocument, public XColorsDoc_MixIn, public XFileReceiver, public XDocNavigation {
  SPIRELLE_CLASS_INFO
 public:
  // The bases, then the fields: a default page set-up, then a copy of the
  // one given; the document information's defaults; the application state's
  // tool; empty layer and selection lists; empty undo and redo stacks; the
  // zoom limits; not dirty; the five timers, four parked and the wait-sheet
  // timer stopped.
  explicit XDoc(const XDocSetup* setup = nullptr);
  // The timers, the preview image and the exported file; the selection list
  // (not its elements); every layer with the list; the used-colour lists;
  // the undo and redo stacks; the page set-up. Then the bases.
  ~XDoc() override;

  // -------------------------------------------------------------------------
  // Operations added by the document, in slot order.

  // When the window goes away (only with a canvas): every layer's elements
  // forget the canvas, and every pane pointer becomes null.
  virtual void DetachWindowPanes();
  // New empty used-colour and used-gradient lists (the old ones deleted).
  virtual void ResetUsedColorLists();
  // Deletes both lists with their entries; both become null.
  virtual void DeleteUsedColorLists();

  // To come (window state): ShowZoom, ZoomCanvas.
  // To come (native file): SetDocumentTitle, SetFileObject.
  // To come (window state): CanPaste, GetPageColor, GetTool, SetTool, HighlightToolButton, ShowPositionReadout,
  //   ShowSizeReadout, ShowLengthReadout, ShowAngleReadout.
  // To come (selection): GetFirstSelected, GetSelectedAt, GetSelectedStripeElement, GetSelectedRefractionStripe,
  //   GetSelectedScreenDotType, SelectOnly, SelectSecond, AddToSelection, Deselect, SelectNone, SelectElements,
  //   ClearSelection, KeepFirstSelected, IsSingleSelection, IsPairSelection, IsSelected, IsSecondarySelected,
  //   IsRelatedToSelection, InspectSelection.
  // To come (panel requests): UpdateEditorButtonIcon.
  // To come (selection): SortSelection, GetLinkModeWith, GetStripeLinkMode, GetImageMergeLinkMode,
  //   ToggleImageException, ToggleImageReference, ToggleKeyObject, SetContainerMask, SetKeyObject.
  // To come (services over all layers): CheckAllLayers.
  // To come (undo): ClearUndoStack, ClearRedoStack, ForgetElementInUndo, Undo, Redo.
  // To come (page set-up change): OnPageSizePaneChanged, ApplyPageSetup, ChangePageSetup.
  // To come (structural undo): UndoElementState, UndoInsertRemove, UndoReparent, UndoSplit, RedoSplit, UndoJoin,
  //   RedoJoin, UndoContainerBatch, RedoContainerBatch, UndoLayerMove, RedoLayerMove, UndoLayerMoveBatch,
  //   RedoLayerMoveGroup, UndoLayerMoveGroup, RedoLayerMoveBatch.
  // To come (undo): UndoSwatchRemoval, RedoSwatchRemoval, UndoType38Batch, RedoType38Batch, UndoSwatchEdit,
  //   RestoreSwatch, ReplaceElementInUndo, RecordUndoSimple, RecordUndoWithInts, RecordUndoForElement, RecordUndo.
  // To come (element creation): CreateBaseInRect, NewBaseElement, NewCurveElement, NewTextOnCurve,
  //   BuildPathsFromSelection, NewCompoundFromSelection, NewTextObject, NewLineSet, CreateLineSetInRect,
  //   NewRefractionFont, CreateRefractionFontInRect, NewScreenObject, CreateScreenObjectInRect, CreateCutInRect,
  //   CanRemoveElement, CanWrapSelection, CanWrapSelection2, WrapSelection, UngroupContainer, DeleteContainer,
  //   DuplicateContainer.
  // To come (element editing): CopyElementToLayer.
  // To come (change marking): MarkChangedAndSelect, RecalcLinkedChain, CommitInspectorAndMarkChanged,
  //   MarkChangedAndInspect, MarkChangedWithImages, RedrawElementNow, SetCurrentLayer, HitTestLayer,
  //   RefreshElementLayer, RefreshLayersList.
  // To come (layer operations): NewLayer, DuplicateLayer, DeleteCurrentLayer, MergeLayerWithNeighbour,
  //   MergeAllLayers.
  // To come (colour operations): NewSwatchFromMixer, CopySelectedSwatch, DeleteSelectedSwatch,
  //   StoreMixerPaintAsSwatch, ConvertSwatchToSpot, ConvertSwatchToProcess, RemoveUnusedSwatches,
  //   AddUsedPaintsToSwatches, IsSwatchUsed, FindSwatchUse, GetUsedProcessPlates, CollectUsedSpotColors.
  // To come (vector output): WriteCustomColorsComment.
  // To come (colour operations): AddGradientReplacementSpots, CollectUsedGradients.
  // To come (element editing): DeleteElement.
  // To come (layer operations): ReleaseSelectedElement.
  // To come (element editing): SetAncestor, SetAncestor2, SwapAncestors, SetDirective, ChangeStackingOrder,
  //   DuplicateSelection, JoinElements, SplitElement.

  // Does nothing.
  virtual void ReservedEditHook();

  // To come (change marking): ClickSelect, UpdateDependents, MakePrimarySelection, RefreshViews,
  //   RefreshLayersAndSwatches.
  // To come (native file): InitNewDocument, OpenFromFile.
  // To come (window building): BuildWindow.
  // To come (native file): InsertLayerRecords, ReadBody, StoreWindowState, WriteBody, WriteLayerElements,
  //   InsertImportedPaths, HandleCommand12203, WriteFile, SaveCopyTo, ClosePreviewWindow, UpdatePreviewWindow,
  //   ForwardToPreviewWindow, PlaceFile.
  // To come (vector output): PrepareExportName, CopyCurveToClipboard, ExportToFile, WriteIllustratorFile,
  //   WritePDFFile, WriteImageFile.
  // To come (native file): PasteIllustratorClipboard.
  // To come (vector output): WriteIllustratorHeader, WriteIllustratorGradients, WriteIllustratorPalette,
  //   WritePDFDocument, WritePDFShadingColors, WritePDFContent.
  // To come (layer operations): HasLayerMatching, CountLayers, GetLayerFlagsString.
  // To come (services over all layers): MarkAllLayersForRecalc, RecalcBounds, GetBounds, GetBoundsSize.
  // To come (list rows): GetRowTop, GetItemAtRowY, GetItemAtRowPoint, DrawVisibleLayerRows.
  // To come (services over all layers): AnyLayerCacheDirty, RefreshLayerSelection, AnyLayerNeedsUpdate,
  //   GetSelectionContext, UpdateAllSummaries, InvalidateAllLayerImages, DropLayerCaches.
  // To come (layer output): WriteLayersIllustrator, WriteLayersPDFProperties, WriteLayersPDF.
  // To come (layer operations): MakeLayerCopyName, MakeNewLayerName, FindLayerByName, GetLayerBefore,
  //   GetLayerAfter, InsertLayerBefore, InsertLayerAfter, HasLayer.
  // To come (services over all layers): HitLayerAt, HitPathParameterAt.
  // To come (list rows): GetRowPartRect, HitRowPart4, HitRowPart5, HitRowPart6, BeginLayerNameEdit,
  //   GetCellPartRect, HitElementInCurrentLayer, GetCellOrigin, HitCellPaintSwatch.
  // To come (services over all layers): RenumberAllLayers, AllLayerPreviewsReady, AnyThumbnailOutdated.
  // To come (panel requests): ReceiveFile (the file receiver's entry), UpdatePaintPanels.
  // To come (colour operations): ReportNameInUse, AddColorFromPanel, OnSwatchPaneExpanded,
  //   OnSwatchPaneCollapsed, GetSwatchPaneHeight, ReplaceSwatchEverywhere (the swatch list's hooks).
  // To come (undo): RecordSwatchUndo (the swatch list's hook).
  // To come (colour operations): ApplySwatchToSelection (the swatch list's UpdateSwatchUses),
  //   CreateContextualPopup, BuildSwatchContextMenu.

  // The answers of the revert and save-changes questions: revert (8)
  // reverts; save (6) saves, and a failed save clears the deferred action so
  // that the close does not go on.
  void RevertAnswered(int32_t answer) override;
  void SaveChangesAnswered(int32_t answer) override;
  // After the save-changes sheet: while an export job runs the deferral
  // timer is made and the answer is false; otherwise the document closes
  // (CloseDocument) and the answer is true.
  bool ProceedAfterSheet() override;

  // To come (panel requests): OpenChosenFile, PrepareOpenRequest.

  // The document's file name (or window title).
  void GetProposedFileName(xCFStringHandler* name) override;
  // The document window for alerts (kinds 4 and 5) and for the save and
  // folder panels of requests 1, 2 and 11 (kinds 1 and 2), unless the canvas
  // has a window of its own; null otherwise (the panel opens as a window).
  CWindow* GetSheetParentWindow(int32_t kind, int32_t requestId) override;
  // Only for the save panel of an export (kind 1, request 11) while it is
  // open: the export format becomes the application state's last one (0
  // when that is not a format), the panel gets the accessory with the format
  // pop-up and the format's extension. Null otherwise.
  CView* GetAccessoryView(int32_t kind, int32_t requestId) override;

  // To come (background jobs): ScheduleCanvasRefresh, OnCanvasRefreshTimer, GetCanvasRefreshMode,
  //   RequestThumbnailJob, OnThumbnailJobTimer, HasPreviewImage, RequestPreviewIfIdle, RequestPreviewJob,
  //   OnPreviewJobTimer, BeginChange, EndChange, IsChangeInProgress, StartCanvasJob, WaitCanvasJob,
  //   IsCanvasJobBusy, StartSelectionJob, WaitSelectionJob, IsSelectionJobBusy, StartOverlayJob, WaitOverlayJob,
  //   IsOverlayJobBusy, StartThumbnailJob, WaitThumbnailJob, IsThumbnailJobBusy, StartPreviewJob, WaitPreviewJob,
  //   IsPreviewJobBusy, StartRecalcJob, WaitRecalcJob, IsRecalcJobBusy, StartExportJob, IsExportJobBusy,
  //   BeginEndWaitSheet, UpdateWaitSheet.

  // -------------------------------------------------------------------------
  // Overrides of the framework's operations, in slot order.

  // To come (commands): DoKeyDown, DoCommand. To come (menu enabling): UpdateMenus.

  // A click in a view other than the canvas ends the canvas's tracking; then
  // the chain's handling.
  void ViewClicked(CView* view, uint8_t contextual) override;
  // Registers the document's drag types with its window, in order: dropped
  // files, converted path names, element cells, elements, layers, paints and
  // colours. Nothing for a null window. (Called by the window once the
  // framework's windows exist.)
  virtual void PrepareWindow(CWindow* window);
  // The canvas's own window follows the document window's activation.
  void WindowActivated() override;
  // Nothing (0) while the canvas's own window is the key window; otherwise
  // the canvas stops tracking, the framework's handling runs, and the
  // canvas's own window is marked inactive.
  int32_t WindowDeactivated() override;
  // The canvas stops tracking. Unless told to close without asking, a
  // changed document asks to save its changes and answers that question's
  // result, whether or not its file is locked; otherwise it closes and
  // answers kCloseDocumentClosed.
  int32_t Close(bool quitting, bool closeWithoutAsking) override;
  // Nothing is marked while the file is locked. The platform's document
  // object keeps the window's edited mark when bound; the canvas's own window
  // follows the mark.
  using CDocument::SetDirty;
  void SetDirty(bool dirty, bool updateWindow, bool updateChangeCount) override;
  // A sheet of the document's navigation, or one on the canvas's own window,
  // or the framework's answer.
  bool HasSheet() override;
  // A save, open or alert sheet is pending.
  virtual bool IsNavigationBusy();
  // Waits for the background work, forgets the selection, closes the
  // canvas's own window, then deletes the document.
  bool CloseDocument() override;
  // Brings the window (and the canvas's own) forward, then asks whether to
  // save (kind 1 with a file, 2 without, as a sheet when possible).
  int32_t AskToSave(bool quitting) override;
  void AskToRevert() override;

  // To come (background jobs): IsBusy.
  // To come (native file): Duplicate, PrepareSavePanel, Save, SaveAs, Revert, WriteToFile, SaveToURL.

  // The elements' questions about the document's swatches.
  SwatchDocument* GetSwatchDocument() { return &itsSwatchDocument; }

  // -------------------------------------------------------------------------
  // Fields, in order after the bases.

  int32_t itsExportFormat = 0;  // 0 to 6, chosen in the export accessory
  XDocSetup* itsDocSetup = nullptr;  // owned
  DocInfoRecord itsDocInfo{};
  DocWindowPanes itsPanes{};
  XGCanvasTool itsTool = kToolSelect;
  DocReadout itsPositionReadout;  // x and y
  DocReadout itsSizeReadout;      // width and height
  DocReadout itsLengthAngleReadout;
  xBoundsRect itsBounds{1, 1, -1, -1};  // painted bounds of the visible layers
  XGodFather* itsLayerInNameEdit = nullptr;
  XGodFather* itsCurrentLayer = nullptr;
  CPtrArray<XGodFather>* itsLayers = nullptr;       // owned with its layers; item 1 the bottom layer
  CPtrArray<XElement>* itsSelection = nullptr;      // owned, not its elements; item 1 the primary selection
  CPtrArray<XUndoObject>* itsUndoStack = nullptr;   // owned with its records
  CPtrArray<XUndoObject>* itsRedoStack = nullptr;   // owned with its records
  double itsMinZoom = kMinimumZoom;
  double itsMaxZoom = kMaximumZoom;
  CPtrArray<xColorObj>* itsUsedColors = nullptr;        // owned with its colours, during an export
  CPtrArray<xGradientObj>* itsUsedGradients = nullptr;  // owned with its gradients
  int32_t itsChangeInProgress = 0;
  // Polled across threads: set by the starter or a waiter, cleared by the
  // worker.
  std::atomic<int32_t> itsJobBusy[kDocJobCount] = {};
  std::atomic<int32_t> itsJobStop[kStoppableJobCount] = {};
  XEventTimer* itsRefreshTimer = nullptr;  // owned
  int32_t itsRefreshMode = 0;
  XEventTimer* itsThumbnailJobTimer = nullptr;  // owned
  int32_t itsThumbnailJobRequested = 0;
  XEventTimer* itsThumbnailWatchTimer = nullptr;  // owned
  CWindow* itsPreviewWindow = nullptr;
  XThumbnailCGImage* itsPreviewImage = nullptr;  // owned
  XEventTimer* itsPreviewJobTimer = nullptr;     // owned
  int32_t itsPreviewJobRequested = 0;
  std::atomic<int32_t> itsExportRunning{0};  // an export to a file runs (job 7) until its result is handled
  XWaitSheetDirector* itsWaitSheet = nullptr;
  XEventTimer* itsWaitSheetTimer = nullptr;  // owned
  int32_t itsWaitSheetNesting = 0;
  // Left by the export for the wait sheet.
  std::atomic<int32_t> itsExportFinished{0};
  int32_t itsExportResult = 0;
  int32_t itsExportType = 0;
  CFileSystemObject* itsExportedFile = nullptr;  // owned

 private:
  DocSwatchDocument itsSwatchDocument{this};
};

// The callbacks of the document's timers (user data: the document; nothing
// for none). The refresh, thumbnail-job, preview-job and wait-sheet timers
// call their operation of the background jobs; the thumbnail watch checks the
// thumbnails every 0.5 s once armed.
void DocTimerRefreshCallback(void* document, int32_t tag, XEventTimer* timer);
void DocTimerThumbnailCallback(void* document, int32_t tag, XEventTimer* timer);
void DocTimerThumbnailWatch(void* document, int32_t tag, XEventTimer* timer);
void DocTimerPreviewCallback(void* document, int32_t tag, XEventTimer* timer);
void DocTimerWaitSheetCallback(void* document, int32_t tag, XEventTimer* timer);

// What the document asks of the application shell: told when a document
// window goes away. The shell installs it; until then nothing is told.
struct DocumentShellServices {
  void (*ForgetDocumentWindow)(CWindow* window) = nullptr;
};
// Installs the members that are not null.
void InstallDocumentShellServices(const DocumentShellServices& services);
