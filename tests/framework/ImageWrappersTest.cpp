// Pictures with state variants: the draw table's choices and effects row by
// row (drawn into a one-pixel bitmap whose colour tells which variant and
// which effect), sizes from double-resolution pictures, the reading kinds,
// tinted and grey variants, and the fit modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/ImageWrappers.h"

namespace {

// A one-pixel picture whose colour names the kind.
uint8_t RedOf(int kind) { return uint8_t(250 - 6 * kind); }
uint8_t GreenOf(int kind) { return uint8_t(128 + 4 * kind); }

host::Image Pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int w = 1, int h = 1) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = r;
    rgba[i + 1] = g;
    rgba[i + 2] = b;
    rgba[i + 3] = a;
  }
  return host::Image::FromRGBA(rgba.data(), w, h, w * 4);
}

const int kStoredKinds[] = {1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26};

// The picture with exactly the given kinds, each its own colour.
void Fill(XCGNSImage* picture, const std::vector<int>& kinds) {
  picture->ReleaseAll();
  for (int k : kinds) picture->SetVariantFromCGImages(Pixel(RedOf(k), GreenOf(k), 255), host::Image(), host::Image(),
                                                      host::Image(), k);
}

// What drawing the picture in the state leaves on a grey pixel.
host::Pixel8 Drawn(const XCGNSImage& picture, int state, bool on, bool dark) {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(1, 1, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{0.5, 0.5, 0.5, 1});
  {
    host::GraphicsContext context(*bitmap);
    picture.DrawVariant(&context, 2, state, on, dark, 1, 1, host::Rect{0, 0, 1, 1});
  }
  return bitmap->ReadPixel(0, 0);
}

// The expected channel: the variant's value s over grey d = 127.5 (of 255).
double Expect(double s, int effect) {
  const double d = 255 * 0.5;
  switch (effect) {
    case 1:
      return std::max(0.0, s + d - 255);  // plus-darker
    case 2:
      return 0.75 * s + 0.25 * d;
    case 4:
      return 0.5 * s + 0.5 * d;
    default:
      return s;
  }
}

struct Entry {
  int kind;
  bool effect;
};
struct Row {
  bool dark;
  std::vector<int> states;
  bool on;
  std::vector<Entry> list;  // the whole list, the off list appended for on
};

// The table of the pictures' drawing, written out whole.
std::vector<Row> Table() {
  const std::vector<Entry> lightPressed{{7, false}, {4, true}, {1, true}};
  const std::vector<Entry> light3{{10, false}, {7, false}, {4, true}, {1, true}};
  const std::vector<Entry> light4{{13, false}, {4, true}, {1, true}};
  const std::vector<Entry> lightOther{{4, true}, {1, true}};
  const std::vector<Entry> darkPressed{{8, false}, {7, true}, {5, true}, {4, true}, {2, true}, {1, true}};
  const std::vector<Entry> dark3{{11, false}, {10, true}, {8, false}, {7, true},
                                 {5, true},   {4, true},  {2, true},  {1, true}};
  const std::vector<Entry> dark4{{14, false}, {13, false}, {5, true}, {4, true}, {2, true}, {1, true}};
  const std::vector<Entry> darkOther{{5, true}, {4, true}, {2, true}, {1, true}};
  auto join = [](std::vector<Entry> a, const std::vector<Entry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  return {
      {false, {1, 2}, true, join({{19, false}, {16, true}}, lightPressed)},
      {false, {1, 2}, false, lightPressed},
      {false, {3}, true, join({{22, false}, {19, false}, {16, true}}, light3)},
      {false, {3}, false, light3},
      {false, {4}, true, join({{25, false}, {16, true}}, light4)},
      {false, {4}, false, light4},
      {false, {0, 5}, true, join({{16, true}}, lightOther)},
      {false, {0, 5}, false, lightOther},
      {true, {1, 2}, true, join({{20, false}, {19, true}, {17, true}, {16, true}}, darkPressed)},
      {true, {1, 2}, false, darkPressed},
      {true, {3}, true, join({{23, false}, {22, true}, {20, false}, {19, true}, {17, true}, {16, true}}, dark3)},
      {true, {3}, false, dark3},
      {true, {4}, true, join({{26, false}, {25, false}, {17, true}, {16, true}}, dark4)},
      {true, {4}, false, dark4},
      {true, {0, 5}, true, join({{17, true}, {16, true}}, darkOther)},
      {true, {0, 5}, false, darkOther},
  };
}

TEST(ImageWrappers, EveryRowOfTheDrawTableFallsBackInOrder) {
  XCGNSImage picture;
  const std::vector<Row> table = Table();
  ASSERT_EQ(table.size(), 16u);
  for (const Row& row : table) {
    for (int state : row.states) {
      // With the list's entries from i on present (and nothing else of the
      // list), entry i is drawn with its effect.
      for (size_t i = 0; i < row.list.size(); ++i) {
        std::vector<int> kinds;
        for (size_t j = i; j < row.list.size(); ++j) kinds.push_back(row.list[j].kind);
        Fill(&picture, kinds);
        const Entry& e = row.list[i];
        const int effect = e.effect && (state == 1 || state == 2 || state == 4) ? state : 0;
        const host::Pixel8 p = Drawn(picture, state, row.on, row.dark);
        EXPECT_NEAR(p.red, Expect(RedOf(e.kind), effect), 1.5)
            << (row.dark ? "dark" : "light") << " state " << state << " on " << row.on << " entry " << i;
        EXPECT_NEAR(p.green, Expect(GreenOf(e.kind), effect), 1.5)
            << (row.dark ? "dark" : "light") << " state " << state << " on " << row.on << " entry " << i;
      }
      // With none of the list present nothing is drawn.
      Fill(&picture, {});
      EXPECT_EQ(Drawn(picture, state, row.on, row.dark).green, 128);
    }
  }
}

TEST(ImageWrappers, SizesAndReadingKinds) {
  // Only a double-resolution picture of 64 x 32 pixels: 32 x 16 points.
  XCGNSImage picture(host::Image(), Pixel(1, 2, 3, 255, 64, 32), host::Image(), host::Image());
  int32_t w = 0, h = 0;
  EXPECT_EQ(picture.GetVariantSize(&w, &h, 1), 16);
  EXPECT_EQ(w, 32);
  EXPECT_FALSE(picture.GetVariant(2));  // no dark images given
  EXPECT_FALSE(picture.IsEmpty());
  EXPECT_EQ(picture.GetVariantSize(&w, &h, 7), 0);
  EXPECT_EQ(w, 0);

  // Only kind 1: 28 and 29 both answer it; 27 too.
  XCGNSImage base;
  Fill(&base, {1});
  const XNSImageRef one = base.GetVariant(1);
  EXPECT_EQ(base.GetVariant(28), one);
  EXPECT_EQ(base.GetVariant(29), one);
  EXPECT_EQ(base.GetVariant(27), one);
  EXPECT_FALSE(base.GetVariant(30));
  EXPECT_FALSE(base.GetVariant(3));  // a group kind is not read
  EXPECT_FALSE(base.HasAlternateVariant());
  Fill(&base, {1, 5});
  EXPECT_TRUE(base.HasAlternateVariant());
  EXPECT_EQ(base.GetVariant(27), base.GetVariant(5));
  EXPECT_EQ(base.GetVariant(28), base.GetVariant(1));

  // Pairs: which 0 light, 1 dark, other either.
  Fill(&base, {8, 16});
  EXPECT_FALSE(base.HasVariantPair1(0));
  EXPECT_TRUE(base.HasVariantPair1(1));
  EXPECT_TRUE(base.HasVariantPair1(7));
  EXPECT_FALSE(base.HasVariantPair2(2));
  EXPECT_TRUE(base.HasVariantPair3(0));
  EXPECT_FALSE(base.HasVariantPair3(1));
  EXPECT_TRUE(base.IsEmpty());  // none of 1, 2, 4, 5

  // Copies share the variants.
  XCGNSImage copy(&base);
  EXPECT_EQ(copy.GetVariant(8), base.GetVariant(8));
  // A group kind sets both of its pair; the dark side from the dark images.
  XCGNSImage pair;
  pair.SetVariantFromCGImages(Pixel(10, 0, 0), host::Image(), Pixel(20, 0, 0), host::Image(), 6);
  ASSERT_TRUE(pair.GetVariant(7) && pair.GetVariant(8));
  EXPECT_EQ(pair.GetVariant(8)->GetRepresentation(1).ReadPixel(0, 0).red, 20);
  // A dark kind set alone takes light images when given.
  pair.SetVariantFromCGImages(Pixel(30, 0, 0), host::Image(), Pixel(40, 0, 0), host::Image(), 8);
  EXPECT_EQ(pair.GetVariant(8)->GetRepresentation(1).ReadPixel(0, 0).red, 30);
  pair.SetVariantFromCGImages(host::Image(), host::Image(), Pixel(40, 0, 0), host::Image(), 8);
  EXPECT_EQ(pair.GetVariant(8)->GetRepresentation(1).ReadPixel(0, 0).red, 40);
}

TEST(ImageWrappers, TintedAndGreyVariants) {
  XCGNSImage picture;
  picture.SetVariantFromCGImages(Pixel(255, 0, 0, 255, 4, 2), host::Image(), host::Image(), host::Image(), 1);
  // Tinted: the base picture covered source-atop by the colour, at 1x and 2x.
  picture.SetTintedVariant(host::RGBA{0, 0, 1, 1}, 7, false);
  const XNSImageRef tinted = picture.GetVariant(7);
  ASSERT_TRUE(tinted);
  EXPECT_EQ(tinted->GetWidth(), 4);
  const host::Image twice = tinted->GetRepresentation(2);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice.GetWidth(), 8);
  const host::Pixel8 p = tinted->GetRepresentation(1).ReadPixel(1, 1);
  EXPECT_TRUE(p.red == 0 && p.blue == 255 && p.alpha == 255);
  // Only if missing: an existing kind 5 stays.
  picture.SetVariantFromCGImages(Pixel(1, 1, 1), host::Image(), host::Image(), host::Image(), 5);
  const XNSImageRef five = picture.GetVariant(5);
  picture.SetTintedVariant(host::RGBA{0, 1, 0, 1}, 5, true);
  EXPECT_EQ(picture.GetVariant(5), five);
  // A dark kind takes the dark base when there is one, else the light.
  picture.SetTintedVariant(host::RGBA{0, 1, 0, 1}, 8, true);
  EXPECT_EQ(picture.GetVariant(8)->GetWidth(), 4);
  // The state set tints only the kinds it names.
  xImageStateSet set;
  ClearImageStateSet(&set);
  set.tints[4] = host::RGBA{1, 1, 0, 1};  // kind 10
  TintImageVariants(&picture, &set);
  EXPECT_TRUE(picture.GetVariant(10));
  EXPECT_FALSE(picture.GetVariant(11));
  EXPECT_EQ(ImageStateSetKind(0), 4);
  EXPECT_EQ(ImageStateSetKind(15), 26);

  // Grey: without a dark form, kind 4 from the light look.
  XCGNSImage red;
  red.SetVariantFromCGImages(Pixel(255, 0, 0, 255, 2, 2), host::Image(), host::Image(), host::Image(), 1);
  red.MakeGrayVariants();
  ASSERT_TRUE(red.GetVariant(4));
  const host::Pixel8 g = red.GetVariant(4)->GetRepresentation(1).ReadPixel(0, 0);
  EXPECT_EQ(g.red, 76);  // trunc(0.3 x 255)
  EXPECT_EQ(g.green, 76);
  EXPECT_FALSE(red.GetVariant(5));
  // With a dark form, the normal pair from both looks.
  XCGNSImage both;
  both.SetVariantFromCGImages(Pixel(255, 0, 0, 255, 2, 2), host::Image(), Pixel(0, 0, 255, 255, 2, 2), host::Image(),
                              0);
  both.MakeGrayVariants();
  ASSERT_TRUE(both.GetVariant(4) && both.GetVariant(5));
  EXPECT_EQ(both.GetVariant(5)->GetRepresentation(1).ReadPixel(0, 0).red, 28);  // trunc(0.11 x 255)
}

TEST(ImageWrappers, FitModesPlaceThePicture) {
  // A 4 x 2 point picture drawn into a 10 x 10 rectangle.
  XCGNSImage picture;
  picture.SetVariantFromCGImages(Pixel(0, 0, 0, 255, 4, 2), host::Image(), host::Image(), host::Image(), 1);
  auto covered = [&](int32_t fit, double scale, int size) {
    std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(size, size, host::PixelLayout::kPremultipliedARGB);
    {
      host::GraphicsContext context(*bitmap);
      picture.DrawVariant(&context, fit, 0, false, false, scale, 1, host::Rect{0, 0, 10, 10});
    }
    int count = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) count += bitmap->ReadPixel(x, y).alpha > 128;
    return count;
  };
  EXPECT_EQ(covered(0, 1, 10), 8);        // centred at its own size
  EXPECT_EQ(covered(3, 1, 10), 50);       // 10 x 5
  EXPECT_EQ(covered(2, 1, 10), 100);      // stretched
  EXPECT_EQ(covered(1, 2, 20), 8 * 4);    // 8 x 4 pixels in a 20 x 20 rectangle
  // A drawing target picture: the light normal look drawn into it.
  auto target = std::make_shared<XNSImage>(4, 2);
  DrawXCGNSImageIntoNSImage(target.get(), &picture, 2, 1, host::Rect{0, 0, 4, 2});
  EXPECT_EQ(target->GetRepresentation(1).ReadPixel(3, 1).alpha, 255);
  XCGNSImage blank;
  XNSImage* made = blank.CreateBlankVariant(3, 3, 13);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(blank.GetVariant(13).get(), made);
  EXPECT_EQ(blank.CreateBlankVariant(0.5, 3, 13), nullptr);
  EXPECT_EQ(blank.CreateBlankVariant(3, 3, 12), nullptr);
}

}  // namespace
