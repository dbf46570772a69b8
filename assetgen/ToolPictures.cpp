// The tools around the board: the chalk stick (drawn in light greys, since the tray
// tints it), the felt sponge, the arrow that slides the tools away, the action bar's
// buttons and the module picker's icons (white, since the picker tints the chosen one).
#include "assetgen/Catalogue.h"
#include "assetgen/Icons.h"
#include "assetgen/Mask.h"
#include "assetgen/Noise.h"
#include "assetgen/Paint.h"
#include "assetgen/Wood.h"

#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

// Draws small pictures with cairo paths and registers them, with file name, group and canvas size,
// in a catalogue. A drawing function receives a canvas and lays down layers in painting order, so
// shadows and tinted fills come before the strokes that must stay on top. Shapes are passed as
// functions that only build a path, which lets one outline serve several layers. Many coordinates
// are plain numbers tied to the size given in addToolPictures: 64 by 64 for the action buttons, 48
// by 48 for the picker. Changing a size there means changing the shapes too.
constexpr double pi = std::numbers::pi;
const Rgb white = palette::chalkWhite;

void chalkStick(Canvas& c) {
    const double w = c.width(), h = c.height();
    auto body = [&](cairo_t* cr) {
        // A worn writing end at the top, a flat broken end at the bottom.
        cairo_move_to(cr, 5, h - 3);
        cairo_line_to(cr, 5, 22);
        cairo_curve_to(cr, 5, 12, 10, 5, w / 2 - 1, 4);
        cairo_curve_to(cr, w - 10, 5, w - 5, 12, w - 5, 24);
        cairo_line_to(cr, w - 5, h - 4);
        cairo_line_to(cr, w / 2 + 4, h - 2);
        cairo_close_path(cr);
    };
    // The shadow uses the same outline as the stick and goes down first, so that the body covers
    // all but its offset edge.
    softShadow(c, 2.5, 1.5, 3, 0.35, body);
    ChalkGrain grain = iconGrain(31);
    grain.strength = 0.12;
    chalkShaded(
        c, grain,
        [&](double x, double y) {
            // Lit from the upper left: a cylinder's falloff across, a dusty tip.
            const double t = (x - 5) / (w - 10);
            // The clamp holds the sine's argument between 0 and pi, so pixels left or right of the
            // body never drop below the base brightness of 0.72.
            const double across = 0.72 + 0.28 * std::sin(pi * std::clamp(t * 0.8 + 0.05, 0.0, 1.0));
            const double tip = 0.04 * noise::smoothstep(30, 6, y);
            const double scuff = 0.05 * (noise::fractal(x / 3, y / 9, 33, 2) - 0.5);
            // The cylinder term alone reaches 1.0 at its brightest, so tip and scuff could push
            // the colour past white without this cap.
            return scaled(white, std::min(1.0, across + tip + scuff));
        },
        1.0,
        [&](cairo_t* cr) {
            body(cr);
            cairo_fill(cr);
        });
    // A faint ring where a paper wrapper once was.
    chalkStroke(c, Rgb::bytes(200, 200, 196), 1.2, 0.5, [&](cairo_t* cr) {
        // The ends sit one unit inside the body's sides. Both control points lie 2 lower, which
        // makes the line sag by 1.5 in the middle and follow the round of the stick.
        cairo_move_to(cr, 6, h * 0.62);
        cairo_curve_to(cr, w / 2 - 4, h * 0.62 + 2, w / 2 + 4, h * 0.62 + 2, w - 6, h * 0.62);
    });
}

void sponge(Canvas& c) {
    const double w = c.width();
    // The two shapes overlap: the block spans y 8 to 48 and the pad 42 to 67. Since the block is
    // painted second, it hides the pad's rounded upper corners and leaves no gap between them.
    auto block = [&](cairo_t* cr) { roundedRect(cr, 4, 8, w - 8, 40, 10); };
    auto pad = [&](cairo_t* cr) { roundedRect(cr, 7, 42, w - 14, 25, 5); };
    // One shape spanning both parts, from y 8 to 67, so that the shadow does not darken twice
    // where they overlap.
    softShadow(c, 2, 3, 4, 0.35, [&](cairo_t* cr) { roundedRect(cr, 4, 8, w - 8, 59, 9); });
    // Felt: soft fibres, lighter where chalk dust has worked in near the wiping face.
    {
        Mask mask(c);
        pad(mask.cr());
        cairo_fill(mask.cr());
        const Rgb felt = Rgb::bytes(84, 96, 124);
        paintThrough(c, mask, [&](double x, double y, int px, int py) {
            // The different divisors stretch the noise sideways, which makes it read as fibres
            // rather than specks.
            const double fibres = noise::fractal(x / 1.3, y / 0.8, 51, 3);
            const double dust =
                noise::smoothstep(52, 66, y) * (0.5 + 0.5 * noise::value(x / 5, y, 52));
            Rgb col = scaled(felt, 0.85 + 0.3 * fibres + 0.04 * noise::unit(px, py, 53));
            col = mix(col, white, 0.55 * dust);
            return Ink{col, 1.0};
        });
    }
    {
        Mask mask(c);
        block(mask.cr());
        cairo_fill(mask.cr());
        WoodStyle style;
        style.seed = 61;
        paintThrough(c, mask, [&](double x, double y, int, int) {
            // Runs from 0 at the block's top to 1 at its bottom. The shade is about 1.13 at the
            // top, peaks near 1.23 in a highlight at t = 0.2 (y = 16), then falls to 0.77 at the
            // lower edge.
            const double t = (y - 8) / 40;
            const double shade =
                1.12 - 0.35 * t * t + 0.12 * std::exp(-std::pow((t - 0.2) / 0.12, 2));
            return Ink{scaled(woodAt(x, y, true, style), shade), 1.0};
        });
    }
    // The groove between block and felt.
    cairo_t* cr = c.cr();
    // Drawn last, straight onto the canvas, because it straddles the block's lower edge at y = 48
    // and has to cover both materials.
    cairo_set_source_rgba(cr, 0.08, 0.05, 0.03, 0.55);
    cairo_set_line_width(cr, 1.4);
    cairo_move_to(cr, 8, 47.5);
    cairo_line_to(cr, w - 8, 47.5);
    cairo_stroke(cr);
}

void arrowButton(Canvas& c) {
    const double cx = c.width() / 2, cy = c.height() / 2;
    chalkFill(c, Rgb::bytes(0, 0, 0), 0.25,
              [&](cairo_t* cr) { cairo_arc(cr, cx, cy, 20, 0, 2 * pi); });
    // At radius 19 and width 3.2 the ring reaches from 17.4 to 20.6, so it covers the rim of the
    // dark disc at radius 20.
    chalkStroke(c, white, 3.2, 0.85, [&](cairo_t* cr) { cairo_arc(cr, cx, cy, 19, 0, 2 * pi); });
    chalkStroke(c, white, 5.5, 1.0, [&](cairo_t* cr) {
        cairo_move_to(cr, cx + 4, cy - 10);
        cairo_line_to(cr, cx - 6, cy);
        cairo_line_to(cr, cx + 4, cy + 10);
    });
}

void undoArrow(cairo_t* cr, bool mirrored) {
    cairo_save(cr);
    // Maps x to 64 - x, so the arc's centre moves from 33 to 31; the 64 is the canvas width. Cairo
    // transforms points as they are added and keeps the path across cairo_restore, so the caller
    // strokes the mirrored shape with an undistorted pen.
    if (mirrored) {
        cairo_translate(cr, 64, 0);
        cairo_scale(cr, -1, 1);
    }
    arcArrow(cr, 33, 37, 16, 0.35, pi * 1.02, true, 11);
    cairo_restore(cr);
}

void magnifier(Canvas& c, bool selected) {
    const Rgb ink = selected ? palette::chalkYellow : white;
    if (selected) {
        chalkFill(c, palette::chalkYellow, 0.35,
                  [](cairo_t* cr) { cairo_arc(cr, 27, 27, 16, 0, 2 * pi); });
    }
    chalkStroke(c, ink, 5.5, 1.0, [](cairo_t* cr) {
        cairo_arc(cr, 27, 27, 16, 0, 2 * pi);
        // The handle starts about 17 from the lens centre, just outside the radius of 16; the
        // stroke widths close the gap.
        cairo_move_to(cr, 39, 39);
        cairo_line_to(cr, 54, 54);
    });
    // A second, wider stroke over the outer part of the handle makes a grip, leaving a thin neck
    // by the lens.
    chalkStroke(c, ink, 9, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 44, 44);
        cairo_line_to(cr, 53, 53);
    });
    chalkStroke(c, ink, 4.5, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 20, 27), cairo_line_to(cr, 34, 27);
        cairo_move_to(cr, 27, 20), cairo_line_to(cr, 27, 34);
    });
}

void bin(Canvas& c) {
    chalkStroke(c, white, 5, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 13, 17), cairo_line_to(cr, 51, 17);
        cairo_move_to(cr, 27, 17), cairo_line_to(cr, 28, 11);
        cairo_line_to(cr, 36, 11), cairo_line_to(cr, 37, 17);
        // The body is left open at the top, 6 below the lid, so that the lid reads as a separate
        // piece.
        cairo_move_to(cr, 17, 23);
        cairo_line_to(cr, 21, 53), cairo_line_to(cr, 43, 53), cairo_line_to(cr, 47, 23);
    });
    chalkStroke(c, white, 3.5, 0.9, [](cairo_t* cr) {
        cairo_move_to(cr, 27, 29), cairo_line_to(cr, 28, 47);
        cairo_move_to(cr, 37, 29), cairo_line_to(cr, 36, 47);
    });
}

// The geometry is designed on a 64-unit square and scaled by size; the stroke width is not scaled,
// so the caller must choose one to suit.
void gear(Canvas& c, double size, double stroke) {
    const double k = size / 64;
    chalkStroke(c, white, stroke, 1.0, [k](cairo_t* cr) {
        gearPath(cr, 32 * k, 32 * k, 25 * k, 18.5 * k, 8);
        // Without a new sub-path, cairo_arc would join the current point of the gear's outline to
        // the hub with a stray line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32 * k, 32 * k, 7.5 * k, 0, 2 * pi);
    });
}

// A module icon: the symbol over a faint rounded box, all white.
void moduleIcon(Canvas& c, const PathFn& symbol, double width) {
    chalkStroke(c, white, 2.4, 0.5, [](cairo_t* cr) { roundedRect(cr, 3, 3, 42, 42, 10); });
    chalkStroke(c, white, width, 1.0, symbol);
}

void moduleText(Canvas& c, const Typeface& face, const std::string& text, double size) {
    chalkFill(c, white, 1.0, [&](cairo_t* cr) { centredText(cr, face, text, 24, 24.5, size); });
    chalkStroke(c, white, 2.4, 0.5, [](cairo_t* cr) { roundedRect(cr, 3, 3, 42, 42, 10); });
}

// A word in joined handwriting without any letter of its own, so that one picture serves
// every language: loops and a round arch along a baseline, one loop tall as an ascender,
// with a lead-in and a tail, all well inside the icon's box.
void handwrittenWord(cairo_t* cr) {
    // A prolate trochoid: each turn of t draws one stroke of the word, of its own height;
    // a curl above 1 makes the stroke a loop, below 1 an arch.
    const struct { double height, curl; } strokes[] = {{10, 2.1}, {17, 2.1}, {8, 0.7}, {11, 2.1}};
    const double base = 32, turnWidth = 6.6;
    const int steps = 48;
    double left = 11;
    cairo_move_to(cr, left - 2.5, base + 0.5);
    for (const auto& s : strokes) {
        for (int i = 1; i <= steps; ++i) {
            const double t = 2 * pi * i / steps;
            // The pen's sideways speed is proportional to 1 + curl * cos(t). At the top, where t
            // is pi, a curl of 2.1 makes it negative, so the pen runs backwards and closes a loop;
            // 0.7 keeps it moving forwards.
            const double x = left + turnWidth / (2 * pi) * (t + s.curl * std::sin(t));
            // Height is zero and the direction level at both ends of a turn, so strokes of
            // different heights join smoothly on the baseline.
            cairo_line_to(cr, x, base - s.height * (1 - std::cos(t)) / 2);
        }
        // Four turns of 6.6 carry the word from 11 to 37.4; with lead-in and tail it spans 8.5 to
        // 39.9. Adding a stroke means narrowing the turns.
        left += turnWidth;
    }
    cairo_rel_line_to(cr, 2.5, -1.5);
}

} // namespace

void addToolPictures(Catalogue& out, const Fonts& fonts) {
    const std::string tools = "Tools and action bar";
    out.push_back(perSetPicture("tools_chalk.png", tools, 34, 120, chalkStick));
    out.push_back(perSetPicture("tools_eraser.png", tools, 112, 72, sponge));
    out.push_back(perSetPicture("tools_arrow.png", tools, 48, 48, arrowButton));
    out.push_back(perSetPicture("actions_prev.png", tools, 64, 64, [](Canvas& c) {
        chalkStroke(c, white, 5.5, 1.0, [](cairo_t* cr) { undoArrow(cr, false); });
    }));
    out.push_back(perSetPicture("actions_next.png", tools, 64, 64, [](Canvas& c) {
        chalkStroke(c, white, 5.5, 1.0, [](cairo_t* cr) { undoArrow(cr, true); });
    }));
    out.push_back(
        perSetPicture("actions_zoom.png", tools, 64, 64, [](Canvas& c) { magnifier(c, false); }));
    out.push_back(perSetPicture("actions_zoom_selected.png", tools, 64, 64,
                                [](Canvas& c) { magnifier(c, true); }));
    out.push_back(perSetPicture("actions_trash.png", tools, 64, 64, bin));
    out.push_back(
        perSetPicture("actions_settings.png", tools, 64, 64, [](Canvas& c) { gear(c, 64, 4.8); }));

    const std::string picker = "Module picker (white; the chosen icon is tinted green)";
    const auto symbol = [&](const char* name, PathFn path) {
        // The path is captured by value because the parameter is gone once this helper returns,
        // while the drawing function may be called later.
        out.push_back(
            perSetPicture(name, picker, 48, 48, [path](Canvas& c) { moduleIcon(c, path, 5); }));
    };
    symbol("module_math_menu_plus.png", [](cairo_t* cr) {
        cairo_move_to(cr, 13, 24), cairo_line_to(cr, 35, 24);
        cairo_move_to(cr, 24, 13), cairo_line_to(cr, 24, 35);
    });
    symbol("module_math_menu_sub.png",
           [](cairo_t* cr) { cairo_move_to(cr, 13, 24), cairo_line_to(cr, 35, 24); });
    symbol("module_math_menu_multi.png", [](cairo_t* cr) {
        cairo_move_to(cr, 16, 16), cairo_line_to(cr, 32, 32);
        cairo_move_to(cr, 32, 16), cairo_line_to(cr, 16, 32);
    });
    symbol("module_math_menu_div.png", [](cairo_t* cr) {
        cairo_move_to(cr, 13, 24), cairo_line_to(cr, 35, 24);
        // The dots are zero-length lines, which cairo shows only with a round or square line cap;
        // a butt cap would make them vanish.
        cairo_move_to(cr, 24, 14.5), cairo_line_to(cr, 24, 14.5);
        cairo_move_to(cr, 24, 33.5), cairo_line_to(cr, 24, 33.5);
    });
    // The text icons capture this by reference, so the fonts must stay alive as long as those
    // drawing functions can be called.
    const Typeface& print = fonts.print;
    out.push_back(perSetPicture("module_writing_menu_maj.png", picker, 48, 48,
                                [&print](Canvas& c) { moduleText(c, print, "A", 30); }));
    out.push_back(perSetPicture("module_writing_menu_min.png", picker, 48, 48,
                                [&print](Canvas& c) { moduleText(c, print, "a", 34); }));
    // Three digits share the width that one letter has above, hence the much smaller size.
    out.push_back(perSetPicture("module_writing_menu_num.png", picker, 48, 48,
                                [&print](Canvas& c) { moduleText(c, print, "123", 19); }));
    // The thinner line keeps the narrow loops from filling in.
    out.push_back(perSetPicture("module_writing_menu_txt.png", picker, 48, 48,
                                [](Canvas& c) { moduleIcon(c, handwrittenWord, 2.6); }));
}

} // namespace assetgen
