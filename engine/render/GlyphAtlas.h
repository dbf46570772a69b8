// Rasterised glyphs shared by every label: each (font, pixel size, glyph) is rendered
// once into a page texture of white premultiplied coverage, tinted when drawn.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class FontFace;

class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    static GlyphAtlas& getInstance();

    struct Glyph {
        // Null for a glyph without ink (a space) or one that cannot be rendered.
        Ptr<Texture> page;
        // In page pixels, y up from the bottom row; a transparent border of one pixel
        // keeps bilinear sampling from reaching the neighbours.
        Rect source;
        // Lower-left corner of `source` from the pen position on the baseline, in pixels.
        Vec2 offset;
    };
    // Rasterises on first use. Glyphs on a page whose graphics context was lost are
    // rendered again.
    const Glyph& find(FontFace& face, float pixelSize, uint32_t glyph);

    size_t getPageCount() const { return pages_.size(); }
    // Forgets every glyph and page (labels keep the pages they hold until they lay out again).
    void clear();

private:
    GlyphAtlas() = default;

    struct Key {
        const FontFace* face;
        long pixelSize64;
        uint32_t glyph;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Shelf {
        int y, height, usedWidth;
    };
    struct Page {
        Ptr<Texture> texture;
        std::vector<Shelf> shelves;
    };

    Glyph rasterise(FontFace& face, float pixelSize, uint32_t glyph);
    // Finds room for a box of w x h pixels; false when even a new page cannot hold it.
    bool allocate(int w, int h, Page*& page, int& x, int& y);
    void dropLostPages();

    std::vector<Page> pages_;
    std::unordered_map<Key, Glyph, KeyHash> glyphs_;
};

} // namespace engine
