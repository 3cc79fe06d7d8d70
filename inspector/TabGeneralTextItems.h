// The items of the General tab's text pop-ups that stand for a kind or an
// option of the text (not a preset value). Shared by the text layouts, values, commands and the
// menu marks.
#pragma once

#include <cstdint>

namespace text_items {

enum : int32_t {
  // The size of a text on a curve: points, or per cent of the bases' gap.
  kSizePoints = 6530,
  kSizePercent = 6531,
  // Line spacing: absolute, or per cent of the font size; and the option of
  // a text on a curve (0, 1).
  kSpacingAbsolute = 6570,
  kSpacingPercent = 6571,
  kSpacingOption0 = 6578,
  kSpacingOption1 = 6579,
  // Tracking: absolute, or thousandths of the font size.
  kTrackingAbsolute = 6600,
  kTrackingRelative = 6601,
  // The baseline offset kinds 0 to 7 (6676: the kind of a per-cent size).
  kBaselineKind0 = 6670,
  kBaselineKind6 = 6676,
  kBaselineKind7 = 6677,
  // The characters keep their own rotation, or follow the directive.
  kRotationOwn = 6680,
  kRotationDirective = 6681,
  // Repeats: automatic (two automatic items), or a fixed count.
  kRepeatsAuto = 1082,
  kRepeatsFixed = 1083,
  kRepeatsAuto2 = 1084,
};

// The baseline kind of a text on a curve that the tab sets when its size
// kind switches between bases.
inline constexpr int32_t kSwitchedBaselineKind = 6;

}  // namespace text_items
