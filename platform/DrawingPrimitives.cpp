/*
 * Turns rectangles, colours and shade amounts into path and stroke calls on a host graphics
 * context. The colour setters ignore nulls and convert the record; the cell edges go through the
 * stroke setter, while the shade ramp works out an opaque colour for each line. Both line drawers
 * use width 1 and half-pixel coordinates, so on whole-numbered rectangles a line fills one pixel
 * row or column instead of straddling two.
 */
#include "platform/DrawingPrimitives.h"

#include <cmath>

namespace {

host::RGBA ToRGBA(const ThemeRGBA& c) {
  return host::RGBA{c.red, c.green, c.blue, c.alpha};
}

// The radius of the smallest-x side and of the largest-x side.
void CornerRadii(int style, double radius, double* left, double* right) {
  switch (style) {
    case kCornersSquare:
    case kCornersSquareToo:
      *left = *right = 0;
      break;
    case kCornersSmallestX:
      *left = radius;
      *right = 0;
      break;
    case kCornersLargestX:
      *left = 0;
      *right = radius;
      break;
    default:
      *left = *right = radius;
      break;
  }
}

void StrokeLine(host::GraphicsContext* context, double x0, double y0, double x1, double y1) {
  // A fresh path for each line keeps the segments stroked before it from being painted again in
  // the new colour.
  context->BeginPath();
  context->MoveTo(x0, y0);
  context->LineTo(x1, y1);
  context->StrokePath();
}

}  // namespace

void SetCGFillColorRGBA(host::GraphicsContext* context, const ThemeRGBA* colour) {
  if (context != nullptr && colour != nullptr) context->SetFillColor(ToRGBA(*colour));
}

void SetCGStrokeColorRGBA(host::GraphicsContext* context, const ThemeRGBA* colour) {
  if (context != nullptr && colour != nullptr) context->SetStrokeColor(ToRGBA(*colour));
}

void AddRoundedRectToPath(host::Path* path, int cornerStyle, double radius, const host::Rect& rect) {
  if (path == nullptr) return;
  const double x = rect.x, y = rect.y, X = rect.x + rect.width, Y = rect.y + rect.height;
  double rL = 0, rR = 0;
  CornerRadii(cornerStyle, radius, &rL, &rR);
  // For the rectangle 0, 0, 100 x 20 with radius 5 and kCornersSmallestX, rL is 5 and rR is 0:
  // from (100, 20) to (5, 20), arc to (0, 15), down to (0, 5), arc to (5, 0), along to (100, 0)
  // and up to the start.
  path->MoveTo(X - rR, Y);
  path->LineTo(x + rL, Y);
  if (rL > 0) {
    path->AddArcToPoint(x, Y, x, Y - rL, rL);
    path->LineTo(x, y + rL);
    path->AddArcToPoint(x, y, x + rL, y, rL);
  } else {
    path->LineTo(x, y);
  }
  path->LineTo(X - rR, y);
  if (rR > 0) {
    path->AddArcToPoint(X, y, X, y + rR, rR);
    path->LineTo(X, Y - rR);
    path->AddArcToPoint(X, Y, X - rR, Y, rR);
  } else {
    path->LineTo(X, Y);
  }
}

void AddRoundedRectToPath(host::GraphicsContext* context, int cornerStyle, double radius, const host::Rect& rect) {
  if (context == nullptr) return;
  host::Path path;
  AddRoundedRectToPath(&path, cornerStyle, radius, rect);
  context->AddPath(path);
}

void DrawBevelFrame(host::GraphicsContext* context, const RGBColor16& base, int direction, int /*edges*/,
                    double startAmount, double endAmount, const host::Rect& rect) {
  if (context == nullptr) return;
  context->SetLineWidth(1);
  const bool ramped = direction >= kRampDownY && direction <= kRampMiddleX;
  const bool alongX = direction >= kRampDownX && direction <= kRampMiddleX;
  const double s = alongX ? rect.x : rect.y;
  const double r = alongX ? rect.width : rect.height;
  const double far = s + r;
  // The step divides by the extent less its two end lines; at 2 pixels or
  // less there is no ramp to take, and every line has the start amount.
  const bool flat = !ramped || r <= 2;
  const double step = flat ? 0 : (endAmount - startAmount) / (r - 2);
  const double mid = std::trunc(s + r / 2);
  // M is the far edge of the line being drawn, hence the M - 0.5 below. With y 0, height 10 and
  // amounts 0 to 0.8 the step is 0.1: direction 0 gives -0.1 at M = 10, 0 at M = 9 and 0.8 at M =
  // 1.
  for (double M = std::trunc(far); M > s; M -= 1) {
    double amount = startAmount;
    if (!flat) {
      // The remainder folds the y and x directions together: 0 and 3, 1 and 4, 2 and 5.
      switch (direction % 3) {
        case 0:
          amount = startAmount + (far - M - 1) * step;
          break;
        case 1:
          amount = endAmount - (far - M - 1) * step;
          break;
        default:
          // With the same numbers mid is 5 and each line changes by 0.2: 1.0 at M = 10, 0.2 at M =
          // 6, 0 at M = 5, and back up to 0.8 at M = 1.
          amount = M > mid ? endAmount - (far - M - 1) * 2 * step : startAmount + (mid - M) * 2 * step;
          break;
      }
    }
    const RGBColor16 c = LightenRGBColor(base, amount);
    context->SetStrokeColor(host::RGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1});
    if (alongX) {
      StrokeLine(context, M - 0.5, rect.y, M - 0.5, rect.y + rect.height);
    } else {
      StrokeLine(context, rect.x, M - 0.5, rect.x + rect.width, M - 0.5);
    }
  }
}

void StrokeCellEdges(const ThemeRGBA* left, const ThemeRGBA* top, const ThemeRGBA* bottom, const ThemeRGBA* right,
                     host::GraphicsContext* context, bool withSeparator, const host::Rect& rect,
                     const ThemeRGBA* separator) {
  if (context == nullptr) return;
  const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  context->SetLineWidth(1);
  auto edge = [&](const ThemeRGBA* colour, double x0, double y0, double x1, double y1) {
    if (colour == nullptr) return;
    SetCGStrokeColorRGBA(context, colour);
    StrokeLine(context, x0, y0, x1, y1);
  };
  edge(left, x + 0.5, y + 0.5, x + 0.5, y + h - 0.5);
  edge(top, x + 0.5, y + h - 0.5, x + w - 0.5, y + h - 0.5);
  edge(bottom, x + 0.5, y + 0.5, x + w - 0.5, y + 0.5);
  edge(right, x + w - 0.5, y + 0.5, x + w - 0.5, y + h - 0.5);
  // This row lies outside rect, so a clip set to the cell would cut it off.
  if (withSeparator) edge(separator, x, y - 0.5, x + w, y - 0.5);
}
