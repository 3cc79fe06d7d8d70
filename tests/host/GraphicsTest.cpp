// The drawing layer: bitmaps and images, the graphics state stack, paths,
// painting, blend modes, images drawn upright and shadings, checked at
// probe pixels. Expected values are worked out by hand from the geometry
// and the blend formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

#include "host/BitmapRenew.h"
#include "host/Graphics.h"

using host::BlendMode;
using host::Bitmap;
using host::BitmapStorageBytes;
using host::FillRule;
using host::GraphicsContext;
using host::Image;
using host::Path;
using host::Pixel8;
using host::PixelLayout;
using host::Point;
using host::Rect;
using host::RenewBitmap;
using host::RGBA;

namespace {

constexpr RGBA kWhite{1, 1, 1, 1};
constexpr RGBA kBlack{0, 0, 0, 1};
constexpr RGBA kRed{1, 0, 0, 1};
constexpr RGBA kBlue{0, 0, 1, 1};

std::unique_ptr<Bitmap> WhiteBitmap(int w, int h, PixelLayout layout = PixelLayout::kOpaqueRGB) {
  auto b = Bitmap::Create(w, h, layout);
  b->Fill(kWhite);
  return b;
}

bool IsColour(Pixel8 p, int r, int g, int b, int tolerance = 1) {
  return std::abs(p.red - r) <= tolerance && std::abs(p.green - g) <= tolerance && std::abs(p.blue - b) <= tolerance;
}

// Device rows are counted from the top.
Pixel8 At(const Bitmap& b, int x, int rowFromTop) { return b.ReadPixel(x, rowFromTop); }

}  // namespace

TEST(Bitmap, CreatingWrappingFillingAndSnapshots) {
  EXPECT_EQ(Bitmap::Create(0, 5, PixelLayout::kOpaqueRGB), nullptr);
  EXPECT_EQ(Bitmap::Create(5, 40000, PixelLayout::kOpaqueRGB), nullptr);
  auto b = Bitmap::Create(3, 2, PixelLayout::kPremultipliedARGB);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ReadPixel(0, 0).alpha, 0) << "a new bitmap is transparent";
  b->Fill(RGBA{1, 0, 0, 0.5});
  const Pixel8 p = b->ReadPixel(2, 1);
  EXPECT_EQ(p.alpha, 128);
  EXPECT_TRUE(IsColour(p, 255, 0, 0));
  EXPECT_EQ(b->ReadPixel(3, 0).alpha, 0) << "outside reads transparent";

  const Image before = b->Snapshot();
  b->Fill(kBlue);
  EXPECT_TRUE(IsColour(before.ReadPixel(0, 0), 255, 0, 0)) << "a snapshot keeps its pixels";
  EXPECT_EQ(before.GetWidth(), 3);
  EXPECT_FALSE(before.IsOpaque());

  // Caller's memory: rows of at least the minimum stride, in multiples of 4.
  std::vector<uint8_t> memory(8 * 4 * 2);
  EXPECT_EQ(Bitmap::MinimumStride(8, PixelLayout::kOpaqueRGB), 32);
  EXPECT_EQ(Bitmap::Wrap(memory.data(), 8, 2, 30, PixelLayout::kOpaqueRGB), nullptr);
  EXPECT_EQ(Bitmap::Wrap(memory.data(), 5, 2, 30, PixelLayout::kAlpha8), nullptr) << "stride not a multiple of 4";
  auto wrapped = Bitmap::Wrap(memory.data(), 8, 2, 32, PixelLayout::kOpaqueRGB);
  ASSERT_NE(wrapped, nullptr);
  {
    GraphicsContext g(*wrapped);
    g.SetFillColor(kRed);
    g.FillRect(Rect{0, 0, 8, 2});
  }
  uint32_t word;
  std::memcpy(&word, memory.data(), 4);
  EXPECT_EQ(word & 0xFFFFFF, 0xFF0000u) << "native-endian 0xXXRRGGBB";
}

// A bitmap renewed at other sides over its memory is a new bitmap of those
// sides: stride, every byte zero, and a drawing lands byte for byte as on a
// bitmap made for it; rows the memory cannot hold are refused with the
// bitmap unchanged.
TEST(Bitmap, RenewingGivesANewBitmapOverTheSameMemory) {
  auto draw = [](Bitmap& b) {
    GraphicsContext g(b);
    g.SetStrokeColor(RGBA{0.2, 0.6, 1, 0.7});
    g.SetLineWidth(1.5);
    g.BeginPath();
    g.MoveTo(0.3, 0.7);
    g.LineTo(b.GetWidth() - 0.4, b.GetHeight() - 1.1);
    g.StrokePath();
    g.SetFillColor(RGBA{1, 0, 0, 0.5});
    g.FillRect(Rect{1, 1, 2, 2});
  };
  auto bytes = [](const Bitmap& b) {
    return std::vector<uint8_t>(b.GetData(), b.GetData() + size_t(b.GetStride()) * size_t(b.GetHeight()));
  };
  for (const PixelLayout layout : {PixelLayout::kPremultipliedARGB, PixelLayout::kOpaqueRGB, PixelLayout::kAlpha8}) {
    SCOPED_TRACE(int(layout));
    auto b = Bitmap::Create(13, 9, layout);
    ASSERT_NE(b, nullptr);
    const int64_t storage = BitmapStorageBytes(*b);
    EXPECT_EQ(storage, int64_t(b->GetStride()) * 9);
    const uint8_t* memory = b->GetData();
    for (const auto& [w, h] : std::initializer_list<std::pair<int, int>>{{13, 9}, {5, 7}, {3, 2}, {11, 9}, {13, 9}}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      draw(*b);
      ASSERT_TRUE(RenewBitmap(&b, w, h));
      auto fresh = Bitmap::Create(w, h, layout);
      EXPECT_EQ(b->GetData(), memory);
      EXPECT_EQ(b->GetWidth(), w);
      EXPECT_EQ(b->GetHeight(), h);
      EXPECT_EQ(b->GetStride(), fresh->GetStride());
      EXPECT_EQ(bytes(*b), bytes(*fresh));
      draw(*b);
      draw(*fresh);
      EXPECT_EQ(bytes(*b), bytes(*fresh));
      const Image renewed = b->Snapshot(), made = fresh->Snapshot();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const Pixel8 p = renewed.ReadPixel(x, y), q = made.ReadPixel(x, y);
          EXPECT_TRUE(p.red == q.red && p.green == q.green && p.blue == q.blue && p.alpha == q.alpha) << x << "," << y << " " << int(p.red) << " " << int(p.green) << " " << int(p.blue) << " " << int(p.alpha) << " vs " << int(q.red) << " " << int(q.green) << " " << int(q.blue) << " " << int(q.alpha);
        }
    }
    const std::vector<uint8_t> before = bytes(*b);
    EXPECT_FALSE(RenewBitmap(&b, 17, 9));
    EXPECT_FALSE(RenewBitmap(&b, 0, 3));
    EXPECT_EQ(b->GetWidth(), 13);
    EXPECT_EQ(bytes(*b), before);
    EXPECT_EQ(BitmapStorageBytes(*b), storage);
  }
  // Over the caller's memory: its rows stay in it.
  std::vector<uint8_t> memory(64, 0x77);
  auto wrapped = Bitmap::Wrap(memory.data(), 2, 2, 8, PixelLayout::kOpaqueRGB);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(BitmapStorageBytes(*wrapped), 16);
  EXPECT_FALSE(RenewBitmap(&wrapped, 3, 2));
  ASSERT_TRUE(RenewBitmap(&wrapped, 1, 3));
  EXPECT_EQ(wrapped->GetData(), memory.data());
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 13),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x77}));
}

TEST(GraphicsContext, YUpAndYDownUserSpaces) {
  auto b = WhiteBitmap(20, 20);
  {
    GraphicsContext up(*b);
    EXPECT_TRUE(up.IsUserSpaceYUp());
    up.SetFillColor(kRed);
    up.FillRect(Rect{0, 0, 10, 5});  // bottom left on the device
  }
  EXPECT_TRUE(IsColour(At(*b, 2, 19), 255, 0, 0));
  EXPECT_TRUE(IsColour(At(*b, 2, 15), 255, 0, 0));
  EXPECT_TRUE(IsColour(At(*b, 2, 14), 255, 255, 255));
  EXPECT_TRUE(IsColour(At(*b, 12, 19), 255, 255, 255));
  {
    GraphicsContext down(*b, false);
    EXPECT_FALSE(down.IsUserSpaceYUp());
    down.SetFillColor(kBlue);
    down.FillRect(Rect{0, 0, 10, 5});  // top left
  }
  EXPECT_TRUE(IsColour(At(*b, 2, 0), 0, 0, 255));
  EXPECT_TRUE(IsColour(At(*b, 2, 5), 255, 255, 255));
}

TEST(GraphicsContext, StateStackKeepsColoursLinesAndTransform) {
  auto b = WhiteBitmap(10, 10);
  GraphicsContext g(*b);
  g.RestoreGState();  // nothing saved: nothing happens
  EXPECT_EQ(g.GetGStateDepth(), 0);
  g.SetFillColor(kRed);
  g.SetLineWidth(3);
  g.SaveGState();
  g.SetFillColor(kBlue);
  g.SetAlpha(0.5);
  g.SetBlendMode(BlendMode::kMultiply);
  g.SetLineWidth(7);
  g.TranslateCTM(5, 5);
  g.MoveTo(1, 1);  // the path is not part of the state
  EXPECT_EQ(g.GetGStateDepth(), 1);
  g.RestoreGState();
  EXPECT_EQ(g.GetFillColor().red, 1);
  EXPECT_EQ(g.GetFillColor().blue, 0);
  EXPECT_EQ(g.GetAlpha(), 1);
  EXPECT_EQ(g.GetBlendMode(), BlendMode::kNormal);
  EXPECT_EQ(g.GetLineWidth(), 3);
  EXPECT_EQ(g.GetCTM(), (host::AffineTransform{1, 0, 0, -1, 0, 10}));
  ASSERT_TRUE(g.GetPathCurrentPoint().has_value());
  EXPECT_NEAR(g.GetPathCurrentPoint()->x, 6, 1e-9) << "the point stays where it was put";
  EXPECT_NEAR(g.GetPathCurrentPoint()->y, 6, 1e-9);

  // A colour in another space is shown in device RGB.
  g.SetFillColor(host::PlatformColor::DeviceCMYK(0, 1, 1, 0, 1));
  EXPECT_EQ(g.GetFillColor().red, 1);
  EXPECT_EQ(g.GetFillColor().green, 0);
}

TEST(GraphicsContext, FillRulesClipsAlphaAndClearing) {
  auto b = WhiteBitmap(40, 40);
  GraphicsContext g(*b, false);
  // A ring: two squares, even-odd leaves the middle.
  g.AddRect(Rect{0, 0, 30, 30});
  g.AddRect(Rect{10, 10, 10, 10});
  g.SetFillColor(kBlack);
  g.FillPath(FillRule::kEvenOdd);
  EXPECT_TRUE(g.IsPathEmpty()) << "painting consumes the path";
  EXPECT_TRUE(IsColour(At(*b, 5, 5), 0, 0, 0));
  EXPECT_TRUE(IsColour(At(*b, 15, 15), 255, 255, 255));

  // Half-transparent black over white is mid grey; the clip keeps it inside.
  g.SaveGState();
  g.ClipToRect(Rect{30, 0, 5, 40});
  g.SetAlpha(0.5);
  g.FillRect(Rect{0, 0, 40, 40});
  g.RestoreGState();
  EXPECT_TRUE(IsColour(At(*b, 32, 35), 128, 128, 128));
  EXPECT_TRUE(IsColour(At(*b, 37, 35), 255, 255, 255));

  g.SetBlendMode(BlendMode::kMultiply);
  g.ClearRect(Rect{0, 0, 5, 5});
  EXPECT_TRUE(IsColour(At(*b, 2, 2), 0, 0, 0)) << "cleared whatever the blend mode (black when opaque)";
}

TEST(GraphicsContext, StrokesWithWidthCapsAndDashes) {
  auto b = WhiteBitmap(40, 20);
  GraphicsContext g(*b, false);
  g.SetStrokeColor(kBlack);
  g.SetShouldAntialias(false);
  g.SetLineWidth(4);
  const double dash[2] = {4, 4};
  g.SetLineDash(0, dash, 2);
  g.MoveTo(0, 10);
  g.LineTo(40, 10);
  g.StrokePath();
  EXPECT_TRUE(IsColour(At(*b, 2, 10), 0, 0, 0));
  EXPECT_TRUE(IsColour(At(*b, 6, 10), 255, 255, 255)) << "a gap";
  EXPECT_TRUE(IsColour(At(*b, 10, 9), 0, 0, 0));
  EXPECT_TRUE(IsColour(At(*b, 10, 13), 255, 255, 255)) << "outside the 4-wide line";
  // Only zeros in the pattern: solid.
  const double zeros[2] = {0, 0};
  g.SetLineDash(0, zeros, 2);
  g.SetLineCap(host::LineCap::kSquare);
  g.MoveTo(10, 3);
  g.LineTo(30, 3);
  g.StrokePath();
  EXPECT_TRUE(IsColour(At(*b, 20, 3), 0, 0, 0));
  EXPECT_TRUE(IsColour(At(*b, 9, 3), 0, 0, 0)) << "the square cap reaches beyond the end";
}

TEST(GraphicsContext, BlendModesIncludingPlusDarkerAndPlusLighter) {
  struct Case {
    BlendMode mode;
    double dest, source;
    int expected;  // grey level of the result
  };
  const Case cases[] = {
      {BlendMode::kNormal, 0.8, 0.5, 128},
      {BlendMode::kMultiply, 0.8, 0.5, 102},
      {BlendMode::kDarken, 0.8, 0.5, 128},
      {BlendMode::kPlusDarker, 0.8, 0.5, 77},   // 0.8 + 0.5 - 1 = 0.3
      {BlendMode::kPlusDarker, 0.2, 0.5, 0},    // below 0
      {BlendMode::kPlusLighter, 0.3, 0.5, 204}, // 0.8
  };
  for (const Case& c : cases) {
    for (PixelLayout layout : {PixelLayout::kOpaqueRGB, PixelLayout::kPremultipliedARGB}) {
      auto b = Bitmap::Create(8, 8, layout);
      b->Fill(RGBA{c.dest, c.dest, c.dest, 1});
      GraphicsContext g(*b);
      g.SetBlendMode(c.mode);
      g.SetFillColor(RGBA{c.source, c.source, c.source, 1});
      g.FillRect(Rect{0, 0, 4, 8});
      g.Flush();
      EXPECT_TRUE(IsColour(b->ReadPixel(1, 1), c.expected, c.expected, c.expected, 2))
          << int(c.mode) << ": " << int(b->ReadPixel(1, 1).red);
      EXPECT_EQ(b->ReadPixel(1, 1).alpha, 255);
      const int untouched = int(std::lround(c.dest * 255));
      EXPECT_TRUE(IsColour(b->ReadPixel(6, 1), untouched, untouched, untouched)) << "outside the fill";
    }
  }
  // Plus-darker with a half-covering source mixes with the destination: a
  // 0.5 grey at alpha 0.5 over 0.8 gives 0.5 x 0.8 + 0.5 x 0.3 = 0.55.
  auto b = Bitmap::Create(4, 4, PixelLayout::kOpaqueRGB);
  b->Fill(RGBA{0.8, 0.8, 0.8, 1});
  GraphicsContext g(*b);
  g.SetBlendMode(BlendMode::kPlusDarker);
  g.SetFillColor(RGBA{0.5, 0.5, 0.5, 0.5});
  g.FillRect(Rect{0, 0, 4, 4});
  g.Flush();
  EXPECT_TRUE(IsColour(b->ReadPixel(1, 1), 140, 140, 140, 2)) << int(b->ReadPixel(1, 1).red);
}

TEST(GraphicsContext, PlusDarkerOfAnImageOverAnOpaqueTargetIsTheFormulaPerPixel) {
  // Premultiplied source words of every kind (alpha 0 and 255 among them)
  // over random opaque pixels, 37 columns so that rows end off the groups
  // of four: each result is r = s (1 - da) + d (1 - sa) + max(0, s da + d sa
  // - sa da) in 255ths with da = 255, rounded to a byte.
  constexpr int kW = 37, kH = 48;
  uint32_t seed = 11;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto source = Bitmap::Create(kW, kH, PixelLayout::kPremultipliedARGB);
  auto target = Bitmap::Create(kW, kH, PixelLayout::kOpaqueRGB);
  ASSERT_TRUE(source && target);
  for (int y = 0; y < kH; ++y) {
    auto* sw = reinterpret_cast<uint32_t*>(source->GetData() + size_t(y) * size_t(source->GetStride()));
    auto* tw = reinterpret_cast<uint32_t*>(target->GetData() + size_t(y) * size_t(target->GetStride()));
    for (int x = 0; x < kW; ++x) {
      const uint32_t k = next(10);
      const uint32_t sa = k == 0 ? 0 : k == 1 ? 255 : next(256);
      sw[x] = sa << 24 | next(sa + 1) << 16 | next(sa + 1) << 8 | next(sa + 1);
      tw[x] = 0xFF000000u | next(256) << 16 | next(256) << 8 | next(256);
    }
  }
  source->MarkDirty();
  target->MarkDirty();
  std::vector<uint32_t> before(size_t(kW) * kH);
  for (int y = 0; y < kH; ++y)
    std::memcpy(&before[size_t(y) * kW], target->GetData() + size_t(y) * size_t(target->GetStride()), 4 * kW);
  const Image image = source->Snapshot();
  {
    GraphicsContext g(*target);
    g.SetInterpolationQuality(host::InterpolationQuality::kNone);
    g.SetBlendMode(BlendMode::kPlusDarker);
    g.DrawImage(image, Rect{0, 0, double(kW), double(kH)});
    g.Flush();
  }
  for (int y = 0; y < kH; ++y) {
    const auto* sw = reinterpret_cast<const uint32_t*>(source->GetData() + size_t(y) * size_t(source->GetStride()));
    const auto* tw = reinterpret_cast<const uint32_t*>(target->GetData() + size_t(y) * size_t(target->GetStride()));
    for (int x = 0; x < kW; ++x) {
      const uint32_t sp = sw[x], dp = before[size_t(y) * kW + x];
      const int sa = int(sp >> 24), da = 255;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int s = int(sp >> shift & 0xFF), d = int(dp >> shift & 0xFF);
        int expected = d;
        if (sa != 0) {
          const int n = s * (255 - da) + d * (255 - sa) + std::max(0, s * da + d * sa - sa * da);
          expected = std::min(255, int(std::floor((n + 127) / 255.0)));
        }
        ASSERT_EQ(int(tw[x] >> shift & 0xFF), expected) << "x " << x << " y " << y << " shift " << shift;
      }
    }
  }
}

TEST(GraphicsContext, ImagesAppearUprightInBothUserSpaces) {
  // Top row red, bottom row blue.
  const uint8_t rgba[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  const Image image = Image::FromRGBA(rgba, 2, 2, 8);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image.IsOpaque());
  for (bool yUp : {true, false}) {
    auto b = WhiteBitmap(20, 20);
    GraphicsContext g(*b, yUp);
    g.SetInterpolationQuality(host::InterpolationQuality::kNone);
    g.DrawImage(image, Rect{0, 0, 20, 20});
    g.Flush();
    EXPECT_TRUE(IsColour(At(*b, 10, 2), 255, 0, 0)) << "y-up " << yUp;
    EXPECT_TRUE(IsColour(At(*b, 10, 17), 0, 0, 255)) << "y-up " << yUp;
  }
  // Scaled into part of the bitmap, with the global alpha.
  auto b = WhiteBitmap(20, 20);
  GraphicsContext g(*b, false);
  g.SetInterpolationQuality(host::InterpolationQuality::kNone);
  g.SetAlpha(0.5);
  g.DrawImage(image, Rect{10, 10, 10, 10});
  g.Flush();
  EXPECT_TRUE(IsColour(At(*b, 5, 5), 255, 255, 255));
  EXPECT_TRUE(IsColour(At(*b, 15, 12), 255, 128, 128));
}

TEST(GraphicsContext, AxialAndRadialShadingsAtProbePixels) {
  // Black to white, sampled at its two ends and interpolated between them.
  auto ramp = std::make_shared<host::ShadingFunction>(
      nullptr, [](void*, double t, double* out) { out[0] = out[1] = out[2] = t, out[3] = 1; }, nullptr, 2);
  auto b = WhiteBitmap(100, 10);
  {
    GraphicsContext g(*b);
    g.SetFillColor(kRed);
    g.FillRect(Rect{0, 0, 100, 10});
    g.DrawShading(host::Shading::Axial(host::PlatformColorSpace::DeviceRGB(), Point{20, 5}, Point{80, 5}, ramp,
                                       false, true));
  }
  EXPECT_TRUE(IsColour(At(*b, 10, 5), 255, 0, 0)) << "the start does not extend";
  EXPECT_TRUE(IsColour(At(*b, 50, 5), 128, 128, 128, 3));
  EXPECT_TRUE(IsColour(At(*b, 90, 5), 255, 255, 255)) << "the end extends";

  auto c = WhiteBitmap(41, 41);
  {
    GraphicsContext g(*c);
    g.DrawShading(host::Shading::Radial(host::PlatformColorSpace::DeviceRGB(), Point{20.5, 20.5}, 0,
                                        Point{20.5, 20.5}, 20, ramp, false, false));
  }
  EXPECT_TRUE(IsColour(At(*c, 20, 20), 0, 0, 0, 12)) << "the centre";
  EXPECT_TRUE(IsColour(At(*c, 30, 20), 128, 128, 128, 8)) << "half the radius";

  // The release procedure runs when the last holder lets go.
  static int released = 0;
  {
    auto f = std::make_shared<host::ShadingFunction>(
        nullptr, [](void*, double, double* out) { out[3] = 1; }, [](void*) { ++released; });
    const host::Shading s = host::Shading::Axial(host::PlatformColorSpace::DeviceGray(), Point{}, Point{1, 0}, f,
                                                 true, true);
    f.reset();
    EXPECT_EQ(released, 0);
  }
  EXPECT_EQ(released, 1);
}

// A context's path and a Path are built by the same shapes: an arc after a
// line from the current point (a move without one), a tangent arc, an
// ellipse on a subpath of its own; the context's copy of its path is the
// Path's, to the drawing library's 1/256 of a pixel, less the lines of no
// length that the drawing library leaves out (the tangent arc's line to its
// start, then the arc's own line there) and the move it records after a
// close.
TEST(Path, AContextBuildsThePathsShapesFromItsCurrentPoint) {
  auto build = [](auto& target) {
    target.AddArc(10, 10, 4, 0, std::numbers::pi / 2, false);  // no current point: a move to (14, 10)
    target.MoveTo(2, 3);
    target.AddArc(20, 20, 8, 0, std::numbers::pi, false);  // a line from (2, 3) to (28, 20)
    target.AddArcToPoint(40, 0, 40, 30, 6);
    target.AddEllipseInRect(Rect{50, 50, 20, 10});
  };
  Path expected;
  build(expected);
  auto b = WhiteBitmap(80, 80);
  GraphicsContext g(*b);
  g.BeginPath();
  build(g);
  const Path copy = g.CopyPath();
  std::vector<Path::Element> want;
  for (const Path::Element& e : expected.GetElements()) {
    const Point* end = want.empty() || want.back().op == Path::Op::kClose
                           ? nullptr
                           : &want.back().points[want.back().op == Path::Op::kCurveTo ? 2 : 0];
    const bool noLength = e.op == Path::Op::kLineTo && end != nullptr &&
                          std::hypot(end->x - e.points[0].x, end->y - e.points[0].y) < 1.0 / 256;
    if (!noLength) want.push_back(e);
  }
  // (The drawing library's copy moves to the subpath's start after a close.)
  std::vector<Path::Element> got;
  for (const Path::Element& e : copy.GetElements())
    if (!(e.op == Path::Op::kMoveTo && !got.empty() && got.back().op == Path::Op::kClose)) got.push_back(e);
  ASSERT_EQ(got.size(), want.size());
  ASSERT_GE(want.size(), 4u);
  EXPECT_EQ(want[0].op, Path::Op::kMoveTo);
  EXPECT_NEAR(want[0].points[0].x, 14, 1e-12);
  EXPECT_EQ(want[3].op, Path::Op::kLineTo);
  EXPECT_NEAR(want[3].points[0].x, 28, 1e-12);
  EXPECT_NEAR(want[3].points[0].y, 20, 1e-12);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].op, want[i].op) << i;
    const int n = want[i].op == Path::Op::kCurveTo ? 3 : want[i].op == Path::Op::kClose ? 0 : 1;
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(got[i].points[k].x, want[i].points[k].x, 1.0 / 256) << i << " " << k;
      EXPECT_NEAR(got[i].points[k].y, want[i].points[k].y, 1.0 / 256) << i << " " << k;
    }
  }
}

TEST(Path, TangentArcsArcsAndBounds) {
  Path p;
  p.MoveTo(0, 0);
  p.AddArcToPoint(10, 0, 10, 10, 5);
  // A line to the first tangent point (5, 0), then a quarter circle around
  // (5, 5) ending at (10, 5).
  ASSERT_GE(p.GetElements().size(), 3u);
  EXPECT_EQ(p.GetElements()[1].op, Path::Op::kLineTo);
  EXPECT_NEAR(p.GetElements()[1].points[0].x, 5, 1e-9);
  ASSERT_TRUE(p.GetCurrentPoint().has_value());
  EXPECT_NEAR(p.GetCurrentPoint()->x, 10, 1e-9);
  EXPECT_NEAR(p.GetCurrentPoint()->y, 5, 1e-9);
  // Points in line: a plain line to the corner.
  Path q;
  q.MoveTo(0, 0);
  q.AddArcToPoint(5, 0, 10, 0, 3);
  EXPECT_EQ(q.GetElements().back().op, Path::Op::kLineTo);
  EXPECT_NEAR(q.GetCurrentPoint()->x, 5, 1e-12);

  // A clockwise quarter from 90 to 0 degrees ends on the +x axis.
  Path arc;
  arc.AddArc(0, 0, 2, std::numbers::pi / 2, 0, true);
  EXPECT_NEAR(arc.GetCurrentPoint()->x, 2, 1e-12);
  EXPECT_NEAR(arc.GetCurrentPoint()->y, 0, 1e-12);
  EXPECT_EQ(arc.GetElements().size(), 2u) << "one move and one curve";
  // The midpoint of the Bezier quarter lies on the circle within 0.03 %.
  const Path::Element& e = arc.GetElements()[1];
  const double mx = (0 + 3 * e.points[0].x + 3 * e.points[1].x + e.points[2].x) / 8;
  const double my = (2 + 3 * e.points[0].y + 3 * e.points[1].y + e.points[2].y) / 8;
  EXPECT_NEAR(std::hypot(mx, my), 2, 2 * 3e-4);

  Path box;
  EXPECT_TRUE(box.GetBoundingBox().IsEmpty());
  box.MoveTo(1, 2);
  box.CurveTo(5, -3, 7, 9, 3, 4);
  box.Close();
  const Rect r = box.GetBoundingBox();
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, -3);
  EXPECT_EQ(r.width, 6);
  EXPECT_EQ(r.height, 12);
  EXPECT_EQ(box.GetCurrentPoint()->x, 1) << "after a close, the start of the subpath";
}

// An image group draws its plain fills once into a premultiplied bitmap and
// takes the grey picture from its colour and the transparency from its
// alpha, in place of an opaque drawing over white and a coverage drawing:
// without anti-aliasing, opaque fills must cover the same pixels in all
// three layouts, and leave the same colour where they do. Paths of every
// kind the group meets: curves crossing themselves, slivers thinner than a
// pixel, rosettes and stars at sub-pixel offsets, both fill rules, two
// flatnesses, several overlapping fills.
TEST(GraphicsContext, FillsWithoutAntialiasingCoverTheSamePixelsInEveryLayout) {
  constexpr int kW = 97, kH = 73;
  uint64_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return double(seed >> 11) / double(uint64_t(1) << 53);
  };
  auto addPath = [&](GraphicsContext& g, int kind) {
    g.BeginPath();
    if (kind == 0) {
      g.MoveTo(random() * kW, random() * kH);
      for (int i = 0, n = 2 + int(random() * 6); i < n; ++i)
        g.CurveTo(random() * kW, random() * kH, random() * kW, random() * kH, random() * kW, random() * kH);
    } else if (kind == 1) {
      const double x = random() * kW, y = random() * kH, dx = (random() - 0.5) * kW,
                   dy = (random() - 0.5) * kH;
      const double t = random() * 0.8;
      g.MoveTo(x, y);
      g.LineTo(x + dx, y + dy);
      g.LineTo(x + dx + t, y + dy + 0.3 * t);
      g.LineTo(x + t, y + 0.3 * t);
    } else if (kind == 2) {
      const double cx = kW / 2.0 + random(), cy = kH / 2.0 + random(), r = random() * kH / 2,
                   depth = random() * 8;
      const int lobes = 1 + int(random() * 9);
      for (int i = 0; i < 96; ++i) {
        const double a = 2 * std::numbers::pi * i / 96, radius = r + depth * std::cos(lobes * a);
        i == 0 ? g.MoveTo(cx + radius * std::cos(a), cy + radius * std::sin(a))
               : g.LineTo(cx + radius * std::cos(a), cy + radius * std::sin(a));
      }
    } else {
      const double cx = random() * kW, cy = random() * kH, r = random() * 30;
      const int points = 5 + 2 * int(random() * 4);
      for (int i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * (i * 2 % points) / points;
        i == 0 ? g.MoveTo(cx + r * std::cos(a), cy + r * std::sin(a))
               : g.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
      }
    }
    g.ClosePath();
  };

  int covered = 0, untouched = 0;
  for (int trial = 0; trial < 240; ++trial) {
    auto coverage = Bitmap::Create(kW, kH, PixelLayout::kAlpha8);
    auto premultiplied = Bitmap::Create(kW, kH, PixelLayout::kPremultipliedARGB);
    auto opaque = WhiteBitmap(kW, kH);
    const FillRule rule = trial % 3 == 0 ? FillRule::kEvenOdd : FillRule::kWinding;
    const double flatness = trial % 5 == 0 ? 0.6 : 0;
    const int fills = 1 + trial % 3;
    std::vector<RGBA> colours;
    for (int f = 0; f < fills; ++f) colours.push_back(RGBA{random(), random(), random(), 1});
    const uint64_t pathSeed = seed;
    for (Bitmap* b : {coverage.get(), premultiplied.get(), opaque.get()}) {
      seed = pathSeed;
      GraphicsContext g(*b);
      g.SetShouldAntialias(false);
      g.SetFlatness(flatness);
      g.TranslateCTM((trial % 7) / 7.0, (trial % 11) / 11.0);
      for (int f = 0; f < fills; ++f) {
        addPath(g, (trial + f) % 4);
        g.SetFillColor(colours[size_t(f)]);
        g.FillPath(rule);
      }
    }
    for (int y = 0; y < kH; ++y) {
      const uint8_t* c = coverage->GetData() + int64_t(y) * coverage->GetStride();
      const auto* p = reinterpret_cast<const uint32_t*>(premultiplied->GetData() +
                                                        int64_t(y) * premultiplied->GetStride());
      const auto* o = reinterpret_cast<const uint32_t*>(opaque->GetData() + int64_t(y) * opaque->GetStride());
      for (int x = 0; x < kW; ++x) {
        const uint32_t alpha = p[x] >> 24;
        ASSERT_EQ(alpha, c[x]) << "trial " << trial << " at " << x << ", " << y;
        ASSERT_TRUE(alpha == 0 || alpha == 255) << trial;
        ASSERT_EQ(alpha == 0 ? 0xFFFFFFu : p[x] & 0xFFFFFFu, o[x] & 0xFFFFFFu)
            << "trial " << trial << " at " << x << ", " << y;
        ++(alpha == 0 ? untouched : covered);
      }
    }
  }
  // Both kinds of pixel were met in numbers.
  EXPECT_GT(covered, 100000);
  EXPECT_GT(untouched, 100000);
}
