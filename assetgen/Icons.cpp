// Icon shapes.
#include "assetgen/Icons.h"

#include "assetgen/Mask.h"
#include "assetgen/Paint.h"
#include "engine/core/Utf8.h"

#include <cmath>
#include <numbers>

namespace assetgen {

ChalkGrain iconGrain(uint32_t seed) {
    ChalkGrain g;
    g.seed = seed;
    g.strength = 0.3;
    g.size = 1.2;
    return g;
}

// Width, cap and join are set before the callback runs, so a callback may still change them for
// its own stroke. Any path left over is dropped first.
void chalkStroke(Canvas& canvas, Rgb colour, double width, double opacity, const PathFn& path,
                 const ChalkGrain& grain) {
    chalk(canvas, colour, opacity, grain, [&](cairo_t* cr) {
        cairo_set_line_width(cr, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_new_path(cr);
        path(cr);
        cairo_stroke(cr);
    });
}

// Under the winding rule, overlapping outlines that run the same way fill solid; a hole needs an
// inner outline running the opposite way.
void chalkFill(Canvas& canvas, Rgb colour, double opacity, const PathFn& path,
               const ChalkGrain& grain) {
    chalk(canvas, colour, opacity, grain, [&](cairo_t* cr) {
        cairo_new_path(cr);
        path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    });
}

void softShadow(Canvas& canvas, double dx, double dy, double blur, double opacity,
                const PathFn& path) {
    // Concentric strokes of falling opacity stand in for a blur.
    cairo_t* cr = canvas.cr();
    // Restoring undoes the offset and the pen settings but not the path, which cairo keeps outside
    // the saved state: a path the caller had begun is lost.
    cairo_save(cr);
    cairo_translate(cr, dx, dy);
    const int rings = 6;
    // Each stroke is centred on the outline, so ring i reaches blur * i / 6 beyond it: a blur of 6
    // gives widths 12, 10, down to 2, reaching 6 to 1 points out. The layers blend rather than add
    // up: at opacity 0.6 each has 0.1, and six fills give 1 - 0.9^6, about 0.47, deep inside the
    // shape.
    for (int i = rings; i >= 1; --i) {
        cairo_new_path(cr);
        path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, opacity / rings);
        cairo_set_line_width(cr, blur * 2 * i / rings);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Preserving the path lets the fill below reuse it without calling the callback again.
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Cairo joins each arc to the previous one with a straight line, which draws the sides. The radius
// must not exceed half the shorter side, or the corners would overlap.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    const double pi = std::numbers::pi;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Points alternate between the two radii every 36 degrees. Since y grows downwards, the start at
// -90 degrees puts the first tip straight above the centre, at (cx, cy - outer).
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// The first tooth is centred on angle 0, to the right. With 8 teeth the step is 45 degrees: a top
// spans 15.3, a tooth 27 at its root, and a straight line bridges the 18 left before the next.
void gearPath(cairo_t* cr, double cx, double cy, double outer, double inner, int teeth) {
    cairo_new_sub_path(cr);
    const double step = 2 * std::numbers::pi / teeth;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * step;
        // Each tooth: a flat top over a third of the step, flanks sloping to the root.
        const double pts[4][2] = {{a - step * 0.30, inner},
                                  {a - step * 0.17, outer},
                                  {a + step * 0.17, outer},
                                  {a + step * 0.30, inner}};
        for (const auto& p : pts) {
            cairo_line_to(cr, cx + p[1] * std::cos(p[0]), cy + p[1] * std::sin(p[0]));
        }
    }
    cairo_close_path(cr);
}

void arcArrow(cairo_t* cr, double cx, double cy, double r, double from, double to,
              bool anticlockwise, double head) {
    cairo_new_sub_path(cr);
    if (anticlockwise) {
        cairo_arc_negative(cr, cx, cy, r, from, to);
    } else {
        cairo_arc(cr, cx, cy, r, from, to);
    }
    const double ex = cx + r * std::cos(to);
    const double ey = cy + r * std::sin(to);
    // Direction of travel at the end of the arc.
    const double sign = anticlockwise ? -1 : 1;
    // The unit tangent of a circle, reversed for anticlockwise travel. A clockwise arc ending at
    // angle 0 gives (0, 1), pointing down the screen.
    const double tx = -std::sin(to) * sign;
    const double ty = std::cos(to) * sign;
    // Each barb is the reversed tangent turned by 0.6 radians to one side, so it trails back from
    // the tip and is head points long. The barbs are open lines, which show when stroked, not
    // filled.
    for (double spread : {0.6, -0.6}) {
        const double c = std::cos(spread), s = std::sin(spread);
        const double bx = -(tx * c - ty * s), by = -(tx * s + ty * c);
        cairo_move_to(cr, ex, ey);
        cairo_line_to(cr, ex + bx * head, ey + by * head);
    }
}

void lineArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    // The two ends must differ, because the direction is divided by their distance. From (0, 0) to
    // (10, 0) with a head of 4, the barbs end near (6.8, -2.4) and (6.8, 2.4).
    const double len = std::hypot(x1 - x0, y1 - y0);
    const double tx = (x1 - x0) / len, ty = (y1 - y0) / len;
    for (double spread : {0.65, -0.65}) {
        const double c = std::cos(spread), s = std::sin(spread);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x1 - (tx * c - ty * s) * head, y1 - (tx * s + ty * c) * head);
    }
}

void centredText(cairo_t* cr, const Typeface& face, const std::string& utf8, double cx, double cy,
                 double size) {
    const std::u32string text = engine::decodeUtf8(utf8);
    // Measured from the text's origin, so subtracting the middle of the box centres the ink. Ink
    // from 1 to 21 across has its middle at 11, so for cx = 50 the text starts at 39. The baseline
    // therefore varies with the letters: strings with and without descenders do not line up at the
    // same cy.
    const Typeface::Bounds ink = face.textInk(text, size);
    face.appendText(cr, text, cx - (ink.xMin + ink.xMax) / 2, cy - (ink.yMin + ink.yMax) / 2, size);
}

} // namespace assetgen
