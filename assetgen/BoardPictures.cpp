// The board: its two colours, the chalk-dust layers laid over the drawing, the five
// rulings and the two wooden frames, all drawn at the design size of 1024 x 768.
#include "assetgen/Board.h"
#include "assetgen/Catalogue.h"
#include "assetgen/ImageSets.h"
#include "assetgen/Noise.h"
#include "assetgen/Paint.h"
#include "assetgen/Ruling.h"

#include <cmath>

namespace assetgen {

namespace {

// Chalk dust above the drawing: specks of bare board that make chalk look grainy, a
// few light motes, and the haze of old wiping that makes the board look used.
void paintDust(Canvas& canvas, BoardColour colour) {
    const Rgb pore = scaled(boardBase(colour), 0.8);
    const uint32_t seed = colour == BoardColour::Black ? 71 : 73;
    uint32_t* pixels = canvas.pixels();
    const int stride = canvas.strideWords();
    const double sx = canvas.scaleX();
    const double sy = canvas.scaleY();
    const double halfPixel = 0.5 / sx;

    // A speck of the cell (cx, cy) of size `cell`, or zero coverage.
    auto speck = [&](double x, double y, double cell, double chance, double rMin, double rMax,
                     uint32_t s, double& alphaOut) {
        const int cx = static_cast<int>(std::floor(x / cell));
        const int cy = static_cast<int>(std::floor(y / cell));
        double best = 0;
        for (int j = cy - 1; j <= cy + 1; ++j) {
            for (int i = cx - 1; i <= cx + 1; ++i) {
                if (noise::unit(i, j, s) >= chance) {
                    continue;
                }
                const double px = (i + noise::unit(i, j, s + 1)) * cell;
                const double py = (j + noise::unit(i, j, s + 2)) * cell;
                const double r = rMin + (rMax - rMin) * noise::unit(i, j, s + 3);
                const double d = std::hypot(x - px, y - py);
                const double cover = noise::smoothstep(r + halfPixel, r - halfPixel, d);
                const double a = cover * (0.55 + 0.4 * noise::unit(i, j, s + 4));
                if (a > best) {
                    best = a;
                }
            }
        }
        alphaOut = best;
    };

    for (int yy = 0; yy < canvas.pixelHeight(); ++yy) {
        const double y = (yy + 0.5) / sy;
        for (int xx = 0; xx < canvas.pixelWidth(); ++xx) {
            const double x = (xx + 0.5) / sx;
            const double haze =
                0.05 * noise::smoothstep(0.5, 0.85, noise::fractal(x / 150.0, y / 60.0, seed, 4)) +
                0.02 * noise::smoothstep(0.6, 0.9, noise::fractal(x / 40.0, y / 9.0, seed + 1, 2));
            uint32_t p = premultiplied(palette::chalkWhite, haze);
            double mote = 0;
            speck(x, y, 9.0, 0.22, 0.3, 0.8, seed + 10, mote);
            if (mote > 0) {
                p = over(premultiplied(palette::chalkWhite, mote * 0.25), p);
            }
            double dark = 0;
            speck(x, y, 2.2, 0.3, 0.25, 0.75, seed + 20, dark);
            if (dark > 0) {
                p = over(premultiplied(pore, dark), p);
            }
            pixels[yy * stride + xx] = p;
        }
    }
    canvas.markDirty();
}

void addFullScreen(Catalogue& out, const char* name, std::function<void(Canvas&)> paint) {
    out.push_back(perSetPicture(name, "Board", designWidth, designHeight, std::move(paint)));
}

} // namespace

void addBoardPictures(Catalogue& out) {
    addFullScreen(out, "background_color_black.png",
                  [](Canvas& c) { paintBoard(c, BoardColour::Black, 5); });
    addFullScreen(out, "background_color_green.png",
                  [](Canvas& c) { paintBoard(c, BoardColour::Green, 6); });
    addFullScreen(out, "background_noise_black.png",
                  [](Canvas& c) { paintDust(c, BoardColour::Black); });
    addFullScreen(out, "background_noise_green.png",
                  [](Canvas& c) { paintDust(c, BoardColour::Green); });
    const struct {
        const char* name;
        RulingKind kind;
    } rulings[] = {
        {"grid_1.png", RulingKind::SmallSquares},
        {"grid_2.png", RulingKind::LargeSquares},
        {"grid_3_fr.png", RulingKind::HandwritingFrench},
        {"grid_3_us.png", RulingKind::HandwritingUs},
        {"grid_4.png", RulingKind::Lines},
    };
    for (const auto& r : rulings) {
        const RulingKind kind = r.kind;
        addFullScreen(out, r.name, [kind](Canvas& c) { paintRuling(c, kind, 0, 0, 1, 1, 1); });
    }
    // The rails stay inside the stretchable bands of the nine-slice frame (8 % and 10 %
    // of the picture for the large frame, 5 % for the small one), so its corners keep
    // their mitres and its inner shadow at any board size.
    addFullScreen(out, "background_border.png", [](Canvas& c) {
        paintWoodenFrame(c, {40, 62, 40, 42}, 101);
    });
    addFullScreen(out, "background_border_small.png", [](Canvas& c) {
        paintWoodenFrame(c, {22, 22, 22, 22}, 103);
    });
}

} // namespace assetgen
