// A node showing UTF-8 text in a TrueType/OpenType font: measured and laid out in
// points, wrapped and aligned in optional dimensions, drawn from the shared glyph atlas
// at the density of the surface it is drawn into. The node colour is the text colour.
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class FontFace;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // Characters a label shows at most: more than a screen holds at the smallest size
    // text is set in. A longer text is cut there (with a log line), so that a hostile or
    // mistaken string cannot cost a glyph and a draw for each of a million characters.
    static constexpr size_t MAX_LENGTH = 4096;

    // `fontSize` is the em in points. A width in `dimensions` wraps lines at spaces (a
    // word longer than the width is broken; French punctuation stays with its word); a
    // height of 0 follows the text. Empty (and a log line) when the font cannot be opened.
    static Ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                    float fontSize, const Size& dimensions = Size(0, 0),
                                    TextHAlignment hAlignment = TextHAlignment::LEFT,
                                    TextVAlignment vAlignment = TextVAlignment::TOP);
    using Node::init;
    bool init(const std::string& text, const std::string& fontFile, float fontSize,
              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);
    const char* typeName() const override { return "Label"; }
    std::string dumpText() const override { return text_; }

    // The text as shown: cut to MAX_LENGTH characters.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // RGB becomes the node colour; alpha multiplies the node's opacity.
    void setTextColor(const Color4B& color);
    Color4B getTextColor() const { return Color4B(getColor(), textAlpha_); }

    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    // Lines after wrapping and explicit line breaks; 0 for an empty string.
    int getStringNumLines() const { return lineCount_; }
    // Baseline to baseline, in points.
    float getLineHeight() const;

    void draw(Renderer& renderer, const DrawContext& ctx) override;

private:
    struct PlacedGlyph {
        Ptr<Texture> page;
        Rect source;
        Rect dest;
    };
    struct Item {
        char32_t codePoint;
        uint32_t glyph;
        float advance;
        float kerning; // with the glyph before it in the paragraph
        bool isSpace() const { return codePoint == U' '; }
    };
    struct Line {
        size_t begin, end; // items of the line, trailing spaces included
        float left;        // pen position of its first glyph, in points
        float baseline;    // in points from the bottom of the content
    };

    // Measures, wraps and aligns the lines; sets the content size.
    void layout();
    // Renders and places the glyphs of the lines laid out for a surface of that density.
    void placeGlyphs(float pixelsPerPoint);
    bool glyphsFit(float pixelsPerPoint) const;
    // The text's glyphs with advances and kerning, and where each paragraph ends.
    std::vector<Item> shape(std::vector<size_t>& paragraphEnds) const;
    void wrapParagraph(const std::vector<Item>& items, size_t begin, size_t end,
                       std::vector<Line>& lines) const;
    float lineWidth(const std::vector<Item>& items, const Line& line) const;

    FontFace* face_ = nullptr;
    std::string fontFile_;
    std::string text_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    uint8_t textAlpha_ = 255;

    std::vector<Item> items_;
    std::vector<Line> lines_;
    int lineCount_ = 0;
    std::vector<PlacedGlyph> glyphs_;
    float glyphsPixelsPerPoint_ = 0; // the density they were rendered at; 0 before
};

} // namespace engine
