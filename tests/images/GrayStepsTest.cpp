// Gray steps and drawing in pieces: the band split, the sampling windows,
// drawing a step into a bitmap, compositing into a grey world with the blend
// modes, and the bands on worker threads giving what one run on the calling
// thread gives (run these under the tsan preset too).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "elements/ElementAngles.h"
#include "elements/ElementServices.h"
#include "foundation/Threads.h"
#include "images/ImageCommon.h"
#include "images/PixelAccess.h"
#include "platform/OffscreenWorld.h"
#include "tests/images/ImageTestSupport.h"

namespace {

using imagetest::SetPixels;
using imagetest::SetTransparency;
using imagetest::StepValue;

// Levels through which an 8-bit value stays itself: level k prints
// (k + 0.5) / 255 for exactly the value k.
void SetIdentityLevels(XImageCommon& image) {
  DeleteImageLevels(&image.levels);
  image.levels = new ImageLevelList(10, false);
  for (int k = 0; k < 256; ++k) {
    auto* level = new xImageLevel();
    level->Set(0, k / 255.0);
    level->output = (k + 0.5) / 255;
    level->upper = (k + 0.5) / 255;
    image.levels->Append(level);
  }
}

// The document's stop flag as the element engine asks for it: elements of
// these tests whose canvas is set belong to a document whose stop flag is
// gStop.
std::atomic<bool> gStop{false};
int gCanvasStandIn;

void InstallStopFlag() {
  ElementDocumentServices services;
  services.GetCanvasDocument = [](const XGPane* canvas) {
    return reinterpret_cast<CDocument*>(const_cast<XGPane*>(canvas));
  };
  services.GetStopFlag = [](const CDocument*) { return gStop.load(); };
  InstallElementDocumentServices(services);
}

TEST(GraySteps, BandSplit) {
  struct Case {
    int32_t first, end, processors;
    std::vector<std::pair<int32_t, int32_t>> bands;
  } cases[] = {
      {0, 12, 8, {{0, 6}, {6, 12}}},  // q = 1 <= 4: n = 12 / 5 = 2 bands of 6
      {0, 4, 8, {}},                  // n = max(1, 0) = 1: on the calling thread
      {0, 100, 4, {{0, 25}, {25, 50}, {50, 75}, {75, 100}}},
      {10, 33, 4, {{10, 15}, {15, 20}, {20, 25}, {25, 33}}},  // the last band reaches the end
      {0, 9, 1, {}},
      {0, 0, 8, {}},
  };
  for (const Case& c : cases) {
    const std::vector<ImageBand> bands = SplitImageBands(c.first, c.end, c.processors);
    ASSERT_EQ(bands.size(), c.bands.size()) << c.end << " " << c.processors;
    for (size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].first, c.bands[i].first);
      EXPECT_EQ(bands[i].end, c.bands[i].second);
    }
  }
  const int64_t p = MakeBandPosition(7, 300);
  EXPECT_EQ(GetBandRow(p), 7);
  EXPECT_EQ(GetBandColumn(p), 300);
}

// A 3 x 3 image, 72 dpi, and a step over it cell for cell: the centre of
// step cell (a, b) lies on source column a and source row 2 - b.
struct Fixture {
  XImageCommon image;
  std::unique_ptr<XImage_GraySRStep> step;

  Fixture(const std::vector<uint32_t>& values, double sampleSize, int32_t sampleType) {
    SetPixels(image, 3, 3, 1, values);
    SetTransparency(image, std::vector<uint8_t>(9, 0), 3);
    SetIdentityLevels(image);
    image.SampleSize = sampleSize;
    image.SampleType = sampleType;
    step = std::make_unique<XImage_GraySRStep>(3, 3, 1, true, -1.5, -1.5, 1);
    EXPECT_EQ(image.RenderPiece(step.get(), MakeBandPosition(0, 0), MakeBandPosition(3, 3)), 0);
  }
  uint32_t Value(int c, int r) const { return StepValue(*step, c, r); }
  uint32_t Alpha(int c, int r) const { return static_cast<const uint8_t*>(step->alpha)[r * 3 + c]; }
};

TEST(GraySteps, BoxWindowWeightsAndNormaliser) {
  // Size 2: cells -1, 0, 1 around a pixel with weights 0.5, 1, 0.5 per axis;
  // the normaliser is 4.
  Fixture f({0, 0, 0, 0, 200, 0, 0, 0, 0}, 2, kSampleBox);
  EXPECT_EQ(f.Value(1, 1), 50u);  // 200 x 1 / 4
  EXPECT_EQ(f.Value(0, 1), 25u);  // 200 x 0.5 / 4
  EXPECT_EQ(f.Value(0, 0), 12u);  // 200 x 0.25 / 4 = 12.5
  EXPECT_EQ(f.Alpha(1, 1), 0u);
  // Cell row -1 lies below the source (row 3 = 2 - (-1)): transparency 255
  // with weight 0.5 x (0.5 + 1 + 0.5) = 1; column -1 truncates to column 0.
  EXPECT_EQ(f.Alpha(0, 0), 63u);  // 255 x 1 / 4 = 63.75
  EXPECT_EQ(f.Alpha(0, 1), 0u);
  // Column 3 (3.5) lies outside; row -1 (-0.5) truncates to row 0.
  EXPECT_EQ(f.Alpha(2, 2), 63u);
}

TEST(GraySteps, ConeAndWeightedWindows) {
  // Cone, size 2: coverage times cone (R = 2) gives 0.25, 1, 0.25 per axis,
  // the normaliser 1.5 squared.
  Fixture cone({0, 0, 0, 0, 200, 0, 0, 0, 0}, 2, kSampleCone);
  EXPECT_EQ(cone.Value(1, 1), 88u);  // 200 / 2.25
  EXPECT_EQ(cone.Value(0, 1), 22u);  // 200 x 0.25 / 2.25

  // Weighted maximum, size 3: weights 1 at the centre, 0.5 one cell away.
  Fixture max({0, 0, 0, 0, 200, 0, 0, 0, 0}, 3, kSampleWeightedMax);
  EXPECT_EQ(max.Value(1, 1), 200u);
  EXPECT_EQ(max.Value(0, 1), 100u);
  EXPECT_EQ(max.Value(0, 0), 50u);
  Fixture maximum({0, 0, 0, 0, 200, 0, 0, 0, 0}, 3, kSampleWeightedMaximum);
  EXPECT_EQ(maximum.Value(0, 1), 100u);

  // Weighted minimum: a cell of weight w pulls toward its value by w.
  Fixture min({200, 200, 200, 200, 0, 200, 200, 200, 200}, 3, kSampleWeightedMinimum);
  EXPECT_EQ(min.Value(1, 1), 0u);
  EXPECT_EQ(min.Value(0, 1), 127u);  // 255 - 0.5 x 255
  // Below the image (row 3) is paper, pulled in by 0.5.
  EXPECT_EQ(min.Value(0, 0), 127u);
}

TEST(GraySteps, OutsideTheSourceIsTheLowestLevelAndTransparent) {
  XImageCommon image;
  SetPixels(image, 3, 3, 1, std::vector<uint32_t>(9, 255));
  SetTransparency(image, std::vector<uint8_t>(9, 0), 3);
  // Step column 0 samples source column -1.5, truncated to -1: outside.
  XImage_GraySRStep step(5, 3, 1, true, -3.5, -1.5, 1);
  ASSERT_EQ(image.RenderPiece(&step, MakeBandPosition(0, 0), MakeBandPosition(3, 5)), 0);
  const auto* alpha = static_cast<const uint8_t*>(step.alpha);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(StepValue(step, 0, r), 0u);
    EXPECT_EQ(alpha[r * 5], 255);
    EXPECT_EQ(StepValue(step, 1, r), 255u);
    EXPECT_EQ(alpha[r * 5 + 1], 0);
    EXPECT_EQ(StepValue(step, 4, r), 255u);  // column 2.5 truncates to 2
  }
  // Without levels every value of the step is 0.
  image.Levels = 0;
  image.DetectLevels(0);
  ASSERT_EQ(image.levels, nullptr);
  image.MarkForRecalc();
  image.RecalcCurveItself(nullptr, 1, true);
  const XImage_GraySRStep& empty = *image.graySteps->GetItem(1);
  for (int r = 0; r < empty.rows; ++r) {
    for (int c = 0; c < empty.columns; ++c) ASSERT_EQ(StepValue(empty, c, r), 0u);
  }
  // Missing buffers answer -108.
  XImage_GraySRStep bare;
  EXPECT_EQ(image.RenderPiece(&bare, 0, MakeBandPosition(1, 1)), -108);
}

// Point sampling through every transform lands on the pixel that the
// element's own point mapping names.
TEST(GraySteps, PointSamplingFollowsTheElementsMapping) {
  XImageCommon image;
  std::vector<uint32_t> values(37 * 23);
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint32_t((i * 2654435761u) >> 16) & 0xFFFF;
  SetPixels(image, 37, 23, 2, values, 96);
  image.Levels = 0;
  image.DetectLevels(0);
  // Levels through which a 16-bit value v prints v rounded to 256ths.
  image.levels = new ImageLevelList(10, false);
  for (int k = 0; k < 256; ++k) {
    auto* level = new xImageLevel();
    level->Set(0, k / 256.0);
    level->output = (k * 256 + 128.5) / 65535.0;
    level->upper = (k * 256 + 255.5) / 65535.0;
    image.levels->Append(level);
  }
  SetElementAngle(&image, ElementAngle::kRotation, 33);
  image.CenterX = 5;
  image.RealRastX = 130;
  image.RealSkewX = 10;
  image.MarkForRecalc();
  image.RecalcCurveItself(nullptr, 1, true);
  const XImage_GraySRStep& step = *image.graySteps->GetItem(1);
  ASSERT_GT(step.columns, 20);
  int inside = 0;
  for (int b = 0; b < step.rows; b += 3) {
    for (int a = 0; a < step.columns; a += 3) {
      double c, r;
      image.MapPointToPixels(step.originX + (a + 0.5) / step.scale, step.originY + (b + 0.5) / step.scale, &c,
                             &r);
      const int64_t column = int64_t(c), row = int64_t(r);  // truncated toward zero
      uint32_t expected = 128;                              // outside: the level of value 0
      if (column >= 0 && column < 37 && row >= 0 && row < 23) {
        expected = (values[size_t(row * 37 + column)] >> 8) * 256 + 128;
        ++inside;
      }
      ASSERT_EQ(StepValue(step, a, b), expected) << a << " " << b;
    }
  }
  EXPECT_GT(inside, 20);
}

TEST(GraySteps, BlendFormulas) {
  const double g[5] = {0, 0.25, 0.5, 0.75, 1};
  struct Row {
    int32_t mode;
    double values[5][5];  // [b][u]
  } table[] = {
      {0,
       {{0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1}}},
      {1,
       {{0, 0, 0, 0, 0},
        {0, 0.25, 0.25, 0.25, 0.25},
        {0, 0.25, 0.5, 0.5, 0.5},
        {0, 0.25, 0.5, 0.75, 0.75},
        {0, 0.25, 0.5, 0.75, 1}}},
      {2,
       {{0, 0, 0, 0, 0},
        {0, 0.0625, 0.125, 0.1875, 0.25},
        {0, 0.125, 0.25, 0.375, 0.5},
        {0, 0.1875, 0.375, 0.5625, 0.75},
        {0, 0.25, 0.5, 0.75, 1}}},
      {3,
       {{0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0.25},
        {0, 0, 0, 1.0 / 3, 0.5},
        {0, 0, 0.5, 2.0 / 3, 0.75},
        {0, 1, 1, 1, 1}}},
      {4,
       {{0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0.25},
        {0, 0, 0, 0.25, 0.5},
        {0, 0, 0.25, 0.5, 0.75},
        {0, 0.25, 0.5, 0.75, 1}}},
      {5,
       {{0, 0.25, 0.5, 0.75, 1},
        {0.25, 0.25, 0.5, 0.75, 1},
        {0.5, 0.5, 0.5, 0.75, 1},
        {0.75, 0.75, 0.75, 0.75, 1},
        {1, 1, 1, 1, 1}}},
      {6,
       {{0, 0.25, 0.5, 0.75, 1},
        {0.25, 0.4375, 0.625, 0.8125, 1},
        {0.5, 0.625, 0.75, 0.875, 1},
        {0.75, 0.8125, 0.875, 0.9375, 1},
        {1, 1, 1, 1, 1}}},
      {7,
       {{0, 0, 0, 0, 1},
        {0.25, 1.0 / 3, 0.5, 1, 1},
        {0.5, 2.0 / 3, 1, 1, 1},
        {0.75, 1, 1, 1, 1},
        {1, 1, 1, 1, 1}}},
      {8,
       {{0, 0.25, 0.5, 0.75, 1},
        {0.25, 0.5, 0.75, 1, 1},
        {0.5, 0.75, 1, 1, 1},
        {0.75, 1, 1, 1, 1},
        {1, 1, 1, 1, 1}}},
      {9,
       {{0, 0, 0, 0, 0},
        {0, 0.125, 0.25, 0.375, 0.5},
        {0, 0.25, 0.5, 0.75, 1},
        {0.5, 0.625, 0.75, 0.875, 1},
        {1, 1, 1, 1, 1}}},
      {10,
       {{0, 0, 0, 0, 0},
        {0.0625, 0.15625, 0.25, 0.375, 0.5},
        {0.25, 0.375, 0.5, 0.603553390593274, 0.707106781186548},
        {0.5625, 0.65625, 0.75, 0.808012701892219, 0.866025403784439},
        {1, 1, 1, 1, 1}}},
      {11,
       {{0, 0, 0, 0.5, 1},
        {0, 0.125, 0.25, 0.625, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.375, 0.75, 0.875, 1},
        {0, 0.5, 1, 1, 1}}},
      {12, {{0, 0, 0, 0, 1}, {0, 0, 0.25, 0.5, 1}, {0, 0, 0.5, 1, 1}, {0, 0.5, 0.75, 1, 1}, {0, 1, 1, 1, 1}}},
      {13,
       {{0, 0, 0, 0.5, 1},
        {0, 0, 0.25, 0.75, 1},
        {0, 0, 0.5, 1, 1},
        {0, 0.25, 0.75, 1, 1},
        {0, 0.5, 1, 1, 1}}},
      {14,
       {{0, 0, 0, 0.5, 1},
        {0, 0.25, 0.25, 0.5, 1},
        {0, 0.5, 0.5, 0.5, 1},
        {0, 0.5, 0.75, 0.75, 1},
        {0, 0.5, 1, 1, 1}}},
      {15, {{0, 0, 0, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {0, 1, 1, 1, 1}, {0, 1, 1, 1, 1}}},
      {16,
       {{0, 0.25, 0.5, 0.75, 1},
        {0.25, 0, 0.25, 0.5, 0.75},
        {0.5, 0.25, 0, 0.25, 0.5},
        {0.75, 0.5, 0.25, 0, 0.25},
        {1, 0.75, 0.5, 0.25, 0}}},
      {17,
       {{0, 0.25, 0.5, 0.75, 1},
        {0.25, 0.375, 0.5, 0.625, 0.75},
        {0.5, 0.5, 0.5, 0.5, 0.5},
        {0.75, 0.625, 0.5, 0.375, 0.25},
        {1, 0.75, 0.5, 0.25, 0}}},
      {18,
       {{0, 0, 0, 0, 0},
        {0.25, 0, 0, 0, 0},
        {0.5, 0.25, 0, 0, 0},
        {0.75, 0.5, 0.25, 0, 0},
        {1, 0.75, 0.5, 0.25, 0}}},
      {19,
       {{0, 0, 0, 0, 0},
        {0, 1, 0.5, 1.0 / 3, 0.25},
        {0, 1, 1, 2.0 / 3, 0.5},
        {0, 1, 1, 1, 0.75},
        {0, 1, 1, 1, 1}}},
      {20,
       {{0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1},
        {0, 0.25, 0.5, 0.75, 1}}},
  };
  for (const Row& row : table) {
    for (int b = 0; b < 5; ++b) {
      for (int u = 0; u < 5; ++u) {
        EXPECT_NEAR(BlendLightness(row.mode, g[b], g[u]), row.values[b][u], 1e-12)
            << "mode " << row.mode << " b " << g[b] << " u " << g[u];
      }
    }
  }
}

// A two-pixel step of the values composited into a one-row target.
struct TargetFixture {
  XImageCommon image;
  XImage_GraySRStep step{2, 1, 1, false, 0, 0, 1};
  std::unique_ptr<u_XGWorld> composite;
  std::unique_ptr<u_XGWorld> mask;
  ImageMergeTarget target;

  TargetFixture(uint32_t v0, uint32_t v1, int32_t compositeKind, bool withMask) {
    static_cast<uint8_t*>(step.gray)[0] = uint8_t(v0);
    static_cast<uint8_t*>(step.gray)[1] = uint8_t(v1);
    target.scale = 1;
    target.bounds = IntRect{0, 0, 1, 2};
    composite = std::make_unique<u_XGWorld>(target.bounds, compositeKind, true);
    target.composite = composite.get();
    if (withMask) {
      mask = std::make_unique<u_XGWorld>(target.bounds, kWorldGray8White, true);
      target.mask = mask.get();
    }
  }
  int32_t Render() {
    return image.RenderToWorld(&step, MakeBandPosition(0, 0), MakeBandPosition(1, 2), &target, false);
  }
};

TEST(GraySteps, CompositingIntoAGreyWorld) {
  {
    // Normal mode, opaque source: the source replaces the backdrop (e = u).
    TargetFixture t(100, 200, kWorldGray8Black, true);
    ASSERT_EQ(t.Render(), 0);
    EXPECT_EQ(t.composite->GetPixels()[0], 100);
    EXPECT_EQ(t.composite->GetPixels()[1], 200);
    EXPECT_EQ(t.mask->GetPixels()[0], 0);  // something is drawn now
    // Multiply over what is there: 255 - 155 x 155 / 255 = 160.8.
    t.image.BlendMode = 2;
    ASSERT_EQ(t.Render(), 0);
    EXPECT_EQ(t.composite->GetPixels()[0], 160);
  }
  {
    // Where the step draws nothing over what is drawn (mask 0), every
    // density stays as it is, however often the target is composited.
    XImageCommon image;
    XImage_GraySRStep none(1, 1, 1, false, 1000, 0, 1);  // lies beside the target
    ImageMergeTarget target;
    target.bounds = IntRect{0, 0, 1, 256};
    u_XGWorld composite(target.bounds, kWorldGray8Black, true);
    u_XGWorld mask(target.bounds, kWorldGray8Black, true);  // all drawn
    target.composite = &composite;
    target.mask = &mask;
    for (int v = 0; v < 256; ++v) composite.GetPixels()[v] = uint8_t(v);
    for (int pass = 0; pass < 3; ++pass) {
      image.RenderToWorld(&none, 0, MakeBandPosition(1, 256), &target, false);
    }
    for (int v = 0; v < 256; ++v) ASSERT_EQ(composite.GetPixels()[v], v) << v;
  }
  {
    // Without a mask the blend mode does nothing.
    TargetFixture t(100, 200, kWorldGray8Black, false);
    t.image.BlendMode = 2;
    t.Render();
    t.Render();
    EXPECT_EQ(t.composite->GetPixels()[0], 100);
  }
  {
    // Half opacity: density halved; a 16-bit world takes 8-bit values x 257,
    // little-endian.
    TargetFixture t(100, 200, kWorldGray16Black, false);
    t.image.TransparencyValue = 0.5;
    t.Render();
    const uint8_t* p = t.composite->GetPixels();
    EXPECT_EQ(uint32_t(p[0]) | uint32_t(p[1]) << 8, 100 * 257 / 2);
    EXPECT_EQ(uint32_t(p[2]) | uint32_t(p[3]) << 8, 200 * 257 / 2);
  }
  {
    // Target row r is memory row bottom - 1 - r.
    TargetFixture t(100, 200, kWorldGray8Black, false);
    t.target.bounds = IntRect{0, 0, 2, 2};
    t.composite = std::make_unique<u_XGWorld>(t.target.bounds, kWorldGray8Black, true);
    t.target.composite = t.composite.get();
    t.image.RenderToWorld(&t.step, MakeBandPosition(0, 0), MakeBandPosition(2, 2), &t.target, false);
    const uint8_t expected[4] = {0, 0, 100, 200};
    EXPECT_EQ(std::memcmp(t.composite->GetPixels(), expected, 4), 0);
  }
  {
    TargetFixture t(1, 1, kWorldGray8Black, false);
    t.target.composite = nullptr;
    EXPECT_EQ(t.Render(), 0);
    XImage_GraySRStep bare;
    t.target.composite = t.composite.get();
    EXPECT_EQ(t.image.RenderToWorld(&bare, 0, MakeBandPosition(1, 2), &t.target, false), 2);
  }
}

TEST(GraySteps, DrawingAStepIntoABitmap) {
  XImageCommon image;
  XImage_GraySRStep step(2, 1, 1, false, 0, 0, 1);
  static_cast<uint8_t*>(step.gray)[1] = 200;
  const ImageViewMapping mapping;  // bitmap pixel (c, r) is document point (c, r)
  auto draw = [&](int32_t kind, int32_t mode, double w1, double w2, double w3) {
    auto world = std::make_unique<u_XGWorld>(2, 1, kind, true, 1.0);
    xPixelBufferInfo info;
    world->GetPixelInfo(&info);
    EXPECT_EQ(image.DrawStepPiece(&step, &info, 0, MakeBandPosition(1, 2), mode, w1, w2, w3, &mapping, false),
              0);
    return world;
  };
  {
    // Mode 0 takes the ink off the colour; an opaque bitmap stays opaque;
    // density 0 leaves the pixel alone.
    auto world = draw(kWorldOpaqueRGB, 0, 1, 1, 1);
    const uint8_t expected[8] = {255, 255, 255, 255, 255, 55, 55, 55};
    EXPECT_EQ(std::memcmp(world->GetPixels(), expected, 8), 0);
  }
  {
    // Mode 1: 0.85 of the inked colour over 0.15 of the old one.
    auto world = draw(kWorldOpaqueRGB, 1, 1, 0.5, 0);
    const int expected[4] = {255, 85, 170, 255};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(world->GetPixels()[4 + i], expected[i], 1) << i;
  }
  {
    // A premultiplied bitmap in mode 1: alpha = density, colour multiplied
    // by it (55 x 0.85 x 200 / 255 = 36.7).
    auto world = draw(kWorldPremultipliedRGB, 1, 1, 1, 1);
    const uint8_t expected[4] = {200, 36, 36, 36};
    EXPECT_EQ(std::memcmp(world->GetPixels() + 4, expected, 4), 0);
    EXPECT_EQ(world->GetPixels()[0], 0);
  }
  {
    // With a transparency block, mode 0: an opaque step pixel covers the
    // colour (k = 255).
    XImage_GraySRStep withAlpha(1, 1, 1, true, 0, 0, 1);
    static_cast<uint8_t*>(withAlpha.gray)[0] = 200;
    u_XGWorld world(1, 1, kWorldPremultipliedRGB, true, 1.0);
    xPixelBufferInfo info;
    world.GetPixelInfo(&info);
    image.DrawStepPiece(&withAlpha, &info, 0, MakeBandPosition(1, 1), 0, 1, 1, 1, &mapping, false);
    const uint8_t expected[4] = {255, 55, 55, 55};
    EXPECT_EQ(std::memcmp(world.GetPixels(), expected, 4), 0);
  }
  XImage_GraySRStep bare;
  u_XGWorld world(1, 1, kWorldOpaqueRGB, true, 1.0);
  xPixelBufferInfo info;
  world.GetPixelInfo(&info);
  EXPECT_EQ(image.DrawStepPiece(&bare, &info, 0, MakeBandPosition(1, 1), 0, 1, 1, 1, &mapping, false), 2);
  EXPECT_EQ(image.DrawStepPiece(&step, nullptr, 0, MakeBandPosition(1, 1), 0, 1, 1, 1, &mapping, false), 2);
}

TEST(GraySteps, WaitReportsAFailedBand) {
  XImageCommon image;
  PieceStatusList list(10, false);
  for (int32_t status : {2, 1, 2}) {
    auto* s = new XImage_DrawPieceStatus();
    s->Set(status);
    list.Append(s);
  }
  EXPECT_TRUE(image.WaitForPieces(&list));
  EXPECT_EQ(list.GetCount(), 0);
  auto* done = new XImage_DrawPieceStatus();
  done->Set(2);
  list.Append(done);
  EXPECT_FALSE(image.WaitForPieces(&list));
}

// An image large enough for bands on every processor.
void MakeBandImage(XImageCommon& image, int32_t depth) {
  const int32_t columns = 64, rows = 48;
  std::vector<uint32_t> values(size_t(columns) * rows);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      values[size_t(r * columns + c)] = uint32_t((c * 7 + r * 13) % 256) * (depth == 2 ? 257 : 1);
    }
  }
  SetPixels(image, columns, rows, depth, values);
  std::vector<uint8_t> alpha(size_t(columns) * rows);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = uint8_t(i * 31);
  SetTransparency(image, alpha, columns);
  image.Levels = 7;
  image.DetectLevels(0);
  image.SampleSize = 3;
  image.Brightness = 10;
  image.BuildToneTableAndHistogram();
}

bool SameBytes(const void* a, const void* b, int64_t n) {
  return std::memcmp(a, b, size_t(n)) == 0;
}

TEST(GraySteps, BandsOnWorkerThreadsGiveWhatOneRunGives) {
  for (int32_t depth : {1, 2}) {
    for (double angle : {0.0, 20.0}) {
      XImageCommon image;
      MakeBandImage(image, depth);
      SetElementAngle(&image, ElementAngle::kRotation, angle);
      image.MarkForRecalc();
      ASSERT_EQ(image.RecalcCurveItself(nullptr, 1, true), 0);
      const XImage_GraySRStep& banded = *image.graySteps->GetItem(1);
      ASSERT_GE(banded.rows, 48);

      XImage_GraySRStep single(banded.columns, banded.rows, banded.depth, true, banded.originX,
                               banded.originY, banded.scale);
      image.PrepareStepTones(&single);
      ASSERT_EQ(image.RenderPiece(&single, 0, MakeBandPosition(single.rows, single.columns)), 0);
      XImageCommon::ReleaseStepTones(&single);
      EXPECT_TRUE(SameBytes(banded.gray, single.gray, banded.grayLength)) << depth << " " << angle;
      EXPECT_TRUE(SameBytes(banded.alpha, single.alpha, banded.alphaLength)) << depth << " " << angle;

      // Drawing the steps into a bitmap in bands and in one run.
      const int32_t width = 70, height = 52;
      u_XGWorld threaded(width, height, kWorldPremultipliedRGB, true, 1.0);
      u_XGWorld inlineWorld(width, height, kWorldPremultipliedRGB, true, 1.0);
      ImageViewMapping mapping;
      mapping.originX = banded.originX;
      mapping.originY = banded.originY;
      mapping.columnStepX = mapping.rowStepY = 1 / banded.scale * 0.9;
      xPixelBufferInfo a, b;
      threaded.GetPixelInfo(&a);
      inlineWorld.GetPixelInfo(&b);
      const int64_t end = MakeBandPosition(height, width);
      EXPECT_EQ(image.DrawStepsThreaded(false, &a, 0, end, 1, 1, 0.5, 0.25, &mapping, false), 0);
      EXPECT_EQ(image.DrawStepPiece(&banded, &b, 0, end, 1, 1, 0.5, 0.25, &mapping, false), 0);
      EXPECT_TRUE(SameBytes(threaded.GetPixels(), inlineWorld.GetPixels(), int64_t(width) * height * 4));

      // Compositing into a merge target in bands and in one run.
      ImageMergeTarget target;
      target.scale = banded.scale * 1.1;
      xBoundsRect area = image.stepRect;
      target.bounds = IntRect{
          int32_t(std::floor(area.top * target.scale)), int32_t(std::floor(area.left * target.scale)),
          int32_t(std::ceil(area.bottom * target.scale)), int32_t(std::ceil(area.right * target.scale))};
      u_XGWorld composite1(target.bounds, kWorldGray16Black, true),
          mask1(target.bounds, kWorldGray8White, true);
      u_XGWorld composite2(target.bounds, kWorldGray16Black, true),
          mask2(target.bounds, kWorldGray8White, true);
      image.BlendMode = 9;
      target.composite = &composite1;
      target.mask = &mask1;
      EXPECT_EQ(image.CompositeIntoMergeTarget(&target, false), 0);
      target.composite = &composite2;
      target.mask = &mask2;
      EXPECT_EQ(
          image.RenderToWorld(&banded, MakeBandPosition(target.bounds.top, target.bounds.left),
                              MakeBandPosition(target.bounds.bottom, target.bounds.right), &target, false),
          0);
      const int64_t bytes = int64_t(composite1.GetRowBytes()) * composite1.GetRows();
      EXPECT_TRUE(SameBytes(composite1.GetPixels(), composite2.GetPixels(), bytes));
      EXPECT_TRUE(
          SameBytes(mask1.GetPixels(), mask2.GetPixels(), int64_t(mask1.GetRowBytes()) * mask1.GetRows()));
      bool drawn = false;
      for (int64_t i = 0; i < bytes; ++i) drawn = drawn || composite1.GetPixels()[i] != 0;
      EXPECT_TRUE(drawn);
    }
  }
}

TEST(GraySteps, TheDocumentsStopFlagCancelsDrawing) {
  InstallStopFlag();
  XImageCommon image;
  MakeBandImage(image, 1);
  image.MarkForRecalc();
  image.RecalcCurveItself(nullptr, 1, true);
  image.itsCanvas = reinterpret_cast<XGPane*>(&gCanvasStandIn);
  u_XGWorld world(40, 40, kWorldOpaqueRGB, true, 1.0);
  xPixelBufferInfo info;
  world.GetPixelInfo(&info);
  const ImageViewMapping mapping;
  const int64_t end = MakeBandPosition(40, 40);
  gStop = true;
  EXPECT_EQ(image.DrawStepsThreaded(false, &info, 0, end, 0, 1, 1, 1, &mapping, true), 1);
  EXPECT_EQ(image.DrawStepPiece(image.graySteps->GetItem(1), &info, 0, end, 0, 1, 1, 1, &mapping, true), 1);
  // Without cancel the flag is not asked.
  EXPECT_EQ(image.DrawStepsThreaded(false, &info, 0, end, 0, 1, 1, 1, &mapping, false), 0);
  ImageMergeTarget target;
  u_XGWorld composite(IntRect{0, 0, 10, 10}, kWorldGray8Black, true);
  target.bounds = IntRect{0, 0, 10, 10};
  target.composite = &composite;
  EXPECT_EQ(image.CompositeIntoMergeTarget(&target, true), 1);
  gStop = false;
  EXPECT_EQ(image.CompositeIntoMergeTarget(&target, true), 0);
  image.itsCanvas = nullptr;
}

TEST(GraySteps, FirstStepOnlyAndStepsInOrder) {
  XImageCommon image;
  image.graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  for (uint8_t value : {100, 200}) {
    auto* step = new XImage_GraySRStep(2, 1, 1, false, 0, 0, 1);
    std::memset(step->gray, value, 2);
    image.graySteps->Append(step);
  }
  const ImageViewMapping mapping;
  for (bool firstOnly : {true, false}) {
    u_XGWorld world(2, 1, kWorldOpaqueRGB, true, 1.0);
    xPixelBufferInfo info;
    world.GetPixelInfo(&info);
    EXPECT_EQ(
        image.DrawStepsThreaded(firstOnly, &info, 0, MakeBandPosition(1, 2), 1, 1, 1, 1, &mapping, false), 0);
    // Mode 1 over white: 255 x 0.15 + (255 - D) x 0.85; the second step draws
    // over the first.
    const double first = 255 * 0.15 + 155 * 0.85;
    const double second = first * 0.15 + 55 * 0.85;
    EXPECT_NEAR(world.GetPixels()[1], firstOnly ? first : second, 1) << firstOnly;
  }
}

// The sums kept per cell row (a map whose columns and rows separate) give
// what summing every cell gives (a map skewed by a hair, which does not
// separate).
TEST(GraySteps, SeparableAndGeneralSamplingAgree) {
  for (int32_t type : {kSampleBox, kSampleCone}) {
    for (double size : {1.0, 2.5, 3.0, 5.0}) {
      XImageCommon plain, skewed;
      for (XImageCommon* image : {&plain, &skewed}) {
        MakeBandImage(*image, 2);
        image->SampleType = type;
        image->SampleSize = size;
      }
      skewed.RealSkewX = 1e-9;
      plain.MarkForRecalc();
      plain.RecalcCurveItself(nullptr, 1, true);
      const XImage_GraySRStep& separable = *plain.graySteps->GetItem(1);
      // The same step rendered through the skewed element's mapping.
      XImage_GraySRStep general(separable.columns, separable.rows, separable.depth, true, separable.originX,
                                separable.originY, separable.scale);
      skewed.PrepareStepTones(&general);
      ASSERT_EQ(skewed.RenderPiece(&general, 0, MakeBandPosition(general.rows, general.columns)), 0);
      EXPECT_TRUE(SameBytes(separable.gray, general.gray, separable.grayLength)) << type << " " << size;
      EXPECT_TRUE(SameBytes(separable.alpha, general.alpha, separable.alphaLength)) << type << " " << size;
    }
  }
}

// Point sampling at the source's own spacing reads each row as one run
// through a joint tone and level table; a mapping skewed by a hair takes the
// general path cell by cell. Both depths, with transparency.
TEST(GraySteps, PointSamplingRunsAgreeWithTheGeneralPath) {
  for (int32_t depth : {1, 2}) {
    XImageCommon plain, skewed;
    for (XImageCommon* image : {&plain, &skewed}) {
      MakeBandImage(*image, depth);
      image->SampleType = kSampleBox;
      image->SampleSize = 1;
    }
    skewed.RealSkewX = 1e-9;
    plain.MarkForRecalc();
    plain.RecalcCurveItself(nullptr, 1, true);
    const XImage_GraySRStep& runs = *plain.graySteps->GetItem(1);
    ASSERT_EQ(runs.columns, 64);
    XImage_GraySRStep general(runs.columns, runs.rows, runs.depth, true, runs.originX, runs.originY, runs.scale);
    skewed.PrepareStepTones(&general);
    ASSERT_EQ(skewed.RenderPiece(&general, 0, MakeBandPosition(general.rows, general.columns)), 0);
    EXPECT_TRUE(SameBytes(runs.gray, general.gray, runs.grayLength)) << depth;
    EXPECT_TRUE(SameBytes(runs.alpha, general.alpha, runs.alphaLength)) << depth;
  }
}

// The compositing formula evaluated pixel by pixel, as written: the
// reference the compositing loop must match to the byte.
void CompositeByFormula(const XImageCommon& image, const XImage_GraySRStep& step, const IntRect& band,
                        double scale, const IntRect& bounds, u_XGWorld* composite, u_XGWorld* mask) {
  const bool wide = GetPixelFormatBits(composite->GetFormat()) == 16;
  const double M = wide ? 65535 : 255;
  for (int32_t r = std::max(band.top, bounds.top); r < std::min(band.bottom, bounds.bottom); ++r) {
    const int64_t memoryRow = int64_t(bounds.bottom) - 1 - r;
    for (int32_t c = std::max(band.left, bounds.left); c < std::min(band.right, bounds.right); ++c) {
      const int64_t memoryColumn = c - bounds.left;
      if (memoryRow >= composite->GetRows() || memoryColumn >= composite->GetWidth()) continue;
      int32_t sc, sr, unused;
      step.DocumentToStep(c / scale, 0, &sc, &unused);
      step.DocumentToStep(0, r / scale, &unused, &sr);
      double value = 0, f = 0;
      if (sc >= 0 && sc < step.columns && sr >= 0 && sr < step.rows) {
        const uint8_t* g = static_cast<const uint8_t*>(step.gray) + int64_t(sr) * step.grayRowBytes;
        uint32_t v = step.depth == 2 ? ReadLE16(g + 2 * sc) : g[sc];
        if (step.depth == 2 && !wide) v >>= 8;
        if (step.depth != 2 && wide) v *= 257;
        value = v;
        const double t = step.alpha != nullptr
                             ? static_cast<const uint8_t*>(step.alpha)[int64_t(sr) * step.alphaRowBytes + sc]
                             : 0;
        f = (255 - t) / 255 * image.TransparencyValue;
      }
      double ab = 0, F = f;
      if (mask != nullptr && memoryRow < mask->GetRows() && memoryColumn < mask->GetWidth()) {
        uint8_t* m = mask->GetPixels() + memoryRow * mask->GetRowBytes() + memoryColumn;
        ab = (255 - *m) / 255.0;
        F = f + ab - f * ab;
        *m = std::trunc((1 - F) * 255) == 255 ? 255 : 0;
      }
      uint8_t* p = composite->GetPixels() + memoryRow * composite->GetRowBytes() + memoryColumn * (wide ? 2 : 1);
      const double b = 1 - (wide ? ReadLE16(p) : *p) / M;
      const double u = 1 - value / M;
      double e = 0;
      if (F != 0) e = (1 - f / F) * b + (f / F) * ((1 - ab) * u + ab * BlendLightness(image.BlendMode, b, u));
      const double result = std::clamp(std::trunc((1 - e) * F * M + 1e-7), 0.0, M);
      if (wide) {
        WriteLE16(p, uint32_t(result));
      } else {
        *p = uint8_t(result);
      }
    }
  }
}

TEST(GraySteps, CompositingEqualsTheFormulaPixelByPixel) {
  uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 24;
  };
  const IntRect bounds{-1, 2, 9, 15};  // top, left, bottom, right
  const IntRect bands[] = {bounds, IntRect{1, 4, 7, 11}};
  for (int32_t stepDepth : {1, 2}) {
    XImage_GraySRStep step(7, 5, stepDepth, true, 1.5, -0.5, 1);
    for (int32_t i = 0; i < step.grayLength; ++i) static_cast<uint8_t*>(step.gray)[i] = uint8_t(next());
    for (int32_t i = 0; i < step.alphaLength; ++i) {
      const uint32_t k = next();
      static_cast<uint8_t*>(step.alpha)[i] = uint8_t(k < 80 ? 0 : k < 160 ? 255 : k);
    }
    for (int32_t worldKind : {kWorldGray8Black, kWorldGray16Black}) {
      for (int32_t mode = 0; mode <= 20; ++mode) {
        for (double opacity : {1.0, 0.37}) {
          for (bool withAlpha : {true, false}) {
            for (const IntRect& band : bands) {
              XImageCommon image;
              image.BlendMode = mode;
              image.TransparencyValue = opacity;
              XImage_GraySRStep* used = &step;
              XImage_GraySRStep opaque(step);
              if (!withAlpha) {
                DisposeBlock(opaque.alpha);
                opaque.alpha = nullptr;
                used = &opaque;
              }
              // The mask is narrower than the composite: its last columns
              // composite without one.
              u_XGWorld composite(bounds, worldKind, true), expected(bounds, worldKind, true);
              u_XGWorld mask(IntRect{0, 0, 10, 10}, kWorldGray8White, true),
                  expectedMask(IntRect{0, 0, 10, 10}, kWorldGray8White, true);
              const int64_t bytes = int64_t(composite.GetRowBytes()) * composite.GetRows();
              for (int64_t i = 0; i < bytes; ++i) composite.GetPixels()[i] = expected.GetPixels()[i] = uint8_t(next());
              const int64_t maskBytes = int64_t(mask.GetRowBytes()) * mask.GetRows();
              for (int64_t i = 0; i < maskBytes; ++i) {
                const uint32_t k = next();
                mask.GetPixels()[i] = expectedMask.GetPixels()[i] = uint8_t(k < 100 ? 0 : k < 200 ? 255 : k);
              }
              ImageMergeTarget target;
              target.scale = 1.3;
              target.bounds = bounds;
              target.composite = &composite;
              target.mask = &mask;
              ASSERT_EQ(image.RenderToWorld(used, MakeBandPosition(band.top, band.left),
                                            MakeBandPosition(band.bottom, band.right), &target, false),
                        0);
              CompositeByFormula(image, *used, band, 1.3, bounds, &expected, &expectedMask);
              const std::string where = "step depth " + std::to_string(stepDepth) + " world " +
                                        std::to_string(worldKind) + " mode " + std::to_string(mode) +
                                        " opacity " + std::to_string(opacity) + " alpha " +
                                        std::to_string(withAlpha) + " band " + std::to_string(band.left);
              ASSERT_TRUE(SameBytes(composite.GetPixels(), expected.GetPixels(), bytes)) << where;
              ASSERT_TRUE(SameBytes(mask.GetPixels(), expectedMask.GetPixels(), maskBytes)) << where;
            }
          }
        }
      }
    }
  }
}

}  // namespace
