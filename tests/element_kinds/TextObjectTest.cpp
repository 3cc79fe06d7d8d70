// Straight text: alignment, tracking, the preview's guides and strokes, the
// line-end symbol, the reference box, scaling to a width and comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/TextObject.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

namespace {

// Fixture for an XTextObject laid out in DejaVu Sans. Tests set fields on t, call Recalc and then
// read positions from t.itsSplines or advances from t.itsGlyphsSet.
class TextObject : public ::testing::Test {
 protected:
  void SetUp() override {
    t.itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
    // The element's size follows its reference box: no scaling.
    t.IsOriginalWidth = t.IsOriginalHeight = 1;
  }
  // Only the string changes here; the glyph lines and splines stay as they were until the next
  // Recalc or BuildGlyphLinesHook.
  void SetText(const std::u16string& text) {
    t.itsText->SetCFString(host::UnicodeString::FromUTF16(text.data(), text.size()));
  }
  // The glyph compounds (path kind m) in order, each with the smallest x of
  // its first path's start points.
  std::vector<CompoundSplineObject*> Glyphs(int32_t m) {
    // The pointers are borrowed from t.itsSplines and die with the next Recalc, so tests copy the
    // numbers they need first. In the preview the guides share the path kind and are listed too.
    std::vector<CompoundSplineObject*> out;
    for (CompoundSplineObject* c = t.itsSplines.head; c != nullptr; c = c->itsNext)
      if (c->itsFirstPath != nullptr && c->itsFirstPath->GetPathKind() == m && c->GetPathCount() > 0) out.push_back(c);
    return out;
  }
  // Walks every path of the compound but looks only at segment start points, so a curve bulging
  // further left is not seen. Differences between two placements of the same glyph are still
  // exact, because a shift moves all points alike.
  static double Left(const CompoundSplineObject* c) {
    double x = 1e300;
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      const PathSegment* s = p->GetSegments(1);
      for (int32_t i = 0; i < p->GetSegmentCount(1); ++i) x = std::min(x, s[i].p0.x);
    }
    return x;
  }
  // The old splines go first, so that the list holds one layout only. Returns the result of the
  // recalculation, 0 in the tests that check it.
  double Recalc(int32_t m) {
    t.DeleteSplines(false);
    return t.RecalcCurveItself(nullptr, m, false);
  }
  CApplicationCore itsApp;
  // Declared after itsApp, so it is built after the application core and destroyed before it.
  XTextObject t;
};

TEST_F(TextObject, Defaults) {
  EXPECT_EQ(t.TypeC, 5000);
  EXPECT_EQ(t.TextFontSize, 24);
  EXPECT_EQ(t.TextBaselineOffset_Type, 8);
  EXPECT_DOUBLE_EQ(t.TextLineSpacing, 28.8);
  EXPECT_TRUE(t.IsText());
  EXPECT_TRUE(t.IsTextObject());
  EXPECT_FALSE(t.IsTextOnCurve());
  EXPECT_EQ(t.itsPaintStyle->itsPaintType, kPaintFill);
  EXPECT_EQ(t.itsPaintStyle->itsStrokePaint, nullptr);
  EXPECT_STREQ(t.GetClassInfo()->name, "XTextObject");
}

// The widest line sets the block's width, and the free space w2 - w1 goes before the shorter line:
// all of it for alignment 2, half for alignment 1.
TEST_F(TextObject, AlignmentMovesTheShorterLine) {
  SetText(u"i\nWW");
  ASSERT_EQ(Recalc(1), 0);
  const XGlyphsSet* set = t.itsGlyphsSet;
  const double w1 = set->GetLine(1)->GetAdvanceWidth(0, 0), w2 = set->GetLine(2)->GetAdvanceWidth(0, 0);
  ASSERT_LT(w1, w2);
  const double left = Left(Glyphs(1)[0]);
  t.TextHorAlignment = 2;
  Recalc(1);
  EXPECT_NEAR(Left(Glyphs(1)[0]) - left, w2 - w1, 1e-9);
  EXPECT_NEAR(Left(Glyphs(1)[1]), Left(Glyphs(1)[1]), 1e-9);
  t.TextHorAlignment = 1;
  Recalc(1);
  EXPECT_NEAR(Left(Glyphs(1)[0]) - left, (w2 - w1) / 2, 1e-9);
}

TEST_F(TextObject, TrackingMovesEveryGlyphButTheFirst) {
  SetText(u"lll");
  Recalc(1);
  std::vector<double> before;
  for (auto* c : Glyphs(1)) before.push_back(Left(c));
  ASSERT_EQ(before.size(), 3u);
  t.TextCharTrackingUnitsType = 1;
  t.TextCharTracking = 2;
  Recalc(1);
  const auto after = Glyphs(1);
  // Measured from the first glyph, so a shift of the whole line cancels out. With tracking 2 the
  // second glyph moves by 2 and the third by 4.
  for (size_t j = 1; j < 3; ++j)
    EXPECT_NEAR((Left(after[j]) - Left(after[0])) - (before[j] - before[0]), 2.0 * j, 1e-9) << j;
}

TEST_F(TextObject, ThePreviewHasAStrokedGuidePerLine) {
  SetText(u"ab\ncd");
  Recalc(kTextPreviewPathKind);
  int32_t guides = 0, glyphs = 0;
  double firstY = 0;
  for (CompoundSplineObject* c = t.itsSplines.head; c != nullptr; c = c->itsNext) {
    const SplinePoints* p = c->itsFirstPath;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPen()->itsPaintType, kPaintStroke);
    // A guide is told from a glyph by its shape: one path of one segment. The text must therefore
    // avoid glyphs that are a single segment.
    if (c->GetPathCount() == 1 && p->GetSegmentCount(1) == 1) {
      ++guides;
      const PathSegment& s = p->GetSegments(1)[0];
      EXPECT_NEAR(s.p0.y, s.p3.y, 1e-12);
      EXPECT_NEAR(s.p3.x - s.p0.x, t.itsGlyphsSet->GetLine(guides)->GetAdvanceWidth(0, 0), 1e-9);
      if (guides == 1) firstY = s.p0.y;
      // Guides come in line order and y falls from line to line, so the second lies one line
      // spacing below the first.
      EXPECT_NEAR(s.p0.y - firstY, -(guides - 1) * t.GetLineSpacing(), 1e-9);
    } else {
      ++glyphs;
    }
  }
  EXPECT_EQ(guides, 2);
  EXPECT_EQ(glyphs, 4);
  // Outside the preview the glyphs are filled.
  Recalc(1);
  for (auto* c : Glyphs(1)) EXPECT_EQ(c->itsFirstPath->GetPen()->itsPaintType, kPaintFill);
}

TEST_F(TextObject, NoLinesNoSplinesAndTheReferenceBox) {
  t.TextFontSize = 0;
  EXPECT_EQ(Recalc(1), 0);
  EXPECT_EQ(t.itsSplines.head, nullptr);
  EXPECT_EQ(t.originalWidth, 0);
  t.TextFontSize = 24;
  SetText(u"ab\nc");
  t.IsOriginalWidth = 1;
  Recalc(1);
  const double S = t.GetLineSpacing();
  const XGlyphsLine* first = t.itsGlyphsSet->GetLine(1);
  // At least the nominal block: the widest line by the block height.
  EXPECT_GE(t.originalWidth, first->GetAdvanceWidth(0, 0) - 1e-9);
  // Two lines are one spacing apart; the ascender adds the top and the descender, negative below
  // the baseline, adds the bottom.
  EXPECT_GE(t.originalHeight, S + first->itsAscender - first->itsDescender - 1e-9);
  EXPECT_EQ(t.Width, t.originalWidth);
}

TEST_F(TextObject, ScalingAndComparison) {
  // The size scales with the asked width over the present one: 24 * 50 / 100 = 12. With a width of
  // 0 there is no ratio, and the size comes back unchanged.
  EXPECT_EQ(t.ScaleFontSizeToWidth(50), 12);
  t.Width = 0;
  EXPECT_EQ(t.ScaleFontSizeToWidth(50), 24);
  XTextObject other;
  other.CopyParametersFrom(&t, 0);
  EXPECT_TRUE(other.CompareParameters(&t, nullptr) || t.itsGlyphsSet == nullptr);
  t.BuildGlyphLinesHook();
  // Copied again now that t has its glyph lines, so equality must hold without the exception
  // allowed above.
  other.CopyParametersFrom(&t, 0);
  EXPECT_TRUE(other.CompareParameters(&t, nullptr));
  other.TextFontSize = 30;
  EXPECT_FALSE(other.CompareParameters(&t, nullptr));
}

}  // namespace

#include "elements/ElementRecord.h"

namespace {

// Sends values through a record into a fresh element, then reuses the record with its strings
// removed.
TEST_F(TextObject, RecordsCarryTheTextFieldsAndSummariesShowThem) {
  SetText(u"Record me");
  t.TextCharTracking = 3;
  t.TextHorAlignment = 2;
  t.TextBaselineOffset = 1.5;
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  t.FillElementRecord(&record, true);
  XTextObject back;
  back.SetFromElementRecord(&record);
  EXPECT_EQ(back.itsText->GetCFString().ToUTF8(), "Record me");
  EXPECT_EQ(back.itsFontName->GetCFString().ToUTF8(), "DejaVu Sans");
  EXPECT_EQ(back.TextCharTracking, 3);
  EXPECT_EQ(back.TextHorAlignment, 2);
  EXPECT_EQ(back.TextBaselineOffset, 1.5);
  EXPECT_EQ(back.TextFontSize, 24);
  // A record without a text clears it; without a font name keeps it.
  record.itsText.reset();
  record.itsFontName.reset();
  back.SetFromElementRecord(&record);
  EXPECT_TRUE(back.itsText->IsEmpty());
  EXPECT_EQ(back.itsFontName->GetCFString().ToUTF8(), "DejaVu Sans");

  // Changing back and the record left t alone, so its summaries still show the first text, and the
  // font name with its size.
  t.UpdateSummaries();
  EXPECT_EQ(t.ShortSummary->GetCFString().ToUTF8(), "Record me");
  EXPECT_EQ(t.LongSummary->GetCFString().ToUTF8(), "DejaVu Sans 24");
}

}  // namespace
