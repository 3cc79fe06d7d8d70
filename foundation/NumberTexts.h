#pragma once
// Resource strings of the number, duration, byte-size and measure texts of
// xCFStringHandler (the operations themselves are members of the handler,
// foundation/StringHandler.h). Unit words are localised texts, so every text
// follows the user's language.
#include <cstdint>

#include "foundation/ResStrings.h"

// Names of the units of length, by unit code 1 point, 2 millimetre, 3 inch,
// 4 centimetre, 5 micrometre.
ResStringRef LengthUnitName(int32_t unit);
// Words of duration units, by code 1 seconds, 2 minutes, 3 hours, 4 days.
ResStringRef DurationUnitWord(int32_t unit);
// Words of byte-size units, by code 1 bytes, 2 K, 3 M, 4 G, 5 T.
ResStringRef ByteSizeUnitWord(int32_t unit);
// Each answers {0, 0} (no text) for an unknown code.

// The step between byte-size units: 1,000, or 1,024 when the system version
// the application read is known and below 10.06.
double ByteSizeStep();
