// Setting up and releasing the canvas's layer caches, and raster images
// written straight into the pixels behind a draw context.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "elements/Element.h"
#include "geometry/BoundsRect.h"
#include "images/GraySteps.h"
#include "images/ImageCommon.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

double CanvasBackingScaleOf(CView* view) {
  if (view == nullptr) return 1;
  const double scale = view->GetBackingScaleFactor();
  return scale > 0 ? scale : 1;
}

void XGPane::SetupLayerCache(bool allocate, const IntRect* rect, XCachedGraphics* target, XCachedGraphics* source,
                             bool drawPage, bool composite) {
  if (target == nullptr) return;
  IntRect r{1, 1, -1, -1};
  if (allocate && rect != nullptr)
    r = *rect;
  else if (allocate && source != nullptr && source != target)
    source->GetIntBounds(&r);
  if (!allocate || r.top >= r.bottom || r.left >= r.right) {
    target->ReleaseAll();
    return;
  }
  // Allocate releases what the cache holds (it keeps a world of the same
  // size, cleared).
  target->Allocate(&r, CanvasBackingScaleOf(this));
  if (drawPage) RenderPageLayer(target);
  if (source != nullptr && composite) target->CompositeCache(source, false);
}

void XGPane::SetupLayerCacheFrom(XCachedGraphics* target, const IntRect* rect, XCachedGraphics* source,
                                 bool drawPage, bool composite) {
  if (target == nullptr) return;
  SetupLayerCache(true, rect, target, source, drawPage, composite);
}

void XGPane::ReleaseLayerCache(XCachedGraphics* cache) {
  if (cache == nullptr) return;
  SetupLayerCache(false, nullptr, cache, nullptr, false, false);
}

namespace {

// The world's pixels opened for direct writing: what the context drew is
// brought into the world first, and on every way out (a throw included) the
// access is closed and the context opened again over the pixels.
class OpenedPixels {
 public:
  explicit OpenedPixels(XGDrawContext* ctx) : itsContext(ctx), itsWasOpen(ctx->worldContext != nullptr) {
    XGDrawContext::CloseWorldContext(ctx);
    // Under a cache's lock: the world may bring its pixels in from the
    // bitmap its context handed back, and a snapshot may be taken meanwhile.
    if (ctx->cache != nullptr) {
      std::lock_guard lock(ctx->cache->GetLock());
      ctx->world->GetPixelInfo(&itsInfo);
    } else {
      ctx->world->GetPixelInfo(&itsInfo);
    }
  }
  ~OpenedPixels() {
    itsContext->world->EndPixelAccess(&itsInfo);
    if (itsWasOpen) XGDrawContext::ReopenWorldContext(itsContext);
  }
  OpenedPixels(const OpenedPixels&) = delete;
  OpenedPixels& operator=(const OpenedPixels&) = delete;
  const xPixelBufferInfo& Info() const { return itsInfo; }

 private:
  XGDrawContext* itsContext;
  bool itsWasOpen;
  xPixelBufferInfo itsInfo;
};

}  // namespace

int32_t XGPane::DrawImageElementPixels(XGDrawContext* ctx, XElement* element, int32_t pageRect, int32_t stopCheck) {
  int32_t result = 0;
  try {
    if (stopCheck != 0 && itsDocument != nullptr && itsDocument->GetStopFlag() != 0) return 1;
    if (ctx == nullptr || ctx->world == nullptr || element == nullptr) return 0;
    auto* image = dynamic_cast<XImageCommon*>(element);
    if (image == nullptr || !image->HasPixels()) return 0;

    const double f = ctx->zoom / 100;
    const double b = ctx->backingScale > 0 ? ctx->backingScale : 1;
    xBoundsRect visible, pixels;
    IntRectToBoundsRect(ctx->pixelArea, &pixels);
    ViewRectToDocument(&visible, pixels, f);
    xBoundsRect own;
    if (pageRect != 0)
      image->GetPageRect(&own);
    else
      image->GetClipRect(&own);
    xBoundsRect shown;
    if (!IntersectBoundsRects(&visible, &own, &shown, 0)) return 0;

    // The tint: the outline colour in the outline passes, none when
    // painting, black otherwise.
    const int32_t mode = ctx->drawMode;
    bool tint = true;
    double tr = 0, tg = 0, tb = 0;
    if (mode >= 2 && mode <= 15) {
      tr = ctx->outlineColor[0], tg = ctx->outlineColor[1], tb = ctx->outlineColor[2];
    } else if (mode == kDrawModePaint || mode == kDrawModePaintMinimumPixel || mode == kDrawModePaintQuality) {
      tint = false;
    }

    OpenedPixels opened(ctx);
    const xPixelBufferInfo& info = opened.Info();
    if (info.data == nullptr || info.bitsPerPixel != 32) return 0;
    // The shown part in the world's pixels, rounded outward, inside the world.
    xBoundsRect view;
    DocumentRectToView(&view, shown, f);
    view = xBoundsRect{(view.top - ctx->pixelArea.top) * b, (view.left - ctx->pixelArea.left) * b,
                       (view.bottom - ctx->pixelArea.top) * b, (view.right - ctx->pixelArea.left) * b};
    IntRect target;
    BoundsRectToIntRect(&target, true, view);
    const IntRect world{0, 0, info.rows, ctx->world->GetWidth()};
    IntRect clipped;
    if (!IntersectIntRects(target, world, &clipped)) return 0;

    // Pixel (c, r) shows the view point area.left + (c + 0.5) / b,
    // area.top + (r + 0.5) / b.
    ImageViewMapping mapping;
    ViewToDocumentAtScale(&mapping.originX, &mapping.originY, ctx->pixelArea.left + 0.5 / b,
                          ctx->pixelArea.top + 0.5 / b, f);
    mapping.columnStepX = 1 / (b * f);
    mapping.columnStepY = 0;
    mapping.rowStepX = 0;
    mapping.rowStepY = -1 / (b * f);
    result = image->DrawStepsThreaded(false, &info, MakeBandPosition(clipped.top, clipped.left),
                                      MakeBandPosition(clipped.bottom, clipped.right), tint ? 1 : 0, 1 - tr, 1 - tg,
                                      1 - tb, &mapping, stopCheck != 0);
  } catch (...) {
    // The drawing ends with what it reached.
  }
  return result;
}
