// What elements ask of the document, its canvas and the panes of its window.
// Those subsystems sit above the element engine; each installs its part when
// it is built. A missing member means the service is not there: an element
// then has no document, nothing is locked or stopped, and nothing is drawn.
#pragma once

#include <cstdint>

#include "foundation/Toolbox.h"  // IntRect, xBoundsRect

namespace host {
class GraphicsContext;
}
class CDocument;
class PathEmitter;
class u_XGWorld;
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
  // Whether nothing of an element's subtree (its cell, its dependants'
  // cells and the links they draw) can reach the area the pane is drawing:
  // the cell walks then pass it by. Missing or false: the subtree is walked.
  bool (*IsCellSubtreeOutside)(const XSPane* pane, const XElement* element) = nullptr;
  // The layers list: one element's row, and the list's three row heights.
  void (*DrawItemRow)(XLayersList* list, XElement* element, XGDrawContext* context) = nullptr;
  int32_t (*GetCutRowHeight)(const XLayersList* list) = nullptr;
  int32_t (*GetContainerRowHeight)(const XLayersList* list) = nullptr;
  int32_t (*GetPlainRowHeight)(const XLayersList* list) = nullptr;
  // The backing scale factors of the element-cells pane and the layers
  // list, which fix the pixel density of an element's two pictures
  // (missing: 1).
  double (*GetCellsPaneBackingScale)(const XSPane* pane) = nullptr;
  double (*GetLayersListBackingScale)(const XLayersList* list) = nullptr;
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

// What an element's pictures (its preview and list thumbnail) ask of the
// canvas: a drawing context over an offscreen world for a rectangle of view
// coordinates, the document-to-view conversion, and the drawing of what the
// element engine does not draw itself (a raster element's pixels, a group or
// cut with its members). Without them no picture is drawn.
struct ElementCanvasServices {
  // The document rectangle in view coordinates at the scale, in place.
  void (*DocumentRectToView)(XGPane* canvas, xBoundsRect* rect, double scale) = nullptr;
  // A drawing context over the world that shows the view rectangle (in
  // pixels, the world's whole area); mode 1 for a preview, 2 for a list
  // thumbnail. Null when none can be made.
  XGDrawContext* (*InitDrawContext)(XGPane* canvas, u_XGWorld* world, const IntRect& pixelRect,
                                    int32_t mode) = nullptr;
  // The context's draw mode, flags and zoom in percent.
  void (*SetDrawParams)(XGDrawContext* context, int32_t drawMode, int32_t flags, double zoomPercent,
                        XGPane* canvas) = nullptr;
  // The screen path target over the context (owned by the context).
  PathEmitter* (*GetPathTarget)(XGDrawContext* context) = nullptr;
  // The context's graphics (its state, alpha).
  host::GraphicsContext* (*GetGraphics)(XGDrawContext* context) = nullptr;
  // Ends the context: what was drawn is in the world.
  void (*ReleaseDrawContext)(XGDrawContext* context) = nullptr;
  // A raster element's pixels drawn into the context's world (preview 1 for
  // the preview picture, 0 for the thumbnail); non-zero when interrupted.
  int32_t (*DrawImageElementPixels)(XGPane* canvas, XGDrawContext* context, XElement* element, int32_t preview,
                                    int32_t flag) = nullptr;
  // A group or cut drawn with its members into the context; non-zero when
  // interrupted.
  int32_t (*DrawElementInContext)(XGDrawContext* context, XElement* element, int32_t a, int32_t b) = nullptr;
};

// Each installs the members that are not null.
void InstallElementDocumentServices(const ElementDocumentServices& services);
void InstallElementPaneServices(const ElementPaneServices& services);
void InstallElementDrawingServices(const ElementDrawingServices& services);
void InstallElementCanvasServices(const ElementCanvasServices& services);
const ElementCanvasServices& GetElementCanvasServices();
const ElementDocumentServices& GetElementDocumentServices();
const ElementPaneServices& GetElementPaneServices();
const ElementDrawingServices& GetElementDrawingServices();

// The document's stop flag; false without a document or without the service.
bool IsDocumentStopRequested(const CDocument* document);
