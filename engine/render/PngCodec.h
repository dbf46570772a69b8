// PNG bytes to and from premultiplied images: libpng decodes every colour type and bit
// depth to RGBA8 and refuses hostile files; libdeflate encodes, favouring speed.
#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Image;

struct PngEncodeOptions {
    // Row filters the encoder may choose from, as a bit mask.
    enum Filter : unsigned { NONE = 1, SUB = 2, UP = 4, AVERAGE = 8, PAETH = 16, ALL = 31 };

    // libdeflate's fastest level (of 0..12) and the Up filter: close to libpng's default
    // size at a fraction of its time (measured in docs/performance.md). With several
    // filters allowed, each row takes the one whose differences are smallest.
    int level = 1;
    unsigned filters = UP;
};

// What a decode may give. The limits are checked against the header before anything
// is allocated for the pixels; a fit shrinks the picture while it is read, row by row.
struct PngDecodeOptions {
    // Largest width and height accepted (and never more than Image::MAX_DIMENSION).
    int maxWidth = 0;
    int maxHeight = 0;
    // When set, a larger picture comes out box-filtered down to at most this size (each
    // side on its own, so the shape may change); a smaller one comes out as it is.
    int fitWidth = 0;
    int fitHeight = 0;
};

struct PngSize {
    int width = 0;
    int height = 0;
};

class PngCodec {
public:
    // Straight alpha on disk; without alpha the colour is unpremultiplied and alpha
    // dropped. Empty (and a log line) on failure.
    static std::vector<uint8_t> encode(const Image& image, bool withAlpha,
                                       const PngEncodeOptions& options = {});

    // Empty, with a log line naming `what`, when the data is not a complete, intact PNG
    // within the size limits of Image and of the options.
    static Ptr<Image> decode(const uint8_t* data, size_t size, const std::string& what,
                             const PngDecodeOptions& options = {});

    // The size a PNG claims, from its signature and header chunk alone (the first
    // HEADER_BYTES); empty when the bytes do not begin a PNG with a valid header.
    static constexpr size_t HEADER_BYTES = 33;
    static std::optional<PngSize> readSize(const uint8_t* data, size_t size);
    // More bytes than any honest PNG of at most width x height needs (its pixels stored
    // uncompressed twice over, and a megabyte of other chunks): a longer file is refused
    // before it is read.
    static size_t largestFileFor(int width, int height);
};

} // namespace engine
