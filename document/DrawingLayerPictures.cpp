/*
 * Makes, measures and frees offscreen worlds, and queries or frees the layer caches and thumbnail
 * holders. A world from NewWorld belongs to the caller, can be the source of an element's list
 * thumbnail, and ends in DeleteWorld. Null is accepted for each object passed in: the queries
 * answer false and the other calls do nothing.
 */
#include "document/DrawingLayerPictures.h"

#include "elements/Element.h"
#include "foundation/Toolbox.h"
#include "platform/CachedGraphics.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"

u_XGWorld* DrawingLayerPictures::NewWorld(int32_t width, int32_t height, int32_t format, bool /*clear*/,
                                          double scale) {
  // Every world is blank when made.
  try {
    return new u_XGWorld(width, height, format, true, scale);
  } catch (...) {
    // Any exception, a failed allocation included, becomes null here, so callers see no throw.
    return nullptr;
  }
}

// A null world leaves bounds as the caller set them.
void DrawingLayerPictures::GetWorldBounds(u_XGWorld* world, IntRect* bounds) {
  if (world != nullptr) world->GetBounds(bounds);
}

void DrawingLayerPictures::DeleteWorld(u_XGWorld* world) {
  delete world;
}

void DrawingLayerPictures::SetListThumbnail(XElement* element, u_XGWorld* world) {
  if (element == nullptr || world == nullptr) return;
  element->ListThumbnail.GetOrMake()->SetFromWorld(world, 0, nullptr);
}

void DrawingLayerPictures::DeleteLayerCache(XCachedGraphics* cache) {
  delete cache;
}

void DrawingLayerPictures::DeleteThumbnailHolder(XThumbnailCGImage* holder) {
  delete holder;
}

bool DrawingLayerPictures::CacheHasStorage(XCachedGraphics* cache) {
  return cache != nullptr && cache->HasStorage();
}

void DrawingLayerPictures::SetCacheImageDirty(XCachedGraphics* cache, bool dirty) {
  if (cache != nullptr) cache->SetImageDirty(dirty ? 1 : 0);
}

bool DrawingLayerPictures::HolderHasImage(XThumbnailCGImage* holder) {
  return holder != nullptr && holder->HasImage();
}
