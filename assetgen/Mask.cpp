// A8 coverage layers.
#include "assetgen/Mask.h"

namespace assetgen {

// Creates an 8-bit alpha surface matching the canvas in pixels and scale, so a point drawn here
// lands on the same pixel there.
Mask::Mask(const Canvas& like)
    : width_(like.pixelWidth()), height_(like.pixelHeight()), scaleX_(like.scaleX()),
      scaleY_(like.scaleY()) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scaleX_, scaleY_);
    cairo_set_source_rgba(cr_, 1, 1, 1, 1);
}

Mask::~Mask() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Mask::prepare() {
    // Cairo must finish pending drawing before the bytes are read directly.
    cairo_surface_flush(surface_);
    data_ = cairo_image_surface_get_data(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
}

} // namespace assetgen
