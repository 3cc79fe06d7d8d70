// The element kinds: the kind codes of every drawable element, the names the
// user sees for them and their icons.
#pragma once

#include <cstdint>

// The kind of an element (its "%TypeC:" key).
using ElementTypeCode = int32_t;

enum : ElementTypeCode {
  kKindNone = 0,
  // Guilloche curves.
  kKindCurveSin = 1,
  kKindCurveCycl = 2,
  kKindCurveVos = 3,
  kKindCurveSup = 4,
  kKindCurvePolygon = 5,
  kKindCurveSaw = 6,
  kKindCurveStar = 7,
  kKindCurveTooth = 8,
  kKindCurveOffset = 9,
  kKindCurveAC = 10,
  kKindCurveAD11 = 11,  // 11 to 20 are the Curve-A-D family
  kKindCurveAD19 = 19,
  kKindCurveAD20 = 20,
  kKindCurveSpade = 21,
  kKindCurveZtar = 22,
  kKindCurveTest = 99,
  // Base curves.
  kKindBaseLine = 101,
  kKindBaseCircle = 102,
  kKindBaseSpiral = 103,
  kKindBaseSquare = 903,
  kKindBaseSpline = 904,
  kKindBasePath = 950,
  // Layers, groups and images.
  kKindLayer = 1000,
  kKindGroup = 1100,
  kKindCompoundPath = 1101,
  kKindArtwork = 1102,
  kKindPathsCollection = 1103,
  kKindImage = 2000,
  kKindGroupImage = 2001,
  kKindImageMerge = 2002,
  // Cuts.
  kKindCutSquare = 3001,
  kKindCutLine = 3002,
  kKindCutTriangle60 = 3010,
  kKindCutTriangle90 = 3011,
  kKindCutHex = 3020,
  kKindCutSquare2 = 3101,
  kKindCutFrameFirst = 3201,
  kKindCutFrame1 = 3201,  // a bar mitred at both ends; four form a square frame
  kKindCutFrame2 = 3202,  // a bar mitred at one end; eight form a frame
  kKindCutFrame3 = 3203,  // a rectangle; tiled, a frame of tiles along four sides
  kKindCutFrame4 = 3204,
  kKindCutFrame5 = 3205,
  kKindCutFrame6 = 3206,
  kKindCutFrameLast = 3206,
  // Texts and the line-set family.
  kKindText = 5000,
  kKindTextOnCurve = 5100,
  kKindLinesSet = 6000,
  kKindRefractionFont = 6100,
  kKindScreenObject = 6200,
};

// The name of a kind ("Curve-Sin", "Layer", ...) as a C string, or null for a
// kind code that has no name.
const char* GetKindNameText(ElementTypeCode kind);

// The icon resource id of a kind; withSecondBase picks the icon of a curve
// between two bases. Unknown kinds give the plain curve icons.
int32_t GetKindIconIDFor(ElementTypeCode kind, bool withSecondBase);
