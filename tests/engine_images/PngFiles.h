// PNG files of any colour type written with libpng, and chunk surgery for corrupt ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PngLayout {
    int width = 0;
    int height = 0;
    int colorType = 0; // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    // Rows packed as the file stores them (sub-byte samples high bits first, 16-bit
    // samples big-endian), each row padded to whole bytes.
    std::vector<uint8_t> rows;
    std::vector<uint8_t> palette;      // RGB triples
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette
    bool transparentColor = false;     // tRNS of grey or RGB images
    uint16_t transparent[3] = {0, 0, 0};
};

std::vector<uint8_t> writePng(const PngLayout& layout);

// Offset of the length field of the first chunk of that type; npos when absent.
size_t findChunk(const std::vector<uint8_t>& png, const std::string& type);
uint32_t chunkLength(const std::vector<uint8_t>& png, size_t chunk);
// Recomputes the CRC of a chunk after its data was edited.
void fixCrc(std::vector<uint8_t>& png, size_t chunk);
void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

} // namespace test
