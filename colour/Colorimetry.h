#pragma once
// CIE colorimetry: XYZ to L*a*b*, and reflectance spectra to XYZ through the
// CIE 1931 2-degree standard observer and a reference illuminant.
#include <cstdint>

#include "foundation/ClassInfo.h"


// One sample of a reflectance spectrum.
class xCxF_ReflectancePoint {
  SPIRELLE_ROOT_CLASS_INFO

  xCxF_ReflectancePoint() = default;
  xCxF_ReflectancePoint(double wavelength, double reflectance)
      : itsWavelength(wavelength), itsReflectance(reflectance) {}
  virtual ~xCxF_ReflectancePoint() {}

  double itsWavelength = 0;   // nanometres
  double itsReflectance = 0;  // reflectance factor, 1 for a perfect white
};

// Reference white of XYZToLab: 0 D50, any other value D65.
inline constexpr int32_t kWhiteD50 = 0;
inline constexpr int32_t kWhiteD65 = 1;

// L*a*b* of X, Y, Z (on the scale where the white has Y = 100). Nothing when
// an output is null.
void XYZToLab(double* L, double* a, double* b, int32_t whiteFlag, double X, double Y, double Z);

// The contribution of one spectral sample to X, Y, Z and to the normalising
// sum of the Y weights. Illuminant flag 0 D50 (at 10 nm steps, 380..730 nm),
// any other value D65 (5 nm steps).
void ReflectanceSampleToXYZ(const xCxF_ReflectancePoint* sample, double* X, double* Y, double* Z,
                            double* yWeight, int32_t illuminantFlag);

// The published tables, 81 rows for 380, 385, ... 780 nm (CIETables.cpp).
inline constexpr int kCIETableRows = 81;
extern const double kCIE1931Observer[kCIETableRows][3];
extern const double kIlluminantD50Weights[kCIETableRows];
extern const double kIlluminantD65Weights[kCIETableRows];
