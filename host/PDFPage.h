#pragma once
// The page renderer of placed PDF pages, over the host's PDF library and
// cairo. The page is drawn in PDF user space (points, y up): the caller
// gives the affine map from user space to the bitmap (x' = a x + c y + tx,
// y' = b x + d y + ty, bitmap rows from the top) and the rectangle of user
// space the drawing is clipped to. The library's own handling of the page's
// crop box and /Rotate is undone, so that the caller's map is the only one
// applied.
#include <cstddef>
#include <cstdint>

namespace host {

struct PDFPageRender {
  double transform[6] = {1, 0, 0, 1, 0, 0};  // a, b, c, d, tx, ty
  double clip[4] = {0, 0, 0, 0};             // x0, y0, x1, y1 in user space
  int32_t width = 0;                         // bitmap columns (= bytes per row)
  int32_t height = 0;
  // The page's /Rotate as the library applies it (0, 90, 180 or 270; any
  // other value counts as 0).
  int32_t pageRotate = 0;
};

// Renders page 1 of the PDF file held in the bytes, twice: into gray (width
// x height bytes, filled with 255 first, the page in device grey by
// luminance) and, when alpha is given, into alpha (zeroed first, the page's
// coverage). False when the bytes are no PDF the library opens (or ask for
// a password), have no page, or a bitmap cannot be made.
bool RenderPDFPage(const uint8_t* bytes, size_t size, const PDFPageRender& render, uint8_t* gray, uint8_t* alpha);

}  // namespace host
