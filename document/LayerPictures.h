#pragma once
// What a layer and the document ask of the drawing layer and the canvas for
// the layer's pictures: offscreen worlds, the thumbnail holders, the layer
// caches, and the canvas's composition of one layer into a world. Those sit
// above the document model and install one LayerPictures. Until then no
// picture is drawn: a layer keeps whatever thumbnail it has (none).
#include <cstdint>

class XCachedGraphics;
class XElement;
class XGPane;
class XLayersList;
class XThumbnailCGImage;
class u_XGWorld;
struct IntRect;
struct xBoundsRect;

// Pixel format of the thumbnail worlds: 32-bit colour, blank white.
inline constexpr int32_t kWorldFormatColor32 = 2;

class LayerPictures {
 public:
  virtual ~LayerPictures();

  // The backing scale of the layers list's screen.
  virtual double GetBackingScale(XLayersList* list) = 0;
  // An offscreen world of width by height points at the scale; null when it
  // cannot be made.
  virtual u_XGWorld* NewWorld(int32_t width, int32_t height, int32_t format, bool clear, double scale) = 0;
  // The world's pixel bounds.
  virtual void GetWorldBounds(u_XGWorld* world, IntRect* bounds) = 0;
  virtual void DeleteWorld(u_XGWorld* world) = 0;
  // The element's list thumbnail (made when missing) takes a snapshot of the
  // world, not stale.
  virtual void SetListThumbnail(XElement* element, u_XGWorld* world) = 0;
  // The canvas's view rectangle of a document rectangle at the scale.
  virtual void DocumentRectToView(XGPane* canvas, const xBoundsRect* rect, double scale, xBoundsRect* out) = 0;
  // A draw context over the world for the pixel rectangle with the canvas
  // (thumbnail mode), set to draw previews (draw mode 17, values 1, 0, 0, 2)
  // at the zoom with the canvas as owner; the canvas composes the layer into
  // it (the layer alone, no cache), and the context is released. Answers the
  // composition's result: 0 when complete.
  virtual int32_t ComposeLayer(u_XGWorld* world, const IntRect* pixels, XGPane* canvas, XElement* layer,
                               double zoomPercent) = 0;
  // Deleting what the drawing layer made.
  virtual void DeleteLayerCache(XCachedGraphics* cache) = 0;
  virtual void DeleteThumbnailHolder(XThumbnailCGImage* holder) = 0;

  // The cache holds a bitmap or a layer.
  virtual bool CacheHasStorage(XCachedGraphics* cache) = 0;
  // The cache's snapshot must be taken again. Called on the canvas job's
  // worker thread when the job completed the cache's image.
  virtual void SetCacheImageDirty(XCachedGraphics* cache, bool dirty) = 0;
  // The holder holds an image.
  virtual bool HolderHasImage(XThumbnailCGImage* holder) = 0;
};

// Null uninstalls.
void InstallLayerPictures(LayerPictures* pictures);
// Null when none is installed.
LayerPictures* GetLayerPictures();
