// What elements ask of the document, its canvas and the panes of its window.
// Those subsystems sit above the element engine; each installs its part when
// it is built. A missing member means the service is not there: an element
// then has no document, nothing is locked or stopped, and nothing is drawn.
#pragma once

#include <cstdint>

class CDocument;
class XElement;
class XGDrawContext;
class XGPane;
class XLayersList;
class XSPane;

// A cell of the element-cells pane: the element's CellColumn and CellRow.
struct ElementCell {
  int32_t column = 0;
  int32_t row = 0;
};

struct ElementDocumentServices {
  // The document that the canvas pane belongs to.
  CDocument* (*GetCanvasDocument)(const XGPane* canvas) = nullptr;
  // The document's lock state: true when it may not be edited.
  bool (*IsDocumentLocked)(const CDocument* document) = nullptr;
  // The document's stop flag: true when the user asked the running
  // computation to stop.
  bool (*GetStopFlag)(const CDocument* document) = nullptr;
};

// Drawing requests of the ancestor tree to the element-cells pane (each with
// the flag 1 and the drawing context), and the rows of the layers list.
struct ElementPaneServices {
  void (*DrawCell)(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext* context) = nullptr;
  void (*DrawCellBackground)(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext* context) = nullptr;
  void (*AddElementCellToPath)(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext* context) = nullptr;
  void (*DrawLinkStubAtElement)(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext* context) = nullptr;
  void (*DrawLinkStubAtAncestor)(XSPane* pane, ElementCell cell, int32_t flag, XGDrawContext* context) = nullptr;
  // Links between two cells: from the first to the second.
  void (*DrawAncestorLink)(XSPane* pane, ElementCell from, ElementCell to, int32_t flag,
                           XGDrawContext* context) = nullptr;
  void (*DrawSecondAncestorLink)(XSPane* pane, ElementCell from, ElementCell to, int32_t flag,
                                 XGDrawContext* context) = nullptr;
  void (*DrawCellLink)(XSPane* pane, ElementCell from, ElementCell to, int32_t flag,
                       XGDrawContext* context) = nullptr;
  // The layers list: one element's row, and the list's three row heights.
  void (*DrawItemRow)(XLayersList* list, XElement* element, XGDrawContext* context) = nullptr;
  int32_t (*GetCutRowHeight)(const XLayersList* list) = nullptr;
  int32_t (*GetContainerRowHeight)(const XLayersList* list) = nullptr;
  int32_t (*GetPlainRowHeight)(const XLayersList* list) = nullptr;
};

// What an element's drawing loops ask of the application's drawing settings,
// the document's drawing jobs and the canvas. Without them drawing is plain
// (neither resumable nor flushed), no job asks to stop and nothing is
// refreshed.
struct ElementDrawingServices {
  // The application's drawing settings: resumable drawing of the canvas
  // (draw mode 0) and drawing with intermediate display (draw modes 8, 9).
  bool (*IsResumableCanvasDrawing)() = nullptr;
  bool (*IsFlushedCanvasDrawing)() = nullptr;
  // The stop request of the document's job that draws in the draw mode: 0
  // the canvas job, 8 the selection job, 9 the overlay job.
  bool (*IsDrawJobStopRequested)(const CDocument* document, int32_t drawMode) = nullptr;
  // The layer cache the draw context draws into, when it has one, is marked
  // image-dirty.
  void (*MarkDrawCacheDirty)(XGDrawContext* context) = nullptr;
  // The canvas's ScheduleRefresh (flag).
  void (*ScheduleRefresh)(XGPane* canvas, int32_t flag) = nullptr;
};

// Each installs the members that are not null.
void InstallElementDocumentServices(const ElementDocumentServices& services);
void InstallElementPaneServices(const ElementPaneServices& services);
void InstallElementDrawingServices(const ElementDrawingServices& services);
const ElementDocumentServices& GetElementDocumentServices();
const ElementPaneServices& GetElementPaneServices();
const ElementDrawingServices& GetElementDrawingServices();

// The document's stop flag; false without a document or without the service.
bool IsDocumentStopRequested(const CDocument* document);
