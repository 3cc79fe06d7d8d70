/*
 * Gives a curve element its starting wave values, then lets SetType install the functions of its
 * kind, on construction and on a later reset.
 */
#include "elements/CurveElement.h"

SPIRELLE_REGISTER_CLASS(XCurve, XElement)

namespace {
constexpr double kQuarterPi = 0.78539816339744830962;
}

XCurve::XCurve() { XCurve::InitCurveDefaults(); }

XCurve::~XCurve() = default;

bool XCurve::IsCurveOrBase() const { return true; }

bool XCurve::IsCurve() const { return true; }

void XCurve::InitCurveDefaults() {
  RastY = 10;
  Period = kQuarterPi;
  Freq = 1;
  Ratio = 50;
  SetType(kKindCurveSin);
}
