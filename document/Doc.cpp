/*
 * Builds and tears down an open drawing, carries it through window activation, pane loss and
 * closing, and ties it to the shell, the elements and its timers. The constructor makes the lists
 * and five timers that the destructor frees once the background jobs have ended. Closing goes from
 * Close either to the save question or straight to CloseDocument, which ends by deleting the
 * document; a running export holds this back in ProceedAfterSheet. The window and inspector sides
 * are looked up at the time of use and tested for null, so the document also runs without them.
 */
#include "document/Doc.h"

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "document/AppStateSettings.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/DocWindowSide.h"
#include "document/ElementFactory.h"
#include "document/GodFather.h"
#include "document/LayerPictures.h"
#include "document/UndoObject.h"
#include "elements/ElementServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"

SPIRELLE_REGISTER_CLASS(XDoc, CDocument, XColorsDoc_MixIn, XFileReceiver, XDocNavigation)

namespace {

DocumentShellServices gShellServices;

// Timer intervals of the document.
constexpr double kRefreshInterval = 0.5;
constexpr double kThumbnailJobInterval = 0.2;
constexpr double kThumbnailWatchInterval = 0.5;
constexpr double kPreviewJobInterval = 0.2;

// The document answers the elements' questions about its lock state and its
// stop flag. Installed with the first document.
void InstallElementDocumentSide() {
  // A local static runs its initializer once, at the first call, so later documents skip the
  // installation.
  static const bool installed = [] {
    ElementDocumentServices services;
    services.IsDocumentLocked = [](const CDocument* document) {
      return const_cast<CDocument*>(document)->SyncLockState();
    };
    services.GetStopFlag = [](const CDocument* document) { return document->GetStopFlag() != 0; };
    InstallElementDocumentServices(services);
    return true;
  }();
  (void)installed;
}

XEventTimer* NewDocTimer(XDoc* document, XEventTimer::Callback callback, double firstDelay, double interval) {
  auto* timer = new XEventTimer(false);
  // The document travels as a bare pointer that the callbacks cast back, so a timer must not
  // outlive it; the destructor deletes all five.
  timer->SetCallback(document, callback, 0);
  timer->Install(0, firstDelay, interval);
  return timer;
}

template <class T>
CPtrArray<T>* NewDocList() {
  return new CPtrArray<T>(10, true);
}

}  // namespace

void InstallDocumentShellServices(const DocumentShellServices& services) {
  // Members are merged one by one, so several parts of the shell can install their own functions
  // in separate calls. A null member leaves the earlier function in place; taking one back needs
  // ResetDocumentShellServices.
  if (services.ForgetDocumentWindow != nullptr) gShellServices.ForgetDocumentWindow = services.ForgetDocumentWindow;
  if (services.OpenAfterExport != nullptr) gShellServices.OpenAfterExport = services.OpenAfterExport;
  if (services.OpenExportedFile != nullptr) gShellServices.OpenExportedFile = services.OpenExportedFile;
  if (services.IsLiveRecalcDisplayOn != nullptr) gShellServices.IsLiveRecalcDisplayOn = services.IsLiveRecalcDisplayOn;
  if (services.GetDemoRecalcSpeed != nullptr) gShellServices.GetDemoRecalcSpeed = services.GetDemoRecalcSpeed;
  if (services.IncludeInvisibleLayers != nullptr)
    gShellServices.IncludeInvisibleLayers = services.IncludeInvisibleLayers;
  if (services.GetClipboardElement != nullptr) gShellServices.GetClipboardElement = services.GetClipboardElement;
  if (services.LocateUserTemplatesFolder != nullptr)
    gShellServices.LocateUserTemplatesFolder = services.LocateUserTemplatesFolder;
  if (services.SavedFileAdopted != nullptr) gShellServices.SavedFileAdopted = services.SavedFileAdopted;
  if (services.NewDocumentBeside != nullptr) gShellServices.NewDocumentBeside = services.NewDocumentBeside;
}

void ResetDocumentShellServices() { gShellServices = DocumentShellServices{}; }

const DocumentShellServices& GetDocumentShellServices() { return gShellServices; }

// ---------------------------------------------------------------------------
// Construction and destruction.

XDoc::XDoc(const XDocSetup* setup) {
  InstallElementDocumentSide();
  InstallDocumentElementFactory();
  itsDocSetup = new XDocSetup();
  if (setup != nullptr) itsDocSetup->CopyFrom(setup);
  InitDocInfoRecord(&itsDocInfo);
  itsTool = gAppStateSettings != nullptr ? gAppStateSettings->CurrentGPaneTool : XAppStateSettings().CurrentGPaneTool;
  itsLayers = NewDocList<XGodFather>();
  itsSelection = NewDocList<XElement>();
  ClearSelection();
  itsUndoStack = NewDocList<XUndoObject>();
  itsRedoStack = NewDocList<XUndoObject>();
  ClearUndoStack();
  ClearRedoStack();
  itsMinZoom = kMinimumZoom;
  itsMaxZoom = kMaximumZoom;
  // A virtual call in a constructor stays at this class: XDoc::SetDirty runs even when a derived
  // object is being built. No window exists yet, so its pane test finds null.
  SetDirty(false, true, true);

  // A first delay of 86400 s is a day away, so these four are installed but quiet until a request
  // brings them forward; the wait-sheet timer starts stopped instead.
  itsRefreshTimer = NewDocTimer(this, &DocTimerRefreshCallback, kParkedTimerDelay, kRefreshInterval);
  itsThumbnailJobTimer = NewDocTimer(this, &DocTimerThumbnailCallback, kParkedTimerDelay, kThumbnailJobInterval);
  itsThumbnailWatchTimer = NewDocTimer(this, &DocTimerThumbnailWatch, kParkedTimerDelay, kThumbnailWatchInterval);
  itsPreviewJobTimer = NewDocTimer(this, &DocTimerPreviewCallback, kParkedTimerDelay, kPreviewJobInterval);
  itsWaitSheetTimer = NewDocTimer(this, &DocTimerWaitSheetCallback, -1, -1);
}

XDoc::~XDoc() {
  // No job may outlive the document it works for.
  WaitUntilIdle();
  // Comes after the wait: workers can still post requests until they end, and a posted request
  // names this document by pointer.
  ForgetPostedCanvasRefreshes(this);
  for (XEventTimer** timer : {&itsRefreshTimer, &itsThumbnailJobTimer, &itsThumbnailWatchTimer, &itsPreviewJobTimer,
                              &itsWaitSheetTimer}) {
    delete *timer;
    *timer = nullptr;
  }
  if (itsPreviewImage != nullptr) {
    LayerPictures* pictures = GetLayerPictures();
    if (pictures != nullptr) pictures->DeleteThumbnailHolder(itsPreviewImage);
    itsPreviewImage = nullptr;
  }
  delete itsExportedFile;
  itsExportedFile = nullptr;

  delete itsSelection;
  itsSelection = nullptr;
  itsCurrentLayer = nullptr;
  itsLayerInNameEdit = nullptr;
  // DeleteAll frees the layers, and the delete after it just the list. The selection above got the
  // second step alone, because its elements belong to the layers.
  if (itsLayers != nullptr) itsLayers->DeleteAll();
  delete itsLayers;
  itsLayers = nullptr;
  DeleteUsedColorLists();
  // The records go after the layers: a record's saved copy shares nothing
  // with the live elements, and its links are dropped unread.
  for (CPtrArray<XUndoObject>** stack : {&itsUndoStack, &itsRedoStack}) {
    if (*stack != nullptr) (*stack)->DeleteAll();
    delete *stack;
    *stack = nullptr;
  }
  delete itsDocSetup;
  itsDocSetup = nullptr;
  // The base still has its window while this body runs, since base classes are destroyed after it.
  if (GetWindow() != nullptr && gShellServices.ForgetDocumentWindow != nullptr)
    gShellServices.ForgetDocumentWindow(GetWindow());
}

// ---------------------------------------------------------------------------
// The window's panes and the used-colour lists.

void XDoc::DetachWindowPanes() {
  // The canvas pointer also marks that a window is attached. It is reset with the other panes
  // below, so a second call ends here.
  if (itsPanes.canvas == nullptr) return;
  // The inspector lets go of the document's elements.
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector != nullptr) {
    XElement* primary = GetFirstSelected();
    // Checked against this document's primary selection, because the inspector is shared: an
    // element of another document stays inspected.
    if (primary != nullptr && inspector->GetInspectedElement() == primary) {
      for (int32_t which = 0; which < 2; ++which) {
        // The two working elements are the inspector's own, so the walk over the layers below does
        // not reach them; their links go while the inspection still holds them.
        XElement* working = inspector->GetWorkingElement(which);
        if (working != nullptr) working->ClearCanvasLinks();
      }
      inspector->EndInspection();
    }
    if (inspector->GetSupervisor() == this) inspector->SetSupervisor(gApplication);
  }
  if (itsLayers != nullptr) itsLayers->ForEach([](XGodFather* layer) { layer->ClearCanvasLinks(); });
  // Every pane the window owned, the swatch list's included: none of them
  // outlives the window.
  itsPanes = DocWindowPanes{};
  for (DocReadout* readout : {&itsPositionReadout, &itsSizeReadout, &itsLengthAngleReadout})
    readout->firstField = readout->secondField = nullptr;
  itsScrollPane = nullptr;
  itsColorsList = nullptr;
  itsSwatchAreaPane = nullptr;
  itsActionsPopup = nullptr;
  itsCommand603Control = nullptr;
  itsSelectionControls[0] = itsSelectionControls[1] = nullptr;
  itsListViewButton = nullptr;
  itsGridViewButton = nullptr;
}

void XDoc::ResetUsedColorLists() {
  // Lists left from an earlier run go first, with their entries. The caller owes a
  // DeleteUsedColorLists when its work ends, as CopyCurveToClipboard does on both its ways out.
  DeleteUsedColorLists();
  itsUsedGradients = NewDocList<xGradientObj>();
  itsUsedColors = NewDocList<xColorObj>();
}

void XDoc::DeleteUsedColorLists() {
  if (itsUsedColors != nullptr) itsUsedColors->DeleteAll();
  delete itsUsedColors;
  itsUsedColors = nullptr;
  if (itsUsedGradients != nullptr) itsUsedGradients->DeleteAll();
  delete itsUsedGradients;
  itsUsedGradients = nullptr;
}

void XDoc::ReservedEditHook() {}

// ---------------------------------------------------------------------------
// Questions, sheets and panels.

void XDoc::RevertAnswered(int32_t answer) {
  if (answer == kNavAnswerConfirmed) Revert();
}

void XDoc::SaveChangesAnswered(int32_t answer) {
  if (answer == kNavAnswerSave && !Save()) ClearPending();
}

bool XDoc::ProceedAfterSheet() {
  // A save works by starting an export job, so the close that follows one can arrive here while
  // the file is still being written.
  if (itsExportRunning.load() != 0) {
    // The export's end arms the deferral timer (ScheduleDeferred), and this
    // step comes again.
    MakeDeferTimer();
    return false;
  }
  // This deletes the document, so no member may be touched after it.
  CloseDocument();
  return true;
}

void XDoc::GetProposedFileName(xCFStringHandler* name) { GetFileName(name); }

CWindow* XDoc::GetSheetParentWindow(int32_t kind, int32_t requestId) {
  if (itsPanes.canvasWindow != nullptr) return nullptr;
  const bool alert = kind == kNavSaveChangesAlert || kind == kNavRevertAlert;
  // Alerts get the window whatever their request number. Panels get it for requests 1, 2 and 11; a
  // panel for request 21, say, gets null and opens on its own.
  const bool panel = (kind == kNavSaveSheet || kind == kNavChooseFolderSheet) &&
                     (requestId == 1 || requestId == 2 || requestId == kExportRequestId);
  return alert || panel ? GetWindow() : nullptr;
}

CView* XDoc::GetAccessoryView(int32_t kind, int32_t requestId) {
  if (kind != kSheetKindSavePanel || requestId != kExportRequestId || itsSavePanel == nullptr) return nullptr;
  int32_t format = gAppStateSettings != nullptr ? gAppStateSettings->LastUsedDocExportFormat : 0;
  // The format indexes kExportFormats, whose entries run from 0 to 6; a stored 7 or -1 falls back
  // to 0.
  if (format < 0 || format >= kExportFormatCount) format = 0;
  itsExportFormat = format;
  DocWindowSide* side = GetDocWindowSide();
  if (side == nullptr) return nullptr;
  int32_t commands[kExportFormatCount];
  // A command's place in the array is its format number, so the accessory's chosen item and
  // kExportFormats stay in step.
  for (int32_t i = 0; i < kExportFormatCount; ++i) commands[i] = kExportFormats[i].command;
  xCFStringHandler title;
  title.SetResString(kPanelTextsList, kExportFormatTitleItem);
  CView* view = side->MakeExportAccessory(itsSavePanel, &title, commands, kExportFormatCount, format);
  xCFStringHandler extension;
  // For format 1 this loads item 7 of the extensions list, the PDF one, and the panel then allows
  // that type.
  extension.SetResString(kExtensionsList, kExportFormats[format].extensionItem);
  side->SetAllowedFileType(itsSavePanel, &extension);
  return view;
}

// ---------------------------------------------------------------------------
// Overrides of the framework's operations.

void XDoc::ViewClicked(CView* view, uint8_t contextual) {
  DocWindowSide* side = GetDocWindowSide();
  if (itsPanes.canvas != nullptr && side != nullptr && !side->IsCanvasView(itsPanes.canvas, view))
    side->CancelTracking(itsPanes.canvas);
  CDocument::ViewClicked(view, contextual);
}

void XDoc::PrepareWindow(CWindow* window) {
  DocWindowSide* side = GetDocWindowSide();
  if (window == nullptr || side == nullptr) return;
  for (const char* type : {kDragTypeFileNames, kDragTypeConvertedPathname, kDragTypeElementCell, kDragTypeElement,
                           kDragTypeLayer, kPaintDragType, kDragTypeColor}) {
    side->RegisterDragType(window, type);
  }
}

void XDoc::WindowActivated() {
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector != nullptr) {
    XElement* primary = GetFirstSelected();
    // With nothing selected primary is null, so an element that another document left in the
    // inspector gives way to none. When the inspector already shows the primary selection, it is
    // not started again.
    if (inspector->GetInspectedElement() != primary) inspector->InspectElement(primary, 1);
    inspector->SetSupervisor(this);
  }
  CDocument::WindowActivated();
  DocWindowSide* side = GetDocWindowSide();
  CWindow* canvasWindow = itsPanes.canvasWindow;
  if (canvasWindow != nullptr && side != nullptr && !side->IsActiveWindow(canvasWindow))
    side->ActivateWindow(canvasWindow);
}

int32_t XDoc::WindowDeactivated() {
  DocWindowSide* side = GetDocWindowSide();
  CWindow* canvasWindow = itsPanes.canvasWindow;
  // The focus only moved to the canvas's own window, which belongs to the same document, so
  // tracking and inspection go on.
  if (canvasWindow != nullptr && side != nullptr && side->IsKeyWindow(canvasWindow)) return 0;
  if (itsPanes.canvas != nullptr && side != nullptr) side->CancelTracking(itsPanes.canvas);
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector != nullptr) {
    XElement* primary = GetFirstSelected();
    // Another document's window may have taken the inspector over already; its element and
    // supervisor are then left as they are.
    if (primary != nullptr && inspector->GetInspectedElement() == primary) inspector->InspectElement(nullptr, 1);
    if (inspector->GetSupervisor() == this) inspector->SetSupervisor(gApplication);
  }
  const int32_t result = CDocument::WindowDeactivated();
  if (canvasWindow != nullptr && side != nullptr && side->IsActiveWindow(canvasWindow))
    side->DeactivateWindow(canvasWindow);
  return result;
}

int32_t XDoc::Close(bool quitting, bool closeWithoutAsking) {
  DocWindowSide* side = GetDocWindowSide();
  if (itsPanes.canvas != nullptr && side != nullptr) side->CancelTracking(itsPanes.canvas);
  // A locked file does not keep the question away: its changes would be
  // lost without a word.
  if (!closeWithoutAsking && IsDirty()) return AskToSave(quitting);
  CloseDocument();
  return kCloseDocumentClosed;
}

void XDoc::SetDirty(bool dirty, bool updateWindow, bool updateChangeCount) {
  if (SyncLockState()) return;
  // A bound platform document keeps the window's edited mark itself.
  if (HasPlatformDocument()) updateWindow = false;
  CDocument::SetDirty(dirty, updateWindow, updateChangeCount);
  DocWindowSide* side = GetDocWindowSide();
  if (updateWindow && itsPanes.canvasWindow != nullptr && side != nullptr)
    side->SetDocumentEdited(itsPanes.canvasWindow, dirty);
}

bool XDoc::HasSheet() {
  if (IsSheetRunning()) return true;
  DocWindowSide* side = GetDocWindowSide();
  if (itsPanes.canvasWindow != nullptr && side != nullptr && side->WindowHasSheet(itsPanes.canvasWindow)) return true;
  return CDocument::HasSheet();
}

bool XDoc::IsNavigationBusy() { return itsPendingCode != kNavNothingPending; }

bool XDoc::CloseDocument() {
  // Jobs work on the layers and post to this document, so they have to end before anything is
  // taken apart.
  WaitUntilIdle();
  // With a file, the application remembers it (and its window's tab group)
  // to reopen at the next start.
  if (CFileSystemObject* file = GetFile(); file != nullptr && gApplication != nullptr) {
    gApplication->RememberOpenDocument(file);
    gApplication->RememberTabGroup(GetWindow(), file);
  }
  ClearSelection();
  DocWindowSide* side = GetDocWindowSide();
  if (itsPanes.canvasWindow != nullptr && side != nullptr) side->CloseWindow(itsPanes.canvasWindow);
  // Comes last, because the object is gone afterwards: Close then answers with a constant and
  // ProceedAfterSheet with a literal true.
  return DeleteSelf();
}

int32_t XDoc::AskToSave(bool quitting) {
  DocWindowSide* side = GetDocWindowSide();
  CWindow* window = GetWindow();
  if (window != nullptr && side != nullptr) {
    // Both windows come back from the miniaturized state first, so that the question appears over
    // something the user can see.
    side->SetMiniaturized(window, false);
    if (itsPanes.canvasWindow != nullptr) side->SetMiniaturized(itsPanes.canvasWindow, false);
    side->SelectWindow(window);
  }
  return RunSaveChangesAlert(this, quitting, HasFile() ? kNavKindDocumentWithFile : kNavKindDocumentWithoutFile, 1);
}

void XDoc::AskToRevert() { RunRevertAlert(this, kNavKindDocumentWithFile, 1); }

// ---------------------------------------------------------------------------
// The swatch questions of the elements.

bool DocSwatchDocument::HasColorList() const { return itsDocument->itsSwatches != nullptr; }

const xGradient_or_xColor* DocSwatchDocument::FindSwatchEqualTo(const xGradient_or_xColor* paint) const {
  return itsDocument->FindSwatchEqualTo(paint);
}

const xGradient_or_xColor* DocSwatchDocument::FindSwatchNamed(const xCFStringHandler* name) const {
  return itsDocument->FindSwatchByName(name);
}

void DocSwatchDocument::MakeUniqueSwatchName(xGradient_or_xColor* paint) const {
  if (paint == nullptr) return;
  xCFStringHandler name;
  // The unique name is built in a separate string and set on the paint afterwards, so the search
  // reads the paint with its old name.
  itsDocument->MakeUniqueSwatchName(&name, paint);
  paint->SetName(&name);
}

int32_t DocSwatchDocument::AppendSwatch(const xGradient_or_xColor* paint) {
  xGradient_or_xColor* swatch = itsDocument->AddSwatchCopy(paint, nullptr, true);
  if (swatch == nullptr) return 0;
  // A swatch the shown list leaves out has index 0 there, and its place in the full list is
  // answered instead. Third in the shown list gives 3; left out there but twelfth in the full list
  // gives 12; 0 means no swatch was made.
  const int32_t shown = itsDocument->GetVisibleSwatchList()->GetIndexOf(swatch);
  return shown > 0 ? shown : itsDocument->itsSwatches->GetIndexOf(swatch);
}

void DocSwatchDocument::RecordUndoForElement(XElement* element, int32_t undoKind, int32_t textList,
                                             int32_t textItem) {
  // The element is passed twice: as the state the record copies and as the live element it names.
  // The four extra values stay zero.
  itsDocument->RecordUndoForElement(element, undoKind, textList, textItem, element, 0, 0, 0, 0);
}

void DocSwatchDocument::RecordSwatchUndoAt(const xGradient_or_xColor* swatch, int32_t code, int32_t index,
                                           int32_t value, int32_t textList, int32_t textItem) {
  itsDocument->RecordSwatchUndoAt(swatch, code, index, value, textList, textItem);
}

// ---------------------------------------------------------------------------
// Timer callbacks.

void DocTimerRefreshCallback(void* document, int32_t, XEventTimer*) {
  // The user data is the XDoc pointer NewDocTimer stored. The cast has to name XDoc and not one of
  // its bases, since a void pointer carries no base offset.
  if (document != nullptr) static_cast<XDoc*>(document)->OnCanvasRefreshTimer();
}

void DocTimerThumbnailCallback(void* document, int32_t, XEventTimer*) {
  if (document != nullptr) static_cast<XDoc*>(document)->OnThumbnailJobTimer();
}

void DocTimerThumbnailWatch(void* document, int32_t, XEventTimer* timer) {
  if (document == nullptr) return;
  auto* doc = static_cast<XDoc*>(document);
  ++doc->itsThumbnailPassCount;
  // While a job runs the watch just waits for the next tick. Otherwise outdated thumbnails request
  // another job, and with none outdated the timer stops itself, so it has to be armed again for
  // later changes.
  if (!doc->IsThumbnailJobBusy()) {
    if (doc->AnyThumbnailOutdated())
      doc->RequestThumbnailJob();
    else if (timer != nullptr)
      timer->Stop();
  }
  DocWindowSide* side = GetDocWindowSide();
  // Runs on the last tick too, so thumbnails finished since the tick before still reach the panes.
  if (doc->itsPanes.cellsPane != nullptr && side != nullptr) side->RefreshCellsPane(doc->itsPanes.cellsPane);
  doc->RefreshLayersList(nullptr);
}

void DocTimerPreviewCallback(void* document, int32_t, XEventTimer*) {
  if (document != nullptr) static_cast<XDoc*>(document)->OnPreviewJobTimer();
}

void DocTimerWaitSheetCallback(void* document, int32_t, XEventTimer*) {
  if (document != nullptr) static_cast<XDoc*>(document)->UpdateWaitSheet();
}
