// Box-filters premultiplied RGBA rows, fed top to bottom, into a smaller image: each
// pixel of the result is the rounded mean of the source pixels that fall in it. Rows are
// taken one at a time, so a picture can shrink while it is being decoded.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Image;

class ImageShrinker {
public:
    // `target` is at most as wide and as high as the source.
    ImageShrinker(int sourceWidth, int sourceHeight, Image& target);

    // One premultiplied row of sourceWidth pixels; rows come in order, top first.
    void addRow(const uint8_t* row);

private:
    void flushBand();

    Image& target_;
    int sourceWidth_;
    int sourceHeight_;
    std::vector<int> column_;           // the target column of each source column
    std::vector<uint32_t> columnWidth_; // source columns in each target column
    std::vector<uint64_t> sums_;        // per target pixel and channel, for the current band
    int sourceRow_ = 0;
    int bandRows_ = 0;
    int targetRow_ = 0;
};

} // namespace engine
