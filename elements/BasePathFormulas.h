// The parameterisation of a Base-Path (kind 950): how the curve parameter t
// maps onto the free path through the running positions of its points, with
// StartT, DeltaT (percent), Reversed, and wrapping of a partial range past the
// end of a closed path. A Base-Path is sampled in one Bezier piece per path
// segment. The kind-table members (NextParameterBasePath, PeriodBasePath,
// ComposeBasePath) are declared in CurveFunctions.h.
#pragma once

#include <cstdint>

class XElement;

// The running position u (0..1) on the path at t: StartT/100 + DeltaT/100 t,
// mirrored when Reversed, wrapped into 0..1. At the seam of a closed path the
// start of a piece (side 1) reads the first segment and the end of a piece
// (other sides) the last.
double BasePathPositionAt(const XElement* element, int32_t side, double t);

// The stroke width at t, interpolated by position between the widths of the
// two points of the segment that ComposeBasePath evaluates there. Throws -108
// when the path has no point.
double BasePathWidthAt(const XElement* element, int32_t side, double t);
