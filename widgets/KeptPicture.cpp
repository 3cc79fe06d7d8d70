#include "widgets/KeptPicture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

struct KeptPictures::Store {
  std::mutex lock;
  std::unordered_map<std::string, host::Image> images;
};

KeptPictures::KeptPictures(size_t capacity) : itsCapacity(capacity), itsStore(new Store) {}

KeptPictures::~KeptPictures() { delete itsStore; }

size_t KeptPictures::KeptCount() const {
  std::lock_guard<std::mutex> hold(itsStore->lock);
  return itsStore->images.size();
}

namespace {

bool WholePixelScale(double s) { return s == 1 || s == -1 || s == 2 || s == -2; }

// The largest user or device offset taken. A far place (the rows of a long
// list sit millions of units down) changes nothing: user points reach the
// device through a whole-pixel scale and a whole translation, which double
// arithmetic does exactly, so the picture and the direct drawing meet the
// same device coordinates. The bound keeps the device rectangle's corners
// (scale 2 times the area plus the translation) inside 32-bit integers.
constexpr double kFarthestPlace = double(1 << 28);

// The picture, as an opaque image where every pixel came out opaque: laid
// over a target it then replaces the pixels (the same bytes as compositing
// pixels of full alpha) without blending each one.
host::Image OpaqueOrAsDrawn(const host::Bitmap& bitmap) {
  const int width = bitmap.GetWidth(), height = bitmap.GetHeight(), stride = bitmap.GetStride();
  const uint8_t* data = bitmap.GetData();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < width; ++x)
      if ((row[x] >> 24) != 0xFF) return bitmap.Snapshot();
  }
  std::unique_ptr<host::Bitmap> opaque = host::Bitmap::Create(width, height, host::PixelLayout::kOpaqueRGB);
  if (opaque == nullptr || opaque->GetStride() != stride) return bitmap.Snapshot();
  std::memcpy(opaque->GetData(), data, size_t(stride) * size_t(height));
  opaque->MarkDirty();
  return opaque->Snapshot();
}

}  // namespace

bool KeptPictures::Applies(const host::GraphicsContext* context, const host::Rect& area) {
  if (context == nullptr) return false;
  const host::AffineTransform device = context->GetUserSpaceToDeviceTransform();
  return device.b == 0 && device.c == 0 && WholePixelScale(device.a) && WholePixelScale(device.d) &&
         device.tx == std::floor(device.tx) && device.ty == std::floor(device.ty) &&
         std::fabs(device.tx) < kFarthestPlace && std::fabs(device.ty) < kFarthestPlace &&
         std::fabs(area.x) < kFarthestPlace && std::fabs(area.y) < kFarthestPlace && area.width > 0 &&
         area.height > 0 && area.width < 4096 && area.height < 4096 && context->GetAlpha() == 1 &&
         context->GetBlendMode() == host::BlendMode::kNormal && !context->HasShadow();
}

void KeptPictures::Draw(host::GraphicsContext* context, const host::Rect& area, const PictureKey& key,
                        const std::function<void(host::GraphicsContext*)>& draw) {
  if (context == nullptr) return;
  const host::AffineTransform device = context->GetUserSpaceToDeviceTransform();
  if (!Applies(context, area)) {
    draw(context);
    return;
  }
  // The area's device rectangle, rounded out to whole pixels.
  const double dx0 = device.a * area.x + device.tx, dx1 = device.a * (area.x + area.width) + device.tx;
  const double dy0 = device.d * area.y + device.ty, dy1 = device.d * (area.y + area.height) + device.ty;
  const int32_t left = int32_t(std::floor(std::min(dx0, dx1)));
  const int32_t top = int32_t(std::floor(std::min(dy0, dy1)));
  const int32_t width = int32_t(std::ceil(std::max(dx0, dx1))) - left;
  const int32_t height = int32_t(std::ceil(std::max(dy0, dy1))) - top;
  // Where the area's origin falls within its first device pixel.
  const double fx = dx0 - left, fy = dy0 - top;
  PictureKey placed = key;
  placed.Add(device.a).Add(device.d).Add(fx).Add(fy).Add(width).Add(height).Add(area.width).Add(area.height);
  host::Image image;
  {
    std::lock_guard<std::mutex> hold(itsStore->lock);
    auto found = itsStore->images.find(placed.Bytes());
    if (found != itsStore->images.end()) image = found->second;
  }
  if (!image) {
    std::unique_ptr<host::Bitmap> bitmap =
        width > 0 && height > 0 ? host::Bitmap::Create(width, height, host::PixelLayout::kPremultipliedARGB) : nullptr;
    if (bitmap == nullptr) {
      draw(context);
      return;
    }
    {
      host::GraphicsContext picture(*bitmap, false);
      picture.ConcatCTM(host::AffineTransform{device.a, 0, 0, device.d, device.tx - left, device.ty - top});
      draw(&picture);
      picture.Flush();
    }
    image = OpaqueOrAsDrawn(*bitmap);
    std::lock_guard<std::mutex> hold(itsStore->lock);
    if (itsStore->images.size() >= itsCapacity) itsStore->images.clear();
    itsStore->images.emplace(placed.Bytes(), image);
  }
  // The device rectangle back in user space, for the picture to land on it
  // pixel for pixel.
  const double ux0 = (left - device.tx) / device.a, ux1 = (left + width - device.tx) / device.a;
  const double uy0 = (top - device.ty) / device.d, uy1 = (top + height - device.ty) / device.d;
  context->DrawImage(image, host::Rect{std::min(ux0, ux1), std::min(uy0, uy1), std::fabs(ux1 - ux0),
                                       std::fabs(uy1 - uy0)});
}
