// The numismatics block of an element: how images below an element shift and
// widen its lines. The element engine owns the fields (each one is a native
// file key); the kernel keeps a copy of the block in every computed path, so
// the record lives here, below both.
#pragma once

#include <cstdint>

struct XNumismaticParams {
  uint8_t IsNumismatics;
  int32_t NumType;
  double NumOffset;
  double NumLineWidth;
  double NumTolerance;
  int32_t NumAngleType;
  double NumAngleRad;   // NumAngleGrad in radians, kept in step with it
  double NumAngleGrad;
  int32_t NumStartType;
  double NumStartWidth;
  double NumStartSize;
  int32_t NumEndType;
  double NumEndWidth;
  double NumEndSize;
  double NumIgnoreWidth;
  double NumFlatWidth;
  double NumSampleSize;
  int32_t NumAllowNegativeStroke;
};

// Sets a block to the defaults of a new element.
void InitNumismaticParams(XNumismaticParams* params);

// The block's switch is set and NumOffset or NumLineWidth is not 0: images
// below the element shift or widen its lines (also asked of the copy of the
// block that a computed path carries).
bool IsNumismaticsActive(const XNumismaticParams* block);
