// The math module: the signs of the written exercises (scaled by the module to fixed
// heights, so drawn once), the multiplication table it slides over the board, and its
// buttons (stars, next, show-the-answer, table).
#include "assetgen/Board.h"
#include "assetgen/Catalogue.h"
#include "assetgen/Icons.h"

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {

namespace {

// Fills the catalogue with the math module's pictures, each stored with a function that draws it
// later. Signs go through sign(), which fixes stroke and density, and land in the common directory
// beside the multiplication table; the buttons are painters run on a fresh canvas for each image
// set. The painters build paths in points and hand them to chalkFill() and chalkStroke(), so the
// order of those calls decides which layer stays visible. The table refers to a typeface inside
// fonts, which therefore must outlive the renders.
constexpr double pi = std::numbers::pi;
const Rgb white = palette::chalkWhite;

// Signs are drawn with the stroke of an 80-point digit, at two pixels per point.
constexpr double signScale = 2;
constexpr double signStroke = 5.5;

// The size is in points, and the lambda captures its values by copy because it runs after this
// call has returned. A stroke reaches half of signStroke, 2.75 points, to either side, so the
// paths passed in stay at least 3 points from the edges.
Picture sign(const std::string& name, double w, double h, PathFn path) {
    return commonPicture(name, "Math module: exercise signs and the table (common)", signScale,
                         [w, h, path](double s) {
                             Canvas c(w, h, s);
                             chalkStroke(c, white, signStroke, 0.95, path);
                             return c;
                         });
}

void star(Canvas& c, bool lit) {
    const double cx = c.width() / 2, cy = c.height() / 2 + 1.5;
    // Both states share this outline, so swapping the pictures does not move the star. On the
    // 56-point button its centre is (28, 29.5).
    auto shape = [&](cairo_t* cr) { starPath(cr, cx, cy, 24, 10.5); };
    if (lit) {
        chalkFill(c, palette::chalkYellow, 1.0, shape);
        chalkStroke(c, Rgb::bytes(255, 236, 170), 2.5, 0.9, shape);
    } else {
        chalkFill(c, white, 0.12, shape);
        chalkStroke(c, white, 3.4, 0.9, shape);
    }
}

// The arrow is symmetric about y = 32, the middle of its 64-point canvas: the shaft runs from 23
// to 41 and the head from 9 to 55. Fill and stroke share one path so that their edges coincide.
void nextArrow(Canvas& c) {
    auto arrow = [](cairo_t* cr) {
        cairo_move_to(cr, 10, 23);
        cairo_line_to(cr, 46, 23);
        cairo_line_to(cr, 46, 9);
        cairo_line_to(cr, 79, 32);
        cairo_line_to(cr, 46, 55);
        cairo_line_to(cr, 46, 41);
        cairo_line_to(cr, 10, 41);
        cairo_close_path(cr);
    };
    chalkFill(c, palette::chalkGreen, 0.35, arrow);
    chalkStroke(c, white, 5, 1.0, arrow);
}

// Two mirrored curves meet at (10, 32) and (78, 32), which centres the eye on its 88 x 64 canvas.
// The dark pupil is filled last, or the blue iris would cover it.
void eye(Canvas& c) {
    chalkStroke(c, white, 5, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 10, 32);
        cairo_curve_to(cr, 26, 10, 62, 10, 78, 32);
        cairo_curve_to(cr, 62, 54, 26, 54, 10, 32);
        cairo_close_path(cr);
    });
    chalkFill(c, palette::chalkBlue, 0.9,
              [](cairo_t* cr) { cairo_arc(cr, 44, 32, 11, 0, 2 * pi); });
    chalkFill(c, Rgb::bytes(20, 24, 24), 1.0,
              [](cairo_t* cr) { cairo_arc(cr, 44, 32, 4.5, 0, 2 * pi); });
}

void tableButton(Canvas& c) {
    chalkStroke(c, white, 4, 1.0, [](cairo_t* cr) { roundedRect(cr, 8, 8, 56, 56, 9); });
    chalkStroke(c, white, 2.6, 0.8, [](cairo_t* cr) {
        // Thirds of the 56-point box that starts at 8: 8 + 56 / 3 = 26.7 and 8 + 112 / 3 = 45.3.
        for (double v : {26.7, 45.3}) {
            cairo_move_to(cr, v, 10), cairo_line_to(cr, v, 62);
            cairo_move_to(cr, 10, v), cairo_line_to(cr, 62, v);
        }
    });
    // The cross sits in the top left cell, as the multiplication sign does in the full table.
    chalkStroke(c, palette::chalkYellow, 3.4, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 13, 13), cairo_line_to(cr, 22, 22);
        cairo_move_to(cr, 22, 13), cairo_line_to(cr, 13, 22);
    });
}

// A readable 10 x 10 table on a framed board: the factors in yellow along the top and
// the left, the products in white, the squares on the diagonal picked out.
Canvas multiplicationTable(const Typeface& face, double scale) {
    const double size = 768;
    Canvas c(size, size, scale);
    paintBoard(c, BoardColour::Black, 7);
    const double rim = 18;
    // Each side holds eleven cells, one for the factors and ten for the products. With 768 - 36 -
    // 32 = 700 points inside, a cell is about 63.6 points, and the grid runs from 34 to 734.
    const double inner = size - 2 * rim - 2 * 16;
    const double cell = inner / 11;
    const double origin = rim + 16;
    chalkFill(c, palette::chalkYellow, 0.09, [&](cairo_t* cr) {
        for (int i = 1; i <= 10; ++i) {
            cairo_rectangle(cr, origin + i * cell, origin + i * cell, cell, cell);
        }
    });
    chalkStroke(c, white, 1.4, 0.35, [&](cairo_t* cr) {
        // Starts at 2 because the line at index 1, between factors and products, is drawn in
        // yellow by the next stroke.
        for (int i = 2; i <= 10; ++i) {
            cairo_move_to(cr, origin + i * cell, origin);
            cairo_line_to(cr, origin + i * cell, origin + inner);
            cairo_move_to(cr, origin, origin + i * cell);
            cairo_line_to(cr, origin + inner, origin + i * cell);
        }
    });
    chalkStroke(c, palette::chalkYellow, 3, 0.8, [&](cairo_t* cr) {
        cairo_move_to(cr, origin + cell, origin + 4);
        cairo_line_to(cr, origin + cell, origin + inner - 4);
        cairo_move_to(cr, origin + 4, origin + cell);
        cairo_line_to(cr, origin + inner - 4, origin + cell);
    });
    chalkStroke(c, palette::chalkYellow, 4, 1.0, [&](cairo_t* cr) {
        const double m = origin + cell / 2, d = cell * 0.18;
        cairo_move_to(cr, m - d, m - d), cairo_line_to(cr, m + d, m + d);
        cairo_move_to(cr, m + d, m - d), cairo_line_to(cr, m - d, m + d);
    });
    const double textSize = cell * 0.46;
    chalkFill(c, palette::chalkYellow, 1.0, [&](cairo_t* cr) {
        for (int i = 1; i <= 10; ++i) {
            const std::string n = std::to_string(i);
            // Cell 0 is the corner, so factor i is centred in cell i: for i = 1 that is 34 + 1.5 *
            // 63.6, about 129.5.
            centredText(cr, face, n, origin + (i + 0.5) * cell, origin + cell / 2, textSize);
            centredText(cr, face, n, origin + cell / 2, origin + (i + 0.5) * cell, textSize);
        }
    });
    chalkFill(c, white, 0.95, [&](cairo_t* cr) {
        for (int row = 1; row <= 10; ++row) {
            for (int col = 1; col <= 10; ++col) {
                // Only 10 * 10 reaches three digits; it is set at 90 percent to fit the same cell.
                centredText(cr, face, std::to_string(row * col), origin + (col + 0.5) * cell,
                            origin + (row + 0.5) * cell, textSize * (row * col >= 100 ? 0.9 : 1));
            }
        }
    });
    paintWoodenFrame(c, {rim, rim, rim, rim}, 111);
    return c;
}

} // namespace

void addMathPictures(Catalogue& out, const Fonts& fonts) {
    // The French division: the divisor right of the upright, the quotient under the bar,
    // the bar one digit row (95 points) below the top.
    out.push_back(sign("module_math_calculation_div_fr.png", 165, 489, [](cairo_t* cr) {
        cairo_move_to(cr, 4, 3), cairo_line_to(cr, 4, 486);
        cairo_move_to(cr, 4, 95), cairo_line_to(cr, 161, 95);
    }));
    // The long-division bracket: a curved upright and the bar the quotient sits on.
    out.push_back(sign("module_math_calculation_div_us.png", 180, 130, [](cairo_t* cr) {
        cairo_move_to(cr, 5, 126);
        cairo_curve_to(cr, 22, 96, 24, 36, 9, 4);
        cairo_line_to(cr, 176, 4);
    }));
    // The 5.5-point stroke centred on y = 3 covers 0.25 to 5.75 of the 6-point height.
    out.push_back(sign("module_math_calculation_bar.png", 320, 6,
                       [](cairo_t* cr) { cairo_move_to(cr, 3, 3), cairo_line_to(cr, 317, 3); }));
    // The arms run from 7 to 40, centred on 23.5, half of 47. The minus repeats the horizontal arm
    // exactly, so the two signs line up.
    out.push_back(sign("module_math_calculation_plus.png", 47, 47, [](cairo_t* cr) {
        cairo_move_to(cr, 7, 23.5), cairo_line_to(cr, 40, 23.5);
        cairo_move_to(cr, 23.5, 7), cairo_line_to(cr, 23.5, 40);
    }));
    out.push_back(sign("module_math_calculation_minus.png", 47, 47, [](cairo_t* cr) {
        cairo_move_to(cr, 7, 23.5), cairo_line_to(cr, 40, 23.5);
    }));
    out.push_back(sign("module_math_calculation_multi.png", 47, 47, [](cairo_t* cr) {
        cairo_move_to(cr, 9, 9), cairo_line_to(cr, 38, 38);
        cairo_move_to(cr, 38, 9), cairo_line_to(cr, 9, 38);
    }));
    const Typeface& print = fonts.print;
    out.push_back(commonPicture("module_math_mutipliTable.png",
                                "Math module: exercise signs and the table (common)", 2,
                                [&print](double s) { return multiplicationTable(print, s); }));

    const std::string buttons = "Math and writing module buttons";
    out.push_back(perSetPicture("module_math_button_star_off.png", buttons, 56, 56,
                                [](Canvas& c) { star(c, false); }));
    out.push_back(perSetPicture("module_math_button_star_on.png", buttons, 56, 56,
                                [](Canvas& c) { star(c, true); }));
    out.push_back(perSetPicture("module_button_next.png", buttons, 88, 64, nextArrow));
    out.push_back(perSetPicture("module_math_button_result.png", buttons, 88, 64, eye));
    out.push_back(perSetPicture("module_math_button_multiTable.png", buttons, 72, 72, tableButton));
}

} // namespace assetgen
