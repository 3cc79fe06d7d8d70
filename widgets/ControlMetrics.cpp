/*
 * Turns a control size or a flag into a layout measure, using constants written in each function.
 * Metrics that vary by size pass a five-number row to Pick, some others pass a current and an
 * early value to Known or Grey, and the rest return fixed numbers. The only state read is
 * gSystemVersion, and no result is cached, so the same call can answer differently once the
 * version is set. A layout built before then keeps the early numbers unless it asks again.
 */
#include "widgets/ControlMetrics.h"

#include "foundation/AppCore.h"

namespace {

bool VersionKnown() { return gSystemVersion > 0; }

// Regular, small and mini values, and the early value of each size.
struct SizedMetric {
  // Rows are filled by position, so the field order must not change: {12, 8, 5, 6, 6} means
  // regular 12, small 8, mini 5, and 6 for either early value.
  int32_t regular, small, mini;
  int32_t beforeRegular, beforeOther;
};

// With {20, 17, 14, 18, 16} a small control gets 16 before the version is known and 17 afterwards.
int32_t Pick(const SizedMetric& m, int32_t size) {
  // Small and mini share one early value; an unrecognised size falls to the regular one on both
  // paths.
  if (!VersionKnown()) return size == kControlSizeSmall || size == kControlSizeMini ? m.beforeOther : m.beforeRegular;
  switch (size) {
    case kControlSizeSmall: return m.small;
    case kControlSizeMini: return m.mini;
    default: return m.regular;
  }
}

// A value that differs only before the system version is known.
int32_t Known(int32_t value, int32_t before) { return VersionKnown() ? value : before; }

// Before 10.10 the light greys were darker.
double Grey(double level, double older) { return gSystemVersion < 10.1 ? older : level; }

}  // namespace

bool UseOwnControlDrawing() { return true; }
bool UseModernControlStyle() { return true; }

// The flag matters only once the version is known; before that both kinds are 20 high.
int32_t GetPushButtonHeight(int32_t smallFlag) { return Known(smallFlag != 0 ? 17 : 20, 20); }
int32_t GetPushButtonSpacing(int32_t s) { return Pick({12, 12, 8, 12, 12}, s); }
int32_t GetToolButtonHeight(int32_t s) { return Pick({24, 20, 20, 20, 20}, s); }
int32_t GetPopupButtonHeight(int32_t smallFlag) { return smallFlag != 0 ? 17 : 20; }
int32_t GetPopupRowSpacing(int32_t s) { return Pick({12, 8, 5, 6, 6}, s); }
// The gaps do not shrink with the size: small has 8, wider than regular (4) and mini (5).
int32_t GetControlGapH(int32_t s) { return Pick({4, 8, 5, 5, 5}, s); }
int32_t GetCheckBoxWidth(int32_t smallFlag) { return smallFlag != 0 ? 12 : 18; }
int32_t GetCheckBoxHeight(int32_t smallFlag) { return smallFlag != 0 ? 12 : 18; }
int32_t GetRowAdvance(int32_t s) { return Pick({22, 20, 18, 20, 20}, s); }
int32_t GetLabelRowGap(int32_t flag) { return flag != 0 ? 2 : 6; }
int32_t GetStaticTextHeight(int32_t s) { return Pick({20, 17, 14, 18, 16}, s); }
int32_t GetRowSpacing(int32_t s) { return Pick({12, 8, 6, 12, 6}, s); }
int32_t GetRowSpacingTight(int32_t s) { return Pick({8, 4, 2, 8, 4}, s); }
int32_t GetLabelFieldGap(int32_t s) { return Pick({8, 8, 5, 5, 5}, s); }
int32_t GetPaneMarginH(int32_t s) { return Pick({10, 10, 8, 10, 10}, s); }
int32_t GetPaneMarginV(int32_t s) { return Pick({10, 10, 8, 10, 10}, s); }
int32_t GetDialogMarginH(int32_t s) { return Pick({20, 20, 18, 20, 20}, s); }
int32_t GetDialogMarginV(int32_t s) { return Pick({20, 20, 18, 20, 20}, s); }
int32_t GetGroupSpacingV(int32_t s) { return Pick({16, 16, 14, 16, 16}, s); }
int32_t GetGroupSpacingH(int32_t s) { return Pick({16, 16, 14, 16, 16}, s); }
int32_t GetSmallButtonHeight(int32_t flag) { return flag != 0 ? 17 : 20; }

void GetTitleInset(int32_t s, int32_t* horizontal, int32_t* vertical) {
  // Before start-up only the horizontal inset differs.
  const bool mini = VersionKnown() && s == kControlSizeMini;
  // Either pointer may be null. A mini title gets 4 and 4 once the version is known, other sizes
  // 16 and 16; early on, mini counts as false and the pair is 7 and 16.
  if (horizontal != nullptr) *horizontal = !VersionKnown() ? 7 : (mini ? 4 : 16);
  if (vertical != nullptr) *vertical = mini ? 4 : 16;
}

// The unnamed size is ignored here and in the metrics like it, so passing one changes nothing.
int32_t GetPushButtonInnerGap(int32_t) { return 5; }
int32_t GetPushButtonSpacingWide(int32_t) { return 8; }
int32_t GetTabBarHeight(int32_t) { return 25; }
int32_t GetPickerButtonHeight(int32_t) { return Known(21, 20); }
int32_t GetPickerButtonWidth(int32_t) { return 40; }
int32_t GetImageWellThickness(int32_t) { return 3; }
int32_t GetWellContentInset(int32_t) { return Known(9, 7); }
int32_t GetColorPatchInset(int32_t) { return 2; }
int32_t GetDisclosureButtonWidth(int32_t) { return 13; }
int32_t GetDisclosureButtonHeight(int32_t) { return 13; }
int32_t GetDisclosureLabelGap(int32_t) { return 5; }
int32_t GetCheckBoxLabelGap(int32_t) { return 5; }
int32_t GetNumberFieldWidth(int32_t) { return 60; }
int32_t GetEditTextFrameInset(int32_t) { return 4; }
int32_t GetLabelBaselineShift(int32_t) { return 3; }
int32_t GetAccessoryMarginTop(int32_t) { return 6; }
int32_t GetAccessoryMarginBottom(int32_t) { return 7; }
int32_t GetAccessoryMarginLeft(int32_t) { return 5; }
// This one shrinks, from 21 to 17, when the version becomes known, while the picker button and the
// well inset grow.
int32_t GetInfoBarHeight(int32_t) { return Known(17, 21); }
int32_t GetSliderHeight(int32_t) { return 12; }
int32_t GetIconButtonWidth(int32_t) { return 28; }
int32_t GetIconButtonHeight(int32_t) { return 28; }
int32_t GetColorDragSwatchSize(int32_t) { return 10; }

int32_t GetChasingArrowsSize(int32_t smallFlag) {
  if (smallFlag == 0) return 32;
  // Minor versions count in hundredths, so 10.05 is 10.5 and 10.1 is 10.10. A version still at 0
  // also takes the older size, 16.
  return gSystemVersion < 10.05 ? 16 : 15;
}

int32_t GetScrollBarWidth(int32_t kind) {
  switch (kind) {
    case 1:
    case 2: return 11;
    case 3: return 12;
    default: return 15;
  }
}

// Grey has no separate early value: an unset version is below 10.1, so this answers 0.87 until the
// version is read.
double GetLightModeGray90() { return Grey(0.90, 0.87); }
double GetLightModeGray95() { return 0.95; }
double GetLightModeGray70() { return 0.70; }
double GetLightModeGray93() { return Grey(0.93, 0.90); }
double GetLightModeGray82() { return Grey(0.82, 0.75); }
double GetLightModeGray97() { return 0.97; }
double GetLightModeGray67() { return Grey(0.67, 0.60); }
