/*
 * Feeds touch delays to FrameTimings, ends one stroke before the delays under test, and compares
 * the median and maximum it then reports with the expected pair of each row.
 */
#include "desktop/FrameTimings.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(FrameTimings, AStrokesMedianAndMaxAreOfItsOwnTouches) {
    struct Case {
        std::vector<uint32_t> shown;
        double median;
        uint32_t max;
    };
    // An even count takes the mean of the middle two: {40, 2, 1, 9} sorts to 1, 2, 9, 40, so (2 +
    // 9) / 2 = 5.5.
    for (const Case& c : std::vector<Case>{{{}, 0, 0},
                                           {{7}, 7, 7},
                                           {{9, 1, 4}, 4, 9},
                                           {{40, 2, 1, 9}, 5.5, 40},
                                           {{3, 3, 0, 3, 250}, 3, 250}}) {
        desktop::FrameTimings timings;
        // An earlier stroke's touches do not count.
        timings.touchShown(1000);
        timings.strokeEnded();
        for (uint32_t ms : c.shown) {
            timings.touchShown(ms);
        }
        EXPECT_EQ(timings.touchMedian(), c.median) << ::testing::PrintToString(c.shown);
        EXPECT_EQ(timings.touchMax(), c.max) << ::testing::PrintToString(c.shown);
    }
}

} // namespace
