// Hidden runs per row of a band, and the pixels a quad replaces.
#include "engine/render/software/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::raster {
namespace {

constexpr double ONE = 4294967296.0; // 1.0 in 32.32
// Pixels of a row that a layer's tiles hide or pass over: narrower stretches cost more in
// splitting the runs of the layers around them than they save.
constexpr int MIN_STRETCH = 64;

// The first x of [x0, x1) where `holds` does (x1 if none), for a test that is false and
// then true along the row, starting from an estimate that is off by a pixel or two.
template <class Test> int firstWhere(int x0, int x1, double estimate, Test holds) {
    int x = x0;
    if (estimate >= x1) {
        x = x1;
    } else if (estimate > x0) {
        x = int(estimate);
    }
    while (x > x0 && holds(x - 1)) {
        --x;
    }
    while (x < x1 && !holds(x)) {
        ++x;
    }
    return x;
}

} // namespace

void BandOcclusion::reset(const PixelRect& band) {
    band_ = band;
    any_ = false;
    rows_.assign(size_t(band.height()), Row());
}

void BandOcclusion::hide(int y, int x0, int x1) {
    if (x0 >= x1) {
        return;
    }
    Row& row = rows_[size_t(y - band_.y0)];
    std::array<ColumnRun, RUNS + 1> merged;
    int count = 0;
    ColumnRun added{x0, x1};
    bool placed = false;
    for (int i = 0; i < row.count; ++i) {
        const ColumnRun& r = row.runs[size_t(i)];
        if (r.x1 < added.x0) {
            merged[size_t(count++)] = r;
        } else if (r.x0 > added.x1) {
            if (!placed) {
                merged[size_t(count++)] = added;
                placed = true;
            }
            merged[size_t(count++)] = r;
        } else {
            added = {std::min(added.x0, r.x0), std::max(added.x1, r.x1)};
        }
    }
    if (!placed) {
        merged[size_t(count++)] = added;
    }
    if (count > RUNS) {
        auto shortest = std::min_element(
            merged.begin(), merged.begin() + count,
            [](const ColumnRun& a, const ColumnRun& b) { return a.x1 - a.x0 < b.x1 - b.x0; });
        std::copy(shortest + 1, merged.begin() + count, shortest);
        --count;
    }
    std::copy(merged.begin(), merged.begin() + count, row.runs.begin());
    row.count = count;
    any_ = true;
}

void BandOcclusion::visible(const PixelRect& area, std::vector<PixelRect>& out) const {
    if (area.isEmpty()) {
        return;
    }
    if (!any_) {
        out.push_back(area);
        return;
    }
    // The visible runs of the rows since `start`, all alike.
    std::array<ColumnRun, RUNS + 1> open, runs;
    int openCount = 0, start = area.y0;
    auto close = [&](int y) {
        for (int i = 0; i < openCount; ++i) {
            out.push_back({open[size_t(i)].x0, start, open[size_t(i)].x1, y});
        }
    };
    for (int y = area.y0; y < area.y1; ++y) {
        const Row& row = rows_[size_t(y - band_.y0)];
        int count = 0, x = area.x0;
        for (int i = 0; i < row.count && x < area.x1; ++i) {
            const ColumnRun& r = row.runs[size_t(i)];
            if (r.x0 > x) {
                runs[size_t(count++)] = {x, std::min(r.x0, area.x1)};
            }
            x = std::max(x, r.x1);
        }
        if (x < area.x1) {
            runs[size_t(count++)] = {x, area.x1};
        }
        bool same = y > area.y0 && count == openCount &&
                    std::equal(runs.begin(), runs.begin() + count, open.begin(),
                               [](const ColumnRun& a, const ColumnRun& b) {
                                   return a.x0 == b.x0 && a.x1 == b.x1;
                               });
        if (!same) {
            close(y);
            open = runs;
            openCount = count;
            start = y;
        }
    }
    close(area.y1);
}

bool upright(const PreparedQuad& quad) {
    // Each pixel's texel column depends on x alone and its row on y alone.
    return quad.texture && quad.vx == 0 && quad.uy == 0;
}

bool mayHide(const PreparedQuad& quad) {
    const Shade& s = quad.shade;
    if (!quad.texture) {
        return s.mode == BlendMode::Copy || (s.mode == BlendMode::Over && s.color[3] == 255);
    }
    // A tint that keeps alpha at 255 keeps opaque texels opaque.
    return upright(quad) && s.mode == BlendMode::Over && s.color[3] == 255;
}

bool mayPassOver(const PreparedQuad& quad) {
    // Clear samples, tinted or not, leave the target as it is in these modes.
    return upright(quad) &&
           (quad.shade.mode == BlendMode::Over || quad.shade.mode == BlendMode::Erase);
}

void hideReading(TexelTiles::Kind kind, const PreparedQuad& quad, const TexelTiles& tiles,
                 const PixelRect& area, BandOcclusion& occlusion) {
    if (tiles.width() == 0) {
        return;
    }
    const int w = tiles.width(), h = tiles.height();
    const int64_t u0 = quad.u0, ux = quad.ux;
    auto column = [&](int x) { return (u0 + ux * int64_t(x)) >> 32; };
    // At most this many pixels, and one more, sample from one column (infinite when all do).
    const double pixelsPerColumn = ONE / std::fabs(double(ux));
    constexpr int64_t NONE_BELOW = std::numeric_limits<int64_t>::min();
    constexpr int64_t NONE_ABOVE = std::numeric_limits<int64_t>::max();
    std::vector<ColumnRun> runs;
    quad.coverage.forEachSpan(area, [&](int y, int x0, int x1) {
        int64_t row = (quad.v0 + quad.vy * int64_t(y)) >> 32;
        runs.clear();
        tiles.columns(kind, int(std::clamp<int64_t>(row, 0, h - 1)),
                      int(std::clamp<int64_t>(row + 1, 0, h - 1)), runs);
        for (const ColumnRun& r : runs) {
            // Pixels whose lower tap column c has both c and c + 1, clamped to the
            // texture, in the run: at the texture's edges the clamp keeps any c beyond.
            int64_t lo = r.x0 == 0 ? NONE_BELOW : r.x0;
            int64_t hi = r.x1 == w ? NONE_ABOVE : int64_t(r.x1) - 2;
            if (lo > hi) {
                continue;
            }
            // A run of too few columns is passed over before its pixels are looked for:
            // the chalk dust's clear tiles are many and each one tile wide.
            if (lo != NONE_BELOW && hi != NONE_ABOVE &&
                double(hi + 1 - lo) * pixelsPerColumn + 1 < MIN_STRETCH) {
                continue;
            }
            // Where the sample position crosses into texel column c, estimated.
            auto reaches = [&](int64_t c) { return (double(c) * ONE - double(u0)) / double(ux); };
            int a = x0, b = x1;
            if (ux > 0) {
                if (lo != NONE_BELOW) {
                    a = firstWhere(x0, x1, reaches(lo), [&](int x) { return column(x) >= lo; });
                }
                if (hi != NONE_ABOVE) {
                    b = firstWhere(x0, x1, reaches(hi + 1), [&](int x) { return column(x) > hi; });
                }
            } else if (ux < 0) {
                if (hi != NONE_ABOVE) {
                    a = firstWhere(x0, x1, reaches(hi + 1), [&](int x) { return column(x) <= hi; });
                }
                if (lo != NONE_BELOW) {
                    b = firstWhere(x0, x1, reaches(lo), [&](int x) { return column(x) < lo; });
                }
            } else if (column(x0) < lo || column(x0) > hi) {
                continue;
            }
            if (b - a >= MIN_STRETCH) {
                occlusion.hide(y, a, b);
            }
        }
    });
}

void hideUnder(const PreparedQuad& quad, const TexelTiles* tiles, const PixelRect& area,
               BandOcclusion& occlusion) {
    if (!quad.texture) {
        quad.coverage.forEachSpan(area, [&](int y, int x0, int x1) { occlusion.hide(y, x0, x1); });
    } else if (tiles) {
        hideReading(TexelTiles::OPAQUE, quad, *tiles, area, occlusion);
    }
}

} // namespace engine::raster
