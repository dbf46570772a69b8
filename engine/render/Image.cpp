// Image construction, row flipping and the file side of PNG loading and saving.
#include "engine/render/Image.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageShrinker.h"
#include "engine/render/PngCodec.h"

#include <algorithm>

namespace engine {

namespace {

// Creates images from blank pixels, raw rows or PNG input, and flips, shrinks and saves them.
// create and createFromRows check the size before allocating, and their log lines come from the
// shared check. PNG work goes to PngCodec, with FileUtils supplying and storing the bytes, so the
// code here mainly decides how much to read and what counts as failure. Failures come back as an
// empty result or false.
bool validSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::MAX_DIMENSION ||
        height > Image::MAX_DIMENSION) {
        log("Image: invalid size %d x %d", width, height);
        return false;
    }
    return true;
}

} // namespace

Ptr<Image> Image::create(int width, int height) {
    if (!validSize(width, height)) {
        return nullptr;
    }
    Ptr<Image> image(new Image());
    image->width_ = width;
    image->height_ = height;
    image->pixels_.assign(size_t(width) * height * 4, 0);
    return image;
}

Ptr<Image> Image::createFromRows(int width, int height, const uint8_t* top, ptrdiff_t stride) {
    if (!validSize(width, height)) {
        return nullptr;
    }
    Ptr<Image> image(new Image());
    image->width_ = width;
    image->height_ = height;
    size_t rowBytes = size_t(width) * 4;
    // Rows packed without gaps and already top-down form one block, so a single copy takes them
    // all.
    if (stride == ptrdiff_t(rowBytes)) {
        image->pixels_.assign(top, top + rowBytes * height);
        return image;
    }
    // Inserting into reserved room copies without the clearing a resize would do.
    image->pixels_.reserve(rowBytes * height);
    for (int y = 0; y < height; ++y, top += stride) {
        image->pixels_.insert(image->pixels_.end(), top, top + rowBytes);
    }
    return image;
}

Ptr<Image> Image::createFromFile(const std::string& nameOrPath, const PngDecodeOptions& options) {
    // Both limits must be positive to bound the file size; with only one set the read uses
    // NO_LIMIT, though decode still receives the options.
    const bool limited = options.maxWidth > 0 && options.maxHeight > 0;
    auto data = FileUtils::getInstance().getDataFromFile(
        nameOrPath, limited ? PngCodec::largestFileFor(options.maxWidth, options.maxHeight)
                            : FileUtils::NO_LIMIT);
    if (!data) {
        log("Image: cannot read %s", nameOrPath.c_str());
        return nullptr;
    }
    return PngCodec::decode(data->data(), data->size(), nameOrPath, options);
}

std::optional<PngSize> Image::readPngSize(const std::string& nameOrPath) {
    auto head = FileUtils::getInstance().getFileHead(nameOrPath, PngCodec::HEADER_BYTES);
    std::optional<PngSize> size =
        head ? PngCodec::readSize(head->data(), head->size()) : std::nullopt;
    // This line is logged only when bytes were read but hold no PNG size; a failed read passes
    // through without it.
    if (head && !size) {
        log("Image: %s does not begin as a PNG file", nameOrPath.c_str());
    }
    return size;
}

Ptr<Image> Image::createFromPngData(const uint8_t* data, size_t size) {
    return PngCodec::decode(data, size, "PNG data");
}

void Image::flipRows() {
    // With an odd height the two indices meet at the middle row, which stays where it is.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(row(top), row(top) + size_t(width_) * 4, row(bottom));
    }
}

Ptr<Image> Image::shrunk(int width, int height) const {
    // Clamping keeps the target no larger than the source, as ImageShrinker requires. The sides
    // are independent, so the proportions may change: a 100 x 50 image asked for 40 x 80 becomes
    // 40 x 50.
    Ptr<Image> out = create(std::clamp(width, 1, width_), std::clamp(height, 1, height_));
    if (out) {
        ImageShrinker shrinker(width_, height_, *out);
        // Every source row must be fed, because the shrinker writes its last target row only when
        // the final source row arrives.
        for (int y = 0; y < height_; ++y) {
            shrinker.addRow(row(y));
        }
    }
    return out;
}

std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
    return PngCodec::encode(*this, withAlpha);
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    std::vector<uint8_t> png = encodePng(withAlpha);
    // Empty bytes mean that encoding failed; returning here keeps an empty file from being written
    // to path.
    if (png.empty()) {
        log("Image: not saved to %s: encoding failed", path.c_str());
        return false;
    }
    return FileUtils::writeFileAtomically(path, png.data(), png.size());
}

} // namespace engine
