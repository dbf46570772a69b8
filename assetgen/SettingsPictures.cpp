// The settings pages and overlays: the chalk-drawn panel frame, selection marks, check
// boxes, menu icons, the ruling thumbnails, the slot frame, the slider parts and the
// parental gate's keypad.
#include "assetgen/Board.h"
#include "assetgen/Catalogue.h"
#include "assetgen/Icons.h"
#include "assetgen/Mask.h"
#include "assetgen/Paint.h"
#include "assetgen/Wood.h"

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {

namespace {

// Adds the settings pictures to the catalogue as entries painted once per image set, when their
// render function runs. Line art goes straight through chalkStroke() and chalkFill(); the board
// icon, ruling thumbnails and keypad keys first draw a shape into a Mask, then colour it with
// paintWood() or with a shader given to paintThrough(). Painters work in design points and from
// back to front, so the order of their calls decides what stays visible. Entries that write text
// refer to typefaces in fonts, which must stay alive until they are rendered.
constexpr double pi = std::numbers::pi;
const Rgb white = palette::chalkWhite;

// The frame edges are stretched along their length, so their grain is fine across and
// long along it.
void frameEdge(Canvas& c) {
    ChalkGrain grain = iconGrain(71);
    grain.strength = 0.3;
    chalk(c, white, 0.95, grain, [&](cairo_t* cr) {
        // Sized from the canvas, so the one painter serves both the 512 x 6 and the 6 x 512 edge.
        // The inset is at the top and bottom only: the horizontal edge fills 5.2 of its 6 points.
        cairo_rectangle(cr, 0, 0.4, c.width(), c.height() - 0.8);
        cairo_fill(cr);
    });
}

// Points down; its two arms meet the frame's edge line at the top, leaving the gap the
// panel opens into.
void frameArrow(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The 6-point stroke centred on y = 3 covers 0 to 6, the thickness of the horizontal edge
    // picture, so the two join. On the 40 x 26 canvas the tip is at (20, 22.5).
    chalkStroke(c, white, 6, 0.95, [&](cairo_t* cr) {
        cairo_move_to(cr, 0, 3);
        cairo_line_to(cr, 5, 3);
        cairo_line_to(cr, w / 2, h - 3.5);
        cairo_line_to(cr, w - 5, 3);
        cairo_line_to(cr, w, 3);
    });
}

// The width is used for both directions, so the canvas must be square. Faint fill and strong
// outline trace the same rounded box, 88 points wide on the 96-point canvas.
void selection(Canvas& c) {
    const double w = c.width();
    chalkFill(c, palette::chalkYellow, 0.1,
              [&](cairo_t* cr) { roundedRect(cr, 4, 4, w - 8, w - 8, 20); });
    chalkStroke(c, palette::chalkYellow, 4.5, 1.0,
                [&](cairo_t* cr) { roundedRect(cr, 4, 4, w - 8, w - 8, 20); });
}

// Both states draw the same box first, so toggling changes nothing but the tick.
void checkbox(Canvas& c, bool on) {
    chalkStroke(c, white, 3.2, 1.0, [](cairo_t* cr) { roundedRect(cr, 3, 3, 26, 26, 6); });
    if (on) {
        chalkStroke(c, palette::chalkGreen, 4.6, 1.0, [](cairo_t* cr) {
            cairo_move_to(cr, 8, 16.5);
            cairo_line_to(cr, 14, 23);
            cairo_line_to(cr, 25, 8);
        });
    }
}

void folder(Canvas& c) {
    // Two subpaths: the back of the folder, left open, and the slanted front, which
    // cairo_close_path() joins back to (5, 32).
    chalkStroke(c, white, 3.4, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 5, 32);
        cairo_line_to(cr, 5, 9), cairo_line_to(cr, 15, 9), cairo_line_to(cr, 18, 13);
        cairo_line_to(cr, 31, 13), cairo_line_to(cr, 31, 18);
        cairo_move_to(cr, 5, 32), cairo_line_to(cr, 11, 18), cairo_line_to(cr, 37, 18);
        cairo_line_to(cr, 31, 32), cairo_close_path(cr);
    });
}

void saveIcon(Canvas& c) {
    chalkStroke(c, white, 3.4, 1.0, [](cairo_t* cr) {
        lineArrow(cr, 20, 5, 20, 25, 8);
        // The tray's path is not closed, which leaves its top open for the arrow.
        cairo_move_to(cr, 6, 22), cairo_line_to(cr, 6, 34);
        cairo_line_to(cr, 34, 34), cairo_line_to(cr, 34, 22);
    });
}

void boardIcon(Canvas& c) {
    // The wood is painted first and the slate over it. The slate rectangle is inset 4 points on
    // each side, from 34 x 26 to 26 x 18, and what remains uncovered is the frame.
    Mask wood(c);
    roundedRect(wood.cr(), 3, 7, 34, 26, 3);
    cairo_fill(wood.cr());
    WoodStyle style;
    style.seed = 81;
    paintWood(c, wood, true, style);
    Mask slate(c);
    cairo_rectangle(slate.cr(), 7, 11, 26, 18);
    cairo_fill(slate.cr());
    paintThrough(c, slate, [](double x, double y, int, int) {
        // Coordinates are multiplied by 20 so that the small slate samples a wide stretch of the
        // board texture: its 26 points span 520.
        return Ink{boardColourAt(x * 20, y * 20, BoardColour::Green, 3), 1.0};
    });
    chalkStroke(c, white, 1.6, 0.9, [](cairo_t* cr) {
        cairo_move_to(cr, 10, 23);
        cairo_curve_to(cr, 14, 14, 17, 26, 21, 18);
        cairo_curve_to(cr, 24, 13, 27, 22, 30, 16);
    });
}

void shareIcon(Canvas& c) {
    chalkStroke(c, white, 3, 1.0, [](cairo_t* cr) {
        cairo_move_to(cr, 12, 20), cairo_line_to(cr, 28, 11);
        cairo_move_to(cr, 12, 20), cairo_line_to(cr, 28, 29);
    });
    // The dots are filled after the lines and cover their ends.
    chalkFill(c, white, 1.0, [](cairo_t* cr) {
        for (const auto& p : {std::pair{11.0, 20.0}, {29.0, 10.0}, {29.0, 30.0}}) {
            // Without a new subpath, cairo_arc() would add a line from the end of the previous dot
            // to the start of this one.
            cairo_new_sub_path(cr);
            cairo_arc(cr, p.first, p.second, 5, 0, 2 * pi);
        }
    });
}

void aboutIcon(Canvas& c, const Typeface& face) {
    chalkStroke(c, white, 3.2, 1.0, [](cairo_t* cr) { cairo_arc(cr, 20, 20, 15.5, 0, 2 * pi); });
    chalkFill(c, white, 1.0, [&](cairo_t* cr) { centredText(cr, face, "i", 20, 20.5, 24); });
}

// A small board with the ruling a settings entry chooses, drawn to be read at 48 points.
void rulingThumbnail(Canvas& c, int kind) {
    const double s = c.width();
    Mask rim(c);
    roundedRect(rim.cr(), 2, 2, s - 4, s - 4, 6);
    cairo_fill(rim.cr());
    WoodStyle style;
    // The kind is part of the seed, so each thumbnail gets its own wood grain.
    style.seed = 91 + static_cast<uint32_t>(kind);
    paintWood(c, rim, true, style);
    // On the 48-point canvas the slate runs from 6 to 42, leaving 4 points of the wooden rim,
    // which starts at 2.
    const double x0 = 6, y0 = 6, x1 = s - 6, y1 = s - 6;
    Mask slate(c);
    cairo_rectangle(slate.cr(), x0, y0, x1 - x0, y1 - y0);
    cairo_fill(slate.cr());
    paintThrough(c, slate, [](double x, double y, int, int) {
        return Ink{boardColourAt(x * 16, y * 16, BoardColour::Black, 4), 1.0};
    });
    auto clip = [&](cairo_t* cr) {
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        // Clipping consumes the current path, so clip() has to run before any line is added; it
        // keeps the chalk off the rim.
        cairo_clip(cr);
    };
    auto lines = [&](double pitch, bool verticals, double width, double opacity) {
        chalkStroke(c, white, width, opacity, [&](cairo_t* cr) {
            clip(cr);
            // Rows are laid from 6 points above the slate's bottom edge upwards, so different
            // pitches share their first line at y = 36. A pitch of 8 gives 36, 28, 20 and 12.
            for (double y = y1 - 6; y > y0; y -= pitch) {
                cairo_move_to(cr, x0, y), cairo_line_to(cr, x1, y);
            }
            // When verticals is false the condition fails at once and no column is drawn.
            for (double x = x0 + 3; verticals && x < x1; x += pitch) {
                cairo_move_to(cr, x, y0), cairo_line_to(cr, x, y1);
            }
        });
    };
    switch (kind) {
    case 1:
        lines(4.5, true, 0.7, 0.45);
        break;
    case 2:
        lines(9, true, 0.9, 0.55);
        break;
    case 3:
        // Both pitches start at 36, so the strong lines at 36, 24 and 12 each fall on every fourth
        // thin one.
        lines(3, false, 0.5, 0.35);
        lines(12, false, 1.1, 0.75);
        chalkStroke(c, palette::chalkRed, 0.9, 0.7, [&](cairo_t* cr) {
            cairo_move_to(cr, x0 + 5, y0), cairo_line_to(cr, x0 + 5, y1);
        });
        break;
    case 4:
        lines(8, false, 1.0, 0.6);
        break;
    // Kind 0 ends up here and shows a freehand curve instead of a ruling.
    default:
        chalkStroke(c, white, 1.3, 0.6, [&](cairo_t* cr) {
            clip(cr);
            cairo_move_to(cr, x0 + 6, y1 - 9);
            cairo_curve_to(cr, x0 + 14, y0 + 4, x0 + 22, y1 - 4, x1 - 6, y0 + 8);
        });
        break;
    }
}

void slotFrame(Canvas& c) {
    paintBoard(c, BoardColour::Black, 12);
    paintWoodenFrame(c, {8, 8, 8, 8}, 121);
}

// A radius of half the height turns the ends into semicircles.
void capsule(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, h / 2);
}

void sliderTrack(Canvas& c) {
    const double w = c.width(), h = c.height();
    chalkFill(c, Rgb::bytes(0, 0, 0), 0.4, [&](cairo_t* cr) { capsule(cr, 1, 1, w - 2, h - 2); });
    chalkStroke(c, white, 1.8, 0.85, [&](cairo_t* cr) { capsule(cr, 1.5, 1.5, w - 3, h - 3); });
}

void sliderProgress(Canvas& c) {
    const double w = c.width(), h = c.height();
    // The bar has the same 1.5-point inset as the track's outline, and both pictures are 131 x 13,
    // so they match when laid on each other.
    chalkFill(c, palette::chalkYellow, 0.95,
              [&](cairo_t* cr) { capsule(cr, 1.5, 1.5, w - 3, h - 3); });
}

void sliderThumb(Canvas& c) {
    // For the 28-point canvas r is 14: the disc has radius 10.5 and the grey ring 5.5. The 3.5
    // points left around the disc give the shadow room.
    const double r = c.width() / 2;
    softShadow(c, 1, 1.5, 2, 0.4, [&](cairo_t* cr) { cairo_arc(cr, r, r, r - 4, 0, 2 * pi); });
    chalkFill(c, white, 1.0, [&](cairo_t* cr) { cairo_arc(cr, r, r, r - 3.5, 0, 2 * pi); });
    chalkStroke(c, Rgb::bytes(150, 150, 146), 1.6, 0.9,
                [&](cairo_t* cr) { cairo_arc(cr, r, r, r - 8.5, 0, 2 * pi); });
}

void keypadKey(Canvas& c, const Typeface& face, int digit) {
    const double s = c.width();
    // One outline serves both the shadow and the mask, so the shadow fits the key. The shadow goes
    // first because the key is painted opaque over it.
    auto body = [&](cairo_t* cr) { roundedRect(cr, 6, 6, s - 12, s - 12, 18); };
    softShadow(c, 2, 3, 4, 0.45, body);
    Mask key(c);
    body(key.cr());
    cairo_fill(key.cr());
    paintThrough(c, key, [&](double x, double y, int, int) {
        // Brightness falls from 1.08 at the top to 0.92 at the bottom, with a ripple of at most
        // 0.02 across. After the factor 1.25 below, that is about 1.35 to 1.15 times the board
        // colour.
        const double light = 1.08 - 0.16 * (y / s) + 0.02 * std::sin(x * 0.05);
        return Ink{scaled(boardColourAt(x * 3, y * 3, BoardColour::Black, 8), light * 1.25), 1.0};
    });
    chalkStroke(c, white, 3.5, 0.9,
                [&](cairo_t* cr) { roundedRect(cr, 8, 8, s - 16, s - 16, 16); });
    chalkFill(c, white, 1.0,
              [&](cairo_t* cr) { centredText(cr, face, std::to_string(digit), s / 2, s / 2, 62); });
}

} // namespace

void addSettingsPictures(Catalogue& out, const Fonts& fonts) {
    const std::string panel = "Settings: panel frame, marks and menu icons";
    out.push_back(perSetPicture("frame_h.png", panel, 512, 6, frameEdge));
    out.push_back(perSetPicture("frame_v.png", panel, 6, 512, frameEdge));
    out.push_back(perSetPicture("frame_arrow.png", panel, 40, 26, frameArrow));
    out.push_back(perSetPicture("settings_selection.png", panel, 96, 96, selection));
    out.push_back(perSetPicture("settings_checkbox_off.png", panel, 32, 32,
                                [](Canvas& c) { checkbox(c, false); }));
    out.push_back(perSetPicture("settings_checkbox_on.png", panel, 32, 32,
                                [](Canvas& c) { checkbox(c, true); }));
    out.push_back(perSetPicture("settings_point.png", panel, 24, 24, [](Canvas& c) {
        chalkFill(c, white, 1.0, [](cairo_t* cr) { cairo_arc(cr, 12, 12, 6.5, 0, 2 * pi); });
    }));
    out.push_back(perSetPicture("settings_open.png", panel, 40, 40, folder));
    out.push_back(perSetPicture("settings_save.png", panel, 40, 40, saveIcon));
    out.push_back(perSetPicture("settings_settings.png", panel, 40, 40, [](Canvas& c) {
        chalkStroke(c, white, 3.2, 1.0, [](cairo_t* cr) {
            gearPath(cr, 20, 20, 16, 11.5, 8);
            // Starts the hub separately, so no line joins it to the gear's outline.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 20, 20, 4.5, 0, 2 * pi);
        });
    }));
    out.push_back(perSetPicture("settings_background.png", panel, 40, 40, boardIcon));
    out.push_back(perSetPicture("settings_share.png", panel, 40, 40, shareIcon));
    const Typeface& print = fonts.print;
    const Typeface& label = fonts.label;
    out.push_back(perSetPicture("settings_about.png", panel, 40, 40,
                                [&print](Canvas& c) { aboutIcon(c, print); }));
    out.push_back(perSetPicture("settings_about_stars.png", panel, 200, 40, [](Canvas& c) {
        chalkFill(c, palette::chalkYellow, 1.0, [](cairo_t* cr) {
            for (int i = 0; i < 5; ++i) {
                // The centres are 20, 60, 100, 140 and 180, one in the middle of each 40-point
                // fifth of the strip.
                starPath(cr, 20 + 40 * i, 21, 17, 7.5);
            }
        });
    }));

    const std::string pages = "Settings: rulings, slot frame, slider, keypad";
    for (int kind = 0; kind <= 4; ++kind) {
        out.push_back(perSetPicture("settings_background_grid_" + std::to_string(kind) + ".png",
                                    pages, 48, 48,
                                    [kind](Canvas& c) { rulingThumbnail(c, kind); }));
    }
    out.push_back(perSetPicture("save_thumbnail.png", pages, 160, 120, slotFrame));
    out.push_back(perSetPicture("extensions/sliderTrack2.png", pages, 131, 13, sliderTrack));
    out.push_back(perSetPicture("extensions/sliderProgress2.png", pages, 131, 13, sliderProgress));
    out.push_back(perSetPicture("extensions/sliderThumb.png", pages, 28, 28, sliderThumb));
    for (int digit = 0; digit <= 9; ++digit) {
        out.push_back(perSetPicture("parent_keyboard_" + std::to_string(digit) + ".png", pages, 100,
                                    100,
                                    [&label, digit](Canvas& c) { keypadKey(c, label, digit); }));
    }
}

} // namespace assetgen
