/*
 * Fills a numismatics block with defaults and tests whether a block affects lines.
 */
#include "geometry/NumismaticParams.h"

void InitNumismaticParams(XNumismaticParams* params) {
  if (!params) return;
  constexpr double kDegToRad = 0.017453292519943295;
  *params = XNumismaticParams{};
  // With the switch at 0, a new block is inactive despite its nonzero offset and width.
  params->IsNumismatics = 0;
  params->NumType = 0;
  params->NumOffset = 2;
  params->NumLineWidth = 0.5;
  params->NumTolerance = 5;
  params->NumAngleType = 0;
  params->NumAngleGrad = 60;
  params->NumAngleRad = 60 * kDegToRad;
  params->NumStartType = 0;
  params->NumStartWidth = 1;
  params->NumStartSize = 1;
  params->NumEndType = 0;
  params->NumEndWidth = 1;
  params->NumEndSize = 1;
  params->NumIgnoreWidth = 2;
  params->NumFlatWidth = 2;
  params->NumSampleSize = 5;
  params->NumAllowNegativeStroke = 1;
}

bool IsNumismaticsActive(const XNumismaticParams* block) {
  // Null answers false; a negative offset counts, since only exact zeros are excluded.
  return block != nullptr && block->IsNumismatics != 0 && (block->NumOffset != 0 || block->NumLineWidth != 0);
}
