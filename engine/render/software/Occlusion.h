// The pixels of a band of rows that draws higher in a list are known to replace with
// opaque pixels, whatever lies under them: what would be drawn under them there is never
// seen, so it is not drawn. Knowing a pixel as hidden when it is not would change the
// frame; missing a hidden one only costs its drawing, so what cannot be kept is dropped.
#pragma once

#include "engine/render/PixelRect.h"
#include "engine/render/software/QuadRaster.h"
#include "engine/render/software/TexelTiles.h"

#include <array>
#include <vector>

namespace engine::raster {

class BandOcclusion {
public:
    void reset(const PixelRect& band);
    // Pixels x0 <= x < x1 of row y (inside the band) are hidden.
    void hide(int y, int x0, int x1);
    // The pixels of `area` (inside the band) not hidden, as rectangles appended to `out`;
    // rows hidden alike are kept together, so that a layer's runs still share columns.
    void visible(const PixelRect& area, std::vector<PixelRect>& out) const;

private:
    // Hidden runs kept per row; a row that would need more keeps the longest.
    static constexpr int RUNS = 8;
    struct Row {
        int count = 0;
        std::array<ColumnRun, RUNS> runs;
    };
    PixelRect band_;
    bool any_ = false;
    std::vector<Row> rows_;
};

// Whether the quad replaces what lies under some of its pixels: a solid quad that copies
// or is opaque over, or an upright textured quad drawn over at full opacity, whose
// opaque texels then hide what is under them.
bool mayHide(const PreparedQuad& quad);
// Whether an upright textured quad leaves the target as it is where it samples clear
// texels (over or erasing, at any tint).
bool mayPassOver(const PreparedQuad& quad);

// Hides the pixels of `area` that the quad replaces, whatever was there. For a textured
// quad those are the pixels whose every bilinear tap, clamped to the edge, reads a texel
// in an opaque tile of `tiles`, the map of its texels.
void hideUnder(const PreparedQuad& quad, const TexelTiles* tiles, const PixelRect& area,
               BandOcclusion& occlusion);
// Hides the pixels of `area` where an upright textured quad reads only texels of tiles
// of `kind`: under opaque ones nothing shows, over clear ones it draws nothing.
void hideReading(TexelTiles::Kind kind, const PreparedQuad& quad, const TexelTiles& tiles,
                 const PixelRect& area, BandOcclusion& occlusion);

} // namespace engine::raster
