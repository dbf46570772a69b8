#include "support/EngineFixture.h"

#include <cmath>

namespace test {

void EngineFixture::SetUp() {
    engine::SceneRunner::destroyInstance();
    scene = engine::Scene::create();
    runner().runWithScene(scene);
}

void EngineFixture::TearDown() {
    scene = nullptr;
    engine::SceneRunner::destroyInstance();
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
