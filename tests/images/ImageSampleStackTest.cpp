// Sampling the images below an element: which images are collected, one
// gray step through a point or a window, and the stacking of several images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/PtrArray.h"
#include "images/ImageCommon.h"
#include "images/ImageStackSampling.h"
#include "tests/elements/ElementTestKinds.h"

using namespace element_test_kinds;

namespace {

// An image merge stand-in: the merge kind itself comes with the merge.
class Merge : public XImageCommon {
 public:
  bool IsImageMerge() const override { return true; }
  bool IsContainer() const override { return true; }
};

// An 8-bit step of the given columns and rows at origin (0, 0), one step
// pixel per document unit, filled by a function of (column, row).
template <typename F>
XImage_GraySRStep* MakeStep(int32_t columns, int32_t rows, F density, bool withAlpha = false, uint8_t alpha = 0) {
  auto* step = new XImage_GraySRStep(columns, rows, 1, withAlpha, 0, 0, 1);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      static_cast<uint8_t*>(step->gray)[r * step->grayRowBytes + c] = uint8_t(density(c, r));
      if (withAlpha) static_cast<uint8_t*>(step->alpha)[r * step->alphaRowBytes + c] = alpha;
    }
  return step;
}

void GiveStep(XImageCommon* image, XImage_GraySRStep* step) {
  if (image->graySteps == nullptr) image->graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  image->graySteps->Append(step);
  image->stepRect = xBoundsRect{step->originY, step->originX, step->originY + step->rows / step->scale,
                                step->originX + step->columns / step->scale};
  image->clipRect = image->stepRect;
}

class ImageSampleStackTest : public NamedLayer {
 protected:
  ImageSample SampleStep(const XImageCommon& image, double window, double x, double y, int32_t wantTransparency = 0) {
    ImageSampleStack stack;
    stack.stepValue = window;
    stack.rangeFlag = wantTransparency;
    ImageSample r;
    r.allTransparent = wantTransparency;
    const bool hit = image.SampleStepAt(image.graySteps->GetItem(1), &stack, &r, x, y);
    EXPECT_TRUE(hit);
    return r;
  }
};

// The overlap of [a0, a1] with [b0, b1].
double Overlap(double a0, double a1, double b0, double b1) { return std::max(0.0, std::min(a1, b1) - std::max(a0, b0)); }

}  // namespace

TEST_F(ImageSampleStackTest, CollectsRasterImagesBelowButNotInsideMergesNorExceptions) {
  XCurve* first = Make("c");
  EXPECT_EQ(CollectImagesBelowElement(first), nullptr);  // nothing below

  XImageCommon* a = Make<XImageCommon>("a");
  Merge* m = Make<Merge>("m");
  XImageCommon* b = Make<XImageCommon>("b");
  b->SetGroupParent(m);
  XCurve* top = Make("t");
  XImageCommon* above = Make<XImageCommon>("z");
  std::unique_ptr<CPtrArray<XElement>> list(CollectImagesBelowElement(top));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetItem(1), a);
  EXPECT_EQ(list->GetItem(2), m);  // the merge, not the image inside it
  EXPECT_FALSE(list->Contains(above));

  top->AddImageException(a);
  list.reset(CollectImagesBelowElement(top));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetItem(1), m);
  EXPECT_EQ(CollectImagesBelowElement(nullptr), nullptr);
}

TEST_F(ImageSampleStackTest, PointSamples) {
  XImageCommon image;
  GiveStep(&image, MakeStep(4, 4, [](int c, int) { return c < 2 ? 255 : 51; }));
  // Step argument -1 in pixels: point mode.
  ImageSample r = SampleStep(image, -1, 0.5, 0.5);
  EXPECT_EQ(r.value, 1);
  EXPECT_EQ(r.coverage, 1);
  EXPECT_EQ(r.topValue, 1);
  r = SampleStep(image, -1, 3.9, 0.5);
  EXPECT_DOUBLE_EQ(r.value, 0.2);
  // Outside the step: no answer.
  ImageSampleStack stack;
  stack.stepValue = -1;
  ImageSample out;
  EXPECT_FALSE(image.SampleStepAt(image.graySteps->GetItem(1), &stack, &out, 4.5, 0.5));
  EXPECT_FALSE(image.SampleStepAt(image.graySteps->GetItem(1), &stack, &out, -0.5, 0.5));
}

TEST_F(ImageSampleStackTest, WindowsWeighByExactOverlapAndDivideByTheirArea) {
  XImageCommon image;
  auto density = [](int c, int r) { return (c * 37 + r * 91) % 256; };
  GiveStep(&image, MakeStep(6, 5, density));
  XImageCommon opaque;
  GiveStep(&opaque, MakeStep(6, 5, density, true, 0));
  // Windows inside, across an edge and across a corner, in step pixels
  // (negative) and document units (positive, scale 1).
  const struct {
    double window, x, y;
  } cases[] = {{-2.5, 2.2, 2.7}, {-3, 3, 2.5}, {1.7, 1.1, 3.3}, {-2, 0.3, 2},
               {-4, 5.5, 4.5}, {2.2, 0, 0},   {-2, 2.5, 2.5}, {-2.1, 3.05, 1.95}};
  for (const auto& c : cases) {
    const double w = std::fabs(c.window);
    double sum = 0, covered = 0;
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 6; ++col) {
        const double weight = Overlap(col, col + 1, c.x - w / 2, c.x + w / 2) * Overlap(r, r + 1, c.y - w / 2, c.y + w / 2);
        sum += density(col, r) * weight;
        covered += weight;
      }
    const ImageSample s = SampleStep(image, c.window, c.x, c.y);
    EXPECT_NEAR(s.value, sum / (w * w) / 255, 1e-12) << c.x << "," << c.y;
    EXPECT_NEAR(s.coverage, covered / (w * w), 1e-12) << c.x << "," << c.y;
    // An 8-bit step without transparency reads its rows straight; one with
    // an opaque transparency buffer takes every pixel's own test: the same
    // sums to the bit.
    const ImageSample t = SampleStep(opaque, c.window, c.x, c.y);
    EXPECT_EQ(s.value, t.value) << c.x << "," << c.y;
    EXPECT_EQ(s.coverage, t.coverage) << c.x << "," << c.y;
  }
  // The two paths over windows at uneven places, whose sums round.
  for (const double window : {-2.0, -2.3, 1.9, -1.5, -2.9})
    for (int k = 0; k < 40; ++k) {
      const double x = 0.3 + 0.137 * k, y = 4.7 - 0.113 * k;
      EXPECT_EQ(SampleStep(image, window, x, y).value, SampleStep(opaque, window, x, y).value) << window << " " << k;
    }
  // Half over the step's edge: at most half covered.
  const ImageSample half = SampleStep(image, -2, 0, 2.5);
  EXPECT_LE(half.coverage, 0.5);
}

TEST_F(ImageSampleStackTest, TransparencyAndTheStack) {
  XImageCommon clear;
  GiveStep(&clear, MakeStep(4, 4, [](int, int) { return 200; }, true, 255));
  XImageCommon opaque;
  GiveStep(&opaque, MakeStep(4, 4, [](int, int) { return 128; }));
  CPtrArray<XElement> images(10);
  images.Append(&clear);
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 2, 1, 1);  // point samples, transparency wanted
  ImageSample r;
  SampleImageStack(&stack, &r, 1.5, 1.5, 1.0 / 256);
  EXPECT_EQ(r.value, -1);
  EXPECT_EQ(r.coverage, 0);
  EXPECT_EQ(stack.result.value, -1);
  // Without the wish, never transparent.
  stack.rangeFlag = 0;
  SampleImageStack(&stack, &r, 1.5, 1.5, 1.0 / 256);
  EXPECT_GE(r.value, 0);
  // Over an opaque image the answer is its value.
  images.Append(&opaque);
  stack.rangeFlag = 1;
  const double top = SampleImageStack(&stack, &r, 1.5, 1.5, 1.0 / 256);
  EXPECT_NEAR(top, 128.0 / 255, 1.0 / 256);
  EXPECT_EQ(r.coverage, 1);
  EXPECT_EQ(r.allTransparent, 0);
  while (images.GetCount() > 0) images.RemoveAt(1);
}

TEST_F(ImageSampleStackTest, QuantisedValuesNearTheEndsBecomeTheEnds) {
  const struct {
    uint32_t density;
    double expected;
  } cases[] = {{0, 0}, {65, 65.0 / 65535}, {65470, 1}, {32768, 128.0 / 256}};
  for (const auto& c : cases) {
    XImageCommon image;
    auto* step = new XImage_GraySRStep(1, 1, 2, false, 0, 0, 1);
    static_cast<uint8_t*>(step->gray)[0] = uint8_t(c.density);
    static_cast<uint8_t*>(step->gray)[1] = uint8_t(c.density >> 8);
    GiveStep(&image, step);
    CPtrArray<XElement> images(10);
    images.Append(&image);
    ImageSampleStack stack;
    InitImageSampleStack(&stack, &images, 2, 0, 1);
    ImageSample r;
    SampleImageStack(&stack, &r, 0.5, 0.5, 1.0 / 256);
    // 65 / 65535 is about 0.001: below q, so 0; 65470 / 65535 about 0.999: 1.
    const double expected = c.density == 65 ? 0 : c.expected;
    EXPECT_DOUBLE_EQ(r.value, expected) << c.density;
    images.RemoveAt(1);
  }
}

TEST_F(ImageSampleStackTest, HitTestMeetsTheStepRectangleGrownByTheWindow) {
  XImageCommon image;
  GiveStep(&image, MakeStep(4, 4, [](int, int) { return 10; }));
  CPtrArray<XElement> images(10);
  images.Append(&image);
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 0, 0, 0);
  const xBoundsRect inside{1, 1, 2, 2}, outside{10, 10, 12, 12}, near{4.5, 4.5, 5, 5};
  EXPECT_TRUE(ImageStackHitsRect(&stack, &inside));
  EXPECT_FALSE(ImageStackHitsRect(&stack, &outside));
  EXPECT_FALSE(ImageStackHitsRect(&stack, &near));
  // A window of 2 document units reaches one unit beyond the step.
  stack.stepValue = 2;
  EXPECT_TRUE(ImageStackHitsRect(&stack, &near));
  EXPECT_FALSE(ImageStackHitsRect(nullptr, &inside));
  images.RemoveAt(1);
}

TEST_F(ImageSampleStackTest, StackingLaysEachImageOverTheOnesBelowByItsCoverage) {
  // Below: density 128 everywhere; above: full ink from x = 2 on, so that a
  // window of 2 pixels at x = 2 is half covered by it.
  XImageCommon below;
  GiveStep(&below, MakeStep(4, 4, [](int, int) { return 128; }));
  XImageCommon above;
  auto* step = new XImage_GraySRStep(4, 4, 1, false, 2, 0, 1);
  std::memset(step->gray, 255, size_t(step->grayLength));
  GiveStep(&above, step);
  CPtrArray<XElement> images(10);
  images.Append(&below);
  images.Append(&above);
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 2, 0, 2);  // a window of 2 step pixels
  ImageSample r;
  const double q = 1.0 / 256;
  const double top = SampleImageStack(&stack, &r, 2, 2, q);
  // By hand: below v = 128 / 255 (c = 1), on the grid 129 / 256; above
  // v = 0.5, c = 0.5. Summed: 257 / 256, beyond 1 - q: 1. Laid over:
  // 129 / 256 x (1 - 0.5) + 128 / 256.
  EXPECT_DOUBLE_EQ(r.value, 1);
  EXPECT_DOUBLE_EQ(top, 129.0 / 256 * 0.5 + 0.5);
  EXPECT_DOUBLE_EQ(r.topValue, top);
  EXPECT_DOUBLE_EQ(r.coverage, 1);
  while (images.GetCount() > 0) images.RemoveAt(1);
}

// Point samples report where their value cannot change: every point of
// that rectangle samples the same pixels of every image, so the same value
// (two stacked images of other scales and origins, densities that differ
// from pixel to pixel). Windows and points beside an image report none.
TEST_F(ImageSampleStackTest, PointSamplesReportWhereTheirValueStays) {
  XImageCommon below;
  GiveStep(&below, MakeStep(6, 6, [](int c, int r) { return (c * 37 + r * 91) % 256; }));
  XImageCommon above;
  auto* step = new XImage_GraySRStep(15, 15, 1, true, 0.3, 0.7, 2.5);
  for (int32_t r = 0; r < 15; ++r)
    for (int32_t c = 0; c < 15; ++c) {
      static_cast<uint8_t*>(step->gray)[r * step->grayRowBytes + c] = uint8_t((c * 53 + r * 17) % 256);
      static_cast<uint8_t*>(step->alpha)[r * step->alphaRowBytes + c] = uint8_t((c + r) % 3 == 0 ? 255 : 0);
    }
  GiveStep(&above, step);
  CPtrArray<XElement> images(10);
  images.Append(&below);
  images.Append(&above);
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 0, 0, 0);
  const double q = 1.0 / 256;
  int reported = 0;
  for (double y = 0.8; y < 5.9; y += 0.173) {
    for (double x = 0.4; x < 5.9; x += 0.131) {
      ImageSample r;
      const double v = SampleImageStack(&stack, &r, x, y, q);
      if (!(r.sameLeft <= r.sameRight)) continue;
      ++reported;
      ASSERT_LE(r.sameLeft, x);
      ASSERT_GE(r.sameRight, x);
      ASSERT_LE(r.sameTop, y);
      ASSERT_GE(r.sameBottom, y);
      // Its corners and points between them sample the same value.
      for (double fx : {0.0, 0.3, 1.0})
        for (double fy : {0.0, 0.7, 1.0}) {
          const double px = r.sameLeft + fx * (r.sameRight - r.sameLeft);
          const double py = r.sameTop + fy * (r.sameBottom - r.sameTop);
          ASSERT_EQ(SampleImageStack(&stack, nullptr, px, py, q), v) << px << "," << py;
        }
      // The rectangle lies within one pixel of each step.
      EXPECT_LT(r.sameRight - r.sameLeft, 1 / 2.5);
      EXPECT_LT(r.sameBottom - r.sameTop, 1 / 2.5);
    }
  }
  EXPECT_GT(reported, 500);

  // Beside the upper image (it starts at 0.3, 0.7): none.
  ImageSample beside;
  SampleImageStack(&stack, &beside, 0.1, 0.1, q);
  EXPECT_GT(beside.sameLeft, beside.sameRight);
  // A window: none.
  InitImageSampleStack(&stack, &images, 2, 0, 2);
  ImageSample window;
  SampleImageStack(&stack, &window, 3, 3, q);
  EXPECT_GT(window.sameLeft, window.sameRight);
  while (images.GetCount() > 0) images.RemoveAt(1);
}

// Over an even stretch a point sample reports the square of pixels about it
// that all sample alike (up to 16 pixels each way), never reaching a pixel
// that differs: an even 100 with one pixel of 101 at (30, 20), and a
// transparent column at x = 45 of the same grey.
TEST_F(ImageSampleStackTest, EvenStretchesReportWhereTheirValueStays) {
  XImageCommon image;
  GiveStep(&image, MakeStep(60, 50, [](int c, int r) { return c == 30 && r == 20 ? 101 : 100; }, true, 0));
  XImage_GraySRStep* step = image.graySteps->GetItem(1);
  for (int32_t r = 0; r < 50; ++r) static_cast<uint8_t*>(step->alpha)[r * step->alphaRowBytes + 45] = 255;
  CPtrArray<XElement> images(10);
  images.Append(&image);
  ImageSampleStack stack;
  InitImageSampleStack(&stack, &images, 0, 0, 0);
  const double q = 1.0 / 256;
  auto differsInside = [](const ImageSample& r, int c, int row) {
    return r.sameLeft < c + 1 && r.sameRight > c && r.sameTop < row + 1 && r.sameBottom > row;
  };
  // Points off the pixels' edges (the reported squares keep a millionth of
  // a pixel inside them).
  for (double y = 0.45; y < 50; y += 1.7) {
    for (double x = 0.45; x < 60; x += 1.3) {
      ImageSample r;
      const double v = SampleImageStack(&stack, &r, x, y, q);
      ASSERT_LE(r.sameLeft, r.sameRight) << x << "," << y;
      EXPECT_LE(r.sameLeft, x);
      EXPECT_GE(r.sameRight, x);
      EXPECT_LE(r.sameTop, y);
      EXPECT_GE(r.sameBottom, y);
      EXPECT_LE(r.sameRight - r.sameLeft, 33);
      // Never over a pixel that samples otherwise, unless it is that one.
      const bool onDetail = int(x) == 30 && int(y) == 20;
      const bool onClear = int(x) == 45;
      if (!onDetail) {
        EXPECT_FALSE(differsInside(r, 30, 20)) << x << "," << y;
      }
      if (!onClear) {
        EXPECT_FALSE(differsInside(r, 45, int(y))) << x << "," << y;
      }
      for (double fx : {0.0, 0.5, 1.0})
        for (double fy : {0.0, 0.5, 1.0})
          ASSERT_EQ(SampleImageStack(&stack, nullptr, r.sameLeft + fx * (r.sameRight - r.sameLeft),
                                     r.sameTop + fy * (r.sameBottom - r.sameTop), q),
                    v);
    }
  }
  // Far from both: the square of 16 pixels each way cut to the picture,
  // columns 0 to 26 and rows 24 to 49.
  ImageSample far;
  SampleImageStack(&stack, &far, 10.5, 40.5, q);
  EXPECT_NEAR(far.sameLeft, 0, 1e-3);
  EXPECT_NEAR(far.sameRight, 27, 1e-3);
  EXPECT_NEAR(far.sameTop, 24, 1e-3);
  EXPECT_NEAR(far.sameBottom, 50, 1e-3);
  // Next to the detail: that pixel alone.
  ImageSample near;
  SampleImageStack(&stack, &near, 31.5, 20.5, q);
  EXPECT_LT(near.sameRight - near.sameLeft, 1);
  while (images.GetCount() > 0) images.RemoveAt(1);
}

// The row sampler answers what SampleImageStack answers at every point, to
// the bit: stacks of one plain step (its own road), of several steps and
// images, with transparency and 16 bits (each step through SampleStepAt),
// windows of two step pixels, in document units, wider than the sampler
// works out itself and of one pixel (point samples); rows of a plain grid
// at half-pixel places, of a turned grid, and scattered points, some outside
// every step or not finite.
TEST_F(ImageSampleStackTest, RowSamplerAnswersAsTheStackDoesAtEveryPoint) {
  // Densities with stretches of 0 and 255 (the ends snap) and detail.
  auto density = [](int c, int r) {
    if (c < 6) return 0;
    if (r > 30) return 255;
    return (c * 37 + r * 91 + (c * r) % 7) % 256;
  };
  XImageCommon plain;
  GiveStep(&plain, MakeStep(40, 36, density));
  XImageCommon scaled;  // 2.5 step pixels a unit, off the origin, and a second step
  auto* fine = new XImage_GraySRStep(60, 50, 1, false, 0.3, 0.7, 2.5);
  for (int r = 0; r < 50; ++r)
    for (int c = 0; c < 60; ++c) static_cast<uint8_t*>(fine->gray)[r * fine->grayRowBytes + c] = uint8_t(density(c, r));
  GiveStep(&scaled, fine);
  GiveStep(&scaled, MakeStep(20, 20, [](int c, int r) { return (c * 13 + r * 5) % 256; }));
  XImageCommon holed;  // transparency in places
  XImage_GraySRStep* holes = MakeStep(30, 30, density, true, 0);
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c)
      static_cast<uint8_t*>(holes->alpha)[r * holes->alphaRowBytes + c] = (c + r) % 5 == 0 ? 255 : 0;
  GiveStep(&holed, holes);
  XImageCommon deep;  // 16 bits
  auto* wide = new XImage_GraySRStep(25, 25, 2, false, 4, 3, 1);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 25; ++c) {
      const int v = (c * 2719 + r * 1237) % 65536;
      static_cast<uint8_t*>(wide->gray)[r * wide->grayRowBytes + 2 * c] = uint8_t(v & 0xFF);
      static_cast<uint8_t*>(wide->gray)[r * wide->grayRowBytes + 2 * c + 1] = uint8_t(v >> 8);
    }
  GiveStep(&deep, wide);

  const std::vector<std::vector<XImageCommon*>> stacks = {
      {&plain}, {&scaled}, {&holed}, {&plain, &holed, &deep}, {&deep, &scaled, &plain}};
  const double windows[] = {-2, 1.5, -2.6, -9, -1};  // the stack's window value
  const double quanta[] = {1.0 / 256, 0.3};           // a power of two and not
  // Rows of points: a plain grid at half-pixel places, one turned by 0.3
  // radians about (20, 18), one at other places, and scattered points.
  const int64_t kCount = 45;
  std::vector<std::vector<double>> xs, ys;
  for (int i = 0; i < 40; ++i) {
    std::vector<double> x(kCount), y(kCount);
    for (int64_t j = 0; j < kCount; ++j) {
      double px = double(j) - 2 + 0.5, py = double(i % 20) - 1 + 0.5;
      if (i >= 20 && i < 30) {
        const double dx = px - 20, dy = py - 18;
        px = 20 + std::cos(0.3) * dx - std::sin(0.3) * dy;
        py = 18 + std::sin(0.3) * dx + std::cos(0.3) * dy;
      } else if (i >= 30 && i < 35) {
        px = double(j) * 0.7 + 0.13;
        py = double(i) * 0.9 - 20.27;
      } else if (i >= 35) {
        px = std::fmod(double(j * 7919 + i * 104729) * 0.0137, 50) - 5;
        py = std::fmod(double(j * 6271 + i * 3571) * 0.0291, 45) - 5;
      }
      x[size_t(j)] = px;
      y[size_t(j)] = py;
    }
    xs.push_back(x);
    ys.push_back(y);
  }
  xs.back()[3] = HUGE_VAL;
  ys.back()[5] = std::nan("");

  int compared = 0;
  for (const auto& members : stacks) {
    CPtrArray<XElement> images(10);
    for (XImageCommon* image : members) images.Append(image);
    for (double window : windows)
      for (double q : quanta) {
        ImageSampleStack stack;
        InitImageSampleStack(&stack, &images, 2, 0, 2);
        stack.stepValue = window;
        ImageStackRowSampler sampler(&stack, q);
        for (size_t i = 0; i < xs.size(); ++i) {
          // A shorter row now and then: the sampler keeps nothing wrong.
          const int64_t count = i % 11 == 10 ? kCount - 4 : kCount;
          std::vector<double> row(size_t(count), -7);
          sampler.SampleRow(xs[i].data(), ys[i].data(), count, row.data());
          for (int64_t j = 0; j < count; ++j) {
            ImageSampleStack own = stack;
            const double want = SampleImageStack(&own, nullptr, xs[i][size_t(j)], ys[i][size_t(j)], q);
            ASSERT_EQ(std::memcmp(&want, &row[size_t(j)], sizeof want), 0)
                << "stack of " << members.size() << ", window " << window << ", q " << q << ", row " << i
                << ", point " << j << ": " << want << " against " << row[size_t(j)];
            ++compared;
          }
        }
      }
    while (images.GetCount() > 0) images.RemoveAt(1);
  }
  EXPECT_GT(compared, 15000);
  // No stack: 0 everywhere, as SampleImageStack answers.
  ImageStackRowSampler none(nullptr, 1.0 / 256);
  std::vector<double> row(kCount, -7);
  none.SampleRow(xs[0].data(), ys[0].data(), kCount, row.data());
  for (double v : row) EXPECT_EQ(v, 0);
}
