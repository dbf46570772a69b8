// Resource tree access for the asset tests.
#include "assets/ResourceTree.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <png.h>
#include <sstream>

namespace test {

std::filesystem::path resourceRoot() {
    const char* root = std::getenv("TABRIO_RESOURCES");
    // The test for null is needed because a path cannot be built from a null pointer. A variable
    // set to an empty string gives an empty path too.
    return root ? std::filesystem::path(root) : std::filesystem::path();
}

const std::vector<ImageSetOrder>& imageSetOrders() {
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the entries. Larger sets fall back to smaller ones, never the reverse.
    static const std::vector<ImageSetOrder> orders{
        {"images-iphone", 320.0 / 768.0, {"images-iphone", "images"}},
        {"images-ipad", 1.0, {"images-ipad", "images-iphone", "images"}},
        {"images-ipadhd", 2.0, {"images-ipadhd", "images-ipad", "images-iphone", "images"}},
    };
    return orders;
}

std::optional<std::filesystem::path>
findImage(const std::filesystem::path& root, const ImageSetOrder& order, const std::string& name) {
    for (const std::string& dir : order.search) {
        const std::filesystem::path p = root / dir / name;
        // False for a missing path and for a directory, so the search moves on to the next one.
        if (std::filesystem::is_regular_file(p)) {
            return p;
        }
    }
    return std::nullopt;
}

std::optional<DecodedPng> readPng(const std::filesystem::path& path) {
    png_image image{};
    // libpng's simplified API requires a zeroed structure with the version filled in before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
        return std::nullopt;
    }
    // Must come after the header is read, which sets the format to the file's own, and before
    // PNG_IMAGE_SIZE, which depends on it. Pictures without alpha come out opaque.
    image.format = PNG_FORMAT_RGBA;
    DecodedPng out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> readText(const std::filesystem::path& path) {
    // Binary mode keeps each byte as stored, which the offsets and sizes in the sound test rely
    // on.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace test
