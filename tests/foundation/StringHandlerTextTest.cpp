// Texts measured and drawn as theme text, and the drawing and font
// services, under the tests' font configuration (DejaVu Sans only). The
// label theme font is 10 points; "tumtum" is 803 + 1298 + 1995 + 803 + 1298
// + 1995 = 8192 units of the font's 2048 to the em (summed by the Debian
// HarfBuzz shaping tool), 40 points wide. Ascender 1901, descender 483.
#include <gtest/gtest.h>

#include "foundation/AppServices.h"
#include "foundation/StringHandler.h"
#include "host/Graphics.h"
#include "host/Text.h"

namespace {

xCFStringHandler Text(const char* s) {
  xCFStringHandler h;
  h.SetCFString(s);
  return h;
}

host::ThemeTextInfo LabelInfo(int32_t flush) {
  host::ThemeTextInfo info;
  info.fontId = host::kThemeFontLabel;
  info.horizontalFlush = flush;
  return info;
}

}  // namespace

TEST(ThemeText, MeasuringWidthHeightBaselineAndTruncation) {
  const xCFStringHandler text = Text("tumtum");
  host::ThemeTextInfo info = LabelInfo(host::kTextFlushLeft);
  EXPECT_NEAR(text.MeasureWidth(&info), 1901.0 / 2048 * 10, 1.0 / 1024) << "the first baseline, not the width";

  bool truncated = true;
  double height = -1;
  EXPECT_NEAR(text.MeasureText(&info, &truncated, &height, 0), 40.0, 1.0 / 1024);
  EXPECT_FALSE(truncated);
  EXPECT_NEAR(height, 2384.0 / 2048 * 10, 1.0 / 1024);
  EXPECT_EQ(info.truncationPosition, host::kTruncateNone);

  // A positive width makes a truncation position of none the middle one.
  EXPECT_LE(text.MeasureText(&info, &truncated, &height, 30), 30.0);
  EXPECT_EQ(info.truncationPosition, host::kTruncateMiddle);
  EXPECT_TRUE(truncated);
  EXPECT_TRUE(info.truncationHappened);
  // A position already chosen stays; no width removes it.
  info.truncationPosition = host::kTruncateEnd;
  text.MeasureText(&info, nullptr, nullptr, 30);
  EXPECT_EQ(info.truncationPosition, host::kTruncateEnd);
  text.MeasureText(&info, nullptr, nullptr, -1);
  EXPECT_EQ(info.truncationPosition, host::kTruncateNone);
  EXPECT_FALSE(info.truncationHappened);

  // Nothing to measure: 0, and the outputs cleared.
  truncated = true;
  height = 5;
  EXPECT_EQ(Text("").MeasureText(&info, &truncated, &height, 50), 0);
  EXPECT_FALSE(truncated);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(text.MeasureText(nullptr, &truncated, &height, 50), 0);
  EXPECT_EQ(text.MeasureWidth(nullptr), 0);
}

TEST(ThemeText, DrawInBoxPlacesTheTextByItsFlush) {
  // Flush centre, x 10, width 100, text 40 wide: the box runs from 40 to 80.
  struct Case {
    int32_t flush;
    int boxLeft;
  };
  for (const Case c : {Case{host::kTextFlushCentre, 40}, Case{host::kTextFlushLeft, 10},
                       Case{host::kTextFlushRight, 70}}) {
    auto b = host::Bitmap::Create(120, 40, host::PixelLayout::kOpaqueRGB);
    b->Fill(host::RGBA{1, 1, 1, 1});
    host::GraphicsContext g(*b);  // y-up
    g.SetFillColor(host::RGBA{0, 0, 0, 1});
    host::ThemeTextInfo info = LabelInfo(c.flush);
    EXPECT_NEAR(Text("tumtum").DrawInBox(&g, &info, 10, 20, 100), 40.0, 1.0 / 1024);
    g.Flush();
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x)
        if (b->ReadPixel(x, y).red < 250) {  // any ink
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    // The ink of "t" starts 0.27 in, that of "m" ends 0.85 before the end:
    // in the first pixel column of the box and the last or the one before.
    EXPECT_EQ(left, c.boxLeft) << c.flush;
    EXPECT_GE(right, c.boxLeft + 38) << c.flush;
    EXPECT_LE(right, c.boxLeft + 39) << c.flush;
    // Centred on y 20 (20 from the device top): the box spans 14.18 ..
    // 25.82, the baseline lies at 23.46 and "t" reaches 7.02 above it.
    EXPECT_EQ(top, 16);
    EXPECT_EQ(bottom, 23);
  }
  host::ThemeTextInfo info = LabelInfo(host::kTextFlushLeft);
  EXPECT_EQ(Text("tumtum").DrawInBox(nullptr, &info, 0, 0, 100), 0);
}

TEST(DrawingServices, GraphicsStateAndFonts) {
  SaveGraphicsState(nullptr);
  RestoreGraphicsState(nullptr);
  auto b = host::Bitmap::Create(4, 4, host::PixelLayout::kOpaqueRGB);
  host::GraphicsContext g(*b);
  SaveGraphicsState(&g);
  g.SetLineWidth(9);
  EXPECT_EQ(g.GetGStateDepth(), 1);
  RestoreGraphicsState(&g);
  EXPECT_EQ(g.GetLineWidth(), 1);

  const xCFStringHandler helvetica = Text("Helvetica");
  host::Font font = MakeFontByName(&helvetica, 12);
  ASSERT_TRUE(font);
  xCFStringHandler name = Text("old");
  double size = -1;
  GetFontNameAndSize(&font, &name, &size);
  EXPECT_EQ(name.GetCFString().ToUTF8(), "Helvetica");
  EXPECT_EQ(size, 12);

  const xCFStringHandler unknown = Text("No Such Typeface 4711"), empty;
  EXPECT_FALSE(MakeFontByName(&unknown, 12));
  EXPECT_FALSE(MakeFontByName(&empty, 12));
  EXPECT_FALSE(MakeFontByName(nullptr, 12));
  EXPECT_FALSE(MakeFontByName(&helvetica, 0));
  const host::Font none;
  GetFontNameAndSize(&none, &name, &size);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(size, 0);
  GetFontNameAndSize(nullptr, &name, &size);
  EXPECT_EQ(size, 0);
}
