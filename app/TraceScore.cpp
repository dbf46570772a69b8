/*
 * Turns pictures into one-byte-per-pixel masks and compares two such masks to grade a tracing. The
 * masks are stored row by row and made from the alpha byte of four-byte pixels, either of one
 * picture or of the growth between two. Scoring widens both masks with a distance transform,
 * counts the overlap in each direction and looks the two shares up in the star table. No state is
 * kept between calls.
 */
#include "app/TraceScore.h"

#include <algorithm>
#include <limits>

size_t PixelMask::count() const {
    return static_cast<size_t>(std::count_if(on.begin(), on.end(), [](uint8_t v) { return v; }));
}

namespace TraceScoring {

int starsFor(double coverage, double precision) {
    // The table runs from most stars to fewest, so the first row whose two limits are both met is
    // the best one. Coverage 0.9 with precision 0.55 misses the 3-star row on precision and gets
    // 2.
    for (const Threshold& t : THRESHOLDS) {
        if (coverage >= t.coverage && precision >= t.precision) {
            return t.stars;
        }
    }
    return 0;
}

PixelMask inkOf(const engine::Image& image, uint8_t threshold) {
    PixelMask mask{image.getWidth(), image.getHeight(), {}};
    const uint8_t* p = image.getData();
    mask.on.resize(static_cast<size_t>(mask.width) * mask.height);
    for (size_t i = 0; i < mask.on.size(); ++i) {
        mask.on[i] = p[i * 4 + 3] > threshold;
    }
    return mask;
}

PixelMask newInk(const engine::Image& before, const engine::Image& after, uint8_t threshold) {
    PixelMask mask{after.getWidth(), after.getHeight(), {}};
    mask.on.resize(static_cast<size_t>(mask.width) * mask.height);
    // Pixels of pictures that differ in size do not correspond, and the shared index could run
    // past the smaller one. The mask returned here is all zero and so scores nothing.
    if (before.getWidth() != after.getWidth() || before.getHeight() != after.getHeight()) {
        return mask;
    }
    const uint8_t* a = before.getData();
    const uint8_t* b = after.getData();
    for (size_t i = 0; i < mask.on.size(); ++i) {
        // The sum is an int and does not wrap at 255: with a threshold of 8, a pixel already at
        // alpha 250 can no longer count as new.
        mask.on[i] = b[i * 4 + 3] > a[i * 4 + 3] + threshold;
    }
    return mask;
}

PixelMask widened(const PixelMask& mask, float radius) {
    // Two passes of the 3-4 chamfer: distances in thirds of a pixel.
    const int w = mask.width, h = mask.height;
    // Half the maximum leaves room to add a step cost without overflow, even when an empty mask
    // leaves every distance this far.
    constexpr int FAR = std::numeric_limits<int>::max() / 2;
    std::vector<int> d(mask.on.size());
    for (size_t i = 0; i < d.size(); ++i) {
        d[i] = mask.on[i] ? 0 : FAR;
    }
    // Each pass takes the neighbours already settled in its scan order.
    struct Step {
        int dx, dy, cost;
    };
    constexpr Step FORWARD[] = {{-1, 0, 3}, {0, -1, 3}, {-1, -1, 4}, {1, -1, 4}};
    constexpr Step BACKWARD[] = {{1, 0, 3}, {0, 1, 3}, {1, 1, 4}, {-1, 1, 4}};
    auto relax = [&](int x, int y, const Step(&steps)[4]) {
        int& v = d[static_cast<size_t>(y) * w + x];
        for (const Step& s : steps) {
            int nx = x + s.dx, ny = y + s.dy;
            if (nx >= 0 && ny >= 0 && nx < w && ny < h) {
                v = std::min(v, d[static_cast<size_t>(ny) * w + nx] + s.cost);
            }
        }
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            relax(x, y, FORWARD);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            relax(x, y, BACKWARD);
        }
    }
    PixelMask out{w, h, std::vector<uint8_t>(d.size())};
    // Distances are in thirds, so radius 2 gives 6: two straight steps (6) are inside, a straight
    // and a diagonal one (7) are not.
    const float limit = radius * 3;
    for (size_t i = 0; i < d.size(); ++i) {
        out.on[i] = d[i] <= limit;
    }
    return out;
}

TraceScore score(const PixelMask& model, const PixelMask& chalk, float tolerance) {
    TraceScore result;
    size_t modelInk = model.count(), chalkInk = chalk.count();
    // Guards both divisions below and keeps the shared index valid for both masks.
    if (!modelInk || !chalkInk || model.on.size() != chalk.on.size()) {
        return result;
    }
    PixelMask wideModel = widened(model, tolerance);
    PixelMask wideChalk = widened(chalk, tolerance);
    size_t covered = 0, onModel = 0;
    for (size_t i = 0; i < model.on.size(); ++i) {
        // Only the other mask is widened in each count, so neither share can exceed 1.
        covered += model.on[i] && wideChalk.on[i];
        onModel += chalk.on[i] && wideModel.on[i];
    }
    result.coverage = static_cast<double>(covered) / modelInk;
    result.precision = static_cast<double>(onModel) / chalkInk;
    result.stars = starsFor(result.coverage, result.precision);
    return result;
}

} // namespace TraceScoring
