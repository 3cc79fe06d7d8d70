// The font configuration's answers kept per name give what Font::ByName and
// a fresh lookup give: every kind of name, several sizes, asked again after
// being kept, and the same face (advances and outlines) through either.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/GlyphLayout.h"
#include "host/Text.h"

namespace {

TEST(GlyphLayoutKept, FontsByNameAreFontByNamesAnswersAtEverySize) {
  const char* names[] = {"DejaVu Sans", "DejaVuSans-Bold",       "DejaVu Sans Bold Oblique",
                         "Helvetica",   "No Such Typeface 4711", ""};
  const double sizes[] = {
      12, 0.5, 300, 0, -3, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (int round = 0; round < 2; ++round) {  // the second round answers from what was kept
    for (const char* name : names) {
      for (double size : sizes) {
        const std::optional<host::Font> plain = host::Font::ByName(name, size);
        const std::optional<host::Font> kept = host::FontByNameKept(name, size);
        const std::string where = std::string(name) + " at " + std::to_string(size);
        ASSERT_EQ(plain.has_value(), kept.has_value()) << where;
        if (!plain) continue;
        EXPECT_EQ(kept->GetName(), plain->GetName()) << where;
        EXPECT_EQ(kept->GetFamily(), plain->GetFamily()) << where;
        EXPECT_EQ(kept->GetSize(), plain->GetSize()) << where;
        EXPECT_EQ(kept->IsBold(), plain->IsBold()) << where;
        EXPECT_EQ(kept->IsItalic(), plain->IsItalic()) << where;
      }
    }
  }
}

TEST(GlyphLayoutKept, AFaceFoundTwiceIsTheSameFace) {
  for (const char* name : {"DejaVu Sans", "DejaVuSans-Bold"}) {
    const std::optional<host::Font> font = host::Font::ByName(name, 10);
    ASSERT_TRUE(font.has_value()) << name;
    const host::GlyphFont first = host::GlyphFont::ForFont(*font);
    const host::GlyphFont again = host::GlyphFont::ForFont(*font);
    ASSERT_TRUE(first && again) << name;
    const char16_t text[] = u"AVg";
    const std::vector<uint32_t> glyphs = first.ShapeLine(text, 3);
    ASSERT_EQ(glyphs, again.ShapeLine(text, 3)) << name;
    for (uint32_t g : glyphs) {
      EXPECT_EQ(first.GetAdvance(g), again.GetAdvance(g)) << name;
      std::vector<host::OutlineElement> a, b;
      first.AppendOutline(g, 1, 2, &a);
      again.AppendOutline(g, 1, 2, &b);
      ASSERT_EQ(a.size(), b.size()) << name;
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].op, b[i].op);
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(a[i].x[k] == b[i].x[k] && a[i].y[k] == b[i].y[k]);
      }
    }
  }
  // The bold face is not the regular one: what was kept is per font.
  const host::GlyphFont regular = host::GlyphFont::ForFont(*host::Font::ByName("DejaVu Sans", 10));
  const host::GlyphFont bold = host::GlyphFont::ForFont(*host::Font::ByName("DejaVuSans-Bold", 10));
  const uint32_t m = regular.ShapeLine(u"m", 1).at(0);
  EXPECT_NE(regular.GetAdvance(m), bold.GetAdvance(bold.ShapeLine(u"m", 1).at(0)));
}

// Names from documents are many and of any length: past the bound of what
// is kept, and for a name longer than any font's, the answers stay
// Font::ByName's.
TEST(GlyphLayoutKept, ManyAndLongNamesStillGetFontByNamesAnswers) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) names.push_back("No Such Face " + std::to_string(i));
  names.push_back("DejaVu Sans");  // kept, then the table starts afresh around it
  names.push_back(std::string(300, 'x'));
  names.push_back("DejaVu Sans" + std::string(290, ' '));
  for (int round = 0; round < 2; ++round) {
    for (const std::string& name : names) {
      const std::optional<host::Font> plain = host::Font::ByName(name, 9);
      const std::optional<host::Font> kept = host::FontByNameKept(name, 9);
      ASSERT_EQ(plain.has_value(), kept.has_value()) << name.size();
      if (plain) {
        EXPECT_EQ(kept->GetName(), plain->GetName());
        EXPECT_EQ(kept->GetFamily(), plain->GetFamily());
        EXPECT_TRUE(host::GlyphFont::ForFont(*kept)) << name.size();
      }
    }
  }
}

}  // namespace
