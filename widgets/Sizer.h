#pragma once
// The bar the user drags to move the border between two neighbouring panes.
// The sizer moves nothing itself: while dragged it works out the step, keeps
// the mouse inside the range fixed at the press, shows the resize cursor and
// hands each step to its supervisor with its move command in itsStep. The
// supervisor moves the sizer and resizes the panes and may write back the
// step it actually took, which the sizer reads. A move command of 0 makes
// the sizer inert.
#include <cstdint>

#include "widgets/WidgetPane.h"

// Resize cursors of the application's cursor cache.
enum : int32_t {
  kCursorResizeLeft = 15,
  kCursorResizeRight = 16,
  kCursorResizeLeftRight = 17,
  kCursorResizeUp = 19,
  kCursorResizeDown = 20,
  kCursorResizeUpDown = 21,
};

// Drag range modes.
enum : int32_t { kSizerAbsoluteLimits = 1, kSizerFromFarEdge = 2, kSizerMinimumSizes = 3 };

class XSizer : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XSizer(bool vertical, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t extra);

  void DrawContent(const IntRect& rect) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  virtual void ResetColors();
  virtual void SetLookStyle(int32_t style);
  virtual void SetMinAfter(int32_t value) { itsSecondLimit = value; }
  virtual void SetDrawsShadedBar(bool on) { itsShadedBarOn = on ? 1 : 0; }

  void SetStartCommand(CommandNumber command) { itsStartCommand = command; }
  bool IsVertical() const { return itsVertical != 0; }
  bool IsLookOn() const { return itsLookOn != 0; }
  bool IsGripOn() const { return itsGripOn != 0; }
  // The drag range (sizer coordinates, y down), set at the press.
  const IntRect& GetDragRange() const { return itsDragRange; }
  // The last cursor the sizer asked for; -1 before any.
  int32_t GetCursorShown() const { return itsCursorShown; }
  // The colours and amounts of a look: bar, first edge, second edge, grip;
  // the amounts are the bar's start and end, then (lighten, darken, fade)
  // for the first edge, the second edge, the first grip line and the second.
  const ThemeRGBA* GetColours(bool dark) const { return dark ? itsDarkColours : itsLightColours; }
  const double* GetAmounts(bool dark) const { return dark ? itsDarkAmounts : itsLightAmounts; }

  // ---- Public settings and the step, as the owners use them.
  int32_t itsMode = kSizerAbsoluteLimits;
  int32_t itsFirstLimit = 20;
  int32_t itsSecondLimit = 200;
  int32_t itsStep = 0;
  CommandNumber itsMoveCommand = 0;
  int32_t itsLightLookOnly = 0;

 private:
  void ShowCursor(int32_t cursor);

  uint8_t itsVertical;
  CommandNumber itsStartCommand = 0;
  [[maybe_unused]] int32_t itsExtra;  // kept from the constructor, not read yet
  int32_t itsLookOn = 0;
  ThemeRGBA itsLightColours[4];
  ThemeRGBA itsDarkColours[4];
  double itsLightAmounts[14];
  double itsDarkAmounts[14];
  int32_t itsGripOn = 0;
  int32_t itsShadedBarOn = 0;
  int32_t itsEdgeLinesOn = 0;
  IntPoint itsLastPoint{};
  IntRect itsDragRange{};
  int32_t itsCursorShown = -1;
};
