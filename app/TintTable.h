#pragma once
// Which application images the program tints for their states at start-up,
// by colour set: A and B take the theme colours 521 and 524 without dark
// variants, C and D the colour 521 with them.
#include <cstdint>
#include <vector>

enum TintSet : int32_t { kTintSetA = 0, kTintSetB = 1, kTintSetC = 2, kTintSetD = 3, kTintSetCount = 4 };

// The image ids of the set, every range expanded (first to last by its
// step, both ends included).
const std::vector<int32_t>& ImagesTintedWith(TintSet set);
