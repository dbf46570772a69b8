/*
 * Gives each test a reset engine with an empty running scene, and steps its clock without drawing.
 */
#include "support/EngineFixture.h"

#include "engine/runner/ProcessState.h"

#include <cmath>

namespace test {

EngineFixture::EngineFixture() {
    engine::resetProcessState();
}

void EngineFixture::SetUp() {
    scene = engine::Scene::create();
    runner().runWithScene(scene);
}

void EngineFixture::TearDown() {
    // Lets go of the scene before the engine is reset.
    scene = nullptr;
    engine::resetProcessState();
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i) {
        runner().tick(1.0f / 60);
    }
}

void EngineFixture::seconds(double s) {
    frames(static_cast<int>(std::ceil(s * 60 - 1e-9)));
}

} // namespace test
