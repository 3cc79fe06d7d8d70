// Conversion between colour models without colour management: the formulas,
// the finishing of each target model, rounding, spot naming and screen colours.
#include <gtest/gtest.h>

#include <string>

#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/PlatformColorBridge.h"
#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"

namespace {

std::string Text(const xCFStringHandler& h) { return h.GetCFString().ToUTF8(); }

// Compares all four components whatever the model, so the ones a model doesn't use are pinned too.
// The 1e-12 tolerance leaves room only for floating-point error such as 1 - 0.8 not being exactly
// 0.2.
void ExpectComponents(const xColorObj& color, ColorModelCode model, double c0, double c1, double c2, double c3) {
  EXPECT_EQ(color.GetModel(), model);
  const double expected[4] = {c0, c1, c2, c3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(color.itsComponents[i], expected[i], 1e-12) << "component " << i;
}

}  // namespace

TEST(ColorConversion, FormulasAndFinishingOfEachPair) {
  struct Case {
    const char* what;
    ColorModelCode from;
    double in[4];
    ColorModelCode to;
    double out[4];
  };
  // RGB to CMYK is 1 minus each component, with no black drawn out. CMYK to RGB adds black to each
  // ink, limits the sum to 1 and inverts it: 0.5 + 0.7 counts as 1 and gives 0, while 0 + 0.7
  // gives 0.3. Gray keeps its level in the fourth component and has 1 in the first three; pure red
  // weighs 0.3 there. RGB and Lab results end with 1 in the fourth.
  const Case cases[] = {
      {"RGB to CMYK", kColorModelRGB, {0.2, 0.4, 0.6, 0}, kColorModelCMYK, {0.8, 0.6, 0.4, 0}},
      {"CMYK to RGB", kColorModelCMYK, {0.5, 0, 0, 0.7}, kColorModelRGB, {0, 0.3, 0.3, 1}},
      {"CMYK to Gray", kColorModelCMYK, {0, 0, 0, 0}, kColorModelGray, {1, 1, 1, 1}},
      {"CMYK to Gray, limited", kColorModelCMYK, {1, 1, 1, 0.5}, kColorModelGray, {1, 1, 1, 0}},
      {"Gray to CMYK", kColorModelGray, {0, 0, 0, 0.25}, kColorModelCMYK, {0, 0, 0, 0.75}},
      {"Gray to RGB", kColorModelGray, {0, 0, 0, 0.25}, kColorModelRGB, {0.25, 0.25, 0.25, 1}},
      {"RGB to Gray", kColorModelRGB, {1, 0, 0, 0}, kColorModelGray, {1, 1, 1, 0.3}},
      // No formula from or to Lab: components stay, the finishing still applies.
      {"Lab to RGB", kColorModelLab, {50, 10, -10, 0}, kColorModelRGB, {50, 10, -10, 1}},
      {"CMYK to Lab", kColorModelCMYK, {0.1, 0.2, 0.3, 0.4}, kColorModelLab, {0.1, 0.2, 0.3, 1}},
      // Same model: nothing but the spot-to-process step.
      {"RGB to RGB", kColorModelRGB, {0.2, 0.4, 0.6, 0}, kColorModelRGB, {0.2, 0.4, 0.6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xColorObj color;
    // The fields are written directly so that each row also decides the components its model
    // doesn't use.
    color.itsModel = c.from;
    for (int i = 0; i < 4; ++i) color.itsComponents[i] = c.in[i];
    color.itsTint = 1;
    xColorObj result;
    // With a result object given, the source keeps its own values; the tests below pass null
    // instead and convert the colour in place.
    color.ConvertToModel(&result, c.to, 0, nullptr, false);
    ExpectComponents(result, c.to, c.out[0], c.out[1], c.out[2], c.out[3]);
    EXPECT_EQ(result.itsTint, 1);
    EXPECT_EQ(color.GetModel(), c.from);  // the source is untouched
  }
}

TEST(ColorConversion, UnknownModels) {
  xColorObj color;
  // No formula starts from model 7, so 0.5 stays, but RGB's finishing still sets the fourth
  // component to 1. Model 9 has neither formula nor finishing: only the model number changes, and
  // that 1 remains.
  color.itsModel = 7;
  color.itsComponents[0] = 0.5;
  color.ConvertToModel(nullptr, kColorModelRGB, 0, nullptr, false);
  ExpectComponents(color, kColorModelRGB, 0.5, 0, 0, 1);
  color.ConvertToModel(nullptr, 9, 0, nullptr, false);
  ExpectComponents(color, 9, 0.5, 0, 0, 1);
}

TEST(ColorConversion, SpotToProcessAppliesTheTint) {
  xColorObj cmyk;
  cmyk.SetCMYK(1, "Ink", nullptr, 0.5, 1, 0, 0.2);
  cmyk.itsTint = 0.5;
  // Even with equal source and target models the spot becomes a process colour: every ink is
  // multiplied by the tint, 0.2 x 0.5 = 0.1, and the tint returns to 1 so that it can't be applied
  // twice.
  cmyk.ConvertToModel(nullptr, kColorModelCMYK, 0, nullptr, false);
  ExpectComponents(cmyk, kColorModelCMYK, 0.25, 0.5, 0, 0.1);
  EXPECT_EQ(cmyk.IsSpot(), 0);
  EXPECT_EQ(cmyk.itsTint, 1);
  EXPECT_EQ(cmyk.itsSpotName, nullptr);
  ASSERT_NE(cmyk.itsSwatchName, nullptr);  // the swatch name stays
  EXPECT_EQ(Text(*cmyk.itsSwatchName), "Ink");

  // An RGB spot is lightened towards white.
  xColorObj rgb;
  rgb.SetRGB(1, "Red", nullptr, 1, 0, 0.5);
  rgb.itsTint = 0.25;
  // Each component becomes 1 - (1 - value) x tint: 0 gives 0.75 and 0.5 gives 0.875. The fourth, 0
  // from SetRGB, follows the same rule.
  rgb.ConvertSpotToProcess();
  ExpectComponents(rgb, kColorModelRGB, 1, 0.75, 0.875, 0.75);
}

TEST(ColorConversion, LabSpotAtPartTintGoesThroughCMYK) {
  // Lab to CMYK at full tint (no colour management: components kept), the
  // tint applied to the CMYK values, then the CMYK to RGB formula.
  xColorObj spot;
  spot.SetLab(1, "Lab ink", nullptr, 0.5, 0.25, 0.1);
  spot.itsTint = 0.4;
  xColorObj result;
  // The order shows in the result: 1 - 0.5 x 0.4 = 0.8, whereas a direct step from Lab to RGB has
  // no formula and would start from the bare 0.5.
  spot.ConvertToModel(&result, kColorModelRGB, 0, nullptr, false);
  // CMYK after the tint: (0.2, 0.1, 0.04, 0).
  ExpectComponents(result, kColorModelRGB, 0.8, 0.9, 0.96, 1);
  EXPECT_EQ(result.itsTint, 1);
  EXPECT_EQ(result.IsSpot(), 0);
}

TEST(ColorConversion, RoundingByTargetModel) {
  xColorObj red;
  red.SetRGB(0, nullptr, nullptr, 0.5, 0.3, 1);
  red.ConvertToModel(nullptr, kColorModelRGB, 0, nullptr, true);
  // 0.5 x 255 = 127.5 goes down to 127; 0.3 x 255 = 76.5 to 76.
  ExpectComponents(red, kColorModelRGB, 127.0 / 255, 76.0 / 255, 1, 0);

  xColorObj toRGB;
  toRGB.SetCMYK(0, nullptr, nullptr, 0.5, 0, 0, 0);
  // Rounding works on the converted values: cyan 0.5 first becomes red 0.5, then 127/255.
  toRGB.ConvertToModel(nullptr, kColorModelRGB, 0, nullptr, true);
  ExpectComponents(toRGB, kColorModelRGB, 127.0 / 255, 1, 1, 1);

  xColorObj cmyk;
  // CMYK is rounded to whole percents, halves going down: 45.6 becomes 46, but 0.5 becomes 0.
  cmyk.SetCMYK(0, nullptr, nullptr, 0.123, 0.456, 0.005, 0.999);
  cmyk.ConvertToModel(nullptr, kColorModelCMYK, 0, nullptr, true);
  ExpectComponents(cmyk, kColorModelCMYK, 0.12, 0.46, 0, 1);

  xColorObj lab;
  // Lab is rounded to whole units, again with halves down: 50.5 becomes 50 and -3.7 becomes -4.
  lab.SetLab(0, nullptr, nullptr, 50.5, -3.7, 2.2);
  lab.ConvertToModel(nullptr, kColorModelLab, 0, nullptr, true);
  ExpectComponents(lab, kColorModelLab, 50, -4, 2, 0);

  // A damaged colour with values beyond any integer is left unrounded.
  xColorObj huge;
  huge.SetCMYK(0, nullptr, nullptr, 1e300, 0, 0, 0);
  huge.ConvertToModel(nullptr, kColorModelCMYK, 0, nullptr, true);
  EXPECT_EQ(huge.itsComponents[0], 1e300);
}

TEST(ColorConversion, SpotNamingMode) {
  CApplicationCore app;
  xColorObj gray;
  gray.SetGray(0, nullptr, nullptr, 0.25);
  xCFStringHandler description;
  // Taken before the conversion, which works in place and would leave a CMYK colour to describe.
  gray.GetDescription(&description, false, false);
  gray.ConvertToModel(nullptr, kColorModelCMYK, 1, nullptr, false);
  EXPECT_EQ(gray.IsSpot(), 1);
  ExpectComponents(gray, kColorModelCMYK, 0, 0, 0, 0.75);
  ASSERT_NE(gray.itsSpotName, nullptr);
  EXPECT_EQ(Text(*gray.itsSpotName), Text(description));  // the description before conversion
  EXPECT_EQ(Text(*gray.itsSwatchName), Text(description));

  xColorObj named;
  named.SetRGB(0, "Sky", nullptr, 0, 0.5, 1);
  // A colour that already has a swatch name passes that on as its spot name, in place of a
  // description.
  named.ConvertToModel(nullptr, kColorModelCMYK, 1, nullptr, false);
  EXPECT_EQ(Text(*named.itsSpotName), "Sky");
  EXPECT_EQ(Text(*named.itsSwatchName), "Sky");
}

TEST(ColorConversion, ComponentsInOtherModels) {
  xColorObj color;
  color.SetCMYK(1, "Ink", nullptr, 1, 0, 0, 0);
  color.itsTint = 0.5;
  // Starting at -1, outside the expected results, shows that each output was really written.
  double r = -1, g = -1, b = -1, level = -1;
  color.GetRGB(&r, &g, &b);
  EXPECT_DOUBLE_EQ(r, 0.5);
  EXPECT_DOUBLE_EQ(g, 1);
  EXPECT_DOUBLE_EQ(b, 1);
  color.GetGray(&level);
  // The tint leaves cyan at 0.5, which weighs 0.3 in the gray level: 1 - 0.15 = 0.85.
  EXPECT_DOUBLE_EQ(level, 0.85);
  double c, m, y, k;
  color.GetCMYK(&c, &m, &y, &k);
  EXPECT_DOUBLE_EQ(c, 0.5);
  EXPECT_EQ(color.itsTint, 0.5);  // unchanged
  color.GetRGB(nullptr, nullptr, nullptr);
}

TEST(ColorConversion, ScreenColours) {
  xColorObj gray;
  gray.SetGray(0, nullptr, nullptr, 0.25);
  double r, g, b;
  gray.GetScreenRGB(&r, &g, &b, false);
  EXPECT_EQ(r, 0.25);
  EXPECT_EQ(g, 0.25);
  EXPECT_EQ(b, 0.25);

  xColorObj spot;
  spot.SetCMYK(1, "Ink", nullptr, 0, 1, 0, 0);
  spot.itsTint = 0.5;
  spot.GetScreenRGB(&r, &g, &b, false);
  EXPECT_DOUBLE_EQ(g, 0.5);
  // The proof goes through CMYK: an RGB colour shows its CMYK reproduction.
  xColorObj rgb;
  rgb.SetRGB(0, nullptr, nullptr, 0.2, 0.4, 0.6);
  // The way through CMYK is (0.8, 0.6, 0.4, 0) and back, so the colour returns unchanged apart
  // from floating-point error.
  rgb.GetScreenRGB(&r, &g, &b, true);
  EXPECT_NEAR(r, 0.2, 1e-12);
  EXPECT_NEAR(b, 0.6, 1e-12);

  // Without colour management Lab is shown through the CIE formulas, not as
  // raw L*a*b* numbers.
  xColorObj white;
  white.SetLab(0, nullptr, nullptr, 100, 0, 0);
  RGBAColor rgba{};
  white.GetScreenRGBA(&rgba, false);
  EXPECT_NEAR(rgba.red, 1, 1e-4);
  EXPECT_NEAR(rgba.green, 1, 1e-4);
  EXPECT_NEAR(rgba.blue, 1, 1e-4);
  EXPECT_EQ(rgba.alpha, 1);
  xColorObj red;
  red.SetLab(0, nullptr, nullptr, 54.29, 80.80, 69.89);  // sRGB red adapted to D50
  red.GetScreenRGB(&r, &g, &b, false);
  // The Lab values above have only two decimals, hence the wider tolerance.
  EXPECT_NEAR(r, 1, 0.01);
  EXPECT_NEAR(g, 0, 0.01);
  EXPECT_NEAR(b, 0, 0.01);
  white.GetScreenRGBA(nullptr, false);
}

TEST(ColorConversion, TransformSlotsOfTheSet) {
  ColorSpaceSet set;
  // Made-up pointers 1 to 16, only compared and never followed. Counting from 1 keeps slot 0
  // distinct from the null that means no transform.
  for (int i = 0; i < 16; ++i) set.transforms[i] = reinterpret_cast<XColorSyncTransform*>(static_cast<intptr_t>(i + 1));
  // Each source model has four consecutive slots, the display coming last, and its own model takes
  // none: CMYK starts at 0, RGB at 4, and Lab ends at 15.
  EXPECT_EQ(set.GetTransform(kColorModelCMYK, kColorModelRGB), set.transforms[0]);
  EXPECT_EQ(set.GetTransform(kColorModelCMYK, kColorSpaceDisplay), set.transforms[3]);
  EXPECT_EQ(set.GetTransform(kColorModelRGB, kColorModelCMYK), set.transforms[4]);
  EXPECT_EQ(set.GetTransform(kColorModelRGB, kColorModelGray), set.transforms[5]);
  EXPECT_EQ(set.GetTransform(kColorModelLab, kColorModelGray), set.transforms[14]);
  EXPECT_EQ(set.GetTransform(kColorModelLab, kColorSpaceDisplay), set.transforms[15]);
  EXPECT_EQ(set.GetTransform(kColorModelLab, kColorModelLab), nullptr);
  EXPECT_EQ(set.GetTransform(5, kColorModelLab), nullptr);
}
