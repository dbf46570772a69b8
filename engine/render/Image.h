// Pixels in memory: premultiplied RGBA8, rows top-down. PNG files hold straight alpha;
// conversion happens only when decoding and encoding.
#pragma once

#include "engine/core/Ref.h"
#include "engine/render/PngCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image : public Ref {
public:
    // Largest width or height a decoded file may claim.
    static constexpr int MAX_DIMENSION = 8192;
    // Largest number of pixels a decoded file may hold (64 MB of RGBA8), so that a
    // header claiming the largest width and height cannot take a quarter of a gigabyte.
    static constexpr size_t MAX_PIXELS = size_t(4096) * 4096;

    // Transparent black; empty (and a log line) unless both sides are 1..MAX_DIMENSION.
    static Ptr<Image> create(int width, int height);
    // A copy of height rows of width pixels, the first at top and each next one stride
    // bytes on (a negative stride reads bottom-up rows upright). The pixels are copied
    // once, never cleared first. Empty (and a log line) on a size create refuses.
    static Ptr<Image> createFromRows(int width, int height, const uint8_t* top, ptrdiff_t stride);
    // Decodes a PNG file found through the search paths; empty (and a log line) when
    // the file is missing, corrupt, truncated or too large. With both limits of the
    // options set, a file longer than such a picture can need is not read at all.
    static Ptr<Image> createFromFile(const std::string& nameOrPath,
                                     const PngDecodeOptions& options = {});
    static Ptr<Image> createFromPngData(const uint8_t* data, size_t size);
    // The size a PNG file claims, read from its first bytes only; empty (and a log line)
    // when the file is missing or does not begin as a PNG.
    static std::optional<PngSize> readPngSize(const std::string& nameOrPath);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    uint8_t* getData() { return pixels_.data(); }
    const uint8_t* getData() const { return pixels_.data(); }
    size_t getDataSize() const { return pixels_.size(); }
    uint8_t* row(int y) { return pixels_.data() + size_t(y) * width_ * 4; }
    const uint8_t* row(int y) const { return pixels_.data() + size_t(y) * width_ * 4; }

    // Turns the picture upside down in place (bottom-up rows to top-down and back).
    void flipRows();
    // A copy box-filtered down to at most width x height (each side on its own); a side
    // already within its limit keeps its size.
    Ptr<Image> shrunk(int width, int height) const;
    // PNG bytes (straight alpha; without alpha the colour is unpremultiplied and alpha
    // dropped), with the fast settings of PngCodec. Empty on failure.
    std::vector<uint8_t> encodePng(bool withAlpha) const;
    // Encodes and writes atomically; false and a log line on failure.
    bool saveToFile(const std::string& path, bool withAlpha) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace engine
