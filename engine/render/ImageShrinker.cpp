// Source column x and row y land in target column x * tw / w and row y * th / h, so every
// target pixel covers a whole block of source pixels and no source pixel is shared.
#include "engine/render/ImageShrinker.h"

#include "engine/render/Image.h"

#include <algorithm>

namespace engine {

ImageShrinker::ImageShrinker(int sourceWidth, int sourceHeight, Image& target)
    : target_(target), sourceWidth_(sourceWidth), sourceHeight_(sourceHeight),
      column_(size_t(sourceWidth)), columnWidth_(size_t(target.getWidth()), 0),
      sums_(size_t(target.getWidth()) * 4, 0) {
    const int64_t tw = target.getWidth();
    for (int x = 0; x < sourceWidth; ++x) {
        column_[size_t(x)] = int(x * tw / sourceWidth);
        ++columnWidth_[size_t(column_[size_t(x)])];
    }
}

void ImageShrinker::addRow(const uint8_t* row) {
    if (sourceRow_ >= sourceHeight_) {
        return;
    }
    const int64_t th = target_.getHeight();
    if (bandRows_ > 0 && int(sourceRow_ * th / sourceHeight_) != targetRow_) {
        flushBand();
    }
    for (int x = 0; x < sourceWidth_; ++x) {
        uint64_t* sum = &sums_[size_t(column_[size_t(x)]) * 4];
        const uint8_t* p = row + size_t(x) * 4;
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
        sum[3] += p[3];
    }
    ++bandRows_;
    if (++sourceRow_ == sourceHeight_) {
        flushBand();
    }
}

void ImageShrinker::flushBand() {
    uint8_t* out = target_.row(targetRow_);
    for (size_t c = 0; c < columnWidth_.size(); ++c) {
        const uint64_t count = uint64_t(columnWidth_[c]) * uint64_t(bandRows_);
        for (size_t k = 0; k < 4; ++k) {
            out[c * 4 + k] = uint8_t((sums_[c * 4 + k] + count / 2) / count);
        }
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    bandRows_ = 0;
    targetRow_ = std::min(targetRow_ + 1, target_.getHeight() - 1);
}

} // namespace engine
