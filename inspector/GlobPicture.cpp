/*
 * Draws a small line sketch inside an image well: a cross of two axes with arrowheads and, for
 * kinds 1 to 9, a four-sided figure with marks over it. SetPictureKind stores the kind and asks
 * for a redraw. DrawWellContent then picks the colours afresh, turns the coordinates so that y
 * runs downward, and hands everything to DrawSketch, which works from its arguments alone. Pen
 * does the stroking.
 */
#include "inspector/GlobPicture.h"

#include <cmath>

#include "colour/ColorObj.h"
#include "document/AppSettings.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XGlobPicturePane, XThemeImageWell)

namespace {

constexpr ThemeColorId kContentText = 104;
constexpr double kArrowHead = 2;

// Fractions of a width or height, rounded down so that figure corners move in whole steps. For 48
// they give 12, 18, 20, 4 and 16; for 50 the results are the same.
double Q(double v) { return std::floor(v / 4); }
double E(double v) { return std::floor(3 * v / 8); }
double T(double v) { return std::floor(5 * v / 12); }
double U(double v) { return std::floor(v / 12); }
double F(double v) { return std::floor(v / 3); }

// Strokes with whatever colour and line width the context has at that moment, so both must be set
// before a call. The context is borrowed, not owned.
struct Pen {
  host::GraphicsContext* c;
  void Segment(double x1, double y1, double x2, double y2) const {
    c->BeginPath();
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
    c->StrokePath();
  }
  // Two strokes from the end, 2 pixels back along the line and 2 to
  // either side.
  void Head(double fromX, double fromY, double x, double y) const {
    const double len = std::hypot(x - fromX, y - fromY);
    // A line without length has no direction, and the divisions below would be by zero.
    if (len == 0) return;
    const double ux = (x - fromX) / len, uy = (y - fromY) / len;
    const double bx = x - kArrowHead * ux, by = y - kArrowHead * uy;
    // For a line from (0, 0) to (10, 0) the base point is (8, 0), and the strokes run from the tip
    // to (8, 2) and (8, -2).
    Segment(x, y, bx - kArrowHead * uy, by + kArrowHead * ux);
    Segment(x, y, bx + kArrowHead * uy, by - kArrowHead * ux);
  }
  void Outline(const double (&p)[4][2]) const {
    // The remainder leads from corner 3 back to corner 0 and closes the figure. Corners must be
    // given in order around it, or the sides would cross.
    for (int i = 0; i < 4; ++i) Segment(p[i][0], p[i][1], p[(i + 1) % 4][0], p[(i + 1) % 4][1]);
  }
  void Arc(double cx, double cy, double r, double a0, double a1, bool clockwise) const {
    c->BeginPath();
    c->AddArc(cx, cy, r, a0, a1, clockwise);
    c->StrokePath();
  }
};

host::RGBA AsRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

// Scales 16-bit channels to the range 0 to 1, so 65535 becomes 1; the result is opaque.
host::RGBA RGBAOf(const RGBColor16& c) { return host::RGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

}  // namespace

XGlobPicturePane::XGlobPicturePane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                   int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, 0, horizontalSizing, verticalSizing) {}

XGlobPicturePane::~XGlobPicturePane() = default;

void XGlobPicturePane::SetPictureKind(int32_t kind) {
  // Setting the same kind again costs no redraw.
  if (kind == itsPictureKind) return;
  itsPictureKind = kind;
  Refresh();
}

// Axes and figure both start from the theme's text colour, the disabled one unless the pane is
// enabled and active. The grid colour of the settings then replaces it for the axes, and the
// well's own content colours, when switched on, for the figure.
XGlobPicturePane::Colours XGlobPicturePane::ChooseColours() {
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table{};
  BuildThemeColors(&table, &look);
  Colours colours{};
  ThemeRGBA theme{0, 0, 0, 1};
  GetThemeColor(IsEnabled() && IsActive() ? kContentText : kThemeDisabledText, &theme, &look);
  colours.axes = AsRGBA(theme);
  if (gAppSettings != nullptr) {
    const xColorObj* grid = gAppSettings->GridColor;
    // The dark grid colour only in a dark look and only when one is set.
    if (table.dark != 0 && gAppSettings->GridDarkColor != nullptr) grid = gAppSettings->GridDarkColor;
    // With no settings or no grid colour the axes keep the theme colour.
    if (grid != nullptr) {
      RGBAColor screen{0, 0, 0, 1};
      grid->GetScreenRGBA(&screen, false);
      colours.axes = host::RGBA{screen.red, screen.green, screen.blue, screen.alpha};
    }
  }
  const WellRingColors& custom = GetContentColors();
  if (custom.on != 0)
    colours.figure = RGBAOf(IsEnabled() && IsActive() ? custom.normal : custom.disabled);
  else
    colours.figure = AsRGBA(theme);
  ThemeRGBA mark{0, 0, 0, 1};
  GetThemeColor(kThemeAccentFace, &mark, &look);
  colours.mark = AsRGBA(mark);
  return colours;
}

void XGlobPicturePane::DrawWellContent() {
  const host::Rect frame = GetFrameCGRect();
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const Colours colours = ChooseColours();
  // The sketch's coordinates are the pane's, y downward from its top-left.
  c->SaveGState();
  // Moves the origin to the frame's top edge and then flips y. In a frame at 0 with a height of
  // 48, sketch y 0 lands on 48 and sketch y 48 on 0.
  c->TranslateCTM(frame.x, frame.y + frame.height);
  c->ScaleCTM(1, -1);
  // The half unit centres strokes on whole ones. With a content inset of 3 and a frame 50 wide,
  // the sketch starts at 2.5 and is 45 wide; the figure's left side is at 13.5, and its stroke of
  // width 1 covers 13 to 14.
  const double inset = GetWellContentInset() - 0.5;
  DrawSketch(c, itsPictureKind, inset, inset, frame.width - 2 * inset, frame.height - 2 * inset, colours);
  // Undoes the flip, the colours and the line width before the context is given back.
  c->RestoreGState();
  EndDrawing(c);
}

void XGlobPicturePane::DrawSketch(host::GraphicsContext* c, int32_t kind, double x0, double y0, double w, double h,
                                  const Colours& colours) {
  const Pen pen{c};
  c->SetLineWidth(1);
  c->SetStrokeColor(colours.axes);
  const double cx = x0 + w / 2, cy = y0 + h / 2;
  pen.Segment(x0 + 1, cy, x0 + w - 1, cy);
  pen.Head(x0 + 1, cy, x0 + w - 1, cy);
  pen.Segment(cx, y0 + 1, cx, y0 + h - 1);
  pen.Head(cx, y0 + 1, cx, y0 + h - 1);
  // Any other kind leaves just the axes.
  if (kind < 1 || kind > 9) return;
  const double left = x0 + Q(w), right = x0 + w - Q(w), top = y0 + Q(h), bottom = y0 + h - Q(h);
  const double square[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
  auto figure = [&]() { c->SetStrokeColor(colours.figure); };
  auto mark = [&]() { c->SetStrokeColor(colours.mark); };
  figure();
  switch (kind) {
    case 1: {
      pen.Outline(square);
      mark();
      // At a height of 48 the double-headed arrow lies at 30, between the horizontal axis at 24
      // and the bottom side at 36, clear of both.
      const double y = y0 + h - E(h);
      pen.Segment(left, y, right, y);
      pen.Head(right, y, left, y);
      pen.Head(left, y, right, y);
      break;
    }
    case 2: {
      pen.Outline(square);
      mark();
      const double x = x0 + w - E(w);
      pen.Segment(x, top, x, bottom);
      pen.Head(x, bottom, x, top);
      pen.Head(x, top, x, bottom);
      break;
    }
    case 3: {
      // The top is shifted left against the bottom: at a width of 48 the corners are at 20, 4, 28
      // and 44. The slanted right side passes 36 at half height, just where the upright mark
      // stands, so the arc is centred on their crossing.
      const double p[4][2] = {{x0 + T(w), bottom}, {x0 + U(w), top}, {x0 + w - T(w), top}, {x0 + w - U(w), bottom}};
      pen.Outline(p);
      mark();
      pen.Segment(right, bottom, right, top);
      // Runs from 90 down to 60 degrees. The flag picks that short way; the other would draw the
      // remaining 330 degrees.
      pen.Arc(right, cy, h / 2 - F(h), M_PI / 2, M_PI / 3, true);
      break;
    }
    case 4: {
      // The same slant turned on its side: at 48 by 48 the lower edge goes from 28 on the left to
      // 44 on the right and crosses the level mark at 36, in the middle, where the arc is centred.
      const double p[4][2] = {
          {left, y0 + h - T(h)}, {left, y0 + U(h)}, {right, y0 + T(h)}, {right, y0 + h - U(h)}};
      pen.Outline(p);
      mark();
      pen.Segment(left, bottom, right, bottom);
      pen.Arc(cx, bottom, w / 2 - F(w), 0, M_PI / 6, false);
      break;
    }
    case 5: {
      const double p[4][2] = {{x0 + w / 5, cy}, {cx, y0 + h / 5}, {x0 + w - w / 5, cy}, {cx, y0 + h - h / 5}};
      pen.Outline(p);
      mark();
      pen.Segment(cx, cy, x0 + w - w / 5, y0 + h - h / 5);
      // The radius is three tenths of the width, so the arc starts at the diamond's right corner.
      // It meets the slanted mark at 45 degrees only when width and height are equal.
      pen.Arc(cx, cy, w / 2 - w / 5, 0, M_PI / 4, false);
      break;
    }
    case 6: {
      const double p[4][2] = {
          {x0 + T(w), y0 + 3 * h / 4}, {x0 + T(w), y0 + h / 4}, {x0 + w - U(w), y0 + h / 4}, {x0 + w - U(w), y0 + 3 * h / 4}};
      pen.Outline(p);
      mark();
      // At a width of 48 the figure spans 20 to 44, and its middle is 32, which is where the arrow
      // from the sketch's centre at 24 ends. The short bar marks the starting point.
      const double ex = x0 + w - w / 3;
      pen.Segment(cx, cy, ex, cy);
      pen.Head(cx, cy, ex, cy);
      pen.Segment(cx, cy - 2, cx, cy + 2);
      break;
    }
    case 7: {
      const double p[4][2] = {
          {x0 + w / 4, y0 + h - U(h)}, {x0 + w / 4, y0 + T(h)}, {x0 + 3 * w / 4, y0 + T(h)}, {x0 + 3 * w / 4, y0 + h - U(h)}};
      pen.Outline(p);
      mark();
      // As in case 6 but along y, which runs downward here, so figure and arrow move down.
      const double ey = y0 + h - h / 3;
      pen.Segment(cx, cy, cx, ey);
      pen.Head(cx, cy, cx, ey);
      pen.Segment(cx - 2, cy, cx + 2, cy);
      break;
    }
    // Only kinds 8 and 9 get here, the rest having returned or matched above; both show the same
    // small diagonal cross at the centre.
    default: {
      pen.Outline(square);
      mark();
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) pen.Segment(cx, cy, cx + 2 * sx, cy + 2 * sy);
      break;
    }
  }
}
