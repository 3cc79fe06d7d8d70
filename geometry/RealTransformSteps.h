// An element's real (global) transform as the constants of its steps, worked
// out once (the tangents of the skew above all), so that a whole path can be
// mapped without asking the element for every point. Apply, Remove and
// ApplyLinear run the very steps of the element's ApplyRealTransform,
// RemoveRealTransform and ApplyRealLinearPart in their order and with their
// operations, so that every result is the same to the last bit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/Numbers.h"

struct RealTransformSteps {
  // The element's fields the steps are made of.
  double scaleX, scaleY;  // RealRastX, RealRastY, percent
  double skewX, skewY;    // RealSkewX, RealSkewY, degrees
  double cosine, sine;    // RealPovorotCos, RealPovorotSin
  double shiftX, shiftY;  // RealSdvX, RealSdvY
  // Derived from them.
  double tanX, tanY;  // tangents of the skew angles
  double unskew;      // the factor of the inverse skew

  // The steps of the fields given.
  void Set(double rastX, double rastY, double skewXDegrees, double skewYDegrees, double povorotCos,
           double povorotSin, double sdvX, double sdvY) {
    scaleX = rastX;
    scaleY = rastY;
    skewX = skewXDegrees;
    skewY = skewYDegrees;
    cosine = povorotCos;
    sine = povorotSin;
    shiftX = sdvX;
    shiftY = sdvY;
    tanX = SkewTangent(skewX);
    tanY = SkewTangent(skewY);
    unskew = UnskewFactor(tanX, tanY);
  }

  // Whether these are the steps of the fields given (compared bit for bit, so
  // that -0 and 0 stay apart and a NaN never matches).
  bool IsFor(double rastX, double rastY, double skewXDegrees, double skewYDegrees, double povorotCos,
             double povorotSin, double sdvX, double sdvY) const {
    const double fields[8] = {rastX, rastY, skewXDegrees, skewYDegrees, povorotCos, povorotSin, sdvX, sdvY};
    return std::memcmp(fields, &scaleX, sizeof fields) == 0;
  }

  // tan(degrees * pi / 180); the tangent of 0 (or -0) is that zero itself, so
  // the common unskewed transform needs no tangent at all.
  static double SkewTangent(double degrees) {
    const double radians = degrees * kDegreesToRadians;
    return radians == 0 ? radians : std::tan(radians);
  }
  static constexpr double kDegreesToRadians = 0.017453292519943295;

  // The factor that undoes a skew of tangents a and b: 1 / (1 - a b), or, for
  // a singular skew (1 - a b within the equality tolerance of 0), a large
  // finite stand-in instead of a division by zero. Every inverse skew (the
  // elements' and the cut tiles') takes it from here.
  static constexpr double kSingularSkewFactor = 99999;
  static double UnskewFactor(double a, double b) {
    const double d = 1 - a * b;
    return std::fabs(d) <= kNearlyEqualTolerance ? kSingularSkewFactor : 1 / d;
  }

  // A point about the centre c: the element's ApplyRealTransform.
  void Apply(double p[2], const double c[2]) const {
    double x = p[0] - c[0], y = p[1] - c[1];
    x = x * scaleX * 0.01;
    y = y * scaleY * 0.01;
    const double sx = x + tanX * y, sy = y + tanY * x;
    x = cosine * sx - sine * sy;
    y = sine * sx + cosine * sy;
    x += shiftX;
    y += shiftY;
    p[0] = x + c[0];
    p[1] = y + c[1];
  }

  // The inverse about the centre c: the element's RemoveRealTransform.
  void Remove(double p[2], const double c[2]) const {
    double x = p[0] - c[0], y = p[1] - c[1];
    x -= shiftX;
    y -= shiftY;
    const double ux = cosine * x + sine * y, uy = cosine * y - sine * x;
    x = unskew * (ux - tanX * uy);
    y = unskew * (uy - tanY * ux);
    x = scaleX != 0 ? x / scaleX * 100 : 0;
    y = scaleY != 0 ? y / scaleY * 100 : 0;
    p[0] = x + c[0];
    p[1] = y + c[1];
  }

#if defined(__SSE2__)
  // Apply for two points at once, x holding their x and y their y (one point
  // in each lane): each lane takes Apply's operations in its order.
  void ApplyTwo(__m128d* x, __m128d* y, const double c[2]) const {
    const __m128d cx = _mm_set1_pd(c[0]), cy = _mm_set1_pd(c[1]);
    const __m128d hundredth = _mm_set1_pd(0.01);
    const __m128d px = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(*x, cx), _mm_set1_pd(scaleX)), hundredth);
    const __m128d py = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(*y, cy), _mm_set1_pd(scaleY)), hundredth);
    const __m128d sx = _mm_add_pd(px, _mm_mul_pd(_mm_set1_pd(tanX), py));
    const __m128d sy = _mm_add_pd(py, _mm_mul_pd(_mm_set1_pd(tanY), px));
    const __m128d cosines = _mm_set1_pd(cosine), sines = _mm_set1_pd(sine);
    const __m128d rx =
        _mm_add_pd(_mm_sub_pd(_mm_mul_pd(cosines, sx), _mm_mul_pd(sines, sy)), _mm_set1_pd(shiftX));
    const __m128d ry =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(sines, sx), _mm_mul_pd(cosines, sy)), _mm_set1_pd(shiftY));
    *x = _mm_add_pd(rx, cx);
    *y = _mm_add_pd(ry, cy);
  }

  // Remove for two points at once, x holding their x and y their y (one
  // point in each lane): each lane takes Remove's operations in its order.
  void RemoveTwo(__m128d* x, __m128d* y, const double c[2]) const {
    const __m128d cx = _mm_set1_pd(c[0]), cy = _mm_set1_pd(c[1]);
    __m128d px = _mm_sub_pd(_mm_sub_pd(*x, cx), _mm_set1_pd(shiftX));
    __m128d py = _mm_sub_pd(_mm_sub_pd(*y, cy), _mm_set1_pd(shiftY));
    const __m128d cosines = _mm_set1_pd(cosine), sines = _mm_set1_pd(sine);
    const __m128d ux = _mm_add_pd(_mm_mul_pd(cosines, px), _mm_mul_pd(sines, py));
    const __m128d uy = _mm_sub_pd(_mm_mul_pd(cosines, py), _mm_mul_pd(sines, px));
    const __m128d factor = _mm_set1_pd(unskew);
    px = _mm_mul_pd(factor, _mm_sub_pd(ux, _mm_mul_pd(_mm_set1_pd(tanX), uy)));
    py = _mm_mul_pd(factor, _mm_sub_pd(uy, _mm_mul_pd(_mm_set1_pd(tanY), ux)));
    const __m128d hundred = _mm_set1_pd(100);
    px = scaleX != 0 ? _mm_mul_pd(_mm_div_pd(px, _mm_set1_pd(scaleX)), hundred) : _mm_setzero_pd();
    py = scaleY != 0 ? _mm_mul_pd(_mm_div_pd(py, _mm_set1_pd(scaleY)), hundred) : _mm_setzero_pd();
    *x = _mm_add_pd(px, cx);
    *y = _mm_add_pd(py, cy);
  }
#endif

  // A vector: the element's ApplyRealLinearPart.
  void ApplyLinear(double v[2]) const {
    double x = v[0] * scaleX * 0.01, y = v[1] * scaleY * 0.01;
    const double sx = x + tanX * y, sy = y + tanY * x;
    v[0] = cosine * sx - sine * sy;
    v[1] = sine * sx + cosine * sy;
  }
};

// IsFor compares the eight fields as one run of doubles.
static_assert(offsetof(RealTransformSteps, shiftY) - offsetof(RealTransformSteps, scaleX) == 7 * sizeof(double));
