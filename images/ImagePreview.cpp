// Pictures of an image element's pixels: its preview and its grey world.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "images/ImageCommon.h"
#include "images/PixelAccess.h"
#include "images/ScreenPass.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"

namespace {

// Fixed-point weights of the preview's box average: each axis's weights of a
// fully covered destination pixel sum to exactly kAxisOne.
constexpr int kAxisBits = 16;
constexpr int64_t kAxisOne = int64_t(1) << kAxisBits;

// The source cells one destination pixel covers along one axis.
struct Footprint {
  int32_t first = 0;
  std::vector<uint32_t> weights;
};

// Destination pixel d covers [(d - offset) / f, (d + 1 - offset) / f] of a
// source axis of n pixels; each source pixel weighs the part of it that
// lies inside, relative to the footprint's length.
Footprint AxisFootprint(int32_t d, double offset, double f, int32_t n) {
  Footprint footprint;
  const double lo = (d - offset) / f;
  const double hi = (d + 1 - offset) / f;
  const int32_t first = std::max(0, int32_t(std::floor(lo)));
  const int32_t last = std::min(n - 1, int32_t(std::ceil(hi)) - 1);
  if (first > last) return footprint;
  footprint.first = first;
  double covered = 0;
  std::vector<double> exact;
  for (int32_t k = first; k <= last; ++k) {
    const double w = std::max(0.0, std::min(hi, k + 1.0) - std::max(lo, double(k))) * f;
    exact.push_back(w);
    covered += w;
  }
  // Rounded weights, the largest taking up the rounding so that the sum is
  // the covered part exactly.
  int64_t total = 0;
  size_t largest = 0;
  for (size_t i = 0; i < exact.size(); ++i) {
    footprint.weights.push_back(uint32_t(std::llround(exact[i] * kAxisOne)));
    total += footprint.weights.back();
    if (exact[i] > exact[largest]) largest = i;
  }
  const int64_t wanted = std::llround(std::min(covered, 1.0) * kAxisOne);
  footprint.weights[largest] =
      uint32_t(std::max<int64_t>(0, int64_t(footprint.weights[largest]) + wanted - total));
  return footprint;
}

}  // namespace

void XImageCommon::RenderPreviewImage() {
  const int32_t n = GetPreviewImageSize();
  if (n < 1) {
    if (PreviewImage != nullptr) PreviewImage->Clear();
    return;
  }
  // The screen's backing scale comes with the element's canvas; until the
  // canvas exists, pictures are made at scale 1.
  constexpr double kBackingScale = 1;
  auto world = std::make_unique<u_XGWorld>(n, n, kWorldOpaqueRGB, true, kBackingScale);
  if (ArePixelsReadable()) {
    const int32_t columns = GetColumns();
    const int32_t rows = GetRows();
    const int32_t extent = world->GetWidth();
    const double f = double(extent) / std::max(rows, columns);
    const double offsetX = (extent - columns * f) / 2;
    const double offsetY = (world->GetRows() - rows * f) / 2;
    std::vector<Footprint> across(static_cast<size_t>(extent));
    for (int32_t x = 0; x < extent; ++x) across[size_t(x)] = AxisFootprint(x, offsetX, f, columns);
    const auto* source = static_cast<const uint8_t*>(pixels);
    const bool wide = depth == 2;
    // Each preview row alone: row jobs on the pool.
    u_XGWorld* target = world.get();
    auto previewRows = [&](int64_t firstRow, int64_t endRow, int32_t) {
      for (int32_t y = int32_t(firstRow); y < int32_t(endRow); ++y) {
        const Footprint down = AxisFootprint(y, offsetY, f, rows);
        if (down.weights.empty()) continue;
        uint8_t* out = target->GetPixels() + int64_t(y) * target->GetRowBytes();
        for (int32_t x = 0; x < extent; ++x) {
          const Footprint& along = across[size_t(x)];
          if (along.weights.empty()) continue;
          uint64_t sum = 0;
          for (size_t ky = 0; ky < down.weights.size(); ++ky) {
            const uint8_t* row = source + int64_t(down.first + int32_t(ky)) * pixelRowBytes;
            uint64_t rowSum = 0;
            for (size_t kx = 0; kx < along.weights.size(); ++kx) {
              const int64_t c = along.first + int64_t(kx);
              const uint32_t density = wide ? ReadLE16(row + 2 * c) >> 8 : row[c];
              rowSum += uint64_t(density) * along.weights[kx];
            }
            sum += rowSum * down.weights[ky];
          }
          // The weights of a whole pixel sum to 257: the average times 257,
          // held in 16 bits.
          const uint64_t weighted = std::min<uint64_t>((sum * 257) >> (2 * kAxisBits), 65535);
          const uint8_t grey = uint8_t(255 - weighted / 257);
          uint8_t* px = out + 4 * int64_t(x);
          px[1] = px[2] = px[3] = grey;
        }
      }
    };
    // Jobs of about a quarter of a million source pixels: a small image
    // renders on the calling thread.
    const int64_t pixelsPerRow = std::max<int64_t>(1, int64_t(columns) * rows / std::max(1, target->GetRows()));
    bool failed = false;
    RunScreenRowJobs(target->GetRows(), std::max<int64_t>(1, (int64_t(1) << 18) / pixelsPerRow), previewRows, &failed);
    if (failed) previewRows(0, target->GetRows(), 0);
  }
  PreviewImage.GetOrMake()->SetFromWorld(world.get(), 0, nullptr);
}

u_XGWorld* XImageCommon::MakeWorld(bool withTransparency) const {
  if (!ArePixelsReadable()) return nullptr;
  const int32_t columns = GetColumns();
  const int32_t rows = GetRows();
  const auto* source = static_cast<const uint8_t*>(pixels);
  const bool withAlpha = withTransparency && transparency != nullptr;
  if (withAlpha) {
    // An 8-bit transparency buffer must match the pixels.
    if (depth != 2 && transparencyLength != pixelLength) return nullptr;
    if (!IsTransparencyReadable()) return nullptr;
    auto world = std::make_unique<u_XGWorld>(pixelBounds, kWorldGrayAlpha8, true);
    const auto* alpha = static_cast<const uint8_t*>(transparency);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* in = source + int64_t(r) * pixelRowBytes;
      const uint8_t* t = alpha + int64_t(r) * transparencyRowBytes;
      uint8_t* out = world->GetPixels() + int64_t(r) * world->GetRowBytes();
      for (int32_t c = 0; c < columns; ++c) {
        const uint32_t density = depth == 2 ? ReadLE16(in + 2 * int64_t(c)) >> 8 : in[c];
        const uint32_t opacity = 255 - t[c];
        out[2 * c] = uint8_t(std::trunc(255 - double(density) * opacity / 255));
        out[2 * c + 1] = uint8_t(opacity);
      }
    }
    return world.release();
  }
  if (depth == 2) {
    // 16-bit grey in the world's byte order (big-endian).
    auto world = std::make_unique<u_XGWorld>(pixelBounds, kWorldGray16White, true);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* in = source + int64_t(r) * pixelRowBytes;
      uint8_t* out = world->GetPixels() + int64_t(r) * world->GetRowBytes();
      for (int32_t c = 0; c < columns; ++c) {
        const uint32_t grey = 65535 - ReadLE16(in + 2 * int64_t(c));
        out[2 * c] = uint8_t(grey >> 8);
        out[2 * c + 1] = uint8_t(grey);
      }
    }
    return world.release();
  }
  auto world = std::make_unique<u_XGWorld>(pixelBounds, kWorldGray8White, true);
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* in = source + int64_t(r) * pixelRowBytes;
    uint8_t* out = world->GetPixels() + int64_t(r) * world->GetRowBytes();
    for (int32_t c = 0; c < columns; ++c) out[c] = uint8_t(255 - in[c]);
  }
  return world.release();
}
