// Services over all layers: the document's bounds, marking and numbering,
// summaries, checks, the state of the layers' canvas caches and previews,
// hit tests from the top layer down, and what must be redrawn after the
// selection changed. Each walks the layer list (bottom layer first unless
// said otherwise) and asks every layer.
#include "document/Doc.h"
#include "document/DocCanvasSide.h"
#include "document/GodFather.h"
#include "document/LayerPictures.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "geometry/BoundsRect.h"

namespace {

// Kind filters of the engine's walks: raster images only, everything else.
constexpr int32_t kOnlyImages = 1;
constexpr int32_t kNoImages = 2;

bool HasStoredCache(XCachedGraphics* cache) {
  LayerPictures* pictures = GetLayerPictures();
  return cache != nullptr && pictures != nullptr && pictures->CacheHasStorage(cache);
}

}  // namespace

// ---------------------------------------------------------------------------
// Marking, bounds, summaries, checks.

void XDoc::MarkAllLayersForRecalc() {
  if (itsLayers == nullptr || itsLayers->IsEmpty()) return;
  itsLayers->ForEach([](XGodFather* layer) { layer->MarkForRecalcAndPropagate(); });
  InspectSelection(nullptr);
}

bool XDoc::RecalcBounds() {
  // Worked out aside: a reader meanwhile sees the bounds as they were.
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  if (itsLayers != nullptr) {
    itsLayers->ForEach([&bounds](XGodFather* layer) {
      if (layer->IsLayerVisible()) layer->UnionLayerPaintedBounds(&bounds);
    });
  }
  XThreadLockerScope lock(&itsBoundsLock);
  itsBounds = bounds;
  return !IsBoundsRectEmpty(&bounds, 0);
}

void XDoc::GetBounds(xBoundsRect* bounds) const {
  if (bounds == nullptr) return;
  XThreadLockerScope lock(&itsBoundsLock);
  *bounds = itsBounds;
}

bool XDoc::GetBoundsSize(double* width, double* height, double* centre) const {
  xBoundsRect bounds;
  GetBounds(&bounds);
  if (IsBoundsRectEmpty(&bounds, 0)) return false;
  if (width != nullptr) *width = bounds.right - bounds.left;
  if (height != nullptr) *height = bounds.bottom - bounds.top;
  if (centre != nullptr) {
    centre[0] = (bounds.left + bounds.right) / 2;
    centre[1] = (bounds.top + bounds.bottom) / 2;
  }
  return true;
}

void XDoc::UpdateAllSummaries() {
  if (itsLayers != nullptr) itsLayers->ForEach([](XGodFather* layer) { layer->UpdateSummariesInLayer(); });
}

void XDoc::InvalidateAllLayerImages() {
  if (itsLayers == nullptr || itsLayers->IsEmpty()) return;
  const int32_t state = BeginChange();
  itsLayers->ForEach([](XGodFather* layer) {
    layer->InvalidateImagesInLayer();
    layer->DeleteLayerCacheA();
    layer->DeleteLayerCacheB();
  });
  EndChange(1, state);
}

bool XDoc::CheckAllLayers() {
  if (itsLayers == nullptr) return true;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && !layer->CheckObjectsFromHere()) return false;
  }
  return true;
}

void XDoc::RenumberAllLayers() {
  if (itsLayers == nullptr || itsLayers->IsEmpty()) return;
  const int32_t mode = itsDocInfo.SPaneAlignment;
  itsLayers->ForEach([mode](XGodFather* layer) { layer->UpdateTreeNumbering(mode); });
  RefreshElementLayer(nullptr);
}

bool XDoc::AllLayerPreviewsReady() {
  if (itsLayers == nullptr) return true;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && !layer->IsLayerPreviewReady()) return false;
  }
  return true;
}

bool XDoc::AnyThumbnailOutdated() {
  if (itsLayers == nullptr) return false;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && layer->AnyThumbnailMissingUp()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Pending updates and the layer caches.

int32_t XDoc::AnyLayerNeedsUpdate() {
  if (itsLayers == nullptr) return 0;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && layer->AnyNeedsUpdateFromHereAll()) return 1;
  }
  return 0;
}

void XDoc::DropLayerCaches(bool selective) {
  if (itsLayers == nullptr) return;
  itsLayers->ForEach([selective](XGodFather* layer) {
    if (!selective) {
      layer->DeleteLayerCacheA();
      layer->DeleteLayerCacheB();
    } else if (layer->AnyNeedsUpdateFromHere(kNoImages)) {
      layer->DeleteLayerCacheA();
    } else if (layer->AnyNeedsUpdateFromHere(kOnlyImages) || !layer->LayerHasDrawableImage()) {
      layer->DeleteLayerCacheB();
    }
  });
}

void XDoc::UpdateLayerRenderCaches(int32_t mode, XElement* from, XElement* first, XElement* firstEnd,
                                   XElement* second, XElement* secondEnd, XElement*) {
  if (itsLayers == nullptr || itsLayers->IsEmpty()) return;
  XElement* start = from != nullptr ? from : itsLayers->GetItem(1);
  RefreshLayerSelection(mode == 1, start, nullptr, first, firstEnd, second, secondEnd);
}

void XDoc::ApplyToAllLayers(int32_t mode) {
  if (mode != 0 || itsLayers == nullptr) return;
  itsLayers->ForEach([](XGodFather* layer) {
    layer->DeleteLayerCacheA();
    layer->DeleteLayerCacheB();
    layer->itsLayerCacheAMark = layer->itsLayerCacheBMark = 0;
    if (layer->IsLayerVisible()) layer->MarkRangeForDraw(true, 0, nullptr, nullptr);
  });
}

bool XDoc::AnyLayerCacheDirty() {
  if (itsLayers == nullptr) return false;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr) continue;
    if (HasStoredCache(layer->itsLayerCacheA) && layer->itsLayerCacheAMark != 0) return true;
    if (HasStoredCache(layer->itsLayerCacheB) && layer->itsLayerCacheBMark != 0) return true;
    XElement* first = layer->FindFirstDrawableFrom(0);
    if (first != nullptr && first->FindPendingDrawRun(0, nullptr)) return true;
  }
  return false;
}

void XDoc::RefreshLayerSelection(bool refresh, XElement* startLayer, XElement* endLayer, XElement* first,
                                 XElement* firstEnd, XElement* second, XElement* secondEnd) {
  if (itsLayers == nullptr || itsLayers->IsEmpty()) return;
  XElement* home = first != nullptr    ? first->GetLayer()
                   : second != nullptr ? second->GetLayer()
                   : startLayer != nullptr ? startLayer->GetLayer()
                                           : nullptr;
  const bool withElements = first != nullptr || second != nullptr;

  int32_t from = 1;
  if (startLayer != nullptr) {
    from = itsLayers->GetIndexOf(startLayer->GetLayer());
    if (from <= 0) return;
  }
  for (int32_t i = from; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr) continue;
    const bool keepA = layer == home ? refresh && second != nullptr && first == nullptr : refresh;
    const bool keepB = layer == home ? refresh && first != nullptr && second == nullptr : refresh;
    const bool visible = layer->IsLayerVisible();

    // A cache stays (to be brought up to date) when it may be kept, nothing
    // of its kind waits for an update and no element of its kind waits to
    // be drawn; otherwise it goes.
    bool stayedA = false;
    if (HasStoredCache(layer->itsLayerCacheA)) {
      if (keepA && !layer->AnyNeedsUpdateFromHere(kNoImages) && !layer->FindPendingDrawRun(kNoImages, nullptr)) {
        layer->itsLayerCacheAMark = visible ? 1 : 0;
        stayedA = true;
      } else {
        layer->DeleteLayerCacheA();
      }
    }
    bool stayedB = false;
    if (HasStoredCache(layer->itsLayerCacheB)) {
      if (keepB && !layer->AnyNeedsUpdateFromHere(kOnlyImages) && !layer->FindPendingDrawRun(kOnlyImages, nullptr)) {
        layer->itsLayerCacheBMark = visible ? 1 : 0;
        stayedB = true;
      } else {
        layer->DeleteLayerCacheB();
      }
    }

    if (visible) {
      if (layer == home && withElements) {
        if (second != nullptr) home->MarkRangeForDraw(false, kOnlyImages, second, secondEnd);
        if (first != nullptr) layer->MarkRangeForDraw(false, kNoImages, first, firstEnd);
      } else if (layer == home || !stayedA || (!stayedB && layer->LayerHasDrawableImage())) {
        if (layer->itsLayerCacheBMark != 0) {
          if (layer->itsLayerCacheAMark == 0) layer->MarkRangeForDraw(true, kNoImages, nullptr, nullptr);
        } else {
          layer->MarkRangeForDraw(true, layer->itsLayerCacheAMark != 0 ? kOnlyImages : 0, nullptr, nullptr);
        }
      }
    }
    if (startLayer != nullptr && layer == endLayer) break;
  }
}

// ---------------------------------------------------------------------------
// What the canvas redraws around the primary selection.
//
// Outputs, in order: (1) the selection's layer; (2) the top image layer: the
// highest visible layer above it with a drawable image, else the selection's
// layer; (3) the first visible layer above the selection's layer without a
// drawable image after the last one with one; (4) the first affected
// element; (5) the last marked drawable element; (6) the element after it
// that starts the next part to draw; (7) and (8) the selection's image
// container (the image, its outermost image group, or the outermost image
// merge holding that); (9) the first image after that container.

bool XDoc::GetSelectionContext(XElement** layerOut, XElement** topImageLayer, XElement** firstPlainLayer,
                               XElement** affected, XElement** lastMarked, XElement** afterMarked,
                               XElement** imageContainer, XElement** imageContainer2, XElement** afterContainer) {
  for (XElement** out : {layerOut, topImageLayer, firstPlainLayer, affected, lastMarked, afterMarked, imageContainer,
                         imageContainer2, afterContainer})
    if (out != nullptr) *out = nullptr;

  XElement* selected = GetFirstSelected();
  XElement* layer = selected != nullptr ? selected->GetLayer() : nullptr;
  if (selected == nullptr || layer == nullptr) return false;
  if (layerOut != nullptr) *layerOut = layer;
  if (topImageLayer != nullptr) *topImageLayer = layer;

  if (firstPlainLayer != nullptr && itsLayers != nullptr) {
    for (int32_t i = itsLayers->GetIndexOf(layer) + 1; i <= itsLayers->GetCount(); ++i) {
      XGodFather* above = itsLayers->GetItem(i);
      if (above == nullptr || !above->IsLayerVisible()) continue;
      if (above->LayerHasDrawableImage()) {
        if (topImageLayer != nullptr) *topImageLayer = above;
        *firstPlainLayer = nullptr;
      } else if (*firstPlainLayer == nullptr) {
        *firstPlainLayer = above;
      }
    }
  }

  // The image container.
  bool imageFlag = false;
  XElement* container = nullptr;
  if (selected->IsRasterImage())
    container = selected;
  else if (selected->IsInsideImageGroup())
    container = selected->GetTopImageGroupParent();
  if (container != nullptr && container->IsInsideImageMerge()) container = container->GetTopImageMergeParent();
  if (container != nullptr && container->IsDrawable(1, nullptr, 0)) {
    if (imageContainer != nullptr) *imageContainer = container;
    if (imageContainer2 != nullptr) *imageContainer2 = container;
    imageFlag = true;
    if (afterContainer != nullptr && container->itsNextDrawn != nullptr)
      *afterContainer = container->itsNextDrawn->FindFirstDrawableFrom(kOnlyImages);
  }

  // The affected element: the whole layer when the selection is (or lies in)
  // its clipping mask; else the first drawable element the selection's
  // change reaches.
  XElement* mask = layer->GetClippingMask();
  XElement* reached = nullptr;
  XElement* last = nullptr;
  if (mask != nullptr && (mask == selected || (mask->IsCompoundPath() && selected->IsUnderGroup(mask))) &&
      selected->IsDrawable(0, nullptr, 1)) {
    reached = layer;
  } else {
    layer->ClearAllMarks();
    selected->MarkAndPropagate();
    if (selected->IsContainer()) selected->MarkDescendantsOf(selected, true);
    selected->MarkImageReferences();
    if (selected->IsRasterImage())
      selected->MarkFollowingElements();
    else
      layer->PropagateMarkToImageGroups();
    selected->MarkCutParentsOfMarked();
    if (selected->IsRasterImage()) selected->ClearMark();
    reached = layer->FindMarkedDrawable(&last, 0);
    layer->ClearAllMarks();
    if (lastMarked != nullptr) *lastMarked = last;
  }
  bool result = reached != nullptr || imageFlag;
  if (reached != nullptr && affected != nullptr) {
    *affected = reached;
    result = true;
  }

  if (lastMarked != nullptr && afterMarked != nullptr) {
    if (*lastMarked != nullptr && (*lastMarked)->itsNextDrawn != nullptr)
      *afterMarked = (*lastMarked)->itsNextDrawn->FindFirstDrawableFrom(kNoImages);
    if (*afterMarked == nullptr && mask != nullptr && mask->GetClippingMaskMode() == 1 &&
        mask->IsDrawable(1, nullptr, 2))
      *afterMarked = mask;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Hit tests, from the top layer down over the visible, editable layers.

XElement* XDoc::HitLayerAt(double x, double y) {
  DocCanvasSide* side = GetDocCanvasSide();
  XGPane* canvas = itsPanes.canvas;
  if (itsLayers == nullptr || canvas == nullptr || side == nullptr) return nullptr;
  for (int32_t i = itsLayers->GetCount(); i >= 1; --i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || !layer->IsLayerVisible() || !layer->IsLayerEnabled()) continue;
    const int32_t outlines = side->GetOutlineHitSwitch(canvas);
    // A layer shown as outlines is hit by its outlines.
    if (outlines == 0 && !layer->IsLayerPreview()) side->SetOutlineHitSwitch(canvas, 1);
    XElement* hit = side->HitTestElementList(canvas, layer, x, y);
    side->SetOutlineHitSwitch(canvas, outlines);
    if (hit != nullptr) return hit;
  }
  return nullptr;
}

double XDoc::HitPathParameterAt(int32_t mode, double x, double y) {
  DocCanvasSide* side = GetDocCanvasSide();
  XGPane* canvas = itsPanes.canvas;
  if (itsLayers == nullptr || canvas == nullptr || side == nullptr) return -1;
  for (int32_t i = itsLayers->GetCount(); i >= 1; --i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || !layer->IsLayerVisible() || !layer->IsLayerEnabled()) continue;
    const double t = side->HitTestPathParameter(canvas, layer, mode, x, y);
    if (t != -1) return t;
  }
  return -1;
}
