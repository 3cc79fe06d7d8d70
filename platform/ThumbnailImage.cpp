/*
 * Keeps one thumbnail image with a staleness value, behind a lock, and fills it from another
 * thumbnail, an offscreen world or a file. New images from worlds and files pass through SetImage,
 * which clears the old one first. The image itself is touched only under the lock, while the two
 * atomics let HasImage and IsStale answer without it. Writing encodes the image to a block, then
 * replaces the target file through XFileReplacer.
 */
#include "platform/ThumbnailImage.h"

#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "platform/ImageFiles.h"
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
  // An empty image leaves the cleared state, with staleness 1, and the stale argument is ignored.
  if (!image) return;
  XThreadLockerScope lock(itsLock);
  itsImage = image;
  itsStale.store(stale, std::memory_order_release);
  // Stored after the staleness: the release and acquire pair ensures that a thread seeing true
  // from HasImage also sees the staleness written with it, or a later one.
  itsHasImage.store(true, std::memory_order_release);
}

void XThumbnailCGImage::SetFromSource(const XThumbnailCGImage* other) {
  if (other == nullptr || other == this) return;
  int32_t stale = 1;
  // CopyImage releases the other object's lock before this one's is taken. Two thumbnails copying
  // from each other therefore never hold both locks at once, which could deadlock.
  const host::Image image = other->CopyImage(&stale);
  Clear();
  XThreadLockerScope lock(itsLock);
  itsImage = image;
  itsStale.store(stale, std::memory_order_release);
  itsHasImage.store(static_cast<bool>(image), std::memory_order_release);
}

// Image and staleness are read under one lock, so they belong together; separate calls to IsStale
// and CopyImage could straddle a change.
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

// The answer may be outdated as soon as it returns. Code that needs the image should test the
// result of CopyImage, GetSize or DrawInRect instead.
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

// Mode 1 reads the whole file and decompresses it before decoding; mode 0 decodes the file
// directly; other modes fail. The present image is replaced only after a successful decode, so
// every false return leaves it in place.
bool XThumbnailCGImage::ReadFromFile(const CFileSystemObject* file, uint32_t typeCode, int32_t mode) {
  if (file == nullptr || !file->Exists()) return false;
  host::Image image;
  if (mode == 1) {
    SizedBlock packed = nullptr;
    try {
      CDataFile data(file);
      packed = data.ReadAll();
      data.Close();
    } catch (...) {
      packed = nullptr;
    }
    if (packed == nullptr) return false;
    SizedBlock bytes = DecompressBlock(packed, true, 0, 0);
    DisposeBlock(packed);
    if (bytes == nullptr) return false;
    image = CreateCGImageFromData(bytes, typeCode, 0);
    DisposeBlock(bytes);
  } else if (mode == 0) {
    image = CreateCGImageFromFile(file, typeCode, nullptr);
  } else {
    return false;
  }
  if (!image) return false;
  SetImage(image, 0);
  return true;
}

bool XThumbnailCGImage::WriteToFile(const CFileSystemObject* file, const char* type, int32_t mode) {
  if (file == nullptr) return false;
  // Clear also sets the staleness, so writing a cleared thumbnail removes the existing file.
  if (IsStale()) {
    // What the old file shows is out of date.
    CFileSystemObject old(*file);
    if (old.Exists()) old.Delete(false);
    return false;
  }
  // Encoded before the file is touched: a failure keeps the old file.
  SizedBlock block = EncodeImage(type, mode);
  if (block == nullptr) return false;
  XFileReplacer replacer;
  replacer.SetTarget(file, nullptr);
  XFileReader writer;
  bool written = false;
  if (replacer.BeginWrite(&writer, true, true)) {
    try {
      writer.WriteBytes(block, GetBlockSize(block));
      writer.Truncate();
      written = true;
    } catch (...) {
      written = false;
    }
    // FinishWrite stands left of the && so that it runs after a failed write too, being told of
    // the failure through its first argument.
    written = replacer.FinishWrite(written, true, nullptr) && written;
  }
  DisposeBlock(block);
  return written;
}

// A given type decides the format and mode is ignored. Without one, mode 1 yields plain BMP data
// and mode 2 the same data compressed, the form ReadFromFile unpacks in its own mode 1. The caller
// disposes of the returned block.
SizedBlock XThumbnailCGImage::EncodeImage(const char* type, int32_t mode) const {
  XThreadLockerScope lock(itsLock);
  if (!itsImage) return nullptr;
  if (type != nullptr) return EncodeCGImageToData(itsImage, type, 0);
  if (mode != 1 && mode != 2) return nullptr;
  SizedBlock bmp = CGImageToBMPData(itsImage);
  if (mode == 1 || bmp == nullptr) return bmp;
  SizedBlock packed = CompressBlock(bmp, GetBlockSize(bmp), true, 3);
  DisposeBlock(bmp);
  return packed;
}
