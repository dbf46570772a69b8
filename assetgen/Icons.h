// Shapes and strokes shared by the icons: chalk line art with round ends, and the
// outlines of stars, gears, arrows and rounded boxes, in points.
#pragma once

#include "assetgen/Canvas.h"
#include "assetgen/Chalk.h"
#include "assetgen/Colour.h"
#include "assetgen/Typeface.h"

#include <cairo.h>
#include <functional>
#include <string>

namespace assetgen {

using PathFn = std::function<void(cairo_t*)>;

// The grain of icon chalk: finer and lighter than the board's rulings.
ChalkGrain iconGrain(uint32_t seed = 23);

// Strokes the path in chalk with round caps and joins.
void chalkStroke(Canvas& canvas, Rgb colour, double width, double opacity, const PathFn& path,
                 const ChalkGrain& grain = iconGrain());
void chalkFill(Canvas& canvas, Rgb colour, double opacity, const PathFn& path,
               const ChalkGrain& grain = iconGrain());
// A soft dark shadow of a filled path, offset by (dx, dy).
void softShadow(Canvas& canvas, double dx, double dy, double blur, double opacity,
                const PathFn& path);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner);
void gearPath(cairo_t* cr, double cx, double cy, double outer, double inner, int teeth);
// An arc (angles in radians, cairo's clockwise sense) ending in an arrow head.
void arcArrow(cairo_t* cr, double cx, double cy, double r, double from, double to,
              bool anticlockwise, double head);
// A straight arrow from (x0, y0) to its head at (x1, y1).
void lineArrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head);
// Text centred on (cx, cy) by its ink box.
void centredText(cairo_t* cr, const Typeface& face, const std::string& utf8, double cx, double cy,
                 double size);

} // namespace assetgen
