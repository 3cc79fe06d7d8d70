#pragma once
// What the host's drawing files share beyond Graphics.h: the cairo objects
// behind images and contexts. Only host/ includes this header.
#include <cairo.h>

#include "host/Graphics.h"

namespace host {

// The pixels of an Image: an ARGB32 (or, when opaque, RGB24) surface.
class ImageData {
 public:
  ImageData(cairo_surface_t* surface, PlatformColorSpace space) : surface_(surface), space_(std::move(space)) {}
  ~ImageData() {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  cairo_surface_t* Surface() const { return surface_; }
  const PlatformColorSpace& Space() const { return space_; }

 private:
  cairo_surface_t* surface_;
  PlatformColorSpace space_;
};

// The drawing library's operator of a blend mode (darken for plus-darker,
// which the contexts composite by hand).
cairo_operator_t CairoOperatorOf(BlendMode mode);

inline cairo_t* CairoOf(const GraphicsContext& context) { return static_cast<cairo_t*>(context.Native()); }

// Runs draw with the device flipped locally, so that what it draws with y
// growing downward from (x, top) appears upright on the device: in a y-up
// user space the origin moves to (x, top) and y is mirrored; otherwise the
// origin moves to (x, top) alone. The cairo state is saved around it.
template <class Draw>
void DrawUpright(cairo_t* cr, bool userSpaceYUp, double x, double top, Draw draw) {
  cairo_save(cr);
  cairo_translate(cr, x, top);
  if (userSpaceYUp) cairo_scale(cr, 1, -1);
  draw();
  cairo_restore(cr);
}

}  // namespace host
