// The canvas's services to tools, commands and other windows: the element
// and path hit tests, recalculating everything, the page bitmap at a
// resolution and the preview of a size, and the canvas job's body.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "canvas/Canvas.h"
#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/DocPanels.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/WorkerPool.h"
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

namespace {

// Bands lower than this cost more in walking every element again than they
// gain from another processor.
constexpr int32_t kMinPageBandRows = 64;
// Rows drawn beyond a band's own on either side (see DrawPageBand).
constexpr int32_t kPageBandOverlap = 8;

// One band of a page bitmap: rows [firstRow, firstRow + rows) of the page.
struct PageBandJob {
  XGPane* pane = nullptr;
  u_XGWorld* page = nullptr;
  IntRect pageArea{};
  int32_t firstRow = 0;
  int32_t rows = 0;
  int32_t kind = 0;
  double scale = 1;
  bool sheet = false;
  xBoundsRect documentArea{};  // the whole page's
  std::atomic<int32_t> state{0};  // 0 waiting or running, 1 drawn, 2 failed
};

// The view rectangle of a band: the context's y rises from its area's bottom
// (DocumentToContext) over a bitmap whose rows run down from the top, so a
// world row is its view row less the area's top, and a band of rows lower
// on the page is the same rectangle moved down by whole pixels.
IntRect BandArea(const IntRect& page, int32_t firstRow, int32_t rows) {
  IntRect band = page;
  band.top = page.top + firstRow;
  band.bottom = band.top + rows;
  return band;
}

void* DrawPageBand(void* argument) {
  auto* job = static_cast<PageBandJob*>(argument);
  bool drawn = false;
  try {
    // The band is drawn with a few rows of the page above and below it,
    // which are dropped: where a shape crosses a surface's edge its
    // rasterising can differ by a level or two in the rows at the edge.
    const int32_t pageRows = job->pageArea.bottom - job->pageArea.top;
    const int32_t from = std::max(0, job->firstRow - kPageBandOverlap);
    const int32_t to = std::min(pageRows, job->firstRow + job->rows + kPageBandOverlap);
    const IntRect area = BandArea(job->pageArea, from, to - from);
    u_XGWorld band(area, job->kind, false);
    {
      XGDrawContext ctx;
      XGDrawContext::Init(&ctx, nullptr, &area, &band, 0, job->pane);
      XGDrawContext::SetParams(&ctx, kDrawModePaint, 1, 1, 0, kDrawPassPageBitmap, job->scale * 100, job->pane);
      // Paths are kept or passed over against the whole page, as in the
      // page's one drawing (a path's paint bounds need not hold every
      // pixel of its ink, so a band's own area would drop some).
      ctx.documentArea = job->documentArea;
      if (job->sheet) job->pane->DrawPageSheet(&ctx, 1);
      job->pane->DrawLayerList(&ctx, kLayerPassPageBitmap, 1, nullptr, 0);
      XGDrawContext::Release(&ctx);
    }
    // Bands own disjoint rows of the page.
    const int64_t bytes = std::min(band.GetRowBytes(), job->page->GetRowBytes());
    for (int32_t r = 0; r < job->rows; ++r)
      std::memcpy(job->page->GetPixels() + int64_t(job->firstRow + r) * job->page->GetRowBytes(),
                  band.GetPixels() + int64_t(job->firstRow - from + r) * band.GetRowBytes(), size_t(bytes));
    drawn = true;
  } catch (...) {
    drawn = false;
  }
  job->state.store(drawn ? 1 : 2, std::memory_order_release);
  return nullptr;
}

}  // namespace

u_XGWorld* XGPane::RenderPageBitmap(double dpi) {
  // One band per processor: every band walks every path again (only the
  // rasterising is limited to its rows), so more bands cost more in all.
  const int32_t processors = GetProcessorCount();
  int32_t bandRows = 0;
  if (processors > 1) {
    const CanvasSettings& settings = GetCanvasSettings();
    double scale = 1;
    const IntRect area = PageBitmapArea(GetGeometry(), dpi, settings.exportWholeCanvas, &scale);
    const int32_t rows = area.bottom - area.top;
    bandRows = std::max(kMinPageBandRows, (rows + processors - 1) / processors);
  }
  return RenderPageBitmapInBands(dpi, bandRows);
}

u_XGWorld* XGPane::RenderPageBitmapInBands(double dpi, int32_t bandRows) {
  const CanvasSettings& settings = GetCanvasSettings();
  double scale = 1;
  const IntRect area = PageBitmapArea(GetGeometry(), dpi, settings.exportWholeCanvas, &scale);
  if (area.left >= area.right || area.top >= area.bottom) return nullptr;
  const int32_t kind = settings.exportTransparent ? kWorldPremultipliedRGB : kWorldOpaqueRGB;
  u_XGWorld* world = nullptr;
  try {
    world = new u_XGWorld(area, kind, false);
  } catch (...) {
    delete world;
    return nullptr;
  }
  const int32_t rows = area.bottom - area.top;
  if (bandRows <= 0 || bandRows >= rows) {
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

  // The bands are drawn on the pool; the elements are only read meanwhile
  // (the page pass keeps no drawing states).
  const int32_t count = (rows + bandRows - 1) / bandRows;
  xBoundsRect pageArea{};
  {
    XGDrawContext ctx;
    XGDrawContext::Init(&ctx, nullptr, &area, nullptr, 0, this);
    XGDrawContext::SetParams(&ctx, kDrawModePaint, 1, 1, 0, kDrawPassPageBitmap, scale * 100, this);
    XGDrawContext::UpdateDocumentArea(&ctx);
    pageArea = ctx.documentArea;
    XGDrawContext::Release(&ctx);
  }
  std::vector<std::unique_ptr<PageBandJob>> jobs;
  jobs.reserve(size_t(count));
  for (int32_t b = 0; b < count; ++b) {
    auto job = std::make_unique<PageBandJob>();
    job->pane = this;
    job->page = world;
    job->pageArea = area;
    job->firstRow = b * bandRows;
    job->rows = std::min(bandRows, rows - job->firstRow);
    job->kind = kind;
    job->scale = scale;
    job->sheet = settings.exportPageSheet;
    job->documentArea = pageArea;
    jobs.push_back(std::move(job));
  }
  for (auto& job : jobs)
    if (QueueWorkerTask(&DrawPageBand, job.get()) != 0) DrawPageBand(job.get());
  bool failed = false;
  XJobWait pacer;
  for (auto& job : jobs) {
    int32_t state;
    while ((state = job->state.load(std::memory_order_acquire)) == 0) pacer.Step();
    if (state != 1) failed = true;
  }
  if (GetCanvasSettings().continuousRefresh && itsForceRefresh != 0) {
    itsForceRefresh = 0;
    if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(4109);
  }
  if (failed) {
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
