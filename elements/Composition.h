// Composition of a guilloche curve on its bases. A wave is never drawn alone:
// it is laid along one base curve (in the moving frame of the base, or of a
// directive curve) or between two bases. Everything works on derivative
// arrays (orders 0 .. n of a point, each a pair (x, y)) so that the sampling
// gets exact tangents: products by the Leibniz rule, the frame's speed by the
// rule for the derivatives of a square root, two-base blending with binomial
// sums, and frames asked for one order more than the result.
//
// The kind-table members EvaluateOnBases, ComposeDerivativesSup and
// NextParameterCurveSup are declared in CurveFunctions.h.
#pragma once

#include <cstdint>

#include "elements/CurveFunctions.h"

struct PathSegment;

// The highest derivative order the composition works with; a deeper request
// (a chain of curves on curves more than this deep) throws -50.
inline constexpr int32_t kMaxComposeOrder = 24;

// The rules of a boundary of a curve between two bases (OffsetBase1Type,
// OffsetBase2Type): a distance along the base's normal, along the normal of
// a curve base's own frame, or a percentage of the way to the other base.
inline constexpr int32_t kOffsetAlongNormal = 0;
inline constexpr int32_t kOffsetAlongBaseFrame = 1;
inline constexpr int32_t kOffsetPercentToOtherBase = 2;

// The binomial coefficient C(i, j) for 0 <= j <= i <= kMaxComposeOrder + 2.
double BinomialCoefficient(int32_t i, int32_t j);

// The partial range of a curve: s = StartT/100 + c t (c = DeltaT/100), or
// StartT/100 + c (1 - t) when Reversed; the chain factor m is c, or -c.
void MapCurveParameter(const XElement* element, double t, double* s, double* m);

// Multiplies order k of the n + 1 pairs of out by m^k.
void ScaleDerivativeOrders(int32_t order, double* out, double m);

// Adds to out[0 .. n] the derivatives of the wave W placed in the frame of F:
// the point F + x T + y N with the unit tangent T = F'/|F'| and the normal N
// (T turned by +90 degrees). F must hold orders 0 .. n + 1. Nothing is added
// where F' is within 1e-10 of zero (the frame is undefined).
void ComposeInBaseFrame(int32_t order, double* out, const double* wave, const double* frame);

// The first boundary Q and the second boundary S of a curve between two bases,
// orders 0 .. order + 1 each (q and s hold order + 2 pairs), at the mapped
// parameter s (derivatives with respect to s).
void EvaluateBetweenBases(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order,
                          int32_t side, double s, double* q, double* sOut);

// One offset boundary (which: 1 the first, 2 the second), orders 0 .. count,
// into boundary (count + 1 pairs): the base moved along its normal by the
// boundary's offset distance.
void EvaluateOffsetBoundary(XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t which,
                            int32_t count, int32_t side, double s, double* boundary);

// The wave of an offset boundary: (0, OffsetDistance), higher orders 0.
void OffsetWave(const XElement* element, XElement_RecalcMemoryBuffers* buffers, int32_t order, double* out,
                int32_t side, SymmetryFlips* flips, double s);

// The next parameter of the element's first base alone, mapped through the
// element's partial range (the text-on-curve baseline).
double NextParameterOnBase(const XElement* element, XElement_RecalcMemoryBuffers* buffers,
                           const LineWidthRecord* lineWidth, double t);

// The text-on-curve baseline between two bases from t0 to t1 as one segment,
// with half the distance between the boundaries as its widths.
void ComputeBaselineSegment(XElement* element, XElement_RecalcMemoryBuffers* buffers, PathSegment* segment,
                            double t0, double t1);
