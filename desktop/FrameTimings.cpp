/*
 * Keeps running totals of frames and work, and measures a stroke as the difference from the totals
 * noted when it started.
 */
#include "desktop/FrameTimings.h"

#include "engine/platform/Log.h"

#include <algorithm>

namespace desktop {

void FrameTimings::strokeStarted() {
    stroke_.clear();
    strokeFrames_ = frames_;
    strokeWorkSeconds_ = workSeconds_;
}

void FrameTimings::strokeEnded() {
    uint64_t frames = frames_ - strokeFrames_;
    // Without a presented frame the work per frame below would divide by zero.
    if (!stroke_.empty() && frames > 0) {
        engine::logDebug("WindowHost: a stroke of %zu touches in %llu frames, %.3f ms of work a "
                         "frame, shown median %.1f ms, max %u ms after arriving",
                         stroke_.size(), static_cast<unsigned long long>(frames),
                         (workSeconds_ - strokeWorkSeconds_) * 1000 / double(frames), touchMedian(),
                         touchMax());
    }
    stroke_.clear();
}

void FrameTimings::logFrames() const {
    engine::logDebug("WindowHost: presented %llu frames", static_cast<unsigned long long>(frames_));
    engine::logDebug("WindowHost: %.3f ms of work for them, the presents not counted",
                     workSeconds_ * 1000);
}

double FrameTimings::touchMedian() const {
    if (stroke_.empty()) {
        return 0;
    }
    // This method is const, so a copy is sorted and the touches keep their order.
    std::vector<uint32_t> sorted = stroke_;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    // An even count averages the middle two: 10, 20, 30, 60 gives 25. Adding as double keeps large
    // values from wrapping at 32 bits.
    return n % 2 ? sorted[n / 2] : (double(sorted[n / 2 - 1]) + sorted[n / 2]) / 2;
}

uint32_t FrameTimings::touchMax() const {
    // For an empty stroke max_element returns end(), which must not be dereferenced.
    return stroke_.empty() ? 0 : *std::max_element(stroke_.begin(), stroke_.end());
}

} // namespace desktop
