// The key-value store: typed round trips, defaults, durability through a killed
// process, and recovery from damaged or unusable database files.
#include "engine/platform/KeyValueStore.h"

#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <climits>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyValueStore::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath(dir.path());
    }
    void TearDown() override {
        KeyValueStore::destroyInstance();
        engine::FileUtils::getInstance().reset();
    }
    std::string databasePath() const { return dir.path() + "settings.sqlite"; }

    test::TempDir dir;
};

const std::string TRICKY = "l'\xc3\xa9l\xc3\xa8ve\"; DROP TABLE entries; --";

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsThroughAReopen) {
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore& store = KeyValueStore::getInstance();
        store.setBoolForKey("bool", true);
        store.setIntegerForKey("min", INT_MIN);
        store.setIntegerForKey("max", INT_MAX);
        store.setFloatForKey("float", -0.15625f);
        store.setFloatForKey("tiny", 1e-30f);
        store.setStringForKey("string", TRICKY);
        store.setStringForKey(TRICKY, withNul);
        store.setStringForKey("empty", "");
        store.setIntegerForKey("changed", 1);
        store.setIntegerForKey("changed", 2);
        store.flush();
    }
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    KeyValueStore::destroyInstance();

    KeyValueStore& store = KeyValueStore::getInstance();
    EXPECT_FALSE(store.isInMemory());
    EXPECT_TRUE(store.getBoolForKey("bool", false));
    EXPECT_EQ(store.getIntegerForKey("min", 0), INT_MIN);
    EXPECT_EQ(store.getIntegerForKey("max", 0), INT_MAX);
    EXPECT_EQ(store.getFloatForKey("float", 0), -0.15625f);
    EXPECT_EQ(store.getFloatForKey("tiny", 0), 1e-30f);
    EXPECT_EQ(store.getStringForKey("string", ""), TRICKY);
    EXPECT_EQ(store.getStringForKey(TRICKY, ""), withNul);
    EXPECT_EQ(store.getStringForKey("empty", "default"), "");
    EXPECT_EQ(store.getIntegerForKey("changed", 0), 2);
}

TEST_F(KeyValueStoreTest, MissingKeysAndValuesOfAnotherTypeGiveTheDefault) {
    KeyValueStore store(databasePath());
    store.setIntegerForKey("number", 7);
    store.setStringForKey("text", "1");
    store.setFloatForKey("nan", std::nanf(""));
    store.setBoolForKey("gone", true);
    store.deleteValueForKey("gone");

    EXPECT_EQ(store.getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(store.getStringForKey("number", "default"), "default");
    EXPECT_FALSE(store.getBoolForKey("number", false));
    EXPECT_EQ(store.getFloatForKey("number", 0.5f), 0.5f);
    EXPECT_EQ(store.getIntegerForKey("text", -1), -1);
    EXPECT_EQ(store.getFloatForKey("nan", 2.5f), 2.5f);
    EXPECT_TRUE(store.getBoolForKey("gone", true));
    EXPECT_FALSE(store.getBoolForKey("gone", false));
}

TEST_F(KeyValueStoreTest, ASetSurvivesTheProcessBeingKilledRightAfterIt) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store(databasePath());
        store.setIntegerForKey("SETTINGS_BACKGROUND_TYPE", 3);
        store.setStringForKey("SaveState", "/drawings/SaveState.png");
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    test::LogCapture log;
    KeyValueStore store(databasePath());
    EXPECT_EQ(store.getIntegerForKey("SETTINGS_BACKGROUND_TYPE", 0), 3);
    EXPECT_EQ(store.getStringForKey("SaveState", ""), "/drawings/SaveState.png");
    EXPECT_TRUE(log.lines().empty());
}

// Bytes of a real database with everything after its first page overwritten.
std::string damagedPages(const std::string& path) {
    {
        KeyValueStore store(path);
        for (int i = 0; i < 12; ++i) {
            store.setStringForKey("key" + std::to_string(i), std::string(1500, 'v'));
        }
    }
    std::string bytes = test::readFile(path);
    for (size_t i = 4096; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31 + 7);
    }
    std::filesystem::remove(path);
    return bytes;
}

std::string garbage() {
    std::string bytes(4096, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 131 + 17);
    }
    return bytes;
}

TEST_F(KeyValueStoreTest, ADamagedDatabaseIsMovedAsideAndTheStoreStartsOnDefaults) {
    const std::pair<const char*, std::string> damages[] = {
        {"garbage", garbage()},
        {"damaged pages", damagedPages(dir.path() + "scratch.sqlite")},
    };
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        test::TempDir place;
        place.write("settings.sqlite.corrupt-1", "an earlier one");
        std::string path = place.write("settings.sqlite", bytes);
        {
            test::LogCapture log;
            KeyValueStore store(path);
            EXPECT_TRUE(log.contains("is damaged"));
            EXPECT_FALSE(store.isInMemory());
            EXPECT_EQ(store.getIntegerForKey("key1", -1), -1);
            store.setIntegerForKey("after", 5);
        }
        EXPECT_EQ(test::readFile(path + ".corrupt-1"), "an earlier one");
        EXPECT_EQ(test::readFile(path + ".corrupt-2"), bytes);

        test::LogCapture log;
        KeyValueStore reopened(path);
        EXPECT_EQ(reopened.getIntegerForKey("after", 0), 5);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(KeyValueStoreTest, DamageFoundInUseIsRecoveredAndTheSetStillLands) {
    KeyValueStore store(databasePath());
    store.setIntegerForKey("before", 1);
    // Overwritten in place, as a disk fault would, while the store has it open.
    std::ofstream(databasePath(), std::ios::binary | std::ios::trunc) << garbage();

    test::LogCapture log;
    store.setIntegerForKey("after", 2);
    EXPECT_TRUE(log.contains("is damaged"));
    EXPECT_EQ(store.getIntegerForKey("after", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("before", 0), 0);
    EXPECT_TRUE(std::filesystem::exists(databasePath() + ".corrupt-1"));

    KeyValueStore reopened(databasePath());
    EXPECT_EQ(reopened.getIntegerForKey("after", 0), 2);
}

TEST_F(KeyValueStoreTest, AnUnusableLocationFallsBackToMemory) {
    dir.write("not-a-folder", "file");
    test::LogCapture log;
    KeyValueStore store(dir.path() + "not-a-folder/settings.sqlite");
    EXPECT_TRUE(store.isInMemory());
    EXPECT_TRUE(log.contains("in memory"));
    store.setStringForKey("k", "v");
    EXPECT_EQ(store.getStringForKey("k", ""), "v");
}

} // namespace
