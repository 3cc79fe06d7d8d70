// Text on a curve: fitting the copies to the baseline, the start of the
// first copy, glyph positions, and the layout along baselines made by hand
// and computed over an ancestor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/BasePath.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Base.h"
#include "elements/CurveFunctions.h"
#include "elements/ElementKinds.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"

namespace {

xBoundsRect Empty() {
  xBoundsRect b;
  b.top = b.left = 1;
  b.bottom = b.right = -1;
  return b;
}

// A set of one line of the given advance (no outline glyphs, only its
// line end), block top and bottom those of a 10 pt line.
std::unique_ptr<XGlyphsSet> RunOf(double width, int32_t lines = 1) {
  auto set = std::make_unique<XGlyphsSet>();
  for (int32_t l = 0; l < lines; ++l) {
    auto* line = new XGlyphsLine();
    auto* end = new XGlyph();
    end->SetGlyphInfo(kGlyphLineEnd, width, width, 8);
    line->AddGlyph(end);
    line->itsWidth = width;
    line->itsAscender = 8;
    line->itsDescender = -2;
    set->AddLine(line);
  }
  set->itsTop = -10;
  set->itsBottom = 0;
  return set;
}

GlyphLayoutParams Params(const XGlyphsSet* set, int32_t option, int32_t automatic, double repeats) {
  GlyphLayoutParams q;
  q.set = set;
  q.fontSize = 10;
  q.lineSpacingOption = option;
  q.repeatsAuto = automatic;
  q.repeats = repeats;
  return q;
}

TEST(TextOnCurveFit, AClosedBaselineGetsOneMoreCopyThanWholeOnesFit) {
  auto set = RunOf(30);
  GlyphLayoutParams q = Params(set.get(), 0, 1, 1);
  double R = 1;
  EXPECT_EQ(FitRepeats(&q, &R, true, 0, 100), 0);
  EXPECT_EQ(R, 4);  // three whole copies and the one running round the end
  // Exactly three fit: no extra copy.
  R = 1;
  FitRepeats(&q, &R, true, 0, 90);
  EXPECT_EQ(R, 3);
}

TEST(TextOnCurveFit, SpreadCopiesEndAtTheEndOfTheCurve) {
  auto set = RunOf(20);
  GlyphLayoutParams q = Params(set.get(), 1, 0, 3);
  double R = 3;
  const double g = FitRepeats(&q, &R, false, 5, 100);
  EXPECT_EQ(R, 3);
  EXPECT_DOUBLE_EQ(g, 20);  // (100 - 3 * 20) / 2
  EXPECT_DOUBLE_EQ(3 * 20 + 2 * g, 100);
  // Never below the line spacing.
  EXPECT_DOUBLE_EQ(FitRepeats(&q, &R, false, 25, 100), 25);
}

TEST(TextOnCurveFit, AutomaticRepeatsStayWithinOneAndTenThousand) {
  auto tiny = RunOf(0.001);
  GlyphLayoutParams q = Params(tiny.get(), 0, 1, 1);
  double R = 1;
  FitRepeats(&q, &R, true, 0, 1e6);
  EXPECT_EQ(R, 10000);
  auto huge = RunOf(500);
  q = Params(huge.get(), 0, 1, 1);
  R = 1;
  FitRepeats(&q, &R, false, 0, 100);
  EXPECT_EQ(R, 1);
  R = 7;
  FitRepeats(&q, &R, true, 0, 100);
  EXPECT_EQ(R, 1);
}

TEST(TextOnCurveFit, EndAlignmentEndsTheLastCopyAtTheEnd) {
  const double L = 100, T = 20, g = 5;
  for (const auto& [reversed, alignment] : {std::pair{0, 2}, std::pair{1, 0}}) {
    double R = 3;
    const double s0 = FitStartAndRepeats(reversed, alignment, &R, g, L, T);
    EXPECT_EQ(R, 3);
    EXPECT_NEAR(s0 * L + 3 * T + 2 * g, L, 1e-12) << reversed;
    R = 3;
    EXPECT_NEAR(FitStartAndRepeats(reversed, 1, &R, g, L, T) * L, (L - 3 * T - 2 * g) / 2, 1e-12);
  }
  // Any number of copies a document asks for is brought within the
  // automatic limit before copies are walked.
  for (double asked : {1e12, std::numeric_limits<double>::infinity()}) {
    double many = asked;
    FitStartAndRepeats(0, 2, &many, 0, 1e9, 1e-3);
    EXPECT_LE(many, 10000);
    many = asked;
    FitStartAndRepeats(0, 0, &many, 0, 100, 0);
    EXPECT_LE(many, 10000);
  }
  // The start alignment begins at 0; copies past the end are dropped.
  double R = 10;
  EXPECT_EQ(FitStartAndRepeats(0, 0, &R, 0, 100, 30), 0);
  EXPECT_EQ(R, 4);  // the fourth starts at 0.9, the fifth would start past the end
  // Whole copies before the start are dropped too.
  R = 10;
  const double s0 = FitStartAndRepeats(0, 2, &R, 0, 100, 30);
  EXPECT_GE(s0, -0.3);
  EXPECT_NEAR(s0 + R * 0.3, 1, 1e-12);
}

TEST(TextOnCurveFit, ALineEndPastTheEndDoesNotEndTheLayout) {
  auto set = RunOf(50);
  GlyphLayoutParams q = Params(set.get(), 0, 0, 1);
  // The only glyph, the line end, sits at 50 of 40: 1, not 2.
  EXPECT_EQ(GetGlyphPositionOnBaseline(&q, 1, 40, 0, 0), 1);
  EXPECT_NEAR(GetGlyphPositionOnBaseline(&q, 1, 100, 0, 0), 0.5, 1e-12);
  EXPECT_EQ(GetGlyphPositionOnBaseline(&q, 2, 100, 0, 0), 1);  // beyond all lines
  EXPECT_EQ(GetGlyphPositionOnBaseline(&q, 1, 0, 0, 0), 1);
  // A later line starts after the earlier ones and the gap.
  auto two = RunOf(50, 2);
  GlyphLayoutParams q2 = Params(two.get(), 0, 0, 1);
  EXPECT_NEAR(GetGlyphPositionOnBaseline(&q2, 2, 200, 10, 0), (50 + 10 + 50) / 200.0, 1e-12);
  EXPECT_NEAR(GetGlyphPositionOnBaseline(&q2, 2, 200, 10, 0.1), 0.1 + (50 + 10 + 50) / 200.0, 1e-12);
  EXPECT_DOUBLE_EQ(MeasureTextRun(&q2, 10), 110);
  EXPECT_DOUBLE_EQ(MeasureTextRun(&q2, 0), 100);
}

class TextOnCurve : public ::testing::Test {
 protected:
  void SetUp() override {
    t.itsFontName->SetCFString(host::UnicodeString("DejaVu Sans"));
    t.TextFontSize = 10;
  }
  // The ancestors are locals of the tests.
  void TearDown() override { t.itsAncestor = t.itsAncestor2 = nullptr; }
  void SetText(const std::u16string& text) {
    t.itsText->SetCFString(host::UnicodeString::FromUTF16(text.data(), text.size()));
  }
  // A straight baseline from (0, 0) to (length, 0), handles at the thirds
  // so that its parameter runs evenly, side widths growing from w0 to w1.
  std::unique_ptr<SplinePoints> Straight(double length, double w0, double w1) {
    xPaintStyleObject pen;
    pen.itsThickness = 0;
    auto path = std::make_unique<SplinePoints>(&t, 1, 41, &pen);
    PathSegment& s = path->GetSegments(1)[0];
    s = PathSegment{};
    s.p0 = {0, 0};
    s.p1 = {length / 3, 0};
    s.p2 = {2 * length / 3, 0};
    s.p3 = {length, 0};
    s.startWidth1 = w0;
    s.endWidth1 = w1;
    path->SetSegmentCount(1, 1);
    path->CloseCurve(-1, 1, 1e-10);
    return path;
  }
  std::vector<CompoundSplineObject*> Glyphs() {
    std::vector<CompoundSplineObject*> out;
    for (CompoundSplineObject* c = t.itsSplines.head; c != nullptr; c = c->itsNext)
      if (c->itsMode != 2) out.push_back(c);
    return out;
  }
  GlyphLayoutParams Layout(int32_t automatic, double repeats) {
    t.BuildGlyphLinesHook();
    GlyphLayoutParams q;
    q.set = t.itsGlyphsSet;
    q.fontSize = t.TextFontSize;
    q.fontSizeScale = 100;
    q.baselineOffsetType = 0;
    q.lineSpacingOption = 0;
    q.repeatsAuto = automatic;
    q.repeats = repeats;
    return q;
  }
  CApplicationCore itsApp;
  XTextOnCurve t;
};

TEST_F(TextOnCurve, Defaults) {
  EXPECT_EQ(t.TypeC, kKindTextOnCurve);
  XTextOnCurve fresh;
  EXPECT_EQ(fresh.TextFontSize, 5);
  EXPECT_EQ(fresh.TextBaselineOffset_Type, 6);
  EXPECT_EQ(fresh.TextLineSpacing_Option, 1);
  EXPECT_EQ(fresh.TextLineSpacingEm, 100);
  EXPECT_EQ(fresh.TextRepeats_Auto, 1);
  EXPECT_EQ(fresh.RastY, 10);
  EXPECT_EQ(fresh.Ratio, 50);
  EXPECT_TRUE(fresh.IsTextOnCurve());
  EXPECT_FALSE(fresh.IsTextObject());
}

TEST_F(TextOnCurve, AShortBaselineDrawsTheGlyphsThatFitAndNothingAfter) {
  SetText(u"abcdef");
  GlyphLayoutParams q = Layout(0, 1);
  const XGlyphsLine* line = t.itsGlyphsSet->GetLine(1);
  const double L = line->itsWidth * 0.55;
  int32_t fit = 0;
  while (fit < 6 && line->GetGlyph(fit + 1)->itsEndX <= L) ++fit;
  ASSERT_GT(fit, 0);
  ASSERT_LT(fit, 6);
  auto baseline = Straight(L, 0, 0);
  EXPECT_EQ(PlaceGlyphsAlongBaseline(&q, &t, 1, false, nullptr, baseline.get(), nullptr), 0);
  EXPECT_EQ(static_cast<int32_t>(Glyphs().size()), fit);
  t.DeleteSplines(false);
}

TEST_F(TextOnCurve, GlyphsFollowTheDirectionOfTheBaseline) {
  SetText(u"l");
  GlyphLayoutParams q = Layout(0, 1);
  q.baselineOffsetType = 6;
  // A vertical baseline: the glyph turns by a quarter, its height along -x.
  xPaintStyleObject pen;
  auto path = std::make_unique<SplinePoints>(&t, 1, 41, &pen);
  PathSegment& s = path->GetSegments(1)[0];
  s = PathSegment{};
  s.p0 = s.p1 = {5, 0};
  s.p2 = s.p3 = {5, 100};
  path->SetSegmentCount(1, 1);
  PlaceGlyphsAlongBaseline(&q, &t, 1, false, nullptr, path.get(), nullptr);
  ASSERT_EQ(Glyphs().size(), 1u);
  xBoundsRect b;
  Glyphs()[0]->GetPathBounds(&b);
  EXPECT_GT(b.right - b.left, b.bottom - b.top);  // the tall "l" lies across
  EXPECT_NEAR((b.left + b.right) / 2, 5, 0.5);
  t.DeleteSplines(false);
}

TEST_F(TextOnCurve, SizesFollowTheLocalWidthOfTheBaseline) {
  SetText(u"llll");
  t.TextFontSizeType = 1;
  GlyphLayoutParams q = Layout(0, 1);
  q.fontSizeType = 1;
  q.fontSizeScale = 100;
  // Widths from 2 to 10 along 200 points; the font size is the largest.
  q.fontSize = 10;
  auto baseline = Straight(200, 2, 10);
  PlaceGlyphsAlongBaseline(&q, &t, 1, false, nullptr, baseline.get(), nullptr);
  const auto glyphs = Glyphs();
  ASSERT_EQ(glyphs.size(), 4u);
  std::vector<double> ratio;
  for (auto* c : glyphs) {
    xBoundsRect b = Empty();
    c->GetPathBounds(&b);
    const double cx = (b.left + b.right) / 2;
    const double width = 2 + 8 * cx / 200;  // the local width there
    ratio.push_back((b.bottom - b.top) / width);
  }
  for (size_t i = 1; i < ratio.size(); ++i) EXPECT_NEAR(ratio[i], ratio[0], 0.02 * ratio[0]) << i;
  t.DeleteSplines(false);
}

TEST_F(TextOnCurve, RecalculationOnABaseCircleRunsTheTextAroundIt) {
  XBase circle;  // a Base-Circle of 100 by 100 about (0, 0)
  t.itsAncestor = &circle;
  t.Closed = 1;
  SetText(u"AB");
  ASSERT_EQ(t.RecalcCurveItself(nullptr, 1, false), 0);
  CompoundSplineObject* baseline = t.itsSplines.head;
  ASSERT_NE(baseline, nullptr);
  EXPECT_EQ(baseline->itsMode, 2);
  const auto glyphs = Glyphs();
  ASSERT_GE(glyphs.size(), 4u);
  EXPECT_EQ(glyphs.size() % 2, 0u);  // whole copies of "AB"
  t.itsAncestor = nullptr;
  t.DeleteSplines(false);
}

TEST_F(TextOnCurve, ABaselineOfTooManySegmentsIsKeptAndCarriesNoText) {
  // The baseline follows its ancestor's pieces: a free path of more
  // points than the limit.
  XBase path;
  path.SetType(kKindBasePath);
  constexpr int32_t kPieces = 16100;
  xPaintStyleObject pen;
  SplinePoints zigzag(&t, kPieces, 41, &pen);
  PathSegment* segments = zigzag.GetSegments(1);
  for (int32_t i = 0; i < kPieces; ++i) {
    PathSegment& s = segments[i];
    s = PathSegment{};
    s.p0 = s.p1 = {i * 0.5, (i % 2) * 0.5};
    s.p2 = s.p3 = {(i + 1) * 0.5, ((i + 1) % 2) * 0.5};
  }
  zigzag.SetSegmentCount(kPieces, 1);
  path.SetBasePathFromSplinePoints(&zigzag, 1, kBasePathNoWidths, nullptr);
  ASSERT_GT(path.itsBasePath->GetCount(), 16000);
  t.itsAncestor = &path;
  SetText(u"AB");
  int32_t result = -1;
  EXPECT_EQ(t.RecalcBaselineCurve(nullptr, 41, false, &result), nullptr);
  EXPECT_EQ(result, 0);
  // The segments made so far stay as a path of the element.
  ASSERT_NE(t.itsSplines.head, nullptr);
  EXPECT_GT(t.itsSplines.head->itsFirstPath->GetSegmentCount(1), 16000);
  EXPECT_EQ(t.itsSplines.head->itsNext, nullptr);
  t.itsAncestor = nullptr;
  t.DeleteSplines(false);
}

TEST_F(TextOnCurve, TheElementsRoutinesAndRangeAreRestored) {
  XBase circle;
  t.itsAncestor = &circle;
  t.StartT = 20;
  t.DeltaT = 30;
  t.Reversed = 1;
  const CurveFunctionSet before = t.itsCurveFunctionSet;
  int32_t result = -1;
  std::unique_ptr<SplinePoints> baseline(t.RecalcBaselineCurve(nullptr, 41, false, &result));
  ASSERT_NE(baseline, nullptr);
  EXPECT_EQ(t.StartT, 20);
  EXPECT_EQ(t.DeltaT, 30);
  EXPECT_EQ(t.Reversed, 1);
  EXPECT_EQ(t.itsCurveFunctionSet.NextParameter, before.NextParameter);
  EXPECT_EQ(t.itsCurveFunctionSet.ComposeDerivatives, before.ComposeDerivatives);
  EXPECT_EQ(t.itsCurveFunctionSet.WaveFormula, before.WaveFormula);
  EXPECT_EQ(t.itsCurveFunctionSet.Period, before.Period);
  t.itsAncestor = nullptr;
}

TEST_F(TextOnCurve, TextOnAFreeBasePathAndOnTwoAncestors) {
  XBase path;
  path.SetType(kKindBasePath);
  const double points[4][2] = {{-100, 0}, {0, 40}, {100, 0}, {200, 30}};
  for (const auto& p : points) ASSERT_TRUE(path.AppendBasePoint(p));
  t.itsAncestor = &path;
  SetText(u"Hi");
  ASSERT_EQ(t.RecalcCurveItself(nullptr, 1, false), 0);
  EXPECT_GE(Glyphs().size(), 2u);
  t.DeleteSplines(false);

  XBase other;
  t.itsAncestor2 = &other;
  ASSERT_EQ(t.RecalcCurveItself(nullptr, 1, false), 0);
  EXPECT_NE(t.itsSplines.head, nullptr);
  t.UpdateSummaries();
  ASSERT_NE(t.LongSummary, nullptr);
  EXPECT_NE(t.LongSummary->GetCFString().ToUTF8().find("DejaVu Sans"), std::string::npos);
  EXPECT_NE(t.LongSummary->GetCFString().ToUTF8().find("50"), std::string::npos);  // the ratio
  t.itsAncestor = t.itsAncestor2 = nullptr;
  t.DeleteSplines(false);
}

TEST_F(TextOnCurve, ComparisonAndCopies) {
  XTextOnCurve other;
  t.TextRepeats_Auto = 0;
  t.TextRepeats = 3;
  t.TextFontSizeType = 1;
  t.TextFontSizeScale = 80;
  t.BuildGlyphLinesHook();
  other.CopyParametersFrom(&t, 0);
  EXPECT_EQ(other.TextRepeats, 3);
  EXPECT_EQ(other.TextFontSizeScale, 80);
  EXPECT_TRUE(other.CompareParameters(&t, nullptr));
  // With size type 1 the size itself does not count, its scale does.
  other.TextFontSize = 99;
  EXPECT_TRUE(other.CompareParameters(&t, nullptr));
  other.TextFontSizeScale = 81;
  EXPECT_FALSE(other.CompareParameters(&t, nullptr));
}

}  // namespace
