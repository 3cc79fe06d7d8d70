/*
 * Lets the application handle the inspector and the live value window through free functions,
 * without holding either object. The functions work on the globals gElementInspector and
 * gLiveDirector, which are null until MakeInspectorWindows has run. Reading a placement without a
 * window yields a default one marked hidden, and applying one then does nothing.
 */
#include "inspector/InspectorShell.h"

#include "framework/Bartender.h"
#include "framework/Director.h"
#include "framework/Window.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "inspector/LiveWindow.h"

using namespace inspector_commands;

namespace inspector {

namespace {
void (*gCollapseFloatingWindows)() = nullptr;
}  // namespace

void SetFloatingWindowsCollapser(void (*collapse)()) { gCollapseFloatingWindows = collapse; }

void CollapseFloatingWindows() {
  if (gCollapseFloatingWindows != nullptr) gCollapseFloatingWindows();
}

void MakeInspectorWindows(CBureaucrat* application, bool autoHideSetkaList) {
  // The new objects are not kept here; this test and the functions below find them through the
  // globals, so a second call makes nothing.
  if (gLiveDirector == nullptr) new XLiveDirector(application);
  if (gElementInspector == nullptr) new XElemDialoging(application, autoHideSetkaList ? 1 : 0);
}

void DeleteInspectorWindows() {
  delete gElementInspector;
  delete gLiveDirector;
}

void GetInspectorPlacement(CWindowPlacement* placement, bool* autoHideSetkaList) {
  if (placement == nullptr) return;
  XElemDialoging* inspector = gElementInspector;
  // Without an inspector autoHideSetkaList is left untouched, so the caller should give it a value
  // beforehand.
  if (inspector == nullptr) {
    *placement = CWindowPlacement{};
    placement->hidden = true;
    return;
  }
  inspector->GetWindowPlacement(placement);
  // Set after GetWindowPlacement, so that the inspector's own collapsed state is the one reported.
  placement->collapsed = inspector->IsCollapsed();
  if (autoHideSetkaList != nullptr) *autoHideSetkaList = inspector->GetAutoHideSetkaList();
}

void SetInspectorPlacement(CWindowPlacement* placement, bool autoHideSetkaList) {
  XElemDialoging* inspector = gElementInspector;
  if (placement == nullptr || inspector == nullptr) return;
  inspector->SetAutoHideSetkaList(autoHideSetkaList);
  inspector->SetWindowPlacement(placement);
  if (placement->collapsed)
    inspector->Collapse(false);
  else if (inspector->IsCollapsed())
    inspector->Expand();
}

void GetLiveWindowPlacement(CWindowPlacement* placement) {
  if (placement == nullptr) return;
  if (gLiveDirector != nullptr) {
    gLiveDirector->GetWindowPlacement(placement);
  } else {
    *placement = CWindowPlacement{};
    placement->hidden = true;
  }
}

void SetLiveWindowPlacement(CWindowPlacement* placement) {
  if (gLiveDirector != nullptr) gLiveDirector->SetWindowPlacement(placement);
}

bool DoWindowCommand(CommandNumber command) {
  CDirector* director = nullptr;
  switch (command) {
    case kShowInspector: director = gElementInspector; break;
    case kShowLiveWindow:
    case kShowLiveWindowAlt: director = gLiveDirector; break;
    default: return false;
  }
  // Forward only, as it stands: a shown window stays shown, a collapsed
  // inspector stays collapsed.
  if (director != nullptr) director->CDirector::SelectWindow();
  return true;
}

void UpdateWindowCommands(CBartender* bar, bool enabled) {
  if (bar == nullptr) return;
  auto visible = [](CDirector* d) { return d != nullptr && d->GetWindow() != nullptr && d->GetWindow()->IsVisible(); };
  // The menu pass starts with every item off: only enabling is marked.
  if (enabled)
    for (CommandNumber c : {kShowInspector, kShowLiveWindow, kShowLiveWindowAlt}) bar->EnableCommand(c);
  bar->SetCommandChecked(kShowInspector, visible(gElementInspector));
  bar->SetCommandChecked(kShowLiveWindow, visible(gLiveDirector));
}

}  // namespace inspector
