/*
 * Fills, re-parameterises and tears down the record that drawing code takes its graphics context,
 * area and zoom from. Init or InitForCache resets the record, derives the document area and may
 * open a world context; SetParams then changes zoom and modes and derives the area again. Release
 * hands an opened world context back, to the cache if there is one and otherwise to the world.
 * CloseWorldContext and ReopenWorldContext do the same in mid-drawing, and the path and state
 * helpers do nothing while there is no graphics context.
 */
#include "canvas/DrawContext.h"

#include "canvas/Canvas.h"
#include "canvas/OutputPaneCanvas.h"
#include "foundation/Errors.h"
#include "host/Graphics.h"
#include "output/PathOutput.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"

namespace {

bool IsEmptyArea(const IntRect& r) { return r.left >= r.right || r.top >= r.bottom; }

void ResetFields(XGDrawContext* ctx) {
  ctx->context = nullptr;
  // Inverted on purpose: left 1 is not below right -1, so IsEmptyArea holds until a real rect is
  // stored.
  ctx->pixelArea = IntRect{1, 1, -1, -1};
  ctx->world = nullptr;
  ctx->cache = nullptr;
  ctx->backingScale = 1;
  ctx->hasPath = false;
  ctx->quality = 0;
  ctx->drawMode = 0;
  ctx->antialias = 1;
  ctx->overprintPreview = 0;
  ctx->showPoints = 0;
  ctx->outlineColor[0] = ctx->outlineColor[1] = ctx->outlineColor[2] = 0;
  ctx->outlineColor[3] = 1;
  ctx->zoom = 100;
  ctx->drawPass = 0;
  ctx->worldContext = nullptr;
}

void ApplyAntialias(XGDrawContext* ctx) {
  if (ctx->context != nullptr) ctx->context->SetShouldAntialias(ctx->antialias != 0);
}

}  // namespace

XGDrawContext::XGDrawContext() = default;

XGDrawContext::~XGDrawContext() {
  // A context left open by a thrown drawing still gives its pixels back.
  if (worldContext != nullptr) Release(this);
}

void XGDrawContext::UpdateDocumentArea(XGDrawContext* ctx) {
  if (ctx == nullptr) return;
  // Without a pane there is nothing to convert with, so the document area becomes all zeros
  // instead of keeping an old value.
  if (ctx->pane == nullptr || IsEmptyArea(ctx->pixelArea)) {
    ctx->documentArea = xBoundsRect{0, 0, 0, 0};
    return;
  }
  const xBoundsRect view{static_cast<double>(ctx->pixelArea.top), static_cast<double>(ctx->pixelArea.left),
                         static_cast<double>(ctx->pixelArea.bottom), static_cast<double>(ctx->pixelArea.right)};
  // Zoom is held in percent and the pane takes a factor: 250 is passed as 2.5.
  ctx->pane->ViewRectToDocument(&ctx->documentArea, view, ctx->zoom / 100);
}

void XGDrawContext::Init(XGDrawContext* ctx, host::GraphicsContext* graphics, const IntRect* pixelRect,
                         u_XGWorld* world, int32_t quality, XGPane* pane) {
  if (ctx == nullptr) return;
  ResetFields(ctx);
  ctx->pane = pane;
  ctx->context = graphics;
  if (pixelRect != nullptr) ctx->pixelArea = *pixelRect;
  ctx->world = world;
  ctx->quality = quality;
  // Needs the pane and pixel area set above; the zoom is still the 100 from ResetFields, so the
  // area holds for 100 percent until SetParams runs.
  UpdateDocumentArea(ctx);
  // Graphics supplied by the caller win: no world context is opened then, and Release leaves them
  // in place.
  if (graphics == nullptr && world != nullptr && !IsEmptyArea(ctx->pixelArea)) {
    ctx->worldContext = world->CreateContext(nullptr);
    if (ctx->worldContext == nullptr) ThrowErrorCode(kMissingObjectError);
    ctx->context = ctx->worldContext->GetGraphics();
  }
  ApplyAntialias(ctx);
}

void XGDrawContext::InitForCache(XGDrawContext* ctx, XCachedGraphics* cache, int32_t quality, bool wantContext,
                                 XGPane* pane) {
  if (ctx == nullptr || cache == nullptr) return;
  ResetFields(ctx);
  ctx->pane = pane;
  cache->GetIntBounds(&ctx->pixelArea);
  ctx->world = cache->GetWorld();
  ctx->cache = cache;
  ctx->backingScale = cache->GetScale();
  ctx->quality = quality;
  UpdateDocumentArea(ctx);
  // Without wantContext the record still has its area, world and scale, but its graphics stay
  // null.
  if (wantContext && !IsEmptyArea(ctx->pixelArea)) {
    ctx->worldContext = cache->GetContext();
    if (ctx->worldContext == nullptr) ThrowErrorCode(kMissingObjectError);
    ctx->context = ctx->worldContext->GetGraphics();
  }
  ApplyAntialias(ctx);
}

void XGDrawContext::SetParams(XGDrawContext* ctx, int32_t drawMode, int32_t antialias, int32_t overprint,
                              int32_t showPoints, int32_t drawPass, double zoom, XGPane* pane) {
  if (ctx == nullptr) return;
  ctx->drawMode = drawMode;
  ctx->antialias = antialias;
  ctx->overprintPreview = overprint;
  ctx->showPoints = showPoints;
  ctx->drawPass = drawPass;
  ctx->zoom = zoom;
  // A null pane keeps the one given at initialisation.
  if (pane != nullptr) ctx->pane = pane;
  ctx->outlineColor[0] = ctx->outlineColor[1] = ctx->outlineColor[2] = 0;
  ctx->outlineColor[3] = 1;
  // Zoom and pane both feed the document area, so this must follow their assignment.
  UpdateDocumentArea(ctx);
  ApplyAntialias(ctx);
}

void XGDrawContext::Release(XGDrawContext* ctx) {
  if (ctx == nullptr) return;
  // Must come before the world context goes back, since it clears the path in those graphics.
  ResetPath(ctx);
  // The target holds a raw pointer to the output pane, so it is destroyed first.
  ctx->itsTarget.reset();
  ctx->itsOutputPane.reset();
  if (ctx->worldContext != nullptr) {
    if (ctx->cache != nullptr)
      ctx->cache->ReleaseContext(&ctx->worldContext);
    else
      u_XGWorld::ReleaseContext(&ctx->worldContext);
    // These graphics came from the world context and must not be used after it is returned.
    ctx->context = nullptr;
  }
  ctx->worldContext = nullptr;
}

void XGDrawContext::CloseWorldContext(XGDrawContext* ctx) {
  if (ctx == nullptr || ctx->worldContext == nullptr) return;
  if (ctx->cache != nullptr)
    ctx->cache->ReleaseContext(&ctx->worldContext);
  else
    u_XGWorld::ReleaseContext(&ctx->worldContext);
  ctx->worldContext = nullptr;
  ctx->context = nullptr;
  // The path belonged to the graphics just given up, so only the flag is left to clear.
  ctx->hasPath = false;
}

void XGDrawContext::ReopenWorldContext(XGDrawContext* ctx) {
  if (ctx == nullptr || ctx->worldContext != nullptr) return;
  if (ctx->cache != nullptr)
    ctx->worldContext = ctx->cache->GetContext();
  else if (ctx->world != nullptr)
    ctx->worldContext = ctx->world->CreateContext(nullptr);
  ctx->context = ctx->worldContext != nullptr ? ctx->worldContext->GetGraphics() : nullptr;
  // The new graphics know nothing of the earlier setting, so antialiasing is applied again.
  ApplyAntialias(ctx);
}

void XGDrawContext::ResetPath(XGDrawContext* ctx) {
  if (ctx == nullptr || ctx->context == nullptr) return;
  ctx->context->BeginPath();
  ctx->hasPath = false;
}

void XGDrawContext::CloseSubpath(XGDrawContext* ctx) {
  if (ctx == nullptr || ctx->context == nullptr || !ctx->hasPath) return;
  ctx->context->ClosePath();
}

void XGDrawContext::SaveGState(XGDrawContext* ctx) {
  if (ctx != nullptr && ctx->context != nullptr) ctx->context->SaveGState();
}

void XGDrawContext::RestoreGState(XGDrawContext* ctx) {
  if (ctx != nullptr && ctx->context != nullptr) ctx->context->RestoreGState();
}

// The record owns the result: the pointer is valid until Release or destruction, and a call after
// Release builds a new pair.
PathOutputTarget* XGDrawContext::GetTarget() {
  if (!itsTarget) {
    itsOutputPane = std::make_unique<XGCanvasOutputPane>(this);
    itsTarget = std::make_unique<PathOutputTarget>(PathOutScreen, nullptr, itsOutputPane.get(), this);
  }
  return itsTarget.get();
}
