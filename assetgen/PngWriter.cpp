// PNG encoding with libpng: premultiplied ARGB32 rows are turned into straight RGBA.
#include "assetgen/PngWriter.h"

#include <cstdio>
#include <png.h>
#include <vector>

namespace assetgen {

namespace {

// Converts a canvas to straight RGBA one row at a time and streams it through libpng.
// toStraightRgba() undoes the premultiplication, while writePng() owns the file and the libpng
// structs and releases them on each way out.
void toStraightRgba(const uint32_t* src, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const uint32_t p = src[x];
        const uint32_t a = p >> 24;
        uint8_t* o = out + 4 * x;
        if (a == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
            // Rounded division by alpha: 64 under alpha 128 gives (64 * 255 + 64) / 128 = 128.
            // Alpha 0 has to be handled above, as it would divide by zero.
            o[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
        }
        o[3] = static_cast<uint8_t>(a);
    }
}

} // namespace

bool writePng(Canvas& canvas, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    const int width = canvas.pixelWidth();
    const int height = canvas.pixelHeight();
    // Constructed before setjmp, so a jump back from libpng leaves it alive and it is freed on
    // return.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    // With no error handler installed, libpng reports a failure in the calls below by jumping back
    // here with a non-zero result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, PNG_FILTER_SUB | PNG_FILTER_UP | PNG_FILTER_PAETH);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint32_t* pixels = canvas.pixels();
    const int stride = canvas.strideWords();
    for (int y = 0; y < height; ++y) {
        toStraightRgba(pixels + y * stride, width, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!closed) {
        std::fprintf(stderr, "assetgen: cannot finish %s\n", path.c_str());
    }
    return closed;
}

} // namespace assetgen
