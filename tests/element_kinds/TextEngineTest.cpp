// The text engine: lines, blanks and line ends of a layout, spacing and
// tracking, the cache, the baseline rules of one placed glyph, invisible
// characters, fonts found and not found, and advances and outlines compared
// with the font file as fontTools reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/TextCommon.h"
#include "element_kinds/TextObject.h"
#include "foundation/AppCore.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "tests/support/SourcePaths.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextEngine : public ::testing::Test {
 protected:
  void SetText(XTextCommon* t, const std::u16string& text) {
    t->itsText->SetCFString(host::UnicodeString::FromUTF16(text.data(), text.size()));
  }
  void SetFont(XTextCommon* t, const char* name) { t->itsFontName->SetCFString(host::UnicodeString(name)); }
  CApplicationCore itsApp;  // the resource strings are found through it
};

int32_t CountGlyphs(const XGlyphsLine* line) { return line->GetGlyphCount(); }

TEST_F(TextEngine, LineEndsTabsAndEmptyText) {
  XTextObject t;
  SetFont(&t, "DejaVu Sans");
  SetText(&t, u"A\r\nB\rC\n");
  t.BuildGlyphLinesHook();
  ASSERT_NE(t.itsGlyphsSet, nullptr);
  ASSERT_EQ(t.itsGlyphsSet->GetLineCount(), 4);
  for (int32_t l = 1; l <= 4; ++l) {
    const XGlyphsLine* line = t.itsGlyphsSet->GetLine(l);
    ASSERT_EQ(CountGlyphs(line), l < 4 ? 2 : 1) << l;
    const XGlyph* end = line->GetGlyph(line->GetGlyphCount());
    EXPECT_EQ(end->itsKind, kGlyphLineEnd);
    EXPECT_EQ(end->itsStartX, end->itsEndX);
    EXPECT_EQ(end->itsStartX, line->itsWidth);
    if (l < 4) {
      EXPECT_EQ(line->GetGlyph(1)->itsKind, kGlyphOutline);
    }
  }

  SetText(&t, u"A\tB");
  t.BuildGlyphLinesHook();
  ASSERT_EQ(t.itsGlyphsSet->GetLineCount(), 1);
  const XGlyphsLine* line = t.itsGlyphsSet->GetLine(1);
  ASSERT_EQ(line->GetGlyphCount(), 4);
  EXPECT_EQ(line->GetGlyph(2)->itsKind, kGlyphBlank);
  // A blank keeps its advance: the next glyph starts where it ended.
  EXPECT_GT(line->GetGlyph(2)->itsEndX, line->GetGlyph(2)->itsStartX);
  EXPECT_EQ(line->GetGlyph(3)->itsStartX, line->GetGlyph(2)->itsEndX);
  EXPECT_EQ(line->GetGlyph(2)->itsStartX, line->GetGlyph(1)->itsEndX);

  SetText(&t, u"");
  t.BuildGlyphLinesHook();
  ASSERT_EQ(t.itsGlyphsSet->GetLineCount(), 1);
  ASSERT_EQ(t.itsGlyphsSet->GetLine(1)->GetGlyphCount(), 1);
  EXPECT_EQ(t.itsGlyphsSet->GetLine(1)->GetGlyph(1)->itsKind, kGlyphLineEnd);
  EXPECT_EQ(t.itsGlyphsSet->GetLine(1)->GetGlyph(1)->itsStartX, 0);
}

TEST_F(TextEngine, SpacingTrackingAndSizes) {
  XTextObject t;
  EXPECT_DOUBLE_EQ(t.GetLineSpacing(), 28.8);  // 24 pt at 120 %
  t.TextCharTrackingUnitsType = 1;
  t.TextCharTracking = 5;
  t.TextFontSize = 0;
  EXPECT_EQ(t.GetCharTrackingEm(), 0);
  t.TextFontSize = 20;
  EXPECT_DOUBLE_EQ(t.GetCharTrackingEm(), 250);
  t.TextCharTrackingUnitsType = 0;
  t.TextCharTrackingEm = 50;
  EXPECT_DOUBLE_EQ(t.GetCharTracking(), 1);
  // A size that is not above 0 lays nothing out.
  t.TextFontSize = 0;
  t.BuildGlyphLinesHook();
  EXPECT_EQ(t.itsGlyphsSet, nullptr);
}

TEST_F(TextEngine, AnotherSizeIsOwnedByTheCallerAndLeavesTheCache) {
  XTextObject t;
  SetText(&t, u"Ab");
  t.BuildGlyphLinesHook();
  XGlyphsSet* cached = t.itsGlyphsSet;
  ASSERT_NE(cached, nullptr);
  const XGlyphsSet before(*cached);

  GlyphLinesResult same;
  t.GetGlyphLines(&same, t.TextFontSize);
  EXPECT_EQ(same.set, cached);
  EXPECT_EQ(same.owned, 0);

  GlyphLinesResult other;
  t.GetGlyphLines(&other, 48);
  ASSERT_NE(other.set, nullptr);
  EXPECT_NE(other.set, cached);
  EXPECT_EQ(other.owned, 1);
  EXPECT_EQ(t.itsGlyphsSet, cached);
  EXPECT_TRUE(cached->IsEqual(&before));
  // Twice the size, twice the advance.
  EXPECT_NEAR(other.set->GetLine(1)->itsWidth, 2 * cached->GetLine(1)->itsWidth, 1e-9);
  ReleaseGlyphLines(&other);
}

// Bounds compared bit for bit (a signed zero counts).
bool SameBits(const xBoundsRect& a, const xBoundsRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A layout made again over the previous one reuses its lines, glyphs and
// point blocks, and each line's bounds flatten only the glyphs that can
// reach an edge. Held to a fresh layout of the same text, and each line's
// bounds to every contour flattened (XGlyphsLine::UpdateBounds), to the
// bit, through texts that grow and shrink in lines, glyphs and contours.
TEST_F(TextEngine, ALayoutMadeOverThePreviousOneEqualsAFreshOne) {
  const std::u16string texts[] = {
      u"Security printing guilloche\nrosette line work\n\nText on a curve ygpqj",
      u"ojf\u00c4|\u00c5gy\nWWW\nA",                 // fewer lines, fewer and other glyphs
      u"iiii\n8888 %%%% @@\u00e6\u0153\nl\nl\nlllll yyyy", // more lines, more contours per glyph
      u"",
      u"Ag\u00c5\u2014\u00ab\u00bb\u00bf",
  };
  const struct {
    const char* font;
    double size;
  } cases[] = {{"DejaVu Sans", 10}, {"DejaVu Sans Bold", 0.01}, {"DejaVu Sans", 3000}, {"DejaVu Sans", 1e-7}};
  for (const auto& c : cases) {
    XTextObject reused;
    SetFont(&reused, c.font);
    reused.TextFontSize = c.size;
    for (const std::u16string& text : texts) {
      SetText(&reused, text);
      reused.BuildGlyphLinesHook();
      XTextObject fresh;
      SetFont(&fresh, c.font);
      fresh.TextFontSize = c.size;
      SetText(&fresh, text);
      fresh.BuildGlyphLinesHook();
      ASSERT_NE(reused.itsGlyphsSet, nullptr);
      ASSERT_NE(fresh.itsGlyphsSet, nullptr);
      EXPECT_TRUE(reused.itsGlyphsSet->IsEqual(fresh.itsGlyphsSet)) << c.font << " " << c.size;
      EXPECT_TRUE(fresh.itsGlyphsSet->IsEqual(reused.itsGlyphsSet)) << c.font << " " << c.size;
      ASSERT_EQ(reused.itsGlyphsSet->GetLineCount(), fresh.itsGlyphsSet->GetLineCount());
      for (int32_t l = 1; l <= reused.itsGlyphsSet->GetLineCount(); ++l) {
        const XGlyphsLine* line = reused.itsGlyphsSet->GetLine(l);
        XGlyphsLine whole;
        whole.CopyFrom(line);
        whole.UpdateBounds();
        EXPECT_TRUE(SameBits(line->itsBounds, whole.itsBounds)) << c.font << " " << c.size << " line " << l;
        EXPECT_TRUE(SameBits(line->itsBounds, fresh.itsGlyphsSet->GetLine(l)->itsBounds));
      }
    }
  }
}

TEST_F(TextEngine, UnknownFontFallsBackAndPostScriptNamesAreFound) {
  XTextObject t;
  SetText(&t, u"Ab");
  SetFont(&t, "No Such Font [weight=bold]");
  t.BuildGlyphLinesHook();
  EXPECT_EQ(t.FontFound, 0);
  ASSERT_NE(t.itsGlyphsSet, nullptr);
  // The small system font stands in, at its own size.
  ASSERT_EQ(t.itsGlyphsSet->GetLine(1)->GetGlyphCount(), 3);
  const double small = t.itsGlyphsSet->GetLine(1)->itsWidth;

  SetFont(&t, "DejaVuSans-Bold");
  t.BuildGlyphLinesHook();
  EXPECT_EQ(t.FontFound, 1);
  SetFont(&t, "DejaVu Sans");
  t.BuildGlyphLinesHook();
  EXPECT_EQ(t.FontFound, 1);
  EXPECT_NEAR(t.itsGlyphsSet->GetLine(1)->itsWidth, small * 24 / 11, 1e-9);
}

// A glyph whose single contour is a box from the baseline (y = -A) up to
// the ascender line (y = 0), one unit wide.
std::unique_ptr<XGlyph> BoxGlyph(double A, double bottomY, double topY) {
  auto g = std::make_unique<XGlyph>();
  auto* block = static_cast<XOutlinePoint*>(NewBlock(5 * sizeof(XOutlinePoint)));
  const double xs[5] = {0, 1, 1, 0, 0}, ys[5] = {bottomY, bottomY, topY, topY, bottomY};
  for (int i = 0; i < 5; ++i) {
    const PathPoint p{xs[i], ys[i]};
    block[i] = XOutlinePoint{p, p, p, -1};
  }
  g->AddPath(new XGlyphPath(block, 5));
  g->SetGlyphInfo(kGlyphOutline, 0, 1, A);
  return g;
}

TEST_F(TextEngine, EachBaselineTypePutsItsLineOnThePoint) {
  const double A = 9, D = -3, X = 5, size = 12;
  XGlyphsSet set;
  set.itsTop = -11;  // smallest y of the block's outlines
  set.itsBottom = 2;
  auto glyph = BoxGlyph(A, -A, 0);
  xPaintStyleObject pen;
  XTextObject owner;
  // The y of the glyph's own coordinates that each type brings onto the
  // placement point.
  const std::pair<int32_t, double> cases[] = {
      {0, -A}, {8, -A}, {1, 0}, {2, -A + D}, {3, -size / 2}, {4, -A + X / 2}, {5, 2}, {6, -4.5}, {7, -11},
  };
  for (const auto& [type, reference] : cases) {
    GlyphLayoutParams q;
    q.set = &set;
    q.fontSize = size;
    q.baselineOffsetType = type;
    std::unique_ptr<CompoundSplineObject> c(
        MakeGlyphSplines(1, nullptr, glyph.get(), &pen, &q, 0, 100, 50, A, D, X, 0, &owner, false));
    ASSERT_NE(c, nullptr);
    const PathSegment* s = c->itsFirstPath->GetSegments(1);
    // The box's bottom edge lies at -A: it lands at 50 + (-A - reference).
    EXPECT_NEAR(s[0].p0.y, 50 + (-A - reference), 1e-12) << type;
    EXPECT_NEAR(s[0].p0.x, 100 - 0.5, 1e-12) << type;  // centred on its advance
  }
}

TEST_F(TextEngine, ScaledGlyphsSpanTheTargetHeight) {
  XGlyphsSet set;
  set.itsTop = -10;
  set.itsBottom = 0;
  auto glyph = BoxGlyph(10, -10, 0);
  xPaintStyleObject pen;
  XTextObject owner;
  GlyphLayoutParams q;
  q.set = &set;
  q.fontSize = 10;
  std::unique_ptr<CompoundSplineObject> c(
      MakeGlyphSplines(1, nullptr, glyph.get(), &pen, &q, 0, 0, 0, 10, -2, 5, 4, &owner, true));
  ASSERT_NE(c, nullptr);
  const PathSegment* s = c->itsFirstPath->GetSegments(1);
  EXPECT_NEAR(s[0].p0.y, -2, 1e-12);  // the block's smallest y at -h / 2
  EXPECT_NEAR(s[1].p3.y, 2, 1e-12);   // its largest at h / 2
}

bool gShow = false;

TEST_F(TextEngine, InvisibleCharactersDrawOnlyInThePreview) {
  InstallShowInvisibleCharactersQuestion([] { return gShow; });
  XTextObject t;
  SetFont(&t, "DejaVu Sans");
  SetText(&t, u"a b");
  auto count = [&](int32_t kind) {
    t.DeleteSplines(false);
    t.RecalcCurveItself(nullptr, kind, false);
    int32_t glyphs = 0, references = 0;
    for (CompoundSplineObject* c = t.itsSplines.head; c != nullptr; c = c->itsNext) {
      if (c->itsFirstPath != nullptr && c->itsFirstPath->GetPathKind() == kind) ++glyphs;
      if (c->itsMode == kReferenceGlyphCompoundMode) ++references;
    }
    return std::make_pair(glyphs, references);
  };
  gShow = true;
  // The preview: a, the blank's symbol, b and the line-end symbol; the
  // guide along the baseline is one more path of the preview kind.
  EXPECT_EQ(count(kTextPreviewPathKind), std::make_pair(5, 2));
  EXPECT_EQ(count(1), std::make_pair(2, 0));
  gShow = false;
  EXPECT_EQ(count(kTextPreviewPathKind), std::make_pair(3, 0));
  InstallShowInvisibleCharactersQuestion(nullptr);
  t.DeleteSplines(false);
}

// ---------------------------------------------------------------------------
// Against the font file

struct ReferenceGlyph {
  double start = 0, end = 0;
  std::vector<PathPoint> points;
};

bool ReadReference(double size, const char* text, double* ascender, std::vector<ReferenceGlyph>* out) {
  // Appended piece by piece: g++ 12's -Warray-bounds misreads a chain of
  // operator+ on temporaries under the thread sanitizer.
  std::string command = "/usr/bin/python3 ";
  for (const std::string& piece :
       {testsupport::SourcePath("tests/support/glyph_reference.py"), std::string(" "), std::string(kDejaVu),
        std::string(" "), std::to_string(size), std::string(" "), std::string(text)}) {
    command += piece;
  }
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return false;
  char word[32];
  double a = 0, b = 0;
  while (std::fscanf(p, "%31s", word) == 1) {
    const std::string w(word);
    if (w == "ascender" && std::fscanf(p, "%lf", ascender) == 1) continue;
    if (std::fscanf(p, "%lf %lf", &a, &b) != 2) break;
    if (w == "glyph") out->push_back({a, b, {}});
    if (w == "point" && !out->empty()) out->back().points.push_back({a, b});
  }
  return pclose(p) == 0 && !out->empty();
}

TEST_F(TextEngine, AdvancesAndOutlinesMatchTheFontFile) {
  if (std::FILE* f = std::fopen("/usr/bin/python3", "r")) {
    std::fclose(f);
  } else {
    GTEST_SKIP() << "no /usr/bin/python3";
  }
  for (double size : {10.0, 37.5}) {
    double ascender = 0;
    std::vector<ReferenceGlyph> ref;
    ASSERT_TRUE(ReadReference(size, "AVgo", &ascender, &ref)) << "python3-fonttools missing?";
    XTextObject t;
    SetFont(&t, "DejaVu Sans");
    SetText(&t, u"AVgo");
    t.TextFontSize = size;
    t.BuildGlyphLinesHook();
    const XGlyphsLine* line = t.itsGlyphsSet->GetLine(1);
    ASSERT_EQ(line->GetGlyphCount(), 5);
    EXPECT_NEAR(line->itsAscender, ascender, 1e-9);
    for (int32_t i = 0; i < 4; ++i) {
      const XGlyph* g = line->GetGlyph(i + 1);
      // No kerning: "AV" advances simply add up.
      EXPECT_NEAR(g->itsStartX, ref[i].start, 1e-9) << size << " " << i;
      EXPECT_NEAR(g->itsEndX, ref[i].end, 1e-9) << size << " " << i;
      std::vector<PathPoint> ours;
      for (int32_t k = 1; k <= g->GetPathCount(); ++k) {
        const XGlyphPath* c = g->GetPath(k);
        for (int32_t j = 0; j < c->GetCount(); ++j) ours.push_back(c->itsPoints[j].anchor);
      }
      auto contains = [](const std::vector<PathPoint>& list, PathPoint p) {
        for (const PathPoint& q : list)
          if (std::abs(q.x - p.x) < 1e-9 && std::abs(q.y - p.y) < 1e-9) return true;
        return false;
      };
      for (const PathPoint& p : ref[i].points) EXPECT_TRUE(contains(ours, p)) << size << " " << i;
      for (const PathPoint& p : ours) EXPECT_TRUE(contains(ref[i].points, p)) << size << " " << i;
    }
  }
}

}  // namespace
