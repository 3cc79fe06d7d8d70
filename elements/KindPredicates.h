// Predicates that take a parameter block instead of an element.
#pragma once

struct XNumismaticParams;

// The block's switch is set and NumOffset or NumLineWidth is not 0 (used on
// the copy of the block that a computed path carries).
bool IsNumismaticsActive(const XNumismaticParams* block);
