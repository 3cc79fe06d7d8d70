// Reading grey TIFF files: the binding's client procedures, the grey test,
// and the area-resampled reader, over fixtures written with libtiff and
// with the program's own writer.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "images/ImageCommon.h"
#include "images/ImageDataBuffers.h"
#include "images/TIFFBinding.h"
#include "images/TIFFReader.h"
#include "images/TIFFWriter.h"
#include "tests/images/ImageTestSupport.h"
#include "tests/images/TIFFTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using tifftest::Fixture;
using tifftest::WriteFixture;

CFileSystemObject FileAt(const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return file;
}

// Writes the fixture and reads it at the file's own resolution (or at the
// image's Resolution when given).
struct Read {
  Read(const testsupport::TempDir& dir, const Fixture& f, double resolution = -1) {
    const std::string path = (dir / "fixture.tif").string();
    written = WriteFixture(path, f);
    const CFileSystemObject file = FileAt(path);
    if (resolution > 0) image.Resolution = resolution;
    result = ReadTIFFImage(&image, &data, &file, resolution <= 0);
  }
  uint32_t Sample(int32_t row, int32_t column) const {
    const auto* p = static_cast<const uint8_t*>(data.dataBuffer) + int64_t(row) * data.dataRowBytes;
    return data.dataPixelSize == 16 ? uint32_t(p[2 * column]) | uint32_t(p[2 * column + 1]) << 8 : p[column];
  }
  uint32_t Alpha(int32_t row, int32_t column) const {
    return static_cast<const uint8_t*>(data.dataAlphaBuffer)[int64_t(row) * data.dataAlphaRowBytes + column];
  }
  bool written = false;
  XImageCommon image;
  ImageDataBuffers data;
  int32_t result = -2;
};

void Put16(std::vector<uint8_t>& v, uint16_t value) {
  const size_t at = v.size();
  v.resize(at + 2);
  std::memcpy(&v[at], &value, 2);  // native order, as libtiff takes 16-bit samples
}

TEST(TIFFReader, OneBitMinIsWhiteGivesFullInkAndPaper) {
  testsupport::TempDir dir;
  Fixture f;
  f.width = 10;
  f.height = 2;
  f.bitsPerSample = 1;
  f.photometric = PHOTOMETRIC_MINISWHITE;
  f.data = {0b10110000, 0b01000000, 0b00000000, 0b11000000};  // rows of 2 bytes
  Read r(dir, f);
  ASSERT_TRUE(r.written);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.data.dataPixelSize, 8);
  EXPECT_EQ(r.data.dataPixelComponents, 1);
  EXPECT_EQ(r.data.dataColorSpace, kImageDataGray);
  EXPECT_EQ(r.data.dataRowBytes, 16);
  EXPECT_EQ(r.data.dataBufferLength, 32);
  EXPECT_EQ(r.data.dataAlphaBuffer, nullptr);
  EXPECT_EQ(r.image.pixelBounds.bottom, 2);
  EXPECT_EQ(r.image.pixelBounds.right, 10);
  EXPECT_EQ(r.image.Resolution, 72);
  EXPECT_EQ(r.image.OriginalResolution, 72);
  EXPECT_EQ(r.image.sourceResolution, 72);
  const int ink[2][10] = {{1, 0, 1, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(r.Sample(y, x), ink[y][x] ? 255u : 0u) << y << "," << x;
}

TEST(TIFFReader, SixteenBitMinIsBlackGivesTheInvertedValues) {
  testsupport::TempDir dir;
  Fixture f;
  f.width = 5;
  f.height = 1;
  f.bitsPerSample = 16;
  const uint16_t values[5] = {0, 1, 0x1234, 0xFF00, 65535};
  for (uint16_t v : values) Put16(f.data, v);
  f.xResolution = f.yResolution = 300;
  f.resolutionUnit = RESUNIT_INCH;
  Read r(dir, f);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.data.dataPixelSize, 16);
  EXPECT_EQ(r.data.dataRowBytes, 16);
  EXPECT_EQ(r.image.Resolution, 300);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(r.Sample(0, x), 65535u - values[x]) << x;
}

TEST(TIFFReader, CompressedStripsReadLikePlainOnes) {
  testsupport::TempDir dir;
  struct Case {
    uint16_t compression;
    uint16_t bits;
  };
  for (Case c : {Case{COMPRESSION_LZW, 8}, Case{COMPRESSION_PACKBITS, 8}, Case{COMPRESSION_CCITTFAX4, 1},
                 Case{COMPRESSION_ADOBE_DEFLATE, 4}}) {
    SCOPED_TRACE(c.compression);
    Fixture f;
    f.width = 40;
    f.height = 30;
    f.bitsPerSample = c.bits;
    f.photometric = PHOTOMETRIC_MINISWHITE;
    f.compression = c.compression;
    f.rowsPerStrip = 7;
    const uint32_t rowBytes = (f.width * c.bits + 7) / 8;
    for (uint32_t i = 0; i < rowBytes * f.height; ++i) f.data.push_back(uint8_t((i / 3) * 37 + (i % 5 == 0 ? 0xF0 : 0)));
    Read r(dir, f);
    ASSERT_TRUE(r.written);
    ASSERT_EQ(r.result, 0);
    const uint32_t max = (1u << c.bits) - 1;
    int mismatches = 0;
    for (uint32_t y = 0; y < f.height; ++y) {
      for (uint32_t x = 0; x < f.width; ++x) {
        const uint32_t bit = x * c.bits;
        const uint32_t byte = f.data[y * rowBytes + bit / 8];
        const uint32_t sample = (byte >> (8 - c.bits - bit % 8)) & max;
        // Min-is-white: the sample is the ink, scaled to 8 bits.
        const uint32_t expected = (sample * 255 + max / 2) / max;
        mismatches += r.Sample(int32_t(y), int32_t(x)) != expected;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(TIFFReader, AlphaBecomesTransparencyAndAssociatedAlphaIsUndone) {
  testsupport::TempDir dir;
  Fixture f;
  f.width = 4;
  f.height = 1;
  f.samplesPerPixel = 2;
  f.extraSample = EXTRASAMPLE_UNASSALPHA;
  f.data = {0, 255, 200, 255, 100, 0, 255, 128};  // (grey, opacity) pairs, min-is-black
  {
    Read r(dir, f);
    ASSERT_EQ(r.result, 0);
    ASSERT_NE(r.data.dataAlphaBuffer, nullptr);
    EXPECT_EQ(r.data.dataAlphaPixelSize, 8);
    EXPECT_EQ(r.data.dataAlphaRowBytes, 8);
    EXPECT_EQ(r.data.dataAlphaBufferLength, 8);
    const uint32_t density[4] = {255, 55, 155, 0}, transparency[4] = {0, 0, 255, 127};
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(r.Sample(0, x), density[x]) << x;
      EXPECT_EQ(r.Alpha(0, x), transparency[x]) << x;
    }
  }
  // Premultiplied grey: v x 255 / a, limited to 255 (250 over 100 would
  // otherwise wrap around); no opacity at all is white.
  f.extraSample = EXTRASAMPLE_ASSOCALPHA;
  f.data = {100, 200, 250, 100, 5, 0, 255, 255};
  {
    Read r(dir, f);
    ASSERT_EQ(r.result, 0);
    const uint32_t density[4] = {255 - 127, 0, 0, 0}, transparency[4] = {55, 155, 255, 0};
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(r.Sample(0, x), density[x]) << x;
      EXPECT_EQ(r.Alpha(0, x), transparency[x]) << x;
    }
  }
  // 16 bits: the same limit; the transparency is stored in 8 bits.
  f.width = 2;
  f.bitsPerSample = 16;
  f.data.clear();
  for (uint16_t v : {40000, 20000, 10000, 40000}) Put16(f.data, v);
  {
    Read r(dir, f);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.data.dataPixelSize, 16);
    EXPECT_EQ(r.Sample(0, 0), 0u);
    EXPECT_EQ(r.Sample(0, 1), 65535u - 10000u * 65535u / 40000u);
    EXPECT_EQ(r.Alpha(0, 0), 177u);  // 45535 x 255 / 65535 = 177.2
    EXPECT_EQ(r.Alpha(0, 1), 99u);   // 25535 x 255 / 65535 = 99.4
  }
}

TEST(TIFFReader, HalvingTheResolutionAveragesTwoByTwoBlocks) {
  testsupport::TempDir dir;
  Fixture f;
  f.width = 4;
  f.height = 4;
  f.photometric = PHOTOMETRIC_MINISWHITE;
  f.xResolution = f.yResolution = 144;
  f.resolutionUnit = RESUNIT_INCH;
  f.data = {0, 255, 10, 20,  //
            255, 255, 30, 40,  //
            1, 2, 100, 101,  //
            3, 4, 102, 200};
  Read r(dir, f, 72);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.image.OriginalResolution, 144);
  EXPECT_EQ(r.image.Resolution, 72);
  EXPECT_EQ(r.image.sourceResolution, 72);
  ASSERT_EQ(r.image.pixelBounds.bottom, 2);
  ASSERT_EQ(r.image.pixelBounds.right, 2);
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      const int at = 8 * by + 2 * bx;
      const double mean = (f.data[at] + f.data[at + 1] + f.data[at + 4] + f.data[at + 5]) / 4.0;
      EXPECT_NEAR(double(r.Sample(by, bx)), mean, 1.0) << by << "," << bx;
    }
  }
}

TEST(TIFFReader, TheGreyTestAcceptsOnlyWhatTheReaderHandles) {
  testsupport::TempDir dir;
  const std::string path = (dir / "test.tif").string();
  struct Case {
    const char* what;
    Fixture f;
    bool readable;
  };
  auto make = [](auto change) {
    Fixture f;
    f.width = 4;
    f.height = 2;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"plain grey", make([](Fixture&) {}), true},
      {"non-square pixels", make([](Fixture& f) {
         f.xResolution = 300;
         f.yResolution = 200;
         f.resolutionUnit = RESUNIT_INCH;
       }), false},
      {"non-square in centimetres", make([](Fixture& f) {
         f.xResolution = 100;
         f.yResolution = 50;
         f.resolutionUnit = RESUNIT_CENTIMETER;
       }), false},
      {"no YResolution", make([](Fixture& f) {
         f.xResolution = 300;
         f.resolutionUnit = RESUNIT_INCH;
       }), true},
      {"8000 wide at 72 dpi", make([](Fixture& f) { f.width = 8000; }), true},
      {"20000 wide at 72 dpi", make([](Fixture& f) { f.width = 20000; }), false},
      {"RGB", make([](Fixture& f) {
         f.samplesPerPixel = 3;
         f.photometric = PHOTOMETRIC_RGB;
       }), false},
      {"palette", make([](Fixture& f) {
         f.photometric = PHOTOMETRIC_PALETTE;
         f.bitsPerSample = 4;
       }), false},
      {"32-bit samples", make([](Fixture& f) { f.bitsPerSample = 32; }), false},
      {"float samples", make([](Fixture& f) {
         f.bitsPerSample = 32;
         f.sampleFormat = SAMPLEFORMAT_IEEEFP;
       }), false},
      {"signed samples", make([](Fixture& f) {
         f.bitsPerSample = 16;
         f.sampleFormat = SAMPLEFORMAT_INT;
       }), false},
      {"unspecified extra sample", make([](Fixture& f) {
         f.samplesPerPixel = 2;
         f.extraSample = EXTRASAMPLE_UNSPECIFIED;
       }), false},
      {"12-bit samples", make([](Fixture& f) { f.bitsPerSample = 12; }), true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFixture(path, c.f)) << c.what;
    const CFileSystemObject file = FileAt(path);
    EXPECT_EQ(IsReadableTIFFFile(&file), c.readable) << c.what;
  }

  // Reading checks the size limit at the element's own resolution:
  // 8000 pixels at 72 dpi make 33333 columns at 300.
  Read wide(dir, make([](Fixture& f) { f.width = 8000; }), 300);
  EXPECT_EQ(wide.result, -1);
  EXPECT_EQ(wide.data.dataBuffer, nullptr);

  // Not a TIFF at all, and no file.
  std::ofstream(path, std::ios::binary) << "II*\0garbage";
  CFileSystemObject file = FileAt(path);
  EXPECT_FALSE(IsReadableTIFFFile(&file));
  file = FileAt((dir / "missing.tif").string());
  EXPECT_FALSE(IsReadableTIFFFile(&file));
  EXPECT_FALSE(IsReadableTIFFFile(nullptr));
}

// A BitsPerSample of 0 (patched into a file of the program's own writer,
// since libtiff writes none) is not a grey TIFF.
TEST(TIFFReader, NoBitsPerSampleIsNotAGreyTIFF) {
  testsupport::TempDir dir;
  std::vector<uint8_t> pixels(16, 3);
  TIFFWriterParams params;
  params.width = 4;
  params.height = 4;
  params.pixels = pixels.data();
  SizedBlock block = WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00");
  ASSERT_NE(block, nullptr);
  auto* b = static_cast<uint8_t*>(block);
  const std::string path = (dir / "zero.tif").string();
  for (int patch = 0; patch < 2; ++patch) {
    if (patch == 1) {
      ASSERT_EQ(b[10 + 24], 258 & 0xFF);  // the third entry: BitsPerSample
      b[10 + 24 + 8] = 0;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b), GetBlockSize(block));
    tifftest::KeepAsSeed(path, tifftest::SeedName());
    const CFileSystemObject file = FileAt(path);
    EXPECT_EQ(IsReadableTIFFFile(&file), patch == 0);
  }
  DisposeBlock(block);
}

// A read that fails half-way reports the failure and leaves no data: no
// undecoded buffer stays for the image to decode or save.
TEST(TIFFReader, AFailedReadLeavesNoData) {
  testsupport::TempDir dir;
  std::vector<uint8_t> pixels(100 * 100, 77);
  TIFFWriterParams params;
  params.width = 100;
  params.height = 100;
  params.pixels = pixels.data();
  SizedBlock block = WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00");
  ASSERT_NE(block, nullptr);
  const std::string path = (dir / "cut.tif").string();
  // The file ends inside the second strip (rows 81 to 99).
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(block), GetBlockSize(block) - 500);
  DisposeBlock(block);

  XImageCommon image;
  imagetest::SetPixels(image, 2, 1, 1, {1, 2});
  ImageDataBuffers data;
  data.dataBuffer = NewBlock(10);
  data.dataBufferLength = 10;
  const CFileSystemObject file = FileAt(path);
  EXPECT_TRUE(IsReadableTIFFFile(&file));
  EXPECT_EQ(ReadTIFFImage(&image, &data, &file, true), -1);
  EXPECT_EQ(data.dataBuffer, nullptr);
  EXPECT_EQ(data.dataBufferLength, 0);
  EXPECT_EQ(data.dataAlphaBuffer, nullptr);
  EXPECT_FALSE(image.HasPixels());
}

// What the writer writes, the reader reads back: densities and
// transparency through the inverted pairs of a file with alpha.
TEST(TIFFReader, ReadsWhatTheWriterWrites) {
  testsupport::TempDir dir;
  struct Case {
    int32_t depth;
    bool alpha;
  };
  for (Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
    SCOPED_TRACE(std::to_string(c.depth) + (c.alpha ? " with alpha" : ""));
    XImageCommon source;
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < 15; ++i) values.push_back(c.depth == 2 ? i * 4369 : i * 17);
    imagetest::SetPixels(source, 5, 3, c.depth, values);
    std::vector<uint8_t> transparency;
    for (uint32_t i = 0; i < 15; ++i) transparency.push_back(uint8_t(255 - i * 13));
    if (c.alpha) imagetest::SetTransparency(source, transparency, 5);
    source.Resolution = 96;
    SizedBlock tiff = source.MakeTIFFData(uint32_t(MakeFourCharCode("TIFF")));
    ASSERT_NE(tiff, nullptr);
    const std::string path = (dir / "round.tif").string();
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(tiff), GetBlockSize(tiff));
    tifftest::KeepAsSeed(path, tifftest::SeedName());
    DisposeBlock(tiff);

    XImageCommon image;
    ImageDataBuffers data;
    const CFileSystemObject file = FileAt(path);
    ASSERT_EQ(ReadTIFFImage(&image, &data, &file, true), 0);
    EXPECT_EQ(image.Resolution, 96);
    EXPECT_EQ(data.dataPixelSize, c.depth == 2 ? 16 : 8);
    EXPECT_EQ(data.dataAlphaBuffer != nullptr, c.alpha);
    for (int i = 0; i < 15; ++i) {
      const auto* row = static_cast<const uint8_t*>(data.dataBuffer) + (i / 5) * data.dataRowBytes;
      const uint32_t v = c.depth == 2 ? uint32_t(row[2 * (i % 5)]) | uint32_t(row[2 * (i % 5) + 1]) << 8 : row[i % 5];
      EXPECT_EQ(v, values[size_t(i)]) << i;
      if (c.alpha) {
        EXPECT_EQ(static_cast<const uint8_t*>(data.dataAlphaBuffer)[(i / 5) * data.dataAlphaRowBytes + i % 5],
                  transparency[size_t(i)])
            << i;
      }
    }
  }
}

// The client procedures over a data file: signed 64-bit seeks, failures as
// -1.
TEST(TIFFBinding, ClientProceduresSeekBothWaysAndReportFailures) {
  testsupport::TempDir dir;
  const std::string path = (dir / "bytes.bin").string();
  std::ofstream(path, std::ios::binary) << "0123456789abcdefghij";
  CFileSystemObject object = FileAt(path);
  CDataFile file(&object);
  ASSERT_EQ(file.Open(kOpenRead), 0);
  thandle_t handle = &file;
  const auto kFail = static_cast<toff_t>(-1);

  EXPECT_EQ(tiffclient::Size(handle), 20u);
  EXPECT_EQ(tiffclient::Seek(handle, 10, SEEK_SET), 10u);
  EXPECT_EQ(tiffclient::Seek(handle, static_cast<toff_t>(-4), SEEK_CUR), 6u);
  char buffer[8] = {};
  EXPECT_EQ(tiffclient::Read(handle, buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "678");
  EXPECT_EQ(tiffclient::Seek(handle, static_cast<toff_t>(-1), SEEK_END), 19u);
  EXPECT_EQ(tiffclient::Read(handle, buffer, 8), 1);
  EXPECT_EQ(tiffclient::Seek(handle, 0, 7), 20u);  // another whence: no move
  // Beyond 4 GiB the offset stays what it is.
  EXPECT_EQ(tiffclient::Seek(handle, toff_t(5) << 30, SEEK_SET), toff_t(5) << 30);
  EXPECT_EQ(tiffclient::Read(handle, buffer, 8), 0);
  // Before the start.
  EXPECT_EQ(tiffclient::Seek(handle, 2, SEEK_SET), 2u);
  EXPECT_EQ(tiffclient::Seek(handle, static_cast<toff_t>(-3), SEEK_CUR), kFail);
  EXPECT_EQ(tiffclient::Seek(handle, static_cast<toff_t>(-21), SEEK_END), kFail);
  EXPECT_EQ(tiffclient::Write(handle, buffer, 1), -1);
  void* base = nullptr;
  toff_t size = 0;
  EXPECT_EQ(tiffclient::Map(handle, &base, &size), 0);

  EXPECT_EQ(tiffclient::Close(handle), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(tiffclient::Size(handle), kFail);
  EXPECT_EQ(tiffclient::Seek(handle, 0, SEEK_SET), kFail);
  EXPECT_EQ(tiffclient::Read(handle, buffer, 1), -1);
}

// What one read made: the result, the bytes of both buffers, the bounds.
struct Loaded {
  int32_t result = -2;
  IntRect bounds;
  int32_t pixelSize = 0;
  std::vector<uint8_t> pixels, alpha;
};

Loaded Load(const std::string& path, double resolution, TIFFRowPath rowPath = TIFFRowPath::kFastest) {
  Loaded out;
  XImageCommon image;
  ImageDataBuffers data;
  if (resolution > 0) image.Resolution = resolution;
  const CFileSystemObject file = FileAt(path);
  out.result = ReadTIFFImage(&image, &data, &file, resolution <= 0, rowPath);
  out.bounds = image.pixelBounds;
  out.pixelSize = data.dataPixelSize;
  const auto* p = static_cast<const uint8_t*>(data.dataBuffer);
  if (p != nullptr) out.pixels.assign(p, p + data.dataBufferLength);
  const auto* a = static_cast<const uint8_t*>(data.dataAlphaBuffer);
  if (a != nullptr) out.alpha.assign(a, a + data.dataAlphaBufferLength);
  return out;
}

void ExpectSame(const Loaded& a, const Loaded& b) {
  EXPECT_EQ(a.result, b.result);
  EXPECT_EQ(a.bounds.bottom, b.bounds.bottom);
  EXPECT_EQ(a.bounds.right, b.bounds.right);
  EXPECT_EQ(a.pixelSize, b.pixelSize);
  EXPECT_TRUE(a.pixels == b.pixels) << "the pixels differ";
  EXPECT_TRUE(a.alpha == b.alpha) << "the transparency differs";
}

bool Readable(const std::string& path) {
  const CFileSystemObject file = FileAt(path);
  return IsReadableTIFFFile(&file);
}

// Deterministic noise for fixture samples.
std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  return bytes;
}

struct Kind {
  const char* what;
  uint16_t bits;
  uint16_t photometric;
  int extraSample;
  uint16_t compression;
};

const Kind kKinds[] = {
    {"1-bit min-is-white", 1, PHOTOMETRIC_MINISWHITE, -1, COMPRESSION_NONE},
    {"2-bit", 2, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_NONE},
    {"4-bit deflate", 4, PHOTOMETRIC_MINISWHITE, -1, COMPRESSION_ADOBE_DEFLATE},
    {"8-bit LZW", 8, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_LZW},
    {"8-bit min-is-white", 8, PHOTOMETRIC_MINISWHITE, -1, COMPRESSION_NONE},
    {"12-bit", 12, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_NONE},
    {"16-bit min-is-white", 16, PHOTOMETRIC_MINISWHITE, -1, COMPRESSION_NONE},
    {"16-bit", 16, PHOTOMETRIC_MINISBLACK, -1, COMPRESSION_ADOBE_DEFLATE},
    {"8-bit with alpha", 8, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE},
    {"8-bit premultiplied", 8, PHOTOMETRIC_MINISWHITE, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_PACKBITS},
    {"4-bit with alpha", 4, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, COMPRESSION_NONE},
    {"16-bit with alpha", 16, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_UNASSALPHA, COMPRESSION_ADOBE_DEFLATE},
    {"16-bit premultiplied", 16, PHOTOMETRIC_MINISBLACK, EXTRASAMPLE_ASSOCALPHA, COMPRESSION_NONE},
};

// A 48 x 36 fixture of the kind at 144 dpi, strips of 5 rows, noise for
// samples.
Fixture FixtureOf(const Kind& k, uint32_t seed) {
  Fixture f;
  f.width = 48;
  f.height = 36;
  f.bitsPerSample = k.bits;
  f.photometric = k.photometric;
  f.compression = k.compression;
  f.samplesPerPixel = k.extraSample >= 0 ? 2 : 1;
  f.extraSample = k.extraSample;
  f.xResolution = f.yResolution = 144;
  f.resolutionUnit = RESUNIT_INCH;
  f.rowsPerStrip = 5;
  const size_t rowBytes = (size_t(f.width) * f.samplesPerPixel * k.bits + 7) / 8;
  f.data = Noise(rowBytes * f.height, seed);
  return f;
}

// Read at the file's own resolution, by whole steps (2 x 2 and 3 x 3), by
// steps that are not whole (1.5, 1.44) and enlarged (0.5).
const double kResolutions[] = {-1, 72, 48, 96, 100, 288};

// A file at its own resolution copies or inverts rows, whole steps sum in
// integers; the general area resampling must give the same bytes for every
// kind the reader takes.
TEST(TIFFReader, FastAndGeneralPathsGiveTheSameBytes) {
  testsupport::TempDir dir;
  const std::string path = (dir / "kind.tif").string();
  uint32_t seed = 1;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(WriteFixture(path, FixtureOf(k, seed++)));
    for (double resolution : kResolutions) {
      SCOPED_TRACE(resolution);
      const Loaded fast = Load(path, resolution), general = Load(path, resolution, TIFFRowPath::kGeneral);
      ASSERT_EQ(fast.result, 0);
      ExpectSame(fast, general);
    }
  }

  // Every 16-bit value once, as grey and as alpha: the integer rounding to
  // 8-bit transparency against the general path and against
  // round(t x 255 / 65535) worked out in integers.
  Fixture f;
  f.width = 256;
  f.height = 256;
  f.bitsPerSample = 16;
  f.samplesPerPixel = 2;
  f.extraSample = EXTRASAMPLE_UNASSALPHA;
  for (uint32_t i = 0; i < 65536; ++i) {
    Put16(f.data, uint16_t(65535 - i));
    Put16(f.data, uint16_t(i));
  }
  ASSERT_TRUE(WriteFixture(path, f));
  const Loaded fast = Load(path, -1), general = Load(path, -1, TIFFRowPath::kGeneral);
  ASSERT_EQ(fast.result, 0);
  ExpectSame(fast, general);
  ASSERT_EQ(fast.alpha.size(), 65536u);
  int mismatches = 0;
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint64_t transparency = 65535 - i;
    mismatches += fast.alpha[i] != (transparency * 255 * 2 + 65535) / (2 * 65535);
  }
  EXPECT_EQ(mismatches, 0);
}

// Tiled files (as image editors write them) read through libtiff's tiles
// into the same accumulation: equal to their strip twins at every
// resolution, with tiles that reach past the right and bottom edges.
TEST(TIFFReader, TiledFilesReadEqualToTheirStripTwins) {
  testsupport::TempDir dir;
  const std::string strips = (dir / "strips.tif").string(), tiles = (dir / "tiles.tif").string();
  uint32_t seed = 100;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(WriteFixture(strips, FixtureOf(k, seed++)));
    std::filesystem::remove(tiles);
    const std::string command = "tiffcp -t -w 16 -l 16 " + strips + " " + tiles;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(Readable(tiles));
    if (k.bits == 8 && k.extraSample < 0 && k.compression == COMPRESSION_NONE)
      tifftest::KeepAsSeed(tiles, "tiled_8bit");
    for (double resolution : kResolutions) {
      SCOPED_TRACE(resolution);
      const Loaded fromStrips = Load(strips, resolution), fromTiles = Load(tiles, resolution);
      ASSERT_EQ(fromTiles.result, 0);
      ExpectSame(fromStrips, fromTiles);
      ExpectSame(fromTiles, Load(tiles, resolution, TIFFRowPath::kGeneral));
    }
  }

  // A tile that cannot be read fails the read and leaves no data.
  Fixture f = FixtureOf(kKinds[3], 7);
  ASSERT_TRUE(WriteFixture(strips, f));
  std::filesystem::remove(tiles);
  ASSERT_EQ(std::system(("tiffcp -t -w 16 -l 16 " + strips + " " + tiles).c_str()), 0);
  std::filesystem::resize_file(tiles, std::filesystem::file_size(tiles) / 2);
  const Loaded cut = Load(tiles, -1);
  EXPECT_EQ(cut.result, -1);
  EXPECT_TRUE(cut.pixels.empty());
}

// The reader's limits: a document-sized image stays readable, a tiny file
// may not make more than it can hold. The test and the reader agree.
TEST(TIFFReader, TheLimitsBoundWhatATinyFileCanCost) {
  testsupport::TempDir dir;
  const std::string path = (dir / "limit.tif").string();

  // 1 x 1 pixel at 0.01 dpi: 15000 x 15000 at 150 dpi is refused; at its
  // own resolution it is one pixel.
  Fixture tiny;
  tiny.xResolution = tiny.yResolution = 0.01;
  tiny.resolutionUnit = RESUNIT_INCH;
  tiny.data = {200};
  ASSERT_TRUE(WriteFixture(path, tiny));
  tifftest::KeepAsSeed(path, "one_pixel_at_0.01_dpi");
  EXPECT_FALSE(Readable(path));
  EXPECT_EQ(Load(path, 150).result, -1);
  const Loaded own = Load(path, -1);
  ASSERT_EQ(own.result, 0);
  EXPECT_EQ(own.bounds.right, 1);
  EXPECT_EQ(own.pixels[0], 255 - 200);  // min-is-black

  // Enlarged 32 times along a side at most: 10 pixels at 72 dpi make 320
  // at 2304 dpi; 333 at 2400 dpi are refused.
  Fixture small;
  small.width = small.height = 10;
  small.xResolution = small.yResolution = 72;
  small.resolutionUnit = RESUNIT_INCH;
  ASSERT_TRUE(WriteFixture(path, small));
  const Loaded enlarged = Load(path, 2304);
  ASSERT_EQ(enlarged.result, 0);
  EXPECT_EQ(enlarged.bounds.right, 320);
  EXPECT_EQ(Load(path, 2400).result, -1);

  // Sizes checked without reading a pixel: files laid out by hand whose
  // strips each hold one byte of their own.
  auto sized = [](uint32_t width, uint32_t height, uint32_t resolution, uint32_t rowsPerStrip) {
    tifftest::HandMade h;
    h.width = width;
    h.height = height;
    h.resolution = resolution;
    h.compression = COMPRESSION_ADOBE_DEFLATE;
    h.rowsPerStrip = rowsPerStrip;
    for (uint32_t s = 0; s < (height + rowsPerStrip - 1) / rowsPerStrip; ++s) {
      h.striles.emplace_back(s, 1);
      h.payload.push_back(0);
    }
    return tifftest::Build(h);
  };
  // An A4 page at 1200 dpi, tested at 150.
  ASSERT_TRUE(tifftest::WriteBytes(path, sized(9921, 14031, 1200, 128)));
  EXPECT_TRUE(Readable(path));
  // 40000 x 30000 source pixels are more than the reader samples.
  ASSERT_TRUE(tifftest::WriteBytes(path, sized(40000, 30000, 4800, 1000)));
  EXPECT_FALSE(Readable(path));
}

// Strips and tiles must each have bytes of their own: a 33 KB file whose
// strips all point at one deflate block of 32 MB of zeros declares 65536 x
// 8192 pixels, 512 MB to decompress. Refused; so are strips that overlap
// by a byte or hold none, and tiles that share.
TEST(TIFFReader, StripsAndTilesThatShareBytesAreRefused) {
  testsupport::TempDir dir;
  const std::string path = (dir / "shared.tif").string();

  const uint32_t width = 65536, rowsPerStrip = 512, height = 8192;
  std::vector<uint8_t> zeros(size_t(width) * rowsPerStrip, 0);
  uLongf packedBytes = compressBound(uLong(zeros.size()));
  std::vector<uint8_t> packed(packedBytes);
  ASSERT_EQ(compress2(packed.data(), &packedBytes, zeros.data(), uLong(zeros.size()), 9), Z_OK);
  packed.resize(packedBytes);
  tifftest::HandMade shared;
  shared.width = width;
  shared.height = height;
  shared.resolution = 1200;  // 8192 x 1024 at 150 dpi
  shared.compression = COMPRESSION_ADOBE_DEFLATE;
  shared.rowsPerStrip = rowsPerStrip;
  shared.payload = packed;
  for (uint32_t s = 0; s < height / rowsPerStrip; ++s) shared.striles.emplace_back(0, uint32_t(packed.size()));
  const std::vector<uint8_t> sharedFile = tifftest::Build(shared);
  EXPECT_LT(sharedFile.size(), 40000u);
  ASSERT_TRUE(tifftest::WriteBytes(path, sharedFile));
  tifftest::KeepAsSeed(path, "shared_deflate_strips", 65536);
  EXPECT_FALSE(Readable(path));
  EXPECT_EQ(Load(path, 150).result, -1);
  // The same strips each with a copy of the block of their own pass the
  // test (they are not read here: 512 MB).
  tifftest::HandMade apart = shared;
  apart.payload.clear();
  apart.striles.clear();
  for (uint32_t s = 0; s < height / rowsPerStrip; ++s) {
    apart.striles.emplace_back(uint32_t(apart.payload.size()), uint32_t(packed.size()));
    apart.payload.insert(apart.payload.end(), packed.begin(), packed.end());
  }
  ASSERT_TRUE(tifftest::WriteBytes(path, tifftest::Build(apart)));
  EXPECT_TRUE(Readable(path));

  // Two uncompressed strips of a 4 x 2 image, 4 bytes each.
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> striles;
    bool readable;
  };
  const Case cases[] = {
      {"apart", {{0, 4}, {4, 4}}, true},
      {"overlapping by a byte", {{0, 4}, {3, 4}}, false},
      {"the same bytes", {{0, 4}, {0, 4}}, false},
      {"an empty strip", {{0, 4}, {4, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tifftest::HandMade h;
    h.width = 4;
    h.height = 2;
    h.payload = {10, 20, 30, 40, 50, 60, 70, 80};
    h.striles = c.striles;
    ASSERT_TRUE(tifftest::WriteBytes(path, tifftest::Build(h)));
    EXPECT_EQ(Readable(path), c.readable);
    const Loaded read = Load(path, -1);
    EXPECT_EQ(read.result, c.readable ? 0 : -1);
    if (c.readable) {
      // Min-is-black: densities 255 - v.
      const std::vector<uint8_t> row0 = {245, 235, 225, 215}, row1 = {205, 195, 185, 175};
      EXPECT_TRUE(std::equal(row0.begin(), row0.end(), read.pixels.begin()));
      EXPECT_TRUE(std::equal(row1.begin(), row1.end(), read.pixels.begin() + 8));
    }
  }

  // Four 16 x 16 tiles of a 32 x 32 image: apart they read, shared they
  // are refused.
  for (bool share : {false, true}) {
    SCOPED_TRACE(share ? "shared tiles" : "tiles apart");
    tifftest::HandMade h;
    h.width = h.height = 32;
    h.tileWidth = h.tileLength = 16;
    for (uint32_t t = 0; t < 4; ++t) {
      h.striles.emplace_back(share ? 0 : 256 * t, 256);
      if (!share || t == 0) h.payload.insert(h.payload.end(), 256, uint8_t(255 - 50 * t));
    }
    ASSERT_TRUE(tifftest::WriteBytes(path, tifftest::Build(h)));
    if (!share) tifftest::KeepAsSeed(path, "hand_made_tiles");
    EXPECT_EQ(Readable(path), !share);
    const Loaded read = Load(path, -1);
    ASSERT_EQ(read.result, share ? -1 : 0);
    if (!share) {
      // Tile t holds 255 - 50 t: density 50 t, tiles in rows of two.
      EXPECT_EQ(read.pixels[0], 0);
      EXPECT_EQ(read.pixels[16], 50);
      EXPECT_EQ(read.pixels[16 * 32], 100);
      EXPECT_EQ(read.pixels[16 * 32 + 31], 150);
    }
  }

  // 1-bit tiles 12 pixels wide: their rows end inside a byte and cannot be
  // laid side by side as a scanline.
  tifftest::HandMade odd;
  odd.width = 12;
  odd.height = 16;
  odd.bitsPerSample = 1;
  odd.tileWidth = 12;
  odd.tileLength = 16;
  odd.striles = {{0, 32}};
  odd.payload.assign(32, 0x5A);
  ASSERT_TRUE(tifftest::WriteBytes(path, tifftest::Build(odd)));
  EXPECT_FALSE(Readable(path));
  odd.tileWidth = 16;
  ASSERT_TRUE(tifftest::WriteBytes(path, tifftest::Build(odd)));
  EXPECT_TRUE(Readable(path));
}

}  // namespace
