#pragma once
// What the document asks of its canvas: the bodies of its canvas jobs, the
// redrawing of the canvas's layers, its refresh, and its hit tests. The
// canvas sits above the document model and installs one DocCanvasSide; until
// then no canvas job has a body and nothing is hit. Every call names the
// canvas pane it is meant for (the document's, never null).
#include <cstdint>

class XElement;
class XGPane;
struct XGCanvasJob;

class DocCanvasSide {
 public:
  virtual ~DocCanvasSide();

  // The job bodies, called on the document's worker threads. They draw the
  // document layers, the selection or the overlay element into the
  // request's target cache, watch their job's stop flag, and answer 2 when
  // the cache's image is complete, 1 when only a refresh is wanted, anything
  // else when nothing is to follow.
  virtual int32_t RenderCanvasJob(XGPane* canvas, XGCanvasJob* job) = 0;
  virtual int32_t RenderSelectionJob(XGPane* canvas, XGCanvasJob* job) = 0;
  virtual int32_t RenderOverlayJob(XGPane* canvas, XGCanvasJob* job) = 0;
  // The body of the recalculation job (worker thread): invalidates the
  // document layer with the kind, asks for a refresh, brings every layer's
  // elements up to date (the update pass, until the document's stop flag is
  // set) and answers the document's new bounds.
  virtual bool RecalcAllAndRefresh(XGPane* canvas, int32_t kind) = 0;

  // Main thread. Waits for the canvas job, marks the document layer's cache
  // for redrawing with the kind (0 to 3) and redraws.
  virtual void InvalidateDocumentLayer(XGPane* canvas, int32_t kind, int32_t flag) = 0;
  // Redraws the selection layers.
  virtual void InvalidateUpperLayers(XGPane* canvas) = 0;
  // The one-time flag with which the canvas redraws its document layer at
  // once (continuous refresh).
  virtual void SetForceRefresh(XGPane* canvas) = 0;
  // Marks the whole canvas for redrawing.
  virtual void RefreshCanvas(XGPane* canvas) = 0;

  // The first visible, selectable element of the layer under the document
  // point, or null.
  virtual XElement* HitTestElementList(XGPane* canvas, XElement* layer, double x, double y) = 0;
  // The position parameter on an element's path of the layer under the
  // point for the hit mode; -1 when none.
  virtual double HitTestPathParameter(XGPane* canvas, XElement* layer, int32_t mode, double x, double y) = 0;
  // The switch that makes the hit tests treat paths as outlines.
  virtual int32_t GetOutlineHitSwitch(XGPane* canvas) = 0;
  virtual void SetOutlineHitSwitch(XGPane* canvas, int32_t value) = 0;
};

// Null uninstalls.
void InstallDocCanvasSide(DocCanvasSide* side);
// Null when none is installed.
DocCanvasSide* GetDocCanvasSide();
