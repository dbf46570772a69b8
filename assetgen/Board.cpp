// Board and frame painting.
#include "assetgen/Board.h"

#include "assetgen/Mask.h"
#include "assetgen/Noise.h"
#include "assetgen/Paint.h"
#include "assetgen/Wood.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Rgb boardBase(BoardColour colour) {
    return colour == BoardColour::Black ? palette::boardBlack : palette::boardGreen;
}

// The colour depends only on the point, the board colour and the seed, so the same arguments give
// the same board again. The offsets 5 and 9 give the wipes and the grain noise of their own, apart
// from the clouds.
Rgb boardColourAt(double x, double y, BoardColour colour, uint32_t seed) {
    const Rgb base = boardBase(colour);
    // A larger divisor stretches the noise: 260 by 220 gives nearly round clouds, while 190 by 34
    // below draws the wipes out sideways more than five times.
    const double clouds = noise::fractal(x / 260.0, y / 220.0, seed, 4) - 0.5;
    // Old wipes: long, soft horizontal swathes a little lighter than the board.
    const double wipes =
        noise::smoothstep(0.55, 0.85, noise::fractal(x / 190.0, y / 34.0, seed + 5, 3));
    const double grain = noise::value(x / 2.2, y / 2.2, seed + 9) - 0.5;
    Rgb c = scaled(base, 1.0 + 0.16 * clouds + 0.025 * grain);
    // Noise below 0.55 leaves no wipe and above 0.85 a full one, which still mixes in only a 0.03
    // share of chalk white.
    return mix(c, palette::chalkWhite, 0.03 * wipes);
}

void paintBoard(Canvas& canvas, BoardColour colour, uint32_t seed) {
    uint32_t* pixels = canvas.pixels();
    const int stride = canvas.strideWords();
    const double sx = canvas.scaleX();
    const double sy = canvas.scaleY();
    for (int y = 0; y < canvas.pixelHeight(); ++y) {
        for (int x = 0; x < canvas.pixelWidth(); ++x) {
            // Samples at the pixel's centre, converted to points, so the pattern keeps its place
            // at any scale: at scale 2, pixels 0 and 1 are sampled at 0.25 and 0.75. Rows are
            // stepped by the stride, which may be longer than the width.
            pixels[y * stride + x] =
                premultiplied(boardColourAt((x + 0.5) / sx, (y + 0.5) / sy, colour, seed), 1.0);
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before it draws on them
    // again.
    canvas.markDirty();
}

namespace {

// The numeric values enter each rail's wood seed, so reordering the sides changes the grain of the
// frame.
enum class Side { Left, Top, Right, Bottom };

// Fraction of the way across a rail, 0 at the outer edge and 1 at the inner edge.
double acrossRail(Side side, double x, double y, double w, double h, Rails r) {
    // Left and top measure from zero, right and bottom from the far edge. With a left rail of 40,
    // x = 10 gives 0.25. The divisor is the rail's thickness, which must not be zero.
    switch (side) {
    case Side::Left:
        return x / r.left;
    case Side::Right:
        return (w - x) / r.right;
    case Side::Top:
        return y / r.top;
    case Side::Bottom:
        return (h - y) / r.bottom;
    }
    return 0;
}

// Each rail is a trapezoid whose slanted ends run from the frame's outer corners to its inner
// ones, so neighbouring rails share their mitre line exactly.
void railPath(cairo_t* cr, Side side, double w, double h, Rails r) {
    switch (side) {
    case Side::Top:
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, w, 0), cairo_line_to(cr, w - r.right, r.top);
        cairo_line_to(cr, r.left, r.top);
        break;
    case Side::Bottom:
        cairo_move_to(cr, 0, h), cairo_line_to(cr, w, h);
        cairo_line_to(cr, w - r.right, h - r.bottom), cairo_line_to(cr, r.left, h - r.bottom);
        break;
    case Side::Left:
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, r.left, r.top);
        cairo_line_to(cr, r.left, h - r.bottom), cairo_line_to(cr, 0, h);
        break;
    case Side::Right:
        cairo_move_to(cr, w, 0), cairo_line_to(cr, w - r.right, r.top);
        cairo_line_to(cr, w - r.right, h - r.bottom), cairo_line_to(cr, w, h);
        break;
    }
    cairo_close_path(cr);
}

// A rounded profile: light on the outer half, a ridge, then a darker bevel and a groove
// at the inner edge.
double railShade(double t) {
    // Factor for the wood's colour, above 1 lighter and below 1 darker. The middle, t = 0.5, gives
    // about 1.005; the inner edge, t = 1, gives 1.06 - 0.22 - 0.18 = 0.66.
    double shade = 1.06 - 0.22 * t * t;
    // The two exponentials are narrow bumps: a light ridge centred at 0.22 and a dark line centred
    // at 0.86, each fading out within a few of its widths (0.08 and 0.035).
    shade += 0.10 * std::exp(-std::pow((t - 0.22) / 0.08, 2));
    shade -= 0.20 * std::exp(-std::pow((t - 0.86) / 0.035, 2));
    shade -= 0.18 * noise::smoothstep(0.93, 1.0, t);
    // The edges are given in reverse, so this darkening is full at t = 0 and gone by 0.05; it
    // rounds off the outer edge.
    shade -= 0.25 * noise::smoothstep(0.05, 0.0, t);
    return shade;
}

} // namespace

// Paints in layers that rely on their order: the translucent shadow over whatever board is already
// on the canvas, then the dark ring, the rails that cover it, and last the seams on top of the
// rails.
void paintWoodenFrame(Canvas& canvas, Rails rails, uint32_t seed) {
    const double w = canvas.width();
    const double h = canvas.height();
    cairo_t* cr = canvas.cr();

    // Shadow the frame casts on the board, inside its inner edge.
    const double shadow = 9;
    // One strip for each inner edge, in the order left, top, right, bottom. The right and bottom
    // gradients fade out sooner, after 5.4 and 4.5 of the 9 points, so the shadow is deeper at the
    // left and top. The rest of those strips is fully transparent.
    for (int i = 0; i < 4; ++i) {
        cairo_pattern_t* p = nullptr;
        switch (i) {
        case 0:
            p = cairo_pattern_create_linear(rails.left, 0, rails.left + shadow, 0);
            cairo_rectangle(cr, rails.left, rails.top, shadow, h - rails.top - rails.bottom);
            break;
        case 1:
            p = cairo_pattern_create_linear(0, rails.top, 0, rails.top + shadow);
            cairo_rectangle(cr, rails.left, rails.top, w - rails.left - rails.right, shadow);
            break;
        case 2:
            p = cairo_pattern_create_linear(w - rails.right, 0, w - rails.right - shadow * 0.6, 0);
            cairo_rectangle(cr, w - rails.right - shadow, rails.top, shadow,
                            h - rails.top - rails.bottom);
            break;
        default:
            p = cairo_pattern_create_linear(0, h - rails.bottom, 0,
                                            h - rails.bottom - shadow * 0.5);
            cairo_rectangle(cr, rails.left, h - rails.bottom - shadow, w - rails.left - rails.right,
                            shadow);
            break;
        }
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.42);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }

    // Dark wood under the whole ring, so the rails' antialiased mitres leave no gap.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_rectangle(cr, rails.left, rails.top, w - rails.left - rails.right,
                    h - rails.top - rails.bottom);
    // With the even-odd rule the inner rectangle, enclosed twice, stays unpainted and the board
    // remains visible. The save and restore around it keep the rule from affecting later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const Rgb seam = scaled(palette::woodDark, 0.6);
    cairo_set_source_rgb(cr, seam.r, seam.g, seam.b);
    cairo_fill(cr);
    cairo_restore(cr);

    for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom}) {
        // A fresh mask for each side limits the wood to that rail's trapezoid.
        Mask mask(canvas);
        railPath(mask.cr(), side, w, h, rails);
        cairo_fill(mask.cr());
        const bool alongX = side == Side::Top || side == Side::Bottom;
        WoodStyle style;
        // Each side gets its own seed, 0, 17, 34 and 51 above the frame's, so that the four rails
        // do not repeat one grain.
        style.seed = seed + 17u * static_cast<uint32_t>(side);
        paintThrough(canvas, mask, [&](double x, double y, int, int) {
            // The clamp is for pixels on the antialiased border, whose sample point can fall
            // slightly outside the rail.
            const double t = std::clamp(acrossRail(side, x, y, w, h, rails), 0.0, 1.0);
            return Ink{scaled(woodAt(x, y, alongX, style), railShade(t)), 1.0};
        });
    }

    // The mitre joints: a fine dark seam from each outer corner to the inner corner.
    cairo_set_source_rgba(cr, 0.1, 0.05, 0.02, 0.45);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, 0, 0), cairo_line_to(cr, rails.left, rails.top);
    cairo_move_to(cr, w, 0), cairo_line_to(cr, w - rails.right, rails.top);
    cairo_move_to(cr, 0, h), cairo_line_to(cr, rails.left, h - rails.bottom);
    cairo_move_to(cr, w, h), cairo_line_to(cr, w - rails.right, h - rails.bottom);
    cairo_stroke(cr);
}

} // namespace assetgen
