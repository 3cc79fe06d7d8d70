#pragma once
// Images and cursors of the program's resources, loaded once per id and kept
// by the application object.
#include <cstdint>
#include <string>

#include "foundation/ClassInfo.h"

namespace host {
struct RasterImage;
}

// An interface image with up to four variants.
class XCachedCGImage {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  enum Variant : int32_t { kNormal = 0, kDoubleResolution = 1, kDark = 2, kDarkDoubleResolution = 3 };
  static constexpr int32_t kVariantCount = 4;

  // Takes ownership of the variants given (nulls for missing ones).
  XCachedCGImage(int32_t id, host::RasterImage* variants[kVariantCount]);
  // A system image, named by its role; width and height in points (0: the
  // image's own size). Its pixels come from the desktop's icon theme with the
  // drawing layer.
  XCachedCGImage(int32_t id, const char* systemImageName, double width = 0, double height = 0);
  virtual ~XCachedCGImage();
  XCachedCGImage(const XCachedCGImage&) = delete;
  XCachedCGImage& operator=(const XCachedCGImage&) = delete;

  int32_t GetId() const { return itsId; }
  const host::RasterImage* GetVariant(int32_t variant) const;
  bool HasVariant(int32_t variant) const { return GetVariant(variant) != nullptr; }
  const std::string& GetSystemImageName() const { return itsSystemName; }
  // Size in points: the normal variant's pixels, else half the double
  // resolution variant's, else the size given for a system image.
  void GetSize(double* width, double* height) const;

 private:
  int32_t itsId;
  host::RasterImage* itsVariants[kVariantCount] = {};
  std::string itsSystemName;
  double itsWidth = 0;
  double itsHeight = 0;
};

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
