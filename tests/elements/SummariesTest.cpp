// The parameter summaries: which values of which kind go into which text,
// with their units, separators and the trailing-zero cascades.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/DeferredSummaries.h"
#include "elements/Element.h"
#include "elements/Summaries.h"
#include "foundation/AppCore.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"

namespace {

std::string Text(const xCFStringHandler* h) {
  return h != nullptr && h->GetCFString() ? h->GetCFString().ToUTF8() : "";
}

class Summaries : public ::testing::Test {
 protected:
  static std::string Res(int32_t list, int32_t item) {
    xCFStringHandler h;
    gApplicationCore->LoadResString(&h, list, item);
    return Text(&h);
  }
  std::string Sep() const { return Res(3002, 17); }
  std::string Deg() const { return Res(3004, 9); }
  std::string Pct() const { return Res(3002, 7); }
  std::string By() const { return Res(3002, 10); }

  CApplicationCore itsApp;  // the resource strings are found through it
};

TEST_F(Summaries, TheTextsExistAndDiffer) {
  for (const std::string& s : {Sep(), Deg(), Pct(), By()}) EXPECT_FALSE(s.empty());
  EXPECT_NE(Sep(), By());
}

TEST_F(Summaries, FormatParameterValueSeparatorsAndUnits) {
  xCFStringHandler text;
  FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorIfText, 12);  // empty: no separator
  FormatParameterValue(&text, kSummaryDegrees, kSummarySeparatorIfText, 30);
  FormatParameterValue(&text, kSummaryPercent, kSummarySeparatorNever, 2.5);
  FormatParameterValue(&text, kSummaryLength, 7, 0.125);  // any other mode: never
  EXPECT_EQ(Text(&text), "12" + Sep() + "30" + Deg() + "2.5" + Pct() + "0.125");
  xCFStringHandler always;
  FormatParameterValue(&always, kSummaryLength, kSummarySeparatorAlways, 5);
  EXPECT_EQ(Text(&always), Sep() + "5");
}

TEST_F(Summaries, ShortSummaryByKind) {
  struct Case {
    ElementTypeCode kind;
    double freq, phase, ratio, sdvY, sdvX, width, height;
    int32_t isHeight;
    const char* expected;  // # separator, ° degrees, % percent, x the width-height word
  };
  const Case cases[] = {
      {1, 12, 0, 0, 0, 0, 0, 0, 0, "12"},
      {1, 12, 30, 0, 0, 0, 0, 0, 0, "12#30°"},
      {99, 3, 0, 0, 0, 0, 0, 0, 0, "3"},
      {5, 7, 0, 0, 0, 0, 0, 0, 0, "7"},
      {4, 12, 30, 80, 0, 0, 0, 0, 0, "80%"},
      {9, 0, 0, 0, 2, 0, 0, 0, 0, "2"},
      {9, 0, 0, 0, 2, 3, 0, 0, 0, "2#3"},
      {3001, 0, 0, 0, 0, 0, 10, 20, 0, "10"},
      {3001, 0, 0, 0, 0, 0, 10, 20, 1, "10x20"},
      {3203, 0, 0, 0, 0, 0, 10, 10, 1, "10"},
      {3002, 0, 0, 0, 0, 0, 10, 20, 1, "10"},
      {0, 12, 30, 0, 0, 0, 10, 0, 0, ""},
      {1100, 12, 30, 0, 0, 0, 10, 20, 1, ""},
      {1000, 12, 30, 0, 0, 0, 10, 20, 1, ""},
  };
  for (const Case& c : cases) {
    XElement e;
    e.TypeC = c.kind;
    e.Freq = c.freq;
    e.PhasaGrad = c.phase;
    e.Ratio = c.ratio;
    e.SdvY = c.sdvY;
    e.SdvX = c.sdvX;
    e.Width = c.width;
    e.Height = c.height;
    e.IsHeight = c.isHeight;
    e.UpdateShortSummary();
    std::string expected;
    for (const char* p = c.expected; *p; ++p) {
      if (*p == '#') expected += Sep();
      else if (*p == 'x') expected += By();
      else if (std::string(p, 2) == "°") expected += Deg(), ++p;
      else if (*p == '%') expected += Pct();
      else expected += *p;
    }
    EXPECT_EQ(Text(e.ShortSummary), expected) << c.kind << " " << c.expected;
  }
}

TEST_F(Summaries, LongSummaryCascadesAndBases) {
  XElement curve;
  curve.TypeC = 1;
  curve.RastY = 4;
  curve.SdvY = 0;
  curve.SdvX = 5;
  curve.PovorotGrad = 0;
  curve.UpdateLongSummary();
  // RastY, then SdvY 0 and SdvX 5 (a later value is not 0), no angle.
  EXPECT_EQ(Text(curve.LongSummary), "4" + Sep() + "0" + Sep() + "5");
  curve.SdvX = 0;
  curve.UpdateLongSummary();
  EXPECT_EQ(Text(curve.LongSummary), "4");
  curve.PovorotGrad = 15;
  curve.TypeC = 2;  // a kind with a second step
  curve.RastX = 6;
  curve.UpdateLongSummary();
  EXPECT_EQ(Text(curve.LongSummary), "4" + Sep() + "6" + Sep() + "0" + Sep() + "0" + Sep() + "15" + Deg());

  // Between two bases: the offsets, in percent by their types.
  XElement between;
  XElement second;
  between.TypeC = 1;
  between.itsAncestor2 = &second;
  between.OffsetBase1 = 0;
  between.IsOffsetBase2 = 1;
  between.OffsetBase2 = 40;
  between.OffsetBase2Type = 2;
  between.UpdateLongSummary();
  EXPECT_EQ(Text(between.LongSummary), "0" + Sep() + "40" + Pct());
  between.IsOffsetBase2 = 0;
  between.UpdateLongSummary();
  EXPECT_EQ(Text(between.LongSummary), "");
  between.itsAncestor2 = nullptr;

  XElement line;
  line.TypeC = kKindBaseLine;
  line.LineDefinedAs = 2;
  line.RotationGrad = 0;
  line.CenterX = 1;
  line.CenterY = 2;
  line.UpdateLongSummary();
  EXPECT_EQ(Text(line.LongSummary), Sep() + "0" + Deg() + Sep() + "1" + Sep() + "2");

  XElement circle;
  circle.TypeC = kKindBaseCircle;
  circle.RotationGrad = 10;
  circle.CenterX = 1;
  circle.CenterY = 2;
  circle.StartArc = 0;
  circle.DeltaArc = 360;
  circle.UpdateLongSummary();
  EXPECT_EQ(Text(circle.LongSummary), Sep() + "10" + Deg() + Sep() + "1" + Sep() + "2");
  circle.DeltaArc = 90;
  circle.UpdateLongSummary();
  EXPECT_EQ(Text(circle.LongSummary), Sep() + "10" + Deg() + Sep() + "1" + Sep() + "2" + Sep() + "0" + Deg() + Sep() +
                                          "90" + Deg());

  XElement group;
  group.TypeC = 1100;
  group.RotationGrad = 10;
  group.UpdateLongSummary();
  EXPECT_EQ(Text(group.LongSummary), "");
}

TEST_F(Summaries, ExtraSummariesScaleRotationShiftSkew) {
  XElement e;
  e.RealRastX = 100;
  e.RealRastY = 100;
  e.RealPovorotGrad = 0;
  e.UpdateExtraSummaries();
  EXPECT_EQ(Text(e.ExtraSummaryA), "100" + Pct());
  EXPECT_EQ(Text(e.ExtraSummaryB), "");
  e.RealRastY = 50;
  e.RealPovorotGrad = 45;
  e.RealSdvY = 3;
  e.UpdateExtraSummaries();
  EXPECT_EQ(Text(e.ExtraSummaryA), "100" + Sep() + "50" + Pct() + Sep() + "45" + Deg());
  EXPECT_EQ(Text(e.ExtraSummaryB), "0" + Sep() + "3");
  e.RealSkewY = 2;
  e.UpdateExtraSummaries();
  EXPECT_EQ(Text(e.ExtraSummaryB), "0" + Sep() + "3" + Sep() + "0" + Deg() + Sep() + "2" + Deg());

  // UpdateSummaries builds all four, reusing the strings.
  xCFStringHandler* before = e.ExtraSummaryA;
  e.TypeC = 1;
  e.Freq = 8;
  e.UpdateSummaries();
  EXPECT_EQ(e.ExtraSummaryA, before);
  EXPECT_EQ(Text(e.ShortSummary), "8");
  ASSERT_NE(e.LongSummary, nullptr);
}

TEST_F(Summaries, BaseKindsStateTheirOwnMainValue) {
  XBase line;
  line.SetKindCode(kKindBaseLine);
  line.LineDefinedAs = 3;
  line.StartX = 0, line.StartY = 0, line.EndX = 3, line.EndY = 4;
  line.UpdateShortSummary();
  EXPECT_EQ(Text(line.ShortSummary), "5");

  XBase square;
  square.SetKindCode(kKindBaseSquare);
  square.Width = 10;
  square.Height = 20;
  square.IsHeight = 1;
  square.UpdateShortSummary();
  EXPECT_EQ(Text(square.ShortSummary), "10" + By() + "20");
  square.IsHeight = 0;
  square.UpdateShortSummary();
  EXPECT_EQ(Text(square.ShortSummary), "10");

  XBase spiral;
  spiral.SetKindCode(kKindBaseSpiral);
  spiral.Freq = 6;
  spiral.RBegin = 0;
  spiral.REnd = 2;
  spiral.RPower = 0;
  spiral.UpdateShortSummary();
  EXPECT_EQ(Text(spiral.ShortSummary), "6" + Sep() + "2");

  XBase path;
  path.SetKindCode(kKindBasePath);
  path.UpdateShortSummary();
  EXPECT_EQ(Text(path.ShortSummary), "0");  // no path yet
}

// A summary with nothing to state holds no text at all (not an empty one),
// as a field cleared and never appended to; one with a value holds it.
TEST_F(Summaries, ASummaryWithNothingToStateHoldsNoText) {
  XElement group;
  group.TypeC = 1000;
  group.UpdateShortSummary();
  group.UpdateLongSummary();
  ASSERT_NE(group.ShortSummary, nullptr);
  ASSERT_NE(group.LongSummary, nullptr);
  EXPECT_TRUE(group.ShortSummary->GetCFString().IsNull());
  EXPECT_TRUE(group.LongSummary->GetCFString().IsNull());
  group.UpdateExtraSummaries();
  EXPECT_TRUE(group.ExtraSummaryB->GetCFString().IsNull());  // no shift, no skew
  EXPECT_FALSE(group.ExtraSummaryA->GetCFString().IsNull());
}

// Awkward values and a text longer than any usual summary, in the four
// summaries, with and without the strings kept for a batch: the texts are
// those FormatParameterValue's steps give value by value on a string.
TEST_F(Summaries, SummariesAreTheValueByValueTextsForAwkwardValues) {
  const double values[] = {-0.0, 1e-11, -123456789.123456789, 1e30, 0.1 + 0.2, -7.5, 2.0 / 3.0};
  for (bool batch : {false, true}) {
    for (double v : values) {
      XBase line;
      line.SetKindCode(kKindBaseLine);
      line.LineDefinedAs = kLineByEndPoints;
      line.StartX = v, line.StartY = -v, line.EndX = v * 3, line.EndY = 1e30;
      line.Width = v;
      line.RealRastX = v, line.RealRastY = 100, line.RealPovorotGrad = v;
      line.RealSdvX = 0, line.RealSdvY = v, line.RealSkewX = 0, line.RealSkewY = 0;
      {
        std::unique_ptr<SummaryStringsBatch> kept;
        if (batch) kept = std::make_unique<SummaryStringsBatch>();
        line.UpdateSummaries();
      }
      xCFStringHandler shortText, longText, scale, shift;
      // (A line by its end points states its length.)
      FormatParameterValue(&shortText, kSummaryLength, kSummarySeparatorIfText, std::hypot(v * 3 - v, 1e30 + v));
      for (double p : {v, -v, v * 3, 1e30}) FormatParameterValue(&longText, kSummaryLength, kSummarySeparatorIfText, p);
      FormatParameterValue(&scale, kSummaryPlain, kSummarySeparatorIfText, v);
      if (v != 100) FormatParameterValue(&scale, kSummaryPlain, kSummarySeparatorIfText, 100);
      scale.AppendResString(kSummaryStringList, kSummaryPercentItem);
      if (v != 0) FormatParameterValue(&scale, kSummaryDegrees, kSummarySeparatorIfText, v);
      if (v != 0) {
        FormatParameterValue(&shift, kSummaryLength, kSummarySeparatorIfText, 0);
        FormatParameterValue(&shift, kSummaryLength, kSummarySeparatorIfText, v);
      }
      SCOPED_TRACE(v);
      EXPECT_TRUE(line.ShortSummary->GetCFString().Equals(shortText.GetCFString()));
      EXPECT_TRUE(line.LongSummary->GetCFString().Equals(longText.GetCFString()));
      EXPECT_TRUE(line.ExtraSummaryA->GetCFString().Equals(scale.GetCFString()));
      EXPECT_TRUE(line.ExtraSummaryB->GetCFString().Equals(shift.GetCFString()));
    }
  }
  // A long text by hand: four lengths of 2^100 (exact in a double, 31
  // digits), the separator between them.
  XBase line;
  line.SetKindCode(kKindBaseLine);
  line.LineDefinedAs = kLineByEndPoints;
  line.StartX = line.StartY = line.EndX = line.EndY = std::ldexp(1.0, 100);
  line.UpdateLongSummary();
  const std::string big = "1267650600228229401496703205376";
  EXPECT_EQ(Text(line.LongSummary), big + Sep() + big + Sep() + big + Sep() + big);
}

// Many elements summarised in one batch (as a layer read from a file):
// texts that repeat, that begin another text, or that differ in one code
// unit each come out as stated, whatever was made before them.
TEST_F(Summaries, ElementsSummarisedInOneBatchEachGetTheirOwnTexts) {
  struct Case {
    double freq, phase, rastY;
    std::string shortText, longText;
  };
  const std::string s = Sep(), d = Deg();
  const Case cases[] = {
      {12, 0, 5, "12", "5"},        {12, 30, 5, "12" + s + "30" + d, "5"}, {12, 0, 5, "12", "5"},
      {13, 0, 15, "13", "15"},      {1, 0, 1.5, "1", "1.5"},               {12, 30, 5, "12" + s + "30" + d, "5"},
      {12, 31, 55, "12" + s + "31" + d, "55"}, {0.5, 0, 5, "0.5", "5"},
  };
  std::vector<std::unique_ptr<XCurve>> curves;
  {
    SummaryStringsBatch batch;
    for (int round = 0; round < 3; ++round) {
      for (const Case& c : cases) {
        auto curve = std::make_unique<XCurve>();
        curve->SetType(kKindCurveSin);
        curve->Freq = c.freq;
        curve->PhasaGrad = c.phase;
        curve->RastY = c.rastY;
        curve->UpdateSummaries();
        curves.push_back(std::move(curve));
      }
    }
  }
  for (size_t i = 0; i < curves.size(); ++i) {
    const Case& c = cases[i % std::size(cases)];
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(curves[i]->ShortSummary), c.shortText);
    EXPECT_EQ(Text(curves[i]->LongSummary), c.longText);
    EXPECT_EQ(Text(curves[i]->ExtraSummaryA), "100" + Pct());
    EXPECT_TRUE(curves[i]->ExtraSummaryB->GetCFString().IsNull());
  }
}

// The four fields come with the element: a reset leaves them null, the next
// summaries make them again, and a field given a string made elsewhere keeps
// that one (deleted with the element: the leak check sees it).
TEST_F(Summaries, SummaryFieldsAreMadeAgainAfterAResetAndKeepAStringGivenThem) {
  XCurve curve;
  curve.SetType(kKindCurveSin);
  curve.Freq = 12;
  curve.RastY = 5;
  curve.UpdateSummaries();
  EXPECT_EQ(Text(curve.ShortSummary), "12");
  EXPECT_EQ(Text(curve.LongSummary), "5");
  curve.SetDefaults();
  for (const xCFStringHandler* field : {curve.ShortSummary, curve.LongSummary, curve.ExtraSummaryA, curve.ExtraSummaryB})
    EXPECT_EQ(field, nullptr);
  auto* given = new xCFStringHandler();
  curve.LongSummary = given;
  curve.SetType(kKindCurveSin);
  curve.Freq = 13;
  curve.RastY = 15;
  curve.UpdateSummaries();
  EXPECT_EQ(curve.LongSummary, given);
  EXPECT_EQ(Text(curve.LongSummary), "15");
  EXPECT_EQ(Text(curve.ShortSummary), "13");
  EXPECT_EQ(Text(curve.ExtraSummaryA), "100" + Pct());
}

// Summaries left pending are made the first time they are asked for, from
// the values the element has then, once: a later change is stated only by
// the next UpdateSummaries. UpdateSummaries and a reset leave nothing
// pending; while summaries are deferred on the thread, asking makes nothing.
TEST_F(Summaries, PendingSummariesAreMadeOnceWhenFirstAskedFor) {
  XCurve curve;
  curve.SetType(kKindCurveSin);
  EXPECT_FALSE(curve.AreSummariesPending());
  curve.Freq = 12;
  curve.RastY = 5;
  curve.MarkSummariesPending();
  EXPECT_TRUE(curve.AreSummariesPending());
  static_cast<const XCurve&>(curve).MakeSummariesIfPending();
  EXPECT_FALSE(curve.AreSummariesPending());
  EXPECT_EQ(Text(curve.ShortSummary), "12");
  EXPECT_EQ(Text(curve.LongSummary), "5");
  EXPECT_EQ(Text(curve.ExtraSummaryA), "100" + Pct());
  curve.Freq = 13;
  curve.MakeSummariesIfPending();
  EXPECT_EQ(Text(curve.ShortSummary), "12");

  curve.MarkSummariesPending();
  curve.UpdateSummaries();
  EXPECT_FALSE(curve.AreSummariesPending());
  EXPECT_EQ(Text(curve.ShortSummary), "13");

  curve.MarkSummariesPending();
  curve.SetDefaults();
  EXPECT_FALSE(curve.AreSummariesPending());
  curve.MakeSummariesIfPending();
  for (const xCFStringHandler* field :
       {curve.ShortSummary, curve.LongSummary, curve.ExtraSummaryA, curve.ExtraSummaryB})
    EXPECT_EQ(field, nullptr);

  {
    DeferSummariesScope deferred;
    curve.SetType(kKindCurveSin);
    curve.Freq = 14;
    curve.MarkSummariesPending();
    curve.MakeSummariesIfPending();
    EXPECT_TRUE(curve.AreSummariesPending());
    EXPECT_EQ(curve.ShortSummary, nullptr);
  }
  curve.MakeSummariesIfPending();
  EXPECT_EQ(Text(curve.ShortSummary), "14");
}

// A batch keeps the texts of the numbers it states (by their bits) and the
// last extra summaries (by the real transform's bits): every element's four
// texts are those made value by value with no batch, for values that repeat,
// that differ in their last bit or only in their sign (-0), for more values
// than the batch has places, and across a change of the decimal separator.
TEST_F(Summaries, TextsKeptByABatchAreThoseMadeWithoutOne) {
  std::vector<double> values = {0.0, -0.0, 0.1, std::nextafter(0.1, 1.0), 100, std::nextafter(100.0, 0.0), -7.25};
  for (int i = 0; i < 1500; ++i) values.push_back(i % 3 == 0 ? i : i * 0.37);
  const char separator = GetDecimalSeparator();
  std::vector<std::unique_ptr<XCurve>> curves;
  {
    SummaryStringsBatch batch;
    for (size_t i = 0; i < values.size() * 2; ++i) {
      // Halfway through, the values come again under another separator.
      if (i == values.size()) UpdateDecimalSeparator(',');
      const double v = values[i % values.size()];
      auto curve = std::make_unique<XCurve>();
      curve->SetType(i % 2 == 0 ? kKindCurveSin : kKindCurveCycl);
      curve->Freq = v;
      curve->PhasaGrad = values[(i + 1) % values.size()];
      curve->RastY = v;
      curve->RastX = -v;
      curve->SdvY = values[(i + 2) % values.size()];
      // Runs of equal transforms, each broken by one value off in its
      // last bit or its sign.
      const double t = i % 5 == 4 ? std::nextafter(100.0, 200.0) : i % 7 == 6 ? -0.0 : 0.0;
      curve->RealRastX = i % 5 == 4 ? t : 100;
      curve->RealRastY = 100;
      curve->RealPovorotGrad = i % 7 == 6 ? t : 0;
      curve->RealSdvX = i % 11 == 10 ? v : 0;
      curve->RealSdvY = 0;
      curve->RealSkewX = i % 13 == 12 ? -0.0 : 0;
      curve->RealSkewY = i % 17 == 16 ? v : 0;
      curve->UpdateSummaries();
      curves.push_back(std::move(curve));
    }
  }
  for (size_t i = 0; i < curves.size(); ++i) {
    UpdateDecimalSeparator(i < values.size() ? separator : ',');
    XCurve& kept = *curves[i];
    XCurve plain;
    plain.SetType(kept.TypeC);
    for (double XElement::*field : {&XElement::Freq, &XElement::PhasaGrad, &XElement::RastY, &XElement::RastX,
                                    &XElement::SdvY, &XElement::RealRastX, &XElement::RealRastY,
                                    &XElement::RealPovorotGrad, &XElement::RealSdvX, &XElement::RealSdvY,
                                    &XElement::RealSkewX, &XElement::RealSkewY})
      plain.*field = kept.*field;
    plain.UpdateSummaries();
    SCOPED_TRACE(i);
    EXPECT_TRUE(kept.ShortSummary->GetCFString().Equals(plain.ShortSummary->GetCFString()));
    EXPECT_TRUE(kept.LongSummary->GetCFString().Equals(plain.LongSummary->GetCFString()));
    EXPECT_TRUE(kept.ExtraSummaryA->GetCFString().Equals(plain.ExtraSummaryA->GetCFString()));
    EXPECT_EQ(kept.ExtraSummaryB->GetCFString().IsNull(), plain.ExtraSummaryB->GetCFString().IsNull());
    EXPECT_TRUE(kept.ExtraSummaryB->GetCFString().Equals(plain.ExtraSummaryB->GetCFString()));
  }
  UpdateDecimalSeparator(separator);
  // (Made under the other separator, a text states it.)
  EXPECT_NE(Text(curves[values.size() + 2]->ShortSummary).find(','), std::string::npos);
}

}  // namespace

// The texts a batch keeps by their code units: a text asked for again (in
// its own buffer) is the one kept, equal unit by unit; texts that differ in
// one unit, in their length by a trailing zero unit, or that are empty stay
// apart; past the batch's bound texts are still made, equal to the units.
TEST_F(Summaries, TextsOfUnitsKeptByABatchAreTheirUnits) {
  std::vector<std::u16string> texts = {u"", std::u16string(1, u'\0'), std::u16string(2, u'\0'), u"a", u"b", u"ab",
                                       u"ba", u"12.5 pt", u"12.6 pt", u"12.5 pt\u00B0"};
  for (int i = 0; i < 6000; ++i) {
    std::u16string t = u"value ";
    for (int k = i; k > 0; k /= 7) t.push_back(static_cast<char16_t>(u'0' + k % 7));
    if (i % 3 == 0) t.append(static_cast<size_t>(i % 40), u'x');
    texts.push_back(t);
  }
  SummaryStringsBatch batch;
  for (int round = 0; round < 2; ++round) {
    for (const std::u16string& t : texts) {
      const std::u16string copy = t;  // units in a buffer of their own
      const host::UnicodeString made = SummaryTextOfUnits(copy.data(), copy.size());
      ASSERT_FALSE(made.IsNull());
      ASSERT_EQ(static_cast<size_t>(made.Length()), t.size());
      EXPECT_TRUE(t.empty() || std::u16string(made.Units(), t.size()) == t) << round;
    }
  }
}
