// libpng behind PngCodec's decoding (PngEncoder.cpp encodes). Errors leave libpng through
// longjmp, so every object with a destructor lives in the caller of the function that
// calls setjmp.
#include "engine/render/PngCodec.h"

#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ImageShrinker.h"
#include "engine/render/Premultiply.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <png.h>
#include <zlib.h>

namespace engine {
namespace {

// No chunk the decoder keeps is anywhere near this; larger ones are refused unread.
constexpr png_alloc_size_t MAX_CHUNK_BYTES = 1 << 20;
constexpr png_uint_32 MAX_CACHED_CHUNKS = 64;

struct ErrorState {
    char message[160] = "unknown error";
};

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings concern chunks the decoder discards anyway.
void onWarning(png_structp, png_const_charp) {}

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void readBytes(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (reader->size - reader->position < count) {
        png_error(png, "file is truncated");
    }
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

void premultiplyPixels(uint8_t* p, size_t bytes) {
    for (size_t i = 0; i < bytes; i += 4) {
        unsigned a = p[i + 3];
        if (a != 255) {
            p[i] = premultiplyChannel(p[i], a);
            p[i + 1] = premultiplyChannel(p[i + 1], a);
            p[i + 2] = premultiplyChannel(p[i + 2], a);
        }
    }
}

int limitOrLargest(int limit) {
    return limit > 0 ? std::min(limit, Image::MAX_DIMENSION) : Image::MAX_DIMENSION;
}

struct Decoded {
    Ptr<Image> image;
    std::vector<png_bytep> rows;
    // Shrinking while reading: one source row at a time into the smaller image.
    std::vector<uint8_t> row;
    std::unique_ptr<ImageShrinker> shrinker;
    // An interlaced picture is complete only after its last pass: read whole, then shrunk.
    int fitWidth = 0;
    int fitHeight = 0;
};

bool readPng(png_structp png, png_infop info, const PngDecodeOptions& options, Decoded& out) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    const int maxWidth = limitOrLargest(options.maxWidth);
    const int maxHeight = limitOrLargest(options.maxHeight);
    png_set_user_limits(png, Image::MAX_DIMENSION, Image::MAX_DIMENSION);
    png_set_chunk_malloc_max(png, MAX_CHUNK_BYTES);
    png_set_chunk_cache_max(png, MAX_CACHED_CHUNKS);
    // Every ancillary chunk is skipped (iCCP and text chunks can be decompression
    // bombs); only IHDR, PLTE, tRNS, IDAT and IEND are read.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (size_t(width) * height > Image::MAX_PIXELS) {
        png_error(png, "image has too many pixels");
    }
    // Nothing has been allocated for the pixels yet.
    if (width > png_uint_32(maxWidth) || height > png_uint_32(maxHeight)) {
        char message[96];
        std::snprintf(message, sizeof message, "%u x %u is larger than the limit of %d x %d",
                      unsigned(width), unsigned(height), maxWidth, maxHeight);
        png_error(png, message);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        png_error(png, "unexpected row layout after conversion");
    }

    const int fitWidth = options.fitWidth > 0 ? std::min(options.fitWidth, int(width)) : int(width);
    const int fitHeight =
        options.fitHeight > 0 ? std::min(options.fitHeight, int(height)) : int(height);
    const bool shrink = fitWidth < int(width) || fitHeight < int(height);
    if (shrink && interlace == PNG_INTERLACE_NONE) {
        out.image = Image::create(fitWidth, fitHeight);
        if (!out.image) {
            png_error(png, "invalid size");
        }
        out.row.resize(size_t(width) * 4);
        out.shrinker = std::make_unique<ImageShrinker>(int(width), int(height), *out.image);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, out.row.data(), nullptr);
            premultiplyPixels(out.row.data(), out.row.size());
            out.shrinker->addRow(out.row.data());
        }
    } else {
        out.image = Image::create(int(width), int(height));
        if (!out.image) {
            png_error(png, "invalid size");
        }
        out.rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            out.rows[y] = out.image->row(int(y));
        }
        png_read_image(png, out.rows.data());
        premultiplyPixels(out.image->getData(), out.image->getDataSize());
        if (shrink) {
            out.fitWidth = fitWidth;
            out.fitHeight = fitHeight;
        }
    }
    // Reads up to IEND, so a file cut after its pixels is still refused.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

Ptr<Image> PngCodec::decode(const uint8_t* data, size_t size, const std::string& what,
                            const PngDecodeOptions& options) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        log("Image: cannot decode %s: not a PNG file", what.c_str());
        return nullptr;
    }
    // libpng lets unknown chunks come before the header; a PNG must begin with it, and
    // then the size the header probe reads is the size decoded.
    if (!readSize(data, size)) {
        log("Image: cannot decode %s: it does not begin with a valid header chunk", what.c_str());
        return nullptr;
    }
    ErrorState error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        log("Image: cannot decode %s: out of memory", what.c_str());
        return nullptr;
    }
    Reader reader{data, size, 0};
    png_set_read_fn(png, &reader, readBytes);
    Decoded decoded;
    bool ok = readPng(png, info, options, decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        log("Image: cannot decode %s: %s", what.c_str(), error.message);
        return nullptr;
    }
    if (decoded.fitWidth > 0) {
        return decoded.image->shrunk(decoded.fitWidth, decoded.fitHeight);
    }
    return decoded.image;
}

size_t PngCodec::largestFileFor(int width, int height) {
    return 2 * (size_t(width) * 4 + 1) * size_t(height) + (size_t(1) << 20);
}

std::optional<PngSize> PngCodec::readSize(const uint8_t* data, size_t size) {
    // Signature, then the header chunk: length 13, "IHDR", width, height, five bytes, CRC.
    if (size < HEADER_BYTES || png_sig_cmp(data, 0, 8) != 0 ||
        std::memcmp(data + 8, "\0\0\0\x0dIHDR", 8) != 0) {
        return std::nullopt;
    }
    auto be32 = [](const uint8_t* p) {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    if (uint32_t(crc32(0, data + 12, 17)) != be32(data + 29)) {
        return std::nullopt;
    }
    uint32_t width = be32(data + 16), height = be32(data + 20);
    if (width == 0 || height == 0 || width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) {
        return std::nullopt;
    }
    return PngSize{int(width), int(height)};
}

} // namespace engine
