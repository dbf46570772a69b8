/*
 * Feeds frames one by one to libwebp's animation encoder and assembles them into one file in
 * memory. The flag ok_ carries the state: it is set once the encoder exists, and the first refused
 * frame or the call to finish clears it for good. Frames are therefore added in order of time, and
 * finish comes last and once.
 */
#include "app/WebPAnimation.h"

#include "engine/platform/Log.h"

#include <webp/encode.h>
#include <webp/mux.h>

struct WebPAnimation::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    ~Encoder() {
        if (encoder) {
            WebPAnimEncoderDelete(encoder);
        }
    }
};

WebPAnimation::WebPAnimation(int width, int height, float quality)
    : encoder_(std::make_unique<Encoder>()), width_(width), height_(height), quality_(quality) {
    WebPAnimEncoderOptions options;
    if (width < 1 || height < 1 || !WebPAnimEncoderOptionsInit(&options)) {
        return;
    }
    // Every frame may be a key frame or a difference, whichever is smaller.
    options.allow_mixed = 0;
    // Zero means that the animation repeats without end.
    options.anim_params.loop_count = 0;
    encoder_->encoder = WebPAnimEncoderNew(width, height, &options);
    ok_ = encoder_->encoder != nullptr;
}

// Defined here because unique_ptr needs the complete Encoder type to delete it.
WebPAnimation::~WebPAnimation() = default;

bool WebPAnimation::add(const engine::Image& frame, int milliseconds) {
    if (!ok_ || frame.getWidth() != width_ || frame.getHeight() != height_) {
        ok_ = false;
        return false;
    }
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        ok_ = false;
        return false;
    }
    config.quality = quality_;
    // Fast: a replay has many frames and a waiting child.
    config.method = 1;
    picture.width = width_;
    picture.height = height_;
    // Makes the import fill the picture's ARGB buffer instead of YUV planes.
    picture.use_argb = 1;
    // Opaque frames: premultiplied and straight colours are the same.
    bool added = WebPPictureImportRGBA(&picture, frame.getData(), width_ * 4) &&
                 WebPAnimEncoderAdd(encoder_->encoder, &picture, milliseconds, &config);
    // Releases the imported pixels on success and failure alike; the error text below belongs to
    // the encoder, not the picture.
    WebPPictureFree(&picture);
    if (!added) {
        engine::log("WebPAnimation: frame %d refused: %s", frames_,
                    WebPAnimEncoderGetError(encoder_->encoder));
        ok_ = false;
        return false;
    }
    ++frames_;
    return true;
}

std::vector<uint8_t> WebPAnimation::finish(int endMilliseconds) {
    std::vector<uint8_t> bytes;
    WebPData data;
    WebPDataInit(&data);
    // A null frame only marks the end time: a last frame added at 400 with an end of 1000 shows
    // for 600 ms.
    if (ok_ && WebPAnimEncoderAdd(encoder_->encoder, nullptr, endMilliseconds, nullptr) &&
        WebPAnimEncoderAssemble(encoder_->encoder, &data)) {
        bytes.assign(data.bytes, data.bytes + data.size);
    }
    // Frees the assembled data after the copy; WebPDataInit makes this valid even when nothing was
    // assembled.
    WebPDataClear(&data);
    ok_ = false;
    return bytes;
}
