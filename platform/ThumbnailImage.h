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
#include "foundation/MemBlock.h"
#include "host/Graphics.h"

class CFileSystemObject;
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

  // Thumbnail files. Mode 1: the file is a deflated block with its length
  // trailer around an image file of the type code; mode 0: the file is the
  // image file itself; other modes fail. A decoded picture is set with stale
  // flag 0; true on success.
  virtual bool ReadFromFile(const CFileSystemObject* file, uint32_t typeCode, int32_t mode);
  // Encodes the picture (EncodeImage) and replaces the file with it; the
  // old file stays as it was when anything fails. A stale thumbnail is not
  // written and its old file is removed (it no longer shows the content).
  virtual bool WriteToFile(const CFileSystemObject* file, const char* type, int32_t mode);
  // Under the lock: with a type, an image file of that type; without one,
  // mode 1 a BMP file and mode 2 that BMP deflated at level 3 with its
  // length trailer. Null without a picture or when encoding fails.
  virtual SizedBlock EncodeImage(const char* type, int32_t mode) const;

 private:
  host::Image itsImage;  // guarded by itsLock
  std::atomic<int32_t> itsStale{1};
  std::atomic<bool> itsHasImage{false};
  XThreadLocker* itsLock;  // owned
};
