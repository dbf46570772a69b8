// The arithmetic of one finger's chalk path: points buffered three at a time and joined
// by quadratic curves through their midpoints, the smoothed speed, the width factor it
// gives and the moving-chalk sound level. No pixels: the canvas stamps what this yields.
#pragma once

#include "engine/core/Geometry.h"

#include <vector>

class ChalkStroke {
public:
    struct Step {
        // Brush print centres in drawing order; empty when the point was only buffered.
        std::vector<engine::Vec2> stamps;
        // 1 for the first two points of a stroke, else the chord of the new segment.
        float speed = 1.0f;
    };

    // Buffers a point (canvas pixel coordinates) and returns the prints it makes
    // possible; the smoothed speed follows every point but the second.
    Step addPoint(engine::Vec2 p);
    // The prints from the last buffered points to where the finger lifted: the curve
    // from the first buffered point through the last one to the lift point, sampled as
    // any segment, without printing the touch-down point twice. A tap lifted where it
    // began adds nothing; the smoothed speed stays as it was.
    Step finish(engine::Vec2 lift) const;
    void clearPoints() { points_.clear(); }
    // A new stroke has no speed measurement yet.
    void resetSmoothedSpeed() { smoothedSpeed_ = -1.0f; }

    const std::vector<engine::Vec2>& getPoints() const { return points_; }
    float getSmoothedSpeed() const { return smoothedSpeed_; }

    // Samples at least `minDistance` apart, the start always first; `t` advances by
    // `step` in single precision while below 1.
    static std::vector<engine::Vec2> pointsOnQuadraticCurve(engine::Vec2 start,
                                                            engine::Vec2 control, engine::Vec2 end,
                                                            float minDistance, float step);
    static engine::Vec2 pointOnQuadraticCurve(engine::Vec2 start, engine::Vec2 control,
                                              engine::Vec2 end, float t);
    static float distance(engine::Vec2 a, engine::Vec2 b);

    // Follows the measured speed in fixed steps of 10 (it may overshoot and swing); a
    // negative value takes the speed as it is.
    static float smoothSpeed(float smoothed, float speed);
    // 1 at rest down to 0.25 once the smoothed speed reaches 26 % of the canvas height.
    static float speedFactor(float smoothedSpeed, int canvasHeight);
    // Moves the level 0.05 towards speed ÷ (15 % of the height), unclamped.
    static float driftChalkVolume(float volume, float speed, int canvasHeight);

private:
    std::vector<engine::Vec2> points_;
    // Whether points_[0] has been printed already: the touch-down point has, a midpoint
    // that starts the next segment has not.
    bool firstPrinted_ = false;
    float smoothedSpeed_ = 0.0f;
};
