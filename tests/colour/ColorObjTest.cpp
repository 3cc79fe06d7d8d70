// The colour value: presets, equality, names, plates, ink tests, descriptions,
// spot lists and the flat colour record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "colour/ColorObj.h"
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// A pointer to a temporary, valid to the end of the full expression.
template <class T>
const T* P(const T& value) {
  return &value;
}

std::string Text(const xCFStringHandler& h) { return h.GetCFString().ToUTF8(); }

xCFStringHandler Name(const char* utf8) {
  xCFStringHandler h;
  h.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return h;
}

// A localised string of the application's tables, as the description reads it.
std::string Res(int32_t list, int32_t item) {
  xCFStringHandler h;
  gApplicationCore->LoadResString(&h, list, item);
  return Text(h);
}

xColorObj CMYK(double c, double m, double y, double k) {
  xColorObj color;
  color.SetCMYK(0, nullptr, nullptr, c, m, y, k);
  return color;
}

xColorObj RGB(double r, double g, double b) {
  xColorObj color;
  color.SetRGB(0, nullptr, nullptr, r, g, b);
  return color;
}

xColorObj Gray(double level) {
  xColorObj color;
  color.SetGray(0, nullptr, nullptr, level);
  return color;
}

xColorObj Lab(double L, double a, double b) {
  xColorObj color;
  color.SetLab(0, nullptr, nullptr, L, a, b);
  return color;
}

xColorObj Spot(const char* name, double tint) {
  xColorObj color;
  xCFStringHandler n = Name(name);
  color.SetCMYK(1, nullptr, &n, 0, 0.5, 1, 0);
  color.itsTint = tint;
  return color;
}

}  // namespace

TEST(ColorObj, DefaultIsGrayBlackWithTintZeroUnlikeSetGray) {
  xColorObj color;
  EXPECT_EQ(color.GetModel(), kColorModelGray);
  EXPECT_EQ(color.IsSpot(), 0);
  EXPECT_EQ(color.itsTint, 0);
  EXPECT_FALSE(color.IsEqual(P(Gray(0)), false));  // SetGray gives tint 1
  EXPECT_TRUE(color.IsEqual(P(xColorObj()), true));
  EXPECT_FALSE(color.IsEqual(nullptr, false));
}

TEST(ColorObj, PresetsSetModelComponentsAndDropSpotAndNames) {
  struct Case {
    PresetColor index;
    ColorModelCode model;
    double c[4];
  };
  const Case cases[] = {
      {0, kColorModelGray, {0, 0, 0, 0}},      {1, kColorModelGray, {0, 0, 0, 1}},
      {3, kColorModelRGB, {1, 1, 1, 1}},       {5, kColorModelCMYK, {0, 0, 0, 0.5}},
      {9, kColorModelLab, {95, 0, -2, 0}},     {11, kColorModelRGB, {0.75, 0.75, 0.75, 0.75}},
  };
  for (const Case& c : cases) {
    xColorObj color = Spot("Ink", 0.5);
    color.SetStandardColor(c.index);
    EXPECT_EQ(color.GetModel(), c.model) << c.index;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(color.itsComponents[i], c.c[i]) << c.index << " " << i;
    EXPECT_EQ(color.IsSpot(), 0);
    EXPECT_EQ(color.itsTint, 0);
    EXPECT_EQ(color.itsSpotName, nullptr);
    EXPECT_EQ(color.itsSwatchName, nullptr);
  }
  // An index above 11 keeps model and components.
  xColorObj color = CMYK(0.1, 0.2, 0.3, 0.4);
  color.SetStandardColor(12);
  EXPECT_EQ(color.GetModel(), kColorModelCMYK);
  EXPECT_EQ(color.itsComponents[2], 0.3);
  EXPECT_EQ(color.itsTint, 0);
}

TEST(ColorObj, EqualityOfComponentsAndNames) {
  // The component that carries no colour value counts too.
  xColorObj converted = RGB(0.2, 0.4, 0.6);
  converted.itsComponents[3] = 1;
  EXPECT_FALSE(RGB(0.2, 0.4, 0.6).IsEqual(&converted, false));

  // Spot colours that differ only by swatch name: same colour, not same swatch.
  xColorObj a = Spot("Ink", 1), b = Spot("Ink", 1);
  xCFStringHandler other = Name("Other swatch");
  b.SetSwatchName(&other);
  EXPECT_TRUE(a.IsEqual(&b, false));
  EXPECT_FALSE(a.IsEqual(&b, true));

  // A different spot name makes a different colour.
  xColorObj c = Spot("Ink 2", 1);
  EXPECT_FALSE(a.IsEqual(&c, false));

  // A missing spot name equals an empty one, in both directions.
  xColorObj none = Spot("Ink", 1), empty = Spot("Ink", 1);
  none.SetSpotName(nullptr);
  empty.itsSpotName->SetEmptyString();
  EXPECT_TRUE(none.IsEqual(&empty, false));
  EXPECT_TRUE(empty.IsEqual(&none, false));
  // Process colours ignore spot names.
  xColorObj p1 = CMYK(0, 0, 0, 1), p2 = CMYK(0, 0, 0, 1);
  xCFStringHandler n = Name("Leftover");
  p2.SetSpotName(&n);
  EXPECT_TRUE(p1.IsEqual(&p2, false));
}

TEST(ColorObj, NamesAreNeverKeptEmptyAndSettersNameBoth) {
  xColorObj color;
  xCFStringHandler empty;
  empty.SetEmptyString();
  xCFStringHandler name = Name("Blue");
  color.SetSwatchName(&name);
  ASSERT_NE(color.itsSwatchName, nullptr);
  color.SetSwatchName(&empty);
  EXPECT_EQ(color.itsSwatchName, nullptr);

  color.SetRGB(1, nullptr, &name, 0, 0, 1);
  EXPECT_EQ(Text(*color.itsSpotName), "Blue");
  EXPECT_EQ(Text(*color.itsSwatchName), "Blue");
  EXPECT_EQ(color.itsTint, 1);
  // No name given: both stay.
  color.SetGray(0, nullptr, nullptr, 0.5);
  EXPECT_EQ(Text(*color.itsSwatchName), "Blue");
  EXPECT_EQ(color.itsComponents[0], 0);
  EXPECT_EQ(color.itsComponents[3], 0.5);
  // The C-string name is read in the application encoding (Mac Roman).
  color.SetCMYK(1, "Caf\x8E", nullptr, 0, 0, 0, 1);
  EXPECT_EQ(Text(*color.itsSpotName), "Caf\xC3\xA9");

  xColorObj copy(color);
  EXPECT_TRUE(copy.IsEqual(&color, true));
  copy.CopyFrom(nullptr);
  EXPECT_TRUE(copy.IsEqual(P(xColorObj()), true));
}

TEST(ColorObj, HasSpotNameAndIsSameSpot) {
  xColorObj ink = Spot("Ink", 0.3), same = Spot("Ink", 1);
  xCFStringHandler inkName = Name("Ink"), other = Name("ink");
  EXPECT_TRUE(ink.HasSpotName(&inkName));
  EXPECT_FALSE(ink.HasSpotName(&other));  // exact comparison
  EXPECT_FALSE(ink.HasSpotName(nullptr));
  EXPECT_TRUE(ink.IsSameSpot(&same));
  xColorObj process = CMYK(0, 0.5, 1, 0);
  xCFStringHandler n = Name("Ink");
  process.SetSpotName(&n);
  EXPECT_FALSE(ink.IsSameSpot(&process));
  xColorObj unnamed;
  EXPECT_TRUE(unnamed.HasSpotName(nullptr));
}

TEST(ColorObj, UsedPlatesAndUniformInkLevel) {
  struct Case {
    xColorObj color;
    int32_t plates;
    bool noInk;
  };
  xColorObj rgbWhite = RGB(1, 1, 1);
  rgbWhite.itsComponents[3] = 0.7;  // the fourth value does not count
  xColorObj lab0 = Lab(0, 0, 0);
  lab0.itsComponents[3] = 5;
  const Case cases[] = {
      {CMYK(0, 0, 0, 0), 0, true},
      {CMYK(0.2, 0, 0.1, 1), 1 | 4 | 8, false},
      {RGB(1, 1, 0.5), 1 | 2 | 4 | 8, false},
      {RGB(1, 0, 0.5), 1 | 4, false},
      {rgbWhite, 1 | 2 | 4 | 8, true},
      {Gray(1), 0, true},
      {Gray(0.99), 8, false},
      {lab0, 0, true},
      {Lab(50, 0, 0), 0, false},
      {Spot("Ink", 0), 0, true},
      {Spot("Ink", 1e-11), 0, true},
      {Spot("Ink", 0.5), 0, false},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].color.GetUsedPlates(0), cases[i].plates) << i;
    EXPECT_EQ(cases[i].color.IsUniformInkLevel(0), cases[i].noInk) << i;
  }
  EXPECT_EQ(CMYK(1, 0, 0, 0).GetUsedPlates(16), 16 | 1);
}

TEST(ColorObj, IconIds) {
  EXPECT_EQ(CMYK(0, 0, 0, 1).GetModelIconID(), 6101);
  EXPECT_EQ(Lab(1, 2, 3).GetModelIconID(), 6104);
  EXPECT_EQ(Spot("Ink", 1).GetModelIconID(), 6109);
  xColorObj odd;
  odd.itsModel = 7;
  odd.itsIsSpot = 1;
  EXPECT_EQ(odd.GetModelIconID(), 6101);
  EXPECT_EQ(odd.GetModelIcon(), nullptr);  // no image provider installed
}

class ColorDescription : public ::testing::Test {
 protected:
  CApplicationCore app;  // the resource strings are found through it

  std::string Describe(const xColorObj& color, bool spotAsProcess, bool compact) {
    xCFStringHandler out = Name("stale");
    color.GetDescription(&out, spotAsProcess, compact);
    return Text(out);
  }
  std::string Label(int32_t item) { return Res(3002, item) + Res(3002, 12); }
  std::string Sep() { return Res(3002, 5); }
};

TEST_F(ColorDescription, ProcessColoursInEachModel) {
  EXPECT_EQ(Describe(CMYK(0.8, 0.6, 0.405, 0), false, true), "80" + Sep() + "60" + Sep() + "40.5" + Sep() + "0");
  EXPECT_EQ(Describe(CMYK(0.8, 0.6, 0.4, 0), false, false),
            Label(20) + "80" + Sep() + Label(21) + "60" + Sep() + Label(22) + "40" + Sep() + Label(23) + "0");
  // RGB channels x 255, rounded with halves down: 0.5 x 255 = 127.5 -> 127.
  EXPECT_EQ(Describe(RGB(0.5, 1, 0), false, false),
            Label(24) + "127" + Sep() + Label(25) + "255" + Sep() + Label(26) + "0");
  // Gray is described by its black percentage.
  EXPECT_EQ(Describe(Gray(0.25), false, false), Label(27) + "75");
  EXPECT_EQ(Describe(Lab(50.126, -20, 3.5), false, true), "50.13" + Sep() + "-20" + Sep() + "3.5");
  xColorObj odd;
  odd.itsModel = 9;
  EXPECT_EQ(Describe(odd, false, false), "");
}

TEST_F(ColorDescription, SpotsByTintAndName) {
  EXPECT_EQ(Describe(Spot("Ink", 0.5), false, false), "50" + Res(3002, 7) + Sep() + "Ink");
  EXPECT_EQ(Describe(Spot("Ink", 1), false, false), "Ink");
  // As a process colour only at full tint.
  EXPECT_EQ(Describe(Spot("Ink", 1), true, true), "0" + Sep() + "50" + Sep() + "100" + Sep() + "0");
  EXPECT_EQ(Describe(Spot("Ink", 0.5), true, false), "50" + Res(3002, 7) + Sep() + "Ink");
}

TEST_F(ColorDescription, SwatchNameFromValuesAndOrDescription) {
  xColorObj color = Gray(0.5);
  xCFStringHandler out;
  color.GetSwatchNameOrDescription(&out);
  EXPECT_EQ(Text(out), Label(27) + "50");
  color.SetSwatchNameFromValues(true);
  EXPECT_EQ(Text(*color.itsSwatchName), Label(27) + "50");
  xCFStringHandler name = Name("Mid grey");
  color.SetSwatchName(&name);
  color.SetSwatchNameFromValues(true);  // kept
  color.GetSwatchNameOrDescription(&out);
  EXPECT_EQ(Text(out), "Mid grey");
  color.SetSwatchNameFromValues(false);  // replaced
  EXPECT_EQ(Text(*color.itsSwatchName), Label(27) + "50");
}

TEST(ColorObj, SpotLists) {
  CPtrArray<xColorObj> list;
  xColorObj ink = Spot("Ink", 0.4);
  ink.SetSwatchName(nullptr);
  ink.AddSpotCopyToList(&list, false);
  ASSERT_EQ(list.GetCount(), 1);
  const xColorObj* added = list.GetItem(1);
  EXPECT_EQ(added->itsTint, 1);
  EXPECT_EQ(Text(*added->itsSwatchName), "Ink");  // the spot name stands in
  EXPECT_EQ(ink.FindSpotIndexInList(&list), 1);
  EXPECT_EQ(FindColorWithSpotName(&ink, &list), added);

  // The same spot name with other components is not added again.
  xColorObj again = Spot("Ink", 1);
  again.SetCMYK(1, nullptr, nullptr, 1, 1, 1, 1);
  again.AddSpotCopyToList(&list, false);
  EXPECT_EQ(list.GetCount(), 1);

  // A colour without a spot name is not listed and finds nothing.
  xColorObj anonymous = CMYK(0, 0, 0, 1);
  anonymous.AddSpotCopyToList(&list, false);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(anonymous.FindSpotIndexInList(&list), -1);
  EXPECT_EQ(FindColorWithSpotName(&anonymous, &list), nullptr);
  EXPECT_EQ(ink.FindSpotIndexInList(nullptr), -1);

  // With the CMYK flag an RGB spot is listed as a CMYK spot of the same name.
  xColorObj rgbSpot;
  xCFStringHandler n = Name("Signal");
  rgbSpot.SetRGB(1, nullptr, &n, 0.2, 0.4, 0.6);
  rgbSpot.AddSpotCopyToList(&list, true);
  ASSERT_EQ(list.GetCount(), 2);
  const xColorObj* cmyk = list.GetItem(2);
  EXPECT_EQ(cmyk->GetModel(), kColorModelCMYK);
  EXPECT_EQ(cmyk->IsSpot(), 1);
  EXPECT_EQ(Text(*cmyk->itsSpotName), "Signal");
  EXPECT_DOUBLE_EQ(cmyk->itsComponents[0], 0.8);
  list.DeleteAll();
}

TEST(ColorObj, ColourRecord) {
  ColorTransferRecord record;
  std::memset(&record, 0, sizeof record);
  record.model = kColorModelCMYK;
  record.isSpot = 1;
  record.components[3] = 0.75;
  record.tint = 0.5;
  record.spotName[0] = 4;
  std::memcpy(record.spotName + 1, "Gold", 4);
  xColorObj color;
  xCFStringHandler swatch = Name("old");
  color.SetSwatchName(&swatch);
  color.SetFromColorRecord(&record);
  EXPECT_EQ(color.GetModel(), kColorModelCMYK);
  EXPECT_EQ(color.IsSpot(), 1);
  EXPECT_EQ(color.itsComponents[3], 0.75);
  EXPECT_EQ(color.itsTint, 0.5);
  EXPECT_EQ(Text(*color.itsSpotName), "Gold");
  EXPECT_EQ(color.itsSwatchName, nullptr);  // length byte 0 removes it

  // A full-length name (length byte 255) is read without reaching past the record.
  std::memset(record.swatchName, 'x', sizeof record.swatchName);
  record.swatchName[0] = 255;
  color.SetFromColorRecord(&record);
  EXPECT_EQ(color.itsSwatchName->GetLength(), 255);

  color.SetFromColorRecord(nullptr);
  EXPECT_TRUE(color.IsEqual(P(xColorObj()), true));
}
