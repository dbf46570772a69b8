// One TrueType/OpenType font file opened through FreeType, shared by every label that
// uses it: glyph look-up, layout metrics in points and glyph rasterisation in pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace engine {

class FontFace {
public:
    // Opened once per file and kept for the life of the process. Null (and a log line)
    // when the file is missing or not a scalable font.
    static FontFace* get(const std::string& fontFile);

    const std::string& getPath() const { return path_; }
    // 0 (the font's "missing glyph") when the font has no glyph for the code point.
    uint32_t glyphIndex(char32_t codePoint) const;

    // Metrics for an em of `size` units, unhinted so that layout in points does not
    // depend on the density text is rasterised at.
    struct LineMetrics {
        float ascender = 0;   // above the baseline
        float descender = 0;  // below the baseline, positive
        float lineHeight = 0; // baseline to baseline
    };
    LineMetrics lineMetrics(float size) const;
    float advance(uint32_t glyph, float size) const;
    // Added to the advance between the two glyphs; 0 for fonts without kerning.
    float kerning(uint32_t left, uint32_t right, float size) const;

    // Coverage of one glyph at an em of `pixelSize` pixels, rows top-down.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0; // pen origin to the leftmost column
        int top = 0;  // baseline to the top row, up
        std::vector<uint8_t> coverage;
    };
    bool render(uint32_t glyph, float pixelSize, Bitmap& out);

    ~FontFace();

private:
    FontFace(std::string path, std::vector<uint8_t> data, FT_FaceRec_* face);
    float fontUnitsToSize(long units, float size) const;

    std::string path_;
    std::vector<uint8_t> data_; // FreeType reads the face from this buffer
    FT_FaceRec_* face_;
    long pixelSize64_ = 0; // size the face is set to, in 1/64 pixel
};

} // namespace engine
