// What the application asks of the element inspector and the live value
// window: making both at start-up, their placement and the inspector's
// collapsed state for the settings' window locations, the window commands
// that bring them forward (5351 the inspector, 5352 and 5355 the live value
// window; never a toggle) and the Window menu's checks of their items.
#pragma once

#include <cstdint>

#include "framework/Bureaucrat.h"

class CBartender;
struct CWindowPlacement;

namespace inspector {

// Makes the inspector (gElementInspector) and the live value window
// (gLiveDirector) under the application, once each; both windows start
// hidden. The flag is the saved auto-hide setting of the setka list.
void MakeInspectorWindows(CBureaucrat* application, bool autoHideSetkaList);
// Deletes both (the application's end).
void DeleteInspectorWindows();

// The inspector's placement with its collapsed state and the setka list's
// auto-hide setting; applying it places the window, then collapses or
// expands it.
void GetInspectorPlacement(CWindowPlacement* placement, bool* autoHideSetkaList);
void SetInspectorPlacement(CWindowPlacement* placement, bool autoHideSetkaList);
void GetLiveWindowPlacement(CWindowPlacement* placement);
void SetLiveWindowPlacement(CWindowPlacement* placement);

// The application's collapse of all its floating windows, which the
// inspector asks for when its shown tab's button is clicked with the option
// key held (null: none, the inspector collapses alone).
void SetFloatingWindowsCollapser(void (*collapse)());
void CollapseFloatingWindows();

// 5351, 5352 and 5355: the window brought forward (shown, in front, its
// temporary hiding cleared); true for these commands, false for any other.
bool DoWindowCommand(CommandNumber command);
// Called in the application's menu pass: enables the window commands when
// asked (the application is active and no modal window runs) and checks
// 5351 and 5352 while their windows are visible.
void UpdateWindowCommands(CBartender* bar, bool enabled);

}  // namespace inspector
