#include "engine/runner/ProcessState.h"

#include "engine/core/Singleton.h"
#include "engine/runner/SceneRunner.h"

namespace engine {

void resetProcessState() {
    // The scene goes first, while everything its nodes may use on the way out is there.
    SceneRunner::destroyInstance();
    singletons::destroyAll();
}

} // namespace engine
