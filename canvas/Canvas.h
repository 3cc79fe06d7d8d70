// XGPane: the document canvas, the scrollable, zoomable main view of a
// document window. It shows the pages and elements of one XDoc at a zoom
// percentage, keeps eleven offscreen layer caches, owns the 35 on-canvas
// handles, and draws the document's layers through draw contexts
// (DrawContext.h): into its caches on the document's worker threads, into
// page and preview bitmaps, and into element and layer pictures.
//
// Coordinates: document units grow upward from (0, 0) at the canvas centre;
// view (panorama) pixels are (x + origin x) x zoom / 100 and (origin y - y)
// x zoom / 100; a context's pixels are the view pixels of its area times its
// backing scale, y up.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasHandles.h"
#include "canvas/DrawContext.h"
#include "canvas/HandlePlacementKey.h"
#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"
#include "foundation/Toolbox.h"
#include "framework/DragObject.h"
#include "framework/Panorama.h"
#include "geometry/PathSegment.h"
#include "host/Graphics.h"

class XCachedGraphics;
class XDoc;
class XElement;
class XGodFather;
class XGInformPane;
class XCursorInfoPane_XY;
class XCursorInfoPane_Ruler;
class XContextualPopupPane;
struct EventModifiers;
struct XGCanvasJob;
class xPaintStyleObject;
class xGradientObj;
class u_XGWorld;
namespace host {
class Image;
}

// One on-canvas handle: its kind (which glyph it draws and what dragging it
// does), its position in view (panorama) pixels, its point in the element's
// parameter space (values; a direction vector for the direction marker),
// whether it is shown and may be hit, and the two angles in radians that
// orient its glyph (extra: direction1, direction2; -100 none).
class xBooper {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // Placed nowhere yet: at (0, 0), shown and enabled, no directions.
  explicit xBooper(int32_t kind = 0);
  virtual ~xBooper();
  // All seven at once; shown and enabled stay.
  virtual void Set(int32_t kind, double x, double y, double value1, double value2, double direction1,
                   double direction2);
  // Shown and enabled both.
  virtual void SetShown(int32_t flag);
  virtual void SetEnabled(int32_t flag);
  // The view point lies strictly within 3 pixels of the handle both ways.
  virtual bool HitTest(const IntPoint& p) const;
  // Both values within 0.05 of the other's (false for none).
  virtual bool HasSameValues(const xBooper* other) const;
  // Within 1 pixel of the handle's position both ways.
  virtual bool IsAt(double x, double y) const;

  int32_t kind = 0;
  double x = 0;  // panorama pixels
  double y = 0;
  double values[2] = {0, 0};
  int32_t shown = 1;
  int32_t enabled = 1;
  double extra[2] = {-100, -100};  // direction1, direction2: radians, -100 none
};
// The canvas's extra handles are emptied under one write lock: no reader
// sees a list whose handles are half deleted.
template <>
inline void CPtrArray<xBooper>::DeleteAll() {
  DeleteAllUnderLock([](void* item) { delete static_cast<xBooper*>(item); });
}
inline constexpr int32_t kCanvasHandleCount = 35;
// The order in which the constructor makes the handles, by kind.
extern const int32_t kCanvasHandleCreationOrder[kCanvasHandleCount];

// The application's settings the canvas reads. The shell fills them from
// its preferences; until then these defaults hold.
struct CanvasSettings {
  bool progressiveDrawing = false;   // background jobs and the context caches
  bool layerBlending = true;         // raster pictures in normal blending
  bool continuousRefresh = false;
  bool continuousRefreshMode = false;
  bool gridOnTop = false;
  bool exportWholeCanvas = false;    // page bitmaps of the whole canvas
  bool exportTransparent = false;    // page bitmaps on a transparent ground
  bool exportPageSheet = false;      // page bitmaps with the page sheet
  bool widerSelectionOutlines = false;  // outlines of modes 4, 5, 8, 9, 12, 13 at the backing scale
  bool darkCanvas = false;
  int32_t displayUnit = 1;  // the length unit of readouts (1: points)
  // The context menu offers command 1070 with nothing selected.
  bool offerCommand1070 = false;
  // Whether the elements' own joins and caps are used on screen (else
  // round ones).
  bool elementJoinsAndCaps = true;
  // The guide colour (the grid's), and its variant for a dark appearance
  // when the settings hold one.
  host::RGBA guideColour{0.55, 0.7, 1, 1};
  bool hasDarkGuideColour = false;
  host::RGBA darkGuideColour{0.3, 0.4, 0.6, 1};
  // The canvas around the page: light, and dark for a dark appearance when
  // the settings hold one.
  host::RGBA lightBackground{0.85, 0.85, 0.85, 1};
  bool hasDarkBackground = false;
  host::RGBA darkBackground{0.2, 0.2, 0.2, 1};
};
CanvasSettings& GetCanvasSettings();
// The backing scale the application answers for a view (its backing scale
// factor; 1 without a view): every cache is allocated at it.
double CanvasBackingScaleOf(CView* view);

// The canvas's cursors: standard kinds (below 100) and cursor ids.
enum : int32_t {
  kCursorArrow = 0,
  kCursorCrosshair = 5,
  kCursorClosedHand = 8,
  kCursorOpenHand = 9,
  kCursorZoomLimit = 600,
  kCursorZoomOut = 601,
  kCursorZoomIn = 602,
  kCursorDrawPath = 800,
  kCursorInsertPoint = 801,
  kCursorRemovePoint = 802,
  kCursorClosePath = 803,
  kCursorAddPoints = 804,
  kCursorSplitAtPoint = 810,
  kCursorSplitOnPath = 811,
};

// The side in pixels of the document's page thumbnail (saved with the file
// and shown by its icon pane).
inline constexpr int32_t kDocumentThumbnailSize = 640;

// The state of one drawing walk over a layer or a container.
struct XGDrawWalkState {
  int32_t pass = 2;
  XCachedGraphics* target = nullptr;
  XCachedGraphics* below = nullptr;
  XCachedGraphics* above = nullptr;
  XCachedGraphics* source = nullptr;
  XCachedGraphics* contextA = nullptr;
  XCachedGraphics* contextB = nullptr;
  int32_t result = 0;
  int32_t inJob = 0;
  const XElement* filter = nullptr;
  int32_t drawableKind = 1;
  int32_t spare = 0;
};
// The defaults: pass 2, drawableKind 1, all else 0.
void InitDrawWalkState(XGDrawWalkState* state);

// The walk results.
enum : int32_t {
  kWalkRunning = 0,
  kWalkStopped = 1,
  kWalkPending = 2,
  kWalkCompleteToContext = 3,
};
// The layer passes of the walks.
enum : int32_t {
  kLayerPassJob = 1,
  kLayerPassDefault = 2,
  kLayerPassElement = 3,
  kLayerPassPageBitmap = 4,
  kLayerPassPreviewJob = 5,
  kLayerPassPreview = 6,
};
// The element drawing states the walks read and clear.
enum : int32_t {
  kDrawStateDrawn = 0,
  kDrawStateChanged = 1,
  kDrawStateToDraw = 2,
  kDrawStateFillDrawn = 4,
};
// The emission selector and steps of the walks.
inline constexpr int32_t kWalkEmitSelector = 22;

// The indexes of the eleven caches (slot 4 holds a time, not a cache).
enum : int32_t {
  kCacheDocument = 0,
  kCacheOverlay = 1,
  kCacheSelection = 2,
  kCacheEdited = 3,
  kCacheComposed = 5,
  kCacheContextFirst = 6,
};

// The drawing-cost budget in points that decides between drawing a cache at
// once and handing it to a background job.
inline constexpr int32_t kCanvasDrawBudget = 10000;
// How long the last composed picture may stand in for a document picture
// being drawn again, and how long business lasts before the hint shows.
inline constexpr double kComposedReuseSeconds = 0.75;
inline constexpr double kBusyHintDelay = 0.75;
// The hint bubble's arrows step at most this often.
inline constexpr double kHintStepSeconds = 0.2;
// The hint bubble's texts (string list and indexes).
inline constexpr int32_t kHintStringList = 2022;
inline constexpr int32_t kHintTextLayers = 80;
inline constexpr int32_t kHintTextDrawing = 81;

// What one pass of XGPane::DrawContent decided (kept for the tests and the
// tools that follow the drawing).
struct CanvasDrawReport {
  bool drew = false;            // the pass ran
  bool documentShown = false;   // cache 0 was composed
  bool pageStraight = false;    // the page was drawn straight into the view
  bool composedShown = false;   // cache 5 stood in
  int32_t takenLevel = 0;       // cache 0's request taken (0 none)
  bool canvasJobStarted = false;
  bool selectionJobStarted = false;
  bool overlayJobStarted = false;
  bool hintDrawn = false;
  int32_t order[16] = {};       // the caches composed, in order (-1 the page, 100 the grid)
  int32_t orderCount = 0;
};

// The document's stop flag or its canvas job's stop request.
bool CanvasStopRequested(const XDoc* document);

// The vector walk over one element with a fresh state (pass, inJob, the
// element as filter, drawableKind 0); 0 for a null element or one not shown
// on a canvas.
int32_t DrawElementInContext(XGDrawContext* holder, XElement* element, int32_t pass, int32_t inJob);

class XGPane : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XGPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
         int32_t horizontalSizing, int32_t verticalSizing, double pageWidth, double pageHeight, double margin,
         double gridSpacing, XDoc* document, XGInformPane* informPane);
  ~XGPane() override;

  // ---- geometry and zoom
  virtual void GetCanvasSize(double* width, double* height) const;
  virtual bool SetCanvasGeometry(double pageWidth, double pageHeight, double margin, double gridSpacing);
  virtual void UpdatePanoramaBounds();
  virtual double GetZoom() const { return itsZoom; }
  virtual double ZoomIn(bool keepPoint, const double* point);
  virtual double ZoomOut(bool keepPoint, const double* point);
  virtual void SetZoom(double zoom, bool keepPoint, const double* point, const IntRect* rect);
  // The panorama bounds at the zoom.
  IntRect GetPanoramaBounds() { return GetBounds(); }
  CanvasGeometry GetGeometry() const;
  // The frame in panorama (view) coordinates; nothing for null.
  virtual void GetVisibleViewRect(IntRect* rect);
  // The visible area in document units: its left-top corner, its width and
  // height (each pair written only when both pointers are given).
  virtual void GetVisibleDocumentRect(double* x, double* y, double* width, double* height);
  // The document point becomes the top-left corner of the visible area.
  virtual void ScrollToDocumentPoint(double x, double y);
  // The scroll position that shows the view point (centred with the flag),
  // kept inside the bounds.
  virtual void GetScrollOriginForPoint(IntPoint* out, int32_t h, int32_t v, bool centre);
  // Some of the document rectangle lies in the visible area.
  virtual bool IsDocumentRectVisible(const xBoundsRect& rect);
  // The document point lies within a pixel of the frame's centre.
  virtual bool IsCentredOnDocumentPoint(double x, double y);
  // Scrolls so that the point lies at the frame's centre, as near as the
  // bounds allow (a canvas smaller than the frame is centred in it).
  void CentreOnDocumentPoint(double x, double y);
  void CentreOnViewPoint(double h, double v);
  // The document/view mapping changed (zoom, page): every layer drawn in
  // view pixels is drawn again and the handles are placed again.
  void ViewMappingChanged();
  // The page is fitted into the frame (the document's Fit Page) once the
  // window's panes have the window's size, which a window placed before it
  // is shown takes only when the window system grants it; a zoom or scroll
  // asked for meanwhile takes the fit's place.
  void FitPageOnceSized();
  // Inherited resizing, then the position kept inside and small content
  // centred.
  void ChangeSize(const IntRect& change, bool refresh) override;
  // A new backing scale or appearance: the document picture is drawn again
  // in full.
  void BackingScaleChanged() override;
  void AppearanceChanged() override;
  bool WantsScaleChangeNotice() override { return true; }

  // ---- conversions
  virtual void FramePointToDocument(const IntPoint& framePoint, double* x, double* y);
  virtual void DocumentToFramePoint(IntPoint* out, double x, double y);
  virtual void ViewToDocument(double* x, double* y, double vx, double vy) const;
  virtual void ViewToDocumentAtScale(double* x, double* y, double vx, double vy, double factor) const;
  virtual void DocumentToView(double* vx, double* vy, double x, double y) const;
  virtual void DocumentToViewAtScale(double* vx, double* vy, double x, double y, double factor) const;
  virtual void ViewRectToDocument(xBoundsRect* out, const xBoundsRect& rect, double factor) const;
  virtual void DocumentRectToView(xBoundsRect* out, const xBoundsRect& rect, double factor) const;
  // The document point in the context's pixels at the zoom and scale; the
  // context's pixel area places it (none: the view's origin).
  virtual void DocumentToContext(double* cx, double* cy, const XGDrawContext* ctx, double x, double y, double zoom,
                                 double backingScale) const;
  virtual void ViewToContext(double* cx, double* cy, const XGDrawContext* ctx, double vx, double vy) const;
  virtual void ViewRectToContext(host::Rect* out, const XGDrawContext* ctx, const IntRect& rect) const;
  virtual void DocumentRectToContext(host::Rect* out, const XGDrawContext* ctx, const xBoundsRect& rect) const;

  // ---- path emission into a draw context (document points)
  virtual void PathMoveTo(XGDrawContext* ctx, const PathPoint& p);
  virtual void PathLineTo(XGDrawContext* ctx, const PathPoint& p);
  virtual void PathCurveTo(XGDrawContext* ctx, const PathPoint& c1, const PathPoint& c2, const PathPoint& p);
  // The context's path painted by draw mode and paint style (kind: the
  // output's paint kind: plain, width outline filled with the stroke paint,
  // pen only); the path is reset afterwards.
  virtual void DrawContextPath(XGDrawContext* ctx, XElement* element, int32_t closed, int32_t kind,
                               const xPaintStyleObject* pen);
  // The stroke width, join, cap, colours and blending for the path about to
  // be painted; answers the line width in context pixels.
  virtual double ApplyLineStyle(XGDrawContext* ctx, const xPaintStyleObject* pen, bool stroke);
  // The outline colour of a drawing role (0 black; 1 selection, 2 live, 4
  // secondary selection colour of the layer; 3 a fixed colour lightened).
  virtual void GetOutlineColor(double rgba[4], const XElement* layer, int32_t role, bool member) const;
  // Paints the clip of the context's path with the gradient over the
  // element's gradient frame (the page without an element); with the stroke
  // flag through the stroke of the path instead of its interior.
  virtual void FillPathWithGradient(XGDrawContext* ctx, XElement* element, const xGradientObj* gradient,
                                    bool evenOdd, bool stroke);

  // ---- the page
  virtual void DrawPageSheet(XGDrawContext* ctx, int32_t flag);
  virtual void DrawPageFrame(XGDrawContext* ctx, int32_t outerFrame, int32_t antialias, double widthFactor);
  virtual void DrawGrid(XGDrawContext* ctx);
  // A raster element's visible pixels drawn straight into the context's
  // world; non-zero when stopped or failed.
  virtual int32_t DrawImageElementPixels(XGDrawContext* ctx, XElement* element, int32_t mode, int32_t inJob);

  // ---- caches
  virtual void SetupLayerCache(bool allocate, const IntRect* rect, XCachedGraphics* target, XCachedGraphics* source,
                               bool drawPage, bool composite);
  virtual void SetupLayerCacheFrom(XCachedGraphics* target, const IntRect* rect, XCachedGraphics* source,
                                   bool drawPage, bool composite);
  virtual void ReleaseLayerCache(XCachedGraphics* cache);
  // A new transparent cache at the pane's backing scale.
  XCachedGraphics* NewCache(int32_t kind) const;
  virtual bool IsLiveDrawing() const;
  // The document's refresh of this canvas: 0 at once, 1 soon, 2 continuous.
  virtual void ScheduleRefresh(int32_t flag);
  virtual void ForceRefresh();
  // The document layer marked for redrawing with the kind (0 to 3).
  virtual void InvalidateDocumentLayer(int32_t kind, int32_t flag);

  // ---- drawing (the canvas's content, its caches' renderers and jobs)
  void DrawContent(const IntRect& rect) override;
  virtual void RenderPageLayer(XCachedGraphics* cache);
  virtual void DrawPageLayer(XGDrawContext* holder);
  virtual void RenderOverlayLayer(XCachedGraphics* cache, XElement* element);
  virtual int32_t RenderOverlayJob(XGCanvasJob* job);
  virtual int32_t DrawOverlayElement(XGDrawContext* holder, XElement* element, int32_t inJob);
  virtual void RenderSelectionLayer(XCachedGraphics* cache, XElement* primary, CPtrArray<XElement>* list);
  virtual int32_t RenderSelectionJob(XGCanvasJob* job);
  virtual int32_t DrawSelection(XGDrawContext* holder, XElement* primary, CPtrArray<XElement>* list, int32_t inJob);
  virtual void RenderEditedElementLayer(XCachedGraphics* cache);
  virtual void DrawEditedElement(XGDrawContext* holder);
  virtual int32_t EstimateElementDrawCost(int32_t budget, bool stopAtZero, XElement* element);
  virtual int32_t EstimateSelectionDrawCost(int32_t budget, bool stopAtZero, XElement* primary,
                                            CPtrArray<XElement>* list);
  virtual void GetElementPixelBounds(IntRect* rect, XElement* element);
  virtual void GetSelectionPixelBounds(IntRect* rect, XElement* primary, CPtrArray<XElement>* list);
  virtual void GetEditedElementPixelBounds(IntRect* rect);
  virtual void GetSelectedElementSize(double* width, double* height, double* centre);
  virtual void InvalidateOverlayLayer();
  virtual void InvalidateSelectionLayer();
  virtual void InvalidateEditedElementLayer();
  virtual void InvalidateUpperLayers();
  virtual void InvalidatePanoramaRect(const IntRect& rect);
  virtual void InvalidateWholeView();
  virtual XElement* GetFirstSelected() const;
  virtual XElement* GetSelectedAt(int32_t index) const;
  virtual bool IsEditedElementHere() const;
  virtual XElement* GetEditedElementHere() const;
  // The handles (the canvas tools'): placed for the document's tool and the
  // inspector's element; their rects united into the rect; drawn into the
  // view.
  virtual void PlaceHandles();
  // The placement itself; PlaceHandles keeps what it was made from.
  void PlaceHandlesNow();
  virtual void FindHandleAt(IntRect* rect) { GetHandlesArea(rect); }
  // The handle's drawing area united into the rect (nothing for none or a
  // hidden one). A function of the handle alone: GetHandlesArea keeps the
  // handles' united area while they stand.
  virtual void GetHandleRect(const xBooper* handle, IntRect* rect);
  // The handles placed again and the areas of all of them united into the
  // rect (the visible area for a line cut shown here).
  virtual void GetHandlesArea(IntRect* rect);
  // False when the handle's values equal those of a shown handle placed
  // before it among the transform handles 2 to 9.
  virtual bool IsHandleUncovered(const xBooper* handle);

  // ---- handle and guide drawing (CanvasHandleDrawing.cpp). Positions of
  // handles are view pixels; every operation draws nothing for a null
  // handle or one not shown.
  // The handle pass of a view drawing: the angle guide of a line cut and the
  // tool's handles (with drawHandles), the gradient guides whatever the
  // flags say.
  virtual void DrawToolHandles(XGDrawContext* ctx, int32_t drawHandles, int32_t handlesReady);
  virtual void DrawHandleConnectors(XGDrawContext* ctx);
  virtual void DrawHandleConnector(XGDrawContext* ctx, const xBooper* a, const xBooper* b, int32_t solid);
  // Group 2: the frame through handles 3 to 6; any other: through 14 to 17.
  virtual void DrawHandlePolygon(XGDrawContext* ctx, int32_t group);
  // A point mark of a path at a document point: mode 0 an ordinary point, 1
  // the current one, -1 a mark of path emission (draw modes 8 to 15 only).
  virtual void DrawHandleMarker(XGDrawContext* ctx, const double point[2], int32_t mode);
  virtual void DrawPointHandle(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawPointHandleValue(XGDrawContext* ctx, const xBooper* handle, int32_t small);
  virtual void DrawCentreHandle(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawPlusHandle(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawHandleGlyphA(XGDrawContext* ctx, const xBooper* handle);  // four-way
  virtual void DrawHandleGlyphB(XGDrawContext* ctx, const xBooper* handle);  // parallel arrows
  virtual void DrawCurvedArrowHandle(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawDoubleArrowHandle(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawDirectionHandle(XGDrawContext* ctx, const xBooper* handle, int32_t faint);
  virtual void DrawSplineHandleOut(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawSplineHandleIn(XGDrawContext* ctx, const xBooper* handle);
  virtual void DrawHandleGlyphC(XGDrawContext* ctx, const xBooper* handle);  // dart
  virtual void DrawAngleGuide(XGDrawContext* ctx, XElement* element);
  virtual void DrawGuideLine(XGDrawContext* ctx, const xBooper* handle);
  // Dots at a position in context pixels, in an RGBA colour.
  virtual void DrawHandleDisc(XGDrawContext* ctx, const double colour[4], double x, double y, int32_t filled);
  virtual void DrawPointDot(XGDrawContext* ctx, const double colour[4], double x, double y, int32_t small);
  // A line at the angle (degrees) through (x, y) clipped to the area (all in
  // context pixels), in the context's current colour, width and dash; with
  // halves its pieces start at the point.
  virtual void DrawAngledLines(XGDrawContext* ctx, double angle, double x, double y, const host::Rect& area,
                               int32_t halves);
  // The ellipse about (x, y) rotated by the angle (degrees), semi-axes the
  // radius and radius x height / width, stroked as the current state says.
  virtual void DrawRotatedEllipse(XGDrawContext* ctx, double angle, double radius, double x, double y, double width,
                                  double height);

  // ---- on-canvas gradient editing (GradientGuides.cpp)
  virtual void SetGradientGuidesShown(int32_t on);
  // The area in panorama pixels the gradient's guides cover; left as the
  // caller set it for a gradient that has none.
  virtual void GetGradientFrame(const xGradientObj* gradient, IntRect* frame);
  virtual void DrawGradientGuides(XGDrawContext* ctx, const xGradientObj* gradient);
  // The part of the guides under a frame point: stop (1-based, 0 none),
  // midpoint flag, position on the axis (-1 none) and handle (0 none, 1
  // centre, 2 start end, 3 far end, 4 and 5 the radial cross axis). True on
  // the axis band or on a handle. Each output may be null.
  virtual bool HitTestGradientPoint(const xGradientObj* gradient, const IntPoint& framePoint, int32_t* stopIndex,
                                    int32_t* midpointFlag, double* position, int32_t* handle);
  // The tracking's hooks: the press (-1 not taken, else the answer), the
  // drag and the release (true when gradient editing handled them), and the
  // hover (true when it set the cursor).
  virtual int32_t BeginGradientPress(const IntPoint& point, const EventModifiers* modifiers);
  virtual bool ContinueGradientDrag(const IntPoint& point, const EventModifiers* modifiers);
  virtual bool EndGradientPress();
  virtual bool GradientHover(const IntPoint& point, const EventModifiers* modifiers);
  void ClearGradientPress();

  // ---- colour drops on the gradient guides (CanvasColourDrops.cpp): a
  // colour dropped on a stop recolours it, elsewhere on the axis it adds a
  // stop. The drag object's operations forward to these.
  virtual bool CanAcceptDrop(const DragEntryList* entries);
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  // Marks the stop or axis position under the point; always the generic
  // drag operation.
  virtual int32_t DragMoved(const DragEntryList* entries, const IntPoint& framePoint);
  // 0 when the drop changed the gradient; -1 or the paint's reading error.
  virtual int32_t AcceptDrop(const DragEntryList* entries, int32_t item, int32_t flag, const IntPoint& framePoint);
  bool AcceptsDragEntries(const DragEntryList* entries) override { return CanAcceptDrop(entries); }
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override {
    return DragMoved(entries, point);
  }
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override {
    return static_cast<int16_t>(AcceptDrop(entries, item, optionKey ? 1 : 0, point));
  }
  // The mixer's gradient taken once when a drag enters (nothing else can
  // change it while the mouse drags), so that a move does not copy it.
  std::unique_ptr<xGradientObj> itsDropGradient;

  CanvasHandleStyle itsHandleStyle;
  double itsMarkerRadius = 2.5;
  // The gradient-edit press state.
  std::unique_ptr<xGradientObj> itsWorkingGradient;
  int32_t itsGradientHandle = 0;
  xGradientColorPoint* itsCurrentStop = nullptr;
  xGradientColorPoint* itsOriginalStop = nullptr;
  int32_t itsMidpointDrag = 0;

  // ---- overlays
  virtual void UpdateMeasureReadout(double x1, double y1, double x2, double y2);
  virtual void DrawMeasureOverlay(host::GraphicsContext* context, const IntRect& updateRect);
  virtual void DrawZoomMarquee(host::GraphicsContext* context, const host::Point& origin);
  virtual void DrawHintBubble(host::GraphicsContext* context, int32_t kind, const IntRect& frameRect);
  virtual void AnimateZoomRect(bool, const IntRect&, const IntRect&) {}

  // A cache drawn into the view's context at its bounds under its lock.
  void ComposeCache(XCachedGraphics* cache, host::GraphicsContext* context, const host::Point& origin);

  // ---- layer composition
  // DrawLayers' walk over the layers alone (what a page band draws).
  int32_t DrawLayerList(XGDrawContext* holder, int32_t pass, int32_t noOutline, XCachedGraphics* target,
                        int32_t inJob);
  virtual int32_t DrawLayers(XGDrawContext* holder, int32_t pass, int32_t noOutline, XCachedGraphics* target,
                             int32_t inJob);
  virtual int32_t ComposeLayers(XGDrawContext* holder, XGodFather* layer, int32_t pass, XCachedGraphics* target,
                                int32_t inJob);
  int32_t VectorWalk(XElement* element, XGDrawContext* holder, XGDrawWalkState* state);
  int32_t RasterWalk(XElement* element, XGDrawContext* holder, XGDrawWalkState* state);
  virtual XElement* ComposeContextLayer1(XGDrawWalkState* state);
  virtual XElement* ComposeContextLayer2(XGDrawWalkState* state, XCachedGraphics* drawing);
  virtual XElement* ComposeContextLayer3(XGDrawWalkState* state, XCachedGraphics* drawing);
  virtual XElement* ComposeContextLayer4(XGDrawWalkState* state);
  virtual XElement* ComposeContextLayer5(XGDrawWalkState* state, XCachedGraphics* drawing);
  virtual XElement* ComposeContextLayer6(XGDrawWalkState* state, XCachedGraphics* drawing);
  // A context prepared for a cache from the holder's drawing values.
  void PrepareContextFrom(XGDrawContext* ctx, XCachedGraphics* cache, const XGDrawContext* holder);

  // ---- hit tests and bitmaps
  virtual bool RecalcAllAndRefresh(int32_t kind);
  virtual XElement* HitTestElementAt(const IntPoint& framePoint);
  // The point in view (panorama) pixels.
  virtual XElement* HitTestElementAtView(double vx, double vy);
  virtual XElement* HitTestElementList(XElement* element, double vx, double vy);
  virtual double HitTestPathParameter(XElement* element, void* result, double vx, double vy);
  virtual u_XGWorld* RenderPageBitmap(double dpi);
  // The same page drawn in horizontal bands of bandRows rows, each on a
  // worker of the pool into its own world and copied into the page (0 or a
  // band as tall as the page: one drawing here). Bands start on whole
  // pixels, so the pixels are those of the one drawing.
  u_XGWorld* RenderPageBitmapInBands(double dpi, int32_t bandRows);
  // The body of the document's canvas job (worker thread): 2 complete, 1
  // refresh later, 0 stopped.
  virtual int32_t RenderCanvasJob(XGCanvasJob* job);
  virtual bool RenderPreviewBitmap(int32_t size, double* zoomOut, bool evenSize, int32_t kind, host::Image* out);

  // ---- tools and mouse tracking (CanvasTools.cpp)
  // The tool a press or a move acts with, from the document's tool and the
  // keys held (the space bar read from the keyboard's state; null
  // modifiers: none held).
  virtual int32_t GetEffectiveTool(int32_t tool, const EventModifiers* modifiers);
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  // The bridge's release (cancelled: a system drag started).
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  // endCode 0 release, 1 abandoned or path ended, 2 path closed on its first
  // point.
  virtual void EndTrackingWithCode(const IntPoint* point, const EventModifiers* modifiers, int32_t endCode);
  // Ends a running track as abandoned, except for the zoom and hand tools.
  virtual void CancelTracking();
  // An element being created waits for its next press.
  bool IsCreationPending() const;
  // Handle k: the one created with kind k (1 to 35), whatever kind its
  // placement gave it; null when absent.
  xBooper* GetHandle(int32_t number) const;
  // The handle is shown and enabled and the frame point lies within 3
  // pixels of it in both directions (panorama coordinates).
  virtual bool HitTestHandle(const xBooper* handle, const IntPoint& framePoint);
  // The first base point of the element within 3 pixels of the frame
  // point (after the element's own transforms); -1 when none.
  virtual int32_t HitTestSplinePoint(XElement* element, const IntPoint& framePoint);
  // The point moves onto the nearest of the eight 45-degree directions from
  // the anchor.
  virtual void ConstrainPointTo45(const IntPoint& anchor, IntPoint* point);
  // The same on a document point (y upward) and its anchor.
  virtual void ConstrainDragTo45(double* x, double* y, double anchorX, double anchorY);
  // The angle in degrees normalised to above -180 up to 180; with snap, the
  // nearest multiple of 45 degrees. A non-finite angle comes back as it is.
  static double SnapAngleTo45(double angle, bool snap);
  // The point snapped to the grid when snapping is on.
  virtual void SnapToGrid(double* x, double* y);
  virtual void ShowPointReadout(double x, double y);
  virtual void ShowDragReadout(double x1, double y1, double x2, double y2);
  // The inspector's working copy when its element is shown here; null
  // otherwise.
  XElement* GetWorkingCopyHere() const;
  // The working copy as a path that may be edited here (see the tools).
  XElement* GetEditablePath() const;
  // Handle drags (CanvasHandleDrag.cpp). StartHandleDrag: startsOffHandle
  // for a drag that no handle started (tool 6 on an outline, tool 25 with
  // option), whose first step then applies at once. ApplyHandleDrag: one
  // step, (p) the mouse and (anchor) the drag's start in document
  // coordinates; it writes the inspector's fields and sends 401; true when
  // it did. initial marks the step of a press on a handle.
  virtual void StartHandleDrag(int32_t tool, xBooper* handle, const IntPoint& point,
                               const EventModifiers* modifiers, int32_t startsOffHandle);
  virtual bool ApplyHandleDrag(const double p[2], const double anchor[2], const double startValues[2],
                               int32_t tool, xBooper* handle, bool option, bool shift, bool command,
                               bool control, int32_t initial);
  // The sizing of new elements and path drawing: until they land new
  // elements keep their creation size.
  virtual void SizeNewElement(int32_t tool, const double p[2], const double anchor[2], XElement* element,
                              bool option, bool shift);
  // 0 go on, 1 end the path, 2 the path closed on its first point.
  virtual int32_t AddPointToEditedPath(const double p[2], XElement* element, const IntPoint& point,
                                       const EventModifiers* modifiers);
  // ---- sizing new elements by dragging (CanvasCreationDrags.cpp)
  // The new element's position, size and rotation from the drag's start and
  // the mouse (document points), written into the inspector's fields and
  // applied; true when something was applied. Each serves its own kinds and
  // does nothing for others.
  virtual bool SizeNewBase(XElement* element, bool option, bool shift, double x, double y, double startX,
                           double startY);
  virtual bool SizeNewCut(XElement* element, bool option, bool shift, double x, double y, double startX,
                          double startY);
  virtual bool SizeNewLineSet(XElement* element, bool option, bool shift, double x, double y, double startX,
                              double startY);
  virtual bool SizeNewRefractionFont(XElement* element, bool option, bool shift, double x, double y,
                                     double startX, double startY);
  virtual bool SizeNewScreenObject(XElement* element, bool option, bool shift, double x, double y, double startX,
                                   double startY);
  // A path drawn point by point: 1 while the button is held on the point
  // just placed, 0 while moving between clicks.
  int32_t itsPathClickState = 0;

  // ---- pointer feedback, magnify and scrolling (CanvasPointer.cpp)
  void DoMouseMoved(const IntPoint& point, int32_t buttonDown, const EventModifiers* modifiers) override;
  void DoMagnify(const IntPoint& point, const EventModifiers* modifiers, double magnification) override;
  // The wheel scrolls; with the command key it zooms about the pointer.
  void DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) override;
  // Zooms keeping the document point under the frame point where it is.
  void ZoomAboutFramePoint(double zoom, const IntPoint& framePoint);
  // The zoom one step in or out would give (the present one at a limit).
  double SteppedZoom(bool in) const;
  virtual void ScrollByDelta(const IntPoint& delta);
  // The cursor last chosen by the canvas (a standard kind below 100, else
  // a cursor id); -1 when it left the cursor alone.
  int32_t GetLastCursor() const { return itsLastCursor; }
  // Sets a standard cursor kind (below 100) or a cursor id through the
  // application and remembers it.
  void SetCanvasCursor(int32_t cursor);

  // ---- the contextual menu (CanvasContextMenu.cpp)
  void DoContextClick(const IntPoint& panePoint, const EventModifiers& modifiers) override;
  // The menu's items built for the selection and the option key (0 a
  // separator), each with whether it is enabled; false when the canvas
  // offers no menu.
  virtual bool BuildContextMenu(bool option, int32_t* commands, bool* enabled, int32_t capacity, int32_t* count);
  // The pop-up menu description the contextual menu is built in.
  static constexpr int16_t kCanvasContextMenuId = 93;
  XContextualPopupPane* itsContextualPopup = nullptr;

  XDoc* GetDocument() const { return itsDocument; }
  XCachedGraphics* GetCache(int32_t index) const;
  // The canvas's view options copied into a context.
  void CopyViewOptions(XGDrawContext* ctx) const;

  // ---- fields
  int32_t itsViewMode = 0;
  int32_t itsAntialias = 1;
  int32_t itsOverprintPreview = 0;
  int32_t itsShowPoints = 0;
  int32_t itsShowGrid = 0;
  int32_t itsSnapToGrid = 0;
  double itsGridSpacing = 0;
  double itsZoom = 100;
  double itsCanvasWidth = 0;
  double itsCanvasHeight = 0;
  double itsOriginX = 0;
  double itsOriginY = 0;
  double itsPageMargin = 0;
  // The page sheet's shadow in points.
  double itsPageShadowDX = 2;
  double itsPageShadowDY = -2;
  double itsPageShadowBlur = 3;
  XDoc* itsDocument = nullptr;
  XGInformPane* itsInformPane = nullptr;
  CPtrArray<xBooper>* itsExtraHandles = nullptr;
  xBooper* itsHandles[kCanvasHandleCount] = {};
  // The handles are made side by side, handle k at index k - 1, so that the
  // placement key compares them in one go.
  xBooper* itsHandleBlock = nullptr;
  int32_t itsHandleState[4] = {};
  // The placement may be hit (itsHandleState[0]); a new element is being
  // sized by dragging (itsHandleState[1]).
  int32_t& itsHandlesPlaced = itsHandleState[0];
  int32_t& itsCreatingElement = itsHandleState[1];
  // While a new element is sized: the handle under the mouse and the one
  // that stays in place (null when none).
  xBooper* itsCreationMovingHandle = nullptr;
  xBooper* itsCreationFixedHandle = nullptr;
  // What the last placement was made from; PlaceHandles and GetHandlesArea
  // place again only when it no longer holds.
  HandlePlacementKey itsPlacementKey;
  IntRect itsGradientFrame{1, 1, -1, -1};
  XCachedGraphics* itsDocumentCache = nullptr;
  XCachedGraphics* itsOverlayCache = nullptr;
  XCachedGraphics* itsSelectionCache = nullptr;
  XCachedGraphics* itsEditedCache = nullptr;
  std::atomic<double> itsComposedUntil{0};
  XCachedGraphics* itsComposedCache = nullptr;
  XCachedGraphics* itsContextCaches[6] = {};
  XElement* itsContextShown[6] = {};
  std::atomic<int32_t> itsContextDrawnByJob[3] = {};
  XElement* itsContextSnapshot[9] = {};
  std::atomic<int32_t> itsComposedValid{0};
  int32_t itsDropTarget = 0;
  double itsDropFlag = -1;
  xBooper* itsHoveredHandle = nullptr;
  xBooper* itsPressedHandle = nullptr;
  int32_t itsMeasureState = 0;
  double itsMeasureMarkRadius = 5;
  double itsMeasureCrossLength = 3.5;
  double itsMeasureStart[2] = {0, 0};
  double itsMeasureEnd[2] = {0, 0};
  IntRect itsZoomMarquee{1, 1, -1, -1};
  int32_t itsHintPhase = 0;
  double itsBusySince = 0;
  double itsHintStepTime = 0;
  int32_t itsHintFrame = 0;
  int32_t itsForceRefresh = 0;
  int32_t itsRefreshStopped = 0;
  // The hit tests' view options (document commands 4104 and 4105) and the
  // document's outline switch of its hit tests.
  int32_t itsFixedHitTolerance = 0;
  int32_t itsFineHitTolerance = 0;
  int32_t itsOutlineHitSwitch = 0;
  // The anchors of the path last tested for point hits, packed as x, y pairs
  // (a fifth of the records' bytes) for ruling points out, kept while the
  // records' change stamp, address and count stay those read.
  struct SplinePointCoordinates {
    const void* records = nullptr;
    uint64_t stamp = 0;
    int32_t count = -1;
    bool inRange = false;
    std::vector<double> xy;
  } itsSplinePointCoordinates;
  XCursorInfoPane_XY* itsCursorInfoXY = nullptr;        // subpane
  XCursorInfoPane_Ruler* itsCursorInfoRuler = nullptr;  // subpane
  // What the last DrawContent pass decided.
  CanvasDrawReport itsLastDraw;

  // The tracking state of the tools.
  int32_t itsTrackTool = 0;
  IntRect itsTrackRect{0, 0, 0, 0};
  uint8_t itsZoomOutMode = 0;
  // The wheel's turn with the command key not yet taken as zoom steps.
  double itsWheelZoomTurn = 0;
  // A Fit Page waits for the window's size (FitPageOnceSized).
  bool itsFitPageWhenSized = false;
  void FitPageIfSized();
  IntPoint itsTrackAnchor;
  IntPoint itsTrackLast;
  XElement* itsNewBase = nullptr;
  XElement* itsNewCut = nullptr;
  XElement* itsNewLineSet = nullptr;
  XElement* itsNewRefractionFont = nullptr;
  XElement* itsNewScreenObject = nullptr;
  int32_t itsMovedWithoutButton = 0;
  int32_t itsDragged = 0;
  int32_t itsPathJustStarted = 0;
  xBooper* itsDraggedHandle = nullptr;
  int32_t itsHandleDragChanged = 0;
  double itsHandleStartValues[2] = {0, 0};
  int32_t itsLastCursor = -1;
};

// Installs what the lower subsystems ask of the canvas: the element
// pictures' and the kernel's canvas services, the element engine's canvas
// document and drawing services, the layer pictures, the document's canvas
// side and page set-up side, and the raster export's page bitmap.
void InstallCanvasServices();
