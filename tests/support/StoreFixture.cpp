/*
 * Resets the engine's process-wide state around each test and points its writable path at the
 * temporary folder, which outlives both resets.
 */
#include "support/StoreFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/runner/ProcessState.h"

namespace test {

void StoreFixture::SetUp() {
    engine::resetProcessState();
    engine::FileUtils::getInstance().setWritablePath(dir.path());
}

void StoreFixture::TearDown() {
    engine::resetProcessState();
}

void StoreFixture::restart() {
    engine::KeyValueStore::destroyInstance();
}

} // namespace test
