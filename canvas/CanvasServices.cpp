// What the subsystems below the canvas ask of it, installed together by
// InstallCanvasServices: element pictures, the kernel's draw-context and
// hit-test services, the element engine's canvas document and drawing
// loops, the layer pictures, the document's canvas and page set-up sides,
// and the raster export's page bitmap.
#include "canvas/Canvas.h"
#include "canvas/DocumentThumbnail.h"
#include "canvas/OutputPaneCanvas.h"
#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/DocCanvasSide.h"
#include "document/DocColours.h"
#include "document/DrawingLayerPictures.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "elements/ElementServices.h"
#include "geometry/KernelServices.h"
#include "output/ExportDispatch.h"
#include "output/ExportServices.h"
#include "output/PathOutput.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"
#include "foundation/Threads.h"

namespace {

// ---------------------------------------------------------------------------
// Element pictures

void PictureDocumentRectToView(XGPane* canvas, xBoundsRect* rect, double scale) {
  if (canvas == nullptr || rect == nullptr) return;
  // The result goes to a local first, since source and target are the same rectangle and the
  // conversion could otherwise overwrite edges it still has to read.
  xBoundsRect out;
  canvas->DocumentRectToView(&out, *rect, scale);
  *rect = out;
}

// Makes a context on the heap that the caller owns until it hands it to PictureRelease. Null comes
// back for a missing canvas or world, for an Init that throws and for one that yields no graphics
// context, so a caller has one thing to test. The last parameter is ignored.
XGDrawContext* PictureInitDrawContext(XGPane* canvas, u_XGWorld* world, const IntRect& pixelRect, int32_t) {
  if (canvas == nullptr || world == nullptr) return nullptr;
  auto* ctx = new XGDrawContext();
  // Exceptions from Init end here; the element engine sees a null context instead.
  try {
    XGDrawContext::Init(ctx, nullptr, &pixelRect, world, 0, canvas);
  } catch (...) {
    delete ctx;
    return nullptr;
  }
  // Init can also return normally without a graphics context, and nothing could be drawn into
  // that, so it counts as a failure too.
  if (ctx->context == nullptr) {
    delete ctx;
    return nullptr;
  }
  return ctx;
}

// Any non-zero flags value is folded to 1, so 4 and 1 mean the same here, and the pass is fixed at
// kDrawPassPlain. The context goes on untested: it must be one that PictureInitDrawContext
// returned as non-null.
void PictureSetDrawParams(XGDrawContext* ctx, int32_t drawMode, int32_t flags, double zoomPercent, XGPane* canvas) {
  XGDrawContext::SetParams(ctx, drawMode, flags != 0 ? 1 : 0, 0, 0, kDrawPassPlain, zoomPercent, canvas);
}

// Null in gives null out, here and in PictureGraphics, so the answer of a failed
// PictureInitDrawContext can be passed straight on.
PathEmitter* PicturePathTarget(XGDrawContext* ctx) { return ctx != nullptr ? ctx->GetTarget() : nullptr; }

host::GraphicsContext* PictureGraphics(XGDrawContext* ctx) { return ctx != nullptr ? ctx->context : nullptr; }

// The counterpart of PictureInitDrawContext. Release has to run before the delete because it works
// on the context itself; a null context is accepted and ignored.
void PictureRelease(XGDrawContext* ctx) {
  if (ctx == nullptr) return;
  XGDrawContext::Release(ctx);
  delete ctx;
}

// Without a canvas the answer is 0. The context and the element are not tested here.
int32_t PictureImagePixels(XGPane* canvas, XGDrawContext* ctx, XElement* element, int32_t preview, int32_t flag) {
  return canvas != nullptr ? canvas->DrawImageElementPixels(ctx, element, preview, flag) : 0;
}

int32_t PictureElementInContext(XGDrawContext* ctx, XElement* element, int32_t pass, int32_t inJob) {
  return DrawElementInContext(ctx, element, pass, inJob);
}

// ---------------------------------------------------------------------------
// The kernel

void KernelDocumentArea(const XGDrawContext* ctx, xBoundsRect* out) {
  // When either pointer is null the output keeps its old contents, so a caller that reads it
  // regardless must fill it beforehand.
  if (ctx != nullptr && out != nullptr) *out = ctx->documentArea;
}

// The path's point marks: the current point highlighted, the others plain.
void KernelHandleMarker(XGPane* pane, XGDrawContext* ctx, const double point[2], bool highlighted) {
  if (ctx == nullptr) return;
  // A caller without a pane at hand may pass null: the mark is then drawn by the pane the context
  // was set up for, and dropped if the context has none.
  if (pane == nullptr) pane = ctx->pane;
  if (pane != nullptr) pane->DrawHandleMarker(ctx, point, highlighted ? 1 : 0);
}

void KernelResetPath(XGDrawContext* ctx) { XGDrawContext::ResetPath(ctx); }

// This and the conversions below use the pane without a test, so the kernel must pass a real one.
double KernelZoom(const XGPane* pane) { return pane->GetZoom(); }

// Converts in place: the same two doubles are the view point going in and the document point
// coming out. KernelDocumentToView is the reverse, with the same convention.
void KernelViewToDocument(const XGPane* pane, double point[2]) {
  pane->ViewToDocument(&point[0], &point[1], point[0], point[1]);
}

void KernelDocumentToView(const XGPane* pane, double point[2]) {
  pane->DocumentToView(&point[0], &point[1], point[0], point[1]);
}

// Just the two hit-tolerance commands are known here; another command reads as switched off.
bool KernelViewOption(const XGPane* pane, int32_t command) {
  if (command == kViewOptionFixedHitTolerance) return pane->itsFixedHitTolerance != 0;
  if (command == kViewOptionFineHitTolerance) return pane->itsFineHitTolerance != 0;
  return false;
}

// ---------------------------------------------------------------------------
// The element engine

CDocument* CanvasDocument(const XGPane* canvas) { return canvas != nullptr ? canvas->GetDocument() : nullptr; }

// Polled by drawing code to learn whether to give up. A null document, or one that is not an XDoc,
// has no stop flags to read, so drawing then runs to its end.
bool DrawJobStopRequested(const CDocument* document, int32_t drawMode) {
  const auto* doc = dynamic_cast<const XDoc*>(document);
  if (doc == nullptr) return false;
  // The element engine names the job by the pass that draws: 0 the canvas
  // job, 8 the selection job, 9 the overlay job.
  DocJobKind kind = kJobCanvasCache;
  if (drawMode == 8) kind = kJobSelectionCache;
  if (drawMode == 9) kind = kJobOverlayCache;
  // Job kinds are numbered one above their slot in the flag array, hence the minus one. The flag
  // is atomic so that one thread can raise it while another draws; the acquire load makes whatever
  // was written before a matching release store visible here.
  return doc->itsJobStop[kind - 1].load(std::memory_order_acquire) != 0;
}

// A context that draws without a cache has no image to mark, so the call does nothing for it.
void MarkCacheDirty(XGDrawContext* ctx) {
  if (ctx != nullptr && ctx->cache != nullptr) ctx->cache->SetImageDirty(1);
}

void CanvasScheduleRefresh(XGPane* canvas, int32_t flag) {
  if (canvas != nullptr) canvas->ScheduleRefresh(flag);
}

// ---------------------------------------------------------------------------
// The layer pictures: the drawing layer's half, and the canvas's.

class CanvasLayerPictures : public DrawingLayerPictures {
 public:
  double GetBackingScale(XLayersList* list) override {
    // The pane services are looked up on each call, so a function installed later is picked up.
    // Until there is one, the scale is 1, meaning one pixel per point.
    const ElementPaneServices& panes = GetElementPaneServices();
    return panes.GetLayersListBackingScale != nullptr ? panes.GetLayersListBackingScale(list) : 1;
  }
  void DocumentRectToView(XGPane* canvas, const xBoundsRect* rect, double scale, xBoundsRect* out) override {
    if (canvas == nullptr || rect == nullptr || out == nullptr) return;
    canvas->DocumentRectToView(out, *rect, scale);
  }
  // Draws one layer into a world through a temporary context on the stack. The answer is that of
  // ComposeLayers, or 1 when an argument is missing, the layer is not an XGodFather or drawing
  // throws; a caller cannot tell these cases apart by the value.
  int32_t ComposeLayer(u_XGWorld* world, const IntRect* pixels, XGPane* canvas, XElement* layer,
                       double zoomPercent) override {
    // The cast gives null both for a null layer and for an element of another class, so the single
    // test below covers both.
    auto* godFather = dynamic_cast<XGodFather*>(layer);
    if (world == nullptr || pixels == nullptr || canvas == nullptr || godFather == nullptr) return 1;
    try {
      XGDrawContext ctx;
      XGDrawContext::Init(&ctx, nullptr, pixels, world, 0, canvas);
      XGDrawContext::SetParams(&ctx, kDrawModePaintQuality, 1, 0, 0, 2, zoomPercent, canvas);
      const int32_t result = canvas->ComposeLayers(&ctx, godFather, kLayerPassDefault, nullptr, 0);
      XGDrawContext::Release(&ctx);
      return result;
    } catch (...) {
      return 1;
    }
  }
};

// ---------------------------------------------------------------------------
// The document's canvas side

class CanvasDocSide : public DocCanvasSide {
 public:
  // With no canvas, the three job calls answer 0 and the calls without a result do nothing, so the
  // document can use this side before its canvas exists or after it has gone.
  int32_t RenderCanvasJob(XGPane* canvas, XGCanvasJob* job) override {
    return canvas != nullptr ? canvas->RenderCanvasJob(job) : 0;
  }
  int32_t RenderSelectionJob(XGPane* canvas, XGCanvasJob* job) override {
    return canvas != nullptr ? canvas->RenderSelectionJob(job) : 0;
  }
  int32_t RenderOverlayJob(XGPane* canvas, XGCanvasJob* job) override {
    return canvas != nullptr ? canvas->RenderOverlayJob(job) : 0;
  }
  bool RecalcAllAndRefresh(XGPane* canvas, int32_t kind) override {
    return canvas != nullptr && canvas->RecalcAllAndRefresh(kind);
  }
  void InvalidateDocumentLayer(XGPane* canvas, int32_t kind, int32_t flag) override {
    if (canvas != nullptr) canvas->InvalidateDocumentLayer(kind, flag);
  }
  void InvalidateUpperLayers(XGPane* canvas) override {
    if (canvas != nullptr) canvas->InvalidateUpperLayers();
  }
  void SetForceRefresh(XGPane* canvas) override {
    // Sets the flag and nothing more; a redraw has to be asked for separately, for example through
    // RefreshCanvas.
    if (canvas != nullptr) canvas->itsForceRefresh = 1;
  }
  void RefreshCanvas(XGPane* canvas) override {
    if (canvas != nullptr) canvas->Refresh();
  }
  XElement* HitTestElementList(XGPane* canvas, XElement* layer, double x, double y) override {
    return canvas != nullptr ? canvas->HitTestElementList(layer, x, y) : nullptr;
  }
  // No canvas gives -1 rather than 0. The integer argument is dropped, and the canvas's test gets
  // null as its second argument.
  double HitTestPathParameter(XGPane* canvas, XElement* layer, int32_t, double x, double y) override {
    return canvas != nullptr ? canvas->HitTestPathParameter(layer, nullptr, x, y) : -1;
  }
  int32_t GetOutlineHitSwitch(XGPane* canvas) override { return canvas != nullptr ? canvas->itsOutlineHitSwitch : 0; }
  void SetOutlineHitSwitch(XGPane* canvas, int32_t value) override {
    if (canvas != nullptr) canvas->itsOutlineHitSwitch = value;
  }
};

// ---------------------------------------------------------------------------
// The page set-up: the canvas follows the page; the page-size pane's half
// answers nothing until that pane installs its own side.

class CanvasPageSetupSide : public DocPageSetupSide {
 public:
  // False means either that there is no canvas or that the canvas itself answered false.
  bool SetCanvasGeometry(XGPane* canvas, double width, double height, double margin, double grid) override {
    return canvas != nullptr && canvas->SetCanvasGeometry(width, height, margin, grid);
  }
  bool IsPageSizePaneVisible(XDocSizeDPane*) override { return false; }
  void SetDocSetup(XDocSizeDPane*, const XDocSetup*) override {}
  bool IsPageSizePaneInCommandChain(XDocSizeDPane*) override { return false; }
  // Returns 0 without writing the set-up pointer, so a caller must not read that pointer unless it
  // gave it a value first.
  int32_t UpdatePageSizePopup(XDocSizeDPane*, const XDocSetup**) override { return 0; }
};

// ---------------------------------------------------------------------------
// The raster export

u_XGWorld* ExportPageBitmap(XDoc* document, double dpi) {
  // The canvas does the rendering, so a document that has none yields null here, as a null
  // document does.
  if (document == nullptr || document->itsPanes.canvas == nullptr) return nullptr;
  return document->itsPanes.canvas->RenderPageBitmap(dpi);
}

// The canvas's view for the Illustrator view comment and the PDF art box.
// Pending (the ruler scroll pane): the rulers are reported hidden.
bool ExportCanvasViewOf(XDoc* document, ExportCanvasView* view) {
  // A false answer leaves the view structure as it was; its fields may be used after true.
  if (document == nullptr || view == nullptr || document->itsPanes.canvas == nullptr) return false;
  XGPane* canvas = document->itsPanes.canvas;
  const IntPoint position = canvas->GetPosition();
  view->scrollH = position.h;
  view->scrollV = position.v;
  view->zoomPercent = canvas->GetZoom();
  view->rulersShown = view->leftRuler = view->topRuler = view->anyRuler = false;
  view->originX = canvas->itsOriginX;
  view->originY = canvas->itsOriginY;
  view->margin = canvas->itsPageMargin;
  // View mode 0 is the one reported as preview; other modes give false.
  view->preview = canvas->itsViewMode == 0;
  view->gridShown = canvas->itsShowGrid != 0;
  view->snapToGrid = canvas->itsSnapToGrid != 0;
  view->gridSize = canvas->itsGridSpacing;
  return true;
}

// The document's page thumbnail: mode -1 clears it (the icon pane's own
// refresh comes with that pane); any other mode renders the 640-pixel page
// image of that mode (0 the preview job's, which stops when asked; 1 a
// save's) into the document's holder.
void CanvasUpdatePreviewWindow(XDoc* document, int32_t mode) {
  if (document == nullptr) return;
  if (mode == -1) {
    // The holder is emptied but not deleted, so the next render reuses it. If there is none yet,
    // there is nothing to clear and none is made.
    if (document->itsPreviewImage != nullptr) document->itsPreviewImage->Clear();
    return;
  }
  // The result is dropped on purpose of simplicity in the contract: after a failed render the
  // holder still has its earlier picture, because it is written once rendering has succeeded.
  RenderDocumentThumbnail(document, mode, nullptr, nullptr);
}

}  // namespace

// Renders first and stores afterwards: the holder and the two optional outputs are written after
// RenderPreviewBitmap succeeds, so false means that none of them changed. Either output may be
// null.
bool RenderDocumentThumbnail(XDoc* document, int32_t mode, host::Image* imageOut, double* zoomOut) {
  XGPane* canvas = document != nullptr ? document->itsPanes.canvas : nullptr;
  if (canvas == nullptr) return false;
  // Modes other than 0 wait for the recalculation to finish, so that the image shows final shapes.
  // Events are handled during the wait, so other code can run inside this call. Mode 0 goes on at
  // once.
  if (mode != 0) {
    while (document->IsRecalcJobBusy()) PumpEventsAndYield();
  }
  host::Image image;
  double zoom = 0;
  if (!canvas->RenderPreviewBitmap(kDocumentThumbnailSize, &zoom, true, mode == 0 ? 0 : 1, &image)) return false;
  // Made on first use and kept in the document, so later renders replace the picture and not the
  // holder.
  if (document->itsPreviewImage == nullptr) document->itsPreviewImage = new XThumbnailCGImage();
  document->itsPreviewImage->SetImage(image, 0);
  if (imageOut != nullptr) *imageOut = image;
  if (zoomOut != nullptr) *zoomOut = zoom;
  return true;
}

// Fills each service table with the functions above and hands it to the subsystem that calls them.
// It has to run before those subsystems need the canvas.
void InstallCanvasServices() {
  ElementCanvasServices pictures;
  pictures.DocumentRectToView = PictureDocumentRectToView;
  pictures.InitDrawContext = PictureInitDrawContext;
  pictures.SetDrawParams = PictureSetDrawParams;
  pictures.GetPathTarget = PicturePathTarget;
  pictures.GetGraphics = PictureGraphics;
  pictures.ReleaseDrawContext = PictureRelease;
  pictures.DrawImageElementPixels = PictureImagePixels;
  pictures.DrawElementInContext = PictureElementInContext;
  InstallElementCanvasServices(pictures);

  KernelServices kernel;
  kernel.GetDocumentArea = KernelDocumentArea;
  kernel.DrawHandleMarker = KernelHandleMarker;
  kernel.ResetPath = KernelResetPath;
  kernel.GetPaneZoom = KernelZoom;
  kernel.ViewToDocument = KernelViewToDocument;
  kernel.DocumentToView = KernelDocumentToView;
  kernel.GetPaneViewOption = KernelViewOption;
  InstallKernelServices(kernel);

  ElementDocumentServices documents;
  documents.GetCanvasDocument = CanvasDocument;
  InstallElementDocumentServices(documents);

  ElementDrawingServices drawing;
  drawing.IsDrawJobStopRequested = DrawJobStopRequested;
  drawing.MarkDrawCacheDirty = MarkCacheDirty;
  drawing.ScheduleRefresh = CanvasScheduleRefresh;
  InstallElementDrawingServices(drawing);

  // This object and the two sides below are installed by address, so they must outlive the call.
  // As function statics they are built on the first call and last until the program ends; a second
  // call would install the same objects.
  static CanvasLayerPictures layerPictures;
  InstallLayerPictures(&layerPictures);
  static CanvasDocSide canvasSide;
  InstallDocCanvasSide(&canvasSide);
  static CanvasPageSetupSide pageSetupSide;
  // Installed when no other side is there, so a page-size pane that installed its own earlier
  // keeps it. The layer pictures and the canvas side above are installed without such a test.
  if (GetDocPageSetupSide() == nullptr) InstallDocPageSetupSide(&pageSetupSide);

  ExportDispatchServices exports;
  exports.RenderPageBitmap = ExportPageBitmap;
  InstallExportDispatchServices(exports);
  DocumentFileServices files;
  files.UpdatePreviewWindow = CanvasUpdatePreviewWindow;
  InstallDocumentFileServices(files);

  ExportDocumentQueries queries;
  queries.GetCanvasView = ExportCanvasViewOf;
  InstallExportDocumentQueries(queries);
}
