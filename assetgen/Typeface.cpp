// Glyph outlines are decomposed once per glyph (under a lock) and replayed from then on.
#include "assetgen/Typeface.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <limits>

namespace assetgen {

namespace {

// Converts FreeType glyph outlines into lists of move, line, cubic and close steps, then replays
// them as cairo paths or measures them. Text methods turn a character into a glyph index, fetch
// its outline and move a pen by its advance. The callbacks share this struct to track the last
// point and whether a contour is open. Outlines stay in font units with y up until they are scaled
// and flipped for drawing or ink bounds. One mutex guards both the FreeType face and the outline
// cache.
struct Decomposer {
    Typeface::Outline* outline;
    double lastX = 0, lastY = 0;
    bool open = false;
};

using Step = Typeface::Outline::Step;
using Op = Typeface::Outline::Op;

// FreeType does not report the end of a contour, so the next move closes the previous one, and
// outline() closes the last. Returning 0 lets the decomposition go on; another value would stop
// it.
int moveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    if (d->open) {
        d->outline->steps.push_back({Op::Close, {}, {}});
    }
    d->outline->steps.push_back({Op::Move, {double(to->x)}, {double(to->y)}});
    d->lastX = to->x, d->lastY = to->y, d->open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->outline->steps.push_back({Op::Line, {double(to->x)}, {double(to->y)}});
    // Only conicTo reads the last point, but each callback must update it, since a quadratic
    // segment may follow any of them.
    d->lastX = to->x, d->lastY = to->y;
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    // A quadratic segment is the cubic whose controls lie two thirds towards its control.
    const double cx = control->x, cy = control->y;
    // From (0, 0) with control (30, 60) to (60, 0), the cubic's controls become (20, 40) and (40,
    // 40).
    Step s{
        Op::Cubic,
        {d->lastX + 2.0 / 3.0 * (cx - d->lastX), to->x + 2.0 / 3.0 * (cx - to->x), double(to->x)},
        {d->lastY + 2.0 / 3.0 * (cy - d->lastY), to->y + 2.0 / 3.0 * (cy - to->y), double(to->y)}};
    d->outline->steps.push_back(s);
    d->lastX = to->x, d->lastY = to->y;
    return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    d->outline->steps.push_back({Op::Cubic,
                                 {double(c1->x), double(c2->x), double(to->x)},
                                 {double(c1->y), double(c2->y), double(to->y)}});
    d->lastX = to->x, d->lastY = to->y;
    return 0;
}

} // namespace

// A failure leaves face_ null instead of throwing. The object can still be used: lookups then
// return glyph 0, outlines are empty and text has no width.
Typeface::Typeface(const std::string& path) : path_(path) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        std::fprintf(stderr, "assetgen: FreeType did not start\n");
        return;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
        face_ = nullptr;
        std::fprintf(stderr, "assetgen: cannot read the font %s\n", path.c_str());
    }
}

// The face goes first, because closing the library also frees any faces still open in it.
Typeface::~Typeface() {
    if (face_) {
        FT_Done_Face(face_);
    }
    if (library_) {
        FT_Done_FreeType(library_);
    }
}

double Typeface::unitsPerEm() const {
    // The fallback keeps size / unitsPerEm() finite when no font was loaded.
    return face_ ? face_->units_per_EM : 1000.0;
}

unsigned Typeface::glyphForChar(char32_t c) const {
    std::lock_guard lock(mutex_);
    return face_ ? FT_Get_Char_Index(face_, c) : 0;
}

unsigned Typeface::glyphForName(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return face_ ? FT_Get_Name_Index(face_, name.c_str()) : 0;
}

// The returned reference outlives the lock: an unordered_map does not move its elements when it
// grows, entries are not erased, and an outline is not changed once filled. The mutex is not
// recursive, so a caller must not already hold it.
const Typeface::Outline& Typeface::outline(unsigned glyph) const {
    std::lock_guard lock(mutex_);
    auto found = outlines_.find(glyph);
    if (found != outlines_.end()) {
        return found->second;
    }
    // The entry is created before loading, so a glyph that fails stays cached as empty and is not
    // tried again.
    Outline& out = outlines_[glyph];
    // Unscaled loading yields coordinates and advance in font units, so no font size has to be set
    // and one cached outline serves every size.
    if (!face_ || FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        return out;
    }
    out.advance = face_->glyph->advance.x;
    Decomposer d{&out};
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    FT_Outline_Decompose(&face_->glyph->outline, &funcs, &d);
    if (d.open) {
        out.steps.push_back({Op::Close, {}, {}});
    }
    // A glyph without ink, such as a space, keeps zero bounds but still has its advance.
    if (!out.steps.empty()) {
        // Control points can lie outside the ink; a fine flattening of the curves gives
        // tight bounds.
        double xMin = std::numeric_limits<double>::max(), yMin = xMin;
        double xMax = -xMin, yMax = -xMin;
        double lx = 0, ly = 0;
        auto include = [&](double x, double y) {
            xMin = std::min(xMin, x), xMax = std::max(xMax, x);
            yMin = std::min(yMin, y), yMax = std::max(yMax, y);
        };
        for (const Step& s : out.steps) {
            if (s.op == Op::Move || s.op == Op::Line) {
                include(s.x[0], s.y[0]);
                lx = s.x[0], ly = s.y[0];
            } else if (s.op == Op::Cubic) {
                // Starts at 1 because the curve's first point is already included. With controls
                // (20, 40) and (40, 40) between (0, 0) and (60, 0), the step at t = 0.5 gives y =
                // 30, where the controls would have claimed 40.
                for (int i = 1; i <= 16; ++i) {
                    const double t = i / 16.0, u = 1 - t;
                    include(u * u * u * lx + 3 * u * u * t * s.x[0] + 3 * u * t * t * s.x[1] +
                                t * t * t * s.x[2],
                            u * u * u * ly + 3 * u * u * t * s.y[0] + 3 * u * t * t * s.y[1] +
                                t * t * t * s.y[2]);
                }
                lx = s.x[2], ly = s.y[2];
            }
        }
        out.bounds = {xMin, yMin, xMax, yMax};
    }
    return out;
}

// Subtracting y turns the font's upward axis into cairo's downward one: at scale 0.02 and baseline
// 100, a point 700 units up lands at 86. The path is only extended; filling or stroking it is up
// to the caller.
void Typeface::appendGlyph(cairo_t* cr, unsigned glyph, double x, double baseline,
                           double scale) const {
    const Outline& o = outline(glyph);
    for (const auto& s : o.steps) {
        switch (s.op) {
        case Op::Move:
            cairo_move_to(cr, x + s.x[0] * scale, baseline - s.y[0] * scale);
            break;
        case Op::Line:
            cairo_line_to(cr, x + s.x[0] * scale, baseline - s.y[0] * scale);
            break;
        case Op::Cubic:
            cairo_curve_to(cr, x + s.x[0] * scale, baseline - s.y[0] * scale, x + s.x[1] * scale,
                           baseline - s.y[1] * scale, x + s.x[2] * scale,
                           baseline - s.y[2] * scale);
            break;
        case Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

double Typeface::appendText(cairo_t* cr, std::u32string_view text, double x, double baseline,
                            double size) const {
    const double scale = size / unitsPerEm();
    double pen = x;
    for (char32_t c : text) {
        // A character the font lacks becomes glyph 0, so the font's own placeholder is drawn and
        // its advance counted. Spacing comes from advances alone, without kerning.
        const unsigned glyph = glyphForChar(c);
        appendGlyph(cr, glyph, pen, baseline, scale);
        pen += outline(glyph).advance * scale;
    }
    return pen - x;
}

double Typeface::textWidth(std::u32string_view text, double size) const {
    const double scale = size / unitsPerEm();
    double width = 0;
    for (char32_t c : text) {
        width += outline(glyphForChar(c)).advance * scale;
    }
    return width;
}

Typeface::Bounds Typeface::textInk(std::u32string_view text, double size) const {
    const double scale = size / unitsPerEm();
    Bounds ink{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    double pen = 0;
    for (char32_t c : text) {
        const Outline& o = outline(glyphForChar(c));
        if (!o.steps.empty()) {
            ink.xMin = std::min(ink.xMin, pen + o.bounds.xMin * scale);
            ink.xMax = std::max(ink.xMax, pen + o.bounds.xMax * scale);
            // The flip swaps the extremes: the glyph's highest point, yMax, gives the smallest y
            // on the page.
            ink.yMin = std::min(ink.yMin, -o.bounds.yMax * scale);
            ink.yMax = std::max(ink.yMax, -o.bounds.yMin * scale);
        }
        pen += o.advance * scale;
    }
    // The starting values are still inverted if no glyph had ink, as for an empty or blank string;
    // zero bounds are returned instead.
    if (ink.xMin > ink.xMax) {
        return {};
    }
    return ink;
}

} // namespace assetgen
