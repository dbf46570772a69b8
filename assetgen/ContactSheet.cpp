// The contact sheet: three board scenes composed from the written pictures the way the
// screens lay them out, then every picture of the 1024 x 768 set, labelled, by group.
#include "assetgen/ContactSheet.h"

#include "assetgen/Canvas.h"
#include "assetgen/Colour.h"
#include "assetgen/ImageSets.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Composes three scenes at full size, draws them at half size across the top of the sheet, and
// sets the catalogue below them as captioned tiles under group headings. writeContactSheet() fixes
// the tile positions first, because the canvas needs its height before drawing can start. Scenes
// and tiles share one PictureStore, so a picture used in both is loaded once. Scene code mostly
// gives y-up points to place() and label(), which flip them for cairo, while the sheet itself is
// laid out y-down. A picture missing from a scene is skipped, but one missing from the tiles makes
// the function return false.
constexpr double sheetWidth = 1720;
constexpr double margin = 28;

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// Owns the surfaces it loads and lends them out as plain pointers. These stay valid as long as the
// store lives, and callers must not destroy them.
class PictureStore {
public:
    explicit PictureStore(const fs::path& root) : root_(root) {}

    // The medium-set picture, else the common one; null when neither exists.
    cairo_surface_t* get(const std::string& name) {
        auto found = cache_.find(name);
        // A null entry counts as found as well, so a name that failed once is not looked up on
        // disk again.
        if (found != cache_.end()) {
            return found->second.get();
        }
        cairo_surface_t* s = nullptr;
        for (const char* dir : {mediumSetDirectory, commonDirectory}) {
            const fs::path path = root_ / dir / name;
            if (fs::exists(path)) {
                s = cairo_image_surface_create_from_png(path.string().c_str());
                // Cairo reports an unreadable file through an error surface, not a null pointer.
                // Turning it into null leaves callers with a single case to test.
                if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
                    cairo_surface_destroy(s);
                    s = nullptr;
                }
                // The first directory that has the file decides: an unreadable medium picture
                // yields null and does not fall back to the common one.
                break;
            }
        }
        // A shared_ptr built with its own deleter calls it even when the pointer is null.
        cache_[name] = SurfacePtr(s, [](cairo_surface_t* p) {
            if (p) {
                cairo_surface_destroy(p);
            }
        });
        return s;
    }
    // Size in design points (medium pictures are one pixel per point).
    static double width(cairo_surface_t* s) { return cairo_image_surface_get_width(s); }
    static double height(cairo_surface_t* s) { return cairo_image_surface_get_height(s); }

private:
    fs::path root_;
    std::map<std::string, SurfacePtr> cache_;
};

// Draws a surface into the rectangle (x, y, w, h) of a y-down context.
void drawSurface(cairo_t* cr, cairo_surface_t* s, double x, double y, double w, double h,
                 bool mirror = false, double alpha = 1) {
    if (!s || w <= 0 || h <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (mirror) {
        // Moving the origin to the right edge before flipping keeps the mirrored picture in the
        // same rectangle: its left edge lands at x + w and its right edge at x.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    // From here one unit is one source pixel, so the source can sit at (0, 0).
    cairo_scale(cr, w / PictureStore::width(s), h / PictureStore::height(s));
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the pattern that cairo_set_source_surface() has just created, so
    // setting it any earlier would have no effect on this picture.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Places a picture the way the engine does: anchor (ax, ay) at (px, py) in y-up design
// points of a 768-point-high screen, scaled by `scale`.
void place(cairo_t* cr, cairo_surface_t* s, double px, double py, double ax, double ay,
           double scale = 1, bool mirror = false, double alpha = 1) {
    if (!s) {
        return;
    }
    const double w = PictureStore::width(s) * scale;
    const double h = PictureStore::height(s) * scale;
    // The lower edge lies at py - ay * h in y-up points, and the flip needs the upper one. With py
    // 0, ay 0 and h 100 the top is 768 - 0 - 100 = 668, so the picture stands on the bottom edge.
    drawSurface(cr, s, px - ax * w, designHeight - (py - ay * h) - h, w, h, mirror, alpha);
}

// A copy of a white picture multiplied by a colour, as a sprite's colour does.
SurfacePtr tinted(cairo_surface_t* s, Rgb c) {
    const int w = cairo_image_surface_get_width(s);
    const int h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    const auto* src = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s));
    auto* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out));
    const int ss = cairo_image_surface_get_stride(s) / 4;
    const int ds = cairo_image_surface_get_stride(out) / 4;
    const double k[3] = {c.r, c.g, c.b};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = src[y * ss + x];
            // Alpha is kept as it is. The colour channels are premultiplied and the factors are at
            // most 1, so no channel can grow beyond its alpha.
            uint32_t q = p & 0xFF000000u;
            for (int i = 0; i < 3; ++i) {
                // Shifts of 16, 8 and 0 pick red, green and blue. A channel of 255 with a factor
                // of 110 / 255 comes out as 110.
                const int shift = 16 - 8 * i;
                q |= static_cast<uint32_t>(std::lround(((p >> shift) & 0xFF) * k[i])) << shift;
            }
            dst[y * ds + x] = q;
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before the surface is used
    // as a source.
    cairo_surface_mark_dirty(out);
    return SurfacePtr(out, cairo_surface_destroy);
}

// `baseline` is measured y-down, unlike the `py` of label().
void text(cairo_t* cr, const Typeface& face, const std::string& utf8, double x, double baseline,
          double size, Rgb colour, double alpha = 1) {
    // cairo_fill() fills the whole current path, so anything left from earlier drawing must go
    // first.
    cairo_new_path(cr);
    face.appendText(cr, engine::decodeUtf8(utf8), x, baseline, size);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_fill(cr);
}

// A label of the app: anchored by its box, whose height is the line height.
void label(cairo_t* cr, const Typeface& face, const std::string& utf8, double px, double py,
           double ax, double ay, double size, Rgb colour) {
    const double w = face.textWidth(engine::decodeUtf8(utf8), size);
    const double lineHeight = size * 1.2;
    const double left = px - ax * w;
    const double top = designHeight - (py - ay * lineHeight) - lineHeight;
    // The baseline sits 0.95 of the size below the top of a box 1.2 sizes high. At size 40 the box
    // is 48 points high and the baseline 38 points down.
    text(cr, face, utf8, left, top + size * 0.95, size, colour);
}

// One screen being composed on its own canvas, at one pixel per point. Its methods paint at once,
// so the order of calls is the stacking order. It keeps references to the store and the fonts,
// which must outlive it.
class Scene {
public:
    Scene(PictureStore& store, const Fonts& fonts, bool french)
        : store_(store), fonts_(fonts), french_(french), canvas_(designWidth, designHeight, 1) {}

    cairo_t* cr() { return canvas_.cr(); }
    Canvas& canvas() { return canvas_; }
    cairo_surface_t* pic(const std::string& name) { return store_.get(name); }
    const Fonts& fonts() const { return fonts_; }
    std::string lang() const { return french_ ? "_fr" : "_us"; }

    // Stretches the picture over the whole screen whatever its own size. A missing one leaves the
    // canvas unchanged, since drawSurface() ignores null.
    void fullScreen(const std::string& name) {
        drawSurface(cr(), pic(name), 0, 0, designWidth, designHeight);
    }

    // A glyph as the module builds it (height 0: the default for its kind).
    double glyph(char c, bool capital, bool cursive, double x, bool onLine, double height = 0,
                 double y = 0) {
        // Builds the file name from the flags. Digits ignore `capital` and `cursive`, and script
        // letters carry no language: a French cursive capital b gives
        // modules_character_capital_cursive_b_fr.png, while the digit 4 gives
        // modules_character_number_4_fr.png.
        const bool digit = c >= '0' && c <= '9';
        std::string name = "modules_character_";
        name += digit ? "number_" : (capital ? "capital_" : "lowercase_");
        if (!digit) {
            name += cursive ? "cursive_" : "script_";
        }
        name += c;
        if (digit || cursive) {
            name += lang();
        }
        name += ".png";
        cairo_surface_t* s = pic(name);
        if (!s) {
            // No picture means no advance, so the caller's cursor moves on by its gap alone.
            return 0;
        }
        const double target = height > 0 ? height : digit ? 105 : cursive ? 265 : 138;
        const double scale = target / PictureStore::height(s);
        // On a line, the caller's `y` is replaced by the glyph's lower edge: 492 - 108 = 384 for a
        // cursive letter, 280 - 34 = 246 for a script capital, and 492 for a digit.
        if (onLine) {
            const double line = (digit || cursive) ? 492 : 280;
            const double offset = digit ? 0 : cursive ? 108 : capital ? 34 : 29;
            y = line - offset;
        }
        place(cr(), s, x, y, 0, 0, scale);
        return PictureStore::width(s) * scale;
    }

    // Walks the word byte by byte, so it must be plain ASCII for the names to match. The first
    // letter is drawn as a capital, and each glyph's returned width moves the cursor, plus 2
    // points of gap.
    void word(const std::string& w) {
        double cursor = 85;
        for (size_t i = 0; i < w.size(); ++i) {
            cursor += glyph(w[i], i == 0, true, cursor, true) + 2;
        }
    }

    void tools(bool smallFrame) {
        cairo_surface_t* arrow = pic("tools_arrow.png");
        if (arrow) {
            // Anchoring the centre at half the width puts the left edge at x = 0.
            place(cr(), arrow, PictureStore::width(arrow) / 2, 0, 0.5, 0);
        }
        static const Rgb colours[] = {Rgb::bytes(0xFF, 0xFF, 0xFF), Rgb::bytes(0xFF, 0x6E, 0x6E),
                                      Rgb::bytes(0x89, 0xB1, 0xFF), Rgb::bytes(0x84, 0xB1, 0x84),
                                      Rgb::bytes(0xFD, 0xFF, 0x83), Rgb::bytes(0x9F, 0x6F, 0xCF)};
        if (cairo_surface_t* stick = pic("tools_chalk.png")) {
            const double w = PictureStore::width(stick);
            const double h = PictureStore::height(stick);
            for (int i = 0; i < 6; ++i) {
                SurfacePtr t = tinted(stick, colours[i]);
                // The first stick stands fully on the bottom edge; the other five are sunk below
                // it by a fifth of their height.
                place(cr(), t.get(), 60 + i * (w + 20), i == 0 ? 0 : -0.2 * h, 0, 0);
            }
        }
        if (cairo_surface_t* sponge = pic("tools_eraser.png")) {
            place(cr(), sponge, designWidth / 2, -0.2 * PictureStore::width(sponge), 0.5, 0);
        }
        const double inset = smallFrame ? 30 : 35;
        const double rest = smallFrame ? 30 : 0;
        const char* actions[] = {"actions_prev.png", "actions_next.png", "actions_zoom.png",
                                 "actions_trash.png", "actions_settings.png"};
        // Starting at -5 cancels the gap that the loop adds once too often: two pictures 50 wide
        // give -5 + 55 + 55 = 105.
        double barWidth = -5;
        for (const char* a : actions) {
            if (cairo_surface_t* s = pic(a)) {
                barWidth += PictureStore::width(s) + 5;
            }
        }
        double x = designWidth - inset - barWidth;
        for (const char* a : actions) {
            // Missing pictures are left out here as in the measuring loop, so the two loops must
            // keep the same test and the same gap.
            if (cairo_surface_t* s = pic(a)) {
                // Undo and redo start disabled, at opacity 102 of 255.
                const bool history = std::string(a).find("_prev") != std::string::npos ||
                                     std::string(a).find("_next") != std::string::npos;
                place(cr(), s, x, rest, 0, 0, 1, false, history ? 0.4 : 1.0);
                x += PictureStore::width(s) + 5;
            }
        }
        picker(designWidth - inset, designHeight - rest);
    }

    // Collects titles and icons in one list before placing any, because the start of the row is
    // counted back from `right` and so depends on the summed widths.
    void picker(double right, double top) {
        const std::string titles[] = {french_ ? "Calcul" : "Math",
                                      french_ ? "Écriture" : "Writing"};
        const char* icons[2][4] = {{"module_math_menu_plus.png", "module_math_menu_sub.png",
                                    "module_math_menu_multi.png", "module_math_menu_div.png"},
                                   {"module_writing_menu_maj.png", "module_writing_menu_min.png",
                                    "module_writing_menu_num.png", "module_writing_menu_txt.png"}};
        struct Item {
            bool title;
            std::string what;
            double w, h;
        };
        std::vector<Item> items;
        for (int g = 0; g < 2; ++g) {
            // The title is measured with the face and size that label() draws it in below, so
            // change 45 in both places.
            items.push_back({true, titles[g],
                             fonts_.label.textWidth(engine::decodeUtf8(titles[g]), 45), 45 * 1.2});
            for (const char* icon : icons[g]) {
                cairo_surface_t* s = pic(icon);
                // A missing icon keeps its place in the list with zero size, so that the positions
                // of the later items, tested by index below, do not shift.
                items.push_back(
                    {false, icon, s ? PictureStore::width(s) : 0, s ? PictureStore::height(s) : 0});
            }
        }
        double width = 0, height = 0;
        for (size_t j = 0; j < items.size(); ++j) {
            width += items[j].w + (j == 0 ? 0 : items[j].title ? 38 : 8);
            height = std::max(height, items[j].h);
        }
        const double left = right - width;
        double x = 0;
        for (size_t j = 0; j < items.size(); ++j) {
            if (j > 0) {
                x += items[j].title ? 30 : 8;
            }
            // Titles and icons share one centre line, half the tallest item's height below `top`.
            const double cy = top - height + height * 0.5;
            const bool selected = items[j].what == "module_writing_menu_min.png";
            if (items[j].title) {
                // Item 5 is the second title: one title and four icons come before it. It takes
                // the same green as the selected icon.
                const bool groupSelected = j == 5;
                label(cr(), fonts_.label, items[j].what, left + x, cy, 0, 0.5, 45,
                      groupSelected ? Rgb::bytes(55, 154, 53) : Rgb::bytes(255, 255, 255));
            } else if (cairo_surface_t* s = pic(items[j].what)) {
                if (selected) {
                    SurfacePtr t = tinted(s, Rgb::bytes(55, 154, 53));
                    place(cr(), t.get(), left + x, cy, 0, 0.5);
                } else {
                    place(cr(), s, left + x, cy, 0, 0.5);
                }
            }
            x += items[j].w + (items[j].title ? 8 : 0);
        }
    }

    void frame(bool small) {
        fullScreen(small ? "background_border_small.png" : "background_border.png");
        if (!small) {
            // The anchor (0, 1) at the full design height makes the label's box touch the top of
            // the screen.
            label(cr(), fonts_.label, "Tabrio", 40, designHeight, 0, 1, 50,
                  Rgb::bytes(255, 255, 255));
        }
    }

    // A chalk line as the stroke engine stamps it: the brush every 2 points at opacity
    // 25 of 255, `width` points wide.
    void chalkLine(const std::vector<std::pair<double, double>>& points, Rgb colour, double width) {
        cairo_surface_t* brush = pic("brush-full.png");
        if (!brush) {
            return;
        }
        SurfacePtr t = tinted(brush, colour);
        // Scales the brush so that its picture, whatever its size, is `width` points wide on the
        // board.
        const double scale = width / PictureStore::width(brush);
        for (size_t i = 1; i < points.size(); ++i) {
            const auto [x0, y0] = points[i - 1];
            const auto [x1, y1] = points[i];
            // At least one step, so a segment shorter than 2 points still gets a dab. A segment of
            // 5 points gives 2 steps, with dabs at 0 and 2.5.
            const int steps = std::max(1, static_cast<int>(std::hypot(x1 - x0, y1 - y0) / 2));
            for (int k = 0; k < steps; ++k) {
                // The fraction stays below 1: the end of a segment is the start of the next, and
                // stamping it twice would leave a denser dot.
                const double f = static_cast<double>(k) / steps;
                place(cr(), t.get(), x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, 0.5, 0.5, scale, false,
                      25.0 / 255.0);
            }
        }
    }

private:
    PictureStore& store_;
    const Fonts& fonts_;
    bool french_;
    Canvas canvas_;
};

// Stacks from back to front. The dust must follow the word to break up its chalk, and the frame
// must follow the dust to stay free of specks.
void writingScene(Scene& s) {
    s.fullScreen("background_color_black.png");
    s.fullScreen("grid_3_fr.png");
    s.word("koala");
    s.fullScreen("background_noise_black.png");
    s.frame(false);
    s.tools(false);
}

void lettersScene(Scene& s) {
    s.fullScreen("background_color_green.png");
    s.fullScreen("grid_3_us.png");
    // The two letters share x = 85 without overlapping: the cursive one stands from 384 to 649,
    // the script one below it from 246 to 384.
    s.glyph('b', true, true, 85, true);
    s.glyph('b', true, false, 85, true);
    if (cairo_surface_t* next = s.pic("module_button_next.png")) {
        const double w = PictureStore::width(next);
        // The button ends 100 points from the right edge. Its mirrored twin is centred 1.5 widths
        // further left, which leaves half a width between them.
        place(s.cr(), next, (designWidth - 100) - 0.5 * w, 100, 0.5, 0);
        place(s.cr(), next, (designWidth - 100) - 2 * w, 100, 0.5, 0, 1, true);
    }
    std::vector<std::pair<double, double>> wave;
    for (int i = 0; i <= 60; ++i) {
        wave.push_back({330 + i * 5.0, 430 + 30 * std::sin(i * 0.25)});
    }
    s.chalkLine(wave, Rgb::bytes(0xFF, 0xFF, 0xFF), 6);
    s.fullScreen("background_noise_green.png");
    s.frame(true);
    s.tools(true);
}

void mathScene(Scene& s) {
    s.fullScreen("background_color_black.png");
    cairo_t* cr = s.cr();
    // 23 x 4 laid out as a column exercise, its top-right corner at (W - 220, H - 100).
    cairo_surface_t* bar = s.pic("module_math_calculation_bar.png");
    cairo_surface_t* times = s.pic("module_math_calculation_multi.png");
    if (bar && times) {
        const double barW = PictureStore::width(bar) * 5 / PictureStore::height(bar);
        const double right = designWidth - 220;
        // The sum is the height of the exercise: three rows of 80, three gaps of 15 and the bar of
        // 5 make 290, so the lowest row stands at 668 - 290 = 378.
        const double bottom = (designHeight - 100) - (80 + 15 + 80 + 15 + 5 + 15 + 80);
        auto number = [&](const std::string& digits, double y) {
            double width = -7;
            std::vector<double> widths;
            for (char d : digits) {
                // This must name the same file that glyph() will choose, as the widths measured
                // here position what it draws.
                std::string name = std::string("modules_character_number_") + d + s.lang() + ".png";
                cairo_surface_t* g = s.pic(name);
                widths.push_back(g ? PictureStore::width(g) * 80 / PictureStore::height(g) : 0);
                width += widths.back() + 7;
            }
            // Right-aligns the number, its last digit ending 10 points before the end of the bar.
            double x = right - barW + barW - 10 - width;
            for (size_t i = 0; i < digits.size(); ++i) {
                s.glyph(digits[i], false, false, x, false, 80, y);
                x += widths[i] + 7;
            }
        };
        number("92", bottom);
        // The offsets climb through the rows: 80 + 15 = 95 for the bar, 95 + 5 + 15 = 115 for the
        // 4, and 115 + 80 + 15 = 210 for the 23. The sign at 155 is centred on the row of the 4.
        place(cr, bar, right - barW, bottom + 95, 0, 0, 5 / PictureStore::height(bar));
        number("4", bottom + 115);
        number("23", bottom + 210);
        place(cr, times, right - barW + 10, bottom + 155, 0, 0.5, 47 / PictureStore::height(times));
    }
    cairo_surface_t* off = s.pic("module_math_button_star_off.png");
    cairo_surface_t* on = s.pic("module_math_button_star_on.png");
    if (off && on) {
        const double sw = PictureStore::width(off);
        const double titleW = s.fonts().label.textWidth(engine::decodeUtf8("Difficulté"), 40);
        // The panel is as wide as the wider of title and stars, and both are centred in it.
        const double panelW = std::max(titleW, 3 * sw);
        label(cr, s.fonts().label, "Difficulté", 100 + panelW / 2, designHeight - 100, 0.5, 1, 40,
              Rgb::bytes(255, 255, 255));
        for (int i = 0; i < 3; ++i) {
            const double x = 100 + (panelW - 3 * sw) / 2 + i * sw;
            // The 48 is the line height of the title above, 40 * 1.2.
            const double y = designHeight - 100 - 48 - PictureStore::height(off);
            place(cr, off, x, y, 0, 0);
            // A lit star is laid over the unlit one in the first two places, which shows level two
            // of three.
            if (i < 2) {
                place(cr, on, x, y, 0, 0);
            }
        }
        if (cairo_surface_t* table = s.pic("module_math_button_multiTable.png")) {
            place(cr, table, 100 + panelW / 2, designHeight / 2, 0.5, 0.5);
        }
    }
    if (cairo_surface_t* next = s.pic("module_button_next.png")) {
        place(cr, next, designWidth - 100, designHeight - 100, 1, 1);
        if (cairo_surface_t* result = s.pic("module_math_button_result.png")) {
            // Both tops are measured from the same height, so 1.5 button heights leave half a
            // height between the two.
            place(cr, result, designWidth - 100,
                  designHeight - 100 - 1.5 * PictureStore::height(next), 1, 1);
        }
    }
    std::vector<std::pair<double, double>> loop;
    for (int i = 0; i <= 80; ++i) {
        const double t = i * 0.1;
        // The 18 * t drifts the ellipse to the right by about 113 points a turn, so the second
        // turn does not run over the first.
        loop.push_back({420 + 120 * std::cos(t) + 18 * t, 240 + 70 * std::sin(t)});
    }
    s.chalkLine(loop, Rgb::bytes(0xFF, 0x6E, 0x6E), 6);
    std::vector<std::pair<double, double>> zig;
    for (int i = 0; i <= 12; ++i) {
        zig.push_back({300 + i * 30.0, i % 2 ? 420.0 : 380.0});
    }
    s.chalkLine(zig, Rgb::bytes(0xFD, 0xFF, 0x83), 8);
    s.fullScreen("background_noise_black.png");
    s.frame(false);
    s.tools(false);
}

struct TileBox {
    double w, h;
};

// Sets the tile size for a group. Board pictures of 1024 x 768 fit their box at exactly a quarter.
TileBox boxFor(const std::string& group) {
    if (group == "Board") {
        return {256, 192};
    }
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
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
    auto flushPiece = [&] {
        // A piece wider than the limit is kept whole on a line of its own; the test for an empty
        // line avoids putting a blank one before it.
        if (!line.empty() && face.textWidth(engine::decodeUtf8(line + piece), size) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += piece;
        piece.clear();
    };
    for (char c : caption) {
        // The separator joins its piece before the break, so it ends the upper line and does not
        // start the lower one.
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

// Returns false when a catalogue picture cannot be loaded, in which case the sheet is not written,
// or when writing the PNG fails.
bool writeContactSheet(const Catalogue& catalogue, const fs::path& root, const fs::path& sheet,
                       const Fonts& fonts) {
    PictureStore store(root);
    const Typeface& face = fonts.print;
    const double captionSize = 11;
    const Rgb ink = Rgb::bytes(226, 230, 226);

    // Layout pass: headings and tiles flow down the sheet.
    struct Tile {
        // Points into the catalogue, which must stay unchanged while the tiles are in use.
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
    const double sceneScale = 0.5;
    const double sceneTop = 110;
    double y = sceneTop + designHeight * sceneScale + 50;
    std::string group;
    double x = margin;
    double rowHeight = 0;
    for (const Picture& p : catalogue) {
        const TileBox box = boxFor(p.group);
        // A heading is made whenever the group differs from the previous picture's, so pictures of
        // a group must be neighbours in the catalogue or its heading appears again.
        if (p.group != group) {
            group = p.group;
            // The previous group's last row has not been added to y yet. The extra 26 points
            // separate groups and are left out before the first.
            y += rowHeight + (tiles.empty() ? 0 : 26);
            headings.push_back({group, y + 24});
            y += 40;
            x = margin;
            rowHeight = 0;
        }
        // The right limit is 1720 - 28 = 1692. Board tiles advance by 278, so the sixth ends at
        // 1418 + 256 = 1674 and a seventh starts a new row.
        if (x + box.w > sheetWidth - margin) {
            x = margin;
            y += rowHeight;
            rowHeight = 0;
        }
        // Captions may be 12 points wider than their box, which still leaves 10 of the 22 points
        // between tiles.
        Tile t{&p, x, y, box, wrap(face, p.label, captionSize, box.w + 12)};
        // The 13 is the line step used when captions are drawn below, and the two must match. The
        // tallest tile sets the height of the row.
        rowHeight = std::max(rowHeight, box.h + 10 + 13.0 * t.caption.size() + 12);
        tiles.push_back(std::move(t));
        x += box.w + 22;
    }
    const double sheetHeight = y + rowHeight + margin;

    Canvas canvas(sheetWidth, sheetHeight, 1);
    cairo_t* cr = canvas.cr();
    const Rgb board = palette::boardBlack;
    cairo_set_source_rgb(cr, board.r, board.g, board.b);
    cairo_paint(cr);
    text(cr, face, "Tabrio · pictures of the 1024 × 768 set and the common images", margin, 52, 30,
         ink);
    text(cr, face,
         "Scenes composed from the written files the way the board lays them out (half size)",
         margin, 84, 15, ink, 0.7);

    const struct {
        const char* caption;
        void (*compose)(Scene&);
        bool french;
    } scenes[] = {{"French device: black board, large frame, Seyès ruling, the word “koala”",
                   writingScene, true},
                  {"English device: green board, small frame, US ruling, capital B, chalk",
                   lettersScene, false},
                  {"French device: multiplication exercise with chalk strokes", mathScene, true}};
    double sx = margin;
    for (const auto& scene : scenes) {
        Scene s(store, fonts, scene.french);
        scene.compose(s);
        // Copied at once, since this scene and its canvas end with the loop pass.
        drawSurface(cr, s.canvas().surface(), sx, sceneTop, designWidth * sceneScale,
                    designHeight * sceneScale);
        text(cr, face, scene.caption, sx, sceneTop + designHeight * sceneScale + 20, 12, ink, 0.8);
        // Three scenes of 512 with gaps of 40 take 1616 points, within the 1664 between the
        // margins.
        sx += designWidth * sceneScale + 40;
    }

    for (const Heading& h : headings) {
        text(cr, face, h.text, margin, h.y, 20, palette::chalkYellow);
    }
    for (const Tile& t : tiles) {
        cairo_surface_t* s = store.get(t.picture->name);
        if (!s) {
            std::fprintf(stderr, "assetgen: contact sheet: %s is missing\n",
                         t.picture->name.c_str());
            return false;
        }
        const double w = PictureStore::width(s);
        const double h = PictureStore::height(s);
        // Fits the picture in its box but enlarges it at most twice: 1024 x 768 in a board box
        // gives 0.25, while 20 x 20 in a box of 120 gives 2 and not 6.
        const double k = std::min({t.box.w / w, t.box.h / h, 2.0});
        const double dw = w * k, dh = h * k;
        const double dx = t.x + (t.box.w - dw) / 2;
        // Centred across but set on the bottom of the box, so pictures of different heights stand
        // in line just above their captions.
        const double dy = t.y + (t.box.h - dh);
        // Half a point outwards keeps the one-point outline wholly outside the picture.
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
    return cairo_surface_write_to_png(canvas.surface(), sheet.string().c_str()) ==
           CAIRO_STATUS_SUCCESS;
}

} // namespace assetgen
