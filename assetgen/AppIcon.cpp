// The icon is designed on a square of 128 points.
#include "assetgen/AppIcon.h"

#include "assetgen/Canvas.h"
#include "assetgen/Icons.h"
#include "assetgen/PngWriter.h"

#include <cairo-svg.h>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace assetgen {
namespace {

constexpr double DESIGN = 128;
// Below this many pixels a chalk pore is smaller than a pixel: the grain would be noise.
constexpr int GRAIN_FROM_PIXELS = 48;

struct ChalkMark {
    Rgb colour;
    double width; // 0: filled
    PathFn path;
};

// The gradient runs straight down from y0 to y1 in design points, and cairo holds the end colours
// beyond them. The context takes its own reference to the pattern, so it can be destroyed right
// after the fill.
void fillGradient(cairo_t* cr, Rgb top, Rgb bottom, double y0, double y1, const PathFn& path) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_new_path(cr);
    path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The frame and the board, plain shapes at every size.
void paintBoard(cairo_t* cr) {
    fillGradient(cr, palette::woodLight, palette::woodDark, 12, 116,
                 [](cairo_t* c) { roundedRect(c, 6, 12, 116, 104, 14); });
    // Set inside the frame's rectangle, this leaves a rail of 10 points at the left, top and right
    // and 14 at the bottom, where the stick of chalk lies.
    fillGradient(cr, scaled(palette::boardGreen, 1.15), scaled(palette::boardGreen, 0.85), 22, 102,
                 [](cairo_t* c) { roundedRect(c, 16, 22, 96, 80, 5); });
}

// The list is in painting order, later marks over earlier ones. PNG and SVG both draw from it, so
// a change here reaches every icon.
std::vector<ChalkMark> chalkMarks() {
    return {
        {palette::chalkYellow, 0, [](cairo_t* c) { starPath(c, 44, 50, 17, 7.5); }},
        {palette::chalkWhite, 5,
         [](cairo_t* c) {
             cairo_move_to(c, 28, 84);
             cairo_curve_to(c, 44, 70, 52, 94, 66, 80);
             cairo_curve_to(c, 78, 68, 86, 90, 100, 76);
         }},
        {palette::chalkBlue, 4.5,
         [](cairo_t* c) {
             // Without a new sub-path, an existing current point would be joined to the start of
             // the circle by a line.
             cairo_new_sub_path(c);
             cairo_arc(c, 86, 46, 11, 0, 2 * std::numbers::pi);
         }},
        {palette::chalkWhite, 0, [](cairo_t* c) { roundedRect(c, 70, 104, 30, 7, 3.5); }},
    };
}

void paintPlain(cairo_t* cr, const ChalkMark& mark) {
    // Drops whatever path is left on the context, so that only this mark is painted.
    cairo_new_path(cr);
    mark.path(cr);
    cairo_set_source_rgb(cr, mark.colour.r, mark.colour.g, mark.colour.b);
    if (mark.width > 0) {
        cairo_set_line_width(cr, mark.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

bool writePngIcon(int pixels, const std::filesystem::path& path) {
    // DESIGN is a double, so the scale keeps its fraction: 16 pixels give 0.125, 22 give 0.171875
    // and 512 give 4. All drawing stays in design points.
    Canvas canvas(DESIGN, DESIGN, pixels / DESIGN);
    paintBoard(canvas.cr());
    for (const ChalkMark& mark : chalkMarks()) {
        // Size 48 itself already gets the grain; of the theme's sizes, 16 to 32 are painted plain.
        if (pixels < GRAIN_FROM_PIXELS) {
            paintPlain(canvas.cr(), mark);
        } else if (mark.width > 0) {
            chalkStroke(canvas, mark.colour, mark.width, 1, mark.path);
        } else {
            chalkFill(canvas, mark.colour, 1, mark.path);
        }
    }
    return writePng(canvas, path.string());
}

// Uses the plain marks at all times, so the picture stays made of scalable shapes with no chalk
// grain.
bool writeSvgIcon(const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), DESIGN, DESIGN);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    cairo_t* cr = cairo_create(surface);
    paintBoard(cr);
    for (const ChalkMark& mark : chalkMarks()) {
        paintPlain(cr, mark);
    }
    cairo_destroy(cr);
    // Finishing writes out what is still pending, so the status is read after it to include errors
    // of the last write, and before the surface is destroyed.
    cairo_surface_finish(surface);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) {
        std::fprintf(stderr, "assetgen: could not write %s\n", path.string().c_str());
    }
    return ok;
}

} // namespace

bool writeAppIcons(const std::filesystem::path& root) {
    const std::filesystem::path theme = root / "icons" / "hicolor";
    bool ok = true;
    // Passing an error_code keeps create_directories from throwing; the returned result rests on
    // the writes alone.
    std::error_code ec;
    for (int size : appIconSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        std::filesystem::create_directories(theme / folder / "apps", ec);
        // The write stands before `&& ok`, so it runs even after an earlier size has failed; the
        // other way round, one failure would skip all later sizes.
        ok = writePngIcon(size, theme / folder / "apps" / "tabrio.png") && ok;
    }
    std::filesystem::create_directories(theme / "scalable" / "apps", ec);
    return writeSvgIcon(theme / "scalable" / "apps" / "tabrio.svg") && ok;
}

} // namespace assetgen
