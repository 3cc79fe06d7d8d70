#pragma once
// The drawing layer's half of LayerPictures: offscreen worlds, the thumbnail
// holders and the layer caches (XCachedGraphics). The canvas's half (the
// list's backing scale, document-to-view rectangles and the composition of
// a layer) stays open: the canvas derives from this class and installs it.
#include "document/LayerPictures.h"

class DrawingLayerPictures : public LayerPictures {
 public:
  // A world of the kind (kWorldFormatColor32 is the opaque colour kind),
  // blank; null when it cannot be had.
  u_XGWorld* NewWorld(int32_t width, int32_t height, int32_t format, bool clear, double scale) override;
  void GetWorldBounds(u_XGWorld* world, IntRect* bounds) override;
  void DeleteWorld(u_XGWorld* world) override;
  // The element's list thumbnail (made when missing) takes a snapshot of
  // the world, not stale.
  void SetListThumbnail(XElement* element, u_XGWorld* world) override;
  void DeleteLayerCache(XCachedGraphics* cache) override;
  void DeleteThumbnailHolder(XThumbnailCGImage* holder) override;
  bool CacheHasStorage(XCachedGraphics* cache) override;
  void SetCacheImageDirty(XCachedGraphics* cache, bool dirty) override;
  bool HolderHasImage(XThumbnailCGImage* holder) override;
};
