// Canvas surfaces and their point-measured contexts.
#include "assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace assetgen {

namespace {
// Draws through cairo on a surface of whole pixels whose context is scaled by the pixel counts
// really obtained, so a drawing measured in points reaches the picture's edges exactly. Surface
// and context are owned as a pair: a move takes both and leaves nulls behind, which release()
// accepts. Sizes never fall below one pixel: 0.3 points at scale 1 round to 0 and become 1.
int toPixels(double points, double scale) {
    return std::max(1, static_cast<int>(std::lround(points * scale)));
}
} // namespace

Canvas::Canvas(double width, double height, double scale) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, toPixels(width, scale),
                                          toPixels(height, scale));
    cr_ = cairo_create(surface_);
    // scaleX() reads the surface, so that must exist first. A width of 10.3 at scale 1 gives 10
    // pixels and a factor of 10 / 10.3.
    cairo_scale(cr_, scaleX(), scaleY());
}

Canvas::~Canvas() {
    release();
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)), cr_(std::exchange(other.cr_, nullptr)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        release();
        width_ = other.width_;
        height_ = other.height_;
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
    }
    return *this;
}

void Canvas::release() {
    if (cr_) {
        cairo_destroy(cr_);
    }
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
    cr_ = nullptr;
    surface_ = nullptr;
}

int Canvas::pixelWidth() const {
    return cairo_image_surface_get_width(surface_);
}
int Canvas::pixelHeight() const {
    return cairo_image_surface_get_height(surface_);
}

uint32_t* Canvas::pixels() {
    cairo_surface_flush(surface_);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_));
}

// Cairo counts the stride in bytes and may pad rows, so step rows by this and not by pixelWidth().
int Canvas::strideWords() const {
    return cairo_image_surface_get_stride(surface_) / 4;
}

void Canvas::markDirty() {
    cairo_surface_mark_dirty(surface_);
}

} // namespace assetgen
