// The run-time class records of the colour classes, registered together.
#include "colour/ColorObj.h"
#include "colour/Colorimetry.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"

SPIRELLE_REGISTER_CLASS(xGradient_or_xColor)
SPIRELLE_REGISTER_CLASS(xPaintStyleObject)
SPIRELLE_REGISTER_CLASS(xCxF_ReflectancePoint)
SPIRELLE_REGISTER_CLASS(xColorObj)
SPIRELLE_REGISTER_CLASS(xGradientColorPoint, xColorObj)
SPIRELLE_REGISTER_CLASS(xGradientObj)
