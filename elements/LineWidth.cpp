#include "elements/LineWidth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/CurveFunctions.h"
#include "elements/Element.h"
#include "elements/Recalc.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// One wave (top or bottom) as the sampling reads it.
struct WidthWave {
  double A;
  double F;
  double Phase;  // radians
  int32_t Type;
  bool AllowsNegative;  // its own flag and the element's permission
};

// Index of x on a grid of the given step, rounded down, except that a point
// within 1e-7 of a step below a grid point already counts as on it.
double GridIndex(double x, double step) {
  const double w = x / step;
  return w >= 0 ? std::trunc(w + 1e-7) : std::trunc(w - 0.9999999);
}

double GridStep(const WidthWave& wave) {
  const double g = LineWidthAmplitudeFactor(wave.A);
  switch (wave.Type) {
    case 0:
      return 1 / (8 * wave.F * g);
    case 1:
      return 1 / (2 * wave.F);
    case 2:
    case 3:
      return 1 / (4 * wave.F * g);
    case 4:
      return 1 / (4 * wave.F);
    case 5:
    case 6:
      return 1 / wave.F;
    default:
      return 0;
  }
}

// Whether the width of the wave can fall to the limit of minus the pen width.
bool CanReachLimit(const WidthWave& wave, double pen) {
  return !wave.AllowsNegative && wave.A < -pen / 2;
}

// The next stop of one wave after s, in s.
double NextWaveStop(const WidthWave& wave, double pen, double s) {
  const double step = GridStep(wave);
  if (!(step > 0) || !std::isfinite(step)) return HUGE_VAL;  // an unknown type gives no grid
  double n = -wave.Phase / wave.F / kTwoPi;
  if (wave.Type == 4) n -= 0.25;
  const double wavelength = 1 / wave.F;
  const double p = s + n;
  const double q = GridIndex(p, step);
  double r = (q + 1) * step - n;

  if (CanReachLimit(wave, pen)) {
    const double v = GridIndex(p, wavelength);
    const double h = GridIndex(p, wavelength / 2);
    const bool hOdd = std::fmod(std::fabs(h), 2) == 1;
    const double e = std::fabs(pen / wave.A);
    double z = NAN;
    switch (wave.Type) {
      case 0: {
        double c = std::asin(std::fabs(2 * pen / wave.A) - 1) / kTwoPi + 0.25;
        if (hOdd) c = 1 - c;
        z = (v + c) * wavelength - n;
        break;
      }
      case 1: {
        const bool qOdd = std::fmod(std::fabs(q), 2) == 1;
        z = (q + (qOdd ? 1 - e : e)) * step - n;
        break;
      }
      case 2: {
        double c = 2 * std::asin(e) / kTwoPi;
        if (hOdd) c = 1 - c;
        z = (v + c) * wavelength - n;
        break;
      }
      case 3: {
        const double d = 2 * std::asin(1 - e) / kTwoPi;
        const double c = hOdd ? 0.5 + d : 0.5 - d;
        z = (v + c) * wavelength - n;
        break;
      }
      case 5:
        z = (q + e) * step - n;
        break;
      case 6:
        z = (q + 1 - e) * step - n;
        break;
      default:  // type 4 has no crossing
        break;
    }
    // A crossing the formulas cannot place (no real solution) is NaN and
    // fails this test.
    if (s < z && z < r) r = z;
  }
  return r;
}

// The record exists and its first byte is set.
bool IsActive(const LineWidthRecord* r) {
  return r != nullptr && r->IsLW != 0;
}

bool TopTakesPart(const LineWidthRecord* r) {
  return r->LWpF > 0;
}
bool BottomTakesPart(const LineWidthRecord* r) {
  return r->IsLW_Bottom != 0 && r->LWpF_Bottom > 0;
}

WidthWave TopWave(const LineWidthRecord* r) {
  return {r->LWpA, r->LWpF, r->LWpPhRad, r->LWType,
          r->LWAllowNegativeStroke != 0 && r->ElementAllowsNegativeStroke != 0};
}
WidthWave BottomWave(const LineWidthRecord* r) {
  return {r->LWpA_Bottom, r->LWpF_Bottom, r->LWpPhRad_Bottom, r->LWType_Bottom,
          r->LWAllowNegativeStroke_Bottom != 0 && r->ElementAllowsNegativeStroke != 0};
}

// The extra nodes one wave needs over the range.
double WaveNodeCount(const WidthWave& wave, double pen) {
  const double g = LineWidthAmplitudeFactor(wave.A);
  const double f = wave.F;
  double count;
  double extra = 0;
  switch (wave.Type) {
    case 0:
      count = 8 * f * g;
      extra = 2 * f;
      break;
    case 1:
      count = 2 * f;
      extra = 2 * f;
      break;
    case 2:
    case 3:
      count = 4 * f * g;
      extra = 2 * f;
      break;
    case 4:
      count = 4 * f;
      break;
    case 5:
    case 6:
      count = f;
      extra = f;
      break;
    default:
      count = 0;
      break;
  }
  if (CanReachLimit(wave, pen)) count += extra;
  // The estimate only reserves room: a damaged frequency must not overflow it.
  return std::floor(std::min(count, 1.0e6));
}

}  // namespace

double LineWidthAmplitudeFactor(double amplitude) {
  const double a = std::trunc(std::fabs(amplitude));
  if (!(a >= 1)) return 1;
  if (a < 2) return 2;
  if (a < 5) return 4;
  if (a < 10) return 6;
  if (a < 20) return 8;
  return 10;
}

double NextParameterForLineWidth(const XElement* element, const LineWidthRecord* lineWidth, double t,
                                 double t1) {
  if (!IsActive(lineWidth)) return t1;
  const double start = element->StartT / 100;
  const double delta = element->DeltaT / 100;
  // An empty range has no width stops to place (and nothing to divide by).
  if (delta == 0 || !std::isfinite(delta)) return t1;
  const double s = start + delta * t;
  const double pen = lineWidth->PenThickness;
  double result = t1;
  auto limitBy = [&](const WidthWave& wave) {
    const double r = NextWaveStop(wave, pen, s);
    if (!std::isfinite(r)) return;
    result = std::min(result, SnapParameterToOne((r - start) / delta));
  };
  if (TopTakesPart(lineWidth)) limitBy(TopWave(lineWidth));
  if (BottomTakesPart(lineWidth)) limitBy(BottomWave(lineWidth));
  return result;
}

int32_t EstimateLineWidthPoints(const LineWidthRecord* record) {
  if (!IsActive(record)) return 0;
  const double pen = record->PenThickness;
  const bool top = TopTakesPart(record);
  const bool bottom = BottomTakesPart(record);
  const WidthWave topWave = TopWave(record);
  const WidthWave bottomWave = BottomWave(record);
  const double topCount = top ? WaveNodeCount(topWave, pen) : 0;
  const double bottomCount = bottom ? WaveNodeCount(bottomWave, pen) : 0;
  if (top && bottom && topWave.F == bottomWave.F && topWave.Phase == bottomWave.Phase &&
      topWave.Type == bottomWave.Type && topWave.A == bottomWave.A && topCount == bottomCount)
    return static_cast<int32_t>(topCount);
  return static_cast<int32_t>(topCount + bottomCount);
}
