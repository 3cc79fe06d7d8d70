/*
 * Divides a box into title, rounded frame and content rectangle, and draws the frame. The division
 * is plain arithmetic on sizes, and the height and width helpers run it backwards, so a change to
 * a gap or inset has to keep both directions in step. The pane measures its title once, when it is
 * made, and feeds that height to the layout each time it is asked for or drawn.
 */
#include "widgets/GroupBox.h"

#include <algorithm>

#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XGroupBox, XPane)

GroupBoxLayout ComputeGroupBoxLayout(int32_t width, int32_t height, int32_t titleHeight) {
  // For a 200 by 100 box with a title 14 high, the title spans 0 to 14 down, the frame 16 to 100,
  // and the content 24 to 92 down and 8 to 192 across.
  GroupBoxLayout out;
  const int32_t title = std::max(titleHeight, 0);
  out.title = IntRect{0, 0, std::min(title, height), width};
  const int32_t frameTop = title > 0 ? title + kGroupBoxTitleGap : 0;
  out.frame = IntRect{std::min(frameTop, height), 0, height, width};
  out.content = IntRect{out.frame.top + kGroupBoxInset, kGroupBoxInset, out.frame.bottom - kGroupBoxInset,
                        out.frame.right - kGroupBoxInset};
  // Too small a box holds an empty content rectangle at its inset corner.
  out.content.bottom = std::max(out.content.bottom, out.content.top);
  // A frame 10 wide would put the right side at 2, left of the left side at 8; it is raised to 8.
  out.content.right = std::max(out.content.right, out.content.left);
  return out;
}

// The reverse of the layout: content 68 high under a title of 14 needs 14 + 2 + 16 + 68 = 100.
// Without a title the gap goes too.
int32_t GroupBoxHeightFor(int32_t contentHeight, int32_t titleHeight) {
  const int32_t title = std::max(titleHeight, 0);
  return (title > 0 ? title + kGroupBoxTitleGap : 0) + 2 * kGroupBoxInset + std::max(contentHeight, 0);
}

int32_t GroupBoxWidthFor(int32_t contentWidth) {
  return 2 * kGroupBoxInset + std::max(contentWidth, 0);
}

XGroupBox::XGroupBox(CView* enclosure, CBureaucrat* supervisor, int32_t titleList, int32_t titleItem,
                     int32_t controlSize, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // Without a title item the label stays null and its height 0, so the frame starts at the top.
  if (titleItem != 0) {
    itsTitle = NewStringText(this, width, titleList, titleItem, 0, 0, controlSize, 0, false, kSizeStretches);
    // The label takes the height of its font's line.
    IntRect title;
    itsTitle->GetFrame(&title);
    itsTitleHeight = title.bottom - title.top;
  }
}

XGroupBox::~XGroupBox() = default;

GroupBoxLayout XGroupBox::GetLayout() {
  IntRect frame;
  GetFrame(&frame);
  return ComputeGroupBoxLayout(frame.right - frame.left, frame.bottom - frame.top, itsTitleHeight);
}

ThemeRGBA XGroupBox::FrameLineColor() {
  // The appearance's grey line: black at a quarter in light, white at a
  // tenth in dark.
  ThemeRGBA colour{0, 0, 0, 1};
  if (IsDarkAppearance())
    FadeColor(&colour, ThemeRGBA{1, 1, 1, 1}, 0.9);
  else
    FadeColor(&colour, ThemeRGBA{0, 0, 0, 1}, 0.75);
  return colour;
}

// The same fade as the line, but fainter: white at a twentieth in dark, black at 0.04 in light.
ThemeRGBA XGroupBox::FrameFillColor() {
  ThemeRGBA colour{0, 0, 0, 1};
  if (IsDarkAppearance())
    FadeColor(&colour, ThemeRGBA{1, 1, 1, 1}, 0.95);
  else
    FadeColor(&colour, ThemeRGBA{0, 0, 0, 1}, 0.96);
  return colour;
}

void XGroupBox::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const host::Rect f = GetFrameCGRect();
  const GroupBoxLayout layout = GetLayout();
  // The frame in the drawing coordinates (y up), on pixel centres so that
  // its 1-pixel line is sharp.
  const double frameHeight = layout.frame.bottom - layout.frame.top;
  // The layout counts down from the top, the drawing up from the bottom. A frame from 16 to 100 in
  // a box 100 high gets y 0.5 and height 83.
  const host::Rect box{f.x + 0.5, f.y + f.height - layout.frame.top - frameHeight + 0.5, f.width - 1,
                       frameHeight - 1};
  // A frame one pixel wide or high has nothing left after the half-pixel inset.
  if (box.width > 0 && box.height > 0) {
    const ThemeRGBA fill = FrameFillColor(), line = FrameLineColor();
    c->SaveGState();
    c->SetLineWidth(1);
    SetCGFillColorRGBA(c, &fill);
    SetCGStrokeColorRGBA(c, &line);
    c->BeginPath();
    AddRoundedRectToPath(c, kCornersAll, kGroupBoxRadius, box);
    c->ClosePath();
    c->FillAndStrokePath();
    c->RestoreGState();
  }
  EndDrawing(c);
}
