// A change that cannot be saved stays for the run and is retried from the frame loop,
// with one toast; after damage the parental gate stays closed wherever its settings were
// lost, and a toast says the settings were reset.
#include "settings/SettingsStoreEvents.h"

#include "engine/runner/SceneRunner.h"
#include "settings/LanguageManager.h"
#include "settings/Settings.h"

namespace {

void toast(const char* key) {
    Settings::showToast(LanguageManager::getInstance().getStringForKey(key), false);
}

// Retries on a system timer, never blocking a frame for long: the store waits only
// briefly for a lock. Without a frame loop (tools, tests) the next set retries.
void retryFromTheFrameLoop() {
    engine::SceneRunner* runner = engine::SceneRunner::existingInstance();
    if (!runner) {
        return;
    }
    runner->getScheduler().schedule(
        [](float) {
            engine::KeyValueStore* store = engine::KeyValueStore::existingInstance();
            engine::SceneRunner* running = engine::SceneRunner::existingInstance();
            if ((!store || store->retryUnsavedChanges()) && running) {
                running->getScheduler().unschedule(SETTINGS_RETRY_TIMER, nullptr);
            }
        },
        nullptr, SETTINGS_RETRY_INTERVAL, engine::Scheduler::REPEAT_FOREVER,
        SETTINGS_RETRY_INTERVAL, SETTINGS_RETRY_TIMER);
}

// The gate's settings that were not salvaged are stored closed, so that the gate stays
// at the next start too.
void closeTheGate(engine::KeyValueStore& store) {
    const std::pair<const char*, bool> closed[] = {
        {SETTINGS_PARENT_MODE_ENABLED, true},
        {SETTINGS_SHARING_ENABLED, true},
        {SETTINGS_OPENSAVE_ENABLED, false},
    };
    for (const auto& [key, value] : closed) {
        if (!store.hasValueForKey(key)) {
            store.setBoolForKey(key, value);
        }
    }
}

} // namespace

void settingsStoreEvent(engine::KeyValueStore& store, engine::KeyValueStore::Event event) {
    switch (event) {
    case engine::KeyValueStore::Event::ChangesNotSaved:
        toast("settings_not_saved");
        retryFromTheFrameLoop();
        break;
    case engine::KeyValueStore::Event::ValuesLost:
        toast("settings_reset");
        closeTheGate(store);
        break;
    }
}
