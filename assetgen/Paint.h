// Painting a layer through its coverage mask: a shader gives the colour and opacity at
// each covered pixel (in points), composited over what the canvas holds.
#pragma once

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"
#include "assetgen/Mask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

// Colours a canvas through a mask: paintThrough() asks the shader for an Ink at each covered
// pixel, scales its alpha by the coverage, packs it with premultiplied() and blends it with
// over(). Canvas and mask must have the same pixel size, because the mask's bounds also index the
// canvas.
struct Ink {
    Rgb colour;
    double alpha = 1;
};

inline uint32_t premultiplied(Rgb c, double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    const auto channel = [alpha](double v) {
        // White at alpha 0.5 packs to 0x80808080, as 127.5 rounds up.
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * alpha * 255.0));
    };
    return (static_cast<uint32_t>(std::lround(alpha * 255.0)) << 24) | (channel(c.r) << 16) |
           (channel(c.g) << 8) | channel(c.b);
}

// Source-over of one premultiplied ARGB32 pixel onto another.
inline uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t inv = 255 - (src >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        // Division with rounding: half-opaque white over white gives 128 + (255 * 127 + 127) / 255
        // = 255. The cap keeps a larger sum out of the next channel.
        const uint32_t v = std::min<uint32_t>(255, s + (d * inv + 127) / 255);
        out |= v << shift;
    }
    return out;
}

template <class Shader> void paintThrough(Canvas& canvas, Mask& mask, Shader&& shader) {
    mask.prepare();
    uint32_t* pixels = canvas.pixels();
    const int stride = canvas.strideWords();
    const double sx = mask.scaleX();
    const double sy = mask.scaleY();
    for (int y = 0; y < mask.pixelHeight(); ++y) {
        uint32_t* row = pixels + y * stride;
        const double py = (y + 0.5) / sy;
        for (int x = 0; x < mask.pixelWidth(); ++x) {
            const uint8_t coverage = mask.at(x, y);
            if (coverage == 0) {
                continue;
            }
            // The shader is sampled at pixel centres; at scale 2, pixel 0 lies at 0.25 points.
            const Ink ink = shader((x + 0.5) / sx, py, x, y);
            const double alpha = ink.alpha * (coverage / 255.0);
            if (alpha <= 0) {
                continue;
            }
            row[x] = over(premultiplied(ink.colour, alpha), row[x]);
        }
    }
    canvas.markDirty();
}

} // namespace assetgen
