// Ruling geometry. Every horizontal family is anchored on the cursive baseline, so the
// baselines and x-height lines of the models always fall on a line.
#include "assetgen/Ruling.h"

#include "assetgen/Chalk.h"
#include "assetgen/ImageSets.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double fromTop(double heightAboveBottom) {
    return designHeight - heightAboveBottom;
}

// Heights above the bottom, every `pitch` through the cursive baseline.
std::vector<double> levels(double pitch) {
    std::vector<double> out;
    const double first =
        ruling::cursiveBaseline - std::floor(ruling::cursiveBaseline / pitch) * pitch;
    for (double y = first; y < designHeight; y += pitch) {
        out.push_back(y);
    }
    return out;
}

void horizontal(std::vector<RulingLine>& out, double heightAboveBottom, double width,
                double opacity, Rgb colour, bool dashed = false) {
    const double y = fromTop(heightAboveBottom);
    out.push_back({0, y, designWidth, y, width, opacity, colour, dashed});
}

void vertical(std::vector<RulingLine>& out, double x, double width, double opacity, Rgb colour) {
    out.push_back({x, 0, x, designHeight, width, opacity, colour});
}

void squares(std::vector<RulingLine>& out, double pitch, double width, double opacity) {
    for (double y : levels(pitch)) {
        horizontal(out, y, width, opacity, palette::chalkWhite);
    }
    const double firstX = designWidth / 2 - std::floor(designWidth / 2 / pitch) * pitch;
    for (double x = firstX; x < designWidth; x += pitch) {
        vertical(out, x, width, opacity, palette::chalkWhite);
    }
}

bool sameStyle(const RulingLine& a, const RulingLine& b) {
    return a.width == b.width && a.opacity == b.opacity && a.dashed == b.dashed &&
           a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b;
}

} // namespace

std::vector<RulingLine> rulingLines(RulingKind kind) {
    std::vector<RulingLine> out;
    const Rgb white = palette::chalkWhite;
    switch (kind) {
    case RulingKind::SmallSquares:
        squares(out, ruling::interval / 2, 1.1, 0.16);
        break;
    case RulingKind::LargeSquares:
        squares(out, ruling::interval, 1.5, 0.21);
        break;
    case RulingKind::Lines:
        for (double y : levels(ruling::interval)) {
            horizontal(out, y, 1.6, 0.24, white);
        }
        break;
    case RulingKind::HandwritingFrench: {
        // Seyès: a main line every four intervals, thin lines between, and vertical
        // lines every main-line pitch right of a red margin.
        for (double y : levels(ruling::interval)) {
            const bool main =
                std::fmod(std::abs(y - ruling::cursiveBaseline) + 0.5, ruling::rowPitch) < 1.0;
            horizontal(out, y, main ? 2.0 : 1.1, main ? 0.32 : 0.15, white);
        }
        for (double x = ruling::frenchMarginX + ruling::rowPitch; x < designWidth;
             x += ruling::rowPitch) {
            vertical(out, x, 1.1, 0.15, white);
        }
        vertical(out, ruling::frenchMarginX, 1.8, 0.42, palette::chalkRed);
        break;
    }
    case RulingKind::HandwritingUs:
        // Primary ruling: baseline, dashed midline at the x-height, headline two
        // intervals up, and a skip row below for the descenders.
        for (double base : levels(ruling::rowPitch)) {
            horizontal(out, base, 2.0, 0.34, white);
            horizontal(out, base + ruling::interval, 1.4, 0.24, white, true);
            horizontal(out, base + 2 * ruling::interval, 1.6, 0.27, white);
        }
        break;
    }
    return out;
}

void paintRuling(Canvas& canvas, RulingKind kind, double x, double y, double zoom,
                 double widthFactor, double opacityFactor) {
    const std::vector<RulingLine> lines = rulingLines(kind);
    // One chalk layer per line style, so crossings do not double the chalk.
    std::vector<const RulingLine*> styles;
    for (const RulingLine& line : lines) {
        const bool known = std::any_of(styles.begin(), styles.end(),
                                       [&](const RulingLine* s) { return sameStyle(*s, line); });
        if (!known) {
            styles.push_back(&line);
        }
    }
    for (const RulingLine* style : styles) {
        ChalkGrain grain;
        grain.seed = 41;
        grain.strength = 0.5;
        grain.size = std::max(0.6, 1.0 * zoom);
        chalk(canvas, style->colour, std::min(1.0, style->opacity * opacityFactor), grain,
              [&](cairo_t* cr) {
                  cairo_save(cr);
                  cairo_translate(cr, x, y);
                  cairo_scale(cr, zoom, zoom);
                  // Never thinner than a pixel, or the faint lines vanish on small screens.
                  const double minimum = 1.0 / (canvas.scaleY() * zoom);
                  cairo_set_line_width(cr, std::max(style->width * widthFactor, minimum));
                  if (style->dashed) {
                      const double dash[] = {10.0, 7.0};
                      cairo_set_dash(cr, dash, 2, 0);
                  }
                  for (const RulingLine& line : lines) {
                      if (sameStyle(line, *style)) {
                          cairo_move_to(cr, line.x0, line.y0);
                          cairo_line_to(cr, line.x1, line.y1);
                      }
                  }
                  cairo_stroke(cr);
                  cairo_restore(cr);
              });
    }
}

} // namespace assetgen
