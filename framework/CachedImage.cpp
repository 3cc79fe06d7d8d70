#include "framework/CachedImage.h"

#include "host/PngImage.h"

SPIRELLE_REGISTER_CLASS(XCachedCGImage)
SPIRELLE_REGISTER_CLASS(XCachedXNSCursor)

namespace {
XCachedXNSCursor* gCurrentCursor = nullptr;
}

XCachedCGImage::XCachedCGImage(int32_t id, host::RasterImage* variants[kVariantCount]) : itsId(id) {
  for (int32_t i = 0; i < kVariantCount; ++i) itsVariants[i] = variants ? variants[i] : nullptr;
}

XCachedCGImage::XCachedCGImage(int32_t id, const char* systemImageName, double width, double height)
    : itsId(id), itsSystemName(systemImageName ? systemImageName : ""), itsWidth(width),
      itsHeight(height) {}

XCachedCGImage::~XCachedCGImage() {
  for (host::RasterImage* v : itsVariants) delete v;
}

const host::RasterImage* XCachedCGImage::GetVariant(int32_t variant) const {
  if (variant < 0 || variant >= kVariantCount) return nullptr;
  return itsVariants[variant];
}

void XCachedCGImage::GetSize(double* width, double* height) const {
  double w = itsWidth, h = itsHeight;
  if (itsVariants[kNormal]) {
    w = itsVariants[kNormal]->width;
    h = itsVariants[kNormal]->height;
  } else if (itsVariants[kDoubleResolution]) {
    w = itsVariants[kDoubleResolution]->width / 2.0;
    h = itsVariants[kDoubleResolution]->height / 2.0;
  } else if (itsVariants[kDark]) {
    w = itsVariants[kDark]->width;
    h = itsVariants[kDark]->height;
  } else if (itsVariants[kDarkDoubleResolution]) {
    w = itsVariants[kDarkDoubleResolution]->width / 2.0;
    h = itsVariants[kDarkDoubleResolution]->height / 2.0;
  }
  if (width) *width = w;
  if (height) *height = h;
}

XCachedXNSCursor::XCachedXNSCursor(int32_t id, XCachedCGImage* image, int32_t hotX, int32_t hotY)
    : itsId(id), itsImage(image), itsHotX(hotX), itsHotY(hotY) {}

XCachedXNSCursor::~XCachedXNSCursor() {
  if (gCurrentCursor == this) gCurrentCursor = nullptr;
}

void XCachedXNSCursor::MakeCurrent() { gCurrentCursor = this; }

XCachedXNSCursor* XCachedXNSCursor::GetCurrent() { return gCurrentCursor; }
