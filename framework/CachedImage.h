#pragma once
// Cursors of the program's resources, made once per id and kept by the
// application object (their images are XCachedCGImage, ImageWrappers.h).
#include <cstdint>
#include <string>

#include "foundation/ClassInfo.h"
#include "framework/ImageWrappers.h"

// What the cursor cache asks of the platform bridge: a platform cursor of an
// id (a picture cursor when a picture is given, else the standard cursor of
// the id; null for none), making one current, releasing one. Without the
// services no platform cursor is made.
struct CursorBridgeServices {
  void* (*createCursor)(int32_t id, XCGNSImage* picture, int32_t hotX, int32_t hotY) = nullptr;
  void (*setCursor)(void* cursor) = nullptr;
  void (*releaseCursor)(void* cursor) = nullptr;
};
// Installs the services (copied); null uninstalls.
void InstallCursorBridgeServices(const CursorBridgeServices* services);

// The cache entry of a cursor id: the id, its image (or none) and hot spot,
// and the platform cursor made from them.
class XCachedXNSCursor {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // The image (not owned; held by the image cache) may be null.
  XCachedXNSCursor(int32_t id, XCachedCGImage* image, int32_t hotX, int32_t hotY);
  virtual ~XCachedXNSCursor();
  XCachedXNSCursor(const XCachedXNSCursor&) = delete;
  XCachedXNSCursor& operator=(const XCachedXNSCursor&) = delete;

  int32_t GetId() const { return itsId; }
  int32_t GetCursorId() const { return itsId; }
  // The platform cursor (made when the bridge is installed; null for none).
  void* GetCursor();
  XCachedCGImage* GetImage() const { return itsImage; }
  int32_t GetHotX() const { return itsHotX; }
  int32_t GetHotY() const { return itsHotY; }
  // Makes this the current cursor of the program and shows it. With the
  // bridge installed, an entry without a platform cursor (ids 1 and 7)
  // changes nothing.
  void MakeCurrent();
  void SetCurrent() { MakeCurrent(); }
  static XCachedXNSCursor* GetCurrent();

 private:
  int32_t itsId;
  XCachedCGImage* itsImage;
  int32_t itsHotX;
  int32_t itsHotY;
  void* itsCursor = nullptr;
  bool itsCursorMade = false;
};
