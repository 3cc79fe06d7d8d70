// The canvas's services to tools, commands and other windows: the element
// and path hit tests, recalculating everything, the page bitmap at a
// resolution and the preview of a size, and the canvas job's body.
#include <vector>

#include "canvas/Canvas.h"
#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "host/Graphics.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"

bool XGPane::RecalcAllAndRefresh(int32_t kind) {
  InvalidateDocumentLayer(kind, -1);
  ScheduleRefresh(0);
  if (itsDocument == nullptr) return false;
  if (itsDocument->itsLayers != nullptr) {
    for (int32_t i = 1; i <= itsDocument->itsLayers->GetCount(); ++i) {
      if (itsDocument->GetStopFlag() != 0) break;
      XGodFather* layer = itsDocument->itsLayers->GetItem(i);
      if (layer != nullptr && layer->UpdateLayerIfNeeded(true) != 0) break;
    }
  }
  return itsDocument->RecalcBounds();
}

XElement* XGPane::HitTestElementAt(const IntPoint& framePoint) {
  int32_t h = framePoint.h, v = framePoint.v;
  FrameToPanoramaPoint(&h, &v);
  return HitTestElementAtView(h, v);
}

XElement* XGPane::HitTestElementAtView(double vx, double vy) {
  const PathPoint point{vx, vy};
  if (DocInspectorSide* inspector = GetDocInspectorSide()) {
    XElement* inspected = inspector->GetInspectedElement();
    XElement* working = inspector->GetWorkingElement(0);
    if (working != nullptr && working->HitTest(point, this)) return inspected;
    if (inspected != nullptr && inspected->HitTest(point, this)) return inspected;
  }
  return itsDocument != nullptr ? itsDocument->HitLayerAt(vx, vy) : nullptr;
}

namespace {

// The drawing chain after the start element, walked backwards: topmost
// first.
template <class Fn>
void WalkBackwards(XElement* start, Fn fn) {
  std::vector<XElement*> chain;
  for (XElement* e = start->itsNextDrawn; e != nullptr && e != start; e = e->itsNextDrawn) chain.push_back(e);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (fn(*it)) return;
}

}  // namespace

XElement* XGPane::HitTestElementList(XElement* element, double vx, double vy) {
  if (element == nullptr) return nullptr;
  XElement* found = nullptr;
  const PathPoint point{vx, vy};
  WalkBackwards(element, [&](XElement* e) {
    if (e->IsDrawable(1, nullptr, 0) && e->IsLayerVisible() && !e->IsLayerLocked() && !e->IsDocumentLocked() &&
        e->HitTest(point, this)) {
      found = e;
      return true;
    }
    return false;
  });
  return found;
}

double XGPane::HitTestPathParameter(XElement* element, void* result, double vx, double vy) {
  if (element == nullptr) return -1;
  double answer = -1;
  const PathPoint point{vx, vy};
  WalkBackwards(element, [&](XElement* e) {
    if (!e->IsDrawable(1, nullptr, 0) || !e->IsLayerVisible()) return false;
    answer = e->GetHitDistance(result, this, point);
    return answer != -1;
  });
  return answer;
}

u_XGWorld* XGPane::RenderPageBitmap(double dpi) {
  const CanvasSettings& settings = GetCanvasSettings();
  double scale = 1;
  const IntRect area = PageBitmapArea(GetGeometry(), dpi, settings.exportWholeCanvas, &scale);
  if (area.left >= area.right || area.top >= area.bottom) return nullptr;
  u_XGWorld* world = nullptr;
  try {
    world = new u_XGWorld(area, settings.exportTransparent ? kWorldPremultipliedRGB : kWorldOpaqueRGB, false);
  } catch (...) {
    delete world;
    return nullptr;
  }
  try {
    XGDrawContext ctx;
    XGDrawContext::Init(&ctx, nullptr, &area, world, 0, this);
    XGDrawContext::SetParams(&ctx, kDrawModePaint, 1, 1, 0, kDrawPassPageBitmap, scale * 100, this);
    if (settings.exportPageSheet) DrawPageSheet(&ctx, 1);
    DrawLayers(&ctx, kLayerPassPageBitmap, 1, nullptr, 0);
    XGDrawContext::Release(&ctx);
  } catch (...) {
    delete world;
    return nullptr;
  }
  return world;
}

bool XGPane::RenderPreviewBitmap(int32_t size, double* zoomOut, bool evenSize, int32_t kind, host::Image* out) {
  const PreviewBitmapLayout layout = ComputePreviewLayout(itsCanvasWidth, itsCanvasHeight, size, evenSize);
  if (zoomOut != nullptr) *zoomOut = layout.scale * 100;
  if (layout.width <= 0 || layout.height <= 0) return false;
  u_XGWorld* world = nullptr;
  try {
    world = new u_XGWorld(layout.area, kWorldPremultipliedRGB, false);
  } catch (...) {
    delete world;
    return false;
  }
  int32_t result = 0;
  try {
    XGDrawContext ctx;
    XGDrawContext::Init(&ctx, nullptr, &layout.area, world, 0, this);
    XGDrawContext::SetParams(&ctx, kDrawModePaint, 1, 1, 0, kDrawPassPreview, layout.scale * 100, this);
    DrawPageSheet(&ctx, 0);
    if (kind == 0)
      result = DrawLayers(&ctx, kLayerPassPreviewJob, 1, nullptr, 1);
    else if (kind == 1)
      result = DrawLayers(&ctx, kLayerPassPreview, 1, nullptr, 0);
    DrawPageFrame(&ctx, 1, 1, 0.5);
    XGDrawContext::Release(&ctx);
  } catch (...) {
    delete world;
    return false;
  }
  if (result != 0) {
    delete world;
    return false;
  }
  host::Image image = world->CreateImage(nullptr);
  delete world;
  if (!image) return false;
  if (out != nullptr) *out = image;
  return true;
}

// ---------------------------------------------------------------------------
// The canvas job

int32_t XGPane::RenderCanvasJob(XGCanvasJob* job) {
  XGPane* pane = this;
  if (job == nullptr || job->cache == nullptr) return 0;
  if (pane->itsComposedValid == 1) return 2;
  XCachedGraphics* cache9 = pane->itsContextCaches[3];
  auto complete = [&]() {
    if (cache9 != nullptr && cache9->HasStorage()) pane->itsContextDrawnByJob[0] = 1;
    pane->itsComposedValid = 1;
    pane->itsComposedUntil = 0;
    return 2;
  };
  if (!job->cache->HasStorage() || job->element == nullptr) return complete();
  XGDrawContext ctx;
  XGDrawContext::InitForCache(&ctx, job->cache, 0, false, pane);
  pane->CopyViewOptions(&ctx);
  ctx.drawPass = kDrawPassPlain;
  ctx.zoom = pane->itsZoom;
  XGDrawContext::UpdateDocumentArea(&ctx);
  const int32_t result = pane->DrawLayers(&ctx, kLayerPassJob, 0, job->cache, 1);
  XGDrawContext::Release(&ctx);
  if (result == kWalkCompleteToContext) {
    if (cache9 != nullptr && cache9->HasStorage() && pane->itsContextDrawnByJob[0] != 0 &&
        pane->itsComposedValid == 0) {
      job->cache->CompositeCache(cache9, false);
      pane->itsComposedValid = 1;
    }
    if (pane->itsComposedValid == 1) pane->itsComposedUntil = 0;
    return 2;
  }
  if (result == kWalkStopped) return 0;
  if (result != 0) return 1;
  return complete();
}
