// Deterministic noise measured in design points: a seed gives the same texture on every
// machine and at every pixel density, so the three image sets look alike.
#pragma once

#include <cstdint>

namespace assetgen::noise {

uint32_t hash(int32_t x, int32_t y, uint32_t seed);

// Uniform in [0, 1).
inline double unit(int32_t x, int32_t y, uint32_t seed) {
    return hash(x, y, seed) * (1.0 / 4294967296.0);
}

// Smooth value noise in [0, 1] with features about one unit wide.
double value(double x, double y, uint32_t seed);

// Sum of `octaves` value noises, each twice as fine and half as strong; in [0, 1].
double fractal(double x, double y, uint32_t seed, int octaves);

double smoothstep(double edge0, double edge1, double x);

} // namespace assetgen::noise
