// Every file the app loads by name is in the tree where the app looks for it, and each
// picture decodes at the size its screen needs.
#include "assets/ResourceTree.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {
namespace {

// Pictures drawn for each screen's set, with their size on a 1024 x 768 screen where
// the layout depends on it (0 when only the proportions matter).
struct SetPicture {
    // May include a subdirectory, as the slider pictures do; it is appended to the set's
    // directory.
    std::string name;
    // The size check looks at the width alone to decide whether a size was given, so an entry must
    // state both numbers or neither.
    int width = 0;
    int height = 0;
};

std::vector<SetPicture> setPictures() {
    // Entries with just a name keep the default size of 0 by 0. They are still compared between
    // sets, but not with a fixed size.
    std::vector<SetPicture> out = {
        {"background_color_black.png", 1024, 768},
        {"background_color_green.png", 1024, 768},
        {"background_noise_black.png", 1024, 768},
        {"background_noise_green.png", 1024, 768},
        {"background_border.png", 1024, 768},
        {"background_border_small.png", 1024, 768},
        {"grid_1.png", 1024, 768},
        {"grid_2.png", 1024, 768},
        {"grid_3_fr.png", 1024, 768},
        {"grid_3_us.png", 1024, 768},
        {"grid_4.png", 1024, 768},
        {"tools_arrow.png"},
        {"tools_chalk.png"},
        {"tools_eraser.png"},
        {"actions_prev.png"},
        {"actions_next.png"},
        {"actions_zoom.png"},
        {"actions_zoom_selected.png"},
        {"actions_trash.png"},
        {"actions_settings.png"},
        {"module_math_menu_plus.png"},
        {"module_math_menu_sub.png"},
        {"module_math_menu_multi.png"},
        {"module_math_menu_div.png"},
        {"module_writing_menu_maj.png"},
        {"module_writing_menu_min.png"},
        {"module_writing_menu_num.png"},
        {"module_writing_menu_txt.png"},
        {"settings_selection.png"},
        {"extensions/sliderTrack2.png", 131, 13},
        {"extensions/sliderProgress2.png", 131, 13},
        {"extensions/sliderThumb.png"},
        {"module_math_button_star_off.png"},
        {"module_math_button_star_on.png"},
        {"module_button_next.png"},
        {"module_math_button_result.png"},
        {"module_math_button_multiTable.png"},
        {"save_thumbnail.png"},
        {"settings_checkbox_off.png"},
        {"settings_checkbox_on.png"},
        {"frame_h.png"},
        {"frame_v.png"},
        {"frame_arrow.png"},
        {"settings_open.png"},
        {"settings_save.png"},
        {"settings_settings.png"},
        {"settings_background.png"},
        {"settings_share.png"},
        {"settings_about.png"},
        {"settings_point.png"},
        {"settings_about_stars.png"},
    };
    for (int i = 0; i <= 4; ++i) {
        out.push_back({"settings_background_grid_" + std::to_string(i) + ".png"});
    }
    for (int d = 0; d <= 9; ++d) {
        out.push_back({"parent_keyboard_" + std::to_string(d) + ".png"});
    }
    return out;
}

// The glyph names the modules compose: "modules_character_", then "number_" or
// "capital_"/"lowercase_" and "cursive_"/"script_", the character, and a language
// suffix for digits and cursive letters.
std::vector<std::string> glyphNames() {
    // The loops give 2 * 10 digit names and 2 * 26 * 3 letter names, 176 in all.
    std::vector<std::string> out;
    for (const char* lang : {"_fr", "_us"}) {
        for (char d = '0'; d <= '9'; ++d) {
            out.push_back(std::string("modules_character_number_") + d + lang + ".png");
        }
    }
    for (const char* kind : {"capital_", "lowercase_"}) {
        for (char c = 'a'; c <= 'z'; ++c) {
            // Only the cursive form has one picture per language. The script name is added outside
            // this loop; inside, it would be listed twice.
            for (const char* lang : {"_fr", "_us"}) {
                out.push_back(std::string("modules_character_") + kind + "cursive_" + c + lang +
                              ".png");
            }
            out.push_back(std::string("modules_character_") + kind + "script_" + c + ".png");
        }
    }
    return out;
}

// Pictures scaled by their own size, found through the common directory.
std::vector<std::string> commonPictures() {
    std::vector<std::string> out = glyphNames();
    for (const char* name :
         {"brush-full.png", "brush-light.png", "module_math_calculation_div_fr.png",
          "module_math_calculation_div_us.png", "module_math_calculation_bar.png",
          "module_math_calculation_plus.png", "module_math_calculation_minus.png",
          "module_math_calculation_multi.png", "module_math_mutipliTable.png"}) {
        out.push_back(name);
    }
    return out;
}

class ResourceFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root = resourceRoot();
        ASSERT_FALSE(root.empty()) << "TABRIO_RESOURCES names no resource tree";
        // Catches a variable that is set but names a missing path or a plain file, which would
        // otherwise show up as a failure for each picture.
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
    }
    std::filesystem::path root;
};

TEST_F(ResourceFiles, EveryPictureIsFoundThroughEachScreensSearchOrder) {
    std::vector<std::string> all = commonPictures();
    for (const SetPicture& p : setPictures()) {
        all.push_back(p.name);
    }
    for (const ImageSetOrder& order : imageSetOrders()) {
        for (const std::string& name : all) {
            // Not fatal, so one run lists all the missing pictures for all the sets. Finding a
            // picture in a fallback directory is enough here; the next test is the one that
            // insists on the set's own copy.
            EXPECT_TRUE(findImage(root, order, name)) << name << " for " << order.set;
        }
    }
}

TEST_F(ResourceFiles, EachSetHoldsItsOwnPicturesDrawnAtItsScale) {
    for (const SetPicture& p : setPictures()) {
        // The medium set has scale 1, so its pixel sizes are the design sizes and serve as the
        // reference for the other sets.
        const auto medium = readPng(root / "images-ipad" / p.name);
        ASSERT_TRUE(medium) << p.name;
        if (p.width) {
            EXPECT_EQ(medium->width, p.width) << p.name;
            EXPECT_EQ(medium->height, p.height) << p.name;
        }
        for (const ImageSetOrder& order : imageSetOrders()) {
            // Bypasses findImage on purpose: its fallback would return another set's picture and
            // hide a missing one.
            const auto png = readPng(root / order.set / p.name);
            ASSERT_TRUE(png) << order.set << "/" << p.name;
            // Shown at its design size once divided by the set's content scale factor.
            EXPECT_NEAR(png->width, medium->width * order.scale, 1.0) << order.set << p.name;
            // Scaled sizes are seldom whole, and one pixel of tolerance accepts rounding either
            // way. The slider track is 13 high, which becomes 13 * 320 / 768 = 5.42 in the small
            // set, so 5 and 6 both pass.
            EXPECT_NEAR(png->height, medium->height * order.scale, 1.0) << order.set << p.name;
        }
    }
}

TEST_F(ResourceFiles, CommonPicturesDecode) {
    for (const std::string& name : commonPictures()) {
        const auto png = readPng(root / "images" / name);
        ASSERT_TRUE(png) << name;
        EXPECT_GT(png->width, 0) << name;
    }
}

TEST_F(ResourceFiles, BrushesAreSquareSoTheAngledChalkSqueezesThemEvenly) {
    for (const char* name : {"brush-full.png", "brush-light.png"}) {
        const auto png = readPng(root / "images" / name);
        ASSERT_TRUE(png) << name;
        EXPECT_EQ(png->width, png->height) << name;
    }
}

TEST_F(ResourceFiles, SlotFrameLeavesRoomForItsEightPointBorders) {
    const auto frame = readPng(root / "images-ipad" / "save_thumbnail.png");
    ASSERT_TRUE(frame);
    // Two borders of 8 take 16 points, so anything wider leaves some room between them.
    EXPECT_GT(frame->width, 16);
    // Twenty slots in five columns and four rows, 25 apart, fit on a 1024 x 768 screen.
    EXPECT_LE(5 * frame->width + 4 * 25, 1024);
    // With the gaps taken off, a slot can be at most (1024 - 100) / 5 = 184 points wide and (768 -
    // 75) / 4 = 173 high, in whole points.
    EXPECT_LE(4 * frame->height + 3 * 25, 768);
}

TEST_F(ResourceFiles, FrameRailsStayInsideTheBandsNineSlicingKeeps) {
    // The stretched middle of the frame (inside the cap insets: 8 % and 10 % of the
    // picture for the large frame, 5 % for the small one) lies over the board.
    const struct {
        const char* name;
        // Shares of the width and of the height cut off on each of two opposite sides, so twice
        // the share is lost in each direction.
        double fx, fy;
    } frames[] = {{"background_border.png", 0.08, 0.1},
                  {"background_border_small.png", 0.05, 0.05}};
    for (const auto& f : frames) {
        for (const ImageSetOrder& order : imageSetOrders()) {
            const auto png = readPng(root / order.set / f.name);
            ASSERT_TRUE(png) << order.set << "/" << f.name;
            int opaque = 0;
            // For the large frame at 1024 x 768 the loops cover rows 77 to 691 and columns 82 to
            // 942.
            for (int y = int(std::ceil(png->height * f.fy)); y < png->height * (1 - f.fy); ++y) {
                for (int x = int(std::ceil(png->width * f.fx)); x < png->width * (1 - f.fx); ++x) {
                    // Adds one for each pixel that is not fully transparent, so even a faint
                    // shadow reaching into the middle fails the test.
                    opaque += png->alpha(x, y) > 0;
                }
            }
            EXPECT_EQ(opaque, 0) << order.set << "/" << f.name;
            // Guards against a blank picture, which would pass the count above.
            EXPECT_EQ(png->alpha(0, 0), 255) << "the corner is wood";
        }
    }
}

TEST_F(ResourceFiles, BottomToolsFitSideBySideOnTheDesignScreen) {
    // The tray of six sticks 20 apart starts at x = 60, the sponge is centred, and the
    // five action buttons 5 apart end 35 from the right edge.
    auto width = [&](const char* name) {
        const auto png = readPng(root / "images-ipad" / name);
        // A missing picture counts as absurdly wide, so the fit checks below fail instead of an
        // empty optional being dereferenced.
        return png ? png->width : 10000;
    };
    // Six sticks have five gaps between them. Sticks 30 wide, for example, would end at 60 + 180 +
    // 100 = 340.
    const int trayRight = 60 + 6 * width("tools_chalk.png") + 5 * 20;
    const int spongeHalf = width("tools_eraser.png") / 2;
    // Starts with the four gaps between the five buttons; the loop adds the buttons' widths.
    int bar = 4 * 5;
    for (const char* button : {"actions_prev.png", "actions_next.png", "actions_zoom.png",
                               "actions_trash.png", "actions_settings.png"}) {
        bar += width(button);
    }
    EXPECT_LT(trayRight, 512 - spongeHalf);
    EXPECT_LT(512 + spongeHalf, 1024 - 35 - bar);
    // The bar counts only the plain zoom button, so its selected picture must be equally wide for
    // the sum to hold for both.
    EXPECT_EQ(width("actions_zoom.png"), width("actions_zoom_selected.png"));
}

// Signed distance, in design points, from the outline of the module icons' box (a 42-point
// square at (3, 3) of the 48-point picture, corners rounded by 10): negative inside.
double fromIconBox(double x, double y) {
    // Half the side of the 42-point square; its centre is at (24, 24).
    const double half = 21, radius = 10;
    // By symmetry one quarter of the box is enough. qx and qy measure how far the point lies
    // beyond the centre of that quarter's corner circle, which is 21 - 10 = 11 from the middle on
    // each axis.
    const double qx = std::abs(x - 24) - (half - radius);
    const double qy = std::abs(y - 24) - (half - radius);
    // The hypot term covers points beyond the circle's centre on some axis, the min term points
    // short of it on both. The middle of the box gives 0 - 11 - 10 = -21, the point (3, 24) gives
    // 10 + 0 - 10 = 0, on the outline, and the square's corner (3, 3) gives 14.14 - 10 = 4.14,
    // outside because of the rounding.
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
           radius;
}

TEST_F(ResourceFiles, ModuleIconsDrawTheirSymbolWellInsideTheirBox) {
    // The box is a faint line 2.4 points wide; the symbol, drawn opaque, keeps 1.5 points
    // clear of it, and nothing is drawn outside it.
    const double halfLine = 1.2, clearance = 1.5, antialiasing = 1.0;
    // Highest alpha out of 255 allowed on and near the outline. The box's own line has to stay
    // below it as well, since alpha is all that tells it from the opaque symbol.
    const int faintBox = 140;
    for (const char* name :
         {"module_math_menu_plus.png", "module_math_menu_sub.png", "module_math_menu_multi.png",
          "module_math_menu_div.png", "module_writing_menu_maj.png", "module_writing_menu_min.png",
          "module_writing_menu_num.png", "module_writing_menu_txt.png"}) {
        for (const ImageSetOrder& order : imageSetOrders()) {
            const auto png = readPng(root / order.set / name);
            ASSERT_TRUE(png) << order.set << "/" << name;
            // The picture is 48 points wide in each set, so distances are compared in points
            // whatever the scale. The same factor serves the rows, which assumes square pictures.
            const double pointsPerPixel = 48.0 / png->width;
            int strayest = 0, boldest = 0;
            for (int y = 0; y < png->height; ++y) {
                for (int x = 0; x < png->width; ++x) {
                    // Measured at the centre of the pixel, hence the halves.
                    const double d =
                        fromIconBox((x + 0.5) * pointsPerPixel, (y + 0.5) * pointsPerPixel);
                    // Beyond 1.2 + 1.0 = 2.2 points outside the outline not even the line's
                    // softened edge may leave a trace.
                    if (d > halfLine + antialiasing) {
                        // The template argument is spelled out because alpha returns uint8_t and
                        // the other operand is int, from which std::max cannot deduce one type.
                        strayest = std::max<int>(strayest, png->alpha(x, y));
                    } else if (d > -halfLine - clearance) {
                        // Takes the band from 2.7 points inside the outline to 2.2 outside. Pixels
                        // deeper inside belong to the symbol and are not limited.
                        boldest = std::max<int>(boldest, png->alpha(x, y));
                    }
                }
            }
            EXPECT_EQ(strayest, 0) << order.set << "/" << name << ": ink outside the box";
            EXPECT_LE(boldest, faintBox)
                << order.set << "/" << name << ": the symbol meets the box";
        }
    }
}

TEST_F(ResourceFiles, LabelFontOpensAndCarriesItsLicence) {
    const auto font = root / "fonts" / "Chocolate Covered Raindrops.ttf";
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, font.string().c_str(), 0, &face), 0) << font;
    // FreeType returns index 0 for a character the font does not map. An accented letter is asked
    // for because a font may cover plain ASCII only.
    EXPECT_NE(FT_Get_Char_Index(face, U'é'), 0u);
    // The face goes first: closing the library also destroys the faces still open in it, so the
    // reverse order would release this one twice.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    bool licensed = false;
    // Searches the contents of each entry, whatever its name, so the licence may be a separate
    // file or text embedded in a font. The match is case-sensitive.
    for (const auto& entry : std::filesystem::directory_iterator(root / "fonts")) {
        const auto text = readText(entry.path());
        licensed = licensed || (text && text->find("SIL OPEN FONT LICENSE") != std::string::npos);
    }
    EXPECT_TRUE(licensed);
}

// Reads four bytes, lowest first, starting from the top one: 44 AC 00 00 in hexadecimal gives
// 44100. The caller must make sure that at + 4 does not pass the end of the string.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        // Where char is signed, a byte of 0x80 or more would become negative and its sign bits
        // would overwrite the higher bytes; the cast prevents that.
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST_F(ResourceFiles, BinSoundIsShortSoftSixteenBitPcm) {
    const auto wav = readText(root / "sounds" / "bin.wav");
    ASSERT_TRUE(wav);
    // The checks below read at fixed offsets within the first 44 bytes, so the length has to be
    // established first, and fatally.
    ASSERT_GE(wav->size(), 44u);
    ASSERT_EQ(wav->substr(0, 4), "RIFF");
    ASSERT_EQ(wav->substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(*wav, 20), 1) << "PCM";
    const int channels = le16(*wav, 22);
    const uint32_t rate = le32(*wav, 24);
    EXPECT_EQ(le16(*wav, 34), 16);
    // Requires the data chunk to follow the format chunk directly. A file with another chunk in
    // between would be valid WAV, but the offsets used here would not fit it.
    ASSERT_EQ(wav->substr(36, 4), "data");
    const uint32_t bytes = le32(*wav, 40);
    // The declared length must match the file exactly, so the duration computed from it below
    // describes the samples really present.
    ASSERT_EQ(wav->size(), 44u + bytes);
    // Two bytes per sample, then samples per channel, then seconds: 44100 bytes of mono at 44100
    // Hz last 0.5 s. Starting with 2.0 keeps the division in floating point, so a zero channel
    // count or rate fails the limits instead of dividing an integer by zero.
    const double seconds = bytes / 2.0 / channels / rate;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.5);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav->size(); i += 2) {
        // The cast to int16_t restores the sign of the sample. The absolute value is taken as an
        // int, so -32768 becomes 32768 without overflow.
        peak = std::max(peak, std::abs(static_cast<int16_t>(le16(*wav, i))));
    }
    // The loudest sample, over all channels, has to lie between 1638 and 16383, both excluded.
    EXPECT_GT(peak, 32767 / 20) << "audible";
    EXPECT_LT(peak, 32767 / 2) << "soft";
}

} // namespace
} // namespace test
