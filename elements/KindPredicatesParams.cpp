// Parameter predicates of an element that read more than its own parameter
// blocks: its setkas and its effective paint style.
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "elements/Setka.h"
#include "foundation/PtrArray.h"

bool XElement::NeedsIsolatedRecalc() const {
  if (IsolatedRecalc != 0) return true;
  if (IsLineWidthModulationOn() || HasNumismaticLineWidth()) return true;
  // A clipping mask of mode 1 or 2 whose setkas move the start parameter
  // needs a private copy as well.
  const int32_t mask = GetClippingMaskMode();
  if ((mask == 1 || mask == 2) && itsSetkas != nullptr) {
    for (int32_t i = 1; i <= itsSetkas->GetCount(); ++i) {
      if (itsSetkas->GetItem(i)->HasStartTLaw()) return true;
    }
  }
  return false;
}

bool XElement::HasGradientStroke() const {
  xPaintStyleObject style;
  GetEffectivePaintStyle(&style);
  return style.itsStrokePaint != nullptr && style.itsStrokePaint->GetGradientPlacement() != 0;
}
