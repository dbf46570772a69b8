// The contact sheet: the screenshots in a row at half size, then every picture of the
// 1024 x 768 set, labelled, by group.
#include "assetgen/ContactSheet.h"

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"
#include "assetgen/ImageSets.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// The width is fixed and the height follows from the content. Between the two margins 1664 points
// remain for screenshots and tiles.
constexpr double sheetWidth = 1720;
constexpr double margin = 28;
constexpr double sceneScale = 0.5;
constexpr double sceneGap = 40;
constexpr double sceneCaptionHeight = 50;

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// Null when the file cannot be read as a PNG.
SurfacePtr loadPng(const fs::path& path) {
    // Cairo reports a failed read through the surface's status, not through a null pointer, and
    // even a failed surface has to be destroyed.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.string().c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return SurfacePtr(s, cairo_surface_destroy);
}

double widthOf(cairo_surface_t* s) {
    return cairo_image_surface_get_width(s);
}
double heightOf(cairo_surface_t* s) {
    return cairo_image_surface_get_height(s);
}

// Keeps each surface it has looked up, so the raw pointers from get() stay valid as long as the
// store lives and callers must not destroy them.
class PictureStore {
public:
    explicit PictureStore(const fs::path& root) : root_(root) {}

    // The medium-set picture (one pixel per point), else the common one; null when
    // neither can be read.
    cairo_surface_t* get(const std::string& name) {
        auto found = cache_.find(name);
        if (found != cache_.end()) {
            return found->second.get();
        }
        SurfacePtr s;
        for (const char* dir : {mediumSetDirectory, commonDirectory}) {
            const fs::path path = root_ / dir / name;
            if (fs::exists(path)) {
                s = loadPng(path);
                break;
            }
        }
        // A failed lookup is stored as well: a null entry answers the next request for that name
        // without going back to the disk.
        return (cache_[name] = s).get();
    }

private:
    fs::path root_;
    std::map<std::string, SurfacePtr> cache_;
};

// Draws a surface into the rectangle (x, y, w, h) of a y-down context.
void drawSurface(cairo_t* cr, cairo_surface_t* s, double x, double y, double w, double h) {
    // The context is moved and scaled so that the surface's own pixels land on the rectangle. The
    // filter belongs to the current source, so it can only be set after the surface has become
    // that source, and the restore keeps the scaling away from later drawing.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / widthOf(s), h / heightOf(s));
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void text(cairo_t* cr, const Typeface& face, const std::string& utf8, double x, double baseline,
          double size, Rgb colour, double alpha = 1) {
    // The fill takes in the whole current path, so anything left from earlier drawing has to go
    // before the letters are added.
    cairo_new_path(cr);
    face.appendText(cr, engine::decodeUtf8(utf8), x, baseline, size);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_fill(cr);
}

// The caption points into the scenes of the caller's options, which must outlive the placed list;
// the screenshot is shared and keeps itself alive.
struct PlacedScene {
    SurfacePtr screenshot;
    const std::string* caption;
    double x, y, w, h;
};

// The screenshots flow in rows below `top`; returns where the rows end.
double placeScenes(const std::vector<SheetScene>& scenes, double top,
                   std::vector<PlacedScene>& out) {
    double x = margin;
    double y = top;
    double rowHeight = 0;
    for (const SheetScene& scene : scenes) {
        SurfacePtr s = loadPng(scene.screenshot);
        if (!s) {
            std::fprintf(stderr, "assetgen: contact sheet: cannot read %s\n",
                         scene.screenshot.string().c_str());
            // A negative value marks failure. It can't be mistaken for a position, since the
            // caller passes a positive `top` and rows only move down from there.
            return -1;
        }
        const double w = widthOf(s.get()) * sceneScale;
        const double h = heightOf(s.get()) * sceneScale;
        // Screenshots 1024 wide take 512 each and start at 28, 580 and 1132; a fourth would start
        // at 1684 and end past 1692, so it wraps. The test against the margin lets one that is too
        // wide for any row stay at the row's start instead of leaving an empty row above it.
        if (x > margin && x + w > sheetWidth - margin) {
            x = margin;
            y += rowHeight + sceneCaptionHeight;
            rowHeight = 0;
        }
        out.push_back({s, &scene.caption, x, y, w, h});
        rowHeight = std::max(rowHeight, h);
        x += w + sceneGap;
    }
    return scenes.empty() ? top : y + rowHeight + sceneCaptionHeight;
}

struct TileBox {
    double w, h;
};

TileBox boxFor(const std::string& group) {
    if (group == "Board") {
        return {256, 192};
    }
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    if (group.rfind("Glyphs", 0) == 0) {
        return {72, 104};
    }
    return {120, 120};
}

// Caption lines no wider than `width`, broken after underscores where needed.
std::vector<std::string> wrap(const Typeface& face, const std::string& caption, double size,
                              double width) {
    std::vector<std::string> lines;
    std::string line;
    std::string piece;
    // Adds the pending piece to the line, first closing the line if both together would be too
    // wide. A piece is never split, so one wider than `width` stands on a line of its own and
    // sticks out. "grid_3_fr.png" is tried as "grid_", "3_" and "fr.png".
    auto flushPiece = [&] {
        if (!line.empty() && face.textWidth(engine::decodeUtf8(line + piece), size) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += piece;
        piece.clear();
    };
    // Going byte by byte is fine for UTF-8, because the two break characters are ASCII and can't
    // occur inside a longer sequence; measuring therefore sees whole characters.
    for (char c : caption) {
        piece += c;
        if (c == '_' || c == '/') {
            flushPiece();
        }
    }
    flushPiece();
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

bool writeContactSheet(const ContactSheetOptions& options) {
    const LoadedFonts faces(options.fonts);
    if (!faces.isLoaded()) {
        return false;
    }
    // The tiles below hold pointers to this catalogue's pictures, so it has to stay alive and
    // unchanged until the sheet is drawn.
    const std::optional<Catalogue> catalogue = faces.catalogue();
    if (!catalogue) {
        return false;
    }
    PictureStore store(options.tree);
    const Typeface& face = faces.fonts().print;
    const double captionSize = 11;
    const Rgb ink = Rgb::bytes(226, 230, 226);

    // Layout pass: the screenshots, then headings and tiles flow down the sheet.
    std::vector<PlacedScene> scenes;
    // The 110 points above the first row hold the two title lines, whose baselines are at 52 and
    // 84.
    double y = placeScenes(options.scenes, 110, scenes);
    if (y < 0) {
        return false;
    }
    struct Tile {
        const Picture* picture;
        double x, y;
        TileBox box;
        std::vector<std::string> caption;
    };
    struct Heading {
        std::string text;
        double y;
    };
    std::vector<Tile> tiles;
    std::vector<Heading> headings;
    std::string group;
    double x = margin;
    double rowHeight = 0;
    for (const Picture& p : *catalogue) {
        const TileBox box = boxFor(p.group);
        // A heading starts whenever the group differs from the previous picture's, so pictures of
        // one group must be adjacent in the catalogue or the heading is repeated. Without
        // screenshots the first heading's baseline is at 134 and its tiles begin at 150.
        if (p.group != group) {
            group = p.group;
            y += rowHeight + (tiles.empty() ? 0 : 26);
            headings.push_back({group, y + 24});
            y += 40;
            x = margin;
            rowHeight = 0;
        }
        // Boxes 120 wide advance by 142, so eleven fit in a row: the eleventh ends at 1568, and a
        // twelfth would end at 1710, beyond 1692.
        if (x + box.w > sheetWidth - margin) {
            x = margin;
            y += rowHeight;
            rowHeight = 0;
        }
        // A caption may be 12 wider than its box. Centred, it reaches 6 into the gap of 22 on
        // either side, which leaves 10 between neighbours.
        Tile t{&p, x, y, box, wrap(face, p.label, captionSize, box.w + 12)};
        // The tallest tile sets the row's height; a box of 120 with two caption lines needs 168.
        rowHeight = std::max(rowHeight, box.h + 10 + 13.0 * t.caption.size() + 12);
        tiles.push_back(std::move(t));
        x += box.w + 22;
    }
    // Inside the loop `y` moves only when a new row or group begins, so the last row's height is
    // still to be added.
    const double sheetHeight = y + rowHeight + margin;

    Canvas canvas(sheetWidth, sheetHeight, 1);
    cairo_t* cr = canvas.cr();
    const Rgb board = palette::boardBlack;
    cairo_set_source_rgb(cr, board.r, board.g, board.b);
    cairo_paint(cr);
    text(cr, face, "Tabrio · pictures of the 1024 × 768 set and the common images", margin, 52, 30,
         ink);
    text(cr, face, "The board as the program shows it after scripted sessions (half size)", margin,
         84, 15, ink, 0.7);
    for (const PlacedScene& s : scenes) {
        drawSurface(cr, s.screenshot.get(), s.x, s.y, s.w, s.h);
        text(cr, face, *s.caption, s.x, s.y + s.h + 20, 12, ink, 0.8);
    }

    for (const Heading& h : headings) {
        text(cr, face, h.text, margin, h.y, 20, palette::chalkYellow);
    }
    for (const Tile& t : tiles) {
        cairo_surface_t* s = store.get(t.picture->name);
        if (!s) {
            std::fprintf(stderr, "assetgen: contact sheet: %s is missing\n",
                         t.picture->name.c_str());
            // Giving up here comes before the PNG is written, so an incomplete sheet never reaches
            // the disk.
            return false;
        }
        const double w = widthOf(s);
        const double h = heightOf(s);
        // Fits the picture into its box without distorting it, and never enlarges it more than
        // twice: a 40 x 40 icon becomes 80 x 80 in a 120 box, and a 1024 x 768 board shrinks to
        // 256 x 192.
        const double k = std::min({t.box.w / w, t.box.h / h, 2.0});
        const double dw = w * k, dh = h * k;
        const double dx = t.x + (t.box.w - dw) / 2;
        // Pictures stand on the bottom of their box, so the captions of equal boxes in a row line
        // up at the same distance below.
        const double dy = t.y + (t.box.h - dh);
        // The half-point offset puts the thin outline just outside the picture, where it shows the
        // extent of pictures with transparent edges.
        cairo_rectangle(cr, dx - 0.5, dy - 0.5, dw + 1, dh + 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        drawSurface(cr, s, dx, dy, dw, dh);
        double ly = t.y + t.box.h + 20;
        for (const std::string& line : t.caption) {
            const double lw = face.textWidth(engine::decodeUtf8(line), captionSize);
            text(cr, face, line, t.x + (t.box.w - lw) / 2, ly, captionSize, ink, 0.85);
            ly += 13;
        }
    }
    cairo_surface_flush(canvas.surface());
    if (cairo_surface_write_to_png(canvas.surface(), options.sheet.string().c_str()) !=
        CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write the contact sheet %s\n",
                     options.sheet.string().c_str());
        return false;
    }
    return true;
}

} // namespace assetgen
