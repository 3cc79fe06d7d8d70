// Line-width sampling: a curve's stroke width can swing with a wave of its own
// (top and bottom). The width profile is carried by the nodes of the computed
// path, so the sampling puts nodes on the width wave's grid and where the
// width reaches its limit. NextParameterForLineWidth (declared in
// CurveFunctions.h) is what every NextParameter applies last when a
// line-width record is given.
#pragma once

#include <cstdint>

struct LineWidthRecord;

// The number of extra nodes the width waves need over the whole curve, added
// to the point-count estimate. 0 for an inactive or missing record.
int32_t EstimateLineWidthPoints(const LineWidthRecord* record);

// The amplitude factor G of a wave: 1, 2, 4, 6, 8 or 10 by the whole part of
// |A|.
double LineWidthAmplitudeFactor(double amplitude);
