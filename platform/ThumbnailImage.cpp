#include "platform/ThumbnailImage.h"

#include "foundation/PtrArray.h"
#include "platform/OffscreenWorld.h"

SPIRELLE_REGISTER_CLASS(XThumbnailCGImage)

XThumbnailCGImage::XThumbnailCGImage() : itsLock(new XThreadLocker()) {}

XThumbnailCGImage::~XThumbnailCGImage() {
  delete itsLock;
}

void XThumbnailCGImage::Clear() {
  host::Image old;
  {
    XThreadLockerScope lock(itsLock);
    old = std::move(itsImage);
    itsImage = host::Image();
    itsHasImage.store(false, std::memory_order_release);
    itsStale.store(1, std::memory_order_release);
  }
  // The last reference (and so the pixels) goes outside the lock.
}

void XThumbnailCGImage::SetImage(const host::Image& image, int32_t stale) {
  Clear();
  if (!image) return;
  XThreadLockerScope lock(itsLock);
  itsImage = image;
  itsStale.store(stale, std::memory_order_release);
  itsHasImage.store(true, std::memory_order_release);
}

void XThumbnailCGImage::SetFromSource(const XThumbnailCGImage* other) {
  if (other == nullptr || other == this) return;
  int32_t stale = 1;
  const host::Image image = other->CopyImage(&stale);
  Clear();
  XThreadLockerScope lock(itsLock);
  itsImage = image;
  itsStale.store(stale, std::memory_order_release);
  itsHasImage.store(static_cast<bool>(image), std::memory_order_release);
}

host::Image XThumbnailCGImage::CopyImage(int32_t* stale) const {
  XThreadLockerScope lock(itsLock);
  if (stale != nullptr) *stale = itsStale.load(std::memory_order_acquire);
  return itsImage;
}

bool XThumbnailCGImage::GetSize(int32_t* width, int32_t* height) const {
  XThreadLockerScope lock(itsLock);
  if (!itsImage) return false;
  if (width != nullptr) *width = itsImage.GetWidth();
  if (height != nullptr) *height = itsImage.GetHeight();
  return true;
}

bool XThumbnailCGImage::HasImage() const {
  return itsHasImage.load(std::memory_order_acquire);
}

int32_t XThumbnailCGImage::IsStale() const {
  return itsStale.load(std::memory_order_acquire);
}

void XThumbnailCGImage::SetFromWorld(const u_XGWorld* world, int32_t stale, const XColorSpace* space) {
  // The snapshot is taken before the lock: the world is the caller's.
  const host::Image image = world != nullptr ? world->CreateImage(space) : host::Image();
  SetImage(image, stale);
}

bool XThumbnailCGImage::DrawInRect(host::GraphicsContext* context, const host::Rect& rect) const {
  if (context == nullptr) return false;
  XThreadLockerScope lock(itsLock);
  if (!itsImage) return false;
  context->DrawImage(itsImage, rect);
  return true;
}
