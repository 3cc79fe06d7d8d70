// Parameter predicates of an element that read more than its own parameter
// blocks: its setkas and its effective paint style.
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"

bool XElement::NeedsIsolatedRecalc() const {
  if (IsolatedRecalc != 0) return true;
  if (IsLineWidthModulationOn() || HasNumismaticLineWidth()) return true;
  // A clipping mask of mode 1 or 2 whose setkas move the start parameter
  // needs a private copy as well. Masks and setka laws are not built yet:
  // GetClippingMaskMode and GSetka::HasStartTLaw are called here once they
  // are, for an element whose setka list is not empty.
  return false;
}

bool XElement::HasGradientStroke() const {
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  return style.itsStrokePaint != nullptr && style.itsStrokePaint->GetGradientPlacement() != 0;
}
