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
constexpr double sidePad = 1.5;

ChalkGrain glyphGrain(uint32_t seed) {
    ChalkGrain g;
    g.seed = seed;
    g.strength = 0.28;
    g.size = 1.3;
    return g;
}

struct Shape {
    const Typeface* face;
    unsigned glyph = 0; // 0: the hand-drawn plain stick of the US "1"
    double scale;       // points per font unit
    double lift = 0;    // font units the glyph is raised by
    double stretch = 1; // extra vertical scale, about the baseline
};

Typeface::Bounds boundsOf(const Shape& s) {
    if (s.glyph == 0) {
        return {0, 0, 176, 1480};
    }
    return s.face->outline(s.glyph).bounds;
}

// Draws the shape centred horizontally with its baseline `belowBaseline` above the
// image's bottom.
Canvas render(const Shape& shape, Placing placing, double scale, uint32_t seed) {
    const Typeface::Bounds b = boundsOf(shape);
    const double inkWidth = (b.xMax - b.xMin) * shape.scale;
    Canvas c(inkWidth + 2 * sidePad, placing.height, scale);
    const double baseline = placing.height - placing.belowBaseline;
    const double originX = sidePad - b.xMin * shape.scale;
    chalk(c, palette::chalkWhite, 0.92, glyphGrain(seed), [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, originX, baseline);
        cairo_scale(cr, 1, shape.stretch);
        const double y = -shape.lift * shape.scale;
        if (shape.glyph == 0) {
            cairo_rectangle(cr, 0, y - 1480 * shape.scale, 176 * shape.scale, 1480 * shape.scale);
        } else {
            shape.face->appendGlyph(cr, shape.glyph, 0, y, shape.scale);
        }
        cairo_restore(cr);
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
                Shape shape{&cursive,
                            cursive.glyphForChar(static_cast<char32_t>((capital ? 'A' : 'a') + i)),
                            cursiveK, (capital ? capitalLifts : lowerLifts)[i]};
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
            Shape shape{&print,
                        print.glyphForChar(static_cast<char32_t>((capital ? 'A' : 'a') + i)),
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
            Shape s{&print, print.glyphForName(glyphName), 0};
            if (!french && d == 1) {
                s.glyph = 0;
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
