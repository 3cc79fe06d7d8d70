// Painting through a stroke, and the copy of a context's path: a bitmap
// whose pixels were written directly keeps them under such painting once
// marked, the painting shows only in the stroke's area, and the path's copy
// draws the same shape again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/Graphics.h"

namespace {

using host::GraphicsContext;
using host::Rect;
using host::RGBA;

// Red of the pixel (x, y from the top) of an opaque bitmap.
int Red(const host::Bitmap& b, int x, int y) {
  const auto* row = reinterpret_cast<const uint32_t*>(b.GetData() + size_t(y) * size_t(b.GetStride()));
  return int((row[x] >> 16) & 0xFF);
}

TEST(StrokeMaskedPainting, PaintsTheStrokeOnlyOverPixelsWrittenDirectly) {
  auto bitmap = host::Bitmap::Create(100, 100, host::PixelLayout::kOpaqueRGB);
  ASSERT_NE(bitmap, nullptr);
  // White written as words, as worlds copy their pixels in.
  for (int y = 0; y < 100; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap->GetData() + size_t(y) * size_t(bitmap->GetStride()));
    for (int x = 0; x < 100; ++x) row[x] = 0xFFFFFFFFu;
  }
  bitmap->MarkDirty();
  {
    GraphicsContext g(*bitmap);
    g.BeginPath();
    g.AddEllipseInRect(Rect{20, 20, 60, 60});
    g.SetLineWidth(4);
    g.BeginStrokeMaskedPainting();
    EXPECT_TRUE(g.IsPathEmpty());
    g.AddRect(g.GetClipBoundingBox());
    g.SetFillColor(RGBA{0, 0, 0, 1});
    g.FillPath();
    g.EndStrokeMaskedPainting();
    EXPECT_TRUE(g.IsPathEmpty());
  }
  EXPECT_EQ(Red(*bitmap, 50, 50), 255);  // inside the ring
  EXPECT_EQ(Red(*bitmap, 5, 5), 255);    // outside it
  EXPECT_EQ(Red(*bitmap, 20, 50), 0);    // on it
  EXPECT_EQ(Red(*bitmap, 50, 80), 0);
}

TEST(StrokeMaskedPainting, ThePathsCopyDrawsTheSameShapeAgain) {
  auto bitmap = host::Bitmap::Create(60, 60, host::PixelLayout::kOpaqueRGB);
  ASSERT_NE(bitmap, nullptr);
  bitmap->Fill(RGBA{1, 1, 1, 1});
  GraphicsContext g(*bitmap);
  EXPECT_TRUE(g.CopyPath().IsEmpty());
  g.MoveTo(10, 10);
  g.LineTo(50, 10);
  g.CurveTo(50, 30, 30, 50, 10, 50);
  g.ClosePath();
  const host::Path copy = g.CopyPath();
  // The toolkit may start a new subpath at the closed one's start.
  ASSERT_GE(copy.GetElements().size(), 4u);
  EXPECT_EQ(copy.GetElements()[3].op, host::Path::Op::kClose);
  EXPECT_EQ(copy.GetElements()[2].op, host::Path::Op::kCurveTo);
  EXPECT_EQ(copy.GetElements()[2].points[2].x, 10);
  g.SetFillColor(RGBA{0, 0, 0, 1});
  g.FillPath();
  g.BeginPath();
  g.AddPath(copy);
  g.SetFillColor(RGBA{1, 0, 0, 1});
  g.FillPath();
  g.Flush();
  // y-up: the shape's (20, 20) is the bitmap's row 39; red over the black.
  EXPECT_EQ(Red(*bitmap, 20, 39), 255);
  const auto* row = reinterpret_cast<const uint32_t*>(bitmap->GetData() + size_t(39) * size_t(bitmap->GetStride()));
  EXPECT_EQ(row[20] & 0xFF00, 0u);
}

}  // namespace
