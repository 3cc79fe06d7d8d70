// u_XGWorld: the program's offscreen pixel buffer. A world holds its pixels
// in one of thirteen layouts (PixelFormatCode) with an integer bounds
// rectangle, row bytes and the backing scale it was made for. Code that
// reads or writes pixels directly (image drawing, merging, previews, export)
// goes through GetPixelInfo; drawing goes through a context made over the
// world, and pictures of it are snapshots (host::Image).
//
// Memory layout. The pixels keep the program's own bitmap layout byte for
// byte, whatever the machine: 32-bit formats hold the skip or alpha byte
// first, then red, green and blue (X R G B; CMYK as C M Y K); 16-bit
// components are big-endian; grey with alpha holds the grey first and the
// alpha last. A 32-bit word read little-endian therefore has the skip or
// alpha byte in its lowest byte, as the pixel code expects.
//
// The host's drawing layer keeps native-endian 0xAARRGGBB words, so a
// context does not draw on the world's buffer itself: CreateContext copies
// the pixels into a host bitmap of the matching kind (opaque RGB for the
// opaque formats, premultiplied ARGB for those with alpha, an 8-bit mask for
// the alpha-only format), and ReleaseContext copies them back in the world's
// layout. Grey formats are drawn as RGB and come back as grey
// (0.30 R + 0.59 G + 0.11 B); CMYK is drawn as RGB through the plain
// complement (R = 255 - min(255, C + K)) and comes back with black taken
// first. Only pixels the drawing changed are written back, so 16-bit and
// CMYK pixels that were not drawn over keep their exact values. Snapshots
// (CreateImage) are made the same way.
//
// A world belongs to one thread at a time; its contexts and snapshots are
// independent objects (a snapshot never changes when the world does).
//
// A world keeps the bitmap of its last context for the next one, so that
// drawing it again takes no new allocation and no fresh pages; a world
// reused at another size (ReuseFor) keeps its block and that bitmap's
// memory, with the new size's rows packed from the start of each, as a new
// world of that size has them. A
// premultiplied world's context gives its pixels back by handing over its
// bitmap: the bytes come into the world's buffer only when something reads
// them (any pixel access, a copy, a new context), and a snapshot is taken
// from the bitmap itself (the round trip is exact in that layout). A
// context over a world known to be blank (cleared and not handed out since)
// is filled with the blank without reading the buffer, and a new world's
// buffer is blanked only when its bytes are first read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/ClassInfo.h"
#include "foundation/MemBlock.h"
#include "foundation/Toolbox.h"
#include "host/Graphics.h"

class XColorSpace;

// The pixel layouts of worlds.
enum : int32_t {
  kPixelGray8 = 1,                // 8-bit grey, blank black
  kPixelGray16 = 2,               // 16-bit grey, blank black
  kPixelCMYK32 = 3,               // 8-bit C M Y K, blank no ink
  kPixelRGBSkipFirst = 4,         // X R G B, blank all bytes 255
  kPixelRGBSkipFirstZero = 5,     // X R G B, blank 00 FF FF FF
  kPixelRGB32NoContextWhite = 6,  // 32 bits without a context, blank FF FF FF 00
  kPixelARGBPremultiplied = 7,    // A R G B premultiplied, blank transparent
  kPixelRGB32NoContext = 8,       // 32 bits without a context, blank 0
  kPixelGray8White = 9,           // 8-bit grey, blank white
  kPixelGray16White = 10,         // 16-bit grey, blank white
  kPixelAlpha8 = 11,              // 8-bit alpha only, blank transparent
  kPixelGrayAlpha8 = 12,          // grey, alpha (premultiplied), blank transparent
  kPixelGrayAlpha16 = 13,         // 16-bit grey, 16-bit alpha (premultiplied), blank transparent
};

// The kinds of world a caller asks for (each chooses a format).
enum : int32_t {
  kWorldOpaqueRGB = 2,          // format 4
  kWorldOpaqueRGBSkipZero = 3,  // format 5
  kWorldPremultipliedRGB = 4,   // format 7
  kWorldGray8Black = 5,         // format 1
  kWorldGray8White = 6,         // format 9
  kWorldGray16Black = 7,        // format 2
  kWorldGray16White = 8,        // format 10
  kWorldAlpha8 = 9,             // format 11
  kWorldGrayAlpha8 = 10,        // format 12
  kWorldGrayAlpha16 = 11,       // format 13
  // any other kind: format 3 (CMYK)
};

// The format, bytes per pixel and slack bytes of a world kind.
struct WorldKindLayout {
  int32_t format;
  int32_t bytesPerPixel;
  int32_t slack;
};
WorldKindLayout GetWorldKindLayout(int32_t kind);
// Bits per pixel of a format: 8, 16 or 32 (32 outside 1..13).
int32_t GetPixelFormatBits(int32_t format);
// The 32-bit blank pattern of a format (0xFFFFFFFF outside 1..13), stored
// little-endian and repeated over the pixels.
uint32_t GetPixelFormatBlank(int32_t format);

// The grey a grey world keeps of a pixel drawn as the host word 0xXXRRGGBB
// (0.30 R + 0.59 G + 0.11 B in 1/256 steps; a grey pixel keeps its value).
// 16-bit grey worlds hold it times 257.
inline uint32_t WorldGreyOfHostWord(uint32_t word) {
  return ((word >> 16 & 255) * 77 + (word >> 8 & 255) * 151 + (word & 255) * 28) >> 8;
}

// Direct access to the pixels of a world, valid while the world lives.
struct xPixelBufferInfo {
  void* data = nullptr;
  int32_t bitsPerPixel = 0;
  int32_t rowBytes = 0;
  int32_t rows = 0;
  IntRect bounds;
  int32_t format = 0;
};

class u_XGWorld;

// A drawing context over a world (see the file comment). Made by
// u_XGWorld::CreateContext and ended by u_XGWorld::ReleaseContext, which
// brings what was drawn into the world's pixels. The world must outlive it
// and must not be touched directly while it is open.
class u_XGWorldContext {
 public:
  ~u_XGWorldContext();
  u_XGWorldContext(const u_XGWorldContext&) = delete;
  u_XGWorldContext& operator=(const u_XGWorldContext&) = delete;

  host::GraphicsContext* GetGraphics() { return itsGraphics.get(); }
  u_XGWorld* GetWorld() const { return itsWorld; }
  // Brings what was drawn so far into the world's pixels (the release does
  // it too).
  void Commit();

 private:
  friend class u_XGWorld;
  u_XGWorldContext() = default;

  u_XGWorld* itsWorld = nullptr;
  std::unique_ptr<host::Bitmap> itsBitmap;
  std::unique_ptr<host::GraphicsContext> itsGraphics;
};

class u_XGWorld {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // By size: bounds {0, 0, trunc(height x scale), trunc(width x scale)}.
  // Each constructor blanks the pixels and throws the int 'nilP' when the
  // buffer cannot be had (the world then holds none).
  u_XGWorld(int32_t width, int32_t height, int32_t kind, bool slack, double scale);
  // By rectangle: bounds = rect, scale 1.
  u_XGWorld(const IntRect& rect, int32_t kind, bool slack);
  // By rectangle, the pixels left as the allocator gives them: the caller
  // blanks them (for a large world, on several threads at once).
  struct Uncleared {};
  u_XGWorld(const IntRect& rect, int32_t kind, bool slack, Uncleared);
  // Copy: the source's row bytes, format, bounds and scale; with pixels,
  // mode 1 duplicates them, mode 2 gives a blank buffer of the same length,
  // any other mode none. A null source gives the empty world.
  u_XGWorld(const u_XGWorld* source, int32_t mode);
  u_XGWorld(const u_XGWorld&) = delete;
  u_XGWorld& operator=(const u_XGWorld&) = delete;
  // Frees the buffer and returns to the empty state.
  virtual ~u_XGWorld();

  // The world becomes what u_XGWorld(width, height, kind, slack, scale)
  // makes (its bounds, row bytes, format and scale, blank, the block's
  // length that of the new pixels) over the block it has, when the new
  // pixels and slack fit in it and take at least a quarter of it; the kept
  // bitmap is drawn again at the new size over its own memory on the same
  // terms. Nothing drawn before shows. False, and the world unchanged,
  // otherwise (the caller then makes a new world). No context may be open
  // over the world, and no pixel pointer taken from it is kept across.
  bool ReuseFor(int32_t width, int32_t height, int32_t kind, bool slack, double scale);

  // Every row byte of every row set to the format's blank pattern.
  void ClearToBlank();
  void GetBounds(IntRect* out) const;
  // A context over the world (owned by the caller); null for the formats
  // without a context (6, 8), formats outside 1..13, a world without pixels
  // or sides the drawing layer cannot hold. The space tags what is drawn;
  // without one, the device space of the format.
  u_XGWorldContext* CreateContext(const XColorSpace* space);
  // Ends the context (the pixels come back into its world) and sets the
  // variable to null; nothing for a null variable or context.
  static void ReleaseContext(u_XGWorldContext** context);
  // A snapshot of the current pixels; no picture where CreateContext gives
  // no context.
  host::Image CreateImage(const XColorSpace* space) const;
  // The snapshot (without a space) encoded as an image file of the type
  // (EncodeCGImageToData); null without a type or a snapshot.
  SizedBlock EncodeToData(const char* type, double dpi) const;
  void GetPixelInfo(xPixelBufferInfo* info);
  void EndPixelAccess(xPixelBufferInfo* info);
  // 32-bit worlds: the three colour bytes of every pixel become
  // trunc(0.3 b1 + 0.59 b2 + 0.11 b3); the first byte stays.
  void ConvertToGray();

  int32_t GetWidth() const { return itsBounds.right - itsBounds.left; }
  int32_t GetRows() const { return itsBounds.bottom - itsBounds.top; }
  int32_t GetFormat() const { return itsFormat; }
  int32_t GetRowBytes() const { return itsRowBytes; }
  double GetScale() const { return itsScale; }
  bool HasPixels() const { return itsPixels != nullptr; }
  uint8_t* GetPixels() {
    BringPixelsIn();
    ForgetBlank();
    return static_cast<uint8_t*>(itsPixels);
  }
  const uint8_t* GetPixels() const {
    BringPixelsIn();
    return static_cast<const uint8_t*>(itsPixels);
  }
  // Whether the world has its pixels, as 32-bit words a context's bitmap
  // holds byte swapped (skip or alpha byte first, then red, green, blue).
  bool HasWordLayout() const;
  // A premultiplied world's pixels as the host's premultiplied words
  // (0xAARRGGBB), a row at a time from the top: straight from the last
  // context's bitmap while it holds them (the buffer is not brought up to
  // date for it), else converted from the buffer. False, with no call, for
  // another format or a world without its pixels.
  bool ReadHostWordRows(const std::function<void(int32_t row, const uint32_t* words)>& read) const;
  // Hands the pixel block to the caller, who owns it from then on; the
  // world keeps its sizes and has no pixels.
  SizedBlock TakePixels() {
    BringPixelsIn();
    ForgetBlank();
    SizedBlock block = itsPixels;
    itsPixels = nullptr;
    itsRoom = 0;
    return block;
  }

 private:
  friend class u_XGWorldContext;
  void Allocate(int32_t kind, bool slack, bool clear = true);
  // The world's pixels into the host bitmap (which has the world's size),
  // and back (only the pixels that differ from what the world would give).
  void CopyToBitmap(host::Bitmap* bitmap) const;
  void CopyFromBitmap(const host::Bitmap* bitmap);
  // forContext: the kept bitmap may be taken (it then leaves the world).
  std::unique_ptr<host::Bitmap> MakeBitmap(const XColorSpace* space, bool forContext) const;
  // The kept bitmap's pixels into the buffer when it holds them.
  // Threads that read or write rows of their own at once may each call
  // it: the first brings the bytes in under the world's lock, the others
  // wait for it.
  void BringPixelsIn() const {
    if (itsKeptHoldsPixels.load(std::memory_order_acquire) || itsBlankPending.load(std::memory_order_acquire))
      BringKeptPixelsIn();
  }
  void BringKeptPixelsIn() const;
  void ForgetBlank() {
    if (itsKnownBlank.load(std::memory_order_relaxed)) itsKnownBlank.store(false, std::memory_order_relaxed);
  }
  // The bytes a clear writes (0 without a buffer), and writing them.
  int64_t BlankLength() const;
  void FillBlank(int64_t length);
  // CopyFromBitmap's rows, with the buffer's bytes up to date.
  void CopyRowsFromBitmap(const host::Bitmap* bitmap);
  // An ended context's bitmap back to the world (its drawing with it).
  void TakeBackBitmap(std::unique_ptr<host::Bitmap> bitmap);
  uint8_t* Bytes() const { return static_cast<uint8_t*>(itsPixels); }

  SizedBlock itsPixels = nullptr;
  // The bytes the block was made with (its first length and slack): a
  // reused world may use less of it.
  int64_t itsRoom = 0;
  int32_t itsRowBytes = 0;
  int32_t itsFormat = kPixelRGBSkipFirstZero;
  IntRect itsBounds;
  double itsScale = 1;
  // The last context's bitmap, and whether it holds the world's current
  // pixels (the buffer's bytes are then stale).
  mutable std::unique_ptr<host::Bitmap> itsKeptBitmap;
  mutable std::atomic<bool> itsKeptHoldsPixels{false};
  // The buffer is blank: cleared, and not handed out or drawn into since.
  std::atomic<bool> itsKnownBlank{false};
  // A new buffer's blank is not written yet (BringPixelsIn writes it).
  mutable std::atomic<bool> itsBlankPending{false};
  mutable std::mutex itsSyncLock;
};
