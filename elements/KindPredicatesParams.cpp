// Parameter predicates over setkas and the effective paint style.
#include "elements/KindPredicatesParams.h"

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"

bool NeedsIsolatedRecalc(const XElement* element) {
  if (element->IsolatedRecalc != 0) return true;
  if (element->IsLineWidthModulationOn() || element->HasNumismaticLineWidth()) return true;
  // A clipping mask of mode 1 or 2 whose setkas move the start parameter
  // needs a private copy as well. Masks and setka laws are not built yet:
  // GetClippingMaskMode and GSetka::HasStartTLaw are called here once they
  // are, for an element whose setka list is not empty.
  return false;
}

bool HasGradientStroke(const XElement* element) {
  xPaintStyleObject style;
  GetEffectivePaintStyle(element, &style);
  return style.itsStrokePaint != nullptr && style.itsStrokePaint->GetGradientPlacement() != 0;
}
