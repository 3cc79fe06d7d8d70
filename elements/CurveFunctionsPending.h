// Placeholders for the members of the kind table (and the calls of the curve
// sampling) that other parts of the element engine define: composition on
// bases, the corner kinds, the base curves, the line-width stops and the
// sub-buffers of the recalculation buffers. Each placeholder reports the
// missing function and throws 'nilP'; none of them computes anything.
// When the real function is linked in, its table entry or call site in
// CurveFunctions.cpp names it directly and its placeholder goes away.
#pragma once

#include <cstdint>

#include "elements/CurveFunctions.h"

void PendingEvaluateOnBases(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
void PendingComposeDerivativesSup(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                                  double);
double PendingNextParameterCurveSup(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double);

void PendingWaveFormulaPolygon(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                               SymmetryFlips*, double);
void PendingWaveFormulaStar(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                            SymmetryFlips*, double);
void PendingWaveFormulaTooth(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                             SymmetryFlips*, double);
void PendingWaveFormulaOffset(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                              SymmetryFlips*, double);
void PendingWaveFormulaZtar(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                            SymmetryFlips*, double);
void PendingComposeDerivativesStar(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                                   double);
double PendingNextCornerParameter(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double);

double PendingNextParameterBaseLine(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double);
void PendingComposeBaseLine(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
double PendingNextParameterBaseCircle(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                      double);
void PendingComposeBaseCircle(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
double PendingNextParameterBaseSpiral(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                      double);
void PendingComposeBaseSpiral(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
void PendingComposeBaseSpline(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
double PendingNextParameterBaseSquare(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                      double);
double PendingPeriodBaseSquare(const XElement*);
void PendingComposeBaseSquare(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
double PendingNextParameterBasePath(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double);
double PendingPeriodBasePath(const XElement*);
void PendingComposeBasePath(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);

double PendingNextParameterForLineWidth(const XElement*, const LineWidthRecord*, double, double);
