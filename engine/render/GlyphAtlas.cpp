// Shelf packing of glyph bitmaps into page textures.
#include "engine/render/GlyphAtlas.h"

#include "engine/core/Singleton.h"
#include "engine/platform/Log.h"
#include "engine/render/FontFace.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

// Turns glyphs into rectangles of shared page textures, rendering each one when it is first asked
// for. find looks the key up and on a miss calls rasterise, which gets the bitmap from the
// FontFace, has allocate reserve a box on a shelf and writes the pixels there. Pages are stacks of
// shelves filled left to right, and space is given back only by dropping whole pages. A texture
// name of 0 marks a page as lost. References from find last until clear or a lost page removes the
// entry.
GlyphAtlas& GlyphAtlas::getInstance() {
    return Singleton<GlyphAtlas>::get([] { return std::unique_ptr<GlyphAtlas>(new GlyphAtlas()); });
}

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.face);
    h = h * 1000003u ^ std::hash<long>()(k.pixelSize64);
    return h * 1000003u ^ std::hash<uint32_t>()(k.glyph);
}

void GlyphAtlas::clear() {
    glyphs_.clear();
    pages_.clear();
}

const GlyphAtlas::Glyph& GlyphAtlas::find(FontFace& face, float pixelSize, uint32_t glyph) {
    // Sizes are keyed in the same 1/64 pixel steps that FontFace::render rounds to, so sizes
    // sharing a key share a bitmap: 16 and 16.001 both give 1024.
    Key key{&face, std::lround(pixelSize * 64), glyph};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end() && found->second.page && found->second.page->getName() == 0) {
        dropLostPages();
        // The erasure removed the entry found pointed to, so the iterator must be reset before it
        // is tested below.
        found = glyphs_.end();
    }
    if (found == glyphs_.end()) {
        // Empty results are stored too, so a space or a glyph that failed is not rasterised again
        // until clear.
        found = glyphs_.emplace(key, rasterise(face, pixelSize, glyph)).first;
    }
    return found->second;
}

void GlyphAtlas::dropLostPages() {
    std::erase_if(glyphs_, [](const auto& entry) {
        return entry.second.page && entry.second.page->getName() == 0;
    });
    std::erase_if(pages_, [](const Page& page) { return page.texture->getName() == 0; });
}

bool GlyphAtlas::allocate(int w, int h, Page*& page, int& x, int& y) {
    if (w > PAGE_SIZE || h > PAGE_SIZE) {
        return false;
    }
    // A shelf takes glyphs up to a quarter shorter than itself, so one size of text
    // does not waste the height of another.
    for (Page& p : pages_) {
        for (Shelf& shelf : p.shelves) {
            // A shelf 24 high takes boxes from 18 to 24 high.
            if (h <= shelf.height && h * 4 >= shelf.height * 3 &&
                shelf.usedWidth + w <= PAGE_SIZE) {
                page = &p;
                x = shelf.usedWidth;
                y = shelf.y;
                shelf.usedWidth += w;
                return true;
            }
        }
    }
    auto shelfTop = [](const Page& p) {
        return p.shelves.empty() ? 0 : p.shelves.back().y + p.shelves.back().height;
    };
    // New shelves open only on the last page; earlier pages still fill the shelves they have.
    if (pages_.empty() || shelfTop(pages_.back()) + h > PAGE_SIZE) {
        Ptr<Texture> texture = Texture::create(PAGE_SIZE, PAGE_SIZE);
        if (!texture) {
            return false;
        }
        pages_.push_back({texture, {}});
    }
    Page& last = pages_.back();
    int top = shelfTop(last);
    // Heights rounded up to a multiple of four let glyphs of nearby heights share.
    int height = std::min((h + 3) / 4 * 4, PAGE_SIZE - top);
    // The height never falls below h, since the test above left that much room: h = 21 gives 24,
    // or less where the page ends sooner. The shelf starts with w used because this glyph takes x
    // = 0.
    last.shelves.push_back({top, height, w});
    page = &last;
    x = 0;
    y = top;
    return true;
}

GlyphAtlas::Glyph GlyphAtlas::rasterise(FontFace& face, float pixelSize, uint32_t glyph) {
    FontFace::Bitmap bitmap;
    if (!face.render(glyph, pixelSize, bitmap)) {
        log("GlyphAtlas: cannot render glyph %u of %s", glyph, face.getPath().c_str());
        return {};
    }
    if (bitmap.width == 0 || bitmap.height == 0) {
        return {};
    }
    // The box is one pixel larger on each side than the bitmap, which is written inside that
    // border.
    int w = bitmap.width + 2, h = bitmap.height + 2;
    Page* page = nullptr;
    int x = 0, y = 0;
    if (!allocate(w, h, page, x, y)) {
        log("GlyphAtlas: glyph %u of %s at %.1f px does not fit a page", glyph,
            face.getPath().c_str(), pixelSize);
        return {};
    }
    // Bitmap rows run top-down, texture rows bottom-up; a texel of coverage c is white
    // at alpha c, premultiplied.
    std::vector<uint8_t> texels(size_t(bitmap.width) * bitmap.height * 4);
    for (int r = 0; r < bitmap.height; ++r) {
        uint8_t* dst = texels.data() + size_t(bitmap.height - 1 - r) * bitmap.width * 4;
        const uint8_t* src = bitmap.coverage.data() + size_t(r) * bitmap.width;
        for (int c = 0; c < bitmap.width; ++c, dst += 4) {
            dst[0] = dst[1] = dst[2] = dst[3] = src[c];
        }
    }
    page->texture->writePixels({x + 1, y + 1, x + 1 + bitmap.width, y + 1 + bitmap.height},
                               texels.data(), ptrdiff_t(bitmap.width) * 4);
    // The offset leads to the corner of the border, not of the ink: with top 14 and height 18 the
    // ink ends at -4 and the box at -5.
    return {page->texture, Rect(float(x), float(y), float(w), float(h)),
            Vec2(float(bitmap.left - 1), float(bitmap.top - bitmap.height - 1))};
}

} // namespace engine
