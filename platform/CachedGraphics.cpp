#include "platform/CachedGraphics.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "host/PictureCompositing.h"
#include "platform/OffscreenWorld.h"

SPIRELLE_REGISTER_CLASS(XCachedGraphics)

namespace {

bool IsEmpty(const IntRect& r) {
  return r.top >= r.bottom || r.left >= r.right;
}

}  // namespace

XCachedGraphics::XCachedGraphics(int32_t kind, bool useLayer, double scale)
    : itsKind(kind), itsUseLayer(useLayer ? 1 : 0), itsScale(scale) {}

XCachedGraphics::~XCachedGraphics() {
  ReleaseImage();
  ReleaseLayer();
  delete itsWorld;
  itsWorld = nullptr;
}

void XCachedGraphics::ReleaseAll() {
  ReleaseImage();
  ReleaseLayer();
  ReleaseWorld();
}

void XCachedGraphics::ReleaseWorld() {
  itsBounds = IntRect{1, 1, -1, -1};
  delete itsWorld;
  itsWorld = nullptr;
}

void XCachedGraphics::ReleaseImage() {
  std::lock_guard lock(itsLock);
  itsImage = host::Image();
  itsImageDirty = 1;
}

void XCachedGraphics::ReleaseLayer() {
  u_XGWorld::ReleaseContext(&itsLayerContext);
  delete itsLayerWorld;
  itsLayerWorld = nullptr;
}

int32_t XCachedGraphics::CompareBounds(const IntRect* rect) const {
  if (rect == nullptr) return 0;
  const IntRect& b = itsBounds;
  if (rect->top == b.top && rect->left == b.left && rect->bottom == b.bottom && rect->right == b.right) return 1;
  if (b.top <= rect->top && b.left <= rect->left && b.bottom >= rect->bottom && b.right >= rect->right) return 2;
  return 0;
}

void XCachedGraphics::UnionBoundsInto(IntRect* rect) const {
  if (rect == nullptr) return;
  if (IsEmpty(itsBounds)) return;
  if (IsEmpty(*rect)) {
    *rect = itsBounds;
    return;
  }
  *rect = IntRect{std::min(rect->top, itsBounds.top), std::min(rect->left, itsBounds.left),
                  std::max(rect->bottom, itsBounds.bottom), std::max(rect->right, itsBounds.right)};
}

void XCachedGraphics::GetIntBounds(IntRect* rect) const {
  if (rect != nullptr) *rect = itsBounds;
}

void XCachedGraphics::SetNeedsRedraw(int32_t flag) {
  itsNeedsRedraw.store(flag, std::memory_order_release);
}

int32_t XCachedGraphics::NeedsRedraw() const {
  return itsNeedsRedraw.load(std::memory_order_acquire);
}

int32_t XCachedGraphics::TakeNeedsRedraw() {
  return itsNeedsRedraw.exchange(0, std::memory_order_acq_rel);
}

bool XCachedGraphics::HasStorage() const {
  return itsWorld != nullptr || itsLayerWorld != nullptr;
}

void XCachedGraphics::Allocate(const IntRect* rect, double scale) {
  if (rect != nullptr && !IsEmpty(*rect) && ReuseWorld(*rect, scale)) return;
  ReleaseAll();
  itsScale = scale;
  if (rect == nullptr || IsEmpty(*rect)) return;
  // Throws 'nilP' when the world cannot be had; the cache then has none.
  itsWorld = new u_XGWorld(rect->right - rect->left, rect->bottom - rect->top, itsKind, true, scale);
  itsBounds = *rect;
  if (itsUseLayer) CreateLayer();
}

bool XCachedGraphics::ReuseWorld(const IntRect& rect, double scale) {
  // The world made again over its own block (and the bitmap it keeps for
  // drawing over that bitmap's memory) is what a new one would be: a drag
  // that changes the cache's size at every step then takes no new
  // allocation and no fresh pages.
  if (itsWorld == nullptr || !itsWorld->ReuseFor(rect.right - rect.left, rect.bottom - rect.top, itsKind, true, scale))
    return false;
  ReleaseImage();
  itsScale = scale;
  itsBounds = rect;
  if (itsUseLayer)
    CreateLayer();
  else
    ReleaseLayer();
  return true;
}

void XCachedGraphics::Clear() {
  std::lock_guard lock(itsLock);
  itsImageDirty = 1;
  if (itsLayerContext != nullptr) {
    host::GraphicsContext* g = itsLayerContext->GetGraphics();
    g->ClearRect(host::Rect{0, 0, double(itsLayerWorld->GetWidth()), double(itsLayerWorld->GetRows())});
  } else if (itsWorld != nullptr) {
    itsWorld->ClearToBlank();
  }
}

void XCachedGraphics::CompositeCache(XCachedGraphics* source, bool plusDarker) {
  std::lock_guard lock(itsLock);
  SetImageDirty(1);
  if (source == nullptr || !source->HasStorage()) return;
  const double s = itsScale;
  const IntRect& from = source->itsBounds;
  const host::Rect rect{s * (double(from.left) - itsBounds.left), s * (double(itsBounds.bottom) - from.bottom),
                        s * (double(from.right) - from.left), s * (double(from.bottom) - from.top)};
  if (CompositeWordsDirectly(source, rect, plusDarker)) return;
  u_XGWorldContext* context = GetContext();
  if (context == nullptr) return;
  host::GraphicsContext* g = context->GetGraphics();
  if (plusDarker) {
    g->SaveGState();
    g->SetBlendMode(host::BlendMode::kPlusDarker);
    source->DrawToContext(g, rect);
    g->RestoreGState();
  } else {
    source->DrawToContext(g, rect);
  }
  ReleaseContext(&context);
}

bool XCachedGraphics::CompositeWordsDirectly(XCachedGraphics* source, const host::Rect& rect, bool plusDarker) {
  // Only this class's own drawing: an override of the drawing steps gets
  // the context path.
  if (!itsCompositesDirectly || typeid(*this) != typeid(XCachedGraphics) ||
      typeid(*source) != typeid(XCachedGraphics))
    return false;
  if (itsUseLayer || itsWorld == nullptr || !itsWorld->HasWordLayout()) return false;
  constexpr int32_t kLargestSide = 32767;  // the largest context the drawing layer makes
  const int32_t width = itsWorld->GetWidth(), rows = itsWorld->GetRows();
  if (width <= 0 || rows <= 0 || width > kLargestSide || rows > kLargestSide) return false;
  std::lock_guard sourceLock(source->itsLock);
  if (source->itsLayerWorld != nullptr || source->itsWorld == nullptr) return false;
  // The snapshot the context path would draw (made afresh when dirty).
  source->UpdateImage();
  const host::Image picture = source->itsImage;
  if (!picture) return false;
  const int32_t pictureWidth = picture.GetWidth(), pictureRows = picture.GetHeight();
  if (rect.width != pictureWidth || rect.height != pictureRows || rect.x != std::floor(rect.x) ||
      rect.y != std::floor(rect.y) || std::fabs(rect.x) > kLargestSide || std::fabs(rect.y) > kLargestSide)
    return false;
  // The context is y up: the picture's top row lands on pixel row
  // rows - (y + height), its left column on x.
  const int32_t left = int32_t(rect.x), top = rows - int32_t(rect.y) - pictureRows;
  const int32_t firstColumn = std::max(0, left), endColumn = std::min(width, left + pictureWidth);
  const int32_t firstRow = std::max(0, top), endRow = std::min(rows, top + pictureRows);
  // Nothing lands: the context path gives the world back as it was.
  if (firstColumn >= endColumn || firstRow >= endRow) return true;
  // Each target pixel is converted, blended and converted back in one
  // pass (an opaque world keeps its skip bytes, as a context gives them
  // back).
  const bool opaqueTarget = itsWorld->GetFormat() != kPixelARGBPremultiplied;
  const int64_t rowBytes = itsWorld->GetRowBytes();
  uint8_t* at = itsWorld->GetPixels() + firstRow * rowBytes + 4 * int64_t(firstColumn);
  return host::CompositePictureOntoSwappedPixels(picture, firstColumn - left, firstRow - top, endColumn - firstColumn,
                                                 endRow - firstRow, at, rowBytes, opaqueTarget, plusDarker);
}

void XCachedGraphics::DrawToContext(host::GraphicsContext* context, const host::Rect& rect) {
  std::lock_guard lock(itsLock);
  if (itsLayerWorld != nullptr) {
    DrawLayerInRect(context, rect);
  } else {
    UpdateImage();
    DrawImageInRect(context, rect);
  }
}

u_XGWorldContext* XCachedGraphics::GetContext() {
  if (!itsUseLayer) {
    // Under the lock: the world hands its kept bitmap to the context, and
    // a snapshot taken meanwhile reads the world.
    std::lock_guard lock(itsLock);
    return itsWorld != nullptr ? itsWorld->CreateContext(nullptr) : nullptr;
  }
  if (itsLayerWorld == nullptr) CreateLayer();
  return itsLayerContext;
}

void XCachedGraphics::ReleaseContext(u_XGWorldContext** context) {
  std::lock_guard lock(itsLock);
  if (context == nullptr || *context == nullptr) return;
  if (*context == itsLayerContext) {
    itsLayerContext->Commit();
  } else {
    u_XGWorld::ReleaseContext(context);
  }
  *context = nullptr;
}

void XCachedGraphics::CreateLayer() {
  if (itsWorld == nullptr) {
    ReleaseLayer();
    return;
  }
  // Transparent, of the world's pixel size; a layer world there is already
  // is made again over its own memory when it can be.
  IntRect pixels;
  itsWorld->GetBounds(&pixels);
  const int32_t width = pixels.right - pixels.left, rows = pixels.bottom - pixels.top;
  u_XGWorld::ReleaseContext(&itsLayerContext);
  if (itsLayerWorld != nullptr && !itsLayerWorld->ReuseFor(width, rows, kWorldPremultipliedRGB, true, 1.0)) {
    delete itsLayerWorld;
    itsLayerWorld = nullptr;
  }
  if (itsLayerWorld == nullptr)
    itsLayerWorld = new u_XGWorld(IntRect{0, 0, rows, width}, kWorldPremultipliedRGB, true);
  itsLayerContext = itsLayerWorld->CreateContext(nullptr);
  if (itsLayerContext == nullptr) {
    delete itsLayerWorld;
    itsLayerWorld = nullptr;
  }
}

void XCachedGraphics::DrawLayerInRect(host::GraphicsContext* context, const host::Rect& rect) {
  if (context == nullptr || itsLayerContext == nullptr) return;
  itsLayerContext->Commit();
  const host::Image picture = itsLayerWorld->CreateImage(nullptr);
  if (picture) context->DrawImage(picture, rect);
}

void XCachedGraphics::SetImageDirty(int32_t flag) {
  std::lock_guard lock(itsLock);
  itsImageDirty = flag;
}

void XCachedGraphics::UpdateImage() {
  std::lock_guard lock(itsLock);
  if (itsImage && itsImageDirty == 0) return;
  ReleaseImage();
  if (itsWorld != nullptr) {
    itsImageDirty = 0;
    itsImage = itsWorld->CreateImage(nullptr);
  }
}

void XCachedGraphics::DrawImageInRect(host::GraphicsContext* context, const host::Rect& rect) {
  if (context == nullptr || !itsImage) return;
  const host::Image picture = itsImage;  // held while drawn
  context->DrawImage(picture, rect);
}
