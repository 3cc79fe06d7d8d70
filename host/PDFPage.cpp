/*
 * Opens a PDF from memory with poppler, draws its first page through cairo and copies the result
 * into tightly packed byte planes. The grey plane comes from a pass over white paper, the optional
 * coverage plane from a second pass over a transparent surface. Both passes share one opened
 * document and the same drawing step, which replaces poppler's own page placement with the
 * caller's map.
 */
#include "host/PDFPage.h"

#include <cairo.h>
#include <poppler.h>

#include <cmath>
#include <cstring>

namespace host {

namespace {

// Owns both references, so an early return at any stage of opening or rendering releases what was
// obtained so far.
struct Document {
  PopplerDocument* document = nullptr;
  PopplerPage* page = nullptr;
  Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() {
    if (page != nullptr) g_object_unref(page);
    if (document != nullptr) g_object_unref(document);
  }
};

// The library draws the page's crop box turned clockwise by its /Rotate, y
// down, from the top-left corner: the map from user space to that drawing.
cairo_matrix_t LibraryMap(PopplerPage* page, int32_t rotate) {
  PopplerRectangle box;
  poppler_page_get_crop_box(page, &box);
  // The corners are sorted first because the offsets below rely on x0 and y0 being the smaller
  // ones.
  const double x0 = std::fmin(box.x1, box.x2), x1 = std::fmax(box.x1, box.x2);
  const double y0 = std::fmin(box.y1, box.y2), y1 = std::fmax(box.y1, box.y2);
  cairo_matrix_t m;
  switch (rotate) {
    case 90:
      // With a box from (0, 0) to (600, 800), the page's top-left corner (0, 800) lands on (800,
      // 0), the top-right corner of the turned drawing.
      cairo_matrix_init(&m, 0, 1, 1, 0, -y0, -x0);
      break;
    case 180:
      cairo_matrix_init(&m, -1, 0, 0, 1, x1, -y0);
      break;
    case 270:
      cairo_matrix_init(&m, 0, -1, -1, 0, y1, x1);
      break;
    default:
      cairo_matrix_init(&m, 1, 0, 0, -1, -x0, y1);
      break;
  }
  return m;
}

// On false, out may already hold a document; its destructor still frees it.
bool Open(const uint8_t* bytes, size_t size, Document* out) {
  GBytes* data = g_bytes_new(bytes, size);
  GError* error = nullptr;
  out->document = poppler_document_new_from_bytes(data, nullptr, &error);
  // The document keeps its own reference to the bytes, so this one can go whether or not opening
  // succeeded.
  g_bytes_unref(data);
  if (error != nullptr) g_error_free(error);
  if (out->document == nullptr || poppler_document_get_n_pages(out->document) < 1) return false;
  out->page = poppler_document_get_page(out->document, 0);
  return out->page != nullptr;
}

// Draws the page onto the surface through the caller's map; false when
// cairo fails.
bool Draw(cairo_surface_t* surface, PopplerPage* page, const PDFPageRender& render, bool white) {
  cairo_t* cr = cairo_create(surface);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return false;
  }
  if (white) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  cairo_matrix_t user;
  cairo_matrix_init(&user, render.transform[0], render.transform[1], render.transform[2], render.transform[3],
                    render.transform[4], render.transform[5]);
  // The inversion serves only as a test: a singular matrix would put the cairo context into an
  // error state. It overwrites user in place, which is why the matrix is filled in again
  // afterwards.
  bool ok = cairo_matrix_invert(&user) == CAIRO_STATUS_SUCCESS;
  cairo_matrix_init(&user, render.transform[0], render.transform[1], render.transform[2], render.transform[3],
                    render.transform[4], render.transform[5]);
  cairo_matrix_t library = LibraryMap(page, render.pageRotate);
  ok = ok && cairo_matrix_invert(&library) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    // The clip is given in user space, so it must be set under the caller's map alone. Cairo keeps
    // the clip region when the matrix changes afterwards.
    cairo_set_matrix(cr, &user);
    cairo_rectangle(cr, render.clip[0], render.clip[1], render.clip[2] - render.clip[0],
                    render.clip[3] - render.clip[1]);
    cairo_clip(cr);
    cairo_matrix_t total;
    // Cairo applies the first factor first: poppler's drawing coordinates go back to user space,
    // then through the caller's map to the bitmap.
    cairo_matrix_multiply(&total, &library, &user);
    cairo_set_matrix(cr, &total);
    poppler_page_render(page, cr);
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return ok;
}

}  // namespace

bool RenderPDFPage(const uint8_t* bytes, size_t size, const PDFPageRender& render, uint8_t* gray, uint8_t* alpha) {
  if (bytes == nullptr || size == 0 || size > size_t(INT32_MAX) || gray == nullptr || render.width < 1 ||
      render.height < 1)
    return false;
  Document doc;
  if (!Open(bytes, size, &doc)) return false;
  const size_t w = size_t(render.width);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, render.width, render.height);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && Draw(surface, doc.page, render, true);
  if (ok) {
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    for (size_t r = 0; r < size_t(render.height); ++r) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + r * stride);
      for (size_t c = 0; c < w; ++c) {
        const uint32_t px = row[c];
        // The weights add up to 1 and the added 0.5 rounds to nearest: pure green gives 0.59 * 255
        // = 150.45, stored as 150.
        const double v = 0.3 * ((px >> 16) & 0xFF) + 0.59 * ((px >> 8) & 0xFF) + 0.11 * (px & 0xFF);
        gray[r * w + c] = uint8_t(std::fmin(255.0, v + 0.5));
      }
    }
  }
  cairo_surface_destroy(surface);
  // The grey plane is complete here; if the coverage pass below fails, the result is false
  // although gray has been written.
  if (!ok || alpha == nullptr) return ok;

  surface = cairo_image_surface_create(CAIRO_FORMAT_A8, render.width, render.height);
  ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && Draw(surface, doc.page, render, false);
  if (ok) {
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const size_t stride = size_t(cairo_image_surface_get_stride(surface));
    // Cairo may pad its rows while the caller's are packed, so each row is copied separately and
    // without the padding.
    for (size_t r = 0; r < size_t(render.height); ++r) std::memcpy(alpha + r * w, data + r * stride, w);
  }
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace host
