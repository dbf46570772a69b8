// Label layout (UTF-8 to glyphs, kerning, word wrap, alignment) and drawing.
#include "engine/scene/Label.h"

#include "engine/core/Utf8.h"
#include "engine/platform/Log.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FontFace.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Widths are sums of floats; a line that fits exactly must not wrap on rounding.
constexpr float WIDTH_TOLERANCE = 1e-3f;

// French sets a space before these and after «; a line must not break there.
bool staysWithPrevious(char32_t c) {
    return c == U'?' || c == U'!' || c == U':' || c == U';' || c == U'»';
}

// Negative sizes become 0, which layout() takes as no limit on that axis. A NaN becomes 0 too,
// because std::max keeps its first argument when the comparison fails.
Size sanitised(const Size& s) {
    return {std::max(0.0f, s.width), std::max(0.0f, s.height)};
}

// The text up to its MAX_LENGTH-th character (code point), never cutting one in two.
std::string capped(const std::string& text) {
    // A character takes at least one byte, so a text of at most MAX_LENGTH bytes cannot hold too
    // many and needs no scan.
    if (text.size() <= Label::MAX_LENGTH) {
        return text;
    }
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, and other bytes open a character. The
        // cut is made at the opening byte of the first character over the limit, so the one before
        // it stays whole.
        bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > Label::MAX_LENGTH) {
            log("Label: a text of %zu bytes is cut to its first %zu characters", text.size(),
                Label::MAX_LENGTH);
            return text.substr(0, i);
        }
    }
    // Reached when the bytes exceed the limit but the characters do not: 3000 two-byte letters
    // take 6000 bytes and are kept whole.
    return text;
}

} // namespace

Ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions, TextHAlignment hAlignment,
                                TextVAlignment vAlignment) {
    return makeInitialized<Label>(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize,
                 const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The negated comparison rejects NaN along with zero and negative sizes; isfinite rejects
    // infinity.
    if (!(fontSize > 0) || !std::isfinite(fontSize)) {
        log("Label: invalid font size %g for %s", double(fontSize), fontFile.c_str());
        return false;
    }
    face_ = FontFace::get(fontFile);
    if (!face_) {
        return false;
    }
    fontFile_ = fontFile;
    text_ = capped(text);
    fontSize_ = fontSize;
    dimensions_ = sanitised(dimensions);
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // layout() reads the face, text, size, dimensions and alignment, so it must come after all of
    // them are set.
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    // The comparison is made after the cut, so a text that differs only beyond MAX_LENGTH does not
    // cause a new layout.
    if (std::string shown = capped(text); shown != text_) {
        text_ = std::move(shown);
        layout();
    }
}

void Label::setDimensions(const Size& dimensions) {
    Size d = sanitised(dimensions);
    if (!(d == dimensions_)) {
        dimensions_ = d;
        layout();
    }
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h != hAlignment_ || v != vAlignment_) {
        hAlignment_ = h;
        vAlignment_ = v;
        layout();
    }
}

// Needs no layout(): colour and alpha are read only when drawing, and the placed glyphs stay
// valid.
void Label::setTextColor(const Color4B& color) {
    setColor({color.r, color.g, color.b});
    textAlpha_ = color.a;
}

float Label::getLineHeight() const {
    return face_->lineMetrics(fontSize_).lineHeight;
}

// Splits items [begin, end) into lines, one pass of the outer loop for each. The body runs before
// the test, so an empty paragraph still yields one empty line: "a\n\nb" gives three. With a width
// of 0 nothing wraps.
void Label::wrapParagraph(const std::vector<Item>& items, size_t begin, size_t end,
                          std::vector<Line>& lines) const {
    const float maxWidth = dimensions_.width;
    size_t start = begin;
    do {
        size_t lineEnd = end, next = end;
        // The value `end` means that no break point has been found on this line yet.
        size_t lastSpace = end; // a space that follows a word on this line
        bool word = false;
        float x = 0;
        for (size_t i = start; i < end; ++i) {
            const Item& item = items[i];
            // The first glyph of a line ignores its kerning, since the glyph it was paired with is
            // on the line before. lineWidth() and placeGlyphs() follow the same rule and must stay
            // in step with this one.
            float right = x + (i > start ? item.kerning : 0) + item.advance;
            if (item.isSpace()) {
                bool glued = (i + 1 < end && staysWithPrevious(items[i + 1].codePoint)) ||
                             (i > start && items[i - 1].codePoint == U'«');
                // Spaces before the first word are no break point, or a wrapped line could be left
                // blank. With width 50 and advances of 10, "ab cd ef" reaches exactly 50 at d, so
                // the second space (item 5) is remembered; e would reach 70, so the line becomes
                // [0, 5) and the next starts at item 6. A space itself never forces a break,
                // however far it sticks out.
                if (word && !glued) {
                    lastSpace = i;
                }
            } else if (maxWidth > 0 && right > maxWidth + WIDTH_TOLERANCE && i > start) {
                // Break at the last space; a word wider than the line is cut where it
                // overflows, and the first glyph of a line always stays on it.
                lineEnd = next = lastSpace != end ? lastSpace : i;
                break;
            } else {
                word = true;
            }
            x = right;
        }
        lines.push_back({start, lineEnd, 0, 0});
        start = next;
        // After a wrap, the spaces at the break are skipped so that the next line starts with a
        // glyph. When a long word was cut there are none to skip.
        if (lineEnd != end) {
            while (start < end && items[start].isSpace()) {
                ++start;
            }
        }
    } while (start < end);
}

// The width is taken over only at a glyph that is not a space, so trailing spaces do not shift
// centred or right-aligned text, while leading ones count. With advances of 10, "ab " measures 20.
float Label::lineWidth(const std::vector<Item>& items, const Line& line) const {
    float x = 0, width = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
        x += (i > line.begin ? items[i].kerning : 0) + items[i].advance;
        if (!items[i].isSpace()) {
            width = x;
        }
    }
    return width;
}

// All paragraphs share one item vector; paragraphEnds receives the index just past each of them.
// An empty text adds no end and so has no lines, whereas a lone "\n" adds two and gives two empty
// lines.
std::vector<Label::Item> Label::shape(std::vector<size_t>& paragraphEnds) const {
    std::vector<Item> items;
    if (text_.empty()) {
        return items;
    }
    uint32_t previous = 0;
    for (char32_t c : decodeUtf8(text_)) {
        if (c == U'\n') {
            paragraphEnds.push_back(items.size());
            // Back to the value used at the start of the text, so a glyph is not paired with one
            // from the paragraph above.
            previous = 0;
            continue;
        }
        if (c == U'\t') {
            c = U' ';
        }
        // `previous` is left alone, so the neighbours are kerned as if the control character were
        // absent, and "\r\n" acts like "\n".
        if (c < 0x20 || c == 0x7F) {
            continue; // carriage returns and other controls draw nothing
        }
        uint32_t glyph = face_->glyphIndex(c);
        items.push_back({c, glyph, face_->advance(glyph, fontSize_),
                         face_->kerning(previous, glyph, fontSize_)});
        previous = glyph;
    }
    // The last paragraph has no line break to close it.
    paragraphEnds.push_back(items.size());
    return items;
}

void Label::layout() {
    // Placed glyphs belong to the old lines. Setting the density back to 0 makes glyphsFit() fail
    // at the next draw, which then places the new ones; everything computed below is in points and
    // does not depend on density.
    glyphs_.clear();
    glyphsPixelsPerPoint_ = 0;

    std::vector<size_t> paragraphEnds;
    items_ = shape(paragraphEnds);
    lines_.clear();
    size_t begin = 0;
    for (size_t end : paragraphEnds) {
        wrapParagraph(items_, begin, end, lines_);
        begin = end;
    }
    lineCount_ = int(lines_.size());

    std::vector<float> widths;
    float textWidth = 0;
    for (const Line& line : lines_) {
        widths.push_back(lineWidth(items_, line));
        textWidth = std::max(textWidth, widths.back());
    }
    const FontFace::LineMetrics metrics = face_->lineMetrics(fontSize_);
    const float textHeight = float(lines_.size()) * metrics.lineHeight;
    // An axis without a set dimension takes the size of the text; a set one is kept even if the
    // text overflows it.
    const Size box(dimensions_.width > 0 ? dimensions_.width : textWidth,
                   dimensions_.height > 0 ? dimensions_.height : textHeight);
    setContentSize(box);

    // y runs up, and `top` is the upper edge of the first line. For a box 100 high and text 40
    // high it is 100 at TOP, 70 at CENTER and 40 at BOTTOM. Text taller than the box sticks out at
    // both ends when centred, and at the top when set to the bottom.
    float top = box.height;
    if (vAlignment_ == TextVAlignment::CENTER) {
        top -= (box.height - textHeight) / 2;
    } else if (vAlignment_ == TextVAlignment::BOTTOM) {
        top = textHeight;
    }
    for (size_t k = 0; k < lines_.size(); ++k) {
        Line& line = lines_[k];
        line.left = 0;
        if (hAlignment_ == TextHAlignment::CENTER) {
            line.left = (box.width - widths[k]) / 2;
        } else if (hAlignment_ == TextHAlignment::RIGHT) {
            line.left = box.width - widths[k];
        }
        // With top 70, ascender 16 and line height 20, the first two baselines lie at 54 and 34.
        line.baseline = top - metrics.ascender - float(k) * metrics.lineHeight;
    }
}

void Label::placeGlyphs(float pixelsPerPoint) {
    glyphs_.clear();
    glyphsPixelsPerPoint_ = pixelsPerPoint;
    const float pixelSize = fontSize_ * pixelsPerPoint;
    GlyphAtlas& atlas = GlyphAtlas::getInstance();
    for (const Line& line : lines_) {
        // The pen stays in unrounded points and each glyph rounds its own copy, so rounding errors
        // do not add up along the line.
        float pen = line.left;
        // Whole pixels for pen and baseline keep glyphs as crisp as they were rendered.
        const float baseline = std::round(line.baseline * pixelsPerPoint);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items_[i];
            pen += i > line.begin ? item.kerning : 0;
            const GlyphAtlas::Glyph& glyph = atlas.find(*face_, pixelSize, item.glyph);
            // A glyph without a page gets no quad, but its advance below still moves the pen.
            if (glyph.page) {
                // Rounded in pixels, then divided back to points for the node's transform. At
                // density 2, a pen at 10.3 is 20.6 pixels, rounded to 21; an offset of 1 makes 22,
                // stored as 11 points.
                Vec2 origin(std::round(pen * pixelsPerPoint) + glyph.offset.x,
                            baseline + glyph.offset.y);
                glyphs_.push_back(
                    {glyph.page, glyph.source,
                     Rect(origin / pixelsPerPoint, glyph.source.size * (1 / pixelsPerPoint))});
            }
            pen += item.advance;
        }
    }
}

// Placed glyphs can be reused only at exactly the density they were made for, and only while each
// page still has a texture handle; a name of 0 marks a page that lost it.
bool Label::glyphsFit(float pixelsPerPoint) const {
    return glyphsPixelsPerPoint_ == pixelsPerPoint &&
           std::none_of(glyphs_.begin(), glyphs_.end(),
                        [](const PlacedGlyph& g) { return g.page->getName() == 0; });
}

void Label::draw(Renderer& renderer, const DrawContext& ctx) {
    // Glyphs are rendered for the surface drawn into, and again after a lost context.
    if (!glyphsFit(ctx.pixelsPerPoint)) {
        placeGlyphs(ctx.pixelsPerPoint);
    }
    TexturedQuad quad;
    // Adding 127 rounds to the nearest value instead of down: opacity 100 with alpha 99 gives 39,
    // where plain division would give 38.
    quad.color = Color4B(ctx.color, static_cast<uint8_t>((ctx.opacity * textAlpha_ + 127) / 255));
    for (const PlacedGlyph& glyph : glyphs_) {
        quad.texture = glyph.page.get();
        quad.source = glyph.source;
        quad.dest = glyph.dest;
        renderer.drawTexturedQuad(ctx.transform, quad);
    }
}

} // namespace engine
