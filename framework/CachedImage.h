#pragma once
// Cursors of the program's resources, made once per id and kept by the
// application object (their images are XCachedCGImage, ImageWrappers.h).
#include <cstdint>
#include <string>

#include "foundation/ClassInfo.h"
#include "framework/ImageWrappers.h"

// A cursor made from an image and a hot spot.
class XCachedXNSCursor {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // The image (not owned; held by the image cache) may be null.
  XCachedXNSCursor(int32_t id, XCachedCGImage* image, int32_t hotX, int32_t hotY);
  virtual ~XCachedXNSCursor();
  XCachedXNSCursor(const XCachedXNSCursor&) = delete;
  XCachedXNSCursor& operator=(const XCachedXNSCursor&) = delete;

  int32_t GetId() const { return itsId; }
  XCachedCGImage* GetImage() const { return itsImage; }
  int32_t GetHotX() const { return itsHotX; }
  int32_t GetHotY() const { return itsHotY; }
  // Makes this the current cursor of the program. Showing it over the
  // program's windows comes with the window layer.
  void MakeCurrent();
  static XCachedXNSCursor* GetCurrent();

 private:
  int32_t itsId;
  XCachedCGImage* itsImage;
  int32_t itsHotX;
  int32_t itsHotY;
};
