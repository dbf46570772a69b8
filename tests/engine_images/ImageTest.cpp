/*
 * Checks the image class and the PNG code below it. Images hold premultiplied RGBA8, PNG files
 * straight colour, so most tests pass through the conversion between the two, whose exactness is
 * tested first. Encoded files are read back by the engine and by two other decoders; files the
 * encoder does not write, with other colour types, depths and interlacing, are built by hand
 * together with the pixels expected from them. Damaged files must give no image and one log line.
 * The last tests cover row order, size limits and shrinking.
 */
#include "engine/render/Image.h"

#include "PngFiles.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Premultiply.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <random>
#include <spng.h>

using namespace engine;

namespace {

// Premultiplied pixels covering opaque, clear and many partial alphas, with colour
// values up to the alpha (the only valid premultiplied ones).
Ptr<Image> variedImage(int w, int h) {
    Ptr<Image> image = Image::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->row(y) + x * 4;
            // Pixel (2, 0) gets alpha 74 and the colours 26, 52 and 3. The first two columns are
            // then forced, so that every row has an opaque and a clear pixel whatever the formula
            // gives.
            unsigned a = (x * 37 + y * 11) % 256;
            if (x == 0) {
                a = 255;
            } else if (x == 1) {
                a = 0;
            }
            for (int c = 0; c < 3; ++c) {
                // The remainder by a + 1 keeps each colour at or below its alpha. A larger value
                // could not survive a round trip, since it is clamped when the alpha is divided
                // out.
                p[c] = uint8_t(a == 0 ? 0 : (x * 13 + y * 7 + c * 101) % (a + 1));
            }
            p[3] = uint8_t(a);
        }
    }
    return image;
}

// Copies the bytes into a vector, so that two images are compared by content and size with a
// single check.
std::vector<uint8_t> pixels(const Image& image) {
    return {image.getData(), image.getData() + image.getDataSize()};
}

} // namespace

// This direction is what saving and loading needs: the file stores the unpremultiplied value, and
// loading must restore the one that was in memory. The other direction loses detail at low alpha:
// a straight 100 at alpha 1 becomes 0 and stays 0. The inner loop stops at a because a valid
// colour does not exceed its alpha.
TEST(Premultiply, StraightAndBackIsTheIdentityForEveryValidPair) {
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c <= a; ++c) {
            ASSERT_EQ(premultiplyChannel(unpremultiplyChannel(c, a), a), c) << c << "/" << a;
        }
    }
}

// The exact results are 64 * 255 / 128 = 127.5, which goes up to 128, and 200 * 255 / 100 = 510,
// which does not fit a byte and ends at 255.
TEST(Premultiply, RoundsToNearest) {
    EXPECT_EQ(premultiplyChannel(255, 128), 128);
    EXPECT_EQ(premultiplyChannel(1, 128), 1); // 0.502 rounds up
    EXPECT_EQ(premultiplyChannel(1, 127), 0); // 0.498 rounds down
    EXPECT_EQ(unpremultiplyChannel(64, 128), 128);
    EXPECT_EQ(unpremultiplyChannel(200, 100), 255); // invalid input clamps
}

// Compression level and row filters may change the file's size but not one pixel, so each
// combination is held to the same bytes.
TEST(PngRoundTrip, PremultipliedPixelsComeBackUnchanged) {
    Ptr<Image> image = variedImage(61, 23);
    for (PngEncodeOptions options :
         {PngEncodeOptions{}, PngEncodeOptions{9, PngEncodeOptions::ALL},
          PngEncodeOptions{1, PngEncodeOptions::NONE}, PngEncodeOptions{1, PngEncodeOptions::SUB},
          PngEncodeOptions{1, PngEncodeOptions::AVERAGE},
          PngEncodeOptions{1, PngEncodeOptions::PAETH}}) {
        std::vector<uint8_t> png = PngCodec::encode(*image, true, options);
        ASSERT_FALSE(png.empty());
        Ptr<Image> back = Image::createFromPngData(png.data(), png.size());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getWidth(), 61);
        EXPECT_EQ(back->getHeight(), 23);
        EXPECT_EQ(pixels(*back), pixels(*image))
            << "level " << options.level << ", filters " << options.filters;
    }
}

// What a decoder should give for the image: straight RGBA8, opaque without alpha.
std::vector<uint8_t> straightPixels(const Image& image, bool withAlpha) {
    std::vector<uint8_t> out(image.getData(), image.getData() + image.getDataSize());
    for (size_t i = 0; i < out.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            out[i + c] = unpremultiplyChannel(out[i + c], out[i + 3]);
        }
        // Alpha has to be replaced last, because the loop above divides the colours by the value
        // it still holds.
        out[i + 3] = withAlpha ? out[i + 3] : 255;
    }
    return out;
}

// Decodes with libpng's simplified interface. Any failure returns an empty vector, which cannot
// equal the expected pixels, so the caller needs no separate check.
std::vector<uint8_t> decodedByLibpng(const std::vector<uint8_t>& png) {
    png_image file{};
    file.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&file, png.data(), png.size())) {
        return {};
    }
    // Set after the header is read, since reading it fills in the file's own format. The buffer
    // size below is worked out from this field, and a file without alpha comes out with alpha 255.
    file.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(file));
    if (!png_image_finish_read(&file, nullptr, out.data(), 0, nullptr)) {
        return {};
    }
    return out;
}

// Does the same with libspng. Failures also end in an empty vector, and every path reaches the
// call that frees the context.
std::vector<uint8_t> decodedBySpng(const std::vector<uint8_t>& png) {
    spng_ctx* ctx = spng_ctx_new(0);
    // Checksums are verified, not merely skipped over.
    spng_set_crc_action(ctx, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    std::vector<uint8_t> out;
    size_t size = 0;
    if (spng_set_png_buffer(ctx, png.data(), png.size()) == 0 &&
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
        out.resize(size);
        if (spng_decode_image(ctx, out.data(), size, SPNG_FMT_RGBA8, 0) != 0) {
            out.clear();
        }
    }
    spng_ctx_free(ctx);
    return out;
}

// Reading back with the engine alone could hide an error that its encoder and decoder share. The
// other decoders return straight colour, so they are compared with the unpremultiplied pixels.
TEST(PngRoundTrip, WrittenFilesReadTheSameInIndependentDecoders) {
    Ptr<Image> image = variedImage(61, 23);
    for (bool withAlpha : {true, false}) {
        for (unsigned filters : {unsigned(PngEncodeOptions::UP), unsigned(PngEncodeOptions::ALL)}) {
            std::vector<uint8_t> png = PngCodec::encode(*image, withAlpha, {1, filters});
            std::vector<uint8_t> expected = straightPixels(*image, withAlpha);
            EXPECT_EQ(decodedByLibpng(png), expected)
                << "alpha " << withAlpha << ", filters " << filters;
            EXPECT_EQ(decodedBySpng(png), expected)
                << "alpha " << withAlpha << ", filters " << filters;
        }
    }
}

// The first pixel's 100 and 50 at alpha 200 are 127.5 and 63.75 when straight, stored as 128 and
// 64. A clear pixel has no colour to recover and becomes opaque black. On loading, alpha 255
// leaves the values as they are.
TEST(PngRoundTrip, WithoutAlphaKeepsTheStraightColourOpaque) {
    Ptr<Image> image = Image::create(3, 1);
    const uint8_t premultiplied[] = {100, 50, 0, 200, 0, 0, 0, 0, 10, 20, 30, 255};
    std::copy(std::begin(premultiplied), std::end(premultiplied), image->getData());
    std::vector<uint8_t> png = image->encodePng(false);
    Ptr<Image> back = Image::createFromPngData(png.data(), png.size());
    ASSERT_TRUE(back);
    const std::vector<uint8_t> expected = {128, 64, 0, 255, 0, 0, 0, 255, 10, 20, 30, 255};
    EXPECT_EQ(pixels(*back), expected);
}

// --- other colour types ---------------------------------------------------------------

namespace {

// One kind of file to build. With a palette, transparency gives the first entries an alpha of
// their own; for the other types it names one colour that counts as clear.
struct ColourCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool transparency; // tRNS chunk
};

// One sample value per channel and pixel, in 0..(2^depth - 1).
unsigned sample(int pixel, int channel, int depth) {
    // Pixel 3, channel 1 gives 3 * 43 + 53 = 182 at 8 bits and 182 % 16 = 6 at 4 bits. The step
    // per pixel is odd for each channel, so the values run through the whole range before one
    // repeats.
    unsigned max = (1u << depth) - 1;
    return unsigned(pixel * (29 + channel * 14) + channel * 53) % (max + 1);
}

// The scaling is exact: at 1, 2, 4 and 8 bits the factor is 255, 85, 17 and 1, so a 2-bit 2
// becomes 170. No rounding rule can make a decoder differ from it.
unsigned toEight(unsigned value, int depth) {
    if (depth == 16) {
        return value / 257;
    }
    return value * 255 / ((1u << depth) - 1);
}

// Writes the case's file and the straight RGBA8 pixels a decoder must produce.
void makeCase(const ColourCase& c, int w, int h, test::PngLayout& layout,
              std::vector<uint8_t>& straight) {
    // The file and its expected pixels are computed side by side from the same samples, so the
    // expectation does not depend on any decoder. The caller passes in an empty layout and an
    // empty vector, as palette and pixels are appended.
    layout.width = w;
    layout.height = h;
    layout.colorType = c.colorType;
    layout.bitDepth = c.bitDepth;
    layout.interlaced = c.interlaced;
    int channels = 0;
    switch (c.colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        channels = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    default:
        channels = 4;
    }
    int depth = c.bitDepth;
    // 16-bit samples are multiples of 257 so that their 8-bit value is exact.
    int sampleDepth = depth == 16 ? 8 : depth;
    // Two entries at 1 bit, 16 at 4 and at 8 bits. The cap keeps the colour formulas below within
    // a byte: the last entry has 255 - 15 * 15 = 30 and 15 * 9 = 135.
    const int paletteSize = 1 << std::min(depth, 4);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize; ++i) {
            layout.palette.insert(layout.palette.end(),
                                  {uint8_t(i * 70 % 256), uint8_t(255 - i * 15), uint8_t(i * 9)});
        }
        if (c.transparency) {
            layout.paletteAlpha = {0, 64, 200}; // later entries are opaque
        }
    }
    // The clear colour is that of pixel 0, so at least that pixel matches it: 0 for grey, (0, 53,
    // 106) for RGB at 8 bits. At 16 bits it is widened like the samples, or it would match
    // nothing.
    if (c.transparency && c.colorType != PNG_COLOR_TYPE_PALETTE) {
        layout.transparentColor = true;
        for (int ch = 0; ch < 3; ++ch) {
            unsigned s = sample(0, ch, sampleDepth);
            layout.transparent[ch] = uint16_t(depth == 16 ? s * 257 : s);
        }
    }

    // Rows start on a whole byte, so the bits are rounded up: 13 pixels of 4 bits are 52 bits and
    // take 7 bytes. The bytes start at zero because samples smaller than a byte are put in with
    // OR.
    size_t rowBytes = (size_t(w) * channels * depth + 7) / 8;
    layout.rows.assign(rowBytes * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int i = y * w + x;
            unsigned values[4] = {};
            for (int ch = 0; ch < channels; ++ch) {
                values[ch] = sample(i, ch, sampleDepth);
                if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
                    // An 8-bit sample can reach 255, but the palette has 16 entries; an index past
                    // its end would make the file invalid.
                    values[ch] %= paletteSize;
                }
                unsigned stored = depth == 16 ? values[ch] * 257 : values[ch];
                size_t bit = size_t(x * channels + ch) * depth;
                uint8_t* row = layout.rows.data() + y * rowBytes;
                if (depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = uint8_t(stored >> 8);
                    row[bit / 8 + 1] = uint8_t(stored);
                } else {
                    // Samples fill a byte from its high end. At 2 bits, the second sample starts
                    // at bit 2 and is shifted left by 8 - 2 - 2 = 4; at 8 bits the shift is 0.
                    row[bit / 8] |= uint8_t(stored << (8 - depth - bit % 8));
                }
            }
            uint8_t rgba[4] = {0, 0, 0, 255};
            if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
                unsigned index = values[0];
                std::copy_n(layout.palette.begin() + index * 3, 3, rgba);
                // The alpha list may be shorter than the palette; indexes past its end keep the
                // 255 set above.
                if (index < layout.paletteAlpha.size()) {
                    rgba[3] = layout.paletteAlpha[index];
                }
            } else {
                bool grey = channels <= 2;
                for (int ch = 0; ch < 3; ++ch) {
                    rgba[ch] = uint8_t(toEight(values[grey ? 0 : ch], sampleDepth));
                }
                if (channels == 2 || channels == 4) {
                    rgba[3] = uint8_t(toEight(values[channels - 1], sampleDepth));
                }
                // A pixel is clear only when all its channels equal the key; a grey file has a
                // single channel to compare. In the keyed cases here the samples do not repeat
                // within 117 pixels, so pixel 0 alone is clear.
                bool keyed = true;
                for (int ch = 0; ch < (grey ? 1 : 3); ++ch) {
                    keyed = keyed && values[ch] == sample(0, ch, sampleDepth);
                }
                if (layout.transparentColor && keyed) {
                    rgba[3] = 0;
                }
            }
            straight.insert(straight.end(), rgba, rgba + 4);
        }
    }
}

// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes. It has to stay in the namespace of the type.
void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourTypes : public ::testing::TestWithParam<ColourCase> {};

} // namespace

// A width of 13 leaves the last byte of a row partly filled at 1, 2 and 4 bits, which catches a
// decoder that reads the padding as pixels. The expected colours are premultiplied here, as the
// hand-made ones are straight.
TEST_P(ColourTypes, DecodeToPremultipliedRgba8) {
    test::PngLayout layout;
    std::vector<uint8_t> straight;
    makeCase(GetParam(), 13, 9, layout, straight);
    std::vector<uint8_t> png = test::writePng(layout);
    Ptr<Image> image = Image::createFromPngData(png.data(), png.size());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 13);
    ASSERT_EQ(image->getHeight(), 9);
    for (size_t i = 0; i < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        const uint8_t expected[4] = {premultiplyChannel(straight[i], a),
                                     premultiplyChannel(straight[i + 1], a),
                                     premultiplyChannel(straight[i + 2], a), uint8_t(a)};
        const uint8_t* got = image->getData() + i;
        ASSERT_TRUE(std::equal(expected, expected + 4, got))
            << "pixel " << i / 4 << ": got " << int(got[0]) << "," << int(got[1]) << ","
            << int(got[2]) << "," << int(got[3]) << " expected " << int(expected[0]) << ","
            << int(expected[1]) << "," << int(expected[2]) << "," << int(expected[3]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Png, ColourTypes,
    ::testing::Values(ColourCase{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
                      ColourCase{"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false},
                      ColourCase{"grey4Interlaced", PNG_COLOR_TYPE_GRAY, 4, true, false},
                      ColourCase{"grey8Keyed", PNG_COLOR_TYPE_GRAY, 8, false, true},
                      ColourCase{"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
                      ColourCase{"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
                      ColourCase{"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, false},
                      ColourCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
                      ColourCase{"rgb8Keyed", PNG_COLOR_TYPE_RGB, 8, false, true},
                      ColourCase{"rgb16Keyed", PNG_COLOR_TYPE_RGB, 16, false, true},
                      ColourCase{"rgba8Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false},
                      ColourCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
                      ColourCase{"palette1", PNG_COLOR_TYPE_PALETTE, 1, false, false},
                      ColourCase{"palette4Transparent", PNG_COLOR_TYPE_PALETTE, 4, false, true},
                      ColourCase{"palette8TransparentInterlaced", PNG_COLOR_TYPE_PALETTE, 8, true,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hostile files --------------------------------------------------------------------

namespace {

std::vector<uint8_t> validPng() {
    Ptr<Image> image = variedImage(40, 30);
    return image->encodePng(true);
}

// Width and height are the first two fields of the header's data, which begins 8 bytes into the
// chunk, after length and type. The checksum is renewed so that the size is what the decoder has
// to object to, not a broken CRC.
void setSize(std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
    size_t ihdr = test::findChunk(png, "IHDR");
    test::putBigEndian(png, ihdr + 8, w);
    test::putBigEndian(png, ihdr + 12, h);
    test::fixCrc(png, ihdr);
}

// The bytes come from a function, so each file is built when its test runs and not while the table
// is set up.
struct CorruptCase {
    const char* name;
    std::vector<uint8_t> (*make)();
};

// Each entry starts from a file that decodes and spoils one thing. Where the fault lies behind the
// checksum, in the size, the chunk order or the compressed data, the CRC is made right again;
// otherwise the checksum test would refuse the file first and the deeper check would go untested.
const CorruptCase corruptCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }},
    {"NotAPng",
     [] {
         std::string text = "GIF89a, or rather a note that is no picture at all";
         return std::vector<uint8_t>(text.begin(), text.end());
     }},
    {"TruncatedInPixels",
     [] {
         auto png = validPng();
         png.resize(png.size() / 2);
         return png;
     }},
    {"TruncatedBeforeEnd",
     [] {
         auto png = validPng();
         png.erase(png.end() - 12, png.end()); // the IEND chunk
         return png;
     }},
    {"BadCrcInPixels",
     [] {
         auto png = validPng();
         size_t idat = test::findChunk(png, "IDAT");
         // Flips a bit in the middle of the compressed data and leaves the stored CRC as it was.
         png[idat + 8 + test::chunkLength(png, idat) / 2] ^= 0x40;
         return png;
     }},
    {"BadCrcAfterIntactPixels",
     [] {
         auto png = validPng();
         size_t idat = test::findChunk(png, "IDAT");
         // The byte just past the data is the first of the CRC itself, so all pixels decode and
         // only the checksum disagrees.
         png[idat + 8 + test::chunkLength(png, idat)] ^= 0x01;
         return png;
     }},
    {"CorruptPixelsWithValidCrc",
     [] {
         auto png = validPng();
         size_t idat = test::findChunk(png, "IDAT");
         // Begins at 2 to leave the two-byte zlib header whole, so the damage falls in the
         // compressed stream behind it.
         for (size_t i = 2; i < test::chunkLength(png, idat); i += 5) {
             png[idat + 8 + i] ^= 0x5A;
         }
         test::fixCrc(png, idat);
         return png;
     }},
    {"HeaderClaims100000x100000",
     [] {
         auto png = validPng();
         setSize(png, 100000, 100000);
         return png;
     }},
    {"HeaderClaimsTooManyPixels",
     [] {
         auto png = validPng();
         // 8192 x 8192 is about 67 million pixels, or 256 MiB as RGBA8, although neither side
         // looks extreme by itself.
         setSize(png, 8192, 8192);
         return png;
     }},
    {"HeaderClaimsZeroWidth",
     [] {
         auto png = validPng();
         setSize(png, 0, 30);
         return png;
     }},
    {"ChunkBeforeTheHeader",
     [] {
         auto png = validPng();
         const uint8_t chunk[12] = {0, 0, 0, 0, 'g', 'A', 'd', 'M', 0x6a, 0x4c, 0x48, 0x1e};
         // Goes in right behind the 8-byte signature, where the header has to stand. The CRC is
         // computed afresh, so the chunk's place is at fault and not its checksum.
         png.insert(png.begin() + 8, chunk, chunk + 12);
         test::fixCrc(png, 8);
         return png;
     }},
    {"HeaderCrcBroken",
     [] {
         auto png = validPng();
         png[test::findChunk(png, "IHDR") + 8 + 3] ^= 1; // width changes, CRC does not
         return png;
     }},
};

void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.name;
}

class CorruptFiles : public ::testing::TestWithParam<CorruptCase> {};

} // namespace

// Guards the tests around it: if the undamaged file did not decode, every refusal below would pass
// without proving anything.
TEST(CorruptFilesBase, TheUnharmedFileDecodes) {
    auto png = validPng();
    EXPECT_TRUE(Image::createFromPngData(png.data(), png.size()));
}

// The capture starts after the file is made, so the count covers the decoding alone. Exactly one
// line is wanted: silence would hide the failure, and several would repeat it.
TEST_P(CorruptFiles, AreRejectedWithALogLine) {
    std::vector<uint8_t> png = GetParam().make();
    test::LogCapture log;
    EXPECT_FALSE(Image::createFromPngData(png.data(), png.size()));
    EXPECT_EQ(log.count("Image: cannot decode PNG data"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Png, CorruptFiles, ::testing::ValuesIn(corruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixed seed gives the same 400 files in every run, so a failure can be repeated. Damage may
// miss anything that matters, so a decoded image is allowed; what must hold is that its buffer
// matches its size.
TEST(CorruptFilesBase, RandomDamageNeverGivesAnInvalidImage) {
    const std::vector<uint8_t> original = validPng();
    std::mt19937 rng(1);
    test::LogCapture quiet;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> png = original;
        int flips = 1 + int(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            // Spares the 8-byte signature, without which the file would be refused at once. The
            // mask lies between 1 and 255, so each flip changes its byte.
            png[8 + rng() % (png.size() - 8)] ^= uint8_t(1 + rng() % 255);
        }
        if (round % 2 == 0) {
            // With the CRCs made right again the damage reaches zlib and libpng's parser.
            for (size_t at = 8;
                 at + 12 <= png.size() && at + 12 + test::chunkLength(png, at) <= png.size();
                 at += 12 + test::chunkLength(png, at)) {
                // Chunk lengths may be damaged too, so the loop condition first makes sure that a
                // length can be read and then that the whole chunk lies within the file; the walk
                // ends at the first one that does not.
                test::fixCrc(png, at);
            }
        }
        if (round % 3 == 0) {
            // Cuts the file to at least its signature and at most one byte less than it had. Every
            // sixth round has both its checksums renewed and its end cut off.
            png.resize(8 + rng() % (png.size() - 8));
        }
        Ptr<Image> image = Image::createFromPngData(png.data(), png.size());
        if (image) {
            EXPECT_EQ(image->getDataSize(), size_t(image->getWidth()) * image->getHeight() * 4);
        }
    }
}

TEST(PngAncillaryChunks, AreSkippedEvenWhenHuge) {
    // A private ancillary chunk far beyond the chunk allocation limit, before IDAT.
    auto png = validPng();
    size_t idat = test::findChunk(png, "IDAT");
    // The 12 extra bytes hold length, type and CRC around 4 MiB of data. In the type, the
    // lower-case first letter marks a chunk that a decoder may skip, the second a private one.
    std::vector<uint8_t> chunk(12 + (4 << 20), 0x11);
    test::putBigEndian(chunk, 0, 4 << 20);
    std::copy_n("zzZz", 4, chunk.begin() + 4);
    std::vector<uint8_t> withChunk(png.begin(), png.begin() + long(idat));
    withChunk.insert(withChunk.end(), chunk.begin(), chunk.end());
    // The new chunk now begins where IDAT used to, so that offset finds it; the CRC can be
    // computed only once the chunk is in place.
    test::fixCrc(withChunk, idat);
    withChunk.insert(withChunk.end(), png.begin() + long(idat), png.end());
    Ptr<Image> image = Image::createFromPngData(withChunk.data(), withChunk.size());
    ASSERT_TRUE(image);
    Ptr<Image> plain = Image::createFromPngData(png.data(), png.size());
    EXPECT_EQ(pixels(*image), pixels(*plain));
}

// --- rows -----------------------------------------------------------------------------

TEST(ImageRows, FlipReversesTheRowOrder) {
    // One row has nothing to swap, four swap in pairs, and five leave the middle row where it is.
    for (int h : {1, 4, 5}) {
        Ptr<Image> image = Image::create(2, h);
        for (int y = 0; y < h; ++y) {
            std::fill_n(image->row(y), 8, uint8_t(y));
        }
        image->flipRows();
        for (int y = 0; y < h; ++y) {
            EXPECT_EQ(image->row(y)[0], h - 1 - y) << "height " << h;
            // Byte 7 is the last of a two-pixel row, so a swap that moves only part of a row is
            // noticed.
            EXPECT_EQ(image->row(y)[7], h - 1 - y) << "height " << h;
        }
    }
}

TEST(ImageRows, CreateFromRowsCopiesEveryRowInTheStrideOrder) {
    // Three rows of two pixels, each row padded by one pixel; byte i of row r is r * 16 + i.
    std::vector<uint8_t> source(3 * 12);
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 12; ++i) {
            source[size_t(r * 12 + i)] = uint8_t(r * 16 + i);
        }
    }
    // The field firstRow is the source row the pointer starts at, and rows lists the source row
    // expected in each row of the image.
    struct Case {
        const char* what;
        int width, firstRow;
        ptrdiff_t stride;
        int rows[3];
    };
    // All three cases read the same 36 bytes. At width 3 the stride equals the row; at width 2 the
    // last 4 bytes of each row are padding and must be left out. The negative stride starts at the
    // last row and walks back, so the image's first byte is 2 * 16 = 32.
    const Case cases[] = {
        {"packed rows", 3, 0, 12, {0, 1, 2}},
        {"padded rows", 2, 0, 12, {0, 1, 2}},
        {"bottom-up rows", 2, 2, -12, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        Ptr<Image> image =
            Image::createFromRows(c.width, 3, source.data() + c.firstRow * 12, c.stride);
        ASSERT_TRUE(image) << c.what;
        ASSERT_EQ(image->getDataSize(), size_t(c.width) * 12) << c.what;
        for (int y = 0; y < 3; ++y) {
            for (int i = 0; i < c.width * 4; ++i) {
                EXPECT_EQ(image->row(y)[i], c.rows[y] * 16 + i) << c.what << ", row " << y;
            }
        }
    }
    test::LogCapture log;
    EXPECT_FALSE(Image::createFromRows(0, 3, source.data(), 12));
    EXPECT_EQ(log.count("Image: invalid size"), 1u);
}

// A refused size gives no image and one log line each. A new image starts with all bytes zero,
// which is transparent black.
TEST(ImageRows, CreateRefusesImpossibleSizes) {
    test::LogCapture log;
    EXPECT_FALSE(Image::create(0, 10));
    EXPECT_FALSE(Image::create(10, -1));
    EXPECT_FALSE(Image::create(Image::MAX_DIMENSION + 1, 1));
    EXPECT_EQ(log.count("Image: invalid size"), 3u);
    Ptr<Image> image = Image::create(3, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getDataSize(), 24u);
    EXPECT_TRUE(std::all_of(image->getData(), image->getData() + 24, [](uint8_t b) { return !b; }));
}

// --- sizes, limits and shrinking ------------------------------------------------------

TEST(PngSize, ComesFromTheHeaderAlone) {
    // A prefix of HEADER_BYTES is enough to learn the size, so a caller need not read the whole
    // file for it.
    std::vector<uint8_t> png = validPng();
    std::vector<uint8_t> head(png.begin(), png.begin() + PngCodec::HEADER_BYTES);
    std::optional<PngSize> size = PngCodec::readSize(head.data(), head.size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 40);
    EXPECT_EQ(size->height, 30);
    // A header may claim any size a PNG can hold; it is the decoder that refuses it.
    setSize(head, 100000, 7);
    size = PngCodec::readSize(head.data(), head.size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 100000);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Signature and header chunk take 8 + 25 = 33 bytes, so 32 are one too few.
    std::vector<Case> cases = {{"short", {png.begin(), png.begin() + 32}},
                               {"not a PNG", std::vector<uint8_t>(40, 'x')},
                               {"header CRC broken", png},
                               {"zero height", png},
                               {"chunk is not IHDR", png}};
    // Byte 16 is the first of the width, after the signature, the length and the type; its CRC
    // stays stale. The zero height gets a valid CRC, so the value itself must be refused. Byte 12
    // is the first letter of the chunk type.
    cases[2].bytes[16] ^= 1;
    setSize(cases[3].bytes, 40, 0);
    cases[4].bytes[12] = 'i';
    for (const Case& c : cases) {
        EXPECT_FALSE(PngCodec::readSize(c.bytes.data(), c.bytes.size())) << c.name;
    }
}

// The limits are inclusive and apply to each side separately: 40 x 30 passes at exactly that limit
// and fails when either side is one less. A limit of 0 means none.
TEST(PngLimits, APictureLargerThanTheLimitIsRefusedBeforeItsPixels) {
    std::vector<uint8_t> png = validPng(); // 40 x 30
    struct Case {
        int maxWidth, maxHeight;
        bool decodes;
    };
    const Case cases[] = {{40, 30, true}, {39, 30, false}, {40, 29, false}, {0, 0, true}};
    for (const Case& c : cases) {
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy or
        // spoil the check.
        test::LogCapture log;
        PngDecodeOptions options;
        options.maxWidth = c.maxWidth;
        options.maxHeight = c.maxHeight;
        Ptr<Image> image = PngCodec::decode(png.data(), png.size(), "slot", options);
        EXPECT_EQ(bool(image), c.decodes) << c.maxWidth << " x " << c.maxHeight;
        EXPECT_EQ(log.contains("40 x 30 is larger than the limit of"), !c.decodes);
    }
}

TEST(ImageShrink, EveryPixelIsTheMeanOfItsBlock) {
    // 5 x 3 into 2 x 2: columns {0,1,2} {3,4}, rows {0,1} {2}.
    Ptr<Image> image = Image::create(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // All four channels hold 10x + 100y, at most 240, so the value fits a byte and a mean
            // can be worked out from the coordinates.
            std::fill_n(image->row(y) + x * 4, 4, uint8_t(10 * x + 100 * y));
        }
    }
    Ptr<Image> small = image->shrunk(2, 2);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->getWidth(), 2);
    ASSERT_EQ(small->getHeight(), 2);
    // The first block has the mean column 1 and the mean row 0.5, so 10 + 50 = 60. The others give
    // 35 + 50 = 85, 10 + 200 = 210 and 35 + 200 = 235.
    const uint8_t expected[4] = {60, 85, 210, 235};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(small->getData()[i * 4], expected[i]) << "pixel " << i;
    }
    // A target larger than the picture does not enlarge it; the pixels come back as they were.
    Ptr<Image> same = image->shrunk(9, 9);
    EXPECT_EQ(same->getWidth(), 5);
    EXPECT_EQ(pixels(*same), pixels(*image));
}

// Shrinking while decoding must give the same bytes as decoding in full and shrinking afterwards.
// Interlaced files are tried as well, because their rows do not arrive finished from top to
// bottom.
TEST(PngFit, DecodingToSizeGivesTheShrunkPicture) {
    const Ptr<Image> image = variedImage(97, 61);
    for (bool interlaced : {false, true}) {
        test::PngLayout layout;
        layout.width = 97;
        layout.height = 61;
        layout.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        layout.interlaced = interlaced;
        for (size_t i = 0; i < image->getDataSize(); i += 4) {
            const uint8_t* p = image->getData() + i;
            // The file needs straight colour. Premultiplying on load restores the original values
            // exactly, so the expected picture can be made from the image in memory.
            layout.rows.insert(layout.rows.end(),
                               {unpremultiplyChannel(p[0], p[3]), unpremultiplyChannel(p[1], p[3]),
                                unpremultiplyChannel(p[2], p[3]), p[3]});
        }
        std::vector<uint8_t> png = test::writePng(layout);
        PngDecodeOptions options;
        options.fitWidth = 20;
        options.fitHeight = 70; // taller than the picture: that side keeps its size
        Ptr<Image> fitted = PngCodec::decode(png.data(), png.size(), "slot", options);
        ASSERT_TRUE(fitted) << interlaced;
        EXPECT_EQ(fitted->getWidth(), 20);
        EXPECT_EQ(fitted->getHeight(), 61);
        EXPECT_EQ(pixels(*fitted), pixels(*image->shrunk(20, 61))) << interlaced;
    }
}
