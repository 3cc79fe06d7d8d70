// The placed image: reading files by kind at the element's resolution,
// decoding stored data, the records and copies, the file checks and the
// classification of files. Fixtures are written at test time by our own
// encoders, libtiff, ImageMagick's convert and OpenJPEG's opj_compress.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "elements/ElementDifference.h"
#include "foundation/AppCore.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "host/Graphics.h"
#include "host/ImageFile.h"
#include "images/ImageTransferRecord.h"
#include "images/PlacedImage.h"
#include "images/PlacedPDF.h"
#include "images/TIFFWriter.h"
#include "platform/OffscreenWorld.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TempDir.h"

namespace {

CFileSystemObject FileAt(const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return file;
}

bool RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---- PNG written by hand, to give exact samples and bit depths.

void PutBE32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  PutBE32(png, uint32_t(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBE32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}
// Grey PNG of the bit depth; rows are the raw packed rows (no filter byte).
std::vector<uint8_t> GrayPNG(uint32_t width, uint32_t height, uint8_t depth, const std::vector<std::vector<uint8_t>>& rows,
                             uint32_t pixelsPerMetre) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.insert(header.end(), {depth, 0, 0, 0, 0});
  Chunk(png, "IHDR", header);
  if (pixelsPerMetre != 0) {
    std::vector<uint8_t> phys;
    PutBE32(phys, pixelsPerMetre);
    PutBE32(phys, pixelsPerMetre);
    phys.push_back(1);
    Chunk(png, "pHYs", phys);
  }
  std::vector<uint8_t> raw;
  for (const auto& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), uLong(raw.size()));
  packed.resize(size);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", {});
  return png;
}

uint32_t Sample(const XImage& image, int32_t row, int32_t column) {
  const ImageDataBuffers& d = image.Data();
  const auto* p = static_cast<const uint8_t*>(d.dataBuffer) + int64_t(row) * d.dataRowBytes;
  return d.dataPixelSize == 16 ? uint32_t(p[2 * column]) | uint32_t(p[2 * column + 1]) << 8 : p[column];
}
uint32_t Pixel(const XImage& image, int32_t row, int32_t column) {
  const auto* p = static_cast<const uint8_t*>(image.pixels) + int64_t(row) * image.pixelRowBytes;
  return image.depth == 2 ? uint32_t(p[2 * column]) | uint32_t(p[2 * column + 1]) << 8 : p[column];
}
bool AllTransparencyZero(const XImage& image) {
  const ImageDataBuffers& d = image.Data();
  if (d.dataAlphaBuffer == nullptr) return false;
  const auto* a = static_cast<const uint8_t*>(d.dataAlphaBuffer);
  for (int32_t i = 0; i < d.dataAlphaBufferLength; ++i)
    if (a[i] != 0) return false;
  return true;
}

class PlacedImageTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  // A plain grey picture of the size, written by ImageMagick at 72 pixels
  // per inch under the name and placed in the image at 72 dpi; its path.
  void PlaceGrey(XImage* image, const std::string& name, int width, int height, const char* grey,
                 std::string* path) {
    *path = PathOf(name);
    ASSERT_TRUE(RunTool("convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:" + grey +
                        " -density 72 -units PixelsPerInch " + *path));
    const CFileSystemObject file = FileAt(*path);
    image->Resolution = 72;
    ASSERT_EQ(image->SetFileReference(&file, false), 0);
  }
  // The application core gives the file-name extensions of the file kinds.
  CApplicationCore app;
  testsupport::TempDir dir;
};

// ---------------------------------------------------------------------------

TEST_F(PlacedImageTest, DefaultsOfANewPlacedImage) {
  XImage image;
  EXPECT_EQ(image.TypeC, kKindImage);
  EXPECT_EQ(image.Levels, 50);
  EXPECT_EQ(image.AutoLevels, 0);
  EXPECT_TRUE(image.IsPlacedImage());
  EXPECT_EQ(image.imageFile, nullptr);
  EXPECT_EQ(image.Data().dataColorSpace, kImageDataNoSpace);
  EXPECT_EQ(image.CanReadFile(), 0);
  EXPECT_TRUE(image.IsFileUnchanged());
  EXPECT_FALSE(image.IsFilePresent());
}

TEST_F(PlacedImageTest, JPEGAtHalfItsResolutionAndAtItsOwn) {
  const std::string path = PathOf("photo.jpg");
  ASSERT_TRUE(RunTool("convert -size 101x61 xc:gray50 -density 300 -units PixelsPerInch " + path));
  const CFileSystemObject file = FileAt(path);
  {
    XImage image;
    image.Resolution = 150;
    ASSERT_EQ(image.SetFileReference(&file, false), 0);
    // 50.5 and 30.5 round half down.
    EXPECT_EQ(image.GetColumns(), 50);
    EXPECT_EQ(image.GetRows(), 30);
    EXPECT_EQ(image.Resolution, 150);
    EXPECT_EQ(image.OriginalResolution, 300);
    EXPECT_EQ(image.sourceResolution, 150);
    EXPECT_EQ(image.Data().dataPixelSize, 8);
    EXPECT_EQ(image.depth, 1);
    EXPECT_TRUE(AllTransparencyZero(image));
    // Grey 50 % of 255 is about 128: the density is near 127.
    EXPECT_NEAR(int(Sample(image, 10, 10)), 127, 3);
    EXPECT_EQ(Pixel(image, 10, 10), Sample(image, 10, 10));
    // The element's size follows the pixels: 50 pixels at 150 dpi.
    EXPECT_DOUBLE_EQ(image.Width, 50 * 72.0 / 150);
    EXPECT_DOUBLE_EQ(image.Height, 30 * 72.0 / 150);
    EXPECT_NE(image.Data().dataModDate, 0);
  }
  {
    XImage image;
    image.Resolution = 150;
    ASSERT_EQ(image.SetFileReference(&file, true), 0);
    EXPECT_EQ(image.Resolution, 300);
    EXPECT_EQ(image.GetColumns(), 101);
    EXPECT_EQ(image.GetRows(), 61);
  }
}

TEST_F(PlacedImageTest, AnImageWithoutResolutionCountsAs72) {
  std::vector<uint8_t> rgba(size_t(36) * 18 * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;  // black
  const host::Image picture = host::Image::FromRGBA(rgba.data(), 36, 18, 36 * 4);
  std::vector<uint8_t> png;
  ASSERT_TRUE(host::EncodeImageFile(picture, host::ImageFileKind::kPNG, 0, &png));
  const std::string path = PathOf("plain.png");
  WriteBytes(path, png);
  const CFileSystemObject file = FileAt(path);
  XImage image;
  image.Resolution = 144;
  ASSERT_EQ(image.SetFileReference(&file, false), 0);
  EXPECT_EQ(image.OriginalResolution, -1);
  EXPECT_EQ(image.GetColumns(), 72);
  EXPECT_EQ(image.GetRows(), 36);
  EXPECT_EQ(Sample(image, 5, 5), 255u);
  EXPECT_TRUE(AllTransparencyZero(image));
}

TEST_F(PlacedImageTest, TransparencyComesSeparatelyAndWeighsTheDensity) {
  // Left half opaque black, right half fully transparent black.
  std::vector<uint8_t> rgba(size_t(4) * 2 * 4, 0);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) rgba[size_t(r * 4 + c) * 4 + 3] = 255;
  const host::Image picture = host::Image::FromRGBA(rgba.data(), 4, 2, 16);
  std::vector<uint8_t> png;
  ASSERT_TRUE(host::EncodeImageFile(picture, host::ImageFileKind::kPNG, 72, &png));
  const std::string path = PathOf("half.png");
  WriteBytes(path, png);
  const CFileSystemObject file = FileAt(path);
  XImage image;
  image.Resolution = 72;
  ASSERT_EQ(image.SetFileReference(&file, false), 0);
  ASSERT_EQ(image.GetColumns(), 4);
  const auto* t = static_cast<const uint8_t*>(image.Data().dataAlphaBuffer);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[3], 255);
  // Opaque black is full ink; a transparent pixel lies on white paper.
  EXPECT_EQ(Sample(image, 0, 0), 255u);
  EXPECT_EQ(Sample(image, 0, 3), 0u);
  ASSERT_NE(image.transparency, nullptr);
  EXPECT_EQ(Pixel(image, 1, 0), 255u);
  EXPECT_EQ(Pixel(image, 1, 3), 0u);
}

TEST_F(PlacedImageTest, SixteenBitGreyKeepsItsDepthOthersGiveEightBits) {
  // 2 x 2 samples 0x1234, 0xFFFF / 0x0000, 0x8000 at 72 dpi (2835 pixels per metre).
  const std::vector<std::vector<uint8_t>> rows16 = {{0x12, 0x34, 0xFF, 0xFF}, {0x00, 0x00, 0x80, 0x00}};
  const std::string path16 = PathOf("grey16.png");
  WriteBytes(path16, GrayPNG(2, 2, 16, rows16, 2835));
  const CFileSystemObject file16 = FileAt(path16);
  XImage image;
  image.Resolution = 72;
  ASSERT_EQ(image.SetFileReference(&file16, false), 0);
  ASSERT_EQ(image.GetColumns(), 2);
  EXPECT_EQ(image.Data().dataPixelSize, 16);
  EXPECT_EQ(image.depth, 2);
  // Densities: 65535 minus the sample, little-endian.
  EXPECT_EQ(Sample(image, 0, 0), 65535u - 0x1234u);
  EXPECT_EQ(Sample(image, 0, 1), 0u);
  EXPECT_EQ(Sample(image, 1, 0), 65535u);
  EXPECT_EQ(Sample(image, 1, 1), 65535u - 0x8000u);
  const auto* bytes = static_cast<const uint8_t*>(image.Data().dataBuffer);
  EXPECT_EQ(bytes[0], uint8_t((65535u - 0x1234u) & 0xFF));
  EXPECT_EQ(Pixel(image, 1, 1), 65535u - 0x8000u);

  struct Case {
    uint8_t depth;
    std::vector<std::vector<uint8_t>> rows;
    uint32_t first, second;  // densities of the first two pixels
  };
  const Case cases[] = {
      {1, {{0x40}, {0x40}}, 255, 0},      // 0 1 0 0 ... black then white
      {8, {{0x00, 0xFF}, {0x00, 0xFF}}, 255, 0},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("grey" + std::to_string(c.depth) + ".png");
    WriteBytes(path, GrayPNG(2, 2, c.depth, c.rows, 2835));
    const CFileSystemObject file = FileAt(path);
    XImage small;
    small.Resolution = 72;
    ASSERT_EQ(small.SetFileReference(&file, false), 0) << int(c.depth);
    EXPECT_EQ(small.depth, 1) << int(c.depth);
    EXPECT_EQ(small.Data().dataPixelSize, 8) << int(c.depth);
    EXPECT_EQ(Sample(small, 0, 0), c.first) << int(c.depth);
    EXPECT_EQ(Sample(small, 0, 1), c.second) << int(c.depth);
  }
}

TEST_F(PlacedImageTest, AreaResamplingAveragesWhatEachPixelCovers) {
  const std::vector<uint16_t> source = {0, 100, 200, 300, 0, 100, 200, 300};
  std::vector<double> target(2);
  AreaResample(source.data(), 4, 2, target.data(), 2, 1);
  EXPECT_DOUBLE_EQ(target[0], 50);
  EXPECT_DOUBLE_EQ(target[1], 250);
  // Three columns onto two: 1.5 columns each.
  const std::vector<uint16_t> three = {0, 90, 180};
  AreaResample(three.data(), 3, 1, target.data(), 2, 1);
  EXPECT_DOUBLE_EQ(target[0], 30);   // (0 + 0.5 * 90) / 1.5
  EXPECT_DOUBLE_EQ(target[1], 150);  // (0.5 * 90 + 180) / 1.5
}

// ---------------------------------------------------------------------------
// Stored data

void FillRecord(ImageTransferRecord* record, int32_t colorSpace, int32_t pixelSize, int32_t rowBytes,
                const std::vector<uint8_t>& bytes, IntRect bounds) {
  InitImageTransferRecord(record);
  record->data = NewBlock(int64_t(bytes.size()));
  std::memcpy(record->data, bytes.data(), bytes.size());
  record->dataLength = int64_t(bytes.size());
  record->rowBytes = rowBytes;
  record->pixelSize = pixelSize;
  record->pixelComponents = colorSpace == 2 ? 1 : colorSpace == 1 ? 3 : 4;
  record->colorSpace = colorSpace;
  record->bounds = bounds;
  record->resolution = 100;
}

TEST_F(PlacedImageTest, StoredDataDecodesByColourSpace) {
  ImageTransferRecord record;
  // Colour space 1: 0.3 b0 + 0.59 b1 + 0.11 b2; colour space 0 adds b3.
  FillRecord(&record, 1, 24, 6, {100, 100, 100, 255, 255, 255}, IntRect{0, 0, 1, 2});
  XImage rgb;
  EXPECT_EQ(rgb.SetDataBuffers(&record), 0);
  ASSERT_TRUE(rgb.HasPixels());
  EXPECT_EQ(Pixel(rgb, 0, 0), 100u);
  EXPECT_EQ(Pixel(rgb, 0, 1), 255u);
  FillRecord(&record, 0, 32, 8, {10, 20, 30, 40, 200, 200, 200, 200}, IntRect{0, 0, 1, 2});
  XImage four;
  four.SetDataBuffers(&record);
  ASSERT_TRUE(four.HasPixels());
  EXPECT_EQ(Pixel(four, 0, 0), 58u);  // 3 + 11.8 + 3.3 + 40 = 58.1
  EXPECT_EQ(Pixel(four, 0, 1), 255u);
  // Grey of 4 bits, low bits first within a byte: shifted to 8 bits.
  FillRecord(&record, 2, 4, 1, {0xF3}, IntRect{0, 0, 1, 2});
  XImage nibble;
  nibble.SetDataBuffers(&record);
  ASSERT_TRUE(nibble.HasPixels());
  EXPECT_EQ(Pixel(nibble, 0, 0), 3u);
  EXPECT_EQ(Pixel(nibble, 0, 1), 15u);
}

TEST_F(PlacedImageTest, StoredBuffersThatDoNotHoldTheirPixelsDecodeToNothing) {
  struct Case {
    const char* what;
    int32_t colorSpace, pixelSize, rowBytes;
    size_t length;
    IntRect bounds;
  };
  const Case cases[] = {
      {"rows beyond the data", 2, 8, 4, 8, IntRect{0, 0, 3, 4}},
      {"row bytes short of the columns", 2, 16, 4, 16, IntRect{0, 0, 2, 4}},
      {"no pixel size", 2, 0, 4, 16, IntRect{0, 0, 2, 4}},
      {"grey wider than 16 bits", 2, 32, 16, 64, IntRect{0, 0, 2, 4}},
      {"colour of too few bits", 1, 8, 4, 8, IntRect{0, 0, 2, 4}},
      {"unknown colour space", 7, 8, 4, 8, IntRect{0, 0, 2, 4}},
      {"negative row bytes", 2, 8, -4, 8, IntRect{0, 0, 2, 4}},
      {"huge bounds", 2, 8, 4, 8, IntRect{0, 0, 100000, 100000}},
      {"inverted bounds", 2, 8, 4, 8, IntRect{0, 0, -2, 4}},
  };
  for (const Case& c : cases) {
    ImageTransferRecord record;
    FillRecord(&record, c.colorSpace, c.pixelSize, c.rowBytes, std::vector<uint8_t>(c.length, 7), c.bounds);
    XImage image;
    image.SetDataBuffers(&record);
    EXPECT_FALSE(image.HasPixels()) << c.what;
  }
  // A transparency buffer shorter than its rows is left out; the pixels stay.
  ImageTransferRecord record;
  FillRecord(&record, 2, 8, 2, {9, 9, 9, 9}, IntRect{0, 0, 2, 2});
  record.alpha = NewClearedBlock(2);
  record.alphaLength = 2;
  record.alphaRowBytes = 2;
  record.alphaPixelSize = 8;
  XImage image;
  image.SetDataBuffers(&record);
  EXPECT_TRUE(image.HasPixels());
  EXPECT_EQ(image.transparency, nullptr);
}

TEST_F(PlacedImageTest, RecordsCarryTheDataAndTheFile) {
  XImage original;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(PlaceGrey(&original, "page.jpg", 40, 20, "gray30", &path));
  ImageTransferRecord record;
  InitImageTransferRecord(&record);
  ASSERT_EQ(original.GetDataBuffers(&record), 0);
  EXPECT_EQ(record.itsHost.element, &original);
  EXPECT_EQ(record.dataLength, 40 * 20);
  EXPECT_EQ(GetBlockSize(record.data), 40 * 20);
  EXPECT_EQ(record.alphaLength, 40 * 20);
  ASSERT_NE(record.posixPathText, nullptr);
  EXPECT_FALSE(record.posixPathText->IsEmpty());
  EXPECT_EQ(record.fileName.length, 8);  // "page.jpg"
  EXPECT_EQ(record.fileName.units[0], u'p');

  // Stored data is kept and the file is not read again: a changed file
  // does not show.
  ASSERT_TRUE(RunTool("convert -size 10x10 xc:black -density 72 -units PixelsPerInch " + path));
  XImage stored;
  EXPECT_EQ(stored.SetDataBuffers(&record), 0);
  EXPECT_EQ(stored.GetColumns(), 40);
  EXPECT_EQ(Sample(stored, 3, 3), Sample(original, 3, 3));
  ASSERT_NE(stored.imageFile, nullptr);
  EXPECT_TRUE(stored.IsFilePresent());

  // With paths only, the file is read.
  DisposeBlock(record.data);
  record.data = nullptr;
  record.dataLength = 0;
  DisposeBlock(record.alpha);
  record.alpha = nullptr;
  record.alphaLength = 0;
  XImage reread;
  reread.Resolution = 72;
  EXPECT_EQ(reread.SetDataBuffers(&record), 0);
  EXPECT_EQ(reread.GetColumns(), 10);
  EXPECT_EQ(Sample(reread, 3, 3), 255u);
}

TEST_F(PlacedImageTest, CopiesByKind) {
  XImage original;
  std::string copyPath;
  ASSERT_NO_FATAL_FAILURE(PlaceGrey(&original, "copy.png", 8, 6, "gray40", &copyPath));
  XImage none;
  none.CopyImageFrom(&original, 4);
  EXPECT_EQ(none.imageFile, nullptr);
  EXPECT_EQ(none.Data().dataBuffer, nullptr);
  for (int32_t kind : {0, 1, 2, 3, 5}) {
    XImage copy;
    copy.CopyImageFrom(&original, kind);
    ASSERT_NE(copy.imageFile, nullptr) << kind;
    EXPECT_EQ(copy.Data().dataBufferLength, original.Data().dataBufferLength) << kind;
    EXPECT_NE(copy.Data().dataBuffer, original.Data().dataBuffer) << kind;
    EXPECT_EQ(std::memcmp(copy.Data().dataBuffer, original.Data().dataBuffer, 48), 0) << kind;
  }
  // The full copy brings the base's parameters too.
  XImage full;
  full.CopyParametersFrom(&original, 0);
  EXPECT_TRUE(full.HasPixels());
  EXPECT_EQ(full.GetColumns(), 8);
  // A differing Resolution is reported.
  ElementDifference report;
  full.Resolution = 300;
  full.CompareParameters(&original, &report);
  EXPECT_EQ(report.ImageDiffers, 1);
}

TEST_F(PlacedImageTest, FileChecks) {
  const std::string path = PathOf("check.png");
  ASSERT_TRUE(RunTool("convert -size 4x4 xc:gray40 " + path));
  const CFileSystemObject file = FileAt(path);
  XImage image;
  ASSERT_EQ(image.SetFileReference(&file, false), 0);
  EXPECT_EQ(image.CanReadFile(), 1);
  EXPECT_TRUE(image.IsFileUnchanged());
  EXPECT_TRUE(image.IsFilePresent());
  // A newer date: changed.
  const auto later = std::filesystem::last_write_time(path) + std::chrono::hours(2);
  std::filesystem::last_write_time(path, later);
  EXPECT_FALSE(image.IsFileUnchanged());
  // Gone: unchanged (cannot be found), not present, -2.
  std::filesystem::remove(path);
  EXPECT_TRUE(image.IsFileUnchanged());
  EXPECT_FALSE(image.IsFilePresent());
  EXPECT_EQ(image.CanReadFile(), -2);
  // A reload of a gone file leaves no pixels but the reference.
  EXPECT_EQ(image.ReloadImageFile(false), 0);
  EXPECT_FALSE(image.HasPixels());
  EXPECT_NE(image.imageFile, nullptr);
}

TEST_F(PlacedImageTest, AFIFOIsNeverOpened) {
  const std::string path = PathOf("pipe.png");
  ASSERT_TRUE(RunTool("mkfifo " + path));
  const CFileSystemObject file = FileAt(path);
  EXPECT_EQ(ReadRegularFile(&file, 1 << 20), nullptr);
  EXPECT_EQ(ClassifyImageFile(&file), kImageKindUnknown);
  XImage image;
  EXPECT_EQ(image.SetFileReference(&file, false), 0);  // reads nothing, does not hang
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(image.CanReadFile(), -1);
}

TEST_F(PlacedImageTest, ClassifiesFilesByKind) {
  ASSERT_TRUE(RunTool("convert -size 6x4 xc:gray40 " + PathOf("a.png")));
  ASSERT_TRUE(RunTool("convert -size 6x4 xc:gray40 " + PathOf("a.jpg")));
  ASSERT_TRUE(RunTool("convert -size 6x4 xc:gray40 -type TrueColor " + PathOf("a.bmp")));
  ASSERT_TRUE(RunTool("convert -size 6x4 xc:red -type TrueColor -depth 8 " + PathOf("a.ppm")));
  ASSERT_TRUE(RunTool("opj_compress -n 1 -i " + PathOf("a.ppm") + " -o " + PathOf("a.jp2")));
  ASSERT_TRUE(RunTool("convert -size 6x4 xc:gray40 -type Grayscale -depth 8 " + PathOf("grey.tif")));
  ASSERT_TRUE(RunTool("convert -size 6x4 xc:red -type TrueColor " + PathOf("rgb.tif")));
  {
    std::ofstream(PathOf("doc.spirelle")) << "anything";
    std::ofstream(PathOf("notes.txt")) << "plain text";
    std::ofstream(PathOf("broken.pdf")) << "%PDF-1.4\nnot really\n%%EOF\n";
  }
  // A one-page PDF with a correct cross-reference table.
  std::string body = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  const char* objects[] = {"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
                           "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n",
                           "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>\nendobj\n"};
  for (const char* object : objects) {
    offsets.push_back(body.size());
    body += object;
  }
  const size_t xref = body.size();
  body += "xref\n0 4\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    body += line;
  }
  body += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(PathOf("a.pdf"), std::ios::binary) << body;

  struct Case {
    const char* name;
    uint32_t kind;
  };
  const Case cases[] = {
      {"doc.spirelle", kImageKindNative}, {"a.png", kImageKindPNG},       {"a.jpg", kImageKindJPEG},
      {"a.bmp", kImageKindPicture},  {"a.jp2", kImageKindPicture},   {"grey.tif", kImageKindTIFF},
      {"rgb.tif", kImageKindPicture}, {"a.pdf", kImageKindPDF},      {"broken.pdf", kImageKindUnknown},
      {"notes.txt", kImageKindUnknown}, {"missing.png", kImageKindUnknown},
  };
  for (const Case& c : cases) {
    const CFileSystemObject file = FileAt(PathOf(c.name));
    EXPECT_EQ(ClassifyImageFile(&file), c.kind) << c.name;
  }
  EXPECT_EQ(ClassifyImageFile(nullptr), kImageKindUnknown);
}

TEST_F(PlacedImageTest, APlacedPNGBuildsGrayStepsAndDraws) {
  const std::string path = PathOf("steps.png");
  ASSERT_TRUE(RunTool("convert -size 40x30 xc:white -fill black -draw \"rectangle 0,0 19,29\" -density 72 -units "
                      "PixelsPerInch " + path));
  const CFileSystemObject file = FileAt(path);
  XImage image;
  image.Resolution = 72;
  ASSERT_EQ(image.SetFileReference(&file, false), 0);
  image.MarkForRecalc();
  ASSERT_EQ(image.RecalcCurveItself(nullptr, 1, true), 0);
  ASSERT_NE(image.GetGraySteps(), nullptr);
  ASSERT_GE(image.GetGraySteps()->GetCount(), 1);
  const XImage_GraySRStep& step = *image.GetGraySteps()->GetItem(1);
  u_XGWorld world(60, 40, kWorldPremultipliedRGB, true, 1.0);
  xPixelBufferInfo info;
  world.GetPixelInfo(&info);
  ImageViewMapping mapping;
  mapping.originX = step.originX;
  mapping.originY = step.originY;
  mapping.columnStepX = mapping.rowStepY = 1 / step.scale;
  const auto* before = static_cast<const uint8_t*>(world.GetPixels());
  const std::vector<uint8_t> blank(before, before + 60 * 40 * 4);
  EXPECT_EQ(image.DrawStepsThreaded(false, &info, 0, MakeBandPosition(40, 60), 0, 1, 1, 1, &mapping, false), 0);
  const auto* after = static_cast<const uint8_t*>(world.GetPixels());
  EXPECT_NE(std::memcmp(after, blank.data(), blank.size()), 0);
}

// A grey TIFF that the reader accepted becomes one it fails on: the reload
// answers the reader's -1 and leaves no data, no pixels and no date, but the
// reference; the file mended, it reads again.
TEST_F(PlacedImageTest, AFailingTIFFReloadAnswersTheReadersError) {
  std::vector<uint8_t> pixels(100 * 100, 77);
  TIFFWriterParams params;
  params.width = 100;
  params.height = 100;
  params.pixels = pixels.data();
  SizedBlock block = WriteTIFFDataWithTexts(&params, "Spirelle", "", "2026:01:01 00:00:00");
  ASSERT_NE(block, nullptr);
  const std::string path = PathOf("reload.tif");
  const auto write = [&](int64_t cut) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(block), GetBlockSize(block) - cut);
  };
  write(0);
  const CFileSystemObject file = FileAt(path);
  XImage image;
  image.Resolution = 72;
  ASSERT_EQ(image.SetFileReference(&file, false), 0);
  ASSERT_TRUE(image.HasPixels());
  EXPECT_EQ(image.GetColumns(), 100);
  EXPECT_NE(image.Data().dataModDate, 0);

  // The file now ends inside its second strip: still a TIFF the reader
  // takes on, but one it cannot read.
  write(500);
  EXPECT_EQ(ClassifyImageFile(&file), kImageKindTIFF);
  EXPECT_EQ(image.ReloadImageFile(false), -1);
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(image.Data().dataBuffer, nullptr);
  EXPECT_EQ(image.Data().dataAlphaBuffer, nullptr);
  EXPECT_EQ(image.Data().dataModDate, 0);
  ASSERT_NE(image.imageFile, nullptr);
  EXPECT_TRUE(image.IsFilePresent());

  write(0);
  EXPECT_EQ(image.ReloadImageFile(false), 0);
  EXPECT_TRUE(image.HasPixels());
  EXPECT_EQ(Sample(image, 50, 50), 77u);  // densities, white is zero
  DisposeBlock(block);
}

// The image's gray steps drawn into a world of its size, laid on white:
// one grey per pixel (255 white).
std::vector<uint8_t> DrawOnWhite(XImage& image) {
  image.MarkForRecalc();
  if (image.RecalcCurveItself(nullptr, 1, true) != 0 || image.GetGraySteps() == nullptr ||
      image.GetGraySteps()->GetCount() < 1)
    return {};
  const int32_t w = image.GetColumns(), h = image.GetRows();
  const XImage_GraySRStep& step = *image.GetGraySteps()->GetItem(1);
  u_XGWorld world(w, h, kWorldPremultipliedRGB, true, 1.0);
  xPixelBufferInfo info;
  world.GetPixelInfo(&info);
  (void)step;
  // As the canvas shows the document (its y axis upwards): bitmap row 0 at
  // the image's upper edge, rows running down the document's y axis.
  ImageViewMapping mapping;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  image.PixelToDocumentPoint(0, h, &mapping.originX, &mapping.originY);
  image.PixelToDocumentPoint(0, 0, &x0, &y0);
  image.PixelToDocumentPoint(1, 0, &x1, &y1);
  mapping.columnStepX = x1 - x0;
  mapping.columnStepY = y1 - y0;
  image.PixelToDocumentPoint(0, 1, &x1, &y1);
  mapping.rowStepX = x0 - x1;
  mapping.rowStepY = y0 - y1;
  if (image.DrawStepsThreaded(false, &info, 0, MakeBandPosition(h, w), 0, 1, 1, 1, &mapping, false) != 0) return {};
  std::vector<uint8_t> grey(size_t(w) * size_t(h));
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = world.GetPixels() + int64_t(y) * world.GetRowBytes();
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = row + 4 * x;
      const int lum = (int(p[1]) + int(p[2]) + int(p[3])) / 3;  // alpha first, premultiplied
      grey[size_t(y) * size_t(w) + size_t(x)] = uint8_t(std::min(255, lum + 255 - int(p[0])));
    }
  }
  return grey;
}

// A PDF page of four grey quadrants (0.2, 0.5, 0.8 and white from the
// bottom left, anticlockwise) of the size in points, the cross-reference
// offsets counted as it is written.
std::string QuadrantPage(int side) {
  const int half = side / 2;
  const std::string h = std::to_string(half);
  const std::string content = "0.2 g 0 0 " + h + " " + h + " re f 0.5 g " + h + " 0 " + h + " " + h + " re f 0.8 g " +
                              h + " " + h + " " + h + " " + h + " re f";
  return testsupport::AssemblePDF(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(side) + " " + std::to_string(side) +
           "] /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

// The picture: a placed PNG (a black bar and a grey ramp) and a placed PDF
// page (grey quadrants) drawn through their gray steps, side by side.
TEST_F(PlacedImageTest, PictureOfAPlacedPNGAndAPlacedPage) {
  const std::string png = PathOf("ramp.png");
  ASSERT_TRUE(RunTool("convert -size 120x120 gradient:white-black -fill black -draw \"rectangle 0,0 29,119\" "
                      "-density 72 -units PixelsPerInch " + png));
  const std::string pdf = PathOf("quadrants.pdf");
  std::ofstream(pdf, std::ios::binary) << QuadrantPage(120);
  XImage picture, page;
  picture.Resolution = page.Resolution = 72;
  const CFileSystemObject pngFile = FileAt(png), pdfFile = FileAt(pdf);
  ASSERT_EQ(picture.SetFileReference(&pngFile, false), 0);
  ASSERT_EQ(page.SetFileReference(&pdfFile, false), 0);
  ASSERT_EQ(picture.GetColumns(), 120);
  ASSERT_EQ(page.GetColumns(), 120);
  const std::vector<uint8_t> a = DrawOnWhite(picture), b = DrawOnWhite(page);
  ASSERT_EQ(a.size(), 120u * 120u);
  ASSERT_EQ(b.size(), 120u * 120u);
  const auto at = [](const std::vector<uint8_t>& g, int row, int column) { return int(g[size_t(row) * 120 + column]); };
  // The bar is black, the ramp darkens downwards.
  EXPECT_LT(at(a, 60, 10), 16);
  EXPECT_GT(at(a, 5, 80), at(a, 60, 80));
  EXPECT_GT(at(a, 60, 80), at(a, 115, 80));
  // The quadrants at their greys (top left white, bottom left 0.2), within
  // the 50 levels of a placed image and the drawing's rounding.
  EXPECT_NEAR(at(b, 30, 30), 255, 8);
  EXPECT_NEAR(at(b, 90, 30), 0.2 * 255, 8);
  EXPECT_NEAR(at(b, 90, 90), 0.5 * 255, 8);
  EXPECT_NEAR(at(b, 30, 90), 0.8 * 255, 8);

  const int width = 2 * 120 + 10;
  std::vector<uint8_t> rgba(size_t(width) * 120 * 4, 255);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      for (int k = 0; k < 3; ++k) {
        rgba[(size_t(y) * width + x) * 4 + k] = uint8_t(at(a, y, x));
        rgba[(size_t(y) * width + 130 + x) * 4 + k] = uint8_t(at(b, y, x));
      }
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(host::EncodeImageFile(host::Image::FromRGBA(rgba.data(), width, 120, width * 4),
                                    host::ImageFileKind::kPNG, 72, &encoded));
  WriteBytes((testsupport::OutputDir() / "placed-image-and-page.png").string(), encoded);
}

// The placed file as a remembered item: a document naming a file that is
// gone keeps its stored paths and name for the next save; once the file is
// back at its path it is found again and read.
std::string TextOf(const xCFStringHandler& string) {
  SizedBlock block = string.GetEncodedBlock(false);
  std::string text = block != nullptr ? std::string(static_cast<const char*>(block), size_t(GetBlockSize(block))) : "";
  DisposeBlock(block);
  return text;
}

TEST_F(PlacedImageTest, TheFileIsFoundAgainFromItsStoredPaths) {
  XImage original;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(PlaceGrey(&original, "kept.png", 12, 8, "gray20", &path));
  ImageTransferRecord record;
  InitImageTransferRecord(&record);
  ASSERT_EQ(original.GetDataBuffers(&record), 0);
  ASSERT_NE(record.posixPathText, nullptr);
  const std::string stored = TextOf(*record.posixPathText);
  EXPECT_NE(stored.find("kept.png"), std::string::npos);
  // Paths only.
  DisposeBlock(record.data);
  record.data = nullptr;
  record.dataLength = 0;
  DisposeBlock(record.alpha);
  record.alpha = nullptr;
  record.alphaLength = 0;

  const std::string away = PathOf("away.png");
  std::filesystem::rename(path, away);
  XImage opened;
  opened.Resolution = 72;
  EXPECT_EQ(opened.SetDataBuffers(&record), 0);
  EXPECT_FALSE(opened.HasPixels());
  EXPECT_FALSE(opened.IsFilePresent());
  EXPECT_TRUE(opened.IsFileUnchanged());  // cannot be found: nothing to compare
  EXPECT_EQ(opened.CanReadFile(), -2);
  ImageTransferRecord again;
  InitImageTransferRecord(&again);
  EXPECT_EQ(opened.GetDataBuffers(&again), 0);
  ASSERT_NE(again.posixPathText, nullptr);
  EXPECT_EQ(TextOf(*again.posixPathText), stored);
  EXPECT_EQ(again.fileName.length, 8);  // "kept.png"
  EXPECT_EQ(again.fileName.units[0], u'k');

  // Back where it was: found and read.
  std::filesystem::rename(away, path);
  EXPECT_TRUE(opened.IsFilePresent());
  EXPECT_EQ(opened.ReloadImageFile(false), 0);
  EXPECT_EQ(opened.GetColumns(), 12);
  EXPECT_TRUE(opened.IsFileUnchanged());
}

// JPEG 2000 files declaring thousands of tiny tiles are refused before
// decoding (each tile costs the decoder a share of work however small it
// is); the same picture in tiles of ordinary size decodes.
TEST_F(PlacedImageTest, JPEG2000OfThousandsOfTinyTilesIsRefused) {
  const std::string ppm = PathOf("wide.ppm");
  ASSERT_TRUE(RunTool("convert -size 2048x160 gradient:white-black -type TrueColor -depth 8 " + ppm));
  const auto decode = [&](const std::string& tiles) {
    const std::string j2k = PathOf("tiles" + tiles + ".j2k");
    if (!RunTool("opj_compress -n 2 -t " + tiles + " -i " + ppm + " -o " + j2k)) return -1;
    std::ifstream in(j2k, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    host::DecodedImage out;
    return host::DecodeImageFile(bytes.data(), bytes.size(), host::ImageFileKind::kJPEG2000, &out) ? 1 : 0;
  };
  EXPECT_EQ(decode("16,16"), 0);  // 128 x 10 tiles of 256 pixels
  EXPECT_EQ(decode("64,64"), 1);  // 32 x 3 tiles
}

}  // namespace
