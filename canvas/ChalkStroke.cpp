// Exact single- and double-precision steps matter here: the same touches must give the
// same prints on every machine, so each expression keeps its order of operations.
#include "canvas/ChalkStroke.h"

#include <cmath>

using engine::Vec2;

ChalkStroke::Step ChalkStroke::addPoint(Vec2 p) {
    Step step;
    points_.push_back(p);
    // Returns before the smoothing below, so the second point leaves the smoothed speed untouched.
    if (points_.size() == 2) {
        return step;
    }
    if (points_.size() > 3) {
        points_.erase(points_.begin(), points_.end() - 3);
    }
    if (points_.size() == 1) {
        step.stamps.push_back(p);
        firstPrinted_ = true;
    } else {
        Vec2 p0 = points_[0], p1 = points_[1], p2 = points_[2];
        Vec2 mid((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
        // The midpoint starts the next curve and p2 becomes its control, so neighbouring curves
        // share a tangent. Points (0,0), (10,0), (20,0) draw from (0,0) to (15,0) and leave
        // (15,0), (20,0) buffered.
        points_ = {mid, p2};
        firstPrinted_ = false;
        step.stamps = pointsOnQuadraticCurve(p0, p1, mid, 2.0f, 0.01f);
        step.speed = distance(p0, p2);
    }
    smoothedSpeed_ = smoothSpeed(smoothedSpeed_, step.speed);
    return step;
}

ChalkStroke::Step ChalkStroke::finish(Vec2 lift) const {
    Step step;
    if (points_.empty()) {
        return step;
    }
    step.stamps = pointsOnQuadraticCurve(points_.front(), points_.back(), lift, 2.0f, 0.01f);
    // The sampled list has at least its start, so this erase is valid; for an unmoved tap it
    // leaves nothing.
    if (firstPrinted_) {
        step.stamps.erase(step.stamps.begin());
    }
    return step;
}

std::vector<Vec2> ChalkStroke::pointsOnQuadraticCurve(Vec2 start, Vec2 control, Vec2 end,
                                                      float minDistance, float step) {
    std::vector<Vec2> result{start};
    Vec2 last = start;
    // The end point is not sampled; in a continuing stroke it is printed as the next curve's
    // start. With a step of 0.01, long curves get prints further apart than the minimum distance.
    for (float t = 0; t < 1; t += step) {
        Vec2 pt = pointOnQuadraticCurve(start, control, end, t);
        if (distance(last, pt) >= minDistance) {
            result.push_back(pt);
            last = pt;
        }
    }
    return result;
}

Vec2 ChalkStroke::pointOnQuadraticCurve(Vec2 start, Vec2 control, Vec2 end, float t) {
    float u = 1 - t;
    float a = u * u, b = (t + t) * u, c = t * t;
    return {a * start.x + b * control.x + c * end.x, a * start.y + b * control.y + c * end.y};
}

float ChalkStroke::distance(Vec2 a, Vec2 b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

float ChalkStroke::smoothSpeed(float smoothed, float speed) {
    if (smoothed < 0) {
        return speed;
    }
    // With a steady speed of 15, a smoothed 12 goes to 22, then back to 12.
    if (smoothed < speed) {
        return smoothed + 10;
    }
    if (smoothed > speed) {
        return smoothed - 10;
    }
    return speed;
}

float ChalkStroke::speedFactor(float smoothedSpeed, int canvasHeight) {
    float ratio = smoothedSpeed / static_cast<float>(canvasHeight);
    // Both branches meet at 0.25. A speed of 130 on a height of 1000 gives ratio 0.13 and factor
    // 0.625.
    if (static_cast<double>(ratio) > 0.26) {
        return 0.25f;
    }
    return static_cast<float>(1 - (ratio / 0.26) * 0.75);
}

float ChalkStroke::driftChalkVolume(float volume, float speed, int canvasHeight) {
    auto target = static_cast<float>(speed / (canvasHeight * 0.15));
    // A level equal to its target also steps down: 0.5 against 0.5 gives 0.45.
    return static_cast<float>(volume < target ? volume + 0.05 : volume - 0.05);
}
