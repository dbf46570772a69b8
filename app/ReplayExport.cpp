/*
 * Turns a recorded drawing into the bytes of an animated WebP. The log is replayed on a canvas
 * made for the purpose; at each fixed time step that canvas is stacked between the pictures below
 * and above it, made opaque, shrunk and added to the animation with its time stamp. The step on
 * which the replay reports it is done gives the last frame, and an empty webp tells the caller
 * that nothing was made.
 */
#include "app/ReplayExport.h"

#include "app/WebPAnimation.h"
#include "canvas/DrawingCanvas.h"
#include "canvas/DrawingReplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using engine::Image;
using engine::Ptr;

namespace ReplayExport {

// Source-over for premultiplied pixels: what the source's alpha leaves free is filled from below.
// Source 100 at alpha 128 over 200 keeps 127, adds (200 * 127 + 127) / 255 = 100 and gives 200. A
// colour above its own alpha could pass 255 and wrap round.
void composeOver(const Image& a, Image& b) {
    const uint8_t* src = a.getData();
    uint8_t* dst = b.getData();
    size_t size = std::min(a.getDataSize(), b.getDataSize());
    for (size_t i = 0; i < size; i += 4) {
        unsigned keep = 255 - src[i + 3];
        for (size_t c = 0; c < 4; ++c) {
            dst[i + c] = static_cast<uint8_t>(src[i + c] + (dst[i + c] * keep + 127) / 255);
        }
    }
}

Ptr<Image> shrunk(const Image& image, int width) {
    const int w = image.getWidth(), h = image.getHeight();
    width = std::clamp(width, 1, w);
    const int height = std::max(1, static_cast<int>(std::lround(double(h) * width / w)));
    Ptr<Image> out = Image::create(width, height);
    const uint8_t* src = image.getData();
    uint8_t* dst = out->getData();
    for (int y = 0; y < height; ++y) {
        // The source rows averaged into row y; neighbouring boxes meet without a gap. With h = 5
        // and height = 2 they are rows 0 to 1 and rows 2 to 4.
        int y0 = y * h / height, y1 = std::max(y0 + 1, (y + 1) * h / height);
        for (int x = 0; x < width; ++x) {
            int x0 = x * w / width, x1 = std::max(x0 + 1, (x + 1) * w / width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = src + (static_cast<size_t>(sy) * w + sx) * 4;
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* q = dst + (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 4; ++c) {
                q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
            }
        }
    }
    return out;
}

Result render(const DrawingLog& log, const Image* under, const Image* over,
              const Options& options) {
    Result result;
    const int w = log.getWidth(), h = log.getHeight();
    // Sounds off: an export is silent.
    Ptr<DrawingCanvas> canvas = DrawingCanvas::create(w, h, true, true, false, true);
    if (!canvas || options.framesPerSecond < 1) {
        return result;
    }
    canvas->setNormalBrush(DrawingCanvas::NORMAL_BRUSH_FILE);
    canvas->setLightBrush(DrawingCanvas::LIGHT_BRUSH_FILE);
    DrawingReplay replay(log);
    replay.start(*canvas);

    // Replay seconds per second of the picture.
    double playing = std::max(0.0, options.maxSeconds - options.holdSeconds);
    // A log of 42 s with the default limit and hold has 14 s to play in, so pace is 3 and a step
    // of 0.1 s moves the replay by 0.3 s. A log that fits keeps its own speed.
    double pace = replay.getDuration() > playing ? replay.getDuration() / playing : 1.0;
    int width = std::min(options.maxWidth, w);
    Ptr<Image> blank = Image::create(w, h);
    Ptr<Image> probe = shrunk(*blank, width);
    WebPAnimation animation(probe->getWidth(), probe->getHeight());
    result.width = probe->getWidth();
    result.height = probe->getHeight();

    const double step = 1.0 / options.framesPerSecond;
    int milliseconds = 0;
    for (int k = 0; animation.ok(); ++k) {
        double at = k * step;
        bool done = replay.advanceTo(*canvas, at * pace);
        Ptr<Image> frame = Image::create(w, h);
        std::memset(frame->getData(), 0, frame->getDataSize());
        if (under) {
            composeOver(*under, *frame);
        }
        if (Ptr<Image> chalk = canvas->newImage()) {
            composeOver(*chalk, *frame);
        }
        if (over) {
            composeOver(*over, *frame);
        }
        // Whatever the pictures left see-through shows black.
        for (size_t i = 3; i < frame->getDataSize(); i += 4) {
            frame->getData()[i] = 255;
        }
        // Computed from k instead of added up, so rounding does not accumulate: at 30 frames per
        // second the first stamps after 0 are 33, 67 and 100.
        milliseconds = static_cast<int>(std::lround(at * 1000));
        animation.add(*shrunk(*frame, width), milliseconds);
        if (done) {
            break;
        }
    }
    result.frames = animation.getFrameCount();
    int end =
        milliseconds + static_cast<int>(std::lround(std::max(step, options.holdSeconds) * 1000));
    result.webp = animation.finish(end);
    if (result.webp.empty()) {
        result.frames = 0;
    }
    return result;
}

} // namespace ReplayExport
