#pragma once
// What the document asks of its windows, its canvas and the save panel. Those
// belong to the framework's windows, the platform bridge and the canvas, all
// built above the document model; they install one DocWindowSide. Until then
// no document has a window, and every call that needs one is skipped.
#include <cstdint>

class CView;
class CWindow;
class XGPane;
class XLayersList;
class XSPane;
class XSavePanel;
class XWaitSheetDirector;
class XDoc;
class xCFStringHandler;

// Drag types a document window accepts, in the order it registers them.
// The desktop's list of dropped files and its colour type stand where the
// original platform names its own.
inline constexpr const char* kDragTypeFileNames = "text/uri-list";
inline constexpr const char* kDragTypeConvertedPathname = "com.morvanta.converted-pathname";
inline constexpr const char* kDragTypeElementCell = "com.morvanta.spirelle.xelement-spane";
inline constexpr const char* kDragTypeElement = "com.morvanta.spirelle.xelement";
inline constexpr const char* kDragTypeLayer = "com.morvanta.spirelle.xgodfather";
inline constexpr const char* kDragTypeColor = "application/x-color";

class DocWindowSide {
 public:
  virtual ~DocWindowSide();

  // The window accepts drags of the type (the platform's second argument,
  // the owner, is left empty).
  virtual void RegisterDragType(CWindow* window, const char* type) = 0;
  virtual void SetMiniaturized(CWindow* window, bool miniaturized) = 0;
  // Brings the window forward.
  virtual void SelectWindow(CWindow* window) = 0;
  virtual bool IsKeyWindow(CWindow* window) = 0;
  virtual bool IsActiveWindow(CWindow* window) = 0;
  // Refreshes the window, marks it active and tells its director.
  virtual void ActivateWindow(CWindow* window) = 0;
  // Marks the window inactive and redraws it.
  virtual void DeactivateWindow(CWindow* window) = 0;
  virtual bool WindowHasSheet(CWindow* window) = 0;
  virtual void CloseWindow(CWindow* window) = 0;
  virtual void SetDocumentEdited(CWindow* window, bool edited) = 0;

  // Whether the view is the canvas.
  virtual bool IsCanvasView(XGPane* canvas, const CView* view) = 0;
  // The canvas ends its mouse tracking (unless its tool is zoom or hand).
  virtual void CancelTracking(XGPane* canvas) = 0;

  // The export accessory of a save panel: a pane with the title text and a
  // pop-up whose items carry the commands, the item at chosenIndex (from 0)
  // chosen. Answers the accessory's view.
  virtual CView* MakeExportAccessory(XSavePanel* panel, const xCFStringHandler* title, const int32_t* commands,
                                     int32_t count, int32_t chosenIndex) = 0;
  // The panel allows only files with the extension, and lets the user hide
  // it.
  virtual void SetAllowedFileType(XSavePanel* panel, const xCFStringHandler* extension) = 0;
  // The panel's export accessory shows the format of the command as chosen
  // (one the accessory did not send); nothing without an accessory.
  virtual void ShowExportFormat(XSavePanel* panel, int32_t command) { (void)panel, (void)command; }

  // The wait sheet of an export: made on the window (centred on the screen
  // when none) with a message and a detail text; shown; its progress arrows
  // stopped; ended (the sheet leaves the window); deleted.
  virtual XWaitSheetDirector* MakeWaitSheet(CWindow* window, const xCFStringHandler* message,
                                            const xCFStringHandler* detail) = 0;
  virtual void ShowWaitSheet(XWaitSheetDirector* sheet) = 0;
  virtual void StopWaitSheetArrows(XWaitSheetDirector* sheet) = 0;
  virtual void EndWaitSheet(XWaitSheetDirector* sheet) = 0;
  virtual void DeleteWaitSheet(XWaitSheetDirector* sheet) = 0;

  // The list panes are marked for redrawing.
  virtual void RefreshLayersList(XLayersList* list) = 0;
  virtual void RefreshCellsPane(XSPane* pane) = 0;
  // The layers list's bounds follow its rows; true when they changed.
  virtual bool UpdateLayersListBounds(XLayersList*) { return false; }
  // The element cells pane's bounds follow the current layer's tree.
  virtual void UpdateCellsPaneBounds(XSPane*) {}
  // The document window's minimum content size follows its panes and
  // sizers, and, while the canvas has a window of its own, its standard
  // (zoomed) width follows the two lists.
  virtual void UpdateWindowSizeLimits(XDoc*) {}
};

// Null uninstalls.
void InstallDocWindowSide(DocWindowSide* side);
// Null when none is installed.
DocWindowSide* GetDocWindowSide();
