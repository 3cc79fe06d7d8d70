// The program's own TIFF writer: the byte layout, strips, rationals and
// texts, every variant read back by libtiff and accepted by tiffinfo, and
// the image's TIFF data.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/DataFile.h"
#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "host/Bundle.h"
#include "foundation/MemBlock.h"
#include "images/ImageCommon.h"
#include "images/TIFFWriter.h"
#include "tests/images/ImageTestSupport.h"
#include "tests/images/TIFFTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

// The type each MakeTIFFData call below asks for.
constexpr uint32_t kTIFFType = uint32_t(MakeFourCharCode("TIFF"));

// Builds the value byte by byte, low byte first, so the result depends neither on the host's byte
// order nor on the pointer's alignment: the bytes 42, 0 give 42.
uint32_t U16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
// The low half comes first: the bytes 20, 1, 0, 0 give 20 + 256 = 276.
uint32_t U32(const uint8_t* p) {
  return U16(p) | U16(p + 2) << 16;
}

// The file of a block, freed with it.
struct File {
  // Takes ownership of the block and disposes of it when the scope ends, even when an ASSERT
  // returns from the test early. One block belongs to one File: a copy would dispose of it a
  // second time.
  explicit File(SizedBlock b) : block(b) {}
  ~File() { DisposeBlock(block); }
  const uint8_t* Bytes() const { return static_cast<const uint8_t*>(block); }
  int64_t Size() const { return GetBlockSize(block); }
  // The directory entry of a tag: type, count, value field; null when absent.
  const uint8_t* Entry(uint32_t tag) const {
    // Takes the directory to start right after the 8-byte header instead of following the header's
    // pointer. Its entry count fills bytes 8 and 9, and the 12-byte entries follow from byte 10.
    // Within an entry the tag is at 0, the type at 2, the count at 4 and the value or offset at 8,
    // which is why the tests add 4 or 8 to the result.
    const uint32_t n = U16(Bytes() + 8);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = Bytes() + 10 + 12 * i;
      if (U16(e) == tag) return e;
    }
    return nullptr;
  }
  std::string Save(const testsupport::TempDir& dir, const std::string& name) const {
    const std::string path = (dir / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before KeepAsSeed measures it or a caller reads it back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes()), Size());
    tifftest::KeepAsSeed(path, tifftest::SeedName());
    return path;
  }
  SizedBlock block;
};

// "YYYY:MM:DD hh:mm:ss".
bool IsDateTime(const std::string& t) {
  // Each d stands for one digit, and the other characters must match exactly. Only the shape is
  // checked, so 9999:99:99 99:99:99 would pass as well.
  const std::string pattern = "dddd:dd:dd dd:dd:dd";
  if (t.size() != pattern.size()) return false;
  // The size check above keeps both indexes in range. The cast to unsigned char is needed because
  // isdigit is undefined for negative char values.
  for (size_t i = 0; i < t.size(); ++i)
    if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != pattern[i]) return false;
  return true;
}

// Test samples that wrap at 256: with step 7 they run 0, 7, 14 and so on, and index 37 gives 259 -
// 256 = 3. An odd step passes through all 256 byte values before repeating, so shifted or swapped
// bytes show up in a comparison.
std::vector<uint8_t> Ramp(size_t n, uint32_t step) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t((i * step) & 0xFF);
  return v;
}

// Fixed texts and a fixed date make each offset computable by hand, so a change in the order or
// size of any part moves the numbers below. The parts run: header, directory, two rationals, date,
// software, artist, strip tables, pixels.
TEST(TIFFWriter, LaysOutTheHundredSquareExampleByteForByte) {
  const std::vector<uint8_t> pixels = Ramp(100 * 100, 7);
  TIFFWriterParams params;
  InitTIFFWriterParams(&params);
  params.width = 100;
  params.height = 100;
  params.pixels = pixels.data();
  const std::string software = "Spirelle Version 1.0", artist = "Morvanta";
  File file(WriteTIFFDataWithTexts(&params, software, artist, "2026:03:04 05:06:07"));
  ASSERT_NE(file.block, nullptr);
  const uint8_t* b = file.Bytes();

  EXPECT_EQ(0, std::memcmp(b, "II", 2));
  EXPECT_EQ(U16(b + 2), 42u);
  EXPECT_EQ(U32(b + 4), 8u);
  ASSERT_EQ(U16(b + 8), 15u);
  // Tags in order, each with its type and count.
  const uint32_t expected[15][3] = {{256, 4, 1},   {257, 4, 1},   {258, 3, 1},   {259, 3, 1},  {262, 3, 1},
                                    {273, 4, 2},   {277, 3, 1},   {278, 4, 1},   {279, 4, 2},  {282, 5, 1},
                                    {283, 5, 1},   {296, 3, 1},   {305, 2, 21},  {306, 2, 20}, {315, 2, 9}};
  // The table is in ascending tag order, as TIFF demands of a directory, so comparing by position
  // checks the sorting too. Text counts include the closing zero: the 20 characters of the
  // software text count 21.
  for (int i = 0; i < 15; ++i) {
    const uint8_t* e = b + 10 + 12 * i;
    EXPECT_EQ(U16(e), expected[i][0]) << i;
    EXPECT_EQ(U16(e + 2), expected[i][1]) << i;
    EXPECT_EQ(U32(e + 4), expected[i][2]) << i;
  }
  EXPECT_EQ(U32(b + 10 + 12 * 15), 0u);  // no next directory
  EXPECT_EQ(U32(file.Entry(256) + 8), 100u);
  EXPECT_EQ(U16(file.Entry(258) + 8), 8u);
  EXPECT_EQ(U16(file.Entry(259) + 8), 1u);
  // Photometric 0 is min-is-white: the samples are densities and go out unchanged, as the memcmp
  // at the end confirms.
  EXPECT_EQ(U16(file.Entry(262) + 8), 0u);
  EXPECT_EQ(U16(file.Entry(277) + 8), 1u);
  // 8192 / 100 rounded down gives 81 rows per strip, so 100 rows make one strip of 81 rows and one
  // of 19.
  EXPECT_EQ(U32(file.Entry(278) + 8), 81u);
  EXPECT_EQ(U16(file.Entry(296) + 8), 2u);
  // The directory ends at 8 + 2 + 15 * 12 + 4 = 194, and the two 8-byte rationals start there. The
  // date follows at 210 and takes 20 bytes, so the software text starts at 230.
  EXPECT_EQ(U32(file.Entry(282) + 8), 194u);
  EXPECT_EQ(U32(file.Entry(283) + 8), 202u);
  EXPECT_EQ(U32(file.Entry(306) + 8), 210u);
  EXPECT_EQ(U32(file.Entry(305) + 8), 230u);
  EXPECT_EQ(U32(file.Entry(315) + 8), 230u + 21);
  EXPECT_EQ(U32(b + 194), 72u);
  EXPECT_EQ(U32(b + 198), 1u);
  EXPECT_EQ(U32(b + 202), 72u);
  EXPECT_EQ(U32(b + 206), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 210)), "2026:03:04 05:06:07");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 230)), software);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 251)), artist);

  // Strip tables after the texts, then the data.
  const uint32_t tables = 251 + 9, data = tables + 16;
  // With two strips the offsets and byte counts no longer fit the 4-byte value fields, so the
  // entries point to tables: two offsets at 260, two counts at 268, then the pixels at 276.
  EXPECT_EQ(U32(file.Entry(273) + 8), tables);
  EXPECT_EQ(U32(file.Entry(279) + 8), tables + 8);
  EXPECT_EQ(U32(b + tables), data);
  EXPECT_EQ(U32(b + tables + 4), data + 8100);
  // 81 rows of 100 bytes are 8100, and the remaining 19 rows are 1900, together the 10000 bytes of
  // the image.
  EXPECT_EQ(U32(b + tables + 8), 8100u);
  EXPECT_EQ(U32(b + tables + 12), 1900u);
  ASSERT_EQ(file.Size(), int64_t(data) + 10000);
  EXPECT_EQ(0, std::memcmp(b + data, pixels.data(), pixels.size()));
}

TEST(TIFFWriter, StripsAndShortOrMissingTexts) {
  // Wider than 8192 pixels: one row per strip.
  std::vector<uint8_t> wide(9000 * 3, 5);
  // InitTIFFWriterParams is not called here or in the later tests, so the members they leave unset
  // keep the struct's own defaults.
  TIFFWriterParams params;
  params.width = 9000;
  params.height = 3;
  params.pixels = wide.data();
  File wideFile(WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00"));
  ASSERT_NE(wideFile.block, nullptr);
  EXPECT_EQ(U32(wideFile.Entry(278) + 8), 1u);
  EXPECT_EQ(U32(wideFile.Entry(273) + 4), 3u);
  EXPECT_EQ(wideFile.Entry(315), nullptr);  // empty Artist left out

  // One strip: the offset and count stand in the entries. No Software and
  // an Artist (k = 0), three characters inside its entry.
  std::vector<uint8_t> small(4 * 2, 9);
  params.width = 4;
  params.height = 2;
  params.pixels = small.data();
  File smallFile(WriteTIFFDataWithTexts(&params, "", "abc", "2026:01:01 00:00:00"));
  ASSERT_NE(smallFile.block, nullptr);
  const uint8_t* b = smallFile.Bytes();
  EXPECT_EQ(U16(b + 8), 14u);
  EXPECT_EQ(smallFile.Entry(305), nullptr);
  // Without Software there are 14 entries, so the directory ends at 8 + 2 + 14 * 12 + 4 = 182. Two
  // rationals bring the date to 198, and its 20 bytes bring the pixels to 218, with no strip
  // tables or outside artist text between.
  EXPECT_EQ(U32(smallFile.Entry(282) + 8), 182u);
  EXPECT_EQ(U32(smallFile.Entry(306) + 8), 198u);
  const uint8_t* artist = smallFile.Entry(315);
  ASSERT_NE(artist, nullptr);
  EXPECT_EQ(U32(artist + 4), 4u);
  // Comparing four bytes takes in the closing zero, which just fills the value field.
  EXPECT_EQ(0, std::memcmp(artist + 8, "abc", 4));
  const uint32_t data = 218;
  EXPECT_EQ(U32(smallFile.Entry(273) + 8), data);
  EXPECT_EQ(U32(smallFile.Entry(279) + 4), 1u);
  EXPECT_EQ(U32(smallFile.Entry(279) + 8), 8u);
  EXPECT_EQ(smallFile.Size(), int64_t(data) + 8);

  // Nothing for a non-positive size or missing pixels.
  for (auto [w, h] : {std::pair{0, 2}, std::pair{4, 0}, std::pair{-1, 2}}) {
    // The pixels still point to the small image, so the size alone is the cause of the refusal.
    // The null pixels after the loop are tried with a valid size for the same reason.
    params.width = w;
    params.height = h;
    EXPECT_EQ(WriteTIFFDataWithTexts(&params, "", "", ""), nullptr) << w << " " << h;
  }
  params.width = 4;
  params.height = 2;
  params.pixels = nullptr;
  EXPECT_EQ(WriteTIFFData(&params), nullptr);
}

// The program's own texts: the author of the build's identity as Artist;
// without an application object no Software entry.
TEST(TIFFWriter, WritesTheProgramsAuthorAndTheCurrentDate) {
  // The bundle info is state shared by the whole process. It is put back right after the write and
  // before the first ASSERT, since a failing ASSERT returns at once and would leave the changed
  // author to later tests.
  const host::BundleInfo saved = host::GetBundleInfo();
  host::BundleInfo info = saved;
  info.author = "Morvanta";
  host::SetBundleInfo(info);
  const uint8_t pixels[2] = {1, 2};
  TIFFWriterParams params;
  params.width = 2;
  params.height = 1;
  params.pixels = pixels;
  File file(WriteTIFFData(&params));
  host::SetBundleInfo(saved);
  ASSERT_NE(file.block, nullptr);
  EXPECT_EQ(U16(file.Bytes() + 8), 14u);
  EXPECT_EQ(file.Entry(305), nullptr);
  const uint8_t* artist = file.Entry(315);
  ASSERT_NE(artist, nullptr);
  // Eight characters and the closing zero exceed the 4-byte value field, so the field holds an
  // offset into the file, unlike the three-letter artist above.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Bytes() + U32(artist + 8))), "Morvanta");
  EXPECT_TRUE(IsDateTime(reinterpret_cast<const char*>(file.Bytes() + U32(file.Entry(306) + 8))));
}

// The fraction's denominator is a power of eight. 72.5 needs one step, 580 / 8. 150.3 * 8^7 is
// 315201945.6, stored as 315201946. 0.1 stops at 8^10, as 8^11 would not fit 32 bits. A value too
// large, such as 1e9, and a NaN both become 0 / 1, and a negative numerator is stored as its two's
// complement bits.
TEST(TIFFWriter, RationalsOverPowersOfEight) {
  struct Case {
    double value;
    uint32_t numerator, denominator;
  };
  const Case cases[] = {
      {72, 72, 1},
      {72.5, 580, 8},
      {150.3, 315201946, 2097152},
      {0.1, 107374182, 1073741824},
      {1e9, 0, 1},
      {0, 0, 1},
      {std::nan(""), 0, 1},
      {268435455, 268435455, 1},
      {-2.5, uint32_t(-20), 8},
  };
  for (const Case& c : cases) {
    uint8_t out[8];
    // The writer returns the position just past its eight bytes, so calls can be chained.
    EXPECT_EQ(MakeTIFFRational(out, c.value), out + 8);
    EXPECT_EQ(U32(out), c.numerator) << c.value;
    EXPECT_EQ(U32(out + 4), c.denominator) << c.value;
  }
}

// Every variant read back by libtiff with equal samples, and accepted by
// tiffinfo without a word on the error stream.
TEST(TIFFWriter, EveryVariantReadsBackThroughLibtiffAndTiffinfo) {
  testsupport::TempDir dir;
  const int32_t w = 37, h = 300;  // several strips, the last one short
  struct Variant {
    int32_t bits;
    int32_t alphaBits;  // 0: no alpha
  };
  for (Variant v : {Variant{8, 0}, Variant{16, 0}, Variant{8, 8}, Variant{16, 8}, Variant{16, 16}}) {
    SCOPED_TRACE(std::to_string(v.bits) + "/" + std::to_string(v.alphaBits));
    const int32_t bytes = v.bits / 8, alphaBytes = v.alphaBits / 8;
    const std::vector<uint8_t> pixels = Ramp(size_t(w) * h * bytes, 13);
    // The max keeps the buffer filled for variants without alpha, where params never points to it.
    const std::vector<uint8_t> alpha = Ramp(size_t(w) * h * std::max(alphaBytes, 1), 29);
    TIFFWriterParams params;
    params.width = w;
    params.height = h;
    params.bitsPerSample = v.bits;
    params.resolution = 300;
    params.pixels = pixels.data();
    if (v.alphaBits != 0) {
      params.alpha = alpha.data();
      params.alphaBits = v.alphaBits;
    }
    File file(WriteTIFFDataWithTexts(&params, "Spirelle 1.0", "Morvanta", TIFFDateTimeNow()));
    ASSERT_NE(file.block, nullptr);
    const std::string path = file.Save(dir, "variant.tif");

    const tifftest::ReadBack r = tifftest::ReadWhole(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.width, uint32_t(w));
    EXPECT_EQ(r.height, uint32_t(h));
    EXPECT_EQ(r.bitsPerSample, v.bits);
    EXPECT_FLOAT_EQ(r.xResolution, 300);
    EXPECT_FLOAT_EQ(r.yResolution, 300);
    EXPECT_EQ(r.unit, RESUNIT_INCH);
    EXPECT_EQ(r.software, "Spirelle 1.0");
    EXPECT_EQ(r.artist, "Morvanta");
    EXPECT_TRUE(IsDateTime(r.dateTime)) << r.dateTime;
    if (v.alphaBits == 0) {
      EXPECT_EQ(r.photometric, PHOTOMETRIC_MINISWHITE);
      EXPECT_EQ(r.samplesPerPixel, 1);
      // Without alpha the samples are stored as the densities they are, so the data must match
      // with no inversion.
      EXPECT_EQ(r.data, pixels);
    } else {
      // (inverted density, opacity) pairs, min-is-black, unassociated alpha.
      EXPECT_EQ(r.photometric, PHOTOMETRIC_MINISBLACK);
      EXPECT_EQ(r.samplesPerPixel, 2);
      EXPECT_EQ(r.extraCount, 1);
      EXPECT_EQ(r.extraKind, EXTRASAMPLE_UNASSALPHA);
      ASSERT_EQ(r.data.size(), size_t(w) * h * 2 * bytes);
      // Mismatches are counted and checked once, since an EXPECT per pixel could print up to 11100
      // failures for one variant.
      int mismatches = 0;
      for (size_t i = 0; i < size_t(w) * h; ++i) {
        uint32_t grey, opacity, density, transparency;
        if (v.bits == 8) {
          grey = r.data[2 * i];
          opacity = r.data[2 * i + 1];
          density = pixels[i];
          transparency = alpha[i];
          mismatches += grey != 255 - density || opacity != 255 - transparency;
        } else {
          // libtiff hands out 16-bit samples in the host's order, so they are copied into native
          // integers, while the source buffers are read low byte first through U16.
          uint16_t g16, o16;
          std::memcpy(&g16, &r.data[4 * i], 2);
          std::memcpy(&o16, &r.data[4 * i + 2], 2);
          density = U16(&pixels[2 * i]);
          // 8-bit transparency is widened by 257 so that both ends stay exact: 0 stays 0 and 255
          // becomes 65535. The second sample, 29, becomes 7453 and its opacity 65535 - 7453 =
          // 58082.
          transparency = v.alphaBits == 16 ? U16(&alpha[2 * i]) : alpha[i] * 257u;
          mismatches += g16 != 65535 - density || o16 != 65535 - transparency;
        }
      }
      EXPECT_EQ(mismatches, 0);
    }

    // The shell must find tiffinfo on the PATH, otherwise the exit status is not zero and the test
    // fails. Its normal report is dropped, and only the error stream is kept for the check below.
    const std::string command = "tiffinfo " + path + " >/dev/null 2>" + (dir / "err.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream err(dir / "err.txt");
    const std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(errors, "");
  }
}

// Streamed to a data file, the same bytes as the block, whether the rows
// go out as they stand (packed, no alpha), through the buffer (padded rows,
// alpha pairs) or in many buffers (rows beyond the buffer's size). What the
// block refuses writes nothing.
TEST(TIFFWriter, StreamedFilesHoldTheBlocksBytes) {
  testsupport::TempDir dir;
  struct Variant {
    int32_t width, height, bits, alphaBits;  // alphaBits 0: no alpha
    int64_t rowBytes;                         // 0: packed
  };
  const Variant variants[] = {
      {37, 300, 8, 0, 0},   {37, 300, 16, 0, 0},  {37, 300, 8, 0, 40},   {20, 3, 16, 8, 48},
      {37, 300, 16, 16, 0}, {9000, 3, 8, 8, 0},   {4000, 300, 16, 0, 8008},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height) + " " + std::to_string(v.bits) + "/" +
                 std::to_string(v.alphaBits) + " rows " + std::to_string(v.rowBytes));
    // The stride is worked out here only to size the pixel buffer; params still gets 0 for packed
    // rows. In the 40-byte case each row has 37 samples and 3 padding bytes. Ramp fills the
    // padding too, so padding that reached only one of the two outputs would show.
    const int64_t rowBytes = v.rowBytes > 0 ? v.rowBytes : int64_t(v.width) * v.bits / 8;
    const std::vector<uint8_t> pixels = Ramp(size_t(rowBytes * v.height), 13);
    // Sized for 16-bit alpha in all variants; the 8-bit ones use the first half.
    const std::vector<uint8_t> alpha = Ramp(size_t(v.width) * v.height * 2, 29);
    TIFFWriterParams params;
    params.width = v.width;
    params.height = v.height;
    params.bitsPerSample = v.bits;
    params.resolution = 150.3;
    params.pixels = pixels.data();
    params.rowBytes = v.rowBytes;
    if (v.alphaBits != 0) {
      params.alpha = alpha.data();
      params.alphaBits = v.alphaBits;
    }
    // Both writes get the same fixed date. With the current time they could fall into different
    // seconds and differ for no fault of the writer.
    File block(WriteTIFFDataWithTexts(&params, "Spirelle 1.0", "Morvanta", "2026:05:04 03:02:01"));
    ASSERT_NE(block.block, nullptr);
    const auto* expected = static_cast<const uint8_t*>(block.block);

    const std::string path = (dir / "streamed.tif").string();
    // The path is reused by each variant, so it is emptied first; bytes left by a longer earlier
    // file could otherwise remain behind a shorter one.
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    CFileSystemObject object;
    object.SetFromPOSIXPath(path.c_str());
    CDataFile file(&object);
    ASSERT_EQ(file.Open(kOpenWrite), 0);
    EXPECT_TRUE(WriteTIFFFileWithTexts(&params, &file, "Spirelle 1.0", "Morvanta", "2026:05:04 03:02:01"));
    // Closed before the file is read back, so that the comparison sees all that was written.
    file.Close();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The sizes must agree before the next line, because std::equal walks the block for as many
    // bytes as the file holds.
    ASSERT_EQ(int64_t(written.size()), GetBlockSize(block.block));
    EXPECT_TRUE(std::equal(written.begin(), written.end(), expected));
  }

  TIFFWriterParams none;
  none.width = 0;
  none.height = 4;
  const std::string path = (dir / "refused.tif").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).close();
  CFileSystemObject object;
  object.SetFromPOSIXPath(path.c_str());
  CDataFile file(&object);
  ASSERT_EQ(file.Open(kOpenWrite), 0);
  EXPECT_FALSE(WriteTIFFFileWithTexts(&none, &file, "Spirelle", "", "2026:05:04 03:02:01"));
  EXPECT_FALSE(WriteTIFFFileWithTexts(nullptr, &file, "Spirelle", "", "2026:05:04 03:02:01"));
  file.Close();
  // A size of zero shows that both refusals came before any output, without even a header left in
  // the file.
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// The image's TIFF data: the pixels at the image's resolution, with the
// transparency when it matches them.
TEST(TIFFWriter, ImageTIFFDataCarriesPixelsAndMatchingTransparency) {
  testsupport::TempDir dir;
  XImageCommon image;
  imagetest::SetPixels(image, 3, 2, 1, {0, 100, 255, 7, 8, 9});
  image.Resolution = 200;
  {
    File file(image.MakeTIFFData(kTIFFType));
    ASSERT_NE(file.block, nullptr);
    const tifftest::ReadBack r = tifftest::ReadWhole(file.Save(dir, "plain.tif"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.photometric, PHOTOMETRIC_MINISWHITE);
    EXPECT_FLOAT_EQ(r.xResolution, 200);
    EXPECT_EQ(r.data, (std::vector<uint8_t>{0, 100, 255, 7, 8, 9}));
  }
  // One transparency byte per pixel, where 0 is opaque and 255 fully transparent.
  imagetest::SetTransparency(image, {0, 0, 0, 255, 128, 1}, 3);
  {
    File file(image.MakeTIFFData(kTIFFType));
    ASSERT_NE(file.block, nullptr);
    const tifftest::ReadBack r = tifftest::ReadWhole(file.Save(dir, "alpha.tif"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.samplesPerPixel, 2);
    // Each pixel gives the pair (255 - density, 255 - transparency): density 100 with 0 gives 155,
    // 255; 7 with 255 gives 248, 0; 8 with 128 gives 247, 127.
    EXPECT_EQ(r.data, (std::vector<uint8_t>{255, 255, 155, 255, 0, 255, 248, 0, 247, 127, 246, 254}));
  }
  // An 8-bit transparency buffer of another length than the pixels stays out.
  imagetest::SetTransparency(image, {0, 0, 0, 255, 128, 1, 0, 0}, 4);
  {
    File file(image.MakeTIFFData(kTIFFType));
    ASSERT_NE(file.block, nullptr);
    EXPECT_EQ(tifftest::ReadWhole(file.Save(dir, "mismatch.tif")).samplesPerPixel, 1);
  }
  // 16-bit pixels with their 8-bit transparency.
  XImageCommon deep;
  imagetest::SetPixels(deep, 2, 1, 2, {0x1234, 65535});
  imagetest::SetTransparency(deep, {0, 255}, 2);
  File file(deep.MakeTIFFData(kTIFFType));
  ASSERT_NE(file.block, nullptr);
  const tifftest::ReadBack r = tifftest::ReadWhole(file.Save(dir, "deep.tif"));
  ASSERT_TRUE(r.ok);
  // Two pixels of two 16-bit samples each make 8 bytes, which the memcpy below relies on.
  ASSERT_EQ(r.data.size(), 8u);
  uint16_t values[4];
  std::memcpy(values, r.data.data(), 8);
  // 0x1234 is 4660, so the grey is 60875. The second pixel's transparency of 255 widens to 65535,
  // which leaves an opacity of 0.
  EXPECT_EQ(values[0], 65535 - 0x1234);
  EXPECT_EQ(values[1], 65535);
  EXPECT_EQ(values[2], 0);
  EXPECT_EQ(values[3], 0);

  // An image that was given no pixels yields null, so there is no block to hand to a File.
  XImageCommon empty;
  EXPECT_EQ(empty.MakeTIFFData(kTIFFType), nullptr);
}

}  // namespace
