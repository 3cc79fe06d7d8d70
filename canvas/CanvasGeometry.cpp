/*
 * Steps the zoom through a fixed table, keeps the canvas around a page and derives pixel
 * rectangles from it. SetPage must run before points or rectangles are converted, since the
 * conversions read the origin it stores; it leaves the zoom alone. Panorama and page bitmap sizes
 * leave double arithmetic through one checked truncation, so a size too large for 32 bits gives an
 * empty rectangle instead of a wrapped number.
 */
#include "canvas/CanvasGeometry.h"

#include <cmath>
#include <limits>

// Must stay in ascending order: both searches below return their first match, so a misplaced entry
// would be skipped or returned too early.
const double kZoomSteps[kZoomStepCount] = {3.125, 6.25, 12.5, 25,    50,    75,    100,   150,   200,
                                           300,   400,  600,  800,   1200,  1600,  2400,  3200,  4800,
                                           6400,  9600, 12800, 16000, 24000, 32000, 48000, 64000};

double NextZoomIn(double zoom, double documentMinimum, double documentMaximum) {
  if (zoom == documentMaximum) return documentMaximum;
  if (zoom < documentMinimum) return documentMinimum;
  // The comparison is strict, so a zoom that sits on a step moves on: 100 gives 150, and so does
  // 110.
  for (double step : kZoomSteps)
    if (step > zoom) return step;
  return kZoomWrapPercent;
}

double NextZoomOut(double zoom, double documentMinimum, double documentMaximum) {
  if (zoom == documentMinimum) return documentMinimum;
  if (zoom > documentMaximum) return documentMaximum;
  for (int32_t i = kZoomStepCount - 1; i >= 0; --i)
    if (kZoomSteps[i] < zoom) return kZoomSteps[i];
  return kZoomWrapPercent;
}

bool CanvasGeometry::SetPage(double pageWidth, double pageHeight, double newMargin, double newGridSpacing) {
  bool changed = false;
  auto store = [&changed](double* field, double value) {
    if (*field != value) changed = true;
    *field = value;
  };
  store(&gridSpacing, newGridSpacing);
  store(&margin, newMargin);
  store(&canvasWidth, pageWidth + 2 * newMargin);
  store(&canvasHeight, pageHeight + 2 * newMargin);
  // Must follow the canvas sizes, which are read back here: a 600 by 400 page with margin 50 gives
  // a 700 by 500 canvas and the origin (350, 250).
  store(&originX, canvasWidth / 2);
  store(&originY, canvasHeight / 2);
  return changed;
}

namespace {

// A coordinate truncated into 32 bits; false when it does not fit.
bool TruncateTo32(double value, int32_t* out) {
  if (!std::isfinite(value)) return false;
  // Truncating before the range test lets 2147483647.5 through as 2147483647. Both 32-bit limits
  // are exact as doubles.
  const double t = std::trunc(value);
  if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max()) return false;
  *out = static_cast<int32_t>(t);
  return true;
}

}  // namespace

IntRect CanvasGeometry::PanoramaBounds() const {
  const double f = zoom / 100;
  IntRect r{0, 0, 0, 0};
  int32_t w = 0, h = 0;
  if (TruncateTo32(std::trunc(canvasWidth * f), &w) && TruncateTo32(std::trunc(canvasHeight * f), &h)) {
    r.right = w;
    r.bottom = h;
  }
  return r;
}

void CanvasGeometry::DocumentRectToView(xBoundsRect* out, const xBoundsRect& rect, double factor) const {
  double l, t, r, b;
  // The y axis turns over, so the document's top, its lower edge, becomes the view's bottom: with
  // originY 250 and factor 1, top -10 gives bottom 260 and bottom 20 gives top 230.
  DocumentToViewAt(&l, &b, rect.left, rect.top, factor);
  DocumentToViewAt(&r, &t, rect.right, rect.bottom, factor);
  *out = xBoundsRect{t, l, b, r};
}

void CanvasGeometry::ViewRectToDocument(xBoundsRect* out, const xBoundsRect& rect, double factor) const {
  double l, t, r, b;
  // The view's bottom edge is the document's lower edge (its "top").
  ViewToDocumentAt(&l, &t, rect.left, rect.bottom, factor);
  ViewToDocumentAt(&r, &b, rect.right, rect.top, factor);
  *out = xBoundsRect{t, l, b, r};
}

double PageBitmapScale(double dpi) { return dpi > 0 ? dpi / 72 : 1; }

IntRect PageBitmapArea(const CanvasGeometry& g, double dpi, bool wholeCanvas, double* scaleOut) {
  const double s = PageBitmapScale(dpi);
  if (scaleOut != nullptr) *scaleOut = s;
  IntRect area{1, 1, -1, -1};
  IntRect r{};
  bool fits;
  if (wholeCanvas) {
    fits = TruncateTo32(s * g.canvasWidth, &r.right) && TruncateTo32(s * g.canvasHeight, &r.bottom);
  } else {
    fits = TruncateTo32(s * g.margin, &r.left) && TruncateTo32(s * g.margin, &r.top) &&
           TruncateTo32(s * (g.canvasWidth - g.margin), &r.right) &&
           TruncateTo32(s * (g.canvasHeight - g.margin), &r.bottom);
  }
  // A side that failed may leave r half filled, so the empty area goes back instead; the scale has
  // been handed out already.
  if (!fits) return area;
  // Sides in 64 bits: the difference of two 32-bit edges may not fit.
  if (int64_t(r.right) - r.left > std::numeric_limits<int32_t>::max() ||
      int64_t(r.bottom) - r.top > std::numeric_limits<int32_t>::max())
    return area;
  return r;
}

PreviewBitmapLayout ComputePreviewLayout(double cw, double ch, int32_t size, bool evenSize) {
  PreviewBitmapLayout p;
  auto even = [evenSize](int64_t v) { return evenSize && (v & 1) != 0 ? v + 1 : v; };
  const int64_t side = even(size);
  const double larger = cw > ch ? cw : ch;
  int64_t width, height;
  if (cw > ch) {
    width = side;
    height = even(static_cast<int64_t>(ch / cw * static_cast<double>(side)));
  } else {
    height = side;
    width = ch > 0 ? even(static_cast<int64_t>(cw / ch * static_cast<double>(side))) : 0;
  }
  p.scale = larger > 0 ? static_cast<double>(side - 2) / larger : 0;
  // A layout rejected here keeps width and height 0 and the empty area, though k is already set.
  if (width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() / 2 ||
      height > std::numeric_limits<int32_t>::max() / 2)
    return p;
  p.width = static_cast<int32_t>(width);
  p.height = static_cast<int32_t>(height);
  // A 196 by 98 canvas at size 100 gives a 100 by 50 bitmap, k = 98 / 196 = 0.5, left 49 - 50 = -1
  // and top 24.5 - 25, truncated to 0.
  const auto left = static_cast<int32_t>(cw * 0.5 * p.scale - static_cast<double>(width) * 0.5);
  const auto top = static_cast<int32_t>(ch * 0.5 * p.scale - static_cast<double>(height) * 0.5);
  p.area = IntRect{top, left, top + p.height, left + p.width};
  return p;
}
