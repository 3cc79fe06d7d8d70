// Colorimetry: the CIE tables, XYZ to L*a*b*, and spectra to L*a*b* spots.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Colorimetry.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// The CIE inverse of L*a*b* (same constants as the forward formula).
void LabToXYZ(double L, double a, double b, double Xn, double Zn, double* X, double* Y, double* Z) {
  auto inverse = [](double f) {
    const double t = f * f * f;
    return t > 0.008856 ? t : (f - 16.0 / 116.0) / 7.787;
  };
  const double fy = (L + 16) / 116;
  *X = Xn * inverse(fy + a / 500);
  *Y = 100 * inverse(fy);
  *Z = Zn * inverse(fy - b / 200);
}

struct Spectrum {
  CPtrArray<xCxF_ReflectancePoint> samples;
  ~Spectrum() { samples.DeleteAll(); }
  void Add(double nm, double reflectance) { samples.Append(new xCxF_ReflectancePoint(nm, reflectance)); }
};

xColorObj FromSpectrum(const Spectrum& spectrum) {
  xColorObj color;
  xCFStringHandler name;
  name.AppendCString("Sample");
  color.SetSpotFromReflectance(&spectrum.samples, &name);
  return color;
}

}  // namespace

TEST(Colorimetry, TablesAreThePublishedOnes) {
  // Equal-energy white has x = y = 1/3: the three observer columns sum alike.
  double sx = 0, sy = 0, sz = 0, X = 0, Y = 0, Z = 0;
  for (int i = 0; i < kCIETableRows; ++i) {
    sx += kCIE1931Observer[i][0];
    sy += kCIE1931Observer[i][1];
    sz += kCIE1931Observer[i][2];
    X += kCIE1931Observer[i][0] * kIlluminantD65Weights[i];
    Y += kCIE1931Observer[i][1] * kIlluminantD65Weights[i];
    Z += kCIE1931Observer[i][2] * kIlluminantD65Weights[i];
  }
  EXPECT_NEAR(sx / sy, 1, 1e-4);
  EXPECT_NEAR(sz / sy, 1, 1e-4);
  EXPECT_EQ(kCIE1931Observer[35][1], 1);  // y-bar is 1 at 555 nm
  // The D65 weights give the D65 white point of the 5 nm tables.
  EXPECT_NEAR(X / Y * 100, 95.047, 0.01);
  EXPECT_NEAR(Z / Y * 100, 108.883, 0.01);
  // The D50 weights at 10 nm up to 730 nm give the D50 white point within
  // the sampling error (about 0.07): a mistyped entry moves it further.
  double X50 = 0, Y50 = 0, Z50 = 0;
  for (int i = 0; i < kCIETableRows; ++i) {
    X50 += kCIE1931Observer[i][0] * kIlluminantD50Weights[i];
    Y50 += kCIE1931Observer[i][1] * kIlluminantD50Weights[i];
    Z50 += kCIE1931Observer[i][2] * kIlluminantD50Weights[i];
  }
  EXPECT_NEAR(X50 / Y50 * 100, 96.422, 0.1);
  EXPECT_NEAR(Z50 / Y50 * 100, 82.521, 0.1);
  EXPECT_EQ(kIlluminantD50Weights[0], 24.49);
  EXPECT_EQ(kIlluminantD50Weights[70], 86.51);
  EXPECT_EQ(kIlluminantD50Weights[1], 0);
  EXPECT_EQ(kIlluminantD50Weights[72], 0);
}

TEST(Colorimetry, XYZToLabAndBack) {
  double L, a, b;
  XYZToLab(&L, &a, &b, kWhiteD50, 96.422, 100, 82.521);
  EXPECT_NEAR(L, 100, 1e-9);
  EXPECT_NEAR(a, 0, 1e-9);
  EXPECT_NEAR(b, 0, 1e-9);
  XYZToLab(&L, &a, &b, kWhiteD50, 0, 0, 0);
  EXPECT_NEAR(L, 0, 1e-12);
  XYZToLab(&L, &a, &b, kWhiteD65, 95.047, 100, 108.883);
  EXPECT_NEAR(L, 100, 1e-9);
  EXPECT_NEAR(b, 0, 1e-9);

  // Round trips on both sides of the linear toe (Y / Yn = 0.008856 near L* 8).
  const double points[][3] = {{41.24, 21.26, 1.93}, {20, 30, 40}, {0.5, 0.8, 0.3}, {0.8, 0.8855, 0.7}, {150, 120, 90}};
  for (const auto& p : points) {
    XYZToLab(&L, &a, &b, kWhiteD50, p[0], p[1], p[2]);
    double X, Y, Z;
    LabToXYZ(L, a, b, 96.422, 82.521, &X, &Y, &Z);
    EXPECT_NEAR(X, p[0], 1e-6 * (1 + p[0]));
    EXPECT_NEAR(Y, p[1], 1e-6 * (1 + p[1]));
    EXPECT_NEAR(Z, p[2], 1e-6 * (1 + p[2]));
  }
  // The two branches meet: L* just below and above the toe differ only a little.
  double below, above;
  XYZToLab(&below, &a, &b, kWhiteD50, 0, 0.8855999, 0);
  XYZToLab(&above, &a, &b, kWhiteD50, 0, 0.8856001, 0);
  EXPECT_NEAR(below, above, 1e-4);
  XYZToLab(nullptr, &a, &b, kWhiteD50, 1, 1, 1);  // nothing, no crash
}

TEST(Colorimetry, PerfectReflectorIsLabWhite) {
  Spectrum white;
  for (int nm = 380; nm <= 730; nm += 10) white.Add(nm, 1);
  xColorObj color = FromSpectrum(white);
  EXPECT_EQ(color.GetModel(), kColorModelLab);
  EXPECT_EQ(color.IsSpot(), 1);
  EXPECT_EQ(color.itsComponents[0], 100);
  EXPECT_EQ(color.itsComponents[1], 0);
  EXPECT_EQ(color.itsComponents[2], 0);
  EXPECT_EQ(color.itsSpotName->GetCFString().ToUTF8(), "Sample");

  // Samples between the 10 nm steps and beyond 730 nm change nothing, not even
  // the normalising sum.
  white.Add(385, 0);
  white.Add(740, 0);
  white.Add(780, 0.2);
  xColorObj same = FromSpectrum(white);
  EXPECT_TRUE(same.IsEqual(&color, true));
}

TEST(Colorimetry, SampleIndexAndRange) {
  struct Case {
    double nm;
    bool counts;
    int row;
  };
  const Case cases[] = {{380, true, 0}, {382, true, 0}, {377, true, 0},  {375, false, 0}, {785, false, 0},
                        {550, true, 34}, {555.0, false, 0} /* odd row: no D50 weight */,
                        {1e300, false, 0}, {NAN, false, 0}, {-1e300, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nm);
    xCxF_ReflectancePoint sample(c.nm, 0.5);
    double X = -1, Y = -1, Z = -1, w = -1;
    ReflectanceSampleToXYZ(&sample, &X, &Y, &Z, &w, 0);
    if (c.counts) {
      EXPECT_DOUBLE_EQ(Y, 0.5 * kCIE1931Observer[c.row][1] * kIlluminantD50Weights[c.row]);
      EXPECT_DOUBLE_EQ(w, kCIE1931Observer[c.row][1] * kIlluminantD50Weights[c.row]);
    } else {
      EXPECT_EQ(X, 0);
      EXPECT_EQ(Y, 0);
      EXPECT_EQ(w, 0);
    }
  }
  // D65 has weights at every 5 nm row.
  xCxF_ReflectancePoint odd(555, 1);
  double X, Y, Z, w;
  ReflectanceSampleToXYZ(&odd, &X, &Y, &Z, &w, 1);
  EXPECT_DOUBLE_EQ(Y, kIlluminantD65Weights[35]);
  ReflectanceSampleToXYZ(nullptr, &X, &Y, &Z, nullptr, 0);
  EXPECT_EQ(X, 0);
}

TEST(Colorimetry, EmptyAndDarkSpectra) {
  Spectrum none;
  none.Add(300, 1);
  none.Add(900, 1);
  xColorObj color = FromSpectrum(none);
  EXPECT_EQ(color.itsComponents[0], 0);
  EXPECT_EQ(color.itsComponents[1], 0);
  EXPECT_EQ(color.itsComponents[2], 0);

  Spectrum black;
  for (int nm = 380; nm <= 730; nm += 10) black.Add(nm, 0);
  EXPECT_EQ(FromSpectrum(black).itsComponents[0], 0);

  xColorObj nullSpectrum;
  nullSpectrum.SetSpotFromReflectance(nullptr, nullptr);
  EXPECT_EQ(nullSpectrum.GetModel(), kColorModelLab);
  EXPECT_EQ(nullSpectrum.itsComponents[0], 0);

  // A damaged spectrum gives a colour, not undefined behaviour.
  Spectrum huge;
  huge.Add(550, 1e308);
  huge.Add(560, 1e308);
  huge.Add(570, -1e308);
  FromSpectrum(huge);

  // Values are rounded to half steps.
  xColorObj grey;
  grey.SetSpotFromXYZ("Grey", nullptr, 96.422 * 0.2, 20, 82.521 * 0.2);
  EXPECT_NEAR(grey.itsComponents[0], 51.837, 1e-3);  // XYZ values are not rounded
  Spectrum flat;
  for (int nm = 380; nm <= 730; nm += 10) flat.Add(nm, 0.2);
  EXPECT_EQ(FromSpectrum(flat).itsComponents[0], 52);
}
