#pragma once
// Small floating readouts the canvas shows next to the mouse: a translucent
// dark rounded box with a soft shadow and white text lines. XCursorInfoPane
// is the box, XCursorInfoPane_XY the cursor position (and optionally a
// percentage or two), XCursorInfoPane_Ruler the measuring tool's lengths and
// angle.
#include <cstdint>

#include "widgets/WidgetPane.h"

class XStringText;

// The resource list of the readouts' line labels: 1 x, 2 y, 3 width,
// 4 height, 5 length, 6 angle, 7 and 8 the two percentages.
inline constexpr int32_t kCursorInfoLabelList = 2201;

class XCursorInfoPane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XCursorInfoPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t horizontalSizing, int32_t verticalSizing);
  ~XCursorInfoPane() override;

  void DrawContent(const IntRect& rect) override;
  // Shows or hides the box as the toolkit's single hovered pane.
  void SetMouseInside(bool show) override;
  void SetShown(bool show) { SetMouseInside(show); }
  // Moves the box next to (x, y), given in the owner's coordinates, away
  // from the owner's right and bottom edges when there is room, and shows it.
  virtual void PlaceNear(int32_t x, int32_t y, CPane* owner);

  int32_t GetMinWidth() const { return itsMinWidth; }
  // The line height of the control size.
  int32_t GetLineHeight() const;

  int32_t itsControlSize = 2;
  int32_t itsInset = 5;
  int32_t itsLeftGap = 6;
  int32_t itsRightGap = 5;
  int32_t itsTopGap = 5;
  int32_t itsBottomGap = 0;
  int32_t itsMinWidth = 0;
  int32_t itsUsesHoverSlot = 1;
  int32_t itsPlaceAbove = 0;

 protected:
  // A white label for line i (0-based).
  XStringText* NewLine(int32_t i);
  // Sets a line to "label number" and fits it to its text.
  void SetLine(XStringText* line, int32_t labelItem, int32_t decimals, double value);
  // Resizes the box to the shown lines, never narrower than itsMinWidth.
  void ResizeToLines(XStringText* const* lines, const bool* shown, int32_t count);
};

class XCursorInfoPane_XY : public XCursorInfoPane {
  SPIRELLE_CLASS_INFO
 public:
  XCursorInfoPane_XY(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t horizontalSizing, int32_t verticalSizing);
  ~XCursorInfoPane_XY() override;

  // third and fourth: fractions shown as percentages; -1 hides the line.
  virtual void ShowCoordinates(double x, double y, double third, double fourth);

  XStringText* GetLine(int32_t i) const { return itsLines[i]; }
  bool IsLineShown(int32_t i) const;

 protected:
  double itsX = 0, itsY = 0, itsThird = -1, itsFourth = -1;
  XStringText* itsLines[4] = {};
};

class XCursorInfoPane_Ruler : public XCursorInfoPane {
  SPIRELLE_CLASS_INFO
 public:
  XCursorInfoPane_Ruler(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                        int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XCursorInfoPane_Ruler() override;

  // The end point, the distances and the angle in radians.
  virtual void ShowMeasurement(double x, double y, double width, double height, double length, double angle);

  XStringText* GetLine(int32_t i) const { return itsLines[i]; }

 protected:
  double itsValues[6] = {0, 0, 0, 0, 0, 0};
  XStringText* itsLines[6] = {};
};
