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
// The virtual operations follow the document's table order. Where one of that
// order is done elsewhere (a free function of the floor that can do it,
// reached through the services declared here, or a pane's own member), a
// comment at its place says where.
#include <atomic>
#include <cstdint>

#include "colour/SwatchList.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "document/CanvasJob.h"
#include "document/DocMenuStates.h"
#include "document/DocInfoRecord.h"
#include "document/ExportCodes.h"
#include "elements/EffectivePaint.h"
#include "elements/Marks.h"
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
class ElementReplacements;
class XDoc;
class XDocSetup;
class XDocSizeDPane;
class XDocIconPane;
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
class XRefractionFontStripe;
class XScreenDotType;
class XWaitSheetDirector;
class xColorObj;
struct EventModifiers;
struct KeyEventRecord;
enum class CanvasSwitch : int32_t;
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
inline constexpr XGCanvasTool kToolParameterHandles = 5;
inline constexpr XGCanvasTool kToolPathHandles = 6;
inline constexpr XGCanvasTool kToolNewPath = 16;
inline constexpr XGCanvasTool kToolEditPath = 17;
inline constexpr XGCanvasTool kToolSplitPath = 18;
// The transform tools: each drags the element's real transform (or, for the
// last, its transform centre) by the bounding handles placed for it.
inline constexpr XGCanvasTool kToolScale = 21;
inline constexpr XGCanvasTool kToolSkew = 22;
inline constexpr XGCanvasTool kToolRotate = 23;
inline constexpr XGCanvasTool kToolMove = 24;
inline constexpr XGCanvasTool kToolTransformCentre = 25;
constexpr bool IsTransformTool(XGCanvasTool tool) { return tool >= kToolScale && tool <= kToolTransformCentre; }
// The transform tools whose handles are the element's bounds (all but the
// transform centre's).
constexpr bool IsBoundsTransformTool(XGCanvasTool tool) { return tool >= kToolScale && tool <= kToolMove; }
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

// The thread kinds of the document's jobs (canvas jobs and the
// recalculation user-interactive, the others user-initiated).
inline constexpr int32_t kDocJobThreadKinds[kDocJobCount] = {1, 1, 1, 2, 2, 3, 2};
// The busy flag of a running job.
inline constexpr int32_t kJobRunning = 2;

// Canvas refresh modes: none pending, a refresh pending, continuous refresh.
inline constexpr int32_t kRefreshNone = 0;
inline constexpr int32_t kRefreshPending = 1;
inline constexpr int32_t kRefreshContinuous = 2;

// What BeginChange answers: 1 a layer needs an update, 2 a layer cache is
// dirty, 0 neither.
inline constexpr int32_t kChangeStateClean = 0;
inline constexpr int32_t kChangeStateNeedsUpdate = 1;
inline constexpr int32_t kChangeStateCacheDirty = 2;

// The refresh kinds EndChange takes: no redraw, a redraw of what changed, a
// full redraw (also every kind above 4), a full redraw after a change that
// left work, a redraw of canvas kind 3.
inline constexpr int32_t kChangeRefreshNone = 0;
inline constexpr int32_t kChangeRefreshChanged = 1;
inline constexpr int32_t kChangeRefreshFull = 2;
inline constexpr int32_t kChangeRefreshAfterWork = 3;
inline constexpr int32_t kChangeRefreshCanvasFull = 4;
// The kinds (0 to 3) with which the canvas marks its document layer for
// redrawing (DocCanvasSide::InvalidateDocumentLayer, the recalculation job):
// nothing now, what changed, later, everything.
inline constexpr int32_t kCanvasKindNone = 0;
inline constexpr int32_t kCanvasKindChanged = 1;
inline constexpr int32_t kCanvasKindLater = 2;
inline constexpr int32_t kCanvasKindFull = 3;

// Link modes between the primary selection and another element.
inline constexpr int32_t kLinkNone = 0;
inline constexpr int32_t kLinkAddImageException = 1;
inline constexpr int32_t kLinkRemoveImageException = 2;
inline constexpr int32_t kLinkStripeMaskIs = 3;
inline constexpr int32_t kLinkStripeMaskCan = 4;
inline constexpr int32_t kLinkMergeKeyObject = 5;
inline constexpr int32_t kLinkMergeImage = 6;
inline constexpr int32_t kLinkImageDrawnAfter = 7;

// The names of document steps (list 2022) this part of the document records,
// and the texts of the wait sheet.
inline constexpr int32_t kDocStepNames = 2022;
inline constexpr int32_t kStepImageLink = 105;           // image exception and image reference
inline constexpr int32_t kStepMaskOther = 106;           // clipping mask of another mode
inline constexpr int32_t kStepMaskModes[3] = {107, 108, 118};  // clipping mask modes 1 to 3
inline constexpr int32_t kStepKeyObject = 117;
inline constexpr int32_t kWaitMessage = 83;    // and 85 for the detail; 84 and 86 for requests 2 and 3
// Undo kinds recorded here.
inline constexpr int32_t kUndoImageException = 39;
inline constexpr int32_t kUndoClippingMask = 40;
inline constexpr int32_t kUndoKeyObject = 41;
inline constexpr int32_t kUndoImageReference = 42;

// The export formats of the save panel's accessory: format number (the
// index), the command of its pop-up item, the item of its file-name
// extension in the extensions list and of a second extension a typed name
// may name it by (0 none; both compared without case).
struct ExportFormatEntry {
  int32_t command;
  int32_t extensionItem;
  int32_t otherExtensionItem;
};
inline constexpr int32_t kExportFormatCount = kExportBMP + 1;
inline constexpr ExportFormatEntry kExportFormats[kExportFormatCount] = {
    {30001, 11, 9},   // 0 Illustrator (an Illustrator 8 EPS file: "eps" names it too)
    {30002, 7, 0},    // 1 PDF
    {30003, 3, 4},    // 2 TIFF ("tiff")
    {30004, 25, 26},  // 3 JPEG ("jpeg")
    {30005, 39, 0},   // 4 JPEG 2000
    {30006, 19, 0},   // 5 PNG
    {30007, 29, 0},   // 6 BMP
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
  // The document icon pane: the page thumbnail and the frame of the view.
  XDocIconPane* iconPane;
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

// The element walks record their member steps through this.
class DocMarksUndo final : public MarksUndoDocument {
 public:
  explicit DocMarksUndo(XDoc* document) : itsDocument(document) {}
  void RecordUndoWithInts(XElement* element, int32_t undoKind, int32_t textList, int32_t textItem, XElement* same,
                          int32_t zero, int32_t position, int32_t zero2, int32_t zero3) override;
  int32_t HasLayer(const XElement* layer) const override;

 private:
  XDoc* itsDocument;
};

// The containers of XDoc::WrapSelection.
inline constexpr int32_t kWrapGroup = 0;
inline constexpr int32_t kWrapCut = 1;          // the cut's default kind
inline constexpr int32_t kWrapFrameCut = 2;     // kind 3203
inline constexpr int32_t kWrapLineCut = 3;      // kind 3002
inline constexpr int32_t kWrapImageGroup = 4;
inline constexpr int32_t kWrapImageMerge = 5;

// The layers' flags text: at most this many digits, and the buffer that
// holds them with the closing 0.
inline constexpr int32_t kLayerFlagsMaxDigits = 255;
inline constexpr int32_t kLayerFlagsBufferSize = kLayerFlagsMaxDigits + 1;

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

  // Window state (DocWindowState.cpp).
  //
  // The zoom field takes the zoom limits and shows the zoom; the zoom pop-up
  // chooses the preset equal to it, or shows it with no item chosen.
  virtual void ShowZoom(double zoom);
  // Nothing without a canvas; otherwise the zoom, raised to the minimum and
  // lowered to the maximum, is applied keeping the document point (when
  // given) in place.
  virtual void ZoomCanvas(bool withPoint, double x, double y, double zoom);
  // The page (width alone, or all of it) fills the canvas's frame at the
  // largest whole per cent, centred in it; nothing without a canvas.
  void FitPage(bool widthOnly);
  // Whether the application clipboard's element can be pasted here now;
  // restricted (the contextual menus) refuses cuts, images, image groups and
  // merges and text objects.
  virtual bool CanPaste(int32_t restricted);
  // The page colour as screen RGB; false (rgb untouched) without a set-up
  // or a page colour.
  virtual bool GetPageColor(double rgb[3]);
  virtual XGCanvasTool GetTool() const;
  // Nothing for the current tool; otherwise the document and the
  // application state ("%CurrentGPaneTool:") take it, and the canvas
  // redraws its edited element (handles differ by tool).
  virtual void SetTool(XGCanvasTool tool);
  // The button given is pressed, every other tool button released.
  virtual void HighlightToolButton(XIconTextButton* button);
  // The readouts: the label (list 2201) and the value; a field is rewritten
  // only when its value changed; the canvas's information bar gets the
  // value every time. The angle comes in radians and is shown in degrees.
  virtual void ShowPositionReadout(double x, double y);
  virtual void ShowSizeReadout(double width, double height);
  virtual void ShowLengthReadout(double length);
  virtual void ShowAngleReadout(double angle);

  // The selection: item 1 the primary selection, the others secondary. An
  // element may stand in it more than once.
  //
  // Item 1; null when empty.
  virtual XElement* GetFirstSelected() const;
  // The item at 0-based position i; null from the count on.
  virtual XElement* GetSelectedAt(int32_t index) const;
  // The chosen stripe's own element (when the stripe has one) of a selected
  // refraction font; its number, 0 when none.
  virtual int32_t GetSelectedStripeElement(XElement** element, XElement** font);
  // The stripe of a selected refraction font chosen in the refraction-font
  // window, with the font; its number, 0 when none.
  virtual int32_t GetSelectedRefractionStripe(XRefractionFontStripe** stripe, XElement** font);
  // The dot type of a selected screen chosen in the screening expert, with
  // the screen; its number, 0 when none.
  virtual int32_t GetSelectedScreenDotType(XScreenDotType** dotType, XElement** screen);
  // ClearSelection, then the element when given.
  virtual void SelectOnly(XElement* element);
  // KeepFirstSelected, then the element when given.
  virtual void SelectSecond(XElement* element);
  // Appended when given (even when already selected).
  virtual void AddToSelection(XElement* element);
  // Its first occurrence goes, unless it is null or the primary selection.
  virtual void Deselect(XElement* element);
  // Clears the selection when the element is null or selected; then, when
  // the inspector shows the element (or it is null), the inspection ends and
  // the paint panels show no element.
  virtual void SelectNone(XElement* element);
  // The release of a batch: for every record of kind 9 in the unbroken run
  // under the stack's top, the selection is cleared when it holds the
  // record's element, and a record's element that is the current layer
  // stops being current.
  virtual void SelectElements(CPtrArray<XUndoObject>* stack);
  // A new empty list in place of the old; nothing else is told.
  virtual void ClearSelection();
  // Every item but the primary selection goes.
  virtual void KeepFirstSelected();
  virtual bool IsSingleSelection() const;
  virtual bool IsPairSelection() const;
  virtual bool IsSelected(const XElement* element) const;
  // At position 2 or later.
  virtual bool IsSecondarySelected(const XElement* element) const;
  // Some selected element lies under it, or it under one.
  virtual bool IsRelatedToSelection(const XElement* element) const;
  // Shows the primary selection in the inspector and the paint panels.
  // changed is an element that changed, or null; with one that is neither
  // the current layer, the primary selection nor under it, nothing happens
  // unless the primary selection waits for an update. False when nothing
  // was shown.
  virtual bool InspectSelection(XElement* changed);

  // The external editor's icon on the window's external-editing button
  // (not in the dark appearance).
  virtual void UpdateEditorButtonIcon();

  // Orders the items from the position (1: all; 2: the primary stays in
  // front) so that an element drawn later comes first. Any other position,
  // or no more items than it, leaves the list.
  virtual void SortSelection(int32_t first);
  // The link mode (kLink*) between the primary selection and the element.
  virtual int32_t GetLinkModeWith(XElement* element);
  // 3 or 4 when the element is (or can be) the mask of the selected font's
  // chosen stripe; 0 otherwise.
  virtual int32_t GetStripeLinkMode(XElement* element);
  // 5 for the merge's key object, 6 for another of its merged images, 0
  // otherwise.
  virtual int32_t GetImageMergeLinkMode(XElement* merge, XElement* element);
  // The path element's exception for the image, both ways (undo kind 39
  // with record).
  virtual void ToggleImageException(XElement* element, XElement* image, bool record);
  // The element's image reference of the number: the current one goes (both
  // ways), the image given comes (both ways) unless it was the current one
  // (undo kind 42 with record).
  virtual void ToggleImageReference(XElement* element, XElement* image, int32_t number, bool record);
  // A merged image of the merge stops or starts being its key object; 1
  // when done, 0 when the element is no merged image of it.
  virtual int32_t ToggleKeyObject(XElement* merge, XElement* element);
  // The member becomes the container's clipping mask with the mode (1 to 3;
  // without a member the current mask is released); undo kind 40 with
  // record.
  virtual void SetContainerMask(XElement* container, XElement* mask, int32_t mode, bool record);
  // The merge's key object becomes the element (null: released). Without an
  // undo record one (kind 41) is made; with one (the undo of that step) its
  // saved state is exchanged before the change when swapFirst is set, else
  // after it.
  virtual void SetKeyObject(XElement* merge, XElement* keyObject, XUndoObject* undo, bool swapFirst);

  // Checks every layer's elements and links; false at the first failure
  // (true without layers).
  virtual bool CheckAllLayers();
  // Undo and redo (DocUndo.cpp). Clearing deletes every record with its
  // list and puts a new empty list in its place.
  virtual void ClearUndoStack();
  virtual void ClearRedoStack();
  // The first kind-9 record of the element, from the top of the undo stack
  // down, is removed and deleted; nothing else changes.
  virtual void ForgetElementInUndo(XElement* element);
  // Command 16: the top record's handler runs and the record moves to the
  // redo stack. Command 17: the reverse. Nothing for an empty stack.
  virtual void Undo();
  virtual void Redo();
  // Page set-up changes (PageSetupChange.cpp). A value still being typed in
  // the page-size pane is taken (ChangePageSetup with the field's name item).
  virtual void OnPageSizePaneChanged();
  // The canvas and the page-size pane show the current set-up.
  virtual void ApplyPageSetup();
  // The set-up becomes the given one as one undo step (kind 26, named by
  // item n of list 2022); consecutive changes of the same field stay one
  // step. Nothing when the set-up is equal.
  virtual void ChangePageSetup(const XDocSetup* setup, int32_t nameItem);
  // The structural handlers (DocStructuralUndo.cpp). Every one keeps the
  // rule that no record names a deleted element: a live element is
  // re-targeted to a saved copy before it is deleted, and a copy to the new
  // element as soon as one is made from it.
  //
  // Removal with copy: the record keeps a copy of its element with links
  // and its index, every record names the copy, the element is deleted.
  virtual void UndoElementState(XUndoObject* record);
  // Re-insertion from the record's copy; mode 1 also takes the container
  // batch back, mode 2 does it again. The new element, or null when the
  // copy's class cannot be re-inserted or it has no ancestor.
  virtual XElement* UndoInsertRemove(XUndoObject* record, int32_t mode);
  // Position exchange: the element goes back before its recorded successor
  // under its recorded group parent; the record keeps the former place.
  virtual void UndoReparent(XUndoObject* record, bool recalculate);
  // Reparent batches (kind-10 members) on the undo and on the redo stack.
  virtual void UndoContainerBatch(XUndoObject* head);
  virtual void RedoContainerBatch(XUndoObject* head);
  // Taking back added elements (kind-9 members), undo and redo side.
  virtual void UndoLayerMoveGroup(XUndoObject* head);
  virtual void RedoLayerMoveGroup(XUndoObject* head);
  // Re-creating elements (kind-9 members), undo and redo side.
  virtual void UndoLayerMoveBatch(XUndoObject* head);
  virtual void RedoLayerMoveBatch(XUndoObject* head);
  // Layer un-merge and re-merge around the surviving layer.
  virtual void UndoLayerMove(XUndoObject* head, XGodFather* survivor);
  virtual void RedoLayerMove(XUndoObject* head, XGodFather* survivor);
  virtual void UndoSplit(XUndoObject* head);
  virtual void RedoSplit(XUndoObject* head);
  virtual void UndoJoin(XUndoObject* head);
  virtual void RedoJoin(XUndoObject* head);
  // The handlers of the structural kinds, run by RunUndoHandler.
  virtual bool RunStructuralUndoHandler(XUndoObject* record, bool undo);
  // The swatch handlers. The two batches walk the unbroken run of member
  // records under the head on the stack, moving each to the other stack:
  // swatches removed by "remove unused" (kind 1004), and the paints of a
  // colour replacement (kinds 38 and 1004).
  virtual void UndoSwatchRemoval(XUndoObject* head);
  virtual void RedoSwatchRemoval(XUndoObject* head);
  virtual void UndoType38Batch(XUndoObject* head);
  virtual void RedoType38Batch(XUndoObject* head);
  // A swatch added (remove true: it goes again, its value kept in the
  // record) or deleted (remove false: the record's paint comes back at its
  // place).
  virtual void UndoSwatchEdit(XUndoObject* record, bool remove);
  // Kind 1008: the swatch at the record's place and the record's paint
  // exchange values, and the document's uses follow.
  virtual void RestoreSwatch(XUndoObject* record);
  // Every record of both stacks that names the old element names the new
  // one: its saved copy's links, its element, its first extra and (kinds 7
  // and 10) its group parent.
  virtual void ReplaceElementInUndo(const XElement* oldElement, XElement* newElement);
  // The same for a batch of elements, in one walk over both stacks.
  void ReplaceElementsInUndo(const ElementReplacements& replacements);
  // RecordUndo with only a page set-up.
  virtual void RecordUndoSimple(const XDocSetup* setup, int32_t kind, int32_t nameList, int32_t nameItem);
  // The titles of commands 16 and 17: list 128 item 3 (Undo) or 4 (Redo)
  // joined to the top record's name; false (out untouched) for an empty
  // stack.
  virtual bool GetUndoTitle(xCFStringHandler* out) const;
  virtual bool GetRedoTitle(xCFStringHandler* out) const;

  // One undo step of an element: the state element's copy (or none), the
  // kind, its name (list, item), the element and four extra values; the
  // first form takes the last three extras as 32-bit integers.
  virtual void RecordUndoWithInts(XElement* state, int32_t kind, int32_t nameList, int32_t nameItem,
                                  XElement* element, int64_t extra1, int32_t extra2, int32_t extra3,
                                  int32_t extra4);
  virtual void RecordUndoForElement(XElement* state, int32_t kind, int32_t nameList, int32_t nameItem,
                                    XElement* element, int64_t extra1, int64_t extra2, int64_t extra3,
                                    int64_t extra4);

  // Pushes a new record (XUndoObject::Init), empties the redo stack,
  // re-targets the records of an element deleted right after recording
  // (kinds 6, 12 and 29) to the new saved copy, and marks the document
  // changed.
  virtual void RecordUndo(const XElement* state, const xGradient_or_xColor* paint, const XDocSetup* setup,
                          int32_t kind, XElement* element, int64_t extra1, int64_t extra2, int64_t extra3,
                          int64_t extra4, int32_t nameList, int32_t nameItem);
  // Element creation (DocElementCreation.cpp). Each creation runs in a
  // change bracket and ends with the new element marked, selected and its
  // layer refreshed.
  //
  // A base at the document point for a base tool (11 to 16) on the current
  // layer, unless there is none, it is locked or the file is; no undo step.
  // Null when nothing was made.
  virtual XElement* CreateBaseInRect(XGCanvasTool tool, double x, double y);
  // Command 1001: a base on the current layer (undo kind 5); 0 without one.
  virtual int32_t NewBaseElement();
  // Command 1002: a curve on the primary selection, with the second of a
  // pair as second ancestor when that is a curve or base that can be
  // edited (undo kind 5); 0 without a primary selection.
  virtual int32_t NewCurveElement();
  // Command 1069: a text on a curve on the primary selection (fill side),
  // with the second ancestor of a pair as for a curve; its glyph lines laid
  // out (undo kind 5); 0 without a primary selection.
  virtual int32_t NewTextOnCurve();
  // Command 1012: the primary selection's paths become free-path bases
  // (BuildPathsFromSelection); with 101 paths or more an alert asks first.
  virtual void NewCompoundFromSelection();
  // Every path the primary selection produces becomes a base of kind 950
  // with a free path of the path's points, in a new group placed after the
  // selection's top cut parent (or the selection); the paths of one compound
  // go into a compound path inside it. One head undo step (kind 18); the
  // new elements are not selected.
  virtual void BuildPathsFromSelection();
  // Commands 1070, 1801, 1802, 1803: a text (fill side, its glyph lines
  // laid out), a line set, a refraction font or a screen object on the
  // current layer (undo kind 5); the last three take their fixed pen width
  // (0.1, 0.055 and 0.1 mm). 0 without a current layer.
  virtual int32_t NewTextObject();
  virtual int32_t NewLineSet();
  virtual int32_t NewRefractionFont();
  virtual int32_t NewScreenObject();
  // A line set, refraction font or screen object at the document point for
  // the canvas tools 41, 42, 43 (its own tool: centred there, no size;
  // another keeps the defaults) on the current layer, unless there is none,
  // it is locked or the file is; no undo step. Null when nothing was made.
  virtual XElement* CreateLineSetInRect(XGCanvasTool tool, double x, double y);
  virtual XElement* CreateRefractionFontInRect(XGCanvasTool tool, double x, double y);
  virtual XElement* CreateScreenObjectInRect(XGCanvasTool tool, double x, double y);
  // A cut at the document point for a cut tool (31 to 37; another tool
  // keeps the cut's default kind and centre) on the current layer, locked or
  // not; no undo step. Null without a current layer.
  virtual XElement* CreateCutInRect(XGCanvasTool tool, double x, double y);
  // True for no element; otherwise when no other element of its layer
  // refers to it (its ancestor, second ancestor or directive).
  virtual bool CanRemoveElement(XElement* element);
  // A current layer and a selection of elements that can be edited, none a
  // raster image (CanWrapSelection) or every one a raster image
  // (CanWrapSelection2).
  virtual bool CanWrapSelection();
  virtual bool CanWrapSelection2();
  // The selection goes into a new container of the kind (kWrap*) placed at
  // the primary selection, in the selection's order; without a selection an
  // empty container is made.
  virtual void WrapSelection(int32_t kind);
  // The primary selection's container releases its members after itself,
  // in their order, and is deleted (undo steps of kind 10 and a head of
  // kind 29).
  virtual void UngroupContainer();
  // The container and everything under it are deleted (one step of kind 30
  // over the kind-9 steps of what goes). Nothing when another element refers
  // to the container or to anything under it. Answers 1.
  virtual int32_t DeleteContainer(XElement* container);
  // A copy of the container's tree, links inside it pointing within the
  // copy, placed after it and selected (one step of kind 31).
  virtual void DuplicateContainer(XElement* container);
  // One copy of the element for every step of its setka k (1-based), each
  // without that setka, drawn one after another behind it (element
  // editing, DocEditing.cpp).
  virtual void CopyElementToLayer(XElement* element, int32_t k);

  // Follow-ups of a change: the element is marked changed and becomes the
  // primary selection; the summaries of its groups are refreshed.
  virtual void MarkChangedAndSelect(XElement* element);
  // After the element moved in its layer's drawing chain (from before
  // `formerNext`, under `formerGroup`): what the move affects is marked.
  virtual void RecalcLinkedChain(XElement* element, XElement* formerNext, XElement* formerGroup);
  // The inspector ends its inspection, the element is marked changed, the
  // selection is shown again. Nothing without an element.
  virtual void CommitInspectorAndMarkChanged(XElement* element);
  // The element is marked changed and the selection shown with it. Nothing
  // without an element.
  virtual void MarkChangedAndInspect(XElement* element);
  // A change of the element's paint (paintOnly) or of its drawing, told to
  // the images and groups that show it.
  virtual void MarkChangedWithImages(XElement* element, bool paintOnly);
  // The element and its members are redrawn at once.
  virtual void RedrawElementNow(XElement* element);
  // Stores the current layer; nothing else.
  virtual void SetCurrentLayer(XGodFather* layer);
  // Whether moving the element's layer to the place of the other element's
  // layer (the top without one) changes what is drawn.
  virtual bool HitTestLayer(XElement* element, XElement* other);
  // The element's layer is numbered again; the views are refreshed, and the
  // element cells when the layer is the current one (or there is none).
  virtual void RefreshElementLayer(XElement* element);
  // The layers list is redrawn; the element plays no part.
  virtual void RefreshLayersList(XElement* element);
  // Layer operations (DocLayerOperations.cpp). Each clears the selection,
  // runs inside the change bracket and records its undo steps; nothing
  // happens when its conditions fail.
  //
  // A new layer above the current one becomes current.
  virtual void NewLayer();
  // A copy of the source (renamed with the copy suffix when asked) next to
  // the neighbour's layer (above it with the flag) becomes current.
  virtual void DuplicateLayer(XGodFather* source, bool rename, XElement* neighbour, bool above);
  // The current layer goes (two or more layers); the layer below it (above
  // it for the bottom layer) becomes current.
  virtual void DeleteCurrentLayer();
  // The layer below the current one (above it for the bottom layer), or
  // every other layer, is merged into the current one.
  virtual void MergeLayerWithNeighbour();
  virtual void MergeAllLayers();
  // Colour operations (DocColours.cpp). Each does nothing without a swatch
  // list, the selected-swatch commands nothing without a selected swatch.
  //
  // A new swatch of the colour mixer's colour (the application's default
  // colour without a mixer), before the selected swatch.
  virtual void NewSwatchFromMixer();
  virtual void CopySelectedSwatch();
  virtual void DeleteSelectedSwatch();
  // The paint of the colour mixer (1) or gradient mixer (0) is stored in the
  // swatch of the mixer's name, and every element that used it follows.
  virtual void StoreMixerPaintAsSwatch(int32_t mixer);
  // The selected colour swatch becomes a full spot colour (rounded), or a
  // spot colour swatch a process colour; elements follow.
  virtual void ConvertSwatchToSpot();
  virtual void ConvertSwatchToProcess();
  // The swatches no element uses go (one head step with a member each).
  virtual void RemoveUnusedSwatches();
  // The elements' paints become swatches: mode 0 all, 1 spot colours, 2
  // gradients.
  virtual void AddUsedPaintsToSwatches(int32_t mode);
  // The next element after `after` (from the start without one) that uses
  // the paint, over every layer (all 1) or the visible ones; compare is the
  // elements' search scope (1: hidden elements too).
  virtual XElement* IsSwatchUsed(const xGradient_or_xColor* paint, const XElement* after, int32_t all,
                                 int32_t compare);
  // The first element after `after` of any layer whose paint has the name;
  // that paint is copied into out.
  virtual XElement* FindSwatchUse(const xCFStringHandler* name, xGradient_or_xColor* out, const XElement* after);
  // The process plates (kPlate* mask) the visible layers' elements use.
  virtual int32_t GetUsedProcessPlates();
  // The spot colours of the exported layers' elements are added to the list
  // (gradients: their stops too; convert: as CMYK).
  virtual void CollectUsedSpotColors(CPtrArray<xColorObj>* list, int32_t gradients, int32_t convert);
  // WriteCustomColorsComment is the output's (output/IllustratorWriter.h).
  // For every gradient the spot colour that replaces it on export.
  virtual void AddGradientReplacementSpots(const CPtrArray<xGradientObj>* gradients, CPtrArray<xColorObj>* list,
                                           int32_t convert);
  // The gradients of the exported layers' elements are added to the list.
  virtual void CollectUsedGradients(CPtrArray<xGradientObj>* list);
  // The element is deleted (not when others depend on it), its group
  // parent's summaries and its layer refreshed; nothing is recorded (its
  // callers record).
  virtual void DeleteElement(XElement* element);
  // The primary selected element is removed and deleted (not when others
  // depend on it, it lies in an artwork or a paths collection, or its layer
  // or the file is locked).
  virtual void ReleaseSelectedElement();
  // Links and sibling order of an element (DocElementLinks.cpp), each in
  // change bracket 1 and followed by the element's refresh; with record an
  // undo step first. The element's ancestor (and, from 1, its position in
  // it); its second ancestor; the two exchanged; its directive (nothing
  // when it is already that one). Nothing without an element.
  virtual void SetAncestor(XElement* element, XElement* ancestor, bool record, int32_t position);
  virtual void SetAncestor2(XElement* element, XElement* ancestor2, bool record);
  virtual void SwapAncestors(XElement* element, bool record);
  virtual void SetDirective(XElement* element, XElement* directive, bool record);
  // Operation 1 first place, 2 one step up, 3 one step down, 4 last place
  // among the ancestor's dependants (undo kinds 14 to 17). Nothing without
  // an ancestor.
  virtual void ChangeStackingOrder(XElement* element, int32_t operation, bool record);
  // Element editing (DocEditing.cpp). The two base paths become one (the
  // second deleted; mode: the join commands' numbers); nothing when the
  // second has dependants.
  virtual void JoinElements(XElement* first, XElement* second, int32_t mode);
  // The base path is split at the point index (with a position w on the
  // segment before it, mode 2 a length fraction); the new piece is drawn
  // after it and selected.
  virtual void SplitElement(XElement* element, int32_t index, int32_t followReversal, int32_t mode, double w);
  // A copy of the element next to it (simple: alone; otherwise with its
  // dependants' tree).
  virtual void DuplicateSelection(XElement* element, int32_t simple);

  // Does nothing.
  virtual void ReservedEditHook();

  // A click on an element's or a layer's row (null: in the empty part):
  // selects the element, extends the selection with shift or command, or
  // makes a layer current. 1 when the current layer or the primary selection
  // changed.
  virtual int32_t ClickSelect(XElement* element, const EventModifiers* modifiers);
  // Shows the element in the inspector with its part that refers to the
  // related object (a stripe, a dot type): an element, or a swatch the part
  // uses.
  virtual void UpdateDependents(XElement* element, const XElement* related,
                                const xGradient_or_xColor* swatch = nullptr);
  // Nothing when the element is already the primary selection; otherwise it
  // alone is selected and shown in the inspector and the paint panels.
  virtual void MakePrimarySelection(XElement* element, int32_t inspectorFlag);
  // The lists, the swatches and the window's size limits follow the
  // document.
  virtual void RefreshViews();
  // The layers list's bounds follow its rows; true when they changed.
  virtual bool RefreshLayersAndSwatches();
  // A new document (InitNewDocument) is ProgramApp::DoNew over
  // docwindow::BuildDocumentWindow (BuildWindow, docwindow/DocWindowBuilder.h);
  // opening (OpenFromFile) is OpenDocumentFromFile (docfile/DocumentOpen.h),
  // then ProgramApp::OpenFile builds the window.
  // The native file's copy of a layer (DocumentFileServices); null without
  // it.
  virtual XGodFather* InsertLayerRecords(XGodFather* layer);
  // The native file's operations are free functions of docfile/ and output/:
  // ReadBody is ReadDocumentBody (docfile/DocumentFile.h), WriteBody and
  // WriteFile WriteDocumentBody and WriteDocumentFile (docfile/DocumentText.h),
  // WriteLayerElements FillLayerRecords (document/LayerRecords.h) and
  // InsertImportedPaths the output's (output/ArtworkImport.h). StoreWindowState,
  // SaveCopyTo and the preview window's UpdatePreviewWindow, ClosePreviewWindow
  // and ForwardToPreviewWindow are DocumentFileServices members, installed by
  // docwindow/ and output/; PlaceFile is DocPanelServices::PlaceFile
  // (document/DocColours.h), the output's PlaceFileInto. HandleCommand12203
  // stands with the saves.
  // PrepareExportName stands with the saves; ExportToFile is
  // ExportDocumentToFile and WriteIllustratorFile, WritePDFFile and
  // WriteImageFile are WriteIllustratorExport, WritePDFExport and
  // WriteImageExport (output/ExportDispatch.h).
  // The primary selection (not a container) copied into the application
  // clipboard ('CURV', with its Illustrator text made from its own
  // gradients); nothing without a clipboard or a selection.
  virtual void CopyCurveToClipboard();
  // The clipboard's Illustrator text pasted as artwork into the current
  // layer (DocumentFileServices); nothing without it.
  virtual void PasteIllustratorClipboard();
  // The writers are the output's: WriteIllustratorHeader,
  // WriteIllustratorGradients and WriteIllustratorPalette
  // (output/IllustratorWriter.h), WritePDFDocument (output/PDFWriter.h), which
  // writes the shadings' colours itself (WritePDFShadingColors); the content
  // (WritePDFContent) is WriteLayersPDF's, taken by WritePDFExport.
  // Some layer (every one, or only the exported ones when all is false) has
  // a top-level element.
  virtual bool HasLayerMatching(bool all);
  // Every layer, or the exported ones (visible, or all with
  // "%IncludeInvisibleLayers:" set).
  virtual int32_t CountLayers(bool all);
  // One digit per layer from the top down (0 plus 1 visible, 2 preview, 4
  // enabled), the unexported ones skipped unless all is set; a C string of
  // at most kLayerFlagsMaxDigits digits (the layers beyond are left out) in
  // a buffer of kLayerFlagsBufferSize bytes.
  virtual void GetLayerFlagsString(char* out, bool all);
  // Every layer's elements are marked for recalculation; the inspector then
  // shows the selection again.
  virtual void MarkAllLayersForRecalc();
  // The painted bounds of the visible layers' elements ((1, 1, -1, -1) when
  // none); true when not empty.
  virtual bool RecalcBounds();
  virtual void GetBounds(xBoundsRect* bounds) const;
  // False for empty bounds; else the given outputs: width, height, centre
  // (x, y).
  virtual bool GetBoundsSize(double* width, double* height, double* centre) const;
  // The layers list's rows are the list's (XLayersList, docwindow/LayersList.h,
  // over docwindow/RowGeometry.h): GetRowTop, GetItemAtRowY, GetItemAtRowPoint
  // (its GetItemAtRowIndex) and DrawVisibleLayerRows (its DrawVisibleRows).
  // A layer cache with storage waits to be brought up to date, or a layer
  // has elements waiting to be drawn.
  virtual bool AnyLayerCacheDirty();
  // After the selection changed (the canvas calls it): which layer caches
  // are kept (and brought up to date) and which are dropped, from the start
  // layer (the bottom without one) up to the end layer; and which elements
  // are drawn again. `refresh` keeps caches that can be kept; the elements
  // with their end elements bound the ranges drawn again in the selection's
  // layer (firstEnd for the first, secondEnd for the second).
  virtual void RefreshLayerSelection(bool refresh, XElement* startLayer, XElement* endLayer, XElement* first,
                                     XElement* firstEnd, XElement* second, XElement* secondEnd);
  // 1 when some layer has an element with a pending update, else 0.
  virtual int32_t AnyLayerNeedsUpdate();
  // What the canvas redraws around the primary selection (see the .cpp);
  // every output given is first set to null. False without a selection.
  virtual bool GetSelectionContext(XElement** layer, XElement** topImageLayer, XElement** firstPlainLayer,
                                   XElement** affected, XElement** lastMarked, XElement** afterMarked,
                                   XElement** imageContainer, XElement** imageContainer2,
                                   XElement** afterContainer);
  virtual void UpdateAllSummaries();
  // Inside a change: every element's pictures and every layer cache are
  // dropped; the change ends with refresh kind 1.
  virtual void InvalidateAllLayerImages();
  // Without selective: every layer loses both caches. Selective: by what
  // waits in the layer (see the .cpp).
  virtual void DropLayerCaches(bool selective);
  // The canvas's layer-cache upkeep from the first element's layer on (the
  // bottom layer without one): mode 1 keeps the caches that can be kept (a
  // kept cache's reuse flag follows its layer's visibility), mode 0 drops
  // them; the elements that must be drawn again are marked. The related
  // elements bound what is drawn again in the first element's layer: the
  // vector part from `first` to `firstEnd`, the raster part from `second`
  // to `secondEnd`; `spare` is reserved.
  virtual void UpdateLayerRenderCaches(int32_t mode, XElement* from, XElement* first, XElement* firstEnd,
                                       XElement* second, XElement* secondEnd, XElement* spare);
  // A per-layer operation over every layer. Mode 0 resets the layers'
  // cached state: both render caches dropped and every element of a
  // visible layer marked to be drawn again.
  virtual void ApplyToAllLayers(int32_t mode);
  // WriteLayersIllustrator, WriteLayersPDFProperties and WriteLayersPDF are the
  // output's (output/LayerOutput.h).
  // The layer name "Layer n" of the first n no layer has.
  virtual void MakeNewLayerName(xCFStringHandler* out);
  // The source name with the copy suffix, numbered from 2 when the name
  // already ends in it or when taken.
  virtual void MakeLayerCopyName(xCFStringHandler* out, const xCFStringHandler* sourceName);
  // The first layer named exactly so; null for a null name.
  virtual XGodFather* FindLayerByName(const xCFStringHandler* name);
  // The layer above (before) or below (after) the element's layer; null at
  // the top or bottom.
  virtual XGodFather* GetLayerBefore(const XElement* element);
  virtual XGodFather* GetLayerAfter(const XElement* element);
  // Moves the layer to just above (before) or below (after) the neighbour's
  // layer; without a neighbour to the bottom (before) or top (after).
  // Nothing when the neighbour has no layer; no undo step, no refresh.
  virtual void InsertLayerBefore(XGodFather* layer, const XElement* neighbour);
  virtual void InsertLayerAfter(XGodFather* layer, const XElement* neighbour);
  // The layer's 1-based position in the list, 0 when absent; 1 for a null
  // layer or a document without layers.
  virtual int32_t HasLayer(const XElement* layer) const;
  // From the top layer down over the visible, editable layers: the first
  // element under the document point (a layer that is not in preview is hit
  // by its outlines). Null when none.
  virtual XElement* HitLayerAt(double x, double y);
  // The same walk: the first path parameter under the point; -1 when none.
  virtual double HitPathParameterAt(int32_t mode, double x, double y);
  // The row and cell parts are the lists': GetRowPartRect, HitRowPart4 to 6
  // (its HitLayerSwatch) and BeginLayerNameEdit (its BeginLayerRename) of
  // XLayersList (docwindow/LayersList.h); GetCellPartRect,
  // HitElementInCurrentLayer, GetCellOrigin (its CellOrigin and TreeExtent)
  // and HitCellPaintSwatch (the swatch parts of its tracking and help) of the
  // cells pane XSPane (docwindow/CellsPane.h).
  // Every layer's tree numbered again; then RefreshElementLayer (null).
  virtual void RenumberAllLayers();
  // Renders the missing previews of every layer (the thumbnail job's work);
  // false at the first layer that is not ready.
  virtual bool AllLayerPreviewsReady();
  virtual bool AnyThumbnailOutdated();
  // A file dropped or opened into the document is placed (mode 2).
  void ReceiveFile(CFileSystemObject* file) override;
  // Places the file; true when something was placed.
  bool TakeFile(CFileSystemObject* file) override;
  // The swatch list selects the swatch that matches the paint the element
  // shows (none: nothing changes).
  virtual void UpdatePaintPanels(XElement* element);
  // Alert 720: a swatch rename to a name in use was refused.
  int32_t ReportNameInUse(const xCFStringHandler* name) override;
  // A new element takes the colour mixer's paint as its fill (side 1) or
  // stroke (side 0), and the set-up's default stroke weight; a named paint
  // no swatch has becomes a swatch.
  virtual void AddColorFromPanel(XElement* element, int32_t side);
  // The swatch area grows back to its remembered height or shrinks to its
  // minimum (the window's panes move through DocSwatchAreaSide).
  void OnSwatchPaneExpanded() override;
  void OnSwatchPaneCollapsed() override;
  // The content's height below the sizer; 0 without a sizer.
  int32_t GetSwatchPaneHeight() override;
  // Applies the paint to the element (made a swatch first), or without one
  // to the primary selection; fill first when the flag is set, the stroke
  // otherwise for a filled and stroked element unless Option is held. 0 when
  // nothing changed, else the paint style's change code.
  int32_t ReplaceSwatchEverywhere(xGradient_or_xColor* paint, XElement* element, int32_t fillFirst) override;
  // The swatch list's undo hook: RecordUndo with a copy of the paint and
  // the place (extra 2) and the value (extra 3).
  void RecordSwatchUndo(const xGradient_or_xColor* paint, int32_t undoKind, int64_t index, int64_t value,
                        int32_t textList, int32_t textItem) override;
  // A swatch's value changed from old to new: every element that used old
  // takes new.
  virtual void ApplySwatchToSelection(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint);
  void UpdateSwatchUses(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) override;
  // The swatch list's contextual menu (id 93) through DocSwatchMenuSide.
  XContextualPopupPane* CreateContextualPopup(CPane* pane) override;
  void BuildSwatchContextMenu(XContextualPopupPane* popup) override;

  // The answers of the revert and save-changes questions: revert (8)
  // reverts; save (6) saves, and a failed save clears the deferred action so
  // that the close does not go on.
  void RevertAnswered(int32_t answer) override;
  void SaveChangesAnswered(int32_t answer) override;
  // After the save-changes sheet: while an export job runs the deferral
  // timer is made and the answer is false; otherwise the document closes
  // (CloseDocument) and the answer is true.
  bool ProceedAfterSheet() override;

  // A file chosen in a panel the document opened: request 1 an export of
  // the native copy, 11 an export, 21 to 24 placing the file (modes 0 to 3).
  bool OpenChosenFile(CFileSystemObject* file, int32_t requestId) override;
  // The proposed name of an export file (request 11): a known extension is
  // replaced by the format's.
  bool PrepareOpenRequest(xCFStringHandler* name, int32_t requestId, int32_t formatIndex) override;
  // The name accepted in the export's save panel (request 11): an extension
  // that names a format (either of its extensions, without regard to case)
  // chooses it, as a choice in the accessory does, and the name stands
  // (true); with another the panel adds the chosen format's.
  bool SaveNameAccepted(const xCFStringHandler* name, int32_t requestId) override;
  // The export format (0 to 6) becomes the chosen one while the save panel
  // is open: the panel allows its extension only and the accessory shows it
  // when asked (a format the accessory did not send).
  void ChooseExportFormat(int32_t format, bool showInAccessory);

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

  // Background jobs, the change bracket and refresh scheduling.
  //
  // A canvas refresh: mode 0 at once, 1 within 0.2 s unless one is pending,
  // 2 continuously at the application's recalculation display speed. Any
  // thread. Nothing while the stop flag is set.
  virtual void ScheduleCanvasRefresh(int32_t mode);
  // The refresh timer's action: the canvas refreshes (at once in continuous
  // mode with the live display on) and the timer is parked.
  virtual void OnCanvasRefreshTimer();
  virtual int32_t GetCanvasRefreshMode() const;
  // A thumbnail job within 0.5 s (retried every 0.2 s while one runs).
  virtual void RequestThumbnailJob();
  virtual void OnThumbnailJobTimer();
  // The preview image holder holds an image.
  virtual bool HasPreviewImage();
  // True, doing nothing, while the preview job runs or an image is held;
  // otherwise a preview job is requested.
  virtual bool RequestPreviewIfIdle();
  virtual void RequestPreviewJob();
  virtual void OnPreviewJobTimer();
  // Every edit runs between these two. BeginChange waits for every job and
  // answers the state (kChangeState*) EndChange takes with a refresh kind:
  // 0 no redraw, 1 redraw of what changed, 2 a full redraw, 3 a full redraw
  // after a change that left work, 4 a redraw of kind 3. EndChange then
  // restarts the recalculation, the thumbnails and the preview.
  virtual int32_t BeginChange();
  virtual void EndChange(int32_t refreshKind, int32_t state);
  virtual bool IsChangeInProgress() const;
  // The jobs. Start: nothing inside a change; a running run of the same job
  // is asked to stop and waited for; the request is copied; the worker
  // starts. Wait: asks the running job to stop and dispatches events until
  // it has. Busy: the job runs.
  virtual void StartCanvasJob(const XGCanvasJob* job);
  virtual void WaitCanvasJob();
  virtual bool IsCanvasJobBusy() const;
  virtual void StartSelectionJob(const XGCanvasJob* job);
  virtual void WaitSelectionJob();
  virtual bool IsSelectionJobBusy() const;
  virtual void StartOverlayJob(const XGCanvasJob* job);
  virtual void WaitOverlayJob();
  virtual bool IsOverlayJobBusy() const;
  virtual void StartThumbnailJob();
  virtual void WaitThumbnailJob();
  virtual bool IsThumbnailJobBusy() const;
  virtual void StartPreviewJob();
  virtual void WaitPreviewJob();
  virtual bool IsPreviewJobBusy() const;
  // Not while the stop flag is set either.
  virtual void StartRecalcJob(int32_t refreshKind);
  virtual void WaitRecalcJob();
  virtual bool IsRecalcJobBusy() const;
  // Exports a copy of the file object on a worker; nothing while an export
  // runs.
  virtual void StartExportJob(const CFileSystemObject* file, int32_t exportType);
  virtual bool IsExportJobBusy() const;
  // Request n (1 to 3) shows the wait sheet (requests 1 and 3 after a
  // second); 0 ends it and handles the export's result. Any thread: off the
  // main thread the request is handed to the main loop, which makes it.
  virtual void BeginEndWaitSheet(int32_t request);
  // The end of an export job, on its worker: the result, the type and a copy
  // of the file written (null: none) go to the main loop, which keeps them
  // for the wait sheet and ends it (BeginEndWaitSheet(0)). On the main thread
  // at once.
  void EndExportJob(int32_t result, int32_t exportType, const CFileSystemObject* file);
  // The wait-sheet timer's action.
  virtual void UpdateWaitSheet();

  // -------------------------------------------------------------------------
  // Overrides of the framework's operations, in slot order.

  // Document commands (DocCommands.cpp). Every number listed in
  // DocCommands.h is handled here (true) whether or not its conditions
  // hold; a refused command does nothing (a few beep). Other numbers go on
  // to the framework's document and up to the application.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // Any key first ends the canvas's tracking. A tool letter without any
  // modifier chooses its tool; other keys go on up the chain.
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  // The tool letters: true when the unshifted character without any
  // modifier is one of them (its tool command is then run).
  virtual bool HandleToolShortcut(char16_t character, const EventModifiers* modifiers);
  // Menu enabling (DocMenus.cpp): the framework's update, then the
  // document's own commands through DecideMenuStates and the window's
  // controls (bar, tool and zoom buttons, the swatch action menu).
  void UpdateMenus() override;
  // The document's menu decisions for this moment (every command starts
  // disabled and unchecked).
  virtual void DecideMenuStates(DocMenuStates* states);
  // No sheet on the window, no modal window, the application active.
  virtual bool IsActiveForCommands();
  // The primary selection can move that way among its ancestor's
  // dependants (commands 1106 to 1109).
  bool CanStackAmongSiblings(int32_t command);

  // A click in a view other than the canvas ends the canvas's tracking; then
  // the chain's handling.
  void ViewClicked(CView* view, uint8_t contextual) override;
  // Registers the document's drag types with its window, in order: dropped
  // files, converted path names, element cells, elements, layers, paints and
  // colours. Nothing for a null window. (Called by the window once the
  // framework's windows exist.)
  void PrepareWindow(CWindow* window) override;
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
  bool IsNavigationBusy() override;
  // Waits for the background work, forgets the selection, closes the
  // canvas's own window, then deletes the document.
  bool CloseDocument() override;
  // Brings the window (and the canvas's own) forward, then asks whether to
  // save (kind 1 with a file, 2 without, as a sheet when possible).
  int32_t AskToSave(bool quitting) override;
  void AskToRevert() override;

  // Any of the seven jobs runs.
  bool IsBusy() override;
  // PrepareSavePanel, WriteToFile and SaveToURL keep CDocument's: only a
  // document bound to a platform document reaches them, and nothing binds one
  // yet (the map's pending row of DocWindowOptions::platformDocument).
  // Takes the file the platform document names and commits a size typed in
  // the page-size pane; then a document with a file starts the export job
  // saving into it (type -1), one without runs SaveAs.
  bool Save() override;
  // Save As: a size typed in the page-size pane is committed, then the save
  // sheet proposes the file's name with the native extension and allows
  // only that type (request 1, texts 5 to 7 of the panel texts); the file
  // chosen is saved by the export job (type -2).
  bool SaveAs() override;
  // Save As a template (12203): Save As whose sheet opens in the user's
  // templates folder (made when missing; DocumentShellServices), or as Save
  // As without one.
  virtual void HandleCommand12203();
  // Export: the last export format is remembered as the document's, the
  // save sheet proposes the name with that format's extension and shows the
  // formats' accessory (request 11, texts 8 and 10); the file chosen is
  // exported in the format chosen.
  virtual void PrepareExportName();
  // DocumentFileServices::Revert.
  void Revert() override;
  // DocumentFileServices::Duplicate; the new document, or null.
  XDoc* Duplicate() override;
  // After a save to the file: a copy of it becomes the document's file
  // object (a new copy when it differs from the one held), SetFileObject,
  // and the document is marked clean; the file joins the recent files and
  // the application notes it (its template records,
  // DocumentShellServices::SavedFileAdopted). -1, nothing changed, for a
  // missing file or one that does not exist; else 0.
  virtual int32_t AdoptSavedFile(const CFileSystemObject* file, int32_t value);
  // The file object shown by the windows (their represented file) and
  // given to the platform document; nothing for none.
  virtual void SetFileObject(const CFileSystemObject* file);
  // The title of the document window (and so of its Window menu item) and,
  // with the canvas in a window of its own, of that window: the title, a
  // blank and 2022/1. Nothing for an empty title. The name of an untitled
  // document is its window's title (CDocument::GetFileName).
  virtual void SetDocumentTitle(const xCFStringHandler* title);

  // The elements' questions about the document's swatches.
  SwatchDocument* GetSwatchDocument() { return &itsSwatchDocument; }
  // The undo side that element walks record their member steps to.
  MarksUndoDocument* GetMarksUndoDocument() { return &itsMarksUndo; }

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
  // The painted bounds of the visible layers: the recalculation's worker
  // sets them while the main thread reads them (menu states), so both hold
  // the lock.
  xBoundsRect itsBounds{1, 1, -1, -1};
  mutable XThreadLocker itsBoundsLock;
  XGodFather* itsLayerInNameEdit = nullptr;
  XGodFather* itsCurrentLayer = nullptr;
  // A screen object of this document was recalculated for the inspector's
  // working copy: the canvas has the inspector take the element's splines
  // once the element is up to date, then clears it.
  int32_t itsScreenSyncPending = 0;
  CPtrArray<XGodFather>* itsLayers = nullptr;       // owned with its layers; item 1 the bottom layer
  CPtrArray<XElement>* itsSelection = nullptr;      // owned, not its elements; item 1 the primary selection
  CPtrArray<XUndoObject>* itsUndoStack = nullptr;   // owned with its records
  CPtrArray<XUndoObject>* itsRedoStack = nullptr;   // owned with its records
  double itsMinZoom = kMinimumZoom;
  double itsMaxZoom = kMaximumZoom;
  CPtrArray<xColorObj>* itsUsedColors = nullptr;        // owned with its colours, during an export
  CPtrArray<xGradientObj>* itsUsedGradients = nullptr;  // owned with its gradients
  int32_t itsChangeInProgress = 0;
  // Polled across threads (release stores, acquire loads): busy is set by
  // the starter and cleared by the worker as its very last step; stop is set
  // by a waiter and cleared by the worker.
  std::atomic<int32_t> itsJobBusy[kDocJobCount] = {};
  std::atomic<int32_t> itsJobStop[kStoppableJobCount] = {};
  XEventTimer* itsRefreshTimer = nullptr;  // owned
  std::atomic<int32_t> itsRefreshMode{kRefreshNone};  // set from the canvas jobs too
  XEventTimer* itsThumbnailJobTimer = nullptr;  // owned
  int32_t itsThumbnailJobRequested = 0;
  XEventTimer* itsThumbnailWatchTimer = nullptr;  // owned
  int32_t itsThumbnailPassCount = 1;
  CWindow* itsPreviewWindow = nullptr;
  XThumbnailCGImage* itsPreviewImage = nullptr;  // owned
  XEventTimer* itsPreviewJobTimer = nullptr;     // owned
  int32_t itsPreviewJobRequested = 0;
  std::atomic<int32_t> itsExportRunning{0};  // an export to a file runs (job 7) until its result is handled
  XWaitSheetDirector* itsWaitSheet = nullptr;
  XEventTimer* itsWaitSheetTimer = nullptr;  // owned
  std::atomic<int32_t> itsWaitSheetNesting{0};  // the wait request (set from the export too)
  // Left by the export's end (on the main thread, EndExportJob) for the wait
  // sheet: the result, the type and the file are written before the finished
  // flag is stored.
  std::atomic<int32_t> itsExportFinished{0};
  std::atomic<int32_t> itsExportResult{0};
  std::atomic<int32_t> itsExportType{0};
  CFileSystemObject* itsExportedFile = nullptr;  // owned

 private:
  DocSwatchDocument itsSwatchDocument{this};
  DocMarksUndo itsMarksUndo{this};

  // The handler of a record's kind (undo or redo side); false when the kind
  // has none here.
  bool RunUndoHandler(XUndoObject* record, bool undo);
  // The swatch pane follows a change of the swatch list.
  void SwatchListChanged();
  // Colour operations' shared steps (DocColours.cpp).
  void EndSwatchRename();
  int32_t FullListIndex(const xGradient_or_xColor* swatch) const;
  void ShowSwatch(xGradient_or_xColor* swatch);
  void RedrawSwatchCell(xGradient_or_xColor* swatch);
  void ReplaceSwatchValue(xGradient_or_xColor* swatch, const xGradient_or_xColor* value, int32_t nameItem,
                          int32_t extra3);
  // Commands' shared steps (DocCommands.cpp).
  struct CommandContext;
  void RedrawCanvas();
  void ToggleCanvasSwitch(CanvasSwitch which);
  void FitToArea(bool selection);
  void RunSwatchCommand(int32_t command, XElement* primary);
  void PasteClipboardElement(const CommandContext& context);
  // Menu enabling's parts (DocMenus.cpp).
  void UpdateButtonBar(bool active);
  void UpdateToolButtons(bool active);
  void UpdateZoomControls(bool active);
  void UpdateSwatchActionMenu();
  void UpdateCanvasWindowCommands(DocMenuStates* states, bool active);
  // Layer-wide answers one menu update asks twice (the menus and the
  // button bar), kept while the update runs: -1 not asked yet.
  struct MenuUpdateCache {
    int32_t depth = 0;
    int32_t primaryFree = -1;   // P has no dependants
    int32_t linkPartner = -1;   // S qualifies for the link commands
  };
  MenuUpdateCache itsMenuCache;
  bool IsPrimaryFree(XElement* p);
  bool IsLinkPartnerOf(XElement* p, XElement* s);
  void DecideMenuStatesNow(DocMenuStates* states);
};

// The callbacks of the document's timers (user data: the document; nothing
// for none). The refresh, thumbnail-job, preview-job and wait-sheet timers
// call their operation of the background jobs; the thumbnail watch checks the
// thumbnails every 0.5 s once armed.
void DocTimerRefreshCallback(void* document, int32_t tag, XEventTimer* timer);
// Requests that worker threads posted for the document (refreshes, the wait
// sheet, an export's end and its file) are dropped (the document is going
// away; main thread).
void ForgetPostedCanvasRefreshes(XDoc* document);
void DocTimerThumbnailCallback(void* document, int32_t tag, XEventTimer* timer);
void DocTimerThumbnailWatch(void* document, int32_t tag, XEventTimer* timer);
void DocTimerPreviewCallback(void* document, int32_t tag, XEventTimer* timer);
void DocTimerWaitSheetCallback(void* document, int32_t tag, XEventTimer* timer);

// What the document asks of the application shell. The shell installs it;
// until then a missing member answers as stated.
struct DocumentShellServices {
  // A document window went away; nothing is told without it.
  void (*ForgetDocumentWindow)(CWindow* window) = nullptr;
  // "%OpenAfterExport:" (preview false) and "%OpenAfterExportPreview:"
  // (preview true); the preferences' default, on, without it.
  bool (*OpenAfterExport)(bool preview) = nullptr;
  // Opens an exported file with the chosen external editor (preview true:
  // the raster editor), through the host's launcher: the file is an argument
  // of the program started, never part of a command line. Without it, the
  // desktop's default application for the file.
  void (*OpenExportedFile)(CFileSystemObject* file, bool preview) = nullptr;
  // The live recalculation display and its speed "%DemoRecalcSpeed:" (steps
  // per second); off and 10 without them. Read from the canvas's jobs too.
  bool (*IsLiveRecalcDisplayOn)() = nullptr;
  double (*GetDemoRecalcSpeed)() = nullptr;
  // "%IncludeInvisibleLayers:": hidden layers are exported too (counted and
  // given flags); the preference's default, on, without it.
  bool (*IncludeInvisibleLayers)() = nullptr;
  // The element the application clipboard holds (the program's own copy);
  // none without the clipboard.
  XElement* (*GetClipboardElement)() = nullptr;
  // The user's templates folder, made when missing, into the object: false
  // when there is none (Save As template then opens where Save As does).
  bool (*LocateUserTemplatesFolder)(CFileSystemObject* folder) = nullptr;
  // A document was saved to the file: a file in a templates folder updates
  // the application's template records.
  void (*SavedFileAdopted)(const CFileSystemObject* file) = nullptr;
  // The new-document dialog for a new document beside the window (its tab
  // host); nothing without it.
  void (*NewDocumentBeside)(CWindow* tabHost) = nullptr;
};
// Installs the members that are not null.
void InstallDocumentShellServices(const DocumentShellServices& services);
// Every member back to none (for tests).
void ResetDocumentShellServices();
const DocumentShellServices& GetDocumentShellServices();

// What the document asks of its file side (the native file and the export,
// above the document model), installed with them. A missing member does
// nothing (the export then answers -1).
struct DocumentFileServices {
  // Copies the canvas switches and the window frames into the document
  // information (before an export starts).
  void (*StoreWindowState)(XDoc* document) = nullptr;
  // Exports the document to the file in the type (a worker runs it as job 7
  // with flag 1: the export then leaves its result, type and file for the
  // wait sheet and ends it).
  int32_t (*ExportToFile)(XDoc* document, CFileSystemObject* file, int32_t exportType, int32_t flag) = nullptr;
  // After a successful export of type -2 or -1: the document is saved as a
  // copy in the file.
  void (*SaveCopyTo)(XDoc* document, CFileSystemObject* file, int32_t flag) = nullptr;
  // The document's preview window: redrawn (the preview job, flag 0), closed.
  void (*UpdatePreviewWindow)(XDoc* document, int32_t flag) = nullptr;
  void (*ClosePreviewWindow)(XDoc* document) = nullptr;
  // The part of the page the canvas shows, in document units about the
  // page centre (top the lower edge), for the document's preview window.
  void (*ForwardToPreviewWindow)(XDoc* document, const xBoundsRect& bounds) = nullptr;
  // A copy of the layer built from its element records (its elements
  // linked among themselves as in the source), not yet in the document's
  // layer list; null when the layer cannot be copied. Without it no layer is
  // copied.
  XGodFather* (*InsertLayerRecords)(XDoc* document, XGodFather* layer) = nullptr;
  // The document read again from its file (after the user confirmed);
  // nothing changes when the file cannot be read.
  void (*Revert)(XDoc* document) = nullptr;
  // A new untitled document opened from this one's text; null when it
  // cannot be made.
  XDoc* (*Duplicate)(XDoc* document) = nullptr;
  // The Illustrator clipboard text of the element in a new block (the
  // caller's), or null; the application clipboard puts it as 'AICB'.
  SizedBlock (*WriteIllustratorClipboard)(XElement* element) = nullptr;
  // The application clipboard's 'AICB' text imported into the current layer.
  void (*PasteIllustratorClipboard)(XDoc* document) = nullptr;
};
void InstallDocumentFileServices(const DocumentFileServices& services);
void ResetDocumentFileServices();
const DocumentFileServices& GetDocumentFileServices();

// The preview job's work: the document's preview window redrawn (flag 0);
// nothing for a null document.
void UpdatePreviewForwarder(XDoc* document);
