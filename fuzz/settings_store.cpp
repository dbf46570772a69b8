// The key-value store's file handling: any bytes in place of the settings database open
// (recovered or moved aside), and the store then reads, writes and deletes values.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string directory;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogHook([](const std::string&) {});
    // A memory file system when there is one: every set is synced to disk.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/tabrio-fuzz-store-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    directory = pattern + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(directory);
    std::filesystem::create_directory(directory);
    const std::string path = directory + "settings.sqlite";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    bool persisted = false;
    {
        engine::KeyValueStore store(path);
        persisted = !store.isInMemory();
        (void)store.getBoolForKey("SETTINGS_PARENT_ENABLED", true);
        (void)store.getIntegerForKey("SETTINGS_BACKGROUND_SIZE", 1);
        (void)store.getFloatForKey("SETTINGS_CHALK_WIDTH", 1.0f);
        (void)store.getStringForKey("SETTINGS_CHALK_COLORS", "FFFFFF");
        store.setIntegerForKey("SETTINGS_BACKGROUND_SIZE", 2);
        if (store.getIntegerForKey("SETTINGS_BACKGROUND_SIZE", 0) != 2) {
            std::abort(); // a value just set reads back, from the file or from memory
        }
        store.deleteValueForKey("SETTINGS_CHALK_COLORS");
    }
    // Opened again, the file (repaired or replaced) keeps what was set.
    engine::KeyValueStore reopened(path);
    if (persisted && !reopened.isInMemory() &&
        reopened.getIntegerForKey("SETTINGS_BACKGROUND_SIZE", 0) != 2) {
        std::abort();
    }
    return 0;
}
