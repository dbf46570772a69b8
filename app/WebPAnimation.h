// An animated WebP picture built frame by frame with libwebp's animation encoder.
#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

class WebPAnimation {
public:
    // Frames of width × height pixels; lossy at `quality` (0 to 100).
    WebPAnimation(int width, int height, float quality = 80);
    ~WebPAnimation();
    WebPAnimation(const WebPAnimation&) = delete;
    WebPAnimation& operator=(const WebPAnimation&) = delete;

    // False when the encoder could not be made or a frame was refused.
    bool ok() const { return ok_; }
    // An opaque frame of the animation's size, shown from `milliseconds` on.
    bool add(const engine::Image& frame, int milliseconds);
    int getFrameCount() const { return frames_; }
    // The whole file, the last frame shown until `endMilliseconds`; empty on failure.
    std::vector<uint8_t> finish(int endMilliseconds);

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    int width_;
    int height_;
    float quality_;
    int frames_ = 0;
    bool ok_ = false;
};
