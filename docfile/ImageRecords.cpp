// The image block: the record writer with its three encodings of pixel data,
// the key reader with its bounded lengths, and the block reader.
#include "docfile/ImageRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "docfile/RecordBlocks.h"
#include "docfile/RecordKeys.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"

namespace {

using namespace recordkeys;

constexpr int32_t kZipLevel = 3;
constexpr int64_t kTrailerBytes = 8;

// A length from the file as the record keeps it: 0 for a negative one and
// for one above what any record takes.
int64_t RecordLength(int64_t length) { return length >= 0 && length <= kMaxImageDataLength ? length : 0; }

void WritePixels(XFileReader* w, const char* zipKey, const char* hexKey, const void* block, int64_t length) {
  if (block == nullptr) return;
  const int64_t size = GetBlockSize(block);
  if (const BlockHolder zipped{CompressImageData(block, size)}) {
    WriteKey(w, zipKey);
    w->WriteHexBytes(zipped.get(), GetBlockSize(zipped.get()), true);
    return;
  }
  WriteKey(w, hexKey);
  // Never past the block, whatever the length says.
  w->WriteHexBytes(block, std::clamp<int64_t>(length, 0, size), true);
}

void WriteTextBlock(XFileReader* w, const char* lengthKey, const char* key, const void* block) {
  const int64_t n = GetBlockSize(block);
  if (block == nullptr || n <= 0) return;
  WriteWholeKey(w, lengthKey, static_cast<double>(n));
  WriteKey(w, key);
  w->WriteBytesAsPSString(block, n);
}

// The pixel keys of one buffer: its data block and its length field.
struct PixelFields {
  SizedBlock* block;
  int64_t* length;
};

// "%...Hex:": a block of the announced length, as much of it as the bytes
// left can hold in hex digits, filled from the text; the rest stays 0.
void ReadPlainHex(XFileReader* r, PixelFields f) {
  DisposeBlock(*f.block);
  *f.block = nullptr;
  const int64_t room = std::min(*f.length, r->BytesLeft() / 2);
  if (room <= 0) {
    uint8_t none = 0;
    r->ReadHexBytes(&none, 0);  // the text is skipped
    return;
  }
  BlockHolder block{NewClearedBlock(room, 0)};
  ThrowIfNull(block.get());
  if (r->ReadHexBytes(static_cast<uint8_t*>(block.get()), room) <= 0) return;  // an empty text leaves no data
  *f.block = block.release();
}

// "%...HexZip:": the compressed text into a temporary block of the
// announced length plus slack (no more than the bytes left can hold), then
// inflated to the length its trailer states, when that length is one a
// record takes.
void ReadZippedHex(XFileReader* r, PixelFields f) {
  DisposeBlock(*f.block);
  *f.block = nullptr;
  const int64_t room = std::min(*f.length + kImageZipReadSlack, r->BytesLeft() / 2 + 1);
  BlockHolder text{NewBlock(room, 1)};
  ThrowIfNull(text.get());
  const int64_t got = r->ReadHexBytes(static_cast<uint8_t*>(text.get()), room);
  if (got <= kTrailerBytes) return;
  SizedBlock resized = text.get();
  const bool shrunk = ResizeBlock(&resized, got, 0);
  text.release();
  text.reset(resized);  // (the block may have moved)
  if (!shrunk) return;
  const auto* bytes = static_cast<const uint8_t*>(text.get());
  uint64_t expected = 0;
  for (int64_t i = got - kTrailerBytes; i < got; ++i) expected = (expected << 8) | bytes[i];
  if (expected > static_cast<uint64_t>(kMaxImageDataLength)) return;
  BlockHolder pixels{DecompressBlock(text.get(), true, 0, 0)};
  text.reset();
  if (pixels == nullptr || GetBlockSize(pixels.get()) > kMaxImageDataLength) return;
  *f.length = GetBlockSize(pixels.get());
  *f.block = pixels.release();
}

// "%DataBuffer:": right after the one separator that ends the key, the announced
// number of bytes as they stand (no more than the data holds).
void ReadRawBytes(XFileReader* r, PixelFields f) {
  DisposeBlock(*f.block);
  *f.block = nullptr;
  // (ReadToken took the separator with the key.)
  const int64_t n = std::min(*f.length, r->BytesLeft());
  if (n <= 0) return;
  BlockHolder block{NewBlock(n, 1)};  // the stream closes what it reads with a 0
  ThrowIfNull(block.get());
  r->ReadBytesIgnoreEnd(block.get(), n);
  *f.block = block.release();
}

// The hex text after a bookmark's length: read up to its ">" and dropped.
void SkipHexText(XFileReader* r) {
  int c;
  do {
    c = r->ReadChar();
  } while (c >= 0 && c != '<' && c != '>');
  while (c >= 0 && c != '>') c = r->ReadChar();
}

using ImageKey = ValueKey<ImageTransferRecord>;

// What the record's code does for a key, or at a place.
enum ImageAction : int16_t {
  kHost = 1,
  kDataLength,
  kAlphaLength,
  kPixelsPlace,
  kAlphaPlace,
  kPixelsZipped,
  kPixelsHex,
  kPixelsRaw,
  kAlphaZipped,
  kAlphaHex,
  kBounds,
  kFullName,
  kFullPath,
  kPosixPath,
  kFullPathText,
  kPosixPathText,
  kFileName,
  kModificationDate,
  kOldFileSpec,
  kBookmark,
};

// The keys in the order written; the forms of the pixels that the places
// do not write, and the keys of older files, are only read.
constexpr ImageKey kImageKeys[] = {
    ActionKey<ImageTransferRecord>("%itsHost:", kHost),
    ActionKey<ImageTransferRecord>("%DataBufferLenght:", kDataLength),
    PlaceKey<ImageTransferRecord>(kPixelsPlace),
    ActionKey<ImageTransferRecord>("%DataBufferHexZip:", kPixelsZipped, WriteRule::kNever),
    ActionKey<ImageTransferRecord>("%DataBufferHex:", kPixelsHex, WriteRule::kNever),
    ActionKey<ImageTransferRecord>("%DataBuffer:", kPixelsRaw, WriteRule::kNever),
    ActionKey<ImageTransferRecord>("%DataAlphaBufferLenght:", kAlphaLength),
    PlaceKey<ImageTransferRecord>(kAlphaPlace),
    ActionKey<ImageTransferRecord>("%DataAlphaBufferHexZip:", kAlphaZipped, WriteRule::kNever),
    ActionKey<ImageTransferRecord>("%DataAlphaBufferHex:", kAlphaHex, WriteRule::kNever),
    IntKey("%DataRowBytes:", &ImageTransferRecord::rowBytes, WriteRule::kNotZero),
    IntKey("%DataPixelSize:", &ImageTransferRecord::pixelSize, WriteRule::kNotZero),
    IntKey("%DataPixelComponents:", &ImageTransferRecord::pixelComponents, WriteRule::kNotZero),
    IntKey("%DataColorSpace:", &ImageTransferRecord::colorSpace, WriteRule::kNotZero),
    IntKey("%DataAlphaRowBytes:", &ImageTransferRecord::alphaRowBytes, WriteRule::kNotZero),
    IntKey("%DataAlphaPixelSize:", &ImageTransferRecord::alphaPixelSize, WriteRule::kNotZero),
    ActionKey<ImageTransferRecord>("%DataBounds:", kBounds),
    NumberKey("%DataResolution:", &ImageTransferRecord::resolution, WriteRule::kNotZero),
    ActionKey<ImageTransferRecord>("%FullName:", kFullName),
    ActionKey<ImageTransferRecord>("%FullPath:", kFullPath),
    ActionKey<ImageTransferRecord>("%FullPathUnicode:", kFullPathText),
    ActionKey<ImageTransferRecord>("%POSIXPath:", kPosixPath),
    ActionKey<ImageTransferRecord>("%POSIXPathUnicode:", kPosixPathText),
    ActionKey<ImageTransferRecord>("%UnicodeName:", kFileName),
    // (The local date's action writes the absolute one after it.)
    ActionKey<ImageTransferRecord>("%DataModDate:", kModificationDate),
    NumberKey("%DataModDateAbsolute:", &ImageTransferRecord::modificationDate, WriteRule::kNever),
    ActionKey<ImageTransferRecord>("%FSSpec.name:", kOldFileSpec, WriteRule::kNever),
    ActionKey<ImageTransferRecord>("%BookmarkDataLenght:", kBookmark, WriteRule::kNever),
};

}  // namespace

SizedBlock CompressImageData(const void* data, int64_t length) {
  if (data == nullptr || length <= 0) return nullptr;
  SizedBlock zipped = CompressBlock(data, length, true, kZipLevel);
  if (zipped != nullptr && GetBlockSize(zipped) - kTrailerBytes > length + kImageZipAllowance) {
    DisposeBlock(zipped);
    return nullptr;
  }
  return zipped;
}

void WriteImageRecord(XFileReader* writer, const ImageTransferRecord& r) {
  if (writer == nullptr) return;
  if (r.itsHost.element != nullptr && r.itsHost.number < 0) ThrowErrorCode(kParameterError);
  WriteKey(writer, "%Image");
  const ImageTransferRecord reset;
  WriteRecordKeys<ImageTransferRecord>(writer, kImageKeys, r, reset, [&](const ImageKey& k) {
    switch (k.action) {
      case kHost:
        WriteWholeKey(writer, k.key, static_cast<double>(r.itsHost.number));
        break;
      case kDataLength:
        if (r.dataLength != 0) WriteWholeKey(writer, k.key, static_cast<double>(r.dataLength));
        break;
      case kAlphaLength:
        if (r.alphaLength != 0) WriteWholeKey(writer, k.key, static_cast<double>(r.alphaLength));
        break;
      case kPixelsPlace:
        WritePixels(writer, "%DataBufferHexZip:", "%DataBufferHex:", r.data, r.dataLength);
        break;
      case kAlphaPlace:
        WritePixels(writer, "%DataAlphaBufferHexZip:", "%DataAlphaBufferHex:", r.alpha, r.alphaLength);
        break;
      case kBounds:
        WriteKey(writer, k.key);
        writer->WriteRectArray(r.bounds.top, r.bounds.left, r.bounds.bottom, r.bounds.right);
        break;
      case kFullName:
        WriteTextBlock(writer, "%FullNameLenght:", k.key, r.fullName);
        break;
      case kFullPath:
        WriteTextBlock(writer, "%FullPathLenght:", k.key, r.fullPath);
        break;
      case kPosixPath:
        WriteTextBlock(writer, "%POSIXPathLenght:", k.key, r.posixPath);
        break;
      case kFullPathText:
        writer->WriteUnicodeKey(k.key, r.fullPathText.get());
        break;
      case kPosixPathText:
        writer->WriteUnicodeKey(k.key, r.posixPathText.get());
        break;
      case kFileName:
        if (r.fileName.length != 0) {
          WriteKey(writer, k.key);
          writer->WriteUnicodeHex(std::min<int64_t>(r.fileName.length, kImageFileNameUnits), r.fileName.units,
                                  true);
        }
        break;
      case kModificationDate:
        if (r.modificationDate != 0) {
          const auto local = static_cast<uint32_t>(AbsoluteToLocalSeconds1904(r.modificationDate));
          WriteWholeKey(writer, k.key, local);
          WriteNumberKey(writer, "%DataModDateAbsolute:", r.modificationDate);
        }
        break;
      default:
        break;
    }
  });
  writer->WriteText("%ImageEnd", kCR, kCR);
}

void WriteImagesBlock(XFileReader* writer, std::span<const ImageTransferRecord> records) {
  if (writer == nullptr) return;
  writer->WriteText("%ImagesBegin", kCR, kCR);
  for (const ImageTransferRecord& record : records) WriteImageRecord(writer, record);
  writer->WriteText("%ImagesEnd", kCR, kCR);
}

int32_t ReadImageKey(XFileReader* reader, ImageTransferRecord* r) {
  if (reader == nullptr || r == nullptr) return 0;
  char token[XFileReader::kTokenLimit + 1];
  if (reader->ReadToken(token, 0) != 0) return 0;
  if (IsToken(token, "%ImageEnd")) return 0;
  static const KeyIndex<ImageTransferRecord> index(kImageKeys);
  const ImageKey* k = index.Find(token);
  // Any other token (the three text lengths among them) is skipped.
  if (k == nullptr) return 1;
  const PixelFields pixels{&r->data, &r->dataLength};
  const PixelFields alpha{&r->alpha, &r->alphaLength};
  switch (k->action) {
    case 0:
      ReadValue(reader, *k, r);
      break;
    case kHost:
      r->itsHost = ElementRecordLink{nullptr, static_cast<int64_t>(reader->ReadInt(0))};
      break;
    case kDataLength:
      r->dataLength = RecordLength(reader->ReadLong());
      break;
    case kAlphaLength:
      r->alphaLength = RecordLength(reader->ReadLong());
      break;
    case kBounds: {
      double v[4] = {0, 0, 0, 0};
      reader->ReadRectArray(&v[0], &v[1], &v[2], &v[3]);
      r->bounds =
          IntRect{TruncateToInt32(v[0]), TruncateToInt32(v[1]), TruncateToInt32(v[2]), TruncateToInt32(v[3])};
      break;
    }
    case kPixelsZipped:
      ReadZippedHex(reader, pixels);
      break;
    case kPixelsHex:
      ReadPlainHex(reader, pixels);
      break;
    case kPixelsRaw:
      ReadRawBytes(reader, pixels);
      break;
    case kAlphaZipped:
      ReadZippedHex(reader, alpha);
      break;
    case kAlphaHex:
      ReadPlainHex(reader, alpha);
      break;
    case kFullName:
      reader->ReadValueToBlock(&r->fullName);
      break;
    case kFullPath:
      reader->ReadValueToBlock(&r->fullPath);
      break;
    case kPosixPath:
      reader->ReadValueToBlock(&r->posixPath);
      break;
    case kFullPathText:
    case kPosixPathText: {
      auto& text = k->action == kFullPathText ? r->fullPathText : r->posixPathText;
      if (text == nullptr) text = std::make_unique<xCFStringHandler>();
      ReadUnicodeText(reader, text.get());
      break;
    }
    case kFileName: {
      r->fileName = ImageFileName{};
      const int64_t stored = reader->ReadUnicodeHex(r->fileName.units, kImageFileNameUnits);
      r->fileName.length = static_cast<uint16_t>(std::clamp<int64_t>(stored, 0, kImageFileNameUnits));
      break;
    }
    case kModificationDate:
      r->modificationDate = LocalSeconds1904ToAbsolute(reader->ReadLong());
      break;
    case kOldFileSpec:
      reader->ReadValueToBlock(nullptr);
      break;
    case kBookmark: {
      const int64_t n = reader->ReadLong();
      if (reader->ReadToken(token, 0) == 0 && IsToken(token, "%BookmarkData:") && n > 0) SkipHexText(reader);
      break;
    }
    default:
      break;
  }
  return 1;
}

int32_t ReadImagesBlock(XFileReader* reader, std::span<ImageTransferRecord> records) {
  if (!FindRecordBlockInLayer(reader, "%ImagesBegin")) return 0;
  char token[XFileReader::kTokenLimit + 1];
  int32_t held = 0;
  ImageTransferRecord beyond;  // records past the span are read here and dropped
  while (reader->ReadToken(token, 0) == 0 && !IsToken(token, "%ImagesEnd")) {
    if (!IsToken(token, "%Image")) continue;
    const bool inSpan = static_cast<size_t>(held) < records.size();
    ImageTransferRecord* record = inSpan ? &records[static_cast<size_t>(held)] : &beyond;
    InitImageTransferRecord(record);
    while (ReadImageKey(reader, record) != 0) {
    }
    if (held < INT32_MAX) ++held;
  }
  return held;
}
