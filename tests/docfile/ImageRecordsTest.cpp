// Image records in the native text: the three encodings of pixel data (zlib
// checked with zlib itself), the lines a record writes, the file's names,
// paths and dates, the keys that are skipped, and the lengths a crafted file
// gives (never negative, never beyond the data or the fixed maximum).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "docfile/ImageRecords.h"
#include "docfile/RecordBlocks.h"
#include "foundation/Errors.h"
#include "foundation/Threads.h"

using docfile_test::MemoryText;
using docfile_test::Str;
using docfile_test::Text;
using docfile_test::Visible;

namespace {

// Tests that fill a record by hand start here because initialising creates the path text objects,
// which LayoutsNamesPathsAndDates assigns through without a null check.
ImageTransferRecord NewRecord() {
  ImageTransferRecord record;
  InitImageTransferRecord(&record);
  return record;
}

// The block carries its own size, so a test must still set the record's matching length field
// (dataLength, alphaLength) itself.
SizedBlock BlockOf(const std::vector<uint8_t>& bytes) {
  SizedBlock block = NewBlock(static_cast<int64_t>(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// The count comes from the block, not from the record's length field, so a comparison also fails
// when the reader made a block of the wrong size. The block must exist.
std::vector<uint8_t> BytesOf(const void* block) {
  const auto* p = static_cast<const uint8_t*>(block);
  return std::vector<uint8_t>(p, p + GetBlockSize(block));
}

// Goes through a fresh memory stream, so the result holds this one record from %Image to
// %ImageEnd, without the %ImagesBegin and %ImagesEnd that ReadBlock adds.
std::string Written(const ImageTransferRecord& record) {
  MemoryText text;
  WriteImageRecord(&text.stream, record);
  return text.Written();
}

// The caller sizes the vector beforehand, as the reader fills it in place and does not grow it.
// The result counts the records found in the text and may exceed the vector's size.
int32_t ReadBlock(const std::string& body, std::vector<ImageTransferRecord>* records) {
  MemoryText in("\r%ImagesBegin\r" + body + "\r%ImagesEnd\r");
  return ReadImagesBlock(&in.stream, *records);
}

ImageTransferRecord ReadOne(const std::string& text) {
  std::vector<ImageTransferRecord> records(1);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; on a wrong count the record is still returned.
  EXPECT_EQ(ReadBlock(text, &records), 1);
  return std::move(records[0]);
}

// The hex digits after the key up to ">", as bytes.
std::vector<uint8_t> HexAfter(const std::string& text, const std::string& key) {
  // Keys are passed with their colon, so that a search for %DataBufferHex: does not stop at
  // %DataBufferHexZip:.
  const size_t at = text.find(key);
  EXPECT_NE(at, std::string::npos) << key;
  if (at == std::string::npos) return {};
  const size_t open = text.find('<', at);
  const size_t close = text.find('>', open);
  std::vector<uint8_t> bytes;
  // Takes two digits a byte and stops before the bracket: for <0AFF>, open is 0 and close is 5, so
  // i is 1 and 3. An odd last digit would be dropped.
  for (size_t i = open + 1; i + 1 < close; i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

TEST(ImageRecords, CompressiblePixelsAreOneZlibRunWithTheirLength) {
  std::vector<uint8_t> pixels(100000);
  // Runs of 100 equal bytes stepping through 0, 30 up to 180 and repeating every 700 bytes: pixel
  // 650 is 6 * 30 = 180. Such data shrinks far below the tenth expected further down.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 100) % 7 * 30);
  ImageTransferRecord record = NewRecord();
  record.data = BlockOf(pixels);
  record.dataLength = static_cast<int64_t>(pixels.size());
  const std::string text = Written(record);
  EXPECT_EQ(text.find("%DataBufferHex:"), std::string::npos);
  const std::vector<uint8_t> zipped = HexAfter(text, "%DataBufferHexZip:");
  // Must be fatal: the code below subtracts the eight trailer bytes from this size, which would
  // wrap round on a shorter result.
  ASSERT_GT(zipped.size(), 8u);
  EXPECT_LT(zipped.size(), pixels.size() / 10);
  // The trailer: the length, most significant byte first; zlib inflates the
  // stream before it to the pixels.
  uint64_t length = 0;
  // Each step moves the earlier bytes up by eight bits. 100000 is 0x0186A0, so five zero bytes are
  // followed by 01, 86 and A0.
  for (size_t i = zipped.size() - 8; i < zipped.size(); ++i) length = (length << 8) | zipped[i];
  EXPECT_EQ(length, pixels.size());
  std::vector<uint8_t> inflated(pixels.size());
  uLongf inflatedLength = static_cast<uLongf>(inflated.size());
  // inflatedLength goes in as the room available and comes out as the bytes produced, which is why
  // it is compared afterwards. The trailer is left out of the input because it is not part of the
  // zlib stream.
  ASSERT_EQ(uncompress(inflated.data(), &inflatedLength, zipped.data(), static_cast<uLong>(zipped.size() - 8)), Z_OK);
  EXPECT_EQ(inflatedLength, pixels.size());
  EXPECT_EQ(inflated, pixels);
  // The stream is zlib's own at level 3.
  std::vector<uint8_t> reference(compressBound(static_cast<uLong>(pixels.size())));
  uLongf referenceLength = static_cast<uLongf>(reference.size());
  ASSERT_EQ(compress2(reference.data(), &referenceLength, pixels.data(), static_cast<uLong>(pixels.size()), 3), Z_OK);
  // The buffer was made for the worst case, so it is cut to the bytes compress2 wrote before the
  // two streams are compared.
  reference.resize(referenceLength);
  EXPECT_EQ(std::vector<uint8_t>(zipped.begin(), zipped.end() - 8), reference);

  ImageTransferRecord back = ReadOne(text);
  ASSERT_NE(back.data, nullptr);
  EXPECT_EQ(BytesOf(back.data), pixels);
  EXPECT_EQ(back.dataLength, static_cast<int64_t>(pixels.size()));
}

TEST(ImageRecords, PixelsThatDoNotShrinkEnoughArePlainHex) {
  // Random bytes: the stored blocks of deflate add five bytes per block, more
  // than the 1,032 allowed for 4 MiB.
  std::vector<uint8_t> pixels(4 << 20);
  // The seed is fixed and the standard defines this generator's sequence, so the pixels are the
  // same on each run and platform.
  std::mt19937 random(7);
  for (uint8_t& b : pixels) b = static_cast<uint8_t>(random());
  ImageTransferRecord record = NewRecord();
  record.data = BlockOf(pixels);
  record.dataLength = static_cast<int64_t>(pixels.size());
  // A second, tiny buffer in the same record shows that each one chooses its encoding for itself.
  // These three bytes go out compressed although zlib's header and checksum alone take six.
  record.alpha = BlockOf({0, 255, 128});
  record.alphaLength = 3;
  const std::string text = Written(record);
  EXPECT_EQ(text.find("%DataBufferHexZip:"), std::string::npos);
  // The spelling "Lenght" is part of the format's keys; correcting it here would make the search
  // miss.
  EXPECT_NE(text.find("\r%DataBufferLenght: 4194304\r%DataBufferHex: <"), std::string::npos);
  EXPECT_NE(text.find("\r%DataAlphaBufferLenght: 3\r%DataAlphaBufferHexZip: <"), std::string::npos);
  ImageTransferRecord back = ReadOne(text);
  EXPECT_EQ(BytesOf(back.data), pixels);
  EXPECT_EQ(BytesOf(back.alpha), (std::vector<uint8_t>{0, 255, 128}));
  EXPECT_EQ(back.alphaLength, 3);
}

TEST(ImageRecords, AnEmptyRecordIsItsHostAndBounds) {
  ImageTransferRecord record = NewRecord();
  record.itsHost.number = 4;
  const std::string text = Written(record);
  // The default bounds are inverted, top and left 1 against bottom and right -1, and they are
  // written even though the record has no pixels.
  EXPECT_EQ(Visible(text), Visible("\r%Image\r%itsHost: 4\r%DataBounds: [1 1 -1 -1 ]\r%ImageEnd\r"));
  ImageTransferRecord back = ReadOne(text);
  EXPECT_EQ(back.itsHost.number, 4);
  EXPECT_EQ(back.bounds.top, 1);
  EXPECT_EQ(back.bounds.left, 1);
  EXPECT_EQ(back.bounds.bottom, -1);
  EXPECT_EQ(back.bounds.right, -1);
  EXPECT_EQ(back.data, nullptr);
  // Writing what was read gives the same text again, which also covers fields not checked one by
  // one above.
  EXPECT_EQ(Written(back), text);
}

TEST(ImageRecords, LayoutsNamesPathsAndDates) {
  ImageTransferRecord record = NewRecord();
  record.rowBytes = 16;
  record.pixelSize = 8;
  record.pixelComponents = 1;
  record.colorSpace = 2;
  // The order is top, left, bottom, right, so this image is 12 high and 10 wide.
  record.bounds = IntRect{0, 0, 12, 10};
  record.resolution = 300.5;
  // The closing bracket is there to be escaped: the text shows seven characters between the
  // brackets, while the stated length stays at the six bytes of the path.
  record.fullPath = BlockOf({'M', 'a', 'c', ':', 'a', ')'});
  record.posixPath = BlockOf({'/', 'a'});
  const xCFStringHandler path = Str("/pictures/gr\xC3\xBCn.tif");
  record.posixPathText->Assign(&path);
  record.fileName.length = 2;
  record.fileName.units[0] = 0x0067;
  record.fileName.units[1] = 0x00FC;
  record.modificationDate = 700000000.75;
  const std::string text = Written(record);
  EXPECT_NE(text.find("\r%DataColorSpace: 2\r"), std::string::npos);
  EXPECT_NE(text.find("\r%FullPathLenght: 6\r%FullPath: (Mac:a\\))"), std::string::npos) << Visible(text);
  // The count is in 16-bit units, each written as four hex digits: two units, eight digits.
  EXPECT_NE(text.find("\r%UnicodeName: 2 <006700FC>"), std::string::npos);
  EXPECT_NE(text.find("\r%DataModDateAbsolute: 700000000.75\r%ImageEnd"), std::string::npos);
  EXPECT_EQ(text.find("%FullName"), std::string::npos);
  // The record does hold a fullPathText object from its initialisation, but it was given no text,
  // so no key is written for it.
  EXPECT_EQ(text.find("%FullPathUnicode:"), std::string::npos);

  ImageTransferRecord back = ReadOne(text);
  EXPECT_EQ(back.rowBytes, 16);
  EXPECT_EQ(back.colorSpace, 2);
  EXPECT_EQ(back.bounds.bottom, 12);
  EXPECT_EQ(back.resolution, 300.5);
  EXPECT_EQ(BytesOf(back.fullPath), (std::vector<uint8_t>{'M', 'a', 'c', ':', 'a', ')'}));
  EXPECT_EQ(Text(back.posixPathText.get()), "/pictures/gr\xC3\xBCn.tif");
  EXPECT_EQ(back.fileName.length, 2);
  EXPECT_EQ(back.fileName.units[1], 0x00FC);
  EXPECT_EQ(back.modificationDate, 700000000.75);
  EXPECT_EQ(Written(back), text);

  // A CMYK image (colour space 0) writes no colour space and reads it as 0.
  record.colorSpace = 0;
  const std::string cmyk = Written(record);
  EXPECT_EQ(cmyk.find("%DataColorSpace:"), std::string::npos);
  EXPECT_EQ(ReadOne(cmyk).colorSpace, 0);

  // Only the 1904 seconds: the date to the whole second.
  const size_t cut = text.find("\r%DataModDateAbsolute:");
  // The cut removes everything from the absolute date on, the record's end token included, so that
  // token is put back.
  const std::string onlyLocal = text.substr(0, cut) + "\r%ImageEnd\r";
  EXPECT_EQ(ReadOne(onlyLocal).modificationDate, 700000000);
}

TEST(ImageRecords, AFileNameKeepsItsFirst255Units) {
  std::string hex;
  for (int i = 0; i < 300; ++i) hex += "0041";
  ImageTransferRecord r = ReadOne("%Image %UnicodeName: 300 <" + hex + "> %DataRowBytes: 9 %ImageEnd");
  EXPECT_EQ(r.fileName.length, 255);
  EXPECT_EQ(r.fileName.units[254], 0x41);
  // The 45 units beyond the limit must still be passed over; reading the next key correctly shows
  // that the reader did not stop among their digits.
  EXPECT_EQ(r.rowBytes, 9);
  EXPECT_EQ(ReadOne("%Image %UnicodeName: 0 <> %ImageEnd").fileName.length, 0);
  EXPECT_EQ(ReadOne("%Image %UnicodeName: -3 %ImageEnd").fileName.length, 0);
}

TEST(ImageRecords, SkippedKeysLeaveTheRecordAlone) {
  const std::string bookmark =
      "%Image %itsHost: 2 %BookmarkDataLenght: 16 %BookmarkData: <00112233445566778899AABBCCDDEEFF>"
      " %FSSpec.name: (old name) %FullNameLenght: 99 %DataPixelSize: 16 %ImageEnd";
  ImageTransferRecord r = ReadOne(bookmark);
  EXPECT_EQ(r.itsHost.number, 2);
  // This key comes after all the skipped ones, so its value shows that the reader found its place
  // again.
  EXPECT_EQ(r.pixelSize, 16);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(r.fullName, nullptr);
  // A length followed by some other key: that key is consumed without effect.
  ImageTransferRecord other = ReadOne("%Image %BookmarkDataLenght: 4 %DataPixelSize: 8 %DataRowBytes: 3 %ImageEnd");
  // The 8 given in the text is lost because %DataPixelSize: stood where the bookmark's data key
  // was expected. The key after it is read as usual.
  EXPECT_EQ(other.pixelSize, 0);
  EXPECT_EQ(other.rowBytes, 3);
}

TEST(ImageRecords, AUnicodeCountBeyondTheDataIsAnEmptyPath) {
  ImageTransferRecord r = ReadOne("%Image %POSIXPathUnicode: 999999 <0041> %DataRowBytes: 2 %ImageEnd");
  ASSERT_NE(r.posixPathText, nullptr);
  // The text object is present but empty, so a caller can tell a bad count from real text without
  // meeting a null pointer.
  EXPECT_TRUE(r.posixPathText->IsEmpty());
  EXPECT_EQ(r.rowBytes, 2);
}

TEST(ImageRecords, RawBytesAreReadExactly) {
  // Holds the characters that normally end a token or a hex text, and a zero byte: five bytes,
  // then one, then one, making the seven announced. The zero is added separately because a plain
  // literal would end there when converted to a string.
  const std::string raw = std::string("ab\r%>") + '\0' + "<";
  ImageTransferRecord r =
      ReadOne("%Image %DataBufferLenght: 7\r%DataBuffer: " + raw + "\r%DataRowBytes: 7\r%ImageEnd");
  ASSERT_NE(r.data, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(r.data), static_cast<size_t>(GetBlockSize(r.data))), raw);
  EXPECT_EQ(r.rowBytes, 7);
}

TEST(ImageRecords, CraftedLengthsAllocateOnlyWhatTheDataHolds) {
  // Negative and oversized lengths count as none.
  EXPECT_EQ(ReadOne("%Image %DataBufferLenght: -5 %ImageEnd").dataLength, 0);
  EXPECT_EQ(ReadOne("%Image %DataBufferLenght: 99999999999 %ImageEnd").dataLength, 0);
  // A billion announced, four hex digits present: a block of what the rest
  // of the text can hold, its first bytes those given and the rest zero.
  ImageTransferRecord hex = ReadOne("%Image %DataBufferLenght: 1000000000 %DataBufferHex: <ABCD> %ImageEnd");
  ASSERT_NE(hex.data, nullptr);
  // Fewer than 30 characters follow the opening bracket, so 64 is a loose bound; what matters is
  // that the announced billion is not allocated.
  EXPECT_LT(GetBlockSize(hex.data), 64);
  EXPECT_EQ(static_cast<const uint8_t*>(hex.data)[0], 0xAB);
  EXPECT_EQ(static_cast<const uint8_t*>(hex.data)[1], 0xCD);
  // Raw bytes beyond the data: what is there (the block's end token
  // included, as raw bytes are whatever follows).
  ImageTransferRecord raw = ReadOne("%Image %DataBufferLenght: 1000000 %DataBuffer: xyz");
  ASSERT_NE(raw.data, nullptr);
  // Three bytes of xyz and twelve of "\r%ImagesEnd\r" make 15. With both end tokens gone, ReadOne
  // still expects the record to be counted.
  EXPECT_EQ(GetBlockSize(raw.data), static_cast<int64_t>(std::strlen("xyz\r%ImagesEnd\r")));
  // An empty hex text leaves no data.
  EXPECT_EQ(ReadOne("%Image %DataBufferLenght: 4 %DataBufferHex: <> %ImageEnd").data, nullptr);
  // A compressed block whose trailer states a length beyond the maximum, or
  // whose stream is damaged, leaves no data.
  std::vector<uint8_t> zipped = {0x78, 0x5E, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
  std::string zipHex;
  char digits[3];
  for (uint8_t b : zipped) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    zipHex += digits;
  }
  // The sixteen digits are the eight-byte trailer, here 2 to the power of 40. The next line reads
  // the same stream with a trailer of 1, so it is the stated length alone that is refused here.
  EXPECT_EQ(ReadOne("%Image %DataBufferHexZip: <" + zipHex + "0000010000000000> %ImageEnd").data, nullptr);
  EXPECT_EQ(ReadOne("%Image %DataBufferHexZip: <" + zipHex + "0000000000000001> %ImageEnd").dataLength, 1);
  // Two extra bytes in front put FF FF where the zlib header belongs, so inflating fails although
  // the trailer is acceptable.
  EXPECT_EQ(ReadOne("%Image %DataBufferHexZip: <FFFF" + zipHex + "0000000000000001> %ImageEnd").data, nullptr);
}

TEST(ImageRecords, RecordsBeyondTheArrayAreCountedAndTheSearchStopsAtTheLayersEnd) {
  std::vector<ImageTransferRecord> records(1);
  const int32_t held = ReadBlock("%Image %itsHost: 1 %ImageEnd %Image %itsHost: 2 %DataBufferLenght: 2"
                                 " %DataBufferHex: <0102> %ImageEnd",
                                 &records);
  // Both records are counted although there is room for one; the second is read past, data
  // included, and leaves the first untouched.
  EXPECT_EQ(held, 2);
  EXPECT_EQ(RecordsBeyondArray(held, 1), 1);
  EXPECT_EQ(records[0].itsHost.number, 1);

  MemoryText in("\r%SetkasEnd\r%LayerEnd\r%LayerBegin\r%ImagesBegin %Image %itsHost: 3 %ImageEnd %ImagesEnd");
  // The images block in this text belongs to the next layer. Without the stop at %LayerEnd, its
  // record would be taken for this layer's.
  EXPECT_EQ(ReadImagesBlock(&in.stream, records), 0);
  EXPECT_EQ(records[0].itsHost.number, 1);
  // The end token is left in the stream, so whoever reads the layer next still meets it.
  EXPECT_EQ(in.NextToken(), "%LayerEnd");
}

TEST(ImageRecords, AHostStillAnElementAndOverlongPathsAreNotWritten) {
  ImageTransferRecord record = NewRecord();
  record.itsHost = ElementRecordLink{reinterpret_cast<XElement*>(&record), -1};  // only compared
  MemoryText text;
  EXPECT_THROW(WriteImageRecord(&text.stream, record), int32_t);
  // The host is made valid first, so that the error caught below can come only from the path.
  record.itsHost = ElementRecordLink{nullptr, 0};
  record.fullPath = BlockOf(std::vector<uint8_t>(2049, 'a'));
  try {
    WriteImageRecord(&text.stream, record);
    // Reached when nothing was thrown. The try block is used because the error's value is checked,
    // whereas EXPECT_THROW checks just its type.
    ADD_FAILURE() << "no error";
  } catch (int32_t code) {
    EXPECT_EQ(code, kMalformedDataError);
  }
}

TEST(ImageRecords, InitialisingAndFreeing) {
  ImageTransferRecord record;
  record.data = BlockOf({1, 2});
  record.fileName.length = 3;
  // Initialising a record that is already in use is allowed: it empties the record and leaves both
  // path text objects in place, ready for assignment.
  InitImageTransferRecord(&record);  // releases what it held
  EXPECT_EQ(record.data, nullptr);
  EXPECT_EQ(record.fileName.length, 0);
  ASSERT_NE(record.fullPathText, nullptr);
  ASSERT_NE(record.posixPathText, nullptr);
  record.alpha = BlockOf({3});
  FreeImageTransferRecord(&record);
  EXPECT_EQ(record.alpha, nullptr);
  // Freeing removes the text objects too, so a freed record must be initialised again before its
  // path texts are used.
  EXPECT_EQ(record.fullPathText, nullptr);
  // Both calls accept a null record and do nothing visible; the test passes by not crashing.
  FreeImageTransferRecord(nullptr);
  InitImageTransferRecord(nullptr);
}

}  // namespace
