// The model glyphs stand on the handwriting ruling: placed the way the modules place
// them on a 768-point-high screen, a letter's baseline and x-height, and a print
// capital's top, fall on the lines of both handwriting rulings.
#include "assets/ResourceTree.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {
namespace {

// How the modules place a glyph at screen scale 1: its image's bottom and height.
struct Placement {
    // Heights run upwards from the bottom of the screen, unlike the rows of a decoded image, which
    // are numbered from the top.
    double bottom;
    double height;
};
// In the first three placements the subtracted number is how far the baseline lies above the
// image's bottom edge. Cursive images start at 492 - 108 = 384 and end at 384 + 265 = 649.
constexpr Placement cursive{492 - 108, 265};
constexpr Placement capitalScript{280 - 26, 138};
constexpr Placement lowercaseScript{280 - 29, 138};
// Nothing is subtracted here: a digit's image starts on the baseline itself and ends at 492 + 105
// = 597.
constexpr Placement digit{492, 105};
constexpr double cursiveBaseline = 492;
constexpr double scriptBaseline = 280;
// Distance between neighbouring lines of the ruling. An x-height is one interval above the
// baseline and a capital's top two, so cursive bodies end at 545 and script capitals at 386.
constexpr double interval = 53;

struct Ink {
    double bottom; // heights on the screen, in points
    double top;
};

// Rows whose alpha reaches half are ink.
Ink inkOf(const DecodedPng& png, Placement at) {
    // Both are row numbers, so "highest" ends up as the smaller one. An image without ink leaves
    // them at -1, which puts the bottom at the image's top edge: 649 for cursive, far from the
    // baseline at 492.
    int lowest = -1, highest = -1;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            if (png.alpha(x, y) >= 128) {
                if (highest < 0) {
                    highest = y;
                }
                lowest = y;
                // One ink pixel settles the row, so the rest of it need not be read.
                break;
            }
        }
    }
    const double k = at.height / png.height;
    // A row has thickness: its lower edge bounds the ink below and its upper edge bounds it above,
    // hence the - 1 on one side only. For a digit image 210 rows high, k is 0.5; ink from row 0 to
    // row 209 gives a bottom of 492 and a top of 492 + 210 * 0.5 = 597.
    return {at.bottom + (png.height - lowest - 1) * k, at.bottom + (png.height - highest) * k};
}

struct Sample {
    std::string name;
    Placement at;
    double baseline;
    bool xHeight; // a letter whose top is its x-height
};

// The characters chosen have no descender, because the baseline test expects the lowest ink of
// each sample to lie on the baseline. Adding a letter such as g or p would break it. Only letters
// without an ascender may carry the xHeight flag.
std::vector<Sample> samples() {
    std::vector<Sample> out;
    for (const char* lang : {"_fr", "_us"}) {
        // Iterating over a std::string rather than the literal keeps the terminating null
        // character out of the loop.
        for (char c : std::string("acmnux")) {
            // The std::string around the first literal matters: adding a char to a bare literal
            // would move the pointer instead of appending the character.
            out.push_back({std::string("modules_character_lowercase_cursive_") + c + lang + ".png",
                           cursive, cursiveBaseline, true});
        }
        for (char c : std::string("bhkl")) {
            out.push_back({std::string("modules_character_lowercase_cursive_") + c + lang + ".png",
                           cursive, cursiveBaseline, false});
        }
        for (char c : std::string("ehkm")) {
            out.push_back({std::string("modules_character_capital_cursive_") + c + lang + ".png",
                           cursive, cursiveBaseline, false});
        }
        for (char d : std::string("1247")) {
            out.push_back({std::string("modules_character_number_") + d + lang + ".png", digit,
                           cursiveBaseline, false});
        }
    }
    for (char c : std::string("nvxz")) {
        out.push_back({std::string("modules_character_lowercase_script_") + c + ".png",
                       lowercaseScript, scriptBaseline, true});
    }
    for (char c : std::string("dhkl")) {
        out.push_back({std::string("modules_character_lowercase_script_") + c + ".png",
                       lowercaseScript, scriptBaseline, false});
    }
    for (char c : std::string("ehln")) {
        out.push_back({std::string("modules_character_capital_script_") + c + ".png", capitalScript,
                       scriptBaseline, false});
    }
    return out;
}

// Heights (on the screen, in points) of the rows of a full-screen ruling that carry a
// line: local maxima of the rows' mean alpha.
std::vector<double> rulingLines(const DecodedPng& png) {
    std::vector<double> mean(png.height);
    for (int y = 0; y < png.height; ++y) {
        double sum = 0;
        for (int x = 0; x < png.width; ++x) {
            sum += png.alpha(x, y);
        }
        mean[y] = sum / png.width;
    }
    std::vector<double> lines;
    // The first and last rows are left out because each lacks a neighbour to compare with.
    for (int y = 1; y + 1 < png.height; ++y) {
        // The threshold drops faint rows. With >= towards the row above and > towards the row
        // below, a line two equally strong rows thick is reported once, at its lower row.
        if (mean[y] > 12 && mean[y] >= mean[y - 1] && mean[y] > mean[y + 1]) {
            // The + 0.5 takes the middle of the row, and the subtraction turns a distance from the
            // top into a height. In an image 1536 rows high, row 551 gives 768 - 551.5 * 0.5 =
            // 492.25.
            lines.push_back(768.0 - (y + 0.5) * 768.0 / png.height);
        }
    }
    return lines;
}

double distanceToNearest(const std::vector<double>& lines, double y) {
    // With no lines at all this value is returned, which exceeds any tolerance, so a blank ruling
    // fails the test.
    double best = 1e9;
    for (double l : lines) {
        best = std::min(best, std::abs(l - y));
    }
    return best;
}

class GlyphGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        root = resourceRoot();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use root
        // without checking it again.
        ASSERT_FALSE(root.empty()) << "TABRIO_RESOURCES names no resource tree";
    }
    std::filesystem::path root;
};

TEST_F(GlyphGeometry, SampleLettersAndDigitsStandOnTheirBaseline) {
    for (const Sample& s : samples()) {
        const auto png = readPng(root / "images" / s.name);
        // This has to be fatal because the next line dereferences the optional. The checks on the
        // ink itself are not, so one run reports each misplaced glyph.
        ASSERT_TRUE(png) << s.name;
        EXPECT_NEAR(inkOf(*png, s.at).bottom, s.baseline, 2.0) << s.name;
    }
}

TEST_F(GlyphGeometry, LowerCaseBodiesReachTheFirstLineAboveTheBaseline) {
    for (const Sample& s : samples()) {
        if (!s.xHeight) {
            continue;
        }
        const auto png = readPng(root / "images" / s.name);
        ASSERT_TRUE(png) << s.name;
        // The expected top is 492 + 53 = 545 for cursive letters and 280 + 53 = 333 for script
        // ones.
        EXPECT_NEAR(inkOf(*png, s.at).top, s.baseline + interval, 3.0) << s.name;
    }
}

TEST_F(GlyphGeometry, PrintCapitalsReachTheTopLineTwoIntervalsAboveTheBaseline) {
    // Round capitals overshoot the line a little, as letters of any print face do.
    for (char c = 'a'; c <= 'z'; ++c) {
        const std::string name = std::string("modules_character_capital_script_") + c + ".png";
        const auto png = readPng(root / "images" / name);
        ASSERT_TRUE(png) << name;
        const Ink ink = inkOf(*png, capitalScript);
        // Together the two bounds accept tops from 385 to 389 around the line at 386. The window
        // is lopsided to leave room for the overshoot.
        EXPECT_GE(ink.top, scriptBaseline + 2 * interval - 1.0) << name;
        EXPECT_LE(ink.top, scriptBaseline + 2 * interval + 3.0) << name;
    }
}

TEST_F(GlyphGeometry, DigitsReachTwoIntervalsAboveTheBaseline) {
    for (const char* lang : {"_fr", "_us"}) {
        for (char d = '0'; d <= '9'; ++d) {
            const std::string name = std::string("modules_character_number_") + d + lang + ".png";
            const auto png = readPng(root / "images" / name);
            ASSERT_TRUE(png) << name;
            // The line is at 598 while a digit's image ends at 597, so a digit that fills its
            // image is one point short and still within the tolerance.
            EXPECT_NEAR(inkOf(*png, digit).top, cursiveBaseline + 2 * interval, 3.0) << name;
        }
    }
}

TEST_F(GlyphGeometry, BothHandwritingRulingsCarryTheBaselinesAndXHeightLines) {
    for (const char* ruling : {"grid_3_fr.png", "grid_3_us.png"}) {
        for (const auto& order : imageSetOrders()) {
            // Read straight from the set's own directory, without the fallback search, so each set
            // has to supply both rulings.
            const auto png = readPng(root / order.set / ruling);
            ASSERT_TRUE(png) << order.set << "/" << ruling;
            const std::vector<double> lines = rulingLines(*png);
            // A line can only be located to about one row, so the allowance grows as the image
            // gets coarser: 3.0 points with 320 rows, 1.6 with 768 and 1.1 with 1536.
            const double tolerance = 0.6 + 768.0 / png->height;
            for (double y : {cursiveBaseline, cursiveBaseline + interval, scriptBaseline,
                             scriptBaseline + interval, scriptBaseline + 2 * interval}) {
                EXPECT_LE(distanceToNearest(lines, y), tolerance)
                    << order.set << "/" << ruling << " has no line at " << y;
            }
        }
    }
}

TEST_F(GlyphGeometry, FrenchAndUsDigitsDifferWhereTheSchoolFormsDo) {
    auto pixels = [&](const std::string& name) {
        const auto png = readPng(root / "images" / name);
        // An unreadable file gives an empty vector, so the comparisons below never dereference an
        // empty optional. If both files of a pair were unreadable, the two would be equal and
        // EXPECT_NE would fail.
        return png ? png->rgba : std::vector<uint8_t>{};
    };
    for (char d : std::string("17")) {
        const std::string stem = std::string("modules_character_number_") + d;
        EXPECT_NE(pixels(stem + "_fr.png"), pixels(stem + "_us.png")) << d;
    }
    EXPECT_EQ(pixels("modules_character_number_2_fr.png"),
              pixels("modules_character_number_2_us.png"));
}

} // namespace
} // namespace test
