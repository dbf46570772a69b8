// PNG bytes to and from premultiplied images: libpng decodes every colour type and bit
// depth to RGBA8 and refuses hostile files; libdeflate encodes, favouring speed.
#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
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

class PngCodec {
public:
    // Straight alpha on disk; without alpha the colour is unpremultiplied and alpha
    // dropped. Empty (and a log line) on failure.
    static std::vector<uint8_t> encode(const Image& image, bool withAlpha,
                                       const PngEncodeOptions& options = {});

    // Empty, with a log line naming `what`, when the data is not a complete, intact PNG
    // within the size limits of Image.
    static Ptr<Image> decode(const uint8_t* data, size_t size, const std::string& what);
};

} // namespace engine
