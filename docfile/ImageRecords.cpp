// The image block: the record writer with its three encodings of pixel data,
// the key reader with its bounded lengths, and the block reader.
#include "docfile/ImageRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "docfile/RecordBlocks.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/Threads.h"

namespace {

constexpr char kCR = 13;
constexpr int32_t kZipLevel = 3;
constexpr int64_t kTrailerBytes = 8;

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

void WriteKey(XFileReader* w, const char* key) { w->WriteText(key, kCR, 0); }

void WriteIntKey(XFileReader* w, const char* key, double value) {
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 0, value);
}

void WriteNumberKey(XFileReader* w, const char* key, double value) {
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 10, value);
}

// The number truncated toward zero into 32 bits (0 for NaN).
int32_t TruncateToInt32(double v) {
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A length from the file as the record keeps it: 0 for a negative one and
// for one above what any record takes.
int64_t RecordLength(int64_t length) { return length >= 0 && length <= kMaxImageDataLength ? length : 0; }

void WritePixels(XFileReader* w, const char* zipKey, const char* hexKey, const void* block, int64_t length) {
  if (block == nullptr) return;
  const int64_t size = GetBlockSize(block);
  if (SizedBlock zipped = CompressImageData(block, size)) {
    WriteKey(w, zipKey);
    try {
      w->WriteHexBytes(zipped, GetBlockSize(zipped), true);
    } catch (...) {
      DisposeBlock(zipped);
      throw;
    }
    DisposeBlock(zipped);
    return;
  }
  WriteKey(w, hexKey);
  // Never past the block, whatever the length says.
  w->WriteHexBytes(block, std::clamp<int64_t>(length, 0, size), true);
}

void WriteTextBlock(XFileReader* w, const char* lengthKey, const char* key, const void* block) {
  const int64_t n = GetBlockSize(block);
  if (block == nullptr || n <= 0) return;
  WriteIntKey(w, lengthKey, static_cast<double>(n));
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
  SizedBlock block = NewClearedBlock(room, 0);
  ThrowIfNull(block);
  if (r->ReadHexBytes(static_cast<uint8_t*>(block), room) <= 0) {
    DisposeBlock(block);  // an empty text leaves no data
    return;
  }
  *f.block = block;
}

// "%...HexZip:": the compressed text into a temporary block of the
// announced length plus slack (no more than the bytes left can hold), then
// inflated to the length its trailer states, when that length is one a
// record takes.
void ReadZippedHex(XFileReader* r, PixelFields f) {
  DisposeBlock(*f.block);
  *f.block = nullptr;
  const int64_t room = std::min(*f.length + kImageZipReadSlack, r->BytesLeft() / 2 + 1);
  SizedBlock text = NewBlock(room, 1);
  ThrowIfNull(text);
  const int64_t got = r->ReadHexBytes(static_cast<uint8_t*>(text), room);
  if (got <= kTrailerBytes || !ResizeBlock(&text, got, 0)) {
    DisposeBlock(text);
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(text);
  uint64_t expected = 0;
  for (int64_t i = got - kTrailerBytes; i < got; ++i) expected = (expected << 8) | bytes[i];
  SizedBlock pixels = nullptr;
  if (expected <= static_cast<uint64_t>(kMaxImageDataLength)) pixels = DecompressBlock(text, true, 0, 0);
  DisposeBlock(text);
  if (pixels != nullptr && GetBlockSize(pixels) > kMaxImageDataLength) {
    DisposeBlock(pixels);
    pixels = nullptr;
  }
  if (pixels == nullptr) return;
  *f.block = pixels;
  *f.length = GetBlockSize(pixels);
}

// "%DataBuffer:": right after the one separator that ends the key, the announced
// number of bytes as they stand (no more than the data holds).
void ReadRawBytes(XFileReader* r, PixelFields f) {
  DisposeBlock(*f.block);
  *f.block = nullptr;
  // (ReadToken took the separator with the key.)
  const int64_t n = std::min(*f.length, r->BytesLeft());
  if (n <= 0) return;
  SizedBlock block = NewBlock(n, 1);  // the stream closes what it reads with a 0
  ThrowIfNull(block);
  r->ReadBytesIgnoreEnd(block, n);
  *f.block = block;
}

// The hex text after a bookmark's length: read up to its ">" and dropped.
void SkipHexText(XFileReader* r) {
  int c;
  do {
    c = r->ReadChar();
  } while (c >= 0 && c != '<' && c != '>');
  while (c >= 0 && c != '>') c = r->ReadChar();
}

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
  WriteIntKey(writer, "%itsHost:", static_cast<double>(r.itsHost.number));
  if (r.dataLength != 0) WriteIntKey(writer, "%DataBufferLenght:", static_cast<double>(r.dataLength));
  WritePixels(writer, "%DataBufferHexZip:", "%DataBufferHex:", r.data, r.dataLength);
  if (r.alphaLength != 0) WriteIntKey(writer, "%DataAlphaBufferLenght:", static_cast<double>(r.alphaLength));
  WritePixels(writer, "%DataAlphaBufferHexZip:", "%DataAlphaBufferHex:", r.alpha, r.alphaLength);
  const struct {
    const char* key;
    int32_t value;
  } layouts[] = {{"%DataRowBytes:", r.rowBytes},         {"%DataPixelSize:", r.pixelSize},
                 {"%DataPixelComponents:", r.pixelComponents}, {"%DataColorSpace:", r.colorSpace},
                 {"%DataAlphaRowBytes:", r.alphaRowBytes}, {"%DataAlphaPixelSize:", r.alphaPixelSize}};
  for (const auto& layout : layouts) {
    if (layout.value != 0) WriteIntKey(writer, layout.key, layout.value);
  }
  WriteKey(writer, "%DataBounds:");
  writer->WriteRectArray(r.bounds.top, r.bounds.left, r.bounds.bottom, r.bounds.right);
  if (r.resolution != 0) WriteNumberKey(writer, "%DataResolution:", r.resolution);
  WriteTextBlock(writer, "%FullNameLenght:", "%FullName:", r.fullName);
  WriteTextBlock(writer, "%FullPathLenght:", "%FullPath:", r.fullPath);
  writer->WriteUnicodeKey("%FullPathUnicode:", r.fullPathText.get());
  WriteTextBlock(writer, "%POSIXPathLenght:", "%POSIXPath:", r.posixPath);
  writer->WriteUnicodeKey("%POSIXPathUnicode:", r.posixPathText.get());
  if (r.fileName.length != 0) {
    WriteKey(writer, "%UnicodeName:");
    writer->WriteUnicodeHex(std::min<int64_t>(r.fileName.length, kImageFileNameUnits), r.fileName.units, true);
  }
  if (r.modificationDate != 0) {
    const auto local = static_cast<uint32_t>(AbsoluteToLocalSeconds1904(r.modificationDate));
    WriteIntKey(writer, "%DataModDate:", local);
    WriteNumberKey(writer, "%DataModDateAbsolute:", r.modificationDate);
  }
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
  if (Is(token, "%ImageEnd")) return 0;
  const PixelFields pixels{&r->data, &r->dataLength};
  const PixelFields alpha{&r->alpha, &r->alphaLength};
  const struct {
    const char* key;
    int32_t* field;
  } layouts[] = {{"%DataRowBytes:", &r->rowBytes},         {"%DataPixelSize:", &r->pixelSize},
                 {"%DataPixelComponents:", &r->pixelComponents}, {"%DataColorSpace:", &r->colorSpace},
                 {"%DataAlphaRowBytes:", &r->alphaRowBytes}, {"%DataAlphaPixelSize:", &r->alphaPixelSize}};
  for (const auto& layout : layouts) {
    if (Is(token, layout.key)) {
      *layout.field = reader->ReadInt(0);
      return 1;
    }
  }
  if (Is(token, "%itsHost:")) {
    r->itsHost = ElementRecordLink{nullptr, static_cast<int64_t>(reader->ReadInt(0))};
  } else if (Is(token, "%DataBufferLenght:")) {
    r->dataLength = RecordLength(reader->ReadLong());
  } else if (Is(token, "%DataAlphaBufferLenght:")) {
    r->alphaLength = RecordLength(reader->ReadLong());
  } else if (Is(token, "%DataResolution:")) {
    r->resolution = reader->ReadDouble(0);
  } else if (Is(token, "%DataBounds:")) {
    double v[4] = {0, 0, 0, 0};
    reader->ReadRectArray(&v[0], &v[1], &v[2], &v[3]);
    r->bounds = IntRect{TruncateToInt32(v[0]), TruncateToInt32(v[1]), TruncateToInt32(v[2]), TruncateToInt32(v[3])};
  } else if (Is(token, "%DataBufferHexZip:")) {
    ReadZippedHex(reader, pixels);
  } else if (Is(token, "%DataBufferHex:")) {
    ReadPlainHex(reader, pixels);
  } else if (Is(token, "%DataBuffer:")) {
    ReadRawBytes(reader, pixels);
  } else if (Is(token, "%DataAlphaBufferHexZip:")) {
    ReadZippedHex(reader, alpha);
  } else if (Is(token, "%DataAlphaBufferHex:")) {
    ReadPlainHex(reader, alpha);
  } else if (Is(token, "%FullName:")) {
    reader->ReadValueToBlock(&r->fullName);
  } else if (Is(token, "%FullPath:")) {
    reader->ReadValueToBlock(&r->fullPath);
  } else if (Is(token, "%POSIXPath:")) {
    reader->ReadValueToBlock(&r->posixPath);
  } else if (Is(token, "%FullPathUnicode:") || Is(token, "%POSIXPathUnicode:")) {
    auto& text = Is(token, "%FullPathUnicode:") ? r->fullPathText : r->posixPathText;
    if (text == nullptr) text = std::make_unique<xCFStringHandler>();
    ReadUnicodeText(reader, text.get());
  } else if (Is(token, "%UnicodeName:")) {
    r->fileName = ImageFileName{};
    const int64_t stored = reader->ReadUnicodeHex(r->fileName.units, kImageFileNameUnits);
    r->fileName.length = static_cast<uint16_t>(std::clamp<int64_t>(stored, 0, kImageFileNameUnits));
  } else if (Is(token, "%DataModDate:")) {
    r->modificationDate = LocalSeconds1904ToAbsolute(reader->ReadLong());
  } else if (Is(token, "%DataModDateAbsolute:")) {
    r->modificationDate = reader->ReadDouble(0);
  } else if (Is(token, "%FSSpec.name:")) {
    reader->ReadValueToBlock(nullptr);
  } else if (Is(token, "%BookmarkDataLenght:")) {
    const int64_t n = reader->ReadLong();
    if (reader->ReadToken(token, 0) == 0 && Is(token, "%BookmarkData:") && n > 0) SkipHexText(reader);
  }
  // Any other token (the three text lengths among them) is skipped.
  return 1;
}

int32_t ReadImagesBlock(XFileReader* reader, std::span<ImageTransferRecord> records) {
  if (!FindRecordBlockInLayer(reader, "%ImagesBegin")) return 0;
  char token[XFileReader::kTokenLimit + 1];
  int32_t held = 0;
  ImageTransferRecord beyond;  // records past the span are read here and dropped
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%ImagesEnd")) {
    if (!Is(token, "%Image")) continue;
    const bool inSpan = static_cast<size_t>(held) < records.size();
    ImageTransferRecord* record = inSpan ? &records[static_cast<size_t>(held)] : &beyond;
    InitImageTransferRecord(record);
    while (ReadImageKey(reader, record) != 0) {
    }
    if (held < INT32_MAX) ++held;
  }
  return held;
}
