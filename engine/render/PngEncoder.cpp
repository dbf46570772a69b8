// The encoding half of PngCodec: rows unpremultiplied and filtered into one buffer,
// deflated in one call by libdeflate into a single IDAT chunk. A whole-buffer deflate is
// several times faster than zlib's streaming one at the same ratio, and the file is a
// plain PNG every decoder reads.
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Premultiply.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>

namespace engine {
namespace {

// Straight value of every (channel, alpha) pair: a table lookup beats a division per
// channel when most pixels are partly transparent chalk.
const std::array<uint8_t, 256 * 256>& straightTable() {
    static const auto table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned c = 0; c < 256; ++c) {
                t[a * 256 + c] = unpremultiplyChannel(c, a);
            }
        }
        return t;
    }();
    return table;
}

void straightRow(const uint8_t* in, int width, bool withAlpha, uint8_t* out) {
    const uint8_t* table = straightTable().data();
    int step = withAlpha ? 4 : 3;
    for (int x = 0; x < width; ++x, in += 4, out += step) {
        unsigned a = in[3];
        if (a == 255) {
            std::memcpy(out, in, 3);
        } else {
            const uint8_t* t = table + a * 256;
            out[0] = t[in[0]];
            out[1] = t[in[1]];
            out[2] = t[in[2]];
        }
        if (withAlpha) {
            out[3] = static_cast<uint8_t>(a);
        }
    }
}

uint8_t paeth(int left, int up, int upLeft) {
    int p = left + up - upLeft;
    int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) {
        return uint8_t(left);
    }
    return uint8_t(pb <= pc ? up : upLeft);
}

// The PNG filter types, in the order of PngEncodeOptions' bits.
enum FilterType : uint8_t { NONE, SUB, UP, AVERAGE, PAETH, FILTER_TYPES };

// One filtered row: its type byte, then the differences from the prediction.
void filterRow(FilterType type, const uint8_t* row, const uint8_t* prior, size_t bytes, int bpp,
               uint8_t* out) {
    out[0] = type;
    ++out;
    for (size_t i = 0; i < bytes; ++i) {
        int left = i >= size_t(bpp) ? row[i - bpp] : 0;
        int upLeft = i >= size_t(bpp) ? prior[i - bpp] : 0;
        int predicted = 0;
        switch (type) {
        case SUB:
            predicted = left;
            break;
        case UP:
            predicted = prior[i];
            break;
        case AVERAGE:
            predicted = (left + prior[i]) / 2;
            break;
        case PAETH:
            predicted = paeth(left, prior[i], upLeft);
            break;
        default:
            break;
        }
        out[i] = uint8_t(row[i] - predicted);
    }
}

// How well a filtered row is likely to compress: the sum of its differences taken as
// signed bytes, the usual heuristic; smaller is better.
unsigned long roughSize(const uint8_t* filtered, size_t bytes) {
    unsigned long sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sum += unsigned(std::abs(int(int8_t(filtered[i]))));
    }
    return sum;
}

// Every row filtered with the allowed filter that suits it best.
std::vector<uint8_t> filteredRows(const Image& image, bool withAlpha, unsigned filters) {
    int bpp = withAlpha ? 4 : 3;
    size_t bytes = size_t(image.getWidth()) * bpp;
    std::vector<uint8_t> out((bytes + 1) * size_t(image.getHeight()));
    std::vector<uint8_t> row(bytes), prior(bytes, 0), trial(bytes + 1);
    bool several = (filters & (filters - 1)) != 0;
    for (int y = 0; y < image.getHeight(); ++y) {
        straightRow(image.row(y), image.getWidth(), withAlpha, row.data());
        uint8_t* dst = out.data() + size_t(y) * (bytes + 1);
        unsigned long best = ~0ul;
        for (int type = NONE; type < FILTER_TYPES; ++type) {
            if (!(filters & (1u << type))) {
                continue;
            }
            if (!several) {
                filterRow(FilterType(type), row.data(), prior.data(), bytes, bpp, dst);
                break;
            }
            filterRow(FilterType(type), row.data(), prior.data(), bytes, bpp, trial.data());
            unsigned long size = roughSize(trial.data() + 1, bytes);
            if (size < best) {
                best = size;
                std::memcpy(dst, trial.data(), bytes + 1);
            }
        }
        row.swap(prior);
    }
    return out;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(value >> shift));
    }
}

// A chunk: length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian(out, uint32_t(size));
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian(out, uint32_t(libdeflate_crc32(0, out.data() + typeAt, size + 4)));
}

// A chunk whose data is written in place by fill(data, room), which gives the size used.
template <class Fill>
bool putChunkInPlace(std::vector<uint8_t>& out, const char type[4], size_t room, Fill&& fill) {
    size_t start = out.size();
    out.resize(start + 8 + room);
    size_t size = fill(out.data() + start + 8, room);
    if (size == 0) {
        return false;
    }
    out.resize(start + 8 + size);
    uint32_t length = uint32_t(size);
    for (int i = 0; i < 4; ++i) {
        out[start + size_t(i)] = uint8_t(length >> (24 - 8 * i));
    }
    std::memcpy(out.data() + start + 4, type, 4);
    putBigEndian(out, uint32_t(libdeflate_crc32(0, out.data() + start + 4, size + 4)));
    return true;
}

} // namespace

std::vector<uint8_t> PngCodec::encode(const Image& image, bool withAlpha,
                                      const PngEncodeOptions& options) {
    unsigned filters = options.filters & PngEncodeOptions::ALL;
    std::vector<uint8_t> rows =
        filteredRows(image, withAlpha, filters ? filters : unsigned(PngEncodeOptions::UP));
    libdeflate_compressor* compressor =
        libdeflate_alloc_compressor(std::clamp(options.level, 0, 12));
    if (!compressor) {
        log("Image: cannot encode PNG: out of memory");
        return {};
    }
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(SIGNATURE, SIGNATURE + 8);
    size_t room = libdeflate_zlib_compress_bound(compressor, rows.size());
    out.reserve(8 + 25 + 12 + room + 12);
    uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = uint8_t(uint32_t(image.getWidth()) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(image.getHeight()) >> (24 - 8 * i));
    }
    header[8] = 8;                 // bits per channel
    header[9] = withAlpha ? 6 : 2; // RGBA or RGB; compression, filter, interlace are 0
    putChunk(out, "IHDR", header, sizeof header);
    bool ok = putChunkInPlace(out, "IDAT", room, [&](uint8_t* data, size_t space) {
        return libdeflate_zlib_compress(compressor, rows.data(), rows.size(), data, space);
    });
    libdeflate_free_compressor(compressor);
    if (!ok) {
        log("Image: cannot encode PNG: deflate failed");
        return {};
    }
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace engine
