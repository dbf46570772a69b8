// FreeType faces read through the file search paths, cached per full path.
#include "engine/render/FontFace.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <cmath>
#include <cstring>
#include <ft2build.h>
#include <memory>
#include <unordered_map>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

namespace engine {
namespace {

// Opens font files through FreeType and answers glyph, metric and bitmap queries on them. get
// resolves a name to a full path and returns the face already held for it, or else reads the file,
// opens a scalable face and stores it in the registry, which owns the FontFace while callers hold
// plain pointers. Layout queries work in unscaled font units and leave the face's current size
// alone. render sets that size and overwrites the face's glyph slot, so it copies the pixels out
// before returning.
struct FontRegistry {
    FT_Library library = nullptr;
    std::unordered_map<std::string, std::unique_ptr<FontFace>> faces;

    FontRegistry() {
        if (FT_Init_FreeType(&library) != 0) {
            log("FontFace: FreeType cannot start");
            library = nullptr;
        }
    }
    ~FontRegistry() {
        faces.clear(); // faces before the library that made them
        if (library) {
            FT_Done_FreeType(library);
        }
    }
};

FontRegistry& registry() {
    static FontRegistry r;
    return r;
}

} // namespace

FontFace* FontFace::get(const std::string& fontFile) {
    FontRegistry& r = registry();
    // Keying by the resolved path lets different names for the same file share one face.
    std::string path = FileUtils::getInstance().fullPathForFilename(fontFile);
    if (path.empty()) {
        log("FontFace: cannot find font %s", fontFile.c_str());
        return nullptr;
    }
    if (auto found = r.faces.find(path); found != r.faces.end()) {
        return found->second.get();
    }
    auto data = FileUtils::getInstance().getDataFromFile(path);
    // library is null when FreeType failed to start, so a font cannot be opened and the request
    // ends here.
    if (!data || !r.library) {
        log("FontFace: cannot read font %s", path.c_str());
        return nullptr;
    }
    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so the bytes must outlive the face.
    // Index 0 picks the first face in the file.
    if (FT_New_Memory_Face(r.library, data->data(), FT_Long(data->size()), 0, &face) != 0) {
        log("FontFace: %s is not a font FreeType can read", path.c_str());
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
        // No FontFace owns the face yet, so it has to be released by hand.
        FT_Done_Face(face);
        log("FontFace: %s has no outlines", path.c_str());
        return nullptr;
    }
    // The vector's buffer does not move when the vector itself is moved into the face.
    std::unique_ptr<FontFace> made(new FontFace(path, std::move(*data), face));
    return r.faces.emplace(path, std::move(made)).first->second.get();
}

FontFace::FontFace(std::string path, std::vector<uint8_t> data, FT_FaceRec_* face)
    : path_(std::move(path)), data_(std::move(data)), face_(face) {}

FontFace::~FontFace() {
    // This body runs before the members are destroyed, so data_ still exists while FreeType closes
    // the face.
    FT_Done_Face(face_);
}

uint32_t FontFace::glyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(face_, FT_ULong(codePoint));
}

float FontFace::fontUnitsToSize(long units, float size) const {
    // With 1000 units per em, 800 units at size 20 give 800 * 20 / 1000 = 16.
    return float(units) * size / float(face_->units_per_EM);
}

FontFace::LineMetrics FontFace::lineMetrics(float size) const {
    // FreeType gives depth below the baseline as a negative descender; the sign is turned to match
    // LineMetrics.
    return {fontUnitsToSize(face_->ascender, size), fontUnitsToSize(-face_->descender, size),
            fontUnitsToSize(face_->height, size)};
}

float FontFace::advance(uint32_t glyph, float size) const {
    FT_Fixed units = 0;
    if (FT_Get_Advance(face_, glyph, FT_LOAD_NO_SCALE, &units) != 0) {
        return 0;
    }
    return fontUnitsToSize(units, size);
}

float FontFace::kerning(uint32_t left, uint32_t right, float size) const {
    if (!FT_HAS_KERNING(face_) || left == 0 || right == 0) {
        return 0;
    }
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &delta) != 0) {
        return 0;
    }
    return fontUnitsToSize(delta.x, size);
}

bool FontFace::render(uint32_t glyph, float pixelSize, Bitmap& out) {
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel: 24.5 pixels become
    // 1568.
    long size64 = std::lround(pixelSize * 64);
    if (size64 != pixelSize64_) {
        if (FT_Set_Char_Size(face_, 0, size64, 72, 72) != 0) {
            return false;
        }
        // Recorded only after FreeType accepts the size, so a failed one is tried again on the
        // next call.
        pixelSize64_ = size64;
    }
    // Light hinting moves outlines vertically only, so glyphs keep the unhinted
    // advances the layout uses.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) {
        return false;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.assign(size_t(out.width) * out.height, 0);
    // A negative pitch means the buffer starts with the bottom row.
    const unsigned char* top = bitmap.buffer;
    if (bitmap.pitch < 0 && out.height > 0) {
        top -= std::ptrdiff_t(bitmap.pitch) * (out.height - 1);
    }
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* src = top + std::ptrdiff_t(y) * bitmap.pitch;
        uint8_t* dst = out.coverage.data() + size_t(y) * out.width;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, src, size_t(out.width));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < out.width; ++x) {
                // One bit per pixel, leftmost in the highest bit: x = 10 tests mask 0x20 of byte
                // 1.
                dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace engine
