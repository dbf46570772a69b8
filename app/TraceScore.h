// How well chalk traces a model: coverage, the share of the model's ink that lies within
// the tolerance of the new chalk, and precision, the share of the new chalk that lies on
// the model widened by the tolerance; one to three stars from the two together.
#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <vector>

// One byte per pixel, non-zero where the pixel belongs.
struct PixelMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> on;
    size_t count() const;
};

struct TraceScore {
    double coverage = 0;
    double precision = 0;
    int stars = 0;
};

namespace TraceScoring {

// Both least shares a number of stars asks for.
struct Threshold {
    int stars;
    double coverage;
    double precision;
};
inline constexpr Threshold THRESHOLDS[] = {{3, 0.8, 0.7}, {2, 0.6, 0.5}, {1, 0.3, 0.25}};
int starsFor(double coverage, double precision);

// Pixels whose alpha is above `threshold`.
PixelMask inkOf(const engine::Image& image, uint8_t threshold);
// Pixels whose alpha grew by more than `threshold` from `before` to `after` (same size).
PixelMask newInk(const engine::Image& before, const engine::Image& after, uint8_t threshold);
// Every pixel within `radius` of the mask (chamfer distance).
PixelMask widened(const PixelMask& mask, float radius);
// Empty chalk or an empty model score nothing.
TraceScore score(const PixelMask& model, const PixelMask& chalk, float tolerance);

} // namespace TraceScoring
