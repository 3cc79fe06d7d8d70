/*
 * Reads a placed picture's file into raw sample buffers and turns those into the grey ink-density
 * pixels the rest of the image class works on. A file reference is located, classified by kind and
 * handed to a matching reader, which fills the data buffers. DecodePixels then derives pixels,
 * transparency, levels and preview from them. Copying an image or loading it from a record
 * restores the buffers first and goes back to the file when there are none. A per-thread entry
 * carries decoded samples from classification to reading, provided both happen inside one
 * KeepDecoded scope.
 */
#include "images/PlacedImage.h"

#include "images/ScreenPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "elements/ElementDifference.h"
#include "foundation/AppServices.h"
#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"
#include "host/ImageSamples.h"
#include "host/PngImage.h"
#include "images/ImageTransferRecord.h"
#include "images/PlacedPDF.h"
#include "images/TIFFReader.h"

SPIRELLE_REGISTER_CLASS(XImage, XImageCommon)

namespace {

// The largest image file the system reader takes in (the decoders bound
// the picture itself).
constexpr int64_t kMaxImageFileBytes = int64_t(1) << 31;

// A block freed with the scope unless handed on.
struct ScopedBlock {
  SizedBlock block = nullptr;
  ScopedBlock() = default;
  explicit ScopedBlock(SizedBlock b) : block(b) {}
  ~ScopedBlock() { DisposeBlock(block); }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
  // Hands the block to the caller and clears the member, so the destructor no longer frees what
  // now belongs to someone else.
  SizedBlock Release() {
    SizedBlock b = block;
    block = nullptr;
    return b;
  }
};

// A copy of length bytes of the block (+3 bytes of slack), or none.
SizedBlock CopyData(const void* source, int64_t length, int64_t available) {
  // The length must fit both the general limit and the bytes really available, since the memcpy
  // below trusts it. An empty or refused source gives null, which callers treat as no data.
  if (source == nullptr || length <= 0 || length > kMaxImageDataLength || length > available) return nullptr;
  SizedBlock copy = NewBlock(length, 3);
  if (copy != nullptr) std::memcpy(copy, source, size_t(length));
  return copy;
}

// A copy of exactly length bytes (the record's form), or none.
SizedBlock ExactCopy(const void* source, int64_t length) {
  // The available length comes from GetBlockSize, so source has to be the start of a block and not
  // a pointer into one.
  if (source == nullptr || length <= 0 || length > GetBlockSize(source)) return nullptr;
  return DuplicateBlock(source, length);
}

bool Sized(const CFileSystemObject* file) { return file != nullptr && !file->IsEmpty(); }

// The placed file found again from its stored paths (it may have moved
// back since the document was opened): whether it exists now.
bool FindFile(XFolderInfo* file) { return Sized(file) && file->Locate() == 0 && file->Exists(); }

// The target side of an image side at scale e, or -1 outside the limits.
bool TargetSize(int64_t width, int64_t height, double scale, int32_t* w, int32_t* h) {
  // Scale is file resolution over wanted resolution: 3000 pixels at 300 dpi wanted at 150 give
  // scale 2 and a side of 1500. The range is tested on the doubles before rounding, so a zero
  // scale or a huge side never reaches the conversion to int32_t.
  const double tw = double(width) / scale, th = double(height) / scale;
  if (!std::isfinite(tw) || !std::isfinite(th) || tw > kMaxPDFPageSide + 1 || th > kMaxPDFPageSide + 1) return false;
  *w = RoundToInt(tw);
  *h = RoundToInt(th);
  // The rounded sides are tested again, because a value within the extra 1 allowed above can still
  // round past the limit, and a tiny one can round to 0. The product is formed in 64 bits so that
  // it cannot wrap.
  return *w >= 1 && *h >= 1 && *w <= kMaxPDFPageSide && *h <= kMaxPDFPageSide &&
         int64_t(*w) * int64_t(*h) <= host::kMaxImagePixels;
}

// The sample of bits bits at bit position bit of a row of rowBytes bytes,
// bits counted from the least significant bit of little-endian words.
uint32_t SampleLE(const uint8_t* row, int64_t rowBytes, int64_t bit, int32_t bits) {
  // Five bytes are gathered because a 32-bit sample may start at bit 7 of a byte and so spans 39
  // bits. Bytes past the row's end count as zero. For example, the 4-bit sample at bit 4 comes
  // from byte 0 shifted right by 4, its high half.
  const int64_t byte = bit >> 3;
  uint64_t word = 0;
  for (int k = 0; k < 5 && byte + k < rowBytes; ++k) word |= uint64_t(row[byte + k]) << (8 * k);
  word >>= (bit & 7);
  return uint32_t(word & ((uint64_t(1) << bits) - 1));
}

// Whether a buffer of length bytes, rowBytes apart, holds rows of columns
// samples of pixelSize bits.
bool BufferHolds(const void* buffer, int64_t length, int64_t rowBytes, int32_t pixelSize, int64_t columns,
                 int64_t rows) {
  // The upper limit of 32 bits matches what SampleLE can gather in one call.
  if (buffer == nullptr || length <= 0 || rowBytes <= 0 || pixelSize <= 0 || pixelSize > 32) return false;
  // A row's bits are rounded up to whole bytes: 10 columns of 1 bit need (10 + 7) / 8 = 2 bytes.
  if ((columns * pixelSize + 7) / 8 > rowBytes) return false;
  // The stated length has to cover the rows and the block has to cover the stated length, so a
  // wrong length in a record cannot lead to reads past the block.
  return rows * rowBytes <= length && length <= GetBlockSize(buffer);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

XImage::XImage() {
  Levels = kPlacedImageLevels;
  AutoLevels = kAutoLevelsEven;
  XImage::ResetImageData();
  SetType(kKindImage);
}

XImage::~XImage() {
  // The image owns both its file buffers and imageFile, so a pointer stored in either must not be
  // shared with another image.
  FreeFileBuffers();
  delete imageFile;
  imageFile = nullptr;
}

void XImage::InitAsImage() {
  Levels = kPlacedImageLevels;
  AutoLevels = kAutoLevelsEven;
  // The pointers are overwritten without being freed, so this may be called only while the object
  // owns no file and no buffers.
  imageFile = nullptr;
  data.dataBuffer = nullptr;
  data.dataBufferLength = 0;
  data.dataAlphaBuffer = nullptr;
  data.dataAlphaBufferLength = 0;
  ResetImageData();
  SetType(kKindImage);
}

int32_t XImage::GetAutoFillKind() const { return 2; }

void XImage::ResetImageData() {
  // Readers that replace an image's contents call FreeFileBuffers before this and fill in the new
  // fields after it.
  XImageCommon::ResetImageData();
  data.ResetDataFields();
}

void XImage::FreeFileBuffers() { data.FreeFileBuffers(); }

bool XImage::IsPlacedImage() const { return true; }

// ---------------------------------------------------------------------------
// Classification and reading

SizedBlock ReadRegularFile(const CFileSystemObject* file, int64_t maxBytes) {
  FileURL url;
  // The check for a regular file comes before anything is opened, so a pipe or device is turned
  // away without blocking.
  if (!IsRegularFile(file) || file->CopyURL(&url) != 0) return nullptr;
  std::error_code error;
  const std::filesystem::path path(url);
  // The size is asked of the file system first, so an empty or oversized file is refused before
  // its bytes are loaded. The error_code form reports failure without throwing.
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > uintmax_t(maxBytes)) return nullptr;
  try {
    // An exception from opening or reading ends as a null result, like the other failures. The
    // block returned belongs to the caller.
    CDataFile dataFile(file);
    if (dataFile.Open(1) != 0) return nullptr;
    SizedBlock block = dataFile.ReadAll();
    dataFile.Close();
    return block;
  } catch (...) {
    return nullptr;
  }
}

namespace {

// Classifying a picture decodes it (the host tells a readable picture by
// decoding it); when the file is read right after, within a KeepDecoded
// scope on the same thread, the reader takes those samples instead of
// decoding the same bytes again. The entry names the file by its path,
// length, date and the decoder's kind, and is dropped when the scope ends.
struct DecodedEntry {
  // keeping says that a KeepDecoded scope is open on this thread; held says that samples and the
  // fields identifying their file are valid.
  bool keeping = false;
  bool held = false;
  std::string path;
  uintmax_t size = 0;
  std::filesystem::file_time_type date;
  host::ImageFileKind kind = host::ImageFileKind::kUnknown;
  host::DecodedSamples samples;
};
// One entry per thread needs no lock, but samples kept by one thread are not found by a read on
// another.
thread_local DecodedEntry tDecoded;

class KeepDecoded {
 public:
  // Scopes may nest: an inner one finds keeping already true and restores it on leaving, so the
  // samples are dropped only when the outermost scope ends.
  KeepDecoded() : itsOuter(tDecoded.keeping) { tDecoded.keeping = true; }
  ~KeepDecoded() {
    tDecoded.keeping = itsOuter;
    if (!itsOuter) {
      tDecoded.held = false;
      tDecoded.samples = host::DecodedSamples{};
    }
  }
  KeepDecoded(const KeepDecoded&) = delete;
  KeepDecoded& operator=(const KeepDecoded&) = delete;

 private:
  bool itsOuter;
};

// The file's path, length and date; false when it has none.
bool FileIdentity(const CFileSystemObject* file, std::string* path, uintmax_t* size,
                  std::filesystem::file_time_type* date) {
  // The outputs are written as each step succeeds, so after a false result they may be partly
  // filled and must not be used.
  FileURL url;
  if (file == nullptr || file->CopyURL(&url) != 0 || url.empty()) return false;
  std::error_code error;
  *size = std::filesystem::file_size(std::filesystem::path(url), error);
  if (error) return false;
  *date = std::filesystem::last_write_time(std::filesystem::path(url), error);
  if (error) return false;
  *path = url;
  return true;
}

bool DecodeFileSamplesOnce(const CFileSystemObject* file, uint32_t kind, host::DecodedSamples* out);

// The decoder a kind asks for: JPEG and PNG by name, every other kind by
// what the bytes start as.
host::ImageFileKind HostKindOf(uint32_t kind) {
  if (kind == kImageKindJPEG) return host::ImageFileKind::kJPEG;
  if (kind == kImageKindPNG) return host::ImageFileKind::kPNG;
  // Classification passes the file's type code and the reader passes kImageKindPicture; both end
  // up here as kUnknown, so the kept samples still match at the read.
  return host::ImageFileKind::kUnknown;
}

// The host decodes a regular file's bytes into samples, or hands over the
// samples its classification kept. A classification (keep) within a
// KeepDecoded scope leaves the samples in the entry and only their size in
// out.
bool DecodeFileSamples(const CFileSystemObject* file, uint32_t kind, host::DecodedSamples* out, bool keep = false) {
  // Without an open scope nothing would drop kept samples, so the file is simply decoded.
  if (!tDecoded.keeping) return DecodeFileSamplesOnce(file, kind, out);
  std::string path;
  uintmax_t size = 0;
  std::filesystem::file_time_type date;
  // The identity is taken before decoding, so a file whose length or date changes meanwhile no
  // longer matches the entry at the later read.
  const bool known = FileIdentity(file, &path, &size, &date);
  if (known && tDecoded.held && tDecoded.path == path && tDecoded.size == size && tDecoded.date == date &&
      tDecoded.kind == HostKindOf(kind)) {
    *out = std::move(tDecoded.samples);
    // The samples were moved out, so the entry is spent: a second read in the same scope decodes
    // the file again.
    tDecoded.held = false;
    tDecoded.samples = host::DecodedSamples{};
    return true;
  }
  const bool decoded = DecodeFileSamplesOnce(file, kind, out);
  // A file whose identity could not be read is not kept; its samples stay in out.
  if (decoded && known && keep) {
    tDecoded.held = true;
    tDecoded.path = path;
    tDecoded.size = size;
    tDecoded.date = date;
    tDecoded.kind = HostKindOf(kind);
    tDecoded.samples = std::move(*out);
    *out = host::DecodedSamples{};
    // Width and height are put back because ClassifyImageFile tests them to decide whether the
    // picture is readable.
    out->width = tDecoded.samples.width;
    out->height = tDecoded.samples.height;
  }
  return decoded;
}

bool DecodeFileSamplesOnce(const CFileSystemObject* file, uint32_t kind, host::DecodedSamples* out) {
  // The size limit covers the encoded file. The bytes are freed on return, when the samples no
  // longer need them.
  ScopedBlock bytes(ReadRegularFile(file, kMaxImageFileBytes));
  if (bytes.block == nullptr) return false;
  const host::ImageFileKind hostKind = HostKindOf(kind);
  return host::DecodeImageSamples(static_cast<const uint8_t*>(bytes.block), size_t(GetBlockSize(bytes.block)),
                                  hostKind, out);
}

}  // namespace

bool IsRegularFile(const CFileSystemObject* file) {
  FileURL url;
  if (!Sized(file) || file->CopyURL(&url) != 0 || url.empty()) return false;
  std::error_code error;
  // The test follows symbolic links, so a link to a regular file passes while a link to a device
  // does not.
  return std::filesystem::is_regular_file(std::filesystem::path(url), error) && !error;
}

uint32_t ClassifyImageFile(const CFileSystemObject* file) {
  // Only regular files are opened: a FIFO or device named by a document
  // would block every reader.
  if (!Sized(file) || !file->Exists() || !IsRegularFile(file)) return kImageKindUnknown;
  // BeginAccess and EndAccess need a non-const object. A refused access is only reported, and the
  // tests below still run and decide the kind.
  auto* object = const_cast<CFileSystemObject*>(file);
  if (!object->BeginAccess()) DebugMessage(nullptr, 0, 0);
  const uint32_t type = GetFileTypeCode(file);
  uint32_t kind;
  host::DecodedSamples samples;
  // The order matters: the native type is taken from the type code alone, then the PDF and TIFF
  // tests run, and the full decode comes last so that files recognised earlier are spared it.
  if (type == kImageKindNative) {
    kind = kImageKindNative;
  } else if (IsPDFFile(file)) {
    kind = kImageKindPDF;
  } else if (IsReadableTIFFFile(file)) {
    kind = kImageKindTIFF;
  } else if (DecodeFileSamples(file, type, &samples, true) && samples.width > 0 && samples.height > 0) {
    // A JPEG or PNG type code is kept once the picture decodes; a picture with another type code
    // becomes the general kind, which is later decoded by its leading bytes.
    kind = (type == kImageKindJPEG || type == kImageKindPNG) ? type : kImageKindPicture;
  } else {
    // A file typed as TIFF or PDF that failed its own test above is reported as unknown. Other
    // type codes are returned as they came.
    kind = (type == kImageKindTIFF || type == kImageKindPDF) ? kImageKindUnknown : type;
  }
  object->EndAccess();
  return kind;
}

int32_t ReadImageFileByKind(XImage* image, uint32_t kind, bool takeFileResolution) {
  if (image == nullptr) return -1;
  switch (kind) {
    case kImageKindPicture:
    case kImageKindJPEG:
    case kImageKindPNG:
      return ReadSystemImageFile(image, kind, takeFileResolution);
    case kImageKindPDF:
      return ReadPDFPageImage(image);
    case kImageKindTIFF: {
      // The TIFF reader fills only the data buffers as far as this caller relies on it, so the
      // pixels are made here; ReadSystemImageFile calls DecodePixels itself.
      const int32_t result = ReadTIFFImage(image, &image->data, image->imageFile, takeFileResolution);
      if (result != 0) return result;
      image->DecodePixels();
      return 0;
    }
    default:
      // Kinds without a reader, such as native or unknown, count as success and leave the image as
      // it is, so 0 does not prove that there are pixels.
      return 0;
  }
}

namespace {

// The area resampling one target row at a time: row(ty, values) receives
// each finished row of targetWidth means.
template <typename RowSink>
void AreaResampleRows(const uint16_t* source, int32_t width, int32_t height, int32_t targetWidth, int32_t targetHeight,
                      RowSink&& rowSink) {
  // Each target pixel averages the source rectangle it covers, with partly covered columns and
  // rows weighted by their share. For 5 columns to 2 the step is 2.5: the first target column
  // takes weights 1, 1, 0.5 and the second 0.5, 1, 1. Enlarging works too, with steps below 1. The
  // sides must be at least 1.
  const double xStep = double(width) / targetWidth, yStep = double(height) / targetHeight;
  // The source columns each target column covers, with their weights.
  std::vector<int32_t> firstColumn(size_t(targetWidth) + 1);
  std::vector<double> weights;
  // Column tx owns the weights from weightStart[tx] up to weightStart[tx + 1]; the extra last
  // entry closes the range of the final column.
  std::vector<size_t> weightStart(size_t(targetWidth) + 1);
  for (int32_t tx = 0; tx < targetWidth; ++tx) {
    const double x0 = tx * xStep, x1 = std::min(double(width), x0 + xStep);
    // The limit keeps the first column inside the row even if rounding pushes the last start up to
    // width.
    int32_t sx = std::min(width - 1, int32_t(std::floor(x0)));
    firstColumn[size_t(tx)] = sx;
    weightStart[size_t(tx)] = weights.size();
    for (; sx < width && sx < x1; ++sx) {
      const double w = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
      weights.push_back(std::max(0.0, w));
    }
  }
  weightStart[size_t(targetWidth)] = weights.size();
  const double area = xStep * yStep;
  const double* weight = weights.data();
  const size_t* start = weightStart.data();
  const int32_t* first = firstColumn.data();
  // Every target column covering the same number of source columns (2 when
  // halving) lets the row loop run without the per-column span.
  size_t span = targetWidth > 0 ? weightStart[1] - weightStart[0] : 0;
  // A single differing count sets span to 0 and selects the general loop. Going from 5 columns to
  // 3, the first target column touches 2 source columns and the second 3, so span becomes 0.
  for (int32_t tx = 1; tx < targetWidth && span != 0; ++tx)
    if (weightStart[size_t(tx) + 1] - weightStart[size_t(tx)] != span) span = 0;
  // Target rows depend on their source rows alone: row jobs on the pool, each
  // with its own row of sums.
  auto rowsFrom = [&](int64_t firstRow, int64_t endRow, int32_t) {
    // The sums are local to the job, so jobs running side by side share only data they read.
    std::vector<double> row(static_cast<size_t>(targetWidth));
    for (int32_t ty = int32_t(firstRow); ty < int32_t(endRow); ++ty) {
      const double y0 = ty * yStep, y1 = std::min(double(height), y0 + yStep);
      std::fill(row.begin(), row.end(), 0.0);
      // Rows are weighted like columns; wy is the share of source row sy that lies within this
      // target row.
      for (int32_t sy = std::min(height - 1, int32_t(std::floor(y0))); sy < height && sy < y1; ++sy) {
        const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
        if (wy <= 0) continue;
        const uint16_t* line = source + size_t(sy) * size_t(width);
        double* out = row.data();
        if (span == 2) {  // halving: the same sums, unrolled
          for (int32_t tx = 0; tx < targetWidth; ++tx) {
            const uint16_t* at = line + first[tx];
            // With two weights for each target column, those of column tx start at 2 * tx, so
            // weightStart is not needed. Other ratios can get here too, such as 3 columns to 2
            // with weights 1, 0.5 and 0.5, 1.
            const double* w = weight + 2 * size_t(tx);
            double sum = 0;
            sum += w[0] * at[0];
            sum += w[1] * at[1];
            out[tx] += wy * sum;
          }
          continue;
        }
        for (int32_t tx = 0; tx < targetWidth; ++tx) {
          double sum = 0;
          const uint16_t* at = line + first[tx];
          const size_t k0 = start[tx], k1 = start[tx + 1];
          for (size_t k = k0; k < k1; ++k) sum += weight[k] * at[k - k0];
          out[tx] += wy * sum;
        }
      }
      // Dividing by the covered area turns the sum into a mean: halving both ways, values 10, 20,
      // 30 and 40 sum to 100, and 100 / 4 is 25.
      for (int32_t tx = 0; tx < targetWidth; ++tx) row[size_t(tx)] /= area;
      // The sink may run on several threads and in no fixed row order, so it must write only to
      // row ty. The values are overwritten by the next row and have to be used or copied during
      // the call.
      rowSink(ty, static_cast<const double*>(row.data()));
    }
  };
  bool failed = false;
  // The second argument is 2^18 divided by the source width, but at least 1: 256 for a width of
  // 1024.
  RunScreenRowJobs(targetHeight, std::max<int64_t>(1, (int64_t(1) << 18) / std::max(1, width)), rowsFrom,
                   &failed);
  // If the jobs failed, the whole range runs again on this thread. Each row is computed afresh, so
  // a row already delivered is just written twice; a sink has to allow that.
  if (failed) rowsFrom(0, targetHeight, 0);
}

}  // namespace

void AreaResample(const uint16_t* source, int32_t width, int32_t height, double* target, int32_t targetWidth,
                  int32_t targetHeight) {
  // The target must have room for targetWidth x targetHeight doubles, stored row after row without
  // gaps.
  AreaResampleRows(source, width, height, targetWidth, targetHeight, [&](int32_t ty, const double* row) {
    std::copy(row, row + targetWidth, target + size_t(ty) * size_t(targetWidth));
  });
}

int32_t ReadSystemImageFile(XImage* image, uint32_t kind, bool takeFileResolution) {
  if (image == nullptr || !Sized(image->imageFile)) return -1;
  host::DecodedSamples samples;
  auto* file = image->imageFile;
  if (!file->BeginAccess()) DebugMessage(nullptr, 0, 0);
  // Inside a KeepDecoded scope this takes over the samples that classification left behind, if the
  // file still matches.
  const bool decoded = DecodeFileSamples(file, kind, &samples);
  file->EndAccess();
  if (!decoded) {
    DebugMessage(nullptr, 0, 0);
    return -1;
  }
  // One resolution serves both directions, the larger of the two given.
  double dpi = std::max(samples.dpiX, samples.dpiY);
  if (dpi > 0) {
    image->OriginalResolution = dpi;
    // The file's resolution replaces the image's own only on request or when none is set yet.
    if (takeFileResolution || !(image->Resolution > 0)) image->Resolution = dpi;
  } else {
    // -1 records that the file names no resolution; the default then stands in for the scale
    // alone.
    image->OriginalResolution = -1;
    dpi = kDefaultImageResolution;
  }
  const double resolution = image->Resolution > 0 ? image->Resolution : kDefaultImageResolution;
  const double scale = dpi / resolution;
  int32_t w = 0, h = 0;
  if (!TargetSize(samples.width, samples.height, scale, &w, &h)) return -1;

  // The picture laid on white, resampled, then turned into ink densities.
  const bool wide = samples.bits == 16;
  const uint32_t full = wide ? 65535 : 255;
  const size_t count = samples.gray.size();
  const bool withAlpha = !samples.alpha.empty();
  if (withAlpha) {
    for (size_t p = 0; p < count; ++p) {
      const uint32_t a = samples.alpha[p];
      // Lays the grey value on white by its coverage, with 127 added to round to the nearest. Grey
      // 100 at coverage 128 gives (12800 + 32385 + 127) / 255 = 177. Even 65535 x 255 fits in 32
      // bits.
      samples.gray[p] = uint16_t((samples.gray[p] * a + full * (255 - a) + 127) / 255);
    }
  }
  const int32_t rowBytes = wide ? 2 * w : w;
  // Every byte of the densities is written below; the transparency stays
  // cleared (opaque) unless the file has coverage.
  ScopedBlock buffer(NewBlock(int64_t(rowBytes) * h, 3));
  ScopedBlock alpha(NewClearedBlock(int64_t(w) * h, 3));
  // Until this point the image's buffers and pixels are untouched, so a failure keeps the old
  // picture, although the resolutions set above stay changed. A block that was obtained is freed
  // by its ScopedBlock.
  if (buffer.block == nullptr || alpha.block == nullptr) return -1;
  auto* bytes = static_cast<uint8_t*>(buffer.block);
  AreaResampleRows(samples.gray.data(), samples.width, samples.height, w, h, [&](int32_t ty, const double* row) {
    uint8_t* out = bytes + size_t(ty) * size_t(rowBytes);
    for (int32_t x = 0; x < w; ++x) {
      // Rounds the mean and inverts it, as densities count ink: white 255 becomes 0, and a mean of
      // 177.2 becomes 255 - 177 = 78. The limit keeps the subtraction from wrapping below zero.
      const uint32_t value = full - std::min<uint32_t>(full, uint32_t(row[x] + 0.5));
      if (wide) {
        // The low byte goes first, the order in which DecodePixels reads 16-bit samples.
        out[2 * x] = uint8_t(value & 0xFF);
        out[2 * x + 1] = uint8_t(value >> 8);
      } else {
        out[x] = uint8_t(value);
      }
    }
  });
  if (withAlpha) {
    // The resampler takes 16-bit input, so the coverage is widened first.
    std::vector<uint16_t> coverage(samples.alpha.begin(), samples.alpha.end());
    auto* t = static_cast<uint8_t*>(alpha.block);
    AreaResampleRows(coverage.data(), samples.width, samples.height, w, h, [&](int32_t ty, const double* row) {
      uint8_t* out = t + size_t(ty) * size_t(w);
      // Coverage is inverted into transparency: full coverage 255 is stored as 0, the value of the
      // cleared buffer.
      for (int32_t x = 0; x < w; ++x) out[x] = uint8_t(255 - std::min<uint32_t>(255, uint32_t(row[x] + 0.5)));
    });
  }
  // The decoded picture is let go before DecodePixels allocates its own blocks, which lowers the
  // peak memory for large files.
  samples = host::DecodedSamples();

  // The old contents go only now that the new blocks exist. ResetImageData has to come before the
  // assignments below, as it resets the same data fields.
  image->FreeFileBuffers();
  image->FreePixels();
  image->ResetImageData();
  image->DeleteDetectedLevels();
  ImageDataBuffers& d = image->data;
  image->sourceResolution = image->Resolution > 0 ? image->Resolution : kDefaultImageResolution;
  // The rectangle lists bottom before right, so the height is given before the width.
  image->pixelBounds = IntRect{0, 0, h, w};
  d.dataBufferLength = rowBytes * h;
  // Ownership passes to the image's data here; FreeFileBuffers frees the block later.
  d.dataBuffer = buffer.Release();
  d.dataRowBytes = rowBytes;
  d.dataPixelSize = wide ? 16 : 8;
  d.dataPixelComponents = 1;
  d.dataColorSpace = kImageDataGray;
  d.dataAlphaBufferLength = w * h;
  d.dataAlphaBuffer = alpha.Release();
  d.dataAlphaRowBytes = w;
  d.dataAlphaPixelSize = 8;
  image->DecodePixels();
  return 0;
}

// ---------------------------------------------------------------------------
// Decoding

void XImage::DecodePixels() {
  // The old pixels go first, so a buffer refused by the checks below leaves the image without
  // pixels instead of with outdated ones.
  FreePixels();
  DeleteDetectedLevels();
  if (data.dataBuffer == nullptr || data.dataBufferLength <= 0) return;
  const int64_t columns = GetColumns(), rows = GetRows();
  // The conversion counts rows and columns from zero, so bounds that do not start at the origin
  // are refused along with those over the size limits.
  if (pixelBounds.top != 0 || pixelBounds.left != 0 || columns < 1 || rows < 1 || columns > kMaxPDFPageSide ||
      rows > kMaxPDFPageSide || columns * rows > host::kMaxImagePixels)
    return;
  const auto* source = static_cast<const uint8_t*>(data.dataBuffer);
  // Together with the whole-byte test below, these limits allow grey samples of 1 to 16 bits,
  // three components in 24 or 32 bits, and four components in 32. The colour branch reads three or
  // four bytes for each pixel and relies on this.
  int32_t minimumBits = 1, maximumBits = 32;
  if (data.dataColorSpace == kImageDataThreeComponents) minimumBits = 24;
  if (data.dataColorSpace == kImageDataFourComponents) minimumBits = 32;
  if (data.dataColorSpace == kImageDataGray) maximumBits = 16;
  if (data.dataColorSpace != kImageDataGray && data.dataColorSpace != kImageDataThreeComponents &&
      data.dataColorSpace != kImageDataFourComponents)
    return;
  if (data.dataPixelSize < minimumBits || data.dataPixelSize > maximumBits ||
      (data.dataColorSpace != kImageDataGray && data.dataPixelSize % 8 != 0) ||
      !BufferHolds(data.dataBuffer, data.dataBufferLength, data.dataRowBytes, data.dataPixelSize, columns, rows))
    return;

  // An alpha buffer that fails these checks is passed over, and the picture is converted as if
  // opaque.
  if (data.dataAlphaBuffer != nullptr && data.dataAlphaBufferLength >= 1 && data.dataAlphaPixelSize >= 1 &&
      data.dataAlphaPixelSize <= 16 &&
      BufferHolds(data.dataAlphaBuffer, data.dataAlphaBufferLength, data.dataAlphaRowBytes, data.dataAlphaPixelSize,
                  columns, rows)) {
    transparency = NewClearedBlock(columns * rows, 3);
    if (transparency != nullptr) {
      transparencyRowBytes = int32_t(columns);
      transparencyLength = int32_t(columns * rows);
      auto* out = static_cast<uint8_t*>(transparency);
      const auto* in = static_cast<const uint8_t*>(data.dataAlphaBuffer);
      const int32_t bits = data.dataAlphaPixelSize;
      for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* row = in + r * data.dataAlphaRowBytes;
        if (bits == 8) {  // plain bytes, as SampleLE reads them
          std::memcpy(out + r * columns, row, size_t(columns));
          continue;
        }
        for (int64_t c = 0; c < columns; ++c) {
          uint32_t v = SampleLE(row, data.dataAlphaRowBytes, c * bits, bits);
          // Deeper samples keep their top 8 bits: the 16-bit value 0x8040 becomes 0x80.
          if (bits > 8) v >>= (bits - 8);
          out[r * columns + c] = uint8_t(v);
        }
      }
    }
  }

  const bool gray = data.dataColorSpace == kImageDataGray;
  // Only 16-bit grey keeps two bytes for each pixel; every other accepted form ends up as one
  // byte.
  depth = (gray && data.dataPixelSize == 16) ? 2 : 1;
  const int64_t rowBytes = columns * depth;
  // Every row is written below.
  pixels = NewBlock(rows * rowBytes, 3);
  if (pixels == nullptr) {
    FreePixels();
    return;
  }
  pixelRowBytes = int32_t(rowBytes);
  pixelLength = int32_t(rows * rowBytes);
  auto* out = static_cast<uint8_t*>(pixels);
  const auto* t = static_cast<const uint8_t*>(transparency);
  const int32_t bits = data.dataPixelSize;
  // Each row alone: row jobs on the pool.
  auto convertRows = [&](int64_t firstRow, int64_t endRow, int32_t) {
    for (int64_t r = firstRow; r < endRow; ++r) {
      const uint8_t* row = source + r * data.dataRowBytes;
      if (gray && (bits == 8 || bits == 16)) {
        // Whole bytes and little-endian pairs, as SampleLE reads them; an
        // opaque pixel keeps its value (v x 255 / 255 is v exactly).
        const uint8_t* alphaRow = t != nullptr ? t + r * columns : nullptr;
        uint8_t* target = out + r * rowBytes;
        for (int64_t c = 0; c < columns; ++c) {
          uint32_t value = bits == 16 ? uint32_t(row[2 * c]) | uint32_t(row[2 * c + 1]) << 8 : row[c];
          // Transparency thins the ink: value 200 at transparency 51 becomes 200 x 204 / 255 =
          // 160. Fractions are cut off.
          if (alphaRow != nullptr && alphaRow[c] != 0)
            value = uint32_t(std::trunc(double(value) * (255 - alphaRow[c]) / 255.0));
          if (depth == 2) {
            target[2 * c] = uint8_t(value & 0xFF);
            target[2 * c + 1] = uint8_t(value >> 8);
          } else {
            target[c] = uint8_t(std::min<uint32_t>(255, value));
          }
        }
        continue;
      }
      for (int64_t c = 0; c < columns; ++c) {
        const int64_t bit = c * bits;
        if (gray) {
          double v = SampleLE(row, data.dataRowBytes, bit, bits);
          // Depths between 8 and 16 bits are shifted down to 8, so a 12-bit 4095 becomes 255.
          if (bits > 8 && bits != 16) v = double(uint32_t(v) >> (bits - 8));
          if (t != nullptr) v = std::trunc(v * (255 - t[r * columns + c]) / 255.0);
          const uint32_t value = uint32_t(v);
          if (depth == 2) {
            out[r * rowBytes + 2 * c] = uint8_t(value & 0xFF);
            out[r * rowBytes + 2 * c + 1] = uint8_t(value >> 8);
          } else {
            out[r * rowBytes + c] = uint8_t(std::min<uint32_t>(255, value));
          }
        } else {
          const uint8_t* px = row + (bit >> 3);
          // The first three components are weighted into one grey and a fourth is added in full,
          // limited to 255. Components 100, 200, 50 and 40 give 30 + 118 + 5.5 + 40 = 193.5,
          // stored as 193.
          double v = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
          if (data.dataColorSpace == kImageDataFourComponents) v += px[3];
          out[r * rowBytes + c] = uint8_t(std::min(255.0, std::trunc(v)));
        }
      }
    }
  };
  bool failed = false;
  RunScreenRowJobs(rows, std::max<int64_t>(1, (int64_t(1) << 18) / columns), convertRows, &failed);
  // A rerun on this thread is harmless, because each row is written from the source alone and
  // nothing is accumulated.
  if (failed) convertRows(0, rows, 0);
  // These steps need the finished pixels, so they follow the conversion, and the cached images are
  // invalidated before the preview is rendered.
  DetectLevelsFromPixels();
  BuildToneTableAndHistogram();
  DetectLevels(1);
  InvalidateImages(true, true);
  RenderPreviewImage();
}

// ---------------------------------------------------------------------------
// The file

int32_t XImage::SetFileReference(const CFileSystemObject* file, bool takeFileResolution) {
  // The old reference is deleted before the copy, so file must not be this image's own imageFile.
  // A null file leaves an empty reference, with which the reload just clears the image.
  delete imageFile;
  imageFile = new XFolderInfo(kFolderInfoFile, 0);
  // The copy stores the file's paths too.
  if (file != nullptr) imageFile->CopyFrom(file);
  imageFile->PrepareForStorage();
  return ReloadImageFile(takeFileResolution);
}

int32_t XImage::ReloadImageFile(bool takeFileResolution) {
  FreeFileBuffers();
  FreePixels();
  ResetImageData();
  DeleteDetectedLevels();
  // A file that cannot be found is no error: the result is 0 and the image stays empty, but the
  // reference remains for a later attempt.
  if (!FindFile(imageFile)) return 0;
  // The scope has to span both classification and reading, so that a picture decoded to find its
  // kind is not decoded a second time.
  const KeepDecoded keep;
  const int32_t result = ReadImageFileByKind(this, ClassifyImageFile(imageFile), takeFileResolution);
  if (result != 0) return result;
  // IsFileUnchanged compares against this date, so it is stored only after a successful read.
  data.dataModDate = imageFile->GetModificationDate();
  if (sourceResolution > 0) {
    // A side still marked as original follows the file, in points: 600 pixels at 300 per inch give
    // 600 x 72 / 300 = 144.
    if (IsOriginalWidth == 1) Width = (pixelBounds.right - pixelBounds.left) * 72.0 / sourceResolution;
    if (IsOriginalHeight == 1) Height = (pixelBounds.bottom - pixelBounds.top) * 72.0 / sourceResolution;
  }
  UpdateSummaries();
  return 0;
}

int32_t XImage::CanReadFile() const {
  // Results: 0 for no file or a kind that cannot be placed, -2 for a file not found, -1 for one
  // that cannot be accessed or opened, and 1 for a readable kind.
  if (!Sized(imageFile)) return 0;
  if (!FindFile(imageFile)) return -2;
  if (!imageFile->BeginAccess()) {
    DebugMessage(nullptr, 0, 0);
    return -1;
  }
  // Opened and closed again: the check runs whenever the inspector shows
  // the image, and a placed file can be hundreds of megabytes.
  bool opens = false;
  // Testing for a regular file first keeps the open below from blocking on a pipe or device.
  if (IsRegularFile(imageFile)) {
    try {
      CDataFile dataFile(imageFile);
      opens = dataFile.Open(1) == 0;
      if (opens) dataFile.Close();
    } catch (...) {
      opens = false;
    }
  }
  imageFile->EndAccess();
  if (!opens) return -1;
  const uint32_t kind = ClassifyImageFile(imageFile);
  return (kind == kImageKindPicture || kind == kImageKindJPEG || kind == kImageKindPDF || kind == kImageKindPNG ||
          kind == kImageKindTIFF)
             ? 1
             : 0;
}

bool XImage::IsFileUnchanged() const {
  // A missing file counts as unchanged, since there is nothing newer to read; IsFilePresent tells
  // the two cases apart.
  if (!FindFile(imageFile)) return true;
  return data.dataModDate == imageFile->GetModificationDate();
}

bool XImage::IsFilePresent() const { return FindFile(imageFile); }

// ---------------------------------------------------------------------------
// Copies, comparison, summary

void XImage::CopyParametersFrom(const XElement* other, int32_t copyKind) {
  XImageCommon::CopyParametersFrom(other, copyKind);
  CopyImageFrom(other, copyKind);
  UpdateSummaries();
}

void XImage::CopyImageFrom(const XElement* other, int32_t copyKind) {
  // The class must be exactly XImage, so a derived class is passed over as well. That also makes
  // the cast below valid.
  if (other == nullptr || !other->IsPlacedImage() || other->GetClassInfo() != &XImage::sClassInfo) return;
  // Kinds 0 to 3 and 5 copy the image. Copying from itself has to stop here, because the steps
  // below free the buffers before reading the source's.
  if (copyKind < 0 || copyKind > 5 || copyKind == 4 || other == this) return;
  const auto* source = static_cast<const XImage*>(other);
  delete imageFile;
  imageFile = nullptr;
  FreeFileBuffers();
  const ImageDataBuffers& s = source->data;
  if (s.dataBuffer != nullptr && s.dataBufferLength > 0)
    data.dataBuffer = CopyData(s.dataBuffer, s.dataBufferLength, GetBlockSize(s.dataBuffer));
  // The length is taken over only with a successful copy, so it never describes a buffer that is
  // not there.
  if (data.dataBuffer != nullptr) data.dataBufferLength = s.dataBufferLength;
  if (s.dataAlphaBuffer != nullptr && s.dataAlphaBufferLength > 0)
    data.dataAlphaBuffer = CopyData(s.dataAlphaBuffer, s.dataAlphaBufferLength, GetBlockSize(s.dataAlphaBuffer));
  if (data.dataAlphaBuffer != nullptr) data.dataAlphaBufferLength = s.dataAlphaBufferLength;
  data.dataRowBytes = s.dataRowBytes;
  data.dataPixelSize = s.dataPixelSize;
  data.dataPixelComponents = s.dataPixelComponents;
  data.dataColorSpace = s.dataColorSpace;
  data.dataAlphaRowBytes = s.dataAlphaRowBytes;
  data.dataAlphaPixelSize = s.dataAlphaPixelSize;
  data.dataModDate = s.dataModDate;
  if (source->imageFile != nullptr) {
    imageFile = new XFolderInfo(kFolderInfoFile, 0);
    imageFile->Assign(source->imageFile, true);
    // With no buffer copied, the picture is read from the file again. The false keeps the image's
    // resolution if it already has one.
    if (data.dataBuffer == nullptr && imageFile->Exists()) {
      const KeepDecoded keep;
      const uint32_t kind = ClassifyImageFile(imageFile);
      ReadImageFileByKind(this, kind, false);
    }
  }
  // A reader above may have made the pixels already; decoding here covers buffers that were copied
  // directly.
  if (data.dataBuffer != nullptr && !HasPixels()) DecodePixels();
}

bool XImage::CompareParameters(const XElement* other, ElementDifference* report) const {
  const bool same = XImageCommon::CompareParameters(other, report);
  if (other != nullptr && report != nullptr && IsKindOf<XImage>(other)) {
    // A differing resolution is noted in the report but does not change the result, which comes
    // from the base class alone. NaN counts as different, even from another NaN.
    const double mine = Resolution, theirs = static_cast<const XImage*>(other)->Resolution;
    if (std::isnan(mine) || std::isnan(theirs) || mine != theirs) report->ImageDiffers = 1;
  }
  return same;
}

void XImage::UpdateShortSummary() {
  xCFStringHandler name;
  if (Sized(imageFile)) {
    // The localized name is tried first, then the display name, and with neither the base class
    // writes the summary. Clearing in between removes anything a failed first attempt left behind.
    if (imageFile->GetLocalizedName(&name) != 0 || name.IsEmpty()) {
      name.Clear();
      imageFile->GetNameForDisplay(&name);
    }
  }
  if (name.IsEmpty()) {
    XImageCommon::UpdateShortSummary();
    return;
  }
  if (ShortSummary == nullptr) ShortSummary = new xCFStringHandler();
  ShortSummary->Assign(&name);
}

// ---------------------------------------------------------------------------
// Records

int32_t XImage::GetDataBuffers(ImageTransferRecord* record) const {
  if (record == nullptr) return -1;
  record->itsHost.element = const_cast<XImage*>(this);
  // The record owns its blocks, so what it held from an earlier call is freed before being
  // replaced.
  DisposeBlock(record->data);
  record->data = ExactCopy(data.dataBuffer, data.dataBufferLength);
  // A failed copy shows up as length 0, not as an error code, so the length always agrees with the
  // block.
  record->dataLength = record->data != nullptr ? data.dataBufferLength : 0;
  DisposeBlock(record->alpha);
  record->alpha = ExactCopy(data.dataAlphaBuffer, data.dataAlphaBufferLength);
  record->alphaLength = record->alpha != nullptr ? data.dataAlphaBufferLength : 0;
  record->rowBytes = data.dataRowBytes;
  record->pixelSize = data.dataPixelSize;
  record->pixelComponents = data.dataPixelComponents;
  record->colorSpace = data.dataColorSpace;
  record->alphaRowBytes = data.dataAlphaRowBytes;
  record->alphaPixelSize = data.dataAlphaPixelSize;
  record->bounds = pixelBounds;
  record->resolution = sourceResolution;
  record->modificationDate = data.dataModDate;
  // An image without a file is still a complete transfer: the buffers are set and the record's
  // path and name fields stay as they were.
  if (!Sized(imageFile)) return 0;
  if (record->fullPathText == nullptr) record->fullPathText = std::make_unique<xCFStringHandler>();
  if (record->posixPathText == nullptr) record->posixPathText = std::make_unique<xCFStringHandler>();
  // The stored paths: a file that could not be found keeps the paths it
  // was read with.
  record->fullPathText->Clear();
  if (imageFile->StoredHFSPath() != nullptr && !imageFile->StoredHFSPath()->IsEmpty())
    record->fullPathText->Assign(imageFile->StoredHFSPath());
  else
    imageFile->GetHFSPath(record->fullPathText.get());
  DisposeBlock(record->fullPath);
  // The path is stored both as text and as encoded bytes; PathOf prefers the text on the way back
  // and falls back on the bytes.
  record->fullPath = record->fullPathText->GetEncodedBlock(false);
  record->posixPathText->Clear();
  if (imageFile->StoredPOSIXPath() != nullptr && !imageFile->StoredPOSIXPath()->IsEmpty())
    record->posixPathText->Assign(imageFile->StoredPOSIXPath());
  else
    imageFile->GetPOSIXPath(record->posixPathText.get(), false);
  DisposeBlock(record->posixPath);
  record->posixPath = record->posixPathText->GetEncodedBlock(false);
  UniName255 name{};
  const ErrorCode error = imageFile->GetNameUniChars(&name);
  // By now the buffers and paths are in the record, so an error here concerns the name alone.
  if (error != 0) return error;
  // The length counts 16-bit units, not bytes, hence the factor in the copy below. A longer name
  // is cut to what the record holds.
  record->fileName.length = std::min<uint16_t>(name.length, kImageFileNameUnits);
  std::memcpy(record->fileName.units, name.unicode, sizeof(uint16_t) * record->fileName.length);
  return 0;
}

namespace {

// A path text from the record's text, else from its UTF-8 bytes.
void PathOf(const xCFStringHandler* text, SizedBlock bytes, xCFStringHandler* out) {
  // Clearing first means that out is empty when neither form of the path is present, which the
  // caller tests for.
  out->Clear();
  if (text != nullptr && !text->IsEmpty()) {
    out->Assign(text);
  } else if (bytes != nullptr && GetBlockSize(bytes) > 0) {
    // The length parameter is 32 bits wide, so the block size is limited before the conversion.
    out->SetTextBytes(bytes, int32_t(std::min<int64_t>(GetBlockSize(bytes), INT32_MAX)));
  }
}

}  // namespace

int32_t XImage::SetDataBuffers(const ImageTransferRecord* record) {
  if (record == nullptr) return -1;
  // The old contents go before the record is looked at in detail, so the image does not keep its
  // former picture if the record brings none.
  FreeFileBuffers();
  FreePixels();
  DeleteDetectedLevels();
  if (record->data != nullptr && record->dataLength > 0)
    data.dataBuffer = CopyData(record->data, record->dataLength, GetBlockSize(record->data));
  // A copy that fails leaves length 0 and a null buffer, which further down counts as having no
  // data and leads to reading the file.
  data.dataBufferLength = data.dataBuffer != nullptr ? int32_t(record->dataLength) : 0;
  if (record->alpha != nullptr && record->alphaLength > 0)
    data.dataAlphaBuffer = CopyData(record->alpha, record->alphaLength, GetBlockSize(record->alpha));
  data.dataAlphaBufferLength = data.dataAlphaBuffer != nullptr ? int32_t(record->alphaLength) : 0;
  data.dataRowBytes = record->rowBytes;
  data.dataPixelSize = record->pixelSize;
  data.dataPixelComponents = record->pixelComponents;
  data.dataColorSpace = record->colorSpace;
  data.dataAlphaRowBytes = record->alphaRowBytes;
  data.dataAlphaPixelSize = record->alphaPixelSize;
  // DecodePixels checks the buffers against these bounds, so they have to be in place before it
  // runs.
  pixelBounds = record->bounds;
  sourceResolution = record->resolution;
  data.dataModDate = record->modificationDate;

  // The file is found again from its stored paths (the POSIX path first);
  // when it cannot be, the paths and the name stay for the next save.
  delete imageFile;
  imageFile = new XFolderInfo(kFolderInfoFile, 0);
  xCFStringHandler posix, hfs;
  PathOf(record->posixPathText.get(), record->posixPath, &posix);
  PathOf(record->fullPathText.get(), record->fullPath, &hfs);
  if (!hfs.IsEmpty()) imageFile->SetHFSPath(&hfs);
  if (!posix.IsEmpty()) imageFile->SetPOSIXPath(&posix);
  if (record->fileName.length > 0) {
    UniName255 name{};
    // The name is cut to the 255 units the structure holds, so a larger length in the record
    // cannot overrun it.
    name.length = std::min<uint16_t>(record->fileName.length, 255);
    std::memcpy(name.unicode, record->fileName.units, sizeof(uint16_t) * name.length);
    imageFile->SetNameUniChars(&name);
  }
  // The result is not needed: a file that is not found fails the Exists test below, and the
  // reference keeps its paths.
  imageFile->Locate();

  int32_t result = 0;
  if (data.dataBuffer == nullptr && Sized(imageFile) && imageFile->Exists()) {
    const KeepDecoded keep;
    const int32_t read = ReadImageFileByKind(this, ClassifyImageFile(imageFile), false);
    // If the reader brought no buffer, its code is the result; it may be 0, for a kind that has no
    // reader.
    if (data.dataBuffer == nullptr) return read;
    result = 0;
  }
  // Buffers that came with the record are decoded here, while a reader that has already made
  // pixels is not repeated.
  if (!HasPixels()) DecodePixels();
  return result;
}
