// Kept pictures of repeated drawings (the chasing arrows' frames) land
// exactly the pixels of drawing each time: compared
// byte for byte against direct drawing over a half-transparent striped
// background, on opaque and transparent targets, at scales 1 and 2, at
// whole and fractional positions, with one picture serving several places.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/Graphics.h"
#include "host/headless/HeadlessPlatform.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/ChasingArrows.h"
#include "widgets/KeptPicture.h"
#include "widgets/ShadedBarKept.h"

namespace {

struct Target {
  std::unique_ptr<host::Bitmap> bitmap;
  std::unique_ptr<host::GraphicsContext> context;
};

Target MakeTarget(host::PixelLayout layout, double scale, double dx, double dy) {
  Target t;
  t.bitmap = host::Bitmap::Create(int(200 * scale), int(160 * scale), layout);
  t.context = std::make_unique<host::GraphicsContext>(*t.bitmap);
  t.context->ScaleCTM(scale, scale);
  for (int i = 0; i < 32; ++i) {
    t.context->SetFillColor(host::RGBA{(i % 3) / 2.0, (i % 5) / 4.0, (i % 7) / 6.0, 0.5 + (i % 2) * 0.25});
    t.context->FillRect(host::Rect{0, i * 5.0, 200, 5});
  }
  t.context->TranslateCTM(dx, dy);
  return t;
}

bool SamePixels(Target& a, Target& b) {
  a.context->Flush();
  b.context->Flush();
  const size_t bytes = size_t(a.bitmap->GetStride()) * size_t(a.bitmap->GetHeight());
  return std::memcmp(a.bitmap->GetData(), b.bitmap->GetData(), bytes) == 0;
}

class KeptPictureTest : public ::testing::Test {
 protected:
  void SetUp() override { host::InstallPlatform(&platform); }
  void TearDown() override { host::InstallPlatform(nullptr); }
  host::headless::HeadlessPlatform platform;
};

// The places each drawing is repeated at: whole-unit shifts of a first place
// (one picture serves them), then a half and a quarter unit off it.
const std::vector<std::pair<double, double>> kShifts = {{0, 0}, {61, 0}, {0, 47}, {83, 71}, {0.5, 0}, {30.25, 0.75}};

TEST_F(KeptPictureTest, ChasingArrowsGiveTheDrawnPixels) {
  // Fitted rings of small squares (the layers list's thumbnails and the
  // cells pane's three preview sizes among them),
  // the small and the large ring; opaque colours through the picture, a
  // translucent one drawn directly.
  const double sides[] = {12, 16, 18, 24, 32, 40, 48, 50, 64};
  const host::RGBA colours[] = {{0, 0, 0, 1}, {0.8, 0.1, 0.2, 1}, {1, 1, 1, 1}, {0.8, 0.1, 0.2, 0.6}};
  int compared = 0;
  for (host::PixelLayout layout : {host::PixelLayout::kOpaqueRGB, host::PixelLayout::kPremultipliedARGB})
    for (double scale : {1.0, 2.0})
      for (const host::RGBA& colour : colours)
        for (double side : sides)
          for (int32_t frame = 0; frame < 8; ++frame) {
            Target direct = MakeTarget(layout, scale, 1, 4);
            Target kept = MakeTarget(layout, scale, 1, 4);
            for (const auto& [dx, dy] : kShifts) {
              const host::Rect rect{20 + dx, 10 + dy, side, side};
              direct.context->SetStrokeColor(colour);
              DrawChasingArrows(direct.context.get(), &rect, frame, kArrowsFit);
              DrawChasingArrowsKept(kept.context.get(), &rect, frame, kArrowsFit, colour);
            }
            ++compared;
            EXPECT_TRUE(SamePixels(direct, kept)) << "layout " << int(layout) << " scale " << scale << " alpha "
                                                  << colour.alpha << " side " << side << " frame " << frame;
          }
  EXPECT_EQ(compared, 2 * 2 * 4 * 9 * 8);
}

// Shaded bars of list rows and cells: every ramp direction and a plain
// fill, opaque and translucent colours, at whole, fractional and negative
// places, scales 1 and 2, against DrawShadedBar itself.
TEST_F(KeptPictureTest, ShadedBarsGiveTheDrawnPixels) {
  const host::Rect sizes[] = {{0, 0, 67, 79}, {0, 0, 120, 24}, {0, 0, 90, 57}, {0, 0, 5, 3}};
  const ThemeRGBA colours[] = {{0.62, 0.71, 0.9, 1}, {0.3, 0.5, 0.2, 0.55}};
  const std::pair<double, double> amounts[] = {{0.1, -0.2}, {-0.25, 0.3}, {0, 0.15}, {0, 0}};
  const std::vector<std::pair<double, double>> places = {{0, 0}, {61, 0}, {3, 47}, {0.5, 0}, {30.25, 0.75},
                                                          {-40, -13}, {-40.5, -13.25}};
  int compared = 0;
  for (host::PixelLayout layout : {host::PixelLayout::kOpaqueRGB, host::PixelLayout::kPremultipliedARGB})
    for (double scale : {1.0, 2.0})
      for (const ThemeRGBA& colour : colours)
        for (const auto& [start, end] : amounts)
          for (int direction = 0; direction < 6; ++direction) {
            Target direct = MakeTarget(layout, scale, 50, 60);
            Target kept = MakeTarget(layout, scale, 50, 60);
            for (const host::Rect& size : sizes)
              for (const auto& [dx, dy] : places) {
                const host::Rect rect{dx, dy, size.width, size.height};
                DrawShadedBar(direct.context.get(), &colour, direction, 0, start, end, rect);
                DrawShadedBarKept(kept.context.get(), &colour, direction, 0, start, end, rect);
              }
            ++compared;
            EXPECT_TRUE(SamePixels(direct, kept)) << "layout " << int(layout) << " scale " << scale << " alpha "
                                                  << colour.alpha << " amounts " << start << "," << end
                                                  << " direction " << direction;
          }
  EXPECT_EQ(compared, 2 * 2 * 2 * 4 * 6);
}

// Bars with their cell edges (opaque bars from the picture, translucent
// ones drawn), and the context left with the pen the edges leave.
TEST_F(KeptPictureTest, BarsWithEdgesGiveTheDrawnPixels) {
  const host::Rect sizes[] = {{0, 0, 67, 79}, {0, 0, 120, 24}, {0, 0, 2, 2}};
  const ThemeRGBA bases[] = {{0.62, 0.71, 0.9, 1}, {0.3, 0.5, 0.2, 0.55}};
  const ThemeRGBA light{1, 1, 1, 0.5}, dark{0, 0, 0, 0.35}, solid{0.2, 0.1, 0.6, 1};
  const ThemeRGBA* edgeSets[][4] = {{&light, &dark, &light, &dark}, {&solid, nullptr, &dark, nullptr}};
  const std::vector<std::pair<double, double>> places = {{0, 0}, {61, 0}, {3, 47}, {-40, -13}, {10.5, 3}};
  int compared = 0;
  for (host::PixelLayout layout : {host::PixelLayout::kOpaqueRGB, host::PixelLayout::kPremultipliedARGB})
    for (double scale : {1.0, 2.0})
      for (const ThemeRGBA& base : bases)
        for (const auto& edges : edgeSets)
          for (int direction : {0, 1, 2}) {
            Target direct = MakeTarget(layout, scale, 50, 60);
            Target kept = MakeTarget(layout, scale, 50, 60);
            for (const host::Rect& size : sizes)
              for (const auto& [dx, dy] : places) {
                const host::Rect rect{dx, dy, size.width, size.height};
                DrawShadedBar(direct.context.get(), &base, direction, 0, 0.12, -0.2, rect);
                StrokeCellEdges(edges[0], edges[1], edges[2], edges[3], direct.context.get(), false, rect, nullptr);
                DrawShadedBarWithEdgesKept(kept.context.get(), &base, direction, 0.12, -0.2, rect, edges[0], edges[1],
                                           edges[2], edges[3]);
                // The pen as left, drawn with.
                for (Target* t : {&direct, &kept}) {
                  t->context->BeginPath();
                  t->context->MoveTo(dx, dy + 0.5);
                  t->context->LineTo(dx + 7, dy + 0.5);
                  t->context->StrokePath();
                }
              }
            ++compared;
            EXPECT_TRUE(SamePixels(direct, kept)) << "layout " << int(layout) << " scale " << scale << " alpha "
                                                  << base.alpha << " direction " << direction;
          }
  EXPECT_EQ(compared, 2 * 2 * 2 * 2 * 3);
}

// Far down a long list (user places millions of units off, the device
// translation bringing them back on screen) the picture still lands the
// drawn pixels.
TEST_F(KeptPictureTest, FarPlacesGiveTheDrawnPixels) {
  const host::RGBA black{0, 0, 0, 1};
  const double offsets[] = {999999, 1000001, 2961234, 29612345};
  int compared = 0;
  for (double offset : offsets)
    for (double scale : {1.0, 2.0})
      for (double side : {12.0, 18.0, 24.0, 50.0})
        for (int32_t frame = 0; frame < 8; ++frame) {
          Target direct = MakeTarget(host::PixelLayout::kOpaqueRGB, scale, 1, -offset);
          Target kept = MakeTarget(host::PixelLayout::kOpaqueRGB, scale, 1, -offset);
          for (const auto& [dx, dy] : kShifts) {
            const host::Rect rect{20 + dx, offset + 10 + dy, side, side};
            direct.context->SetStrokeColor(black);
            DrawChasingArrows(direct.context.get(), &rect, frame, kArrowsFit);
            DrawChasingArrowsKept(kept.context.get(), &rect, frame, kArrowsFit, black);
          }
          ++compared;
          EXPECT_TRUE(SamePixels(direct, kept)) << "offset " << offset << " scale " << scale << " side " << side
                                                << " frame " << frame;
        }
  EXPECT_EQ(compared, 4 * 2 * 4 * 8);
  // And the far places are served by the picture, not drawn each time.
  KeptPictures pictures(8);
  int drawn = 0;
  Target far = MakeTarget(host::PixelLayout::kOpaqueRGB, 1, 0, -2961234);
  for (double y : {2961240.0, 2961300.0}) {
    const host::Rect r{10, y, 20, 20};
    pictures.Draw(far.context.get(), r, PictureKey().Add(r.width), [&](host::GraphicsContext* p) {
      ++drawn;
      p->SetFillColor(host::RGBA{0.2, 0.4, 0.6, 1});
      p->FillEllipseInRect(r);
    });
  }
  EXPECT_EQ(pictures.KeptCount(), 1u);
  EXPECT_EQ(drawn, 1);
}

// One picture per key and fraction of a device pixel; a context the picture
// cannot land on one to one (a scale of 1.5, a translucent context) draws
// directly and keeps nothing.
TEST_F(KeptPictureTest, PicturesAreSharedByPlacementFraction) {
  KeptPictures pictures(8);
  int drawn = 0;
  const auto draw = [&](host::GraphicsContext* c, const host::Rect& r) {
    pictures.Draw(c, r, PictureKey().Add(r.width).Add(r.height), [&](host::GraphicsContext* p) {
      ++drawn;
      p->SetFillColor(host::RGBA{0.2, 0.4, 0.6, 1});
      p->FillEllipseInRect(r);
    });
  };
  Target t = MakeTarget(host::PixelLayout::kOpaqueRGB, 1, 0, 0);
  draw(t.context.get(), {10, 10, 20, 20});
  draw(t.context.get(), {50, 70, 20, 20});
  draw(t.context.get(), {90, 30, 20, 20});
  EXPECT_EQ(pictures.KeptCount(), 1u);
  EXPECT_EQ(drawn, 1);
  draw(t.context.get(), {10.5, 10, 20, 20});
  draw(t.context.get(), {10, 10, 21, 20});
  EXPECT_EQ(pictures.KeptCount(), 3u);
  EXPECT_EQ(drawn, 3);

  Target odd = MakeTarget(host::PixelLayout::kOpaqueRGB, 1.5, 0, 0);
  draw(odd.context.get(), {10, 10, 20, 20});
  odd.context->SetAlpha(0.5);
  Target plain = MakeTarget(host::PixelLayout::kOpaqueRGB, 1, 0, 0);
  plain.context->SetAlpha(0.5);
  draw(plain.context.get(), {10, 10, 20, 20});
  EXPECT_EQ(pictures.KeptCount(), 3u);
  EXPECT_EQ(drawn, 5);
}

}  // namespace
