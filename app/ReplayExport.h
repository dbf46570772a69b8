// A drawing's replay as an animated WebP: the log played on an off-screen canvas of its
// own, each frame laid between the board's pictures below and above the chalk, shrunk to
// the export width, sped up further when it would last too long.
#pragma once

#include "canvas/DrawingLog.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <vector>

namespace ReplayExport {

struct Options {
    double maxSeconds = 15;
    int maxWidth = 640;
    int framesPerSecond = 10;
    // The finished drawing stays this long at the end (within maxSeconds).
    double holdSeconds = 1;
};

struct Result {
    std::vector<uint8_t> webp;
    int frames = 0;
    int width = 0;
    int height = 0;
};

// `under` and `over` (premultiplied, the log's size, or null) are the board below and
// above the chalk. An empty result when the picture cannot be made.
Result render(const DrawingLog& log, const engine::Image* under, const engine::Image* over,
              const Options& options = {});

// `a` drawn over `b` (premultiplied, same size), into `b`.
void composeOver(const engine::Image& a, engine::Image& b);
// A box-filtered copy `width` pixels wide, the aspect kept.
engine::Ptr<engine::Image> shrunk(const engine::Image& image, int width);

} // namespace ReplayExport
