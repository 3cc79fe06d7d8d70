// Flattening of one cubic Bezier piece of a free path or a glyph contour into
// a polyline by forward differences, with the kernel's choice of step count
// (1 to 32, from the turn of the control polygon).
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/PathSegment.h"

// A cubic with its coefficients of c(t) = a t^3 + b t^2 + c t + p0.
struct FlatteningCubic {
  PathPoint p0, p1, p2, p3;

  // The point and the first derivative at t.
  PathPoint At(double t) const {
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
  }
  PathPoint DerivativeAt(double t) const {
    const double u = 1 - t;
    return {3 * (u * u * (p1.x - p0.x) + 2 * u * t * (p2.x - p1.x) + t * t * (p3.x - p2.x)),
            3 * (u * u * (p1.y - p0.y) + 2 * u * t * (p2.y - p1.y) + t * t * (p3.y - p2.y))};
  }
  int32_t ChooseSteps() const { return ChooseFlatteningSteps(p0, p1, p2, p3); }

  // The forward differences of ForEachStep: the start point, and the first,
  // second and third differences at step 1 / n.
  struct Differences {
    double x, y, d1x, d1y, d2x, d2y, d3x, d3y;
  };
  Differences StartDifferences(int32_t n) const {
    const double h = 1.0 / n, h2 = h * h, h3 = h2 * h;
    const double cx = 3 * (p1.x - p0.x), cy = 3 * (p1.y - p0.y);
    const double bx = 3 * (p2.x - 2 * p1.x + p0.x), by = 3 * (p2.y - 2 * p1.y + p0.y);
    const double ax = p3.x - p0.x + 3 * (p1.x - p2.x), ay = p3.y - p0.y + 3 * (p1.y - p2.y);
    return Differences{p0.x,
                       p0.y,
                       ax * h3 + bx * h2 + cx * h,
                       ay * h3 + by * h2 + cy * h,
                       6 * ax * h3 + 2 * bx * h2,
                       6 * ay * h3 + 2 * by * h2,
                       6 * ax * h3,
                       6 * ay * h3};
  }

  // Calls fn(x, y) for the n points of the forward-difference polyline at the
  // parameters 1/n, 2/n, ..., 1 (the start point is not included); nothing for
  // n below 1.
  template <class F>
  void ForEachStep(int32_t n, F&& fn) const {
    if (n < 1) return;
    Differences d = StartDifferences(n);
    for (int32_t i = 0; i < n; ++i) {
      d.x += d.d1x;
      d.y += d.d1y;
      d.d1x += d.d2x;
      d.d1y += d.d2y;
      d.d2x += d.d3x;
      d.d2y += d.d3y;
      fn(d.x, d.y);
    }
  }

  // The summed chords of the n-step polyline.
  double PolylineLength(int32_t n) const {
    double length = 0, lastX = p0.x, lastY = p0.y;
    ForEachStep(n, [&](double x, double y) {
      length += std::hypot(x - lastX, y - lastY);
      lastX = x;
      lastY = y;
    });
    return length;
  }
};
