// Gradients: the default gradient of a colour, copying and equality, the
// colour at a position, stop order, lists and names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "colour/Gradient.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// A pointer to a temporary, valid to the end of the full expression.
template <class T>
const T* P(const T& value) {
  return &value;
}

std::string Text(const xCFStringHandler* h) { return h == nullptr ? "<none>" : h->GetCFString().ToUTF8(); }

xCFStringHandler Name(const char* utf8) {
  xCFStringHandler h;
  h.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return h;
}

xColorObj CMYK(double c, double m, double y, double k) {
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  return color;
}

xColorObj Gray(double level) {
  xColorObj color;
  color.SetGray(0, nullptr, nullptr, level);
  return color;
}

xColorObj SpotInk(double tint) {
  xColorObj color;
  color.SetCMYK(1, "Ink", nullptr, 0, 1, 0, 0);
  color.itsTint = tint;
  return color;
}

// A gradient of two stops at 0 and 1, the first with the given midpoint.
void TwoStops(xGradientObj* g, const xColorObj& a, const xColorObj& b, double midpoint) {
  g->SetDefaultFromColor(&a, false);
  g->GetStop(1)->itsMidpoint = midpoint;
  g->GetStop(2)->xColorObj::CopyFrom(&b);
}

}  // namespace

TEST(Gradient, DefaultGradientRunsToTheOtherEnd) {
  struct Case {
    const char* what;
    xColorObj start;
    xColorObj end;
  };
  xColorObj cmykWhite = CMYK(0, 0, 0, 0);
  cmykWhite.itsTint = 0;
  xColorObj cmykBlack = CMYK(0, 0, 0, 1);
  cmykBlack.itsTint = 0;
  xColorObj grayWhite = Gray(1);
  grayWhite.itsTint = 0;
  const Case cases[] = {
      {"ink to white", CMYK(0.2, 0, 0, 0), cmykWhite},
      {"white to black", CMYK(0, 0, 0, 0), cmykBlack},
      {"spot to no ink", SpotInk(0.6), SpotInk(0)},
      {"spot at no ink to full", SpotInk(0), SpotInk(1)},
      {"gray black to white", Gray(0), grayWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xGradientObj g;
    xColorObj start = c.start;
    xCFStringHandler swatch = Name("Swatch");
    start.SetSwatchName(&swatch);
    g.SetDefaultFromColor(&start, true);
    ASSERT_EQ(g.GetStopCount(), 2);
    EXPECT_TRUE(g.GetStop(1)->IsEqual(&start, true));
    EXPECT_EQ(g.GetStop(1)->itsPosition, 0);
    EXPECT_EQ(g.GetStop(2)->itsPosition, 1);
    EXPECT_EQ(g.GetStop(2)->itsMidpoint, 0.5);
    EXPECT_TRUE(g.GetStop(2)->IsEqual(&c.end, false));
    EXPECT_EQ(g.GetStop(2)->itsSwatchName, nullptr);
    EXPECT_TRUE(g.itsStops->IsThreadSafe());
  }
  // Without a colour: Gray black (tint 0) to Gray white.
  xGradientObj g;
  g.SetDefaultFromColor(nullptr, false);
  EXPECT_TRUE(g.GetStop(1)->IsEqual(P(xColorObj()), false));
  EXPECT_TRUE(g.GetStop(2)->IsEqual(&grayWhite, false));
}

TEST(Gradient, CopyAndEquality) {
  xGradientObj g;
  g.SetDefaultFromColor(P(CMYK(1, 0, 0, 0)), false);
  g.itsStops->Append(new xGradientColorPoint(0, P(Gray(0.5)), 0.5, 0.5));  // not in use
  g.itsType = kGradientRadial;
  g.itsAngle = 30;
  xCFStringHandler name = Name("Sunset");
  g.itsName = new xCFStringHandler(name);

  xGradientObj copy(&g, true);
  EXPECT_EQ(copy.GetStopCount(), 2);  // the stop not in use is left out
  EXPECT_TRUE(copy.itsStops->IsThreadSafe());
  EXPECT_EQ(copy.itsType, kGradientRadial);
  EXPECT_EQ(Text(copy.itsName), "Sunset");
  delete g.GetStop(3);
  g.itsStops->RemoveAt(3);
  EXPECT_TRUE(copy.IsEqual(&g, true));

  // Names count only with the flag; a missing name equals an empty one.
  xCFStringHandler other = Name("Dawn");
  copy.itsName->Assign(&other);
  EXPECT_TRUE(copy.IsEqual(&g, false));
  EXPECT_FALSE(copy.IsEqual(&g, true));
  copy.itsName->SetEmptyString();
  delete g.itsName;
  g.itsName = nullptr;
  EXPECT_TRUE(copy.IsEqual(&g, true));

  // Page values count only for page-relative gradients, object scales only for the others.
  copy.itsPageWidth = 50;
  EXPECT_TRUE(copy.IsEqual(&g, false));
  copy.itsIsPageRelative = g.itsIsPageRelative = 1;
  EXPECT_FALSE(copy.IsEqual(&g, false));
  copy.itsObjectWidth = 2;
  copy.itsPageWidth = g.itsPageWidth;
  EXPECT_TRUE(copy.IsEqual(&g, false));

  // A stop of another position or midpoint, or a missing stop, differs.
  copy.GetStop(2)->itsMidpoint = 0.4;
  EXPECT_FALSE(copy.IsEqual(&g, false));
  copy.GetStop(2)->itsMidpoint = 0.5;
  delete copy.GetStop(2);
  copy.itsStops->RemoveAt(2);
  EXPECT_FALSE(copy.IsEqual(&g, false));
  delete g.GetStop(2);
  g.itsStops->RemoveAt(2);
  EXPECT_TRUE(copy.IsEqual(&g, false));
  EXPECT_FALSE(copy.IsEqual(nullptr, false));

  // Copying a gradient without stops gives the default and drops the rest.
  xGradientObj empty;
  empty.itsAngle = 45;
  copy.CopyFrom(&empty, false);
  xGradientObj expected;
  expected.SetDefaultFromColor(nullptr, false);
  EXPECT_TRUE(copy.IsEqual(&expected, true));
  EXPECT_EQ(copy.itsName, nullptr);
}

TEST(Gradient, ColourAtPositionFollowsTheMidpoint) {
  struct Case {
    double midpoint;
    double u;
    double fraction;  // of the way from the first stop to the second
  };
  const double ln2 = std::log(2.0);
  const Case cases[] = {
      {0.25, 0.25, 0.5},  // half-way exactly at the midpoint
      {0.75, 0.75, 0.5},
      {0.5, 0.3, 0.3},    // linear
      {0, 0.3, 0.3},      // linear
      {1.5, 0.3, 0.3},    // outside 0..1: linear
      {0.25, 0.5, 1 - std::pow(0.5, -ln2 / std::log(0.75))},
      {0.75, 0.5, std::pow(0.5, -ln2 / std::log(0.75))},
      {1, 0.5, 0},        // the limit of a midpoint at the very end
      {1 - 1e-12, 0.999, 0},
      {1e-300, 0.5, 1},   // the limit of a midpoint at the very start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "midpoint " << c.midpoint << " u " << c.u);
    xGradientObj g;
    TwoStops(&g, Gray(0), Gray(1), c.midpoint);
    xColorObj out;
    g.GetColorAt(&out, false, c.u);
    EXPECT_EQ(out.GetModel(), kColorModelGray);
    EXPECT_TRUE(std::isfinite(out.itsComponents[3]));
    EXPECT_NEAR(out.itsComponents[3], c.fraction, 1e-12);
  }
  // Exactly half-way, with no rounding error, at u = m.
  xGradientObj g;
  TwoStops(&g, Gray(0), Gray(1), 0.25);
  xColorObj out;
  g.GetColorAt(&out, false, 0.25);
  EXPECT_EQ(out.itsComponents[3], 0.5);
}

TEST(Gradient, ColourAtPositionBetweenModelsAndSpots) {
  xGradientObj g;
  xColorObj rgb;
  rgb.SetRGB(0, nullptr, nullptr, 1, 1, 1);
  TwoStops(&g, CMYK(1, 0, 0, 0), rgb, 0.5);
  xColorObj out;
  g.GetColorAt(&out, false, 0.5);
  EXPECT_EQ(out.GetModel(), kColorModelRGB);
  EXPECT_DOUBLE_EQ(out.itsComponents[0], 0.5);
  EXPECT_DOUBLE_EQ(out.itsComponents[1], 1);
  EXPECT_EQ(out.itsComponents[3], 0);
  EXPECT_EQ(out.itsTint, 0);

  TwoStops(&g, CMYK(1, 0, 0, 0), CMYK(0, 1, 0, 0), 0.5);
  g.GetColorAt(&out, false, 0.25);
  EXPECT_EQ(out.GetModel(), kColorModelCMYK);
  EXPECT_DOUBLE_EQ(out.itsComponents[0], 0.75);
  EXPECT_DOUBLE_EQ(out.itsComponents[1], 0.25);

  // The same spot at both ends: that spot at the interpolated tint.
  TwoStops(&g, SpotInk(1), SpotInk(0), 0.5);
  xCFStringHandler swatch = Name("Swatch");
  g.GetStop(1)->SetSwatchName(&swatch);
  g.GetColorAt(&out, false, 0.25);
  EXPECT_EQ(out.IsSpot(), 1);
  EXPECT_EQ(Text(out.itsSpotName), "Ink");
  EXPECT_DOUBLE_EQ(out.itsTint, 0.75);
  EXPECT_EQ(out.itsSwatchName, nullptr);

  // At and beyond the ends: the end stop's colour with its names.
  g.GetColorAt(&out, false, -1);
  EXPECT_EQ(Text(out.itsSwatchName), "Swatch");
  g.GetColorAt(&out, false, 1);
  EXPECT_EQ(out.itsTint, 0);

  // No stops: white.
  xGradientObj none;
  out.SetStandardColor(kPresetCMYKBlack);
  none.GetColorAt(&out, false, 0.5);
  xColorObj white;
  white.SetStandardColor(kPresetGrayWhite);
  EXPECT_TRUE(out.IsEqual(&white, true));
  none.GetColorAt(nullptr, false, 0.5);
}

TEST(Gradient, ReverseAndSortStops) {
  xGradientObj g;
  TwoStops(&g, Gray(0), Gray(1), 0.5);
  g.itsStops->InsertAt(new xGradientColorPoint(1, P(CMYK(1, 0, 0, 0)), 0.3, 0.5), 2);
  g.ReverseStops();
  ASSERT_EQ(g.GetStopCount(), 3);
  EXPECT_EQ(g.GetStop(1)->itsPosition, 0);
  EXPECT_DOUBLE_EQ(g.GetStop(2)->itsPosition, 0.7);
  EXPECT_EQ(g.GetStop(3)->itsPosition, 1);
  EXPECT_EQ(g.GetStop(1)->itsComponents[3], 1);  // the white stop now leads
  EXPECT_EQ(g.GetStop(2)->GetModel(), kColorModelCMYK);
  EXPECT_EQ(g.GetStop(3)->itsComponents[3], 0);

  // Equal positions keep their order.
  xGradientColorPoint* a = g.GetStop(1);
  g.GetStop(2)->itsPosition = 0;
  xGradientColorPoint* b = g.GetStop(2);
  g.SortStops();
  EXPECT_EQ(g.GetStop(1), a);
  EXPECT_EQ(g.GetStop(2), b);
  EXPECT_EQ(g.FindStopAt(0.99, 0.05), g.GetStop(3));
  EXPECT_EQ(g.FindStopAt(0.5, 0.05), nullptr);
}

TEST(Gradient, ListsNamesAndSpots) {
  CApplicationCore app;
  CPtrArray<xGradientObj> list;
  xGradientObj g;
  TwoStops(&g, SpotInk(1), Gray(1), 0.5);
  xCFStringHandler name = Name("Glow");
  g.itsName = new xCFStringHandler(name);
  EXPECT_EQ(g.AddCopyToList(&list, true), 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(g.FindEqualInList(&list), list.GetItem(1));
  EXPECT_EQ(g.IndexInList(&list), 1);
  g.AddCopyToList(&list, true);  // equal: not added again
  EXPECT_EQ(list.GetCount(), 1);

  // Another gradient of the same name is added under a numbered name.
  g.GetStop(2)->itsComponents[3] = 0.5;
  EXPECT_EQ(g.IndexInList(&list), -1);
  g.AddCopyToList(&list, true);
  ASSERT_EQ(list.GetCount(), 2);
  xCFStringHandler expected(name);
  expected.AppendSpace();
  expected.AppendNumber(0, false, 2);
  EXPECT_EQ(Text(list.GetItem(2)->itsName), Text(&expected));
  EXPECT_EQ(FindGradientByName(&expected, &list), list.GetItem(2));
  g.AddCopyToList(&list, false);
  EXPECT_EQ(list.GetCount(), 2);

  EXPECT_TRUE(g.HasSpotStops());
  EXPECT_TRUE(g.HasProcessStops());
  CPtrArray<xColorObj> spots;
  g.CollectSpotColors(&spots, false);
  EXPECT_EQ(spots.GetCount(), 1);
  spots.DeleteAll();

  xColorObj replacement;
  g.MakeReplacementSpot(&replacement);
  EXPECT_EQ(replacement.GetModel(), kColorModelCMYK);
  EXPECT_EQ(replacement.itsComponents[3], 0.5);
  EXPECT_EQ(replacement.IsSpot(), 1);
  EXPECT_EQ(replacement.itsTint, 1);
  EXPECT_EQ(Text(replacement.itsSpotName), "Glow");

  // Stops named like a swatch take that swatch's new colour.
  xCFStringHandler swatch = Name("Ink swatch");
  g.GetStop(1)->SetSwatchName(&swatch);
  xColorObj newInk = CMYK(0, 0, 1, 0);
  EXPECT_TRUE(g.ReplaceStopColorsNamed(&newInk, &swatch));
  EXPECT_EQ(g.GetStop(1)->itsComponents[2], 1);
  EXPECT_EQ(g.GetStop(1)->itsPosition, 0);
  EXPECT_FALSE(g.ReplaceStopColorsNamed(&newInk, &swatch));  // no stop has that name now

  EXPECT_EQ(g.GetIconID(), 6119);
  g.itsIsPageRelative = 1;
  EXPECT_EQ(g.GetIconID(), 6118);
  list.DeleteAll();
}

TEST(Gradient, ResetStopsKeepsPlacementAndName) {
  xGradientObj g;
  g.SetDefaultFromColor(P(Gray(0)), false);
  g.itsType = kGradientRadial;
  g.itsPageCenterX = 12;
  g.itsName = new xCFStringHandler(Name("Kept"));
  g.ResetStops(P(CMYK(0, 1, 0, 0)), true);
  EXPECT_EQ(g.itsType, kGradientRadial);
  EXPECT_EQ(g.itsPageCenterX, 12);
  EXPECT_EQ(Text(g.itsName), "Kept");
  EXPECT_EQ(g.GetStop(1)->GetModel(), kColorModelCMYK);
  g.ResetStops(nullptr, false);
  EXPECT_EQ(g.itsType, kGradientLinear);
  EXPECT_EQ(g.itsName, nullptr);
}
