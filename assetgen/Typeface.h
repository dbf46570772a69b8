// A font read with FreeType whose glyph outlines become cairo paths: unhinted, placed
// exactly, and safe to use from several drawing threads at once.
#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace assetgen {

class Typeface {
public:
    struct Bounds {
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    // A glyph in font units, y up.
    struct Outline {
        enum class Op { Move, Line, Cubic, Close };
        struct Step {
            Op op;
            double x[3];
            double y[3];
        };
        std::vector<Step> steps;
        Bounds bounds;
        double advance = 0;
    };

    explicit Typeface(const std::string& path);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    bool isLoaded() const { return face_ != nullptr; }
    const std::string& path() const { return path_; }
    double unitsPerEm() const;

    // 0 when the font has no glyph for it.
    unsigned glyphForChar(char32_t c) const;
    unsigned glyphForName(const std::string& name) const;
    const Outline& outline(unsigned glyph) const;

    // Adds the glyph to the current path with its origin at (x, baseline); `scale` is
    // points per font unit.
    void appendGlyph(cairo_t* cr, unsigned glyph, double x, double baseline, double scale) const;
    // Adds a line of text (no wrapping) at font size `size` points; returns its advance.
    double appendText(cairo_t* cr, std::u32string_view text, double x, double baseline,
                      double size) const;
    double textWidth(std::u32string_view text, double size) const;
    // Ink bounds of a line of text at (0, 0), in points, y down.
    Bounds textInk(std::u32string_view text, double size) const;

private:
    std::string path_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    mutable std::mutex mutex_;
    mutable std::unordered_map<unsigned, Outline> outlines_;
};

} // namespace assetgen
