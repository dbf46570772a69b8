// What one settings write costs the frame that makes it: on a free database, and against
// a write lock held by another connection (another copy of the app), where the store
// waits briefly, keeps the change in memory and gives the frame back.
#include "engine/platform/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace {

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-bench-XXXXXX");
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : "";
    }
    ~Folder() {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }
    std::string database() const { return path_ + "settings.sqlite"; }

private:
    std::string path_;
};

void BM_SetOnAFreeDatabase(benchmark::State& state) {
    Folder folder;
    engine::KeyValueStore store(folder.database());
    int n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("SETTINGS_FRAME_TYPE", n++ % 3);
    }
}
BENCHMARK(BM_SetOnAFreeDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SetAgainstAHeldLock(benchmark::State& state) {
    Folder folder;
    engine::KeyValueStore store(folder.database());
    store.setIntegerForKey("SETTINGS_FRAME_TYPE", 1);
    sqlite3* other = nullptr;
    if (sqlite3_open(folder.database().c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot hold the write lock");
        sqlite3_close(other);
        return;
    }
    int n = 0;
    for (auto _ : state) {
        store.setIntegerForKey("SETTINGS_FRAME_TYPE", n++ % 3);
    }
    if (!store.hasUnsavedChanges()) {
        state.SkipWithError("the lock did not hold the write back");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_SetAgainstAHeldLock)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
