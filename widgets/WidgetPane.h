#pragma once
// The base pane of nearly every widget: a help text for the floating helper,
// hover tracking (a hovered look shown at once or after a short delay), a
// resize command sent to the supervisor after every frame change, and a
// redraw whenever the enabled state changes. It draws nothing itself.
#include <cstdint>

#include "framework/Pane.h"

class XEventTimer;
class xCFStringHandler;
struct EventModifiers;

// The shell's floating helper window, installed when it exists: it decides
// when and whether a help tag is shown for the pane under the mouse.
class xGradient_or_xColor;
struct FloatingHelperServices {
  void (*showHelpTag)(const xCFStringHandler* text, const IntPoint& globalPoint, CPane* pane) = nullptr;
  // The tag describing a paint under the mouse (the colour wells).
  void (*showPaintTag)(const xGradient_or_xColor* paint, const IntPoint& globalPoint, CPane* pane) = nullptr;
  // A help text with a second, smaller text (the window panes' lists).
  void (*showHoverHelp)(const xCFStringHandler* text, const IntPoint& globalPoint, CPane* pane,
                        const xCFStringHandler* second) = nullptr;
};
// Installs the helper (copied); null uninstalls.
void InstallFloatingHelper(const FloatingHelperServices* helper);
bool HasFloatingHelper();
// Hands the paint to the helper's paint tag; false without one.
bool ShowFloatingPaintTag(const xGradient_or_xColor* paint, const IntPoint& globalPoint, CPane* pane);
// Hands a help text and its second text to the helper; false without one.
bool ShowFloatingHoverHelp(const xCFStringHandler* text, const IntPoint& globalPoint, CPane* pane,
                           const xCFStringHandler* second);
// Hands a help text to the helper's help tag; false without one.
bool ShowFloatingHelpTag(const xCFStringHandler* text, const IntPoint& globalPoint, CPane* pane);

// The delay of the hovered look when a hover timer is on: 2/15 s.
inline constexpr double kHoverDelay = 2.0 / 15.0;

class XPane : public CPane {
  SPIRELLE_CLASS_INFO
 public:
  XPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
        int32_t horizontalSizing, int32_t verticalSizing);
  ~XPane() override;

  bool IsMouseSensitive() override;
  void SetEnabled(bool enabled) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  // Called by the view bridge for the pane under the mouse, the point in
  // pane coordinates, flag 0.
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  virtual void SetHoverTracking(bool on);
  virtual void SetHoverTimer(bool on);
  virtual void SetResizeCommand(CommandNumber command);
  virtual void SetMouseInside(bool inside);
  virtual void HoverTimerFired();
  virtual void SetHelpText(const xCFStringHandler* text);
  virtual void SetHelpTextFromResource(int32_t listId, int32_t index);

  bool IsHoverTracking() const { return itsHoverTracking; }
  bool IsHovered() const { return itsHovered; }
  CommandNumber GetResizeCommand() const { return itsResizeCommand; }
  const xCFStringHandler* GetHelpText() const { return itsHelpText; }
  XEventTimer* GetHoverTimer() const { return itsHoverTimer; }
  bool IsHighlighted() const { return itsHighlighted != 0; }
  // Highlights (pressed look) and refreshes on a change.
  void SetHighlighted(bool highlighted);
  // The command the widget sends; 0 for panes without one (buttons answer
  // theirs).
  virtual CommandNumber GetCommand() { return 0; }

  // The drawing style the owner chose; 0 is the class's ordinary look.
  int32_t itsLookStyle = 0;

 protected:
  xCFStringHandler* itsHelpText = nullptr;
  bool itsHoverTracking = false;
  bool itsHovered = false;
  CommandNumber itsResizeCommand = 0;
  XEventTimer* itsHoverTimer = nullptr;
};

// The pane in the hovered state, and whether some pane claimed the hover
// during the current mouse-moved event.
extern XPane* gHoveredPane;
extern bool gHoverSeen;

// The view bridge's side of the hover protocol around each mouse-moved
// event: BeginMouseMovedHover before dispatching, EndMouseMovedHover after
// it (a hovered pane that nobody claimed leaves the hovered state).
void BeginMouseMovedHover();
void EndMouseMovedHover();
