/*
 * Converts between pictures and image files held in memory blocks. Loading reads a file whole into
 * a block, decodes it with the host's codecs under a kind taken from the type code, and frees the
 * block once the picture exists. Encoding copies the codec's bytes into a new block, except for
 * CGImageToBMPData, which draws the picture on a white bitmap, repacks it as X R G B in a raw
 * bitmap and has WriteBMPData lay out the headers and rows. No returned block is kept here, so it
 * belongs to the caller.
 */
#include "platform/ImageFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "host/ImageFile.h"
#include "platform/OffscreenWorld.h"

namespace {

// The 14-byte file header and the 40-byte info header; the palette below is 256 entries of 4
// bytes.
constexpr int64_t kBMPHeader = 54;
constexpr int64_t kBMPPalette = 1024;
constexpr uint32_t kBMPPixelsPerMetre = 2835;  // 72 dpi

void PutLE16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  PutLE16(p, v);
  PutLE16(p + 2, v >> 16);
}

SizedBlock BlockOf(const std::vector<uint8_t>& bytes) {
  // No bytes and no memory both come out as null, so the encoders' callers have one failure to
  // test for.
  if (bytes.empty()) return nullptr;
  SizedBlock block = NewBlock(int64_t(bytes.size()));
  if (block != nullptr) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

host::ImageFileKind KindOfTypeCode(uint32_t typeCode) {
  if (typeCode == kImageTypeJPEG) return host::ImageFileKind::kJPEG;
  if (typeCode == kImageTypePNG) return host::ImageFileKind::kPNG;
  return host::ImageFileKind::kUnknown;
}

// Loads by type code; dpi receives the larger resolution when given.
host::Image Load(const void* bytes, int64_t length, uint32_t typeCode, double* dpi) {
  if (bytes == nullptr || length <= 0) return host::Image();
  host::DecodedImage decoded;
  if (!host::DecodeImageFile(static_cast<const uint8_t*>(bytes), size_t(length), KindOfTypeCode(typeCode), &decoded))
    return host::Image();
  // Written only after a successful decode, so callers must give dpi a starting value. The 0.0
  // keeps a negative resolution from getting out.
  if (dpi != nullptr) *dpi = std::max({0.0, decoded.dpiX, decoded.dpiY});
  return decoded.image;
}

// The whole file; null when it cannot be read.
SizedBlock ReadWholeFile(const CFileSystemObject* file) {
  if (file == nullptr || !file->Exists()) return nullptr;
  // An exception from opening, reading or closing ends here as null, which lets callers clean up
  // without handlers of their own.
  try {
    CDataFile data(file);
    SizedBlock block = data.ReadAll();
    data.Close();
    return block;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

const char* ImageFileTypeOfCode(uint32_t typeCode) {
  switch (typeCode) {
    case kImageTypePNG:
      return kImageFileTypePNG;
    case kImageTypeJPEG:
      return kImageFileTypeJPEG;
    case kImageTypeJP2:
      return kImageFileTypeJPEG2000;
    case kImageTypeBMP:
      return kImageFileTypeBMP;
    default:
      return kImageFileTypeTIFF;
  }
}

SizedBlock EncodeCGImageToData(const host::Image& image, const char* type, double dpi) {
  if (!image || type == nullptr) return nullptr;
  const host::ImageFileKind kind = host::ImageFileKindOfType(type);
  if (kind == host::ImageFileKind::kUnknown) return nullptr;
  std::vector<uint8_t> bytes;
  // The resolution is narrowed to single precision first, here and in EncodeOpaqueRGBAsPNGData
  // alike, so that both write the same value for the same dpi. Zero, negative and NaN all become
  // 0.
  if (!host::EncodeImageFile(image, kind, dpi > 0 ? double(float(dpi)) : 0, &bytes)) return nullptr;
  return BlockOf(bytes);
}

SizedBlock EncodeOpaqueRGBAsPNGData(const uint8_t* rgb, int32_t width, int32_t height, double dpi) {
  std::vector<uint8_t> bytes;
  if (!host::EncodeOpaquePNG(rgb, width, height, dpi > 0 ? double(float(dpi)) : 0, &bytes)) return nullptr;
  return BlockOf(bytes);
}

SizedBlock CGImageToBMPData(const host::Image& image) {
  if (!image || image.GetWidth() <= 0 || image.GetHeight() <= 0) return nullptr;
  const int32_t width = image.GetWidth(), height = image.GetHeight();
  xRawBitmap raw;
  InitRawBitmap(&raw, width, height, kPixelRGBSkipFirstZero);
  if (raw.data == nullptr) return nullptr;
  // Drawn on white in the device RGB space, then laid out X R G B.
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(width, height, host::PixelLayout::kOpaqueRGB);
  SizedBlock file = nullptr;
  if (bitmap) {
    // The fill comes before the picture, so its transparent parts end up white.
    bitmap->Fill(host::RGBA{1, 1, 1, 1});
    {
      // The context goes out of scope before the pixels are read back, so its drawing has ended by
      // then.
      host::GraphicsContext context(*bitmap);
      if (context.IsValid()) context.DrawImage(image, host::Rect{0, 0, double(width), double(height)});
    }
    auto* out = static_cast<uint8_t*>(raw.data);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const host::Pixel8 p = bitmap->ReadPixel(x, y);
        uint8_t* q = out + int64_t(y) * raw.rowBytes + 4 * int64_t(x);
        q[0] = 0;
        q[1] = p.red;
        q[2] = p.green;
        q[3] = p.blue;
      }
    }
    file = WriteBMPData(raw.data, width, height, raw.rowBytes, 4);
  }
  FreeRawBitmap(&raw);
  return file;
}

void InitRawBitmap(xRawBitmap* record, int32_t width, int32_t height, int32_t format) {
  if (record == nullptr) return;
  // The old buffer is released first, so the record must be initialised: data is null or a block
  // it owns, never an unset pointer.
  FreeRawBitmap(record);
  // IntRect runs top, left, bottom, right.
  record->bounds = IntRect{0, 0, height, width};
  record->format = format;
  record->rows = height;
  const bool laidOut = format >= 1 && format <= 13 && (format < 6 || format > 8);
  int64_t rowBytes = 0;
  if (laidOut) {
    record->bitsPerPixel = GetPixelFormatBits(format);
    rowBytes = int64_t(std::max(width, 0)) * (record->bitsPerPixel / 8);
    // Bounds, rows and bits per pixel are already set on this return while rowBytes is 0, so test
    // data, not the bounds, to learn whether there is a buffer.
    if (rowBytes > std::numeric_limits<int32_t>::max()) return;  // no buffer
    record->rowBytes = int32_t(rowBytes);
  }
  const int64_t length = rowBytes * std::max(height, 0);
  record->data = NewBlock(length);
}

void FreeRawBitmap(xRawBitmap* record) {
  if (record == nullptr) return;
  DisposeBlock(record->data);
  // Nulling data keeps a later free or InitRawBitmap from releasing the same block twice. Bounds,
  // rows and format keep their old values.
  record->data = nullptr;
  record->bitsPerPixel = 0;
  record->rowBytes = 0;
}

SizedBlock WriteBMPData(const void* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t kind) {
  if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes <= 0) return nullptr;
  if (kind != 1 && kind != 3 && kind != 4) return nullptr;
  const int64_t length = int64_t(rowBytes) * height;
  // The size is read from the block itself, so pixels must be the start of a block and not a
  // pointer into one.
  if (GetBlockSize(pixels) != length) return nullptr;
  const int64_t bytesPerPixel = kind == 1 ? 1 : kind;
  // A row must hold its pixels.
  if (int64_t(width) * bytesPerPixel > rowBytes) return nullptr;
  // BMP rows are padded to a multiple of 4 bytes. A 24-bit picture 5 wide and 2 high with 15 row
  // bytes gets a stride of 16 and a file of 54 + 32 = 86 bytes.
  const int64_t stride = (int64_t(rowBytes) + 3) / 4 * 4;
  const int64_t offset = kBMPHeader + (kind == 1 ? kBMPPalette : 0);
  const int64_t total = offset + stride * height;
  if (total > int64_t(std::numeric_limits<uint32_t>::max())) return nullptr;  // the size field's limit
  // The block must be cleared: the reserved and compression fields, the fourth byte of each
  // palette entry and the row padding are not written below and have to be 0.
  SizedBlock file = NewClearedBlock(total);
  if (file == nullptr) return nullptr;
  auto* h = static_cast<uint8_t*>(file);
  h[0] = 'B';
  h[1] = 'M';
  PutLE32(h + 2, uint32_t(total));
  PutLE32(h + 10, uint32_t(offset));
  PutLE32(h + 14, 40);
  PutLE32(h + 18, uint32_t(width));
  // A positive height means the rows are stored bottom row first, which is why the copy loop reads
  // the source from its last row upward.
  PutLE32(h + 22, uint32_t(height));
  PutLE16(h + 26, 1);
  PutLE16(h + 28, kind == 1 ? 8 : kind == 3 ? 24 : 32);
  PutLE32(h + 34, uint32_t(stride * height));
  PutLE32(h + 38, kBMPPixelsPerMetre);
  PutLE32(h + 42, kBMPPixelsPerMetre);
  if (kind == 1) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint8_t* entry = h + kBMPHeader + 4 * i;
      entry[0] = entry[1] = entry[2] = uint8_t(i);
    }
  }
  const auto* source = static_cast<const uint8_t*>(pixels);
  for (int64_t r = 0; r < height; ++r) {
    const uint8_t* in = source + (height - 1 - r) * int64_t(rowBytes);
    uint8_t* out = h + offset + r * stride;
    for (int64_t j = 0; j < width; ++j) {
      if (kind == 1) {
        out[j] = in[j];
      } else if (kind == 3) {
        out[3 * j] = in[3 * j + 2];
        out[3 * j + 1] = in[3 * j + 1];
        out[3 * j + 2] = in[3 * j];
      } else {
        // BMP wants blue first, so the four bytes are reversed: 00 10 20 30 (X R G B) becomes 30
        // 20 10 00.
        out[4 * j] = in[4 * j + 3];
        out[4 * j + 1] = in[4 * j + 2];
        out[4 * j + 2] = in[4 * j + 1];
        out[4 * j + 3] = in[4 * j];
      }
    }
  }
  return file;
}

bool IsReadableImageFile(const CFileSystemObject* file, uint32_t typeCode) {
  SizedBlock bytes = ReadWholeFile(file);
  if (bytes == nullptr) return false;
  // The picture is decoded in full to answer the question, so the test costs as much as loading
  // it.
  const host::Image image = Load(bytes, GetBlockSize(bytes), typeCode, nullptr);
  DisposeBlock(bytes);
  return image && image.GetWidth() != 0 && image.GetHeight() != 0;
}

host::Image CreateCGImageFromFile(const CFileSystemObject* file, uint32_t typeCode, double* outDpi) {
  if (file == nullptr) return host::Image();
  // Cleared before the steps that can fail; only a null file leaves the caller's value as it was.
  if (outDpi != nullptr) *outDpi = 0;
  auto* object = const_cast<CFileSystemObject*>(file);
  if (!object->BeginAccess()) return host::Image();
  // A file that cannot be read gives null bytes and not an early return, so EndAccess below still
  // balances BeginAccess.
  SizedBlock bytes = ReadWholeFile(file);
  double dpi = 0;
  const host::Image image = Load(bytes, bytes != nullptr ? GetBlockSize(bytes) : 0, typeCode, &dpi);
  DisposeBlock(bytes);
  object->EndAccess();
  if (image && outDpi != nullptr) *outDpi = dpi;
  return image;
}

host::Image CreateCGImageFromData(const void* bytes, uint32_t typeCode, int64_t length) {
  if (bytes == nullptr) return host::Image();
  // The length comes from the block's own record, so bytes must be the start of a block here too.
  if (length <= 0) length = GetBlockSize(bytes);
  // Never past the block's end.
  if (length <= 0 || length > GetBlockSize(bytes)) return host::Image();
  return Load(bytes, length, typeCode, nullptr);
}

host::Image CreateNSImageFromCGImage(const host::Image& image, bool square) {
  if (!image) return host::Image();
  const int width = image.GetWidth(), height = image.GetHeight();
  const int side = std::max(width, height);
  const int canvasWidth = square ? side : width, canvasHeight = square ? side : height;
  std::unique_ptr<host::Bitmap> canvas =
      host::Bitmap::Create(canvasWidth, canvasHeight, host::PixelLayout::kPremultipliedARGB);
  if (!canvas) return host::Image();
  {
    host::GraphicsContext context(*canvas);
    if (!context.IsValid()) return host::Image();
    // A 100 x 60 picture made square gets a 100 x 100 canvas and is drawn at y 20. An odd
    // difference gives a half-pixel offset: with height 61 it is 19.5.
    context.DrawImage(image, host::Rect{(canvasWidth - width) / 2.0, (canvasHeight - height) / 2.0, double(width),
                                        double(height)});
  }
  return canvas->Snapshot();
}
