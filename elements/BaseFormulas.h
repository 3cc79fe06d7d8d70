// Base curve formulas: Base-Line (101), Base-Circle (102, an ellipse arc),
// Base-Spiral (103) and Base-Spline (904). Each gives the position and its
// derivatives with respect to the element parameter t in 0..1. The kind-table
// members (ComposeBaseLine, NextParameterBaseLine, ComposeBaseCircle,
// NextParameterBaseCircle, ComposeBaseSpiral, NextParameterBaseSpiral,
// ComposeBaseSpline) are declared in CurveFunctions.h.
#pragma once

#include <cstdint>

class XElement;

// The ellipse's own angle (turns) of the point seen under the polar angle
// theta (degrees) from the centre.
double EllipseParameterAt(const XElement* element, double theta);

// The used arc of a Base-Circle: start a0 and span in turns of the ellipse's
// own angle (span 0 when DeltaArc <= 0).
void EllipseArcRange(const XElement* element, double* start, double* span);

// The radius law of a Base-Spiral at x: g(x) and its derivatives up to order
// (out holds order + 1 doubles; the derivatives at x clamped into
// 1e-7 .. 0.9999999, where the power laws have infinite slope at the ends).
void SpiralRadiusLaw(const XElement* element, double x, int32_t order, double* out);
