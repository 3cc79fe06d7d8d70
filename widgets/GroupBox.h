#pragma once
// XGroupBox: a titled box that holds other panes. The title (a label from a
// string list) sits above a rounded frame drawn by the pane itself with the
// appearance's grey line and a faint fill; the panes it holds are made with
// the box as their enclosure, inside its content rectangle.
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "widgets/WidgetPane.h"

class XStringText;

// Where a group box of a size puts its parts, in the box's own coordinates
// (y down, 0, 0 its top left corner).
struct GroupBoxLayout {
  IntRect title;    // the title label
  IntRect frame;    // the frame's outer edge
  IntRect content;  // where the held panes go
};

inline constexpr int32_t kGroupBoxTitleGap = 2;  // between title and frame
inline constexpr int32_t kGroupBoxInset = 8;     // frame edge to content
inline constexpr double kGroupBoxRadius = 5;

GroupBoxLayout ComputeGroupBoxLayout(int32_t width, int32_t height, int32_t titleHeight);
// The box's height that gives content of the height, and the width for
// content of the width.
int32_t GroupBoxHeightFor(int32_t contentHeight, int32_t titleHeight);
int32_t GroupBoxWidthFor(int32_t contentWidth);

class XGroupBox : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  // The title is item titleItem of list titleList (none when 0); the
  // control size picks the title's height.
  XGroupBox(CView* enclosure, CBureaucrat* supervisor, int32_t titleList, int32_t titleItem,
            int32_t controlSize, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t horizontalSizing, int32_t verticalSizing);
  ~XGroupBox() override;

  void DrawContent(const IntRect& rect) override;

  // The parts at the box's current size.
  GroupBoxLayout GetLayout();
  XStringText* GetTitle() const { return itsTitle; }
  int32_t GetTitleHeight() const { return itsTitleHeight; }
  // The frame's line and fill in the current appearance.
  ThemeRGBA FrameLineColor();
  ThemeRGBA FrameFillColor();

 private:
  XStringText* itsTitle = nullptr;
  int32_t itsTitleHeight = 0;
};
