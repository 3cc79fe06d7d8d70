// Image files: the program's own BMP writer byte for byte, pictures encoded
// to every type and read back by our loader and by independent readers
// (Python PIL, tiffinfo, opj_dump), resolutions, damaged data, raw bitmaps,
// and the centred square picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"
#include "tests/support/TempDir.h"

namespace {

// Puts the value together byte by byte, so the check depends neither on the machine's byte order
// nor on the alignment of the field.
uint32_t LE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t LE16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

// The block has exactly the length of the bytes, which matters because the writer compares that
// length with the row size and height. The caller disposes of it.
SizedBlock BlockOfBytes(const std::vector<uint8_t>& bytes) {
  SizedBlock block = NewBlock(int64_t(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

TEST(BMPWriter, OnePixelIs58Bytes) {
  SizedBlock pixels = BlockOfBytes({0x00, 0x11, 0x22, 0x33});  // X R G B
  // The arguments are width, height, bytes per row and bytes per pixel. The 58 bytes are a 14-byte
  // file header, a 40-byte info header and one pixel of 4 bytes.
  SizedBlock file = WriteBMPData(pixels, 1, 1, 4, 4);
  ASSERT_NE(file, nullptr);
  const auto* b = static_cast<const uint8_t*>(file);
  EXPECT_EQ(GetBlockSize(file), 58);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(LE32(b + 2), 58u);
  EXPECT_EQ(LE32(b + 10), 54u);
  EXPECT_EQ(LE32(b + 14), 40u);
  EXPECT_EQ(LE32(b + 18), 1u);
  EXPECT_EQ(LE32(b + 22), 1u);
  EXPECT_EQ(LE16(b + 26), 1u);
  EXPECT_EQ(LE16(b + 28), 32u);
  EXPECT_EQ(LE32(b + 34), 4u);
  EXPECT_EQ(LE32(b + 38), 2835u);
  EXPECT_EQ(LE32(b + 42), 2835u);
  // Blue, green, red, skip.
  EXPECT_EQ(b[54], 0x33);
  EXPECT_EQ(b[55], 0x22);
  EXPECT_EQ(b[56], 0x11);
  EXPECT_EQ(b[57], 0x00);
  DisposeBlock(file);
  DisposeBlock(pixels);
}

TEST(BMPWriter, GreyRowsArePaddedBottomUpWithAGreyPalette) {
  SizedBlock pixels = BlockOfBytes({1, 2, 3, 4, 5, 6});
  SizedBlock file = WriteBMPData(pixels, 3, 2, 3, 1);
  ASSERT_NE(file, nullptr);
  const auto* b = static_cast<const uint8_t*>(file);
  // The pixels start at 54 + 256 x 4 = 1078, after the palette. Rows of 3 bytes are padded to 4,
  // so two rows take 8.
  ASSERT_EQ(GetBlockSize(file), 1078 + 8);
  EXPECT_EQ(LE32(b + 2), 1086u);
  EXPECT_EQ(LE32(b + 10), 1078u);
  EXPECT_EQ(LE16(b + 28), 8u);
  EXPECT_EQ(LE32(b + 34), 8u);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = b + 54 + 4 * i;
    EXPECT_TRUE(entry[0] == i && entry[1] == i && entry[2] == i && entry[3] == 0) << i;
  }
  const std::vector<uint8_t> rows(b + 1078, b + 1086);
  EXPECT_EQ(rows, (std::vector<uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));  // the last source row first
  DisposeBlock(file);

  // 24 bits: R G B becomes B G R.
  SizedBlock rgb = BlockOfBytes({10, 20, 30, 40, 50, 60});
  file = WriteBMPData(rgb, 2, 1, 6, 3);
  ASSERT_NE(file, nullptr);
  // The first file has been disposed of, so the pointer must be taken again from the new one.
  b = static_cast<const uint8_t*>(file);
  EXPECT_EQ(GetBlockSize(file), 54 + 8);
  // The two pixels take 6 bytes, and two zeros fill the row up to a multiple of 4.
  EXPECT_EQ(std::vector<uint8_t>(b + 54, b + 62), (std::vector<uint8_t>{30, 20, 10, 60, 50, 40, 0, 0}));
  DisposeBlock(file);
  DisposeBlock(rgb);

  for (int32_t kind : {0, 2, 5}) EXPECT_EQ(WriteBMPData(pixels, 3, 2, 3, kind), nullptr) << kind;
  EXPECT_EQ(WriteBMPData(pixels, 3, 2, 4, 1), nullptr);  // length is not rowBytes x height
  // Here 2 x 3 matches the block's 6 bytes, so the length check passes and it is the row of 2
  // bytes for 3 pixels that gets refused.
  EXPECT_EQ(WriteBMPData(pixels, 3, 3, 2, 1), nullptr);  // a row shorter than its pixels
  EXPECT_EQ(WriteBMPData(nullptr, 3, 2, 3, 1), nullptr);
  EXPECT_EQ(WriteBMPData(pixels, 0, 2, 3, 1), nullptr);
  DisposeBlock(pixels);
}

TEST(RawBitmap, SizesByFormatAndNoShortBuffer) {
  xRawBitmap raw;
  // At 4 bytes per pixel a row takes 5 x 4 = 20 bytes, and three rows take 60.
  InitRawBitmap(&raw, 5, 3, kPixelRGBSkipFirstZero);
  EXPECT_EQ(raw.bitsPerPixel, 32);
  EXPECT_EQ(raw.rowBytes, 20);
  EXPECT_EQ(raw.rows, 3);
  EXPECT_EQ(raw.bounds.bottom, 3);
  EXPECT_EQ(raw.bounds.right, 5);
  ASSERT_NE(raw.data, nullptr);
  EXPECT_EQ(GetBlockSize(raw.data), 60);
  InitRawBitmap(&raw, 5, 3, kPixelGrayAlpha8);
  EXPECT_EQ(raw.bitsPerPixel, 16);
  EXPECT_EQ(raw.rowBytes, 10);
  // Rows of more bytes than 32 bits hold: no buffer rather than a short one.
  InitRawBitmap(&raw, 1 << 30, 1, kPixelRGBSkipFirst);
  EXPECT_EQ(raw.data, nullptr);
  EXPECT_EQ(raw.rowBytes, 0);
  // A format without a layout has no bytes.
  InitRawBitmap(&raw, 4, 4, 6);
  EXPECT_EQ(raw.bitsPerPixel, 0);
  EXPECT_EQ(raw.rowBytes, 0);
  FreeRawBitmap(&raw);
  InitRawBitmap(nullptr, 1, 1, 4);  // nothing
}

// A 16 x 16 white world with a red 8 x 8 square in its middle.
constexpr int kSide = 16;
// Half-open bounds, so 4 to 11 are inside, matching the filled rectangle of 8 from 4. The square
// is symmetric, so this pattern cannot reveal a picture turned upside down; the test with the blue
// top half covers that.
bool InSquare(int x, int y) {
  return x >= 4 && x < 12 && y >= 4 && y < 12;
}

// Returns an image and so cannot use the ASSERT macros, which need a void function. A missing
// context is recorded as a failure and gives an empty image.
host::Image RedSquare() {
  u_XGWorld world(kSide, kSide, kWorldOpaqueRGB, true, 1.0);
  u_XGWorldContext* context = world.CreateContext(nullptr);
  EXPECT_NE(context, nullptr);
  if (context == nullptr) return host::Image();
  context->GetGraphics()->SetFillColor(host::RGBA{1, 0, 0, 1});
  context->GetGraphics()->FillRect(host::Rect{4, 4, 8, 8});
  // The context is released before the picture is taken from the world.
  u_XGWorld::ReleaseContext(&context);
  return world.CreateImage(nullptr);
}

// The ASSERT lines leave just this helper and the calling test goes on. Wrong components are
// counted and reported once, so a broken picture does not produce hundreds of messages.
void ExpectRedSquare(const host::Image& image, int tolerance, const char* what) {
  ASSERT_TRUE(image) << what;
  ASSERT_EQ(image.GetWidth(), kSide) << what;
  ASSERT_EQ(image.GetHeight(), kSide) << what;
  int bad = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const host::Pixel8 p = image.ReadPixel(x, y);
      const int want[3] = {255, InSquare(x, y) ? 0 : 255, InSquare(x, y) ? 0 : 255};
      const int got[3] = {p.red, p.green, p.blue};
      for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance) ++bad;
      if (p.alpha != 255) ++bad;
    }
  }
  EXPECT_EQ(bad, 0) << what;
}

// The number of bytes comes from the block itself, so the pointer must be the start of a block and
// not a place inside one.
void WriteFile(const std::string& path, const void* block) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(block), std::streamsize(GetBlockSize(block)));
}

CFileSystemObject FileAt(const std::string& path) {
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  return file;
}

// With SPIRELLE_FUZZ_SEEDS set to a folder, the files the tests encode are
// kept there (the seeds of the image decoders' fuzz target).
void KeepAsSeed(const std::string& path, const std::string& name) {
  const char* folder = std::getenv("SPIRELLE_FUZZ_SEEDS");
  // With an error code the copy does not throw, and the code is ignored, so a folder that cannot
  // be written to does not fail a test.
  std::error_code error;
  if (folder == nullptr || *folder == 0) return;
  std::filesystem::copy_file(path, std::filesystem::path(folder) / name,
                             std::filesystem::copy_options::overwrite_existing, error);
}

// Returns the status from the shell, with 0 for success. A tool that is not installed also gives a
// nonzero status, so the tests that call it fail without it.
int RunTool(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

struct Encoding {
  const char* type;
  const char* extension;
  uint32_t typeCode;  // what a placed file of the kind is read with
  // The largest difference allowed in each colour component: 24 for the lossy JPEG and 0, an exact
  // match, for the other types.
  int tolerance;
  bool carriesDpi;
};
// The BMP row has 0x3F3F3F3F in place of a type code, the value with which the loader recognises
// the type from the data.
const Encoding kEncodings[] = {
    {kImageFileTypePNG, "png", kImageTypePNG, 0, true},
    {kImageFileTypeJPEG, "jpg", kImageTypeJPEG, 24, true},
    {kImageFileTypeJPEG2000, "jp2", kImageTypeJP2, 0, true},
    {kImageFileTypeTIFF, "tif", kImageTypeTIFF, 0, true},
    {kImageFileTypeBMP, "bmp", 0x3F3F3F3F, 0, true},
};

// Python PIL reads the file: the size, the square's pixels and the
// resolution (0 when none is reported).
constexpr const char* kPILCheck = R"(
import sys
from PIL import Image
path, tol, dpi = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
im = Image.open(path)
got = im.info.get('dpi', (0, 0))
if dpi > 0 and (abs(float(got[0]) - dpi) > 0.01 or abs(float(got[1]) - dpi) > 0.01): sys.exit('dpi %r' % (got,))
im = im.convert('RGB')
if im.size != (16, 16): sys.exit('size')
for y in range(16):
    for x in range(16):
        inside = 4 <= x < 12 and 4 <= y < 12
        want = (255, 0, 0) if inside else (255, 255, 255)
        if any(abs(a - b) > tol for a, b in zip(im.getpixel((x, y)), want)): sys.exit('pixel %d %d %r' % (x, y, im.getpixel((x, y))))
)";

TEST(ImageFiles, ARedSquareSurvivesEveryTypeInOurLoaderAndInPIL) {
  const host::Image square = RedSquare();
  // Checks the drawn picture before any encoding, so a fault in the drawing is not mistaken for
  // one in a codec.
  ExpectRedSquare(square, 0, "world");
  testsupport::TempDir dir;
  const std::string script = (dir / "check.py").string();
  {
    std::ofstream out(script);
    out << kPILCheck;
  }
  for (const Encoding& e : kEncodings) {
    SCOPED_TRACE(e.type);
    SizedBlock data = EncodeCGImageToData(square, e.type, 300);
    ASSERT_NE(data, nullptr);
    // The same bytes are read by their code, then by recognition and further down from a file,
    // which exercises the three ways into the loader.
    ExpectRedSquare(CreateCGImageFromData(data, e.typeCode, 0), e.tolerance, "by its code");
    ExpectRedSquare(CreateCGImageFromData(data, 0x3F3F3F3F, 0), e.tolerance, "recognised");
    const std::string path = (dir / (std::string("square.") + e.extension)).string();
    WriteFile(path, data);
    // The copy is taken now because the same path is written over below with a file that has no
    // resolution.
    KeepAsSeed(path, std::string("square_300dpi.") + e.extension);
    const CFileSystemObject file = FileAt(path);
    EXPECT_TRUE(IsReadableImageFile(&file, e.typeCode));
    // Starts at a value no file reports, so a loader that leaves the resolution unset is noticed.
    double dpi = -1;
    ExpectRedSquare(CreateCGImageFromFile(&file, e.typeCode, &dpi), e.tolerance, "from the file");
    EXPECT_EQ(dpi, e.carriesDpi ? 300 : 0);
    // The script ends with a message, and so a nonzero status, at the first mismatch in
    // resolution, size or pixels.
    EXPECT_EQ(RunTool("/usr/bin/python3 " + script + " " + path + " " + std::to_string(e.tolerance) + " " +
                  (e.carriesDpi ? "300" : "0")),
              0);
    DisposeBlock(data);

    // Without a resolution none is written.
    data = EncodeCGImageToData(square, e.type, 0);
    ASSERT_NE(data, nullptr);
    WriteFile(path, data);
    // Reset again, so that the 0 below has to come from the loader and is not the value of an
    // earlier read.
    dpi = -1;
    ASSERT_TRUE(CreateCGImageFromFile(&file, e.typeCode, &dpi));
    EXPECT_EQ(dpi, 0);
    DisposeBlock(data);
  }
  // The other tools accept the TIFF and the JPEG 2000 files.
  SizedBlock tiff = EncodeCGImageToData(square, kImageFileTypeTIFF, 300);
  WriteFile((dir / "check.tif").string(), tiff);
  EXPECT_EQ(RunTool("tiffinfo " + (dir / "check.tif").string()), 0);
  SizedBlock jp2 = EncodeCGImageToData(square, kImageFileTypeJPEG2000, 300);
  WriteFile((dir / "check.jp2").string(), jp2);
  EXPECT_EQ(RunTool("opj_dump -i " + (dir / "check.jp2").string()), 0);
  DisposeBlock(tiff);
  DisposeBlock(jp2);
}

TEST(ImageFiles, TheLargerOfTwoResolutionsIsReported) {
  testsupport::TempDir dir;
  for (const char* extension : {"png", "tif", "jpg"}) {
    const std::string path = (dir / (std::string("wide.") + extension)).string();
    // The picture is written by PIL with 72 across and 300 down, so the reader is tested on files
    // our encoder did not make. The larger value, 300, is expected.
    ASSERT_EQ(RunTool("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (3, 2), (0, 0, 255)).save('" + path +
                  "', dpi=(72, 300))\""),
              0);
    const CFileSystemObject file = FileAt(path);
    double dpi = -1;
    const host::Image image = CreateCGImageFromFile(&file, 0x3F3F3F3F, &dpi);
    ASSERT_TRUE(image) << extension;
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_GE(image.ReadPixel(1, 1).blue, 250);  // JPEG within a step or two
    EXPECT_EQ(dpi, 300) << extension;
  }
}

TEST(ImageFiles, DamagedDataAndWrongCodesGiveNoPicture) {
  const host::Image square = RedSquare();
  for (const Encoding& e : kEncodings) {
    SizedBlock data = EncodeCGImageToData(square, e.type, 72);
    ASSERT_NE(data, nullptr);
    const int64_t length = GetBlockSize(data);
    // Cut short at several places.
    for (int64_t cut : {int64_t(1), int64_t(8), length / 3, length / 2, length - 16}) {
      // Skips cuts that fall outside the file. A cut of 0 in particular must not be tried, because
      // a length of 0 stands for the whole block.
      if (cut <= 0 || cut >= length) continue;
      // The block keeps its full size and just the stated length is shorter, so the decoder must
      // respect the length it is given.
      EXPECT_FALSE(CreateCGImageFromData(data, e.typeCode, cut)) << e.type << " cut at " << cut;
    }
    // A length past the block is refused.
    EXPECT_FALSE(CreateCGImageFromData(data, e.typeCode, length + 100)) << e.type;
    DisposeBlock(data);
  }
  // A PNG is not a JPEG, nor the other way round.
  SizedBlock png = EncodeCGImageToData(square, kImageFileTypePNG, 0);
  // A type code is binding: data of another kind is refused even though it would be readable by
  // recognition.
  EXPECT_FALSE(CreateCGImageFromData(png, kImageTypeJPEG, 0));
  DisposeBlock(png);
  SizedBlock jpeg = EncodeCGImageToData(square, kImageFileTypeJPEG, 0);
  EXPECT_FALSE(CreateCGImageFromData(jpeg, kImageTypePNG, 0));
  DisposeBlock(jpeg);
  EXPECT_FALSE(CreateCGImageFromData(nullptr, kImageTypePNG, 10));
  // An empty image, a null type and an unknown type give no block, so there is nothing to dispose
  // of.
  EXPECT_EQ(EncodeCGImageToData(host::Image(), kImageFileTypePNG, 0), nullptr);
  EXPECT_EQ(EncodeCGImageToData(square, nullptr, 0), nullptr);
  EXPECT_EQ(EncodeCGImageToData(square, "public.unknown", 0), nullptr);
  CFileSystemObject missing;
  missing.SetFromPOSIXPath("/nonexistent/picture.png");
  EXPECT_FALSE(IsReadableImageFile(&missing, kImageTypePNG));
  EXPECT_FALSE(IsReadableImageFile(nullptr, kImageTypePNG));
}

TEST(ImageFiles, BMPOfAPictureIsLaidOnWhiteBottomUp) {
  // Top half blue, bottom half transparent.
  std::vector<uint8_t> rgba(2 * 2 * 4, 0);
  // Fills the first row, which is the top one, with opaque blue. The second row stays all zero and
  // therefore has alpha 0.
  for (int x = 0; x < 2; ++x) {
    uint8_t* p = rgba.data() + 4 * x;
    p[2] = 255;
    p[3] = 255;
  }
  const host::Image image = host::Image::FromRGBA(rgba.data(), 2, 2, 8);
  SizedBlock file = CGImageToBMPData(image);
  ASSERT_NE(file, nullptr);
  const auto* b = static_cast<const uint8_t*>(file);
  // Two rows of two 4-byte pixels make 16 bytes after the 54 bytes of headers.
  ASSERT_EQ(GetBlockSize(file), 54 + 16);
  // First stored row: the bottom (white), then the top (blue); B G R X.
  EXPECT_EQ(std::vector<uint8_t>(b + 54, b + 62), (std::vector<uint8_t>{255, 255, 255, 0, 255, 255, 255, 0}));
  EXPECT_EQ(std::vector<uint8_t>(b + 62, b + 70), (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0}));
  DisposeBlock(file);
  EXPECT_EQ(CGImageToBMPData(host::Image()), nullptr);
}

TEST(ImageFiles, SquarePictureCentresTheImage) {
  std::vector<uint8_t> rgba(40 * 20 * 4, 255);
  // The last argument is the length of a row: 40 pixels of 4 bytes are 160.
  const host::Image image = host::Image::FromRGBA(rgba.data(), 40, 20, 160);
  const host::Image square = CreateNSImageFromCGImage(image, true);
  ASSERT_TRUE(square);
  // The longer side, 40, becomes both sides, which leaves (40 - 20) / 2 = 10 empty rows above and
  // below.
  EXPECT_EQ(square.GetWidth(), 40);
  EXPECT_EQ(square.GetHeight(), 40);
  // Rows 10 to 29 hold the picture, the rest is transparent.
  for (int y : {0, 9, 10, 29, 30, 39}) EXPECT_EQ(square.ReadPixel(20, y).alpha, (y >= 10 && y < 30) ? 255 : 0) << y;
  // Without the square the picture keeps its own height of 20.
  const host::Image plain = CreateNSImageFromCGImage(image, false);
  EXPECT_EQ(plain.GetHeight(), 20);
  EXPECT_FALSE(CreateNSImageFromCGImage(host::Image(), true));
}

TEST(ImageFiles, WorldsEncodeTheirSnapshot) {
  u_XGWorld world(3, 2, kWorldOpaqueRGB, true, 1.0);
  EXPECT_EQ(world.EncodeToData(nullptr, 0), nullptr);
  SizedBlock data = world.EncodeToData(kImageFileTypePNG, 0);
  ASSERT_NE(data, nullptr);
  const host::Image back = CreateCGImageFromData(data, kImageTypePNG, 0);
  ASSERT_TRUE(back);
  EXPECT_EQ(back.GetWidth(), 3);
  EXPECT_EQ(back.GetHeight(), 2);
  // Nothing was drawn, so this is the white a new world starts with.
  EXPECT_EQ(back.ReadPixel(0, 0).red, 255);
  DisposeBlock(data);
  // A world without a context layout has no snapshot.
  u_XGWorld noContext(3, 2, kWorldOpaqueRGB, true, 1.0);
  // Made from another world, but with a layout of 0, so encoding it gives null even though the
  // type is valid.
  u_XGWorld empty(&noContext, 0);
  EXPECT_EQ(empty.EncodeToData(kImageFileTypePNG, 0), nullptr);
}

}  // namespace
