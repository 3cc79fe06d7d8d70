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
