#include "elements/SpecialKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "elements/Element.h"
#include "elements/Recalc.h"
#include "elements/Symmetry.h"
#include "elements/Waves.h"
#include "foundation/Errors.h"
#include "foundation/Numbers.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A modulated walk never needs more corners than this to cross the parameter
// range; more means damaged parameters, which must not hang the sampling.
constexpr int64_t kMaxWalkSteps = 10000000;

bool Nearly(double a, double b) { return IsNearlyEqual(a, b); }

void StoreInterval(CornerCache* c, double lo, double hi, double index) {
  c->Lo = lo;
  c->Hi = hi;
  c->Index = std::isfinite(index) ? static_cast<int32_t>(std::clamp(index, -2147483647.0, 2147483647.0)) : 0;
  c->Parity = c->Index & 1;
  c->Valid = 1;
}

void FindPlainCornerInterval(const XElement* element, int32_t side, CornerCache* c, double t) {
  const double g = CornerGridFactor(element);
  const double u = element->Freq > 0 ? element->Freq : 1;
  const double d = (element->PhasaRad + element->itsCurveFunctionSet.GridPhase) / u / kTwoPi;
  const double o = 1 / (g * u);
  const double w = (t + d) / o;
  double k = w >= 0 ? std::trunc(w + 1e-7) : std::trunc(w - 0.9999999);
  if (side == kSideEnd && Nearly(t, k * o - d))
    k -= 1;
  else if (side == kSideStart && Nearly(t, (k + 1) * o - d))
    k += 1;
  StoreInterval(c, k * o - d, (k + 1) * o - d, k);
  c->Steps = 0;  // no modulated walk state
}

[[noreturn]] void WalkTooLong() {
  DebugMessage("BWAHAHAHA!!! Corner walk does not end in FindCornerInterval()", 0, 0);
  ThrowErrorCode(kParameterError);
}

void FindModulatedCornerInterval(const XElement* element, int32_t side, CornerCache* c, double t) {
  const double g = CornerGridFactor(element);
  const double freq = element->Freq;
  double t0 = element->FMpPhRad / kTwoPi;
  if (element->FMpPhRelativeTo == 1)
    t0 /= element->FMpF;
  else if (element->FMpPhRelativeTo == 2)
    t0 /= freq;
  const double o = t - t0;

  double lo, hi;
  if (!c->Valid || c->Steps < 2) {
    double G = (element->PhasaRad + element->itsCurveFunctionSet.GridPhase) / kTwoPi;
    if (G > 0.5) G -= std::ceil(G - 0.5);
    if (G < -0.5) G += std::ceil(-0.5 - G);
    G *= g;
    c->Wrapped = 0;
    while (G < 0) {
      G += 1;
      c->Wrapped = 1;
    }
    const double l = std::min(freq, element->FMpF);
    const double K = std::trunc(freq / l * 0.5 * g);
    const int32_t w = !(K >= 3) ? 2 : static_cast<int32_t>(std::min(K, 1.0e9));  // also for a NaN
    const double L = g * (std::max(std::trunc(-0.5 * freq) + 1e-4, element->FMpA) + freq);
    c->Phase = G;
    c->Steps = w;
    c->Spacing = 1 / L;
    c->Position = c->Spacing;
    c->Increment = (0.5 / l - w / L) * 2 / (static_cast<double>(w) * (w - 1));
    c->WalkIndex = 0;
    c->Previous = 0;
    lo = -G * c->Spacing;
    hi = c->Position + lo;
  } else {
    lo = c->Lo - t0;
    hi = c->Hi - t0;
  }

  const double G = c->Phase;
  const int64_t w = c->Steps;
  int64_t m = c->WalkIndex;
  double E = c->Spacing, C = c->Increment, D = c->Position, F = c->Previous;

  auto walkForward = [&]() {
    lo = hi;
    ++m;
    for (int64_t n = 0;; ++n) {
      if (n > kMaxWalkSteps) WalkTooLong();
      if (m % w != 0)
        E += C;
      else
        C = -C;
      const double l1 = D + E;
      const double m1 = l1 - G * E;
      const bool stop = Nearly(o, m1) ? side == kSideEnd : o < m1;
      if (stop) {
        hi = m1;
        F = D;
        D = l1;
        return;
      }
      ++m;
      // Where the spacing swings below zero the walk steps back for a while;
      // those corners lie behind one already passed and do not open an
      // interval, so the pieces of a forward sampling stay joined.
      lo = std::max(lo, m1);
      D = l1;
    }
  };
  auto walkBackward = [&]() {
    hi = lo;
    for (int64_t n = 0;; ++n) {
      if (n > kMaxWalkSteps) WalkTooLong();
      if (m % w != 0)
        E -= C;
      else
        C = -C;
      --m;
      const double f1 = F - E;
      const double k1 = f1 - (m % w != 0 ? E - C : E) * G;
      const bool stop = Nearly(o, k1) ? side != kSideEnd : o > k1;
      if (stop) {
        lo = k1;
        D = F;
        F = f1;
        return;
      }
      F = f1;
      hi = std::min(hi, k1);
    }
  };

  if (!Nearly(o, lo)) {
    if (o < lo)
      walkBackward();
    else if ((!Nearly(o, hi) && o > hi) || (Nearly(o, hi) && side != kSideEnd))
      walkForward();
  }
  if (Nearly(o, lo) && side == kSideEnd) walkBackward();

  c->WalkIndex = static_cast<int32_t>(std::clamp<int64_t>(m, -2147483647, 2147483647));
  c->Spacing = E;
  c->Increment = C;
  c->Position = D;
  c->Previous = F;
  StoreInterval(c, lo + t0, hi + t0, static_cast<double>(m - (c->Wrapped ? 1 : 0)));
}

// t lies strictly inside the cached interval: between its ends and within
// 1e-10 of neither. A parameter that comes back through the symmetry folding
// carries rounding: a corner reached before may return a hair below the hi
// (or above the lo) that marks it, and it is still that corner, not a point
// inside the interval.
bool StrictlyInside(const CornerCache& c, double t) {
  return c.Valid && t > c.Lo && t < c.Hi && !Nearly(t, c.Lo) && !Nearly(t, c.Hi);
}

CornerCache* CacheOf(XElement_RecalcMemoryBuffers* buffers) {
  return buffers ? buffers->itsCornerCache : nullptr;
}

// Zeros, the corner wave's y, then the flips and the local transform.
void FinishCornerWave(const XElement* element, int32_t order, double* out, SymmetryFlips* flips, double y) {
  if (order < 0 || !out) return;
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  out[1] = y;
  FinishWave(element, order, out, flips);
}

}  // namespace

int32_t CornerGridFactor(const XElement* element) {
  return element->TypeC == kKindCurveStar || element->TypeC == kKindCurveTooth ? 2 : 1;
}

void FindCornerInterval(const XElement* element, int32_t side, CornerCache* cache, double t) {
  CornerCache local;
  CornerCache* c = cache ? cache : &local;
  const bool modulated = element->HasActiveFrequencyModulation() && element->FMpF > 0 && element->Freq > 0;
  if (modulated)
    FindModulatedCornerInterval(element, side, c, t);
  else
    FindPlainCornerInterval(element, side, c, t);
}

const CornerCache& CornerIntervalOf(const XElement* element, CornerCache* cache, double t,
                                    CornerCache* local) {
  if (cache && cache->Valid && t >= cache->Lo - kNearlyEqualTolerance && t <= cache->Hi + kNearlyEqualTolerance) return *cache;
  CornerCache* c = cache ? cache : local;
  FindCornerInterval(element, kSidePlain, c, t);
  return *c;
}

double NextCornerParameter(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t direction,
                           double t) {
  CornerCache local;
  CornerCache* cache = CacheOf(buffers);
  CornerCache* c = cache ? cache : &local;
  // The cached interval answers only when its far end lies ahead of t; from
  // a point on that end the walk moves on to the next corner.
  const bool inside = StrictlyInside(*c, t);
  if (direction == 0) {
    if (c->Valid && ((Nearly(t, c->Lo) && !Nearly(t, c->Hi)) || inside)) return c->Hi;
    FindCornerInterval(element, kSidePlain, c, t);
    return c->Hi;
  }
  if (c->Valid && ((Nearly(t, c->Hi) && !Nearly(t, c->Lo)) || inside)) return c->Lo;
  FindCornerInterval(element, kSideEnd, c, t);
  return c->Lo;
}

// ---------------------------------------------------------------------------
// Corner waves

void WaveFormulaTooth(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                      double* out, int32_t side, SymmetryFlips* flips, double s) {
  CornerCache local;
  const CornerCache& c = CornerIntervalOf(element, CacheOf(buffers), s, &local);
  int32_t parity = c.Parity;
  if (Nearly(s, c.Lo) && side == kSideEnd)
    parity ^= 1;  // the end of a piece takes the interval that ends here
  else if (Nearly(s, c.Hi) && side == kSideStart)
    parity ^= 1;  // the start of a piece takes the interval that starts here
  FinishCornerWave(element, order, out, flips, parity == 0 ? 1 : -1);
}

void WaveFormulaStar(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                     double* out, int32_t side, SymmetryFlips* flips, double s) {
  (void)side;  // at a corner the value is that of the interval starting there, on every side
  CornerCache local;
  const CornerCache& c = CornerIntervalOf(element, CacheOf(buffers), s, &local);
  int32_t parity = c.Parity;
  if (!Nearly(s, c.Lo) && Nearly(s, c.Hi)) parity ^= 1;
  FinishCornerWave(element, order, out, flips, parity == 0 ? -1 : 1);
}

void WaveFormulaZtar(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                     int32_t side, SymmetryFlips* flips, double) {
  FinishCornerWave(element, order, out, flips, side == kSideEnd ? 1 : -1);
}

void WaveFormulaPolygon(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                        int32_t, SymmetryFlips* flips, double) {
  FinishCornerWave(element, order, out, flips, 0);
}

void WaveFormulaOffset(const XElement* element, XElement_RecalcMemoryBuffers*, int32_t order, double* out,
                       int32_t, SymmetryFlips* flips, double s) {
  if (order < 0 || !out) return;
  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  const bool fixedX = element->IsSdvXEnd != 0;
  const bool fixedY = element->IsSdvYEnd != 0;
  const double dx = fixedX ? 0 : element->SdvXEnd - element->SdvX;
  const double dy = fixedY ? 0 : element->SdvYEnd - element->SdvY;
  out[0] = element->SdvX + dx * s;
  out[1] = element->SdvY + dy * s;
  if (order >= 1) {
    out[2] = dx;
    out[3] = dy;
  }
  if (flips) ApplyFlipFlags(*flips, 4, order, out);
}

// ---------------------------------------------------------------------------
// Chords between corner points

void ComposeDerivativesStar(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                            double* out, int32_t side, double t) {
  if (order < 0 || !out) return;
  CornerCache local;
  CornerCache* cache = CacheOf(buffers);
  CornerCache* c = cache ? cache : &local;
  const bool usable = c->Valid && ((Nearly(t, c->Lo) && side == kSideStart) ||
                                   (Nearly(t, c->Hi) && side == kSideEnd) || StrictlyInside(*c, t));
  if (!usable) FindCornerInterval(element, side, c, t);
  // The evaluations below may move the cache; keep this interval.
  const double lo = c->Lo;
  const double hi = c->Hi;

  std::fill(out, out + 2 * (static_cast<int64_t>(order) + 1), 0.0);
  if (!Nearly(hi, lo) && element->Freq != 0) {
    double p0[2], p1[2];
    EvaluateOnBases(element, buffers, 0, p0, kSideStart, lo);
    EvaluateOnBases(element, buffers, 0, p1, kSideEnd, hi);
    const double f = (t - lo) / (hi - lo);
    out[0] = p0[0] + f * (p1[0] - p0[0]);
    out[1] = p0[1] + f * (p1[1] - p0[1]);
    if (order >= 1 && !Nearly(t, lo) && !Nearly(t, hi)) {
      out[2] = (p1[0] - p0[0]) / (hi - lo);
      out[3] = (p1[1] - p0[1]) / (hi - lo);
    }
    return;
  }
  double p[2];
  EvaluateOnBases(element, buffers, 0, p, side, lo);
  out[0] = p[0];
  out[1] = p[1];
}
