// Cost of delivering one touch through many scene-graph listeners.
#include "engine/input/EventDispatcher.h"
#include "engine/runner/SceneRunner.h"

#include <benchmark/benchmark.h>

using namespace engine;

// Each run builds its own runner with 200 sibling nodes and their listeners, because the benchmark
// library may call this function several times while settling the iteration count.
static void BM_TouchThrough200Listeners(benchmark::State& state) {
    SceneRunner::destroyInstance();
    auto scene = Scene::create();
    SceneRunner::instance().runWithScene(scene);
    auto& dispatcher = SceneRunner::instance().getEventDispatcher();
    int received = 0;
    for (int i = 0; i < 200; ++i) {
        auto n = Node::create();
        scene->addChild(n, i % 7);
        auto l = TouchListener::create();
        l->onTouchBegan = [&received](Touch*) {
            ++received;
            return true;
        };
        l->onTouchMoved = [&received](Touch*) { ++received; };
        l->onTouchEnded = [&received](Touch*) { ++received; };
        dispatcher.addEventListenerWithSceneGraphPriority(l, n.get());
    }
    for (auto _ : state) {
        // One iteration is a whole gesture under touch id 0, so the reported time covers three
        // dispatches.
        dispatcher.touchBegan(0, {10, 10});
        dispatcher.touchMoved(0, {11, 11});
        dispatcher.touchEnded(0, {12, 12});
    }
    benchmark::DoNotOptimize(received);
    // The callbacks hold references to the local counter, so the runner is torn down before this
    // function returns.
    SceneRunner::destroyInstance();
}
BENCHMARK(BM_TouchThrough200Listeners);
