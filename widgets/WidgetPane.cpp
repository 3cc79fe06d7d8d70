/*
 * Gives panes a hovered look, help texts and a resize notice. The hover is shared through
 * gHoveredPane and gHoverSeen: the seen flag is cleared before a mouse move, the pane under the
 * mouse claims the hover in DoMouseMoved, and afterwards a hovered pane that went unclaimed is
 * told the mouse has left. A pane with a hover timer claims at once but changes its look when the
 * timer fires. The floating helper is a table of function pointers in which a null entry means the
 * service is absent.
 */
#include "widgets/WidgetPane.h"

#include "foundation/StringHandler.h"
#include "framework/EventTimer.h"
#include "framework/ViewBridge.h"

SPIRELLE_REGISTER_CLASS(XPane, CPane)

XPane* gHoveredPane = nullptr;
bool gHoverSeen = false;

namespace {

FloatingHelperServices gHelper;

void HoverTimerCallback(void* userData, int32_t, XEventTimer*) {
  if (auto* pane = static_cast<XPane*>(userData); pane != nullptr) pane->HoverTimerFired();
}

}  // namespace

void InstallFloatingHelper(const FloatingHelperServices* helper) {
  gHelper = helper != nullptr ? *helper : FloatingHelperServices{};
}

bool HasFloatingHelper() { return gHelper.showHelpTag != nullptr; }

bool ShowFloatingPaintTag(const xGradient_or_xColor* paint, const IntPoint& globalPoint, CPane* pane) {
  if (gHelper.showPaintTag == nullptr) return false;
  gHelper.showPaintTag(paint, globalPoint, pane);
  return true;
}

bool ShowFloatingHoverHelp(const xCFStringHandler* text, const IntPoint& globalPoint, CPane* pane,
                           const xCFStringHandler* second) {
  if (gHelper.showHoverHelp == nullptr) return false;
  gHelper.showHoverHelp(text, globalPoint, pane, second);
  return true;
}

bool ShowFloatingHelpTag(const xCFStringHandler* text, const IntPoint& globalPoint, CPane* pane) {
  if (gHelper.showHelpTag == nullptr) return false;
  gHelper.showHelpTag(text, globalPoint, pane);
  return true;
}

void BeginMouseMovedHover() { gHoverSeen = false; }

void EndMouseMovedHover() {
  if (!gHoverSeen && gHoveredPane != nullptr) gHoveredPane->SetMouseInside(false);
}

namespace {

// The view bridge calls the hover protocol around every mouse move once the
// widgets are linked into the program.
const bool gHoverHooksInstalled = [] {
  ViewEventHooks hooks;
  hooks.beginMouseMovedHover = &BeginMouseMovedHover;
  hooks.endMouseMovedHover = &EndMouseMovedHover;
  InstallViewEventHooks(&hooks);
  return true;
}();

}  // namespace

XPane::XPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
             int32_t horizontalSizing, int32_t verticalSizing)
    : CPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {}

XPane::~XPane() {
  // Otherwise a later EndMouseMovedHover could call SetMouseInside on a deleted pane.
  if (gHoveredPane == this) gHoveredPane = nullptr;
  delete itsHelpText;
  itsHelpText = nullptr;
  // The timer's callback holds this pane as its user data, so the timer must not outlive it.
  SetHoverTimer(false);
}

bool XPane::IsMouseSensitive() {
  return GetMouseSensitiveFlag() || (itsHelpText != nullptr && !itsHelpText->IsEmpty());
}

void XPane::SetEnabled(bool enabled) {
  if (IsEnabled() == enabled) return;
  CPane::SetEnabled(enabled);
  Refresh();
}

void XPane::ChangeSize(const IntRect& change, bool refresh) {
  CPane::ChangeSize(change, refresh);
  // The base class has already handled the change when the supervisor hears of it; 0 means no
  // command is sent.
  if (CBureaucrat* supervisor = GetSupervisor(); supervisor != nullptr && itsResizeCommand != 0)
    supervisor->DoCommand(itsResizeCommand);
}

void XPane::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  CPane::DoMouseMoved(point, flag, modifiers);
  // A disabled pane can still show help, since IsEnabled is not tested here. The text passed may
  // be null when the sensitive flag alone is set.
  if (IsActive() && IsMouseSensitive() && flag == 0 && gHelper.showHelpTag != nullptr)
    gHelper.showHelpTag(itsHelpText, PaneToGlobalPoint(point), this);
  if (IsActive() && IsEnabled() && GetMouseSensitiveFlag()) {
    if (gHoveredPane == this) {
      // Moves within the hovered pane only renew the claim; calling SetMouseInside again would
      // restart a timer that has already fired.
      gHoverSeen = true;
    } else {
      // The old pane leaves first, because SetMouseInside(false) clears both globals and would
      // wipe out the new claim.
      if (gHoveredPane != nullptr) gHoveredPane->SetMouseInside(false);
      SetMouseInside(true);
    }
  }
}

void XPane::SetHoverTracking(bool on) { itsHoverTracking = on; }

void XPane::SetHoverTimer(bool on) {
  if (on) {
    if (itsHoverTimer != nullptr) return;
    itsHoverTimer = new XEventTimer(true);
    itsHoverTimer->SetCallback(this, &HoverTimerCallback, 0);
    itsHoverTimer->Install(0, -1, kHoverDelay);
    return;
  }
  if (itsHoverTimer == nullptr) return;
  itsHoverTimer->Stop();
  delete itsHoverTimer;
  itsHoverTimer = nullptr;
}

void XPane::SetHighlighted(bool highlighted) {
  if ((itsHighlighted != 0) == highlighted) return;
  itsHighlighted = highlighted ? 1 : 0;
  Refresh();
}

void XPane::SetResizeCommand(CommandNumber command) { itsResizeCommand = command; }

void XPane::SetMouseInside(bool inside) {
  if (!itsHoverTracking) return;
  if (inside) {
    if (itsHoverTimer != nullptr) {
      itsHoverTimer->RestartIfStopped();
    } else {
      if (!itsHovered) {
        itsHovered = true;
        Refresh();
      }
      itsHighlighted = 0;
    }
    gHoveredPane = this;
    gHoverSeen = true;
    return;
  }
  if (itsHoverTimer != nullptr) itsHoverTimer->Stop();
  // If the mouse left before the delay ran out, the look never changed and no redraw is needed.
  if (itsHovered) {
    itsHovered = false;
    Refresh();
  }
  itsHighlighted = 0;
  gHoveredPane = nullptr;
  gHoverSeen = false;
}

void XPane::HoverTimerFired() {
  if (itsHoverTimer == nullptr) return;
  // One firing is enough for each entry; SetMouseInside re-arms the timer when the mouse next
  // comes in.
  itsHoverTimer->Stop();
  if (gHoveredPane != this) return;
  if (!itsHovered) {
    itsHovered = true;
    Refresh();
  }
  itsHighlighted = 0;
}

void XPane::SetHelpText(const xCFStringHandler* text) {
  // An existing string is reused. Emptying it is enough to end the help, since IsMouseSensitive
  // also checks IsEmpty.
  if (itsHelpText != nullptr) {
    itsHelpText->Assign(text);  // null empties it
    return;
  }
  if (text != nullptr) itsHelpText = new xCFStringHandler(text);
}

void XPane::SetHelpTextFromResource(int32_t listId, int32_t index) {
  if (itsHelpText == nullptr) itsHelpText = new xCFStringHandler();
  itsHelpText->SetResString(listId, index);
}
