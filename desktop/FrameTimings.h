// What the window's frames cost and how soon a touch is on the screen, logged under
// --verbose (bench/window_frames.sh reads the lines).
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

class FrameTimings {
public:
    // The loop's own work in one pass: input, the clock, drawing and the upload into the
    // window; the present is not in it.
    void addWork(double seconds) { workSeconds_ += seconds; }
    void framePresented() { ++frames_; }
    // The first finger went down, in the pass whose work comes next.
    void strokeStarted();
    // A touch's time from its arrival (SDL's time stamp, set when SDL reads it from the
    // display: a touch that comes while the loop works counts from the loop's next look)
    // to the end of the present that showed it.
    void touchShown(uint32_t milliseconds) { stroke_.push_back(milliseconds); }
    // The last finger went up and its pass is counted: logs the stroke's frames, their
    // work and how soon its touches were shown, then starts over.
    void strokeEnded();
    // The frames presented and their work, when the window closes.
    void logFrames() const;

    // Of the stroke so far; 0 without touches.
    double touchMedian() const;
    uint32_t touchMax() const;

private:
    std::vector<uint32_t> stroke_;
    uint64_t frames_ = 0;
    double workSeconds_ = 0;
    // At the stroke's start.
    uint64_t strokeFrames_ = 0;
    double strokeWorkSeconds_ = 0;
};

} // namespace desktop
