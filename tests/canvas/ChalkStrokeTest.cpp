// The stroke arithmetic: curve sampling in single precision, the three-point buffer
// with midpoints, the smoothed speed, the width factor and the sound level.
#include "canvas/ChalkStroke.h"

#include <gtest/gtest.h>
#include <vector>

using engine::Vec2;

// The curve is B(t) = (1-t)²·s + 2t(1-t)·c + t²·e, so t = 0 and t = 1 have to give the end points
// back exactly, not nearly.
TEST(CurvePoint, IsTheQuadraticBlendOfItsThreePoints) {
    Vec2 s(0, 0), c(10, 20), e(20, 0);
    EXPECT_EQ(ChalkStroke::pointOnQuadraticCurve(s, c, e, 0), s);
    EXPECT_EQ(ChalkStroke::pointOnQuadraticCurve(s, c, e, 1), e);
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4: x = 0 + 5 + 5 = 10 and y = 0 + 10 + 0 = 10. The
    // control point pulls the curve but does not lie on it.
    EXPECT_EQ(ChalkStroke::pointOnQuadraticCurve(s, c, e, 0.5f), Vec2(10, 10));
    EXPECT_EQ(ChalkStroke::distance({1, 2}, {4, 6}), 5.0f);
}

TEST(CurveSampling, EvaluatesOneHundredAndOneParametersTheLastJustBelowOne) {
    // With no minimum spacing every parameter gives a sample: the start, then t = 0 and
    // 100 more, the float sum of 0.01 staying below 1 after a hundred steps.
    auto samples = ChalkStroke::pointsOnQuadraticCurve({0, 0}, {50, 0}, {100, 0}, 0, 0.01f);
    // The start is put in on its own before the loop over t, which makes 1 + 101 samples.
    ASSERT_EQ(samples.size(), 102u);
    EXPECT_EQ(samples[0], Vec2(0, 0));
    // The sample for t = 0 repeats the start, and a spacing of 0 lets the repeat through. A
    // positive spacing would drop it.
    EXPECT_EQ(samples[1], Vec2(0, 0));
    EXPECT_LT(samples.back().x, 100.0f);
    // With the control point halfway between the ends, x is simply 100·t, so this bound says that
    // the last t lies above 0.999998 while the line before keeps it below 1.
    EXPECT_GT(samples.back().x, 99.9998f);
}

TEST(CurveSampling, KeepsSamplesAtLeastTheMinimumApartAndAlwaysTheStart) {
    auto samples = ChalkStroke::pointsOnQuadraticCurve({10, 10}, {30, 40}, {60, 10}, 2.0f, 0.01f);
    ASSERT_GT(samples.size(), 10u);
    EXPECT_EQ(samples.front(), Vec2(10, 10));
    // The spacing is measured from the last sample that was kept, not from the last one evaluated,
    // so neighbours in the result are what must be compared.
    for (size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GE(ChalkStroke::distance(samples[i - 1], samples[i]), 2.0f) << i;
    }
    // A curve shorter than the spacing is its start alone.
    auto tiny = ChalkStroke::pointsOnQuadraticCurve({5, 5}, {5.5f, 5}, {6, 5.5f}, 2.0f, 0.01f);
    EXPECT_EQ(tiny, (std::vector<Vec2>{{5, 5}}));
}

// A segment needs three points. The first one still prints so that a tap leaves a mark, while the
// second only waits in the buffer.
TEST(StrokeBuffer, FirstPointStampsItselfAndTheSecondIsOnlyBuffered) {
    ChalkStroke stroke;
    stroke.resetSmoothedSpeed();
    auto first = stroke.addPoint({100, 200});
    EXPECT_EQ(first.stamps, (std::vector<Vec2>{{100, 200}}));
    EXPECT_EQ(first.speed, 1.0f);
    EXPECT_EQ(stroke.getSmoothedSpeed(), 1.0f);

    // The step here is 40, yet the speed stays at the placeholder 1, because a speed is measured
    // only once a third point closes a segment.
    auto second = stroke.addPoint({140, 200});
    EXPECT_TRUE(second.stamps.empty());
    EXPECT_EQ(second.speed, 1.0f);
    EXPECT_EQ(stroke.getSmoothedSpeed(), 1.0f);
    EXPECT_EQ(stroke.getPoints().size(), 2u);
}

// The middle point serves as the control and the curve aims at the midpoint of the last two
// points. The next curve starts at that midpoint with the last point as its control, so both share
// a direction there and the line has no corner.
TEST(StrokeBuffer, ThirdPointStampsFromTheFirstTowardsTheNextMidpoint) {
    ChalkStroke stroke;
    stroke.resetSmoothedSpeed();
    Vec2 p0(100, 100), p1(120, 110), p2(150, 100);
    stroke.addPoint(p0);
    stroke.addPoint(p1);
    auto step = stroke.addPoint(p2);
    // Halfway from p1 to p2: ((120 + 150) / 2, (110 + 100) / 2).
    Vec2 mid(135, 105);
    EXPECT_EQ(step.stamps, ChalkStroke::pointsOnQuadraticCurve(p0, p1, mid, 2.0f, 0.01f));
    EXPECT_EQ(step.stamps.front(), p0);
    // The samples end short of the midpoint, and p2 waits for the next segment.
    EXPECT_LT(ChalkStroke::distance(step.stamps.back(), mid), 2.0f);
    EXPECT_EQ(stroke.getPoints(), (std::vector<Vec2>{mid, p2}));
    // The speed is the straight distance from the first buffered point to the newest one, here 50,
    // and not the distance to the midpoint where the curve ends.
    EXPECT_EQ(step.speed, ChalkStroke::distance(p0, p2));
}

TEST(StrokeBuffer, ConstantMotionMeasuresTwiceThenOneAndAHalfTimesTheStep) {
    ChalkStroke stroke;
    stroke.resetSmoothedSpeed();
    std::vector<float> speeds;
    for (int i = 0; i < 6; ++i) {
        speeds.push_back(stroke.addPoint({100.0f + 10 * i, 300}).speed);
    }
    // With steps of 10, the third point measures 100 to 120, which is 20. The buffer then starts
    // at the midpoint 115, so the point at 130 measures 15, and so does each one after it.
    EXPECT_EQ(speeds, (std::vector<float>{1, 1, 20, 15, 15, 15}));
}

TEST(StrokeBuffer, ARepeatedPositionStampsOncePerPoint) {
    ChalkStroke stroke;
    stroke.resetSmoothedSpeed();
    stroke.addPoint({50, 50});
    stroke.addPoint({50, 50});
    // Once two points are buffered, each repeat closes a curve of no length. All its samples
    // coincide, and only the start survives the spacing.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stroke.addPoint({50, 50}).stamps, (std::vector<Vec2>{{50, 50}}));
    }
}

TEST(StrokeEnd, PrintsFromTheBufferedPointsToTheLiftWithoutPrintingTheTouchDownTwice) {
    using Points = std::vector<Vec2>;
    struct Case {
        const char* name;
        Points moves; // after the touch-down at (100, 100)
        Vec2 lift;
        // The curve the end prints: start, control, end; and whether its start was
        // printed before.
        Vec2 start, control;
        // True while the buffer still starts at the touch-down point, which was stamped at once.
        // After a drawn segment it starts at a midpoint, which the samples stopped short of.
        bool startPrinted;
    };
    // In the last two cases the moves leave the midpoint (160, 110) of (140, 100) and (180, 120)
    // at the head of the buffer, with (180, 120) as the control. Without a move the touch-down is
    // start and control in one.
    const Case cases[] = {
        {"no move", {}, {160, 100}, {100, 100}, {100, 100}, true},
        {"one move", {{140, 100}}, {140, 100}, {100, 100}, {140, 100}, true},
        {"segments drawn", {{140, 100}, {180, 120}}, {180, 120}, {160, 110}, {180, 120}, false},
        {"lifted elsewhere", {{140, 100}, {180, 120}}, {220, 90}, {160, 110}, {180, 120}, false},
    };
    for (const Case& c : cases) {
        ChalkStroke stroke;
        stroke.resetSmoothedSpeed();
        stroke.addPoint({100, 100});
        for (Vec2 p : c.moves) {
            stroke.addPoint(p);
        }
        float speed = stroke.getSmoothedSpeed();
        Points expected = ChalkStroke::pointsOnQuadraticCurve(c.start, c.control, c.lift, 2, 0.01f);
        // The sampler puts the start first in its result, so dropping the first element removes
        // exactly the print that is already on the board.
        if (c.startPrinted) {
            expected.erase(expected.begin());
        }
        ChalkStroke::Step end = stroke.finish(c.lift);
        EXPECT_EQ(end.stamps, expected) << c.name;
        ASSERT_FALSE(end.stamps.empty()) << c.name;
        EXPECT_LT(ChalkStroke::distance(end.stamps.back(), c.lift), 2.0f) << c.name;
        // Ending a stroke prints but measures nothing, so the smoothed speed must be the one read
        // before the call.
        EXPECT_EQ(stroke.getSmoothedSpeed(), speed) << c.name;
    }
}

TEST(StrokeEnd, ATapLiftedWhereItBeganPrintsNothingMore) {
    ChalkStroke stroke;
    stroke.resetSmoothedSpeed();
    stroke.addPoint({100, 100});
    EXPECT_TRUE(stroke.finish({100, 100}).stamps.empty());
    EXPECT_TRUE(stroke.finish({101, 100.5f}).stamps.empty()) << "closer than the spacing";
    // With an empty buffer there is no start to draw a curve from, and the lift alone must not
    // print.
    EXPECT_TRUE(ChalkStroke().finish({5, 5}).stamps.empty()) << "no stroke";
}

TEST(SmoothedSpeed, StepsByTenTowardsTheMeasuredSpeedAndSwingsAroundIt) {
    struct Case {
        float measured, expected;
    };
    // Steps are a fixed 10 and are not cut short at the goal: from 31 towards 40 gives 41. Against
    // 35 the value then swings from 41 to 31 and back to 41. Only an exact match, 41 on 41, leaves
    // it alone.
    const std::vector<Case> sequence = {{1, 1},   {40, 11}, {40, 21}, {40, 31},
                                        {40, 41}, {35, 31}, {35, 41}, {41, 41}};
    // A negative value goes in before the first measurement, and the result is that measurement,
    // 1, rather than a step of ten.
    float smoothed = -1;
    for (const Case& c : sequence) {
        smoothed = ChalkStroke::smoothSpeed(smoothed, c.measured);
        EXPECT_EQ(smoothed, c.expected) << "measured " << c.measured;
    }
}

TEST(SpeedFactor, FallsLinearlyToAQuarterAtTwentySixPercentOfTheHeight) {
    struct Case {
        float smoothed, factor;
    };
    // The factor is 1 - (smoothed / 768) / 0.26 · 0.75. For 100 that is 1 - 0.1302 / 0.26 · 0.75 =
    // 0.6244. The limit lies at 0.26 · 768 = 199.68, so 200 is already past it and 5000 gives no
    // less.
    for (Case c : {Case{0, 1.0f}, Case{50, 0.81220f}, Case{100, 0.62440f}, Case{200, 0.25f},
                   Case{5000, 0.25f}}) {
        EXPECT_NEAR(ChalkStroke::speedFactor(c.smoothed, 768), c.factor, 5e-6) << c.smoothed;
    }
    EXPECT_EQ(ChalkStroke::speedFactor(200, 768), 0.25f);
    EXPECT_EQ(ChalkStroke::speedFactor(0, 768), 1.0f);
}

TEST(ChalkVolume, DriftsByFiveHundredthsTowardsTheTargetAndEqualityLowersIt) {
    // 57.6 on a canvas 768 high is the target 0.5.
    float level = 1.0f;
    for (float expected : {0.95f, 0.90f, 0.85f, 0.80f}) {
        level = ChalkStroke::driftChalkVolume(level, 57.6f, 768);
        // The level is fed back in on each turn, so rounding adds up and a tolerance is needed,
        // unlike in the single steps below.
        EXPECT_NEAR(level, expected, 1e-6);
    }
    EXPECT_EQ(ChalkStroke::driftChalkVolume(0.5f, 57.6f, 768), 0.45f);
    // Twice the speed of 57.6 puts the target above the level, so the same fixed step now goes
    // upwards.
    EXPECT_EQ(ChalkStroke::driftChalkVolume(0.0f, 115.2f, 768), 0.05f);
    // Unclamped: a still finger takes the level below zero.
    EXPECT_EQ(ChalkStroke::driftChalkVolume(0.0f, 0.0f, 768), -0.05f);
}
