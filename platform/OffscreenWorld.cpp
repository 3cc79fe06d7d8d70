#include "platform/OffscreenWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "colour/ColorManagement.h"
#include "foundation/Errors.h"
#include "foundation/MemBlockInPlace.h"
#include "host/BitmapRenew.h"
#include "host/ImageFile.h"
#include "platform/ImageFiles.h"

SPIRELLE_REGISTER_CLASS(u_XGWorld)

namespace {

struct FormatLayout {
  int32_t bits;
  uint32_t blank;
};

// Indexed by format code; entry 0 stands for every code outside 1..13.
constexpr FormatLayout kFormats[14] = {
    {32, 0xFFFFFFFFu},  // no layout
    {8, 0x00000000u},   // 1 grey
    {16, 0x00000000u},  // 2 grey 16
    {32, 0x00000000u},  // 3 CMYK
    {32, 0xFFFFFFFFu},  // 4 RGB skip first
    {32, 0xFFFFFF00u},  // 5 RGB skip first, skip byte 0
    {32, 0x00FFFFFFu},  // 6 no context
    {32, 0x00000000u},  // 7 premultiplied ARGB
    {32, 0x00000000u},  // 8 no context
    {8, 0xFFFFFFFFu},   // 9 grey, white
    {16, 0xFFFFFFFFu},  // 10 grey 16, white
    {8, 0x00000000u},   // 11 alpha
    {16, 0x00000000u},  // 12 grey and alpha
    {32, 0x00000000u},  // 13 grey 16 and alpha 16
};

const FormatLayout& LayoutOf(int32_t format) {
  return kFormats[format >= 1 && format <= 13 ? format : 0];
}

bool HasContextLayout(int32_t format) {
  return format >= 1 && format <= 13 && format != 6 && format != 8;
}

host::PixelLayout BitmapLayoutOf(int32_t format) {
  switch (format) {
    case kPixelARGBPremultiplied:
    case kPixelGrayAlpha8:
    case kPixelGrayAlpha16:
      return host::PixelLayout::kPremultipliedARGB;
    case kPixelAlpha8:
      return host::PixelLayout::kAlpha8;
    default:
      return host::PixelLayout::kOpaqueRGB;
  }
}

host::PlatformColorSpace DeviceSpaceOf(int32_t format) {
  switch (format) {
    case kPixelCMYK32:
      return host::PlatformColorSpace::DeviceCMYK();
    case kPixelRGBSkipFirst:
    case kPixelRGBSkipFirstZero:
    case kPixelARGBPremultiplied:
      return host::PlatformColorSpace::DeviceRGB();
    default:
      return host::PlatformColorSpace::DeviceGray();
  }
}

inline uint32_t Word(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}
inline uint32_t GreyWord(uint32_t a, uint32_t g) {
  return Word(a, g, g, g);
}

// Grey of an RGB word (the weights sum to 256, so a grey pixel comes back
// unchanged).
inline uint32_t Luminance(uint32_t word) {
  return WorldGreyOfHostWord(word);
}

inline void Write16BE(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}

// Formats whose pixels are one 32-bit word of the host's layout read
// big-endian (skip or alpha, red, green, blue).
// Formats whose blank comes to the host as all-zero words (bytes for the
// alpha format): a new bitmap, which is all zero, already shows it.
bool HasZeroHostBlank(int32_t format) {
  return format == kPixelARGBPremultiplied || format == kPixelAlpha8 || format == kPixelGrayAlpha8 ||
         format == kPixelGrayAlpha16;
}

bool IsWordLayout(int32_t format) {
  return format == kPixelRGBSkipFirst || format == kPixelRGBSkipFirstZero || format == kPixelARGBPremultiplied;
}
inline uint32_t ReadBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline void WriteBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// Rows of big-endian world words to host words and back, four words at a
// time through the compiler's vector types where the host is little-endian
// (a byte swap is then shifts and masks); elsewhere, and for the tail, word
// by word. The results are those of ReadBE32 / WriteBE32 word by word.
using Words4 = uint32_t __attribute__((vector_size(16)));
inline Words4 SwapBytes(Words4 x) {
  return (x << 24) | ((x << 8) & 0x00FF0000u) | ((x >> 8) & 0x0000FF00u) | (x >> 24);
}
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// out[c] = ReadBE32(in + 4c) | fill.
void WorldRowToHost(const uint8_t* in, uint32_t* out, int32_t width, uint32_t fill) {
  int32_t c = 0;
  if constexpr (kLittleEndianHost) {
    for (; c + 4 <= width; c += 4) {
      Words4 w;
      std::memcpy(&w, in + 4 * int64_t(c), sizeof w);
      w = SwapBytes(w) | fill;
      std::memcpy(out + c, &w, sizeof w);
    }
  }
  for (; c < width; ++c) out[c] = ReadBE32(in + 4 * int64_t(c)) | fill;
}

// WriteBE32(out + 4c, (ReadBE32(out + 4c) & keep) | (words[c] & ~keep)).
void HostRowToWorld(const uint32_t* words, uint8_t* out, int32_t width, uint32_t keep) {
  int32_t c = 0;
  if constexpr (kLittleEndianHost) {
    // In memory order the kept bits are keep's bytes swapped.
    const uint32_t keepStored = __builtin_bswap32(keep);
    for (; c + 4 <= width; c += 4) {
      Words4 w, old;
      std::memcpy(&w, words + c, sizeof w);
      std::memcpy(&old, out + 4 * int64_t(c), sizeof old);
      old = (old & keepStored) | (SwapBytes(w) & ~keepStored);
      std::memcpy(out + 4 * int64_t(c), &old, sizeof old);
    }
  }
  for (; c < width; ++c) {
    uint8_t* p = out + 4 * int64_t(c);
    WriteBE32(p, (ReadBE32(p) & keep) | (words[c] & ~keep));
  }
}

// The host word that stands for one world pixel.
[[gnu::always_inline]] inline uint32_t ToHostWord(int32_t format, const uint8_t* p) {
  switch (format) {
    case kPixelGray8:
    case kPixelGray8White:
      return GreyWord(255, p[0]);
    case kPixelGray16:
    case kPixelGray16White:
      return GreyWord(255, p[0]);  // the high byte (big-endian)
    case kPixelCMYK32: {
      const uint32_t k = p[3];
      return Word(255, 255 - std::min(255u, p[0] + k), 255 - std::min(255u, p[1] + k),
                  255 - std::min(255u, p[2] + k));
    }
    case kPixelRGBSkipFirst:
    case kPixelRGBSkipFirstZero:
      return Word(255, p[1], p[2], p[3]);
    case kPixelARGBPremultiplied:
      return Word(p[0], p[1], p[2], p[3]);
    case kPixelGrayAlpha8:
      // Premultiplied: a grey above its alpha is not a colour the drawing
      // layer can hold.
      return GreyWord(p[1], std::min(p[0], p[1]));
    case kPixelGrayAlpha16:
      return GreyWord(p[2], std::min(p[0], p[2]));
    default:
      return 0;
  }
}

// One world pixel from the host word that the drawing left.
[[gnu::always_inline]] inline void FromHostWord(int32_t format, uint32_t word, uint8_t* p) {
  switch (format) {
    case kPixelGray8:
    case kPixelGray8White:
      p[0] = uint8_t(Luminance(word));
      break;
    case kPixelGray16:
    case kPixelGray16White:
      Write16BE(p, Luminance(word) * 257);
      break;
    case kPixelCMYK32: {
      const uint32_t r = word >> 16 & 255, g = word >> 8 & 255, b = word & 255;
      const uint32_t m = std::max({r, g, b});
      p[0] = uint8_t(m - r);
      p[1] = uint8_t(m - g);
      p[2] = uint8_t(m - b);
      p[3] = uint8_t(255 - m);
      break;
    }
    case kPixelRGBSkipFirst:
    case kPixelRGBSkipFirstZero:
      // The skip byte is left as it is.
      p[1] = uint8_t(word >> 16);
      p[2] = uint8_t(word >> 8);
      p[3] = uint8_t(word);
      break;
    case kPixelARGBPremultiplied:
      p[0] = uint8_t(word >> 24);
      p[1] = uint8_t(word >> 16);
      p[2] = uint8_t(word >> 8);
      p[3] = uint8_t(word);
      break;
    case kPixelGrayAlpha8:
      p[0] = uint8_t(Luminance(word));
      p[1] = uint8_t(word >> 24);
      break;
    case kPixelGrayAlpha16:
      Write16BE(p, Luminance(word) * 257);
      Write16BE(p + 2, (word >> 24) * 257);
      break;
    default:
      break;
  }
}

}  // namespace

WorldKindLayout GetWorldKindLayout(int32_t kind) {
  switch (kind) {
    case kWorldOpaqueRGB:
      return {kPixelRGBSkipFirst, 4, 0};
    case kWorldOpaqueRGBSkipZero:
      return {kPixelRGBSkipFirstZero, 4, 0};
    case kWorldPremultipliedRGB:
      return {kPixelARGBPremultiplied, 4, 0};
    case kWorldGray8Black:
      return {kPixelGray8, 1, 3};
    case kWorldGray8White:
      return {kPixelGray8White, 1, 3};
    case kWorldGray16Black:
      return {kPixelGray16, 2, 2};
    case kWorldGray16White:
      return {kPixelGray16White, 2, 2};
    case kWorldAlpha8:
      return {kPixelAlpha8, 1, 3};
    case kWorldGrayAlpha8:
      return {kPixelGrayAlpha8, 2, 2};
    case kWorldGrayAlpha16:
      return {kPixelGrayAlpha16, 4, 0};
    default:
      return {kPixelCMYK32, 4, 0};
  }
}

int32_t GetPixelFormatBits(int32_t format) {
  return LayoutOf(format).bits;
}

uint32_t GetPixelFormatBlank(int32_t format) {
  return LayoutOf(format).blank;
}

// ---------------------------------------------------------------------------
// Construction

u_XGWorld::u_XGWorld(int32_t width, int32_t height, int32_t kind, bool slack, double scale)
    : itsScale(scale) {
  const double w = std::trunc(double(width) * scale);
  const double h = std::trunc(double(height) * scale);
  constexpr double kLimit = std::numeric_limits<int32_t>::max();
  if (!(w >= 0 && h >= 0 && w <= kLimit && h <= kLimit)) ThrowErrorCode(kMissingObjectError);
  itsBounds = IntRect{0, 0, int32_t(h), int32_t(w)};
  Allocate(kind, slack);
}

u_XGWorld::u_XGWorld(const IntRect& rect, int32_t kind, bool slack) : itsBounds(rect) {
  Allocate(kind, slack);
}

u_XGWorld::u_XGWorld(const IntRect& rect, int32_t kind, bool slack, Uncleared) : itsBounds(rect) {
  Allocate(kind, slack, false);
}

u_XGWorld::u_XGWorld(const u_XGWorld* source, int32_t mode) {
  if (source == nullptr) return;
  itsRowBytes = source->itsRowBytes;
  itsFormat = source->itsFormat;
  itsBounds = source->itsBounds;
  itsScale = source->itsScale;
  if (source->itsPixels == nullptr) return;
  source->BringPixelsIn();
  if (mode == 1) {
    itsPixels = DuplicateBlock(source->itsPixels);
    if (itsPixels == nullptr && GetBlockSize(source->itsPixels) > 0) ThrowErrorCode(kMissingObjectError);
  } else if (mode == 2) {
    itsPixels = NewBlock(GetBlockSize(source->itsPixels));
    if (itsPixels == nullptr) ThrowErrorCode(kMissingObjectError);
    ClearToBlank();
  }
  itsRoom = GetBlockSize(itsPixels);
}

u_XGWorld::~u_XGWorld() {
  itsKeptBitmap.reset();
  itsKeptHoldsPixels = false;
  DisposeBlock(itsPixels);
  itsPixels = nullptr;
  itsRoom = 0;
  itsRowBytes = 0;
  itsFormat = kPixelRGBSkipFirstZero;
  itsBounds = IntRect{};
  itsScale = 1;
}

void u_XGWorld::Allocate(int32_t kind, bool slack, bool clear) {
  const WorldKindLayout layout = GetWorldKindLayout(kind);
  itsFormat = layout.format;
  const int64_t width = int64_t(itsBounds.right) - itsBounds.left;
  const int64_t rows = int64_t(itsBounds.bottom) - itsBounds.top;
  const int64_t rowBytes = width * layout.bytesPerPixel;
  if (width < 0 || rows < 0 || rowBytes > std::numeric_limits<int32_t>::max()) {
    ThrowErrorCode(kMissingObjectError);
  }
  itsRowBytes = int32_t(rowBytes);
  // A blank of zero bytes comes cleared from the allocator: a large block is
  // then fresh pages that are zero already, touched first by whoever draws
  // into them (on many threads for a banded job) instead of here.
  const bool zeroBlank = clear && GetPixelFormatBlank(itsFormat) == 0;
  const int64_t slackBytes = slack ? layout.slack : 0;
  itsPixels = zeroBlank ? NewClearedBlock(rows * rowBytes, slackBytes) : NewBlock(rows * rowBytes, slackBytes);
  if (itsPixels == nullptr) ThrowErrorCode(kMissingObjectError);
  itsRoom = rows * rowBytes + slackBytes;
  // A blank other than zero is written when the bytes are first read (nobody
  // holds a pointer into a new buffer): a drawing handed back whole never
  // needs it. An uncleared world is written whole by its maker.
  itsKnownBlank = clear;
  itsBlankPending = clear && !zeroBlank;
}

namespace {

// Whether a block of `room` bytes is kept for `needed`: it must hold them,
// and more than four times too much goes back to the allocator.
bool KeepsRoomFor(int64_t needed, int64_t room) {
  return needed <= room && needed >= room / 4;
}

}  // namespace

bool u_XGWorld::ReuseFor(int32_t width, int32_t height, int32_t kind, bool slack, double scale) {
  if (itsPixels == nullptr) return false;
  // The sizes the constructor by size takes.
  const double w = std::trunc(double(width) * scale);
  const double h = std::trunc(double(height) * scale);
  constexpr double kLimit = std::numeric_limits<int32_t>::max();
  if (!(w >= 0 && h >= 0 && w <= kLimit && h <= kLimit)) return false;
  const WorldKindLayout layout = GetWorldKindLayout(kind);
  const int64_t rowBytes = int64_t(w) * layout.bytesPerPixel;
  if (rowBytes > std::numeric_limits<int32_t>::max()) return false;
  const int64_t length = int64_t(h) * rowBytes;
  const int64_t slackBytes = slack ? layout.slack : 0;
  if (!KeepsRoomFor(length + slackBytes, itsRoom)) return false;
  // Packed rows as a new world has them: every reader of the row bytes,
  // the block's length and the word layout sees a new world's.
  itsKeptHoldsPixels = false;
  itsFormat = layout.format;
  itsBounds = IntRect{0, 0, int32_t(h), int32_t(w)};
  itsRowBytes = int32_t(rowBytes);
  itsScale = scale;
  SetBlockLengthInPlace(itsPixels, length);
  // A new world of a zero blank comes cleared, its slack too.
  if (GetPixelFormatBlank(itsFormat) == 0 && slackBytes > 0) std::memset(Bytes() + length, 0, size_t(slackBytes));
  // The blank is written when the bytes are first read, as for a new world
  // (a drawing handed back whole never needs it).
  itsKnownBlank = true;
  itsBlankPending = true;
  if (itsKeptBitmap && itsKeptBitmap->GetLayout() != BitmapLayoutOf(itsFormat)) itsKeptBitmap.reset();
  return true;
}

// ---------------------------------------------------------------------------
// Pixels

void u_XGWorld::ClearToBlank() {
  itsBlankPending.store(false, std::memory_order_relaxed);
  const int64_t length = BlankLength();
  if (length <= 0) return;
  // Every pixel is written below: what the kept bitmap held is gone.
  itsKeptHoldsPixels.store(false, std::memory_order_relaxed);
  FillBlank(length);
  itsKnownBlank.store(length == int64_t(itsRowBytes) * GetRows(), std::memory_order_relaxed);
}

int64_t u_XGWorld::BlankLength() const {
  if (itsPixels == nullptr) return 0;
  return std::min<int64_t>(int64_t(itsRowBytes) * GetRows(), GetBlockSize(itsPixels));
}

void u_XGWorld::FillBlank(int64_t length) {
  if (length <= 0) return;
  const uint32_t blank = GetPixelFormatBlank(itsFormat);
  const uint8_t pattern[4] = {uint8_t(blank), uint8_t(blank >> 8), uint8_t(blank >> 16),
                              uint8_t(blank >> 24)};
  uint8_t* p = Bytes();
  if (pattern[0] == pattern[1] && pattern[0] == pattern[2] && pattern[0] == pattern[3]) {
    std::memset(p, pattern[0], size_t(length));
    return;
  }
  // The pattern doubled up to a block that stays in the cache, then the
  // block copied over the rest: memset's pace for a four-byte pattern.
  constexpr int64_t kBlock = 64 * 1024;
  int64_t filled = std::min<int64_t>(4, length);
  std::memcpy(p, pattern, size_t(filled));
  while (filled < std::min(length, kBlock)) {
    const int64_t n = std::min(filled, std::min(length, kBlock) - filled);
    std::memcpy(p + filled, p, size_t(n));
    filled += n;
  }
  // filled is a multiple of 4 here unless it is the whole length.
  while (filled < length) {
    const int64_t n = std::min(kBlock, length - filled);
    std::memcpy(p + filled, p, size_t(n));
    filled += n;
  }
}

void u_XGWorld::GetBounds(IntRect* out) const {
  if (out != nullptr) *out = itsBounds;
}

void u_XGWorld::GetPixelInfo(xPixelBufferInfo* info) {
  if (info == nullptr) return;
  BringPixelsIn();
  ForgetBlank();
  info->data = itsPixels;
  info->bitsPerPixel = GetPixelFormatBits(itsFormat);
  info->rowBytes = itsRowBytes;
  info->rows = GetRows();
  info->bounds = itsBounds;
  info->format = itsFormat;
}

void u_XGWorld::EndPixelAccess(xPixelBufferInfo*) {}

void u_XGWorld::ConvertToGray() {
  if (itsPixels == nullptr) return;
  const int32_t width = GetWidth();
  const int32_t rows = GetRows();
  if (int64_t(width) * 4 > itsRowBytes) return;  // not a 32-bit world
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* p = GetPixels() + int64_t(r) * itsRowBytes;
    for (int32_t c = 0; c < width; ++c, p += 4) {
      const double g = std::trunc((0.3 * p[1] + 0.59 * p[2]) + 0.11 * p[3]);
      const uint8_t v = uint8_t(std::min(255.0, g));
      p[1] = p[2] = p[3] = v;
    }
  }
}

// ---------------------------------------------------------------------------
// Contexts and snapshots

void u_XGWorld::CopyToBitmap(host::Bitmap* bitmap) const {
  BringPixelsIn();
  const int32_t width = GetWidth();
  const int32_t rows = GetRows();
  const int32_t bytes = GetPixelFormatBits(itsFormat) / 8;
  // A blank buffer repeats its pattern from the start of every row (the
  // row bytes are whole pixels, and the patterns of the narrower pixels are
  // one byte repeated): every row of the bitmap is the first one.
  const int32_t convertedRows = itsKnownBlank ? std::min(rows, 1) : rows;
  for (int32_t r = 0; r < convertedRows; ++r) {
    const uint8_t* in = Bytes() + int64_t(r) * itsRowBytes;
    uint8_t* out = bitmap->GetData() + int64_t(r) * bitmap->GetStride();
    if (itsFormat == kPixelAlpha8) {
      std::memcpy(out, in, size_t(width));
      continue;
    }
    auto* words = reinterpret_cast<uint32_t*>(out);
    if (IsWordLayout(itsFormat)) {
      // X R G B or A R G B read big-endian is the host word.
      const uint32_t fill = itsFormat == kPixelARGBPremultiplied ? 0 : 0xFF000000u;
      WorldRowToHost(in, words, width, fill);
      continue;
    }
    for (int32_t c = 0; c < width; ++c) words[c] = ToHostWord(itsFormat, in + int64_t(c) * bytes);
  }
  for (int32_t r = convertedRows; r < rows; ++r)
    std::memcpy(bitmap->GetData() + int64_t(r) * bitmap->GetStride(), bitmap->GetData(),
                size_t(itsFormat == kPixelAlpha8 ? width : 4 * int64_t(width)));
  bitmap->MarkDirty();
}

void u_XGWorld::CopyFromBitmap(const host::Bitmap* bitmap) {
  BringPixelsIn();
  ForgetBlank();
  CopyRowsFromBitmap(bitmap);
}

void u_XGWorld::CopyRowsFromBitmap(const host::Bitmap* bitmap) {
  const int32_t width = GetWidth();
  const int32_t rows = GetRows();
  const int32_t bytes = GetPixelFormatBits(itsFormat) / 8;
  const bool opaque = bitmap->GetLayout() == host::PixelLayout::kOpaqueRGB;
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* out = Bytes() + int64_t(r) * itsRowBytes;
    const uint8_t* in = bitmap->GetData() + int64_t(r) * bitmap->GetStride();
    if (itsFormat == kPixelAlpha8) {
      std::memcpy(out, in, size_t(width));
      continue;
    }
    const auto* words = reinterpret_cast<const uint32_t*>(in);
    if (IsWordLayout(itsFormat)) {
      // The same pixels as the general path below: an unchanged pixel is
      // written back as it was, and the skip byte is kept.
      const uint32_t keep = itsFormat == kPixelARGBPremultiplied ? 0 : 0xFF000000u;
      HostRowToWorld(words, out, width, keep);
      continue;
    }
    for (int32_t c = 0; c < width; ++c) {
      uint8_t* p = out + int64_t(c) * bytes;
      // The top byte of an opaque host word is not kept by the drawing.
      const uint32_t mask = opaque ? 0x00FFFFFFu : 0xFFFFFFFFu;
      if (((words[c] ^ ToHostWord(itsFormat, p)) & mask) == 0) continue;
      FromHostWord(itsFormat, words[c] | (opaque ? 0xFF000000u : 0), p);
    }
  }
}

bool u_XGWorld::ReadHostWordRows(const std::function<void(int32_t row, const uint32_t* words)>& read) const {
  if (itsFormat != kPixelARGBPremultiplied || !HasWordLayout()) return false;
  const int32_t width = GetWidth();
  const int32_t rows = GetRows();
  if (itsKeptHoldsPixels.load(std::memory_order_acquire) && itsKeptBitmap &&
      itsKeptBitmap->GetWidth() == width && itsKeptBitmap->GetHeight() == rows &&
      itsKeptBitmap->GetLayout() == host::PixelLayout::kPremultipliedARGB) {
    const uint8_t* data = itsKeptBitmap->GetData();
    for (int32_t r = 0; r < rows; ++r)
      read(r, reinterpret_cast<const uint32_t*>(data + int64_t(r) * itsKeptBitmap->GetStride()));
    return true;
  }
  BringPixelsIn();
  std::vector<uint32_t> words(size_t(std::max(width, 0)));
  for (int32_t r = 0; r < rows; ++r) {
    WorldRowToHost(Bytes() + int64_t(r) * itsRowBytes, words.data(), width, 0);
    read(r, words.data());
  }
  return true;
}

bool u_XGWorld::HasWordLayout() const {
  return itsPixels != nullptr && IsWordLayout(itsFormat) &&
         int64_t(GetRows()) * itsRowBytes <= GetBlockSize(itsPixels) && int64_t(GetWidth()) * 4 <= itsRowBytes;
}

std::unique_ptr<host::Bitmap> u_XGWorld::MakeBitmap(const XColorSpace* space, bool forContext) const {
  if (itsPixels == nullptr || !HasContextLayout(itsFormat)) return nullptr;
  const int32_t width = GetWidth();
  const int32_t rows = GetRows();
  if (int64_t(rows) * itsRowBytes > GetBlockSize(itsPixels)) return nullptr;
  std::unique_ptr<host::Bitmap> bitmap;
  bool holdsPixels = false;
  // A new bitmap (all zero) over a blank that is zero is what the copy
  // would give.
  const bool zeroBlank = itsKnownBlank && HasZeroHostBlank(itsFormat);
  const host::PixelLayout layout = BitmapLayoutOf(itsFormat);
  const bool keptSides = forContext && itsKeptBitmap && itsKeptBitmap->GetLayout() == layout &&
                         itsKeptBitmap->GetWidth() == width && itsKeptBitmap->GetHeight() == rows;
  if (keptSides && itsKeptHoldsPixels) {
    // The buffer takes the kept drawing first: it stays the world's pixels
    // while the context is open (a snapshot may be taken meanwhile).
    holdsPixels = true;
    BringPixelsIn();
    bitmap = std::move(itsKeptBitmap);
  } else if (forContext && itsKeptBitmap && itsKeptBitmap->GetLayout() == layout &&
             (keptSides || KeepsRoomFor(int64_t(host::Bitmap::MinimumStride(width, layout)) * rows,
                                        host::BitmapStorageBytes(*itsKeptBitmap)))) {
    // The kept bitmap's memory, made all zero at the new sides as a new
    // bitmap is (at the same sides only where nothing is copied over it).
    bitmap = std::move(itsKeptBitmap);
    holdsPixels = zeroBlank;
    if ((holdsPixels || !keptSides) && !host::RenewBitmap(&bitmap, width, rows)) bitmap.reset();
  }
  if (!bitmap) {
    bitmap = host::Bitmap::Create(width, rows, layout);
    holdsPixels = zeroBlank;
  }
  if (!bitmap) return nullptr;
  const host::PlatformColorSpace* given = space != nullptr ? space->GetCGColorSpace() : nullptr;
  bitmap->SetColorSpace(given != nullptr ? *given : DeviceSpaceOf(itsFormat));
  // A bitmap that held the pixels already, or a new one (all zero) over a
  // blank that is zero, is what the copy would give.
  if (!holdsPixels) CopyToBitmap(bitmap.get());
  return bitmap;
}

void u_XGWorld::BringKeptPixelsIn() const {
  std::lock_guard lock(itsSyncLock);
  u_XGWorld* self = const_cast<u_XGWorld*>(this);
  // The flags drop only once the bytes are written.
  if (itsBlankPending.load(std::memory_order_relaxed)) {
    self->FillBlank(BlankLength());
    itsBlankPending.store(false, std::memory_order_release);
  }
  if (itsKeptHoldsPixels.load(std::memory_order_relaxed)) {
    if (itsKeptBitmap && itsPixels != nullptr) self->CopyRowsFromBitmap(itsKeptBitmap.get());
    itsKeptHoldsPixels.store(false, std::memory_order_release);
  }
}

void u_XGWorld::TakeBackBitmap(std::unique_ptr<host::Bitmap> bitmap) {
  ForgetBlank();
  // Premultiplied words come back byte for byte and every byte of the
  // buffer is written: the bitmap can stand for the buffer until it is
  // read.
  if (itsFormat == kPixelARGBPremultiplied && HasWordLayout() && bitmap->GetWidth() == GetWidth() &&
      bitmap->GetHeight() == GetRows() && bitmap->GetLayout() == host::PixelLayout::kPremultipliedARGB &&
      int64_t(GetWidth()) * 4 == itsRowBytes) {
    itsKeptBitmap = std::move(bitmap);
    itsKeptHoldsPixels = true;
    itsBlankPending = false;  // the bitmap's bytes replace every byte
    return;
  }
  CopyFromBitmap(bitmap.get());
  // The last bitmap is kept (the one kept before holds no pixels now): it
  // has the world's present sides.
  itsKeptBitmap = std::move(bitmap);
}

u_XGWorldContext* u_XGWorld::CreateContext(const XColorSpace* space) {
  std::unique_ptr<host::Bitmap> bitmap = MakeBitmap(space, true);
  if (!bitmap) return nullptr;
  auto graphics = std::make_unique<host::GraphicsContext>(*bitmap);
  if (!graphics->IsValid()) return nullptr;
  auto* context = new u_XGWorldContext();
  context->itsWorld = this;
  context->itsBitmap = std::move(bitmap);
  context->itsGraphics = std::move(graphics);
  return context;
}

void u_XGWorld::ReleaseContext(u_XGWorldContext** context) {
  if (context == nullptr || *context == nullptr) return;
  delete *context;
  *context = nullptr;
}

host::Image u_XGWorld::CreateImage(const XColorSpace* space) const {
  if (itsKeptHoldsPixels && itsKeptBitmap && HasContextLayout(itsFormat)) {
    // The kept bitmap is what a copy of the buffer would give.
    const host::PlatformColorSpace* given = space != nullptr ? space->GetCGColorSpace() : nullptr;
    const host::Image image = itsKeptBitmap->Snapshot();
    if (!image) return image;
    return image.WithColorSpace(given != nullptr ? *given : DeviceSpaceOf(itsFormat));
  }
  std::unique_ptr<host::Bitmap> bitmap = MakeBitmap(space, false);
  if (!bitmap) return host::Image();
  return bitmap->Snapshot();
}

SizedBlock u_XGWorld::EncodeToData(const char* type, double dpi) const {
  if (type == nullptr) return nullptr;
  if ((itsFormat == kPixelRGBSkipFirst || itsFormat == kPixelRGBSkipFirstZero) && HasWordLayout() &&
      host::ImageFileKindOfType(type) == host::ImageFileKind::kPNG) {
    // The picture's R G B are the world's own bytes after the skipped one:
    // read once into the encoder's rows, never through a drawing bitmap
    // and a picture of the whole world.
    const int32_t width = GetWidth(), rows = GetRows();
    if (width <= 0 || rows <= 0) return nullptr;
    std::vector<uint8_t> rgb(size_t(width) * size_t(rows) * 3);
    for (int32_t r = 0; r < rows; ++r) {
      const uint8_t* in = GetPixels() + int64_t(r) * itsRowBytes;
      uint8_t* out = rgb.data() + size_t(r) * size_t(width) * 3;
      for (int32_t c = 0; c < width; ++c, in += 4, out += 3) {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
      }
    }
    return EncodeOpaqueRGBAsPNGData(rgb.data(), width, rows, dpi);
  }
  const host::Image image = CreateImage(nullptr);
  if (!image) return nullptr;
  return EncodeCGImageToData(image, type, dpi);
}

void u_XGWorldContext::Commit() {
  if (itsGraphics) itsGraphics->Flush();
  if (itsWorld != nullptr && itsWorld->itsPixels != nullptr && itsBitmap)
    itsWorld->CopyFromBitmap(itsBitmap.get());
}

u_XGWorldContext::~u_XGWorldContext() {
  if (itsGraphics) itsGraphics->Flush();
  if (itsWorld != nullptr && itsWorld->itsPixels != nullptr && itsBitmap)
    itsWorld->TakeBackBitmap(std::move(itsBitmap));
  itsGraphics.reset();
  itsBitmap.reset();
}
