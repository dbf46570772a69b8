// The PNG decoder: any bytes are either refused or decoded into an image within the
// limits; the header's size is the decoded size; decoding to a smaller size gives the
// full picture shrunk; and what decodes encodes and decodes again to the same pixels.
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PngCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool samePixels(const engine::Image& a, const engine::Image& b) {
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.getData(), b.getData(), a.getDataSize()) == 0;
}

// Random bytes almost never carry valid chunk checksums, which stops every input at the
// first chunk; a copy with them recomputed reaches zlib and the chunk parser.
std::vector<uint8_t> withValidChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> png(data, data + size);
    for (size_t at = 8; at + 12 <= png.size();) {
        size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 |
                        size_t(png[at + 2]) << 8 | png[at + 3];
        if (length > png.size() - at - 12) {
            break;
        }
        uint32_t crc = uint32_t(crc32(0, png.data() + at + 4, uInt(length + 4)));
        for (int k = 0; k < 4; ++k) {
            png[at + 8 + length + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
        }
        at += 12 + length;
    }
    return png;
}

void check(const uint8_t* data, size_t size) {
    engine::Ptr<engine::Image> image = engine::PngCodec::decode(data, size, "fuzz input");
    std::optional<engine::PngSize> claimed = engine::PngCodec::readSize(data, size);
    if (!image) {
        return;
    }
    require(claimed && claimed->width == image->getWidth() &&
            claimed->height == image->getHeight());
    require(size_t(image->getWidth()) * image->getHeight() <= engine::Image::MAX_PIXELS);

    engine::PngDecodeOptions small;
    small.maxWidth = 1024;
    small.maxHeight = 768;
    small.fitWidth = 1 + data[size - 1] % 64;
    small.fitHeight = 1 + data[size - 2] % 64;
    engine::Ptr<engine::Image> fitted = engine::PngCodec::decode(data, size, "fuzz input", small);
    bool withinLimit = image->getWidth() <= 1024 && image->getHeight() <= 768;
    require(bool(fitted) == withinLimit);
    if (fitted) {
        require(samePixels(*fitted, *image->shrunk(small.fitWidth, small.fitHeight)));
    }

    std::vector<uint8_t> png = image->encodePng(true);
    engine::Ptr<engine::Image> again = engine::Image::createFromPngData(png.data(), png.size());
    require(again && samePixels(*again, *image));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogHook([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check(data, size);
    if (size >= 8) {
        std::vector<uint8_t> fixed = withValidChecksums(data, size);
        check(fixed.data(), fixed.size());
    }
    return 0;
}
