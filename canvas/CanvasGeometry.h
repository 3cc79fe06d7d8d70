// The canvas's arithmetic that needs no pane: the zoom steps and the next
// step in or out, the canvas around a page, the conversions between
// document units (y up, (0, 0) at the canvas centre) and view pixels (y
// down, from the canvas's top left), and the pixel areas of the page and
// preview bitmaps. XGPane keeps one CanvasGeometry and answers through it.
#pragma once

#include <cstdint>

#include "foundation/Toolbox.h"

// The zoom steps in percent, smallest first.
inline constexpr int32_t kZoomStepCount = 26;
extern const double kZoomSteps[kZoomStepCount];
// Where zooming in past the largest step, or out past the smallest, lands.
inline constexpr double kZoomWrapPercent = 100;

// The zoom after one step in: the document's maximum reached gives it back
// unchanged; below the document's minimum the minimum; else the first step
// strictly above (100 at or past the largest step).
double NextZoomIn(double zoom, double documentMinimum, double documentMaximum);
// The mirror: unchanged at the minimum; the maximum when above it; else the
// last step strictly below (100 at or below the smallest step).
double NextZoomOut(double zoom, double documentMinimum, double documentMaximum);

struct CanvasGeometry {
  double zoom = 100;
  double canvasWidth = 0;
  double canvasHeight = 0;
  double originX = 0;
  double originY = 0;
  double margin = 0;
  double gridSpacing = 0;

  // The page with the margin on each side; the origin at the centre.
  // True when any of the stored values changed.
  bool SetPage(double pageWidth, double pageHeight, double newMargin, double newGridSpacing);
  // The panorama bounds at the zoom: (0, 0) to the truncated scaled size.
  IntRect PanoramaBounds() const;

  // Document and view points at the zoom (percent).
  void DocumentToView(double* vx, double* vy, double x, double y) const {
    DocumentToViewAt(vx, vy, x, y, zoom / 100);
  }
  void ViewToDocument(double* x, double* y, double vx, double vy) const {
    ViewToDocumentAt(x, y, vx, vy, zoom / 100);
  }
  void DocumentToViewAt(double* vx, double* vy, double x, double y, double factor) const {
    *vx = (x + originX) * factor;
    *vy = (originY - y) * factor;
  }
  void ViewToDocumentAt(double* x, double* y, double vx, double vy, double factor) const {
    *x = vx / factor - originX;
    *y = originY - vy / factor;
  }
  // Rectangles, with the factor (zoom / 100) in place of the zoom. A
  // document rectangle has top <= bottom in y-up units (top the lower edge);
  // a view rectangle grows downward.
  void DocumentRectToView(xBoundsRect* out, const xBoundsRect& rect, double factor) const;
  void ViewRectToDocument(xBoundsRect* out, const xBoundsRect& rect, double factor) const;
};

// The page bitmap's pixel area at the scale (dpi / 72; 1 for dpi <= 0):
// the whole canvas, or the page alone inside the margin. Empty areas have
// left >= right or top >= bottom. Computed in 64 bits: an area whose sides
// overflow 32 bits is answered empty.
IntRect PageBitmapArea(const CanvasGeometry& geometry, double dpi, bool wholeCanvas, double* scaleOut);
double PageBitmapScale(double dpi);

// The preview bitmap: the larger canvas side gets size pixels (size made
// even first with evenSize), the other proportionally; the zoom k x 100
// with k = (size - 2) / the larger side; the canvas centre in the middle.
struct PreviewBitmapLayout {
  int32_t width = 0;
  int32_t height = 0;
  double scale = 0;  // k
  IntRect area{1, 1, -1, -1};
};
PreviewBitmapLayout ComputePreviewLayout(double canvasWidth, double canvasHeight, int32_t size, bool evenSize);
