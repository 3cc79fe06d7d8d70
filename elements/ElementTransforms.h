// The element's real transform as the constants of its steps, for code that
// maps many points of one element: a recalculation evaluating its curve, the
// kernel bounding a path (through its service table).
#pragma once

#include "geometry/RealTransformSteps.h"

class XElement;

// The steps of the element's RealRastX/Y, RealSkewX/Y, RealPovorotCos/Sin and
// RealSdvX/Y, as ApplyRealTransform, RemoveRealTransform and
// ApplyRealLinearPart take them.
void GetRealTransformSteps(const XElement* element, RealTransformSteps* steps);
// Whether the steps are those of the element's present fields.
bool AreRealTransformStepsOf(const XElement* element, const RealTransformSteps& steps);
