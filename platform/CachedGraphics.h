// XCachedGraphics: one drawing layer of a pane kept off screen, so that the
// pane redraws only what changed. It holds an offscreen world covering an
// integer rectangle of the pane (in points, the world in pixels at the
// cache's scale), an optional layer drawn through in place of the snapshot,
// a snapshot of the world, and two flags: needsRedraw, the owner's request
// to draw the content again (set at construction and by the owner only),
// and imageDirty, the cache's note that the snapshot no longer matches.
//
// Owners allocate for the pane rectangle and scale, take a context with
// GetContext, draw, give it back with ReleaseContext and mark the snapshot
// with SetImageDirty(1); Clear and CompositeCache mark it themselves. Its
// owner serialises reallocation and release; the pixels' hand-back (a
// context given back, a composite, a clear), the dirty mark and the
// snapshot are taken under the cache's own lock, so that one thread may take
// a snapshot while another draws into the cache.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/ClassInfo.h"
#include "foundation/Toolbox.h"
#include "host/Graphics.h"

class u_XGWorld;
class u_XGWorldContext;

class XCachedGraphics {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // kind: the world kind (2 opaque on white, 4 premultiplied on
  // transparent). No world, empty bounds {1, 1, -1, -1}, needsRedraw 1.
  XCachedGraphics(int32_t kind, bool useLayer, double scale);
  // Releases the image, then the layer, then the world.
  virtual ~XCachedGraphics();
  XCachedGraphics(const XCachedGraphics&) = delete;
  XCachedGraphics& operator=(const XCachedGraphics&) = delete;

  virtual void ReleaseAll();
  virtual void ReleaseWorld();
  // Releases the snapshot and marks it dirty.
  virtual void ReleaseImage();
  virtual void ReleaseLayer();
  // 1 when the rectangle equals the bounds, 2 when the bounds enclose it
  // (sides may touch), else 0.
  virtual int32_t CompareBounds(const IntRect* rect) const;
  // The caller's rectangle becomes its union with the bounds (an empty one
  // gives the other).
  virtual void UnionBoundsInto(IntRect* rect) const;
  virtual void GetIntBounds(IntRect* rect) const;
  // The redraw level is set by the recalculation's worker as well as the
  // main thread, which reads it when it draws.
  virtual void SetNeedsRedraw(int32_t flag);
  virtual int32_t NeedsRedraw() const;
  // The level, left 0 in the same step: a level set meanwhile is not lost.
  int32_t TakeNeedsRedraw();
  // A world or a layer exists.
  virtual bool HasStorage() const;
  // Releases everything, then a world of the rectangle at the scale (none
  // for an empty rectangle). Throws 'nilP' when the world cannot be had.
  // A world whose block holds the new one's pixels (and not four times
  // more) is kept, made what a new world of the rectangle would be.
  virtual void Allocate(const IntRect* rect, double scale);
  // Blank: white for kind 2, transparent for kind 4; the snapshot dirty.
  virtual void Clear();
  // Draws the source cache into this one at the same pane position, in
  // normal or plus-darker blending. Each cache is taken at its own scale:
  // the source's pixels are scaled into this cache's pixel rectangle.
  virtual void CompositeCache(XCachedGraphics* source, bool plusDarker);
  // Through the layer when there is one, else through a fresh snapshot when
  // the old one is dirty.
  virtual void DrawToContext(host::GraphicsContext* context, const host::Rect& rect);
  // A context over the world (or the layer's own context); null without
  // storage. Give it back with ReleaseContext.
  virtual u_XGWorldContext* GetContext();
  // Ends a world context (the pixels come into the world); the layer's
  // context stays with the layer. The variable becomes null in every case.
  virtual void ReleaseContext(u_XGWorldContext** context);
  virtual void CreateLayer();
  virtual void DrawLayerInRect(host::GraphicsContext* context, const host::Rect& rect);
  virtual void SetImageDirty(int32_t flag);
  // A new snapshot unless one exists and is clean.
  virtual void UpdateImage();
  virtual void DrawImageInRect(host::GraphicsContext* context, const host::Rect& rect);
  // Off, every composite goes through a context over this cache's world (the
  // tests compare the two ways).
  void SetCompositesWordsDirectly(bool on) { itsCompositesDirectly = on; }

  int32_t GetKind() const { return itsKind; }
  double GetScale() const { return itsScale; }
  int32_t IsImageDirty() const {
    std::lock_guard lock(itsLock);
    return itsImageDirty;
  }
  u_XGWorld* GetWorld() const { return itsWorld; }
  // The lock described above (recursive: a composite takes a snapshot of
  // its source under the source's lock while holding its own).
  std::recursive_mutex& GetLock() const { return itsLock; }

 private:
  u_XGWorld* itsWorld = nullptr;  // owned
  IntRect itsBounds{1, 1, -1, -1};
  int32_t itsKind;
  int32_t itsUseLayer;
  double itsScale;
  host::Image itsImage;
  int32_t itsImageDirty = 1;
  // The layer: a transparent world of the cache's size with its own open
  // context, drawn through in place of the snapshot.
  u_XGWorld* itsLayerWorld = nullptr;             // owned
  u_XGWorldContext* itsLayerContext = nullptr;  // owned
  std::atomic<int32_t> itsNeedsRedraw{1};
  bool itsCompositesDirectly = true;
  mutable std::recursive_mutex itsLock;
  // CompositeCache where both caches are plain worlds of word layouts and
  // the source lands on whole pixels one to one: the source's snapshot is
  // composited onto this world's pixels a band of rows at a time, in the
  // drawing's words, without a context over the whole world. False when
  // that does not apply.
  bool CompositeWordsDirectly(XCachedGraphics* source, const host::Rect& rect, bool plusDarker);
  // Allocate's reuse of the world it has; false when a new one is needed.
  bool ReuseWorld(const IntRect& rect, double scale);
};
