// Placeholders for the members of the kind table that are not built yet: the
// members of Base-Path, which come with its path parameterisation. Each
// placeholder reports the missing function and throws 'nilP'; none of them
// computes anything. When the real function is linked in, its table entry in
// CurveFunctions.cpp names it directly and its placeholder goes away.
#pragma once

#include <cstdint>

#include "elements/CurveFunctions.h"

double PendingNextParameterBasePath(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double);
double PendingPeriodBasePath(const XElement*);
void PendingComposeBasePath(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double);
