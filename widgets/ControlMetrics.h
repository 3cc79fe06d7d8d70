#pragma once
// The sizes, gaps and margins the widgets and dialogs are laid out with,
// chosen by control size (regular, small, mini: any other size counts as
// regular), and a few light-appearance grey levels chosen by the system
// version. Until the application has read the system version at start-up
// (gSystemVersion still 0) the early values apply. Three of the metrics are
// declared with the swatch list, which lays out its name field with them.
#include <cstdint>

#include "colour/SwatchWidgets.h"

// Controls are painted by the appearance module, in its newer variants.
bool UseOwnControlDrawing();
bool UseModernControlStyle();

int32_t GetPushButtonHeight(int32_t smallFlag);
int32_t GetPushButtonSpacing(int32_t controlSize);
int32_t GetToolButtonHeight(int32_t controlSize);
int32_t GetPopupButtonHeight(int32_t smallFlag);
int32_t GetPopupRowSpacing(int32_t controlSize);
int32_t GetControlGapH(int32_t controlSize);
int32_t GetCheckBoxWidth(int32_t smallFlag);
int32_t GetCheckBoxHeight(int32_t smallFlag);
int32_t GetRowAdvance(int32_t controlSize);
int32_t GetLabelRowGap(int32_t flag);
int32_t GetStaticTextHeight(int32_t controlSize);
int32_t GetRowSpacing(int32_t controlSize);
int32_t GetRowSpacingTight(int32_t controlSize);
int32_t GetLabelFieldGap(int32_t controlSize);
int32_t GetPaneMarginH(int32_t controlSize);
int32_t GetPaneMarginV(int32_t controlSize);
int32_t GetDialogMarginH(int32_t controlSize);
int32_t GetDialogMarginV(int32_t controlSize);
int32_t GetGroupSpacingV(int32_t controlSize);
int32_t GetGroupSpacingH(int32_t controlSize);
int32_t GetSmallButtonHeight(int32_t flag);
// The horizontal and vertical inset of a title in a button or list cell.
void GetTitleInset(int32_t controlSize, int32_t* horizontal, int32_t* vertical);

int32_t GetPushButtonInnerGap(int32_t = 0);
int32_t GetPushButtonSpacingWide(int32_t = 0);
int32_t GetTabBarHeight(int32_t = 0);
int32_t GetPickerButtonHeight(int32_t = 0);
int32_t GetPickerButtonWidth(int32_t = 0);
int32_t GetImageWellThickness(int32_t = 0);
int32_t GetWellContentInset(int32_t = 0);
int32_t GetColorPatchInset(int32_t = 0);
int32_t GetDisclosureButtonWidth(int32_t = 0);
int32_t GetDisclosureButtonHeight(int32_t = 0);
int32_t GetDisclosureLabelGap(int32_t = 0);
int32_t GetCheckBoxLabelGap(int32_t = 0);
int32_t GetNumberFieldWidth(int32_t = 0);
int32_t GetEditTextFrameInset(int32_t = 0);
int32_t GetLabelBaselineShift(int32_t = 0);
int32_t GetAccessoryMarginTop(int32_t = 0);
int32_t GetAccessoryMarginBottom(int32_t = 0);
int32_t GetAccessoryMarginLeft(int32_t = 0);
int32_t GetInfoBarHeight(int32_t = 0);
int32_t GetSliderHeight(int32_t = 0);
int32_t GetIconButtonWidth(int32_t = 0);
int32_t GetIconButtonHeight(int32_t = 0);
int32_t GetColorDragSwatchSize(int32_t = 0);

// Small 15 (16 on systems before 10.05), large 32.
int32_t GetChasingArrowsSize(int32_t smallFlag);
// Kinds 1, 2, 3: 11, 11, 12; any other kind 15.
int32_t GetScrollBarWidth(int32_t kind);

double GetLightModeGray90();
double GetLightModeGray95();
double GetLightModeGray70();
double GetLightModeGray93();
double GetLightModeGray82();
double GetLightModeGray97();
double GetLightModeGray67();
