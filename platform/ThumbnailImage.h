// XThumbnailCGImage: the thread-safe holder of one picture (an element's
// preview or list thumbnail, the document's preview) with a stale flag.
// Worker threads that render previews fill it while the main thread draws
// it: the picture is replaced, copied out, measured and drawn under the
// holder's own lock; whether a picture is held and the stale flag are
// atomic words, read without the lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/ClassInfo.h"
#include "host/Graphics.h"

class XColorSpace;
class XThreadLocker;
class u_XGWorld;

class XThumbnailCGImage {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XThumbnailCGImage();
  virtual ~XThumbnailCGImage();
  XThumbnailCGImage(const XThumbnailCGImage&) = delete;
  XThumbnailCGImage& operator=(const XThumbnailCGImage&) = delete;

  // Releases the picture and marks the holder stale.
  virtual void Clear();
  // Clear, then the other holder's picture and stale flag (nothing more for
  // null or for the holder itself).
  virtual void SetFromSource(const XThumbnailCGImage* other);
  // Clear, then the picture with the flag; no picture leaves it cleared.
  virtual void SetImage(const host::Image& image, int32_t stale);
  // The picture (shared, none when empty) and, when asked, the flag.
  virtual host::Image CopyImage(int32_t* stale) const;
  // The picture's pixel size; false (outputs untouched) without one.
  virtual bool GetSize(int32_t* width, int32_t* height) const;
  virtual bool HasImage() const;
  virtual int32_t IsStale() const;
  // Clear, then a snapshot of the world with the flag.
  virtual void SetFromWorld(const u_XGWorld* world, int32_t stale, const XColorSpace* space);
  // Draws the picture into the rectangle; false without a context or picture.
  virtual bool DrawInRect(host::GraphicsContext* context, const host::Rect& rect) const;

 private:
  host::Image itsImage;  // guarded by itsLock
  std::atomic<int32_t> itsStale{1};
  std::atomic<bool> itsHasImage{false};
  XThreadLocker* itsLock;  // owned
};
