// The shapes behind the cut kinds: each dispatcher of XCut picks the member
// of its shape (3101 takes the square's, 3204 to 3206 their own frame
// members).
#pragma once

#include "elements/ElementKinds.h"

enum class CutShape {
  kSquare,  // 3001 and 3101
  kLine,
  kTriangle60,
  kTriangle90,
  kHex,
  kFrame1,
  kFrame2,
  kFrame3,
  kFrame4,
  kFrame5,
  kFrame6,
  kNone,  // not a cut kind: the dispatchers do nothing
};

CutShape CutShapeOf(ElementTypeCode kind);
