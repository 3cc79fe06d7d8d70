// The graphics state's shadow: the drawn shape's coverage box-blurred and
// painted at the offset before the shape, against the same box blur
// computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "host/Graphics.h"

namespace {

constexpr int kSize = 40;

// Device pixel (column x, row y from the top) of the square drawn at y-up
// (10, 10, 10, 10), moved by the shadow offset (2, -2): two right, two down.
bool InShadowSource(int x, int y) {
  return x >= 12 && x < 22 && y >= 22 && y < 32;
}
bool InSquare(int x, int y) {
  return x >= 10 && x < 20 && y >= 20 && y < 30;
}

// The shadow's alpha (0..255) at a pixel: the share of covered pixels in the
// 7 x 7 window around it (blur radius 3).
int ExpectedAlpha(int x, int y) {
  int covered = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      if (InShadowSource(x + dx, y + dy)) ++covered;
  return int(std::lround(covered * 255.0 / 49));
}

TEST(Shadow, ASquaresShadowFallsOffAsABoxBlur) {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kSize, kSize, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext context(*bitmap);
    EXPECT_FALSE(context.HasShadow());
    context.SetShadowWithColor(2, -2, 3, host::RGBA{0, 0, 0, 1});
    EXPECT_TRUE(context.HasShadow());
    context.SetFillColor(host::RGBA{1, 0, 0, 1});
    context.FillRect(host::Rect{10, 10, 10, 10});
  }
  int checked = 0, falloff = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const host::Pixel8 p = bitmap->ReadPixel(x, y);
      if (InSquare(x, y)) {
        EXPECT_TRUE(p.red == 255 && p.green == 0 && p.blue == 0) << x << "," << y;
        continue;
      }
      const int a = ExpectedAlpha(x, y);
      const int want = 255 - a;  // black over white
      EXPECT_LE(std::abs(p.green - want), 2) << x << "," << y;
      EXPECT_LE(std::abs(p.red - want), 2) << x << "," << y;
      ++checked;
      if (a > 0 && a < 255) ++falloff;
    }
  }
  EXPECT_GT(falloff, 100);  // the probe crossed the whole blurred edge
  EXPECT_GT(checked, 1000);
}

// Exactly, byte for byte: an L of two whole-pixel rectangles with a blur of
// 5 (an 11 x 11 window) in opaque black over white gives 255 less the
// window's coverage sum k x 255 divided by the window's 121 pixels, rounded
// half up, beside the shape; the shape keeps its own colour.
TEST(Shadow, AnLsShadowIsTheRoundedBoxBlurEveryPixel) {
  constexpr int kSide = 48;
  // Device rows from the top; the rectangles drawn y up.
  auto inShape = [](int x, int y) {
    return (x >= 8 && x < 30 && y >= 10 && y < 16) || (x >= 8 && x < 14 && y >= 16 && y < 34);
  };
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kSide, kSide, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext context(*bitmap);
    context.SetShadowWithColor(3, -1, 5, host::RGBA{0, 0, 0, 1});
    context.SetFillColor(host::RGBA{0, 0, 1, 1});
    context.BeginPath();
    context.AddRect(host::Rect{8, kSide - 16.0, 22, 6});
    context.AddRect(host::Rect{8, kSide - 34.0, 6, 18});
    context.FillPath(host::FillRule::kWinding);
  }
  int wrong = 0, falloff = 0;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const host::Pixel8 p = bitmap->ReadPixel(x, y);
      if (inShape(x, y)) {
        if (!(p.red == 0 && p.green == 0 && p.blue == 255)) ++wrong;
        continue;
      }
      // The shadow is the shape moved three right and one down.
      int covered = 0;
      for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx)
          if (inShape(x + dx - 3, y + dy - 1)) ++covered;
      const int want = 255 - (covered * 255 + 60) / 121;
      if (covered > 0 && covered < 121) ++falloff;
      if (p.red != want || p.green != want || p.blue != want) {
        if (++wrong <= 5) ADD_FAILURE() << x << "," << y << ": " << int(p.green) << " for " << want;
      }
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(falloff, 500);
}

TEST(Shadow, PartOfTheStateAndOffWithoutColour) {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(20, 20, host::PixelLayout::kOpaqueRGB);
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  {
    host::GraphicsContext context(*bitmap);
    context.SaveGState();
    context.SetShadow(5, 0, 0);  // black at one third
    context.RestoreGState();
    EXPECT_FALSE(context.HasShadow());
    context.SetFillColor(host::RGBA{0, 0, 1, 1});
    context.FillRect(host::Rect{0, 0, 5, 20});
    context.SetShadow(5, 0, 0);
    context.FillRect(host::Rect{0, 0, 5, 10});  // y-up: the bottom half
    context.ClearShadow();
    EXPECT_FALSE(context.HasShadow());
  }
  // No shadow beside the first rectangle's top half; a third-grey one at
  // x 5..9 beside the bottom half.
  EXPECT_EQ(bitmap->ReadPixel(7, 5).red, 255);
  EXPECT_NEAR(bitmap->ReadPixel(7, 15).red, 170, 2);
  EXPECT_EQ(bitmap->ReadPixel(12, 15).red, 255);
}

}  // namespace

namespace {

// A painted path's shadow is made over the path's own area only; the
// picture is the one a shadow over the whole target gives (a filled
// rectangle is painted over the whole target's group), for a fill, a thick
// stroke with square caps, and shapes near the target's edges, turned and
// scaled.
TEST(Shadow, APathsShadowMatchesOneMadeOverTheWholeTarget) {
  constexpr int kSide = 120;
  auto draw = [](bool asPath, double x, double y, bool stroke) {
    std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(kSide, kSide, host::PixelLayout::kPremultipliedARGB);
    bitmap->Fill(host::RGBA{0, 0, 0, 0});
    host::GraphicsContext context(*bitmap);
    context.TranslateCTM(x, y);
    context.ScaleCTM(1.5, 1.5);
    context.SetShadow(2, -2, 3);
    context.SetFillColor(host::RGBA{0.2, 0.4, 0.8, 1});
    context.SetStrokeColor(host::RGBA{0.9, 0.1, 0.1, 1});
    context.SetLineWidth(4);
    context.SetLineCap(host::LineCap::kSquare);
    const host::Rect r{0, 0, 12, 8};
    if (stroke) {
      context.BeginPath();
      context.MoveTo(0, 0);
      context.LineTo(12, 8);
      context.StrokePath();
    } else if (asPath) {
      context.BeginPath();
      context.AddRect(r);
      context.FillPath();
    } else {
      context.FillRect(r);
    }
    context.Flush();
    std::vector<host::Pixel8> pixels;
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) pixels.push_back(bitmap->ReadPixel(i, j));
    return pixels;
  };
  for (auto [x, y] : {std::pair{50.0, 50.0}, std::pair{1.0, 2.0}, std::pair{110.0, 112.0}}) {
    const auto a = draw(true, x, y, false), b = draw(false, x, y, false);
    int differ = 0, shadowed = 0;
    for (size_t k = 0; k < a.size(); ++k) {
      if (a[k].alpha != b[k].alpha || a[k].red != b[k].red || a[k].blue != b[k].blue) ++differ;
      if (a[k].alpha > 0) ++shadowed;
    }
    EXPECT_EQ(differ, 0) << x << "," << y;
    EXPECT_GT(shadowed, 0);
  }
  // A thick stroke keeps its blurred caps: the shadow reaches beyond the
  // caps by the blur.
  const auto s = draw(true, 50, 50, true);
  int beyond = 0;
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i)
      if (s[size_t(j) * kSide + size_t(i)].alpha > 0 && i > 50 + 1.5 * (12 + 2) + 2) ++beyond;
  EXPECT_GT(beyond, 0);
}

}  // namespace
