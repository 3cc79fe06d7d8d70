// The drawing primitives every pane, widget and the canvas use on a
// graphics context: colour setters from four doubles, the rounded-rectangle
// path, the one-pixel-line shade ramp, and the edges of a list cell. None
// keeps state; none saves or restores the graphics state.
//
// Panes draw in a y-up space, so the largest y is the top edge on screen;
// the functions are specified by coordinates.
#pragma once

#include "colour/PlatformColorBridge.h"
#include "host/Graphics.h"

// Red, green, blue and alpha, each 0..1: the colour record of all drawing.
using ThemeRGBA = RGBAColor;

// Corner styles of the rounded rectangle.
enum : int {
  kCornersSquare = 0,       // 4 too
  kCornersAll = 1,          // any value outside 0..4 too
  kCornersSmallestX = 2,    // the two corners at the smallest x
  kCornersLargestX = 3,     // the two corners at the largest x
  kCornersSquareToo = 4,
};

// Ramp directions of the shade fill: 0 to 2 along y (lines run across), 3 to
// 5 along x; 0 and 3 from the start amount at the largest coordinate to the
// end amount at the smallest, 1 and 4 the other way, 2 and 5 from both ends
// toward the middle; any other value a flat fill along y at the start amount.
enum : int {
  kRampDownY = 0,
  kRampUpY = 1,
  kRampMiddleY = 2,
  kRampDownX = 3,
  kRampUpX = 4,
  kRampMiddleX = 5,
};

// Device RGB with alpha from the four doubles; nothing for a null context
// or colour.
void SetCGFillColorRGBA(host::GraphicsContext* context, const ThemeRGBA* colour);
void SetCGStrokeColorRGBA(host::GraphicsContext* context, const ThemeRGBA* colour);

// One open subpath around the rectangle, starting and ending at
// (X - rR, Y) with X, Y the largest coordinates, corners rounded by style
// with tangent arcs of the radius; radius 0 gives a plain rectangle path.
void AddRoundedRectToPath(host::Path* path, int cornerStyle, double radius, const host::Rect& rect);
void AddRoundedRectToPath(host::GraphicsContext* context, int cornerStyle, double radius, const host::Rect& rect);

// Fills the rectangle with one-pixel lines of LightenRGBColor(base, amount)
// at alpha 1, the amount ramping from startAmount to endAmount by
// (end - start) / (extent - 2) per line: with direction 0 the top row gets
// start - step, the next start, and the bottom row end. An extent of 2
// pixels or less (where that step has no meaning) fills with startAmount.
// Leaves the line width at 1 and the stroke colour at the last line's.
// edges is 0 in every use.
void DrawBevelFrame(host::GraphicsContext* context, const RGBColor16& base, int direction, int edges,
                    double startAmount, double endAmount, const host::Rect& rect);

// Strokes the one-pixel left, top, bottom and right edges of a list cell in
// their colours (a null colour skips its edge), and with withSeparator and
// a separator colour the pixel row just below the cell.
void StrokeCellEdges(const ThemeRGBA* left, const ThemeRGBA* top, const ThemeRGBA* bottom, const ThemeRGBA* right,
                     host::GraphicsContext* context, bool withSeparator, const host::Rect& rect,
                     const ThemeRGBA* separator);
