/*
 * Records touches and window events with made-up clock times, then checks the resulting script,
 * saves it and loads it back. The recorder turns the time between two events into a wait step,
 * less the one frame a replay spends anyway. Times are absolute, and the first event at 5.0 gets
 * no wait before it.
 */
#include "desktop/SessionRecorder.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using desktop::Script;
using desktop::ScriptStep;
using Kind = ScriptStep::Kind;

namespace {

TEST(SessionRecorder, RecordsStepsWithTheTimeBetweenThemAsWaitsAndReplaysThem) {
    desktop::SessionRecorder r;
    const double frame = 1.0 / 60;
    r.touch(Kind::Down, 0, {10, 20}, 5.0);
    r.touch(Kind::Move, 0, {11, 21}, 5.0 + frame); // the replay's own frame covers it
    r.touch(Kind::Move, 0, {30, 40}, 6.0);
    r.touch(Kind::Up, 0, {30, 40}, 6.0 + frame);
    r.focus(false, 8.5);
    r.background(true, 8.5 + frame);

    std::vector<Kind> kinds;
    for (const auto& s : r.script().steps()) {
        kinds.push_back(s.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Down, Kind::Move, Kind::Wait, Kind::Move, Kind::Up,
                                        Kind::Wait, Kind::Focus, Kind::Background}));
    // The gap from 5 + 1/60 to 6 is 59/60 s; less one frame, 58/60 or about 0.967 s is left to
    // wait.
    EXPECT_NEAR(r.script().steps()[2].seconds, 1 - 2 * frame, 1e-3);
    EXPECT_NEAR(r.script().steps()[5].seconds, 2.5 - 2 * frame, 1e-3);

    test::TempDir dir;
    ASSERT_TRUE(r.save(dir.path() + "session.json"));
    std::string error;
    auto replay = Script::load(dir.path() + "session.json", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->toJson(), r.script().toJson());
    EXPECT_EQ(replay->steps()[3].point, engine::Vec2(30, 40));
}

} // namespace
