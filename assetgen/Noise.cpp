// Integer hashing and value noise; no library random engine is used, so the output
// does not depend on the standard library's implementation.
#include "assetgen/Noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen::noise {

uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double value(double x, double y, uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<int32_t>(fx);
    const auto iy = static_cast<int32_t>(fy);
    double tx = x - fx;
    double ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = unit(ix, iy, seed);
    const double b = unit(ix + 1, iy, seed);
    const double c = unit(ix, iy + 1, seed);
    const double d = unit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractal(double x, double y, uint32_t seed, int octaves) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y, seed + 101u * static_cast<uint32_t>(i)) * weight;
        total += weight;
        weight *= 0.5;
        // A rotation-free offset keeps the octaves' lattices from lining up.
        x = x * 2 + 17.31;
        y = y * 2 + 9.87;
    }
    return sum / total;
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace assetgen::noise
