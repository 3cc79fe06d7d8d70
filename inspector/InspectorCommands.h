// The command numbers of the element inspector's window, its live value
// fields and the live value window, named once. The tabs' own commands stay
// with their tabs.
#pragma once

#include "document/DocPanels.h"
#include "framework/Bureaucrat.h"

namespace inspector_commands {

// What a value field sends (401 while live, 402 on commit, 403 after a kind
// change) is named with the document's panels: kInspectorApplyLive,
// kInspectorApply, kInspectorApplyAfterKindChange (document/DocPanels.h).

// The live value window's buttons: the range (404 extend the maximum, 405
// narrow from below, 406 narrow from above, 407 extend the minimum) and the
// steps (408 up, 409 down).
inline constexpr CommandNumber kExtendMaximum = 404;
inline constexpr CommandNumber kNarrowMinimum = 405;
inline constexpr CommandNumber kNarrowMaximum = 406;
inline constexpr CommandNumber kExtendMinimum = 407;
inline constexpr CommandNumber kStepUp = 408;
inline constexpr CommandNumber kStepDown = 409;

// The tab buttons (a click toggles the button first) and the show-only
// commands of the element lists (427 General, 428 global coordinates, 429
// Special), which never collapse the window.
inline constexpr CommandNumber kGeneralTab = 421;
inline constexpr CommandNumber kGlobCoordTab = 423;
inline constexpr CommandNumber kPathTab = 424;
inline constexpr CommandNumber kSpecialTab = 425;
inline constexpr CommandNumber kShowGeneralTab = 427;
inline constexpr CommandNumber kShowGlobCoordTab = 428;
inline constexpr CommandNumber kShowSpecialTab = 429;

// The setka buttons of the tab bar and the steps field's command.
inline constexpr CommandNumber kAddSetka = 491;
inline constexpr CommandNumber kRemoveSetka = 492;
inline constexpr CommandNumber kExpandSetka = 493;
inline constexpr CommandNumber kSetkaSteps = 7151;

// The application's window commands: 5351 brings the inspector forward,
// 5352 and 5355 the live value window.
inline constexpr CommandNumber kShowInspector = 5351;
inline constexpr CommandNumber kShowLiveWindow = 5352;
inline constexpr CommandNumber kShowLiveWindowAlt = 5355;

}  // namespace inspector_commands
