// XCurve: the element of the guilloche curve kinds ("Curve-Sin" to
// "Curve-Test"). All of its behaviour comes from the element base and from
// the curve function set of its kind.
#pragma once

#include "elements/Element.h"

class XCurve : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element defaults, then the curve defaults (a "Curve-Sin").
  XCurve();
  ~XCurve() override;

  bool IsCurveOrBase() const override;
  bool IsCurve() const override;

  // Its first own operation: RastY 10, Period pi/4, Freq 1, Ratio 50, then
  // the kind "Curve-Sin" with its function set; used to reset a curve.
  virtual void InitCurveDefaults();
};
