/*
 * Gives a colour one of eight fixed defaults by kind: first a common preset, then the kind's own
 * preset, Lab or RGB values, and last a tint of 1.
 */
#include "document/StandardColors.h"

#include "colour/ColorObj.h"

void SetStandardColorDefault(xColorObj* colour, StandardColorKind kind) {
  // The range test relies on the kinds being the unbroken numbers 0 to 7; a kind 8 would be
  // refused until this bound moves.
  if (colour == nullptr || kind < kStandardPageColor || kind > kStandardLayerSecondarySelectionColor) return;
  // Every kind starts from a nameless process colour.
  colour->SetStandardColor(kPresetGrayBlack);
  switch (kind) {
    case kStandardPageColor:
      colour->SetStandardColor(kPresetLabNearWhite99);
      break;
    case kStandardGridColor:
    case kStandardGridDarkColor:
      colour->SetStandardColor(kPresetRGBLightGray);
      break;
    case kStandardBackgroundColor:
      colour->SetLab(0, nullptr, nullptr, 95, 0, 0);
      break;
    case kStandardBackgroundDarkColor:
      colour->SetLab(0, nullptr, nullptr, 10, 0, 0);
      break;
    case kStandardLayerLiveColor:
      colour->SetRGB(0, nullptr, nullptr, 1.0, 0.3, 0.3);
      break;
    case kStandardLayerSelectionColor:
      colour->SetRGB(0, nullptr, nullptr, 0.3, 0.5, 1.0);
      break;
    // After the range test only kind 7 arrives here.
    default:
      colour->SetRGB(0, nullptr, nullptr, 0.6, 0.6, 0.6);
      break;
  }
  colour->itsTint = 1;
}
