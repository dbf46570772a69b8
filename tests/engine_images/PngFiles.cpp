// libpng writer for test files of every colour type, and chunk-level helpers.
#include "PngFiles.h"

#include <png.h>
#include <stdexcept>
#include <zlib.h>

namespace test {
namespace {

// libpng calls this for each run of encoded bytes it produces. The io pointer is the vector that
// writePng registers through png_set_write_fn, so the file builds up in memory in stream order.
void append(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void noFlush(png_structp) {}

} // namespace

std::vector<uint8_t> writePng(const PngLayout& layout) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The null error callbacks leave libpng's default handler in place, which jumps back here on
    // an error. The second, nonzero return frees both structs and turns the failure into an
    // exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test file");
    }
    png_set_write_fn(png, &out, append, noFlush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // The bound drops an incomplete last triple: seven bytes give two colours, because i = 6 fails
    // 8 < 7.
    for (size_t i = 0; i + 2 < layout.palette.size(); i += 3) {
        palette.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(), int(layout.paletteAlpha.size()),
                     nullptr);
    }
    png_color_16 colour{};
    if (layout.transparentColor) {
        colour.gray = layout.transparent[0];
        colour.red = layout.transparent[0];
        colour.green = layout.transparent[1];
        colour.blue = layout.transparent[2];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // The stride comes from the data, so rows must hold exactly height rows of equal length: 12
    // bytes over 4 rows give 3 bytes each. Interlaced images use the same full rows, since
    // png_write_image makes the Adam7 passes itself.
    size_t rowBytes = layout.rows.size() / layout.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < layout.height; ++y) {
        rows.push_back(const_cast<png_bytep>(layout.rows.data() + y * rowBytes));
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

uint32_t chunkLength(const std::vector<uint8_t>& png, size_t chunk) {
    return uint32_t(png[chunk]) << 24 | uint32_t(png[chunk + 1]) << 16 |
           uint32_t(png[chunk + 2]) << 8 | png[chunk + 3];
}

size_t findChunk(const std::vector<uint8_t>& png, const std::string& type) {
    // The walk starts after the 8-byte signature. Each chunk adds 12 bytes to its data for length,
    // type and CRC, so an IHDR at 8 with 13 data bytes puts the next chunk at 33.
    for (size_t at = 8; at + 12 <= png.size(); at += 12 + chunkLength(png, at)) {
        if (std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8) == type) {
            return at;
        }
    }
    return std::string::npos;
}

void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    }
}

// The CRC covers the type and data but not the length field. For 13 data bytes at offset 8 it sums
// 17 bytes from offset 12 and is stored at 29. The stored length decides both, so set it before
// calling this.
void fixCrc(std::vector<uint8_t>& png, size_t chunk) {
    uint32_t length = chunkLength(png, chunk);
    uLong crc = crc32(0, png.data() + chunk + 4, length + 4);
    putBigEndian(png, chunk + 8 + length, uint32_t(crc));
}

} // namespace test
