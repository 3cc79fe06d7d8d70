// The drawing primitives and the rectangle arithmetic: the tables of cases
// the panes rely on, the shade ramp's rows against its formula, and the
// rounded path's operations by corner style.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"

namespace {

// The marker for no rectangle. Its edges coincide as a point's do, yet it is empty in modes where
// a point is not, so it has to be recognised by its value.
constexpr xBoundsRect kNone{-999, -999, -999, -999};

TEST(BoundsRects, EmptinessByMode) {
  // The order is top, left, bottom, right. So line has a width of 5 and no height, box is 2 high
  // and 5 wide, and upside has its top at 3 below its bottom at 1.
  const xBoundsRect point{0, 0, 0, 0}, line{0, 0, 0, 5}, box{0, 0, 2, 5}, upside{3, 0, 1, 5};
  struct Case {
    const xBoundsRect* rect;
    bool empty[4];  // modes 0, 1, 2, 7
  } cases[] = {
      {&kNone, {true, true, true, true}},
      {&point, {false, true, true, false}},
      {&line, {false, true, false, false}},
      {&box, {false, false, false, false}},
      {&upside, {true, true, true, true}},
  };
  // In mode 0 a rectangle is empty when its edges are inverted, in mode 1 also when either side is
  // zero, and in mode 2 also when both sides are zero. The unknown mode 7 gives the results of
  // mode 0.
  const int modes[4] = {0, 1, 2, 7};
  for (const Case& c : cases)
    for (int m = 0; m < 4; ++m)
      EXPECT_EQ(drawing::IsBoundsRectEmpty(c.rect, modes[m]), c.empty[m])
          << c.rect->top << "," << c.rect->left << "," << c.rect->bottom << "," << c.rect->right << " mode "
          << modes[m];
  EXPECT_TRUE(drawing::IsBoundsRectEmpty(nullptr, 0));
}

TEST(BoundsRects, IntersectionUnionAndInside) {
  const xBoundsRect a{0, 0, 10, 10}, b{20, 20, 30, 30}, c{5, 5, 15, 15};
  xBoundsRect r{};
  // For disjoint operands the result is left inverted, so a later emptiness test on it also says
  // empty.
  EXPECT_FALSE(drawing::IntersectBoundsRects(&a, &b, &r, 0));
  EXPECT_TRUE(r.top > r.bottom || r.left > r.right);
  // The larger of the tops and lefts and the smaller of the bottoms and rights: 5 and 10 on both
  // axes.
  EXPECT_TRUE(drawing::IntersectBoundsRects(&a, &c, &r, 1));
  EXPECT_TRUE(AreRectsEqual(&r, (const xBoundsRect[]){{5, 5, 10, 10}}));
  // An empty operand is handed back.
  EXPECT_FALSE(drawing::IntersectBoundsRects(&kNone, &a, &r, 0));
  EXPECT_TRUE(AreRectsEqual(&r, &kNone));
  // Touching edges: a line, present in mode 0 only.
  const xBoundsRect d{10, 0, 20, 10};
  // The bottom of a and the top of d are both 10, so the overlap has a width of 10 and no height.
  // The result pointer may be null when just the answer is wanted.
  EXPECT_TRUE(drawing::IntersectBoundsRects(&a, &d, nullptr, 0));
  EXPECT_FALSE(drawing::IntersectBoundsRects(&a, &d, nullptr, 1));

  // An empty operand is left out of the union. Otherwise its -999 would pull the top and left
  // edges far outside a.
  drawing::UnionBoundsRects(&kNone, &a, &r, 0);
  EXPECT_TRUE(AreRectsEqual(&r, &a));
  drawing::UnionBoundsRects(&a, &kNone, &r, 0);
  EXPECT_TRUE(AreRectsEqual(&r, &a));
  drawing::UnionBoundsRects(&a, &b, &r, 0);
  EXPECT_TRUE(AreRectsEqual(&r, (const xBoundsRect[]){{0, 0, 30, 30}}));

  // Mode 0 refuses a rectangle equal to the outer one, while modes 1 and 2 accept it. The case of
  // inner below shows that mode 0 still allows two edges to touch.
  EXPECT_FALSE(drawing::IsBoundsRectInside(&a, &a, 0));
  EXPECT_TRUE(drawing::IsBoundsRectInside(&a, &a, 1));
  EXPECT_TRUE(drawing::IsBoundsRectInside(&a, &a, 2));
  const xBoundsRect inner{0, 2, 10, 8};  // touching top and bottom
  EXPECT_TRUE(drawing::IsBoundsRectInside(&inner, &a, 0));
  EXPECT_FALSE(drawing::IsBoundsRectInside(&c, &a, 1));
  EXPECT_FALSE(drawing::IsBoundsRectInside(&kNone, &a, 0));
  EXPECT_FALSE(drawing::IsBoundsRectInside(nullptr, &a, 1));
}

TEST(RectConversions, IntegralSnappingAndConversions) {
  host::Rect r{0.5, 0.5, 1, 1};
  // The rectangle spans 0.5 to 1.5 on each axis. With true it grows to cover whole pixels, 0 to 2;
  // with false, below, it moves down to 0 and keeps its size of 1.
  MakeCGRectIntegral(&r, true);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{0, 0, 2, 2}}));
  r = {0.5, 0.5, 1, 1};
  MakeCGRectIntegral(&r, false);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{0, 0, 1, 1}}));
  r = {-1.5, 2.25, 3, 1.5};  // x down to -2 (size 3.5 -> 4), y down to 2 (1.75 -> 2)
  MakeCGRectIntegral(&r, true);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{-2, 2, 4, 2}}));

  r = {0.5, 0.5, 1, 1};
  // The whole pixels 0 to 2 are widened by half a pixel on each side, giving -0.5 to 2.5 and so a
  // size of 3.
  SnapCGRectToPixelCentres(&r, true, true, true);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{-0.5, -0.5, 3, 3}}));
  r = {0.5, 0.5, 1, 1};
  // With the second flag off the rectangle comes back unchanged.
  SnapCGRectToPixelCentres(&r, true, false, true);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{0.5, 0.5, 1, 1}}));
  r = {0.5, 0.5, 1, 1};
  // The edges land on quarter points, -0.25 and 1.75, which are the centres of half pixels.
  SnapCGRectToHalfPixelCentres(&r, true, true, false);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{-0.25, -0.25, 2, 2}}));

  IntRect i{};
  // With true the edges go outwards: -0.5 to -1, 1.5 to 1 and 2.5 to 3.
  BoundsRectToIntRect(&i, true, xBoundsRect{-0.5, 1.5, 2.5, 3.0});
  EXPECT_TRUE(i.top == -1 && i.left == 1 && i.bottom == 3 && i.right == 3);
  // With false the fractions are cut off towards zero, so the top -0.5 becomes 0 and not -1, and
  // the bottom 2.5 becomes 2.
  BoundsRectToIntRect(&i, false, xBoundsRect{-0.5, 1.5, 2.5, 3.0});
  EXPECT_TRUE(i.top == 0 && i.left == 1 && i.bottom == 2 && i.right == 3);

  // top 10, left 20, bottom 30, right 50: the height is top - bottom.
  IntRectToCGRect(IntRect{10, 20, 30, 50}, &r);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{20, 30, 30, -20}}));
  // The edges come as left, top, right, bottom with y upwards: the width is 4 - 1 = 3, the height
  // 9 - 2 = 7, and the origin takes the bottom edge 2.
  MakeCGRectFromEdges(&r, 1, 9, 4, 2);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{1, 2, 3, 7}}));
  xBoundsRect b{};
  SetRectFromSwappedPairs(&b, 1, 2, 3, 4);
  EXPECT_TRUE(AreRectsEqual(&b, (const xBoundsRect[]){{2, 1, 4, 3}}));
  r = {0, 0, 10, 10};
  // The inset applies to both sides of an axis, so the width loses 2 and the height 4.
  InsetCGRect(&r, 1, 2);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{1, 2, 8, 6}}));
  OutsetCGRect(&r, 1);
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{0, 1, 10, 8}}));
  double x = 2, y = 4, z = 6;
  // One null pointer stops the whole call. The y of 2 after the second call shows that y was not
  // halved here either, as it would then be 1.
  HalveThreeValues(&x, &y, nullptr);
  EXPECT_EQ(x, 2);
  HalveThreeValues(&x, &y, &z);
  EXPECT_TRUE(x == 1 && y == 2 && z == 3);
}

TEST(RectConversions, DrawingRectangleTests) {
  const host::Rect a{0, 0, 10, 10}, b{20, 20, 5, 5}, c{5, 5, 10, 10}, flat{0, 0, 0, 5};
  host::Rect r{};
  EXPECT_TRUE(IntersectCGRects(&a, &c, &r));
  EXPECT_TRUE(AreRectsEqual(&r, (const host::Rect[]){{5, 5, 5, 5}}));
  EXPECT_FALSE(IntersectCGRects(&a, &b, &r));
  // A rectangle with no width is empty, and it is handed back as the result instead of a computed
  // overlap.
  EXPECT_FALSE(IntersectCGRects(&flat, &a, &r));
  EXPECT_TRUE(AreRectsEqual(&r, &flat));
  EXPECT_TRUE(IsCGRectEmpty(nullptr));
  EXPECT_TRUE(IsCGRectEmpty(&flat));
  EXPECT_FALSE(IsCGRectEmpty(&a));
  // A missing rectangle compares as equal here, whereas the point test below answers false for a
  // missing point.
  EXPECT_TRUE(AreCGRectsEqual(nullptr, &a));
  EXPECT_FALSE(AreCGRectsEqual(&a, &b));
  // The far edge belongs to the rectangle: x = 10 is inside and 10.01 is not.
  const host::Point edge{10, 0}, outside{10.01, 0};
  EXPECT_TRUE(IsPointInCGRect(&edge, &a));
  EXPECT_FALSE(IsPointInCGRect(&outside, &a));
  EXPECT_FALSE(IsPointInCGRect(nullptr, &a));
  int16_t slot = 3;
  // The last argument decides whether the number is stored at all.
  SetThemeFontNumber(&slot, 9, false);
  EXPECT_EQ(slot, 3);
  SetThemeFontNumber(&slot, 9, true);
  EXPECT_EQ(slot, 9);
}

// The 8-bit value a unit colour component is drawn with.
int Drawn(double unit) {
  return int(std::lround(unit * 255));
}

// Draws the ramp on a one-pixel-wide bitmap of the height and compares each
// row with LightenRGBColor of the amount the formula gives its line.
void CheckRamp(int direction, int height, double start, double end) {
  SCOPED_TRACE(testing::Message() << "direction " << direction << " height " << height);
  const RGBColor16 base{0x2000, 0x8000, 0xC000};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(1, height, host::PixelLayout::kOpaqueRGB);
  {
    // The block ends the context's life before the pixels are read from the bitmap.
    host::GraphicsContext context(*bitmap);
    DrawBevelFrame(&context, base, direction, 0, start, end, host::Rect{0, 0, 1, double(height)});
    EXPECT_EQ(context.GetLineWidth(), 1);
  }
  const double r = height, s = 0, far = s + r;
  // Heights of 2 or less are kept out because the divisor r - 2 would be zero or negative. For 10
  // rows from 0.2 to 0.8 the step is 0.6 / 8 = 0.075.
  const double step = height > 2 ? (end - start) / (r - 2) : 0;
  const double mid = std::trunc(s + r / 2);
  for (int row = 0; row < height; ++row) {
    const double M = height - row;  // the line covering this row (y up)
    double amount = start;
    if (height > 2) {
      // From 0.2 to 0.8 over 10 rows, the top row has far - M - 1 = -1 and gets 0.125, row 1 gets
      // 0.2 and the bottom row, eight steps on, gets 0.8.
      if (direction == 0) amount = start + (far - M - 1) * step;
      if (direction == 1) amount = end - (far - M - 1) * step;
      // Twice the step, down to the middle and up again. From 0 to 0.6 over 10 rows, row 0 gets
      // 0.75, row 4 gets 0.15, row 5 gets 0 and row 9 gets 0.6.
      if (direction == 2) amount = M > mid ? end - (far - M - 1) * 2 * step : start + (mid - M) * 2 * step;
    }
    const RGBColor16 want = LightenRGBColor(base, amount);
    const host::Pixel8 got = bitmap->ReadPixel(0, row);
    EXPECT_LE(std::abs(got.red - Drawn(want.red / 65535.0)), 1) << "row " << row;
    EXPECT_LE(std::abs(got.green - Drawn(want.green / 65535.0)), 1) << "row " << row;
    EXPECT_LE(std::abs(got.blue - Drawn(want.blue / 65535.0)), 1) << "row " << row;
  }
}

TEST(DrawBevelFrame, EachRowTakesTheAmountOfItsLine) {
  CheckRamp(0, 10, 0.2, 0.8);
  CheckRamp(1, 10, 0.2, 0.8);
  CheckRamp(2, 10, 0.0, 0.6);
  // No branch of the formula matches direction 9, so the amount stays at the start value.
  CheckRamp(9, 10, 0.3, 0.8);  // flat at the start amount
  // Extents of 2 pixels or less take the start amount throughout.
  CheckRamp(0, 2, 0.4, 0.9);
  CheckRamp(0, 1, 0.4, 0.9);
}

TEST(DrawBevelFrame, TheTopRowOfDirectionZeroGetsOneStepBeforeTheStart) {
  // Hand-worked: 10 rows, start 0, end 0.8, step 0.1: the top row is
  // lightened by -0.1 (darker than the base), the bottom by 0.8.
  const RGBColor16 base{0x8000, 0x8000, 0x8000};
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(1, 10, host::PixelLayout::kOpaqueRGB);
  {
    host::GraphicsContext context(*bitmap);
    DrawBevelFrame(&context, base, 0, 0, 0, 0.8, host::Rect{0, 0, 1, 10});
  }
  const double c = 0x8000 / 65535.0;
  // With c close to 0.5 the three rows come to about 0.45, 0.5 and 0.9 of 255, that is 114.8,
  // 127.5 and 229.5.
  EXPECT_NEAR(bitmap->ReadPixel(0, 0).red, (c + (1 - c) * -0.1) * 255, 1.01);
  EXPECT_NEAR(bitmap->ReadPixel(0, 1).red, c * 255, 1.01);
  EXPECT_NEAR(bitmap->ReadPixel(0, 9).red, (c + (1 - c) * 0.8) * 255, 1.01);
}

// Which corners of the 10 x 6 rectangle at (0, 0) carry curves.
struct Corners {
  bool smallX = false, largeX = false;
  int lines = 0, curves = 0;
};
// Sorts each curve by the x of its end point. With radius 2 on a width of 10, an end at 2 or less
// counts as the small side and one at 8 or more as the large side.
Corners CornersOf(int style, double radius) {
  host::Path path;
  AddRoundedRectToPath(&path, style, radius, host::Rect{0, 0, 10, 6});
  Corners c;
  const auto& e = path.GetElements();
  EXPECT_EQ(e.front().op, host::Path::Op::kMoveTo);
  for (const auto& el : e) {
    // The path has to return to its start by itself and not by a close operation, so an explicit
    // close fails the test.
    if (el.op == host::Path::Op::kClose) ADD_FAILURE() << "the subpath is not closed";
    if (el.op == host::Path::Op::kLineTo) ++c.lines;
    if (el.op != host::Path::Op::kCurveTo) continue;
    ++c.curves;
    if (el.points[2].x <= radius) c.smallX = true;
    if (el.points[2].x >= 10 - radius) c.largeX = true;
  }
  // It ends where it began.
  EXPECT_NEAR(e.back().points[e.back().op == host::Path::Op::kCurveTo ? 2 : 0].x, e.front().points[0].x, 1e-9);
  EXPECT_NEAR(e.back().points[e.back().op == host::Path::Op::kCurveTo ? 2 : 0].y, e.front().points[0].y, 1e-9);
  return c;
}

TEST(RoundedRect, CornersByStyle) {
  struct Case {
    int style;
    bool smallX, largeX;
  } cases[] = {{0, false, false}, {1, true, true}, {2, true, false}, {3, false, true},
               {4, false, false}, {-1, true, true}, {9, true, true}};
  // Styles 0 and 4 are square, 2 curves the small side and 3 the large side. The numbers outside
  // that range, -1 and 9, behave like style 1.
  for (const Case& c : cases) {
    const Corners got = CornersOf(c.style, 2);
    EXPECT_EQ(got.smallX, c.smallX) << c.style;
    EXPECT_EQ(got.largeX, c.largeX) << c.style;
  }
  // Radius 0: a plain rectangle path, a move and four lines, for any style.
  for (int style : {0, 1, 2, 3, 4, -1}) {
    const Corners got = CornersOf(style, 0);
    EXPECT_EQ(got.curves, 0) << style;
    EXPECT_EQ(got.lines, 4) << style;
  }
  host::Path square;
  AddRoundedRectToPath(&square, 0, 2, host::Rect{0, 0, 10, 6});
  const std::vector<host::Point> want = {{10, 6}, {0, 6}, {0, 0}, {10, 0}, {10, 6}};
  // The sizes must match before the loop, which indexes the path by the expected points.
  ASSERT_EQ(square.GetElements().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(square.GetElements()[i].points[0].x, want[i].x);
    EXPECT_EQ(square.GetElements()[i].points[0].y, want[i].y);
  }
}

TEST(CellEdges, EachGivenEdgeAndTheSeparator) {
  std::unique_ptr<host::Bitmap> bitmap = host::Bitmap::Create(6, 6, host::PixelLayout::kOpaqueRGB);
  // White makes untouched pixels recognisable: each component reads 255 until an edge is drawn
  // over it.
  bitmap->Fill(host::RGBA{1, 1, 1, 1});
  const ThemeRGBA red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  {
    host::GraphicsContext context(*bitmap);
    // The cell covers y 2..6 (rows 0..3 from the top); the separator row 4.
    StrokeCellEdges(&red, nullptr, nullptr, nullptr, &context, true, host::Rect{0, 2, 6, 4}, &blue);
  }
  // Red is 255 on white as well as on the red edge, so the green value on the next line is what
  // proves the edge was drawn.
  EXPECT_EQ(bitmap->ReadPixel(0, 1).red, 255);
  EXPECT_EQ(bitmap->ReadPixel(0, 1).green, 0);   // left edge red
  EXPECT_EQ(bitmap->ReadPixel(5, 1).green, 255);  // no right edge
  EXPECT_EQ(bitmap->ReadPixel(3, 4).blue, 255);
  EXPECT_EQ(bitmap->ReadPixel(3, 4).red, 0);  // separator below the cell
  // The row below the separator is still white, as a blue line would have brought red down to 0.
  EXPECT_EQ(bitmap->ReadPixel(3, 5).red, 255);
}

}  // namespace
