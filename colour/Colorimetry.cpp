#include "colour/Colorimetry.h"

#include <cmath>

#include "colour/ColorObj.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"

namespace {

double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; }

// Half-step rounding of a value that a damaged spectrum may have made huge or
// undefined: such values are kept as they are rather than rounded.
double RoundLabValue(double v) { return std::fabs(v) < 1e9 ? RoundToHalfStep(v) : v; }

}  // namespace

void XYZToLab(double* L, double* a, double* b, int32_t whiteFlag, double X, double Y, double Z) {
  if (L == nullptr || a == nullptr || b == nullptr) return;
  const bool d50 = whiteFlag == kWhiteD50;
  const double Xn = d50 ? 96.422 : 95.047;
  const double Yn = 100.0;
  const double Zn = d50 ? 82.521 : 108.883;
  const double fx = LabF(X / Xn), fy = LabF(Y / Yn), fz = LabF(Z / Zn);
  *L = 116.0 * fy - 16.0;
  *a = 500.0 * (fx - fy);
  *b = 200.0 * (fy - fz);
}

void ReflectanceSampleToXYZ(const xCxF_ReflectancePoint* sample, double* X, double* Y, double* Z,
                            double* yWeight, int32_t illuminantFlag) {
  if (X != nullptr) *X = 0;
  if (Y != nullptr) *Y = 0;
  if (Z != nullptr) *Z = 0;
  if (yWeight != nullptr) *yWeight = 0;
  if (sample == nullptr || X == nullptr || Y == nullptr || Z == nullptr) return;
  // Index truncated towards zero: 377 nm counts as 380 nm, 375 nm is outside.
  // The range is tested on the real value so that no wavelength, however
  // large or undefined, reaches the integer conversion.
  const double position = (sample->itsWavelength - 380.0) / 5.0;
  if (!(position > -1.0 && position < kCIETableRows)) return;
  const int i = static_cast<int>(position);
  const double S = illuminantFlag == 0 ? kIlluminantD50Weights[i] : kIlluminantD65Weights[i];
  const double R = sample->itsReflectance;
  *X = R * kCIE1931Observer[i][0] * S;
  *Y = R * kCIE1931Observer[i][1] * S;
  *Z = R * kCIE1931Observer[i][2] * S;
  if (yWeight != nullptr) *yWeight = kCIE1931Observer[i][1] * S;
}

void xColorObj::SetSpotFromXYZ(const char* cName, const xCFStringHandler* name, double X, double Y, double Z) {
  double L = 0, a = 0, b = 0;
  XYZToLab(&L, &a, &b, kWhiteD50, X, Y, Z);
  SetLab(1, cName, name, L, a, b);
}

void xColorObj::SetSpotFromReflectance(const CPtrArray<xCxF_ReflectancePoint>* spectrum,
                                       const xCFStringHandler* name) {
  double L = 0, a = 0, b = 0;
  if (spectrum != nullptr) {
    double X = 0, Y = 0, Z = 0, weights = 0;
    for (int32_t i = 1; i <= spectrum->GetCount(); ++i) {
      const xCxF_ReflectancePoint* sample = spectrum->GetItem(i);
      if (sample == nullptr) continue;
      double x, y, z, w;
      ReflectanceSampleToXYZ(sample, &x, &y, &z, &w, 0);
      X += x;
      Y += y;
      Z += z;
      weights += w;
    }
    if (weights > 0) {
      const double scale = 100.0 / weights;
      X *= scale;
      Y *= scale;
      Z *= scale;
    }
    XYZToLab(&L, &a, &b, kWhiteD50, X, Y, Z);
    L = RoundLabValue(L);
    a = RoundLabValue(a);
    b = RoundLabValue(b);
  }
  SetLab(1, nullptr, name, L, a, b);
}
