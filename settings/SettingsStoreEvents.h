// What the user is told when the settings store cannot save or was reset after damage,
// and the retries of unsaved changes from the frame loop.
#pragma once

#include "engine/platform/KeyValueStore.h"

// The key of the scheduler's system timer that retries unsaved changes.
inline constexpr char SETTINGS_RETRY_TIMER[] = "SettingsStoreRetry";
// Seconds between two retries while changes are unsaved.
inline constexpr float SETTINGS_RETRY_INTERVAL = 5.0f;

// The settings' handler of the key-value store's events.
void settingsStoreEvent(engine::KeyValueStore& store, engine::KeyValueStore::Event event);
