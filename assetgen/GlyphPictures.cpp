// The model glyphs of the writing and math modules: joined cursive letters (capital and
// lower case, French and US), print letters and digits. Each image is scaled by its own
// height on screen, so only its proportions matter: they put every letter's baseline on
// the ruling's baseline (y = 492 for cursive letters and digits, 280 for print letters,
// in points of a 768-point-high screen) and its x-height on the ruling's first line.
#include "assetgen/Catalogue.h"
#include "assetgen/Chalk.h"
#include "assetgen/Ruling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// Where the modules put the glyphs (height on screen, and how far the image's bottom
// lies below its baseline).
struct Placing {
    double height;
    double belowBaseline;
};
constexpr Placing cursivePlacing{265, 108};
constexpr Placing capitalScriptPlacing{138, 34};
constexpr Placing lowercaseScriptPlacing{138, 29};
constexpr Placing digitPlacing{105, 0};

// Glyph images are drawn at two pixels per point, sharp on the largest screens.
constexpr double glyphScale = 2;
constexpr double sidePad = 0.5;
// The script leans about 17 degrees. French schools teach an upright joined hand; US
// cursive keeps a gentle forward slant. Upright letters also sit closer together, so
// the glyphs of a word nearly join.
constexpr double frenchUpright = 0.29;
constexpr double usUpright = 0.15;

ChalkGrain glyphGrain(uint32_t seed) {
    ChalkGrain g;
    g.seed = seed;
    g.strength = 0.22;
    g.size = 1.6;
    return g;
}

// The US "1" is a plain stick, drawn rather than taken from the print face.
constexpr double stickWidth = 176;
constexpr double stickHeight = 1480;

struct Shape {
    const Typeface* face;
    unsigned glyph = 0;
    double scale;       // points per font unit
    double lift = 0;    // font units the glyph is raised by
    double stretch = 1; // extra vertical scale, about the baseline
    double upright = 0; // slant taken out, as the tangent of its angle
    bool stick = false; // the plain stick instead of a glyph
};

// A glyph the models need, or an error naming what the font lacks.
unsigned required(const Typeface& face, unsigned glyph, const std::string& what) {
    if (glyph == 0) {
        throw std::runtime_error(face.path() + " has no glyph for " + what);
    }
    return glyph;
}

Typeface::Bounds boundsOf(const Shape& s) {
    if (s.stick) {
        return {0, 0, stickWidth, stickHeight};
    }
    return s.face->outline(s.glyph).bounds;
}

// Adds the shape to the path with its origin at (x, baseline).
void appendShape(cairo_t* cr, const Shape& shape, double x, double baseline) {
    cairo_save(cr);
    cairo_translate(cr, x, baseline);
    // Shearing by the height above the baseline stands a slanted script upright.
    cairo_matrix_t upright;
    cairo_matrix_init(&upright, 1, 0, shape.upright, shape.stretch, 0, 0);
    cairo_transform(cr, &upright);
    const double y = -shape.lift * shape.scale;
    if (shape.stick) {
        cairo_rectangle(cr, 0, y - stickHeight * shape.scale, stickWidth * shape.scale,
                        stickHeight * shape.scale);
    } else {
        shape.face->appendGlyph(cr, shape.glyph, 0, y, shape.scale);
    }
    cairo_restore(cr);
}

// Horizontal extent of the shape's ink, in points from its origin.
std::pair<double, double> inkSpan(const Shape& shape) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    appendShape(cr, shape, 0, 0);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return {x0, x1};
}

// Draws the shape with its baseline `belowBaseline` above the image's bottom, the image
// as wide as its ink.
Canvas render(const Shape& shape, Placing placing, double scale, uint32_t seed) {
    const auto [left, right] = inkSpan(shape);
    Canvas c(right - left + 2 * sidePad, placing.height, scale);
    const double baseline = placing.height - placing.belowBaseline;
    const double shift = sidePad - left;
    chalk(c, palette::chalkWhite, 0.92, glyphGrain(seed), [&](cairo_t* cr) {
        appendShape(cr, shape, shift, baseline);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    });
    return c;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A joined script lets entry and exit strokes dip below the line by varying amounts. A
// model should stand on the line, so each letter without a descender is lifted until
// its lowest point touches the baseline; letters with a descender are lifted by the
// typical amount. Returns the lift of each of the 26 letters.
std::vector<double> cursiveLifts(const Typeface& face, bool capitals) {
    std::vector<double> lifts(26);
    std::vector<double> typical;
    std::vector<bool> descends(26);
    for (int i = 0; i < 26; ++i) {
        const char32_t c = (capitals ? U'A' : U'a') + i;
        const Typeface::Bounds b = face.outline(face.glyphForChar(c)).bounds;
        descends[i] = b.yMin < -0.15 * face.unitsPerEm();
        lifts[i] = -b.yMin;
        if (!descends[i]) {
            typical.push_back(lifts[i]);
        }
    }
    const double usual = median(typical);
    for (int i = 0; i < 26; ++i) {
        if (descends[i]) {
            lifts[i] = usual;
        }
    }
    return lifts;
}

// Letters made of a body only, which a model shows exactly one interval high.
constexpr std::u32string_view bodyLetters = U"acemnouvwx";

// Points per font unit that make the typical lower-case body one interval high.
double cursiveScale(const Typeface& face) {
    std::vector<double> bodies;
    for (char32_t c : bodyLetters) {
        const Typeface::Bounds b = face.outline(face.glyphForChar(c)).bounds;
        bodies.push_back(b.yMax - b.yMin);
    }
    return ruling::interval / median(bodies);
}

// A script's bodies differ in height (its arches are low, its rounds high), but a model
// letter must meet the line: a body letter is brought to one interval, half by scaling
// it and half by stretching it upright, so that neither change shows.
void fitBody(Shape& shape, char32_t letter) {
    if (bodyLetters.find(letter) == std::u32string_view::npos) {
        return;
    }
    const Typeface::Bounds b = shape.face->outline(shape.glyph).bounds;
    const double factor = ruling::interval / ((b.yMax - b.yMin) * shape.scale);
    const double half = std::sqrt(factor);
    shape.scale *= half;
    shape.stretch = half;
}

std::string languageSuffix(bool french) {
    return french ? "_fr" : "_us";
}

} // namespace

void addGlyphPictures(Catalogue& out, const Fonts& fonts) {
    const Typeface& cursive = fonts.cursive;
    const Typeface& print = fonts.print;
    const double cursiveK = cursiveScale(cursive);
    const std::vector<double> lowerLifts = cursiveLifts(cursive, false);
    const std::vector<double> capitalLifts = cursiveLifts(cursive, true);
    // The print face's x-height is the flat top of its "x".
    const double printK = ruling::interval / print.outline(print.glyphForChar(U'x')).bounds.yMax;

    for (bool capital : {true, false}) {
        for (bool french : {true, false}) {
            const std::string kind = capital ? "capital" : "lowercase";
            const std::string group = "Glyphs: cursive " + kind + " letters, modules_character_" +
                                      kind + "_cursive_?" + languageSuffix(french) + ".png";
            for (int i = 0; i < 26; ++i) {
                const char letter = static_cast<char>('a' + i);
                const char32_t c = static_cast<char32_t>((capital ? U'A' : U'a') + i);
                Shape shape{&cursive,
                            required(cursive, cursive.glyphForChar(c), std::string(1, char(c))),
                            cursiveK, (capital ? capitalLifts : lowerLifts)[i]};
                shape.upright = french ? frenchUpright : usUpright;
                if (!capital) {
                    fitBody(shape, static_cast<char32_t>(U'a' + i));
                }
                const std::string name = "modules_character_" + kind + "_cursive_" + letter +
                                         languageSuffix(french) + ".png";
                Picture p = commonPicture(name, group, glyphScale, [shape](double s) {
                    return render(shape, cursivePlacing, s, 601);
                });
                p.label = std::string(1, capital ? static_cast<char>('A' + i) : letter);
                out.push_back(std::move(p));
            }
        }
    }
    for (bool capital : {true, false}) {
        const std::string kind = capital ? "capital" : "lowercase";
        const std::string group =
            "Glyphs: print " + kind + " letters, modules_character_" + kind + "_script_?.png";
        for (int i = 0; i < 26; ++i) {
            const char letter = static_cast<char>('a' + i);
            const char32_t c = static_cast<char32_t>((capital ? U'A' : U'a') + i);
            Shape shape{&print, required(print, print.glyphForChar(c), std::string(1, char(c))),
                        printK};
            const Placing placing = capital ? capitalScriptPlacing : lowercaseScriptPlacing;
            Picture p = commonPicture(
                "modules_character_" + kind + "_script_" + letter + ".png", group, glyphScale,
                [shape, placing](double s) { return render(shape, placing, s, 607); });
            p.label = std::string(1, capital ? static_cast<char>('A' + i) : letter);
            out.push_back(std::move(p));
        }
    }

    // Digits stand on the baseline and fill their image, two intervals high. The French
    // school forms: a 1 with its flag and no foot, an open 4, a crossed 7; the US forms:
    // a plain stick for the 1, the closed 4 and the plain 7.
    static const char* const names[10] = {"zero", "one", "two",   "three", "four",
                                          "five", "six", "seven", "eight", "nine"};
    for (bool french : {true, false}) {
        std::vector<Shape> shapes;
        for (int d = 0; d < 10; ++d) {
            std::string glyphName = names[d];
            if (french && (d == 1 || d == 4 || d == 7)) {
                glyphName += d == 1 ? ".NoBase" : d == 4 ? ".Open" : ".Bar";
            }
            Shape s{&print, 0, 0};
            if (!french && d == 1) {
                s.stick = true;
            } else {
                s.glyph = required(print, print.glyphForName(glyphName), glyphName);
            }
            shapes.push_back(s);
        }
        // One scale for all ten, then each brought to the same height, so that round
        // digits touch both lines like flat ones instead of overshooting them.
        double tallest = 0;
        for (Shape& s : shapes) {
            const Typeface::Bounds b = boundsOf(s);
            s.lift = -b.yMin;
            tallest = std::max(tallest, b.yMax - b.yMin);
        }
        const double k = (digitPlacing.height - 0.5) / tallest;
        for (Shape& s : shapes) {
            const Typeface::Bounds b = boundsOf(s);
            s.stretch = tallest / (b.yMax - b.yMin);
        }
        const std::string group =
            "Glyphs: digits, modules_character_number_?" + languageSuffix(french) + ".png";
        for (int d = 0; d < 10; ++d) {
            Shape s = shapes[d];
            s.scale = k;
            Picture p = commonPicture(
                "modules_character_number_" + std::to_string(d) + languageSuffix(french) + ".png",
                group, glyphScale,
                [s](double scale) { return render(s, digitPlacing, scale, 611); });
            p.label = std::to_string(d);
            out.push_back(std::move(p));
        }
    }
}

} // namespace assetgen
