/*
 * Refuses Base-Path curve calls: each function passes a message with the function's name to
 * DebugMessage, then throws kMissingObjectError. The helper is marked noreturn, so the functions
 * of type double need no return statement.
 */
#include "elements/CurveFunctionsPending.h"

#include "foundation/Errors.h"

namespace {

[[noreturn]] void MissingCurveFunction(const char* message) {
  DebugMessage(message, 1, 1);
  ThrowErrorCode(kMissingObjectError);
}

}  // namespace

double PendingNextParameterBasePath(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double) {
  MissingCurveFunction("Curve function not available: NextParameterBasePath");
}

double PendingPeriodBasePath(const XElement*) {
  MissingCurveFunction("Curve function not available: PeriodBasePath");
}

void PendingComposeBasePath(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: ComposeBasePath");
}
