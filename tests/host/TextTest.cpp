// Text measuring and drawing, under the tests' font configuration (DejaVu
// Sans only; Sans and Helvetica aliased to it). Expected widths are the
// font's own advances (2048 units to the em) summed by the shaping tool of
// the Debian HarfBuzz package: "deep" is 1300 + 1260 + 1260 + 1300 = 5120
// units, 40 points at 16 points; "Hello" is 5191 units. Heights come from
// the font's horizontal header: ascender 1901, descender 483.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "host/ColorProfile.h"
#include "host/Graphics.h"
#include "host/Text.h"

using host::Font;
using host::TextMetrics;

namespace {

constexpr double kUnitsPerEm = 2048;
constexpr double kAscender = 1901, kDescender = 483;

// The columns and rows (from the top) holding ink darker than mid grey.
struct Ink {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Ink FindInk(const host::Bitmap& b) {
  Ink ink;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      if (b.ReadPixel(x, y).red < 128) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

}  // namespace

TEST(Text, WidthsHeightsAndBaselinesFollowTheFont) {
  const Font font("DejaVu Sans", 16);
  TextMetrics m;
  ASSERT_TRUE(host::MeasureText("deep", font, 0, host::kTruncateNone, 1, &m));
  EXPECT_NEAR(m.width, 40.0, 1.0 / 1024);
  EXPECT_NEAR(m.height, (kAscender + kDescender) / kUnitsPerEm * 16, 1.0 / 1024);
  EXPECT_NEAR(m.baseline, kAscender / kUnitsPerEm * 16, 1.0 / 1024);
  EXPECT_EQ(m.lines, 1);
  EXPECT_FALSE(m.truncated);

  ASSERT_TRUE(host::MeasureText("Hello", Font("Helvetica", 10), 0, host::kTruncateNone, 1, &m));
  EXPECT_NEAR(m.width, 5191 / kUnitsPerEm * 10, 1.0 / 1024) << "Helvetica is aliased to the test font";
  // Linear in the size.
  ASSERT_TRUE(host::MeasureText("Hello", Font("Sans", 30), 0, host::kTruncateNone, 1, &m));
  EXPECT_NEAR(m.width, 5191 / kUnitsPerEm * 30, 1.0 / 1024);

  EXPECT_FALSE(host::MeasureText("", font, 0, host::kTruncateNone, 1, &m));
  EXPECT_EQ(m.width, 0);
  EXPECT_FALSE(host::MeasureText("deep", Font("DejaVu Sans", 0), 0, host::kTruncateNone, 1, &m));
}

TEST(Text, WidthLimitsTruncateOrWrap) {
  const Font font("DejaVu Sans", 10);
  const char* longText = "A long layer name of many words";  // 34508 units: 168.5 at 10 points
  TextMetrics m;
  ASSERT_TRUE(host::MeasureText(longText, font, 100, host::kTruncateMiddle, 1, &m));
  EXPECT_TRUE(m.truncated);
  EXPECT_LE(m.width, 100.0);
  EXPECT_EQ(m.lines, 1);
  // Two lines of 100 hold it wrapped; two of 60 do not, so the second line
  // is shortened.
  ASSERT_TRUE(host::MeasureText(longText, font, 100, host::kTruncateEnd, 2, &m));
  EXPECT_EQ(m.lines, 2);
  EXPECT_FALSE(m.truncated);
  ASSERT_TRUE(host::MeasureText(longText, font, 60, host::kTruncateEnd, 2, &m));
  EXPECT_EQ(m.lines, 2);
  EXPECT_TRUE(m.truncated);
  EXPECT_LE(m.width, 60.0);
  // Wide enough: nothing happens.
  ASSERT_TRUE(host::MeasureText(longText, font, 200, host::kTruncateMiddle, 1, &m));
  EXPECT_FALSE(m.truncated);
  EXPECT_NEAR(m.width, 34508 / kUnitsPerEm * 10, 1.0 / 1024);
  // No truncation and one line: the text keeps its width (clipped when drawn).
  ASSERT_TRUE(host::MeasureText(longText, font, 100, host::kTruncateNone, 1, &m));
  EXPECT_FALSE(m.truncated);
  EXPECT_NEAR(m.width, 34508 / kUnitsPerEm * 10, 1.0 / 1024);
}

TEST(Text, FontsByNameAndTheThemeFontTable) {
  auto family = Font::ByName("DejaVu Sans", 12);
  ASSERT_TRUE(family.has_value());
  EXPECT_EQ(family->GetName(), "DejaVu Sans");
  EXPECT_EQ(family->GetSize(), 12);
  auto postscript = Font::ByName("DejaVuSans-Bold", 9);
  ASSERT_TRUE(postscript.has_value());
  EXPECT_EQ(postscript->GetName(), "DejaVuSans-Bold");
  EXPECT_EQ(postscript->GetFamily(), "DejaVu Sans");
  EXPECT_TRUE(postscript->IsBold());
  EXPECT_TRUE(Font::ByName("Helvetica", 12).has_value()) << "aliased by the configuration";
  EXPECT_FALSE(Font::ByName("No Such Typeface 4711", 12).has_value());
  EXPECT_FALSE(Font::ByName("", 12).has_value());
  EXPECT_FALSE(Font::ByName("DejaVu Sans", 0).has_value());
  EXPECT_FALSE(Font::ByName("DejaVu Sans", -3).has_value());

  EXPECT_EQ(host::GetThemeFont(host::kThemeFontSystem).GetSize(), host::kSystemFontSize);
  EXPECT_EQ(host::GetThemeFont(host::kThemeFontSmallSystem).GetSize(), host::kSmallSystemFontSize);
  EXPECT_EQ(host::GetThemeFont(host::kThemeFontMiniSystem).GetSize(), host::kMiniSystemFontSize);
  EXPECT_TRUE(host::GetThemeFont(host::kThemeFontEmphasizedSystem).IsBold());
  EXPECT_EQ(host::GetThemeFont(4711).GetSize(), host::kSmallSystemFontSize) << "unknown numbers: small system";
  // The label font is 10 points: "tumtum" (8192 units) is 40 wide.
  host::ThemeTextInfo info;
  info.fontId = host::kThemeFontLabel;
  TextMetrics m;
  ASSERT_TRUE(host::MeasureThemeText("tumtum", &info, 0, &m));
  EXPECT_NEAR(m.width, 40.0, 1.0 / 1024);
}

TEST(Text, DrawnUprightInTheBoxInBothUserSpaces) {
  const Font font("DejaVu Sans", 16);
  TextMetrics m;
  host::MeasureText("deep", font, 0, host::kTruncateNone, 1, &m);
  for (bool yUp : {true, false}) {
    auto b = host::Bitmap::Create(100, 40, host::PixelLayout::kOpaqueRGB);
    b->Fill(host::RGBA{1, 1, 1, 1});
    {
      host::GraphicsContext g(*b, yUp);
      // A box 60 wide, text centred in it; 10 down from the device top.
      const double top = 10;
      const host::Rect box{20, yUp ? 40 - top - m.height : top, 60, m.height};
      host::DrawText(g, "deep", font, 0, host::kTruncateNone, 1, box, host::kTextFlushCentre,
                     host::kTextFlushTop, host::RGBA{0, 0, 0, 1});
    }
    const Ink ink = FindInk(*b);
    // The text's 40 units start at 20 + (60 - 40) / 2 = 30; the glyphs' ink
    // lies within them.
    EXPECT_GE(ink.left, 30) << "y-up " << yUp;
    EXPECT_LE(ink.right, 70) << "y-up " << yUp;
    EXPECT_LE(ink.left, 32);
    EXPECT_GE(ink.right, 67);
    // Upright: the ascender of "d" near the top of the box (the baseline at
    // 10 + 14.85; "d" rises about 12 points above it), the descender of "p"
    // below the baseline.
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.top, 13) << "y-up " << yUp;
    EXPECT_GE(ink.bottom, 26) << "y-up " << yUp;
  }
}

// Kept layouts draw what DrawText draws, byte for byte: texts of several
// fonts, widths, truncations and flushes, in both user spaces, at scales 1
// and 2 and at a half-unit offset, one kept set serving every pass and
// each text drawn twice (the second from the kept layout).
// One kept layout per text serves every place it is drawn at, whole or
// fractional, drawing what DrawText draws there.
TEST(Text, KeptLayoutsServeEveryPlace) {
  const Font font("DejaVu Sans", 11);
  const char* texts[] = {"Curve", "R 40.0 x 30.0", "Layer 1234"};
  host::KeptTextLayouts kept(16);
  for (double scale : {1.0, 2.0})
    for (bool yUp : {true, false}) {
      auto direct = host::Bitmap::Create(int(300 * scale), int(300 * scale), host::PixelLayout::kOpaqueRGB);
      auto fromKept = host::Bitmap::Create(int(300 * scale), int(300 * scale), host::PixelLayout::kOpaqueRGB);
      direct->Fill(host::RGBA{1, 1, 1, 1});
      fromKept->Fill(host::RGBA{1, 1, 1, 1});
      {
        host::GraphicsContext d(*direct, yUp), k(*fromKept, yUp);
        for (host::GraphicsContext* g : {&d, &k}) {
          g->ScaleCTM(scale, scale);
          g->TranslateCTM(-1000, 7);  // places far from the origin too
        }
        int n = 0;
        for (double y : {0.0, 24.0, 57.0, 81.5, 130.25, 170.0, 230.75})
          for (double x : {1010.0, 1083.0, 1150.5, 1190.0})
            for (const char* text : texts) {
              const host::Rect box{x + (n % 3), y + 18 * (n % 2), 90, 16};
              ++n;
              host::DrawText(d, text, font, 90, host::kTruncateMiddle, 1, box, host::kTextFlushCentre,
                             host::kTextFlushMiddle, host::RGBA{0, 0, 0, 1});
              kept.Draw(k, text, font, 90, host::kTruncateMiddle, 1, box, host::kTextFlushCentre,
                        host::kTextFlushMiddle, host::RGBA{0, 0, 0, 1});
            }
      }
      const size_t bytes = size_t(direct->GetStride()) * size_t(direct->GetHeight());
      EXPECT_EQ(std::memcmp(direct->GetData(), fromKept->GetData(), bytes), 0) << "scale " << scale << " y up " << yUp;
    }
  EXPECT_EQ(kept.KeptCount(), 3u);
}

TEST(Text, KeptLayoutsDrawWhatDrawTextDraws) {
  struct Case {
    const char* text;
    Font font;
    double width;
    int32_t truncation, maxLines, horizontal, vertical;
  };
  const Case cases[] = {
      {"Layer 12", Font("DejaVu Sans", 11), 120, host::kTruncateNone, 1, host::kTextFlushLeft, host::kTextFlushMiddle},
      {"deep deep deep deep", Font("DejaVu Sans", 16), 70, host::kTruncateEnd, 1, host::kTextFlushLeft,
       host::kTextFlushTop},
      {"deep deep deep deep", Font("DejaVu Sans", 16), 70, host::kTruncateMiddle, 2, host::kTextFlushCentre,
       host::kTextFlushBottom},
      {"Hello", Font("DejaVu Sans", 13, true), 0, host::kTruncateNone, 1, host::kTextFlushRight,
       host::kTextFlushMiddle},
      {"Hello", Font("DejaVu Sans", 13, false, true), 90, host::kTruncateNone, 3, host::kTextFlushCentre,
       host::kTextFlushMiddle},
  };
  host::KeptTextLayouts kept(16);
  for (double scale : {1.0, 2.0, 1.0})
    for (double offset : {0.0, 0.5})
      for (bool yUp : {true, false}) {
        auto direct = host::Bitmap::Create(int(240 * scale), int(200 * scale), host::PixelLayout::kOpaqueRGB);
        auto fromKept = host::Bitmap::Create(int(240 * scale), int(200 * scale), host::PixelLayout::kOpaqueRGB);
        direct->Fill(host::RGBA{1, 1, 1, 1});
        fromKept->Fill(host::RGBA{1, 1, 1, 1});
        {
          host::GraphicsContext d(*direct, yUp), k(*fromKept, yUp);
          for (host::GraphicsContext* g : {&d, &k}) {
            g->ScaleCTM(scale, scale);
            g->TranslateCTM(offset, offset);
          }
          for (int pass = 0; pass < 2; ++pass) {
            double top = 4 + pass * 100;
            for (const Case& c : cases) {
              const host::Rect box{10, top, 200, 18};
              const host::RGBA colour{0.1 * pass, 0.2, 0.3, 1};
              host::DrawText(d, c.text, c.font, c.width, c.truncation, c.maxLines, box, c.horizontal, c.vertical,
                             colour);
              kept.Draw(k, c.text, c.font, c.width, c.truncation, c.maxLines, box, c.horizontal, c.vertical,
                        colour);
              top += 19;
            }
          }
        }
        const size_t bytes = size_t(direct->GetStride()) * size_t(direct->GetHeight());
        EXPECT_EQ(std::memcmp(direct->GetData(), fromKept->GetData(), bytes), 0)
            << "scale " << scale << " offset " << offset << " y-up " << yUp;
      }
  EXPECT_EQ(kept.KeptCount(), std::size(cases));
}

// Worker threads draw previews: each thread draws into its own bitmap with
// one shared picture, text and a shared colour transform, and all come out
// alike.
TEST(DrawingThreads, BitmapsTextAndTransformsOnWorkerThreads) {
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255, 255, 255, 255, 255};
  const host::Image shared = host::Image::FromRGBA(rgba, 2, 2, 8);
  auto transform = host::ColorTransform::Create(*host::ColorProfile::SRGB(), host::ColorEncoding::kRGBDouble,
                                                *host::ColorProfile::LabD50(), host::ColorEncoding::kLabDouble,
                                                host::RenderingIntent::kPerceptual, false, true);
  ASSERT_NE(transform, nullptr);
  constexpr int kThreads = 4;
  std::vector<std::vector<uint8_t>> results(kThreads);
  std::vector<double> widths(kThreads), lightness(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      auto b = host::Bitmap::Create(64, 32, host::PixelLayout::kOpaqueRGB);
      b->Fill(host::RGBA{1, 1, 1, 1});
      {
        host::GraphicsContext g(*b);
        g.DrawImage(shared, host::Rect{0, 0, 16, 16});
        g.SetFillColor(host::RGBA{0, 0, 0, 1});
        host::ThemeTextInfo info;
        g.SetStrokeColor(host::RGBA{0, 0, 1, 1});
        g.MoveTo(0, 0);
        g.LineTo(64, 32);
        g.StrokePath();
        host::DrawThemeText(g, "deep", &info, 0, host::Rect{20, 4, 40, 20});
      }
      results[i] = b->Snapshot().ToRGBA();
      TextMetrics m;
      host::MeasureText("Hello", Font("DejaVu Sans", 10), 0, host::kTruncateNone, 1, &m);
      widths[i] = m.width;
      const double grey[3] = {0.5, 0.5, 0.5};
      double lab[3];
      transform->Convert(grey, lab, 1);
      lightness[i] = lab[0];
    });
  for (std::thread& t : threads) t.join();
  for (int i = 1; i < kThreads; ++i) {
    EXPECT_EQ(results[i], results[0]);
    EXPECT_EQ(widths[i], widths[0]);
    EXPECT_EQ(lightness[i], lightness[0]);
  }
  EXPECT_NEAR(widths[0], 5191 / kUnitsPerEm * 10, 1.0 / 1024);
}
