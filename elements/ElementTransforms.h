// The element's real transform as the constants of its steps, for code that
// maps many points of one element: a recalculation evaluating its curve, the
// kernel bounding a path (through its service table).
#pragma once

#include <cstdint>

#include "geometry/RealTransformSteps.h"

class XElement;

// The steps of the element's RealRastX/Y, RealSkewX/Y, RealPovorotCos/Sin and
// RealSdvX/Y, as ApplyRealTransform, RemoveRealTransform and
// ApplyRealLinearPart take them.
void GetRealTransformSteps(const XElement* element, RealTransformSteps* steps);
// Whether the steps are those of the element's present fields.
bool AreRealTransformStepsOf(const XElement* element, const RealTransformSteps& steps);

// The formulas of the element's steps from its own frame to its parent's,
// written once: XElement's steps and ElementParentSteps both make them.
namespace element_steps {

// The size scale's quotient along one side: size over its original unless
// the original is kept (or is 0).
inline double SizeQuotient(int32_t kept, double size, double original) {
  return kept == 0 && original != 0 ? size / original : 1;
}

inline void ScaleAbout(double p[2], double originX, double originY, double kx, double ky) {
  p[0] = originX + (p[0] - originX) * kx;
  p[1] = originY + (p[1] - originY) * ky;
}

inline void Rotate(double p[2], double c, double s) {
  const double x = p[0], y = p[1];
  p[0] = c * x - s * y;
  p[1] = s * x + c * y;
}

// The rotation, about the reference centre for a reference kind.
inline void RotateAbout(double p[2], bool reference, double originX, double originY, double c, double s) {
  if (reference) {
    p[0] -= originX;
    p[1] -= originY;
  }
  Rotate(p, c, s);
  if (reference) {
    p[0] += originX;
    p[1] += originY;
  }
}

// The move to the centre, from the reference centre for a reference kind.
inline void MoveToCentre(double p[2], bool reference, double originX, double originY, double centreX,
                         double centreY) {
  if (reference) {
    p[0] -= originX;
    p[1] -= originY;
  }
  p[0] += centreX;
  p[1] += centreY;
}

}  // namespace element_steps

// ElementToParent's three steps (size scale about the reference centre,
// rotation about it, move to the centre) as the element's fields stand, asked
// once, for code that maps many points of one element that does not change
// meanwhile. Apply makes the very operations of XElement's steps in their
// order, with the quotients of the size scale worked out once (the same
// quotients), so every point comes out the same to the last bit; it stands
// for ElementToParent only for a kind that keeps XElement's (no kind
// overrides it or its steps).
struct ElementParentSteps {
  bool scaled = false;     // ApplySizeScale takes part
  bool reference = false;  // the geometry lies about the reference centre
  double kx = 1, ky = 1;
  double originX = 0, originY = 0;  // originalCenterX, originalCenterY
  double cosine = 1, sine = 0;      // RotationCos, RotationSin
  double centreX = 0, centreY = 0;  // CenterX, CenterY

  void Apply(double p[2]) const {
    if (scaled) element_steps::ScaleAbout(p, originX, originY, kx, ky);
    element_steps::RotateAbout(p, reference, originX, originY, cosine, sine);
    element_steps::MoveToCentre(p, reference, originX, originY, centreX, centreY);
  }

  // Apply split for a grid of points whose x depends on the column only and
  // whose y on the row only: the rotation's products of a column's x and of
  // a row's y are each worked out once, and Combine makes the rest of
  // Apply's operations in its order, so a point comes out as Apply makes
  // it, to the last bit.
  void ColumnParts(double x, double* cosineX, double* sineX) const {
    if (scaled) x = originX + (x - originX) * kx;
    if (reference) x -= originX;
    *cosineX = cosine * x;
    *sineX = sine * x;
  }
  void RowParts(double y, double* sineY, double* cosineY) const {
    if (scaled) y = originY + (y - originY) * ky;
    if (reference) y -= originY;
    *sineY = sine * y;
    *cosineY = cosine * y;
  }
  void Combine(double cosineX, double sineX, double sineY, double cosineY, double* x, double* y) const {
    double px = cosineX - sineY, py = sineX + cosineY;
    if (reference) {
      px = px + originX - originX;
      py = py + originY - originY;
    }
    *x = px + centreX;
    *y = py + centreY;
  }
  // Combine for the n points of a row: x[j] and y[j] from column j's parts
  // and the row's; each point (two at once where the lanes allow) takes
  // Combine's operations in its order.
  void CombineRow(const double* cosineX, const double* sineX, double sineY, double cosineY, int64_t n,
                  double* x, double* y) const {
    int64_t j = 0;
#if defined(__SSE2__)
    const __m128d sy = _mm_set1_pd(sineY), cy = _mm_set1_pd(cosineY);
    const __m128d ox = _mm_set1_pd(originX), oy = _mm_set1_pd(originY);
    const __m128d mx = _mm_set1_pd(centreX), my = _mm_set1_pd(centreY);
    if (reference) {
      for (; j + 2 <= n; j += 2) {
        const __m128d px = _mm_sub_pd(_mm_add_pd(_mm_sub_pd(_mm_loadu_pd(cosineX + j), sy), ox), ox);
        const __m128d py = _mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(sineX + j), cy), oy), oy);
        _mm_storeu_pd(x + j, _mm_add_pd(px, mx));
        _mm_storeu_pd(y + j, _mm_add_pd(py, my));
      }
    } else {
      for (; j + 2 <= n; j += 2) {
        _mm_storeu_pd(x + j, _mm_add_pd(_mm_sub_pd(_mm_loadu_pd(cosineX + j), sy), mx));
        _mm_storeu_pd(y + j, _mm_add_pd(_mm_add_pd(_mm_loadu_pd(sineX + j), cy), my));
      }
    }
#endif
    for (; j < n; ++j) Combine(cosineX[j], sineX[j], sineY, cosineY, &x[j], &y[j]);
  }

#if defined(__SSE2__)
  // Apply for two points at once, x holding their x and y their y (one point
  // in each lane): each lane takes Apply's operations in its order.
  void ApplyTwo(__m128d* x, __m128d* y) const {
    const __m128d ox = _mm_set1_pd(originX), oy = _mm_set1_pd(originY);
    __m128d px = *x, py = *y;
    if (scaled) {
      px = _mm_add_pd(ox, _mm_mul_pd(_mm_sub_pd(px, ox), _mm_set1_pd(kx)));
      py = _mm_add_pd(oy, _mm_mul_pd(_mm_sub_pd(py, oy), _mm_set1_pd(ky)));
    }
    if (reference) {
      px = _mm_sub_pd(px, ox);
      py = _mm_sub_pd(py, oy);
    }
    const __m128d c = _mm_set1_pd(cosine), s = _mm_set1_pd(sine);
    __m128d rx = _mm_sub_pd(_mm_mul_pd(c, px), _mm_mul_pd(s, py));
    __m128d ry = _mm_add_pd(_mm_mul_pd(s, px), _mm_mul_pd(c, py));
    if (reference) {
      // Back about the reference centre, then MoveToCentre's move from it.
      rx = _mm_sub_pd(_mm_add_pd(rx, ox), ox);
      ry = _mm_sub_pd(_mm_add_pd(ry, oy), oy);
    }
    *x = _mm_add_pd(rx, _mm_set1_pd(centreX));
    *y = _mm_add_pd(ry, _mm_set1_pd(centreY));
  }
#endif
};

void GetElementParentSteps(const XElement* element, ElementParentSteps* steps);
