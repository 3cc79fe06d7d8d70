// Platform colours: the host colour value and its spaces, and the bridge
// between it and the program's colours.
#include <gtest/gtest.h>

#include <cmath>

#include "colour/ColorObj.h"
#include "colour/PlatformColorBridge.h"
#include "foundation/StringHandler.h"
#include "host/PlatformColor.h"

using host::ColorSpaceModel;
using host::PlatformColor;
using host::PlatformColorSpace;

TEST(PlatformColor, ConversionsBetweenSpaces) {
  const PlatformColor grey = PlatformColor::DeviceWhite(0.25, 0.5);
  auto rgb = grey.ConvertedTo(PlatformColorSpace::DeviceRGB());
  ASSERT_TRUE(rgb.has_value());
  EXPECT_EQ(rgb->GetComponent(1), 0.25);
  EXPECT_EQ(rgb->GetAlpha(), 0.5);
  auto cmyk = grey.ConvertedTo(PlatformColorSpace::DeviceCMYK());
  // Grey turns into black ink alone: K = 1 - 0.25 = 0.75.
  EXPECT_EQ(cmyk->GetComponent(3), 0.75);
  // The ink and the black add up and stop at 1: red = 1 - min(1, 0.5 + 0.7) = 0 and green = 1 -
  // 0.7 = 0.3. Multiplying (1 - 0.5) by (1 - 0.7) would give a red of 0.15 and fail here.
  auto back = PlatformColor::DeviceCMYK(0.5, 0, 0, 0.7, 1).ConvertedTo(PlatformColorSpace::DeviceRGB());
  EXPECT_DOUBLE_EQ(back->GetComponent(0), 0);
  EXPECT_DOUBLE_EQ(back->GetComponent(1), 0.3);

  // Lab and RGB meet through CIE XYZ: white is L* 100, and a colour survives
  // the trip to Lab and back.
  auto white = PlatformColor::DeviceRGB(1, 1, 1, 1).ConvertedTo(PlatformColorSpace::Lab());
  EXPECT_NEAR(white->GetComponent(0), 100, 1e-4);
  EXPECT_NEAR(white->GetComponent(1), 0, 1e-4);
  EXPECT_NEAR(white->GetComponent(2), 0, 1e-4);
  const PlatformColor teal = PlatformColor::DeviceRGB(0.1, 0.6, 0.55, 1);
  auto lab = teal.ConvertedTo(PlatformColorSpace::Lab());
  // The way back ends in calibrated RGB although teal is device RGB, so the comparison also
  // requires the two spaces to give this colour the same components.
  auto again = lab->ConvertedTo(PlatformColorSpace::CalibratedRGB());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(again->GetComponent(i), teal.GetComponent(i), 1e-6);

  // The count of 3 fits Lab's three components but not CMYK's four, and a count that does not fit
  // yields an empty optional, not a colour. That is why has_value is asserted before the Lab
  // result is read.
  const double components[] = {10, 20, 30, 1};
  EXPECT_FALSE(PlatformColor::WithComponents(PlatformColorSpace::DeviceCMYK(), components, 3).has_value());
  auto labColour = PlatformColor::WithComponents(PlatformColorSpace::Lab(), components, 3);
  ASSERT_TRUE(labColour.has_value());
  EXPECT_EQ(labColour->GetModel(), ColorSpaceModel::kLab);
}

TEST(PlatformColorBridge, TakingPlatformColours) {
  xColorObj color;
  // Starts as a named spot so that the checks below show the name and the spot flag being cleared,
  // not merely absent from the beginning.
  color.SetCMYK(1, "Ink", nullptr, 1, 0, 0, 0);
  const PlatformColor grey = PlatformColor::DeviceWhite(0.3, 0.5);
  color.SetFromNSColor(&grey);
  EXPECT_EQ(color.GetModel(), kColorModelGray);
  EXPECT_EQ(color.itsComponents[0], 1);
  // A grey's value sits in slot 3, with 1 in slot 0. The host colour's alpha of 0.5 does not
  // become the tint, which goes to 1.
  EXPECT_EQ(color.itsComponents[3], 0.3);
  EXPECT_EQ(color.itsTint, 1);
  EXPECT_EQ(color.IsSpot(), 0);
  EXPECT_EQ(color.itsSpotName, nullptr);
  EXPECT_EQ(color.itsSwatchName, nullptr);

  const double labWhite[] = {100, 0, 0, 1};
  const PlatformColor lab = *PlatformColor::WithComponents(PlatformColorSpace::Lab(), labWhite, 3);
  color.SetFromNSColor(&lab);  // other models arrive as RGB
  EXPECT_EQ(color.GetModel(), kColorModelRGB);
  EXPECT_NEAR(color.itsComponents[0], 1, 1e-4);
  EXPECT_EQ(color.itsComponents[3], 1);
  // Null is accepted and leaves the colour equal to a default-constructed one.
  color.SetFromNSColor(nullptr);
  const xColorObj blackPreset;
  EXPECT_TRUE(color.IsEqual(&blackPreset, true));

  // Taking the components keeps a spot's names, spot flag and tint.
  xColorObj spot;
  // The spot starts as CMYK, so the RGB model below can only come from the call.
  spot.SetCMYK(1, "Ink", nullptr, 1, 0, 0, 0);
  spot.itsTint = 0.4;
  const PlatformColor red = PlatformColor::DeviceRGB(1, 0, 0, 1);
  spot.SetFromNSColorComponents(&red);
  EXPECT_EQ(spot.GetModel(), kColorModelRGB);
  EXPECT_EQ(spot.itsComponents[0], 1);
  EXPECT_EQ(spot.itsComponents[3], 1);
  EXPECT_EQ(spot.IsSpot(), 1);
  EXPECT_EQ(spot.itsTint, 0.4);
  EXPECT_EQ(spot.itsSpotName->GetCFString().ToUTF8(), "Ink");
  // Unlike SetFromNSColor, this call keeps Lab as Lab, and L* stays on its 0..100 scale: slot 0
  // reads 100, not 1.
  spot.SetFromNSColorComponents(&lab);
  EXPECT_EQ(spot.GetModel(), kColorModelLab);
  EXPECT_EQ(spot.itsComponents[0], 100);
}

TEST(PlatformColorBridge, MakingPlatformColours) {
  xColorObj gray;
  gray.SetGray(1, "Ink", nullptr, 0.4);
  gray.itsTint = 0.1;  // not applied
  PlatformColor device = gray.MakeDeviceNSColor();
  EXPECT_EQ(device.GetSpace(), PlatformColorSpace::DeviceGray());
  EXPECT_EQ(device.GetComponent(0), 0.4);

  const PlatformColorSpace cmykSpace = PlatformColorSpace::DeviceCMYK();
  xColorObj cmyk;
  cmyk.SetCMYK(0, nullptr, nullptr, 0.1, 0.2, 0.3, 0.4);
  // The models match, so the colour is made in the given space with its components unchanged.
  PlatformColor inSpace = cmyk.MakeNSColorInSpace(&cmykSpace);
  EXPECT_EQ(inSpace.GetModel(), ColorSpaceModel::kCMYK);
  EXPECT_EQ(inSpace.GetComponent(3), 0.4);
  // A colour that does not match the space becomes its device colour.
  EXPECT_EQ(gray.MakeNSColorInSpace(&cmykSpace).GetSpace(), PlatformColorSpace::DeviceGray());
  // Lab with a CMYK space: converted to RGB, which does not match either.
  xColorObj lab;
  // These values lie within 0..1, so they can be carried over as RGB components unchanged, and the
  // 0.5 can be recognised below.
  lab.SetLab(0, nullptr, nullptr, 0.5, 0.25, 0.125);
  PlatformColor fromLab = lab.MakeNSColorInSpace(&cmykSpace);
  EXPECT_EQ(fromLab.GetSpace(), PlatformColorSpace::DeviceRGB());
  EXPECT_EQ(fromLab.GetComponent(0), 0.5);  // no colour management: components kept
  // Lab with a Lab space is taken as it is.
  const PlatformColorSpace labSpace = PlatformColorSpace::Lab();
  EXPECT_EQ(lab.MakeNSColorInSpace(&labSpace).GetComponent(2), 0.125);
  // Without a space: RGB.
  xColorObj rgb;
  rgb.SetRGB(0, nullptr, nullptr, 0.2, 0.4, 0.6);
  EXPECT_EQ(rgb.MakeNSColorInSpace(nullptr).GetComponent(2), 0.6);
}

TEST(PlatformColorBridge, SixteenBitRecords) {
  RGBColor16 c16{};
  const double rgb[] = {0.99999, 1, 0};
  RGBToRGBColor16(rgb, &c16);
  EXPECT_EQ(c16.red, 65534);
  EXPECT_EQ(c16.green, 65535);
  EXPECT_EQ(c16.blue, 0);
  // Values outside 0..1 are limited to the nearer end, and NaN becomes 0. Converting NaN or an
  // out-of-range double to an integer is undefined in C++, so the limiting has to come before the
  // conversion.
  const double wild[] = {-3, 7, NAN};
  RGBToRGBColor16(wild, &c16);
  EXPECT_EQ(c16.red, 0);
  EXPECT_EQ(c16.green, 65535);
  EXPECT_EQ(c16.blue, 0);
  // Nothing is checked after this call: a null source only has to be survived.
  RGBToRGBColor16(nullptr, &c16);

  MakeRGBColor16(&c16, 0.5, 0.25, 0);
  // 0.5 x 65535 = 32767.5, cut to 32767; rounding would give 32768.
  EXPECT_EQ(c16.red, 32767);
  RGBAColor rgba{};
  RGBColor16ToRGBA(&c16, &rgba);
  // Reading back divides by 65535, so the half cut off above is not recovered. The record has no
  // alpha, and the result is opaque.
  EXPECT_DOUBLE_EQ(rgba.red, 32767.0 / 65535);
  EXPECT_EQ(rgba.alpha, 1);

  // The limit lies at 26214, which is 0.4 x 65535. Three channels just below it count as dark,
  // while a single channel that reaches it is enough for not dark, even with the others at 0; an
  // average of the channels would fail here.
  const RGBColor16 dark{26213, 26213, 26213}, light{26214, 0, 0};
  EXPECT_TRUE(IsDarkRGBColor16(&dark));
  EXPECT_FALSE(IsDarkRGBColor16(&light));
  EXPECT_FALSE(IsDarkRGBColor16(nullptr));

  // The four doubles start without a value, so the function must write its results for a null
  // colour too before r is read.
  double r, g, b, a;
  NSColorToDeviceRGBA(nullptr, &r, &g, &b, &a);
  EXPECT_EQ(r, 1);
  // The alpha is passed beside the record, which holds only three channels.
  const PlatformColor fromRecord = NSColorFromRGBColor16(RGBColor16{65535, 0, 0}, 0.5);
  NSColorToDeviceRGBA(&fromRecord, &r, &g, &b, &a);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(a, 0.5);
  MakeRGBA(&rgba, 0.1, 0.2, 0.3, 0.4);
  EXPECT_EQ(NSColorFromRGBA(rgba).GetAlpha(), 0.4);
}

TEST(PlatformColorBridge, LighteningTowardWhite) {
  // c + (1 - c) k per channel as a unit value, limited to 0..1, truncated to
  // 16 bits.
  const RGBColor16 black{0, 0, 0};
  const RGBColor16 grey = LightenRGBColor(black, 0.54);
  EXPECT_EQ(grey.red, 35388);  // 0.54 x 65535 = 35388.9
  EXPECT_EQ(grey.green, 35388);
  EXPECT_EQ(grey.blue, 35388);
  const RGBColor16 mixed{32768, 65535, 40000};
  // A share of 0 must return the very same numbers: the trip to a unit value and back may not lose
  // a step to truncation.
  const RGBColor16 same = LightenRGBColor(mixed, 0);
  EXPECT_EQ(same.red, 32768);
  EXPECT_EQ(same.green, 65535);
  EXPECT_EQ(same.blue, 40000);
  const RGBColor16 white = LightenRGBColor(mixed, 1);
  EXPECT_EQ(white.red, 65535);
  EXPECT_EQ(white.blue, 65535);
  // 0.75000381 x 65535 = 49151.5, cut to 49151.
  EXPECT_EQ(LightenRGBColor(mixed, 0.5).red, 49151);  // 0.50000763 -> 0.75000381
  // A negative share darkens: 40000 with -0.5 -> 27232.7; black stays black.
  EXPECT_EQ(LightenRGBColor(mixed, -0.5).blue, 27232);
  // 0 + (1 - 0) x -3 = -3 is limited to 0 before it becomes a 16-bit value.
  EXPECT_EQ(LightenRGBColor(black, -3).red, 0);
  double r = -1, g = -1, b = -1;
  RGBColorToDoubles(RGBColor16{65535, 0, 13107}, &r, &g, &b);
  // The full scale is 65535, not 65536: 65535 gives exactly 1, and 13107 is a fifth of it.
  EXPECT_DOUBLE_EQ(r, 1);
  EXPECT_DOUBLE_EQ(g, 0);
  EXPECT_DOUBLE_EQ(b, 0.2);
}
