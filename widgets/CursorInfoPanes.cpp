/*
 * Shows small dark boxes of white readout text and places them beside a given point. The base
 * class draws the box, positions it and controls its visibility; the two readouts create their
 * lines once, in the constructor, and later rewrite only the lines whose value changed before
 * refitting the box. Each constructor runs one update with placeholder values and keeps the
 * resulting width as the minimum. Boxes that use the hover slot share gHoveredPane and gHoverSeen,
 * so placing one hides the box that held the slot.
 */
#include "widgets/CursorInfoPanes.h"

#include <algorithm>

#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/ControlMetrics.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XCursorInfoPane, XPane)
SPIRELLE_REGISTER_CLASS(XCursorInfoPane_XY, XCursorInfoPane)
SPIRELLE_REGISTER_CLASS(XCursorInfoPane_Ruler, XCursorInfoPane)

namespace {

// The values the readouts show once at construction so that the box takes
// a typical size.
constexpr double kPlaceholder = 99.9999;
// 180 divided by pi.
constexpr double kRadiansToDegrees = 57.29577951308232;

}  // namespace

// ---------------------------------------------------------------------------
// The box

XCursorInfoPane::XCursorInfoPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                                 int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The box stays hidden after construction until PlaceNear or SetMouseInside shows it.
  CPane::Hide();
}

XCursorInfoPane::~XCursorInfoPane() = default;

// NewLine spaces the lines by this and ResizeToLines computes the height from it. Lines are placed
// only once, so a later change of itsControlSize would make the two disagree.
int32_t XCursorInfoPane::GetLineHeight() const { return GetStaticTextHeight(itsControlSize); }

void XCursorInfoPane::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  host::Rect r = GetFrameCGRect();
  // The box is drawn itsInset inside the pane on each side, which leaves a margin for the shadow.
  r.x += itsInset;
  r.y += itsInset;
  r.width -= 2.0 * itsInset;
  r.height -= 2.0 * itsInset;
  c->SaveGState();
  const RGBColor16 fill16 = LightenRGBColor(RGBColor16{0, 0, 0}, 0.25);
  ThemeRGBA fill;
  RGBColor16ToRGBA(&fill16, &fill);
  fill.alpha = 0.75;
  SetCGFillColorRGBA(c, &fill);
  // The shadow applies to what is filled after it is set; the saved state keeps it from later
  // drawing.
  c->SetShadow(2, -2, 3);
  c->BeginPath();
  AddRoundedRectToPath(c, kCornersAll, 3, r);
  c->FillPath();
  c->RestoreGState();
  EndDrawing(c);
}

void XCursorInfoPane::SetMouseInside(bool show) {
  if (itsUsesHoverSlot != 1) return;
  if (show) {
    CPane::Show();
    gHoveredPane = this;
  } else {
    CPane::Hide();
    // The slot is cleared only by the pane that holds it, so hiding an older box does not drop a
    // newer one.
    if (gHoveredPane == this) gHoveredPane = nullptr;
  }
  gHoverSeen = show;
}

// The point and the owner's frame are compared directly, so both must be in the same coordinates,
// with y growing downwards. A null owner skips the fitting.
void XCursorInfoPane::PlaceNear(int32_t x, int32_t y, CPane* owner) {
  if (owner != nullptr) {
    IntRect frame;
    owner->GetFrame(&frame);
    const int32_t w = GetWidth(), h = GetHeight();
    // Flips to the left only when the right side is too narrow and the left side has room. In a
    // frame from 0 to 200, a box 80 wide at x 150 moves to 70; if neither side fits, it stays on
    // the right.
    if (frame.right - x < w && x - frame.left > w) x -= w;
    if (frame.bottom - y < h) {
      if (itsPlaceAbove == 0) {
        if (y - frame.top > h) y -= h;
      } else {
        // Rests the lower edge on the frame's bottom, or on the point if that is lower: with
        // bottom 300, height 60 and y 280 the top becomes 240, where the other branch gives 220.
        y = std::max(y, frame.bottom) - h;
      }
    }
  }
  MoveTo(x, y, true);
  if (itsUsesHoverSlot == 1) {
    if (gHoveredPane == this) {
      gHoverSeen = true;
    } else {
      // The old box must be hidden first, because its SetMouseInside sets gHoverSeen to false; in
      // the reverse order the flag would end false with the new box showing.
      if (gHoveredPane != nullptr) gHoveredPane->SetMouseInside(false);
      SetMouseInside(true);
    }
  } else {
    CPane::Show();
  }
}

XStringText* XCursorInfoPane::NewLine(int32_t i) {
  const int32_t left = itsInset + itsLeftGap;
  const int32_t top = itsInset + itsTopGap + i * GetLineHeight();
  const int32_t width = std::max(0, GetWidth() - 2 * (itsInset + itsLeftGap));
  XStringText* line = NewStringText(this, width, 0, 0, left, top, itsControlSize, kAlignLeft, false,
                                    kSizeScrollsWithContent);
  line->SetTextColor(true, ThemeRGBA{1, 1, 1, 1});
  return line;
}

void XCursorInfoPane::SetLine(XStringText* line, int32_t labelItem, int32_t decimals, double value) {
  if (line == nullptr) return;
  xCFStringHandler text;
  text.SetResString(kCursorInfoLabelList, labelItem);
  text.AppendSpace();
  text.AppendNumber(decimals, true, value);
  line->SetText(&text);
  // ResizeToLines measures the line widths, so the text has to be fitted before it runs.
  line->FitSizeToText(false, -1);
}

// Lines keep the top NewLine gave them while the height counts only the shown ones, so the box
// fits its text only when hidden lines come after the shown ones.
void XCursorInfoPane::ResizeToLines(XStringText* const* lines, const bool* shown, int32_t count) {
  int32_t shownCount = 0, widest = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (lines[i] == nullptr || !shown[i]) continue;
    ++shownCount;
    widest = std::max(widest, lines[i]->GetWidth());
  }
  const int32_t height = itsInset + itsTopGap + GetLineHeight() * shownCount + itsInset + itsBottomGap;
  const int32_t width = std::max(itsMinWidth, widest + itsLeftGap + 2 * itsInset + itsRightGap);
  if (width == GetWidth() && height == GetHeight()) return;
  IntRect change;
  // These are differences, not new edges: growing from 80 to 100 wide passes 20 in right.
  change.bottom = height - GetHeight();
  change.right = width - GetWidth();
  ChangeSize(change, true);
}

// ---------------------------------------------------------------------------
// Position readout

XCursorInfoPane_XY::XCursorInfoPane_XY(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                       int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XCursorInfoPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The fourth line is never made: its rules apply only where it exists.
  for (int32_t i = 0; i < 3; ++i) itsLines[i] = NewLine(i);
  ShowCoordinates(kPlaceholder, kPlaceholder, 100, 100);
  // From here on shorter values cannot make the box narrower than this; longer ones can still
  // widen it.
  itsMinWidth = GetWidth();
}

XCursorInfoPane_XY::~XCursorInfoPane_XY() = default;

// The stored percentages double as visibility flags, with -1 meaning hidden; the first two lines
// show whenever they exist.
bool XCursorInfoPane_XY::IsLineShown(int32_t i) const {
  if (itsLines[i] == nullptr) return false;
  if (i == 2) return itsThird != -1;
  if (i == 3) return itsFourth != -1;
  return true;
}

void XCursorInfoPane_XY::ShowCoordinates(double x, double y, double third, double fourth) {
  bool changed = false;
  if (x != itsX) {
    itsX = x;
    SetLine(itsLines[0], 1, -1, x);
    changed = true;
  }
  if (y != itsY) {
    itsY = y;
    SetLine(itsLines[1], 2, -1, y);
    changed = true;
  }
  // The percentage lines: -1 hides a line (the fourth goes with the third).
  struct Extra {
    XStringText* line;
    double* last;
    double value;
    int32_t label;
  };
  // The pointers let the loop update itsThird and itsFourth themselves.
  const Extra extras[2] = {{itsLines[2], &itsThird, third, 7}, {itsLines[3], &itsFourth, fourth, 8}};
  for (int32_t k = 0; k < 2; ++k) {
    const Extra& e = extras[k];
    if (e.line == nullptr) continue;
    if (e.value == -1) {
      if (*e.last != -1) {
        e.line->Hide();
        *e.last = -1;
        if (k == 0 && itsLines[3] != nullptr && itsFourth != -1) {
          itsLines[3]->Hide();
          itsFourth = -1;
        }
        changed = true;
      }
      continue;
    }
    // The stored value is still -1 here, so the test below also succeeds and the returning line
    // gets fresh text.
    if (*e.last == -1) {
      e.line->Show();
      changed = true;
    }
    if (e.value != *e.last) {
      *e.last = e.value;
      // Percentages arrive as fractions: 0.5 is shown as 50.
      SetLine(e.line, e.label, 2, e.value * 100);
      changed = true;
    }
  }
  if (!changed) return;
  // Taken after the loop, so the flags reflect the lines just hidden or shown.
  const bool shown[4] = {IsLineShown(0), IsLineShown(1), IsLineShown(2), IsLineShown(3)};
  ResizeToLines(itsLines, shown, 4);
}

// ---------------------------------------------------------------------------
// Measuring readout

XCursorInfoPane_Ruler::XCursorInfoPane_Ruler(CView* enclosure, CBureaucrat* supervisor, int32_t width,
                                             int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                             int32_t verticalSizing)
    : XCursorInfoPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // Keeps this box out of the hover slot: PlaceNear shows it directly, SetMouseInside does
  // nothing, and it can appear together with a hover box.
  itsUsesHoverSlot = 0;
  for (int32_t i = 0; i < 6; ++i) itsLines[i] = NewLine(i);
  // The angle placeholder is converted to degrees too, giving about 5729.57, so that line has more
  // digits before the point than the others.
  ShowMeasurement(kPlaceholder, kPlaceholder, kPlaceholder, kPlaceholder, kPlaceholder, kPlaceholder);
  itsMinWidth = GetWidth();
}

XCursorInfoPane_Ruler::~XCursorInfoPane_Ruler() = default;

void XCursorInfoPane_Ruler::ShowMeasurement(double x, double y, double width, double height, double length,
                                            double angle) {
  const double values[6] = {x, y, width, height, length, angle};
  bool changed = false;
  for (int32_t i = 0; i < 6; ++i) {
    if (values[i] == itsValues[i]) continue;
    itsValues[i] = values[i];
    // Position in the array picks the label, items 1 to 6, so the order of values must match the
    // label list. The stored angle stays in radians and only the text is converted: pi/2 reads 90.
    SetLine(itsLines[i], i + 1, -1, i == 5 ? values[i] * kRadiansToDegrees : values[i]);
    changed = true;
  }
  if (!changed) return;
  // The six lines stay visible, so for a given line height only the width changes between calls.
  const bool shown[6] = {true, true, true, true, true, true};
  ResizeToLines(itsLines, shown, 6);
}
