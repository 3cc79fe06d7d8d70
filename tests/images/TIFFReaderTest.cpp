// Reading grey TIFF files: the binding's client procedures, the grey test,
// and the area-resampled reader, over fixtures written with libtiff and
// with the program's own writer.
#include <gtest/gtest.h>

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

}  // namespace
