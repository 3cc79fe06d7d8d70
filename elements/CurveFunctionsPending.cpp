#include "elements/CurveFunctionsPending.h"

#include "foundation/Errors.h"

namespace {

[[noreturn]] void MissingCurveFunction(const char* message) {
  DebugMessage(message, 1, 1);
  ThrowErrorCode(kMissingObjectError);
}

}  // namespace

void PendingEvaluateOnBases(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: EvaluateOnBases");
}

void PendingComposeDerivativesSup(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                                  double) {
  MissingCurveFunction("Curve function not available: ComposeDerivativesSup");
}

double PendingNextParameterCurveSup(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double) {
  MissingCurveFunction("Curve function not available: NextParameterCurveSup");
}

void PendingWaveFormulaPolygon(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                               SymmetryFlips*, double) {
  MissingCurveFunction("Curve function not available: WaveFormulaPolygon");
}

void PendingWaveFormulaStar(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                            SymmetryFlips*, double) {
  MissingCurveFunction("Curve function not available: WaveFormulaStar");
}

void PendingWaveFormulaTooth(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                             SymmetryFlips*, double) {
  MissingCurveFunction("Curve function not available: WaveFormulaTooth");
}

void PendingWaveFormulaOffset(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                              SymmetryFlips*, double) {
  MissingCurveFunction("Curve function not available: WaveFormulaOffset");
}

void PendingWaveFormulaZtar(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                            SymmetryFlips*, double) {
  MissingCurveFunction("Curve function not available: WaveFormulaZtar");
}

void PendingComposeDerivativesStar(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t,
                                   double) {
  MissingCurveFunction("Curve function not available: ComposeDerivativesStar");
}

double PendingNextCornerParameter(const XElement*, XElement_RecalcMemoryBuffers*, int32_t, double) {
  MissingCurveFunction("Curve function not available: NextCornerParameter");
}

double PendingNextParameterBaseLine(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                    double) {
  MissingCurveFunction("Curve function not available: NextParameterBaseLine");
}

void PendingComposeBaseLine(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: ComposeBaseLine");
}

double PendingNextParameterBaseCircle(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                      double) {
  MissingCurveFunction("Curve function not available: NextParameterBaseCircle");
}

void PendingComposeBaseCircle(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: ComposeBaseCircle");
}

double PendingNextParameterBaseSpiral(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                      double) {
  MissingCurveFunction("Curve function not available: NextParameterBaseSpiral");
}

void PendingComposeBaseSpiral(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: ComposeBaseSpiral");
}

void PendingComposeBaseSpline(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: ComposeBaseSpline");
}

double PendingNextParameterBaseSquare(const XElement*, XElement_RecalcMemoryBuffers*, const LineWidthRecord*,
                                      double) {
  MissingCurveFunction("Curve function not available: NextParameterBaseSquare");
}

double PendingPeriodBaseSquare(const XElement*) {
  MissingCurveFunction("Curve function not available: PeriodBaseSquare");
}

void PendingComposeBaseSquare(XElement*, XElement_RecalcMemoryBuffers*, int32_t, double*, int32_t, double) {
  MissingCurveFunction("Curve function not available: ComposeBaseSquare");
}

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

double PendingNextParameterForLineWidth(const XElement*, const LineWidthRecord*, double, double) {
  MissingCurveFunction("Curve function not available: NextParameterForLineWidth");
}
