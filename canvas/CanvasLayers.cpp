// How the canvas draws the elements of one layer: ComposeLayers composes a
// layer into a target cache or draw context, with the layer's own two render
// caches in the background canvas job (pass 1); the vector walk draws every
// element that is not a raster image, clipping masks and cuts applied as
// clips, and the raster walk draws the raster images; the walks fill the
// selection-context caches as they pass the related elements.
#include <memory>

#include "canvas/Canvas.h"
#include "colour/PaintStyle.h"
#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/ElementTrees.h"
#include "elements/Marks.h"
#include "foundation/PtrArray.h"
#include "geometry/PathEmitter.h"
#include "output/PathOutput.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"

namespace {

// The parts of an element the walks ask it to emit.
enum : int32_t {
  kWalkStepWhole = 0,
  kWalkStepFill = 1,
  kWalkStepStroke = 2,
  // Both clip steps are emitted by BeginClip after the graphics state is saved. A mask in mode 1
  // takes this one, a mask in another mode the one below.
  kWalkStepMaskClip = 3,
  kWalkStepOtherMaskClip = 4,
  kWalkStepOtherMaskStroke = 5,
};

bool HasStorage(const XCachedGraphics* cache) { return cache != nullptr && cache->HasStorage(); }

// The starting rect has its ends before its starts, so a null cache gives an empty rect instead of
// uninitialised bounds.
IntRect BoundsOf(const XCachedGraphics* cache) {
  IntRect r{1, 1, -1, -1};
  if (cache != nullptr) cache->GetIntBounds(&r);
  return r;
}

// A null element lies in no layer, so the empty entries of itsContextSnapshot and itsContextShown
// can be passed without a check of their own.
bool LiesInLayer(const XElement* element, const XElement* layer) {
  return element != nullptr && element->GetLayer() == layer;
}

PenPaintType PaintTypeOf(const XElement* e) {
  xPaintStyleObject style;
  e->GetEffectivePaintStyle(&style);
  return style.itsPaintType;
}

bool Fills(PenPaintType t) { return t == kPaintFill || t == kPaintFillAndStroke; }
bool Strokes(PenPaintType t) { return t == kPaintStroke || t == kPaintFillAndStroke; }
// An element whose state is kDrawStateFillDrawn is not to be drawn again here. That keeps a walk
// that resumes from painting the same fill twice.
bool ToBeDrawn(const XElement* e) { return e->DrawState == kDrawStateChanged || e->DrawState == kDrawStateToDraw; }

int32_t Emit(XElement* e, XGDrawContext* holder, int32_t inJob, int32_t step) {
  return e->EmitPaths(holder->GetTarget(), kOutputScreen, kWalkEmitSelector, inJob != 0, step);
}

// The raster pictures' blending and the kind of their temporary cache:
// without layer blending they are composited plus-darker from an opaque
// picture, with it in normal blending from a transparent one. Vector
// pictures always come from a transparent one.
bool RasterPlusDarker() { return !GetCanvasSettings().layerBlending; }
int32_t RasterTemporaryKind() {
  return GetCanvasSettings().layerBlending ? kWorldPremultipliedRGB : kWorldOpaqueRGB;
}
constexpr int32_t kVectorTemporaryKind = kWorldPremultipliedRGB;

using CacheHolder = std::unique_ptr<XCachedGraphics>;
using LayerWalk = int32_t (XGPane::*)(XElement*, XGDrawContext*, XGDrawWalkState*);

// One of the walks over the layer in the background job. With a source
// (the layer's render cache) that has storage, the walk draws into a
// temporary cache of the kind, empty with the source's bounds, which is
// handed back for the caller to composite; otherwise it draws into the
// target, and nothing is handed back. Whatever the walk does, the temporary
// cache is freed with its holder.
CacheHolder WalkThroughTemporary(XGPane* pane, LayerWalk walk, XGodFather* layer, XGDrawContext* holder,
                                 XGDrawWalkState* state, XCachedGraphics* target, int32_t kind) {
  // Stays null when the source has no storage. The callers test the returned holder for storage to
  // learn whether there is a picture to composite or whether the walk has already drawn into the
  // target.
  CacheHolder temporary;
  XCachedGraphics* drawInto = target;
  if (HasStorage(state->source)) {
    temporary.reset(pane->NewCache(kind));
    const IntRect sourceBounds = BoundsOf(state->source);
    // The source's bounds and scale are taken over so that the picture lines up with the source
    // when it is composited back.
    temporary->Allocate(&sourceBounds, state->source->GetScale());
    drawInto = temporary.get();
  }
  if (drawInto != nullptr) {
    XGDrawContext ctx;  // released by its destructor when the walk throws
    pane->PrepareContextFrom(&ctx, drawInto, holder);
    (pane->*walk)(layer, &ctx, state);
    XGDrawContext::Release(&ctx);
  }
  return temporary;
}

}  // namespace

// Two signals count: the document's own stop flag and the one for the canvas cache job, whose slot
// is the job's number less one. A null document never asks for a stop.
bool CanvasStopRequested(const XDoc* document) {
  return document != nullptr &&
         (document->GetStopFlag() != 0 ||
          document->itsJobStop[kJobCanvasCache - 1].load(std::memory_order_acquire) != 0);
}

// Readies a context on another cache so that a walk draws there as it would with the holder: mode,
// antialiasing, overprint, points, zoom, pass and quality are copied. The outline colour is not
// taken from the holder but set to opaque black.
void XGPane::PrepareContextFrom(XGDrawContext* ctx, XCachedGraphics* cache, const XGDrawContext* holder) {
  XGDrawContext::InitForCache(ctx, cache, 0, true, this);
  ctx->outlineColor[0] = ctx->outlineColor[1] = ctx->outlineColor[2] = 0;
  ctx->outlineColor[3] = 1;
  ctx->drawMode = holder->drawMode;
  ctx->antialias = holder->antialias;
  ctx->overprintPreview = holder->overprintPreview;
  ctx->showPoints = holder->showPoints;
  ctx->zoom = holder->zoom;
  ctx->drawPass = holder->drawPass;
  ctx->quality = holder->quality;
  XGDrawContext::UpdateDocumentArea(ctx);
  if (ctx->context != nullptr) ctx->context->SetShouldAntialias(ctx->antialias != 0);
}

// ---------------------------------------------------------------------------
// The layer loop

int32_t XGPane::DrawLayers(XGDrawContext* holder, int32_t pass, int32_t noOutline, XCachedGraphics* target,
                           int32_t inJob) {
  if (holder == nullptr || itsDocument == nullptr || itsDocument->itsLayers == nullptr) return 0;
  const int32_t result = DrawLayerList(holder, pass, noOutline, target, inJob);
  // The force flag is dropped only after a pass that came through with result 0. After a pending
  // or stopped pass it stays set, and VectorWalk goes on refreshing at once instead of scheduling.
  if (GetCanvasSettings().continuousRefresh && result == 0 && itsForceRefresh != 0) {
    itsForceRefresh = 0;
    if (GetSupervisor() != nullptr) GetSupervisor()->DoCommand(4109);
  }
  return result;
}

int32_t XGPane::DrawLayerList(XGDrawContext* holder, int32_t pass, int32_t noOutline, XCachedGraphics* target,
                              int32_t inJob) {
  if (holder == nullptr || itsDocument == nullptr || itsDocument->itsLayers == nullptr) return 0;
  CPtrArray<XGodFather>* layers = itsDocument->itsLayers;
  int32_t first = 1;
  // In the job the loop can start above the bottom. With layers A, B, C and the shown entry in C,
  // first becomes 3 and A and B are not composed again. If the entry's layer is not in the list,
  // first stays 1 and all layers are gone through.
  if (pass == kLayerPassJob && itsContextShown[0] != nullptr) {
    // Cache 6 holds the layers below the entry's layer.
    const XElement* from = itsContextShown[0]->GetLayer();
    for (int32_t i = 1; i <= layers->GetCount(); ++i)
      if (layers->GetItem(i) == from) first = i;
  }
  int32_t result = 0;
  // A nonzero result ends the loop, so a layer that is pending or stopped, or complete up to the
  // context, keeps the layers above it from being composed in this pass.
  for (int32_t i = first; i <= layers->GetCount() && result == 0; ++i) {
    XGodFather* layer = layers->GetItem(i);
    if (layer == nullptr) continue;
    const int32_t mode = holder->drawMode;
    // The mode is changed in the shared holder and put back after the layer. Without that, one
    // layer without preview would turn the layers above it into outlines too.
    if (mode == kDrawModePaint && noOutline == 0 && !layer->IsLayerPreview()) holder->drawMode = kDrawModeOutline;
    result = ComposeLayers(holder, layer, pass, target, inJob);
    holder->drawMode = mode;
  }
  return result;
}

// ---------------------------------------------------------------------------
// One layer

int32_t XGPane::ComposeLayers(XGDrawContext* holder, XGodFather* layer, int32_t pass, XCachedGraphics* target,
                              int32_t inJob) {
  XGDrawWalkState state;
  InitDrawWalkState(&state);
  state.pass = pass;
  state.target = target;
  state.inJob = inJob;
  XCachedGraphics* cache6 = itsContextCaches[0];
  XCachedGraphics* cache7 = itsContextCaches[1];
  XCachedGraphics* cache8 = itsContextCaches[2];
  XCachedGraphics* cache9 = itsContextCaches[3];
  XCachedGraphics* cache10 = itsContextCaches[4];
  XCachedGraphics* cache11 = itsContextCaches[5];
  if (pass == kLayerPassJob) {
    state.below = cache6;
    state.above = cache9;
  }
  int32_t result = 0;
  // Used at the exits past the null check. For the layer in itsContextSnapshot[1], a finished
  // result becomes kWalkCompleteToContext once the flag for cache 9 is set. Being nonzero, that
  // ends the loop in DrawLayerList before the layers above.
  auto finish = [&]() {
    if (pass == kLayerPassJob && result == 0 && itsContextDrawnByJob[0] != 0 && layer == itsContextSnapshot[1])
      result = kWalkCompleteToContext;
    return result;
  };
  if (layer == nullptr) return 0;

  // Outside the job the walks draw straight into the holder, and the layer's caches and the
  // context caches are left alone. Visibility is checked here for three passes only; in the others
  // a hidden layer is drawn as well.
  if (pass != kLayerPassJob) {
    if ((pass == kLayerPassPageBitmap || pass == kLayerPassPreviewJob || pass == kLayerPassPreview) &&
        !layer->IsLayerVisible())
      return finish();
    // Raster images lie under the layer's vector art, as in the job.
    RasterWalk(layer, holder, &state);
    // Vector art goes on top of the raster images, so it is not started when the raster walk ended
    // early.
    if (state.result == 0) VectorWalk(layer, holder, &state);
    result = state.result;
    return finish();
  }

  if (inJob != 0 && CanvasStopRequested(itsDocument)) {
    result = kWalkStopped;
    return finish();
  }
  // Must come before this layer draws anything: cache 6 is taken from the target, which at this
  // point holds just what was composed below the layer.
  if (layer == itsContextSnapshot[0]) ComposeContextLayer1(&state);
  result = state.result;
  if (result != 0) return finish();
  if (layer == itsContextSnapshot[2]) {
    ComposeContextLayer4(&state);
    result = state.result;
    if (result != 0) return finish();
  }
  // Tested after the two context steps, so caches 6 and 9 are also set up when the entry's layer
  // is hidden.
  if (!layer->IsLayerVisible()) return finish();
  const IntRect targetBounds = BoundsOf(target);
  auto intoCache9 = [&](XCachedGraphics* picture) {
    if (itsContextDrawnByJob[0] == 0 && HasStorage(cache9)) cache9->CompositeCache(picture, false);
  };
  // The layer's cache replaced by a copy cropped to the target.
  auto cropped = [&](XCachedGraphics* cache) {
    // The layer owns its cache through a plain pointer. The old cache is deleted here and the copy
    // handed over, so the caller has to store the result in the same field, or that field is left
    // dangling and the copy leaks.
    CacheHolder copy(NewCache(cache->GetKind()));
    copy->Allocate(&targetBounds, cache->GetScale());
    copy->CompositeCache(cache, false);
    delete cache;
    return copy.release();
  };

  // --- the raster part
  {
    const bool plusDarker = RasterPlusDarker();
    bool reuse = false;
    // A comparison of 0 throws the cache away. Otherwise a set mark lets it be reused as a
    // finished picture, cropped first when the comparison is 2. Without the mark the cache stays,
    // but only as the source to which the walk adds what is still to be drawn.
    if (HasStorage(layer->itsLayerCacheB)) {
      const int32_t cmp = layer->itsLayerCacheB->CompareBounds(&targetBounds);
      if (cmp == 0) {
        layer->DeleteLayerCacheB();
      } else if (layer->itsLayerCacheBMark != 0) {
        reuse = true;
        if (cmp == 2) layer->itsLayerCacheB = cropped(layer->itsLayerCacheB);
      }
    }
    bool composed = false;
    if (reuse) {
      if (target != nullptr) target->CompositeCache(layer->itsLayerCacheB, plusDarker);
      composed = true;
    } else if (layer->FindPendingDrawRun(kFilterRasterImages, nullptr)) {
      composed = true;
      // Without live drawing no cache is made here. If the layer has none, the source is null and
      // the walk draws directly into the target.
      if (IsLiveDrawing() && layer->itsLayerCacheB == nullptr) {
        CacheHolder made(NewCache(kWorldPremultipliedRGB));
        // When the shown entry of cache 8 is in this layer, the new cache starts with that picture
        // and its bounds instead of empty. The target needs no copy of it now, since the whole
        // source is composited into it at the end of the raster part.
        if (LiesInLayer(itsContextShown[2], layer) && HasStorage(cache8)) {
          const IntRect from = BoundsOf(cache8);
          made->Allocate(&from, GetBackingScale());
          made->CompositeCache(cache8, false);
        } else {
          made->Allocate(&targetBounds, GetBackingScale());
        }
        layer->itsLayerCacheB = made.release();
      }
      state.source = layer->itsLayerCacheB;
      state.contextA = cache8;
      state.contextB = cache11;
      const CacheHolder temporary =
          WalkThroughTemporary(this, &XGPane::RasterWalk, layer, holder, &state, target, RasterTemporaryKind());
      result = state.result;
      if (HasStorage(temporary.get())) {
        // Done even when the walk was stopped or is pending. The images drawn so far are marked as
        // drawn and later walks skip them, so their pixels would be lost if they were not kept in
        // the layer's cache.
        state.source->CompositeCache(temporary.get(), plusDarker);
        if (LiesInLayer(itsContextSnapshot[8], layer) && HasStorage(cache11)) {
          // Read after the walk, because ComposeContextLayer6 may have reset the flag during it.
          // While the flag is 0, what this walk left in the temporary cache is collected in cache
          // 11, and a result of 0 declares cache 11 complete. A later walk can then end at
          // itsContextSnapshot[7] with kWalkCompleteToContext; the rest is added from cache 11 and
          // the result goes back to 0.
          const bool flagged = itsContextDrawnByJob[2] != 0;
          if (!flagged) cache11->CompositeCache(temporary.get(), plusDarker);
          if (result == 0) {
            itsContextDrawnByJob[2] = 1;
          } else if (flagged && result == kWalkCompleteToContext) {
            state.source->CompositeCache(cache11, plusDarker);
            result = 0;
          }
        }
        // The target gets the raster part in one piece and only when it is complete, after cache
        // 11 has been added to the source where that was needed.
        if (result == 0 && target != nullptr) target->CompositeCache(state.source, plusDarker);
      }
    }
    // The mark holds for one pass. It is cleared whether the cache was reused or drawn into, so
    // reuse next time needs it set anew.
    layer->itsLayerCacheBMark = 0;
    // Nothing was there to be drawn, yet something in the layer still waits for an update: the
    // layer must not count as finished.
    if (!composed && layer->AnyNeedsUpdateFromHere(kFilterRasterImages)) result = kWalkPending;
    // An unfinished raster part also holds back the vector part, which has to lie above it.
    if (result != 0) return finish();
  }

  // --- the vector part
  bool reused = false;
  // The same choices as for the raster cache: 0 discards, a set mark reuses, 2 crops before reuse.
  // A reused picture goes both to the target and to cache 9.
  if (HasStorage(layer->itsLayerCacheA)) {
    const int32_t cmp = layer->itsLayerCacheA->CompareBounds(&targetBounds);
    if (cmp == 0) {
      layer->DeleteLayerCacheA();
    } else if (layer->itsLayerCacheAMark != 0) {
      if (cmp == 2) layer->itsLayerCacheA = cropped(layer->itsLayerCacheA);
      if (target != nullptr) target->CompositeCache(layer->itsLayerCacheA, false);
      intoCache9(layer->itsLayerCacheA);
      reused = true;
    }
  }
  if (!reused) {
    if (IsLiveDrawing() && layer->itsLayerCacheA == nullptr) {
      CacheHolder made(NewCache(kWorldPremultipliedRGB));
      if (LiesInLayer(itsContextSnapshot[3], layer) && HasStorage(cache7)) {
        const IntRect from = BoundsOf(cache7);
        made->Allocate(&from, GetBackingScale());
        made->CompositeCache(cache7, false);
        // Unlike the raster part, the target later receives only the temporary picture and not the
        // whole source. The starting picture from cache 7 therefore has to be put into the target,
        // and into cache 9, here.
        if (target != nullptr) target->CompositeCache(cache7, false);
        intoCache9(cache7);
      } else {
        made->Allocate(&targetBounds, GetBackingScale());
      }
      layer->itsLayerCacheA = made.release();
    }
    state.source = layer->itsLayerCacheA;
    state.contextA = cache7;
    state.contextB = cache10;
    const CacheHolder temporary =
        WalkThroughTemporary(this, &XGPane::VectorWalk, layer, holder, &state, target, kVectorTemporaryKind);
    result = state.result;
    if (HasStorage(temporary.get())) {
      // Each walk's new pixels go to the target at once, even from a walk that ended early, and
      // also to the source, so that elements now marked as drawn are kept for the next pass.
      if (target != nullptr) target->CompositeCache(temporary.get(), false);
      state.source->CompositeCache(temporary.get(), false);
      intoCache9(temporary.get());
      if (LiesInLayer(itsContextSnapshot[5], layer) && HasStorage(cache10)) {
        // Works as cache 11 does for the raster images. Since the target and cache 9 are fed piece
        // by piece here, the rest taken from cache 10 has to be added to both of them as well as
        // to the source.
        const bool flagged = itsContextDrawnByJob[1] != 0;
        if (!flagged) cache10->CompositeCache(temporary.get(), false);
        if (result == 0) {
          itsContextDrawnByJob[1] = 1;
        } else if (flagged && result == kWalkCompleteToContext) {
          state.source->CompositeCache(cache10, false);
          if (target != nullptr) target->CompositeCache(cache10, false);
          intoCache9(cache10);
          result = 0;
        }
      }
    }
  }
  layer->itsLayerCacheAMark = 0;
  return finish();
}

// ---------------------------------------------------------------------------
// The walks

namespace {

struct WalkContext {
  XGPane* pane;
  XGDrawContext* holder;
  XGDrawWalkState* state;
};

// Begin clip: the fill of a cut (not a line cut) before its members; the
// mask's fill or outside stroke, then its clip. 2 when the cut or the mask
// still waits for an update.
int32_t BeginClip(XElement* e, const WalkContext& w) {
  XGDrawWalkState* state = w.state;
  const bool cut = e->IsCut() && e->TypeC != kKindCutLine;
  XElement* mask = e->GetClippingMask();
  // A mask that is not drawable counts as no mask. EndClip repeats this very test; if the two
  // differed, the save here and the restore there would no longer pair up.
  if (mask != nullptr && !mask->IsDrawable(state->drawableKind, state->filter, 1)) mask = nullptr;
  if (!cut && mask == nullptr) return 0;
  // Tested before anything is emitted or saved, so a caller that gets kWalkPending has no clip to
  // undo and must not go on to EndClip for this element.
  if ((cut && !e->NeedsNoUpdate()) || (mask != nullptr && !mask->NeedsNoUpdate())) {
    state->result = kWalkPending;
    return kWalkPending;
  }
  const bool job = state->pass == kLayerPassJob;
  if (cut) {
    const PenPaintType t = PaintTypeOf(e);
    if (Fills(t) && (!job || ToBeDrawn(e))) {
      Emit(e, w.holder, state->inJob, kWalkStepFill);
      // Records that the fill is done while the stroke is still owed. A resumed job walk then
      // skips the fill, and EndClip adds the stroke after the members.
      if (job) e->DrawState = kDrawStateFillDrawn;
    }
  }
  if (mask != nullptr) {
    const int32_t mode = mask->GetClippingMaskMode();
    const PenPaintType t = PaintTypeOf(mask);
    if (mode == 1) {
      if (Fills(t) && (!job || ToBeDrawn(mask))) {
        Emit(mask, w.holder, state->inJob, kWalkStepFill);
        // A mask that only fills is finished here. One that also strokes is left at
        // kDrawStateFillDrawn, because in mode 1 its stroke follows in EndClip.
        if (job) mask->DrawState = t == kPaintFill ? kDrawStateDrawn : kDrawStateFillDrawn;
      }
    } else if (Strokes(t) && (!job || ToBeDrawn(mask))) {
      Emit(mask, w.holder, state->inJob, kWalkStepOtherMaskStroke);
      if (job) mask->DrawState = t == kPaintStroke ? kDrawStateDrawn : kDrawStateFillDrawn;
    }
    // The fill or stroke above is emitted before the clip is set and so is not cut by it. The clip
    // itself is set on every walk, even when the mask was painted in an earlier one, since the
    // members still to be drawn need it.
    XGDrawContext::SaveGState(w.holder);
    Emit(mask, w.holder, state->inJob, mode == 1 ? kWalkStepMaskClip : kWalkStepOtherMaskClip);
  }
  return 0;
}

// End clip: the clip undone; the mask's stroke (mode 1) and the cut's
// stroke after the members.
void EndClip(XElement* e, const WalkContext& w) {
  XGDrawWalkState* state = w.state;
  // Line cuts are included here though BeginClip leaves them out: they get no fill before their
  // members, but their stroke is drawn after them.
  const bool cut = e->IsCut();
  XElement* mask = e->GetClippingMask();
  if (mask != nullptr && !mask->IsDrawable(state->drawableKind, state->filter, 1)) mask = nullptr;
  if (!cut && mask == nullptr) return;
  // Comes before the early returns below, so the state saved in BeginClip is given back even when
  // the strokes have to wait.
  if (mask != nullptr) XGDrawContext::RestoreGState(w.holder);
  const bool job = state->pass == kLayerPassJob;
  // Drawing states are kept only by the job; outside it they say nothing
  // about what this walk drew, and must not hold the strokes back.
  if (job && !e->NoOtherMemberPendingDraw(mask)) return;
  // While the element still needs an update its closing strokes wait, except for an image group.
  if (e->NeedsUpdate(true, true, true) && !e->IsImageGroup()) return;
  // With the clip undone, the stroke lies over the members at its full width. Masks in other modes
  // had theirs in BeginClip.
  if (mask != nullptr && mask->GetClippingMaskMode() == 1 && Strokes(PaintTypeOf(mask))) {
    if (!job || mask->DrawState != 0) Emit(mask, w.holder, state->inJob, kWalkStepStroke);
    if (job) mask->DrawState = kDrawStateDrawn;
  }
  if (cut && (!job || e->DrawState != 0) && Strokes(PaintTypeOf(e))) Emit(e, w.holder, state->inJob, kWalkStepStroke);
}

}  // namespace

int32_t XGPane::VectorWalk(XElement* element, XGDrawContext* holder, XGDrawWalkState* state) {
  if (element == nullptr || holder == nullptr || state == nullptr) return 0;
  const WalkContext w{this, holder, state};
  const int32_t begun = BeginClip(element, w);
  // BeginClip saved nothing when it returns nonzero, so leaving without EndClip keeps the graphics
  // state balanced.
  if (begun != 0) return begun;
  const bool job = state->pass == kLayerPassJob;

  auto before = [&](XElement* m) -> int32_t {
    XElement* mask = m->GetClippingMask();
    if (!m->NeedsNoUpdate() || (mask != nullptr && !mask->NeedsNoUpdate())) {
      state->result = kWalkPending;
      return 0;
    }
    if (state->result == 0) {
      // In the job the stop flags are polled only at elements whose drawing state is not 0; other
      // passes poll at each element, provided they run in a job thread's context as inJob tells.
      const bool check = job ? (m->DrawState != 0 && state->inJob != 0) : state->inJob != 0;
      if (check && CanvasStopRequested(itsDocument)) {
        state->result = kWalkStopped;
        return 0;
      }
    }
    // Cache 7 has to be taken before the first context element is drawn. Normally that is entry 3.
    // If entry 4 is a container that holds entry 3, the container's fill would come first, so the
    // picture is taken at the container instead, unless its fill is already drawn.
    if (job && m->DrawState != 0 && itsContextSnapshot[3] != nullptr) {
      XElement* e3 = itsContextSnapshot[3];
      XElement* e4 = itsContextSnapshot[4];
      const bool e4Holds = e4 != nullptr && e4->IsContainer() && e3->IsUnderGroup(e4);
      if ((!e4Holds && m == e3) || (e4Holds && m == e4 && m->DrawState != kDrawStateFillDrawn))
        ComposeContextLayer2(state, holder->cache);
    }
    return 1;
  };
  auto item = [&](XElement* m) -> int32_t {
    if (job && m->DrawState == kDrawStateDrawn) return 1;
    if (!m->IsDrawable(state->drawableKind, state->filter, 0)) return 1;
    // Cuts and masks are painted by BeginClip and EndClip around the members; emitting them here
    // would paint them twice.
    if (m->IsCut() || m->GetClippingMaskMode() != 0) return 1;
    // A nonzero return means the emission did not run through. A result recorded earlier in the
    // walk is kept rather than overwritten.
    if (Emit(m, holder, state->inJob, kWalkStepWhole) != 0) {
      if (state->result == 0) state->result = kWalkStopped;
      return 0;
    }
    return 1;
  };
  auto enter = [&](XElement* c) -> int32_t {
    // Returns 0 just as a successful clip does. The matching test in leave skips EndClip for the
    // same containers.
    if (!c->IsDrawable(state->drawableKind, state->filter, 0)) return 0;
    // BeginClip sets its result in this copy, so the state of the walk itself is unchanged and
    // only the returned value reports a pending container.
    XGDrawWalkState copy = *state;
    const WalkContext inner{this, holder, &copy};
    // A container that cannot be clipped yet ends this level of the walk.
    return BeginClip(c, inner) == kWalkPending ? kWalkPending : 0;
  };
  auto leave = [&](XElement* c) -> int32_t {
    if (c->IsDrawable(state->drawableKind, state->filter, 0)) {
      XGDrawWalkState copy = *state;
      EndClip(c, WalkContext{this, holder, &copy});
    }
    return 1;
  };
  auto after = [&](XElement* m) -> int32_t {
    // Raster images are left to RasterWalk, which keeps their states itself, and masks to
    // BeginClip and EndClip. Marking them here would make those skip work still to be done.
    if (!job || m->DrawState == 0 || m->IsRasterImage() || m->GetClippingMaskMode() != 0) return 1;
    m->DrawState = kDrawStateDrawn;
    // Cache 10 already holds what follows entry 4, so the walk ends here and ComposeLayers adds
    // that cache instead of drawing the rest.
    if (itsContextDrawnByJob[1] != 0 && m == itsContextSnapshot[4]) {
      state->result = kWalkCompleteToContext;
      return 0;
    }
    // Empties the drawing into the target and the source, so that what the walk draws from here on
    // is alone in it and can be collected in cache 10.
    if (m == itsContextSnapshot[4] && holder->cache != nullptr) ComposeContextLayer5(state, holder->cache);
    if (GetCanvasSettings().continuousRefresh && itsForceRefresh != 0) {
      ForceRefresh();
    } else {
      if (holder->cache != nullptr) holder->cache->SetImageDirty(1);
      ScheduleRefresh(1);
    }
    return 1;
  };
  element->WalkMembersUntilFalse(before, item, enter, leave, after);
  const int32_t result = state->result;
  // Also runs after a walk that ended early, because the graphics state saved for the mask must be
  // restored. The result was read before it.
  EndClip(element, w);
  return result;
}

int32_t XGPane::RasterWalk(XElement* element, XGDrawContext* holder, XGDrawWalkState* state) {
  if (element == nullptr || holder == nullptr || state == nullptr) return 0;
  const bool job = state->pass == kLayerPassJob;
  auto before = [&](XElement* m) -> int32_t {
    if (!m->NeedsNoUpdate()) {
      state->result = kWalkPending;
      return 0;
    }
    if (state->result == 0) {
      const bool check = job ? (m->DrawState != 0 && state->inJob != 0) : state->inJob != 0;
      if (check && CanvasStopRequested(itsDocument)) {
        state->result = kWalkStopped;
        return 0;
      }
    }
    if (job && m->DrawState != 0) {
      // Both are called before the element's own pixels are drawn: cache 8 then ends just below
      // entry 6, and the drawing is emptied just before entry 8.
      if (m == itsContextSnapshot[6]) ComposeContextLayer3(state, holder->cache);
      if (m == itsContextSnapshot[8]) ComposeContextLayer6(state, holder->cache);
    }
    return 1;
  };
  auto item = [&](XElement* m) -> int32_t {
    if (job && m->DrawState == kDrawStateDrawn) return 1;
    // The page bitmap pass goes through the raster images for updates and stops but draws none of
    // them.
    if (state->pass == kLayerPassPageBitmap) return 1;
    if (DrawImageElementPixels(holder, m, 0, state->inJob) != 0) {
      if (state->result == 0) state->result = kWalkStopped;
      return 0;
    }
    return 1;
  };
  auto after = [&](XElement* m) -> int32_t {
    if (!job || m->DrawState == 0) return 1;
    m->DrawState = kDrawStateDrawn;
    // Cache 11 already holds the images from entry 8 on; ComposeLayers adds them when it sees this
    // result.
    if (itsContextDrawnByJob[2] != 0 && m == itsContextSnapshot[7]) {
      state->result = kWalkCompleteToContext;
      return 0;
    }
    if (holder->cache != nullptr) holder->cache->SetImageDirty(1);
    ScheduleRefresh(1);
    return 1;
  };
  MemberWalkRecord record;
  record.scope = state->drawableKind;
  record.paint = 0;
  element->ForEachMemberWithRecord(before, item, after, &record);
  return state->result;
}

// Draws one element, with its members, as vector art only. The element serves as the walk's filter
// too, and without a canvas nothing is drawn and the result is 0.
int32_t DrawElementInContext(XGDrawContext* holder, XElement* element, int32_t pass, int32_t inJob) {
  if (holder == nullptr || element == nullptr || element->itsCanvas == nullptr) return 0;
  XGDrawWalkState state;
  InitDrawWalkState(&state);
  state.pass = pass;
  state.inJob = inJob;
  state.filter = element;
  state.drawableKind = 0;
  return element->itsCanvas->VectorWalk(element, holder, &state);
}

// ---------------------------------------------------------------------------
// The selection-context caches

XElement* XGPane::ComposeContextLayer1(XGDrawWalkState* state) {
  XElement* entry = itsContextSnapshot[0];
  if (entry == nullptr || entry == itsContextShown[0]) return entry;
  XCachedGraphics* cache6 = itsContextCaches[0];
  // itsContextShown[0] names the entry cache 6 was taken for and changes only when the cache is
  // really filled. A cache that still has storage is not overwritten.
  if (HasStorage(state->target) && !HasStorage(cache6)) {
    SetupLayerCacheFrom(cache6, nullptr, state->target, false, true);
    itsContextShown[0] = entry;
  }
  return entry;
}

XElement* XGPane::ComposeContextLayer2(XGDrawWalkState* state, XCachedGraphics* drawing) {
  XElement* entry = itsContextSnapshot[3];
  if (entry == nullptr || entry == itsContextShown[1] || !IsLiveDrawing()) return entry;
  XCachedGraphics* cache7 = itsContextCaches[1];
  if (HasStorage(state->target) && HasStorage(state->source)) {
    SetupLayerCacheFrom(cache7, nullptr, state->source, false, true);
    itsContextShown[1] = entry;
    if (drawing != nullptr) {
      // The source does not yet contain what this walk has drawn, as that is still in the
      // temporary cache. Source and drawing together give the layer's picture below the entry.
      cache7->CompositeCache(drawing, false);
      drawing->SetImageDirty(1);
    }
  }
  return entry;
}

XElement* XGPane::ComposeContextLayer3(XGDrawWalkState* state, XCachedGraphics* drawing) {
  XElement* entry = itsContextSnapshot[6];
  if (entry == nullptr || entry == itsContextShown[2] || !IsLiveDrawing()) return entry;
  XCachedGraphics* cache8 = itsContextCaches[2];
  if (HasStorage(state->target) && HasStorage(state->source)) {
    SetupLayerCacheFrom(cache8, nullptr, state->source, false, true);
    itsContextShown[2] = entry;
    if (drawing != nullptr) {
      // Blended as ComposeLayers blends raster pictures, so that a layer cache started from cache
      // 8 looks the same as one drawn in full.
      cache8->CompositeCache(drawing, RasterPlusDarker());
      drawing->SetImageDirty(1);
    }
  }
  return entry;
}

XElement* XGPane::ComposeContextLayer4(XGDrawWalkState* state) {
  XElement* entry = itsContextSnapshot[2];
  if (entry == nullptr || entry == itsContextShown[3] || !IsLiveDrawing()) return entry;
  XCachedGraphics* cache9 = itsContextCaches[3];
  if (HasStorage(state->target) && !HasStorage(cache9)) {
    const IntRect bounds = BoundsOf(state->target);
    // Only the target's bounds are given and no picture to start from. With the flag at 0,
    // ComposeLayers then adds the vector pictures to cache 9 from this layer upward.
    SetupLayerCacheFrom(cache9, &bounds, nullptr, false, false);
    itsContextDrawnByJob[0] = 0;
    itsContextShown[3] = entry;
  }
  return entry;
}

XElement* XGPane::ComposeContextLayer5(XGDrawWalkState* state, XCachedGraphics* drawing) {
  XElement* entry = itsContextSnapshot[5];
  if (entry == nullptr || entry == itsContextShown[4] || !IsLiveDrawing()) return entry;
  if (!HasStorage(state->target) || drawing == nullptr) return entry;
  state->target->CompositeCache(drawing, false);
  if (HasStorage(state->source)) {
    const IntRect bounds = BoundsOf(state->source);
    SetupLayerCacheFrom(itsContextCaches[4], &bounds, nullptr, false, false);
    itsContextDrawnByJob[1] = 0;
    itsContextShown[4] = entry;
    state->source->CompositeCache(drawing, false);
  }
  // The pixels are now in the target and the source. Left in the drawing, they would be composited
  // a second time after the walk and would also end up in cache 10, which is to hold only what
  // comes after.
  drawing->Clear();
  return entry;
}

XElement* XGPane::ComposeContextLayer6(XGDrawWalkState* state, XCachedGraphics* drawing) {
  XElement* entry = itsContextSnapshot[8];
  if (entry == nullptr || entry == itsContextShown[5] || !IsLiveDrawing()) return entry;
  if (!HasStorage(state->target) || !HasStorage(state->source) || drawing == nullptr) return entry;
  const IntRect bounds = BoundsOf(state->source);
  SetupLayerCacheFrom(itsContextCaches[5], &bounds, nullptr, false, false);
  itsContextDrawnByJob[2] = 0;
  itsContextShown[5] = entry;
  // The drawing goes to the source alone and not to the target as in ComposeContextLayer5, because
  // the raster part puts the whole source into the target when it is complete.
  state->source->CompositeCache(drawing, RasterPlusDarker());
  drawing->Clear();
  return entry;
}
