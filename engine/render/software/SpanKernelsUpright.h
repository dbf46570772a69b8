// The SIMD kernels' upright runs that share their texel columns: the runs of an upright
// quad start at the same texel column and step along texture rows, so every run blends
// the same columns with the same weights, and the horizontal half of a sample depends
// only on the texture row. Each texture row is filtered once over a chunk of pixels
// (mostly two rows in one pass), kept in 16-bit lanes, and blended vertically into every
// run that reads it (two to four runs when the texture is enlarged). sample()'s
// arithmetic in sample()'s order: the same bits, whether blended into the target or into
// a transparent buffer that is then blended one to one. Included by SpanKernelsSimd.h,
// after the blends and lerp256.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace engine::raster {
namespace {

// Long enough that a chunk reads each texture row in a stretch of over a kilobyte, which
// the processor's prefetch follows, where short stretches of many rows in turn defeat
// it; short enough that the taps and the filtered rows (44 KB) stay close to the L1
// cache. Wider chunks measured no faster.
constexpr int CHUNK = 1024;

// A filtered row holds each block of 2 * PIXELS pixels in the order in which a block of
// target pixels unpacks into two registers of 16-bit lanes (unpacklo8 then unpackhi8; on
// AVX2 each 128-bit lane unpacks its own pixels): slot p holds pixel slotPixel(p), so
// that blending needs no shuffle to line filtered pixels up with target pixels.
template <class V> constexpr int slotPixel(int p) {
    constexpr int N = V::PIXELS;
    int q = p % (2 * N), r = q % N;
    return p - q + 4 * (r / 2) + 2 * (q / N) + r % 2;
}

// Per slot of a chunk: the byte offset of the left texel of its pair, and the weights of
// the left and the right texel in each channel's lane, as weight registers hold them.
struct ColumnTaps {
    int32_t offset[CHUNK];
    uint16_t left[CHUNK * 4], right[CHUNK * 4];
    // The slots in use, a whole number of blocks; the bytes of a texture row the chunk
    // reads: [first, last).
    int padded;
    int32_t first, last;
};

// A texture row filtered across the chunk, a pixel in four 16-bit lanes per slot; left
// unmade where the texels the chunk reads are all transparent. Opaque where they are all
// opaque (looked at only where that saves blending).
struct FilteredRow {
    int64_t y = -1;
    bool empty = false;
    bool opaque = false;
    uint16_t lanes[CHUNK * 4];
};

// Whether bytes [0, count) are all zero; count is a whole number of texels.
template <class V> bool allZeroBytes(const uint8_t* p, ptrdiff_t count) {
    constexpr int BLOCK = 2 * V::PIXELS * 4;
    ptrdiff_t i = 0;
    for (; i + 4 * BLOCK <= count; i += 4 * BLOCK) {
        auto any = V::or_(V::or_(V::loadRow(p + i), V::loadRow(p + i + BLOCK)),
                          V::or_(V::loadRow(p + i + 2 * BLOCK), V::loadRow(p + i + 3 * BLOCK)));
        if (!V::allZero(any)) {
            return false;
        }
    }
    for (; i < count; i += 4) {
        uint32_t texel;
        std::memcpy(&texel, p + i, 4);
        if (texel != 0) {
            return false;
        }
    }
    return true;
}

// Whether the texels of bytes [0, count) all have alpha 255.
template <class V> bool allOpaqueTexels(const uint8_t* p, ptrdiff_t count) {
    constexpr int BLOCK = 2 * V::PIXELS * 4;
    const auto alphaMask = V::splat32(int(0xFF000000u));
    ptrdiff_t i = 0;
    for (; i + 4 * BLOCK <= count; i += 4 * BLOCK) {
        auto all = V::and_(V::and_(V::loadRow(p + i), V::loadRow(p + i + BLOCK)),
                           V::and_(V::loadRow(p + i + 2 * BLOCK), V::loadRow(p + i + 3 * BLOCK)));
        if (!V::allEqual32(V::and_(all, alphaMask), alphaMask)) {
            return false;
        }
    }
    for (; i < count; i += 4) {
        if (p[i + 3] != 255) {
            return false;
        }
    }
    return true;
}

inline bool sharesColumns(const TexturedSpan* spans, int count) {
    constexpr int64_t TEXEL = int64_t(1) << 32;
    if (count < 2 || spans[0].dv != 0 || spans[0].count < 16) {
        return false;
    }
    for (int i = 1; i < count; ++i) {
        if (spans[i].u != spans[0].u || spans[i].count != spans[0].count) {
            return false;
        }
    }
    // Rows are shared only when consecutive runs lie at most a texel apart.
    int64_t apart = spans[1].v - spans[0].v;
    return apart >= -TEXEL && apart <= TEXEL;
}

// The taps of pixels [0, count) of a chunk whose first sample is at u, in slot order; the
// slots past count, up to a whole block, read the first texel at no weight.
template <class V>
void columnTaps(int64_t u, int64_t du, int count, const TexelView& t, ColumnTaps& taps) {
    constexpr int BLOCK = 2 * V::PIXELS;
    taps.padded = (count + BLOCK - 1) / BLOCK * BLOCK;
    for (int p = 0; p < taps.padded; ++p) {
        int i = slotPixel<V>(p);
        int64_t x = 0, fx = 0, lx = 0;
        if (i < count) {
            int64_t at = u + du * i;
            x = at >> 32;
            fx = uint32_t(at) >> 24;
            clampTap(x, fx, t.width - 2);
            lx = 256 - fx;
        }
        taps.offset[p] = int32_t(x * 4);
        uint64_t lanes = uint64_t(fx) * 0x0001000100010001u;
        std::memcpy(taps.right + 4 * p, &lanes, 8);
        lanes = uint64_t(lx) * 0x0001000100010001u;
        std::memcpy(taps.left + 4 * p, &lanes, 8);
    }
    int64_t x0 = u >> 32, x1 = (u + du * (count - 1)) >> 32;
    int64_t lowest = std::clamp<int64_t>(std::min(x0, x1), 0, t.width - 2);
    int64_t highest = std::clamp<int64_t>(std::max(x0, x1), 0, t.width - 2);
    taps.first = int32_t(lowest * 4);
    taps.last = int32_t(highest * 4 + 8);
}

// The taps of the chunks worked out last, for the next that samples the same columns: a
// frame's pictures of one size drawn over the same pixels share them, and so do the
// bands of one layer. Short runs, cut out of a layer by its clear stretches, are cheap to
// set up and many: they are not kept, so that they do not push out the chunks every band
// shares; of the rest, the entry used longest ago makes way. Main thread only, like the
// textures.
template <class V> const ColumnTaps& tapsOf(int64_t u, int64_t du, int count, const TexelView& t) {
    constexpr int KEPT_FROM = 256;
    if (count < KEPT_FROM) {
        static ColumnTaps scratch;
        columnTaps<V>(u, du, count, t, scratch);
        return scratch;
    }
    struct Entry {
        int64_t u, du;
        int count, width;
        uint64_t used;
        ColumnTaps taps;
    };
    // Zero count: never filled.
    static std::array<Entry, 16> memo;
    static uint64_t clock = 0;
    ++clock;
    Entry* oldest = &memo[0];
    for (Entry& e : memo) {
        if (e.count == count && e.u == u && e.du == du && e.width == t.width) {
            e.used = clock;
            return e.taps;
        }
        if (e.used < oldest->used) {
            oldest = &e;
        }
    }
    Entry& e = *oldest;
    e.u = u;
    e.du = du;
    e.count = count;
    e.width = t.width;
    e.used = clock;
    columnTaps<V>(u, du, count, t, e.taps);
    return e.taps;
}

// Texture rows are fetched from memory this many rows before they are filtered: the
// runs go down the texture a row or less at a time, and a fetch started while the rows
// above are blended is not waited for.
constexpr int FETCH_AHEAD = 3;

// The horizontal half of the samples of every slot of a texture row, PIXELS at a time,
// and of a second row `apart` bytes on when Two: the rows share the taps' loads. `ahead`
// is the row to fetch for later, or null.
template <class V, bool Two>
void filterRows(const uint8_t* row, ptrdiff_t apart, const uint8_t* ahead, const ColumnTaps& taps,
                uint16_t* out, uint16_t* second) {
    const int padded = taps.padded;
    constexpr int N = V::PIXELS;
    // A cache line holds 16 texels, read by at least 16 pixels.
    constexpr int FETCH_EVERY = 16;
    const auto zero = V::zero();
    const auto k128 = V::splat16(128);
    // a (256 - w) + b w in two products: the sum lies in 0..65280, so it comes out right
    // in 16-bit lanes, as lerp256's.
    auto put = [&](uint16_t* to, typename V::Reg pairs, typename V::Reg left,
                   typename V::Reg right) {
        auto sum = V::add16(V::mullo16(V::unpacklo8(pairs, zero), left),
                            V::mullo16(V::unpackhi8(pairs, zero), right));
        V::storeRow(reinterpret_cast<uint8_t*>(to), V::template srli16<8>(V::add16(sum, k128)));
    };
    auto slots = [&](int i) {
        const uint8_t* p[N];
        for (int j = 0; j < N; ++j) {
            p[j] = row + taps.offset[i + j];
        }
        auto left = V::loadRow(reinterpret_cast<const uint8_t*>(taps.left + 4 * i));
        auto right = V::loadRow(reinterpret_cast<const uint8_t*>(taps.right + 4 * i));
        put(out + 4 * i, V::texelPairs(p, 0), left, right);
        if constexpr (Two) {
            put(second + 4 * i, V::texelPairs(p, apart), left, right);
        }
    };
    // FETCH_EVERY slots to a fetch, with no test per register: the narrow registers
    // hold two slots, and a test on each measured 3 % of the frame.
    int i = 0;
    for (; i + FETCH_EVERY <= padded; i += FETCH_EVERY) {
        if (ahead) {
            __builtin_prefetch(ahead + taps.offset[i]);
            if constexpr (Two) {
                __builtin_prefetch(ahead + apart + taps.offset[i]);
            }
        }
        for (int k = 0; k < FETCH_EVERY; k += N) {
            slots(i + k);
        }
    }
    for (; i < padded; i += N) {
        slots(i);
    }
}

// The vertical half: lower (256 - wy) + upper wy, rounded, as lerp256 gives it.
template <class V>
inline typename V::Reg vertical(const uint16_t* lower, const uint16_t* upper, typename V::Reg down,
                                typename V::Reg up) {
    auto a = V::loadRow(reinterpret_cast<const uint8_t*>(lower));
    auto b = V::loadRow(reinterpret_cast<const uint8_t*>(upper));
    auto sum = V::add16(V::mullo16(a, down), V::mullo16(b, up));
    return V::template srli16<8>(V::add16(sum, V::splat16(128)));
}

// Blends one block of 2 * PIXELS filtered slots into the block of target pixels at dst.
// Replacing: both rows are opaque, untinted and drawn over, so the samples replace the
// target.
template <class V, BlendMode M, bool Modulate, bool Replacing>
inline void blendBlock(uint8_t* dst, const uint16_t* lower, const uint16_t* upper,
                       typename V::Reg down, typename V::Reg up, typename V::Reg color) {
    constexpr int N = V::PIXELS;
    auto lo = vertical<V>(lower, upper, down, up);
    auto hi = vertical<V>(lower + 4 * N, upper + 4 * N, down, up);
    if constexpr (Replacing) {
        V::storeRow(dst, V::packus16(lo, hi));
    } else {
        const auto zero = V::zero();
        auto d = V::loadRow(dst);
        lo = shade16<V, M, Modulate>(lo, V::unpacklo8(d, zero), color);
        hi = shade16<V, M, Modulate>(hi, V::unpackhi8(d, zero), color);
        V::storeRow(dst, V::packus16(lo, hi));
    }
}

// Blends the rows' samples, with the upper row at weight fy, into count pixels of dst.
template <class V, BlendMode M, bool Modulate, bool Replacing>
void blendRows(uint8_t* dst, const uint16_t* lower, const uint16_t* upper, int count, int fy,
               const Shade& shade, const uint8_t* ahead) {
    constexpr int BLOCK = 2 * V::PIXELS;
    // Sixteen pixels fill a cache line.
    constexpr int FETCH_EVERY = 16;
    const auto up = V::splat16(fy), down = V::splat16(256 - fy);
    const auto color = V::colorLanes(shade.color);
    int i = 0;
    // As filterRows: a fetch per FETCH_EVERY pixels, and no test per block.
    for (; i + FETCH_EVERY <= count; i += FETCH_EVERY, dst += 4 * FETCH_EVERY) {
        __builtin_prefetch(ahead + 4 * i, 1);
        for (int k = 0; k < FETCH_EVERY; k += BLOCK) {
            blendBlock<V, M, Modulate, Replacing>(dst + 4 * k, lower + 4 * (i + k),
                                                  upper + 4 * (i + k), down, up, color);
        }
    }
    for (; i + BLOCK <= count; i += BLOCK, dst += 4 * BLOCK) {
        blendBlock<V, M, Modulate, Replacing>(dst, lower + 4 * i, upper + 4 * i, down, up, color);
    }
    if (i < count) {
        // The last, partial block through a whole block of copied pixels.
        uint8_t block[4 * BLOCK];
        std::memcpy(block, dst, size_t(count - i) * 4);
        blendBlock<V, M, Modulate, Replacing>(block, lower + 4 * i, upper + 4 * i, down, up, color);
        std::memcpy(dst, block, size_t(count - i) * 4);
    }
}

template <class V, BlendMode M, bool Modulate>
void sharedColumnRuns(const TexturedSpan* spans, int count, const TexelView& t,
                      const Shade& shade) {
    // Only an untinted layer drawn over is replaced by opaque rows.
    constexpr bool SEES_OPAQUE = M == BlendMode::Over && !Modulate;
    const ColumnTaps* taps = nullptr;
    // The two rows a run needs, and one more made with one of them.
    FilteredRow rows[3];
    // Rows the runs read, and the way they go down the texture.
    auto rowOf = [&](const TexturedSpan& span) {
        return std::clamp<int64_t>(span.v >> 32, 0, t.height - 2);
    };
    const int64_t firstRow = std::min(rowOf(spans[0]), rowOf(spans[count - 1]));
    const int64_t lastRow = std::max(rowOf(spans[0]), rowOf(spans[count - 1])) + 1;
    const int64_t step = spans[1].v > spans[0].v ? 1 : -1;
    auto find = [&](int64_t y) -> FilteredRow* {
        for (FilteredRow& r : rows) {
            if (r.y == y) {
                return &r;
            }
        }
        return nullptr;
    };
    // Looks at the texels of row y, which goes into r, and says whether it needs filtering.
    auto survey = [&](FilteredRow& r, int64_t y) {
        r.y = y;
        // An enlarged texture's chunk reads fewer texels than it has pixels: looking at
        // them first passes over transparent rows for less than filtering them.
        const uint8_t* first = t.data + y * t.stride + taps->first;
        r.empty = allZeroBytes<V>(first, taps->last - taps->first);
        r.opaque = SEES_OPAQUE && !r.empty && allOpaqueTexels<V>(first, taps->last - taps->first);
        return !r.empty;
    };
    auto aheadOf = [&](int64_t y) {
        return y + FETCH_AHEAD < t.height ? t.data + (y + FETCH_AHEAD) * t.stride : nullptr;
    };
    // Rows y and y + 1, filtered where missing, a missing one with the row after it in
    // the runs' order when the runs read that one too.
    auto ensure = [&](int64_t y) {
        FilteredRow* free[2];
        int frees = 0;
        for (FilteredRow& r : rows) {
            if (r.y != y && r.y != y + 1 && frees < 2) {
                free[frees++] = &r;
            }
        }
        int64_t missing[2];
        int missed = 0;
        for (int64_t m : {y, y + 1}) {
            if (!find(m)) {
                missing[missed++] = m;
            }
        }
        if (missed == 1) {
            int64_t next = missing[0] + step;
            if (next >= firstRow && next <= lastRow && !find(next)) {
                missing[missed++] = next;
            }
        }
        FilteredRow* made[2];
        int toFilter = 0;
        for (int k = 0; k < missed; ++k) {
            if (survey(*free[k], missing[k])) {
                made[toFilter++] = free[k];
            }
        }
        const uint8_t* row = t.data + (toFilter ? made[0]->y : 0) * t.stride;
        if (toFilter == 2) {
            ptrdiff_t apart = (made[1]->y - made[0]->y) * t.stride;
            filterRows<V, true>(row, apart, aheadOf(made[0]->y), *taps, made[0]->lanes,
                                made[1]->lanes);
        } else if (toFilter == 1) {
            filterRows<V, false>(row, 0, aheadOf(made[0]->y), *taps, made[0]->lanes, nullptr);
        }
    };
    const int n = spans[0].count;
    const int64_t du = spans[0].du;
    const ptrdiff_t rowStep = spans[1].dst - spans[0].dst;
    for (int c0 = 0; c0 < n; c0 += CHUNK) {
        int chunk = std::min(CHUNK, n - c0);
        taps = &tapsOf<V>(spans[0].u + du * c0, du, chunk, t);
        for (FilteredRow& r : rows) {
            r.y = -1;
        }
        for (int s = 0; s < count; ++s) {
            int64_t y = spans[s].v >> 32, fy = uint32_t(spans[s].v) >> 24;
            clampTap(y, fy, t.height - 2);
            ensure(y);
            FilteredRow& lower = *find(y);
            FilteredRow& upper = *find(y + 1);
            if (lower.empty && upper.empty && M != BlendMode::Copy) {
                continue;
            }
            for (FilteredRow* r : {&lower, &upper}) {
                if (r->empty) {
                    std::memset(r->lanes, 0, size_t(taps->padded) * 8);
                    r->empty = false;
                }
            }
            uint8_t* dst = spans[s].dst + ptrdiff_t(c0) * 4;
            // The target's rows are fetched ahead as the texture's are, past the last
            // run too: the next band's first rows follow the runs one row apart, and a
            // fetch beyond the target is a hint that reads nothing.
            auto* ahead = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(dst) +
                                                     uintptr_t(FETCH_AHEAD * rowStep));
            if (SEES_OPAQUE && lower.opaque && upper.opaque) {
                blendRows<V, M, Modulate, true>(dst, lower.lanes, upper.lanes, chunk, int(fy),
                                                shade, ahead);
            } else {
                blendRows<V, M, Modulate, false>(dst, lower.lanes, upper.lanes, chunk, int(fy),
                                                 shade, ahead);
            }
        }
    }
}

} // namespace
} // namespace engine::raster
