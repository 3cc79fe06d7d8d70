// The command numbers, texts and resources of the tone-curve editor and the
// image corrector, named once.
#pragma once

#include <cstdint>

#include "framework/Bureaucrat.h"

namespace tone_curve {

// The editor's own commands.
inline constexpr CommandNumber kCmdAddPoint = 15001;
inline constexpr CommandNumber kCmdDeletePoint = 15002;
inline constexpr CommandNumber kCmdInsertBefore = 15005;
inline constexpr CommandNumber kCmdInsertAfter = 15006;
inline constexpr CommandNumber kCmdCellApplyEnd = 15007;
inline constexpr CommandNumber kCmdCellApplyStep = 15008;
inline constexpr CommandNumber kCmdApplyScale = 15009;
inline constexpr CommandNumber kCmdSetPoint = 15010;
inline constexpr CommandNumber kCmdToolMove = 15013;
inline constexpr CommandNumber kCmdToolAdd = 15014;
inline constexpr CommandNumber kCmdToolDelete = 15015;
inline constexpr CommandNumber kCmdKindSteps = 15024;
inline constexpr CommandNumber kCmdKindSmooth = 15025;
inline constexpr CommandNumber kCmdKindLinear = 15026;
inline constexpr CommandNumber kCmdTableSelection = 15027;
inline constexpr CommandNumber kCmdGraphSelection = 15028;
inline constexpr CommandNumber kCmdPointDragged = 15029;
inline constexpr CommandNumber kCmdCommitValues = 15030;
inline constexpr CommandNumber kCmdCopyCurve = 15031;
inline constexpr CommandNumber kCmdPasteCurve = 15032;
inline constexpr CommandNumber kCmdResetCurve = 15033;
inline constexpr CommandNumber kCmdScaleField = 15038;
inline constexpr CommandNumber kCmdZeroToZeroBox = 15060;
inline constexpr CommandNumber kCmdForceMinimumBox = 15061;
inline constexpr CommandNumber kCmdLimitFields = 15064;
inline constexpr CommandNumber kCmdMarkerDragged = 15065;
inline constexpr CommandNumber kCmdToggleXFormat = 15071;
inline constexpr CommandNumber kCmdToggleYFormat = 15072;
inline constexpr CommandNumber kCmdInvertCurve = 15081;
// The options menu's items that nothing acts on; enabled as the menu asks.
inline constexpr CommandNumber kCmdOptionsInert[] = {15034, 15035, 15036, 15037, 15051, 15052, 15053};
inline constexpr CommandNumber kCmdOptionsSecondObject = 15035;

// What the owners of the editor hear: the image corrector's change
// command, the screening expert's, the drag and the end of a drag (the
// inspector's live preview and its commit).
inline constexpr CommandNumber kCmdCorrectorChange = 9500;
inline constexpr CommandNumber kCmdExpertChange = 9600;
inline constexpr CommandNumber kCmdLiveDrag = 401;
inline constexpr CommandNumber kCmdLiveDragEnd = 402;
inline constexpr CommandNumber kCmdLiveFieldDone = 403;
inline constexpr CommandNumber kCmdFieldButton = 14002;

// Texts and resources.
inline constexpr int32_t kTexts = 2300;
inline constexpr int32_t kCorrectorTexts = 2415;
inline constexpr int32_t kWordSeparatorList = 3002;
inline constexpr int32_t kWordSeparatorItem = 5;
inline constexpr int16_t kTypeMenu = 78;
inline constexpr int16_t kContextMenu = 93;
inline constexpr int32_t kOptionsMenu = 501;
inline constexpr int32_t kCursorMove = 904;
inline constexpr int32_t kCursorAdd = 905;
inline constexpr int32_t kCursorDelete = 906;
inline constexpr int32_t kIconMove = 500;
inline constexpr int32_t kIconAdd = 502;
inline constexpr int32_t kIconDelete = 504;
inline constexpr int32_t kImageFixedInput = 197;

// Selection codes of the graph: no selection and the two limit markers.
inline constexpr int32_t kNoSelection = -1;
inline constexpr int32_t kForceMinimumMarker = -2;
inline constexpr int32_t kZeroToZeroMarker = -3;

// Tool modes of the graph.
inline constexpr int32_t kToolMove = 1;
inline constexpr int32_t kToolAdd = 2;
inline constexpr int32_t kToolDelete = 3;

// Press tolerance around a point, in pixels.
inline constexpr int32_t kHitSlop = 2;
// Input step of the drawn curve.
inline constexpr double kCurveSampleStep = 0.005;

}  // namespace tone_curve
