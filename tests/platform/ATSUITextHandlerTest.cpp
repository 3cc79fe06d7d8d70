// The attributed-text handler: the font-code table and its trait rule, the
// colour spaces it keeps, and what it draws (probed in pixels) in y-up and
// y-down contexts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/StringHandler.h"
#include "host/Graphics.h"
#include "host/Text.h"
#include "platform/ATSUITextHandler.h"

namespace {

// The edges start inverted so that the first dark pixel replaces all four through min and max.
// With count at 0 they are still the starting values, so an edge means something after a check
// that count is above 0. Top, bottom, left and right are inclusive.
struct Ink {
  int count = 0;
  int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;  // device rows and columns
};

// Dark pixels of a white bitmap, in device rows from the top.
Ink InkOf(const host::Bitmap& b, int x0 = 0, int x1 = -1) {
  Ink ink;
  // A negative x1 stands for the full width. The columns run from x0 up to but not including x1.
  if (x1 < 0) x1 = b.GetWidth();
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = x0; x < x1; ++x) {
      const host::Pixel8 p = b.ReadPixel(x, y);
      // All three channels must be below half, so faint antialiased edges are left out, and so is
      // pure red or blue text.
      if (p.red < 128 && p.green < 128 && p.blue < 128) {
        ++ink.count;
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
    }
  return ink;
}

std::unique_ptr<host::Bitmap> WhiteBitmap(int w, int h) {
  auto b = host::Bitmap::Create(w, h, host::PixelLayout::kOpaqueRGB);
  b->Fill(host::RGBA{1, 1, 1, 1});
  return b;
}

// Reads the red channel alone, which is enough for black text on white but would miss red text.
int RowInk(const host::Bitmap& b, int y) {
  int n = 0;
  for (int x = 0; x < b.GetWidth(); ++x) n += b.ReadPixel(x, y).red < 128 ? 1 : 0;
  return n;
}

// A size of 0 or less picks the table's own size for the code, while a positive one overrides it:
// code 12 with 14 gives 14, code 1 with -3 gives the small system size. Codes with a system face
// have a null font name. Code 99 has no special entry here: it gets the system font at 10 with no
// trait, yet GetFontCode still returns 99.
TEST(ATSUITextHandler, FontCodesGiveTheTablesFaceSizeAndTrait) {
  struct Case {
    int32_t code;
    double size;
    bool helvetica;
    double wantSize;
    bool bold, italic;
  } cases[] = {
      {9, 0, true, 8, false, false},
      {0, 0, false, host::kSmallSystemFontSize, false, false},
      {1, -3, false, host::kSmallSystemFontSize, true, false},
      {2, 0, false, host::kMiniSystemFontSize, false, false},
      {12, 14, true, 14, true, false},
      {4, 0, true, 10, false, false},
      {6, 0, true, 10, false, true},
      {14, 0, true, host::kMiniSystemFontSize, false, true},
      {99, 0, false, 10, false, false},
  };
  for (const Case& c : cases) {
    XATSUITextHandler t;
    t.SetFontCode(c.code, c.size);
    SCOPED_TRACE(c.code);
    EXPECT_EQ(t.GetFontCode(), c.code);
    EXPECT_EQ(t.GetSize(), c.wantSize);
    EXPECT_EQ(t.GetFont().GetSize(), c.wantSize);
    EXPECT_EQ(t.GetFont().IsBold(), c.bold);
    EXPECT_EQ(t.GetFont().IsItalic(), c.italic);
    if (c.helvetica) {
      // Stops the test before the next line would dereference a null name.
      ASSERT_NE(t.GetFontName(), nullptr);
      EXPECT_EQ(t.GetFontName()->GetCFString().ToUTF8(), "Helvetica");
      EXPECT_EQ(t.GetFont().GetName(), "Helvetica");
    } else {
      EXPECT_EQ(t.GetFontName(), nullptr);
      EXPECT_EQ(t.GetFont().GetFamily(), host::kSystemFontFamily);
    }
  }
}

TEST(ATSUITextHandler, OneTraitBoldFirst) {
  XATSUITextHandler t;
  t.SetFontCode(5, 12);
  t.SetItalic(1);  // the code forces bold, which wins
  EXPECT_TRUE(t.GetFont().IsBold());
  EXPECT_FALSE(t.GetFont().IsItalic());
  EXPECT_EQ(t.GetSize(), 12);

  // Code 4 forces no trait, so the italic asked for next takes effect, unlike with code 5 above.
  t.SetFontCode(4, 12);
  t.SetItalic(1);
  EXPECT_FALSE(t.GetFont().IsBold());
  EXPECT_TRUE(t.GetFont().IsItalic());
  t.SetBold(1);  // the italic of the last call is not kept
  EXPECT_TRUE(t.GetFont().IsBold());
  EXPECT_FALSE(t.GetFont().IsItalic());
}

TEST(ATSUITextHandler, UnknownFontNameUsesTheSystemFontOfTheSize) {
  XATSUITextHandler t;
  xCFStringHandler name;
  name.SetCFString("No Such Face Anywhere");
  t.SetFontName(&name, 17);
  EXPECT_EQ(t.GetFontCode(), XATSUITextHandler::kFontCodeByName);
  EXPECT_EQ(t.GetFont().GetFamily(), host::kSystemFontFamily);
  EXPECT_EQ(t.GetFont().GetSize(), 17);

  // It still draws.
  t.SetTextCString("Hi");
  auto b = WhiteBitmap(80, 40);
  host::GraphicsContext gc(*b);
  t.Draw(&gc, 4, 10, 0);
  // The context is still alive here, so the drawing is flushed before the pixels are read; other
  // tests end the context's scope first.
  gc.Flush();
  EXPECT_GT(InkOf(*b).count, 0);

  name.SetCFString("DejaVu Sans");
  // Size 0 by name gives 10. This step needs the face to be installed, as a name that isn't found
  // falls back to the system font.
  t.SetFontName(&name, 0);
  EXPECT_EQ(t.GetFont().GetName(), "DejaVu Sans");
  EXPECT_EQ(t.GetSize(), 10);
}

TEST(ATSUITextHandler, ColoursKeepTheirSpace) {
  XATSUITextHandler t;
  EXPECT_FALSE(t.GetColor().has_value());
  // The first argument picks the space: 0 for device gray, 1 for calibrated gray.
  t.SetGrayColor(0, 0.5, 1);
  EXPECT_EQ(t.GetColor()->GetSpace().GetKind(), host::PlatformColorSpace::Kind::kDeviceGray);
  t.SetGrayColor(1, 0.5, 1);
  EXPECT_EQ(t.GetColor()->GetSpace().GetKind(), host::PlatformColorSpace::Kind::kCalibratedGray);
  t.SetRGBColor(1, 1, 0, 0, 0.5);
  EXPECT_EQ(t.GetColor()->GetSpace().GetKind(), host::PlatformColorSpace::Kind::kCalibratedRGB);
  EXPECT_EQ(t.GetColor()->GetAlpha(), 0.5);
  t.SetCMYKColor(0, 1, 1, 0, 1);
  EXPECT_EQ(t.GetColor()->GetSpace().GetKind(), host::PlatformColorSpace::Kind::kDeviceCMYK);
  t.SetRGBAColor(nullptr, 0);  // changes nothing
  EXPECT_EQ(t.GetColor()->GetSpace().GetKind(), host::PlatformColorSpace::Kind::kDeviceCMYK);
  const XRGBAColorRecord blue{0, 0, 1, 1};
  t.SetRGBAColor(&blue, 0);
  EXPECT_EQ(t.GetColor()->GetSpace().GetKind(), host::PlatformColorSpace::Kind::kDeviceRGB);
  // Components count from 0, so index 2 is the blue of the record.
  EXPECT_EQ(t.GetColor()->GetComponent(2), 1);
}

TEST(ATSUITextHandler, DrawsBlackWithoutAColourAndTheColourSet) {
  XATSUITextHandler t;
  t.SetFontCode(5, 30);
  t.SetTextCString("MMM");
  auto b = WhiteBitmap(160, 60);
  {
    host::GraphicsContext gc(*b);
    t.Draw(&gc, 5, 15, 0);
  }
  const Ink ink = InkOf(*b);
  ASSERT_GT(ink.count, 0);
  // The middle of the first stroke of the first M is black.
  bool black = false;
  // Stroke edges are blended with the white ground, so one nearly black pixel within the three
  // leftmost ink columns is enough, and the search stops there.
  for (int y = ink.top; y <= ink.bottom && !black; ++y)
    for (int x = ink.left; x < ink.left + 3 && !black; ++x) {
      const host::Pixel8 p = b->ReadPixel(x, y);
      black = p.red < 10 && p.green < 10 && p.blue < 10;
    }
  EXPECT_TRUE(black);

  // CMYK 0, 1, 1, 0 is device red.
  auto r = WhiteBitmap(160, 60);
  // Font and text stay from the first drawing; just the colour changes.
  t.SetCMYKColor(0, 1, 1, 0, 1);
  {
    host::GraphicsContext gc(*r);
    t.Draw(&gc, 5, 15, 0);
  }
  bool red = false;
  for (int y = 0; y < 60 && !red; ++y)
    for (int x = 0; x < 160 && !red; ++x) {
      const host::Pixel8 p = r->ReadPixel(x, y);
      // InkOf can't be used for this check, because a red channel near 255 fails its darkness
      // test.
      red = p.red > 245 && p.green < 10 && p.blue < 10;
    }
  EXPECT_TRUE(red);
}

TEST(ATSUITextHandler, NoTextDrawsNothingAndMeasuresZero) {
  XATSUITextHandler t;
  // Starting at -1 shows that GetTextSize writes zeros itself rather than leaving the arguments
  // alone.
  double w = -1, h = -1;
  t.GetTextSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(t.GetTextHeight(), 0);
  t.SetTextCString("");
  t.GetTextSize(&w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  auto b = WhiteBitmap(40, 40);
  host::GraphicsContext gc(*b);
  // Draw with no text must leave the graphics state stack as deep as it found it. The null context
  // below must be tolerated too.
  const int depth = gc.GetGStateDepth();
  t.Draw(&gc, 2, 2, 0);
  t.Draw(nullptr, 2, 2, 0);
  gc.Flush();
  EXPECT_EQ(InkOf(*b).count, 0);
  EXPECT_EQ(gc.GetGStateDepth(), depth);

  t.SetTextCString("Ab");
  t.GetTextSize(&w, &h);
  EXPECT_GT(w, 0);
  EXPECT_GT(h, t.GetSize());  // a line is taller than the em
  EXPECT_EQ(t.GetTextHeight(), h);
}

TEST(ATSUITextHandler, LabelAtZeroOfAYUpContextIsUprightAtTheBottom) {
  XATSUITextHandler t;
  t.SetFontCode(4, 24);
  t.SetTextCString("T");
  auto b = WhiteBitmap(60, 60);
  {
    host::GraphicsContext gc(*b);  // y-up
    t.Draw(&gc, 10, 0, 0);
  }
  const Ink ink = InkOf(*b);
  ASSERT_GT(ink.count, 0);
  // In the lower half, touching the font size above the bottom.
  EXPECT_GT(ink.top, 30);
  // The bitmap has rows 0 to 59, and y 0 is at the bottom in this context, so the ink may end a
  // few rows above the last one.
  EXPECT_GE(ink.bottom, 55);
  // Upright: the bar of the T is its top row, the stem its bottom.
  EXPECT_GT(RowInk(*b, ink.top + 1), 3 * RowInk(*b, ink.bottom - 1));

  // In a y-down context the same call puts it at the top, still upright.
  auto d = WhiteBitmap(60, 60);
  {
    host::GraphicsContext gc(*d, false);
    t.Draw(&gc, 10, 0, 0);
  }
  const Ink down = InkOf(*d);
  ASSERT_GT(down.count, 0);
  EXPECT_LT(down.bottom, 30);
  // Stepping one row in from each end avoids thin antialiased edge rows. An upside-down T would
  // have its wide bar at the bottom and fail the ratio.
  EXPECT_GT(RowInk(*d, down.top + 1), 3 * RowInk(*d, down.bottom - 1));
}

TEST(ATSUITextHandler, WidthTruncatesInTheMiddleOrClips) {
  // Heavy letters at both ends, light dots between: shortened in the middle
  // both ends show; clipped, the right of the box holds only dots.
  const std::string text = "MMMM" + std::string(80, '.') + "MMMM";
  const double width = 120;
  Ink rightPart[2];
  // The value is both the setting and the index of the result: 0 clips, 1 shortens in the middle.
  for (int truncation = 0; truncation < 2; ++truncation) {
    XATSUITextHandler t;
    t.SetFontCode(4, 14);
    t.SetTextCString(text.c_str());
    t.SetTruncation(truncation);
    auto b = WhiteBitmap(300, 40);
    {
      host::GraphicsContext gc(*b);
      t.Draw(&gc, 10, 10, width);
    }
    const Ink all = InkOf(*b);
    // Without this check an empty bitmap would pass the two bounds below, as its left edge is 1 <<
    // 30 and its right edge is -1.
    ASSERT_GT(all.count, 0);
    EXPECT_GE(all.left, 10);
    EXPECT_LE(all.right, 10 + int(width));
    // The last 30 columns of the box: 10 + 120 - 30 = 100 up to 129.
    rightPart[truncation] = InkOf(*b, 10 + int(width) - 30, 10 + int(width));
  }
  EXPECT_GT(rightPart[1].count, 4 * rightPart[0].count);

  // Alignment places a short text in the width.
  XATSUITextHandler t;
  t.SetFontCode(4, 14);
  t.SetTextCString("i");
  // Alignment 2 is to the right, so the letter must start beyond column 10 + 120 - 12 = 118; set
  // to the left it would be near column 10.
  t.SetAlignment(2);
  auto b = WhiteBitmap(300, 40);
  {
    host::GraphicsContext gc(*b);
    t.Draw(&gc, 10, 10, width);
  }
  const Ink ink = InkOf(*b);
  EXPECT_GT(ink.left, 10 + int(width) - 12);
}

TEST(ATSUITextHandler, LineFragmentLayoutDrawsEveryLineFromTheCorner) {
  XATSUITextHandler t;
  t.lineFragmentLayout = 1;
  t.SetFontCode(4, 12);
  t.SetTextCString("A\rB\rC");
  double w = 0, h = 0;
  t.GetTextSize(&w, &h);
  // The carriage returns split the text into three lines, and three lines of size 12 must measure
  // more than 36.
  EXPECT_GT(h, 3 * 12);
  auto b = WhiteBitmap(60, 80);
  {
    host::GraphicsContext gc(*b, false);
    t.Draw(&gc, 2, 2, 0);
  }
  const Ink ink = InkOf(*b);
  EXPECT_GE(ink.top, 2);
  // From the top of A to the bottom of C is two line steps plus a letter's height, hence more than
  // 24. One line alone could not span that.
  EXPECT_GT(ink.bottom - ink.top, 2 * 12);
}

}  // namespace
