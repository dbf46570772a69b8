// PNG bytes to and from premultiplied images through libpng: every colour type and bit
// depth decodes to RGBA8, hostile files are refused, encoding favours speed.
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

    // The fastest zlib level and the Up filter: within a few per cent of libpng's
    // default size at a third of its time (measured in docs/performance.md).
    int zlibLevel = 1;
    unsigned filters = UP;
    // zlib's run-length strategy: faster and smaller for mostly transparent drawings,
    // larger for opaque, textured pictures.
    bool runLengthOnly = false;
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
