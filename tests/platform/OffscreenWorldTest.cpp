// Offscreen worlds: sizes, blank patterns and copies as the program's bitmap
// layout has them, drawing through a context into every kind of world, and
// snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

namespace {

const uint8_t* Pixel(u_XGWorld& world, int32_t column, int32_t row, int32_t bytes) {
  return world.GetPixels() + int64_t(row) * world.GetRowBytes() + int64_t(column) * bytes;
}

// Fills a rectangle of the world's y-up context with an RGBA colour.
void FillRect(u_XGWorld& world, host::Rect rect, host::RGBA colour) {
  u_XGWorldContext* context = world.CreateContext(nullptr);
  ASSERT_NE(context, nullptr);
  context->GetGraphics()->SetFillColor(colour);
  context->GetGraphics()->FillRect(rect);
  u_XGWorld::ReleaseContext(&context);
  EXPECT_EQ(context, nullptr);
}

TEST(OffscreenWorld, SizesRowBytesAndBlankPatterns) {
  // Opaque RGB at scale 2: 20 by 10 pixels of four bytes, all 255.
  u_XGWorld rgb(10, 5, kWorldOpaqueRGB, true, 2.0);
  IntRect bounds;
  rgb.GetBounds(&bounds);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.bottom, 10);
  EXPECT_EQ(bounds.right, 20);
  EXPECT_EQ(rgb.GetRowBytes(), 80);
  EXPECT_EQ(rgb.GetFormat(), kPixelRGBSkipFirst);
  ASSERT_EQ(GetBlockSize(rgb.GetPixels()), 800);
  for (int i = 0; i < 800; ++i) ASSERT_EQ(rgb.GetPixels()[i], 0xFF) << i;

  // 8-bit grey on white: three bytes a row, and three slack bytes after the
  // nine pixels so that the last one can be read as a word.
  u_XGWorld grey(3, 3, kWorldGray8White, true, 1.0);
  EXPECT_EQ(grey.GetRowBytes(), 3);
  EXPECT_EQ(grey.GetFormat(), kPixelGray8White);
  ASSERT_EQ(GetBlockSize(grey.GetPixels()), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(grey.GetPixels()[i], 0xFF);
  uint32_t lastWord;
  std::memcpy(&lastWord, grey.GetPixels() + 8, 4);  // reaches into the slack
  (void)lastWord;

  // The skip-zero kind: bytes 00 FF FF FF, skip byte first.
  u_XGWorld skip(2, 1, kWorldOpaqueRGBSkipZero, true, 1.0);
  const uint8_t expected[8] = {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(skip.GetPixels(), expected, 8), 0);

  // By rectangle: the origin stays where it is.
  u_XGWorld placed(IntRect{5, 7, 9, 10}, kWorldGray16Black, false);
  placed.GetBounds(&bounds);
  EXPECT_EQ(bounds.top, 5);
  EXPECT_EQ(bounds.left, 7);
  EXPECT_EQ(placed.GetRowBytes(), 6);
  EXPECT_EQ(GetBlockSize(placed.GetPixels()), 24);
  EXPECT_DOUBLE_EQ(placed.GetScale(), 1.0);

  xPixelBufferInfo info;
  placed.GetPixelInfo(&info);
  EXPECT_EQ(info.data, placed.GetPixels());
  EXPECT_EQ(info.bitsPerPixel, 16);
  EXPECT_EQ(info.rows, 4);
  EXPECT_EQ(info.format, kPixelGray16);
}

TEST(OffscreenWorld, KindsChooseFormatsAndAnUnknownKindIsCMYK) {
  struct Case {
    int32_t kind, format, bytes;
  } cases[] = {{2, 4, 4},  {3, 5, 4},  {4, 7, 4},  {5, 1, 1},  {6, 9, 1},  {7, 2, 2},
               {8, 10, 2}, {9, 11, 1}, {10, 12, 2}, {11, 13, 4}, {0, 3, 4}, {42, 3, 4}};
  for (const Case& c : cases) {
    u_XGWorld world(4, 2, c.kind, false, 1.0);
    EXPECT_EQ(world.GetFormat(), c.format) << c.kind;
    EXPECT_EQ(world.GetRowBytes(), 4 * c.bytes) << c.kind;
  }
}

TEST(OffscreenWorld, CopiesByMode) {
  u_XGWorld source(4, 4, kWorldGray8Black, true, 1.0);
  source.GetPixels()[5] = 0x42;
  u_XGWorld same(&source, 1);
  u_XGWorld blank(&source, 2);
  u_XGWorld empty(&source, 0);
  for (const u_XGWorld* copy : {&same, &blank, &empty}) {
    EXPECT_EQ(copy->GetFormat(), kPixelGray8);
    EXPECT_EQ(copy->GetRowBytes(), 4);
    EXPECT_EQ(copy->GetRows(), 4);
  }
  ASSERT_TRUE(same.HasPixels());
  EXPECT_EQ(same.GetPixels()[5], 0x42);
  EXPECT_NE(same.GetPixels(), source.GetPixels());
  ASSERT_TRUE(blank.HasPixels());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(blank.GetPixels()[i], 0);
  EXPECT_FALSE(empty.HasPixels());
  EXPECT_EQ(empty.CreateContext(nullptr), nullptr);

  u_XGWorld none(nullptr, 1);
  EXPECT_FALSE(none.HasPixels());
  EXPECT_EQ(none.GetFormat(), kPixelRGBSkipFirstZero);
}

TEST(OffscreenWorld, BuffersThatCannotBeHadThrowNilP) {
  auto expectNilP = [](auto make) {
    try {
      make();
      ADD_FAILURE() << "no throw";
    } catch (int code) {
      EXPECT_EQ(code, kMissingObjectError);
    }
  };
  expectNilP([] { u_XGWorld world(1 << 20, 1 << 20, kWorldOpaqueRGB, true, 1.0); });
  expectNilP([] { u_XGWorld world(-3, 4, kWorldOpaqueRGB, true, 1.0); });
  expectNilP([] { u_XGWorld world(IntRect{0, 0, -1, 5}, kWorldGray8Black, true); });
}

TEST(OffscreenWorld, ConvertToGrayKeepsTheFirstByte) {
  u_XGWorld world(2, 1, kWorldOpaqueRGB, true, 1.0);
  uint8_t* p = world.GetPixels();
  const uint8_t pixels[8] = {0x12, 100, 200, 50, 0x34, 255, 255, 255};
  std::memcpy(p, pixels, 8);
  world.ConvertToGray();
  // 0.3 x 100 + 0.59 x 200 + 0.11 x 50 = 153.5, truncated.
  const uint8_t expected[8] = {0x12, 153, 153, 153, 0x34, 255, 255, 255};
  EXPECT_EQ(std::memcmp(p, expected, 8), 0);
}

// Drawing through a context lands in the world's own layout: skip or alpha
// byte first, big-endian 16-bit values, rows from the top (the context is
// y-up, so y = 0 is the last row).
TEST(OffscreenWorld, DrawingLandsInTheWorldsLayout) {
  {
    u_XGWorld world(3, 2, kWorldOpaqueRGB, true, 1.0);
    FillRect(world, {0, 0, 1, 1}, {1, 0, 0, 1});  // bottom-left pixel: last row, first column
    const uint8_t red[4] = {0xFF, 0xFF, 0x00, 0x00};
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(Pixel(world, 0, 1, 4), red, 4), 0);
    EXPECT_EQ(std::memcmp(Pixel(world, 0, 0, 4), white, 4), 0);
    EXPECT_EQ(std::memcmp(Pixel(world, 1, 1, 4), white, 4), 0);
  }
  {
    // The skip byte of the skip-zero kind stays 0.
    u_XGWorld world(1, 1, kWorldOpaqueRGBSkipZero, true, 1.0);
    FillRect(world, {0, 0, 1, 1}, {0, 0, 1, 1});
    const uint8_t blue[4] = {0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(std::memcmp(world.GetPixels(), blue, 4), 0);
  }
  {
    // Premultiplied: alpha first, the colour multiplied by it.
    u_XGWorld world(1, 1, kWorldPremultipliedRGB, true, 1.0);
    FillRect(world, {0, 0, 1, 1}, {1, 0, 0, 1});
    const uint8_t red[4] = {0xFF, 0xFF, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(world.GetPixels(), red, 4), 0);
  }
  {
    // Grey: red comes back as 0.30 of white (77 / 256 x 255 = 76).
    u_XGWorld world(2, 1, kWorldGray8White, true, 1.0);
    FillRect(world, {0, 0, 1, 1}, {1, 0, 0, 1});
    EXPECT_EQ(world.GetPixels()[0], 76);
    EXPECT_EQ(world.GetPixels()[1], 255);
  }
  {
    // 16-bit grey: a pixel the drawing did not touch keeps all 16 bits.
    u_XGWorld world(2, 1, kWorldGray16White, true, 1.0);
    world.GetPixels()[2] = 0x12;
    world.GetPixels()[3] = 0x34;
    FillRect(world, {0, 0, 1, 1}, {0, 0, 0, 1});
    EXPECT_EQ(world.GetPixels()[0], 0x00);
    EXPECT_EQ(world.GetPixels()[1], 0x00);
    EXPECT_EQ(world.GetPixels()[2], 0x12);
    EXPECT_EQ(world.GetPixels()[3], 0x34);
    FillRect(world, {0, 0, 1, 1}, {1, 1, 1, 1});
    EXPECT_EQ(world.GetPixels()[0], 0xFF);
    EXPECT_EQ(world.GetPixels()[1], 0xFF);
  }
  {
    u_XGWorld world(2, 1, kWorldAlpha8, true, 1.0);
    FillRect(world, {1, 0, 1, 1}, {0, 0, 0, 1});
    EXPECT_EQ(world.GetPixels()[0], 0);
    EXPECT_EQ(world.GetPixels()[1], 255);
  }
  {
    // Grey and alpha: blank is transparent; opaque white is (255, 255).
    u_XGWorld world(2, 1, kWorldGrayAlpha8, true, 1.0);
    FillRect(world, {0, 0, 1, 1}, {1, 1, 1, 1});
    const uint8_t expected[4] = {255, 255, 0, 0};
    EXPECT_EQ(std::memcmp(world.GetPixels(), expected, 4), 0);
  }
  {
    // CMYK: black is all K; red is magenta and yellow; untouched pixels keep
    // their exact inks.
    u_XGWorld world(3, 1, 0, true, 1.0);
    const uint8_t inks[4] = {10, 20, 30, 40};
    std::memcpy(world.GetPixels() + 8, inks, 4);
    FillRect(world, {0, 0, 1, 1}, {0, 0, 0, 1});
    FillRect(world, {1, 0, 1, 1}, {1, 0, 0, 1});
    const uint8_t expected[12] = {0, 0, 0, 255, 0, 255, 255, 0, 10, 20, 30, 40};
    EXPECT_EQ(std::memcmp(world.GetPixels(), expected, 12), 0);
  }
}

TEST(OffscreenWorld, ContextsOfEveryWidthKeepUntouchedBytesAndPlaceTheDrawnPixel) {
  // Rows are converted to the drawing layer's words and back several words
  // at a time with a word-by-word tail: every width up to 9 checks both.
  struct Kind {
    int32_t kind;
    uint8_t firstByteOfBlue;  // the skip byte is kept; alpha becomes 255
    bool keepsFirstByte;
  };
  const Kind kinds[] = {{kWorldOpaqueRGB, 0, true},
                        {kWorldOpaqueRGBSkipZero, 0, true},
                        {kWorldPremultipliedRGB, 0xFF, false}};
  uint32_t seed = 3;
  for (const Kind& k : kinds) {
    for (int32_t width = 1; width <= 9; ++width) {
      u_XGWorld world(width, 2, k.kind, true, 1.0);
      const int64_t bytes = int64_t(world.GetRowBytes()) * world.GetRows();
      for (int64_t i = 0; i < bytes; ++i) {
        seed = seed * 1664525u + 1013904223u;
        world.GetPixels()[i] = uint8_t(seed >> 24);
      }
      std::vector<uint8_t> expected(world.GetPixels(), world.GetPixels() + bytes);
      // Blue over the last column of the top row (y up: y from 1 to 2).
      uint8_t* drawn = expected.data() + int64_t(width - 1) * 4;
      drawn[0] = k.keepsFirstByte ? drawn[0] : k.firstByteOfBlue;
      drawn[1] = 0;
      drawn[2] = 0;
      drawn[3] = 0xFF;
      FillRect(world, {double(width - 1), 1, 1, 1}, {0, 0, 1, 1});
      EXPECT_EQ(std::memcmp(world.GetPixels(), expected.data(), size_t(bytes)), 0)
          << "kind " << k.kind << " width " << width;
    }
  }
}

TEST(OffscreenWorld, SnapshotsShowThePixelsAndDoNotFollowLaterChanges) {
  u_XGWorld rgb(2, 1, kWorldOpaqueRGB, true, 1.0);
  const uint8_t pixel[4] = {0xFF, 0x10, 0x20, 0x30};
  std::memcpy(rgb.GetPixels(), pixel, 4);
  const host::Image image = rgb.CreateImage(nullptr);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.GetWidth(), 2);
  EXPECT_EQ(image.GetHeight(), 1);
  rgb.GetPixels()[1] = 0x99;
  const host::Pixel8 p = image.ReadPixel(0, 0);
  EXPECT_EQ(p.red, 0x10);
  EXPECT_EQ(p.green, 0x20);
  EXPECT_EQ(p.blue, 0x30);
  EXPECT_EQ(p.alpha, 255);

  u_XGWorld grey(1, 1, kWorldGray8Black, true, 1.0);
  grey.GetPixels()[0] = 0x40;
  const host::Pixel8 g = grey.CreateImage(nullptr).ReadPixel(0, 0);
  EXPECT_EQ(g.red, 0x40);
  EXPECT_EQ(g.green, 0x40);
  EXPECT_EQ(g.blue, 0x40);
  EXPECT_EQ(g.alpha, 255);
  EXPECT_TRUE(grey.CreateImage(nullptr).GetColorSpace() == host::PlatformColorSpace::DeviceGray());
}

TEST(RectConversions, OutwardAndTruncated) {
  IntRect r;
  BoundsRectToIntRect(&r, true, xBoundsRect{-0.5, 1.5, 2.5, 3.0});
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 3);
  EXPECT_EQ(r.right, 3);
  BoundsRectToIntRect(&r, false, xBoundsRect{-0.5, 1.5, 2.5, 3.0});
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.bottom, 2);
  EXPECT_EQ(r.right, 3);
  xBoundsRect b;
  IntRectToBoundsRect(IntRect{1, 2, 3, 4}, &b);
  ScaleRect(&b, 0.5);
  EXPECT_DOUBLE_EQ(b.top, 0.5);
  EXPECT_DOUBLE_EQ(b.right, 2.0);
}

}  // namespace

namespace {

// The PNG bytes of a world as made through a drawing bitmap and a picture of
// the whole world (what every other kind of file is encoded from).
std::vector<uint8_t> PNGThroughPicture(const u_XGWorld& world, double dpi) {
  SizedBlock block = EncodeCGImageToData(world.CreateImage(nullptr), kImageFileTypePNG, dpi);
  std::vector<uint8_t> bytes;
  if (block != nullptr) {
    const auto* p = static_cast<const uint8_t*>(block);
    bytes.assign(p, p + GetBlockSize(block));
  }
  DisposeBlock(block);
  return bytes;
}

}  // namespace

TEST(OffscreenWorld, APNGOfAnOpaqueWorldIsTheFileOfItsPicture) {
  // Every byte of the pixels, the skipped one too, from a small generator;
  // widths whose rows are not a multiple of anything in particular.
  const struct {
    int32_t width, rows, kind;
    double dpi;
  } cases[] = {{1, 1, kWorldOpaqueRGB, 0},       {7, 3, kWorldOpaqueRGBSkipZero, 72},
               {33, 17, kWorldOpaqueRGB, 1200.5}, {256, 9, kWorldOpaqueRGBSkipZero, -3}};
  uint32_t seed = 12345;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.rows << " at " << c.dpi);
    u_XGWorld world(c.width, c.rows, c.kind, false, 1.0);
    for (int32_t r = 0; r < c.rows; ++r)
      for (int32_t i = 0; i < c.width * 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        world.GetPixels()[int64_t(r) * world.GetRowBytes() + i] = uint8_t(seed >> 16);
      }
    const std::vector<uint8_t> expected = PNGThroughPicture(world, c.dpi);
    ASSERT_FALSE(expected.empty());
    SizedBlock block = world.EncodeToData(kImageFileTypePNG, c.dpi);
    ASSERT_NE(block, nullptr);
    const auto* p = static_cast<const uint8_t*>(block);
    const std::vector<uint8_t> direct(p, p + GetBlockSize(block));
    DisposeBlock(block);
    EXPECT_EQ(direct, expected);
  }
}

namespace {

std::vector<uint8_t> BytesOf(u_XGWorld& world) {
  return std::vector<uint8_t>(world.GetPixels(), world.GetPixels() + int64_t(world.GetRowBytes()) * world.GetRows());
}

// Every pixel of a snapshot as 0xAARRGGBB words, rows from the top.
std::vector<uint32_t> PixelsOf(const host::Image& image) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const host::Pixel8 p = image.ReadPixel(x, y);
      out.push_back(uint32_t(p.alpha) << 24 | uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
    }
  return out;
}

}  // namespace

// A world keeps its last context's bitmap for the next one (a premultiplied
// world even lets it stand for its bytes until they are read). Whatever the
// kind, drawing again after a clear, or over what was drawn, gives the bytes
// and the snapshot of a fresh world drawn the same way, and nothing of the
// earlier drawing shows through.
TEST(OffscreenWorld, ContextsOverAKeptBitmapGiveWhatAFreshWorldGives) {
  const int32_t kinds[] = {kWorldOpaqueRGB,  kWorldOpaqueRGBSkipZero, kWorldPremultipliedRGB, kWorldGray8White,
                           kWorldGray16Black, kWorldAlpha8,           kWorldGrayAlpha8,       0};
  const host::Rect left{0, 0, 2, 3}, right{3, 1, 2, 2};
  const host::RGBA red{1, 0, 0, 1}, halfBlue{0, 0, 1, 0.5};
  for (const int32_t kind : kinds) {
    SCOPED_TRACE(kind);
    u_XGWorld reused(5, 3, kind, true, 1.0);
    FillRect(reused, left, red);
    // Cleared and drawn again: only the second drawing.
    reused.ClearToBlank();
    FillRect(reused, right, halfBlue);
    u_XGWorld fresh(5, 3, kind, true, 1.0);
    FillRect(fresh, right, halfBlue);
    EXPECT_EQ(PixelsOf(reused.CreateImage(nullptr)), PixelsOf(fresh.CreateImage(nullptr)));
    EXPECT_EQ(BytesOf(reused), BytesOf(fresh));
    // Drawn over without a clear: both drawings, as on a fresh world.
    FillRect(reused, left, red);
    FillRect(fresh, left, red);
    EXPECT_EQ(PixelsOf(reused.CreateImage(nullptr)), PixelsOf(fresh.CreateImage(nullptr)));
    EXPECT_EQ(BytesOf(reused), BytesOf(fresh));
    // Pixels written directly after a clear are drawn over, not a blank.
    reused.ClearToBlank();
    fresh.ClearToBlank();
    reused.GetPixels()[0] = fresh.GetPixels()[0] = 0x80;
    FillRect(reused, right, red);
    FillRect(fresh, right, red);
    EXPECT_EQ(BytesOf(reused), BytesOf(fresh));
    EXPECT_EQ(reused.GetPixels()[0], 0x80);
  }
}

// The premultiplied world, whose bytes may wait in the kept bitmap: each way
// of reading them sees the last drawing handed back (values by hand: alpha
// first, then the premultiplied colour), and a snapshot taken while a
// context is open shows what was there before it.
TEST(OffscreenWorld, APremultipliedWorldsBytesFollowTheLastContextEnded) {
  u_XGWorld world(2, 1, kWorldPremultipliedRGB, true, 1.0);
  FillRect(world, {0, 0, 1, 1}, {1, 0, 0, 1});
  const host::Pixel8 drawn = world.CreateImage(nullptr).ReadPixel(0, 0);
  EXPECT_EQ(drawn.red, 255);
  EXPECT_EQ(drawn.alpha, 255);
  EXPECT_TRUE(world.CreateImage(nullptr).GetColorSpace() == host::PlatformColorSpace::DeviceRGB());

  // A copy takes the drawing.
  u_XGWorld copy(&world, 1);
  const uint8_t red[8] = {0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(copy.GetPixels(), red, 8), 0);

  // Green beside the red (handed back into the kept bitmap again), then a
  // context open over both with blue drawn but not yet handed back.
  FillRect(world, {1, 0, 1, 1}, {0, 1, 0, 1});
  u_XGWorldContext* context = world.CreateContext(nullptr);
  ASSERT_NE(context, nullptr);
  context->GetGraphics()->SetFillColor({0, 0, 1, 1});
  context->GetGraphics()->FillRect({0, 0, 2, 1});
  context->GetGraphics()->Flush();
  const host::Image meanwhile = world.CreateImage(nullptr);
  EXPECT_EQ(meanwhile.ReadPixel(0, 0).red, 255);
  EXPECT_EQ(meanwhile.ReadPixel(1, 0).green, 255);
  EXPECT_EQ(meanwhile.ReadPixel(1, 0).blue, 0);
  u_XGWorld::ReleaseContext(&context);
  const host::Image after = world.CreateImage(nullptr);
  EXPECT_EQ(after.ReadPixel(0, 0).blue, 255);
  EXPECT_EQ(after.ReadPixel(1, 0).blue, 255);
  EXPECT_EQ(meanwhile.ReadPixel(0, 0).red, 255);  // a snapshot does not follow
  xPixelBufferInfo info;
  world.GetPixelInfo(&info);
  const uint8_t blue[8] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF};
  EXPECT_EQ(std::memcmp(info.data, blue, 8), 0);

  // The bytes taken away carry the drawing too.
  FillRect(world, {1, 0, 1, 1}, {0, 1, 0, 1});
  SizedBlock taken = world.TakePixels();
  const uint8_t blueGreen[8] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00};
  EXPECT_EQ(std::memcmp(taken, blueGreen, 8), 0);
  DisposeBlock(taken);
}

namespace {

std::vector<uint32_t> HostWordRows(const u_XGWorld& world) {
  std::vector<uint32_t> words;
  std::vector<int32_t> order;
  const bool read = world.ReadHostWordRows([&](int32_t row, const uint32_t* w) {
    order.push_back(row);
    words.insert(words.end(), w, w + world.GetWidth());
  });
  EXPECT_TRUE(read);
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], int32_t(i));
  return words;
}

std::vector<uint8_t> EncodedPNG(const u_XGWorld& world) {
  SizedBlock block = world.EncodeToData(kImageFileTypePNG, 72);
  std::vector<uint8_t> bytes;
  if (block != nullptr) bytes.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + GetBlockSize(block));
  DisposeBlock(block);
  return bytes;
}

// Every way the pixels of two worlds are read gives the same.
void ExpectSameWorlds(u_XGWorld& reused, u_XGWorld& fresh) {
  IntRect a, b;
  reused.GetBounds(&a);
  fresh.GetBounds(&b);
  EXPECT_TRUE(a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right);
  EXPECT_EQ(reused.GetRowBytes(), fresh.GetRowBytes());
  EXPECT_EQ(reused.GetFormat(), fresh.GetFormat());
  EXPECT_EQ(reused.GetScale(), fresh.GetScale());
  EXPECT_EQ(reused.HasWordLayout(), fresh.HasWordLayout());
  EXPECT_EQ(GetBlockSize(reused.GetPixels()), GetBlockSize(fresh.GetPixels()));
  EXPECT_EQ(BytesOf(reused), BytesOf(fresh));
  EXPECT_EQ(PixelsOf(reused.CreateImage(nullptr)), PixelsOf(fresh.CreateImage(nullptr)));
  EXPECT_EQ(EncodedPNG(reused), EncodedPNG(fresh));
  u_XGWorld copyOfReused(&reused, 1), copyOfFresh(&fresh, 1);
  EXPECT_EQ(GetBlockSize(copyOfReused.GetPixels()), GetBlockSize(copyOfFresh.GetPixels()));
  EXPECT_EQ(BytesOf(copyOfReused), BytesOf(copyOfFresh));
  xPixelBufferInfo x, y;
  reused.GetPixelInfo(&x);
  fresh.GetPixelInfo(&y);
  EXPECT_TRUE(x.bitsPerPixel == y.bitsPerPixel && x.rowBytes == y.rowBytes && x.rows == y.rows &&
              x.format == y.format);
}

// Drawing that covers every kind of pixel: antialiased edges, a
// half-transparent fill, and an opaque one.
void Draw(u_XGWorld& world) {
  u_XGWorldContext* context = world.CreateContext(nullptr);
  ASSERT_NE(context, nullptr);
  host::GraphicsContext* g = context->GetGraphics();
  g->SetStrokeColor({0.2, 0.6, 1, 0.7});
  g->SetLineWidth(1.5);
  g->BeginPath();
  g->MoveTo(0.3, 0.7);
  g->LineTo(world.GetWidth() - 0.4, world.GetRows() - 1.1);
  g->StrokePath();
  g->SetFillColor({0, 0, 1, 0.5});
  g->FillRect({1, 1, 2, 2});
  u_XGWorld::ReleaseContext(&context);
}

}  // namespace

TEST(OffscreenWorld, HostWordsOfAPremultipliedWorldFromTheKeptBitmapOrTheBuffer) {
  u_XGWorld world(3, 2, kWorldPremultipliedRGB, true, 1.0);
  // Half-covered and whole pixels; y up, so the bottom row is drawn.
  FillRect(world, {0, 0, 2, 1}, {1, 0, 0, 0.5});
  FillRect(world, {2, 0, 1, 2}, {0, 0.2, 1, 1});
  // From the kept bitmap, then (once the bytes were read) from the buffer:
  // the same words, those the buffer's A R G B bytes spell.
  const std::vector<uint32_t> fromBitmap = HostWordRows(world);
  std::vector<uint32_t> fromBytes;
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      const uint8_t* p = Pixel(world, c, r, 4);
      fromBytes.push_back(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    }
  EXPECT_EQ(fromBitmap, fromBytes);
  EXPECT_EQ(HostWordRows(world), fromBytes);
  EXPECT_NEAR(double(fromBytes[3] >> 24), 127.5, 0.5);
  EXPECT_EQ(fromBytes[5], 0xFF0033FFu);
  EXPECT_EQ(fromBytes[0], 0u);
  // Other layouts have no host words to give.
  u_XGWorld grey(2, 2, kWorldGrayAlpha8, true, 1.0);
  EXPECT_FALSE(grey.ReadHostWordRows([](int32_t, const uint32_t*) { ADD_FAILURE(); }));
}

// A world reused at another size or scale over its block (smaller, the
// same, larger again within it) is a new world of that size: its sizes,
// blank, block length, and every reader of its rows (bytes, snapshot, PNG,
// copy, pixel access) give a new world's, before and after drawing, with
// nothing of the earlier drawing showing. A size beyond the block, or under
// a quarter of it, is refused with the world unchanged.
TEST(OffscreenWorld, AWorldReusedAtAnotherSizeIsANewWorldOfThatSize) {
  const int32_t kinds[] = {kWorldOpaqueRGB,  kWorldOpaqueRGBSkipZero, kWorldPremultipliedRGB, kWorldGray8White,
                           kWorldGray16Black, kWorldAlpha8,           kWorldGrayAlpha8,       0};
  const struct {
    int32_t width, rows;
    double scale;
  } sizes[] = {{6, 5, 1}, {6, 5, 1}, {11, 9, 1}, {4, 3, 2}, {9, 11, 1}, {11, 9, 1}};
  for (const int32_t kind : kinds) {
    for (const bool slack : {true, false}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " slack " << slack);
      u_XGWorld reused(11, 9, kind, slack, 1.0);
      FillRect(reused, {0, 0, 11, 9}, {1, 0, 0, 1});
      for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.rows << " at " << size.scale);
        const uint8_t* block = reused.GetPixels();
        ASSERT_TRUE(reused.ReuseFor(size.width, size.rows, kind, slack, size.scale));
        EXPECT_EQ(reused.GetPixels(), block);
        u_XGWorld fresh(size.width, size.rows, kind, slack, size.scale);
        ExpectSameWorlds(reused, fresh);
        Draw(reused);
        Draw(fresh);
        ExpectSameWorlds(reused, fresh);
        // Drawn again without reading between, the drawing handed back
        // whole (the premultiplied world's bytes wait in its bitmap).
        ASSERT_TRUE(reused.ReuseFor(size.width, size.rows, kind, slack, size.scale));
        u_XGWorld again(size.width, size.rows, kind, slack, size.scale);
        Draw(reused);
        Draw(again);
        ExpectSameWorlds(reused, again);
        // Something everywhere for the next size to hide.
        FillRect(reused, {0, 0, double(reused.GetWidth()), double(reused.GetRows())}, {1, 0, 0, 1});
      }
      const int32_t width = reused.GetWidth();
      const std::vector<uint8_t> before = BytesOf(reused);
      EXPECT_FALSE(reused.ReuseFor(12, 9, kind, slack, 1.0));
      EXPECT_FALSE(reused.ReuseFor(2, 2, kind, slack, 1.0));
      EXPECT_EQ(reused.GetWidth(), width);
      EXPECT_EQ(BytesOf(reused), before);
      // The bytes taken away are a new world's block.
      ASSERT_TRUE(reused.ReuseFor(6, 5, kind, slack, 1.0));
      u_XGWorld fresh(6, 5, kind, slack, 1.0);
      Draw(reused);
      Draw(fresh);
      SizedBlock taken = reused.TakePixels(), made = fresh.TakePixels();
      ASSERT_EQ(GetBlockSize(taken), GetBlockSize(made));
      EXPECT_EQ(std::memcmp(taken, made, size_t(GetBlockSize(made))), 0);
      DisposeBlock(taken);
      DisposeBlock(made);
      EXPECT_FALSE(reused.ReuseFor(6, 5, kind, slack, 1.0));  // no block now
    }
  }
}

// Threads that each write rows of their own into a reused world (as the
// band jobs of a page do) each ask for its pixels at once: the pending blank
// is written once, before any of their rows.
TEST(OffscreenWorld, ThreadsWritingRowsOfAReusedWorldFindItBlank) {
  for (const int32_t kind : {kWorldOpaqueRGB, kWorldPremultipliedRGB}) {
    SCOPED_TRACE(kind);
    u_XGWorld world(16, 12, kind, true, 1.0);
    FillRect(world, {0, 0, 16, 12}, {1, 0, 0, 1});
    ASSERT_TRUE(world.ReuseFor(16, 8, kind, true, 1.0));
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 4; ++t)
      threads.emplace_back([&world, t] {
        xPixelBufferInfo info;
        world.GetPixelInfo(&info);
        uint8_t* row = static_cast<uint8_t*>(info.data) + int64_t(2 * t) * info.rowBytes;
        std::memset(row + 4, 0x5A, 8);
      });
    for (std::thread& t : threads) t.join();
    u_XGWorld fresh(16, 8, kind, true, 1.0);
    for (int32_t t = 0; t < 4; ++t) std::memset(fresh.GetPixels() + int64_t(2 * t) * fresh.GetRowBytes() + 4, 0x5A, 8);
    EXPECT_EQ(BytesOf(world), BytesOf(fresh));
  }
}
