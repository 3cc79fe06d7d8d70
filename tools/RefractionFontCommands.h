// The numbers of the refraction-font window: its commands, text list,
// menus, pictures and drag type, named once.
#pragma once

#include <cstdint>

#include "framework/Bureaucrat.h"

namespace refraction_font {

// Sent by the panes and the list, handled by the director or the inspector.
inline constexpr CommandNumber kCmdAddStripe = 10501;
inline constexpr CommandNumber kCmdRemoveStripe = 10502;
inline constexpr CommandNumber kCmdStripesDropped = 10503;
inline constexpr CommandNumber kCmdInnerActive = 10504;
inline constexpr CommandNumber kCmdPaintDropped = 10505;
inline constexpr CommandNumber kCmdOpenPaint = 10506;
inline constexpr CommandNumber kCmdOpenInnerPaint = 10507;
inline constexpr CommandNumber kCmdApplyStripes = 10509;  // the inspector's apply
inline constexpr CommandNumber kCmdHideButtonsForImage = 10521;
inline constexpr CommandNumber kCmdRestoreButtons = 10522;
inline constexpr CommandNumber kCmdSelectionMayChange = 10523;
inline constexpr CommandNumber kCmdSelectionChanged = 10524;
inline constexpr CommandNumber kCmdOverrideChanged = 10525;
inline constexpr CommandNumber kCmdWidthAsAbsolute = 10533;
inline constexpr CommandNumber kCmdWidthAsPercent = 10534;
inline constexpr CommandNumber kCmdInnerWidthAsAbsolute = 10535;
inline constexpr CommandNumber kCmdInnerWidthAsPercent = 10536;
// The override kinds' items (menu 264).
inline constexpr CommandNumber kCmdOverrideNone = 10540;
inline constexpr CommandNumber kCmdOverrideWidth = 10541;
inline constexpr CommandNumber kCmdOverridePaint = 10542;
inline constexpr CommandNumber kCmdOverrideBoth = 10543;

// The value commands of fields and preset pop-ups.
inline constexpr CommandNumber kCmdLiveDrag = 401;
inline constexpr CommandNumber kCmdLiveDragEnd = 402;
inline constexpr CommandNumber kCmdLiveFieldDone = 403;
inline constexpr CommandNumber kCmdFieldButton = 14002;

// Stroke override kinds (stripe fields StrokeOverride and StrokeOverride_In).
inline constexpr int32_t kOverrideNone = 0;
inline constexpr int32_t kOverrideWidthAndPaint = 1;
inline constexpr int32_t kOverrideWidthOnly = 2;
inline constexpr int32_t kOverridePaintOnly = 3;

inline constexpr int32_t kTexts = 2414;
inline constexpr int32_t kTitleItem = 1;
inline constexpr int16_t kAngleMenu = 212;
inline constexpr int16_t kPercentMenu = 263;
inline constexpr int16_t kOverrideMenu = 264;
inline constexpr int32_t kAddImage = 800;
inline constexpr int32_t kRemoveImage = 802;

inline constexpr const char* kStripePaneDragType = "com.morvanta.spirelle.refractionfontpane";

// The stack of panes in the list.
inline constexpr int32_t kFirstPaneTop = 8;
inline constexpr int32_t kPaneGap = 2;
inline constexpr int32_t kBottomSpace = 16;
inline constexpr int32_t kEmptyListHeight = 24;
inline constexpr int32_t kExtraWindowHeight = 24;

// The kind of an override item; -1 for another command.
inline int32_t OverrideKindOfCommand(CommandNumber command) {
  switch (command) {
    case kCmdOverrideNone: return kOverrideNone;
    case kCmdOverrideBoth: return kOverrideWidthAndPaint;
    case kCmdOverrideWidth: return kOverrideWidthOnly;
    case kCmdOverridePaint: return kOverridePaintOnly;
    default: return -1;
  }
}
// The item of an override kind; any kind but 1, 2 and 3 gives no override.
inline CommandNumber CommandOfOverrideKind(int32_t kind) {
  switch (kind) {
    case kOverrideWidthAndPaint: return kCmdOverrideBoth;
    case kOverrideWidthOnly: return kCmdOverrideWidth;
    case kOverridePaintOnly: return kCmdOverridePaint;
    default: return kCmdOverrideNone;
  }
}
inline bool OverrideHasWidth(int32_t kind) { return kind == kOverrideWidthAndPaint || kind == kOverrideWidthOnly; }
inline bool OverrideHasPaint(int32_t kind) { return kind == kOverrideWidthAndPaint || kind == kOverridePaintOnly; }

}  // namespace refraction_font
