// Parameter predicates of an element that read more than its own parameter
// blocks: its setkas and its effective paint style. They are element
// operations; each takes the element first.
#pragma once

class XElement;

// Whether the element's curve must be computed on a private copy: the
// isolated-recalculation switch, line-width modulation, a numismatic line
// width, or (with a clipping-mask mode of 1 or 2) a setka with a start-
// parameter law.
bool NeedsIsolatedRecalc(const XElement* element);

// The effective paint style has a stroke paint that is a gradient.
bool HasGradientStroke(const XElement* element);
