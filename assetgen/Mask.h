// Coverage of one layer of a picture (an A8 surface the size of its canvas), drawn
// with the canvas's point transform and then painted as chalk, wood or felt.
#pragma once

#include "assetgen/Canvas.h"

#include <cairo.h>
#include <cstdint>

namespace assetgen {

class Mask {
public:
    explicit Mask(const Canvas& like);
    ~Mask();
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

    // Context measured in points; anything drawn with any source adds its alpha.
    cairo_t* cr() const { return cr_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

    // Coverage 0..255 of a pixel; call prepare() once after drawing.
    void prepare();
    uint8_t at(int x, int y) const { return data_[y * stride_ + x]; }

private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    const uint8_t* data_ = nullptr;
    int stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    double scaleX_ = 1;
    double scaleY_ = 1;
};

} // namespace assetgen
