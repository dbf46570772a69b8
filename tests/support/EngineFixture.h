// A fresh process for every test (reset before the test's own members are made, so that
// they may set paths and tables), a runner with a running scene from SetUp, and the
// process reset again in TearDown.
#pragma once

#include "engine/runner/SceneRunner.h"

#include <gtest/gtest.h>

namespace test {

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture();
    void SetUp() override;
    void TearDown() override;
    // Advances n frames of 1/60 s.
    void frames(int n);
    // Advances the clock by `seconds` in 1/60 s frames, rounded up.
    void seconds(double s);

    engine::SceneRunner& runner() { return engine::SceneRunner::instance(); }
    engine::Ptr<engine::Scene> scene;
};

} // namespace test
