// Drawing gradients: the geometry over a rectangle, the shading samples and
// their cache, and gradients drawn into a bitmap, checked at probe pixels.
// Expected values are worked out by hand from the geometry (without colour
// management a grey level shows as that level).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "colour/Gradient.h"
#include "foundation/PtrArray.h"
#include "foundation/Toolbox.h"
#include "host/Graphics.h"

namespace {

// Black at 0 to white at 1 (Gray stops, midpoint 0.5: linear).
void MakeBlackToWhite(xGradientObj* g) {
  xColorObj black;
  black.SetGray(0, nullptr, nullptr, 0);
  g->SetDefaultFromColor(&black, false);
  g->GetStop(2)->SetGray(0, nullptr, nullptr, 1);
}

void ExpectPoint(host::Point p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

int Grey(const host::Bitmap& b, int x, int rowFromTop) { return b.ReadPixel(x, rowFromTop).red; }

}  // namespace

TEST(GradientGeometry, LinearAxisOverARectangle) {
  xGradientObj g;
  const host::Rect r{0, 0, 200, 100};
  host::Point s, e;
  g.itsAngle = 0;
  g.GetLinearAxis(r, false, &s, &e);
  ExpectPoint(s, 0, 50);
  ExpectPoint(e, 200, 50);
  g.itsAngle = 90;
  g.GetLinearAxis(r, false, &s, &e);
  ExpectPoint(s, 100, 0);
  ExpectPoint(e, 100, 100);
  // At 45 degrees the half length is hw cos 45 + hh sin 45 = 75 sqrt 2.
  g.itsAngle = 45;
  g.GetLinearAxis(r, false, &s, &e);
  EXPECT_NEAR(std::hypot(e.x - 100, e.y - 50), 75 * std::sqrt(2.0), 1e-9);
  // 540 is drawn as 180, -190 as 170. -180 lies outside -180 < a <= 180 and
  // is brought to 180: both run from right to left, as 540 and -540 do.
  for (double angle : {180.0, -180.0, 540.0, -540.0}) {
    SCOPED_TRACE(angle);
    g.itsAngle = angle;
    g.GetLinearAxis(r, false, &s, &e);
    ExpectPoint(s, 200, 50);
    ExpectPoint(e, 0, 50);
  }
  g.itsAngle = -190;
  host::Point s170, e170;
  g.GetLinearAxis(r, false, &s, &e);
  g.itsAngle = 170;
  g.GetLinearAxis(r, false, &s170, &e170);
  ExpectPoint(s, s170.x, s170.y);
  ExpectPoint(e, e170.x, e170.y);
  const double a = 170 * std::numbers::pi / 180;
  EXPECT_NEAR(std::hypot(e.x - 100, e.y - 50), 100 * std::fabs(std::cos(a)) + 50 * std::fabs(std::sin(a)), 1e-9);

  // With the axis flag the half length is the half width whatever the angle;
  // an object width scale multiplies it, a page-relative gradient ignores it.
  g.itsAngle = 90;
  g.GetLinearAxis(r, true, &s, &e);
  ExpectPoint(s, 100, -50);
  ExpectPoint(e, 100, 150);
  g.itsAngle = 0;
  g.itsObjectWidth = 2;
  g.GetLinearAxis(r, false, &s, &e);
  ExpectPoint(s, -100, 50);
  g.itsIsPageRelative = 1;
  g.GetLinearAxis(r, false, &s, &e);
  ExpectPoint(s, 0, 50);
}

TEST(GradientGeometry, RadialGeometryAndPageBounds) {
  xGradientObj g;
  g.itsType = kGradientRadial;
  host::Point c;
  double radius = 0;
  g.GetRadialGeometry(host::Rect{10, 20, 100, 60}, &c, &radius);
  ExpectPoint(c, 60, 50);
  EXPECT_DOUBLE_EQ(radius, 40);  // (100 + 60) / 4
  g.itsObjectWidth = 1.5;
  g.GetRadialGeometry(host::Rect{10, 20, 100, 60}, &c, &radius);
  EXPECT_DOUBLE_EQ(radius, 60);
  g.itsIsPageRelative = 1;
  g.GetRadialGeometry(host::Rect{10, 20, 100, 60}, &c, &radius);
  EXPECT_DOUBLE_EQ(radius, 50);

  xBoundsRect b;
  g.itsPageWidth = 100;
  g.itsPageHeight = 40;
  g.GetPageBounds(&b);
  EXPECT_EQ(b.top, -20);
  EXPECT_EQ(b.left, -50);
  EXPECT_EQ(b.bottom, 20);
  EXPECT_EQ(b.right, 50);
  g.itsType = kGradientLinear;
  g.itsPageCenterX = 5;
  g.GetPageBounds(&b);
  EXPECT_EQ(b.top, -50) << "a linear page gradient is a square";
  EXPECT_EQ(b.bottom, 50);
  EXPECT_EQ(b.left, -45);
  EXPECT_EQ(b.right, 55);
}

TEST(ShadingSamples, EvaluationBetweenAndBeyondTheSamples) {
  xGradientObj g;
  MakeBlackToWhite(&g);
  ShadingCache cache;
  g.BuildShadingSamples(&cache);
  ASSERT_EQ(cache.count, kShadingSampleCount);
  EXPECT_EQ(cache.heapOwned, 0);
  double out[4];
  EvaluateShadingSamples(&cache, 1, out);
  EXPECT_DOUBLE_EQ(out[0], 1);
  EXPECT_EQ(out[3], 1);
  EvaluateShadingSamples(&cache, 0.005, out);
  EXPECT_NEAR(out[1], (0.0 + 0.01) / 2, 1e-15) << "the mean of samples 0 and 1";
  EvaluateShadingSamples(&cache, -0.3, out);
  EXPECT_DOUBLE_EQ(out[2], 0);
  EvaluateShadingSamples(&cache, 7, out);
  EXPECT_DOUBLE_EQ(out[2], 1);
  EvaluateShadingSamples(nullptr, 0.5, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3], 1);

  // A caller's cache survives the shading's release; clearing empties it.
  FreeShadingCache(&cache);
  EXPECT_EQ(cache.count, kShadingSampleCount);
  ClearShadingCache(&cache);
  EXPECT_EQ(cache.count, 0);
  EXPECT_EQ(cache.samples, nullptr);
  EvaluateShadingSamples(&cache, 0.5, out);
  EXPECT_EQ(out[1], 0);
}

TEST(GradientDraw, SamplesAreBuiltOnceWhileTheGradientIsUnchanged) {
  xGradientObj g;
  MakeBlackToWhite(&g);
  auto bitmap = host::Bitmap::Create(20, 20, host::PixelLayout::kOpaqueRGB);
  host::GraphicsContext context(*bitmap);
  ShadingCache cache;
  const host::Rect r{0, 0, 20, 20};
  context.AddRect(r);
  g.Draw(r, false, &context, 0, &cache);
  ASSERT_EQ(cache.count, kShadingSampleCount);
  ASSERT_NE(cache.gradient, nullptr);
  EXPECT_TRUE(cache.gradient->IsEqual(&g, false));
  // A mark in the samples shows whether the next draw rebuilds them.
  double* samples = static_cast<double*>(cache.samples);
  samples[3 * 50] = -1;
  context.AddRect(r);
  g.Draw(r, false, &context, 0, &cache);
  EXPECT_EQ(static_cast<double*>(cache.samples)[3 * 50], -1) << "unchanged: not rebuilt";
  g.GetStop(2)->SetGray(0, nullptr, nullptr, 0.5);
  context.AddRect(r);
  g.Draw(r, false, &context, 0, &cache);
  EXPECT_NEAR(static_cast<double*>(cache.samples)[3 * 50], 0.25, 1e-12) << "a changed stop rebuilds them";
  EXPECT_EQ(context.GetGStateDepth(), 0) << "the state is restored";
  ClearShadingCache(&cache);
  EXPECT_EQ(cache.gradient, nullptr);
}

TEST(GradientDraw, LinearAndRadialGradientsAtProbePixels) {
  xGradientObj g;
  MakeBlackToWhite(&g);
  // Linear, angle 0, over a 100-wide rectangle; the path covers its left
  // 60 units only, so the rest stays red.
  auto b = host::Bitmap::Create(100, 20, host::PixelLayout::kOpaqueRGB);
  b->Fill(host::RGBA{1, 0, 0, 1});
  {
    host::GraphicsContext context(*b);
    context.AddRect(host::Rect{0, 0, 60, 20});
    g.Draw(host::Rect{0, 0, 100, 20}, false, &context, 0, nullptr);  // samples of its own
  }
  EXPECT_NEAR(Grey(*b, 25, 10), 0.255 * 255, 2);
  EXPECT_NEAR(Grey(*b, 50, 10), 0.505 * 255, 2);
  EXPECT_EQ(b->ReadPixel(80, 10).green, 0) << "outside the path";
  EXPECT_EQ(b->ReadPixel(80, 10).red, 255);

  // Radial, object-relative, over 100 x 100: radius (100 + 100) / 4 = 50,
  // black in the middle, white from the radius outward (extended).
  g.itsType = kGradientRadial;
  auto c = host::Bitmap::Create(100, 100, host::PixelLayout::kOpaqueRGB);
  {
    host::GraphicsContext context(*c);
    context.AddRect(host::Rect{0, 0, 100, 100});
    g.Draw(host::Rect{0, 0, 100, 100}, false, &context, 0, nullptr);
  }
  EXPECT_LE(Grey(*c, 50, 50), 6);
  // Pixel (75, 50) has its centre 25.5 from the middle: t = 0.51.
  EXPECT_NEAR(Grey(*c, 75, 50), 0.51 * 255, 3);
  EXPECT_EQ(Grey(*c, 2, 2), 255);

  // Squashed by the object scales: height half the width makes the circle
  // an ellipse half as high, so 25 up is already white.
  g.itsObjectHeight = 0.5;
  auto d = host::Bitmap::Create(100, 100, host::PixelLayout::kOpaqueRGB);
  {
    host::GraphicsContext context(*d);
    context.AddRect(host::Rect{0, 0, 100, 100});
    g.Draw(host::Rect{0, 0, 100, 100}, false, &context, 0, nullptr);
  }
  EXPECT_NEAR(Grey(*d, 75, 50), 0.51 * 255, 3);
  EXPECT_EQ(Grey(*d, 50, 24), 255);
  EXPECT_NEAR(Grey(*d, 50, 37), 0.51 * 255, 8) << "12.5 up is half way";

  // Even-odd fill modes clip the path with holes.
  g.itsType = kGradientLinear;
  auto e = host::Bitmap::Create(40, 40, host::PixelLayout::kOpaqueRGB);
  e->Fill(host::RGBA{1, 0, 0, 1});
  {
    host::GraphicsContext context(*e);
    context.AddRect(host::Rect{0, 0, 40, 40});
    context.AddRect(host::Rect{10, 10, 20, 20});
    g.Draw(host::Rect{0, 0, 40, 40}, false, &context, 1, nullptr);
  }
  EXPECT_EQ(e->ReadPixel(20, 20).green, 0) << "the hole";
  EXPECT_NE(e->ReadPixel(5, 20).green, 0);
}

// The drawing pattern kept with a cache's samples: every draw through the
// cache gives the bytes a draw without a cache gives, also after the
// gradient, its kind or the rectangle changed between draws through the
// same cache (a kept pattern of the old gradient or geometry would show).
TEST(GradientDraw, TheKeptPatternDrawsWhatAFreshDrawDraws) {
  auto draw = [](const xGradientObj& g, const host::Rect& r, ShadingCache* cache) {
    auto bitmap = host::Bitmap::Create(40, 30, host::PixelLayout::kOpaqueRGB);
    host::GraphicsContext context(*bitmap);
    context.TranslateCTM(0.5, 1);  // off the pixel grid
    context.AddRect(r);
    g.Draw(r, false, &context, 0, cache);
    context.Flush();
    const uint8_t* d = bitmap->GetData();
    return std::vector<uint8_t>(d, d + size_t(bitmap->GetStride()) * 30);
  };
  struct Step {
    GradientType type;
    double middleGrey;  // the stop at 1
    host::Rect rect;
  };
  const Step steps[] = {
      {kGradientLinear, 1, {2, 3, 30, 20}},     {kGradientLinear, 1, {2, 3, 30, 20}},  // kept
      {kGradientLinear, 0.5, {2, 3, 30, 20}},   // the colours changed
      {kGradientLinear, 0.5, {5, 1, 33, 25}},   // the geometry changed
      {kGradientRadial, 0.5, {5, 1, 33, 25}},   // the kind changed
      {kGradientRadial, 0.5, {5, 1, 33, 25}},   // kept
      {kGradientLinear, 0.5, {5, 1, 33, 25}},
  };
  ShadingCache cache;
  std::vector<uint8_t> previous;
  for (size_t i = 0; i < std::size(steps); ++i) {
    xGradientObj g;
    MakeBlackToWhite(&g);
    g.GetStop(2)->SetGray(0, nullptr, nullptr, steps[i].middleGrey);
    g.itsType = steps[i].type;
    const std::vector<uint8_t> kept = draw(g, steps[i].rect, &cache);
    EXPECT_EQ(kept, draw(g, steps[i].rect, nullptr)) << "step " << i;
    if (i > 0 && i != 1 && i != 5) {
      EXPECT_NE(kept, previous) << "step " << i << " changes the picture";
    }
    previous = kept;
  }
  ASSERT_NE(cache.pattern, nullptr);
  ClearShadingCache(&cache);
  EXPECT_EQ(cache.pattern, nullptr) << "clearing the samples drops the pattern";
}
