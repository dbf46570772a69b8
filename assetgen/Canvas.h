// A picture being drawn: a cairo ARGB32 surface (premultiplied) whose drawing context
// is measured in design points, origin top-left, y down.
#pragma once

#include <cairo.h>
#include <cstdint>

namespace assetgen {

class Canvas {
public:
    // `scale` is pixels per point; the pixel size is the point size times it, rounded.
    Canvas(double width, double height, double scale);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    double width() const { return width_; }
    double height() const { return height_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // Pixels per point along each axis (they differ by a rounding error at most).
    double scaleX() const { return pixelWidth() / width_; }
    double scaleY() const { return pixelHeight() / height_; }

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Direct pixel access: call pixels() before touching them and markDirty() after.
    uint32_t* pixels();
    int strideWords() const;
    void markDirty();

private:
    void release();

    double width_ = 0;
    double height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

} // namespace assetgen
