// Comparisons of whole pictures that board, canvas and menu tests share.
#pragma once

#include "engine/render/Image.h"

#include <algorithm>
#include <cstddef>

namespace test {

inline bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::equal(a.getData(), a.getData() + a.getDataSize(), b.getData());
}

// Pixels with any ink (alpha above zero).
inline int inkPixels(const engine::Image& image) {
    int n = 0;
    for (size_t i = 3; i < image.getDataSize(); i += 4) {
        n += image.getData()[i] > 0;
    }
    return n;
}

} // namespace test
